// The cross-table printer on the test printers (PDF files read back with
// pdftotext -bbox): the page heading, the blocks of rows and the column
// ranges placed as the layout rules say, landscape when the columns do not
// fit, the colours of values and totals on a rendered page, the printer
// asked for when none is given, and the preview that prints again on the
// printer chosen there.
//
// Figures for the default sizes (millimetres; rows 11, columns 16, row
// titles 30, column titles 15, grid top 15, text margin 1, page margins 10
// top and 5 left). A4 portrait is 200 wide for the grid; 13 columns need
// 13 x 16 - 2 + 30 = 236, so such a grid turns the page: 287 wide, rows down
// to 200 from the top margin. Rows start 30 below the top margin, so row i
// of a block (from 0) has its title text at y = 10 + 30 + 11 i + 1 and
// x = 5 + block left + 1. The last row of a block is the one with
// 30 + 11 i + 22 >= rows bottom: i = 14 on the turned page (15 rows), i = 22
// upright (23 rows).

#include "grid_print/modCustomReport_grid.h"

#include "printing/PainterSurface.h"
#include "printing/frmCustomReportPreview.h"

#include "testing/PdfWords.h"
#include "ui/controls/Printing.h"
#include "ui/data/FlexGrid.h"
#include "ui/runtime/Prompts.h"
#include "ui/testing/UiTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Qt::StringLiterals;
using quorviktest::PdfWord;
using quorviktest::pdfWords;
using Pages = std::vector<std::vector<PdfWord>>;

class GridPrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        printers = std::make_shared<ui::PdfFilePrinters>(dir.path(), QStringList{u"Ufficio"_s, u"Magazzino"_s});
        ui::setPrinterCatalog(printers);
        prompts = std::make_shared<ui::RecordingPrompts>();
        ui::setPrompts(prompts);
    }
    void TearDown() override
    {
        printing::frmCustomReportPreview::setShowHandler({});
        ui::setPrinterCatalog(nullptr);
    }

    /// A cross table of `rows` x `cols` values: titles "C01", "R01", values "row.col".
    void fill(int rows, int cols, const QString &corner = u"PRODOTTO / ANNO"_s)
    {
        grid.setRows(rows + 1);
        grid.setCols(cols + 1);
        grid.setTextMatrix(0, 0, corner);
        for (int c = 1; c <= cols; ++c) grid.setTextMatrix(0, c, u"C%1"_s.arg(c, 2, 10, QLatin1Char('0')));
        for (int r = 1; r <= rows; ++r) {
            grid.setTextMatrix(r, 0, u"R%1"_s.arg(r, 2, 10, QLatin1Char('0')));
            for (int c = 1; c <= cols; ++c) grid.setTextMatrix(r, c, u"%1.%2"_s.arg(r).arg(c));
        }
    }
    Pages print(const QString &title = {}, const vy::GridPrintSettings &s = {}, bool totals = false)
    {
        const size_t before = printers->jobs().size();
        vy::modCustomReport::PrintFlexGrid(grid, title, com::Variant(u"Ufficio"_s), 1, totals, totals, s);
        EXPECT_EQ(printers->jobs().size(), before + 1);
        return printers->jobs().size() > before ? pdfWords(printers->jobs().back()) : Pages{};
    }
    static const PdfWord *find(const std::vector<PdfWord> &page, const QString &text)
    {
        for (const PdfWord &w : page)
            if (w.text == text) return &w;
        return nullptr;
    }
    static QStringList texts(const std::vector<PdfWord> &page, const QString &prefix)
    {
        QStringList out;
        for (const PdfWord &w : page)
            if (w.text.startsWith(prefix)) out << w.text;
        return out;
    }
    /// The words of the heading line (3 to 11 mm below the top margin).
    static QString heading(const std::vector<PdfWord> &page)
    {
        QStringList words;
        for (const PdfWord &w : page)
            if (w.yMin > 10 + 3 && w.yMax < 10 + 11) words << w.text;
        return words.join(u' ');
    }

    QTemporaryDir dir;
    std::shared_ptr<ui::PdfFilePrinters> printers;
    std::shared_ptr<ui::RecordingPrompts> prompts;
    ui::MSFlexGrid grid;
};

