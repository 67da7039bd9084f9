#pragma once

// One customer of the program copied into Solvane's customers: created
// there with its name and code, or, after a question, updated when Solvane
// has a customer of that name and the same code; its address, town, VAT
// number and contacts are written either way.
//
//     quorvik::BatchHostWindow host(mainWindow);
//     quorvik::siblings::ExportCustomerToSolvane(host, *customers, folder, notify);

#include <QString>

#include <memory>

class clsDataSource;
class itfNotifyEvent;

namespace quorvik {
class BatchHost;
}

namespace quorvik::siblings {

/// Exports the current customer of `customer` into the archive of the
/// Solvane folder; tells the user how it went (an error in the error box).
void ExportCustomerToSolvane(BatchHost &host, clsDataSource &customer, const QString &folder,
                             const std::shared_ptr<itfNotifyEvent> &notify);

} // namespace quorvik::siblings
