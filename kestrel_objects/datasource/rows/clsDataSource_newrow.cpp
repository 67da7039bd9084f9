// New rows: the record is added, the table class and the listeners fill it
// (OnNewRow), the values the caller gave are applied and the declared initial
// values fill what is still empty. The row then waits for UpdateRow or a
// cancel, which returns to the row that was current before. A copy of a row
// is a new row whose values come from the current row.

#include "connection/clsConnection.h"
#include "connection/modGlobal_recordset.h"
#include "database/clsDatabase.h"
#include "datasource/dataSource_p.h"
#include "datasource/events/sinks_p.h"
#include "datasource/links/dataSourceParentIdentify_p.h"
#include "datasource/rowCreations.h"
#include "datasource/rows/writtenNames_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_sql.h"
#include "util/modOSWinUtil.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

#include <atomic>

using DSI = clsDataSourceInternal;
using EvI = clsDataSourceEventsInternal;
using datasource::Access;

namespace {

bool nothing(const com::Variant &v) { return modOSWinUtil::IsNullOrEmpty(v) || v.isMissing(); }

/// Refuses any change of read-only or cloned data (123).
void refuseChange(const clsDataSource &ds, bool readOnly)
{
    modGlobal::RaiseLibraryError(ds.Table()->PresentationName(false), krxrInhibitedOperation,
                                 datasource::inhibitedChangeDetail(ds, readOnly));
}

/// Whether the data source stands, open, on a stored row of its own rows
/// with nothing under way: no change (nor a row lock that counts as one), no
/// record of another data source or of its own, no linked parent, no row
/// operation running. The preparations for a new row (the cancel of a
/// pending change, the readiness of the data, the records and the parent
/// let go) have nothing to do there. Asked at each new row: a row written by
/// UpdateRow leaves the data source so.
bool atRestOnStoredRow(const clsDataSource &ds)
{
    const auto &d = Access::d(ds);
    const auto &ev = *d.listeners.events();
    const auto &rs = d.rows.recordset();
    return rs && !d.records.externRecord() && !d.records.temporary() && !d.links.parent() && !d.editor.creating()
           && !d.refresh.querying()
           && d.options.multiUserDataLock() != oloLockEditRow && !ev.RowTransitionState() && !ev.RowCreating()
           && !ev.RowCanceling() && !ev.RowDeletingInternal() && !ev.RowUpdating() && !ds.DataClosed()
           && rs->AtStoredRow() && !rs->BOF() && !rs->EOF_();
}

/// Places the new row in the own rows that the data source's sink alone
/// hears of, with what the sink's events of it come to: its WillMove does
/// nothing for a row being created with no record shared, no transition,
/// delete or cancel under way; its RecordChangeComplete of a row added
/// nothing at all; its MoveComplete is answered at once, as the recordset
/// would have told it last (unless a handler of the change brought another
/// listener: the recordset then tells both to all). False, with nothing
/// done, where the recordset tells the sink itself.
bool placeNewRowUnheard(clsDataSource &ds, const ado::RecordsetPtr &record)
{
    const auto &ev = *Access::d(ds).listeners.events();
    datasource::RecordsetSink *sink = datasource::ownRowsSink(ds, record);
    bool left = false;
    if (!sink || !ev.RowCreating() || ev.RowDeletingInternal() || ev.RowCanceling() || ds.RowTransitionState(true)
        || !record->AddNewTellingChangeOnly(*sink, left))
        return false;
    if (left) {
        ado::EventStatusEnum status = ado::adStatusOK;
        sink->MoveComplete(ado::adRsnMove, nullptr, status, *record);
    }
    return true;
}

/// Places the new row; its move is told apart from any other.
void placeNewRow(clsDataSource &ds, const ado::RecordsetPtr &record)
{
    auto &editor = Access::d(ds).editor;
    editor.setPlacing(true);
    try {
        datasource::eventFrame([&] {
            if (!placeNewRowUnheard(ds, record)) record->AddNew();
        });
    } catch (...) {
        editor.setPlacing(false);
        throw;
    }
    editor.setPlacing(false);
}

/// A key the table makes of its own columns, for an element its container
/// row names by a value of its own: the new element takes that value.
void takeContainersKey(clsDataSource &ds)
{
    const auto &d = Access::d(ds);
    const auto &reference = d.links.containerReference();
    const auto &container = d.links.container();
    if (!reference || !container) return;
    const auto key = d.binding.table()->OIDColumn();
    if (!key->CustomField() || key->Autoincrement() || container->RowInvalid()) return;
    ds.setColValue(com::Variant(reference->LinkedReferenceOID()->Name()),
                   container->ColValue(com::Variant(reference->LinkedContainerOID()->Name())));
}

/// The stored row of the table's first unique key given in the new row,
/// opened on its own; null when the key has an empty value (no key then) or
/// no row has it.
ado::RecordsetPtr storedRowOfKey(clsDataSource &ds, const clsDefIndex &index)
{
    for (int c = 1; c <= index.ColCount(); ++c)
        if (nothing(ds.ColValue(com::Variant(index.ColItem(c)->Name())))) return nullptr;
    const QString criteria = ds.GetFirstUniqueIndexQueryCriteria(true);
    const QString query =
        ds.GetQueryString(com::Variant::missing(), 0, true, true, true, 0, false, false, com::Variant(criteria));
    const auto stored = DSI::OpenQueryRecordset(ds, query, nullptr, false);
    if (!stored->BOF() && !stored->EOF_()) return stored;
    modGlobal::CloseRecordset(stored);
    return nullptr;
}

/// An owned single element made anew while its container changes the link
/// to it, with the unique key of a row that is stored already: that row is
/// the element. It takes the new values, and the row in hand becomes its
/// edit instead of a second row with the same key.
void takeOverStoredOwnedRow(clsDataSource &ds)
{
    auto &d = Access::d(ds);
    const auto reference = d.links.containerReference();
    const auto container = d.links.container();
    if (!reference || !container || d.records.temporary() || !reference->ReferencedOwner()
        || reference->MultipleElements())
        return;
    const auto link = reference->LinkedContainerOID();
    if (link->CustomField() || !container->ColValueChanging(com::Variant(link->Name()))) return;
    const auto indexes = d.binding.table()->Indexes();
    const auto first = indexes->GetFirstUniqueIndex();
    if (!first || first == indexes->GetOIDIndex()) return;
    const auto stored = storedRowOfKey(ds, *first);
    if (!stored) return;

    const auto added = d.rows.recordset();
    const auto fields = stored->Fields();
    for (int i = 0; i < fields->Count(); ++i) {
        const auto field = fields->Item(i);
        const auto column = ds.ColField(com::Variant(field->Name()));
        if (!column || column->ReadOnly() || column->SystemField()) continue;
        field->setValue(added->Fields()->Item(field->Name())->Value());
    }
    // The added record goes unheard: it never was a row of the data.
    datasource::detachRecordset(ds);
    added->CancelUpdate();
    DSI::ExchangeOwnRecordset(ds, stored);
}

/// The rows of a new container row that a new row is added to: they are
/// held by the container, not stored, and the reference's criterion lists
/// them all. Reading them all again at each new row made adding n rows
/// through fresh data sources cost n*n row reads; the data is opened on
/// none of them instead, and the first walk, count or search of the rows
/// once the new row is written or given up reads them all
/// (datasource::readRowsLeftUnread).
bool rowsOfANewContainerRow(const clsDataSource &ds)
{
    const auto &d = Access::d(ds);
    const auto &reference = d.links.containerReference();
    const auto &container = d.links.container();
    return d.links.containerEvents() && !d.links.containerForSelection() && reference && container
        && reference->MultipleElements() && reference->CustomCrossRefTableName().isEmpty()
        && d.selection.passThroughQuery().isEmpty() && !container->DataClosed() && container->RowAdding();
}

/// Opens closed data for a new row: on the rows of a new container row,
/// without reading them. They are marked unread at once, so that a new row
/// failing from here on leaves them to be read, not an empty selection; the
/// add itself never reads them (datasource::readRowsLeftUnread).
void openForNewRow(clsDataSource &ds)
{
    auto &d = Access::d(ds);
    if (!rowsOfANewContainerRow(ds)) {
        const bool selectionUnread = !d.selection.onlyForAdding();
        ds.Refresh(false, false, true);
        if (selectionUnread) d.refresh.openedForNewRowAlone();
        return;
    }
    d.refresh.openingWithoutContainerRowsBegins();
    try {
        ds.Refresh(false, false, true);
    } catch (...) {
        d.refresh.openingWithoutContainerRowsEnds();
        throw;
    }
    d.refresh.openingWithoutContainerRowsEnds();
    d.refresh.containerRowsLeftUnread();
}

std::atomic<uint64_t> g_creationsBegun{0};

/// Puts back the creating state however NewRow ends.
class CreatingWindow {
public:
    explicit CreatingWindow(clsDataSource &ds) : m_ds(ds)
    {
        datasource::noteRowCreationBegun();
        Access::d(m_ds).listeners.events()->setRowCreating(true);
        Access::d(m_ds).editor.setCreating(true);
    }
    ~CreatingWindow() { close(); }
    void close()
    {
        auto &d = Access::d(m_ds);
        d.editor.setPendingValues(nullptr);
        d.listeners.events()->setRowCreating(false);
        d.editor.setCreating(false);
    }

private:
    clsDataSource &m_ds;
};

/// What a copy of the source's current row gives a reference: the rows of
/// an owned element (copied into owned rows of the new row's own), the
/// elements of a list as "OID:" and their keys, or the row referenced. All
/// come from the row copied, the owned rows too.
com::Variant copiedReference(clsDataSource &source, const clsDefReference &reference)
{
    const QString name = reference.Name();
    if (reference.ReferencedOwner()) {
        const auto owned = source.GetReference(name, {}, com::Variant::missing(), vybDefault, {}, oqoSimple, 0, true);
        // The element's rows stay those of the row copied, whatever becomes
        // of its container.
        owned->setSelWhere(owned->GetQueryWhere());
        owned->SetContainerReference(nullptr, nullptr, false);
        return clsDataSource::PairValue(owned);
    }
    if (reference.MultipleElements()) {
        const auto links = source.GetCrossReference(com::Variant(name), com::Variant::missing(), 0);
        if (links->DataEmpty()) return com::Variant();
        const com::Variant element(reference.CrossReferencedOID()->Name(false));
        QStringList keys;
        for (bool more = links->RowFirst(); more; more = links->RowNext())
            keys << links->ColValue(element).toString();
        return com::Variant(QStringLiteral("OID:") + keys.join(QLatin1Char(',')));
    }
    return DSI::GetColReferenceOIDInternal(source, com::Variant(name), false, com::Variant::missing(), true);
}

} // namespace

