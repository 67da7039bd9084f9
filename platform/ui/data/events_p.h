#pragma once

// Private to platform/ui/data: the events every data control raises the
// old way: keys through KeyDown and KeyPress before the control acts on
// them, and GotFocus and LostFocus for the control as a whole.

#include <QKeyEvent>

class QWidget;

#include <functional>
#include <memory>

namespace ui::detail {

/// Raises KeyDown with the key's code (a handler may set it to 0 to consume
/// the key), then KeyPress with the character it types (0 consumes it, another
/// code types that character instead). Returns the event the control should
/// act on: `e`, `replacement` (filled here) when the character was changed,
/// or null when a handler consumed the key.
QKeyEvent *runKeyHandlers(QKeyEvent *e, std::unique_ptr<QKeyEvent> &replacement,
                          const std::function<void(int &, int)> &keyDown, const std::function<void(int &)> &keyPress);

/// Raises KeyUp for a released key; false when a handler consumed it.
bool runKeyUp(QKeyEvent *e, const std::function<void(int &, int)> &keyUp);

/// Calls `got` when the focus comes into `control` (or a child of it) from
/// another widget, `lost` when it leaves for another widget; moves inside
/// the control are not changes.
void watchFocus(QWidget *control, const std::function<void()> &got, const std::function<void()> &lost);

} // namespace ui::detail
