// The connection's write generation, for callers that keep what they read:
// every road that may write moves it, reads leave it, and "unchanged since"
// holds only inside one transaction of an engine whose transaction reads
// one snapshot. Another workstation's writes are never hidden by it. The
// record of the rows written in a transaction answers for every key.

#include "datasource_fixture.h"

#include "connection/connectionState_p.h"

#include "ado/Command.h"
#include "ado/Connection.h"

#include <functional>
#include <map>
#include <vector>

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

    // Our transaction has only read: on a server the other commits a new
    // price; a file's transaction holds the file from its beginning, so the
    // other waits for it (given up here at its short wait).
    const auto first = otherSets("A020", 99);
    if (snapshotEngine()) {
        EXPECT_NE(first.first, 0) << "the file is held by our transaction";
        // What the transaction kept is still what it would read.
        EXPECT_EQ(priceRead(QStringLiteral("A020")), 20.0);
        EXPECT_TRUE(cn->UnchangedSince(read));
    } else {
        EXPECT_EQ(first.first, 0) << first.second.toStdString();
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

// A read of one table stands across row statements that changed other
// tables only; whatever else ran, a statement that changed the table behind
// another table's (a trigger) or rows the engine is not told of one by one,
// and a change of an ancestor whose columns the table's rows carry, move it.
TEST_P(WriteGeneration, ATablesReadStandsAcrossRowStatementsThatChangedOtherTablesOnly)
{
    const bool file = snapshotEngine();
    if (file) {
        cn->ExecuteQueryDirect(QStringLiteral("CREATE TRIGGER RigheDiCategoria AFTER UPDATE OF Codice ON Categorie "
                                              "BEGIN UPDATE Righe SET Quantita = Quantita + 1 WHERE OID = 1; END"));
        // A table the engine names no rows of, written behind Documenti.
        cn->ExecuteQueryDirect(QStringLiteral("CREATE TABLE Promemoria (Chiave INTEGER PRIMARY KEY, Testo TEXT) WITHOUT ROWID"));
        cn->ExecuteQueryDirect(QStringLiteral("CREATE TRIGGER PromemoriaDiDocumento AFTER UPDATE OF Numero ON Documenti "
                                              "BEGIN INSERT INTO Promemoria VALUES (NEW.OID, NEW.Cliente); END"));
    }
    // Statements through the data layer: a direct statement of the library
    // opens a recordset on its text, which may give rows, and moves it all.
    const auto direct = [&](const char *sql) { return [this, sql] { cn->ADOConnection()->Execute(QLatin1String(sql)); }; };
    using Tables = std::vector<clsTable *>;
    struct Case {
        const char *what;
        std::function<void()> run;
        Tables stand, moved;
        bool fileOnly = false;
        const char *movedOutsideTheLibrary = nullptr;
    };
    clsTable *const articles = articoli.get(), *const services = servizi.get(), *const categories = categorie.get(),
                    *const documents = documenti.get(), *const rows = righe.get();
    const std::vector<Case> cases = {
        {"nothing", [] {}, {articles, services, categories, documents, rows}, {}},
        {"a new row of another table written by its data source",
         [&] {
             auto ds = source(categorie, QStringLiteral("1=0"));
             ds->NewRow();
             ds->setColValue(QStringLiteral("Codice"), QStringLiteral("C8"));
             ds->setColValue(QStringLiteral("Descrizione"), QStringLiteral("Categoria 8"));
             ds->UpdateRow();
         },
         {articles, services, documents}, {categories}},
        {"another table's rows by a statement", direct("UPDATE Documenti SET Cliente = 'x' WHERE Numero = 2"),
         {articles, services, rows}, {documents}},
        {"another table's rows by a statement on the system connection",
         [&] { cn->ADOConnectionSys()->Execute(QStringLiteral("UPDATE Documenti SET Cliente = 'y' WHERE Numero = 3")); },
         {articles, services, rows}, {documents}},
        {"another table's rows by a direct statement of the library",
         [&] { cn->ExecuteQueryDirect(QStringLiteral("UPDATE Documenti SET Cliente = 'w' WHERE Numero = 5")); }, {},
         {documents}},
        {"another table's rows deleted", direct("DELETE FROM Righe WHERE Quantita = 4"), {articles, documents}, {rows}},
        {"the table's row by its data source",
         [&] {
             auto ds = onArticle(QStringLiteral("A040"));
             ds->setColValue(QStringLiteral("Prezzo"), 40.5);
             ds->UpdateRow();
         },
         {categories, documents}, {articles, services}},
        {"the table's rows by a statement", direct("UPDATE Articoli SET Prezzo = 1 WHERE Codice = 'A041'"),
         {categories, rows}, {articles, services}},
        {"a statement that changed no row", direct("UPDATE Articoli SET Prezzo = 1 WHERE Codice = 'X'"),
         {articles, services}, {}},
        {"every row deleted at once, unseen row by row", direct("DELETE FROM Servizi"), {}, {services}},
        {"a statement that failed",
         [&] { EXPECT_NE(kotest::failureOf(direct("UPDATE Articoli SET Prezzoo = 1")).first, 0); }, {}, {articles}},
        {"a table created", direct("CREATE TABLE Appunti2 (Testo TEXT)"), {}, {articles, categories}},
        {"a row statement and a table created in one text",
         direct("UPDATE Documenti SET Cliente = 'z' WHERE Numero = 4; CREATE TABLE Appunti3 (Testo TEXT)"), {},
         {articles, documents}, true},
        {"a trigger behind another table's statement", direct("UPDATE Categorie SET Codice = Codice WHERE Codice = 'C1'"),
         {articles, services, documents}, {categories, rows}, true},
        {"rows the engine names not behind another table's statement",
         direct("UPDATE Documenti SET Numero = Numero WHERE Numero = 6"), {}, {documents}, true, "Promemoria"},
    };
    for (const Case &c : cases) {
        if (c.fileOnly && !file) continue;
        cn->BeginTrans();
        priceRead(QStringLiteral("A010"));
        const uint64_t before = cn->WriteGeneration();

        c.run();

        for (const clsTable *table : c.stand)
            EXPECT_EQ(cn->UnchangedSince(before, *table), file) << c.what << ": " << table->Name().toStdString();
        for (const clsTable *table : c.moved)
            EXPECT_FALSE(cn->UnchangedSince(before, *table)) << c.what << ": " << table->Name().toStdString();
        if (c.movedOutsideTheLibrary)
            EXPECT_FALSE(cn->ADOConnection()->TableUnchangedSince(QLatin1String(c.movedOutsideTheLibrary), before))
                << c.what;
        cn->RollbackTrans();
        EXPECT_FALSE(cn->UnchangedSince(before, *documents)) << c.what << ": the transaction ended";
    }
}

// A table asked about again by the same name, row statement after row
// statement, as a transaction adding rows asks: each answer is the one of
// that moment, for the table written and for the one asked in turn.
TEST_P(WriteGeneration, ATableAskedAgainIsAnsweredForTheStatementsRunSince)
{
    // SQLite names the tables a row statement changed; on the server every
    // write may have changed every table.
    const bool named = kind == krxtSQLite;
    const auto ado = cn->ADOConnection();
    const QString articles = QStringLiteral("Articoli"), categories = QStringLiteral("Categorie");
    const auto update = [&](const QString &sql) { ado->Execute(sql); };
    cn->BeginTrans();
    priceRead(QStringLiteral("A010"));
    uint64_t read = cn->WriteGeneration();
    // Both names asked first, so that both are known when the rows come.
    EXPECT_TRUE(ado->TableUnchangedSince(articles, read));
    EXPECT_TRUE(ado->TableUnchangedSince(categories, read));
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        update(QStringLiteral("UPDATE Articoli SET Prezzo = %1 WHERE Codice = 'A011'").arg(round));
        EXPECT_FALSE(ado->TableUnchangedSince(articles, read)) << "written after the read";
        EXPECT_FALSE(ado->TableUnchangedSince(QStringLiteral("ARTICOLI"), read)) << "the same table by another text";
        if (named) EXPECT_TRUE(ado->TableUnchangedSince(categories, read));
        const uint64_t after = cn->WriteGeneration();
        if (named) EXPECT_TRUE(ado->TableUnchangedSince(articles, after)) << "written before this read";
        read = after;
    }
    update(QStringLiteral("UPDATE Categorie SET Descrizione = 'z' WHERE Codice = 'C1'"));
    EXPECT_FALSE(ado->TableUnchangedSince(categories, read));
    if (named) EXPECT_TRUE(ado->TableUnchangedSince(articles, read));
    // The one text run again and again (as an insert is, row after row),
    // in turns with another table's: each run moves its own table only.
    const QString again = QStringLiteral("UPDATE Articoli SET Quantita = Quantita + 1 WHERE Codice = 'A011'");
    const QString other = QStringLiteral("UPDATE Categorie SET Descrizione = 'y' WHERE Codice = 'C1'");
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        for (const QString *sql : {&again, &again, &other}) {
            const bool articlesRun = sql == &again;
            read = cn->WriteGeneration();
            update(*sql);
            EXPECT_FALSE(ado->TableUnchangedSince(articlesRun ? articles : categories, read));
            if (named) EXPECT_TRUE(ado->TableUnchangedSince(articlesRun ? categories : articles, read));
        }
    }
    // A third name takes the place of one of the two; both are still told right.
    if (named) EXPECT_TRUE(ado->TableUnchangedSince(QStringLiteral("Documenti"), read));
    EXPECT_FALSE(ado->TableUnchangedSince(categories, read));
    if (named) EXPECT_TRUE(ado->TableUnchangedSince(articles, read));
    cn->RollbackTrans();
    EXPECT_FALSE(ado->TableUnchangedSince(articles, read)) << "the transaction ended";
}

