#include "ui/runtime/ModalKeys.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>

namespace ui {

// Only an X server sends keys to a window the program no longer lets
// take them; other platforms give the keyboard to the modal window as it
// shows.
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
        if (key->event == xcb_window_t(m_behind->winId())) key->event = xcb_window_t(m_modal->winId());
        return false;
    }

private:
    QPointer<QWidget> m_behind;
    QPointer<QWidget> m_modal;
};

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
