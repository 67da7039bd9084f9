#pragma once

// The cash register's settings dialog ("Impostazione registratore di
// cassa"): model, port and its parameters, waits, department and
// description length, what is sent to the register; the per-model
// information, the communication check and a test receipt (with, for the
// Print!F models, raw commands typed one by one once the window is double
// clicked). Nothing is stored until OK, the check or the test.
//
//     quorvik::frmFiscalOptions dialog(mainWindow);
//     dialog.Show(ui::vbModal, mainWindow);

#include "ui/runtime/Form.h"

#include <functional>

class QLineEdit;

namespace ui {
class CheckBox;
class ComboBox;
}

namespace vy {
class ctlVyCommand;
}

namespace quorvik {

class frmFiscalOptions final : public ui::Form {
    Q_OBJECT
public:
    explicit frmFiscalOptions(QWidget *owner = nullptr);
    ~frmFiscalOptions() override;

    /// Enables the controls that the chosen model and port use.
    void EnableRegControls();
    /// Copies the controls into the settings and stores them.
    bool ApplySettings();
    /// The Type of the chosen model; -1 when none is chosen.
    int32_t selectedType() const;

    // Events.
    void cmbRegType_Click();
    void cboCOMPortReg_Click();
    void cmdInfo_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdTest_Click();
    void cmdVerify_Click();
    /// Switches the Print!F raw-command test (models 13 and 14 only).
    void Form_DblClick();
    bool debugMode() const { return m_debug; }
    /// Called when the dialog unloads: the owner takes its window back.
    std::function<void()> onClosed;

protected:
    void Form_Load() override;
    void Form_Unload(bool &cancel) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    /// Asks before storing the settings, makes the driver and runs `work`
    /// with the dialog disabled; errors go to the common error box.
    void runOnNewDriver(const QString &question, const std::function<void()> &work);
    void sendRawCommands();

    ui::ComboBox *cmbRegType, *cboCOMPortReg, *txtCOMParamReg;
    QLineEdit *mebTmCmdReg, *mebTimeoutReg, *mebDepartmentReg, *mebMaxDescrLen, *maskImpScontrini;
    ui::CheckBox *chkCurConvReg, *chkSendDescrDisplay, *chkSendDescrReg, *chkEnableOpenDrawer, *chkSendDiscReg,
        *chkActivateSendNoFiscal;
    vy::ctlVyCommand *cmdInfo, *cmdTest, *cmdVerify, *cmdOK, *cmdCancel;
    QString m_conversionCaption;
    // The Print!F raw-command test; off whenever the program starts.
    static bool m_debug;
};

} // namespace quorvik
