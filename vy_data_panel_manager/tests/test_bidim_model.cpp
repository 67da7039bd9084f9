// The cross table's arithmetic without widgets: binding texts, value
// fields, keys, the grid's shape and the totals' rules.

#include "vy_data_panel_manager/bidim_data/bidimModel.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

using namespace vy::bidim;
using Fault = AxisText::Fault;

// One X axis text and what parsing must give. The names and codes count only for texts without a
// fault.
struct XAxisCase {
    const char *text;
    AxisForm form;
    const char *field;
    QStringList names;
    QStringList codes;
    Fault fault;
};

// What stands between the prefix and the colon decides the form: nothing there means plain column
// names, a field name means a list of that field's elements with captions before the slash and
// codes after it. Fewer codes than captions is no fault, and "[2]:" gives one empty name, not an
// empty list.
const XAxisCase kXAxisCases[] = {
    {"[COLNAMES]:A|B", AxisForm::Names, "", {"A", "B"}, {}, Fault::None},
    {"[COLUMNS]:A|B", AxisForm::Names, "", {"A", "B"}, {}, Fault::None},
    {"[2]:A|B", AxisForm::Names, "", {"A", "B"}, {}, Fault::None},
    {"[2]:Reparto", AxisForm::Names, "", {"Reparto"}, {}, Fault::None},
    {"[2]Reparto:Vendite|Acquisti/V|A", AxisForm::ElementList, "Reparto", {"Vendite", "Acquisti"}, {"V", "A"},
     Fault::None},
    {"[COLUMNS]Reparto:Vendite|Acquisti/V|A", AxisForm::ElementList, "Reparto", {"Vendite", "Acquisti"}, {"V", "A"},
     Fault::None},
    {"[2]Reparto:Vendite|Acquisti/V", AxisForm::ElementList, "Reparto", {"Vendite", "Acquisti"}, {"V"}, Fault::None},
    {"[2]Reparto", AxisForm::ElementList, "", {}, {}, Fault::NoColon},
    {"[2]:", AxisForm::Names, "", {""}, {}, Fault::None},
    {"[2]Reparto:Vendite|Acquisti", AxisForm::ElementList, "Reparto", {}, {}, Fault::NoSlash},
    {"Cliente", AxisForm::Field, "Cliente", {}, {}, Fault::None},
    {"Cliente.RagioneSociale", AxisForm::Field, "Cliente.RagioneSociale", {}, {}, Fault::None},
    {"[colnames]:A", AxisForm::Field, "[colnames]:A", {}, {}, Fault::None},   // prefixes keep their case
};

TEST(BidimBindingTexts, XAxisTextsNameTheirForm)
{
    for (const XAxisCase &c : kXAxisCases) {
        SCOPED_TRACE(c.text);

        const AxisText a = parseXAxis(QString::fromUtf8(c.text));

        EXPECT_EQ(a.form, c.form);
        // Checked for faulty texts too. Without a colon the field name stays empty; when only the
        // slash is missing, the name before the colon has already been read.
        EXPECT_EQ(a.fieldName, QString::fromUtf8(c.field));
        EXPECT_EQ(a.fault, c.fault);
        if (c.fault == Fault::None) {
            EXPECT_EQ(a.names, c.names);
            EXPECT_EQ(a.codes, c.codes);
        }
    }
}

TEST(BidimBindingTexts, YAxisTakesRowNamesOnlyWithTheirPrefixes)
{
    // "[ROWNAMES]" belongs to this axis alone, while "[2]" works on both.
    EXPECT_EQ(parseYAxis(QStringLiteral("[ROWNAMES]:R1|R2")).names, (QStringList{"R1", "R2"}));
    EXPECT_EQ(parseYAxis(QStringLiteral("[2]:R1|R2")).form, AxisForm::Names);
    // The column prefixes mean nothing on the Y axis: a field name.
    EXPECT_EQ(parseYAxis(QStringLiteral("[COLUMNS]:R1")).form, AxisForm::Field);
    EXPECT_EQ(parseYAxis(QStringLiteral("Prodotto")).fieldName, QStringLiteral("Prodotto"));
}

