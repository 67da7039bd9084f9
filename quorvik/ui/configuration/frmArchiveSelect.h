#pragma once

// The choice of one archive profile among the configured ones ("ARCHIVIO"):
// the names as stored, in their order ("< PREDEFINITO >" for the default
// profile's empty element, which an empty list holds alone) but the
// locked one (the archive in use, when changing archive), the given one
// preselected, else the first. "&Conferma" hands back the name chosen
// (empty for the default profile); "&Annulla" chooses nothing.
//
//     quorvik::frmArchiveSelect dlg;
//     dlg.m_strConfiguredNames = profile.ConfiguredArchiveNames;
//     dlg.m_strArchiveName = profile.ArchiveName;
//     dlg.m_strLockedProfile = profile.ArchiveName;
//     dlg.Show(ui::vbModal, mainWindow);
//     if (dlg.m_blnConfirmed) open(dlg.m_strArchiveName);

#include "ui/runtime/Form.h"

#include <QString>

class QComboBox;

namespace vy {
class ctlVyCommand;
}

namespace quorvik {

class frmArchiveSelect final : public ui::Form {
    Q_OBJECT
public:
    explicit frmArchiveSelect(QWidget *owner = nullptr);
    ~frmArchiveSelect() override;

    /// In: every profile name joined with "||" (the default profile's empty).
    QString m_strConfiguredNames;
    /// In: the profile preselected; out: the profile chosen.
    QString m_strArchiveName;
    /// In: a profile left out of the list; empty locks none (so the
    /// default profile is never left out).
    QString m_strLockedProfile;
    /// Out: a profile was chosen.
    bool m_blnConfirmed = false;

protected:
    void Form_Load() override;

private:
    void cmdConfirm_Click();
    void cmdCancel_Click();

    QComboBox *cmbArchivio;
    vy::ctlVyCommand *cmdConfirm, *cmdCancel;
};

} // namespace quorvik
