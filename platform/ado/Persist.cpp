// Persisted recordsets: the rowset XML format (namespaces s, dt, rs and z;
// "s:Schema" with the field definitions, "rs:data" with "z:row" elements,
// pending changes in "rs:insert", "rs:update" and "rs:delete") and a binary
// format of our own, versioned and checksummed.

#include "recordset_p.h"

#include "com/TextValues.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cmath>
#include <cstring>

namespace ado::detail {

using com::ComError;
using com::Variant;

namespace {

const QString &kSource = RecordsetCore::kSource;

[[noreturn]] void corrupt(const QString &why)
{
    throw ComError(AdoErrors::kBadPersistedData, kSource,
                   QStringLiteral("The data are not a persisted recordset that can be read: %1").arg(why));
}

// ------------------------------------------------------------------ value texts

QString numberText(double d)
{
    if (!std::isfinite(d)) return QString::number(d);
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

QString currencyText(com::Currency c)
{
    const bool neg = c.scaled < 0;
    const uint64_t a = neg ? uint64_t(-(c.scaled + 1)) + 1 : uint64_t(c.scaled);
    QString s = QString::number(a / 10000);
    uint64_t frac = a % 10000;
    if (frac) {
        QString f = QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0'))) f.chop(1);
        s += QLatin1Char('.') + f;
    }
    return neg ? QLatin1Char('-') + s : s;
}

bool parseCurrencyText(const QString &text, com::Currency &out)
{
    const QString t = text.trimmed();
    static const QRegularExpression re(QStringLiteral("^(-?)(\\d+)(?:\\.(\\d{1,4}))?$"));
    const auto m = re.match(t);
    if (!m.hasMatch()) {
        double d;
        if (!com::parseNumberTextInvariant(t, d)) return false;
        try {
            out = com::Currency::fromDouble(d);
        } catch (const ComError &) {
            return false;
        }
        return true;
    }
    bool ok;
    const qint64 whole = m.captured(2).toLongLong(&ok);
    if (!ok || whole > 922337203685477LL) return false;
    QString frac = m.captured(3);
    while (frac.size() < 4) frac += QLatin1Char('0');
    const qint64 v = whole * 10000 + frac.toLongLong();
    out.scaled = m.captured(1).isEmpty() ? v : -v;
    return true;
}

QString dateText(int type, com::Date d)
{
    const QString iso = com::formatIsoDate(d);
    if (type == adDBDate) return iso.left(10);
    if (type == adDBTime) return iso.mid(11);
    return iso.left(10) + QLatin1Char('T') + iso.mid(11);
}

QString valueText(int type, const Variant &v)
{
    switch (v.kind()) {
    case Variant::Kind::Boolean: return v.rawBool() ? QStringLiteral("True") : QStringLiteral("False");
    case Variant::Kind::Integer: return QString::number(v.rawInteger());
    case Variant::Kind::Long: return QString::number(v.rawLong());
    case Variant::Kind::Byte: return QString::number(v.rawByte());
    case Variant::Kind::Single: return numberText(double(v.rawSingle()));
    case Variant::Kind::Double:
        if (type == adBigInt || type == adUnsignedBigInt || type == adUnsignedInt)
            return QString::number(qint64(v.rawDouble()));
        return numberText(v.rawDouble());
    case Variant::Kind::Currency: return currencyText(v.rawCurrency());
    case Variant::Kind::Date: return dateText(type, v.rawDate());
    case Variant::Kind::String: return v.rawString();
    case Variant::Kind::Array:
        if (v.rawArray()->elementType() == com::vbByte) return QString::fromLatin1(v.rawArray()->bytes().toHex());
        return v.toString();
    default: return v.toString();
    }
}

// The value of a "z:row" attribute, typed as its field.
bool parseValue(const FieldDef &f, const QString &text, Variant &out)
{
    double d;
    switch (f.type) {
    case adBoolean: {
        const QString t = text.trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("-1") || t == QLatin1String("1")) out = true;
        else if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0")) out = false;
        else return false;
        return true;
    }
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
        if (hex.size() % 2) return false;
        for (char c : hex) {
            if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        }
        out = com::SafeArray::fromBytes(QByteArray::fromHex(hex));
        return true;
    }
    default:
        if (!engine::isNumericType(f.type)) {
            out = text;
            return true;
        }
        if (!com::parseNumberTextInvariant(text, d)) return false;
        try {
            out = convertToFieldType(f.type, Variant(d));
        } catch (const ComError &) {
            return false;
        }
        return true;
    }
}

// ------------------------------------------------------------------ XML: types

struct XmlType {
    const char *dtType;   // may be null
    const char *dbType;   // may be null
};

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
    case adVariant: return {nullptr, "variant"};
    default: return {"string", nullptr};
    }
}

