// Values typed into the cross table's cells on the tests' own archive, both
// engines: the editor over the current cell, a value committed into its base
// row (added when the cell has none), the host's say, "+" and "-" steps,
// Escape, the numeric filter, and a change shared out over several rows or
// put on the one the user picks.

#include "BidimArchive.h"

#include "datasource/clsDataSource.h"

#include "ui/data/MaskEdBox.h"
#include "ui/runtime/PropertyBag.h"

#include "com/ComError.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;
using vytest::BidimArchive;

class BidimEditing : public BidimArchive {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(BidimArchive::SetUp());
        grid->ReadProperties(ui::PropertyBag());   // as a form's load does: the stored defaults
        form.show();
        form.activateWindow();
        ui::testing::settle();
    }
    ui::MSFlexGrid &g() const { return *grid->InternalGrid(); }
    ui::MaskEdBox *editor() const { return grid->findChild<ui::MaskEdBox *>(u"mebValue"_s); }
    QLineEdit *editorLine() const { return editor()->findChild<QLineEdit *>(); }
    /// The grid focused on the cell of a product and a zone.
    void enter(const QString &product, const QString &zone)
    {
        g().setFocus();
        ui::testing::settle();
        grid->MoveToItem(com::Variant(product), com::Variant(zone));
        ui::testing::settle();
    }
    /// The keys typed where the focus is.
    void type(const QString &keys) const
    {
        for (const QChar c : keys) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
    void press(Qt::Key key) const { QTest::keyClick(QApplication::focusWidget(), key); }
    double quantity(size_t sale) const
    {
        auto ds = sales();
        return ds->FindRowOID(saleOIDs[sale - 1]) ? ds->ColValueNum(u"Qta"_s).toDouble() : -999;
    }
};

TEST_P(BidimEditing, ADigitTypedOnACellReplacesItsValueAndEnterWritesItIntoItsBaseRow)
{
    QStringList after;
    QObject::connect(grid, &vy::ctlVyBidimData::OnAfterChangeValue, grid,
                     [&after](int16_t col, int16_t row, int16_t gridCol, int16_t gridRow) {
                         after << QString::number(row) + u","_s + QString::number(col) + u" "_s
                                      + QString::number(gridRow) + u","_s + QString::number(gridCol);
                     });
    bind(sales(), u"Qta"_s, u"Zona"_s, u"Prodotto"_s, oxyAll);
    enter(u"Dadi"_s, u"Sud"_s);
    ASSERT_TRUE(editor()->isVisible());
    EXPECT_EQ(editor()->Text(), u"4"_s);
    EXPECT_EQ(editor()->toolTip(), u"Valore dell'elemento corrente"_s);

    type(u"9"_s);
    EXPECT_EQ(editor()->Text(), u"9"_s) << "the digit replaced the cell's text";
    if (sqlite()) ui::testing::saveWindowArtifact(&form, u"ctlVyBidimData-editing.png"_s);
    press(Qt::Key_Return);

    EXPECT_EQ(quantity(3), 9.0);
    EXPECT_EQ(grid->GetGridValue(3, 4), u"9"_s);
    EXPECT_EQ(grid->GetGridValue(3, 5), u"9"_s) << "Dadi";
    EXPECT_EQ(grid->GetGridValue(5, 4), u"16"_s) << "Sud: 9 + 7";
    EXPECT_EQ(grid->GetGridValue(5, 5), u"29"_s) << "24 - 4 + 9";
    EXPECT_EQ(after, (QStringList{u"3,4 3,4"_s}));
    EXPECT_EQ(grid->CurrentY(), 4) << "Enter in the last column goes on to the next row";
    EXPECT_EQ(grid->CurrentX(), 1);

    // The next cell typed into takes its own value only.
    grid->MoveToItem(com::Variant(u"Viti"_s), com::Variant(u"Sud"_s));
    type(u"8"_s);
    press(Qt::Key_Return);
    EXPECT_EQ(quantity(5), 8.0);
    EXPECT_EQ(grid->GetGridValue(4, 4), u"8"_s);
    EXPECT_EQ(grid->GetGridValue(5, 5), u"30"_s) << "29 - 7 + 8";
    EXPECT_TRUE(prompts->msgBoxes().empty());
}

