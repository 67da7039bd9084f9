#pragma once

// "Impostazioni di pubblicazione dati sub Web": the address of the web
// publishing services and whether the articles' files and images are
// published with them. "&OK" stores both at once (also in backup mode).
//
//     auto *web = new quorvik::frmWebSettings(mainWindow);
//     web->Show(ui::vbModeless, mainWindow);

#include "ui/runtime/Form.h"

class QLineEdit;

namespace ui {
class CheckBox;
}
namespace vy {
class ctlVyCommand;
}

namespace quorvik {

class frmWebSettings final : public ui::Form {
    Q_OBJECT
public:
    explicit frmWebSettings(QWidget *owner = nullptr);
    ~frmWebSettings() override;

    void cmdOK_Click();

protected:
    void Form_Load() override;

private:
    QLineEdit *txtURL = nullptr;
    ui::CheckBox *chkPublishFiles = nullptr;
    vy::ctlVyCommand *cmdOK = nullptr, *cmdCancel = nullptr;
};

} // namespace quorvik
