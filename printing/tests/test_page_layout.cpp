// The page object's layout: origins of modules and rows, the row advance,
// the room left in a module, copies, fonts, variables and the set-up's
// failures.

#include "PrintingFixture.h"

#include "com/ComError.h"

using printing::clsCustomReport;
using printtest::Layout;
using printtest::PrintingTest;
using printtest::RecordingSurface;

namespace {

// The doubled backslash is a single one in the name. The bracketed form marks a spreadsheet target
// instead of a printer.
const QString kExcel = QStringLiteral("\\ [ Microsoft Excel ]");

class PageLayout : public PrintingTest {};

// The room is the rows' bottom less their top and the row offset: 40 - 20 - 10 = 10, or two rows
// of 5. The "Next" variants answer for the row after one more advance, so they give one row less.
TEST_F(PageLayout, RoomLeftInTheRowsAreaFollowsTheRowOffset)
{
    auto surface = std::make_shared<RecordingSurface>();
    Layout l;
    l.height = 50;
    l.rowDim = 5;
    l.rowsTop = 20;
    l.rowsBottom = 40;
    auto prn = onSurface(surface, l);
    prn->setRowPrinting(true);

    prn->NewReportRow();
    prn->NewReportRow();   // row offset 10

    EXPECT_FLOAT_EQ(prn->AvailableRowDim(), 10);
    EXPECT_FLOAT_EQ(prn->AvailableRows(), 2);
    EXPECT_TRUE(prn->ValidateRowDim());
    EXPECT_FLOAT_EQ(prn->AvailableRowDimNext(), 5);
    EXPECT_FLOAT_EQ(prn->AvailableRowsNext(), 1);
    EXPECT_TRUE(prn->ValidateRowDimNext());
    EXPECT_TRUE(prn->LastRow());   // 20 + 10 + 2 x 5 reaches 40

    prn->NewReportRow();   // row offset 15
    // At offset 15 the current row is the last that fits: 40 - 20 - 15 = 5, and nothing remains
    // after it.
    EXPECT_FLOAT_EQ(prn->AvailableRowDimNext(), 0);
    EXPECT_FALSE(prn->ValidateRowDimNext());

    // With the flag set the next NewReportRow stays on this row, so the "Next" room is that of the
    // current row, 5 instead of 0.
    prn->setIgnoreNextNewRow(true);   // the advance would be skipped
    EXPECT_FLOAT_EQ(prn->AvailableRowDimNext(), 5);
    EXPECT_TRUE(prn->LastRow());       // the current row reaches the bottom: 20 + 15 + 5 = 40
}

TEST_F(PageLayout, AnAdvancePastTheRowsBottomBeginsTheNextModule)
{
    auto surface = std::make_shared<RecordingSurface>();
    auto prn = onSurface(surface);   // rows 5 to 30 of 5 mm, three columns of 70 mm
    prn->setRowPrinting(true);

    // The fifth advance puts the row at 5 + 25 = 30, exactly on the rows' bottom, and still stays
    // in the module. Only the sixth, to 35, passes it.
    for (int i = 0; i < 5; ++i) prn->NewReportRow();   // row offsets 5 .. 25
    EXPECT_FLOAT_EQ(prn->CurY(), 10 + 5 + 25);
    EXPECT_EQ(prn->ReportModuleCount(), 0);

    prn->NewReportRow();

    EXPECT_EQ(prn->ReportModuleCount(), 1);
    EXPECT_FLOAT_EQ(prn->CurX(), 75);
    EXPECT_FLOAT_EQ(prn->CurY(), 15);   // the new module's first row: no advance
    // The automatic change of module must not leave the flag set, or the caller's next advance
    // would be swallowed and two rows would print on top of each other.
    EXPECT_FALSE(prn->IgnoreNextNewRow());
}

// Modules are 70 wide and 37 high from the origin 5, 10. With three columns module 3 wraps to
// column 0 one step down, at 10 + 37 = 47; with one column it is three steps down, at 10 + 3 x 37
// = 121.
TEST_F(PageLayout, ModulesGoAcrossTheColumnsThenDown)
{
    struct Case {
        int16_t columns;
        std::vector<std::pair<float, float>> origins;   // CurX, CurY of modules 0..3
    };
    const Case cases[] = {
        {3, {{5, 10}, {75, 10}, {145, 10}, {5, 47}}},
        {0, {{5, 10}, {5, 47}, {5, 84}, {5, 121}}},   // no columns counts as one
    };
    for (const Case &c : cases) {
        Layout l;
        l.columns = c.columns;
        // A sheet never starts pages, so the module rows keep going down.
        auto prn = onDevice(kExcel, l);
        // The position is checked before each advance, so index 0 covers the origin straight after
        // set-up.
        for (size_t i = 0; i < c.origins.size(); ++i) {
            SCOPED_TRACE(QStringLiteral("columns %1, module %2").arg(c.columns).arg(i).toStdString());
            EXPECT_FLOAT_EQ(prn->CurX(), c.origins[i].first);
            EXPECT_FLOAT_EQ(prn->CurY(), c.origins[i].second);
            EXPECT_EQ(prn->ReportModuleCount(), int16_t(i));
            prn->NextReportModule();
        }
    }
}

// Outside row printing CurY is the module's top and RowY the unrounded distance to the rows.
// Inside it, CurY is 10 + 5.126 rounded to 15.13, RowY counts from the row itself, and RowY(true)
// still gives the unrounded distance from the module's top.
TEST_F(PageLayout, RowPositionsAreRoundedInsideTheRowOnly)
{
    auto surface = std::make_shared<RecordingSurface>();
    Layout l;
    l.rowsTop = 5.126f;
    auto prn = onSurface(surface, l);

    EXPECT_FLOAT_EQ(prn->CurY(), 10);
    EXPECT_FLOAT_EQ(prn->RowY(), 5.126f);

    prn->setRowPrinting(true);
    EXPECT_FLOAT_EQ(prn->CurY(), 15.13f);
    EXPECT_FLOAT_EQ(prn->RowY(), 0);
    EXPECT_FLOAT_EQ(prn->RowY(true), 5.126f);

    prn->setCurY(20);   // moves the row
    // The move is measured from the rounded 15.13, not from 15.126, so the row shifts by 4.87 to
    // 9.996.
    EXPECT_FLOAT_EQ(prn->RowY(true), 5.126f + (20 - 15.13f));
}

// Module 0 covers x 5 to 75 and y 10 to 47, its rows y 15 to 40. The frames lie 0.5 inside these
// edges, except the red top, which is 1 inside.
TEST_F(PageLayout, MarkedOutputAreasFrameTheModuleInRedAndItsRowsInGreen)
{
    auto surface = std::make_shared<RecordingSurface>();
    auto prn = onSurface(surface);
    prn->setMarkOutputAreas(true);

    prn->NextReportModule();

    // Only the module just left is framed. Module 1, which begins at x 75, has no boxes yet.
    ASSERT_EQ(surface->boxes.size(), 2u);
    const auto &red = surface->boxes[0];
    // Red is in the low byte of the colour, so 255 is pure red and 65280, or 255 x 256, pure
    // green.
    EXPECT_EQ(red.rgb, 255u);
    EXPECT_FALSE(red.filled);
    EXPECT_DOUBLE_EQ(red.x1, 5.5);
    EXPECT_DOUBLE_EQ(red.y1, 11);
    EXPECT_DOUBLE_EQ(red.x2, 74.5);
    EXPECT_DOUBLE_EQ(red.y2, 46.5);
    const auto &green = surface->boxes[1];
    EXPECT_EQ(green.rgb, 65280u);
    EXPECT_DOUBLE_EQ(green.y1, 15.5);
    EXPECT_DOUBLE_EQ(green.y2, 39.5);
}

TEST_F(PageLayout, EachCopyCountsItsModulesFromZero)
{
    auto prn = onSurface(std::make_shared<RecordingSurface>());
    prn->NextReportModule();
    prn->NextReportModule();
    EXPECT_EQ(prn->ReportCount(), 2);

    prn->setCopyNumber(2);

    EXPECT_EQ(prn->ReportModuleCount(), 0);
    EXPECT_EQ(prn->CopyNumber(), 2);
}

TEST_F(PageLayout, AFontTheSurfaceLacksGivesTheDefaultFont)
{
    auto surface = std::make_shared<RecordingSurface>();
    surface->missingFonts << QStringLiteral("Wingdings");
    auto prn = onSurface(surface);

    // The surface answers "Courier" for this font. Getting "Arial" instead shows that the page
    // object reads the name back, notices the substitution and sets its own default.
    prn->SetFont(12, true, false, QStringLiteral("Wingdings"), false);
    EXPECT_EQ(prn->FontName(), QStringLiteral("Arial"));
    EXPECT_TRUE(prn->FontBold());

    prn->SetFont(9, false, false, QString(), false);   // an empty name keeps the font
    EXPECT_EQ(prn->FontName(), QStringLiteral("Arial"));
}

// The sheet of 80 x 200 is fitted into 100 x 100 by halving it, so the surface becomes 40 x 100
// while its scale stays in sheet units. The font has to shrink by the same half, 10 to 5, or texts
// would be twice too large for their places; FontSize still answers the size that was asked for.
TEST_F(PageLayout, FontSizeKeepsItsSizeOnAReducedSurface)
{
    auto surface = std::make_shared<RecordingSurface>();   // 100 x 100 mm
    Layout l;
    l.height = 200;
    l.width = 80;
    l.top = 0;
    l.left = 0;
    l.columns = 1;
    auto prn = onSurface(surface, l);
    // The sheet, 80 x 200, is taller than wide: the surface keeps its height.
    ASSERT_DOUBLE_EQ(surface->physicalHeight(), 100);
    ASSERT_DOUBLE_EQ(surface->physicalWidth(), 40);
    ASSERT_DOUBLE_EQ(surface->scaleHeight(), 200);

    prn->setFontSize(10);

    EXPECT_DOUBLE_EQ(surface->fontSize(), 5);
    EXPECT_EQ(prn->FontSize(), 10);
}

TEST_F(PageLayout, VariablesAreKeyedWithoutCaseAndMissingOnesReadAsTheirKind)
{
    auto prn = onSurface(std::make_shared<RecordingSurface>());

    // Reading a missing name gives Empty from Vars, an Integer 0 from Nums and a String from Strs.
    // None of these reads adds the name, as the count of 0 shows.
    EXPECT_TRUE(prn->Vars(com::Variant(QStringLiteral("x"))).isEmpty());
    EXPECT_EQ(prn->Nums(com::Variant(QStringLiteral("x"))).toLong(), 0);
    EXPECT_EQ(prn->Nums(com::Variant(QStringLiteral("x"))).varType(), com::vbInteger);
    EXPECT_EQ(prn->Strs(com::Variant(QStringLiteral("x"))).varType(), com::vbString);
    EXPECT_EQ(prn->VarsCount(), 0);

    prn->setVars(com::Variant(QStringLiteral("Totale")), com::Variant(QStringLiteral("12,50")));
    prn->setVars(com::Variant(QStringLiteral("Righe")), com::Variant(int32_t(3)));
    // Replaces the value stored as "Totale", so the count stays 2.
    prn->setVars(com::Variant(QStringLiteral("TOTALE")), com::Variant(QStringLiteral("13,00")));

    EXPECT_EQ(prn->VarsCount(), 2);
    // Nums and Strs fix the kind of a missing value only. A stored value comes back with its own
    // type, here a text from Nums and a Long from Strs.
    EXPECT_EQ(prn->Nums(com::Variant(QStringLiteral("totale"))).toString(), QStringLiteral("13,00"));
    EXPECT_EQ(prn->Strs(com::Variant(QStringLiteral("Righe"))).varType(), com::vbLong);

    prn->ResetVars();
    EXPECT_EQ(prn->VarsCount(), 0);
}

TEST_F(PageLayout, ADefaultRowsBottomComesFromTheMeasuringPrintersPaper)
{
    Layout l;
    // 0 asks for the default, which comes from the paper and not from the 100 x 100 recording
    // surface: 297 - 10 = 287.
    l.rowsBottom = 0;

    auto prn = onSurface(std::make_shared<RecordingSurface>(), l);

    EXPECT_NEAR(prn->ReportRowsBottom(), 297 - 10, 0.01);   // A4 less the top margin
}

TEST_F(PageLayout, SetUpFailures)
{
    Layout l;
    l.rowsBottom = 0;
    // The empty catalog stays in place for the rest of this test, so the second case runs without
    // printers too. It keeps the fixture's own rows' bottom and fails on its target instead.
    ui::setPrinterCatalog(std::make_shared<ui::PdfFilePrinters>(dir.path(), QStringList{}));
    try {
        onSurface(std::make_shared<RecordingSurface>(), l);
        ADD_FAILURE() << "no printer, no default rows bottom";
    } catch (const com::ComError &e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral(
            "Nessuna stampante configurata.\r\rImpossibile stabilire le dimensioni predefinite del foglio...")));
    }

    // A pseudo-printer of no known spreadsheet leaves no target.
    try {
        onDevice(QStringLiteral("\\ [ Foglio ]"));
        ADD_FAILURE() << "an unknown spreadsheet has no target";
    } catch (const com::ComError &e) {
        EXPECT_EQ(e.number(), com::vbErrObjectNotSet);
    }
}

