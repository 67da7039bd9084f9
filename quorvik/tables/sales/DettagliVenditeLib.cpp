/*
 * Declares the table of free sale rows and hands its row events to the shared sale-row rules, with
 * the kind Free and, for numbering, the table's own m_positions. A field edit passes through two
 * handlers: the first takes the old value out of the running totals, the second adds the new one
 * and recomputes the amounts. The two Heard lists must name what those rules compare with, so a
 * rule for a further name has to be entered there too.
 */
#include "quorvik/tables/sales/DettagliVenditeLib.h"

#include "quorvik/tables/sales/SaleRowColumns_p.h"
#include "quorvik/tables/common/SaleRowAmounts.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefIndexes.h"
#include "table/clsTable.h"

namespace quorvik {

namespace {

using namespace tables;

constexpr SaleRowKind kKind = SaleRowKind::Free;

// 2.9: whether the row is priced with VAT.
const IdentityDesign kIdentity = {.Version = 2.9, .Description = "Dettagli Liberi Vendite", .ParentTable = "ArticoliLiberi", .IndirectChanges = false};

} // namespace

void DettagliVenditeLib::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void DettagliVenditeLib::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    // The quantity is declared apart from the shared columns because its description is a
    // parameter; nullptr leaves it without one.
    declare(col, saleRowQuantity(nullptr));
    declare(col, kSaleRowColumns);
    declare(col, ColumnDesign{"CodiceCorrelato", krxdText, 32,
                              {.Required = false,
                               .Info = "Codice correlato con altro articolo (solitamente per il collegamento con "
                                       "relativa distinta base)"}});
    // Riferimento and Posizione lead the index, the same two columns selectSaleRows sorts by
    // first.
    inx.Add(QStringLiteral("Riferimento"), false, QStringLiteral("DettVenRifLib"))->AddCol(QStringLiteral("Posizione"))->AddParent();
}

void DettagliVenditeLib::OnNewRow(clsDataSource &ds) { presetNewSaleRow(ds, kKind, m_positions); }

void DettagliVenditeLib::OnUpdateRow(clsDataSource &ds) { beforeWritingSaleRow(ds, kKind, m_positions); }

void DettagliVenditeLib::OnDeleteRow(clsDataSource &ds) { takeBackSaleRow(ds); }

void DettagliVenditeLib::OnBeforeUpdateField(clsDataSource &ds, QString &column) { beforeSaleRowField(ds, column); }

void DettagliVenditeLib::OnUpdateField(clsDataSource &ds, QString &column)
{
    // Runs before the amount rules, so that these work on the row with whatever parent the typed
    // description has brought in.
    takeStoredParentOfTypedKey(ds, column, QStringLiteral("Descrizione"));
    afterSaleRowField(ds, column, kKind);
}

std::optional<QStringList> DettagliVenditeLib::HeardColumns(const clsTable &table) const
{
    // The free rows' handler takes the typed description first.
    return saleRowHeardColumns(table) << QStringLiteral("Descrizione");
}

std::optional<QStringList> DettagliVenditeLib::HeardReferences(const clsTable &) const
{
    return saleRowHeardReferences();
}

void DettagliVenditeLib::OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &, QString &reference, bool &, bool &)
{
    afterSaleRowReference(ds, reference, kKind);
}

void DettagliVenditeLib::OnSelect(clsDataSource &ds) { selectSaleRows(ds, QStringLiteral("DettagliVenditeLib")); }

void DettagliVenditeLib::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    if (created) return;
    clsConnection &cn = *ds.Connection();
    const QString table = ds.Table()->Name();
    // Each step tests the old version by itself, so a table at 1.6 skips this one and runs the
    // later ones. The order matters: the unit price below is divided out of the ImportoFinale
    // filled here.
    if (oldVersion < 1.6)
        cn.ExecuteQueryDirect(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ImportoFinale=Importo+ImportoIVA"));
    // Rows with quantity 0 are left out because of the division. Abs keeps the price positive on
    // returns: -24.40 over a quantity of 2 gives 12.20.
    if (oldVersion < 1.7)
        cn.ExecuteQueryDirect(QStringLiteral("UPDATE ") + table
                              + QStringLiteral(" SET PrezzoUnitarioFinale=Abs(ImportoFinale/QuantitàScarico) WHERE "
                                               "QuantitàScarico<>0"));
    if (oldVersion < 1.9)
        cn.ExecuteQueryDirect(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET Posizione=0 WHERE Posizione Is Null"));
    if (oldVersion < 2.9) tables::markRowsPricedWithVat(ds, QStringLiteral("ArticoliLiberi"));
}

} // namespace quorvik
