// The plain write of a column that nobody hears of, which a program adding
// rows makes for nearly every value, under a name written before: its
// column, the reference it links and its field in the record last written
// are the ones datasource::WrittenColumns kept.

#include "datasource/rows/writtenNames_p.h"
#include "datasource/values/writeByFacts_p.h"

#include "datasource/events/clsDataSourceEventsInternal_p.h"
#include "datasource/clsDataSourceEvents.h"
#include "datasource/clsDataSourceInternal_p.h"
#include "datasource/events/sinks_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/definitions_p.h"
#include "definitions/clsDefColumns.h"
#include "table/clsTable.h"
#include "table/table_p.h"
#include "util/lib/hearing.h"
#include "util/lib/libraryState.h"
#include "util/modOSWinUtil.h"

#include "ado/Recordset.h"
#include "ado/engine/Engine.h"
#include "com/ComError.h"

#include <QScopeGuard>

using DSI = clsDataSourceInternal;
using datasource::Access;

ado::FieldPtr datasource::recordField(clsDataSource &ds, const ado::RecordsetPtr &record, const QString &name)
{
    auto &written = Access::d(ds).written;
    const auto *last = written.lastWritten(name);
    if (!last) return record->Fields()->Item(name);
    return written.fieldIn(*last, record);
}

// ------------------------------------------------------------------ the plain write of a column

bool datasource::storedAsWritten(const clsDefColumn &column)
{
    // The embedded-file types are asked of both the column's type and its
    // stored one: either makes the write one of a file.
    const auto embedded = [](Kestrel_DataType type) {
        return type == krxdTextFileEmbedded || type == krxdImageFileEmbedded;
    };
    return !column.CustomField() && !column.CustomCalculateField() && !column.CustomQuerySelectionField()
           && !clsDefColumnLibrary::HasCustomDataFormatDB(column) && !embedded(column.dataType())
           && !embedded(column.DataTypeDB());
}

bool datasource::fieldChangesUnheard(clsDataSource &ds, const clsDefColumn &column)
{
    auto &d = Access::d(ds);
    const uint64_t now = kestrel::hearingGeneration();
    if (d.columns.unheardAt() != now) {
        if (!DSI::FieldEventsUnheardButByClass(ds)) return false;
        d.columns.noteUnheardAt(now, DSI::ClassMayHearFields(ds));
    }
    return !d.columns.classMayHear() || !DSI::ClassHearsField(ds, column);
}

namespace {

/// Whether nobody hears of the column's change and the data source may take
/// one, as far as its events, the table class, the trace, its connection and
/// a resync tell: all but the table class's columns asked again only once
/// the hearing generation moved on.
bool quietAndWritable(clsDataSource &ds, const clsDefColumn &column)
{
    auto &d = Access::d(ds);
    const uint64_t now = kestrel::hearingGeneration();
    if (d.columns.quietWritesAt() != now) {
        if (d.listeners.events()->ResyncInProgress() || ds.ReadOnly() || !DSI::FieldEventsUnheardButByClass(ds))
            return false;
        d.columns.noteQuietWritesAt(now, DSI::ClassMayHearFields(ds));
    }
    return !d.columns.classMayHear() || !DSI::ClassHearsField(ds, column);
}

/// Whether what writeFieldByFacts makes of a column's first value in a
/// row being added is told by the value and the column's facts alone (a
/// text also needs the table's filler to be none): no embedded file, no
/// cancel under way (whose count of a value written as nothing differs).
bool firstAddedValueRoad(const clsDataSource &ds, const datasource::WrittenName &entry)
{
    const auto &d = Access::d(ds);
    const Kestrel_DataType type = entry.facts.dataTypeDB;
    return entry.facts.column && type != krxdTextFileEmbedded && type != krxdImageFileEmbedded
           && !d.listeners.events()->RowCanceling();
}

/// The first value of a plain column in a row being added to the own rows,
/// where the record takes it unheard: what the write by the field's type
/// puts over the Null the row was placed with, put straight into the row,
/// and the books the muted write and its count keep for it. A value the
/// check or the field refuses raises before anything changed, as on the
/// muted road; false, with nothing changed, for a text a filler would pad.
bool putFirstAddedValue(clsDataSource &ds, const datasource::WrittenName &entry, ado::Recordset &record,
                        const ado::FieldPtr &field, const com::Variant &value)
{
    // Into the row, as a muted write of the field puts it; a text only
    // where no filler pads it.
    struct IntoRow {
        const clsDataSource &ds;
        ado::Recordset &record;
        const ado::Field &field;
        bool made = false;
        void value(com::Variant &&v)
        {
            record.putFirstAddedValue(field, std::move(v));
            made = true;
        }
        void value(const com::Variant &v) { value(com::Variant(v)); }
        bool text(const com::Variant &v)
        {
            if (!Access::d(ds).binding.table()->TextFillerChar().isEmpty()) return false;
            value(v);
            return true;
        }
        void nothing() { value(com::Variant::null()); }
    };
    auto &d = Access::d(ds);
    IntoRow to{ds, record, *field};
    static const com::Variant held = com::Variant::null();
    if (!datasource::writeByFacts(entry.facts, field, held, value, to)) return false;
    // The muted write's count: nothing before the first value of a new row,
    // one notice after it.
    if (to.made) DSI::CountUnheardFieldEvents(ds, 1);
    d.columns.noteQuietWrite(entry.number, to.made);
    return true;
}

} // namespace

