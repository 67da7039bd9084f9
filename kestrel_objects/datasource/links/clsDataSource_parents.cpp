// The linked parent and the chain of parents: linking a data source to a
// data source of its parent table, walking and repairing the chain, the
// parent OID of the current row, and the data sources of parent rows.

#include "connection/clsConnection.h"
#include "datasource/dataSource_p.h"
#include "datasource/links/linksRoad_p.h"
#include "datasource/events/sinks_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "table/clsTable.h"
#include "table/table_p.h"
#include "util/lib/hearing.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modLibTools.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

using DSI = clsDataSourceInternal;
using Road = clsDataSourceLinksRoad;
using DSL = clsDataSourceLibrary;
using EvI = clsDataSourceEventsInternal;
using datasource::Access;

namespace {

using DSPtr = std::shared_ptr<clsDataSource>;

// Both directions raise under the source ParentRowOID; only the detail text tells a read from a
// write. Callers run it as their first test, ahead of any use of the parent table.
void raiseNoParent(const clsDataSource &ds, const QString &name, bool writing)
{
    QString detail = writing ? QStringLiteral("Impossibile impostare l'OID della tabella Parent")
                             : QStringLiteral("Impossibile leggere l'OID della tabella Parent");
    // The ancestor's name joins the text on a read that asked for one; a failed write speaks of
    // the parent table in general.
    if (!writing && !name.isEmpty()) detail += QStringLiteral(" [") + name + QLatin1Char(']');
    detail += QStringLiteral(" per la Tabella [") + ds.Table()->ObjectName() + QStringLiteral("], nessuna Parent impostata");
    modGlobal::RaiseLibraryError(QStringLiteral("ParentRowOID"), krxrInvalidOperation, detail);
}

/// The ancestor name stands for the immediate parent.
bool immediateParent(const clsDataSource &ds, const QString &tableObjectName)
{
    // The comparison is exact. A name that fits no level sends the caller up one parent at a time,
    // until the topmost table, which has no parent table, ends the climb in raiseNoParent.
    return tableObjectName.isEmpty() || tableObjectName == ds.Table()->ParentTableName();
}

/// Unlinks the first data source of the chain above `ds` whose own linked
/// parent has not started a change of its data.
void repairChain(clsDataSource &ds)
{
    // With the chain ds, A, B, C the walk starts at A. If B has not started a change, A is
    // unlinked from B and the walk ends; otherwise it goes on to B and asks C. The link from `ds`
    // to A is not touched, and a chain whose top is reached stays whole.
    for (auto at = DSI::GetLinkedParent(ds); at;) {
        const auto next = DSI::GetLinkedParent(*at);
        if (!next) return;
        if (!next->RowChangingDataStarted(false)) {
            DSI::SetParentDataSource(*at, nullptr);
            return;
        }
        at = next;
    }
}

} // namespace

// ------------------------------------------------------------------ linking

com::Variant datasource::DataSourceRows::LinkParent(const std::shared_ptr<clsDataSource> &parent)
{
    const auto refuse = [this](const QString &detail) {
        modGlobal::RaiseLibraryError(this, krxrInvalidOperation, detail);
    };
    const QString parentName = parent->Table()->ObjectName();
    // The table is tested first, because comparing OIDs means something only when the data source
    // given stands on the table this one points to.
    if (d->binding.table()->ParentObjectName() != parentName)
        refuse(QStringLiteral("Collegamento al DataSource Parent [") + parentName + QStringLiteral("] non valido"));
    // Linking can write the parent OID and can cancel a parent row being added, so it is refused
    // while either side has a change under way.
    if (DSI::IsRecordChanging(self(), false) || DSI::IsRecordChanging(*parent, false))
        refuse(QStringLiteral("Collegamento al DataSource Parent non valido se è in corso una modifica"));
    // The link must confirm what the row already says. As both OIDs are the same here, the OID
    // copy that the linking below asks for finds nothing to write.
    if (!modGlobal::IsSameValue(DSI::GetParentOIDValue(self()), DSI::GetCurrentRowOID(*parent)))
        refuse(QStringLiteral("Collegamento al DataSource Parent non corrispondente allo stesso OID"));
    DSI::SetParentDataSource(self(), parent, false);
    return {};
}

