#pragma once

// The password window ("Password"): asks a password and, with "C&ambia"
// ticked, lets the user set a new one. For the program's own password the
// window reads and writes the password file (prtct1.sys in the program's
// data folder: the scrambled password, one Windows-1252 byte per character,
// read-only); for an operator's or the database's password the caller gives
// the password and gets the new one back.
//
//     quorvik::frmPassword dlg;
//     bool change = false;
//     if (!dlg.ValidatePassword(splash, change)) quorvik::EndProgram();
//
//     QString password = storedOperatorPassword;           // caller mode
//     if (dlg.ValidatePassword(owner, change, &password) && dlg.Changed()) store(dlg.Password());
//
// A password file that cannot be replaced ends the program after telling
// why (EndProgram).

#include "ui/runtime/Form.h"

#include <QString>

class QLabel;
class QLineEdit;

namespace ui {
class CheckBox;
}
namespace vy {
class ctlVyCommand;
}

namespace quorvik {

class frmPassword final : public ui::Form {
    Q_OBJECT
public:
    explicit frmPassword(QWidget *owner = nullptr);
    ~frmPassword() override;

    /// True when access is granted. Without `password` the program's
    /// password file decides (no file, or an empty one, grants access without
    /// showing the window); with it, the caller's password in clear, which
    /// gets back the window's password. `change` opens in change mode;
    /// `disableChange` hides "C&ambia"; `showAlways` shows the window even
    /// when no password is asked.
    bool ValidatePassword(QWidget *owner, bool &change, QString *password = nullptr, bool disableChange = false,
                          bool showAlways = false);
    /// A new password was confirmed.
    bool Changed() const { return m_changed; }
    /// After a confirmed change, the new password in clear; otherwise the
    /// scrambled password the window compared with.
    QString Password() const { return m_password; }

    /// The program's password file.
    static QString PasswordFilePath();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setChangeLayout(bool change);
    void replacePasswordFile(const QString &newPassword);

    // Events.
    void chkNew_Click();
    void txtPassword_GotFocus();
    void cmdConfirm_Click();
    void cmdCancel_Click();

    QLineEdit *txtPassword;
    QLineEdit *txtNewPwd;
    QLineEdit *txtConfirmNewPwd;
    QLabel *lblNewPwd;
    QLabel *lblConfirmNewPwd;
    ui::CheckBox *chkNew;
    vy::ctlVyCommand *cmdConfirm, *cmdCancel;

    QString m_password;
    bool m_validated = false;
    bool m_changed = false;
    bool m_callerMode = false;
};

} // namespace quorvik
