/*
 * Shows a QTextDocument as a tree of HTML elements without storing such a tree. An element is a
 * light handle: a kind, a range of text positions and, where needed, a table, list or run tag.
 * parentElement and childNodes work out the neighbours from the document on demand, so the same
 * element can exist as several objects and sameAs compares them by value. Whoever makes a handle
 * must therefore choose the same range and fields for the same element. The setters write to the
 * document's formats, and the dispatch table opens the members to callers by name.
 */
#include "vy_data_panel/html_editor/HtmlElement.h"

#include "vy_data_panel/html_editor/HtmlBrowser.h"
#include "vy_data_panel/html_editor/HtmlFormats.h"

#include "com/ComError.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

namespace vy::html {

namespace {

/// The heading level whose weight and size a paragraph's text carries of
/// its own (0 for others), as the page writer reads them.
int headingOf(const QTextBlock &block)
{
    // List items answer 0 because they stand for LI, so bold text in them counts as a run of its
    // own even if the block has a heading level.
    return block.textList() ? 0 : block.blockFormat().headingLevel();
}

/// The tag a run of text stands for, or empty for plain text; the page
/// writer writes the same tags.
QString runTagOf(const QTextCharFormat &f, int heading)
{
    // A run gets one tag, the first that matches, so the order of the tests decides: a bold link
    // is A, and bold italic text is B. Bold inside a heading is skipped here because the heading
    // brings it.
    if (f.isAnchor() && !f.anchorHref().isEmpty()) return QStringLiteral("A");
    if (f.fontWeight() > QFont::Normal && heading == 0) return QStringLiteral("B");
    if (f.fontItalic()) return QStringLiteral("I");
    if (f.fontUnderline()) return QStringLiteral("U");
    if (f.fontStrikeOut()) return QStringLiteral("S");
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript) return QStringLiteral("SUP");
    if (f.verticalAlignment() == QTextCharFormat::AlignSubScript) return QStringLiteral("SUB");
    // A heading's own size adjustment is 4 minus its level: 3 for level 1, 2 for level 2. A level
    // 2 heading with adjustment 2 is therefore plain text, while adjustment 3 makes it a FONT run.
    const bool ownSize = f.hasProperty(QTextFormat::FontSizeAdjustment) &&
                         !(heading > 0 && f.intProperty(QTextFormat::FontSizeAdjustment) == 4 - heading);
    if (f.hasProperty(QTextFormat::ForegroundBrush) || f.hasProperty(QTextFormat::FontFamilies) || ownSize)
        return QStringLiteral("FONT");
    return {};
}

/// The empty paragraph a text document keeps after a table: the page never
/// had it, and the writer leaves it out.
bool keptAfterTable(const QTextBlock &block)
{
    // A block's length counts its separator, so 1 means no text.
    if (block.length() > 1 || block.textList()) return false;
    const QTextBlock before = block.previous();
    if (!before.isValid()) return false;
    QTextCursor here(block), there(before);
    // The block before must lie in a table that this block is not in. An empty block in the next
    // cell of the same table fails this test and stays an element.
    return there.currentTable() && there.currentTable() != here.currentTable() &&
           blockTagOf(block) == QLatin1String("BODY");
}

// Does not return, and the setters depend on that: after their guard they go straight on to use
// the view or the table.
[[noreturn]] void refuse() { com::raiseError(com::vbErrNoSuchMember); }

} // namespace

const com::DispatchTable<HtmlElement> &HtmlElement::dispatchTable()
{
    // Built once, at the first call, and shared by all elements. Entries with a getter alone have
    // no setter registered.
    static const auto t = com::DispatchTable<HtmlElement>(QStringLiteral("HTMLElement"))
                              .property(QStringLiteral("tagName"), &HtmlElement::tagName)
                              .property(QStringLiteral("id"), &HtmlElement::id)
                              .property(QStringLiteral("sourceIndex"), &HtmlElement::sourceIndex)
                              .property(QStringLiteral("OuterHTML"), &HtmlElement::outerHTML)
                              .property(QStringLiteral("align"), &HtmlElement::align, &HtmlElement::setAlign)
                              .property(QStringLiteral("href"), &HtmlElement::href, &HtmlElement::setHref)
                              .property(QStringLiteral("src"), &HtmlElement::src, &HtmlElement::setSrc)
                              .property(QStringLiteral("width"), &HtmlElement::width, &HtmlElement::setWidth)
                              .property(QStringLiteral("height"), &HtmlElement::height, &HtmlElement::setHeight)
                              .property(QStringLiteral("border"), &HtmlElement::border, &HtmlElement::setBorder);
    return t;
}

