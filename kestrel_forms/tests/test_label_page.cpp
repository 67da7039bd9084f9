// The label page object: the advance from label to label (columns, rows,
// pages, continuous-form modules, previews, copies, labels kept), text
// wrapping and alignment worked out on a surface of fixed metrics, the
// drawing members' geometry and their failures.

#include "FormsTestSupport.h"

#include "printing/tests/RecordingSurface.h"

#include "kestrel_forms/labels/clsLabelPrint.h"

#include "com/ComError.h"
#include "os/modOSWinUtil_ui.h"
#include "ui/controls/Printing.h"
#include "ui/runtime/Prompts.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using kforms::clsLabelPrint;
using printtest::RecordingSurface;

// Gives every test two PDF-writing printers, installed as the printer catalog that the label page
// object looks names up in, and one recording surface that takes the place of a picture control.
// Tests either name a printer, which prints, or pass the surface, which makes a preview, and then
// compare the recorded texts, boxes and calls with positions worked out by hand.
class LabelPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, so no test runs with printers that have no
        // folder to write to.
        ASSERT_TRUE(dir.isValid());
        printers = std::make_shared<ui::PdfFilePrinters>(dir.path(), QStringList{"Ufficio", "Magazzino"});
        ui::setPrinterCatalog(printers);
    }
    // The catalog is set through a free function and outlives the fixture, while the printers'
    // folder is deleted with dir. Without this reset the next test would find printers that point
    // at a folder already gone.
    void TearDown() override { ui::setPrinterCatalog(nullptr); }

    /// A page object on a recording picture: labels 37 x 70 mm, margins 5
    /// and 10, three columns.
    std::shared_ptr<clsLabelPrint> onPicture(float height = 37, float width = 70, float top = 5, float left = 10,
                                             int16_t columns = 3)
    {
        auto prn = std::make_shared<clsLabelPrint>();
        // The surface is shared, not made anew: two page objects made in one test record into the
        // same lists. A test that counts boxes or texts therefore clears the list first or counts
        // from a fresh fixture.
        prn->SetParameter(com::Variant(com::DispatchPtr(surface)), height, width, top, left, columns);
        return prn;
    }

    kftest::UserFolders folders;   // the program's default printer is the test's own
    QTemporaryDir dir;
    std::shared_ptr<ui::PdfFilePrinters> printers;
    std::shared_ptr<RecordingSurface> surface = std::make_shared<RecordingSurface>();
};

// One expected state of the page object. The positions are relative to the margins: the first
// label is at 0, 0 even with a left margin of 10, and the margins come in when something is drawn.
struct Position {
    int labels;          // NextLabel calls after SetParameter
    int16_t column;
    float x, y;
    int16_t pageCount;
};

// Walks one page object through the table. The labels column is a running total, not a step, and
// done carries the calls already made, so {3, ...} followed by {23, ...} makes 20 more calls. Rows
// must be in ascending order, because the page object cannot go back; a row that is not ahead of
// done just checks the current state.
void expectPositions(clsLabelPrint &prn, std::initializer_list<Position> table, int &done)
{
    for (const Position &p : table) {
        while (done < p.labels) {
            prn.NextLabel();
            ++done;
        }
        EXPECT_EQ(prn.Column(), p.column) << "after " << p.labels;
        EXPECT_FLOAT_EQ(prn.LabelPosX(), p.x) << "after " << p.labels;
        EXPECT_FLOAT_EQ(prn.LabelPosY(), p.y) << "after " << p.labels;
        EXPECT_EQ(prn.PageLabelCount(), p.pageCount) << "after " << p.labels;
    }
}

TEST_F(LabelPage, LabelsAdvanceByColumnThenRowAndANewPageStartsWhenTheNextRowWouldNotFit)
{
    // A4 of 297 mm: rows of 35 mm at 0, 35 ... 245 (245 + 35 = 280 fits),
    // the row after 280 does not: the margin is not part of the test.
    auto prn = std::make_shared<clsLabelPrint>();
    // Naming a printer instead of passing a picture makes a real sheet. Three columns by eight
    // rows give 24 labels: label 23 stands at column 2, row 245, and the next row would start at
    // 280 and end at 315, past 297. The 24th advance therefore returns to 0, 0 and the page's
    // count starts again from 0.
    prn->SetParameter(com::Variant(QStringLiteral("Ufficio")), 35, 70, 10, 10, 3);
    EXPECT_FALSE(prn->Preview());
    EXPECT_NEAR(prn->PageHeight(), 297, 0.01);
    int done = 0;
    expectPositions(*prn, {{0, 0, 0, 0, 0},
                           {1, 1, 70, 0, 1},
                           {2, 2, 140, 0, 2},
                           {3, 0, 0, 35, 3},
                           {23, 2, 140, 245, 23},
                           {24, 0, 0, 0, 0},
                           {25, 1, 70, 0, 1}},
                    done);
    prn->EndLabels();
    EXPECT_EQ(prn->PageLabelCount(), 1) << "ending keeps the count";
    // Ending does go back to the first column, unlike the count: the last state before it was
    // column 1.
    EXPECT_EQ(prn->Column(), 0);
}

