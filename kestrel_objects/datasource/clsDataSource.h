#pragma once

// A data source: the rows of one table read through one connection. It is
// made by clsTable::GetDataSource (or by cloning another) with a selection,
// reads its rows when they are first needed, moves through them, finds rows,
// writes new, changed and deleted rows, and announces every change through
// its events object (Events) and the table class (itfSetData).
//
//     auto ds = table->GetDataSource(cn, QStringLiteral("Codice LIKE 'A%'"));
//     for (bool more = ds->RowFirst(); more; more = ds->RowNext())
//         qDebug() << ds->ColValue(QStringLiteral("Descrizione")).toString();
//     ds->FindRowOID(oid);
//
// Data sources with equal selections on one connection share the rows they
// read; RefreshIfNeeded reads them again only when they changed.

#include "connection/KestrelConnectionTypes.h"
#include "datasource/DataSourceQuery.h"
#include "database/itfNotifyEvent.h"
#include "definitions/itfDefTable.h"
#include "util/KestrelTypes.h"

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace ado {
class Command;
class Field;
class Recordset;
using CommandPtr = std::shared_ptr<Command>;
using FieldPtr = std::shared_ptr<Field>;
using RecordsetPtr = std::shared_ptr<Recordset>;
}
class clsConnection;
class clsDatabase;
class clsDataSourceEvents;
class clsDefColumn;
class clsDefReference;
class clsItemCount;
class clsSearch;
class clsTable;
class itfDataConflict;
class itfProgress;
namespace datasource {
struct Access;
}

class clsDataSource final : public std::enable_shared_from_this<clsDataSource> {
public:
    /// Column (or reference) names and the values they get.
    using FieldValues = std::vector<std::pair<QString, com::Variant>>;

    ~clsDataSource();
    clsDataSource(const clsDataSource &) = delete;
    clsDataSource &operator=(const clsDataSource &) = delete;

    // ======== binding: the table, connection and database =======================================

    // ---- binding: table, connection, database ---------------------------------
    /// With an empty name the data source's own table, else the table of
    /// that object name in the same database (a missing one raises).
    std::shared_ptr<clsTable> Table(const QString &objectName = {}) const;
    QString ObjectName() const;
    /// The connection; raises krxrInvalidOperation when it no longer exists.
    std::shared_ptr<clsConnection> Connection() const;
    std::shared_ptr<clsDatabase> Database() const;
    com::Variant DatabaseAppName() const;
    std::shared_ptr<clsDataSource> ThisDS() { return shared_from_this(); }
    /// An identity of the object for its lifetime.
    com::Variant MemoryObjectID() const;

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

    // ======== column values: reading, writing, lookup and figures ===============================

    // ---- column values: reading ----------------------------------------------
    // An item is a 1-based field position (a number or a numeric text) or a
    // name: a column, a reference (its row's default column), a reference's
    // query field, a column of a parent table, or a dotted data path through
    // references, containers and children. A name the table does not know
    // reads as Null.
    /// The presented value: custom formats decoded, Booleans as True/False,
    /// blank text of numeric columns as Null.
    com::Variant ColValue(const com::Variant &item) const;
    /// The value as first read from the database.
    com::Variant ColValueOriginal(const com::Variant &item) const;
    /// The stored forms of the two.
    com::Variant ColValueDB(const com::Variant &item) const;
    com::Variant ColValueOriginalDB(const com::Variant &item) const;
    com::Variant ColValueOriginalNum(const com::Variant &item) const;
    /// What the edit added to the number: current less original.
    com::Variant ColValueDifferentialNum(const com::Variant &item) const;
    /// The data-layer field that holds the value (of the referenced or
    /// parent row when the current row is in change); null when none.
    ado::FieldPtr GetColRecodsetField(const com::Variant &item);

    // ---- column values: writing ----------------------------------------------
    // The first write to a row starts its edit. A failed write leaves the old
    // value and cancels an edit it started; a row another workstation changed
    // since it was read is read again and the write retried.
    /// Writes the presented value (error 114, or 124 for a refusal).
    void setColValue(const com::Variant &item, const com::Variant &value);
    /// Writes a value already in stored form.
    void setColValueDB(const com::Variant &item, const com::Variant &value);
    /// The write engine; `value` may be replaced by the value NewRow was
    /// given for the column.
    void SetColValueInternal(const com::Variant &item, com::Variant &value, bool disableCustomDBEncode);

    // ---- column lookup (clsDataSource_columns.cpp) -----------------------------
    // An item is a text (a column name, a dotted data path, a table-dot-column
    // text or a query alias) or a 1-based position among the recordset's
    // fields (the data are opened for it). Failures raise 105.
    /// The definition of the column; a field no declaration knows gets one of
    /// its own, kept until the selected fields change.
    std::shared_ptr<clsDefColumn> ColField(const com::Variant &item) const;
    /// As ColField; `returnPath` receives the reference path that leads to it.
    std::shared_ptr<clsDefColumn> ColFieldEx(const com::Variant &item, QString &returnPath) const;
    /// A text unchanged; a position as its field's name.
    QString ColName(const com::Variant &item) const;
    /// The table column behind a recordset field: empty for another table's.
    QString ColNameBase(const com::Variant &item) const;
    /// The 1-based position of the field of that name (any case); 0 when none.
    int16_t ColIndex(const QString &item) const;
    int16_t ColIndexOID() const;
    int16_t ColCount() const;
    QString ColDescription(const com::Variant &item, bool shortForm = false) const;
    bool IsColumnName(const QString &name) const;
    bool IsReferenceName(const QString &name) const;
    /// The table chain declares the name (or the path ends on) a column.
    bool IsColTypeField(const com::Variant &item) const;
    /// A reference of the chain, or a reference's query field.
    bool IsColTypeReference(const com::Variant &item) const;
    bool ColReferenceExist(const com::Variant &item) const;
    /// The link column of one of the table's own single references.
    bool IsColTypeReferenceOID(const com::Variant &item) const;
    /// The description of the constant selection the value matches ("" for none).
    QString ColConstMatchValue(const com::Variant &item) const;
    /// Writes the value of the first constant selection whose description
    /// contains the text (any case); Null when none does.
    void setColConstMatchValue(const com::Variant &item, const QString &description);

    // ---- column existence (clsDataSource_colexist.cpp) --------------------------
    // A column is there when the recordset holds it or, unless only what is
    // loaded counts (or system fields are excluded), when the table declares
    // it. Testing segments also counts a custom column whose segment columns
    // are all loaded, a path selected under its alias and a path or
    // reference whose link column is loaded. Only a field read error (128)
    // raises.
    bool ColExist(const QString &name) const;
    bool ColExistRecord(const QString &name) const;
    bool ColExistEx(const QString &name, bool useSegmentsIfCustom, std::shared_ptr<clsDefColumn> *retCol = nullptr,
                    QString *retFoundSegments = nullptr) const;
    bool ColExistRecordEx(const QString &name, bool onlyIfAlreadyLoaded, bool testSegmentsIfCustom,
                          std::shared_ptr<clsDefColumn> *retCol = nullptr, QString *retFoundSegments = nullptr) const;
    /// Closed data are not read: the selected fields tell.
    bool ColExistOID() const;
    bool ColExistOIDEx(bool onlyIfAlreadyLoaded, bool testSegmentsIfCustom,
                       std::shared_ptr<clsDefColumn> *retCol = nullptr, QString *retFoundSegments = nullptr) const;
    /// The column is custom and made of segments that the rows read all
    /// have; gives the column and the segments found ("A,B"; those found
    /// before the first missing one when False). A plain column is False.
    bool ColExistCustomSegments(const QString &name, std::shared_ptr<clsDefColumn> &column, QString &foundSegments);
    /// The recordset (opened when needed) has that field.
    bool ColExistRecordset(const QString &name);

    // ---- column values by type (clsDataSource_typedvalues.cpp) ----------------
    // Readers never raise for an empty value or one of another type: a number
    // reads as the Integer 0, a text as "", a yes/no as False, a date as the
    // Integer 0. Writers go through setColValue, which starts the edit.
    /// The number: Integer 0 when empty or not a number; Booleans as -1/0;
    /// any other number, a numeric text too, as it is.
    com::Variant ColValueNum(const com::Variant &item) const;
    /// The text; "" also for a segmented code whose segments are all blank.
    QString ColValueStr(const com::Variant &item) const;
    /// Numbers by their value, texts by their word ("SI", "VERO", "OFF" ...).
    bool ColValueBool(const com::Variant &item) const;
    /// The date part, the date and time, the time of day of a date value.
    com::Variant ColValueDate(const com::Variant &item) const;
    com::Variant ColValueDateTime(const com::Variant &item) const;
    com::Variant ColValueTime(const com::Variant &item) const;
    /// Null, Empty or a blank segmented code; the empty text is a value.
    bool ColValueIsNull(const com::Variant &item) const;
    /// Missing and Empty count as Null; two Nulls are the same.
    bool ColValueIsSame(const com::Variant &item, const com::Variant &value) const;
    /// The stored value made ready for the column: padded with the table's filler.
    com::Variant ColValueFilled(const com::Variant &item, bool onlyIfRequired = false) const;
    com::Variant ColValueFilledEx(const com::Variant &item, bool onlyIfRequired, const com::Variant &customValue,
                                  bool dbForm) const;
    void setColValueStr(const com::Variant &item, const QString &value);
    void setColValueBool(const com::Variant &item, bool value);
    /// Keeps only the time of day of the value.
    void setColValueTime(const com::Variant &item, const com::Variant &value);
    /// The number in place: plus, minus, times, divided by (by 0 raises and writes nothing).
    void setColValueAdd(const com::Variant &item, double value);
    void setColValueSub(const com::Variant &item, double value);
    void setColValueMult(const com::Variant &item, double value);
    void setColValueDiv(const com::Variant &item, double value);

