// Data sources over a real archive: selections of every kind opened on
// demand, moves, finds, the local view, refreshing only when needed, sharing
// the rows of equal selections, and bad input.

#include "datasource_fixture.h"

#include "definitions/clsDefColumn.h"
#include "util/modGlobal_errors.h"
#include "util/modLibTools.h"

#include "ado/Recordset.h"

using com::Variant;
using kotest::DataSourceArchive;

namespace {

/// Counts the queries a connection runs.
class DataSourceRows : public DataSourceArchive {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so queries it may run on the connection stay out of the
        // count. A test that reads nothing can then expect exactly 0, as the one on clones that
        // query again does.
        DataSourceArchive::SetUp();
        counter = std::make_shared<kotest::QueryCounter>();
        cn->Events()->addListener(counter);
    }
    // Reads the current row, so callers move or find first. It needs Codice among the loaded
    // columns, which is why grouped selections are checked by field position instead.
    QString code(const std::shared_ptr<clsDataSource> &ds) { return ds->ColValue(QStringLiteral("Codice")).toString(); }
    // Tests save count before an operation and compare it afterwards to prove that no query ran.
    // The SQL texts are kept in order, the newest last.
    std::shared_ptr<kotest::QueryCounter> counter;
};

} // namespace

TEST_P(DataSourceRows, SelectionsOpenOnDemandWithEveryClause)
{
    // Group and order clauses need the name of the stored column holding the category's OID, so it
    // is asked of the table's definition rather than written as "Categoria".
    const QString category = articoli->ReferenceOIDColumnName(QStringLiteral("Categoria"));
    // One selection and what it must yield. A maxRows of 0 sets no limit: the two cases that just
    // order the table expect all 300 rows with it.
    struct Case {
        const char *name;
        QString where, fixed, orderBy, groupBy, fields, having;
        int maxRows;
        int rows;
        QString first;  // Codice of the first row, or the first field's text
    };
    // Article number n has code A + n and price n, so a price above 100 and up to 110 gives A101
    // to A110, 10 rows. The 300 articles fall into 5 categories of 60 each: COUNT(*) > 59 keeps
    // all 5 groups, COUNT(*) > 60 keeps none.
    const Case cases[] = {
        {"where", QStringLiteral("Prezzo <= 10"), {}, {}, {}, {}, {}, 0, 10, QStringLiteral("A001")},
        {"fixed and where", QStringLiteral("Prezzo <= 110"), QStringLiteral("Prezzo > 100"), {}, {}, {}, {}, 0, 10,
         QStringLiteral("A101")},
        {"fixed alone", {}, QStringLiteral("Prezzo > 295"), {}, {}, {}, {}, 0, 5, QStringLiteral("A296")},
        {"order", {}, {}, QStringLiteral("Prezzo DESC"), {}, {}, {}, 0, 300, QStringLiteral("A300")},
        {"order by a text", {}, {}, QStringLiteral("Descrizione"), {}, {}, {}, 0, 300, QStringLiteral("A300")},
        {"row limit", {}, {}, QStringLiteral("Prezzo"), {}, {}, {}, 25, 25, QStringLiteral("A001")},
        {"group and having", {}, {}, category, category, category + QStringLiteral(", COUNT(*) AS N"),
         QStringLiteral("COUNT(*) > 59"), 0, 5, QStringLiteral("1")},
        {"having that drops every group", {}, {}, {}, category, category + QStringLiteral(", COUNT(*) AS N"),
         QStringLiteral("COUNT(*) > 60"), 0, 0, {}},
    };
    for (const Case &c : cases) {
        auto ds = source(articoli);
        // The arguments do not follow the order of the struct's fields: orderBy and groupBy come
        // straight after where, and the fixed condition goes last. Most are strings, so a swapped
        // pair would still compile.
        ds->SetSelection(c.where, c.orderBy, c.groupBy, c.maxRows, c.fields, c.having, false, c.fixed);
        ASSERT_TRUE(ds->DataClosed()) << c.name << ": nothing is read before it is needed";

        EXPECT_EQ(ds->RowCount(true), c.rows) << c.name;
        if (c.rows > 0) {
            ds->RowFirst();
            // A case with its own field list does not load Codice, so its first field is read by
            // position. For the grouped case that is the category's OID, "1" for the lowest group.
            const QString first = c.fields.isEmpty() ? code(ds) : ds->Recordset()->Fields()->Item(0)->Value().toString();
            EXPECT_EQ(first, c.first) << c.name;
        } else {
            EXPECT_TRUE(ds->DataEmpty()) << c.name;
        }
        // The expected value follows groupBy alone: true for the two grouped cases, false for the
        // six others.
        EXPECT_EQ(ds->ExcludeAllSysField(), !c.groupBy.isEmpty()) << c.name << ": aggregates leave system columns out";
    }
}

