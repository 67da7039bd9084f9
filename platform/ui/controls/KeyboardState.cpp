#include "KeyboardState.h"

#include "ui/runtime/KeyCodes.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <qguiapplication_platform.h>

#include <cstdlib>
#include <optional>

#include <dlfcn.h>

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
        // Keys let go in another program (Alt+Tab away) never come back up
        // here: leaving forgets them.
        if (e->type() == QEvent::ApplicationStateChange
            && static_cast<const QApplicationStateChangeEvent *>(e)->applicationState() != Qt::ApplicationActive) {
            down.clear();
            backtab = false;
            return false;
        }
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
        const auto *k = static_cast<const QKeyEvent *>(e);
        if (k->isAutoRepeat()) return false;
        if (const int code = keyCodeOf(*k)) {
            if (e->type() == QEvent::KeyPress)
                down.insert(code);
            else
                down.erase(code);
            // Shift+Tab arrives as one key, Backtab: Shift is part of it
            // until the Tab goes up, however it was sent.
            if (code == vbKeyTab) backtab = e->type() == QEvent::KeyPress && k->key() == Qt::Key_Backtab;
        }
        return false;
    }

public:
    bool backtab = false;
};

namespace {

#if QT_CONFIG(xcb)
// The X server's own pointer state. Qt keeps the buttons as the last mouse
// event it handled reported them, which a loop or a handler that runs before
// the release is delivered reads as still down; the server knows at once.
// libxcb is loaded where the program runs on X (Qt's X platform has it
// loaded already), so the build needs no X headers: these few declarations
// follow the X protocol's QueryPointer request.
struct XcbPointer {
    struct Cookie { unsigned int sequence; };
    struct Reply {
        uint8_t responseType, sameScreen;
        uint16_t sequence;
        uint32_t length, root, child;
        int16_t rootX, rootY, winX, winY;
        uint16_t mask;
        uint8_t pad[2];
    };
    struct ScreenIterator { const uint32_t *screen; int rem, index; };   // a screen starts with its root window
    using Query = Cookie (*)(xcb_connection_t *, uint32_t);
    using Answer = Reply *(*)(xcb_connection_t *, Cookie, void **);
    using Setup = const void *(*)(xcb_connection_t *);
    using Roots = ScreenIterator (*)(const void *);

    Query query = nullptr;
    Answer answer = nullptr;
    uint32_t root = 0;

    static XcbPointer *instance()
    {
        static XcbPointer *pointer = [] () -> XcbPointer * {
            auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
            if (!x11 || !x11->connection()) return nullptr;
            void *lib = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD);
            if (!lib) lib = dlopen("libxcb.so.1", RTLD_LAZY);
            if (!lib) return nullptr;
            static XcbPointer p;
            p.query = reinterpret_cast<Query>(dlsym(lib, "xcb_query_pointer"));
            p.answer = reinterpret_cast<Answer>(dlsym(lib, "xcb_query_pointer_reply"));
            const auto setup = reinterpret_cast<Setup>(dlsym(lib, "xcb_get_setup"));
            const auto roots = reinterpret_cast<Roots>(dlsym(lib, "xcb_setup_roots_iterator"));
            if (!p.query || !p.answer || !setup || !roots) return nullptr;
            const ScreenIterator first = roots(setup(x11->connection()));
            if (!first.screen) return nullptr;
            p.root = *first.screen;
            return &p;
        }();
        return pointer;
    }

    /// The buttons down at this moment, or nothing when the server did not answer.
    std::optional<Qt::MouseButtons> buttons() const
    {
        xcb_connection_t *c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        Reply *reply = answer(c, query(c, root), nullptr);
        if (!reply) return std::nullopt;
        constexpr uint16_t kButton1 = 1 << 8, kButton2 = 1 << 9, kButton3 = 1 << 10;
        Qt::MouseButtons down;
        down.setFlag(Qt::LeftButton, reply->mask & kButton1);
        down.setFlag(Qt::MiddleButton, reply->mask & kButton2);
        down.setFlag(Qt::RightButton, reply->mask & kButton3);
        free(reply);
        return down;
    }
};
#endif

/// The mouse buttons down now: the display server's answer where it can be
/// asked (X), else Qt's, which follows every mouse event the program handled.
Qt::MouseButtons liveMouseButtons()
{
#if QT_CONFIG(xcb)
    if (const XcbPointer *x = XcbPointer::instance()) {
        if (const auto down = x->buttons()) return *down;
    }
#endif
    return QGuiApplication::mouseButtons();
}

} // namespace

QtKeyboardState::QtKeyboardState() : m_tracker(std::make_unique<Tracker>()) {}
QtKeyboardState::~QtKeyboardState() = default;

bool QtKeyboardState::isDown(int keyCode)
{
    const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    const Qt::MouseButtons buttons = liveMouseButtons();
    switch (keyCode) {
    // Shift as the keyboard has it now, or as part of the Backtab being
    // handled: a Shift+Tab typed quickly, or handled late by a busy program,
    // has its Shift up by then, and read as a plain Tab it would send the
    // focus forward.
    case vbKeyShift: return mods.testFlag(Qt::ShiftModifier) || m_tracker->backtab;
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

void whenKeyUp(int keyCode, QObject *context, std::function<void()> then)
{
    if (!keyboardState().isDown(keyCode)) {
        then();
        return;
    }
    // A look every few milliseconds from the event loop: the window goes on
    // answering (and the release reaches it) while the key is held.
    auto *poll = new QTimer(context);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, keyCode, then = std::move(then)] {
        if (keyboardState().isDown(keyCode)) return;
        poll->stop();
        poll->deleteLater();
        then();
    });
    poll->start();
}

} // namespace ui
