// A shopkeeper's day at the counter, worked as a person works it with the
// sales list open behind: a receipt rung up with F9 and an invoice with
// Ctrl+I, the articles typed by their codes, each confirmed with a click;
// then the list, the stock and the customer's payments read back and
// compared with the amounts worked out by hand.

#include "ShopDayFixture.h"

namespace {

using namespace Qt::StringLiterals;

class ShopDay : public qvtest::ShopDayWindow {};

// A receipt of A1 and A2, 10,00 each: 20,00 + 22 % = 20,00 + 4,40 = 24,40.
// An invoice of A3: 10,00 + 2,20 = 12,20. The list shows the two sales,
// counts them, and its totals strip adds what its rows show: 30,00
// taxable, 6,60 VAT, 3 pieces. Each article leaves 100 - 1 = 99 in stock;
// the customer owes one payment per sale, of its total.
TEST_P(ShopDay, TheCountersSalesShowInTheListAndTheStockAsWorkedOutByHand)
{
    show(u"Vendite"_s);
    ui::testing::settle();
    // ... senza stampare lo scontrino ? Confermi la vendita con scontrino ?
    const QString receipt =
        sell(1, Qt::Key_F9, Qt::NoModifier, "SCONTRINO FISCALE", {u"A1"_s, u"A2"_s}, {ui::vbYes, ui::vbYes});
    const QString invoice =
        sell(2, Qt::Key_I, Qt::ControlModifier, "FATTURA", {u"A3"_s}, {ui::vbYes, ui::vbYes, ui::vbNo}, true);
    const QStringList invoiceAsked = asked();
    ui::testing::settle();
    ui::testing::saveWindowArtifact(window, u"ShopDay-list.png"_s);
    // What the status bar says before anything else reads the rows.
    const QString counted = status();

    EXPECT_EQ(receipt, u"24,40"_s);
    EXPECT_EQ(invoice, u"12,20"_s);
    QStringList rows = shown("ImportoTotale");
    rows.sort();
    EXPECT_EQ(rows, (QStringList{u"10"_s, u"20"_s}));
    EXPECT_EQ(counted, u"2 Elementi"_s);
    const QStringList strip = totals();
    for (const QString &t : {u"Totale (€)=30,00"_s, u"IVA (€)=6,60"_s, u"Totale (Q)=3"_s})
        EXPECT_TRUE(strip.contains(t)) << t.toStdString() << " in " << strip.join(u" | "_s).toStdString();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(stockOf(i), u"99"_s) << "A" << i + 1;
    EXPECT_EQ(payments(), (QStringList{u"FATTURA 1 12,20"_s, u"SCONTRINO FISCALE 1 24,40"_s}))
        << invoiceAsked.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, ShopDay, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
