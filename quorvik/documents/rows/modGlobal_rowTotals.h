#pragma once

// Which document rows move the totals (and the stock), what is left of a
// row's quantity once later documents took part of it, and the fixed-width
// text of document numbers in descriptive rows. How a rule module is
// written: see arith/modGlobal_rowAmounts.h.

#include <QString>

#include <cstdint>

class clsDataSource;
namespace com { struct Currency; }

namespace quorvik::modGlobal {

/// The row says it moves nothing: its MovimentaTotali is 2. A row left at
/// the default (0 or Null) answers False whatever its article type.
bool IsExcludedFromTotals(const clsDataSource &row);

/// Narrows the rows to those that move the totals (`moving`) or to those
/// that do not: MovimentaTotali 1, or the default on a row whose Tipologia
/// is not 3 ("SENZA MOVIMENTAZIONE"); a table without MovimentaTotali is
/// left as it is. The caller reads or refreshes the rows.
clsDataSource &FilterMovimentaTotali(clsDataSource &rows, bool moving);

/// Adds `amount` (negative: takes it away) to a currency column of the
/// current row as currency arithmetic, so that totals moved up and down by
/// rows and charges come back exactly to where they were. A double (a sum
/// the database worked out, a VAT given as a double) becomes currency with
/// asCurrency before it comes here.
void AddToTotal(clsDataSource &ds, const QString &column, com::Currency amount);

/// The first `width` characters of the text, padded with blanks to `width`.
QString PadText(const QString &text, int16_t width);

/// What is left of `quantity` once `taken` went to later documents. Same
/// signs (0 counts as positive): the difference, 0 once `taken` covers the
/// quantity; opposite signs: the quantity itself, or, with
/// `allowOpposite`, their sum, 0 once `taken` covers the quantity.
double GetResidualQty(double quantity, double taken, bool allowOpposite);
/// The same for the current row of a data source, by column names.
double GetResidualQty(const clsDataSource &row, const QString &quantityColumn, const QString &takenColumn,
                      bool allowOpposite);
/// The same rule as an expression of the library's query language over two
/// columns or expressions, for selections and calculated fields. For
/// opposite signs with `allowOpposite` it gives their sum even where the
/// quantity is covered.
QString BuildResidualQtyExpr(const QString &quantity, const QString &taken, bool allowOpposite);

/// A selection of document rows with all fields shows the date of their
/// document too: "<document>.Data" joins the selected fields, unless the
/// fields are chosen, the rows have no document or their document is
/// being added.
void AddContainerDateField(clsDataSource &rows);
/// The rows of a document with a report language show the article's
/// description in it as DescrizioneReport; True when the field was added.
bool AddReportTranslationField(clsDataSource &rows);

} // namespace quorvik::modGlobal
