// Supplier orders as the order form enters them: numbered within their
// year, taking the supplier's defaults and prices, keeping their articles'
// quantities on order until the supplies and delivery notes linked to them
// load the rows.

#include "../delivery/SupplierShop.h"
#include "HandFulfilment.h"

#include "database/clsKestrel.h"

#include "com/TextValues.h"

#include <string>

namespace {

class SupplierOrders : public qvtest::SupplierShop {
protected:
    void SetUp() override
    {
        SupplierShop::SetUp();
        cn->ExecuteQueryDirect(QStringLiteral("UPDATE Articoli SET QuantitàFinale=Quantità"));
    }
    /// An order of F1 for the reason the form proposes, not yet confirmed.
    std::unique_ptr<qvtest::PurchaseSequence> order()
    {
        auto order = std::make_unique<qvtest::PurchaseSequence>(cn, table(QStringLiteral("OrdiniFornitori")));
        answers->answers.clear();
        order->document().SetReference(QStringLiteral("Fornitore"), QStringLiteral("OID:") + supplier.toString());
        order->document().SetReference(QStringLiteral("Causale"), QStringLiteral("ACQUISTO"));
        return order;
    }
    /// An order of F1 written without rows and not archived, as a draft.
    com::Variant draft()
    {
        auto ds = complete(QStringLiteral("OrdiniFornitori"), QStringLiteral("1=0"));
        ds->NewRow();
        ds->SetReference(QStringLiteral("Fornitore"), QStringLiteral("OID:") + supplier.toString());
        ds->SetReference(QStringLiteral("Causale"), QStringLiteral("ACQUISTO"));
        return ds->UpdateRow();
    }
    com::Variant confirmedOrder(double quantity)
    {
        auto entry = order();
        entry->add(article, "QuantitàOrdine", quantity, 5);
        return entry->confirm();
    }
    /// The article's quantities: stock, on order from suppliers, final.
    std::string quantities()
    {
        auto a = item();
        return (a->ColValueStr(QStringLiteral("Quantità")) + QLatin1Char('/')
                + a->ColValueStr(QStringLiteral("QuantitàInOrdineFornitori")) + QLatin1Char('/')
                + a->ColValueStr(QStringLiteral("QuantitàFinale")))
            .toStdString();
    }
    void linkToOrder(const com::Variant &orderOID, const char *reference, const com::Variant &document,
                     bool unlink = false)
    {
        cn->BeginTrans(false);
        auto o = stored("OrdiniFornitori", orderOID);
        o->SetReference(QString::fromUtf8(reference), document, unlink);
        o->UpdateRow();
        cn->CommitTrans();
    }
    QString loaded(const com::Variant &orderOID)
    {
        return stored("OrdiniFornitori", orderOID)->GetReference(QStringLiteral("Dettagli"))->ColValueStr(QStringLiteral("QuantitàCaricata"));
    }
};

} // namespace

