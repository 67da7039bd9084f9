// A shopkeeper's morning, worked as a person works it: a new article, a new
// customer and a new supplier typed into the row forms from their sections,
// then the article sold on an invoice to the new customer; what the archive
// holds compared with the figures worked out by hand.

#include "ShopDayFixture.h"

namespace {

using namespace Qt::StringLiterals;

class ShopMorning : public qvtest::ShopDayWindow {
protected:
    void SetUp() override
    {
        ShopDayWindow::SetUp();
        if (HasFatalFailure()) return;
        // The window is the library's notification object, as the program
        // sets it: the archive's questions come in its boxes.
        database->setEventNotificationObject(view().makeNotificationReceiver());
    }
};

// The article A9 at 5,00 (VAT excluded), of the sector ALI, takes the
// default VAT of 22 %: its final price 5,00 + 1,10 = 6,10. The new
// customer's invoice of two A9: 2 x 5,00 = 10,00 + 2,20 = 12,20, one
// payment of it; A9, never loaded, stands at 0 - 2 = -2.
TEST_P(ShopMorning, TheArticleCustomerAndSupplierAreTypedInAndTheArticleSoldToTheCustomer)
{
    add("Settori", {{"Codice", "ALI"}, {"Descrizione", "Alimentari"}});
    // La percentuale di ricarico [0] ... continuare ? OK: no cost is known yet.
    ASSERT_TRUE(addInRowForm(u"Articoli"_s,
                             {{"Codice", u"A9"_s}, {"Descrizione", u"Miele di acacia"_s}, {"Settore", u"ALI"_s},
                              {"PrezzoVendita", u"5,00"_s}},
                             {ui::vbOK}));
    ASSERT_TRUE(addInRowForm(u"Clienti"_s, {{"RagioneSociale", u"Bianchi Anna"_s}, {"PEC", u"bianchi@pec.it"_s}}));
    ASSERT_TRUE(addInRowForm(u"Fornitori"_s,
                             {{"RagioneSociale", u"Verdi Forniture"_s}, {"PartitaIva", u"01234567897"_s}}));

    const auto a9 = row(u"Articoli"_s, u"Codice"_s, u"A9"_s);
    ASSERT_TRUE(a9);
    EXPECT_EQ(a9->ColValueStr(u"Descrizione"_s), u"Miele di acacia"_s);
    EXPECT_EQ(a9->ColValueStr(u"PrezzoVendita"_s), u"5"_s);
    EXPECT_EQ(a9->ColValueStr(u"PrezzoFinale"_s), u"6,1"_s);
    EXPECT_EQ(a9->GetReference(u"Settore"_s)->ColValueStr(u"Codice"_s), u"ALI"_s);
    EXPECT_EQ(a9->GetReference(u"IVA"_s)->ColValueStr(u"Percentuale"_s), u"22"_s);
    const auto customer = subject(u"Clienti"_s, u"Bianchi Anna"_s);
    EXPECT_EQ(customer->ColValueStr(u"PEC"_s), u"bianchi@pec.it"_s);
    const auto supplier = subject(u"Fornitori"_s, u"Verdi Forniture"_s);
    EXPECT_EQ(supplier->ColValueStr(u"PartitaIva"_s), u"01234567897"_s);

    show(u"Vendite"_s);
    ui::testing::settle();
    const QString invoice = sell(3, Qt::Key_I, Qt::ControlModifier, "FATTURA", {u"A9"_s, u"A9"_s},
                                 {ui::vbYes, ui::vbYes, ui::vbNo}, true,
                                 customer->ColValueStr(u"Codice"_s).toUtf8().constData());

    EXPECT_EQ(invoice, u"12,20"_s);
    EXPECT_EQ(payments(), QStringList{u"FATTURA 1 12,20"_s}) << asked().join(u'|').toStdString();
    EXPECT_EQ(row(u"Articoli"_s, u"Codice"_s, u"A9"_s)->ColValueStr(u"Quantità"_s), u"-2"_s);
}

INSTANTIATE_TEST_SUITE_P(Engines, ShopMorning, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
