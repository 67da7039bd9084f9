// Figures over a data source's selection on each engine: sums, averages and
// extremes computed by the database or over the rows read, the row count,
// and the next progressive number and code.

#include "datasource_fixture.h"

#include "util/modGlobal_errors.h"

using com::Variant;

namespace {

class DataSourceAggregates : public kotest::DataSourceArchive {
protected:
    /// The documents' customers, in document order; the others empty.
    void customers(const QStringList &codes)
    {
        admin->execute(QStringLiteral("UPDATE Documenti SET Cliente = ''"));
        for (int i = 0; i < codes.size(); ++i)
            admin->execute(
                QStringLiteral("UPDATE Documenti SET Cliente = '%1' WHERE Numero = %2").arg(codes[i]).arg(i + 1));
    }
};

// Amounts held to the ten-thousandth, summed as a list shows them.
class tblImporti final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Importi"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Importo"), krxdCurrency);
        col.Add(QStringLiteral("Imposta"), krxdCurrency);
    }
};

class ShownAmounts : public DataSourceAggregates {
protected:
    void addTables() override { importi = clsDatabaseInternal::AddTable(*db, std::make_shared<tblImporti>()); }
    std::shared_ptr<clsTable> importi;
};

} // namespace

// Each row's amount counts as a figure of so many decimals reads it, half
// away from zero, by the database and over the rows read alike. The halves
// are those a binary fraction holds a hair below (1.005 is 1.00499...), which
// a rounding of the binary value, not of the amount, takes down. By hand:
//   2 decimals: 1.01 + 2.68 - 1.01 + 0.13 + 3.33 = 6.14 (as stored 6.1349);
//   1 decimal:  1.0 + 2.7 - 1.0 + 0.1 + 3.3 = 6.1;  0 decimals: 1 + 3 - 1 + 0 + 3 = 6;
//   the taxes 0.2211 + 0.5885 - 0.2211 + 0.0275 + 0.7337 = 1.3497 at 2 decimals
//   0.22 + 0.59 - 0.22 + 0.03 + 0.73 = 1.35, at 1 0.2 + 0.6 - 0.2 + 0.0 + 0.7 = 1.3, at 0 1 + 1 = 2.
TEST_P(ShownAmounts, ARowsAmountIsSummedAsItsFigureReadsIt)
{
    for (const char *row : {"1.005, 0.2211", "2.675, 0.5885", "-1.005, -0.2211", "0.125, 0.0275", "3.3349, 0.7337"})
        admin->execute(QStringLiteral("INSERT INTO Importi (Importo, Imposta) VALUES (%1)").arg(QLatin1String(row)));
    const QStringList both{QStringLiteral("Importo"), QStringLiteral("Imposta")};
    const struct {
        int decimals;
        int64_t amount, tax;
    } cases[] = {{2, 61400, 13500}, {1, 61000, 13000}, {0, 60000, 20000}, {4, 61349, 13497}};
    for (const bool read : {false, true}) {
        auto ds = source(importi);
        if (read) {
            // A filter of the rows read: the figures come from them, not from a query.
            ds->setDataCacheable(true);
            ASSERT_TRUE(ds->RowFirst());
            ds->setFilter(QStringLiteral("Importo > -100"));
        }
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(read ? "over the rows read" : "by the database") + ", decimals "
                         + std::to_string(c.decimals));
            const QString before = ds->LastSummaryQuery();
            const auto figures = ds->CalculateColValues(both, krxcSum, {c.decimals, c.decimals});
            ASSERT_EQ(figures.size(), 2u);
            EXPECT_EQ(figures[0].toCurrency(), com::Currency::fromScaled(c.amount));
            EXPECT_EQ(figures[1].toCurrency(), com::Currency::fromScaled(c.tax));
            const auto alone = ds->CalculateColValues({QStringLiteral("Importo")}, krxcSum, {c.decimals});
            EXPECT_EQ(alone.front().toCurrency(), com::Currency::fromScaled(c.amount));
            if (read) EXPECT_EQ(ds->LastSummaryQuery(), before) << "no query was run";
        }
    }
}

