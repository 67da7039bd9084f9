/*
 * Declares the table of units of measure and fills it once, on creation, from a constant list.
 * Later changes to that list do not reach archives that already have the table.
 */
#include "quorvik/tables/articles/UnitaMisura.h"

#include "quorvik/tables/common/TableDesign.h"

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Description = "Unità di Misura", .Edit = krulUserAdmin, .Add = krulUserDefault};

const ColumnDesign kColumns[] = {
    {"Codice", krxdText, 16},
    {"Descrizione", krxdText, 64},
    {"Confezionamento", krxdText, 30},
    {"SimboloMisura", krxdText, 8},
    {"ElementiMultipli", krxdBoolean},
    {"Decimali", krxdBoolean},
};

// Code and description are each unique, so every seeded unit must differ in both. GrPzz and KgPzz
// share the packaging "Pezzi" and stay apart by "(gr)" and "(kg)" in their descriptions.
const IndexDesign kIndexes[] = {{"Codice", true}, {"Descrizione", true}};

// The rows below are filled by position, and `multiple` stands between packaging and symbol,
// unlike in the table's columns. Moving a field here means moving the values in every row.
struct Unit {
    const char *code, *description, *packaging;
    bool multiple;
    const char *symbol;
    bool decimals;
};
// The old archives wrote the accented letter of "Quantità" as "a'".
const Unit kUnits[] = {
    {"QntPzz", "Quantita' pezzi", "Pezzi", false, "Pz", false},
    {"QntCnf", "Quantita' confezioni", "Confezioni", true, "Cnf", false},
    {"QntPnc", "Quantita' pancali", "Pancali", true, "Pnc", false},
    {"GrBst", "Peso imbustati (gr)", "Buste", false, "Gr", false},
    {"GrSct", "Peso scatole (gr)", "Scatole", false, "Gr", true},
    {"GrPzz", "Peso pezzi (gr)", "Pezzi", false, "Gr", true},
    {"KgSct", "Peso scatole (kg)", "Scatole", false, "Kg", true},
    {"KgPzz", "Peso pezzi (kg)", "Pezzi", false, "Kg", true},
    {"TmpOre", "Ore", "", false, "Ore", false},
    {"Corpo", "A Corpo", "", false, "", false},
};

void seedUnits(clsDataSource &ds)
{
    // Columns are given by name, so their order in the table does not matter here. QntCnf, for
    // one, is stored with symbol Cnf, multiple elements and no decimals.
    for (const Unit &u : kUnits)
        addRow(ds, {{"Codice", u.code},
                    {"Descrizione", u.description},
                    {"Confezionamento", u.packaging},
                    {"ElementiMultipli", u.multiple},
                    {"SimboloMisura", u.symbol},
                    {"Decimali", u.decimals}});
}

} // namespace

void UnitaMisura::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void UnitaMisura::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    declare(col, kColumns);
    declare(inx, kIndexes);
}

void UnitaMisura::OnUpdatedTableStruct(clsDataSource &ds, double, double, bool created)
{
    if (created) seedUnits(ds);
}

} // namespace quorvik
