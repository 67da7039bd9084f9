#pragma once

// Shared by the tests of segments, search criteria and join criteria: a
// declared table of articles, and a real database of one engine with a copy
// of it filled with a few rows.

#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "table/clsTable.h"
#include "table/clsTableInternal_p.h"
#include "util/modGlobal_sql.h"
#include "util/modGlobal_types.h"

#include "ado/engine/Engine.h"
#include "com/TextValues.h"
#include "com/UserLocale.h"

#include "TestSupport.h"
#include "test_connection_fixture.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace criteria_test {

/// Every DBMS kind that has an SQL dialect of its own.
constexpr Kestrel_DatabaseType kDialects[] = {krxtMSSQL, krxtMSJet351, krxtMSJet, krxtODBC, krxtOracle, krxtSQLite};

/// The table Articoli: plain columns of most types and two custom columns
/// made of pieces of the others.
inline std::shared_ptr<clsTable> makeArticoli()
{
    auto table = clsTableInternal::Create();
    table->SetName(QStringLiteral("Articoli"));
    clsTableInternal::SetObjectName(*table, QStringLiteral("Articoli"));
    clsTableInternal::SetProgressiveID(*table, 3);
    const auto cols = table->Columns();
    cols->Add(QStringLiteral("Prefix"), krxdText, 3);
    cols->Add(QStringLiteral("Code"), krxdText, 10);
    cols->Add(QStringLiteral("Codice"), krxdText, 5);
    cols->Add(QStringLiteral("Num"), krxdInteger, 0, {}, {}, krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, false);
    cols->Add(QStringLiteral("Price"), krxdCurrency, 0, {}, {}, krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, false);
    cols->Add(QStringLiteral("Descr"), krxdText, 30, {}, {}, krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, false);
    cols->Add(QStringLiteral("Note"), krxdLargeText, 0, {}, {}, krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, false);
    cols->Add(QStringLiteral("DataDoc"), krxdDate, 0, {}, {}, krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, false);
    cols->Add(QStringLiteral("Quando"), krxdDateTime, 0, {}, {}, krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, false);
    cols->Add(QStringLiteral("Ora"), krxdTime, 0, {}, {}, krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, false);
    cols->Add(QStringLiteral("Flag"), krxdBoolean, 0, {}, {}, krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, false);
    cols->Add(QStringLiteral("CodiceComposto"), krxdText, 0, QStringLiteral("Prefix & '-' & MID(Code,3,4)"));
    cols->Add(QStringLiteral("CodiceSeg"), krxdText, 0, QStringLiteral("MID(Codice,1,2) & MID(Codice,3,3)"));
    return table;
}

/// One row of Articoli as the engine tests store it.
struct ArticoloRow {
    const char *prefix;
    const char *code;
    const char *codice;
    int num;
    const char *descr;
};

/// A fresh database of one engine, an SQLite file in a temporary folder or a
/// MariaDB database of its own, holding the physical table Articoli.
class EngineDatabase : public kotest::ScratchArchive {
public:
    explicit EngineDatabase(Kestrel_DatabaseType kind)
    {
        createEmpty(kind, QStringLiteral("articoli.sqlite"));
        joinTextsWithPipes();
    }

    using ScratchArchive::admin;
    using ScratchArchive::column;
    using ScratchArchive::kind;

    /// Creates Articoli with the library's column types for this DBMS.
    void createArticoli(const clsTable &table)
    {
        QStringList columns;
        const auto cols = table.Columns();
        for (int i = 1; i <= cols->Count(); ++i) {
            const auto col = cols->Item(i);
            if (col->CustomField()) continue;
            columns << col->Name() + QLatin1Char(' ')
                    + modGlobal::GetADODataTypeNameForSQL(col->DataTypeDB(), col->DataSizeDB(), kind(),
                                                          modGlobal::kNullable, false);
        }
        admin->execute(QStringLiteral("CREATE TABLE Articoli (%1)").arg(columns.join(QStringLiteral(", "))));
    }

    void insert(const ArticoloRow &row)
    {
        const auto text = [this](const char *t) {
            return t ? modGlobal::FormatValueForQuery(com::Variant(t), krxdText, kind()) : QStringLiteral("NULL");
        };
        admin->execute(QStringLiteral("INSERT INTO Articoli (Prefix, Code, Codice, Num, Descr) VALUES (%1, %2, %3, %4, %5)")
                        .arg(text(row.prefix), text(row.code), text(row.codice), QString::number(row.num),
                             text(row.descr)));
    }
};

using kotest::EngineCase;
using kotest::engineName;
using kotest::kEngines;

} // namespace criteria_test
