// The SQLite engine beneath the data access objects: types, storage forms,
// case-insensitive text, errors, interruption.

#include "AdoTestSupport.h"
#include "SqliteFileTest.h"

#include "ado/engine/Engine.h"
#include "ado/sqlite/SqliteDdl.h"
#include "com/TextValues.h"

#include <QTemporaryDir>

#include <chrono>
#include <thread>

using namespace ado::engine;
using namespace adotest;
using com::Variant;

namespace {

// The tests work on cn, the connection the base class keeps, and open others with open() where two
// sessions must meet on one file. The helpers here read through cn, so they show what that
// connection sees.
class SqliteEngine : public SqliteFileTest {
protected:
    // Reads the result to its end before returning, so no statement stays open behind the values
    // and a later write or schema change is not held up by it.
    std::vector<std::vector<Variant>> rows(const QString &sql, std::span<const Variant> params = {})
    {
        return readRows(*cn->query(sql, params));
    }
    // Both at() calls throw when the query gives no row, so an empty result fails the test instead
    // of reading past the end.
    Variant scalar(const QString &sql, std::span<const Variant> params = {}) { return rows(sql, params).at(0).at(0); }
    /// The indexes of that name the indexes rowset reports, as "table.index", comma-separated.
    QString reported(const char *name)
    {
        // A restriction's place says what it limits: the third is the index name, and an empty
        // Variant limits nothing. In the rows, place 2 is the table and place 5 the index. The
        // rowset has a row for each column of an index, so one over two columns would be listed
        // twice.
        const Variant restrictions[] = {Variant(), Variant(), Variant(QString::fromUtf8(name)), Variant(), Variant()};
        QStringList out;
        for (const auto &row : cn->schema(SchemaKind::Indexes, restrictions))
            out << row[2].toString() + QLatin1Char('.') + row[5].toString();
        return out.join(QLatin1Char(','));
    }
};

} // namespace

TEST_F(SqliteEngine, DeclaredTypesGiveTheAdoTypesAndSizesOfTheLocalDatabase)
{
    struct Case {
        const char *declared;
        int type;
        int64_t size;
    };
    // Lengths of texts count characters, and a VARCHAR without a length counts as 255. A DECIMAL
    // has size 19, its digits being told by precision and scale. The order matters, since the
    // checks at the end of the test pick the DECIMAL by its place.
    const Case cases[] = {
        {"VARCHAR(35)", adVarWChar, 35},   {"VARCHAR", adVarWChar, 255},      {"CHAR(10)", adWChar, 10},
        {"TEXT", adLongVarWChar, 536870910}, {"INTEGER", adInteger, 4},      {"SMALLINT", adSmallInt, 2},
        {"TINYINT", adTinyInt, 1},         {"BYTE", adUnsignedTinyInt, 1},    {"BIGINT", adBigInt, 8},
        {"BIT", adBoolean, 2},             {"REAL", adSingle, 4},             {"FLOAT", adDouble, 8},
        {"CURRENCY", adCurrency, 8},       {"DECIMAL(16,5)", adNumeric, 19},  {"DATETIME", adDate, 8},
        {"DATE", adDBDate, 6},             {"TIME", adDBTime, 6},             {"GUID", adGUID, 16},
        {"BLOB", adLongVarBinary, 1073741823}, {"NVARCHAR(12)", adVarWChar, 12}, {"DOUBLE PRECISION", adDouble, 8},
    };
    QStringList cols;
    // Columns are named by their place, c0, c1 and so on, so the declared types are all that
    // differs from one to the next.
    for (size_t i = 0; i < std::size(cases); ++i) cols << QStringLiteral("c%1 %2").arg(i).arg(QLatin1String(cases[i].declared));
    cn->execute(QStringLiteral("CREATE TABLE t (%1)").arg(cols.join(QStringLiteral(", "))));

    // The table is empty, so types and sizes can come from the declarations alone and not from
    // stored values.
    auto rs = cn->query(QStringLiteral("SELECT * FROM t"));

    ASSERT_EQ(rs->columns().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(rs->columns()[i].type, cases[i].type) << cases[i].declared;
        EXPECT_EQ(rs->columns()[i].definedSize, cases[i].size) << cases[i].declared;
        EXPECT_EQ(rs->columns()[i].baseTable, QStringLiteral("t"));
    }
    // Place 13 is DECIMAL(16,5); a case inserted before it moves it.
    EXPECT_EQ(rs->columns()[13].precision, 16);
    EXPECT_EQ(rs->columns()[13].numericScale, 5);
}

TEST_F(SqliteEngine, CurrencyIsRealRoundedToFourDecimalsAndDatesAreIsoText)
{
    cn->execute(QStringLiteral("CREATE TABLE t (p CURRENCY, d DATETIME, b BIT)"));
    const Variant values[] = {Variant(com::Currency::fromDouble(12.3456)), Variant(com::makeDate(2024, 1, 31, 14, 5, 9)),
                              Variant(true)};
    cn->execute(QStringLiteral("INSERT INTO t VALUES (?, ?, ?)"), values);
    // Written as literals, these values bypass the binding: more decimals than a Currency holds
    // and a date without a time. They test the reading side alone.
    cn->execute(QStringLiteral("INSERT INTO t VALUES (1.23456789, '2024-02-29', 0)"));

    // Within replace() the date is an expression and no longer a column declared DATETIME, so the
    // stored text comes back instead of a date. The underscore keeps the result from looking like
    // a date itself.
    const auto raw = rows(QStringLiteral("SELECT typeof(p), p, typeof(d), replace(d, ' ', '_'), b FROM t ORDER BY rowid"));
    EXPECT_EQ(raw[0][0].toString(), QStringLiteral("real"));
    EXPECT_EQ(raw[0][1].toDouble(), 12.3456);
    EXPECT_EQ(raw[0][2].toString(), QStringLiteral("text"));
    EXPECT_EQ(raw[0][3].toString(), QStringLiteral("2024-01-31_14:05:09"));
    // True is -1 when taken as a number.
    EXPECT_EQ(raw[0][4].toLong(), -1);

    const auto typed = rows(QStringLiteral("SELECT p, d, b FROM t ORDER BY rowid"));
    EXPECT_EQ(typed[0][0], values[0]);
    EXPECT_EQ(typed[0][1], values[1]);
    EXPECT_EQ(typed[0][2], Variant(true));
    // Currency counts ten-thousandths: 1.23456789 is 12345.6789 of them, which rounds to 12346,
    // that is 1.2346.
    EXPECT_EQ(typed[1][0], Variant(com::Currency::fromScaled(12346)));
    // A stored text without a time reads as midnight of that day.
    EXPECT_EQ(typed[1][1], Variant(com::makeDate(2024, 2, 29)));
    EXPECT_EQ(typed[1][2], Variant(false));
}

