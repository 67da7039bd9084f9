#pragma once

#include <Qt>

#include <QString>

#include <cstdint>

class QKeyEvent;

namespace ui {

/// Key codes of KeyDown and KeyUp: the old platform's virtual key codes.
enum KeyCodeConstants : int16_t {
    vbKeyLButton = 1,   // the mouse buttons, as GetKeyState reads them
    vbKeyRButton = 2,
    vbKeyMButton = 4,
    vbKeyBack = 8,
    vbKeyTab = 9,
    vbKeyClear = 12,
    vbKeyReturn = 13,
    vbKeyShift = 16,
    vbKeyControl = 17,
    vbKeyMenu = 18,
    vbKeyPause = 19,
    vbKeyCapital = 20,
    vbKeyEscape = 27,
    vbKeySpace = 32,
    vbKeyPageUp = 33,
    vbKeyPageDown = 34,
    vbKeyEnd = 35,
    vbKeyHome = 36,
    vbKeyLeft = 37,
    vbKeyUp = 38,
    vbKeyRight = 39,
    vbKeyDown = 40,
    vbKeyPrint = 42,
    vbKeySnapshot = 44,
    vbKeyInsert = 45,
    vbKeyDelete = 46,
    vbKeyHelp = 47,
    vbKey0 = 48,
    vbKey9 = 57,
    vbKeyA = 65,
    vbKeyC = 67,
    vbKeyZ = 90,
    vbKeyNumpad0 = 96,
    vbKeyNumpad9 = 105,
    vbKeyMultiply = 106,
    vbKeyAdd = 107,
    vbKeySeparator = 108,
    vbKeySubtract = 109,
    vbKeyDecimal = 110,
    vbKeyDivide = 111,
    vbKeyF1 = 112,
    vbKeyF2 = 113,
    vbKeyF3 = 114,
    vbKeyF4 = 115,
    vbKeyF12 = 123,
    vbKeyF16 = 127,
    vbKeyNumlock = 144,
    vbKeyScrollLock = 145,
};

/// The Shift argument of key and mouse events.
enum ShiftConstants : int16_t {
    vbShiftMask = 1,
    vbCtrlMask = 2,
    vbAltMask = 4,
};

/// The Button argument of mouse events.
enum MouseButtonConstants : int16_t {
    vbLeftButton = 1,
    vbRightButton = 2,
    vbMiddleButton = 4,
};

/// The key code of a Qt key (keypad keys keep their own codes when the
/// keypad modifier is set); 0 for keys the old platform has no code for.
/// Shifted symbols give the code of their key on a US keyboard ("!" is 49).
int16_t keyCodeFromQt(int qtKey, Qt::KeyboardModifiers modifiers);
int16_t keyCodeOf(const QKeyEvent &event);
/// The Qt key of a key code, with the keypad modifier in `modifiers` for
/// keypad codes; Qt::Key_unknown for 0 and unknown codes.
int qtKeyFromKeyCode(int16_t keyCode, Qt::KeyboardModifiers *modifiers = nullptr);

/// Shift, Ctrl and Alt as the Shift argument (1, 2, 4).
int16_t shiftFromQt(Qt::KeyboardModifiers modifiers);
Qt::KeyboardModifiers qtFromShift(int16_t shift);
/// Left, right and middle buttons as the Button argument (1, 2, 4).
int16_t mouseButtonsOf(Qt::MouseButtons buttons);

/// The KeyAscii of a typed text: the code of its character in the ANSI code
/// page; 0 when nothing is typed or the character has no ANSI code.
int16_t keyAsciiFromText(const QString &text);
int16_t keyAsciiOf(const QKeyEvent &event);
/// The character of a KeyAscii as text; empty for 0.
QString textFromKeyAscii(int16_t keyAscii);

} // namespace ui