TEST_F(LabelPage, ContinuousFormsBreakAtTheModuleAndPreviewsReturnToTheFirstRow)
{
    // A module of 100 mm over two columns of 50 mm: paper 100 x 100 mm in
    // whole twips (5669 twips, 99.998 mm); rows of 30 mm at 0, 30, 60.
    auto module = std::make_shared<clsLabelPrint>();
    // Four labels in two columns fill rows 0 and 30, so the next stands at 60. That row ends at 90
    // and fits; a further one would end at 120, so the sixth advance starts a new module at 0 with
    // its count at 0.
    module->SetParameter(com::Variant(QStringLiteral("Ufficio")), 30, 50, 0, 0, 2, true, false, 100);
    EXPECT_NEAR(module->PageHeight(), 5669 * 25.4 / 1440, 0.01);
    EXPECT_NEAR(module->PageWidth(), 5669 * 25.4 / 1440, 0.01);
    int done = 0;
    expectPositions(*module, {{4, 0, 0, 60, 4}, {6, 0, 0, 0, 0}}, done);

    // A preview is the margins and one row: 5 + 37 high, 3 x 70 + 10 wide.
    auto preview = onPicture();
    EXPECT_TRUE(preview->Preview());
    EXPECT_FLOAT_EQ(preview->PageHeight(), 42);
    EXPECT_FLOAT_EQ(preview->PageWidth(), 220);
    // The picture's scale is one unit larger than the page each way, 43 for 42 and 221 for 220. An
    // outline that ends exactly on the page's edge, such as the y2 of 42 checked below, still
    // falls within the scale.
    EXPECT_DOUBLE_EQ(surface->scaleHeight(), 43);
    EXPECT_DOUBLE_EQ(surface->scaleWidth(), 221);
    // The shorter side follows the page's proportions, not the scale's: 100 x 42 / 220 is about
    // 19.09, where 43 / 221 would give 19.46.
    EXPECT_NEAR(surface->physicalHeight(), 100 * 42.0 / 220, 1e-9) << "the picture keeps its longer side";
    // The preview is a different page object that has not advanced yet, so the running total has
    // to start again. Its three advances fill the one row and come back to the first column.
    done = 0;
    expectPositions(*preview, {{3, 0, 0, 0, 0}}, done);
    // Each label left is outlined in red.
    ASSERT_EQ(surface->boxes.size(), 3u);
    // The second label's left edge is the margin and one label width, 10 + 70 = 80, and its bottom
    // is 5 + 37 = 42. The colour has red in its lowest byte, so 255 is pure red.
    EXPECT_EQ(surface->boxes[1].x1, 80);
    EXPECT_EQ(surface->boxes[1].y2, 42);
    EXPECT_EQ(surface->boxes[1].rgb, 255u);

    // Columns 0 count as one.
    auto single = onPicture(37, 70, 5, 10, 0);
    // With one column each advance ends the row, so the column is 0 again at once.
    single->NextLabel();
    EXPECT_EQ(single->ModuleColumns(), 1);
    EXPECT_EQ(single->Column(), 0);
}

