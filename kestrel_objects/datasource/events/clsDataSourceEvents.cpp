// The events object's state: switches, row-operation flags read through the
// chain of shared records, function locks, integrity collections and caches.

#include "datasource/clsDataSourceEvents.h"

#include "database/clsItemCount.h"
#include "datasource/clsDataSource.h"
#include "datasource/datasource_p.h"
#include "datasource/events/clsDataSourceEventsInternal_p.h"
#include "datasource/events/events_p.h"
#include "util/lib/hearing.h"
#include "util/modGlobal_errors.h"
#include "util/modLibTools.h"
#include "util/modOSWinUtil.h"

#include <algorithm>

using Internal = clsDataSourceEventsInternal;

namespace {

/// The row-value copy re-reads rows of any data source while it runs.
bool g_globalResyncInProgress = false;

/// Where "|id|" starts in a list of locks, or -1: the rules ask for their
/// locks at every field a row changes, so the item is not built to be found.
qsizetype lockAt(const QString &list, const QString &id)
{
    // Answers the position of the opening bar, which removeLock needs to cut the item out. The
    // comparison heeds case: a lock on "Calc" is not found as "calc".
    const QStringView all(list);
    // A list of "|name|" items is walked item by item, for a name with no
    // bar of its own: "|id|" can only start an item there. Anything else is
    // searched for the name between bars wherever it stands.
    if (!id.isEmpty() && !id.contains(QLatin1Char('|'))) {
        // With the list "|a||b|" and the name "b", the item at 0 ends at 2 and does not match, the
        // next starts at 3 and ends at 5, and 3 is returned. Comparing the length first spares the
        // text comparison for most names and keeps "ab" from matching "abc".
        qsizetype at = 0;
        while (at < all.size() && all[at] == QLatin1Char('|')) {
            const qsizetype end = all.indexOf(QLatin1Char('|'), at + 1);
            if (end < 0) break;
            if (end - at - 1 == id.size() && all.sliced(at + 1, id.size()) == id) return at;
            at = end + 1;
        }
        // Reaching the exact end proves that the list held whole items only, so the name is
        // absent; an empty list ends here too. A list such as "|a|b|", left by a name with a bar
        // in it, stops the walk at 3, on the "b", and goes on to the search below.
        if (at == all.size()) return -1;
    }
    // The last place where the name still has a character after it for its closing bar. For
    // "|a|b|" and the name "a|b" that is 5 - 3 - 1 = 1: the name is found at 1, the bars at 0 and
    // 4 are checked, and 0 is returned. A name longer than the list makes this negative and the
    // loop does not run.
    const qsizetype last = all.size() - id.size() - 1;
    for (qsizetype at = all.indexOf(id, 1); at > 0 && at <= last; at = all.indexOf(id, at + 1)) {
        if (all[at - 1] == QLatin1Char('|') && all[at + id.size()] == QLatin1Char('|')) return at - 1;
    }
    return -1;
}

bool containsLock(const QString &list, const QString &id) { return lockAt(list, id) >= 0; }

// Appends without looking for the name, so callers test containsLock first; a name added twice
// would need two removals.
void addLock(QString &list, const QString &id)
{
    list.reserve(list.size() + id.size() + 2);
    // Every item brings both of its bars, so "a" and "b" give "|a||b|" and removing one leaves the
    // other whole.
    list.append(QLatin1Char('|')).append(id).append(QLatin1Char('|'));
}

bool removeLock(QString &list, const QString &id)
{
    const qsizetype at = lockAt(list, id);
    // The name and its two bars go together; the walk in lockAt relies on no stray bar being left
    // between items.
    if (at >= 0) list.remove(at, id.size() + 2);
    return at >= 0;
}

} // namespace

// Reads no switch yet: each is kept when it is first set through the scope, so restore leaves
// alone those the scope never set. The scope holds a plain reference, so the events object must
// outlive it.
datasource::EventSwitchesScope::EventSwitchesScope(clsDataSourceEvents &events) : m_events(events) {}