TEST_P(DataSourceRows, EachQueryLevelReadsItsTablesAndReferences)
{
    struct Case {
        Kestrel_QueryOptions level;
        bool parentColumns;   // the articles' columns of a service
        bool referenceCodes;  // the category code of its article
    };
    // Expectations for a service, a table that has the articles as its parent. The two simple
    // levels load neither the article's columns nor its category; the two higher ones load both.
    const Case cases[] = {
        {oqoSimple, false, false},
        {oqoSimpleWithReference, false, false},
        {oqoParentWithReference_1st, true, true},
        {oqoComplete, true, true},
    };
    for (const Case &c : cases) {
        auto ds = source(servizi, QStringLiteral("Ore = 3"));
        ds->setCompleteInfo(c.level);

        // Moving to the first row opens the data. The column checks below look at what was loaded,
        // so they need this move first.
        ASSERT_TRUE(ds->RowFirst()) << c.level;
        EXPECT_EQ(ds->ColExistRecordset(QStringLiteral("Codice")), c.parentColumns) << c.level;
        EXPECT_EQ(ds->ColExistRecordset(articoli->ReferenceOIDColumnName(QStringLiteral("Categoria"))), c.referenceCodes)
            << c.level;
        // At the simple levels these columns are not in the recordset, so their values are read
        // just where they are expected.
        if (c.parentColumns) {
            // The service with Ore = 3 belongs to article A030, whose category is C5. Both values
            // come from other tables than the one selected.
            EXPECT_EQ(ds->ColValue(QStringLiteral("Codice")).toString(), QStringLiteral("A030")) << c.level;
            EXPECT_EQ(ds->ColValue(QStringLiteral("Categoria")).toString(), QStringLiteral("C5")) << c.level;
        }
    }
    // The level that brought nothing of the article to a service does give the category's code
    // here, because Categoria is a reference of the articles table itself. Price 7 is article
    // A007, in category C2.
    auto withCodes = source(articoli, QStringLiteral("Prezzo = 7"));
    withCodes->setCompleteInfo(oqoSimpleWithReference);
    withCodes->RowFirst();
    EXPECT_EQ(withCodes->ColValue(QStringLiteral("Categoria")).toString(), QStringLiteral("C2"));
}

