#pragma once

// The script editor dialog ("Codice"): a report, label or service script in
// the script code editor, with import and export of ".vbs" files.
//
//     QString script = profile.script();
//     kforms::frmCodeEdit dlg;
//     if (dlg.Edit(script, QStringLiteral("Impostazione <Script>"), krxdLargeText, this, 1, 1, false))
//         profile.setScript(script);
//
// The script is replaced only when the user confirmed. A left or top of 1
// opens the dialog where it was last closed (the placement is kept in the
// per-user settings); any other values place it (DialogPlacement.h).

#include "ui/runtime/Form.h"

#include <QString>

#include <cstdint>

namespace ui {
class CommonDialog;
class PictureBox;
}
namespace vy {
class ctlVyCodeEditor;
class ctlVyCommand;
}

namespace kforms {

class frmCodeEdit final : public ui::Form {
    Q_OBJECT
public:
    explicit frmCodeEdit(QWidget *owner = nullptr);
    ~frmCodeEdit() override;

    /// Shows the script modally over `owner`; True when confirmed, `text`
    /// then holding the edited script. An empty title keeps "Codice"; the
    /// field type is not used.
    bool Edit(QString &text, const QString &title, int fieldType, QWidget *owner, int32_t top, int32_t left,
              bool readOnly);

protected:
    void Form_Load() override;
    void Form_Resize() override;
    void Form_Unload(bool &cancel) override;

private:
    /// The file dialog ready for a ".vbs" file; false when the user cancelled.
    bool chooseFile(bool save);

    // Events.
    void cmdConfirm_Click();
    void cmdCancel_Click();
    void cmdImport_Click();
    void cmdExport_Click();

    vy::ctlVyCodeEditor *cedText;
    ui::PictureBox *picBottom;
    vy::ctlVyCommand *cmdConfirm;
    vy::ctlVyCommand *cmdCancel;
    ui::CommonDialog *cdlg;

    bool m_confirmed = false;
    bool m_storedPlacement = false;
    QString m_text;
};

} // namespace kforms