// True when the linked parent's current row is the one this row points to. Having no link, closed
// parent data or no valid row on either side all answer False, without opening or repairing
// anything in the parent.
bool DSI::StandsUnderLinkedParent(DS &ds)
{
    const auto parent = ds.d->links.parent().lock();
    // The tests run from cheap to dependent: the OIDs are compared once both rows are known to be
    // there.
    return parent && !parent->DataClosed() && !parent->RowInvalid() && !ds.RowInvalid()
        && modGlobal::IsSameValue(ds.ParentRowOID(), GetCurrentRowOID(*parent));
}

// Replaces the link, settles the old parent, then brings the row's parent OID in line with the new
// one. The old parent has to be fetched before the bind, which overwrites the only reference used
// here to reach it.
void DSL::SetParentDataSource(DS &ds, const DSPtr &parent, bool skipOIDCopy, bool parentOwnsThis)
{
    auto &d = *ds.d;
    // A data source standing on no valid row lets its old parent be.
    const DSPtr old = d.links.parent() && (ds.DataClosed() || !ds.RowInvalid()) ? d.links.parent().lock() : nullptr;
    // Linking the same parent again skips the bind, yet the OID copy and the hierarchy flag below
    // are still brought up to date.
    if (parent.get() != d.links.parent().get()) datasource::bindParent(ds, parent);
    if (parentOwnsThis) d.links.letParentOwnThis();
    // A replaced parent whose row is still being added is cancelled when this row is in change
    // too. The test against the new parent keeps a relink from cancelling the very row it links
    // to.
    if (old && old != parent && old->RowAdding() && ds.RowChanging(true, false)) old->CancelRow();
    // Unlinking ends here, so the parent OID column keeps its value and a later GetParentEx can
    // find the parent again by it.
    if (!parent) return;
    // Callers that found the parent by this row's own OID skip the copy. With closed or empty data
    // on either side there is no pair of rows to bring in line.
    if (!skipOIDCopy && d.open() && !ds.DataEmpty() && !parent->DataEmpty()) {
        // A parent row still being added has no key yet: the row's write
        // stores the parent first and takes its key then.
        const com::Variant oid = GetCurrentRowOID(*parent);
        // A blank OID is held back only for a parent being added. A parent being added that
        // already has its key hands it on, and one not being added hands on whatever it has, blank
        // included.
        if (!parent->RowAdding() || !modGlobal::IsBlankValue(oid)) Road::SetParentOIDValue(ds, oid, false);
    }
    // A hierarchy check already started on this row is made known to the parent, unless the parent
    // has the check off or has started its own.
    if (!parent->HierarchyIntegrityDisabled() && EvI::HierarchyIntegrityStarted(*d.listeners.events())
        && !EvI::HierarchyIntegrityStarted(*parent->d->listeners.events()))
        DSI::setHierarchyIntegrityInfoNotifyed(*parent, true);
}

// Writes the parent OID of the current row, and only when it differs, since assigning an ADO field
// puts the row in edit even if the value is the same.
void Road::SetParentOIDValue(DS &ds, const com::Variant &oid, bool markResync)
{
    auto &events = *ds.d->listeners.events();
    // The earlier state is kept rather than assumed False: when this runs inside a resync already
    // in progress, the flag must still be up on return, by either exit.
    const bool resyncing = events.ResyncInProgress();
    if (markResync) EvI::setResyncInProgress(events, true);
    try {
        if (!modGlobal::IsSameValue(GetParentOIDValue(ds), oid)) {
            const auto column = ds.d->binding.table()->ParentOIDColumn();
            // A custom column goes through SetColValueInternal as text; an ordinary one is written
            // straight into the record's field with the type it came in.
            if (column->CustomField()) {
                com::Variant text(oid.toString());
                ds.SetColValueInternal(column->Name(), text, false);
            } else {
                ds.Record()->Fields()->Item(column->Name())->setValue(oid);
            }
        }
    } catch (...) {
        EvI::setResyncInProgress(events, resyncing);
        throw;
    }
    EvI::setResyncInProgress(events, resyncing);
}

