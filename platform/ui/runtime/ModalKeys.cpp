#include "ui/runtime/ModalKeys.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>
#include <qguiapplication_platform.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <dlfcn.h>

#include <xcb/xcb.h>

namespace ui {

namespace {

// The character of a keypad key that types one (its digits, its decimal
// key, its signs); 0 for the others.
char16_t keypadCharacter(uint32_t symbol)
{
    if (symbol >= 0xffb0 && symbol <= 0xffb9) return char16_t(u'0' + (symbol - 0xffb0));
    switch (symbol) {
    case 0xffaa: return u'*';
    case 0xffab: return u'+';
    case 0xffac: return u',';
    case 0xffad: return u'-';
    case 0xffae: return u'.';
    case 0xffaf: return u'/';
    case 0xffbd: return u'=';
    default: return 0;
    }
}

// The X server's key symbols of each key code, read once: the keys typed at
// the blocked window are read here as the platform would read them.
class KeyMap {
public:
    /// The symbol of `code` with the modifier `state`; 0 when unknown.
    uint32_t symbol(xcb_keycode_t code, uint16_t state)
    {
        if (!load() || code < m_first || code >= m_first + m_codes) return 0;
        const uint32_t *row = m_symbols.data() + size_t(code - m_first) * m_perCode;
        const uint32_t plain = m_perCode > 0 ? row[0] : 0;
        const uint32_t shifted = m_perCode > 1 && row[1] ? row[1] : plain;
        const bool shift = state & XCB_MOD_MASK_SHIFT;
        const bool letter = (plain >= 'a' && plain <= 'z') || (plain >= 0xe0 && plain <= 0xfe && plain != 0xf7);
        // The keypad's digits are its second level under Num Lock (the
        // servers' usual second modifier), and Shift turns it back.
        const bool lock = letter ? (state & XCB_MOD_MASK_LOCK) != 0 : keypadCharacter(shifted) && (state & XCB_MOD_MASK_2);
        return shift != lock ? shifted : plain;
    }

private:
    // The calls are taken from the X library the platform has loaded: the
    // runtime links none of its own.
    bool load()
    {
        if (m_loaded) return !m_symbols.empty();
        m_loaded = true;
        auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        xcb_connection_t *c = x11 ? x11->connection() : nullptr;
        void *lib = c ? dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD) : nullptr;
        if (!lib) return false;
        using Setup = const xcb_setup_t *(*)(xcb_connection_t *);
        using Ask = xcb_get_keyboard_mapping_cookie_t (*)(xcb_connection_t *, xcb_keycode_t, uint8_t);
        using Answer = xcb_get_keyboard_mapping_reply_t *(*)(xcb_connection_t *, xcb_get_keyboard_mapping_cookie_t,
                                                             xcb_generic_error_t **);
        using Symbols = xcb_keysym_t *(*)(const xcb_get_keyboard_mapping_reply_t *);
        using Count = int (*)(const xcb_get_keyboard_mapping_reply_t *);
        const auto setupOf = reinterpret_cast<Setup>(dlsym(lib, "xcb_get_setup"));
        const auto ask = reinterpret_cast<Ask>(dlsym(lib, "xcb_get_keyboard_mapping"));
        const auto answer = reinterpret_cast<Answer>(dlsym(lib, "xcb_get_keyboard_mapping_reply"));
        const auto symbolsOf = reinterpret_cast<Symbols>(dlsym(lib, "xcb_get_keyboard_mapping_keysyms"));
        const auto countOf = reinterpret_cast<Count>(dlsym(lib, "xcb_get_keyboard_mapping_keysyms_length"));
        dlclose(lib);
        if (!setupOf || !ask || !answer || !symbolsOf || !countOf) return false;
        const xcb_setup_t *setup = setupOf(c);
        m_first = setup->min_keycode;
        m_codes = int(setup->max_keycode) - int(setup->min_keycode) + 1;
        xcb_get_keyboard_mapping_reply_t *reply = answer(c, ask(c, setup->min_keycode, uint8_t(m_codes)), nullptr);
        if (!reply) return false;
        m_perCode = reply->keysyms_per_keycode;
        const xcb_keysym_t *symbols = symbolsOf(reply);
        m_symbols.assign(symbols, symbols + countOf(reply));
        free(reply);
        return !m_symbols.empty();
    }

