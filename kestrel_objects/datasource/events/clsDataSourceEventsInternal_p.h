#pragma once

// Private to the files of datasource/: the members of clsDataSourceEvents that only
// they call. What the library's other folders call is in datasource/datasource_p.h,
// the base of this header's classes (the pattern is described in
// connection/connection_p.h).
//
// They raise each event with the table-class call beside it and keep the state
// the data-source operations keep in the events object. Every Notify member
// takes the raising data source; `skipTable` tells it not to call the table
// class (the other events object of a shared record does). A failure of a
// listener comes back after the event with "{EventName} " before its
// description; a failure of the table class comes back unchanged.

#include "datasource/clsDataSourceEvents.h"
#include "datasource/datasource_p.h"

class clsEventLevelNotifyData;
class clsDefColumn;
class clsDefReference;

/// The data sources a hierarchy-integrity check collects.
using clsIntegrityObjects = kestrel::KeyedCollection<clsDataSource>;

class clsDataSourceEventsInternal final : public clsDataSourceEventsLibrary {
public:
    clsDataSourceEventsInternal() = delete;

    static std::shared_ptr<clsDataSourceEvents> Create();
    /// The table whose class (its DataNotificationObject) hears the events.
    static void SetTable(Events &ev, const std::shared_ptr<clsTable> &table);
    static std::shared_ptr<clsTable> Table(const Events &ev);

