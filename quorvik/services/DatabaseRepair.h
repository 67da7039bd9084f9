#pragma once

// The repair of the archive in use and, on request, of the backup archive:
// a local SQLite file is compacted into a new file that takes its place once
// complete, then connected and given the complete structure check (default
// data filled in, invalid rows deleted); an archive on a server is only
// checked. The repair talks to the user through its host.
//
//     RepairDatabase({workFolder, backupFolder, profile.ConnectionString, type, password}, optionsWindowHost);

#include "util/KestrelTypes.h"

#include <QString>

#include <memory>

class itfNotifyEvent;
class itfProgress;

namespace quorvik {

struct RepairInputs {
    QString workFolder;
    QString backupFolder;
    QString connectionString;
    Kestrel_DatabaseType databaseType = krxtSQLite;
    /// The archive password, unscrambled.
    QString password;
};

class RepairHost {
public:
    virtual ~RepairHost() = default;
    /// A message box with the platform's buttons and answers (vbOKCancel 1, vbOK 1 ...).
    virtual int msgBox(const QString &prompt, int buttons) = 0;
    virtual void beep() = 0;
    virtual void setBusy(bool busy) = 0;
    virtual void showProgress(const QString &text) = 0;
    virtual std::shared_ptr<itfProgress> progress() = 0;
    virtual void closeProgress() = 0;
    /// Drops the program's database and connection.
    virtual void releaseDatabase() = 0;
    virtual std::shared_ptr<itfNotifyEvent> notifications() = 0;
};

void RepairDatabase(const RepairInputs &inputs, RepairHost &host);

} // namespace quorvik
