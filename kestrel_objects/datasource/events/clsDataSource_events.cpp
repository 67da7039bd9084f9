// Raising events from a data source (its own events object and, while it
// edits another data source's record, the lender's), replaying reference
// events, and the messages, questions and cancellation requests that go to
// the program's notification object.

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsItemCount.h"
#include "datasource/dataSource_p.h"
#include "datasource/events/eventsRoad_p.h"
#include "datasource/events/events_p.h"
#include "datasource/events/sinks_p.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "definitions/definitions_p.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "util/SavedErrorScope.h"
#include "util/lib/nameList.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modLibTools.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

using DSI = clsDataSourceInternal;
using Road = clsDataSourceEventsRoad;
using EvI = clsDataSourceEventsInternal;

// ------------------------------------------------------------------ routing

namespace {

clsDataSourceEvents *externOf(const clsDataSource &ds)
{
    return datasource::Access::d(ds).records.externEvents().get();
}

// Field and reference changes of a shared record are told by one: the
// lender's events where the record is lent, else the data source's own.
clsDataSourceEvents &soleTeller(const clsDataSource &ds)
{
    clsDataSourceEvents *ext = externOf(ds);
    return ext ? *ext : *datasource::Access::d(ds).listeners.events();
}

} // namespace

#define KO_BOTH_SKIP(Raise, Notify)                                                                                    \
    void DSI::Raise(DS &ds)                                                                                            \
    {                                                                                                                  \
        auto *ext = externOf(ds);                                                                                   \
        if (ext) EvI::Notify(*ext, ds, false);                                                                         \
        EvI::Notify(*ds.d->listeners.events(), ds, ext != nullptr);                                                                \
    }

KO_BOTH_SKIP(RaiseOnNewRow, NotifyOnNewRow)
KO_BOTH_SKIP(RaiseOnCancelRow, NotifyOnCancelRow)
KO_BOTH_SKIP(RaiseOnUpdateRow, NotifyOnUpdateRow)
KO_BOTH_SKIP(RaiseOnDeleteRow, NotifyOnDeleteRow)

#undef KO_BOTH_SKIP

void DSI::RaiseOnSelectParent(DS &ds, DSPtr &parent)
{
    auto *ext = externOf(ds);
    if (ext) EvI::NotifyOnSelectParent(*ext, ds, parent, false);
    EvI::NotifyOnSelectParent(*ds.d->listeners.events(), ds, parent, ext != nullptr);
}

void DSI::RaiseOnSelectReference(DS &ds, DSPtr &referenced, QString &referenceName)
{
    auto *ext = externOf(ds);
    if (ext) EvI::NotifyOnSelectReference(*ext, ds, referenced, referenceName, false);
    EvI::NotifyOnSelectReference(*ds.d->listeners.events(), ds, referenced, referenceName, ext != nullptr);
}

void DSI::RaiseOnNewReference(DS &ds, DSPtr &referenced, QString &referenceName)
{
    auto *ext = externOf(ds);
    if (ext) EvI::NotifyOnNewReference(*ext, ds, referenced, referenceName, false);
    EvI::NotifyOnNewReference(*ds.d->listeners.events(), ds, referenced, referenceName, ext != nullptr);
}

void DSI::RaiseOnSetParent(DS &ds, QString &parentTableName)
{
    auto *ext = externOf(ds);
    if (ext) EvI::NotifyOnSetParent(*ext, ds, parentTableName, false);
    EvI::NotifyOnSetParent(*ds.d->listeners.events(), ds, parentTableName, ext != nullptr);
}

void DSI::RaiseOnSelect(DS &ds)
{
    if (auto *ext = externOf(ds)) EvI::NotifyOnSelect(*ext, ds, false);
    EvI::NotifyOnSelect(*ds.d->listeners.events(), ds, false);
}

