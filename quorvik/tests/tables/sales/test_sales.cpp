// Sales documents confirmed through the tables as the sales form confirms
// them: totals that follow every row change, stock and sales totals of
// the articles moved by contributions, the payment with its instalments
// and cash-book movement, numbering by type and year; a sale rolled back
// leaves everything as it was, and bad input is refused without leaving
// totals or stock out of step.

#include "SalesFixture.h"

#include <string>

namespace {

// Adds nothing to the shop it inherits. The cases rely on what that shop holds: articles stocked
// at 100 pieces, articles[0] sold at 10 unless a row gives its own price, and amounts read back as
// text without trailing zeros.
class Sales : public qvtest::SalesShop {};

} // namespace

TEST_P(Sales, AReceiptOfThreeArticlesAndAFreeRowMovesTotalsStockAndCashBook)
{
    // The four rows give 3 x 10 = 30, 1 x 20 less 10 % = 18, 2 x 10 = 20 and 5 for the free row,
    // 73 in all, over 3 + 1 + 2 + 1 = 7 pieces. The free row has no article, so it counts in the
    // totals but moves no article's stock.
    auto sale = receipt();
    sale->add({articles[0], 3});
    sale->add({articles[1], 1, 20, 10});
    sale->add({articles[2], 2});
    sale->add({com::Variant(), 1, 5, 0, "Confezione regalo"});
    clsDataSource &doc = sale->document();

    EXPECT_EQ(doc.ColValueStr(QStringLiteral("ImportoTotale")), QStringLiteral("73"));
    EXPECT_EQ(doc.ColValueStr(QStringLiteral("QuantitàTotale")), QStringLiteral("7"));
    // Stock and sales totals are read before the sale is paid or confirmed: a row moves them as
    // soon as it is added. The 18 of articles[1] shows that its sales total takes the amount after
    // the discount.
    EXPECT_EQ(stockOf(0), QStringLiteral("97"));
    EXPECT_EQ(stockOf(1), QStringLiteral("99"));
    EXPECT_EQ(soldOf(1), QStringLiteral("18"));

    sale->pay(QStringLiteral("CONTANTI"));
    const com::Variant oid = sale->confirm();

    auto stored = rows(QStringLiteral("Vendite"));
    // The search also places the data source on the sale, which the column reads below depend on;
    // without the row they would mean nothing, so the test stops here.
    ASSERT_TRUE(stored->FindRowOID(oid));
    EXPECT_EQ(stored->ColValueStr(QStringLiteral("Numero")), QStringLiteral("1"));
    EXPECT_EQ(stored->ColValueStr(QStringLiteral("AnnoRiferimento")), QStringLiteral("2026"));
    EXPECT_FALSE(texts(QStringLiteral("PrimaNota"), QStringLiteral("Descrizione")).isEmpty());
}

TEST_P(Sales, AQuantityChangeMovesStockByTheDifferenceAndADeletedRowGivesItBack)
{
    auto sale = receipt();
    auto line = sale->add({articles[0], 3});
    clsDataSource &doc = sale->document();

    // The new quantity replaces the 3 already unloaded: stock goes from 97 to 95, a move of 2.
    // Unloading the whole 5 again would leave 92.
    line->setColValue(QStringLiteral("QuantitàScarico"), 5.0);
    line->UpdateRow();
    EXPECT_EQ(stockOf(0), QStringLiteral("95"));
    EXPECT_EQ(soldOf(0), QStringLiteral("50"));
    EXPECT_EQ(doc.ColValueStr(QStringLiteral("ImportoTotale")), QStringLiteral("50"));

    // Deleting the row gives back the 5 pieces it holds now, not the 3 it was added with, and
    // takes its 50 out of both the article and the document.
    line->DeleteRow();
    EXPECT_EQ(stockOf(0), QStringLiteral("100"));
    EXPECT_EQ(soldOf(0), QStringLiteral("0"));
    EXPECT_EQ(doc.ColValueStr(QStringLiteral("ImportoTotale")), QStringLiteral("0"));
    sale->cancel();
}

