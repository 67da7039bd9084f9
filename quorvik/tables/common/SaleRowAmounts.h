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

/// Once, as an archive's selling rows gain kPricedWithVat: the rows of
/// `rows`' table that the program before it sold at a price with VAT (a net
/// price that a whole price with VAT at its article's code gives back, on a
/// row not exempt) are marked, so that they go on selling at that price; the
/// others stay priced net. `parentTable` is the table of the rows' articles.
void markRowsPricedWithVat(clsDataSource &rows, const QString &parentTable);

} // namespace quorvik::tables
