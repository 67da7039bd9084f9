#include "util/ansi_p.h"

#include <QHash>
#include <QStringDecoder>

#include <array>

namespace kestrel {

namespace {

struct CodePage {
    std::array<QChar, 256> chars;
    QHash<char16_t, int> codes;

    CodePage()
    {
        // The codec fills the five codes Windows-1252 leaves undefined with
        // the C1 controls of the same value, as Windows does, so every byte
        // has a character and back.
        QStringDecoder decoder("windows-1252");
        for (int i = 0; i < 256; ++i) {
            const char byte = char(i);
            const QString s = decoder.isValid() ? decoder.decode(QByteArrayView(&byte, 1)) : QString();
            chars[i] = s.size() == 1 ? s.at(0) : QChar(char16_t(i));
            codes.insert(chars[i].unicode(), i);
        }
    }
};

const CodePage &codePage()
{
    static const CodePage page;
    return page;
}

} // namespace

int ansiCode(QChar c) { return codePage().codes.value(c.unicode(), -1); }

QChar ansiChar(int code) { return codePage().chars[size_t(code & 0xFF)]; }

QByteArray toAnsi(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const int code = ansiCode(c);
        out.append(code < 0 ? '?' : char(code));
    }
    return out;
}

} // namespace kestrel
