#pragma once

// Window subclassing as the forms use it, on Qt's event filters: a form
// hands chosen events of one of its windows (the mouse wheel of a picture,
// for instance) to its own handler, which may consume them; every other
// event goes on as usual.
//
//     m_subclass.Define(picPreview, {QEvent::Wheel}, this);   // this: a WindowMessageListener
//     ...
//     void OnWindowsMessage(QObject &, QEvent &e, bool &bEndWithValue) override
//     {
//         scrollBy(static_cast<QWheelEvent &>(e).angleDelta().y());
//         bEndWithValue = true;   // consumed: the window never sees it
//     }

#include <QEvent>
#include <QObject>
#include <QPointer>

#include <vector>

namespace ui {

/// Receives the events a WindowSubclass was defined for.
class WindowMessageListener {
public:
    virtual ~WindowMessageListener();
    /// `bEndWithValue` starts False; True consumes the event. A ComError
    /// thrown here consumes it too and leaves the subclassing in force.
    virtual void OnWindowsMessage(QObject &window, QEvent &event, bool &bEndWithValue) = 0;
};

class WindowSubclass : public QObject {
    Q_OBJECT
public:
    WindowSubclass();
    /// Ends the subclassing.
    ~WindowSubclass() override;

    /// Starts handing the events of the listed types that reach `window` to
    /// `listener` (not owned; it must outlive the subclassing). A second
    /// Define ends the first.
    void Define(QObject *window, std::vector<QEvent::Type> messages, WindowMessageListener *listener);
    /// Ends the subclassing; a second call, or a call after the window was
    /// destroyed, does nothing more.
    void TerminateSubclassing();
    bool isSubclassing() const { return !m_window.isNull(); }
    /// While True every event goes straight on and the listener hears none.
    bool Disabled() const { return m_disabled; }
    void setDisabled(bool disabled) { m_disabled = disabled; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QObject> m_window;
    std::vector<QEvent::Type> m_messages;
    WindowMessageListener *m_listener = nullptr;
    bool m_disabled = false;
};

} // namespace ui