TEST_F(SqliteEngine, BoundDatesAreStoredAsTheirIsoTextAcrossTheWholeCalendar)
{
    // A date's serial counts days from 1899-12-30; before it the time of
    // day is still counted forwards. The time rounds to the nearest second,
    // which may carry into the next day.
    const struct {
        // The whole part picks the day and the fraction the time, even below zero: -1.25 is day
        // -1, 1899-12-29, plus a quarter of a day, 06:00. With 86399.5 seconds the time rounds up
        // to a full day, so 45000 moves on to 45001 and -45000 to -44999; 0.4 seconds round down
        // and the day stays.
        double serial;
        const char *stored;
    } cases[] = {
        {-657434.0, "0100-01-01 00:00:00"},
        {-657434.5, "0100-01-01 12:00:00"},
        {2958465.0 + 86399.0 / 86400.0, "9999-12-31 23:59:59"},
        {-1.25, "1899-12-29 06:00:00"},
        {0.0, "1899-12-30 00:00:00"},
        {45000.0 + 86399.5 / 86400.0, "2023-03-16 00:00:00"},
        {-45000.0 - 86399.5 / 86400.0, "1776-10-16 00:00:00"},
        {-45000.0 - 0.4 / 86400.0, "1776-10-15 00:00:00"},
        {45351.0 + (13 * 3600 + 5 * 60 + 9) / 86400.0, "2024-02-29 13:05:09"},
    };
    cn->execute(QStringLiteral("CREATE TABLE t (n INTEGER, d DATETIME)"));
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The case's number is stored with the date, so that ORDER BY n pairs the rows with the
        // cases again.
        const Variant row[] = {Variant(int32_t(i)), Variant(com::Date{cases[i].serial})};
        cn->execute(QStringLiteral("INSERT INTO t VALUES (?, ?)"), row);
    }
    // Read as text: a date column would give the value back as a date.
    const auto stored = rows(QStringLiteral("SELECT replace(d, ' ', '_') FROM t ORDER BY n"));
    ASSERT_EQ(stored.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const QString text = stored[i][0].toString().replace(QLatin1Char('_'), QLatin1Char(' '));
        EXPECT_EQ(text, QString::fromLatin1(cases[i].stored)) << cases[i].serial;
        // The engine's text must be the one the common formatter writes, or dates bound as values
        // and dates written into a statement's text would not compare equal.
        EXPECT_EQ(text, com::formatIsoDate(com::Date{cases[i].serial})) << cases[i].serial;
    }
}

TEST_F(SqliteEngine, BoundTextsAndDatesAreStoredAsTheirUtf8BytesWhateverTheirNeighboursAndTurn)
{
    // One kept statement bound row after row with texts of every sort side
    // by side: plain ASCII, NULs inside, letters beyond ASCII, a character
    // outside the BMP, an empty text, digits in a numeric column, a date.
    // Each must land as its own UTF-8 bytes, whatever came before it in the
    // row or in the statement's previous run.
    const QString nul = QString(QChar(u'a')) + QChar(u'\0') + QChar(u'b');
    // The text goes on after the NUL, so a length taken up to the first zero would lose the x.
    const QString accentNul = QStringLiteral("\u00e9") + QChar(u'\0') + QStringLiteral("x");
    const QString longAscii = QString(300, QLatin1Char('k'));
    // The second text is a null QString. As a value it is an empty text and not a database Null,
    // which the typeof checks below hold for every row.
    const QString texts[] = {QStringLiteral("abc"), QString(), nul, QStringLiteral("citt\u00e0"), accentNul,
                             QString::fromUtf8("\xF0\x9F\x98\x80!"), longAscii, QStringLiteral("z")};
    cn->execute(QStringLiteral("CREATE TABLE t (a TEXT, d DATETIME, b TEXT, n INTEGER)"));
    // The text stays the same for all rows, so that one prepared statement is bound again and
    // again and a value left from the run before would show.
    const QString insert = QStringLiteral("INSERT INTO t VALUES (?, ?, ?, ?)");
    const com::Date day = com::makeDate(2024, 2, 29, 13, 5, 9);
    const size_t count = std::size(texts);
    for (size_t i = 0; i < count; ++i) {
        // The neighbour turns round so that each text follows every other.
        const Variant row[] = {Variant(texts[i]), Variant(day), Variant(texts[count - 1 - i]), Variant(QStringLiteral("12"))};
        cn->execute(insert, row);
    }
    // hex() gives all bytes of a value, those after a NUL included, where comparing the text alone
    // could miss a cut.
    const auto stored = rows(QStringLiteral("SELECT typeof(a), hex(a), replace(d, ' ', '_'), typeof(b), hex(b), typeof(n), n "
                                            "FROM t ORDER BY rowid"));
    ASSERT_EQ(stored.size(), count);
    const auto bytes = [](const QString &text) { return QString::fromLatin1(text.toUtf8().toHex().toUpper()); };
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(stored[i][0].toString(), QStringLiteral("text"));
        EXPECT_EQ(stored[i][1].toString(), bytes(texts[i]));
        EXPECT_EQ(stored[i][2].toString(), QStringLiteral("2024-02-29_13:05:09"));
        EXPECT_EQ(stored[i][3].toString(), QStringLiteral("text"));
        EXPECT_EQ(stored[i][4].toString(), bytes(texts[count - 1 - i]));
        // The value 12 was bound as a text in every row.
        EXPECT_EQ(stored[i][5].toString(), QStringLiteral("integer")) << "digits bound as text take the column's affinity";
        EXPECT_EQ(stored[i][6].toLong(), 12);
    }

    // A query's markers outlive the values they were bound from: the rows
    // are read once those are gone, and a bound text matches a stored one.
    std::unique_ptr<ResultSet> found;
    {
        const std::vector<Variant> params = {Variant(nul), Variant(QStringLiteral("citt\u00e0")), Variant(nul),
                                             Variant(day), Variant(QStringLiteral("citt\u00e0"))};
        // The parameters are destroyed at the end of this block, before a row is read. The result
        // must therefore hold what it needs of them itself.
        found = cn->query(QStringLiteral("SELECT count(*), ?, ? FROM t WHERE (a = ? AND d = ?) OR b = ?"), params);
    }
    const auto answer = readRows(*found);
    ASSERT_EQ(answer.size(), 1u);
    // The third row matches by a and d. The fifth matches by b, since b runs through the texts
    // backwards: place 8 - 1 - 4 = 3 is the accented one.
    EXPECT_EQ(answer[0][0].toLong(), 2) << "the row holding the NULs and the one holding the accent";
    EXPECT_EQ(answer[0][1].toString(), nul);
    EXPECT_EQ(answer[0][2].toString(), QStringLiteral("citt\u00e0"));
}

TEST_F(SqliteEngine, AKeptStatementFollowsItsTableThroughAlterDropAndCreate)
{
    // The same insert text, kept prepared, run around changes of its table:
    // its values land by name in the table as it is at each run, a run while
    // the table is gone fails as such, and the table made again takes rows.
    const QString insert = QStringLiteral("INSERT INTO t (a, b) VALUES (?, ?)");
    // Every call passes the same statement text, so it is the kept statement that meets the
    // changed table and not a new one.
    const auto put = [&](const QString &a, int b) {
        const Variant row[] = {Variant(a), Variant(int32_t(b))};
        cn->execute(insert, row);
    };
    cn->execute(QStringLiteral("CREATE TABLE t (a TEXT, b INTEGER)"));
    put(QStringLiteral("uno"), 1);
    cn->execute(QStringLiteral("ALTER TABLE t ADD COLUMN c TEXT DEFAULT 'x'"));
    put(QStringLiteral("due"), 2);
    // The insert does not name c, so the second row gets the default x. The first row, older than
    // the column, shows it too.
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(a || b || c, ',') FROM t")).toString(),
              QStringLiteral("uno1x,due2x"));

    cn->execute(QStringLiteral("DROP TABLE t"));
    // The kept statement must not hide that its table is gone: the error is the one a new
    // statement would get.
    EXPECT_EQ(hex(errorOf([&] { put(QStringLiteral("tre"), 3); }).number()), hex(EngineErrors::kNoTable));

    // Made again with its columns the other way round and a key of its own.
    cn->execute(QStringLiteral("CREATE TABLE t (k INTEGER PRIMARY KEY, b TEXT, a INTEGER)"));
    // Were the places of the columns remembered from the old table, 7 would land in b, which now
    // comes first. By name, the text 7 goes to a and becomes an integer, and the integer 4 goes to
    // b and becomes a text; k, not named, is numbered 1.
    put(QStringLiteral("7"), 4);
    const auto stored = rows(QStringLiteral("SELECT k, typeof(a), a, typeof(b), b FROM t"));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0][0].toLong(), 1);
    EXPECT_EQ(stored[0][1].toString(), QStringLiteral("integer")) << "the text lands in a by name, with its affinity";
    EXPECT_EQ(stored[0][2].toLong(), 7);
    EXPECT_EQ(stored[0][3].toString(), QStringLiteral("text"));
    EXPECT_EQ(stored[0][4].toString(), QStringLiteral("4"));
}

