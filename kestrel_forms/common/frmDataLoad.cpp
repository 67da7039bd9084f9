/*
 * Fills a data source with rows from a file or from another archive. ShowRecordsetImport stores
 * the request in members and shows the dialog; from there the two load buttons, or the first
 * activation when the chooser is wanted at once, start an import. Both imports hide the dialog,
 * hand their source to modForm::LoadDataFromSource and unload on success. On failure the archive
 * import shows the dialog again, while the file import leaves that choice to cancelled().
 */
#include "kestrel_forms/common/frmDataLoad.h"

#include "kestrel_forms/common/dataDialogs_p.h"
#include "kestrel_forms/common/frmDataConnectionConfig.h"
#include "kestrel_forms/common/modForm.h"
#include "kestrel_forms/common/modGlobal_connect.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"
#include "util/modGlobal_connstring.h"

#include "ui/controls/CommonDialog.h"
#include "ui/runtime/Prompts.h"

#include "os/modOSWinUtil.h"
#include "os/modOSWinUtil_ini.h"

#include <QDir>

namespace kforms {

namespace {

using vy::kind::ctlVyCommand;

const ui::FormDesign kForm = datadialogs::formDesign("Carica / Importa dati");

const ui::ControlDesign kControls[] = {
    {"cmdLoadFile", ctlVyCommand, {1050, 240, 0, 0},
     {.Caption = "CARICA da FILE", .ToolTipText = "Carica i dati da un file esterno", .TabIndex = 0,
      .Look = vy::ictBigBaseLong}},
    {"cmdLoadDB", ctlVyCommand, {1050, 840, 0, 0},
     {.Caption = "CARICA da DB", .ToolTipText = "Carica i dati da un database esterno", .TabIndex = 1,
      .Look = vy::ictBigBaseLong}},
    {"cmdClose", ctlVyCommand, {1320, 1500, 0, 0},
     {.Caption = "&Chiudi", .TabIndex = 2, .Cancel = true, .Look = vy::ictBigBase}},
};

const QString kCR = QStringLiteral("\r");
// Each entry is a description and its pattern, both closed by a bar. The patterns only filter what
// the chooser lists; the chosen path is passed on without its entry number.
const QString kImportableFormats = QStringLiteral(
    "Formato XML (xml)|*.xml|Formato Kestrel Zento (krx)|*.krx|Formato Access (mdb)|*.mdb|Formato ADTG (Advanced "
    "Data Tablegram)|*.adtg|");
const QString kConnectionKey = QStringLiteral("DefaultConnectionString");

// The string as the file keeps it: a password typed in clear goes in its
// scrambled stored form, as the library keeps passwords in its files.
QString storedForm(const QString &connectionString)
{
    // ParseConnectionString fills these locals by reference, and the string is then put together
    // again from the parts. Only the copy written to the configuration file goes through here; the
    // import itself uses the string as chosen.
    QString base, user, password, schema, databasePassword, file;
    Kestrel_DatabaseType type = krxtUnknown;
    int16_t scrambled = 0;
    ::modGlobal::ParseConnectionString(connectionString, base, user, password, schema, type, databasePassword,
                                       scrambled, file);
    return ::modGlobal::ComposeConnectionString(base, user, password, schema, true, type, databasePassword);
}

} // namespace

// buildForm has to come first, since the control lookups below find what it created by name.
frmDataLoad::frmDataLoad(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmDataLoad"));
    ui::buildForm(this, kForm, kControls);
    cmdLoadFile = ui::control<vy::ctlVyCommand>(this, "cmdLoadFile");
    cmdLoadDB = ui::control<vy::ctlVyCommand>(this, "cmdLoadDB");
    cmdClose = ui::control<vy::ctlVyCommand>(this, "cmdClose");
    // The Internet transfer control lent to an archive reached over the web.
    m_inet = new QObject(this);
    // The form is the parent of this object, so Qt deletes it together with the dialog.
    m_inet->setObjectName(QStringLiteral("Inet"));

    connect(cmdLoadFile, &vy::ctlVyCommand::Click, this, &frmDataLoad::ImportFromFile);
    connect(cmdLoadDB, &vy::ctlVyCommand::Click, this, &frmDataLoad::cmdLoadDB_Click);
    connect(cmdClose, &vy::ctlVyCommand::Click, this, &frmDataLoad::cmdClose_Click);
}

frmDataLoad::~frmDataLoad() = default;

QString frmDataLoad::RememberedConnectionSection() { return QStringLiteral("frmDataLoad_LoadFromDB"); }

// --- the entry points ------------------------------------------------------------

void frmDataLoad::ShowRecordsetImport(const std::shared_ptr<clsDataSource> &dataSource, QWidget *parentForm,
                                      const std::shared_ptr<itfProgress> &progress, bool fileChooserAtOnce,
                                      bool loadFromDatabaseDisabled)
{
    // All members are set before the dialog is shown, because showing it can run Form_Activate and
    // with it a whole file import that reads them.
    m_dataSource = dataSource;
    m_parentForm = parentForm;
    m_progress = progress;
    m_fileChooserAtOnce = fileChooserAtOnce;
    m_loadFromDatabaseDisabled = loadFromDatabaseDisabled;
    SetDialogVisible(true);
}

void frmDataLoad::SetDialogVisible(bool visible)
{
    if (!visible) {
        Hide();
        return;
    }
    // Asking for a dialog that is already visible does nothing, so the failure paths can call this
    // without knowing whether it was hidden before.
    if (!isVisible()) modForm::ShowFormSafe(this, m_parentForm, false);
}

// --- the file import ---------------------------------------------------------------

void frmDataLoad::ImportFromFile()
{
    // Read ahead of the try block because the error message in the handler needs the name too.
    const QString tableName = m_dataSource->Table()->Name();
    try {
        // From here on the dialog is hidden, so each way out must end in Unload or cancelled(); a
        // plain return would leave it hidden but still loaded.
        SetDialogVisible(false);
        ui::CommonDialog chooser;
        chooser.setDialogTitle(QStringLiteral("Importa <") + tableName + QLatin1Char('>'));
        chooser.setFileName(tableName);
        // With this flag the chooser does not validate the name typed, which is why the path is
        // tested with FileExists further down.
        chooser.setFlags(ui::cdlOFNNoValidate);
        // Closing the chooser without a choice now raises a ComError, which the handler below
        // tells apart with isChooserCancel.
        chooser.setCancelError(true);
        chooser.setDefaultExt(QStringLiteral(".xml"));
        chooser.setFilter(kImportableFormats);
        chooser.ShowOpen();
        const QString path = chooser.FileName();
        if (path.isEmpty()) return cancelled();
        if (!::modOSWinUtil::FileExists(path)) {
            ui::MsgBox(QStringLiteral("Il file non esiste!"), ui::vbExclamation);
            return cancelled();
        }
        // The two null arguments are the transfer control and the web library, which only the
        // import from an archive supplies.
        if (modForm::LoadDataFromSource(path, m_dataSource, nullptr, nullptr, m_progress)) {
            Unload();
            return;
        }
        cancelled();
    } catch (const com::ComError &e) {
        // A cancelled chooser is no failure and gets no message, but it still goes through
        // cancelled() like the real errors.
        if (!datadialogs::isChooserCancel(e)) {
            modForm::ShowError(e, QStringLiteral("Impossibile Caricare / Importare i dati <") + tableName
                                      + QLatin1Char('>') + kCR + kCR + e.description());
        }
        cancelled();
    }
}

// A file import that did not complete (a file import never does: its rows
// go in one by one): the dialog comes back for the import from an
// archive, or closes when that is off.
void frmDataLoad::cancelled()
{
    if (m_loadFromDatabaseDisabled) Unload();
    else SetDialogVisible(true);
}

// --- the import from an archive ----------------------------------------------------

void frmDataLoad::cmdLoadDB_Click()
{
    try {
        com::DispatchPtr web = modGlobal::CreateWebLibrary();
        const QString iniFile = modForm::GetConfigINIFile();
        // Without an entry in the file, as on first use, the default is an empty string and the
        // editor starts from that.
        const QString remembered =
            ::modOSWinUtil::ReadIniString(iniFile, RememberedConnectionSection(), kConnectionKey, {});
        frmDataConnectionConfig editor;
        // The local archive of this system is an SQLite file.
        const QString chosen = editor.EditConnectionString(this, remembered, krxtSQLite);
        // An empty string means that no connection was chosen. The dialog has not been hidden yet,
        // so a plain return is enough here.
        if (chosen.isEmpty()) return;
        // The configuration's folder may not be there yet on a new account.
        QDir().mkpath(::modOSWinUtil::ExtractFilePath(iniFile));
        ::modOSWinUtil::WriteIniString(iniFile, RememberedConnectionSection(), kConnectionKey, storedForm(chosen));
        // The string has been written by now, so it is offered again next time even when the
        // import below fails.
        SetDialogVisible(false);
        if (modForm::LoadDataFromSource(chosen, m_dataSource, m_inet, web, m_progress)) {
            Unload();
            return;
        }
        SetDialogVisible(true);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
        // The error may come before the dialog was hidden, for instance from CreateWebLibrary; the
        // call then changes nothing.
        SetDialogVisible(true);
    }
}

// --- events ------------------------------------------------------------------------

void frmDataLoad::Form_Load()
{
    modForm::ApplyDialogFont(this);
    ui::setMousePointer(this, ui::vbDefault);
}

void frmDataLoad::Form_Activate()
{
    if (!m_fileChooserAtOnce) return;
    // Cleared before the import starts: a failed import can show the dialog again, and that
    // activation would otherwise open the chooser once more.
    m_fileChooserAtOnce = false;
    ImportFromFile();
}

void frmDataLoad::Form_Unload(bool &)
{
    // The cancel argument is left alone, so this handler does not hold up the closing. The parent
    // form gets its normal pointer back here, whichever way the dialog ends.
    m_fileChooserAtOnce = false;
    datadialogs::setParentPointer(m_parentForm, ui::vbDefault);
}

void frmDataLoad::cmdClose_Click() { Unload(); }

} // namespace kforms
