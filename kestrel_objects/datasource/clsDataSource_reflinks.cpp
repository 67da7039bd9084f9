// The link rows of multiple references and the recovery steps of the
// reference element engine: a link row written for an element (now, or for
// the elements a new row held in memory once the row is written), the
// elements held for a new row cancelled one by one, the link rows an edit
// of a stored row changed undone when the edit is cancelled, and a
// reference set back to its old element while the row counts as cancelling.

#include "connection/clsConnection.h"
#include "database/clsItemCount.h"
#include "datasource/dataSource_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "util/SavedErrorScope.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modOSWinUtil.h"

#include "com/ComError.h"

using DSI = clsDataSourceInternal;
using datasource::Access;

std::shared_ptr<clsDataSource> datasource::linkRowsOf(clsDataSource &ds,
                                                      const std::shared_ptr<clsDefReference> &reference,
                                                      const com::Variant &element)
{
    const auto cn = ds.Connection();
    const QString where = reference->GetCrossReferenceQuerySelectionEx(DSI::GetCurrentRowOID(ds), element,
                                                                        cn->ProviderType(), {}, {});
    auto links = reference->CrossReferenceTable()->GetDataSource(cn, where);
    links->setCompleteInfo(oqoSimple);
    DSI::EventsOffLike(ds, *links);
    return links;
}

int datasource::cachedElementAt(const clsSharedCache &cache, const com::Variant &element)
{
    for (int i = 1; i <= cache.Count(); ++i)
        if (modGlobal::IsSameOID(*cache.Item(i), element)) return i;
    return 0;
}

namespace {

/// Removes the link rows of one element; True when there were any.
bool deleteLinkRows(clsDataSource &ds, const std::shared_ptr<clsDefReference> &reference,
                    const com::Variant &element)
{
    bool any = false;
    for (;;) {
        // A deleted row leaves the rows read: each pass reads them again.
        const auto links = datasource::linkRowsOf(ds, reference, element);
        if (links->DataEmpty() || !links->RowFirst()) return any;
        links->DeleteRow();
        any = true;
    }
}

void clearPendingElements(clsDataSource &ds)
{
    const auto references = ds.Table()->References();
    for (int i = 1; i <= references->Count(); ++i) {
        const auto reference = references->Item(i);
        if (!reference->MultipleElements()) continue;
        if (const auto cache = DSI::GetSharedCache(ds, reference->Name(), false)) cache->Clear();
    }
}

/// The stored row of an element of a reference, read by itself; none when
/// the referenced table no longer holds it.
std::shared_ptr<clsDataSource> storedElementRow(clsDataSource &ds, const clsDefReference &reference,
                                                const com::Variant &element)
{
    const auto cn = ds.Connection();
    const auto table = reference.ReferencedTable();
    auto row = table->GetDataSource(cn, table->OIDColumn()->QueryStringEx(element, true, omcMatchEqual,
                                                                          com::Variant::missing(),
                                                                          QStringLiteral("%"), false,
                                                                          cn->ProviderType()));
    row->setCompleteInfo(oqoSimple);
    DSI::EventsOffLike(ds, *row);
    if (row->DataEmpty() || !row->RowFirst()) return nullptr;
    return row;
}

/// Whether the referenced table still holds the element: by the key probe
/// where the connection has one, else by reading the row.
bool elementStored(clsDataSource &ds, const clsDefReference &reference, const com::Variant &element)
{
    if (const auto stored = datasource::keyStored(ds, reference.ReferencedTable(), element)) return *stored;
    return storedElementRow(ds, reference, element) != nullptr;
}

/// The row of an element of a reference whose referenced rows carry the
/// link, and the link it carries.
class ElementRow final {
public:
    ElementRow(clsDataSource &ds, const clsDefReference &reference, const com::Variant &element)
        : m_link(reference.LinkedReferenceOID()->Name(false)), m_row(storedElementRow(ds, reference, element))
    {
        if (m_row) m_carried = m_row->ColValue(m_link);
    }

