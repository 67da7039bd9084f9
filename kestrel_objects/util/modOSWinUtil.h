#pragma once

// The library's own share of the operating-system services: its errors carry
// the library's product name, its file is the library's shared object, and
// its clock and switches follow the application object. Everything else of
// the module is the platform's (os/modOSWinUtil.h), included here.

#include "util/ObjectRef.h"

#include "os/modOSWinUtil.h"

#include "com/Variant.h"

#include <QString>

#include <cstdint>

namespace modOSWinUtil {

// Errors.

/// Raises a component error: number 80040000 hex + `number` (a number below
/// -262144 raises the runtime's Overflow instead), the library's product name
/// as source, and the description "[source]", " , Err.: number" (not for
/// 32755), then " ", CR and the message when there is one.
[[noreturn]] void RaiseError(const kestrel::ErrorSource &source, int32_t number, const QString &message);
/// The generic message error, 80047FF3 hex: "[source]", then " ", CR and the message.
[[noreturn]] void RaiseErrorMsg(const kestrel::ErrorSource &source, const QString &message);

/// The value of an expression of the script language as a number (True is
/// -1). On any failure, of the engine, the expression or the conversion, the
/// result is 0 and `errorText` receives the failure's description; it is left
/// alone otherwise. Never raises.
double EvalExpression(const QString &expression, QString &errorText);

/// The full path of the library's own shared object; the program's
/// executable when that cannot be found.
QString GetModuleFilePath();

// The library clock and switches.

/// Seconds since midnight; in test mode a counter that advances by 0.1 on
/// every reading.
float GetTimer();
/// The local date and time; 2008-01-01 00:00:00 in test mode.
com::Date GetLibraryNow();
bool IsDebugMode();
/// The application object's EnableDebug switch; also empties the debug information.
void SetDebugMode(bool on);
/// The debug information text; nothing in the library writes it.
QString GetDebugInfo();
/// The application object's LibraryDisableTimers switch (test mode).
void SetTimersDisabled(bool on);
bool AreTimersDisabled();

} // namespace modOSWinUtil