int typeFromXml(const QString &dt, const QString &db, bool isLong, bool fixed)
{
    const QString t = dt.toLower(), b = db.toLower();
    if (t.isEmpty() && b == QLatin1String("variant")) return adVariant;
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
    return adVarWChar;
}

bool isXmlName(const QString &n)
{
    if (n.isEmpty()) return false;
    const QChar c0 = n[0];
    if (!(c0.isLetter() || c0 == QLatin1Char('_'))) return false;
    for (const QChar c : n) {
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.') || c.isMark()))
            return false;
    }
    return !n.startsWith(QLatin1String("xml"), Qt::CaseInsensitive);
}

// ------------------------------------------------------------------ XML: writing

class XmlOut {
public:
    void raw(const char *s) { m_out += QLatin1String(s); }
    void raw(const QString &s) { m_out += s; }
    void attr(const QString &name, const QString &value)
    {
        m_out += QLatin1Char(' ') + name + QStringLiteral("='");
        for (const QChar c : value) {
            const char16_t u = c.unicode();
            switch (u) {
            case '&': m_out += QStringLiteral("&amp;"); break;
            case '<': m_out += QStringLiteral("&lt;"); break;
            case '>': m_out += QStringLiteral("&gt;"); break;
            case '\'': m_out += QStringLiteral("&apos;"); break;
            case '"': m_out += QStringLiteral("&quot;"); break;
            case '\n': m_out += QStringLiteral("&#10;"); break;
            case '\r': m_out += QStringLiteral("&#13;"); break;
            case '\t': m_out += QStringLiteral("&#9;"); break;
            default:
                if (u < 0x20 || u == 0xFFFE || u == 0xFFFF) {
                    throw ComError(AdoErrors::kInvalidArgument, kSource,
                                   QStringLiteral("The value \"%1\" holds a control character (code %2) that an XML "
                                                  "file cannot carry; save in the binary format instead")
                                       .arg(value.left(40))
                                       .arg(int(u)));
                }
                m_out += c;
            }
        }
        m_out += QLatin1Char('\'');
    }
    QByteArray bytes() const { return m_out.toUtf8(); }

private:
    QString m_out;
};

} // namespace

