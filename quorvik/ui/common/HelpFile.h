#pragma once

// The program's help: a file "AppHelp" in the program's folder, in the first
// of its formats found, opened with the desktop's program for it.

#include <QString>

namespace quorvik {

/// The first of "AppHelp.hlp", ".chm", ".html", ".htm", ".pdf", ".xps" in
/// `folder` (empty: the program's folder); empty when there is none.
QString FindHelpFile(const QString &folder = {});

} // namespace quorvik
