// The cross-table control's cells on the tests' own archive, both engines:
// the host's formatting events, custom fixed cells, positioning, the
// forwarding of the binding entries, the stored properties and the column
// widths kept in the grid settings.

#include "BidimArchive.h"

#include "datasource/clsDataSource.h"

#include "ui/data/MaskEdBox.h"
#include "ui/runtime/PropertyBag.h"
#include "ui/runtime/Twips.h"

#include "com/ComError.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;
using vytest::BidimArchive;

// Exercises cells of a bound cross-table through a fixture that rebuilds the archive and shows the
// form before each test. A test binds the sales, acts through the control's methods, events or
// simulated input, then reads the outcome from the control's getters, from the inner grid or from
// the joined text of all cells. Lambdas connected before the binding see the events of the first
// build; those connected later would miss them. Expected positions rest on the products and zones
// being sorted by description and on the fixed order of the sales.
class BidimCells : public BidimArchive {
protected:
    void SetUp() override
    {
        // When the archive's own set-up fails fatally, the macro returns from here, so nothing
        // below works on a half-made form.
        ASSERT_NO_FATAL_FAILURE(BidimArchive::SetUp());
        // The form has to be visible before a test binds, because a control bound while hidden
        // puts its build off until it is shown.
        form.show();
        ui::testing::settle();
    }
    /// The grid's cell (grid indexes) made current, as the cell getters read it.
    void visit(int row, int col) const
    {
        // Row 0 and column 0 hold the headings. Custom fixed columns come next and push the data
        // columns right by their number.
        grid->InternalGrid()->setRow(row);
        grid->InternalGrid()->setCol(col);
    }
};

// The handler's arguments are references, and what it leaves in them becomes the cell's text and
// look. The test checks one cell the handler restyled and one it left alone.
TEST_P(BidimCells, OnCellUpdateRestylesNegativeCellsAndMinusOneIsTheGridsColour)
{
    QStringList labels;
    // This event passes the column before the row, while OnCustomCellUpdate passes the row first.
    // Both are int16_t, so a swapped pair still compiles.
    QObject::connect(grid, &vy::ctlVyBidimData::OnCellUpdate, grid,
                     [&labels](com::Variant &value, int32_t &fore, int32_t &back, bool &bold, bool &, bool &,
                               const QString &x, const QString &y, int16_t col, int16_t row) {
                         labels << y + u"/"_s + x + u"@"_s + QString::number(row) + u","_s + QString::number(col);
                         back = -1;
                         // The only negative quantity is Bulloni in the centre: -2 is replaced by
                         // the text "(2)", which the grid then shows as it stands.
                         if (value.toDouble() < 0) {
                             fore = 255;
                             bold = true;
                             value = com::Variant(u"("_s + QString::number(-value.toDouble()) + u")"_s);
                         }
                     });

    bind(sales(), u"Qta"_s, u"Zona"_s, u"Prodotto"_s, oxyNone);

    // Every base row writes its cell once; the second sale of Viti in the north writes 15.
    EXPECT_EQ(labels, (QStringList{u"Viti/Nord@4,3"_s, u"Viti/Nord@4,3"_s, u"Dadi/Sud@3,4"_s, u"Bulloni/Centro@1,1"_s,
                                   u"Viti/Sud@4,4"_s}));
    // The getter returns the text the handler put in, not the -2 that was read.
    EXPECT_EQ(grid->GetGridValue(1, 1), u"(2)"_s);
    ui::MSFlexGrid &g = *grid->InternalGrid();
    visit(1, 1);
    EXPECT_EQ(g.CellForeColor(), 255u);
    EXPECT_TRUE(g.CellFontBold());
    EXPECT_EQ(g.CellBackColor(), g.BackColor());
    // Viti in the north holds 15, so the handler left colour and weight as they came, and the cell
    // must show the grid's defaults.
    visit(4, 3);
    EXPECT_EQ(g.CellForeColor(), g.ForeColor());
    EXPECT_FALSE(g.CellFontBold());
}

