/*
 * Refuses to change or delete a row whose Descrizione reads as empty text, Null included; the
 * change is refused only on stored rows, so new ones can be filled in.
 */
#include "quorvik/tables/delivery/BlankDescription_p.h"

#include "quorvik/tables/common/TableRules.h"

#include "datasource/clsDataSource.h"

namespace quorvik::tables {

namespace {

bool isBlankRow(const clsDataSource &ds) { return textIs(ds, QStringLiteral("Descrizione"), QString()); }

} // namespace

void keepBlankDescriptionRow(clsDataSource &ds)
{
    if (isBlankRow(ds) && editingStoredRow(ds)) refuseChange(ds);
}

void keepBlankDescriptionRowOnDelete(clsDataSource &ds)
{
    if (isBlankRow(ds)) refuseDeletion(ds);
}

} // namespace quorvik::tables
