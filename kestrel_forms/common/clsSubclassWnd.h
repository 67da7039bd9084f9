#pragma once

// Window subclassing: a form handles chosen messages of one of its windows
// itself (the mouse wheel of a preview, for instance) and lets every other
// message go on as usual. On this platform the window's events are watched
// through an event filter and handed, as the old message numbers with their
// two parameters, to a window procedure of the module that owns the window,
// which passes them to ProcessWM.
//
//     modForm::CurrentSubclassWnd() = m_subclass;     // std::shared_ptr<clsSubclassWnd>
//     m_subclass->setEventListener(this);             // OnWindowsMessage below
//     m_subclass->Define(picPreview, &modForm::SubclassWindowProc, {com::Variant(522)});
//     ...
//     void OnWindowsMessage(int32_t uMsg, int32_t wParam, int32_t lParam, int32_t &lngReturnValue,
//                           bool &bEndWithValue) override
//     {
//         scrollBy(int16_t(wParam >> 16));   // the wheel's turn, 120 a notch
//         bEndWithValue = true;              // the window itself never sees it
//     }
//
// The messages delivered, with their parameters as the old platform gave
// them: 5 size (lParam = height << 16 | width, pixels), 256 and 257 key down
// and up (wParam = the key code), 512 mouse move, 513/514/515 left button
// down, up and double click, 516/517/518 right, 519/520/521 middle (wParam
// = the buttons and Shift and Ctrl held, lParam = y << 16 | x in the
// window's pixels), 522 the wheel (wParam = turn << 16 | buttons, lParam
// = the screen position). A message number without a counterpart here is
// never delivered.

#include "com/Variant.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <vector>

class QEvent;

namespace kforms {

/// The event of clsSubclassWnd. `lngReturnValue` and `bEndWithValue` start
/// at 0 and False; setting `bEndWithValue` ends the message with the value,
/// so the window never sees it. An error raised here reaches the window
/// procedure, which answers 0 for the message.
class clsSubclassWndEvents {
public:
    virtual ~clsSubclassWndEvents();
    virtual void OnWindowsMessage(int32_t uMsg, int32_t wParam, int32_t lParam, int32_t &lngReturnValue,
                                  bool &bEndWithValue) = 0;
};

/// The module-level window procedure that receives the window's messages.
using WindowProcedure = int32_t (*)(QObject *hWnd, int32_t uMsg, int32_t wParam, int32_t lParam);

class clsSubclassWnd final : public QObject {
    Q_OBJECT
public:
    clsSubclassWnd();
    /// Ends the subclassing.
    ~clsSubclassWnd() override;

    /// Starts sending the listed messages (tagged values, each converted to
    /// a 32-bit number) of `p_hWnd` to `p_nNewWndProc`. A window subclassed
    /// before is given back first.
    void Define(QObject *p_hWnd, WindowProcedure p_nNewWndProc, const std::vector<com::Variant> &p_WMs_MANAGE);
    /// Gives the window its own handling back; a second call, or a call
    /// after the window was destroyed, only forgets it.
    void TerminateSubclassing();
    /// The message's result: the event's value when its handler ended the
    /// message, else the window's own handling (0: the message goes on to
    /// the window).
    int32_t ProcessWM(QObject *hwnd, int32_t uMsg, int32_t wParam, int32_t lParam);
    /// While True every message goes straight on and no event is raised.
    bool Disabled() const { return m_disabled; }
    void setDisabled(bool disabled) { m_disabled = disabled; }

    /// Who hears OnWindowsMessage (not owned); nullptr: nobody.
    void setEventListener(clsSubclassWndEvents *listener) { m_listener = listener; }
    /// True from Define until TerminateSubclassing.
    bool isSubclassing() const { return m_procedure != nullptr; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QObject> m_window;
    WindowProcedure m_procedure = nullptr;  // "the previous procedure is held" while set
    std::vector<int32_t> m_messages;
    bool m_disabled = false;
    bool m_passedOn = false;
    clsSubclassWndEvents *m_listener = nullptr;
};

} // namespace kforms
