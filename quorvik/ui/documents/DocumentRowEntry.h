#pragma once

// The warehouse row a document form adds from its article code box, on
// either side of the shop: the code (typed, scanned with its barcode
// layouts, or none for the article list), the choice among the articles a
// code matches, a new article for a code that matches none, then more of a
// row already there or a new row with the article's price (the warning when
// it has none), the quantities asked and the components of a bill of
// materials.
//
//     documentform::ArticleRowEntry entry{kQuantity, m_blnReso ? -1.0 : 1.0, isChecked(chkRequest_Quantita)};
//     entry.discount = txtSconto->Text();
//     entry.editQuantities = [this] { cmdEdit_Quantita_Click(); };
//     const auto added = documentform::AddArticleRow(this, *header, rows, entry, txtCode_Articolo->text());
//
// A form on DocumentFormBase calls addArticleByCode(entry), which runs it
// on the code box and its own rows.

#include "com/Variant.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;
class clsDataSource;

namespace quorvik::documentform {

/// How a form adds its rows by code.
struct ArticleRowEntry {
    QString quantityColumn;
    /// The quantity of a code that says none (-1 on a return).
    double defaultQuantity = 1;
    /// Every add a new row, its quantities asked.
    bool askQuantity = false;
    /// A purchase: rows at the purchase price, an article's row merged into
    /// whatever its price and discount. A sale's rows are merged into only
    /// at the list price and the discount of the box.
    bool purchase = false;
    /// The discount box's text, every new sale row's discount.
    QString discount;
    /// A row imported from another document (it has a reference text) is
    /// never merged into.
    bool keepsImportedRows = false;
    /// A new article's code goes into "CodiceAggiuntivo" whatever the
    /// numbering of the articles' codes.
    bool newCodeAdditional = false;
    /// The articles' columns read.
    QString articleFields = QStringLiteral("*,PrezzoVendita,Descrizione,Deposito");
    /// The data source codes are looked up in, kept by the form across adds
    /// (null: a new one each add).
    std::shared_ptr<clsDataSource> articles;
    /// The article list an empty code shows (null: the parent selection of
    /// the rows, by description).
    std::function<std::shared_ptr<clsDataSource>()> articleList;
    /// Opens the new row's quantities (asked with `askQuantity`). It may
    /// read the rows again: the add goes on with the form's rows as given.
    std::function<void()> editQuantities;
};

/// How an add ended: the row written (Empty when none was), whether it is
/// a new row, the header's free rows when components may have gone there;
/// without a row, whether the code box is to be emptied and whether the
/// focus goes back to the entry; whether a form was opened on the rows
/// after the add (the price's or the quantities').
struct ArticleRowOutcome {
    com::Variant row;
    bool written = false;
    bool newRow = false;
    bool edited = false;
    std::shared_ptr<clsDataSource> freeRows;
    bool clearCode = false;
    bool refocus = false;
};

/// The add of `code` to `rows` (the form's member, read after
/// `editQuantities`), the rows of `header`; errors propagate with what was
/// already written kept.
ArticleRowOutcome AddArticleRow(QWidget *form, clsDataSource &header, const std::shared_ptr<clsDataSource> &rows,
                                const ArticleRowEntry &entry, const QString &code);

} // namespace quorvik::documentform
