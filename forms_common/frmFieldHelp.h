#pragma once

// The field help pop-up: the list (or, for values of several columns, the
// grid) that drops down under an input field to offer values for it. The
// owner fills lstFieldHelp or grdFieldHelp, places the pop-up under the
// field, shows it modeless and takes the chosen value through the list's and
// the pop-up's events.
//
//     auto *help = new kforms::frmFieldHelp(this);
//     help->lstFieldHelp->AddItem("IVA22");
//     help->Move(left, top, width, -1);
//     help->Show(ui::vbModeless, this);
//     connect(help->lstFieldHelp, &ui::ListBox::DblClick, this, [=] { take(help); });
//
// The pop-up keeps to itself: it fits its list to its inside, stays on top,
// closes on Esc, on a right-button press, and on a left press outside it
// (seen by a 5 ms timer that watches the mouse while the pop-up is active),
// and shows a row's whole text as tool tip. Its owner hears Activate and
// KeyDown (before the list or grid) and the form's unloaded().

#include "ui/runtime/Form.h"

#include <cstdint>

namespace ui {
class ListBox;
class MSFlexGrid;
class TimerControl;
}

namespace kforms {

class frmFieldHelp final : public ui::Form {
    Q_OBJECT
public:
    /// What the pop-up makes of the mouse's left button.
    enum ClickState : int16_t {
        Idle = 0,
        PressedInside = 1,   // a button went down inside the pop-up
        PressedAnywhere = 2, // the left button went down while idle; the next tick decides
        HeldWhenShown = 3,   // the left button was down already when the pop-up came
    };

    explicit frmFieldHelp(QWidget *owner = nullptr);
    ~frmFieldHelp() override;

    ui::ListBox *lstFieldHelp;
    ui::MSFlexGrid *grdFieldHelp;

    int16_t clickState() const { return m_state; }

signals:
    /// The pop-up became the active window.
    void Activate();
    /// A key pressed in the pop-up, before its list or grid sees it; a code
    /// set to 0 is consumed (Esc then no longer closes the pop-up).
    void KeyDown(int16_t &keyCode, int16_t shift);

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Deactivate() override;
    void Form_Resize() override;
    void Form_Unload(bool &cancel) override;
    void Form_KeyDown(int16_t &keyCode, int16_t shift) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static bool IsLeftButtonDown();
    bool IsCursorOverForm() const;
    void layout();
    void closePopup();

    // Events.
    void lstFieldHelp_MouseDown(int button, const QPoint &formPoint);
    void lstFieldHelp_MouseMove(const QPoint &formPoint);
    void lstFieldHelp_MouseUp();
    void lstFieldHelp_Click();
    void grdFieldHelp_MouseMove();
    void tmFocus_Timer();

    ui::TimerControl *tmFocus;
    bool m_resizing = false;
    int16_t m_state = Idle;
};

} // namespace kforms
