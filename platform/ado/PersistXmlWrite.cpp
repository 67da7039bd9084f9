// Persisted recordsets written in the rowset XML format straight into its
// UTF-8 bytes: a save of thousands of rows is mostly values written by hand
// and runs of text that need no escape, with no text of the whole document
// in between.

#include "persist_p.h"

#include "com/TextValues.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace ado::detail {

using com::ComError;
using com::Variant;

namespace {

const QString &kSource = RecordsetCore::kSource;

// ------------------------------------------------------------------ value texts

QString numberText(double d)
{
    // Infinity and NaN have no shortest decimal form, so they take QString's default words for
    // them and the precision request below is kept for finite numbers.
    if (!std::isfinite(d)) return QString::number(d);
    // The shortest digits that read back to the same double are asked for, so 0.1 is written as
    // 0.1. A Single reaches this already widened, and 0.1f therefore comes out as
    // 0.10000000149011612.
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

// The text is cut by position: characters 0 to 9 are taken as the date, index 10 as the separator
// and everything from index 11 as the time. The field's type, not the value, decides which part is
// kept.
QString dateText(int type, com::Date d)
{
    QString iso = com::formatIsoDate(d);
    if (type == adDBDate) return iso.left(10);
    if (type == adDBTime) return iso.mid(11);
    // Nineteen characters is a date and time without a fraction, such as 2024-03-05 14:30:00, and
    // there swapping the separator in place is enough to give 2024-03-05T14:30:00. Text of another
    // length is put together again from its two parts below.
    if (iso.size() == 19) {
        iso[10] = QLatin1Char('T');
        return iso;
    }
    return iso.left(10) + QLatin1Char('T') + iso.mid(11);
}

// ------------------------------------------------------------------ XML: types

struct XmlType {
    // When null, writeXml leaves the dt:type attribute out altogether.
    const char *dtType;   // may be null
    // Tells apart types that share one dt:type; when null, no rs:dbtype is written.
    const char *dbType;   // may be null
};

// Several types share a name here and are told apart by other attributes that writeXml adds.
// adChar, adVarChar and adLongVarChar all give string with str; rs:fixedlength marks a fixed field
// and rs:long the long one. Currency, decimal and numeric are all number and differ in the second
// name.
XmlType xmlTypeOf(int type)
{
    switch (type) {
    case adBoolean: return {"boolean", nullptr};
    case adTinyInt: return {"i1", nullptr};
    case adUnsignedTinyInt: return {"ui1", nullptr};
    case adSmallInt: return {"i2", nullptr};
    case adUnsignedSmallInt: return {"ui2", nullptr};
    case adInteger: return {"int", nullptr};
    case adUnsignedInt: return {"ui4", nullptr};
    case adBigInt: return {"i8", nullptr};
    case adUnsignedBigInt: return {"ui8", nullptr};
    case adSingle: return {"r4", nullptr};
    case adDouble: return {"float", nullptr};
    case adCurrency: return {"number", "currency"};
    case adDecimal: return {"number", "decimal"};
    case adNumeric: return {"number", "numeric"};
    case adVarNumeric: return {"number", "varnumeric"};
    case adDate: return {"dateTime", "variantdate"};
    case adDBTimeStamp: return {"dateTime", "timestamp"};
    case adDBDate: return {"date", nullptr};
    case adDBTime: return {"time", nullptr};
    case adBSTR: return {"string", "bstr"};
    case adChar:
    case adVarChar:
    case adLongVarChar: return {"string", "str"};
    case adWChar:
    case adVarWChar:
    case adLongVarWChar: return {"string", nullptr};
    case adBinary:
    case adVarBinary:
    case adLongVarBinary: return {"bin.hex", nullptr};
    case adGUID: return {"uuid", nullptr};
    // A variant column has no single data type to declare, so it is the one case with a database
    // type alone.
    case adVariant: return {nullptr, "variant"};
    // A type not listed is declared as a string instead of failing the save.
    default: return {"string", nullptr};
    }
}

// Tells whether a field's name can serve as an attribute name as it stands. The test goes by
// UTF-16 unit, so a character outside the basic plane fails it, since half a surrogate pair is no
// letter. A colon fails too, as it would be taken for a namespace prefix.
bool isXmlName(const QString &n)
{
    if (n.isEmpty()) return false;
    const QChar c0 = n[0];
    if (!(c0.isLetter() || c0 == QLatin1Char('_'))) return false;
    for (const QChar c : n) {
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.') || c.isMark()))
            return false;
    }
    // XML reserves names that begin with these three letters in any case, and a row attribute
    // named xmlns would even be read as a namespace declaration.
    return !n.startsWith(QLatin1String("xml"), Qt::CaseInsensitive);
}

// ------------------------------------------------------------------ XML: writing

class XmlOut {
public:
    explicit XmlOut(XmlControlCharacters controls) : m_controls(controls) {}
    // Appends markup as it is, without escaping; text from a field or a caller goes through text()
    // instead.
    void raw(std::string_view s) { m_out.append(s); }
    /// ` name='value'`, the value escaped.
    void attr(std::string_view name, const QString &value)
    {
        open(name);
        text(value);
        m_out += '\'';
    }
    /// A row's value as its field's type writes it.
    void value(std::string_view name, int type, const Variant &v)
    {
        // open() leaves the quote open, and each case below adds its text inside it. The cases
        // therefore break out of the switch instead of returning, or the closing quote at the end
        // would be missed.
        open(name);
        switch (v.kind()) {
        case Variant::Kind::Boolean: raw(v.rawBool() ? "True" : "False"); break;
        case Variant::Kind::Integer: integer(v.rawInteger()); break;
        case Variant::Kind::Long: integer(v.rawLong()); break;
        case Variant::Kind::Byte: integer(v.rawByte()); break;
        case Variant::Kind::Single: ascii(numberText(double(v.rawSingle()))); break;
        case Variant::Kind::Double:
            // A whole-number column may hold its value as a double. The general number format can
            // turn to an exponent for large values, so these types are written as plain digits:
            // 5000000000.0 gives 5000000000.
            if (type == adBigInt || type == adUnsignedBigInt || type == adUnsignedInt) integer(qint64(v.rawDouble()));
            else ascii(numberText(v.rawDouble()));
            break;
        case Variant::Kind::Currency: currency(v.rawCurrency()); break;
        case Variant::Kind::Date: ascii(dateText(type, v.rawDate())); break;
        case Variant::Kind::String: text(v.rawString()); break;
        case Variant::Kind::Array:
            // Bytes are written as two hex digits each, matching the bin.hex type declared for
            // binary fields: the bytes 0A FF give 0aff. An array of other elements falls back to
            // its text.
            if (v.rawArray()->elementType() == com::vbByte) {
                raw(v.rawArray()->bytes().toHex().toStdString());
                break;
            }
            text(v.toString());
            break;
        // Kinds without a case of their own may give any text, so it passes through the escaping
        // writer and not through ascii().
        default: text(v.toString()); break;
        }
        m_out += '\'';
    }
    // The length is passed along, so the result does not depend on a terminating zero; the bytes
    // are copied out and the buffer stays as it was.
    QByteArray bytes() const { return QByteArray(m_out.data(), qsizetype(m_out.size())); }

private:
    void open(std::string_view name)
    {
        // The leading space is what separates attributes; readPlainRows refuses a name that
        // follows the previous value directly.
        m_out += ' ';
        m_out.append(name);
        m_out += "='";
    }
    template <typename Int>
    void integer(Int v)
    {
        // Twenty characters hold the longest 64-bit value, sign included, so to_chars cannot run
        // out of room here. It writes no terminator, and the pointer it returns marks where the
        // digits end.
        char digits[24];
        m_out.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
    }
    // A text known to be ASCII (numbers and dates).
    void ascii(const QString &s)
    {
        // Each unit is narrowed to one byte with no escaping, so a caller may pass only text
        // without markup characters or anything beyond ASCII.
        for (const QChar c : s) m_out += char(c.unicode());
    }
    // Whole units, then the ten-thousandths without their trailing zeros.
    void currency(com::Currency c)
    {
        const bool negative = c.scaled < 0;
        // The smallest 64-bit value has no positive counterpart, and negating it directly would
        // overflow. Adding one before the negation and one again after it, in unsigned arithmetic,
        // gives the right magnitude for it as well.
        const uint64_t a = negative ? uint64_t(-(c.scaled + 1)) + 1 : uint64_t(c.scaled);
        if (negative) m_out += '-';
        integer(a / 10000);
        uint64_t fraction = a % 10000;
        // A whole amount ends here without a point, and the trimming loop below relies on that: it
        // needs a digit other than zero to stop at.
        if (!fraction) return;
        // The amount is scaled by 10000. For 15000 the whole part is 1 and the fraction 5000,
        // which fills this with .5000; trimming leaves two characters and the text 1.5. For 10005
        // the inner zeros stay and the text is 1.0005.
        char places[5] = {'.', char('0' + fraction / 1000), char('0' + fraction / 100 % 10), char('0' + fraction / 10 % 10),
                          char('0' + fraction % 10)};
        size_t n = 5;
        while (places[n - 1] == '0') --n;
        m_out.append(places, n);
    }
    // The value escaped and encoded in one pass.
    void text(const QString &value)
    {
        // Works through the UTF-16 units by pointer; an empty string has p equal to end and writes
        // nothing.
        const char16_t *p = reinterpret_cast<const char16_t *>(value.utf16());
        const char16_t *const end = p + value.size();
        for (; p < end; ++p) {
            const char16_t u = *p;
            if (u < 0x80) {
                // Most text takes this branch: printable ASCII without a markup meaning is its own
                // UTF-8 byte. Both kinds of quote are escaped, though values here stand in single
                // quotes.
                if (u >= 0x20 && u != '&' && u != '<' && u != '>' && u != '\'' && u != '"') {
                    m_out += char(u);
                    continue;
                }
                switch (u) {
                case '&': m_out += "&amp;"; break;
                case '<': m_out += "&lt;"; break;
                case '>': m_out += "&gt;"; break;
                case '\'': m_out += "&apos;"; break;
                case '"': m_out += "&quot;"; break;
                // Line breaks and tabs go out as character references, because an XML reader turns
                // literal ones inside an attribute into spaces. readPlainRows also gives up on a
                // raw byte below 0x20, while it resolves these references itself.
                case '\n': m_out += "&#10;"; break;
                case '\r': m_out += "&#13;"; break;
                case '\t': m_out += "&#9;"; break;
                default: control(value, u);
                }
            } else if (u < 0x800) {
                // Two bytes carry 5 and 6 bits of the code: U+00E9 becomes C3 A9.
                m_out += char(0xC0 | (u >> 6));
                m_out += char(0x80 | (u & 0x3F));
            } else if (QChar::isHighSurrogate(u) && p + 1 < end && QChar::isLowSurrogate(p[1])) {
                // Both halves are joined before encoding, since UTF-8 writes the whole code point
                // in four bytes: D83D DE00 is U+1F600 and becomes F0 9F 98 80.
                const char32_t code = QChar::surrogateToUcs4(u, p[1]);
                // Steps over the low half; the loop's own increment then passes the high one's
                // place.
                ++p;
                m_out += char(0xF0 | (code >> 18));
                m_out += char(0x80 | ((code >> 12) & 0x3F));
                m_out += char(0x80 | ((code >> 6) & 0x3F));
                m_out += char(0x80 | (code & 0x3F));
            } else if (QChar::isSurrogate(u)) {
                // Half a pair, as the text encoder writes one.
                m_out.append(QStringView(p, 1).toUtf8().toStdString());
            } else if (u == 0xFFFE || u == 0xFFFF) {
                // These two codes are not allowed in XML even as references, so they are treated
                // like the control characters.
                control(value, u);
            } else {
                // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC. Surrogates must have
                // been dealt with before this branch, as they fall in the same range.
                m_out += char(0xE0 | (u >> 12));
                m_out += char(0x80 | ((u >> 6) & 0x3F));
                m_out += char(0x80 | (u & 0x3F));
            }
        }
    }
    // A control character or a non-character.
    void control(const QString &value, char16_t u) const
    {
        // Dropping writes nothing in the character's place, so the text closes up around it.
        // Otherwise the exception ends the save, and writeXml returns no partial document.
        if (m_controls == XmlControlCharacters::Drop) return;
        throw ComError(AdoErrors::kInvalidArgument, kSource,
                       QStringLiteral("The value \"%1\" holds a control character (code %2) that an XML "
                                      "file cannot carry; save in the binary format instead")
                           .arg(value.left(40))
                           .arg(int(u)));
    }

    // The whole document so far, already in UTF-8; the writers only append to it.
    std::string m_out;
    XmlControlCharacters m_controls;
};

} // namespace

// Builds the document in two parts: the schema, with one AttributeType per field, and then the
// rows, whose attributes carry the names settled in the schema. Rows with pending changes are
// wrapped in delete, insert or update elements so that the old and the new state both survive the
// save.
QByteArray writeXml(const std::vector<FieldDef> &fields, const std::vector<RowImage> &rows,
                    XmlControlCharacters controls)
{
    XmlOut x(controls);
    x.raw("<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'\n"
          "\txmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'\n"
          "\txmlns:rs='urn:schemas-microsoft-com:rowset'\n"
          "\txmlns:z='#RowsetSchema'>\n");
    x.raw("<s:Schema id='RowsetSchema'>\n");
    x.raw("\t<s:ElementType name='row' content='eltOnly' rs:updatable='true'>\n");
    // names and rowNames run parallel to fields: entry i is the attribute name of field i, once as
    // QString for comparing and once as UTF-8 for the row loop, which then converts nothing per
    // row.
    std::vector<QString> names;
    std::vector<std::string> rowNames;
    for (size_t i = 0; i < fields.size(); ++i) {
        const FieldDef &f = fields[i];
        QString n = f.name;
        // A name that is no XML name, or that an earlier field already took, is replaced by c and
        // the zero-based index. A field "Order Date" at index 2 becomes c2, and rs:name keeps the
        // real name. The comparison is case-sensitive, as XML names are.
        bool clash = !isXmlName(n);
        for (const QString &m : names) clash |= m == n;
        if (clash) n = QStringLiteral("c%1").arg(i);
        names.push_back(n);
        rowNames.push_back(n.toStdString());
        x.raw("\t\t<s:AttributeType");
        x.attr("name", n);
        if (clash) x.attr("rs:name", f.name);
        x.attr("rs:number", QString::number(i + 1));
        if (f.nullable()) x.attr("rs:nullable", QStringLiteral("true"));
        // adFldUnspecified is -1 in ADO, a value with every bit set, so it is compared as a whole
        // and not read as a set of flags. The test for rs:fixedlength further down excludes it for
        // the same reason.
        if (f.attributes == adFldUnspecified || (f.attributes & adFldUnknownUpdatable))
            x.attr("rs:writeunknown", QStringLiteral("true"));
        if (!f.baseSchema.isEmpty()) x.attr("rs:baseschema", f.baseSchema);
        if (!f.baseTable.isEmpty()) x.attr("rs:basetable", f.baseTable);
        if (!f.baseColumn.isEmpty()) x.attr("rs:basecolumn", f.baseColumn);
        if (f.keyColumn) x.attr("rs:keycolumn", QStringLiteral("true"));
        if (f.autoIncrement) x.attr("rs:autoincrement", QStringLiteral("true"));
        x.raw(">\n\t\t\t<s:datatype");
        const XmlType t = xmlTypeOf(f.type);
        if (t.dtType) x.attr("dt:type", QString::fromLatin1(t.dtType));
        if (t.dbType) x.attr("rs:dbtype", QString::fromLatin1(t.dbType));
        // A size of zero or less means none is known, and the attribute is left out.
        if (f.definedSize > 0) x.attr("dt:maxLength", QString::number(f.definedSize));
        if (f.precision) x.attr("rs:precision", QString::number(f.precision));
        if (f.scale) x.attr("rs:scale", QString::number(f.scale));
        const bool isLong = f.type == adLongVarWChar || f.type == adLongVarChar || f.type == adLongVarBinary;
        if (isLong) x.attr("rs:long", QStringLiteral("true"));
        if (f.attributes != adFldUnspecified && (f.attributes & adFldFixed))
            x.attr("rs:fixedlength", QStringLiteral("true"));
        if (!f.nullable()) x.attr("rs:maybenull", QStringLiteral("false"));
        x.raw("/>\n\t\t</s:AttributeType>\n");
    }
    x.raw("\t\t<s:extends type='rs:rowbase'/>\n\t</s:ElementType>\n</s:Schema>\n<rs:data>\n");
    // Writes one z:row element. A null value gets no attribute, and readPlainRows starts every
    // value as null, so absence is enough. When `only` is given it must have an entry for each
    // field, and values marked zero are left out.
    auto row = [&](const char *indent, const std::vector<Variant> &values, const std::vector<uint8_t> *only,
                   const QStringList &forceNull) {
        x.raw(indent);
        x.raw("<z:row");
        for (size_t i = 0; i < fields.size() && i < values.size(); ++i) {
            if (only && !(*only)[i]) continue;
            if (values[i].isNullish()) continue;
            x.value(rowNames[i], fields[i].type, values[i]);
        }
        // In an update a missing attribute means the value did not change, so columns changed to
        // null are listed here by their attribute names.
        if (!forceNull.isEmpty()) x.attr("rs:forcenull", forceNull.join(QLatin1Char(' ')));
        x.raw("/>\n");
    };
    for (const RowImage &r : rows) {
        // The order of the tests decides for a row with several flags: deletion comes before
        // insertion and insertion before update. A deleted row is saved with its original values.
        if (r.flags & Row::PendingDelete) {
            x.raw("\t<rs:delete>\n");
            row("\t\t", r.original, nullptr, {});
            x.raw("\t</rs:delete>\n");
        } else if (r.flags & Row::PendingInsert) {
            x.raw("\t<rs:insert>\n");
            row("\t\t", r.values, nullptr, {});
            x.raw("\t</rs:insert>\n");
        } else if (r.flags & Row::PendingUpdate) {
            std::vector<uint8_t> changed(fields.size());
            QStringList forceNull;
            for (size_t i = 0; i < fields.size(); ++i) {
                // Compares the current with the original value. With originals (1, a, 5) and
                // current values (1, b, null), the second and third columns are marked; the new
                // row then carries b alone and names the third column in rs:forcenull.
                changed[i] = !(r.values[i] == r.original[i]);
                if (changed[i] && r.values[i].isNullish()) forceNull << names[i];
            }
            x.raw("\t<rs:update>\n\t\t<rs:original>\n");
            row("\t\t\t", r.original, nullptr, {});
            x.raw("\t\t</rs:original>\n");
            row("\t\t", r.values, &changed, forceNull);
            x.raw("\t</rs:update>\n");
        } else {
            row("\t", r.values, nullptr, {});
        }
    }
    // readPlainRows expects exactly these two end tags after the last row, with nothing but blanks
    // between and after them.
    x.raw("</rs:data>\n</xml>");
    return x.bytes();
}

} // namespace ado::detail
