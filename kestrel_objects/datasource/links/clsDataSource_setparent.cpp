// Setting the parent of a row: moving the current row under another parent
// row, given by its OID or by a data source standing on it, with the field
// and reference notifications around the change; and finding the parent row
// by the unique values that name/value pairs (or the current rows) give.

#include "connection/clsConnection.h"
#include "database/clsTables.h"
#include "datasource/dataSource_p.h"
#include "datasource/links/linksRoad_p.h"
#include "datasource/datasource_p.h"
#include "datasource/events/sinks_p.h"
#include "datasource/links/dataSourceRefs_p.h"
#include "definitions/clsDefIndexes.h"
#include "table/clsTable.h"
#include "table/table_p.h"
#include "util/SavedErrorScope.h"
#include "util/lib/nameList.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

#include <optional>

using DSI = clsDataSourceInternal;
using Road = clsDataSourceLinksRoad;
using DSL = clsDataSourceLibrary;
using EvI = clsDataSourceEventsInternal;
using datasource::Access;

namespace {

using DSPtr = std::shared_ptr<clsDataSource>;

/// The value of the parent link held by the current record.
com::Variant recordParentLink(clsDataSource &ds)
{
    // Read straight from the recordset field, so the result is the link the record holds right
    // now; callers compare it with a row OID to see whether the link has moved.
    return ds.Record()->Fields()->Item(ds.Table()->ParentOIDColumnName())->Value();
}

/// The pair list (the inner one of a list forwarded whole) and the value a name has there.
bool pairValue(const com::Variant &pairs, const QString &name, com::Variant &value)
{
    const com::Variant list = kestrel::criteria::normalizePairs(pairs);
    // Names and values alternate in the list: in {A, 5, B, 7} the name B is found at index 2 and
    // its value 7 sits at index 3. A negative index means the name is absent, and then value is
    // left as the caller had it.
    const int16_t at = modGlobal::FindFieldValuePair(name, list);
    if (at < 0) return false;
    value = list.array().get(at + 1);
    return true;
}

/// The explicit parent link of a table among the pairs: its parent
/// reference, else its parent-link column; a blank value counts as none.
bool explicitLink(const clsTable &table, const com::Variant &pairs, com::Variant &value)
{
    // The first name found wins. If the parent reference is present but blank, the link column is
    // not consulted and the result is false.
    if (!pairValue(pairs, table.ParentReferenceName(), value) && !pairValue(pairs, table.ParentOIDColumnName(), value))
        return false;
    // A link may be written as an element text, "OID:" and the OID, as the row copy writes it.
    value = datasource::withoutOIDPrefix(value);
    // Tested after the prefix is removed, so the bare OID is what counts. On false, value may
    // still hold a blank, so callers must go by the result.
    return !modGlobal::IsBlankValue(value);
}

/// "@DisableParentIdentify@" switches the identification off for the parent table.
bool identificationOff(const clsTable &table, const com::Variant &pairs)
{
    com::Variant value;
    // A name given without a value leaves the identification on.
    if (!pairValue(pairs, QStringLiteral("@DisableParentIdentify@"), value) || value.isNullish()) return false;
    if (value.varType() == com::vbBoolean) return value.toBool();
    const QString text = value.toString().trimmed();
    // One of these words as the whole text, in any letter case, switches it off whatever the
    // parent table is. Any other text goes on as a list of names in which the parent table is
    // looked up.
    for (const char *word : {"ALL", "YES", "SI", "TRUE"})
        if (text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0) return true;
    return kestrel::listNames(text, table.ParentTableName());
}

} // namespace

// ------------------------------------------------------------------ setting the parent

void datasource::DataSourceRows::SetParent(const com::Variant &parentOID, const QString &parentName)
{
    Road::SetParentEx(self(), parentOID, nullptr, parentName);
}

void datasource::DataSourceRows::SetParent(const std::shared_ptr<clsDataSource> &parent, const QString &parentName)
{
    // The OID goes in as missing, which leaves the data source to decide. A null pointer therefore
    // ends on the OID path, where the missing OID becomes Null.
    Road::SetParentEx(self(), com::Variant::missing(), parent, parentName);
}

