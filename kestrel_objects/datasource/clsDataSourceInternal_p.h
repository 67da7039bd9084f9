#pragma once

// Private to the data source's files: the members of clsDataSource that only
// they call (the pattern is described in connection/connection_p.h).
// What the library's other folders call is in datasource_p.h, the base of
// this class.

#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "datasource/datasource_p.h"
#include "datasource/rows/rowChanges_p.h"
#include "util/modGlobal_errors.h"

class clsEventLevelNotifyData;
class clsItemCount;

namespace datasource {
struct ContainerWhereInputs;
}

class clsDataSourceInternal final : public clsDataSourceLibrary {
public:
    clsDataSourceInternal() = delete;

    // ---- selection -------------------------------------------------------------
    /// The value would change SelWhere or the WHERE of the last query.
    static bool SelWhereDiffers(DS &ds, const QString &value);
    /// Applies FilterComplete to a recordset (null: the data source's own).
    static void ApplyFilter(DS &ds, const ado::RecordsetPtr &rs);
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
    static DSPtr RefreshInternal(DS &ds, bool currentRow, bool forceNewQuery, bool onlyForAddingRecords,
                                 Kestrel_OptionBoolean keepRowPosition, bool keepParentLink);
    static DSPtr RefreshKeepPosition(DS &ds, bool currentRow, bool forceNewQuery);
    /// The recordset the data's rows are read into, set to read as the data
    /// source's options say.
    static ado::RecordsetPtr RowsRecordset(DS &ds);
    static ado::RecordsetPtr OpenQueryRecordset(DS &ds, const QString &query, const ado::RecordsetPtr &rs,
                                                bool async);
    static void RequeryData(DS &ds, bool &newData, bool &rebuilt, bool onlyForAdding);
    static void ApplyRecordsetSort(DS &ds, const ado::RecordsetPtr &rs, const QString &sort);

    // ---- recordset access ---------------------------------------------------------
    /// Installs a recordset (closing the data held first).
    static void SetRecordset(DS &ds, const ado::RecordsetPtr &rs);
    static bool RowsAddedElsewhere(const DS &ds);
    static bool RowsUpdatedElsewhere(const DS &ds);
    static bool RowsDeletedElsewhere(const DS &ds);
    static bool DataChangedElsewhere(const DS &ds);
    /// Raises the positioning error; while a row cancel runs it returns quietly.
    static void RaisePositioningError(DS &ds);

    // ---- row identity ------------------------------------------------------------
    /// Finds the row whose `keyOrColumn` holds `value`; null stands for the OID column.
    static bool FindRowByColumnValue(DS &ds, const std::shared_ptr<clsDefColumn> &keyOrColumn,
                                     const com::Variant &value, bool setSelection);

    // ---- raising events (own events object, and a shared record's lender's) -------
    static void RaiseOnNewRow(DS &ds);
    static void RaiseOnCancelRow(DS &ds);
    static void RaiseOnUpdateRow(DS &ds);
    static void RaiseOnDeleteRow(DS &ds);
    static void RaiseOnSelectParent(DS &ds, DSPtr &parent);
    static void RaiseOnSelectReference(DS &ds, DSPtr &referenced, QString &referenceName);
    static void RaiseOnNewReference(DS &ds, DSPtr &referenced, QString &referenceName);
    static void RaiseOnSetParent(DS &ds, QString &parentTableName);
    static void RaiseOnSelect(DS &ds);
    /// `keyFresh`: the cached OID was read from the row after its write and
    /// nothing ran since.
    static void RaiseOnExAfterUpdateRow(DS &ds, bool parentUpdated, bool notifyContainer, bool notifyChild,
                                        bool keyFresh = false);
    static void RaiseOnExAfterCancelRow(DS &ds, bool parentCanceled, bool notifyContainer, bool notifyChild);
    static void RaiseOnExAfterDeleteRow(DS &ds, com::Variant &rowOID, bool notifyContainer, bool notifyChild);
    static void RaiseOnExChangeRowNotifyChild(DS &ds, bool &end, QString &originTable);
    static void RaiseOnExChangeRowNotifyContainer(DS &ds, bool &end, QString &originTable);
    static void RaiseOnCancelField(DS &ds, QString &columnName);
    static void RaiseOnCancelReference(DS &ds, DSPtr &referenced, QString &referenceName, bool &deleting,
                                       bool &inMemory);
    static void RaiseOnStateChange(DS &ds, bool end, QString &originTable);
    static void RaiseOnBindChild(DS &ds, DSPtr &child);
    static void RaiseOnBindReference(DS &ds, DSPtr &reference);
    static void RaiseOnUnbindRequest(DS &ds);
    static void RaiseOnUpdateField(DS &ds, QString &columnName);
    /// `column`, when given, is the table's column of the name (see NotifyOnBeforeUpdateField).
    static void RaiseOnBeforeUpdateField(DS &ds, QString &columnName, const clsDefColumn *column = nullptr);
    /// The two above for a change of `column`, when they would only count it.
    static bool FieldEventsUnheard(const DS &ds, const clsDefColumn &column);
    /// The same, for a column FieldNotificationsPlain holds for.
    static bool FieldEventsUnheard(const DS &ds);
    static void CountUnheardFieldEvents(DS &ds, int count);
    /// Whether the update notifications of a reference of the row reach nobody.
    static bool ReferenceUpdateUnheard(const DS &ds);
    static bool RaiseOnBeforeUpdateReference(DS &ds, DSPtr &referenced, QString &referenceName, bool &deleting,
                                             bool &inMemory, LevelPtr &level, bool skipCompleteEvent,
                                             bool resetCounters);
    static bool RaiseOnUpdateReference(DS &ds, DSPtr &referenced, QString &referenceName, bool &deleting,
                                       bool &inMemory, LevelPtr &level, bool skipCompleteEvent, bool resetCounters);
    static bool RaiseOnTestChild(DS &ds, QString &childTable, com::Variant &rowOID, DSPtr &returnDS, DSPtr &ignoreDS,
                                 bool editing);
    static void RaiseOnMove(DS &ds);
    static void RaiseOnRefreshRecordset(DS &ds);
    static void RaiseOnSetFilter(DS &ds);
    static void RaiseOnClose(DS &ds);
    static void RaiseOnGetHierarchyObjects(DS &ds, QString &tableOIDs, bool startIntegrity,
                                           std::shared_ptr<clsIntegrityInfo> &integrityInfo);

