/*
 * A kept element's HTML is stored as text, so a change parses that text into a temporary libxml2
 * tree, edits the tree and writes its root back through the page, while a read does the same
 * without writing. editKept and readKept own the tree for the length of one call. Positions are
 * found separately: a kept element stands in the document as an image whose name encodes its
 * index, and the text is walked for those names.
 */
#include "vy_data_panel/html_editor/HtmlDataControls.h"

#include "vy_data_panel/html_editor/HtmlBrowser.h"
#include "vy_data_panel/html_editor/HtmlXml_p.h"

#include <QHash>
#include <QTextBlock>
#include <QTextDocument>

#include <functional>

namespace vy::html {

using namespace xml;

namespace {

/// Kept element `index` parsed into `d`: its root element, or null.
xmlNode *parseKept(const HtmlPage &page, int index, DocPtr &d)
{
    const auto &objects = page.objects();
    if (index < 0 || size_t(index) >= objects.size()) return nullptr;
    // The html and body wrapper makes the fragment a whole document, with the element as first
    // child of the body. The returned node belongs to `d` and is valid only while the caller keeps
    // `d`.
    d = parse(QStringLiteral("<html><body>") + objects[size_t(index)].outerHtml + QStringLiteral("</body></html>"));
    xmlNode *body = bodyOf(d.get());
    xmlNode *root = body ? body->children : nullptr;
    return root && root->type == XML_ELEMENT_NODE ? root : nullptr;
}

/// Runs `edit` on kept element `index`; when it answers true, the element's
/// HTML becomes the edited one.
bool editKept(HtmlBrowser &view, int index, const std::function<bool(xmlNode *root)> &edit)
{
    DocPtr d;
    xmlNode *root = parseKept(view.page(), index, d);
    // A false answer skips the write, so whatever `edit` changed in the tree before giving up is
    // dropped with `d`.
    if (!root || !edit(root)) return false;
    view.page().setObjectHtml(view.document(), index, dumpNode(d.get(), root));
    return true;
}

/// The element `id` inside kept element `index`, read by `read`.
template <class F>
auto readKept(const HtmlPage &page, int index, const QString &id, F read) -> decltype(read(nullptr))
{
    DocPtr d;
    xmlNode *root = parseKept(page, index, d);
    xmlNode *found = root ? findById(root, id) : nullptr;
    // The tree dies on return, so `read` must answer with a value of its own, not a node. Nothing
    // found gives the default value: false in keptHolds, an empty string in keptAttribute.
    return found ? read(found) : decltype(read(nullptr)){};
}

/// A style with its display declaration replaced (none) or taken out.
QString withDisplay(const QString &style, bool hidden)
{
    QStringList declarations;
    for (const QString &declaration : style.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = declaration.trimmed();
        // "color:red; DISPLAY : block" becomes "color:red;display:none" when hidden, and
        // "color:red" otherwise.
        if (trimmed.isEmpty() ||
            trimmed.section(QLatin1Char(':'), 0, 0).trimmed().compare(QLatin1String("display"), Qt::CaseInsensitive) == 0)
            continue;
        declarations << trimmed;
    }
    if (hidden) declarations << QStringLiteral("display:none");
    return declarations.join(QLatin1Char(';'));
}

void applyDisplay(xmlNode *n, bool hidden)
{
    const QString style = withDisplay(attribute(n, "style"), hidden);
    if (style.isEmpty()) xmlUnsetProp(n, x("style"));
    else setAttribute(n, "style", style);
}

} // namespace

int placeholderIndex(const HtmlBrowser &view, const QString &id)
{
    const auto &objects = view.page().objects();
    for (int n : view.page().objectsInDocument(view.document())) {
        const OpaqueElement &e = objects[size_t(n)];
        if (e.tag == QLatin1String("DIV") && e.id.compare(id, Qt::CaseInsensitive) == 0) return n;
    }
    return -1;
}

// The lookup finds an entry even for a missing element, since keptPositions enters -1 for the
// index first.
int keptPosition(const QTextDocument *doc, int index) { return keptPositions(doc, {index})[index]; }

std::map<int, int> keptPositions(const QTextDocument *doc, const std::vector<int> &indices)
{
    std::map<int, int> positions;
    QHash<QString, int> sought;
    for (int index : indices) {
        positions[index] = -1;
        sought.insert(opaqueImageName(index), index);
    }
    // Names leave `sought` as they are found, so the first occurrence counts and the walk ends
    // once none is left.
    for (QTextBlock b = doc->begin(); b.isValid() && !sought.isEmpty(); b = b.next())
        for (auto it = b.begin(); !it.atEnd() && !sought.isEmpty(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat()) continue;
            const auto found = sought.constFind(f.toImageFormat().name());
            if (found == sought.cend()) continue;
            positions[*found] = it.fragment().position();
            sought.erase(found);
        }
    return positions;
}

bool keptHolds(const HtmlPage &page, int index, const QString &id)
{
    return readKept(page, index, id, [](xmlNode *) { return true; });
}

QString keptAttribute(const HtmlPage &page, int index, const QString &id, const char *name)
{
    return readKept(page, index, id, [&](xmlNode *n) { return attribute(n, name); });
}

void insertFirstChild(HtmlBrowser &view, int index, const QString &html)
{
    editKept(view, index, [&](xmlNode *root) {
        DocPtr fragment = parse(QStringLiteral("<html><body><div>") + html + QStringLiteral("</div></body></html>"));
        xmlNode *body = bodyOf(fragment.get());
        xmlNode *holder = body ? body->children : nullptr;
        if (!holder || !holder->children) return false;
        // `before` stays on the old first child, so new nodes a and b ahead of c end up as a, b,
        // c. An empty root gets them appended in the same order.
        xmlNode *before = root->children;
        for (xmlNode *c = holder->children; c;) {
            xmlNode *next = c->next;
            // A deep copy made for the root's document is needed because the fragment's own nodes
            // are freed with it when the lambda ends.
            xmlNode *copy = xmlDocCopyNode(c, root->doc, 1);
            if (before) xmlAddPrevSibling(before, copy);
            else xmlAddChild(root, copy);
            c = next;
        }
        return true;
    });
}

void removeKeptChild(HtmlBrowser &view, int index, const QString &id)
{
    editKept(view, index, [&](xmlNode *root) {
        xmlNode *n = findById(root, id);
        // The root itself must stay: editKept still writes it out after the edit.
        if (!n || n == root) return false;
        // xmlFreeNode does not detach the node, so without the unlink its parent would keep
        // pointing at freed memory.
        xmlUnlinkNode(n);
        xmlFreeNode(n);
        return true;
    });
}

void setKeptDisplay(HtmlBrowser &view, const QString &id, bool hidden)
{
    for (int n : view.page().objectsInDocument(view.document()))
        editKept(view, n, [&](xmlNode *root) {
            xmlNode *e = findById(root, id);
            if (!e) return false;
            applyDisplay(e, hidden);
            return true;
        });
}

} // namespace vy::html
