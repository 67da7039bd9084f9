/*
 * Writes the rows of a data source to a file or copies them into another archive. The request is
 * stored in members before the dialog is shown, and each of the two jobs hides the dialog while it
 * works. The file export works on a silent clone and derives the format from the chosen path and
 * filter entry. The archive copy connects, brings the target's tables up to date and then copies
 * the rows, inside a transaction of its own unless one is already running. Success unloads the
 * dialog; a failed copy shows it again, and a file export that did not happen goes through
 * cancelled().
 */
#include "kestrel_forms/common/frmDataSave.h"

#include "kestrel_forms/common/dataDialogs_p.h"
#include "kestrel_forms/common/frmConflictManager.h"
#include "kestrel_forms/common/frmDataConnectionConfig.h"
#include "forms_common/frmFieldSelection.h"
#include "forms_common/modForm_exportFiles.h"
#include "kestrel_forms/common/modForm.h"
#include "kestrel_forms/common/modGlobal_connect.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "database/itfDataConflict.h"
#include "database/itfProgress.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "definitions/clsDefIndexes.h"
#include "table/clsTable.h"

#include "ui/controls/CommonDialog.h"
#include "ui/runtime/Prompts.h"

#include "os/modOSWinUtil.h"
#include "os/modOSWinUtil_ui.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace kforms {

namespace {

using vy::kind::ctlVyCommand;

const ui::FormDesign kForm = datadialogs::formDesign("Salva / Esporta dati");

const ui::ControlDesign kControls[] = {
    {"cmdSaveFile", ctlVyCommand, {1050, 240, 0, 0},
     {.Caption = "SALVA su FILE", .ToolTipText = "Salva i dati in un file esterno", .TabIndex = 0,
      .Look = vy::ictBigBaseLong}},
    {"cmdSaveDB", ctlVyCommand, {1050, 840, 0, 0},
     {.Caption = "SALVA su DB", .ToolTipText = "Salva i dati in un database esterno", .TabIndex = 1,
      .Look = vy::ictBigBaseLong}},
    {"cmdClose", ctlVyCommand, {1320, 1500, 0, 0},
     {.Caption = "&Chiudi", .TabIndex = 2, .Cancel = true, .Look = vy::ictBigBase}},
};

const QString kCR = QStringLiteral("\r");
// The order of the entries matters, because formatOf reads their number. Entries 1 and 6 both end
// in htm and entries 2 and 7 both in txt; only the number tells the tabular form from the other. A
// new entry placed at the front would shift them.
const QString kAllFormats = QStringLiteral(
    "Formato HTML tabellare (htm)|*.htm|Formato testo tabellare (txt)|*.txt|Formato XML (xml)|*.xml|Formato Kestrel "
    "Zento (krx)|*.krx|Formato Access (mdb)|*.mdb|Formato HTML (htm)|*.htm|Formato testo (txt)|*.txt|Formato ADTG "
    "(Advanced Data Tablegram)|*.adtg|");
// Entries 1 and 2 are xml and krx here. formatOf counts them as tabular as well, which has no
// effect on those two formats.
const QString kImportableFormats = QStringLiteral(
    "Formato XML (xml)|*.xml|Formato Kestrel Zento (krx)|*.krx|Formato Access (mdb)|*.mdb|Formato ADTG (Advanced "
    "Data Tablegram)|*.adtg|");

/// The export a chosen path asks for: the first of these texts found
/// anywhere in the path, as written; the chooser's entry tells the tabular
/// forms (the first two entries) from the others.
struct ChosenFormat {
    Kestrel_ExportDataFormat format;
    // True when the user is to be asked which fields go into the file.
    bool fieldsOffered;
};
ChosenFormat formatOf(const QString &path, int filterIndex)
{
    // The entry number counts from 1. For example "listino.txt" with entry 2 gives krxxTxt, and
    // with entry 7 it gives krxxTxtExt.
    const bool tabular = filterIndex <= 2;
    // The order of the tests decides when a path holds several of these texts: "listino.xml.txt"
    // is exported as XML.
    if (path.contains(QLatin1String(".xml"))) return {krxxXml, false};
    if (path.contains(QLatin1String(".txt"))) return {tabular ? krxxTxt : krxxTxtExt, false};
    if (path.contains(QLatin1String(".htm"))) return tabular ? ChosenFormat{krxxHtm, true} : ChosenFormat{krxxHtmExt, false};
    if (path.contains(QLatin1String(".krx"))) return {krxxMDBZento, false};
    if (path.contains(QLatin1String(".mdb"))) return {krxxMDB, true};
    // A path with none of the texts above, such as a name without an extension, ends here whatever
    // entry was chosen.
    return {krxxADTG, false};
}

/// Passes the progress on and remembers whether it stopped the export.
class StopRecorder final : public itfProgress {
public:
    // The inner object must not be null, since the methods call it without a test; ExportToFile
    // makes a recorder only when it has a progress object.
    explicit StopRecorder(std::shared_ptr<itfProgress> inner) : m_inner(std::move(inner)) {}
    bool OnProgress(Kestrel_ActionEvents action, int32_t total, int32_t count,
                    const std::shared_ptr<clsDataSource> &source,
                    const std::shared_ptr<clsDataSource> &destination) override
    {
        const bool goOn = m_inner->OnProgress(action, total, count, source, destination);
        // The flag is set and never cleared, so a recorder serves one export. ExportToFile reads
        // it afterwards to decide whether to report completion.
        if (!goOn) stopped = true;
        return goOn;
    }
    bool OnStopped() override { return m_inner->OnStopped(); }
    void OnStart(Kestrel_ActionEvents action, int32_t total) override { m_inner->OnStart(action, total); }
    void OnEnd(Kestrel_ActionEvents action, int32_t total) override { m_inner->OnEnd(action, total); }

