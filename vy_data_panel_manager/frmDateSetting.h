#pragma once

// The calendar date dialog of the data controls: a month calendar and the
// button "&Imposta". Modal; the button or a double click on a day confirm,
// Esc or closing the window answer no date.
//
//     const com::Variant day = vy::frmDateSetting::SetDate(com::Variant::null());   // today preset, centred
//     if (!day.isEmpty()) use(day);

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

    /// Shows the calendar on the preset date (today for Null or Empty) with
    /// its top and left in twips (-1: centred on the screen on that axis,
    /// halves to the even twip); the chosen date, or Empty when not confirmed.
    static com::Variant SetDate(const com::Variant &p_vntDate, int32_t p_nTop = -1, int32_t p_nLeft = -1);

    /// The calendar and the button (for the tests).
    ui::MonthView *calendar() const { return calTimeSetting; }
    ctlVyCommand *settingButton() const { return cmdSetting; }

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
