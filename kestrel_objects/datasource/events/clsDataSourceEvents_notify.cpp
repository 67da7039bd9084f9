// Raising the data-source events: which switch silences each, whether the
// table class hears it and in which order, and the field notifications with
// their cascade to linked fields.

#include "database/clsItemCount.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceInternal_p.h"
#include "datasource/events/events_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "definitions/definitions_p.h"
#include "definitions/itfDefTable.h"
#include "table/clsTable.h"
#include "table/table_p.h"
#include "util/lib/hearing.h"
#include "util/modLibTools.h"

using Internal = clsDataSourceEventsInternal;
using datasource::raiseEvent;

// Puts the event's name in front of an error's text: name OnUpdateField and text "Denied" give
// "{OnUpdateField} Denied". Notifications nest, so a failure passing through several of them
// collects one prefix per level, the outermost first.
void datasource::raiseWithEventName(const com::ComError &e, const QString &name)
{
    // With no name the error goes on unprefixed, for calls whose own catch block adds the name.
    if (name.isEmpty()) throw e;
    throw modGlobal::ErrorWithDescription(e, QLatin1Char('{') + name + QStringLiteral("} ") + e.description());
}

// Finds the table class to notify, or null when the caller skips it, an extern events object is in
// use, there is no table, or the table events are switched off. Callers must test the result.
std::shared_ptr<itfSetData> datasource::tableClass(const EventsImpl &d, bool skipTable)
{
    if (skipTable || d.externEvents || !d.table || d.disableDataTableEvents) return nullptr;
    return d.table->DataNotificationObject();
}

namespace {

/// Whether tableClass would find one, without taking a share of it.
bool hasTableClass(const datasource::EventsImpl &d)
{
    // Repeats the conditions of tableClass except skipTable. The two must change together, or the
    // "unheard" questions below would disagree with what the notifications really do.
    return !d.externEvents && d.table && !d.disableDataTableEvents && clsTableLibrary::HasDataNotificationObject(*d.table);
}

/// Whether the table class, which tableClass finds, acts on a change of the
/// column named so (`column`, when given, is the column of that own name).
bool classHears(const datasource::EventsImpl &d, const QString &name, const clsDefColumn *column)
{
    // Dereferences the table unchecked, so hasTableClass must have answered yes first. With a
    // column given the name is not read, which lets ClassHearsField pass an empty one.
    return column ? clsTableLibrary::ClassHearsColumn(*d.table, *column)
                  : clsTableLibrary::ClassHearsColumnNamed(*d.table, name);
}

/// Whether the table class hears the change of the column named so.
bool tableClassHearsField(const datasource::EventsImpl &d, bool skipTable, const QString &name,
                          const clsDefColumn *column)
{
    return !skipTable && hasTableClass(d) && classHears(d, name, column);
}

} // namespace

// Tells whether the referenced data source has its container's events switched off. Without a data
// source, or without an events object on it, nothing is silenced and the reference notification
// goes on.
bool datasource::referencedSilenced(const std::shared_ptr<clsDataSource> &referenced)
{
    return referenced && referenced->Events() && referenced->Events()->DisableContainerEvents();
}

void datasource::traceNotification(clsDataSourceEvents &ev, const char *label, const QString &name)
{
    if (!modLibTools::IsTraceEnabled()) return;
    const auto &d = EventsAccess::d(ev);
    // The '>' signs show the nesting depth. Field notifications raise the pending count before
    // tracing, so an outermost change of field F in table T reads "UPDATE FIELD: > [T.F]" and a
    // linked field inside it gets ">>". The lower bound of 0 keeps a negative count from becoming
    // a string length.
    modLibTools::TraceClass(&ev, QString::fromLatin1(label)
                                     + QString(qMax(0, d.changingColValueEventPending), QLatin1Char('>'))
                                     + QStringLiteral(" [") + (d.table ? d.table->ObjectName() : QString())
                                     + QLatin1Char('.') + name + QLatin1Char(']'));
}

