#pragma once

// Receipts of a workstation without a register, printed by one that has
// it: the requester writes "FP_REQUEST_" + its cleaned computer name +
// ".tmp" into the archive's root folder (five lines in Windows-1252: date
// and time, computer, operator, table, OID) and waits until the file is
// gone; a serving workstation takes the first request, deletes it and
// prints the sale from the shared database.

#include <QString>

class clsDataSource;

namespace com {
class Variant;
}

namespace quorvik {

struct ReceiptWindow;

/// The request file name of this computer.
QString NetworkRequestFileName();
/// Writes the request for the sale and waits, the window's progress
/// offering stop; true when another workstation took it, false when
/// stopped (the request withdrawn) or refused.
bool QueueNetworkReceiptRequest(const QString &folder, const QString &operatorName, clsDataSource &sale,
                                const com::Variant &oid, const ReceiptWindow &window);
/// Deletes a request file, retrying for two seconds; true when it existed
/// and is gone.
bool RemoveRequestFile(const QString &folder, const QString &fileName);
/// Serves the first pending request of the folder through SendSaleReceipt
/// (`showMessage` for its window); true when a receipt was printed.
bool ServeNetworkReceiptRequest(const QString &folder, bool showMessage, const ReceiptWindow &window);

} // namespace quorvik
