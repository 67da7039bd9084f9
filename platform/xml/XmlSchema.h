#pragma once

// XSD validation and XSL transforms over libxml2 and libxslt, in place of the
// old DOM's schema cache and transformNode.
//
//     xml::XmlSchema schema;
//     if (!schema.load(folder + u"/FatturaPA_1.2.xsd"_s)) report(schema.loadError());
//     const QStringList problems = schema.validate(invoice);   // empty: valid
//
//     QString html = xml::transformNode(invoice, stylesheet);  // empty, with an error text, on failure
//
// A schema is compiled from local files only: an import or include that
// names a network address is not fetched, and compiling fails instead.

#include <QString>
#include <QStringList>

#include <memory>

namespace xml {

class DomDocument;

class XmlSchema {
public:
    XmlSchema();
    ~XmlSchema();
    XmlSchema(const XmlSchema &) = delete;
    XmlSchema &operator=(const XmlSchema &) = delete;

    /// Compiles the schema file and what it imports; false, with loadError,
    /// when a file is missing or is no valid schema.
    bool load(const QString &path);
    bool isLoaded() const { return m_schema != nullptr; }
    QString loadError() const { return m_loadError; }

    /// The document as its text reads (prefixes bound to the namespaces it
    /// declares), against the schema: one line per problem, with its line
    /// number; empty when it is valid. A schema not loaded is one problem.
    QStringList validate(const DomDocument &document) const;
    /// The same for a text; a text that is no well-formed XML is one problem.
    QStringList validateXML(const QString &text) const;

private:
    std::shared_ptr<void> m_schema;
    QString m_loadError;
};

/// The document transformed by the stylesheet, as text in the stylesheet's
/// output method; empty, with `error` set, when the stylesheet is not valid
/// or the transform fails. Stylesheets read no network address.
QString transformNode(const DomDocument &document, const DomDocument &stylesheet, QString *error = nullptr);

} // namespace xml