    bool stopped = false;

private:
    std::shared_ptr<itfProgress> m_inner;
};

/// The dialog as the copy's conflict manager, for as long as it is there.
class ConflictAnswer final : public itfDataConflict {
public:
    explicit ConflictAnswer(frmDataSave *dialog) : m_dialog(dialog) {}
    bool OnConflict(clsDataSource &source, clsDataSource &destination, Kestrel_DataConflictType) override
    {
        // The guarded pointer turns null when the dialog is destroyed; a late question is then
        // answered with false. The kind of conflict is not passed on.
        return m_dialog && m_dialog->itfDataConflict_OnConflict(source, destination);
    }

private:
    QPointer<frmDataSave> m_dialog;
};

} // namespace

// The controls are looked up by name after buildForm has created them. The save button is wired
// straight to ExportToFile, so a click and the automatic start in Form_Activate take the same
// path.
frmDataSave::frmDataSave(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmDataSave"));
    ui::buildForm(this, kForm, kControls);
    cmdSaveFile = ui::control<vy::ctlVyCommand>(this, "cmdSaveFile");
    cmdSaveDB = ui::control<vy::ctlVyCommand>(this, "cmdSaveDB");
    cmdClose = ui::control<vy::ctlVyCommand>(this, "cmdClose");
    // The Internet transfer control lent to an archive reached over the web.
    m_inet = new QObject(this);
    m_inet->setObjectName(QStringLiteral("Inet"));

    connect(cmdSaveFile, &vy::ctlVyCommand::Click, this, &frmDataSave::ExportToFile);
    connect(cmdSaveDB, &vy::ctlVyCommand::Click, this, &frmDataSave::cmdSaveDB_Click);
    connect(cmdClose, &vy::ctlVyCommand::Click, this, &frmDataSave::cmdClose_Click);
}

frmDataSave::~frmDataSave() = default;

// --- the entry points ------------------------------------------------------------

void frmDataSave::ShowRecordsetExport(const std::shared_ptr<clsDataSource> &dataSource, QWidget *parentForm,
                                      const std::shared_ptr<itfProgress> &progress)
{
    // These values differ from the defaults of ShowRecordsetExportEx, which neither open the
    // chooser at once nor bring the dialog back after an export that did not complete.
    ShowRecordsetExportEx(dataSource, parentForm, progress, false, true, false);
}

void frmDataSave::ShowRecordsetExportEx(const std::shared_ptr<clsDataSource> &dataSource, QWidget *parentForm,
                                        const std::shared_ptr<itfProgress> &progress, bool onlyImportable,
                                        bool fileChooserAtOnce, bool saveToDatabaseDisabled)
{
    // The members have to be complete before the last line, because showing the dialog may start
    // the export straight from Form_Activate.
    m_dataSource = dataSource;
    m_parentForm = parentForm;
    m_progress = progress;
    m_onlyImportable = onlyImportable;
    m_fileChooserAtOnce = fileChooserAtOnce;
    m_saveToDatabaseDisabled = saveToDatabaseDisabled;
    // Without its system fields the rows cannot be matched in an archive.
    if (dataSource->ExcludeAllSysField() && onlyImportable) m_saveToDatabaseDisabled = true;
    SetDialogVisible(true);
}

