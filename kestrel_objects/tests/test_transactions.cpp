// Transactions of a connection on real databases: levels counted on the
// connection and at most one provider transaction, joined and forced begins,
// rollback leaving the data as it was, the system connection outside the
// application's transactions on a server, and the traces of the counting.

#include "test_connection_fixture.h"

#include "connection/ScopedTransaction.h"
#include "connection/clsConnectionInternal_p.h"
#include "connection/connection_p.h"
#include "connection/itfCustomConnection.h"
#include "table/clsTable.h"
#include "table/clsTableInternal_p.h"
#include "util/modLibTools.h"
#include "util/modOSWinUtil.h"

#include "ado/Connection.h"

#include <QStringList>

#include <cmath>
#include <string>

using com::ComError;
using com::Variant;

namespace {

// Exercises the counting of transaction levels against real rows. The connection under test, cn,
// is opened with transactions on and does the writing, while count() looks from outside its
// transaction and ownCount() from within, so comparing them tells pending work from committed
// work. Tests about connections that keep transactions off open their own, named plain. The
// starting point is three articles, A1, B2 and C3, and the expected counts are worked out from
// there. The last test uses no database at all and checks the counter alone.
class TransactionsOnEngine : public kotest::OnEngine {
protected:
    void SetUp() override
    {
        kotest::OnEngine::SetUp();
        // Opened after the base set-up, with vybTrue turning transactions on; the tests that need
        // them off pass vybFalse.
        cn = connect(kratMultiUser, vybTrue);
    }

    // Goes through cn, so the delete belongs to whatever transaction cn has open.
    void deleteOne(const char *code)
    {
        cn->ExecuteQueryDirect(QStringLiteral("DELETE FROM Articoli WHERE Codice = '%1'").arg(QLatin1String(code)));
    }
    /// Rows as the connection itself sees them (inside its transaction).
    int ownCount()
    {
        auto rs = cn->GetRecordset(QStringLiteral("SELECT COUNT(*) FROM Articoli"));
        return rs->Fields()->Item(0)->Value().toLong();
    }

    std::shared_ptr<clsConnection> cn;
};

} // namespace

TEST_P(TransactionsOnEngine, RollbackLeavesTheDataUntouched)
{
    cn->BeginTrans();
    deleteOne("A1");
    cn->ExecuteQueryDirect(QStringLiteral("UPDATE Articoli SET Prezzo = 0"));
    // Three articles less A1, seen from inside while the transaction is still open.
    EXPECT_EQ(ownCount(), 2);

    cn->RollbackTrans();

    EXPECT_EQ(count(), 3);
    EXPECT_EQ(count(QStringLiteral("Prezzo = 0")), 0);
    EXPECT_FALSE(cn->TransStarted());
}

// An unforced begin inside an open transaction adds no level, so callers that nest this way do not
// get a commit each: the first one ends the work of both.
TEST_P(TransactionsOnEngine, AnUnforcedBeginJoinsAndTheFirstCommitEndsAll)
{
    cn->BeginTrans();
    cn->BeginTrans();
    EXPECT_EQ(cn->TransStartedCount(), 1);
    deleteOne("A1");

    cn->CommitTrans();

    EXPECT_EQ(cn->TransStartedCount(), 0);
    EXPECT_EQ(count(), 2) << "committed at the provider";
    cn->CommitTrans();  // nothing open: counted as such, no provider call
    EXPECT_EQ(cn->TransStartedCount(), 0);
}

// A forced begin adds a level to the counter, but the provider still has one transaction, so an
// inner rollback cannot take back the inner work by itself.
TEST_P(TransactionsOnEngine, ForcedLevelsAreCountedAndOnlyTheOutermostReachesTheProvider)
{
    cn->BeginTrans();
    deleteOne("A1");
    cn->BeginTrans(true);
    deleteOne("B2");
    EXPECT_EQ(cn->TransStartedCount(), 2);

    cn->RollbackTrans();  // the inner level alone undoes nothing

    EXPECT_EQ(cn->TransStartedCount(), 1);
    // Both deletes are still in force after the inner rollback: 3 - 2 = 1.
    EXPECT_EQ(ownCount(), 1);
    cn->RollbackTrans();
    EXPECT_EQ(count(), 3) << "the outermost rollback undoes both levels";
}

TEST_P(TransactionsOnEngine, ClosingAllLevelsAtOnce)
{
    cn->BeginTrans();
    cn->BeginTrans(true);
    cn->BeginTrans(true);
    deleteOne("C3");

    // One call with true takes the counter from 3 to 0 and commits, where a plain commit would
    // only go down to 2.
    cn->CommitTrans(true);

    EXPECT_EQ(cn->TransStartedCount(), 0);
    EXPECT_EQ(count(), 2);
}

