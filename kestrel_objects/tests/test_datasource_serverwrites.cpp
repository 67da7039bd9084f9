// Values the database gives a new row itself: where the connection cannot
// tell after an insert what the server stored beyond a key it counted, a
// row whose key is the program's own is read back at once, so the data
// source shows what the table holds.

#include "datasource_fixture.h"
#include "statement_log.h"

#include "com/TextValues.h"

using com::Variant;
using kotest::tblTimbri;

namespace {

class ServerWrites : public kotest::DataSourceArchive {
protected:
    void addTables() override { timbri = clsDatabaseInternal::AddTable(*db, std::make_shared<tblTimbri>()); }
    void SetUp() override
    {
        DataSourceArchive::SetUp();
        if (HasFatalFailure()) return;
        // The server fills the description of every new stamp.
        if (kind == krxtSQLite)
            admin->execute(QStringLiteral("CREATE TRIGGER Timbri_nuovo AFTER INSERT ON Timbri BEGIN "
                                          "UPDATE Timbri SET Descrizione = 'dal server' WHERE Codice = NEW.Codice; END"));
        else
            admin->execute(QStringLiteral("CREATE TRIGGER Timbri_nuovo BEFORE INSERT ON Timbri FOR EACH ROW "
                                          "SET NEW.Descrizione = 'dal server'"));
    }
    std::shared_ptr<clsTable> timbri;
};

} // namespace

TEST_P(ServerWrites, ANewRowWithTheProgramsKeyShowsWhatTheServerStored)
{
    auto ds = source(timbri, QStringLiteral("1 = 0"));

    ds->AddRow({{QStringLiteral("Codice"), Variant(QStringLiteral("T1"))}});

    EXPECT_EQ(scalar(QStringLiteral("SELECT Descrizione FROM Timbri WHERE Codice = 'T1'")).toString(),
              QStringLiteral("dal server"));
    EXPECT_EQ(ds->ColValue(QStringLiteral("Codice")).toString(), QStringLiteral("T1"));
    // A connection that knows what an insert stored has nothing to read back.
    if (cn->AutoIncFieldsNeedResync()) {
        EXPECT_EQ(ds->ColValue(QStringLiteral("Descrizione")), Variant(QStringLiteral("dal server")));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ServerWrites, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);

namespace {

/// Movements of every common type, and their twins linked to a category:
/// what a new row shows once written, read back or not.
class tblMovimenti final : public itfDefTable {
public:
    explicit tblMovimenti(bool categorised) : m_categorised(categorised) {}
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(m_categorised ? QStringLiteral("Spese") : QStringLiteral("Movimenti"));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) override
    {
        const auto optional = [&](const QString &name, Kestrel_DataType type, int16_t size = 0) {
            col.Add(name, type, size, {}, {}, krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, false);
        };
        optional(QStringLiteral("Codice"), krxdText, 20);
        optional(QStringLiteral("Importo"), krxdCurrency);
        optional(QStringLiteral("Data"), krxdDateTime);
        optional(QStringLiteral("Peso"), krxdDouble);
        optional(QStringLiteral("Pezzi"), krxdInteger);
        optional(QStringLiteral("Saldato"), krxdBoolean);
        optional(QStringLiteral("Note"), krxdText, 60);
        optional(QStringLiteral("Riferimento"), krxdText, 20);
        if (m_categorised) ref.Add(QStringLiteral("Categoria"), QStringLiteral("Categorie"));
    }

private:
    bool m_categorised;
};

class WrittenRowShown : public kotest::DataSourceArchive {
protected:
    void SetUp() override
    {
        kotest::StatementLog::install();
        DataSourceArchive::SetUp();
    }
    void addTables() override
    {
        movimenti = clsDatabaseInternal::AddTable(*db, std::make_shared<tblMovimenti>(false));
        spese = clsDatabaseInternal::AddTable(*db, std::make_shared<tblMovimenti>(true));
    }
    std::shared_ptr<clsTable> movimenti, spese;
};

} // namespace

// A new row of a query with complete information shows once written what a
// fresh read of it shows: the table's own columns as they were written
// (those the database keeps as they are need no read-back when the cursor
// wrote them, a double of eleven decimals too; MariaDB's connection writes
// by statement, whose row is always read back), a time with a fraction of
// a second as the database keeps it, a column left empty empty, a
// referenced row's description read from its table.
TEST_P(WrittenRowShown, ANewRowShowsWhatAFreshReadOfItShows)
{
    const com::Date whole = com::makeDate(2026, 12, 30, 10, 15, 30);
    const com::Date withFraction{whole.serial + 0.4 / 86400.0};
    // Whether the row is read back after its INSERT.
    const struct Case {
        const char *what;
        bool categorised;
        com::Date date;
        double weight;
        bool readBack;
    } cases[] = {
        {"the table's own columns", false, whole, 0.1, false},
        {"a time with a fraction of a second", false, withFraction, 0.1, true},
        {"a double of as many digits as a literal carries", false, whole, 1.0 / 3.0, false},
        {"a referenced row's description", true, whole, 0.1, true},
    };
    const Variant category = scalar(QStringLiteral("SELECT OID FROM Categorie WHERE Codice = 'C2'"));
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto &table = c.categorised ? spese : movimenti;
        auto ds = table->GetDataSource(cn, oqoComplete, false, QStringLiteral("1 = 0"));
        ds->NewRow();
        ds->setColValue(QStringLiteral("Codice"), Variant(QStringLiteral("M%1").arg(++n)));
        ds->setColValue(QStringLiteral("Importo"), Variant(com::Currency::fromScaled(12345678)));
        ds->setColValue(QStringLiteral("Data"), Variant(c.date));
        ds->setColValue(QStringLiteral("Peso"), Variant(c.weight));
        ds->setColValue(QStringLiteral("Pezzi"), Variant(int32_t(7)));
        ds->setColValue(QStringLiteral("Saldato"), Variant(true));
        ds->setColValue(QStringLiteral("Note"), Variant(QStringLiteral("Però è già così")));
        if (c.categorised) ds->SetReference(QStringLiteral("Categoria"), category);
        Variant key;
        int reads = 0;
        {
            const kotest::StatementLog log(*cn, kind);
            key = ds->UpdateRow();
            ASSERT_EQ(log.count({QStringLiteral("INSERT INTO"), table->Name()}), 1) << log.texts().join(u'\n').toStdString();
            reads = log.count({QStringLiteral("SELECT"), QStringLiteral("FROM ") + table->Name()});
        }
        ASSERT_FALSE(key.isNullish());
        EXPECT_EQ(reads, c.readBack || kind != krxtSQLite ? 1 : 0) << c.what;

        auto fresh = table->GetDataSource(cn, oqoComplete, false, QStringLiteral("OID = ") + key.toString());
        ASSERT_TRUE(fresh->RowFirst());
        const auto shown = ds->Record()->Fields();
        const auto read = fresh->Record()->Fields();
        ASSERT_EQ(shown->Count(), read->Count());
        for (int i = 0; i < read->Count(); ++i) {
            const QString name = read->Item(i)->Name();
            EXPECT_EQ(shown->Item(name)->Value(), read->Item(i)->Value()) << name.toStdString();
        }
        EXPECT_EQ(ds->ColValue(QStringLiteral("Data")), Variant(whole));
        EXPECT_TRUE(ds->ColValue(QStringLiteral("Riferimento")).isNullish());
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, WrittenRowShown, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
