#pragma once

// The archive profiles dialog ("Impostazioni"): the named sets of work
// folder, connection string and image folder that the program can open.
// In edit mode the user makes, deletes and edits profiles, and what he edits
// is stored as he goes; in selection-only mode ("SELEZIONE") he only picks
// one of the stored profiles and nothing is stored. The default profile has
// no name and shows as "< PREDEFINITO >"; it cannot be deleted. A locked
// profile is left out of the list in selection-only mode and can be neither
// deleted nor edited in edit mode.
//
// One dialog serves the whole run: the profile it showed last is the one it
// starts from when the caller names none.
//
//     ArchiveProfile &p = program().profile;
//     QString images;
//     if (frmArchiveConfig::SelectConnection(this, p.ArchiveName, p.ConnectionString, p.RootDir,
//                                            p.ConfiguredArchiveNames, true, p.ArchiveName, {}, nullptr, images))
//         reopen();

#include "ui/runtime/Form.h"

#include <QString>

#include <memory>

class QLineEdit;
class clsDatabase;

namespace ui {
class CheckBox;
class ComboBox;
class CommandButton;
}
namespace vy {
class ctlVyCommand;
}

namespace quorvik {

class frmArchiveConfig final : public ui::Form {
    Q_OBJECT
public:
    explicit frmArchiveConfig(QWidget *owner = nullptr);
    ~frmArchiveConfig() override;

    /// The dialog of the run, made on first use (again once deleted).
    static frmArchiveConfig &Instance();

    /// Shows the dialog modally over `owner` on `profileName` (empty: the
    /// profile it showed last, at first the one in use) for `application`
    /// (empty: the program's). True when the user confirmed: the five out
    /// values then hold the confirmed profile (its name empty for the
    /// default profile); false leaves them as they were. `database` is not
    /// read. In edit mode confirming stores the profile and makes it the one
    /// in use; in selection-only mode nothing is stored.
    static bool SelectConnection(QWidget *owner, QString &profileName, QString &connectionString, QString &rootDir,
                                 QString &configuredNames, bool selectionOnly, const QString &lockedProfile,
                                 const QString &softwareName, const std::shared_ptr<clsDatabase> &database,
                                 QString &imageFolder);

    /// Puts the profile's work folder, image folder and connection string
    /// into their boxes.
    void SetParamConfiguration();

protected:
    void Form_Load() override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void ShowProfile(const QString &name);
    void StoreProfile();
    QString BuildConfiguredNames() const;
    void SetNewProfileMode(bool on);
    void CommitProfileEdit();
    bool configured(const QString &name) const;
    bool newProfilePending() const;
    void applyLock();
    void resetControls();
    void chooseFolder(QLineEdit *box);
    void boxLostFocus();

    // Events.
    void cboArchiveSelection_Change();
    void cboArchiveSelection_Click();
    void chkConnectionString_Click();
    void cmdSelConnStr_Click();
    void cmdNew_Click();
    void cmdDeleteArchive_Click();
    void cmdConfirm_Click();
    void cmdCancel_Click();

    bool m_confirmed = false;
    bool m_busy = false;
    bool m_selectionOnly = false;
    bool m_listFilled = false;
    QString m_profileName, m_rootDir, m_imageDir, m_connectionString, m_configuredNames;
    QString m_lockedProfile, m_application;

    QWidget *Frame1, *frmGeneralParameter;
    ui::ComboBox *cboArchiveSelection;
    ui::CommandButton *cmdDeleteArchive, *cmdNew;
    ui::CheckBox *chkConnectionString;
    QLineEdit *txtConnStr, *txtWorkDir, *txtImgDocDir;
    vy::ctlVyCommand *cmdSelConnStr, *cmdSelWorkDir, *cmdSelImgDocDir, *cmdConfirm, *cmdCancel;
};

} // namespace quorvik
