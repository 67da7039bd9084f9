// A new archive prints its documents through the report profiles it starts
// with, on each engine: a receipt, an invoice, an accompanying invoice and a
// delivery note, each written to PDF as the main window's PDF command
// writes it (no profile named, so each document finds its own), with the
// activity's data, the customer, the rows, the VAT summary by rate and the
// totals. Each PDF's first page is kept as a picture to look at.

#include "PdfOutputFixture.h"

#include "../../support/RecordedBatchHost.h"
#include "../../support/SharedChecks.h"
#include "../../tables/delivery/CustomerShop.h"

#include "quorvik/services/InvoiceFromNotes.h"
#include "quorvik/ui/rules/modGlobal_printPDF.h"

#include "ui/testing/UiTestSupport.h"

#include <QFileInfo>
#include <QProcess>

namespace {

using namespace Qt::StringLiterals;
namespace global = quorvik::modGlobal;

class StarterProfiles : public qvtest::CustomerShop, public qvtest::PdfBench {
protected:
    void SetUp() override
    {
        CustomerShop::SetUp();
        setUpPdf();
        useType(1);
        const std::pair<const char *, const char *> activity[] = {
            {"SYS_Name", "Ferramenta Bianchi"}, {"SYS_Address", "Via Emilia 12"}, {"SYS_CAP", "40121"},
            {"SYS_City", "Bologna"},           {"SYS_Province", "BO"},          {"SYS_PIVA", "01234567897"},
        };
        for (const auto &[name, value] : activity)
            database->DB_SetParam(*cn, QString::fromLatin1(name), QString(), com::Variant(QString::fromUtf8(value)));
    }
    void TearDown() override
    {
        tearDownPdf();
        CustomerShop::TearDown();
    }
    /// A sale to C1 of A1 `quantity` times at 22 % and, when `twoRates`, A2 once at 10 %.
    com::Variant sold(const char *table, const char *type, bool twoRates, double quantity = 2)
    {
        auto s = std::make_unique<qvtest::SaleSequence>(cn, this->table(QString::fromLatin1(table)));
        s->header(u"C1"_s, QString::fromLatin1(type));
        s->add({articles[0], quantity});
        if (twoRates) {
            auto row = s->add({articles[1], 1});
            row->SetReference(u"IVA"_s, u"IVA10"_s);
            row->UpdateRow();
        }
        s->pay(u"CONTANTI"_s);
        return s->confirm();
    }
    /// The document printed to PDF through the profile its table finds;
    /// the words of the file, its first page kept as `picture`.
    QString printed(const char *tableName, const com::Variant &oid, const QString &picture)
    {
        auto ds = table(QString::fromLatin1(tableName))->GetDataSource(cn, oqoComplete, false, u"OID="_s + oid.toString());
        EXPECT_TRUE(ds->FindRowOID(oid));
        QString path;
        EXPECT_TRUE(global::PrintDocumentsToPDF(ds, nullptr, false, {}, true, path, false, {}));
        quorvik::modPDFPrint::ClosePDFGenerator();
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        EXPECT_EQ(qvtest::pdfPages(path), 1);
        QProcess::execute(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"60"_s, u"-singlefile"_s, path,
                                          ui::testing::artifactDir() + u"/"_s + picture});
        EXPECT_TRUE(prompts->msgBoxes().empty()) << qvtest::promptTexts(*prompts).join(u" / "_s).toStdString();
        return qvtest::pdfText(path);
    }
};

// What every document shows: the activity and the customer.
void expectHeading(const QString &text)
{
    for (const QString &shown : {u"Ferramenta Bianchi"_s, u"Via Emilia 12"_s, u"40121 Bologna (BO)"_s,
                                 u"P.IVA 01234567897"_s, u"Spett.le"_s, u"Rossi Mario"_s})
        EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << " in " << text.toStdString();
}