// The two are kept as a pair because setDisableEvents overwrites both. Only the first call stores
// anything: later sets in the same scope must not replace the values from before it.
void datasource::EventSwitchesScope::keepEvents()
{
    if (!m_eventsWere) m_eventsWere = std::pair(m_events.DisableEvents(), m_events.DisableContainerEvents());
}

datasource::EventSwitchesScope &datasource::EventSwitchesScope::events(bool disabled)
{
    keepEvents();
    m_events.setDisableEvents(disabled);
    return *this;
}

datasource::EventSwitchesScope &datasource::EventSwitchesScope::containerEvents(bool disabled)
{
    // Keeps the pair although one switch changes, so a later events() call on this scope finds the
    // container switch already kept as it was before this line.
    keepEvents();
    m_events.setDisableContainerEvents(disabled);
    return *this;
}

datasource::EventSwitchesScope &datasource::EventSwitchesScope::newRowEvent(bool disabled)
{
    if (!m_newRowEventWere) m_newRowEventWere = m_events.DisableNewRowEvent();
    m_events.setDisableNewRowEvent(disabled);
    return *this;
}

datasource::EventSwitchesScope &datasource::EventSwitchesScope::validateRowEvent(bool disabled)
{
    if (!m_validateRowEventWere) m_validateRowEventWere = m_events.DisableValidateRowEvent();
    m_events.setDisableValidateRowEvent(disabled);
    return *this;
}

void datasource::EventSwitchesScope::restore()
{
    if (!m_active) return;
    // Cleared before the switches are put back, so the destructor does nothing after an explicit
    // restore. A switch set through the scope after that stays as set.
    m_active = false;
    if (m_eventsWere) {
        // DisableEvents goes first because its setter overwrites the container switch as well. If
        // the pair was (false, true), this line makes both false and the next one brings the
        // container switch back to true; in the other order it would end as false.
        m_events.setDisableEvents(m_eventsWere->first);
        m_events.setDisableContainerEvents(m_eventsWere->second);
    }
    if (m_newRowEventWere) m_events.setDisableNewRowEvent(*m_newRowEventWere);
    if (m_validateRowEventWere) m_events.setDisableValidateRowEvent(*m_validateRowEventWere);
}

void kestrel::saveHandlerFailure(const com::ComError &e)
{
    // The first failure wins: while one is saved, later ones are dropped, so a follow-up error
    // does not hide its cause.
    if (!modGlobal::HasSavedError()) modGlobal::SaveError(e);
}

clsDataSourceEvents::clsDataSourceEvents() : d(std::make_unique<Impl>()) {}

clsDataSourceEvents::~clsDataSourceEvents()
{
    // Termination tells nobody of a failure: each step runs whatever the
    // one before did.
    try {
        ReleaseLinkedResources();
    } catch (const com::ComError &) {
    }
    // Needed although ReleaseLinkedResources unlinks the chain too: an error raised while a
    // collected data source closes leaves that method before it gets there.
    d->externEvents.reset();
    d->sharedCaches.reset();
}

std::shared_ptr<clsDataSourceEvents> Internal::Create()
{
    return std::shared_ptr<clsDataSourceEvents>(new clsDataSourceEvents());
}

void Internal::SetTable(Events &ev, const std::shared_ptr<clsTable> &table)
{
    // Declared ahead of the assignment so that its lifetime spans it; the other setters that use
    // this guard keep the same order.
    const kestrel::HearingChange change;
    ev.d->table = table;
}
std::shared_ptr<clsTable> Internal::Table(const Events &ev) { return ev.d->table; }

// ------------------------------------------------------------------ switches

