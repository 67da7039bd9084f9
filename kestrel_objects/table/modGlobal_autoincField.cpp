// The autoincrement column a table's structure check adds to its physical
// table: through the catalogue where the DBMS makes one so, else through the
// DBMS's own statements (a sequence and its trigger, numbered on from the
// rows already there).

#include "connection/modGlobal_connection.h"

#include "connection/clsConnection.h"
#include "table/clsTable.h"
#include "util/SavedErrorScope.h"
#include "util/lib/sqlDialect.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_names.h"

#include "ado/Catalog.h"
#include "ado/Connection.h"

namespace modGlobal {

void CreateDBAutoincField(clsConnection &connection, const clsTable &table, const QString &fieldName)
{
    const Kestrel_DatabaseType kind = GetConnectionDBType(connection);
    const kestrel::SqlDialect &dialect = kestrel::sqlDialect(kind);
    if (dialect.autoincKeyByCatalog) {
        auto catalog = ado::Catalog::create();
        catalog->setActiveConnection(com::Variant(connection.ADOConnectionEx(table)));
        auto column = ado::Column::create();
        column->setName(fieldName);
        column->setType(ado::adInteger);
        column->Properties()->Item(QStringLiteral("Autoincrement"))->setValue(true);
        catalog->Tables()->Item(com::Variant(table.Name()))->Columns()->Append(com::Variant(column));
        catalog->setActiveConnection(com::Variant::nothing());
        return;
    }

    const QString t = connection.GetCompleteName(table.Name());
    const QString s = connection.GetCompleteName(GetSequenceName(table.Name(), fieldName));
    auto run = [&](const QString &sql) { connection.ExecuteQueryDirectEx(sql, table); };
    const QStringList statements = GetAutoincFieldStatements(kind, t, fieldName, s, 1);
    if (statements.isEmpty())
        RaiseLibraryError(QStringLiteral("CreateDBAutoincField(") + table.Name() + QLatin1Char('.') + fieldName
                              + QLatin1Char(')'),
                          krxrUnsupportedDBMS,
                          QStringLiteral("Istruzioni SQL (DDL) non identificate per il database (")
                              + connection.ADOConnection()->Provider() + QLatin1Char(')'));
    if (!dialect.autoincKeyBySequence) {
        for (const QString &sql : statements) run(sql);
        return;
    }
    // The sequence need not exist.
    kestrel::SavedErrorScope().run([&] { run(statements[0]); });
    run(statements[1]);
    // The sequence goes on from the rows already there.
    const QStringList rest =
        GetAutoincFieldStatements(kind, t, fieldName, s, GetNextMaxValue(connection, table.Name(), fieldName));
    for (int i = 2; i < rest.size(); ++i) run(rest[i]);
}

} // namespace modGlobal
