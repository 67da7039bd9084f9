#pragma once

// The events of a data source and the state its operations share while a row
// is created, changed, cancelled, deleted or refreshed. Every data source has
// its own events object (clsDataSource::Events); forms, controls and other
// data sources connect to its events:
//
//     auto form = std::make_shared<Form>();
//     ds->Events()->OnMove.connect(form, [](clsDataSource &ds) { ... });
//
// The declaring table class hears the same changes through itfSetData. Data
// sources that edit one shared record chain their events objects: the
// borrower's UseExternEvents is the lender's, and most readings below then
// answer for the whole chain (the own value when set, else the lender's).
// Only the library creates events objects.

#include "datasource/EventSignal.h"
#include "util/KeyedCollection.h"

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <memory>

class clsDataSource;
class clsItemCount;
class clsTable;
namespace datasource {
struct EventsAccess;
}

/// The counts per table that a hierarchy-integrity check collects.
using clsIntegrityInfo = kestrel::KeyedCollection<clsItemCount>;
/// A named cache the data sources of one events object share.
using clsSharedCache = kestrel::KeyedCollection<com::Variant>;

class clsDataSourceEvents final : public std::enable_shared_from_this<clsDataSourceEvents> {
public:
    using DS = clsDataSource &;
    using DSRef = std::shared_ptr<clsDataSource> &;

    ~clsDataSourceEvents();
    clsDataSourceEvents(const clsDataSourceEvents &) = delete;
    clsDataSourceEvents &operator=(const clsDataSourceEvents &) = delete;

    // ---- the events, in their dispatch order ---------------------------------
    // Arguments taken by reference may be changed by a handler; the caller
    // sees the change.
    kestrel::EventSignal<DS> OnMove;
    kestrel::EventSignal<DS> OnRefreshRecordset;
    kestrel::EventSignal<DS, bool /*end*/, const QString & /*originTable*/> OnExChangeRowNotifyChild;
    kestrel::EventSignal<DS, bool /*end*/, const QString & /*originTable*/> OnExChangeRowNotifyContainer;
    kestrel::EventSignal<DS, bool /*parentUpdated*/, bool /*notifyContainer*/, bool /*notifyChild*/> OnExAfterUpdateRow;
    kestrel::EventSignal<DS, bool /*parentCanceled*/, bool /*notifyContainer*/, bool /*notifyChild*/> OnExAfterCancelRow;
    kestrel::EventSignal<DS, com::Variant & /*rowOID*/, bool /*notifyContainer*/, bool /*notifyChild*/> OnExAfterDeleteRow;
    kestrel::EventSignal<DS> OnNewRow;
    kestrel::EventSignal<DS> OnCancelRow;
    kestrel::EventSignal<DS> OnUpdateRow;
    kestrel::EventSignal<DS> OnDeleteRow;
    kestrel::EventSignal<DS, QString & /*columnName*/> OnUpdateField;
    kestrel::EventSignal<DS, QString & /*columnName*/> OnBeforeUpdateField;
    kestrel::EventSignal<DS, DSRef /*referenced*/, QString & /*referenceName*/, bool & /*delete*/, bool & /*inMemory*/>
        OnUpdateReference;
    kestrel::EventSignal<DS, DSRef, QString &, bool &, bool &> OnUpdateReferenceComplete;
    kestrel::EventSignal<DS, DSRef, QString &, bool &, bool &> OnBeforeUpdateReference;
    kestrel::EventSignal<DS, DSRef, QString &, bool &, bool &> OnBeforeUpdateReferenceComplete;
    kestrel::EventSignal<DS> OnSelect;
    kestrel::EventSignal<DS, DSRef /*parent*/> OnSelectParent;
    kestrel::EventSignal<DS, DSRef /*referenced*/, QString & /*referenceName*/> OnSelectReference;
    kestrel::EventSignal<DS, DSRef /*referenced*/, QString & /*referenceName*/> OnNewReference;
    kestrel::EventSignal<DS, QString & /*parentTableName*/> OnSetParent;
    kestrel::EventSignal<DS, QString & /*tableOIDs*/, bool /*startIntegrity*/,
                         std::shared_ptr<clsIntegrityInfo> & /*integrityInfo*/>
        OnGetHierarchyObjects;
    kestrel::EventSignal<DS, bool & /*end*/, QString & /*originTable*/> OnStateChange;
    kestrel::EventSignal<DS> OnClose;
    /// Asked of the children of a data source: one that is linked (editing)
    /// puts itself into `returnDS`.
    kestrel::EventSignal<QString & /*childTable*/, com::Variant & /*rowOID*/, DSRef /*returnDS*/, DSRef /*ignoreDS*/>
        OnTestChildConnected;
    kestrel::EventSignal<QString &, com::Variant &, DSRef, DSRef> OnTestChildEditing;
    kestrel::EventSignal<DS, DSRef /*child*/> OnBindChild;
    kestrel::EventSignal<DS, DSRef /*reference*/> OnBindReference;
    kestrel::EventSignal<DS> OnUnbindRequest;
    kestrel::EventSignal<DS> OnSetFilter;