    // ---- converted and formatted values (clsDataSource_formatting.cpp) -------
    // An item is a name or a 1-based field position; a custom value replaces
    // the row's and the column only lends its rules.
    /// A currency value in the conversion currency; other values unchanged.
    com::Variant ConvertedColValue(const com::Variant &item, bool roundConversion = false,
                                   const com::Variant &customValue = com::Variant::missing()) const;
    /// The value as shown (or, `forQuery`, as an SQL literal of the
    /// connection's DBMS, from its stored form); an embedded file as its
    /// path under the base folder.
    QString FormattedColValue(const com::Variant &item, bool convertValue = false, bool forQuery = false,
                              const com::Variant &customValue = com::Variant::missing(),
                              bool ignoreConstSelections = false, bool includeSymbol = false) const;
    /// The stored value formatted.
    QString FormattedColValueDB(const com::Variant &item, bool forQuery = false, bool includeSymbol = false) const;
    QString ColValueForQueryDB(const com::Variant &item) const;
    QString ColValueForQuery(const com::Variant &item, bool convertValue = false,
                             const com::Variant &customValue = com::Variant::missing()) const;

    // ---- embedded files (clsDataSource_files.cpp) -----------------------------
    // A file column's value names a file under the connection's base folder,
    // an embedded-file column's under ObjectName/column name within it.
    /// The absolute path of the file the value names ("" for none; a URL as it is).
    QString ColValueFileName(const com::Variant &item) const;
    /// The path under the base folder: ObjectName/column/file for an embedded file.
    QString ColValueFileNameRelative(const com::Variant &item) const;
    /// The path without the base folder (and the column's folder when the
    /// context is an embedded-file column; null: none).
    QString GetEmbeddedFilePathRelative(const QString &absoluteFilePath,
                                        const std::shared_ptr<clsDefColumn> &columnContext) const;
    QString GetEmbeddedFilePathAbsolute(const QString &relativeFilePath,
                                        const std::shared_ptr<clsDefColumn> &columnContext) const;
    /// Embedded-file columns: the value becomes the path as given (the write
    /// takes the file in); a URL: the text; other columns: the path relative
    /// to the base folder. Nothing is written when the value stays the same.
    void setColValueFileName(const com::Variant &item, const QString &filePath);
    /// A file is found where the value points (True also when the search
    /// itself fails); False without a value.
    bool TestColFileExist(const com::Variant &item) const;
    /// Embedded-file columns: asks once, lists the column's files for deletion
    /// when the row is written, and clears the value (the empty text when the
    /// column is required). A No keeps the files and still clears the value.
    void DeleteColEmbeddedFilePath(const com::Variant &item);
    /// DeleteColEmbeddedFilePath for every embedded-file field of the data.
    void DeleteAllColEmbeddedFilePath();
    /// The file name part of `fileName` in the column's folder, whatever its type.
    QString GetEmbeddedFieldFilePath(const com::Variant &item, const QString &fileName) const;
    QString GetAbsoluteFieldFilePath(const com::Variant &item, const QString &fileName) const;
    QString GetRelativeFieldFilePath(const com::Variant &item, const QString &fileName) const;
    /// The database's application name, "|" and the connection's identity.
    QString GetConnectionAppID() const;
    /// The connection's base folder of the database's files.
    QString RelativeBaseFilePath() const;
    void setRelativeBaseFilePath(const QString &value);

    // ---- criteria on values (clsDataSource_criteria.cpp) ----------------------
    // The condition on a column for a value (the current row's stored value
    // when missing), for the connection's DBMS or, `forADOLocal`, for Filter.
    QString ColQueryString(const com::Variant &item, bool completeName,
                           const com::Variant &customValue = com::Variant::missing(),
                           Kestrel_MatchCriteria criteria = omcMatchEqual,
                           const com::Variant &valueTo = com::Variant::missing(),
                           const QString &wildcard = QStringLiteral("%"), bool forADOLocal = false) const;
    QString ColQueryStringEx(const com::Variant &item, bool completeName, const com::Variant &customValue,
                             Kestrel_MatchCriteria criteria, const com::Variant &valueTo, const QString &wildcard,
                             bool forADOLocal, Kestrel_DatabaseType dbType) const;
    /// Equality on a text column compares with the value padded with the
    /// table's filler, unless `useOriginalValue`.
    QString ColQueryStringEx1(const com::Variant &item, bool completeName, const com::Variant &customValue,
                              Kestrel_MatchCriteria criteria, const com::Variant &valueTo, const QString &wildcard,
                              bool forADOLocal, Kestrel_DatabaseType dbType, bool useOriginalValue) const;
    /// The values taken as stored: no decoding, no filler.
    QString ColQueryStringDB(const com::Variant &item, bool completeName, const com::Variant &valueDB,
                             Kestrel_MatchCriteria criteria = omcMatchEqual,
                             const com::Variant &valueDBTo = com::Variant::missing(),
                             const QString &wildcard = QStringLiteral("%"), bool forADOLocal = false,
                             Kestrel_DatabaseType dbType = krxtMSJet) const;
    /// For the Filter of the open rows: always Jet texts.
    QString ColFilterString(const com::Variant &item, const com::Variant &customValue = com::Variant::missing(),
                            Kestrel_MatchCriteria criteria = omcMatchEqual,
                            const com::Variant &valueTo = com::Variant::missing(),
                            const QString &wildcard = QStringLiteral("*"), bool useOriginalValue = false) const;
    QString ColFilterStringEx(const com::Variant &item, const com::Variant &customValue = com::Variant::missing(),
                              Kestrel_MatchCriteria criteria = omcMatchEqual,
                              const com::Variant &valueTo = com::Variant::missing(),
                              const QString &wildcard = QStringLiteral("*"), bool useOriginalValue = false) const;
    /// The rows whose reference points at the OID (the current row's when
    /// missing); a text names the reference, a number is a field position.
    QString ColRefQueryString(const com::Variant &item, bool completeName,
                              const com::Variant &oid = com::Variant::missing(),
                              Kestrel_MatchCriteria criteria = omcMatchEqual) const;
    QString ColRefQueryStringEx(const com::Variant &item, bool completeName, const com::Variant &oid,
                                Kestrel_MatchCriteria criteria, Kestrel_DatabaseType dbType) const;
    QString ColRefFilterString(const com::Variant &item, const com::Variant &oid = com::Variant::missing(),
                               Kestrel_MatchCriteria criteria = omcMatchEqual) const;
    /// The rows whose parent (of that table; empty: the direct one) is the
    /// OID (the current row's parent when missing).
    QString ColParentQueryString(const QString &objectName, bool completeName,
                                 const com::Variant &parentOID = com::Variant::missing()) const;
    QString ColParentFilterString(const QString &objectName,
                                  const com::Variant &parentOID = com::Variant::missing()) const;

    // ---- figures over the selection (clsDataSource_aggregates.cpp) -------------
    // Computed by the database from the selection, or over the rows read when
    // they hold what a query cannot reproduce (a local filter, a grouping).
    /// The aggregate (Empty without rows read; 0 for no row by query), or
    /// its display text; `excludeCurrent` leaves the current row out.
    com::Variant CalculateColValue(const QString &item, Kestrel_QueryCalcFunction func, bool excludeCurrent = false,
                                   bool formatted = false);
    /// The aggregate as a number: 0 when empty or no number.
    double CalculateColValueNum(const QString &item, Kestrel_QueryCalcFunction func, bool excludeCurrent = false,
                                bool formatted = false);
    /// The aggregate's text read as a number (no number raises).
    double CalculateColValueStr(const QString &item, Kestrel_QueryCalcFunction func, bool excludeCurrent = false,
                                bool formatted = false);
    /// The rows of the selection; Empty when the count reports no row.
    com::Variant CalculateRowCount();
    /// The highest number plus one; for a text column of `stringLength`
    /// characters only texts of that length that read as numbers count, and
    /// the result is padded with zeros (error 500 when none can be found).
    com::Variant CalculateColNextProgressive(const QString &item, int16_t stringLength, const QString &where = {});
    /// The next code after the longest numeric codes, keeping their suffix
    /// (12B after 11B); "" when the codes have no numeric head.
    QString CalculateColNextCode(const QString &item, const QString &where = {});

