// The converter between the data access objects' recordsets and the ADO.NET
// XML forms ("Marrowick.ADOtoNet"): a table's schema as an XML Schema text
// of a data set, a schema and rows of that form as a recordset, and a
// recordset's rows as a data set with its schema inline.
//
// The forms, as the ASPX pages write and read them:
//   schema  <xs:schema id="NewDataSet" ...><xs:element name="NewDataSet" msdata:IsDataSet="true">
//           <xs:complexType><xs:choice minOccurs="0" maxOccurs="unbounded"><xs:element name="Articoli">
//           <xs:complexType><xs:sequence><xs:element name="OID" type="xs:int" minOccurs="0"/>...
//   rows    <Articoli><OID>1</OID><Descrizione>Vite</Descrizione></Articoli>..., a column without a
//           value left out; names that are no XML names written as .NET does (_x0020_ for a blank)
//   values  numbers with ".", dates as yyyy-MM-ddTHH:mm:ss, true/false, binary data in Base64

#include "kestrel_web/engines/engines_p.h"

#include "ado/Connection.h"
#include "ado/Recordset.h"
#include "com/ComError.h"
#include "com/Dispatchable.h"
#include "com/TextValues.h"
#include "xml/XmlDom.h"

#include <QLocale>
#include <QRegularExpression>