TEST_F(PageLayout, ThePageObjectAnswersScriptsByName)
{
    auto prn = onSurface(std::make_shared<RecordingSurface>());
    com::DispatchPtr object = prn;
    com::Variant key(QStringLiteral("n")), value(int32_t(7));
    // A Let takes the key first and the new value last; the Get below passes the key alone.
    com::Variant letArgs[] = {key, value};

    com::invoke(object, QStringLiteral("Nums"), com::DispKind::Let, letArgs);
    com::Variant getArgs[] = {key};

    // The name is found without regard to case: written as "Nums", read as "nums".
    EXPECT_EQ(com::invoke(object, QStringLiteral("nums"), com::DispKind::Get, getArgs).toLong(), 7);
    EXPECT_EQ(com::invoke(object, QStringLiteral("Platform"), com::DispKind::Get, {}).toString(),
              QStringLiteral("WINDOWS"));
    // The members keep the old object's slot order.
    const auto members = object->members();
    // The first, the fourth and the last slot are pinned, so a member inserted before "TxtOut" or
    // appended after "Platform" fails here.
    ASSERT_GE(members.size(), 75u);
    EXPECT_EQ(members.front().name, QStringLiteral("SetParameter"));
    EXPECT_EQ(members[3].name, QStringLiteral("TxtOut"));
    EXPECT_EQ(members.back().name, QStringLiteral("Platform"));
}

} // namespace