bool clsDataSourceEvents::DisableEvents() const { return d->disableEvents; }
// Overwrites the container switch without remembering it: with only container events disabled,
// setting true and then false leaves them enabled. EventSwitchesScope exists to put such a pair
// back.
void clsDataSourceEvents::setDisableEvents(bool value)
{
    kestrel::setPassed(d->disableEvents, value);
    kestrel::setPassed(d->disableContainerEvents, value);
}
bool clsDataSourceEvents::DisableNewRowEvent() const { return d->disableNewRowEvent; }
void clsDataSourceEvents::setDisableNewRowEvent(bool value) { kestrel::setPassed(d->disableNewRowEvent, value); }
bool clsDataSourceEvents::DisableValidateRowEvent() const { return d->disableValidateRowEvent; }
void clsDataSourceEvents::setDisableValidateRowEvent(bool value) { kestrel::setPassed(d->disableValidateRowEvent, value); }
bool clsDataSourceEvents::DisableContainerEvents() const { return d->disableContainerEvents; }
void clsDataSourceEvents::setDisableContainerEvents(bool value) { kestrel::setPassed(d->disableContainerEvents, value); }
bool clsDataSourceEvents::DisableDataTableEvents() const { return d->disableDataTableEvents; }
void Internal::setDisableDataTableEvents(Events &ev, bool value)
{
    const kestrel::HearingChange change;
    kestrel::setPassed(ev.d->disableDataTableEvents, value);
}

// ------------------------------------------------------------------ function locks

bool clsDataSourceEvents::LockFunctionStart(const QString &functionID)
{
    // Looks at this object's list only, while LockFunctionStarted also asks along the chain, so a
    // start can succeed here for a function that is locked further on. Locks are not counted: a
    // second start answers false and adds nothing, and a caller that got false must not call
    // LockFunctionEnd, which would free the first caller's lock.
    if (containsLock(d->lockFunctionIDs, functionID)) return false;
    addLock(d->lockFunctionIDs, functionID);
    if (modLibTools::IsTraceEnabled())
        modLibTools::TraceClass(this, QStringLiteral("FUNC.START: [") + functionID + QLatin1Char(']'));
    return true;
}

bool clsDataSourceEvents::LockFunctionStarted(const QString &functionID) const
{
    if (containsLock(d->lockFunctionIDs, functionID)) return true;
    return d->externEvents && d->externEvents->LockFunctionStarted(functionID);
}

void clsDataSourceEvents::LockFunctionEnd(const QString &functionID)
{
    // Ending a lock that is not held here does nothing and leaves no trace line; a lock held
    // further along the chain is not touched.
    if (!removeLock(d->lockFunctionIDs, functionID)) return;
    if (modLibTools::IsTraceEnabled())
        modLibTools::TraceClass(this, QStringLiteral("FUNC.END: [") + functionID + QLatin1Char(']'));
}

void clsDataSourceEvents::LockFunctionResetAll() { d->lockFunctionIDs.clear(); }

// The event locks use the same list format, but the list belongs to the caller: nothing is kept in
// this object, the chain is not asked and nothing is traced.
bool clsDataSourceEvents::LockEventStart(const QString &functionID, QString &lockEventIDs)
{
    if (containsLock(lockEventIDs, functionID)) return false;
    addLock(lockEventIDs, functionID);
    return true;
}

void clsDataSourceEvents::LockEventEnd(const QString &functionID, QString &lockEventIDs)
{
    removeLock(lockEventIDs, functionID);
}

bool clsDataSourceEvents::LockEventStarted(const QString &functionID, const QString &lockEventIDs) const
{
    return containsLock(lockEventIDs, functionID);
}

namespace {

// Fields and references share one list of running updates, told apart by the flag, so a field and
// a reference of the same name do not answer for each other. Names are compared without regard to
// case, unlike the lock names, and only this object's list is searched.
bool runningNamed(const std::vector<datasource::EventsImpl::Running> &running, bool reference, const QString &name)
{
    return std::any_of(running.begin(), running.end(), [&](const datasource::EventsImpl::Running &r) {
        return r.reference == reference && r.name.compare(name, Qt::CaseInsensitive) == 0;
    });
}

} // namespace

bool clsDataSourceEvents::UpdatingField(const QString &name) const
{
    return runningNamed(d->running, false, name);
}

bool clsDataSourceEvents::UpdatingReference(const QString &name) const
{
    return runningNamed(d->running, true, name);
}

