// Numbers and dates given to the columns of the shop's rows, as a user types
// them in an Italian session or as a rule computes them: one reading of a
// text for every numeric column, whole or refused; values that are no
// number, or beyond what the column holds, and impossible dates refused
// before any rule hears of them, so that the row, its totals and the stock
// stay as they were; amounts kept to four decimals on every engine.

#include "SalesFixture.h"

#include "ado/Recordset.h"
#include "com/TextValues.h"
#include "com/UserLocale.h"

#include <cmath>
#include <limits>

namespace {

class TypedValues : public qvtest::SalesShop {
protected:
    com::ScopedUserLocale italian{QLocale(QLocale::Italian, QLocale::Italy)};
};

constexpr double kInfinity = std::numeric_limits<double>::infinity();
const double kNaN = std::nan("");

} // namespace

TEST_P(TypedValues, AQuantityThatIsNoNumberIsRefusedAndTheReceiptSellsWhatItsRowSays)
{
    auto sale = receipt();
    auto rows = sale->add({articles[0], 2});

    for (const com::Variant &bad : {com::Variant(1e300), com::Variant(kInfinity), com::Variant(-kInfinity),
                                    com::Variant(kNaN), com::Variant(QStringLiteral("1.5"))}) {
        EXPECT_FALSE(qvtest::refusalOf([&] { rows->setColValue(QStringLiteral("QuantitàScarico"), bad); }).isEmpty())
            << bad.toString().toStdString();
        EXPECT_EQ(rows->ColValueNum(QStringLiteral("QuantitàScarico")).toDouble(), 2);
        EXPECT_EQ(sale->document().ColValueNum(QStringLiteral("ImportoTotale")).toCurrency(), qvtest::money(20));
    }
    if (rows->RowChanging()) rows->UpdateRow();
    sale->pay(QStringLiteral("CONTANTI"));
    const com::Variant oid = sale->confirm();

    auto stored = this->stored("Vendite", oid);
    EXPECT_EQ(stored->ColValueNum(QStringLiteral("ImportoTotale")).toCurrency(), qvtest::money(20))
        << "two pieces at 10.00";
    EXPECT_EQ(stockOf(0), QStringLiteral("98"));
}

// One text, one number, in every numeric column; a text the session cannot
// read whole is refused, never cut or regrouped.
TEST_P(TypedValues, ATextIsReadTheSessionsOneWayInEveryNumericColumn)
{
    struct Case {
        const char *column;
        const char *typed;
        const char *stored;  ///< as the column reads back; nullptr: refused
    };
    const Case cases[] = {
        {"ScortaMinima", "1.000", "1000"},           {"ScortaMinima", "12", "12"},
        {"ScortaMinima", "1.5", nullptr},            {"ScortaMinima", "1,5", nullptr},
        {"ScortaMinima", "1.234,567", nullptr},      {"ScortaMinima", "3.000.000.000", nullptr},
        {"QuantitàFornitore", "1.234,567", "1234,567"}, {"QuantitàFornitore", "1,5", "1,5"},
        {"QuantitàFornitore", "1.000", "1000"},    {"QuantitàFornitore", "1.5", nullptr},
        {"QuantitàFornitore", "12 euro", nullptr}, {"PrezzoAcquistoMinore", "1,23456", "1,2346"},
        {"PrezzoAcquistoMinore", "€ 1.250,50", "1250,5"},  {"PrezzoAcquistoMinore", "12.50", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.typed);
        auto item = article(0);
        const QString column = QString::fromUtf8(c.column);
        const QString before = item->ColValueStr(column);

        const QString refusal = qvtest::refusalOf([&] { item->setColValue(column, QString::fromUtf8(c.typed)); });

        EXPECT_EQ(refusal.isEmpty(), c.stored != nullptr) << refusal.toStdString();
        if (!c.stored) {
            EXPECT_EQ(item->ColValueStr(column), before);
            continue;
        }
        EXPECT_EQ(qvtest::saveAsAForm(*item).toStdString(), "");
        EXPECT_EQ(article(0)->ColValueStr(column).toStdString(), c.stored);
    }
}

TEST_P(TypedValues, AnAmountKeepsFourDecimalsOnEveryEngine)
{
    auto item = article(0);
    item->setColValue(QStringLiteral("PrezzoAcquistoMinore"), 1.234567);
    ASSERT_EQ(qvtest::saveAsAForm(*item).toStdString(), "");

    EXPECT_EQ(article(0)->ColValueNum(QStringLiteral("PrezzoAcquistoMinore")).toDouble(), 1.2346);
    EXPECT_NEAR(cn->ExecuteQueryDirect(QStringLiteral("SELECT PrezzoAcquistoMinore * 100000 FROM Articoli WHERE Codice = 'A1'"))
                  ->Fields()
                  ->Item(0)
                  ->Value()
                  .toDouble(),
                123460, 0.01)
        << "four decimals stored, not five";
}

// Values that are no number, beyond the column's type, or no date of the
// calendar never reach a row: the rule computing from them is never asked.
TEST_P(TypedValues, ValuesBeyondTheColumnOrTheCalendarAreRefusedBeforeTheRowChanges)
{
    struct Case {
        const char *column;
        com::Variant value;
    };
    const Case cases[] = {
        {"Quantità", com::Variant(kInfinity)},
        {"Quantità", com::Variant(kNaN)},
        {"PercentualeRicarico", com::Variant(-kInfinity)},
        {"PercentualeRicarico", com::Variant(1e300)},
        {"PrezzoVendita", com::Variant(1e17)},
        {"ScortaMinima", com::Variant(kNaN)},
        {"ScortaMinima", com::Variant(1e10)},
        {"DataUltimaVendita", com::Variant(com::Date{3000000})},
        {"DataUltimaVendita", com::Variant(com::Date{-700000})},
        {"DataUltimaVendita", com::Variant(kNaN)},
        {"DataUltimaVendita", com::Variant(QStringLiteral("01/13/2026"))},
        {"DataUltimaVendita", com::Variant(QStringLiteral("31/02/2024"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.value.toString().toStdString());
        auto item = article(0);
        const QString column = QString::fromUtf8(c.column);
        const QString before = item->ColValueStr(column);

        const QString refusal = qvtest::refusalOf([&] { item->setColValue(column, c.value); });

        EXPECT_TRUE(refusal.contains(QStringLiteral("Articoli.") + column) || refusal.contains(column))
            << refusal.toStdString();
        EXPECT_EQ(item->ColValueStr(column), before);
        EXPECT_FALSE(item->RowChanging(false, false)) << "the refused value began no edit";
    }
    auto item = article(0);
    item->setColValue(QStringLiteral("DataUltimaVendita"), QStringLiteral("13/01/2026"));
    ASSERT_EQ(qvtest::saveAsAForm(*item).toStdString(), "");
    EXPECT_EQ(com::formatIsoDate(article(0)->ColValue(QStringLiteral("DataUltimaVendita")).toDate()),
              QStringLiteral("2026-01-13 00:00:00"));
}

INSTANTIATE_TEST_SUITE_P(Engines, TypedValues, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
