#include "quorvik/app/ConnectDatabase.h"

#include "quorvik/app/FormsTables.h"
#include "quorvik/ui/einvoice/InvoiceCorrectionWindows.h"
#include "quorvik/schema/ApplicationDatabase.h"
#include "quorvik/services/AppUpdate.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"
#include "quorvik/services/modZentoFormUtility.h"
#include "quorvik/ui/common/ProgramVersion.h"
#include "quorvik/ui/configuration/frmOptions.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_web/clsKestrelWeb.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "util/modGlobal_types.h"

#include "ui/runtime/Prompts.h"

#include "com/ComError.h"
#include "net/Mail.h"
#include "wrappertools/WrapperTools.h"
#include "os/modOSWinUtil.h"

#include <QFileInfo>

namespace modZentoFormUtility {

namespace {

// The mail and e-invoice tools component, and the certificate authorities
// its mail trusts: the system's, or the PEM file of the setting "MailCAFile"
// (section "Configuration") for a mail server of the shop's own.
void installMailTools()
{
    wrappertools::registerFactories();
    net::SetTrustedCAFile(
        quorvik::SettingsSection(quorvik::kProductName, QStringLiteral("Configuration")).text(QStringLiteral("MailCAFile")).trimmed());
}

using quorvik::program;

bool sameFolder(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

/// The parts of a profile's connection string; an empty string is the
/// default local archive.
struct SplitConnection {
    QString base, userId, password, userSchema, databasePassword;
    Kestrel_DatabaseType type = krxtSQLite;
};

SplitConnection split(const QString &connectionString, const QString &databasePassword)
{
    SplitConnection s;
    if (!connectionString.isEmpty()) {
        s.type = krxtUnknown;
        kforms::clsKestrelForm::Implicit()->ConnectionStringSplit(connectionString, s.base, s.userId, s.password,
                                                                  s.userSchema, s.type, s.databasePassword);
        // A string that names no kind is the default kind of local archive.
        if (s.type == krxtUnknown) s.type = krxtSQLite;
    }
    if (!databasePassword.isEmpty()) s.databasePassword = databasePassword;
    return s;
}

/// The local archive's file: in the work folder when the string names none
/// (or names the work folder itself), else the file the string names.
QString localFile(const SplitConnection &s, const QString &rootDir)
{
    if (s.base.isEmpty() || sameFolder(s.base, rootDir))
        return modOSWinUtil::BuildFilePath(rootDir, LocalArchiveFileName(s.type));
    return s.base;
}

/// Shows the options modally: True when the user confirmed them.
bool confirmOptions()
{
    quorvik::frmOptions options;
    options.Show(ui::vbModal);
    return options.m_bConfirmed;
}

/// Whether the options just confirmed put in use a profile of another
/// connection than `connectionString`, which then becomes that profile's:
/// the archive opened is the one the profile names, never the local file
/// of the profile shown before.
bool takeProfileInUse(QString &connectionString)
{
    const quorvik::ProgramState &state = program();
    if (state.BackupMode || state.profile.ConnectionString == connectionString) return false;
    connectionString = state.profile.ConnectionString;
    return true;
}

/// A copy of the archive that the system's per-user file redirection left
/// for a user without administrator rights; empty when there is none.
QString redirectedCopy(const QString &file)
{
    const QString local = qEnvironmentVariable("LOCALAPPDATA");
    if (local.isEmpty() || !modOSWinUtil::IsWindowsVistaOrLater() || file.contains(local, Qt::CaseInsensitive))
        return {};
    qsizetype from = file.indexOf(QLatin1Char('\\'));
    if (from < 0) from = file.indexOf(QLatin1Char('/'));
    if (from < 0) return {};
    const QString copy = local + QStringLiteral("/VirtualStore") + QString(file.mid(from)).replace(u'\\', u'/');
    return QFileInfo::exists(copy) ? copy : QString();
}

void showMessage(bool show, kforms::frmMessage *&window, const QString &text)
{
    if (!show) return;
    window = &kforms::frmMessage::Default();
    window->ShowMsg(text);
}

/// The structure check; a failure is offered to the user, who may go on.
void checkStructure(clsConnection &cn, bool setDefaultData, bool &completeCheck, kforms::frmMessage *window)
{
    ClearSavedError();
    try {
        program().database->DB_CheckUpdate(cn, setDefaultData, completeCheck, false, false,
                                           window ? window->ProgressReceiver() : nullptr);
    } catch (const com::ComError &e) {
        SaveError(e);
    }
    completeCheck = false;
    if (!HasSavedError()) return;
    QString description;
    try {
        RaiseSavedError();
    } catch (const com::ComError &e) {
        description = e.description();
        const ui::VbMsgBoxResult answer = ui::MsgBox(
            QStringLiteral("Verifica/Aggiornamento del database non completato, continuare comunque ?\r\rDettagli:\r")
                + description,
            ui::vbExclamation | ui::vbYesNo | ui::vbDefaultButton2);
        if (answer != ui::vbYes) throw;
    }
}

} // namespace

QString LocalArchiveFileName(Kestrel_DatabaseType type)
{
    return modGlobal::IsJetDatabase(type) ? QStringLiteral("Quorvik.mdb") : QStringLiteral("Quorvik.sqlite");
}

bool ConnectDatabase(QString &connectionString, Kestrel_DatabaseType &databaseType, QString &rootDir,
                     bool &noRepairDialog, bool &completeCheck, bool lookForLocalUpdate, bool &showMessages,
                     bool skipStructureCheck, const QString &databasePassword, bool &created, bool enableShape,
                     kforms::frmMessage *&messageWindow, bool setDefaultData, QString &imageFolder)
{
    quorvik::ProgramState &state = program();
    const auto forms = kforms::clsKestrelForm::Implicit();
    showMessage(showMessages, messageWindow, QStringLiteral("Inizializzazione..."));
    // The connection of the profile the options put in use, from the start.
    const auto openProfileInUse = [&] {
        return ConnectDatabase(connectionString, databaseType, rootDir, noRepairDialog, completeCheck,
                               lookForLocalUpdate, showMessages, false, databasePassword, created, enableShape,
                               messageWindow, setDefaultData, imageFolder);
    };

    SplitConnection s = split(connectionString, databasePassword);
    databaseType = s.type;
    if (rootDir.isEmpty()) rootDir = modOSWinUtil::ExtractFilePath(clsKestrel::ExtractFileFromConnectionString(s.base));
    const bool local = modGlobal::IsLocalFileDatabase(s.type);

    if (local) {
        const QString file = localFile(s, rootDir);
        if (!file.isEmpty() && !QFileInfo::exists(file) && !noRepairDialog) {
            const QString copy = redirectedCopy(file);
            if (!copy.isEmpty()
                && ui::MsgBox(QStringLiteral("< ATTENZIONE >\rRisulta già configurato un database come utente senza "
                                             "privilegi di Amministratore, si consiglia quindi di riavviare "
                                             "l'applicazione nella modalità usuale per accedere ai dati presente "
                                             "in:\r")
                                  + copy
                                  + QStringLiteral("\r\rN.B.: uscire se si tratta di riavvio dopo un aggiornamento "
                                                   "Software.\r\rUscire ?"),
                              ui::vbInformation | ui::vbYesNo)
                       == ui::vbYes)
                return false;
            ui::MsgBox(QStringLiteral("Il database [") + file
                           + QStringLiteral("] non è presente, verificare e confermare i dati configurazione nella "
                                            "maschera seguente..."),
                       ui::vbInformation);
            if (!confirmOptions()) return false;
            if (takeProfileInUse(connectionString)) return openProfileInUse();
            skipStructureCheck = false;
        }
    }
    if (s.base.isEmpty() || sameFolder(s.base, rootDir)) {
        if (!local) {
            ui::MsgBox(QStringLiteral("I parametri di connessione non sono corretti"), ui::vbOKOnly);
            if (!noRepairDialog) {
                if (!confirmOptions()) return false;
                if (takeProfileInUse(connectionString)) return openProfileInUse();
                skipStructureCheck = false;
            }
        } else {
            s.base = modOSWinUtil::BuildFilePath(rootDir, LocalArchiveFileName(s.type));
        }
    }
    if (lookForLocalUpdate && !rootDir.isEmpty()) {
        try {
            const quorvik::ProgramVersion v = quorvik::RunningVersion();
            quorvik::AppUpdateStart(rootDir, quorvik::kExecutableName, v.major, v.minor, v.revision,
                                    quorvik::kUpdateFromLocalFolder);
        } catch (const com::ComError &) {
            // The update lookup never stops the connection.
        }
    }
    showMessage(showMessages, messageWindow, QStringLiteral("Inizializzazione del database..."));
    Kestrel_UserAccessLevel level = krulUserDefault;
    quorvik::LendTableClassesToForms();
    quorvik::InstallElectronicInvoiceWindows();
    installMailTools();
    quorvik::DefineApplicationDatabase(level);
    state.connection = std::make_shared<clsConnection>();
    clsConnection &cn = *state.connection;
    // The password of a login when the string gives one, else the database's.
    const QString password = s.userId.isEmpty() ? s.databasePassword : s.password;

    if (local) {
        const QString file = localFile(s, rootDir);
        if (!file.isEmpty() && file.contains(QFileInfo(LocalArchiveFileName(s.type)).suffix(), Qt::CaseInsensitive)
            && !QFileInfo::exists(file)) {
            modOSWinUtil::CreateFileFolders(file, true);
            cn.CreateDatabase(s.type, file, s.userId, password);
            created = true;
            skipStructureCheck = false;
        }
    }
    if (s.type == krxtCustom) {
        showMessage(showMessages, messageWindow,
                    QStringLiteral("Connessione al dabase remoto [ ") + state.profile.ArchiveName + QStringLiteral(" ]..."));
        std::shared_ptr<itfProgress> progress = messageWindow ? messageWindow->ProgressReceiver() : nullptr;
        state.connection = kweb::clsKestrelWeb::Default().GetWebConnection(
            quorvik::kExecutableName, state.database, s.base, forms->GetInetControl(), s.userId, s.password, progress);
        state.connection->setUserSchema(s.userSchema);
        state.database->DB_GetStructVersion(*state.connection);
    } else {
        if (enableShape) cn.setEnableShape(true);
        cn.Connect(s.type, s.base, s.userId, password, nullptr, 5, kratSingleUser, true, oloLockDefault, QString(),
                   vybDefault);
        if (cn.ProviderType() == krxtODBC) cn.setProviderType(databaseType);
        cn.setReduceRelationsIndexing(false);
        cn.setUserSchema(s.userSchema);
        if (!skipStructureCheck) checkStructure(cn, setDefaultData, completeCheck, messageWindow);
    }
    if (!imageFolder.isEmpty()) {
        state.connection->setRelativeBaseFilePath(state.database->AppName().toString(), imageFolder);
        clsKestrel::setRelativeBaseFilePath(quorvik::kExecutableName, imageFolder);
    }
    forms->setRelativeBaseFilePathLock(!imageFolder.isEmpty());
    return true;
}

} // namespace modZentoFormUtility
