// A custom connection: its rows, structure checks and the partner of a copy
// go to a provider object of the program instead of a DBMS. The provider
// here records what it is handed.

#include "multiuser_schema.h"

#include "connection/clsConnection.h"
#include "connection/clsConnectionEvents.h"
#include "connection/itfCustomConnection.h"
#include "database/clsTables.h"
#include "util/modOSWinUtil.h"

#include "ado/Recordset.h"
#include "ado/engine/Engine.h"
#include "com/ComError.h"

#include "TestSupport.h"

#include <QStringList>
#include <QTemporaryDir>

#include <functional>

using com::Variant;

namespace {

// The cast is needed because the literal is too large for a signed 32-bit integer. Two different
// refusals carry this number, a busy connection in debug mode and a closed one, so the tests also
// look at the description.
constexpr int32_t kCancelled = int32_t(0x8004007C);

// Each call becomes one line of text in a shared list, so a test can check arguments and order
// together. Writes also read the connection's state flags while the call is running, which can't
// be observed once it has returned.
class RecordingProvider final : public itfCustomConnection {
public:
    ado::RecordsetPtr OnGetRecordsetEx(const QString &, const QString &,
                                       const std::shared_ptr<clsConnection> &partner) override
    {
        // Null partners are recorded too, so the vector's size is the number of queries asked.
        partners.push_back(partner);
        // Any query answers no rows, with the fields of the parameters table.
        auto rs = ado::Recordset::create();
        // A recordset built in memory needs its fields appended before it is opened.
        rs->Fields()->Append(QStringLiteral("Name"), ado::adVarWChar, 32);
        rs->Fields()->Append(QStringLiteral("Value"), ado::adVarWChar, 255);
        rs->Fields()->Append(QStringLiteral("Details"), ado::adLongVarWChar);
        rs->Fields()->Append(QStringLiteral("OID"), ado::adInteger);
        rs->Fields()->Append(QStringLiteral("vy_Signature"), ado::adDouble);
        rs->Open();
        return rs;
    }
    void OnSetRecordset(const ado::RecordsetPtr &rows, const QString &indexFields, const QString &table,
                        bool onlyCurrent) override
    {
        // The three names are replaced in a single pass, so a percent sign inside one of them
        // isn't taken for a placeholder. The lock result is used unchecked: the connection must be
        // assigned beforehand and still be alive.
        calls << QStringLiteral("set %1 %2 %3 rows=%4 updating=%5")
                     .arg(table, indexFields, onlyCurrent ? QStringLiteral("current") : QStringLiteral("all"))
                     .arg(rows->RecordCount())
                     .arg(connection.lock()->QueryingForUpdate());
        // The hook is cleared before it runs, so it fires once even if it starts another write. It
        // runs after the call is recorded, so nested calls appear later in the list.
        if (duringSet) std::exchange(duringSet, nullptr)();
        if (fail) throw com::ComError(int32_t(0x80004005), QStringLiteral("Servizio"), QStringLiteral("scrittura rifiutata"));
    }
    void OnDelRecordset(const ado::RecordsetPtr &, const QString &indexFields, const QString &table) override
    {
        // Deletes neither run the hook nor fail, which makes them suitable as the nested
        // operation.
        calls << QStringLiteral("del %1 %2 deleting=%3").arg(table, indexFields).arg(connection.lock()->QueryingForDelete());
    }
    void OnTableCheckUpdate(const std::shared_ptr<clsTable> &table) override
    {
        calls << QStringLiteral("check ") + table->Name();
    }
    void OnStopProgress() override { calls << QStringLiteral("stop"); }