TEST_F(SqliteEngine, AStatementWhoseResultIsStillReadIsNotLentAgainWhenOthersRanSince)
{
    // A text queried again while its first result is being read, after other
    // texts ran in between (the one before it among them): the two results
    // read their rows apart, each from its start.
    cn->execute(QStringLiteral("CREATE TABLE t (n INTEGER)"));
    cn->execute(QStringLiteral("INSERT INTO t VALUES (1), (2), (3)"));
    const QString sql = QStringLiteral("SELECT n FROM t ORDER BY n");
    const QString others[] = {QStringLiteral("SELECT count(*) FROM t"), QStringLiteral("UPDATE t SET n = n WHERE n = 2"),
                              QStringLiteral("SELECT max(n) FROM t")};
    // Its statement is in use from here until its rows are read, and the results opened below must
    // not rewind it.
    auto outer = cn->query(sql, {});
    ASSERT_TRUE(outer->next());
    // These push the first text out of the place of the statement used last. The update sets n to
    // itself, so the rows under the open result keep their values.
    for (const QString &other : others) readRows(*cn->query(other, {}));
    // The same text once more: it needs a statement of its own, because sharing would move the
    // outer result back to its start.
    auto inner = cn->query(sql, {});
    QStringList seen;
    // The outer result already stands on its first row, so the loop steps the inner one first and
    // the outer one at the end of a turn. Both then show the same number in every turn.
    for (bool more = true; more; more = outer->next()) {
        ASSERT_TRUE(inner->next());
        seen << outer->value(0).toString() + QLatin1Char('=') + inner->value(0).toString();
    }
    EXPECT_FALSE(inner->next());
    EXPECT_EQ(seen, (QStringList{QStringLiteral("1=1"), QStringLiteral("2=2"), QStringLiteral("3=3")}));
}

TEST_F(SqliteEngine, QuotedNamesReadBackAsTheNamesTheyQuote)
{
    // A quote within a name is doubled and the whole is set in quotes, so that it cannot end the
    // name early.
    EXPECT_EQ(cn->quoteIdentifier(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
    // Quotes at either end, side by side and alone; letters beyond ASCII.
    const QString names[] = {QStringLiteral("Quantità"), QStringLiteral("\""), QStringLiteral("\"\"x"),
                             QStringLiteral("y\""),      QStringLiteral("a\"b\"\"c"), QStringLiteral("[d]")};
    // The name of a single quote becomes four quotes in the statement. [d] has brackets that
    // SQLite would itself take as quoting, but within double quotes they belong to the name.
    for (const QString &name : names) {
        const QString table = cn->quoteIdentifier(QStringLiteral("t ") + name);
        const QString column = cn->quoteIdentifier(name);
        cn->execute(QStringLiteral("CREATE TABLE %1 (%2 INTEGER)").arg(table, column));
        cn->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (7)").arg(table, column));
        auto rs = cn->query(QStringLiteral("SELECT %2 FROM %1").arg(table, column));
        // The names come back through the result's description without their quotes, as a caller
        // needs them to build the next statement.
        EXPECT_EQ(rs->columns().at(0).name, name);
        EXPECT_EQ(rs->columns().at(0).baseTable, QStringLiteral("t ") + name);
        ASSERT_TRUE(rs->next()) << name.toStdString();
        EXPECT_EQ(rs->value(0).toLong(), 7);
    }
}

TEST_F(SqliteEngine, TextComparesWithoutRegardToCaseBeyondAscii)
{
    cn->execute(QStringLiteral("CREATE TABLE t (n VARCHAR(20) COLLATE NOCASE UNIQUE)"));
    cn->execute(QStringLiteral("INSERT INTO t VALUES ('città')"));

    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t WHERE n = 'CITTÀ'")).toLong(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT upper(n) FROM t")).toString(), QStringLiteral("CITTÀ"));
    // The unique index orders its entries by the column's collation, so a name that differs by
    // case alone is a duplicate.
    EXPECT_EQ(errorOf([&] { cn->execute(QStringLiteral("INSERT INTO t VALUES ('CITTÀ')")); }).number(),
              EngineErrors::kGeneric);
}

TEST_F(SqliteEngine, TheTablesRowsetOfOneNameFindsItWhateverItsCaseAndNothingElse)
{
    cn->execute(QStringLiteral("CREATE TABLE Articoli (n INTEGER)"));
    cn->execute(QStringLiteral("CREATE TABLE Articoli2 (n INTEGER)"));
    cn->execute(QStringLiteral("CREATE TABLE \"Attività\" (n INTEGER)"));
    cn->execute(QStringLiteral("CREATE VIEW Elenco AS SELECT n FROM Articoli"));
    struct Case {
        const char *asked;
        const char *found;  // empty: no row
    };
    // The name is matched whole and literally. Articoli2 begins like Articoli and must not come
    // with it, and the signs that stand for other characters in LIKE or in a file pattern stand
    // for themselves here. A view is found as a table is.
    const Case cases[] = {
        {"Articoli", "Articoli"}, {"ARTICOLI", "Articoli"}, {"articoli2", "Articoli2"}, {"elenco", "Elenco"},
        {"ATTIVITÀ", "Attività"}, {"attività", "Attività"}, {"Articol", ""},          {"Articol%", ""},
        {"Articol_", ""},         {"Articol*", ""},         {"Attivit?", ""},          {"Manca", ""},
    };
    for (const Case &c : cases) {
        // The table name is the third restriction, as it is the third column of the rows.
        const Variant restrictions[] = {Variant(), Variant(), Variant(QString::fromUtf8(c.asked)), Variant()};
        const auto found = cn->schema(SchemaKind::Tables, restrictions);
        QStringList names;
        for (const auto &row : found) names << row[2].toString();
        // An empty expectation means an empty list; a list holding one empty name would not be
        // equal to it.
        EXPECT_EQ(names, *c.found ? QStringList{QString::fromUtf8(c.found)} : QStringList{}) << c.asked;
    }
}