TEST_P(DataSourceRows, ARowReadByKeyAgainIsThatKeysRowUnderTheDeclarationsAsTheyStandThen)
{
    // One selection met again and again with other keys, some of whose
    // digits stand inside the others: each reads its own row.
    const auto byKey = [&](int oid, Kestrel_QueryOptions level = oqoSimple) {
        // Each call makes a new data source, so whatever is reused between equal selections has to
        // outlive the data source that first met them.
        auto ds = source(articoli, QStringLiteral("Articoli.[OID]=%1").arg(oid));
        ds->setCompleteInfo(level);
        return ds->RowFirst() ? code(ds) : QStringLiteral("<none>");
    };
    // The expected code is asked directly of the database, past the data sources, so a wrong row
    // cannot confirm itself.
    const auto stored = [&](int oid) {
        auto rs = admin->query(QStringLiteral("SELECT Codice FROM Articoli WHERE OID = %1").arg(oid));
        return rs->next() ? rs->value(0).toString() : QStringLiteral("<none>");
    };
    // Key 1 comes back after other keys have been read, so a row remembered from the first reading
    // or from the latest key would show up as a wrong code.
    for (const int oid : {1, 11, 111, 12, 121, 2, 1, 300, 301})
        EXPECT_EQ(byKey(oid), stored(oid)) << oid;
    // So does a list of keys, however long.
    const auto byKeys = [&](const QString &keys) {
        // Ordered by Codice like the direct query, since the two results are compared as one
        // joined string.
        auto ds = source(articoli, QStringLiteral("Articoli.[OID] IN (%1)").arg(keys), QStringLiteral("Codice"));
        QStringList codes;
        // RowFirst returns false on an empty selection, so the loop body is skipped and the result
        // is an empty string.
        for (bool more = ds->RowFirst(); more; more = ds->RowNext()) codes << code(ds);
        return codes.join(QLatin1Char(','));
    };
    const auto storedAll = [&](const QString &keys) {
        auto rs = admin->query(QStringLiteral("SELECT Codice FROM Articoli WHERE OID IN (%1) ORDER BY Codice").arg(keys));
        QStringList codes;
        while (rs->next()) codes << rs->value(0).toString();
        return codes.join(QLatin1Char(','));
    };
    // Lists of 1, 2, 3, 4 and 16 keys, some out of order. "12,121,2,1" must still come back sorted
    // by code, and "2" after a longer list must not bring back rows of that list.
    for (const char *keys : {"1,11,111", "2", "12,121,2,1", "300,301", "5,4,3,2,1,6,7,8,9,10,11,12,13,14,15,16"})
        EXPECT_EQ(byKeys(QString::fromLatin1(keys)), storedAll(QString::fromLatin1(keys))) << keys;

    // The same selection after a column was declared, and stored, reads it.
    const auto names = [&](int oid, const QString &column) {
        // Emptied so that the last text belongs to this reading. The result is false both when no
        // query ran and when the newest query does not name the column.
        counter->texts.clear();
        EXPECT_EQ(byKey(oid, oqoComplete), stored(oid));
        return !counter->texts.isEmpty() && counter->texts.last().contains(column);
    };
    // Shows that the check finds a column that is declared before the next line relies on it to
    // miss one that is not.
    ASSERT_TRUE(names(3, QStringLiteral("Descrizione")));
    EXPECT_FALSE(names(4, QStringLiteral("Nota")));
    // Declaration and table must both change before the next reading: once declared, the column is
    // named in the query, and the database would refuse a name it does not have.
    articoli->Columns()->Add(QStringLiteral("Nota"), krxdText, 20);
    admin->execute(QStringLiteral("ALTER TABLE Articoli ADD Nota VARCHAR(20)"));
    EXPECT_TRUE(names(5, QStringLiteral("Nota"))) << "a column declared since is read";
    // Key 4 was already read before the declaration, key 5 was not. Both must now name the column,
    // so a query text kept from earlier may not be used again.
    EXPECT_TRUE(names(4, QStringLiteral("Nota")));
}

TEST_P(DataSourceRows, FarMoreSelectionsThanAreKeptStillReadTheirOwnRowsWhenMetAgain)
{
    // Each shape differs by the key it leaves out; the key it reads goes
    // round a few rows, so that texts kept, dropped and composed again stand
    // side by side in the second round.
    const int oids[] = {1, 2, 11, 12, 111, 121, 300};
    // Expected codes are read once, before the loops, and stand at the same positions as their
    // keys.
    QStringList stored;
    for (const int oid : oids) {
        auto rs = admin->query(QStringLiteral("SELECT Codice FROM Articoli WHERE OID = %1").arg(oid));
        stored << (rs->next() ? rs->value(0).toString() : QStringLiteral("<none>"));
    }
    constexpr int shapes = 600;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < shapes; ++i) {
            // The round shifts the key by one place, so a shape met again asks for another row.
            // Shape 0 reads OID 1 in the first round and OID 2 in the second; shape 6 reads 300
            // and then, wrapping round, 1.
            const int pick = (i + round) % int(std::size(oids));
            // The keys left out run from 1000 to 1599 and match none of the keys read, so the
            // first condition changes the text of the selection but not its row.
            auto ds = source(articoli, QStringLiteral("Articoli.[OID]<>%1 AND Articoli.[OID]=%2").arg(1000 + i).arg(oids[pick]));
            // ASSERT ends the test at the first wrong row instead of reporting up to 1200 of them,
            // and keeps code() from reading without a row.
            ASSERT_TRUE(ds->RowFirst()) << round << '/' << i;
            ASSERT_EQ(code(ds), stored[pick]) << round << '/' << i;
        }
    }
}

TEST_P(DataSourceRows, AFieldListReadsItsFieldsWithTheSystemColumnsUnlessExcluded)
{
    auto ds = source(articoli);
    ds->setSelFields(QStringLiteral("Codice, Prezzo"));
    ds->OpenData();

    EXPECT_TRUE(ds->ColExistOID()) << "the OID comes along to identify the rows";
    EXPECT_TRUE(ds->ColExistRecordset(QStringLiteral("Prezzo")));
    EXPECT_FALSE(ds->ColExistRecordset(QStringLiteral("Descrizione")));
    // Descrizione is a declared column of the table, yet with these arguments the answer follows
    // the loaded fields.
    EXPECT_FALSE(ds->ColExistRecordEx(QStringLiteral("Descrizione"), true, false)) << "only what is loaded counts";

    ds->setExcludeAllSysField(true);
    // The field list stays as it was. After this reload just Codice and Prezzo are left, where the
    // OID came along before.
    ds->Refresh(false, true);
    EXPECT_EQ(ds->RecordsetFieldCount(), 2);
    EXPECT_FALSE(ds->ColExistOID());
    EXPECT_TRUE(ds->RowOID().isEmpty()) << "no OID column: no OID, no error";
}

