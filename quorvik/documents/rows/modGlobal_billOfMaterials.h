#pragma once

// The rows a document gains from an article's bill of materials: once the
// user adds a row of a composed article, one row per component follows on
// the user's word, components that are composed in turn asking again.

class clsDataSource;

namespace quorvik::modGlobal {

/// Offers the components of `assembly` (the article of the warehouse row
/// just added, on which `warehouseRows` stands) as new rows: warehouse
/// components into `warehouseRows`, expanded in turn, free components into
/// `freeRows`, each with `quantity` times its own quantity, the discount
/// given (0 for the rows of deeper levels) and the assembly's code as its
/// related code. A component already being expanded on the same path is
/// added but not expanded again, with a notice. False for an assembly
/// without a current row or after an error, which is shown; rows added
/// before the error stay in the caller's transaction. A refusal adds
/// nothing and is no failure.
bool AddDistintaBaseRows(clsDataSource &assembly, double quantity, clsDataSource &warehouseRows,
                         clsDataSource &freeRows, double discount);

} // namespace quorvik::modGlobal