    // ---- options and guards --------------------------------------------------------
    static void setLastAccessTimer(DS &ds, float value);
    static void setRecordFixed(DS &ds, bool value);
    /// Error 113 while the current row is pinned for a multiple operation.
    static void CheckRecordFixed(const DS &ds);
    static void setHierarchyIntegrityInfoNotifyed(DS &ds, bool value);
    static void setTransID(DS &ds, const com::Variant &value);

    // ---- lifetime ------------------------------------------------------------------
    static void CloseDataInternal(DS &ds, bool force, bool fromDestruction);
    /// Per-row working state back to its start.
    static void ResetRowState(DS &ds, bool keepEventLevels);
    static void ClearColumnsChanged(DS &ds);

    // ---- sharing open data ---------------------------------------------------------
    /// The rows and counters another data source lends, with its change records.
    struct SharedDataArgs {
        ado::RecordsetPtr recordset;
        std::shared_ptr<clsItemCount> refCounter, cloneCounter;
        datasource::RowChanges::Shared changes;
        QString lastQueryWhere, lastQuery, passThroughQuery;
        bool releaseRecordsetWithoutClose = false;
    };
    static SharedDataArgs SharedDataOf(DS &ds);
    static void ShareDataByReference(DS &ds, const SharedDataArgs &args);
    static void ShareDataByClone(DS &ds, const SharedDataArgs &args);
    static void AttachOwnRecordset(DS &ds, const ado::RecordsetPtr &rs);
    /// Leaves the counters of the recordset family the data source is in,
    /// telling whether it was counted as a clone and as the holder.
    static void LeaveRecordsetCounters(DS &ds, bool &wasClone, bool &wasHolder);
    /// Takes `rs` as its own recordset in place of the one held, which is
    /// let go as closing the data lets it go, with nothing else of a close
    /// (no events, locks, transactions or links touched).
    static void ExchangeOwnRecordset(DS &ds, const ado::RecordsetPtr &rs);
    /// The new data source may take this one's open data.
    static bool CanShareDataWith(DS &ds, DS &newDS, bool includeChanging);
    /// Updates the counters of the recordset family (error 113 when a second
    /// holder would take the rows by reference).
    static void UpdateShareCounter(DS &ds, bool release);
    static void UpdateCloneCounter(DS &ds, bool release);

    // ---- table notifications ---------------------------------------------------------
    static bool IsEditingRow(DS &ds, const com::Variant &oid, DS *exclude, bool ignoreParent, bool testChildren);
    /// What GetCurrentRowOID answers when it has nothing to read (the locked
    /// row, or the key known for the current row); null when it would read.
    static const com::Variant *KnownCurrentRowOID(const DS &ds);
    /// Takes the current row out of the rows read; True when it is gone.
    static bool RemoveDeletedRow(DS &ds);
    /// True when the row was read again.
    static bool ResyncUpdatedRow(DS &ds, const com::Variant &resyncKey);

    // ---- recordset events and row changes ----------------------------------------------
    static void MoveCompleteInternal(DS &ds, bool afterDelete);
    static void NotifyRowChange(DS &ds, bool end, QString &originTable, bool force);
    static void NotifyContainerRowChange(DS &ds, bool end);
    static const LevelPtr &EventLevelNotifyData(DS &ds);
    static LevelPtr ReferenceEventNotifyData(const DS &ds);
    static void setReferenceEventNotifyData(DS &ds, const LevelPtr &level);

