/*
 * Reads, changes and writes XML trees through libxml2, behind light handles that hold an untyped
 * node pointer and a share of the document. Bytes pass through detail::parseText, and the tree it
 * returns goes to reset, whose shared pointer frees it through freeDocument once the last handle
 * is gone. Nodes cut out of a tree are listed in the document's _private field, so they stay
 * usable and are still freed at the end. Lookups compare qualified names as text: a prefix counts
 * as written, whatever namespace it stands for.
 */
#include "xml/XmlDom.h"
#include "xml/xmlParse_p.h"

#include <QByteArray>
#include <QFile>

#include <vector>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlerror.h>

namespace xml {

namespace {

// The handles keep a void pointer so that the header needs no libxml2 types; a null one stays
// null.
xmlNode *nodeOf(void *p) { return static_cast<xmlNode *>(p); }

// The result points into the byte array, so the callers keep that array in a local variable until
// libxml2 has copied the text.
const xmlChar *utf8(const QByteArray &bytes) { return reinterpret_cast<const xmlChar *>(bytes.constData()); }

QString fromXml(const xmlChar *text) { return text ? QString::fromUtf8(reinterpret_cast<const char *>(text)) : QString(); }

/// The qualified name of an element or attribute, prefix included.
QString qualifiedName(const xmlNode *node)
{
    const QString local = fromXml(node->name);
    if (node->ns && node->ns->prefix) return fromXml(node->ns->prefix) + QLatin1Char(':') + local;
    return local;
}

QString qualifiedName(const xmlAttr *attr)
{
    const QString local = fromXml(attr->name);
    if (attr->ns && attr->ns->prefix) return fromXml(attr->ns->prefix) + QLatin1Char(':') + local;
    return local;
}

// Namespace declarations are not among the properties in libxml2, so "xmlns:rs" is not found here.
// A null node or one that is no element has no attributes.
xmlAttr *findAttribute(xmlNode *node, const QString &name)
{
    if (!node || node->type != XML_ELEMENT_NODE) return nullptr;
    for (xmlAttr *a = node->properties; a; a = a->next) {
        if (qualifiedName(a) == name) return a;
    }
    return nullptr;
}

// Walks depth first and adds a node before its children, which gives document order; the starting
// node itself is not tested. The make callback is there because DomNode's constructor is private
// and only its members can call it.
void collect(const std::shared_ptr<void> &doc, xmlNode *node, const QString &name, QList<DomNode> &out,
             DomNode (*make)(const std::shared_ptr<void> &, xmlNode *))
{
    for (xmlNode *child = node ? node->children : nullptr; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        if (name == QLatin1String("*") || qualifiedName(child) == name) out << make(doc, child);
        collect(doc, child, name, out, make);
    }
}

// Nodes taken out of a tree stay usable while their document lives, as the
// old DOM's did, and are freed with it.
using Orphans = std::vector<xmlNode *>;

// An unlinked node is no longer reached by xmlFreeDoc, so the document lists it in _private; the
// list is made with the first such node.
void keepOrphan(xmlNode *node)
{
    xmlDoc *doc = node->doc;
    if (!doc) return;
    if (!doc->_private) doc->_private = new Orphans;
    static_cast<Orphans *>(doc->_private)->push_back(node);
}

// A node put back into a tree is the tree's again.
void adoptOrphan(xmlNode *node)
{
    // Left in the list, the node would be freed twice, once as an orphan and once with the tree.
    if (!node->doc || !node->doc->_private) return;
    auto *orphans = static_cast<Orphans *>(node->doc->_private);
    std::erase(*orphans, node);
}

// Deleter of the shared document pointer. The orphans go first because xmlFreeNode looks into the
// node's document, whose dictionary may own the node's name.
void freeDocument(void *doc)
{
    if (!doc) return;
    auto *d = static_cast<xmlDoc *>(doc);
    if (auto *orphans = static_cast<Orphans *>(d->_private)) {
        for (xmlNode *n : *orphans) xmlFreeNode(n);
        delete orphans;
        d->_private = nullptr;
    }
    xmlFreeDoc(d);
}

// What marks a parse of ours to the entity loader: the contexts libxml2
// opens for an entity's text carry their parent's mark.
char ownParseMark;
// The loader that was set before ours; loadExternal passes on to it the requests that come from
// unmarked parses.
xmlExternalEntityLoader loaderBefore = nullptr;

xmlParserInputPtr loadExternal(const char *url, const char *id, xmlParserCtxtPtr ctxt)
{
    // A document read as data names no file or address whose text becomes
    // part of it.
    if (ctxt && ctxt->_private == &ownParseMark) return nullptr;
    // Other parses may run while our loader is set, and they keep the behaviour they had.
    return loaderBefore ? loaderBefore(url, id, ctxt) : nullptr;
}

/// Our loader for the length of one parse, whichever loader the schema and
/// transform entry points have set around it.
class OwnLoader {
public:
    OwnLoader() : m_before(xmlGetExternalEntityLoader())
    {
        loaderBefore = m_before;
        xmlSetExternalEntityLoader(loadExternal);
    }
    ~OwnLoader() { xmlSetExternalEntityLoader(m_before); }
    OwnLoader(const OwnLoader &) = delete;
    OwnLoader &operator=(const OwnLoader &) = delete;

private:
    xmlExternalEntityLoader m_before;
};

// Reads libxml2's last error, so it has to be called before another parse resets it. The message
// ends in a line break, which is trimmed before the line number is added, as in "... (riga 3)".
QString lastErrorText()
{
    const xmlError *error = xmlGetLastError();
    if (!error || !error->message) return QStringLiteral("XML non valido");
    QString reason = QString::fromUtf8(error->message).trimmed();
    // libxml2 names a text that its entities swell past its bound a loop,
    // whether or not one entity refers to itself.
    if (error->code == XML_ERR_ENTITY_LOOP)
        reason = QStringLiteral("Il documento, espandendo le sue entità (ripetute o annidate), supera il limite "
                                "consentito");
    else if (error->code == XML_ERR_NO_MEMORY)
        reason = QStringLiteral("Memoria insufficiente per leggere il documento: la lettura è stata interrotta");
    return reason + QStringLiteral(" (riga ") + QString::number(error->line) + QLatin1Char(')');
}

} // namespace

// Gives the caller a document to own, or null on failure with the reason left for lastErrorText.
void *detail::parseText(const QByteArray &text, const char *encoding)
{
    const OwnLoader loader;
    // Without this, a failure that records no error of its own would be reported with the text of
    // an earlier one.
    xmlResetLastError();
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt) return nullptr;
    // The mark must be set before reading starts, since loadExternal knows our parses by it alone.
    ctxt->_private = &ownParseMark;
    // Entities are substituted as they are read, where libxml2 stops a text
    // that its entities would swell past its bound. Kept as references,
    // every read of a text would expand them again without any bound, and a
    // small file of one entity repeated would take gigabytes.
    xmlDoc *doc = xmlCtxtReadMemory(ctxt, text.constData(), int(text.size()), nullptr, encoding,
                                    XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // A parse that libxml2 gave up on without counting it against the
    // text's form (memory it could not have) leaves the part read so far as
    // a document: that is no document, as any other parse error.
    if (doc && (ctxt->errNo == XML_ERR_NO_MEMORY || ctxt->lastError.level == XML_ERR_FATAL)) {
        // No handle has seen this document yet, so it has no orphans and plain xmlFreeDoc is
        // enough.
        xmlFreeDoc(doc);
        doc = nullptr;
    }
    // Freeing the context leaves the document alone.
    xmlFreeParserCtxt(ctxt);
    return doc;
}

// ---------------------------------------------------------------- DomNode

QString DomNode::nodeName() const
{
    if (!m_node) return QString();
    xmlNode *n = nodeOf(m_node);
    return n->type == XML_TEXT_NODE ? QStringLiteral("#text") : qualifiedName(n);
}

// After removeAttribute has dropped a declaration, the prefix is part of the name itself, and this
// then gives "rs:data" whole.
QString DomNode::baseName() const { return m_node ? fromXml(nodeOf(m_node)->name) : QString(); }

QString DomNode::namespaceURI() const
{
    if (!m_node || nodeOf(m_node)->type != XML_ELEMENT_NODE || !nodeOf(m_node)->ns) return QString();
    return fromXml(nodeOf(m_node)->ns->href);
}

QString DomNode::text() const
{
    if (!m_node) return QString();
    // The content comes back as a new string that has to be freed here.
    xmlChar *content = xmlNodeGetContent(nodeOf(m_node));
    const QString text = fromXml(content);
    xmlFree(content);
    return text;
}

void DomNode::setText(const QString &text)
{
    if (!m_node) return;
    const QByteArray bytes = text.toUtf8();
    // The content is taken as plain text: special characters are escaped.
    xmlChar *escaped = xmlEncodeSpecialChars(nodeOf(m_node)->doc, utf8(bytes));
    // xmlNodeSetContent reads entity references in what it is given, so "a & b" goes in as "a
    // &amp; b" and is stored as "a & b". It frees the former children, while removeChild keeps
    // what it takes out.
    xmlNodeSetContent(nodeOf(m_node), escaped);
    xmlFree(escaped);
}

QString DomNode::getAttribute(const QString &name) const
{
    // A null node finds no attribute, so the lines below can use the node freely. An attribute
    // that is there but empty gives an empty text as well; hasAttribute tells the two apart.
    xmlAttr *attr = findAttribute(nodeOf(m_node), name);
    if (!attr) return QString();
    xmlChar *value = xmlNodeListGetString(nodeOf(m_node)->doc, attr->children, 1);
    const QString text = fromXml(value);
    xmlFree(value);
    return text;
}

bool DomNode::hasAttribute(const QString &name) const { return findAttribute(nodeOf(m_node), name) != nullptr; }

void DomNode::setAttribute(const QString &name, const QString &value)
{
    xmlNode *node = nodeOf(m_node);
    if (!node || node->type != XML_ELEMENT_NODE) return;
    // Values go in as they are, without the escaping setText needs, because these attribute calls
    // take them as plain text.
    const QByteArray v = value.toUtf8();
    if (xmlAttr *attr = findAttribute(node, name)) {
        // Passing the attribute's own namespace changes it in place and adds no second one of the
        // same name.
        xmlSetNsProp(node, attr->ns, attr->name, utf8(v));
        return;
    }
    // "rs:dbtype" splits at 2 into "rs" and "dbtype". If "rs" is declared on the node or above it,
    // the attribute joins that namespace; otherwise the whole name is kept as plain text. Either
    // way findAttribute later matches "rs:dbtype".
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    if (colon > 0) {
        const QByteArray prefix = name.left(colon).toUtf8();
        if (xmlNs *ns = xmlSearchNs(node->doc, node, utf8(prefix))) {
            const QByteArray local = name.mid(colon + 1).toUtf8();
            xmlNewNsProp(node, ns, utf8(local), utf8(v));
            return;
        }
    }
    const QByteArray n = name.toUtf8();
    xmlNewProp(node, utf8(n), utf8(v));
}

QStringList DomNode::attributeNames() const
{
    QStringList names;
    xmlNode *node = nodeOf(m_node);
    if (!node || node->type != XML_ELEMENT_NODE) return names;
    // libxml2 keeps declarations in a list apart from the attributes, so the two are walked one
    // after the other.
    for (xmlNs *ns = node->nsDef; ns; ns = ns->next)
        names << (ns->prefix ? QStringLiteral("xmlns:") + fromXml(ns->prefix) : QStringLiteral("xmlns"));
    for (xmlAttr *a = node->properties; a; a = a->next) names << qualifiedName(a);
    return names;
}

namespace {

// Every name in the tree below `node` that is in `ns` becomes its prefixed
// name without a namespace, so that the declaration can go.
void detachNamespace(xmlNode *node, xmlNs *ns)
{
    for (xmlNode *n = node; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        // Namespaces are compared by pointer: a deeper element that declares the same prefix again
        // has its own xmlNs, and names using that one stay as they are.
        if (n->ns == ns) {
            // The full name is built while the namespace is still set, since its prefix is read
            // from there.
            const QByteArray name = qualifiedName(n).toUtf8();
            n->ns = nullptr;
            xmlNodeSetName(n, utf8(name));
        }
        for (xmlAttr *a = n->properties; a; a = a->next) {
            if (a->ns != ns) continue;
            const QByteArray name = qualifiedName(a).toUtf8();
            a->ns = nullptr;
            xmlNodeSetName(reinterpret_cast<xmlNode *>(a), utf8(name));
        }
        detachNamespace(n->children, ns);
    }
}

} // namespace

void DomNode::removeAttribute(const QString &name)
{
    xmlNode *node = nodeOf(m_node);
    if (!node || node->type != XML_ELEMENT_NODE) return;
    if (name == QLatin1String("xmlns") || name.startsWith(QLatin1String("xmlns:"))) {
        // "xmlns:rs" gives "rs"; plain "xmlns" has only five characters and gives an empty prefix,
        // which stands for the default declaration.
        const QByteArray prefix = name.mid(6).toUtf8();
        // Holds the address of the pointer that leads to the current declaration, so the first one
        // and a later one are unlinked in the same way.
        xmlNs **link = &node->nsDef;
        for (xmlNs *ns = node->nsDef; ns; link = &ns->next, ns = ns->next) {
            const bool same = prefix.isEmpty() ? ns->prefix == nullptr : (ns->prefix && prefix == reinterpret_cast<const char *>(ns->prefix));
            if (!same) continue;
            // Names must let go of the declaration before it is freed, or they would point to
            // released memory.
            detachNamespace(node, ns);
            *link = ns->next;
            ns->next = nullptr;
            xmlFreeNs(ns);
            return;
        }
        return;
    }
    if (xmlAttr *attr = findAttribute(node, name)) xmlRemoveProp(attr);
}

DomNode DomNode::parentNode() const
{
    xmlNode *node = nodeOf(m_node);
    // A node taken out of its tree has no parent and gives a null node, like the root.
    if (!node || !node->parent || node->parent->type == XML_DOCUMENT_NODE) return DomNode();
    return DomNode(m_doc, node->parent);
}

void DomNode::removeChild(const DomNode &child)
{
    xmlNode *c = nodeOf(child.m_node);
    // Only a direct child is taken out; for a deeper descendant or a null node nothing happens.
    if (!c || c->parent != nodeOf(m_node)) return;
    xmlUnlinkNode(c);
    keepOrphan(c);
}

void DomNode::replaceChild(const DomNode &newChild, const DomNode &oldChild)
{
    xmlNode *o = nodeOf(oldChild.m_node);
    xmlNode *n = nodeOf(newChild.m_node);
    // Replacing a node by itself is left out here, as the steps below would unlink it before
    // looking for its place.
    if (!o || !n || o->parent != nodeOf(m_node) || n == o) return;
    xmlUnlinkNode(n);
    // The new node may be one that removeChild took out earlier; it leaves the orphan list because
    // the tree will free it from now on.
    adoptOrphan(n);
    xmlReplaceNode(o, n);
    // The replaced node is now in no tree, and its document has to remember it.
    keepOrphan(o);
}

QList<DomNode> DomNode::childElements() const
{
    QList<DomNode> out;
    for (xmlNode *child = m_node ? nodeOf(m_node)->children : nullptr; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) out << DomNode(m_doc, child);
    }
    return out;
}

