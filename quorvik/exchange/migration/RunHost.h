#pragma once

// What a migration or export run shows and where it writes its course: the
// message window over the caller's window (its text, its progress bar and
// stop button) and the run log. The program gives the real window and the
// log; the tests give a recorder.
//
//     class Recorder : public quorvik::migration::RunHost { ... };
//     Recorder host;
//     quorvik::migration::RunMigration(host, request);

#include <QString>

#include <cstdint>

namespace quorvik::migration {

class RunHost {
public:
    virtual ~RunHost();
    /// One line of the run log: 0 information, 1 warning, 2 error (these
    /// three shown to the user too), 3 information for the log only.
    virtual void log(const QString &message, int level) = 0;
    /// Shows the message window with the text, or changes its text.
    virtual void showMessage(const QString &text) = 0;
    /// Starts the progress bar from 0 to `maximum` (0 counts as 1).
    virtual void startProgress(int32_t maximum, bool showStop) = 0;
    /// One step of the bar; lets the windows process their events. False
    /// once the user has pressed the stop button.
    virtual bool progress() = 0;
    /// Closes the message window; nothing when it is not shown.
    virtual void closeMessage() = 0;
    /// Makes the missing folders of a file's path; where one cannot be made
    /// the program tells the user (this default tells nobody).
    virtual void createFileFolders(const QString &path);
};

} // namespace quorvik::migration
