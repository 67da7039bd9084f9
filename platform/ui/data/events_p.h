#pragma once

// Private to platform/ui/data: the events every data control raises the
// old way: keys through KeyDown and KeyPress before the control acts on
// them, and GotFocus and LostFocus for the control as a whole.

#include <QKeyEvent>

#include <functional>
#include <memory>

class QWidget;

namespace ui::detail {

/// Raises KeyDown with the key's code (a handler may set it to 0 to consume
/// the key), then KeyPress with the character it types (0 consumes it, another
/// code types that character instead). Returns the event the control should
/// act on: `e`, `replacement` (filled here) when the character was changed,
/// or null when a handler consumed the key.
QKeyEvent *runKeyHandlers(QKeyEvent *e, std::unique_ptr<QKeyEvent> &replacement,
                          const std::function<void(int &, int)> &keyDown, const std::function<void(int &)> &keyPress);

/// Ends a key press after runKeyHandlers gave `ev`: a consumed key (null) is
/// accepted; any other goes to `act`, the widget's own handling, and `e`
/// takes the accepted state of the key acted on.
void finishKeyPress(QKeyEvent *e, QKeyEvent *ev, const std::function<void(QKeyEvent *)> &act);

/// A key release as a data control takes it: KeyUp first; a key a handler
/// consumed is accepted, any other goes to `act`, the widget's own handling.
void releaseKey(QKeyEvent *e, const std::function<void(int &, int)> &keyUp,
                const std::function<void(QKeyEvent *)> &act);

/// Calls `got` when the focus comes into `control` (or a child of it) from
/// another widget, `lost` when it leaves for another widget; moves inside
/// the control are not changes.
void watchFocus(QWidget *control, const std::function<void()> &got, const std::function<void()> &lost);

} // namespace ui::detail