// 40 x 12 on the turned page: 15 rows per page, so R01-R15, R16-R30 and
// R31-R40, each page under its heading and its twelve column titles.
TEST_F(GridPrint, ATallWideGridTurnsThePageAndRepeatsHeadingAndColumnTitlesOnEveryPage)
{
    fill(40, 12);
    const Pages pages = print();

    ASSERT_EQ(pages.size(), 3u) << "no blank page after the last";
    const int firstRow[] = {1, 16, 31}, lastRow[] = {15, 30, 40};
    for (size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p + 1);
        const auto &page = pages[p];
        EXPECT_EQ(heading(page), u"GRIGLIA: PRODOTTO / ANNO Pag. %1"_s.arg(p + 1));
        EXPECT_EQ(texts(page, u"C"_s).size(), 12);
        const PdfWord *c1 = find(page, u"C01"_s), *c12 = find(page, u"C12"_s);
        ASSERT_TRUE(c1 && c12);
        EXPECT_NEAR(c1->yMin, 10 + 15 + 1, 0.3) << "column titles 15 below the top margin";
        // Titles are centred in their cell: 5 + 30 + 16 (k - 1) + 1, 15 wide.
        EXPECT_NEAR((c1->xMin + c1->xMax) / 2, 5 + 30 + 1 + 7.5, 0.3);
        EXPECT_NEAR((c12->xMin + c12->xMax) / 2, 5 + 30 + 16 * 11 + 1 + 7.5, 0.3);
        const QStringList rows = texts(page, u"R"_s);
        ASSERT_EQ(rows.size(), lastRow[p] - firstRow[p] + 1);
        EXPECT_EQ(rows.front(), u"R%1"_s.arg(firstRow[p], 2, 10, QLatin1Char('0')));
        for (int r = firstRow[p]; r <= lastRow[p]; ++r) {
            const PdfWord *w = find(page, u"R%1"_s.arg(r, 2, 10, QLatin1Char('0')));
            ASSERT_TRUE(w);
            EXPECT_NEAR(w->xMin, 5 + 1, 0.3);
            EXPECT_NEAR(w->yMin, 10 + 30 + 11 * (r - firstRow[p]) + 1, 0.3) << w->text.toStdString();
        }
        const PdfWord *v = find(page, u"%1.12"_s.arg(firstRow[p]));
        ASSERT_TRUE(v);
        EXPECT_NEAR((v->xMin + v->xMax) / 2, 5 + 30 + 16 * 11 + 1 + 7.5, 0.3);
        EXPECT_NEAR(v->yMin, 10 + 30 + 1, 0.3);
    }
}

// Larger rows and wider columns (what the settings dialog changes) move
// every cell: rows of 20 start 30 below the top margin and follow each other
// by 20; columns of 20 after row titles of 40.
TEST_F(GridPrint, TheSizesOfTheSettingsMoveTheCells)
{
    fill(5, 3);
    vy::GridPrintSettings s;
    s.rowsHeight = 20;
    s.colsWidth = 20;
    s.rowsHeaderWidth = 40;
    const Pages pages = print(u"Listini per settore"_s, s);

    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(heading(pages[0]), u"LISTINI PER SETTORE Pag. 1"_s);
    const PdfWord *r3 = find(pages[0], u"R03"_s), *v = find(pages[0], u"3.3"_s);
    ASSERT_TRUE(r3 && v);
    EXPECT_NEAR(r3->yMin, 10 + 30 + 20 * 2 + 1, 0.3);
    EXPECT_NEAR((v->xMin + v->xMax) / 2, 5 + 40 + 20 * 2 + 1 + 9.5, 0.3);
}