namespace kweb::engines {

namespace {

constexpr int32_t kConverterFailure = int32_t(0x80004005);
constexpr char kSource[] = "Marrowick.ADOtoNet";

[[noreturn]] void fail(const QString &text) { throw com::ComError(kConverterFailure, QString::fromLatin1(kSource), text); }

// ---------------------------------------------------------------- names

bool nameChar(QChar c, bool first)
{
    if (c.isLetter() || c == QLatin1Char('_')) return true;
    return !first && (c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.') || c.isMark());
}

QString encodeName(const QString &name)
{
    QString out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        // A literal "_x" would read back as an escape: it is escaped itself.
        const bool escapeUnderscore = c == QLatin1Char('_') && name.mid(i + 1, 1) == QLatin1String("x");
        if (nameChar(c, i == 0) && !escapeUnderscore) out += c;
        else out += QStringLiteral("_x%1_").arg(int(c.unicode()), 4, 16, QLatin1Char('0')).toUpper().replace(QLatin1String("_X"), QLatin1String("_x"));
    }
    return out;
}

QString decodeName(const QString &name)
{
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype at = 0;
    for (auto it = escape.globalMatch(name); it.hasNext();) {
        const auto m = it.next();
        out += name.mid(at, m.capturedStart() - at);
        out += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        at = m.capturedEnd();
    }
    return out + name.mid(at);
}

// ---------------------------------------------------------------- types

QString xsTypeOf(int adoType)
{
    switch (adoType) {
    case ado::adSmallInt: return QStringLiteral("xs:short");
    case ado::adInteger: return QStringLiteral("xs:int");
    case ado::adBigInt: return QStringLiteral("xs:long");
    case ado::adTinyInt: return QStringLiteral("xs:byte");
    case ado::adUnsignedTinyInt: return QStringLiteral("xs:unsignedByte");
    case ado::adBoolean: return QStringLiteral("xs:boolean");
    case ado::adSingle: return QStringLiteral("xs:float");
    case ado::adDouble: return QStringLiteral("xs:double");
    case ado::adCurrency:
    case ado::adDecimal:
    case ado::adNumeric: return QStringLiteral("xs:decimal");
    case ado::adDate:
    case ado::adDBDate:
    case ado::adDBTime:
    case ado::adDBTimeStamp: return QStringLiteral("xs:dateTime");
    case ado::adBinary:
    case ado::adVarBinary:
    case ado::adLongVarBinary: return QStringLiteral("xs:base64Binary");
    default: return QStringLiteral("xs:string");
    }
}

// The recordset's field for a schema element: ADO.NET's types back to the
// data access objects' ones; a GUID and money carry their .NET type.
int adoTypeOf(const QString &xsType, const QString &netType, bool isLong)
{
    if (netType == QLatin1String("System.Guid")) return ado::adGUID;
    if (netType == QLatin1String("System.Currency")) return ado::adCurrency;
    const QString t = xsType.mid(xsType.indexOf(QLatin1Char(':')) + 1);
    if (t == QLatin1String("short")) return ado::adSmallInt;
    if (t == QLatin1String("int")) return ado::adInteger;
    if (t == QLatin1String("long")) return ado::adBigInt;
    if (t == QLatin1String("byte")) return ado::adTinyInt;
    if (t == QLatin1String("unsignedByte")) return ado::adUnsignedTinyInt;
    if (t == QLatin1String("boolean")) return ado::adBoolean;
    if (t == QLatin1String("float")) return ado::adSingle;
    if (t == QLatin1String("double")) return ado::adDouble;
    if (t == QLatin1String("decimal")) return ado::adCurrency;
    if (t == QLatin1String("dateTime")) return ado::adDate;
    if (t == QLatin1String("base64Binary")) return ado::adLongVarBinary;
    return isLong ? ado::adLongVarWChar : ado::adVarWChar;
}

QString netTypeOf(int adoType)
{
    if (adoType == ado::adGUID) return QStringLiteral("System.Guid");
    if (adoType == ado::adCurrency) return QStringLiteral("System.Currency");
    return {};
}

QString valueText(int adoType, const com::Variant &v)
{
    switch (adoType) {
    case ado::adBoolean: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case ado::adDate:
    case ado::adDBDate:
    case ado::adDBTime:
    case ado::adDBTimeStamp: return com::formatIsoDate(v.toDate()).replace(10, 1, QLatin1Char('T'));
    case ado::adCurrency: return QString::number(v.toCurrency().toDouble(), 'f', 4);
    case ado::adSingle:
    case ado::adDouble:
    case ado::adDecimal:
    case ado::adNumeric: return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case ado::adBinary:
    case ado::adVarBinary:
    case ado::adLongVarBinary:
        if (v.isArray() && v.array().elementType() == com::vbByte) return QString::fromLatin1(v.array().bytes().toBase64());
        return v.toString();
    default: return v.toString();
    }
}

com::Variant typedValue(int adoType, const QString &text)
{
    switch (adoType) {
    case ado::adBoolean:
        return com::Variant(text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1"));
    case ado::adSmallInt:
    case ado::adTinyInt:
    case ado::adUnsignedTinyInt: return com::Variant(int16_t(text.toShort()));
    case ado::adInteger: return com::Variant(int32_t(text.toInt()));
    case ado::adBigInt: return com::Variant(double(text.toLongLong()));
    case ado::adSingle: return com::Variant(text.toFloat());
    case ado::adDouble: return com::Variant(text.toDouble());
    case ado::adCurrency: return com::Variant(com::Currency::fromDouble(text.toDouble()));
    case ado::adDate: {
        com::Date d;
        QString iso = text.left(19);
        iso.replace(QLatin1Char('T'), QLatin1Char(' '));
        if (!com::parseIsoDate(iso, d)) fail(QStringLiteral("Data non valida nei dati ADO.NET: ") + text);
        return com::Variant(d);
    }
    case ado::adLongVarBinary: return com::Variant(com::SafeArray::fromBytes(QByteArray::fromBase64(text.toLatin1())));
    default: return com::Variant(text);
    }
}

QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '\r': out += QStringLiteral("&#13;"); break;
        default: out += c;
        }
    }
    return out;
}

// ---------------------------------------------------------------- schema

struct Column {
    QString name;  ///< the column's own name
    int type = ado::adVarWChar;
    int size = 0;
};
struct Schema {
    QString table;  ///< the rows' element name, encoded
    std::vector<Column> columns;
};

