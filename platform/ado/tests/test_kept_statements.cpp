// What the engines keep of the statements they run (prepared statements,
// the fields made of their columns, the tables they write to) never shows:
// each opening reads its own text's fields and rows, through schema changes
// and openings in between.

#include "AdoTestSupport.h"

#include "ado/Connection.h"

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

INSTANTIATE_TEST_SUITE_P(Engines, KeptStatements, ::testing::ValuesIn(allEngines()));
