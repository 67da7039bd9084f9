#pragma once

// The quick add window ("Aggiunta Articoli"), modal over the main window
// (Ctrl+F4): codes typed or scanned one after another; a code already in
// the archive is reported, a new one opens the new-article data form with
// the code filled in. The caller refreshes its view when it closes.
//
//     quorvik::frmArticoli window;
//     window.Show(ui::vbModal, mainWindow);

#include "ui/runtime/Form.h"

class QLineEdit;

namespace vy {
class ctlVyCommand;
}

namespace quorvik {

class frmArticoli final : public ui::Form {
    Q_OBJECT
public:
    explicit frmArticoli(QWidget *owner = nullptr);
    ~frmArticoli() override;

    void cmdAutoAdd_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_KeyPress(int16_t &keyAscii) override;

private:
    void txtCode_Articolo_Change();

    QLineEdit *txtCode_Articolo = nullptr;
    vy::ctlVyCommand *cmdAutoAdd = nullptr;
};

} // namespace quorvik