// The host's handler fills both custom columns during the build. One cell is then overwritten
// directly, and a single cell is refreshed at the end; the counter tells which of these steps
// raise the event.
TEST_P(BidimCells, TwoCustomColumnsAreFilledByTheHostAndDirectly)
{
    int updates = 0;
    QObject::connect(grid, &vy::ctlVyBidimData::OnCustomCellUpdate, grid,
                     [&updates](com::Variant &value, int32_t &, int32_t &back, bool &, bool &italic, bool &,
                                const QString &, const QString &y, int16_t row, int16_t custom,
                                Kestrel_InteractionType &type, bool &checked) {
                         ++updates;
                         // Custom columns count from 1. The first gets the product's initial and
                         // its row number, so Dadi in row 3 becomes "D3".
                         if (custom == 1) {
                             value = com::Variant(y.left(1) + QString::number(row));
                             back = 0x00FFFF;
                             italic = true;
                         } else {
                             value = com::Variant(u"ok"_s);
                             // The handler sets the interaction type through the reference, and
                             // the check is on for Viti alone. That gives one checked and one
                             // unchecked cell to read back.
                             type = oitCheck;
                             checked = y == u"Viti"_s;
                         }
                     });

    // The last argument asks for two custom columns. They stand between the row headings and the
    // data, so Centro moves from grid column 1 to 3.
    bind(sales(), u"Qta"_s, u"Zona"_s, u"Prodotto"_s, oxyAll, oxyNone, {}, com::Variant::missing(), 2);
    grid->SetCustomFixedCellHeader(u"Sigla"_s, 1);
    // A direct write replaces the "ok" of Chiodi without raising the event, which is why the count
    // below stays at 8.
    grid->SetCustomFixedCell(com::Variant(u"x"_s), 2, 2, -1, 0x0000FF, true, false, false, oitButton, true);

    EXPECT_EQ(updates, 8) << "two cells of each of the four products, none for the totals row";
    // The "ok" cells read back with six leading blanks, which come with the check type. The
    // button's "x" gets none, and the totals row has blank custom cells.
    EXPECT_EQ(texts(), "PRODOTTO / ZONA|Sigla||Centro|Est|Nord|Sud|[ TOT ]\n"
                       "Bulloni|B1|      ok|-2||||-2\n"
                       "Chiodi|C2|x|||||\n"
                       "Dadi|D3|      ok||||4|4\n"
                       "Viti|V4|      ok|||15|7|22\n"
                       "[ TOT ]|||-2||15|11|24");
    // These are output arguments. strike starts as true and is expected false, so a getter that
    // did not write it would be noticed.
    bool checked = false, bold = false, italic = false, strike = true;
    Kestrel_InteractionType type = oitDefault;
    int32_t fore = 0, back = 0;
    EXPECT_EQ(grid->GetCustomFixedCell(4, 2, checked, type, fore, back, bold, italic, strike).toString(), u"      ok"_s);
    EXPECT_EQ(type, oitCheck);
    EXPECT_TRUE(checked);
    EXPECT_FALSE(strike);
    // Bulloni shares the check type but was left unchecked, so checked must go back from true to
    // false here.
    grid->GetCustomFixedCell(1, 2, checked, type, fore, back, bold, italic, strike);
    EXPECT_EQ(type, oitCheck);
    EXPECT_FALSE(checked);
    grid->GetCustomFixedCell(1, 1, checked, type, fore, back, bold, italic, strike);
    EXPECT_EQ(back, 0x00FFFF);
    EXPECT_TRUE(italic);
    EXPECT_EQ(type, oitDefault);
    grid->GetCustomFixedCell(2, 2, checked, type, fore, back, bold, italic, strike);
    // CellAlignment reads the grid's current cell, so the button cell has to be made current
    // first.
    visit(2, 2);
    EXPECT_EQ(grid->InternalGrid()->CellAlignment(), ui::flexAlignCenterCenter) << "a button's text is centred";
    EXPECT_EQ(type, oitButton);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(bold);
    EXPECT_EQ(back, 0x0000FF);
    // The -1 passed in is not stored: it comes back as the actual colour. The cast is needed
    // because the getter gives a signed number and the grid an unsigned one.
    EXPECT_EQ(uint32_t(fore), grid->InternalGrid()->ForeColorFixed()) << "-1 is the fixed cells' colour";

    // The picture has one fixed file name, so a single engine writes it.
    if (GetParam().kind == krxtSQLite) {
        ui::testing::settle();
        ui::testing::saveWindowArtifact(&form, u"ctlVyBidimData-custom-cells.png"_s);
    }

    // Refreshing one cell raises the event once, taking the count from 8 to 9. The handler then
    // replaces the "?" passed in, so the cell ends as "D3" again.
    grid->RefreshCustomFixedCell(3, 1, u"?"_s);

    EXPECT_EQ(updates, 9);
    // GetGridValue leaves the custom columns out of its count: Sud is column 4 here but column 6
    // of the inner grid.
    EXPECT_EQ(grid->GetGridValue(3, 4), u"4"_s) << "the data cells are untouched";
    EXPECT_EQ(grid->InternalGrid()->TextMatrix(3, 1), u"D3"_s);
}

