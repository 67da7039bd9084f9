/*
 * Hooks the supplier order rows for free articles to the shared order row rules. Combining the
 * supplier side with the free kind means that a changed purchase price becomes the list price as
 * it stands, with no supplier price looked up, and that an amount entered without a quantity does
 * not produce one. Descrizione is the typed key by which a stored free article is taken up.
 */
#include "quorvik/tables/orders/DettagliOrdiniFornitoriLib.h"

#include "quorvik/tables/orders/OrderRows_p.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefIndexes.h"

namespace quorvik {

namespace {

using namespace tables;

constexpr OrderRowTable kTable = {OrderSide::Supplier, OrderRowKind::Free, "DettagliOrdiniFornitoriLib"};

const IdentityDesign kIdentity = {.Version = 2.5, .Description = "Dettagli Liberi Ordini Fornitori", .ParentTable = "ArticoliLiberi", .IndirectChanges = false};

// Step 1.2 includes tables stored at exactly 1.2. It reads Quantità, which supplierOrderRowColumns
// does not list, so the old column must still be in the table when the step runs.
const RowUpgrade kUpgrades[] = {
    {1.2, "QuantitàOrdine=Quantità", true},
    {1.9, "ImportoFinale=Importo+ImportoIVA"},
    {2.0, "ImportoListino=PrezzoUnitario"},
    {2.2, "Posizione=0 WHERE Posizione Is Null"},
};

} // namespace

void DettagliOrdiniFornitoriLib::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void DettagliOrdiniFornitoriLib::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    declare(col, supplierOrderRowColumns(kTable.kind));
    inx.Add(QStringLiteral("Posizione"), false, QStringLiteral("DettOrdForLib"))->AddParent();
}

void DettagliOrdiniFornitoriLib::OnNewRow(clsDataSource &ds) { presetNewOrderRow(ds, kTable, m_positions); }

void DettagliOrdiniFornitoriLib::OnUpdateRow(clsDataSource &ds) { leaveNoPositionEmpty(ds); }

void DettagliOrdiniFornitoriLib::OnDeleteRow(clsDataSource &ds) { takeBackOrderRow(ds, kTable); }

void DettagliOrdiniFornitoriLib::OnBeforeUpdateField(clsDataSource &ds, QString &column) { beforeOrderRowField(ds, column, kTable); }

void DettagliOrdiniFornitoriLib::OnUpdateField(clsDataSource &ds, QString &column)
{
    // The article has to be settled first: the common rules that follow read its Tipologia and
    // prices through the row.
    takeStoredParentOfTypedKey(ds, column, QStringLiteral("Descrizione"));
    afterOrderRowField(ds, column, kTable);
}

void DettagliOrdiniFornitoriLib::OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &, QString &reference, bool &, bool &)
{
    afterOrderRowReference(ds, reference, kTable);
}

void DettagliOrdiniFornitoriLib::OnSelect(clsDataSource &ds) { selectOrderRows(ds, kTable); }

void DettagliOrdiniFornitoriLib::OnSetParent(clsDataSource &ds, QString &) { linkOrderRowToArticle(ds, kTable); }

void DettagliOrdiniFornitoriLib::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    if (!created) upgradeOrderRows(ds, oldVersion, kUpgrades);
}

} // namespace quorvik
