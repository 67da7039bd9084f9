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

class clsDataSourceInternal : public clsDataSourceLibrary {
public:
    clsDataSourceInternal() = delete;

    // ---- selection -------------------------------------------------------------
    /// Applies FilterComplete to a recordset (null: the data source's own).
    static void ApplyFilter(DS &ds, const ado::RecordsetPtr &rs);

    // ---- opening and refreshing --------------------------------------------------
    static DSPtr RefreshInternal(DS &ds, bool currentRow, bool forceNewQuery, bool onlyForAddingRecords,
                                 Kestrel_OptionBoolean keepRowPosition, bool keepParentLink);
    static ado::RecordsetPtr OpenQueryRecordset(DS &ds, const QString &query, const ado::RecordsetPtr &rs,
                                                bool async);

    // ---- recordset access ---------------------------------------------------------
    static bool RowsAddedElsewhere(const DS &ds);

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
    static void RaiseOnStateChange(DS &ds, bool end, QString &originTable);
    static void RaiseOnBindChild(DS &ds, DSPtr &child);
    static void RaiseOnBindReference(DS &ds, DSPtr &reference);
    static void RaiseOnUnbindRequest(DS &ds);
    /// `column`, when given, is the column whose own name `columnName` is.
    static void RaiseOnUpdateField(DS &ds, QString &columnName, const clsDefColumn *column = nullptr);
    /// `column`, when given, is the table's column of the name (see NotifyOnBeforeUpdateField).
    static void RaiseOnBeforeUpdateField(DS &ds, QString &columnName, const clsDefColumn *column = nullptr);
    /// The two above for a change of `column`, when they would only count it.
    static bool FieldEventsUnheard(const DS &ds, const clsDefColumn &column);
    /// The same, for a column FieldNotificationsPlain holds for.
    static bool FieldEventsUnheard(const DS &ds);
    /// The same but for the table class, which may hear some columns.
    static bool FieldEventsUnheardButByClass(const DS &ds);
    /// Whether the table class hears the change of `column` (false without one).
    static bool ClassHearsField(const DS &ds, const clsDefColumn &column);
    /// Whether a table class hears the field changes of some columns.
    static bool ClassMayHearFields(const DS &ds);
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
    static void RaiseOnRefreshRecordset(DS &ds);
    static void RaiseOnSetFilter(DS &ds);
    static void RaiseOnClose(DS &ds);
    static void RaiseOnGetHierarchyObjects(DS &ds, QString &tableOIDs, bool startIntegrity,
                                           std::shared_ptr<clsIntegrityInfo> &integrityInfo);

    // ---- options and guards --------------------------------------------------------
    static void setRecordFixed(DS &ds, bool value);
    /// Error 113 while the current row is pinned for a multiple operation.
    static void CheckRecordFixed(const DS &ds);
    static void setHierarchyIntegrityInfoNotifyed(DS &ds, bool value);
    static void setTransID(DS &ds, const com::Variant &value);

