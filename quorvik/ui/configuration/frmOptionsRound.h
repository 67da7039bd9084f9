#pragma once

// "Arrotondamenti per Fascia di Prezzo": the price bands edited on a list
// of the window's own; "&OK" puts the list in force and stores it, "&Esci"
// leaves the bands as they were.
//
//     quorvik::frmOptionsRound bands(optionsWindow);
//     bands.Show(ui::vbModal, optionsWindow);

#include "quorvik/services/RoundingRanges.h"

#include "ui/runtime/Form.h"

#include <vector>

namespace ui {
class CommandButton;
class ListBox;
class MaskEdBox;
}
namespace vy {
class ctlVyCommand;
}

namespace quorvik {

class frmOptionsRound final : public ui::Form {
    Q_OBJECT
public:
    explicit frmOptionsRound(QWidget *owner = nullptr);
    ~frmOptionsRound() override;

    void cmdAdd_Click();
    void cmdRemove_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    /// A band's line in the list.
    static QString BandLine(const clsRoundItem &band);

protected:
    void Form_Load() override;

private:
    void addLine(const clsRoundItem &band);

    std::vector<clsRoundItem> m_bands;
    ui::MaskEdBox *txtFrom = nullptr, *txtTo = nullptr, *txtRound = nullptr;
    ui::ListBox *lstRanges = nullptr;
    ui::CommandButton *cmdAdd = nullptr, *cmdRemove = nullptr;
    vy::ctlVyCommand *cmdOK = nullptr, *cmdCancel = nullptr;
};

} // namespace quorvik