// Reads the parent OID from the record, or through ColValueDB for a custom column. Null stands for
// both a table without a parent column and a row that is not valid, so callers can't tell these
// from an empty link.
com::Variant DSL::GetParentOIDValue(const DS &ds)
{
    const auto column = ds.d->binding.table()->ParentOIDColumn();
    auto &self = const_cast<DS &>(ds);
    if (!column) return com::Variant::null();
    // Closed data are read first, as the row test below would otherwise judge a row that has not
    // been loaded yet.
    if (ds.DataClosed()) self.RefreshIfNeeded();
    if (ds.RowInvalid()) return com::Variant::null();
    const QString name = column->Name();
    // Two failures part ways here: one from composing a custom value is swallowed and leads to the
    // plain field at the end, while one from the record or an ordinary field is raised again with
    // table and column as its source.
    try {
        const auto record = self.Record();
        if (!column->CustomField()) return record->Fields()->Item(name)->Value();
        try {
            return ds.ColValueDB(name);
        } catch (const com::ComError &) {
        }
    } catch (const com::ComError &e) {
        // A number that counts as a cancel keeps its own kind of error, so that callers can still
        // tell it from a failed read. The provider's number travels along in both cases.
        modGlobal::RaiseLibraryError(ds.d->binding.table()->ObjectName() + QLatin1Char('.') + name,
                                     datasource::cancelLikeNumber(e.number()) ? krxrInternalCancelException
                                                                              : krxrGetFieldValueError,
                                     e.description(), e.number());
    }
    // The custom value could not be composed: the field of the same name, whose failure passes on as it is.
    return self.Record()->Fields()->Item(name)->Value();
}

// Climbs the links until a data source of the named table is met. It opens no parent itself: a
// chain that ends too early gives null, and GetParentEx then goes on to build what is needed.
DSI::DSPtr DSL::GetLinkedParent(const DS &ds, const QString &objectName, bool verify)
{
    const DSPtr linked = ds.d->links.parent();
    // Without a name the linked parent is returned as it is, even with `verify` set; checking it
    // against the row is left to the caller.
    if (!linked || objectName.isEmpty()) return linked;
    for (DSPtr at = linked; at;) {
        // The name is tested before the next link is verified, so a broken link above the ancestor
        // asked for does not matter. The link from `ds` to its own parent is not verified here
        // either.
        if (at->d->binding.table()->ObjectName().compare(objectName, Qt::CaseInsensitive) == 0) return at;
        const com::Variant pointedTo = verify ? GetParentOIDValue(*at) : com::Variant();
        const DSPtr up = at->d->links.parent();
        if (!up) return nullptr;
        // A link is broken when the lower row points to 7 and the upper one stands on 9. A blank
        // pointer or an upper row still being added is let through, because there is no settled
        // key to compare.
        if (verify && !modGlobal::IsBlankValue(pointedTo) && !up->RowAdding()
            && !modGlobal::IsSameValue(GetCurrentRowOID(*up), pointedTo)) {
            // The chain is cut and null returned, even if the ancestor might be found higher up:
            // what lies above a broken link belongs to another row.
            repairChain(const_cast<DS &>(ds));
            return nullptr;
        }
        at = up;
    }
    return nullptr;
}

// ------------------------------------------------------------------ the parent's state

bool datasource::DataSourceRows::ParentRowEditing(const QString &objectName) const
{
    // Passing False for `verify` keeps this question from cutting a link. A parent that is not
    // linked counts as not in edit, and none is opened to find out.
    const auto parent = DSI::GetLinkedParent(self(), objectName, false);
    return parent && parent->RowEditing(false, false);
}

bool Road::ParentRecordEditing(const DS &ds, const QString &objectName)
{
    const auto parent = GetLinkedParent(ds, objectName, false);
    return parent && IsRecordEditing(*parent, false);
}

bool datasource::DataSourceRows::ParentRowAdding(const QString &objectName) const
{
    // A blank parent OID counts as a parent being added, as no stored parent row is there to point
    // to. This test can itself raise when the table has no parent table, and can open data on the
    // way to an ancestor.
    if (ParentRowOIDIsNull(objectName)) return true;
    const auto parent = DSI::GetLinkedParent(self(), objectName, false);
    return parent && parent->RowAdding();
}

