// The documents of a Doc2Asci file: receipts, sales and supplies with their
// rows and payments, the prices a receipt's VAT-inclusive amounts give,
// the payments of one document added up, and instalments out of the books.

#include "SiblingFixture.h"

#include "quorvik/exchange/siblings/NextShopImport.h"

namespace {

using namespace Qt::StringLiterals;

class NextShopDocuments : public qvtest::SiblingArchive {
protected:
    void SetUp() override
    {
        SiblingArchive::SetUp();
        // New supplies take the reason "Vendita": in this shop it serves
        // suppliers as well, so the file's purchases can be written.
        auto sale = row(u"Causali"_s, u"Descrizione"_s, u"VENDITA"_s);
        sale->setColValue(u"Ambito"_s, 0);
        sale->UpdateRow();
        quorvik::siblings::ImportNextShopFile(
            host, writeFile(u"anagrafiche.txt"_s,
                            {u"=IVA\\CI 22\\DE IVA 22%\\AL 2200"_s, u"=REP\\CP A\\DP ALIMENTARI\\CI 22"_s,
                             u"=REP\\CP A\\DS PASTA\\CS 1"_s, u"=CLI\\CP C001\\CS ROSSI MARIO"_s,
                             u"IN VIA ROMA 1\\LO 00100 ROMA (RM)"_s, u"=FOR\\CP F001\\CS FORNITORE SPA"_s,
                             u"IN VIA VERDI 3\\LO MILANO"_s, u"=PRO\\CP ART1\\DA PENNE\\DE PENNE\\RE A\\SR 1\\CI 22\\P1 1220"_s}));
        host = {};
    }
    void import(const QStringList &lines)
    {
        quorvik::siblings::ImportNextShopFile(host, writeFile(u"documenti.txt"_s, lines));
        EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join(u'\n').toStdString();
        EXPECT_TRUE(flagsDown());
    }
    /// The rows of a document: quantity, unit price and purchase price.
    static QStringList rowsOf(clsDataSource &document, const char *quantity)
    {
        QStringList out;
        auto rows = document.GetReference(u"Dettagli"_s);
        for (bool more = !rows->DataEmpty() && rows->RowFirst(); more; more = rows->RowNext())
            out << u"%1 x %2 (%3)"_s.arg(rows->ColValueNum(QString::fromUtf8(quantity)).toDouble())
                       .arg(rows->ColValueNum(u"PrezzoUnitario"_s).toCurrency().toDouble())
                       .arg(rows->ColValueStr(u"Codice"_s));
        return out;
    }

