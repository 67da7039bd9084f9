#pragma once

// What the warehouse rows and the free rows of a customer's delivery note
// share: the defaults a row takes from its note, its position, the
// residual quantity (what no sale or return has taken over yet) taken out
// of its article's stock and given back by contributions, and the sale
// amounts worked out again when a quantity, price, discount, VAT or
// rounding changes. The warehouse rows price from the note's price list;
// the kind says which.

#include "quorvik/tables/common/RowPositions.h"
#include "quorvik/tables/common/TableDesign.h"

#include <QString>

class clsDataSource;

namespace quorvik::tables {

enum class CustomerRowKind { Warehouse, Free };

/// The fourteen columns of both tables, with the Info texts of the kind.
void declareCustomerNoteRowColumns(clsDefColumns &col, CustomerRowKind kind);

void presetNewCustomerNoteRow(clsDataSource &ds, RowPositions &positions);
void beforeCustomerNoteRowField(clsDataSource &ds, const QString &column);
void afterCustomerNoteRowField(clsDataSource &ds, const QString &column, CustomerRowKind kind);
void takeBackCustomerNoteRow(clsDataSource &ds);
void afterCustomerNoteRowReference(clsDataSource &ds, const QString &reference, CustomerRowKind kind);
/// The statements below each version: the final amount, the final unit
/// price, the empty positions.
struct CustomerRowUpgrades {
    double finalAmount, finalUnitPrice, position;
};
void upgradeCustomerNoteRows(clsDataSource &ds, double oldVersion, const CustomerRowUpgrades &steps);

} // namespace quorvik::tables
