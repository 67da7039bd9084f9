#pragma once

// The general options window ("Parametri Generali"), shown modally; after
// "&Conferma" m_bConfirmed is True. So far it holds the work folder of the
// selected archive profile, where the local archive lives; the other
// options come with the configuration windows. Confirming stores the
// configuration and the profile.
//
//     quorvik::frmOptions options;
//     options.Show(ui::vbModal, mainWindow);
//     if (options.m_bConfirmed) reopen();

#include "ui/runtime/Form.h"

class QLineEdit;

namespace vy {
class ctlVyCommand;
}

namespace quorvik {

class frmOptions final : public ui::Form {
    Q_OBJECT
public:
    explicit frmOptions(QWidget *owner = nullptr);
    ~frmOptions() override;

    /// The user confirmed the options.
    bool m_bConfirmed = false;

protected:
    void Form_Load() override;

private:
    // Events.
    void cmdConfirm_Click();
    void cmdCancel_Click();

    QLineEdit *txtRootDir;
    vy::ctlVyCommand *cmdConfirm, *cmdCancel;
};

} // namespace quorvik