bool datasource::FirstAddedValue::text(const com::Variant &v)
{
    if (!table.TextFillerChar().isEmpty()) return false;
    value(v);
    return true;
}

bool datasource::valueWaits(clsDataSource &ds, const com::Variant &item, const com::Variant &value)
{
    auto &state = Access::state(ds);
    if (!state.waiting() || !item.isString() || kestrel::traceEnabled()) return false;
    // The questions are those writePlainColumn asks, of the state as it
    // stands (none of them looks at the row being added): reaching the data
    // source's parts unpaused would place the row. What the name and the
    // hearing decide is asked again only once the hearing generation moved
    // on, or where a table class may hear.
    state.pause(true);
    const auto resume = qScopeGuard([&state] { state.pause(false); });
    auto &d = Access::d(ds);
    const auto *entry = knownName(ds, item.rawString());
    if (!entry) return false;
    auto &written = d.written;
    const uint64_t now = kestrel::hearingGeneration();
    if (entry->waitsAt != now || d.columns.quietWritesAt() != now || d.columns.classMayHear()) {
        if (!written.mayWait(*entry, *d.binding.table()) || !quietAndWritable(ds, *entry->column)) return false;
    } else if (!entry->waits) {
        return false;
    }
    if (!firstAddedValueRoad(ds, *entry)) return false;
    if (value.isNullish()) {
        com::Variant initial;
        if (datasource::initialValue(*d.binding.table(), *entry->column, initial)) return false;
    }
    // The field must take the value: a refusal is the whole road's, raised
    // by the setColValue that gave it. What it takes is kept for the row's
    // write, as it would go over the Null the row is placed with.
    datasource::FirstAddedValue takes{*d.binding.table()};
    int index = -1;
    try {
        const ado::RecordsetPtr &record = d.rows.recordset();
        if (!record) return false;
        static const com::Variant held = com::Variant::null();
        const ado::FieldPtr &field = written.fieldIn(*entry, record);
        if (!field || !datasource::writeByFacts(entry->facts, field, held, value, takes)) return false;
        index = field->index();
    } catch (const com::ComError &) {
        return false;
    }
    // The next name is then found at once, as after a write: the row's
    // write notes each again in its order.
    written.noteWritten(*entry);
    d.editor.waitingValues().emplace_back(item.rawString(), value);
    d.editor.insertedRow().put(entry, index, std::move(takes.taken), takes.made);
    return true;
}

bool datasource::writePlainColumn(clsDataSource &ds, const WrittenName &entry, const com::Variant &value)
{
    auto &d = Access::d(ds);
    auto &written = d.written;
    if (!entry.column || !written.plain(entry) || !written.linksNoReference(entry, *d.binding.table())) return false;
    // The data source as the whole road finds it when it has nothing to ask:
    // its own record open for the row, no values waiting from NewRow, not
    // read-only, busy reading or sharing.
    if (value.isNullish()) {
        com::Variant initial;
        if (datasource::initialValue(*d.binding.table(), *entry.column, initial)) return false;
    }
    if (!d.binding.defined() || !d.binding.connection() || !d.records.temporaryChecked() || d.shares.clone() || d.editor.pendingValues()
        || d.records.externRecord() || d.refresh.querying() || !d.listeners.recordSink() || d.binding.readOnly()
        || !quietAndWritable(ds, *entry.column))
        return false;
    const ado::RecordsetPtr &record = d.records.temporary() ? d.records.temporary() : d.rows.recordset();
    if (!record || (!d.records.temporary() && !d.open())) return false;
    written.noteWritten(entry);
    // Nothing is changed until the field takes the value: whatever fails
    // before, the field refusing the value included, the whole road meets it
    // again and recovers and reports as it does.
    bool muted = false;
    com::Variant oldValue;
    const ado::FieldPtr *field = nullptr;
    try {
        field = &written.fieldIn(entry, record);
        if (!d.records.temporary() && firstAddedValueRoad(ds, entry)
            && record->takesFirstAddedValue(*d.listeners.recordSink(), **field)
            && putFirstAddedValue(ds, entry, *record, *field, value))
            return true;
        // Refused where the row is not in edit yet: its first change is heard.
        bool heldRead = false;
        if (!record->muteNextFieldEvents(*d.listeners.recordSink(), **field, oldValue, heldRead)) return false;
        muted = true;
        if (!heldRead) oldValue = (*field)->Value();
        const com::Variant empty;
        const bool heldEmpty = oldValue.isEmpty();
        if (heldEmpty) oldValue = com::Variant::null();
        writeFieldByFacts(ds, entry.facts, *field, oldValue, value, heldEmpty ? &empty : &oldValue);
    } catch (const com::ComError &) {
        if (muted) record->unmuteFieldEvents();
        return false;
    } catch (...) {
        if (muted) record->unmuteFieldEvents();
        throw;
    }
    const bool made = record->unmuteFieldEvents();
    if (made) countQuietFieldWrite(ds, *record, oldValue.isNullish(), **field);
    d.columns.noteQuietWrite(entry.number, made);
    return true;
}
