#include "ui/runtime/InputHold.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>
#include <deque>
#include <memory>
#include <vector>

namespace ui {

namespace {

// The widget a click gives the focus to, as the window system gives it:
// the first one from the clicked widget up that takes focus by click.
QWidget *clickFocusTarget(QWidget *clicked)
{
    if (!clicked) return nullptr;
    for (QWidget *w = clicked; w; w = w->parentWidget()) {
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) return w;
        if (w->isWindow()) break;
    }
    return nullptr;
}

// A field that takes typing: a click there is where the keys after it go.
bool takesTyping(QWidget *w)
{
    if (!w) return false;
    QWidget *focused = w;
    while (focused->focusProxy()) focused = focused->focusProxy();
    return focused->testAttribute(Qt::WA_InputMethodEnabled);
}

class InputKeeper final : public QObject {
public:
    static InputKeeper &instance()
    {
        static InputKeeper *keeper = [] {
            auto *k = new InputKeeper;
            k->setParent(qApp);
            return k;
        }();
        return *keeper;
    }

    void held(InputHold *hold)
    {
        if (std::find(m_holds.begin(), m_holds.end(), hold) == m_holds.end()) m_holds.push_back(hold);
        follow();
    }
    void released(InputHold *hold)
    {
        m_holds.erase(std::remove(m_holds.begin(), m_holds.end(), hold), m_holds.end());
        if (!m_kept.empty()) handOverSoon();
        follow();
    }

protected:
    // Taken where the window system hands the input to a window, before Qt
    // routes it to a widget (and gives the focus to the one clicked).
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Wheel: break;
        default: return false;
        }
        // What the program sends itself, and what this keeper hands over, passes.
        if (!event->spontaneous()) return false;
        auto *handle = qobject_cast<QWindow *>(watched);
        QWidget *window = handle ? widgetOf(handle) : nullptr;
        if (!window) return false;
        if (type == QEvent::MouseButtonRelease) {
            // A release goes the way its press went.
            switch (std::exchange(m_press, Press::Passed)) {
            case Press::Kept: keep(window, *event); return true;
            case Press::Dropped: return true;
            case Press::Passed: return false;
            }
        }
        QWidget *target = window;
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::Wheel) {
            const QPoint at = static_cast<QSinglePointEvent *>(event)->position().toPoint();
            if (QWidget *under = window->childAt(at)) target = under;
        } else if (QWidget *focused = focusIn(window)) {
            target = focused;
        }
        const bool busy = covers(target);
        if (!busy && !keptFor(window)) return false;
        switch (type) {
        case QEvent::ShortcutOverride:
            // The key comes next and is kept; no shortcut runs for it meanwhile.
            event->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: keep(window, *event); return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (busy && !takesTyping(clickFocusTarget(target))) {
                m_press = Press::Dropped;
                return true;
            }
            m_press = Press::Kept;
            keep(window, *event, busy);
            return true;
        default: return true;  // a wheel turned over a busy part
        }
    }

