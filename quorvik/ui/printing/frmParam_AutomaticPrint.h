#pragma once

// The parameters of the automatic printing and mailing of the sales
// documents of a month: the issue date (its month and year are processed),
// optionally one customer, the kind of run (mail or print, to the enabled
// customers or to all) and whether each PDF produced is opened.
//
//     com::Variant date, customer;
//     int16_t kind = 0;
//     bool show = false;
//     if (quorvik::frmParam_AutomaticPrint::ShowSelections(main, date, customer, kind, show)) run(...);
//
// The values are handed back only when the dialog is confirmed.

#include "ui/runtime/Form.h"

#include "com/Variant.h"

#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class CheckBox;
class ComboBox;
}

namespace quorvik {

class frmParam_AutomaticPrint final : public ui::Form {
    Q_OBJECT
public:
    explicit frmParam_AutomaticPrint(QWidget *owner = nullptr);
    ~frmParam_AutomaticPrint() override;

    /// The dialog, modal over `parent`; True when confirmed, with the four
    /// values written back (left as they were otherwise).
    static bool ShowSelections(QWidget *parent, com::Variant &issueDate, com::Variant &customer, int16_t &kind,
                               bool &showDocument);

    /// The items of the kind of run, in their order.
    static QStringList KindTexts();
    void RefreshControls();

protected:
    void Form_Load() override;
    void Form_KeyDown(int16_t &keyCode, int16_t shift) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void chkSel_Cliente_Click();
    void cmdSel_Cliente_Click();
    void cmdSel_Data_Click();
    void txtData_LostFocus();
    void cboType_Click();
    void cmdOpenPDFFolder_Click();

    QLineEdit *txtData;
    QLineEdit *txtCliente;
    QLabel *lblSel_Cliente;
    ui::CheckBox *chkSel_Cliente;
    ui::CheckBox *chkShowDocument;
    ui::ComboBox *cboType;
    QWidget *cmdOpenPDFFolder;

    com::Variant m_issueDate;
    com::Variant m_customer;
    int16_t m_kind = 0;
    bool m_showDocument = false;
    bool m_confirmed = false;
    bool m_refreshing = false;
};

} // namespace quorvik