namespace {

using datasource::referencedSilenced;
using datasource::tableClass;

/// A pending request to stop: it is cleared and the cancellation raised.
void honourCancel(clsDataSourceEvents &ev, datasource::EventsImpl &d, clsDataSource &ds)
{
    if (d.cancelExecution) Internal::ResetCancelExecution(ev, ds);
}

} // namespace

// ------------------------------------------------------------------ row events

void Internal::NotifyOnMove(Events &ev, clsDataSource &ds, bool skipTable)
{
    // A pending stop is honoured before the switch is looked at, so it takes effect even while
    // events are disabled.
    honourCancel(ev, *ev.d, ds);
    if (ev.d->disableEvents) return;
    // Asks hasTableClass first so that a move without a table class takes no share of one. The
    // class hears the move before the listeners do.
    if (!skipTable && hasTableClass(*ev.d))
        if (const auto tc = tableClass(*ev.d, false)) tc->OnMove(ds);
    raiseEvent(ev.OnMove, QStringLiteral("OnMove"), ds);
    // The name belongs to the row just left. NotifyOnCancelReference writes the row when the
    // cancelled reference matches this name, so a stale one could make it write a different row.
    ev.d->lastUpdatedReferenceName.clear();
}

void Internal::NotifyOnRefreshRecordset(Events &ev, clsDataSource &ds)
{
    if (ev.RefreshInProgress()) return;
    // Refreshes that the handlers start raise no nested OnRefreshRecordset.
    ev.d->refreshInProgress = true;
    // Besides what is thrown, an error can be left in this scope by the handlers. It is looked at
    // once the raise has returned.
    kestrel::SavedErrorScope scope;
    try {
        ev.OnRefreshRecordset.raise(ds);
    } catch (...) {
        // The flag has to fall on this path too, otherwise the test at the top would swallow each
        // later refresh of this data source.
        ev.d->refreshInProgress = false;
        throw;
    }
    // Lowered before the saved error is raised, so a failed refresh can be followed by another
    // one.
    ev.d->refreshInProgress = false;
    if (const com::ComError *failure = scope.error()) {
        const com::ComError e = *failure;
        datasource::raiseWithEventName(e, QStringLiteral("OnRefreshRecordset"));
    }
}

void Internal::NotifyOnExChangeRowNotifyChild(Events &ev, clsDataSource &ds, bool &end, QString &originTable)
{
    // The listeners get copies of both arguments: what they write there does not come back to the
    // caller. No switch is consulted here, and the table class is not told.
    raiseEvent(ev.OnExChangeRowNotifyChild, QStringLiteral("OnExChangeRowNotifyChild"), ds, bool(end),
               QString(originTable));
}

void Internal::NotifyOnExChangeRowNotifyContainer(Events &ev, clsDataSource &ds, bool &end, QString &originTable)
{
    raiseEvent(ev.OnExChangeRowNotifyContainer, QStringLiteral("OnExChangeRowNotifyContainer"), ds, bool(end),
               QString(originTable));
}

void Internal::NotifyOnExAfterUpdateRow(Events &ev, clsDataSource &ds, bool parentUpdated, bool notifyContainer,
                                        bool notifyChild)
{
    raiseEvent(ev.OnExAfterUpdateRow, QStringLiteral("OnExAfterUpdateRow"), ds, parentUpdated, notifyContainer,
               notifyChild);
    // The row has been written, so no reference change is left for a later cancel to take back.
    // NotifyOnExAfterCancelRow and NotifyOnExAfterDeleteRow leave the name alone.
    ev.d->lastUpdatedReferenceName.clear();
}

void Internal::NotifyOnExAfterCancelRow(Events &ev, clsDataSource &ds, bool parentCanceled, bool notifyContainer,
                                        bool notifyChild)
{
    raiseEvent(ev.OnExAfterCancelRow, QStringLiteral("OnExAfterCancelRow"), ds, parentCanceled, notifyContainer,
               notifyChild);
}

