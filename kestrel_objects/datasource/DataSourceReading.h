#pragma once

// The second layer of the data source's public interface: the selection
// and the query texts it runs, opening and refreshing, the rows read and
// the moves through them, finding rows. Include clsDataSource.h.

#include "datasource/DataSourceCore.h"

namespace ado {
class Command;
class Field;
class Recordset;
using CommandPtr = std::shared_ptr<Command>;
using FieldPtr = std::shared_ptr<Field>;
using RecordsetPtr = std::shared_ptr<Recordset>;
}
class clsDefReference;
class clsSearch;

namespace datasource {

class DataSourceReading : public DataSourceCore {
public:
    // ======== selection and query runner: what is read, how, and the texts it runs ==============

    // ---- selection: what the next query reads --------------------------------
    // A changed clause marks the data to be read again (SelParamChanged);
    // SelWhere, SelWhereFixed and SetSelection also close open data.
    void SetSelection(const QString &where, const QString &orderBy = {}, const QString &groupBy = {},
                      int32_t maxRows = 0, const QString &selFields = {}, const QString &having = {},
                      bool joinChildTableSupport = false, const QString &whereFixed = {});
    QString SelWhere() const;
    void setSelWhere(const QString &value);
    QString SelWhereFixed() const;
    void setSelWhereFixed(const QString &value);
    /// "(" SelWhere ") AND (" criteria ")"; empty criteria clear the selection.
    QString SelWhereAnd(const QString &criteria);
    QString SelWhereOr(const QString &criteria);
    QString SelWhereFixedAnd(const QString &criteria);
    QString SelWhereFixedOr(const QString &criteria);
    QString SelOrderBy() const;
    void setSelOrderBy(const QString &value);
    bool SelOrderByDisableDefault() const;
    void setSelOrderByDisableDefault(bool value);
    QString SelGroupBy() const;
    void setSelGroupBy(const QString &value);
    int32_t SelMaxRows() const;
    void setSelMaxRows(int32_t value);
    QString SelFields() const;
    void setSelFields(const QString &value);
    QString SelHaving() const;
    void setSelHaving(const QString &value);
    /// A complete query run instead of the composed one.
    QString SelPassThroughQuery() const;
    void setSelPassThroughQuery(const QString &value);
    /// The pass-through text in the connection's dialect; the joins its data
    /// paths need are added to the two texts.
    QString SelPassThroughQueryAdjust(const QString &query, QString &segmJoinFrom, QString &segmJoinWhere) const;
    bool SelParamChanged() const;
    /// True (or True before) forgets the texts of the last query.
    void setSelParamChanged(bool value);
    /// Opened only to add rows (an empty selection).
    bool OnlyForAddingRecords() const;
    void setOnlyForAddingRecords(bool value);

    // ---- query options ----------------------------------------------------------
    Kestrel_QueryOptions CompleteInfo() const;
    void setCompleteInfo(Kestrel_QueryOptions value);
    /// System columns left out; forced for aggregate selections.
    bool ExcludeAllSysField() const;
    void setExcludeAllSysField(bool value);
    bool ExcludeExternalPathFields() const;
    void setExcludeExternalPathFields(bool value);
    bool ShapeHierarchy() const;
    void setShapeHierarchy(bool value);
    bool ExcludeMultipleReferenceCountFields() const;
    void setExcludeMultipleReferenceCountFields(bool value);
    bool IncludeCurrencyConversionFields() const;
    void setIncludeCurrencyConversionFields(bool value);
    QString ShapeTableList() const;
    void setShapeTableList(const QString &value);
    QString IncludeContainerTableFields() const;
    void setIncludeContainerTableFields(const QString &value);

    // ---- local view: sort and filter of the rows read ------------------------
    QString SortOrder() const;
    void setSortOrder(const QString &value);
    QString Filter() const;
    /// Filters the rows read; the empty text shows them all again.
    void setFilter(const QString &value);
    QString FilterFixed() const;
    void setFilterFixed(const QString &value);
    /// FilterFixed and Filter joined, " IS " written " = ".
    QString FilterComplete() const;