// Works out which row is to change and how: a data source is linked directly, an OID equal to the
// held one needs no write, and a different OID goes through the linked parent if that already
// stands on the row, else through SetParentInternal. A failure puts the old link back before it is
// raised again.
void Road::SetParentEx(DS &ds, const com::Variant &oid, const DSPtr &parentDS, const QString &parentName)
{
    // A data source may come as a value, as field/value pairs carry one.
    if (!parentDS)
        if (const auto carried = datasource::pairDataSource(oid))
            return SetParentEx(ds, com::Variant::missing(), carried, parentName);
    auto &d = *ds.d;
    const auto table = d.binding.table();
    // Checked before anything is touched, so a wrong parent name fails with the row and its edit
    // state unchanged.
    if (!table->HaveParent(parentName))
        modGlobal::RaiseLibraryError(&ds, krxrInvalidArgument,
                                     QStringLiteral("Tabella Parent ")
                                         + (parentName.isEmpty() ? QString() : QLatin1Char('[') + parentName + QStringLiteral("] "))
                                         + QStringLiteral("non trovata, Tabella [") + table->ObjectName() + QLatin1Char(']'));
    // A table higher up: the level whose parent table bears the name sets it.
    if (!parentName.isEmpty() && parentName != table->ParentTableName()) {
        // Climbs one level per call. With C under B under A, asking C for parent A moves on to the
        // B row, whose parent table is A, and it is that row's link that changes. An empty name
        // means the immediate parent.
        const auto parent = ds.GetParent(true, vybDefault, oqoSimple, {}, false);
        SetParentEx(*parent, oid, parentDS, parentName);
        return;
    }
    const QString linkColumn = table->ParentOIDColumnName();
    bool wasNotEditing = true;
    com::Variant oldOID;
    try {
        // Taken before any step that can open an edit, because the failure path uses it to tell an
        // edit begun here from one the caller already had.
        wasNotEditing = !ds.RowEditing(false, false);
        oldOID = ds.ColValue(linkColumn);
        if (parentDS) {
            // The same object as the linked parent needs no replacement, but it may now stand on
            // another row; a different object takes the full change with its notifications.
            if (parentDS.get() == d.links.parent().get()) {
                // The linked parent moved to another row, a new one maybe
                // (a copy started for this row): the row's own write must
                // store the link, so it goes into its edit even when no
                // column of its own changed.
                const bool moved = parentDS->RowAdding()
                    || !modGlobal::IsSameOID(GetCurrentRowOID(*parentDS), recordParentLink(ds));
                if (moved && !IsRecordEditing(ds, true) && !ds.RowAdding()) ds.EditRow();
                SetParentDataSource(ds, parentDS);
            } else {
                SetParentInternal(ds, com::Variant::missing(), parentDS);
            }
            return;
        }
        const com::Variant held = recordParentLink(ds);
        if (modGlobal::IsSameOID(held, oid)) {
            // The link is already right. What may remain is a pending edit on the linked parent,
            // and that is dropped only if this row is not itself changing.
            if (modGlobal::IsBlankValue(held) || !d.links.parent() || ds.RowChanging(true, false)) return;
            if (d.links.parent()->RowEditing(false, false)) {
                d.links.parent()->CancelRow();
                QString parentTable = table->ParentObjectName();
                RaiseOnSetParent(ds, parentTable);
            }
            return;
        }
        // Missing and blank OIDs both become Null, so the link column gets a real Null and not an
        // empty text.
        const com::Variant value = oid.isMissing() || modGlobal::IsBlankValue(oid) ? com::Variant::null() : oid;
        const auto linked = d.links.parent().lock();
        // True when the linked parent shares the registered events, has data and is already on the
        // wanted row. If the record holds 12 and the linked parent was moved to 15, a request for
        // 15 takes this path. DataEmpty comes before the OID is read, as an empty source has no
        // current row.
        const bool direct = linked && d.links.parentEvents() == linked->Events() && !linked->DataEmpty()
            && modGlobal::IsSameOID(GetCurrentRowOID(*linked), value);
        // A change pending on the linked parent is dropped before the link is written.
        if (direct && linked->RowChanging(false, false)) linked->CancelRow();
        // An error saved before belongs to an earlier operation, not to this link.
        kestrel::raiseFailureOf([&] {
            if (direct) {
                // The linked parent stands on the row already: only the link is written.
                ds.Record()->Fields()->Item(linkColumn)->setValue(value);
                SetParentDataSource(ds, nullptr);
            } else {
                SetParentInternal(ds, value, nullptr);
            }
        });
    } catch (const com::ComError &e) {
        // The failure is taken out first, since the restoring calls below can raise errors of
        // their own.
        const modGlobal::ErrorInfo failure = datasource::takeFailure(e);
        // Restores the old link only when there was one and the record no longer holds it, so the
        // nested call runs only if there is something to undo.
        if (!modGlobal::IsBlankValue(oldOID) && !modGlobal::IsSameOID(recordParentLink(ds), oldOID))
            SetParentEx(ds, oldOID, nullptr, parentName);
        // The edit is cancelled if it was not open before or if the row had no parent. It is left
        // alone while a column-change event is pending, and a row being added is kept. A row
        // already in edit with old link 12 stays in edit.
        if ((modGlobal::IsBlankValue(oldOID) || wasNotEditing) && d.listeners.events()->ChangingColValueEventPending() == 0
            && !ds.RowAdding())
            ds.CancelRow();
        // Cancellations get their own number so that callers can tell them from real failures; the
        // original number travels along as the last argument.
        modGlobal::RaiseLibraryError(table->ObjectName() + QStringLiteral(".Parent"),
                                     datasource::cancelLikeNumber(failure.Number) ? krxrInternalCancelException
                                                                                  : krxrSetDataError,
                                     failure.Description, failure.Number);
    }
}

