// The link rows of multiple references and the recovery steps of the
// reference element engine: a link row written for an element (now, or for
// the elements a new row held in memory once the row is written), the
// elements held for a new row cancelled one by one, the link rows an edit
// of a stored row changed undone when the edit is cancelled, and a
// reference set back to its old element while the row counts as cancelling.
// A row the server has just numbered has no link rows yet: those of its
// elements are written without being looked for first.

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsItemCount.h"
#include "datasource/dataSource_p.h"
#include "datasource/links/linksRoad_p.h"
#include "datasource/datasource_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "table/table_p.h"
#include "util/SavedErrorScope.h"
#include "util/lib/sqlDialect.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modLibTools.h"
#include "util/modOSWinUtil.h"

#include "ado/Command.h"
#include "ado/Connection.h"
#include "com/ComError.h"

#include <algorithm>

using DSI = clsDataSourceInternal;
using Road = clsDataSourceLinksRoad;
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

/// The link rows of a row the server numbered in this very write: of a
/// container row, to its elements, or of an element row, to the container
/// it joins. No link row can name that number yet, so none is looked for;
/// where nobody but this engine would hear of a link row (the library's own
/// link table, no data source of it listening, no trace, the server
/// numbering the link rows too) each is written by one statement, the same
/// text for every row, so that the engine keeps it prepared. What the plain
/// case does not cover (an element the key probe cannot vouch for, a pair
/// the database holds already) is left to the whole road, which answers as
/// it does for any row.
class NewLinkRows final {
public:
    /// `storedContainer`: the container row was there before this write,
    /// so its key is checked as the link's check would check it.
    NewLinkRows(clsDataSource &ds, const std::shared_ptr<clsDefReference> &reference, bool storedContainer = false)
        : m_ds(ds), m_reference(reference), m_cross(reference->CrossReferenceTable()),
          m_container(DSI::GetCurrentRowOID(ds))
    {
        const auto cn = ds.Connection();
        if (!cn->IsCustom() && !modLibTools::IsTraceEnabled() && !reference->CrossReferenceTableIsVirtual()
            && reference->CustomCrossRefTableName().isEmpty() && unheard(*m_cross) && numberedByServer(*cn, *m_cross))
            m_sql = insertText(*cn, *m_cross);
        if (m_sql.isEmpty()) return;
        const auto elements = m_cross->ReferencedTableReference();
        m_elementChecked = !elements->DisableDBReferentialIntegrity();
        m_elements = elements->ReferencedTable();
        const auto containers = m_cross->ContainerTableReference();
        if (storedContainer && !containers->DisableDBReferentialIntegrity()) m_containers = containers->ReferencedTable();
    }

    /// Writes the link row of one element; False when the row already had it.
    bool add(const com::Variant &element)
    {
        if (!plain(element)) return DSI::AddCrossReferenceElement(m_ds, m_reference, element, true);
        return addPlain(element);
    }

    /// The link row the whole road would write without a question: the
    /// element's row is there (and the container's, when it was stored
    /// before), as the link's checks find them.
    bool plain(const com::Variant &element) const
    {
        if (m_sql.isEmpty() || !plainKey(element) || !plainKey(m_container)) return false;
        if (m_containers && !storedKey(m_containers, m_container)) return false;
        return !m_elementChecked || storedKey(m_elements, element);
    }

    /// Writes the link row of an element `plain` accepted.
    bool addPlain(const com::Variant &element)
    {
        std::vector<com::Variant> values{m_container, element};
        if (m_signed && !addSignature(values)) return DSI::AddCrossReferenceElement(m_ds, m_reference, element, true);
        const auto cn = m_ds.Connection();
        const auto cmd = ado::Command::create();
        cmd->setActiveConnection(com::Variant(cn->ADOConnectionEx(*m_cross)));
        cmd->setCommandText(m_sql);
        for (const com::Variant &value : values)
            cmd->Parameters()->Append(cmd->CreateParameter({}, ado::adVariant, ado::adParamInput, 0, value));
        try {
            int affected = 0;
            cmd->Execute(&affected, com::Variant::missing(), kExecuteNoRecords);
        } catch (const com::ComError &e) {
            auto failure = datasource::takeFailure(e);
            // A pair left by a row that once had this number: the whole road
            // finds it, as it finds the pairs of any row. Any other refusal
            // leaves the statement undone and is the write's failure, as the
            // engine reports it (the transaction may be gone with it).
            if (datasource::duplicateKeyFailure(failure))
                return DSI::AddCrossReferenceElement(m_ds, m_reference, element, true);
            modGlobal::RaiseLibraryError(m_cross->PresentationName(false), krxrUpdateDataError, failure.Description,
                                         failure.Number);
        }
        return true;
    }

private:
    static constexpr int kExecuteNoRecords = 128;