// ------------------------------------------------------------------ row-operation state

bool clsDataSourceEvents::RowTransitionState() const
{
    // Any count other than zero means a transition, a negative one included. The own fields are
    // read first, and the recursion then asks each further object the same question.
    if (d->changingColValueEventPending != 0 || d->disableCriticalUpdate || d->rowChangeEventInProgress) return true;
    return d->externEvents && d->externEvents->RowTransitionState();
}

int32_t clsDataSourceEvents::ChangingColValueEventPending() const
{
    // The first count other than zero along the chain is answered, not a sum: with 0 here, 2 in
    // the next object and 5 in the one after, the result is 2.
    if (d->changingColValueEventPending != 0 || !d->externEvents) return d->changingColValueEventPending;
    return d->externEvents->ChangingColValueEventPending();
}

// The setter below writes to this object alone, so counting up or down has to start from this
// value. With 0 here and 2 further on, adding one to the chained count would store 3 here instead
// of 1.
int32_t Internal::ChangingColValueEventPendingOwn(const Events &ev) { return ev.d->changingColValueEventPending; }

void Internal::setChangingColValueEventPending(Events &ev, int32_t value)
{
    // A count that falls below zero means a notification ended twice: worth
    // a stop in a debugging session, stored all the same.
    if (value == -1 && modOSWinUtil::IsDebugMode())
        modLibTools::MsgBox(QStringLiteral("STOP \rChangingColValueEventPending=")
                                + QString::number(ev.d->changingColValueEventPending),
                            modLibTools::vbOKOnly, {});
    // Stored after the message, which therefore shows the count before the change.
    ev.d->changingColValueEventPending = value;
}

// True as soon as one object of the chain has the flag. Apart from setCancelExecution, the setters
// of these flags write to this object only, so after clearing one here the getter may still answer
// true because of an object further on.
#define KO_CHAIN_GET(Member, field)                                                                                    \
    bool clsDataSourceEvents::Member() const                                                                           \
    {                                                                                                                  \
        return d->field || (d->externEvents && d->externEvents->Member());                                             \
    }

KO_CHAIN_GET(DisableCriticalUpdate, disableCriticalUpdate)
KO_CHAIN_GET(RowChangeEventInProgress, rowChangeEventInProgress)
KO_CHAIN_GET(CancelExecution, cancelExecution)
KO_CHAIN_GET(RefreshInProgress, refreshInProgress)
KO_CHAIN_GET(Requering, requering)
KO_CHAIN_GET(RowCreating, rowCreating)
KO_CHAIN_GET(RowUpdating, rowUpdating)
KO_CHAIN_GET(RowDeletingInternal, rowDeletingInternal)
KO_CHAIN_GET(RowDeleting, rowDeleting)
KO_CHAIN_GET(RowDelByContainer, rowDelByContainer)
KO_CHAIN_GET(RowCanceling, rowCanceling)
KO_CHAIN_GET(ColExceptionCanceling, colExceptionCanceling)

#undef KO_CHAIN_GET

bool Internal::DisableCriticalUpdateOwn(const Events &ev) { return ev.d->disableCriticalUpdate; }
void Internal::setDisableCriticalUpdate(Events &ev, bool value) { ev.d->disableCriticalUpdate = value; }
void Internal::setRowChangeEventInProgress(Events &ev, bool value) { ev.d->rowChangeEventInProgress = value; }

// Unlike the other flags read this way, a cancel request is written to every object from here to
// the end of the chain, and so is its withdrawal.
void clsDataSourceEvents::setCancelExecution(bool value)
{
    {
        // The inner block ends the guard before the call for the next object, which opens a guard
        // of its own.
        const kestrel::HearingChange change;
        d->cancelExecution = value;
    }
    if (d->externEvents) d->externEvents->setCancelExecution(value);
}

