#pragma once

// A data source as scripts reach it: the report scripts' `ds` and `dsRow`,
// and the other users' scripts that get a data source. Members by name,
// with type information; members that give a data source give it in this
// form again.
//
//     com::Variant ds(com::DispatchPtr(DataSourceDispatch::wrap(rows)));
//     engine.run(u"PrintReportRow"_s, args);     // dsRow.ColValue("Codice") ...
//
// The script's view: reading and writing column values and the memo
// values, moving through the rows, the selection's filter and order, the
// references, and the database's parameters. Errors of the data source
// reach the script as they are.

#include "com/Dispatchable.h"

#include <memory>
#include <optional>

class clsDataSource;

class DataSourceDispatch final : public com::Dispatchable<DataSourceDispatch> {
public:
    static const com::DispatchTable<DataSourceDispatch> &dispatchTable();

    /// The script's face of `ds` (nullptr for none).
    static std::shared_ptr<DataSourceDispatch> wrap(std::shared_ptr<clsDataSource> ds);
    /// The data source behind a script value: an adapter, or nullptr for
    /// Nothing; anything else raises 13 (type mismatch).
    static std::shared_ptr<clsDataSource> unwrap(const com::Variant &value);

    explicit DataSourceDispatch(std::shared_ptr<clsDataSource> ds);
    const std::shared_ptr<clsDataSource> &dataSource() const { return m_ds; }

    // Column values.
    com::Variant ColValue(const com::Variant &item) const;
    void setColValue(const com::Variant &item, const com::Variant &value);
    com::Variant ColValueNum(const com::Variant &item) const;
    QString ColValueStr(const com::Variant &item) const;
    bool ColValueBool(const com::Variant &item) const;
    com::Variant ColValueDate(const com::Variant &item) const;
    bool ColValueIsNull(const com::Variant &item) const;
    com::Variant ColValueOriginal(const com::Variant &item) const;
    QString FormattedColValue(const com::Variant &item, std::optional<bool> convertValue,
                              std::optional<bool> forQuery) const;
    bool ColExist(const QString &name) const;
    /// The values its user keeps with the data source, by key (Empty for a key never set).
    com::Variant MemoVars(const com::Variant &item) const;
    void setMemoVars(const com::Variant &item, const com::Variant &value);

    // Rows.
    bool RowFirst();
    int32_t RowLast();
    bool RowNext();
    bool RowPrevious();
    bool EOF_();
    bool BOF();
    int32_t RowCount(std::optional<bool> testLastRow);
    bool DataEmpty();
    bool RowInvalid() const;
    int32_t AbsolutePosition();
    com::Variant Bookmark();
    void setBookmark(const com::Variant &value);
    com::Variant RowOID(std::optional<bool> formattedForQuery);
    void MoveToRowOID(const com::Variant &oid);
    bool FindRowOID(const com::Variant &oid, std::optional<bool> setSelWhereAndRefresh);
    bool FindRowColValue(const com::Variant &item, const com::Variant &value, std::optional<bool> refresh);
    com::Variant UpdateRow(std::optional<bool> ignoreClassUpdateNotify);
    bool CancelRow();

    // Selection.
    QString Filter() const;
    void setFilter(const QString &value);
    QString SortOrder() const;
    void setSortOrder(const QString &value);
    QString SelWhere() const;
    void setSelWhere(const QString &value);
    QString SelOrderBy() const;
    void setSelOrderBy(const QString &value);
    int32_t SelMaxRows() const;
    void setSelMaxRows(int32_t value);
    bool ReadOnly() const;
    void Refresh();

    // Tables and references.
    QString ObjectName() const;
    QString TableName() const;
    QString TableDescription() const;
    std::shared_ptr<DataSourceDispatch> GetReference(const QString &referenceName, std::optional<QString> orderBy,
                                                     const com::Variant &oid);
    QString ContainerReferenceName() const;
    /// The data source of the row that holds these rows (a document of its
    /// rows); Nothing without one.
    std::shared_ptr<DataSourceDispatch> ContainerDataSource() const;

    // The database's parameters (a report's heading reads the activity's data there).
    QString GetSysParam(const QString &name, std::optional<QString> defaultValue);
    QString GetSysParamDetails(const QString &name, std::optional<QString> defaultValue);

private:
    std::shared_ptr<clsDataSource> m_ds;
};
