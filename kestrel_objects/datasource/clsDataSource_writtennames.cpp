// The names values are written under, each resolved once: its column, the
// reference it links, its field in the record last written; and the plain
// write of a column that nobody hears of, which a program adding rows makes
// for nearly every value.

#include "datasource/writtenNames_p.h"

#include "datasource/clsDataSourceEventsInternal_p.h"
#include "datasource/clsDataSourceEvents.h"
#include "datasource/clsDataSourceInternal_p.h"
#include "datasource/sinks_p.h"
#include "definitions/clsDefColumn.h"
#include "definitions/definitions_p.h"
#include "definitions/clsDefColumns.h"
#include "table/clsTable.h"
#include "table/table_p.h"
#include "util/hearing_p.h"
#include "util/modOSWinUtil.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

#include <algorithm>

using DSI = clsDataSourceInternal;
using datasource::Access;
using datasource::FieldWriteFacts;
using datasource::WrittenNameCache;
using datasource::sameText;

namespace {

/// A name DSI::ItemName gives back as it is: no digit, no ampersand.
bool plainItemName(const QString &name)
{
    return std::none_of(name.cbegin(), name.cend(), [](QChar c) { return c.isDigit() || c == QLatin1Char('&'); });
}

/// The field of the entry's name in `record`, kept with the entry while that
/// record lives and the field stays attached.
const ado::FieldPtr &keptField(WrittenNameCache::Entry &entry, const ado::RecordsetPtr &record)
{
    return datasource::keptFieldOr(entry, record, [&] {
        ado::FieldPtr field = record->Fields()->Item(entry.name);
        entry.facts.fieldType = field->Type();
        return field;
    });
}

/// Where the entry of a name written before lies (the one after the last
/// written first); the entries' count for any other name.
size_t entryAt(const WrittenNameCache &cache, const QString &name)
{
    if (cache.next < cache.entries.size() && sameText(cache.entries[cache.next].name, name)) return cache.next;
    const auto same = [&](const WrittenNameCache::Entry &e) { return sameText(e.name, name); };
    return size_t(std::find_if(cache.entries.begin(), cache.entries.end(), same) - cache.entries.begin());
}

} // namespace

bool datasource::writtenColumn(clsDataSource &ds, const QString &name, std::shared_ptr<clsDefColumn> &column)
{
    auto &cache = Access::d(ds).writtenNames;
    const auto &table = Access::d(ds).table;
    if (cache.table != table.get() || cache.entries.size() > 64) {
        cache.entries.clear();
        cache.next = 0;
        cache.table = table.get();
    }
    const size_t at = entryAt(cache, name);
    if (at == cache.entries.size()) {
        // Columns are never taken away: a column found stays the name's.
        if (!table->Columns()->ExistEx(name, false, column)) return false;
        const QString parentColumn = table->ParentOIDColumnName();
        auto &entry = cache.entries.emplace_back();
        entry.name = name;
        entry.column = column;
        entry.parentLink = !parentColumn.isEmpty() && name.compare(parentColumn, Qt::CaseInsensitive) == 0;
        entry.plainName = plainItemName(name);
    } else {
        column = cache.entries[at].column;
    }
    cache.next = at + 1;
    return true;
}

const WrittenNameCache::Entry *datasource::searchKnownName(const clsDataSource &ds, const QString &name)
{
    const auto &d = Access::d(ds);
    const auto &cache = d.writtenNames;
    if (cache.table != d.table.get()) return nullptr;
    const size_t at = entryAt(cache, name);
    return at == cache.entries.size() ? nullptr : &cache.entries[at];
}

const WrittenNameCache::Entry *datasource::lastWritten(const clsDataSource &ds, const QString &name)
{
    const auto &cache = Access::d(ds).writtenNames;
    if (cache.next == 0 || cache.next > cache.entries.size()) return nullptr;
    const auto &entry = cache.entries[cache.next - 1];
    return sameText(entry.name, name) ? &entry : nullptr;
}

