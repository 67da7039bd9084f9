/*
 * Declares the table of warehouse rows on supplier notes and forwards its row events to the
 * supplier-note rules as the Warehouse kind. A field change passes through twice: the handler
 * before it withdraws the row's old effect on the article, the handler after it enters the new
 * one. The two must therefore stay paired and use the same kind.
 */
#include "quorvik/tables/delivery/DettagliDDTFornitori.h"

#include "quorvik/documents/rows/modGlobal_rowTotals.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefIndexes.h"

namespace quorvik {

namespace {

using namespace tables;

constexpr NoteRowKind kKind = NoteRowKind::Warehouse;

const IdentityDesign kIdentity = {
    .Version = 3.2, .Description = "Dettagli D.D.T Fornitori", .ParentTable = "Articoli", .IndirectChanges = false};

// Only warehouse rows have this column; the shared rules read and write it solely in their
// Warehouse branches.
const ColumnDesign kCharges = {
    "ImportoParzialeOneri", krxdCurrency, 0,
    {.Info = "Importo delle spese relative al dettaglio corrente (netto)", .Edit = krulUserSystem}};

} // namespace

void DettagliDDTFornitori::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void DettagliDDTFornitori::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    declare(col, kNoteRowHead);
    // Sits between the two shared groups, which is why these are separate arrays: the charges
    // follow ImportoFinale and precede Riferimento.
    declare(col, kCharges);
    declare(col, kNoteRowTail);
    // Built on Posizione, which the tail columns declare just above.
    inx.Add(QStringLiteral("Riferimento"), false, QStringLiteral("DettDDTRifFor"))->AddCol(QStringLiteral("Posizione"))->AddParent();
}

void DettagliDDTFornitori::OnNewRow(clsDataSource &ds) { presetNewNoteRow(ds, kKind, m_positions); }

void DettagliDDTFornitori::OnUpdateRow(clsDataSource &ds)
{
    if (ds.ColValueIsNull(QStringLiteral("Posizione"))) ds.setColValue(QStringLiteral("Posizione"), int32_t(0));
}

void DettagliDDTFornitori::OnDeleteRow(clsDataSource &ds) { takeBackNoteRow(ds, kKind); }

void DettagliDDTFornitori::OnBeforeUpdateField(clsDataSource &ds, QString &column) { beforeNoteRowField(ds, column, kKind); }

void DettagliDDTFornitori::OnUpdateField(clsDataSource &ds, QString &column) { afterNoteRowField(ds, column, kKind); }

void DettagliDDTFornitori::OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &, QString &reference,
                                             bool &, bool &)
{
    // Takes no kind, because the rule that follows a changed VAT code is the same for both sorts
    // of row.
    afterNoteRowReference(ds, reference);
}

void DettagliDDTFornitori::OnSelect(clsDataSource &ds)
{
    // Summaries keep the grouping and order their caller gave them.
    if (!ds.SelGroupBy().isEmpty()) return;
    modGlobal::AddContainerDateField(ds);
    ds.setSelOrderBy(QStringLiteral("DettagliDDTFornitori.Riferimento,DettagliDDTFornitori.Posizione,DettagliDDTFornitori.OID"));
}

void DettagliDDTFornitori::OnSetParent(clsDataSource &ds, QString &)
{
    ds.setRemarkableFieldName(QStringLiteral("QuantitàTrasporto"));
}

void DettagliDDTFornitori::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    // A table last at 2.9 runs only the step set at 3.0; one at 3.0 or later runs none, as the
    // test is strictly "less than". New tables have nothing to convert.
    if (!created) upgradeNoteRows(ds, oldVersion, {2.7, 2.8, 3.0});
}

} // namespace quorvik