// A negative `end` gives an empty range at `start`. Lists and rows are made that way, as their
// extent comes from the list or from the table and row number. The caller fills in those fields
// and the run tag afterwards.
HtmlElement::Ptr HtmlElement::make(HtmlBrowser *view, Kind kind, int start, int end)
{
    auto e = std::make_shared<HtmlElement>();
    e->m_view = view;
    e->m_kind = kind;
    e->m_start = start;
    e->m_end = end < 0 ? start : end;
    return e;
}

// ---------------------------------------------------------------- finding elements

HtmlElement::Ptr HtmlElement::container(HtmlBrowser *view, int position)
{
    QTextCursor c(view->document());
    c.setPosition(position);
    // currentTable gives the innermost table around the position, so inside nested tables the
    // answer is the inner cell.
    if (QTextTable *table = c.currentTable()) {
        const QTextTableCell cell = table->cellAt(position);
        if (cell.isValid()) {
            Ptr e = make(view, Cell, cell.firstPosition(), cell.lastPosition());
            e->m_table = table;
            // Row and column are read from the cell itself, so a position in a merged cell yields
            // its top left coordinates, the same ones childNodes uses.
            e->m_row = cell.row();
            e->m_column = cell.column();
            return e;
        }
    }
    // The body has this same range wherever it is made; sameAs compares both ends, so a different
    // one would make it another element.
    return make(view, Body, 0, view->document()->characterCount() - 1);
}

// Looks for the fragment under the probed character: a picture gives an Image, marked text gives a
// Run, and plain text or an empty paragraph falls through to the Block.
HtmlElement::Ptr HtmlElement::atSelection(HtmlBrowser *view)
{
    if (!view) return nullptr;
    const QTextCursor selection = view->textCursor();
    const int at = selection.selectionStart();
    QTextDocument *doc = view->document();
    const QTextBlock block = doc->findBlock(at);
    if (!block.isValid()) return nullptr;
    // The character the caret's typing takes its format from: the one
    // before it, or the first of the paragraph at its start.
    const int probe = view->selectionType() == QLatin1String("Control") ? at
                      : at > block.position()                            ? at - 1
                                                                         : at;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (probe < fragment.position() || probe >= fragment.position() + fragment.length()) continue;
        const QTextCharFormat f = fragment.charFormat();
        if (f.isImageFormat()) return make(view, Image, probe, probe + 1);
        const int heading = headingOf(block);
        const QString tag = runTagOf(f, heading);
        if (tag.isEmpty()) break;
        // The run: the neighbouring fragments of the same tag.
        int start = fragment.position(), end = fragment.position() + fragment.length();
        for (auto k = block.begin(); !k.atEnd(); ++k) {
            const QTextFragment g = k.fragment();
            if (g.charFormat().isImageFormat() || runTagOf(g.charFormat(), heading) != tag) continue;
            if (g.position() + g.length() == start) start = g.position();
        }
        // Fragments come in text order and `end` grows with each match, so one pass takes in a
        // whole chain: from an end of 12, fragments 12 to 15 and 15 to 18 move it to 18.
        for (auto k = block.begin(); !k.atEnd(); ++k) {
            const QTextFragment g = k.fragment();
            if (!g.charFormat().isImageFormat() && runTagOf(g.charFormat(), heading) == tag && g.position() == end)
                end += g.length();
        }
        Ptr e = make(view, Run, start, end);
        e->m_runTag = tag;
        return e;
    }
    // The separator that ends the paragraph is left out of the range.
    Ptr e = make(view, Block, block.position(), block.position() + block.length() - 1);
    return e;
}

// Gives the elements in document order, a parent before its children, with the body at index 0.
// sourceIndex relies on this order.
std::vector<HtmlElement::Ptr> HtmlElement::all(HtmlBrowser *view)
{
    std::vector<Ptr> out;
    if (!view) return out;
    std::vector<Ptr> pending{make(view, Body, 0, view->document()->characterCount() - 1)};
    while (!pending.empty()) {
        Ptr e = pending.back();
        pending.pop_back();
        out.push_back(e);
        std::vector<Ptr> children = e->childNodes();
        // Children go on the stack in reverse so that the first is popped first. For a paragraph
        // and a table, the paragraph and its runs come out before the table.
        for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(*it);
    }
    return out;
}

