#pragma once

// The folder of Solvane's archive that a customer is exported to
// ("Esportazione Ordine in Solvane"): shown read-only, chosen with "...",
// confirmed only when it holds Solvane's archive (and then remembered).
//
//     QString folder;   // empty: the folder last confirmed
//     if (quorvik::frmParamExportSolvane::ShowSelections(window, folder)) ... export into folder ...

#include "ui/runtime/Form.h"

class QLineEdit;

namespace vy {
class ctlVyCommand;
}

namespace quorvik {

/// The folder dialog over `parent` on `folder`; true with `folder` changed
/// when a folder was chosen (a folder that cannot be listed chooses none).
bool ChooseSolvaneFolder(QWidget *parent, QString &folder);

class frmParamExportSolvane final : public ui::Form {
    Q_OBJECT
public:
    /// Modal over `parent`; `workDir` is set only when confirmed.
    static bool ShowSelections(QWidget *parent, QString &workDir);

    explicit frmParamExportSolvane(QWidget *owner = nullptr);
    ~frmParamExportSolvane() override;

    void cmdSelWorkDir_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void Form_Load() override;

private:
    QLineEdit *txtWorkDir = nullptr;
    vy::ctlVyCommand *cmdOK = nullptr, *cmdCancel = nullptr;
    QString m_workDir;
    bool m_confirmed = false;
};

} // namespace quorvik