    bool m_loaded = false;
    xcb_keycode_t m_first = 0;
    int m_codes = 0;
    int m_perCode = 0;
    std::vector<uint32_t> m_symbols;
};

// The symbols of the keys a person types into a field and a list: the
// printable ones carry their character.
struct SpecialKey {
    uint32_t symbol;
    Qt::Key key;
};
constexpr SpecialKey kSpecialKeys[] = {
    {0xff08, Qt::Key_Backspace}, {0xff09, Qt::Key_Tab},   {0xff0d, Qt::Key_Return}, {0xff1b, Qt::Key_Escape},
    {0xff50, Qt::Key_Home},      {0xff51, Qt::Key_Left},  {0xff52, Qt::Key_Up},     {0xff53, Qt::Key_Right},
    {0xff54, Qt::Key_Down},      {0xff55, Qt::Key_PageUp}, {0xff56, Qt::Key_PageDown}, {0xff57, Qt::Key_End},
    {0xff8d, Qt::Key_Enter},     {0xffff, Qt::Key_Delete},
    // The keypad's moving keys, Num Lock off.
    {0xff95, Qt::Key_Home},      {0xff96, Qt::Key_Left},  {0xff97, Qt::Key_Up},     {0xff98, Qt::Key_Right},
    {0xff99, Qt::Key_Down},      {0xff9a, Qt::Key_PageUp}, {0xff9b, Qt::Key_PageDown}, {0xff9c, Qt::Key_End},
    {0xff9f, Qt::Key_Delete},
};

Qt::KeyboardModifiers modifiersOf(uint16_t state)
{
    Qt::KeyboardModifiers m;
    if (state & XCB_MOD_MASK_SHIFT) m |= Qt::ShiftModifier;
    if (state & XCB_MOD_MASK_CONTROL) m |= Qt::ControlModifier;
    if (state & XCB_MOD_MASK_1) m |= Qt::AltModifier;
    return m;
}

} // namespace

// Only an X server sends keys to a window the program no longer lets
// take them; other platforms give the keyboard to the modal window as it
// shows. Until the window manager has handed the keyboard over, the
// platform takes the keys for the window that last had it, which the modal
// window blocks, and drops them: they are read here and given to the modal
// window. Once it has the keyboard, a key still addressed to the window
// behind only needs its address changed.
class KeysFollowModal::Filter final : public QAbstractNativeEventFilter {
public:
    Filter(QWidget *behind, QWidget *modal) : m_behind(behind), m_modal(modal) {}

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t" || !m_behind || !m_modal || !m_modal->isVisible()) return false;
        auto *event = static_cast<xcb_generic_event_t *>(message);
        const uint8_t kind = event->response_type & 0x7f;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) return false;
        // A key press and a release share their layout.
        auto *key = reinterpret_cast<xcb_key_press_event_t *>(event);
        if (key->event != xcb_window_t(m_behind->winId())) return false;
        if (QGuiApplication::focusWindow() == m_modal->windowHandle()) {
            key->event = xcb_window_t(m_modal->winId());
            return false;
        }
        give(kind == XCB_KEY_PRESS ? QEvent::KeyPress : QEvent::KeyRelease, key->detail, key->state);
        return true;
    }