DomNode DomNode::firstChildElement(const QString &name) const
{
    for (xmlNode *child = m_node ? nodeOf(m_node)->children : nullptr; child; child = child->next) {
        // An empty name accepts the first element whatever it is called. Only direct children are
        // looked at, unlike getElementsByTagName.
        if (child->type == XML_ELEMENT_NODE && (name.isEmpty() || qualifiedName(child) == name))
            return DomNode(m_doc, child);
    }
    return DomNode();
}

QList<DomNode> DomNode::getElementsByTagName(const QString &name) const
{
    QList<DomNode> out;
    collect(m_doc, nodeOf(m_node), name, out,
            [](const std::shared_ptr<void> &doc, xmlNode *n) { return DomNode(doc, n); });
    return out;
}

DomNode DomNode::appendElement(const QString &name)
{
    xmlNode *node = nodeOf(m_node);
    if (!node) return DomNode();
    const QByteArray n = name.toUtf8();
    // Given no namespace, xmlNewChild takes the parent's: appending "x" below "s:Schema" makes an
    // element whose nodeName is "s:x".
    return DomNode(m_doc, xmlNewChild(node, nullptr, utf8(n), nullptr));
}

// Shares the tree and copies nothing, so a change made through the result is seen by the other
// handles.
DomDocument DomNode::ownerDocument() const
{
    DomDocument doc;
    doc.m_doc = m_doc;
    return doc;
}

