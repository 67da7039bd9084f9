#pragma once

// The road from the process start to the main window on screen: one
// instance per user (a lock file in the user's runtime folder; a second
// start says so and ends; where the desktop has no notification area it
// brings the running window to the front), the splash window, the configuration and the
// selected archive profile, the program's password, then the main window.
// Its first activation opens the session.
//
//     QApplication app(argc, argv);
//     if (!quorvik::Main()) return 0;     // ended: second instance or refused password
//     return app.exec();

class QObject;

namespace quorvik {

class frmMain;

/// True when this process holds the program's per-user lock (taken on the
/// first call and kept until ReleaseInstanceLock or the end of the process).
/// False when another running instance holds it.
bool TakeInstanceLock();
void ReleaseInstanceLock();

/// What a second start does where the desktop has no notification area:
/// asks the running instance of this user to bring its main window to the
/// front. False when the request could not be written.
bool RequestRunningWindowToFront();

/// The main window loaded and shown; nullptr when the start ended
/// (EndProgram was called: a test's handler makes it return).
frmMain *Main();

/// From now on the archive's outages are watched while `owner` lives: the
/// person told once that the archive cannot be reached, the archive asked
/// every few seconds meanwhile (its connections open again as soon as it
/// answers), and the person told that it is back.
void WatchArchiveReach(QObject *owner);

/// From now on the system's request to end (SIGTERM, as a shutdown sends
/// it) closes `window` as its close command does, so that the archive's
/// session ends cleanly and the program with it.
void CloseOnTerminationRequest(frmMain *window);

} // namespace quorvik
