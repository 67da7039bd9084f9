#pragma once

// The parameters of the invoicing from delivery notes ("Emissione
// automatica Fatture /  Ricevute da D.d.T. / Bolle"): the date, the
// document type, the causale, optionally one delivery note type and one
// customer, and the ignore-existing option. The dialog only collects and
// checks them; the caller runs the invoicing.
//
//     if (quorvik::frmParam_Fatturazione::ShowSelections(window, date, type, causale, noteType, customer, ignore))
//         ... run ...
//
// It opens with no type, causale, note type or customer chosen whatever the
// caller passes; an empty date (serial 0) proposes the month's last day.

#include "ui/runtime/Form.h"

#include "com/Variant.h"

#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class clsDataSource;

namespace ui {
class CheckBox;
class DataCombo;
}
namespace vy {
class ctlVyCommand;
}

namespace quorvik {

class frmParam_Fatturazione final : public ui::Form {
    Q_OBJECT
public:
    /// Modal over `parent`. True when confirmed, the values given back;
    /// False leaves them unchanged.
    static bool ShowSelections(QWidget *parent, com::Date &date, com::Variant &documentType, com::Variant &causale,
                               com::Variant &noteType, com::Variant &customer, bool &ignoreExisting);
    /// The issue date proposed: the current month's last day once it has
    /// come, today before then (an invoice dated after the day it is sent
    /// is refused by the exchange system).
    static com::Date ProposedDate();

    explicit frmParam_Fatturazione(QWidget *owner = nullptr);
    ~frmParam_Fatturazione() override;

    /// The values as the dialog holds them now.
    com::Date IssueDate() const { return m_date; }
    com::Variant DocumentTypeOID() const { return m_documentType; }
    com::Variant CausaleOID() const { return m_causale; }
    com::Variant NoteTypeOID() const { return m_noteType; }
    com::Variant CustomerOID() const { return m_customer; }

    void cmdSel_Cliente_Click();
    void cmdSel_Data_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void Form_Load() override;
    void Form_KeyDown(int16_t &keyCode, int16_t shift) override;

private:
    void Refresh_Selezioni();
    /// The OID of the first row of `table` whose `column` reads `text`; Empty when none.
    static com::Variant lookUp(const QString &table, const QString &column, const QString &text);
    void combo_Change(ui::DataCombo *combo);
    void chkSel_DDT_Click();
    void chkSel_Cliente_Click();
    void chkIgnore_Click();
    void selectCustomer(const QString &typed);
    void txtData_Validate(bool &cancel);

    QLineEdit *txtData = nullptr, *txtCliente = nullptr;
    ui::DataCombo *cmbTipiRicevuta = nullptr, *cmbCausale = nullptr, *cmbTipiDDT = nullptr;
    ui::CheckBox *chkSel_DDT = nullptr, *chkSel_Cliente = nullptr, *chkIgnore_VenditeEsistenti = nullptr;
    vy::ctlVyCommand *cmdOK = nullptr, *cmdCancel = nullptr;

    std::vector<std::shared_ptr<clsDataSource>> m_lists;
    com::Date m_date;
    com::Variant m_documentType, m_causale, m_noteType, m_customer;
    bool m_ignore = false;
    bool m_confirmed = false;
    /// Set while the dialog writes its own controls, so that their change
    /// events do not run the rules again.
    bool m_refreshing = false;
};

} // namespace quorvik
