// The reference element engine: one element of one reference of the current
// row is set or taken away. A single reference writes its link column; a
// multiple reference writes or deletes a row of its cross-reference table,
// or, while the row is new, holds the element in the reference's shared
// cache until the row is written. Owned rows replaced or removed are deleted,
// at once on a new row and at the write on a stored one. The listeners and
// the table class hear of every change (OnBeforeUpdateReference,
// OnUpdateReference). A row that was not in edit is written before the engine
// returns, unless an update section is open. A failure puts the reference
// back as it was and ends in one library error naming table and reference.

#include "connection/clsConnection.h"
#include "connection/connection_p.h"
#include "database/clsItemCount.h"
#include "datasource/dataSource_p.h"
#include "datasource/links/linksRoad_p.h"
#include "datasource/datasource_p.h"
#include "datasource/events/events_p.h"
#include "datasource/links/dataSourceRefs_p.h"
#include "datasource/rows/dataSourceDelete_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "util/SavedErrorScope.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modLibTools.h"
#include "util/modOSWinUtil.h"

#include "ado/Connection.h"
#include "ado/Recordset.h"
#include "com/ComError.h"

#include <optional>

using DSI = clsDataSourceInternal;
using Road = clsDataSourceLinksRoad;
using DSL = clsDataSourceLibrary;
using EvI = clsDataSourceEventsInternal;
using Options = DSI::ReferenceElementOptions;
using datasource::Access;
using datasource::italian;
using datasource::tellProgram;