    // ---- events and table-class calls ----------------------------------------
    static void NotifyOnNewRow(Events &ev, clsDataSource &ds, bool skipTable);
    static void NotifyOnCancelRow(Events &ev, clsDataSource &ds, bool skipTable);
    static void NotifyOnUpdateRow(Events &ev, clsDataSource &ds, bool skipTable);
    static void NotifyOnExAfterUpdateRow(Events &ev, clsDataSource &ds, bool parentUpdated, bool notifyContainer,
                                         bool notifyChild);
    static void NotifyOnExAfterCancelRow(Events &ev, clsDataSource &ds, bool parentCanceled, bool notifyContainer,
                                         bool notifyChild);
    static void NotifyOnExAfterDeleteRow(Events &ev, clsDataSource &ds, com::Variant &rowOID, bool notifyContainer,
                                         bool notifyChild);
    static void NotifyOnExChangeRowNotifyChild(Events &ev, clsDataSource &ds, bool &end, QString &originTable);
    static void NotifyOnExChangeRowNotifyContainer(Events &ev, clsDataSource &ds, bool &end, QString &originTable);
    static void NotifyOnDeleteRow(Events &ev, clsDataSource &ds, bool skipTable);
    /// `column`, when given, is the column whose own name `columnName` is.
    /// False when the change was only counted (or the events are off):
    /// nothing else ran.
    static bool NotifyOnUpdateField(Events &ev, clsDataSource &ds, QString &columnName, bool skipTable,
                                    const clsDefColumn *column = nullptr);
    /// A cancelled column change: OnUpdateField to the listeners only.
    static void NotifyOnCancelField(Events &ev, clsDataSource &ds, QString &columnName);
    /// `column`, when given, is the column of the table the name stands for,
    /// found already by the caller.
    static void NotifyOnBeforeUpdateField(Events &ev, clsDataSource &ds, QString &columnName, bool skipTable,
                                          const clsDefColumn *column = nullptr);
    /// Whether both field notifications of a change of `column` would reach
    /// nobody and refuse nothing, so that all they do is count the change.
    static bool FieldNotificationsUnheard(const Events &ev, const clsDefColumn &column);
    /// The part of the above that no column changes: no pending stop, no
    /// handler, no trace, no table class.
    static bool FieldNotificationsUnheard(const Events &ev);
    /// The same but for the table class, which may still hear some columns.
    static bool FieldNotificationsUnheardButByClass(const Events &ev);
    /// Whether the table class hears a change of `column` here (false
    /// without one, or where it hears no events).
    static bool ClassHearsField(const Events &ev, const clsDefColumn &column);
    /// Whether a table class hears the field changes of some columns here.
    static bool ClassMayHearFields(const Events &ev);
    /// The column's part: neither read-only nor keeping linked fields.
    static bool FieldNotificationsPlain(const clsDefColumn &column);
    /// Whether OnUpdateRow and the field notifications would reach nobody
    /// here (see above), no other events object taking part.
    static bool RowWriteUnheard(const Events &ev);
    /// Whether OnMove would reach nobody here and raise nothing: no pending
    /// stop, and the events silenced or neither a table class nor a handler.
    static bool MoveNotificationUnheard(const Events &ev);
    /// Whether no event that NewRow or the writes of a new row's values may
    /// raise would reach anyone or refuse anything: no handler of them, no
    /// table class, no pending stop, no other events object taking part, no
    /// trace. The events of a write, a cancel or a delete of the row come
    /// later, from a member of their own.
    static bool RowAddUnheard(const Events &ev);
    /// What an OnMove that reaches nobody does.
    static void NoteUnheardMove(Events &ev);
    /// What `count` field notifications that reach nobody do.
    static void CountUnheardFieldNotifications(Events &ev, int count);
    /// Whether a reference's update notifications (OnUpdateReference and its
    /// completion) would reach nobody here: no pending stop, no listener, no
    /// trace, no table class that handles them, no other events object
    /// taking part. Then the referenced data source they hand out is seen by
    /// no one.
    static bool ReferenceUpdateUnheard(const Events &ev);
    static void NotifyOnSelectParent(Events &ev, clsDataSource &ds, DSPtr &parent, bool skipTable);
    static void NotifyOnSelectReference(Events &ev, clsDataSource &ds, DSPtr &referenced, QString &referenceName,
                                        bool skipTable);
    static void NotifyOnMove(Events &ev, clsDataSource &ds, bool skipTable);
    static void NotifyOnNewReference(Events &ev, clsDataSource &ds, DSPtr &referenced, QString &referenceName,
                                     bool skipTable);
    /// Nothing while a refresh runs; a refresh started by a handler raises
    /// no nested OnRefreshRecordset.
    static void NotifyOnRefreshRecordset(Events &ev, clsDataSource &ds);
    static void NotifyOnSetFilter(Events &ev, clsDataSource &ds);
    static void NotifyOnSetParent(Events &ev, clsDataSource &ds, QString &parentTableName, bool skipTable);
    static void NotifyOnStateChange(Events &ev, clsDataSource &ds, bool end, QString &originTable);
    static void NotifyOnClose(Events &ev, clsDataSource &ds);
    static void NotifyOnBindChild(Events &ev, clsDataSource &ds, DSPtr &child);
    static void NotifyOnBindReference(Events &ev, clsDataSource &ds, DSPtr &reference);
    static void NotifyOnUnbindRequest(Events &ev, clsDataSource &ds);
    static void NotifyOnGetHierarchyObjects(Events &ev, clsDataSource &ds, QString &tableOIDs, bool startIntegrity,
                                            std::shared_ptr<clsIntegrityInfo> &integrityInfo);
    /// True when a listener put a data source into `returnDS`.
    static bool NotifyOnTestChildConnected(Events &ev, QString &childTable, com::Variant &rowOID, DSPtr &returnDS,
                                           DSPtr &ignoreDS);
    static bool NotifyOnTestChildEditing(Events &ev, QString &childTable, com::Variant &rowOID, DSPtr &returnDS,
                                         DSPtr &ignoreDS);

    // ---- reference-change notifications ----------------------------------------
    /// The listeners, the table class and the listeners again (the complete
    /// event) of a changed reference, each phase once along the level data;
    /// for the parent link, every inherited column and reference. True when
    /// the row was left in edit mode for the caller to write.
    /// `rowSigned`, when given: True on entry where the row, being added,
    /// stands as its last edit signed it and nobody would hear it signed
    /// again, whose edit is then not started anew; on return, whether the
    /// call came to the row's edit (started, or left standing).
    static bool NotifyOnUpdateReference(Events &ev, clsDataSource &ds, DSPtr &referenced, QString &referenceName,
                                        bool &deleting, bool &inMemory, LevelPtr &level, bool skipCompleteEvent,
                                        bool resetCounters, bool skipTable, bool *rowSigned = nullptr);
    static bool NotifyOnBeforeUpdateReference(Events &ev, clsDataSource &ds, DSPtr &referenced,
                                              QString &referenceName, bool &deleting, bool &inMemory, LevelPtr &level,
                                              bool skipCompleteEvent, bool resetCounters, bool skipTable,
                                              bool *rowSigned = nullptr);
    /// A cancelled reference change: OnUpdateReference, then the row is
    /// written when that reference brought it into edit mode.
    static void NotifyOnCancelReference(Events &ev, clsDataSource &ds, DSPtr &referenced, QString &referenceName,
                                        bool &deleting, bool &inMemory);
    /// Puts the referenced data source back on the row the reference points at.
    static void RestoreReferencedRow(Events &ev, clsDataSource &ds, const DSPtr &referenced,
                                     const QString &referenceName, const std::shared_ptr<clsDefReference> &definition,
                                     com::Variant &rememberedOID);