TEST_P(DataSourceAggregates, TheDatabaseComputesOverTheSelection)
{
    // Prices 1..300: the first ten articles cost 1..10.
    auto ds = source(articoli, QStringLiteral("Prezzo <= 10"), QStringLiteral("Prezzo"));
    struct Case {
        Kestrel_QueryCalcFunction func;
        double all, withoutCurrent;
    };
    const Case cases[] = {{krxcSum, 55, 54}, {krxcAvg, 5.5, 6}, {krxcMax, 10, 10}, {krxcMin, 1, 2}};
    ASSERT_TRUE(ds->RowFirst());
    for (const Case &c : cases) {
        EXPECT_EQ(ds->CalculateColValue(QStringLiteral("Prezzo"), c.func).toDouble(), c.all) << c.func;
        EXPECT_EQ(ds->CalculateColValue(QStringLiteral("Prezzo"), c.func, true).toDouble(), c.withoutCurrent)
            << c.func << ": the current row left out";
    }
    EXPECT_TRUE(ds->LastSummaryQuery().contains(QStringLiteral("MIN(")));
    EXPECT_EQ(ds->SelWhere(), QStringLiteral("Prezzo <= 10")) << "the selection is restored";

    // Several columns at once, in one query: quantities i % 7 of 1..10 are
    // 1 .. 6, 0, 1, 2, 3.
    const struct {
        Kestrel_QueryCalcFunction func;
        double price, quantity;
    } together[] = {{krxcSum, 55, 27}, {krxcMax, 10, 6}};
    for (const auto &c : together) {
        const auto figures = ds->CalculateColValues({QStringLiteral("Prezzo"), QStringLiteral("Quantita")}, c.func);
        ASSERT_EQ(figures.size(), 2u);
        EXPECT_EQ(figures[0].toDouble(), c.price) << c.func;
        EXPECT_EQ(figures[1].toDouble(), c.quantity) << c.func;
        EXPECT_EQ(ds->LastSummaryQuery().count(c.func == krxcSum ? QStringLiteral("SUM(") : QStringLiteral("MAX(")), 2)
            << "one query for both: " << ds->LastSummaryQuery().toStdString();
    }
    EXPECT_EQ(ds->SelWhere(), QStringLiteral("Prezzo <= 10"));
    EXPECT_EQ(ds->CalculateRowCount().toLong(), 10);

    auto none = source(articoli, QStringLiteral("Prezzo < 0"));
    EXPECT_EQ(none->CalculateColValue(QStringLiteral("Prezzo"), krxcSum).toDouble(), 0) << "no row sums to 0";
    EXPECT_EQ(none->CalculateColValueNum(QStringLiteral("Prezzo"), krxcMax), 0);
    EXPECT_EQ(none->CalculateRowCount().toLong(), 0);
}

TEST_P(DataSourceAggregates, ALocalFilterIsComputedOverTheRowsRead)
{
    auto ds = source(articoli, QStringLiteral("Prezzo <= 20"));
    ds->setDataCacheable(true);
    ASSERT_TRUE(ds->RowFirst());
    ds->setFilter(QStringLiteral("Prezzo < 5"));
    const QString before = ds->LastSummaryQuery();
    EXPECT_EQ(ds->CalculateColValue(QStringLiteral("Prezzo"), krxcSum).toDouble(), 10);
    EXPECT_EQ(ds->CalculateColValue(QStringLiteral("Prezzo"), krxcAvg).toDouble(), 2.5);
    EXPECT_EQ(ds->CalculateColValue(QStringLiteral("Prezzo"), krxcMax).toDouble(), 4);
    EXPECT_EQ(ds->LastSummaryQuery(), before) << "no query was run";
}

TEST_P(DataSourceAggregates, NextProgressiveNumbers)
{
    auto ds = source(documenti);
    EXPECT_EQ(ds->CalculateColNextProgressive(QStringLiteral("Numero"), 0, {}).toDouble(), 11);
    EXPECT_EQ(ds->CalculateColNextProgressive(QStringLiteral("Numero"), 4, {}).toString(), QStringLiteral("0011"));
    EXPECT_EQ(ds->CalculateColNextProgressive(QStringLiteral("Numero"), 0, QStringLiteral("Numero < 5")).toDouble(), 5);

    // Texts: only those of the given length that read as numbers count.
    customers({QStringLiteral("00041"), QStringLiteral("00007"), QStringLiteral("ABCDE"), QStringLiteral("123")});
    EXPECT_EQ(ds->CalculateColNextProgressive(QStringLiteral("Cliente"), 5, {}).toString(), QStringLiteral("00042"));
    EXPECT_EQ(ds->CalculateColNextProgressive(QStringLiteral("Cliente"), 3, {}).toString(), QStringLiteral("124"));
    const auto [number, text] = kotest::failureOf(
        [&] { ds->CalculateColNextProgressive(QStringLiteral("Cliente"), 0, QStringLiteral("Numero > 100")); });
    EXPECT_EQ(number, modGlobal::kErrorBase + krxrCustomError);
    EXPECT_TRUE(text.contains(QStringLiteral("Progressivo non inizializzato"))) << text.toStdString();
}

TEST_P(DataSourceAggregates, NextCodesFollowTheLongestNumericCodes)
{
    struct Case {
        QStringList codes;
        const char *next;
    };
    const Case cases[] = {{{"9", "10", "11"}, "12"},
                          {{"A1", "A2"}, ""},
                          {{"12B", "13B"}, "14B"},
                          {{"099"}, "100"},
                          {{}, ""}};
    auto ds = source(documenti);
    for (const Case &c : cases) {
        customers(c.codes);
        EXPECT_EQ(ds->CalculateColNextCode(QStringLiteral("Cliente"), {}), QString::fromLatin1(c.next))
            << c.codes.join(QLatin1Char(',')).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DataSourceAggregates, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
INSTANTIATE_TEST_SUITE_P(Engines, ShownAmounts, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
