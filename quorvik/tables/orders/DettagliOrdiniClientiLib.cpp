/*
 * Hooks the customer order rows for free articles to the shared order row rules, with
 * OrderRowKind::Free steering them to the free columns and to pricing from PrezzoVendita instead
 * of the price lists. Unlike the warehouse table, it first tries a typed Descrizione against the
 * stored free articles. The before and after field handlers work as a pair on the quantity on
 * order, and the position counter in m_positions serves the rows added through this object.
 */
#include "quorvik/tables/orders/DettagliOrdiniClientiLib.h"

#include "quorvik/tables/orders/OrderRows_p.h"
#include "quorvik/tables/common/SaleRowAmounts.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefIndexes.h"

namespace quorvik {

namespace {

using namespace tables;

constexpr OrderRowTable kTable = {OrderSide::Customer, OrderRowKind::Free, "DettagliOrdiniClientiLib"};

// 2.8: whether the row is priced with VAT.
const IdentityDesign kIdentity = {.Version = 2.8, .Description = "Dettagli Liberi Ordini Clienti", .ParentTable = "ArticoliLiberi", .IndirectChanges = false};

// The first step also runs on a table stored at exactly 1.2, because of its third value; the
// others need an older table. From 1.7, for instance, only 1.8 and 2.0 run. 1.8 must follow 1.7,
// whose ImportoFinale it divides.
const RowUpgrade kUpgrades[] = {
    {1.2, "QuantitàOrdine=Quantità", true},
    {1.7, "ImportoFinale=Importo+ImportoIVA"},
    {1.8, "PrezzoUnitarioFinale=Abs(ImportoFinale/QuantitàOrdine) WHERE QuantitàOrdine<>0"},
    {2.0, "Posizione=0 WHERE Posizione Is Null"},
};

} // namespace

void DettagliOrdiniClientiLib::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void DettagliOrdiniClientiLib::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    declare(col, customerOrderRowColumns(kTable.kind));
    inx.Add(QStringLiteral("Posizione"), false, QStringLiteral("DettOrdLib"))->AddParent();
    inx.Add(QStringLiteral("Riferimento"), false);
    inx.Add(QStringLiteral("DettagliOrdine"), false);
}

void DettagliOrdiniClientiLib::OnNewRow(clsDataSource &ds) { presetNewOrderRow(ds, kTable, m_positions); }

void DettagliOrdiniClientiLib::OnUpdateRow(clsDataSource &ds) { leaveNoPositionEmpty(ds); }

void DettagliOrdiniClientiLib::OnDeleteRow(clsDataSource &ds) { takeBackOrderRow(ds, kTable); }

void DettagliOrdiniClientiLib::OnBeforeUpdateField(clsDataSource &ds, QString &column) { beforeOrderRowField(ds, column, kTable); }

void DettagliOrdiniClientiLib::OnUpdateField(clsDataSource &ds, QString &column)
{
    // Goes before the common rules, so that they calculate from the row as this call leaves it,
    // article included.
    takeStoredParentOfTypedKey(ds, column, QStringLiteral("Descrizione"));
    afterOrderRowField(ds, column, kTable);
}

void DettagliOrdiniClientiLib::OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &, QString &reference, bool &, bool &)
{
    afterOrderRowReference(ds, reference, kTable);
}

void DettagliOrdiniClientiLib::OnSelect(clsDataSource &ds) { selectOrderRows(ds, kTable); }

void DettagliOrdiniClientiLib::OnSetParent(clsDataSource &ds, QString &) { linkOrderRowToArticle(ds, kTable); }

void DettagliOrdiniClientiLib::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    if (created) return;
    upgradeOrderRows(ds, oldVersion, kUpgrades);
    // Compared with the version before the upgrade, so a table stored at 2.0 skips all the steps
    // above and still gets its rows marked.
    if (oldVersion < 2.8) tables::markRowsPricedWithVat(ds, QStringLiteral("ArticoliLiberi"));
}

} // namespace quorvik
