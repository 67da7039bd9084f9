/*
 * Hooks the supplier order rows for warehouse articles to the shared order row rules.
 * OrderSide::Supplier makes those rules use QuantitàCaricata as the evaded quantity,
 * QuantitàInOrdineFornitori as the article's total, and the purchase price calculations. The row
 * counts on order whatever the order's own kind, since only customer orders are checked for being
 * quotes.
 */
#include "quorvik/tables/orders/DettagliOrdiniFornitori.h"

#include "quorvik/tables/orders/OrderRows_p.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefIndexes.h"

namespace quorvik {

namespace {

using namespace tables;

constexpr OrderRowTable kTable = {OrderSide::Supplier, OrderRowKind::Warehouse, "DettagliOrdiniFornitori"};

const IdentityDesign kIdentity = {.Version = 2.0, .ParentTable = "Articoli", .IndirectChanges = false};

// Each step is an UPDATE over the whole table, run when the stored version is below the step's. A
// step added with a version no higher than the stored one would be skipped for that table.
const RowUpgrade kUpgrades[] = {
    {1.5, "ImportoFinale=Importo+ImportoIVA"},
    {1.6, "ImportoListino=PrezzoUnitario"},
    {1.8, "Posizione=0 WHERE Posizione Is Null"},
};

} // namespace

void DettagliOrdiniFornitori::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void DettagliOrdiniFornitori::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    declare(col, supplierOrderRowColumns(kTable.kind));
    // Positions can repeat: the 1.8 upgrade and OnUpdateRow both write 0 where there was none.
    inx.Add(QStringLiteral("Posizione"), false, QStringLiteral("DettOrdFor"))->AddParent();
}

void DettagliOrdiniFornitori::OnNewRow(clsDataSource &ds) { presetNewOrderRow(ds, kTable, m_positions); }

void DettagliOrdiniFornitori::OnUpdateRow(clsDataSource &ds) { leaveNoPositionEmpty(ds); }

void DettagliOrdiniFornitori::OnDeleteRow(clsDataSource &ds) { takeBackOrderRow(ds, kTable); }

void DettagliOrdiniFornitori::OnBeforeUpdateField(clsDataSource &ds, QString &column) { beforeOrderRowField(ds, column, kTable); }

void DettagliOrdiniFornitori::OnUpdateField(clsDataSource &ds, QString &column) { afterOrderRowField(ds, column, kTable); }

void DettagliOrdiniFornitori::OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &, QString &reference, bool &, bool &)
{
    afterOrderRowReference(ds, reference, kTable);
}

void DettagliOrdiniFornitori::OnSelect(clsDataSource &ds) { selectOrderRows(ds, kTable); }

void DettagliOrdiniFornitori::OnSetParent(clsDataSource &ds, QString &) { linkOrderRowToArticle(ds, kTable); }

void DettagliOrdiniFornitori::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    if (!created) upgradeOrderRows(ds, oldVersion, kUpgrades);
}

} // namespace quorvik
