// Recordsets written as persisted XML for the pages, the reshaping of such a
// document, the schemas the library keeps per reference connection, and the
// thread's converter of the ADO.NET forms.

#include "kestrel_web/modWebXml_p.h"

#include "kestrel_web/engines/engines_p.h"
#include "kestrel_web/modWeb_p.h"
#include "kestrel_web/webErrors_p.h"

#include "connection/clsConnection.h"

#include "ado/Connection.h"
#include "ado/Recordset.h"
#include "com/ComError.h"
#include "xml/XmlDomObject.h"

namespace kweb::modWeb {

namespace {

// The flag is needed beside the pointer because a null object alone cannot tell "not asked yet"
// from "asked and not found".
struct Converter {
    com::DispatchPtr object;
    bool tried = false;
};
// Each thread has its own converter and its own memory of the attempt, so asking again on one
// thread changes nothing for the others.
Converter &converter()
{
    thread_local Converter c;
    return c;
}

// Where no row has a null OID, the result has all the table's columns and no rows, which is enough
// to describe the schema.
QString schemaQuery(const QString &tableName)
{
    return QStringLiteral("SELECT * FROM ") + tableName + QStringLiteral(" WHERE OID IS NULL");
}

} // namespace

com::DispatchPtr NewXMLDocument()
{
    // The document class has to be registered before it can be created by name.
    xml::registerFactories();
    try {
        return com::CreateObject(QStringLiteral("MSXML.DOMDocument"));
    } catch (const com::ComError &e) {
        // The error is saved first because the next line extends the saved copy: the hint goes in
        // front and the original description stays behind it.
        SaveError(e);
        Saved().description = QStringLiteral("Installare Microsoft XML v.6 o successivo (msxml6.msi), ") + Saved().description;
        RaiseSavedError();
    }
}

// Renames first and removes afterwards, since the schema is the only place that pairs the two
// names of a column. With name "c1" and rs:name "Code", a row's c1="7" becomes Code="7". The
// document returned is the one passed in.
com::DispatchPtr PrepareADOXMLDocument(const com::DispatchPtr &document, bool removeSchema, bool removeData)
{
    xml::DomDocument &doc = DomOf(document);
    const QList<xml::DomNode> schemas = doc.getElementsByTagName(QStringLiteral("s:Schema"));
    const QList<xml::DomNode> datas = doc.getElementsByTagName(QStringLiteral("rs:data"));
    // value(0) gives a null node when the list is empty, so a document lacking either part passes
    // through with that part's steps skipped.
    const xml::DomNode schema = schemas.value(0);
    const xml::DomNode data = datas.value(0);
    if (!schema.isNull()) {
        const QList<xml::DomNode> children = schema.childElements();
        // The column definitions sit one level down, inside the schema's first child element.
        const QList<xml::DomNode> definitions = children.isEmpty() ? QList<xml::DomNode>() : children.first().childElements();
        for (xml::DomNode definition : definitions) {
            if (!definition.hasAttribute(QStringLiteral("name")) || !definition.hasAttribute(QStringLiteral("rs:name")))
                continue;
            const QString xmlName = definition.getAttribute(QStringLiteral("name"));
            const QString ownName = definition.getAttribute(QStringLiteral("rs:name"));
            // Renaming rows that are about to be dropped would be wasted work. Only direct
            // children of rs:data are visited, so a row inside a wrapper such as rs:insert keeps
            // its names.
            if (!data.isNull() && !removeData) {
                for (xml::DomNode row : data.childElements()) {
                    // A row already using the column's own name keeps its value, which also covers
                    // a column whose two names are equal. A row without the attribute has no value
                    // for that field and gets none.
                    if (row.hasAttribute(ownName) || !row.hasAttribute(xmlName)) continue;
                    const QString value = row.getAttribute(xmlName);
                    row.removeAttribute(xmlName);
                    row.setAttribute(ownName, value);
                }
            }
            // With rs:name gone, a second pass over the document finds nothing to rename. A schema
            // to be removed is not worth editing.
            if (!removeSchema) {
                definition.setAttribute(QStringLiteral("name"), ownName);
                definition.removeAttribute(QStringLiteral("rs:name"));
            }
        }
    }
    xml::DomNode root = doc.documentElement();
    if (removeSchema && !schema.isNull()) {
        root.removeChild(schema);
        // The names are read again after each removal, so the loop never works from an outdated
        // list. The attributes go only when a schema was really removed.
        for (QStringList names = root.attributeNames(); !names.isEmpty(); names = root.attributeNames())
            root.removeAttribute(names.first());
    }
    if (removeData && !data.isNull()) root.removeChild(data);
    return document;
}

// Saves the recordset into a document and, for a single row in edit, unwraps the pending change
// into a plain z:row under rs:data. With useShared the result is the thread's own document, and
// the next shared call overwrites it; a caller who wants to keep the result must pass false.
com::DispatchPtr GetXMLFromRecordset(const ado::RecordsetPtr &rs, bool useShared)
{
    com::DispatchPtr &shared = SharedXMLDocument();
    com::DispatchPtr target = useShared && shared ? shared : NewXMLDocument();
    rs->Save(com::Variant(target), ado::adPersistXML);
    xml::DomDocument &doc = DomOf(target);
    // A save can return without an error and still leave the document empty; the missing root
    // element is how that shows.
    if (doc.documentElement().isNull()) {
        RaiseErrorMsg(QStringLiteral("modWeb.GetXMLFromRecordset"),
                      QStringLiteral("Conversione Recorset in XML fallita, installare l'ultima versione di Microsost "
                                     "XML (msxml6.msi)"));
    }
    if (rs->RecordCount() == 1) {
        const int mode = rs->EditMode();
        const QList<xml::DomNode> rows = doc.getElementsByTagName(QStringLiteral("z:row"));
        xml::DomNode data = doc.getElementsByTagName(QStringLiteral("rs:data")).value(0);
        // A new row is saved inside rs:insert; putting the row in the wrapper's place leaves it
        // directly under rs:data, like any stored row.
        if (mode == ado::adEditAdd && !rows.isEmpty()) {
            const xml::DomNode insert = data.getElementsByTagName(QStringLiteral("rs:insert")).value(0);
            if (!insert.isNull()) insert.parentNode().replaceChild(rows.first(), insert);
        } else if (mode == ado::adEditInProgress && rows.size() >= 2) {
            // In rs:update the first row holds the original values and the second only the changed
            // ones. Original A=1 B=2 with change B=3 is merged into A=1 B=3, and the merged row
            // replaces the whole wrapper.
            xml::DomNode complete = rows[0];
            const xml::DomNode changed = rows[1];
            // A value given to a field that had none is carried too: its
            // change would be lost with the wrapper otherwise.
            for (const QString &name : changed.attributeNames()) {
                // Namespace declarations show up among the attributes but are no fields.
                if (name.startsWith(QLatin1String("xmlns"))) continue;
                complete.setAttribute(name, changed.getAttribute(name));
            }
            complete.removeAttribute(QStringLiteral("xmlns:z"));
            const xml::DomNode update = data.getElementsByTagName(QStringLiteral("rs:update")).value(0);
            if (!update.isNull()) update.parentNode().replaceChild(complete, update);
        }
    }
    // Kept only now, so a new document that failed to fill does not become the thread's shared
    // one.
    if (useShared) shared = target;
    return target;
}

// Builds the document on the first request for a table and keeps it under a key made from the
// table name; later requests through the same connection get it without a query. A change to the
// table's columns is therefore not seen while the entry lives.
com::DispatchPtr GetADOSchemaDocument(const std::shared_ptr<clsConnection> &forConnection, const QString &tableName)
{
    const QString key = QStringLiteral("XSLT_DOM_") + tableName;
    try {
        if (com::DispatchPtr kept = forConnection->Objs(key)) return kept;
    } catch (const com::ComError &) {
        // Not readable counts as not kept.
    }
    try {
        auto rs = ado::Recordset::create();
        rs->Open(com::Variant(schemaQuery(tableName)), com::Variant(com::DispatchPtr(forConnection->ADOConnectionSys())),
                 ado::adOpenStatic, ado::adLockOptimistic);
        // Must not use the shared document: it is kept for later requests, and the next shared
        // conversion would overwrite it. The flags keep the schema and drop the data.
        com::DispatchPtr doc = PrepareADOXMLDocument(GetXMLFromRecordset(rs, false), false, true);
        forConnection->setObjs(key, doc);
        rs->Close();
        return doc;
    } catch (const com::ComError &e) {
        SaveError(e);
        Saved().description = QStringLiteral("Errore durante l'accesso ai dati XSLT per la tabella [") + tableName
                              + QStringLiteral("], ") + Saved().description;
        RaiseSavedError();
    }
}

// Works like GetADOSchemaDocument, but keeps a text and has the converter produce it. An empty
// text counts as not kept, so it is asked for again.
QString GetADONetSchemaXML(const std::shared_ptr<clsConnection> &forConnection, const QString &tableName)
{
    const QString key = QStringLiteral("XSLT_NET_DOM_") + tableName;
    try {
        const QString kept = forConnection->Strs(key).toString();
        if (!kept.isEmpty()) return kept;
    } catch (const com::ComError &) {
        // Not readable counts as not kept.
    }
    try {
        // Raises when the converter is disabled or absent, so GetADOtoNet below returns an object.
        // Being inside the try, that error also gets the table name in front.
        IsADOtoNetAvailable(false, true);
        const QString schema =
            com::callMethod(GetADOtoNet(), QStringLiteral("GetADONetTableXML"),
                            {com::Variant(forConnection->GetConnectionStringADO(false, false, true)),
                             com::Variant(tableName), com::Variant(schemaQuery(tableName)), com::Variant::missing(),
                             com::Variant(true)})
                .toString();
        forConnection->setStrs(key, com::Variant(schema));
        return schema;
    } catch (const com::ComError &e) {
        SaveError(e);
        Saved().description = QStringLiteral("Errore durante l'accesso ai dati XSLT (ADOtoNet.GetADONetTableXML) per la tabella [")
                              + tableName + QStringLiteral("], ") + Saved().description;
        RaiseSavedError();
    }
}

// When the support is disabled the converter is not even looked for, and renew has no effect.
bool IsADOtoNetAvailable(bool renew, bool raiseError)
{
    const bool disabled = DisableADOtoNet();
    bool available = false;
    if (!disabled) {
        // Only the flag is cleared, not the object: if the new attempt fails, a converter made
        // earlier remains and the answer is still true.
        if (renew) converter().tried = false;
        available = GetADOtoNet() != nullptr;
    }
    if (available || !raiseError) return available;
    RaiseLibraryError(QString::fromLatin1(engines::kADOtoNetProgId), krxrInvalidOperation,
                      disabled ? QStringLiteral("L'oggetto [Marrowick] risulta installato nel sistema ma il supporto "
                                                "[ADOtoNet] è stato disabilitato")
                               : QStringLiteral("L'oggetto [Marrowick] non risulta installato nel sistema"));
}

// At most one attempt per thread until a renewal, whether it succeeds or not. A converter
// registered after a failed attempt stays unseen until IsADOtoNetAvailable is called with renew.
com::DispatchPtr GetADOtoNet()
{
    Converter &c = converter();
    if (c.tried) return c.object;
    try {
        // When creation throws, the assignment does not take place, which is what preserves the
        // earlier object.
        c.object = com::CreateObject(QString::fromLatin1(engines::kADOtoNetProgId));
    } catch (const com::ComError &) {
        // A converter that cannot be made leaves the one kept, if any.
        com::Err().clear();
    }
    c.tried = true;
    return c.object;
}

} // namespace kweb::modWeb