TEST_P(SupplierOrders, AnOrderIsNumberedInItsYearAndPutsItsQuantityOnOrder)
{
    EXPECT_EQ(quantities(), "10/0/10");
    {
        qvtest::PurchaseSequence blank(cn, table(QStringLiteral("OrdiniFornitori")));
        clsDataSource &doc = blank.document();
        EXPECT_EQ(doc.ColValueStr(QStringLiteral("ImportoTotale")), QStringLiteral("0"));
        EXPECT_FALSE(doc.ColValueBool(QStringLiteral("Evaso")));
        EXPECT_TRUE(doc.ReferenceEmpty(QStringLiteral("Causale"))) << "the seeded VENDITA is for customers only";
        EXPECT_EQ(doc.GetReference(QStringLiteral("Operatore"))->ColValueStr(QStringLiteral("Nome")),
                  QStringLiteral("Amministratore"));
    }
    auto entry = order();
    EXPECT_EQ(entry->document().GetReference(QStringLiteral("Causale"))->ColValueStr(QStringLiteral("Descrizione")),
              QStringLiteral("ACQUISTO"));
    auto line = entry->add(article, "QuantitàOrdine", 10, 5);
    EXPECT_EQ(line->ColValueStr(QStringLiteral("Importo")), QStringLiteral("50"));
    EXPECT_EQ(line->ColValueStr(QStringLiteral("ImportoFinale")), QStringLiteral("61"));
    EXPECT_EQ(line->ColValueStr(QStringLiteral("Posizione")), QStringLiteral("1"));
    const com::Variant oid = entry->confirm();

    auto o = stored("OrdiniFornitori", oid);
    EXPECT_EQ(o->ColValueStr(QStringLiteral("Numero")), QStringLiteral("1"));
    EXPECT_EQ(o->ColValueStr(QStringLiteral("AnnoRiferimento")), QStringLiteral("2026"));
    EXPECT_EQ(o->ColValueStr(QStringLiteral("ImportoTotale")), QStringLiteral("50"));
    EXPECT_EQ(o->ColValueStr(QStringLiteral("QuantitàTotale")), QStringLiteral("10"));
    EXPECT_EQ(quantities(), "10/10/20") << "ten more to come from the supplier";
}

// A supply for 6 and a delivery note for 4 load the ten ordered.
TEST_P(SupplierOrders, ASupplyAndADeliveryNoteLinkedToTheOrderEvadeItAndUnlinkingRestores)
{
    const com::Variant orderOID = confirmedOrder(10);
    auto invoice = supply();
    invoice->add(article, "QuantitàCarico", 6, 5);
    const com::Variant supplyOID = invoice->confirm();
    EXPECT_EQ(quantities(), "16/10/26");

    linkToOrder(orderOID, "FornitureAssociate", supplyOID);
    EXPECT_EQ(loaded(orderOID), QStringLiteral("6"));
    EXPECT_FALSE(stored("OrdiniFornitori", orderOID)->ColValueBool(QStringLiteral("Evaso")));
    EXPECT_EQ(quantities(), "16/4/20");

    auto entry = note();
    entry->add(article, "QuantitàTrasporto", 4, 5);
    const com::Variant noteOID = entry->confirm();
    linkToOrder(orderOID, "TrasportiAssociati", noteOID);
    auto o = stored("OrdiniFornitori", orderOID);
    EXPECT_EQ(loaded(orderOID), QStringLiteral("10"));
    EXPECT_TRUE(o->ColValueBool(QStringLiteral("Evaso")));
    EXPECT_EQ(com::toQDateTime(o->ColValue(QStringLiteral("DataEvasione")).toDate()),
              QDateTime(QDate(2026, 3, 14), QTime(10, 0)));
    EXPECT_EQ(quantities(), "20/0/20");

    linkToOrder(orderOID, "FornitureAssociate", supplyOID, true);
    o = stored("OrdiniFornitori", orderOID);
    EXPECT_EQ(loaded(orderOID), QStringLiteral("4"));
    EXPECT_FALSE(o->ColValueBool(QStringLiteral("Evaso")));
    EXPECT_TRUE(o->ColValueIsNull(QStringLiteral("DataEvasione")));
    EXPECT_EQ(quantities(), "20/6/26");
}

// Orders that are not archived move after the others of their year when
// written; an archived one keeps its number.
TEST_P(SupplierOrders, AnOrderNotArchivedMovesAfterTheOthersOfItsYearWhenWritten)
{
    const com::Variant archived = confirmedOrder(1);
    const com::Variant first = draft();
    const com::Variant second = draft();
    EXPECT_EQ(stored("OrdiniFornitori", first)->ColValueStr(QStringLiteral("Numero")), QStringLiteral("2"));
    EXPECT_EQ(stored("OrdiniFornitori", second)->ColValueStr(QStringLiteral("Numero")), QStringLiteral("3"));

    const auto rewrite = [&](const com::Variant &oid) {
        auto ds = stored("OrdiniFornitori", oid);
        ds->setColValue(QStringLiteral("Riferimento"), QStringLiteral("sollecito"));
        ds->UpdateRow();
        return stored("OrdiniFornitori", oid)->ColValueStr(QStringLiteral("Numero"));
    };
    EXPECT_EQ(rewrite(second), QStringLiteral("3")) << "already the last";
    EXPECT_EQ(rewrite(first), QStringLiteral("4"));
    EXPECT_EQ(rewrite(archived), QStringLiteral("1"));
}

