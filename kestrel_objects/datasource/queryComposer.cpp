// The data source's side of query composition.
//
// Until the table composes its own SELECT, the text is the plain form the
// library has always run for a data source: the table's columns (or the
// listed fields), the WHERE and HAVING as written, the order and the row
// limit in the connection's dialect.

#include "datasource/queryComposer_p.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"
#include "util/sqlDialect_p.h"

namespace datasource {

QString composeQuery(clsDataSource &ds, const ComposeArgs &a)
{
    const auto cn = ds.Connection();
    QString fields = a.fields.trimmed();
    if (fields.isEmpty()) fields = QStringLiteral("*");
    QString sql = QStringLiteral("SELECT ") + fields + QStringLiteral(" FROM ")
        + cn->GetCompleteName(ds.Table()->Name());
    if (!a.where.isEmpty()) sql += QStringLiteral(" WHERE ") + a.where;
    if (!a.groupBy.isEmpty()) sql += QStringLiteral(" GROUP BY ") + a.groupBy;
    if (!a.having.isEmpty()) sql += QStringLiteral(" HAVING ") + a.having;
    if (!a.orderBy.isEmpty()) sql += QStringLiteral(" ORDER BY ") + a.orderBy;
    if (a.maxRows > 0) sql += QStringLiteral(" LIMIT ") + QString::number(a.maxRows);
    return sql;
}

bool isAggregateSelection(const clsTable &, const QString &fields, QString &groupBy)
{
    if (!groupBy.trimmed().isEmpty()) return true;
    const QString upper = fields.trimmed().toUpper();
    if (upper.startsWith(QStringLiteral("DISTINCT ")) || upper.startsWith(QStringLiteral("DISTINCTROW "))) return true;
    int depth = 0;
    for (qsizetype i = 0; i < upper.size(); ++i) {
        const QChar c = upper.at(i);
        if (c == QLatin1Char('(')) {
            if (depth == 0) {
                for (const char *fn : {"MAX", "MIN", "AVG", "COUNT", "SUM"}) {
                    const QString name = QString::fromLatin1(fn);
                    if (i >= name.size() && upper.mid(i - name.size(), name.size()) == name
                        && (i == name.size() || !upper.at(i - name.size() - 1).isLetterOrNumber()))
                        return true;
                }
            }
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        }
    }
    return false;
}

void translateJoins(const clsTable &, const QString &, QString &, Kestrel_DatabaseType, const QString &, bool) {}

} // namespace datasource
