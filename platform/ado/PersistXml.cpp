// Persisted recordsets in the rowset XML format: namespaces s, dt, rs and z;
// "s:Schema" with the field definitions, "rs:data" with "z:row" elements,
// pending changes in "rs:insert", "rs:update" and "rs:delete". Read here;
// written by PersistXmlWrite.cpp.

#include "persist_p.h"

#include "com/TextValues.h"

#include <QXmlStreamReader>

#include <cmath>

namespace ado::detail {

using com::ComError;
using com::Variant;

namespace {

// ------------------------------------------------------------------ value texts read

// An amount of whole units and ten-thousandths within the 64 bits it is
// held in: the largest whole number of units takes a fraction up to .5807,
// or .5808 below zero; past that the value is refused, never wrapped.
bool scaledAmount(bool negative, qint64 whole, qint64 fraction, com::Currency &out)
{
    constexpr qint64 kLargestWhole = 922337203685477LL;
    // The limits of a signed 64-bit number: 922337203685477 * 10000 + 5807 is its maximum, and one
    // more below zero its minimum.
    if (whole > kLargestWhole || (whole == kLargestWhole && fraction > (negative ? 5808 : 5807))) return false;
    // The fraction is subtracted after the negation, since the smallest amount has no positive
    // counterpart to negate. Example: -123.4567 gives -1230000 - 4567 = -1234567.
    out.scaled = negative ? -(whole * 10000) - fraction : whole * 10000 + fraction;
    return true;
}

// The exact form "-123.4567" read digit by digit: false for a text of any
// other form. `fits`: the amount is within the 64 bits it is held in (past
// the largest amount the digits are still read, and the value refused).
template <typename View>
bool parseExactAmount(View t, com::Currency &out, bool &fits)
{
    // The result and `fits` answer two questions: true with `fits` false means a well-formed
    // amount that is too large, and `out` is then not set. Callers must look at both.
    qsizetype i = 0;
    const bool negative = i < t.size() && t[i].unicode() == '-';
    if (negative) ++i;
    const auto digit = [&] { return i < t.size() && t[i].unicode() >= '0' && t[i].unicode() <= '9'; };
    const qsizetype wholeFrom = i;
    qint64 whole = 0;
    fits = true;
    for (; digit(); ++i) {
        // Once the limit is passed no more digits are added, so `whole` cannot overflow however
        // long the text is.
        if (fits) whole = whole * 10 + (t[i].unicode() - '0');
        if (whole > 922337203685477LL) fits = false;
    }
    // At least one digit must stand before the point: ".5" is not the exact form.
    if (i == wholeFrom) return false;
    qint64 fraction = 0;
    int places = 0;
    if (i < t.size()) {
        if (t[i].unicode() != '.') return false;
        // Stops after a fifth digit, which is enough to know that there are too many places;
        // `fraction` stays small.
        for (++i; digit() && places < 5; ++i, ++places) fraction = fraction * 10 + (t[i].unicode() - '0');
        // Refuses "12." for its missing places, "1.23456" for too many, and "1.5e3" for the text
        // that follows.
        if (places == 0 || places > 4 || i < t.size()) return false;
    }
    if (!fits) return true;
    // Brings the fraction to ten-thousandths: "0.5" has one place, so 5 becomes 5000.
    for (; places < 4; ++places) fraction *= 10;
    fits = scaledAmount(negative, whole, fraction, out);
    return true;
}

// An amount of the field's type: the exact form to the ten-thousandth, any
// other number text (an exponent, a sign, more places) through its double.
bool parseCurrencyText(const QString &text, com::Currency &out)
{
    const QStringView t = QStringView(text).trimmed();
    bool fits = true;
    com::Currency exact;
    if (parseExactAmount(t, exact, fits)) {
        // An amount in exact form but out of range is refused here; the way through a double is
        // for texts of another form only.
        if (!fits) return false;
        out = exact;
        return true;
    }
    double d;
    if (!com::parseNumberTextInvariant(t.toString(), d)) return false;
    try {
        // Throws for a number that a Currency cannot hold. The caller expects false for a bad
        // text, so the exception ends here.
        out = com::Currency::fromDouble(d);
    } catch (const ComError &) {
        return false;
    }
    return true;
}

// The words match in any case, the numbers only as 1, -1 and 0. Any other text, the empty one
// included, gives false and leaves `out` alone.
template <typename View>
bool parseTruth(View t, Variant &out)
{
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("-1") || t == QLatin1String("1")) out = true;
    else if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0")) out = false;
    else return false;
    return true;
}

// ASCII bytes without the blanks around them (the only blank a plain value holds).
QLatin1String withoutBlanks(QLatin1String t)
{
    while (t.startsWith(QLatin1Char(' '))) t = t.mid(1);
    while (t.endsWith(QLatin1Char(' '))) t.chop(1);
    return t;
}

// The value of a "z:row" attribute, typed as its field.
bool parseValue(const FieldDef &f, const QString &text, Variant &out)
{
    double d;
    switch (f.type) {
    case adBoolean: return parseTruth(QStringView(text).trimmed(), out);
    case adCurrency: {
        com::Currency c;
        if (!parseCurrencyText(text, c)) return false;
        out = c;
        return true;
    }
    case adDate:
    case adDBDate:
    case adDBTime:
    case adDBTimeStamp: {
        com::Date dt;
        QString t = text.trimmed();
        // A time alone is placed on 1899-12-30, day zero of the Date type, so that its serial is
        // just the fraction of a day: "12:00:00" becomes 0.5. Longer texts go to the parser as
        // they are.
        if (f.type == adDBTime && t.size() <= 8) t = QStringLiteral("1899-12-30 ") + t;
        if (!com::parseIsoDate(t, dt)) return false;
        out = dt;
        return true;
    }
    case adBinary:
    case adVarBinary:
    case adLongVarBinary:
    case adUserDefined: {
        const QByteArray hex = text.trimmed().toLatin1();
        // Two digits make one byte, so an odd count is refused. An empty text passes and gives an
        // array of no bytes, not Null.
        if (hex.size() % 2) return false;
        for (char c : hex) {
            // QByteArray::fromHex skips characters that are no hex digits, so a damaged text would
            // turn into other bytes without this check.
            if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        }
        out = com::SafeArray::fromBytes(QByteArray::fromHex(hex));
        return true;
    }
    default:
        // Types that are neither numeric nor handled above keep the text exactly as it is, blanks
        // included.
        if (!engine::isNumericType(f.type)) {
            out = text;
            return true;
        }
        if (!com::parseNumberTextInvariant(text, d)) return false;
        try {
            // The number may be outside the range of the field's type; the exception from the
            // conversion becomes a plain false.
            out = convertToFieldType(f.type, Variant(d));
        } catch (const ComError &) {
            return false;
        }
        return true;
    }
}

} // namespace

