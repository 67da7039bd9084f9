#pragma once

// The free-article panel of the document forms: the panel prepared over the
// code field, what it holds read and checked for a new free row, and the
// description help (the list of known free articles above the panel, and
// the full search list). The forms differ only in the price they propose
// and the row they write, which they give themselves.
//
//     const documentform::FreeArticleControls lib{this, picControls_Lib, txtDescrizioneLib, ...};
//     if (auto entry = documentform::ReadFreeArticle(lib)) rows->AddRow({... entry->description ...});
//     documentform::RefreshFreeArticleHelp(lib, *m_objDettagli);     // the help timer's tick

#include "com/Variant.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class QWidget;
class clsDataSource;

namespace ui {
class ComboBox;
class DataCombo;
class Form;
class ListBox;
class MaskEdBox;
class PictureBox;
} // namespace ui

namespace quorvik::documentform {

/// The panel's controls, named as in the forms' designs.
struct FreeArticleControls {
    ui::Form *form;
    ui::PictureBox *picControls_Lib;
    QLineEdit *txtDescrizioneLib;
    ui::ListBox *lstHelp_ArticoliLib;
    ui::ComboBox *cmbTipo;
    ui::MaskEdBox *mskPrezzoLib, *mskQuantitaLib;
    ui::DataCombo *cmbIVALib, *cmbUMLib;
};

/// The marker closing a help list that had more descriptions than it shows.
inline const QString kMoreFreeArticles = QStringLiteral(" ... ");

/// The panel moved over `codeField` without a border, the VAT and unit
/// combos over their tables with the configured defaults, the type at 0 and
/// the boxes given the formats of `freeRowsTable`'s price and
/// `quantityColumn`. False, after the warning, when a code table is empty.
bool PrepareFreeArticlePanel(const FreeArticleControls &c, QWidget *codeField, const QString &freeRowsTable,
                             const QString &quantityColumn);

/// What the panel holds for a new free row.
struct FreeArticleEntry {
    QString description;   // without its trailing blanks and control characters
    com::Currency price;
    double quantity = 0;
    com::Variant vat, unit;   // OIDs
    int kind = 0;             // the Tipologia code
};

/// The panel read and checked; empty, after the message and with the focus
/// on the field at fault, when a field is not valid.
std::optional<FreeArticleEntry> ReadFreeArticle(const FreeArticleControls &c);

/// The help list's refresh (the help timer's tick), over the parent table
/// of the free rows `rows`.
void RefreshFreeArticleHelp(const FreeArticleControls &c, clsDataSource &rows);

/// The highlighted help entry chosen: `fill` fills the panel from it, and
/// typing goes on where it stopped, the completed rest selected.
void ChooseFreeArticleHelp(const FreeArticleControls &c, const std::function<void(const QString &)> &fill);

/// Up or Down in the shown help list: the first entry when none is
/// highlighted, else the next or previous one, which is chosen at once.
void MoveFreeArticleHelp(ui::ListBox *list, bool down);

/// The free article of `description` (positioned on its row), or null.
std::shared_ptr<clsDataSource> FindFreeArticle(clsDataSource &rows, const QString &description);

/// Puts `description` into the panel and, when a free article has it, its
/// VAT, unit and type; the price is the form's, `price` given the article.
void FillFreeArticle(const FreeArticleControls &c, clsDataSource &rows, const QString &description,
                     const std::function<QString(clsDataSource &article)> &price);

/// F2 in free mode: the full search list of the free articles whose
/// description contains the typed text; the chosen one filled in by `fill`,
/// then the focus on the quantity (a price proposed) or on the price;
/// `nothingChosen` when the list closed empty.
void SearchFreeArticle(const FreeArticleControls &c, clsDataSource &rows, const std::function<void(const QString &)> &fill,
                       const std::function<void()> &nothingChosen);

} // namespace quorvik::documentform
