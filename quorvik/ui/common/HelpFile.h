#pragma once

// The program's help: a page "AppHelp" (HTML or PDF) in the program's folder.

#include <QString>

namespace quorvik {

/// The help file's path; empty when there is none.
QString FindHelpFile();

} // namespace quorvik
