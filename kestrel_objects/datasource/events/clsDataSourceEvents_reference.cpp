// Reference-change notifications: the listeners, the table class and the
// listeners again, each phase once along the level data handed down through
// nested notifications; the parent link cascades to every inherited column
// and reference instead.

#include "database/clsItemCount.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceInternal_p.h"
#include "datasource/events/eventsRoad_p.h"
#include "datasource/events/events_p.h"
#include "datasource/links/ancestorReads_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "definitions/itfDefTable.h"
#include "table/clsTable.h"
#include "table/table_p.h"
#include "util/modGlobal_sql.h"
#include "util/modLibTools.h"
#include "util/modOSWinUtil.h"

#include <utility>

using Internal = clsDataSourceEventsInternal;
using DSI = clsDataSourceInternal;
using Road = clsDataSourceEventsRoad;

namespace {

using datasource::referencedSilenced;
using datasource::tableClass;

/// The reference is the link of an inheriting table to its parent table.
bool isParentLink(const datasource::EventsImpl &d, const QString &referenceName)
{
    return d.table && d.table->HaveParent()
        && d.table->ParentReferenceName().compare(referenceName, Qt::CaseInsensitive) == 0;
}


/// The processing level of the level data raised for one phase: set back to
/// 0 after the phase only when this call raised it.
class ProcessingLevel {
public:
    explicit ProcessingLevel(clsEventLevelNotifyData &level) : m_level(level) {}
    void raiseTo(int16_t k)
    {
        if (m_level.intProcessingLevel < k) {
            m_level.intProcessingLevel = k;
            m_raised = true;
        }
    }
    void back()
    {
        if (m_raised) m_level.intProcessingLevel = 0;
        m_raised = false;
    }

private:
    clsEventLevelNotifyData &m_level;
    bool m_raised = false;
};

/// The table class, where it hears the change of the reference named so.
std::shared_ptr<itfSetData> heardByClass(const datasource::EventsImpl &d, const QString &referenceName)
{
    auto tc = tableClass(d, false);
    if (tc && !clsTableLibrary::ClassHearsReference(*d.table, referenceName)) tc.reset();
    return tc;
}

/// The current row's OID of a referenced data source on a row; Empty otherwise.
com::Variant rowOfOpen(const std::shared_ptr<clsDataSource> &rd, bool requireValidRow)
{
    if (!rd || rd->DataClosed()) return {};
    if (requireValidRow ? rd->RowInvalid() : (rd->BOF() || rd->EOF_())) return {};
    return DSI::GetCurrentRowOID(*rd);
}

/// Puts a referenced data source back on its remembered row, or remembers
/// the row it stands on.
void reposition(const std::shared_ptr<clsDataSource> &rd, com::Variant &remembered, bool requireValidRow)
{
    if (!remembered.isEmpty()) {
        rd->MoveToRowOID(remembered);
        return;
    }
    if (!rd || rd->DataClosed() || rd->BOF()) return;
    if (rd->EOF_()) rd->RowFirst();
    if (!requireValidRow || !rd->RowInvalid()) remembered = DSI::GetCurrentRowOID(*rd);
}

} // namespace

void Internal::RestoreReferencedRow(Events &, clsDataSource &ds, const DSPtr &referenced, const QString &referenceName,
                                    const std::shared_ptr<clsDefReference> &definition, com::Variant &remembered)
{
    if (remembered.isEmpty()) {
        if (referenced && !referenced->DataClosed() && !referenced->BOF()) {
            if (referenced->EOF_()) referenced->RowFirst();
            remembered = DSI::GetCurrentRowOID(*referenced);
        }
        return;
    }
    if (!referenced) return;
    if (definition && definition->MultipleElements()) {
        referenced->MoveToRowOID(remembered);
        return;
    }
    const com::Variant pointed = ds.ColReferenceOID(referenceName);
    if (referenced->RowInvalid()) {
        if (modOSWinUtil::IsNullOrEmpty(pointed)) {
            remembered = com::Variant::null();
            return;
        }
        if (referenced->FindRowOID(pointed, false)) remembered = referenced->RowOID();
        else referenced->MoveToRowOID(remembered);
        return;
    }
    if (modGlobal::IsSameOID(pointed, referenced->RowOID())) remembered = referenced->RowOID();
    else referenced->MoveToRowOID(remembered);
}

// ------------------------------------------------------------------ the parent link

