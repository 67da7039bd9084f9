#pragma once

// The rules of a customer order's header that the supplier side does not
// have, one function each; OrdiniClienti's handlers pick them for the
// column, reference or moment.

class clsDataSource;

namespace quorvik::tables {

void presetNewCustomerOrder(clsDataSource &ds);
void takeCustomersOrderDefaults(clsDataSource &ds, clsDataSource &customer);
void banksOfOrderPaymentType(clsDataSource &ds, clsDataSource &type);
void roundingToOrderRows(clsDataSource &ds);
/// The rows' quantities on order out (sign -1) under the document's kind
/// before it changes, or in (sign 1) under the new one.
void repostOrderRows(clsDataSource &ds, int sign);

} // namespace quorvik::tables
