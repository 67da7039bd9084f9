#pragma once

// The end of the program at once, where a start cannot go on (a second
// instance, a refused password, a password file that cannot be written):
// no window is unloaded and nothing is saved. Tests put a handler of their
// own in its place.

#include <functional>

namespace quorvik {

/// Ends the process now; returns only when a test's handler is in place.
void EndProgram();
/// Puts `handler` in place of the end (empty: the real end again).
void setProgramEnd(std::function<void()> handler);

} // namespace quorvik