// With the setting off, an unforced begin is neither counted nor passed on, and statements take
// effect at once. A forced begin overrides the setting.
TEST_P(TransactionsOnEngine, WithoutTransactionsOnlyAForcedBeginStartsOne)
{
    auto plain = connect(kratMultiUser, vybFalse);
    ASSERT_FALSE(plain->UseTransaction());

    plain->BeginTrans();
    plain->ExecuteQueryDirect(QStringLiteral("DELETE FROM Articoli WHERE Codice = 'A1'"));
    EXPECT_EQ(plain->TransStartedCount(), 0);
    EXPECT_EQ(count(), 2) << "written at once";
    plain->CommitTrans();

    plain->BeginTrans(true);
    plain->BeginTrans(true);
    plain->ExecuteQueryDirect(QStringLiteral("DELETE FROM Articoli WHERE Codice = 'B2'"));
    EXPECT_EQ(plain->TransStartedCount(), 2);
    // Only lowers the counter from 2 to 1; the delete of B2 stays pending and the rollback that
    // follows can still undo it.
    plain->CommitTrans();
    EXPECT_EQ(plain->TransStartedCount(), 1);
    plain->RollbackTrans();
    EXPECT_EQ(count(), 2) << "the forced transaction was rolled back";
}

// A row write's own transaction, on a connection that keeps transactions
// off: what it wrote reaches the database at its end or not at all; a
// transaction of the program's begun inside it keeps or drops its own
// steps only; one still open when the write ends takes the write with it.
TEST_P(TransactionsOnEngine, ARowWritesOwnTransactionHoldsTheProgramsTransactionsBegunInside)
{
    struct Case {
        bool innerCommits, writeCommits;
        int left;  // of the three articles, after A1 deleted by the write and B2 inside
    };
    // With both committed only C3 is left. An inner rollback brings back B2, leaving 2; a rollback
    // of the write brings back everything, whatever the inner transaction did.
    constexpr Case kCases[] = {{true, true, 1}, {false, true, 2}, {true, false, 3}, {false, false, 3}};
    for (const Case &c : kCases) {
        SCOPED_TRACE(std::string(c.innerCommits ? "inner commit" : "inner rollback")
                     + (c.writeCommits ? ", write commit" : ", write rollback"));
        // Restores the three articles whatever the previous case left. Deleting both codes first
        // avoids duplicates when they are still there; C3 is not touched inside the loop.
        admin->execute(QStringLiteral("DELETE FROM Articoli WHERE Codice IN ('A1', 'B2')"));
        admin->execute(QStringLiteral("INSERT INTO Articoli (Codice, Descrizione, Prezzo) VALUES ('A1', 'Vite', 0.5)"));
        admin->execute(QStringLiteral("INSERT INTO Articoli (Codice, Descrizione, Prezzo) VALUES ('B2', 'Bullone', 1.25)"));
        // A new connection for each case, so no level or open transaction carries over from the
        // one before.
        auto plain = connect(kratMultiUser, vybFalse);

        ASSERT_TRUE(clsConnectionLibrary::BeginOwnWrite(*plain));
        EXPECT_FALSE(plain->TransStarted()) << "no transaction of the program's";
        EXPECT_FALSE(clsConnectionLibrary::BeginOwnWrite(*plain)) << "a write inside joins";
        plain->ExecuteQueryDirect(QStringLiteral("DELETE FROM Articoli WHERE Codice = 'A1'"));
        // Forced, because on this connection an unforced begin would start nothing.
        plain->BeginTrans(true);
        plain->ExecuteQueryDirect(QStringLiteral("DELETE FROM Articoli WHERE Codice = 'B2'"));
        if (c.innerCommits) plain->CommitTrans();
        else plain->RollbackTrans();
        // The write's own transaction is not part of this count, which is back to 0 although the
        // provider's transaction is still open.
        EXPECT_EQ(plain->TransStartedCount(), 0);
        EXPECT_EQ(count(), 3) << "nothing reached the database before the write's end";
        clsConnectionLibrary::EndOwnWrite(*plain, c.writeCommits);

        EXPECT_EQ(count(), c.left);
        EXPECT_FALSE(plain->ADOConnection()->InTransaction());
    }

    // The last case was rolled back and left three articles, so two remain from here on.
    admin->execute(QStringLiteral("DELETE FROM Articoli WHERE Codice = 'C3'"));
    auto plain = connect(kratMultiUser, vybFalse);
    ASSERT_TRUE(clsConnectionLibrary::BeginOwnWrite(*plain));
    plain->ExecuteQueryDirect(QStringLiteral("DELETE FROM Articoli WHERE Codice = 'A1'"));
    plain->BeginTrans(true);
    // A commit is asked for, but the program's transaction is still open and takes over the write:
    // from outside, A1 is still there.
    clsConnectionLibrary::EndOwnWrite(*plain, true);
    EXPECT_EQ(count(), 2) << "the write went into the program's transaction";
    EXPECT_EQ(plain->TransStartedCount(), 1);
    plain->ExecuteQueryDirect(QStringLiteral("DELETE FROM Articoli WHERE Codice = 'B2'"));
    plain->RollbackTrans();
    EXPECT_EQ(count(), 2) << "and went with its rollback";
    cn->BeginTrans();
    EXPECT_FALSE(clsConnectionLibrary::BeginOwnWrite(*cn)) << "a write joins the program's open transaction";
    cn->RollbackTrans();
}