void datasource::noteRowCreationBegun() { g_creationsBegun.fetch_add(1, std::memory_order_relaxed); }

uint64_t datasource::rowCreationsBegun() { return g_creationsBegun.load(std::memory_order_relaxed); }

std::shared_ptr<clsDataSource> datasource::DataSourceRows::NewRowEx(bool unbindAll, const FieldValues &values)
{
    if (unbindAll) UnbindAll();
    return NewRow(values);
}

std::shared_ptr<clsDataSource> datasource::DataSourceRows::NewRow(const FieldValues &values)
{
    if (values.empty() && datasource::newRowWaits(self())) return shared_from_this();
    if (d->shares.clone() || ReadOnly()) refuseChange(self(), ReadOnly());
    // At rest on a stored row, what is nothing to do there is not asked for:
    // only the closing of a temporary record (none is open) leaves its mark.
    const bool atRest = atRestOnStoredRow(self());
    if (atRest) {
        d->records.temporaryMarkedClosed();
        d->editor.setNewRowPreviousOid(DSI::GetCurrentRowOID(self()));
    } else {
        CancelRowIfNeeded(false);
        d->editor.setNewRowPreviousOid(DataClosed() || RowInvalid() ? com::Variant() : DSI::GetCurrentRowOID(self()));
    }
    const bool told = d->listeners.globalNotification() != nullptr;
    datasource::tellProgram(self(), krxeAddTableRow, *d->binding.table());
    // The program told may have moved or changed the rows.
    const bool stillAtRest = atRest && (!told || atRestOnStoredRow(self()));
    if (stillAtRest) {
        d->records.temporaryMarkedClosed();
    } else {
        if (DataClosed()) {
            openForNewRow(self());
        } else if (RowChanging(false, false)) {
            CancelRowIfNeeded(false);
        } else if (RowDeleted() && RowCount(false) == 0) {
            Refresh(false, true, true);
        }
        DSI::CloseTemporaryRecord(self(), false);
        DSI::UnshareRecord(self(), true);
        DSI::SetParentDataSource(self(), nullptr);
    }
    DSI::OpenTemporaryRecordIfNeeded(self(), true, true, stillAtRest);

    CreatingWindow creating(self());
    const auto record = Record();
    placeNewRow(self(), record);
    // A row placed in the own rows stands there in its add: valid.
    const bool placed = record && record == d->rows.recordset() && datasource::addingInOwnRows(self());
    if (!placed && RowInvalid()) placeNewRow(self(), record);
    if (!values.empty()) d->editor.setPendingValues(&values);
    takeContainersKey(self());
    const auto parentIdentification = datasource::identifyNewRowParent(self(), values);

    DSI::RaiseOnNewRow(self());
    d->editor.setPendingValues(nullptr);
    if (d->links.container() && d->links.containerReference()) {
        auto self = shared_from_this();
        QString name = d->links.containerReference()->Name();
        DSI::RaiseOnNewReference(*d->links.container(), self, name);
    }
    const bool changed = DSI::SetMatchFieldsRow(self(), values);
    datasource::identifyNewRowParentAgain(self(), values, parentIdentification, changed);
    const auto table = d->binding.table();
    if (!RowCopying() && (!table->SystemTable() || table->VirtualTable())
        && (!nothing(table->InitialTextFieldsValue()) || !nothing(table->InitialNumericFieldsValue())))
        self().InitializeEmptyColValues();
    creating.close();

    bool end = false;
    QString origin = ObjectName();
    DSI::RaiseOnExChangeRowNotifyChild(self(), end, origin);
    takeOverStoredOwnedRow(self());
    origin = ObjectName();
    DSI::RaiseOnStateChange(self(), false, origin);
    return shared_from_this();
}

