#include "quorvik/tables/cashbook/TabellePersonali.h"

#include "quorvik/tables/common/TableDesign.h"

#include "datasource/clsDataSource.h"

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Version = 1.4, .Add = krulUserAdmin, .Delete = krulUserAdmin};

const ColumnDesign kColumns[] = {
    {"NomeTabella", krxdText, 24, {.Info = "Nome della tabella personale", .Edit = krulUserAdmin}},
    {"Descrizione", krxdText, 127, {.Info = "Descrizione della tabella"}},
    {"SequenzaCampi", krxdText, 127,
     {.Required = false,
      .Info = "Sequenza di presentazione dei campi nella forma: NomeCampo1,NomeCampo2,...",
      .Edit = krulUserAdmin}},
    {"OrdinamentoDati", krxdText, 127,
     {.Required = false,
      .Info = "Sequenza di ordinamento dei dati nella forma: NomeCampo1,NomeCampo2,...",
      .Edit = krulUserAdmin}},
    {"Visibile", krxdBoolean, 0, {.Info = "Attiva la visibilità nel menù principale", .Edit = krulUserAdmin}},
    {"Versione", krxdDouble, 0, {.Edit = krulUserSystem}},
};

const ReferenceDesign kReferences[] = {
    {"Campi", "CampiPersonali",
     {.Multiple = true,
      .Owner = true,
      .CodeColumn = "Nome",
      .DescriptionColumns = "Descrizione,IndiceSequenza",
      .Edit = krulUserAdmin}},
};

// A second table of the same name is refused by its unique index.
const IndexDesign kIndexes[] = {{"NomeTabella", true}, {"Descrizione", false}};

const double kFirstVersion = 1;
const double kVersionStep = 0.1;

} // namespace

void TabellePersonali::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void TabellePersonali::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref)
{
    declare(col, kColumns);
    declare(ref, kReferences);
    declare(inx, kIndexes);
}

void TabellePersonali::OnNewRow(clsDataSource &ds)
{
    ds.setColValue(QStringLiteral("Versione"), kFirstVersion);
    ds.setColValue(QStringLiteral("Visibile"), true);
}

// Each saved change gives the table a new version, which rebuilds it. A
// form's validation pass before the write is no save of its own: counted
// there too, one change would add two steps.
void TabellePersonali::OnUpdateRow(clsDataSource &ds)
{
    if (ds.RowValidating()) return;
    if (ds.RowChanging(false, false)) ds.setColValueAdd(QStringLiteral("Versione"), kVersionStep);
}

} // namespace quorvik
