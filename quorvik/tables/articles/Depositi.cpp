#include "quorvik/tables/articles/Depositi.h"

#include "quorvik/documents/flows/modGlobal_codes.h"
#include "quorvik/tables/common/TableDesign.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Version = 1.2, .Description = "Depositi / Magazzini"};

const ColumnDesign kColumns[] = {
    {"Codice", krxdUCaseText, 8, {.Info = "Codice identificativo"}},
    {"Deposito", krxdText, 32, {.Info = "Nome del Deposito / Magazzino articoli"}},
    {"Descrizione", krxdText, 128, {.Info = "Descrizione / Dettagli del Deposito o del Magazzino"}},
};

const IndexDesign kIndexes[] = {{"Codice", true}, {"Deposito", true}};

const QString kCodice = QStringLiteral("Codice");
constexpr int16_t kCodeLength = 2;

void presetNewStore(clsDataSource &ds)
{
    ds.setColValue(QStringLiteral("Descrizione"), QString());
    if (ds.Connection()->State() != krcsCheckUpdating) modGlobal::AssignNextCode(ds, kCodice, kCodeLength);
}

// Stores of the old layout had no code: each gets one, in table order,
// except the sales warehouse, which keeps the empty code. A store whose
// code is Null is given one like the others: an empty code for every such
// store would repeat the sales warehouse's, which the unique code refuses.
void giveStoresTheirCodes(clsDataSource &ds)
{
    for (bool more = !ds.DataEmpty() && !ds.RowInvalid(); more; more = ds.RowNext()) {
        const bool salesWarehouse = textIs(ds, QStringLiteral("Deposito"), QStringLiteral("Magazzino"));
        if (salesWarehouse && ds.ColValueIsNull(kCodice)) ds.setColValue(kCodice, QString());
        else if (!salesWarehouse && (ds.ColValueIsNull(kCodice) || textIs(ds, kCodice, QString())))
            modGlobal::AssignNextCode(ds, kCodice, kCodeLength);
        else continue;
        ds.UpdateRow();
    }
}

} // namespace

void Depositi::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void Depositi::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    declare(col, kColumns);
    declare(inx, kIndexes);
}

void Depositi::OnNewRow(clsDataSource &ds) { presetNewStore(ds); }

void Depositi::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    if (created) addRow(ds, {{"Codice", ""}, {"Deposito", "Magazzino"}, {"Descrizione", "Materiale da vendere"}});
    else if (oldVersion < 1.2) giveStoresTheirCodes(ds);
}

} // namespace quorvik
