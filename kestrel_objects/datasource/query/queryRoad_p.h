#pragma once

// Private to the data source's query road: the members of clsDataSource that
// only the road's files call. What several roads call is in
// clsDataSourceInternal_p.h, the base of this header's class.

#include "datasource/clsDataSourceInternal_p.h"

class clsDataSourceQueryRoad final : public clsDataSourceInternal {
public:
    clsDataSourceQueryRoad() = delete;

    // ---- selection -------------------------------------------------------------
    /// The value would change SelWhere or the WHERE of the last query.
    static bool SelWhereDiffers(DS &ds, const QString &value);
    static QString CombineFilter(const DS &ds, const QString &filter);
    static void ClearLastQuery(DS &ds);

    // ---- query texts -------------------------------------------------------------
    static QString GetQueryStringInternal(DS &ds, const com::Variant &selFields, int32_t includeParents,
                                          bool excludeGroupBy, bool excludeOrderBy, bool disableShapeHierarchy,
                                          int32_t maxRows, bool onlyForAdding, bool disableCompleteInfo,
                                          const com::Variant &substSelWhere, QString *returnSQLWhere,
                                          Kestrel_OptionBoolean excludeAllSysFields, Kestrel_DatabaseType dbType,
                                          const QString &userSchema, Kestrel_OptionBoolean excludeExternalPathFields,
                                          Kestrel_OptionBoolean disableNestedQuery,
                                          Kestrel_OptionBoolean excludeInvisibleFields,
                                          Kestrel_OptionBoolean excludeSegmentedFields);
    /// `inputs`, when given, receives what the criterion was composed from.
    static QString ComposeContainerWhere(DS &ds, Kestrel_DatabaseType dbType, const QString &userSchema,
                                         const QString &prefix, datasource::ContainerWhereInputs *inputs = nullptr);
    /// Whether a query of the data source leaves the data paths of other
    /// tables out: asked so, or while its container adds or deletes the rows
    /// it owns.
    static bool ExcludesExternalPaths(DS &ds, bool onlyForAdding, bool disableCompleteInfo,
                                      Kestrel_OptionBoolean excludeExternalPathFields);

    // ---- opening and refreshing --------------------------------------------------
    static DSPtr RefreshKeepPosition(DS &ds, bool currentRow, bool forceNewQuery);
    /// The recordset the data's rows are read into, set to read as the data
    /// source's options say.
    static ado::RecordsetPtr RowsRecordset(DS &ds);
    static void RequeryData(DS &ds, bool &newData, bool &rebuilt, bool onlyForAdding);
    static void ApplyRecordsetSort(DS &ds, const ado::RecordsetPtr &rs, const QString &sort);

    // ---- recordset access ---------------------------------------------------------
    /// Installs a recordset (closing the data held first).
    static void SetRecordset(DS &ds, const ado::RecordsetPtr &rs);
    static bool RowsUpdatedElsewhere(const DS &ds);
    static bool RowsDeletedElsewhere(const DS &ds);
    static bool DataChangedElsewhere(const DS &ds);
    /// Raises the positioning error; while a row cancel runs it returns quietly.
    static void RaisePositioningError(DS &ds);

    // ---- row identity ------------------------------------------------------------
    /// Finds the row whose `keyOrColumn` holds `value`; null stands for the OID column.
    static bool FindRowByColumnValue(DS &ds, const std::shared_ptr<clsDefColumn> &keyOrColumn,
                                     const com::Variant &value, bool setSelection);

    // ---- sharing open data ---------------------------------------------------------
    static void AttachOwnRecordset(DS &ds, const ado::RecordsetPtr &rs);

    // ---- stands for the data source's own
    static QString BuildResyncCommand(DS &ds, const com::Variant &fields, bool simple, const com::Variant &keyValue,
                                      const QString &extra);
    /// True when every differing value was copied; a blocking failure is saved.
    static bool CopyRecordValues(DS &ds, const ado::RecordsetPtr &local, const ado::RecordsetPtr &source);

    // ---- options and guards --------------------------------------------------------
    static void setLastAccessTimer(DS &ds, float value);
};