    const com::Variant &carried() const { return m_carried; }
    /// Whether writing `value` changes the row: it exists and carries
    /// another value (with `onlyFrom`, that value).
    bool changedBy(const com::Variant &value, const com::Variant *onlyFrom = nullptr) const
    {
        return m_row && !modGlobal::IsSameValue(m_carried, value)
               && (!onlyFrom || modGlobal::IsSameValue(m_carried, *onlyFrom));
    }
    /// Writes the row's link at once.
    void write(const com::Variant &value) const
    {
        m_row->setColValue(m_link, value);
        m_row->UpdateRow();
    }

private:
    const com::Variant m_link;
    std::shared_ptr<clsDataSource> m_row;
    com::Variant m_carried;
};

/// Writes the link an element row carries. False when the row carries that
/// value already, is no row, or (with `onlyFrom`) carries another value than
/// that; `previous` gets what it carried.
bool writeElementLink(clsDataSource &ds, const clsDefReference &reference, const com::Variant &element,
                      const com::Variant &value, com::Variant &previous, const com::Variant *onlyFrom = nullptr)
{
    const ElementRow row(ds, reference, element);
    previous = row.carried();
    if (!row.changedBy(value, onlyFrom)) return false;
    row.write(value);
    return true;
}

/// An owned row the edit made and linked belongs to no row once its link
/// is taken back: it goes, as the elements a new row held go when the new
/// row is cancelled, unless another row refers to it. A deletion its rules
/// refuse leaves it as it is and the cancel goes on.
void deleteCreatedElement(clsDataSource &ds, const clsDefReference &reference, const com::Variant &element)
{
    const auto row = storedElementRow(ds, reference, element);
    if (!row) return;
    const bool eventsOff = ds.Events()->DisableEvents();
    kestrel::SavedErrorScope quiet;
    quiet.run([&] { row->DeleteRow(com::Variant::missing(), true, nullptr, true, false, eventsOff, true); });
}

/// Puts back what a change of a link row, or of an element row carrying
/// the link, took away.
void undoLinkChange(clsDataSource &ds, const std::shared_ptr<clsDefReference> &reference,
                    const datasource::LinkChange &change)
{
    if (reference->CrossReferenceTableIsVirtual()) {
        com::Variant ignored;
        writeElementLink(ds, *reference, change.element, change.previousLink, ignored);
    } else if (change.added) {
        deleteLinkRows(ds, reference, change.element);
        if (change.createdElement) deleteCreatedElement(ds, *reference, change.element);
    } else if (elementStored(ds, *reference, change.element)) {
        // An owned element goes from its table as its link goes: its
        // deletion is stored already, and there is no row to link again.
        DSI::AddCrossReferenceElement(ds, reference, change.element, true);
    }
}

std::shared_ptr<clsDefReference> referenceOf(const clsDataSource &ds, const QString &name)
{
    std::shared_ptr<clsDefReference> reference;
    ds.Table()->SearchRefInTableChainEx(name, reference);
    return reference;
}

} // namespace

bool datasource::unlinkElementRow(clsDataSource &ds, const std::shared_ptr<clsDefReference> &reference,
                                  const com::Variant &element)
{
    const com::Variant value = ds.ColValue(com::Variant(reference->LinkedContainerOID()->Name(false)));
    if (modOSWinUtil::IsNullOrEmpty(value)) return false;
    // Only the row's own elements let go: another row's element stays linked.
    LinkChange change{reference->Name(), element, false, {}};
    if (!writeElementLink(ds, *reference, element, com::Variant::null(), change.previousLink, &value)) return false;
    Access::d(ds).references.noteLinkChange(change);
    return true;
}

bool DSI::AddCrossReferenceElement(DS &ds, const std::shared_ptr<clsDefReference> &reference,
                                   const com::Variant &referencedOID, bool noEdit)
{
    if (reference->CrossReferenceTableIsVirtual()) {
        // The element row carries the link: it takes the value the
        // container row holds for its elements.
        const QString column = reference->LinkedContainerOID()->Name(false);
        const com::Variant value = ds.ColValue(com::Variant(column));
        if (modOSWinUtil::IsNullOrEmpty(value)) {
            modGlobal::RaiseLibraryError(&ds, krxrInvalidArgument,
                                         QStringLiteral("Impossibile collegare l'elemento [") + referencedOID.toString()
                                             + QStringLiteral("] alla Reference [") + reference->CompleteObjectName()
                                             + QStringLiteral("]: il campo [") + column
                                             + QStringLiteral("] della riga non ha valore"));
        }
        // The row goes in edit only for a write: an element that carries the
        // value already changes nothing.
        const ElementRow row(ds, *reference, referencedOID);
        if (!row.changedBy(value)) return false;
        if (!noEdit && !ds.RowEditing(true, false)) ds.EditRow();
        row.write(value);
        ds.d->references.noteLinkChange({reference->Name(), referencedOID, true, row.carried()});
        return true;
    }
    const auto links = datasource::linkRowsOf(ds, reference, referencedOID);
    if (!links->DataEmpty()) return false;
    if (!noEdit && !ds.RowEditing(true, false)) ds.EditRow();
    const auto cross = reference->CrossReferenceTable();
    const QString container = cross->ContainerTableReference()->UniqueContainerRefOIDColName(false);
    const QString referenced = cross->ReferencedTableReference()->UniqueContainerRefOIDColName(false);
    try {
        links->AddRow({{container, GetCurrentRowOID(ds)}, {referenced, referencedOID}});
    } catch (const com::ComError &) {
        // The refused link row is not left pending in the link rows.
        kestrel::SavedErrorScope quiet;
        quiet.run([&] { links->CancelRow(); });
        throw;
    }
    return true;
}