    // ---- row editing services ------------------------------------------------------------
    static bool IsRecordAdding(const DS &ds);
    static bool IsRecordEditing(const DS &ds, bool ignoreParent);
    /// IsRecordEditing of open data whose record in view is `record`.
    static bool IsRecordEditingAt(const DS &ds, const ado::RecordsetPtr &record, bool ignoreParent);
    static bool IsRecordChanging(const DS &ds, bool ignoreParent);
    static bool IsRecordInvalid(const DS &ds, const ado::RecordsetPtr &rs);
    /// IsRecordInvalid of the record in view, which the caller holds already.
    static bool IsCurrentRecordInvalid(const DS &ds, const ado::RecordsetPtr &current);
    // ---- temporary and shared records (clsDataSource_records.cpp) ----------------------
    /// True when a temporary record is open (or was just opened) for the row.
    /// `atRest`: the caller knows the data source stands on a stored row
    /// with no change or row operation under way.
    static bool OpenTemporaryRecordIfNeeded(DS &ds, bool newRow, bool filtered, bool atRest = false);
    static ado::RecordsetPtr OpenTemporaryRecord(DS &ds, bool newRow);
    /// What was done to the row there reaches the own rows, unless `noSync`.
    static void CloseTemporaryRecord(DS &ds, bool noSync);
    static void UnshareRecord(DS &ds, bool markUpdated = false, const com::Variant &oid = com::Variant::missing(),
                              bool noSync = false);
    /// With `permanent` False the own row is brought up to date and the sharing goes on.
    static void UnshareRecordEx(DS &ds, bool markUpdated, const com::Variant &oid, bool permanent, bool noSync);
    static void ShareRecordWith(DS &ds, DS &other);
    static bool TryShareCurrentRecord(DS &ds);
    static bool SyncRowAfterUnshare(DS &ds, const ado::RecordsetPtr &record, const com::Variant &oid);
    static void ResetChangedRows(DS &ds);
    static void ForgetChangedRow(DS &ds, const com::Variant &oid);
    // ---- stands for the data source's own
    static QString BuildResyncCommand(DS &ds, const com::Variant &fields, bool simple, const com::Variant &keyValue,
                                      const QString &extra);
    static void SetResyncCommand(DS &ds, const ado::RecordsetPtr &rs,
                                 const com::Variant &fields = com::Variant::missing(), bool simple = false,
                                 const com::Variant &keyValue = com::Variant::missing(), const QString &extra = {});
    /// True when the record was read again (also when it turned out changed
    /// or gone meanwhile); `valuesRead`, when given, tells whether the values
    /// came in.
    static bool ResyncRecord(DS &ds, const ado::RecordsetPtr &rs, const QString &extra = {},
                             const com::Variant &oid = com::Variant::missing(), bool *valuesRead = nullptr);
    /// The same, False also when the row turned out deleted in the database.
    static bool ResyncRecordKept(DS &ds, const ado::RecordsetPtr &rs);
    /// The write numbers of the data source's connections now.
    static uint64_t ConnectionGeneration(const DS &ds);
    /// The row `oid` (any row when Missing) holds what its own write read
    /// back: nothing noted since, and nothing run on the connections since
    /// that may have changed the table.
    static bool ReadBackHolds(const DS &ds, const com::Variant &oid);
    static bool AutoResyncIfNeeded(DS &ds);
    /// The reference notifications of a container row that follows a change
    /// of `referenced`; True when the container row is to be written.
    static bool NotifyBeforeUpdateReference(DS &ds, DSPtr &referenced, QString &referenceName, bool &deleting,
                                            bool &inMemory);
    static bool NotifyUpdateReference(DS &ds, DSPtr &referenced, QString &referenceName, bool &deleting,
                                      bool &inMemory);
    /// True when every differing value was copied; a blocking failure is saved.
    static bool CopyRecordValues(DS &ds, const ado::RecordsetPtr &local, const ado::RecordsetPtr &source);
    /// True when every value as first read is what the database holds; the
    /// differences are reported a line each.
    static bool CompareOriginalValues(DS &ds, const ado::RecordsetPtr &local, const ado::RecordsetPtr &database,
                                      QString &report);
    /// The recordset's filter is a criteria text.
    static bool HasFilterCriteria(const ado::RecordsetPtr &rs);
    // ---- row and table locks (clsDataSource_locks.cpp) ----------------------------------
    static bool LockedRowByThis(const DS &ds, const com::Variant &oid = com::Variant::missing());
    static bool LockedRowByConnection(const DS &ds, const com::Variant &oid = com::Variant::missing());
    static bool LockedRowByContainer(const DS &ds);
    static bool LockedRow(const DS &ds, const com::Variant &oid, bool includeCurrent);
    static bool HasOwnerContainer(const DS &ds);
    /// Locks (or releases) a row, the current one when the OID is missing;
    /// a failure comes back with the lock's own words in front.
    static void LockRow(DS &ds, bool lock, const com::Variant &oid = com::Variant::missing());
    static void LockRowTake(DS &ds, const com::Variant &oid);
    static void LockRowRelease(DS &ds, const com::Variant &oid);
    /// The DBMS's own lock of the current row, where the dialect has one.
    static void LockRowNative(DS &ds);
    /// Locks the row unless this data source, its connection or its owner
    /// container already holds it.
    static void LockRowIfNeededEx(DS &ds, const com::Variant &oid);
    /// The lifecycle's lock of the current row: only under a row-lock mode,
    /// with multi-user access heeded and a valid row.
    static void LockRowIfNeeded(DS &ds);
    /// Before a change relative to a column's present value (an amount added
    /// to a stock or a total): the row that holds the column, when its edit
    /// has not started, is locked and read again when another workstation
    /// changed it, so that the change adds to what is stored now. Answers the
    /// data source whose row it locked here, null when it locked none.
    static std::shared_ptr<DS> HoldRowForRelativeChange(DS &ds, const com::Variant &item);
    /// After the relative change: a row locked by the hold whose edit did not
    /// start (the change failed or left the value as it was) is let go.
    static void LetGoOfUnchangedHeldRow(const std::shared_ptr<DS> &held);
    /// Lets go of a table lock taken until the next update or cancel.
    static void ReleaseTableLockIfHeld(DS &ds);
    /// The cancel engine: True when something pending was cancelled, a
    /// lock released or the linked parent cancelled.
    static bool CancelRowInternal(DS &ds, bool ignoreParent, bool notifyContainer, bool notifyChild,
                                  bool parentCanceled);
    /// Drops the pending changes of the current record (and its parent's)
    /// without any event, before a delete.
    static void CancelPendingBatch(DS &ds);
    /// The update engine; returns the row's OID (the current one when
    /// nothing was to be written or an update already runs).
    static com::Variant UpdateRowInternal(DS &ds, bool ignoreParent, bool notifyContainer, bool notifyChild,
                                          bool parentUpdated, bool ignoreClassNotification);
    /// The integrity-collected container rows that follow indirect changes
    /// hear of a change of this row (`referenced`: null for this one).
    static void UpdateManagedContainers(DS &ds, bool &deleting, bool &inMemory, bool before, DSPtr referenced);
    /// The physical write of the pending row: the cursor, or an INSERT or
    /// UPDATE of its own; a new row's key is read back. `adding`: whether
    /// the row is a new one. True when the key the record sink read from the
    /// row the cursor stored is kept, and nobody heard of the row since.
    /// `storedByParent`: the parent's part of a shared row was just written
    /// with that signature (a new row of this part then updates that row).
    static bool WriteRowInternal(DS &ds, bool adding, const com::Variant &storedByParent = {});
    /// After a statement wrote the row: the record, disconnected, takes the
    /// row as written and the new key. True when the row was read again.
    static bool CompleteWrittenRow(DS &ds, const ado::RecordsetPtr &record, const com::Variant &newOID, bool adding,
                                   modGlobal::ErrorInfo &failure);
    /// Undoes what a failed update left: the lock, a row already inserted,
    /// the edit of a row already written; adds its own failure to `description`.
    static void RecoverFailedUpdate(DS &ds, QString &description, bool wasAdding, bool inAfterUpdate);
    /// Makes room for a new row whose write met a duplicate key: the
    /// container lets go of the element it owned, or the duplicates are
    /// deleted once the user agrees. True when the write is to be tried
    /// again; a failure of the container's step is added to `failure`.
    static bool ResolveDuplicateKey(DS &ds, modGlobal::ErrorInfo &failure);
    /// The INSERT the write engine runs for a new row by statement: as
    /// GetQueryInsertString, with a key the program gave the row written as
    /// the cursor writes it. Parameters go to `cmd`, made on the first one.
    static QString RowInsertStatement(DS &ds, ado::CommandPtr &cmd);
    /// The fields that key the current row for a custom connection's write:
    /// one index's columns, or every unique index's separated by ",,".
    static QString GetUpdateKeyFields(DS &ds);