bool parseXmlValue(const FieldDef &field, const QString &text, Variant &out) { return parseValue(field, text, out); }

bool parseXmlValue(const FieldDef &f, QLatin1String text, Variant &out)
{
    // The shapes files and replies write are typed from the bytes; every
    // other text is read as a text, by the same rules.
    switch (f.type) {
    // In this switch `break` means "not the usual shape" and leads to parseValue at the end, while
    // `return false` is a final refusal. An amount such as "1e3" takes the first way, one that is
    // too large the second.
    case adCurrency: {
        bool fits = true;
        com::Currency c;
        if (!parseExactAmount(withoutBlanks(text), c, fits)) break;
        if (!fits) return false;
        out = c;
        return true;
    }
    case adDate:
    case adDBDate:
    case adDBTimeStamp: {
        com::Date d;
        if (!com::parseCanonicalIsoDate(text, d)) break;
        out = d;
        return true;
    }
    // Final either way, as parseValue would apply the same parseTruth to the same text.
    case adBoolean: return parseTruth(withoutBlanks(text), out);
    case adDBTime:
    case adBinary:
    case adVarBinary:
    case adLongVarBinary:
    case adUserDefined: break;
    default: {
        if (!engine::isNumericType(f.type)) {
            out = QString(text);
            return true;
        }
        double d;
        // Only the number's form sends it on to the slower reader; a value that the type cannot
        // hold is refused below without a second try.
        if (!com::parsePlainNumberText(text, d)) break;
        try {
            out = convertToFieldType(f.type, Variant(d));
        } catch (const ComError &) {
            return false;
        }
        return true;
    }
    }
    return parseValue(f, QString(text), out);
}

