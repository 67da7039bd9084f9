// What the engines keep of the statements they run (prepared statements,
// the fields made of their columns, the tables they write to) never shows:
// each opening reads its own text's fields and rows, through schema changes
// and openings in between.

#include "AdoTestSupport.h"

#include "ado/Command.h"
#include "ado/Connection.h"

#include <functional>

using namespace ado;
using namespace adotest;
using com::Variant;

namespace {

class KeptStatements : public SharedTablesTest {
protected:
    RecordsetPtr open(const QString &sql, ConnectionPtr on = nullptr)
    {
        auto rs = Recordset::create();
        rs->setCursorLocation(adUseClient);
        rs->Open(sql, Variant(on ? on : cn), adOpenStatic, adLockOptimistic);
        return rs;
    }
    /// The fields' names, then each row's values, as one text.
    static QString layout(Recordset &rs)
    {
        QStringList names;
        for (int i = 0; i < rs.Fields()->Count(); ++i) names << rs.Fields()->Item(i)->Name();
        QStringList out{names.join(QLatin1Char(','))};
        for (; !rs.EOF_(); rs.MoveNext()) {
            QStringList values;
            for (int i = 0; i < rs.Fields()->Count(); ++i) {
                const Variant v = rs.Fields()->Item(i)->Value();
                values << (v.isNull() ? QStringLiteral("null") : v.toString());
            }
            out << values.join(QLatin1Char(','));
        }
        return out.join(QLatin1Char('|'));
    }
    void exec(const QString &sql, ConnectionPtr on = nullptr) { (on ? on : cn)->Execute(sql); }
    /// A command of `sql` on the connection with its one whole-number
    /// parameter, which `run` sets before each execution.
    struct KeyedCommand {
        CommandPtr cmd;
        ParameterPtr key;
        RecordsetPtr run(int q) const
        {
            key->setValue(int32_t(q));
            return cmd->Execute();
        }
    };
    KeyedCommand keyed(const QString &sql)
    {
        auto cmd = Command::create();
        cmd->setActiveConnection(Variant(cn));
        cmd->setCommandText(sql);
        const ParameterPtr key = cmd->CreateParameter(QStringLiteral("q"), adInteger, adParamInput, 4);
        cmd->Parameters()->Append(key);
        return {cmd, key};
    }
    /// A name as the library composes it for the engine.
    QString name(const char *n) const
    {
        const QString s = QString::fromLatin1(n);
        return db->kind() == EngineKind::SQLite ? QLatin1Char('[') + s + QLatin1Char(']') : s;
    }
};

} // namespace

TEST_P(KeptStatements, FarMoreShapesThanAreKeptStillReadTheirOwnFieldsAndRowsWhenMetAgain)
{
    for (int i = 1; i <= 4; ++i)
        exec(QStringLiteral("INSERT INTO Articoli (Codice, Descrizione, Quantita) VALUES ('A%1', 'art %1', %1)").arg(i));
    // Each shape names its columns its own way and picks its row by a key in
    // its text, so shapes differ by their fields and texts by their keys.
    const int shapes = 450;
    auto text = [&](int k) {
        return QStringLiteral("SELECT Articoli.%3 AS c%1, Articoli.%4*%1 AS q%1 FROM Articoli WHERE (Articoli.%5=%2)")
            .arg(k)
            .arg(1 + k % 4)
            .arg(name("Codice"), name("Quantita"), name("OID"));
    };
    auto expected = [](int k) {
        const int row = 1 + k % 4;
        return QStringLiteral("c%1,q%1|A%2,%3").arg(k).arg(row).arg(row * k);
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (int k = 0; k < shapes; ++k) {
            auto rs = open(text(k));
            ASSERT_EQ(layout(*rs), expected(k)) << "pass " << pass << ", shape " << k;
        }
    }
}

TEST_P(KeptStatements, AStatementReadAgainWhileItsFirstResultIsOpenGivesEachItsOwnRows)
{
    // A reader whose rows are being read opens the same text again.
    for (int i = 1; i <= 3; ++i)
        exec(QStringLiteral("INSERT INTO Articoli (Codice, Quantita) VALUES ('N%1', %1)").arg(i));
    const QString sql = QStringLiteral("SELECT Codice FROM Articoli WHERE Quantita >= 1 ORDER BY Codice");
    auto outer = cn->Execute(sql);
    QStringList seen;
    for (; !outer->EOF_(); outer->MoveNext()) {
        auto inner = open(sql);
        seen << outer->Fields()->Item(0)->Value().toString() + QLatin1Char(':') + layout(*inner);
    }
    const QString all = QStringLiteral("Codice|N1|N2|N3");
    EXPECT_EQ(seen, (QStringList{QStringLiteral("N1:") + all, QStringLiteral("N2:") + all, QStringLiteral("N3:") + all}));
}