namespace {

/// The element a value names: Null for none, the key after "OID:", a
/// numeric text as its number when the referenced key is a number.
com::Variant elementOf(const com::Variant &value, bool numericKey)
{
    if (value.isNullish() || value.isNothing()) return com::Variant::null();
    if (!value.isString()) return value;
    const QString text = datasource::withoutOIDPrefix(value).toString();
    if (text.trimmed().isEmpty()) return com::Variant::null();
    if (numericKey) {
        bool ok = false;
        const qlonglong number = text.trimmed().toLongLong(&ok);
        if (ok)
            return number >= INT32_MIN && number <= INT32_MAX ? com::Variant(int32_t(number))
                                                               : com::Variant(double(number));
    }
    return com::Variant(text);
}

bool containerEventsOff(const DSI::DSPtr &referenced)
{
    return referenced && referenced->Events()->DisableContainerEvents();
}

void holdElement(clsSharedCache &cache, const com::Variant &element)
{
    QString key = datasource::OIDList::keyOf(element);
    while (cache.Exists(key)) key += QLatin1Char('+');
    cache.Add(key, std::make_shared<com::Variant>(element));
}

/// The data source on the row an element names, events and container events
/// off like `ds`'s.
DSI::DSPtr openElement(clsDataSource &ds, const std::shared_ptr<clsDefReference> &reference,
                       const com::Variant &element)
{
    const auto cn = ds.Connection();
    const auto table = reference->ReferencedTable();
    const QString where = table->OIDColumn()->QueryStringEx(element, true, omcMatchEqual, com::Variant::missing(),
                                                            QStringLiteral("%"), false, cn->ProviderType());
    auto referenced = table->GetDataSource(cn, where);
    DSI::EventsOffLike(ds, *referenced);
    // A row whose container events are off hears nothing of its elements.
    if (ds.Events()->DisableContainerEvents()) referenced->Events()->setDisableContainerEvents(true);
    return referenced;
}

/// Whether the element's row is stored, known without opening a data source
/// on it: where the update notification that would hand that data source
/// out reaches nobody (the row's container events are off, so it is never
/// sent, or nobody listens) and the link keeps the row's key (not a column
/// of its own), so that the data source would serve only this answer. Then
/// the key probe answers (nothing to ask when the link is not checked);
/// none where the data source is needed or the connection has no probe.
std::optional<bool> storedUnopened(clsDataSource &ds, const clsDefReference &reference, const com::Variant &element,
                                   bool checked)
{
    if (!reference.CustomReferencedOIDName().isEmpty()) return std::nullopt;
    const bool unsent = ds.Events()->DisableContainerEvents() && !modLibTools::IsTraceEnabled();
    if (!unsent && !DSI::ReferenceUpdateUnheard(ds)) return std::nullopt;
    if (!checked) return true;
    return datasource::keyStored(ds, reference.ReferencedTable(), element);
}

/// "Row belongs to another table": a data source given as the element must
/// stand on a row of the referenced table (or of a table extending it).
void checkElementTable(const clsDataSource &ds, const clsDefReference &reference, const clsDataSource &element)
{
    const auto referenced = reference.ReferencedTable();
    const auto table = element.Table();
    if (table->ObjectName().compare(referenced->ObjectName(), Qt::CaseInsensitive) == 0
        || table->HaveParent(referenced->ObjectName()))
        return;
    modGlobal::RaiseLibraryError(ds.ObjectName() + QLatin1Char('.') + reference.Name(), krxrInvalidArgument,
                                 italian(ds) ? QStringLiteral("La riga indicata appartiene alla tabella [")
                                                   + table->ObjectName()
                                                   + QStringLiteral("] e non alla tabella riferita [")
                                                   + referenced->ObjectName() + QLatin1Char(']')
                                             : QStringLiteral("The row given belongs to the table [")
                                                   + table->ObjectName()
                                                   + QStringLiteral("] and not to the referenced table [")
                                                   + referenced->ObjectName() + QLatin1Char(']'));
}

/// The level data a change starts with: the referenced data source's own
/// when it hangs on this row and is telling the row of a change of its own
/// (its row in change, or a phase of the notification running), so that
/// the phases that change told already are not told twice; else a new one.
/// Outside such a change its level data holds only what its own last write
/// left there (the write of a new row marks the before-phases as run, for
/// a container notification that rows bound for selection or with their
/// container events off never send), and taking it would keep this change
/// from being told before it happens.
DSI::LevelPtr levelFor(clsDataSource &ds, const DSI::DSPtr &referenced, bool deleting)
{
    DSI::LevelPtr level;
    if (referenced && !referenced->ContainerForSelection()) {
        const auto container = referenced->ContainerDataSource();
        if (container.get() == &ds
            || (container && !container->RowInvalid()
                && modGlobal::IsSameOID(DSI::GetCurrentRowOID(*container), DSI::GetCurrentRowOID(ds)))) {
            const auto &own = DSI::EventLevelNotifyData(*referenced);
            if (DSI::IsRecordChanging(*referenced, false) || own->intProcessingLevel != 0) level = own;
        }
    }
    if (!level) level = std::make_shared<clsEventLevelNotifyData>();
    if (deleting) level->intBaseLevel = 0;
    level->blnDeleting = deleting;
    return level;
}

/// OnUpdateReference of a set element; the level data of a change that
/// raised no before-notification count as a whole new change.
bool raiseUpdate(clsDataSource &ds, DSI::DSPtr &referenced, const QString &name, bool inMemory, DSI::LevelPtr &level)
{
    if (level && level->intBaseLevel == 0) level->intBaseLevel = 15;
    QString refName = name;
    bool deleting = false;
    return DSI::RaiseOnUpdateReference(ds, referenced, refName, deleting, inMemory, level, false, false);
}

bool updateSectionOpen(const clsDataSource &ds) { return ds.UpdateSectionCount() > 0; }

/// The engine's own write of the row: no container notification.
void writeRow(clsDataSource &ds) { DSI::UpdateRowInternal(ds, false, false, true, false, false); }

/// The state the failure handling needs.
struct Run {
    std::shared_ptr<clsDefReference> reference;
    com::Variant element = com::Variant::null();
    DSI::DSPtr referenced;
    com::Variant oldElement;
    bool oldRead = false;
    bool wasChanging = false;
    bool singleSetOnIdleRow = false;
    bool result = false;
    bool untrapped = false;
};

} // namespace

// ------------------------------------------------------------------ set

