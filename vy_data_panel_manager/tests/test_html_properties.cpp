// The HTML property grid on an element double that lists its members: the
// rows listed and their order (texts, whole numbers, dates and Variants;
// no Booleans, doubles, read-only properties or "on..." handlers), a value
// written back by name on Enter and on leaving the cell, an unchanged
// element left as shown, a refused write shown with the grid still usable.

#include "vy_data_panel_manager/ctlHTMLProperties.h"

#include "ui/controls/Timer.h"
#include "ui/data/FlexGrid.h"
#include "ui/runtime/Form.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Twips.h"
#include "ui/testing/UiTestSupport.h"

#include "com/ComError.h"
#include "com/Dispatchable.h"
#include "com/TextValues.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

class Element final : public com::Dispatchable<Element> {
public:
    static const com::DispatchTable<Element> &dispatchTable()
    {
        static const auto t = com::DispatchTable<Element>(u"HTMLParaElement"_s)
                                  .property(u"id"_s, &Element::id, &Element::setId)
                                  .property(u"tabIndex"_s, &Element::tabIndex, &Element::setTabIndex)
                                  .property(u"dateTime"_s, &Element::dateTime, &Element::setDateTime)
                                  .property(u"hidden"_s, &Element::hidden, &Element::setHidden)
                                  .property(u"zoom"_s, &Element::zoom, &Element::setZoom)
                                  .property(u"OuterHTML"_s, &Element::outerHTML)
                                  .property(u"onclick"_s, &Element::handler, &Element::setHandler)
                                  .property(u"title"_s, &Element::title, &Element::setTitle)
                                  .property(u"width"_s, &Element::width, &Element::setWidth);
        return t;
    }
    QString id() const { return m_id; }
    void setId(const QString &v) { m_id = v; }
    int32_t tabIndex() const { return m_tab; }
    void setTabIndex(int32_t v) { m_tab = v; }
    com::Date dateTime() const { return m_date; }
    void setDateTime(com::Date v) { m_date = v; }
    bool hidden() const { return false; }
    void setHidden(bool) {}
    double zoom() const { return 1.5; }
    void setZoom(double) {}
    QString outerHTML() const { return u"<p id=\""_s + m_id + u"\">testo</p>"_s; }
    com::Variant handler() const { return {}; }
    void setHandler(const com::Variant &) {}
    com::Variant title() const { return com::Variant(m_title); }
    void setTitle(const com::Variant &v) { m_title = v.toString(); }
    int32_t width() const { return m_width; }
    void setWidth(const com::Variant &v)
    {
        if (v.toString() == u"largo"_s)
            throw com::ComError(13, u"HTMLParaElement"_s, u"Valore non valido per width"_s);
        m_width = v.toLong();
    }

    QString m_id = u"p1"_s;
    int32_t m_tab = 2;
    QString m_title = u"Nota"_s;
    int32_t m_width = 100;
    com::Date m_date = com::fromQDateTime(QDateTime(QDate(2026, 12, 29), QTime(0, 0)));
};

class HtmlProperties : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::setPrompts(prompts);
        form.resize(400, 300);
        grid = new vy::ctlHTMLProperties(&form);
        grid->setGeometry(0, 0, 380, 280);
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    void TearDown() override { ui::setPrompts(nullptr); }
    QStringList rows() const
    {
        QStringList out;
        for (int r = 0; r < grid->msfProperties()->Rows(); ++r)
            out << grid->msfProperties()->TextMatrix(r, 0) + u"="_s + grid->msfProperties()->TextMatrix(r, 1);
        return out;
    }
    /// Opens the editor on the value of `row` with a click on its name.
    void edit(int row)
    {
        ui::MSFlexGrid &cells = *grid->msfProperties();
        double top = 0;
        for (int r = cells.TopRow(); r < row; ++r) top += cells.RowHeight(r);
        const QPoint name(int(ui::twipsToPixelsX(cells.ColWidth(0) / 2)),
                          int(ui::twipsToPixelsY(top + cells.RowHeight(row) / 2)));
        QTest::mouseClick(cells.viewport(), Qt::LeftButton, {}, name);
        ui::testing::settle();
        ASSERT_EQ(cells.Row(), row);
        ASSERT_TRUE(grid->txtEdit()->isVisible());
        ASSERT_EQ(grid->msfProperties()->Col(), 1) << "a name moves the selection to its value";
    }
    void tmSetTicks()
    {
        ASSERT_TRUE(grid->tmSet()->Enabled());
        emit grid->tmSet()->Timer();
    }

    std::shared_ptr<ui::RecordingPrompts> prompts = std::make_shared<ui::RecordingPrompts>();
    std::shared_ptr<Element> element = std::make_shared<Element>();
    ui::Form form;
    vy::ctlHTMLProperties *grid = nullptr;
};

