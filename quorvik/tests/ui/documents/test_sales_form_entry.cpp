// A sale entered in the sales form as a cashier enters it: a new receipt
// with the shop's defaults, codes typed, the same code again adding to its
// row, the totals after each change, the confirmation with the receipt paid
// on the spot, and what the archive keeps, compared column by column with
// the same sale made through the tables.

#include "SalesFormFixture.h"

#include "datasource/clsDataSource.h"

#include "os/modOSWinUtil.h"

namespace {

using namespace Qt::StringLiterals;

class SalesFormEntry : public qvtest::SalesFormWindow {};

// A1 twice and A2 once at 10.00 each, VAT 22 %: 30.00 + 6.60 = 36.60.
TEST_P(SalesFormEntry, CodesTypedMakeRowsTotalsAndAConfirmedReceipt)
{
    defaults("C1", "SCONTRINO FISCALE", "VENDITA");
    ASSERT_TRUE(newSale());
    auto header = form().header();
    ASSERT_TRUE(header);
    EXPECT_TRUE(form().isVisible());
    EXPECT_EQ(form().Caption(), u"Operazione Cliente / Vendita"_s);

    scan(u"A1"_s);
    EXPECT_EQ(text("lblTotale"), u"12,20"_s) << "10.00 + 22 % VAT";
    scan(u"A1"_s);
    EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
    scan(u"A2"_s);
    EXPECT_EQ(form().activeRows()->RowCount(false), 2) << "the same code again adds to its row";
    EXPECT_EQ(text("lblImponibile"), u"30,00"_s);
    EXPECT_EQ(text("lblIva"), u"6,60"_s);
    EXPECT_EQ(text("lblTotale"), u"36,60"_s);
    EXPECT_TRUE(control<QLineEdit>("txtCode_Articolo")->text().isEmpty());

    const com::Variant sale = header->RowOID();
    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);  // ... senza stampare lo scontrino ?
    prompts->answerMsgBox(ui::vbYes);  // Confermi la vendita con scontrino ?
    control<vy::ctlVyCommand>("cmdConfirm")->Click();
    ui::testing::settle();

    const QStringList said = asked();
    ASSERT_EQ(said.size(), 2) << said.join(u'|').toStdString();
    EXPECT_EQ(said[0], u"Il Tipo di Documento selezionato prevede l'emissione dello scontrino ma non è stato "
                       "attivato... \r\rConfermi la vendita (SCONTRINO FISCALE) senza stampare lo scontrino ?"_s);
    EXPECT_EQ(said[1], u"Confermi la vendita con scontrino ?"_s);
    EXPECT_LE(quorvik::program().connection->TransStartedCount(), 1) << "the sale committed; at most the next one open";

    auto stored = complete(u"Vendite"_s, u"OID="_s + sale.toString());
    ASSERT_EQ(stored->RowCount(false), 1);
    EXPECT_TRUE(stored->ColValueBool(u"Archiviato"_s));
    EXPECT_EQ(amountOf(*stored, "ImportoTotale"), qvtest::money(30.00));
    EXPECT_EQ(amountOf(*stored, "ImportoTotaleIVA"), qvtest::money(6.60));
    EXPECT_EQ(rowsOf(sale), (QStringList{u"A1x2"_s, u"A2x1"_s}));
    auto payment = stored->GetReference(u"Pagamento"_s);
    ASSERT_FALSE(payment->DataEmpty());
    EXPECT_EQ(amountOf(*payment, "Importo"), qvtest::money(36.60));
    EXPECT_TRUE(payment->ColValueBool(u"Saldato"_s));
    EXPECT_EQ(payment->ColValueStr(u"Documento"_s), stored->ColValueStr(u"Numero"_s));
    EXPECT_EQ(stockOf(0), u"98"_s);
    EXPECT_EQ(stockOf(1), u"99"_s);

    // With a default customer the next sale starts without a question.
    ASSERT_TRUE(form().header());
    EXPECT_NE(form().header()->RowOID(), sale);
    EXPECT_TRUE(form().header()->ColValueBool(u"Archiviato"_s) == false);
}

INSTANTIATE_TEST_SUITE_P(Engines, SalesFormEntry, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
