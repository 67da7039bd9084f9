// Sales invoices written as FatturaPA documents on both engines, every one
// valid against the official schemas 1.2 and 1.2.2 and read back to the
// cent: warehouse and free rows at 22 and 10 %, the document's own VAT code,
// transport and stamp charges with their VAT out of the charges' budget, an
// exempt invoice of nature N3 with its legal reference, instalments, a
// credit note of a returning causale written with positive amounts; a
// company with a destination code, one with a PEC, a private person with
// surname and name; a payment type without an SDI mode.
//
// By hand, invoice 1: 3 x 12.34 = 37.02 (VAT 8.1444) and a service of 50.00
// (11.00) at 22 %, 2 x 5.00 = 10.00 (1.00) at 10 %, charges 10.00 + 2.00 at
// the default 22 %: VAT budget 0.22 x 12 = 2.64, transport 2.20, stamps 0.44.
// Summary 22 %: 37.02 + 50 + 10 + 2 = 99.02, 8.1444 + 11 + 2.20 + 0.44 =
// 21.7844 (21.78); 10 %: 10.00, 1.00. Total 109.02 + 22.7844 = 131.8044.
// Invoice 2, everything at the document's 10 %: 30.00 + 30.00, VAT 6.00,
// 66.00 in three instalments of 22.00 (on the day, then the ends of April
// and May). Invoice 3, exempt: 40.00 and stamps of 2.00, no VAT, 42.00.
// Credit note: -2 x 10.00 = -20.00 and -4.40 of VAT, written 20.00, 4.40
// and 24.40.

#include "EInvoiceFixture.h"

#include "../support/PurchaseSequence.h"
#include "../support/RecordedBatchHost.h"

#include "quorvik/einvoice/modXMLSDIUtility.h"
#include "quorvik/services/InvoiceFromNotes.h"

#include "com/TextValues.h"

#include <QDateTime>

#include <cmath>

namespace {

using namespace Qt::StringLiterals;
using qvtest::SaleRow;

class InvoiceWriter : public qvtest::EInvoiceShop {
protected:
    /// An article at the VAT code, its price (or, `final`, its price with
    /// VAT) typed.
    com::Variant articleAt(const char *code, const char *vat, double price = 5.0, bool final = false)
    {
        auto article = newArticle();
        article->SetReference(QStringLiteral("Settore"), oidOf("Settori", "Descrizione", ""));
        article->SetReference(QStringLiteral("IVA"), QString::fromUtf8(vat));
        type(*article, {{"Codice", code}, {"Descrizione", code}, {"PercentualeRicarico", 30.0}});
        article->setColValue(final ? QStringLiteral("PrezzoFinale") : QStringLiteral("PrezzoVendita"), price);
        EXPECT_EQ(qvtest::saveAsAForm(*article).toStdString(), "") << code;
        return article->RowOID();
    }

public:
    // The invoices of the table of cases.
    com::Variant invoiceAtTwoRates()
    {
        const com::Variant b10 = articleAt("B10", "IVA10");
        auto s = sale("ALFA", "FATTURA");
        s->add({articles[0], 3, 12.34});
        s->add({b10, 2, 5});
        s->add({{}, 1, 50, 0, "Consulenza"});
        s->document().setColValue(QStringLiteral("ImportoSpeseTrasporto"), 10.0);
        s->document().setColValue(QStringLiteral("ImportoSpeseBolli"), 2.0);
        s->pay(QStringLiteral("CONTANTI"));
        return s->confirm();
    }
    com::Variant invoiceInInstalments()
    {
        auto s = sale("BETA", "FATTURA");
        s->document().SetReference(QStringLiteral("IVAPredefinita"), QStringLiteral("IVA10"));
        s->add({articles[0], 3, 10});
        s->add({{}, 1, 30, 0, "Montaggio"});
        s->pay(QStringLiteral("RI.BA. 30/60/90"));
        return s->confirm();
    }
    com::Variant exemptInvoice()
    {
        const com::Variant exemption = add("EsenzioniIva", {{"Causale", "ESPORTAZIONE"}, {"NaturaSDI", "N3"},
                                                            {"Dettagli", "Art. 8 c.1 DPR 633/72"}});
        auto s = sale("PRIV", "FATTURA");
        s->document().SetReference(QStringLiteral("EsenzioneIVACliente"), exemption);
        s->document().setColValue(QStringLiteral("IVAEsente"), true);
        s->add({{}, 1, 40, 0, "Riparazione"});
        s->document().setColValue(QStringLiteral("ImportoSpeseBolli"), 2.0);
        s->pay(QStringLiteral("ALTRO"));
        return s->confirm();
    }
    com::Variant creditNote()
    {
        auto s = sale("ALFA", "NOTA DI CREDITO");
        s->document().SetReference(QStringLiteral("Causale"), QStringLiteral("NOTA DI CREDITO"));
        answers->answers = {true, true, true};
        s->add({articles[0], -2, 10});
        s->pay(QStringLiteral("CONTANTI"));
        return s->confirm();
    }
};

} // namespace