QString schemaText(const QString &table, const std::vector<Column> &columns)
{
    QString s = QStringLiteral(
        "<xs:schema id=\"NewDataSet\" xmlns=\"\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
        "xmlns:msdata=\"urn:schemas-microsoft-com:xml-msdata\"><xs:element name=\"NewDataSet\" msdata:IsDataSet=\"true\" "
        "msdata:UseCurrentLocale=\"true\"><xs:complexType><xs:choice minOccurs=\"0\" maxOccurs=\"unbounded\">");
    s += QStringLiteral("<xs:element name=\"") + encodeName(table) + QStringLiteral("\"><xs:complexType><xs:sequence>");
    for (const Column &c : columns) {
        const QString xsType = xsTypeOf(c.type);
        const QString netType = netTypeOf(c.type);
        s += QStringLiteral("<xs:element name=\"") + encodeName(c.name) + QLatin1Char('"');
        if (!netType.isEmpty()) s += QStringLiteral(" msdata:DataType=\"") + netType + QLatin1Char('"');
        if (c.type == ado::adLongVarWChar || c.type == ado::adLongVarChar) s += QStringLiteral(" msdata:Long=\"true\"");
        if (xsType == QLatin1String("xs:string") && c.size > 0 && netType.isEmpty()) {
            s += QStringLiteral(" minOccurs=\"0\"><xs:simpleType><xs:restriction base=\"xs:string\"><xs:maxLength value=\"")
                 + QString::number(c.size) + QStringLiteral("\"/></xs:restriction></xs:simpleType></xs:element>");
        } else {
            s += QStringLiteral(" type=\"") + xsType + QStringLiteral("\" minOccurs=\"0\"/>");
        }
    }
    s += QStringLiteral("</xs:sequence></xs:complexType></xs:element></xs:choice></xs:complexType></xs:element></xs:schema>");
    return s;
}

std::vector<Column> columnsOf(const ado::Recordset &rs)
{
    std::vector<Column> columns;
    const auto &fields = rs.Fields();
    for (int i = 0; i < fields->Count(); ++i) {
        const auto &f = fields->Item(i);
        columns.push_back({f->Name(), f->Type(), f->DefinedSize()});
    }
    return columns;
}

Schema readSchema(const QString &text)
{
    const qsizetype begin = text.indexOf(QLatin1String("<xs:schema"));
    const qsizetype end = text.indexOf(QLatin1String("</xs:schema>"));
    if (begin < 0 || end < begin) fail(QStringLiteral("Schema ADO.NET non riconosciuto: ") + text.left(200));
    xml::DomDocument doc;
    if (!doc.loadXML(text.mid(begin, end + 12 - begin)))
        fail(QStringLiteral("Schema ADO.NET non leggibile: ") + doc.parseError());
    // The rows' element: the first element whose type is a sequence of columns.
    for (const xml::DomNode &element : doc.getElementsByTagName(QStringLiteral("xs:element"))) {
        const xml::DomNode sequence = element.firstChildElement(QStringLiteral("xs:complexType"))
                                          .firstChildElement(QStringLiteral("xs:sequence"));
        if (sequence.isNull()) continue;
        Schema schema;
        schema.table = element.getAttribute(QStringLiteral("name"));
        for (const xml::DomNode &column : sequence.childElements()) {
            if (column.nodeName() != QLatin1String("xs:element")) continue;
            Column c;
            c.name = decodeName(column.getAttribute(QStringLiteral("name")));
            QString xsType = column.getAttribute(QStringLiteral("type"));
            const xml::DomNode restriction =
                column.firstChildElement(QStringLiteral("xs:simpleType")).firstChildElement(QStringLiteral("xs:restriction"));
            if (!restriction.isNull()) {
                xsType = restriction.getAttribute(QStringLiteral("base"));
                c.size = restriction.firstChildElement(QStringLiteral("xs:maxLength")).getAttribute(QStringLiteral("value")).toInt();
            }
            c.type = adoTypeOf(xsType, column.getAttribute(QStringLiteral("msdata:DataType")),
                               column.getAttribute(QStringLiteral("msdata:Long")) == QLatin1String("true"));
            if (c.type == ado::adVarWChar && c.size == 0) c.size = 255;
            schema.columns.push_back(c);
        }
        return schema;
    }
    fail(QStringLiteral("Schema ADO.NET senza tabella: ") + text.left(200));
}

// ---------------------------------------------------------------- the component

class ADOtoNet final : public com::Dispatchable<ADOtoNet> {
public:
    static const com::DispatchTable<ADOtoNet> &dispatchTable()
    {
        static const auto t = com::DispatchTable<ADOtoNet>("ADOtoNet")
                                  .method("GetADONetTableXML", &ADOtoNet::GetADONetTableXML)
                                  .method("GetADODBRstFromADONetXML", &ADOtoNet::GetADODBRstFromADONetXML)
                                  .method("GetADONetRecordsetXML", &ADOtoNet::GetADONetRecordsetXML);
        return t;
    }

