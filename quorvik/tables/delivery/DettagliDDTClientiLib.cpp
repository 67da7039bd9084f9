/*
 * Declares the table of free rows on customer notes, whose parent is the free-articles table, and
 * hands its events to the shared customer-note rules as the Free kind. It adds two things of its
 * own: a correlated code with an index, and a step that runs when a field changes, ahead of the
 * shared rules.
 */
#include "quorvik/tables/delivery/DettagliDDTClientiLib.h"

#include "quorvik/documents/rows/modGlobal_rowTotals.h"
#include "quorvik/tables/delivery/CustomerNoteRows_p.h"
#include "quorvik/tables/common/SaleRowAmounts.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefIndexes.h"

namespace quorvik {

namespace {

using namespace tables;

// Selects the free-row branch of the shared rules; it goes with the parent table "ArticoliLiberi"
// named below.
constexpr CustomerRowKind kKind = CustomerRowKind::Free;

// 2.3: whether the row is priced with VAT.
const IdentityDesign kIdentity = {.Version = 2.3,
                                  .Description = "Dettagli Liberi D.D.T Clienti",
                                  .ParentTable = "ArticoliLiberi",
                                  .IndirectChanges = false};

// Optional, and declared after the shared columns because it belongs to this table and not to the
// common set.
const ColumnDesign kCorrelated = {
    "CodiceCorrelato", krxdText, 32,
    {.Required = false,
     .Info = "Codice correlato con altro articolo (solitamente per il collegamento con relativa distinta base)"}};

} // namespace

void DettagliDDTClientiLib::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void DettagliDDTClientiLib::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    declareCustomerNoteRowColumns(col, kKind);
    declare(col, kCorrelated);
    inx.Add(QStringLiteral("Riferimento"), false, QStringLiteral("DettDDTRifLib"))->AddCol(QStringLiteral("Posizione"))->AddParent();
    // A separate index on the correlated code alone, so rows can be searched by it without going
    // through their note.
    inx.Add(QStringLiteral("CodiceCorrelato"), false, QStringLiteral("DettCorrDDTRifLib"));
}

void DettagliDDTClientiLib::OnNewRow(clsDataSource &ds) { presetNewCustomerNoteRow(ds, m_positions); }

void DettagliDDTClientiLib::OnUpdateRow(clsDataSource &ds)
{
    // Replaces a missing position before the row is written, since OnSelect sorts on it right
    // after Riferimento.
    if (ds.ColValueIsNull(QStringLiteral("Posizione"))) ds.setColValue(QStringLiteral("Posizione"), int32_t(0));
}

void DettagliDDTClientiLib::OnDeleteRow(clsDataSource &ds) { takeBackCustomerNoteRow(ds); }

void DettagliDDTClientiLib::OnBeforeUpdateField(clsDataSource &ds, QString &column) { beforeCustomerNoteRowField(ds, column); }

void DettagliDDTClientiLib::OnUpdateField(clsDataSource &ds, QString &column)
{
    // Comes before the row rules, so that these work on the parent article as this step leaves it
    // when a Descrizione is typed.
    takeStoredParentOfTypedKey(ds, column, QStringLiteral("Descrizione"));
    afterCustomerNoteRowField(ds, column, kKind);
}

void DettagliDDTClientiLib::OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &, QString &reference,
                                              bool &, bool &)
{
    afterCustomerNoteRowReference(ds, reference, kKind);
}

void DettagliDDTClientiLib::OnSelect(clsDataSource &ds)
{
    // Grouped selections get neither the container's date nor an order by row, as both concern
    // single rows and not groups.
    if (!ds.SelGroupBy().isEmpty()) return;
    modGlobal::AddContainerDateField(ds);
    ds.setSelOrderBy(
        QStringLiteral("DettagliDDTClientiLib.Riferimento,DettagliDDTClientiLib.Posizione,DettagliDDTClientiLib.OID"));
}

void DettagliDDTClientiLib::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    if (created) return;
    // This table's versions run apart from those of the warehouse rows: the same upgrade function
    // is called there with 2.4, 2.5 and 2.7. A threshold copied from one table to the other would
    // skip or repeat a conversion.
    upgradeCustomerNoteRows(ds, oldVersion, {1.4, 1.5, 1.7});
    // A table at 2.2 is marked here, one at 2.3 is not.
    if (oldVersion < 2.3) tables::markRowsPricedWithVat(ds, QStringLiteral("ArticoliLiberi"));
}

} // namespace quorvik