void DSI::RaiseOnExAfterUpdateRow(DS &ds, bool parentUpdated, bool notifyContainer, bool notifyChild, bool keyFresh)
{
    auto &d = *ds.d;
    auto &ev = *d.listeners.events();
    if (!externOf(ds) && ev.OnExAfterUpdateRow.onlyConnected(&ds) && !d.links.container()
        && !EvI::HoldsIntegrityObjects(ev)) {
        // Only the data source's own handler hears the notice, and with no
        // container and no data sources collected by an integrity check all
        // it does is keep the cached OID in step: done here, without reading
        // again a key just read from the written row. Asked at every row, so
        // a listener, a container or a check that comes meanwhile counts at once.
        if (!keyFresh) {
            // As raised: the error saved further out is set aside meanwhile.
            kestrel::SavedErrorScope scope;
            scope.run([&] { datasource::checkKeptRowOID(ds); });
            if (const com::ComError *failure = scope.error()) {
                const com::ComError e = *failure;
                datasource::raiseWithEventName(e, QStringLiteral("OnExAfterUpdateRow"));
            }
        }
        EvI::setLastUpdatedReferenceName(ev, QString());
        return;
    }
    if (auto *ext = externOf(ds)) EvI::NotifyOnExAfterUpdateRow(*ext, ds, parentUpdated, notifyContainer, notifyChild);
    EvI::NotifyOnExAfterUpdateRow(*ds.d->listeners.events(), ds, parentUpdated, notifyContainer, notifyChild);
}

void DSI::RaiseOnExAfterCancelRow(DS &ds, bool parentCanceled, bool notifyContainer, bool notifyChild)
{
    if (auto *ext = externOf(ds))
        EvI::NotifyOnExAfterCancelRow(*ext, ds, parentCanceled, notifyContainer, notifyChild);
    EvI::NotifyOnExAfterCancelRow(*ds.d->listeners.events(), ds, parentCanceled, notifyContainer, notifyChild);
}

void DSI::RaiseOnExAfterDeleteRow(DS &ds, com::Variant &rowOID, bool notifyContainer, bool notifyChild)
{
    if (auto *ext = externOf(ds)) EvI::NotifyOnExAfterDeleteRow(*ext, ds, rowOID, notifyContainer, notifyChild);
    EvI::NotifyOnExAfterDeleteRow(*ds.d->listeners.events(), ds, rowOID, notifyContainer, notifyChild);
}

void DSI::RaiseOnExChangeRowNotifyChild(DS &ds, bool &end, QString &originTable)
{
    if (auto *ext = externOf(ds)) EvI::NotifyOnExChangeRowNotifyChild(*ext, ds, end, originTable);
    EvI::NotifyOnExChangeRowNotifyChild(*ds.d->listeners.events(), ds, end, originTable);
}

void Road::RaiseOnExChangeRowNotifyContainer(DS &ds, bool &end, QString &originTable)
{
    if (auto *ext = externOf(ds)) EvI::NotifyOnExChangeRowNotifyContainer(*ext, ds, end, originTable);
    EvI::NotifyOnExChangeRowNotifyContainer(*ds.d->listeners.events(), ds, end, originTable);
}

void Road::RaiseOnCancelField(DS &ds, QString &columnName)
{
    if (auto *ext = externOf(ds)) EvI::NotifyOnCancelField(*ext, ds, columnName);
    EvI::NotifyOnCancelField(*ds.d->listeners.events(), ds, columnName);
}

void Road::RaiseOnCancelReference(DS &ds, DSPtr &referenced, QString &referenceName, bool &deleting, bool &inMemory)
{
    if (auto *ext = externOf(ds)) EvI::NotifyOnCancelReference(*ext, ds, referenced, referenceName, deleting, inMemory);
    EvI::NotifyOnCancelReference(*ds.d->listeners.events(), ds, referenced, referenceName, deleting, inMemory);
}

void DSI::RaiseOnStateChange(DS &ds, bool end, QString &originTable)
{
    if (auto *ext = externOf(ds)) EvI::NotifyOnStateChange(*ext, ds, end, originTable);
    EvI::NotifyOnStateChange(*ds.d->listeners.events(), ds, end, originTable);
}

void DSI::RaiseOnBindChild(DS &ds, DSPtr &child)
{
    if (auto *ext = externOf(ds)) EvI::NotifyOnBindChild(*ext, ds, child);
    EvI::NotifyOnBindChild(*ds.d->listeners.events(), ds, child);
}

