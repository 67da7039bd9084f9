#include "KeyboardState.h"

#include "ui/runtime/KeyCodes.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

namespace ui {

KeyboardStateSource::~KeyboardStateSource() = default;

// Keeps the keys that went down and not up yet, from every key event the
// program receives, as the old platform kept its key state table.
class QtKeyboardState::Tracker final : public QObject {
public:
    Tracker() { QCoreApplication::instance()->installEventFilter(this); }
    std::set<int> down;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
        const auto *k = static_cast<const QKeyEvent *>(e);
        if (k->isAutoRepeat()) return false;
        if (const int code = keyCodeOf(*k)) {
            if (e->type() == QEvent::KeyPress)
                down.insert(code);
            else
                down.erase(code);
        }
        return false;
    }
};

QtKeyboardState::QtKeyboardState() : m_tracker(std::make_unique<Tracker>()) {}
QtKeyboardState::~QtKeyboardState() = default;

bool QtKeyboardState::isDown(int keyCode)
{
    const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    switch (keyCode) {
    case vbKeyShift: return mods.testFlag(Qt::ShiftModifier);
    case vbKeyControl: return mods.testFlag(Qt::ControlModifier);
    case vbKeyMenu: return mods.testFlag(Qt::AltModifier);
    case vbKeyLButton: return buttons.testFlag(Qt::LeftButton);
    case vbKeyRButton: return buttons.testFlag(Qt::RightButton);
    case vbKeyMButton: return buttons.testFlag(Qt::MiddleButton);
    default: return m_tracker->down.count(keyCode) > 0;
    }
}

bool QtKeyboardState::isToggled(int) { return false; }

void FakeKeyboardState::setToggled(int keyCode, bool on)
{
    if (on)
        m_toggled.insert(keyCode);
    else
        m_toggled.erase(keyCode);
}

namespace {

std::shared_ptr<KeyboardStateSource> &sourceSlot()
{
    static std::shared_ptr<KeyboardStateSource> slot;
    return slot;
}

constexpr int16_t kDown = int16_t(0x8000);

} // namespace

KeyboardStateSource &keyboardState()
{
    if (!sourceSlot()) sourceSlot() = std::make_shared<QtKeyboardState>();
    return *sourceSlot();
}

void setKeyboardStateSource(std::shared_ptr<KeyboardStateSource> source) { sourceSlot() = std::move(source); }

int16_t GetKeyState(int keyCode)
{
    KeyboardStateSource &s = keyboardState();
    return int16_t((s.isDown(keyCode) ? kDown : 0) | (s.isToggled(keyCode) ? 1 : 0));
}

int16_t GetAsyncKeyState(int keyCode) { return keyboardState().isDown(keyCode) ? kDown : 0; }

} // namespace ui
