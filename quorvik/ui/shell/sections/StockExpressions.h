#pragma once

// The stock figures the warehouse sections add to their field lists: texts
// of the query-expression language, correlated sums over the movement rows
// (supplies, sales, supplier and customer delivery notes) of each article
// whose document is dated on or after a start date. The library translates
// them per engine when the data source is built.

#include "com/Variant.h"

#include <QString>

namespace quorvik {

/// The fourteen texts, in the order the sections name them.
struct StockMovementExpressions {
    QString LoadedBySupplies;        ///< Q1: quantity loaded by supply rows
    QString UnloadedBySales;         ///< Q2: quantity unloaded by sale rows
    QString LoadedBySupplierNotes;   ///< Q3: still open quantity of supplier delivery notes
    QString UnloadedByCustomerNotes; ///< Q4: still open quantity of customer delivery notes
    QString NetMovement;             ///< Q1 - Q2 + Q3 - Q4, a missing sum as 0
    QString StockAtStart;            ///< Quantità minus the net movement: the stock when the start date begins
    QString SuppliesValue;           ///< V1
    QString SalesValue;              ///< V2
    QString SupplierNotesValue;      ///< V3
    QString CustomerNotesValue;      ///< V4
    QString QuantityIn;              ///< Q1 + Q3
    QString QuantityOut;             ///< Q2 + Q4
    QString ValueIn;                 ///< V1 + V3
    QString ValueOut;                ///< V2 + V4
};

/// The texts for the catalogue articles or (`freeArticles`) the free ones,
/// counting the movements from `startDate` on (Null or Empty: all of them,
/// from 1 January 1000). The date literal is the open connection's
/// engine's. Without an open database, Object variable not set (91).
StockMovementExpressions GetStockMovementExpressions(bool freeArticles, const com::Variant &startDate);

/// Asks whether articles with a negative stock are to be included: the
/// title, two line breaks and the question, Yes/No with No proposed. True
/// on Yes.
bool QueryMsg_GiacenzeNegative(const QString &p_strTitle);

} // namespace quorvik
