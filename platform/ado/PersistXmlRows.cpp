// The plain rows of the XML format read straight from the bytes: a reply or
// a file of thousands of rows is mostly "z:row" elements with values in
// quotes, which a general XML reader takes apart one token at a time. Only
// the plain shapes are read here; an element of another kind, a comment,
// a blank or a break inside a value, an entity other than the five and
// character references, a name outside ASCII, or any fault hands the whole
// document back to the full reader.

#include "persist_p.h"

#include <QStringDecoder>

#include <cstring>

namespace ado::detail {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':'; }
bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
bool isXmlChar(char32_t u)
{
    return u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF) || (u >= 0xE000 && u <= 0xFFFD)
           || (u >= 0x10000 && u <= 0x10FFFF);
}

class Scanner {
public:
    Scanner(const char *from, const char *end) : p(from), m_end(end) {}

    void skipBlanks()
    {
        while (p < m_end && isBlank(*p)) ++p;
    }
    bool at(const char *text) const
    {
        const qsizetype n = qsizetype(std::strlen(text));
        return m_end - p >= n && std::memcmp(p, text, size_t(n)) == 0;
    }
    // An end tag from its "</name" on: blanks, then ">".
    bool endTag(const char *open)
    {
        if (!at(open)) return false;
        p += std::strlen(open);
        skipBlanks();
        if (p >= m_end || *p != '>') return false;
        ++p;
        return true;
    }
    bool atEnd() const { return p >= m_end; }

    // An attribute's value between its quotes: `plain` the bytes of one in
    // ASCII without references, else `out` with its references resolved.
    bool value(QLatin1String &plain, QString &out)
    {
        if (p >= m_end || (*p != '\'' && *p != '"')) return false;
        const char quote = *p++;
        const char *const begin = p;
        bool ascii = true;
        while (p < m_end && *p != quote) {
            const uint8_t c = uint8_t(*p);
            if (c == '<') return false;
            // A literal blank other than the space is normalised by the
            // full reader's rules; such values are left to it.
            if (c < 0x20) return false;
            if (c == '&' || c >= 0x80) ascii = false;
            ++p;
        }
        if (p >= m_end) return false;
        const char *const stop = p++;
        if (ascii) {
            plain = QLatin1String(begin, stop - begin);
            return true;
        }
        plain = QLatin1String();
        return resolved(begin, stop, out);
    }

    const char *p;

private:
    static bool resolved(const char *q, const char *stop, QString &out)
    {
        out.clear();
        while (q < stop) {
            const uint8_t c = uint8_t(*q);
            if (c == '&') {
                const char *semi = static_cast<const char *>(std::memchr(q, ';', size_t(stop - q)));
                if (!semi) return false;
                const QLatin1String name(q + 1, semi - q - 1);
                char32_t u = 0;
                if (name == QLatin1String("lt")) u = '<';
                else if (name == QLatin1String("gt")) u = '>';
                else if (name == QLatin1String("amp")) u = '&';
                else if (name == QLatin1String("apos")) u = '\'';
                else if (name == QLatin1String("quot")) u = '"';
                else if (name.size() >= 2 && name[0] == QLatin1Char('#')) {
                    const bool hex = name[1] == QLatin1Char('x');
                    const QLatin1String digits = name.mid(hex ? 2 : 1);
                    if (digits.isEmpty() || digits.size() > 8) return false;
                    for (const QChar d : digits) {
                        const char16_t ch = d.unicode();
                        int v;
                        if (ch >= '0' && ch <= '9') v = ch - '0';
                        else if (hex && ch >= 'a' && ch <= 'f') v = ch - 'a' + 10;
                        else if (hex && ch >= 'A' && ch <= 'F') v = ch - 'A' + 10;
                        else return false;
                        u = u * (hex ? 16 : 10) + char32_t(v);
                    }
                    if (!isXmlChar(u)) return false;
                } else {
                    return false;
                }
                if (u >= 0x10000) {
                    out += QChar(QChar::highSurrogate(u));
                    out += QChar(QChar::lowSurrogate(u));
                } else {
                    out += QChar(char16_t(u));
                }
                q = semi + 1;
            } else if (c < 0x80) {
                const char *run = q;
                while (q < stop && uint8_t(*q) < 0x80 && *q != '&') ++q;
                out += QLatin1String(run, q - run);
            } else {
                const char *run = q;
                while (q < stop && uint8_t(*q) >= 0x80) ++q;
                QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
                const QString text = utf8(QByteArrayView(run, q - run));
                if (utf8.hasError()) return false;
                for (const QChar ch : text) {
                    if (ch.unicode() == 0xFFFE || ch.unicode() == 0xFFFF) return false;
                }
                out += text;
            }
        }
        return true;
    }

    const char *m_end;
};

} // namespace

bool readPlainRows(const char *from, const char *end, PlainRowFields &fields, std::vector<PersistedRows::Entry> &rows)
{
    const std::vector<FieldDef> &defs = fields.fields();
    std::vector<PersistedRows::Entry> read;
    std::vector<uint8_t> given(defs.size());
    QLatin1String plain;
    QString text;
    Scanner s(from, end);
    for (;;) {
        s.skipBlanks();
        if (s.endTag("</rs:data")) break;
        if (!s.at("<z:row")) return false;
        s.p += 6;
        PersistedRows::Entry e;
        e.values.assign(defs.size(), com::Variant::null());
        std::fill(given.begin(), given.end(), uint8_t(0));
        for (qsizetype k = 0;; ++k) {
            const char *before = s.p;
            s.skipBlanks();
            if (s.atEnd()) return false;
            if (s.at("/>")) {
                s.p += 2;
                break;
            }
            if (*s.p == '>') {
                ++s.p;
                s.skipBlanks();
                if (!s.endTag("</z:row")) return false;
                break;
            }
            // Attributes stand apart by blanks; names are ASCII here.
            if (s.p == before || !isNameStart(*s.p)) return false;
            const char *name = s.p;
            while (!s.atEnd() && isNameChar(*s.p)) ++s.p;
            const QLatin1String attribute(name, s.p - name);
            s.skipBlanks();
            if (s.atEnd() || *s.p != '=') return false;
            ++s.p;
            s.skipBlanks();
            if (!s.value(plain, text)) return false;
            if (*name == 'x' && attribute.startsWith(QLatin1String("xmlns"))) continue;
            const int i = fields.fieldAt(k, attribute);
            if (i < 0 || given[size_t(i)]) return false;
            given[size_t(i)] = 1;
            const FieldDef &def = defs[size_t(i)];
            com::Variant &v = e.values[size_t(i)];
            if (!(plain.data() ? parseXmlValue(def, plain, v) : parseXmlValue(def, text, v))) return false;
        }
        read.push_back(std::move(e));
    }
    s.skipBlanks();
    if (!s.endTag("</xml")) return false;
    s.skipBlanks();
    if (!s.atEnd()) return false;
    rows.insert(rows.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
    return true;
}

} // namespace ado::detail
