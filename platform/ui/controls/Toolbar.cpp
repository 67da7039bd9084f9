#include "Toolbar.h"

#include "ImageList.h"
#include "controls_p.h"
#include "Tag.h"

#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>

namespace ui {

namespace {
const QString kSource = QStringLiteral("Toolbar");
}

class Toolbar::Impl {
public:
    explicit Impl(Toolbar &q) : buttons(q) {}

    QToolBar *bar = nullptr;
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
    return ui::Tag(m_action);
}

void Button::setTag(const QString &tag)
{
    check();
    ui::setTag(m_action, tag);
}

void Button::detach()
{
    m_menus.Clear();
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
    button->m_menu = new QMenu(&m_toolbar);

    QToolBar *bar = m_toolbar.d->bar;
    QAction *before = at < m_items.items().size() ? m_items.items()[at]->m_action : nullptr;
    if (style == tbrSeparator) {
        button->m_action = new QAction(bar);
        button->m_action->setSeparator(true);
        bar->insertAction(before, button->m_action);
    } else if (style == tbrPlaceholder) {
        button->m_action = bar->insertWidget(before, new QWidget);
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
        button->m_action = bar->insertWidget(before, w);
        Toolbar *toolbar = &m_toolbar;
        std::weak_ptr<Button> weak = button;
        if (style == tbrDropdown) {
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
            emit toolbar->ButtonClick(b);
        });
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
    d->bar = new QToolBar(this);
    d->bar->setMovable(false);
    d->bar->setFloatable(false);
    d->bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    d->bar->setFocusPolicy(Qt::NoFocus);
    // The button that shows the buttons past the bar's end takes no focus
    // either.
    for (QToolButton *b : d->bar->findChildren<QToolButton *>()) b->setFocusPolicy(Qt::NoFocus);
    detail::fillWith(this, d->bar);
}

Toolbar::~Toolbar() { d->buttons.Clear(); }

Buttons &Toolbar::Buttons() { return d->buttons; }
ImageList *Toolbar::ImageList() const { return d->images; }
void Toolbar::setImageList(ui::ImageList *list) { d->images = list; }

QWidget *Toolbar::buttonWidget(const ButtonPtr &button) const
{
    return button && button->m_toolbar == this ? button->m_widget : nullptr;
}

} // namespace ui