namespace {

bool setElement(clsDataSource &ds, const QString &name, Run &run, const Options &o, DSI::LevelPtr &level)
{
    const auto &reference = run.reference;
    const com::Variant &element = run.element;
    auto table = ds.Table();

    // The link to the parent row is the row's parent.
    if (table->HaveParent() && table->ParentReferenceName().compare(name, Qt::CaseInsensitive) == 0) {
        if (!modGlobal::IsSameOID(ds.ParentRowOID(), element)) {
            ds.SetParent(element);
            run.result = true;
        }
        return run.result;
    }

    // Clearing an owned single reference removes its element.
    if (element.isNull() && !reference->MultipleElements() && reference->ReferencedOwner()) {
        run.untrapped = true;
        const com::Variant current = ds.ColReferenceOID(name);
        if (modGlobal::IsBlankValue(current)) return false;
        Options removal = o;
        removal.remove = true;
        removal.deleteNotified = false;
        run.result = DSI::CancelReferenceInternal(ds, name, current, nullptr, removal, level);
        return run.result;
    }

    if (!run.referenced) {
        // A link to a row that is not there would be a broken link, also
        // where the database keeps no key on it.
        const bool checked = !modGlobal::IsBlankValue(element) && !reference->DisableDBReferentialIntegrity();
        const std::optional<bool> stored = storedUnopened(ds, *reference, element, checked);
        if (!stored) run.referenced = openElement(ds, reference, element);
        if (checked && (stored ? !*stored : run.referenced->DataEmpty()))
            modGlobal::RaiseLibraryError(
                ds.ObjectName() + QLatin1Char('.') + reference->Name(), krxrInvalidArgument,
                (italian(ds) ? QStringLiteral("Elemento [%1] non trovato nella tabella [%2]")
                             : QStringLiteral("Element [%1] not found in the table [%2]"))
                    .arg(element.toString(), reference->ReferencedObjectName()));
    }
    if (!level) level = levelFor(ds, run.referenced, false);
    level->blnDeleting = false;
    auto &referenced = run.referenced;
    QString refName = reference->Name();

    // Without a data source on the element, its container events are off as
    // the one opened would have them.
    const auto silenced = [&] {
        return referenced ? containerEventsOff(referenced) : ds.Events()->DisableContainerEvents();
    };

    if (reference->MultipleElements() && ds.RowAdding()) {
        const auto cache = DSI::GetSharedCache(ds, refName, true);
        if (datasource::cachedElementAt(*cache, element)) return false;
        tellProgram(ds, krxeSetReferenceRow, ds.ObjectName() + QLatin1Char('.') + refName);
        holdElement(*cache, element);
        run.result = true;
        if (!silenced()) {
            if (referenced && !referenced->DataClosed() && referenced->RowInvalid()) referenced->CloseData(false);
            if (raiseUpdate(ds, referenced, refName, true, level) && !updateSectionOpen(ds)) writeRow(ds);
        }
        return run.result;
    }

    if (reference->MultipleElements()) {
        const bool wasEditing = ds.RowEditing(false, false);
        const bool added = o.elementNumbered ? Road::AddNumberedElementLink(ds, reference, element)
                                             : DSI::AddCrossReferenceElement(ds, reference, element, false);
        if (!added) return false;
        if (!reference->CrossReferenceTableIsVirtual())
            Access::d(ds).references.noteLinkChange(
                {refName, element, true, {}, o.elementCreated && reference->ReferencedOwner()});
        run.result = true;
        bool write = false;
        if (!silenced()) write = raiseUpdate(ds, referenced, refName, false, level);
        if (!updateSectionOpen(ds) && (write || (!wasEditing && ds.RowEditing(false, false)))) writeRow(ds);
        return run.result;
    }

    // A single reference.
    run.oldElement = ds.ColReferenceOID(refName);
    run.oldRead = true;
    run.singleSetOnIdleRow = !run.wasChanging;
    const bool same = modGlobal::IsSameOID(run.oldElement, element);
    if (same && (reference->ReferencedOwner() || o.sameValueIgnore)) return false;
    const bool wasEmpty = ds.ReferenceEmpty(refName);
    if (reference->ReferencedOwner() && !o.disableOwner && !wasEmpty) {
        Options removal;
        removal.remove = true;
        removal.skipBeforeUpdateNotify = o.skipBeforeUpdateNotify;
        kestrel::raiseFailureOf(
            [&] { DSI::CancelReferenceInternal(ds, refName, run.oldElement, nullptr, removal, level); });
    }
    tellProgram(ds, krxeSetReferenceRow, ds.ObjectName() + QLatin1Char('.') + refName);
    if (!ds.Events()->DisableEvents() && !o.skipBeforeUpdateNotify && !wasEmpty) {
        auto before = DSI::GetReferenceByRefOID(ds, refName, run.oldElement);
        bool deleting = false, inMemory = false;
        DSI::RaiseOnBeforeUpdateReference(ds, before, refName, deleting, inMemory, level, false, false);
    }
    com::Variant stored = element;
    if (!reference->CustomReferencedOIDName().isEmpty()) {
        if (referenced->DataClosed() || referenced->RowInvalid())
            stored = reference->DisableDBReferentialIntegrity() ? element : com::Variant::null();
        else
            stored = referenced->RowOIDByReference(reference, false);
    }
    ds.SetColValueInternal(com::Variant(reference->UniqueContainerRefOIDColName(false)), stored, false);
    run.result = true;
    // A link the database does not guard is known to point somewhere now.
    if ((!reference->CustomContainerOIDName().isEmpty() || reference->DisableDBReferentialIntegrity())
        && !modGlobal::IsBlankValue(stored))
        DSI::ValidateReferenceEmptyCache(ds, reference, stored, 0);

    bool write = false;
    const bool nowEmpty = modGlobal::IsBlankValue(element);
    if (!silenced() && !(nowEmpty && (wasEmpty || reference->MinRequired() > 0)))
        write = raiseUpdate(ds, referenced, refName, false, level);
    if (!updateSectionOpen(ds) && write && (!run.wasChanging || same)) writeRow(ds);
    return run.result;
}

} // namespace