    // ---- custom segmented columns (clsDataSource_customfields.cpp) ------------
    // A definition joins segments with "&" or "||" (or "+", "/", "-", "*" for
    // a sum): columns or data paths, MID(column,start[,length]),
    // FORMAT(column,x), 'literals' and numbers. A bad definition raises 105.
    /// The definition composed from the current row's values.
    QString GetValueByDefinition(const QString &definition, bool spaceEmptyValue) const;
    /// The same from the values as read when `originalValue`.
    QString GetValueByDefinitionEx(const QString &definition, bool spaceEmptyValue, bool originalValue) const;
    /// Splits the value along the definition into the current row's segment
    /// columns; returns the parts joined, literals included.
    QString SetValueByDefinition(const QString &definition, const QString &value, bool spaceEmptyValue);
    /// Splits the value (Null or Empty: "") without touching the row; each
    /// name of `segmentFields` that is a segment's column (any case) gets
    /// that segment's part at its position in `segmentValues`.
    QString GetFieldValuesByDefinition(const QString &definition, const com::Variant &useValue, bool spaceEmptyValue,
                                       const QStringList &segmentFields, QStringList &segmentValues) const;
    /// Writes the text decoded through the column's storage format; returns "".
    QString SetValueByFormat(const com::Variant &item, const QString &formattedValue);

    // ---- memos and application messages (clsDataSource_memos.cpp) -------------
    // Working values kept with the data source under a text key (any case),
    // in the order stored; a number reads the memo at that 1-based position.
    // A memo stored under a text key while the data stand on a row reaches
    // every data source of the table on the same connection and row. The
    // four views share one store and differ in what a missing memo reads as.
    /// Empty when missing.
    com::Variant MemoVars(const com::Variant &item) const;
    void setMemoVars(const com::Variant &item, const com::Variant &value);
    /// 0 when missing; a stored value comes back as it is.
    com::Variant MemoNums(const com::Variant &item) const;
    void setMemoNums(const com::Variant &item, const com::Variant &value);
    /// "" when missing; a stored value comes back as it is.
    com::Variant MemoStrs(const com::Variant &item) const;
    void setMemoStrs(const com::Variant &item, const com::Variant &value);
    /// The object stored; Nothing when missing or a plain value.
    com::Variant MemoObjs(const com::Variant &item) const;
    void setMemoObjs(const com::Variant &item, const com::Variant &object);
    int16_t MemoVarsCount() const;
    /// Forgets every memo.
    void MemoResetVars();
    /// A message shared by every workstation of the application, kept by the
    /// connection under the database's application name and the identifier.
    void SetAppMessage(const QString &id, const QString &message, bool append);
    com::Variant GetAppMessage(const QString &id, bool clearAfterRead);

    // ======== row editor: new rows, writing, cancelling, row state and validation ===============

    // ---- new rows ------------------------------------------------------------
    // A new row stays pending until UpdateRow writes it or a cancel drops it
    // and returns to the row current before. Values given with it win over
    // the defaults its OnNewRow handlers write; an Empty value leaves the
    // column alone; the declared initial values fill what stays empty.
    /// Starts a new row: the listeners and the table class fill it (OnNewRow), then the values.
    std::shared_ptr<clsDataSource> NewRow(const FieldValues &values = {});
    /// NewRow after asking the bound data sources to unbind (UnbindAll).
    std::shared_ptr<clsDataSource> NewRowEx(bool unbindAll, const FieldValues &values = {});
    /// A new row in the data source of the reference; returns that data source.
    std::shared_ptr<clsDataSource> NewReferenceRow(const QString &referenceName, const FieldValues &values = {});
    /// A new row with the values of the current row (of `customSource` when
    /// given) and of its parent rows, but for autoincrement and system
    /// columns and the names excluded (comma-separated, compared whole).
    std::shared_ptr<clsDataSource> CopyNewRow(const QString &excludeFieldNames = {},
                                              const QString &disableParentIdentify = {},
                                              const std::shared_ptr<clsDataSource> &customSource = nullptr);
    std::shared_ptr<clsDataSource> CopyNewRowEx(bool unbindAll, const QString &excludeFieldNames = {},
                                                const QString &disableParentIdentify = {},
                                                const std::shared_ptr<clsDataSource> &customSource = nullptr);
    /// Asks the data sources bound to this one to keep their rows as a plain
    /// selection and let go (OnUnbindRequest).
    void UnbindAll();

    // ---- writing ---------------------------------------------------------------
    /// Puts the current row into edit mode: EditRowEx(false).
    void EditRow();
    /// Writes the pending row, stamped with the connection's signature, and
    /// reports the change of an application table; returns its OID.
    com::Variant UpdateRow(bool ignoreClassUpdateNotify = false);
    /// NewRow and UpdateRow; on a failed write the row stays pending.
    com::Variant AddRow(const FieldValues &values);
    com::Variant AddRowEx(bool unbindAll, const FieldValues &values);
    /// AddRow in the data source of the reference, which is returned on the row written.
    std::shared_ptr<clsDataSource> AddReferenceRow(const QString &referenceName, const FieldValues &values);
    /// The list an array of Variants holds: names at even positions, each
    /// followed by its value; an unpaired last element, an array of another
    /// element type or a value that is no array give no pair.
    static FieldValues FieldValuesFromArray(const com::Variant &array);
    /// SetValues with the list the array holds (FieldValuesFromArray).
    void SetValueArray(const com::Variant &arrFlds);
    /// The current row as an array of Variants, name and value by name and
    /// value, in field order: system columns left out unless asked, and the
    /// names of `excludeFields` (comma-separated, any letter case).
    com::Variant GetValueArray(const QString &excludeFields = {}, bool excludeSystemFields = true);
    /// Applies the list to the current row (starting its edit); the parent
    /// tables' columns go to the parent row. A failure there is raised as a
    /// cancel (124) or a setting error (114).
    void SetValues(const FieldValues &values);
    /// Sends rows to the provider of a custom connection (a pending row is
    /// written first): the current row, the whole recordset, or only the
    /// rows added and updated since the data were read, one at a time with
    /// the progress object told of each (it stops them with a cancel, 500).
    /// The progress object is the connection's default meanwhile unless it
    /// has one.
    void UpdateData(bool currentRow = false, bool onlyChanged = true,
                    const std::shared_ptr<itfProgress> &progress = nullptr);
    /// Drops a pending add or edit (OnCancelRow).
    bool CancelRow();
    /// CancelRow when a row is being added or edited and nothing stands in the way.
    bool CancelRowIfNeeded(bool ignoreParent = false);

    // ---- row values and row edit (clsDataSource_rowedit.cpp) -------------------
    /// Copies the current row's values into the destination's current row,
    /// which is put into edit first (when not in change already) and left in
    /// edit for the caller to write or cancel: no row is added or searched.
    /// Names in `excludeFields` are not copied; a non-empty `onlyFields`
    /// copies only the names it lists (lists separated by commas, blanks and
    /// case ignored). False when the destination has no valid current row
    /// (nothing copied); otherwise True when this call started the
    /// destination's edit and the row is in change after the copy.
    bool CopyValues(clsDataSource &destination, const QString &excludeFields = {}, bool ignoreParent = false,
                    bool basicCopy = false, const com::Variant &overwriteRelated = com::Variant::missing(),
                    bool disableEvents = true, bool disableAllParentIdentify = false);
    bool CopyValuesEx(clsDataSource &destination, const QString &onlyFields = {}, const QString &excludeFields = {},
                      bool ignoreParent = false, bool basicCopy = false,
                      const com::Variant &overwriteRelated = com::Variant::missing(), bool disableEvents = true,
                      bool disableAllParentIdentify = false);
    /// Stores the file into the embedded-file column `item` (name or 1-based
    /// position) of the current row: a column that names a file already
    /// keeps that name (the file's content replaced), an empty one takes the
    /// file's name. A relative path belongs to `sourceConnection`'s file
    /// folder when given. The row is not written. The column's new value.
    QString CopyColEmbeddedFile(const com::Variant &item, const QString &filePath,
                                const std::shared_ptr<clsConnection> &sourceConnection = nullptr);
    /// Puts the current row into edit (see EditRow). False when the row was
    /// in change already, True otherwise; the switch changes nothing.
    bool EditRowEx(bool ignoreResyncOperations = false);

