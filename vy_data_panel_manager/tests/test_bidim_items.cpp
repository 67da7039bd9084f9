// The cross table's item model on the tests' own archive, both engines: the
// base rows behind a cell, looked up in the database or among the rows read,
// the element created for an empty cell, a cell read again from its rows and
// the base row of a cell deleted after the host and the user agree, and the
// grid following rows deleted or read again through the base.

#include "BidimArchive.h"

#include "datasource/clsDataSource.h"

#include "ui/data/MaskEdBox.h"

#include "com/ComError.h"

#include <QTest>

namespace {

using namespace Qt::StringLiterals;
using vytest::BidimArchive;

class BidimItems : public BidimArchive {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(BidimArchive::SetUp());
        form.show();
        ui::testing::settle();
    }
    /// The sales by zone and product, every element shown, with totals.
    void bindSales(const QString &selFields = {}, bool readOnly = false)
    {
        base = sales();
        if (!selFields.isEmpty()) base->setSelFields(selFields);
        std::shared_ptr<clsDataSource> none;
        std::shared_ptr<kforms::clsGridSetting> noSetting;
        grid->SetDataEx(base, u"Qta"_s, u"Zona"_s, u"Prodotto"_s, {}, com::Variant::missing(), none, none, noSetting,
                        false, readOnly, oxyAll, oxyNone);
    }
    /// The positions (from 1) of the OIDs among the sales.
    QStringList saleNumbers(const std::shared_ptr<clsDataSource> &rows) const
    {
        QStringList out;
        for (rows->RowFirst(); !rows->EOF_(); rows->RowNext())
            for (size_t i = 0; i < saleOIDs.size(); ++i)
                if (saleOIDs[i].toString() == rows->RowOID(false).toString()) out << QString::number(i + 1);
        return out;
    }
};

// Sales (product, zone, quantity): 1 Viti Nord 10, 2 Viti Nord 5, 3 Dadi Sud 4,
// 4 Bulloni Centro -2, 5 Viti Sud 7.
struct CellCase {
    const char *product, *zone;
    bool exists;
    int firstSale;          ///< the base row the seeking test moves to (0: none)
    const char *quantity;   ///< the element's value field
};
constexpr CellCase kCells[] = {
    {"Viti", "Nord", true, 1, "10"},   {"Dadi", "Sud", true, 3, "4"},  {"Bulloni", "Centro", true, 4, "-2"},
    {"Viti", "Sud", true, 5, "7"},     {"Chiodi", "Est", false, 0, ""}, {"Dadi", "Nord", false, 0, ""},
};

TEST_P(BidimItems, TheBaseRowsOfACellAreFoundInTheDatabaseAndAmongTheRowsRead)
{
    // The plain selection searches the database (the zone's description
    // through the reference); with the references' descriptions among the
    // fields read, and in a read-only grid, the rows read are filtered.
    struct Mode {
        const char *fields;
        bool readOnly;
    };
    for (const Mode mode : {Mode{"", false}, Mode{"*,Zona,Prodotto", false}, Mode{"*,Zona,Prodotto", true}}) {
        SCOPED_TRACE(std::string("fields '") + mode.fields + (mode.readOnly ? "' read-only" : "'"));
        bindSales(QString::fromUtf8(mode.fields), mode.readOnly);
        for (const CellCase &c : kCells) {
            SCOPED_TRACE(std::string(c.product) + " " + c.zone);
            grid->MoveToItem(com::Variant(QString::fromUtf8(c.product)), com::Variant(QString::fromUtf8(c.zone)));

            EXPECT_EQ(grid->TestItemExistenceInternal(false), c.exists);
            ASSERT_EQ(grid->TestItemExistence(), c.exists);

            if (!c.exists) continue;
            EXPECT_EQ(base->RowOID(false).toString(), saleOIDs[size_t(c.firstSale - 1)].toString())
                << "the base moves onto the cell's first row";
            const auto element = grid->GetItemData();
            ASSERT_TRUE(element);
            EXPECT_EQ(element->ColValueStr(u"Qta"_s), QString::fromUtf8(c.quantity));
        }
    }
}

TEST_P(BidimItems, AnEmptyCellGetsANewBaseRowWithItsKeys)
{
    bindSales();
    grid->MoveToItem(com::Variant(u"Chiodi"_s), com::Variant(u"Est"_s));
    ASSERT_FALSE(grid->TestItemExistence());

    const auto element = grid->GetItemData();

    ASSERT_TRUE(element);
    EXPECT_EQ(element, base) << "the element of a plain cell is a new base row";
    EXPECT_TRUE(base->RowAdding());
    EXPECT_EQ(base->ColReferenceOID(u"Zona"_s, false).toString(), zones[u"Est"_s].toString());
    EXPECT_EQ(base->ColReferenceOID(u"Prodotto"_s, false).toString(), products[u"Chiodi"_s].toString());
    EXPECT_EQ(base->ColValueNum(u"Qta"_s).toDouble(), 0.0) << "an empty value field starts at 0";

    base->setColValue(u"Qta"_s, com::Variant(3.0));
    base->UpdateRow();
    grid->RefreshCell(-1, -1);

    EXPECT_EQ(grid->CurrentVaue().toString(), u"3"_s);
    EXPECT_EQ(grid->GetGridValue(2, 5), u"3"_s) << "Chiodi's row total";
    EXPECT_EQ(grid->GetGridValue(5, 2), u"3"_s) << "Est's column total";
    EXPECT_EQ(grid->GetGridValue(5, 5), u"27"_s) << "24 + 3";
    EXPECT_TRUE(grid->TestItemExistence());
}

