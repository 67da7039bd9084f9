// References follow a copied row: for one reference, the destination row is
// pointed at the destination's copies of the rows the source row points at
// (copied now, or found in the copy map of the running operation), owned
// elements are copied with it, the links of a multiple reference are rebuilt
// and, on an existing row, the elements the source row lacks are removed.
// The row copy visits the destination table's references with it: single
// ones before the save, multiple ones before or after it, and references of
// the table to itself last, once the row has its key.

#include "transfer/rowCopy_p.h"
#include "transfer/transfer_p.h"

#include "connection/clsConnection.h"
#include "connection/connection_p.h"
#include "database/clsTables.h"
#include "datasource/clsDataSourceEvents.h"
#include "datasource/datasource_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "util/SavedErrorScope.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modLibTools.h"

#include "com/ComError.h"

using com::Variant;
using DSL = clsDataSourceLibrary;
using namespace transfer::copy;

namespace {

/// Sets (or, with `remove`, takes away) one element of a reference of the
/// destination's current row through the reference element engine.
void setElement(clsDataSource &ds, const QString &name, const Variant &value, bool remove = false)
{
    DSL::ReferenceElementOptions options;
    options.remove = remove;
    options.handleErrors = true;
    DSL::LevelPtr level;
    DSL::CancelReferenceInternal(ds, name, value, nullptr, options, level);
}

/// The link rows of a multiple reference of the row `oid` on a connection.
DSPtr linksOf(clsDataSource &ds, const clsDefReference &reference, const Variant &oid)
{
    const auto cross = reference.CrossReferenceTable();
    const auto cn = ds.Connection();
    DataSourceQuery query;
    query.where = reference.CrossContainerOID()->QueryStringEx(oid, false, omcMatchEqual, Variant::missing(),
                                                               QStringLiteral("%"), false, cn->ProviderType());
    return cross->GetDataSource(cn, query);
}

/// Calls `visit` with the link rows of a multiple reference of the current
/// row, standing on each in turn, and the key of the element it names.
template <class Visit>
void forEachLink(clsDataSource &ds, const clsDefReference &reference, Visit &&visit)
{
    const Variant oid = DSL::GetCurrentRowOID(ds);
    if (blank(oid)) return;
    // Referenced rows that carry the link are the link rows of the rows whose value they hold.
    const auto links = reference.CrossReferenceTableIsVirtual()
        ? ds.GetCrossReference(Variant(reference.Name()), Variant::missing(), 0)
        : linksOf(ds, reference, oid);
    const QString element = reference.CrossReferencedOID()->Name();
    for (bool more = links->RowFirst(); more; more = links->RowNext()) visit(*links, links->ColValue(element));
}

/// The keys of the elements a multiple reference of the current row holds.
QList<Variant> elementsOf(clsDataSource &ds, const clsDefReference &reference)
{
    if (auto read = SelectionLinks::keysOf(ds, reference)) return *read;
    QList<Variant> keys;
    forEachLink(ds, reference, [&](clsDataSource &, const Variant &key) { keys << key; });
    return keys;
}

/// Whether the element engine, setting `element` (a row of the copy map) on
/// the destination's new row, would do nothing but tell the program and
/// write the link column: a plain single link to a row known to be there
/// (copied or found by the running operation, and stored), on a row already
/// in its add, with every event of the destination off. Then nothing hears
/// the reference's change (the engine, too, leaves the referenced row
/// unopened, so neither its table class nor the destination's is told).
bool plainLinkToCopiedRow(clsDataSource &destination, const clsDefReference &reference, const Variant &element)
{
    if (element.isString() || blank(element) || modLibTools::IsTraceEnabled()) return false;
    if (reference.MultipleElements() || reference.ReferencedOwner() || reference.DisableDBReferentialIntegrity()
        || !reference.CustomReferencedOIDName().isEmpty() || !reference.CustomContainerOIDName().isEmpty())
        return false;
    const auto table = destination.Table();
    if (table->HaveParent() && table->ParentReferenceName().compare(reference.Name(), Qt::CaseInsensitive) == 0)
        return false;
    const auto referenced = reference.ReferencedTable();
    if (!referenced || referenced->SystemTable() || referenced->VirtualTable()) return false;
    const auto events = destination.Events();
    if (!events->DisableEvents() || !events->DisableContainerEvents() || !destination.RowAdding()) return false;
    // The engine refuses a link to a row that is not stored: a row of the
    // map a caller has not written yet is left to it.
    return datasource::keyStored(destination, referenced, element).value_or(false);
}

/// Deletes the owned elements of a multiple reference of the destination's
/// row before its source's elements are copied in as new rows, but for
/// those the running operation has already taken for copies of the
/// source's elements (the same rows, matched by an earlier step of it):
/// the map gives them back for those elements, so they must stay.
template <class FromMap>
void removeOwnElements(clsDataSource &source, const clsDefReference &own, clsDataSource &destination,
                       const clsDefReference &target, const FromMap &fromMap, bool ignoreDeleteFails)
{
    QList<Variant> copies;
    if (!destination.RowAdding())
        for (const Variant &key : elementsOf(source, own))
            if (const Variant copy = fromMap(key); !isEmptyValue(copy)) copies << copy;
    if (copies.isEmpty()) {
        destination.RefDeleteAll(target.Name(), ignoreDeleteFails);
        return;
    }
    for (const Variant &key : elementsOf(destination, target)) {
        if (std::any_of(copies.begin(), copies.end(), [&](const Variant &c) { return modGlobal::IsSameOID(c, key); }))
            continue;
        if (!ignoreDeleteFails) {
            setElement(destination, target.Name(), key, true);
            continue;
        }
        kestrel::SavedErrorScope().run([&] { setElement(destination, target.Name(), key, true); });
    }
}

bool autoincrementKeyOnly(const clsTable &table)
{
    const auto indexes = table.Indexes();
    const auto oidColumn = table.OIDColumn();
    return indexes->GetFirstUniqueIndex() == indexes->GetOIDIndex() && oidColumn && oidColumn->Autoincrement()
        && !oidColumn->CustomField();
}

} // namespace