void Internal::NotifyOnExAfterDeleteRow(Events &ev, clsDataSource &ds, com::Variant &rowOID, bool notifyContainer,
                                        bool notifyChild)
{
    raiseEvent(ev.OnExAfterDeleteRow, QStringLiteral("OnExAfterDeleteRow"), ds, rowOID, notifyContainer, notifyChild);
}

void Internal::NotifyOnNewRow(Events &ev, clsDataSource &ds, bool skipTable)
{
    // Only its own switch silences the new row: the table class fills it.
    if (ev.d->disableNewRowEvent) return;
    // Listeners come first here and the table class second, the reverse of moving, updating and
    // deleting, so the class sees the new row as the listeners left it.
    raiseEvent(ev.OnNewRow, QStringLiteral("OnNewRow"), ds);
    if (const auto tc = tableClass(*ev.d, skipTable)) tc->OnNewRow(ds);
    ev.d->lastUpdatedReferenceName.clear();
}

void Internal::NotifyOnCancelRow(Events &ev, clsDataSource &ds, bool skipTable)
{
    if (ev.d->disableEvents) return;
    // The table class has no member of its own for a cancelled row.
    if (const auto tc = tableClass(*ev.d, skipTable)) tc->OnMove(ds);
    raiseEvent(ev.OnCancelRow, QStringLiteral("OnCancelRow"), ds);
}

void Internal::NotifyOnUpdateRow(Events &ev, clsDataSource &ds, bool skipTable)
{
    // While the row is validated only the validation switch silences it.
    if (ds.RowValidating() ? ev.d->disableValidateRowEvent : ev.d->disableEvents) return;
    // The class goes first: if it throws, the listeners do not hear of the update.
    if (const auto tc = tableClass(*ev.d, skipTable)) tc->OnUpdateRow(ds);
    raiseEvent(ev.OnUpdateRow, QStringLiteral("OnUpdateRow"), ds);
}

void Internal::NotifyOnDeleteRow(Events &ev, clsDataSource &ds, bool skipTable)
{
    if (ev.d->disableEvents) return;
    if (const auto tc = tableClass(*ev.d, skipTable)) tc->OnDeleteRow(ds);
    raiseEvent(ev.OnDeleteRow, QStringLiteral("OnDeleteRow"), ds);
}

// ------------------------------------------------------------------ field notifications

namespace {

/// The reference whose OID column the field is (a single reference of the
/// table chain); empty when none.
QString referenceOfOIDField(const clsTable &table, const QString &field)
{
    // Starts at the table itself and climbs to its parents, so on equal column names the nearest
    // table's reference wins. The table must be owned by a shared_ptr for shared_from_this to
    // work.
    for (auto t = table.shared_from_this(); t; t = t->ParentTable()) {
        const auto refs = t->References();
        // Reference lists count from 1, and a table without a list is passed over.
        for (int i = 1; refs && i <= refs->Count(); ++i) {
            const auto ref = refs->Item(i);
            if (!ref->MultipleElements()
                && ref->UniqueContainerRefOIDColName().compare(field, Qt::CaseInsensitive) == 0)
                return ref->Name();
        }
    }
    return {};
}

/// The fields a custom column keeps in step with itself; none for any other column.
/// Walked as a const list: walking the empty one of nearly every column
/// otherwise allocates for it, at every field notification.
QStringList linkedFieldsOf(const std::shared_ptr<clsTable> &table, const QString &columnName)
{
    if (!table) return {};
    const auto columns = table->Columns();
    // A cheap way out for tables without custom fields, before any name is looked up.
    if (columns->CustomFieldCount() == 0) return {};
    const QString names = clsDefColumnsLibrary::LinkedFieldNames(*columns, columnName);
    // Splitting an empty string would give a list holding one empty name, and the callers would
    // then notify a field without a name.
    return names.isEmpty() ? QStringList() : names.split(QLatin1Char(','));
}

/// The level data of a cascaded reference notification: the referenced
/// data source's own when it is bound to a container, else a new one.
std::shared_ptr<clsEventLevelNotifyData> cascadeLevel(const std::shared_ptr<clsDataSource> &referenced)
{
    // A shared level carries over which phases have already run, so a nested notification of the
    // same change does not repeat them. A new one starts with a base level of 0.
    if (referenced && referenced->ContainerDataSource())
        return clsDataSourceInternal::EventLevelNotifyData(*referenced);
    return std::make_shared<clsEventLevelNotifyData>();
}

} // namespace