namespace {

// ------------------------------------------------------------------ XML: types

int typeFromXml(const QString &dt, const QString &db, bool isLong, bool fixed)
{
    // Both names are compared in lower case. `dt` selects the group and `db` refines it: "number"
    // with "currency" gives adCurrency, "number" alone adNumeric.
    const QString t = dt.toLower(), b = db.toLower();
    if (t.isEmpty() && b == QLatin1String("variant")) return adVariant;
    // A missing type counts as a string. `isLong` is asked before `fixed`, so a field marked as
    // both becomes a long one.
    if (t == QLatin1String("string") || t.isEmpty()) {
        if (b == QLatin1String("str")) return isLong ? adLongVarChar : (fixed ? adChar : adVarChar);
        if (b == QLatin1String("bstr")) return adBSTR;
        if (b == QLatin1String("variant")) return adVariant;
        return isLong ? adLongVarWChar : (fixed ? adWChar : adVarWChar);
    }
    if (t == QLatin1String("boolean")) return adBoolean;
    if (t == QLatin1String("i1")) return adTinyInt;
    if (t == QLatin1String("ui1")) return adUnsignedTinyInt;
    if (t == QLatin1String("i2")) return adSmallInt;
    if (t == QLatin1String("ui2")) return adUnsignedSmallInt;
    if (t == QLatin1String("int") || t == QLatin1String("i4")) return adInteger;
    if (t == QLatin1String("ui4")) return adUnsignedInt;
    if (t == QLatin1String("i8")) return adBigInt;
    if (t == QLatin1String("ui8")) return adUnsignedBigInt;
    if (t == QLatin1String("r4")) return adSingle;
    if (t == QLatin1String("float") || t == QLatin1String("r8")) return adDouble;
    if (t == QLatin1String("number")) {
        if (b == QLatin1String("currency")) return adCurrency;
        if (b == QLatin1String("decimal")) return adDecimal;
        if (b == QLatin1String("varnumeric")) return adVarNumeric;
        return adNumeric;
    }
    if (t == QLatin1String("datetime") || t == QLatin1String("datetime.tz"))
        return b == QLatin1String("timestamp") ? adDBTimeStamp : adDate;
    if (t == QLatin1String("date")) return adDBDate;
    if (t == QLatin1String("time") || t == QLatin1String("time.tz")) return adDBTime;
    if (t == QLatin1String("bin.hex") || t == QLatin1String("bin.base64"))
        return isLong ? adLongVarBinary : (fixed ? adBinary : adVarBinary);
    if (t == QLatin1String("uuid")) return adGUID;
    // A type name not listed is read as text of variable length, so it does not stop the whole
    // document from loading.
    return adVarWChar;
}

} // namespace

// ------------------------------------------------------------------ XML: reading

