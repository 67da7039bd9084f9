// Customer delivery notes and the sales and returned notes that fulfil
// them, entered as their forms enter them: a note takes its residual
// quantity out of stock; a sale linked to the note takes its quantities
// over without counting the stock twice, and unlinking puts everything
// back.

#include "CustomerShop.h"

#include "com/TextValues.h"

#include <QDateTime>

namespace {

class CustomerNotes : public qvtest::CustomerShop {};

} // namespace

TEST_P(CustomerNotes, ANoteTakesItsResidualOutOfStockAndLinkedSalesFulfilItWithoutCountingTwice)
{
    const com::Variant noteOID = deliver(0, 5);
    auto n = storedNote(noteOID);
    EXPECT_EQ(numberOf(*n, "Numero"), 1);
    EXPECT_EQ(numberOf(*n, "QuantitàTotale"), 5);
    EXPECT_EQ(amountOf(*n, "ImportoTotale"), qvtest::money(50));
    EXPECT_EQ(n->ColValueStr(QStringLiteral("Destinazione")), QStringLiteral("Rossi Mario"));
    EXPECT_FALSE(n->ColValueBool(QStringLiteral("Evaso")));
    EXPECT_EQ(stockOf(0), QStringLiteral("95"));
    EXPECT_EQ(numberOf(*article(0), "QuantitàTotaleScarichi"), 5);

    // The sale of 3 made from the note: the note keeps only the other 2 out.
    const com::Variant first = invoice(0, 3);
    EXPECT_EQ(stockOf(0), QStringLiteral("92")) << "before the link the sale and the note both count";
    link(noteOID, first);
    EXPECT_EQ(numberOf(*firstRow(noteOID), "QuantitàScaricata"), 3);
    EXPECT_FALSE(storedNote(noteOID)->ColValueBool(QStringLiteral("Evaso")));
    EXPECT_TRUE(storedNote(noteOID)->ColValueIsNull(QStringLiteral("DataEvasione")));
    EXPECT_EQ(stockOf(0), QStringLiteral("95"));
    EXPECT_EQ(numberOf(*article(0), "QuantitàTotaleScarichi"), 5);

    // The other 2: fulfilled, at the clock's time.
    const com::Variant second = invoice(0, 2);
    link(noteOID, second);
    n = storedNote(noteOID);
    EXPECT_TRUE(n->ColValueBool(QStringLiteral("Evaso")));
    EXPECT_EQ(com::toQDateTime(n->ColValue(QStringLiteral("DataEvasione")).toDate()),
              QDateTime(QDate(2026, 3, 14), QTime(10, 0)));
    EXPECT_EQ(numberOf(*firstRow(noteOID), "QuantitàScaricata"), 5);
    EXPECT_EQ(stockOf(0), QStringLiteral("95"));
    EXPECT_EQ(numberOf(*article(0), "QuantitàTotaleScarichi"), 5);

    // Unlinking both: the note holds its whole 5 out again, beside the two sales.
    link(noteOID, second, true);
    link(noteOID, first, true);
    n = storedNote(noteOID);
    EXPECT_FALSE(n->ColValueBool(QStringLiteral("Evaso")));
    EXPECT_TRUE(n->ColValueIsNull(QStringLiteral("DataEvasione")));
    EXPECT_EQ(numberOf(*firstRow(noteOID), "QuantitàScaricata"), 0);
    EXPECT_EQ(stockOf(0), QStringLiteral("90"));
    EXPECT_EQ(numberOf(*article(0), "QuantitàTotaleScarichi"), 10);
}

INSTANTIATE_TEST_SUITE_P(Engines, CustomerNotes, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