// Tells the listeners, then the table class, then cascades to the linked fields and the references
// they hold. The result is false when events are off or the change was merely counted, and true
// when the notification ran; the walk over the parent tables uses it to decide whether values it
// has read may have gone stale.
bool Internal::NotifyOnUpdateField(Events &ev, clsDataSource &ds, QString &columnName, bool skipTable,
                                   const clsDefColumn *column)
{
    honourCancel(ev, *ev.d, ds);
    if (ev.d->disableEvents) return false;
    // Decided before the listeners run. The class itself is fetched again afterwards, because a
    // listener may have switched the table events off meanwhile.
    const bool classHearsIt = tableClassHearsField(*ev.d, skipTable, columnName, column);
    if (ev.OnUpdateField.empty() && !modLibTools::IsTraceEnabled() && !classHearsIt
        && linkedFieldsOf(ev.d->table, columnName).isEmpty()) {
        // Nobody hears of the change (a row filled by a program): it is only counted.
        ++ev.d->changeCount;
        return false;
    }
    bool raised = false;
    // Enters the column in the list of running notifications for as long as this block lasts.
    datasource::RunningEntry running(ev.d->running, false, columnName);
    try {
        ++ev.d->changingColValueEventPending;
        raised = true;
        ++ev.d->changeCount;
        // Holds a share of the table, so the linked fields are those of the table the change began
        // on, whatever the listeners do to the events object.
        const auto table = ev.d->table;
        datasource::traceNotification(ev, "UPDATE FIELD: ", columnName);
        // No event name is passed, because the catch below prefixes OnUpdateField to a failure of
        // the listeners, the class or the cascade alike.
        raiseEvent(ev.OnUpdateField, {}, ds, columnName);
        if (classHearsIt)
            if (const auto tc = tableClass(*ev.d, skipTable)) tc->OnUpdateField(ds, columnName);

        const QStringList linkedFields = linkedFieldsOf(table, columnName);
        // Each name is copied because the notifications take it by non-const reference and may
        // change it; the list stays as it was.
        for (QString linked : linkedFields) {
            // Fields can be linked to each other. Passing over one that is already being updated
            // stops the cascade from coming back to it.
            if (ev.UpdatingField(linked)) continue;
            // The nested field notification is sent when both low bits of the status are clear.
            // The reference behind the field is handled below in either case.
            if ((ds.ColStatus(linked) & 3) == 0) NotifyOnUpdateField(ev, ds, linked, false);
            // Asked again for each linked field, since a handler run just before may have disabled
            // the events.
            if (ev.d->disableEvents) continue;
            QString reference = referenceOfOIDField(*ds.Table(), linked);
            if (reference.isEmpty()) continue;
            std::shared_ptr<clsDefReference> definition;
            ds.Table()->SearchRefInTableChainEx(reference, definition);
            // A reference with MinRequired set that stands empty at this moment is not notified.
            if (definition && definition->MinRequired() && ds.ReferenceEmpty(reference)) continue;
            auto referenced = clsDataSourceInternal::GetReferenceByRefOID(ds, reference, ds.ColValue(linked));
            auto level = cascadeLevel(referenced);
            // NotifyOnUpdateReference runs the phases whose bits are set and returns at once on 0.
            // From 15 the bits are cleared as the phases pass: 15, 14 after the listeners, 12
            // after the table class, 8 after the complete event, 0 at the end. A level that
            // already has bits set keeps them, so phases done earlier are not repeated.
            if (level->intBaseLevel == 0) level->intBaseLevel = 15;
            bool deleting = false, inMemory = false;
            NotifyOnUpdateReference(ev, ds, referenced, reference, deleting, inMemory, level, false, false, false);
        }
        --ev.d->changingColValueEventPending;
        raised = false;
    } catch (const com::ComError &e) {
        // The flag tells whether this call still owes the decrement, so the pending count drops
        // once per notification whether it ends normally or by an error.
        if (raised) --ev.d->changingColValueEventPending;
        datasource::raiseWithEventName(e, QStringLiteral("OnUpdateField"));
    }
    return true;
}

