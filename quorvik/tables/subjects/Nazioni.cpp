/*
 * Declares the nations, adds Italia with the code IT when the table is created, and from then on
 * refuses to change or delete that row, because the presets of new towns refer to it by name.
 */
#include "quorvik/tables/subjects/Nazioni.h"

#include "quorvik/tables/common/TableDesign.h"

#include "datasource/clsDataSource.h"

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Version = 1.1};

const ColumnDesign kColumns[] = {
    {"Descrizione", krxdText, 127, {.Info = "Nome della Nazione", .ItalianName = "Nome"}},
    {"Codice", krxdUCaseText, 3,
     {.Required = false,
      .Info = "Codice della Nazione (di norma secondo lo standard ISO 3166-1 alpha-2 code, es. IT per Italia)"}},
};

// With unique names there is at most one row for the guards below to protect.
const IndexDesign kIndexes[] = {{"Descrizione", true}};

// New towns point at it; spelled otherwise ("ITALIA", "Italia ") a nation
// is an ordinary row.
bool isItaly(const clsDataSource &ds) { return textIs(ds, QStringLiteral("Descrizione"), QStringLiteral("Italia")); }

void keepItaly(clsDataSource &ds)
{
    // Without the exemption for rows being added, the seeded row, once named Italia, could be
    // refused before it received its code.
    if (isItaly(ds) && !ds.RowAdding()) refuseChange(ds);
}

void keepItalyInArchive(clsDataSource &ds)
{
    if (isItaly(ds)) refuseDeletion(ds);
}

} // namespace

void Nazioni::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void Nazioni::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    declare(col, kColumns);
    declare(inx, kIndexes);
}

// The column is not looked at, so the code of Italia is as fixed as its name.
void Nazioni::OnBeforeUpdateField(clsDataSource &ds, QString &) { keepItaly(ds); }

void Nazioni::OnDeleteRow(clsDataSource &ds) { keepItalyInArchive(ds); }

void Nazioni::OnUpdatedTableStruct(clsDataSource &ds, double, double, bool created)
{
    if (created) addRow(ds, {{"Descrizione", "Italia"}, {"Codice", "IT"}});
}

} // namespace quorvik
