/*
 * Keeps named property values in a list and converts that list to and from text, one `name =
 * value` line per item. On the way out, toText has encode spell a value so that its kind can be
 * recognised again. On the way in, fromText splits a line with linePattern, decode parses the
 * value through a Reader, and WriteProperty stores it. encode and decode are two halves of one
 * format, so a change to either needs its counterpart in the other. Malformed text travels up as
 * nullopt and ends as an entry in the problem list, while the typed readers fall back to the
 * caller's default.
 */
#include "ui/runtime/PropertyBag.h"

#include "com/ComError.h"
#include "com/TextValues.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <cmath>
#include <limits>
#include <optional>

namespace ui {

using com::Variant;

namespace {

// --- writing -----------------------------------------------------------------

QString quote(const QString &s)
{
    QString out;
    out.reserve(s.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20) out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

// 17 significant digits are enough for a double to read back as exactly the same value.
QString number(double d) { return QString::number(d, 'g', 17); }

// The suffix or wrapper carries the kind: 5% reads back as an Integer, 5& as a Long, CByte(5) as a
// Byte. Without it numberValue would choose a kind from the size of the number alone.
QString encode(const com::Variant &v)
{
    using K = com::Variant::Kind;
    switch (v.kind()) {
    case K::Empty: return QStringLiteral("Empty");
    // The text has no word for Missing, so such a value reads back as Empty.
    case K::Missing: return QStringLiteral("Empty");
    case K::Null: return QStringLiteral("Null");
    case K::Integer: return QString::number(v.rawInteger()) + QLatin1Char('%');
    case K::Long: return QString::number(v.rawLong()) + QLatin1Char('&');
    // Nine significant digits are enough to restore a float exactly.
    case K::Single: return QString::number(double(v.rawSingle()), 'g', 9) + QLatin1Char('!');
    case K::Double: return number(v.rawDouble()) + QLatin1Char('#');
    case K::Currency: {
        const int64_t s = v.rawCurrency().scaled;
        const QString sign = s < 0 ? QStringLiteral("-") : QString();
        // Adding 1 before negating and again afterwards gets the magnitude without overflowing on
        // the smallest int64, whose negation does not fit. For -12345 this is 12344 + 1 = 12345.
        const uint64_t a = s < 0 ? uint64_t(-(s + 1)) + 1 : uint64_t(s);
        // The scaled value counts ten-thousandths, so the fraction is padded to four digits:
        // -12345 gives "-1.2345@" and 5 gives "0.0005@".
        return sign + QString::number(a / 10000) + QLatin1Char('.') +
               QStringLiteral("%1").arg(a % 10000, 4, 10, QLatin1Char('0')) + QLatin1Char('@');
    }
    case K::Date:
        return QLatin1Char('#') + com::toQDateTime(v.rawDate()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) +
               QLatin1Char('#');
    case K::Boolean: return v.rawBool() ? QStringLiteral("True") : QStringLiteral("False");
    case K::Byte: return QStringLiteral("CByte(%1)").arg(v.rawByte());
    case K::String: return quote(v.rawString());
    case K::Object: {
        const com::DispatchPtr &o = v.rawObject();
        if (!o) return QStringLiteral("Nothing");
        if (auto f = std::dynamic_pointer_cast<StdFont>(o)) {
            // Passing the seven strings in a single arg call substitutes them in one pass, so a
            // font name that itself contains "%2" is left alone. The order of the parts must stay
            // the one fontValue reads.
            return QStringLiteral("Font(%1, %2, %3, %4, %5, %6, %7)")
                .arg(quote(f->Name()), number(f->Size()), QString::number(f->Weight()),
                     f->Italic() ? QStringLiteral("True") : QStringLiteral("False"),
                     f->Underline() ? QStringLiteral("True") : QStringLiteral("False"),
                     f->Strikethrough() ? QStringLiteral("True") : QStringLiteral("False"),
                     QString::number(f->Charset()));
        }
        if (auto p = std::dynamic_pointer_cast<Picture>(o)) {
            if (p->isEmpty()) return QStringLiteral("Picture(\"\")");
            // Base64 uses neither quotes nor backslashes, so the data can stand between quotes
            // without going through quote.
            return QStringLiteral("Picture(\"%1\")").arg(QString::fromLatin1(pictureToData(*p).toBase64()));
        }
        break;
    }
    case K::Array: break;
    }
    // Arrays and objects other than fonts and pictures have no text form. WriteProperty refuses
    // the same values before storing them.
    throw com::ComError::runtime(com::vbErrTypeMismatch, QStringLiteral("WriteProperty"));
}

// --- reading -----------------------------------------------------------------

// A small cursor over one value's text.
class Reader {
public:
    // Only a view is kept, so the text must outlive the reader.
    explicit Reader(QStringView text) : m_text(text) {}

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace()) ++m_pos;
    }
    bool atEnd()
    {
        skipBlanks();
        return m_pos >= m_text.size();
    }
    // Consumes the character only if it comes next. Blanks before it are skipped even when the
    // answer is false.
    bool take(QChar c)
    {
        skipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    // Matches without regard to case, and only a whole word: "Null" is not taken from "Nullable".
    // On a mismatch the cursor stays at the start of the word, which lets decode try one word
    // after another.
    bool takeWord(QLatin1String word)
    {
        skipBlanks();
        if (!m_text.mid(m_pos).startsWith(word, Qt::CaseInsensitive)) return false;
        const qsizetype end = m_pos + word.size();
        if (end < m_text.size() && (m_text[end].isLetterOrNumber() || m_text[end] == QLatin1Char('_'))) return false;
        m_pos = end;
        return true;
    }
    // Reads a quoted string and undoes quote's escapes. A missing closing quote, or an escape cut
    // short by the end of the text, gives nullopt with the cursor left part-way, so the caller has
    // to give up on the value.
    std::optional<QString> string()
    {
        if (!take(QLatin1Char('"'))) return std::nullopt;
        QString out;
        while (m_pos < m_text.size()) {
            const QChar c = m_text[m_pos++];
            if (c == QLatin1Char('"')) return out;
            if (c != QLatin1Char('\\')) {
                out += c;
                continue;
            }
            if (m_pos >= m_text.size()) return std::nullopt;
            const QChar e = m_text[m_pos++];
            switch (e.unicode()) {
            case 'n': out += QLatin1Char('\n'); break;
            case 'r': out += QLatin1Char('\r'); break;
            case 't': out += QLatin1Char('\t'); break;
            case 'u': {
                if (m_pos + 4 > m_text.size()) return std::nullopt;
                bool ok = false;
                const uint code = m_text.mid(m_pos, 4).toUInt(&ok, 16);
                if (!ok) return std::nullopt;
                out += QChar(char16_t(code));
                m_pos += 4;
                break;
            }
            default: out += e;
            }
        }
        return std::nullopt; // no closing quote
    }
    // A number's text: sign, digits, point, exponent.
    QString numberText()
    {
        skipBlanks();
        const qsizetype start = m_pos;
        while (m_pos < m_text.size()) {
            const QChar c = m_text[m_pos];
            // A sign belongs to the number only at its start or right after the exponent letter.
            // "1e-5" is taken whole, while "1-5" stops after the 1 and decode then refuses the
            // rest.
            const bool exponentSign = (c == QLatin1Char('+') || c == QLatin1Char('-')) && m_pos > start &&
                                      (m_text[m_pos - 1] == QLatin1Char('e') || m_text[m_pos - 1] == QLatin1Char('E'));
            if (c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('e') || c == QLatin1Char('E') ||
                ((c == QLatin1Char('-') || c == QLatin1Char('+')) && m_pos == start) || exponentSign)
                ++m_pos;
            else
                break;
        }
        return m_text.mid(start, m_pos - start).toString();
    }
    std::optional<double> number()
    {
        bool ok = false;
        const double d = numberText().toDouble(&ok);
        if (!ok || !std::isfinite(d)) return std::nullopt;
        return d;
    }
    std::optional<bool> boolean()
    {
        if (takeWord(QLatin1String("True"))) return true;
        if (takeWord(QLatin1String("False"))) return false;
        return std::nullopt;
    }
    // Shows the next non-blank character without consuming it; a null QChar means the end of the
    // text.
    QChar peek()
    {
        skipBlanks();
        return m_pos < m_text.size() ? m_text[m_pos] : QChar();
    }
    // Returns the text before the end character and moves past that character. If it is not found,
    // the cursor does not move.
    std::optional<QString> until(QChar end)
    {
        const qsizetype at = m_text.indexOf(end, m_pos);
        if (at < 0) return std::nullopt;
        QString out = m_text.mid(m_pos, at - m_pos).toString();
        m_pos = at + 1;
        return out;
    }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

// Converts only whole numbers that fit T: for int16_t, 70000 and 1.5 both give nullopt. The limits
// are compared as doubles, so T must be a type whose limits a double holds exactly, as integers of
// up to 32 bits are.
template <class T>
std::optional<T> inRange(double d)
{
    if (d != std::floor(d) || d < double(std::numeric_limits<T>::min()) || d > double(std::numeric_limits<T>::max()))
        return std::nullopt;
    return T(d);
}

// Reads the bracketed part after the word Font: name, size, weight, italic, underline,
// strikethrough, charset. All seven are required and the size must be above zero. The font is
// built only once every part has been accepted, so a bad part never yields a half-filled one.
std::optional<com::Variant> fontValue(Reader &r)
{
    if (!r.take(QLatin1Char('('))) return std::nullopt;
    const auto name = r.string();
    if (!name || !r.take(QLatin1Char(','))) return std::nullopt;
    const auto size = r.number();
    if (!size || !(*size > 0) || !r.take(QLatin1Char(','))) return std::nullopt;
    const auto weight = r.number();
    if (!weight || !r.take(QLatin1Char(','))) return std::nullopt;
    const auto w = inRange<int16_t>(*weight);
    const auto italic = r.boolean();
    if (!w || !italic || !r.take(QLatin1Char(','))) return std::nullopt;
    const auto underline = r.boolean();
    if (!underline || !r.take(QLatin1Char(','))) return std::nullopt;
    const auto strike = r.boolean();
    if (!strike || !r.take(QLatin1Char(','))) return std::nullopt;
    const auto charset = r.number();
    if (!charset || !r.take(QLatin1Char(')'))) return std::nullopt;
    const auto cs = inRange<int16_t>(*charset);
    if (!cs) return std::nullopt;
    auto f = std::make_shared<StdFont>(*name, *size);
    f->setWeight(*w);
    f->setItalic(*italic);
    f->setUnderline(*underline);
    f->setStrikethrough(*strike);
    f->setCharset(*cs);
    return com::Variant(f);
}

std::optional<com::Variant> pictureValue(Reader &r)
{
    if (!r.take(QLatin1Char('('))) return std::nullopt;
    const auto data = r.string();
    if (!data || !r.take(QLatin1Char(')'))) return std::nullopt;
    // encode writes an empty picture as an empty string, so this is a valid value and not damage.
    if (data->isEmpty()) return com::Variant(std::make_shared<Picture>());
    const QByteArray bytes =
        QByteArray::fromBase64(data->toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    // With the abort option, a decoding error gives an empty array. Since empty data was handled
    // above, empty here means the Base64 was bad.
    if (bytes.isEmpty()) return std::nullopt;
    try {
        return com::Variant(pictureFromData(bytes));
    } catch (const com::ComError &) {
        return std::nullopt; // a damaged picture loads as no picture
    }
}

// The suffix decides the kind and its range: "40000%" is refused because it does not fit an
// Integer, while "40000&" is a Long. Without a suffix, a whole number in the 32-bit range becomes
// a Long and anything else a Double, so "12" is a Long, and "1.5" and "3000000000" are Doubles.
std::optional<com::Variant> numberValue(Reader &r)
{
    const QString text = r.numberText();
    if (text.isEmpty()) return std::nullopt;
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok || !std::isfinite(d)) return std::nullopt;
    const QChar suffix = r.peek();
    // Steps over the suffix, which peek only looked at; left in place, it would make decode's end
    // check refuse the value.
    auto done = [&](com::Variant v) -> std::optional<com::Variant> {
        if (!suffix.isNull() && QStringLiteral("%&!#@").contains(suffix)) r.take(suffix);
        return v;
    };
    switch (suffix.unicode()) {
    case '%': if (auto i = inRange<int16_t>(d)) return done(com::Variant(*i)); return std::nullopt;
    case '&': if (auto i = inRange<int32_t>(d)) return done(com::Variant(*i)); return std::nullopt;
    case '!': return done(com::Variant(float(d)));
    case '#': return done(com::Variant(d));
    case '@':
        try {
            return done(com::Variant(com::Currency::fromDouble(d)));
        } catch (const com::ComError &) {
            return std::nullopt;
        }
    default: break;
    }
    if (auto i = inRange<int32_t>(d)) return com::Variant(*i);
    return com::Variant(d);
}

// The first character or word selects the form, and a number is tried when nothing else fits. Any
// failure leaves v empty, so the caller sees nullopt; this differs from a valid Empty, which is a
// Variant inside the optional.
std::optional<com::Variant> decode(QStringView text)
{
    Reader r(text);
    std::optional<com::Variant> v;
    const QChar first = r.peek();
    if (first == QLatin1Char('"')) {
        if (auto s = r.string()) v = com::Variant(*s);
    } else if (first == QLatin1Char('#')) {
        r.take(QLatin1Char('#'));
        if (auto s = r.until(QLatin1Char('#'))) {
            QDateTime dt = QDateTime::fromString(*s, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
            // encode writes the form with milliseconds; the shorter ones are accepted as well, a
            // date alone meaning midnight.
            if (!dt.isValid()) dt = QDateTime::fromString(*s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!dt.isValid()) dt = QDateTime::fromString(*s, QStringLiteral("yyyy-MM-dd"));
            if (dt.isValid()) v = com::Variant(com::fromQDateTime(dt));
        }
    } else if (r.takeWord(QLatin1String("Empty"))) {
        v = com::Variant();
    } else if (r.takeWord(QLatin1String("Null"))) {
        v = com::Variant::null();
    } else if (r.takeWord(QLatin1String("Nothing"))) {
        v = com::Variant::nothing();
    } else if (r.takeWord(QLatin1String("True"))) {
        v = com::Variant(true);
    } else if (r.takeWord(QLatin1String("False"))) {
        v = com::Variant(false);
    } else if (r.takeWord(QLatin1String("CByte"))) {
        if (r.take(QLatin1Char('('))) {
            const auto d = r.number();
            const auto b = d ? inRange<uint8_t>(*d) : std::nullopt;
            if (b && r.take(QLatin1Char(')'))) v = com::Variant(*b);
        }
    } else if (r.takeWord(QLatin1String("Font"))) {
        v = fontValue(r);
    } else if (r.takeWord(QLatin1String("Picture"))) {
        v = pictureValue(r);
    } else {
        v = numberValue(r);
    }
    if (v && !r.atEnd()) return std::nullopt; // something follows the value
    return v;
}

const QRegularExpression &linePattern()
{
    // The name is an ASCII letter or underscore followed by letters, digits or underscores, so
    // only such names survive a trip through the text. The value group is lazy, which leaves
    // trailing blanks to the end of the pattern.
    static const QRegularExpression re(QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*=\\s*(.*?)\\s*$"));
    return re;
}

// Fonts compare by their values, other objects by identity. A picture with the same content as the
// default but in a separate object therefore counts as different. An object never equals a plain
// value.
bool sameValue(const com::Variant &a, const com::Variant &b)
{
    if (a.isObject() || b.isObject()) {
        if (!a.isObject() || !b.isObject()) return false;
        auto fa = std::dynamic_pointer_cast<StdFont>(a.rawObject());
        auto fb = std::dynamic_pointer_cast<StdFont>(b.rawObject());
        if (fa && fb) return *fa == *fb;
        return a.rawObject() == b.rawObject();
    }
    return a == b;
}

} // namespace

// Returns the item itself, or nullptr when there is none. Use the pointer before the bag next
// changes, since a write or a removal may move or erase items.
const PropertyBag::Item *PropertyBag::find(const QString &name) const
{
    for (const Item &i : m_items) {
        if (i.name.compare(name, Qt::CaseInsensitive) == 0) return &i;
    }
    return nullptr;
}

com::Variant PropertyBag::ReadProperty(const QString &name, const com::Variant &defaultValue) const
{
    const Item *i = find(name);
    // The default stands in only for an absent item; a stored Empty or Null is returned as it is.
    return i ? i->value : defaultValue;
}

// Unsupported values throw before anything changes. A value equal to the default is not stored,
// and an earlier item of that name is removed, so the reader has to pass the same default to get
// the value back. A Missing default switches this comparison off.
void PropertyBag::WriteProperty(const QString &name, const com::Variant &value, const com::Variant &defaultValue)
{
    if (value.isObject() && value.rawObject() && !std::dynamic_pointer_cast<StdFont>(value.rawObject()) &&
        !std::dynamic_pointer_cast<Picture>(value.rawObject()))
        throw com::ComError::runtime(com::vbErrTypeMismatch, QStringLiteral("WriteProperty"));
    if (value.isArray()) throw com::ComError::runtime(com::vbErrTypeMismatch, QStringLiteral("WriteProperty"));
    if (!defaultValue.isMissing() && sameValue(value, defaultValue)) {
        remove(name);
        return;
    }
    // A font is stored as its values at this moment, not as the live object.
    com::Variant stored = value;
    // Only fonts are cloned; a picture is stored as it was handed in.
    if (value.isObject())
        if (auto f = std::dynamic_pointer_cast<StdFont>(value.rawObject())) stored = com::Variant(f->clone());
    // Overwriting keeps the item's place and the spelling of its first write, so the order of the
    // text stays stable.
    for (Item &i : m_items) {
        if (i.name.compare(name, Qt::CaseInsensitive) == 0) {
            i.value = std::move(stored);
            return;
        }
    }
    m_items.push_back(Item{name, std::move(stored)});
}

// Gives the default both when the item is absent and when the conversion throws a ComError, so a
// value of the wrong kind reads like a missing one. Other exceptions pass through.
template <class T, class Convert>
T PropertyBag::readConverted(const QString &name, T defaultValue, Convert convert) const
{
    const Item *i = find(name);
    if (!i) return defaultValue;
    try {
        return convert(i->value);
    } catch (const com::ComError &) {
        return defaultValue;
    }
}

int16_t PropertyBag::readInteger(const QString &name, int16_t defaultValue) const
{
    return readConverted(name, defaultValue, [](const Variant &v) { return v.toInteger(); });
}

int32_t PropertyBag::readLong(const QString &name, int32_t defaultValue) const
{
    return readConverted(name, defaultValue, [](const Variant &v) { return v.toLong(); });
}

double PropertyBag::readDouble(const QString &name, double defaultValue) const
{
    return readConverted(name, defaultValue, [](const Variant &v) { return v.toDouble(); });
}

bool PropertyBag::readBool(const QString &name, bool defaultValue) const
{
    return readConverted(name, defaultValue, [&](const Variant &v) {
        // Values that are neither of a numeric type nor strings give the default without a
        // conversion being tried.
        return v.isNumericType() || v.isString() ? v.toBool() : defaultValue;
    });
}

QString PropertyBag::readString(const QString &name, const QString &defaultValue) const
{
    return readConverted(name, defaultValue, [&](const Variant &v) {
        // Objects and Null are screened out first, so they give the default instead of reaching
        // toString.
        return v.isObject() || v.isNull() ? defaultValue : v.toString();
    });
}

StdFontPtr PropertyBag::readFont(const QString &name, const StdFontPtr &defaultValue) const
{
    const Item *i = find(name);
    if (!i || !i->value.isObject()) return defaultValue;
    // The caller gets a copy, so changing the returned font does not alter the bag. The default is
    // handed back uncloned.
    if (auto f = std::dynamic_pointer_cast<StdFont>(i->value.rawObject())) return f->clone();
    return defaultValue;
}

// Returns the stored picture itself, not a copy, and nullptr when the item is absent, is Nothing
// or holds something else.
PicturePtr PropertyBag::readPicture(const QString &name) const
{
    const Item *i = find(name);
    if (!i || !i->value.isObject()) return nullptr;
    return std::dynamic_pointer_cast<Picture>(i->value.rawObject());
}

bool PropertyBag::contains(const QString &name) const { return find(name) != nullptr; }

QStringList PropertyBag::names() const
{
    QStringList out;
    for (const Item &i : m_items) out << i.name;
    return out;
}

void PropertyBag::remove(const QString &name)
{
    std::erase_if(m_items, [&](const Item &i) { return i.name.compare(name, Qt::CaseInsensitive) == 0; });
}

QString PropertyBag::toText() const
{
    QString out;
    for (const Item &i : m_items) out += i.name + QLatin1String(" = ") + encode(i.value) + QLatin1Char('\n');
    return out;
}

// Bad lines are skipped and the rest still load. When a name occurs twice, the later value wins
// but keeps the earlier one's place. `problems` may be null; entries are appended to whatever it
// already holds.
PropertyBag PropertyBag::fromText(const QString &text, QStringList *problems)
{
    PropertyBag bag;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < lines.size(); ++n) {
        // Trimming also drops a carriage return left over from CRLF line ends.
        const QString line = lines[n].trimmed();
        // An apostrophe starts a comment only at the beginning of a line; after a value it makes
        // decode refuse the line.
        if (line.isEmpty() || line.startsWith(QLatin1Char('\''))) continue;
        const auto m = linePattern().match(line);
        std::optional<com::Variant> value;
        if (m.hasMatch()) value = decode(m.capturedView(2));
        if (!value) {
            // Line numbers start at 1 and count blank and comment lines too, so a bad third line
            // is reported as "3: " and its trimmed text.
            if (problems) problems->append(QStringLiteral("%1: %2").arg(n + 1).arg(line));
            continue;
        }
        bag.WriteProperty(m.captured(1), *value);
    }
    return bag;
}

bool PropertyBag::saveToFile(const QString &path) const
{
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // save leaves the previous file as it was. A write error also shows up as false from commit.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
    f.write(toText().toUtf8());
    return f.commit();
}

PropertyBag PropertyBag::loadFromFile(const QString &path, QStringList *problems)
{
    QFile f(path);
    // A file that cannot be opened gives an empty bag and adds nothing to `problems`, so the
    // caller cannot tell it from an empty file.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    return fromText(QString::fromUtf8(f.readAll()), problems);
}

} // namespace ui