TEST_F(LabelPage, AKeptLabelCopiesAndVariablesAsAScriptSeesThem)
{
    auto prn = onPicture();
    EXPECT_EQ(prn->NextCopy(), 2) << "copies count from 1";

    // Moves the text cursor to 6, so that the checks after the two advances can tell a kept label
    // from a new one: the kept one leaves the cursor at 6, a real advance puts it back to 0.
    prn->TxtOut(6, 0, QStringLiteral("x"));
    // The flag holds for one advance. NextLabel stays on the label, clears the flag and leaves the
    // text cursor alone; the advance after it moves on as usual.
    prn->setIgnoreLabel(true);
    prn->NextLabel();
    EXPECT_EQ(prn->Column(), 0) << "the kept label is drawn over";
    EXPECT_FLOAT_EQ(prn->CurPosTextY(), 6);
    EXPECT_FALSE(prn->IgnoreLabel());
    prn->NextLabel();
    EXPECT_EQ(prn->Column(), 1);
    EXPECT_FLOAT_EQ(prn->CurPosTextY(), 0);

    const com::Variant key(QStringLiteral("Totale"));
    // The three readers differ in what they answer for an unknown key: Vars gives Empty, Nums an
    // integer and Strs an empty string. A script can therefore add to a counter it has not set
    // before. The reads come before the first write so that the count of 0 proves that they store
    // nothing.
    EXPECT_TRUE(prn->Vars(key).isEmpty());
    EXPECT_EQ(prn->Nums(key).varType(), com::vbInteger);
    EXPECT_EQ(prn->Strs(key).toString(), "");
    EXPECT_EQ(prn->VarsCount(), 0) << "reading creates nothing";
    prn->setVars(key, com::Variant(QStringLiteral("12")));
    prn->setVars(com::Variant(QStringLiteral("TOTALE")), com::Variant(QStringLiteral("13")));
    EXPECT_EQ(prn->VarsCount(), 1) << "keys without regard to case";
    EXPECT_EQ(prn->Strs(key).toString(), "13");
    prn->SetParameter(com::Variant(com::DispatchPtr(surface)), 37, 70, 5, 10, 3);
    EXPECT_EQ(prn->VarsCount(), 1) << "a new sheet keeps the variables";
    // Setting up a sheet again does not drop the variables, so they can carry totals from one
    // sheet to the next until they are reset explicitly.
    prn->ResetVars();
    EXPECT_EQ(prn->VarsCount(), 0);
}

// One call of TxtOut and what it should draw. The arguments stand in TxtOut's order, y before x,
// while the expected lines give x first. An x of -1 asks for centring in the whole label, and
// center for centring within the wrap. The widest value is what TxtOut answers.
struct TextCase {
    const char *name;
    QString text;
    float y, x, wrap = 0;
    bool keepBreaks = false;
    float maxHeight = 0;
    bool center = false;
    std::vector<RecordingSurface::Text> lines;   // label-relative
    float widest;
};

// In "ABC DEF GHI" the first five characters are "ABC D"; the break falls on the blank, so "ABC"
// is drawn and the rest starts at "DEF". A word with no blank is cut at five characters. Centred
// in the wrap, a line of 6 mm moves right by (10 - 6) / 2 = 2, and the answer counts that shift:
// 8. Centring in the label gives (70 - 8) / 2 = 31, and a text of 80 mm starts at 0 rather than at
// -5.
TEST_F(LabelPage, TextWrapsAtTheLastBlankOfTheLongestFittingPrefix)
{
    // Every character 2 mm wide, lines 4 mm: a wrap of 10 mm takes 5.
    const TextCase cases[] = {
        {"blanks", QStringLiteral("ABC DEF GHI"), 1, 2, 10, false, 0, false,
         {{2, 1, "ABC"}, {2, 5, "DEF"}, {2, 9, "GHI"}}, 6},
        {"centred in the wrap", QStringLiteral("ABC DEF GHI"), 1, 2, 10, false, 0, true,
         {{4, 1, "ABC"}, {4, 5, "DEF"}, {4, 9, "GHI"}}, 8},
        {"a word longer than the wrap", QStringLiteral("ABCDEFGHIJKL"), 0, 0, 10, false, 0, false,
         {{0, 0, "ABCDE"}, {0, 4, "FGHIJ"}, {0, 8, "KL"}}, 10},
        {"the height allows two lines", QStringLiteral("ABC DEF GHI"), 0, 0, 10, false, 8, false,
         {{0, 0, "ABC"}, {0, 4, "DEF"}}, 6},
        {"no wrap: breaks become blanks", QStringLiteral("AB\r\nCD\nE"), 0, 0, 0, false, 0, false,
         {{0, 0, "AB CD E"}}, 14},
        {"own breaks: blank lines give one advance", QStringLiteral("AB\r\n\r\n\r\nCD"), 0, 0, 0, true, 0, false,
         {{0, 0, "AB"}, {0, 4, "CD"}}, 4},
        {"own breaks and the wrap", QStringLiteral("ABC DEF\rG"), 0, 0, 10, true, 0, false,
         {{0, 0, "ABC"}, {0, 4, "DEF"}, {0, 8, "G"}}, 6},
        {"centred in the label", QStringLiteral("ABCD"), 2, -1, 0, false, 0, false, {{31, 2, "ABCD"}}, 8},
        {"centring a text wider than the label", QString(40, QLatin1Char('W')), 0, -1, 0, false, 0, false,
         {{0, 0, QString(40, QLatin1Char('W'))}}, 80},
        {"nothing", QString(), 3, 3, 0, false, 0, false, {}, 0},
    };
    for (const TextCase &c : cases) {
        // A new page object for each case, so that the text cursor starts at 0 and nothing is left
        // from the case before.
        auto prn = onPicture();
        // On the second label the origin differs from the margins, so a drawing that forgot the
        // label's own position would show up in x.
        prn->NextLabel();   // the second label: origin (80, 5)
        surface->texts.clear();
        EXPECT_FLOAT_EQ(prn->TxtOut(c.y, c.x, c.text, c.wrap, c.keepBreaks, c.maxHeight, c.center), c.widest) << c.name;
        // Must be fatal: the loop below indexes the recorded texts by the expected lines.
        ASSERT_EQ(surface->texts.size(), c.lines.size()) << c.name;
        for (size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_DOUBLE_EQ(surface->texts[i].x, 80 + c.lines[i].x) << c.name << " line " << i;
            EXPECT_DOUBLE_EQ(surface->texts[i].y, 5 + c.lines[i].y) << c.name << " line " << i;
            EXPECT_EQ(surface->texts[i].text, c.lines[i].text) << c.name << " line " << i;
        }
        // The cursor is the top of the last line drawn, not the place below it. An empty text
        // draws no line and leaves the cursor at 0, even though the case asks for y 3.
        const float lastTop = c.lines.empty() ? 0 : float(c.lines.back().y);
        EXPECT_FLOAT_EQ(prn->CurPosTextY(), lastTop) << c.name;
    }
}

