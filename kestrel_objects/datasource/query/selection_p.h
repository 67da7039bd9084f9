#pragma once

// Private to the data source's files: what the data source's next query
// reads, and the texts of the queries it last ran.

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

class clsDefColumn;
class clsDefColumns;
class clsTable;

namespace datasource {

/// Column definitions no declaration provides, by upper-cased key.
using ColumnCache = std::map<QString, std::shared_ptr<clsDefColumn>>;

/// The selection of a data source (its clauses, local sort and filter), the
/// texts its last query and resync ran with, and the columns it defines on
/// its own. Setting a clause only stores it: the data source's public
/// setters decide when the rows are to be read again. The composed texts
/// that several data sources reuse are kept by the query composer
/// (queryComposer.cpp), for as long as no declaration changes.
class Selection {
public:
    // ---- clauses
    const QString &where() const { return m_where; }
    void setWhere(const QString &value) { m_where = value; }
    const QString &whereFixed() const { return m_whereFixed; }
    void setWhereFixed(const QString &value) { m_whereFixed = value; }
    const QString &orderBy() const { return m_orderBy; }
    void setOrderBy(const QString &value) { m_orderBy = value; }
    bool orderByDisableDefault() const { return m_orderByDisableDefault; }
    void setOrderByDisableDefault(bool value) { m_orderByDisableDefault = value; }
    const QString &groupBy() const { return m_groupBy; }
    void setGroupBy(const QString &value) { m_groupBy = value; }
    const QString &having() const { return m_having; }
    void setHaving(const QString &value) { m_having = value; }
    const QString &fields() const { return m_fields; }
    /// The local columns were defined for the fields before: they go with them.
    void setFields(const QString &value);
    const QString &passThroughQuery() const { return m_passThroughQuery; }
    void setPassThroughQuery(const QString &value) { m_passThroughQuery = value; }
    const QString &userSchema() const { return m_userSchema; }
    void setUserSchema(const QString &value) { m_userSchema = value; }
    int32_t maxRows() const { return m_maxRows; }
    void setMaxRows(int32_t value) { m_maxRows = value; }
    bool joinChildTables() const { return m_joinChildTables; }
    void setJoinChildTables(bool value) { m_joinChildTables = value; }
    /// Only new rows are wanted: the query reads no stored row.
    bool onlyForAdding() const { return m_onlyForAdding; }
    void setOnlyForAdding(bool value) { m_onlyForAdding = value; }
    /// The selection changed since the rows were read.
    bool paramChanged() const { return m_paramChanged; }
    void setParamChanged(bool value) { m_paramChanged = value; }

    // ---- local sort and filter of the rows read
    const QString &filter() const { return m_filter; }
    void setFilter(const QString &value) { m_filter = value; }
    const QString &filterFixed() const { return m_filterFixed; }
    void setFilterFixed(const QString &value) { m_filterFixed = value; }
    const QString &sortOrder() const { return m_sortOrder; }
    void setSortOrder(const QString &value) { m_sortOrder = value; }

    /// The other selection reads the same rows in the same order: the same
    /// clauses, local filters and sort.
    bool readsAlike(const Selection &other) const;

    // ---- the last query and resync
    const QString &lastQueryWhere() const { return m_lastQueryWhere; }
    const QString &lastQuery() const { return m_lastQuery; }
    const QString &lastSummaryQuery() const { return m_lastSummaryQuery; }
    const QString &lastResyncCommand() const { return m_lastResyncCommand; }
    const QString &lastResyncKey() const { return m_lastResyncKey; }
    /// The rows are to be read with a query composed anew.
    void forgetLastQuery();
    void forgetLastQueryWhere() { m_lastQueryWhere.clear(); }
    void forgetResyncCommand() { m_lastResyncCommand.clear(); }
    /// Keeps the query `compose` answers and the criteria it writes into its
    /// argument (which starts as the kept ones): the criteria are kept also
    /// when composing fails after finding them.
    template <class Compose>
    void composeLastQuery(Compose &&compose)
    {
        QString where = m_lastQueryWhere;
        try {
            QString query = compose(where);
            m_lastQueryWhere = std::move(where);
            m_lastQuery = std::move(query);
        } catch (...) {
            m_lastQueryWhere = std::move(where);
            throw;
        }
    }
    /// Takes over the query of another data source whose rows this one shares.
    void takeLastQuery(const QString &where, const QString &query);
    void setLastSummaryQuery(const QString &query) { m_lastSummaryQuery = query; }
    /// The resync command for the key criteria: the one kept for them, else
    /// the one `build` composes, kept from now on.
    template <class Build>
    const QString &resyncCommand(const QString &key, Build &&build)
    {
        if (m_lastResyncCommand.isEmpty() || key != m_lastResyncKey) {
            m_lastResyncCommand = build();
            m_lastResyncKey = key;
        }
        return m_lastResyncCommand;
    }

    // ---- columns defined by the data source
    /// Starts the columns defined here for the fields, for the table, when
    /// none are yet.
    void makeLocalColumns(const std::shared_ptr<clsTable> &table);
    /// Keeps a definition made for the fields under the upper-cased name (a
    /// name kept before keeps its definition).
    void keepLocalColumn(const std::shared_ptr<clsTable> &table, const QString &upperName,
                         const std::shared_ptr<clsDefColumn> &column);
    /// The columns defined here, or null while none are.
    const std::shared_ptr<clsDefColumns> &fieldsColumns() const { return m_fieldsColumns; }
    /// The definition of a column defined here under the upper-cased name; null when none.
    std::shared_ptr<clsDefColumn> localColumn(const QString &upperName) const;

    // What the other roads make of the selection.

    /// The local filters and sort order of another data source's selection.
    void takeFilterAndSortOf(const Selection &other)
    {
        setFilterFixed(other.filterFixed());
        setFilter(other.filter());
        setSortOrder(other.sortOrder());
    }
    /// The rows read are this selection's: nothing is to be read again.
    void paramsRead() { setParamChanged(false); }
    /// A criterion joined to the WHERE of the next query (the criterion alone
    /// where the WHERE is empty, as "() AND" is no SQL), which the next
    /// RefreshIfNeeded reads.
    void narrowTo(const QString &criterion)
    {
        setWhere(where().isEmpty() ? criterion : QLatin1Char('(') + where() + QStringLiteral(") AND ") + criterion);
        setParamChanged(true);
    }

private:
    QString m_where, m_whereFixed, m_orderBy, m_groupBy, m_having, m_fields, m_passThroughQuery, m_userSchema;
    int32_t m_maxRows = 0;
    bool m_orderByDisableDefault = false, m_joinChildTables = false, m_onlyForAdding = false;
    bool m_paramChanged = false;
    QString m_filter, m_filterFixed, m_sortOrder;
    QString m_lastQueryWhere, m_lastQuery, m_lastSummaryQuery, m_lastResyncCommand, m_lastResyncKey;
    std::shared_ptr<clsDefColumns> m_fieldsColumns;
    /// Valid while m_fieldsColumns is set.
    ColumnCache m_localColumns;
};

} // namespace datasource