    // ---- column values ----------------------------------------------------------------------
    /// The field of a column in a recordset (null: the current Record).
    static ado::FieldPtr ColExistInternal(const DS &ds, const QString &name, const ado::RecordsetPtr &rs);
    /// The column lookup behind ColField; with `noRecordset` a position, or a
    /// name that only the recordset could resolve, raises instead of opening.
    static std::shared_ptr<clsDefColumn> GetColFieldInternal(DS &ds, const com::Variant &item, QString &returnPath,
                                                             bool noRecordset);
    /// The column of the table chain a name stands for (a single reference's
    /// name: its link column); null when none.
    static std::shared_ptr<clsDefColumn> FindColField(const DS &ds, const QString &name);
    /// The table of the chain that declares the reference; `name` may become
    /// the reference a link column or query field stands for.
    static std::shared_ptr<clsTable> FindReferenceTable(const DS &ds, QString &name, bool fail);
    /// One value of the column under the current selection; Null without rows.
    static com::Variant QueryColValue(DS &ds, const QString &name);
    /// Sets (or clears) status bits of a column (item as ColStatus); the new
    /// word, 0 when the column has none. Ending a write (clearing bits 1 or
    /// 2 of a word holding them) marks the column changed (bit 4).
    static int16_t SetColStatus(DS &ds, const com::Variant &item, int32_t bits, bool clear);
    /// The same for a column in hand; bits 0 reads the status.
    static int16_t SetColStatusOf(DS &ds, const clsDefColumn &column, int16_t bits, bool clear);
    /// Replaces the whole status word of a column.
    static void AssignColStatus(DS &ds, const com::Variant &item, int16_t word);
    /// ColReferenceOID; `byDefinition` reads the stored link through
    /// GetColValueByDef, so that closed data are queried instead of opened.
    static com::Variant GetColReferenceOIDInternal(DS &ds, const com::Variant &item, bool formatted,
                                                   const com::Variant &refOID, bool byDefinition);
    /// The column's value of the current row: by query while the data are closed.
    static com::Variant GetColValueByDef(DS &ds, const clsDefColumn &column);
    static com::Variant QueryColValueByDef(DS &ds, const clsDefColumn &column);
    /// The field name of an item: a 1-based position of the recordset's
    /// fields (a number or numeric text), else the item's text.
    static QString ItemName(DS &ds, const com::Variant &item);
    /// The resolver of every column read. `customValue` receives the stored
    /// form, `nullState` turns True for an empty value (never back), `record`
    /// null reads the current Record, `column` receives the definition found.
    static com::Variant GetColValueInternal(DS &ds, const com::Variant &item, bool original, bool dbForm,
                                            com::Variant &customValue, bool &nullState, ado::RecordsetPtr &record,
                                            std::shared_ptr<clsDefColumn> &column);
    /// The resolver's answer for a declared column (not a custom one) of the
    /// own recordset's current stored row, found through the names already
    /// read; false, with nothing done, for any other item or row. A caller
    /// that needs only the value passes null `customValue` and `nullState`.
    /// `original` reads the value the row was read with.
    static bool ReadStoredColumn(DS &ds, const com::Variant &item, bool dbForm, com::Variant &value,
                                 com::Variant *customValue, bool *nullState, std::shared_ptr<clsDefColumn> *column,
                                 bool original = false);
    /// ReadStoredColumn of the OID column, presented.
    static bool ReadStoredKey(DS &ds, com::Variant &value);
    /// A declared column's value as read becomes the one presented: its
    /// custom format, an empty text for a required text stored as Null where
    /// the DBMS keeps no empty texts, a blank number as Null, a Boolean.
    /// `customValue` and `nullState` may be null (not wanted).
    static void PresentColumnValue(DS &ds, const clsDefColumn &column, com::Variant &value, bool dbForm,
                                   com::Variant *customValue, bool *nullState);
    /// Reports a failed read of a column with the data source and column
    /// names (a cancellation as such).
    static void RaiseReadFailure(DS &ds, const QString &name, const com::ComError &e);
    /// Walks a dotted path node by node through references, containers and
    /// children; returns the data source reached and its column's name. A
    /// read narrows closed node data; a write stops on a redefined column.
    static DSPtr WalkDataPath(DS &ds, const QString &path, bool forWrite, QString &column);
    /// A dotted path read on the data source it leads to.
    static com::Variant ColValuePath(DS &ds, const QString &path, bool original, bool dbForm,
                                     com::Variant &customValue, bool &nullState,
                                     std::shared_ptr<clsDefColumn> &column);
    /// A name that is neither a column nor a reference of the own table.
    static com::Variant ColValueOther(DS &ds, const QString &name, com::Variant value, bool found, bool inChange,
                                      bool original, bool dbForm, com::Variant &customValue, bool &nullState,
                                      const ado::RecordsetPtr &record);
    /// The value (the given one, or read when `customValue` is missing) and
    /// whether it counts as empty: a segmented text equal to its blank
    /// template counts too.
    static com::Variant GetColValueNullState(DS &ds, const com::Variant &item, const com::Variant &customValue,
                                             bool &nullState);
    /// The Integer 0 for an empty value or one that is no number, Booleans
    /// as -1/0, any other number (a numeric text too) as it is.
    static com::Variant ToNumericValue(const com::Variant &value);
    /// The writers behind the typed lets (clsDataSource_typedvalues.cpp):
    /// an empty value as "", a text by its yes/no word, a date as its time.
    static void SetColValueStr(DS &ds, const com::Variant &item, const com::Variant &value);
    static void SetColValueBool(DS &ds, const com::Variant &item, const com::Variant &value);
    static void SetColValueTime(DS &ds, const com::Variant &item, const com::Variant &value);
    /// The trace line of a column read or write.
    static void TraceColumn(const DS &ds, const QString &verb, const com::Variant &item, const com::Variant &value,
                            float started);
    static com::Variant ColValueDB(const DS &ds, const QString &name) { return ds.ColValueDB(name); }
    static void setColValueDB(DS &ds, const QString &name, const com::Variant &value);
    /// Writes a column of the own table (a null definition for the OID and
    /// link fields), with the concurrent-change retry and the failure handling.
    static void WriteColumn(DS &ds, const QString &name, const std::shared_ptr<clsDefColumn> &column,
                            com::Variant &value, bool disableCustomDBEncode);
    [[noreturn]] static void FailWrite(DS &ds, const QString &name, const std::shared_ptr<clsDefColumn> &column,
                                       const ado::FieldPtr &field, const com::Variant &oldValue,
                                       const com::Variant &newValue, const com::Variant &given, bool wasNotEditing,
                                       int32_t number, QString description);
    static void WriteCustomColumn(DS &ds, const std::shared_ptr<clsDefColumn> &column, const com::Variant &oldValue,
                                  const com::Variant &newValue, bool disableCustomDBEncode);
    static void WriteFieldByType(DS &ds, const QString &item, const std::shared_ptr<clsDefColumn> &column,
                                 const ado::FieldPtr &field, const com::Variant &oldValue, const com::Variant &newValue);
    /// Writes a text, padded or cut to the field with the table's filler.
    static void SetTextFieldValue(DS &ds, const ado::FieldPtr &field, const com::Variant &value);
    static void RestoreColValueOnError(DS &ds, const QString &name, const com::Variant &value, QString &description);
    static void CancelRowOnError(DS &ds, QString &description);
    /// Reads the current record again from the database.
    static bool TryRefreshRecord(DS &ds);
    /// Re-reads a row locked here that another workstation changed; always False.
    static bool CheckPessimisticRowRefresh(DS &ds);
    /// Sets a reference's element by its key through the reference engine; True when it changed.
    static bool SetReferenceByRefOID(DS &ds, const QString &referenceName, const com::Variant &oid);
    // ---- memos (clsDataSource_memos.cpp) -----------------------------------------------------
    /// Stores the memo here only: any entry under the key goes, the value
    /// comes last.
    static void MemoSetItem(DS &ds, const com::Variant &key, const com::Variant &value);
    // ---- custom segmented columns (clsDataSource_customfields.cpp) ---------------------------
    /// The definition evaluated against the current row: text, or in value
    /// mode the column's value (a lone numeric field as it is, a sum as a
    /// number). `requiredMissing` turns True for an empty required segment.
    /// A bad definition raises 105.
    static com::Variant ParseCustomFieldDefinition(DS &ds, const QString &definition, bool spaceEmptyValue,
                                                   bool original, bool valueMode, bool &requiredMissing,
                                                   ado::RecordsetPtr &record);
    /// Writes the text into the column's segment columns, with the field
    /// events, and asks when the column then reads otherwise; returns what it reads.
    static QString SetCustomFieldValue(DS &ds, const std::shared_ptr<clsDefColumn> &column, const QString &requested);
    // ---- embedded files (clsDataSource_files.cpp) ------------------------------------------
    // (clsDataSource_fileStore.cpp)
    static void AddPendingFileDelete(DS &ds, const QString &absolutePath);
    /// Settles the files of the edit that ended: with `rowWritten` the new
    /// contents staged for the row's files take their places; then the
    /// listed files that neither a file column of the current row (none
    /// while a row is added or invalid) nor a row stored in the database
    /// names are deleted, and the list is emptied.
    static void DeletePendingFiles(DS &ds, bool rowWritten = false);
    /// The files an absolute path (a group value too) finds in the column
    /// files' store; raises when the search itself fails.
    static QStringList FindColumnFiles(DS &ds, const QString &absolutePath);
    /// Whether the custom column `name` has all its segments in `recordset`
    /// (null: the current record), the ones found listed in `foundSegments`;
    /// a plain column answers whether it is a field itself, False when
    /// `segmentsOnly`. `column` is taken when it is that name's, else found.
    static bool ColExistCustomSegmentsInternal(DS &ds, const QString &name, QString &foundSegments,
                                               const ado::RecordsetPtr &recordset, bool segmentsOnly,
                                               std::shared_ptr<clsDefColumn> &column);
    /// Asks once, lists the column's files for deletion (or deletes them at
    /// once for a row that writes nothing more) and clears the value.
    static void DeleteColumnFiles(DS &ds, const std::shared_ptr<clsDefColumn> &column);
    /// Points the reference at the row of its table whose code is `code`.
    static void SetReferenceByCode(DS &ds, const QString &referenceName, const QString &code);

