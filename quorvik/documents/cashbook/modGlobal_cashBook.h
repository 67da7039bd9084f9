#pragma once

// The cash-book movement a payment row owns: created the first time the
// row is written with booking on, its amount, scope and notes kept in step
// on every later write, and let go when the row no longer asks to be
// booked. Runs inside the caller's transaction; every failure reaches the
// caller. How a rule module is written: see arith/modGlobal_rowAmounts.h.

#include <QString>

#include <cstdint>

class clsDataSource;

namespace quorvik::modGlobal {

/// The scope of a movement owned by (or contained in) a row of that
/// object: 2 (closing or payment) for no object and for instalments
/// ("Dettagli"), 1 (opening of an account item) for payment headers
/// ("Acquisto", "Pagamenti"), 0 otherwise; letter case does not count.
int16_t GetAmbitoPrimaNota(const QString &objectName);

/// Keeps the movement of the payment row `ds` stands on, through its
/// owned reference `reference`: unlinked when `bookColumn` is False or the
/// movement is not `wanted`, else made (a clash on the cash book's unique
/// key is settled by a "|n" suffix of the description, or by deleting a
/// movement no payment owns) or given the absolute amount of
/// `amountColumn`, then its scope and notes, and written.
void UpdateMovimentoPrimaNota(clsDataSource &ds, const QString &reference, const QString &bookColumn,
                              const QString &amountColumn, bool wanted);

/// The description a clashing movement takes: the number after the last
/// "|" raised by one, or "|1" appended to the trimmed text.
QString NextMovementDescription(const QString &description);

/// " [INSOLUTO] RATA N.<n>, <due date> ", with the display texts of the
/// instalment's columns: the mark the instalment rows write and look for.
QString GetRataInsolutaDescription(clsDataSource &instalment);

/// The payment's document as the cash book names it: the type and, in
/// brackets, the reason of the sale holding the payment (left out with
/// `withoutType`), then "<Documento> DEL <DataDocumento>".
QString GetDocumentDescription(clsDataSource &payment, bool withoutType);

} // namespace quorvik::modGlobal