void transfer::RowsCopy::copyReference(const Variant &refItem, const Variant &overwriteRelated, bool basicCopy,
                                       bool disableEvents, bool applyDeleted, bool ignoreDeleteFails,
                                       const std::shared_ptr<itfDataConflict> &conflictManager)
{
    clsDataSource &source = m_source;
    clsDataSource &destination = m_destination;
    const auto hub = destination.Events();
    const bool containerEventsWere = hub->DisableContainerEvents();
    datasource::EventSwitchesScope switches(*hub);
    const Variant related = normaliseOverwriteRelated(overwriteRelated);
    try {
        const auto target = destination.Table()->ref(refItem);
        if (!target)
            modGlobal::RaiseLibraryError(&destination, krxrInvalidArgument,
                                         QStringLiteral("Reference [") + refItem.toString()
                                             + QStringLiteral("] non trovata nella tabella"));
        const QString name = target->Name();
        if (!source.IsColTypeReference(Variant(name))) {
            if (source.Table()->Columns()->Exist(name)) destination.SetReference(name, source.ColValue(name));
            return;
        }
        std::shared_ptr<clsDefReference> own;
        source.Table()->SearchRefInTableChainEx(name, own);
        const bool sameConnection = source.Connection() == destination.Connection();
        // Shared rows that carry the link themselves: in the same database the
        // destination row's elements are the rows its own value selects, and
        // linking the source's would take them from the source row.
        const bool carriedLink = own->MultipleElements() && own->CrossReferenceTableIsVirtual();
        if (carriedLink && !own->ReferencedOwner() && sameConnection) return;
        // Such a row is named by its own key, any other by the key its links hold.
        const auto sourceElement = [&](const Variant &key) {
            return carriedLink ? source.GetReferenceByRowOID(name, {}, key) : DSL::GetReferenceByRefOID(source, name, key);
        };
        // Owned elements are copied quietly; the reference's update events
        // are raised once, at the end.
        const bool silenced = own->ReferencedOwner() && !containerEventsWere;
        if (silenced) switches.containerEvents(true);

        bool removal = applyDeleted && !destination.RowAdding();
        bool asNewRows = false;
        const auto referenced = target->ReferencedTable();
        const auto fromMap = [&](const Variant &key) {
            return referenced && !referenced->SystemTable()
                ? clsConnectionLibrary::MultipleOperationCacheGet(*destination.Connection(), *referenced, key, nullptr)
                : Variant();
        };
        if (!basicCopy && target->ReferencedOwner() && referenced && autoincrementKeyOnly(*referenced)) {
            // Owned elements that no key identifies: always new rows.
            asNewRows = true;
            removal = false;
            if (target->MultipleElements()
                && !kestrel::SavedErrorScope().run([&] { removeOwnElements(source, *own, destination, *target, fromMap, ignoreDeleteFails); }))
                removal = true;
        }

        const auto copyElement = [&](clsDataSource &element, bool overwrite) {
            const auto to = dataSourceOn(destination, target->ReferencedObjectName(), disableEvents, target);
            if (asNewRows) to->NewRow();
            Options options;
            options.overwriteElement = overwrite;
            options.overwriteRelated = related;
            options.basic = basicCopy;
            options.disableEvents = disableEvents;
            options.conflicts = conflictManager;
            options.speedBySignature = true;
            RowCopy copy(element, *to, std::move(options));
            Variant oid = Variant::missing();
            return copy.run(oid);
        };
        const auto cached = [&](const Variant &key) {
            Variant copied = fromMap(key);
            if (isEmptyValue(copied) && sameConnection && !own->ReferencedOwner()) copied = key;
            return copied;
        };

        if (own->MultipleElements()) {
            const bool overwrite = referenceOverwrite(related, *target);
            QList<Variant> recorded;
            if (own->ReferencedOwner() && overwrite && !destination.Connection()->IsCustom()) {
                for (const Variant &key : elementsOf(source, *own)) {
                    const auto element = sourceElement(key);
                    if (element->DataEmpty()) continue;
                    const Variant copy = copyElement(*element, overwrite);
                    recorded << copy;
                    setElement(destination, name, copy);
                }
            } else {
                // A basic copy with events off into a stored row copies the
                // link rows themselves, their keys kept aligned.
                const bool copyLinkRows = !destination.RowAdding() && basicCopy && disableEvents && !carriedLink;
                DSPtr linkRows;
                const auto visit = [&](clsDataSource *link, const Variant &key) {
                    Variant copy = key;
                    if (!(isEmptyValue(related) && basicCopy)) {
                        copy = blank(key) ? key : cached(key);
                        if (isEmptyValue(copy)) {
                            const auto element = sourceElement(key);
                            copy = element->DataEmpty() ? Variant::null() : copyElement(*element, overwrite);
                        }
                    }
                    if (blank(copy)) return;
                    if (copyLinkRows) {
                        if (!linkRows) linkRows = destination.GetDataSource(target->CrossReferenceObjectName(), oqoSimple);
                        link->CopyRow(*linkRows, true, Variant::missing(), nullptr, true, true, nullptr, {}, false, false,
                                     false, conflictManager, true);
                        copy = linkRows->ColValue(target->CrossReferencedOID()->Name());
                    } else {
                        setElement(destination, name, copy);
                    }
                    recorded << copy;
                };
                // Link rows copied themselves are read as rows; else their keys are enough.
                const auto read = copyLinkRows ? std::nullopt : SelectionLinks::keysOf(source, *own);
                if (read) {
                    for (const Variant &key : *read) visit(nullptr, key);
                } else {
                    forEachLink(source, *own, [&](clsDataSource &link, const Variant &key) { visit(&link, key); });
                }
            }
            const QList<Variant> present = removal ? elementsOf(destination, *target) : QList<Variant>();
            if (present.size() > recorded.size()) {
                for (const Variant &key : present) {
                    const bool kept = std::any_of(recorded.begin(), recorded.end(),
                                                  [&](const Variant &r) { return modGlobal::IsSameOID(r, key); });
                    if (kept) continue;
                    if (!ignoreDeleteFails) {
                        setElement(destination, name, key, true);
                        continue;
                    }
                    kestrel::SavedErrorScope one;
                    if (!one.run([&] { setElement(destination, name, key, true); }) && modLibTools::IsTraceEnabled())
                        modLibTools::TraceClass(&destination, QStringLiteral("Elemento Reference [") + target->CompleteName()
                                                                  + QStringLiteral("] con OID [") + key.toString()
                                                                  + QStringLiteral("] non eliminato, errore: ")
                                                                  + one.error()->description());
                }
            }
        } else {
            const Variant key = source.ColReferenceOID(name);
            Variant copy = key;
            bool mapped = false;
            if (!blank(key) && !(isEmptyValue(related) && basicCopy)) {
                // An owned element the running operation copied already is
                // the copy the element's own copy would give back at once:
                // its row is not read again.
                copy = fromMap(key);
                mapped = !isEmptyValue(copy);
                if (!mapped && !target->ReferencedOwner() && sameConnection && !own->ReferencedOwner()) copy = key;
                if (isEmptyValue(copy)) {
                    const auto element = DSL::GetReferenceByRefOID(source, name, key);
                    copy = element->DataEmpty() ? Variant::null()
                                                : copyElement(*element, referenceOverwrite(related, *target));
                }
            }
            if (!blank(copy) || (!target->DisableDBReferentialIntegrity() && target->MinRequired() != 0)) {
                if (target->MultipleElements()) {
                    setElement(destination, name, copy);
                } else if (!modGlobal::IsSameValue(copy, destination.ColReferenceOID(name))) {
                    if (hub->DisableEvents() && hub->DisableDataTableEvents()) {
                        Variant link = copy;
                        destination.SetColValueInternal(Variant(target->LinkedContainerOID()->Name()), link, false);
                    } else if (mapped && plainLinkToCopiedRow(destination, *target, copy)) {
                        // What the element engine would do here, without
                        // opening the referenced row it knows is there.
                        datasource::tellProgram(destination, krxeSetReferenceRow,
                                                destination.ObjectName() + QLatin1Char('.') + name);
                        Variant link = copy;
                        destination.SetColValueInternal(Variant(target->UniqueContainerRefOIDColName(false)), link,
                                                        false);
                    } else {
                        setElement(destination, name, copy);
                    }
                }
            }
        }
        switches.restore();
        if (silenced) destination.RebuildReferenceEvent(own->Name());
    } catch (const com::ComError &e) {
        switches.restore();
        throw modGlobal::ErrorWithDescription(
            e, QStringLiteral("COPY REFERENCE [") + refItem.toString() + QStringLiteral("], ") + e.description());
    }
}