bool datasource::DataSourceRows::ParentRowChanging(const QString &objectName) const
{
    // As in ParentRowAdding, a blank OID answers True before the links are looked at; otherwise an
    // ancestor that is not linked answers False.
    if (ParentRowOIDIsNull(objectName)) return true;
    const auto parent = DSI::GetLinkedParent(self(), objectName, false);
    return parent && parent->RowChanging(false, false);
}

bool Road::ParentRecordChanging(const DS &ds, const QString &objectName)
{
    // The same rule as in ParentRowChanging, but the last word goes to IsRecordChanging instead of
    // the row's RowChanging.
    if (ds.ParentRowOIDIsNull(objectName)) return true;
    const auto parent = GetLinkedParent(ds, objectName, false);
    return parent && IsRecordChanging(*parent, false);
}

bool datasource::DataSourceRows::ParentRowClosed() const
{
    // No link and a link to closed data give the same answer: there is no open parent row to read.
    return !d->links.parent() || d->links.parent()->DataClosed();
}

// Looks for the first ancestor in change, starting from the linked parent or from the one named.
// With `checkUniqueFields`, that ancestor alone decides and those above it are not asked.
bool DSI::ParentRecordChangingInChain(const DS &ds, const QString &objectName, bool checkUniqueFields)
{
    const auto parent = GetLinkedParent(ds, objectName, false);
    if (!parent) return false;
    // An ancestor not in change passes the question up, and a table without a parent ends the
    // climb with False.
    if (!IsRecordChanging(*parent, true))
        return parent->d->binding.table()->HaveParent() && ParentRecordChangingInChain(*parent, objectName, checkUniqueFields);
    if (!checkUniqueFields) return true;
    // A unique column not yet changed: the parent row may still be the one its values identify.
    const auto record = parent->Record();
    const auto columns = parent->d->binding.table()->Columns();
    // The column list counts from 1, so the last index is Count itself.
    for (int i = 1; i <= columns->Count(); ++i) {
        const auto column = columns->Item(i);
        if (!column->IndexedField(true)) continue;
        // One unique column without a pending change is enough for True. With a code and a number
        // both unique, changing just the code gives True, changing both gives False. Columns
        // absent from the record are passed over.
        if (const auto field = record->Fields()->find(column->Name()); field && !(field->Status() & ado::adFieldPendingChange))
            return true;
    }
    return false;
}

// ------------------------------------------------------------------ the parent OID

com::Variant datasource::DataSourceRows::ParentRowOID(const QString &tableObjectName) const
{
    // Comes before the data are touched, so a table without a parent table raises whether or not a
    // row is there.
    if (!d->binding.parentTable()) raiseNoParent(self(), tableObjectName, false);
    const QString column = d->binding.table()->ParentOIDColumnName();
    if (immediateParent(self(), tableObjectName)) {
        if (DataClosed()) const_cast<clsDataSource &>(self()).RefreshIfNeeded();
        if (RowInvalid()) return com::Variant::null();
        const com::Variant value = ColValue(column);
        // Empty becomes Null, so that callers see a single form of "no parent".
        return value.isEmpty() ? com::Variant::null() : value;
    }
    if (DataClosed()) const_cast<clsDataSource &>(self()).RefreshIfNeeded();
    // A blank link must stop here: with no parent linked, GetParent would answer it by starting a
    // new parent row, which a mere read must not do.
    if (RowInvalid() || ColValueIsNull(column)) return com::Variant::null();
    // Each level hands the same name to its parent, which returns its own link column if the name
    // fits and climbs on if not. GetParent may link a parent on the way, hence the cast.
    return const_cast<clsDataSource &>(self()).GetParent(true, vybDefault, oqoSimple, {}, ReadOnly())->ParentRowOID(
        tableObjectName);
}

