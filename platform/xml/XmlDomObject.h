#pragma once

// The XML document as an object reached by name: what code that creates a
// document by its programmatic identifier gets, and what the data access
// objects save a recordset into and open one from.
//
//     com::DispatchPtr doc = com::CreateObject(u"MSXML.DOMDocument"_s);   // after xml::registerFactories()
//     rs->Save(com::Variant(doc), ado::adPersistXML);
//     QString text = com::getProperty(doc, u"xml"_s).toString();
//
// Members by name: "xml" (read: the document's text), "loadXML" (text, True
// when it parsed), "load" (a file's path, likewise), "save" (a file's path;
// a file that cannot be written raises 75), "parseError" (read: why the last
// load failed).

#include "xml/XmlDom.h"

#include "com/Dispatchable.h"

#include <QString>

namespace xml {

class DomDocumentObject final : public com::Dispatchable<DomDocumentObject> {
public:
    static const com::DispatchTable<DomDocumentObject> &dispatchTable();

    QString xml() const;
    bool loadXML(const QString &text);
    bool load(const QString &path);
    void save(const QString &path) const;
    QString parseError() const { return m_document.parseError(); }

    /// The document behind the object.
    DomDocument &document() { return m_document; }

private:
    DomDocument m_document;
};

/// One element of a document as an object: "nodeName" (with its prefix),
/// "baseName" (without), "text".
class DomNodeObject final : public com::Dispatchable<DomNodeObject> {
public:
    static const com::DispatchTable<DomNodeObject> &dispatchTable();

    explicit DomNodeObject(DomNode node) : m_node(std::move(node)) {}
    QString nodeName() const { return m_node.nodeName(); }
    QString baseName() const { return m_node.baseName(); }
    QString text() const { return m_node.text(); }

    const DomNode &node() const { return m_node; }

private:
    DomNode m_node;
};

/// Registers "MSXML.DOMDocument" with the factory registry (once per run).
void registerFactories();

} // namespace xml
