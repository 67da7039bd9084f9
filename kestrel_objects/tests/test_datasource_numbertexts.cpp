// Texts written into number columns, as a user types them into a price or a
// quantity: a text that is a number in either decimal sign or in the
// session's own format is stored as that number, and one that is no number
// is refused as a type mismatch, nothing written, the same on every engine
// whatever field type the engine gives an amount.

#include "datasource_fixture.h"

#include "util/modGlobal_errors.h"

#include "com/UserLocale.h"

using com::Variant;
using kotest::failureOf;

namespace {

class tblCartellini final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Cartellini"));
        identity.setDescription(QStringLiteral("Cartellini"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 5);
        const auto optional = [&](const char *name, Kestrel_DataType type) {
            col.Add(QString::fromLatin1(name), type, 0, {}, {}, krulUserMissingParam, krulUserMissingParam,
                    krulUserMissingParam, false);
        };
        optional("Prezzo", krxdCurrency);
        optional("Peso", krxdDouble);
        optional("Pezzi", krxdInteger);
        inx.Add(QStringLiteral("Codice"), true);
    }
};

class DataSourceNumberTexts : public kotest::DataSourceArchive {
protected:
    void addTables() override { cartellini = clsDatabaseInternal::AddTable(*db, std::make_shared<tblCartellini>()); }
    void SetUp() override
    {
        DataSourceArchive::SetUp();
        if (HasFatalFailure()) return;
        admin->execute(QStringLiteral("INSERT INTO Cartellini (Codice, Prezzo, Peso, Pezzi) VALUES ('K1', 3, 4, 5)"));
    }

    std::shared_ptr<clsDataSource> card()
    {
        auto ds = source(cartellini, QStringLiteral("Codice = 'K1'"));
        EXPECT_TRUE(ds->RowFirst());
        return ds;
    }
    Variant stored(const QString &column)
    {
        return scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM Cartellini WHERE Codice = 'K1'"));
    }

    // The shop's session writes numbers the Italian way.
    com::ScopedUserLocale italian{QLocale(QLocale::Italian, QLocale::Italy)};
    std::shared_ptr<clsTable> cartellini;
};

const QString kColumns[] = {QStringLiteral("Prezzo"), QStringLiteral("Peso")};

TEST_P(DataSourceNumberTexts, ANumberTypedAsTextIsStoredAsThatNumber)
{
    const struct {
        const char *typed;
        double expected;
    } cases[] = {
        {"12,5", 12.5},       {"1.000", 1000},         {" 7 ", 7},          {"-0,25", -0.25},
        {"1.250,50", 1250.5}, {"12,50 €", 12.5},       {"1e2", 100},
    };
    for (const QString &column : kColumns) {
        for (const auto &c : cases) {
            SCOPED_TRACE(column.toStdString() + " <- " + c.typed);
            auto ds = card();
            ds->setColValue(column, Variant(QString::fromUtf8(c.typed)));
            EXPECT_DOUBLE_EQ(ds->ColValue(column).toDouble(), c.expected) << "the row holds the number";
            ds->UpdateRow();
            EXPECT_DOUBLE_EQ(stored(column).toDouble(), c.expected);
        }
    }
}

TEST_P(DataSourceNumberTexts, ATextThatIsNoNumberIsATypeMismatchAndWritesNothing)
{
    const QString mismatch = failureOf([] { com::raiseError(com::vbErrTypeMismatch); }).second;
    const struct {
        QString column;
        const char *typed;
    } cases[] = {
        {QStringLiteral("Prezzo"), "dieci"},  {QStringLiteral("Prezzo"), "12.5 euro"}, {QStringLiteral("Prezzo"), "12,5,3"},
        {QStringLiteral("Peso"), "tre"},      {QStringLiteral("Peso"), "3 kg"},        {QStringLiteral("Pezzi"), "tre"},
        // Where the comma is the decimal sign the point only groups thousands.
        {QStringLiteral("Prezzo"), "12.5"},   {QStringLiteral("Pezzi"), "1.5"},        {QStringLiteral("Pezzi"), "1,5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column.toStdString() + " <- " + c.typed);
        auto ds = card();
        const Variant before = ds->ColValue(c.column);
        const auto [number, description] = failureOf([&] { ds->setColValue(c.column, Variant(QString::fromUtf8(c.typed))); });
        EXPECT_EQ(number, modGlobal::kErrorBase + krxrSetDataError);
        EXPECT_TRUE(description.contains(QStringLiteral("[Cartellini.") + c.column + QLatin1Char(']')))
            << description.toStdString();
        EXPECT_TRUE(description.contains(mismatch)) << description.toStdString();
        EXPECT_FALSE(ds->RowEditing()) << "the edit the write started is cancelled";
        EXPECT_DOUBLE_EQ(ds->ColValue(c.column).toDouble(), before.toDouble()) << "neither 0 nor a leading number";

        // The data source goes on: the next value is taken and stored.
        ds->setColValue(c.column, Variant(QStringLiteral("8")));
        ds->UpdateRow();
        EXPECT_DOUBLE_EQ(stored(c.column).toDouble(), 8);
    }

    // A new row keeps nothing of the refused text and is stored without it.
    auto fresh = source(cartellini);
    fresh->OpenData();
    fresh->NewRow();
    fresh->setColValue(QStringLiteral("Codice"), Variant(QStringLiteral("K2")));
    EXPECT_NE(failureOf([&] { fresh->setColValue(QStringLiteral("Prezzo"), Variant(QStringLiteral("dieci"))); }).first, 0);
    EXPECT_TRUE(fresh->RowAdding()) << "the new row is still there";
    fresh->UpdateRow();
    EXPECT_TRUE(scalar(QStringLiteral("SELECT Prezzo FROM Cartellini WHERE Codice = 'K2'")).isNull());
}

INSTANTIATE_TEST_SUITE_P(Engines, DataSourceNumberTexts, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);

} // namespace