// ---------------------------------------------------------------- the tree

bool HtmlElement::sameAs(const HtmlElement &o) const
{
    // Position and kind alone are not enough: cells, rows and lists are also told apart by their
    // table, coordinates or list.
    return m_view == o.m_view && m_kind == o.m_kind && m_start == o.m_start && m_end == o.m_end &&
           m_runTag == o.m_runTag && m_table == o.m_table && m_row == o.m_row && m_column == o.m_column &&
           m_list == o.m_list;
}

HtmlElement::Ptr HtmlElement::parentElement() const
{
    HtmlBrowser *view = m_view;
    if (!view) return nullptr;
    QTextDocument *doc = view->document();
    switch (m_kind) {
    case Body: return nullptr;
    case Run:
    case Image: {
        const QTextBlock block = doc->findBlock(m_start);
        return make(view, Block, block.position(), block.position() + block.length() - 1);
    }
    case Block: {
        const QTextBlock block = doc->findBlock(m_start);
        if (QTextList *list = block.textList()) {
            // The range starts at the list's first item whichever item asked, as in
            // childrenOfFrame, so both make an equal element.
            Ptr e = make(view, List, list->item(0).position());
            e->m_list = list;
            return e;
        }
        return container(view, m_start);
    }
    case List: return container(view, m_start);
    case Cell: {
        if (!m_table) return nullptr;
        // A row starts at its cell in column 0, as childNodes makes it, so sameAs matches the two.
        Ptr e = make(view, Row, m_table->cellAt(m_row, 0).firstPosition());
        e->m_table = m_table;
        e->m_row = m_row;
        return e;
    }
    case Row: {
        if (!m_table) return nullptr;
        Ptr e = make(view, Table, m_table->firstPosition(), m_table->lastPosition());
        e->m_table = m_table;
        return e;
    }
    case Table: {
        if (!m_table) return nullptr;
        auto *outer = qobject_cast<QTextTable *>(m_table->parentFrame());
        // The position just before a nested table's first one lies in the surrounding cell, which
        // container then finds. A table whose parent frame is no table belongs to the body.
        return outer ? container(view, m_table->firstPosition() - 1) : make(view, Body, 0, doc->characterCount() - 1);
    }
    }
    return nullptr;
}

// Walks the blocks from `first` to `last` and turns them into direct children: a nested table
// becomes one Table, neighbouring items of a list become one List, and other blocks become a Block
// each, except the empty one kept after a table.
void HtmlElement::childrenOfFrame(int first, int last, std::vector<Ptr> &out) const
{
    HtmlBrowser *view = m_view;
    QTextDocument *doc = view->document();
    QTextList *lastList = nullptr;
    QTextBlock block = doc->findBlock(first);
    while (block.isValid() && block.position() <= last) {
        QTextCursor c(block);
        QTextTable *table = c.currentTable();
        // The body's own blocks lie in no table. For another kind, a block is its own when its
        // innermost table is m_table.
        const bool own = m_kind == Body ? table == nullptr : table == m_table;
        if (!own) {
            // A table inside this one: one child, then past its end.
            QTextTable *inner = table;
            // The block may lie several tables deep, so this climbs to the one directly inside the
            // walked frame. With table B in table A in the body, a block of B leads to A. If the
            // climb meets a frame that is no table, `inner` becomes null and the walk goes on to
            // the next block.
            while (inner && inner->parentFrame() != (m_kind == Body ? doc->rootFrame() : m_table.data()))
                inner = qobject_cast<QTextTable *>(inner->parentFrame());
            if (inner) {
                Ptr e = make(view, Table, inner->firstPosition(), inner->lastPosition());
                e->m_table = inner;
                out.push_back(e);
                // The jump lands on the block after the table, hence the `continue`: going on to
                // block.next() as well would skip that one.
                block = doc->findBlock(inner->lastPosition() + 1);
                continue;
            }
        } else if (QTextList *list = block.textList()) {
            // Three items of one list in a row yield a single List child; childNodes of that List
            // gives the items.
            if (list != lastList) {
                Ptr e = make(view, List, list->item(0).position());
                e->m_list = list;
                out.push_back(e);
                lastList = list;
            }
        } else {
            if (!keptAfterTable(block))
                out.push_back(make(view, Block, block.position(), block.position() + block.length() - 1));
            lastList = nullptr;
        }
        block = block.next();
    }
}

