// Values the database gives a new row itself: where the connection cannot
// tell after an insert what the server stored beyond a key it counted, a
// row whose key is the program's own is read back at once, so the data
// source shows what the table holds.

#include "datasource_fixture.h"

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