void DSI::RaiseOnBindReference(DS &ds, DSPtr &reference)
{
    if (auto *ext = externOf(ds)) EvI::NotifyOnBindReference(*ext, ds, reference);
    EvI::NotifyOnBindReference(*ds.d->listeners.events(), ds, reference);
}

void DSI::RaiseOnUnbindRequest(DS &ds)
{
    if (auto *ext = externOf(ds)) EvI::NotifyOnUnbindRequest(*ext, ds);
    EvI::NotifyOnUnbindRequest(*ds.d->listeners.events(), ds);
}

// Field and reference changes of a shared record are told once, by the lender.
void DSI::RaiseOnUpdateField(DS &ds, QString &columnName, const clsDefColumn *column)
{
    EvI::NotifyOnUpdateField(soleTeller(ds), ds, columnName, false, column);
}

void DSI::RaiseOnBeforeUpdateField(DS &ds, QString &columnName, const clsDefColumn *column)
{
    EvI::NotifyOnBeforeUpdateField(soleTeller(ds), ds, columnName, false, column);
}

bool DSI::FieldEventsUnheard(const DS &ds, const clsDefColumn &column)
{
    return EvI::FieldNotificationsUnheard(soleTeller(ds), column);
}

bool DSI::FieldEventsUnheard(const DS &ds)
{
    return EvI::FieldNotificationsUnheard(soleTeller(ds));
}

bool DSI::FieldEventsUnheardButByClass(const DS &ds)
{
    return EvI::FieldNotificationsUnheardButByClass(soleTeller(ds));
}

bool DSI::ClassHearsField(const DS &ds, const clsDefColumn &column)
{
    return EvI::ClassHearsField(soleTeller(ds), column);
}

bool DSI::ClassMayHearFields(const DS &ds)
{
    return EvI::ClassMayHearFields(soleTeller(ds));
}

void DSI::CountUnheardFieldEvents(DS &ds, int count)
{
    EvI::CountUnheardFieldNotifications(soleTeller(ds), count);
}

bool datasource::resigningUnheard(clsDataSource &ds)
{
    const auto &d = Access::d(ds);
    const auto &ev = *d.listeners.events();
    const auto &e = datasource::EventsAccess::d(ev);
    if (e.disableEvents || e.externEvents || e.cancelExecution || modLibTools::IsTraceEnabled()
        || !datasource::addingInOwnRows(ds) || !d.listeners.recordSink()
        || !d.rows.recordset()->HeardOnlyBy(*d.listeners.recordSink()))
        return false;
    const auto &table = d.binding.table();
    const QString name = table->SignatureColumnName(false);
    const auto column = DSI::FindColField(ds, name);
    return column && EvI::FieldNotificationsPlain(*column) && EvI::FieldNotificationsUnheardButByClass(ev)
           && !EvI::ClassHearsField(ev, *column)
           && (table->Columns()->CustomFieldCount() == 0
               || clsDefColumnsLibrary::LinkedFieldNames(*table->Columns(), name).isEmpty());
}

bool DSI::ReferenceUpdateUnheard(const DS &ds)
{
    // A lender's events object hears them too: that counts as heard.
    return !externOf(ds) && EvI::ReferenceUpdateUnheard(*ds.d->listeners.events());
}

bool DSI::RaiseOnBeforeUpdateReference(DS &ds, DSPtr &referenced, QString &referenceName, bool &deleting,
                                       bool &inMemory, LevelPtr &level, bool skipCompleteEvent, bool resetCounters)
{
    return EvI::NotifyOnBeforeUpdateReference(soleTeller(ds), ds, referenced, referenceName, deleting,
                                              inMemory, level, skipCompleteEvent, resetCounters, false);
}

bool DSI::RaiseOnUpdateReference(DS &ds, DSPtr &referenced, QString &referenceName, bool &deleting, bool &inMemory,
                                 LevelPtr &level, bool skipCompleteEvent, bool resetCounters)
{
    return EvI::NotifyOnUpdateReference(soleTeller(ds), ds, referenced, referenceName, deleting, inMemory,
                                        level, skipCompleteEvent, resetCounters, false);
}

