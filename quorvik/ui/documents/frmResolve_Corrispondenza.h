#pragma once

// The two questions of the commission program's import that it cannot
// answer by itself: which customer of Quorvik is the one Solvane names so
// ("IMPOSTAZIONE CORRISPONDENZA CLIENTE"), and which article is the
// equipment or machine Solvane describes so, at which selling price
// ("IMPOSTAZIONE CORRISPONDENZA ARTICOLO"; with none chosen the article is
// made). Each also records whether Solvane's own data should be brought in
// line with Quorvik's, for the caller to apply; the choice is kept for the
// next time ("Configuration", ChangeSolvane_Cliente and
// ChangeSolvane_Articolo, "1" or "0").
//
//     com::Variant customer;          // Empty: none known
//     bool update = false;
//     if (quorvik::frmResolve_CorrispondenzaClienti::ShowSelections(window, solvaneName, customer, update))
//         ... customer names a row of Clienti ...
//
// Both are modal and give their values back only when confirmed.

#include "ui/runtime/Form.h"

#include "com/Variant.h"

#include <QString>

class QLabel;
class QLineEdit;

namespace ui {
class CheckBox;
class MaskEdBox;
}
namespace vy {
class ctlVyCommand;
}

namespace quorvik {

/// Whether a text chosen in Quorvik may stand for Solvane's: the same text
/// (case and trailing blanks aside), or one of Solvane's words (split at
/// single blanks, points removed) of at least `minWordLength` characters
/// found in Quorvik's text.
bool SolvaneTextsSimilar(const QString &quorvikText, const QString &solvaneText, int minWordLength);

/// What the two dialogs share: the held row, the row list, F6, the
/// similarity question and the setting of the update box.
class SolvaneMatchDialog : public ui::Form {
    Q_OBJECT
public:
    struct Kind;
    ~SolvaneMatchDialog() override;

    /// The OID held now; Empty while none.
    com::Variant HeldOID() const { return m_oid; }
    bool Confirmed() const { return m_confirmed; }

    /// The row list of the dialog's table, on the held row or typed into
    /// with Solvane's text; a chosen row becomes the held one.
    void cmdSel_Click();
    void cmdCancel_Click();

protected:
    SolvaneMatchDialog(const Kind &kind, QWidget *owner);

    /// Shows the held row (or Solvane's values) in the boxes.
    virtual void Refresh_Form() = 0;
    /// True when the row list was left without a choice.
    bool runSelection();
    /// The similarity test of OK: True to go on.
    bool confirmSimilar(const QString &quorvikText) const;
    /// The update box's state stored, confirmed, unloaded.
    void confirm();

    void Form_Load() override;
    void Form_KeyDown(int16_t &keyCode, int16_t shift) override;

    const Kind &m_kind;
    QString m_solvaneText;
    com::Variant m_oid;
    bool m_update = true;
    bool m_confirmed = false;
    bool m_firstActivation = true;
    QLineEdit *txtSolvane = nullptr, *txtQuorvik = nullptr;
    ui::CheckBox *chkChangeSolvane = nullptr;
    vy::ctlVyCommand *cmdOK = nullptr, *cmdCancel = nullptr;
};

class frmResolve_CorrispondenzaClienti final : public SolvaneMatchDialog {
    Q_OBJECT
public:
    /// Modal over `parent`; the update flag passed in is not used (the
    /// stored choice is). True when confirmed: `customer` then names a row
    /// of Clienti and `update` is the box's state.
    static bool ShowSelections(QWidget *parent, QString &solvaneName, com::Variant &customer, bool &update);

    explicit frmResolve_CorrispondenzaClienti(QWidget *owner = nullptr);

    void cmdOK_Click();

protected:
    void Refresh_Form() override;
    void Form_Activate() override;
};

class frmResolve_CorrispondenzaArticoli final : public SolvaneMatchDialog {
    Q_OBJECT
public:
    /// Modal over `parent`. True when confirmed: `article` names a row of
    /// Articoli (made with `code`, or an automatic code when it is empty,
    /// and `sector`, when none was chosen), whose selling price is the one
    /// confirmed; the texts, the price, the code and the sector come back
    /// unchanged.
    static bool ShowSelections(QWidget *parent, QString &solvaneDescription, com::Currency &solvanePrice,
                               com::Variant &article, QString &code, com::Variant &sector, bool &update);

    explicit frmResolve_CorrispondenzaArticoli(QWidget *owner = nullptr);

    void cmdOK_Click();

protected:
    void Refresh_Form() override;
    void Form_Activate() override;

private:
    /// OK's work; what it raises is shown and keeps the dialog open.
    void confirmArticle();

    com::Currency m_solvanePrice;
    QString m_code;
    com::Variant m_sector;
    QLineEdit *txtSolvanePrice = nullptr;
    ui::MaskEdBox *mskPrezzo = nullptr;
    QLabel *lblNew = nullptr;
};

} // namespace quorvik
