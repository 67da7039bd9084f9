#pragma once

// What the customer and the supplier payments share, and their
// instalments: the open amount that settles a payment, the party's running
// total, the instalments spread again from the payment type, closed when
// the payment is settled and booked with it, the cash-book movement
// refreshed on saving, and the instalments' numbering within the payment
// and within the year.

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <memory>

class clsDataSource;

namespace quorvik::tables {

/// The payment has an amount, and what is still to pay of it rounds to nothing.
bool settledByAmount(const clsDataSource &payment);
/// `Saldato` as settledByAmount gives it, unless the user's own setting of
/// it is being applied or the instalments are being rebuilt.
void settledFollowsRest(clsDataSource &payment);
/// The party's total (`totalColumn`, also the name of the lock that keeps
/// it from running twice) without (`subtract`) or with the payment's amount.
void updatePartyTotal(clsDataSource &payment, const QString &partyReference, const QString &totalColumn, bool subtract);
/// The instalments spread again from the payment type, when there is one.
void regenerateInstalments(clsDataSource &payment);
/// The payment's instalments that meet the criteria.
std::shared_ptr<clsDataSource> instalmentsWhere(clsDataSource &payment, const QString &criteria);
/// Settling the payment closes its open instalments (`openCriteria`), after
/// a question (asked through the payment or, `askOnInstalments`, through
/// the instalments) when there are several.
void closeOpenInstalments(clsDataSource &payment, const QString &openCriteria, bool askOnInstalments);
/// NumeroRate from the type (1 for a credit); the instalments are spread
/// again here unless the change of NumeroRate does it.
void instalmentsOfPaymentType(clsDataSource &payment, clsDataSource &type);
void bookInstalments(clsDataSource &instalments, bool book);
/// The payment's movement made, refreshed or removed once its amount or
/// document changes (or, `whenAdding`, on its first write), and the
/// instalments booked as the payment is.
void postPayment(clsDataSource &payment, bool whenAdding);
/// The payment's movement filled again (`fill`) and written, outside the
/// validation pass.
void refreshMovement(clsDataSource &payment, void (*fill)(clsDataSource &payment, clsDataSource &movement));
/// Stored payments: what is still to pay from the paid instalments, the
/// number of instalments from the type (`atLeastOne`: 1 for a payment
/// without type and number), with the events off.
void recomputeStoredPayments(clsDataSource &payments, bool atLeastOne);

/// The next NumeroRata of an instalment added to its payment, remembered
/// between calls so that unsaved instalments of one payment count on.
struct InstalmentNumbers {
    com::Variant payment;
    int32_t last = 0;
};
void numberNewInstalment(clsDataSource &instalment, InstalmentNumbers &numbers);
/// The yearly progressive of the instalments, over the days of the entry year.
void assignYearlyNumber(clsDataSource &instalment);
/// The description of the supply's reason, named between brackets in the
/// movements of its payment; empty when the supply has none.
QString reasonOfSupply(clsDataSource &supply);
/// A cancelled instalment without a note asks whether to save it so.
void askReasonOfAnnulment(clsDataSource &instalment);
/// A cash-book movement set on an open instalment pays it. The movement
/// that a cancellation posts leaves the instalment cancelled, and one set
/// on an instalment `closedOtherwise` (a customer's unpaid one) leaves it
/// as it is.
void payByMovement(clsDataSource &instalment, bool closedOtherwise);

} // namespace quorvik::tables
