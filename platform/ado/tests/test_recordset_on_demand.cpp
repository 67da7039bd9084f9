// A recordset that reads its query's rows as they are asked for: what it
// shows is what a recordset reading every row at once shows, whatever is
// asked of it and whatever the connection does meanwhile.

#include "AdoTestSupport.h"

#include "ado/Stream.h"

using namespace ado;
using namespace adotest;
using com::Variant;

namespace {

constexpr int kArticles = 250;
constexpr int kFirstRows = 20;

QString code(int i) { return QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')); }

class OnDemand : public SharedTablesTest {
protected:
    void SetUp() override
    {
        SharedTablesTest::SetUp();
        if (HasFatalFailure()) return;
        cn->BeginTrans();
        for (int i = 1; i <= kArticles; ++i)
            cn->Execute(QStringLiteral("INSERT INTO Articoli (Codice, Descrizione, Prezzo) VALUES ('%1', 'Articolo %2', %2)")
                            .arg(code(i))
                            .arg(i));
        cn->CommitTrans();
    }
    RecordsetPtr open(const QString &sql = QStringLiteral("SELECT * FROM Articoli ORDER BY Codice"))
    {
        auto rs = Recordset::create();
        rs->setCursorLocation(adUseClient);
        rs->setReadOnDemand(kFirstRows);
        rs->Open(sql, Variant(cn), adOpenStatic, adLockOptimistic);
        return rs;
    }
    /// Only the embedded engine keeps a query open beside others.
    bool pendingExpected() const { return GetParam() == EngineKind::SQLite; }
    static QString codeHere(Recordset &rs) { return rs.Fields()->Item(QStringLiteral("Codice"))->Value().toString(); }
    /// The codes from the current row on (the cursor ends at EOF).
    static QStringList codesOnward(Recordset &rs)
    {
        QStringList out;
        for (; !rs.EOF_(); rs.MoveNext()) out << codeHere(rs);
        return out;
    }
    static QStringList allCodes()
    {
        QStringList out;
        for (int i = 1; i <= kArticles; ++i) out << code(i);
        return out;
    }
};

} // namespace

TEST_P(OnDemand, TheOpeningReadsAPageAndTheWalkReadsTheRestInOrder)
{
    auto rs = open();
    EXPECT_EQ(rs->RowsPending(), pendingExpected());
    // The count comes from the database, not from the rows read.
    EXPECT_EQ(rs->RecordCount(), kArticles);
    EXPECT_EQ(rs->RowsPending(), pendingExpected());
    EXPECT_EQ(codesOnward(*rs), allCodes());
    EXPECT_FALSE(rs->RowsPending());
    EXPECT_EQ(rs->RecordCount(), kArticles);

    // A query with fewer rows than a page reads them all at once.
    auto few = open(QStringLiteral("SELECT * FROM Articoli WHERE Codice < 'C011' ORDER BY Codice"));
    EXPECT_FALSE(few->RowsPending());
    EXPECT_EQ(few->RecordCount(), 10);
    // Rows without a key that tells them apart are read at once too.
    auto keyless = open(QStringLiteral("SELECT Codice, Prezzo FROM Articoli ORDER BY Codice"));
    EXPECT_FALSE(keyless->RowsPending());
    EXPECT_EQ(keyless->RecordCount(), kArticles);
}

TEST_P(OnDemand, TheCountIsTheQuerysWhateverItsText)
{
    struct Case {
        QString sql;
        int count;
        QString first;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("SELECT a.*, 'ORDER BY' AS t, (SELECT COUNT(*) FROM Righe r WHERE r.OID_Articolo = a.OID "
                        "ORDER BY 1) AS n FROM Articoli a WHERE a.Codice > 'C100' ORDER BY a.Codice DESC"),
         150, code(kArticles)},
        // The order decides which rows a limit keeps.
        {QStringLiteral("SELECT * FROM Articoli ORDER BY Codice DESC LIMIT 30"), 30, code(kArticles)},
        {QStringLiteral("SELECT * FROM Articoli WHERE Codice <> 'x' /* ORDER BY ( */ ORDER BY Codice -- the codes"),
         kArticles, code(1)},
        {QStringLiteral("SELECT * FROM Articoli WHERE Prezzo > 200 ORDER BY Codice;"), 50, code(201)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        auto rs = open(c.sql);
        EXPECT_EQ(rs->RowsPending(), pendingExpected());
        EXPECT_EQ(rs->RecordCount(), c.count);
        EXPECT_EQ(codeHere(*rs), c.first);
        EXPECT_EQ(codesOnward(*rs).size(), c.count);
    }
}

TEST_P(OnDemand, WhatNeedsRowsNotYetReadSeesThem)
{
    struct Case {
        const char *what;
        std::function<void(Recordset &)> act;
        QString landsOn;   // the code then current
        int count;         // RecordCount after
        bool readsToTheEnd = true;
    };
    const std::vector<Case> cases = {
        {"a filter", [](Recordset &rs) { rs.setFilter(QStringLiteral("Codice = 'C200'")); }, code(200), 1},
        {"a sort",
         [](Recordset &rs) {
             rs.setSort(QStringLiteral("Codice DESC"));
             rs.MoveFirst();
         },
         code(kArticles), kArticles},
        {"a find that finds nothing, from the last row back",
         [](Recordset &rs) {
             rs.Find(QStringLiteral("Codice = 'X'"));
             EXPECT_TRUE(rs.EOF_());
             rs.Find(QStringLiteral("Codice = 'C240'"), 0, adSearchBackward, Variant(int32_t(adBookmarkLast)));
         },
         code(240), kArticles},
        {"the last row", [](Recordset &rs) { rs.MoveLast(); }, code(kArticles), kArticles},
        // These read only as far as they go.
        {"a find", [](Recordset &rs) { rs.Find(QStringLiteral("Codice = 'C100'")); }, code(100), kArticles, false},
        {"a position", [](Recordset &rs) { rs.setAbsolutePosition(180); }, code(180), kArticles, false},
        {"a move by many rows", [](Recordset &rs) { rs.Move(150); }, code(151), kArticles, false},
        {"a move past the end", [](Recordset &rs) {
             rs.Move(kArticles + 5);
             EXPECT_TRUE(rs.EOF_());
             rs.MovePrevious();
         }, code(kArticles), kArticles},
        {"a copy saved and opened again",
         [](Recordset &rs) {
             auto stream = Stream::create();
             rs.Save(Variant(stream), adPersistXML);
             rs.Close();
             rs.Open(Variant(stream));
             rs.MoveLast();
         },
         code(kArticles), kArticles},
        {"a new row, which comes after all (the last case: it stays)",
         [](Recordset &rs) {
             rs.AddNew();
             rs.Fields()->Item(QStringLiteral("Codice"))->setValue(QStringLiteral("A000"));
             rs.Update();
             rs.MovePrevious();
         },
         code(kArticles), kArticles + 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto rs = open();
        c.act(*rs);
        ASSERT_FALSE(rs->EOF_() || rs->BOF());
        EXPECT_EQ(codeHere(*rs), c.landsOn);
        EXPECT_EQ(rs->RecordCount(), c.count);
        EXPECT_EQ(rs->RowsPending(), !c.readsToTheEnd && pendingExpected());
    }
}

TEST_P(OnDemand, ARowWrittenMeanwhileIsShownOnceWhereItWasRead)
{
    auto rs = open();
    // Moved by its write past the rows not read yet, on the index the
    // query walks; then a new row among those rows.
    rs->Fields()->Item(QStringLiteral("Codice"))->setValue(QStringLiteral("Z999"));
    rs->Update();
    cn->Execute(QStringLiteral("INSERT INTO Articoli (Codice) VALUES ('C150A')"));
    rs->MoveNext();
    rs->MoveFirst();
    QStringList shown = codesOnward(*rs);
    // Whether the query meets the new row is the engine's affair.
    shown.removeAll(QStringLiteral("C150A"));
    QStringList expected = allCodes().mid(1);
    expected.prepend(QStringLiteral("Z999"));
    EXPECT_EQ(shown, expected);
}

TEST_P(OnDemand, ARowMetAgainFurtherOnIsCountedOnce)
{
    auto rs = open();
    // Moved by its write among the rows not read yet: the query meets it a
    // second time there, while rows remain after it.
    rs->Fields()->Item(QStringLiteral("Codice"))->setValue(QStringLiteral("C100A"));
    rs->Update();
    rs->Move(150);
    EXPECT_EQ(codeHere(*rs), code(151));
    EXPECT_EQ(rs->RecordCount(), kArticles);
}

TEST_P(OnDemand, WritesAndStructureChangesMeanwhileSucceedAndTheRestIsStillRead)
{
    cn->Execute(QStringLiteral("CREATE TABLE Extra (X INT)"));
    auto other = db->connect();
    auto rs = open();
    rs->Move(30);
    // Another connection's row, then this connection's own writes: a query
    // left open would hold this one to a past state (a write then fails as
    // "database is locked") and keep it from dropping a table.
    other->Execute(QStringLiteral("INSERT INTO Articoli (Codice) VALUES ('C000')"));
    cn->Execute(QStringLiteral("INSERT INTO Articoli (Codice) VALUES ('D001')"));
    cn->Execute(QStringLiteral("DROP TABLE Extra"));
    cn->BeginTrans();
    cn->Execute(QStringLiteral("UPDATE Articoli SET Descrizione = 'nuova' WHERE Codice = 'C200'"));
    cn->CommitTrans();
    EXPECT_EQ(codeHere(*rs), code(31));
    QStringList onward = codesOnward(*rs);
    // Read again after the writes (where the rows are read on demand): the
    // new rows once each, among the rows still to read.
    const int others = int(onward.removeAll(QStringLiteral("C000"))), own = int(onward.removeAll(QStringLiteral("D001")));
    EXPECT_EQ(onward, allCodes().mid(30));
    EXPECT_EQ(others, pendingExpected() ? 1 : 0);
    EXPECT_EQ(own, pendingExpected() ? 1 : 0);
    rs->Find(QStringLiteral("Codice = 'C200'"), 0, adSearchForward, Variant(int32_t(adBookmarkFirst)));
    EXPECT_EQ(rs->Fields()->Item(QStringLiteral("Descrizione"))->Value().toString(),
              pendingExpected() ? QStringLiteral("nuova") : QStringLiteral("Articolo 200"));
}

TEST_P(OnDemand, ACloneReadsOnAfterItsOriginalClosedUntilTheConnectionCloses)
{
    auto rs = open();
    auto reader = rs->Clone(adLockReadOnly);
    rs->Close();
    EXPECT_EQ(reader->RecordCount(), kArticles);
    reader->Move(100);
    EXPECT_EQ(codeHere(*reader), code(101));
    EXPECT_EQ(codesOnward(*reader), allCodes().mid(100));
    auto another = open()->Clone(adLockReadOnly);
    cn->Close();
    EXPECT_EQ(another->State(), adStateClosed);
}

INSTANTIATE_TEST_SUITE_P(Engines, OnDemand, ::testing::ValuesIn(allEngines()));
