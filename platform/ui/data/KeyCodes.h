#pragma once

// Keys, shift states and mouse buttons in the old runtime's numbers, as the
// KeyDown, KeyPress and Mouse events of the controls pass them: key codes
// are the keyboard's virtual-key numbers (vbKeyDelete 46, vbKeyF2 113),
// KeyPress characters their character codes (Enter 13, Backspace 8).

#include <Qt>

class QKeyEvent;
class QString;

namespace ui {

enum ShiftConstants : int { vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4 };
enum MouseButtonConstants : int { vbLeftButton = 1, vbRightButton = 2, vbMiddleButton = 4 };

enum KeyCodeConstants : int {
    vbKeyBack = 8, vbKeyTab = 9, vbKeyReturn = 13, vbKeyShift = 16, vbKeyControl = 17, vbKeyMenu = 18,
    vbKeyPause = 19, vbKeyCapital = 20, vbKeyEscape = 27, vbKeySpace = 32, vbKeyPageUp = 33, vbKeyPageDown = 34,
    vbKeyEnd = 35, vbKeyHome = 36, vbKeyLeft = 37, vbKeyUp = 38, vbKeyRight = 39, vbKeyDown = 40,
    vbKeyInsert = 45, vbKeyDelete = 46, vbKey0 = 48, vbKeyA = 65, vbKeyNumpad0 = 96, vbKeyMultiply = 106,
    vbKeyAdd = 107, vbKeySubtract = 109, vbKeyDecimal = 110, vbKeyDivide = 111, vbKeyF1 = 112, vbKeyF2 = 113,
    vbKeyNumlock = 144,
};

/// The key code of a key event, 0 for a key the old runtime had no code for.
int keyCodeOf(const QKeyEvent &e);
/// The character code a KeyPress event passes for a key event, 0 when the
/// key types nothing.
int keyAsciiOf(const QKeyEvent &e);
/// vbShiftMask, vbCtrlMask and vbAltMask of the modifiers.
int shiftStateOf(Qt::KeyboardModifiers m);
/// vbLeftButton, vbRightButton and vbMiddleButton of the buttons.
int mouseButtonsOf(Qt::MouseButtons b);

} // namespace ui