// ------------------------------------------------------------------ remove

namespace {

/// OnDeleteRow of an owned row that goes with the element; a row in edit
/// is written or cancelled first. The failure is kept for the caller.
void notifyOwnedDelete(const DSI::DSPtr &referenced, bool &deleteNotified, kestrel::SavedErrorScope &kept)
{
    if (!referenced || referenced->RowInvalid()) return;
    auto &events = *referenced->Events();
    if (!kept.run([&] { DSI::RaiseOnDeleteRow(*referenced); })) {
        if (DSI::IsRecordChanging(*referenced, false)) kept.run([&] { referenced->CancelRow(); });
        return;
    }
    deleteNotified = true;
    if (DSI::IsRecordChanging(*referenced, false)) {
        events.setRowDeletingInternal(false);
        kept.run([&] { referenced->UpdateRow(false); });
        events.setRowDeletingInternal(true);
    }
}

/// The owned row goes with its element, through the deletion engine.
void deleteOwnedRow(clsDataSource &ds, clsDataSource &owned, const Options &o, bool deleteNotified)
{
    datasource::DeleteOptions options;
    options.validateIntegrity = false;
    options.deleteContainer = o.forceDeleteRecord;
    options.disableEvents = ds.Events()->DisableEvents();
    options.skipIfReferenced = o.skipDeleteOwnedIfReferenced;
    datasource::deleteRowInternal(owned, options, deleteNotified);
}

bool removeElementSteps(clsDataSource &ds, Run &run, Options o, DSI::LevelPtr &level)
{
    const auto &reference = run.reference;
    QString refName = reference->Name();
    tellProgram(ds, krxeDeleteReferenceRow, reference->CompleteObjectName());

    const auto byKey = run.element.isString() ? datasource::splitElementText(run.element.rawString())
                                              : datasource::ElementText{};
    if (byKey.prefix == datasource::ElementPrefix::RefOID && !reference->CustomReferencedOIDName().isEmpty()) {
        run.referenced = DSI::GetReferenceByRefOID(ds, refName, com::Variant(byKey.rest));
        run.element = run.referenced->RowInvalid() ? com::Variant::null() : DSI::GetCurrentRowOID(*run.referenced);
    }
    if (!run.referenced) run.referenced = openElement(ds, reference, run.element);
    auto &referenced = run.referenced;
    if (reference->MultipleElements()) {
        if (referenced->DataClosed()) referenced->OpenData();
        else if (referenced->DataEmpty()) referenced->Refresh(false, false, false);
        // A data source given as the element stands on the element's row, and
        // the owned row deleted below is its current one: moving it would
        // delete another row of the reference.
        else if (referenced->RowInvalid() || !modGlobal::IsSameOID(DSI::GetCurrentRowOID(*referenced), run.element))
            referenced->RowFirst();
    }
    if (!level) level = levelFor(ds, referenced, true);
    level->blnDeleting = true;
    bool deleteNotified = o.deleteNotified;
    const bool owned = (reference->ReferencedOwner() && !o.disableOwner) || o.forceDeleteRecord;
    auto &refEvents = *referenced->Events();
    const bool silenced = containerEventsOff(referenced);
    bool change = false;

    if (reference->MultipleElements() && !ds.RowAdding()) {
        // The row about to lose its link may be locked by another workstation.
        if (Access::d(ds).options.multiUserDataLock() == oloLockEditRow && !referenced->RowInvalid()
            && !DSI::LockedRowByConnection(*referenced) && !DSI::LockedRowByContainer(*referenced))
            referenced->LockRowValidate(DSI::GetCurrentRowOID(*referenced), false);
        const bool virtualTable = reference->CrossReferenceTableIsVirtual();
        // Each pass takes the first link row left: a deleted row leaves the
        // rows read, so the next pass reads them again.
        for (;;) {
            const auto walker = virtualTable ? referenced : datasource::linkRowsOf(ds, reference, run.element);
            if (walker->DataEmpty() || !walker->RowFirst()) break;
            const bool rowDeleting = refEvents.RowDeleting();
            refEvents.setRowDeleting(reference->ReferencedOwner());
            kestrel::SavedErrorScope kept;
            kept.run([&] {
                if (!silenced) {
                    bool deleting = true, inMemory = false;
                    if (DSI::RaiseOnBeforeUpdateReference(ds, referenced, refName, deleting, inMemory, level, true,
                                                          true))
                        change = true;
                }
            });
            if (!kept.failed() && reference->ReferencedOwner() && !deleteNotified)
                notifyOwnedDelete(referenced, deleteNotified, kept);
            refEvents.setRowDeleting(rowDeleting);
            kept.raiseIfFailed();
            if (!virtualTable) {
                walker->DeleteRow(com::Variant::missing(), true, nullptr, false, false, ds.Events()->DisableEvents(),
                                  false, false);
                Access::d(ds).references.noteLinkChange({refName, run.element, false});
                run.result = true;
            } else if (!owned && datasource::unlinkElementRow(ds, reference, run.element)) {
                // An owned element row goes below; any other lets go of the link it carries.
                run.result = true;
            }
            if (!silenced) {
                refEvents.setRowDeleting(true);
                bool deleting = true, inMemory = false;
                bool answer = false;
                try {
                    answer = DSI::RaiseOnBeforeUpdateReference(ds, referenced, refName, deleting, inMemory, level,
                                                               false, true);
                } catch (...) {
                    refEvents.setRowDeleting(rowDeleting);
                    throw;
                }
                refEvents.setRowDeleting(rowDeleting);
                if (answer) change = true;
            }
            if (virtualTable) break;
        }
    } else if (reference->MultipleElements()) {
        const auto cache = DSI::GetSharedCache(ds, refName, false);
        const int at = cache ? datasource::cachedElementAt(*cache, run.element) : 0;
        if (at) {
            const bool notify = !silenced && !referenced->DataEmpty();
            kestrel::SavedErrorScope kept;
            if (notify) {
                bool deleting = true, inMemory = true;
                kept.run([&] {
                    if (DSI::RaiseOnBeforeUpdateReference(ds, referenced, refName, deleting, inMemory, level, true,
                                                          true))
                        change = true;
                });
            }
            if (!kept.failed() && reference->ReferencedOwner() && !deleteNotified)
                notifyOwnedDelete(referenced, deleteNotified, kept);
            kept.raiseIfFailed();
            if (notify) {
                bool deleting = true, inMemory = true;
                if (DSI::RaiseOnBeforeUpdateReference(ds, referenced, refName, deleting, inMemory, level, false, true))
                    change = true;
            }
            // A handler may have taken the element out already.
            if (const int held = datasource::cachedElementAt(*cache, run.element)) cache->Remove(held);
            run.result = true;
        }
    } else {
        bool deleting = true, inMemory = false;
        if (DSI::RaiseOnBeforeUpdateReference(ds, referenced, refName, deleting, inMemory, level, false, false)
            && reference->MinRequired() <= 0)
            change = true;
        // A new row's owned element goes at once: nothing stored points to it.
        if (owned && ds.RowAdding()) {
            run.oldElement = run.element;
            run.oldRead = true;
            if (!referenced->DataEmpty()) deleteOwnedRow(ds, *referenced, o, deleteNotified);
            run.result = true;
            o.forceDeleteRecord = false;
            o.disableOwner = true;
        }
        const auto linkColumn = reference->UniqueContainerRefOIDColumn();
        const QString linkName = reference->UniqueContainerRefOIDColName(false);
        if ((!linkColumn || !linkColumn->CustomField()) && !o.linkRestored && !ds.ColValueIsNull(linkName)) {
            com::Variant none = com::Variant::null();
            ds.SetColValueInternal(com::Variant(linkName), none, false);
            run.result = true;
        }
    }

    if ((reference->ReferencedOwner() && !o.disableOwner) || o.forceDeleteRecord) {
        EvI::setRowDelByContainer(refEvents, true);
        try {
            if (reference->MultipleElements()) {
                if (!referenced->DataEmpty()) {
                    run.oldElement = run.element;
                    run.oldRead = true;
                    deleteOwnedRow(ds, *referenced, o, deleteNotified);
                    run.result = true;
                }
                if (const auto cache = DSI::GetSharedCache(ds, refName, false))
                    if (const int at = datasource::cachedElementAt(*cache, run.element)) cache->Remove(at);
            } else if (ds.RowDeleted()) {
                if (!referenced->DataEmpty()) {
                    run.oldElement = run.element;
                    run.oldRead = true;
                    deleteOwnedRow(ds, *referenced, o, deleteNotified);
                    run.result = true;
                }
            } else if (!modGlobal::IsBlankValue(run.element)) {
                // A stored row's owned element goes when the row is written.
                const auto cache = DSI::GetSharedCache(ds, refName, true);
                if (!datasource::cachedElementAt(*cache, run.element)) holdElement(*cache, run.element);
                run.result = true;
            }
        } catch (...) {
            EvI::setRowDelByContainer(refEvents, false);
            throw;
        }
        EvI::setRowDelByContainer(refEvents, false);
    }
    if (!updateSectionOpen(ds) && change) writeRow(ds);
    level->Reset();
    run.result = run.result || change;
    return run.result;
}

/// An owned row goes with its element: what its rules take back on its
/// deletion (an article's stock) and the deletion are one write, kept or
/// dropped together, also where the connection keeps its transactions off.
bool removeElement(clsDataSource &ds, Run &run, Options o, DSI::LevelPtr &level)
{
    const auto &reference = run.reference;
    const bool owned = (reference->ReferencedOwner() && !o.disableOwner) || o.forceDeleteRecord;
    const auto cn = ds.Connection();
    if (!owned || !cn || cn->TransStarted()) return removeElementSteps(ds, run, o, level);
    clsConnectionLibrary::BeginAllOrNothing(*cn);
    if (!cn->TransStarted()) return removeElementSteps(ds, run, o, level);
    bool removed = false;
    try {
        removed = removeElementSteps(ds, run, o, level);
    } catch (...) {
        kestrel::runSavingAnyFailure([&] { cn->RollbackTrans(false); });
        throw;
    }
    cn->CommitTrans(false);
    return removed;
}

} // namespace

