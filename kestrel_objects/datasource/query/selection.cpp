/*
 * Compares selections, keeps the texts of the last query and resync, and caches the columns
 * defined for the field list. That cache counts only while m_fieldsColumns is set: setFields drops
 * it, and localColumn then answers null until makeLocalColumns starts a new one.
 */
#include "datasource/query/selection_p.h"

#include "definitions/clsDefColumns.h"
#include "definitions/definitions_p.h"

namespace datasource {

bool Selection::readsAlike(const Selection &other) const
{
    // Texts are compared as written, so clauses that differ only in case or spacing count as
    // different.
    return m_where == other.m_where && m_whereFixed == other.m_whereFixed && m_orderBy == other.m_orderBy
        && m_groupBy == other.m_groupBy && m_having == other.m_having && m_maxRows == other.m_maxRows
        && m_fields == other.m_fields && m_filter == other.m_filter && m_filterFixed == other.m_filterFixed
        && m_sortOrder == other.m_sortOrder;
}

void Selection::setFields(const QString &value)
{
    m_fields = value;
    m_fieldsColumns.reset();
}

void Selection::forgetLastQuery()
{
    m_lastQuery.clear();
    m_lastQueryWhere.clear();
    m_lastResyncCommand.clear();
    m_lastResyncKey.clear();
}

void Selection::takeLastQuery(const QString &where, const QString &query)
{
    m_lastQueryWhere = where;
    m_lastQuery = query;
    // Emptying the command is enough: resyncCommand builds anew when it is empty, whatever key is
    // kept.
    m_lastResyncCommand.clear();
}

void Selection::makeLocalColumns(const std::shared_ptr<clsTable> &table)
{
    if (m_fieldsColumns) return;
    // A new selection field list starts a new cache.
    m_fieldsColumns = std::make_shared<clsDefColumns>();
    clsDefColumnsLibrary::SetTable(*m_fieldsColumns, table, true);
    // Entries of the former field list can still be here, as setFields resets only
    // m_fieldsColumns.
    m_localColumns.clear();
}

void Selection::keepLocalColumn(const std::shared_ptr<clsTable> &table, const QString &upperName,
                                const std::shared_ptr<clsDefColumn> &column)
{
    makeLocalColumns(table);
    m_localColumns.emplace(upperName, column);
}

std::shared_ptr<clsDefColumn> Selection::localColumn(const QString &upperName) const
{
    if (!m_fieldsColumns) return nullptr;
    const auto found = m_localColumns.find(upperName);
    return found != m_localColumns.end() ? found->second : nullptr;
}

} // namespace datasource