QByteArray writeXml(const std::vector<FieldDef> &fields, const std::vector<RowImage> &rows)
{
    XmlOut x;
    x.raw("<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'\n"
          "\txmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'\n"
          "\txmlns:rs='urn:schemas-microsoft-com:rowset'\n"
          "\txmlns:z='#RowsetSchema'>\n");
    x.raw("<s:Schema id='RowsetSchema'>\n");
    x.raw("\t<s:ElementType name='row' content='eltOnly' rs:updatable='true'>\n");
    std::vector<QString> names;
    for (size_t i = 0; i < fields.size(); ++i) {
        const FieldDef &f = fields[i];
        QString n = f.name;
        bool clash = !isXmlName(n);
        for (const QString &m : names) clash |= m == n;
        if (clash) n = QStringLiteral("c%1").arg(i);
        names.push_back(n);
        x.raw("\t\t<s:AttributeType");
        x.attr(QStringLiteral("name"), n);
        if (clash) x.attr(QStringLiteral("rs:name"), f.name);
        x.attr(QStringLiteral("rs:number"), QString::number(i + 1));
        if (f.nullable()) x.attr(QStringLiteral("rs:nullable"), QStringLiteral("true"));
        if (f.attributes == adFldUnspecified || (f.attributes & adFldUnknownUpdatable))
            x.attr(QStringLiteral("rs:writeunknown"), QStringLiteral("true"));
        if (!f.baseSchema.isEmpty()) x.attr(QStringLiteral("rs:baseschema"), f.baseSchema);
        if (!f.baseTable.isEmpty()) x.attr(QStringLiteral("rs:basetable"), f.baseTable);
        if (!f.baseColumn.isEmpty()) x.attr(QStringLiteral("rs:basecolumn"), f.baseColumn);
        if (f.keyColumn) x.attr(QStringLiteral("rs:keycolumn"), QStringLiteral("true"));
        if (f.autoIncrement) x.attr(QStringLiteral("rs:autoincrement"), QStringLiteral("true"));
        x.raw(">\n\t\t\t<s:datatype");
        const XmlType t = xmlTypeOf(f.type);
        if (t.dtType) x.attr(QStringLiteral("dt:type"), QString::fromLatin1(t.dtType));
        if (t.dbType) x.attr(QStringLiteral("rs:dbtype"), QString::fromLatin1(t.dbType));
        if (f.definedSize > 0) x.attr(QStringLiteral("dt:maxLength"), QString::number(f.definedSize));
        if (f.precision) x.attr(QStringLiteral("rs:precision"), QString::number(f.precision));
        if (f.scale) x.attr(QStringLiteral("rs:scale"), QString::number(f.scale));
        const bool isLong = f.type == adLongVarWChar || f.type == adLongVarChar || f.type == adLongVarBinary;
        if (isLong) x.attr(QStringLiteral("rs:long"), QStringLiteral("true"));
        if (f.attributes != adFldUnspecified && (f.attributes & adFldFixed))
            x.attr(QStringLiteral("rs:fixedlength"), QStringLiteral("true"));
        if (!f.nullable()) x.attr(QStringLiteral("rs:maybenull"), QStringLiteral("false"));
        x.raw("/>\n\t\t</s:AttributeType>\n");
    }
    x.raw("\t\t<s:extends type='rs:rowbase'/>\n\t</s:ElementType>\n</s:Schema>\n<rs:data>\n");
    auto row = [&](const char *indent, const std::vector<Variant> &values, const std::vector<uint8_t> *only,
                   const QStringList &forceNull) {
        x.raw(indent);
        x.raw("<z:row");
        for (size_t i = 0; i < fields.size() && i < values.size(); ++i) {
            if (only && !(*only)[i]) continue;
            if (values[i].isNullish()) continue;
            x.attr(names[i], valueText(fields[i].type, values[i]));
        }
        if (!forceNull.isEmpty()) x.attr(QStringLiteral("rs:forcenull"), forceNull.join(QLatin1Char(' ')));
        x.raw("/>\n");
    };
    for (const RowImage &r : rows) {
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
    x.raw("</rs:data>\n</xml>");
    return x.bytes();
}

// ------------------------------------------------------------------ XML: reading

namespace {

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

class XmlIn {
public:
    explicit XmlIn(const QByteArray &data) : m_r(data) { m_r.setNamespaceProcessing(false); }

    PersistedRows run()
    {
        if (!nextStart()) fail(QStringLiteral("the document is empty"));
        if (m_r.qualifiedName() != QLatin1String("xml")) fail(QStringLiteral("the root element is not \"xml\""));
        bool schemaSeen = false;
        while (nextStartOrEnd()) {
            if (m_r.isEndElement()) break;
            const auto q = m_r.qualifiedName();
            if (q == QLatin1String("s:Schema")) {
                readSchema();
                schemaSeen = true;
            } else if (q == QLatin1String("rs:data")) {
                if (!schemaSeen) fail(QStringLiteral("the data come before their schema"));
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
        corrupt(QStringLiteral("%1 (line %2)").arg(why).arg(m_r.lineNumber()));
    }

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
            if (m_r.isEndElement()) {
                if (m_r.qualifiedName() == QLatin1String("s:Schema")) break;
                continue;
            }
            if (m_r.qualifiedName() == QLatin1String("s:AttributeType")) readField();
            else if (m_r.qualifiedName() != QLatin1String("s:ElementType")) m_r.skipCurrentElement();
        }
        std::stable_sort(m_fields.begin(), m_fields.end(), [](const auto &a, const auto &b) { return a.number < b.number; });
        for (auto &f : m_fields) {
            m_byXmlName.insert(f.xmlName, int(m_out.fields.size()));
            if (!m_byXmlName.contains(f.def.name)) m_realNames.insert(f.def.name, int(m_out.fields.size()));
            m_out.fields.push_back(f.def);
        }
        if (m_out.fields.empty()) fail(QStringLiteral("the schema has no fields"));
    }

    void readField()
    {
        const QXmlStreamAttributes a = m_r.attributes();
        Parsed p;
        p.xmlName = attrOf(a, "name");
        if (p.xmlName.isEmpty()) {
            m_r.skipCurrentElement();
            return;
        }
        p.def.name = hasAttr(a, "rs:name") ? attrOf(a, "rs:name") : p.xmlName;
        bool ok = false;
        p.number = attrOf(a, "rs:number").toInt(&ok);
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
        bool maybeNull = !hasAttr(a, "rs:maybenull") || truth(attrOf(a, "rs:maybenull"));
        QString precision = attrOf(a, "rs:precision"), scale = attrOf(a, "rs:scale");
        while (nextStartOrEnd()) {
            if (m_r.isEndElement()) {
                if (m_r.qualifiedName() == QLatin1String("s:AttributeType")) break;
                continue;
            }
            if (m_r.qualifiedName() == QLatin1String("s:datatype")) {
                const QXmlStreamAttributes d = m_r.attributes();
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
        p.def.definedSize = max.toLongLong();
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

    int fieldIndex(const QString &attrName) const
    {
        auto it = m_byXmlName.constFind(attrName);
        if (it != m_byXmlName.constEnd()) return *it;
        return m_realNames.value(attrName, -1);
    }

    // One z:row: all values (Null where absent), or only those given.
    std::vector<Variant> readRow(std::vector<uint8_t> *given, QStringList *forceNull)
    {
        std::vector<Variant> values(m_out.fields.size(), Variant::null());
        if (given) given->assign(values.size(), 0);
        for (const auto &at : m_r.attributes()) {
            const QString name = at.qualifiedName().toString();
            if (name == QLatin1String("rs:forcenull")) {
                if (forceNull) *forceNull = at.value().toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
                continue;
            }
            if (name.startsWith(QLatin1String("xmlns"))) continue;
            const int i = fieldIndex(name);
            if (i < 0) fail(QStringLiteral("the row names no field \"%1\"").arg(name));
            Variant v;
            if (!parseValue(m_out.fields[size_t(i)], at.value().toString(), v))
                fail(QStringLiteral("\"%1\" is no value for the field \"%2\"").arg(at.value().toString(), m_out.fields[size_t(i)].name));
            values[size_t(i)] = std::move(v);
            if (given) (*given)[size_t(i)] = 1;
        }
        m_r.skipCurrentElement();
        return values;
    }

    void expectRow()
    {
        if (!nextStart() || m_r.qualifiedName() != QLatin1String("z:row")) fail(QStringLiteral("a \"z:row\" is missing"));
    }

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
                    n.original = n.values;
                    n.flags = Row::PendingDelete | Row::Deleted;
                    m_out.rows.push_back(std::move(n));
                }
            } else if (q == QLatin1String("rs:update")) {
                if (!nextStart() || m_r.qualifiedName() != QLatin1String("rs:original"))
                    fail(QStringLiteral("\"rs:update\" has no \"rs:original\""));
                expectRow();
                e.original = readRow(nullptr, nullptr);
                closeElement("rs:original");
                expectRow();
                std::vector<uint8_t> given;
                QStringList forceNull;
                const std::vector<Variant> changed = readRow(&given, &forceNull);
                e.values = e.original;
                for (size_t i = 0; i < given.size(); ++i) {
                    if (given[i]) e.values[i] = changed[i];
                }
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
        fail(QStringLiteral("\"rs:data\" is not closed"));
    }

    struct Parsed {
        FieldDef def;
        QString xmlName;
        int number = 0;
    };

    QXmlStreamReader m_r;
    PersistedRows m_out;
    std::vector<Parsed> m_fields;
    QHash<QString, int> m_byXmlName;
    QHash<QString, int> m_realNames;
};

// ------------------------------------------------------------------ binary

const char kMagic[8] = {'Q', 'V', 'K', 'R', 'S', 'E', 'T', '\x1a'};
constexpr uint16_t kBinaryVersion = 1;

uint64_t fnv1a(const char *p, size_t n)
{
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) {
        h ^= uint8_t(p[i]);
        h *= 1099511628211ull;
    }
    return h;
}

class BinOut {
public:
    template <class T>
    void num(T v)
    {
        char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        m_out.append(b, sizeof(T));
    }
    void str(const QString &s)
    {
        num(uint32_t(s.size()));
        m_out.append(reinterpret_cast<const char *>(s.utf16()), s.size() * 2);
    }
    void bytes(const QByteArray &b)
    {
        num(uint32_t(b.size()));
        m_out.append(b);
    }
    void value(const Variant &v)
    {
        num(uint8_t(v.kind()));
        switch (v.kind()) {
        case Variant::Kind::Integer: num(v.rawInteger()); break;
        case Variant::Kind::Long: num(v.rawLong()); break;
        case Variant::Kind::Single: num(v.rawSingle()); break;
        case Variant::Kind::Double: num(v.rawDouble()); break;
        case Variant::Kind::Currency: num(v.rawCurrency().scaled); break;
        case Variant::Kind::Date: num(v.rawDate().serial); break;
        case Variant::Kind::Boolean: num(uint8_t(v.rawBool())); break;
        case Variant::Kind::Byte: num(v.rawByte()); break;
        case Variant::Kind::String: str(v.rawString()); break;
        case Variant::Kind::Array:
            if (v.rawArray()->elementType() != com::vbByte)
                throw ComError(AdoErrors::kInvalidArgument, kSource, QStringLiteral("An array other than bytes cannot be saved"));
            bytes(v.rawArray()->bytes());
            break;
        case Variant::Kind::Object:
            throw ComError(AdoErrors::kInvalidArgument, kSource, QStringLiteral("An object cannot be saved"));
        default: break;
        }
    }
    QByteArray &data() { return m_out; }

private:
    QByteArray m_out;
};

class BinIn {
public:
    BinIn(const char *p, size_t n) : m_p(p), m_n(n) {}
    template <class T>
    T num()
    {
        need(sizeof(T));
        T v;
        std::memcpy(&v, m_p + m_i, sizeof(T));
        m_i += sizeof(T);
        return v;
    }
    QString str()
    {
        const uint32_t n = num<uint32_t>();
        need(size_t(n) * 2);
        QString s(reinterpret_cast<const QChar *>(m_p + m_i), qsizetype(n));
        m_i += size_t(n) * 2;
        return s;
    }
    QByteArray bytes()
    {
        const uint32_t n = num<uint32_t>();
        need(n);
        QByteArray b(m_p + m_i, qsizetype(n));
        m_i += n;
        return b;
    }
    Variant value()
    {
        const auto kind = Variant::Kind(num<uint8_t>());
        switch (kind) {
        case Variant::Kind::Empty: return Variant();
        case Variant::Kind::Null: return Variant::null();
        case Variant::Kind::Missing: return Variant::missing();
        case Variant::Kind::Integer: return num<int16_t>();
        case Variant::Kind::Long: return num<int32_t>();
        case Variant::Kind::Single: return num<float>();
        case Variant::Kind::Double: return num<double>();
        case Variant::Kind::Currency: return com::Currency{num<int64_t>()};
        case Variant::Kind::Date: return com::Date{num<double>()};
        case Variant::Kind::Boolean: return num<uint8_t>() != 0;
        case Variant::Kind::Byte: return num<uint8_t>();
        case Variant::Kind::String: return str();
        case Variant::Kind::Array: return com::SafeArray::fromBytes(bytes());
        default: corrupt(QStringLiteral("a value of unknown kind %1").arg(int(kind)));
        }
    }
    size_t left() const { return m_n - m_i; }

private:
    void need(size_t k)
    {
        if (m_n - m_i < k) corrupt(QStringLiteral("the data end too soon"));
    }
    const char *m_p;
    size_t m_n;
    size_t m_i = 0;
};

} // namespace

QByteArray writeBinary(const std::vector<FieldDef> &fields, const std::vector<RowImage> &rows,
                       const QString &uniqueTable, const QString &uniqueSchema, int updateCriteria)
{
    BinOut o;
    o.data().append(kMagic, sizeof kMagic);
    o.num(kBinaryVersion);
    o.str(uniqueTable);
    o.str(uniqueSchema);
    o.num(int32_t(updateCriteria));
    o.num(uint32_t(fields.size()));
    for (const FieldDef &f : fields) {
        o.str(f.name);
        o.num(int32_t(f.type));
        o.num(int64_t(f.definedSize));
        o.num(f.precision);
        o.num(f.scale);
        o.num(int32_t(f.attributes));
        o.str(f.baseTable);
        o.str(f.baseColumn);
        o.str(f.baseSchema);
        o.num(uint8_t((f.keyColumn ? 1 : 0) | (f.autoIncrement ? 2 : 0) | (f.writable ? 4 : 0)));
    }
    o.num(uint32_t(rows.size()));
    for (const RowImage &r : rows) {
        o.num(r.flags);
        for (size_t i = 0; i < fields.size(); ++i) o.value(r.values[i]);
        if (r.flags & (Row::PendingUpdate | Row::PendingDelete)) {
            for (size_t i = 0; i < fields.size(); ++i) o.value(r.original[i]);
        }
    }
    o.num(fnv1a(o.data().constData(), size_t(o.data().size())));
    return o.data();
}

bool looksLikeBinary(const QByteArray &data)
{
    return data.size() >= int(sizeof kMagic) && std::memcmp(data.constData(), kMagic, sizeof kMagic) == 0;
}

PersistedRows readPersisted(const QByteArray &data)
{
    if (looksLikeBinary(data)) {
        if (data.size() < int(sizeof kMagic + 2 + 8)) corrupt(QStringLiteral("the data end too soon"));
        const size_t body = size_t(data.size()) - 8;
        uint64_t sum;
        std::memcpy(&sum, data.constData() + body, 8);
        if (sum != fnv1a(data.constData(), body)) corrupt(QStringLiteral("the checksum does not match"));
        BinIn in(data.constData() + sizeof kMagic, body - sizeof kMagic);
        const uint16_t version = in.num<uint16_t>();
        if (version != kBinaryVersion) corrupt(QStringLiteral("format version %1 is not known").arg(version));
        PersistedRows p;
        p.uniqueTable = in.str();
        p.uniqueSchema = in.str();
        p.updateCriteria = in.num<int32_t>();
        const uint32_t nf = in.num<uint32_t>();
        if (nf == 0 || nf > 65535) corrupt(QStringLiteral("%1 fields").arg(nf));
        for (uint32_t i = 0; i < nf; ++i) {
            FieldDef f;
            f.name = in.str();
            f.type = in.num<int32_t>();
            f.definedSize = in.num<int64_t>();
            f.precision = in.num<uint8_t>();
            f.scale = in.num<uint8_t>();
            f.attributes = in.num<int32_t>();
            f.baseTable = in.str();
            f.baseColumn = in.str();
            f.baseSchema = in.str();
            const uint8_t flags = in.num<uint8_t>();
            f.keyColumn = flags & 1;
            f.autoIncrement = flags & 2;
            f.writable = flags & 4;
            p.fields.push_back(std::move(f));
        }
        const uint32_t nr = in.num<uint32_t>();
        if (nr > in.left()) corrupt(QStringLiteral("%1 rows cannot fit in the data").arg(nr));
        for (uint32_t r = 0; r < nr; ++r) {
            PersistedRows::Entry e;
            e.flags = in.num<uint16_t>();
            e.values.reserve(nf);
            for (uint32_t i = 0; i < nf; ++i) e.values.push_back(in.value());
            if (e.flags & (Row::PendingUpdate | Row::PendingDelete)) {
                for (uint32_t i = 0; i < nf; ++i) e.original.push_back(in.value());
            }
            if (e.flags & Row::PendingDelete) e.flags |= Row::Deleted;
            p.rows.push_back(std::move(e));
        }
        if (in.left() != 0) corrupt(QStringLiteral("there are data after the last row"));
        return p;
    }
    int i = 0;
    if (data.startsWith("\xEF\xBB\xBF")) i = 3;
    while (i < data.size() && std::isspace(static_cast<unsigned char>(data[i]))) ++i;
    if (i >= data.size() || data[i] != '<') corrupt(QStringLiteral("neither the XML nor the binary format"));
    return XmlIn(data).run();
}

} // namespace ado::detail
