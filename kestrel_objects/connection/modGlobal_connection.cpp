#include "connection/modGlobal_connection.h"

#include "connection/clsConnection.h"
#include "connection/modGlobal_recordset.h"
#include "util/lib/sqlDialect.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_names.h"
#include "util/modGlobal_sql.h"
#include "util/modGlobal_types.h"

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

} // namespace modGlobal