// ---------------------------------------------------------------- DomDocument

DomDocument::DomDocument() = default;
DomDocument::~DomDocument() = default;

// Takes ownership of the document. The former one lives on as long as some node still holds it.
void DomDocument::reset(void *doc) { m_doc = doc ? std::shared_ptr<void>(doc, freeDocument) : nullptr; }

bool DomDocument::loadXML(const QString &text)
{
    m_parseError.clear();
    // The text has just been turned into UTF-8, so that encoding is named outright and wins over
    // another one in the XML declaration.
    xmlDoc *doc = static_cast<xmlDoc *>(detail::parseText(text.toUtf8(), "UTF-8"));
    reset(doc);
    if (!doc) m_parseError = lastErrorText();
    return doc != nullptr;
}

bool DomDocument::load(const QString &path)
{
    m_parseError.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reset(nullptr);
        m_parseError = file.errorString();
        return false;
    }
    // The file's bytes go in undecoded, unlike the text in loadXML.
    xmlDoc *doc = static_cast<xmlDoc *>(detail::parseText(file.readAll()));
    reset(doc);
    if (!doc) m_parseError = lastErrorText();
    return doc != nullptr;
}

QString DomDocument::xml() const
{
    if (!m_doc) return QString();
    xmlChar *out = nullptr;
    int size = 0;
    // The size is in bytes, and the buffer is allocated by libxml2 and freed below.
    xmlDocDumpMemoryEnc(static_cast<xmlDoc *>(m_doc.get()), &out, &size, "UTF-8");
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(out), size);
    xmlFree(out);
    return text;
}