// An index asked for by its name alone is the same rows, in the same order,
// as the whole rowset gives under that name: explicit indexes, the names
// keys and unique constraints are reported under, the engine's own.
TEST_F(SqliteEngine, TheIndexesRowsetOfOneNameGivesWhatTheWholeRowsetGivesUnderIt)
{
    // The key has no name of its own and is reported as PrimaryKey, while the constraint is
    // reported under the name its text gives it.
    cn->execute(QStringLiteral("CREATE TABLE Articoli (OID INTEGER PRIMARY KEY, Codice TEXT, \"Qualità\" TEXT, "
                               "CONSTRAINT UnicoCodice UNIQUE (Codice))"));
    cn->execute(QStringLiteral("CREATE INDEX Inx_Qualita ON Articoli (\"Qualità\", OID)"));
    // A key over two columns with a name, so it gives two rows whose order is also compared. The
    // unnamed UNIQUE beside it has just the name the engine makes up.
    cn->execute(QStringLiteral("CREATE TABLE Righe (OID INTEGER, Riga INTEGER, Nota TEXT UNIQUE, "
                               "CONSTRAINT ChiaveRighe PRIMARY KEY (OID, Riga))"));
    cn->execute(QStringLiteral("CREATE INDEX \"Inx_Qualità\" ON Righe (Nota)"));
    cn->execute(QStringLiteral("CREATE TABLE Note (OID INTEGER PRIMARY KEY, Testo TEXT)"));
    // Its name continues that of the first index, so asking for the shorter name must not bring
    // this one.
    cn->execute(QStringLiteral("CREATE INDEX Inx_Qualita_Note ON Note (Testo)"));
    // Two characters beyond ASCII fold into it: U+017F to "s", U+212A to "k".
    cn->execute(QStringLiteral("CREATE TABLE Scorte (OID INTEGER PRIMARY KEY, Testo TEXT, Peso TEXT, "
                               "CONSTRAINT \u017Fcorta UNIQUE (Testo), CONSTRAINT \u212Ailo UNIQUE (Peso))"));
    // Taken once, before the names are asked for: this is the measure for every question below.
    const auto whole = cn->schema(SchemaKind::Indexes, {});
    // Writes rows as table.index.column, place 17 being the column. With a name given it keeps the
    // rows of that index whatever the case, and with an empty name it keeps them all, which is how
    // the answer for one name is passed through unfiltered.
    const auto described = [](const std::vector<SchemaRow> &rows, const QString &name) {
        QStringList out;
        for (const auto &row : rows)
            if (name.isEmpty() || row[5].toString().compare(name, Qt::CaseInsensitive) == 0)
                out << row[2].toString() + QLatin1Char('.') + row[5].toString() + QLatin1Char('.') + row[17].toString();
        return out;
    };
    // Besides real names in several cases the list has a mere beginning (Inx), a name that is
    // nowhere (Manca) and the name of a column (Testo). For these both sides must be empty.
    for (const char *asked : {"Inx_Qualita", "INX_QUALITA", "Inx_Qualità", "INX_QUALITÀ", "UnicoCodice", "ChiaveRighe",
                              "PrimaryKey", "primarykey", "sqlite_autoindex_Righe_2", "Inx_Qualita_Note", "Inx", "Manca",
                              "Scorta", "SCORTA", "Kilo", "kilo", "\u017Fcorta", "Testo"}) {
        const QString name = QString::fromUtf8(asked);
        const Variant restrictions[] = {Variant(), Variant(), Variant(name), Variant(), Variant()};
        EXPECT_EQ(described(cn->schema(SchemaKind::Indexes, restrictions), {}), described(whole, name)) << asked;
    }
    // The loop above compares two answers of the same engine and would pass if both lacked a row,
    // so some names are also checked against fixed rows.
    EXPECT_EQ(described(whole, QStringLiteral("ChiaveRighe")), QStringList({"Righe.ChiaveRighe.OID", "Righe.ChiaveRighe.Riga"}));
    EXPECT_EQ(described(whole, QStringLiteral("UnicoCodice")), QStringList({"Articoli.UnicoCodice.Codice"}));
    // Righe is not among them, because its key has a name of its own.
    EXPECT_EQ(described(whole, QStringLiteral("PrimaryKey")),
              QStringList({"Articoli.PrimaryKey.OID", "Note.PrimaryKey.OID", "Scorte.PrimaryKey.OID"}));
    EXPECT_EQ(described(whole, QStringLiteral("Kilo")), QStringList({QStringLiteral("Scorte.\u212Ailo.Peso")}));
}

TEST_F(SqliteEngine, TheIndexesOfOneNameAskedAgainShowEveryChangeOfTheSchemaSince)
{
    // Names asked one after the other read the tables' texts once while the
    // schema stands; each change, here or elsewhere, is seen at the next ask.
    auto other = open();
    cn->execute(QStringLiteral("CREATE TABLE Articoli (OID INTEGER PRIMARY KEY, Codice TEXT)"));
    cn->execute(QStringLiteral("CREATE INDEX ix_Codice ON Articoli (Codice)"));
    struct Step {
        const char *what;
        Connection *by; // null: nothing changes before the asks
        const char *sql;
        std::vector<std::pair<const char *, const char *>> asked; // name, what it reports
    };
    // The steps build on one another and their order counts. UnicoNome is asked for before it
    // exists, so that a remembered "not there" would show once it does. Dropping Clienti takes
    // ix_Nome along, and the view holds the word NomeUnico in its text without making a second
    // index.
    const std::vector<Step> steps = {
        {"nothing made yet", nullptr, "", {{"UnicoNome", ""}, {"ix_codice", "Articoli.ix_Codice"}, {"Codice", ""}}},
        {"a key named in a table made elsewhere", other.get(),
         "CREATE TABLE Clienti (OID INTEGER PRIMARY KEY, Nome TEXT, CONSTRAINT UnicoNome UNIQUE (Nome))",
         {{"UnicoNome", "Clienti.UnicoNome"}, {"UNICONOME", "Clienti.UnicoNome"}, {"ix_Codice", "Articoli.ix_Codice"}}},
        {"an index of that name made here on another table", cn.get(), "CREATE INDEX ix_Nome ON Clienti (Nome)",
         {{"ix_Nome", "Clienti.ix_Nome"}, {"UnicoNome", "Clienti.UnicoNome"}}},
        {"the table made anew elsewhere under another key", other.get(),
         "DROP TABLE Clienti; CREATE TABLE Clienti (OID INTEGER PRIMARY KEY, Nome TEXT, CONSTRAINT NomeUnico UNIQUE (Nome))",
         {{"UnicoNome", ""}, {"NomeUnico", "Clienti.NomeUnico"}, {"ix_Nome", ""}}},
        {"a view whose text names it", cn.get(), "CREATE VIEW Vista AS SELECT Nome AS NomeUnico FROM Clienti",
         {{"NomeUnico", "Clienti.NomeUnico"}}},
    };
    for (const Step &step : steps) {
        // The first step has no connection and no statement. The others may hold two statements,
        // which are run one at a time.
        if (step.by)
            for (const QString &statement : QString::fromUtf8(step.sql).split(QStringLiteral("; ")))
                step.by->execute(statement);
        for (const auto &[name, seen] : step.asked) EXPECT_EQ(reported(name), QString::fromUtf8(seen)) << step.what << ": " << name;
    }
}

TEST_F(SqliteEngine, TheIndexesOfOneNameAfterARolledBackChangeShowWhatAnotherConnectionMadeSince)
{
    // A change rolled back here puts the schema's version back: another
    // connection's as many changes then give the version the texts were
    // read at, over other tables.
    auto other = open();
    cn->beginTransaction();
    cn->execute(QStringLiteral("CREATE TABLE Bozze (OID INTEGER PRIMARY KEY, Nome TEXT, CONSTRAINT NomeBozza UNIQUE (Nome))"));
    // This question is needed: it makes the connection read the tables' texts at the version the
    // uncommitted change gave the schema.
    EXPECT_EQ(reported("NomeBozza"), QStringLiteral("Bozze.NomeBozza"));
    cn->rollback();
    // The table has the same form as the one rolled back, so the schema's version rises by as much
    // and comes to the same number with different content. A check of that number alone would give
    // the old answer.
    other->execute(QStringLiteral("CREATE TABLE Clienti (OID INTEGER PRIMARY KEY, Nome TEXT, CONSTRAINT UnicoNome UNIQUE (Nome))"));
    EXPECT_EQ(reported("UnicoNome"), QStringLiteral("Clienti.UnicoNome"));
    // The table rolled back must leave no trace in the answer.
    EXPECT_EQ(reported("NomeBozza"), QString());
}

