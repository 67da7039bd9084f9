#pragma once

// A data source: the rows of one table read through one connection with a
// selection and an order, a current row, a local filter over the rows read,
// and the writing of new, changed and deleted rows.
//
//     auto ds = table->GetDataSource(cn, QStringLiteral("Codice LIKE 'A%'"));
//     for (bool more = ds->RowFirst(); more; more = ds->RowNext())
//         qDebug() << ds->ColValue(QStringLiteral("Descrizione")).toString();
//     ds->AddRow({{QStringLiteral("Codice"), QStringLiteral("Z9")}});
//
// This is the part of the library's data source that its own services use:
// plain columns of the table, its references as OID columns, and the
// containers and referenced rows reached through them.

#include "util/KestrelTypes.h"

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace ado {
class Recordset;
using RecordsetPtr = std::shared_ptr<Recordset>;
}
class clsConnection;
class clsDatabase;
class clsTable;

/// What a data source reads of its table: the selected fields (all when
/// empty) and the clauses of its SELECT, each without its keyword.
struct DataSourceQuery {
    QString fields;
    QString where;
    QString orderBy;
    QString groupBy;
    QString having;
    int32_t maxRows = 0;
    bool readOnly = false;
};

class clsDataSource final : public std::enable_shared_from_this<clsDataSource> {
public:
    /// Column (or reference) names and the values they get.
    using FieldValues = std::vector<std::pair<QString, com::Variant>>;

    ~clsDataSource();
    clsDataSource(const clsDataSource &) = delete;
    clsDataSource &operator=(const clsDataSource &) = delete;

    /// The connection; raises krxrInvalidOperation when it no longer exists.
    std::shared_ptr<clsConnection> Connection() const;
    std::shared_ptr<clsDatabase> Database() const;
    QString ObjectName() const;
    std::shared_ptr<clsDataSource> ThisDS() { return shared_from_this(); }
    /// With an empty name the data source's own table, else the table of
    /// that object name in the same database.
    std::shared_ptr<clsTable> Table(const QString &objectName = {}) const;

    // ---- selection and rows -------------------------------------------------
    bool DataClosed() const;
    /// No row is shown (the local filter applies); also for closed data.
    bool DataEmpty() const;
    QString Filter() const;
    /// Filters the rows read; the empty text shows them all again.
    void setFilter(const QString &criteria);
    QString SortOrder() const;
    /// Sorts the rows read by a column list; kept for the next reading.
    void setSortOrder(const QString &columns);
    QString SelWhere() const;
    QString SelOrderBy() const;
    /// The rows are read again in that order.
    void setSelOrderBy(const QString &orderBy);
    /// Reads the rows again (the filter stays).
    std::shared_ptr<clsDataSource> Refresh(bool currentRowOnly = false, bool forceQuery = false,
                                           bool onlyForAddingRecords = false);
    /// Makes the criteria the selection and reads again; the number of rows,
    /// 0 when the query fails.
    int32_t FindQuery(const QString &criteria);
    /// With `setSelectionAndRefresh`: FindQuery, True when rows were found.
    /// Otherwise moves to the first row read that meets the criteria (after
    /// the current one with `findNext`), True when one does.
    bool FindRow(const QString &criteria, bool setSelectionAndRefresh = false, bool findNext = false);
    int32_t RowCount(bool testLastRow = false) const;
    bool RowFirst();
    bool RowLast();
    bool RowNext();
    /// Past the last row, or no data.
    bool EOF_() const;
    /// Closes the data; the recordset is closed in any case.
    void CloseData(bool forceCloseRecordset = false);