// ------------------------------------------------------------------ entry and failure

namespace {

/// Runs a recovery step; the failure it throws or saves joins the
/// description under a label.
template <class Step>
void recover(const clsDataSource &ds, QString &description, const char *italianLabel, const char *englishLabel,
             Step &&step)
{
    kestrel::SavedErrorScope scope(kestrel::SavedErrorScope::Earlier::Dropped);
    scope.run(std::forward<Step>(step));
    if (!scope.failed()) return;
    description += QStringLiteral("\r\r")
                   + (italian(ds) ? QString::fromUtf8(italianLabel) : QString::fromUtf8(englishLabel))
                   + QLatin1Char('\r') + scope.error()->description();
}

/// The first error the provider listed for the failure, else its number.
int32_t providerCode(clsDataSource &ds, int32_t number)
{
    try {
        const auto cn = ds.Connection();
        if (cn->IsCustom()) return number;
        const auto ado = cn->ADOConnection();
        if (ado && ado->Errors()->Count() > 0) return ado->Errors()->Item(com::Variant(int32_t(0)))->Number();
    } catch (const com::ComError &) {
    }
    return number;
}

/// The failure handling of the engine: the reference goes back to what it
/// was, the row edit the engine began is dropped, and one library error
/// tells of it; True when an owned reference's conflict was given up.
bool handleFailure(clsDataSource &ds, const QString &name, Run &run, const Options &o, DSI::LevelPtr &level,
                   const modGlobal::ErrorInfo &failure)
{
    auto &ev = *ds.Events();
    QString description = failure.Description;
    const auto &reference = run.reference;
    if (run.referenced) EvI::setRowDelByContainer(*run.referenced->Events(), false);
    const bool multiple = reference && reference->MultipleElements();
    const bool owned = reference && reference->ReferencedOwner();

    bool restore = false;
    bool givenUp = false;
    {
        // What the questions and reads below leave saved is theirs, not the failure's.
        kestrel::SavedErrorScope settling(kestrel::SavedErrorScope::Earlier::Dropped);
        if (run.oldRead) {
            if (multiple) {
                restore = true;
            } else {
                com::Variant current;
                try {
                    current = ds.ColReferenceOID(name);
                } catch (const com::ComError &) {
                    current = com::Variant::null();
                }
                const bool holdsOld = modGlobal::IsSameOID(current, run.oldElement);
                if (holdsOld && !run.result) {
                    recover(ds, description, "TENTATIVO DI RIPRISTINO REFERENCE:", "TRY TO RESTORE REFERENCE:", [&] {
                        auto old = DSI::GetReferenceByRefOID(ds, reference->Name(), run.oldElement);
                        if (raiseUpdate(ds, old, reference->Name(), false, level) && !updateSectionOpen(ds))
                            writeRow(ds);
                    });
                }
                restore = !holdsOld;
            }
        }
        if (restore && owned) {
            const int32_t code = providerCode(ds, failure.Number);
            if (description.contains(QStringLiteral(" integrit"), Qt::CaseInsensitive) || code == int32_t(0x80004005)) {
                if (ds.RowAdding() || o.skipDeleteOwnedIfReferenced || o.forceDeleteRecord) {
                    givenUp = true;
                } else {
                    const QString shown = reference->PresentationName(false);
                    const QString question = italian(ds)
                        ? description + QStringLiteral("\r\rVuoi annullare il riferimento [") + shown
                              + QStringLiteral("] per risolvere il conflitto nei dati ?")
                        : description + QStringLiteral("\r\rCancel the reference [") + shown
                              + QStringLiteral("] for resolve the data conflict ?");
                    try {
                        givenUp = ds.RaiseConfirmation(oqmtGeneric, question, true, true);
                    } catch (const com::ComError &) {
                        givenUp = false;
                    }
                }
                if (givenUp) restore = false;
            }
        }
        // Putting the old element back never takes the element that failed to be
        // set for an owned one of this row: it was never stored as the row's.
        if (restore)
            recover(ds, description, "TENTATIVO DI RIPRISTINO REFERENCE:", "TRY TO RESTORE REFERENCE:", [&] {
                Road::RestoreReferenceValue(ds, name, run.oldElement, o.skipBeforeUpdateNotify, true, level);
            });
    }

    if (o.remove && run.referenced) {
        const auto record = datasource::currentRecord(*run.referenced);
        if (run.result && record && datasource::editMode(*record) == ado::adEditDelete) {
            recover(ds, description, "TENTATIVO DI RIPRISTINO REFERENCE:", "TRY TO RESTORE REFERENCE:",
                    [&] { datasource::eventFrame([&] { record->CancelBatch(ado::adAffectAll); }); });
        } else if (!containerEventsOff(run.referenced)) {
            bool write = false;
            recover(ds, description, "TENTATIVO DI RIPRISTINO REFERENCE:", "TRY TO RESTORE REFERENCE:",
                    [&] { write = Road::RenotifyReferenceUpdate(ds, name, run.referenced, run.element, level); });
            if (write)
                recover(ds, description, "TENTATIVO DI RIPRISTINO REFERENCE:", "TRY TO RESTORE REFERENCE:",
                        [&] { writeRow(ds); });
        }
    }

    if (reference && (!run.oldRead || run.singleSetOnIdleRow) && DSI::IsRecordChanging(ds, false)) {
        if (multiple || !owned || o.remove) {
            if (ev.ChangingColValueEventPending() == 0 && !ds.RowAdding())
                recover(ds, description, "TENTATIVO DI ANNULLAMENTO REFERENCE:", "TRY TO CANCEL REFERENCE:",
                        [&] { ds.CancelRow(); });
        } else {
            recover(ds, description, "TENTATIVO DI ANNULLAMENTO REFERENCE:", "TRY TO CANCEL REFERENCE:", [&] {
                Road::RestoreReferenceValue(ds, name, run.oldElement, o.skipBeforeUpdateNotify, true, level);
            });
            if (!run.wasChanging && !ds.RowAdding()) {
                bool written = false;
                recover(ds, description, "TENTATIVO DI ANNULLAMENTO REFERENCE:", "TRY TO CANCEL REFERENCE:", [&] {
                    writeRow(ds);
                    written = true;
                });
                // The edit the engine began is not left behind unwritten.
                if (!written && DSI::IsRecordChanging(ds, false))
                    recover(ds, description, "TENTATIVO DI ANNULLAMENTO REFERENCE:", "TRY TO CANCEL REFERENCE:",
                            [&] { ds.CancelRow(); });
            }
        }
    }

    if (givenUp) return true;
    ds.setRemarkableFieldName(name);
    const QString source = ds.ObjectName() + QLatin1Char('.') + name;
    if (datasource::cancelLikeNumber(failure.Number))
        modGlobal::RaiseLibraryError(source, krxrInternalCancelException, description, failure.Number);
    if (modOSWinUtil::IsDebugMode()) {
        QString shown;
        try {
            shown = run.element.toString();
        } catch (const com::ComError &) {
        }
        description += QStringLiteral("\rVALUE: '") + shown + QLatin1Char('\'');
    }
    modGlobal::RaiseLibraryError(source, krxrSetDataError, description, failure.Number);
    return false;
}

} // namespace

