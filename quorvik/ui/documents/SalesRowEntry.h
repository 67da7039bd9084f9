#pragma once

// What the customer-side document forms do alike on their rows, besides
// the row entry by code of DocumentRowEntry.h: the discount box applied to
// the rows already entered, the discount formula, the free rows' values and
// prices, and the destination options over the customer's two addresses.

#include "com/Variant.h"

#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QWidget;
class clsDataSource;

namespace ui {
class MaskEdBox;
class OptionButton;
} // namespace ui

namespace quorvik::documentform {

struct FreeArticleEntry;

/// The discount box left: a text that is no number becomes "0" (false: the
/// focus goes back to the box); "." becomes ","; when a row differs, the
/// discount is offered to every row of `rows` and of `others` (when given).
bool ApplyDiscountToRows(QWidget *form, ui::MaskEdBox *box, const std::shared_ptr<clsDataSource> &rows,
                         const std::shared_ptr<clsDataSource> &others);

/// The discount formula asked until it gives a value (or is left empty),
/// which goes into `box` rounded to one decimal, as the number's text with a
/// decimal comma ("20", "14,5").
void AskDiscountFormula(ui::MaskEdBox *box);

/// A customer-side free row of the panel's entry: its sale price net of VAT
/// (`finalPrice`: the price typed includes VAT), the discount box's text and
/// the quantity into `quantityColumn`.
std::vector<std::pair<QString, com::Variant>> SalesFreeRowValues(const FreeArticleEntry &entry, bool finalPrice,
                                                                 const QString &discount, const QString &quantityColumn);
/// The sale price the panel proposes for a free article (empty for none),
/// VAT included with `finalPrice`.
QString SalesFreeArticlePrice(clsDataSource &article, bool finalPrice);


} // namespace quorvik::documentform