// Tries positions just outside the custom cells on both axes, then the last valid one, so both
// sides of the limit are covered.
TEST_P(BidimCells, CustomCellsOutsideTheGridAreRefused)
{
    // With four products and one custom column, the valid cells are rows 1 to 4 of column 1. Row 5
    // is the totals row and is refused like any other position outside.
    bind(sales(), u"Qta"_s, u"Zona"_s, u"Prodotto"_s, oxyAll, oxyNone, {}, com::Variant::missing(), 1);
    const struct {
        int16_t row, col;
    } outside[] = {{5, 1}, {-1, 1}, {1, 0}, {1, 2}};   // Rows is 5 without the totals row

    for (const auto &c : outside) {
        try {
            grid->SetCustomFixedCell(com::Variant(u"x"_s), c.row, c.col);
            // Reached only when the call did not throw. ADD_FAILURE does not end the test, so the
            // remaining positions are still tried.
            ADD_FAILURE() << c.row << "," << c.col;
        } catch (const com::ComError &e) {
            EXPECT_EQ(e.description(),
                      u"[ctlVyBidimData] \rCoordinate non valide, specificare la posizione da 1 al numero totale delle "
                      "righe/colonne (vedi anche <CustomFixedCols> e <Rows>)"_s);
        }
    }
    // Row 4, the last product, is accepted, which shows that the limit lies between 4 and 5.
    grid->SetCustomFixedCell(com::Variant(u"fine"_s), 4, 1);
    EXPECT_EQ(grid->InternalGrid()->TextMatrix(4, 1), u"fine"_s);
}

// Writes each interaction type to a cell and reads it back, since what the grid keeps can differ
// from what was set.
TEST_P(BidimCells, InteractionLooksReadBackAsTheGridKeepsThem)
{
    // The directory is removed when this object goes out of scope, so it has to live until the
    // last case has loaded the picture.
    QTemporaryDir dir;
    const QString picture = dir.filePath(u"dot.png"_s);
    QImage dot(8, 8, QImage::Format_ARGB32);
    dot.fill(Qt::red);
    // Without a file on disk the first image case would take the path of the missing picture and
    // fail for the wrong reason.
    ASSERT_TRUE(dot.save(picture));
    bind(sales(), u"Qta"_s, u"Zona"_s, u"Prodotto"_s, oxyNone, oxyNone, {}, com::Variant::missing(), 1);
    // The first three members go into the setter, the last three are what the getter must give
    // back.
    struct Case {
        Kestrel_InteractionType set;
        bool checked;
        QString text;
        Kestrel_InteractionType read;
        bool readChecked;
        QString readText;
    };
    // A link reads back as a label and a combo as the default type. A check text gets six blanks
    // in front, but " Sì", which already begins with a blank, stays as it is. A picture that loads
    // leaves no text, while one that cannot be found becomes a button showing its path.
    const Case cases[] = {
        {oitLabel, true, u"a"_s, oitLabel, true, u"a"_s},
        {oitLink, false, u"a"_s, oitLabel, false, u"a"_s},
        {oitButton, false, u"a"_s, oitButton, false, u"a"_s},
        {oitCheck, false, u"Sì"_s, oitCheck, false, u"      Sì"_s},
        {oitCheck, true, u" Sì"_s, oitCheck, true, u" Sì"_s},
        {oitCombo, false, u"scelta"_s, oitDefault, false, u"scelta"_s},
        {oitImage, true, picture, oitImage, true, {}},
        {oitImage, false, u"/nessuna/immagine.png"_s, oitButton, false, u"/nessuna/immagine.png"_s},
    };
    // The cases share one cell, so each also shows that the look before it is gone: the missing
    // picture follows a loaded one and must not read back as an image.
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.set));
        grid->SetCustomFixedCell(com::Variant(c.text), 1, 1, -1, -1, false, false, false, c.set, c.checked);

        // Starts as the opposite of the expected value, so the comparison fails if the getter
        // leaves it unwritten.
        bool checked = !c.readChecked, bold, italic, strike;
        Kestrel_InteractionType type = oitDefault;
        int32_t fore, back;
        const com::Variant text = grid->GetCustomFixedCell(1, 1, checked, type, fore, back, bold, italic, strike);

        EXPECT_EQ(type, c.read);
        EXPECT_EQ(checked, c.readChecked);
        EXPECT_EQ(text.toString(), c.readText);
    }
}

