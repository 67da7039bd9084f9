/*
 * Gives the options windows two services: a flag passed on to a callback kept in one process-wide
 * OptionsHost, and the repair of the archive in use. For a repair, RepairProgramDatabase gathers
 * folders, connection string and password from the program state, settles the database kind, and
 * hands RepairDatabase an OptionsRepairHost. The repair's questions, busy cursor and progress
 * window come back through that object, placed over the owner window where the call takes one.
 */
#include "quorvik/ui/configuration/OptionsHost.h"

#include "quorvik/services/DatabaseRepair.h"
#include "quorvik/ui/common/MainDatabaseRelease.h"
#include "quorvik/services/ProgramState.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "util/modGlobal_connstring.h"
#include "util/modGlobal_types.h"

#include "ui/runtime/Prompts.h"

#include <QApplication>
#include <QWidget>

namespace quorvik {

namespace {

/// The repair's dialogs over the options window, the session's release through the host.
class OptionsRepairHost final : public RepairHost {
public:
    explicit OptionsRepairHost(QWidget *owner) : m_owner(owner) {}

    int msgBox(const QString &prompt, int buttons) override { return ui::MsgBox(prompt, buttons); }
    void beep() override { ui::Beep(); }
    void setBusy(bool busy) override
    {
        // Qt stacks override cursors, so each True needs its own False. The test before restoring
        // lets a False without a matching True pass without effect.
        if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
        else if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    }
    void showProgress(const QString &text) override { kforms::frmMessage::Default().ShowMsg(text, m_owner); }
    std::shared_ptr<itfProgress> progress() override { return kforms::frmMessage::Default().ProgressReceiver(); }
    void closeProgress() override
    {
        if (kforms::frmMessage::Default().isLoaded()) kforms::frmMessage::Default().Unload();
    }
    void releaseDatabase() override { ReleaseMainDatabase(); }
    std::shared_ptr<itfNotifyEvent> notifications() override { return program().eventReceiver; }

private:
    QWidget *m_owner;
};

} // namespace

OptionsHost &optionsHost()
{
    // Built on the first call, so it exists whenever another unit asks for it, whatever the order
    // of static initialisation.
    static OptionsHost host;
    return host;
}

void setOptionFormVisible(bool visible)
{
    // An empty std::function throws when called, so without a main window the flag is dropped
    // here.
    if (optionsHost().setOptionFormVisible) optionsHost().setOptionFormVisible(visible);
}

void RepairProgramDatabase(QWidget *owner)
{
    const ProgramState &state = program();
    RepairInputs inputs;
    inputs.workFolder = state.profile.RootDir;
    inputs.backupFolder = state.options.BackupDir;
    inputs.connectionString = state.profile.ConnectionString;
    inputs.databaseType = state.DatabaseType;
    if (inputs.databaseType == krxtUnknown && !inputs.connectionString.isEmpty()) {
        // No archive open: the kind the profile's string names.
        QString base, user, password, schema, databasePassword;
        // Of the pieces split off, the database kind alone is kept, written straight into
        // `inputs`; the others are discarded.
        kforms::clsKestrelForm::Implicit()->ConnectionStringSplit(inputs.connectionString, base, user, password,
                                                                  schema, inputs.databaseType, databasePassword);
    }
    // A string that names no kind is the local archive's.
    if (inputs.databaseType == krxtUnknown) inputs.databaseType = krxtSQLite;
    inputs.password = ::modGlobal::ScramblePassword(state.options.PasswordDB, true);
    OptionsRepairHost host(owner);
    RepairDatabase(inputs, host);
}

} // namespace quorvik