TEST_P(DataSourceRows, LocalSortAndFilterViewTheRowsRead)
{
    auto ds = source(articoli, {}, QStringLiteral("Prezzo"));
    ds->OpenData();
    // Saved after the data are opened, so that the opening query is not held against the sorts and
    // filters below.
    const int queries = counter->count;

    // Turns round the order in which the rows were read, so A300 coming first can only be the work
    // of the local sort.
    ds->setSortOrder(QStringLiteral("Prezzo DESC"));
    ds->RowFirst();
    EXPECT_EQ(code(ds), QStringLiteral("A300"));
    ds->setFilterFixed(QStringLiteral("Prezzo < 100"));
    ds->setFilter(QStringLiteral("Quantita IS NULL OR Quantita = 0"));
    // The fixed filter comes first and each part gets its own parentheses, without which the OR
    // would let in rows priced 100 or more. IS NULL becomes = NULL, the form a recordset's filter
    // understands.
    EXPECT_EQ(ds->FilterComplete(), QStringLiteral("(Prezzo < 100) AND (Quantita = NULL OR Quantita = 0)"));
    // Quantita is the article's number modulo 7, so 7, 14 and so on up to 98 match: 14 rows.
    EXPECT_EQ(ds->RowCount(), 14) << "multiples of 7 below 100";
    // The descending sort still holds under the filter, so the first row is the highest match, 98,
    // and not 7.
    EXPECT_EQ(code(ds), QStringLiteral("A098")) << "the first of the sorted view";
    ds->setFilter({});
    ds->setFilterFixed({});
    EXPECT_EQ(ds->RowCount(), 300);

    EXPECT_EQ(counter->count, queries) << "sort and filter work on the rows read";
}

TEST_P(DataSourceRows, MovesReachEveryRowAndStopAtTheEnds)
{
    auto ds = source(articoli, QStringLiteral("Prezzo <= 3"), QStringLiteral("Prezzo"));

    EXPECT_TRUE(ds->RowFirst());
    QStringList codes;
    // Starts with true because RowFirst already stands on a row, which must be noted before the
    // first RowNext.
    for (bool more = true; more; more = ds->RowNext()) codes << code(ds);
    EXPECT_EQ(codes, (QStringList{QStringLiteral("A001"), QStringLiteral("A002"), QStringLiteral("A003")}));
    EXPECT_TRUE(ds->EOF_());
    // RowLast returns the number of rows, not a yes or no like the other moves.
    EXPECT_EQ(ds->RowLast(), 3);
    EXPECT_EQ(code(ds), QStringLiteral("A003"));
    EXPECT_TRUE(ds->RowPrevious());
    EXPECT_TRUE(ds->RowPrevious());
    // From the third row two steps back reach the first. The third step leaves the rows, returns
    // false and sets BOF.
    EXPECT_FALSE(ds->RowPrevious()) << "before the first row";
    EXPECT_TRUE(ds->BOF());

    // A move past the end is the data layer's error; the data source stays usable.
    ds->RowLast();
    // Stepping off the last row is no error: it returns false and leaves the data source at the
    // end. The error comes with the next step, taken from there.
    EXPECT_FALSE(ds->RowNext());
    const com::ComError past = raisedError([&] { ds->RowNext(); });
    EXPECT_EQ(past.number(), int32_t(0x800A0BCD)) << past.description().toStdString();
    EXPECT_TRUE(ds->RowFirst());
    EXPECT_EQ(code(ds), QStringLiteral("A001"));
}

TEST_P(DataSourceRows, ClosedDataAreCountedAndProbedWithoutReadingThem)
{
    auto ds = source(articoli, QStringLiteral("Prezzo > 250"));

    EXPECT_EQ(ds->RowCount(), 50);
    EXPECT_FALSE(ds->DataEmpty());
    EXPECT_FALSE(ds->DataEmpty());
    EXPECT_FALSE(ds->EOF_());
    EXPECT_TRUE(ds->DataClosed());
    // Four calls cost three queries: RowCount counts, the first DataEmpty probes, the second is
    // answered from what that probe found, and EOF_ counts again.
    EXPECT_EQ(counter->count, 3) << "a count, one probe (kept) and a count";
    EXPECT_FALSE(ds->RowInvalid()) << "closed data with rows have their first row to come";

    auto none = source(articoli, QStringLiteral("Prezzo > 1000"));
    // With no row to come, closed data are at their end already, and finding this out does not
    // open them.
    EXPECT_TRUE(none->EOF_());
    EXPECT_TRUE(none->DataEmpty());
    EXPECT_TRUE(none->DataClosed());
}

