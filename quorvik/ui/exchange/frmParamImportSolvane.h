#pragma once

// The parameters of the documents made from Solvane's closed customer job
// orders ("Importazione D.D.T. / Fatture da Commesse Clienti (Solvane)"):
// Solvane's folder, the closing period of the job orders, the issue date,
// the kind of document (delivery notes; invoices are offered but not yet
// chosen), its type and reason, the sectors given to the articles of
// equipment and machines, optionally one customer, and whether documents
// already present stay. The dialog only collects and checks them.
//
//     QString folder; com::Variant date, from, to, type, reason, equipment, machines, customer;
//     bool ignore = false, invoices = false;
//     if (quorvik::frmParamImportSolvane::ShowSelections(window, folder, date, from, to, type, reason,
//                                                       equipment, machines, customer, ignore, invoices))
//         ... generate ...
//
// Opening it adds the department "COMMESSE PRODUZIONE" and its sectors
// "ATTREZZATURE" and "MACCHINE" when either sector is not given; they stay
// whatever the user then does. Cancelling leaves every argument as passed.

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
class OptionButton;
}
namespace vy {
class ctlVyCommand;
}

namespace quorvik {

class frmParamImportSolvane final : public ui::Form {
    Q_OBJECT
public:
    static bool ShowSelections(QWidget *parent, QString &workDir, com::Variant &issueDate, com::Variant &closedFrom,
                               com::Variant &closedTo, com::Variant &typeOID, com::Variant &reasonOID,
                               com::Variant &equipmentSectorOID, com::Variant &machineSectorOID,
                               com::Variant &customer, bool &ignoreExisting, bool &invoices);

    explicit frmParamImportSolvane(QWidget *owner = nullptr);
    ~frmParamImportSolvane() override;

    void cmdSelWorkDir_Click();
    void cmdSel_Data_Click();
    /// The period's start (`end` false) or end from the date dialog.
    void cmdSel_Period_Click(bool end);
    void cmdSel_Settore_Click(bool machines);
    void cmdSel_Cliente_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void Form_Load() override;
    void Form_KeyDown(int16_t &keyCode, int16_t shift) override;

private:
    void RefreshSelections();
    com::Variant lookUpType() const;
    static com::Variant lookUp(const QString &table, const QString &text);
    void bindList(ui::DataCombo *combo, const QString &table, const QString &criteria);
    void showSector(QLineEdit *box, com::Variant &oid);
    void chkSel_Cliente_Click();
    void chkIgnore_Click();
    void dateValidate(QLineEdit *box, com::Variant &date, bool &cancel);
    QString dateText(const com::Variant &date) const;

    QLineEdit *txtWorkDir = nullptr, *txtData = nullptr, *txtDataDaCommessa = nullptr, *txtDataACommessa = nullptr;
    QLineEdit *txtSettoreAttrezzature = nullptr, *txtSettoreMacchine = nullptr, *txtCliente = nullptr;
    ui::DataCombo *cmbTipo = nullptr, *cmbCausale = nullptr;
    ui::OptionButton *optDDT = nullptr, *optFatture = nullptr;
    ui::CheckBox *chkSel_Cliente = nullptr, *chkIgnore_DocEsistenti = nullptr;
    vy::ctlVyCommand *cmdOK = nullptr, *cmdCancel = nullptr;

    std::vector<std::shared_ptr<clsDataSource>> m_lists;
    QString m_workDir;
    com::Variant m_issueDate, m_closedFrom, m_closedTo, m_type, m_reason, m_equipment, m_machines;
    QString m_customer;
    bool m_ignore = false;
    bool m_invoices = false;
    bool m_confirmed = false;
    /// Set while the dialog writes its own controls.
    bool m_refreshing = false;
};

} // namespace quorvik
