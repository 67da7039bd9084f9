#include "quorvik/tables/cashbook/TipiAllegato.h"

#include "quorvik/tables/common/TableDesign.h"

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

void TipiAllegato::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void TipiAllegato::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    declare(col, kColumns);
    declare(inx, kIndexes);
}

void TipiAllegato::OnNewRow(clsDataSource &ds) { ds.setColValue(QStringLiteral("Note"), QString()); }

void TipiAllegato::OnUpdatedTableStruct(clsDataSource &ds, double, double, bool created)
{
    if (!created) return;
    addRow(ds, {{"Descrizione", "Dichiarazione di conformità C.E."}});
    addRow(ds, {{"Descrizione", "Schede di sicurezza"}});
    addRow(ds, {{"Descrizione", "Manuali d'uso/manutenzione"}});
}

} // namespace quorvik