void frmDataSave::SetDialogVisible(bool visible)
{
    if (!visible) {
        Hide();
        return;
    }
    // The test makes a repeated call harmless: a visible dialog is not shown modally a second
    // time.
    if (!isVisible()) modForm::ShowFormSafe(this, m_parentForm, false);
}

// --- the file export ---------------------------------------------------------------

void frmDataSave::ExportToFile()
{
    // Kept outside the try block so that the handler can name the table in its message.
    const QString tableName = m_dataSource->Table()->Name();
    try {
        SetDialogVisible(false);
        ui::CommonDialog chooser;
        chooser.setDialogTitle(QStringLiteral("Salva <") + tableName + QLatin1Char('>'));
        chooser.setFileName(tableName);
        // The file is going to be written, so the chooser is asked not to return a read-only one.
        chooser.setFlags(ui::cdlOFNNoReadOnlyReturn);
        // A cancelled chooser then arrives in the handler below as a ComError instead of as an
        // empty name.
        chooser.setCancelError(true);
        chooser.setDefaultExt(QStringLiteral(".xml"));
        chooser.setFilter(m_onlyImportable ? kImportableFormats : kAllFormats);
        chooser.ShowSave();
        const QString path = chooser.FileName();
        if (path.isEmpty()) return cancelled();
        // The question is put only for a file that exists, and No is the default button, so a
        // hasty Enter does not overwrite anything.
        if (QFileInfo::exists(path)
            && ui::MsgBox(QStringLiteral("Sovrascrivere il file ?"), ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2)
                   == ui::vbNo)
            return cancelled();
        if (m_parentForm) {
            // The events are processed right away so that the hourglass can appear before the
            // export keeps this thread busy. Form_Unload puts the normal pointer back.
            datadialogs::setParentPointer(m_parentForm, ui::vbHourglass);
            QCoreApplication::processEvents();
        }

        // A copy of the rows is exported: the caller's data source keeps its
        // row and tells nobody.
        const auto rows = m_dataSource->Clone(false);
        // Events are switched off before anything moves through the clone, so that the export does
        // not set off handlers meant for the user's own browsing.
        rows->Events()->setDisableEvents(true);
        const ChosenFormat chosen = formatOf(path, chooser.FilterIndex());
        // Stays empty unless the user asks for a selection and confirms it; a selection given up
        // is cleared again below, and the export goes on.
        QString fields;
        if (chosen.fieldsOffered
            && ui::MsgBox(QStringLiteral("Vuoi selezionare i campi da esportare ?"),
                          ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2)
                   == ui::vbYes) {
            frmFieldSelection selection;
            if (!selection.ShowSelection(this, rows, fields, QStringLiteral("Esportazione - Selezione Campi"), false))
                fields.clear();
        }
        // Without a progress object there is nothing to record, and the null recorder is passed on
        // as it is.
        const auto recorder = m_progress ? std::make_shared<StopRecorder>(m_progress) : nullptr;
        rows->ExportData(chosen.format, path, recorder, fields);
        // No completion message appears for an empty data source or a stopped export. With rows
        // and no progress object the recorder is null, the second test is skipped and the export
        // counts as complete.
        const bool complete = !rows->DataEmpty() && !(recorder && recorder->stopped);
        // Unloading comes before the message, so the dialog is closed and the parent's pointer is
        // normal again while the question is on screen.
        Unload();
        if (complete
            && ui::MsgBox(QStringLiteral("OPERAZIONE COMPLETATA.") + kCR + kCR + QStringLiteral("FILE:") + path + kCR
                              + kCR + QStringLiteral("Aprire la cartella ?"),
                          ui::vbYesNo | ui::vbInformation, QStringLiteral("Esportazione dati"))
                   == ui::vbYes)
            ::modForm::OpenFolder(::modOSWinUtil::ExtractFilePath(path));
    } catch (const com::ComError &e) {
        // Giving up the chooser is not reported as an error, yet it still leads to cancelled().
        if (!datadialogs::isChooserCancel(e)) {
            modForm::ShowError(e, QStringLiteral("Impossibile Salvare / Esportare i dati <") + tableName
                                      + QLatin1Char('>') + kCR + kCR + e.description());
        }
        cancelled();
    }
}