    // ---- row state -------------------------------------------------------------
    // The operation flags live on the events object: data sources sharing one
    // see the same state.
    bool RowInvalid() const;
    bool RowAdding() const;
    /// The record is in edit (or, in oloLockEditRow mode, the row is locked
    /// here); a child row counts while its parent row is added or edited.
    /// `seeAllAccess` opens closed data and counts locks of the connection.
    bool RowEditing(bool ignoreParent = false, bool seeAllAccess = false) const;
    bool RowChanging(bool ignoreParent = false, bool seeAllAccess = false) const;
    /// The record itself entered an add or an edit (locks not counted).
    bool RowChangingDataStarted(bool ignoreParent = false) const;
    bool RowCreating() const;
    bool RowCreateing() const;
    bool ColExceptionCanceling() const;
    /// The index whose fields key row writes through a custom connection.
    QString UseIndexForCustomConnection() const;
    bool RowDeleted() const;
    bool RowCopying() const;
    bool RowValidating() const;
    bool RowCanceling() const;
    bool RowUpdating() const;
    bool RowDeleting() const;
    bool RowDeletingInternal() const;
    bool RowProcessing(bool ignoreParent = false) const;
    /// The row (the current one when the OID is missing) was added or
    /// updated here since the data were read; a numeric OID and its text are one row.
    bool RowAddedByOID(const com::Variant &oid = com::Variant::missing()) const;
    bool RowUpdatedByOID(const com::Variant &oid = com::Variant::missing()) const;
    /// The current row was added here (False while it is being added).
    bool RowAdded() const;
    /// The current row (or, unless ignored, its parent row) was updated and
    /// is not being edited again.
    bool RowUpdated(bool ignoreParent = false) const;
    /// Added or updated here; with the multi-user check also changed by
    /// another workstation (its signature, or a parent's, changed).
    bool RowChanged(bool ignoreParent = false, bool multiUserCheck = false) const;
    /// Records (or forgets) the row; a row without an OID raises.
    void SetRowAdded(bool set, com::Variant oid = com::Variant::missing());
    void SetRowUpdated(bool set, com::Variant oid = com::Variant::missing());

    // ---- row validation (clsDataSource_validation.cpp) -------------------------
    /// Checks the row, its parent tables' columns first: required values
    /// (150), constant selections (151), elements of references (125). The
    /// items of `customSequence` (comma-separated names) come first; with
    /// `processOnUpdateEvent` the changing rows' OnUpdateRow runs before.
    /// Returns the first failure (krxrNone when valid), its column or
    /// reference in `colName` and its message in `customMessage`; what
    /// OnUpdateRow raises is raised unchanged.
    Kestrel_ErrorCode ValidateRowValues(QString &colName, QString *customMessage, const QString &customSequence,
                                        bool processOnUpdateEvent);
    /// The text of a library code in the database's language.
    QString GetErrorDescription(Kestrel_ErrorCode code) const;
    /// Deletes the owned elements recorded during the edit that the row no
    /// longer names, and forgets them.
    void DeleteSelectedOwnerReference();
    /// Narrows the selection to the rows whose reference holds the element;
    /// the text returned is empty.
    QString AddQueryReferenceSelection(const QString &referenceName, const com::Variant &referencedOID);
    QString AddQueryReferenceSelectionEx(const QString &referenceName, const com::Variant &referencedOID,
                                         Kestrel_DatabaseType dbType);

    // ======== reference element engine: containers, referenced rows and setting references ======

    // ---- container binding (clsDataSource_containers.cpp) ----------------------
    // A data source of the rows a container reference points at may be bound
    // to a data source of the container table: it follows the container's
    // events and, unless bound for selection only, reads the elements of the
    // container's current row.
    std::shared_ptr<clsDefReference> ContainerReference() const;
    /// The bound container; null when unbound.
    std::shared_ptr<clsDataSource> ContainerDataSource() const;
    /// The binding relates to the container's whole selection, not its current row.
    bool ContainerForSelection() const;
    /// The container reference of the table (or its parents) the item names:
    /// a position, a reference name, "Table.Reference" or a container path.
    std::shared_ptr<clsDefReference> ContainerReferenced(const com::Variant &item) const;
    /// Binds to a container through a reference of this table (105 for a
    /// reference to another table); null and null unbind. Bound to another
    /// container row whose link no longer matches the current row, the data
    /// are closed, to be read again for the new container.
    void SetContainerReference(const std::shared_ptr<clsDefReference> &reference,
                               const std::shared_ptr<clsDataSource> &containerDS, bool containerForSelection = false);
    /// The rows of the container table whose reference points at the current
    /// row (none while a new row is not yet written, unless the link lives
    /// outside the database's integrity). A reference only an ancestor table
    /// declares is asked of the parent row. The bound container is reused
    /// when it already answers the same request. `link` says whether this
    /// data source is bound to the result (vylDefault: when closed, unbound
    /// and the reference owns its elements or keeps indirect change notices;
    /// vylLinkOnlyAvailableData: when the result has rows). 105 for an item
    /// that names no container reference.
    std::shared_ptr<clsDataSource> GetContainer(const com::Variant &item, Kestrel_OptionBoolean useCache = vybDefault,
                                                Kestrel_QueryOptions completeInfo = oqoMissingParam,
                                                Kestrel_OptionDataLink link = vylDefault, int32_t maxRows = 0,
                                                bool readOnly = false, const QString &where = {});

    // ---- reference columns and column status (clsDataSource_refcolumns.cpp) ----
    // An item is a name (a reference, its link column or one of its query
    // fields) or a 1-based position among the recordset's fields. A name
    // that is no reference of the table or its parents raises 105.
    std::shared_ptr<clsDefReference> ColReference(const com::Variant &item) const;
    /// True, with the definition in `retRef`, when the item is a reference.
    bool ColReferenceExistEx(const com::Variant &item, std::shared_ptr<clsDefReference> &retRef) const;
    /// The OID of the row the reference points at (or its literal for a
    /// query); `refOID` names one element by its reference key, which a
    /// multiple reference needs (105 without it). No such element: Null.
    com::Variant ColReferenceOID(const com::Variant &item, bool formattedForQuery = false,
                                 const com::Variant &refOID = com::Variant::missing()) const;
    /// What the row stores in the reference's link column (or `formatOID`
    /// in its place); 105 for a multiple reference, which has none.
    com::Variant ColReferenceContainerOID(const com::Variant &item, bool formattedForQuery = false,
                                          const com::Variant &formatOID = com::Variant::missing()) const;
    /// The stored link is Null, Empty or blank.
    bool ColReferenceOIDIsNull(const com::Variant &item) const;
    /// The data source that holds the column: this one, or the parent row's
    /// of the ancestor table that declares it.
    std::shared_ptr<clsDataSource> ColDataSource(const com::Variant &item);
    /// The value as the database holds it for the current row (closed data:
    /// the first row of the selection), read from the rows held when a
    /// query cannot reproduce this data source's view; Null without a row.
    com::Variant QueryColValue(const QString &item);
    // Status of the current row's columns. A number is the column number
    // (not a field position); a name is resolved to its column. Bits: 1 the
    // library writes the column now, 2 the recordset announced a change
    // (with 1), 4 written since the row's edit began.
    int16_t ColStatus(const com::Variant &item) const;
    /// A write of the column is under way, or its value differs from the one read.
    bool ColValueChanging(const com::Variant &item) const;
    bool ColValueChanged(const com::Variant &item) const;
    /// The link column of a single reference; False for a multiple one.
    bool ColReferenceChanging(const QString &referenceName) const;
    bool ColReferenceChanged(const QString &referenceName) const;

    // ---- data sources on referenced rows (clsDataSource_refsources.cpp) --------
    // A reference of the table or of a parent table (whose parent row then
    // answers). The data source returned is bound to this one as its
    // container; it takes this one's working options and event switches.
    // An unknown reference raises 105. Without an information level the
    // connection's simple-information setting or a row operation in
    // progress gives the simple level, else this data source's.
    /// The row(s) the reference of the current row points at, narrowed to
    /// an element by `oid`: "OID:" + OID, "REFOID:" + reference key (any
    /// case), or a bare OID. `sqlWhere` applies only without `oid`. A
    /// dotted data path is walked to its last reference (null when it ends
    /// on no reference). An open data source of the referenced table on
    /// that one row may be shared instead of a new one.
    std::shared_ptr<clsDataSource> GetReference(const QString &referenceName, const QString &orderBy = {},
                                                const com::Variant &oid = com::Variant::missing(),
                                                Kestrel_OptionBoolean useCache = vybDefault,
                                                const QString &selFields = {},
                                                Kestrel_QueryOptions completeInfo = oqoMissingParam,
                                                int32_t maxRows = 0, bool readOnly = false,
                                                bool disableDefaultOrderBy = false, const QString &sqlWhere = {},
                                                bool joinChildTableSupport = false);
    std::shared_ptr<clsDataSource> GetReferenceByRowOID(const QString &referenceName, const QString &orderBy,
                                                        const com::Variant &rowOID,
                                                        Kestrel_OptionBoolean useCache = vybDefault,
                                                        const QString &selFields = {},
                                                        Kestrel_QueryOptions completeInfo = oqoMissingParam,
                                                        int32_t maxRows = 0, bool readOnly = false,
                                                        bool disableDefaultOrderBy = false,
                                                        const QString &sqlWhere = {},
                                                        bool joinChildTableSupport = false);
    std::shared_ptr<clsDataSource> GetReferenceByRefOID(const QString &referenceName, const QString &orderBy,
                                                        const com::Variant &refOID,
                                                        Kestrel_OptionBoolean useCache = vybDefault,
                                                        const QString &selFields = {},
                                                        Kestrel_QueryOptions completeInfo = oqoMissingParam,
                                                        int32_t maxRows = 0, bool readOnly = false,
                                                        bool disableDefaultOrderBy = false,
                                                        const QString &sqlWhere = {},
                                                        bool joinChildTableSupport = false);
    /// The rows an element of the reference can be chosen among: the
    /// referenced table in the reference's default order, whatever the
    /// current row (bound for selection only); OnSelectReference may narrow it.
    std::shared_ptr<clsDataSource> GetReferenceSelection(const QString &referenceName, const QString &orderBy = {},
                                                         Kestrel_OptionBoolean useCache = vybDefault,
                                                         const QString &selFields = {}, int32_t maxRows = 0,
                                                         Kestrel_QueryOptions completeInfo = oqoComplete,
                                                         bool readOnly = false, bool joinChildTableSupport = false);
    /// The selection data source limited to the elements that the rows of
    /// this data source's selection reference (within `sqlWhere` when given).
    std::shared_ptr<clsDataSource> GetReferenceAll(const QString &referenceName, const QString &orderBy = {},
                                                   Kestrel_OptionBoolean useCache = vybDefault,
                                                   const QString &selFields = {},
                                                   Kestrel_QueryOptions completeInfo = oqoMissingParam,
                                                   int32_t maxRows = 0, bool readOnly = false,
                                                   const QString &sqlWhere = {}, bool joinChildTableSupport = false);
    /// The table's initial values (or those given) into the empty required,
    /// custom or database-formatted columns the table declares itself:
    /// numbers into numeric columns, texts into text columns. Nothing on a
    /// system table that is not virtual.
    void InitializeEmptyColValues(const com::Variant &numericFieldsValue = com::Variant::missing(),
                                  const com::Variant &textFieldsValue = com::Variant::missing());