    // ---- new rows ----------------------------------------------------------------------------
    /// Applies a name/value list to the current row: columns, single
    /// references (an OID), columns of parent tables; Empty values and
    /// unknown names are skipped. True when something was set.
    static bool SetMatchFieldsRow(DS &ds, const DS::FieldValues &values);
    /// The column a reference's data source is ordered by when the caller
    /// gives none: its description (else code) column, provided a chain of
    /// mandatory references leads to a plain column; empty otherwise.
    static QString GetReferenceDefaultOrderBy(const clsDefReference &reference);
    /// The row current before the pending new row began.
    static com::Variant NewRowPreviousOID(const DS &ds);

    // ---- row validation (clsDataSource_validation.cpp) ------------------------------------
    /// One column, reference or field path: Null (150), outside the
    /// constant selections (151, `message` from the column), too few
    /// elements (125) or an empty single reference (150), with a message.
    static Kestrel_ErrorCode ValidateRequiredValue(DS &ds, const QString &item, QString &message);
    /// Deletes the owned elements of a single reference recorded during the
    /// edit that the row no longer names; the record of them is emptied.
    static void CancelOwnedReferenceElements(DS &ds, const std::shared_ptr<clsDefReference> &reference);

    // ---- row editing state -----------------------------------------------------------------
    static void setRowValidating(DS &ds, bool value);
    static std::shared_ptr<datasource::OIDList> AddedRowOIDs(const DS &ds);
    static std::shared_ptr<datasource::OIDList> UpdatedRowOIDs(const DS &ds);

