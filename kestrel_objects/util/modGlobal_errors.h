#pragma once

// The library's errors: one numbering, one source and one shape of
// description for every failure the library detects, the saved copy of an
// error that clean-up code keeps, and the bilingual message texts.

#include "util/KestrelTypes.h"
#include "util/ObjectRef.h"

#include <QString>

#include <cstdint>

namespace com { class ComError; }

namespace modGlobal {

/// The source of every error the library raises.
inline constexpr char kLibraryProductName[] = "KestrelObjects";
/// The base of component-defined error numbers.
constexpr int32_t kErrorBase = int32_t(0x80040000);
/// The library's operation-cancelled number (code 124).
constexpr int32_t kCancelledErrorNumber = int32_t(0x8004007C);
/// The generic message error of the utility module (base + 32755).
constexpr int32_t kMessageErrorNumber = int32_t(0x80047FF3);
/// The data provider's operation-cancelled number.
constexpr int32_t kProviderCancelledNumber = int32_t(0x80040E4E);
/// The data provider's number for a row that someone else changed or deleted.
constexpr int32_t kProviderConcurrencyViolation = int32_t(0x80040E38);

/// An error kept in a variable: the five items of a component error.
struct ErrorInfo {
    int32_t Number = 0;
    QString Source;
    QString Description;
    QString HelpFile;
    int32_t HelpContext = 0;
};

/// Raises the library error of `code` as a com::ComError: number 80040000 hex
/// + code (or `wrappedNumber` when it is 8004007C or 80047FF3 hex), source
/// "KestrelObjects", description "[source] - Italian text" followed by the
/// detail.
[[noreturn]] void RaiseLibraryError(const kestrel::ErrorSource &source, Kestrel_ErrorCode code,
                                    const QString &detail = {}, int32_t wrappedNumber = 0);
/// The same; with `askToContinue` the user is asked first ("Continuare ?")
/// and the call returns normally when the answer is Yes.
void RaiseLibraryError(const kestrel::ErrorSource &source, Kestrel_ErrorCode code, const QString &detail,
                       int32_t wrappedNumber, bool askToContinue);

/// The text of an error or action code in a language; a code without an entry
/// (111, or any value outside the table) raises the runtime's resource error.
QString GetErrorDescription(int32_t code, Kestrel_LocaleLanguage language = ollItalian);
/// The part of a "|"-separated multilingual text for a language; a missing
/// part falls back to English, then to Italian.
QString GetLanguageText(const QString &text, Kestrel_LocaleLanguage language);

/// The same failure (number, source, help, the engine's code and SQL) with
/// another description: the way to add context to an error and raise it on.
com::ComError ErrorWithDescription(const com::ComError &e, const QString &description);

/// An operation-cancelled number: the library's (code 124) or the data provider's.
bool IsCancellationNumber(int32_t number);

/// Saves the pending error of the thread (com::Err()), if any; a
/// cancellation (IsCancellationNumber) never replaces an error already
/// saved. Boundaries that keep the first failure of several steps use
/// kestrel::SavedErrorScope (util/SavedErrorScope.h).
void SaveError();
/// Makes `e` the pending error, then saves it as SaveError() does.
void SaveError(const com::ComError &e);
/// Clears the saved and the pending error.
void ClearError();
bool HasSavedError();
/// Raises the saved error again, its description preceded by "{eventName} "
/// when an event name is given; the saved error is empty afterwards.
[[noreturn]] void RaiseSavedError(const QString &eventName = {});
/// Saves the pending error and returns a copy of the saved error.
ErrorInfo GetErrorInfo();
/// Makes `info` the saved error (number 0 empties it).
void SetErrorInfo(const ErrorInfo &info);
/// Raises the error held in `info`; the saved error is left alone.
[[noreturn]] void RaiseErrorInfo(const ErrorInfo &info);
/// The message without the "{On...}" event tags and the blanks after each.
QString ExtractPlainMessage(const QString &message);

/// What the description of an error says of a cancellation in it (library
/// error 124, raised here or passed on inside another library's error).
struct CancellationText {
    /// The description tells of a cancellation.
    bool cancellation = false;
    /// The user's own doing: a question answered No or Cancel, a Stop, or a
    /// cancellation that gives no reason at all.
    bool byUser = false;
    /// The reason when another rule stopped the operation (a row that others
    /// refer to, a lock): what follows the last "[source] - Operazione
    /// annullata" head, without the "CRITERIO: ..." a find or a query
    /// appends to its error (no reason; empty when that is all there is).
    QString reason;
};
CancellationText ReadCancellation(const QString &description);

/// What a person reads of a failure that means the archive could not be
/// reached (a server stopped or cut off, a file out of reach), in Italian,
/// however the layers above the data access wrapped it; empty for any other
/// failure. The driver's own text belongs to the details.
QString UnreachableArchiveText(const QString &description);
/// What a person reads once the archive answers again.
QString ReachedArchiveText();
/// The part of an error's description a person reads: it stops before the
/// library's technical lines, the row signatures of a row changed by
/// another workstation, the fields compared, and what a recovery step met
/// ("TENTATIVO DI RIPRISTINO ...", with the driver's own words), which
/// belong to the details. A description without them comes back whole.
QString PersonsText(const QString &description);

/// The data paths whose conversion into query fields failed, newest first,
/// each as "[path] in [table], "; shown with the error of the query that
/// needed them.
QString GetErrorTrail();
void SetErrorTrail(const QString &trail);

/// The first library code raised since it was last set to 0 (the
/// connection's LastInternalError).
Kestrel_ErrorCode GetLastInternalError();
void SetLastInternalError(Kestrel_ErrorCode code);

/// Marks that the library's application object has been created on this
/// thread, so that message texts are read from the table directly.
void MarkLibraryStarted();
bool IsLibraryStarted();

} // namespace modGlobal
