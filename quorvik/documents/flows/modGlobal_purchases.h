#pragma once

// What a purchase row (a supply or a supplier's delivery note row, which
// extends its article's row) does to its article: the proposed purchase
// price of the document's supplier, the weighted average purchase price,
// the charges per unit, the supplier's totals for the article, and the
// spreading of a document's charges over its rows.
//
// The row table classes call them around a change of the row's price,
// quantity, amount or charges share: first with `remove` and the old
// values, then without it and the new ones.

#include <QString>

class clsDataSource;

namespace quorvik::modGlobal {

/// The price of the article at the document's supplier when that is above
/// 0, else the article's own purchase price.
double GetPrezzoAcquistoFornitore(clsDataSource &row, const QString &documentTable);
/// The article's average purchase price after the row moves `moved` of
/// its stock (the article's Quantità already moved); the last purchase
/// price too when the article has none.
void UpdatePrezzoAcquisto(clsDataSource &row, bool remove, double moved, const QString &quantityColumn);
/// The article's charges per unit after the row's share of charges joins
/// its stock or leaves it.
void UpdateCostoOneriUnitario(clsDataSource &row, bool remove, double moved);
/// One column of the document supplier's row for the article, set or (with
/// `accumulate`) added to or taken from; the row is made when missing and,
/// with `dropWhenZero`, deleted once a removal leaves its totals at 0.
///
/// With `hold` the supplier row is changed but not written: the changes of
/// one change of the purchase row gather on it, and the purchase row's
/// rules write it once with `WriteHeldSupplierRows` as the row is written,
/// or drop it with `DropHeldSupplierRows` when the row's change is
/// cancelled. A later call without `hold` writes what is held along.
void Update_DatiFornitore(clsDataSource &row, bool remove, double value, const QString &column, bool accumulate,
                          const QString &documentTable, bool dropWhenZero, bool hold = false);
/// Writes the supplier rows held for the purchase row's change.
void WriteHeldSupplierRows(clsDataSource &row);
/// Forgets the supplier rows held for the purchase row's change, their
/// changes cancelled.
void DropHeldSupplierRows(clsDataSource &row);
/// Each row's share of the document's charges, written to the row.
void CalcOneriParziali(clsDataSource &document);

} // namespace quorvik::modGlobal