// For an ancestor's name the value is written on a parent data source, so it is that row which
// changes and needs writing, not this one.
void datasource::DataSourceRows::setParentRowOID(const QString &tableObjectName, const com::Variant &value)
{
    if (!d->binding.parentTable()) raiseNoParent(self(), tableObjectName, true);
    if (immediateParent(self(), tableObjectName)) {
        setColValue(d->binding.table()->ParentOIDColumnName(), value);
        return;
    }
    // Unlike the read, a blank link does not stop the climb: without a linked parent, GetParent
    // starts a new parent row, and the value goes to that one.
    GetParent(true, vybDefault, oqoSimple, {}, ReadOnly())->setParentRowOID(tableObjectName, value);
}

// Formats an OID given by the caller, not the one in the row, with the rules of the link column at
// the level named.
com::Variant datasource::DataSourceRows::ParentRowOIDForQuery(const QString &tableObjectName, const com::Variant &parentOID)
{
    if (!d->binding.parentTable()) raiseNoParent(self(), {}, false);
    if (immediateParent(self(), tableObjectName))
        return FormattedColValue(d->binding.table()->ParentOIDColumnName(), false, true, parentOID, false, false);
    return GetParent(true, vybDefault, oqoSimple, {}, ReadOnly())->ParentRowOIDForQuery(tableObjectName, parentOID);
}

bool datasource::DataSourceRows::ParentRowOIDIsNull(const QString &tableObjectName) const
{
    return modGlobal::IsBlankValue(ParentRowOID(tableObjectName));
}

void datasource::setParentOIDValue(clsDataSource &ds, const com::Variant &oid)
{
    const QString column = ds.Table()->ParentOIDColumnName();
    // A table without a parent column is left alone, and an equal OID is not set again, which
    // would put the row in change for nothing.
    if (column.isEmpty() || modGlobal::IsSameOID(ds.ColValue(column), oid)) return;
    ds.setColValue(column, oid);
}

std::shared_ptr<clsDataSource> datasource::DataSourceRows::GetParentDataSource(int16_t parentIndex)
{
    // The starting data source decides for the whole climb, so a read-only one asks for read-only
    // ancestors at every step.
    const bool readOnly = ReadOnly();
    DSPtr at = shared_from_this();
    // A negative index climbs to the topmost ancestor.
    for (int step = parentIndex; step != 0; --step) {
        // Index 0 returns this data source, 1 its parent, 2 the parent of that. Starting from -1
        // the count runs away from 0, so this test ends the climb. An index beyond the chain also
        // stops at the topmost ancestor.
        if (!at->d->binding.parentTable()) break;
        at = at->GetParent(true, vybDefault, oqoSimple, {}, readOnly);
    }
    return at;
}

int16_t datasource::DataSourceRows::GetParentDataSourceCount() const { return d->binding.table()->GetParentTableCount(); }

// Returns the position counted from 0, or -1 when the name is not there, so 0 must not be read as
// "not found".
int16_t DSI::FindNameInArray(const std::vector<com::Variant> &list, const QString &name)
{
    for (size_t i = 0; i < list.size(); ++i) {
        const com::Variant &item = list[i];
        // Skipped entries still count in the index: in the list Null, "Orders" the name "orders"
        // is found at 1.
        if (item.isObject() || item.isNullish()) continue;
        if (item.toString().compare(name, Qt::CaseInsensitive) == 0) return int16_t(i);
    }
    return -1;
}

// ------------------------------------------------------------------ parent data sources

