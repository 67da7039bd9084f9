#pragma once

// What the document forms' web-order imports do alike: a row of the web
// shop's order whose code is none of the shop's articles becomes a free
// row of the document, with the web row's description, VAT, price and
// correlated code.
//
//     documentform::AddWebFreeRow(this, *m_objDettagli, web, QStringLiteral("QuantitàTrasporto"), q, reference, picked);

#include <QString>

class QWidget;
class clsDataSource;

namespace quorvik::documentform {

/// Adds the free row to `rows`, its quantity in `quantityColumn`. Rows the
/// user picked (`chosenRows`) are added at once; when every row is taken
/// one the free rows' rules refuse opens the row's form on what it brought
/// (owned by `form`), and closed unsaved it is left out with the message
/// "Dettaglio non acquisito: ".
void AddWebFreeRow(QWidget *form, clsDataSource &rows, clsDataSource &web, const QString &quantityColumn,
                   double quantity, const QString &reference, bool chosenRows);

} // namespace quorvik::documentform
