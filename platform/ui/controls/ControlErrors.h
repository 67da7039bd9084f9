#pragma once

// Errors that the common controls raise, with the numbers and texts of the
// old controls, so that handlers testing Err.Number keep working.

#include "com/ComError.h"

#include <QString>

#include <cstdint>

namespace ui {

enum ControlError : int32_t {
    ctlErrInvalidPropertyValue = 380,
    ctlErrCancel = 32755,             // a common dialog closed with Cancel
    ctlErrIndexOutOfBounds = 35600,
    ctlErrElementNotFound = 35601,
    ctlErrKeyNotUnique = 35602,
    ctlErrInvalidKey = 35603,
    ctlErrControlDeleted = 35605,     // a node, button or panel removed from its control
    ctlErrImageListNotSet = 35613,    // an image asked of a control without image list
};

/// The description of a control error in the runtime's error language.
QString controlErrorText(ControlError number);
/// Throws com::ComError with the number, `source` and the standard text.
[[noreturn]] void raiseControlError(ControlError number, const QString &source);

/// Whether `key` may name an element of a keyed collection: not empty and
/// not a number, since a numeric text could be taken for an index.
bool isValidCollectionKey(const QString &key);

} // namespace ui
