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
    /// The March invoice of the customer's delivery notes, numbered as
    /// given, as stored.
    std::shared_ptr<clsDataSource> invoiceOfTheNotes(const QString &number = u"1"_s)
    {
        qvtest::RecordedBatchHost host;
        host.answers = {true};
        host.inputs = {number};
        quorvik::batch::InvoicingParameters p;
        p.date = com::fromQDateTime(QDateTime(QDate(2026, 3, 31), QTime()));
        p.documentType = row(u"TipiDocumento"_s, u"Descrizione"_s, u"FATTURA"_s)->RowOID();
        p.causale = row(u"Causali"_s, u"Descrizione"_s, u"VENDITA"_s)->RowOID();
        const auto done = quorvik::batch::InvoiceFromDeliveryNotes(p, host);
        EXPECT_EQ(done.generated, 1) << (host.errors + host.told).join(u'|').toStdString();
        return complete(u"Vendite"_s, u"OID = (SELECT MAX(OID) FROM Vendite)"_s);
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
            s->add({{}, c.quantity, c.typedNetPrice, 0, "Cacciavite", true});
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

    auto invoice = invoiceOfTheNotes();

    EXPECT_EQ(amounts("Vendite", invoice->RowOID()), "4016.3934/883.6066/4900.0000");
    EXPECT_EQ(fourDecimals(amountOf(*invoice->GetReference(u"Pagamento"_s), "Importo")), "4900.0000");
}

// A list's price is a net price whatever its digits, even for an article
// whose own price was typed with its VAT: CACC02 (final price 4,90) at
// 3,2787 on the resellers' list, the net of a whole 4,00 at 22 %, sold
// 1000: by hand 3278,70 net, 22 % of it 721,314, 4000,014 (not 4000,00
// billed at a price with VAT of 4,00).
TEST_P(VatInclusivePrices, AListsPriceIsANetPriceWhateverItsDigits)
{
    const com::Variant list = add("Listini", {{"Descrizione", "RIVENDITORI"}, {"PercentualeRicaricoPredefinito", 10.0}});
    stored("Articoli", cacc)
        ->AddReferenceRow(u"ListiniPersonalizzati"_s, {{u"Listino"_s, list}, {u"PrezzoVendita"_s, 3.2787}});
    auto s = sale("C1", "FATTURA");
    s->document().SetReference(u"Listino"_s, u"RIVENDITORI"_s);
    s->add({cacc, 1000});

    EXPECT_EQ(amounts("Vendite", s->confirm()), "3278.7000/721.3140/4000.0140");
}

// Which price a row was typed with goes with the row into the archive: an
// order of CACC02 at its final price 4,90 (kept net as 4,0164) and of
// NETTO4, its net price 4,0164 typed, each of 1, read again after a
// restart and brought to 1000: by hand, the first comes to 1000 x 4,90 =
// 4900,00 (net 4900 / 1,22 = 4016,3934, VAT 883,6066), the second to
// 1000 x 4,0164 = 4016,40 with 22 % of VAT, 883,608, 4900,008.
TEST_P(VatInclusivePrices, ARowPricedWithVatAndOneOfTheSameDigitsPricedNetAreToldApartAfterARestart)
{
    const com::Variant net = article("NETTO4", {{"PrezzoVendita", 4.0164}});
    auto entry = std::make_unique<qvtest::PurchaseSequence>(cn, table(u"OrdiniClienti"_s));
    entry->document().SetReference(u"Cliente"_s, u"C1"_s);
    addRowOf(entry->document(), cacc, "QuantitàOrdine", 1);
    addRowOf(entry->document(), net, "QuantitàOrdine", 1);
    const com::Variant order = entry->confirm();
    entry.reset();
    cn->Disconnect(true);
    cn.reset();

    open();

    auto rows = stored("OrdiniClienti", order)->GetReference(u"Dettagli"_s, u"Posizione"_s);
    std::vector<std::string> priced;
    for (bool more = rows->RowFirst(); more; more = rows->RowNext()) {
        EXPECT_EQ(fourDecimals(amountOf(*rows, "PrezzoUnitario")), "4.0164");
        rows->setColValue(u"QuantitàOrdine"_s, 1000.0);
        rows->UpdateRow();
        priced.push_back(std::string(rows->ColValueBool(u"PrezzoUnitarioIvaCompresa"_s) ? "with VAT " : "net ")
                         + fourDecimals(amountOf(*rows, "Importo")) + '/' + fourDecimals(amountOf(*rows, "ImportoIVA"))
                         + '/' + fourDecimals(amountOf(*rows, "ImportoFinale")));
    }
    EXPECT_EQ(priced, (std::vector<std::string>{"with VAT 4016.3934/883.6066/4900.0000", "net 4016.4000/883.6080/4900.0080"}));
}

