/*
 * Reads an HTML page into a text document and writes the document back as HTML, carrying along
 * what the document cannot hold. On loading, the head and the attributes of html and body are kept
 * as strings, and each element that cannot be edited moves into m_objects while a picture named
 * after its index takes its place. The document is then edited freely, and on writing a Writer
 * walks its frames and puts the stored HTML back wherever such a picture still stands. Those names
 * tie document and list together, so entries are appended or replaced in place until the next load
 * clears them.
 */
#include "vy_data_panel/html_editor/HtmlPage.h"
#include "vy_data_panel/html_editor/HtmlXml_p.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

namespace vy::html {

using namespace xml;

namespace {

// Marks a picture name as standing for a kept element: "qvk-object:3" is m_objects[3].
const QString kObjectScheme = QStringLiteral("qvk-object:");

// Each attribute comes with a space in front, so the result can be put straight after "<html" or
// "<body". The values are read decoded and escaped again here; libxml2 allocates each one, hence
// the xmlFree.
QString dumpAttributes(xmlNode *n)
{
    QString out;
    for (xmlAttr *a = n->properties; a; a = a->next) {
        xmlChar *v = xmlNodeListGetString(n->doc, a->children, 1);
        out += QLatin1Char(' ') + toQString(a->name) + QStringLiteral("=\"") +
               toQString(v).toHtmlEscaped() + QLatin1Char('"');
        xmlFree(v);
    }
    return out;
}

// Looks at direct children only and gives the first match. A null parent gives null, so a failed
// lookup can be passed on without a check.
xmlNode *child(xmlNode *parent, const char *name)
{
    if (!parent) return nullptr;
    for (xmlNode *c = parent->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && nodeName(c) == QString::fromLatin1(name).toUpper()) return c;
    return nullptr;
}

/// What a text document cannot edit and so keeps as it was read.
bool isOpaque(xmlNode *n)
{
    // Comments have no counterpart in the text document and would be lost, so they are kept like
    // elements.
    if (n->type == XML_COMMENT_NODE) return true;
    if (n->type != XML_ELEMENT_NODE) return false;
    static const QStringList kept{"SCRIPT", "NOSCRIPT", "STYLE", "IFRAME", "FRAME", "FRAMESET", "OBJECT", "EMBED",
                                  "APPLET", "INPUT", "SELECT", "TEXTAREA", "BUTTON", "FORM", "FIELDSET",
                                  "MARQUEE", "MAP", "SVG", "CANVAS", "VIDEO", "AUDIO", "LINK", "META"};
    const QString tag = nodeName(n);
    if (kept.contains(tag)) return true;
    // Other DIVs are left to the text document; the class prefix is compared with its case.
    return tag == QLatin1String("DIV") && attribute(n, "class").startsWith(QLatin1String("Vy"));
}

// The name must follow the start or a semicolon, so that asking for "width" does not find
// "max-width". Only the leading digits count: "width: 12.5px" gives 12. Zero means not given.
int styleLength(const QString &style, const QString &name)
{
    const QRegularExpression re(QStringLiteral("(?:^|;)\\s*%1\\s*:\\s*(\\d+)").arg(name),
                                QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(style);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

/// The size an element takes in the page, from its style, its attributes or
/// the usual size of its kind.
void measure(OpaqueElement &e, xmlNode *n)
{
    const QString style = n->type == XML_ELEMENT_NODE ? attribute(n, "style") : QString();
    // Zero stands for "not known yet" all through: the style is asked first, then the attribute,
    // then the usual size. An attribute such as "100%" is no plain number for toInt, gives 0 and
    // so ends at the usual size.
    e.width = styleLength(style, QStringLiteral("width"));
    e.height = styleLength(style, QStringLiteral("height"));
    if (n->type == XML_ELEMENT_NODE) {
        if (!e.width) e.width = attribute(n, "width").toInt();
        if (!e.height) e.height = attribute(n, "height").toInt();
    }
    const QString type = n->type == XML_ELEMENT_NODE ? attribute(n, "type").toLower() : QString();
    int w = 20, h = 16;
    if (e.tag == QLatin1String("IFRAME") || e.tag == QLatin1String("OBJECT") || e.tag == QLatin1String("FORM")) {
        w = 300;
        h = 150;
    } else if (e.tag == QLatin1String("TEXTAREA") || e.tag == QLatin1String("FIELDSET")) {
        w = 160;
        h = 48;
    } else if (e.tag == QLatin1String("MARQUEE")) {
        w = 200;
        h = 20;
    } else if (e.tag == QLatin1String("INPUT") || e.tag == QLatin1String("SELECT") ||
               e.tag == QLatin1String("BUTTON")) {
        const bool small = type == QLatin1String("checkbox") || type == QLatin1String("radio");
        w = small ? 14 : (type == QLatin1String("hidden") ? 16 : 120);
        h = small ? 14 : 22;
        if (e.tag == QLatin1String("SELECT") && !attribute(n, "size").isEmpty()) h = 48;
    } else if (e.tag == QLatin1String("DIV")) {
        w = 200;
        h = 100;
    }
    // Each side is filled in by itself: an INPUT of type text with width=80 and no height becomes
    // 80 by 22. The test also catches a negative attribute.
    if (e.width <= 0) e.width = w;
    if (e.height <= 0) e.height = h;
}

// Takes all it needs out of the node as strings, so the node may be freed afterwards. "#COMMENT"
// cannot clash with an element's tag name.
OpaqueElement describe(xmlDoc *doc, xmlNode *n)
{
    OpaqueElement e;
    e.tag = n->type == XML_COMMENT_NODE ? QStringLiteral("#COMMENT") : nodeName(n);
    if (n->type == XML_ELEMENT_NODE) {
        e.id = attribute(n, "id");
        e.className = attribute(n, "class");
    }
    e.outerHtml = dumpNode(doc, n);
    measure(e, n);
    return e;
}

/// Every character a file in any code page reads back the same: the page is
/// written in plain ASCII, the rest as character references.
QString asciiOnly(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c.unicode() < 0x80) {
            out += c;
        } else if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
            // A character outside the basic plane is two QChars but one reference: U+1F600 becomes
            // "&#128512;", and the low half is skipped. A lone half falls to the last branch and
            // is written by its own number.
            out += QStringLiteral("&#%1;").arg(QChar::surrogateToUcs4(c, s.at(i + 1)));
            ++i;
        } else {
            out += QStringLiteral("&#%1;").arg(c.unicode());
        }
    }
    return out;
}

// For text between tags only, as quotes stay as they are. U+2028 is how the text document stores a
// line break inside a paragraph, so it becomes a br; a non-breaking space is named so that it
// stays visible in the source.
QString escapeText(const QString &s)
{
    QString out;
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case 0x00A0: out += QStringLiteral("&nbsp;"); break;
        case 0x2028: out += QStringLiteral("<br>"); break;
        default: out += c;
        }
    }
    return out;
}