// Upright page (4 x 16 - 2 + 30 = 92 fits in 200): 23 rows in the first
// block; the block is 94 wide and 94 more fit beside it (200 - 94 - 5), so
// R24-R40 continue to the right at block left 94, under titles of their own.
// Thirty columns turn the page and take two ranges of 15 (5 + 30 + 15 x 16 +
// 16 <= 287 - 5), the second below the first: the first block is 15 + 3 x 11
// + 11 = 59 high, so the second's titles stand 59 + 15 below the top margin
// and its rows 30 + 59 below it. Sixteen columns leave one alone, which goes
// on a page of its own.
TEST_F(GridPrint, RowsContinueToTheRightAndColumnRangesGoBelowOrOnANewPage)
{
    struct Case {
        const char *name;
        int rows, cols;
        size_t pages;
        const char *word;      // a word to find on the page given
        size_t onPage;
        double x, y;           // its left edge
    };
    const Case cases[] = {
        {"rows to the right", 40, 3, 1, "R24", 0, 5 + 94 + 1, 10 + 30 + 1},
        {"rows to the right, its titles", 40, 3, 1, "R40", 0, 5 + 94 + 1, 10 + 30 + 11 * 16 + 1},
        {"ranges below", 3, 30, 1, "R01", 0, 5 + 1, 10 + 30 + 1},
        {"ranges below, second range", 3, 30, 1, "C16", 0, -1, 10 + 59 + 15 + 1},
        {"one column left", 3, 16, 2, "C16", 1, -1, 10 + 15 + 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fill(c.rows, c.cols);
        const Pages pages = print();
        ASSERT_EQ(pages.size(), c.pages);
        const PdfWord *w = find(pages[c.onPage], QString::fromLatin1(c.word));
        ASSERT_TRUE(w);
        if (c.x >= 0) EXPECT_NEAR(w->xMin, c.x, 0.3);
        EXPECT_NEAR(w->yMin, c.y, 0.3);
    }
    // The second range's first row is printed again under its own titles.
    fill(3, 30);
    const Pages pages = print();
    ASSERT_EQ(pages.size(), 1u);
    std::vector<double> r1;
    for (const PdfWord &w : pages[0])
        if (w.text == u"R01"_s) r1.push_back(w.yMin);
    ASSERT_EQ(r1.size(), 2u);
    EXPECT_NEAR(r1[1], 10 + 30 + 59 + 1, 0.3);
}

TEST_F(GridPrint, TheHeadingNamesTheTitleTheCornerOrTheGrid)
{
    struct Case {
        QString title, corner, expected;
    };
    const Case cases[] = {
        {u"Vendite 2025"_s, u"Prodotto"_s, u"VENDITE 2025 Pag. 1"_s},
        {{}, u"Prodotto / Anno"_s, u"GRIGLIA: PRODOTTO / ANNO Pag. 1"_s},
        {{}, u"   "_s, u"GRIGLIA DATI Pag. 1"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        fill(2, 2, c.corner);
        const Pages pages = print(c.title);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(heading(pages[0]), c.expected);
    }
}

// Drawn into a picture (the first page only): values red, the totals row and
// column black. The cells are looked at where their text stands.
TEST_F(GridPrint, ValuesAreRedAndTotalsBlackOnTheRenderedPage)
{
    fill(3, 3);
    auto surface = std::make_shared<printing::PictureSurface>(150);
    surface->setPhysicalSize(210, 297);
    vy::modCustomReport::PrintFlexGrid(grid, {}, com::Variant(com::DispatchPtr(surface)), 1, true, true, {});
    const QImage page = surface->image();
    ASSERT_FALSE(page.isNull());
    const double pxPerMm = page.width() / surface->physicalWidth();
    // Counts the red and the dark pixels inside a cell (grid row and column).
    const auto inks = [&](int row, int col) {
        const double x0 = 5 + (col == 0 ? 0 : 30 + 16 * (col - 1)) + 1.5, x1 = x0 + (col == 0 ? 27 : 13);
        const double y0 = 10 + 30 + 11 * (row - 1) + 1, y1 = y0 + 8;
        int red = 0, dark = 0;
        for (int y = int(y0 * pxPerMm); y < int(y1 * pxPerMm); ++y)
            for (int x = int(x0 * pxPerMm); x < int(x1 * pxPerMm); ++x) {
                const QColor c = page.pixelColor(x, y);
                if (c.red() > 180 && c.green() < 90 && c.blue() < 90) ++red;
                if (c.red() < 90 && c.green() < 90 && c.blue() < 90) ++dark;
            }
        return std::pair{red, dark};
    };
    const auto value = inks(1, 1), rowTotal = inks(1, 3), colTotal = inks(3, 1), grand = inks(3, 3);
    EXPECT_GT(value.first, 5);
    EXPECT_EQ(value.second, 0);
    for (const auto &total : {rowTotal, colTotal, grand}) {
        EXPECT_EQ(total.first, 0);
        EXPECT_GT(total.second, 5);
    }
    EXPECT_GT(grand.second, colTotal.second) << "only the grand total is bold";
}

TEST_F(GridPrint, WithoutATargetThePrinterIsAskedForAndACancelPrintsNothing)
{
    fill(2, 2);
    prompts->answerPrinterDialog({false, {}, 1});
    vy::modCustomReport::PrintFlexGrid(grid, {}, com::Variant(), 1, false, false, {});
    EXPECT_TRUE(printers->jobs().isEmpty());
    ASSERT_EQ(prompts->printerDialogs().size(), 1u);
    EXPECT_EQ(prompts->printerDialogs()[0].title, u"Selezione stampante"_s);
    EXPECT_EQ(prompts->printerDialogs()[0].flags, 65);

    prompts->answerPrinterDialog({true, u"Magazzino"_s, 1});
    vy::modCustomReport::PrintFlexGrid(grid, {}, com::Variant(QString()), 1, false, false, {});
    ASSERT_EQ(printers->jobs().size(), 1);
    EXPECT_TRUE(printers->jobs()[0].contains(u"Magazzino"_s));
    EXPECT_EQ(pdfWords(printers->jobs()[0]).size(), 1u);
}

// The preview takes the pages; the printer chosen there prints them again.
TEST_F(GridPrint, ThePreviewShowsThePagesAndPrintsAgainOnThePrinterChosenThere)
{
    fill(40, 12);
    const auto preview = printing::frmCustomReportPreview::instance();
    int shownPages = 0;
    printing::frmCustomReportPreview::setShowHandler([&](printing::frmCustomReportPreview &w) {
        shownPages = w.PageCount();
        return u"Magazzino"_s;
    });
    vy::modCustomReport::PrintFlexGrid(grid, {}, com::Variant(com::DispatchPtr(preview)), 1, false, false, {});

    EXPECT_EQ(shownPages, 3) << "no empty page is kept";
    ASSERT_EQ(printers->jobs().size(), 1);
    EXPECT_TRUE(printers->jobs()[0].contains(u"Magazzino"_s));
    EXPECT_EQ(pdfWords(printers->jobs()[0]).size(), 3u);
}

// Bad input: the smallest slider sizes still end; a grid without value rows
// prints nothing and does not hang; a printer that is not there is taken as
// the current one, as every printout of the program takes it.
TEST_F(GridPrint, SmallestSizesEmptyGridsAndUnknownPrintersEndCleanly)
{
    fill(30, 20);
    vy::GridPrintSettings small;
    small.rowsHeight = 4;
    small.colsWidth = 5;
    small.rowsHeaderWidth = 15;
    small.colsHeaderHeight = 4;
    const Pages pages = print({}, small);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(find(pages[0], u"R30"_s));

    grid.setRows(1);
    grid.setCols(1);
    vy::modCustomReport::PrintFlexGrid(grid, {}, com::Variant(u"Ufficio"_s), 1, false, false, {});

    EXPECT_FALSE(printers->jobs().size() > 1 && QFile::exists(printers->jobs().back())) << "nothing drawn, no printout";
    const qsizetype jobs = printers->jobs().size();

    fill(2, 2);
    vy::modCustomReport::PrintFlexGrid(grid, {}, com::Variant(u"Plotter"_s), 1, false, false, {});
    ASSERT_EQ(printers->jobs().size(), jobs + 1);
    EXPECT_TRUE(printers->jobs().back().contains(ui::Printer().DeviceName));
    EXPECT_EQ(pdfWords(printers->jobs().back()).size(), 1u);
    EXPECT_TRUE(prompts->msgBoxes().empty());
}

} // namespace
