// The connection's write generation, for callers that keep what they read:
// every road that may write moves it, reads leave it, and "unchanged since"
// holds only inside one transaction of an engine whose transaction reads
// one snapshot. Another workstation's writes are never hidden by it.

#include "datasource_fixture.h"

#include "ado/Command.h"
#include "ado/Connection.h"

#include <functional>

using com::Variant;

namespace {

class WriteGeneration : public kotest::DataSourceArchive {
protected:
    void SetUp() override
    {
        kotest::DataSourceArchive::SetUp();
        if (HasFatalFailure()) return;
        cn = ScratchArchive::connect(kratMultiUser, vybTrue);
        // The first data source logs the user in: a write of its own.
        source(categorie)->OpenData();
    }

    /// The price of an article as this connection reads it now.
    double priceRead(const QString &code)
    {
        auto rs = cn->GetRecordset(QStringLiteral("SELECT Prezzo FROM Articoli WHERE Codice = '") + code
                                   + QLatin1Char('\''));
        return rs->Fields()->Item(0)->Value().toDouble();
    }

    bool snapshotEngine() const { return kind == krxtSQLite; }
};

} // namespace

TEST_P(WriteGeneration, EveryRoadThatMayWriteMovesItAndReadsDoNot)
{
    struct Case {
        const char *what;
        bool writes;
        std::function<void()> run;
    };
    const std::vector<Case> cases = {
        {"a query", false, [&] { priceRead(QStringLiteral("A001")); }},
        {"a data source opened and its reference read", false,
         [&] {
             auto ds = source(articoli, QStringLiteral("Codice = 'A002'"));
             ds->OpenData();
             ds->ColValue(QStringLiteral("Categoria.Descrizione"));
         }},
        {"a new row written", true,
         [&] {
             auto ds = source(categorie, QStringLiteral("1=0"));
             ds->NewRow();
             ds->setColValue(QStringLiteral("Codice"), QStringLiteral("C9"));
             ds->setColValue(QStringLiteral("Descrizione"), QStringLiteral("Categoria 9"));
             ds->UpdateRow();
         }},
        {"a stored row written", true,
         [&] {
             auto ds = onArticle(QStringLiteral("A003"));
             ds->setColValue(QStringLiteral("Prezzo"), 33.5);
             ds->UpdateRow();
         }},
        {"a row deleted", true, [&] { onArticle(QStringLiteral("A004"))->DeleteRow(); }},
        {"a direct statement", true,
         [&] { cn->ExecuteQueryDirect(QStringLiteral("UPDATE Articoli SET Prezzo = 5 WHERE Codice = 'A005'")); }},
        {"a direct statement on the system connection", true,
         [&] { cn->ExecuteQueryDirectSys(QStringLiteral("UPDATE Categorie SET Descrizione = 'x' WHERE Codice = 'C1'")); }},
        {"a statement run on the data-layer connection", true,
         [&] { cn->ADOConnection()->Execute(QStringLiteral("UPDATE Articoli SET Prezzo = 6 WHERE Codice = 'A006'")); }},
        {"a prepared statement with parameters", true,
         [&] {
             auto cmd = ado::Command::create();
             cmd->setActiveConnection(cn->ADOConnection());
             cmd->setCommandText(QStringLiteral("UPDATE Articoli SET Prezzo = ? WHERE Codice = ?"));
             cmd->Parameters()->Append(cmd->CreateParameter(QStringLiteral("p"), ado::adDouble, ado::adParamInput, 0, 7.0));
             cmd->Parameters()->Append(
                 cmd->CreateParameter(QStringLiteral("c"), ado::adBSTR, ado::adParamInput, 20, QStringLiteral("A007")));
             cmd->Execute();
         }},
        {"a table created", true,
         [&] {
             cn->ExecuteQueryDirect(QStringLiteral("CREATE TABLE Appunti (Testo %1)")
                                        .arg(modGlobal::GetADODataTypeNameForSQL(krxdText, 20, kind,
                                                                                 modGlobal::kNullable, false)));
         }},
        {"a forced inner level rolled back", false,
         [&] {
             cn->BeginTrans(true);
             cn->RollbackTrans();
         }},
    };
    for (const Case &c : cases) {
        cn->BeginTrans();
        priceRead(QStringLiteral("A010"));  // the snapshot is taken by the first read
        const uint64_t before = cn->WriteGeneration();

        c.run();

        if (c.writes) EXPECT_NE(cn->WriteGeneration(), before) << c.what;
        else EXPECT_EQ(cn->WriteGeneration(), before) << c.what;
        EXPECT_EQ(cn->UnchangedSince(before), snapshotEngine() && !c.writes) << c.what;
        cn->RollbackTrans();
        EXPECT_FALSE(cn->UnchangedSince(before)) << c.what << ": the transaction ended";
    }
}