    // ---- row signatures -------------------------------------------------------------------
    /// RefreshRowSignature; `addingInOwnRows`: the caller found the row
    /// being added in the data source's own rows.
    static void RefreshRowSignatureOf(DS &ds, bool forceSign, bool addingInOwnRows);
    /// The stored signature differs from the one read (a difference that is
    /// only this data source's new stamp does not count); `text` tells both.
    static bool TestRowSignature(DS &ds, QString &text, double &stored);
    /// Before the cursor changes the row: refuses a row that another data
    /// source here edits (113, after asking) or that another workstation
    /// wrote since it was read (126, naming the user, computer and time).
    /// Without `testNeeded` a row this connection has locked is not compared.
    static void TestRowEditedByOthers(DS &ds, bool testNeeded);
    /// Raises the concurrent-change error (126): who changed the row and
    /// when, and `signatureText`; without anyone or any change of the table
    /// to name, only when `evenUnnamed`.
    static void ReportRowChangedByOthers(DS &ds, const QString &signatureText, double stored, bool evenUnnamed);
    /// What an UPDATE of an edited row adds to its criteria so that it finds
    /// the row only with the signature it was read with; empty for a table
    /// or a selection without signatures.
    /// `storedByParent`, when given: what the write of the parent's part of
    /// a row shared with it (SharesRowWith) left stored, instead of what the
    /// row was read with.
    static QString SignatureWriteGuard(DS &ds, const ado::RecordsetPtr &record,
                                       const com::Variant &storedByParent = {});
    /// A child that extends its parent: its row and its linked parent's are
    /// one physical row, with one signature.
    static bool SharesRowWith(const DS &child, const DS &parent);
    /// The signature a write of the row finds it by: `storedByParent` when
    /// given, else the one read.
    static com::Variant SignatureAsRead(DS &ds, const ado::RecordsetPtr &record,
                                        const com::Variant &storedByParent = {});
    /// For a row shared with the linked parent: the signature the parent's
    /// part left stored, when this part is to be written into it (a new
    /// part, or one read as the row the parent's last write replaced);
    /// Empty otherwise.
    static com::Variant SignatureStoredByParent(DS &ds, DS &parent, bool adding);
    /// The row's own new stamp is made to differ from the one the parent's
    /// part was just written with, so that the second write can be told apart.
    static void SignApartFrom(DS &ds, const com::Variant &storedByParent);
    /// The row, not written, shares the parent's row that was: it takes the
    /// parent's signature when it read what that write replaced.
    static void SettleSharedRow(DS &ds);
    /// After a write of the shared row: the linked parents that share it
    /// and read what the write replaced take the signature written.
    static void SettleSharedParents(DS &ds);
    /// Before the parent's part of a shared row is written: the two parts
    /// must have been read as one row; this part read before a change made
    /// elsewhere is refused (126).
    static void RefuseSharedRowReadApart(DS &ds, DS &parent);
    /// The write of an edited row found its row no more as it was read:
    /// raises 126 naming the other workstation, or 113 for a row gone.
    static void RefuseWriteOverChange(DS &ds);
    /// The value as a literal of the connection's DBMS, as stored.
    static QString ColValueForQueryDB(const DS &ds, const QString &name);

