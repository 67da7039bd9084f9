#pragma once

// The rules customer and supplier orders share, one function each: the
// yearly number, the pattern of the attached files, the date of the evaded
// state, the rows and charges in the totals, the fulfilment by the
// documents linked to the order and the lists those documents are chosen
// from. The two order classes pick them for the column, reference or
// moment (those every document header shares: DocumentHeader.h).

#include "quorvik/tables/common/DocumentHeader.h"
#include "quorvik/tables/orders/OrderRows_p.h"

#include <QString>

#include <array>
#include <memory>

class clsDataSource;

namespace quorvik::tables {

/// The charges, totals and flags a new order starts from, zero or false.
void zeroNewOrder(clsDataSource &ds);
/// The order's next number among the others of its year (the archived
/// ones only, after the question, when it is archived).
void numberOrder(clsDataSource &ds);
void setOrderFilePattern(clsDataSource &ds);
void fulfilmentDate(clsDataSource &ds);

/// The charges and the rows' amounts and ordered quantity out of the
/// totals before a change and into them after it.
void orderFieldOutOfTotals(clsDataSource &ds, const QString &column);
void orderFieldIntoTotals(clsDataSource &ds, const QString &column);

/// After one row joined or changed: Evaso follows what the rows now say.
void orderFulfilmentAfterRow(clsDataSource &ds, clsDataSource &row, OrderSide side);

/// A reference through which linked documents evade the order (its name is
/// also the guard of the step), with the rules for the two kinds of row.
struct OrderLink {
    QString reference;
    FulfilmentRule warehouse, free;
};
using OrderLinks = std::array<OrderLink, 2>;
bool isOrderLink(const QString &reference, const OrderLinks &links);
/// When `reference` is one of the links and `linked` a row: its fulfilment
/// step, adding the document's quantities (or taking them away).
void fulfilmentByOrderLink(clsDataSource &ds, const std::shared_ptr<clsDataSource> &linked, const QString &reference,
                           const OrderLinks &links, bool remove);

/// A list of linked documents narrowed to those of the order's subject
/// (`subject` names the reference on both sides).
void offerDocumentsOfSubject(clsDataSource &ds, clsDataSource &list, const QString &subject);
/// Enabled reasons, not of the other side only (`otherSide`: its Ambito),
/// generic or accounting only.
void offerOrderReasons(clsDataSource &reasons, int otherSide);

/// The versions of the upgrade steps both orders have.
struct OrderUpgrades {
    double archiveUpTo, fourCharges, quantities;
};
void upgradeOrders(clsDataSource &ds, double oldVersion, const OrderUpgrades &steps);

} // namespace quorvik::tables
