#pragma once

// The operator choice of the login ("OPERATORE"): the names of the
// operators' table in order, the given name preselected. "&Conferma" hands
// back the name and key chosen; "&Annulla" leaves the name empty.
//
//     quorvik::frmSelectOper dlg;
//     dlg.m_strOperatore = program().CurrentOperatorName;
//     dlg.Show(ui::vbModal, mainWindow);
//     if (!dlg.m_strOperatore.isEmpty()) login(dlg.m_strOperatore, dlg.m_vntOID_Operatore);

#include "ui/runtime/Form.h"

#include "com/Variant.h"

#include <QString>

#include <vector>

class QComboBox;

namespace vy {
class ctlVyCommand;
}

namespace quorvik {

class frmSelectOper final : public ui::Form {
    Q_OBJECT
public:
    explicit frmSelectOper(QWidget *owner = nullptr);
    ~frmSelectOper() override;

    /// The table listed; empty: "Operatori".
    QString m_strTableName;
    /// In: the name preselected; out: the name chosen (empty when cancelled).
    QString m_strOperatore;
    /// Out: the key of the row chosen.
    com::Variant m_vntOID_Operatore;

protected:
    void Form_Load() override;

private:
    void cmdConfirm_Click();
    void cmdCancel_Click();

    QComboBox *CmbOperatore;
    /// The key of each listed row, in the combo box's order.
    std::vector<com::Variant> m_keys;
    vy::ctlVyCommand *cmdConfirm, *cmdCancel;
};

} // namespace quorvik