    // ---- values -------------------------------------------------------------
    /// The value of a column of the current row; a reference name gives its OID.
    com::Variant ColValue(const QString &name) const;
    void setColValue(const QString &name, const com::Variant &value);
    bool ColValueBool(const QString &name) const;
    com::Date ColValueDateTime(const QString &name) const;
    bool ColValueIsNull(const QString &name) const;
    /// The value of a column of the current row as text; empty for Null.
    QString ColValueStr(const QString &name) const;
    /// The value of a column of the current row (or `customValue` when
    /// given) as an SQL literal of the connection's DBMS, converted into the
    /// conversion currency with `convert`.
    QString ColValueForQuery(const QString &name, bool convert = false,
                             const com::Variant &customValue = com::Variant::missing()) const;
    /// Gives the empty columns of the current row that must not stay empty
    /// (required, custom, or with a storage format; not read-only, not the
    /// library's own) the initial values: numeric columns `numericValue`,
    /// text columns `textValue`; missing values take the table's initial
    /// values. Nothing happens on a system table that is not virtual.
    void InitializeEmptyColValues(const com::Variant &numericValue = com::Variant::missing(),
                                  const com::Variant &textValue = com::Variant::missing());
    /// The OID the reference holds in the current row.
    com::Variant ColReferenceOID(const QString &referenceName) const;
    /// The condition on a column for a value (the current row's value when
    /// `value` is missing), for the DBMS or, with `forLocalFilter`, for Filter.
    QString ColQueryString(const QString &name, bool completeName, const com::Variant &value,
                           Kestrel_MatchCriteria criteria = omcMatchEqual,
                           const com::Variant &valueTo = com::Variant::missing(),
                           const QString &wildcard = QStringLiteral("%"), bool forLocalFilter = false) const;
    QString ColQueryStringEx(const QString &name, bool completeName, const com::Variant &value,
                             Kestrel_MatchCriteria criteria, const com::Variant &valueTo, const QString &wildcard,
                             bool forLocalFilter, Kestrel_DatabaseType dbType) const;
    /// The condition on a reference's OID column (the current row's OID when
    /// `oid` is missing).
    QString ColRefQueryString(const QString &referenceName, bool completeName, const com::Variant &oid,
                              Kestrel_MatchCriteria criteria = omcMatchEqual) const;
    QString ColRefQueryStringEx(const QString &referenceName, bool completeName, const com::Variant &oid,
                                Kestrel_MatchCriteria criteria, Kestrel_DatabaseType dbType) const;

    // ---- related rows -------------------------------------------------------
    /// The rows of "Table.Reference" whose reference points at the current row.
    std::shared_ptr<clsDataSource> GetContainer(const QString &item);
    /// The row the reference of the current row points at.
    std::shared_ptr<clsDataSource> GetReference(const QString &referenceName);
    /// A data source on another table of the database, through the same connection.
    std::shared_ptr<clsDataSource> GetDataSource(const QString &objectName, const DataSourceQuery &query);

    // ---- writing ------------------------------------------------------------
    /// Starts a new row: the table class fills it first (OnNewRow), then the values.
    std::shared_ptr<clsDataSource> NewRow(const FieldValues &values = {});
    /// Writes the pending row, stamped with the connection's signature, and
    /// reports the change of an application table; returns its OID.
    com::Variant UpdateRow(bool ignoreClassUpdateNotify = false);
    /// NewRow and UpdateRow; on a failed write the row stays pending.
    com::Variant AddRow(const FieldValues &values);
    bool CancelRow();
    bool RowAdding() const;
    /// Deletes every row shown, first to last; False on an empty data source.
    bool DeleteSelectedRows();
    /// Deletes the row of that OID (the current one when missing); False
    /// when the data source has no such row.
    bool DeleteRow(const com::Variant &oid = com::Variant::missing());
    /// The current row is being added or edited.
    bool RowChanging() const;
    /// The OID of the current row; Null without one.
    com::Variant RowOID() const;
    /// Moves to the row of that OID; False when the rows read hold none.
    bool MoveToRowOID(const com::Variant &oid);
    /// The criterion on the OID column for a value (the current row's when missing).
    QString RowOIDQueryString(bool completeName, const com::Variant &oid = com::Variant::missing(),
                              Kestrel_MatchCriteria criteria = omcMatchEqual) const;

    /// Traces the message and hands it to the database's notification object.
    void RaiseMessage(const QString &message);

private:
    // What only the library may call is in clsDataSourceInternal
    // (clsDataSourceInternal_p.h).
    friend class clsDataSourceInternal;
    clsDataSource();
    void open();
    QString columnOf(const QString &name) const;
    void afterChange();

    class Impl;
    std::unique_ptr<Impl> d;
};
