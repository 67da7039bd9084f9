// The page's elements as the editor control walks them: the element at the
// caret (a formatted run, a paragraph, a list item, a cell, a selected
// picture) and its parents up to the body, the body's children in order,
// source indexes, and the properties the panel edits written into the page,
// refused where the element has not the property.

#include "HtmlEngineFixture.h"

#include "vy_data_panel/html_editor/HtmlElement.h"

#include "com/ComError.h"

#include <QTextBlock>

namespace {

using namespace Qt::StringLiterals;
using vy::html::HtmlElement;

class HtmlElements : public vytest::HtmlEngineFixture {
protected:
    void SetUp() override
    {
        HtmlEngineFixture::SetUp();
        const QString picture = path(u"logo.png"_s);
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(picture));
        view->writePage(u"<html><body><h1>Listino</h1><p>Prezzi <b>nuovi</b> e <a href=\"a.htm\">scheda</a>"
                        u"<img src=\"%1\" width=8 height=8></p><ol><li>Pane</li><li>Latte</li></ol>"
                        u"<table border=1><tr><td>A1</td><td>B1</td></tr><tr><td>A2</td><td>B2</td></tr></table>"
                        u"</body></html>"_s.arg(picture));
    }
    /// The caret right after the first `text` of the page (or selecting it).
    void caretAfter(const QString &text, bool select = false)
    {
        QTextCursor c = view->document()->find(text);
        ASSERT_FALSE(c.isNull()) << text.toStdString();
        if (!select) c.clearSelection();
        view->setTextCursor(c);
    }
    QStringList upwards() const
    {
        QStringList tags;
        for (auto e = HtmlElement::atSelection(view); e; e = e->parentElement()) tags << e->tagName();
        return tags;
    }
};

TEST_F(HtmlElements, TheCaretsElementAndItsParentsReachTheBody)
{
    const struct {
        const char *after;
        QStringList chain;
    } cases[] = {
        {"Listino", {u"H1"_s, u"BODY"_s}},
        {"Prezzi", {u"P"_s, u"BODY"_s}},
        {"nuovi", {u"B"_s, u"P"_s, u"BODY"_s}},
        {"scheda", {u"A"_s, u"P"_s, u"BODY"_s}},
        {"Latte", {u"LI"_s, u"OL"_s, u"BODY"_s}},
        {"B2", {u"P"_s, u"TD"_s, u"TR"_s, u"TABLE"_s, u"BODY"_s}},
    };
    for (const auto &c : cases) {
        caretAfter(QString::fromLatin1(c.after));
        EXPECT_EQ(upwards(), c.chain) << c.after;
    }
    // A selected picture is the element itself.
    QTextCursor c(view->document());
    for (QTextBlock b = view->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) c.setPosition(it.fragment().position());
    c.setPosition(c.position() + 1, QTextCursor::KeepAnchor);
    view->setTextCursor(c);
    EXPECT_EQ(upwards(), (QStringList{u"IMG"_s, u"P"_s, u"BODY"_s}));
    // The same place is the same element, another is not.
    caretAfter(u"Pane"_s);
    const auto first = HtmlElement::atSelection(view);
    caretAfter(u"Pan"_s);
    EXPECT_TRUE(HtmlElement::atSelection(view)->sameAs(*first));
    caretAfter(u"Latte"_s);
    EXPECT_FALSE(HtmlElement::atSelection(view)->sameAs(*first));
}

TEST_F(HtmlElements, TheBodysChildrenAndEveryElementComeInDocumentOrder)
{
    QStringList children;
    const auto all = HtmlElement::all(view);
    for (const auto &child : all.front()->childNodes()) children << child->tagName();
    EXPECT_EQ(children, (QStringList{u"H1"_s, u"P"_s, u"OL"_s, u"TABLE"_s}));
    QStringList tags;
    for (const auto &e : all) tags << e->tagName();
    EXPECT_EQ(tags, (QStringList{u"BODY"_s, u"H1"_s, u"P"_s, u"B"_s, u"A"_s, u"IMG"_s, u"OL"_s, u"LI"_s, u"LI"_s,
                                 u"TABLE"_s, u"TR"_s, u"TD"_s, u"P"_s, u"TD"_s, u"P"_s, u"TR"_s, u"TD"_s, u"P"_s,
                                 u"TD"_s, u"P"_s}));
    for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i]->sourceIndex(), int32_t(i));
    // The caret in the paragraph kept after the table: it would come last.
    view->moveCursor(QTextCursor::End);
    EXPECT_EQ(HtmlElement::atSelection(view)->sourceIndex(), int32_t(all.size()));
}

TEST_F(HtmlElements, ThePanelsPropertiesReachThePageAndAreRefusedElsewhere)
{
    caretAfter(u"Prezzi"_s);
    auto paragraph = HtmlElement::atSelection(view);
    paragraph->setAlign(u"center"_s);
    EXPECT_EQ(paragraph->align(), u"center"_s);
    caretAfter(u"scheda"_s);
    auto link = HtmlElement::atSelection(view);
    EXPECT_EQ(link->href(), u"a.htm"_s);
    link->setHref(u"b.htm"_s);
    caretAfter(u"A1"_s);
    auto table = HtmlElement::atSelection(view)->parentElement()->parentElement()->parentElement();
    ASSERT_EQ(table->tagName(), u"TABLE"_s);
    table->setBorder(3);
    const QString html = body();
    EXPECT_TRUE(html.contains(u"align=\"center\""_s)) << html.toStdString();
    EXPECT_TRUE(html.contains(u"href=\"b.htm\""_s)) << html.toStdString();
    EXPECT_TRUE(html.contains(u"<table border=3"_s)) << html.toStdString();

    const auto refused = [](const std::function<void()> &set) {
        try {
            set();
            return false;
        } catch (const com::ComError &e) {
            return e.number() == com::vbErrNoSuchMember;
        }
    };
    EXPECT_TRUE(refused([&] { table->setHref(u"x.htm"_s); }));
    EXPECT_TRUE(refused([&] { link->setBorder(2); }));
    EXPECT_TRUE(refused([&] { paragraph->setWidth(20); }));
    EXPECT_EQ(body(), html);
}

// An element the panel still holds after its table left the page (a page
// opened, the table's rows deleted from the menu): its property is refused
// and it has no rows, the page untouched.
TEST_F(HtmlElements, AnElementOfATableTheTextNoLongerHoldsIsRefused)
{
    caretAfter(u"A1"_s);
    auto cell = HtmlElement::atSelection(view)->parentElement();
    ASSERT_EQ(cell->tagName(), u"TD"_s);
    auto row = cell->parentElement();
    auto table = row->parentElement();
    ASSERT_EQ(table->tagName(), u"TABLE"_s);
    view->writePage(u"<html><body><p>Altro</p></body></html>"_s);
    const QString html = body();

    EXPECT_EQ(table->border(), 0);
    try {
        table->setBorder(2);
        ADD_FAILURE() << "the border of a table gone was written";
    } catch (const com::ComError &e) {
        EXPECT_EQ(e.number(), com::vbErrNoSuchMember);
    }
    EXPECT_TRUE(table->childNodes().empty());
    EXPECT_TRUE(row->childNodes().empty());
    EXPECT_TRUE(cell->childNodes().empty());
    EXPECT_EQ(body(), html);
}

} // namespace