// Carries out the change in a fixed order: find the new parent, announce the change, swap the
// binding, report it, then write the rows. With a null source the parent is opened by its OID.
void DSL::SetParentInternal(DS &ds, const com::Variant &oid, const DSPtr &source)
{
    auto &d = *ds.d;
    const auto table = d.binding.table();
    if (const auto collected = EvI::DataIntegrityObjectManaged(*d.listeners.events())) {
        std::vector<DSPtr> items;
        // Copied to a local list first, because unlinking and refreshing the items may alter the
        // collection while it is being walked.
        collected->forEach([&items](const DSPtr &item) { items.push_back(item); });
        for (const auto &item : items) {
            if (item->DataClosed() || item->RowInvalid()) continue;
            if (GetLinkedParent(*item)) SetParentDataSource(*item, nullptr);
            item->RefreshIfNeeded();
        }
    }
    // Decides later who finishes the edit: if the row was not in edit here, this call updates it
    // on success and cancels it on failure.
    const bool wasEditing = DSI::IsRecordEditing(ds, false);
    const com::Variant oldOID = GetParentOIDValue(ds);
    const QString parentObject = table->ParentObjectName();

    DSPtr newParent = source;
    if (newParent) {
        // Only a row of the parent table can be the parent: a row of any
        // other table (the row itself, one of its children) is refused.
        if (newParent->Table()->ObjectName() != parentObject)
            modGlobal::RaiseLibraryError(&ds, krxrInvalidOperation,
                                         QStringLiteral("Collegamento al DataSource Parent [")
                                             + newParent->Table()->ObjectName() + QStringLiteral("] non valido"));
    } else {
        newParent = ds.GetDataSource(parentObject, oqoSimple);
        // Narrows the new source to the one row with this OID; if there is no such row, the
        // RowInvalid test below reports it.
        newParent->setSelWhere(newParent->RowOIDQueryString(true, oid));
    }
    if (newParent->DataClosed()) newParent->RefreshIfNeeded();

    DSPtr oldParent = d.links.parent();
    // The column can hold a link while no parent source is attached. The old parent is then
    // fetched, so that the reference notifications have a row to work on.
    if (!oldParent && !modGlobal::IsBlankValue(oldOID))
        oldParent = DSI::GetParentEx(ds, true, vybDefault, oqoSimple, {}, false, false);
    const bool oldWasEditing = oldParent && oldParent->RowEditing(false, false);

    // Compares the data source objects, not their rows: the same object as before opens no edit
    // here.
    if (oldParent != newParent && !wasEditing) ds.EditRow();
    QString linkColumn = table->ParentOIDColumnName();
    QString referenceName = table->ParentReferenceName();
    // A row that had no parent raises no field notifications for the link, only those for setting
    // the parent.
    const bool notifyField = !modGlobal::IsBlankValue(oldOID);
    if (notifyField) DSI::RaiseOnBeforeUpdateField(ds, linkColumn);
    bool write = false, writeOld = false;
    LevelPtr level;
    if (oldParent) {
        bool deleting = false, inMemory = false;
        // A copy, so newParent stays as chosen above whatever the notification does with its
        // argument. The same holds for previous further down.
        DSPtr target = newParent;
        write = DSI::RaiseOnBeforeUpdateReference(ds, target, referenceName, deleting, inMemory, level, false, false);
        // Shows whether the notification itself put the old parent into edit: not editing before
        // and editing now gives true, and the old parent is then written below. An edit that was
        // open earlier is left to its owner.
        writeOld = !oldWasEditing && oldParent->RowEditing(false, false);
    }

    // Put back only after a failure's cancel, which runs quiet too.
    std::optional<datasource::EventSwitchesScope> quiet;
    try {
        datasource::bindParent(ds, nullptr);
        bool newChanging = false;
        if (newParent->RowInvalid()) {
            const QString detail = ds.RowInvalid() ? QStringLiteral("[record non valido]")
                                                   : QStringLiteral("CHIAVE: ") + ds.GetUniqueIndexesQueryCriteria(false);
            ds.RaiseException(source ? QStringLiteral("Errore in impostazione Parent non valida [") + parentObject
                                           + QStringLiteral("] per l'elemento [") + table->ObjectName()
                                           + QStringLiteral("], ") + detail
                                     : QStringLiteral("Errore in impostazione Parent con OID ")
                                           + (oid.isNullish() ? QString() : oid.toString())
                                           + QStringLiteral(" [") + parentObject + QStringLiteral("] per l'elemento [")
                                           + table->ObjectName() + QStringLiteral("], ") + detail);
        } else {
            quiet.emplace(*ds.Events()).events(true);
            // Read before the new parent is attached, so it reflects the state the parent arrived
            // in.
            newChanging = newParent->RowChanging(false, false);
            SetParentDataSource(ds, newParent);
            // Ended before the reference and field notifications, which must be heard.
            quiet.reset();
        }
        {
            bool deleting = false, inMemory = false;
            DSPtr previous = oldParent;
            // Can only turn write on; a request made by the earlier notification is kept.
            if (DSI::RaiseOnUpdateReference(ds, previous, referenceName, deleting, inMemory, level, false, false))
                write = true;
        }
        if (notifyField) DSI::RaiseOnUpdateField(ds, linkColumn);
        // The old parent is a new row that was not put into edit above, and this row has changes:
        // its pending addition is dropped once the row has left it.
        const bool cancelOldNew = oldParent && !writeOld && oldParent->RowAdding() && ds.RowChanging(true, false);
        // Two grounds for writing: the edit was opened by this call, or a notification asked for
        // it while neither the old parent was in edit nor the new one changing.
        if ((DSI::IsRecordEditing(ds, false) && !wasEditing) || (write && !oldWasEditing && !newChanging))
            ds.UpdateRow(false);
        // Comes after the row's own update, so the old parent is written when the row no longer
        // points to it.
        if (writeOld)
            oldParent->UpdateRow(false);
        else if (cancelOldNew)
            oldParent->CancelRow();
        QString parentTable = parentObject;
        DSI::RaiseOnSetParent(ds, parentTable);
        // An error that was saved and not thrown would pass as success; raising it here sends it
        // through the same cancel as the others.
        if (modGlobal::HasSavedError()) modGlobal::RaiseSavedError();
    } catch (const com::ComError &e) {
        modGlobal::ErrorInfo failure = datasource::takeFailure(e);
        if (DSI::IsRecordEditing(ds, false) && !wasEditing) {
            try {
                ds.CancelRow();
            } catch (const com::ComError &cancel) {
                // A failing cancel is added to the text, so the error that started it all keeps
                // its number and comes first.
                failure.Description += QStringLiteral("\r\rTENTATIVO DI ANNULLAMENTO IMPOSTAZIONE DATI:\r")
                    + cancel.description();
            }
        }
        quiet.reset();
        modGlobal::RaiseErrorInfo(failure);
    }
}

