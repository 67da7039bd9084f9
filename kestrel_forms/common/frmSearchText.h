#pragma once

// The text search dialog ("Cerca in"): asks for a text to look for in one
// column of a list; the caller searches the rows itself. It remembers the
// last confirmed text and its column, so that a second search on the same
// column offers it and Enter asks for the next match.
//
//     kforms::frmSearchText &dlg = searchDialog();   // one object for the whole run
//     if (dlg.GetSelection(this, QStringLiteral("Descrizione"), true, true))
//         find(dlg.sSearchText, dlg.bInternal, dlg.bNext);
//
// Keys: F2 ticks or clears the search inside the texts, F3 asks for the next
// match, Esc leaves without confirming.

#include "ui/runtime/Form.h"

#include <QString>

class QLabel;
class QLineEdit;

namespace ui {
class CheckBox;
}
namespace vy {
class ctlVyCommand;
}

namespace kforms {

class frmSearchText final : public ui::Form {
    Q_OBJECT
public:
    explicit frmSearchText(QWidget *owner = nullptr);
    ~frmSearchText() override;

    /// Shows the dialog modally over `p_objParentForm` for the column
    /// `p_strFieldName`, with the search-inside switch and the next button
    /// when asked; bConfirmed.
    bool GetSelection(QWidget *p_objParentForm, const QString &p_strFieldName, bool p_blnEnableInternal,
                      bool p_blnEnableNext);

    // What the caller reads once GetSelection returns. The first four start
    // again at every showing; the last two are kept for the next one.
    QString sSearchText;
    /// Search inside the column's texts as well, not only at their start.
    bool bInternal = false;
    /// The user asked for the next match of the previous search.
    bool bNext = false;
    bool bConfirmed = false;
    QString sLastName;
    QString sLastValue;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_KeyDown(int16_t &keyCode, int16_t shift) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void confirm(bool next);

    // Events.
    void txtSearch_Change();
    void cmdOK_Click();
    void cmdNext_Click();

    QLabel *lblFieldName;
    QLineEdit *txtSearch;
    vy::ctlVyCommand *cmdOK;
    vy::ctlVyCommand *cmdNext;
    ui::CheckBox *chkInternal;
};

} // namespace kforms
