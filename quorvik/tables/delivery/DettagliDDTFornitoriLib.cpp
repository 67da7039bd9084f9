/*
 * Declares the table of free rows on supplier notes and forwards its row events to the
 * supplier-note rules as the Free kind. In those rules a free row moves the article's stock and
 * totals its amounts, with no supplier data and no charges. A typed field first goes through the
 * search for a stored parent article, then through the row rules.
 */
#include "quorvik/tables/delivery/DettagliDDTFornitoriLib.h"

#include "quorvik/documents/rows/modGlobal_rowTotals.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefIndexes.h"

namespace quorvik {

namespace {

using namespace tables;

// With this kind the shared rules never touch ImportoParzialeOneri, a column this table does not
// declare.
constexpr NoteRowKind kKind = NoteRowKind::Free;

const IdentityDesign kIdentity = {.Version = 2.2,
                                  .Description = "Dettagli Liberi D.D.T Fornitori",
                                  .ParentTable = "ArticoliLiberi",
                                  .IndirectChanges = false};

const ColumnDesign kCorrelated = {
    "CodiceCorrelato", krxdText, 32,
    {.Required = false,
     .Info = "Codice correlato con altro articolo (solitamente per il collegamento con relativa distinta base)"}};

} // namespace

void DettagliDDTFornitoriLib::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void DettagliDDTFornitoriLib::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    declare(col, kNoteRowHead);
    // Follows the head directly, with no charges column between them, and brings the Posizione
    // used by the index below.
    declare(col, kNoteRowTail);
    declare(col, kCorrelated);
    inx.Add(QStringLiteral("Riferimento"), false, QStringLiteral("DettDDTRifForLib"))->AddCol(QStringLiteral("Posizione"))->AddParent();
}

void DettagliDDTFornitoriLib::OnNewRow(clsDataSource &ds) { presetNewNoteRow(ds, kKind, m_positions); }

void DettagliDDTFornitoriLib::OnUpdateRow(clsDataSource &ds)
{
    // The same 0 that the upgrade writes into old rows without a position, so both sort alike.
    if (ds.ColValueIsNull(QStringLiteral("Posizione"))) ds.setColValue(QStringLiteral("Posizione"), int32_t(0));
}

void DettagliDDTFornitoriLib::OnDeleteRow(clsDataSource &ds) { takeBackNoteRow(ds, kKind); }

void DettagliDDTFornitoriLib::OnBeforeUpdateField(clsDataSource &ds, QString &column) { beforeNoteRowField(ds, column, kKind); }

void DettagliDDTFornitoriLib::OnUpdateField(clsDataSource &ds, QString &column)
{
    // Must precede the rules below, which change the parent article's stock and read its prices:
    // the article has to be settled first.
    takeStoredParentOfTypedKey(ds, column, QStringLiteral("Descrizione"));
    afterNoteRowField(ds, column, kKind);
}

void DettagliDDTFornitoriLib::OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &, QString &reference,
                                             bool &, bool &)
{
    afterNoteRowReference(ds, reference);
}

void DettagliDDTFornitoriLib::OnSelect(clsDataSource &ds)
{
    // Row order and container date are added to plain selections only; a grouped one has no single
    // row to sort by OID.
    if (!ds.SelGroupBy().isEmpty()) return;
    modGlobal::AddContainerDateField(ds);
    ds.setSelOrderBy(QStringLiteral("DettagliDDTFornitoriLib.Riferimento,DettagliDDTFornitoriLib.Posizione,DettagliDDTFornitoriLib.OID"));
}

void DettagliDDTFornitoriLib::OnUpdatedTableStruct(clsDataSource &ds, double, double oldVersion, bool created)
{
    // Thresholds on this table's own version scale. One last at 1.7 skips the first step and runs
    // those at 1.8 and 2.0.
    if (!created) upgradeNoteRows(ds, oldVersion, {1.7, 1.8, 2.0});
}

} // namespace quorvik
