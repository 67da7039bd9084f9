#pragma once

// The state of the keys (the key codes of ui/runtime/KeyCodes.h) and mouse buttons as the old platform's GetKeyState
// and GetAsyncKeyState report it: the high bit (the value is negative) while
// the key is down, the low bit of GetKeyState while a toggle key is on.
//
// The state comes from a source: the program's own (Shift, Ctrl and Alt from
// the keyboard's modifiers, the mouse buttons as the display server has them
// at this moment, other keys from the key events the program received), or in
// tests a FakeKeyboardState on which the test presses keys
// (setKeyboardStateSource).
//
// Nothing waits for a key or button in a loop: whenKeyUp runs the rest of the
// work once it is up, while the window goes on answering.
//
//     void frmList::grid_DblClick()
//     {
//         ui::whenKeyUp(ui::vbKeyLButton, this, [this] { confirm(); });
//     }

#include <cstdint>
#include <functional>
#include <memory>
#include <set>

class QObject;

namespace ui {

class KeyboardStateSource {
public:
    virtual ~KeyboardStateSource();
    /// Whether the key with the virtual key code `keyCode` is down.
    virtual bool isDown(int keyCode) = 0;
    /// Whether a toggle key (Caps Lock, Num Lock, Scroll Lock) is on.
    virtual bool isToggled(int keyCode) = 0;
};

/// The source in use: the program's own unless setKeyboardStateSource put
/// another.
KeyboardStateSource &keyboardState();
/// nullptr puts the program's own back.
void setKeyboardStateSource(std::shared_ptr<KeyboardStateSource> source);

/// 0x8000 (as a negative number) while the key is down, plus 1 while a
/// toggle key is on.
int16_t GetKeyState(int keyCode);
/// 0x8000 (as a negative number) while the key is down.
int16_t GetAsyncKeyState(int keyCode);

/// Runs `then` at once when the key is up, else from the event loop as soon
/// as the key is found up (events go on meanwhile); never when `context` is
/// destroyed first.
void whenKeyUp(int keyCode, QObject *context, std::function<void()> then);

/// The program's own source. The toggle state of a lock key cannot be read
/// here; it counts as off.
class QtKeyboardState final : public KeyboardStateSource {
public:
    QtKeyboardState();
    ~QtKeyboardState() override;
    bool isDown(int keyCode) override;
    bool isToggled(int keyCode) override;

private:
    class Tracker;
    std::unique_ptr<Tracker> m_tracker;
};

/// A test double: keys are down or toggled as the test says.
class FakeKeyboardState final : public KeyboardStateSource {
public:
    void press(int keyCode) { m_down.insert(keyCode); }
    void release(int keyCode) { m_down.erase(keyCode); }
    void setToggled(int keyCode, bool on);
    bool isDown(int keyCode) override { return m_down.count(keyCode) > 0; }
    bool isToggled(int keyCode) override { return m_toggled.count(keyCode) > 0; }

private:
    std::set<int> m_down;
    std::set<int> m_toggled;
};

} // namespace ui