    // ---- linked data sources ---------------------------------------------------------------
    /// While a hierarchy check runs: a row it collected that a linked child
    /// now stands on is the child's; the collected data source lets it go.
    static void LetGoRowsOfLinkedChildren(DS &ds);
    /// The data source has a linked parent on a valid row and its own row is
    /// a child of that row.
    static bool StandsUnderLinkedParent(DS &ds);
    static void SetParentOIDValue(DS &ds, const com::Variant &oid, bool markResync);
    static bool ParentRecordEditing(const DS &ds, const QString &objectName);
    static bool ParentRecordChanging(const DS &ds, const QString &objectName);
    /// A parent up the chain is in change (with `checkUniqueFields`: with a
    /// unique column not yet changed).
    static bool ParentRecordChangingInChain(const DS &ds, const QString &objectName, bool checkUniqueFields);
    /// The position of the first text equal to the name in any case; -1 when none.
    static int16_t FindNameInArray(const std::vector<com::Variant> &list, const QString &name);
    /// What a derived data source takes over: the confirmations switched on,
    /// the multi-user access (the locking not on a system table).
    static void PassConfirmationsAndAccess(DS &from, DS &to);
    /// The five event switches of one events object copied to another's.
    static void CopyEventSwitches(const DS &from, DS &to);
    /// The same, with the general and container switches given: a derived
    /// data source may take either of them from the other.
    static void CopyEventSwitches(const DS &from, DS &to, bool disableEvents, bool disableContainerEvents);
    /// Events off on a data source made from another when the other has
    /// them off; never switched on, so the new one keeps what it set itself.
    static void EventsOffLike(const DS &from, DS &to);
    static DSPtr GetParentEx(DS &ds, bool onlyCurrentRow, Kestrel_OptionBoolean useCache,
                             Kestrel_QueryOptions completeInfo, const QString &objectName, bool readOnly,
                             bool disableOnSelect);
    // Container binding.
    /// GetContainer with the OnSelect switch; `found` receives the reference.
    static DSPtr GetContainerEx(DS &ds, const com::Variant &item, Kestrel_OptionBoolean useCache,
                                Kestrel_QueryOptions completeInfo, Kestrel_OptionDataLink link, int32_t maxRows,
                                bool readOnly, const QString &where, bool disableOnSelect,
                                std::shared_ptr<clsDefReference> *found = nullptr);
    /// Binds (or, without reference or container, unbinds) and follows the
    /// container's events; False when the binding is already that one.
    static bool SetContainerReferenceInternal(DS &ds, const std::shared_ptr<clsDefReference> &reference,
                                              const DSPtr &container, bool forSelection);
    /// The binding was made by a hierarchy-integrity check.
    static bool ContainerBoundForIntegrity(const DS &ds);
    static void setContainerBoundForIntegrity(DS &ds, bool value);
    // Setting the parent and the hierarchy-integrity check.
    /// SetParent with the parent given as an OID or (when not null) a data source.
    static void SetParentEx(DS &ds, const com::Variant &oid, const DSPtr &parentDS, const QString &parentName);
    /// Collects the correlated rows of the current row and asks once; a
    /// failure (a refusal among them) lets everything collected go again.
    /// `collected` grows by the child rows this call collected itself.
    static void StartDataHierarchyIntegrity(DS &ds, std::shared_ptr<clsIntegrityInfo> &counts, int16_t &collected);
    /// The summary question, once per check.
    static void NotifyHierarchyIntegrityInfo(DS &ds);
    static void EndDataHierarchyIntegrity(DS &ds, bool updateData);
    /// The recordset announced the first change of the row.
    static void CheckHierarchyIntegrityOnChange(DS &ds);
    /// A child's answer to its linked parent's OnGetHierarchyObjects.
    static void ParentAsksHierarchyObjects(DS &ds, QString &tableOIDs, bool startIntegrity,
                                           std::shared_ptr<clsIntegrityInfo> &counts);
    /// The question asked when collecting looks long.
    static QString HierarchyIntegrityTimeQuestion(double estimateSeconds, const QString &name);
    // Data sources on other tables and the data sources an integrity check collects.
    static DSPtr GetManagedIntegrityObject(DS &ds, const QString &key);
    /// Replaces (or, with null, removes) the data source kept under the key.
    static void SetManagedIntegrityObject(DS &ds, const QString &key, const DSPtr &collected);
    static void AddIntegrityInfoCount(clsIntegrityInfo &counts, const QString &tableName, int32_t count);
    static void SubIntegrityInfoCount(clsIntegrityInfo &counts, const QString &tableName, int32_t count);
    /// Updates (or cancels) the collected data sources with the row; with
    /// `release` unbinds and lets them go.
    static void UpdateManagedIntegrityObjects(DS &ds, bool cancel, bool release);
    /// Error 125 when the selected fields lack the OID column.
    static void CheckOIDInSelection(const DS &ds);
    static DSPtr GetChildInternal(DS &ds, const com::Variant &item, Kestrel_OptionBoolean useCache,
                                  Kestrel_QueryOptions completeInfo, Kestrel_OptionBoolean bindParent,
                                  const QString &where, const QString &addFieldSelection, bool readOnly,
                                  const QString &orderBy, int32_t maxRows, bool disableOnSelect);
    static std::shared_ptr<clsSharedCache> GetSharedCache(DS &ds, const QString &name, bool create);
    /// The link rows of a multiple reference: of the current row, or of every
    /// container row with `allContainers`.
    static DSPtr GetCrossReferenceInternal(DS &ds, const com::Variant &item, const com::Variant &referencedOID,
                                           int32_t maxRows, bool allContainers, bool readOnly);
    /// Whether the reference of a stored link value points to nothing,
    /// remembered per data source: `knownAnswer` -2 looks it up (or takes
    /// the remembered answer), 0 records "not empty", any other "empty".
    static bool ValidateReferenceEmptyCache(DS &ds, const std::shared_ptr<clsDefReference> &reference,
                                            const com::Variant &oid, int16_t knownAnswer);
    /// Forgets the remembered answers (each query of the data source).
    static void DropReferenceEmptyCache(DS &ds);
    /// A data source bound through an unguarded single reference has read a
    /// row: its container's reference is known not to be empty.
    static void RecordReferenceNotEmpty(DS &read);
    /// The container and child-filter criteria join the selection; both bindings are dropped.
    static void UnbindContainerAndChild(DS &ds);