    // ---- cross references, finding referenced rows (clsDataSource_crossrefs.cpp)
    /// The link rows (read-only) of a multiple reference of the current row
    /// (a name or a position among the table's own references), only those
    /// to one element when it is given; 106 for a single reference.
    std::shared_ptr<clsDataSource> GetCrossReference(const com::Variant &item,
                                                     const com::Variant &referencedOID = com::Variant::missing(),
                                                     int32_t maxRows = 0);
    /// The element is among those the reference of the current row holds
    /// (held in memory for a new row); a blank element never is.
    bool TestReferenceSelected(const com::Variant &item, const com::Variant &referencedOID);
    /// The reference (a name, a data path or a position) of the current row
    /// points to nothing. A single link the database guards is answered from
    /// its value; any other is looked up once per stored value and query.
    bool ReferenceEmpty(const com::Variant &item);
    /// In a data source bound to its container through a reference: the first
    /// row whose code or description equals the value becomes the current
    /// one, or, with `setSelWhereAndRefresh`, the selection (113 without a
    /// bound reference or without those columns).
    bool RefFindRow(const com::Variant &value, bool setSelWhereAndRefresh = false);
    bool RefFindRowCode(const com::Variant &code, bool setSelWhereAndRefresh = false);
    bool RefFindRowDescription(const com::Variant &description, bool setSelWhereAndRefresh = false);

    // ---- setting references (clsDataSource_setreference.cpp) -------------------
    // The elements of a reference of the current row (of its parent row for
    // a parent table's reference) are set, added or, with `remove`, taken
    // away; a row not in edit is written at once, one in edit keeps the
    // change until it is written or cancelled. `disableOwner` keeps the rows
    // of owned elements replaced or removed, `sameValueIgnore` leaves a
    // single reference already on the element alone, `forceDeleteRecord`
    // deletes removed elements' rows even when not owned, and
    // `skipDeleteOwnedIfReferenced` keeps owned rows other rows refer to.
    /// `data`: an OID, an array of OIDs (in order: a single reference keeps
    /// the last), Null (clears; with `remove` every element goes), a
    /// recordset (its current row), or a text: "OID:", "REFOID:" or "CODE:"
    /// and a comma-separated list, "REMOVEOID:", "REMOVECODE:",
    /// "REMOVEALLANDADDOID:", "REMOVEALLANDADDCODE:" and a list, else a code
    /// or description. A list of OIDs naming a row that is not there sets
    /// nothing (114); codes and descriptions naming nothing are skipped.
    void SetReference(const QString &referenceName, const com::Variant &data, bool remove = false,
                      bool disableOwner = false, bool sameValueIgnore = false, bool forceDeleteRecord = false,
                      bool skipDeleteOwnedIfReferenced = false);
    /// The rows of a data source: from its current row, one for a single
    /// reference, each to the last for a multiple one (no rows: nothing).
    void SetReference(const QString &referenceName, const std::shared_ptr<clsDataSource> &rows, bool remove = false,
                      bool disableOwner = false, bool sameValueIgnore = false, bool forceDeleteRecord = false,
                      bool skipDeleteOwnedIfReferenced = false);
    /// The rows of a recordset picked by their bookmarks (a grid's selection).
    void SetReferenceFromSelection(const QString &referenceName, const ado::RecordsetPtr &rows,
                                   const std::vector<com::Variant> &selectedBookmarks, bool remove = false,
                                   bool disableOwner = false, bool sameValueIgnore = false,
                                   bool forceDeleteRecord = false, bool skipDeleteOwnedIfReferenced = false);
    /// SetReference with "OID:" (or "RefOID:") and the value; a blank value clears.
    void SetReferenceByRowOID(const QString &referenceName, const com::Variant &oid, bool remove = false,
                              bool disableOwner = false, bool sameValueIgnore = false, bool forceDeleteRecord = false,
                              bool skipDeleteOwnedIfReferenced = false);
    void SetReferenceByRefOID(const QString &referenceName, const com::Variant &refOID, bool remove = false,
                              bool disableOwner = false, bool sameValueIgnore = false, bool forceDeleteRecord = false,
                              bool skipDeleteOwnedIfReferenced = false);
    /// Sets (single) or adds (multiple) the elements the data names.
    void RefAdd(const QString &referenceName, const com::Variant &data);
    /// Removes the elements the data names (Null: all of them).
    void RefDelete(const QString &referenceName, const com::Variant &data, bool skipDeleteOwnedIfReferenced = false);
    /// Removes every element (an owner reference's rows with them).
    void RefDeleteAll(const QString &referenceName, bool skipDeleteOwnedIfReferenced = false);

    // ---- replaying reference events (clsDataSource_events.cpp) -----------------
    // The before-update and update notifications of references of the current
    // row raised again, for the values table classes derive in their
    // reference handlers (a document's totals); a row these notifications put
    // in edit is written, or cancelled when they fail.
    /// One reference, raised on the level of the table that declares it; a
    /// failing handler asks whether to ignore it (a refusal raises 124).
    void RebuildReferenceEvent(const QString &referenceName);
    /// The references the names choose (comma-separated, any case), else
    /// owned multiple ones when both filters are Default; a filter True or
    /// False keeps only references owning (having multiple elements) or not.
    void RebuildReferenceEvents(Kestrel_OptionBoolean owner = vybDefault, Kestrel_OptionBoolean multiple = vybDefault,
                                const QString &referenceNames = {});

    // ---- rows from field/value pairs (clsDataSource_fieldpairs.cpp) ------------
    /// Writes the pairs into the current row: columns whose value differs
    /// (or is empty), references set from an OID, a list, a text command or
    /// a data source (PairValue), elements added to lists; "Table.Reference.Field" pairs find (by the
    /// container table's unique indexes) or make the container row, write
    /// it, and make this row its element. Unknown names are ignored. True
    /// when the row changed.
    bool SetMatchFieldsRow(const FieldValues &values);
    /// The data source as the value of a pair naming a reference: the
    /// reference is set from its rows (copied into this archive when they
    /// come from another connection or the reference owns its elements).
    /// The value has no default member and names no other column.
    static com::Variant PairValue(const std::shared_ptr<clsDataSource> &rows);

    // ======== hierarchy and integrity: parents, children, other tables ==========================

    // ---- the linked parent and the parent chain (clsDataSource_parents.cpp) ----
    // A data source of a child table may hold a data source of its parent
    // table as its linked parent: it follows the parent's events and counts
    // as editing while the parent adds or edits a row. An ancestor is named
    // by its table's object name; an empty name is the immediate parent.
    /// Links to a parent data source the caller holds; 113 for another
    /// table's, while either edits, or when the parent stands on another row.
    com::Variant LinkParent(const std::shared_ptr<clsDataSource> &parent);
    bool ParentRowEditing(const QString &objectName = {}) const;
    /// True also for a row without parent OID.
    bool ParentRowAdding(const QString &objectName = {}) const;
    /// True without a linked parent.
    bool ParentRowClosed() const;
    bool ParentRowChanging(const QString &objectName = {}) const;
    bool ParentRowOIDIsNull(const QString &tableObjectName = {}) const;
    /// The OID of the parent row (of that ancestor); 113 for a table without parent.
    com::Variant ParentRowOID(const QString &tableObjectName = {}) const;
    void setParentRowOID(const QString &tableObjectName, const com::Variant &value);
    /// The parent OID (or the one given) as a literal for a query.
    com::Variant ParentRowOIDForQuery(const QString &tableObjectName = {},
                                      const com::Variant &parentOID = com::Variant::missing());
    /// 0 the data source itself, n its n-th ancestor's (the topmost past the chain).
    std::shared_ptr<clsDataSource> GetParentDataSource(int16_t parentIndex);
    /// The number of ancestor tables.
    int16_t GetParentDataSourceCount() const;