TEST_P(InvoiceWriter, InvoicesOfEveryKindAreValidFatturaPADocumentsWithTheirAmountsToTheCent)
{
    struct Case {
        const char *name;
        com::Variant (InvoiceWriter::*make)();
        const char *code;    ///< CodiceDestinatario
        const char *pec;     ///< PECDestinatario; null: none
        const char *buyer;   ///< the buyer's leaves: DatiAnagrafici and Sede
        const char *general;      ///< DatiGeneraliDocumento without its number
        QStringList lines;
        QStringList summary;
        const char *payment;
    };
    const Case cases[] = {
        {"two rates, a service and charges", &InvoiceWriter::invoiceAtTwoRates, "ABC1234", nullptr,
         "IT/09876543217/ALFA S.P.A./Via Po 2/00118/Roma/RM/IT", "TD01/EUR/2026-03-14/131.80/VENDITA",
         {"1/ArtCode/A1/A1/03.00/12.34/37.02/22.00", "2/ArtCode/B10/B10/02.00/05.00/10.00/10.00",
          "3/Consulenza/01.00/50.00/50.00/22.00", "4/AC/SPESE DI TRASPORTO/10.00/10.00/22.00",
          "5/AC/SPESE BOLLI/02.00/02.00/22.00"},
         {"22.00/99.02/21.78", "10.00/10.00/01.00"},
         "TP02/MP01/2026-03-14/131.80"},
        {"the document's VAT code, three instalments", &InvoiceWriter::invoiceInInstalments, "0000000", "beta@pec.it",
         "IT/02468135799/BETA S.R.L./Via Tevere 3/00118/Roma/RM/IT", "TD01/EUR/2026-03-14/66.00/VENDITA",
         {"1/ArtCode/A1/A1/03.00/10.00/30.00/10.00", "2/Montaggio/01.00/30.00/30.00/10.00"},
         {"10.00/60.00/06.00"},
         "TP01/MP12/2026-03-14/22.00/MP12/2026-04-30/22.00/MP12/2026-05-31/22.00"},
        {"exempt, a private person, a payment type without SDI mode", &InvoiceWriter::exemptInvoice, "0000000", nullptr,
         "BNCLCU85M10H501O/Luca/Bianchi/Via Arno 4/00118/Roma/RM/IT", "TD01/EUR/2026-03-14/42.00/VENDITA",
         {"1/Riparazione/01.00/40.00/40.00/00.00/N3", "2/AC/SPESE BOLLI/02.00/02.00/00.00/N3"},
         {"00.00/N3/42.00/00.00/Art. 8 c.1 DPR 633/72"},
         "TP02/MP05/2026-03-14/42.00"},
        {"a credit note of a returning causale", &InvoiceWriter::creditNote, "ABC1234", nullptr,
         "IT/09876543217/ALFA S.P.A./Via Po 2/00118/Roma/RM/IT",
         "TD04/EUR/2026-03-14/24.40/NOTA DI CREDITO",
         {"1/ArtCode/A1/A1/02.00/10.00/20.00/22.00"},
         {"22.00/20.00/04.40"},
         "TP02/MP01/2026-03-14/24.40"},
    };
    int drawn = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const com::Variant oid = (this->*c.make)();
        const QString number = invoice(oid)->ColValueStr(QStringLiteral("Numero"));

        const Written w = write(oid);

        ASSERT_TRUE(w.doc.has_value()) << corrections->asked.join(u'\n').toStdString();
        const xml::DomDocument &doc = *w.doc;
        EXPECT_EQ(qvtest::schemaProblems(doc).toStdString(), "");
        const QString progressive = QStringLiteral("%1").arg(++drawn, 5, 10, QLatin1Char('0'));
        EXPECT_EQ(w.progressive, progressive);
        EXPECT_EQ(w.fileName, QStringLiteral("IT01234567897_") + progressive);
        QString transmission = QStringLiteral("IT/01234567897/") + progressive + QStringLiteral("/FPR12/")
                               + QString::fromUtf8(c.code) + QStringLiteral("/065550/info@bottega.it");
        if (c.pec) transmission += u'/' + QString::fromUtf8(c.pec);
        EXPECT_EQ(first(doc, "DatiTrasmissione"), transmission);
        EXPECT_EQ(first(doc, "CedentePrestatore"),
                  QStringLiteral("IT/01234567897/BOTTEGA VERDI S.R.L./RF01/Via Appia 10/00179/ROMA/RM/IT"));
        EXPECT_EQ(first(doc, "CessionarioCommittente"), QString::fromUtf8(c.buyer));
        EXPECT_EQ(first(doc, "DatiGeneraliDocumento"), QString::fromUtf8(c.general).replace(
                                                           QStringLiteral("2026-03-14/"),
                                                           QStringLiteral("2026-03-14/") + number + u'/'));
        EXPECT_EQ(each(doc, "DettaglioLinee"), c.lines);
        EXPECT_EQ(each(doc, "DatiRiepilogo"), c.summary);
        EXPECT_EQ(first(doc, "DatiPagamento"), QString::fromUtf8(c.payment));
        EXPECT_EQ(first(doc, "Allegati"), QStringLiteral("-"));
    }
    EXPECT_EQ(parameter("SYS_SDI_ProgressivoInvio"), QStringLiteral("00004"));
}