// Also turns double quotes into references, so the result must stand between double quotes.
QString escapeAttr(const QString &s) { return s.toHtmlEscaped(); }

} // namespace

QString opaqueImageName(int index) { return kObjectScheme + QString::number(index); }

// The inverse of opaqueImageName; -1 for an ordinary picture or a tail that is no number. The
// result says nothing about whether such an object exists, so callers compare it with the size of
// m_objects.
int opaqueIndexOf(const QString &imageName)
{
    if (!imageName.startsWith(kObjectScheme)) return -1;
    bool ok = false;
    const int n = imageName.mid(kObjectScheme.size()).toInt(&ok);
    return ok ? n : -1;
}

// ---------------------------------------------------------------- reading

namespace {

/// Puts a picture of each opaque element in its place, depth first.
void replaceOpaque(xmlDoc *doc, xmlNode *parent, std::vector<OpaqueElement> &objects)
{
    for (xmlNode *n = parent->children; n;) {
        // Taken before the node is replaced and freed, after which its links can no longer be
        // followed.
        xmlNode *next = n->next;
        if (isOpaque(n)) {
            // Pushed first, so that the new object's index is size - 1 when the picture is named.
            // What lies inside a kept element is not visited: a FORM with two INPUTs is one object
            // whose HTML holds them both.
            objects.push_back(describe(doc, n));
            // No size of its own: the picture's size lays the element out,
            // so that a picture drawn again at another size takes its room.
            xmlNode *img = xmlNewDocNode(doc, nullptr, x("img"), nullptr);
            // xmlSetProp copies the value, so the temporary byte array need only live to the end
            // of this statement.
            xmlSetProp(img, x("src"), reinterpret_cast<const xmlChar *>(
                                         opaqueImageName(int(objects.size()) - 1).toUtf8().constData()));
            xmlReplaceNode(n, img);
            // xmlReplaceNode only unlinks the old node; freeing it remains to be done here.
            xmlFreeNode(n);
        } else if (n->type == XML_ELEMENT_NODE) {
            replaceOpaque(doc, n, objects);
        }
        n = next;
    }
}

// True for the pictures replaceOpaque puts in, not for the page's own images, so grouping has to
// run after the replacement.
bool isPicture(xmlNode *n)
{
    if (n->type != XML_ELEMENT_NODE || nodeName(n) != QLatin1String("IMG")) return false;
    return opaqueIndexOf(attribute(n, "src")) >= 0;
}

bool isBlank(xmlNode *n)
{
    if (n->type != XML_TEXT_NODE) return false;
    xmlChar *t = xmlNodeGetContent(n);
    const bool blank = toQString(t).trimmed().isEmpty();
    xmlFree(t);
    return blank;
}

/// Elements kept that stood between paragraphs get a paragraph of their own
/// (a DIV the text document turns into one), so that they are written back
/// between paragraphs and not inside one.
void groupLoosePictures(xmlDoc *doc, xmlNode *body)
{
    // The DIV being filled, or null. Blank text between two pictures does not end it, anything
    // else does: picture, space, picture, P, picture gives two DIVs, the first with two pictures.
    xmlNode *group = nullptr;
    for (xmlNode *n = body->children; n;) {
        xmlNode *next = n->next;
        if (isPicture(n)) {
            if (!group) {
                group = xmlNewDocNode(doc, nullptr, x("div"), nullptr);
                // The DIV goes in while the picture is still linked, as the picture marks the
                // place; only then is the picture moved into it.
                xmlAddPrevSibling(n, group);
            }
            xmlUnlinkNode(n);
            xmlAddChild(group, n);
        } else if (!(group && isBlank(n))) {
            group = nullptr;
        }
        n = next;
    }
}


} // namespace

