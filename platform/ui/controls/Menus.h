#pragma once

// Menus of a form as the old runtime had them: named items with a caption
// (its "&" marks the access key), Checked, Enabled, Visible, a shortcut and
// a Tag; menu arrays whose elements the program loads and unloads at run
// time; and pop-up menus shown at a point of a form.
//
//     auto *mnuTools = ui::MenuItem::addTo(menuBar, "mnuToolsTotal", "&Totalizza");
//     mnuTools->addItem("mnuTotalCount", "Numero Elementi");
//     ui::MenuArray mnuTotalItems(mnuTools->addItem("mnuTotalItems", "Totalizza in..."));
//     auto *item = mnuTotalItems.Load(1);
//     item->setCaption("Importo");
//     item->setTag("ImportoTotale");
//     ui::PopupMenu(form, mnuTools);
//
// A click does not change Checked by itself: as in the old runtime the
// handler of Click sets it.

#include <QAction>
#include <QKeySequence>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class QMenu;
class QMenuBar;
class QWidget;

namespace ui {

class MenuArray;

class MenuItem : public QAction {
    Q_OBJECT
public:
    /// A caption of "-" makes a separator.
    MenuItem(const QString &name, const QString &caption, QObject *parent);
    ~MenuItem() override;

    /// A new top-level menu of `bar`.
    static MenuItem *addTo(QMenuBar *bar, const QString &name, const QString &caption);
    /// A new item at the end of this item's submenu (made on first use).
    MenuItem *addItem(const QString &name, const QString &caption, const QKeySequence &shortcut = {});
    /// The submenu that holds this item's items; null until an item is added.
    QMenu *submenu() const;

    QString Name() const { return objectName(); }
    QString Caption() const { return text(); }
    void setCaption(const QString &caption);
    bool Checked() const { return m_checked; }
    void setChecked(bool checked);
    bool Enabled() const { return isEnabled(); }
    void setEnabled(bool enabled) { QAction::setEnabled(enabled); }
    bool Visible() const { return isVisible(); }
    void setVisible(bool visible) { QAction::setVisible(visible); }
    QString Tag() const;
    void setTag(const QString &tag);
    /// The element's index in its menu array; -1 for an item of no array.
    int Index() const { return m_index; }

signals:
    /// The user chose the item (or the program triggered it).
    void Click();

private:
    friend class MenuArray;
    bool m_checked = false;
    int m_index = -1;
    QString m_tag;
    /// The submenu of an item whose parent is no widget: a menu can only be
    /// a widget's child, and the action does not own its menu.
    std::unique_ptr<QMenu> m_ownedSubmenu;
};

/// A menu array: the design-time element 0 and the elements loaded at run
/// time, each placed in the same menu right after the element with the next
/// lower index. Errors are the runtime's: 360 for an index already loaded,
/// 340 for one that is not, 362 for unloading element 0.
class MenuArray : public QObject {
    Q_OBJECT
public:
    explicit MenuArray(MenuItem *element0, QObject *parent = nullptr);
    ~MenuArray() override;

    MenuItem *Item(int index) const;
    MenuItem *operator()(int index) const { return Item(index); }
    /// Whether an element of that index is loaded.
    bool exists(int index) const;
    /// A new element with Caption, Checked, Enabled, Visible and Tag copied
    /// from element 0 (no shortcut: shortcuts stay unique).
    MenuItem *Load(int index);
    void Unload(int index);
    int Count() const { return int(m_elements.size()); }
    int LBound() const;
    int UBound() const;

signals:
    /// An element was chosen.
    void Click(int index);

private:
    std::map<int, MenuItem *> m_elements;
};

enum PopupMenuConstants : int32_t {
    vbPopupMenuLeftAlign = 0,
    vbPopupMenuRightButton = 2,  // the right button chooses items too
    vbPopupMenuCenterAlign = 4,
    vbPopupMenuRightAlign = 8,
};

/// What shows pop-up menus: the screen, or a double in tests.
class PopupPresenter {
public:
    virtual ~PopupPresenter();
    /// Shows `menu` with its top-left corner at `globalPos` (screen pixels)
    /// and returns once it closed, after the chosen item's Click ran.
    virtual void popup(QMenu *menu, const QPoint &globalPos) = 0;
};

/// The presenter in use: the screen unless `setPopupPresenter` put another.
PopupPresenter &popupPresenter();
/// nullptr puts the screen back.
void setPopupPresenter(std::shared_ptr<PopupPresenter> presenter);

/// The old PopupMenu: shows the submenu of `menu` (also a top-level menu
/// hidden from the menu bar) at `twips` in the client area of `form`, or at
/// the mouse when no point is given; the flags align it left, centred or
/// right on the point; `defaultItem` shows in bold. Returns after the menu
/// closed.
void PopupMenu(QWidget *form, MenuItem *menu, int flags = vbPopupMenuLeftAlign,
               std::optional<QPointF> twips = std::nullopt, MenuItem *defaultItem = nullptr);

/// PopupMenu for a menu that opens by itself while a person types into
/// `editor`: a key that writes (a character, Backspace or Delete, neither
/// Ctrl nor Alt held) closes it unchosen and goes on to the editor, and so
/// do the keys after it; the arrows, Return and Esc stay the menu's.
void PopupMenuWhileTyping(QWidget *editor, QWidget *form, MenuItem *menu, int flags = vbPopupMenuLeftAlign,
                          std::optional<QPointF> twips = std::nullopt);

/// A test double: records each pop-up and chooses the items named in
/// advance, one per pop-up (none: the menu closes unchosen).
class RecordingPopups final : public PopupPresenter {
public:
    struct Call {
        QString menu;       // the name of the item whose submenu popped up
        QPoint globalPos;
        QStringList items;  // captions of the visible items, in order
        QString defaultItem;
    };

    /// The next pop-up chooses the item of that name, or of that caption
    /// (an element of a menu array, whose elements share one name); empty: none.
    void choose(const QString &itemName) { m_choices.push_back(itemName); }
    void popup(QMenu *menu, const QPoint &globalPos) override;
    const std::vector<Call> &calls() const { return m_calls; }

private:
    std::vector<QString> m_choices;
    std::vector<Call> m_calls;
};

} // namespace ui
