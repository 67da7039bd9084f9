#pragma once

// The instalments of a payment, rebuilt from its total, number of
// instalments, advance and withholding and from the payment type's
// intervals: unpaid instalments (and paid ones still to be verified) are
// rewritten, paid, annulled and insolvent ones are kept, and what the kept
// rows leave over goes to a balancing row. Runs inside the caller's
// transaction, writing each row at once. How a rule module is written: see
// arith/modGlobal_rowAmounts.h.

class clsDataSource;

namespace quorvik::modGlobal {

/// The instalment Tipo values.
enum InstalmentKind : int {
    kOtherInstalment = 0,
    kBalance = 1,
    kInstalment = 2,
    kAdvance = 3,
    kAdjustment = 4,
    kWithholding = 5,
};

/// The instalment the data source stands on may be rewritten or deleted:
/// neither an advance nor a withholding, not paid (unless to be verified),
/// not annulled, not insolvent and not marked "[INSOLUTO]".
bool CanDeleteDettPagamento(const clsDataSource &instalment);

/// Rebuilds the instalments (reference "Dettagli") of the payment from the
/// payment type row `type`, fills DataDecorrenzaPagamento when empty and
/// writes ImportoDaPagare. Does nothing without a document date or while
/// it runs already on the payment; a failure leaves the rows written so
/// far to the caller's transaction and is raised.
void Calc_DettPagamento(clsDataSource &payment, clsDataSource &type);

} // namespace quorvik::modGlobal
