#include "quorvik/einvoice/modBase64Encoder.h"

#include "com/ComError.h"

#include <array>

namespace quorvik::modBase64Encoder {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t kNoDigit = 255;

// The digit's value by character code; 255 for every code that is no digit
// ("=" included: padding is taken off before the digits are read).
constexpr std::array<uint8_t, 128> kReverse = [] {
    std::array<uint8_t, 128> table{};
    for (auto &entry : table) entry = kNoDigit;
    for (uint8_t v = 0; v < 64; ++v) table[size_t(uint8_t(kAlphabet[v]))] = v;
    return table;
}();

constexpr int32_t kApplicationError = int32_t(-2147221504);

[[noreturn]] void refuse(const char *description)
{
    throw com::ComError(kApplicationError, QStringLiteral("modBase64Encoder"), QString::fromLatin1(description));
}

uint8_t digitValue(uint8_t character)
{
    if (character > 127 || kReverse[character] > 63) refuse("Illegal character in Base64 encoded data.");
    return kReverse[character];
}

} // namespace

QString EncodeBase64(const QByteArray &bytes) { return EncodeBytes(bytes, bytes.size()); }

QString EncodeBytes(const QByteArray &bytes, qsizetype count)
{
    const qsizetype n = std::min(count, bytes.size());
    if (n <= 0) return QString();
    const qsizetype length = (n + 2) / 3 * 4;
    const qsizetype significant = (4 * n + 2) / 3;
    QByteArray out(length, '=');
    const auto at = [&](qsizetype i) { return i < n ? uint8_t(bytes[i]) : uint8_t(0); };
    for (qsizetype i = 0, j = 0; i < n; i += 3, j += 4) {
        const uint8_t b1 = at(i), b2 = at(i + 1), b3 = at(i + 2);
        out[j] = kAlphabet[b1 >> 2];
        out[j + 1] = kAlphabet[((b1 << 4) & 63) | (b2 >> 4)];
        if (j + 2 < significant) out[j + 2] = kAlphabet[((b2 << 2) & 63) | (b3 >> 6)];
        if (j + 3 < significant) out[j + 3] = kAlphabet[b3 & 63];
    }
    return BytesToText(out);
}

QByteArray DecodeBase64(const QString &text)
{
    const QByteArray in = TextToBytes(text);
    const qsizetype n = in.size();
    if (n % 4 != 0) refuse("Length of Base64 encoded input string is not a multiple of 4.");
    qsizetype m = n;
    while (m > 0 && in[m - 1] == '=') --m;
    const qsizetype resultSize = m * 3 / 4;
    QByteArray out(resultSize, '\0');
    for (qsizetype j = 0, k = 0; j < m; j += 4, k += 3) {
        const uint8_t d1 = digitValue(uint8_t(in[j]));
        const uint8_t d2 = digitValue(uint8_t(in[j + 1]));
        const uint8_t d3 = digitValue(j + 2 < m ? uint8_t(in[j + 2]) : uint8_t('A'));
        const uint8_t d4 = digitValue(j + 3 < m ? uint8_t(in[j + 3]) : uint8_t('A'));
        if (k < resultSize) out[k] = char((d1 << 2) | (d2 >> 4));
        if (k + 1 < resultSize) out[k + 1] = char(((d2 & 15) << 4) | (d3 >> 2));
        if (k + 2 < resultSize) out[k + 2] = char(((d3 & 3) << 6) | d4);
    }
    return out;
}

QByteArray TextToBytes(const QString &text)
{
    QByteArray out(text.size(), '\0');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        out[i] = c > 255 ? '?' : char(c);
    }
    return out;
}

QString BytesToText(const QByteArray &bytes) { return QString::fromLatin1(bytes); }

} // namespace quorvik::modBase64Encoder
