/*
 * Translates Qt key events, modifiers and mouse buttons into the numbers of VB key and mouse
 * events. A key press yields two separate numbers: keyCodeOf identifies the key, while keyAsciiOf
 * gives the character it types, and each is 0 when there is nothing to report. The functions keep
 * no state, so they can be called in any order.
 */
#include "ui/data/KeyCodes.h"

#include <QKeyEvent>

namespace ui {

int keyCodeOf(const QKeyEvent &e)
{
    const int k = e.key();
    const bool keypad = e.modifiers() & Qt::KeypadModifier;
    // Qt gives keypad digits the same key values as the top row, and only the modifier tells them
    // apart, so this test must come before the general ranges. Keypad 5 becomes vbKeyNumpad0 + 5.
    // A keypad key not listed here, such as Enter or an arrow, falls through to the tables below.
    if (keypad) {
        if (k >= Qt::Key_0 && k <= Qt::Key_9) return vbKeyNumpad0 + (k - Qt::Key_0);
        switch (k) {
        case Qt::Key_Asterisk: return vbKeyMultiply;
        case Qt::Key_Plus: return vbKeyAdd;
        case Qt::Key_Minus: return vbKeySubtract;
        case Qt::Key_Period:
        case Qt::Key_Comma: return vbKeyDecimal;
        case Qt::Key_Slash: return vbKeyDivide;
        default: break;
        }
    }
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return vbKey0 + (k - Qt::Key_0);
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return vbKeyA + (k - Qt::Key_A);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return vbKeyF1 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return vbKeyBack;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab. It is the same key here, and the Shift shows up in
    // shiftStateOf.
    case Qt::Key_Backtab: return vbKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vbKeyReturn;
    case Qt::Key_Shift: return vbKeyShift;
    case Qt::Key_Control: return vbKeyControl;
    case Qt::Key_Alt: return vbKeyMenu;
    case Qt::Key_Pause: return vbKeyPause;
    case Qt::Key_CapsLock: return vbKeyCapital;
    case Qt::Key_Escape: return vbKeyEscape;
    case Qt::Key_Space: return vbKeySpace;
    case Qt::Key_PageUp: return vbKeyPageUp;
    case Qt::Key_PageDown: return vbKeyPageDown;
    case Qt::Key_End: return vbKeyEnd;
    case Qt::Key_Home: return vbKeyHome;
    case Qt::Key_Left: return vbKeyLeft;
    case Qt::Key_Up: return vbKeyUp;
    case Qt::Key_Right: return vbKeyRight;
    case Qt::Key_Down: return vbKeyDown;
    case Qt::Key_Insert: return vbKeyInsert;
    case Qt::Key_Delete: return vbKeyDelete;
    case Qt::Key_NumLock: return vbKeyNumlock;
    case Qt::Key_ScrollLock: return 145;
    // The punctuation keys of a US keyboard, by what they type.
    case Qt::Key_Semicolon: return 186;
    case Qt::Key_Plus:
    case Qt::Key_Equal: return 187;
    case Qt::Key_Comma: return 188;
    case Qt::Key_Minus: return 189;
    case Qt::Key_Period: return 190;
    case Qt::Key_Slash: return 191;
    case Qt::Key_QuoteLeft: return 192;
    case Qt::Key_BracketLeft: return 219;
    case Qt::Key_Backslash: return 220;
    case Qt::Key_BracketRight: return 221;
    case Qt::Key_Apostrophe: return 222;
    default: return 0;
    }
}

int keyAsciiOf(const QKeyEvent &e)
{
    // These are decided by the key and not by the event's text, so held modifiers do not alter
    // them.
    switch (e.key()) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    default: break;
    }
    // Ctrl with a letter types the control character of that letter.
    if ((e.modifiers() & Qt::ControlModifier) && e.key() >= Qt::Key_A && e.key() <= Qt::Key_Z)
        return 1 + (e.key() - Qt::Key_A);
    const QString t = e.text();
    // Keys that type nothing or several characters give 0, as does everything typed with Alt that
    // was not settled above.
    if (t.size() != 1 || (e.modifiers() & Qt::AltModifier)) return 0;
    const QChar c = t[0];
    // The result is a UTF-16 unit and can exceed 127: "é" gives 233. Character 127 is neither
    // printable nor below 32, so it gives 0.
    return c.isPrint() || c.unicode() < 32 ? c.unicode() : 0;
}

// The bits add up, so Shift with Alt gives vbShiftMask | vbAltMask. Other modifiers, the keypad's
// among them, are dropped.
int shiftStateOf(Qt::KeyboardModifiers m)
{
    int s = 0;
    if (m & Qt::ShiftModifier) s |= vbShiftMask;
    if (m & Qt::ControlModifier) s |= vbCtrlMask;
    if (m & Qt::AltModifier) s |= vbAltMask;
    return s;
}

int mouseButtonsOf(Qt::MouseButtons b)
{
    int r = 0;
    if (b & Qt::LeftButton) r |= vbLeftButton;
    if (b & Qt::RightButton) r |= vbRightButton;
    if (b & Qt::MiddleButton) r |= vbMiddleButton;
    return r;
}

} // namespace ui
