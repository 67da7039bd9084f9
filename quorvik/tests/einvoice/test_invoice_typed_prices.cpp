// 1000 pieces sold at each kind of price an article is typed with: the sale
// and its e-invoice come to the price typed, to the cent, on both engines.
// By hand, one invoice each:
// - 12,34 typed at 22 % (with or without a markup of 30 typed before it):
//   1000 x 12,34 = 12340,00, VAT 2714,80, 15054,80 (the price once stored
//   as 12,3361, billed at its final price 15,05, came to 12336,07);
// - 5,00 typed at 10 %, then a markup of 30: 5000,00, VAT 500,00, 5500,00
//   (the price once stored as 5,0001 came to 5000,10);
// - 5,00 typed at 0 %, then a markup of 30: 5000,00, no VAT;
// - a final price of 4,90 typed at 22 % (kept net as 4,0164): 1000 x 4,90 =
//   4900,00, net 4900 / 1,22 = 4016,3934, VAT 883,6066; the e-invoice's
//   line says 4016,39 at the unit price its own amount gives, 4016,3934 /
//   1000 = 4,0163934, its summary 4016,39 and 883,61.

#include "EInvoiceFixture.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Qt::StringLiterals;

class TypedPricesInvoiced : public qvtest::EInvoiceShop {};

TEST_P(TypedPricesInvoiced, AThousandSoldAtEachPriceTypedComeToItToTheCent)
{
    cn->ExecuteQueryDirect(u"UPDATE CodiciIva SET NaturaSDI = 'N2.2' WHERE Codice = '00'"_s);
    const struct Case {
        const char *code, *vat;
        std::vector<std::pair<const char *, double>> typed;
        const char *row;                    ///< net/VAT/final stored
        QString unitPrice, lineTotal, taxable, tax, total;
    } cases[] = {
        {"N1234", "IVA22", {{"PrezzoVendita", 12.34}}, "12340.0000/2714.8000/15054.8000", u"12.34"_s, u"12340.00"_s,
         u"12340.00"_s, u"2714.80"_s, u"15054.80"_s},
        {"R1234", "IVA22", {{"PercentualeRicarico", 30}, {"PrezzoVendita", 12.34}}, "12340.0000/2714.8000/15054.8000",
         u"12.34"_s, u"12340.00"_s, u"12340.00"_s, u"2714.80"_s, u"15054.80"_s},
        {"N500", "IVA10", {{"PrezzoVendita", 5}, {"PercentualeRicarico", 30}}, "5000.0000/500.0000/5500.0000",
         u"05.00"_s, u"5000.00"_s, u"5000.00"_s, u"500.00"_s, u"5500.00"_s},
        {"Z500", "00", {{"PrezzoVendita", 5}, {"PercentualeRicarico", 30}}, "5000.0000/0.0000/5000.0000", u"05.00"_s,
         u"5000.00"_s, u"5000.00"_s, u"00.00"_s, u"5000.00"_s},
        {"F490", "IVA22", {{"PrezzoFinale", 4.90}}, "4016.3934/883.6066/4900.0000", u"04.0163934"_s, u"4016.39"_s,
         u"4016.39"_s, u"883.61"_s, u"4900.00"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const com::Variant article = typedArticle(c.code, c.vat, c.typed);
        ASSERT_FALSE(HasFailure());
        auto s = sale("ALFA", "FATTURA");
        s->add({article, 1000});
        s->pay(u"CONTANTI"_s);
        const com::Variant oid = s->confirm();

        auto rows = invoice(oid)->GetReference(u"Dettagli"_s);
        const auto four = [&](const char *column) {
            return QString::number(double(amountOf(*rows, column).scaled) / 10000, 'f', 4).toStdString();
        };
        EXPECT_EQ(four("Importo") + '/' + four("ImportoIVA") + '/' + four("ImportoFinale"), c.row);
        const Written w = write(oid);
        ASSERT_TRUE(w.doc.has_value()) << corrections->asked.join(u'\n').toStdString();
        // The 1.2.2 schema, whose natures the 0 % code's N2.2 is one of.
        EXPECT_FALSE(qvtest::schemaProblems(*w.doc).contains(u"1.2.2:")) << qvtest::schemaProblems(*w.doc).toStdString();
        EXPECT_EQ(first(*w.doc, "PrezzoUnitario"), c.unitPrice);
        EXPECT_EQ(first(*w.doc, "PrezzoTotale"), c.lineTotal);
        EXPECT_EQ(first(*w.doc, "ImponibileImporto"), c.taxable);
        EXPECT_EQ(first(*w.doc, "Imposta"), c.tax);
        EXPECT_EQ(first(*w.doc, "ImportoTotaleDocumento"), c.total);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, TypedPricesInvoiced, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
