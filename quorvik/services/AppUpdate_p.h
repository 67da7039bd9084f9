#pragma once

// What the update's search and installation share inside the library.

#include <QString>

namespace quorvik {

class AppUpdateHost;

// Message box styles and answers, with the platform's values.
inline constexpr int kMsgOKOnly = 0;
inline constexpr int kMsgYesNo = 4;
inline constexpr int kMsgExclamation = 48;
inline constexpr int kMsgInformation = 64;
inline constexpr int kMsgYes = 6;

/// The host set by a test, else the program's; raises without either.
AppUpdateHost &appUpdateHost();
/// The "Updates" folder of a work folder (empty: the archive's).
QString UpdatesFolder(const QString &folder);

} // namespace quorvik
