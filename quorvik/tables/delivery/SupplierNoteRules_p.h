#pragma once

// The rules of a supplier delivery note's header, one function each;
// TrasportiFornitori's handlers pick them for the column, reference or
// moment.

#include <memory>

class clsDataSource;

namespace quorvik::tables {

void checkDuplicateSupplierNote(clsDataSource &ds);
void takeSuppliersDefaults(clsDataSource &ds, clsDataSource &supplier);
/// A supply (`returned` false) or a returned note linked (`remove` false)
/// or unlinked: its quantities reach the note's rows and Evaso follows.
void fulfilmentByLink(clsDataSource &ds, clsDataSource &linked, bool returned, bool remove);
/// After one row joined or changed: Evaso follows what the rows now say.
void fulfilmentAfterRow(clsDataSource &ds, clsDataSource &row);
void checkNoteNumberingOnSave(clsDataSource &ds);

} // namespace quorvik::tables