private:
    void give(QEvent::Type type, xcb_keycode_t code, uint16_t state)
    {
        const uint32_t symbol = m_keys.symbol(code, state);
        Qt::Key qtKey = Qt::Key_unknown;
        QString text;
        Qt::KeyboardModifiers modifiers = modifiersOf(state);
        if ((symbol >= 0x20 && symbol <= 0x7e) || (symbol >= 0xa0 && symbol <= 0xff)) {
            const QChar c(char16_t(symbol & 0xff));
            text = c;
            qtKey = Qt::Key(c.toUpper().unicode());
        } else if (const char16_t c = keypadCharacter(symbol)) {
            // A code or an amount typed on the keypad: its character, as
            // the platform gives it.
            text = QChar(c);
            qtKey = Qt::Key(c);
            modifiers |= Qt::KeypadModifier;
        } else {
            for (const SpecialKey &k : kSpecialKeys)
                if (k.symbol == symbol) qtKey = k.key;
            if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter) text = QStringLiteral("\r");
            else if (qtKey == Qt::Key_Tab) text = QStringLiteral("\t");
            else if (qtKey == Qt::Key_Backspace) text = QStringLiteral("\b");
            else if (qtKey == Qt::Key_Escape) text = QString(QChar(27));
        }
        // A modifier held or a key no field takes: nothing to give.
        if (qtKey == Qt::Key_unknown) return;
        QWidget *target = m_modal->focusWidget();
        if (!target) target = m_modal;
        if (symbol >= 0xff80 && symbol <= 0xffbd) modifiers |= Qt::KeypadModifier;
        QKeyEvent keyEvent(type, qtKey, modifiers, text);
        QCoreApplication::sendEvent(target, &keyEvent);
    }

    QPointer<QWidget> m_behind;
    QPointer<QWidget> m_modal;
    KeyMap m_keys;
};

namespace {

// The X library's calls the keyboard's bookkeeping below makes, taken
// from the library the platform has loaded.
struct XcbCalls {
    using Ask = xcb_get_input_focus_cookie_t (*)(xcb_connection_t *);
    using Answer = xcb_get_input_focus_reply_t *(*)(xcb_connection_t *, xcb_get_input_focus_cookie_t,
                                                    xcb_generic_error_t **);
    using Send = xcb_void_cookie_t (*)(xcb_connection_t *, uint8_t, xcb_window_t, uint32_t, const char *);
    using Flush = int (*)(xcb_connection_t *);
    using Intern = xcb_intern_atom_cookie_t (*)(xcb_connection_t *, uint8_t, uint16_t, const char *);
    using Interned = xcb_intern_atom_reply_t *(*)(xcb_connection_t *, xcb_intern_atom_cookie_t,
                                                  xcb_generic_error_t **);
    xcb_connection_t *c = nullptr;
    Ask askFocus = nullptr;
    Answer focusAnswer = nullptr;
    Send send = nullptr;
    Flush flush = nullptr;
    Intern intern = nullptr;
    Interned interned = nullptr;

    bool load()
    {
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        c = x11 ? x11->connection() : nullptr;
        void *lib = c ? dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD) : nullptr;
        if (!lib) return false;
        askFocus = reinterpret_cast<Ask>(dlsym(lib, "xcb_get_input_focus"));
        focusAnswer = reinterpret_cast<Answer>(dlsym(lib, "xcb_get_input_focus_reply"));
        send = reinterpret_cast<Send>(dlsym(lib, "xcb_send_event"));
        flush = reinterpret_cast<Flush>(dlsym(lib, "xcb_flush"));
        intern = reinterpret_cast<Intern>(dlsym(lib, "xcb_intern_atom"));
        interned = reinterpret_cast<Interned>(dlsym(lib, "xcb_intern_atom_reply"));
        dlclose(lib);
        return askFocus && focusAnswer && send && flush && intern && interned;
    }

