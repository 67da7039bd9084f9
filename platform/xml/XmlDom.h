#pragma once

// An XML document object model over libxml2, with the members the program
// uses of the old DOM: load and save a document, walk its elements by
// qualified name ("s:Schema"), read and change texts and attributes.
//
//     xml::DomDocument doc;
//     if (!doc.loadXML(text)) report(doc.parseError());
//     for (xml::DomNode type : doc.getElementsByTagName(u"s:AttributeType"_s))
//         type.firstChildElement(u"s:datatype"_s).setAttribute(u"rs:dbtype"_s, u"currency"_s);
//     QString changed = doc.xml();
//
// Names are matched as written, prefix included, as the old DOM's
// getElementsByTagName did. A node keeps its document alive.

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace xml {

class DomDocument;

class DomNode {
public:
    DomNode() = default;
    bool isNull() const { return m_node == nullptr; }
    /// The qualified name ("s:datatype"); "#text" for a text node.
    QString nodeName() const;
    /// The name without its prefix.
    QString baseName() const;
    /// The namespace the element's name is in; empty when none.
    QString namespaceURI() const;
    /// All the text inside the node.
    QString text() const;
    /// Replaces the node's content by a text.
    void setText(const QString &text);
    /// The attribute by its qualified name; empty when missing.
    QString getAttribute(const QString &name) const;
    bool hasAttribute(const QString &name) const;
    void setAttribute(const QString &name, const QString &value);
    /// The qualified names of the element's attributes in order, its
    /// namespace declarations ("xmlns:rs") first, as the old DOM listed them.
    QStringList attributeNames() const;
    /// Removes an attribute; a namespace declaration ("xmlns", "xmlns:rs")
    /// is removed as well, and the names that used it keep their prefix as
    /// plain text ("rs:data"), as the old DOM's text then showed them.
    void removeAttribute(const QString &name);
    /// The node this one is a child of; a null node for the root's parent.
    DomNode parentNode() const;
    /// Takes a child out of this node (the child is then in no tree).
    void removeChild(const DomNode &child);
    /// Moves `newChild` from wherever it is to the place of `oldChild`, a
    /// child of this node, which is taken out.
    void replaceChild(const DomNode &newChild, const DomNode &oldChild);
    /// The element children, in order.
    QList<DomNode> childElements() const;
    /// The first element child of that name; a null node when none.
    DomNode firstChildElement(const QString &name = QString()) const;
    /// Every element of that name below this one, in document order.
    QList<DomNode> getElementsByTagName(const QString &name) const;
    /// Appends a new element child and returns it.
    DomNode appendElement(const QString &name);
    /// The document the node belongs to (an empty one for a null node).
    DomDocument ownerDocument() const;

private:
    friend class DomDocument;
    DomNode(std::shared_ptr<void> doc, void *node) : m_doc(std::move(doc)), m_node(node) {}
    std::shared_ptr<void> m_doc;  ///< keeps the document alive
    void *m_node = nullptr;
};

class DomDocument {
public:
    DomDocument();
    ~DomDocument();
    /// Parses a text; false (with parseError) when it is no well-formed XML,
    /// and the document is then empty.
    bool loadXML(const QString &text);
    /// Parses a file; false when it cannot be read or parsed.
    bool load(const QString &path);
    /// The document as text, with its XML declaration.
    QString xml() const;
    /// Writes the document as UTF-8; false when the file cannot be written.
    bool save(const QString &path) const;
    /// The root element; a null node for an empty document.
    DomNode documentElement() const;
    /// Makes the document a new one whose root element has that name.
    DomNode createRoot(const QString &name);
    QList<DomNode> getElementsByTagName(const QString &name) const;
    /// The reason the last load failed, with its line.
    QString parseError() const { return m_parseError; }

private:
    friend class DomNode;
    void reset(void *doc);
    std::shared_ptr<void> m_doc;
    QString m_parseError;
};

} // namespace xml
