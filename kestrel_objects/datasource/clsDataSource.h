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

/// What a data source reads of its table: the selected fields (all when
/// empty) and the clauses of its SELECT, each without its keyword.
struct DataSourceQuery {
    QString fields{};
    QString where{};
    QString orderBy{};
    QString groupBy{};
    QString having{};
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

    // ---- reading the current row again ---------------------------------------------
    /// Reads the current row again from the database (only when the data
    /// need a refresh, with `onlyIfNeeded`); True when it was read again.
    bool ResyncCurrentRow(bool onlyIfNeeded = false);
    /// Embedded-file columns (comma-separated) whose files a copy of rows always copies.
    QString ForceCopyFileFieldNames() const;
    void setForceCopyFileFieldNames(const QString &value);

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

    // ---- linked data sources ---------------------------------------------------

    // ---- hierarchy: parents, children, other tables (clsDataSource_hierarchyMembers.inc)
#define KESTREL_DATASOURCE_CLASS_BODY
#include "datasource/clsDataSource_hierarchyMembers.inc"
#undef KESTREL_DATASOURCE_CLASS_BODY

    // ---- references (clsDataSource_referenceMembers.inc) -----------------------
#define KESTREL_DATASOURCE_CLASS_BODY
#include "datasource/clsDataSource_referenceMembers.inc"
#undef KESTREL_DATASOURCE_CLASS_BODY

    // ---- deletion and copy (clsDataSource_deleteCopyMembers.inc) ---------------
#define KESTREL_DATASOURCE_CLASS_BODY
#include "datasource/clsDataSource_deleteCopyMembers.inc"
#undef KESTREL_DATASOURCE_CLASS_BODY

    // ---- exports (clsDataSource_exportMembers.inc) -----------------------------
#define KESTREL_DATASOURCE_CLASS_BODY
#include "datasource/clsDataSource_exportMembers.inc"
#undef KESTREL_DATASOURCE_CLASS_BODY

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

    // ---- row signatures ------------------------------------------------------
    /// The signature of the current row (0 on a database without them).
    double RowSignature(bool formattedForQuery = false);
    /// Stamps the row with this workstation's signature (a copied row keeps
    /// its own unless forced).
    void RefreshRowSignature(bool forceSign = false);
    /// Another workstation wrote the row since it was read.
    bool RowSignatureChanged();

    // ---- column values (declared in clsDataSource_columnMembers.inc) ----------
#define KESTREL_DATASOURCE_CLASS_BODY
#include "datasource/clsDataSource_columnMembers.inc"
#undef KESTREL_DATASOURCE_CLASS_BODY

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

    // ---- copying (clsDataSource_copy.cpp) ----------------------------------------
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

private:
    // What only the library may call is in clsDataSourceInternal
    // (clsDataSourceInternal_p.h); the state is in dataSource_p.h.
    friend class clsDataSourceInternal;
    friend struct datasource::Access;
    clsDataSource();

    class Impl;
    std::unique_ptr<Impl> d;
};