    xcb_atom_t atom(const char *name) const
    {
        xcb_intern_atom_reply_t *reply = interned(c, intern(c, 1, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : XCB_ATOM_NONE;
        free(reply);
        return a;
    }
};

// A window the program showed and hid again at once (a lookup's list that
// the next key typed closed) may still be handed the keyboard the window
// manager granted it on showing: its focus event comes once the window is
// gone, or comes while it shows and is applied only after it is hidden.
// Qt also takes the keyboard for a window the moment its own request to
// activate it comes back from the server, whether the window manager grants
// it or not, and even when the window was hidden meanwhile (the request of a
// list is made once the server maps it). Qt then takes the keys the person
// types next for that hidden window, while the window system sends them to
// the window on screen, which stays deaf to the keyboard until the keyboard
// moves elsewhere. Neither a focus event nor that request of a hidden window
// is taken; and once Qt has the keyboard on a hidden window all the same, or
// hides the window it has the keyboard on while the window system kept the
// keyboard elsewhere (no focus event follows then: the keyboard would stay
// on the hidden window), it is told where the window system has it.
class LateFocusFilter final : public QAbstractNativeEventFilter {
public:
    LateFocusFilter()
    {
        m_loaded = m_x.load();
        if (m_loaded) m_activeWindow = m_x.atom("_NET_ACTIVE_WINDOW");
        QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, qGuiApp, [this](QWindow *w) {
            if (w && !w->isVisible()) resync();
        });
        m_hides.filter = this;
        qApp->installEventFilter(&m_hides);
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t") return false;
        auto *event = static_cast<xcb_generic_event_t *>(message);
        switch (event->response_type & 0x7f) {
        case XCB_FOCUS_IN: {
            const QWindow *w = windowOf(reinterpret_cast<xcb_focus_in_event_t *>(event)->event);
            return w && !w->isVisible();
        }
        case XCB_CLIENT_MESSAGE: {
            auto *request = reinterpret_cast<xcb_client_message_event_t *>(event);
            if (m_activeWindow == XCB_ATOM_NONE || request->type != m_activeWindow) return false;
            const QWindow *w = windowOf(request->window);
            return w && !w->isVisible();
        }
        default: return false;
        }
    }

private:
    static const QWindow *windowOf(xcb_window_t id)
    {
        const QWindowList windows = QGuiApplication::allWindows();
        for (const QWindow *w : windows)
            if (w->handle() && xcb_window_t(w->winId()) == id) return w;
        return nullptr;
    }

    // The window that has the X server's keyboard is told it has it again,
    // as the server tells a window that gets the keyboard.
    void resync()
    {
        if (!m_loaded) return;
        xcb_get_input_focus_reply_t *reply = m_x.focusAnswer(m_x.c, m_x.askFocus(m_x.c), nullptr);
        if (!reply) return;
        const xcb_window_t focused = reply->focus;
        free(reply);
        const QWindow *w = windowOf(focused);
        if (!w || !w->isVisible()) return;
        xcb_focus_in_event_t in{};
        in.response_type = XCB_FOCUS_IN;
        in.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
        in.event = focused;
        in.mode = XCB_NOTIFY_MODE_NORMAL;
        m_x.send(m_x.c, 0, focused, XCB_EVENT_MASK_FOCUS_CHANGE, reinterpret_cast<const char *>(&in));
        m_x.flush(m_x.c);
    }

    // The hiding of the window Qt has the keyboard on, as the program
    // hides it: the server is asked at once, so that the keys typed from
    // then on reach the window on screen.
    class Hides final : public QObject {
    public:
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() != QEvent::Hide) return false;
            const QWindow *w = qobject_cast<QWindow *>(watched);
            if (!w && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())
                w = static_cast<QWidget *>(watched)->windowHandle();
            if (w && w == QGuiApplication::focusWindow()) filter->resync();
            return false;
        }
        LateFocusFilter *filter = nullptr;
    };

    XcbCalls m_x;
    Hides m_hides;
    bool m_loaded = false;
    xcb_atom_t m_activeWindow = XCB_ATOM_NONE;
};

} // namespace

void ignoreLateFocusOfHiddenWindows()
{
    static LateFocusFilter *filter = nullptr;
    if (filter || !qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return;
    filter = new LateFocusFilter;
    QCoreApplication::instance()->installNativeEventFilter(filter);
}

KeysFollowModal::KeysFollowModal(QWidget *behind, QWidget *modal)
{
    if (!behind || !modal || QGuiApplication::platformName() != QLatin1String("xcb")) return;
    // The top-level windows: the window system knows no other.
    m_filter = std::make_unique<Filter>(behind->window(), modal->window());
    QCoreApplication::instance()->installNativeEventFilter(m_filter.get());
}

KeysFollowModal::~KeysFollowModal()
{
    if (m_filter) QCoreApplication::instance()->removeNativeEventFilter(m_filter.get());
}

} // namespace ui
