#pragma once

// libxml2's HTML tree as the page editor reads and writes kept elements:
// parsed with network access off, written back unformatted.

#include <QString>

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <memory>

namespace vy::html::xml {

struct DocFree {
    void operator()(xmlDoc *d) const { xmlFreeDoc(d); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

inline QString toQString(const xmlChar *s) { return s ? QString::fromUtf8(reinterpret_cast<const char *>(s)) : QString(); }
inline const xmlChar *x(const char *s) { return reinterpret_cast<const xmlChar *>(s); }
/// The element's tag in upper case.
inline QString nodeName(const xmlNode *n) { return toQString(n->name).toUpper(); }

QString attribute(xmlNode *n, const char *name);
void setAttribute(xmlNode *n, const char *name, const QString &value);
/// The node as it is written in a page.
QString dumpNode(xmlDoc *doc, xmlNode *node);
DocPtr parse(const QString &html);
/// The body of `html` parsed as a page's, or null.
xmlNode *bodyOf(xmlDoc *doc);
/// The first element at or under `node` whose id is `id` (case ignored).
xmlNode *findById(xmlNode *node, const QString &id);

} // namespace vy::html::xml
