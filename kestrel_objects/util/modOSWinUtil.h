#pragma once

// Operating-system, file, clock, text and number services of the library,
// with their Linux meanings.

#include "util/ObjectRef.h"

#include "com/Variant.h"

#include <QString>

#include <cstdint>

class QFileDevice;

namespace modOSWinUtil {

// Errors.

/// Raises a component error: number 80040000 hex + `number` (a number below
/// -262144 raises the runtime's Overflow instead), the library's product name
/// as source, and the description "[source]", " , Err.: number" (not for
/// 32755), then " ", CR and the message when there is one.
[[noreturn]] void RaiseError(const kestrel::ErrorSource &source, int32_t number, const QString &message);
/// The generic message error, 80047FF3 hex: "[source]", then " ", CR and the message.
[[noreturn]] void RaiseErrorMsg(const kestrel::ErrorSource &source, const QString &message);

// Values.

/// True for a missing, Null or Empty value; an empty text is a value.
bool IsNullOrEmpty(const com::Variant &value);
bool IsMissingValue(const com::Variant &value);
/// The truth of a text: FALSE, FALSO, NO, NULL, OFF and the empty text are
/// False; TRUE, SI, SÌ, YES, OK, VERO, ON are True (trimmed, any case); a
/// number is True when not 0; anything else False.
bool TextToBoolean(const QString &text);
/// The value cut towards zero to `decimals` places (no rounding); 0 for Null.
double TruncateDecimals(const com::Variant &value, int16_t decimals);
/// The number at the start of a text, "," and "." both read as the decimal
/// point; blanks anywhere are skipped; "&H" and "&O" read hexadecimal and
/// octal; 0 when the text has no leading number.
double ValInvariant(const QString &text);
/// True for a value of a numeric type, and for a value whose text is a
/// number in the user locale (so Currency and Byte are, Boolean and Date are
/// not); False for no value. Never raises.
bool IsNumericValue(const com::Variant &value);

/// The value of an expression of the script language as a number (True is
/// -1). On any failure, of the engine, the expression or the conversion, the
/// result is 0 and `errorText` receives the failure's description; it is left
/// alone otherwise. Never raises.
double EvalExpression(const QString &expression, QString &errorText);

// Computer and user.

/// The name of the user running the program; empty when it cannot be read.
QString GetLocalUserName();
/// The host name; empty when it cannot be read.
QString GetLocalComputerName();
/// Test support: GetLocalComputerName answers `name` from now on, so that
/// one machine can play several workstations; the empty text restores the
/// host name.
void OverrideLocalComputerName(const QString &name);

// Files and paths.

/// The path before its last "\" (else its last "/"), without the separator;
/// empty when it has neither.
QString ExtractFilePath(const QString &path);
/// True when a file or folder of that path exists and, with a non-zero mask,
/// one of the mask's attribute bits is set on it (16 folder, 32 file,
/// 1 read-only, 2 hidden). Never raises.
bool FileExists(const QString &path, int attributeMask = 0);
/// The whole file, one character per byte of the ANSI code page; a missing
/// file raises File not found (53).
QString ReadFileText(const QString &path);
/// The folder for temporary files: TEMP, TMP or TMPDIR when it names an
/// existing folder, else the system's temporary folder.
QString GetTempFolder();
/// Writes a text in the ANSI code page: appended with a CR LF line end, or
/// replacing the file with exactly the text (an existing file is deleted
/// first, retrying for one second of the library clock). File errors are
/// raised with the runtime's numbers, except those that replace mode ignores.
void WriteTextFile(const QString &path, const com::Variant &text, bool append);
/// Raises the runtime's error for a file that failed to open or to take a
/// write: Path not found (76) when its folder is missing, Permission denied
/// (70), Disk full (61) when `osError` (the errno of a failed write) says
/// the disk or the file size limit is full, else Path/File access error (75).
[[noreturn]] void RaiseFileError(const QFileDevice &file, int osError = 0);
/// Whether the target must be refreshed from the source: it is missing while
/// the source exists, the source is missing, or their sizes or modification
/// times differ.
bool IsFileDifferent(const com::Variant &sourcePath, const QString &targetPath);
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
