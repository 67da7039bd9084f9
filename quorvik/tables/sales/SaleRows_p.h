#pragma once

// What the warehouse rows and the free rows of a sale share: the
// defaults a row takes from its document, its position among the
// document's rows, the stock and sales totals of its article moved by
// contributions (the old one out before a change, the new one in after
// it), and the amounts worked out again when a price, quantity, discount,
// VAT or rounding changes. The two tables differ in a few steps, which the
// kind says.

#include "quorvik/tables/common/RowPositions.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class clsDataSource;
class clsTable;

namespace quorvik::tables {

enum class SaleRowKind { Warehouse, Free };

void presetNewSaleRow(clsDataSource &ds, SaleRowKind kind, RowPositions &positions);
void beforeSaleRowField(clsDataSource &ds, const QString &column);
void afterSaleRowField(clsDataSource &ds, const QString &column, SaleRowKind kind);
/// The columns the two above act on, for the rows' HeardColumns.
QStringList saleRowHeardColumns(const clsTable &table);
void takeBackSaleRow(clsDataSource &ds);
/// Leaves no position empty and, for a new warehouse row that sells,
/// moves the article's date of last sale to the document's date.
void beforeWritingSaleRow(clsDataSource &ds, SaleRowKind kind, RowPositions &positions);
void afterSaleRowReference(clsDataSource &ds, const QString &reference, SaleRowKind kind);
/// The references the one above acts on, for the rows' HeardReferences.
QStringList saleRowHeardReferences();
void selectSaleRows(clsDataSource &ds, const QString &tableName);

} // namespace quorvik::tables
