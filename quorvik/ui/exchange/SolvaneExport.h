#pragma once

// The exchange of customers with the sibling commission program Solvane.
// Not available yet: the export says so and writes nothing.

#include <memory>

class QWidget;
class clsDataSource;

namespace quorvik {

/// Exports the current customer of `customers` to the Solvane archive.
void ExportCustomerToSolvane(QWidget *&owner, std::shared_ptr<clsDataSource> &customers);

} // namespace quorvik
