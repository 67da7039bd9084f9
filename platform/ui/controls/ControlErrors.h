#pragma once

// Errors that the common controls raise, with the numbers and texts of the
// old controls, so that handlers testing Err.Number keep working.

#include "ui/runtime/UiErrors.h"

#include <QString>

#include <cstdint>

namespace ui {

/// The errors of the keyed collections; the controls raise the forms
/// runtime's errors too (380 for an invalid property value, 32755 for a
/// cancelled common dialog).
enum ControlError : int32_t {
    ctlErrIndexOutOfBounds = 35600,
    ctlErrElementNotFound = 35601,
    ctlErrKeyNotUnique = 35602,
    ctlErrInvalidKey = 35603,
    ctlErrControlDeleted = 35605,     // a node, button or panel removed from its control
    ctlErrImageListNotSet = 35613,    // an image asked of a control without image list
};

/// The description of a control or forms runtime error in the runtime's
/// error language.
QString controlErrorText(int32_t number);
/// Throws com::ComError with the number, `source` and the standard text.
[[noreturn]] void raiseControlError(int32_t number, const QString &source);

/// Whether `key` may name an element of a keyed collection: not empty and
/// not a number, since a numeric text could be taken for an index.
bool isValidCollectionKey(const QString &key);

} // namespace ui
