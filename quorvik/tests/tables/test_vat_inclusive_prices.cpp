// An article sold at a price with VAT (its final price typed, 4.90 at 22 %,
// its net price kept as 4.0164) comes to the quantity times 4.90 on every
// selling document, whatever the quantity: the gross is worked out first
// and the net amount and VAT from it, by each document's rounding rule.
//
// By hand, 1000 x 4.90 = 4900.00 and 10 x 4.90 = 49.00 (the net price
// would give 1000 x 4.0164 = 4016.40 + 883.608 = 4900.008 and 10 x 4.0164 =
// 40.164 + 8.8361 = 49.0001). Net = gross / 1.22, VAT = gross - net:
// - no rounding (the invoice, the order): 4900 / 1.22 = 4016.393442... kept
//   4016.3934, VAT 883.6066; 49 / 1.22 = 40.163934... kept 40.1639, VAT
//   8.8361;
// - gross and VAT to the cent (a delivery note of rule 3): VAT 883.606557...
//   is 883.61, net 4900.00 - 883.61 = 4016.39; VAT 8.836066... is 8.84, net
//   40.16.
// A free row whose price was typed with its VAT (4.90, kept 4.0164 as the
// sales window keeps it) comes to the same 4900.00.
// The invoice made from a note of 1000 copies its net amount 4016.3934 and
// gets the VAT its gross leaves, 4900.00 - 4016.3934 = 883.6066 (22 % of
// the net would be 883.6065, and the gross 4899.9999). A final unit price
// typed (4.90 on an article of 10.00) keeps its gross when the quantity
// becomes 1000. A net price typed on the row stays a net price: 1000 x 3.33
// = 3330.00 + 732.60 = 4062.60, and 1000 x 4.015 (whose gross 4.90 would
// give 4.0164 back, not 4.015) = 4015.00 + 883.30 = 4898.30.

#include "delivery/CustomerShop.h"

#include "../support/RecordedBatchHost.h"

#include "quorvik/services/InvoiceFromNotes.h"

namespace {

using namespace Qt::StringLiterals;

/// An amount with the four decimals the archive keeps.
std::string fourDecimals(com::Currency c) { return QString::number(double(c.scaled) / 10000, 'f', 4).toStdString(); }

class VatInclusivePrices : public qvtest::CustomerShop {
protected:
    void SetUp() override
    {
        CustomerShop::SetUp();
        if (HasFatalFailure()) return;
        cacc = article("CACC02", {{"PrezzoFinale", 4.90}});
    }
    /// An article of 5000 in stock at 22 %, its price typed as given.
    com::Variant article(const char *code, qvtest::Values price)
    {
        auto a = newArticle();
        a->SetReference(u"Settore"_s, oidOf("Settori", "Descrizione", ""));
        type(*a, {{"Codice", code}, {"Descrizione", code}, {"PercentualeRicarico", 30.0}, {"Quantità", 5000.0}});
        type(*a, price);
        EXPECT_EQ(qvtest::saveAsAForm(*a).toStdString(), "") << code;
        return a->RowOID();
    }
    /// A warehouse row of the article on the document, its quantity typed.
    static void addRowOf(clsDataSource &document, const com::Variant &article, const char *quantityColumn, double quantity)
    {
        auto rows = document.GetReference(u"Dettagli"_s);
        rows->NewRow({{u"OID_vyParent_Articoli"_s, article}});
        rows->setColValue(QString::fromUtf8(quantityColumn), quantity);
        rows->UpdateRow();
    }
    /// The stored amounts of the document's first row: net, VAT, final.
    std::string amounts(const char *table, const com::Variant &document, const QString &rows = u"Dettagli"_s)
    {
        auto r = stored(table, document)->GetReference(rows);
        return fourDecimals(amountOf(*r, "Importo")) + '/' + fourDecimals(amountOf(*r, "ImportoIVA")) + '/'
               + fourDecimals(amountOf(*r, "ImportoFinale"));
    }
    com::Variant invoiceOf(const com::Variant &article, double quantity)
    {
        auto s = sale("C1", "FATTURA");
        s->add({article, quantity});
        return s->confirm();
    }
    com::Variant orderOf(const com::Variant &article, double quantity)
    {
        auto entry = std::make_unique<qvtest::PurchaseSequence>(cn, table(u"OrdiniClienti"_s));
        entry->document().SetReference(u"Cliente"_s, u"C1"_s);
        addRowOf(entry->document(), article, "QuantitàOrdine", quantity);
        return entry->confirm();
    }
    com::Variant noteOf(const com::Variant &article, double quantity, int16_t rounding = 0)
    {
        auto entry = note();
        entry->document().setColValue(u"TipoArrotondamento"_s, int32_t(rounding));
        addRowOf(entry->document(), article, "QuantitàTrasporto", quantity);
        return entry->confirm();
    }
    com::Variant cacc;
};

} // namespace

