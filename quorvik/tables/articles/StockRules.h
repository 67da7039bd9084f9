#pragma once

// What the warehouse and the free articles share about their stock: the
// final quantity of the order management, and the question when a new
// service is given a stock.

#include <QString>
#include <QStringList>

class clsDataSource;

namespace quorvik::articles {

/// The column moves the final quantity: the stock or an order quantity,
/// while orders are managed.
bool movesFinalQuantity(const QString &column);
/// Every column movesFinalQuantity may answer true for.
QStringList finalQuantityInputs();
/// QuantitàFinale = Quantità − QuantitàInOrdineClienti + QuantitàInOrdineFornitori.
void updateFinalQuantity(clsDataSource &ds);
/// A new service (Tipologia 1) given a quantity is asked about; a refusal
/// cancels the save.
void confirmStockOfService(clsDataSource &ds);

} // namespace quorvik::articles
