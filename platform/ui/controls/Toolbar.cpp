#include "Toolbar.h"

#include "ImageList.h"
#include "controls_p.h"
#include "Tag.h"

#include <QActionEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QWidgetAction>
#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>

namespace ui {

namespace {
const QString kSource = QStringLiteral("Toolbar");

QToolBar *makeBar(QWidget *parent)
{
    auto *bar = new QToolBar(parent);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setFocusPolicy(Qt::NoFocus);
    // The button that shows the buttons past the bar's end takes no focus
    // either.
    for (QToolButton *b : bar->findChildren<QToolButton *>()) b->setFocusPolicy(Qt::NoFocus);
    return bar;
}
}

/// A button's place on the bar. The button is handed to the bar that asks
/// for it first, once; whoever asks later gets none and draws the action
/// itself, from its text and picture. That is how the bar's menu of the
/// buttons past its end ("»") gets an entry for each: Qt's bar leaves out
/// of that menu a widget handed to it ready-made, as it cannot show one
/// widget in two places, and outside a main window the menu is all it has.
class ButtonAction final : public QWidgetAction {
public:
    ButtonAction(QToolButton *button, QObject *parent) : QWidgetAction(parent), m_button(button) {}
    ~ButtonAction() override { delete m_button; }

protected:
    QWidget *createWidget(QWidget *parent) override
    {
        QToolButton *button = m_button;
        m_button = nullptr;
        if (button) button->setParent(parent);
        return button;
    }

private:
    QToolButton *m_button; // until the bar takes it
};

/// A button's drop-down menu. It is also the submenu of the button's entry
/// on the menu of the bar's end, which makes the button's action the menu's
/// own: Qt's menu hands that action every greying and ungreying the menu
/// inherits from its window, and the program's Enabled of the button would
/// follow the window's. The button's state stays the program's.
class DropDownMenu final : public QMenu {
public:
    using QMenu::QMenu;

protected:
    void changeEvent(QEvent *e) override
    {
        if (e->type() == QEvent::EnabledChange) QWidget::changeEvent(e);
        else QMenu::changeEvent(e);
    }
};

/// The bar of a wrappable toolbar: its buttons in rows as wide as the bar,
/// as many rows as they need.
class FlowBar final : public QWidget {
public:
    using QWidget::QWidget;

    QAction *insertWidget(QAction *before, QWidget *widget)
    {
        auto *action = new QWidgetAction(this);
        action->setDefaultWidget(widget);
        insertAction(before, action);
        return action;
    }
    QWidget *widgetForAction(QAction *action) const { return m_widgets.value(action); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(width, false); }
    QSize sizeHint() const override { return QSize(width() > 0 ? width() : 400, heightForWidth(width() > 0 ? width() : 400)); }
    QSize minimumSizeHint() const override { return QSize(0, heightForWidth(width())); }

protected:
    void actionEvent(QActionEvent *e) override
    {
        QAction *action = e->action();
        if (e->type() == QEvent::ActionAdded) {
            QWidget *w = nullptr;
            if (auto *wa = qobject_cast<QWidgetAction *>(action)) {
                w = wa->requestWidget(this);
                // A button without caption is its picture alone: the rows
                // stay as low as the pictures.
                if (auto *button = qobject_cast<QToolButton *>(w); button && button->text().isEmpty())
                    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
            } else {
                auto *line = new QFrame(this);
                line->setFrameShape(QFrame::VLine);
                line->setFrameShadow(QFrame::Sunken);
                line->setFixedWidth(8);
                w = line;
            }
            if (w) {
                w->setParent(this);
                w->setVisible(action->isVisible());
                m_widgets.insert(action, w);
            }
        } else if (e->type() == QEvent::ActionRemoved) {
            QWidget *w = m_widgets.take(action);
            if (auto *wa = qobject_cast<QWidgetAction *>(action)) {
                if (w) wa->releaseWidget(w);
            } else {
                delete w;
            }
        } else if (e->type() == QEvent::ActionChanged) {
            if (QWidget *w = m_widgets.value(action)) w->setVisible(action->isVisible());
        }
        arrange(width(), true);
        updateGeometry();
    }
    void resizeEvent(QResizeEvent *) override { arrange(width(), true); }

private:
    /// Places the buttons row after row (when `place`); the height they take.
    int arrange(int width, bool place) const
    {
        int x = 0, y = 0, rowHeight = 0;
        const QList<QAction *> list = actions();
        for (QAction *action : list) {
            QWidget *w = m_widgets.value(action);
            if (!w || !action->isVisible()) continue;
            const QSize size = w->sizeHint().expandedTo(w->minimumSize());
            if (x > 0 && x + size.width() > width) {
                x = 0;
                y += rowHeight + 2;
                rowHeight = 0;
            }
            if (place) w->setGeometry(x, y, size.width(), qMax(size.height(), 24));
            x += size.width();
            rowHeight = qMax(rowHeight, qMax(size.height(), 24));
        }
        return y + rowHeight + 2;
    }