    // ---- query texts ------------------------------------------------------------
    // The selection handed to the table's query composer. Optional Variant
    // arguments are com::Variant::missing() when not given.
    QString GetQueryString(const com::Variant &selFields = com::Variant::missing(), int32_t includeParents = -1,
                           bool excludeGroupBy = false, bool excludeOrderBy = false,
                           bool disableShapeHierarchy = false, int32_t maxRows = 0, bool onlyForAdding = false,
                           bool disableCompleteInfo = false,
                           const com::Variant &substSelWhere = com::Variant::missing(),
                           QString *returnSQLWhere = nullptr, bool joinChildTableSupport = false,
                           Kestrel_OptionBoolean excludeAllSysFields = vybDefault);
    QString GetQueryStringEx(const com::Variant &selFields, int32_t includeParents, bool excludeGroupBy,
                             bool excludeOrderBy, bool disableShapeHierarchy, int32_t maxRows, bool onlyForAdding,
                             bool disableCompleteInfo, const com::Variant &substSelWhere, QString *returnSQLWhere,
                             bool joinChildTableSupport, Kestrel_OptionBoolean excludeAllSysFields,
                             Kestrel_DatabaseType dbType, const QString &userSchema);
    /// The query the data source runs now: the pass-through text (and
    /// `usePassThroughQuery` set True) or the composed one.
    QString GetQueryStringCurrent(bool onlyForAddingRecords, QString &lastSQLWhere,
                                  Kestrel_OptionBoolean &usePassThroughQuery);
    QString GetSubQueryString(const com::Variant &selFields, const QString &subQryPrefix = QStringLiteral("_sq"),
                              int32_t includeParents = -1, bool excludeGroupBy = false, int32_t maxRows = 0,
                              bool disableCompleteInfo = true,
                              const com::Variant &substSelWhere = com::Variant::missing(),
                              QString *returnSQLWhere = nullptr, Kestrel_OptionBoolean excludeAllSysFields = vybTrue,
                              Kestrel_DatabaseType dbType = krxtMSJet, const QString &userSchema = {},
                              Kestrel_OptionBoolean excludeExternalPathFields = vybDefault,
                              Kestrel_OptionBoolean disableNestedQuery = vybDefault,
                              Kestrel_OptionBoolean excludeInvisibleFields = vybDefault,
                              Kestrel_OptionBoolean excludeSegmentedFields = vybDefault);
    /// "_QueryValue(field,where)" ("_QueryValueCur" for each current row).
    QString GetQueryValue(const QString &selField, const QString &where = {}, bool eachCurrent = false) const;
    /// The complete WHERE: selection, fixed selection, child filter, container.
    QString GetQueryWhere(bool onlyForAdding = false, const com::Variant &substSelWhere = com::Variant::missing());
    QString GetQueryWhereEx(bool onlyForAdding, const com::Variant &substSelWhere, Kestrel_DatabaseType dbType,
                            const QString &userSchema);
    QString GetQueryWhereChild(Kestrel_DatabaseType dbType = krxtMSJet, const QString &userSchema = {}) const;
    QString GetQueryWhereContainer(Kestrel_DatabaseType dbType = krxtMSJet, const QString &userSchema = {});
    QString GetQueryFields() const;
    QString GetRowCountQuery();
    QString LastQueryWhere() const;
    QString LastQuery() const;
    QString LastSummaryQuery() const;
    QString LastResyncCommand() const;
    QString LastResyncKey() const;

    // ---- write statements -----------------------------------------------------
    /// The INSERT of the row being added; empty when no column is written.
    /// A large Oracle value travels as a parameter of `cmd` (made when null).
    QString GetQueryInsertString(QString *retAddCols = nullptr, QString *retAddValues = nullptr,
                                 ado::CommandPtr *cmd = nullptr);
    /// The UPDATE of the changed columns of the row; empty when none changed.
    QString GetQueryUpdateString(QString *retUpdateCols = nullptr, QString *retUpdateWhere = nullptr,
                                 ado::CommandPtr *cmd = nullptr);