void Internal::ResetCancelExecution(Events &ev, clsDataSource &ds)
{
    // Clears this object's request only: if the next object still has its flag set,
    // CancelExecution() goes on answering true here. Flag and note must both come before
    // RaiseCancel, since control does not come back from it.
    ev.d->cancelExecution = false;
    kestrel::noteHearingChanged();
    ds.RaiseCancel();
}

void clsDataSourceEvents::setRefreshInProgress(bool value) { d->refreshInProgress = value; }
bool Internal::RefreshInProgressOwn(const Events &ev) { return ev.d->refreshInProgress; }
void clsDataSourceEvents::setRequering(bool value) { d->requering = value; }

// The library-wide marker makes this true for every events object at once. The chain is not asked,
// so a resync of a linked object does not show here.
bool clsDataSourceEvents::ResyncInProgress() const { return g_globalResyncInProgress || d->resyncInProgress; }
void Internal::setResyncInProgress(Events &ev, bool value)
{
    ev.d->resyncInProgress = value;
    kestrel::noteHearingChanged();
}
void Internal::setGlobalResyncInProgress(bool value)
{
    g_globalResyncInProgress = value;
    kestrel::noteHearingChanged();
}

void clsDataSourceEvents::setRowCreating(bool value) { d->rowCreating = value; }
void clsDataSourceEvents::setRowUpdating(bool value) { d->rowUpdating = value; }
void clsDataSourceEvents::setRowDeletingInternal(bool value) { d->rowDeletingInternal = value; }
void clsDataSourceEvents::setRowDeleting(bool value)
{
    d->rowDeleting = value;
    // RowProcessing tests rowDeletingInternal and not rowDeleting, so this line is what makes a
    // delete announced here count as processing. Clearing the delete clears both flags, even if
    // the internal one was set on its own before.
    d->rowDeletingInternal = value;
}
void Internal::setRowDelByContainer(Events &ev, bool value) { ev.d->rowDelByContainer = value; }
void clsDataSourceEvents::setRowCanceling(bool value) { d->rowCanceling = value; }
void clsDataSourceEvents::setColExceptionCanceling(bool value) { d->colExceptionCanceling = value; }

bool clsDataSourceEvents::RowProcessing() const
{
    // Refreshing, requering and a delete by the container do not count as processing. The own row
    // flags are tested first; the recursion below covers those of the further objects.
    if (d->rowCreating || d->rowUpdating || d->rowDeletingInternal || RowCanceling() || ColExceptionCanceling()
        || RowTransitionState())
        return true;
    return d->externEvents && d->externEvents->RowProcessing();
}

void Internal::ResetChangeCount(Events &ev) { ev.d->changeCount = 0; }

int32_t Internal::ChangeCount(const Events &ev)
{
    // As with the pending changes, the first count other than zero is the answer. After
    // ResetChangeCount, which zeroes only this object, a count held further on shows through.
    if (ev.d->changeCount != 0 || !ev.d->externEvents) return ev.d->changeCount;
    return ChangeCount(*ev.d->externEvents);
}

// ------------------------------------------------------------------ the chain

std::shared_ptr<clsDataSourceEvents> clsDataSourceEvents::UseExternEvents() const { return d->externEvents; }

// A null value unlinks the object. The test comes before the assignment, so a refused link leaves
// the previous one in place.
void Internal::setUseExternEvents(Events &ev, const std::shared_ptr<clsDataSourceEvents> &value)
{
    // Two objects naming each other would read their flags in a circle.
    if (value && value->d->externEvents.get() == &ev)
        modGlobal::RaiseLibraryError(&ev, krxrCustomError, QStringLiteral("Ridondanza nella condivisione eventi!"));
    {
        const kestrel::HearingChange change;
        ev.d->externEvents = value;
    }
    // HierarchyIntegrityDisabled and the confirmations are read through the chain, so a new link
    // can change their answers without any flag being set; whoever depends on the handed-on
    // settings has to be told here as well.
    kestrel::notePassedSettingsChanged();
}

