#pragma once

// The activity data window ("Dati Identificativi Attività"), shown modally:
// the business's identifying data, kept as the archive's SYS_ parameters.
// So far it holds the business name (SYS_Name); the other data come with
// the e-invoice windows.
//
//     quorvik::frmDataIdentity identity;
//     identity.Show(ui::vbModal, mainWindow);

#include "ui/runtime/Form.h"

class QLineEdit;

namespace vy {
class ctlVyCommand;
}

namespace quorvik {

class frmDataIdentity final : public ui::Form {
    Q_OBJECT
public:
    explicit frmDataIdentity(QWidget *owner = nullptr);
    ~frmDataIdentity() override;

protected:
    void Form_Load() override;

private:
    // Events.
    void cmdConfirm_Click();
    void cmdCancel_Click();

    QLineEdit *txtName;
    vy::ctlVyCommand *cmdConfirm, *cmdCancel;
};

} // namespace quorvik
