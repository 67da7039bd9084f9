// Which destination row receives a copied row, and its parent chain: the
// matching index (a unique index of the destination table, references in it
// translated into the destination's keys by copying the referenced rows
// first), the lookup or the new row, the alignment checks of a basic copy,
// and the parent row copied (or found in the copy map) before the row that
// inherits from it.

#include "transfer/rowCopy_p.h"

#include "connection/clsConnection.h"
#include "connection/connection_p.h"
#include "database/clsDatabase.h"
#include "datasource/datasource_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modOSWinUtil.h"

#include "com/ComError.h"

using com::Variant;
using DSL = clsDataSourceLibrary;

namespace transfer::copy {

// Settles, for one row being copied, which destination row it lands on and which parent that row
// hangs from. chooseIndex sets the index name and m_matchByFields first, because the parent step,
// the container rule and the lookup all read them. The parent step leaves either a key in
// m_parentDestinationOID, mirrored in the first entry of m_pairs, or a row not yet stored in
// m_pendingParent. The lookup then turns m_pairs into search criteria, positions the destination
// on a match or starts a new row, and reports through m_write whether the values are to be
// written. Parents and referenced rows are copied by nested RowCopy objects with adjusted options.
// linkParent needs the destination row to be current, as it compares and changes that row's
// parent.
bool startsWithAutoincrement(const clsDefIndex &index)
{
    // Columns count from 1, and only the leading one matters; an index without a first column
    // counts as not autoincrement.
    const auto first = index.ColItem(1);
    return first && first->Autoincrement();
}

namespace {

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

/// The index chosen when the caller named none; empty when none fits.
QString chosenIndex(clsDataSource &destination, const clsDefIndexes &indexes, bool basic, bool wholeSelection)
{
    // An autoincrement number is handed out by its own table, so equal numbers in two tables need
    // not mean the same row; such an index gives an empty name.
    const auto usable = [](const std::shared_ptr<clsDefIndex> &index) {
        return index && !startsWithAutoincrement(*index) ? index->Name() : QString();
    };
    // A basic copy considers the OID index alone, and gets no name if that index starts with an
    // autoincrement column.
    if (basic) return usable(indexes.GetOIDIndex());
    if (destination.Connection()->IsCustom()) return destination.UseIndexForCustomConnection();
    // A row: the OID index and one unique index of the table's own, that one
    // identifies the row; with more, no single one does. A whole selection
    // names one only when the table has a single unique index, else its first
    // row copy chooses.
    const int16_t unique = indexes.UniqueIndexCount();
    // With two unique indexes a single row gets the first one, while a whole selection gets an
    // empty name; with three, both get an empty name.
    if (wholeSelection ? unique == 1 : unique <= 2) return usable(indexes.GetFirstUniqueIndex());
    return {};
}

} // namespace

// ------------------------------------------------------------------ matching index

QString settleMatchingIndex(clsDataSource &destination, const QString &given, bool basic, bool wholeSelection)
{
    const auto indexes = destination.Table()->Indexes();
    // A name given by the caller is taken as it stands, without checking that the table has such
    // an index.
    const QString name =
        given.isEmpty() && indexes->Count() > 0 ? chosenIndex(destination, *indexes, basic, wholeSelection) : given;
    // Rows written through a custom provider are keyed by the same index.
    if (destination.Connection()->IsCustom() && destination.UseIndexForCustomConnection() != name)
        DSL::setUseIndexForCustomConnection(destination, name);
    return name;
}

// Stores the settled name back in m_options, where the later steps look for it, and decides
// whether rows are matched by an index or by comparing their fields.
void RowCopy::chooseIndex()
{
    const auto indexes = m_destination.Table()->Indexes();
    m_options.useIndexName = settleMatchingIndex(m_destination, m_options.useIndexName, m_options.basic, false);

    const int16_t unique = indexes->UniqueIndexCount();
    m_matchByFields = unique == 0;
    // The only unique index starts with an autoincrement column and was turned down, so the fields
    // are compared instead. With two or more unique indexes and no name, matching stays with the
    // indexes and matchCriteria uses them together.
    if (!m_matchByFields && m_options.useIndexName.isEmpty() && unique == 1) {
        const auto first = indexes->GetFirstUniqueIndex();
        m_matchByFields = first && startsWithAutoincrement(*first);
    }
}

// ------------------------------------------------------------------ parent chain

void RowCopy::presetParent()
{
    // Fills in the parent key when it can be had without copying anything. An early return leaves
    // m_parentDestinationOID and m_pairs as they were, and parentChain then does the work.
    clsTable &destinationTable = *m_destination.Table();
    if (!destinationTable.HaveParent() || !m_source.Table()->HaveParent()) return;
    const Variant sourceParent = DSL::GetParentOIDValue(m_source);
    if (blank(sourceParent)) return;
    Variant oid = sourceParent;
    // Within one connection the source's parent serves the copy too; across connections the key
    // only helps if the copy map already translates it.
    if (m_source.Connection() != m_destination.Connection()) {
        const auto parentTable = destinationTable.ParentTable();
        oid = parentTable ? cacheGet(*parentTable, sourceParent) : Variant();
    }
    if (isEmptyValue(oid)) return;
    m_parentDestinationOID = oid;
    // The first entry of m_pairs is the parent's slot, overwritten here and in parentChain, so
    // m_pairs must not be empty and its first entry must not be used for another column.
    m_pairs.front() = {destinationTable.ParentOIDColumnName(), oid};
}

// Reads overwriteRelated as a yes or no for the parent. A value that is not a string means no, an
// empty string means yes, and other text is tried as the owner-only marker, then as a boolean,
// then as a list of names that may hold the parent's table name or object name.
bool RowCopy::parentOverwrite() const
{
    const Variant &value = m_options.overwriteRelated;
    if (!value.isString()) return false;
    const QString text = value.toString();
    if (text.isEmpty()) return true;
    if (text == QLatin1String("@OnlyOwnerReferences@")) return false;
    if (modOSWinUtil::TextToBoolean(text)) return true;
    clsTable &table = *m_destination.Table();
    const kestrel::NameList list(text);
    return list.names(table.ParentTableName()) || list.names(table.ParentObjectName());
}

// Ends with the parent's key in m_parentDestinationOID, with a parent row still being edited or
// added in m_pendingParent, or with both. A nested copy does the parent's own work, including the
// lookup of an existing parent row.
void RowCopy::parentChain()
{
    clsTable &destinationTable = *m_destination.Table();
    if (!destinationTable.HaveParent() || m_options.ignoreParent) return;
    clsTable &sourceTable = *m_source.Table();
    const bool overwrite = parentOverwrite();
    // A known key is enough only when the parent is not to be overwritten; otherwise the branches
    // below run even though the key is there.
    if (!isEmptyValue(m_parentDestinationOID) && !overwrite) {
        // Known already (the copy map or the same connection).
    } else if (!sourceTable.HaveParent()) {
        // The parent row is made from the source row itself, through the
        // columns both tables share by name.
        DSPtr parent;
        if (m_options.useCurrentDestinationRow) {
            parent = m_destination.GetParent(true, vybDefault, oqoMissingParam, {}, false);
        } else {
            // The new row is started here, so the nested copy finds the parent already in adding
            // state and fills it instead of searching for a match.
            parent = dataSourceOn(m_destination, destinationTable.ParentObjectName(), m_options.disableEvents);
            parent->NewRow();
        }
        Options options = m_options;
        options.overwriteElement = overwrite;
        // The index name belongs to the child's table and means nothing for the parent's, so the
        // nested copy chooses its own.
        options.useIndexName.clear();
        options.basic = false;
        RowCopy copy(m_source, *parent, std::move(options));
        Variant oid = Variant::missing();
        m_parentDestinationOID = copy.run(oid);
        // A parent that is not stored yet may have no usable key, so its data source is kept for
        // linkParent and newDestinationRow.
        if (parent->RowEditing() || parent->RowAdding()) m_pendingParent = parent;
    } else {
        const Variant sourceParent = DSL::GetParentOIDValue(m_source);
        const bool byOIDIndex = sameName(m_options.useIndexName, destinationTable.Indexes()->GetOIDIndexName());
        // With overwriting asked for, this shortcut is skipped, since the parent row itself has to
        // be visited.
        if (!overwrite && m_options.basic && byOIDIndex) {
            // The OIDs are aligned between the two databases.
            m_parentDestinationOID = sourceParent;
        } else {
            if (m_options.disableAllParentIdentify && m_options.disableEvents) {
                // The current row keeps its old parent until the linking
                // below moves it under the new one: a Null parent is no row
                // a link could be moved to, and would fail the copy.
                m_parentDestinationOID = Variant();
            } else if (sourceTable.ParentTable() && sourceTable.ParentTable()->SystemTable()) {
                // For a parent in a system table the copy map is not asked; the empty value leads
                // to the copy below.
                m_parentDestinationOID = Variant();
            } else {
                // This replaces any key set by presetParent. When overwriting, a parent the copy
                // map already knows is therefore not copied a second time for the next child.
                m_parentDestinationOID = cacheGet(*destinationTable.ParentTable(), sourceParent);
            }
            if (isEmptyValue(m_parentDestinationOID)) {
                DSPtr parent;
                bool parentCurrentRow = m_options.useCurrentDestinationRow;
                if (m_options.disableAllParentIdentify) {
                    // A linked parent that is still being added is reused, so that no second new
                    // parent row is started for the same child.
                    parent = DSL::GetLinkedParent(m_destination);
                    if (!parent || !parent->RowAdding()) {
                        parent = dataSourceOn(m_destination, destinationTable.ParentObjectName(), m_options.disableEvents);
                        parent->NewRow({{QStringLiteral("@DisableParentIdentify@"), Variant(true)}});
                    }
                    // The row prepared above must be filled as it is; with this flag the nested
                    // findOrCreate returns at once without a search.
                    parentCurrentRow = true;
                } else if (m_options.useCurrentDestinationRow) {
                    parent = m_destination.GetParent(true, vybDefault, oqoMissingParam, {}, false);
                } else {
                    // No new row is started here, unlike in the branch for a source without a
                    // parent: the nested copy looks for an existing row first.
                    parent = dataSourceOn(m_destination, destinationTable.ParentObjectName(), m_options.disableEvents);
                }
                const auto sourceParentDS = m_source.GetParent(true, vybDefault, oqoSimple, {}, true);
                // The forced field names are handed up to the source's parent unless it has its
                // own.
                if (sourceParentDS->ForceCopyFileFieldNames().isEmpty() && !m_source.ForceCopyFileFieldNames().isEmpty())
                    sourceParentDS->setForceCopyFileFieldNames(m_source.ForceCopyFileFieldNames());
                Options options = m_options;
                options.overwriteElement = overwrite;
                options.useIndexName.clear();
                options.useCurrentDestinationRow = parentCurrentRow;
                RowCopy copy(*sourceParentDS, *parent, std::move(options));
                Variant oid = Variant::missing();
                m_parentDestinationOID = copy.run(oid);
                if (parent->RowEditing() || parent->RowAdding()) m_pendingParent = parent;
            }
        }
    }
    // Puts the key where the criteria and the new row pick it up. If only a pending parent exists,
    // the slot keeps its earlier content.
    if (!blank(m_parentDestinationOID)) m_pairs.front() = {destinationTable.ParentOIDColumnName(), m_parentDestinationOID};
}

// Attaches the destination row to its parent, by key when the parent is stored and by data source
// when it is pending. Without either, the row keeps the parent it has.
void RowCopy::linkParent()
{
    if (!m_destination.Table()->HaveParent()) return;
    if (!m_pendingParent) {
        if (isEmptyValue(m_parentDestinationOID)) return;
        // An unchanged parent is not set again.
        if (!modGlobal::IsSameValue(m_parentDestinationOID, DSL::GetParentOIDValue(m_destination)))
            DSL::SetParentInternal(m_destination, m_parentDestinationOID, nullptr);
    } else if (m_pendingParent != DSL::GetLinkedParent(m_destination)) {
        // The parent row is still pending: the write stores it first.
        DSL::SetParentInternal(m_destination, Variant::missing(), m_pendingParent);
        // The link is read back, so that m_pendingParent refers to the data source the row really
        // holds.
        if (const auto linked = DSL::GetLinkedParent(m_destination)) m_pendingParent = linked;
    }
}

void RowCopy::finalParentIdentification()
{
    // A new parent row whose unique values an existing row has already
    // gives its place to that row.
    if (!blank(m_parentDestinationOID) || m_options.disableAllParentIdentify) return;
    // Only a parent still being added can give way to an existing row, and only while its key is
    // unknown.
    const auto linked = DSL::GetLinkedParent(m_destination);
    if (linked && linked->RowAdding()) m_destination.SetUniqueParentIdentifyFinal();
}

// ------------------------------------------------------------------ destination row

void RowCopy::sameDatabaseContainerRule()
{
    // Must run before findOrCreate: the new row started at the end puts the destination in adding
    // state, which makes the later lookup keep it.
    if (m_options.basic || m_options.useCurrentDestinationRow) return;
    if (m_source.Connection() != m_destination.Connection()) return;
    clsTable &table = *m_destination.Table();
    const bool byOID = sameName(m_options.useIndexName, table.Indexes()->GetOIDIndexName());
    // A match on another unique index stands on its own. Only a match by OID or by fields could
    // take the original row in the other container for the copy's target.
    if (!byOID && !m_matchByFields) return;
    const auto sourceContainer = m_source.ContainerReference();
    const auto destinationContainer = m_destination.ContainerReference();
    if (!sourceContainer || !destinationContainer) return;
    const auto oidIndex = table.Indexes()->GetOIDIndex();
    if (!oidIndex || !startsWithAutoincrement(*oidIndex)) return;
    if (sourceContainer->ContainerObjectName() == destinationContainer->ContainerObjectName()) return;
    // Within one database a row copied into another container is a new row.
    m_destination.NewRow(newRowPairs(m_options.disableAllParentIdentify));
}

// Builds the search text for the source row, with the values in m_pairs passed along for the
// translated keys. It uses the named index, else the unique indexes together, else the fields. The
// last case switches m_matchByFields on, which also changes how search treats several matches.
QString RowCopy::matchCriteria(bool emptyOnInvalid)
{
    clsTable &table = *m_destination.Table();
    const auto source = m_source.shared_from_this();
    const auto kind = m_destination.Connection()->ProviderType();
    const Variant pairs = pairArray();
    QString criteria;
    if (!m_matchByFields && table.Indexes()->UniqueIndexCount() > 0) {
        criteria = !m_options.useIndexName.isEmpty()
            ? table.GetIndexQueryCriteriaEx1(m_options.useIndexName, true, source, false, emptyOnInvalid,
                                              omcMatchEqual, true, false, kind, pairs)
            : table.GetUniqueIndexesQueryCriteriaEx1(true, source, false, emptyOnInvalid, omcMatchEqual, true, false,
                                                     kind, pairs);
    }
    if (criteria.isEmpty()) {
        m_matchByFields = true;
        criteria = table.GetFieldsQueryCriteria({}, true, source, false, emptyOnInvalid, omcMatchEqual, true, false,
                                                kind, pairs);
    }
    return criteria;
}

// On true the destination stands on the row to use.
bool RowCopy::search(const QString &criteria)
{
    // Empty criteria count as no match, so the copy goes to a new row and not to an arbitrary one.
    if (criteria.isEmpty()) return false;
    if (!DSL::ParseFindCriteria(m_destination, criteria, true, false)) return false;
    // Several equal rows are told apart only when matching by fields with the operation's cache
    // active; otherwise the row found is accepted.
    if (!m_matchByFields || !clsConnectionLibrary::MultipleOperationCacheActive(*m_destination.Connection())) return true;
    return chooseAmongAlike();
}

bool RowCopy::chooseAmongAlike()
{
    // Rows alike in every column (two sales' rows of one article) are as
    // many rows as the source holds: each destination row is the copy of
    // one source row of the operation, which its owner's copy then links.
    // The row under the source row's own key first (keys kept aligned),
    // else the first no other copy took; none left: a new row.
    clsConnection &cn = *m_destination.Connection();
    clsTable &table = *m_destination.Table();
    const Variant own = DSL::GetCurrentRowOID(m_source);
    Variant free;
    // Say the source key is 7 and the matches are 5, 6 and 7, with 5 taken. Row 5 is skipped, 6 is
    // remembered, and 7 ends the walk as the answer. Were 7 taken too, the walk would run out and
    // 6 be used.
    for (bool more = !m_destination.EOF_(); more; more = m_destination.RowNext()) {
        const Variant oid = DSL::GetCurrentRowOID(m_destination);
        if (clsConnectionLibrary::MultipleOperationCacheTaken(cn, table, oid)) continue;
        if (modGlobal::IsSameOID(oid, own)) return true;
        if (isEmptyValue(free)) free = oid;
    }
    // The walk has moved past the remembered row, so the destination must be positioned on it
    // again.
    return !isEmptyValue(free) && m_destination.FindRowOID(free);
}

void RowCopy::newDestinationRow()
{
    if (!m_pendingParent) {
        // A known parent key travels in the pairs; the flag is passed on only when there is none.
        m_destination.NewRow(newRowPairs(blank(m_parentDestinationOID) && m_options.disableAllParentIdentify));
        return;
    }
    m_destination.NewRow(newRowPairs(true));
    // The pending parent is attached as a data source because its row is not stored yet.
    DSL::SetParentDataSource(m_destination, m_pendingParent);
}

// Does the lookup ahead of the normal one when either side asks for it. True means the destination
// row and m_write are settled; false means nothing was changed and findOrCreate is still needed.
bool RowCopy::earlyLookup()
{
    if (m_options.basic || m_options.useCurrentDestinationRow || m_destination.RowAdding()) return false;
    if (!m_destination.QueryUniqueIndexRelateFields() && !m_source.QueryUniqueIndexRelateFields()) return false;
    clsTable &table = *m_destination.Table();
    const bool matchByFields = m_matchByFields;
    const QString criteria = matchCriteria(false);
    // matchCriteria may have switched to matching by fields; the earlier mode is restored so that
    // this attempt does not affect search or the steps after it.
    m_matchByFields = matchByFields;
    if (search(criteria)) {
        m_write = m_options.overwriteElement;
        // The row found already has a parent. With its key recorded, parentChain keeps that parent
        // unless overwriting is asked for.
        if (table.HaveParent()) m_parentDestinationOID = DSL::GetParentOIDValue(m_destination);
    } else {
        m_destination.NewRow(newRowPairs(m_options.disableAllParentIdentify));
        m_write = true;
    }
    return true;
}

// The source's reference keys mean nothing in the destination's criteria. Each reference that
// takes part in the match is therefore translated here, before matchCriteria reads the pairs.
void RowCopy::collectKeyReferences()
{
    clsTable &table = *m_destination.Table();
    const auto references = table.References();
    QStringList names;
    if (m_matchByFields) {
        for (int i = 1; i <= references->Count(); ++i) {
            const auto reference = references->Item(i);
            // A multiple reference is held in link rows and not in a column of this row, so it
            // cannot take part in the comparison.
            if (!reference->MultipleElements()) names << reference->Name();
        }
    } else {
        const auto indexes = table.Indexes();
        for (int i = 1; i <= indexes->Count(); ++i) {
            const auto index = indexes->Item(i);
            if (!index->HaveReference()) continue;
            // With a name only that index counts; without one, each unique index does, as
            // matchCriteria then uses them together.
            if (m_options.useIndexName.isEmpty() ? !index->Unique() : !sameName(index->Name(), m_options.useIndexName))
                continue;
            for (int c = 1; c <= index->ColCount(); ++c)
                if (index->IsReference(c) && !index->IsParentReference(c)) names << index->RefItem(c)->Name();
        }
    }
    for (const QString &name : names) {
        // Skips a reference already translated, for instance one shared by two unique indexes, and
        // one the source's table chain does not have.
        if (hasPair(name) || !m_source.Table()->SearchRefInTableChain(name)) continue;
        const auto reference = references->Item(name);
        const auto referenced = reference->ReferencedTable();
        Variant value;
        if (referenced && !referenced->SystemTable()) value = cacheGet(*referenced, m_source.ColReferenceOID(name));
        if (isEmptyValue(value)) {
            const auto rows = m_source.GetReference(name);
            if (rows->DataEmpty()) {
                // The source refers to no row, so there is nothing to copy and the match is made
                // on an empty reference.
                value = Variant::null();
            } else {
                const auto to = dataSourceOn(m_destination, reference->ReferencedObjectName(), m_options.disableEvents);
                Options options = m_options;
                options.overwriteElement = referenceOverwrite(m_options.overwriteRelated, *reference);
                // These settings describe the row being copied, not the one it refers to, so the
                // referenced row starts without them and does its own lookup, parent included.
                options.useIndexName.clear();
                options.excludeFields.clear();
                options.ignoreParent = false;
                options.useCurrentDestinationRow = false;
                options.disableAllParentIdentify = false;
                RowCopy copy(*rows, *to, std::move(options));
                Variant oid = Variant::missing();
                // The referenced row is copied now, since its destination key is needed for the
                // search.
                value = copy.run(oid);
            }
        }
        if (isEmptyValue(value)) continue;
        // A key of 12 becomes "OID:12"; a nullish value becomes the bare prefix.
        setPair(name, Variant(QStringLiteral("OID:") + (value.isNullish() ? QString() : value.toString())));
    }
}

// Leaves the destination on the row to fill and sets m_write. New rows and rows prepared
// beforehand are written; a row found by the search is written only when overwriteElement allows
// it.
void RowCopy::findOrCreate()
{
    clsTable &table = *m_destination.Table();
    if (m_options.useCurrentDestinationRow) {
        m_write = true;
        return;
    }
    if (m_destination.RowAdding()) {
        m_write = true;
        // Records that the row was started before this lookup and not by it.
        m_addingAtEntry = true;
        return;
    }
    const auto indexes = table.Indexes();
    if (indexes->Count() == 0) {
        m_destination.NewRow(newRowPairs(m_options.disableAllParentIdentify));
        m_write = true;
        return;
    }
    // A basic copy with no setting for related rows skips the translation, and with it the copying
    // of referenced rows.
    if (!isEmptyValue(m_options.overwriteRelated) || !m_options.basic) collectKeyReferences();
    // Has to precede the criteria, which receive the excluded fields through the pairs.
    if (!m_options.excludeFields.isEmpty()) setPair(QStringLiteral("@ExcludeDataSourceFields@"), Variant(m_options.excludeFields));
    // Asked first without criteria: if the row is known to be absent, neither the criteria nor the
    // search is needed. If the question could not be put this way, it is repeated below with the
    // criteria.
    const Lookup asked = lookupStored(nullptr);
    if (asked == Lookup::Absent) {
        newDestinationRow();
        m_write = true;
        return;
    }
    const QString criteria = matchCriteria(true);
    const bool byOID = sameName(m_options.useIndexName, indexes->GetOIDIndexName());
    if (asked == Lookup::NotAsked && lookupStored(&criteria) == Lookup::Absent) {
        newDestinationRow();
        m_write = true;
        return;
    }
    if (search(criteria)) {
        // In a basic copy matched by the OID index, the row found must carry the source row's own
        // key; any other key stops the copy.
        if (m_options.basic && byOID
            && !modGlobal::IsSameValue(DSL::GetCurrentRowOID(m_source), DSL::GetCurrentRowOID(m_destination))) {
            const bool it = datasource::italian(m_destination);
            m_destination.RaiseException(
                it ? QStringLiteral("I dati nella destinazione non possono essere allineati usando questa modalita' "
                                    "base (OID differenti)")
                   : QStringLiteral("The data in the destination could not be lined up using this basic modality "
                                    "(different OID)"));
        }
        m_write = m_options.overwriteElement;
        return;
    }
    // The chosen index found nothing, yet the source's key may already be in use. If source row 12
    // has code B and destination row 12 has code A, a search by code fails while key 12 exists, so
    // the copy stops instead of adding a row.
    if (m_options.basic && !m_options.useIndexName.isEmpty() && !byOID
        && m_destination.FindRowOID(DSL::GetCurrentRowOID(m_source), true)) {
        const bool it = datasource::italian(m_destination);
        m_destination.RaiseException(
            it ? QStringLiteral("I dati nella destinazione non possono essere allineati usando questa modalità base "
                                "(OID disallineati)")
               : QStringLiteral("The data in the destination could not be lined up using this basic modality "
                                "(unaligned OID)"));
    }
    newDestinationRow();
    m_write = true;
}

} // namespace transfer::copy
