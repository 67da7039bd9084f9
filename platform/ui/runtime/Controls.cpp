/*
 * Gives plain Qt widgets a tab index, tab stop, validation and key handlers, and geometry in
 * twips. The state hangs on each widget as a ControlData child: setters create it, while getters
 * leave it absent and answer a default. Reordering renumbers a window's controls from 0, rebuilds
 * Qt's focus chain and fills a per-window cache, which lets appendToTabOrder add a control without
 * sorting again. The last part is an application-wide event filter that eats what remains of a
 * mouse click.
 */
#include "ui/runtime/Controls.h"

#include "ui/runtime/Twips.h"
#include "ui/runtime/controls_p.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace ui {

namespace detail {

ControlData::ControlData(QWidget *control) : QObject(control)
{
    setObjectName(QStringLiteral("ui_control_data"));
}

ControlData::~ControlData()
{
    // A vanished control leaves a gap in the numbers and may have been the chain's end, so the
    // next append must renumber the window in full.
    if (order) order->valid = false;
}

ControlData *controlData(const QWidget *control, bool create)
{
    if (!control) return nullptr;
    // Direct children only: a container would otherwise pick up the data of a control inside it.
    auto *d = control->findChild<ControlData *>(QString(), Qt::FindDirectChildrenOnly);
    if (!d && create) {
        d = new ControlData(const_cast<QWidget *>(control));
        ensureInputRouter();
    }
    return d;
}

} // namespace detail

using detail::controlData;

namespace {

// The indexed controls of a window, in tab order.
std::vector<QWidget *> tabOrdered(QWidget *window)
{
    std::vector<QWidget *> out;
    // The window's own controls: not those of the windows it owns.
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // Controls nested in frames count too, since the search is recursive; those without an
        // index (-1) stay out.
        if (TabIndex(w) >= 0 && w->window() == window) out.push_back(w);
    }
    // Stable, so controls sharing an index keep the order in which the search found them.
    std::stable_sort(out.begin(), out.end(), [](QWidget *a, QWidget *b) { return TabIndex(a) < TabIndex(b); });
    return out;
}

detail::TabOrderCache *orderCache(QWidget *window)
{
    auto *cache = window->findChild<detail::TabOrderCache *>(QStringLiteral("ui_tab_order"), Qt::FindDirectChildrenOnly);
    if (!cache) {
        cache = new detail::TabOrderCache(window);
        cache->setObjectName(QStringLiteral("ui_tab_order"));
    }
    return cache;
}

// Qt links only controls that can take the focus: a label or a frame in the
// order would break the chain in two, so the chain skips them. The window
// remembers where the order ends.
void applyFocusChain(const std::vector<QWidget *> &ordered)
{
    QWidget *previous = nullptr;
    for (QWidget *w : ordered) {
        if (w->focusPolicy() == Qt::NoFocus) continue;
        if (previous) QWidget::setTabOrder(previous, w);
        previous = w;
    }
    if (ordered.empty()) return;
    detail::TabOrderCache *cache = orderCache(ordered.front()->window());
    cache->next = int(ordered.size());
    cache->lastFocusable = previous;
    cache->valid = true;
    // Each control points to the cache so that its destruction can invalidate it.
    for (QWidget *w : ordered) controlData(w, true)->order = cache;
}

} // namespace

int TabIndex(const QWidget *control)
{
    const auto *d = controlData(control);
    return d ? d->tabIndex : -1;
}

void setTabIndex(QWidget *control, int index)
{
    std::vector<QWidget *> ordered = tabOrdered(control->window());
    // Taken out first, so the index counts the other controls: with A, B, C at 0, 1, 2, moving A
    // to 1 gives B, A, C. A negative index means the front, one past the end means last.
    std::erase(ordered, control);
    const size_t at = std::min<size_t>(size_t(std::max(index, 0)), ordered.size());
    ordered.insert(ordered.begin() + qsizetype(at), control);
    // A control new to the order may have no data yet, and the loop below dereferences it without
    // creating it.
    controlData(control, true);
    for (size_t i = 0; i < ordered.size(); ++i) controlData(ordered[i])->tabIndex = int(i);
    applyFocusChain(ordered);
}

void appendToTabOrder(QWidget *control)
{
    // One step when the window's order is known and the control not in it
    // yet: the loads of a control array append one element after another.
    detail::TabOrderCache *cache = orderCache(control->window());
    // A control that already has an index must leave its old place first, which only the full
    // reordering does; the huge index is clamped to the end.
    if (!cache->valid || TabIndex(control) >= 0) {
        setTabIndex(control, std::numeric_limits<int>::max());
        return;
    }
    detail::ControlData *d = controlData(control, true);
    d->tabIndex = cache->next++;
    d->order = cache;
    // A label still uses up its number, but the next focusable control is linked to the one before
    // the label.
    if (control->focusPolicy() == Qt::NoFocus) return;
    if (cache->lastFocusable) QWidget::setTabOrder(cache->lastFocusable, control);
    cache->lastFocusable = control;
}