    // ---- state the library sets --------------------------------------------------
    static void setDisableDataTableEvents(Events &ev, bool value);
    /// Refuses (error 500) an object that already uses this one.
    static void setUseExternEvents(Events &ev, const std::shared_ptr<clsDataSourceEvents> &value);
    /// The own count, without the chain.
    static int32_t ChangingColValueEventPendingOwn(const Events &ev);
    static void setChangingColValueEventPending(Events &ev, int32_t value);
    static bool DisableCriticalUpdateOwn(const Events &ev);
    static void setDisableCriticalUpdate(Events &ev, bool value);
    static void setRowChangeEventInProgress(Events &ev, bool value);
    /// Clears the own request and raises the data source's cancellation (124).
    [[noreturn]] static void ResetCancelExecution(Events &ev, clsDataSource &ds);
    static void ResetChangeCount(Events &ev);
    static int32_t ChangeCount(const Events &ev);
    static void setResyncInProgress(Events &ev, bool value);
    /// The own flag, without the chain.
    static bool RefreshInProgressOwn(const Events &ev);
    /// The library-wide marker a row-value copy sets while it re-reads rows.
    static void setGlobalResyncInProgress(bool value);
    static void setRowDelByContainer(Events &ev, bool value);
    /// Kept at the end of the chain.
    static com::Variant LockedRowOID(const Events &ev);
    static void setLockedRowOID(Events &ev, const com::Variant &value);
    static bool HierarchyIntegrityDisabled(const Events &ev);
    static void setHierarchyIntegrityDisabled(Events &ev, bool value);
    static bool HierarchyIntegrityStarted(const Events &ev);
    static void setHierarchyIntegrityStarted(Events &ev, bool value);
    static std::shared_ptr<clsIntegrityInfo> DataIntegrityInfoManaged(const Events &ev);
    static void setDataIntegrityInfoManaged(Events &ev, const std::shared_ptr<clsIntegrityInfo> &value);
    static std::shared_ptr<clsIntegrityObjects> DataIntegrityObjectManaged(const Events &ev);
    /// Nothing or an empty collection also zeroes the two integrity counts.
    static void setDataIntegrityObjectManaged(Events &ev, const std::shared_ptr<clsIntegrityObjects> &value);
    static int32_t IntegrityContainerCount(const Events &ev);
    static void setIntegrityContainerCount(Events &ev, int32_t value);
    static int32_t IntegrityChildCount(const Events &ev);
    static void setIntegrityChildCount(Events &ev, int32_t value);
    // Read through the chain; set here and along the chain.
    static bool HierarchyIntegrityInfoNotifyed(const Events &ev);
    static void setHierarchyIntegrityInfoNotifyed(Events &ev, bool value);
    static bool ConfirmAllHierarchyModify(const Events &ev);
    static void setConfirmAllHierarchyModify(Events &ev, bool value);
    static bool ConfirmAllRequestMessage(const Events &ev);
    static void setConfirmAllRequestMessage(Events &ev, bool value);
    static bool ConfirmAllInformationMessage(const Events &ev);
    static void setConfirmAllInformationMessage(Events &ev, bool value);
    static QString LastUpdatedReferenceName(const Events &ev);
    static void setLastUpdatedReferenceName(Events &ev, const QString &value);
    /// The named cache, made when asked; null otherwise.
    static std::shared_ptr<clsSharedCache> GetSharedCache(Events &ev, const QString &key, bool create);
    /// Whether any cache was made (none: every lookup answers null).
    static bool HoldsSharedCaches(const Events &ev);
    /// Whether a hierarchy-integrity check keeps collected data sources
    /// (without taking a share of the collection).
    static bool HoldsIntegrityObjects(const Events &ev);
    /// The events object at the end of the chain of extern events, walked
    /// without taking shares of the objects on the way.
    static Events &EndOfChain(Events &ev);
    /// UseExternEvents without taking a share: asked per listener of a table.
    static const std::shared_ptr<Events> &ExternEvents(const Events &ev);
};
