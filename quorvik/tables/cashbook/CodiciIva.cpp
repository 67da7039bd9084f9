#include "quorvik/tables/cashbook/CodiciIva.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/tables/common/EInvoiceCodes.h"
#include "quorvik/tables/common/TableDesign.h"

#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "database/itfNotifyEvent.h"
#include "datasource/clsDataSource.h"

namespace quorvik {

namespace {

using namespace tables;

// 1.6: a code of 0 % names the nature of its operations.
const IdentityDesign kIdentity = {.Version = 1.6, .Description = "Codici Iva"};

const ColumnDesign kColumns[] = {
    {"Codice", krxdText, 16},
    {"Descrizione", krxdText, 255},
    {"Percentuale", krxdDouble, 0, {.Edit = krulUserAdmin, .Add = krulUserAdmin}},
    {"CodiceCassaPredefinito", krxdInteger, 0, {.Info = "Codice del reparto predefinito nel registratore di cassa"}},
    // What a row at this code's 0 % carries in an e-invoice beside taxed
    // rows: the exchange system refuses a rate of 0 without its nature.
    {"NaturaSDI", krxdUCaseText, 4,
     {.Required = false,
      .Info = "Natura delle operazioni allo 0% con questo codice (esenzione IVA) " QV_SDI_CONFORMITY,
      .Edit = krulUserAdmin,
      .Choices = kNaturaSDIChoices}},
};

const IndexDesign kIndexes[] = {{"Codice", true}, {"Descrizione", false}, {"Percentuale", false}};

const QString kCodiceCassa = QStringLiteral("CodiceCassaPredefinito");

// The department code as it was before this data source changed it; 0
// while nothing is remembered.
com::Variant rememberedDepartment(const clsDataSource &ds) { return ds.MemoNums(kCodiceCassa); }

void rememberDepartmentBeforeChange(clsDataSource &ds)
{
    if (ds.RowAdding() || rememberedDepartment(ds).toDouble() != 0) return;
    ds.setMemoNums(kCodiceCassa, ds.ColValueNum(kCodiceCassa));
}

// Departments take their register code from their VAT code: a new default
// is offered to all of them. Refused, the question comes again at the next save.
void offerDepartmentToDepartments(clsDataSource &ds)
{
    if (ds.RowAdding() || !ds.ColValueChanging(kCodiceCassa)) return;
    const com::Variant current = ds.ColValueNum(kCodiceCassa);
    if (current.toDouble() == rememberedDepartment(ds).toDouble()) return;
    if (!ds.RaiseConfirmation(oqmtDataUpdate,
                              QStringLiteral("Il Codice Cassa Predefinito è stato variato, vuoi impostarlo in tutti i "
                                             "reparti correlati?"),
                              false, true))
        return;
    // The departments' table comes with the warehouse tables; until then no department refers to a code.
    if (ds.Database()->Tables()->Exist(QStringLiteral("Reparti"))) {
        const auto departments = ds.GetContainer(com::Variant(QStringLiteral("Reparti")));
        departments->setConfirmAllHierarchyModify(true);
        for (bool more = departments->RowFirst(); more; more = departments->RowNext()) {
            departments->setColValue(QStringLiteral("CodiceCassa"), current);
            departments->UpdateRow();
        }
    }
    ds.setMemoNums(kCodiceCassa, current);
}

void seedVATCodes(clsDataSource &ds)
{
    addRow(ds, {{"Codice", "00"}, {"Descrizione", "Fuori campo IVA"}, {"Percentuale", 0}});
    addRow(ds, {{"Codice", program().options.Default_CodiceIVA}, {"Descrizione", "IVA PREDEFINITA"}, {"Percentuale", 22}});
    addRow(ds, {{"Codice", "IVA10"}, {"Descrizione", "IVA al 10%"}, {"Percentuale", 10}});
    addRow(ds, {{"Codice", "IVA04"}, {"Descrizione", "IVA al 4%"}, {"Percentuale", 4}});
}

} // namespace

void CodiciIva::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void CodiciIva::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    declare(col, kColumns);
    declare(inx, kIndexes);
}

void CodiciIva::OnNewRow(clsDataSource &ds) { ds.setColValue(kCodiceCassa, 0); }

void CodiciIva::OnBeforeUpdateField(clsDataSource &ds, QString &column)
{
    if (column == kCodiceCassa) rememberDepartmentBeforeChange(ds);
}

void CodiciIva::OnUpdateRow(clsDataSource &ds) { offerDepartmentToDepartments(ds); }

void CodiciIva::OnUpdatedTableStruct(clsDataSource &ds, double, double, bool created)
{
    if (created) seedVATCodes(ds);
}

} // namespace quorvik
