#pragma once

// The period dialog ("Selezione Periodo"): a first and a last date, each
// with a month calendar and a text box. The program keeps one instance.
//
//     com::Variant from = com::Variant::null(), to = com::Variant::null();
//     auto &dlg = quorvik::frmFromDateToDate::instance();
//     dlg.SetDate(from, to, -1, -1);      // centred; from and to change only when confirmed
//
// The confirm button refuses a text that is no date with a message box and
// keeps the dialog open; Esc or the close box cancel.

#include "ui/runtime/Form.h"

#include "com/Variant.h"

#include <cstdint>

class QLineEdit;
namespace ui {
class MonthView;
}
namespace vy {
class ctlVyCommand;
}

namespace quorvik {

class frmFromDateToDate final : public ui::Form {
    Q_OBJECT
public:
    explicit frmFromDateToDate(QWidget *owner = nullptr);
    ~frmFromDateToDate() override;

    /// The program's instance, made on first use.
    static frmFromDateToDate &instance();

    /// Shows the dates (Null or Empty: today) modally with its top and left
    /// in twips (-1: centred on the screen on that axis). When the user
    /// confirmed, `firstDate` and `lastDate` receive the dates chosen (a last
    /// date before the first is accepted as it is); else they keep their values.
    void SetDate(com::Variant &firstDate, com::Variant &lastDate, int32_t top, int32_t left);

protected:
    void Form_Load() override;
    void Form_KeyPress(int16_t &keyAscii) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static void showDate(const com::Variant &date, ui::MonthView *calendar, QLineEdit *box);
    void calendar_DateClick(ui::MonthView *calendar, QLineEdit *box);
    void box_LostFocus(QLineEdit *box, ui::MonthView *calendar);
    void cmdSet_Click();

    QLineEdit *txtFromDate;
    QLineEdit *txtToDate;
    ui::MonthView *calFromData;
    ui::MonthView *calToData;
    vy::ctlVyCommand *cmdSet;

    bool m_confirmed = false;
    com::Variant m_firstDate;
    com::Variant m_lastDate;
};

} // namespace quorvik
