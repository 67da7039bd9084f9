#pragma once

// The folder selection dialog ("Selezione indirizzario"): a folder on a
// mounted volume through a drive list and a folder list ("Dischi"), or any
// other place through the file dialog ("Altra locazione / Rete").
//
//     auto *dlg = new kforms::frmSelectDir;
//     dlg->setSelectedDir(current);
//     dlg->Show(ui::vbModal, this);
//     if (!dlg->SelectedDir().isEmpty()) use(dlg->SelectedDir());   // empty: "&Annulla"
//
// SelectedDir comes back without a final separator (the root stays "/"),
// and it survives the dialog's unload.

#include "ui/runtime/Form.h"

#include <QString>

namespace ui {
class CommonDialog;
class DirListBox;
class DriveListBox;
class OptionButton;
}
namespace vy {
class ctlVyCommand;
}

class QLabel;

namespace kforms {

class frmSelectDir final : public ui::Form {
    Q_OBJECT
public:
    explicit frmSelectDir(QWidget *owner = nullptr);
    ~frmSelectDir() override;

    QString SelectedDir() const { return m_selectedDir; }
    void setSelectedDir(const QString &dir) { m_selectedDir = dir; }

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool &cancel, int16_t unloadMode) override;

private:
    void LoadSelectedDir();
    QString GetCurrentDirPath() const;
    void showCurrentFolder();

    // Events.
    void optResource_Click(int index);
    void cmdSelectRes_Click();
    void driveSelect_Change();
    void cmdOk_Click();
    void cmdEsci_Click();

    ui::OptionButton *optDisks;
    ui::OptionButton *optOther;
    ui::DriveListBox *driveSelect;
    ui::DirListBox *dirSelect;
    QLabel *lblSelected;
    vy::ctlVyCommand *cmdSelectRes;
    ui::CommonDialog *cdlg;

    QString m_selectedDir;
};

} // namespace kforms