bool DSI::RaiseOnTestChild(DS &ds, QString &childTable, com::Variant &rowOID, DSPtr &returnDS, DSPtr &ignoreDS,
                           bool editing)
{
    const auto ask = [&](clsDataSourceEvents &ev) {
        return editing ? EvI::NotifyOnTestChildEditing(ev, childTable, rowOID, returnDS, ignoreDS)
                       : EvI::NotifyOnTestChildConnected(ev, childTable, rowOID, returnDS, ignoreDS);
    };
    if (auto *ext = externOf(ds)) {
        if (ask(*ext)) return true;
    }
    return ask(*ds.d->listeners.events());
}

void Road::RaiseOnMove(DS &ds) { EvI::NotifyOnMove(*ds.d->listeners.events(), ds, false); }
void DSI::RaiseOnRefreshRecordset(DS &ds) { EvI::NotifyOnRefreshRecordset(*ds.d->listeners.events(), ds); }
void DSI::RaiseOnSetFilter(DS &ds) { EvI::NotifyOnSetFilter(*ds.d->listeners.events(), ds); }
void DSI::RaiseOnClose(DS &ds) { EvI::NotifyOnClose(*ds.d->listeners.events(), ds); }
void DSI::RaiseOnGetHierarchyObjects(DS &ds, QString &tableOIDs, bool startIntegrity,
                                     std::shared_ptr<clsIntegrityInfo> &integrityInfo)
{
    EvI::NotifyOnGetHierarchyObjects(*ds.d->listeners.events(), ds, tableOIDs, startIntegrity, integrityInfo);
}

// ------------------------------------------------------------------ replaying reference events

namespace {

/// The before-update (or, with `after`, the update) notification of one
/// reference of the current row, as a change of the whole reference.
void notifyReference(clsDataSource &ds, QString name, bool after)
{
    DSI::DSPtr none;
    DSI::LevelPtr level;
    bool deleting = false, inMemory = false;
    if (after)
        DSI::RaiseOnUpdateReference(ds, none, name, deleting, inMemory, level, false, false);
    else
        DSI::RaiseOnBeforeUpdateReference(ds, none, name, deleting, inMemory, level, false, false);
}

/// Runs the replay; a row it put in edit is written, or cancelled when the
/// replay fails. A row already in edit is left to its owner either way.
template <class Replay>
void replayOnRow(clsDataSource &ds, Replay &&replay)
{
    const bool wasChanging = ds.RowChanging(false, false);
    try {
        replay();
        if (!wasChanging && ds.RowChanging(false, false)) ds.UpdateRow(false);
    } catch (const com::ComError &e) {
        const modGlobal::ErrorInfo failure = datasource::takeFailure(e);
        if (!wasChanging && ds.RowChanging(false, false)) ds.CancelRow();
        modGlobal::RaiseErrorInfo(failure);
    }
}

bool chosenByFilter(Kestrel_OptionBoolean filter, bool value)
{
    return filter == vybDefault || (filter != vybFalse) == value;
}

} // namespace

void datasource::DataSourceReferences::RebuildReferenceEvent(const QString &referenceName)
{
    replayOnRow(self(), [&] {
        // The level whose table declares the reference hears it.
        DSI::DSPtr owner = shared_from_this();
        while (!owner->Table()->References()->Exist(referenceName)) {
            if (!owner->Table()->HaveParent()) return;
            owner = owner->GetParent(true, vybDefault, oqoMissingParam, {}, false);
        }
        kestrel::SavedErrorScope notifications;
        notifications.run([&] {
            notifyReference(*owner, referenceName, false);
            notifyReference(*owner, referenceName, true);
        });
        if (!notifications.failed()) return;
        RaiseConfirmation(oqmtDataUpdate,
                          QStringLiteral("Ricompilazione della Reference [") + referenceName
                              + QStringLiteral("] non riuscito oppure non supportato (negli eventi "
                                               "OnBeforeUpdateReference{Nothing}/OnUpdateReference{[AllReferences]}) "
                                               "per l'elemento [")
                              + ObjectName() + QStringLiteral("], ignorare ?"),
                          false, false);
    });
}