namespace {

// Gives an empty string both for an absent attribute and for an empty one; hasAttr tells the two
// apart where it matters.
QString attrOf(const QXmlStreamAttributes &a, const char *name)
{
    for (const auto &at : a) {
        if (at.qualifiedName() == QLatin1String(name)) return at.value().toString();
    }
    return QString();
}

bool hasAttr(const QXmlStreamAttributes &a, const char *name)
{
    for (const auto &at : a) {
        if (at.qualifiedName() == QLatin1String(name)) return true;
    }
    return false;
}

bool truth(const QString &s) { return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1") || s == QLatin1String("-1"); }

// Walks the document once from front to back: readSchema fills the fields and the name tables,
// then the rows are read against them, either from the bytes by readPlainRows or element by
// element by readData. Methods that read an element leave the reader on its end tag, which the
// loops here count on. An object serves for one run, because run moves the result out.
class XmlIn final : public PlainRowFields {
public:
    // Without namespace processing, names keep their prefix as written, so "rs:data" can be
    // compared as a whole. It also makes "xmlns" declarations show up as ordinary attributes,
    // which the row reading has to pass over.
    explicit XmlIn(const QByteArray &data) : m_data(data), m_r(data) { m_r.setNamespaceProcessing(false); }

    PersistedRows run()
    {
        if (!nextStart()) fail(QStringLiteral("the document is empty"));
        if (m_r.qualifiedName() != QLatin1String("xml")) fail(QStringLiteral("the root element is not \"xml\""));
        bool schemaSeen = false;
        while (nextStartOrEnd()) {
            // Every child is consumed together with its end tag, so an end tag seen here belongs
            // to the root.
            if (m_r.isEndElement()) break;
            const auto q = m_r.qualifiedName();
            if (q == QLatin1String("s:Schema")) {
                readSchema();
                schemaSeen = true;
            } else if (q == QLatin1String("rs:data")) {
                // Rows name their values by the schema's attribute names, and without the fields
                // neither the names nor the types could be resolved.
                if (!schemaSeen) fail(QStringLiteral("the data come before their schema"));
                // On success the rows up to the end of the document have been taken from the
                // bytes; m_r still stands at the start tag and must not be used further.
                if (readPlainRowsToTheEnd()) return std::move(m_out);
                readData();
            } else {
                m_r.skipCurrentElement();
            }
        }
        if (m_r.hasError()) fail(m_r.errorString());
        if (!schemaSeen) fail(QStringLiteral("there is no \"s:Schema\""));
        return std::move(m_out);
    }

private:
    [[noreturn]] void fail(const QString &why) const
    {
        corruptPersisted(QStringLiteral("%1 (line %2)").arg(why).arg(m_r.lineNumber()));
    }

    // Passes over end tags too, so it suits only places where an element has to follow. False
    // means that the document ended in order; a syntax error throws.
    bool nextStart()
    {
        while (!m_r.atEnd()) {
            m_r.readNext();
            if (m_r.isStartElement()) return true;
        }
        if (m_r.hasError()) fail(m_r.errorString());
        return false;
    }

    bool nextStartOrEnd()
    {
        while (!m_r.atEnd()) {
            m_r.readNext();
            if (m_r.isStartElement() || m_r.isEndElement()) return true;
        }
        if (m_r.hasError()) fail(m_r.errorString());
        return false;
    }

    void readSchema()
    {
        // s:Schema > s:ElementType > s:AttributeType > s:datatype
        while (nextStartOrEnd()) {
            // The end tags of "s:ElementType" also arrive here, because that element is entered
            // and not skipped; only the schema's own end stops the loop.
            if (m_r.isEndElement()) {
                if (m_r.qualifiedName() == QLatin1String("s:Schema")) break;
                continue;
            }
            if (m_r.qualifiedName() == QLatin1String("s:AttributeType")) readField();
            else if (m_r.qualifiedName() != QLatin1String("s:ElementType")) m_r.skipCurrentElement();
        }
        // The order of the fields comes from their numbers, not from their place in the file. The
        // sort is stable so that equal numbers keep the order of the file.
        std::stable_sort(m_fields.begin(), m_fields.end(), [](const auto &a, const auto &b) { return a.number < b.number; });
        for (auto &f : m_fields) {
            // The tables are filled after the sort because they hold positions in m_out.fields.
            // m_xmlNames and m_latinNames run parallel to it, one entry for each field.
            m_byXmlName.insert(f.xmlName, int(m_out.fields.size()));
            // The real name is a second way to find a field, kept apart so that it cannot displace
            // an XML name already entered.
            if (!m_byXmlName.contains(f.def.name)) m_realNames.insert(f.def.name, int(m_out.fields.size()));
            m_out.fields.push_back(f.def);
            m_xmlNames.push_back(f.xmlName);
            m_latinNames.push_back(f.xmlName.toLatin1());
        }
        if (m_out.fields.empty()) fail(QStringLiteral("the schema has no fields"));
    }

    void readField()
    {
        const QXmlStreamAttributes a = m_r.attributes();
        Parsed p;
        p.xmlName = attrOf(a, "name");
        // Rows could not refer to a field without a name, so it is dropped. Its content must still
        // be skipped, or the loop in readSchema would go on inside it.
        if (p.xmlName.isEmpty()) {
            m_r.skipCurrentElement();
            return;
        }
        // XML names cannot hold blanks and some other characters, so the real name may stand in
        // "rs:name". The name in the rows stays p.xmlName.
        p.def.name = hasAttr(a, "rs:name") ? attrOf(a, "rs:name") : p.xmlName;
        bool ok = false;
        p.number = attrOf(a, "rs:number").toInt(&ok);
        // Fields without a usable number go behind those numbered below a million, in the order of
        // the file: the third field read gets 1000002.
        if (!ok) p.number = 1000000 + int(m_fields.size());
        p.def.baseTable = attrOf(a, "rs:basetable");
        p.def.baseColumn = attrOf(a, "rs:basecolumn");
        p.def.baseSchema = attrOf(a, "rs:baseschema");
        p.def.keyColumn = truth(attrOf(a, "rs:keycolumn"));
        p.def.autoIncrement = truth(attrOf(a, "rs:autoincrement"));
        bool nullable = truth(attrOf(a, "rs:nullable"));
        bool writeUnknown = truth(attrOf(a, "rs:writeunknown"));
        QString dt = attrOf(a, "dt:type"), db = attrOf(a, "rs:dbtype"), max = attrOf(a, "dt:maxLength");
        bool isLong = truth(attrOf(a, "rs:long")), fixed = truth(attrOf(a, "rs:fixedlength"));
        // Null is allowed unless the schema says otherwise: an absent attribute counts as true
        // here, unlike the other flags.
        bool maybeNull = !hasAttr(a, "rs:maybenull") || truth(attrOf(a, "rs:maybenull"));
        QString precision = attrOf(a, "rs:precision"), scale = attrOf(a, "rs:scale");
        while (nextStartOrEnd()) {
            if (m_r.isEndElement()) {
                if (m_r.qualifiedName() == QLatin1String("s:AttributeType")) break;
                continue;
            }
            if (m_r.qualifiedName() == QLatin1String("s:datatype")) {
                const QXmlStreamAttributes d = m_r.attributes();
                // The type may be given on the field itself or on its "s:datatype" child. The
                // child wins, but only for attributes it has; hence the test with hasAttr before
                // each assignment.
                if (hasAttr(d, "dt:type")) dt = attrOf(d, "dt:type");
                if (hasAttr(d, "rs:dbtype")) db = attrOf(d, "rs:dbtype");
                if (hasAttr(d, "dt:maxLength")) max = attrOf(d, "dt:maxLength");
                if (hasAttr(d, "rs:long")) isLong = truth(attrOf(d, "rs:long"));
                if (hasAttr(d, "rs:fixedlength")) fixed = truth(attrOf(d, "rs:fixedlength"));
                if (hasAttr(d, "rs:maybenull")) maybeNull = truth(attrOf(d, "rs:maybenull"));
                if (hasAttr(d, "rs:precision")) precision = attrOf(d, "rs:precision");
                if (hasAttr(d, "rs:scale")) scale = attrOf(d, "rs:scale");
            }
            m_r.skipCurrentElement();
        }
        p.def.type = typeFromXml(dt, db, isLong, fixed);
        // A missing or unreadable length gives 0.
        p.def.definedSize = max.toLongLong();
        // Clamped before the cast, which would otherwise wrap: 300 becomes 255 and not 44. A
        // missing text gives 0.
        p.def.precision = uint8_t(std::clamp(precision.toInt(), 0, 255));
        p.def.scale = uint8_t(std::clamp(scale.toInt(), 0, 255));
        int32_t attrs = 0;
        if (nullable || maybeNull) attrs |= adFldIsNullable | adFldMayBeNull;
        if (writeUnknown) attrs |= adFldUnknownUpdatable | adFldUpdatable;
        if (fixed) attrs |= adFldFixed;
        if (isLong) attrs |= adFldLong;
        if (p.def.keyColumn) attrs |= adFldKeyColumn;
        p.def.attributes = attrs;
        p.def.writable = true;
        m_fields.push_back(std::move(p));
    }

    // The XML name goes before the real name; -1 where neither is known.
    int fieldIndex(const QString &attrName) const
    {
        auto it = m_byXmlName.constFind(attrName);
        if (it != m_byXmlName.constEnd()) return *it;
        return m_realNames.value(attrName, -1);
    }

    // Where the document is the plain rows' usual shape (no declaration, so
    // UTF-8; an "rs:data" start tag that is not empty), the rows after it are
    // read from the bytes; false where the full reader is to read them.
    bool readPlainRowsToTheEnd()
    {
        // A byte order mark or a declaration in front also ends the attempt, since the counting
        // below holds for UTF-8 from the first byte.
        if (!m_data.startsWith("<xml")) return false;
        // The reader counts characters of UTF-16; the bytes of UTF-8 are
        // counted up to the same place.
        const qint64 characters = m_r.characterOffset();
        qsizetype at = 0;
        for (qint64 seen = 0; seen < characters && at < m_data.size(); ++at) {
            const uint8_t b = uint8_t(m_data[at]);
            // Bytes of the form 10xxxxxx continue a character and count nothing. A lead byte of
            // 0xF0 or more starts a character that takes two UTF-16 units, any other one unit: "é"
            // is two bytes and counts 1, an emoji is four bytes and counts 2.
            if ((b & 0xC0) != 0x80) seen += b >= 0xF0 ? 2 : 1;
        }
        while (at < m_data.size() && (uint8_t(m_data[at]) & 0xC0) == 0x80) ++at;
        // Checks that the computed place is right behind a start tag. After "/>" there are no rows
        // to read, and that case is left to readData.
        if (at < 2 || m_data[at - 1] != '>' || m_data[at - 2] == '/') return false;
        const qsizetype tag = m_data.lastIndexOf("<rs:data", at);
        const qsizetype next = tag < 0 ? -1 : m_data.indexOf('<', tag + 1);
        // The nearest "<rs:data" before the place must be the tag that ends there. Another '<' in
        // between shows that the count led elsewhere, and the full reader takes over.
        if (tag < 0 || (next >= 0 && next < at)) return false;
        return readPlainRows(m_data.constData() + at, m_data.constData() + m_data.size(), *this, m_out.rows);
    }

    // Called back by readPlainRows for the names it meets. It shares the remembered positions with
    // fieldAtPosition, which does the lookup when the guess fails.
    int fieldAt(qsizetype k, QLatin1String name) override
    {
        // The plain rows' names are ASCII: the last field of the position is
        // compared byte for byte.
        if (k < qsizetype(m_fieldOfPosition.size())) {
            const int last = m_fieldOfPosition[size_t(k)];
            if (last >= 0 && QByteArrayView(m_latinNames[size_t(last)]) == QByteArrayView(name.data(), name.size()))
                return last;
        }
        return fieldAtPosition(k, name);
    }
    const std::vector<FieldDef> &fields() const override { return m_out.fields; }

    // The field of a row's k-th attribute. Rows name their fields in the
    // same order, so the field the k-th attribute named last time is tried
    // first, without a lookup.
    static QString textOf(QStringView v) { return v.toString(); }
    static QString textOf(QLatin1String v) { return QString(v); }
    // Example: after a row with attributes a and c of the fields a, b, c, the positions hold 0 and
    // 2. If the next row leaves out a, its first name c does not match field 0, is looked up, and
    // position 0 then remembers 2. A wrong guess costs a lookup but never gives a wrong field.
    template <typename View>
    int fieldAtPosition(qsizetype k, View name)
    {
        if (k < qsizetype(m_fieldOfPosition.size())) {
            const int last = m_fieldOfPosition[size_t(k)];
            if (last >= 0 && m_xmlNames[size_t(last)] == name) return last;
        } else {
            m_fieldOfPosition.resize(size_t(k) + 1, -1);
        }
        // These are no fields, and returning before the assignment below keeps the remembered
        // field of the position.
        if (name == QLatin1String("rs:forcenull") || name.startsWith(QLatin1String("xmlns"))) return -1;
        const int i = fieldIndex(textOf(name));
        if (i >= 0) m_fieldOfPosition[size_t(k)] = i;
        return i;
    }

    // One z:row: all values (Null where absent), or only those given.
    std::vector<Variant> readRow(std::vector<uint8_t> *given, QStringList *forceNull)
    {
        // Null is the starting value because the format leaves out the attribute of a null value.
        std::vector<Variant> values(m_out.fields.size(), Variant::null());
        // `given` tells a value absent from the row from one present, which the values alone
        // cannot show; only the new row of an update needs it.
        if (given) given->assign(values.size(), 0);
        const QXmlStreamAttributes attributes = m_r.attributes();
        for (qsizetype k = 0; k < attributes.size(); ++k) {
            const QXmlStreamAttribute &at = attributes[k];
            const QStringView name = at.qualifiedName();
            const int i = fieldAtPosition(k, name);
            if (i < 0) {
                // -1 covers three cases: the list of nulls, a namespace declaration, and a name
                // that no field has. Only the last is an error.
                if (name == QLatin1String("rs:forcenull")) {
                    if (forceNull) *forceNull = at.value().toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
                    continue;
                }
                if (name.startsWith(QLatin1String("xmlns"))) continue;
                fail(QStringLiteral("the row names no field \"%1\"").arg(name));
            }
            Variant v;
            if (!parseValue(m_out.fields[size_t(i)], at.value().toString(), v))
                fail(QStringLiteral("\"%1\" is no value for the field \"%2\"").arg(at.value().toString(), m_out.fields[size_t(i)].name));
            values[size_t(i)] = std::move(v);
            if (given) (*given)[size_t(i)] = 1;
        }
        // Moves to the end tag of the row, so that callers next see what follows it. The
        // attributes were copied before, as the reader replaces its own when it moves on.
        m_r.skipCurrentElement();
        return values;
    }

    void expectRow()
    {
        if (!nextStart() || m_r.qualifiedName() != QLatin1String("z:row")) fail(QStringLiteral("a \"z:row\" is missing"));
    }

    // Call it once the expected content has been read: another start tag before the end tag of
    // `name` is an error, and so is the end of the document.
    void closeElement(const char *name)
    {
        while (nextStartOrEnd()) {
            if (m_r.isEndElement() && m_r.qualifiedName() == QLatin1String(name)) return;
            if (m_r.isStartElement()) fail(QStringLiteral("unexpected \"%1\" in \"%2\"").arg(m_r.qualifiedName().toString(), QLatin1String(name)));
        }
        fail(QStringLiteral("\"%1\" is not closed").arg(QLatin1String(name)));
    }

    void readData()
    {
        while (nextStartOrEnd()) {
            if (m_r.isEndElement()) {
                if (m_r.qualifiedName() == QLatin1String("rs:data")) return;
                continue;
            }
            const auto q = m_r.qualifiedName();
            PersistedRows::Entry e;
            if (q == QLatin1String("z:row")) {
                e.values = readRow(nullptr, nullptr);
                m_out.rows.push_back(std::move(e));
            } else if (q == QLatin1String("rs:insert")) {
                // Several new rows may share one rs:insert.
                while (nextStartOrEnd()) {
                    // readRow has consumed the end tags of the rows, so this one closes
                    // "rs:insert". An element without rows adds nothing.
                    if (m_r.isEndElement()) break;
                    if (m_r.qualifiedName() != QLatin1String("z:row")) fail(QStringLiteral("\"rs:insert\" holds no row"));
                    PersistedRows::Entry n;
                    n.values = readRow(nullptr, nullptr);
                    n.flags = Row::PendingInsert;
                    m_out.rows.push_back(std::move(n));
                }
            } else if (q == QLatin1String("rs:delete")) {
                while (nextStartOrEnd()) {
                    if (m_r.isEndElement()) break;
                    if (m_r.qualifiedName() != QLatin1String("z:row")) fail(QStringLiteral("\"rs:delete\" holds no row"));
                    PersistedRows::Entry n;
                    n.values = readRow(nullptr, nullptr);
                    // A deleted row is stored once in the file; its values serve as the original
                    // ones too.
                    n.original = n.values;
                    n.flags = Row::PendingDelete | Row::Deleted;
                    m_out.rows.push_back(std::move(n));
                }
            } else if (q == QLatin1String("rs:update")) {
                // The order is fixed: first "rs:original" with the complete old row, then a row
                // with the changes. Reading them in another order would swap old and new.
                if (!nextStart() || m_r.qualifiedName() != QLatin1String("rs:original"))
                    fail(QStringLiteral("\"rs:update\" has no \"rs:original\""));
                expectRow();
                e.original = readRow(nullptr, nullptr);
                closeElement("rs:original");
                expectRow();
                std::vector<uint8_t> given;
                QStringList forceNull;
                const std::vector<Variant> changed = readRow(&given, &forceNull);
                // The second row holds only what changed, so it is laid over the original. With
                // a=1 and b=2 before, a row that gives b=3 and names a in "rs:forcenull" results
                // in a=Null and b=3.
                e.values = e.original;
                for (size_t i = 0; i < given.size(); ++i) {
                    if (given[i]) e.values[i] = changed[i];
                }
                // An absent attribute means "unchanged" in an update, so a change to Null has to
                // be listed by name. Names that belong to no field are ignored.
                for (const QString &n : forceNull) {
                    const int i = fieldIndex(n);
                    if (i >= 0) e.values[size_t(i)] = Variant::null();
                }
                e.flags = Row::PendingUpdate;
                closeElement("rs:update");
                m_out.rows.push_back(std::move(e));
            } else {
                m_r.skipCurrentElement();
            }
        }
        // Reached only when the document ends without the end tag; a syntax error has thrown in
        // nextStartOrEnd before.
        fail(QStringLiteral("\"rs:data\" is not closed"));
    }

    struct Parsed {
        FieldDef def;
        QString xmlName;
        int number = 0;
    };

    // A reference, not a copy: the bytes must outlive the object. readXml ensures this, as its
    // XmlIn lives only for the one call.
    const QByteArray &m_data;
    QXmlStreamReader m_r;
    PersistedRows m_out;
    std::vector<Parsed> m_fields;
    QHash<QString, int> m_byXmlName;
    // Real names that were not yet known as XML names when their field was entered; asked only
    // after m_byXmlName finds nothing.
    QHash<QString, int> m_realNames;
    std::vector<QString> m_xmlNames;
    // The XML names once more as Latin-1 bytes, so that fieldAt can compare them without
    // converting each name of a row.
    std::vector<QByteArray> m_latinNames;
    // For each attribute position the field found there last, or -1 where there was none yet.
    std::vector<int> m_fieldOfPosition;
};

} // namespace

PersistedRows readXml(const QByteArray &data) { return XmlIn(data).run(); }

} // namespace ado::detail
