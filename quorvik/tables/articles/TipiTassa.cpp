/*
 * Declares the table of tax and contribution kinds and fills a new one with two rows. Later
 * openings leave the rows alone, so users' changes to them are kept.
 */
#include "quorvik/tables/articles/TipiTassa.h"

#include "quorvik/tables/common/TableDesign.h"

#include "datasource/clsDataSource.h"

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {
    .Version = 1.0, .Description = "Tipi Tassa / Contributo", .Edit = krulUserAdmin, .Add = krulUserDefault};

// Choices lists value and caption in turn: 0 shows TASSE, 1 shows CONTRIBUTI. The numbers in
// seedTaxKinds follow these pairs, so COBAT is a tax and RAEE a contribution.
const ColumnDesign kColumns[] = {
    {"Descrizione", krxdText, 32},
    {"Tipo", krxdInteger, 0, {.Choices = "0|TASSE|1|CONTRIBUTI"}},
    {"Abilitato", krxdBoolean, 0, {.Info = "Indica se la Tassa/Contributo è abilitato"}},
};

const IndexDesign kIndexes[] = {{"Descrizione", true}};

void seedTaxKinds(clsDataSource &ds)
{
    addRow(ds, {{"Descrizione", "COBAT"}, {"Tipo", 0}});
    addRow(ds, {{"Descrizione", "RAEE"}, {"Tipo", 1}});
}

} // namespace

void TipiTassa::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void TipiTassa::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    declare(col, kColumns);
    declare(inx, kIndexes);
}

// A kind added by hand starts out enabled.
void TipiTassa::OnNewRow(clsDataSource &ds) { ds.setColValue(QStringLiteral("Abilitato"), true); }

void TipiTassa::OnUpdatedTableStruct(clsDataSource &ds, double, double, bool created)
{
    if (created) seedTaxKinds(ds);
}

} // namespace quorvik