    // ---- reference elements (clsDataSource_refelements.cpp) ---------------------------------
    /// Sets the reference back to `value` while the row counts as cancelling;
    /// a failure only shows as the saved error.
    static void RestoreReferenceValue(DS &ds, const QString &referenceName, const com::Variant &value,
                                      bool skipBeforeNotify, bool disableOwner, LevelPtr &level);
    /// OnUpdateReference again for the referenced row, while cancelling;
    /// failures are saved. The notification's answer.
    static bool RenotifyReferenceUpdate(DS &ds, const QString &referenceName, DSPtr &referenced,
                                        const com::Variant &value, LevelPtr &level);
    /// Writes the link row of the current row to `referencedOID`; False when
    /// it is there already (or the referenced rows carry the link).
    static bool AddCrossReferenceElement(DS &ds, const std::shared_ptr<clsDefReference> &reference,
                                         const com::Variant &referencedOID, bool noEdit);
    /// The elements held in memory for the multiple references of a row just
    /// written become its link rows; on a failure those written are taken
    /// away again and the elements dropped with the row. `numberedNow`: the
    /// write inserted the row under a key the server gave it just now.
    static void WritePendingElements(DS &ds, bool numberedNow);
    /// AddCrossReferenceElement for an element whose row the server has
    /// just numbered: its link is looked for nowhere.
    static bool AddNumberedElementLink(DS &ds, const std::shared_ptr<clsDefReference> &reference,
                                       const com::Variant &referencedOID);
    /// Removes, one by one, the elements a reference's cache holds (an owned
    /// element's row is deleted); a failure asks whether to go on.
    static void CancelCachedElements(DS &ds, const std::shared_ptr<clsDefReference> &reference);
    /// What SetReference is given: a value (a number, an array, Null, a
    /// recordset or a text command), the rows of a data source, or rows of a
    /// recordset picked by their bookmarks.
    struct ReferenceData {
        com::Variant value;
        // Initialised, so that `{value}` leaves nothing out.
        DSPtr rows{};
        ado::RecordsetPtr selectionRows{};
        std::vector<com::Variant> selectedBookmarks{};
    };
    /// Hands each element the data names to the reference element engine
    /// with the options (a parent table's reference goes to the parent row).
    static void SetReferenceData(DS &ds, const QString &referenceName, const ReferenceData &data,
                                 const ReferenceElementOptions &options);
    /// The values NewRow was given, while its row is being built (else none).
    static DS::FieldValues PendingNewRowFields(const DS &ds);
    /// Removes the elements the data names; `forceDelete` deletes their rows
    /// also where the reference does not own them.
    static void RefDeleteEx(DS &ds, const QString &referenceName, const com::Variant &data,
                            bool skipDeleteOwnedIfReferenced, bool forceDelete);
    /// Removes every element of the reference.
    static void ClearReference(DS &ds, const QString &referenceName, bool skipDeleteOwnedIfReferenced,
                               bool forceDelete);
    /// Undoes the link rows an edit of a stored row added or removed, newest first.
    static void UndoLinkChanges(DS &ds);
    static void ForgetLinkChanges(DS &ds);

    // ---- write statements ------------------------------------------------------------------
    /// Refuses a plain text value longer than the DBMS takes in one column.
    static void CheckOracleTextLength(DS &ds, QString &fieldName, Kestrel_DataType dataType, int32_t length,
                                      Kestrel_DatabaseType dbType);

    // ---- key criteria ------------------------------------------------------------------------
    /// The warning that criteria taken from a closed data source without a
    /// selection would read the whole table (raised when `raise`); empty
    /// when the data are open or selected.
    static QString GetUniqueFieldsQueryCriteria(DS &ds, bool raise);
};
