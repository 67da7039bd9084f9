/*
 * Installs a Qt event filter on one window and passes chosen event types to a listener. Define
 * sets the target, eventFilter sifts what is on its way to the window, and TerminateSubclassing
 * undoes it. The disabled state only pauses this and survives a new Define.
 */
#include "WindowSubclass.h"

#include "com/ComError.h"

#include <algorithm>

namespace ui {

WindowMessageListener::~WindowMessageListener() = default;

WindowSubclass::WindowSubclass() = default;

WindowSubclass::~WindowSubclass() { TerminateSubclassing(); }

void WindowSubclass::Define(QObject *window, std::vector<QEvent::Type> messages, WindowMessageListener *listener)
{
    TerminateSubclassing();
    m_messages = std::move(messages);
    m_listener = listener;
    m_window = window;
    if (window) window->installEventFilter(this);
}

void WindowSubclass::TerminateSubclassing()
{
    // The QPointer reads null once the window is destroyed, so no dead object is touched.
    if (m_window) m_window->removeEventFilter(this);
    m_window = nullptr;
    m_listener = nullptr;
}

bool WindowSubclass::eventFilter(QObject *watched, QEvent *event)
{
    if (m_disabled || watched != m_window || !m_listener) return false;
    if (std::find(m_messages.begin(), m_messages.end(), event->type()) == m_messages.end()) return false;
    bool endWithValue = false;
    try {
        m_listener->OnWindowsMessage(*watched, *event, endWithValue);
    } catch (const com::ComError &) {
        // A failing handler answers the event itself; the window stays
        // subclassed and the next event is handled as usual.
        return true;
    }
    return endWithValue;
}

} // namespace ui