TEST_P(StarterProfiles, AnInvoiceShowsItsRowsTheVatOfEachRateAndItsTotals)
{
    const com::Variant invoice = sold("Vendite", "FATTURA", true);

    const QString text = printed("Vendite", invoice, u"StarterProfileInvoice"_s);

    expectHeading(text);
    const QString number = stored("Vendite", invoice)->ColValueStr(u"Numero"_s);
    EXPECT_TRUE(text.contains(u"FATTURA N. "_s + number + u" del 14/03/2026"_s)) << text.toStdString();
    // A1: 2 x 10,00 = 20,00 at 22 %; A2: 1 x 10,00 = 10,00 at 10 %.
    EXPECT_TRUE(text.contains(u"A1 A1 2 10,00 20,00 22"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"A2 A2 1 10,00 10,00 10"_s)) << text.toStdString();
    // VAT 20,00 x 22 % = 4,40 and 10,00 x 10 % = 1,00; 30,00 + 5,40 = 35,40.
    EXPECT_TRUE(text.contains(u"22 % 20,00 4,40"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"10 % 10,00 1,00"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Imponibile 30,00"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"IVA 5,40"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"TOTALE EURO 35,40"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Pagamento: CONTANTI Importo 35,40"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"DATI DI TRASPORTO"_s));
}

// 4 x 4,90 + 3 x 3,33, prices with VAT at 22 % (kept as 4,0164 and
// 2,7295), by hand: 19,60 is 16,0656 + 3,5344 and 9,99 is 8,1885 + 1,8015,
// so the invoice is 24,2541 + 5,3359 = 29,59. Its rows print their prices
// with the decimals kept and their amounts to the cent, 16,07 + 8,19 =
// 24,26; the summary prints the rate's 24,25 and 5,34 with the rounding
// 24,25 - 24,26 = -0,01, as its e-invoice says them.
TEST_P(StarterProfiles, PricesWithVatPrintTheirDecimalsAndTheRateItsRounding)
{
    auto s = sale("C1", "FATTURA");
    for (const auto &[code, price, quantity] : {std::tuple{"CACC02", 4.90, 4.0}, std::tuple{"COLLA250", 3.33, 3.0}}) {
        auto article = newArticle();
        article->SetReference(u"Settore"_s, oidOf("Settori", "Descrizione", ""));
        type(*article, {{"Codice", code}, {"Descrizione", code}, {"PercentualeRicarico", 30.0}, {"PrezzoFinale", price}});
        ASSERT_EQ(qvtest::saveAsAForm(*article).toStdString(), "") << code;
        s->add({article->RowOID(), quantity});
    }
    s->pay(u"CONTANTI"_s);
    const com::Variant invoice = s->confirm();

    const QString text = printed("Vendite", invoice, u"StarterProfileRounding"_s);

    for (const QString &shown : {u"CACC02 CACC02 4 4,0164 16,07 22"_s, u"COLLA250 COLLA250 3 2,7295 8,19 22"_s,
                                 u"Aliquota Arrotond. Imponibile Imposta"_s, u"22 % -0,01 24,25 5,34"_s,
                                 u"Imponibile 24,25"_s, u"IVA 5,34"_s, u"TOTALE EURO 29,59"_s})
        EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << " in " << text.toStdString();
}

// The March invoice made from the delivery note of 2 March (A1 twice at
// 10,00: 20,00 + 4,40 = 24,40) cites the note above its row and prints its
// payment, of no type (the customer has no usual one): 24,40.
TEST_P(StarterProfiles, AnInvoiceMadeFromADeliveryNoteCitesItAndItsPayment)
{
    const com::Variant note = deliver(0, 2, "D.d.T.", "VENDITA", QDate(2026, 3, 2));
    qvtest::RecordedBatchHost host;
    host.inputs = {u"1"_s};
    quorvik::batch::InvoicingParameters p;
    p.date = com::fromQDateTime(QDateTime(QDate(2026, 3, 31), QTime()));
    p.documentType = row(u"TipiDocumento"_s, u"Descrizione"_s, u"FATTURA"_s)->RowOID();
    p.causale = row(u"Causali"_s, u"Descrizione"_s, u"VENDITA"_s)->RowOID();
    p.customer = row(u"Clienti"_s, u"Codice"_s, u"C1"_s)->RowOID();
    ASSERT_EQ(quorvik::batch::InvoiceFromDeliveryNotes(p, host).generated, 1) << host.errors.join(u'|').toStdString();
    const com::Variant invoice = complete(u"Vendite"_s, u"OID_TipoDocumento="_s + p.documentType.toString())->RowOID();

    const QString text = printed("Vendite", invoice, u"StarterProfileFromNote"_s);

    const QString cited = u"D.d.T. N. "_s + storedNote(note)->ColValueStr(u"Numero"_s) + u" Del : 02/03/2026 A1 A1 2 10,00 20,00 22"_s;
    for (const QString &shown : {cited, u"TOTALE EURO 24,40"_s, u"Pagamento: Importo 24,40"_s})
        EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << " in " << text.toStdString();
}

