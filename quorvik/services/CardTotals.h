#pragma once

// Derived money columns rewritten over a whole table: the running totals of
// the customer and supplier cards from their payment rows, and the base
// price list's default mark-up put into every article (whose table class
// then recomputes its default sale price). Each row is written on its own.
//
//     quorvik::batch::RecalcCardTotals(host);
//     quorvik::batch::ApplyBaseMarkup(host, [&](clsDataSource &list) { editInItsForm(list); });

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

class clsConnection;
class clsDatabase;
class clsDataSource;

namespace quorvik {

class BatchHost;

namespace batch {

/// TotaleVenduto of every customer and TotaleAcquistato of every supplier
/// from their payments; false when refused, stopped or failed.
bool RecalcCardTotals(BatchHost &host);

/// The sum of each card's payments in an archive, by its object and key
/// ("Clienti|3").
using CardPayments = QHash<QString, double>;
CardPayments CardPaymentSums(clsDatabase &database, const std::shared_ptr<clsConnection> &cn);

/// The same totals, without question or closing message. With `before`
/// (once the rows of another archive were added to this one: the payments
/// of the archive each card came from) each total moves by what its
/// payments changed, so that it keeps what it held beyond them (payments
/// moved out to a backup); a card `before` does not know is left as it is.
/// Errors reach the caller.
void RebuildCardTotals(BatchHost &host, const CardPayments *before = nullptr);

/// The base list shown to the user (`editBaseList`), then its default
/// mark-up written into every article; false when refused, stopped or failed.
bool ApplyBaseMarkup(BatchHost &host, const std::function<void(clsDataSource &baseList)> &editBaseList);

} // namespace batch
} // namespace quorvik
