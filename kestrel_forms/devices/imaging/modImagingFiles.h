#pragma once

// The image manager's file rules that need no window: whether a path names
// a composition of numbered files, whether it names anything at all, the
// name of the next file of a folder, and the custom editor's command taken
// apart into a program and its arguments.
//
//     modImagingFiles::IsComposition(u"/img/IMG_*.*"_s);                       // true
//     int32_t format = 1;
//     modImagingFiles::NewImageFileName(u"/img"_s, u"IMG_*.*"_s, true, {}, format, true);
//                                                                  // "/img/IMG_02.jpg" after 00 and 01

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace modImagingFiles {

/// A composition: the path's first "*" is its last character and it does not
/// end with ".*", or the path holds "*.".
bool IsComposition(const QString &path);
/// False when the file-name part holds nothing but asterisks.
bool NamesAFile(const QString &path);
/// The full path of a new file in `folder` for the pattern: `source` is a
/// file brought in from elsewhere (its name kept, without numbering, when
/// the pattern's head has no dot) or empty for an acquired picture, which
/// takes the next free number "00" to "99". `format` follows the name's
/// extension. Raises the component error "[pattern] ... Non puoi impostare
/// più di 100 immagini nella stessa composizione..." past 99, and "[name]
/// ... File dell'immagine già presente..." for a single file already there.
QString NewImageFileName(const QString &folder, const QString &pattern, bool composition, const QString &source,
                         int32_t &format, bool wiaMode);

/// A custom editor's command: the program and its arguments, the image's
/// path standing as one argument wherever "%IMG" stood.
struct EditorCommand {
    QString program;
    QStringList arguments;
};
/// Takes the command apart as the user wrote it (a quoted program, or one
/// ending in ".exe", or the first word); nothing when it names no program.
std::optional<EditorCommand> SplitEditorCommand(const QString &command, const QString &imagePath);
/// Starts the program without a shell and without waiting; false when it
/// cannot be started.
bool StartEditor(const EditorCommand &command);

} // namespace modImagingFiles