TEST_P(KeptStatements, RowsAddedByTurnsUnderManyShapesStoreEachTheColumnsGivenIt)
{
    // Each row leaves out its own columns, so each shape has an insert of
    // its own; the shapes come back in turn, more of them than a few, some
    // after others ran in between.
    struct Shape {
        bool description, price, quantity;
    };
    const Shape shapes[] = {{false, false, false}, {true, false, false}, {false, true, false}, {false, false, true},
                            {true, true, false},   {false, true, true},  {true, true, true}};
    const int order[] = {0, 1, 0, 1, 2, 3, 4, 5, 6, 0, 6, 1, 5, 2, 2, 3};
    auto rs = open(QStringLiteral("SELECT * FROM Articoli ORDER BY OID"));
    QStringList expected;
    int row = 0;
    for (const int k : order) {
        const Shape &s = shapes[k];
        ++row;
        rs->AddNew();
        rs->Fields()->Item(QStringLiteral("Codice"))->setValue(QStringLiteral("R%1").arg(row, 2, 10, QLatin1Char('0')));
        if (s.description) rs->Fields()->Item(QStringLiteral("Descrizione"))->setValue(QStringLiteral("d%1").arg(row));
        if (s.price) rs->Fields()->Item(QStringLiteral("Prezzo"))->setValue(Variant(row + 0.5));
        if (s.quantity) rs->Fields()->Item(QStringLiteral("Quantita"))->setValue(Variant(int32_t(row)));
        rs->Update();
        expected << QStringLiteral("R%1,%2,%3,%4")
                        .arg(row, 2, 10, QLatin1Char('0'))
                        .arg(s.description ? QStringLiteral("d%1").arg(row) : QStringLiteral("null"))
                        .arg(s.price ? QString::number(row + 0.5, 'f', 2) : QStringLiteral("null"))
                        .arg(s.quantity ? QString::number(row) : QStringLiteral("null"));
    }
    auto stored = cn->Execute(QStringLiteral("SELECT Codice, Descrizione, Prezzo, Quantita FROM Articoli ORDER BY Codice"));
    QStringList seen;
    for (; !stored->EOF_(); stored->MoveNext()) {
        QStringList values;
        for (int i = 0; i < 4; ++i) {
            const Variant v = stored->Fields()->Item(i)->Value();
            values << (v.isNull() ? QStringLiteral("null") : i == 2 ? QString::number(v.toDouble(), 'f', 2) : v.toString());
        }
        seen << values.join(QLatin1Char(','));
    }
    EXPECT_EQ(seen, expected);
}

TEST_P(KeptStatements, AStatementKeptAcrossSchemaChangesReadsAndWritesTheLayoutOfTheMoment)
{
    // Changed by this connection and by another one: the other's change
    // reaches this one only through the database.
    for (const bool elsewhere : {false, true}) {
        SCOPED_TRACE(elsewhere ? "changed by another connection" : "changed by this connection");
        ConnectionPtr other = elsewhere ? db->connect() : cn;
        exec(QStringLiteral("CREATE TABLE Kept (OID INTEGER PRIMARY KEY, a VARCHAR(10), b INTEGER)"));
        exec(QStringLiteral("INSERT INTO Kept (OID, a, b) VALUES (1, 'uno', 10)"));
        const QString sql = QStringLiteral("SELECT * FROM Kept");
        EXPECT_EQ(layout(*open(sql)), QStringLiteral("OID,a,b|1,uno,10"));

        exec(QStringLiteral("ALTER TABLE Kept ADD c VARCHAR(10)"), other);
        exec(QStringLiteral("UPDATE Kept SET c = 'x'"), other);
        EXPECT_EQ(layout(*open(sql)), QStringLiteral("OID,a,b,c|1,uno,10,x"));

        // Made again with other columns, in another order, and other types.
        exec(QStringLiteral("DROP TABLE Kept"), other);
        exec(QStringLiteral("CREATE TABLE Kept (z INTEGER, OID INTEGER PRIMARY KEY, a INTEGER)"), other);
        exec(QStringLiteral("INSERT INTO Kept (z, OID, a) VALUES (5, 1, 7)"), other);
        auto rs = open(sql);
        EXPECT_EQ(layout(*rs), QStringLiteral("z,OID,a|5,1,7"));
        rs->MoveFirst();
        EXPECT_EQ(rs->Fields()->Item(QStringLiteral("a"))->Type(), adInteger);
        // Written back through the fields of the new layout.
        rs->Fields()->Item(QStringLiteral("z"))->setValue(Variant(int32_t(6)));
        rs->Update();
        EXPECT_EQ(layout(*open(sql)), QStringLiteral("z,OID,a|6,1,7"));
        exec(QStringLiteral("DROP TABLE Kept"));
    }
}