TEST_P(Sales, ASaleRolledBackLeavesStockTotalsAndCashBookAsTheyWere)
{
    auto first = receipt();
    first->add({articles[0], 2});
    first->pay(QStringLiteral("CONTANTI"));
    first->confirm();
    // The cash book is copied after the first sale is confirmed, so the comparison at the end
    // expects that sale's movement to stay and nothing of the second to be added.
    const QStringList cashBook = texts(QStringLiteral("PrimaNota"), QStringLiteral("Descrizione"));

    auto second = receipt();
    second->add({articles[0], 4});
    second->add({articles[1], 1});
    // The second sale is paid before it is cancelled, so the rollback has a payment to undo as
    // well as the rows.
    second->pay(QStringLiteral("CONTANTI"));
    second->cancel();

    // Only the first sale counts: 100 - 2 = 98 pieces and 2 x 10 = 20 sold. Had the second stayed,
    // articles[0] would read 94 and 60, and articles[1] 99.
    EXPECT_EQ(stockOf(0), QStringLiteral("98"));
    EXPECT_EQ(stockOf(1), QStringLiteral("100"));
    EXPECT_EQ(soldOf(0), QStringLiteral("20"));
    EXPECT_EQ(texts(QStringLiteral("PrimaNota"), QStringLiteral("Descrizione")), cashBook);
    EXPECT_EQ(texts(QStringLiteral("Vendite"), QStringLiteral("Numero")), QStringList{"1"});
}

TEST_P(Sales, BadInputIsRefusedAndLeavesTotalsAndStockInStep)
{
    // The limit lies between the article's normal price of 10 and the 1500 tried below, so only
    // that change exceeds it.
    options().ImportoMaxArticolo = 1000;
    auto sale = receipt();
    auto line = sale->add({articles[0], 2});
    clsDataSource &doc = sale->document();

    // A quantity typed as a word is refused: the row keeps its quantity,
    // the stock and the totals follow it.
    EXPECT_FALSE(qvtest::refusalOf([&] { line->setColValue(QStringLiteral("QuantitàScarico"), QStringLiteral("tre")); })
                     .isEmpty());
    EXPECT_EQ(line->ColValueNum(QStringLiteral("QuantitàScarico")).toDouble(), 2);
    EXPECT_EQ(stockOf(0), QStringLiteral("98"));
    // Drops whatever edit the refused value left pending, so that the price tried next starts from
    // the stored row.
    line->CancelRowIfNeeded();
    EXPECT_EQ(qvtest::refusalOf([&] { line->setColValue(QStringLiteral("PrezzoUnitario"), 1500.0); })
                  .endsWith(QStringLiteral("Importo Articolo superiore al massimo consentito (1000)")),
              true);
    line->CancelRowIfNeeded();

    EXPECT_EQ(stockOf(0), QStringLiteral("98"));
    EXPECT_EQ(doc.ColValueStr(QStringLiteral("ImportoTotale")), QStringLiteral("20"));
    sale->pay(QStringLiteral("CONTANTI"));
    const com::Variant oid = sale->confirm();

    auto stored = rows(QStringLiteral("Vendite"));
    ASSERT_TRUE(stored->FindRowOID(oid));
    // The state is written straight to the database, past the table's own checks. The rows are
    // then read again because the data source above was filled before the update.
    cn->ExecuteQueryDirect(QStringLiteral("UPDATE Vendite SET StatoInvio=2"));
    stored = rows(QStringLiteral("Vendite"));
    ASSERT_TRUE(stored->FindRowOID(oid));
    const QString refusedDelete = qvtest::refusalOf([&] { stored->DeleteRow(); });
    EXPECT_TRUE(refusedDelete
                    .contains(QStringLiteral("Non è possibile eliminare questo documento gestito per la Fattura "
                                             "Elettronica\r\rSTATO: COMPLETATO CON ESITO POSITIVO")))
        << refusedDelete.toStdString();
    EXPECT_EQ(texts(QStringLiteral("Vendite"), QStringLiteral("Numero")), QStringList{"1"});
}

TEST_P(Sales, DocumentsAreNumberedByTypeWithinTheirYear)
{
    for (int year : {2025, 2026, 2026}) {
        // The clock is set before the receipt is opened. The first 2026 sale starts again from 1
        // although 2025 already has a 1, and the second takes 2.
        quorvik::clock::fix(QDateTime(QDate(year, 3, 14), QTime(10, 0)));
        auto sale = receipt();
        sale->add({articles[0], 1});
        sale->confirm();
    }
    EXPECT_EQ(texts(QStringLiteral("Vendite"), QStringLiteral("Numero")), (QStringList{"1", "1", "2"}));
}