    /// The schema of the rows the query gives on the connection of that string.
    QString GetADONetTableXML(const QString &connectionString, const QString &tableName, const QString &query,
                              const com::Variant &, const com::Variant &)
    {
        auto cn = ado::Connection::create();
        cn->Open(connectionString);
        auto rs = ado::Recordset::create();
        rs->Open(com::Variant(query), com::Variant(com::DispatchPtr(cn)), ado::adOpenStatic, ado::adLockReadOnly);
        const QString text = schemaText(tableName, columnsOf(*rs));
        rs->Close();
        cn->Close();
        return text;
    }

    /// Puts in `recordset` a new recordset of the schema's columns holding
    /// the rows of the data text, with nothing pending, on its first row.
    void GetADODBRstFromADONetXML(const QString &schemaText, const QString &dataText, com::Variant &recordset)
    {
        const Schema schema = readSchema(schemaText);
        QString data = dataText;
        data.remove(QRegularExpression(QStringLiteral("^\\s*<\\?xml[^>]*\\?>")));
        if (data.endsWith(QLatin1String("</NewDataSet>"))) data.chop(13);
        xml::DomDocument doc;
        if (!doc.loadXML(QStringLiteral("<rows>") + data + QStringLiteral("</rows>")))
            fail(QStringLiteral("Dati ADO.NET non leggibili: ") + doc.parseError());

        auto rs = ado::Recordset::create();
        for (const Column &c : schema.columns) rs->Fields()->Append(c.name, c.type, c.size, ado::adFldMayBeNull);
        rs->Open();
        for (const xml::DomNode &row : doc.documentElement().getElementsByTagName(schema.table)) {
            rs->AddNew();
            for (const xml::DomNode &value : row.childElements()) {
                const ado::FieldPtr field = rs->Fields()->find(decodeName(value.nodeName()));
                if (!field) fail(QStringLiteral("Colonna [") + decodeName(value.nodeName()) + QStringLiteral("] non presente nello schema ADO.NET"));
                field->setValue(typedValue(field->Type(), value.text()));
            }
            rs->Update();
        }
        if (rs->RecordCount() > 0) {
            rs->UpdateBatch(ado::adAffectAll);
            rs->MoveFirst();
        }
        recordset = com::Variant(com::DispatchPtr(rs));
    }

    /// The recordset's rows (those its filter shows) with their values now,
    /// as a data set with its schema inline; the recordset keeps its place.
    QString GetADONetRecordsetXML(com::Variant &recordset, com::Variant &tableName, const com::Variant &)
    {
        auto rs = std::dynamic_pointer_cast<ado::Recordset>(recordset.toObject());
        if (!rs) com::raiseError(com::vbErrTypeMismatch);
        const QString table = tableName.toString();
        const std::vector<Column> columns = columnsOf(*rs);
        QString out = QStringLiteral("<NewDataSet>") + schemaText(table, columns);
        const QString element = encodeName(table);
        std::vector<QString> names;
        for (const Column &c : columns) names.push_back(encodeName(c.name));
        auto rows = rs->Clone();
        rows->setFilter(rs->Filter());
        for (rows->RecordCount() > 0 ? rows->MoveFirst() : void(); !rows->EOF_(); rows->MoveNext()) {
            out += QLatin1Char('<') + element + QLatin1Char('>');
            for (size_t i = 0; i < columns.size(); ++i) {
                const com::Variant v = rows->Fields()->Item(int(i))->Value();
                if (v.isNullish()) continue;
                out += QLatin1Char('<') + names[i] + QLatin1Char('>') + escaped(valueText(columns[i].type, v))
                       + QStringLiteral("</") + names[i] + QLatin1Char('>');
            }
            out += QStringLiteral("</") + element + QLatin1Char('>');
        }
        return out + QStringLiteral("</NewDataSet>");
    }
};

} // namespace

void registerADOtoNet()
{
    com::registerFactory(QString::fromLatin1(kADOtoNetProgId), [] { return com::DispatchPtr(std::make_shared<ADOtoNet>()); });
}

} // namespace kweb::engines