    // ---- parent data sources -----------------------------------------------------
    /// The data source of the parent row of the current row (linked, and
    /// reused while it stands on a valid row), of a named ancestor, or with
    /// `onlyCurrentRow` False the parents of the whole selection. A row
    /// without parent gets a parent data source adding a new row.
    std::shared_ptr<clsDataSource> GetParent(bool onlyCurrentRow = true, Kestrel_OptionBoolean useCache = vybDefault,
                                             Kestrel_QueryOptions completeInfo = oqoMissingParam,
                                             const QString &objectName = {}, bool readOnly = false);
    /// A data source of the parent table on the selection given, which the
    /// OnSelectParent handlers may change; nothing is linked.
    std::shared_ptr<clsDataSource> GetParentSelection(Kestrel_OptionBoolean useCache = vybDefault,
                                                      Kestrel_QueryOptions completeInfo = oqoMissingParam,
                                                      const QString &where = {}, bool readOnly = false,
                                                      const QString &selFields = {}, const QString &orderBy = {},
                                                      int32_t maxRows = 0);

    // ---- setting and identifying the parent (clsDataSource_setparent.cpp) ------------
    /// Moves the current row under the parent row of that OID (a blank OID
    /// for none), or, with the name of a table higher up the chain, moves the
    /// row of that level. A row not in edit is written; one in edit stays so.
    /// 105 for a table without such a parent; a failure (124 for a row that
    /// is not there or a cancel, else 114, the cause as detail) puts the old
    /// parent back.
    void SetParent(const com::Variant &parentOID, const QString &parentName = {});
    /// The same with a data source standing on the parent row; a data source
    /// of another table than the parent table is refused.
    void SetParent(const std::shared_ptr<clsDataSource> &parent, const QString &parentName = {});
    /// Moves the row under the parent row that the name/value pairs name: by
    /// the parent link ("ParentReference" or the parent-link column), else by
    /// the values of a unique index of the parent table (the current parent
    /// row's values completing them with `useCurrentRecordValues`). Values of
    /// a table higher up identify that level first unless `onlyImmediateParent`.
    /// "@DisableParentIdentify@" ("ALL", "YES", "SI", "TRUE" or a list of
    /// parent table names) leaves out the search by unique values. True when
    /// the parent was set here.
    bool SetUniqueParentIdentify(bool useCurrentRecordValues, bool onlyImmediateParent,
                                 const com::Variant &fields = com::Variant::missing());
    /// SetUniqueParentIdentify on the values of the current rows alone.
    bool SetUniqueParentIdentifyFinal();
    /// A data source of the parent table on the row the first unique index
    /// complete in the pairs finds (several: "_MatchMinOf" takes the last in
    /// that order, "_MatchMaxOf" the first); null when none.
    std::shared_ptr<clsDataSource> GetUniqueParent(bool useCurrentRecordValues,
                                                   const com::Variant &fields = com::Variant::missing());

    // ---- hierarchy integrity (clsDataSource_integrity.cpp) -----------------------------
    // Before the first change of a row, the rows of child tables and
    // container references that keep indirect change notices are collected
    // and confirmed once; they are written or cancelled with the row and let
    // go when the row is left, the data re-read or closed.
    bool HierarchyIntegrityStarted() const;
    /// Ends the check: the collected rows are written first with `updateData`.
    void EndDataHierarchyIntegrity(bool updateData);
    /// The count of correlated rows of a table (by position from 1 or table
    /// name); a missing entry raises the collection's error.
    std::shared_ptr<clsItemCount> DataIntegrityInfoManaged(const com::Variant &item) const;
    int32_t DataIntegrityInfoManagedCount() const;
    /// The collected data source at a position from 1.
    std::shared_ptr<clsDataSource> DataIntegrityObjectManaged(int32_t objectNumber) const;
    int32_t DataIntegrityObjectManagedCount() const;

    // ---- child data sources (clsDataSource_children.cpp) ---------------------------
    /// The child rows of the current row (parent OID Null without one) in
    /// the child table named (by object name or position; missing: the only
    /// child table that has rows), bound to this data source as their linked
    /// parent as `bindParent` says (vybDefault: when the child table keeps
    /// indirect change notices and no row is in change here). A grandchild
    /// is reached through each child level.
    std::shared_ptr<clsDataSource> GetChild(const com::Variant &item = com::Variant::missing(),
                                            Kestrel_OptionBoolean useCache = vybDefault,
                                            Kestrel_QueryOptions completeInfo = oqoMissingParam,
                                            Kestrel_OptionBoolean bindParent = vybDefault, const QString &where = {},
                                            const QString &addFieldSelection = {}, bool readOnly = false,
                                            const QString &orderBy = {}, int32_t maxRows = 0);
    /// The child rows of every row of the selection; nothing is bound.
    std::shared_ptr<clsDataSource> GetChildSelectedRows(const com::Variant &item,
                                                        Kestrel_OptionBoolean useCache = vybDefault,
                                                        Kestrel_QueryOptions completeInfo = oqoMissingParam,
                                                        const QString &where = {}, const QString &addFieldSelection = {},
                                                        int32_t maxRows = 0, bool readOnly = false,
                                                        bool joinChildTableSupport = false);
    /// Asks the linked children whether one of that table stands on the row
    /// (any row when the OID is Empty); `childDS` receives it.
    bool GetChildConnected(const com::Variant &item, const com::Variant &oid, std::shared_ptr<clsDataSource> &childDS,
                           const std::shared_ptr<clsDataSource> &ignoreDS = nullptr);
    /// Restricts the rows to those with rows of the direct child table that
    /// meet the criteria; a null table clears it. Applied at the next query.
    void SetChildFilter(const std::shared_ptr<clsTable> &childTable, const QString &where, const QString &having = {});
    std::shared_ptr<clsTable> ChildFilterTable() const;
    QString ChildFilterWhere() const;
    QString ChildFilterHaving() const;

    // ---- data sources on other tables (clsDataSource_otherTables.cpp) ---------------
    /// A new, unopened data source on the table of that object name (empty:
    /// this one's) over the same connection, with the selection given and
    /// this data source's working options (refresh, embedded files, the
    /// confirmations it has on, multi-user access but on system tables, a
    /// running row copy). Read-only when this data source's table is virtual.
    std::shared_ptr<clsDataSource>
    GetDataSource(const QString &objectName, Kestrel_QueryOptions completeInfo, bool shapeHierarchy = false,
                  const QString &where = {}, const QString &orderBy = {}, const QString &groupBy = {},
                  int32_t maxRows = 0, const QString &selFields = {}, Kestrel_OptionBoolean useCache = vybDefault,
                  Kestrel_OptionBoolean excludeAllSysFields = vybDefault, const QString &shapeTableList = {},
                  bool excludeMultipleReferenceCountFields = true, bool includeCurrencyConversionFields = false,
                  const QString &having = {}, const QString &includeContainerTableFields = {}, bool readOnly = false,
                  bool joinChildTableSupport = false, bool disableOnSelectEvent = false);
    /// The same with the clauses of a query, opened.
    std::shared_ptr<clsDataSource> GetDataSource(const QString &objectName, const DataSourceQuery &query);

    // ---- calculable fields and parameters (clsDataSource_calcfields.cpp) -------------
    /// The names of the columns that can be summed or averaged, joined by
    /// ",": numeric, not custom, and with a presentation name that holds an
    /// include word and no exclude word of "include,...|exclude,...". For
    /// sums the table's declared summary fields win unless ignored.
    QString GetCalculableFields(const QString &identifyWordList = {}, Kestrel_QueryCalcFunction forSpecificCalc = krxcSum,
                                bool ignoreTableDefinition = false);
    QString GetCalculableDataFileds(const QString &identifyWordList = {},
                                    Kestrel_QueryCalcFunction forSpecificCalc = krxcSum,
                                    bool ignoreTableDefinition = false);
    QString GetCalculableSumFields();
    /// The database's parameters through this data source's connection.
    QString GetSysParam(const QString &name, const QString &defaultValue = {}, bool enableCache = false);
    QString GetSysParamDetails(const QString &name, const QString &defaultValue = {});
    /// The value as a number: 0 for a text that is none, the default when missing.
    double GetSysParamNum(const QString &name, double defaultValue = 0);
    void SetSysParam(const QString &name, const QString &value, const QString &details = {});
    void DelSysParam(const QString &name);

    // ======== locks and signatures ==============================================================