// Finds cells by three kinds of key (a row's OID, a column's code, a column's name) and counts the
// moves that the host is told about.
TEST_P(BidimCells, MoveToItemFindsTheCellByOidCodeAndName)
{
    QStringList moves;
    // The event gives the column first; the entries are turned round to read "row,column".
    QObject::connect(grid, &vy::ctlVyBidimData::OnRowColChange, grid,
                     [&moves](int16_t col, int16_t row) { moves << QString::number(row) + u","_s + QString::number(col); });
    // A row for every sale (keyed by its OID), the departments by code.
    bind(sales(), u"Qta"_s, u"[2]Reparto:Vendite|Acquisti/V|A"_s, u"OID"_s, oxyNone);

    // The key "a " has the wrong case and a trailing blank, yet it finds code A, the second of the
    // two columns. The third sale is in row 3 because each sale has its own row.
    grid->MoveToItem(saleOIDs[2], com::Variant(u"a "_s));

    EXPECT_EQ(grid->CurrentY(), 3);
    EXPECT_EQ(grid->CurrentX(), 2);
    EXPECT_EQ(grid->CurrentVaue().toString(), u"4"_s);
    EXPECT_EQ(grid->CurGridValue().toString(), u"4"_s);
    EXPECT_EQ(grid->GetCurY_OID().toString(), saleOIDs[2].toString());
    // The column's key comes back as the list spells it, "A", not as the caller wrote it.
    EXPECT_EQ(grid->GetCurX_OID().toString(), u"A"_s);
    EXPECT_EQ(moves.back(), u"3,2"_s);

    // Column names: the X key is the name.
    bind(sales(), u"Qta,Importo"_s, u"[COLUMNS]:Qta|Importo"_s, u"Prodotto"_s, oxyNone);
    // Puts the current cell on row 3, column 1, so the next move changes both row and column.
    grid->MoveToItem(com::Variant(u"Dadi"_s), com::Variant(u"Qta"_s));
    EXPECT_EQ(grid->CurrentVaue().toString(), u"4"_s);
    // Drops the moves made so far; the count below is for the move to Viti alone.
    moves.clear();

    grid->MoveToItem(com::Variant(u"Viti"_s), com::Variant(u"Importo"_s));

    EXPECT_EQ(grid->CurrentVaue().toString(), u"27,75"_s);
    // Row and column both changed, from 3,1 to 4,2, and the host still hears of a single move.
    ASSERT_EQ(moves.size(), 1);
    grid->MoveToItem(com::Variant(u"Viti"_s), com::Variant(u"Importo"_s));
    EXPECT_EQ(moves.size(), 1) << "the current cell again: no move";
    try {
        // Chiodi is a valid row, so the error can only come from the column name.
        grid->MoveToItem(com::Variant(u"Chiodi"_s), com::Variant(u"Sconto"_s));
        ADD_FAILURE() << "a column that is not in the grid";
    } catch (const com::ComError &e) {
        EXPECT_EQ(e.number(), ui::flexErrInvalidCol);
    }
}

