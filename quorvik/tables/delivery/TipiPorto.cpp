/*
 * Keeps a lookup of descriptions with notes, seeded at creation with a blank row and two terms;
 * field edits and deletions pass through the guards for the blank description.
 */
#include "quorvik/tables/delivery/TipiPorto.h"

#include "quorvik/tables/common/TableDesign.h"
#include "quorvik/tables/delivery/BlankDescription_p.h"

#include "datasource/clsDataSource.h"

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Edit = krulUserAdmin, .Add = krulUserDefault};

const ColumnDesign kColumns[] = {
    {"Descrizione", krxdText, 32},
    {"Note", krxdText, 255},
};

const IndexDesign kIndexes[] = {{"Descrizione", true}};

} // namespace

void TipiPorto::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void TipiPorto::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    declare(col, kColumns);
    declare(inx, kIndexes);
}

// The notes start as an empty text rather than being left unset.
void TipiPorto::OnNewRow(clsDataSource &ds) { ds.setColValue(QStringLiteral("Note"), QString()); }

// The guard also runs when only the notes change, because the column is not looked at.
void TipiPorto::OnBeforeUpdateField(clsDataSource &ds, QString &) { keepBlankDescriptionRow(ds); }

void TipiPorto::OnDeleteRow(clsDataSource &ds) { keepBlankDescriptionRowOnDelete(ds); }

void TipiPorto::OnUpdatedTableStruct(clsDataSource &ds, double, double, bool created)
{
    // Existing tables are left as they are; a second seeding would add the same terms again.
    if (!created) return;
    for (const char *terms : {"", "Franco", "Assegnato"}) addRow(ds, {{"Descrizione", terms}});
}

} // namespace quorvik
