/*
 * Builds, as plain strings, the SQL that adds and drops a foreign key and that counts or deletes
 * the rows standing in its way, taking the differences between DBMSs from kestrel::sqlDialect.
 * Nothing here runs a statement or delimits a name, so names must arrive ready for SQL. The orphan
 * count and the orphan delete share one SELECT, so both pick the same rows.
 */
#include "util/modGlobal_relations.h"

#include "util/lib/sqlDialect.h"

namespace modGlobal {

QString GetAddForeignKeySQL(const QString &container, const QString &constraintName, const QString &column,
                            const QString &related, const QString &relatedColumn, bool withRelatedColumn,
                            Kestrel_DatabaseType dbType)
{
    QString sql = QStringLiteral("ALTER TABLE ") + container + QStringLiteral(" ADD CONSTRAINT ") + constraintName
                  + QStringLiteral(" FOREIGN KEY (") + column + QLatin1Char(')') + QStringLiteral(" REFERENCES ")
                  + related;
    // The flag can add the column list but not suppress it: a dialect that needs the list gets it
    // even when withRelatedColumn is false.
    if (withRelatedColumn || kestrel::sqlDialect(dbType).foreignKeyNamesRelatedColumns)
        sql += QLatin1Char('(') + relatedColumn + QLatin1Char(')');
    return sql;
}

QString GetDropForeignKeySQL(const QString &container, const QString &constraintName, Kestrel_DatabaseType dbType)
{
    // The dialect's text is joined directly to both names, so it must carry its own blanks.
    return QStringLiteral("ALTER TABLE ") + container + QLatin1String(kestrel::sqlDialect(dbType).dropForeignKey)
           + constraintName;
}

namespace {

/// The rows of the container whose link value is set and points at no row
/// of the related table, selecting what is given.
QString orphanRows(const QString &what, const QString &container, const QString &column, const QString &related,
                   const QString &relatedColumn)
{
    // A row without a match leaves the outer join with a null related column, which the first
    // condition finds. The second drops rows whose own link is null, since a foreign key accepts
    // those.
    return QStringLiteral("SELECT ") + what + QStringLiteral(" FROM ") + container + QStringLiteral(" LEFT OUTER JOIN ")
        + related + QStringLiteral(" ON ") + container + QLatin1Char('.') + column + QLatin1Char('=') + related
        + QLatin1Char('.') + relatedColumn + QStringLiteral(" WHERE ") + related + QLatin1Char('.') + relatedColumn
        + QStringLiteral(" IS NULL AND NOT ") + container + QLatin1Char('.') + column + QStringLiteral(" IS NULL");
}

} // namespace

QString GetOrphanRowsCountSQL(const QString &container, const QString &column, const QString &related,
                              const QString &relatedColumn)
{
    return orphanRows(QStringLiteral("COUNT(*)"), container, column, related, relatedColumn);
}

QString GetOrphanRowsDeleteSQL(const QString &container, const QString &column, const QString &related,
                               const QString &relatedColumn, Kestrel_DatabaseType dbType)
{
    // OID is qualified because the related table in the join may have a column of that name too.
    QString rows = orphanRows(container + QStringLiteral(".OID"), container, column, related, relatedColumn);
    // MySQL, for one, refuses a subquery that reads the table being deleted from; the derived
    // table puts a level between them.
    if (kestrel::sqlDialect(dbType).deleteSubqueryNeedsDerivedTable)
        rows = QStringLiteral("SELECT OID FROM (") + rows + QStringLiteral(") vy_Orphans");
    return QStringLiteral("DELETE FROM ") + container + QStringLiteral(" WHERE OID IN (") + rows + QLatin1Char(')');
}

bool ForeignKeysByRebuild(Kestrel_DatabaseType dbType) { return kestrel::sqlDialect(dbType).foreignKeysByRebuild; }

} // namespace modGlobal