TEST_P(BidimEditing, AValueTypedIntoAnEmptyCellAddsItsBaseRow)
{
    QStringList heard;
    QObject::connect(grid, &vy::ctlVyBidimData::OnChangeValue, grid,
                     [&heard](com::Variant &value, std::shared_ptr<clsDataSource> &element, com::Variant &oids,
                              bool &) {
                         const auto &list = oids.rawArray()->values();
                         heard << value.toString() + u" adding="_s + QString::number(int(element->RowAdding()))
                                      + u" oids="_s + QString::number(list.size())
                                      + (list.front().isNull() ? u" null"_s : u" set"_s);
                     });
    bind(sales(), u"Qta"_s, u"Zona"_s, u"Prodotto"_s, oxyAll);
    enter(u"Chiodi"_s, u"Est"_s);
    EXPECT_EQ(editor()->Text(), QString());

    type(u"3"_s);
    press(Qt::Key_Return);

    EXPECT_EQ(heard, (QStringList{u"3 adding=1 oids=1 null"_s}));
    EXPECT_EQ(sales()->RowCount(true), 6);
    EXPECT_EQ(grid->GetGridValue(2, 2), u"3"_s);
    EXPECT_EQ(grid->GetGridValue(5, 5), u"27"_s) << "24 + 3";
    auto added = sales(u"Qta=3"_s);
    ASSERT_EQ(added->RowCount(true), 1);
    EXPECT_EQ(added->ColReferenceOID(u"Zona"_s, false).toString(), zones[u"Est"_s].toString());
    EXPECT_EQ(added->ColReferenceOID(u"Prodotto"_s, false).toString(), products[u"Chiodi"_s].toString());
}

TEST_P(BidimEditing, PlusAndMinusStepTheValueAndEscapeDropsWhatWasTyped)
{
    bind(sales(), u"Qta"_s, u"Zona"_s, u"Prodotto"_s, oxyNone);
    enter(u"Dadi"_s, u"Sud"_s);

    type(u"+"_s);   // on the grid: 4 + 1
    EXPECT_EQ(quantity(3), 5.0);
    EXPECT_EQ(grid->GetGridValue(3, 4), u"5"_s);
    type(u"-"_s);   // on the grid: 5 - 1
    EXPECT_EQ(quantity(3), 4.0);

    // In the editor a "-" without a selection is typed, not applied.
    editorLine()->setFocus();
    editorLine()->deselect();
    editorLine()->end(false);
    type(u"-"_s);
    EXPECT_EQ(editor()->Text(), u"4-"_s);
    EXPECT_EQ(quantity(3), 4.0);

    editor()->setText(u"77"_s);
    press(Qt::Key_Escape);
    EXPECT_EQ(editor()->Text(), u"4"_s) << "the cell's value again";
    EXPECT_EQ(quantity(3), 4.0);
    EXPECT_TRUE(g().hasFocus());
}

TEST_P(BidimEditing, TheEditorOfANumericCellTakesDigitsAndTheDecimalKeys)
{
    bind(sales(), u"Qta"_s, u"Zona"_s, u"Prodotto"_s, oxyNone);
    enter(u"Dadi"_s, u"Sud"_s);
    editorLine()->setFocus();
    editorLine()->selectAll();

    type(u"1.5a 2"_s);

    EXPECT_EQ(editor()->Text(), u"1,52"_s) << "a point becomes the decimal comma, letters and blanks are dropped";
    press(Qt::Key_Down);   // commits and moves down
    EXPECT_EQ(quantity(3), 1.52);
    EXPECT_EQ(grid->CurrentY(), 4);
    EXPECT_EQ(grid->CurrentX(), 4);
    EXPECT_EQ(editor()->Text(), u"7"_s) << "the editor follows the new cell";
}