private:
    struct Kept {
        QPointer<QWidget> window;
        std::unique_ptr<QEvent> event;
        /// A press kept for the field it was made on, not for its place.
        bool intoField = false;
    };

    static QWidget *widgetOf(QWindow *handle)
    {
        const QWidgetList windows = QApplication::topLevelWidgets();
        const auto found = std::find_if(windows.begin(), windows.end(),
                                        [handle](QWidget *w) { return w->windowHandle() == handle; });
        return found == windows.end() ? nullptr : *found;
    }
    static QWidget *focusIn(QWidget *window)
    {
        QWidget *focused = QApplication::focusWidget();
        return focused && focused->window() == window ? focused : window->focusWidget();
    }

    bool covers(QWidget *w) const
    {
        return std::any_of(m_holds.begin(), m_holds.end(), [w](const InputHold *h) {
            QWidget *area = h->area();
            return area && area->window() == w->window() && (area == w || area->isAncestorOf(w));
        });
    }
    bool busyIn(QWidget *window) const
    {
        return std::any_of(m_holds.begin(), m_holds.end(), [window](const InputHold *h) {
            return h->area() && h->area()->window() == window;
        });
    }
    bool keptFor(QWidget *window) const
    {
        return std::any_of(m_kept.begin(), m_kept.end(), [window](const Kept &k) { return k.window == window; });
    }
    void keep(QWidget *window, const QEvent &event, bool intoField = false)
    {
        m_kept.push_back({window, std::unique_ptr<QEvent>(event.clone()), intoField});
        // Kept only to keep its place behind what waits: handed over as
        // soon as what is before it is.
        if (!busyIn(window)) handOverSoon();
    }
    void handOverSoon()
    {
        if (m_handOverDue) return;
        m_handOverDue = true;
        QTimer::singleShot(0, this, [this] { handOver(); });
    }

    // Hands over, in their order, what was kept for windows no hold covers
    // any more; stops at the first whose window is busy again.
    void handOver()
    {
        m_handOverDue = false;
        if (m_handingOver) return;
        const QScopedValueRollback handing(m_handingOver, true);
        while (!m_kept.empty()) {
            readdressIfClosed(m_kept.front());
            if (m_kept.front().window && busyIn(m_kept.front().window)) break;
            Kept k = std::move(m_kept.front());
            m_kept.pop_front();
            if (!k.window) continue;
            // A press handed over before its release came: the release
            // goes straight to it.
            const QEvent::Type type = k.event->type();
            const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
            if (press && m_kept.empty() && m_press == Press::Kept) m_press = Press::Passed;
            if (press && k.intoField && !fieldStillThere(k)) {
                dropReleaseOf(k);
                continue;
            }
            deliver(k);
        }
        follow();
    }

    // A window closed before what was kept for it came in takes none of it
    // (a hidden window's field would take the keys unseen): a key goes where
    // the keyboard is now, as the window system hands the keys typed ahead
    // to the window that has it; a click, made on what is no longer there,
    // is dropped.
    static void readdressIfClosed(Kept &k)
    {
        if (k.window && k.window->isVisible()) return;
        const QEvent::Type type = k.event->type();
        const bool key = type == QEvent::KeyPress || type == QEvent::KeyRelease;
        k.window = key ? QApplication::activeWindow() : nullptr;
    }

    // A press kept for a field while its part was busy goes in only if a
    // field is still where it was made: the work may have laid the part out
    // anew, and a command now under the pointer is never run for a click
    // the person made on a field.
    static bool fieldStillThere(const Kept &k)
    {
        const QPoint at = static_cast<QSinglePointEvent *>(k.event.get())->position().toPoint();
        return takesTyping(clickFocusTarget(k.window->childAt(at)));
    }
    // The release of a press dropped goes with it (one still to come
    // finds no press and clicks nothing).
    void dropReleaseOf(const Kept &press)
    {
        const auto release = std::find_if(m_kept.begin(), m_kept.end(), [&press](const Kept &k) {
            return k.window == press.window && k.event->type() == QEvent::MouseButtonRelease;
        });
        if (release != m_kept.end()) m_kept.erase(release);
    }

    // Through the window, as the window system hands input over: Qt routes
    // it from there as it routes a person's (the focus to a field clicked,
    // keys to the widget that has the focus now).
    static void deliver(const Kept &k)
    {
        QWindow *handle = k.window->windowHandle();
        if (!handle) return;
        // Qt gives the focus to a widget clicked only for the window
        // system's own press: given here as it would have been.
        const QEvent::Type type = k.event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
            const QPoint at = static_cast<QSinglePointEvent *>(k.event.get())->position().toPoint();
            if (QWidget *target = clickFocusTarget(k.window->childAt(at))) target->setFocus(Qt::MouseFocusReason);
        }
        QCoreApplication::sendEvent(handle, k.event.get());
    }

    // The filter is in place while anything is held or kept.
    void follow()
    {
        const bool wanted = !m_holds.empty() || !m_kept.empty();
        if (wanted == m_filtering) return;
        m_filtering = wanted;
        if (wanted) qApp->installEventFilter(this);
        else qApp->removeEventFilter(this);
    }

    std::vector<InputHold *> m_holds;
    std::deque<Kept> m_kept;
    /// What became of the last press (its release follows it).
    enum class Press { Passed, Kept, Dropped } m_press = Press::Passed;
    bool m_filtering = false;
    bool m_handOverDue = false;
    bool m_handingOver = false;
};

} // namespace

InputHold::InputHold(QWidget *area, bool now, QObject *parent) : QObject(parent), m_area(area)
{
    if (now) hold();
}

InputHold::~InputHold() { release(); }

void InputHold::hold()
{
    if (m_holding || !qApp) return;
    m_holding = true;
    InputKeeper::instance().held(this);
}

void InputHold::release()
{
    if (!m_holding) return;
    m_holding = false;
    InputKeeper::instance().released(this);
}

} // namespace ui
