#pragma once

// The files the spreadsheet and page exports write for the desktop's
// programs to open: named in the temporary folder, then handed over; and
// any document or folder handed to the desktop so that, where no program of
// the desktop takes it, the person is told which file or folder it is.
//
//     const QString file = modForm::TemporaryExportFile(table->Name() + QStringLiteral("Tmp.xlsx"));
//     ...                                    // write it
//     modForm::OpenExportedFile(file);
//
// Errors: TemporaryExportFile raises path not found (76) when the system
// names no temporary folder that exists; the Open functions never raise.

#include <QString>

namespace modForm {

/// The file of that name in the temporary folder. A temporary folder that
/// is not there is an error: the file would otherwise land in whatever
/// folder the program runs in.
QString TemporaryExportFile(const QString &name);
/// Hands a written export to the desktop; where no program of the desktop
/// takes it, a message box says where the file is, so that it can be
/// opened by hand.
void OpenExportedFile(const QString &file);
/// Hands a document (a file the person keeps, a page, a log) to the desktop
/// with the verb; where none takes it, a warning box names the file. True
/// when the desktop took it.
bool OpenDocument(const QString &file, const QString &verb = QStringLiteral("open"));
/// Hands a folder to the desktop; where none shows it, a box names the
/// folder. True when the desktop took it.
bool OpenFolder(const QString &folder);

} // namespace modForm