TEST_F(SqliteEngine, ATableAskedForByNameShowsEveryChangeOfTheSchema)
{
    // The table as the rowsets of its name give it: listed or not, its
    // columns, and its indexes under the names its text gives its keys.
    const auto described = [&](Connection &c, const char *table) {
        const QString name = QString::fromUtf8(table);
        const Variant byName[] = {Variant(), Variant(), Variant(name)};
        if (c.schema(SchemaKind::Tables, byName).empty()) return QStringLiteral("-");
        QStringList columns, indexes;
        for (const auto &row : c.schema(SchemaKind::Columns, byName)) columns << row[3].toString();
        const Variant byTable[] = {Variant(), Variant(), Variant(), Variant(), Variant(name)};
        for (const auto &row : c.schema(SchemaKind::Indexes, byTable)) indexes << row[5].toString();
        // An index has a row for each of its columns, so names may repeat. Sorting makes the text
        // independent of the order in which the indexes are reported.
        indexes.removeDuplicates();
        indexes.sort();
        return columns.join(QLatin1Char(',')) + QLatin1Char('|') + indexes.join(QLatin1Char(','));
    };
    auto other = open();
    cn->execute(QStringLiteral("CREATE TABLE Articoli (OID INTEGER PRIMARY KEY, Codice TEXT, "
                               "CONSTRAINT UnicoCodice UNIQUE (Codice))"));
    EXPECT_EQ(described(*cn, "Articoli"), QStringLiteral("OID,Codice|PrimaryKey,UnicoCodice"));
    EXPECT_EQ(described(*cn, "ARTICOLI"), QStringLiteral("OID,Codice|PrimaryKey,UnicoCodice"));
    // Asked for while it does not exist, so that the later step that creates it also tests that
    // the absence was not remembered.
    EXPECT_EQ(described(*cn, "Città"), QStringLiteral("-"));

    struct Step {
        const char *what;
        Connection *by;
        const char *sql;
        const char *table;
        const char *seen; // as this connection sees the table afterwards
    };
    // Each step starts from the state the one before left. Articoli is altered here, replaced
    // elsewhere, dropped elsewhere and made again here, and in between a table is made whose name
    // is asked for in another case than it was written in.
    const Step steps[] = {
        {"a column added here", cn.get(), "ALTER TABLE Articoli ADD COLUMN Prezzo REAL", "articoli",
         "OID,Codice,Prezzo|PrimaryKey,UnicoCodice"},
        {"the table made anew elsewhere", other.get(),
         "DROP TABLE Articoli; CREATE TABLE Articoli (OID INTEGER PRIMARY KEY, Codice TEXT, "
         "CONSTRAINT CodiceUnico UNIQUE (Codice))",
         "Articoli", "OID,Codice|CodiceUnico,PrimaryKey"},
        {"a table made elsewhere", other.get(), "CREATE TABLE \"CITTÀ\" (OID INTEGER PRIMARY KEY, Nome TEXT)", "Città",
         "OID,Nome|PrimaryKey"},
        {"a table dropped elsewhere", other.get(), "DROP TABLE Articoli", "Articoli", "-"},
        {"a table made again here", cn.get(), "CREATE TABLE Articoli (Codice TEXT PRIMARY KEY)", "Articoli",
         "Codice|PrimaryKey"},
    };
    for (const Step &step : steps) {
        for (const QString &statement : QString::fromUtf8(step.sql).split(QStringLiteral("; ")))
            step.by->execute(statement);

        EXPECT_EQ(described(*cn, step.table), QString::fromUtf8(step.seen)) << step.what;
    }

    // A change another connection has not committed is not seen.
    other->beginTransaction();
    // In WAL mode a reader sees the last committed state, so the drop stays invisible to cn until
    // the commit below, and reading does not have to wait for it.
    other->execute(QStringLiteral("DROP TABLE \"CITTÀ\""));
    EXPECT_EQ(described(*cn, "città"), QStringLiteral("OID,Nome|PrimaryKey"));
    other->commit();
    // The same question a moment later, with nothing but the other connection's commit in between.
    EXPECT_EQ(described(*cn, "città"), QStringLiteral("-"));
}

TEST_F(SqliteEngine, ErrorsCarryTheNumbersAndTextsTheLibraryTests)
{
    cn->execute(QStringLiteral("CREATE TABLE a (id INTEGER PRIMARY KEY, code VARCHAR(5) UNIQUE)"));
    cn->execute(QStringLiteral("CREATE TABLE b (id INTEGER PRIMARY KEY, a_id INT REFERENCES a (id))"));
    cn->execute(QStringLiteral("INSERT INTO a VALUES (1, 'x')"));
    struct Case {
        const char *sql;
        int32_t number;
        const char *text;
    };
    // A repeated unique value and a repeated key give the same number and are told from other
    // failures by the text "duplicat". A missing parent row has a number of its own.
    const Case cases[] = {
        {"INSERT INTO a VALUES (2, 'x')", EngineErrors::kGeneric, "duplicat"},
        {"INSERT INTO a VALUES (1, 'y')", EngineErrors::kGeneric, "duplicat"},
        {"INSERT INTO b VALUES (1, 99)", EngineErrors::kIntegrity, " integrit"},
        {"SELECT nope FROM a", EngineErrors::kSyntaxOrColumn, "nope"},
        {"SELEKT * FROM a", EngineErrors::kSyntaxOrColumn, "syntax"},
        {"SELECT * FROM missing", EngineErrors::kNoTable, "missing"},
    };
    for (const auto &c : cases) {
        // Query and reading are both inside, as a failure may come when the statement is prepared
        // or not until it runs.
        const com::ComError e = errorOf([&] {
            auto rs = cn->query(QString::fromUtf8(c.sql));
            while (rs->next()) {}
        });

        EXPECT_EQ(hex(e.number()), hex(c.number)) << c.sql;
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("[SQLite] "))) << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(QLatin1String(c.text), Qt::CaseInsensitive)) << e.description().toStdString();
        // The error carries the statement exactly as the caller wrote it, so that a report can
        // show it.
        EXPECT_EQ(e.sql(), QString::fromUtf8(c.sql));
        EXPECT_NE(e.nativeError(), 0);
    }
    // With a row of b pointing at it, the row of a can no longer be deleted: the reference is
    // enforced from the parent's side too.
    cn->execute(QStringLiteral("INSERT INTO b VALUES (1, 1)"));
    EXPECT_EQ(errorOf([&] { cn->execute(QStringLiteral("DELETE FROM a")); }).number(), EngineErrors::kIntegrity);
}

