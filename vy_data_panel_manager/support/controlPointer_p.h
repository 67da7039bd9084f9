#pragma once

// The hourglass of a data control while its long work runs, back to the
// control's own pointer on every way out.

#include "ui/runtime/Screen.h"

#include <QWidget>

namespace vy {

class ControlPointer {
public:
    explicit ControlPointer(QWidget *control) : m_control(control) { ui::setMousePointer(control, ui::vbHourglass); }
    ~ControlPointer() { ui::setMousePointer(m_control, ui::vbDefault); }
    ControlPointer(const ControlPointer &) = delete;
    ControlPointer &operator=(const ControlPointer &) = delete;

private:
    QWidget *m_control;
};

} // namespace vy