// The same two inserts and one rollback give different results by engine, depending on whether the
// system connection is a separate one.
TEST_P(TransactionsOnEngine, SystemConnectionWritesStayOutsideOnAServerOnly)
{
    cn->BeginTrans();
    cn->ExecuteQueryDirectSys(QStringLiteral("INSERT INTO Articoli (Codice) VALUES ('SYS')"));
    cn->ExecuteQueryDirect(QStringLiteral("INSERT INTO Articoli (Codice) VALUES ('APP')"));

    cn->RollbackTrans();

    EXPECT_EQ(count(QStringLiteral("Codice = 'APP'")), 0);
    // A local file has one handle: the library's writes share the transaction.
    EXPECT_EQ(count(QStringLiteral("Codice = 'SYS'")), kind() == krxtODBC ? 1 : 0);
}

// Opens two levels and then disconnects without closing either of them.
TEST_P(TransactionsOnEngine, DisconnectingRollsBackAnOpenTransaction)
{
    cn->BeginTrans();
    cn->BeginTrans(true);
    deleteOne("A1");

    cn->Disconnect(true);

    EXPECT_EQ(count(), 3);
    EXPECT_EQ(cn->TransStartedCount(), 1) << "one rollback of one level, the provider's transaction gone with it";
}

TEST_P(TransactionsOnEngine, ScopedLevelRollsBackWhenItsWorkFails)
{
    try {
        ScopedTransaction tx(*cn);
        deleteOne("A1");
        // No table has this name, so the statement throws and commit() is not reached. Leaving the
        // scope then rolls back the delete of A1.
        cn->ExecuteQueryDirect(QStringLiteral("DELETE FROM Nessuna"));
        tx.commit();
    } catch (const ComError &) {
    }
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(cn->TransStartedCount(), 0);

    {
        // The same work without the failure: commit() has run before the scope ends, so nothing is
        // undone.
        ScopedTransaction tx(*cn);
        deleteOne("A1");
        tx.commit();
    }
    EXPECT_EQ(count(), 2);
}

TEST_P(TransactionsOnEngine, DateUpdatesAndIdentifierOfTheTransaction)
{
    EXPECT_EQ(cn->TransID(), Variant(0.0)) << "no transaction has ended yet";
    // Raises the counter before any transaction starts, so the 0 expected below can come only from
    // the reset.
    clsConnectionInternal::AddTransUpdate(*cn);

    cn->BeginTrans();
    EXPECT_EQ(cn->TransUpdates(), 0) << "reset by the start";
    EXPECT_EQ(clsConnectionInternal::AddTransUpdate(*cn), 1);
    EXPECT_EQ(clsConnectionInternal::AddTransUpdate(*cn), 2);
    const double started = cn->TransStartedDate().serial;
    // The whole part of a date serial is the day and the fraction the time, so floor() turns
    // 45000.75 into 45000, midnight of that day.
    EXPECT_EQ(started, std::floor(modOSWinUtil::GetLibraryNow().serial)) << "the day, at midnight";
    cn->CommitTrans();
    const Variant first = cn->TransID();
    EXPECT_GT(first.toDouble(), 0.0);
    EXPECT_EQ(cn->TransUpdates(), 2) << "kept after the end";

    // The identifier has to grow even though there is nothing to roll back, so it marks end
    // processing and not only real transactions.
    cn->RollbackTrans();  // none open: the end processing still renews the identifier

    EXPECT_GT(cn->TransID().toDouble(), first.toDouble());
}