// Builds new handles on each call, in document order. A missing view, table or list gives no
// children, and runs and images are leaves.
std::vector<HtmlElement::Ptr> HtmlElement::childNodes() const
{
    std::vector<Ptr> out;
    HtmlBrowser *view = m_view;
    if (!view) return out;
    QTextDocument *doc = view->document();
    switch (m_kind) {
    case Body: childrenOfFrame(0, doc->characterCount() - 1, out); break;
    case Cell: {
        if (!m_table) break;
        const QTextTableCell cell = m_table->cellAt(m_row, m_column);
        // Only the blocks of this cell, not those of tables inside it.
        QTextBlock block = doc->findBlock(cell.firstPosition());
        while (block.isValid() && block.position() <= cell.lastPosition()) {
            QTextCursor c(block);
            // A cell's range also spans tables nested in it, whose blocks have another innermost
            // table.
            if (c.currentTable() == m_table)
                out.push_back(make(view, Block, block.position(), block.position() + block.length() - 1));
            block = block.next();
        }
        break;
    }
    case Table:
        for (int r = 0; m_table && r < m_table->rows(); ++r) {
            Ptr e = make(view, Row, m_table->cellAt(r, 0).firstPosition());
            e->m_table = m_table;
            e->m_row = r;
            out.push_back(e);
        }
        break;
    case Row:
        for (int c = 0; m_table && c < m_table->columns(); ++c) {
            // For a covered position cellAt returns the merged cell itself. If a cell spans
            // columns 0 and 1, asking for column 1 answers column 0, so the cell is listed once.
            const QTextTableCell cell = m_table->cellAt(m_row, c);
            if (cell.row() != m_row || cell.column() != c) continue;  // covered by a merged cell
            Ptr e = make(view, Cell, cell.firstPosition(), cell.lastPosition());
            e->m_table = m_table;
            e->m_row = m_row;
            e->m_column = c;
            out.push_back(e);
        }
        break;
    case List:
        for (int i = 0; m_list && i < m_list->count(); ++i) {
            const QTextBlock item = m_list->item(i);
            out.push_back(make(view, Block, item.position(), item.position() + item.length() - 1));
        }
        break;
    case Block: {
        const QTextBlock block = doc->findBlock(m_start);
        QString lastTag;
        int lastEnd = -1;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.charFormat().isImageFormat()) {
                // Neighbouring pictures with equal formats share one fragment, one character per
                // picture, so a fragment of length 3 gives three images.
                for (int k = 0; k < f.length(); ++k) out.push_back(make(view, Image, f.position() + k, f.position() + k + 1));
                lastTag.clear();
                continue;
            }
            const QString tag = runTagOf(f.charFormat(), headingOf(block));
            if (tag.isEmpty()) {
                // Plain text is no element, but it ends the current run: bold text on both sides
                // of it gives two runs.
                lastTag.clear();
                continue;
            }
            // Fragments that differ in other formatting can share a tag. Bold at 0 to 5 followed
            // by bold italic at 5 to 8 becomes one B run from 0 to 8. A non-empty lastTag means
            // that out.back() is the run just added.
            if (tag == lastTag && lastEnd == f.position()) {
                out.back()->m_end = f.position() + f.length();
            } else {
                Ptr e = make(view, Run, f.position(), f.position() + f.length());
                e->m_runTag = tag;
                out.push_back(e);
            }
            lastTag = tag;
            lastEnd = f.position() + f.length();
        }
        break;
    }
    case Run:
    case Image: break;
    }
    return out;
}

// ---------------------------------------------------------------- what the element says of itself

int HtmlElement::opaqueIndex() const
{
    if (m_kind != Image || !m_view) return -1;
    QTextCursor c(m_view->document());
    // A cursor's charFormat describes the character before it, so it has to stand one past the
    // picture to read the picture's format.
    c.setPosition(m_start + 1);
    return opaqueIndexOf(c.charFormat().toImageFormat().name());
}