TEST_F(SqliteEngine, ConditionsThatDifferOnlyByAKeyReadAsTheirOwnTextsSay)
{
    cn->execute(QStringLiteral("CREATE TABLE t (OID INTEGER PRIMARY KEY, Codice VARCHAR(10), Num INTEGER)"));
    // The codes are chosen to look like other rows' keys: OID 1 has code 12, OID 2 has code 1 and
    // OID 12 has code 2. Reading with the wrong key, or comparing the wrong column, therefore
    // gives another code and not the same one by chance. The last code looks like a condition
    // itself.
    cn->execute(QStringLiteral("INSERT INTO t VALUES (1, '12', 10), (2, '1', 20), (12, '2', 30), (21, '[x]=1', 40)"));
    struct Case {
        const char *sql;
        const char *codes;  // the rows' codes, by OID
    };
    // OID is a number and Codice a text, so the same digits mean a different row in each: OID 12
    // is the row coded 2, while Codice 12 is the row with OID 1.
    const Case cases[] = {
        {"SELECT Codice FROM t WHERE (t.[OID]=1)", "12"},
        {"SELECT Codice FROM t WHERE (t.[OID]=12)", "2"},
        {"SELECT Codice FROM t WHERE (t.[OID]=2) ORDER BY OID", "1"},
        {"SELECT Codice FROM t WHERE (t.[OID]=3)", ""},
        // A text column compared with a number compares it as text.
        {"SELECT Codice FROM t WHERE t.[Codice]=12", "12"},
        {"SELECT Codice FROM t WHERE t.[Codice]=1 OR t.[OID]=12 ORDER BY OID", "1,2"},
        // Numbers inside literals and names, and numbers of other forms, are their own.
        {"SELECT Codice FROM t WHERE t.[Codice]='[x]=1' ORDER BY OID", "[x]=1"},
        {"SELECT Codice FROM t WHERE t.[Num]=10.0", "12"},
        {"SELECT Codice FROM t WHERE t.[Num]=2e1", "1"},
        {"SELECT Codice FROM t WHERE t.[OID] IN (SELECT OID FROM t AS u WHERE u.[Num]=30)", "2"},
        {"SELECT Codice FROM (SELECT * FROM t WHERE t.[OID]=21) AS v", "[x]=1"},
        // Lists of keys, of lengths that do and do not fill their markers.
        {"SELECT Codice FROM t WHERE (t.[OID] IN (12)) ORDER BY OID", "2"},
        {"SELECT Codice FROM t WHERE (t.[OID] IN (21,1)) ORDER BY OID", "12,[x]=1"},
        {"SELECT Codice FROM t WHERE (t.[OID] IN (2,1,12)) ORDER BY OID", "12,1,2"},
        {"SELECT Codice FROM t WHERE (t.[OID] IN (3,4,5,6,7)) ORDER BY OID", ""},
        {"SELECT Codice FROM t WHERE t.[OID] in ( 1 , 12 ) AND t.[Num]=30", "2"},
        {"SELECT Codice FROM t WHERE t.[Codice] IN (12,1) ORDER BY OID", "12,1"},
        // Lists of other forms stay as written.
        {"SELECT Codice FROM t WHERE t.[OID] NOT IN (1,2) ORDER BY OID", "2,[x]=1"},
        {"SELECT Codice FROM t WHERE t.[OID] IN (1,-2,12) ORDER BY OID", "12,2"},
        {"SELECT Codice FROM t WHERE t.[OID] IN (1,2.0) ORDER BY OID", "12,1"},
        {"SELECT Codice FROM t WHERE t.[OID] IN (SELECT 21) OR t.[OID] IN (2) ORDER BY OID", "1,[x]=1"},
    };
    for (const Case &c : cases) {
        QStringList codes;
        // No row gives an empty text, which is what the cases without a match expect.
        for (const auto &row : rows(QString::fromUtf8(c.sql))) codes << row.at(0).toString();
        EXPECT_EQ(codes.join(QLatin1Char(',')), QString::fromUtf8(c.codes)) << c.sql;
    }

    // A column of the result keeps the name its text gives it.
    auto rs = cn->query(QStringLiteral("SELECT t.[OID]=1, Codice FROM t WHERE t.[OID]=1"));
    // The heading is the expression as written. A marker put in place of the 1 would show here as
    // a changed name.
    EXPECT_EQ(rs->columns().at(0).name, QStringLiteral("t.[OID]=1"));
    ASSERT_TRUE(rs->next());
    EXPECT_EQ(rs->value(0).toLong(), 1);
    // A text with markers of its own takes the values given.
    const Variant twelve(int32_t(12));
    // The 12 comes from the caller and the 30 stands in the text; both conditions have to hold for
    // the row coded 2.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Codice FROM t WHERE t.[OID]=? AND t.[Num]=30"), {&twelve, 1}),
              Variant(QStringLiteral("2")));
    // A failing text is reported as written.
    const QString wrong = QStringLiteral("SELECT Nessuno FROM t WHERE (t.[OID]=1)");
    const com::ComError e = errorOf([&] { rows(wrong); });
    EXPECT_EQ(e.number(), EngineErrors::kSyntaxOrColumn);
    // The text must come back with its key and not with a marker in its place.
    EXPECT_EQ(e.sql(), wrong);
}

TEST_F(SqliteEngine, TextsThatBeginAlikeUpToTheirFirstKeyReadAsTheirOwnTextsSay)
{
    cn->execute(QStringLiteral("CREATE TABLE t (OID INTEGER PRIMARY KEY, Codice VARCHAR(10), Num INTEGER)"));
    cn->execute(QStringLiteral("INSERT INTO t VALUES (1, '12', 10), (2, '1', 20), (12, '2', 30), (21, '[x]=1', 40)"));
    // One beginning, then other keys, other columns, other forms of number
    // and more condition after the first key.
    struct Case {
        const char *sql;
        const char *codes;  // the rows' codes, in order
    };
    // Neighbouring cases share their text up to the first key and differ after it, so a statement
    // chosen by the beginning alone would give the previous case's rows. 1.0 and 1e0 begin with
    // the digit 1 and go on as another form of number, 12345678901 does not fit in 32 bits, and a
    // comment holds what looks like a second key.
    const Case cases[] = {
        {"SELECT Codice FROM t WHERE (t.[OID]=1)", "12"},
        {"SELECT Codice FROM t WHERE (t.[OID]=12)", "2"},
        {"SELECT Codice FROM t WHERE (t.[Num]=30)", "2"},
        {"SELECT Codice FROM t WHERE (t.[OID]=1.0)", "12"},
        {"SELECT Codice FROM t WHERE (t.[OID]=1e0)", "12"},
        {"SELECT Codice FROM t WHERE (t.[OID]=12345678901)", ""},
        {"SELECT Codice FROM t WHERE (t.[OID]=1) OR t.[Codice]='[x]=1' ORDER BY OID", "12,[x]=1"},
        {"SELECT Codice FROM t WHERE (t.[OID]=2) OR t.[Num]=40 ORDER BY OID", "1,[x]=1"},
        {"SELECT Codice FROM t WHERE (t.[OID]=21) -- t.[OID]=1\n", "[x]=1"},
        {"SELECT Codice FROM t WHERE (t.[OID]=1) UNION SELECT Codice FROM t WHERE t.[OID]=2 ORDER BY 1", "1,12"},
        {"SELECT Codice FROM t WHERE (t.[OID]=12) AND t.[Codice]=2", "2"},
        {"SELECT Codice FROM t WHERE (t.[OID] IN (1,12,21)) ORDER BY OID", "12,2,[x]=1"},
        {"SELECT Codice FROM t WHERE (t.[OID] IN (21,2)) ORDER BY OID", "1,[x]=1"},
        {"SELECT Codice FROM t WHERE (t.[OID] IN (2)) OR (t.[OID] IN (1,12)) ORDER BY OID", "12,1,2"},
    };
    // The second round finds every text already seen, and the first case now follows the last. An
    // answer that depended on what ran before would differ between the rounds.
    for (int round = 0; round < 2; ++round) {
        for (const Case &c : cases) {
            QStringList codes;
            for (const auto &row : rows(QString::fromUtf8(c.sql))) codes << row.at(0).toString();
            EXPECT_EQ(codes.join(QLatin1Char(',')), QString::fromUtf8(c.codes)) << c.sql;
        }
    }
}