// valuesAsColumns changes both texts in place. An empty X, or one equal to the value fields, makes
// both the same prefixed text; a prefix already there is not added twice, and a real X field
// leaves both alone.
TEST(BidimBindingTexts, AnEmptyXTurnsTheValueFieldsIntoColumns)
{
    struct Case {
        const char *values, *x, *valuesAfter, *xAfter;
    };
    const Case cases[] = {
        {"Qta", "", "[2]:Qta", "[2]:Qta"},
        {"Qta,Importo", "Qta,Importo", "[2]:Qta,Importo", "[2]:Qta,Importo"},
        {"[COLUMNS]:Qta", "", "[COLUMNS]:Qta", "[COLUMNS]:Qta"},
        {"Qta", "Zona", "Qta", "Zona"},
    };
    for (const Case &c : cases) {
        // Fresh copies for each case, since the call overwrites its arguments.
        QString values = QString::fromUtf8(c.values), x = QString::fromUtf8(c.x);

        valuesAsColumns(values, x);

        EXPECT_EQ(values, QString::fromUtf8(c.valuesAfter)) << c.values;
        EXPECT_EQ(x, QString::fromUtf8(c.xAfter)) << c.values;
    }
}

// With a field on the X axis the comma separates the value fields. With names or an element list
// the bar separates groups, and a comma stays inside its group: "Qta,Importo|Sconto" gives two
// parts. The field shown first is the first one of the first part.
TEST(BidimBindingTexts, ValueFieldsSplitByTheFormOfTheXAxis)
{
    struct Case {
        const char *text;
        AxisForm form;
        QStringList parts;
        const char *shown;
        bool missing;
    };
    const Case cases[] = {
        {"Qta,Importo", AxisForm::Field, {"Qta", "Importo"}, "Qta", false},
        {"[2]:Qta,Importo", AxisForm::Field, {"Qta", "Importo"}, "Qta", false},
        {"", AxisForm::Field, {}, "", true},
        {"[2]:", AxisForm::Field, {}, "", true},
        {"Qta,Importo|Sconto", AxisForm::ElementList, {"Qta,Importo", "Sconto"}, "Qta", false},
        {"Sconto|Qta", AxisForm::ElementList, {"Sconto", "Qta"}, "Sconto", false},
        {"[2]:a,b|c,d", AxisForm::Names, {"a,b", "c,d"}, "a", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);

        const ValueFields v = parseValueFields(QString::fromUtf8(c.text), c.form);

        EXPECT_EQ(v.missing, c.missing);
        // When no value field is named, only the missing flag is checked.
        if (!c.missing) {
            EXPECT_EQ(v.parts, c.parts);
            EXPECT_EQ(v.shown, QString::fromUtf8(c.shown));
        }
    }
}