namespace {

/// What a derived data source takes over of the one it came from.
void passSettings(clsDataSource &from, clsDataSource &to)
{
    // This setting is only ever switched on: a source with the check enabled leaves a target that
    // has it off as it is. The embedded file setting below is copied either way.
    if (from.HierarchyIntegrityDisabled()) to.setHierarchyIntegrityDisabled(true);
    to.setIgnoreEmbeddedFilesCopy(from.IgnoreEmbeddedFilesCopy());
    DSI::CopyEventSwitches(from, to);
    Road::PassConfirmationsAndAccess(from, to);
}

/// passSettings to the linked parent, asked for at nearly every read of an
/// ancestor's column. Once a hand-over changed nothing, the next one would
/// change nothing either while no handed-on setting, link or declaration
/// moved anywhere (the confirmations are pulled from the parents and
/// containers, which their generation covers too). Switching the hierarchy
/// check off lets go of what a check collected at every hand-over, so that
/// one is never skipped.
void passSettingsToLinked(clsDataSource &ds, const DSPtr &linked)
{
    auto &handed = Access::d(ds).links.settingsHanded();
    const uint64_t settings = kestrel::passedSettingsGeneration();
    const uint64_t definitions = kestrel::definitionsGeneration();
    // Comparing ownership in both directions tells whether the two name the same object without
    // locking either. An address used again by a later data source is not mistaken for the earlier
    // one.
    if (handed.settings == settings && handed.definitions == definitions && !handed.to.owner_before(linked)
        && !linked.owner_before(handed.to))
        return;
    // Cleared before the work, so that a hand-over that throws halfway is not remembered as done.
    handed = {};
    passSettings(ds, *linked);
    // The generations were taken before the hand-over. If they read 7 then and 8 now, something
    // moved, perhaps through this very call, and nothing is noted; the next call hands over again
    // and notes it once the numbers stay still.
    if (kestrel::passedSettingsGeneration() == settings && kestrel::definitionsGeneration() == definitions
        && !ds.HierarchyIntegrityDisabled())
        handed = {linked, settings, definitions};
}

/// A data source that shares the table's open data on the parent row, when
/// no child of this table stands on it already.
DSPtr sharedParent(clsDataSource &ds, const DSPtr &built)
{
    DSPtr returned;
    clsTableLibrary::RaiseOnQueryShareDataSource(*built->Table(), built, returned, false, false);
    // Without a shared data source, or with a read-only one where a writable one was built, the
    // built one stays in use.
    if (!returned || (returned->ReadOnly() && !built->ReadOnly())) return built;
    DSPtr child;
    // The shared data must hold exactly this one parent row. Data with several rows could be moved
    // to another row by their other users, taking this row's parent along.
    if (returned->GetChildConnected(ds.Table()->ObjectName(), DSI::GetCurrentRowOID(ds), child, ds.shared_from_this())
        || returned->RowCount(false) != 1)
        return built;
    // A shared data source may stand before or after its single row, so it is put on it before
    // being linked.
    if (returned->RowInvalid()) returned->RowFirst();
    Access::d(*returned).refresh.testAtNextUse();
    DSI::setRecordFixed(*returned, true);
    return returned;
}

} // namespace

void DSI::CopyEventSwitches(const DS &from, DS &to)
{
    const auto &source = *from.d->listeners.events();
    // Both switches are taken from the source here; the longer form lets a caller set these two
    // apart from the rest.
    CopyEventSwitches(from, to, source.DisableEvents(), source.DisableContainerEvents());
}

void DSI::CopyEventSwitches(const DS &from, DS &to, bool disableEvents, bool disableContainerEvents)
{
    const auto &source = *from.d->listeners.events();
    auto &target = *to.d->listeners.events();
    target.setDisableEvents(disableEvents);
    target.setDisableNewRowEvent(source.DisableNewRowEvent());
    target.setDisableValidateRowEvent(source.DisableValidateRowEvent());
    target.setDisableContainerEvents(disableContainerEvents);
    EvI::setDisableDataTableEvents(target, source.DisableDataTableEvents());
}

void DSI::EventsOffLike(const DS &from, DS &to)
{
    // Only switches events off. CopyEventSwitches would also switch them on again in a target that
    // has them off.
    if (from.d->listeners.events()->DisableEvents()) to.d->listeners.events()->setDisableEvents(true);
}