TEST_F(SqliteEngine, TextsAlikeButForTheDigitsOfTheirOneKeyReadAsTheirOwnTextsSay)
{
    cn->execute(QStringLiteral("CREATE TABLE t (OID INTEGER PRIMARY KEY, Codice VARCHAR(10), Num INTEGER)"));
    cn->execute(QStringLiteral("INSERT INTO t VALUES (1, '12', 10), (2, '1', 20), (12, '2', 30), (21, '[x]=1', 40)"));
    // A key of one shape, then texts that differ from it only in or right
    // after the key's digits; the key after a long beginning and within a
    // short one.
    const QString byKey = QStringLiteral("SELECT t.Codice, t.Num, t.OID FROM t WHERE (t.[OID]=");
    const QString inList = QStringLiteral("SELECT t.Codice, t.Num, t.OID FROM t WHERE (t.[OID] IN (");
    const QString shortKey = QStringLiteral("SELECT Codice FROM t WHERE t.[OID]=");
    struct Case {
        // A reference suffices because the three beginnings outlive the table of cases.
        const QString &head;
        const char *rest;
        const char *codes;  // the rows' codes, in order
    };
    // Leading zeros do not change a key: 000000012 is 12 and finds the row coded 2, with nine
    // digits as with ten. The rest after the key counts too: 12 with Num 30 finds a row, 12 with
    // Num 31 finds none, though the key is the same.
    const Case cases[] = {
        {byKey, "1)", "12"},
        {byKey, "12)", "2"},
        {byKey, "21)", "[x]=1"},
        {byKey, "3)", ""},
        {byKey, "000000012)", "2"},
        // Numbers the scan leaves as they are written.
        {byKey, "1234567890)", ""},
        {byKey, "0000000012)", "2"},
        {byKey, "1.0)", "12"},
        {byKey, "2e0)", "1"},
        // More condition after the key, with another key in it or not.
        {byKey, "1) OR t.[Num]=30 ORDER BY t.OID", "12,2"},
        {byKey, "2) OR t.[Codice]='[x]=1' ORDER BY t.OID", "1,[x]=1"},
        {byKey, "12) AND t.[Num]=30", "2"},
        {byKey, "12) AND t.[Num]=31", ""},
        {byKey, "12)-- t.[OID]=1\n", "2"},
        // A list of one key, with and without blanks, and of more.
        {inList, "12))", "2"},
        {inList, "1))", "12"},
        {inList, " 21 ))", "[x]=1"},
        {inList, "1,12)) ORDER BY t.OID", "12,2"},
        {inList, "2,1)) ORDER BY t.OID", "12,1"},
        {shortKey, "1", "12"},
        {shortKey, "12", "2"},
        {shortKey, "2", "1"},
        {shortKey, "123456789012", ""},
        {shortKey, "21 OR t.[Num]=10 ORDER BY OID", "12,[x]=1"},
        {shortKey, "21 OR t.[Num]=20 ORDER BY OID", "1,[x]=1"},
    };
    // Run twice so that each text also comes when its shape is already known, after a different
    // text than the first time.
    for (int round = 0; round < 2; ++round) {
        for (const Case &c : cases) {
            const QString sql = c.head + QString::fromUtf8(c.rest);
            QStringList codes;
            for (const auto &row : rows(sql)) codes << row.at(0).toString();
            EXPECT_EQ(codes.join(QLatin1Char(',')), QString::fromUtf8(c.codes)) << sql.toStdString();
        }
    }
    // A failing text of a known shape is reported as written.
    const QString wrong = QStringLiteral("SELECT t.Codice, t.Num, t.Nessuno FROM t WHERE (t.[OID]=1)");
    // The first key gives the text as it stands and the second differs from it in the digits
    // alone. Each error must name its own text, not that of the failure before.
    for (const char *key : {"1", "12"}) {
        const QString sql = QString(wrong).replace(QStringLiteral("=1)"), QLatin1Char('=') + QLatin1String(key) + QLatin1Char(')'));
        const com::ComError e = errorOf([&] { rows(sql); });
        EXPECT_EQ(e.number(), EngineErrors::kSyntaxOrColumn);
        EXPECT_EQ(e.sql(), sql);
    }
}

TEST_F(SqliteEngine, AWriterHeldOffPastTheBusyTimeReportsADeadlock)
{
    cn->execute(QStringLiteral("CREATE TABLE t (x INT)"));
    // The 100 limits how long this connection waits for a lock, so the refusal comes soon.
    auto other = open(100);
    cn->beginTransaction();
    cn->execute(QStringLiteral("INSERT INTO t VALUES (1)"));

    // SQLite lets one connection write at a time, and the first holds that right until its
    // transaction ends. The wait here can therefore just run out.
    const com::ComError e = errorOf([&] { other->execute(QStringLiteral("INSERT INTO t VALUES (2)")); });

    EXPECT_EQ(e.number(), EngineErrors::kGeneric);
    // Callers recognise this failure by the word in the text, since its number is the general one
    // that other failures have too.
    EXPECT_TRUE(e.description().contains(QStringLiteral(" DEADLOCK ")));
    EXPECT_EQ(other->query(QStringLiteral("SELECT count(*) FROM t"))->next(), true);  // readers go on (WAL)
    cn->rollback();
}

TEST_F(SqliteEngine, TakingTheWriteLockKeepsOtherWritersOutUntilTheTransactionEnds)
{
    cn->execute(QStringLiteral("CREATE TABLE t (x INT)"));
    cn->execute(QStringLiteral("INSERT INTO t VALUES (1)"));
    // A short wait again, as a write of this connection is meant to fail in each round.
    auto other = open(100);
    // Taken before anything was read, and after rows were read.
    for (const bool readFirst : {false, true}) {
        SCOPED_TRACE(readFirst ? "rows read first" : "nothing read first");
        cn->beginTransaction();
        // Reading first starts the transaction as a reader, and the lock must then be taken on top
        // of that. Without it the transaction has not yet touched the file when the lock is asked
        // for.
        if (readFirst) {
            EXPECT_EQ(scalar(QStringLiteral("SELECT max(x) FROM t")).toLong(), 1);
        }

        cn->takeWriteLock();
        cn->takeWriteLock();  // a second time changes nothing

        EXPECT_TRUE(cn->inTransaction());
        // The transaction has written nothing so far, so it is the lock alone that keeps the other
        // writer out.
        EXPECT_EQ(errorOf([&] { other->execute(QStringLiteral("INSERT INTO t VALUES (2)")); }).number(),
                  EngineErrors::kGeneric);
        cn->execute(QStringLiteral("INSERT INTO t VALUES (3)"));
        cn->rollback();
        // This succeeds only if the rollback gave the lock back. The row is then removed again, so
        // that both rounds start from the single row 1.
        other->execute(QStringLiteral("INSERT INTO t VALUES (2)"));
        other->execute(QStringLiteral("DELETE FROM t WHERE x = 2"));
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t")).toLong(), 1) << "the rolled back rows went";
    // There is no transaction whose end could give the lock back, so the call has to leave the
    // connection as it is. The insert of the other connection below would otherwise fail.
    cn->takeWriteLock();
    EXPECT_FALSE(cn->inTransaction()) << "outside a transaction nothing is taken";
    other->execute(QStringLiteral("INSERT INTO t VALUES (4)"));
}

TEST_F(SqliteEngine, InterruptAndTimeoutStopALongQuery)
{
    // The limit on i stands outside the recursion and does not end it: the query would run on
    // without end, so it can stop only through the interruption or the timeout.
    const QString slow = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                                        "SELECT count(*) FROM n WHERE i < 1000000000");
    // The interruption has to come from another thread, because this one is inside the query until
    // it is stopped.
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        cn->interrupt();
    });
    // The error comes out of query() itself, without a call to next(): the statement already runs
    // there as far as its first row.
    const com::ComError canceled = errorOf([&] { cn->query(slow); });
    // Joined before the checks and before the next query, so that a late interruption cannot hit
    // that one instead.
    stopper.join();
    EXPECT_EQ(hex(canceled.number()), hex(EngineErrors::kCanceled));

    cn->setCommandTimeout(1);
    const auto start = std::chrono::steady_clock::now();
    const com::ComError late = errorOf([&] { cn->query(slow); });
    EXPECT_EQ(hex(late.number()), hex(EngineErrors::kTimeout));
    // Well above the second allowed, to leave room on a slow machine, yet low enough to show that
    // the query was stopped.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // Zero takes the limit away. The query after it shows that the connection still works once
    // statements were cut off in it.
    cn->setCommandTimeout(0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT 1")).toLong(), 1);
}