namespace {

/// Whether a reference notification of the phase reaches anyone but the
/// table class: a listener of its phases, an extern events object, a
/// pending stop or the trace.
bool phaseListened(clsDataSourceEvents &ev, bool before)
{
    const auto &d = datasource::EventsAccess::d(ev);
    if (d.cancelExecution || d.externEvents || modLibTools::IsTraceEnabled()) return true;
    return before ? !ev.OnBeforeUpdateReference.empty() || !ev.OnBeforeUpdateReferenceComplete.empty()
                  : !ev.OnUpdateReference.empty() || !ev.OnUpdateReferenceComplete.empty();
}

/// Whether the walk may tell an inherited single reference without a data
/// source on its element: nobody would see one. No listener of the
/// reference notifications, no trace, no class that hears the reference
/// and looks at the data source it is handed, and GetReference, whose
/// linked parent row answers for a reference of the parent table, would
/// make one that tells nobody (referencedSourceUnseen): a class's own read
/// through the row makes it then as the walk would have. Its road to that
/// parent row is still taken.
bool toldUnseen(clsDataSource &ds, clsDataSourceEvents &ev, const clsDefReference &reference, bool before)
{
    const auto &d = datasource::EventsAccess::d(ev);
    if (phaseListened(ev, before)) return false;
    if (const auto tc = heardByClass(d, reference.Name());
        tc && tc->HandlesReferenceUpdates() && tc->ReadsReferencedSource())
        return false;
    const auto linked = DSI::GetLinkedParent(ds);
    if (!linked || !datasource::referencedSourceUnseen(*linked, reference)) return false;
    // The name GetReference looks up is this reference's.
    if (ds.Table()->References()->SearchInTableChain(reference.Name()).get() != &reference) return false;
    return ds.GetParent(true, vybDefault, oqoSimple, {}, ds.ReadOnly()) == linked;
}

/// Each reference notification of the walk starts the row's edit again,
/// which for a row being added only signs it anew. Once signed, the row
/// stands as signed while the notifications reach nobody and nothing is
/// written to it (its change count moves by nothing but the notifications'
/// own steps), and nobody would hear its signature written: signing it
/// again would change no more than the instant it holds.
class WalkSigning {
public:
    WalkSigning(clsDataSource &ds, const datasource::EventsImpl &d) : m_ds(ds), m_d(d) {}
    /// Whether the next notification, handing `referenced`, may leave the
    /// row as it stands.
    bool stands(const std::shared_ptr<clsDataSource> &referenced)
    {
        if (!m_signed || referenced || m_d.changeCount != m_count) return m_unheard = false;
        // Nobody ran since it was last asked: the answer holds.
        if (!m_unheard) m_unheard = datasource::resigningUnheard(m_ds);
        return m_unheard;
    }
    /// After a notification: whether it came to the row's edit, and
    /// whether it reached anyone.
    void told(bool cameToEdit, bool reachedAnyone)
    {
        m_signed = cameToEdit && !reachedAnyone;
        if (!m_signed) m_unheard = false;
        m_count = m_d.changeCount;
    }

private:
    clsDataSource &m_ds;
    const datasource::EventsImpl &m_d;
    bool m_signed = false;
    bool m_unheard = false;
    int32_t m_count = 0;
};

/// Whether a reference notification handing no data source reaches anyone:
/// a listener of its phases, an extern events object, a pending stop, the
/// trace, or a class that hears the reference and acts on it.
bool reachesAnyone(clsDataSourceEvents &ev, const QString &referenceName, bool before)
{
    if (phaseListened(ev, before)) return true;
    const auto tc = heardByClass(datasource::EventsAccess::d(ev), referenceName);
    return tc && tc->HandlesReferenceUpdates();
}

/// Walks the parent tables of the data source's table: every inherited
/// column and reference that differs from the parent data source's is
/// notified on the data source's own events object.
bool notifyParentChain(clsDataSource &ds, const std::shared_ptr<clsDataSource> &parentDS, bool before)
{
    const auto events = ds.Events();
    const bool parentInvalid = !parentDS || parentDS->RowInvalid();
    // Each value is read once, and after the first through the parent row
    // that read led to (by the column's number), while nothing the
    // listeners do leads elsewhere; the trace shows every read on its own.
    const bool traced = modLibTools::IsTraceEnabled();
    datasource::InheritedReads reads(ds);
    WalkSigning signing(ds, datasource::EventsAccess::d(*events));
    bool anyEditing = false;
    for (auto t = ds.Table()->ParentTable(); t; t = t->ParentTable()) {
        const auto columns = t->Columns();
        for (int i = 1; i <= columns->Count(); ++i) {
            const auto column = columns->Item(i);
            if (column->SystemField() || column->CustomField()) continue;
            QString name = column->Name();
            com::Variant value;
            const bool hasValue = traced ? !ds.ColValueIsNull(name) : !reads.isNull(*t, *columns, i, *column, name, value);
            if (!hasValue && (before || !column->Required())) continue;
            if (!parentInvalid) {
                // A read of the previous parent row may do more than read.
                reads.othersRan();
                if (modGlobal::IsSameValue(traced ? ds.ColValue(name) : value, parentDS->ColValue(name))) continue;
            }
            if (before) {
                Internal::NotifyOnBeforeUpdateField(*events, ds, name, false);
                reads.othersRan();
            } else if (Internal::NotifyOnUpdateField(*events, ds, name, false, column.get())) {
                reads.othersRan();
            }
        }
        reads.othersRan();
        const auto references = t->References();
        for (int i = 1; references && i <= references->Count(); ++i) {
            const auto reference = references->Item(i);
            if (reference->SystemReference()) continue;
            QString name = reference->Name();
            std::shared_ptr<clsDataSource> referenced;
            if (!reference->MultipleElements()) {
                if (ds.ReferenceEmpty(name)) continue;
                if (!parentInvalid && modGlobal::IsSameOID(ds.ColReferenceOID(name), parentDS->ColReferenceOID(name)))
                    continue;
                if (!toldUnseen(ds, *events, *reference, before)) referenced = ds.GetReference(name);
            }
            bool deleting = false, inMemory = false;
            std::shared_ptr<clsEventLevelNotifyData> level;
            bool rowSigned = signing.stands(referenced);
            const bool reached = referenced || reachesAnyone(*events, name, before);
            anyEditing |= before ? Internal::NotifyOnBeforeUpdateReference(*events, ds, referenced, name, deleting,
                                                                             inMemory, level, false, false, false,
                                                                             &rowSigned)
                                 : Internal::NotifyOnUpdateReference(*events, ds, referenced, name, deleting,
                                                                     inMemory, level, false, false, false, &rowSigned);
            signing.told(rowSigned, reached);
        }
    }
    return anyEditing;
}

} // namespace

