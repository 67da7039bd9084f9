#pragma once

// Helpers shared by the data access tests: errors as values, fabricated
// recordsets, and the engines a behaviour test runs on.

#include "ado/Connection.h"
#include "com/ComError.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <tuple>
#include <vector>

/// Failed comparisons of texts show the text.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os) { *os << '[' << l.join(QStringLiteral("|")).toStdString() << ']'; }

namespace adotest {

/// The error `f` raises; a failure when it raises none.
inline com::ComError errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const com::ComError &e) {
        return e;
    }
    ADD_FAILURE() << "no error was raised";
    return com::ComError(0, {}, {});
}

inline QString hex(int32_t n) { return QString::number(uint32_t(n), 16).toUpper(); }

/// Rows of (id, name, price) for `fabricated`.
using Rows = std::vector<std::tuple<int, QString, double>>;
/// Three plain rows: Alfa 10, Beta 20, Gamma 30.
inline const Rows kThreeRows = {
    {1, QStringLiteral("Alfa"), 10}, {2, QStringLiteral("Beta"), 20}, {3, QStringLiteral("Gamma"), 30}};
/// Five rows that try comparisons and criteria: a lower-case name, a Null
/// name with a zero price, a name with a quote, prices with decimals.
inline const Rows kFiveRows = {
    {1, QStringLiteral("Alfa"), 10.5}, {2, QStringLiteral("beta"), 20}, {3, QStringLiteral("Gamma"), 30.25},
    {4, QString(), 0},                 {5, QStringLiteral("O'Brien"), 15},
};

/// A recordset made here: Id (integer, key), Name (text 20), Price
/// (currency), Day (date), Flag (Boolean), all but Id nullable, with the
/// given rows of (id, name, price).
ado::RecordsetPtr fabricated(const Rows &rows,
                             int lockType = ado::adLockBatchOptimistic);

/// The Name field of every visible row, in order (the cursor ends at EOF).
QStringList names(ado::Recordset &rs, const QString &field = QStringLiteral("Name"));

/// The engines the behaviour tests run on.
enum class EngineKind { SQLite, MariaDB };
/// CTest names a parameterised test after its printed value (".../MariaDB").
void PrintTo(EngineKind kind, std::ostream *os);
std::vector<EngineKind> allEngines();

/// A database of its own for one test on one engine.
class EngineDatabase {
public:
    virtual ~EngineDatabase() = default;
    static std::unique_ptr<EngineDatabase> create(EngineKind kind);
    /// A new connection to the test database.
    virtual ado::ConnectionPtr connect() = 0;
    /// The column types of this engine for the shared test table.
    virtual QString identityColumn() const = 0;   // "OID INTEGER PRIMARY KEY AUTOINCREMENT"
    virtual QString currencyType() const = 0;
    virtual QString booleanType() const = 0;
    virtual QString memoType() const = 0;
    virtual EngineKind kind() const = 0;
    /// A query that runs for many seconds unless it is stopped.
    virtual QString slowQuery() const = 0;
    /// A query that works a while before its first row and then gives
    /// `rows` rows, numbered from 1 in a column N.
    virtual QString slowStartQuery(int rows) const = 0;

    /// Creates the tables the behaviour tests share:
    /// Articoli(OID identity, Codice unique text 20 not null, Descrizione
    /// text 50, Prezzo currency, Data date and time, Attivo Boolean,
    /// Quantita integer, Note memo) and Righe(OID identity, OID_Articolo
    /// integer referencing Articoli, Qta integer).
    void createSharedTables(ado::Connection &cn);
};

/// A test on each engine, with a database of its own holding the shared
/// tables and a connection to it.
class SharedTablesTest : public ::testing::TestWithParam<EngineKind> {
protected:
    void SetUp() override
    {
        try {
            db = EngineDatabase::create(GetParam());
            cn = db->connect();
            db->createSharedTables(*cn);
        } catch (const std::exception &e) {
            FAIL() << e.what();
        }
    }

    std::unique_ptr<EngineDatabase> db;
    ado::ConnectionPtr cn;
};

} // namespace adotest
