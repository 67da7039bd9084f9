/*
 * Keeps the default and cancel flags exclusive within a window and turns access keys into
 * window-wide shortcuts. The flags are only stored here; constructing a control makes sure that
 * the application's input router is installed.
 */
#include "ui/runtime/UserControl.h"

#include "ui/runtime/controls_p.h"

#include <QShortcut>

namespace ui {

UserControl::UserControl(QWidget *parent) : QWidget(parent) { detail::ensureInputRouter(); }

UserControl::~UserControl() = default;

void UserControl::setDefault(bool on)
{
    if (on) {
        // Searches the whole window at any depth, as it is at this call. Switching the flag off
        // skips this, so a window may have no default control.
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

void UserControl::setAccessKeys(const QString &keys)
{
    m_accessKeys = keys;
    // Direct children only, so that the shortcuts of user controls nested in this one survive.
    for (QShortcut *old : findChildren<QShortcut *>(QStringLiteral("ui_access_key"), Qt::FindDirectChildrenOnly))
        delete old;
    for (const QChar c : keys) {
        auto *shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key(c.toUpper().unicode())), this);
        shortcut->setObjectName(QStringLiteral("ui_access_key"));
        shortcut->setContext(Qt::WindowShortcut);
        const int16_t ascii = int16_t(c.toLower().unicode());
        connect(shortcut, &QShortcut::activated, this, [this, ascii] {
            // A control that Tab can't reach keeps the focus where it is but still gets the key.
            if (focusPolicy() & Qt::TabFocus) setFocus(Qt::ShortcutFocusReason);
            AccessKeyPress(ascii);
        });
    }
}

void UserControl::PropertyChanged(const QString &name) { emit propertyChanged(name); }

} // namespace ui