// Finds the parent in stages: the linked one if it still fits, else a new or shared one built on
// the row's OID and linked, else, without `onlyCurrentRow`, the parents of the whole selection.
// Ancestors further up are reached by calling itself on the parent.
DSI::DSPtr DSI::GetParentEx(DS &ds, bool onlyCurrentRow, Kestrel_OptionBoolean useCache,
                            Kestrel_QueryOptions completeInfo, const QString &objectName, bool readOnly,
                            bool disableOnSelect)
{
    auto &d = *ds.d;
    // A table at the top of its chain has no parent to give: null is returned here, not an error.
    if (!d.binding.parentTable()) return nullptr;
    if (completeInfo == oqoMissingParam && ds.Connection()->UseSimpleInfoDataSource()) completeInfo = oqoSimple;

    // A reader may have linked a read-only data source of the parent table as
    // the parent of a writable one (a copy reading the row takes it out of
    // the shared data sources): a writable data source asked for its parent
    // is never given one that refuses its writes and deletions.
    const auto refusesWrites = [&](const clsDataSource &parent) {
        return parent.ReadOnly() && !readOnly && !ds.ReadOnly();
    };
    if (onlyCurrentRow) {
        // The current row is the one the data hold: closed data are read first.
        // Of open data, RowInvalid is the record's own test.
        if (ds.DataClosed()) ds.RefreshIfNeeded();
        // The quick way out. The linked parent serves if the cache may be used, its record is
        // valid or its data are closed, and it was read at the level asked for or at the complete
        // one. Failing any of these is no error; the stages below decide again.
        if (const auto linked = GetLinkedParent(ds, objectName, true);
            linked && useCache != vybFalse && !refusesWrites(*linked)
            && (linked->DataClosed() || !IsRecordInvalid(*linked, datasource::currentRecord(*linked)))
            && (completeInfo == oqoMissingParam || completeInfo == linked->CompleteInfo()
                || linked->CompleteInfo() == oqoComplete)) {
            // A row this data source holds locked can't have been changed by others, so the
            // pessimistic check is made for the remaining ones.
            if (!LockedRowByThis(*linked)) CheckPessimisticRowRefresh(*linked);
            passSettingsToLinked(ds, linked);
            return linked;
        }
    }
    // Worked out only past the linked parent's road, which nearly every ask takes.
    const auto cn = ds.Connection();
    const QString parentName = d.binding.parentTable()->ObjectName();
    const bool immediate = objectName.isEmpty() || objectName.compare(parentName, Qt::CaseInsensitive) == 0;
    if (modLibTools::IsTraceEnabled())
        modLibTools::TraceClass(&ds, QStringLiteral("GetParentEx: ") + ds.ObjectName() + QLatin1Char('>')
                                         + (objectName.isEmpty() ? parentName : objectName));
    Kestrel_QueryOptions level = completeInfo;
    // With no level asked for, the linked parent's level is kept, so that replacing a stale parent
    // does not lose columns it had.
    if (level == oqoMissingParam) level = d.links.parent() ? d.links.parent()->CompleteInfo() : oqoSimple;
    const auto build = [&](const QString &where, bool noSelectEvent) {
        // Asks for the immediate parent's table even when an ancestor is wanted; the recursion
        // below covers the rest of the way.
        return ds.GetDataSource(parentName, level, d.query.shapeHierarchy(), where, {}, {}, 0, {}, useCache, vybDefault,
                                {}, d.query.excludeMultipleReferenceCountFields(),
                                d.query.includeCurrencyConversionFields(), {}, {}, readOnly, false, noSelectEvent);
    };

    DSPtr result;
    if (onlyCurrentRow) {
        if (const auto linked = d.links.parent().lock()) {
            bool stale = linked->RowInvalid() || useCache == vybFalse || refusesWrites(*linked);
            if (!stale) {
                const com::Variant pointedTo = GetParentOIDValue(ds);
                // Off its rows, the parent fits only while it is adding a row and this row's OID
                // is still blank. On a row, the two OIDs must agree: pointing to 7 with the parent
                // on 9 makes it stale.
                stale = linked->BOF() || linked->EOF_()
                    ? !(modGlobal::IsBlankValue(pointedTo) && linked->RowAdding())
                    : !modGlobal::IsSameValue(GetCurrentRowOID(*linked), pointedTo);
            }
            // Unlinking is what makes the next block build a parent; a link that is not stale
            // skips that block.
            if (stale) SetParentDataSource(ds, nullptr);
        }
        if (!d.links.parent()) {
            const bool rowInvalid = ds.RowInvalid();
            // Three cases follow. An invalid row asks with a Null key and adds nothing; a valid
            // row with a blank OID also asks with Null, but then gets a new parent row; a valid
            // row pointing to 42 asks for 42 and may be given shared data instead.
            const com::Variant pointedTo = rowInvalid ? com::Variant::null() : GetParentOIDValue(ds);
            const bool noParent = !rowInvalid && modGlobal::IsBlankValue(pointedTo);
            const com::Variant key = rowInvalid || noParent ? com::Variant::null() : pointedTo;
            const QString where = d.binding.parentTable()->OIDColumn()->QueryStringEx(
                key, true, omcMatchEqual, com::Variant::missing(), QStringLiteral("%"), false, cn->ProviderType());
            DSPtr parent = build(where, false);
            if (!rowInvalid && !noParent) {
                CopyEventSwitches(ds, *parent);
                if (useCache != vybFalse) parent = sharedParent(ds, parent);
            }
            parent->setDisableAutoReferesh(d.refresh.autoRefreshDisabled());
            // On a valid row the parent was looked up by the row's own OID, so the copy back is
            // skipped.
            SetParentDataSource(ds, parent, !rowInvalid);
            // The new row is started after the linking, so this row already has its parent in
            // place while it is filled. Pending values of this row, if there are any, are its
            // starting values.
            if (noParent) parent->NewRow(d.editor.pendingValues() ? *d.editor.pendingValues() : DS::FieldValues{});
        }
        result = immediate ? d.links.parent().lock()
                           : GetParentEx(*d.links.parent().lock(), true, useCache, completeInfo, objectName, readOnly,
                                         disableOnSelect);
    } else if (!immediate) {
        // No parent linked: the parents of the selection answer for their own ancestors.
        const auto parents = d.links.parent()
                                 ? d.links.parent().lock()
                                 : GetParentEx(ds, false, useCache, completeInfo, {}, readOnly, disableOnSelect);
        // Each recursion works on the data source one table higher, whose immediate parent may
        // then be the one named.
        result = GetParentEx(*parents, false, useCache, completeInfo, objectName, readOnly, disableOnSelect);
    } else {
        result = build({}, disableOnSelect);
        // The parents are read without a condition of their own; this filter narrows them to those
        // having children in this selection, by its WHERE and HAVING.
        result->SetChildFilter(d.binding.table(), ds.GetQueryWhere(false, com::Variant::missing()), d.selection.having());
    }
    auto self = ds.shared_from_this();
    // Reached for parents found or built here, and for ancestors at each level of the recursion.
    // The quick return above skips it, since that parent was linked before.
    RaiseOnBindChild(*result, self);
    passSettings(ds, *result);
    return result;
}

