#pragma once

// The advanced options ("Impostazioni"), opened from the options window: the
// data access mode and transactions, the switches that declare optional
// tables or show optional functions, and the export of the whole section
// "Configuration" to a text file and its import. A change of the switches that shape the database
// releases it and asks the next opening for the complete structure check.
//
//     quorvik::frmOptionsAdvanced advanced(optionsWindow);
//     advanced.Show(ui::vbModal, optionsWindow);

#include "ui/runtime/Form.h"

namespace ui {
class CheckBox;
class OptionButton;
}
namespace vy {
class ctlVyCommand;
}

namespace quorvik {

class frmOptionsAdvanced final : public ui::Form {
    Q_OBJECT
public:
    explicit frmOptionsAdvanced(QWidget *owner = nullptr);
    ~frmOptionsAdvanced() override;

    /// Fills the dialog from the settings in memory.
    void SetParamConfiguration();
    /// Exports the section to a file the user chooses.
    void WriteFileConfiguration();
    /// Imports a file the user chooses into the section.
    void ReadFileConfiguration();

    void cmdOK_Click();
    void cmdImport_Click();

protected:
    void Form_Load() override;
    void Form_Unload(bool &cancel) override;

private:
    void optAccess_Click();
    void chkZone_Click();
    /// The options window under this one, when it is one.
    class frmOptions *optionsWindow() const;

    ui::OptionButton *optAccess[3] = {};
    ui::CheckBox *chkTransaction = nullptr, *chkValuta = nullptr, *chkOrdini = nullptr, *chkNoMagazzino = nullptr,
                 *chkZone = nullptr, *chkAgenti = nullptr, *chkWeb = nullptr, *chkMigration = nullptr,
                 *chkLabels = nullptr, *chkPDF = nullptr, *chkSolvane = nullptr, *chkPendrix = nullptr,
                 *chkNextShop = nullptr;
    vy::ctlVyCommand *cmdExport = nullptr, *cmdImport = nullptr, *cmdOK = nullptr, *cmdCancel = nullptr;
};

} // namespace quorvik
