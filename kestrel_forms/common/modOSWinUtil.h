#pragma once

// The forms library's own share of the operating-system services: its file,
// its debug switch and the names of help pages. The rest of the module is
// the platform's (os/modOSWinUtil.h and os/modOSWinUtil_ui.h), brought in
// here under the same names so that the library's code reads one module.
//
//     kforms::modOSWinUtil::GetHelpPageFileName({}, {}, u"DataForm"_s, {}, u"htm"_s, {});
//     // "APP_##ALL# DATA_##ALL# SITE_#DataForm# ITEM_##ALL#.htm"

#include "os/modOSWinUtil.h"
#include "os/modOSWinUtil_ui.h"

#include <QString>

namespace kforms::modOSWinUtil {

using ::modOSWinUtil::ActivateWindowByTitle;
using ::modOSWinUtil::GetLongFileName;
using ::modOSWinUtil::IsWindowsXP;

/// The library's debug switch, which nothing sets: False. Windows that
/// subclass themselves skip it while True.
bool IsDebugMode();
/// The full path of the forms library's own file; the program's executable
/// when that cannot be found.
QString GetModuleFilePath();
/// "APP_#a# DATA_#d# SITE_#s# ITEM_#i#", each empty part (trailing blanks
/// removed) as "#ALL"; with a folder or an extension, that name as a file
/// of the folder: cut before its first "." and given the extension.
QString GetHelpPageFileName(const QString &application, const QString &data, const QString &site,
                            const QString &item, const QString &extension, const QString &folder);

} // namespace kforms::modOSWinUtil
