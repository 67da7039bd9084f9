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

#include <QFileInfo>
#include <QRegularExpression>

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
    /// The invoice printed to PDF through its own profile: the words of the file.
    QString printed(const com::Variant &oid)
    {
        auto ds = table(u"Vendite"_s)->GetDataSource(cn, oqoComplete, false, u"OID="_s + oid.toString());
        EXPECT_TRUE(ds->FindRowOID(oid));
        QString path;
        EXPECT_TRUE(quorvik::modGlobal::PrintDocumentsToPDF(ds, nullptr, false, {}, true, path, false, {}));
        quorvik::modPDFPrint::ClosePDFGenerator();
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        EXPECT_TRUE(prompts->msgBoxes().empty()) << qvtest::promptTexts(*prompts).join(u" / "_s).toStdString();
        return qvtest::pdfText(path);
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
TEST_P(InvoiceVatByRate, EachRateIsOneFigureInTheArchiveThePrintAndTheFile)
{
    const com::Variant cacc = articleAt("CACC02", "IVADEF", 4.90, true);
    const com::Variant colla = articleAt("COLLA", "IVA10", 1.99, true);
    const com::Variant libro = articleAt("LIBRO", "IVA04", 2.49, true);
    const com::Variant vite = articleAt("VITE", "IVA10", 1, false);
    const com::Variant dado = articleAt("DADO", "IVADEF", 1, false);

    struct Case {
        const char *name;
        std::function<com::Variant()> make;
        QStringList summary, printedRates;
        QString taxable, vat, total;
    };
    const Case cases[] = {
        {"A, from two delivery notes",
         [&] {
             deliver(2, {{cacc, 3}, {colla, 7}});
             deliver(5, {{libro, 1}});
             return invoiceOfNotes();
         },
         {u"22.00/12.05/02.65"_s, u"10.00/12.66/01.27"_s, u"04.00/02.39/00.10"_s},
         {u"22 % 12,05 2,65"_s, u"10 % 12,66 1,27"_s, u"4 % 2,39 0,10"_s},
         u"27.10"_s, u"04.02"_s, u"31.12"_s},
        {"B, with transport",
         [&] {
             auto s = sale("ALFA", "FATTURA");
             s->add({cacc, 3});
             s->add({colla, 7});
             s->add({libro, 1});
             s->document().setColValue(u"ImportoSpeseTrasporto"_s, 10.0);
             s->pay(u"CONTANTI"_s);
             return s->confirm();
         },
         {u"22.00/22.05/04.85"_s, u"10.00/12.66/01.27"_s, u"04.00/02.39/00.10"_s},
         {u"22 % 22,05 4,85"_s, u"10 % 12,66 1,27"_s, u"4 % 2,39 0,10"_s},
         u"37.10"_s, u"06.22"_s, u"43.32"_s},
        {"C, prices of three decimals",
         [&] {
             auto s = sale("ALFA", "FATTURA");
             s->add({vite, 7, 0.125});
             s->add({dado, 3, 3.333});
             s->pay(u"CONTANTI"_s);
             return s->confirm();
         },
         {u"10.00/00.88/00.09"_s, u"22.00/10.00/02.20"_s},
         {u"10 % 0,88 0,09"_s, u"22 % 10,00 2,20"_s},
         u"10.88"_s, u"02.29"_s, u"13.17"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const com::Variant oid = c.make();

        auto booked = invoice(oid);
        EXPECT_EQ(cents(*booked, "ImportoTotale"), c.taxable);
        EXPECT_EQ(cents(*booked, "ImportoTotaleIVA"), c.vat);
        if (!booked->ReferenceEmpty(u"Pagamento"_s)) {
            EXPECT_EQ(cents(*booked->GetReference(u"Pagamento"_s), "Importo"), c.total);
        }

        const Written w = write(oid);
        ASSERT_TRUE(w.doc.has_value()) << corrections->asked.join(u'\n').toStdString();
        EXPECT_EQ(qvtest::schemaProblems(*w.doc).toStdString(), "");
        EXPECT_EQ(each(*w.doc, "DatiRiepilogo"), c.summary);
        EXPECT_EQ(first(*w.doc, "ImportoTotaleDocumento"), c.total);
        double summed = 0;
        for (const char *name : {"ImponibileImporto", "Imposta"})
            for (const xml::DomNode &n : w.doc->getElementsByTagName(QString::fromUtf8(name))) summed += n.text().toDouble();
        EXPECT_EQ(quorvik::modXMLSDIUtility::FormatSDINumber(summed), c.total) << "the summary adds up to the total";

        const QString text = printed(oid);
        QStringList shown = c.printedRates;
        shown << u"Imponibile "_s + QString(c.taxable).replace(u'.', u',').remove(QRegularExpression(u"^0(?=\\d)"_s))
              << u"IVA "_s + QString(c.vat).replace(u'.', u',').remove(QRegularExpression(u"^0(?=\\d)"_s))
              << u"TOTALE EURO "_s + QString(c.total).replace(u'.', u',');
        // The columns of the summary as pdftotext lays them out, blanks aside.
        const QString packed = QString(text).remove(u' ');
        for (const QString &s : shown)
            EXPECT_TRUE(packed.contains(QString(s).remove(u' '))) << s.toStdString() << " in " << text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, InvoiceVatByRate, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
