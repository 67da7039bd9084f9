#pragma once

// The web library's errors: its library errors and message errors under its
// own product name, and its own saved-error slot, where an error met inside
// a transfer's notification waits for the loop that regains control.

#include "util/KestrelTypes.h"
#include "util/ObjectRef.h"

#include <QString>

#include <cstdint>

class QFileDevice;
namespace com { class ComError; }

namespace kweb {

/// The source of every error the web library raises.
inline constexpr char kProductName[] = "KestrelWeb";
inline constexpr int32_t kErrorBase = int32_t(0x80040000);
inline constexpr int32_t kCancelledNumber = kErrorBase + krxrInternalCancelException;
inline constexpr int32_t kCustomErrorNumber = kErrorBase + krxrCustomError;
/// The platform's unspecified failure.
inline constexpr int32_t kUnspecifiedFailure = int32_t(0x80004005);

/// A library error: number 80040000 hex + code, source "KestrelWeb", the
/// description "[source] - " and the code's text, then two carriage returns
/// (one when the detail begins with "[") and the detail; for code 500 with a
/// detail, the detail alone.
[[noreturn]] void RaiseLibraryError(const kestrel::ErrorSource &source, Kestrel_ErrorCode code,
                                    const QString &detail = {});
/// A message error: number 80047FF3 hex, the description "[source]", a
/// blank, a carriage return and the text.
[[noreturn]] void RaiseErrorMsg(const kestrel::ErrorSource &source, const QString &text);

/// The saved error of the thread, with the five items of a component error.
struct SavedError {
    int32_t number = 0;
    QString source;
    QString description;
    QString helpFile;
    int32_t helpContext = 0;
};
/// Saves `e`, unless it is the data provider's cancellation and an error is
/// saved already.
void SaveError(const com::ComError &e);
/// Empties the saved error and the pending one.
void ClearError();
bool HasSavedError();
/// The saved error, for callers that extend its description before raising it.
SavedError &Saved();
/// What every error leaving a web request carries: "[" + the page's address
/// (without a password) + "]" and a carriage return in front of the saved
/// description, and, for the transfer control's error of a request that
/// could not start (35756), the hint about the browser's off-line setting.
/// A download names its destination file too: "[" + address + "] -> [" +
/// file + "]".
void NamePageInSavedError(const QString &pageAddress, const QString &destinationFile = {});
/// Inside a catch block: the error being handled as the library's error. A
/// failure to find memory becomes library error 500 with "Memoria
/// insufficiente..."; an error of another kind goes on as it is.
com::ComError CaughtError();
/// The file error of `file` (Path/File access error and its kin), its
/// description naming the local file: ": [" + path + "]".
[[noreturn]] void RaiseLocalFileError(const QFileDevice &file, int osError = 0);

/// Raises the saved error with its number, source and help, the description
/// preceded by "{source} " when a source text is given; the slot is empty
/// afterwards.
[[noreturn]] void RaiseSavedError(const QString &sourceText = {});

} // namespace kweb