// Places the base on a sale and lets the grid derive row and column from that sale's product and
// zone.
TEST_P(BidimCells, MoveToCurrentFollowsTheBasesCurrentRow)
{
    bind(sales(), u"Qta"_s, u"Zona"_s, u"Prodotto"_s);
    // An assertion, because with the sale not found the grid would follow whatever row the base
    // stood on.
    ASSERT_TRUE(base->FindRowOID(saleOIDs[2]));   // Dadi in the south

    grid->MoveToCurrent();

    EXPECT_EQ(grid->CurrentY(), 3);
    EXPECT_EQ(grid->CurrentX(), 4);
    EXPECT_EQ(grid->CurrentVaue().toString(), u"4"_s);
    // A second sale, in another row and column, shows that the base's position is read at each
    // call and not kept from the binding.
    ASSERT_TRUE(base->FindRowOID(saleOIDs[3]));   // Bulloni in the centre
    grid->MoveToCurrent();
    EXPECT_EQ(grid->CurrentVaue().toString(), u"-2"_s);
}

// A text written by the host changes what the cell shows, but it does not enter the sums.
TEST_P(BidimCells, WritingACellLeavesTheTotalsToTheValuesRead)
{
    bind(sales(), u"Qta"_s, u"Zona"_s, u"Prodotto"_s);
    // Makes Dadi in the south current, so there is a known value, 4, to compare after writing to a
    // different cell.
    grid->MoveToItem(com::Variant(u"Dadi"_s), com::Variant(u"Sud"_s));
    com::Variant value(u"9"_s);

    // Row 2, column 1 is Chiodi in the centre, which has no sale and is blank before the write.
    grid->SetCellValue(2, 1, value);

    EXPECT_EQ(grid->GetGridValue(2, 1), u"9"_s);
    // Row 5, column 5 is the grand total: -2 + 15 + 11 = 24, with the written 9 left out.
    EXPECT_EQ(grid->GetGridValue(5, 5), u"24"_s) << "a written text is no value of the base rows";
    EXPECT_EQ(grid->CurrentVaue().toString(), u"4"_s) << "the current cell stays";
}

// Checks through the control's properties what ManageData and SetData make of their arguments,
// rather than through the cells they build.
TEST_P(BidimCells, TheEntriesForwardTheirOptions)
{
    std::shared_ptr<clsDataSource> none;
    std::shared_ptr<kforms::clsGridSetting> noSetting;
    base = sales();
    // A non-zero count set beforehand makes the 0 after the binding meaningful.
    grid->setCustomFixedCols(2);
    ASSERT_EQ(grid->CustomFixedCols(), 2);

    grid->ManageData(base, u"Qta"_s, u"Zona"_s, u"Prodotto"_s, {}, com::Variant::missing(), none, none, noSetting,
                     false, false, oxyOnlyRows, oxyNone);

    EXPECT_EQ(grid->CustomFixedCols(), 0) << "the entries without custom columns set none";
    EXPECT_TRUE(grid->ShowRowTotals());
    EXPECT_FALSE(grid->ShowColTotals());

    // SetData: totals on both axes; empty elements hidden when the control
    // was read-only before the binding.
    ui::PropertyBag bag;
    // Puts the control in the read-only state without a binding, which is the state the next
    // SetData looks at.
    bag.WriteProperty(u"ReadOnly"_s, com::Variant(int16_t(1)));
    grid->ReadProperties(bag);
    grid->SetData(base, u"Qta"_s, u"Zona"_s, u"Prodotto"_s, {}, com::Variant::missing(), none, none, noSetting, false,
                  false, true);

    EXPECT_TRUE(grid->ShowRowTotals());
    EXPECT_TRUE(grid->ShowColTotals());
    EXPECT_TRUE(grid->HideEmptyRows());
    EXPECT_TRUE(grid->HideEmptyCols());

    // The SetData before this one worked out the read-only state anew from a base that has its
    // OID. This call finds it off and hides nothing, and its last argument turns the totals off.
    grid->SetData(base, u"Qta"_s, u"Zona"_s, u"Prodotto"_s, {}, com::Variant::missing(), none, none, noSetting, false,
                  false, false);

    EXPECT_FALSE(grid->HideEmptyRows()) << "the binding before was not read-only";
    EXPECT_FALSE(grid->ShowTotals());
}