    // ---- key criteria and existence tests ----------------------------------------
    // The criteria are the table's builders' (an index, a field list, every
    // unique index joined by OR) in the connection's dialect. Values come
    // from the current row and from `fields`, alternating names and values
    // ("@ExcludeDataSourceFields@" then a comma list keeps those fields'
    // values off the row); a list forwarded whole as the only item counts as
    // that list.
    QString GetIndexQueryCriteria(const QString &indexName, bool useCompleteName, bool useCurrentRecordValues,
                                  bool excludeEmptyFieldValues, Kestrel_MatchCriteria criteria,
                                  const com::Variant &fields = com::Variant::missing());
    QString GetFieldsQueryCriteria(const QString &fieldsNames, bool useCompleteName, bool useCurrentRecordValues,
                                   bool excludeEmptyFieldValues, Kestrel_MatchCriteria criteria, bool forADOLocal,
                                   const com::Variant &fields = com::Variant::missing());
    /// Extended relate fields as QueryUniqueIndexRelateFields says by default.
    QString GetUniqueIndexesQueryCriteria(bool useCompleteName = true,
                                          Kestrel_OptionBoolean useExtendedRelate = vybDefault);
    QString GetUniqueIndexesQueryCriteriaEx(bool useCompleteName = false, bool excludeEmptyFieldValues = false,
                                            bool returnEmptyCriteriaIfInvalid = false,
                                            Kestrel_MatchCriteria criteria = omcMatchEqual,
                                            bool useExtendedRelate = false, bool forADOLocal = false);
    /// The first unique index the program declared, else the OID index.
    QString GetFirstUniqueIndexQueryCriteria(bool useCompleteName = true);
    QString GetFirstUniqueIndexQueryCriteriaEx(bool useCompleteName = true, bool excludeEmptyFieldValues = false,
                                               bool returnEmptyCriteriaIfInvalid = false,
                                               bool useExtendedRelate = true, bool forADOLocal = false);
    /// A row with the current row's key (of the index, or of any unique
    /// index) exists already.
    bool TestRowAddingExistence(const QString &indexName = {});
    /// A row with the current row's values in these fields exists.
    bool TestRowExistence(const QString &fieldsNames = {});
    /// New data sources on the rows that share the current row's key.
    std::shared_ptr<clsDataSource> GetSameIndexDataSource(const QString &indexName = {}, int32_t maxRows = 0,
                                                          bool readOnly = false);
    std::shared_ptr<clsDataSource> GetSameFieldsDataSource(const QString &fieldsNames, int32_t maxRows = 0,
                                                           bool readOnly = false,
                                                           Kestrel_MatchCriteria criteria = omcMatchEqual);

    // ---- opening and refreshing ------------------------------------------------
    /// Reads the rows again as needed (the current row only, or a forced new
    /// query); returns the data source.
    std::shared_ptr<clsDataSource> Refresh(bool currentRowOnly = false, bool forceNewQuery = false,
                                           bool onlyForAddingRecords = false);
    /// Reads the rows when the data are closed.
    std::shared_ptr<clsDataSource> OpenData();
    /// Refreshes when NeedRefresh says so, else keeps the position sound.
    std::shared_ptr<clsDataSource> RefreshIfNeeded();
    /// The data are to be queried again.
    bool NeedRefresh();
    /// A row operation runs here or, unless ignored, in the linked parent.
    bool RowTransitionState(bool ignoreParent = false) const;
    /// A query of the data source is running.
    bool DataQuerying() const;
    bool RefreshInProgress() const;
    com::Currency RoundCurrencyValue(com::Currency value, bool convertedValue = false, int32_t roundPosition = 1) const;

    // ======== navigation and finding: the rows read, moves, finding rows ========================