TEST_P(BidimEditing, TheHostMayChangeOrRefuseTheValue)
{
    bool refuse = true;
    int afters = 0;
    QObject::connect(grid, &vy::ctlVyBidimData::OnChangeValue, grid,
                     [&refuse](com::Variant &value, std::shared_ptr<clsDataSource> &, com::Variant &, bool &cancel) {
                         cancel = refuse;
                         if (!refuse) value = com::Variant(value.toDouble() * 2);
                     });
    QObject::connect(grid, &vy::ctlVyBidimData::OnAfterChangeValue, grid,
                     [&afters](int16_t, int16_t, int16_t, int16_t) { ++afters; });
    bind(sales(), u"Qta"_s, u"Zona"_s, u"Prodotto"_s, oxyNone);
    const auto typeIntoDadiSud = [this](const QString &keys) {
        enter(u"Dadi"_s, u"Sud"_s);
        type(keys);
        press(Qt::Key_Return);
    };

    typeIntoDadiSud(u"6"_s);
    EXPECT_EQ(quantity(3), 4.0);
    EXPECT_EQ(grid->GetGridValue(3, 4), u"4"_s);
    EXPECT_EQ(afters, 0);

    refuse = false;
    typeIntoDadiSud(u"6"_s);
    EXPECT_EQ(quantity(3), 12.0) << "the host doubled it";
    EXPECT_EQ(grid->GetGridValue(3, 4), u"12"_s);
    EXPECT_EQ(afters, 1);

    // The same value as shown: no event, nothing written.
    refuse = true;
    typeIntoDadiSud(u"12"_s);
    EXPECT_EQ(afters, 1);
}

// Three sales of the department V in 2025 (10, 5 and -2: 13) stand behind one cell.
struct ShareCase {
    double typed;
    double first, second, third;
};
constexpr ShareCase kShares[] = {
    {23, 13, 8, 2},       // +10: shares of 3, the last takes 4
    {15, 11, 6, -2},      // +2: a share under 1 becomes 1, the third row gets nothing
    {13.9, 10, 5, -1.1},  // +0.9: the share truncates to 0, the last row takes it all
    {3, 0, 5, -2},        // -10: less than the share of -3 is left at the first row
};

TEST_P(BidimEditing, AChangeOfSeveralRowsIsSharedOutOrPutOnTheRowChosen)
{
    for (const ShareCase &c : kShares) {
        SCOPED_TRACE(c.typed);
        const double start[] = {10, 5, -2};
        for (size_t k = 0; k < 3; ++k) {
            auto row = sales();
            ASSERT_TRUE(row->FindRowOID(saleOIDs[k == 2 ? 3 : k]));
            row->setColValue(u"Qta"_s, com::Variant(start[k]));
            row->UpdateRow();
        }
        bind(sales(), u"Qta"_s, u"Anno"_s, u"Reparto"_s, oxyNone);
        enter(u"V"_s, u"2025"_s);
        ASSERT_TRUE(editor()->isVisible());
        ASSERT_EQ(grid->CurrentVaue().toString(), u"13"_s);
        prompts->answerMsgBox(ui::vbNo);
        const size_t asked = prompts->msgBoxes().size();

        editor()->setText(QString::number(c.typed).replace(u'.', u','));
        grid->CommitEditingData();

        ASSERT_EQ(prompts->msgBoxes().size(), asked + 1);
        EXPECT_EQ(prompts->msgBoxes().back().prompt,
                  u"La variazione coinvolge 3 elementi...\r\rSelezionare quello da modificare ?"_s);
        EXPECT_NEAR(quantity(1), c.first, 1e-9);
        EXPECT_NEAR(quantity(2), c.second, 1e-9);
        EXPECT_NEAR(quantity(4), c.third, 1e-9);
    }

    // Yes: the row picked in the list takes the whole change.
    forms->answer = saleOIDs[1];
    prompts->answerMsgBox(ui::vbYes);
    const double before = quantity(2);
    editor()->setText(u"20"_s);   // the cell shows 3 after the last case
    grid->CommitEditingData();
    EXPECT_NEAR(quantity(2), before + 17, 1e-9);
    EXPECT_TRUE(forms->calls.back().startsWith(u"ShowRows -1 -1 sel=1"_s)) << vytest::lines(forms->calls);
}

INSTANTIATE_TEST_SUITE_P(Engines, BidimEditing, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
