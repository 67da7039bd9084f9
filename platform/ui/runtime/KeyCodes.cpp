/*
 * Translates keys, characters and modifiers between Qt and the old platform's 16-bit codes in both
 * directions, and mouse buttons from Qt only. The input router reads an event through keyCodeOf,
 * keyAsciiOf and shiftFromQt, lets the handlers change the numbers, and turns a changed key or
 * character back through qtKeyFromKeyCode and textFromKeyAscii. Zero means no key or no character,
 * which is also how a handler consumes one. Nothing here keeps state: contiguous ranges are
 * computed, the rest is searched in constant tables whose first match wins, so the order of their
 * rows matters.
 */
#include "ui/runtime/KeyCodes.h"

#include "com/Runtime.h"

#include <QKeyEvent>

#include <iterator>

namespace ui {

namespace {

// Several rows may share one code, so a Qt key leads to one code, but a code leads back only to
// the first row that has it.
struct KeyPair {
    int qt;
    int16_t code;
};

// Keys outside the letter, digit and function-key ranges. Symbols reached
// with Shift map to the key that carries them on a US keyboard, as the old
// platform reports the key, not the character.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, vbKeyBack},   {Qt::Key_Tab, vbKeyTab},         {Qt::Key_Backtab, vbKeyTab},
    {Qt::Key_Clear, vbKeyClear},      {Qt::Key_Return, vbKeyReturn},   {Qt::Key_Enter, vbKeyReturn},
    {Qt::Key_Shift, vbKeyShift},      {Qt::Key_Control, vbKeyControl}, {Qt::Key_Alt, vbKeyMenu},
    {Qt::Key_Pause, vbKeyPause},      {Qt::Key_CapsLock, vbKeyCapital}, {Qt::Key_Escape, vbKeyEscape},
    {Qt::Key_Space, vbKeySpace},      {Qt::Key_PageUp, vbKeyPageUp},   {Qt::Key_PageDown, vbKeyPageDown},
    {Qt::Key_End, vbKeyEnd},          {Qt::Key_Home, vbKeyHome},       {Qt::Key_Left, vbKeyLeft},
    {Qt::Key_Up, vbKeyUp},            {Qt::Key_Right, vbKeyRight},     {Qt::Key_Down, vbKeyDown},
    {Qt::Key_Print, vbKeySnapshot},   {Qt::Key_Insert, vbKeyInsert},   {Qt::Key_Delete, vbKeyDelete},
    {Qt::Key_Help, vbKeyHelp},        {Qt::Key_NumLock, vbKeyNumlock}, {Qt::Key_ScrollLock, vbKeyScrollLock},
    {Qt::Key_Semicolon, 186},         {Qt::Key_Colon, 186},            {Qt::Key_Equal, 187},
    {Qt::Key_Plus, 187},              {Qt::Key_Comma, 188},            {Qt::Key_Less, 188},
    {Qt::Key_Minus, 189},             {Qt::Key_Underscore, 189},       {Qt::Key_Period, 190},
    {Qt::Key_Greater, 190},           {Qt::Key_Slash, 191},            {Qt::Key_Question, 191},
    {Qt::Key_QuoteLeft, 192},         {Qt::Key_AsciiTilde, 192},       {Qt::Key_BracketLeft, 219},
    {Qt::Key_BraceLeft, 219},         {Qt::Key_Backslash, 220},        {Qt::Key_Bar, 220},
    {Qt::Key_BracketRight, 221},      {Qt::Key_BraceRight, 221},       {Qt::Key_Apostrophe, 222},
    {Qt::Key_QuoteDbl, 222},          {Qt::Key_Exclam, vbKey0 + 1},    {Qt::Key_At, vbKey0 + 2},
    {Qt::Key_NumberSign, vbKey0 + 3}, {Qt::Key_Dollar, vbKey0 + 4},    {Qt::Key_Percent, vbKey0 + 5},
    {Qt::Key_AsciiCircum, vbKey0 + 6}, {Qt::Key_Ampersand, vbKey0 + 7}, {Qt::Key_Asterisk, vbKey0 + 8},
    {Qt::Key_ParenLeft, vbKey0 + 9},  {Qt::Key_ParenRight, vbKey0},
};

// Keys with their own codes on the numeric keypad.
constexpr KeyPair kKeypad[] = {
    {Qt::Key_Asterisk, vbKeyMultiply}, {Qt::Key_Plus, vbKeyAdd},      {Qt::Key_Minus, vbKeySubtract},
    {Qt::Key_Period, vbKeyDecimal},    {Qt::Key_Comma, vbKeyDecimal}, {Qt::Key_Slash, vbKeyDivide},
    {Qt::Key_Enter, vbKeyReturn},
};

} // namespace

int16_t keyCodeFromQt(int qtKey, Qt::KeyboardModifiers modifiers)
{
    // The keypad is tried before the general ranges, which would otherwise claim its keys: Key_5
    // gives 96 + 5 = 101 here but 48 + 5 = 53 without the modifier, and Key_Plus gives 107 instead
    // of 187. A keypad key without a row, such as Home, falls through to the common table.
    if (modifiers & Qt::KeypadModifier) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return int16_t(vbKeyNumpad0 + (qtKey - Qt::Key_0));
        for (const KeyPair &k : kKeypad) {
            if (k.qt == qtKey) return k.code;
        }
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return int16_t(vbKeyA + (qtKey - Qt::Key_A));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return int16_t(vbKey0 + (qtKey - Qt::Key_0));
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return int16_t(vbKeyF1 + (qtKey - Qt::Key_F1));
    for (const KeyPair &k : kKeys) {
        if (k.qt == qtKey) return k.code;
    }
    return 0;
}

int16_t keyCodeOf(const QKeyEvent &event) { return keyCodeFromQt(event.key(), event.modifiers()); }

