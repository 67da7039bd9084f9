#pragma once

// The rules of a supply's header, one function each; Forniture's handlers
// pick them for the column, reference or moment.

class clsDataSource;

namespace quorvik::tables {

void presetNewSupply(clsDataSource &ds);
void setSupplyFilePattern(clsDataSource &ds);
void checkDuplicateSupply(clsDataSource &ds);
/// The withholding of one service row of a supplier that withholds, out
/// (`remove`) of ImportoRitenute or into it.
void rowWithholding(clsDataSource &ds, clsDataSource &row, bool remove);
/// The withholding on the services of `reference` into ImportoRitenute.
void referenceWithholding(clsDataSource &ds, const char *reference);
void takeSuppliersExemptionAndWithholding(clsDataSource &ds, clsDataSource &supplier);
void askForSupplierDocument(clsDataSource &ds);
void checkSupplyNumberingOnSave(clsDataSource &ds);
void upgradeSupplies(clsDataSource &ds, double oldVersion);

} // namespace quorvik::tables
