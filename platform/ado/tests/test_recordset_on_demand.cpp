// A recordset that reads its query's rows as they are asked for: what it
// shows is what a recordset reading every row at once shows, whatever is
// asked of it and whatever the connection does meanwhile.

#include "AdoTestSupport.h"

#include "ado/Stream.h"

#include <QSet>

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
    /// The same query read whole at its opening.
    RecordsetPtr openAtOnce(const QString &sql)
    {
        auto rs = Recordset::create();
        rs->setCursorLocation(adUseClient);
        rs->Open(sql, Variant(cn), adOpenStatic, adLockOptimistic);
        return rs;
    }
    bool sqlite() const { return GetParam() == EngineKind::SQLite; }
    static QString codeHere(Recordset &rs) { return rs.Fields()->Item(QStringLiteral("Codice"))->Value().toString(); }
    /// The codes from the current row on (the cursor ends at EOF).
    static QStringList codesOnward(Recordset &rs)
    {
        QStringList out;
        for (; !rs.EOF_(); rs.MoveNext()) out << codeHere(rs);
        return out;
    }
    /// The walk from the first row meets the rows of the query read at once.
    static void expectTheRowsOf(Recordset &atOnce, Recordset &rs)
    {
        rs.MoveFirst();
        QStringList codes = codesOnward(rs), expected;
        for (atOnce.MoveFirst(); !atOnce.EOF_(); atOnce.MoveNext()) expected << codeHere(atOnce);
        codes.sort();
        expected.sort();
        EXPECT_EQ(codes, expected);
        EXPECT_EQ(rs.RecordCount(), atOnce.RecordCount());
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
    EXPECT_TRUE(rs->RowsPending());
    // The count comes from the database, not from the rows read.
    EXPECT_EQ(rs->RecordCount(), kArticles);
    EXPECT_TRUE(rs->RowsPending());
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
        bool pendingOnServer = true;  // a LIMIT of its own leaves no keyset read
    };
    const std::vector<Case> cases = {
        {QStringLiteral("SELECT a.*, 'ORDER BY' AS t, (SELECT COUNT(*) FROM Righe r WHERE r.OID_Articolo = a.OID "
                        "ORDER BY 1) AS n FROM Articoli a WHERE a.Codice > 'C100' ORDER BY a.Codice DESC"),
         150, code(kArticles)},
        // The order decides which rows a limit keeps.
        {QStringLiteral("SELECT * FROM Articoli ORDER BY Codice DESC LIMIT 30"), 30, code(kArticles), false},
        {QStringLiteral("SELECT * FROM Articoli WHERE Codice <> 'x' /* ORDER BY ( */ ORDER BY Codice -- the codes"),
         kArticles, code(1)},
        {QStringLiteral("SELECT * FROM Articoli WHERE Prezzo > 200 ORDER BY Codice;"), 50, code(201)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        auto rs = open(c.sql);
        EXPECT_EQ(rs->RowsPending(), sqlite() || c.pendingOnServer);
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
        EXPECT_EQ(rs->RowsPending(), !c.readsToTheEnd);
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
    cn->Execute(QStringLiteral("UPDATE Articoli SET Descrizione = 'nuova' WHERE Codice = 'C245'"));
    cn->CommitTrans();
    EXPECT_EQ(codeHere(*rs), code(31));
    QStringList onward = codesOnward(*rs);
    // Read on after the last row met: the new row after it once, the one
    // before it not.
    const int others = int(onward.removeAll(QStringLiteral("C000"))), own = int(onward.removeAll(QStringLiteral("D001")));
    EXPECT_EQ(onward, allCodes().mid(30));
    EXPECT_EQ(others, 0);
    EXPECT_EQ(own, 1);
    // A row not read yet (a page from the server holds 200).
    rs->Find(QStringLiteral("Codice = 'C245'"), 0, adSearchForward, Variant(int32_t(adBookmarkFirst)));
    EXPECT_EQ(rs->Fields()->Item(QStringLiteral("Descrizione"))->Value().toString(), QStringLiteral("nuova"));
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

TEST_P(OnDemand, RowsToldApartByEveryKeyColumnAreEachShownOnceAfterAWrite)
{
    // Two lines for each of the first 40 articles; a table keyed by two
    // columns whose first repeats.
    cn->BeginTrans();
    for (int i = 1; i <= 40; ++i)
        for (int q : {1, 2})
            cn->Execute(QStringLiteral("INSERT INTO Righe (OID_Articolo, Qta) SELECT OID, %1 FROM Articoli WHERE Codice = '%2'")
                            .arg(q)
                            .arg(code(i)));
    cn->Execute(QStringLiteral("CREATE TABLE Coppie (A INT NOT NULL, B INT NOT NULL, Codice VARCHAR(10), PRIMARY KEY (A, B))"));
    for (int i = 0; i < 80; ++i)
        cn->Execute(QStringLiteral("INSERT INTO Coppie (A, B, Codice) VALUES (%1, %2, 'K%3')").arg(i / 2).arg(i % 2).arg(i, 2, 10, QLatin1Char('0')));
    cn->CommitTrans();
    const QString cases[] = {
        // The parent's key first: it repeats with each of its lines.
        QStringLiteral("SELECT a.OID, a.Codice, r.OID AS OID_Riga, r.Qta FROM Articoli a "
                       "INNER JOIN Righe r ON r.OID_Articolo = a.OID ORDER BY a.Codice, r.Qta"),
        QStringLiteral("SELECT * FROM Coppie ORDER BY Codice"),
        // No key of the lines: the article's repeats.
        QStringLiteral("SELECT a.OID, a.Codice, r.Qta FROM Articoli a INNER JOIN Righe r ON r.OID_Articolo = a.OID "
                       "ORDER BY a.Codice, r.Qta"),
    };
    for (const QString &sql : cases) {
        SCOPED_TRACE(sql.toStdString());
        auto rs = open(sql);
        ASSERT_TRUE(rs->RowsPending());
        rs->Move(25);
        // A write of the connection: what is read next may meet rows held.
        cn->Execute(QStringLiteral("UPDATE Articoli SET Descrizione = 'letto' WHERE Codice = 'C001'"));
        QStringList rows;
        rs->MoveFirst();
        for (; !rs->EOF_(); rs->MoveNext()) {
            const auto f = rs->Fields();
            rows << f->Item(QStringLiteral("Codice"))->Value().toString() + QLatin1Char('/')
                    + f->Item(int32_t(f->Count() - 1))->Value().toString();
        }
        EXPECT_EQ(rows.size(), 80);
        EXPECT_EQ(QSet<QString>(rows.begin(), rows.end()).size(), 80);
        EXPECT_EQ(rs->RecordCount(), 80);
    }
}

TEST_P(OnDemand, ReadsLeaveTheQueryOpenAndWritesDoNot)
{
    struct Case {
        QString sql;
        bool writes;
    };
    std::vector<Case> cases = {
        {QStringLiteral("WITH n AS (SELECT COUNT(*) AS c FROM Articoli) SELECT c FROM n"), false},
        {QStringLiteral("  select Codice FROM Articoli WHERE Codice = 'C001'"), false},
        {QStringLiteral("UPDATE Articoli SET Quantita = 1 WHERE Codice = 'C003'"), true},
    };
    if (sqlite()) {
        cases.push_back({QStringLiteral("WITH v AS (SELECT 'X000' AS c) DELETE FROM Articoli WHERE Codice IN (SELECT c FROM v)"), true});
        cases.push_back({QStringLiteral("PRAGMA table_info(Articoli)"), false});
        cases.push_back({QStringLiteral("PRAGMA main.user_version"), false});
        cases.push_back({QStringLiteral("PRAGMA user_version = 7"), true});
        cases.push_back({QStringLiteral("PRAGMA wal_checkpoint"), true});
    } else {
        cases.push_back({QStringLiteral("SHOW COLUMNS FROM Articoli"), false});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        auto rs = open();
        rs->Move(25);
        const uint64_t before = cn->WriteGeneration();
        cn->Execute(c.sql);
        EXPECT_EQ(cn->WriteGeneration() != before, c.writes);
        EXPECT_EQ(codeHere(*rs), code(26));
        EXPECT_EQ(codesOnward(*rs).size(), kArticles - 25);
    }
}

TEST_P(OnDemand, TheCountFollowsTheConnectionsOwnWrites)
{
    auto rs = open();
    rs->Move(25);
    EXPECT_EQ(rs->RecordCount(), kArticles);
    struct Step {
        const char *what;
        std::function<void()> act;
        int count;
    };
    const Step steps[] = {
        {"a row added ahead", [&] { cn->Execute(QStringLiteral("INSERT INTO Articoli (Codice) VALUES ('C260')")); }, kArticles + 1},
        {"a row deleted ahead", [&] { cn->Execute(QStringLiteral("DELETE FROM Articoli WHERE Codice = 'C249'")); }, kArticles},
        {"a row of the recordset deleted",
         [&] {
             rs->Delete();
             rs->MoveNext();
         },
         kArticles - 1},
        {"a row of the recordset added",
         [&] {
             rs->AddNew();
             rs->Fields()->Item(QStringLiteral("Codice"))->setValue(QStringLiteral("C999"));
             rs->Update();
         },
         kArticles},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(rs->RecordCount(), s.count);
    }
    // What the count told is what a walk meets.
    rs->MoveFirst();
    EXPECT_EQ(codesOnward(*rs).size(), kArticles);
    EXPECT_EQ(rs->RecordCount(), kArticles);
}

TEST_P(OnDemand, ReadOnAfterAWriteInAnyOrderShowsWhatReadingAtOnceShows)
{
    // Quantities with repeats and missing ones: the order has ties and nulls.
    cn->Execute(QStringLiteral("UPDATE Articoli SET Quantita = OID % 5"));
    cn->Execute(QStringLiteral("UPDATE Articoli SET Quantita = NULL WHERE OID % 7 = 0"));
    struct Case {
        QString sql;
        QString orderField;
        QString codeField = QStringLiteral("Codice");
        bool total = false;  // the order leaves no ties
    };
    const Case cases[] = {
        {QStringLiteral("SELECT * FROM Articoli ORDER BY Quantita, Codice DESC"), QStringLiteral("Quantita"), QStringLiteral("Codice"), true},
        {QStringLiteral("SELECT * FROM Articoli ORDER BY Quantita DESC"), QStringLiteral("Quantita")},
        {QStringLiteral("SELECT a.OID, a.Codice AS Cod, a.Quantita FROM Articoli AS a WHERE a.Prezzo > 10 "
                        "ORDER BY a.Quantita DESC, Cod"),
         QStringLiteral("Quantita"), QStringLiteral("Cod"), true},
        {QStringLiteral("SELECT * FROM Articoli ORDER BY 7, 2"), QStringLiteral("Quantita"), QStringLiteral("Codice"), true},
        {QStringLiteral("SELECT * FROM Articoli ORDER BY Descrizione"), QStringLiteral("Descrizione"), QStringLiteral("Codice"), true},
    };
    const auto walk = [](Recordset &rs, const QString &field) {
        QStringList out;
        for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
            const Variant v = rs.Fields()->Item(field)->Value();
            out << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        return out;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        auto atOnce = openAtOnce(c.sql);
        auto rs = open(c.sql);
        ASSERT_TRUE(rs->RowsPending());
        rs->Move(30);
        // Writes nothing, yet the query is put aside and read on afresh.
        cn->Execute(QStringLiteral("UPDATE Righe SET Qta = 0 WHERE 1 = 0"));
        EXPECT_EQ(walk(*rs, c.orderField), walk(*atOnce, c.orderField));
        QStringList codes = walk(*rs, c.codeField), expected = walk(*atOnce, c.codeField);
        if (c.total) {
            EXPECT_EQ(codes, expected);
        } else {
            codes.sort();
            expected.sort();
            EXPECT_EQ(codes, expected);
        }
    }
}

TEST_P(OnDemand, ARowWrittenMeanwhileIsCountedWhereTheDatabaseOrdersItsText)
{
    // The last row read and the text a held row is given lie one way round
    // in the database's order and the other way in the recordset's own
    // comparison of texts: bytes on SQLite ("é" after "f"), "ß" as "ss" on
    // the server (before "st"). The row is held: the read on skips it.
    struct Case {
        const char *prefix;
        const char *written;
    };
    const Case cases[] = {{"f", "Èrcole"}, {"f", "é"},   {"F", "èrcole"}, {"st", "ß"},
                          {"st", "ßa"},    {"f", "fC020"}, {"f", nullptr}};
    // On SQLite also a column of the program's kind, which this handle's
    // NOCASE orders ("é" after "f" as well).
    QStringList tables = {QStringLiteral("Articoli")};
    if (sqlite()) {
        cn->Execute(QStringLiteral("CREATE TABLE ArticoliNC (OID INTEGER PRIMARY KEY, Codice VARCHAR(20), "
                                   "Descrizione VARCHAR(50) COLLATE NOCASE)"));
        cn->Execute(QStringLiteral("INSERT INTO ArticoliNC (OID, Codice) SELECT OID, Codice FROM Articoli"));
        tables << QStringLiteral("ArticoliNC");
    }
    for (const QString &table : tables) {
        for (const Case &c : cases) {
            for (const char *direction : {"", " DESC"}) {
                SCOPED_TRACE(table.toStdString() + ": " + c.prefix + " / " + (c.written ? c.written : "Null") + direction);
                const QString prefixed = sqlite() ? QStringLiteral("'%1' || Codice") : QStringLiteral("CONCAT('%1', Codice)");
                cn->Execute(QStringLiteral("UPDATE %1 SET Descrizione = ").arg(table) + prefixed.arg(QString::fromUtf8(c.prefix)));
                auto rs = open(QStringLiteral("SELECT * FROM %1 ORDER BY Descrizione").arg(table) + QString::fromUtf8(direction));
                ASSERT_TRUE(rs->RowsPending());
                rs->Fields()->Item(QStringLiteral("Descrizione"))->setValue(c.written ? Variant(QString::fromUtf8(c.written)) : Variant());
                rs->Update();
                EXPECT_EQ(rs->RecordCount(), kArticles);
                rs->MoveFirst();
                QStringList codes = codesOnward(*rs);
                EXPECT_EQ(codes.size(), kArticles);
                codes.sort();
                EXPECT_EQ(codes, allCodes());
                EXPECT_EQ(rs->RecordCount(), kArticles);
            }
        }
    }
}

TEST_P(OnDemand, AKeyRepeatingOnlyPastTheFirstPagesLosesNoRow)
{
    // A line for each article, and a second for ten articles near the end
    // (on the server's third page), where the article's key repeats first;
    // and one for C020, whose two lines the first page parts.
    cn->Execute(QStringLiteral("INSERT INTO Righe (OID_Articolo, Qta) SELECT OID, 1 FROM Articoli"));
    cn->Execute(QStringLiteral("INSERT INTO Righe (OID_Articolo, Qta) SELECT OID, 2 FROM Articoli "
                               "WHERE Codice BETWEEN 'C231' AND 'C240' OR Codice = 'C020'"));
    const QString cases[] = {
        QStringLiteral("SELECT a.OID, a.Codice, r.Qta FROM Articoli a INNER JOIN Righe r ON r.OID_Articolo = a.OID "
                       "ORDER BY a.Codice, r.Qta"),
        // The repeating rows tie on the whole order.
        QStringLiteral("SELECT a.OID, a.Codice, r.Qta FROM Articoli a INNER JOIN Righe r ON r.OID_Articolo = a.OID "
                       "ORDER BY a.Codice"),
        // Rows nothing tells apart.
        QStringLiteral("SELECT a.* FROM Articoli a INNER JOIN Righe r ON r.OID_Articolo = a.OID ORDER BY a.Codice"),
        QStringLiteral("SELECT a.OID, a.Codice FROM Articoli a, Righe r WHERE r.OID_Articolo = a.OID ORDER BY a.Codice DESC"),
    };
    const auto rowsOf = [](Recordset &rs) {
        QStringList out;
        const auto f = rs.Fields();
        for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
            const Variant last = f->Item(int32_t(f->Count() - 1))->Value();
            out << codeHere(rs) + QLatin1Char('/') + (last.isNull() ? QStringLiteral("<null>") : last.toString());
        }
        out.sort();
        return out;
    };
    for (const QString &sql : cases) {
        SCOPED_TRACE(sql.toStdString());
        auto atOnce = openAtOnce(sql);
        ASSERT_EQ(atOnce->RecordCount(), kArticles + 11);
        for (const bool write : {false, true}) {
            SCOPED_TRACE(write ? "after a write" : "only read");
            auto rs = open(sql);
            ASSERT_TRUE(rs->RowsPending());
            // What is read next may meet rows held.
            if (write) cn->Execute(QStringLiteral("UPDATE Articoli SET Descrizione = 'letto' WHERE Codice = 'C001'"));
            EXPECT_EQ(rs->RecordCount(), kArticles + 11);
            EXPECT_EQ(rowsOf(*rs), rowsOf(*atOnce));
            EXPECT_EQ(rs->RecordCount(), kArticles + 11);
        }
    }
}

TEST_P(OnDemand, AJoinReadsOnByPagesOnlyWhereItsTextShowsEveryRowHasAKeyOfItsOwn)
{
    // A line for each article: whether a join can repeat a row's key is
    // told by its text, not by the rows it happens to hold.
    cn->Execute(QStringLiteral("INSERT INTO Righe (OID_Articolo, Qta) SELECT OID, 1 FROM Articoli"));
    struct Case {
        QString sql;
        bool byPages;  // read on after the last row met, not the query again whole
    };
    const Case cases[] = {
        // The article looked up by its whole key, as a section's joins are.
        {QStringLiteral("SELECT r.OID, r.Qta, a.Codice FROM Righe r INNER JOIN Articoli a ON (r.OID_Articolo = a.OID) "
                        "ORDER BY a.Codice"),
         true},
        {QStringLiteral("SELECT Righe.OID AS OID, Righe.Qta, Articoli.Codice AS Codice FROM Righe AS Righe INNER JOIN Articoli "
                        "AS Articoli ON (Righe.OID_Articolo=Articoli.OID) ORDER BY Articoli.Codice"),
         true},
        {QStringLiteral("SELECT r.OID, a.Codice FROM Righe AS r LEFT OUTER JOIN Articoli AS a ON a.OID = r.OID_Articolo "
                        "AND a.Prezzo > 0 ORDER BY a.Codice DESC"),
         true},
        {QStringLiteral("SELECT r.OID, a.Codice FROM Righe r, Articoli a WHERE r.OID_Articolo = a.OID AND r.Qta = 1 "
                        "ORDER BY a.Codice"),
         true},
        {QStringLiteral("SELECT a.OID, a.Codice, r.OID AS Riga FROM Articoli a LEFT JOIN Righe r ON r.OID_Articolo = a.OID "
                        "ORDER BY a.Codice"),
         true},
        // The lines' key not shown: an article's lines would repeat it.
        {QStringLiteral("SELECT a.OID, a.Codice FROM Articoli a LEFT JOIN Righe r ON r.OID_Articolo = a.OID ORDER BY a.Codice"),
         false},
        // Not the key of the article looked up, or not one condition (an
        // article's line meets a second article where its Qta is one's key).
        {QStringLiteral("SELECT r.OID, a.Codice FROM Righe r INNER JOIN Articoli a ON a.OID >= r.OID_Articolo "
                        "AND a.OID <= r.OID_Articolo ORDER BY a.Codice"),
         false},
        {QStringLiteral("SELECT r.OID, a.Codice FROM Righe r INNER JOIN Articoli a ON a.OID = r.OID_Articolo OR a.OID = r.Qta "
                        "ORDER BY a.Codice"),
         false},
        // A table named twice: which of the two the key is, is not told.
        {QStringLiteral("SELECT a.OID, a.Codice FROM Articoli a INNER JOIN Articoli b ON b.OID = a.OID ORDER BY a.Codice"),
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        auto atOnce = openAtOnce(c.sql);
        auto rs = open(c.sql);
        ASSERT_TRUE(rs->RowsPending());
        rs->Move(100);
        // The server's second page: 200 rows after the first 20.
        if (!sqlite()) EXPECT_EQ(rs->RowsPending(), c.byPages);
        cn->Execute(QStringLiteral("UPDATE Articoli SET Descrizione = 'letto' WHERE Codice = 'C001'"));
        expectTheRowsOf(*atOnce, *rs);
    }
}

TEST_P(OnDemand, ALeftJoinRowWithoutItsOtherSideWrittenMeanwhileIsCountedOnce)
{
    // Articles without lines: every row's line key is Null. A row written
    // (moved past the last row read, or added there) is met again by the
    // read on and skipped as held; the count leaves it out as well.
    const QString sql = QStringLiteral("SELECT a.OID, a.Codice, r.OID AS Riga FROM Articoli a LEFT JOIN Righe r "
                                       "ON r.OID_Articolo = a.OID ORDER BY a.Codice");
    for (const bool add : {false, true}) {
        SCOPED_TRACE(add ? "added" : "changed");
        auto rs = open(sql);
        rs->Properties()->Item(QStringLiteral("Unique Table"))->setValue(QStringLiteral("Articoli"));
        ASSERT_TRUE(rs->RowsPending());
        if (add) {
            rs->AddNew();
            rs->Fields()->Item(QStringLiteral("Codice"))->setValue(QStringLiteral("Z999"));
        } else {
            rs->Move(4);
            ASSERT_EQ(codeHere(*rs), code(5));
            rs->Fields()->Item(QStringLiteral("Codice"))->setValue(QStringLiteral("Z005"));
        }
        rs->Update();
        const int expected = kArticles + (add ? 1 : 0);
        EXPECT_EQ(rs->RecordCount(), expected);
        rs->MoveFirst();
        QStringList codes = codesOnward(*rs);
        EXPECT_EQ(codes.size(), expected);
        EXPECT_EQ(codes.count(add ? QStringLiteral("Z999") : QStringLiteral("Z005")), 1);
        EXPECT_EQ(rs->RecordCount(), expected);
    }
}

TEST_P(OnDemand, AJoinTheServerReadsOtherwiseThanItsTextShowsIsNotReadOnByItsKey)
{
    // A second line for some articles: a key proven where it repeats loses
    // or repeats rows once the rest is read on after the last row met.
    cn->Execute(QStringLiteral("INSERT INTO Righe (OID_Articolo, Qta) SELECT OID, 1 FROM Articoli"));
    cn->Execute(QStringLiteral("INSERT INTO Righe (OID_Articolo, Qta) SELECT OID, 2 FROM Articoli "
                               "WHERE Codice BETWEEN 'C231' AND 'C240' OR Codice = 'C020'"));
    QStringList cases;
    if (sqlite()) {
        // A view named as the table it shows: the columns name the table.
        cn->Execute(QStringLiteral("CREATE TEMP VIEW Articoli AS SELECT x.* FROM main.Articoli x "
                                   "JOIN main.Righe y ON y.OID_Articolo = x.OID"));
        cases << QStringLiteral("SELECT * FROM Articoli ORDER BY Codice");
    } else {
        // A comment to the line's end, and an XOR binding looser than AND
        // (an article's line meets the article of Prezzo 2 as well: the line
        // of C020 meets C002, its two rows the first page's last and the
        // next one's first).
        cases << QStringLiteral("SELECT a.OID, a.Codice FROM Articoli a INNER JOIN Righe r ON r.OID_Articolo = a.OID "
                                "# AND r.OID = a.OID\nORDER BY a.Codice")
              << QStringLiteral("SELECT r.OID, a.Codice FROM Righe r INNER JOIN Articoli a ON a.OID = r.OID_Articolo AND a.Prezzo > 0 "
                                "XOR a.Prezzo = 2 AND r.Qta = 1 AND r.OID_Articolo = (SELECT OID FROM Articoli WHERE "
                                "Codice = 'C020') ORDER BY r.OID");
    }
    for (const QString &sql : cases) {
        SCOPED_TRACE(sql.toStdString());
        auto atOnce = openAtOnce(sql);
        auto rs = open(sql);
        rs->Move(100);
        cn->Execute(QStringLiteral("UPDATE Righe SET Qta = 3 WHERE Qta = 2 AND OID_Articolo = 1"));
        expectTheRowsOf(*atOnce, *rs);
    }
    if (sqlite()) cn->Execute(QStringLiteral("DROP VIEW temp.Articoli"));
}

TEST_P(OnDemand, TheCountAfterManyRowsWrittenIsTheWalksAndTheRestIsReadOnce)
{
    // More rows written than one count by their keys takes: the rest is
    // read instead of counted again after each write.
    constexpr int kMore = 300, kWritten = 201;
    cn->BeginTrans();
    for (int i = kArticles + 1; i <= kArticles + kMore; ++i)
        cn->Execute(QStringLiteral("INSERT INTO Articoli (Codice, Prezzo) VALUES ('%1', %2)").arg(code(i)).arg(i));
    cn->CommitTrans();
    auto rs = open();
    for (int i = 0; i < kWritten; ++i, rs->MoveNext()) {
        rs->Fields()->Item(QStringLiteral("Prezzo"))->setValue(Variant(i));
        rs->Update();
    }
    ASSERT_TRUE(rs->RowsPending());
    EXPECT_EQ(rs->RecordCount(), kArticles + kMore);
    EXPECT_FALSE(rs->RowsPending());
    rs->MoveFirst();
    EXPECT_EQ(codesOnward(*rs).size(), kArticles + kMore);
    EXPECT_EQ(rs->RecordCount(), kArticles + kMore);
}

INSTANTIATE_TEST_SUITE_P(Engines, OnDemand, ::testing::ValuesIn(allEngines()));

TEST_P(OnDemand, AColumnDroppedMeanwhileIsNeverReadPastTheRowsEnd)
{
    // Rows read later come from a later result; its table may have lost a
    // column since the opening. Each row then still shows the columns it
    // was opened with, or the reading is refused; never values past a row.
    cn->Execute(QStringLiteral("CREATE TABLE Larghe (id INTEGER PRIMARY KEY, a VARCHAR(10), b VARCHAR(10))"));
    cn->BeginTrans();
    for (int i = 1; i <= kArticles; ++i)
        cn->Execute(QStringLiteral("INSERT INTO Larghe (id, a, b) VALUES (%1, 'A%1', 'B%1')").arg(i));
    cn->CommitTrans();
    auto rs = open(QStringLiteral("SELECT * FROM Larghe ORDER BY id"));
    rs->Move(kFirstRows - 1);
    auto other = db->connect();
    other->Execute(QStringLiteral("ALTER TABLE Larghe DROP COLUMN b"));
    int shown = 0;
    bool refused = false;
    try {
        for (; !rs->EOF_(); rs->MoveNext()) {
            const int id = int(rs->Fields()->Item(QStringLiteral("id"))->Value().toLong());
            EXPECT_EQ(rs->Fields()->Item(QStringLiteral("b"))->Value().toString(), QStringLiteral("B%1").arg(id));
            ++shown;
        }
    } catch (const com::ComError &) {
        refused = true;
    }
    EXPECT_TRUE(refused || shown == kArticles - kFirstRows + 1) << shown;
}

TEST_P(OnDemand, AnOrderByAUniqueIndexReadsTheSameRowsInTheSameOrderAsOneTiedByTheKey)
{
    // Three places a code, stored deposit 2, 1, 0: their keys rise where
    // the deposits fall, so an order tied on the code shows whether the key
    // still follows it. Every second place has a note; the notes are
    // unique, the places without one tie.
    cn->Execute(QStringLiteral("CREATE TABLE Posti (%1, Codice VARCHAR(20) NOT NULL, Deposito INT NOT NULL, "
                               "Nota VARCHAR(20))")
                    .arg(db->identityColumn()));
    cn->Execute(QStringLiteral("CREATE UNIQUE INDEX ux_Posti ON Posti (Codice, Deposito)"));
    cn->Execute(QStringLiteral("CREATE UNIQUE INDEX ux_PostiNota ON Posti (Nota)"));
    cn->Execute(QStringLiteral("CREATE TABLE RighePosti (%1, OID_Posto INT)").arg(db->identityColumn()));
    constexpr int kPlaces = 450;
    cn->BeginTrans();
    for (int i = 0; i < kPlaces; ++i)
        cn->Execute(QStringLiteral("INSERT INTO Posti (Codice, Deposito, Nota) VALUES ('%1', %2, %3)")
                        .arg(code(i / 3))
                        .arg(2 - i % 3)
                        .arg(i % 2 ? QStringLiteral("'N%1'").arg(i) : QStringLiteral("NULL")));
    cn->CommitTrans();
    // Two lines a place: a place's columns tie on both.
    cn->Execute(QStringLiteral("INSERT INTO RighePosti (OID_Posto) SELECT OID FROM Posti"));
    cn->Execute(QStringLiteral("INSERT INTO RighePosti (OID_Posto) SELECT OID FROM Posti"));

    const auto keysOf = [](Recordset &rs) {
        QStringList out;
        for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) out << rs.Fields()->Item(int32_t(0))->Value().toString();
        return out;
    };
    const auto expectAsTiedByTheKey = [&](const QString &sql, const QString &key) {
        SCOPED_TRACE(sql.toStdString());
        auto atOnce = openAtOnce(sql + QStringLiteral(", ") + key);
        const QStringList expected = keysOf(*atOnce);
        for (const bool write : {false, true}) {
            SCOPED_TRACE(write ? "read on after a write" : "only read");
            auto rs = open(sql);
            ASSERT_TRUE(rs->RowsPending());
            rs->Move(100);
            // Past the first page on the server, and on SQLite read on
            // after the last row met once the statement is put aside.
            EXPECT_TRUE(rs->RowsPending());
            if (write) cn->Execute(QStringLiteral("UPDATE Articoli SET Descrizione = 'letto' WHERE Codice = 'C001'"));
            EXPECT_EQ(keysOf(*rs), expected);
        }
    };
    // The unique index's columns, in its order, in another, or with a
    // direction of their own.
    expectAsTiedByTheKey(QStringLiteral("SELECT * FROM Posti ORDER BY Codice, Deposito"), QStringLiteral("OID"));
    expectAsTiedByTheKey(QStringLiteral("SELECT p.OID, p.Codice, p.Deposito FROM Posti AS p ORDER BY p.Deposito DESC, "
                                        "p.Codice"),
                         QStringLiteral("p.OID"));
    // Ties: a part of the index, a unique column that may be Null, a row
    // for each of a place's lines.
    expectAsTiedByTheKey(QStringLiteral("SELECT * FROM Posti ORDER BY Codice"), QStringLiteral("OID"));
    expectAsTiedByTheKey(QStringLiteral("SELECT * FROM Posti ORDER BY Nota DESC"), QStringLiteral("OID"));
    expectAsTiedByTheKey(QStringLiteral("SELECT r.OID, p.Codice, p.Deposito FROM RighePosti r INNER JOIN Posti p "
                                        "ON (r.OID_Posto = p.OID) ORDER BY p.Codice, p.Deposito"),
                         QStringLiteral("r.OID"));

    // The index dropped on this connection: the 20th place (C006 in deposit
    // 1, the first page's last) gets a twin, which the next page meets
    // only where the key follows the order again.
    cn->Execute(sqlite() ? QStringLiteral("DROP INDEX ux_Posti") : QStringLiteral("DROP INDEX ux_Posti ON Posti"));
    cn->Execute(QStringLiteral("INSERT INTO Posti (Codice, Deposito) VALUES ('%1', 1)").arg(code(6)));
    expectAsTiedByTheKey(QStringLiteral("SELECT * FROM Posti ORDER BY Codice, Deposito"), QStringLiteral("OID"));
}
