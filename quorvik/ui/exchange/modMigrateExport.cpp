#include "quorvik/ui/exchange/modMigrateExport.h"

#include "quorvik/exchange/migration/ExportRun.h"
#include "quorvik/exchange/migration/MigrationRun.h"
#include "quorvik/exchange/migration/RunHost.h"
#include "quorvik/ui/exchange/FloatMessage.h"

#include "quorvik/services/modLogManager.h"

#include "kestrel_forms/common/frmMessage.h"

#include "os/modOSWinUtil_ui.h"

#include <QPointer>
#include <QWidget>

namespace quorvik::modMigrateExport {

using namespace Qt::StringLiterals;

namespace {

QString levelWord(int level)
{
    switch (level) {
    case 0:
    case 3: return u"INFO"_s;
    case 1: return u"AVVISO"_s;
    case 2: return u"ERRORE"_s;
    default: return {};
    }
}

/// The runs' message window over the caller's window, and the run log.
class WindowHost final : public migration::RunHost {
public:
    explicit WindowHost(QWidget *parent) : m_parent(parent) {}
    void log(const QString &message, int level) override { LogMessage(message, level); }
    void showMessage(const QString &text) override { message().ShowMsg(text, m_parent, -1, -1); }
    void startProgress(int32_t maximum, bool showStop) override { message().StartProgress(maximum, showStop); }
    bool progress() override { return message().Progress(0, false); }
    void closeMessage() override { message().Unload(); }
    void createFileFolders(const QString &path) override { modOSWinUtil::CreateFileFolders(path, true, false); }

private:
    static kforms::frmMessage &message() { return kforms::frmMessage::Default(); }
    QPointer<QWidget> m_parent;
};

} // namespace

void LogMessage(const QString &message, int level)
{
    const QString word = levelWord(level);
    // Two empty texts are the log writer's request to delete the log: an
    // empty message of no level writes nothing instead.
    if (!message.isEmpty() || !word.isEmpty()) modLogManager::WriteLog(message, word, true);
    if (level == 3) return;
    try {
        ShowFloatMessage(u"< "_s + word + u" >"_s, message);
    } catch (...) {
        // The notice is a courtesy: the log holds the message.
    }
}

bool RunExport(QWidget *parent, int32_t recordLimit, const QString &tableName, const QString &filter, int16_t profile,
               bool diagnostic1, bool diagnostic2)
{
    WindowHost host(parent);
    return migration::RunExport(host, {recordLimit, tableName, filter, profile, diagnostic1, diagnostic2});
}

bool RunMigration(QWidget *parent, double restartDate, double version, const QString &versionColumn,
                  int32_t recordLimit, const QString &tableName, int16_t profile, bool updateParams, bool diagnostic1,
                  bool diagnostic2)
{
    WindowHost host(parent);
    migration::MigrationRequest r;
    r.restartDate = com::Variant(com::Date{restartDate});
    r.version = com::Variant(version);
    r.versionColumn = versionColumn;
    r.recordLimit = recordLimit;
    r.destinationTable = tableName;
    r.profileSelector = profile;
    r.updateParams = updateParams;
    r.diagnostic1 = diagnostic1;
    r.diagnostic2 = diagnostic2;
    return migration::RunMigration(host, r);
}

} // namespace quorvik::modMigrateExport
