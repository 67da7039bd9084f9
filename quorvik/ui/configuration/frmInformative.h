#pragma once

// The notice ("Informativa"): the conditions of use and the data-protection
// notice, with the party they name, accepted or refused with its two
// buttons (Esc refuses), and printed as it shows on the current printer.
//
//     quorvik::frmInformative notice;
//     notice.m_strPartyName = shopName;      // empty: the maker
//     notice.Show(ui::vbModal, this);
//     if (notice.AcceptInformative()) go();

#include "ui/runtime/Form.h"

#include <QString>

class QLabel;

namespace ui {
class CommandButton;
}
namespace vy {
class ctlVyCommand;
}

namespace quorvik {

class frmInformative final : public ui::Form {
    Q_OBJECT
public:
    explicit frmInformative(QWidget *owner = nullptr);
    ~frmInformative() override;

    /// True only once the window was closed with the accept button.
    bool AcceptInformative() const { return m_accepted; }
    /// The party the conditions name; empty at load: the maker's company.
    QString m_strPartyName;
    /// Shows or hides the accept and refuse buttons (a notice only read).
    void setDecisionButtonsVisible(bool visible);

    /// The maker's company name as the conditions name it when no party is
    /// given.
    static QString MakerName();

    void cmdPrint_Click();

protected:
    void Form_Load() override;
    void Form_KeyDown(int16_t &keyCode, int16_t shift) override;

private:
    void decide(bool accepted);

    bool m_accepted = false;
    QLabel *lblDescription, *lblResponsability, *lblInformation1, *lblInformation2;
    vy::ctlVyCommand *cmdOk, *cmdCancel;
    ui::CommandButton *cmdPrint;
};

} // namespace quorvik
