#pragma once

// The card device's settings ("Impostazioni"): device type, serial port and
// its parameters (or, for a reader that types into the keyboard, what it
// reads), and the code filter script, which the user may load from a
// ".vbs" file, save to one, put back to the default and try on a code. The
// settings change, in the process and in the settings store, only on OK.
//
//     modMagneticDev::LoadMagneticDevParam();
//     kforms::frmMagneticOptions dlg;
//     modForm::ShowFormSafe(&dlg, owner, false);   // modal; dlg.m_bConfirmed after OK
//
// Script files are read and written in Windows-1252.

#include "ui/runtime/Form.h"

class QLabel;

namespace ui {
class ComboBox;
class CommonDialog;
class MultiLineTextBox;
}
namespace vy {
class ctlVyCommand;
}

namespace kforms {

class frmMagneticOptions final : public ui::Form {
    Q_OBJECT
public:
    explicit frmMagneticOptions(QWidget *owner = nullptr);
    ~frmMagneticOptions() override;

    /// Shows the port list or, for the keyboard reader, the reading type in
    /// its place; the port parameters only with a port chosen.
    void EnableControls();

    /// True once OK saved the settings.
    bool m_bConfirmed = false;

protected:
    void Form_Load() override;

private:
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdDefault_Click();
    void cmdLoad_Click();
    void cmdSave_Click();
    void cmdTest_Click();
    /// The script file the user chose; empty when cancelled.
    QString chooseScriptFile(bool save);

    ui::ComboBox *cmbDevType;
    ui::ComboBox *cboCOMPort;
    ui::ComboBox *cboEmulationType;
    ui::ComboBox *txtCOMParam;
    ui::MultiLineTextBox *txtBarCodeFilter;
    QLabel *lblDeviceCOM;
    ui::CommonDialog *cdlg;
};

} // namespace kforms