// A file export that did not happen: the dialog comes back for the copy
// into an archive, or closes when that is off.
void frmDataSave::cancelled()
{
    // The dialog was hidden when the export began, so one of these two calls is needed to bring it
    // back or to end it.
    if (m_saveToDatabaseDisabled) Unload();
    else SetDialogVisible(true);
}

// --- the copy into an archive ------------------------------------------------------

void frmDataSave::cmdSaveDB_Click()
{
    com::DispatchPtr web = modGlobal::CreateWebLibrary();
    frmDataConnectionConfig editor;
    // The local archive of this system is an SQLite file.
    const QString chosen = editor.EditConnectionString(this, {}, krxtSQLite);
    // The dialog is still visible at this point, so giving up the connection editor simply returns
    // to it.
    if (chosen.isEmpty()) return;

    // Declared outside the try block because the handler needs both: the connection to roll back
    // on, and the flag to know whether it should.
    std::shared_ptr<clsConnection> connection;
    bool transactionBegun = false;
    try {
        SetDialogVisible(false);
        std::shared_ptr<clsDatabase> database = m_dataSource->Database();
        const auto table = m_dataSource->Table();
        QString folder;
        int32_t noCheck = 0;
        std::shared_ptr<itfProgress> progress = m_progress;
        connection = modGlobal::ConnectDatabase(chosen, database, folder, noCheck, database->AppName().toString(),
                                                m_inet, web, progress);
        // The user declined to make the archive, or the string names none.
        if (!connection) m_dataSource->RaiseCancel();
        // A transaction already running on the connection belongs to someone else: it is joined,
        // and then neither committed nor rolled back here.
        if (!connection->TransStarted()) {
            connection->BeginTrans(false);
            transactionBegun = true;
        }
        // The target is prepared from the bottom up: first the system tables, if the database has
        // its structure information, then the table itself. Only after that can a data source be
        // opened on it.
        if (!database->Tables()->MissingStructTableInfo())
            database->DB_CheckUpdateSysTables(*connection, false, false, false);
        table->DB_CheckUpdate(*connection, false, false, table->Indexes()->DisableDBIndexesIntegrity(), true, false,
                              false);
        // The same table definition opened on the other connection; this is where the rows are
        // written.
        const auto destination = table->GetDataSource(connection, oqoSimple, false, {}, {}, {}, 0, {}, vybDefault,
                                                      vybDefault, {}, true, false, {}, {}, false);
        // Unlike the file export, the copy reads the caller's data source directly rather than a
        // clone. Clashing rows come back to this dialog through the ConflictAnswer object.
        m_dataSource->CopySelectedRows(*destination, true, com::Variant(true), nullptr, true, progress, true,
                                       std::make_shared<ConflictAnswer>(this), {}, true);
        if (transactionBegun) {
            // Cleared before the commit, so that an error raised by the commit itself does not
            // make the handler roll back as well.
            transactionBegun = false;
            connection->CommitTrans(false);
        }
        connection->Disconnnect(true);
        Unload();
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
        // The flag is true only between the start of this method's own transaction and its commit.
        // An error while connecting finds it false and skips the rollback, when there may be no
        // connection at all.
        if (transactionBegun) {
            try {
                // The rollback has a try block of its own so that a second error cannot escape
                // from the handler and keep the dialog from coming back.
                connection->RollbackTrans(false);
            } catch (const com::ComError &) {
                // The failure of the copy is the one the user has been told.
            }
        }
        SetDialogVisible(true);
    }
}

bool frmDataSave::itfDataConflict_OnConflict(clsDataSource &source, clsDataSource &destination)
{
    // The decision is made entirely in the conflict window, and its answer goes back to the copy
    // unchanged.
    return frmConflictManager::AnswerConflict(source, destination, this);
}

// --- events ------------------------------------------------------------------------

void frmDataSave::Form_Load()
{
    modForm::ApplyDialogFont(this);
    ui::setMousePointer(this, ui::vbDefault);
}

void frmDataSave::Form_Activate()
{
    if (!m_fileChooserAtOnce) return;
    // Taken back before the export runs; otherwise a dialog shown again by cancelled() would open
    // the chooser at its next activation.
    m_fileChooserAtOnce = false;
    ExportToFile();
}

void frmDataSave::Form_Unload(bool &)
{
    m_fileChooserAtOnce = false;
    // This undoes the hourglass of ExportToFile and also runs when no export took place.
    datadialogs::setParentPointer(m_parentForm, ui::vbDefault);
}

void frmDataSave::cmdClose_Click() { Unload(); }

} // namespace kforms
