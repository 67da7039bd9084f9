#pragma once

// Private to the data source: the names values were written under
// (datasource::WrittenColumns), resolved once each, and the plain write of
// a column that nobody hears of.

#include "datasource/dataSource_p.h"

#include "ado/Recordset.h"

#include <memory>
#include <utility>

class clsDataSource;
class clsDefColumn;
class clsTable;

namespace datasource {

/// The table's column of a name a value is written under, as
/// clsDefColumns::ExistEx finds it; a name written before is known at once.
inline bool writtenColumn(clsDataSource &ds, const QString &name, std::shared_ptr<clsDefColumn> &column)
{
    auto &d = Access::d(ds);
    return d.written.column(d.binding.table(), name, column);
}
/// The entry of a name written before, known by where its text lies (the
/// name after the one written last found at once: a program writes its rows
/// name after name); null for any other name.
inline const WrittenName *knownName(const clsDataSource &ds, const QString &name)
{
    const auto &d = Access::d(ds);
    return d.written.known(d.binding.table().get(), name);
}
/// The entry writtenColumn found last, when it is the name's.
inline const WrittenName *lastWritten(const clsDataSource &ds, const QString &name)
{
    return Access::d(ds).written.lastWritten(name);
}
/// The single reference whose link column a written name is, looked up
/// again only when the table's references changed.
inline const QString &referenceOfLink(clsDataSource &ds, const WrittenName &known)
{
    auto &d = Access::d(ds);
    return d.written.referenceOf(known, *d.binding.table());
}
/// The record's field of a name (as Fields::Item finds it); the field of the
/// name writtenColumn looked up last is kept for the next row.
ado::FieldPtr recordField(clsDataSource &ds, const ado::RecordsetPtr &record, const QString &name);

/// DSI::FieldEventsUnheard(ds, column) for a column FieldNotificationsPlain
/// holds for: what no column changes is asked again only once the hearing
/// generation (util/lib/hearing.h) moved on; whether the table class hears
/// the column, each time (a test of its number).
bool fieldChangesUnheard(clsDataSource &ds, const clsDefColumn &column);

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

/// A failure of a value written under an item, told with both.
[[noreturn]] void raiseWriteFailure(const com::ComError &e, const com::Variant &item, const com::Variant &value);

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
bool writePlainColumn(clsDataSource &ds, const WrittenName &known, const com::Variant &value);

/// Whether new rows that nobody hears of may wait unplaced (see
/// DataSourceCore::State): off unless switched on.
bool waitingNewRows();
void setWaitingNewRows(bool on);
/// NewRow without values, where nobody would hear of anything it does: the
/// row is left waiting unplaced. False, with nothing done, elsewhere.
bool newRowWaits(clsDataSource &ds);
/// setColValue of a plain column, under a name written before, in a row
/// that waits: the value, which the field takes (it would raise here
/// else), waits beside the row. False, with nothing done, elsewhere.
bool valueWaits(clsDataSource &ds, const com::Variant &item, const com::Variant &value);

/// What writeByFacts makes of a new row's first value of a field, over the
/// Null the row is placed with: the value as the field takes it (`made`: a
/// write; a Null over the Null placed is none). A text declines where the
/// table's filler would pad it.
struct FirstAddedValue {
    const clsTable &table;
    com::Variant taken{};
    bool made = false;
    void value(com::Variant &&v)
    {
        taken = std::move(v);
        made = true;
    }
    void value(const com::Variant &v) { value(com::Variant(v)); }
    bool text(const com::Variant &v);
    void nothing() { value(com::Variant::null()); }
};

/// The signature a waiting row is written with, where UpdateRow would sign
/// the row added quietly: the column and its field (none where the table
/// or the archive signs no row), with what writing the field asks.
struct WaitingSignature {
    const clsDefColumn *column = nullptr;
    ado::FieldPtr field;
    FieldWriteFacts facts;
};
/// False where the signature would take the whole column write.
bool waitingRowSignature(clsDataSource &ds, WaitingSignature &out);
/// UpdateRow of a row that waits unplaced, where nobody would hear of its
/// write: the row is stored by the recordset's insert and appended to the
/// own rows, current, with the books the whole road keeps; its key in
/// `key`. False where the whole road must run: the row is then placed (a
/// failed insert handed to the whole write, which meets it in its stead).
bool insertWaitingRow(clsDataSource &ds, com::Variant &key);
/// How many rows insertWaitingRow stored, on any data source.
uint64_t rowsStoredUnplaced();
/// NewRow began: counted for datasource::rowCreationsBegun.
void noteRowCreationBegun();

} // namespace datasource
