/*
 * Lets callers that reach objects by name use an XML document and its nodes, through one table per
 * class that ties member names to methods. The document's methods pass the work on to the
 * DomDocument they wrap. Loading reports failure through its result and parseError, while saving
 * raises an error. registerFactories has to run before a document can be created by name.
 */
#include "xml/XmlDomObject.h"

#include <mutex>

namespace xml {

namespace {
constexpr int32_t kPathFileAccessError = 75;
}

const com::DispatchTable<DomDocumentObject> &DomDocumentObject::dispatchTable()
{
    // Built on the first call and shared by the objects of the class, so the reference stays
    // valid.
    static const auto t = com::DispatchTable<DomDocumentObject>(QStringLiteral("DOMDocument"))
                              .property(QStringLiteral("xml"), &DomDocumentObject::xml)
                              .property(QStringLiteral("parseError"), &DomDocumentObject::parseError)
                              .method(QStringLiteral("loadXML"), &DomDocumentObject::loadXML)
                              .method(QStringLiteral("load"), &DomDocumentObject::load)
                              .method(QStringLiteral("save"), &DomDocumentObject::save)
                              .defaultMember(QStringLiteral("xml"));
    return t;
}

// An empty document has no text at all, as the old DOM's had none.
QString DomDocumentObject::xml() const { return m_document.documentElement().isNull() ? QString() : m_document.xml(); }

bool DomDocumentObject::loadXML(const QString &text) { return m_document.loadXML(text); }

bool DomDocumentObject::load(const QString &path) { return m_document.load(path); }

void DomDocumentObject::save(const QString &path) const
{
    // The false result becomes an error because save returns nothing a caller could test.
    if (!m_document.save(path)) com::raiseError(kPathFileAccessError);
}

const com::DispatchTable<DomNodeObject> &DomNodeObject::dispatchTable()
{
    static const auto t = com::DispatchTable<DomNodeObject>(QStringLiteral("IXMLDOMElement"))
                              .property(QStringLiteral("nodeName"), &DomNodeObject::nodeName)
                              .property(QStringLiteral("baseName"), &DomNodeObject::baseName)
                              .property(QStringLiteral("text"), &DomNodeObject::text)
                              .defaultMember(QStringLiteral("text"));
    return t;
}

void registerFactories()
{
    static std::once_flag once;
    // Further calls do nothing, so each component that needs the document may call this.
    std::call_once(once, [] {
        com::registerFactory(QStringLiteral("MSXML.DOMDocument"),
                             [] { return com::DispatchPtr(std::make_shared<DomDocumentObject>()); });
    });
}

} // namespace xml