// Not an exact inverse of keyCodeFromQt: Key_Plus from the main keyboard becomes 187, which comes
// back as Key_Equal. Shift is not reported either, so a caller has to keep the modifiers of its
// own event.
int qtKeyFromKeyCode(int16_t keyCode, Qt::KeyboardModifiers *modifiers)
{
    Qt::KeyboardModifiers mods;
    int key = Qt::Key_unknown;
    if (keyCode >= vbKeyA && keyCode <= vbKeyZ) key = Qt::Key_A + (keyCode - vbKeyA);
    else if (keyCode >= vbKey0 && keyCode <= vbKey9) key = Qt::Key_0 + (keyCode - vbKey0);
    else if (keyCode >= vbKeyF1 && keyCode <= vbKeyF1 + 23) key = Qt::Key_F1 + (keyCode - vbKeyF1);
    else if (keyCode >= vbKeyNumpad0 && keyCode <= vbKeyNumpad9) {
        key = Qt::Key_0 + (keyCode - vbKeyNumpad0);
        mods = Qt::KeypadModifier;
    } else {
        for (const KeyPair &k : kKeypad) {
            // Both tables hold the code of Enter. Skipping it here lets 13 come back as the main
            // Key_Return, without the keypad modifier.
            if (k.code == keyCode && k.code != vbKeyReturn) {
                key = k.qt;
                mods = Qt::KeypadModifier;
                break;
            }
        }
        // The first key of the table with the code is its unshifted key.
        if (key == Qt::Key_unknown) {
            // A shifted symbol has to stay behind its plain key in the table: 186 gives
            // Key_Semicolon and 9 gives Key_Tab only because Key_Colon and Key_Backtab come later.
            for (const KeyPair &k : kKeys) {
                if (k.code == keyCode) {
                    key = k.qt;
                    break;
                }
            }
        }
    }
    // Written for every code, so whatever the caller had there is replaced, by no modifiers when
    // the key is not on the keypad or is unknown.
    if (modifiers) *modifiers = mods;
    return key;
}

namespace {

// Qt's flags against the old platform's bits, for both directions.
template <class Flag>
struct BitPair {
    Flag qt;
    int16_t bit;
};

constexpr BitPair<Qt::KeyboardModifier> kShiftBits[] = {
    {Qt::ShiftModifier, vbShiftMask}, {Qt::ControlModifier, vbCtrlMask}, {Qt::AltModifier, vbAltMask}};
constexpr BitPair<Qt::MouseButton> kButtonBits[] = {
    {Qt::LeftButton, vbLeftButton}, {Qt::RightButton, vbRightButton}, {Qt::MiddleButton, vbMiddleButton}};

// Flags without a row are dropped, so the keypad modifier never shows up in a Shift argument.
// Shift with Ctrl gives 1 | 2 = 3.
template <class Flag, size_t N>
int16_t bitsOf(QFlags<Flag> flags, const BitPair<Flag> (&pairs)[N])
{
    int16_t bits = 0;
    for (const auto &p : pairs) {
        if (flags & p.qt) bits |= p.bit;
    }
    return bits;
}

} // namespace

int16_t shiftFromQt(Qt::KeyboardModifiers modifiers) { return bitsOf(modifiers, kShiftBits); }

// Bits other than 1, 2 and 4 are ignored; 5 gives Shift and Alt.
Qt::KeyboardModifiers qtFromShift(int16_t shift)
{
    Qt::KeyboardModifiers m;
    for (const auto &p : kShiftBits) {
        if (shift & p.bit) m |= p.qt;
    }
    return m;
}

int16_t mouseButtonsOf(Qt::MouseButtons buttons) { return bitsOf(buttons, kButtonBits); }

// Only the first UTF-16 unit counts; longer text loses the rest. ASCII is answered directly, and a
// negative result of the code page lookup becomes 0.
int16_t keyAsciiFromText(const QString &text)
{
    if (text.isEmpty()) return 0;
    const QChar c = text.at(0);
    if (c.unicode() < 0x80) return int16_t(c.unicode());
    const int b = vb::ansiByte(c);
    return b < 0 ? 0 : int16_t(b);
}

// The order of the tests matters: Alt alone ends the search, then Ctrl+C gives 67 - 65 + 1 = 3
// before the text is looked at. With Ctrl and Alt together both tests are passed over, so the
// character comes from the text.
int16_t keyAsciiOf(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers mods = event.modifiers();
    // Alt with a key is a menu or access key, not typing (Ctrl+Alt is AltGr).
    if ((mods & Qt::AltModifier) && !(mods & Qt::ControlModifier)) return 0;
    // Ctrl with a letter types the control character, whatever text the
    // platform attached.
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier) && event.key() >= Qt::Key_A &&
        event.key() <= Qt::Key_Z)
        return int16_t(event.key() - Qt::Key_A + 1);
    // With 0 for Enter here, the router would skip the key press handlers and its test for 13,
    // which turns Enter into Tab.
    if (event.text().isEmpty()) {
        // Some platforms type no text for these keys, the old one did.
        switch (event.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return 13;
        case Qt::Key_Escape: return 27;
        case Qt::Key_Backspace: return 8;
        default: return 0;
        }
    }
    return keyAsciiFromText(event.text());
}

QString textFromKeyAscii(int16_t keyAscii)
{
    // Negative values give empty text too, not just 0.
    if (keyAscii <= 0) return {};
    if (keyAscii < 0x80) return QString(QChar(char16_t(keyAscii)));
    // Only the low byte is used, so a handler's value above 255 wraps: 321 becomes byte 65.
    return vb::fromAnsi(QByteArray(1, char(uint8_t(keyAscii))));
}

} // namespace ui