    // ---- row and table locks ------------------------------------------------------
    // A missing OID stands for the current row. Locks are registered with the
    // connection (other workstations see them in the locked-rows table).
    /// Locks (True) or releases (False) a row; a failure comes back with
    /// "Blocco dati fallito per l'OID [..], " (or its English form) in front.
    void LockRow(bool lock, const com::Variant &oid = com::Variant::missing());
    /// Locks the row unless this data source, its connection or (for the
    /// current row) its owner container already holds it.
    void LockRowIfNeeded(const com::Variant &oid = com::Variant::missing());
    /// True when no other workstation holds the row (waiting or asking as
    /// the connection does).
    bool LockRowValidate(const com::Variant &oid = com::Variant::missing(), bool withoutTryExceptionOnFail = false);
    bool LockedRowByThis(const com::Variant &oid = com::Variant::missing()) const;
    bool LockedRowByOther(const com::Variant &oid = com::Variant::missing()) const;
    bool LockedRowByConnection(const com::Variant &oid = com::Variant::missing()) const;
    bool LockedRowByContainer() const;
    bool LockedRow(const com::Variant &oid = com::Variant::missing(), bool includeCurrent = false) const;
    bool IsLockedOID(const com::Variant &oid = com::Variant::missing(), bool includeCurrent = false) const;
    /// Who holds the row, from where and since when (or that it is free);
    /// an owner container's text follows on a line of its own.
    QString LockRowInfo(const com::Variant &oid = com::Variant::missing());
    /// True: released, or already locked (here or elsewhere, waited for up
    /// to 5 s) with nothing done; False: a new table lock was taken. With
    /// `unlockOnUpdateOrCancel` the next update, cancel, move or close lets it go.
    bool LockTable(bool lock, bool unlockOnUpdateOrCancel = false, bool transactional = false,
                   int16_t maxUnlockWaitSeconds = -1);
    /// Whether the table is locked, by this connection or another
    /// workstation (waited for up to the seconds given), with the holder.
    bool LockedTable(int16_t maxUnlockWaitSeconds, QString &lockComputer, QString &lockUser, com::Date &lockDate,
                     bool &lockedByThisRow);

    // ---- row signatures ------------------------------------------------------
    /// The signature of the current row (0 on a database without them).
    double RowSignature(bool formattedForQuery = false);
    /// Stamps the row with this workstation's signature (a copied row keeps
    /// its own unless forced).
    void RefreshRowSignature(bool forceSign = false);
    /// Another workstation wrote the row since it was read.
    bool RowSignatureChanged();

    // ======== sharing and lifetime: clones, closing, shared open data ===========================

    // ---- lifetime: clones and closing ------------------------------------------
    /// The same definition, selection and switches, on a clone of the open
    /// rows (or its own query with `requery`).
    std::shared_ptr<clsDataSource> Clone(bool requery = false);
    /// An unopened data source on the current row only.
    std::shared_ptr<clsDataSource> CloneCurrent(const com::Variant &substFieldSelection = com::Variant::missing());
    /// Closes the data (the recordset too when no other holder uses it, or
    /// with `forceCloseRecordset`).
    void CloseData(bool forceCloseRecordset = false);

    // ---- sharing open data -----------------------------------------------------
    /// Out of the connection's cache (with the related tables' entries).
    void ReleaseCache(bool includeRelateTable = false);
    int32_t SharedData() const;
    bool UseRecordsetRef() const;
    int32_t ClonedData() const;
    bool UseClonedData() const;

    // ======== events, messages, options and guards ==============================================

    // ---- events -----------------------------------------------------------------
    std::shared_ptr<clsDataSourceEvents> Events() const;
    std::shared_ptr<clsDataSourceEvents> DataSourceEvents() const;

    // ---- messages, confirmations and cancellation ---------------------------
    /// The library's generic error (500) with the description; nothing while
    /// a row cancel runs unless `ignoreCancelingBypass`.
    void RaiseException(const QString &description, bool ignoreCancelingBypass = false);
    [[noreturn]] void RaiseCancel();
    com::Variant RaiseCancelExecution(bool activate);
    bool CancelExecution() const;
    /// True also asks the connection to stop what it runs.
    void setCancelExecution(bool value);
    /// Asks the program's notification object (or takes `cancelDefault`);
    /// a refusal raises krxrInternalCancelException unless `withoutException`.
    bool RaiseConfirmation(Kestrel_QueryMessageType messageType, const QString &queryMessage,
                           bool cancelDefault = false, bool withoutException = false);
    bool RaiseConfirmationEx(Kestrel_QueryMessageType messageType, const QString &queryMessage, bool cancelDefault,
                             bool withoutException, bool ignoreAutoConfirmation);
    /// Traces the message and hands it to the notification object.
    void RaiseMessage(const QString &message);
    void RaiseConfirmationReset();
    /// The question remembered; True when it was refused.
    bool RaiseConfirmationCanceled(Kestrel_QueryMessageType &messageType, QString &queryMessage, bool &cancelDefault,
                                   bool &withoutException, com::Variant &lastRowOID) const;
    bool ConfirmAllRequestMessage();
    void setConfirmAllRequestMessage(bool value);
    bool ConfirmAllInformationMessage();
    void setConfirmAllInformationMessage(bool value);
    bool ConfirmAllHierarchyModify();
    void setConfirmAllHierarchyModify(bool value);
    bool HierarchyIntegrityInfoNotifyed() const;
    std::shared_ptr<itfNotifyEvent> GlobalNotificationObject() const;
    void setGlobalNotificationObject(const std::shared_ptr<itfNotifyEvent> &value);

    // ---- options, user rights and guards ---------------------------------------
    bool DisableAutoReferesh() const;
    void setDisableAutoReferesh(bool value);
    /// The data may be kept, shared and cached.
    bool DataCacheable() const;
    void setDataCacheable(bool value);
    bool ReleaseRecordsetWithoutClose() const;
    void setReleaseRecordsetWithoutClose(bool value);
    /// Always True on a read-only connection (system tables aside).
    bool ReadOnly() const;
    void setReadOnly(bool value);
    bool IgnoreMultiUserAccess() const;
    void setIgnoreMultiUserAccess(bool value);
    Kestrel_LockMode MultiUserDataLock() const;
    /// Above 0 on a connection without row locking raises the library's
    /// generic error; -1 takes the connection's mode.
    void setMultiUserDataLock(Kestrel_LockMode value);
    bool MultiUserPessimisticAccess() const;
    void setMultiUserPessimisticAccess(bool value);
    bool JoinChildTableSupport() const;
    void setJoinChildTableSupport(bool value);
    bool InvertParentAddPresentation() const;
    void setInvertParentAddPresentation(bool value);
    /// The own field, else the linked parent's.
    QString RemarkableFieldName() const;
    void setRemarkableFieldName(const QString &value);
    bool UseSystemAccess() const;
    void setUseSystemAccess(bool value);
    bool IgnoreEmbeddedFilesCopy() const;
    void setIgnoreEmbeddedFilesCopy(bool value);
    bool DisableAutoResync() const;
    void setDisableAutoResync(bool value);
    bool UseDirectSqlForUpdate() const;
    void setUseDirectSqlForUpdate(bool value);
    bool QueryModeAsync() const;
    void setQueryModeAsync(bool value);
    /// The own schema without trailing blanks, else the connection's.
    QString UserSchema() const;
    void setUserSchema(const QString &value);
    bool ForceServerCursor() const;
    /// Closes open data first.
    void setForceServerCursor(bool value);
    bool QueryUniqueIndexRelateFields() const;
    void setQueryUniqueIndexRelateFields(bool value);
    float LastAccessTimer() const;
    /// The current row is pinned for a multiple operation.
    bool RecordFixed() const;
    bool HierarchyIntegrityDisabled() const;
    void setHierarchyIntegrityDisabled(bool value);
    bool CanUserEdit() const;
    bool CanUserAdd() const;
    bool CanUserDelete() const;
    bool CanUserView() const;
    Kestrel_UserAccessLevel UALevelForAdd() const;
    Kestrel_UserAccessLevel UALevelForDelete() const;
    Kestrel_UserAccessLevel UALevelForEdit() const;
    Kestrel_UserAccessLevel UALevelForView() const;
    bool RowChangeEventInProgress(bool ignoreParent = false) const;
    int32_t ChangingColValueEventPending() const;
    bool LockFunctionStart(const QString &functionID);
    bool LockFunctionStarted(const QString &functionID) const;
    void LockFunctionEnd(const QString &functionID);
    void LockFunctionResetAll();
    bool RowTransStarted() const;
    /// Opens a connection transaction for the row unless one is open.
    bool RowTransStart();
    bool RowTransEnd(bool rollback);
    int16_t UpdateSectionCount() const;
    int16_t UpdateSectionStart();
    int16_t UpdateSectionEnd();
    com::Variant TransID() const;

    // ======== deletion and copy of rows =========================================================

