#pragma once

// Maintenance tools that repair what an interrupted run or a recovered
// archive can leave inconsistent: links of owned multiple references that
// stand with more than one container, fulfilment flags that disagree with
// the fulfilment date, payments to be booked that lost their cash-book row,
// and the derived values of one row rebuilt from its references. Only the
// fulfilment check groups its writes in one transaction.
//
//     quorvik::batch::CorrectDuplicateReferences(QStringLiteral("Vendite"), host);
//     quorvik::batch::VerifyFulfilment(host);

#include <QString>

#include <memory>

class clsDataSource;

namespace quorvik {

class BatchHost;

namespace batch {

/// Every referenced row of the table's owned multiple references keeps only
/// its links to the container with the lowest OID.
void CorrectDuplicateReferences(const QString &tableName, BatchHost &host);

/// Evaso of orders and delivery notes made to agree with DataEvasione; a
/// Stop rolls the six statements back.
void VerifyFulfilment(BatchHost &host);

/// Payments to be booked without their cash-book row linked to a free one
/// whose text names their document.
void VerifyPayments(BatchHost &host);

/// The current row's reference events raised again, so that its table
/// class rebuilds totals, averages and variations. `beep` when there is no row.
void RecalcCurrentItemReferences(const std::shared_ptr<clsDataSource> &current, BatchHost &host, bool &beep);

} // namespace batch
} // namespace quorvik