TEST_P(Sales, ChargesEnterTheTotalsAndAnExemptionTakesTheirVATOutAndBack)
{
    auto sale = receipt();
    sale->add({articles[0], 1});
    clsDataSource &doc = sale->document();
    doc.setColValue(QStringLiteral("ImportoSpeseTrasporto"), 100.0);
    doc.setColValue(QStringLiteral("ImportoSpeseImballaggio"), 4.0);
    // The VAT is kept as text before the exemption, so that switching it off must restore exactly
    // this amount. The net total is 10 + 100 + 4 = 114.
    const QString vat = doc.ColValueStr(QStringLiteral("ImportoTotaleIVA"));
    EXPECT_EQ(doc.ColValueStr(QStringLiteral("ImportoTotaleOneri")), QStringLiteral("104"));
    EXPECT_EQ(doc.ColValueStr(QStringLiteral("ImportoTotale")), QStringLiteral("114"));
    EXPECT_GT(doc.ColValueNum(QStringLiteral("ImportoTotaleIVA")).toDouble(), 0);

    // Exempt: the rows and the charges carry no VAT; the total stays.
    doc.setColValue(QStringLiteral("IVAEsente"), true);
    EXPECT_EQ(doc.ColValueStr(QStringLiteral("ImportoTotale")), QStringLiteral("114"));
    EXPECT_EQ(doc.ColValueStr(QStringLiteral("ImportoTotaleIVA")), QStringLiteral("0"));

    doc.setColValue(QStringLiteral("IVAEsente"), false);
    EXPECT_EQ(doc.ColValueStr(QStringLiteral("ImportoTotale")), QStringLiteral("114"));
    EXPECT_EQ(doc.ColValueStr(QStringLiteral("ImportoTotaleIVA")), vat);
    sale->cancel();
}

TEST_P(Sales, AnExemptSaleOffersTheStampDutyFromItsCustomersThreshold)
{
    auto exemptions = rows(QStringLiteral("EsenzioniIva"));
    exemptions->AddRow({{QStringLiteral("Causale"), com::Variant("ART. 10 BOLLO")},
                        {QStringLiteral("Esenzione"), true},
                        {QStringLiteral("ImportoSpeseBolli"), 2.0},
                        {QStringLiteral("ImportoMinimoBolli"), 80.0}});
    // The exemption is stored on the customer before any receipt is opened; each new document then
    // starts out exempt, as the first check in the loop confirms.
    auto customer = row(QStringLiteral("Clienti"), QStringLiteral("Codice"), QStringLiteral("C1"));
    customer->SetReference(QStringLiteral("EsenzioneIVA"), QStringLiteral("ART. 10 BOLLO"));
    customer->UpdateRow();
    struct Case {
        double quantity;
        bool asked;
        bool accepted;
        const char *duty;
    };
    // The threshold counts from equality on; a refusal leaves no duty.
    const Case cases[] = {{8, true, true, "2"}, {9, true, false, "0"}, {5, false, false, "0"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.quantity);
        auto sale = receipt();
        EXPECT_TRUE(sale->document().ColValueBool(QStringLiteral("IVAEsente")));
        sale->add({articles[0], c.quantity});
        // Questions left from an earlier round are cleared so that the first one found comes from
        // this sale. The answer must be ready before confirm(), which is where the duty is
        // offered.
        answers->questions.clear();
        answers->answers = {c.accepted};
        const com::Variant oid = sale->confirm();

        // The list is tested for emptiness first, since a sale below the threshold may ask nothing
        // and there would be no first question to read.
        const bool asked = !answers->questions.isEmpty()
                           && answers->questions[0].startsWith(QStringLiteral("Aggiungere le spese bolli ["));
        EXPECT_EQ(asked, c.asked);
        auto stored = rows(QStringLiteral("Vendite"));
        ASSERT_TRUE(stored->FindRowOID(oid));
        EXPECT_EQ(stored->ColValueStr(QStringLiteral("ImportoSpeseBolli")), QString::fromUtf8(c.duty));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, Sales, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
