/*
 * Declares the warehouse rows of a sale and hands their events to the shared sale row functions,
 * so a change of behaviour there reaches this table too. It supplies the row kind, the position
 * data kept in m_positions between new and written rows, the table name for selection, and the
 * upgrade of stored tables.
 */
#include "quorvik/tables/sales/DettagliVendite.h"

#include "quorvik/tables/sales/SaleRowColumns_p.h"
#include "quorvik/tables/common/SaleRowAmounts.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefIndexes.h"
#include "table/clsTable.h"

namespace quorvik {

namespace {

using namespace tables;

// Passed to the shared functions that preset, write and react to changes, which treat the row
// according to it.
constexpr SaleRowKind kKind = SaleRowKind::Warehouse;

// 2.8: whether the row is priced with VAT.
const IdentityDesign kIdentity = {.Version = 2.8, .ParentTable = "Articoli", .IndirectChanges = false};

} // namespace

void DettagliVendite::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void DettagliVendite::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    // Only the description of the quantity is this table's own; the remaining columns come from
    // the shared list.
    declare(col, saleRowQuantity("Quantità di scarico dell'articolo"));
    declare(col, kSaleRowColumns);
    inx.Add(QStringLiteral("Riferimento"), false, QStringLiteral("DettVenRif"))->AddCol(QStringLiteral("Posizione"))->AddParent();
}

void DettagliVendite::OnNewRow(clsDataSource &ds) { presetNewSaleRow(ds, kKind, m_positions); }

void DettagliVendite::OnUpdateRow(clsDataSource &ds) { beforeWritingSaleRow(ds, kKind, m_positions); }

void DettagliVendite::OnDeleteRow(clsDataSource &ds) { takeBackSaleRow(ds); }

void DettagliVendite::OnBeforeUpdateField(clsDataSource &ds, QString &column) { beforeSaleRowField(ds, column); }

void DettagliVendite::OnUpdateField(clsDataSource &ds, QString &column) { afterSaleRowField(ds, column, kKind); }

std::optional<QStringList> DettagliVendite::HeardColumns(const clsTable &table) const
{
    return saleRowHeardColumns(table);
}

std::optional<QStringList> DettagliVendite::HeardReferences(const clsTable &) const
{
    return saleRowHeardReferences();
}

void DettagliVendite::OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &, QString &reference, bool &, bool &)
{
    afterSaleRowReference(ds, reference, kKind);
}

void DettagliVendite::OnSelect(clsDataSource &ds) { selectSaleRows(ds, QStringLiteral("DettagliVendite")); }

void DettagliVendite::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    // The steps below run from oldest to newest and build on each other: the final amount needs
    // Importo, and the final unit price needs the final amount. A table at 2.1 runs only the last
    // two.
    if (created) return;
    clsConnection &cn = *ds.Connection();
    const QString table = ds.Table()->Name();
    // Versions up to 1.2 kept the amount under an older name.
    if (oldVersion == 1.0) cn.ExecuteQueryDirect(QStringLiteral("UPDATE DettagliVendite SET Importo=Importo_Riga"));
    else if (oldVersion <= 1.2) cn.ExecuteQueryDirect(QStringLiteral("UPDATE DettagliVendite SET Importo=ImportoRiga"));
    // An Importo of 100 with 22 of VAT becomes 122.
    if (oldVersion < 1.9)
        cn.ExecuteQueryDirect(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ImportoFinale=Importo+ImportoIVA"));
    // Rows without a quantity are skipped to avoid dividing by zero. Abs keeps the price positive
    // when the signs differ: 122 over -4 gives 30.5.
    if (oldVersion < 2)
        cn.ExecuteQueryDirect(QStringLiteral("UPDATE ") + table
                              + QStringLiteral(" SET PrezzoUnitarioFinale=Abs(ImportoFinale/QuantitàScarico) WHERE "
                                               "QuantitàScarico<>0"));
    if (oldVersion < 2.2)
        cn.ExecuteQueryDirect(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET Posizione=0 WHERE Posizione Is Null"));
    if (oldVersion < 2.8) tables::markRowsPricedWithVat(ds, QStringLiteral("Articoli"));
}

} // namespace quorvik