bool Internal::FieldNotificationsUnheardButByClass(const Events &ev)
{
    // A pending stop, a listener or the trace: each is more than a count.
    const auto &d = *ev.d;
    // Leaves two things to the caller: the table class, and the events switch, which
    // CountUnheardFieldNotifications checks itself.
    return !d.cancelExecution && ev.OnBeforeUpdateField.empty() && ev.OnUpdateField.empty()
           && !modLibTools::IsTraceEnabled();
}

bool Internal::FieldNotificationsUnheard(const Events &ev)
{
    return FieldNotificationsUnheardButByClass(ev) && !hasTableClass(*ev.d);
}

bool Internal::ClassHearsField(const Events &ev, const clsDefColumn &column)
{
    // The empty name is harmless, since a given column is asked about by itself.
    return tableClassHearsField(*ev.d, false, {}, &column);
}

// Coarser than ClassHearsField: it tells that a table class can be reached, not that it acts on a
// particular column.
bool Internal::ClassMayHearFields(const Events &ev) { return hasTableClass(*ev.d); }

bool Internal::FieldNotificationsPlain(const clsDefColumn &column)
{
    // The fields a custom column keeps in step or a read-only column's
    // refusal are more than a count too.
    return !column.ReadOnly() && column.CustomLinkedFieldNames().isEmpty();
}

bool Internal::FieldNotificationsUnheard(const Events &ev, const clsDefColumn &column)
{
    // The column's own properties are tested first, the class last. A single no means that the
    // full notifications must be raised.
    return FieldNotificationsPlain(column) && FieldNotificationsUnheardButByClass(ev) && !ClassHearsField(ev, column);
}

bool Internal::RowWriteUnheard(const Events &ev)
{
    // hasTableClass answers no for an extern events object, so that object has to be ruled out
    // separately before a row write counts as unheard.
    return !ev.d->externEvents && ev.OnUpdateRow.empty() && FieldNotificationsUnheard(ev);
}

bool Internal::ReferenceUpdateUnheard(const Events &ev)
{
    // Judges the notifications after the change; listeners of the before-update events are not
    // asked about here.
    const auto &d = *ev.d;
    if (d.cancelExecution || d.externEvents || !ev.OnUpdateReference.empty() || !ev.OnUpdateReferenceComplete.empty()
        || modLibTools::IsTraceEnabled())
        return false;
    if (!hasTableClass(d)) return true;
    const auto tc = tableClass(d, false);
    // A class that can be reached but does not handle reference updates counts as not listening.
    return !tc || !tc->HandlesReferenceUpdates();
}

bool Internal::MoveNotificationUnheard(const Events &ev)
{
    const auto &d = *ev.d;
    // Disabled events make a move unheard whatever listens, but a pending stop does not wait for
    // them: NotifyOnMove would raise it first.
    return !d.cancelExecution && (d.disableEvents || (!hasTableClass(d) && ev.OnMove.empty()));
}