QString HtmlElement::tagName() const
{
    switch (m_kind) {
    case Body: return QStringLiteral("BODY");
    case Table: return QStringLiteral("TABLE");
    case Row: return QStringLiteral("TR");
    case Cell: return QStringLiteral("TD");
    // A missing list counts as UL, like the styles other than decimal.
    case List: return m_list && m_list->format().style() == QTextListFormat::ListDecimal ? QStringLiteral("OL")
                                                                                         : QStringLiteral("UL");
    case Run: return m_runTag;
    case Image: {
        const int index = opaqueIndex();
        // An index outside the page's objects is not used; the element then passes as an ordinary
        // IMG.
        if (index >= 0 && m_view && size_t(index) < m_view->page().objects().size())
            return m_view->page().objects()[size_t(index)].tag;
        return QStringLiteral("IMG");
    }
    case Block: {
        if (!m_view) return {};
        const QTextBlock block = m_view->document()->findBlock(m_start);
        if (block.textList()) return QStringLiteral("LI");
        const QString tag = blockTagOf(block);
        // blockTagOf answers BODY for a paragraph without a tag of its own, and callers see that
        // as P.
        return tag == QLatin1String("BODY") ? QStringLiteral("P") : tag;
    }
    }
    return {};
}

QString HtmlElement::id() const
{
    // Kept elements alone carry an id here; for the rest opaqueIndex is -1 and the result is
    // empty.
    const int index = opaqueIndex();
    if (index >= 0 && m_view && size_t(index) < m_view->page().objects().size())
        return m_view->page().objects()[size_t(index)].id;
    return {};
}

int32_t HtmlElement::sourceIndex() const
{
    // The whole tree is rebuilt for each reading, so the cost grows with the page.
    const std::vector<Ptr> every = all(m_view);
    for (size_t i = 0; i < every.size(); ++i)
        if (every[i]->sameAs(*this)) return int32_t(i);
    // A paragraph the page does not hold yet (the one kept after a table):
    // where it would stand once typed into.
    int32_t before = 0;
    // Counts the elements that start earlier. Those starting at the same position are ordered by
    // the numeric value of their kind, so reordering the Kind values changes the result.
    for (const Ptr &e : every) before += e->m_start < m_start || (e->m_start == m_start && e->m_kind < m_kind);
    return before;
}

QString HtmlElement::outerHTML() const
{
    const int index = opaqueIndex();
    // A kept element returns its stored HTML unchanged.
    if (index >= 0 && m_view && size_t(index) < m_view->page().objects().size())
        return m_view->page().objects()[size_t(index)].outerHtml;
    if (!m_view) return {};
    QTextCursor c(m_view->document());
    c.setPosition(m_start);
    // The end is held to the last valid position, because setPosition ignores one outside the
    // document.
    c.setPosition(qMin(m_end, m_view->document()->characterCount() - 1), QTextCursor::KeepAnchor);
    const QString tag = tagName();
    // Inner elements lose their tags: a paragraph with a bold word gives P around the escaped
    // text, without a B.
    return QLatin1Char('<') + tag + QLatin1Char('>') + c.selectedText().toHtmlEscaped() + QStringLiteral("</") + tag +
           QLatin1Char('>');
}

// ---------------------------------------------------------------- editable properties

QString HtmlElement::align() const
{
    if (m_kind != Block || !m_view) return {};
    const Qt::Alignment a = m_view->document()->findBlock(m_start).blockFormat().alignment();
    if (a & Qt::AlignHCenter) return QStringLiteral("center");
    if (a & Qt::AlignRight) return QStringLiteral("right");
    if (a & Qt::AlignJustify) return QStringLiteral("justify");
    // Left alignment reads as empty, and setAlign takes both an empty text and "left" for it.
    return {};
}

void HtmlElement::setAlign(const QString &align)
{
    if (m_kind != Block || !m_view) refuse();
    const QString a = align.trimmed().toLower();
    Qt::Alignment to = Qt::AlignLeft;
    if (a == QLatin1String("center")) to = Qt::AlignHCenter;
    else if (a == QLatin1String("right")) to = Qt::AlignRight;
    else if (a == QLatin1String("justify")) to = Qt::AlignJustify;
    else if (!a.isEmpty() && a != QLatin1String("left")) com::raiseError(com::vbErrInvalidCall);
    QTextCursor c(m_view->document());
    c.setPosition(m_start);
    // Starting from the block's present format keeps its other properties, such as heading level
    // and indents, when the format is set as a whole.
    QTextBlockFormat f = c.blockFormat();
    f.setAlignment(to);
    c.setBlockFormat(f);
}