// ------------------------------------------------------------------ the parent by unique values

bool datasource::DataSourceRows::SetUniqueParentIdentify(bool useCurrentRecordValues, bool onlyImmediateParent,
                                                         const com::Variant &fields)
{
    const auto table = d->binding.table();
    if (!table->HaveParent()) return false;
    // Affects the search by unique values only: an explicit link among the pairs is still applied.
    const bool off = identificationOff(*table, fields);
    com::Variant link;
    bool hasLink = explicitLink(*table, fields, link);
    bool result = false;
    bool linkApplied = false;
    const auto apply = [&](const com::Variant &value) {
        // The write is skipped when the row already has this parent, yet the result is still true,
        // since the pairs did settle the parent.
        if (!modGlobal::IsSameValue(value, ParentRowOID())) SetParent(value);
        result = linkApplied = true;
    };

    // Values of an ancestor's columns: the ancestor's own parent is identified first.
    if (!onlyImmediateParent && table->ParentTable() && table->ParentTable()->HaveParent()) {
        // Goes up from the row's own table and stops at the first level whose parent table is
        // touched by the pairs or, if current values count, has a record changing in its chain.
        for (auto level = table; level && level->HaveParent(); level = level->ParentTable()) {
            const auto parentTable = level->ParentTable();
            if (!clsTableLibrary::TestFieldsInTable(*parentTable, fields, false)
                && !(useCurrentRecordValues
                     && DSI::ParentRecordChangingInChain(self(), level->ParentTableName(), true)))
                continue;
            hasLink = explicitLink(*level, fields, link);
            if (hasLink) apply(link);
            const auto ancestor = GetParent(true, vybDefault, oqoSimple, level->ParentTableName(), false);
            // The pairs are forwarded whole as a single element, which normalizePairs unwraps. The
            // recursion ends at a table without a parent, where the method returns false.
            ancestor->SetUniqueParentIdentify(useCurrentRecordValues, onlyImmediateParent,
                                              com::Variant(com::SafeArray::fromList({fields})));
            break;
        }
    }
    // An explicit link outranks the search by unique values, even if it was already applied above.
    if (hasLink) {
        if (!linkApplied) apply(link);
        return result;
    }
    if (off) return result;
    if (!clsTableLibrary::TestFieldsInTable(*table->ParentTable(), fields, true)) {
        // Pairs that pass this looser test but failed the stricter one before it do not start a
        // search.
        if (clsTableLibrary::TestFieldsInTable(*table->ParentTable(), fields, false)) return result;
        if (useCurrentRecordValues && !DSI::ParentRecordChangingInChain(self(), {}, true)) return result;
    }
    const auto found = GetUniqueParent(useCurrentRecordValues, fields);
    if (!found) return result;
    const com::Variant foundOID = DSI::GetCurrentRowOID(*found);
    // Finding the parent that is already linked writes nothing and does not turn the result true.
    if (!modGlobal::IsSameValue(foundOID, recordParentLink(self()))) {
        SetParent(foundOID);
        result = true;
    }
    return result;
}