bool Internal::RowAddUnheard(const Events &ev)
{
    // Asked twice for every new row. What could make one heard (a stop, a
    // chain, a table class, the trace, a handler) moves the generation.
    const auto &d = *ev.d;
    const uint64_t now = kestrel::hearingGeneration();
    // Just the answer "unheard" is remembered, with the generation it was found in; a "heard" is
    // worked out afresh at each call. Whatever newly makes a row add heard must therefore move the
    // generation, or this line would go on answering true.
    if (d.rowAddUnheardAt == now) return true;
    if (d.cancelExecution || d.externEvents || hasTableClass(d) || modLibTools::IsTraceEnabled()) return false;
    // An event that can be raised while a row is added has to be named in this list, or its
    // listeners would be passed over. OnUpdateRow is asked about in RowWriteUnheard instead.
    const bool unheard = ev.OnMove.empty() && ev.OnRefreshRecordset.empty() && ev.OnExChangeRowNotifyChild.empty()
           && ev.OnNewRow.empty() && ev.OnUpdateField.empty() && ev.OnBeforeUpdateField.empty()
           && ev.OnUpdateReference.empty() && ev.OnUpdateReferenceComplete.empty()
           && ev.OnBeforeUpdateReference.empty() && ev.OnBeforeUpdateReferenceComplete.empty() && ev.OnSelect.empty()
           && ev.OnSelectParent.empty() && ev.OnSelectReference.empty() && ev.OnNewReference.empty()
           && ev.OnSetParent.empty() && ev.OnGetHierarchyObjects.empty() && ev.OnStateChange.empty()
           && ev.OnTestChildConnected.empty() && ev.OnTestChildEditing.empty() && ev.OnBindChild.empty()
           && ev.OnBindReference.empty() && ev.OnSetFilter.empty();
    if (unheard) d.rowAddUnheardAt = now;
    return unheard;
}

void Internal::NoteUnheardMove(Events &ev)
{
    // Stands in for NotifyOnMove when nobody listens: it leaves the same state behind, including
    // leaving the name untouched while events are disabled.
    if (!ev.d->disableEvents) ev.d->lastUpdatedReferenceName.clear();
}

void Internal::CountUnheardFieldNotifications(Events &ev, int count)
{
    // Keeps the counter equal to what the full notifications would have made it. A field change
    // told both before and after steps it twice, so three such fields make 6; with events disabled
    // neither notification counts.
    if (!ev.d->disableEvents) ev.d->changeCount += count;
}

void Internal::NotifyOnCancelField(Events &ev, clsDataSource &ds, QString &columnName)
{
    if (ev.d->disableEvents) return;
    // A cancelled field reaches the listeners of OnUpdateField; only the name given for errors
    // differs. The table class is not told and the change counter does not move.
    raiseEvent(ev.OnUpdateField, QStringLiteral("OnCancelField"), ds, columnName);
}