// A row asked for by its key runs one statement kept for every key, whether
// the key is written in the text or bound to a marker, in a transaction or
// not: what another connection committed, and the columns the table has
// now, show at once.
TEST_P(KeptStatements, ARowReadByItsKeyShowsWhatOthersWroteAndTheColumnsOfTheMoment)
{
    const auto byText = [&](int key) {
        return open(QStringLiteral("SELECT * FROM Keyed WHERE (Keyed.%1=%2)").arg(name("OID")).arg(key));
    };
    for (const bool elsewhere : {false, true})
        for (const bool inTransaction : {false, true}) {
            SCOPED_TRACE(elsewhere ? "changed by another connection" : "changed by this connection");
            SCOPED_TRACE(inTransaction ? "read in a transaction" : "read outside transactions");
            ConnectionPtr other = elsewhere ? db->connect() : cn;
            exec(QStringLiteral("CREATE TABLE Keyed (OID INTEGER PRIMARY KEY, a VARCHAR(10))"));
            exec(QStringLiteral("INSERT INTO Keyed (OID, a) VALUES (1, 'uno')"));
            exec(QStringLiteral("INSERT INTO Keyed (OID, a) VALUES (2, 'due')"));
            const KeyedCommand command = keyed(QStringLiteral("SELECT * FROM Keyed WHERE OID = ?"));
            struct Road {
                const char *name;
                std::function<RecordsetPtr(int)> read;
            };
            const Road roads[] = {{"key in the text", byText}, {"key bound", [&](int key) { return command.run(key); }}};
            // Each road twice, so that the second reads run what the first kept.
            const auto each = [&](const QString &one, const QString &two, int typeOfA) {
                if (inTransaction) cn->BeginTrans();
                for (int round = 0; round < 2; ++round)
                    for (const Road &road : roads) {
                        SCOPED_TRACE(road.name);
                        EXPECT_EQ(layout(*road.read(1)), one);
                        const auto rs = road.read(2);
                        EXPECT_EQ(layout(*rs), two);
                        EXPECT_EQ(rs->Fields()->Item(QStringLiteral("a"))->Type(), typeOfA);
                        EXPECT_EQ(layout(*road.read(3)), one.section(QLatin1Char('|'), 0, 0));
                    }
                if (inTransaction) cn->CommitTrans();
            };
            each(QStringLiteral("OID,a|1,uno"), QStringLiteral("OID,a|2,due"), adVarWChar);

            exec(QStringLiteral("UPDATE Keyed SET a = 'UNO' WHERE OID = 1"), other);
            each(QStringLiteral("OID,a|1,UNO"), QStringLiteral("OID,a|2,due"), adVarWChar);

            exec(QStringLiteral("ALTER TABLE Keyed ADD b INTEGER"), other);
            exec(QStringLiteral("UPDATE Keyed SET b = 20 WHERE OID = 2"), other);
            each(QStringLiteral("OID,a,b|1,UNO,null"), QStringLiteral("OID,a,b|2,due,20"), adVarWChar);

            // Made again with as many columns, in another order, and other types.
            exec(QStringLiteral("DROP TABLE Keyed"), other);
            exec(QStringLiteral("CREATE TABLE Keyed (z INTEGER, OID INTEGER PRIMARY KEY, a INTEGER)"), other);
            exec(QStringLiteral("INSERT INTO Keyed (z, OID, a) VALUES (5, 1, 7)"), other);
            exec(QStringLiteral("INSERT INTO Keyed (z, OID, a) VALUES (6, 2, 8)"), other);
            each(QStringLiteral("z,OID,a|5,1,7"), QStringLiteral("z,OID,a|6,2,8"), adInteger);
            exec(QStringLiteral("DROP TABLE Keyed"));
        }
}

