#pragma once

#include "com/ComError.h"

#include <QString>

#include <cstdint>

namespace ui {

/// Run-time errors of the forms runtime, with the old runtime's numbers.
enum UiError : int32_t {
    uiErrResourceNotFound = 326,      // Resource with identifier '...' not found
    uiErrNoSuchElement = 340,         // Control array element '...' doesn't exist
    uiErrAlreadyLoaded = 360,         // Object already loaded
    uiErrDesignTimeControl = 362,     // Can't unload controls created at design time
    uiErrUnloadContext = 365,         // Unable to unload within this context
    uiErrInvalidPropertyValue = 380,  // Invalid property value
    uiErrInvalidArrayIndex = 381,     // Invalid property array index
    uiErrAlreadyShown = 400,          // Form already displayed; can't show modally
    uiErrModelessOverModal = 401,     // Can't show non-modal form when modal form is displayed
    uiErrCancel = 32755,              // Cancel was selected (common dialogs)
};

/// The error's description in the runtime's language; `detail` fills the
/// name or index that some descriptions quote. Numbers the forms runtime does
/// not describe itself take the language runtime's text.
QString uiErrorText(int32_t number, const QString &detail = {});

/// The component error for `number`, ready to throw.
com::ComError uiError(int32_t number, const QString &source = {}, const QString &detail = {});

} // namespace ui