bool DomDocument::save(const QString &path) const
{
    // An empty document returns before the file is opened, so an existing file is not cut to
    // nothing.
    if (!m_doc) return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray bytes = xml().toUtf8();
    // A write that stops short counts as a failure too.
    return file.write(bytes) == bytes.size();
}

DomNode DomDocument::documentElement() const
{
    if (!m_doc) return DomNode();
    // A document without a root element gives a null node as well.
    return DomNode(m_doc, xmlDocGetRootElement(static_cast<xmlDoc *>(m_doc.get())));
}

DomNode DomDocument::createRoot(const QString &name)
{
    xmlDoc *doc = xmlNewDoc(reinterpret_cast<const xmlChar *>("1.0"));
    const QByteArray n = name.toUtf8();
    xmlNode *root = xmlNewNode(nullptr, utf8(n));
    // From here the document owns the root and frees it with the rest.
    xmlDocSetRootElement(doc, root);
    reset(doc);
    return DomNode(m_doc, root);
}

QList<DomNode> DomDocument::getElementsByTagName(const QString &name) const
{
    QList<DomNode> out;
    const DomNode root = documentElement();
    if (root.isNull()) return out;
    // DomNode's search starts below its node, so the root is tested here: for "a" in <a><a/></a>
    // the result has two elements, the root first.
    if (name == QLatin1String("*") || root.nodeName() == name) out << root;
    out << root.getElementsByTagName(name);
    return out;
}

} // namespace xml
