#include "connection/modGlobal_connection.h"

#include "connection/clsConnection.h"
#include "connection/modGlobal_recordset.h"
#include "table/clsTable.h"
#include "util/SavedErrorScope.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_names.h"
#include "util/modGlobal_sql.h"
#include "util/modGlobal_types.h"
#include "util/sqlDialect_p.h"

#include "ado/Catalog.h"
#include "ado/Connection.h"
#include "ado/Recordset.h"
#include "com/ComError.h"

namespace modGlobal {

Kestrel_DatabaseType GetConnectionDBType(const clsConnection &connection)
{
    const ado::ConnectionPtr cn = connection.ADOConnection();
    return GetConnectionDBType(cn->ConnectionString(), cn->Provider(), connection.ProviderType());
}

double GetNextMaxValue(clsConnection &connection, const QString &tableName, const QString &columnName)
{
    const QString sql = QStringLiteral("SELECT MAX(") + columnName + QStringLiteral(") FROM ")
        + connection.GetCompleteName(tableName);
    ado::RecordsetPtr rs = connection.GetRecordset(sql, nullptr, tableName, nullptr, vybDefault);
    double next = 1;
    if (!rs->EOF_() && rs->Fields()->Count() > 0) {
        const com::Variant max = rs->Fields()->Item(0)->Value();
        if (!max.isNullish()) next = max.toDouble() + 1;
    }
    CloseRecordset(rs);
    return next;
}

QStringList GetAutoincFieldStatements(Kestrel_DatabaseType dbType, const QString &t, const QString &f,
                                      const QString &s, double startWith)
{
    const kestrel::SqlDialect &dialect = kestrel::sqlDialect(dbType);
    // Kinds without SQL DDL have no key text; a local file gets the column
    // through the catalog.
    if (!dialect.autoincKey || dialect.autoincKeyByCatalog) return {};
    const QString add = QString::fromLatin1(dialect.addColumn)
                            .replace(QLatin1String("{table}"), t)
                            .replace(QLatin1String("{column}"), f + QLatin1Char(' ') + QLatin1String(dialect.autoincKey));
    if (!dialect.autoincKeyBySequence) return {add};
    return {
        QStringLiteral("DROP SEQUENCE ") + s,
        add,
        QStringLiteral("CREATE SEQUENCE ") + s + QStringLiteral(" START WITH ") + FormatNumberForSQL(startWith)
            + QStringLiteral(" MINVALUE 1"),
        QStringLiteral("UPDATE ") + t + QStringLiteral(" SET ") + f + QLatin1Char('=') + s + QStringLiteral(".nextval WHERE ")
            + f + QStringLiteral("=0"),
        QStringLiteral("CREATE OR REPLACE TRIGGER ") + s + QStringLiteral(" BEFORE INSERT ON ") + t
            + QStringLiteral(" FOR EACH ROW WHEN (NEW.") + f + QStringLiteral(" IS NULL OR NEW.") + f
            + QStringLiteral("=0) BEGIN  SELECT ") + s + QStringLiteral(".nextval       INTO :NEW.") + f
            + QStringLiteral(" FROM DUAL; END;"),
    };
}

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