    // ---- the rows read: recordset, position and moves --------------------------
    /// The recordset holding the current row (a shared record while this
    /// data source edits another's row).
    ado::RecordsetPtr Record();
    /// The rows, read or refreshed first when needed.
    ado::RecordsetPtr Recordset();
    int16_t RecordsetFieldCount();
    int16_t RecordsetRecordCount();
    ado::FieldPtr RecordsetField(const com::Variant &index);
    int32_t AbsolutePosition();
    com::Variant Bookmark();
    void setBookmark(const com::Variant &value);
    /// A pending add or edit is cancelled first; True while a row is current.
    bool RowFirst();
    /// The number of rows after the move (0 on empty data).
    int32_t RowLast();
    bool RowNext();
    bool RowPrevious();
    /// Past the last row; never while a row is being added.
    bool EOF_();
    bool BOF();
    /// Closed data are counted by a query when their selection allows it.
    int32_t RowCount(bool testLastRow = false);
    /// No row (closed data are probed once, by one value).
    bool DataEmpty();
    bool DataEmptyEx(bool openAlways = false);
    bool DataClosed() const;
    bool DataClosedEx(bool ignoreConnectionState = false) const;
    /// Rows were added, updated or deleted since they were read (here or by
    /// other data sources; with the multi-user check, by other workstations).
    bool DataChanged(bool useMultiUserVerification = false);
    int32_t DataUpdated() const;
    int32_t DataAdded() const;
    int32_t DataCopied() const;
    /// The next RefreshIfNeeded tests the position.
    bool TestForRefreshNeeded() const;

    // ---- row identity and finding ---------------------------------------------
    /// The current row's OID (formatted as a query literal); Empty when the
    /// data have no OID column.
    com::Variant RowOID(bool formattedForQuery = false);
    com::Variant RowOIDOriginal();
    com::Variant RowOIDLocked() const;
    /// The criterion on the OID column (the current row's OID when the value is missing).
    QString RowOIDQueryString(bool completeName = true, const com::Variant &customValue = com::Variant::missing(),
                              Kestrel_MatchCriteria criteria = omcMatchEqual);
    QString RowOIDQueryStringEx(bool completeName = true, const com::Variant &customValue = com::Variant::missing(),
                                Kestrel_MatchCriteria criteria = omcMatchEqual, bool forADOLocal = false);
    QString RowOIDFilterString(const com::Variant &customValue = com::Variant::missing(),
                               Kestrel_MatchCriteria criteria = omcMatchEqual);
    /// The key by which the reference points at the current row.
    com::Variant RowOIDByReference(const std::shared_ptr<clsDefReference> &reference, bool formattedForQuery = false);
    /// Moves to the row of the OID; krxrInvalidArgument when it is not selected.
    void MoveToRowOIDEx(const com::Variant &oid, bool setSelWhereAndRefresh = false);
    void MoveToRowOID(const com::Variant &oid);
    bool FindRowOID(const com::Variant &oid, bool setSelWhereAndRefresh = false);
    bool FindRowColValue(const com::Variant &item, const com::Variant &value, bool setSelWhereAndRefresh = false);
    bool FindRowOIDByReference(const std::shared_ptr<clsDefReference> &reference, const com::Variant &oid,
                               bool setSelWhereAndRefresh = false);
    /// With `setSelectionAndRefresh` the criteria become the selection and
    /// the first row found is current; otherwise the first matching row of
    /// the rows read (after the current one with `findNext`).
    bool FindRow(const QString &criteria, bool setSelectionAndRefresh = false, bool findNext = false);
    /// The criteria become the selection; the number of rows found.
    int32_t FindQuery(const QString &criteria);
    bool FindFilter(const QString &criteria, bool findNext = false);
    /// As FindFilter; `oids` receives the OIDs of every matching row.
    bool FindFilterEx(const QString &criteria, bool findNext = false, std::vector<com::Variant> *oids = nullptr);

    // ---- searches --------------------------------------------------------------
    /// A search for the connection's DBMS, not tied to this data source.
    std::shared_ptr<clsSearch> NewSearch();
    /// A search for a filter over the rows of this data source.
    std::shared_ptr<clsSearch> NewFilter();

    // ---- reading the current row again ---------------------------------------------
    /// Reads the current row again from the database (only when the data
    /// need a refresh, with `onlyIfNeeded`); True when it was read again.
    bool ResyncCurrentRow(bool onlyIfNeeded = false);
    /// Embedded-file columns (comma-separated) whose files a copy of rows always copies.
    QString ForceCopyFileFieldNames() const;
    void setForceCopyFileFieldNames(const QString &value);

protected:
    DataSourceReading() = default;
    ~DataSourceReading() = default;
};

} // namespace datasource
