#include "Runtime.h"

#include <QStringDecoder>

#include <array>

namespace vb {

namespace {

// Bytes 0x80-0x9F of Windows-1252. The five bytes the code page leaves
// undefined map to the C1 controls of the same number, as Windows does, so
// that any byte survives a trip through text.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

int ansiByte(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
    for (size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == u) return int(0x80 + i);
    }
    return -1;
}

QByteArray toAnsi(const QString &s)
{
    // Written in place: replies of megabytes pass here whole.
    QByteArray out(s.size(), Qt::Uninitialized);
    char *p = out.data();
    const QChar *c = s.constData();
    const QChar *const end = c + s.size();
    for (; c < end; ++c) {
        const char16_t u = c->unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            *p++ = char(u);
            continue;
        }
        const int b = ansiByte(*c);
        *p++ = b < 0 ? '?' : char(b);
        // A character outside the basic plane is one character, one "?".
        if (c->isHighSurrogate() && c + 1 < end && c[1].isLowSurrogate()) ++c;
    }
    out.truncate(p - out.constData());
    return out;
}

QString fromAnsi(const QByteArray &bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *p = out.data();
    for (char b : bytes) {
        const uint8_t u = uint8_t(b);
        *p++ = (u >= 0x80 && u < 0xA0) ? QChar(kHigh[u - 0x80]) : QChar(char16_t(u));
    }
    return out;
}

QString fromUtf8OrAnsi(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    return utf8.hasError() ? fromAnsi(bytes) : text;
}

} // namespace vb
