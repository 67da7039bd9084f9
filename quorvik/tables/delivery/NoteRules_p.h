#pragma once

// The rules both kinds of delivery note share: fulfilment when a later
// document or a returned note is linked or unlinked, or when a row
// changes; the numbering coherence question on saving.

#include <QString>

#include <cstdint>

class clsDataSource;

namespace quorvik::tables {

/// A returned note linked to or unlinked from the note, under "TrasportiResi".
void fulfilmentByReturnedNote(clsDataSource &ds, clsDataSource &returned, bool remove);
/// After one row joined or changed: Evaso follows what the rows now say
/// (`taken` names the rows' fulfilled quantity).
void fulfilmentAfterRow(clsDataSource &ds, clsDataSource &row, const QString &taken);
/// On saving a note the shop numbers itself on its side (`side`, a
/// modGlobal::DocumentSide) whose number or date changes, outside batch
/// and acquisition work: the question when another note of its type and
/// year is out of step with it.
void checkNoteNumberingOnSave(clsDataSource &ds, int16_t side);

} // namespace quorvik::tables