TEST_F(HtmlProperties, ListsTheWritableValuesInTheElementsOrder)
{
    grid->MangeProperties(com::Variant(element), u"Paragrafo"_s);

    EXPECT_EQ(grid->lblObject()->text(), u"Paragrafo"_s);
    EXPECT_EQ(rows(), (QStringList{u"id=p1"_s, u"tabIndex=2"_s, u"dateTime=29/12/2026"_s, u"title=Nota"_s,
                                   u"width=100"_s}))
        << "no Boolean, double, read-only or on... property";
}

TEST_F(HtmlProperties, AnEditedValueIsWrittenByNameOnEnterAndOnLeaving)
{
    grid->MangeProperties(com::Variant(element), u"Paragrafo"_s);

    edit(0);
    grid->txtEdit()->selectAll();
    QTest::keyClicks(grid->txtEdit(), u"intro"_s);
    QTest::keyClick(grid->txtEdit(), Qt::Key_Return);
    tmSetTicks();
    EXPECT_EQ(element->m_id, u"intro"_s);
    EXPECT_EQ(grid->msfProperties()->TextMatrix(0, 1), u"intro"_s);

    edit(1);
    grid->txtEdit()->selectAll();
    QTest::keyClicks(grid->txtEdit(), u"7"_s);
    grid->msfProperties()->setFocus();
    // The focus change only: running the event loop would let the 1 ms write
    // fire by itself on a busy machine, before the test looks at it.
    QCoreApplication::sendPostedEvents();
    tmSetTicks();
    EXPECT_EQ(element->m_tab, 7);

    edit(2);
    grid->txtEdit()->selectAll();
    QTest::keyClicks(grid->txtEdit(), u"31/12/2026"_s);
    QTest::keyClick(grid->txtEdit(), Qt::Key_Return);
    tmSetTicks();
    EXPECT_EQ(com::toQDateTime(element->m_date).date(), QDate(2026, 12, 31)) << "a date typed as the user writes it";

    edit(3);
    grid->msfProperties()->setFocus();
    ui::testing::settle();
    EXPECT_FALSE(grid->tmSet()->Enabled()) << "leaving an unchanged value writes nothing";
}

TEST_F(HtmlProperties, AnUnchangedElementIsLeftAsShownAndAChangedOneIsListedAgain)
{
    grid->MangeProperties(com::Variant(element), u"Paragrafo"_s);
    edit(3);
    element->m_title = u"Cambiato fuori"_s;   // OuterHTML keeps its length

    grid->MangeProperties(com::Variant(element), u"Paragrafo"_s);
    EXPECT_EQ(grid->msfProperties()->TextMatrix(3, 1), u"Nota"_s);
    EXPECT_TRUE(grid->txtEdit()->isVisible()) << "the open editor stays";

    element->m_id = u"paragrafo-lungo"_s;
    grid->MangeProperties(com::Variant(element), u"Paragrafo"_s);
    EXPECT_EQ(rows().front(), u"id=paragrafo-lungo"_s);
    EXPECT_EQ(grid->msfProperties()->TextMatrix(3, 1), u"Cambiato fuori"_s);
}

TEST_F(HtmlProperties, ARefusedValueIsShownAndTheCellKeepsTheElementsValue)
{
    grid->MangeProperties(com::Variant(element), u"Paragrafo"_s);

    edit(4);
    grid->txtEdit()->selectAll();
    QTest::keyClicks(grid->txtEdit(), u"largo"_s);
    QTest::keyClick(grid->txtEdit(), Qt::Key_Return);
    tmSetTicks();

    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"Valore non valido per width"_s);
    EXPECT_EQ(grid->msfProperties()->TextMatrix(4, 1), u"100"_s);
    edit(0);
    EXPECT_TRUE(grid->txtEdit()->isVisible()) << "the grid goes on";
}

TEST_F(HtmlProperties, TheGridWithItsEditorIsKeptAsAPicture)
{
    grid->MangeProperties(com::Variant(element), u"Paragrafo"_s);
    edit(3);

    ui::testing::saveWindowArtifact(&form, u"ctlHTMLProperties.png"_s);

    EXPECT_EQ(grid->txtEdit()->text(), u"Nota"_s);
}

TEST_F(HtmlProperties, HidingEmptiesTheTitleAndTheGrid)
{
    grid->MangeProperties(com::Variant(element), u"Paragrafo"_s);

    grid->hide();

    EXPECT_TRUE(grid->lblObject()->text().isEmpty());
    EXPECT_EQ(grid->msfProperties()->Rows(), 0);
}

} // namespace
