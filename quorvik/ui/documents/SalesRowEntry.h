#pragma once

// What the customer-side document forms do alike on their rows: a
// warehouse article added by code (barcode layouts, the four look-ups, the
// choice lists, a new article for an unknown code, more of an equal row or
// a new row with the discount, the missing-price warning, the quantities
// asked, the bill of materials), the discount box applied to the rows
// already entered, the discount formula, and the destination options over
// the customer's two addresses.
//
//     documentform::SalesArticleAdd add{this, header, rows, "QuantitàOrdine", txtSconto->Text(), ask, 1};
//     add.editQuantities = [this] { cmdEdit_Quantita_Click(); };
//     const auto outcome = documentform::AddSalesArticle(add, txtCode_Articolo->text());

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

/// One add by code and what it needs of its form.
struct SalesArticleAdd {
    QWidget *form;
    std::shared_ptr<clsDataSource> header, rows;
    QString quantityColumn;
    QString discount;          // the discount box's text, every new row's discount
    bool askQuantity = false;  // every add a new row, its quantities asked
    double defaultQuantity = 1;
    /// A row imported from another document (it has a reference text) is
    /// never merged into.
    bool keepsImportedRows = false;
    /// Opens the new row's quantities (asked when `askQuantity`).
    std::function<void()> editQuantities;
};

/// How an add ended: the row written (Empty when none was), whether the
/// code box is to be emptied and whether the focus goes back to the entry.
struct SalesArticleOutcome {
    com::Variant row;
    bool written = false;
    bool clearCode = false;
    bool refocus = false;
};

/// The add of `code` (the article list when it is empty); errors propagate
/// with what was already written kept.
SalesArticleOutcome AddSalesArticle(const SalesArticleAdd &add, const QString &code);

/// The discount box left: a text that is no number becomes "0" (false: the
/// focus goes back to the box); "." becomes ","; when a row differs, the
/// discount is offered to every row of `rows` and of `others` (when given).
bool ApplyDiscountToRows(QWidget *form, ui::MaskEdBox *box, const std::shared_ptr<clsDataSource> &rows,
                         const std::shared_ptr<clsDataSource> &others);

/// The discount formula asked until it gives a value (or is left empty),
/// which goes into `box` rounded to one decimal with a decimal comma.
void AskDiscountFormula(ui::MaskEdBox *box);

/// A customer-side free row of the panel's entry: its sale price net of VAT
/// (`finalPrice`: the price typed includes VAT), the discount box's text and
/// the quantity into `quantityColumn`.
std::vector<std::pair<QString, com::Variant>> SalesFreeRowValues(const FreeArticleEntry &entry, bool finalPrice,
                                                                 const QString &discount, const QString &quantityColumn);
/// The sale price the panel proposes for a free article (empty for none),
/// VAT included with `finalPrice`.
QString SalesFreeArticlePrice(clsDataSource &article, bool finalPrice);

/// The option of the customer's address that the header's destination is
/// (head office, shipping, else other), after enabling the two addresses
/// the customer has.
ui::OptionButton *MatchingDestination(clsDataSource &header, ui::OptionButton *office, ui::OptionButton *shipping,
                                      ui::OptionButton *other);

/// The customer's address of the chosen option copied into the header's
/// destination (nothing for "Altro").
void CopyDestination(clsDataSource &header, bool office, bool shipping);

} // namespace quorvik::documentform
