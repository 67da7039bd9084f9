#pragma once

#include <QString>

#include <cstdint>
#include <exception>
#include <iosfwd>
#include <span>
#include <string>

namespace com {

/// Error numbers of the language runtime that the platform raises itself.
enum VbError : int32_t {
    vbErrInvalidCall = 5,        // Invalid procedure call or argument
    vbErrOverflow = 6,
    vbErrOutOfMemory = 7,
    vbErrSubscript = 9,          // Subscript out of range
    vbErrArrayLocked = 10,
    vbErrDivByZero = 11,
    vbErrTypeMismatch = 13,
    vbErrOutOfStringSpace = 14,
    vbErrOutOfStack = 28,
    vbErrFileNotFound = 53,
    vbErrFileAlreadyOpen = 55,
    vbErrFileExists = 58,
    vbErrDiskFull = 61,
    vbErrInputPastEnd = 62,
    vbErrPermissionDenied = 70,
    vbErrPathNotFound = 76,
    vbErrObjectNotSet = 91,      // Object variable or With block variable not set
    vbErrInvalidNull = 94,
    vbErrCantCreateObject = 429,
    vbErrObjectRequired = 424,
    vbErrNoSuchMember = 438,     // Object doesn't support this property or method
    vbErrArgNotOptional = 449,
    vbErrWrongArgs = 450,        // Wrong number of arguments or invalid property assignment
    vbErrNotAnObject = 451,
    vbErrKeyExists = 457,
    vbErrCantOpenClipboard = 521,
};

/// The language of the runtime's own error descriptions.
enum class ErrorLanguage { Italian = 0, English = 1 };
void setErrorLanguage(ErrorLanguage lang);
ErrorLanguage errorLanguage();
/// Description of a runtime error number in the current language; a number
/// without text gives "Application-defined or object-defined error".
QString errorText(int32_t number);
/// Whether the runtime has a description of its own for the number.
bool hasErrorText(int32_t number);
/// The Italian or the English text (UTF-8), as the current error language asks.
QString errorLanguageText(const char *italian, const char *english);

/// One error number's description in both languages, for the tables of
/// descriptions each component keeps for its own numbers.
struct ErrorText {
    int32_t number;
    const char *italian;
    const char *english;

    /// The description in the current error language.
    QString text() const;
};
/// The entry of `table` for `number`; nullptr when the table has none.
const ErrorText *findErrorText(std::span<const ErrorText> table, int32_t number);

/// A component error: number (an HRESULT for component errors, a small number
/// for the runtime's own), source and description kept apart, plus the engine's
/// native code and the failing SQL when a database raised it.
class ComError final : public std::exception {
public:
    ComError(int32_t number, QString source, QString description);
    /// A runtime error with its standard description.
    static ComError runtime(int32_t number, const QString &source = {});

    int32_t number() const noexcept { return m_number; }
    uint32_t hresult() const noexcept { return uint32_t(m_number); }
    const QString &source() const noexcept { return m_source; }
    const QString &description() const noexcept { return m_description; }
    int nativeError() const noexcept { return m_nativeError; }
    const QString &sql() const noexcept { return m_sql; }
    const QString &helpFile() const noexcept { return m_helpFile; }
    int helpContext() const noexcept { return m_helpContext; }

    ComError &withNative(int code) { m_nativeError = code; return *this; }
    ComError &withSql(const QString &sql) { m_sql = sql; return *this; }
    ComError &withHelp(const QString &file, int context)
    {
        m_helpFile = file;
        m_helpContext = context;
        return *this;
    }

    const char *what() const noexcept override;

private:
    int32_t m_number;
    QString m_source;
    QString m_description;
    int m_nativeError = 0;
    QString m_sql;
    QString m_helpFile;
    int m_helpContext = 0;
    mutable std::string m_what;
};

[[noreturn]] void raiseError(int32_t runtimeNumber);
[[noreturn]] void raiseError(int32_t number, const QString &source, const QString &description);

/// The pending-error record of the running thread (the language's Err object),
/// for code that keeps an error for its caller to inspect.
class ErrObject {
public:
    int32_t number = 0;
    QString source;
    QString description;
    QString helpFile;
    int helpContext = 0;
    int nativeError = 0;
    QString sql;

    bool isSet() const { return number != 0; }
    void clear();
    /// Records `e` as the pending error.
    void set(const ComError &e);
    /// The pending error as an exception value.
    ComError toError() const;
    /// Err.Raise: throws the pending error, or the given one, as ComError.
    [[noreturn]] void raise() const;
    [[noreturn]] void raise(int32_t number, const QString &source = {}, const QString &description = {}) const;
};

/// The running thread's Err record.
ErrObject &Err();

void PrintTo(const ComError &e, std::ostream *os);

} // namespace com
