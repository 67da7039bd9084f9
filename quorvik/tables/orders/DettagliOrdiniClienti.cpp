/*
 * Hooks the customer order rows for warehouse articles to the rules that the order row tables
 * share. kTable carries the side and kind of row, and the functions of OrderRows.cpp choose their
 * columns and calculations by it. A field change comes in two halves: OnBeforeUpdateField takes
 * the row's old quantity off the article's quantity on order, and OnUpdateField puts the new one
 * back, so neither may be dropped without the other.
 */
#include "quorvik/tables/orders/DettagliOrdiniClienti.h"

#include "quorvik/tables/orders/OrderRows_p.h"
#include "quorvik/tables/common/SaleRowAmounts.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefIndexes.h"

namespace quorvik {

namespace {

using namespace tables;

// selectOrderRows puts this name before the columns of its ORDER BY, so it must equal the table's
// real name.
constexpr OrderRowTable kTable = {OrderSide::Customer, OrderRowKind::Warehouse, "DettagliOrdiniClienti"};

// 2.2: whether the row is priced with VAT.
const IdentityDesign kIdentity = {.Version = 2.2, .ParentTable = "Articoli", .IndirectChanges = false};

// Order matters: 1.4 divides the ImportoFinale that 1.3 fills, and its WHERE keeps rows without a
// quantity out of the division. A table stored at 1.3 runs only 1.4 and 1.6.
const RowUpgrade kUpgrades[] = {
    {1.3, "ImportoFinale=Importo+ImportoIVA"},
    {1.4, "PrezzoUnitarioFinale=Abs(ImportoFinale/QuantitàOrdine) WHERE QuantitàOrdine<>0"},
    {1.6, "Posizione=0 WHERE Posizione Is Null"},
};

} // namespace

void DettagliOrdiniClienti::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void DettagliOrdiniClienti::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    declare(col, customerOrderRowColumns(kTable.kind));
    inx.Add(QStringLiteral("Posizione"), false, QStringLiteral("DettOrd"))->AddParent();
    inx.Add(QStringLiteral("Riferimento"), false);
}

void DettagliOrdiniClienti::OnNewRow(clsDataSource &ds) { presetNewOrderRow(ds, kTable, m_positions); }

void DettagliOrdiniClienti::OnUpdateRow(clsDataSource &ds) { leaveNoPositionEmpty(ds); }

void DettagliOrdiniClienti::OnDeleteRow(clsDataSource &ds) { takeBackOrderRow(ds, kTable); }

void DettagliOrdiniClienti::OnBeforeUpdateField(clsDataSource &ds, QString &column) { beforeOrderRowField(ds, column, kTable); }

void DettagliOrdiniClienti::OnUpdateField(clsDataSource &ds, QString &column) { afterOrderRowField(ds, column, kTable); }

void DettagliOrdiniClienti::OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &, QString &reference, bool &, bool &)
{
    afterOrderRowReference(ds, reference, kTable);
}

void DettagliOrdiniClienti::OnSelect(clsDataSource &ds) { selectOrderRows(ds, kTable); }

void DettagliOrdiniClienti::OnSetParent(clsDataSource &ds, QString &) { linkOrderRowToArticle(ds, kTable); }

void DettagliOrdiniClienti::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    // A table just created has no old rows to convert.
    if (created) return;
    upgradeOrderRows(ds, oldVersion, kUpgrades);
    if (oldVersion < 2.2) tables::markRowsPricedWithVat(ds, QStringLiteral("Articoli"));
}

} // namespace quorvik
