/*
 * Declares the table of a supply's free rows and runs them through the same supply-row rules as
 * the article rows, with kKind set to Free. It differs in its parent table, in its own
 * CodiceCorrelato column and in what happens when a description is typed: the row first goes
 * through takeStoredParentOfTypedKey and then through the shared field rule. Selects are sorted by
 * supply and position, and older tables are converted by numbered steps.
 */
#include "quorvik/tables/supplies/DettagliFornitureLib.h"

#include "quorvik/documents/rows/modGlobal_rowTotals.h"
#include "quorvik/tables/supplies/SupplyRowColumns_p.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefIndexes.h"
#include "table/clsTable.h"

namespace quorvik {

namespace {

using namespace tables;

constexpr SupplyRowKind kKind = SupplyRowKind::Free;

const IdentityDesign kIdentity = {
    .Version = 2.2, .Description = "Dettagli Liberi Forniture", .ParentTable = "ArticoliLiberi", .IndirectChanges = false};

const ColumnDesign kAmount = {"Importo", krxdCurrency, 0,
                              {.Info = "Importo totale della riga (Prezzo Unitario * QuantitàCarico)"}};
const ColumnDesign kCorrelated = {
    "CodiceCorrelato", krxdText, 32,
    {.Required = false,
     .Info = "Codice correlato con altro articolo (solitamente per il collegamento con relativa distinta base)"}};

// Matched by index with the limits in OnUpdatedTableStruct, so a step and its limit are added at
// the same place in both lists. The list price is copied here without a condition: a row with a
// Null unit price ends with a Null list price too.
const UpgradeSql kSteps[] = {
    {"SET ImportoFinale=Importo+ImportoIVA"},
    {"SET ImportoListino=PrezzoUnitario"},
    {"SET Posizione=0 WHERE Posizione Is Null"},
};

} // namespace

void DettagliFornitureLib::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void DettagliFornitureLib::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    declare(col, kSupplyRowHead);
    declare(col, kAmount);
    declare(col, kSupplyRowAmounts);
    declare(col, kSupplyRowTail);
    // Declared after the shared columns and not required, so a free row may go without it.
    declare(col, kCorrelated);
    inx.Add(QStringLiteral("Riferimento"), false, QStringLiteral("DettForRifLib"))->AddCol(QStringLiteral("Posizione"))->AddParent();
}

void DettagliFornitureLib::OnNewRow(clsDataSource &ds) { presetNewSupplyRow(ds, kKind, m_positions); }

void DettagliFornitureLib::OnUpdateRow(clsDataSource &ds) { beforeWritingSupplyRow(ds, kKind, m_positions); }

void DettagliFornitureLib::OnDeleteRow(clsDataSource &ds) { takeBackSupplyRow(ds, kKind); }

void DettagliFornitureLib::OnBeforeUpdateField(clsDataSource &ds, QString &column) { beforeSupplyRowField(ds, column, kKind); }

void DettagliFornitureLib::OnUpdateField(clsDataSource &ds, QString &column)
{
    // Comes before the shared rule so that the rule works on the row as this call leaves it. Only
    // Descrizione is named as the key, which is why HeardColumns adds that column to the shared
    // list.
    takeStoredParentOfTypedKey(ds, column, QStringLiteral("Descrizione"));
    afterSupplyRowField(ds, column, kKind);
}

std::optional<QStringList> DettagliFornitureLib::HeardColumns(const clsTable &table) const
{
    // The free rows' handler takes the typed description first.
    return supplyRowHeardColumns(table) << QStringLiteral("Descrizione");
}

std::optional<QStringList> DettagliFornitureLib::HeardReferences(const clsTable &) const
{
    return supplyRowHeardReferences();
}

void DettagliFornitureLib::OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &, QString &reference, bool &,
                                          bool &)
{
    afterSupplyRowReference(ds, reference, kKind);
}

void DettagliFornitureLib::OnSelect(clsDataSource &ds)
{
    // Grouped queries keep their own fields and order; a sort by position or OID would not be
    // valid SQL for them.
    if (!ds.SelGroupBy().isEmpty()) return;
    modGlobal::AddContainerDateField(ds);
    ds.setSelOrderBy(QStringLiteral("DettagliFornitureLib.Riferimento,DettagliFornitureLib.Posizione,DettagliFornitureLib.OID"));
}

void DettagliFornitureLib::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    if (created) return;
    const double below[] = {1.6, 1.7, 1.9};
    const QString update = QStringLiteral("UPDATE ") + ds.Table()->Name() + QLatin1Char(' ');
    // The limits are tested one by one against the version before the upgrade. From 1.6 the first
    // step is skipped, since 1.6 is not below 1.6, and the other two run.
    for (size_t i = 0; i < std::size(kSteps); ++i)
        if (oldVersion < below[i]) ds.Connection()->ExecuteQueryDirect(update + QString::fromUtf8(kSteps[i].jet));
}

} // namespace quorvik
