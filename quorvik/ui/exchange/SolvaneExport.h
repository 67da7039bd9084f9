#pragma once

// The exchange of customers with the sibling commission program Solvane:
// the customer a data form stands on copied into Solvane's archive, in the
// folder the user confirms.

#include <memory>

class QWidget;
class clsDataSource;

namespace quorvik {

/// Exports the current customer of `customers` to the Solvane archive.
void ExportCustomerToSolvane(QWidget *&owner, std::shared_ptr<clsDataSource> &customers);

} // namespace quorvik
