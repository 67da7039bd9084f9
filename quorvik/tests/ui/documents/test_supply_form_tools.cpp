// The supply form's tools menu on a supply typed in the form: the totals
// worked out again from the rows, and the e-invoice commands on a supply
// that no e-invoice made.

#include "SupplyFormFixture.h"

#include <QAction>

namespace {

using namespace Qt::StringLiterals;

class SupplyFormTools : public qvtest::SupplyFormWindow {
protected:
    void trigger(const char *item)
    {
        QAction *action = supplyForm().findChild<QAction *>(QString::fromUtf8(item));
        ASSERT_TRUE(action) << item;
        action->trigger();
        ui::testing::settle();
    }
};

// A1 twice at 5.00: 10.00, VAT 2.20.
TEST_P(SupplyFormTools, RecalculatingTheTotalsTakesThemFromTheRowsAgain)
{
    ASSERT_TRUE(newSupply());
    scanCode(u"A1"_s);
    scanCode(u"A1"_s);
    auto header = supplyForm().header();
    header->setColValue(u"ImportoTotale"_s, 99.0);
    EXPECT_EQ(supplyText("lblImponibile"), u"99,00"_s);

    trigger("mnuToolsRecalcTotals");

    EXPECT_EQ(supplyText("lblImponibile"), u"10,00"_s);
    EXPECT_EQ(supplyText("lblIva"), u"2,20"_s);
    EXPECT_EQ(supplyText("lblTotale"), u"12,20"_s);
}

// A supply that no e-invoice made has no file to show or to open: both
// commands only say so and change nothing.
TEST_P(SupplyFormTools, TheEInvoiceCommandsOnASupplyWithoutItsFileOnlySaySo)
{
    ASSERT_TRUE(newSupply());
    scanCode(u"A1"_s);
    for (const char *item : {"mnuToolsEnvoiceXMLPreview", "mnuToolsEnvoiceXMLFolder"}) {
        SCOPED_TRACE(item);
        prompts->clear();
        trigger(item);
        ASSERT_EQ(asked().size(), 1);
        EXPECT_TRUE(asked()[0].startsWith(u"File XML non trovato oppure non generato\r\r"_s)) << asked()[0].toStdString();
        EXPECT_EQ(supplyForm().activeRows()->RowCount(false), 1);
        EXPECT_TRUE(supplyForm().isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SupplyFormTools, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