TEST_P(BidimItems, RefreshCellReadsTheSumOfTheCellsRowsAgain)
{
    bindSales();
    // A second program changes the second sale of Viti in the north: 5 becomes 8.
    auto other = table("Movimenti")->GetDataSource(cn, u"1=1"_s);
    ASSERT_TRUE(other->FindRowOID(saleOIDs[1]));
    other->setColValue(u"Qta"_s, com::Variant(8.0));
    other->UpdateRow();
    EXPECT_EQ(grid->GetGridValue(4, 3), u"15"_s) << "the grid does not know yet";

    grid->RefreshCell(4, 3);

    EXPECT_EQ(grid->GetGridValue(4, 3), u"18"_s) << "10 + 8";
    EXPECT_EQ(grid->GetGridValue(4, 5), u"25"_s) << "Viti: 18 + 7";
    EXPECT_EQ(grid->GetGridValue(5, 3), u"18"_s) << "Nord";
    EXPECT_EQ(grid->GetGridValue(5, 5), u"27"_s) << "24 + 3";
    EXPECT_TRUE(prompts->msgBoxes().empty());
}

TEST_P(BidimItems, DeleteOnACellAsksTheHostAndTheUserBeforeDeletingItsBaseRow)
{
    QStringList heard;
    bool hostCancels = true;
    QObject::connect(grid, &vy::ctlVyBidimData::OnDeleteValue, grid,
                     [&](com::Variant &value, std::shared_ptr<clsDataSource> &element, com::Variant &oids,
                         bool &cancel) {
                         heard << value.toString() + u" "_s + element->ColValueStr(u"Qta"_s) + u" "_s
                                      + QString::number(oids.rawArray()->size());
                         cancel = hostCancels;
                     });
    bindSales();
    grid->MoveToItem(com::Variant(u"Dadi"_s), com::Variant(u"Sud"_s));
    const auto press = [&] { QTest::keyClick(grid->InternalGrid(), Qt::Key_Delete); };

    press();   // the host says no: nothing is asked
    EXPECT_TRUE(prompts->msgBoxes().empty());
    hostCancels = false;
    prompts->answerMsgBox(ui::vbNo);
    press();   // the user says no
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes().back().prompt, u"Confermi l'eliminazione ?"_s);
    EXPECT_EQ(prompts->msgBoxes().back().style, ui::vbQuestion | ui::vbYesNo);
    EXPECT_EQ(sales()->RowCount(true), 5);
    prompts->answerMsgBox(ui::vbYes);
    press();

    EXPECT_EQ(heard, (QStringList{u"4 4 1"_s, u"4 4 1"_s, u"4 4 1"_s}));
    EXPECT_EQ(sales()->RowCount(true), 4);
    EXPECT_FALSE(sales()->FindRowOID(saleOIDs[2]));
    EXPECT_EQ(grid->GetGridValue(3, 4), QString());
    EXPECT_EQ(grid->GetGridValue(3, 5), QString()) << "Dadi's total is gone";
    EXPECT_EQ(grid->GetGridValue(5, 4), u"7"_s) << "Sud: 7 left";
    EXPECT_EQ(grid->GetGridValue(5, 5), u"20"_s) << "24 - 4";
    EXPECT_FALSE(grid->TestItemExistence());
    EXPECT_EQ(prompts->msgBoxes().size(), 2u) << "no error shown";
}

TEST_P(BidimItems, ARowDeletedThroughTheBaseEmptiesItsCell)
{
    bindSales();
    ASSERT_TRUE(base->FindRowOID(saleOIDs[2]));   // Dadi in the south, 4

    ASSERT_TRUE(base->DeleteRow());

    EXPECT_EQ(grid->GetGridValue(3, 4), QString());
    EXPECT_EQ(grid->GetGridValue(5, 4), u"7"_s) << "Sud";
    EXPECT_EQ(grid->GetGridValue(5, 5), u"20"_s) << "24 - 4";
    EXPECT_TRUE(prompts->msgBoxes().empty());
}

TEST_P(BidimItems, RowsReadAgainRebuildAHiddenGridWhenItIsShownAgain)
{
    bindSales();
    auto other = table("Movimenti")->GetDataSource(cn, u"1=1"_s);
    ASSERT_TRUE(other->FindRowOID(saleOIDs[4]));   // Viti in the south: 7 becomes 9
    other->setColValue(u"Qta"_s, com::Variant(9.0));
    other->UpdateRow();

    base->Refresh();   // shown, nothing pending: the grid stays as it is
    EXPECT_EQ(grid->GetGridValue(4, 4), u"7"_s);
    const int builds = events.starts;
    grid->hide();
    base->Refresh();
    EXPECT_EQ(events.starts, builds) << "a hidden grid waits";
    grid->show();
    ui::testing::settle();

    EXPECT_EQ(events.starts, builds + 1);
    EXPECT_EQ(grid->GetGridValue(4, 4), u"9"_s);
    EXPECT_EQ(grid->GetGridValue(5, 5), u"26"_s) << "24 - 7 + 9";
}

INSTANTIATE_TEST_SUITE_P(Engines, BidimItems, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