// An archive whose selling rows did not say how they were priced gains the
// column on opening and keeps its rows and their amounts. The program before
// it sold a row at a price with VAT when its net price, finer than the cent,
// was what a whole price with VAT at its code gives back; those rows are
// marked once and go on selling at it: CACC02's 4,0164 (4,90) on the invoice
// and the order, DODICI's 10,2459 (12,50) on a delivery note; NETTO's 12,34
// beside it stays net. The note invoiced after the upgrade keeps its gross:
// 22 % taxable 10,2459 + 12,34 = 22,5859 -> 22,59; DODICI's 12,50 less its
// 10,25 leaves 2,25, the other 22,59 - 10,25 = 12,34 takes 22 %, 2,7148 ->
// 2,71: VAT 4,96, 27,55 = 12,50 + 15,05 (the rows as net would give 22 % of
// 22,59 = 4,9698 -> 4,97, 27,56).
TEST_P(VatInclusivePrices, AnArchiveWhoseRowsDoNotSayHowTheyArePricedGainsTheColumnAndKeepsItsRows)
{
    const com::Variant dodici = article("DODICI", {{"PrezzoFinale", 12.50}});
    const com::Variant netto = article("NETTO", {{"PrezzoVendita", 12.34}});
    com::Variant invoice;
    {
        // Of February: the invoicing of March's notes makes one of its own.
        auto s = sale("C1", "FATTURA");
        s->document().setColValue(u"Data"_s, com::fromQDateTime(QDateTime(QDate(2026, 2, 27), QTime())));
        s->add({cacc, 10});
        invoice = s->confirm();
    }
    const com::Variant order = orderOf(cacc, 10);
    {
        auto entry = note();
        addRowOf(entry->document(), dodici, "QuantitàTrasporto", 1);
        addRowOf(entry->document(), netto, "QuantitàTrasporto", 1);
        entry->confirm();
    }
    const std::string before = amounts("Vendite", invoice) + ' ' + amounts("OrdiniClienti", order);
    const QStringList saleRows = texts(u"DettagliVendite"_s, u"OID"_s);
    const QStringList orderRows = texts(u"DettagliOrdiniClienti"_s, u"OID"_s);
    const struct Previous {
        const char *name;
        double version;
        QStringList marks; ///< of its rows after the upgrade, in OID order
    } previous[] = {
        {"DettagliVendite", 2.7, {u"True"_s}},
        {"DettagliVenditeLib", 2.8, {}},
        {"DettagliDDTClienti", 3.3, {u"True"_s, u"False"_s}},
        {"DettagliDDTClientiLib", 2.2, {}},
        {"DettagliOrdiniClienti", 2.1, {u"True"_s}},
        {"DettagliOrdiniClientiLib", 2.7, {}},
    };
    for (const Previous &p : previous) {
        cn->ExecuteQueryDirect(u"ALTER TABLE %1 DROP COLUMN PrezzoUnitarioIvaCompresa"_s.arg(QString::fromUtf8(p.name)));
        cn->ExecuteQueryDirect(u"UPDATE vy_MainProperties SET Version = %1 WHERE Name = '%2'"_s.arg(p.version).arg(
            QString::fromUtf8(p.name)));
    }
    cn->ExecuteQueryDirect(u"DELETE FROM vy_Parameters WHERE Name = 'DBTablesStructID'"_s);
    cn->Disconnect(true);
    cn.reset();

    open();

    EXPECT_EQ(amounts("Vendite", invoice) + ' ' + amounts("OrdiniClienti", order), before);
    EXPECT_EQ(texts(u"DettagliVendite"_s, u"OID"_s), saleRows);
    EXPECT_EQ(texts(u"DettagliOrdiniClienti"_s, u"OID"_s), orderRows);
    for (const Previous &p : previous) {
        SCOPED_TRACE(p.name);
        auto rows = complete(QString::fromUtf8(p.name));
        ASSERT_TRUE(rows->ColExist(u"PrezzoUnitarioIvaCompresa"_s));
        QStringList marks;
        for (bool more = !rows->DataEmpty() && rows->RowFirst(); more; more = rows->RowNext())
            marks << (rows->ColValueBool(u"PrezzoUnitarioIvaCompresa"_s) ? u"True"_s : u"False"_s);
        EXPECT_EQ(marks, p.marks);
    }

    auto invoiced = invoiceOfTheNotes(u"2"_s);
    EXPECT_EQ(fourDecimals(amountOf(*invoiced, "ImportoTotale")) + '/' + fourDecimals(amountOf(*invoiced, "ImportoTotaleIVA")),
              "22.5900/4.9600");
    EXPECT_EQ(fourDecimals(amountOf(*invoiced->GetReference(u"Pagamento"_s), "Importo")), "27.5500");
}

INSTANTIATE_TEST_SUITE_P(Engines, VatInclusivePrices, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