    // Weak because the connection is handed this provider: shared pointers in both directions
    // would keep the two alive forever.
    std::weak_ptr<clsConnection> connection;
    QStringList calls;
    std::vector<std::shared_ptr<clsConnection>> partners;
    std::function<void()> duringSet;
    bool fail = false;
};

// Completion is recorded as well, so that the tests can prove it doesn't happen for writes. The
// flag passed to OnQuerying is left as it came.
struct QueryEvents final : ConnectionEventsListener {
    QStringList events;
    void OnQueryStart() override { events << QStringLiteral("Start"); }
    void OnQuerying(bool &) override { events << QStringLiteral("Querying"); }
    void OnQueryEnd(bool completed) override { events << QStringLiteral("End(%1)").arg(completed); }
    void OnQueryComplete(const QString &, const QString &, float) override { events << QStringLiteral("Complete"); }
};

class CustomProvider : public ::testing::Test {
protected:
    // The provider gets its connection and the listener is attached before connecting, so nothing
    // from that point on is missed. The recordset ends with one saved row, the rows=1 of the
    // expected texts.
    void SetUp() override
    {
        provider->connection = cn;
        cn->Events()->addListener(events);
        cn->ConnectEx(QStringLiteral("Servizio=negozio"), {}, {}, {}, krxtCustom, provider);
        rows = ado::Recordset::create();
        rows->Fields()->Append(QStringLiteral("Name"), ado::adVarWChar, 32);
        rows->Open();
        rows->AddNew();
        rows->Fields()->Item(QStringLiteral("Name"))->setValue(Variant("Valuta"));
        rows->Update();
    }
    // Debug mode is set through a static call and would outlive the test that turns it on.
    // Resetting it here works even when an assertion ends a test early.
    void TearDown() override { modOSWinUtil::SetDebugMode(false); }

    std::shared_ptr<RecordingProvider> provider = std::make_shared<RecordingProvider>();
    std::shared_ptr<QueryEvents> events = std::make_shared<QueryEvents>();
    std::shared_ptr<clsConnection> cn = std::make_shared<clsConnection>();
    ado::RecordsetPtr rows;
};

} // namespace

TEST_F(CustomProvider, RowsToWriteAndToDeleteGoToTheProviderWithTheirEvents)
{
    cn->CustomSetRecordset(rows, QStringLiteral("Name"), QStringLiteral("vy_Parameters"), true);
    cn->CustomDelRecordset(rows, QStringLiteral("Name"), QStringLiteral("vy_Parameters"));

    EXPECT_EQ(provider->calls, QStringList({QStringLiteral("set vy_Parameters Name current rows=1 updating=1"),
                                            QStringLiteral("del vy_Parameters Name deleting=1")}));
    EXPECT_EQ(events->events, QStringList({QStringLiteral("Start"), QStringLiteral("Querying"), QStringLiteral("End(1)"),
                                           QStringLiteral("Start"), QStringLiteral("Querying"), QStringLiteral("End(1)")}))
        << "no completion event for writes";
    // The operation is over, yet its table name and recordset stay readable until another replaces
    // them. The command is empty, since rows are handed over without SQL.
    EXPECT_FALSE(cn->Querying());
    EXPECT_EQ(cn->QueryingTableName(), QStringLiteral("vy_Parameters"));
    EXPECT_TRUE(cn->QueryingCommand().isEmpty());
    EXPECT_EQ(cn->QueryingRecordset(), rows);
}

TEST_F(CustomProvider, AProviderErrorReachesTheCallerAfterTheOperationEnds)
{
    provider->fail = true;

    const com::ComError e =
        raisedError([&] { cn->CustomSetRecordset(rows, QStringLiteral("Name"), QStringLiteral("T"), false); });

    EXPECT_EQ(e.description(), QStringLiteral("scrittura rifiutata"));
    // The end event still reports completion although the provider threw, and the update flag is
    // cleared before the error reaches the caller.
    EXPECT_EQ(events->events.last(), QStringLiteral("End(1)"));
    EXPECT_FALSE(cn->QueryingForUpdate());
}

TEST_F(CustomProvider, AWriteWhileAnotherRunsStopsItAndStillSendsItsRows)
{
    // The delete starts inside the provider's handling of the write, while the connection still
    // counts as busy.
    provider->duringSet = [&] { cn->CustomDelRecordset(rows, QStringLiteral("Name"), QStringLiteral("T")); };

    cn->CustomSetRecordset(rows, QStringLiteral("Name"), QStringLiteral("T"), false);

    // The running write is recorded first, then the provider is told to stop, and only then does
    // the nested delete reach it.
    EXPECT_EQ(provider->calls, QStringList({QStringLiteral("set T Name all rows=1 updating=1"), QStringLiteral("stop"),
                                            QStringLiteral("del T Name deleting=1")}));

    // In debug mode the second operation is refused with an error instead of stopping the first.
    modOSWinUtil::SetDebugMode(true);
    // The hook must be assigned again because the first write used it up. It catches the error
    // itself, so the outer write goes on normally.
    provider->duringSet = [&] {
        const com::ComError e =
            raisedError([&] { cn->CustomDelRecordset(rows, QStringLiteral("Name"), QStringLiteral("T")); });
        EXPECT_EQ(e.number(), kCancelled);
        EXPECT_TRUE(e.description().contains(
            QStringLiteral("Una precedente operazione sui dati risulta ancora in esecuzione")));
    };
    cn->CustomSetRecordset(rows, QStringLiteral("Name"), QStringLiteral("T"), false);
    // The list still holds the delete from the first half, so only its last entry can show that no
    // new one was sent.
    EXPECT_FALSE(provider->calls.last().startsWith(QStringLiteral("del")));
}