    // ---- referential checks and row deletion (clsDataSource_delete*.cpp) -------
    // Rows leave the database only through DeleteRow: the row goes with its
    // child rows, the elements it owns, the links of its multiple references,
    // its embedded files and, when it was the last child row, its parent
    // row, in one transaction of the connection. Rows of other tables that
    // refer to the row block the delete unless `deleteContainer` makes them
    // let go of it (or go with it when their reference needs an element).
    /// Deletes the row of that OID (the current one when missing). Options:
    /// `deleteChild` deletes the child rows first (off: they block);
    /// `progress` is the connection's default progress object meanwhile
    /// unless it has one; `validateIntegrity` runs the referential checks;
    /// `deleteContainer` forces owned elements out and the referring rows
    /// to let go; `disableEvents` silences the events; `skipIfReferenced`
    /// answers False (action 1014) instead of failing where the checks
    /// block; `leaveParent` keeps an orphaned parent row. True when the row
    /// was deleted, or a new row cancelled; False for an empty data source,
    /// a row already deleted or a delete already running here. A failure
    /// rolls everything back and raises 118 (124 for a refusal).
    bool DeleteRow(const com::Variant &oid = com::Variant::missing(), bool deleteChild = true,
                   const std::shared_ptr<itfProgress> &progress = nullptr, bool validateIntegrity = true,
                   bool deleteContainer = false, bool disableEvents = false, bool skipIfReferenced = false,
                   bool leaveParent = false);
    /// DeleteRow on every row shown, first to last, in one transaction, the
    /// progress object told of each row (its False stops the walk and the
    /// result is False); True also for an empty data source. A failure
    /// rolls back and raises 118.
    bool DeleteSelectedRows(bool deleteChild = true, const std::shared_ptr<itfProgress> &progress = nullptr,
                            bool validateIntegrity = true, bool deleteContainer = false,
                            bool disableAllEvents = false, bool skipReferencedRows = false, bool leaveParent = false);

    // ---- row copy (transfer/RowCopy*.cpp) -------------------------------------
    /// Copies a row of this data source (the row `oid` names, else the
    /// current one, whose OID is written back) into `destination`, possibly
    /// of another database: its parent rows first, then the row, found by
    /// the matching index (`useIndexName`, chosen and written back when
    /// empty) or made new, its column values and files, and the rows its
    /// references point at, each copied once per operation. A found row is
    /// written only with `overwriteElement`; `overwriteRelated` (True, "",
    /// "@OnlyOwnerReferences@" or a list of names) says which found related
    /// rows are written too. A basic copy keeps OIDs aligned. With
    /// `excludeFields`, `onlyFields`, `ignoreParent` or
    /// `useCurrentDestinationRow` the destination row is left for the caller
    /// to save. Duplicate data on the save is settled by the one existing
    /// row with the same keys or by `conflictManager`. The destination row's
    /// OID; Empty when the row to copy is missing and the user goes on. A
    /// failure undoes the copy and raises krxrCopyDataError naming the
    /// destination and the key (inside a multi-row copy it reaches the caller
    /// unchanged).
    com::Variant CopyRowEx(clsDataSource &destination, bool overwriteElement = true,
                           const com::Variant &overwriteRelated = com::Variant::missing(),
                           QString *useIndexName = nullptr, bool basicCopy = false, bool disableEvents = false,
                           com::Variant *oid = nullptr, const QString &excludeFields = {}, bool ignoreParent = false,
                           bool useCurrentDestinationRow = false, bool disableAllParentIdentify = false,
                           const std::shared_ptr<itfDataConflict> &conflictManager = nullptr,
                           bool speedBySignatureTest = false, const QString &onlyFields = {});
    /// CopyRowEx without a list of the only fields to copy.
    com::Variant CopyRow(clsDataSource &destination, bool overwriteElement = true,
                         const com::Variant &overwriteRelated = com::Variant::missing(),
                         QString *useIndexName = nullptr, bool basicCopy = false, bool disableEvents = false,
                         com::Variant *oid = nullptr, const QString &excludeFields = {}, bool ignoreParent = false,
                         bool useCurrentDestinationRow = false, bool disableAllParentIdentify = false,
                         const std::shared_ptr<itfDataConflict> &conflictManager = nullptr,
                         bool speedBySignatureTest = false);

    // ---- copying references (transfer/RowCopy_references.cpp) -----------------
    /// Points the reference `refItem` (index or name) of the destination's
    /// current row at the destination's copies of the rows this row's
    /// reference points at: copied now unless the running operation copied
    /// them already (or, on one connection, shared rows themselves); owned
    /// elements are copied with it. With `applyDeleted` the elements of an
    /// existing destination row that this row lacks are removed (their
    /// failures skipped with `ignoreDeleteFails`). A name that is a plain
    /// column here sets the reference to the column's value. Failures are
    /// raised with "COPY REFERENCE [item], " before their text.
    void CopyReferenceEx(const com::Variant &refItem, clsDataSource &destination,
                         const com::Variant &overwriteRelated = com::Variant::missing(), bool basicCopy = false,
                         bool disableEvents = false, bool applyDeleted = true, bool ignoreDeleteFails = true,
                         const std::shared_ptr<itfDataConflict> &conflictManager = nullptr);
    /// CopyReferenceEx removing what this row lacks, failures skipped.
    void CopyReference(const com::Variant &refItem, clsDataSource &destination,
                       const com::Variant &overwriteRelated = com::Variant::missing(), bool basicCopy = false,
                       bool disableEvents = true, const std::shared_ptr<itfDataConflict> &conflictManager = nullptr);

    // ---- copying the selection (transfer/SelectedRowsCopy.cpp) ----------------
    /// Copies every row of the selection into the destination, one row copy
    /// each, in one transaction of the destination's connection (when the
    /// source's has none open) and with one copy map, so that references
    /// between copied rows point at the copies. The destination row of a
    /// source row is found by the destination's matching index (chosen when
    /// `useIndexName` is empty and written back), else made new; a found row
    /// is overwritten only with `overwriteRecord`, and not at all when the
    /// signature test finds the two rows' signatures equal. The progress
    /// object hears of each row (1017) and may stop the copy (the result is
    /// then False, the rows copied kept); without one the source
    /// connection's default progress object is asked OnStopped. A save that
    /// meets duplicate data asks the conflict manager. A failure rolls back
    /// the copy's transaction and raises krxrCopyDataError naming the
    /// destination.
    bool CopySelectedRows(clsDataSource &destination, bool overwriteRecord = true,
                          const com::Variant &overwriteRelated = com::Variant::missing(),
                          QString *useIndexName = nullptr, bool basicCopy = false,
                          const std::shared_ptr<itfProgress> &progress = nullptr, bool disableAllEvents = true,
                          const std::shared_ptr<itfDataConflict> &conflictManager = nullptr,
                          const QString &forceCopyFileFieldNames = {}, bool speedBySignatureTest = true);
    /// A multi-row copy or deletion runs on this data source.
    bool MultipleOperation() const;

    // ======== exports ===========================================================================

    // ---- exports (transfer/DataExport*.cpp) -----------------------------------
    // The exports walk the selection in its order through this data source
    // and write each row as it is read. A column is exported when it is the
    // table's OID column or one the user may see that is not a system field.
    // A file is written beside its target and put in place only when the
    // export succeeds: a failure leaves no partial file in its place.
    /// The text of a column of the current row as the exports write it: empty
    /// for no value, a text as it is, anything else formatted by its column.
    QString PresentationValue(const com::Variant &item);
    /// ExportDataEx replacing the file, with the row copy's usual options.
    void ExportData(Kestrel_ExportDataFormat exportType, const QString &fileName,
                    const std::shared_ptr<itfProgress> &progress = nullptr, const QString &fieldsSequence = {});
    /// Writes the selection to `fileName` in `exportType`; `fieldsSequence`
    /// ("," between names; empty for every column) chooses the columns of the
    /// HTML table. The options from `overwriteRecord` on are those of the row
    /// copy into a prepared database. Afterwards the data source stands on its
    /// first row.
    void ExportDataEx(Kestrel_ExportDataFormat exportType, const QString &fileName,
                      const std::shared_ptr<itfProgress> &progress, const QString &fieldsSequence,
                      bool replaceFile, bool overwriteRecord = true,
                      const com::Variant &overwriteRelated = com::Variant::missing(),
                      bool speedBySignatureTest = true, bool basicCopy = false,
                      const QString &forceCopyFileFieldNames = {}, bool disableAllEvents = true,
                      const std::shared_ptr<itfDataConflict> &conflictManager = nullptr);
    /// Writes the selection as delimited text (texts and dates quoted, numbers
    /// with their decimal separator turned away from the delimiter), always
    /// replacing the file; the data source stays where the walk ended.
    void ExportDataCSV(const QString &fileName, const QString &csvDelimiter, bool fieldsHeader,
                       const std::shared_ptr<itfProgress> &progress = nullptr, const QString &fieldsSequence = {},
                       bool addTotals = false);
    /// Writes the current row, with its inherited tables' columns and its
    /// references, to a file (added at its end with `append`), or, with no
    /// file name, its columns to the clipboard as plain text.
    void ExportRow(Kestrel_ExportRowFormat exportType, const QString &fileName = {}, bool append = false);

private:
    // What only the library may call is in clsDataSourceLibrary
    // (datasource_p.h, for the other folders) and clsDataSourceInternal
    // (clsDataSourceInternal_p.h, for the data source's own files); the
    // state is in dataSource_p.h.
    friend class clsDataSourceInternal;
    friend class clsDataSourceLibrary;
    friend struct datasource::Access;
    clsDataSource();

    class Impl;
    std::unique_ptr<Impl> d;
};
