#include "quorvik/tables/common/RowPositions.h"

#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "definitions/clsDefReference.h"

#include "ado/Recordset.h"

#include <algorithm>

namespace quorvik::tables {

namespace {

const QString kPosizione = QStringLiteral("Posizione");

bool nextPositionFromStore(clsDataSource &ds, const clsDataSource &container, int32_t &position)
{
    const auto reference = ds.ContainerReference();
    if (!reference) return false;
    auto rows = const_cast<clsDataSource &>(container).GetReference(reference->Name(), QString(),
                                                                     com::Variant::missing(), vybDefault, kPosizione);
    int32_t highest = 0;
    if (!rows->DataEmpty()) {
        // The rows read are walked on a copy of their cursor: moving the
        // data source itself would raise its move events at every row, and
        // a document's rows are numbered once per row added to it.
        const auto source = rows->Recordset();
        const auto walk = source->Clone();
        walk->setFilter(source->Filter());
        if (!walk->EOF_()) walk->MoveFirst();
        for (; !walk->EOF_(); walk->MoveNext()) {
            const com::Variant value = walk->Fields()->Item(kPosizione)->Value();
            if (!value.isNullish()) highest = std::max(highest, int32_t(value.toLong()));
        }
        walk->Close();
    }
    position = highest + 1;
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