TEST_P(DataSourceRows, FindsByOIDValueAndCriteriaMoveOnceAmongTheRowsRead)
{
    auto ds = source(articoli, {}, QStringLiteral("Prezzo"));
    ds->OpenData();
    const QString oidName = articoli->OIDColumnName();
    const Variant oid150 = scalar(QStringLiteral("SELECT OID FROM Articoli WHERE Codice = 'A150'"));
    // Saved after the rows are open. The searches below must leave it unchanged, including the one
    // that goes through a filter.
    const int queries = counter->count;
    int moves = 0;
    const auto watcher = std::make_shared<int>();
    ds->Events()->OnMove.connect(watcher, [&](clsDataSource &) { ++moves; });

    EXPECT_TRUE(ds->FindRowOID(oid150));
    EXPECT_EQ(code(ds), QStringLiteral("A150"));
    EXPECT_EQ(moves, 1) << "one move, onto the match";
    EXPECT_TRUE(ds->FindRowOID(oid150));
    EXPECT_EQ(moves, 1) << "already there: no move";
    // The match lies before the current row, A150, so this search covers the rows from the start
    // and not just those ahead.
    EXPECT_TRUE(ds->FindRowColValue(Variant(QStringLiteral("Codice")), Variant(QStringLiteral("A007"))));
    EXPECT_EQ(code(ds), QStringLiteral("A007"));
    EXPECT_TRUE(ds->FindRow(QStringLiteral("Quantita = 3")));
    EXPECT_EQ(code(ds), QStringLiteral("A003"));
    // The third argument asks for the next match. Quantita = 3 recurs every 7 articles, so after
    // A003 comes A010.
    EXPECT_TRUE(ds->FindRow(QStringLiteral("Quantita = 3"), false, true));
    EXPECT_EQ(code(ds), QStringLiteral("A010")) << "find next goes on after the current row";
    EXPECT_TRUE(ds->FindRow(QStringLiteral("Prezzo > 20 and Prezzo < 23")));
    EXPECT_EQ(code(ds), QStringLiteral("A021")) << "two conditions are searched through a filter";
    // The same criterion as above but with AND in capitals: the word must be recognised in either
    // case.
    EXPECT_TRUE(ds->FindRow(QStringLiteral("Prezzo > 20 AND Prezzo < 23"), false, true));
    EXPECT_EQ(code(ds), QStringLiteral("A022"));
    EXPECT_FALSE(ds->FindRow(QStringLiteral("Prezzo > 20 AND Prezzo < 23"), false, true)) << "no third match";
    EXPECT_EQ(code(ds), QStringLiteral("A022")) << "the row stays";
    // Without a new selection an empty criterion finds nothing. With one, it selects every row, as
    // the test on new selections shows.
    EXPECT_FALSE(ds->FindRow({}));

    std::vector<Variant> oids;
    // Collects the OIDs of all matches in the order of the rows, here the three articles priced 1
    // to 3.
    EXPECT_TRUE(ds->FindFilterEx(QStringLiteral("Prezzo >= 1 AND Prezzo <= 3"), false, &oids));
    ASSERT_EQ(oids.size(), 3u);
    EXPECT_EQ(oids[0].toLong(), scalar(QStringLiteral("SELECT OID FROM Articoli WHERE Codice = 'A001'")).toLong());
    EXPECT_EQ(counter->count, queries) << "searches among the rows read run no query";

    ds->MoveToRowOID(oid150);
    EXPECT_EQ(ds->RowOID().toLong(), oid150.toLong());
    EXPECT_TRUE(ds->RowOIDQueryString(false).contains(oidName));
    // FindQuery replaces the selection by the criterion and returns the number of rows, so from
    // here on the data source holds this one row.
    EXPECT_EQ(ds->FindQuery(ds->RowOIDQueryString(true)), 1) << "the OID criterion selects the row";
    EXPECT_EQ(code(ds), QStringLiteral("A150"));
}

