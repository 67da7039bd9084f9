#pragma once

// The toolbar: keyed buttons with a caption under a picture of the control's
// image list, a tool tip, a pressed state and, for drop-down buttons, a menu
// of keyed items.
//
//     auto *tb = new ui::Toolbar(form);
//     tb->setImageList(imlToolbarIcons);
//     tb->Buttons().Add({}, "New", "Nuovo", ui::tbrDefault, "New")->setToolTipText("Nuovo");
//     connect(tb, &ui::Toolbar::ButtonClick, form, &Form::onToolbarButton);
//
// Events: ButtonClick when the user clicks an enabled button (after a check
// button changed its Value); ButtonDropDown before the menu of a drop-down
// button opens; ButtonMenuClick when an item of that menu is chosen. A menu
// item whose text is "-" is a separator line.

#include "KeyedItems.h"

#include "com/Variant.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

class QAction;
class QMenu;
class QToolButton;

namespace ui {

class Button;
class ImageList;
class Toolbar;

enum ButtonStyleConstants : int16_t {
    tbrDefault = 0,
    tbrCheck = 1,     // a click toggles Value
    tbrButtonGroup = 2, // kept as a check button: no form groups buttons
    tbrSeparator = 3,
    tbrPlaceholder = 4,
    tbrDropdown = 5,  // a button with an arrow that opens its ButtonMenus
};

enum ValueConstants : int16_t {
    tbrUnpressed = 0,
    tbrPressed = 1,
};

class ButtonMenu {
public:
    QString Key() const { return m_key; }
    QString Text() const;
    void setText(const QString &text);
    QString Tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }
    bool Enabled() const;
    void setEnabled(bool enabled);
    bool Visible() const;
    void setVisible(bool visible);
    /// Position in its button's menu, from 1.
    int Index() const;
    /// The button whose menu holds the item; null once removed.
    std::shared_ptr<Button> Parent() const;

private:
    friend class ButtonMenus;
    friend class Toolbar;
    friend class KeyedItems<ButtonMenu>;
    QAction *action() const;

    std::weak_ptr<Button> m_button;
    QAction *m_action = nullptr;
    QString m_key;
    QString m_tag;
};
using ButtonMenuPtr = std::shared_ptr<ButtonMenu>;

class ButtonMenus {
public:
    explicit ButtonMenus(Button &button) : m_button(button), m_items(QStringLiteral("Toolbar")) {}
    ButtonMenus(const ButtonMenus &) = delete;
    ButtonMenus &operator=(const ButtonMenus &) = delete;

    int Count() const { return m_items.count(); }
    /// Adds an item before `index` (from 1) or at the end; the key rules and
    /// errors are those of the buttons.
    ButtonMenuPtr Add(const com::Variant &index = {}, const QString &key = {}, const QString &text = {});
    ButtonMenuPtr Item(const com::Variant &indexOrKey) const { return m_items.item(indexOrKey); }
    ButtonMenuPtr operator()(const com::Variant &indexOrKey) const { return Item(indexOrKey); }
    void Remove(const com::Variant &indexOrKey);
    void Clear();

private:
    friend class ButtonMenu;
    Button &m_button;
    KeyedItems<ButtonMenu> m_items;
};

class Button : public std::enable_shared_from_this<Button> {
public:
    Button();
    ~Button();

    QString Key() const { return m_key; }
    QString Caption() const;
    void setCaption(const QString &caption);
    QString ToolTipText() const;
    void setToolTipText(const QString &text);
    /// Key or index (from 1) of the picture in the toolbar's image list.
    com::Variant Image() const;
    void setImage(const com::Variant &image);
    int Style() const;
    int Value() const;
    /// tbrPressed shows the button pressed whatever its style.
    void setValue(int value);
    bool Enabled() const;
    void setEnabled(bool enabled);
    bool Visible() const;
    void setVisible(bool visible);
    QString Tag() const;
    void setTag(const QString &tag);
    /// Position on the toolbar, from 1.
    int Index() const;
    ui::ButtonMenus &ButtonMenus() { return m_menus; }

private:
    friend class Buttons;
    friend class Toolbar;
    friend class ButtonMenu;
    friend class ui::ButtonMenus;
    friend class KeyedItems<Button>;
    void check() const;
    /// Brings the caption and pressed state to the action, which stands for
    /// the button on the menu of the buttons past the bar's end.
    void showOnEntry();
    /// Takes the button off its toolbar; later use raises 35605.
    void detach();

    Toolbar *m_toolbar = nullptr;
    QAction *m_action = nullptr;          // the button's place on the bar
    QToolButton *m_widget = nullptr;      // null for separators and placeholders
    QMenu *m_menu = nullptr;              // holds the ButtonMenus
    int m_style = tbrDefault;
    int m_value = tbrUnpressed;
    QString m_key;
    QString m_tag;
    QString m_caption;
    QString m_toolTip;
    com::Variant m_image;
    ui::ButtonMenus m_menus;
};
using ButtonPtr = std::shared_ptr<Button>;

class Buttons {
public:
    explicit Buttons(Toolbar &toolbar) : m_toolbar(toolbar), m_items(QStringLiteral("Toolbar")) {}
    Buttons(const Buttons &) = delete;
    Buttons &operator=(const Buttons &) = delete;

    int Count() const { return m_items.count(); }
    /// Adds a button before `index` (from 1) or at the end. A duplicate key
    /// raises 35602, a numeric one 35603, a picture missing from the image
    /// list 35601 (35613 without image list), a style outside 0 to 5 380.
    ButtonPtr Add(const com::Variant &index = {}, const QString &key = {}, const QString &caption = {},
                  int style = tbrDefault, const com::Variant &image = {});
    ButtonPtr Item(const com::Variant &indexOrKey) const { return m_items.item(indexOrKey); }
    ButtonPtr operator()(const com::Variant &indexOrKey) const { return Item(indexOrKey); }
    void Remove(const com::Variant &indexOrKey);
    void Clear();

private:
    friend class Button;
    Toolbar &m_toolbar;
    KeyedItems<Button> m_items;
};

class Toolbar : public QWidget {
    Q_OBJECT
public:
    explicit Toolbar(QWidget *parent = nullptr);
    ~Toolbar() override;

    ui::Buttons &Buttons();
    ui::ImageList *ImageList() const;
    void setImageList(ui::ImageList *list);

    /// A wrappable toolbar lays its buttons out in as many rows as its width
    /// needs (heightForWidth); set it before any button is added (380
    /// afterwards).
    bool Wrappable() const;
    void setWrappable(bool wrap);

    /// Puts a widget of the program (a combo box) in a placeholder's place;
    /// clearing the placeholder gives it back to the toolbar, hidden.
    void setPlaceholderWidget(const ButtonPtr &button, QWidget *widget);

    /// The widget of a button, for placing the mouse in tests and pop-ups;
    /// null for separators and placeholders.
    QWidget *buttonWidget(const ButtonPtr &button) const;

signals:
    void ButtonClick(const ui::ButtonPtr &button);
    void ButtonDropDown(const ui::ButtonPtr &button);
    void ButtonMenuClick(const ui::ButtonMenuPtr &buttonMenu);

private:
    friend class Button;
    friend class ui::Buttons;
    friend class ui::ButtonMenus;
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace ui
