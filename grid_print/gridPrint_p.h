#pragma once

// What the grid printer and its settings dialog share inside the library.

namespace com {
class ComError;
}

namespace vy::gridprint {

/// The forms library's error box for the error (a plain message box
/// without the library).
void showError(const com::ComError &e);

} // namespace vy::gridprint
