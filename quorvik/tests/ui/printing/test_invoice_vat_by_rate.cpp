// An invoice at several VAT rates books, prints and sends one taxable amount
// and one VAT for each rate: the archive's totals (which the VAT register
// and the customer's balance read), the PDF of its starter profile and its
// e-invoice, valid against both schemas, whose total is its summary's.

#include "PdfOutputFixture.h"

#include "../../einvoice/EInvoiceFixture.h"
#include "../../support/PurchaseSequence.h"
#include "../../support/RecordedBatchHost.h"
#include "../../support/SharedChecks.h"

#include "quorvik/einvoice/modXMLSDIUtility.h"
#include "quorvik/services/InvoiceFromNotes.h"
#include "quorvik/ui/rules/modGlobal_printPDF.h"

#include "com/TextValues.h"
#include "ui/testing/UiTestSupport.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QProcess>

#include <functional>

namespace {

using namespace Qt::StringLiterals;

class InvoiceVatByRate : public qvtest::EInvoiceShop, public qvtest::PdfBench {
protected:
    void SetUp() override
    {
        EInvoiceShop::SetUp();
        setUpPdf();
        useType(1);
        answers->answers.clear();
    }
    void TearDown() override
    {
        tearDownPdf();
        EInvoiceShop::TearDown();
    }
    /// An article of the VAT code given, sold at a price with VAT (`gross`)
    /// or without.
    com::Variant articleAt(const char *code, const char *vat, double price, bool gross)
    {
        auto article = newArticle();
        article->SetReference(u"Settore"_s, oidOf("Settori", "Descrizione", ""));
        article->SetReference(u"IVA"_s, QString::fromUtf8(vat));
        type(*article, {{"Codice", code}, {"Descrizione", code}, {"PercentualeRicarico", 30.0}});
        article->setColValue(gross ? u"PrezzoFinale"_s : u"PrezzoVendita"_s, price);
        EXPECT_EQ(qvtest::saveAsAForm(*article).toStdString(), "") << code;
        return article->RowOID();
    }
    /// A delivery note to ALFA of the rows given, dated on the day of March.
    void deliver(int day, std::initializer_list<std::pair<com::Variant, double>> rows)
    {
        qvtest::PurchaseSequence note(cn, table(u"TrasportiClienti"_s));
        note.document().SetReference(u"Cliente"_s, u"ALFA"_s);
        note.document().SetReference(u"TipoTrasporto"_s, u"D.d.T."_s);
        note.document().SetReference(u"Causale"_s, u"VENDITA"_s);
        note.document().setColValue(u"Data"_s, com::fromQDateTime(QDateTime(QDate(2026, 3, day), QTime())));
        auto lines = note.document().GetReference(u"Dettagli"_s);
        for (const auto &[article, quantity] : rows) {
            lines->NewRow({{u"OID_vyParent_Articoli"_s, article}});
            lines->setColValue(u"QuantitàTrasporto"_s, quantity);
            lines->UpdateRow();
        }
        note.confirm();
    }
    /// A document of that type to ALFA of the rows given, paid in cash;
    /// `header` first sets what else it holds.
    com::Variant sold(const char *documentType, std::initializer_list<qvtest::SaleRow> rows,
                      const std::function<void(qvtest::SaleSequence &)> &header = {})
    {
        auto s = sale("ALFA", documentType);
        if (header) header(*s);
        for (const qvtest::SaleRow &r : rows) s->add(r);
        s->pay(u"CONTANTI"_s);
        return s->confirm();
    }
    /// The March invoice of ALFA's delivery notes.
    com::Variant invoiceOfNotes()
    {
        qvtest::RecordedBatchHost host;
        host.answers = {true};
        host.inputs = {u"1"_s};
        quorvik::batch::InvoicingParameters p;
        p.date = com::fromQDateTime(QDateTime(QDate(2026, 3, 31), QTime()));
        p.documentType = row(u"TipiDocumento"_s, u"Descrizione"_s, u"FATTURA"_s)->RowOID();
        p.causale = row(u"Causali"_s, u"Descrizione"_s, u"VENDITA"_s)->RowOID();
        p.customer = customers[0];
        EXPECT_EQ(quorvik::batch::InvoiceFromDeliveryNotes(p, host).generated, 1) << host.errors.join(u'|').toStdString();
        return complete(u"Vendite"_s, u"OID_TipoDocumento="_s + p.documentType.toString())->RowOID();
    }
    /// The invoice printed to PDF through its own profile: the words of the
    /// file, its page kept as `picture`.
    QString printed(const com::Variant &oid, const QString &picture)
    {
        auto ds = table(u"Vendite"_s)->GetDataSource(cn, oqoComplete, false, u"OID="_s + oid.toString());
        EXPECT_TRUE(ds->FindRowOID(oid));
        QString path;
        EXPECT_TRUE(quorvik::modGlobal::PrintDocumentsToPDF(ds, nullptr, false, {}, true, path, false, {}));
        quorvik::modPDFPrint::ClosePDFGenerator();
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        QProcess::execute(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"60"_s, u"-singlefile"_s, path,
                                          ui::testing::artifactDir() + u"/"_s + picture});
        EXPECT_TRUE(prompts->msgBoxes().empty()) << qvtest::promptTexts(*prompts).join(u" / "_s).toStdString();
        return qvtest::pdfText(path);
    }
    static double number(const clsDataSource &ds, const char *column)
    {
        return ds.ColValueNum(QString::fromUtf8(column)).toDouble();
    }
    static QString cents(const clsDataSource &ds, const char *column)
    {
        return quorvik::modXMLSDIUtility::FormatSDINumber(ds.ColValueNum(QString::fromUtf8(column)).toDouble());
    }
};

