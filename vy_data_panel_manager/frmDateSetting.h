#pragma once

// The calendar date dialog of the grid controls: a month calendar, "OK" and
// "Annulla". Modal; Enter or a double click on a day confirm, Esc cancels.
//
//     const com::Variant day = vy::frmDateSetting::SetDate(com::Variant::null());   // today preset
//     if (!day.isEmpty()) use(day);

#include "ui/runtime/Form.h"

#include "com/Variant.h"

#include <cstdint>

namespace ui {
class MonthView;
}

namespace vy {

class frmDateSetting final : public ui::Form {
    Q_OBJECT
public:
    explicit frmDateSetting(QWidget *owner = nullptr);
    ~frmDateSetting() override;

    /// Shows the calendar on the preset date (today for Null or Empty) with
    /// its top and left in twips (-1: centred on the screen on that axis);
    /// the chosen date, or Empty when cancelled.
    static com::Variant SetDate(const com::Variant &p_vntDate, int32_t p_nTop = -1, int32_t p_nLeft = -1);

    /// The calendar (for the tests).
    ui::MonthView *calendar() const { return m_calendar; }
    void confirm();

protected:
    void Form_KeyPress(int16_t &keyAscii) override;

private:
    ui::MonthView *m_calendar;
    bool m_confirmed = false;
};

} // namespace vy
