/*
 * Appends folded messages to the program's log file and shows a message box when that fails.
 * WriteLog works out the path, folds the text and hands one line to the platform's file writer; a
 * component error there goes to show, which prefers the box set through SetMessageBox.
 */
#include "quorvik/services/modLogManager.h"

#include "quorvik/services/ArchiveProfiles.h"
#include "quorvik/services/Clock.h"
#include "quorvik/services/ProgramState.h"

#include "util/modLibTools.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "os/modOSWinUtil.h"

#include <QFile>

namespace quorvik::modLogManager {

using namespace Qt::StringLiterals;

namespace {

std::function<int(const QString &, int, const QString &)> &messageBox()
{
    static std::function<int(const QString &, int, const QString &)> box;
    return box;
}

constexpr int kCritical = 16;

void show(const QString &text)
{
    if (messageBox()) messageBox()(text, kCritical, QString());
    else modLibTools::MsgBox(text, kCritical, QString());
}

} // namespace

void SetMessageBox(std::function<int(const QString &, int, const QString &)> box) { messageBox() = std::move(box); }

QString GetLogFilePath()
{
    return modOSWinUtil::BuildFilePath(GetAppDataFolder(false, true), kExecutableName + u".LOG"_s);
}

QString GetLogArchiveFolder() { return modOSWinUtil::ExtractFilePath(GetLogFilePath()) + u"/LOG"_s; }

// The order matters: CR LF goes first, or its CR alone would be replaced and the LF left behind. A
// blank line between two texts gives "A, , B", which the third step reduces to "A, B".
QString FoldLogMessage(const QString &message)
{
    QString folded = message;
    folded.replace(u"\r\n"_s, u", "_s);
    folded.replace(u"\r"_s, u", "_s);
    folded.replace(u", ,"_s, u","_s);
    folded.replace(u",,"_s, u","_s);
    return folded;
}

void WriteLog(const QString &message, const QString &source, bool timeStamp)
{
    // Taken outside the try so that the handler can name the file.
    const QString path = GetLogFilePath();
    try {
        if (message.isEmpty() && source.isEmpty()) {
            // Clearing a log that does not exist does nothing.
            if (modOSWinUtil::FileExists(path)) QFile::remove(path);
            return;
        }
        QString line;
        if (timeStamp) line = vb::CStr(com::Variant(clock::now())).toString() + u" - "_s;
        // An empty source leaves out its separator too, so the line is then "time - message".
        if (!source.isEmpty()) line += source + u" - "_s;
        line += FoldLogMessage(message);
        modOSWinUtil::WriteFileData(path, com::Variant(line), true);
    } catch (const com::ComError &e) {
        show(u"Impossibile scrivere nel file di log "_s + path + u"\r\rERRORE: "_s + e.description());
    }
}

} // namespace quorvik::modLogManager
