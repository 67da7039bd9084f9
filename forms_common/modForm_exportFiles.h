#pragma once

// The files the spreadsheet and page exports write for the desktop's
// programs to open: named in the temporary folder, then handed over.
//
//     const QString file = modForm::TemporaryExportFile(table->Name() + QStringLiteral("Tmp.xlsx"));
//     ...                                    // write it
//     modForm::OpenExportedFile(file);
//
// Errors: TemporaryExportFile raises path not found (76) when the system
// names no temporary folder that exists; OpenExportedFile never raises.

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

} // namespace modForm
