/*
 * Turns Qt events of one watched window into numbered messages and lets a listener decide whether
 * the window still gets them. An event runs from eventFilter through messageOf to the window
 * procedure, which is expected to call ProcessWM, and from there to the listener. The decision
 * travels back in m_passedOn, not in the returned number. Define starts the watch, and
 * TerminateSubclassing or the destructor ends it.
 */
#include "kestrel_forms/common/clsSubclassWnd.h"

#include "ui/runtime/KeyCodes.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QWheelEvent>

#include <algorithm>
#include <optional>

namespace kforms {

namespace {

// The old platform's message numbers.
enum WindowMessage : int32_t {
    WM_SIZE = 5,
    WM_KEYDOWN = 256,
    WM_KEYUP = 257,
    WM_MOUSEMOVE = 512,
    WM_LBUTTONDOWN = 513,
    WM_LBUTTONUP = 514,
    WM_LBUTTONDBLCLK = 515,
    WM_RBUTTONDOWN = 516,
    WM_RBUTTONUP = 517,
    WM_RBUTTONDBLCLK = 518,
    WM_MBUTTONDOWN = 519,
    WM_MBUTTONUP = 520,
    WM_MBUTTONDBLCLK = 521,
    WM_MOUSEWHEEL = 522,
};

// The MK_ flags of mouse messages: buttons held, Shift and Ctrl.
int32_t mouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    // Left button with Shift held gives 1 + 4 = 5.
    int32_t keys = 0;
    if (buttons & Qt::LeftButton) keys |= 0x1;
    if (buttons & Qt::RightButton) keys |= 0x2;
    if (modifiers & Qt::ShiftModifier) keys |= 0x4;
    if (modifiers & Qt::ControlModifier) keys |= 0x8;
    if (buttons & Qt::MiddleButton) keys |= 0x10;
    return keys;
}

// Each coordinate is cut to 16 bits first, so the sign bits of a negative x cannot spill into y: x
// = -1, y = 2 gives 0x0002FFFF. Readers get the sign back by taking each half as int16_t.
int32_t packPoint(int x, int y) { return int32_t((uint32_t(uint16_t(y)) << 16) | uint16_t(x)); }

struct Message {
    int32_t number;
    int32_t wParam;
    int32_t lParam;
};

// Buttons other than these three give 0, which messageOf takes as no message.
int32_t buttonMessage(Qt::MouseButton button, int32_t left, int32_t right, int32_t middle)
{
    switch (button) {
    case Qt::LeftButton: return left;
    case Qt::RightButton: return right;
    case Qt::MiddleButton: return middle;
    default: return 0;
    }
}

// The old message that an event of the toolkit stands for.
std::optional<Message> messageOf(const QEvent &e)
{
    switch (e.type()) {
    case QEvent::Resize: {
        const QSize s = static_cast<const QResizeEvent &>(e).size();
        return Message{WM_SIZE, 0, packPoint(s.width(), s.height())};
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto &k = static_cast<const QKeyEvent &>(e);
        return Message{e.type() == QEvent::KeyPress ? WM_KEYDOWN : WM_KEYUP, ui::keyCodeOf(k), 0};
    }
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const auto &m = static_cast<const QMouseEvent &>(e);
        // Stays a move unless one of the three button events below replaces it.
        int32_t number = WM_MOUSEMOVE;
        if (e.type() == QEvent::MouseButtonPress)
            number = buttonMessage(m.button(), WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN);
        else if (e.type() == QEvent::MouseButtonRelease)
            number = buttonMessage(m.button(), WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP);
        else if (e.type() == QEvent::MouseButtonDblClick)
            number = buttonMessage(m.button(), WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK);
        if (number == 0) return std::nullopt;
        const QPoint p = m.position().toPoint();
        // Qt's buttons() describes the state after the event: a press includes the button just
        // pressed, a release no longer has the one let go.
        return Message{number, mouseKeys(m.buttons(), m.modifiers()), packPoint(p.x(), p.y())};
    }
    case QEvent::Wheel: {
        const auto &w = static_cast<const QWheelEvent &>(e);
        // A sideways turn is used only when there is no vertical one. One notch back with Ctrl
        // held is -120, or 0xFF88, in the high half and 8 in the low half: 0xFF880008.
        const int turn = w.angleDelta().y() != 0 ? w.angleDelta().y() : w.angleDelta().x();
        const QPoint p = w.globalPosition().toPoint();
        const int32_t wParam = int32_t((uint32_t(uint16_t(int16_t(turn))) << 16)
                                       | uint32_t(mouseKeys(w.buttons(), w.modifiers())));
        return Message{WM_MOUSEWHEEL, wParam, packPoint(p.x(), p.y())};
    }
    default: return std::nullopt;
    }
}

} // namespace

clsSubclassWndEvents::~clsSubclassWndEvents() = default;

clsSubclassWnd::clsSubclassWnd() = default;

clsSubclassWnd::~clsSubclassWnd() { TerminateSubclassing(); }

void clsSubclassWnd::Define(QObject *p_hWnd, WindowProcedure p_nNewWndProc, const std::vector<com::Variant> &p_WMs_MANAGE)
{
    // Must come before m_window is overwritten, or the filter would stay on the former window.
    TerminateSubclassing();
    m_messages.clear();
    for (const com::Variant &message : p_WMs_MANAGE) m_messages.push_back(message.toLong());
    m_window = p_hWnd;
    m_procedure = p_nNewWndProc;
    if (m_window) m_window->installEventFilter(this);
}

// m_procedure serves as the mark of an active watch. The QPointer turns null when the window is
// destroyed, so only a living window is touched. The listener stays set for a later Define.
void clsSubclassWnd::TerminateSubclassing()
{
    if (!m_procedure) return;
    if (m_window) m_window->removeEventFilter(this);
    m_procedure = nullptr;
}

int32_t clsSubclassWnd::ProcessWM(QObject *hwnd, int32_t uMsg, int32_t wParam, int32_t lParam)
{
    // The list is tested again because ProcessWM is public and can be called without the filter.
    // When disabled, unlisted or without a listener, the message falls through to the window's own
    // handling.
    if (!m_disabled && std::find(m_messages.begin(), m_messages.end(), uMsg) != m_messages.end()) {
        int32_t lngReturnValue = 0;
        bool bEndWithValue = false;
        if (m_listener) m_listener->OnWindowsMessage(uMsg, wParam, lParam, lngReturnValue, bEndWithValue);
        if (bEndWithValue) {
            // Set after the handler: a message it caused on the window has
            // been decided already.
            m_passedOn = false;
            return lngReturnValue;
        }
    }
    // The window's own handling: the event goes on to it once the window
    // procedure has returned.
    m_passedOn = true;
    return 0;
}

bool clsSubclassWnd::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || !m_procedure) return false;
    const std::optional<Message> message = messageOf(*event);
    if (!message || std::find(m_messages.begin(), m_messages.end(), message->number) == m_messages.end())
        return false;
    // Cleared before the call, so a window procedure that never reaches ProcessWM keeps the event
    // from the window. Its return value is not used here.
    m_passedOn = false;
    m_procedure(watched, message->number, message->wParam, message->lParam);
    if (m_passedOn) return false;
    // Accepted as well as filtered, so that Qt does not offer a key, mouse or wheel event to the
    // parent widget.
    event->accept();
    return true;
}

} // namespace kforms