// 1000 pieces at each kind of price typed on the article print as typed,
// by hand: 12,34 at 22 % is 12.340,00 (VAT 2.714,80); 5,00 at 10 % typed
// before a markup of 30 is 5.000,00 (500,00); 5,00 at 0 % the same without
// VAT; a final price of 4,90 at 22 % (kept net as 4,0164) is 4.900,00 with
// VAT, net 4.016,3934, printed 4.016,39 (VAT 883,6066). The 22 % summary:
// 12.340,00 + 4.016,3934 = 16.356,39 and 2.714,80 + 883,6066 = 3.598,41;
// taxable 16.356,3934 + 10.000,00 = 26.356,39, VAT 3.598,4066 + 500,00 =
// 4.098,41, the invoice 30.454,80.
TEST_P(StarterProfiles, AThousandAtEachPriceTypedPrintToTheCent)
{
    cn->ExecuteQueryDirect(u"UPDATE CodiciIva SET NaturaSDI = 'N2.2' WHERE Codice = '00'"_s);
    auto s = sale("C1", "FATTURA");
    const struct {
        const char *code, *vat;
        std::vector<std::pair<const char *, double>> typed;
    } articles[] = {
        {"N1234", "IVA22", {{"PrezzoVendita", 12.34}}},
        {"N500", "IVA10", {{"PrezzoVendita", 5}, {"PercentualeRicarico", 30}}},
        {"Z500", "00", {{"PrezzoVendita", 5}, {"PercentualeRicarico", 30}}},
        {"F490", "IVA22", {{"PrezzoFinale", 4.90}}},
    };
    for (const auto &a : articles) {
        s->add({typedArticle(a.code, a.vat, a.typed), 1000});
        ASSERT_FALSE(HasFailure()) << a.code;
    }
    s->pay(u"CONTANTI"_s);
    const com::Variant invoice = s->confirm();

    const QString text = printed("Vendite", invoice, u"StarterProfileTypedPrices"_s);

    for (const QString &shown : {u"N1234 N1234 1000 12,34 12.340,00 22"_s, u"N500 N500 1000 5,00 5.000,00 10"_s,
                                 u"Z500 Z500 1000 5,00 5.000,00 0"_s, u"F490 F490 1000 4,0164 4.016,39 22"_s,
                                 u"22 % 16.356,39 3.598,41"_s, u"Imponibile 26.356,39"_s, u"IVA 4.098,41"_s,
                                 u"TOTALE EURO 30.454,80"_s})
        EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << " in " << text.toStdString();
}

