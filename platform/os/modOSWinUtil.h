#pragma once

// The system's small operating-system, file, text and number services, with
// their Linux meanings. One copy, linked by every deliverable: what depends on
// the deliverable (its product name for errors, its program folder) is passed
// in by the caller, and each deliverable offers the short forms for itself.
//
//     modOSWinUtil::BuildFilePath(folder, QStringLiteral("report.old.txt"), QStringLiteral("pdf"));  // folder/report.pdf
//     modOSWinUtil::CreateFileFolders(path, /*raise*/ true);   // Path not found (76) and the like when it cannot
//     modOSWinUtil::RaiseComponentError(u"Quorvik"_s, u"frmMain"_s, 5, u"..."_s);  // 80040005 hex
//
// Paths: a "\" in a path the program builds is this platform's separator, and
// name and folder extraction accept "\" and "/" alike.
//
// Errors raised: the runtime's file errors (53 File not found, 61 Disk full,
// 70 Permission denied, 75 Path/File access error, 76 Path not found),
// Overflow (6) from RaiseComponentError, and component errors numbered
// 80040000 hex + code.

#include "com/Variant.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

class QFileDevice;

namespace modOSWinUtil {

/// The object-error base: a component error's number is this plus its code.
inline constexpr int32_t kObjectErrorBase = int32_t(0x80040000);
/// The code of the generic message error, which writes no " , Err.: ".
inline constexpr int32_t kMessageErrorCode = 32755;

// ---------------------------------------------------------------- errors

/// Raises a component error: number 80040000 hex + `number` (below -262144
/// the runtime's Overflow instead), `productName` as source, and the
/// description "[sourceName]", " , Err.: number" (not for 32755), then " ",
/// CR and the message when there is one.
[[noreturn]] void RaiseComponentError(const QString &productName, const QString &sourceName, int32_t number,
                                      const QString &message);
/// The answer of a member whose work comes with a later part of its
/// component: a clear error, never a pretended success. The component
/// error 113 (invalid operation) of `productName` from `sourceName`, the
/// message "<member>: funzione non ancora disponibile.".
[[noreturn]] void RaiseNotAvailable(const QString &productName, const QString &sourceName, const QString &member);

// ---------------------------------------------------------------- values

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
/// Rounds to a multiple of `step` times 10 to the minus `decimals`, a half
/// going up (towards positive infinity, also for negative values); the
/// quotient by the step is taken as a currency value first. A Currency.
com::Variant RoundHalfUp(const com::Variant &value, int16_t decimals, int32_t step);
/// Day 1 of the date's month; any failure raises 80040000 hex with its own text.
com::Date FirstDayOfMonth(const com::Variant &date);
/// The month's last day; any failure raises 80040000 hex with its own text.
com::Date LastDayOfMonth(const com::Variant &date);
/// The one percentage a chain of percentages amounts to: "10+5-2" is 10,
/// then 10 + 5 - 10 * 5 / 100 = 14.5, then 12.79; zero terms are skipped,
/// "." reads as the decimal comma of the Italian format. A term that is no
/// number raises Type mismatch (13).
double EvalPercFormula(const QString &formula);

// ---------------------------------------------------------------- texts

/// Replaces every character of `characters`, in that order, by `replacement`.
QString ReplaceChars(const QString &text, const QString &characters, const QString &replacement);
/// The text without \ / : * ? " < > | . { }
QString RemoveInvalidFileChars(const QString &text);
/// Makes ( ) [ ] + % ~ literal for a send-keys text ("{(}" and so on).
QString EscapeSendKeys(const QString &text);

// ---------------------------------------------------------------- paths

/// The part after the last "\"; without "\", after the last "/"; the whole
/// path when it has neither.
QString ExtractFileName(const QString &path);
/// The path before its last "\" (else its last "/"), without the separator;
/// empty when it has neither.
QString ExtractFilePath(const QString &path);
/// The name of a file as a server, a document or a stored row gives it,
/// reduced to what may stand in a local folder: the part after its last "/"
/// or "\", whichever comes later. Empty when that names no file of a folder
/// (nothing, "." or "..") or holds a NUL, where the file system would cut it.
QString ReceivedFileName(const QString &name);
/// Where a received file goes in `folder`: the folder, "/" and
/// ReceivedFileName. A name that names no file raises run-time error 52
/// (bad file name) with the name given, before anything is written.
QString ReceivedFilePath(const QString &folder, const QString &name);
/// Joins a folder and a file name with the platform's separator (none added
/// when the folder ends with one). A non-empty `extension` replaces
/// everything from the name's first "." on.
QString BuildFilePath(const QString &folder, const QString &fileName, const QString &extension = QString());
/// A rooted path ("\", "/" or a second character ":") as it is; any other,
/// the empty text included, under `programFolder`.
QString ResolveAppPath(const QString &path, const QString &programFolder);
/// The path itself: this file system has no short names.
QString GetShortPath(const QString &path);
/// The absolute, clean form of an existing path; empty when it does not exist.
QString GetLongFileName(const QString &path);

// ---------------------------------------------------------------- files and folders

/// True when a file or folder of that path exists and, with a non-zero mask,
/// one of the mask's attribute bits is set on it (16 folder, 32 file,
/// 1 read-only: its owner may not write it; no file is hidden or a system
/// file here). Never raises.
bool FileExists(const QString &path, int attributeMask = 0);
/// Makes every missing folder of the path's folder part (the part before its
/// last separator: pass a folder with a final "\" to make the folder
/// itself); drive segments and the server of a network path are never made.
/// A failure raises the runtime's file error when `raiseErrors`, else answers
/// false and, when `errorText` is given, puts the message there.
bool CreateFileFolders(const QString &path, bool raiseErrors, QString *failedFolder = nullptr,
                       QString *errorText = nullptr);
/// The whole file, one character per byte of the ANSI code page; a missing
/// file raises File not found (53).
QString ReadFileText(const QString &path);
/// The whole file's bytes; a missing file raises 53 and an empty file raises
/// Input past end of file (62): there is no empty byte array.
QByteArray ReadFileBytes(const QString &path);
/// Writes a text (in the ANSI code page) or a byte array. Append: the text
/// and a CR LF line end. Replace: an existing file is deleted first, retrying
/// for one second, then exactly the data's bytes. Once a call has asked for
/// the scripting file object, every later call writes a text with a line end
/// in both modes. File errors are raised in both modes (a deletion that still
/// fails after its second too).
void WriteFileData(const QString &path, const com::Variant &data, bool append, bool useScriptingObject = false);
/// WriteFileData of a text, never through the scripting file object, except
/// that replace mode ignores a failed write when the old file was gone within
/// the deletion's second (the library's logs and lock marks are best effort).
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

// ---------------------------------------------------------------- folders of the system

/// TEMP, else TMP, when it names an existing folder; else the system's
/// temporary folder.
QString GetTempFolder();
/// USERPROFILE, ALLUSERSPROFILE, APPDATA, CommonProgramFiles (empty when unset).
QString GetUserProfilePath();
QString GetAllUsersProfilePath();
QString GetAppDataPath();
QString GetCommonProgramFilesPath();
/// The user's data folder of the desktop (XDG_DATA_HOME); `forced` changes
/// nothing here, where every system counts as a recent one.
QString GetDefaultDataFolder(bool forced = false);
/// The user's configuration folder of the programs (XDG_CONFIG_HOME/quorvik),
/// made when missing: the settings store, the per-user registry and INI
/// files named without a folder live there.
QString GetConfigurationFolder();

// ---------------------------------------------------------------- system, computer and user

/// True: this system takes the branches of the recent systems.
bool IsWindowsVistaOrLater();
/// False: none of the old systems.
bool IsWindows2003();
bool IsWindowsXP();
bool IsWindows2000();
/// The name of the user running the program; empty when it cannot be read.
QString GetLocalUserName();
/// The host name; empty when it cannot be read.
QString GetLocalComputerName();
/// Test support: GetLocalComputerName answers `name` from now on, so that
/// one machine can play several workstations; the empty text restores the
/// host name.
void OverrideLocalComputerName(const QString &name);
/// The full path of the file that holds the code at `address` (a function of
/// the deliverable asking); the process's executable when it cannot be found.
QString GetModuleFilePathOf(const void *address);

// ---------------------------------------------------------------- clock, waits, processes

/// Seconds since local midnight, with fractions.
float SecondsSinceMidnight();
/// Suspends the calling thread.
void SleepMilliseconds(int32_t milliseconds, bool alertable = false);
/// Returns once `seconds` have passed, processing pending events meanwhile;
/// measured on a monotonic clock, so midnight changes nothing.
void WaitSeconds(float seconds);
/// Starts a command line (program and arguments split as a shell would,
/// quotes kept together). With `wait`, returns its exit code once it ended,
/// processing events meanwhile; without, 0 at once. A program that cannot be
/// started answers 0 (nothing ran).
int32_t ShellAndWait(const QString &commandLine, bool wait);
/// A new message in the desktop's mail program (through xdg-email), with
/// the recipients, subject, body and files given, each passed as it is.
/// True once the program is open with it: xdg-email ended well, or is still
/// running it after a short wait (events run meanwhile). False when no mail
/// program could be started, with the reason in `failure`, in the user's
/// words, lower case to follow a colon ("nessun programma di posta è
/// impostato su questo computer: ...").
bool OpenMailMessage(const QStringList &recipients, const QString &subject, const QString &body,
                     const QStringList &attachments, QString &failure);
/// The exit code of process `processId`, once it ended. Blocking: without
/// processing events. A process that is not a child of this one, or does not
/// exist, answers 0.
int32_t WaitForProcess(int64_t processId, bool blocking);

// ---------------------------------------------------------------- per-user registry

/// The per-user registry as an INI file in the user's configuration folder,
/// one section per key path. Data sets the value; empty data removes the
/// value. False when the file cannot be written; never raises.
bool WriteRegistryString(const QString &keyPath, const QString &valueName, const QString &data);
/// The value WriteRegistryString stored; `defaultValue` when there is none.
QString ReadRegistryString(const QString &keyPath, const QString &valueName, const QString &defaultValue = QString());
/// The INI file that holds the per-user registry.
QString RegistryFilePath();

} // namespace modOSWinUtil