std::shared_ptr<clsDataSource> datasource::DataSourceRows::GetParent(bool onlyCurrentRow, Kestrel_OptionBoolean useCache,
                                                                     Kestrel_QueryOptions completeInfo, const QString &objectName,
                                                                     bool readOnly)
{
    // Leaves the select event on, which GetParentEx can otherwise be told to switch off for a
    // selection.
    return DSI::GetParentEx(self(), onlyCurrentRow, useCache, completeInfo, objectName, readOnly, false);
}

std::shared_ptr<clsDataSource> datasource::DataSourceRows::GetParentSelection(Kestrel_OptionBoolean useCache,
                                                                              Kestrel_QueryOptions completeInfo,
                                                                              const QString &where, bool readOnly,
                                                                              const QString &selFields, const QString &orderBy,
                                                                              int32_t maxRows)
{
    // With no level given, the connection's simple setting wins; otherwise the level of this data
    // source's own query is used.
    if (completeInfo == oqoMissingParam)
        completeInfo = Connection()->UseSimpleInfoDataSource() ? oqoSimple : d->query.completeInfo();
    // The rows are chosen by the caller's condition alone. The result depends neither on the
    // current row nor on its parent OID, and it is not linked as the parent. The table must have a
    // parent table.
    auto result = GetDataSource(d->binding.parentTable()->ObjectName(), completeInfo, d->query.shapeHierarchy(), where, orderBy,
                                {}, maxRows, selFields, useCache, vybDefault, d->query.shapeTableList(),
                                d->query.excludeMultipleReferenceCountFields(),
                                d->query.includeCurrencyConversionFields(), {}, {}, readOnly, false, false);
    if (!d->listeners.events()->DisableEvents()) DSI::RaiseOnSelectParent(self(), result);
    return result;
}