void DSI::WritePendingElements(DS &ds)
{
    // Elements held in memory live in the shared caches: with none made
    // there is nothing to write or clear.
    if (!clsDataSourceEventsInternal::HoldsSharedCaches(*ds.d->listeners.events())) return;
    const auto references = ds.Table()->References();
    const size_t changesBefore = ds.d->references.linkChangeCount();
    std::vector<std::pair<std::shared_ptr<clsDefReference>, com::Variant>> written;
    try {
        for (int i = 1; i <= references->Count(); ++i) {
            const auto reference = references->Item(i);
            if (!reference->MultipleElements()) continue;
            const auto cache = GetSharedCache(ds, reference->Name(), false);
            if (!cache) continue;
            for (int e = 1; e <= cache->Count(); ++e) {
                const com::Variant element = *cache->Item(e);
                if (AddCrossReferenceElement(ds, reference, element, true)) written.emplace_back(reference, element);
            }
        }
    } catch (const com::ComError &) {
        // A row with only some of its links would be half written; the row
        // itself is taken away by the update engine, and its elements with it.
        kestrel::SavedErrorScope quiet;
        for (const auto &[reference, element] : written)
            if (!reference->CrossReferenceTableIsVirtual()) quiet.run([&] { deleteLinkRows(ds, reference, element); });
        // Element rows that took the link are given back what they held.
        const auto changes = ds.d->references.takeLinkChangesAfter(changesBefore);
        for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
            if (const auto reference = referenceOf(ds, it->referenceName))
                quiet.run([&] { undoLinkChange(ds, reference, *it); });
        }
        clearPendingElements(ds);
        throw;
    }
    clearPendingElements(ds);
}

void DSI::CancelCachedElements(DS &ds, const std::shared_ptr<clsDefReference> &reference)
{
    const auto cache = GetSharedCache(ds, reference->Name(), false);
    if (!cache) return;
    ReferenceElementOptions options;
    options.remove = true;
    options.handleErrors = true;
    options.skipDeleteOwnedIfReferenced = true;
    int i = 1;
    while (i <= cache->Count()) {
        const com::Variant element = *cache->Item(i);
        try {
            LevelPtr level;
            CancelReferenceInternal(ds, reference->Name(), element, nullptr, options, level);
            if (const int at = datasource::cachedElementAt(*cache, element)) cache->Remove(at);
            i = 1;
        } catch (const com::ComError &) {
            modGlobal::ClearError();
            QString shown;
            try {
                shown = element.toString();
            } catch (const com::ComError &) {
            }
            const QString question = QStringLiteral("Annullamento non riuscito per l'elemento [") + shown
                                     + QStringLiteral("] della Reference [") + reference->CompleteObjectName()
                                     + QStringLiteral("] dall'elemento Container [")
                                     + ds.GetUniqueIndexesQueryCriteria(true, vybDefault)
                                     + QStringLiteral("], CONTINUARE ?");
            if (!ds.RaiseConfirmation(oqmtDataDelete, question, false, true)) break;
            ++i;
        }
    }
    cache->Clear();
}

void DSI::UndoLinkChanges(DS &ds)
{
    const auto changes = ds.d->references.takeLinkChangesAfter(0);
    kestrel::SavedErrorScope scope;
    for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
        const auto reference = referenceOf(ds, it->referenceName);
        if (reference) scope.run([&] { undoLinkChange(ds, reference, *it); });
    }
    scope.raiseIfFailed();
}

void DSI::ForgetLinkChanges(DS &ds) { ds.d->references.forgetLinkChanges(); }

// ------------------------------------------------------------------ recovery steps

void DSI::RestoreReferenceValue(DS &ds, const QString &referenceName, const com::Variant &value,
                                bool skipBeforeNotify, bool disableOwner, LevelPtr &level)
{
    auto &ev = *ds.d->listeners.events();
    const bool canceling = ev.RowCanceling();
    ev.setRowCanceling(true);
    kestrel::runSavingFailure([&] {
        ReferenceElementOptions options;
        options.skipBeforeUpdateNotify = skipBeforeNotify;
        options.disableOwner = disableOwner;
        CancelReferenceInternal(ds, referenceName, value, nullptr, options, level);
    });
    ev.setRowCanceling(canceling);
}

bool DSI::RenotifyReferenceUpdate(DS &ds, const QString &referenceName, DSPtr &referenced, const com::Variant &value,
                                  LevelPtr &level)
{
    auto &ev = *ds.d->listeners.events();
    const bool canceling = ev.RowCanceling();
    ev.setRowCanceling(true);
    bool result = false;
    kestrel::runSavingFailure([&] {
        if (!referenced) referenced = GetReferenceByRefOID(ds, referenceName, value);
        QString name = referenceName;
        bool deleting = false, inMemory = false;
        result = RaiseOnUpdateReference(ds, referenced, name, deleting, inMemory, level, false, true);
    });
    ev.setRowCanceling(canceling);
    return result;
}
