#include "util/lib/queryText.h"

#include "util/lib/sqlDialect.h"
#include "util/modGlobal_sql.h"

namespace kestrel::query {

QString segmentMarker() { return QString::fromUtf16(kSegmentMarker); }

// Names are delimited for every column of every composed text and criterion:
// the dialect's delimiters are written straight from its record, with no
// texts made for them.
QString delimitedName(const QString &name, Kestrel_DatabaseType dbType)
{
    const SqlDialect &dialect = sqlDialect(dbType);
    const QLatin1String open(dialect.nameOpen);
    if (open.isEmpty() || name.startsWith(QChar(open.front()))) return name;
    const QLatin1String close(dialect.nameClose);
    QString text;
    text.reserve(open.size() + name.size() + close.size());
    text += open;
    text += name;
    text += close;
    return text;
}

void appendDelimitedName(QString &text, const QString &name, Kestrel_DatabaseType dbType)
{
    const SqlDialect &dialect = sqlDialect(dbType);
    const QLatin1String open(dialect.nameOpen);
    if (open.isEmpty() || name.startsWith(QChar(open.front()))) {
        text += name;
        return;
    }
    text += open;
    text += name;
    text += QLatin1String(dialect.nameClose);
}

QString withAlias(const QString &field, const QString &alias, Kestrel_DatabaseType dbType)
{
    return field + modGlobal::GetAliasKeyword(dbType) + delimitedName(alias, dbType);
}

void appendJoin(QString &joinFrom, const QString &table, QString &joinWhere, const QString &criterion,
                const QString &kind, Kestrel_DatabaseType dbType)
{
    const SqlDialect &dialect = sqlDialect(dbType);
    const QString marker = segmentMarker();
    const qsizetype markerAt = joinFrom.lastIndexOf(marker);
    // Positions as the rules count them: the segment's own text starts after
    // the marker and the comma that follows it.
    const qsizetype pos = markerAt < 0 ? 0 : markerAt + 1;
    const qsizetype segmentStart = markerAt < 0 ? 0 : markerAt + marker.size();

    QString joinKind = kind;
    if (joinFrom.isEmpty() || table.isEmpty() || criterion.isEmpty()
        || (markerAt >= 0 && markerAt + marker.size() == joinFrom.size())
        || (joinFrom.indexOf(QLatin1Char(','), pos + 6) >= 0
            && joinFrom.indexOf(QLatin1String(") ON "), pos, Qt::CaseInsensitive) < 0))
        joinKind.clear();

    if (!joinKind.isEmpty() || !criterion.isEmpty()) {
        QString sticky;
        if (dialect.nestedJoins) {
            // The new table is written in front, so the outer side turns.
            if (joinKind.compare(QLatin1String(kLeftJoin), Qt::CaseInsensitive) == 0) joinKind = QLatin1String(kRightJoin);
            else if (joinKind.compare(QLatin1String(kRightJoin), Qt::CaseInsensitive) == 0) joinKind = QLatin1String(kLeftJoin);
            if (joinKind.compare(QLatin1String(kRightJoin), Qt::CaseInsensitive) != 0) sticky = QLatin1String(kRightJoin);
        } else if (joinKind.compare(QLatin1String(kLeftJoin), Qt::CaseInsensitive) != 0) {
            sticky = QLatin1String(kLeftJoin);
        }
        // Once the segment holds an outer join, every later join of it is one.
        if (!sticky.isEmpty() && joinFrom.indexOf(sticky, segmentStart, Qt::CaseInsensitive) >= 0) joinKind = sticky;
    }

    if (joinFrom.contains(table, Qt::CaseInsensitive)) return;
    const auto listed = [&] {
        return (QLatin1Char(',') + joinFrom + QLatin1Char(',')).contains(QLatin1Char(',') + table + QLatin1Char(','), Qt::CaseInsensitive)
            || (QLatin1Char(',') + joinFrom + QLatin1Char(' ')).contains(QLatin1Char(',') + table + QLatin1Char(' '), Qt::CaseInsensitive);
    };
    if (joinKind.isEmpty()) {
        if (!table.isEmpty() && !listed()) joinFrom += QLatin1Char(',') + table;
        if (!criterion.isEmpty() && !joinWhere.contains(criterion)) {
            if (!joinWhere.isEmpty()) joinWhere += QStringLiteral(" AND ");
            joinWhere += criterion;
        }
        return;
    }
    if (listed()) return;

    if (!dialect.nestedJoins) {
        joinFrom += QLatin1Char(' ') + joinKind.toUpper() + QLatin1Char(' ') + table + QStringLiteral(" ON (") + criterion
            + QLatin1Char(')');
        return;
    }
    // Jet nests to the left: C INNER JOIN (B INNER JOIN A ON c1) ON c2.
    QString head;
    QString segment = joinFrom;
    if (markerAt >= 0) {
        head = joinFrom.left(markerAt + marker.size());
        segment = joinFrom.mid(markerAt + marker.size());
        if (segment.startsWith(QLatin1Char(','))) segment.remove(0, 1);
    }
    const bool nested = joinFrom.indexOf(QLatin1String(" ON "), pos, Qt::CaseInsensitive) >= 0;
    joinFrom = head + table + QLatin1Char(' ') + joinKind.toUpper() + (nested ? QStringLiteral(" (") : QStringLiteral(" "))
        + segment + (nested ? QStringLiteral(")") : QString()) + QStringLiteral(" ON ") + criterion;
}

void addRowLimit(int32_t maxRows, Kestrel_DatabaseType dbType, QString &prefix, QString &condition, QString &suffix,
                 bool distinctForOneRow)
{
    if (maxRows == 0) return;
    const QString n = QString::number(maxRows);
    const auto add = [](QString &target, const QString &text) {
        if (!target.isEmpty()) target += QLatin1Char(' ');
        target += text;
    };
    switch (sqlDialect(dbType).rowLimit) {
    case SqlDialect::RowLimit::Rownum: add(condition, QStringLiteral("ROWNUM <= ") + n); break;
    case SqlDialect::RowLimit::Top: add(prefix, QStringLiteral("TOP ") + n); break;
    case SqlDialect::RowLimit::Limit: add(suffix, QStringLiteral("LIMIT ") + n); break;
    case SqlDialect::RowLimit::First:
        // FIRST is no limit inside a sub-query: one row is asked as DISTINCT.
        add(prefix, distinctForOneRow && maxRows <= 1 ? QStringLiteral("DISTINCT ") : QStringLiteral("FIRST ") + n);
        break;
    }
}

bool isDistinctSelection(const QString &fieldList, QString &keyword)
{
    // Only a "d" or a "D" is a "D" in capitals: the lists that start
    // otherwise (nearly all) are not written out in capitals.
    if (fieldList.isEmpty() || (fieldList.front() != u'D' && fieldList.front() != u'd')) return false;
    const QString upper = fieldList.toUpper();
    if (!upper.startsWith(QLatin1String("DISTINCT"))) return false;
    if (upper.startsWith(QLatin1String("DISTINCTROW "))) keyword = fieldList.left(12);
    else if (upper.startsWith(QLatin1String("DISTINCT "))) keyword = fieldList.left(9);
    else if (upper == QLatin1String("DISTINCTROW") || upper == QLatin1String("DISTINCT")) keyword = fieldList;
    else return false;
    return true;
}

bool isAggregateSelection(const QString &fieldList, const QString &groupBy)
{
    if (!groupBy.isEmpty()) return true;
    QString keyword;
    if (isDistinctSelection(fieldList, keyword)) return true;
    // Every function below opens a parenthesis.
    if (!fieldList.contains(QLatin1Char('('))) return false;

    static const char *const kFunctions[] = {"MAX(", "MIN(", "AVG(", "COUNT(", "SUM("};
    const QString upper = fieldList.toUpper();
    // Kept over the whole search, as parentheses are counted backwards from
    // each occurrence.
    int depth = 0;
    qsizetype from = 0;
    for (;;) {
        qsizetype found = -1;
        for (const char *function : kFunctions) {
            found = upper.indexOf(QLatin1String(function), from);
            if (found >= 0) break;
        }
        if (found < 0) return false;
        bool inSubQuery = false;
        for (qsizetype i = found - 1; i >= 0; --i) {
            const QChar c = upper.at(i);
            if (c == QLatin1Char('(')) ++depth;
            else if (c == QLatin1Char(')')) --depth;
            else if (depth >= 0
                     && (upper.mid(i, 7) == QLatin1String("SELECT ") || upper.mid(i, 11) == QLatin1String("_QUERYVALUE"))) {
                inSubQuery = true;
                break;
            }
        }
        if (!inSubQuery) return true;
        from = found + 2;
    }
}

} // namespace kestrel::query