TEST_F(SqliteEngine, AWaitForAnotherWritersLockCountsTowardsTheCommandTimeout)
{
    cn->execute(QStringLiteral("CREATE TABLE t (x INT)"));
    auto holder = open();
    holder->beginTransaction();
    // Takes the right to write without writing, so the table stays empty for the count at the end.
    holder->takeWriteLock();
    // The lock goes after longer than the timeout, well within the wait
    // allowed for it; the insert has work enough to be looked at after it.
    std::thread release([&] {
        // 1.6 seconds against a timeout of 1: when the insert gets the lock, its time is already
        // used up. If the clock started only with the lock, the insert would finish and no error
        // would come.
        std::this_thread::sleep_for(std::chrono::milliseconds(1600));
        holder->rollback();
    });
    cn->setCommandTimeout(1);
    const com::ComError late = errorOf([&] {
        cn->execute(QStringLiteral("INSERT INTO t WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                   "WHERE i < 50000) SELECT i FROM n"));
    });
    // The thread uses holder, so it must have ended before holder goes.
    release.join();
    cn->setCommandTimeout(0);
    EXPECT_EQ(hex(late.number()), hex(EngineErrors::kTimeout));
    // A statement takes effect as a whole or not at all, so the rows inserted before the stop are
    // undone.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM t")).toLong(), 0) << "the statement stopped left nothing";
}

TEST_F(SqliteEngine, ResultColumnsNameTheirBaseTableKeyAndIdentity)
{
    cn->execute(QStringLiteral("CREATE TABLE a (OID INTEGER PRIMARY KEY AUTOINCREMENT, code VARCHAR(5) NOT NULL, d DATETIME)"));
    cn->execute(QStringLiteral("CREATE TABLE r (id INTEGER PRIMARY KEY, n INT)"));
    cn->execute(QStringLiteral("INSERT INTO a (code, d) VALUES ('x', '2024-05-01 00:00:00')"));
    // The engine's row ids are 64 bits wide, but one that fits is given as a 32-bit number, and a
    // Variant compares here with that.
    EXPECT_EQ(cn->lastInsertId(), Variant(int32_t(1)));

    // The join condition is never true, so r.id is Null in the row. Its description must come from
    // the table's definition all the same. The aggregates without GROUP BY make it exactly one
    // row.
    auto rs = cn->query(QStringLiteral("SELECT a.OID, a.code AS c, count(*) AS n, max(d) AS last, r.id FROM a LEFT JOIN r ON 1 = 0"));
    const auto &c = rs->columns();

    EXPECT_TRUE(c[0].keyColumn);
    EXPECT_TRUE(c[0].autoIncrement);
    EXPECT_EQ(c[1].name, QStringLiteral("c"));
    // The alias is the column's name for the reader, while an update needs the name in the table,
    // so both are kept.
    EXPECT_EQ(c[1].baseColumn, QStringLiteral("code"));
    EXPECT_FALSE(c[1].nullable);
    EXPECT_TRUE(c[1].writable);
    // A computed column belongs to no table and so cannot be written back.
    EXPECT_TRUE(c[2].baseTable.isEmpty());
    EXPECT_FALSE(c[2].writable);
    EXPECT_EQ(c[2].type, adInteger);
    // The largest of a date column is still a date, although an expression has no declared type in
    // SQLite. The value below is checked to be read as one too.
    EXPECT_EQ(c[3].type, adDate);
    EXPECT_TRUE(c[4].autoIncrement);  // an INTEGER PRIMARY KEY is the row id
    ASSERT_TRUE(rs->next());
    EXPECT_EQ(rs->value(3), Variant(com::makeDate(2024, 5, 1)));
}

TEST_F(SqliteEngine, TheFileIsOpenedInWalModeWithForeignKeysOn)
{
    // Both are asked of the open connection, because foreign keys are a setting of each connection
    // and SQLite does not keep it in the file.
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA foreign_keys")).toLong(), 1);

    // The create flag is left alone here, so a file that is not there is an error and no empty
    // archive takes its place.
    OpenParams p;
    p.database = dir.filePath(QStringLiteral("missing.sqlite"));
    EXPECT_EQ(errorOf([&] { openSqlite(p); }).number(), EngineErrors::kGeneric);

    QFile junk(dir.filePath(QStringLiteral("junk.sqlite")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // A full block of bytes without the header of a database. SQLite does not look at the content
    // when it opens a file, so the error shows that opening here goes on to read it.
    junk.write(QByteArray(4096, 'j'));
    junk.close();
    p.database = junk.fileName();
    EXPECT_EQ(errorOf([&] { openSqlite(p); }).number(), EngineErrors::kGeneric);
}

// ------------------------------------------------------------------ table definitions

TEST(SqliteTableDefinition, ParsesAndWritesTheClausesTheCatalogRebuildsFrom)
{
    using namespace ado::sqlite;
    // Gathers what could mislead a parser: names quoted in two ways, a comma within a default and
    // within a type, a named key inside a column, and constraints with and without columns listed
    // after the table referred to.
    const QString sql = QStringLiteral(
        "CREATE TABLE \"a\" (\"OID\" INTEGER CONSTRAINT \"PK_a\" PRIMARY KEY AUTOINCREMENT, "
        "c VARCHAR(10) NOT NULL COLLATE NOCASE DEFAULT 'x,y', d TEXT NULL, [e f] DECIMAL(16, 5) CHECK (\"e f\" > 0), "
        "g INT REFERENCES t2, CONSTRAINT u UNIQUE (c), CONSTRAINT \"fk\" FOREIGN KEY (d, g) REFERENCES b (id, n) ON DELETE CASCADE)");

    // The first round reads the text above, the second what the writer made of it. The same checks
    // in both show that nothing they look at is lost when a definition is written back.
    for (int round = 0; round < 2; ++round) {
        const auto def = parseCreateTable(round == 0 ? sql : writeCreateTable(*parseCreateTable(sql), QStringLiteral("a")));
        ASSERT_TRUE(def.has_value()) << round;
        // Commas within quotes and brackets do not separate columns: 'x,y', (16, 5) and (d, g)
        // leave five columns and two table constraints.
        ASSERT_EQ(def->columns.size(), 5u);
        EXPECT_TRUE(def->columns[0].primaryKey && def->columns[0].autoIncrement);
        EXPECT_EQ(def->primaryKeyName(), QStringLiteral("PK_a"));
        EXPECT_TRUE(def->columns[1].notNull);
        EXPECT_EQ(def->columns[1].collation.toUpper(), QStringLiteral("NOCASE"));
        // The default is kept as an expression with its quotes, so that it can be written back
        // unchanged.
        EXPECT_EQ(def->columns[1].defaultExpr.value_or(QString()), QStringLiteral("'x,y'"));
        EXPECT_FALSE(def->columns[2].notNull);
        EXPECT_EQ(def->columns[3].name, QStringLiteral("e f"));
        // Blanks are evened out before comparing, as they may differ between the text and what is
        // written from it.
        EXPECT_EQ(def->columns[3].type.simplified(), QStringLiteral("DECIMAL(16, 5)"));
        // The CHECK has no field of its own but is kept among the other clauses; dropping it would
        // lose the rule when the table is rebuilt.
        EXPECT_EQ(def->columns[3].otherClauses.size(), 1);
        ASSERT_EQ(def->constraints.size(), 2u);
        EXPECT_EQ(def->constraints[0].kind, TableConstraint::Unique);
        EXPECT_EQ(def->constraints[1].name, QStringLiteral("fk"));
        EXPECT_EQ(def->constraints[1].columns, QStringList({"d", "g"}));
        EXPECT_EQ(def->constraints[1].refColumns, QStringList({"id", "n"}));
        // What follows the referenced columns is kept as plain text.
        EXPECT_EQ(def->constraints[1].tail, QStringLiteral("ON DELETE CASCADE"));
    }
    // A view, a table made from a query and a text whose quote is never closed give no definition
    // at all, instead of one with parts missing.
    EXPECT_FALSE(parseCreateTable(QStringLiteral("CREATE VIEW v AS SELECT 1")));
    EXPECT_FALSE(parseCreateTable(QStringLiteral("CREATE TABLE t AS SELECT 1")));
    EXPECT_FALSE(parseCreateTable(QStringLiteral("CREATE TABLE t (a, 'b")));
    // Columns may have no type, and a key given for the table as a whole must be reported just as
    // one given in a column, in the order of its list.
    const auto keyed = parseCreateTable(QStringLiteral("CREATE TABLE t (x, y, PRIMARY KEY (x, y)) WITHOUT ROWID"));
    ASSERT_TRUE(keyed);
    EXPECT_EQ(keyed->primaryKey(), QStringList({"x", "y"}));
    EXPECT_EQ(keyed->options, QStringLiteral("WITHOUT ROWID"));
}
