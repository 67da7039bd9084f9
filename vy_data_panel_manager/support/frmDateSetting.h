#pragma once

// The calendar date dialog: one date picked on a month's page, confirmed
// with "Imposta" or a double click on a day; Esc or the close box cancel.
//
//     int32_t top = -1, left = -1;                       // centred
//     com::Variant day = vy::frmDateSetting::instance().SetDate(preset, top, left);
//     if (!day.isEmpty()) ...                            // the chosen date

#include "ui/runtime/Form.h"

#include "com/Variant.h"

#include <cstdint>

namespace ui {
class MonthView;
}

namespace vy {

class ctlVyCommand;

class frmDateSetting final : public ui::Form {
    Q_OBJECT
public:
    explicit frmDateSetting(QWidget *owner = nullptr);
    ~frmDateSetting() override;

    /// The program's instance, made on first use.
    static frmDateSetting &instance();

    /// Shows `p_vntDate` (Null or Empty: today) modally with its top and
    /// left in twips (-1: centred on the screen on that axis). The chosen
    /// date, or Empty when the window was closed without confirming.
    com::Variant SetDate(const com::Variant &p_vntDate, int32_t &p_nYPos, int32_t &p_nXPos);

protected:
    void Form_KeyPress(int16_t &keyAscii) override;

private:
    void confirm();

    ui::MonthView *calTimeSetting;
    ctlVyCommand *cmdSetting;
    bool m_blnConfirmed = false;
    com::Variant m_vntDate;
};

} // namespace vy
