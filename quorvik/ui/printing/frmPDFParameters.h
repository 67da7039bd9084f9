#pragma once

// "Parametri PDF": the PDF generator type, the printer used for PDF output
// and the documents' folder; OK stores them and checks the generator.
//
//     frmPDFParameters dialog(mainWindow);
//     dialog.Show(ui::vbModal, mainWindow);

#include "ui/runtime/Form.h"

class QComboBox;
class QLineEdit;

namespace vy {
class ctlVyCommand;
}
namespace ui {
class CommandButton;
}

namespace quorvik {

class frmPDFParameters final : public ui::Form {
    Q_OBJECT
public:
    explicit frmPDFParameters(QWidget *owner = nullptr);
    ~frmPDFParameters() override;

    void cmdOK_Click();
    /// The download button follows the generator; the first printer whose
    /// name and the generator's text hold one another is chosen.
    void cboProcessor_Click();

protected:
    void Form_Load() override;

private:
    QComboBox *cboProcessor = nullptr, *cboPrinter = nullptr;
    QLineEdit *txtDocDir = nullptr;
    ui::CommandButton *cmdDownload = nullptr, *cmdPrnSetting = nullptr, *cmdSelDocDir = nullptr;
    vy::ctlVyCommand *cmdOK = nullptr, *cmdCancel = nullptr;
};

} // namespace quorvik