// The list price of a row is the supplier's own purchase price, when the
// article has one above 0 for the order's supplier.
TEST_P(SupplierOrders, ARowsListPriceIsTheSuppliersPurchasePriceWhenTheArticleHasOne)
{
    struct Case {
        double supplierPrice;  ///< -1: no row of the supplier
        double listPrice;
    };
    const Case cases[] = {{-1, 6}, {0, 6}, {4.5, 4.5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.supplierPrice);
        cn->BeginTrans(false);
        if (c.supplierPrice >= 0)
            item()->AddReferenceRow(QStringLiteral("DatiFornitori"), {{QStringLiteral("Fornitore"), supplier},
                                                                      {QStringLiteral("PrezzoAcquisto"), c.supplierPrice}});
        auto entry = order();
        auto line = entry->add(article, "QuantitàOrdine", 2, 5);
        line->setColValue(QStringLiteral("PrezzoAcquisto"), 6.0);
        EXPECT_EQ(numberOf(*line, "PrezzoListino"), c.listPrice);
        line->CancelRowIfNeeded();
        entry.reset();
        cn->RollbackTrans();
    }
}

// A supply or delivery note deleted while it evades an order leaves the
// order and gives the quantity back to the order.
TEST_P(SupplierOrders, ADeletedSupplyOrNoteLeavesTheOrderItEvaded)
{
    const com::Variant orderOID = confirmedOrder(10);
    auto invoice = supply();
    invoice->add(article, "QuantitàCarico", 6, 5);
    const com::Variant supplyOID = invoice->confirm();
    auto entry = note();
    entry->add(article, "QuantitàTrasporto", 4, 5);
    const com::Variant noteOID = entry->confirm();
    linkToOrder(orderOID, "FornitureAssociate", supplyOID);
    linkToOrder(orderOID, "TrasportiAssociati", noteOID);
    ASSERT_EQ(loaded(orderOID), QStringLiteral("10"));

    const struct {
        const char *table;
        com::Variant oid;
        const char *reference;
        const char *loaded;
        const char *quantities;
    } steps[] = {{"Forniture", supplyOID, "FornitureAssociate", "4", "14/6/20"},
                 {"TrasportiFornitori", noteOID, "TrasportiAssociati", "0", "10/10/20"}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.table);
        answers->questions.clear();
        answers->answers = {true};
        auto doomed = stored(step.table, step.oid);
        ASSERT_EQ(qvtest::refusalOf([&] { doomed->DeleteRow(); }).toStdString(), "");
        EXPECT_EQ(answers->questions.value(0).toStdString(), "Questo elemento è associato a 1 Ordine/i\r\rContinuare ?");
        auto o = stored("OrdiniFornitori", orderOID);
        EXPECT_TRUE(o->ReferenceEmpty(QString::fromUtf8(step.reference)));
        EXPECT_EQ(loaded(orderOID), QString::fromUtf8(step.loaded));
        EXPECT_FALSE(o->ColValueBool(QStringLiteral("Evaso")));
        EXPECT_EQ(quantities(), step.quantities);
    }
}

