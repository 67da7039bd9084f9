/*
 * Builds the data that the data access tests run on, in two ways. Recordsets are put together in
 * memory from plain rows, with no connection behind them, and can be read back as a list of texts.
 * Real databases come from a factory that picks an engine class. Each engine class opens
 * connections and supplies its own SQL fragments and slow queries, and the shared tables are built
 * by one base class method that fills those fragments into common DDL. A database object has to
 * outlive the connections it hands out, because it owns the storage they work on.
 */
#include "AdoTestSupport.h"

#include "ado/Recordset.h"
#include "ado/engine/Engine.h"
#include "com/TextValues.h"
#include "testing/MariaDbTestServer.h"

namespace adotest {

using namespace ado;
using com::Variant;

// Declares the five fields first, because they have to be in place before Open, then adds the rows
// one by one. Day and Flag are not taken from the input but follow the row's position: the first
// row gets 1 January 2024 and True, the second 2 January and False, the third 3 January and True.
RecordsetPtr fabricated(const Rows &rows, int lockType)
{
    auto rs = Recordset::create();
    rs->Fields()->Append(QStringLiteral("Id"), adInteger, 4, adFldKeyColumn);
    rs->Fields()->Append(QStringLiteral("Name"), adVarWChar, 20, adFldIsNullable);
    rs->Fields()->Append(QStringLiteral("Price"), adCurrency, 8, adFldIsNullable);
    rs->Fields()->Append(QStringLiteral("Day"), adDate, 8, adFldIsNullable);
    rs->Fields()->Append(QStringLiteral("Flag"), adBoolean, 2, adFldIsNullable);
    rs->setLockType(lockType);
    rs->Open();
    int n = 0;
    for (const auto &[id, name, price] : rows) {
        rs->AddNew();
        rs->Fields()->Item(0)->setValue(int32_t(id));
        // A null QString stands for a database Null, while an empty but non-null text is stored as
        // text.
        rs->Fields()->Item(1)->setValue(name.isNull() ? Variant::null() : Variant(name));
        rs->Fields()->Item(2)->setValue(price);
        rs->Fields()->Item(3)->setValue(com::makeDate(2024, 1, 1 + n));
        rs->Fields()->Item(4)->setValue(n % 2 == 0);
        rs->Update();
        ++n;
    }
    // Rows made here are the starting point, not pending insertions.
    rs->UpdateBatch();
    // Callers start on the first row. With no rows there is none to move to, so the recordset
    // stays as it was opened.
    if (!rows.empty()) rs->MoveFirst();
    return rs;
}

// Walks the recordset's own cursor from the first row, so the caller's position is lost. A Null
// value is listed as <null>, which keeps it apart from an empty text.
QStringList names(Recordset &rs, const QString &field)
{
    QStringList out;
    if (rs.RecordCount() == 0) return out;
    rs.MoveFirst();
    while (!rs.EOF_()) {
        const Variant v = rs.Fields()->Item(field)->Value();
        out << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        rs.MoveNext();
    }
    return out;
}

void PrintTo(EngineKind kind, std::ostream *os)
{
    *os << (kind == EngineKind::SQLite ? "SQLite" : "MariaDB");
}

// Parameterised suites take their engines from this list, so an engine added here runs in each
// suite that uses it.
std::vector<EngineKind> allEngines() { return {EngineKind::SQLite, EngineKind::MariaDB}; }

// Articoli has to be made first, because the foreign key of Righe refers to it.
void EngineDatabase::createSharedTables(Connection &cn)
{
    // The four fragments fill %1 to %4 in order. On SQLite the statement gets OID INTEGER PRIMARY
    // KEY AUTOINCREMENT, Prezzo CURRENCY, Attivo BIT and Note TEXT.
    cn.Execute(QStringLiteral("CREATE TABLE Articoli (%1, Codice VARCHAR(20) NOT NULL, Descrizione VARCHAR(50), "
                              "Prezzo %2, Data DATETIME, Attivo %3, Quantita INT, Note %4, "
                              "CONSTRAINT Articoli_Codice UNIQUE (Codice))")
                   .arg(identityColumn(), currencyType(), booleanType(), memoType()));
    cn.Execute(QStringLiteral("CREATE TABLE Righe (%1, OID_Articolo INT, Qta INT, "
                              "CONSTRAINT rl_Righe_Articolo FOREIGN KEY (OID_Articolo) REFERENCES Articoli (OID))")
                   .arg(identityColumn()));
}

namespace {

class SqliteDatabase final : public EngineDatabase {
public:
    // Makes the database file in advance, since connect() opens it by a connection string that
    // does not ask for it to be created. Throws when there is no temporary folder.
    SqliteDatabase()
    {
        if (!m_dir.isValid()) throw std::runtime_error("no temporary folder");
        m_path = m_dir.filePath(QStringLiteral("test.sqlite"));
        engine::OpenParams p;
        p.database = m_path;
        p.create = true;
        // The returned connection is dropped at once; what stays is the file.
        engine::openSqlite(p);
    }
    ConnectionPtr connect() override
    {
        auto cn = Connection::create();
        cn->Open(QStringLiteral("Provider=SQLite;Data Source=") + m_path);
        return cn;
    }
    QString identityColumn() const override { return QStringLiteral("OID INTEGER PRIMARY KEY AUTOINCREMENT"); }
    QString currencyType() const override { return QStringLiteral("CURRENCY"); }
    QString booleanType() const override { return QStringLiteral("BIT"); }
    QString memoType() const override { return QStringLiteral("TEXT"); }
    EngineKind kind() const override { return EngineKind::SQLite; }
    QString slowQuery() const override
    {
        // The bound on i stands outside the recursion and only filters what is counted, so the
        // recursion has no end of its own and the query runs until it is interrupted.
        return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                              "SELECT count(*) FROM n WHERE i < 2000000000");
    }
    QString slowStartQuery(int rows) const override
    {
        // The count is a constant that SQLite computes once, before the
        // first row; the numbers are made one step at a time as they are read.
        return QStringLiteral("WITH RECURSIVE w(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM w WHERE i < 1000000), "
                              "n(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM n WHERE N < %1) "
                              "SELECT N FROM n WHERE (SELECT count(*) FROM w) > 0")
            .arg(rows);
    }

private:
    // Removes the folder and the database file in it when this object is destroyed.
    QTemporaryDir m_dir;
    QString m_path;
};

class MariaDatabase final : public EngineDatabase {
public:
    ConnectionPtr connect() override
    {
        auto cn = Connection::create();
        cn->Open(m_db.adoConnectionString());
        return cn;
    }
    QString identityColumn() const override { return QStringLiteral("OID INT AUTO_INCREMENT PRIMARY KEY"); }
    QString currencyType() const override { return QStringLiteral("DECIMAL(19,4)"); }
    QString booleanType() const override { return QStringLiteral("BIT"); }
    QString memoType() const override { return QStringLiteral("LONGTEXT"); }
    EngineKind kind() const override { return EngineKind::MariaDB; }
    QString slowQuery() const override { return QStringLiteral("SELECT SLEEP(60)"); }
    // SLEEP gives 0 when it has run its full time, so w.z = 0 holds and lets the numbers through.
    // With rows = 3 the join reads seq_1_to_3 and yields 1, 2 and 3.
    QString slowStartQuery(int rows) const override
    {
        // The aggregate keeps the pause in a derived table that is read once,
        // before the join; the numbers come from the sequence engine.
        return QStringLiteral("SELECT s.seq AS N FROM (SELECT MAX(SLEEP(0.5)) AS z) AS w "
                              "JOIN seq_1_to_%1 AS s WHERE w.z = 0")
            .arg(rows);
    }

private:
    quorvik::testing::ScopedMariaDbDatabase m_db;
};

} // namespace

// A kind other than SQLite falls through to MariaDB, so a new enumerator needs its own branch
// here. The constructors may throw; the test fixtures catch that in SetUp and report it as a
// failure.
std::unique_ptr<EngineDatabase> EngineDatabase::create(EngineKind kind)
{
    if (kind == EngineKind::SQLite) return std::make_unique<SqliteDatabase>();
    return std::make_unique<MariaDatabase>();
}

} // namespace adotest
