/*
 * Turns bytes into one-line Base64 text and back, strict about what it decodes. Encoding lets Qt
 * do the work and widens the result to text; decoding first narrows the text to bytes, then checks
 * length and digits before Qt sees them.
 */
#include "quorvik/einvoice/modBase64Encoder.h"

#include "com/ComError.h"

#include <algorithm>

namespace quorvik::modBase64Encoder {

namespace {

constexpr int32_t kApplicationError = int32_t(-2147221504);

[[noreturn]] void refuse(const char *description)
{
    throw com::ComError(kApplicationError, QStringLiteral("modBase64Encoder"), QString::fromLatin1(description));
}

bool isDigit(char c)
{
    // Qt's default decoding skips characters outside this alphabet without reporting them, so the
    // test has to happen here.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

} // namespace

QString EncodeBase64(const QByteArray &bytes) { return EncodeBytes(bytes, bytes.size()); }

QString EncodeBytes(const QByteArray &bytes, qsizetype count)
{
    if (count <= 0) return QString();
    return BytesToText(bytes.left(count).toBase64());
}

QByteArray DecodeBase64(const QString &text)
{
    const QByteArray in = TextToBytes(text);
    if (in.size() % 4 != 0) refuse("Length of Base64 encoded input string is not a multiple of 4.");
    // Any number of trailing "=" is padding; what is left must be digits, at
    // least two in its last group (one digit holds no whole byte).
    qsizetype significant = in.size();
    while (significant > 0 && in[significant - 1] == '=') --significant;
    const QByteArray digits = in.left(significant);
    // "QQ==" leaves two digits and gives one byte; "Q===" passes the length test but leaves a
    // single digit and is refused.
    if (significant % 4 == 1 || !std::all_of(digits.cbegin(), digits.cend(), isDigit))
        refuse("Illegal character in Base64 encoded data.");
    return QByteArray::fromBase64(digits);
}

QByteArray TextToBytes(const QString &text)
{
    QByteArray out(text.size(), '\0');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // "?" is no Base64 digit, so DecodeBase64 refuses a text holding such a character.
        out[i] = c > 255 ? '?' : char(c);
    }
    return out;
}

QString BytesToText(const QByteArray &bytes) { return QString::fromLatin1(bytes); }

} // namespace quorvik::modBase64Encoder