// Two table objects point at the same physical table and differ only in their flags, so the
// connection chosen depends on the flags alone.
TEST_P(TransactionsOnEngine, SystemTablesUseTheSystemConnectionButCrossReferenceTablesDoNot)
{
    auto system = clsTableInternal::Create();
    system->SetName(QStringLiteral("Articoli"));
    clsTableInternal::SetSystemTable(*system, true);
    auto crossReference = clsTableInternal::Create();
    crossReference->SetName(QStringLiteral("Articoli"));
    clsTableInternal::SetSystemTable(*crossReference, true);
    // Set in addition to the system flag and stronger than it: the row XR is written inside the
    // application's transaction and goes with its rollback.
    clsTableInternal::SetCrossReferenceTable(*crossReference, true);
    cn->BeginTrans();

    cn->ExecuteQueryDirectEx(QStringLiteral("INSERT INTO Articoli (Codice) VALUES ('SYS')"), *system);
    cn->ExecuteQueryDirectEx(QStringLiteral("INSERT INTO Articoli (Codice) VALUES ('XR')"), *crossReference);
    cn->RollbackTrans();

    EXPECT_EQ(cn->ADOConnectionEx(*system), cn->ADOConnectionSys());
    EXPECT_EQ(cn->ADOConnectionEx(*crossReference), cn->ADOConnection());
    EXPECT_EQ(count(QStringLiteral("Codice = 'SYS'")), kind() == krxtODBC ? 1 : 0);
    EXPECT_EQ(count(QStringLiteral("Codice = 'XR'")), 0);
}

TEST_P(TransactionsOnEngine, ProviderSupportIsReportedByTheConnection)
{
    EXPECT_EQ(cn->ProviderTransactionSupported(), vybTrue);

    // Changes only the declared provider type of a connection already open; the answers below
    // follow that type and not the database behind it.
    cn->setProviderType(krxtMSJet351);

    EXPECT_EQ(cn->ProviderTransactionSupported(), vybFalse);
    // The connection was opened with transactions on, but a provider without them overrides the
    // setting.
    EXPECT_FALSE(cn->UseTransaction());
}

// Walks the counter through its cases in order: two forced begins, a commit at level 2, a commit
// of all levels at level 1, then a commit and a rollback with nothing open.
TEST_P(TransactionsOnEngine, CountingIsTraced)
{
    // Opened before the connection, so the messages of the begins and ends below find the file in
    // place.
    kotest::TraceFile trace(folder.filePath(QStringLiteral("trace.txt")));
    auto plain = connect(kratMultiUser, vybFalse);

    plain->BeginTrans(true);
    plain->BeginTrans(true);
    plain->CommitTrans();
    plain->CommitTrans(true);
    plain->CommitTrans();
    plain->RollbackTrans();

    // The number in brackets is the level at which the call was handled. The texts are matched
    // literally, so they must be spelled exactly as the library writes them.
    EXPECT_TRUE(trace.contains(QStringLiteral("BEGIN(1): Inizio transazione forzata")));
    EXPECT_TRUE(trace.contains(QStringLiteral("BEGIN(2): Inizio transazione forzata")));
    EXPECT_TRUE(trace.contains(QStringLiteral("COMMIT(2): Operazione non supportata su transazioni nidificate")));
    EXPECT_TRUE(trace.contains(QStringLiteral("COMMIT(1): Transazione non supportata dal provider")));
    EXPECT_TRUE(trace.contains(QStringLiteral("COMMIT(1): Operazione di fine tranzazione globale")));
    EXPECT_TRUE(trace.contains(QStringLiteral("COMMIT: Operazione non supportata se trnsazione non attivata")));
    EXPECT_TRUE(trace.contains(QStringLiteral("ROLLBACK: Operazione non supportata se transazione non attivata")));
}

INSTANTIATE_TEST_SUITE_P(Engines, TransactionsOnEngine, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);

// Not parameterised by engine, as a custom connection has no database behind it. Begins and
// commits then work on the counter alone.
TEST(TransactionsCustom, LevelsAreCountedWithoutAProvider)
{
    clsConnection cn;
    cn.ConnectEx(QStringLiteral("Servizio=1"), {}, {}, {}, krxtCustom, std::make_shared<itfCustomConnection>());

    cn.BeginTrans();
    // Forced, so it adds a second level; an unforced one would have joined the first and left the
    // count at 1.
    cn.BeginTrans(true);

    EXPECT_EQ(cn.TransStartedCount(), 2) << "without a provider to ask, the setting alone starts the count";
    cn.CommitTrans(true);
    EXPECT_EQ(cn.TransStartedCount(), 0);
}
