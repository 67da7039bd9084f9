#include "quorvik/tables/common/RowPositions.h"

#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "definitions/clsDefReference.h"

namespace quorvik::tables {

namespace {

const QString kPosizione = QStringLiteral("Posizione");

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

} // namespace

void numberNewRowIn(clsDataSource &ds, const clsDataSource &container, RowPositions &positions)
{
    if (container.RowInvalid()) {
        ds.setColValue(kPosizione, positions.last);
        return;
    }
    const com::Variant key = const_cast<clsDataSource &>(container).RowOID();
    // A document not yet written has no key: two such documents are not
    // one, so its rows are counted among its own.
    const bool same = !key.isNullish() && clsKestrel::IsSameOID(key, positions.container);
    int32_t position = positions.last + 1;
    if (!same) {
        if (!nextPositionFromStore(ds, container, position)) position = 1;
        positions.container = key;
    }
    ds.setColValue(kPosizione, position);
    positions.last = position;
}

void numberNewRow(clsDataSource &ds, RowPositions &positions)
{
    const bool checking = ds.Database()->State() == krxsCheckUpdating;
    const auto container = ds.Events()->DisableEvents() ? nullptr : ds.ContainerDataSource();
    if (container && !checking) numberNewRowIn(ds, *container, positions);
    if (ds.ColValueIsNull(kPosizione)) ds.setColValue(kPosizione, int32_t(0));
}

} // namespace quorvik::tables
