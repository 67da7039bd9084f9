#pragma once

// What the rows of customer and supplier orders share: the defaults of a
// new row and its position in its order, the quantity the article has on
// order (what the row orders less what has been evaded of it) moved by
// contributions, the evaded quantity kept between 0 and the ordered one,
// and the prices and amounts worked out again when an input changes. The
// side (customer or supplier) and the kind of row (warehouse or free) say
// which steps run.

#include "quorvik/tables/common/RowPositions.h"
#include "quorvik/tables/common/TableDesign.h"

#include <QString>

#include <span>

class clsDataSource;

namespace quorvik::tables {

enum class OrderSide { Customer, Supplier };
enum class OrderRowKind { Warehouse, Free };

struct OrderRowTable {
    OrderSide side;
    OrderRowKind kind;
    /// The table's name, which orders its rows.
    const char *name;
};

/// The columns of each table, in their order.
std::span<const ColumnDesign> customerOrderRowColumns(OrderRowKind kind);
std::span<const ColumnDesign> supplierOrderRowColumns(OrderRowKind kind);

void presetNewOrderRow(clsDataSource &ds, const OrderRowTable &table, RowPositions &positions);
void beforeOrderRowField(clsDataSource &ds, const QString &column, const OrderRowTable &table);
void afterOrderRowField(clsDataSource &ds, const QString &column, const OrderRowTable &table);
void takeBackOrderRow(clsDataSource &ds, const OrderRowTable &table);
void afterOrderRowReference(clsDataSource &ds, const QString &reference, const OrderRowTable &table);
void linkOrderRowToArticle(clsDataSource &ds, const OrderRowTable &table);
void selectOrderRows(clsDataSource &ds, const OrderRowTable &table);
void leaveNoPositionEmpty(clsDataSource &ds);

/// A customer order's row's outstanding quantity out of (sign -1) or into
/// (sign 1) its article's quantity on order, as the order's kind given
/// (`orderCommits`: not a quote) decides; the row is written.
void repostCommittedQuantity(clsDataSource &row, bool orderCommits, int sign);

/// An upgrade statement of the rows and the version below which it runs.
struct RowUpgrade {
    double version;
    const char *set;         ///< what follows "UPDATE <table> SET "
    bool orBelow = false;    ///< also a table found at `version` itself
};
void upgradeOrderRows(clsDataSource &ds, double oldVersion, std::span<const RowUpgrade> steps);

} // namespace quorvik::tables
