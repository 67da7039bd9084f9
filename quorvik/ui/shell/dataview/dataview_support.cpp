/*
 * Finds menus, labels, toolbar buttons and status panels by object name at each call and reads or
 * changes them, keeping no pointers between calls. Menu and caption helpers serve two kinds of
 * control: those with the old runtime's properties or MenuItem class, tried first, and plain Qt
 * ones. Status panels and toolbar buttons go through two templates that turn a failed lookup into
 * null or no action. The check mark has a second copy in a property of the action, written by
 * setMenuChecked and preferred by menuChecked.
 */
#include "quorvik/ui/shell/dataview/dataview_p.h"

#include "com/ComError.h"
#include "ui/controls/Menus.h"
#include "ui/controls/StatusBar.h"
#include "ui/controls/Toolbar.h"
#include "ui/runtime/Colors.h"
#include "ui/runtime/ControlArray.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QWidget>

namespace quorvik::dataview {

QAction *menu(const QWidget *window, const char *name)
{
    return window ? window->findChild<QAction *>(QString::fromLatin1(name)) : nullptr;
}

void setMenuEnabled(const QWidget *window, const char *name, bool enabled)
{
    if (QAction *a = menu(window, name)) a->setEnabled(enabled);
}

void setMenuVisible(const QWidget *window, const char *name, bool visible)
{
    if (QAction *a = menu(window, name)) a->setVisible(visible);
}

// The check mark's state is kept apart from the action's: a checkable
// action turns its mark over by itself before its command runs, and the
// commands decide on the state the user saw.
const char kCheckedState[] = "viewCheckedState";

void setMenuChecked(const QWidget *window, const char *name, bool checked)
{
    QAction *a = menu(window, name);
    if (!a) return;
    // Written before the mark itself, so that code reacting to the mark's change already reads the
    // new state.
    a->setProperty(kCheckedState, checked);
    if (auto *item = qobject_cast<ui::MenuItem *>(a)) {
        item->setChecked(checked);
        return;
    }
    // Qt ignores setChecked on an action that is not checkable.
    a->setCheckable(true);
    a->setChecked(checked);
}

bool menuChecked(const QWidget *window, const char *name)
{
    QAction *a = menu(window, name);
    if (!a) return false;
    // Until setMenuChecked has run once for this action there is no kept state, and the control's
    // own mark is the answer.
    const QVariant kept = a->property(kCheckedState);
    if (kept.isValid()) return kept.toBool();
    if (auto *item = qobject_cast<ui::MenuItem *>(a)) return item->Checked();
    return a->isChecked();
}

void setMenuCaption(const QWidget *window, const char *name, const QString &caption)
{
    QAction *a = menu(window, name);
    if (!a) return;
    if (auto *item = qobject_cast<ui::MenuItem *>(a)) item->setCaption(caption);
    else a->setText(caption);
}

QLabel *label(const QWidget *window, const char *name, int index)
{
    if (!window) return nullptr;
    // The elements of a control array share one object name, so the index decides among them.
    for (QLabel *l : window->findChildren<QLabel *>(QString::fromLatin1(name)))
        if (ui::controlIndex(l) == index) return l;
    // A window may name the elements by their index instead ("lblTitle1").
    return index < 0 ? nullptr : window->findChild<QLabel *>(QString::fromLatin1(name) + QString::number(index));
}

QWidget *control(const QWidget *window, const char *name)
{
    return window ? window->findChild<QWidget *>(QString::fromLatin1(name)) : nullptr;
}

QString captionOf(const QWidget *w)
{
    if (!w) return {};
    // A valid Caption property wins even when its text is empty; the Qt text is read only where
    // the property does not exist.
    const QVariant caption = w->property("Caption");
    if (caption.isValid()) return caption.toString();
    if (const auto *button = qobject_cast<const QAbstractButton *>(w)) return button->text();
    if (const auto *l = qobject_cast<const QLabel *>(w)) return l->text();
    return {};
}

void setCaptionOf(QWidget *w, const QString &caption)
{
    if (!w) return;
    // The same order as captionOf, so that a caption set here is the one read back.
    if (w->property("Caption").isValid()) w->setProperty("Caption", caption);
    else if (auto *button = qobject_cast<QAbstractButton *>(w)) button->setText(caption);
    else if (auto *l = qobject_cast<QLabel *>(w)) l->setText(caption);
}

void setBackColorOf(QWidget *w, uint32_t color)
{
    if (!w) return;
    // A control with its own BackColor takes the number as it is; for others it is converted to a
    // Qt colour.
    if (w->property("BackColor").isValid()) {
        w->setProperty("BackColor", uint(color));
        return;
    }
    QPalette palette = w->palette();
    palette.setColor(QPalette::Button, ui::colorFromOle(color));
    w->setPalette(palette);
    // Without this a plain widget may not paint the palette's colour behind itself.
    w->setAutoFillBackground(true);
}

namespace {

// Key is a number for a panel's position or a string for its key; the Variant carries that
// difference to Item.
template <class Key>
std::shared_ptr<ui::Panel> panelOf(const QWidget *window, const Key &key)
{
    auto *bar = window ? window->findChild<ui::StatusBar *>(QStringLiteral("sbStatusBar")) : nullptr;
    if (!bar) return nullptr;
    try {
        // Item raises a ComError for a panel it does not have; the callers test for null instead.
        return bar->Panels().Item(com::Variant(key));
    } catch (const com::ComError &) {
        return nullptr;
    }
}

} // namespace

std::shared_ptr<ui::Panel> statusPanel(const QWidget *window, int index) { return panelOf(window, int32_t(index)); }
std::shared_ptr<ui::Panel> statusPanel(const QWidget *window, const QString &key) { return panelOf(window, key); }

namespace {

// Runs `apply` on the button with that key. A missing toolbar or button, or a ComError raised by
// `apply` itself, ends the call silently.
template <class Apply>
void onToolbarButton(const QWidget *window, const char *key, Apply apply)
{
    auto *bar = window ? window->findChild<ui::Toolbar *>(QStringLiteral("tbToolBar")) : nullptr;
    if (!bar) return;
    try {
        if (auto button = bar->Buttons().Item(com::Variant(QString::fromLatin1(key)))) apply(*button);
    } catch (const com::ComError &) {
    }
}

} // namespace

void setToolbarEnabled(const QWidget *window, const char *key, bool enabled)
{
    onToolbarButton(window, key, [enabled](ui::Button &b) { b.setEnabled(enabled); });
}

void setToolbarVisible(const QWidget *window, const char *key, bool visible)
{
    onToolbarButton(window, key, [visible](ui::Button &b) { b.setVisible(visible); });
}

} // namespace quorvik::dataview
