// The pages' replies as recordsets: the PHP pages' generic row document,
// typed by the table's columns, and the ASP and ASPX pages' persisted XML or
// ADO.NET forms, recognised by their first characters.

#include "kestrel_web/modWebXml_p.h"

#include "kestrel_web/webErrors_p.h"

#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "database/itfProgress.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "table/clsTable.h"
#include "util/modGlobal_sql.h"
#include "util/modGlobal_types.h"

#include "ado/Recordset.h"
#include "ado/Stream.h"
#include "com/ComError.h"
#include "xml/XmlDomObject.h"

namespace kweb::modWeb {

namespace {

[[noreturn]] void fail(const QString &message) { RaiseLibraryError(QStringLiteral("modWeb"), krxrCustomError, message); }

// Re-raises the failure with the conversion's name in front of its text.
[[noreturn]] void raisePrefixed(const com::ComError &e, const QString &prefix)
{
    SaveError(e);
    Saved().description = prefix + Saved().description;
    RaiseSavedError();
}

// A field built for a row document's column: the table's type and size, or
// a variant of 64 for a name the table does not know.
void appendField(ado::Recordset &rs, const std::shared_ptr<clsDefColumn> &column, const QString &name)
{
    if (column) {
        rs.Fields()->Append(name, ::modGlobal::GetADODataTypeForDB(krxtMSJet, column->dataType(), 0),
                            column->DataSize(), ado::adFldMayBeNull);
    } else {
        rs.Fields()->Append(name, ado::adVariant, 64, ado::adFldUnspecified);
    }
}

ado::RecordsetPtr rowsOfDocument(xml::DomDocument &doc, const std::shared_ptr<clsDatabase> &database,
                                 const QString &tableName, const std::shared_ptr<itfProgress> &progress)
{
    auto rs = ado::Recordset::create();
    const xml::DomNode root = doc.documentElement();
    if (root.isNull()) fail(QStringLiteral("Il risultato (XML) è vuoto (documento mancante)"));
    const QList<xml::DomNode> rows = root.getElementsByTagName(QStringLiteral("row"));
    if (rows.isEmpty() && root.nodeName().compare(QLatin1String("result"), Qt::CaseInsensitive) != 0) {
        if (!root.getElementsByTagName(QStringLiteral("error")).isEmpty())
            fail(QStringLiteral("Errore nei dati XML:\r") + root.text());
        fail(QStringLiteral("Nessuna risultato (result) è presente nei dati (XML)\r\rTesto del risultato: ") + root.text());
    }
    const std::shared_ptr<clsTable> table = database->Tables()->Item(com::Variant(tableName));
    if (rows.isEmpty()) {
        const auto columns = table->Columns();
        for (int i = 1; i <= columns->Count(); ++i) {
            const auto column = columns->Item(i);
            appendField(*rs, column, column->Name());
        }
        rs->Open();
        return rs;
    }
    for (const xml::DomNode &field : rows.first().childElements()) {
        const QString name = field.nodeName();
        appendField(*rs, table->ColExist(name) ? table->ColField(name, false) : nullptr, name);
    }
    rs->Open();

    const int32_t total = int32_t(rows.size());
    if (progress) progress->OnStart(krxeSetTableRow, total);
    int32_t counter = 0;
    for (const xml::DomNode &row : rows) {
        ++counter;
        if (progress && !progress->OnProgress(krxeSetTableRow, total, counter, nullptr, nullptr))
            RaiseLibraryError(QStringLiteral("modWeb.WEB_GetRecordsetFromXML()"), krxrInternalCancelException);
        rs->AddNew();
        for (const xml::DomNode &value : row.childElements()) {
            const ado::FieldPtr &field = rs->Fields()->Item(value.nodeName());
            field->setValue(::modGlobal::GetTypeValueFromStr(value.text(), ::modGlobal::GetDataTypeFromADOType(field->Type())));
        }
        rs->UpdateBatch(ado::adAffectAll);
    }
    if (progress) progress->OnEnd(krxeSetTableRow, total);
    return rs;
}

} // namespace

com::DispatchPtr &SharedXMLDocument()
{
    thread_local com::DispatchPtr doc;
    return doc;
}

xml::DomDocument &DomOf(const com::DispatchPtr &document)
{
    auto object = std::dynamic_pointer_cast<xml::DomDocumentObject>(document);
    if (!object) com::raiseError(com::vbErrTypeMismatch);
    return object->document();
}

QString xmlTextOf(const com::DispatchPtr &document) { return DomOf(document).xml(); }

ado::RecordsetPtr WEB_GetRecordsetFromXML(const QString &xml, const std::shared_ptr<clsDatabase> &database,
                                          const QString &tableName, const std::shared_ptr<itfProgress> &progress)
{
    com::DispatchPtr doc;
    try {
        if (!SharedXMLDocument()) SharedXMLDocument() = NewXMLDocument();
        doc = SharedXMLDocument();
        if (xml.isEmpty()) fail(QStringLiteral("Dati (XML) vuoti, operazione interrotta."));
        if (!DomOf(doc).loadXML(xml)) fail(QStringLiteral("Errore nel caricamento dei dati XML:\r\r") + xml);
        if (database && !tableName.isEmpty()) return rowsOfDocument(DomOf(doc), database, tableName, progress);
    } catch (const com::ComError &e) {
        raisePrefixed(e, QStringLiteral("[XML to Recordset Conversion] - "));
    }
    // No table to type the fields: the text is the data access objects' own XML.
    auto rs = ado::Recordset::create();
    try {
        rs->Open(com::Variant(doc));
    } catch (const com::ComError &e) {
        SaveError(e);
        const QString reason = Saved().description;
        ClearError();
        fail(QStringLiteral("Errore nei dati XML:\r") + DomOf(doc).documentElement().text() + QStringLiteral("\r\r")
             + reason);
    }
    return rs;
}

namespace {

// The schema and the data of an ADO.NET reply for the converter.
struct NetParts {
    QString schema, data;
};

NetParts splitAtSchemaEnd(const QString &reply, bool dataSet)
{
    IsADOtoNetAvailable(false, true);
    static const QString kSchemaEnd = QStringLiteral("</xs:schema>");
    const qsizetype end = reply.indexOf(kSchemaEnd);
    if (end < 0)
        fail(QStringLiteral("Schema Dati (XML in formato compatibile ADO.Net) non identificato.\r\r") + reply);
    const qsizetype after = end + kSchemaEnd.size();
    if (dataSet) {
        // The data set's own closing tag ends the reply.
        return {reply.mid(12, after - 12),
                QStringLiteral("<DocumentElement>") + reply.mid(after).chopped(std::min<qsizetype>(13, reply.size() - after))
                    + QStringLiteral("</DocumentElement>")};
    }
    QString data = reply.mid(after);
    if (data.endsWith(QLatin1String("</xml>"))) data.chop(6);
    return {reply.left(after), data};
}

// The data access objects read their persisted XML from the text itself: a
// document object parsed and written out again would only hand them the same
// text, at the cost of two more passes over a reply of thousands of rows.
// Null where they cannot read it: the document's road then tells why.
ado::RecordsetPtr rowsOfPersistedText(const QString &xml)
{
    auto stream = ado::Stream::create();
    stream->setType(ado::adTypeBinary);
    stream->Open();
    stream->Write(com::Variant(com::SafeArray::fromBytes(xml.toUtf8())));
    auto rs = ado::Recordset::create();
    try {
        rs->Open(com::Variant(com::DispatchPtr(stream)));
    } catch (const com::ComError &) {
        com::Err().clear();
        return nullptr;
    }
    return rs;
}

ado::RecordsetPtr convertNet(const NetParts &parts)
{
    std::vector<com::Variant> args{com::Variant(parts.schema), com::Variant(parts.data),
                                   com::Variant(com::DispatchPtr(ado::Recordset::create()))};
    com::invoke(GetADOtoNet(), QStringLiteral("GetADODBRstFromADONetXML"), com::DispKind::Method, args);
    auto rs = std::dynamic_pointer_cast<ado::Recordset>(args[2].toObject());
    if (!rs) com::raiseError(com::vbErrTypeMismatch);
    return rs;
}

} // namespace

ado::RecordsetPtr WEB_GetRecordsetFromADOXML(const QString &xml, const QString &tableName,
                                             const std::shared_ptr<clsConnection> &forConnection)
{
    try {
        if (!SharedXMLDocument()) SharedXMLDocument() = NewXMLDocument();
        xml::DomDocument &doc = DomOf(SharedXMLDocument());
        ado::RecordsetPtr rs;
        if (xml.isEmpty()) {
            fail(QStringLiteral("Dati (XML) vuoti."));
        } else if (xml.startsWith(QLatin1String("<xml xmlns:s"))) {
            rs = rowsOfPersistedText(xml);
            if (!rs && !doc.loadXML(xml)) fail(QStringLiteral("Errore nel caricamento dei dati XML: \r\r") + xml);
        } else if (xml.contains(QLatin1String("<rs:data")) && xml.startsWith(QLatin1String("<xml>"))) {
            if (!forConnection) {
                fail(QStringLiteral("Impossibile caricare i dati XML senza informazioni XSLt (ADODB) e senza una "
                                    "connessione di riferimento, dati: \r\r")
                     + xml);
            }
            const QString schema = xmlTextOf(GetADOSchemaDocument(forConnection, tableName));
            const qsizetype end = schema.lastIndexOf(QLatin1String("</xml>"));
            if (end < 0) fail(QStringLiteral("Impossibile caricare i dati XML senza l'elemento </xml>, dati: \r\r") + xml);
            if (!doc.loadXML(schema.left(end) + xml.mid(5)))
                fail(QStringLiteral("Errore nel caricamento dei dati XML con XSLt aggiunto: \r\r") + xml);
        } else if (xml.startsWith(QLatin1String("<xml><DocumentElement")) || xml.startsWith(QLatin1String("<DocumentElement"))) {
            if (!forConnection) {
                fail(QStringLiteral("Impossibile caricare i dati XML senza informazioni XSLT (ADO.NET) e senza una "
                                    "connessione di riferimento, dati: \r\r")
                     + xml);
            }
            const QString schema = GetADONetSchemaXML(forConnection, tableName);
            const QString data = xml.startsWith(QLatin1String("<xml>")) ? xml.mid(5).chopped(std::min<qsizetype>(6, xml.size() - 5)) : xml;
            rs = convertNet({schema, data});
        } else if (xml.startsWith(QLatin1String("<NewDataSet>"))) {
            rs = convertNet(splitAtSchemaEnd(xml, true));
        } else if (xml.startsWith(QLatin1String("<?xml version=\"1.0\"?>"))) {
            rs = convertNet(splitAtSchemaEnd(xml, false));
        } else if (!doc.loadXML(xml)) {
            fail(QStringLiteral("Dati (XML) non supportati.\r\r") + xml);
        } else {
            fail(QStringLiteral("Dati (XML) non riconosciuti.\r\r") + xml);
        }
        if (!rs) {
            rs = ado::Recordset::create();
            rs->Open(com::Variant(SharedXMLDocument()));
        }
        SharedXMLDocument().reset();
        return rs;
    } catch (const com::ComError &e) {
        raisePrefixed(e, QStringLiteral("[ADO XML to Recordset Conversion] - "));
    }
}

} // namespace kweb::modWeb
