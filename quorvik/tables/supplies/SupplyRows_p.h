#pragma once

// What the warehouse rows and the free rows of a supply share: the
// defaults and position of a new row, the loaded quantity moved into the
// article's stock and the supplied amount into its totals by contributions
// (the old one out before a change, the new one in after it), and the
// purchase amounts worked out again when a quantity, price or discount
// changes. The warehouse rows also keep the article's supplier data,
// average and last purchase price and charges per unit; a free article
// moves its stock only while it has a purchase price.

#include "quorvik/tables/common/RowPositions.h"
#include "quorvik/tables/common/TableDesign.h"

#include <QString>
#include <QStringList>

class clsDataSource;
class clsTable;

namespace quorvik::tables {

enum class SupplyRowKind { Warehouse, Free };

void presetNewSupplyRow(clsDataSource &ds, SupplyRowKind kind, RowPositions &positions);
void beforeSupplyRowField(clsDataSource &ds, const QString &column, SupplyRowKind kind);
void afterSupplyRowField(clsDataSource &ds, const QString &column, SupplyRowKind kind);
/// The columns the two above act on, for the rows' HeardColumns.
QStringList supplyRowHeardColumns(const clsTable &table);
/// The references afterSupplyRowReference acts on, for the rows' HeardReferences.
QStringList supplyRowHeardReferences();
void takeBackSupplyRow(clsDataSource &ds, SupplyRowKind kind);
/// Leaves no position empty and, for a new warehouse row that loads,
/// moves the article's date of last supply to the supply's date; a
/// warehouse row writes the supplier row its change gathered.
void beforeWritingSupplyRow(clsDataSource &ds, SupplyRowKind kind, RowPositions &positions);
/// A warehouse row's change cancelled: the supplier row it gathered is not written.
void supplyRowMoved(clsDataSource &ds);
void afterSupplyRowReference(clsDataSource &ds, const QString &reference, SupplyRowKind kind);

} // namespace quorvik::tables
