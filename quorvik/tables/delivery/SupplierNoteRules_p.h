#pragma once

// The rules of a supplier delivery note's header, one function each;
// TrasportiFornitori's handlers pick them for the column, reference or
// moment (those both kinds of note share: NoteRules_p.h).

#include <memory>

class clsDataSource;

namespace quorvik::tables {

void checkDuplicateSupplierNote(clsDataSource &ds);
void takeSuppliersDefaults(clsDataSource &ds, clsDataSource &supplier);
/// A supply (`returned` false) or a returned note linked (`remove` false)
/// or unlinked: its quantities reach the note's rows and Evaso follows;
/// nothing while the charges are being spread.
void supplierFulfilmentByLink(clsDataSource &ds, clsDataSource &linked, bool returned, bool remove);

} // namespace quorvik::tables