const QString &datasource::referenceOfLink(clsDataSource &ds, const WrittenNameCache::Entry &known)
{
    auto &entry = const_cast<WrittenNameCache::Entry &>(known);
    // References are only ever declared, each moving the hearing generation on.
    const uint64_t now = kestrel::hearingGeneration();
    if (entry.referenceAt == now) return entry.referenceName;
    const auto &table = *Access::d(ds).table;
    const int count = clsTableLibrary::ReferenceCount(table);
    if (entry.referenceCount != count) {
        entry.referenceName = table.SearchRefNameFromOIDField(entry.name);
        entry.referenceCount = count;
    }
    entry.referenceAt = now;
    return entry.referenceName;
}

ado::FieldPtr datasource::recordField(clsDataSource &ds, const ado::RecordsetPtr &record, const QString &name)
{
    const auto *last = lastWritten(ds, name);
    if (!last) return record->Fields()->Item(name);
    return keptField(const_cast<WrittenNameCache::Entry &>(*last), record);
}

// ------------------------------------------------------------------ the plain write of a column

namespace {

/// Whether a value of the entry's name may take the plain write, as far as
/// the column's declaration tells: decided again once it changed.
bool plainColumn(WrittenNameCache::Entry &entry)
{
    return datasource::plainAsDecided(entry, [&](const clsDefColumn &column) {
        const int fieldType = entry.facts.fieldType;
        entry.facts = FieldWriteFacts::of(&column, fieldType);
        entry.number = column.Progressive();
        return entry.plainName && !entry.parentLink && datasource::storedAsWritten(column)
               && clsDataSourceEventsInternal::FieldNotificationsPlain(column) && entry.number > 0;
    });
}

} // namespace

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

bool datasource::fieldChangesUnheard(clsDataSource &ds)
{
    auto &d = Access::d(ds);
    const uint64_t now = kestrel::hearingGeneration();
    if (d.columns.unheardAt() == now) return true;
    if (!DSI::FieldEventsUnheard(ds)) return false;
    d.columns.setUnheardAt(now);
    return true;
}

namespace {

/// Whether nobody hears of a column's change and the data source may take
/// one, as far as its events, the table class, the trace, its connection and
/// a resync tell: asked again only once the hearing generation moved on.
bool quietAndWritable(clsDataSource &ds)
{
    auto &d = Access::d(ds);
    const uint64_t now = kestrel::hearingGeneration();
    if (d.columns.quietWritesAt() == now) return true;
    if (d.events->ResyncInProgress() || ds.ReadOnly() || !datasource::fieldChangesUnheard(ds)) return false;
    d.columns.setQuietWritesAt(now);
    return true;
}

} // namespace

bool datasource::writePlainColumn(clsDataSource &ds, const WrittenNameCache::Entry &known, const com::Variant &value)
{
    auto &entry = const_cast<WrittenNameCache::Entry &>(known);
    if (!entry.column || !plainColumn(entry) || !linksNoReference(ds, entry)) return false;
    // The data source as the whole road finds it when it has nothing to ask:
    // its own record open for the row, no values waiting from NewRow, not
    // read-only, busy reading or sharing.
    auto &d = Access::d(ds);
    if (value.isNullish()) {
        com::Variant initial;
        if (datasource::initialValue(*d.table, *entry.column, initial)) return false;
    }
    if (!d.defined || !d.connection || !d.temporaryRecordChecked || d.shares.clone() || d.pendingFieldValues
        || d.externEditingRecord || d.refresh.querying() || !d.listeners.recordSink() || d.readOnly
        || !quietAndWritable(ds))
        return false;
    const ado::RecordsetPtr &record = d.temporaryRecord ? d.temporaryRecord : d.recordset;
    if (!record || (!d.temporaryRecord && !d.open())) return false;
    auto &cache = d.writtenNames;
    cache.next = size_t(&entry - cache.entries.data()) + 1;
    // Nothing is changed until the field takes the value: whatever fails
    // before, the field refusing the value included, the whole road meets it
    // again and recovers and reports as it does.
    bool muted = false;
    com::Variant oldValue;
    const ado::FieldPtr *field = nullptr;
    try {
        field = &keptField(entry, record);
        // Refused where the row is not in edit yet: its first change is heard.
        if (!record->muteNextFieldEvents(*d.listeners.recordSink())) return false;
        muted = true;
        oldValue = (*field)->Value();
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