// An archive of an older version: every order archived, the charges' total
// of four charges, the total quantity summed again, each from its version on.
TEST_P(SupplierOrders, AnUpgradeRunsTheStepsOfTheStoredVersion)
{
    const com::Variant oid = confirmedOrder(10);
    struct Case {
        double from;
        const char *after;  ///< Archiviato/ImportoTotaleOneri/QuantitàTotale
    };
    const Case cases[] = {{1.2, "1/10/10"}, {2.0, "0/10/10"}, {2.4, "0/99/10"}, {3.0, "0/99/7"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        cn->ExecuteQueryDirect(QStringLiteral("UPDATE OrdiniFornitori SET Archiviato=%1, ImportoSpeseTrasporto=1, "
                                              "ImportoSpeseImballaggio=2, ImportoSpeseAssicurative=3, "
                                              "ImportoSpeseBancarie=4, ImportoSpeseBolli=5, ImportoTotaleOneri=99, "
                                              "QuantitàTotale=7")
                                   .arg(clsKestrel::FormatValueForQuery(false, krxdBoolean, cn->ProviderType())));
        reopenWithStoredVersion(QStringLiteral("OrdiniFornitori"), c.from);
        auto o = stored("OrdiniFornitori", oid);
        const QString after = QString::number(o->ColValueBool(QStringLiteral("Archiviato")) ? 1 : 0) + QLatin1Char('/')
                              + o->ColValueStr(QStringLiteral("ImportoTotaleOneri")) + QLatin1Char('/')
                              + o->ColValueStr(QStringLiteral("QuantitàTotale"));
        EXPECT_EQ(after.toStdString(), c.after);
    }
}

// An archive of an older version: each row table runs the steps of its
// stored version on (final amounts, list amounts; for the free rows first
// the ordered quantity from their old quantity column).
TEST_P(SupplierOrders, TheRowTablesUpgradeFromTheirStoredVersion)
{
    {
        auto entry = order();
        entry->add(article, "QuantitàOrdine", 2, 5);
        freeRow(entry->document(), {{"Descrizione", "Trasporto"}, {"QuantitàOrdine", 1.0}, {"PrezzoUnitario", 3.0}});
        entry->confirm();
    }
    // The column that held the free rows' quantity before they had an ordered one.
    cn->ExecuteQueryDirect(QStringLiteral("ALTER TABLE DettagliOrdiniFornitoriLib ADD Quantità DOUBLE"));
    struct Case {
        const char *table;
        double from;
        const char *after;  ///< QuantitàOrdine/ImportoFinale/ImportoListino
    };
    const Case cases[] = {
        {"DettagliOrdiniFornitori", 1.4, "2/12,2/5"},   {"DettagliOrdiniFornitori", 1.5, "2/99/5"},
        {"DettagliOrdiniFornitori", 1.6, "2/99/1"},     {"DettagliOrdiniFornitoriLib", 1.2, "2/3,66/3"},
        {"DettagliOrdiniFornitoriLib", 1.8, "1/3,66/3"}, {"DettagliOrdiniFornitoriLib", 1.9, "1/99/3"},
        {"DettagliOrdiniFornitoriLib", 2.0, "1/99/1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.from));
        const QString table = QString::fromUtf8(c.table);
        const QString set = QStringLiteral("ImportoFinale=99, ImportoListino=1")
                            + (table.endsWith(u"Lib") ? QStringLiteral(", QuantitàOrdine=1, Quantità=2") : QString());
        EXPECT_EQ(afterUpgrade(table, set, c.from, {"QuantitàOrdine", "ImportoFinale", "ImportoListino"}), c.after);
    }
}

// Evaso set or cleared by hand stands, and dates the fulfilment or clears
// the date; only on an archived order is it pointed out that the linked
// documents keep it.
TEST_P(SupplierOrders, AHandChangeOfEvasoStandsAndIsPointedOutOnAnArchivedOrderOnly)
{
    qvtest::checkHandFulfilment(
        *cn, *answers, [&](const com::Variant &oid) { return stored("OrdiniFornitori", oid); }, draft(), confirmedOrder(10));
    EXPECT_EQ(quantities(), "10/10/20") << "the rows keep what they put on order";
}

INSTANTIATE_TEST_SUITE_P(Engines, SupplierOrders, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