    // ---- lifetime ------------------------------------------------------------------
    /// The events road's part of Define: the options the connection and the
    /// table give, the database's notification object, an events object.
    static void DefineOptionsAndEvents(DS &ds, const std::shared_ptr<clsConnection> &connection,
                                       const std::shared_ptr<clsTable> &table);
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
    /// The lifecycle's lock of the current row: only under a row-lock mode,
    /// with multi-user access heeded and a valid row.
    static void LockRowIfNeeded(DS &ds);
    /// Lets go of a table lock taken until the next update or cancel.
    static void ReleaseTableLockIfHeld(DS &ds);
    /// The cancel engine: True when something pending was cancelled, a
    /// lock released or the linked parent cancelled.
    static bool CancelRowInternal(DS &ds, bool ignoreParent, bool notifyContainer, bool notifyChild,
                                  bool parentCanceled);
    /// The update engine; returns the row's OID (the current one when
    /// nothing was to be written or an update already runs).
    static com::Variant UpdateRowInternal(DS &ds, bool ignoreParent, bool notifyContainer, bool notifyChild,
                                          bool parentUpdated, bool ignoreClassNotification);
    /// The integrity-collected container rows that follow indirect changes
    /// hear of a change of this row (`referenced`: null for this one).
    static void UpdateManagedContainers(DS &ds, bool &deleting, bool &inMemory, bool before, DSPtr referenced);
    /// Makes room for a new row whose write met a duplicate key: the
    /// container lets go of the element it owned, or the duplicates are
    /// deleted once the user agrees. True when the write is to be tried
    /// again; a failure of the container's step is added to `failure`.
    static bool ResolveDuplicateKey(DS &ds, modGlobal::ErrorInfo &failure);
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
    /// The field name of an item: a 1-based position of the recordset's
    /// fields (a number or numeric text), else the item's text.
    static QString ItemName(DS &ds, const com::Variant &item);
    /// The resolver of every column read. `customValue` receives the stored
    /// form, `nullState` turns True for an empty value (never back), `record`
    /// null reads the current Record, `column` receives the definition found.
    static com::Variant GetColValueInternal(DS &ds, const com::Variant &item, bool original, bool dbForm,
                                            com::Variant &customValue, bool &nullState, ado::RecordsetPtr &record,
                                            std::shared_ptr<clsDefColumn> &column);
    /// ReadStoredColumn of the OID column, presented.
    static bool ReadStoredKey(DS &ds, com::Variant &value);
    /// Walks a dotted path node by node through references, containers and
    /// children; returns the data source reached and its column's name. A
    /// read narrows closed node data; a write stops on a redefined column.
    static DSPtr WalkDataPath(DS &ds, const QString &path, bool forWrite, QString &column);
    /// The value (the given one, or read when `customValue` is missing) and
    /// whether it counts as empty: a segmented text equal to its blank
    /// template counts too.
    static com::Variant GetColValueNullState(DS &ds, const com::Variant &item, const com::Variant &customValue,
                                             bool &nullState);
    static com::Variant ColValueDB(const DS &ds, const QString &name) { return ds.ColValueDB(name); }
    static void setColValueDB(DS &ds, const QString &name, const com::Variant &value);
    static void WriteFieldByType(DS &ds, const QString &item, const std::shared_ptr<clsDefColumn> &column,
                                 const ado::FieldPtr &field, const com::Variant &oldValue, const com::Variant &newValue);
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
    // ---- embedded files (clsDataSource_files.cpp) ------------------------------------------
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
    /// Deletes the owned elements of a single reference recorded during the
    /// edit that the row no longer names; the record of them is emptied.
    static void CancelOwnedReferenceElements(DS &ds, const std::shared_ptr<clsDefReference> &reference);

    // ---- row editing state -----------------------------------------------------------------
    static std::shared_ptr<datasource::OIDList> AddedRowOIDs(const DS &ds);
    static std::shared_ptr<datasource::OIDList> UpdatedRowOIDs(const DS &ds);

    // ---- row signatures -------------------------------------------------------------------
    /// Before the cursor changes the row: refuses a row that another data
    /// source here edits (113, after asking) or that another workstation
    /// wrote since it was read (126, naming the user, computer and time).
    /// Without `testNeeded` a row this connection has locked is not compared.
    static void TestRowEditedByOthers(DS &ds, bool testNeeded);
    /// The value as a literal of the connection's DBMS, as stored.
    static QString ColValueForQueryDB(const DS &ds, const QString &name);

    // ---- linked data sources ---------------------------------------------------------------
    /// While a hierarchy check runs: a row it collected that a linked child
    /// now stands on is the child's; the collected data source lets it go.
    static void LetGoRowsOfLinkedChildren(DS &ds);
    /// The data source has a linked parent on a valid row and its own row is
    /// a child of that row.
    static bool StandsUnderLinkedParent(DS &ds);
    /// A parent up the chain is in change (with `checkUniqueFields`: with a
    /// unique column not yet changed).
    static bool ParentRecordChangingInChain(const DS &ds, const QString &objectName, bool checkUniqueFields);
    /// The position of the first text equal to the name in any case; -1 when none.
    static int16_t FindNameInArray(const std::vector<com::Variant> &list, const QString &name);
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
    static void setContainerBoundForIntegrity(DS &ds, bool value);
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
    /// ReferenceEmpty of a reference already found by its name up the
    /// table chain, with the table that declares it.
    static bool ReferenceEmptyOf(DS &ds, const QString &name, const std::shared_ptr<clsTable> &declaring,
                                 const std::shared_ptr<clsDefReference> &reference);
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

    // ---- reference elements (clsDataSource_refelements.cpp) ---------------------------------
    /// Writes the link row of the current row to `referencedOID`; False when
    /// it is there already (or the referenced rows carry the link).
    static bool AddCrossReferenceElement(DS &ds, const std::shared_ptr<clsDefReference> &reference,
                                         const com::Variant &referencedOID, bool noEdit);
    /// The elements held in memory for the multiple references of a row just
    /// written become its link rows; on a failure those written are taken
    /// away again and the elements dropped with the row. `numberedNow`: the
    /// write inserted the row under a key the server gave it just now.
    static void WritePendingElements(DS &ds, bool numberedNow);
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
