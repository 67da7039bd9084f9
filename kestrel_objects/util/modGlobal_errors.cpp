/*
 * Raises the library's failures as com::ComError, keeps one saved error for clean-up code, and
 * reduces error descriptions to what a person should read. The saved error, the last internal
 * code, the started flag and the error trail live in kestrel::libraryState(), so calls affect one
 * another through it. Clean-up code calls SaveError before steps that may disturb the pending
 * error, then RaiseSavedError or ClearError. The reading functions depend on the "[source] - text"
 * head that RaiseLibraryError writes, so a change to that shape must be made in both places.
 */
#include "util/modGlobal_errors.h"

#include "util/lib/libraryState.h"
#include "util/lib/messageTable.h"
#include "util/modLibTools.h"

#include "ado/engine/Reach.h"
#include "com/ComError.h"

#include <QStringList>

#include <algorithm>
#include <cstdlib>

namespace modGlobal {

namespace {

constexpr char16_t kCrCr[] = u"\r\r";

// Code 124 (7C hex) gives 8004007C hex, which is kCancelledErrorNumber.
int32_t numberOfCode(Kestrel_ErrorCode code) { return kErrorBase + int32_t(code); }

} // namespace

void RaiseLibraryError(const kestrel::ErrorSource &source, Kestrel_ErrorCode code, const QString &detail,
                       int32_t wrappedNumber)
{
    RaiseLibraryError(source, code, detail, wrappedNumber, false);
    // Not reached: without the question the error is always raised.
    std::abort();
}

// Builds the description from the outside in. With source A and text T, the detail "d" gives "[A]
// - T", a blank line, then "d"; a detail "[B] - U" already has a head and follows after a single
// "\r". When `wrappedNumber` is this same code, T is left out and the result is "[A], [B] - U". A
// custom error with a detail uses the detail alone, without a head.
void RaiseLibraryError(const kestrel::ErrorSource &source, Kestrel_ErrorCode code, const QString &detail,
                       int32_t wrappedNumber, bool askToContinue)
{
    QString description;
    if (code == krxrCustomError && !detail.isEmpty()) {
        description = detail;
    } else {
        description = QLatin1Char('[') + source.name() + QLatin1Char(']');
        // Wrapping the same library error again keeps one head and one text.
        const bool sameCode = wrappedNumber == numberOfCode(code);
        if (!sameCode) description += QStringLiteral(" - ") + GetErrorDescription(code, ollItalian);
        if (!detail.isEmpty()) {
            if (!detail.startsWith(QLatin1Char('['))) {
                if (!description.endsWith(QString::fromUtf16(kCrCr))) description += QString::fromUtf16(kCrCr);
            } else {
                description += sameCode ? QStringLiteral(", ") : QStringLiteral("\r");
            }
            description += detail;
        }
    }

    if (askToContinue) {
        QString prompt = description;
        if (!prompt.endsWith(QLatin1Char('?'))) prompt += QString::fromUtf16(kCrCr) + QStringLiteral("Continuare ?");
        // The second button, No, is the default, so confirming without choosing raises the error.
        // Yes returns before the last internal code is recorded.
        const int answer = modLibTools::MsgBox(
            prompt, modLibTools::vbYesNo | modLibTools::vbExclamation | modLibTools::vbDefaultButton2, QString());
        if (answer == modLibTools::vbYes) return;
    }

    auto &state = kestrel::libraryState();
    if (state.lastInternalError == krxrNone) state.lastInternalError = code;

    // Just these two wrapped numbers survive, so that a cancellation passed through several layers
    // is still recognised by its number. Any other wrapped number is replaced by the one of
    // `code`.
    const int32_t number = (wrappedNumber == kCancelledErrorNumber || wrappedNumber == kMessageErrorNumber)
        ? wrappedNumber
        : numberOfCode(code);
    throw com::ComError(number, QString::fromLatin1(kLibraryProductName), description);
}

QString GetErrorDescription(int32_t code, Kestrel_LocaleLanguage language)
{
    // Other deliverables reach the texts through the application object,
    // whose creation starts the library for good.
    MarkLibraryStarted();
    return GetLanguageText(kestrel::messageTableEntry(code), language);
}

QString GetLanguageText(const QString &text, Kestrel_LocaleLanguage language)
{
    if (text.isEmpty()) return {};
    const QStringList parts = text.split(QLatin1Char('|'));
    if (language == ollItalian) return parts.first();
    // A part that exists but is empty is returned as it is; the fallback applies to missing parts
    // alone. "A|B" asked for index 2 gives "B", and "A" asked for index 1 gives "A".
    if (language >= 0 && language < parts.size()) return parts.at(language);
    return parts.size() >= 2 ? parts.at(1) : parts.first();
}

com::ComError ErrorWithDescription(const com::ComError &e, const QString &description)
{
    com::ComError copy(e.number(), e.source(), description);
    copy.withNative(e.nativeError()).withSql(e.sql()).withHelp(e.helpFile(), e.helpContext());
    return copy;
}

bool IsCancellationNumber(int32_t number)
{
    return number == kCancelledErrorNumber || number == kProviderCancelledNumber;
}

void SaveError()
{
    const com::ErrObject &err = com::Err();
    if (err.number == 0) return;
    auto &saved = kestrel::libraryState().savedError;
    // A cancellation is saved only when nothing is saved yet. Any other pending error does replace
    // the saved one, so this alone does not keep the first failure.
    if (saved && IsCancellationNumber(err.number)) return;
    saved = err.toError();
}

void SaveError(const com::ComError &e)
{
    // The pending error changes even when the saved one is then kept.
    com::Err().set(e);
    SaveError();
}

void ClearError()
{
    kestrel::libraryState().savedError.reset();
    com::Err().clear();
}

bool HasSavedError() { return kestrel::libraryState().savedError.has_value(); }

void RaiseSavedError(const QString &eventName)
{
    auto &saved = kestrel::libraryState().savedError;
    // RaiseErrorInfo never returns, so `saved` holds a value below. Without a saved error the
    // caller still gets an exception, with number 0 and empty texts.
    if (!saved) RaiseErrorInfo(ErrorInfo{});
    // `saved` refers to the shared state, so the error is moved out before the reset, and the
    // reset comes before the throw so that handlers find the state empty.
    const com::ComError e = std::move(*saved);
    saved.reset();
    if (eventName.isEmpty()) throw e;
    throw ErrorWithDescription(e, QLatin1Char('{') + eventName + QStringLiteral("} ") + e.description());
}

// Not a plain getter: a pending error may replace the saved one first. The engine's code and SQL
// have no place in ErrorInfo, so an error passed through here and back by SetErrorInfo loses them.
ErrorInfo GetErrorInfo()
{
    SaveError();
    const auto &saved = kestrel::libraryState().savedError;
    if (!saved) return {};
    return ErrorInfo{saved->number(), saved->source(), saved->description(), saved->helpFile(), saved->helpContext()};
}

void SetErrorInfo(const ErrorInfo &info)
{
    auto &saved = kestrel::libraryState().savedError;
    if (info.Number == 0) {
        saved.reset();
        return;
    }
    saved = com::ComError(info.Number, info.Source, info.Description);
    saved->withHelp(info.HelpFile, info.HelpContext);
}

void RaiseErrorInfo(const ErrorInfo &info)
{
    com::ComError e(info.Number, info.Source, info.Description);
    e.withHelp(info.HelpFile, info.HelpContext);
    throw e;
}

// "{OnSave}  Testo" becomes "Testo". Each pass removes one tag, so the loop ends; a tag without
// its "}" stops it and stays in the text. Event names that do not begin with "On" are left in
// place.
QString ExtractPlainMessage(const QString &message)
{
    QString text = message;
    for (;;) {
        const qsizetype open = text.indexOf(QLatin1String("{On"));
        if (open < 0) break;
        const qsizetype close = text.indexOf(QLatin1Char('}'), open);
        if (close < 0) break;
        QString rest = text.mid(close + 1);
        qsizetype blanks = 0;
        while (blanks < rest.size() && rest.at(blanks) == QLatin1Char(' ')) ++blanks;
        text = text.left(open) + rest.mid(blanks);
    }
    return text;
}

QString UnreachableArchiveText(const QString &description)
{
    if (!ado::engine::isUnreachableFailure(description)) return {};
    return QStringLiteral("Impossibile raggiungere l'archivio: la connessione con il database si è interrotta.\r\r"
                          "Il collegamento riprende da solo appena l'archivio torna raggiungibile; "
                          "i dati non ancora confermati restano nelle finestre aperte.");
}

QString ReachedArchiveText()
{
    return QStringLiteral("L'archivio è di nuovo raggiungibile: il collegamento è stato ripristinato.");
}

QString PersonsText(const QString &description)
{
    // Where each technical part begins, after the words of it a person
    // still reads (the advice before the fields compared).
    struct Mark {
        const char *read;
        const char *technical;
    };
    static const Mark kMarks[] = {
        {"", ", Signature: "},
        {"", "\r\rTENTATIVO DI RIPRISTINO"},
        {"", "\r\rTENTATIVO DI ANNULLAMENTO"},
        {"", "\r\rTRY TO RESTORE"},
        {"", "\r\rTRY TO CANCEL"},
        {"l'intera operazione...", "\r\rDETTAGLI:"},
        {"entire operation...", "\r\rDETAILS:"},
    };
    qsizetype end = description.size();
    for (const Mark &mark : kMarks) {
        const QString read = QString::fromUtf8(mark.read);
        const qsizetype at = description.indexOf(read + QString::fromUtf8(mark.technical));
        // The earliest cut wins, whatever the order of the table. The words in `read` must stand
        // directly before the technical part and are kept: "Errore, Signature: x" gives "Errore",
        // while "DETTAGLI:" after other words cuts nothing.
        if (at >= 0) end = std::min(end, at + read.size());
    }
    return description.left(end);
}

// Works on the text alone, since a wrapping error may carry another number. Event tags go first,
// so that one in front of a bare cancellation text does not hide it from the startsWith tests.
CancellationText ReadCancellation(const QString &description)
{
    const QString texts[] = {GetErrorDescription(krxrInternalCancelException, ollItalian),
                             GetErrorDescription(krxrInternalCancelException, ollEnglish)};
    const QString text = ExtractPlainMessage(description);
    // The cancellation words count only at the end of the text or before a "\r", so a longer
    // sentence that begins with them is not taken for a head.
    const auto endsThere = [&](qsizetype at) { return at == text.size() || text.at(at) == QLatin1Char('\r'); };
    CancellationText read;
    // Each library that passes the cancellation on puts its own head before
    // it ("[source] - Operazione annullata", a wrapping error's text): what
    // follows the last such head is the reason.
    qsizetype reasonAt = -1;
    for (const QString &cancelled : texts) {
        const QString head = QStringLiteral("] - ") + cancelled;
        // The furthest match in either language is kept. In "[A] - Operazione annullata\r[B] -
        // Operazione annullata\r\rRiga in uso" the reason starts after the second head, and is
        // "Riga in uso" once the leading breaks are removed.
        for (qsizetype at = text.indexOf(head); at >= 0; at = text.indexOf(head, at + 1)) {
            if (endsThere(at + head.size())) reasonAt = std::max(reasonAt, at + head.size());
        }
        for (const QString &bare : {cancelled, cancelled + QLatin1Char('.')}) {
            if (text.startsWith(bare) && endsThere(bare.size())) reasonAt = std::max(reasonAt, bare.size());
        }
    }
    const QString refusal = QStringLiteral("Operazione annullata in seguito alla seguente richiesta:");
    // The refusal sentence at the start is enough by itself, even without a cancellation head.
    if (reasonAt < 0 && !text.startsWith(refusal)) return read;
    QString reason = reasonAt < 0 ? text : text.mid(reasonAt);
    while (!reason.isEmpty() && (reason.front() == QLatin1Char('\r') || reason.front() == QLatin1Char('\n')))
        reason.remove(0, 1);
    read.cancellation = true;
    read.byUser = reason.isEmpty() || reason.startsWith(refusal);
    if (read.byUser) return read;
    const QString criterion = QStringLiteral("CRITERIO: \"");
    if (!reason.startsWith(criterion)) {
        // The criterion is cut off with the blank line before it. When the reason begins with the
        // criterion, `reason` stays empty and `byUser` stays false.
        const qsizetype at = reason.indexOf(QStringLiteral("\r\r") + criterion);
        const QString stated = at < 0 ? reason : reason.left(at);
        if (!stated.trimmed().isEmpty()) read.reason = stated;
    }
    return read;
}

Kestrel_ErrorCode GetLastInternalError() { return kestrel::libraryState().lastInternalError; }

// Setting krxrNone lets the next raised error record its code; until then RaiseLibraryError keeps
// the present one.
void SetLastInternalError(Kestrel_ErrorCode code) { kestrel::libraryState().lastInternalError = code; }

void MarkLibraryStarted() { kestrel::libraryState().libraryStarted = true; }

bool IsLibraryStarted() { return kestrel::libraryState().libraryStarted; }

QString GetErrorTrail() { return kestrel::libraryState().errorTrail; }
// Replaces the whole trail, so a caller adding a path must read the present text and put the new
// entry in front of it.
void SetErrorTrail(const QString &trail) { kestrel::libraryState().errorTrail = trail; }

} // namespace modGlobal