TEST_F(LabelPage, RightCentredAndTurnedTextAndTheTextCursor)
{
    auto prn = onPicture();
    prn->NextLabel();   // origin (80, 5)
    // A wrap of 8 mm takes four characters, "ABC ", so the text breaks at the blank into lines at
    // 3 and 3 + 4 = 7.
    prn->TxtOut(3, 0, QStringLiteral("ABC DEF"), 8);   // two lines, the second at 7
    EXPECT_FLOAT_EQ(prn->CurPosTextY(), 7);
    prn->TxtOut(-1, 1, QStringLiteral("Z"));
    EXPECT_DOUBLE_EQ(surface->texts.back().y, 5 + 7) << "-1 prints on the row of the last line";

    // The 60 is the right edge within the label. The text counts three characters, the line break
    // among them, so it is 6 wide and starts at 80 + 60 - 6 = 134.
    EXPECT_FLOAT_EQ(prn->TxtOutR(2, 60, QStringLiteral("A\rB")), 6);
    EXPECT_DOUBLE_EQ(surface->texts.back().x, 80 + 60 - 6);
    EXPECT_EQ(surface->texts.back().text, "A\rB") << "unchanged";
    EXPECT_FLOAT_EQ(prn->CurPosTextY(), 7) << "TxtOutR leaves the cursor";

    prn->TxtOutC(20, QStringLiteral("ABC"));
    EXPECT_DOUBLE_EQ(surface->texts.back().x, 80 + (70 - 6) / 2.0) << "centred in the label, whatever its column";

    EXPECT_FLOAT_EQ(prn->TxtOutV(10, 4, QStringLiteral("ABCDE"), false, true), 10);
    // Turned, the block is 4 wide and 10 tall, raised by 10 - 4.
    EXPECT_EQ(surface->calls.back(), "turned 84,9 4x10 ABCDE 0");
}