    // ---- switches that silence events (own values, never the chain) ---------
    bool DisableEvents() const;
    /// Also sets DisableContainerEvents to the same value.
    void setDisableEvents(bool value);
    bool DisableNewRowEvent() const;
    void setDisableNewRowEvent(bool value);
    bool DisableValidateRowEvent() const;
    void setDisableValidateRowEvent(bool value);
    /// Silences the reference notifications raised with this object's data
    /// source as the referenced one.
    bool DisableContainerEvents() const;
    void setDisableContainerEvents(bool value);
    /// No table-class calls from this object (set by the library).
    bool DisableDataTableEvents() const;

    // ---- function locks ---------------------------------------------------------
    /// False when the identifier is already running (own list); else marks it.
    bool LockFunctionStart(const QString &functionID);
    /// In the own list, else through the chain.
    bool LockFunctionStarted(const QString &functionID) const;
    void LockFunctionEnd(const QString &functionID);
    void LockFunctionResetAll();
    /// The same on a list the caller keeps.
    bool LockEventStart(const QString &functionID, QString &lockEventIDs);
    void LockEventEnd(const QString &functionID, QString &lockEventIDs);
    bool LockEventStarted(const QString &functionID, const QString &lockEventIDs) const;
    /// A field ("COL") or reference ("REF") notification of that name runs here.
    bool UpdatingField(const QString &name) const;
    bool UpdatingReference(const QString &name) const;

    // ---- row-operation state (read through the chain) ----------------------
    /// A field or reference notification, a critical update or a row-change
    /// event is under way.
    bool RowTransitionState() const;
    int32_t ChangingColValueEventPending() const;
    bool DisableCriticalUpdate() const;
    bool RowChangeEventInProgress() const;
    bool CancelExecution() const;
    /// Sets the own flag, then the extern object's.
    void setCancelExecution(bool value);
    bool RefreshInProgress() const;
    void setRefreshInProgress(bool value);
    bool Requering() const;
    void setRequering(bool value);
    /// While a row-value copy re-reads rows anywhere, or the own flag.
    bool ResyncInProgress() const;
    bool RowCreating() const;
    void setRowCreating(bool value);
    bool RowUpdating() const;
    void setRowUpdating(bool value);
    bool RowDeletingInternal() const;
    void setRowDeletingInternal(bool value);
    bool RowDeleting() const;
    /// Also sets the own RowDeletingInternal.
    void setRowDeleting(bool value);
    bool RowDelByContainer() const;
    bool RowCanceling() const;
    void setRowCanceling(bool value);
    bool ColExceptionCanceling() const;
    void setColExceptionCanceling(bool value);
    bool RowProcessing() const;

    /// Closes and drops the data sources an integrity check collected, ends
    /// the chain and the check.
    void ReleaseLinkedResources();
    std::shared_ptr<clsDataSourceEvents> UseExternEvents() const;

private:
    // What the library's other folders may call is in clsDataSourceEventsLibrary (datasource_p.h),
    // what only this folder's files call in clsDataSourceEventsInternal (clsDataSourceEventsInternal_p.h).
    friend class clsDataSourceEventsInternal;
    friend class clsDataSourceEventsLibrary;
    friend struct datasource::EventsAccess;
    clsDataSourceEvents();

    class Impl;
    std::unique_ptr<Impl> d;
};
