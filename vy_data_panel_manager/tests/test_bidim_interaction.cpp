// The user's side of the cross table on the tests' own archive, both
// engines: the function menu behind the settings button, header clicks that
// sort, the pointer and tool tip over the headers, clicks and double clicks
// that the host may take over, and a click on a custom fixed cell.

#include "BidimArchive.h"

#include "vy_data_panel_manager/ctlVyDataPnlManager.h"

#include "printing/frmCustomReportPreview.h"

#include "datasource/clsDataSource.h"

#include "ui/controls/Menus.h"
#include "ui/controls/Printing.h"
#include "ui/runtime/Screen.h"
#include "ui/runtime/Twips.h"

#include "com/ComError.h"

#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

using namespace Qt::StringLiterals;
using vytest::BidimArchive;

// The tests run with the form shown, because they send real mouse events and read the visibility
// of the settings button, and a child widget counts as visible only while its window is.
class BidimInteraction : public BidimArchive {
protected:
    void SetUp() override
    {
        // A failed ASSERT only leaves the function it stands in. The wrapper carries a fatal
        // failure of the base set-up out of this one too, before the form is touched.
        ASSERT_NO_FATAL_FAILURE(BidimArchive::SetUp());
        form.show();
        ui::testing::settle();
    }
    ui::MSFlexGrid &g() const { return *grid->InternalGrid(); }
    /// The centre of a grid cell, in the grid's viewport.
    QPoint cellCenter(int row, int col) const
    {
        // Sizes are kept in twips and converted column by column and row by row before they are
        // added. The sum starts at column 0 and row 0, so the point is right only while the grid
        // is not scrolled.
        int x = 0, y = 0;
        for (int c = 0; c < col; ++c) x += ui::twipsToPixelsX(g().ColWidth(c));
        for (int r = 0; r < row; ++r) y += ui::twipsToPixelsY(g().RowHeight(r));
        return {x + ui::twipsToPixelsX(g().ColWidth(col)) / 2, y + ui::twipsToPixelsY(g().RowHeight(row)) / 2};
    }
    void click(int row, int col, Qt::MouseButton button = Qt::LeftButton) const
    {
        QTest::mouseClick(g().viewport(), button, {}, cellCenter(row, col));
    }
    void moveOver(int row, int col) const
    {
        // A move with no button held, as when the user merely hovers. sendEvent delivers it before
        // returning, so a test can check the pointer on its next line.
        QMouseEvent move(QEvent::MouseMove, cellCenter(row, col), g().viewport()->mapToGlobal(cellCenter(row, col)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(g().viewport(), &move);
    }
    /// The texts of one grid column from the first data row down.
    QStringList column(int col) const
    {
        QStringList out;
        // Starts below the header row and runs to the last row, so a grid with totals also returns
        // the totals row's text as the last entry.
        for (int r = g().FixedRows(); r < g().Rows(); ++r) out << g().TextMatrix(r, col);
        return out;
    }
    // Found by object name whether it is visible or not, so a test can click it without first
    // moving the pointer over a header.
    QToolButton *settingsButton() const { return grid->findChild<QToolButton *>(u"cmdGridSetting"_s); }
};

TEST_P(BidimInteraction, TheFunctionMenuHidesEmptyElementsAndChoosesTheValueField)
{
    // The last argument asks for totals both ways. Before the menu is used the captions are
    // alphabetical and include Chiodi, which has no sales.
    bind(sales(), u"Qta,Importo"_s, u"Zona"_s, u"Prodotto"_s, oxyAll);
    ASSERT_EQ(column(0), (QStringList{u"Bulloni"_s, u"Chiodi"_s, u"Dadi"_s, u"Viti"_s, u"[ TOT ]"_s}));

    // The answer is queued before the click, since the menu is answered while the click is being
    // handled.
    popups->choose(u"mnuHideEmptyElements"_s);
    settingsButton()->click();

    ASSERT_EQ(popups->calls().size(), 1u);
    EXPECT_EQ(popups->calls()[0].menu, u"mnuFuncs"_s);
    EXPECT_EQ(popups->calls()[0].items,
              (QStringList{u"Nascondi gli elementi vuoti"_s, u"Campo in analisi"_s, u"Esporta"_s, u"Stampa"_s,
                           u"Anteprima..."_s, u"Impostazioni Stampa..."_s}));
    // Only the elements of the sales, in the order the sales name them: no
    // Chiodi, no Est.
    EXPECT_EQ(column(0), (QStringList{u"Viti"_s, u"Dadi"_s, u"Bulloni"_s, u"[ TOT ]"_s}));
    // The last column holds the totals, so the one before it is the last zone. Of caption, Nord,
    // Sud, Centro and totals, that is column 5 - 2 = 3.
    EXPECT_EQ(grid->GetGridHeaderX(g().Cols() - 2, false), u"Centro"_s);
    EXPECT_TRUE(grid->HideEmptyRows());
    EXPECT_TRUE(grid->HideEmptyCols());

    // The amounts instead of the quantities: Viti in the north 12.50 + 7.25.
    popups->choose(u"Importo"_s);
    settingsButton()->click();

    // Both ways of adding reach the same corner: the rows give 27.75 + 3.1 - 1.4 and the columns
    // 19.75 + 11.1 - 1.4, each 29.45. A cell without sales stays empty instead of showing 0.
    EXPECT_EQ(texts(), "PRODOTTO / ZONA|Nord|Sud|Centro|[ TOT ]\n"
                       "Viti|19,75|8||27,75\n"
                       "Dadi||3,1||3,1\n"
                       "Bulloni|||-1,4|-1,4\n"
                       "[ TOT ]|19,75|11,1|-1,4|29,45");

    // Choosing the field shown builds nothing; the mark toggles back.
    const int builds = events.starts;
    popups->choose(u"Importo"_s);
    settingsButton()->click();
    EXPECT_EQ(events.starts, builds);
    popups->choose(u"mnuHideEmptyElements"_s);
    settingsButton()->click();
    // Five rows again: the four products, Chiodi included, and the totals row.
    EXPECT_EQ(column(0).size(), 5);
    EXPECT_FALSE(grid->HideEmptyRows());
}

TEST_P(BidimInteraction, ThePreviewEntryShowsTheGridInThePreviewAndTheExportMenuPopsUpOnce)
{
    bind(sales(), u"Qta"_s, u"Zona"_s, u"Prodotto"_s, oxyNone);
    QTemporaryDir folder;
    ui::setPrinterCatalog(std::make_shared<ui::PdfFilePrinters>(folder.path(), QStringList{u"Ufficio"_s}));
    int shownPages = 0;
    // The handler receives the preview window, notes how many pages it has and returns an empty
    // text.
    printing::frmCustomReportPreview::setShowHandler([&](printing::frmCustomReportPreview &w) {
        shownPages = w.PageCount();
        return QString();
    });

    popups->choose(u"mnuPreviewGrid"_s);
    settingsButton()->click();
    grid->ShowExportMenu();
    grid->ShowExportMenu();   // twice before the timer: one pop-up
    // The click on the settings button already popped up the function menu, so the export menu is
    // the second call.
    EXPECT_TRUE(QTest::qWaitFor([this] { return popups->calls().size() == 2; }));
    // Events are handled once more after the count reaches two, so that a second export menu would
    // still be caught by the size check below.
    ui::testing::settle();
    // The handler refers to a local variable and the catalog to a temporary folder, and both are
    // set globally. They are cleared before the next ASSERT, which could leave the test early.
    printing::frmCustomReportPreview::setShowHandler({});
    ui::setPrinterCatalog(nullptr);

    ASSERT_EQ(popups->calls().size(), 2u);
    EXPECT_EQ(popups->calls()[1].menu, u"mnuExport"_s);
    EXPECT_EQ(popups->calls()[1].items,
              (QStringList{u"Web Browser (HTML)..."_s, u"Microsoft Excel..."_s, u"Open Office Calc..."_s}));
    EXPECT_EQ(shownPages, 1);
    EXPECT_TRUE(forms->calls.empty()) << vytest::lines(forms->calls);
}

TEST_P(BidimInteraction, HeaderClicksSortAscendingThenDescendingAndTheTotalsFollow)
{
    bind(sales(), u"Qta"_s, u"Zona"_s, u"Prodotto"_s, oxyAll);
    // The zones stand alphabetically after the fixed column: Centro, Est, Nord, Sud. Nord is
    // therefore two past the first data column.
    const int nord = g().FixedCols() + 2, totals = g().Cols() - 1;

    // The row totals are empty for Chiodi, -2 for Bulloni, 4 for Dadi and 22 for Viti. Compared as
    // texts, 22 would come before 4 and Viti before Dadi.
    click(0, totals);

    // Numbers as numbers, the empty text before them; the totals row stays last.
    EXPECT_EQ(column(0), (QStringList{u"Chiodi"_s, u"Bulloni"_s, u"Dadi"_s, u"Viti"_s, u"[ TOT ]"_s}));
    click(0, totals);   // the same column again: descending
    EXPECT_EQ(column(0), (QStringList{u"Viti"_s, u"Dadi"_s, u"Bulloni"_s, u"Chiodi"_s, u"[ TOT ]"_s}));
    EXPECT_EQ(column(totals), (QStringList{u"22"_s, u"4"_s, u"-2"_s, QString(), u"24"_s}))
        << "each row keeps its own total";
    // Only Viti has a value in Nord. The three empty cells come first and keep the order the
    // descending sort left: Dadi, Bulloni, Chiodi.
    click(0, nord);     // another column starts ascending; equal cells keep their order
    EXPECT_EQ(column(0), (QStringList{u"Dadi"_s, u"Bulloni"_s, u"Chiodi"_s, u"Viti"_s, u"[ TOT ]"_s}));
    EXPECT_EQ(column(nord), (QStringList{QString(), QString(), QString(), u"15"_s, u"15"_s}));
    EXPECT_EQ(column(totals).back(), u"24"_s);

    // The right button and a data row sort nothing.
    click(0, 0, Qt::RightButton);
    click(2, 0);
    // Had either click sorted by the captions, Bulloni would be first.
    EXPECT_EQ(column(0).front(), u"Dadi"_s);
    // Column 0 sorts by the captions (and the first zone).
    click(0, 0);
    EXPECT_EQ(column(0), (QStringList{u"Bulloni"_s, u"Chiodi"_s, u"Dadi"_s, u"Viti"_s, u"[ TOT ]"_s}));
}

TEST_P(BidimInteraction, TheHeadersShowTheSortPointerAndTheSettingsButton)
{
    bind(sales(), u"Qta"_s, u"Zona"_s, u"Prodotto"_s, oxyNone);

    // Row 0 is the header row. The control's own pointer property and the viewport's Qt cursor are
    // checked separately, as both have to change.
    moveOver(0, 2);
    EXPECT_EQ(ui::MousePointer(&g()), ui::vbUpArrow);
    EXPECT_EQ(g().viewport()->cursor().shape(), Qt::UpArrowCursor);
    EXPECT_EQ(g().toolTip(), u"Click per ordinare la colonna"_s);
    EXPECT_TRUE(settingsButton()->isVisible());
    // Moving on to a data cell must undo everything the header set: pointer, tool tip and button.
    moveOver(2, 2);
    EXPECT_EQ(ui::MousePointer(&g()), ui::vbDefault);
    EXPECT_EQ(g().viewport()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(g().toolTip(), QString());
    EXPECT_FALSE(settingsButton()->isVisible());
    moveOver(2, 0);
    EXPECT_TRUE(settingsButton()->isVisible()) << "over the row captions";

    // The pointer now rests on a row caption, so the next move enters the header, where the up
    // arrow would normally be set.
    ui::setMousePointer(&g(), ui::vbHourglass);   // a busy grid keeps its pointer
    moveOver(0, 2);
    EXPECT_EQ(ui::MousePointer(&g()), ui::vbHourglass);
    EXPECT_EQ(g().viewport()->cursor().shape(), Qt::WaitCursor);
}

TEST_P(BidimInteraction, TheHostMayTakeClicksAndDoubleClicksOver)
{
    bool cancelClick = true, cancelDouble = true;
    int clicks = 0, doubles = 0;
    // The flag comes by reference: what the handler leaves in it tells the grid whether to go on
    // with its own action.
    QObject::connect(grid, &vy::ctlVyBidimData::Click, grid, [&](bool &cancel) {
        ++clicks;
        cancel = cancelClick;
    });
    QObject::connect(grid, &vy::ctlVyBidimData::DblClick, grid, [&](bool &cancel) {
        ++doubles;
        cancel = cancelDouble;
    });
    bind(sales(), u"Qta"_s, u"Zona"_s, u"Prodotto"_s, oxyNone);
    // The product (Y) comes first and the zone (X) second, the reverse of their order in bind.
    grid->MoveToItem(com::Variant(u"Dadi"_s), com::Variant(u"Sud"_s));
    // Row 3 is Dadi, after the header, Bulloni and Chiodi; column 4 is Sud, after Centro, Est and
    // Nord.
    const QPoint dadiSud = cellCenter(3, 4);
    click(3, 4);
    EXPECT_EQ(clicks, 1);

    QTest::mouseDClick(g().viewport(), Qt::LeftButton, {}, dadiSud);
    EXPECT_EQ(doubles, 1);
    EXPECT_TRUE(forms->calls.isEmpty()) << "the host took it";

    // One base row: its data form shows it.
    cancelDouble = false;
    QTest::mouseDClick(g().viewport(), Qt::LeftButton, {}, dadiSud);
    EXPECT_EQ(vytest::lines(forms->calls), "GetDataForm Movimenti parent=frmVendite keys=\nShowRow noscroll");

    // Two base rows (Viti in the north): their list, to browse.
    forms->calls.clear();
    grid->MoveToItem(com::Variant(u"Viti"_s), com::Variant(u"Nord"_s));
    ASSERT_TRUE(grid->TestItemExistence());
    QTest::mouseDClick(g().viewport(), Qt::LeftButton, {}, cellCenter(4, 3));
    // With more than one base row the form gets ShowRows in place of ShowRow.
    EXPECT_EQ(vytest::lines(forms->calls),
              "GetDataForm Movimenti parent=frmVendite keys=\nShowRows -1 -1 sel=0   ro=0 propose=missing");
    EXPECT_EQ(base->Filter(), QString()) << "the base's filter is put back";
    EXPECT_TRUE(prompts->msgBoxes().empty()) << messages();
}

TEST_P(BidimInteraction, ADoubleClickOpensTheCellsRowThroughThePanelManagerOfTheForm)
{
    auto *manager = new vy::ctlVyDataPnlManager(&form);
    manager->setObjectName(u"DataPnlManager"_s);
    bind(sales(), u"Qta"_s, u"Zona"_s, u"Prodotto"_s, oxyNone);
    // The manager was added after the fixture had set up the grid, so the grid has to be told to
    // search the form for one.
    grid->setAutoBoundManger(true);   // looks for it again
    g().setFocus();
    ui::testing::settle();
    grid->MoveToItem(com::Variant(u"Dadi"_s), com::Variant(u"Sud"_s));
    // Without a manager the same double click leads to ShowRow, as in the test before, so the link
    // is made certain first.
    ASSERT_EQ(grid->DataPanelManger(), manager);
    forms->calls.clear();

    QTest::mouseDClick(g().viewport(), Qt::LeftButton, {}, cellCenter(3, 4));

    EXPECT_EQ(vytest::lines(forms->calls), "GetDataForm Movimenti parent=frmVendite keys=\nEditRow scroll")
        << "edited through the manager; the base's rows scroll";
    EXPECT_TRUE(prompts->msgBoxes().empty()) << messages();
}

TEST_P(BidimInteraction, AClickOnACustomCellWritesItAgainThroughTheHost)
{
    QStringList heard;
    QObject::connect(grid, &vy::ctlVyBidimData::OnCustomCellUpdate, grid,
                     [&heard](com::Variant &value, int32_t &, int32_t &, bool &, bool &, bool &, const QString &,
                              const QString &y, int16_t row, int16_t custom, Kestrel_InteractionType &type,
                              bool &checked) {
                         // The handler makes the cell a check box and inverts the state it is
                         // given, so the logged word is the opposite of what the grid passed in.
                         type = oitCheck;
                         checked = !checked;
                         heard << y + u" "_s + QString::number(row) + u","_s + QString::number(custom) + u" "_s
                                      + (checked ? u"on"_s : u"off"_s);
                         value = com::Variant(u"x"_s);
                     });
    bind(sales(), u"Qta"_s, u"Zona"_s, u"Prodotto"_s, oxyNone, oxyNone, {}, com::Variant::missing(), 1);
    // Drops what the handler logged while the grid was being built, leaving only the calls caused
    // by the clicks.
    heard.clear();

    click(2, 1);   // Chiodi's custom cell
    click(0, 1);   // the custom column's header: nothing

    // A single entry shows that only the clicked cell is written again. "off" means the handler
    // was given a checked state.
    EXPECT_EQ(heard, (QStringList{u"Chiodi 2,1 off"_s})) << "checked, then turned by the host's handler";
}

INSTANTIATE_TEST_SUITE_P(Engines, BidimInteraction, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