void datasource::DataSourceReferences::RebuildReferenceEvents(Kestrel_OptionBoolean owner, Kestrel_OptionBoolean multiple,
                                                              const QString &referenceNames)
{
    replayOnRow(self(), [&] {
        // A list given chooses by its names alone, even one of blanks only,
        // which names no reference.
        const kestrel::NameList names(referenceNames);
        const bool named = !referenceNames.isEmpty();
        const auto table = Table();
        QStringList chosen;
        for (int16_t i = 1, count = table->RefCount(); i <= count; ++i) {
            const auto reference = table->ref(com::Variant(int32_t(i)));
            if (!reference) continue;
            bool choose = named
                ? names.names(reference->Name())
                : reference->ReferencedOwner() && owner == vybDefault && reference->MultipleElements()
                    && multiple == vybDefault;
            choose = choose && chosenByFilter(owner, reference->ReferencedOwner())
                && chosenByFilter(multiple, reference->MultipleElements());
            if (choose) chosen << reference->Name();
        }
        for (const QString &name : chosen) notifyReference(self(), name, false);
        for (const QString &name : chosen) notifyReference(self(), name, true);
    });
}

// ------------------------------------------------------------------ messages and questions

namespace {

QString presentationName(const clsDataSource &ds)
{
    const auto database = ds.Database();
    const Kestrel_LocaleLanguage language = database ? database->LocaleLanguage() : ollItalian;
    return ds.Table()->PresentationNameByLanguage(language, false);
}

void trace(clsDataSource &ds, const char *what, const QString &text)
{
    if (modLibTools::IsTraceEnabled()) modLibTools::TraceClass(&ds, QString::fromLatin1(what) + text);
}

} // namespace

void datasource::DataSourceCore::RaiseException(const QString &description, bool ignoreCancelingBypass)
{
    trace(self(), "RaiseException: ", description);
    if (!ignoreCancelingBypass && d->listeners.events() && d->listeners.events()->RowCanceling()) return;
    modGlobal::RaiseLibraryError(presentationName(self()), krxrCustomError, description);
}

void datasource::DataSourceCore::RaiseCancel()
{
    modGlobal::RaiseLibraryError(presentationName(self()), krxrInternalCancelException);
    Q_UNREACHABLE();
}

com::Variant datasource::DataSourceCore::RaiseCancelExecution(bool activate)
{
    setCancelExecution(activate);
    return {};
}

bool datasource::DataSourceCore::CancelExecution() const { return d->listeners.events() && d->listeners.events()->CancelExecution(); }

void datasource::DataSourceCore::setCancelExecution(bool value)
{
    d->listeners.events()->setCancelExecution(value);
    if (value && d->binding.connection()) d->binding.connection()->setProgressStop(true);
}

bool datasource::DataSourceCore::RaiseConfirmation(Kestrel_QueryMessageType messageType, const QString &queryMessage,
                                                   bool cancelDefault, bool withoutException)
{
    return RaiseConfirmationEx(messageType, queryMessage, cancelDefault, withoutException, false);
}

bool datasource::DataSourceCore::RaiseConfirmationEx(Kestrel_QueryMessageType messageType, const QString &queryMessage,
                                                     bool cancelDefault, bool withoutException, bool ignoreAutoConfirmation)
{
    trace(self(), "RaiseConfirmation: ", queryMessage);
    bool cancel = cancelDefault;
    if (ConfirmAllRequestMessage() && !ignoreAutoConfirmation) return true;
    bool ask = true;
    auto &q = d->question;
    if (!self().DataClosed() && !self().RowInvalid() && !DSI::IsRecordChanging(self(), false) && self().ColExistOID()) {
        const com::Variant oid = DSI::GetCurrentRowOID(self());
        if (const auto answer = q.answerOrRemember(messageType, queryMessage, cancelDefault, withoutException, oid)) {
            cancel = *answer;
            ask = false;
        }
    }
    // A data source going away (its rows given up as it is destroyed, a
    // lock that cannot be released) has nobody left to ask about it: the
    // default answer stands, and no failure outlives it.
    if (ask && d->listeners.globalNotification()) {
        if (auto owner = weak_from_this().lock()) {
            KestrelObject source = std::move(owner);
            d->listeners.globalNotification()->OnQueryMessage(source, messageType, queryMessage, cancel);
        }
    }
    q.answered(cancel);
    if (cancel && !withoutException) {
        RaiseConfirmationReset();
        modGlobal::RaiseLibraryError(presentationName(self()), krxrInternalCancelException,
                                     QStringLiteral("Operazione annullata in seguito alla seguente richiesta:\r\r")
                                         + queryMessage);
    }
    return !cancel;
}

