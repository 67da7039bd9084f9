#pragma once

#include "ui/runtime/Layout.h"

#include <cstdint>
#include <functional>
#include <vector>

class QWidget;

namespace ui {

// Members every control of a form has in the old runtime, for any QWidget.

/// The position in the form's tab order; -1 for a control that has none.
int TabIndex(const QWidget *control);
/// Moves a control to `index` in its window's tab order and renumbers the
/// others so that the indexes stay 0..n-1 without gaps: the controls between
/// the old and the new place shift by one. An index past the end puts the
/// control last. The window's focus chain follows at once.
void setTabIndex(QWidget *control, int index);
/// Puts the control last in its window's tab order.
void appendToTabOrder(QWidget *control);
/// Puts the controls (of one window) first in its tab order, in the order
/// given, at once; the window's other controls follow as they were.
void setTabOrderFirst(const std::vector<QWidget *> &controls);
/// Whether Tab stops on the control; a control without a tab stop still takes
/// the focus by mouse or code.
bool TabStop(const QWidget *control);
void setTabStop(QWidget *control, bool stop);

/// Whether moving the focus onto this control makes the control that loses
/// the focus run its Validate handler (true unless turned off).
bool CausesValidation(const QWidget *control);
void setCausesValidation(QWidget *control, bool causes);

/// Validate: runs when the focus is about to leave `control` for a control
/// that causes validation; setting cancel to true keeps the focus where it
/// is (the other control neither gets the focus nor the click that moved it).
using ValidateHandler = std::function<void(bool &cancel)>;
void setValidateHandler(QWidget *control, ValidateHandler handler);
/// Runs the control's Validate handler now; true when it did not cancel
/// (also when it has none).
bool validateControl(QWidget *control);

/// A control's own KeyDown, KeyPress and KeyUp, run after the form's key
/// preview; a handler sets the code to 0 to consume the key or the
/// character, or changes it to pass another one on.
using KeyHandler = std::function<void(int16_t &keyCode, int16_t shift)>;
using KeyPressHandler = std::function<void(int16_t &keyAscii)>;
void setKeyDownHandler(QWidget *control, KeyHandler handler);
void setKeyUpHandler(QWidget *control, KeyHandler handler);
void setKeyPressHandler(QWidget *control, KeyPressHandler handler);

/// A control's place and size in twips, relative to its parent.
TwipsRect twipsGeometry(const QWidget *control);
void setTwipsGeometry(QWidget *control, const TwipsRect &rect);
/// The old runtime's Move: left and top always, width and height when not
/// negative.
void moveTwips(QWidget *control, double left, double top, double width = -1, double height = -1);

/// A pop-up that closes on the press that made a choice in it: what is left
/// of that click (its release, and the second click of a double click) ends
/// where the press was, for the double-click interval, instead of reaching
/// whatever lay under the pop-up.
void swallowRestOfClick();

} // namespace ui