void HtmlPage::addPicture(QTextDocument *doc, int index) const
{
    const OpaqueElement &e = m_objects[size_t(index)];
    const QSize size = shownSize(index);
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    if (e.tag == QLatin1String("DIV")) {
        p.fillRect(img.rect(), Qt::white);
        p.setPen(QPen(Qt::gray, 2, Qt::DotLine));
        p.drawRect(img.rect().adjusted(1, 1, -1, -1));
        p.setPen(Qt::darkGray);
        p.drawText(img.rect().adjusted(30, 4, -4, -4), Qt::AlignLeft | Qt::AlignTop, e.id);
    } else {
        p.fillRect(img.rect(), QColor(0xF0, 0xF0, 0xF0));
        p.setPen(QPen(Qt::darkGray, 1));
        p.drawRect(img.rect().adjusted(0, 0, -1, -1));
        QFont f = p.font();
        // The letters shrink with the box but stay between 6 and 11 pixels: a checkbox 14 high
        // gets 10, an INPUT 22 high gets 11.
        f.setPixelSize(qMin(11, qMax(6, img.height() - 4)));
        p.setFont(f);
        const QString label = e.tag == QLatin1String("#COMMENT") ? QStringLiteral("!") : e.tag.left(3);
        p.drawText(img.rect(), Qt::AlignCenter, label);
    }
    // Painting has to be finished before the image is handed over, since a painter still active on
    // it would stand in the way of sharing its data.
    p.end();
    doc->addResource(QTextDocument::ImageResource, QUrl(opaqueImageName(index)), img);
}

// Turns a piece of HTML into what the text document can read, with kept elements replaced by
// pictures. Unlike load it adds to m_objects, so that pictures already in the document keep their
// meaning. The result is empty when nothing could be parsed.
QString HtmlPage::convertBody(const QString &bodyHtml, QTextDocument *doc)
{
    DocPtr d = parse(QStringLiteral("<html><body>") + bodyHtml + QStringLiteral("</body></html>"));
    if (!d) return {};
    xmlNode *body = child(xmlDocGetRootElement(d.get()), "body");
    if (!body) return {};
    const size_t first = m_objects.size();
    replaceOpaque(d.get(), body, m_objects);
    // Only the objects this call added need drawing; those before first have their pictures
    // already.
    for (size_t i = first; i < m_objects.size(); ++i) addPicture(doc, int(i));
    QString out;
    // The children are written without the body around them, as the caller inserts the result into
    // existing text.
    for (xmlNode *c = body->children; c; c = c->next) out += dumpNode(d.get(), c);
    return out;
}

