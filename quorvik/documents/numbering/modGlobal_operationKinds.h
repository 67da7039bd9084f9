#pragma once

// Operation kinds of the trading documents: whether a reason turns a
// document of one side into a return, whether the program numbers such a
// document itself, and which document or transport types a requested
// operation may offer. How a rule module is written: see
// arith/modGlobal_rowAmounts.h.

#include "com/Variant.h"

#include <cstdint>
#include <optional>

class clsDataSource;

namespace quorvik::modGlobal {

/// The side of a document: customers (sales, notes to customers; 3 counts
/// as 1) or suppliers (supplies, notes from suppliers).
enum DocumentSide : int16_t { kCustomerSide = 1, kSupplierSide = 2 };

/// The reason's TipoOperazione (none: Null) reverses the side's usual
/// direction: a load or a return for customers, an unload or a return for
/// suppliers, a return for any other side.
bool MatchTipoOperazione(std::optional<int32_t> operationKind, int16_t side);
/// The same for the reason row a data source stands on.
bool MatchTipoOperazione(clsDataSource &reason, int16_t side);
/// The TipoOperazione of the reason row a data source stands on (its
/// closed data read first); none for no row or a Null kind.
std::optional<int32_t> OperationKindOf(clsDataSource &reason);

/// The program numbers customer documents unless they are returns, and
/// supplier documents only when they are returns; anything else always.
bool IsOwnNumberedDocument(std::optional<int32_t> operationKind, int16_t side);
bool IsOwnNumberedDocument(clsDataSource &reason, int16_t side);

/// The selection on TipoOperazione of the types a new document of the
/// requested operation (0 to 3) may take; Empty for any other operation.
com::Variant GetTipoOperazioneFilter(int16_t operation, int16_t side);

/// Gives the document the data source stands on the next Numero of its
/// type (the reference `typeReference`): within its AnnoRiferimento when
/// the type numbers yearly, else from the type's first year of activity;
/// among the confirmed documents when it is confirmed (after a question,
/// `warningHead` before it, that may cancel the change), among the
/// numbered ones when it has no number yet. `silent`: a stored document's
/// new number is not told.
void AssignNextDocumentNumber(clsDataSource &document, const QString &typeReference, const QString &warningHead,
                              bool silent);

/// Gives the delivery note the data source stands on the next Numero of
/// its transport type (within its year when the type numbers yearly, else
/// from the type's first year of activity): among the confirmed notes when
/// it is confirmed (after a question that may cancel the change), among
/// the numbered ones when it has no number yet. Returns the note's Numero;
/// 0 with nothing done while it is cancelled or lacks year, type or reason.
int32_t AssignNumeroTrasporto(clsDataSource &note, int16_t side);

} // namespace quorvik::modGlobal