/// The object at the end of the chain, which keeps the values the chain shares.
clsDataSourceEvents &clsDataSourceEventsInternal::EndOfChain(clsDataSourceEvents &ev)
{
    // An object without a link is its own end. Since the end is looked up at each access, linking
    // an object hides the values it stored itself, and they show again once it is unlinked.
    clsDataSourceEvents *at = &ev;
    // The bound ends the walk after 64 links whatever the chain looks like.
    for (int guard = 0; guard < 64 && at->d->externEvents; ++guard) at = at->d->externEvents.get();
    return *at;
}

// The reference stays valid only while the events object lives, and it shows a new link as soon as
// one is set; a caller that runs handlers in between needs a copy of its own.
const std::shared_ptr<clsDataSourceEvents> &Internal::ExternEvents(const Events &ev) { return ev.d->externEvents; }

com::Variant Internal::LockedRowOID(const Events &ev)
{
    // The cast only lets a const object use EndOfChain; nothing is written through it. The same
    // holds for the getters below.
    return EndOfChain(const_cast<Events &>(ev)).d->lockedRowOID;
}
void Internal::setLockedRowOID(Events &ev, const com::Variant &value) { EndOfChain(ev).d->lockedRowOID = value; }

bool Internal::HierarchyIntegrityDisabled(const Events &ev)
{
    return ev.d->hierarchyIntegrityDisabled
        || (ev.d->externEvents && HierarchyIntegrityDisabled(*ev.d->externEvents));
}
void Internal::setHierarchyIntegrityDisabled(Events &ev, bool value)
{
    kestrel::setPassed(ev.d->hierarchyIntegrityDisabled, value);
    // Writes the value on to the end of the chain without keeping what each object had. Objects
    // that link to this one are not reached: one whose own flag is set still answers true after a
    // clear made here.
    if (ev.d->externEvents) setHierarchyIntegrityDisabled(*ev.d->externEvents, value);
}

bool Internal::HierarchyIntegrityStarted(const Events &ev)
{
    return EndOfChain(const_cast<Events &>(ev)).d->hierarchyIntegrityStarted;
}
void Internal::setHierarchyIntegrityStarted(Events &ev, bool value)
{
    EndOfChain(ev).d->hierarchyIntegrityStarted = value;
}

std::shared_ptr<clsIntegrityInfo> Internal::DataIntegrityInfoManaged(const Events &ev)
{
    return EndOfChain(const_cast<Events &>(ev)).d->dataIntegrityInfoManaged;
}
void Internal::setDataIntegrityInfoManaged(Events &ev, const std::shared_ptr<clsIntegrityInfo> &value)
{
    EndOfChain(ev).d->dataIntegrityInfoManaged = value;
}

std::shared_ptr<clsIntegrityObjects> Internal::DataIntegrityObjectManaged(const Events &ev)
{
    return EndOfChain(const_cast<Events &>(ev)).d->dataIntegrityObjectManaged;
}
bool Internal::HoldsIntegrityObjects(const Events &ev)
{
    // No share of the collection taken: asked for every row written.
    return EndOfChain(const_cast<Events &>(ev)).d->dataIntegrityObjectManaged != nullptr;
}
void Internal::setDataIntegrityObjectManaged(Events &ev, const std::shared_ptr<clsIntegrityObjects> &value)
{
    Events &keeper = EndOfChain(ev);
    keeper.d->dataIntegrityObjectManaged = value;
    // The counts describe the collection, so they go back to zero with it in the object that keeps
    // it. Handing over a collection with entries leaves them as they are.
    if (!value || value->isEmpty()) {
        keeper.d->integrityChildCount = 0;
        keeper.d->integrityContainerCount = 0;
    }
}

// The two counts are read and written in the object given, without following the chain; those that
// the reset above zeroes are in EndOfChain(ev).
int32_t Internal::IntegrityContainerCount(const Events &ev) { return ev.d->integrityContainerCount; }
void Internal::setIntegrityContainerCount(Events &ev, int32_t value) { ev.d->integrityContainerCount = value; }
int32_t Internal::IntegrityChildCount(const Events &ev) { return ev.d->integrityChildCount; }
void Internal::setIntegrityChildCount(Events &ev, int32_t value) { ev.d->integrityChildCount = value; }

