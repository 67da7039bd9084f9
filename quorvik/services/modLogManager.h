#pragma once

// The program log: one text file "Quorvik.LOG" in the program's data
// folder, one line per message of the background work ("date time - LEVEL -
// message", line breaks folded to ", "). Each line opens, writes and closes
// the file, so it is free between writes.
//
//     modLogManager::WriteLog(u"FINE EVENTO 'Export'"_s, u"INFO"_s, true);
//     modLogManager::WriteLog({}, {}, false);    // deletes the log

#include <QString>

#include <functional>

namespace quorvik::modLogManager {

/// Appends one line; with message and source both empty deletes the file
/// instead. A failing write is shown ("Impossibile scrivere nel file di log
/// ...") and the line is lost.
void WriteLog(const QString &message, const QString &source, bool timeStamp);
QString GetLogFilePath();
QString GetLogArchiveFolder();
/// The message as a line holds it: CR LF and CR become ", ", then ", ," and
/// ",," become ",".
QString FoldLogMessage(const QString &message);

/// How the log's failures are shown: the windows' layer sets the program's
/// message box (prompt, buttons, title); without one they go to the library's.
void SetMessageBox(std::function<int(const QString &, int, const QString &)> box);

} // namespace quorvik::modLogManager