bool datasource::DataSourceRows::SetUniqueParentIdentifyFinal() { return SetUniqueParentIdentify(true, false); }

// Tries the unique indexes of the parent table in order and returns the source opened for the
// first one that finds a row, or null if none does.
std::shared_ptr<clsDataSource> datasource::DataSourceRows::GetUniqueParent(bool useCurrentRecordValues, const com::Variant &fields)
{
    const auto parentTable = d->binding.table()->ParentTable();
    if (!parentTable) return nullptr;
    com::Variant sort;
    bool lastWins = pairValue(fields, QStringLiteral("_MatchMinOf"), sort);
    // Consulted only when the first name is absent. If both are, sort stays empty and no tie-break
    // applies.
    if (!lastWins) pairValue(fields, QStringLiteral("_MatchMaxOf"), sort);
    const QString tieBreak = sort.isNullish() ? QString() : sort.toString();
    const com::Variant pairs = com::Variant(com::SafeArray::fromList({kestrel::criteria::normalizePairs(fields)}));
    DSPtr current;
    bool currentTaken = false;
    const auto indexes = parentTable->Indexes();
    for (int i = 1; i <= indexes->Count(); ++i) {
        const auto index = indexes->Item(i);
        if (!index->Unique()) continue;
        // The current parent is fetched once, and only if a unique index needs it. The separate
        // flag matters because the fetch may give null, which would otherwise be repeated for each
        // index. With a tie-break the criteria do without it.
        if (tieBreak.isEmpty() && useCurrentRecordValues && !currentTaken) {
            current = GetParent(true, vybDefault, oqoMissingParam, {}, false);
            currentTaken = true;
        }
        const QString criteria = parentTable->GetIndexQueryCriteriaEx(
            index->Name(), true, tieBreak.isEmpty() ? current : nullptr, false, tieBreak.isEmpty(), omcMatchEqual,
            QueryUniqueIndexRelateFields(), false, pairs);
        // No criteria could be built for this index; going on would open the parent table without
        // a filter.
        if (criteria.isEmpty()) continue;
        auto found = GetDataSource(d->binding.table()->ParentTableName(), d->query.completeInfo(), d->query.shapeHierarchy(),
                                   criteria, {}, {}, 0, {}, vybDefault, ExcludeAllSysField() ? vybTrue : vybFalse,
                                   d->query.shapeTableList(), d->query.excludeMultipleReferenceCountFields(),
                                   d->query.includeCurrencyConversionFields(), {}, {}, ReadOnly());
        if (found->EOF_()) continue;
        // Sorting is needed only for several rows with a tie-break; otherwise the source is
        // returned as it was opened.
        if (found->RowCount(false) <= 1 || tieBreak.isEmpty()) return found;
        found->setSortOrder(tieBreak);
        if (lastWins) found->RowLast();
        else found->RowFirst();
        return found;
    }
    return nullptr;
}