namespace {

// Gives the macro below a plain assignment in the same form as kestrel::setPassed, for the one
// flag that is not among the confirmations handed on to derived data sources.
void takeValue(bool &field, bool value) { field = value; }

} // namespace

// The confirmations are handed on to derived data sources: their setters
// move the handed-on settings' generation.
#define KO_CHAIN_FLAG(Member, field, assign)                                                                           \
    bool Internal::Member(const Events &ev) { return ev.d->field || (ev.d->externEvents && Member(*ev.d->externEvents)); } \
    void Internal::set##Member(Events &ev, bool value)                                                                 \
    {                                                                                                                  \
        assign(ev.d->field, value);                                                                                    \
        if (ev.d->externEvents) set##Member(*ev.d->externEvents, value);                                               \
    }

KO_CHAIN_FLAG(HierarchyIntegrityInfoNotifyed, hierarchyIntegrityInfoNotifyed, takeValue)
KO_CHAIN_FLAG(ConfirmAllHierarchyModify, confirmAllHierarchyModify, kestrel::setPassed)
KO_CHAIN_FLAG(ConfirmAllRequestMessage, confirmAllRequestMessage, kestrel::setPassed)
KO_CHAIN_FLAG(ConfirmAllInformationMessage, confirmAllInformationMessage, kestrel::setPassed)

#undef KO_CHAIN_FLAG

QString Internal::LastUpdatedReferenceName(const Events &ev) { return ev.d->lastUpdatedReferenceName; }
void Internal::setLastUpdatedReferenceName(Events &ev, const QString &value) { ev.d->lastUpdatedReferenceName = value; }

// Looks in this object only, not along the chain. The collection itself is made even for a lookup
// that creates no cache, so its presence does not mean that a cache exists.
std::shared_ptr<clsSharedCache> Internal::GetSharedCache(Events &ev, const QString &key, bool create)
{
    if (!ev.d->sharedCaches) ev.d->sharedCaches = std::make_unique<kestrel::KeyedCollection<clsSharedCache>>();
    if (auto found = ev.d->sharedCaches->Find(key)) return found;
    if (!create) return nullptr;
    auto cache = std::make_shared<clsSharedCache>();
    ev.d->sharedCaches->Add(key, cache);
    return cache;
}

// Tests the count as well as the pointer because a failed lookup leaves an empty collection
// behind.
bool Internal::HoldsSharedCaches(const Events &ev) { return ev.d->sharedCaches && ev.d->sharedCaches->Count() > 0; }

void clsDataSourceEvents::ReleaseLinkedResources()
{
    // The local share keeps the collection alive if a handler replaces or drops the member
    // meanwhile. Only a collection held by this very object is closed: one kept at the end of the
    // chain is left to the object there.
    if (auto collected = d->dataIntegrityObjectManaged) {
        // Closing a collected data source may raise events that reach this
        // object again: work on what was collected when this began.
        for (int i = 1; i <= collected->Count(); ++i) {
            // Positions start at 1, and the count is asked again at each pass, so a data source
            // added to this collection during a close is reached too.
            const auto &ds = collected->Item(i);
            // Empty entries and data sources already closed are passed over. An error raised by
            // the close leaves the method at once, with the steps below undone.
            if (ds && !ds->DataClosed()) ds->CloseData(true);
        }
        while (!collected->isEmpty()) collected->Remove(1);
    }
    // The collection was emptied first because DataIntegrityObjectManaged hands out shares of it:
    // another holder is left with an empty collection and keeps no data source alive through it.
    d->dataIntegrityObjectManaged.reset();
    d->dataIntegrityInfoManaged.reset();
    Internal::setUseExternEvents(*this, nullptr);
    // These two flags are written straight into this object, after the unlinking, so the object it
    // was linked to keeps its own.
    d->hierarchyIntegrityStarted = false;
    d->hierarchyIntegrityInfoNotifyed = false;
}
