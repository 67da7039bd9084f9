#pragma once

// The rules both kinds of delivery note share: fulfilment when a later
// document or a returned note is linked or unlinked, or when a row
// changes; the notice on a manual change of the fulfilment of a confirmed
// note; the rows following the note's VAT exemption; the numbering
// coherence question on saving.

#include <QString>

#include <cstdint>

class clsDataSource;

namespace quorvik::tables {

/// A returned note linked to or unlinked from the note, under "TrasportiResi".
void fulfilmentByReturnedNote(clsDataSource &ds, clsDataSource &returned, bool remove);
/// After one row joined or changed: Evaso follows what the rows now say
/// (`taken` names the rows' fulfilled quantity).
void fulfilmentAfterRow(clsDataSource &ds, clsDataSource &row, const QString &taken);
/// Before Evaso changes by hand on a confirmed note (no link update under
/// `linkLock` or "TrasportiResi" in progress): the notice that it follows
/// the linked documents.
void noticeManualFulfilment(clsDataSource &ds, const QString &linkLock);
/// Every warehouse row and, with the free rows in use, every free row
/// takes the note's IVAEsente.
void rowsFollowExemption(clsDataSource &ds);
/// On saving a note the shop numbers itself on its side (`side`, a
/// modGlobal::DocumentSide) whose number or date changes, outside batch
/// and acquisition work: the question when another note of its type and
/// year is out of step with it.
void checkNoteNumberingOnSave(clsDataSource &ds, int16_t side);

} // namespace quorvik::tables
