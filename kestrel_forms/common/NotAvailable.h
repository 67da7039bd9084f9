#pragma once

// The answer of a member whose work comes with a later part of the library:
// a clear error, never a pretended success.

#include <QString>

namespace kforms {

/// Raises the forms library's "invalid operation" error (code 113) from
/// `className`, saying that `member` is not available yet.
[[noreturn]] void raiseNotAvailable(const QString &className, const QString &member);

} // namespace kforms