TEST_P(KeptStatements, OpeningsOfOneStatementWriteWhereEachOnesUniqueTableSaysAndRefuseRowsOfTwoTablesWithout)
{
    exec(QStringLiteral("INSERT INTO Articoli (Codice, Quantita) VALUES ('J1', 1)"));
    exec(QStringLiteral("INSERT INTO Righe (OID_Articolo, Qta) VALUES (1, 10)"));
    const QString sql = QStringLiteral("SELECT Articoli.OID, Articoli.Quantita, Righe.OID AS RigaOID, Righe.Qta "
                                       "FROM Articoli INNER JOIN Righe ON Righe.OID_Articolo = Articoli.OID");
    const auto stored = [&] {
        return cn->Execute(QStringLiteral("SELECT Quantita FROM Articoli"))->Fields()->Item(0)->Value().toString()
            + QLatin1Char('/')
            + cn->Execute(QStringLiteral("SELECT Qta FROM Righe"))->Fields()->Item(0)->Value().toString();
    };
    // Each opening in turn, one with no "Unique Table" after each that has one.
    struct Case {
        const char *uniqueTable;  // empty: none
        const char *field;
        int value;
        const char *stored;  // empty: refused
    };
    const Case cases[] = {
        {"", "Quantita", 2, ""},         {"Righe", "Qta", 11, "1/11"},     {"", "Qta", 12, ""},
        {"Articoli", "Quantita", 3, "3/11"}, {"", "Quantita", 4, ""},  {"Righe", "Qta", 13, "3/13"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("unique table '") + c.uniqueTable + "', " + c.field);
        auto rs = open(sql);
        if (*c.uniqueTable)
            rs->Properties()->Item(QStringLiteral("Unique Table"))->setValue(QString::fromLatin1(c.uniqueTable));
        rs->Fields()->Item(QString::fromLatin1(c.field))->setValue(Variant(int32_t(c.value)));
        if (*c.stored) {
            rs->Update();
            EXPECT_EQ(stored(), QString::fromLatin1(c.stored));
        } else {
            const com::ComError e = errorOf([&] { rs->Update(); });
            EXPECT_TRUE(e.description().contains(QLatin1String("several tables"))) << e.description().toStdString();
            rs->CancelUpdate();
        }
    }
}

TEST_P(KeptStatements, TheSettersOfAnOpeningActAsTheirPropertiesAndMoveTheWriteTargetOfTheSameRecordset)
{
    exec(QStringLiteral("INSERT INTO Articoli (Codice, Quantita) VALUES ('J1', 1)"));
    exec(QStringLiteral("INSERT INTO Righe (OID_Articolo, Qta) VALUES (1, 10)"));
    const auto stored = [&] {
        return cn->Execute(QStringLiteral("SELECT Quantita FROM Articoli"))->Fields()->Item(0)->Value().toString()
            + QLatin1Char('/')
            + cn->Execute(QStringLiteral("SELECT Qta FROM Righe"))->Fields()->Item(0)->Value().toString();
    };
    const auto property = [](Recordset &rs, const char *name) {
        return rs.Properties()->Item(QString::fromLatin1(name))->Value();
    };
    auto rs = open(QStringLiteral("SELECT Articoli.OID, Articoli.Quantita, Righe.OID AS RigaOID, Righe.Qta "
                                  "FROM Articoli INNER JOIN Righe ON Righe.OID_Articolo = Articoli.OID"));
    // One recordset whose target was resolved by a write is told another
    // table, by setter and by property in turn: each write goes where the
    // last setting says.
    struct Case {
        const char *table;
        bool bySetter;
        const char *field;
        int value;
        const char *stored;
    };
    const Case cases[] = {{"Righe", true, "Qta", 11, "1/11"},
                          {"Articoli", true, "Quantita", 3, "3/11"},
                          {"Righe", false, "Qta", 12, "3/12"},
                          {"Articoli", true, "Quantita", 4, "4/12"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.table) + (c.bySetter ? " by its setter" : " by its property"));
        if (c.bySetter) rs->setUniqueTable(QString::fromLatin1(c.table));
        else rs->Properties()->Item(QStringLiteral("Unique Table"))->setValue(QString::fromLatin1(c.table));
        EXPECT_EQ(property(*rs, "Unique Table").toString(), QLatin1String(c.table));
        rs->Fields()->Item(QString::fromLatin1(c.field))->setValue(Variant(int32_t(c.value)));
        rs->Update();
        EXPECT_EQ(stored(), QString::fromLatin1(c.stored));
    }

    rs->setUpdateCriteria(adCriteriaKey);
    EXPECT_EQ(property(*rs, "Update Criteria").toLong(), adCriteriaKey);
    EXPECT_EQ(errorOf([&] { rs->setUpdateCriteria(adCriteriaTimeStamp + 1); }).number(), AdoErrors::kInvalidArgument);
    EXPECT_EQ(property(*rs, "Update Criteria").toLong(), adCriteriaKey);

    rs->setResyncCommand(QStringLiteral("SELECT * FROM Righe WHERE OID = ?"));
    EXPECT_EQ(property(*rs, "Resync Command").toString(), QStringLiteral("SELECT * FROM Righe WHERE OID = ?"));
    rs->Properties()->Item(QStringLiteral("Resync Command"))->setValue(Variant());
    EXPECT_EQ(rs->ResyncCommand(), QString());
}

