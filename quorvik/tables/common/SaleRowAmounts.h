#pragma once

// The amounts of a row that sells (a sale's, a customer's delivery note's
// or order's), kept after each of its columns changes; `quantity` names
// the row's quantity column.

#include <QString>

class clsDataSource;

namespace quorvik::tables {

/// After `column` changed: the quantity, price, discount or rounding give
/// Importo again; the amount or the exemption give the VAT again (a
/// warehouse row without a quantity first takes the quantity the amount
/// sells), unless the final amount is being rounded or verified; then the
/// final amount is rounded (or, typed, verified) and a typed final unit
/// price verified.
void saleAmountsAfterField(clsDataSource &row, const QString &column, const QString &quantity, bool warehouse);

} // namespace quorvik::tables
