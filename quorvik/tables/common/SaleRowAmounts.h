#pragma once

// The amounts of a row that sells (a sale's, a customer's delivery note's
// or order's), kept after each of its columns changes; `quantity` names
// the row's quantity column.

#include "quorvik/tables/common/TableDesign.h"

#include <QString>

class clsDataSource;

namespace quorvik::tables {

/// Whether a selling row is priced with VAT (modGlobal::kPrezzoUnitarioIvaCompresa).
inline const ColumnDesign kPricedWithVat = {
    "PrezzoUnitarioIvaCompresa",
    krxdBoolean,
    0,
    {.Info = "Indica che il prezzo unitario è stato digitato IVA compresa (o preso dal prezzo finale dell'articolo): "
             "l'importo finale della riga è la quantità per il prezzo con IVA",
     .Edit = krulUserSystem,
     .View = krulUserSystem}};

/// After `column` changed: a PrezzoUnitario typed makes the row priced net;
/// the quantity, price, discount, rounding or the row's pricing with VAT give
/// Importo again; the amount or the exemption give the VAT again (a
/// warehouse row without a quantity first takes the quantity the amount
/// sells), unless the final amount is being rounded or verified; then the
/// final amount is rounded (or, typed, verified) and a typed final unit
/// price verified.
void saleAmountsAfterField(clsDataSource &row, const QString &column, const QString &quantity, bool warehouse);

} // namespace quorvik::tables
