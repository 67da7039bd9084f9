#pragma once

// The backup and the restore of business data between the working archive
// and the backup archive ("Quorvik.sqlite" in a backup folder): the whole
// archive (table by table, with exclusions; a working SQLite archive is
// copied whole instead) or the movements of a period, deleted afterwards
// from their source on request. The run talks to the user only through its
// host: the main window's message boxes, progress window, status bar and
// database release.
//
//     BackupRestoreChoices c;
//     c.AllData = true;
//     BackupRestoreData(c, mainWindowHost);

#include "com/Variant.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class clsConnection;
class clsDatabase;
class clsTable;
class itfDataConflict;
class itfNotifyEvent;
class itfProgress;

namespace quorvik {

/// The message box values a run asks and is answered with (the platform's).
namespace backupbox {
inline constexpr int vbOKOnly = 0, vbOKCancel = 1, vbYesNo = 4, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
                     vbDefaultButton2 = 256;
inline constexpr int vbOK = 1, vbYes = 6;
/// The line end of the run's messages: a carriage return alone.
inline constexpr char16_t CR = u'\r';
} // namespace backupbox

/// What a run transfers (the choices of the backup and restore dialog).
struct BackupRestoreChoices {
    bool Restore = false;
    bool AllData = false;
    bool AllExclude_Movimenti = false;
    bool AllExclude_Articoli = false;
    bool AllOnly_ConGiacenza = false;
    bool AllReset_Articoli = false;
    /// First day of the period (a date, or Empty for no lower bound).
    com::Variant FromDateSel;
    /// Last day of the period.
    com::Variant ToDateSel;
    bool DelData = false;
    bool Copy_Articoli = false;
    bool CopyRelated = false;
    bool RemoveOnly = false;
    bool ConflictAutoResolution = false;
    /// Backup only: what to start at the end (".EXE" awaited, else opened).
    QString ExecuteProgram;
};

/// The window a run belongs to. Message boxes take and answer the
/// platform's values (vbYesNo, vbQuestion ...: 4, 32 ...).
class BackupHost {
public:
    virtual ~BackupHost() = default;
    virtual int msgBox(const QString &prompt, int buttons, const QString &title) = 0;
    /// The folder chosen, preset with `folder`; empty when cancelled.
    virtual QString chooseFolder(const QString &folder) = 0;
    virtual void showProgress(const QString &text) = 0;
    /// The progress window as the library's progress object.
    virtual std::shared_ptr<itfProgress> progress() = 0;
    virtual void closeProgress() = 0;
    /// The common error box with `message` for the pending error (com::Err).
    virtual void showError(const QString &message) = 0;
    virtual void setStatus(const QString &text) = 0;
    /// Closes the document copy's link to the backup archive.
    virtual void closeBackupLink() = 0;
    /// What the conflict resolver reads for the copies of this run.
    virtual void setConflictContext(bool saving, bool automatic) = 0;
    virtual std::shared_ptr<itfDataConflict> conflicts() = 0;
    virtual std::shared_ptr<itfNotifyEvent> notifications() = 0;
    /// Drops the working database and connection (program()).
    virtual void releaseDatabase() = 0;
    /// Opens the working archive again; False when it cannot be opened.
    virtual bool reopenDatabase() = 0;
    /// Closes the main window, which ends the program.
    virtual void endProgram() = 0;
    /// Runs `commandLine` and waits for it (its exit code).
    virtual int runAndWait(const QString &commandLine) = 0;
    /// Opens a document, script or link with the desktop, not awaited;
    /// False when the desktop refused it.
    virtual bool open(const QString &file) = 0;
};

/// One backup or restore run with its questions and messages; returns when
/// it is over, whatever its outcome.
void BackupRestoreData(const BackupRestoreChoices &choices, BackupHost &host);

/// The period movements pass between `source` and `destination` (null for a
/// remove-only backup): True when the run goes on to its end, False when a
/// copy or deletion was stopped. `copied` runs once every copy is made,
/// before anything is deleted (the destination is not used after it).
/// Errors reach the caller.
bool TransferPeriodMovements(const BackupRestoreChoices &choices, const QString &title,
                             const std::shared_ptr<clsConnection> &sourceConnection, clsDatabase &sourceDatabase,
                             const std::shared_ptr<clsConnection> &destinationConnection,
                             clsDatabase *destinationDatabase, BackupHost &host,
                             const std::function<void()> &copied = {});

/// The rows of each table of `source` that the period movements pass copies
/// (SavedNumbers.h): the movements of the period, the rows they own (a
/// payment's instalments, a document's rows) and, when asked, every
/// article; nothing of the other tables. `on` is the connection to `source`.
std::function<std::optional<QString>(const clsTable &)>
PeriodMovementRows(const BackupRestoreChoices &choices, clsDatabase &source, clsConnection &on);

/// The text of a period: "dal " from " al " to, or "fino al " to.
QString PeriodText(const com::Variant &from, const com::Variant &to);

} // namespace quorvik
