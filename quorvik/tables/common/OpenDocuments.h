#pragma once

// The documents that the roads taking other documents of a customer or a
// supplier take (the fulfilment offered at a confirmation, the rows
// imported from orders and delivery notes, the invoicing of delivery notes
// and the month's invoice it replaces): only those confirmed at least once.
// A document not confirmed is being entered on a till, or was left so by an
// interruption (its workstation's next start offers it to complete or to
// delete): until it is confirmed it is nobody's to fulfil, import from,
// invoice or replace.

#include <QString>

namespace quorvik::tables {

/// The documents confirmed at least once.
inline QString confirmedDocuments() { return QStringLiteral("Archiviato"); }
/// The confirmed documents not fulfilled yet.
inline QString openDocuments() { return QStringLiteral("Not Evaso AND Archiviato"); }

/// The rows of `table` (payments, their instalments, cash-book movements)
/// that a document not confirmed does not own, in the query-expression
/// language over that table; empty for another table. A sale or a supply
/// writes its payment, and the payment its movement, with its header, at
/// 0,00 until the confirmation gives them the document's amount: until then
/// they are the document's draft, not money. A payment or movement made by
/// hand belongs to no document and always counts. The paths reach the
/// owning document by the keys its header holds (a join on the document's
/// reference, one row at most).
QString rowsOfConfirmedDocuments(const QString &table);

} // namespace quorvik::tables
