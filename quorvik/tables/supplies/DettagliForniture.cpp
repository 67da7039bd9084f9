/*
 * Declares the table of a supply's article rows and hands the row events to the rules it shares
 * with the free rows, kKind telling those rules which of the two is asking. New rows and writes
 * pass the same m_positions, so both work on one record of the positions. What is settled here is
 * the order of the columns, the sort order of a select and the conversion of a table stored at an
 * older version.
 */
#include "quorvik/tables/supplies/DettagliForniture.h"

#include "quorvik/documents/rows/modGlobal_rowTotals.h"
#include "quorvik/tables/supplies/SupplyRowColumns_p.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefIndexes.h"
#include "table/clsTable.h"

namespace quorvik {

namespace {

using namespace tables;

constexpr SupplyRowKind kKind = SupplyRowKind::Warehouse;

const IdentityDesign kIdentity = {.Version = 3.4, .ParentTable = "Articoli", .IndirectChanges = false};

const ColumnDesign kAmount = {"Importo", krxdCurrency, 0,
                              {.Info = "Importo totale netto della riga (Prezzo Unitario * Quantità)"}};
const ColumnDesign kCharges = {"ImportoParzialeOneri", krxdCurrency, 0,
                               {.Info = "Importo delle spese relative al dettaglio corrente (netto)", .Edit = krulUserSystem}};

// Each step pairs by index with a limit in OnUpdatedTableStruct, so both lists must grow together:
// a step without its limit would read past the end of that array. The second step leaves the list
// price alone where the unit price is Null.
const UpgradeSql kSteps[] = {
    {"SET ImportoFinale=Importo+ImportoIVA"},
    {"SET ImportoListino=PrezzoUnitario WHERE Not PrezzoUnitario Is Null"},
    {"SET Posizione=0 WHERE Posizione Is Null"},
};

} // namespace

void DettagliForniture::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void DettagliForniture::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    declare(col, kSupplyRowHead);
    declare(col, kAmount);
    declare(col, kSupplyRowAmounts);
    declare(col, kCharges);
    declare(col, kSupplyRowTail);
    // Starts with Riferimento and Posizione, the first two columns OnSelect sorts by.
    inx.Add(QStringLiteral("Riferimento"), false, QStringLiteral("DettForRif"))->AddCol(QStringLiteral("Posizione"))->AddParent();
}

void DettagliForniture::OnNewRow(clsDataSource &ds) { presetNewSupplyRow(ds, kKind, m_positions); }

void DettagliForniture::OnUpdateRow(clsDataSource &ds) { beforeWritingSupplyRow(ds, kKind, m_positions); }

void DettagliForniture::OnDeleteRow(clsDataSource &ds) { takeBackSupplyRow(ds, kKind); }

void DettagliForniture::OnMove(clsDataSource &ds) { supplyRowMoved(ds); }

void DettagliForniture::OnBeforeUpdateField(clsDataSource &ds, QString &column) { beforeSupplyRowField(ds, column, kKind); }

void DettagliForniture::OnUpdateField(clsDataSource &ds, QString &column) { afterSupplyRowField(ds, column, kKind); }

std::optional<QStringList> DettagliForniture::HeardColumns(const clsTable &table) const
{
    return supplyRowHeardColumns(table);
}

std::optional<QStringList> DettagliForniture::HeardReferences(const clsTable &) const
{
    return supplyRowHeardReferences();
}

void DettagliForniture::OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &, QString &reference, bool &,
                                          bool &)
{
    afterSupplyRowReference(ds, reference, kKind);
}

void DettagliForniture::OnSelect(clsDataSource &ds)
{
    // A grouped query leaves untouched, because SQL refuses to sort by columns such as OID that
    // are neither grouped nor aggregated.
    if (!ds.SelGroupBy().isEmpty()) return;
    modGlobal::AddContainerDateField(ds);
    // OID settles ties: two rows at position 0 with OID 7 and 12 come out in that order.
    ds.setSelOrderBy(QStringLiteral("DettagliForniture.Riferimento,DettagliForniture.Posizione,DettagliForniture.OID"));
}

void DettagliForniture::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    if (created) return;
    const double below[] = {2.6, 2.9, 3.1};
    const QString update = QStringLiteral("UPDATE ") + ds.Table()->Name() + QLatin1Char(' ');
    // A table at version 3.0 is past 2.6 and 2.9 but below 3.1, so it runs the third step alone;
    // one at 2.5 runs all three in order.
    for (size_t i = 0; i < std::size(kSteps); ++i)
        if (oldVersion < below[i]) ds.Connection()->ExecuteQueryDirect(update + QString::fromUtf8(kSteps[i].jet));
}

} // namespace quorvik