// Replaces the whole state, so indexes obtained earlier are void afterwards. A page that cannot be
// parsed leaves an empty document, but m_hasHtml is set all the same, so write() then gives a bare
// page and not an empty string.
void HtmlPage::load(const QString &html, QTextDocument *doc)
{
    m_objects.clear();
    m_shownSizes.clear();
    m_headItems.clear();
    m_title.clear();
    m_hasTitle = false;
    m_htmlAttributes.clear();
    m_bodyAttributes.clear();
    m_hasHtml = true;
    doc->clear();

    DocPtr d = parse(html);
    xmlNode *root = d ? xmlDocGetRootElement(d.get()) : nullptr;
    if (!root) {
        doc->setHtml(QString());
        return;
    }
    m_htmlAttributes = dumpAttributes(root);
    if (xmlNode *head = child(root, "head")) {
        for (xmlNode *c = head->children; c; c = c->next) {
            // The title is kept as decoded text, apart from the other items, and write() puts it
            // first in the head. The flag tells an empty title element from none at all. Text
            // directly in the head, such as line breaks, is not kept.
            if (c->type == XML_ELEMENT_NODE && nodeName(c) == QLatin1String("TITLE")) {
                xmlChar *t = xmlNodeGetContent(c);
                m_title = toQString(t);
                xmlFree(t);
                m_hasTitle = true;
            } else if (c->type == XML_ELEMENT_NODE || c->type == XML_COMMENT_NODE) {
                m_headItems << dumpNode(d.get(), c);
            }
        }
    }
    QString body;
    if (xmlNode *b = child(root, "body")) {
        m_bodyAttributes = dumpAttributes(b);
        replaceOpaque(d.get(), b, m_objects);
        groupLoosePictures(d.get(), b);
        for (xmlNode *c = b->children; c; c = c->next) body += dumpNode(d.get(), c);
    }
    // The pictures are registered before the HTML that names them is set, so that they are there
    // when the text is laid out.
    for (size_t i = 0; i < m_objects.size(); ++i) addPicture(doc, int(i));
    doc->setHtml(QStringLiteral("<html><body>") + body + QStringLiteral("</body></html>"));
}

// The cursor is the caller's own and moves with the insertion. The document is passed to fromHtml
// as the source of resources, where convertBody has just put the new pictures.
void HtmlPage::insertFragment(QTextCursor &cursor, const QString &html)
{
    const QString converted = convertBody(html, cursor.document());
    cursor.insertFragment(QTextDocumentFragment::fromHtml(converted, cursor.document()));
}

// Gives the index of the first kept element the HTML brought in, or -1 when it held none; in that
// case its text has been inserted nevertheless. The old size of m_objects is that index, because
// new objects go at the end.
int HtmlPage::insertOpaque(QTextCursor &cursor, const QString &outerHtml)
{
    const size_t before = m_objects.size();
    insertFragment(cursor, outerHtml);
    return m_objects.size() > before ? int(before) : -1;
}

// Parses the new HTML for its tag, id, class and size only. When parsing yields no node the old
// element stays. The index is not checked, and a size set by setShownSize still goes before the
// newly measured one.
void HtmlPage::setObjectHtml(QTextDocument *doc, int index, const QString &outerHtml)
{
    DocPtr d = parse(QStringLiteral("<html><body>") + outerHtml + QStringLiteral("</body></html>"));
    xmlNode *body = d ? child(xmlDocGetRootElement(d.get()), "body") : nullptr;
    xmlNode *n = body ? body->children : nullptr;
    if (!n) return;
    OpaqueElement e = describe(d.get(), n);
    // The given text replaces the serialised form, so the page gets it back exactly as passed in.
    e.outerHtml = outerHtml;
    m_objects[size_t(index)] = e;
    addPicture(doc, index);
    // The resource changed but the text did not, so the document has to be told to lay itself out
    // and paint again.
    doc->markContentsDirty(0, doc->characterCount());
}

// A size set by setShownSize goes first; otherwise it is the measured size, with at least 4 pixels
// a side so that the element can still be seen.
QSize HtmlPage::shownSize(int index) const
{
    if (const auto shown = m_shownSizes.find(index); shown != m_shownSizes.end()) return shown->second;
    const OpaqueElement &e = m_objects[size_t(index)];
    return QSize(qMax(e.width, 4), qMax(e.height, 4));
}

// Changes how large the element is drawn, not its HTML, so the written page stays the same. A size
// with either side at zero or below, such as 100 by 0, drops the setting and brings back the
// measured size.
void HtmlPage::setShownSize(QTextDocument *doc, int index, const QSize &size)
{
    if (index < 0 || size_t(index) >= m_objects.size()) return;
    if (size.isEmpty()) m_shownSizes.erase(index);
    else m_shownSizes[index] = size;
    addPicture(doc, index);
    doc->markContentsDirty(0, doc->characterCount());
}

// Gives the indexes in document order. Equal pictures side by side share one fragment with one
// character for each, so a fragment of length 2 adds its index twice.
std::vector<int> HtmlPage::objectsInDocument(const QTextDocument *doc) const
{
    std::vector<int> out;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat()) continue;
            const int n = opaqueIndexOf(f.toImageFormat().name());
            if (n >= 0 && size_t(n) < m_objects.size())
                for (int k = 0; k < it.fragment().length(); ++k) out.push_back(n);
        }
    return out;
}