// The read-only state is observed indirectly: one SetData sets it from the selected fields, and a
// second reveals it by hiding empty elements or not.
TEST_P(BidimCells, BaseRowsWithoutTheirOidMakeTheControlReadOnly)
{
    std::shared_ptr<clsDataSource> none;
    std::shared_ptr<kforms::clsGridSetting> noSetting;
    struct Case {
        QString fields;
        bool readOnly;
    };
    // The OID must be a field of its own: OID_Prodotto and OID_Zona merely contain the letters and
    // do not count. A star covers it, and lower case is accepted.
    const Case cases[] = {{u"Qta,OID_Prodotto,OID_Zona"_s, true}, {u"*,Qta"_s, false}, {u"Qta,oid"_s, false}};
    // The grid is kept between cases, so the second one also shows that a base with its OID clears
    // the read-only state left by the first.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fields.toStdString());
        base = sales();
        base->setSelFields(c.fields);
        grid->SetData(base, u"Qta"_s, u"Zona"_s, u"Prodotto"_s, {}, com::Variant::missing(), none, none, noSetting,
                      false, false, false);

        // The next SetData hides empty elements exactly when this one was read-only.
        grid->SetData(base, u"Qta"_s, u"Zona"_s, u"Prodotto"_s, {}, com::Variant::missing(), none, none, noSetting,
                      false, false, false);

        EXPECT_EQ(grid->HideEmptyRows(), c.readOnly);
    }
}

