// Supplier delivery notes and the supplies that fulfil them, entered as
// their forms enter them: a note loads its article's stock and purchase
// figures; a supply linked to the note takes its quantities over without
// counting the stock twice, and unlinking it puts everything back.

#include "SupplierShop.h"

#include "quorvik/documents/fulfilment/modGlobal_fulfilment.h"

#include "com/TextValues.h"

#include <string>

namespace {

class SupplierNotes : public qvtest::SupplierShop {};

QString str(const std::shared_ptr<clsDataSource> &ds, const char *column)
{
    return ds->ColValueStr(QString::fromUtf8(column));
}

} // namespace

TEST_P(SupplierNotes, ANoteLoadsStockPricesSupplierDataAndChargesPerUnit)
{
    auto entry = note();
    auto line = entry->add(article, "QuantitàTrasporto", 10, 8);
    EXPECT_EQ(str(line, "Importo"), QStringLiteral("80"));
    EXPECT_EQ(entry->document().ColValueStr(QStringLiteral("ImportoTotale")), QStringLiteral("80"));
    const com::Variant oid = entry->confirm();

    auto note = stored("TrasportiFornitori", oid);
    EXPECT_EQ(str(note, "Numero"), QStringLiteral("1"));
    EXPECT_EQ(str(note, "QuantitàTotale"), QStringLiteral("10"));
    EXPECT_EQ(str(note, "Provenienza"), QStringLiteral("Oleificio Sud"));
    EXPECT_EQ(str(note, "IndirizzoProvenienza"), QStringLiteral("Via Roma 1"));
    auto a = item();
    EXPECT_EQ(str(a, "Quantità"), QStringLiteral("20"));
    EXPECT_EQ(str(a, "QuantitàTotaleCarichi"), QStringLiteral("10"));
    EXPECT_EQ(str(a, "PrezzoAcquisto"), QStringLiteral("8"));
    EXPECT_EQ(amountOf(*a, "PrezzoAcquistoMedio"), qvtest::money(6.5)) << "ten at 5 and ten at 8";
    auto data = supplierData();
    ASSERT_FALSE(data->DataEmpty());
    EXPECT_EQ(str(data, "QuantitàTotaleCarichi"), QStringLiteral("10"));
    EXPECT_EQ(str(data, "PrezzoAcquisto"), QStringLiteral("8"));

    // The transport charges of the confirmed note spread over its row.
    cn->BeginTrans(false);
    note->setColValue(QStringLiteral("ImportoSpeseTrasporto"), 20.0);
    note->UpdateRow();
    cn->CommitTrans();
    note = stored("TrasportiFornitori", oid);
    EXPECT_EQ(str(note, "ImportoTotaleOneri"), QStringLiteral("20"));
    EXPECT_EQ(str(note, "ImportoTotale"), QStringLiteral("100"));
    auto rows = note->GetReference(QStringLiteral("Dettagli"));
    EXPECT_EQ(str(rows, "ImportoParzialeOneri"), QStringLiteral("20"));
    a = item();
    EXPECT_EQ(str(a, "ImportoTotaleOneri"), QStringLiteral("20"));
    EXPECT_EQ(str(a, "CostoOneriUnitario"), QStringLiteral("1")) << "20 of charges over the 20 in stock";
    EXPECT_EQ(str(supplierData(), "ImportoTotaleOneri"), QStringLiteral("20"));
}

TEST_P(SupplierNotes, ALinkedSupplyFulfilsTheNoteWithoutCountingTheStockTwiceAndUnlinkingPutsItBack)
{
    auto entry = note();
    entry->add(article, "QuantitàTrasporto", 10, 8);
    const com::Variant noteOID = entry->confirm();
    auto invoice = supply();
    invoice->add(article, "QuantitàCarico", 10, 8);
    const com::Variant supplyOID = invoice->confirm();
    EXPECT_EQ(str(item(), "Quantità"), QStringLiteral("30")) << "note and supply both loaded before the link";

    link(noteOID, supplyOID);
    auto n = stored("TrasportiFornitori", noteOID);
    EXPECT_TRUE(n->ColValueBool(QStringLiteral("Evaso")));
    EXPECT_EQ(com::toQDateTime(n->ColValue(QStringLiteral("DataEvasione")).toDate()),
              QDateTime(QDate(2026, 3, 14), QTime(10, 0)));
    EXPECT_EQ(str(n->GetReference(QStringLiteral("Dettagli")), "QuantitàCaricata"), QStringLiteral("10"));
    auto a = item();
    EXPECT_EQ(str(a, "Quantità"), QStringLiteral("20"));
    EXPECT_EQ(str(a, "QuantitàTotaleCarichi"), QStringLiteral("10"));
    EXPECT_EQ(str(supplierData(), "QuantitàTotaleCarichi"), QStringLiteral("10"));

    link(noteOID, supplyOID, true);
    n = stored("TrasportiFornitori", noteOID);
    EXPECT_FALSE(n->ColValueBool(QStringLiteral("Evaso")));
    EXPECT_TRUE(n->ColValueIsNull(QStringLiteral("DataEvasione")));
    EXPECT_EQ(str(n->GetReference(QStringLiteral("Dettagli")), "QuantitàCaricata"), QStringLiteral("0"));
    a = item();
    EXPECT_EQ(str(a, "Quantità"), QStringLiteral("30"));
    EXPECT_EQ(str(a, "QuantitàTotaleCarichi"), QStringLiteral("20"));
    EXPECT_EQ(str(supplierData(), "QuantitàTotaleCarichi"), QStringLiteral("20"));
}

INSTANTIATE_TEST_SUITE_P(Engines, SupplierNotes, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