// ---------------------------------------------------------------- style sheet

namespace {
// Matched against a head item as serialised text; rel may stand anywhere inside the tag, and the
// quote before its value is optional.
const QRegularExpression &styleLink()
{
    static const QRegularExpression re(QStringLiteral("^<link\\b[^>]*\\brel\\s*=\\s*\"?stylesheet"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}
// Accepts a value in double quotes, in single quotes or bare; the captured group includes the
// quotes, which styleSheetHref takes off.
const QRegularExpression &hrefAttr()
{
    static const QRegularExpression re(QStringLiteral("\\bhref\\s*=\\s*(\"[^\"]*\"|'[^']*'|[^\\s>]*)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}
} // namespace

bool HtmlPage::hasStyleSheet() const
{
    for (const QString &item : m_headItems)
        if (styleLink().match(item).hasMatch()) return true;
    return false;
}

QString HtmlPage::styleSheetHref() const
{
    for (const QString &item : m_headItems) {
        if (!styleLink().match(item).hasMatch()) continue;
        QString v = hrefAttr().match(item).captured(1);
        if (v.startsWith(QLatin1Char('"')) || v.startsWith(QLatin1Char('\''))) v = v.mid(1, v.size() - 2);
        // A text document serves to decode the character references: "a.css?x=1&amp;y=2" comes
        // back as "a.css?x=1&y=2".
        QTextDocument decode;
        decode.setHtml(v);
        return decode.toPlainText();
    }
    return {};
}

// Changes the first style sheet link and leaves the rest of its tag alone, or adds a link at the
// end of the head items. An empty href adds nothing, but it does empty the href of a link already
// there.
void HtmlPage::setStyleSheetHref(const QString &href)
{
    const QString quoted = QStringLiteral("href=\"") + escapeAttr(href) + QLatin1Char('"');
    for (QString &item : m_headItems) {
        if (!styleLink().match(item).hasMatch()) continue;
        const auto m = hrefAttr().match(item);
        if (m.hasMatch()) item.replace(m.capturedStart(), m.capturedLength(), quoted);
        else item.insert(5, QLatin1Char(' ') + quoted);
        return;
    }
    if (href.isEmpty() || !m_hasHtml) return;
    m_headItems << QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" ") + quoted + QLatin1Char('>');
}

// ---------------------------------------------------------------- writing

namespace {

// HexRgb leaves out the alpha part, so the result has the "#rrggbb" form that HTML attributes
// take.
QString colorText(const QColor &c) { return c.name(QColor::HexRgb); }

// Writes the document's content by recursion: a frame's items are paragraphs or child frames, a
// table writes its cells, and a cell with more than one plain paragraph is walked as items again.
// m_block and m_heading describe the paragraph being written and have to be set before its
// fragments are. The object list is held by reference and must outlive the writer.
class Writer {
public:
    explicit Writer(const std::vector<OpaqueElement> &objects) : m_objects(objects) {}

    void frame(QString &out, QTextFrame *f) { items(out, f->begin(), f->end()); }

    void items(QString &out, QTextFrame::iterator it, QTextFrame::iterator end)
    {
        // The list whose tag is open in the output. Consecutive paragraphs of one list share the
        // tag; another list, a plain paragraph or a child frame closes it.
        QTextList *openList = nullptr;
        bool afterTable = false;
        for (; it != end && !it.atEnd(); ++it) {
            if (QTextFrame *childFrame = it.currentFrame()) {
                afterTable = true;
                closeList(out, openList);
                if (auto *t = qobject_cast<QTextTable *>(childFrame)) table(out, t);
                else frame(out, childFrame);
                continue;
            }
            const QTextBlock b = it.currentBlock();
            // The text document keeps an empty paragraph after every table,
            // which the page never had.
            const bool emptyAfterTable = afterTable && b.length() <= 1 && !b.textList() &&
                                         blockTag(b) == QLatin1String("p");
            // Reset at the first paragraph, so just one empty paragraph is dropped after a table;
            // a second one was put there by an edit and is written.
            afterTable = false;
            if (emptyAfterTable) continue;
            QTextList *list = b.textList();
            if (list != openList) {
                closeList(out, openList);
                if (list) out += listTag(list, true);
                openList = list;
            }
            block(out, b, list != nullptr);
        }
        closeList(out, openList);
    }

    // Looks at the same properties in the same order as blockTagOf, but gives lower case, leaves
    // lists to the caller and calls a plain paragraph "p" instead of "BODY".
    static QString blockTag(const QTextBlock &b)
    {
        const QTextBlockFormat f = b.blockFormat();
        const QString own = f.property(kBlockTagProperty).toString();
        if (!own.isEmpty()) return own.toLower();
        if (f.headingLevel() >= 1 && f.headingLevel() <= 6) return QStringLiteral("h%1").arg(f.headingLevel());
        if (f.nonBreakableLines()) return QStringLiteral("pre");
        return QStringLiteral("p");
    }

    // UserProperty is where Qt's own property numbers end. Reading and writing a paragraph's tag
    // must use this one number, which blockTagProperty() hands out.
    static constexpr int kBlockTagProperty = QTextFormat::UserProperty + 1;

private:
    static QString listTag(QTextList *l, bool open)
    {
        const auto style = l->format().style();
        const bool ordered = style == QTextListFormat::ListDecimal || style == QTextListFormat::ListLowerAlpha ||
                             style == QTextListFormat::ListUpperAlpha || style == QTextListFormat::ListLowerRoman ||
                             style == QTextListFormat::ListUpperRoman;
        return (open ? QStringLiteral("<%1>") : QStringLiteral("</%1>")).arg(ordered ? QLatin1String("ol") : QLatin1String("ul"));
    }
    // Does nothing for a null list and sets the pointer to null, so it may be called at any point
    // without a check.
    static void closeList(QString &out, QTextList *&l)
    {
        if (l) out += listTag(l, false);
        l = nullptr;
    }

    void block(QString &out, const QTextBlock &b, bool inList)
    {
        const QTextBlockFormat f = b.blockFormat();
        // Qt's HTML import turns a rule into a paragraph with this property, so here it becomes an
        // hr again.
        if (f.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
            out += QStringLiteral("<hr>");
            return;
        }
        const bool onlyBlock = !b.previous().isValid() && !b.next().isValid();
        // A document of one empty paragraph is an empty page, so nothing is written for it.
        if (onlyBlock && b.length() <= 1 && !inList && blockTag(b) == QLatin1String("p")) return;
        const QString tag = inList ? QStringLiteral("li") : blockTag(b);
        // True when the paragraph's tag carries no information, with neither margin nor alignment,
        // and may be left out around kept elements.
        const bool plain = !inList && tag == QLatin1String("p") && f.leftMargin() <= 0 &&
                           !(f.alignment() & (Qt::AlignHCenter | Qt::AlignRight | Qt::AlignJustify));
        QString attrs;
        switch (f.alignment() & Qt::AlignHorizontal_Mask) {
        case Qt::AlignHCenter: attrs += QStringLiteral(" align=\"center\""); break;
        case Qt::AlignRight: attrs += QStringLiteral(" align=\"right\""); break;
        case Qt::AlignJustify: attrs += QStringLiteral(" align=\"justify\""); break;
        default: break;
        }
        if (f.leftMargin() > 0 && !inList)
            attrs += QStringLiteral(" style=\"margin-left:%1px\"").arg(qRound(f.leftMargin()));
        // Tells fragment() which weight and size belong to the heading. In a list the item is
        // written as li, which has no such look, so the level counts as 0 and bold is written out.
        m_heading = inList ? 0 : f.headingLevel();
        m_block = b;
        // A kept element that cannot stand inside a paragraph (a DIV, a
        // form) closes it, and one made only of kept elements is written
        // without one.
        QString open;
        bool inTag = false;
        bool onlyKept = plain;
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (keptIndex(it.fragment()) < 0) onlyKept = false;
        // With the text "a", a FORM and the text "b" this gives a p with a, the form, and a second
        // p with b. A centred paragraph holding only an INPUT is not plain, so the INPUT stays
        // inside its p and keeps the alignment.
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const int kept = keptIndex(it.fragment());
            const bool blockLevel = kept >= 0 && (onlyKept || isBlockLevel(m_objects[size_t(kept)].tag));
            if (blockLevel) {
                if (inTag) out += QStringLiteral("</") + tag + QLatin1Char('>');
                inTag = false;
                fragment(out, it.fragment());
                continue;
            }
            if (!inTag) out += QLatin1Char('<') + tag + attrs + QLatin1Char('>');
            inTag = true;
            fragment(out, it.fragment());
        }
        // The length counts the paragraph's end mark, so 1 means empty. Such a paragraph has no
        // fragments to open the tag, yet it must not vanish from the page.
        if (!inTag && b.length() <= 1) out += QLatin1Char('<') + tag + attrs + QLatin1Char('>'), inTag = true;
        if (inTag) out += QStringLiteral("</") + tag + QLatin1Char('>');
        // cellContent writes fragments without passing through here, and a level left over would
        // make it drop their bold.
        m_heading = 0;
    }

    /// The spaces a page would fold away (at a paragraph's ends, two in a
    /// row) as non-breaking ones, so that the text reads back as typed.
    QString keepSpaces(const QTextFragment &fr) const
    {
        QString t = fr.text();
        const QTextBlock &b = m_block;
        for (qsizetype i = 0; i < t.size(); ++i) {
            if (t[i] != QLatin1Char(' ')) continue;
            const bool atStart = fr.position() + i == b.position();
            // The length includes the end mark, hence the 2: a paragraph at 10 with length 6 has
            // its last character at 14.
            const bool atEnd = fr.position() + i == b.position() + b.length() - 2;
            // The text is changed while it is walked, so a converted space has to count as well:
            // of three spaces in a row the first stays and the other two become non-breaking.
            const bool afterSpace = i > 0 && (t[i - 1] == QLatin1Char(' ') || t[i - 1] == QChar::Nbsp);
            if (atStart || atEnd || afterSpace) t[i] = QChar::Nbsp;
        }
        return t;
    }

    int keptIndex(const QTextFragment &fr) const
    {
        const QTextCharFormat f = fr.charFormat();
        if (!f.isImageFormat()) return -1;
        const int n = opaqueIndexOf(f.toImageFormat().name());
        return n >= 0 && size_t(n) < m_objects.size() ? n : -1;
    }
    static bool isBlockLevel(const QString &tag)
    {
        return tag == QLatin1String("DIV") || tag == QLatin1String("FORM") || tag == QLatin1String("FIELDSET") ||
               tag == QLatin1String("FRAMESET") || tag == QLatin1String("NOSCRIPT");
    }

    // Wraps the text from the inside out, so the link ends up outermost: a bold italic link is
    // written as a, then b, then i. Colour and underline are left out for links, which have a look
    // of their own.
    void fragment(QString &out, const QTextFragment &fr)
    {
        const QTextCharFormat f = fr.charFormat();
        QString inner;
        if (f.isImageFormat()) {
            const QTextImageFormat img = f.toImageFormat();
            const int n = opaqueIndexOf(img.name());
            for (int k = 0; k < fr.length(); ++k) {
                // A picture name with an index past the list falls through and is written as an
                // ordinary img.
                if (n >= 0 && size_t(n) < m_objects.size()) {
                    inner += m_objects[size_t(n)].outerHtml;
                    continue;
                }
                inner += QStringLiteral("<img src=\"") + escapeAttr(img.name()) + QLatin1Char('"');
                if (img.width() > 0) inner += QStringLiteral(" width=%1").arg(qRound(img.width()));
                if (img.height() > 0) inner += QStringLiteral(" height=%1").arg(qRound(img.height()));
                inner += QLatin1Char('>');
            }
        } else {
            inner = escapeText(keepSpaces(fr));
        }
        if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript) inner = wrap("sup", inner);
        else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript) inner = wrap("sub", inner);
        if (f.fontStrikeOut()) inner = wrap("s", inner);
        if (f.fontUnderline() && !f.isAnchor()) inner = wrap("u", inner);
        if (f.fontItalic()) inner = wrap("i", inner);
        // A heading's own weight and size are the heading's, not the text's.
        if (f.fontWeight() > QFont::Normal && m_heading == 0) inner = wrap("b", inner);
        if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
            inner = QStringLiteral("<span style=\"background-color:%1\">").arg(colorText(f.background().color())) +
                    inner + QStringLiteral("</span>");
        QString font;
        // Only the first family is written, the rest being fallbacks.
        if (f.hasProperty(QTextFormat::FontFamilies) && !f.fontFamilies().toStringList().isEmpty())
            font += QStringLiteral(" face=\"") + escapeAttr(f.fontFamilies().toStringList().constFirst()) +
                    QLatin1Char('"');
        // HTML sizes run from 1 to 7 with 3 as the normal one, so an adjustment of 0 gives 3, -2
        // gives 1, and 5 is held at 7. In an H2 an adjustment of 2 is the heading's own and is not
        // written.
        if (f.hasProperty(QTextFormat::FontSizeAdjustment) &&
            !(m_heading > 0 && f.intProperty(QTextFormat::FontSizeAdjustment) == 4 - m_heading))
            font += QStringLiteral(" size=%1").arg(qBound(1, f.intProperty(QTextFormat::FontSizeAdjustment) + 3, 7));
        if (f.hasProperty(QTextFormat::ForegroundBrush) && !f.isAnchor())
            font += QStringLiteral(" color=\"%1\"").arg(colorText(f.foreground().color()));
        if (!font.isEmpty()) inner = QStringLiteral("<font") + font + QLatin1Char('>') + inner + QStringLiteral("</font>");
        if (f.isAnchor()) {
            QString a = QStringLiteral("<a");
            const QStringList names0 = f.anchorNames();
            // A mere target has a name and no href, and must not become a link by being written
            // with an empty one.
            if (f.hasProperty(QTextFormat::AnchorHref) || names0.isEmpty())
                a += QStringLiteral(" href=\"") + escapeAttr(f.anchorHref()) + QLatin1Char('"');
            const QStringList names = f.anchorNames();
            if (!names.isEmpty()) a += QStringLiteral(" name=\"") + escapeAttr(names.constFirst()) + QLatin1Char('"');
            inner = a + QLatin1Char('>') + inner + QStringLiteral("</a>");
        }
        out += inner;
    }

    static QString wrap(const char *tag, const QString &inner)
    {
        return QStringLiteral("<%1>").arg(QLatin1String(tag)) + inner + QStringLiteral("</%1>").arg(QLatin1String(tag));
    }

    void table(QString &out, QTextTable *t)
    {
        const QTextTableFormat tf = t->format();
        out += QStringLiteral("<table border=%1").arg(qRound(tf.border()));
        // The usual spacing of a table (2) and padding (1) are not written.
        if (qRound(tf.cellPadding()) != 1 && tf.cellPadding() > 0)
            out += QStringLiteral(" cellpadding=%1").arg(qRound(tf.cellPadding()));
        if (qRound(tf.cellSpacing()) != 2)
            out += QStringLiteral(" cellspacing=%1").arg(qRound(tf.cellSpacing()));
        out += QLatin1Char('>');
        for (int r = 0; r < t->rows(); ++r) {
            out += QStringLiteral("<tr>");
            for (int c = 0; c < t->columns(); ++c) {
                const QTextTableCell cell = t->cellAt(r, c);
                // cellAt gives the same merged cell for every grid place it covers, so it is
                // written at its top left place only: a cell at 0,0 spanning two columns is met
                // again at 0,1 and skipped there.
                if (cell.row() != r || cell.column() != c) continue;
                out += QStringLiteral("<td");
                if (cell.columnSpan() > 1) out += QStringLiteral(" colspan=%1").arg(cell.columnSpan());
                if (cell.rowSpan() > 1) out += QStringLiteral(" rowspan=%1").arg(cell.rowSpan());
                out += QLatin1Char('>');
                cellContent(out, cell);
                out += QStringLiteral("</td>");
            }
            out += QStringLiteral("</tr>");
        }
        out += QStringLiteral("</table>");
    }

    void cellContent(QString &out, const QTextTableCell &cell)
    {
        const QTextBlock first = cell.firstCursorPosition().block();
        const QTextBlock last = cell.lastCursorPosition().block();
        // A cell of one plain paragraph is written as its text alone, as
        // pages usually have it.
        if (first == last && !first.textList() && blockTag(first) == QLatin1String("p") &&
            !first.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
            // keepSpaces measures the paragraph's ends from m_block, which block() would otherwise
            // have set.
            m_block = first;
            for (auto it = first.begin(); !it.atEnd(); ++it) fragment(out, it.fragment());
            return;
        }
        items(out, cell.begin(), cell.end());
    }

    const std::vector<OpaqueElement> &m_objects;
    int m_heading = 0;
    QTextBlock m_block;
};

} // namespace

// Gives the body's content without the body tag and without turning it into ASCII; write() does
// both for the whole page.
QString HtmlPage::writeBody(const QTextDocument *doc) const
{
    QString out;
    Writer(m_objects).frame(out, doc->rootFrame());
    return out;
}

QString HtmlPage::write(const QTextDocument *doc) const
{
    if (!m_hasHtml) return {};
    QString out = QStringLiteral("<html") + m_htmlAttributes + QStringLiteral("><head>");
    if (m_hasTitle) out += QStringLiteral("<title>") + escapeText(m_title) + QStringLiteral("</title>");
    out += m_headItems.join(QString());
    out += QStringLiteral("</head><body") + m_bodyAttributes + QLatin1Char('>');
    out += writeBody(doc);
    out += QStringLiteral("</body></html>");
    // Done last, over the whole page, so that the title, the head items and the kept elements are
    // covered along with the text.
    return asciiOnly(out);
}

// Hands the writer's property number to the code that sets a paragraph's tag, so that a tag such
// as "ADDRESS" set there is found here on writing.
int blockTagProperty() { return Writer::kBlockTagProperty; }

} // namespace vy::html