TEST_P(KeptStatements, AFieldIsFoundByItsNameAsSpeltFirstThenInAnyCaseAmongFewFieldsOrMany)
{
    // Two fields whose names differ only by case, among few and many others,
    // and the first one's name again last; each name asked time and again,
    // as an opening of a statement met often asks its fields.
    for (const int others : {1, 20}) {
        SCOPED_TRACE(others);
        QStringList columns{QStringLiteral("1 AS Conto"), QStringLiteral("2 AS CONTO")};
        for (int i = 0; i < others; ++i) columns << QStringLiteral("%1 AS Altro%2").arg(10 + i).arg(i);
        columns << QStringLiteral("99 AS Conto");
        for (int round = 0; round < 2; ++round) {
            auto rs = open(QStringLiteral("SELECT ") + columns.join(QLatin1String(", ")));
            struct Case {
                const char *asked;
                int index;  // -1: none
            };
            const Case cases[] = {{"Conto", 0}, {"CONTO", 1}, {"conto", 0}, {"cONTO", 0},
                                  {"altro0", 2}, {"ALTRO0", 2}, {"Altro", -1}, {"Conto ", -1}};
            for (int ask = 0; ask < 5; ++ask) {
                for (const Case &c : cases) {
                    const QString asked = QString::fromLatin1(c.asked);
                    if (c.index < 0) {
                        EXPECT_EQ(errorOf([&] { rs->Fields()->Item(asked); }).number(), AdoErrors::kItemNotFound)
                            << c.asked;
                    } else {
                        EXPECT_EQ(rs->Fields()->Item(asked)->Value().toLong(), c.index < 2 ? c.index + 1 : 10)
                            << c.asked << ", asked " << ask + 1 << " times";
                    }
                }
            }
        }
    }
}

