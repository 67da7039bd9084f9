/*
 * Gives new document rows the next `Posizione`, asking the database only when the remembered
 * number cannot be relied on. A document with a key is remembered by that key and counts on from
 * the last number given. One without a key goes through three steps: numbering, the announcement
 * just before the write and the confirmation just after it, and its highest position rises only at
 * the last.
 */
#include "quorvik/tables/common/RowPositions.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"

namespace quorvik::tables {

namespace {

const QString kPosizione = QStringLiteral("Posizione");

// Returns false, with `position` untouched, when the row has no container reference. No rows or
// only null positions give 1; a highest of 7 gives 8.
bool nextPositionFromStore(clsDataSource &ds, const clsDataSource &container, int32_t &position)
{
    const auto reference = ds.ContainerReference();
    if (!reference) return false;
    auto rows = const_cast<clsDataSource &>(container).GetReference(reference->Name(), QString(),
                                                                     com::Variant::missing(), vybDefault, kPosizione);
    // The database's aggregate over the rows' own selection: reading the
    // rows themselves made a document's n-th row cost as much as its
    // n - 1 rows before it.
    const com::Variant highest = rows->CalculateColValue(kPosizione, krxcMax, false, false);
    position = (highest.isNullish() ? 0 : int32_t(highest.toLong())) + 1;
    return true;
}

// The unwritten document's highest position is still what the database holds.
bool keptFor(const RowPositions &positions, const clsDataSource &container, const clsDataSource &row)
{
    // Generation 0 means that nothing is kept. The weak pointer yields null once the document's
    // data source is gone, so a new one at the same address is not mistaken for it.
    if (positions.generation == 0 || positions.unwritten.lock().get() != &container) return false;
    const auto cn = row.Connection();
    return cn && cn->UnchangedSince(positions.generation, *row.Table());
}

// Does not raise `highest` itself: with 3 kept, a row gets 4, and if it is cancelled before its
// write the next one gets 4 again.
int32_t nextPositionOfUnwritten(clsDataSource &ds, const std::shared_ptr<clsDataSource> &container,
                                RowPositions &positions)
{
    positions.writing = nullptr;
    if (keptFor(positions, *container, ds)) return positions.highest + 1;
    const auto cn = ds.Connection();
    // The mark is taken before the query. A write that arrives in between makes the kept value
    // stale instead of passing unnoticed.
    const uint64_t generation = cn ? cn->WriteGeneration() : 0;
    int32_t position = 1;
    if (!nextPositionFromStore(ds, *container, position)) {
        positions.generation = 0;
        return 1;
    }
    positions.unwritten = container;
    positions.highest = position - 1;
    positions.generation = generation;
    return position;
}

} // namespace

void numberNewRowIn(clsDataSource &ds, const std::shared_ptr<clsDataSource> &container, RowPositions &positions)
{
    // A container without a valid row cannot be counted in: the last number is repeated and the
    // memory stays as it was.
    if (container->RowInvalid()) {
        ds.setColValue(kPosizione, positions.last);
        return;
    }
    const com::Variant key = container->RowOID();
    // A document not yet written has no key: two such documents are not
    // one, so its rows are counted among its own.
    if (key.isNullish()) {
        const int32_t position = nextPositionOfUnwritten(ds, container, positions);
        // Storing the null key drops the document remembered before, so the next document with a
        // key is read from the database.
        positions.container = key;
        ds.setColValue(kPosizione, position);
        positions.last = position;
        return;
    }
    // For the same document the number rises at each call, written or not: after 7 comes 8.
    // Another document whose highest is 2 gives 3.
    const bool same = clsKestrel::IsSameOID(key, positions.container);
    int32_t position = positions.last + 1;
    if (!same) {
        if (!nextPositionFromStore(ds, *container, position)) position = 1;
        positions.container = key;
    }
    ds.setColValue(kPosizione, position);
    positions.last = position;
}

void numberNewRow(clsDataSource &ds, RowPositions &positions)
{
    const bool checking = ds.Database()->State() == krxsCheckUpdating;
    const auto container = ds.Events()->DisableEvents() ? nullptr : ds.ContainerDataSource();
    if (container && !checking) numberNewRowIn(ds, container, positions);
    // Stands outside the tests above, so rows that were not numbered also leave with a value.
    if (ds.ColValueIsNull(kPosizione)) ds.setColValue(kPosizione, int32_t(0));
}

// Has to run before the write, while the kept mark can still show that no other write came first.
// The position is read here because it may have been changed since the numbering.
void rowAboutToBeWritten(clsDataSource &ds, RowPositions &positions)
{
    positions.writing = nullptr;
    if (!ds.RowAdding() || positions.generation == 0) return;
    const auto container = positions.unwritten.lock();
    if (!container || !keptFor(positions, *container, ds) || !container->RowOID().isNullish()) return;
    positions.writing = &ds;
    positions.writingPosition = int32_t(ds.ColValueNum(kPosizione).toLong());
}

void rowWrittenInto(const clsDataSource &document, const clsDataSource &row)
{
    // Tables whose notification object does not implement NumberedRows are passed over.
    const auto owner = std::dynamic_pointer_cast<NumberedRows>(row.Table()->DataNotificationObject());
    if (!owner) return;
    RowPositions &positions = owner->rowPositions();
    if (positions.writing != &row || positions.unwritten.lock().get() != &document) return;
    positions.writing = nullptr;
    const auto cn = row.Connection();
    if (!cn) return;
    // A row written at position 2 under a highest of 5 leaves 5; one written at 9 makes it 9.
    positions.highest = std::max(positions.highest, positions.writingPosition);
    // Moves the mark past the row's own write, which would otherwise look like a foreign one and
    // force a query for the next row.
    positions.generation = cn->WriteGeneration();
}

} // namespace quorvik::tables