TEST_P(VatInclusivePrices, TheGrossIsTheQuantityAtThePriceWithVatOnEveryDocument)
{
    struct Case {
        const char *document;
        double quantity;
        double typedNetPrice;  ///< typed on the row; -1: the article's
        const char *stored;    ///< net/VAT/final
    } const cases[] = {
        {"Vendite", 1000, -1, "4016.3934/883.6066/4900.0000"},
        {"Vendite", 10, -1, "40.1639/8.8361/49.0000"},
        {"OrdiniClienti", 1000, -1, "4016.3934/883.6066/4900.0000"},
        {"OrdiniClienti", 10, -1, "40.1639/8.8361/49.0000"},
        {"TrasportiClienti", 1000, -1, "4016.3900/883.6100/4900.0000"},
        {"TrasportiClienti", 10, -1, "40.1600/8.8400/49.0000"},
        {"Vendite", 1000, 3.33, "3330.0000/732.6000/4062.6000"},
        {"Vendite", 1000, 4.015, "4015.0000/883.3000/4898.3000"},
        {"DettagliLiberi", 1000, 4.0164, "4016.3934/883.6066/4900.0000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.document) + " x" + std::to_string(c.quantity) + " at " + std::to_string(c.typedNetPrice));
        const std::string table = c.document;
        com::Variant oid;
        if (table == "DettagliLiberi") {
            auto s = sale("C1", "FATTURA");
            s->add({{}, c.quantity, c.typedNetPrice, 0, "Cacciavite"});
            EXPECT_EQ(amounts("Vendite", s->confirm(), u"DettagliLiberi"_s), c.stored);
            continue;
        }
        if (c.typedNetPrice >= 0) {
            auto s = sale("C1", "FATTURA");
            s->add({cacc, c.quantity, c.typedNetPrice});
            oid = s->confirm();
        } else {
            oid = table == "Vendite"         ? invoiceOf(cacc, c.quantity)
                  : table == "OrdiniClienti" ? orderOf(cacc, c.quantity)
                                             : noteOf(cacc, c.quantity, 3);
        }

        EXPECT_EQ(amounts(c.document, oid), c.stored);
    }
}

TEST_P(VatInclusivePrices, AFinalUnitPriceTypedKeepsItsGrossWhenTheQuantityChanges)
{
    auto s = sale("C1", "FATTURA");
    auto rows = s->add({articles[0], 1});
    rows->setColValue(u"PrezzoUnitarioFinale"_s, 4.90);
    rows->setColValue(u"QuantitàScarico"_s, 1000.0);
    rows->UpdateRow();
    const com::Variant oid = s->confirm();

    EXPECT_EQ(amounts("Vendite", oid), "4016.3934/883.6066/4900.0000");
    // The invoice books the rate's taxable amount to the cent and the VAT
    // the gross leaves: 4016.39 + 883.61 = 4900.00.
    EXPECT_EQ(fourDecimals(amountOf(*stored("Vendite", oid), "ImportoTotale")), "4016.3900");
    EXPECT_EQ(fourDecimals(amountOf(*stored("Vendite", oid), "ImportoTotaleIVA")), "883.6100");
}

TEST_P(VatInclusivePrices, AnInvoiceMadeFromTheNoteKeepsTheNotesGross)
{
    noteOf(cacc, 1000);
    qvtest::RecordedBatchHost host;
    host.answers = {true};
    host.inputs = {u"1"_s};
    quorvik::batch::InvoicingParameters p;
    p.date = com::fromQDateTime(QDateTime(QDate(2026, 3, 31), QTime()));
    p.documentType = row(u"TipiDocumento"_s, u"Descrizione"_s, u"FATTURA"_s)->RowOID();
    p.causale = row(u"Causali"_s, u"Descrizione"_s, u"VENDITA"_s)->RowOID();

    const auto done = quorvik::batch::InvoiceFromDeliveryNotes(p, host);

    ASSERT_EQ(done.generated, 1) << host.errors.join(u'|').toStdString();
    auto invoice = complete(u"Vendite"_s, u"OID_TipoDocumento="_s + p.documentType.toString());
    EXPECT_EQ(amounts("Vendite", invoice->RowOID()), "4016.3934/883.6066/4900.0000");
    EXPECT_EQ(fourDecimals(amountOf(*invoice->GetReference(u"Pagamento"_s), "Importo")), "4900.0000");
}

INSTANTIATE_TEST_SUITE_P(Engines, VatInclusivePrices, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
