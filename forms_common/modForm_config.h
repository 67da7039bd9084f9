#pragma once

// The forms library's names and configuration file, which the control
// libraries use as well: their grids keep their layouts in the same file.
//
//     kforms::clsGridSetting gs;
//     gs.Define(modForm::GetConfigINIFile(), QStringLiteral("Articoli"), QStringLiteral("Main_"));

#include <QString>

namespace modForm {

/// The forms library's product name: the application of its per-user
/// settings and the name its error reports give.
inline constexpr char kProductName[] = "KestrelForm";
/// The forms library's module name: its file's name without extension.
inline constexpr char kModuleName[] = "KestrelForms";

/// The forms library's configuration file: the folder of the object
/// library's configuration file, the separator, the module name and ".INI".
QString GetConfigINIFile();

} // namespace modForm
