/*
 * Wraps libxml2's C calls so that callers deal in QString and an owning DocPtr; the nodes bodyOf
 * and findById return belong to the parsed document and die with it.
 */
#include "vy_data_panel/html_editor/HtmlXml_p.h"

#include <libxml/HTMLtree.h>
#include <libxml/xmlIO.h>

namespace vy::html::xml {

QString attribute(xmlNode *n, const char *name)
{
    // xmlGetProp hands back a copy that must be freed here. A missing attribute gives null, which
    // toQString turns into a null QString.
    xmlChar *v = xmlGetProp(n, x(name));
    QString s = toQString(v);
    xmlFree(v);
    return s;
}

void setAttribute(xmlNode *n, const char *name, const QString &value)
{
    xmlSetProp(n, x(name), x(value.toUtf8().constData()));
}

QString dumpNode(xmlDoc *doc, xmlNode *node)
{
    // Unformatted: the element comes back exactly as it stood.
    xmlOutputBuffer *out = xmlAllocOutputBuffer(nullptr);
    htmlNodeDumpFormatOutput(out, doc, node, "UTF-8", 0);
    xmlOutputBufferFlush(out);
    // The text is copied before the close, which frees the buffer that holds it.
    QString s = QString::fromUtf8(reinterpret_cast<const char *>(xmlOutputBufferGetContent(out)),
                                  qsizetype(xmlOutputBufferGetSize(out)));
    xmlOutputBufferClose(out);
    return s;
}

DocPtr parse(const QString &html)
{
    const QByteArray utf8 = html.toUtf8();
    return DocPtr(htmlReadMemory(utf8.constData(), int(utf8.size()), nullptr, "UTF-8",
                                 HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING));
}

xmlNode *bodyOf(xmlDoc *doc)
{
    xmlNode *root = doc ? xmlDocGetRootElement(doc) : nullptr;
    if (!root) return nullptr;
    for (xmlNode *c = root->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && nodeName(c) == QLatin1String("BODY")) return c;
    return nullptr;
}

xmlNode *findById(xmlNode *node, const QString &id)
{
    // Text and comment nodes end the descent here. The search is depth first, so a parent wins
    // over its children.
    if (!node || node->type != XML_ELEMENT_NODE) return nullptr;
    if (attribute(node, "id").compare(id, Qt::CaseInsensitive) == 0) return node;
    for (xmlNode *c = node->children; c; c = c->next)
        if (xmlNode *found = findById(c, id)) return found;
    return nullptr;
}

} // namespace vy::html::xml