    // Guarded: a widget action deletes its widget before the bar hears of
    // the action's removal.
    QHash<QAction *, QPointer<QWidget>> m_widgets;
};

class Toolbar::Impl {
public:
    explicit Impl(Toolbar &q) : buttons(q) {}

    QAction *insertWidget(QAction *before, QWidget *widget)
    {
        return flow ? flow->insertWidget(before, widget) : bar->insertWidget(before, widget);
    }
    QWidget *container() const { return flow ? static_cast<QWidget *>(flow) : bar; }
    QWidget *widgetForAction(QAction *action) const
    {
        return flow ? flow->widgetForAction(action) : bar->widgetForAction(action);
    }

    QToolBar *bar = nullptr;
    FlowBar *flow = nullptr;
    ui::Buttons buttons;
    QPointer<ui::ImageList> images;
};

// ---------------------------------------------------------------- ButtonMenu

QAction *ButtonMenu::action() const
{
    if (!m_action) raiseControlError(ctlErrControlDeleted, kSource);
    return m_action;
}

QString ButtonMenu::Text() const
{
    // A separator keeps no text of its own: the style would draw it.
    return action()->isSeparator() ? QStringLiteral("-") : action()->text();
}
void ButtonMenu::setText(const QString &text)
{
    const bool separator = text == QLatin1String("-");
    action()->setSeparator(separator);
    action()->setText(separator ? QString() : text);
}
bool ButtonMenu::Enabled() const { return action()->isEnabled(); }
void ButtonMenu::setEnabled(bool enabled) { action()->setEnabled(enabled); }
bool ButtonMenu::Visible() const { return action()->isVisible(); }
void ButtonMenu::setVisible(bool visible) { action()->setVisible(visible); }

int ButtonMenu::Index() const
{
    action();
    return m_button.lock()->m_menus.m_items.indexOf(this);
}

ButtonPtr ButtonMenu::Parent() const { return m_action ? m_button.lock() : nullptr; }

// ---------------------------------------------------------------- ButtonMenus

ButtonMenuPtr ButtonMenus::Add(const com::Variant &index, const QString &key, const QString &text)
{
    m_button.check();
    m_items.checkNewKey(key);
    const size_t at = m_items.positionFor(index);
    auto item = std::make_shared<ButtonMenu>();
    item->m_button = m_button.weak_from_this();
    item->m_key = key;

    QMenu *menu = m_button.m_menu;
    QAction *before = at < m_items.items().size() ? m_items.items()[at]->m_action : nullptr;
    item->m_action = new QAction(menu);
    menu->insertAction(before, item->m_action);
    // An item whose text is "-" draws as the menu's separator line.
    item->setText(text);
    Toolbar *toolbar = m_button.m_toolbar;
    std::weak_ptr<ButtonMenu> weak = item;
    QObject::connect(item->m_action, &QAction::triggered, toolbar, [toolbar, weak] {
        if (ButtonMenuPtr p = weak.lock()) emit toolbar->ButtonMenuClick(p);
    });
    m_items.insert(at, item);
    return item;
}

void ButtonMenus::Remove(const com::Variant &indexOrKey)
{
    ButtonMenuPtr item = Item(indexOrKey);
    delete item->m_action;
    item->m_action = nullptr;
    m_items.remove(item.get());
}

void ButtonMenus::Clear()
{
    for (const ButtonMenuPtr &item : m_items.takeAll()) {
        delete item->m_action;
        item->m_action = nullptr;
    }
}

// ---------------------------------------------------------------- Button

Button::Button() : m_menus(*this) {}
Button::~Button() = default;

void Button::check() const
{
    if (!m_toolbar) raiseControlError(ctlErrControlDeleted, kSource);
}

QString Button::Caption() const
{
    check();
    return m_caption;
}

void Button::setCaption(const QString &caption)
{
    check();
    m_caption = caption;
    if (m_widget) m_widget->setText(caption);
    showOnEntry();
}

QString Button::ToolTipText() const
{
    check();
    return m_toolTip;
}

void Button::setToolTipText(const QString &text)
{
    check();
    m_toolTip = text;
    if (m_widget) m_widget->setToolTip(text);
    showOnEntry();
}

com::Variant Button::Image() const
{
    check();
    return m_image;
}

void Button::setImage(const com::Variant &image)
{
    check();
    const QIcon icon = imageIcon(m_toolbar->ImageList(), image, kSource);
    if (m_widget) m_widget->setIcon(icon);
    m_image = hasImage(image) ? image : com::Variant();
    if (m_widget) m_action->setIcon(icon);
}

int Button::Style() const
{
    check();
    return m_style;
}

int Button::Value() const
{
    check();
    return m_value;
}

void Button::setValue(int value)
{
    check();
    if (value != tbrUnpressed && value != tbrPressed) raiseControlError(uiErrInvalidPropertyValue, kSource);
    m_value = value;
    if (m_widget) m_widget->setChecked(value == tbrPressed);
    showOnEntry();
}

bool Button::Enabled() const
{
    check();
    return m_action->isEnabled();
}

void Button::setEnabled(bool enabled)
{
    check();
    m_action->setEnabled(enabled);
    if (m_widget) m_widget->setEnabled(enabled);
}

bool Button::Visible() const
{
    check();
    return m_action->isVisible();
}

void Button::setVisible(bool visible)
{
    check();
    m_action->setVisible(visible);
}

QString Button::Tag() const
{
    check();
    // Read from the button itself: a refresh reads every button's Tag, and a
    // property lookup by name costs more than the rest of it.
    return m_tag;
}

void Button::setTag(const QString &tag)
{
    check();
    m_tag = tag;
    ui::setTag(m_action, tag);
}

void Button::showOnEntry()
{
    if (!m_widget) return;
    // A picture alone is named by its tip.
    m_action->setText(m_caption.isEmpty() ? m_toolTip : m_caption);
    // The entry shows a mark for a pressed button and for a check button.
    const bool pressed = m_value == tbrPressed;
    if (pressed || m_style == tbrCheck || m_style == tbrButtonGroup) {
        m_action->setCheckable(true);
        m_action->setChecked(pressed);
    } else {
        m_action->setChecked(false);
        m_action->setCheckable(false);
    }
}

void Button::detach()
{
    m_menus.Clear();
    // A placeholder's widget belongs to the program: it goes back to the
    // toolbar, hidden, rather than with the placeholder.
    if (m_style == tbrPlaceholder && m_toolbar && m_action) {
        if (QWidget *holder = m_toolbar->d->widgetForAction(m_action)) {
            for (QWidget *w : holder->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                w->hide();
                w->setParent(m_toolbar);
            }
        }
    }
    delete m_action;
    delete m_menu;
    m_action = nullptr;
    m_widget = nullptr;
    m_menu = nullptr;
    m_toolbar = nullptr;
}

int Button::Index() const
{
    check();
    return m_toolbar->Buttons().m_items.indexOf(this);
}

// ---------------------------------------------------------------- Buttons

ButtonPtr Buttons::Add(const com::Variant &index, const QString &key, const QString &caption, int style,
                       const com::Variant &image)
{
    if (style < tbrDefault || style > tbrDropdown) raiseControlError(uiErrInvalidPropertyValue, kSource);
    m_items.checkNewKey(key);
    const size_t at = m_items.positionFor(index);
    const QIcon icon = imageIcon(m_toolbar.ImageList(), image, kSource);

    auto button = std::make_shared<Button>();
    button->m_toolbar = &m_toolbar;
    button->m_key = key;
    button->m_style = style;
    button->m_caption = caption;
    button->m_image = hasImage(image) ? image : com::Variant();
    button->m_menu = new DropDownMenu(&m_toolbar);

    Toolbar::Impl &bar = *m_toolbar.d;
    QAction *before = at < m_items.items().size() ? m_items.items()[at]->m_action : nullptr;
    if (style == tbrSeparator) {
        button->m_action = new QAction(bar.container());
        button->m_action->setSeparator(true);
        bar.container()->insertAction(before, button->m_action);
    } else if (style == tbrPlaceholder) {
        button->m_action = bar.insertWidget(before, new QWidget);
    } else {
        auto *w = new QToolButton;
        w->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        w->setAutoRaise(true);
        // Toolbar buttons are clicked, never focused: they stay out of the
        // form's tab order and never take its first focus.
        w->setFocusPolicy(Qt::NoFocus);
        // Every button can show the pressed state; only check buttons
        // change it on a click.
        w->setCheckable(true);
        w->setText(caption);
        w->setIcon(icon);
        button->m_widget = w;
        button->m_action = new ButtonAction(w, bar.container());
        button->m_action->setIcon(icon);
        button->showOnEntry();
        Toolbar *toolbar = &m_toolbar;
        std::weak_ptr<Button> weak = button;
        // Chosen on the menu of the buttons past the bar's end.
        QObject::connect(button->m_action, &QAction::triggered, w, &QToolButton::click);
        if (style == tbrDropdown) {
            button->m_action->setMenu(button->m_menu);
            w->setMenu(button->m_menu);
            w->setPopupMode(QToolButton::MenuButtonPopup);
            QObject::connect(button->m_menu, &QMenu::aboutToShow, toolbar, [toolbar, weak] {
                if (ButtonPtr b = weak.lock()) emit toolbar->ButtonDropDown(b);
            });
        }
        QObject::connect(w, &QToolButton::clicked, toolbar, [toolbar, weak](bool checked) {
            ButtonPtr b = weak.lock();
            if (!b) return;
            if (b->m_style == tbrCheck || b->m_style == tbrButtonGroup)
                b->m_value = checked ? tbrPressed : tbrUnpressed;
            else
                b->m_widget->setChecked(b->m_value == tbrPressed);
            b->showOnEntry();
            emit toolbar->ButtonClick(b);
        });
        bar.container()->insertAction(before, button->m_action);
    }
    m_items.insert(at, button);
    return button;
}

void Buttons::Remove(const com::Variant &indexOrKey)
{
    ButtonPtr b = Item(indexOrKey);
    b->detach();
    m_items.remove(b.get());
}

void Buttons::Clear()
{
    for (const ButtonPtr &b : m_items.takeAll()) b->detach();
}

// ---------------------------------------------------------------- Toolbar

Toolbar::Toolbar(QWidget *parent) : QWidget(parent), d(std::make_unique<Impl>(*this))
{
    d->bar = makeBar(this);
    detail::fillWith(this, d->bar);
}

Toolbar::~Toolbar() { d->buttons.Clear(); }

Buttons &Toolbar::Buttons() { return d->buttons; }
ImageList *Toolbar::ImageList() const { return d->images; }
void Toolbar::setImageList(ui::ImageList *list) { d->images = list; }

void Toolbar::setPlaceholderWidget(const ButtonPtr &button, QWidget *widget)
{
    if (!button || button->m_toolbar != this || button->m_style != tbrPlaceholder || !widget)
        raiseControlError(uiErrInvalidPropertyValue, kSource);
    QWidget *holder = d->widgetForAction(button->m_action);
    auto *layout = holder->layout();
    if (!layout) {
        layout = new QHBoxLayout(holder);
        layout->setContentsMargins(2, 0, 2, 0);
    }
    widget->setParent(holder);
    layout->addWidget(widget);
    widget->show();
}

bool Toolbar::Wrappable() const { return d->flow != nullptr; }

void Toolbar::setWrappable(bool wrap)
{
    if (wrap == Wrappable()) return;
    if (d->buttons.Count() > 0) raiseControlError(uiErrInvalidPropertyValue, kSource);
    delete layout();
    delete d->bar;
    delete d->flow;
    d->bar = nullptr;
    d->flow = nullptr;
    QWidget *child = nullptr;
    if (wrap) {
        d->flow = new FlowBar(this);
        child = d->flow;
    } else {
        d->bar = makeBar(this);
        child = d->bar;
    }
    detail::fillWith(this, child);
    child->show();
}

QWidget *Toolbar::buttonWidget(const ButtonPtr &button) const
{
    return button && button->m_toolbar == this ? button->m_widget : nullptr;
}

} // namespace ui