// The counterpart of NotifyOnUpdateField before the change, with the order turned round: the table
// class hears it before the listeners, and a linked reference is notified before its linked field.
void Internal::NotifyOnBeforeUpdateField(Events &ev, clsDataSource &ds, QString &columnName, bool skipTable,
                                         const clsDefColumn *column)
{
    honourCancel(ev, *ev.d, ds);
    if (ev.d->disableEvents) return;
    bool raised = false;
    datasource::RunningEntry running(ev.d->running, false, columnName);
    try {
        ++ev.d->changingColValueEventPending;
        raised = true;
        const auto table = ev.d->table;
        // Heard by the column given, whose own name the change has; a column
        // found here may be named otherwise.
        const bool classHearsIt = tableClassHearsField(*ev.d, skipTable, columnName, column);
        // A read-only column refuses the change before anyone hears of it.
        std::shared_ptr<clsDefColumn> found;
        // `found` keeps the looked-up column alive while the plain pointer to it is in use.
        if (!column) column = (found = clsDataSourceInternal::FindColField(ds, columnName)).get();
        // Custom columns are exempt from this refusal even when read-only.
        if (column && column->ReadOnly() && !column->CustomField())
            modGlobal::RaiseLibraryError(table ? table->ObjectName() : QString(), krxrInhibitedOperation,
                                         QStringLiteral("Il campo [") + columnName
                                             + QStringLiteral("] non e' abilitato alla modifica"));
        // Stepped after the refusal above, so a refused change is not counted.
        ++ev.d->changeCount;
        datasource::traceNotification(ev, "BEFORE FIELD: ", columnName);
        if (classHearsIt)
            if (const auto tc = tableClass(*ev.d, skipTable)) tc->OnBeforeUpdateField(ds, columnName);
        raiseEvent(ev.OnBeforeUpdateField, {}, ds, columnName);

        const QStringList linkedFields = linkedFieldsOf(table, columnName);
        for (QString linked : linkedFields) {
            if (ev.UpdatingField(linked)) continue;
            // With events disabled the reference part is left out by way of an empty name.
            QString reference = ev.d->disableEvents ? QString() : referenceOfOIDField(*ds.Table(), linked);
            // An empty reference has no element the change would take away, so there is nothing to
            // announce.
            if (!reference.isEmpty() && !ds.ReferenceEmpty(reference)) {
                auto referenced =
                    clsDataSourceInternal::GetReferenceByRefOID(ds, reference, ds.ColValue(linked));
                auto level = cascadeLevel(referenced);
                // The level may be the referenced data source's own, with a value from earlier
                // use, so the flag is set explicitly.
                level->blnDeleting = false;
                bool deleting = false, inMemory = false;
                // The base level needs no starting value here: before the change a phase is due
                // while its bit is clear, and running it sets the bit. From 0 it goes to 1, 3 and
                // 7, and those bits are what NotifyOnUpdateReference later finds to run and
                // clears.
                NotifyOnBeforeUpdateReference(ev, ds, referenced, reference, deleting, inMemory, level, false,
                                              false, false);
            }
            if ((ds.ColStatus(linked) & 3) == 0) NotifyOnBeforeUpdateField(ev, ds, linked, false);
        }
        --ev.d->changingColValueEventPending;
        raised = false;
    } catch (const com::ComError &e) {
        if (raised) --ev.d->changingColValueEventPending;
        datasource::raiseWithEventName(e, QStringLiteral("OnBeforeUpdateField"));
    }
}

// ------------------------------------------------------------------ selection and links

void clsDataSourceEventsLibrary::NotifyOnSelect(Events &ev, clsDataSource &ds, bool skipTable)
{
    if (ev.d->disableEvents) return;
    if (const auto tc = tableClass(*ev.d, skipTable)) tc->OnSelect(ds);
    raiseEvent(ev.OnSelect, QStringLiteral("OnSelect"), ds);
}

void Internal::NotifyOnSelectParent(Events &ev, clsDataSource &ds, DSPtr &parent, bool skipTable)
{
    // Returning here also keeps the container from hearing of the selection.
    if (ev.d->disableEvents) return;
    if (const auto tc = tableClass(*ev.d, skipTable)) tc->OnSelectParent(ds, parent);
    raiseEvent(ev.OnSelectParent, QStringLiteral("OnSelectParent"), ds, parent);
    // The container hears the new parent row as a selection of its reference.
    if (const auto container = ds.ContainerDataSource()) {
        // Taken after the listeners have run, so the container gets the parent as they left it.
        // Being a copy, it keeps what the container's handlers do to it away from this caller.
        DSPtr referenced = parent;
        // Reference R and parent table T give "R.T"; without a parent row the name ends at the
        // dot, "R.".
        QString name = ds.ContainerReference()->Name() + QLatin1Char('.')
            + (parent ? parent->Table()->ObjectName() : QString());
        // The container's table class is told even when this call skipped the data source's own.
        NotifyOnSelectReference(*container->Events(), *container, referenced, name, false);
    }
}

void Internal::NotifyOnSelectReference(Events &ev, clsDataSource &ds, DSPtr &referenced, QString &referenceName,
                                       bool skipTable)
{
    // The switch that counts is the one on the referenced data source; this events object's own
    // disableEvents is not consulted, here or in NotifyOnNewReference.
    if (referencedSilenced(referenced)) return;
    if (const auto tc = tableClass(*ev.d, skipTable)) tc->OnSelectReference(ds, referenced, referenceName);
    raiseEvent(ev.OnSelectReference, QStringLiteral("OnSelectReference"), ds, referenced, referenceName);
}