// Each case stores a single key in a new bag, reads the bag into the control and asks the matching
// getter.
TEST_P(BidimCells, StoredPropertiesReadKeyByKey)
{
    struct Case {
        const char *key;
        com::Variant stored;
        std::function<com::Variant(const vy::ctlVyBidimData &)> read;
        com::Variant expected;
    };
    // Wraps a getter that returns float in a reader giving a double. The stored fractions, 2.5 and
    // 12.5, are exact in binary, so the widening does not change their text.
    const auto single = [](float (vy::ctlVyBidimData::*get)() const) {
        return [get](const vy::ctlVyBidimData &g) { return com::Variant(double((g.*get)())); };
    };
    // The two AutoBoundManger cases show that both a number and the word "SI" are understood as a
    // flag. "abc" is no number, so PrnGridBorder keeps the 7 set before the reading.
    const Case cases[] = {
        {"FontSizeSpin", com::Variant(2.5f), single(&vy::ctlVyBidimData::FontSizeSpin), com::Variant(2.5)},
        {"FontNames", com::Variant(u"Arial;Courier New"_s),
         [](const vy::ctlVyBidimData &g) { return com::Variant(g.FontNames()); }, com::Variant(u"Arial;Courier New"_s)},
        {"PrnRowsHeight", com::Variant(12.5f), single(&vy::ctlVyBidimData::PrnRowsHeight), com::Variant(12.5)},
        {"PrnGridBorder", com::Variant(u"abc"_s), single(&vy::ctlVyBidimData::PrnGridBorder), com::Variant(7.0)},
        {"AutoBoundManger", com::Variant(int16_t(0)),
         [](const vy::ctlVyBidimData &g) { return com::Variant(g.AutoBoundManger()); }, com::Variant(false)},
        {"AutoBoundManger", com::Variant(u"SI"_s),
         [](const vy::ctlVyBidimData &g) { return com::Variant(g.AutoBoundManger()); }, com::Variant(true)},
        {"CustomFixedCols", com::Variant(int16_t(3)),
         [](const vy::ctlVyBidimData &g) { return com::Variant(int32_t(g.CustomFixedCols())); },
         com::Variant(int32_t(3))},
        {"BackColorSel", com::Variant(int32_t(255)),
         [](const vy::ctlVyBidimData &g) { return com::Variant(g.BackColorSel()); }, com::Variant(int32_t(255))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        grid->setPrnGridBorder(7);   // what a key that cannot be read leaves
        ui::PropertyBag bag;
        bag.WriteProperty(QString::fromLatin1(c.key), c.stored);

        grid->ReadProperties(bag);

        // Comparing as text keeps the variants' types out of it, for instance an int16_t stored
        // and an int32_t read.
        EXPECT_EQ(c.read(*grid).toString(), c.expected.toString());
    }
}

// One set of expectations is applied twice, before and after reading an empty bag, so a reading
// that cleared missing keys to zero would show.
TEST_P(BidimCells, AControlMadeInCodeAndAnEmptyBagGiveTheDefaultsAndEveryKeyIsWrittenWithFlagsAsOneOrZero)
{
    vy::ctlVyBidimData fresh;
    // Made in code, no bag read: its selection colours and print metrics
    // are already the design's (the editor is not black on black).
    const auto expectDefaults = [&fresh] {
        const float metrics[] = {fresh.PrnRowsHeight(),     fresh.PrnColsWidth(),     fresh.PrnRowsHeaderWidth(),
                                 fresh.PrnColsHeaderHeight(), fresh.PrnGridTopMargin(), fresh.PrnGridBorder(),
                                 fresh.PrnTextMargin(),     fresh.PrnTopMargin()};
        // Matched to the metrics by index, so both arrays must keep the same order.
        const float defaults[] = {11, 16, 30, 15, 15, 0.25f, 1, 10};
        for (size_t i = 0; i < std::size(defaults); ++i) EXPECT_EQ(metrics[i], defaults[i]) << i;
        EXPECT_EQ(fresh.BackColorSel(), 12648447);
        EXPECT_EQ(fresh.ForeColorSel(), 255);
        EXPECT_TRUE(fresh.AutoBoundManger());
        EXPECT_TRUE(fresh.FontNames().isEmpty());
    };
    {
        SCOPED_TRACE("made in code");
        expectDefaults();
    }
    fresh.ReadProperties(ui::PropertyBag());
    {
        SCOPED_TRACE("after an empty bag");
        expectDefaults();
    }

    // The default is true, so a written 0 proves that the changed value was stored.
    fresh.setAutoBoundManger(false);
    ui::PropertyBag out;
    fresh.WriteProperties(out);

    // The names are compared as an ordered list: a property added, dropped or written in another
    // place has to be changed here too.
    EXPECT_EQ(out.names(),
              (QStringList{u"FontSizeSpin"_s, u"ReadOnly"_s, u"PrnRowsHeight"_s, u"PrnColsWidth"_s,
                           u"PrnRowsHeaderWidth"_s, u"PrnColsHeaderHeight"_s, u"PrnGridTopMargin"_s,
                           u"PrnGridBorder"_s, u"PrnTextMargin"_s, u"PrnTopMargin"_s, u"AutoBoundManger"_s,
                           u"CustomFixedCols"_s, u"ForeColorSel"_s, u"BackColorSel"_s, u"FontNames"_s}));
    EXPECT_EQ(out.ReadProperty(u"AutoBoundManger"_s).toString(), u"0"_s);
    EXPECT_EQ(out.ReadProperty(u"ReadOnly"_s).toString(), u"0"_s);
    // The fraction is turned into text with a decimal comma.
    EXPECT_EQ(out.ReadProperty(u"PrnGridBorder"_s).toString(), u"0,25"_s);
}

// Changes one width in code and one by a simulated drag, lets the control lose the focus, destroys
// it, and expects a new control with the same binding to show both widths.
TEST_P(BidimCells, WidthsChangedByTheUserComeBackWhenTheHostIsMadeAgain)
{
    // A second widget that can take the focus; without it the grid would have nothing to lose the
    // focus to.
    auto *other = new QLineEdit(&form);
    other->move(0, 385);
    other->show();
    bind(sales(), u"Qta"_s, u"Zona"_s, u"Prodotto"_s);
    // This reference dies with the grid, so the checks at the end go through the new control
    // instead.
    ui::MSFlexGrid &g = *grid->InternalGrid();
    g.setColWidth(0, 2100);
    // The user drags the right edge of Nord's heading 40 pixels to the right.
    const int edge = ui::twipsToPixelsX(g.ColWidth(0) + g.ColWidth(1) + g.ColWidth(2) + g.ColWidth(3));
    const int y = ui::twipsToPixelsY(g.RowHeight(0)) / 2;
    // The expected width is also worked out in twips. At 96 dots per inch, 40 pixels make 600
    // twips.
    const double nord = g.ColWidth(3) + ui::pixelsToTwipsX(40);
    QTest::mousePress(g.viewport(), Qt::LeftButton, {}, QPoint(edge, y));
    // Built by hand so that the move reports the left button as held down, which is what makes it
    // part of a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(edge + 40, y), g.viewport()->mapToGlobal(QPointF(edge + 40, y)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(g.viewport(), &move);
    QTest::mouseRelease(g.viewport(), Qt::LeftButton, {}, QPoint(edge + 40, y));
    // Stops here when the drag did not resize the column; the later checks would otherwise say
    // nothing about keeping the width.
    ASSERT_EQ(g.ColWidth(3), nord);
    form.activateWindow();
    grid->setFocus();
    ui::testing::settle();
    // The focus may sit on a child widget inside the control, hence the test for an ancestor.
    ASSERT_TRUE(grid->isAncestorOf(QApplication::focusWidget())) << "the grid holds the focus";
    other->setFocus();   // losing the focus keeps the widths
    ui::testing::settle();
    // With the first control gone, the widths can only come back from what was stored.
    delete grid;

    vytest::BidimEvents again;
    grid = makeGrid(again);
    grid->show();
    bind(sales(), u"Qta"_s, u"Zona"_s, u"Prodotto"_s);

    EXPECT_EQ(grid->InternalGrid()->ColWidth(0), 2100);
    EXPECT_EQ(grid->InternalGrid()->ColWidth(3), nord);
    EXPECT_EQ(grid->InternalGrid()->ColWidth(1), 960) << "Centro keeps the grid's width";
}

// Turns the totals on and off after the build. The column totals are the bottom row, the row
// totals the last column.
TEST_P(BidimCells, TheTotalsSwitchesLayTheTotalsOutAgain)
{
    bind(sales(), u"Qta"_s, u"Zona"_s, u"Prodotto"_s, oxyNone);

    grid->setShowColTotals(true);

    // Taking the last line is enough to see the new totals row. It has no fifth figure, as the row
    // totals are still off.
    EXPECT_EQ(QString::fromStdString(texts()).section(QLatin1Char('\n'), -1), u"[ TOT ]|-2||15|11"_s);
    // With both switches on, the corner gets the grand total. Chiodi and Est have no sales, so
    // their totals stay blank rather than 0.
    grid->setShowRowTotals(true);
    EXPECT_EQ(texts(), "PRODOTTO / ZONA|Centro|Est|Nord|Sud|[ TOT ]\n"
                       "Bulloni|-2||||-2\n"
                       "Chiodi|||||\n"
                       "Dadi||||4|4\n"
                       "Viti|||15|7|22\n"
                       "[ TOT ]|-2||15|11|24");
    grid->setShowColTotals(false);
    EXPECT_EQ(QString::fromStdString(texts()).section(QLatin1Char('\n'), -1), u"Viti|||15|7|22"_s);
    EXPECT_EQ(events.starts, 1) << "the switches rebuild nothing";
}

// The grid's own size is the base to which the spin is added: 9 + 2 = 11. The editor is one point
// larger, 12.
TEST_P(BidimCells, FontsComeFromTheListAndTheSpinIsAddedToTheBaseSizeOnce)
{
    // The size must be set before the binding, which is when the base size is read.
    grid->InternalGrid()->setFont(QFont(u"DejaVu Sans"_s, 9));
    grid->setFontNames(u"Liberation Serif;DejaVu Sans"_s);
    grid->setFontSizeSpin(2);

    bind(sales(), u"Qta"_s, u"Zona"_s, u"Prodotto"_s);

    EXPECT_EQ(grid->CurFontName(), u"Liberation Serif"_s);
    EXPECT_EQ(grid->InternalGrid()->font().family(), u"Liberation Serif"_s);
    EXPECT_EQ(grid->InternalGrid()->font().pointSizeF(), 11.0);
    // The editor is a private child, reached through its object name.
    const auto *editor = grid->findChild<ui::MaskEdBox *>(u"mebValue"_s);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->font().pointSizeF(), 12.0);

    // If the spin were added to the current size, this second pass would give 13.
    grid->Refresh();

    EXPECT_EQ(grid->InternalGrid()->font().pointSizeF(), 11.0) << "the base size was read once";

    // A blank after the comma is part of the name: nothing matches.
    grid->setFontNames(u"Nessuno, Liberation Serif"_s);
    grid->Refresh();
    // With no name matching, the control falls back on its own font's family.
    EXPECT_EQ(grid->CurFontName(), grid->font().family());
}

// Runs every test above once for each engine in the list; the name function makes the engine part
// of the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, BidimCells, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
