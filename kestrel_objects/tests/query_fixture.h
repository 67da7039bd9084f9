/*
 * Gives each parameterised test a newly created archive with known contents. SetUp creates the
 * archive for the engine under test, defines the query tables, connects, lets the structure check
 * build them and then inserts fixed rows as plain SQL. That order is needed: the inserts require
 * the tables, and the boolean and date literals inside them are formatted for the engine held in
 * kind. Tests then work through db and cn.
 */
#pragma once

// An archive of the query tests' own on one engine: the tables of
// query_schema.h created by the structure check, a few rows in each, and the
// composed SELECTs run outside the library.

#include "query_schema.h"

#include "connection/clsConnection.h"
#include "database/clsTables.h"
#include "util/modGlobal_sql.h"

#include "com/Runtime.h"

#include "TestSupport.h"
#include "test_connection_fixture.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace querytest {

using kotest::EngineCase;
using kotest::engineName;
using kotest::kEngines;

class QueryArchive : public ::testing::TestWithParam<EngineCase>, public kotest::ScratchArchive {
protected:
    void SetUp() override
    {
        // Set before anything else, because createEmpty, boolean() and date() all use it.
        kind = GetParam().kind;
        // A fatal failure in here leaves SetUp at once, so db and cn stay null and GoogleTest
        // skips the test body.
        ASSERT_NO_FATAL_FAILURE(createEmpty(kind, QStringLiteral("query.sqlite")));
        joinTextsWithPipes();
        db = queryDatabase();
        cn = connect();
        db->DB_CheckUpdate(*cn);
        fill();
    }

    std::shared_ptr<clsTable> table(const QString &name) const { return db->Tables()->Item(com::Variant(name)); }

    QString text(const char *value) const { return modGlobal::QuoteSQLString(QString::fromUtf8(value)); }
    QString boolean(bool value) const { return modGlobal::FormatBooleanForSQL(value, kind); }
    QString date(int y, int m, int d) const
    {
        return modGlobal::FormatDateForSQL(com::Date{vb::DateSerial(com::Variant(int32_t(y)), com::Variant(int32_t(m)),
                                                                     com::Variant(int32_t(d)))
                                                         .toDate()
                                                         .serial},
                                           false, true, kind);
    }

    /// The engine's DBMS kind (ScratchArchive::kind() as a member the tests read).
    Kestrel_DatabaseType kind = krxtUnknown;
    std::shared_ptr<clsDatabase> db;
    std::shared_ptr<clsConnection> cn;

private:
    // Runs through admin instead of cn, so the rows bypass the library's row handling and each
    // INSERT spells out its own OIDs.
    void exec(const QString &sql) { admin->execute(sql); }

    /// Two nations, three cities, three subjects of which two are customers,
    /// two articles and four documents.
    void fill()
    {
        exec(QStringLiteral("INSERT INTO Nazioni (OID, Codice, Descrizione) VALUES (1, 'IT', 'Italia'), (2, 'FR', 'Francia')"));
        // The table declared as Città is written Citta in SQL, without the accent.
        exec(QStringLiteral("INSERT INTO Citta (OID, Nome, OID_Nazione) VALUES (1, 'Roma', 1), (2, 'Parigi', 2), (3, 'Milano', 1)"));
        exec(QStringLiteral("INSERT INTO Soggetti (OID, RagioneSociale, OID_Citta) VALUES (1, 'Rossi SpA', 1), "
                            "(2, 'Dupont SA', 2), (3, 'Bianchi Srl', 3)"));
        // Subject 3, Bianchi, gets no customer row, so a query starting from Clienti does not find
        // it.
        exec(QStringLiteral("INSERT INTO Clienti (OID, OID_vyParent_Soggetti, Fido, Attivo) VALUES (1, 1, 1000, %1), "
                            "(2, 2, 500, %2)")
                 .arg(boolean(true), boolean(false)));
        exec(QStringLiteral("INSERT INTO Articoli (OID, Codice, Descrizione, Prezzo) VALUES (1, 'A1', 'Vite', 0.5), "
                            "(2, 'B2', 'Dado', 0.25)"));
        // Document 2 leads to customer 2, subject 2 (Dupont SA), Parigi and Francia. Customer 1
        // totals 100 + 40 = 140 and customer 2 totals 250 + 10 = 260.
        exec(QStringLiteral("INSERT INTO Documenti (OID, Numero, Data, Totale, OID_Cliente) VALUES "
                            "(1, 1, %1, 100, 1), (2, 2, %2, 250, 2), (3, 3, %3, 40, 1), (4, 4, %4, 10, 2)")
                 .arg(date(2020, 12, 25), date(2021, 1, 10), date(2021, 2, 1), date(2021, 3, 5)));
        // Document 1 holds both articles and document 2 only Vite; documents 3 and 4 hold none,
        // which shows whether a join drops them.
        exec(QStringLiteral("INSERT INTO vy_xr_DocumentiArticoli (OID_ContainerTable, OID_ReferencedTable) VALUES "
                            "(1, 1), (1, 2), (2, 1)"));
    }
};

} // namespace querytest