TEST_F(LabelPage, BoxesLinesAndShadows)
{
    auto prn = onPicture();
    // The arguments are y, x, height and width. On the first label, with its origin at 10, 5, the
    // box runs from 13, 7 to 33, 17, which is where the 13 and 17 below come from. The shadow
    // strips are recorded first, so the edges are drawn over them.
    prn->BoxOut(2, 3, 10, 20, false, true);
    ASSERT_EQ(surface->boxes.size(), 6u) << "two shadow strips and four edges";
    // The bottom strip 0.8 mm lower and righter, pen 0.1 mm.
    EXPECT_NEAR(surface->boxes[0].x1, 13 + 0.8 + 0.1, 1e-6);
    EXPECT_NEAR(surface->boxes[0].y1, 17 + 0.1, 1e-6);
    EXPECT_NEAR(surface->boxes[0].y2, 17 + 0.8 + 0.1, 1e-6);
    EXPECT_TRUE(surface->boxes[0].filled);
    EXPECT_EQ(surface->boxes[0].rgb, 0xC0C0C0u);
    EXPECT_FALSE(surface->boxes[2].filled);

    surface->boxes.clear();
    prn->BoxOut(0, 0, 1.5f, 20, false, true);
    EXPECT_EQ(surface->boxes.size(), 4u) << "no shadow under 2 mm";

    surface->boxes.clear();
    // LineOut takes y before x for both ends. With equal y values it records a box; the second
    // call slopes and becomes a real line from 10 + 1, 5 + 1 to 10 + 9, 5 + 5.
    prn->LineOut(1, 1, 1, 9);
    prn->LineOut(1, 1, 5, 9);
    ASSERT_EQ(surface->boxes.size(), 1u) << "a horizontal line is a flat box";
    EXPECT_EQ(surface->calls.back(), "line 11,6-19,10");
}

TEST_F(LabelPage, BadCodesImagesAndAMissingPrinterSayWhy)
{
    auto prn = onPicture();
    struct Case {
        std::function<void()> call;
        QString message;
    };
    // Each call breaks one rule: five characters fail the length check, thirteen characters with a
    // letter pass it and fail on the letter, and the image path leads to no file. The codes are
    // checked in full before the first bar is drawn, which the empty box list confirms after each
    // call.
    const Case cases[] = {
        {[&] { prn->BarcodeEANOut(0, 0, 10, 0.3f, QStringLiteral("12345")); },
         QStringLiteral("Codice EAN non valido, deve essere di 8 o 13 caratteri")},
        {[&] { prn->BarcodeEANOut(0, 0, 10, 0.3f, QStringLiteral("800123456789A")); },
         QStringLiteral("Carattere [A] non valido per un codice EAN")},
        {[&] { prn->ImageOut(com::Variant(QStringLiteral("manca/foto.png")), 0, 0); },
         QStringLiteral("Impossibile accedere al file dell'immagine: manca/foto.png")},
    };
    for (const Case &c : cases) {
        surface->boxes.clear();
        try {
            c.call();
            ADD_FAILURE() << c.message.toStdString();
        } catch (const com::ComError &e) {
            EXPECT_TRUE(e.description().contains(c.message)) << e.description().toStdString();
        }
        EXPECT_TRUE(surface->boxes.empty()) << "nothing half drawn";
    }

    // A catalog without printers takes the place of the fixture's for the rest of the test. A
    // label height of 0 has to be taken from the default printer's paper, so the call must fail
    // with a message and not go on with a height of 0.
    ui::setPrinterCatalog(std::make_shared<ui::PdfFilePrinters>(dir.path(), QStringList{}));
    try {
        prn->SetParameter(com::Variant(com::DispatchPtr(surface)), 0, 70);
        ADD_FAILURE() << "no paper to measure";
    } catch (const com::ComError &e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("[clsLabelPrint]")));
        EXPECT_TRUE(e.description().contains(
            QStringLiteral("Nessuna stampante configurata.\r\rImpossibile stabilire le dimensioni predefinite del foglio...")));
    }
}

TEST_F(LabelPage, AHeightOfZeroTakesTheDefaultPrintersPaper)
{
    // Picks the second printer in the catalog, so the check of the current printer below cannot
    // pass merely because the first one was taken.
    modOSWinUtil::SetDefaultPrinterName(QStringLiteral("Magazzino"), {}, {});
    auto prn = std::make_shared<clsLabelPrint>();
    // The label takes the full paper height of 297, and the preview's page is the top margin and
    // that one row: 10 + 297 = 307.
    prn->SetParameter(com::Variant(com::DispatchPtr(surface)), 0, 70, 10, 0, 1);
    EXPECT_NEAR(prn->LabelHeight(), 297, 0.01) << "A4 of the default printer";
    EXPECT_NEAR(prn->PageHeight(), 307, 0.01) << "top margin and the paper";
    EXPECT_EQ(ui::Printer().DeviceName, "Magazzino") << "the default printer becomes the current one";
}

} // namespace