// An invoice whose causale stands for another kind of e-invoice document
// prints as that document: the causale's code replaces the type's, as in
// the e-invoice.
TEST_P(StarterProfiles, AnInvoiceOfACreditOrDebitNoteCausalePrintsAsThatNote)
{
    add("Causali", {{"Descrizione", "NOTA DI DEBITO"}, {"TipoOperazione", 2}, {"CodiceSostitutivoSDI", "TD05"}});
    const struct {
        const char *causale, *title;
    } cases[] = {
        {"NOTA DI CREDITO", "NOTA DI CREDITO N. "},
        {"NOTA DI DEBITO", "NOTA DI DEBITO N. "},
        {"VENDITA", "FATTURA N. "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.causale);
        auto s = std::make_unique<qvtest::SaleSequence>(cn, table(u"Vendite"_s));
        s->header(u"C1"_s, u"FATTURA"_s);
        s->document().SetReference(u"Causale"_s, row(u"Causali"_s, u"Descrizione"_s, QString::fromUtf8(c.causale))->RowOID());
        s->add({articles[0], 1});
        s->pay(u"CONTANTI"_s);
        const com::Variant note = s->confirm();
        s.reset();

        const QString text = printed("Vendite", note, u"StarterProfile-"_s + QString::fromUtf8(c.causale).replace(u' ', u'_'));

        const QString number = stored("Vendite", note)->ColValueStr(u"Numero"_s);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.title) + number + u" del 14/03/2026"_s)) << text.toStdString();
        EXPECT_TRUE(text.contains(u"Causale: "_s + QString::fromUtf8(c.causale))) << text.toStdString();
        // A1 once: 10,00 + 22 % (2,20) = 12,20.
        EXPECT_TRUE(text.contains(u"TOTALE EURO 12,20"_s)) << text.toStdString();
    }
}

TEST_P(StarterProfiles, AReceiptAndAnAccompanyingInvoicePrintThroughTheSalesProfile)
{
    const com::Variant receipt = sold("Vendite", "SCONTRINO FISCALE", false);
    const com::Variant accompanying = sold("VenditeAccompagnatorie", "FATTURA", false, 3);

    const QString receiptText = printed("Vendite", receipt, u"StarterProfileReceipt"_s);
    const QString accompanyingText = printed("VenditeAccompagnatorie", accompanying, u"StarterProfileAccompanying"_s);

    expectHeading(receiptText);
    EXPECT_TRUE(receiptText.contains(u"SCONTRINO FISCALE N. "_s)) << receiptText.toStdString();
    // A1 twice: 20,00 + 22 % (4,40) = 24,40.
    EXPECT_TRUE(receiptText.contains(u"A1 A1 2 10,00 20,00 22"_s)) << receiptText.toStdString();
    EXPECT_TRUE(receiptText.contains(u"22 % 20,00 4,40"_s)) << receiptText.toStdString();
    EXPECT_TRUE(receiptText.contains(u"TOTALE EURO 24,40"_s)) << receiptText.toStdString();
    EXPECT_FALSE(receiptText.contains(u"DATI DI TRASPORTO"_s));

    expectHeading(accompanyingText);
    EXPECT_TRUE(accompanyingText.contains(u"FATTURA N. "_s)) << accompanyingText.toStdString();
    // A1 three times: 30,00 + 22 % (6,60) = 36,60.
    EXPECT_TRUE(accompanyingText.contains(u"A1 A1 3 10,00 30,00 22"_s)) << accompanyingText.toStdString();
    EXPECT_TRUE(accompanyingText.contains(u"22 % 30,00 6,60"_s)) << accompanyingText.toStdString();
    EXPECT_TRUE(accompanyingText.contains(u"TOTALE EURO 36,60"_s)) << accompanyingText.toStdString();
    EXPECT_TRUE(accompanyingText.contains(u"DATI DI TRASPORTO"_s)) << accompanyingText.toStdString();
}

TEST_P(StarterProfiles, ADeliveryNoteShowsItsTransportDataRowsAndTotals)
{
    const com::Variant note = deliver(2, 3);

    const QString text = printed("TrasportiClienti", note, u"StarterProfileDeliveryNote"_s);

    expectHeading(text);
    const QString number = storedNote(note)->ColValueStr(u"Numero"_s);
    EXPECT_TRUE(text.contains(u" N. "_s + number + u" del 14/03/2026"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Causale: VENDITA"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"DATI DI TRASPORTO"_s));
    // A3 three times at 10,00: 30,00, VAT 22 % 6,60, 36,60.
    EXPECT_TRUE(text.contains(u"A3 A3 3 10,00 30,00 22"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"22 % 30,00 6,60"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"TOTALE EURO 36,60"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Firma del destinatario"_s));
}

INSTANTIATE_TEST_SUITE_P(Engines, StarterProfiles, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
