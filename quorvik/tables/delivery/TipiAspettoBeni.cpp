/*
 * Defines a one-column lookup of descriptions, fills it with starting rows when the table is
 * created and hands edits and deletions to the shared guards for the blank description.
 */
#include "quorvik/tables/delivery/TipiAspettoBeni.h"

#include "quorvik/tables/common/TableDesign.h"
#include "quorvik/tables/delivery/BlankDescription_p.h"

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Edit = krulUserAdmin, .Add = krulUserDefault};

const ColumnDesign kColumns[] = {{"Descrizione", krxdText, 32}};

const IndexDesign kIndexes[] = {{"Descrizione", true}};

} // namespace

void TipiAspettoBeni::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void TipiAspettoBeni::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    declare(col, kColumns);
    declare(inx, kIndexes);
}

// The column name is ignored, so the guard runs whichever field changes.
void TipiAspettoBeni::OnBeforeUpdateField(clsDataSource &ds, QString &) { keepBlankDescriptionRow(ds); }

void TipiAspettoBeni::OnDeleteRow(clsDataSource &ds) { keepBlankDescriptionRowOnDelete(ds); }

void TipiAspettoBeni::OnUpdatedTableStruct(clsDataSource &ds, double, double, bool created)
{
    // Seeding happens only at creation, so an upgrade does not bring back rows that users have
    // deleted.
    if (!created) return;
    for (const char *look : {"", "A VISTA", "BUSTE", "SCATOLE"}) addRow(ds, {{"Descrizione", look}});
}

} // namespace quorvik