void datasource::DataSourceCore::RaiseMessage(const QString &message)
{
    trace(self(), "RaiseMessage: ", message);
    if (!d->listeners.globalNotification() || ConfirmAllInformationMessage()) return;
    // Nobody hears of a data source going away.
    if (auto owner = weak_from_this().lock()) d->listeners.globalNotification()->OnInternalMessage(owner, message);
}

void datasource::DataSourceCore::RaiseConfirmationReset()
{
    d->question.reset();
}

bool datasource::DataSourceCore::RaiseConfirmationCanceled(Kestrel_QueryMessageType &messageType, QString &queryMessage,
                                                           bool &cancelDefault, bool &withoutException,
                                                           com::Variant &lastRowOID) const
{
    const auto &q = d->question;
    messageType = q.type();
    queryMessage = q.text();
    cancelDefault = q.cancelDefault();
    withoutException = q.withoutException();
    lastRowOID = q.rowOID();
    return q.lastAnswer();
}

// The whole-operation answers: a True held by the linked parent or the
// container reaches this data source from its next reading on.
#define KO_CONFIRM_ALL(Member)                                                                                         \
    bool datasource::DataSourceCore::Member()                                                                          \
    {                                                                                                                  \
        const bool reading = EvI::Member(*d->listeners.events());                                                                  \
        if (d->links.parent() && d->links.parent()->Member()) EvI::set##Member(*d->listeners.events(), true);                      \
        if (d->links.container() && d->links.container()->Member()) EvI::set##Member(*d->listeners.events(), true);                \
        return reading;                                                                                                \
    }                                                                                                                  \
    void datasource::DataSourceCore::set##Member(bool value)                                                           \
    {                                                                                                                  \
        EvI::set##Member(*d->listeners.events(), value);                                                                           \
        if (d->links.parent()) d->links.parent()->set##Member(value);                                                  \
        if (d->links.container()) d->links.container()->set##Member(value);                                            \
    }

KO_CONFIRM_ALL(ConfirmAllRequestMessage)
KO_CONFIRM_ALL(ConfirmAllInformationMessage)
KO_CONFIRM_ALL(ConfirmAllHierarchyModify)

#undef KO_CONFIRM_ALL

bool datasource::DataSourceCore::HierarchyIntegrityInfoNotifyed() const { return EvI::HierarchyIntegrityInfoNotifyed(*d->listeners.events()); }
void DSI::setHierarchyIntegrityInfoNotifyed(DS &ds, bool value)
{
    EvI::setHierarchyIntegrityInfoNotifyed(*ds.d->listeners.events(), value);
}

std::shared_ptr<itfNotifyEvent> datasource::DataSourceCore::GlobalNotificationObject() const
{
    return d->listeners.globalNotification();
}
void datasource::tellProgram(clsDataSource &ds, Kestrel_ActionEvents action, const QString &detail)
{
    const auto notify = ds.GlobalNotificationObject();
    if (!notify) return;
    // A data source that is being destroyed (its pending row cancelled on
    // the way) can no longer be handed out: it tells nobody.
    if (const auto self = ds.weak_from_this().lock()) notify->OnEvent(action, self, detail);
}
void datasource::tellProgram(clsDataSource &ds, Kestrel_ActionEvents action, const clsTable &table)
{
    // The description is made only for a program that listens.
    if (ds.GlobalNotificationObject()) tellProgram(ds, action, table.Description());
}

void datasource::DataSourceCore::setGlobalNotificationObject(const std::shared_ptr<itfNotifyEvent> &value)
{
    d->listeners.setGlobalNotification(value);
}