INSTANTIATE_TEST_SUITE_P(Engines, WriteGeneration, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);

// The connection's record of the rows written in a transaction answers for
// each key as a map of the same writes does, whatever order the keys come in.
TEST(WrittenRows, AnswerForEachKeyAsAMapOfTheSameWrites)
{
    using Rows = kestrel::connection::WrittenKeys::Rows;
    struct Case {
        const char *name;
        std::vector<qint64> keys;
    };
    std::vector<qint64> rising, falling;
    for (qint64 k = 1; k <= 50; ++k) rising.push_back(k), falling.push_back(51 - k);
    std::vector<qint64> mixed = rising;
    mixed.resize(20);
    for (qint64 k : {5, 15, 25, 3, 30, 2, 26, 30, 1}) mixed.push_back(k);
    const Case cases[] = {
        {"rising", rising},
        {"falling", falling},
        {"rising, then lower and higher ones", mixed},
        {"each again", {7, 7, 3, 3, 9, 7, 3}},
        {"below zero", {-5, 0, -10, 4, -5, -11}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Rows rows;
        std::map<qint64, kestrel::connection::WrittenKeys::Row> model;
        uint64_t generation = 0;
        for (const qint64 key : c.keys) {
            ++generation;
            const bool added = generation % 3 != 0;
            for (auto *row : {&rows[key], &model[key]}) {
                row->generation = generation;
                row->added = row->added || added;
            }
        }
        EXPECT_EQ(rows.size(), qsizetype(model.size()));
        for (qint64 key = -12; key <= 52; ++key) {
            const auto *row = rows.find(key);
            const auto known = model.find(key);
            ASSERT_EQ(row != nullptr, known != model.end()) << key;
            if (!row) continue;
            EXPECT_EQ(row->generation, known->second.generation) << key;
            EXPECT_EQ(row->added, known->second.added) << key;
        }
        rows.clear();
        EXPECT_EQ(rows.size(), 0);
        EXPECT_EQ(rows.find(c.keys.front()), nullptr);
        // Noted again from nothing, a lower key first.
        rows[c.keys.front() - 1].generation = 7;
        rows[c.keys.front()].generation = 8;
        ASSERT_NE(rows.find(c.keys.front() - 1), nullptr);
        EXPECT_EQ(rows.find(c.keys.front() - 1)->generation, 7u);
        EXPECT_EQ(rows.find(c.keys.front())->generation, 8u);
        EXPECT_EQ(rows.size(), 2);
    }
}