TEST_P(WriteGeneration, UnchangedOnlyWithinTheTransactionItWasTakenIn)
{
    const uint64_t outside = cn->WriteGeneration();
    EXPECT_FALSE(cn->UnchangedSince(outside)) << "no transaction: every read is its own";

    cn->BeginTrans();
    EXPECT_FALSE(cn->UnchangedSince(outside)) << "taken before the transaction began";
    const uint64_t inside = cn->WriteGeneration();
    EXPECT_EQ(cn->UnchangedSince(inside), snapshotEngine());
    cn->CommitTrans();

    cn->BeginTrans();
    EXPECT_FALSE(cn->UnchangedSince(inside)) << "taken in the transaction before";
    cn->RollbackTrans();

    auto other = ScratchArchive::connect(kratMultiUser, vybTrue);
    other->BeginTrans();
    EXPECT_FALSE(other->UnchangedSince(inside)) << "another connection's generation";
    EXPECT_NE(other->WriteGeneration(), cn->WriteGeneration());
    other->RollbackTrans();

    auto plain = ScratchArchive::connect(kratMultiUser, vybFalse);
    plain->BeginTrans();
    EXPECT_FALSE(plain->UnchangedSince(plain->WriteGeneration())) << "a begin that starts no provider transaction";
    plain->CommitTrans();
}

TEST_P(WriteGeneration, AnotherConnectionsCommitIsNeverHidden)
{
    // The other workstation, with a short wait for locks where the file has them.
    auto other = std::make_shared<clsConnection>();
    other->ConnectEx(connectionString() + (kind == krxtSQLite ? QStringLiteral(";Busy Timeout=100") : QString()), {},
                     {}, {}, kind, nullptr, 0, kratMultiUser, vybFalse);
    const auto otherSets = [&](const char *code, double price) {
        return kotest::failureOf([&] {
            other->ExecuteQueryDirect(
                QStringLiteral("UPDATE Articoli SET Prezzo = %1 WHERE Codice = '%2'").arg(price).arg(QLatin1String(code)));
        });
    };

    cn->BeginTrans();
    ASSERT_EQ(priceRead(QStringLiteral("A020")), 20.0);
    const uint64_t read = cn->WriteGeneration();

    // Our transaction has only read: the other commits a new price.
    EXPECT_EQ(otherSets("A020", 99).first, 0);

    if (snapshotEngine()) {
        // The transaction goes on reading its snapshot, so what it kept is
        // still what it would read.
        EXPECT_EQ(priceRead(QStringLiteral("A020")), 20.0);
        EXPECT_TRUE(cn->UnchangedSince(read));
    } else {
        EXPECT_EQ(priceRead(QStringLiteral("A020")), 99.0) << "READ COMMITTED sees the commit";
        EXPECT_FALSE(cn->UnchangedSince(read));
    }
    cn->RollbackTrans();

    // Once our transaction has written, a file engine holds the other's
    // write off until it ends; a server locks the row written only.
    cn->BeginTrans();
    cn->ExecuteQueryDirect(QStringLiteral("UPDATE Articoli SET Prezzo = 30.5 WHERE Codice = 'A030'"));
    const uint64_t written = cn->WriteGeneration();
    const auto refused = otherSets("A021", 98);
    if (snapshotEngine()) {
        EXPECT_NE(refused.first, 0) << "the file is locked by our transaction";
        EXPECT_EQ(priceRead(QStringLiteral("A021")), 21.0);
        EXPECT_TRUE(cn->UnchangedSince(written));
    } else {
        EXPECT_EQ(refused.first, 0) << refused.second.toStdString();
        EXPECT_EQ(priceRead(QStringLiteral("A021")), 98.0);
        EXPECT_FALSE(cn->UnchangedSince(written));
    }
    cn->CommitTrans();
    EXPECT_EQ(scalar(QStringLiteral("SELECT Prezzo FROM Articoli WHERE Codice = 'A021'")).toDouble(),
              snapshotEngine() ? 21.0 : 98.0);
}

INSTANTIATE_TEST_SUITE_P(Engines, WriteGeneration, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