INSTANTIATE_TEST_SUITE_P(Engines, InvoiceWriter, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

// Only a credit note (TD04, the causale's substitute code first) of a
// causale that loads or returns is written with its signs turned: -2 x 10.00
// at 22 % is -20.00 and -4.40, -24.40 in all, as stored.
TEST_P(InvoiceWriter, TheSignsTurnOnlyForACreditNoteOfAReturningCausale)
{
    struct Case {
        const char *documentType;
        const char *causale;
        const char *general;
        const char *line;
    };
    const Case cases[] = {
        {"NOTA DI CREDITO", "VENDITA", "TD04/EUR/2026-03-14/-24.40/VENDITA", "1/ArtCode/A1/A1/-10.00/-20.00/22.00"},
        {"FATTURA", "RESO", "TD01/EUR/2026-03-14/-24.40/RESO", "1/ArtCode/A1/A1/-10.00/-20.00/22.00"},
        {"FATTURA", "NOTA DI CREDITO", "TD04/EUR/2026-03-14/24.40/NOTA DI CREDITO", "1/ArtCode/A1/A1/02.00/10.00/20.00/22.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.documentType) + " / " + c.causale);
        auto s = sale("ALFA", c.documentType);
        answers->answers = {true, true, true};
        s->document().SetReference(QStringLiteral("Causale"), oidOf("Causali", "Descrizione", c.causale));
        s->add({articles[0], -2, 10});
        s->pay(QStringLiteral("CONTANTI"));
        const com::Variant oid = s->confirm();
        const QString number = invoice(oid)->ColValueStr(QStringLiteral("Numero"));

        const Written w = write(oid);

        ASSERT_TRUE(w.doc.has_value()) << corrections->asked.join(u'\n').toStdString();
        EXPECT_EQ(first(*w.doc, "DatiGeneraliDocumento"),
                  QString::fromUtf8(c.general).replace(QStringLiteral("2026-03-14/"), QStringLiteral("2026-03-14/") + number + u'/'));
        EXPECT_EQ(each(*w.doc, "DettaglioLinee"), QStringList{QString::fromUtf8(c.line)});
    }
}

// The payment mode: the payment type's own SDI mode whatever its kind;
// without one, cash (kind 1), or kind 0 named for cash in any case, is MP01,
// and anything else MP05. The buyer here lives in a town without province:
// its Sede has no Provincia, and the file stays valid.
TEST_P(InvoiceWriter, ThePaymentModeIsTheTypesOwnElseWorkedOutFromItsKindAndName)
{
    const com::Variant town = add("Comuni", {{"Descrizione", "Campione d'Italia"}, {"CAP", "22061"}, {"Nazione", "Italia"}});
    add("Clienti", {{"Codice", "GAMMA"}, {"RagioneSociale", "GAMMA S.N.C."}, {"PartitaIva", "02468135799"},
                    {"CodiceSDI", "XYZ9876"}, {"Indirizzo", "Piazza Lago 1"}, {"Città", town}});
    struct Case {
        const char *type;
        int kind;  ///< Modalità
        const char *sdi;
        const char *mode;
    };
    const Case cases[] = {
        {"Pagamento in contanti alla consegna", 0, "", "MP01"},
        {"Cash on delivery", 0, "", "MP01"},
        {"Compensazione", 0, "", "MP05"},
        {"Cassa", 1, "", "MP01"},
        {"Bonifico senza codice", 5, "", "MP05"},
        {"Contanti ma carta", 1, "MP08", "MP08"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        add("TipiPagamento", {{"Descrizione", c.type}, {"Saldo", 1}, {"Modalità", c.kind}, {"NumeroRate", 1},
                              {"ModalitaSDI", c.sdi}});
        auto s = sale("GAMMA", "FATTURA");
        s->add({{}, 1, 10, 0, c.type});  // a free article of its own per invoice
        s->pay(QString::fromUtf8(c.type));
        const com::Variant oid = s->confirm();

        const Written w = write(oid);

        ASSERT_TRUE(w.doc.has_value()) << corrections->asked.join(u'\n').toStdString();
        EXPECT_EQ(qvtest::schemaProblems(*w.doc).toStdString(), "");
        EXPECT_EQ(first(*w.doc, "DatiPagamento"), QStringLiteral("TP02/") + QString::fromUtf8(c.mode)
                                                      + QStringLiteral("/2026-03-14/12.20"));
        EXPECT_EQ(first(*w.doc, "CessionarioCommittente"),
                  QStringLiteral("IT/02468135799/GAMMA S.N.C./Piazza Lago 1/22061/Campione d'Italia/IT"));
    }
}

// The lines' VAT and discounts, by hand:
// - 2 x 10.00 less 10 % is 18.00 (VAT 3.96); the discount per unit is
//   (20.00 - 18.00) / 2 = 1.00;
// - an exempt invoice without an exemption takes nature N2, and its summary
//   entry the legal reference "non soggette" only when its first line is a
//   free row: warehouse rows come first, and their entries carry none;
// - charges stored without their total write no charge line.
TEST_P(InvoiceWriter, LinesTakeTheirDiscountTheDocumentsNatureAndOnlyChargesWithATotal)
{
    struct Case {
        const char *name;
        std::function<void(qvtest::SaleSequence &)> make;
        const char *afterwards;  ///< SQL run on the confirmed invoice ("%1" its OID); null: none
        QStringList lines;
        QStringList summary;
    };
    const Case cases[] = {
        {"a discounted row", [&](qvtest::SaleSequence &s) { s.add({articles[0], 2, 10, 10}); }, nullptr,
         {"1/ArtCode/A1/A1/02.00/10.00/SC/10.00/01.00/18.00/22.00"}, {"22.00/18.00/03.96"}},
        {"exempt without exemption, a free row alone",
         [&](qvtest::SaleSequence &s) {
             s.document().setColValue(QStringLiteral("IVAEsente"), true);
             s.add({{}, 1, 40, 0, "Perizia"});
         },
         nullptr, {"1/Perizia/01.00/40.00/40.00/00.00/N2"}, {"00.00/N2/40.00/00.00/non soggette"}},
        {"exempt without exemption, the warehouse rows first",
         [&](qvtest::SaleSequence &s) {
             s.document().setColValue(QStringLiteral("IVAEsente"), true);
             s.add({{}, 1, 40, 0, "Sopralluogo"});
             s.add({articles[0], 1, 10});
         },
         nullptr,
         {"1/ArtCode/A1/A1/01.00/10.00/10.00/00.00/N2", "2/Sopralluogo/01.00/40.00/40.00/00.00/N2"},
         {"00.00/N2/50.00/00.00"}},
        {"a charge without the charges' total",
         [&](qvtest::SaleSequence &s) {
             s.add({articles[0], 1, 10});
             s.document().setColValue(QStringLiteral("ImportoSpeseTrasporto"), 5.0);
         },
         "UPDATE Vendite SET ImportoTotaleOneri=0 WHERE OID=%1", {"1/ArtCode/A1/A1/01.00/10.00/10.00/22.00"},
         {"22.00/10.00/02.20"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto s = sale("ALFA", "FATTURA");
        c.make(*s);
        s->pay(QStringLiteral("CONTANTI"));
        const com::Variant oid = s->confirm();
        if (c.afterwards) cn->ExecuteQueryDirect(QString::fromUtf8(c.afterwards).arg(oid.toString()));

        const Written w = write(oid);

        ASSERT_TRUE(w.doc.has_value()) << corrections->asked.join(u'\n').toStdString();
        EXPECT_EQ(qvtest::schemaProblems(*w.doc).toStdString(), "");
        EXPECT_EQ(each(*w.doc, "DettaglioLinee"), c.lines);
        EXPECT_EQ(each(*w.doc, "DatiRiepilogo"), c.summary);
    }
}

// A row that shows a discount over no quantity cannot give the discount per
// unit: the writer stops with its message and the invoice keeps no
// progressive.
TEST_P(InvoiceWriter, ADiscountOverNoQuantityStopsTheWriter)
{
    auto s = sale("ALFA", "FATTURA");
    s->add({articles[0], 2, 10, 10});
    s->pay(QStringLiteral("CONTANTI"));
    const com::Variant oid = s->confirm();
    cn->ExecuteQueryDirect(QStringLiteral("UPDATE DettagliVendite SET QuantitàScarico=0"));

    const Written w = write(oid);

    EXPECT_FALSE(w.doc.has_value());
    EXPECT_EQ(corrections->asked, QStringList{QStringLiteral("error Generazione Fattura Elettronica non riuscita: Division by zero")});
    EXPECT_TRUE(w.fileName.isEmpty());
    EXPECT_EQ(invoice(oid)->ColValueStr(QStringLiteral("ProgressivoInvio")), QString());
}

// Texts outside the format's alphabet go out in their plain forms, and the
// file stays valid: the euro sign as EUR, typographic quotes and dashes as
// the plain ones, a letter with a mark outside Latin-1 as its letter, an
// emoji, and a letter with nothing to keep (the Polish Ł), as "?";
// Latin-1's own letters stay.
TEST_P(InvoiceWriter, TextsOutsideTheFormatsAlphabetAreWrittenInItsPlainForms)
{
    add("Clienti", {{"Codice", "DELTA"}, {"RagioneSociale", "DELTA “CAFFÈ” S.R.L. 😀"}, {"PartitaIva", "09876543217"},
                    {"CodiceSDI", "ABC1234"}, {"Indirizzo", "Via Dante – 5"}, {"Città", roma}});
    auto s = sale("DELTA", "FATTURA");
    s->add({{}, 1, 10, 0, "Caffè ‘Łódź’ 5€ ☕…"});
    s->pay(QStringLiteral("CONTANTI"));
    const com::Variant oid = s->confirm();

    const Written w = write(oid);

    ASSERT_TRUE(w.doc.has_value()) << corrections->asked.join(u'\n').toStdString();
    EXPECT_EQ(qvtest::schemaProblems(*w.doc).toStdString(), "");
    EXPECT_EQ(first(*w.doc, "CessionarioCommittente"),
              QStringLiteral("IT/09876543217/DELTA \"CAFFÈ\" S.R.L. ?/Via Dante - 5/00118/Roma/RM/IT"));
    EXPECT_EQ(each(*w.doc, "Descrizione"), QStringList{QStringLiteral("Caffè '?ódz' 5EUR ?...")});
}

// 7 x 0.125 at 10 %, by hand: the price keeps its three decimals (00.125,
// not 00.13), the line's total 0.875 is written 00.88, the summary is the
// document's own taxable amount and VAT as it books them (0.875 to the cent,
// 0.88, and 10 % of it, 0.088: 00.09), and the document's total and its
// single payment are the document's, 0.88 + 0.09 = 00.97, as the invoice and
// its payment show them.
TEST_P(InvoiceWriter, PricesKeepTheirDecimalsAndTheTotalsAreTheDocumentsOwn)
{
    const com::Variant b10 = articleAt("B10", "IVA10");
    auto s = sale("ALFA", "FATTURA");
    s->add({b10, 7, 0.125});
    s->pay(QStringLiteral("CONTANTI"));
    const com::Variant oid = s->confirm();

    const Written w = write(oid);

    ASSERT_TRUE(w.doc.has_value()) << corrections->asked.join(u'\n').toStdString();
    EXPECT_EQ(qvtest::schemaProblems(*w.doc).toStdString(), "");
    EXPECT_EQ(each(*w.doc, "DettaglioLinee"), QStringList{QStringLiteral("1/ArtCode/B10/B10/07.00/00.125/00.88/10.00")});
    EXPECT_EQ(each(*w.doc, "DatiRiepilogo"), QStringList{QStringLiteral("10.00/00.88/00.09")});
    EXPECT_EQ(first(*w.doc, "ImportoTotaleDocumento"), u"00.97");
    EXPECT_EQ(first(*w.doc, "DatiPagamento"), QStringLiteral("TP02/MP01/2026-03-14/00.97"));
}

// The invoice of 4 x 4.90 + 3 x 3.33, prices with VAT at 22 % (kept net as
// 4.0164 and 2.7295), by hand: 19.60 is 16.0656 + 3.5344 and 9.99 is 8.1885
// + 1.8015, so the invoice is 24.2541 + 5.3359 = 29.59 (24,25, 5,34 and
// 29,59 as it and its payment show them). The lines say 16.07 and 8.19,
// 24.26; the summary says the invoice's 24.25 and 5.34 with the rounding
// 24.25 - 24.26 = -0.01, and the total and the payment 29.59. As the
// exchange system checks them: 16.07 + 8.19 - 0.01 = 24.25, 22 % of 24.25 =
// 5.335, 5.34 within its cent, and 4 x 4.0164 = 16.0656, 16.07 within its.
TEST_P(InvoiceWriter, TheFileTellsTheInvoicesAmountsWithTheRoundingOfEachRate)
{
    auto s = sale("ALFA", "FATTURA");
    s->add({articleAt("CACC02", "IVADEF", 4.90, true), 4});
    s->add({articleAt("COLLA250", "IVADEF", 3.33, true), 3});
    s->pay(QStringLiteral("CONTANTI"));
    const com::Variant oid = s->confirm();

    const Written w = write(oid);

    ASSERT_TRUE(w.doc.has_value()) << corrections->asked.join(u'\n').toStdString();
    EXPECT_EQ(qvtest::schemaProblems(*w.doc).toStdString(), "");
    EXPECT_EQ(each(*w.doc, "DettaglioLinee"),
              (QStringList{QStringLiteral("1/ArtCode/CACC02/CACC02/04.00/04.0164/16.07/22.00"),
                           QStringLiteral("2/ArtCode/COLLA250/COLLA250/03.00/02.7295/08.19/22.00")}));
    EXPECT_EQ(each(*w.doc, "DatiRiepilogo"), QStringList{QStringLiteral("22.00/-00.01/24.25/05.34")});
    EXPECT_EQ(first(*w.doc, "ImportoTotaleDocumento"), u"29.59");
    EXPECT_EQ(first(*w.doc, "DatiPagamento"), QStringLiteral("TP02/MP01/2026-03-14/29.59"));

    // The archive's amounts, to the cent.
    auto stored = invoice(oid);
    const auto toCents = [](const com::Variant &v) { return quorvik::modXMLSDIUtility::FormatSDINumber(v.toDouble()); };
    EXPECT_EQ(toCents(stored->ColValueNum(QStringLiteral("ImportoTotale"))), u"24.25");
    EXPECT_EQ(toCents(stored->ColValueNum(QStringLiteral("ImportoTotaleIVA"))), u"05.34");
    EXPECT_EQ(toCents(stored->GetReference(QStringLiteral("Pagamento"))->ColValueNum(QStringLiteral("Importo"))), u"29.59");

    // The file's amounts agree with each other.
    const auto number = [&](const char *name, int i = 0) {
        return w.doc->getElementsByTagName(QString::fromUtf8(name)).at(i).text().toDouble();
    };
    EXPECT_NEAR(number("PrezzoTotale", 0) + number("PrezzoTotale", 1) + number("Arrotondamento"), number("ImponibileImporto"), 1e-9);
    EXPECT_NEAR(number("ImponibileImporto") * 0.22, number("Imposta"), 0.01);
    for (int i = 0; i < 2; ++i)
        EXPECT_NEAR(number("Quantita", i) * number("PrezzoUnitario", i), number("PrezzoTotale", i), 0.01) << i;
}

// A row sold at a price with VAT comes to the quantity at that price, and
// its net amount is worked out from that gross: it is no longer the
// quantity at the net price the archive keeps to four decimals. The
// exchange system checks each line's PrezzoTotale against its Quantita at
// its PrezzoUnitario (less its discount) within a cent, so such a line says
// the unit price its own amount gives, to the format's eight decimals. By
// hand, at 22 %:
// - 10000 x 4,90 = 49000.00, net 40163.9344 (49000 / 1.22): 40163.93 at
//   4.01639344 (at the kept 4.0164 it would be 40164.00, 7 cents more);
// - 1000 x 0,10 = 100.00, net 81.9672: 81.97 at 0.0819672 (not 0.082 x
//   1000 = 82.00);
// - 10000 x 4,90 less 10 % = 44100.00, net 36147.5410: 36147.54 at
//   36147.5410 / 9000 = 4.01639344 less 10 % (4.0164 less 10 % would give
//   36147.60), the discount per unit 4.01639344 - 3.6147541 = 0.40.
// A row at a net price keeps its price: 3 x 12.34 = 37.02.
TEST_P(InvoiceWriter, EachLineComesToItsTotalAtItsUnitPriceAsTheExchangeSystemChecksIt)
{
    const com::Variant cacc = articleAt("CACC02", "IVADEF", 4.90, true);
    const com::Variant bags = articleAt("BUSTA", "IVADEF", 0.10, true);
    const struct {
        qvtest::SaleRow row;
        QString line, summary;
    } cases[] = {
        {{cacc, 10000}, u"1/ArtCode/CACC02/CACC02/10000.00/04.01639344/40163.93/22.00"_s, u"22.00/40163.93/8836.07"_s},
        {{bags, 1000}, u"1/ArtCode/BUSTA/BUSTA/1000.00/00.0819672/81.97/22.00"_s, u"22.00/81.97/18.03"_s},
        {{cacc, 10000, -1, 10}, u"1/ArtCode/CACC02/CACC02/10000.00/04.01639344/SC/10.00/00.40/36147.54/22.00"_s,
         u"22.00/36147.54/7952.46"_s},
        {{articles[0], 3, 12.34}, u"1/ArtCode/A1/A1/03.00/12.34/37.02/22.00"_s, u"22.00/37.02/08.14"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        auto s = sale("ALFA", "FATTURA");
        answers->answers = {true, true, true};
        s->add(c.row);
        s->pay(QStringLiteral("CONTANTI"));
        const com::Variant oid = s->confirm();

        const Written w = write(oid);

        ASSERT_TRUE(w.doc.has_value()) << corrections->asked.join(u'\n').toStdString();
        EXPECT_EQ(qvtest::schemaProblems(*w.doc).toStdString(), "");
        EXPECT_EQ(each(*w.doc, "DettaglioLinee"), QStringList{c.line});
        EXPECT_EQ(each(*w.doc, "DatiRiepilogo"), QStringList{c.summary});
        const auto number = [&](const char *name) {
            const auto found = w.doc->getElementsByTagName(QString::fromUtf8(name));
            return found.size() ? found.at(0).text().toDouble() : 0.0;
        };
        const double unit = number("PrezzoUnitario") * (1 - number("Percentuale") / 100);
        EXPECT_LT(std::abs(number("Quantita") * unit - number("PrezzoTotale")), 0.01);
    }
}

// The March invoice of ALFA made from its two delivery notes: note 1 of 2
// March (A1 x2 and B10 x1, lines 1 and 2) and note 2 of 5 March (A1 x3,
// line 3). Each note is cited with its number, its date and its lines.
TEST_P(InvoiceWriter, AnInvoiceMadeFromDeliveryNotesCitesEachNoteWithItsLines)
{
    const com::Variant b10 = articleAt("B10", "IVA10");
    const auto deliver = [&](int day, std::initializer_list<std::pair<com::Variant, double>> rows) {
        qvtest::PurchaseSequence note(cn, table(QStringLiteral("TrasportiClienti")));
        note.document().SetReference(QStringLiteral("Cliente"), QStringLiteral("ALFA"));
        note.document().SetReference(QStringLiteral("TipoTrasporto"), QStringLiteral("D.d.T."));
        note.document().SetReference(QStringLiteral("Causale"), QStringLiteral("VENDITA"));
        note.document().setColValue(QStringLiteral("Data"), com::fromQDateTime(QDateTime(QDate(2026, 3, day), QTime())));
        auto lines = note.document().GetReference(QStringLiteral("Dettagli"));
        for (const auto &[article, quantity] : rows) {
            lines->NewRow({{QStringLiteral("OID_vyParent_Articoli"), article}});
            lines->setColValue(QStringLiteral("QuantitàTrasporto"), quantity);
            lines->UpdateRow();
        }
        note.confirm();
    };
    deliver(2, {{articles[0], 2}, {b10, 1}});
    deliver(5, {{articles[0], 3}});
    qvtest::RecordedBatchHost host;
    host.inputs = {QStringLiteral("1")};
    quorvik::batch::InvoicingParameters p;
    p.date = com::fromQDateTime(QDateTime(QDate(2026, 3, 31), QTime()));
    p.documentType = row(QStringLiteral("TipiDocumento"), QStringLiteral("Descrizione"), QStringLiteral("FATTURA"))->RowOID();
    p.causale = row(QStringLiteral("Causali"), QStringLiteral("Descrizione"), QStringLiteral("VENDITA"))->RowOID();
    p.customer = customers[0];
    ASSERT_EQ(quorvik::batch::InvoiceFromDeliveryNotes(p, host).generated, 1) << host.errors.join(u'|').toStdString();
    const com::Variant oid = complete(QStringLiteral("Vendite"), QStringLiteral("OID_TipoDocumento=") + p.documentType.toString())->RowOID();

    const Written w = write(oid);

    ASSERT_TRUE(w.doc.has_value()) << corrections->asked.join(u'\n').toStdString();
    EXPECT_EQ(qvtest::schemaProblems(*w.doc).toStdString(), "");
    EXPECT_EQ(each(*w.doc, "DatiDDT"), (QStringList{QStringLiteral("1/2026-03-02/1/2"), QStringLiteral("2/2026-03-05/3")}));
    EXPECT_EQ(each(*w.doc, "NumeroLinea"), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
}

// A row at 0 % among taxed rows takes the nature of the document's
// exemption, here N2.2 (a code of 2021, which the first schema does not
// know), with its legal reference; the taxed row keeps none. By hand: 10.00
// at 22 % (2.20) and 5.00 exempt.
TEST_P(InvoiceWriter, AZeroRateRowAmongTaxedRowsCarriesTheNatureOfTheDocumentsExemption)
{
    const com::Variant exemption =
        add("EsenzioniIva", {{"Causale", "FUORI CAMPO"}, {"NaturaSDI", "N2.2"}, {"Dettagli", "Art. 2 DPR 633/72"}});
    EXPECT_EQ(texts(QStringLiteral("EsenzioniIva"), QStringLiteral("NaturaSDI"), QStringLiteral("OID"),
                    QStringLiteral("Causale='FUORI CAMPO'")),
              QStringList{QStringLiteral("N2.2")});
    auto s = sale("ALFA", "FATTURA");
    s->add({articles[0], 1, 10});
    s->add({{}, 1, 5, 0, "Bollettino"});
    s->pay(QStringLiteral("CONTANTI"));
    const com::Variant oid = s->confirm();
    // The exemption named on a taxed document, as a document keeps it when
    // only some of its rows are exempt.
    cn->ExecuteQueryDirect(QStringLiteral("UPDATE DettagliVenditeLib SET IVAEsente=1, ImportoIVA=0"));
    cn->ExecuteQueryDirect(QStringLiteral("UPDATE Vendite SET OID_EsenzioneIVACliente=%1 WHERE OID=%2")
                               .arg(exemption.toString(), oid.toString()));

    const Written w = write(oid);

    ASSERT_TRUE(w.doc.has_value()) << corrections->asked.join(u'\n').toStdString();
    EXPECT_FALSE(qvtest::schemaProblems(*w.doc).contains(u"1.2.2:")) << qvtest::schemaProblems(*w.doc).toStdString();
    EXPECT_EQ(each(*w.doc, "DettaglioLinee"), (QStringList{QStringLiteral("1/ArtCode/A1/A1/01.00/10.00/10.00/22.00"),
                                                            QStringLiteral("2/Bollettino/01.00/05.00/05.00/00.00/N2.2")}));
    EXPECT_EQ(each(*w.doc, "DatiRiepilogo"),
              (QStringList{QStringLiteral("22.00/10.00/02.20"), QStringLiteral("00.00/N2.2/05.00/00.00/Art. 2 DPR 633/72")}));
}

// A row at a code of 0 % beside a taxed row, on a document that names no
// exemption, carries its code's nature: "00" of nature N2.2. By hand:
// 10.00 at 22 % (2.20) and 5.00 at 0 %, 17.20 in all. Without a nature on
// the code the invoice is refused before anything is written, naming the
// code, and spends no progressive.
TEST_P(InvoiceWriter, AZeroRateRowTakesItsCodesNatureAndACodeWithoutOneIsRefused)
{
    const com::Variant z00 = articleAt("Z00", "00");
    auto s = sale("ALFA", "FATTURA");
    s->add({articles[0], 1, 10});
    s->add({z00, 1, 5});
    s->pay(QStringLiteral("CONTANTI"));
    const com::Variant oid = s->confirm();

    const Written refused = write(oid);

    EXPECT_FALSE(refused.doc.has_value());
    EXPECT_EQ(corrections->asked,
              QStringList{QStringLiteral("error Generazione Fattura Elettronica non riuscita: Il codice IVA [00] è allo 0% "
                                         "ma non indica la natura (SDI) delle sue operazioni: impostarla nel codice IVA "
                                         "prima di generare la fattura elettronica")});
    EXPECT_EQ(parameter("SYS_SDI_ProgressivoInvio"), QString());
    EXPECT_EQ(invoice(oid)->ColValueStr(QStringLiteral("ProgressivoInvio")), QString());

    auto code = complete(QStringLiteral("CodiciIva"), QStringLiteral("Codice='00'"));
    ASSERT_TRUE(code->RowFirst());
    code->setColValue(QStringLiteral("NaturaSDI"), QStringLiteral("N2.2"));
    code->UpdateRow();
    const Written w = write(oid);

    ASSERT_TRUE(w.doc.has_value()) << corrections->asked.join(u'\n').toStdString();
    EXPECT_FALSE(qvtest::schemaProblems(*w.doc).contains(u"1.2.2:")) << qvtest::schemaProblems(*w.doc).toStdString();
    EXPECT_EQ(each(*w.doc, "DettaglioLinee"), (QStringList{QStringLiteral("1/ArtCode/A1/A1/01.00/10.00/10.00/22.00"),
                                                            QStringLiteral("2/ArtCode/Z00/Z00/01.00/05.00/05.00/00.00/N2.2")}));
    EXPECT_EQ(each(*w.doc, "DatiRiepilogo"),
              (QStringList{QStringLiteral("22.00/10.00/02.20"), QStringLiteral("00.00/N2.2/05.00/00.00")}));
    EXPECT_EQ(first(*w.doc, "ImportoTotaleDocumento"), u"17.20");
}

// A file the schema refuses (an address of 61 characters, where the format
// allows 60) is not returned: the error says why, and no progressive is
// spent, neither in the parameter nor in the invoice; mended, the invoice is
// written with the first progressive.
TEST_P(InvoiceWriter, AFileTheSchemaRefusesIsNotWrittenAndSpendsNoProgressive)
{
    const QString longAddress = QStringLiteral("Via ") + QString(57, u'A');
    add("Clienti", {{"Codice", "LUNGO"}, {"RagioneSociale", "LUNGO S.R.L."}, {"PartitaIva", "09876543217"},
                    {"CodiceSDI", "ABC1234"}, {"Indirizzo", longAddress}, {"Città", roma}});
    auto s = sale("LUNGO", "FATTURA");
    s->add({articles[0], 1, 10});
    s->pay(QStringLiteral("CONTANTI"));
    const com::Variant oid = s->confirm();

    const Written refused = write(oid);

    EXPECT_FALSE(refused.doc.has_value());
    ASSERT_EQ(corrections->asked.size(), 1);
    EXPECT_TRUE(corrections->asked[0].startsWith(
        u"error Generazione Fattura Elettronica non riuscita: Il file non rispetta lo schema della fattura elettronica:\r"))
        << corrections->asked[0].toStdString();
    EXPECT_TRUE(corrections->asked[0].contains(u"Indirizzo")) << corrections->asked[0].toStdString();
    EXPECT_EQ(refused.progressive, QString());
    EXPECT_EQ(parameter("SYS_SDI_ProgressivoInvio"), QString());
    EXPECT_EQ(invoice(oid)->ColValueStr(QStringLiteral("ProgressivoInvio")), QString());

    cn->ExecuteQueryDirect(QStringLiteral("UPDATE Soggetti SET Indirizzo='Via Po 3' WHERE OID IN "
                                          "(SELECT OID_vyParent_Soggetti FROM Clienti WHERE Codice='LUNGO')"));
    const Written w = write(oid);
    ASSERT_TRUE(w.doc.has_value()) << corrections->asked.join(u'\n').toStdString();
    EXPECT_EQ(w.progressive, u"00001");
    EXPECT_EQ(first(*w.doc, "ProgressivoInvio"), u"00001");
}

// Values are trimmed at both ends: a VAT number typed after a blank, with
// its country's prefix, is written without either, and a tax code equal to
// it after trimming is not written again.
TEST_P(InvoiceWriter, ValuesAreTrimmedAtBothEnds)
{
    const char *const numbers[] = {" IT09876543217", "  09876543217  ", "it09876543217 "};
    for (const char *number : numbers) {
        SCOPED_TRACE(number);
        cn->ExecuteQueryDirect(QStringLiteral("UPDATE Soggetti SET PartitaIva='%1', CodiceFiscale=' 09876543217' WHERE OID IN "
                                                  "(SELECT OID_vyParent_Soggetti FROM Clienti WHERE Codice='ALFA')")
                                   .arg(QString::fromLatin1(number)));
        auto s = sale("ALFA", "FATTURA");
        s->add({articles[0], 1, 10});
        s->pay(QStringLiteral("CONTANTI"));
        const com::Variant oid = s->confirm();

        const Written w = write(oid);

        ASSERT_TRUE(w.doc.has_value()) << corrections->asked.join(u'\n').toStdString();
        EXPECT_EQ(first(*w.doc, "CessionarioCommittente"), QStringLiteral("IT/09876543217/ALFA S.P.A./Via Po 2/00118/Roma/RM/IT"));
    }
}
