#pragma once

// The date and time entry dialog: a month calendar for the day, a time box
// "hh.mm.ss" for the time of day, a button that cycles the time through the
// day's limits, and "&Imposta" to confirm. It sets the value of a Date (17),
// Time (18) or DateTime (19) field.
//
//     kforms::frmTimeSetting dlg;
//     com::Variant v = dlg.SetDateTime(current, QStringLiteral("Data documento"), krxdDate, this, -1, -1, false);
//     if (!v.isEmpty()) field = v;      // Empty: not confirmed; Null: a time that could not be read
//
// Enter (or a double-click on a day) confirms, Esc leaves without
// confirming. `p_nYPos` and `p_nXPos` place the dialog (DialogPlacement.h).

#include "ui/runtime/Form.h"

#include "com/Variant.h"

#include <cstdint>

namespace ui {
class MaskEdBox;
class MonthView;
}
namespace vy {
class ctlVyCommand;
}

namespace kforms {

// One class for the whole process, defined in the shared dialogs' library
// (SharedDialogs.h), so that any deliverable's window is recognised as one.
class __attribute__((visibility("default"))) frmTimeSetting final : public ui::Form {
    Q_OBJECT
public:
    explicit frmTimeSetting(QWidget *owner = nullptr);
    ~frmTimeSetting() override;

    /// Shows the dialog modally over `p_objParentForm` with `p_vntTime`
    /// (Empty, Null or 0: no value); the chosen value when the user
    /// confirmed, else Empty. A Date field gives the day alone, a Time field
    /// the time of day alone (day 0).
    com::Variant SetDateTime(const com::Variant &p_vntTime, const QString &p_sCaption, int p_FieldType,
                             QWidget *p_objParentForm, int32_t p_nYPos, int32_t p_nXPos, bool p_blnReadOnly);

protected:
    void Form_Load() override;
    void Form_KeyDown(int16_t &keyCode, int16_t shift) override;

private:
    void fill(const com::Variant &value, bool readOnly);

    // Events.
    void cmdSetting_Click();
    void cmTimeSel_Click();

    ui::MonthView *calTimeSetting;
    ui::MaskEdBox *mskTime;
    vy::ctlVyCommand *cmdSetting;

    int m_fieldType = 0;
    bool m_confirmed = false;
    com::Variant m_chosen;
};

} // namespace kforms