    const QStringList documents = {
        u"=MOV\\TD VEND.SC SCONTRINI\\NU 15\\DM 10/03/2026\\IE SI\\CO X\\CN C001"_s,
        u"\\CP ART1\\QA 2\\CI 22\\VA 2440"_s,
        u"\\CP ART1\\QA 1\\VA 0"_s,
        u"\\CP PAGAMENTO\\VA 1000"_s,
        u"\\CP ACCONTO\\VA 500"_s,
        u"\\CP ART1\\QA 1\\VA 1220"_s,
        u"=MOV\\TD FATTURA\\NU 15\\DM 11/03/2026\\CN C001"_s,
        u"\\CP ART1\\QA 2\\CI 22\\VA 2440"_s,
        u"=MOV\\CU ACQ\\TD ACQUISTI\\NU  A-15 \\DM 12/03/2026\\CN F001"_s,
        u"\\CP ART1\\QA 4\\VA 1000"_s,
    };
};

TEST_P(NextShopDocuments, ReceiptsSalesAndSuppliesComeWithTheirRowsAndPayments)
{
    import(documents);

    EXPECT_EQ(host.told, QStringList{u"OPERAZIONE COMPLETATA."_s});
    // 24.40 for two with VAT at 22% in it: 24.40 / 2 / 1.22 = 10.00 a piece;
    // the row of 0 is left out; a row after the payments is still a row.
    auto receipt = row(u"Vendite"_s, u"Note"_s, u"SCONTRINO N. 15"_s);
    EXPECT_EQ(receipt->GetReference(u"TipoDocumento"_s)->ColValueStr(u"Descrizione"_s), u"VEND.SC SCONTRINI"_s);
    EXPECT_TRUE(receipt->GetReference(u"TipoDocumento"_s)->ColValueBool(u"Contabilizza"_s));
    EXPECT_EQ(receipt->GetReference(u"Cliente"_s)->ColValueStr(u"Codice"_s), u"C001"_s);
    EXPECT_TRUE(receipt->ColValueBool(u"Archiviato"_s));
    EXPECT_EQ(receipt->ColValueNum(u"AnnoRiferimento"_s).toLong(), 2026);
    EXPECT_EQ(rowsOf(*receipt, "QuantitàScarico"), (QStringList{u"2 x 10 (ART1)"_s, u"1 x 10 (ART1)"_s}));
    // The second payment line adds its 5.00 to the 10.00 the payment had.
    auto payment = receipt->GetReference(u"Pagamento"_s);
    ASSERT_FALSE(payment->DataEmpty());
    EXPECT_EQ(amountOf(*payment, "Importo"), qvtest::money(15.00));
    EXPECT_TRUE(payment->ColValueBool(u"Saldato"_s));
    EXPECT_EQ(payment->GetReference(u"Cliente"_s)->ColValueStr(u"Codice"_s), u"C001"_s);
    auto instalments = payment->GetReference(u"Dettagli"_s);
    EXPECT_FALSE(instalments->DataEmpty());
    for (bool more = !instalments->DataEmpty() && instalments->RowFirst(); more; more = instalments->RowNext())
        EXPECT_FALSE(instalments->ColValueBool(u"Contabilizza"_s));

    // A plain sale takes the number and keeps the amount as the net price.
    auto sale = row(u"Vendite"_s, u"Numero"_s, u"15"_s);
    EXPECT_EQ(rowsOf(*sale, "QuantitàScarico"), QStringList{u"2 x 12.2 (ART1)"_s});

    auto supply = row(u"Forniture"_s, u"Documento"_s, u"A-15"_s);
    EXPECT_EQ(supply->GetReference(u"Fornitore"_s)->ColValueStr(u"Codice"_s), u"F001"_s);
    EXPECT_EQ(rowsOf(*supply, "QuantitàCarico"), QStringList{u"4 x 2.5 (ART1)"_s});
    EXPECT_EQ(amountOf(*supply->GetReference(u"Dettagli"_s), "PrezzoAcquisto"), qvtest::money(2.50));
}

TEST_P(NextShopDocuments, ASecondImportFindsTheSaleAndTheSupplyAgain)
{
    import(documents);
    const int32_t sales = count("Vendite"), supplies = count("Forniture");

    import(documents);

    // The receipt carries no number of its own: it is a new sale each time.
    EXPECT_EQ(count("Vendite"), sales + 1);
    EXPECT_EQ(count("Forniture"), supplies);
    EXPECT_EQ(count("TipiDocumento", u"Descrizione='ACQUISTI'"_s), 1);
}

// The kind of a sale comes from the last type read: a header whose number
// comes before its type takes the kind of the header before it.
TEST_P(NextShopDocuments, ANumberBeforeTheTypeTakesTheKindOfTheHeaderBefore)
{
    import({u"=MOV\\TD VEND.SC SCONTRINI\\NU 7\\DM 10/03/2026\\CN C001"_s, u"\\CP ART1\\QA 1\\VA 1220"_s,
            u"=MOV\\NU 8\\TD ACCONTO CLIENTI\\DM 10/03/2026\\CN C001"_s, u"\\CP ART1\\QA 1\\VA 1220"_s,
            u"=MOV\\TD ACCONTO CLIENTI\\NU 9\\DM 10/03/2026\\CN C001"_s, u"\\CP ART1\\QA 1\\VA 1220"_s});

    EXPECT_EQ(texts(u"Vendite"_s, u"Note"_s, u"OID"_s, u"Note<>''"_s),
              (QStringList{u"SCONTRINO N. 7"_s, u"SCONTRINO N. 8"_s, u"ACCONTO N. 9"_s}));
}

INSTANTIATE_TEST_SUITE_P(Engines, NextShopDocuments, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