TEST_P(DataSourceRows, FindingAnOIDOnDataNeverOpenedReadsThemOnlyToLeaveTheirFirstRow)
{
    // Closed data with rows stand at their first row, still to be read: a
    // find of its OID is answered at once, and the row is read when asked
    // for. Any other OID is sought among the rows read.
    struct Case {
        const char *rule;
        const char *code;  // the row sought; null: an OID outside the selection
        bool found;
        bool read;  // the data are open after the find
    };
    // Rows are ordered by price, so A001 is the first one and needs no reading. The other two
    // answers need the rows themselves, even when the answer is no.
    const Case cases[] = {
        {"the first row of the selection", "A001", true, false},
        {"a row further on", "A150", true, true},
        {"a row the selection leaves out", nullptr, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        auto ds = source(articoli, QStringLiteral("Prezzo < 200"), QStringLiteral("Prezzo"));
        // For the null code the highest OID stands in: it belongs to an article priced 200 or
        // more, outside the selection.
        const Variant oid = c.code ? scalar(QStringLiteral("SELECT OID FROM Articoli WHERE Codice = '")
                                            + QString::fromLatin1(c.code) + QLatin1Char('\''))
                                   : scalar(QStringLiteral("SELECT MAX(OID) FROM Articoli"));
        ASSERT_TRUE(ds->DataClosed());

        EXPECT_EQ(ds->FindRowOID(oid), c.found);

        EXPECT_EQ(ds->DataClosed(), !c.read);
        if (c.found) {
            // Asked after the closed state was checked, because reading from the row found is what
            // opens data that were still closed.
            EXPECT_EQ(ds->RowOID().toLong(), oid.toLong());
            EXPECT_EQ(code(ds), QString::fromLatin1(c.code));
            EXPECT_FALSE(ds->DataClosed()) << "read at the row found";
        }
    }
}

TEST_P(DataSourceRows, FindsWithANewSelectionQueryAgain)
{
    auto ds = source(articoli);
    ds->OpenData();
    const Variant oid42 = scalar(QStringLiteral("SELECT OID FROM Articoli WHERE Codice = 'A042'"));

    // With true the OID becomes a new selection instead of being sought among the 300 open rows,
    // hence the single row counted next.
    EXPECT_TRUE(ds->FindRowOID(oid42, true));
    EXPECT_EQ(ds->RowCount(), 1);
    EXPECT_EQ(code(ds), QStringLiteral("A042"));
    // Multiples of 7 up to 300: 42 rows. The criterion stays behind as the data source's
    // selection, replacing the OID's.
    EXPECT_EQ(ds->FindQuery(QStringLiteral("Quantita = 0")), 42);
    EXPECT_EQ(ds->SelWhere(), QStringLiteral("Quantita = 0"));
    // No match is an ordinary result, 0, and not an error.
    EXPECT_EQ(ds->FindQuery(QStringLiteral("Quantita = 99")), 0);
    EXPECT_TRUE(ds->FindRow({}, true)) << "an empty selection selects every row";
    EXPECT_EQ(ds->RowCount(), 300);
}

TEST_P(DataSourceRows, MovingToAnOIDOutsideTheSelectionIsRefusedInTheDatabasesLanguage)
{
    auto ds = source(articoli, QStringLiteral("Prezzo <= 5"));

    const com::ComError italian = raisedError([&] { ds->MoveToRowOID(Variant(int32_t(250))); });
    // Numbers raised by the library are its own codes shifted by a common base, so both parts are
    // needed to compare.
    EXPECT_EQ(italian.number(), modGlobal::kErrorBase + krxrInvalidArgument);
    EXPECT_TRUE(italian.description().endsWith(
        QStringLiteral("Record con OID = [250] non trovato nella selezione corrente della Tabella [Articoli]")))
        << italian.description().toStdString();
    // The language is changed on the database while the data source lives on: the next error must
    // already use it.
    db->setLocaleLanguage(ollEnglish);
    const com::ComError english = raisedError([&] { ds->MoveToRowOID(Variant(int32_t(250))); });
    EXPECT_TRUE(english.description().endsWith(
        QStringLiteral("Record with OID = [250] not found in the current selection of the Table [Articoli]")));
    EXPECT_EQ(ds->RowCount(), 5) << "the data source is still usable";
}

TEST_P(DataSourceRows, BadInputIsReportedWithNumberAndDetailAndTheDataSourceStaysUsable)
{
    // An unknown column raises nothing here. The selection reaches the database when the data are
    // opened, and fails there.
    auto ds = source(articoli, QStringLiteral("Colore = 'rosso'"));

    const com::ComError unknown = raisedError([&] { ds->OpenData(); });
    EXPECT_EQ(unknown.number(), modGlobal::kErrorBase + krxrReadDataError);
    EXPECT_TRUE(unknown.description().contains(QStringLiteral("La selezione dei dati potrebbe essere non propriamente formulata")))
        << unknown.description().toStdString();
    EXPECT_TRUE(ds->DataClosed());
    // A corrected selection is enough to recover; the failed opening left the same data source
    // closed but working.
    ds->setSelWhere(QStringLiteral("Prezzo = 7"));
    EXPECT_EQ(ds->RowCount(true), 1);

    ds->setSelWhere({});
    ds->OpenData();
    // The criterion is searched among open rows, so this failure comes from the local search. The
    // message quotes the criterion as it was given.
    const com::ComError criterion = raisedError([&] { ds->FindRow(QStringLiteral("Prezzo = = 3")); });
    EXPECT_TRUE(criterion.description().contains(QStringLiteral("CRITERIO: \"Prezzo = = 3\"")))
        << criterion.description().toStdString();
    EXPECT_TRUE(ds->FindRow(QStringLiteral("Prezzo = 3")));
    EXPECT_EQ(code(ds), QStringLiteral("A003"));

    const com::ComError filter = raisedError([&] { ds->setFilter(QStringLiteral("Prezzo <> <>")); });
    EXPECT_TRUE(filter.description().startsWith(QStringLiteral("FILTER Articoli [Prezzo <> <>] ERROR: ")))
        << filter.description().toStdString();
    // The refused filter is taken off before counting; all 300 rows are then in view again.
    ds->setFilter({});
    EXPECT_EQ(ds->RowCount(), 300);
}

TEST_P(DataSourceRows, AFindOnDataWhoseConnectionClosedIsReportedAndWorksOnceConnectedAgain)
{
    auto ds = source(articoli);
    ds->OpenData();
    cn->Disconnect(true);
    EXPECT_TRUE(ds->DataClosed()) << "the connection closes its data sources' data";

    // The second argument asks for a new selection, which needs a query and so the connection that
    // was just closed.
    const com::ComError closed = raisedError([&] { ds->FindRow(QStringLiteral("Prezzo = 3"), true); });
    EXPECT_NE(closed.number(), 0);
    EXPECT_FALSE(closed.description().isEmpty());

    // The same connection object is connected again, and the data source made before the break
    // goes on with it.
    cn->ConnectEx(connectionString(), {}, {}, {}, kind, nullptr, 0, kratSingleUser, vybFalse);
    EXPECT_TRUE(ds->FindRow(QStringLiteral("Prezzo = 3"), true));
    EXPECT_EQ(code(ds), QStringLiteral("A003"));
}

TEST_P(DataSourceRows, ARowDeletedElsewhereLeavesTheRowsReadKeepingAnErrorSavedDuringTheSameEvent)
{
    // Every data source of the table hears a deletion; one whose handler
    // failed has saved its error for the raiser before this one takes the
    // deleted row off the rows it read.
    auto ds = source(articoli, QStringLiteral("Prezzo <= 3"), QStringLiteral("Prezzo"));
    ASSERT_EQ(ds->RowCount(true), 3);
    ASSERT_TRUE(ds->RowFirst());
    // Stands for the error another data source's handler saved during the same event.
    modGlobal::SaveError(com::ComError(int32_t(0x80040777), QStringLiteral("Listino"), QStringLiteral("non aggiornato")));

    // Called directly, with nothing deleted in the database: the rows read drop to 2 while the
    // table still counts 3, which shows that just the local rows are touched.
    EXPECT_TRUE(clsDataSourceInternal::RemoveDeletedRow(*ds));

    ASSERT_TRUE(modGlobal::HasSavedError());
    const modGlobal::ErrorInfo saved = modGlobal::GetErrorInfo();
    EXPECT_EQ(saved.Number, int32_t(0x80040777));
    EXPECT_EQ(saved.Description, QStringLiteral("non aggiornato"));
    // The saved error is shared by the whole program, so it is cleared here lest later operations
    // or tests find it.
    modGlobal::ClearError();
    EXPECT_EQ(ds->RowCount(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Articoli WHERE Prezzo <= 3")).toLong(), 3);
}

TEST_P(DataSourceRows, AFilterSetAnewForgetsAFailureLeftSavedBefore)
{
    // A failure some earlier operation saved and left behind is no concern
    // of the rows filtered anew: taking the filter off later raises nothing.
    auto ds = source(articoli, QStringLiteral("Prezzo <= 10"), QStringLiteral("Prezzo"));
    ds->OpenData();
    modGlobal::SaveError(com::ComError(int32_t(0x80040777), QStringLiteral("Listino"), QStringLiteral("non aggiornato")));

    ds->setFilter(QStringLiteral("Prezzo < 5"));
    // Noted straight after the filter is set, before the calls below can change the saved state.
    const bool keptAfterFilter = modGlobal::HasSavedError();
    ds->setFilter({});
    // A failure number of 0 means that nothing was raised. The filter is already off here, so this
    // also covers taking it off twice.
    const auto [number, text] = kotest::failureOf([&] { ds->setFilter({}); });
    modGlobal::ClearError();

    EXPECT_FALSE(keptAfterFilter);
    EXPECT_EQ(number, 0) << text.toStdString();
    EXPECT_EQ(ds->RowCount(), 10);
}

TEST_P(DataSourceRows, ACloneThatQueriesAgainLeavesTheRowsOfItsSourceUnread)
{
    auto ds = source(articoli, QStringLiteral("Prezzo <= 3"), QStringLiteral("Prezzo"));

    const auto own = ds->Clone(true);

    EXPECT_TRUE(ds->DataClosed()) << "the source's rows are not read for a clone that reads its own";
    // Neither the source nor the clone has run a query yet: the clone, too, waits until its rows
    // are needed.
    EXPECT_EQ(counter->count, 0);
    EXPECT_EQ(own->RowCount(true), 3);
    EXPECT_EQ(own->ClonedData(), 0);

    // A clone of rows read takes them over without a query.
    ds->OpenData();
    const int queries = counter->count;
    const auto sharing = ds->Clone(false);
    EXPECT_EQ(sharing->RowCount(), 3);
    // ClonedData tells the two kinds apart: 0 for the clone that reads its own rows, 1 for the one
    // that took over rows already read.
    EXPECT_EQ(sharing->ClonedData(), 1);
    EXPECT_EQ(counter->count, queries);
}

TEST_P(DataSourceRows, RowsReadAsTheyAreReachedServeFindsEditsAndWalksAsRowsReadAtOnce)
{
    auto ds = source(articoli, {}, QStringLiteral("Codice"));
    // Rows are fetched in steps while the data are walked, so most of the 300 are still to come
    // after opening.
    ds->setReadOnDemand(20);
    ds->OpenData();
    EXPECT_TRUE(ds->Recordset()->RowsPending());
    // The count covers the whole selection, including rows not fetched yet.
    EXPECT_EQ(ds->RowCount(false), kArticles);

    // A row far past the first page, changed where it stands.
    const Variant oid = scalar(QStringLiteral("SELECT OID FROM Articoli WHERE Codice = 'A250'"));
    ASSERT_TRUE(ds->FindRowOID(oid));
    EXPECT_EQ(code(ds), QStringLiteral("A250"));
    // Goes back from A250 to the first row, so the article changed below is A001.
    ds->RowFirst();
    // Moved past the rows still to read by its new code.
    ds->setColValue(QStringLiteral("Codice"), Variant(QStringLiteral("Z001")));
    ds->UpdateRow();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Articoli WHERE Codice = 'Z001'")).toLong(), 1);

    // A new reading sees the first change: A001 is now Z001 and sorts last, so the first row is
    // A002.
    auto again = source(articoli, {}, QStringLiteral("Codice"));
    again->setReadOnDemand(20);
    again->OpenData();
    again->RowFirst();
    again->setColValue(QStringLiteral("Codice"), Variant(QStringLiteral("Z002")));
    again->UpdateRow();
    QStringList codes;
    // The changed row keeps its place at the front during the walk, although by its new code it
    // belongs near the end.
    for (again->RowFirst(); !again->EOF_(); again->RowNext()) codes << code(again);
    EXPECT_EQ(codes.size(), kArticles);
    EXPECT_EQ(codes.first(), QStringLiteral("Z002"));
    // The database now sorts Z002 among rows that were still to be fetched. Fetching them must not
    // bring the same article a second time.
    EXPECT_EQ(codes.count(QStringLiteral("Z002")), 1);
    EXPECT_EQ(codes.last(), QStringLiteral("Z001"));
    // A001 and A002 carry their new codes, so the first untouched article is A003.
    EXPECT_EQ(codes.at(1), QStringLiteral("A003"));
}

// Runs each test of the suite once per database engine in kEngines, with the engine's name in the
// test's name.
INSTANTIATE_TEST_SUITE_P(Engines, DataSourceRows, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
