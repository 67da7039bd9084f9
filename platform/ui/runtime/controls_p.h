#pragma once

// Per-control data of the forms runtime, kept in a hidden child object of the
// control so that it lives exactly as long as the control.

#include "ui/runtime/Controls.h"

#include <QObject>
#include <QPointer>

namespace ui::detail {

/// A window's tab order as the last append left it: the next free index and
/// the last control of the focus chain, so that appending is one step. Any
/// indexed control that goes away makes it stale, and the next append
/// renumbers the whole order once.
class TabOrderCache final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    int next = 0;
    QPointer<QWidget> lastFocusable;
    bool valid = false;
};

class ControlData final : public QObject {
    Q_OBJECT
public:
    explicit ControlData(QWidget *control);
    ~ControlData() override;
    /// The order this control was counted in.
    QPointer<TabOrderCache> order;

    int tabIndex = -1;
    bool tabStop = true;
    bool causesValidation = true;
    Qt::FocusPolicy focusPolicyWithTabStop = Qt::NoFocus;
    ValidateHandler validate;
    KeyHandler keyDown;
    KeyHandler keyUp;
    KeyPressHandler keyPress;
};

/// The control's data; created on first use when `create` is true.
ControlData *controlData(const QWidget *control, bool create = false);

/// Installs, once, the application-wide filter that runs key preview,
/// control key handlers, Enter and Esc for default and cancel buttons, and
/// Validate before the focus moves.
void ensureInputRouter();
/// The application-wide filter that breaks a long plain tool tip into lines.
void ensureToolTipWrapping();

} // namespace ui::detail
