#include "quorvik/tables/subjects/PuntiVendita.h"

#include "quorvik/tables/common/TableDesign.h"

#include "datasource/clsDataSource.h"

#include "os/modOSWinUtil.h"

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Description = "Punti Vendita/Distribuzione"};

const ColumnDesign kColumns[] = {
    {"Codice", krxdText, 1, {.Edit = krulUserSystem, .Add = krulUserAdmin}},
    {"Descrizione", krxdText, 64,
     {.Info = "Ragione sociale del punto vendita o punto distribuzione", .Edit = krulUserAdmin}},
    {"Indirizzo", krxdText, 64},
    {"Telefono", krxdText, 32},
    {"Fax", krxdText, 32},
    {"Note", krxdText, 255},
};

const IndexDesign kIndexes[] = {{"Codice", true}, {"Descrizione", true}};

void presetNewPointOfSale(clsDataSource &ds)
{
    for (const char *column : {"Indirizzo", "Telefono", "Fax", "Note"}) ds.setColValue(QString::fromLatin1(column), QString());
}

// One digit: at most ten points of sale.
void requireNumericCode(clsDataSource &ds)
{
    if (!modOSWinUtil::IsNumericValue(ds.ColValue(QStringLiteral("Codice"))))
        ds.RaiseException(QStringLiteral("Il Codice deve essere numerico"));
}

} // namespace

void PuntiVendita::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void PuntiVendita::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    declare(col, kColumns);
    declare(inx, kIndexes);
}

void PuntiVendita::OnNewRow(clsDataSource &ds) { presetNewPointOfSale(ds); }

void PuntiVendita::OnUpdateRow(clsDataSource &ds) { requireNumericCode(ds); }

void PuntiVendita::OnUpdatedTableStruct(clsDataSource &ds, double, double, bool created)
{
    if (created) addRow(ds, {{"Codice", "0"}, {"Descrizione", "Sede"}});
}

} // namespace quorvik