TEST(BidimBindingTexts, TheWarningShowsTheFormOfSeveralRows)
{
    // The control's name is passed in and appears in the heading. Lines end with a bare carriage
    // return, which the expected texts must match.
    const QString text = valueGroupsWarning(QStringLiteral("ctlVyBidimData"));

    EXPECT_TRUE(text.startsWith(QStringLiteral("< PARAMETRI ctlVyBidimData NON CORRETTI >\r"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("modalità [2], se vengono impostate più righe")));
    // The closing example uses the grammar that parseValueFields reads: a bar between rows, a
    // comma between the fields of one row.
    EXPECT_TRUE(text.endsWith(QStringLiteral("forma:\r\rp_strYFldNames         = \"NomeRiga1,NomeRiga2\"\r"
                                             "p_strValueFieldNames   = \"Campo1Riga1,Campo2Riga1|Campo1Riga2,Campo2Riga2\"")))
        << text.toStdString();
}

TEST(BidimBindingTexts, TheSettingsContextDropsFrmFromTheFormName)
{
    // Each of the four parts is followed by an underscore, even an empty one, so the fourth, empty
    // here, still adds its own: "Prices_" + "A_" + "B_" + "_".
    EXPECT_EQ(gridSettingContext(QStringLiteral("frmPrices"), QStringLiteral("A"), QStringLiteral("B"), {}),
              QStringLiteral("Prices_A_B__"));
    // "frm" is dropped at the end of the name as well as at the start.
    EXPECT_EQ(gridSettingContext(QStringLiteral("frmListinifrm"), {}, {}, QStringLiteral("Anno")),
              QStringLiteral("Listini___Anno_"));
    // The match respects case, so "Frm" stays.
    EXPECT_EQ(gridSettingContext(QStringLiteral("FrmTasse"), {}, {}, {}), QStringLiteral("FrmTasse____"));
}

TEST(BidimKeys, CaptionsFileTheirKeysRightTrimmedWithoutRegardToCase)
{
    KeyList keys;

    // elementKey trims the blanks on the right and adds a bar but keeps the letters as they are;
    // it is the list that ignores case when adding and finding.
    EXPECT_TRUE(keys.add(elementKey(QStringLiteral("Nord  ")), com::Variant(int32_t(7))));
    EXPECT_TRUE(keys.add(elementKey(QStringLiteral("Sud")), com::Variant(QStringLiteral("S"))));
    // "NORD|" equals the "Nord|" already filed, so add refuses it and returns false.
    EXPECT_FALSE(keys.add(elementKey(QStringLiteral("NORD")), com::Variant(int32_t(9)))) << "one column for both";

    EXPECT_EQ(elementKey(QStringLiteral("Nord  ")), QStringLiteral("Nord|"));
    ASSERT_NE(keys.find(QStringLiteral("nord|")), nullptr);
    EXPECT_EQ(keys.find(QStringLiteral("nord|"))->toLong(), 7) << "the first key stays";
    EXPECT_EQ(keys.find(QStringLiteral("Est|")), nullptr);
    // Positions count from 0, and the refused key took none: "Sud" is second.
    EXPECT_EQ(keys.itemAt(1).toString(), QStringLiteral("S"));
}

TEST(BidimKeys, ARemovedKeyMovesTheLaterOnesUp)
{
    KeyList keys;
    // Each value repeats its key, so a lookup that lands on the wrong position after the removal
    // would show at once.
    for (const char *k : {"A|", "B|", "C|"}) keys.add(QString::fromLatin1(k), com::Variant(QString::fromLatin1(k)));

    EXPECT_TRUE(keys.remove(QStringLiteral("b|")));
    EXPECT_FALSE(keys.remove(QStringLiteral("B|")));

    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(keys.itemAt(1).toString(), QStringLiteral("C|"));
    ASSERT_NE(keys.find(QStringLiteral("C|")), nullptr);
    // Finding by key must follow the move too: C went from position 2 to 1.
    EXPECT_EQ(keys.find(QStringLiteral("C|"))->toString(), QStringLiteral("C|"));
    // A removed key is free to be added again.
    EXPECT_TRUE(keys.add(QStringLiteral("B|"), com::Variant(QStringLiteral("again"))));
}

TEST(BidimShape, GridIndexesAndDataIndexes)
{
    struct Case {
        GridShape shape;
        int dataRow1, dataCol1;   // grid indexes of data row 1 and data column 1
        int custom1;              // grid column of custom column 1 (0: none)
        int rowsProperty, colsProperty;
    };
    // The fixed columns end with the custom ones, so the first custom column is fixedCols -
    // customFixedCols: 3 - 2 = 1 in the second case, 4 - 1 = 3 in the third. The row and column
    // properties leave the totals out: in the fourth case 5 rows count as 4 and 3 columns as 2.
    const Case cases[] = {
        {{.fixedRows = 1, .fixedCols = 1, .rows = 4, .cols = 5}, 1, 1, 0, 4, 5},
        {{.fixedRows = 1, .fixedCols = 3, .customFixedCols = 2, .rows = 4, .cols = 5}, 1, 3, 1, 4, 5},
        {{.fixedRows = 1, .fixedCols = 4, .customFixedCols = 1, .rows = 4, .cols = 6}, 1, 4, 3, 4, 6},
        {{.fixedRows = 2, .fixedCols = 1, .rows = 5, .cols = 3, .showRowTotals = true, .showColTotals = true},
         2, 1, 0, 4, 2},
        // One data row and one data column: no totals row or column is laid out.
        {{.fixedRows = 1, .fixedCols = 1, .rows = 2, .cols = 2, .showRowTotals = true, .showColTotals = true},
         1, 1, 0, 2, 2},
    };
    for (const Case &c : cases) {
        const GridShape &s = c.shape;

        EXPECT_EQ(s.gridRow(1), c.dataRow1);
        EXPECT_EQ(s.gridCol(1), c.dataCol1);
        // The conversion is plain arithmetic and there and back gives the same index, even for a
        // row past the end, as in the last case with its two rows.
        EXPECT_EQ(s.dataRow(s.gridRow(3)), 3);
        EXPECT_EQ(s.dataCol(s.fixedCols), 1);
        if (c.custom1 > 0) {
            EXPECT_EQ(s.customGridCol(1), c.custom1);
            EXPECT_EQ(s.customColumn(c.custom1), 1);
            // The last fixed column is the last custom column: with 3 fixed and 2 custom, grid
            // column 2 is custom column 2.
            EXPECT_EQ(s.customColumn(s.fixedCols - 1), s.customFixedCols);
        }
        EXPECT_EQ(s.customColumn(0), 0) << "the caption column is no custom column";
        EXPECT_EQ(s.customColumn(s.fixedCols), 0) << "nor a data column";
        EXPECT_EQ(s.rowsProperty(), c.rowsProperty);
        EXPECT_EQ(s.colsProperty(), c.colsProperty);
    }
}

TEST(BidimTotals, TheGrandTotalIsWrittenWhenBothSumsAgreeToFiveDecimals)
{
    struct Case {
        double rows, cols;
        bool agree;
    };
    // 10.000004 and 10.0000049 differ only beyond the fifth decimal, 10.00001 and 10.00002 in it.
    // The last case is the usual binary remainder: 0.1 + 0.2 is not exactly 0.3 as a double.
    const Case cases[] = {
        {10.000004, 10.0000049, true},
        {10.00001, 10.00002, false},
        {0, 0, true},
        {-2.5, -2.5, true},
        {0.1 + 0.2, 0.3, true},
    };
    for (const Case &c : cases) EXPECT_EQ(grandTotalAgrees(c.rows, c.cols), c.agree) << c.rows << " " << c.cols;
}

TEST(BidimTotals, RunningTotalsKeepTheirElementsThroughResizeAndRemoval)
{
    Totals t;
    t.reset(4);
    // Elements count from 1 and hold 1.5, 3, 4.5 and 6, all different, so a value that ends up in
    // the wrong place is noticed.
    for (int k = 1; k <= 4; ++k) t.add(k, k * 1.5);
    t.add(9, 100);   // beyond the elements: ignored

    // The arguments are the first element and how many to remove.
    t.removeRun(2, 2);   // elements 2 and 3 go; 4 moves to 2
    t.resize(3);

    EXPECT_EQ(t.upperBound(), 3);
    EXPECT_DOUBLE_EQ(t.at(1), 1.5);
    // The 6 that belonged to element 4, now at 2.
    EXPECT_DOUBLE_EQ(t.at(2), 6.0);
    // The element resize leaves at the end holds 0, not a remnant of the removed values.
    EXPECT_DOUBLE_EQ(t.at(3), 0.0);
    EXPECT_FALSE(t.reaches(4));
}

} // namespace