bool DSL::CancelReferenceInternal(DS &ds, const QString &referenceName, const com::Variant &value,
                                  const DSPtr &element, const ReferenceElementOptions &options, LevelPtr &level)
{
    Run run;
    try {
        const auto table = ds.d->binding.table();
        table->SearchRefInTableChainEx(referenceName, run.reference);
        if (!run.reference)
            modGlobal::RaiseLibraryError(ds.ObjectName() + QLatin1Char('.') + referenceName, krxrInvalidArgument,
                                         QStringLiteral("Reference [") + referenceName
                                             + QStringLiteral("] non definita nella tabella [") + ds.ObjectName()
                                             + QStringLiteral("] o nelle tabelle Parent"));
        if (element) {
            if (element->DataClosed() || element->RowInvalid()) return false;
            checkElementTable(ds, *run.reference, *element);
            run.referenced = element;
            run.element = GetCurrentRowOID(*element);
        } else {
            const auto key = run.reference->ReferencedTable()->OIDColumn();
            run.element = elementOf(value, key && key->NumericFieldType());
        }
        if (ds.RowInvalid())
            modGlobal::RaiseLibraryError(ds.ObjectName() + QLatin1Char('.') + referenceName, krxrInvalidOperation,
                                         italian(ds) ? QStringLiteral("Nessuna riga corrente")
                                                     : QStringLiteral("No current row"));
        run.wasChanging = DSI::IsRecordChanging(ds, false);
        if (!run.wasChanging) ds.EditRow();
        if (options.remove) removeElement(ds, run, options, level);
        else setElement(ds, referenceName, run, options, level);

        // A reference set outside an edit is written at once; inside an
        // update section the caller writes the row.
        if (!run.wasChanging && DSI::IsRecordChanging(ds, false)) {
            if (!run.result && ds.RowEditing(false, false)) DSI::CancelRowInternal(ds, false, false, false, false);
            else if (!updateSectionOpen(ds)) writeRow(ds);
        }
        return run.result;
    } catch (const com::ComError &e) {
        if (run.untrapped) throw;
        if (!options.handleErrors) {
            kestrel::saveFailure(e);
            return run.result;
        }
        const auto failure = datasource::takeFailure(e);
        handleFailure(ds, referenceName, run, options, level, failure);
        return run.result;
    }
}
