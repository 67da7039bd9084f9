/*
 * Declares the table of warehouse rows on customer notes and passes its row events to the shared
 * customer-note rules, with the Warehouse kind where they need it. What is settled here is what
 * belongs to this table alone: its identity, index, sort order and upgrade thresholds.
 */
#include "quorvik/tables/delivery/DettagliDDTClienti.h"

#include "quorvik/documents/rows/modGlobal_rowTotals.h"
#include "quorvik/tables/delivery/CustomerNoteRows_p.h"
#include "quorvik/tables/common/SaleRowAmounts.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefIndexes.h"

namespace quorvik {

namespace {

using namespace tables;

// Must agree with the parent table "Articoli" below: the same kind goes to the column declaration
// and to the field and reference rules.
constexpr CustomerRowKind kKind = CustomerRowKind::Warehouse;

// 3.4: whether the row is priced with VAT.
const IdentityDesign kIdentity = {
    .Version = 3.4, .Description = "Dettagli D.D.T Clienti", .ParentTable = "Articoli", .IndirectChanges = false};

} // namespace

void DettagliDDTClienti::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void DettagliDDTClienti::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    declareCustomerNoteRowColumns(col, kKind);
    inx.Add(QStringLiteral("Riferimento"), false, QStringLiteral("DettDDTRif"))->AddCol(QStringLiteral("Posizione"))->AddParent();
}

void DettagliDDTClienti::OnNewRow(clsDataSource &ds) { presetNewCustomerNoteRow(ds, m_positions); }

void DettagliDDTClienti::OnUpdateRow(clsDataSource &ds)
{
    // Position is a sort key in OnSelect, so no row is saved with a null there. Rows left at 0
    // under the same Riferimento fall back on OID order.
    if (ds.ColValueIsNull(QStringLiteral("Posizione"))) ds.setColValue(QStringLiteral("Posizione"), int32_t(0));
}

void DettagliDDTClienti::OnDeleteRow(clsDataSource &ds) { takeBackCustomerNoteRow(ds); }

void DettagliDDTClienti::OnBeforeUpdateField(clsDataSource &ds, QString &column) { beforeCustomerNoteRowField(ds, column); }

void DettagliDDTClienti::OnUpdateField(clsDataSource &ds, QString &column) { afterCustomerNoteRowField(ds, column, kKind); }

void DettagliDDTClienti::OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &, QString &reference,
                                           bool &, bool &)
{
    afterCustomerNoteRowReference(ds, reference, kKind);
}

void DettagliDDTClienti::OnSelect(clsDataSource &ds)
{
    // A grouped selection is left alone, because sorting on columns outside the grouping, such as
    // OID, does not fit a GROUP BY query.
    if (!ds.SelGroupBy().isEmpty()) return;
    modGlobal::AddContainerDateField(ds);
    ds.setSelOrderBy(QStringLiteral("DettagliDDTClienti.Riferimento,DettagliDDTClienti.Posizione,DettagliDDTClienti.OID"));
}

void DettagliDDTClienti::OnSetParent(clsDataSource &ds, QString &)
{
    ds.setRemarkableFieldName(QStringLiteral("QuantitàTrasporto"));
}

void DettagliDDTClienti::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    // A table just created has no older rows to convert.
    if (created) return;
    upgradeCustomerNoteRows(ds, oldVersion, {2.4, 2.5, 2.7});
    // Compared with the version the table had before: one coming from 3.3 is marked, one already
    // at 3.4 is not. The threshold equals the version in kIdentity, so a further conversion needs
    // a higher version there and its own test here.
    if (oldVersion < 3.4) tables::markRowsPricedWithVat(ds, QStringLiteral("Articoli"));
}

} // namespace quorvik