TEST_P(KeptStatements, OpeningsOfOneStatementWriteEachRowByTheColumnsItChangesAndTheNullsItHeld)
{
    // Each write through its own opening of one text, in turn: rows given
    // other columns, columns changed from Null and from a value, and a write
    // compared by the key alone.
    const QString sql = QStringLiteral("SELECT * FROM Articoli ORDER BY OID");
    const auto stored = [&](const char *code) {
        auto r = cn->Execute(
            QStringLiteral("SELECT Descrizione, Prezzo, Quantita FROM Articoli WHERE Codice = '%1'").arg(QLatin1String(code)));
        QStringList values;
        for (int i = 0; i < 3; ++i) {
            const Variant v = r->Fields()->Item(i)->Value();
            values << (v.isNull() ? QStringLiteral("null") : i == 1 ? QString::number(v.toDouble(), 'f', 2) : v.toString());
        }
        return values.join(QLatin1Char(','));
    };
    struct Case {
        const char *code;  // the row written
        bool added;
        std::vector<std::pair<const char *, Variant>> values;
        int criteria;  // "Update Criteria"; 0: as opened
        const char *after;
    };
    const Case cases[] = {
        {"K1", true, {{"Descrizione", Variant(QStringLiteral("uno"))}}, 0, "uno,null,null"},
        {"K2", true, {{"Prezzo", Variant(2.5)}, {"Quantita", Variant(int32_t(3))}}, 0, "null,2.50,3"},
        {"K1", false, {{"Descrizione", Variant(QStringLiteral("uno bis"))}}, 0, "uno bis,null,null"},
        {"K2", false, {{"Descrizione", Variant(QStringLiteral("due"))}}, 0, "due,2.50,3"},
        {"K1", false, {{"Prezzo", Variant(1.25)}, {"Quantita", Variant(int32_t(7))}}, 0, "uno bis,1.25,7"},
        {"K2", false, {{"Descrizione", Variant(QStringLiteral("due bis"))}}, 0, "due bis,2.50,3"},
        {"K1", false, {{"Descrizione", Variant(QStringLiteral("uno ter"))}}, adCriteriaKey, "uno ter,1.25,7"},
        {"K2", false, {{"Descrizione", Variant()}}, 0, "null,2.50,3"},
        {"K2", false, {{"Descrizione", Variant(QStringLiteral("due ter"))}}, 0, "due ter,2.50,3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.after);
        auto rs = open(sql);
        if (c.criteria) rs->Properties()->Item(QStringLiteral("Update Criteria"))->setValue(Variant(int32_t(c.criteria)));
        if (c.added) {
            rs->AddNew();
            rs->Fields()->Item(QStringLiteral("Codice"))->setValue(QString::fromLatin1(c.code));
        } else {
            rs->setFilter(QStringLiteral("Codice = '%1'").arg(QLatin1String(c.code)));
            ASSERT_FALSE(rs->EOF_());
        }
        for (const auto &[field, value] : c.values) rs->Fields()->Item(QString::fromLatin1(field))->setValue(value);
        rs->Update();
        EXPECT_EQ(stored(c.code), QString::fromLatin1(c.after));
    }
}

// A command run again and again (a lookup by key) opens each result in the
// objects of one its caller let go: no caller meets another's rows, fields,
// listeners or settings.
TEST_P(KeptStatements, ACommandRunAgainAndAgainGivesEachCallerAResultOfItsOwn)
{
    for (int i = 1; i <= 3; ++i)
        exec(QStringLiteral("INSERT INTO Articoli (Codice, Quantita) VALUES ('A%1', %1)").arg(i));
    const KeyedCommand command = keyed(QStringLiteral("SELECT Codice FROM Articoli WHERE Quantita = ?"));
    const auto run = [&](int q) { return command.run(q); };
    const auto code = [](Recordset &rs) { return rs.EOF_() ? QStringLiteral("<eof>") : rs.Fields()->Item(0)->Value().toString(); };

    // Results kept side by side.
    const auto first = run(1);
    const auto second = run(2);
    EXPECT_EQ(code(*first), QStringLiteral("A1"));
    EXPECT_EQ(code(*second), QStringLiteral("A2"));

    // A result let go is gone for those that did not hold it.
    std::weak_ptr<Recordset> gone;
    {
        const auto rs = run(3);
        gone = rs;
        EXPECT_EQ(code(*rs), QStringLiteral("A3"));
    }
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(code(*run(2)), QStringLiteral("A2"));
    EXPECT_EQ(code(*run(9)), QStringLiteral("<eof>"));

    // A field kept of a result let go stays cut from the rows after.
    FieldPtr kept;
    {
        const auto rs = run(1);
        kept = rs->Fields()->Item(0);
    }
    // ... at once, before the command runs again.
    EXPECT_FALSE(kept->attached());
    EXPECT_EQ(errorOf([&] { kept->Name(); }).number(), AdoErrors::kObjectClosed);
    const auto after = run(3);
    EXPECT_EQ(code(*after), QStringLiteral("A3"));
    EXPECT_FALSE(kept->attached());
    EXPECT_EQ(errorOf([&] { kept->Value(); }).number(), AdoErrors::kObjectClosed);
    FieldsPtr keptFields;
    {
        const auto rs = run(1);
        keptFields = rs->Fields();
    }
    EXPECT_EQ(code(*run(2)), QStringLiteral("A2"));
    EXPECT_EQ(errorOf([&] { keptFields->Count(); }).number(), AdoErrors::kObjectClosed);

    // Listeners and settings of a result let go reach no later one.
    struct Moves : RecordsetEvents {
        int heard = 0;
        void MoveComplete(EventReasonEnum, const com::ComError *, EventStatusEnum &, Recordset &) override { ++heard; }
    };
    const auto moves = std::make_shared<Moves>();
    {
        const auto rs = run(1);
        rs->addEventListener(moves);
        rs->MoveLast();
    }
    const int heardBefore = moves->heard;
    {
        const auto rs = run(2);
        rs->MoveLast();
        rs->MoveFirst();
        EXPECT_EQ(code(*rs), QStringLiteral("A2"));
    }
    EXPECT_EQ(moves->heard, heardBefore);
    {
        const auto rs = run(1);
        rs->setCursorLocation(adUseClient);
    }
    EXPECT_EQ(run(1)->CursorLocation(), Recordset::create()->CursorLocation());
    {
        const auto rs = run(1);
        rs->setReadOnDemand(1);
    }
    EXPECT_EQ(run(1)->ReadOnDemand(), 0) << "a later result would keep its statement open";

    // The command let go before its result.
    RecordsetPtr orphan = [&] {
        auto own = Command::create();
        own->setActiveConnection(Variant(cn));
        own->setCommandText(QStringLiteral("SELECT Codice FROM Articoli WHERE Quantita = 2"));
        return own->Execute();
    }();
    EXPECT_EQ(code(*orphan), QStringLiteral("A2"));
    orphan.reset();
    EXPECT_EQ(code(*first), QStringLiteral("A1"));
}

// The rows, the indexes a filter made of them and the fields of a result
// let go are not the next result's, which opens in the same objects; a
// text set again is read again (rows or a statement).
TEST_P(KeptStatements, AResultOpenedWhereAnotherWasLetGoFiltersAndNamesItsOwnRows)
{
    for (int i = 1; i <= 3; ++i)
        exec(QStringLiteral("INSERT INTO Articoli (Codice, Descrizione, Quantita) VALUES ('A%1', 'art %1', %1)").arg(i));
    const KeyedCommand command = keyed(QStringLiteral("SELECT Codice FROM Articoli WHERE Quantita >= ? ORDER BY Codice DESC"));
    const auto &cmd = command.cmd;
    const auto &key = command.key;
    const auto run = [&](int q) { return command.run(q); };
    // What a filter on the code shows: the codes, one after another.
    const auto shown = [](Recordset &rs, const char *code) {
        rs.setFilter(QStringLiteral("Codice = '%1'").arg(QLatin1String(code)));
        QStringList codes;
        for (; !rs.EOF_(); rs.MoveNext()) codes << rs.Fields()->Item(0)->Value().toString();
        return codes.join(QLatin1Char(','));
    };
    {
        // A3, A2, A1: asked twice, the code is indexed by its rows' places.
        const auto rs = run(1);
        EXPECT_EQ(shown(*rs, "A1"), QStringLiteral("A1"));
        EXPECT_EQ(shown(*rs, "A3"), QStringLiteral("A3"));
        EXPECT_EQ(shown(*rs, "A1"), QStringLiteral("A1"));
    }
    {
        const auto rs = run(2);  // A3, A2
        EXPECT_EQ(shown(*rs, "A2"), QStringLiteral("A2"));
        EXPECT_EQ(shown(*rs, "A1"), QString());
        EXPECT_EQ(shown(*rs, "A3"), QStringLiteral("A3"));
        rs->setFilter(Variant(int32_t(adFilterNone)));
        EXPECT_EQ(rs->RecordCount(), 2);
    }
    // Another column in as many fields, then a statement, then rows again.
    cmd->setCommandText(QStringLiteral("SELECT Descrizione FROM Articoli WHERE Quantita = ?"));
    {
        const auto rs = run(3);
        ASSERT_EQ(rs->Fields()->Count(), 1);
        EXPECT_EQ(rs->Fields()->Item(0)->Name(), QStringLiteral("Descrizione"));
        EXPECT_EQ(layout(*rs), QStringLiteral("Descrizione|art 3"));
    }
    cmd->setCommandText(QStringLiteral("UPDATE Articoli SET Descrizione = 'cambiato' WHERE Quantita = ?"));
    int affected = 0;
    key->setValue(int32_t(3));
    EXPECT_EQ(cmd->Execute(&affected)->State(), adStateClosed);
    EXPECT_EQ(affected, 1);
    cmd->setCommandText(QStringLiteral("SELECT Descrizione, Codice FROM Articoli WHERE Quantita = ?"));
    EXPECT_EQ(layout(*run(3)), QStringLiteral("Descrizione,Codice|cambiato,A3"));
}

INSTANTIATE_TEST_SUITE_P(Engines, KeptStatements, ::testing::ValuesIn(allEngines()));