QString HtmlElement::href() const
{
    // Other elements read as empty, whereas setHref refuses them with an error.
    if (m_kind != Run || m_runTag != QLatin1String("A") || !m_view) return {};
    QTextCursor c(m_view->document());
    c.setPosition(m_start + 1);
    return c.charFormat().anchorHref();
}

void HtmlElement::setHref(const QString &href)
{
    if (m_kind != Run || m_runTag != QLatin1String("A") || !m_view) refuse();
    QTextCursor c(m_view->document());
    c.setPosition(m_start);
    c.setPosition(m_end, QTextCursor::KeepAnchor);
    // The format holds just the two link properties, so merging leaves the text's weight, colour
    // and size alone. With an empty address the text no longer counts as an A run, since runTagOf
    // asks for one.
    QTextCharFormat f;
    f.setAnchor(true);
    f.setAnchorHref(href);
    c.mergeCharFormat(f);
}

namespace {

QTextImageFormat imageAt(HtmlBrowser *view, int position)
{
    QTextCursor c(view->document());
    c.setPosition(position + 1);
    return c.charFormat().toImageFormat();
}

} // namespace

// The common path of setSrc, setWidth and setHeight: reads the picture's format, lets `change`
// alter it and writes it back.
void HtmlElement::changeImage(const std::function<void(QTextImageFormat &)> &change)
{
    // A kept element's picture only stands for it: its own HTML holds what it is.
    if (m_kind != Image || opaqueIndex() >= 0 || !m_view) refuse();
    QTextImageFormat f = imageAt(m_view, m_start);
    change(f);
    QTextCursor c(m_view->document());
    c.setPosition(m_start);
    // Exactly one character is selected, so a neighbouring picture keeps its format. setCharFormat
    // replaces the format whole, which is why `f` starts from the present one.
    c.setPosition(m_start + 1, QTextCursor::KeepAnchor);
    c.setCharFormat(f);
}

QString HtmlElement::src() const
{
    if (m_kind != Image || opaqueIndex() >= 0 || !m_view) return {};
    return imageAt(m_view, m_start).name();
}

void HtmlElement::setSrc(const QString &src)
{
    changeImage([&](QTextImageFormat &f) { f.setName(src); });
}

int32_t HtmlElement::width() const
{
    if (m_kind != Image || !m_view) return 0;
    // A kept element's size comes from its page record and not from the picture that stands for
    // it. It can be read here, though setWidth refuses to change it.
    if (const int kept = opaqueIndex(); kept >= 0) return m_view->page().objects()[size_t(kept)].width;
    // A picture without a width in its format gives 0, and a fraction is cut off: 99.6 reads as
    // 99.
    return int32_t(imageAt(m_view, m_start).width());
}

void HtmlElement::setWidth(int32_t width)
{
    changeImage([&](QTextImageFormat &f) { f.setWidth(width); });
}

int32_t HtmlElement::height() const
{
    if (m_kind != Image || !m_view) return 0;
    // Height follows the same rules as width.
    if (const int kept = opaqueIndex(); kept >= 0) return m_view->page().objects()[size_t(kept)].height;
    return int32_t(imageAt(m_view, m_start).height());
}

void HtmlElement::setHeight(int32_t height)
{
    changeImage([&](QTextImageFormat &f) { f.setHeight(height); });
}

int32_t HtmlElement::border() const
{
    // 0 stands both for a table without a border and for an element that is no table.
    if (m_kind != Table || !m_table) return 0;
    return int32_t(m_table->format().border());
}

void HtmlElement::setBorder(int32_t border)
{
    // A negative border raises the same error as an element that is no table.
    if (m_kind != Table || !m_table || border < 0) refuse();
    // The format is a copy, so the change takes effect only through setFormat, and the table's
    // other settings go back with it.
    QTextTableFormat f = m_table->format();
    f.setBorder(border);
    m_table->setFormat(f);
}

} // namespace vy::html