// ------------------------------------------------------------------ during a row copy

namespace transfer::copy {

bool RowCopy::skipReference(const clsDefReference &reference, bool single, bool applyOwnerRule) const
{
    clsTable &table = *m_destination.Table();
    if (reference.SystemReference() && !table.SystemTable()) return true;
    if (excluded(reference.Name())) return true;
    // Only a column list can leave out a reference by its link's segments.
    if (single && !m_exclude.isEmpty()) {
        const auto link = reference.LinkedContainerOID();
        if (link && link->CustomField() && m_exclude.names(link->CustomSegmNames())) return true;
    }
    // An existing row keeps its references to shared rows.
    return applyOwnerRule && !reference.ReferencedOwner()
        && !referenceOverwrite(m_options.overwriteRelated, reference) && !m_state.adding;
}

bool RowCopy::runsReference(const clsDefReference &reference, bool afterSave) const
{
    if (!afterSave) return !skipReference(reference, !reference.MultipleElements(), true);
    if (skipReference(reference, false, false)) return false;
    // A row not written keeps the rows of the references a list leaves out.
    const Variant &related = m_options.overwriteRelated;
    return isEmptyValue(related) || related.toString().isEmpty() || m_state.write
        || referenceOverwrite(related, reference);
}

void RowCopy::copyReference(const QString &name)
{
    clsTable &table = *m_destination.Table();
    const bool byOIDIndex =
        m_options.useIndexName.compare(table.Indexes()->GetOIDIndexName(), Qt::CaseInsensitive) == 0;
    m_source.CopyReference(Variant(name), m_destination, m_options.overwriteRelated, m_options.basic && byOIDIndex,
                           m_options.disableEvents, m_options.conflicts);
}

void RowCopy::referencesMainPass()
{
    m_state = {m_destination.RowAdding(), m_destination.RowChanging(), m_write, m_signatureMatch};
    firstReferences(nullptr);
}

void RowCopy::firstReferences(const clsDefReferences *ranAlready)
{
    if (!m_state.changing && m_state.signatureMatch) return;
    if (isEmptyValue(m_options.overwriteRelated) && !m_state.write) return;
    m_referencesRun = true;
    m_referencesOnNewRow = m_state.adding;
    m_deferred = !m_state.adding && m_options.basic && m_options.disableEvents;
    clsTable &table = *m_destination.Table();
    const QString sourceTable = m_source.Table()->Name();
    const auto references = table.References();
    const auto ran = [&](const clsDefReference &reference) { return ranAlready && ranAlready->Exist(reference.Name()); };
    for (int i = 1; i <= references->Count(); ++i) {
        const auto reference = references->Item(i);
        if (reference->MultipleElements() || ran(*reference) || !runsReference(*reference, false)) continue;
        const QString name = reference->Name();
        const bool empty = reference->MinRequired() == 0 && m_source.Table()->SearchRefInTableChain(name)
            && m_source.ReferenceEmpty(name);
        if (empty) {
            if (!blank(m_destination.ColReferenceOID(name))) {
                const bool owner = reference->ReferencedOwner();
                m_destination.SetReference(name, Variant::null(), false, false, false, owner, owner);
            }
        } else if (hasPair(name)) {
            const Variant value = pairValue(name);
            const Variant key(datasource::withoutOIDPrefix(value).toString());
            if (!modGlobal::IsSameOID(m_destination.ColReferenceOID(name), key))
                setElement(m_destination, name, value);
        } else if (reference->ReferencedTableName() != sourceTable) {
            copyReference(name);
        } else {
            m_selfReferences << name;
        }
    }
    if (m_deferred) return;
    for (int i = 1; i <= references->Count(); ++i) {
        const auto reference = references->Item(i);
        if (!reference->MultipleElements() || ran(*reference) || !runsReference(*reference, false)) continue;
        if (reference->ReferencedTableName() != sourceTable) copyReference(reference->Name());
        else m_selfReferences << reference->Name();
    }
}

void RowCopy::completeNarrowerCopy(const Variant &copied)
{
    clsTable &table = *m_destination.Table();
    const auto cn = m_destination.Connection();
    const Variant sourceOID = DSL::GetCurrentRowOID(m_source);
    bool added = false, signaturesEqual = false;
    const QString under = clsConnectionLibrary::MultipleOperationCacheObject(*cn, table, sourceOID, added, signaturesEqual);
    if (under.compare(table.ObjectName(), Qt::CaseInsensitive) == 0) return;
    const auto tables = table.Tables();
    if (!tables->Exist(under)) return;
    const auto made = tables->Item(Variant(under))->References();
    const auto references = table.References();
    bool more = false;
    for (int i = 1; i <= references->Count() && !more; ++i) more = !made->Exist(references->Item(i)->Name());
    if (!more) return;
    // The row as this object's copy would have met it: added by the
    // narrower copy, or found, holding the source's signature or not.
    ReferencesState state;
    state.adding = state.changing = added;
    state.write = added || m_options.overwriteElement;
    state.signatureMatch = !added && m_options.speedBySignature && signaturesEqual;
    // The copy stands on its own row of this object, as the copy's own
    // steps would have left it; outside a multi-row copy it is undone
    // whole, and its failure told, as a copy of the row's own is.
    captureState();
    try {
        if (!multiple()) m_beganTransaction = beginOwnTransaction(*m_source.Connection(), *cn);
        const auto row = dataSourceOn(m_destination, m_destination.ObjectName(), m_options.disableEvents);
        std::optional<datasource::EventSwitchesScope> eventsOff;
        if (m_options.disableEvents) eventsOff.emplace(*row->Events()).events(true);
        if (row->FindRowOID(copied, true)) {
            RowCopy completion(m_source, *row, m_options);
            completion.completeOn(state, *made);
            clsConnectionLibrary::MultipleOperationCacheCopiedUnder(*cn, table, sourceOID, added, signaturesEqual);
        }
        if (m_beganTransaction) cn->CommitTrans(false);
        m_beganTransaction = false;
    } catch (const com::ComError &e) {
        fail(e);
    }
}

void RowCopy::completeOn(const ReferencesState &state, const clsDefReferences &ranAlready)
{
    m_state = state;
    m_sourceCopying = m_source.RowCopying();
    DSL::SetRowCopying(m_destination, true);
    DSL::SetRowCopying(m_source, true);
    try {
        chooseIndex();
        firstReferences(&ranAlready);
        if (m_destination.RowChanging()) m_destination.UpdateRow(false);
        deferredReferences(&ranAlready);
        selfReferences();
        if (m_destination.RowChanging()) m_destination.UpdateRow(false);
    } catch (const com::ComError &) {
        kestrel::SavedErrorScope().run([&] {
            if (m_destination.RowChanging()) m_destination.CancelRow();
        });
        restoreCopying();
        throw;
    }
    restoreCopying();
}

void RowCopy::deferredReferences(const clsDefReferences *ranAlready)
{
    if (!m_deferred || m_state.signatureMatch) return;
    if (isEmptyValue(m_options.overwriteRelated) && !m_state.write) return;
    const auto references = m_destination.Table()->References();
    for (int i = 1; i <= references->Count(); ++i) {
        const auto reference = references->Item(i);
        if (!reference->MultipleElements() || (ranAlready && ranAlready->Exist(reference->Name()))
            || !runsReference(*reference, true))
            continue;
        copyReference(reference->Name());
    }
}

void RowCopy::selfReferences()
{
    for (const QString &name : m_selfReferences) copyReference(name);
}

} // namespace transfer::copy