// ------------------------------------------------------------------ update

bool Internal::NotifyOnUpdateReference(Events &ev, clsDataSource &ds, DSPtr &referenced, QString &referenceName,
                                       bool &deleting, bool &inMemory, LevelPtr &level, bool skipCompleteEvent,
                                       bool resetCounters, bool skipTable, bool *rowSigned)
{
    if (ev.d->cancelExecution) ResetCancelExecution(ev, ds);
    const bool signedStill = rowSigned && std::exchange(*rowSigned, false);
    const bool parentLink = isParentLink(*ev.d, referenceName);
    if (parentLink ? ev.d->disableEvents : referencedSilenced(referenced)) return false;
    if (!level) {
        level = std::make_shared<clsEventLevelNotifyData>();
        level->intBaseLevel = 15;
    }
    clsEventLevelNotifyData &L = *level;
    ProcessingLevel processing(L);
    datasource::RunningEntry running(ev.d->running, true, referenceName);
    bool pendingRaised = false;
    int16_t phase = 0;
    bool result = false;
    try {
        const bool wasEditing = DSI::IsRecordEditing(ds, true);
        if (parentLink) {
            ++ev.d->changingColValueEventPending;
            pendingRaised = true;
            datasource::traceNotification(ev, "UPDATE PARENT: ", referenceName);
            const bool nested = notifyParentChain(ds, referenced, false);
            --ev.d->changingColValueEventPending;
            pendingRaised = false;
            if (nested || !wasEditing) result = DSI::IsRecordEditing(ds, false);
            return result;
        }
        datasource::traceNotification(ev, "UPDATE REFERENCE: ", referenceName);
        std::shared_ptr<clsDefReference> definition;
        if (ev.d->table) ev.d->table->SearchRefInTableChainEx(referenceName, definition);
        if (L.intBaseLevel == 0 || (referenced && referenced->RowDeletingInternal())) return false;
        if (resetCounters) L.lngCount = 0;
        ++ev.d->changeCount;
        ++ev.d->changingColValueEventPending;
        pendingRaised = true;
        com::Variant remembered = rowOfOpen(referenced, false);
        if (!wasEditing && !skipTable && !signedStill) ds.EditRow();
        if (rowSigned) *rowSigned = !skipTable;
        const int32_t countBefore = ev.d->changeCount;

        if ((L.intBaseLevel & 1) && (L.intProcessingLevel == 0 || L.intProcessingLevel >= 1)) {
            if (referenced) Road::setReferenceEventNotifyData(*referenced, level);
            processing.raiseTo(1);
            phase = 1;
            L.intBaseLevel &= ~1;
            datasource::raiseEvent(ev.OnUpdateReference, {}, ds, referenced, referenceName, deleting, inMemory);
            processing.back();
            RestoreReferencedRow(ev, ds, referenced, referenceName, definition, remembered);
        }
        if ((L.intBaseLevel & 2) && !skipTable && (L.intProcessingLevel == 0 || L.intProcessingLevel >= 2)) {
            processing.raiseTo(2);
            phase = 2;
            L.intBaseLevel &= ~2;
            if (const auto tc = heardByClass(*ev.d, referenceName)) {
                // The table class gets copies: what it does to them stays with it.
                DSPtr referencedCopy = referenced;
                QString nameCopy = referenceName;
                bool deletingCopy = deleting, inMemoryCopy = inMemory;
                tc->OnUpdateReference(ds, referencedCopy, nameCopy, deletingCopy, inMemoryCopy);
                processing.back();
                RestoreReferencedRow(ev, ds, referenced, referenceName, definition, remembered);
            }
        }
        --ev.d->changingColValueEventPending;
        pendingRaised = false;
        if ((L.intBaseLevel & 4) && !skipCompleteEvent && (L.intProcessingLevel == 0 || L.intProcessingLevel >= 4)) {
            processing.raiseTo(4);
            phase = 4;
            L.intBaseLevel &= ~4;
            datasource::raiseEvent(ev.OnUpdateReferenceComplete, {}, ds, referenced, referenceName, deleting,
                                   inMemory);
            processing.back();
            RestoreReferencedRow(ev, ds, referenced, referenceName, definition, remembered);
            if (resetCounters) {
                L.lngBeforeUpdateCount = 0;
                L.intBeforeUpdateLevel = 0;
                L.lngUpdateCount = 0;
                L.intUpdateLevel = 0;
                L.lngCount = 0;
            }
        }
        if (DSI::IsRecordEditing(ds, true)) {
            if (!wasEditing) ev.d->lastUpdatedReferenceName = referenceName;
            result = (L.intBaseLevel & ~8) == 0 && ev.d->changingColValueEventPending == 0
                && (ev.d->lastUpdatedReferenceName == referenceName || !wasEditing
                    || ev.d->changeCount != countBefore);
        }
        L.intBaseLevel &= ~8;
        L.intUpdateLevelError = 0;
        processing.back();
        return result;
    } catch (const com::ComError &e) {
        if (pendingRaised) --ev.d->changingColValueEventPending;
        // A phase that failed counts as not run, unless the before-update
        // notification of the same change recorded it as its own failure.
        if (phase != 0 && phase == L.intBeforeUpdateLevelError) {
            L.intBaseLevel &= ~phase;
            L.intBeforeUpdateLevelError = 0;
        } else if (phase != 0) {
            L.intBaseLevel |= phase;
        }
        if (phase != 0) L.intUpdateLevelError = phase;
        processing.back();
        datasource::raiseWithEventName(e, QStringLiteral("OnUpdateReference"));
    }
}

