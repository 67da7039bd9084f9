#pragma once

// The about box ("Informazioni"): the program's name, description and
// versions, the notice, the system information, the maker's contact data
// and the switch of the periodic software-update check.
//
//     quorvik::frmAbout about;
//     about.Show(ui::vbModal, mainWindow);
//
// The maker's texts are settings of section "Configuration" (MakerCompany,
// MakerAddress, MakerPhones, MakerWebSite), empty unless a shop's installer
// writes them; the e-mail is the program's support address.

#include "ui/runtime/Form.h"

#include <QString>

#include <cstdint>

class QLabel;

namespace ui {
class CheckBox;
}
namespace vy {
class ctlVyCommand;
}

namespace quorvik {

class frmAbout final : public ui::Form {
    Q_OBJECT
public:
    explicit frmAbout(QWidget *owner = nullptr);
    ~frmAbout() override;

    /// The name shown as title; empty or blank at load: the product name.
    QString strApplicationName;

    /// Starts the system-information tool; without one, says that system
    /// information is unavailable.
    void StartSysInfo();
    /// The text of value `valueName` of key `keyPath` under `keyRoot`
    /// (HKEY_CURRENT_USER: the program's per-user registry); false, with an
    /// empty text, when the key or the value cannot be read.
    static bool GetKeyValue(uint32_t keyRoot, const QString &keyPath, const QString &valueName, QString &valueText);

    /// The maker's four contact lines as the logo's box shows them.
    static QString MakerInformation();

protected:
    void Form_Load() override;

private:
    void chkVerifyUpdate_Click();
    void cmdInformativa_Click();
    void imgLogo_Click();
    void lblWeb_Click();

    QLabel *lblTitle, *lblDescription, *lblVersion, *lblWeb, *imgLogo;
    ui::CheckBox *chkVerifyUpdate;
    vy::ctlVyCommand *cmdOK, *cmdInformativa, *cmdSysInfo;
};

/// Roots of the registry keys, with the platform's values.
inline constexpr uint32_t kHKeyCurrentUser = 0x80000001u;
inline constexpr uint32_t kHKeyLocalMachine = 0x80000002u;

} // namespace quorvik
