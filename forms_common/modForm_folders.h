#pragma once

// The folder of a file the user names: offered for creation when missing.
//
//     if (!modForm::EnsureFileFolder(path)) return;   // the user did not want it
//
// Never raises.

#include <QString>

namespace modForm {

/// True when the file's folder exists, was created now at the user's
/// request, or the path is not rooted.
bool EnsureFileFolder(const QString &filePath);

} // namespace modForm