// ------------------------------------------------------------------ before update

bool Internal::NotifyOnBeforeUpdateReference(Events &ev, clsDataSource &ds, DSPtr &referenced, QString &referenceName,
                                             bool &deleting, bool &inMemory, LevelPtr &level, bool skipCompleteEvent,
                                             bool resetCounters, bool skipTable, bool *rowSigned)
{
    if (ev.d->cancelExecution) ResetCancelExecution(ev, ds);
    const bool signedStill = rowSigned && std::exchange(*rowSigned, false);
    const bool parentLink = isParentLink(*ev.d, referenceName);
    if (parentLink ? ev.d->disableEvents : referencedSilenced(referenced)) return false;
    if (!level) level = std::make_shared<clsEventLevelNotifyData>();
    clsEventLevelNotifyData &L = *level;
    ProcessingLevel processing(L);
    datasource::RunningEntry running(ev.d->running, true, referenceName);
    bool pendingRaised = false;
    int16_t phase = 0;
    bool result = false;
    try {
        const bool wasEditing = DSI::IsRecordEditing(ds, true);
        if (parentLink) {
            ++ev.d->changingColValueEventPending;
            pendingRaised = true;
            datasource::traceNotification(ev, "BEFORE PARENT: ", referenceName);
            const auto linkedParent = DSI::GetLinkedParent(ds);
            bool parentWasEditing = false, nested = false;
            if (linkedParent) {
                parentWasEditing = linkedParent->RowEditing(false, false);
                nested = notifyParentChain(ds, referenced, true);
            }
            --ev.d->changingColValueEventPending;
            pendingRaised = false;
            if (nested || !wasEditing) result = DSI::IsRecordEditing(ds, false);
            else if (linkedParent && !parentWasEditing) result = linkedParent->RowEditing(false, false);
            return result;
        }
        // Never inside a running phase of the same change.
        if (L.intProcessingLevel != 0) return false;
        datasource::traceNotification(ev, "BEFORE REFERENCE: ", referenceName);
        if (resetCounters) L.lngCount = 0;
        com::Variant remembered;
        if (referenced) {
            remembered = rowOfOpen(referenced, true);
            if (!deleting && L.lngCount != 0 && referenced->RowDeletingInternal()) return false;
        }
        if (!wasEditing && !skipTable && !signedStill) ds.EditRow();
        if (rowSigned) *rowSigned = !skipTable;
        const int32_t countBefore = ++ev.d->changeCount;
        ++ev.d->changingColValueEventPending;
        pendingRaised = true;

        const auto due = [&](int16_t k) {
            return ((L.intBaseLevel & k) == 0 && (L.intProcessingLevel == 0 || L.intProcessingLevel >= k))
                || (deleting && (L.intBeforeUpdateLevelError == k || L.intUpdateLevelError == k));
        };
        if (due(1)) {
            L.intBaseLevel |= 1;
            L.intUpdateLevelError = 0;
            processing.raiseTo(1);
            phase = 1;
            if (referenced) Road::setReferenceEventNotifyData(*referenced, level);
            datasource::raiseEvent(ev.OnBeforeUpdateReference, {}, ds, referenced, referenceName, deleting, inMemory);
            processing.back();
            if (referenced) reposition(referenced, remembered, false);
        }
        if (due(2) && !skipTable) {
            L.intBaseLevel |= 2;
            L.intUpdateLevelError = 0;
            processing.raiseTo(2);
            phase = 2;
            if (const auto tc = heardByClass(*ev.d, referenceName)) {
                DSPtr referencedCopy = referenced;
                QString nameCopy = referenceName;
                bool deletingCopy = deleting, inMemoryCopy = inMemory;
                tc->OnBeforeUpdateReference(ds, referencedCopy, nameCopy, deletingCopy, inMemoryCopy);
                processing.back();
                if (referenced) reposition(referenced, remembered, false);
            }
            if (deleting) {
                --ev.d->changingColValueEventPending;
                pendingRaised = false;
            }
        }
        if (due(4) && !skipCompleteEvent) {
            L.intBaseLevel |= 4;
            L.intUpdateLevelError = 0;
            processing.raiseTo(4);
            phase = 4;
            datasource::raiseEvent(ev.OnBeforeUpdateReferenceComplete, {}, ds, referenced, referenceName, deleting,
                                   inMemory);
            processing.back();
            if (referenced) reposition(referenced, remembered, true);
        }
        if (ds.RowEditing(true, false) && (!wasEditing || ev.d->changeCount != countBefore)) {
            ev.d->lastUpdatedReferenceName = referenceName;
            result = deleting;
        }
        if (pendingRaised) {
            --ev.d->changingColValueEventPending;
            pendingRaised = false;
        }
        L.intBeforeUpdateLevelError = 0;
        processing.back();
        return result;
    } catch (const com::ComError &e) {
        if (pendingRaised) --ev.d->changingColValueEventPending;
        if (phase != 0) {
            L.intBeforeUpdateLevelError = phase;
            if (L.intUpdateLevelError == phase) L.intUpdateLevelError = 0;
        }
        processing.back();
        datasource::raiseWithEventName(e, QStringLiteral("OnBeforeUpdateReference"));
    }
}

// ------------------------------------------------------------------ cancel

void Internal::NotifyOnCancelReference(Events &ev, clsDataSource &ds, DSPtr &referenced, QString &referenceName,
                                       bool &deleting, bool &inMemory)
{
    if (referencedSilenced(referenced)) return;
    const bool wasEditing = DSI::IsRecordEditing(ds, true);
    const com::Variant remembered = rowOfOpen(referenced, false);
    datasource::raiseEvent(ev.OnUpdateReference, QStringLiteral("OnCancelReference"), ds, referenced, referenceName,
                           deleting, inMemory);
    if (!remembered.isEmpty()) referenced->MoveToRowOID(remembered);
    if (referenceName == ev.d->lastUpdatedReferenceName) {
        if (ds.RowEditing(true, false)) ds.UpdateRow(false);
        ev.d->lastUpdatedReferenceName.clear();
    } else if (ds.RowEditing(false, false) && !wasEditing) {
        ds.UpdateRow(false);
    }
}