void setTabOrderFirst(const std::vector<QWidget *> &controls)
{
    if (controls.empty()) return;
    // The controls should share one window, as only the first one's window is read and renumbered.
    std::vector<QWidget *> rest = tabOrdered(controls.front()->window());
    std::erase_if(rest, [&](QWidget *w) { return std::find(controls.begin(), controls.end(), w) != controls.end(); });
    std::vector<QWidget *> ordered = controls;
    ordered.insert(ordered.end(), rest.begin(), rest.end());
    for (size_t i = 0; i < ordered.size(); ++i) controlData(ordered[i], true)->tabIndex = int(i);
    applyFocusChain(ordered);
}

bool TabStop(const QWidget *control)
{
    const auto *d = controlData(control);
    // Without data the answer comes from Qt's focus policy; once data exists, the stored flag
    // decides.
    return d ? d->tabStop : (control->focusPolicy() & Qt::TabFocus) != 0;
}

void setTabStop(QWidget *control, bool stop)
{
    auto *d = controlData(control, true);
    // Needed for more than speed: a second call with false would save the reduced policy over the
    // original one.
    if (d->tabStop == stop) return;
    if (!stop) {
        // Saved so that turning the stop on again restores it: StrongFocus becomes ClickFocus,
        // then StrongFocus again. The control can still be focused by mouse meanwhile.
        d->focusPolicyWithTabStop = control->focusPolicy();
        if (control->focusPolicy() != Qt::NoFocus) control->setFocusPolicy(Qt::ClickFocus);
    } else if (d->focusPolicyWithTabStop != Qt::NoFocus) {
        control->setFocusPolicy(d->focusPolicyWithTabStop);
    }
    d->tabStop = stop;
}

bool CausesValidation(const QWidget *control)
{
    const auto *d = controlData(control);
    return d ? d->causesValidation : true;
}

void setCausesValidation(QWidget *control, bool causes) { controlData(control, true)->causesValidation = causes; }

void setValidateHandler(QWidget *control, ValidateHandler handler)
{
    controlData(control, true)->validate = std::move(handler);
}

bool validateControl(QWidget *control)
{
    const auto *d = controlData(control);
    if (!d || !d->validate) return true;
    // The handler refuses by setting this to true; left alone, the control passes.
    bool cancel = false;
    d->validate(cancel);
    return !cancel;
}

void setKeyDownHandler(QWidget *control, KeyHandler handler) { controlData(control, true)->keyDown = std::move(handler); }
void setKeyUpHandler(QWidget *control, KeyHandler handler) { controlData(control, true)->keyUp = std::move(handler); }
void setKeyPressHandler(QWidget *control, KeyPressHandler handler)
{
    controlData(control, true)->keyPress = std::move(handler);
}

TwipsRect twipsGeometry(const QWidget *control)
{
    return twipsFromPixels(control->geometry(), screenDpiX());
}

void setTwipsGeometry(QWidget *control, const TwipsRect &rect)
{
    control->setGeometry(pixelsFromTwips(rect, screenDpiX()));
}

void moveTwips(QWidget *control, double left, double top, double width, double height)
{
    TwipsRect r = twipsGeometry(control);
    r.left = left;
    r.top = top;
    // A negative width or height keeps the present one, so a call can move without resizing.
    if (width >= 0) r.width = width;
    if (height >= 0) r.height = height;
    setTwipsGeometry(control, r);
}

namespace {

// Swallows mouse button events near the point where the cursor was at construction, for one
// double-click interval.
class ClickRest final : public QObject {
public:
    ClickRest() : m_at(QCursor::pos()) { m_age.start(); }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        const QEvent::Type t = e->type();
        if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease && t != QEvent::MouseButtonDblClick)
            return false;
        // No timer runs: the first button event after the interval schedules the filter's deletion
        // and is itself let through.
        if (m_age.elapsed() > QApplication::doubleClickInterval()) {
            deleteLater();
            return false;
        }
        const QPoint at = static_cast<QMouseEvent *>(e)->globalPosition().toPoint();
        // Horizontal and vertical distances are added: with a drag distance of 10, an event 4 and
        // 5 pixels away is eaten (9), one 6 and 5 away passes (11).
        if ((at - m_at).manhattanLength() > QApplication::startDragDistance()) return false;
        // A widget receives its press, then the release goes to the same
        // widget: both are eaten once they reach their first receiver.
        return true;
    }

private:
    QPoint m_at;
    QElapsedTimer m_age;
};

} // namespace

void swallowRestOfClick()
{
    static QPointer<ClickRest> current;
    // At most one filter stays current. The QPointer turns null once an expired filter has deleted
    // itself, so no dangling pointer is used here.
    if (current) current->deleteLater();
    current = new ClickRest;
    current->setParent(qApp);
    qApp->installEventFilter(current);
}

} // namespace ui
