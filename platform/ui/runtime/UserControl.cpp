#include "ui/runtime/UserControl.h"

#include "ui/runtime/controls_p.h"

namespace ui {

UserControl::UserControl(QWidget *parent) : QWidget(parent) { detail::ensureInputRouter(); }

UserControl::~UserControl() = default;

void UserControl::setDefault(bool on)
{
    if (on) {
        for (UserControl *other : window()->findChildren<UserControl *>()) {
            if (other != this) other->m_default = false;
        }
    }
    m_default = on;
}

void UserControl::setCancel(bool on)
{
    if (on) {
        for (UserControl *other : window()->findChildren<UserControl *>()) {
            if (other != this) other->m_cancel = false;
        }
    }
    m_cancel = on;
}

void UserControl::PropertyChanged(const QString &name) { emit propertyChanged(name); }

} // namespace ui
