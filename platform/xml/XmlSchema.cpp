#include "xml/XmlSchema.h"

#include "xml/XmlDom.h"
#include "xml/xmlParse_p.h"

#include <QByteArray>

#include <cstdarg>
#include <cstdio>

#include <libxml/parser.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlschemas.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>
#include <libxslt/security.h>

namespace xml {

namespace {

QString fromUtf8(const char *text) { return text ? QString::fromUtf8(text).trimmed() : QString(); }

/// While it lives, libxml2 loads no document from the network: schema
/// imports and stylesheet includes resolve to local files or fail.
class NoNetwork {
public:
    NoNetwork() : m_previous(xmlGetExternalEntityLoader()) { xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader); }
    ~NoNetwork() { xmlSetExternalEntityLoader(m_previous); }
    NoNetwork(const NoNetwork &) = delete;
    NoNetwork &operator=(const NoNetwork &) = delete;

private:
    xmlExternalEntityLoader m_previous;
};

void collectError(void *context, const xmlError *error)
{
    auto *out = static_cast<QStringList *>(context);
    if (!error) return;
    QString line = fromUtf8(error->message);
    if (error->line > 0) line += QStringLiteral(" (riga %1)").arg(error->line);
    *out << line;
}

// libxml2 2.12 made the error argument const; older releases take it mutable.
void collectErrorMutable(void *context, xmlError *error) { collectError(context, error); }

/// libxml2's and libxslt's unstructured messages (a file that cannot be
/// read, a stylesheet's compile error) go to the problems of the call, not
/// to the standard error of the program.
void genericError(void *context, const char *format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    const QString line = QString::fromUtf8(text).trimmed();
    if (!line.isEmpty()) static_cast<QStringList *>(context)->append(line);
}

class CollectedErrors {
public:
    explicit CollectedErrors(QStringList &problems)
    {
        xmlSetGenericErrorFunc(&problems, genericError);
        xsltSetGenericErrorFunc(&problems, genericError);
    }
    ~CollectedErrors()
    {
        xmlSetGenericErrorFunc(nullptr, nullptr);
        xsltSetGenericErrorFunc(nullptr, nullptr);
    }
    CollectedErrors(const CollectedErrors &) = delete;
    CollectedErrors &operator=(const CollectedErrors &) = delete;
};

void freeSchema(void *schema)
{
    if (schema) xmlSchemaFree(static_cast<xmlSchemaPtr>(schema));
}

xmlDocPtr parse(const QByteArray &bytes, QStringList &problems)
{
    xmlDocPtr doc = static_cast<xmlDocPtr>(detail::parseText(bytes));
    if (!doc) {
        const xmlError *error = xmlGetLastError();
        problems << (error && error->message ? fromUtf8(error->message) : QStringLiteral("XML non valido"));
    }
    return doc;
}

} // namespace

XmlSchema::XmlSchema() = default;
XmlSchema::~XmlSchema() = default;

bool XmlSchema::load(const QString &path)
{
    m_schema.reset();
    m_loadError.clear();
    QStringList problems;
    const NoNetwork noNetwork;
    const CollectedErrors collected(problems);
    const QByteArray file = path.toLocal8Bit();
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(file.constData());
    if (!parser) {
        m_loadError = QStringLiteral("Schema non leggibile: ") + path;
        return false;
    }
    xmlSchemaSetParserStructuredErrors(parser, collectErrorMutable, &problems);
    xmlSchemaPtr schema = xmlSchemaParse(parser);
    xmlSchemaFreeParserCtxt(parser);
    if (!schema) {
        m_loadError = problems.isEmpty() ? QStringLiteral("Schema non valido: ") + path : problems.join(u'\n');
        return false;
    }
    m_schema = std::shared_ptr<void>(schema, freeSchema);
    return true;
}

QStringList XmlSchema::validate(const DomDocument &document) const { return validateXML(document.xml()); }

QStringList XmlSchema::validateXML(const QString &text) const
{
    QStringList problems;
    if (!m_schema) return {QStringLiteral("Schema non caricato") + (m_loadError.isEmpty() ? QString() : QStringLiteral(": ") + m_loadError)};
    // Parsed again from its text, so that prefixed names written as plain
    // names meet the namespaces that the text declares.
    xmlDocPtr doc = parse(text.toUtf8(), problems);
    if (!doc) return problems;
    xmlSchemaValidCtxtPtr validator = xmlSchemaNewValidCtxt(static_cast<xmlSchemaPtr>(m_schema.get()));
    xmlSchemaSetValidStructuredErrors(validator, collectErrorMutable, &problems);
    const int result = xmlSchemaValidateDoc(validator, doc);
    xmlSchemaFreeValidCtxt(validator);
    xmlFreeDoc(doc);
    if (result != 0 && problems.isEmpty()) problems << QStringLiteral("Documento non valido");
    return problems;
}

QString transformNode(const DomDocument &document, const DomDocument &stylesheet, QString *error)
{
    QStringList problems;
    const auto fail = [&](const QString &why) {
        if (error) *error = problems.isEmpty() ? why : why + QStringLiteral(": ") + problems.join(u'\n');
        return QString();
    };
    if (error) error->clear();
    const NoNetwork noNetwork;
    const CollectedErrors collected(problems);
    xmlDocPtr styleDoc = parse(stylesheet.xml().toUtf8(), problems);
    if (!styleDoc) return fail(QStringLiteral("Foglio di stile non valido"));
    // The stylesheet owns its document from here on.
    xsltStylesheetPtr style = xsltParseStylesheetDoc(styleDoc);
    if (!style) {
        xmlFreeDoc(styleDoc);
        return fail(QStringLiteral("Foglio di stile non valido"));
    }
    xmlDocPtr source = parse(document.xml().toUtf8(), problems);
    if (!source) {
        xsltFreeStylesheet(style);
        return fail(QStringLiteral("Documento non valido"));
    }
    xsltTransformContextPtr context = xsltNewTransformContext(style, source);
    // A stylesheet may read and write no file and reach no network.
    xsltSecurityPrefsPtr prefs = xsltNewSecurityPrefs();
    for (xsltSecurityOption option : {XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY, XSLT_SECPREF_READ_NETWORK,
                                      XSLT_SECPREF_WRITE_NETWORK})
        xsltSetSecurityPrefs(prefs, option, xsltSecurityForbid);
    xsltSetCtxtSecurityPrefs(prefs, context);
    xmlDocPtr result = xsltApplyStylesheetUser(style, source, nullptr, nullptr, nullptr, context);
    QString text;
    if (result) {
        xmlChar *out = nullptr;
        int size = 0;
        if (xsltSaveResultToString(&out, &size, result, style) == 0 && out)
            text = QString::fromUtf8(reinterpret_cast<const char *>(out), size);
        xmlFree(out);
        xmlFreeDoc(result);
    }
    xsltFreeTransformContext(context);
    xsltFreeSecurityPrefs(prefs);
    xmlFreeDoc(source);
    xsltFreeStylesheet(style);
    if (!result) return fail(QStringLiteral("Trasformazione non riuscita"));
    return text;
}

} // namespace xml