TEST_F(CustomProvider, AClosedConnectionSendsNothing)
{
    cn->Disconnect(true);

    const com::ComError e = raisedError([&] { cn->CustomSetRecordset(rows, {}, QStringLiteral("T"), false); });

    // The closed connection refuses with the same number as a busy one, and the text tells them
    // apart. Only write entries are searched for, so anything recorded while disconnecting doesn't
    // matter.
    EXPECT_EQ(e.number(), kCancelled);
    EXPECT_TRUE(e.description().endsWith(QStringLiteral("La connessione risulta chiusa")));
    EXPECT_TRUE(provider->calls.filter(QStringLiteral("set")).isEmpty());
}

TEST_F(CustomProvider, TheStructureCheckIsTheProvidersAndSoIsTheCopysPartner)
{
    auto db = kotest::shopDatabase();
    // This checks the whole definition, giving one provider call for each table. The direct call
    // below adds a single further check.
    db->DB_CheckUpdate(*cn);
    QString checked;
    cn->CustomTableCheckUpdate(db->Tables()->Item(Variant("Articoli")), true, true, false, false, false, checked);

    // Every table in collection order, then the one asked for; the
    // structure marks are the provider's rows to write.
    QStringList expected;
    // The collection counts from 1, so the loop includes Count itself.
    for (int i = 1; i <= db->Tables()->Count(); ++i)
        expected << QStringLiteral("check ") + db->Tables()->Item(Variant(i))->Name();
    expected << QStringLiteral("check Articoli");
    EXPECT_EQ(provider->calls.filter(QStringLiteral("check ")), expected);
    EXPECT_EQ(provider->calls.filter(QStringLiteral("set vy_Parameters Name all rows=1")).size(), 3);
    // The name has a comma on both sides, so a search for it with its commas can't match part of a
    // longer name.
    EXPECT_EQ(checked, QStringLiteral(",Articoli,"));

    // Queries made during the structure check have recorded partners too, so the list starts
    // afresh before the two that matter.
    provider->partners.clear();
    auto partner = std::make_shared<clsConnection>();
    // The partner is never connected, since only its identity is compared. It is handed over
    // between start and stop, and the query after the stop gets null.
    cn->MultipleOperationCacheStartEx(partner);
    cn->GetRecordset(QStringLiteral("SELECT * FROM Articoli"));
    cn->MultipleOperationCacheStop();
    cn->GetRecordset(QStringLiteral("SELECT * FROM Articoli"));
    // An assertion that ends the test is needed here, because the next lines index the vector.
    ASSERT_EQ(provider->partners.size(), 2u);
    EXPECT_EQ(provider->partners[0], partner);
    EXPECT_EQ(provider->partners[1], nullptr);
}

TEST(CustomProviderMissing, SendsNothingAndChecksNothing)
{
    // A SQLite connection has no provider object, so the custom calls must do nothing and raise no
    // error, even with a recordset that was never opened.
    auto cn = std::make_shared<clsConnection>();
    QTemporaryDir folder;
    cn->ConnectEx(kotest::newSqliteFile(folder.filePath(QStringLiteral("a.sqlite"))), {}, {}, {}, krxtSQLite);
    auto rs = ado::Recordset::create();

    cn->CustomSetRecordset(rs, QStringLiteral("Name"), QStringLiteral("vy_Parameters"), false);
    QString checked;
    cn->CustomTableCheckUpdate(kotest::shopDatabase()->Tables()->Item(Variant("Articoli")), true, true, false, false,
                               false, checked);

    EXPECT_FALSE(cn->IsCustom());
    // The table name is noted even though no rows go anywhere. The list of checked tables stays
    // empty and the table isn't created in the database file.
    EXPECT_EQ(cn->QueryingTableName(), QStringLiteral("vy_Parameters"));
    EXPECT_TRUE(checked.isEmpty());
    EXPECT_FALSE(cn->ExistTable(QStringLiteral("Articoli")));
}