    /// No data source of the link table listens to its rows being added.
    static bool unheard(clsTable &cross)
    {
        const auto &listeners = clsTableLibrary::Listeners(cross);
        return std::all_of(listeners.begin(), listeners.end(), [](const auto &l) { return l.expired(); });
    }

    /// The link rows get their keys from the server, as the engine's write
    /// would leave them to it.
    static bool numberedByServer(const clsConnection &cn, const clsTable &cross)
    {
        const auto key = cross.OIDColumn();
        return cn.AutoIncFieldSupported() && !kestrel::sqlDialect(cn.ProviderType()).autoincKeyBySequence && key
               && !key->CustomField() && key->Autoincrement();
    }

    QString insertText(const clsConnection &cn, const clsTable &cross)
    {
        QString columns = cross.ContainerTableReference()->UniqueContainerRefOIDColName(false) + QStringLiteral(", ")
                          + cross.ReferencedTableReference()->UniqueContainerRefOIDColName(false);
        QString markers = QStringLiteral("?, ?");
        // A new row is signed where its database keeps signatures.
        const auto database = cross.Database();
        m_signed = !cross.Columns()->DisableSignatureColumn() && database && database->Version() > 1.5
                   && cross.SignatureColumn();
        if (m_signed) {
            columns += QStringLiteral(", ") + cross.SignatureColumnName(false);
            markers += QStringLiteral(", ?");
        }
        // The table named as the engine's own statements name it.
        const QString table = kestrel::sqlDialect(cn.ProviderType()).tableSchemas
                                  ? cross.GetSchemaQualifiedName(cn.UserSchema())
                                  : cross.Name();
        return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns + QStringLiteral(") VALUES (")
               + markers + QLatin1Char(')');
    }

    /// A key as the link's field stores it, unchanged.
    static bool plainKey(const com::Variant &key)
    {
        return key.kind() == com::Variant::Kind::Long || key.kind() == com::Variant::Kind::Integer;
    }

    bool storedKey(const std::shared_ptr<clsTable> &table, const com::Variant &key) const
    {
        const auto stored = datasource::keyStored(m_ds, table, key);
        return stored && *stored;
    }

    /// The new row's signature as the whole road stores it: the number
    /// itself through the cursor, and where rows are written by statement,
    /// the number its literal gives back. False for a literal that is no
    /// plain number.
    bool addSignature(std::vector<com::Variant> &values) const
    {
        const auto cn = m_ds.Connection();
        const double now = cn->GetCurrentSignature();
        if (!kestrel::sqlDialect(cn->ProviderType()).writesRowsBySql) {
            values.emplace_back(now);
            return true;
        }
        bool ok = false;
        const double written =
            m_cross->SignatureColumn()->FormatValueForQueryEx(com::Variant(now), cn->ProviderType()).toDouble(&ok);
        if (ok) values.emplace_back(written);
        return ok;
    }

    clsDataSource &m_ds;
    const std::shared_ptr<clsDefReference> m_reference;
    const std::shared_ptr<clsTable> m_cross;
    const com::Variant m_container;
    QString m_sql;
    bool m_signed = false;
    bool m_elementChecked = true;
    std::shared_ptr<clsTable> m_elements;
    std::shared_ptr<clsTable> m_containers;
};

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

bool Road::AddNumberedElementLink(DS &ds, const std::shared_ptr<clsDefReference> &reference,
                                 const com::Variant &referencedOID)
{
    NewLinkRows links(ds, reference, true);
    if (!links.plain(referencedOID)) return AddCrossReferenceElement(ds, reference, referencedOID, false);
    // As the whole road: no link to find, so the row goes in edit for the write.
    return links.addPlain(referencedOID);
}

void DSI::WritePendingElements(DS &ds, bool numberedNow)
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
            if (!cache || cache->Count() == 0) continue;
            std::optional<NewLinkRows> fresh;
            if (numberedNow) fresh.emplace(ds, reference);
            for (int e = 1; e <= cache->Count(); ++e) {
                const com::Variant element = *cache->Item(e);
                const bool added = fresh ? fresh->add(element) : AddCrossReferenceElement(ds, reference, element, true);
                if (added) written.emplace_back(reference, element);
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
        // A cancel that fails only asks whether to go on.
        const bool canceled = kestrel::runIgnoringFailure([&] {
            LevelPtr level;
            CancelReferenceInternal(ds, reference->Name(), element, nullptr, options, level);
        });
        if (canceled) {
            if (const int at = datasource::cachedElementAt(*cache, element)) cache->Remove(at);
            i = 1;
        } else {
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

void Road::RestoreReferenceValue(DS &ds, const QString &referenceName, const com::Variant &value,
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

bool Road::RenotifyReferenceUpdate(DS &ds, const QString &referenceName, DSPtr &referenced, const com::Variant &value,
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
