#pragma once

// Private to the data source: the names values were written under
// (datasource::WrittenNameCache), resolved once each, and the plain write of
// a column that nobody hears of.

#include "datasource/dataSource_p.h"
#include "util/hearing_p.h"
#include "definitions/definitions_p.h"

#include "ado/Recordset.h"

#include <memory>

class clsDataSource;
class clsDefColumn;
class clsTable;

namespace datasource {

/// The table's column of a name a value is written under, as
/// clsDefColumns::ExistEx finds it; a name written before is known at once.
bool writtenColumn(clsDataSource &ds, const QString &name, std::shared_ptr<clsDefColumn> &column);
/// The same text: a name is known by where its text lies.
inline bool sameText(const QString &kept, const QString &name)
{
    return kept.constData() == name.constData() && kept.size() == name.size();
}
/// The entry of a name written before, known by where its text lies; null
/// for any other name.
const WrittenNameCache::Entry *searchKnownName(const clsDataSource &ds, const QString &name);
/// The same, the name after the one written last (or the first after the
/// last) found at once: a program writes its rows name after name.
inline const WrittenNameCache::Entry *knownName(const clsDataSource &ds, const QString &name)
{
    const auto &d = Access::d(ds);
    const auto &cache = d.writtenNames;
    const size_t at = cache.next < cache.entries.size() ? cache.next : 0;
    if (cache.table == d.table.get() && at < cache.entries.size() && sameText(cache.entries[at].name, name))
        return &cache.entries[at];
    return searchKnownName(ds, name);
}
/// The entry writtenColumn found last, when it is the name's.
const WrittenNameCache::Entry *lastWritten(const clsDataSource &ds, const QString &name);
/// The single reference whose link column a written name is, looked up
/// again only when the table's references changed.
const QString &referenceOfLink(clsDataSource &ds, const WrittenNameCache::Entry &known);
/// Whether the written name links no reference: referenceOfLink, the answer
/// kept while the hearing generation stays the same taken at once.
inline bool linksNoReference(clsDataSource &ds, const WrittenNameCache::Entry &known)
{
    if (known.referenceAt == kestrel::hearingGeneration()) return known.referenceName.isEmpty();
    return referenceOfLink(ds, known).isEmpty();
}
/// The record's field of a name (as Fields::Item finds it); the field of the
/// name writtenColumn looked up last is kept for the next row.
ado::FieldPtr recordField(clsDataSource &ds, const ado::RecordsetPtr &record, const QString &name);

/// Whether `kept` still names `record`, alive.
inline bool keptRecord(const std::weak_ptr<ado::Recordset> &kept, const ado::RecordsetPtr &record)
{
    return !kept.owner_before(record) && !record.owner_before(kept) && !kept.expired();
}

/// The field of `kept`'s column in `record`: the one kept while it is that
/// record's and still attached, else the one `find` gives (which may be
/// none), kept from then on.
template <class Find>
const ado::FieldPtr &keptFieldOr(KeptColumnField &kept, const ado::RecordsetPtr &record, Find &&find)
{
    if (!keptRecord(kept.record, record) || !kept.field || !kept.field->attached()) {
        kept.field = find();
        kept.record = record;
    }
    return kept.field;
}

/// Whether a value of `kept`'s column may be written without the whole
/// road, as `decide` tells of the column; asked again only once the
/// column's declaration changed. A declaration changed moves the hearing
/// generation on too: while that stays, the column is not even looked at.
template <class Decide>
bool plainAsDecided(KeptColumnField &kept, Decide &&decide)
{
    const uint64_t now = kestrel::hearingGeneration();
    if (kept.decided && kept.decidedAt == now) return kept.plain;
    const uint32_t changes = clsDefColumnLibrary::ChangeCount(*kept.column);
    if (!kept.decided || kept.columnChanges != changes) {
        kept.plain = decide(*kept.column);
        kept.columnChanges = changes;
        kept.decided = true;
    }
    kept.decidedAt = now;
    return kept.plain;
}

/// DSI::FieldEventsUnheard(ds): asked again only once the hearing generation
/// (util/hearing_p.h) moved on.
bool fieldChangesUnheard(clsDataSource &ds);

/// Whether a value of the column is stored as it is written: no custom,
/// calculated or query-selection column, no custom stored format, no
/// embedded file.
bool storedAsWritten(const clsDefColumn &column);

/// DSI::WriteFieldByType with the facts known. `held`, when given, is what
/// the field holds, just read by the caller (Empty as the field reads it):
/// a text is then not read again before it is compared.
void writeFieldByFacts(clsDataSource &ds, const FieldWriteFacts &facts, const ado::FieldPtr &field,
                       const com::Variant &oldValue, const com::Variant &newValue,
                       const com::Variant *held = nullptr);

/// The table's initial value that a column takes for a value that is
/// nothing, in `value`; false when none applies.
bool initialValue(const clsTable &table, const clsDefColumn &column, com::Variant &value);

/// Writes `value` under a name written before when it is a plain column's
/// and nobody can hear of the change: a column of the table itself (no
/// custom, calculated, read-only, custom-format, embedded-file or link
/// column, no linked fields), a value that is something or takes no initial
/// value, the data source's
/// own record already in edit, no handler, trace, table class or pending
/// stop. It leaves what the whole road of the write leaves (the value
/// converted and checked by the field, the column's status, the change
/// count) without asking again what cannot differ. False, with nothing
/// changed, where the whole road must run: a value the field refuses is
/// such a case, so that its recovery and report are the whole road's.
bool writePlainColumn(clsDataSource &ds, const WrittenNameCache::Entry &known, const com::Variant &value);

} // namespace datasource