void Internal::NotifyOnNewReference(Events &ev, clsDataSource &ds, DSPtr &referenced, QString &referenceName,
                                    bool skipTable)
{
    if (referencedSilenced(referenced)) return;
    if (const auto tc = tableClass(*ev.d, skipTable)) tc->OnNewReference(ds, referenced, referenceName);
    raiseEvent(ev.OnNewReference, QStringLiteral("OnNewReference"), ds, referenced, referenceName);
}

void Internal::NotifyOnSetParent(Events &ev, clsDataSource &ds, QString &parentTableName, bool skipTable)
{
    if (ev.d->disableEvents) return;
    if (const auto tc = tableClass(*ev.d, skipTable)) tc->OnSetParent(ds, parentTableName);
    raiseEvent(ev.OnSetParent, QStringLiteral("OnSetParent"), ds, parentTableName);
}

void Internal::NotifyOnGetHierarchyObjects(Events &ev, clsDataSource &ds, QString &tableOIDs, bool startIntegrity,
                                           std::shared_ptr<clsIntegrityInfo> &integrityInfo)
{
    // No switch silences this one, and the listeners can hand back the table OIDs and the
    // integrity info through the arguments.
    raiseEvent(ev.OnGetHierarchyObjects, QStringLiteral("OnGetHierarchyObjects"), ds, tableOIDs, startIntegrity,
               integrityInfo);
}

void Internal::NotifyOnStateChange(Events &ev, clsDataSource &ds, bool end, QString &originTable)
{
    if (ev.d->disableEvents) return;
    raiseEvent(ev.OnStateChange, QStringLiteral("OnStateChange"), ds, end, originTable);
}

void Internal::NotifyOnClose(Events &ev, clsDataSource &ds)
{
    if (ev.d->disableEvents) return;
    raiseEvent(ev.OnClose, QStringLiteral("OnClose"), ds);
}

bool Internal::NotifyOnTestChildConnected(Events &ev, QString &childTable, com::Variant &rowOID, DSPtr &returnDS,
                                          DSPtr &ignoreDS)
{
    raiseEvent(ev.OnTestChildConnected, QStringLiteral("OnTestChildConnected"), childTable, rowOID, returnDS,
               ignoreDS);
    // A listener answers yes by putting a data source into returnDS. One already there on entry
    // counts as a yes too, so the caller should pass it empty.
    return returnDS != nullptr;
}

bool Internal::NotifyOnTestChildEditing(Events &ev, QString &childTable, com::Variant &rowOID, DSPtr &returnDS,
                                        DSPtr &ignoreDS)
{
    raiseEvent(ev.OnTestChildEditing, {}, childTable, rowOID, returnDS, ignoreDS);
    return returnDS != nullptr;
}

void Internal::NotifyOnBindChild(Events &ev, clsDataSource &ds, DSPtr &child)
{
    if (ev.d->disableEvents) return;
    raiseEvent(ev.OnBindChild, QStringLiteral("OnBindChild"), ds, child);
}

void Internal::NotifyOnBindReference(Events &ev, clsDataSource &ds, DSPtr &reference)
{
    if (ev.d->disableEvents) return;
    raiseEvent(ev.OnBindReference, QStringLiteral("OnBindReference"), ds, reference);
}

void Internal::NotifyOnUnbindRequest(Events &ev, clsDataSource &ds)
{
    // Raised even while events are disabled, as is OnSetFilter below; OnClose and the bind events
    // do obey the switch.
    raiseEvent(ev.OnUnbindRequest, QStringLiteral("OnUnbindRequest"), ds);
}

void Internal::NotifyOnSetFilter(Events &ev, clsDataSource &ds)
{
    raiseEvent(ev.OnSetFilter, QStringLiteral("OnSetFilter"), ds);
}