// Each invoice with its rates' figures by hand, as the file writes them
// (rate/taxable/VAT) and the print shows them ("rate % taxable VAT"):
//
// A, made from two delivery notes: 3 x 4,90 at 22 %, 7 x 1,99 at 10 % (note
// of 2 March) and 2,49 at 4 % (note of 5 March), prices with VAT. The grosses
// 14,70, 13,93 and 2,49 keep four decimals net: 12,0492 + 2,6508, 12,6636 +
// 1,2664, 2,3942 + 0,0958. Each rate's taxable amount to the cent, its VAT
// what the gross leaves: 12,05 + 2,65, 12,66 + 1,27, 2,39 + 0,10; the invoice
// 27,10 + 4,02 = 31,12 (the rows' own sums would say 27,11 + 4,01).
// B: the same rows sold at the counter with 10,00 of transport, at the
// default 22 % (2,20 of VAT): 22 % 12,0492 + 10,00 = 22,0492 and 2,6508 +
// 2,20 = 4,8508, gross 26,90: 22,05 + 4,85; the invoice 37,10 + 6,22 = 43,32
// (the rows' sums 37,11 + 6,21).
// C: 7 x 0,125 at 10 % and 3 x 3,333 at 22 %, prices without VAT: 0,875 and
// 9,999, VAT 0,0875 and 2,1998; no whole-cent gross, so each rate's VAT is
// the rate on its taxable amount to the cent: 10 % of 0,88 = 0,088 -> 0,09,
// 22 % of 10,00 = 2,20; the invoice 10,88 + 2,29 = 13,17 (the rows' sums
// said 13,16 while the file's summary said 13,17).
// D: the document's own VAT code at 10 % over rows whose codes say 22 % and
// 10 %: 3 x 12,34 = 37,02 and 7 x 0,125 = 0,875, all at 10 %: 37,895 ->
// 37,90, 10 % of it 3,79; the invoice 41,69, printed at 10 % too.
// Each row says whether it was priced with VAT; its digits do not:
// E: 7 x 1,125 at 4 %, a price without VAT: 7,875 and VAT 0,315 make a gross
// of 8,19 in whole cents, yet the VAT is the rate on the taxable amount:
// 4 % of 7,88 = 0,3152 -> 0,32, the invoice 8,20 (not 7,88 + 0,31).
// F: 10 x 4,90 with VAT at 22 % and the document's discount of 12,5 % on the
// row: gross 49,00 - 6,125 = 42,875, net 42,875 / 1,22 = 35,1434, VAT 7,7316.
// The gross is kept to the cent, 42,88: taxable 35,14, VAT 42,88 - 35,14 =
// 7,74 (the rate on 35,14 would say 7,7308 -> 7,73, and 42,87 to pay).
// G: F's row and 3 x 3,333 without VAT, both at 22 %: the row with VAT keeps
// its 42,88 (35,14 + 7,74), the other 9,999 of the taxable 45,1424 -> 45,14
// is 45,14 - 35,14 = 10,00 at 22 %, 2,20; VAT 9,94, the invoice 55,08 (the
// rate on the whole would say 9,93, 55,07).
// H: 1000 x 12,34 without VAT and 1000 x 4,90 with VAT at 22 %, 1000 x 5,00
// at 10 %, 1000 x 5,00 at a code of 0 % whose nature is N2.2: 22 % 12340,00
// + 4016,3934 = 16356,3934 -> 16356,39, VAT 4900,00 - 4016,39 = 883,61 plus
// 22 % of 12340,00 = 2714,80: 3598,41; 10 % 5000,00 + 500,00; 0 % 5000,00;
// the invoice 26356,39 + 4098,41 = 30454,80.
// I: the credit note of F's row (-10 at 12,5 %): -35,14 and -7,74 in the
// archive, -42,88 paid back; the file says 35,14 and 7,74 (TD04).
TEST_P(InvoiceVatByRate, EachRateIsOneFigureInTheArchiveThePrintAndTheFile)
{
    const com::Variant cacc = articleAt("CACC02", "IVADEF", 4.90, true);
    const com::Variant colla = articleAt("COLLA", "IVA10", 1.99, true);
    const com::Variant libro = articleAt("LIBRO", "IVA04", 2.49, true);
    const com::Variant vite = articleAt("VITE", "IVA10", 1, false);
    const com::Variant dado = articleAt("DADO", "IVADEF", 1, false);
    const com::Variant quaderno = articleAt("QUADERNO", "IVA04", 1, false);
    const com::Variant esente = articleAt("ESENTE", "00", 5, false);
    cn->ExecuteQueryDirect(u"UPDATE CodiciIva SET NaturaSDI = 'N2.2' WHERE Codice = '00'"_s);

    struct Case {
        const char *name, *picture;
        std::function<com::Variant()> make;
        QStringList summary, printedRates;
        QString taxable, vat, total;
        /// A credit note: the archive holds the file's figures turned.
        bool credit = false;
    };
    const Case cases[] = {
        {"A, from two delivery notes", "InvoiceVatByRateNotes",
         [&] {
             deliver(2, {{cacc, 3}, {colla, 7}});
             deliver(5, {{libro, 1}});
             return invoiceOfNotes();
         },
         {u"22.00/12.05/02.65"_s, u"10.00/12.66/01.27"_s, u"04.00/02.39/00.10"_s},
         {u"22 % 12,05 2,65"_s, u"10 % 12,66 1,27"_s, u"4 % 2,39 0,10"_s},
         u"27.10"_s, u"04.02"_s, u"31.12"_s},
        {"B, with transport", "InvoiceVatByRateCharges",
         [&] {
             return sold("FATTURA", {{cacc, 3}, {colla, 7}, {libro, 1}}, [](qvtest::SaleSequence &s) {
                 s.document().setColValue(u"ImportoSpeseTrasporto"_s, 10.0);
             });
         },
         {u"22.00/22.05/04.85"_s, u"10.00/12.66/01.27"_s, u"04.00/02.39/00.10"_s},
         {u"22 % 22,05 4,85"_s, u"10 % 12,66 1,27"_s, u"4 % 2,39 0,10"_s},
         u"37.10"_s, u"06.22"_s, u"43.32"_s},
        {"C, prices of three decimals", "InvoiceVatByRateDecimals",
         [&] { return sold("FATTURA", {{vite, 7, 0.125}, {dado, 3, 3.333}}); },
         {u"10.00/00.88/00.09"_s, u"22.00/10.00/02.20"_s},
         {u"10 % 0,88 0,09"_s, u"22 % 10,00 2,20"_s},
         u"10.88"_s, u"02.29"_s, u"13.17"_s},
        {"D, at the document's own code", "InvoiceVatByRateDocumentCode",
         [&] {
             return sold("FATTURA", {{dado, 3, 12.34}, {vite, 7, 0.125}}, [](qvtest::SaleSequence &s) {
                 s.document().SetReference(u"IVAPredefinita"_s, u"IVA10"_s);
             });
         },
         {u"10.00/37.90/03.79"_s},
         {u"DADO DADO 3 12,34 37,02 10"_s, u"10 % 37,90 3,79"_s},
         u"37.90"_s, u"03.79"_s, u"41.69"_s},
        {"E, a price without VAT whose gross is whole cents", "InvoiceVatByRateNetWholeGross",
         [&] { return sold("FATTURA", {{quaderno, 7, 1.125}}); },
         {u"04.00/07.88/00.32"_s}, {u"4 % 7,88 0,32"_s}, u"07.88"_s, u"00.32"_s, u"08.20"_s},
        {"F, prices with VAT and the document's discount", "InvoiceVatByRateDiscount",
         [&] { return sold("FATTURA", {{cacc, 10, -1, 12.5}}); },
         {u"22.00/35.14/07.74"_s}, {u"22 % 35,14 7,74"_s}, u"35.14"_s, u"07.74"_s, u"42.88"_s},
        {"G, both kinds of rows at one rate", "InvoiceVatByRateMixed",
         [&] { return sold("FATTURA", {{cacc, 10, -1, 12.5}, {dado, 3, 3.333}}); },
         {u"22.00/45.14/09.94"_s}, {u"22 % 45,14 9,94"_s}, u"45.14"_s, u"09.94"_s, u"55.08"_s},
        {"H, a thousand at each price, and a row at 0 %", "InvoiceVatByRateThousands",
         [&] { return sold("FATTURA", {{dado, 1000, 12.34}, {cacc, 1000}, {vite, 1000, 5}, {esente, 1000}}); },
         {u"22.00/16356.39/3598.41"_s, u"10.00/5000.00/500.00"_s, u"00.00/N2.2/5000.00/00.00"_s},
         {u"22 % 16.356,39 3.598,41"_s, u"10 % 5.000,00 500,00"_s, u"0 % 5.000,00 0,00"_s},
         u"26356.39"_s, u"4098.41"_s, u"30454.80"_s},
        {"I, a credit note", "InvoiceVatByRateCreditNote",
         [&] {
             return sold("NOTA DI CREDITO", {{cacc, -10, -1, 12.5}}, [&](qvtest::SaleSequence &s) {
                 s.document().SetReference(u"Causale"_s, u"NOTA DI CREDITO"_s);
                 answers->answers = {true, true, true};
             });
         },
         {u"22.00/35.14/07.74"_s}, {u"22 % -35,14 -7,74"_s}, u"35.14"_s, u"07.74"_s, u"42.88"_s, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const double soldBefore = number(*row(u"Clienti"_s, u"Codice"_s, u"ALFA"_s), "TotaleVenduto");
        const com::Variant oid = c.make();

        const auto archived = [&](const QString &figure) { return c.credit ? u"-"_s + figure : figure; };
        auto booked = invoice(oid);
        EXPECT_EQ(cents(*booked, "ImportoTotale"), archived(c.taxable));
        EXPECT_EQ(cents(*booked, "ImportoTotaleIVA"), archived(c.vat));
        if (!booked->ReferenceEmpty(u"Pagamento"_s)) {
            EXPECT_EQ(cents(*booked->GetReference(u"Pagamento"_s), "Importo"), archived(c.total));
            const double sold = number(*row(u"Clienti"_s, u"Codice"_s, u"ALFA"_s), "TotaleVenduto") - soldBefore;
            EXPECT_EQ(quorvik::modXMLSDIUtility::FormatSDINumber(sold), archived(c.total)) << "the customer's balance";
        }

        const Written w = write(oid);
        ASSERT_TRUE(w.doc.has_value()) << corrections->asked.join(u'\n').toStdString();
        // Both schemas; a nature that only the 1.2.2 schema knows, that one.
        QStringList problems = qvtest::schemaProblems(*w.doc).split(u'\n', Qt::SkipEmptyParts);
        if (c.summary.join(u' ').contains(u"/N2."_s))
            problems = problems.filter(QRegularExpression(u"^1\\.2\\.2:"_s));
        EXPECT_EQ(problems.join(u'\n').toStdString(), "");
        EXPECT_EQ(each(*w.doc, "DatiRiepilogo"), c.summary);
        EXPECT_EQ(first(*w.doc, "ImportoTotaleDocumento"), c.total);
        double summed = 0;
        for (const char *name : {"ImponibileImporto", "Imposta"})
            for (const xml::DomNode &n : w.doc->getElementsByTagName(QString::fromUtf8(name))) summed += n.text().toDouble();
        EXPECT_EQ(quorvik::modXMLSDIUtility::FormatSDINumber(summed), c.total) << "the summary adds up to the total";

        const QString text = printed(oid, QString::fromLatin1(c.picture));
        // As the print writes amounts: 1.234,50.
        const auto euro = [&](const QString &figure) {
            return QLocale(QLocale::Italian).toString(archived(figure).toDouble(), 'f', 2);
        };
        QStringList shown = c.printedRates;
        shown << u"Imponibile "_s + euro(c.taxable) << u"IVA "_s + euro(c.vat) << u"TOTALE EURO "_s + euro(c.total);
        // The columns of the summary as pdftotext lays them out, blanks aside.
        const QString packed = QString(text).remove(u' ');
        for (const QString &s : shown)
            EXPECT_TRUE(packed.contains(QString(s).remove(u' '))) << s.toStdString() << " in " << text.toStdString();
    }
}

// Which rows were sold with VAT is read back from the archive: invoice G
// (10 x 4,90 with VAT less 12,5 % and 3 x 3,333 without, at 22 %), the
// archive closed and opened again, then 10,00 of transport added at 22 %:
// the rows with VAT keep 42,88 (35,14 + 7,74); the rest of the taxable
// 55,1424 -> 55,14 is 55,14 - 35,14 = 20,00 at 22 %, 4,40; VAT 12,14, the
// invoice 67,28 (rows taken as net would give 22 % of 55,14 = 12,13).
TEST_P(InvoiceVatByRate, AnInvoiceEditedAfterARestartKeepsTheGrossOfItsRowsSoldWithVat)
{
    const com::Variant cacc = articleAt("CACC02", "IVADEF", 4.90, true);
    const com::Variant dado = articleAt("DADO", "IVADEF", 1, false);
    const com::Variant oid = sold("FATTURA", {{cacc, 10, -1, 12.5}, {dado, 3, 3.333}});
    cn->Disconnect(true);
    cn.reset();

    open();

    cn->BeginTrans(false);
    auto edited = table(u"Vendite"_s)->GetDataSource(cn, oqoComplete, false, u"OID="_s + oid.toString());
    ASSERT_TRUE(edited->FindRowOID(oid));
    edited->setColValue(u"ImportoSpeseTrasporto"_s, 10.0);
    edited->UpdateRow();
    cn->CommitTrans();

    auto booked = invoice(oid);
    EXPECT_EQ(cents(*booked, "ImportoTotale") + u'/' + cents(*booked, "ImportoTotaleIVA"), u"55.14/12.14"_s);
    const Written w = write(oid);
    ASSERT_TRUE(w.doc.has_value()) << corrections->asked.join(u'\n').toStdString();
    EXPECT_EQ(qvtest::schemaProblems(*w.doc).toStdString(), "");
    EXPECT_EQ(each(*w.doc, "DatiRiepilogo"), QStringList{u"22.00/55.14/12.14"_s});
    EXPECT_EQ(first(*w.doc, "ImportoTotaleDocumento"), u"67.28"_s);
    const QString packed = printed(oid, u"InvoiceVatByRateAfterARestart"_s).remove(u' ');
    for (const char *shown : {"22%55,1412,14", "TOTALEEURO67,28"})
        EXPECT_TRUE(packed.contains(QString::fromUtf8(shown))) << shown << " in " << packed.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, InvoiceVatByRate, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