std::shared_ptr<clsDataSource> datasource::DataSourceRows::NewReferenceRow(const QString &referenceName, const FieldValues &values)
{
    auto referenced = self().GetReference(referenceName);
    referenced->NewRow(values);
    return referenced;
}

void datasource::DataSourceRows::UnbindAll() { DSI::RaiseOnUnbindRequest(self()); }

com::Variant DSI::NewRowPreviousOID(const DS &ds) { return ds.d->editor.newRowPreviousOid(); }

bool clsDataSourceLibrary::ReadyToAppend(const DS &ds) { return !ds.d->rows.fixed() && atRestOnStoredRow(ds); }

// ------------------------------------------------------------------ copies

std::shared_ptr<clsDataSource> datasource::DataSourceRows::CopyNewRowEx(bool unbindAll, const QString &excludeFieldNames,
                                                                        const QString &disableParentIdentify,
                                                                        const std::shared_ptr<clsDataSource> &customSource)
{
    if (unbindAll) UnbindAll();
    return CopyNewRow(excludeFieldNames, disableParentIdentify, customSource);
}

std::shared_ptr<clsDataSource> datasource::DataSourceRows::CopyNewRow(const QString &excludeFieldNames,
                                                                      const QString &disableParentIdentify,
                                                                      const std::shared_ptr<clsDataSource> &customSource)
{
    d->editor.setCopying(true);
    try {
        // The names are compared whole: a blank after a comma is part of the name.
        const QStringList excluded =
            excludeFieldNames.isEmpty() ? QStringList() : excludeFieldNames.split(QLatin1Char(','));
        const auto isExcluded = [&](const QString &name) { return excluded.contains(name, Qt::CaseInsensitive); };
        FieldValues list;
        for (auto source = customSource ? customSource : shared_from_this(); source;) {
            const auto table = source->Table();
            const auto columns = table->Columns();
            for (int i = 1; i <= columns->Count(); ++i) {
                const auto column = columns->Item(i);
                const bool skip = column->Autoincrement() || column->SystemField() || isExcluded(column->Name());
                list.emplace_back(column->Name(), skip ? com::Variant() : source->ColValue(column->Name()));
            }
            const auto references = table->References();
            for (int i = 1; i <= references->Count(); ++i) {
                const auto reference = references->Item(i);
                const bool skip = reference->SystemReference() || isExcluded(reference->Name());
                list.emplace_back(reference->Name(), skip ? com::Variant() : copiedReference(*source, *reference));
            }
            source = table->HaveParent() ? source->GetParent(true) : nullptr;
        }
        if (!disableParentIdentify.isEmpty())
            list.emplace_back(QStringLiteral("@DisableParentIdentify@"), com::Variant(disableParentIdentify));
        NewRow(list);
    } catch (...) {
        d->editor.setCopying(false);
        throw;
    }
    d->editor.setCopying(false);
    return shared_from_this();
}
