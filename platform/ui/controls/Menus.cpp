#include "Menus.h"

#include "Tag.h"
#include "ui/runtime/Twips.h"
#include "ui/runtime/UiErrors.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>

namespace ui {

namespace {
const QString kSource = QStringLiteral("Menu");
}

// ---------------------------------------------------------------- MenuItem

MenuItem::MenuItem(const QString &name, const QString &caption, QObject *parent) : QAction(caption, parent)
{
    setObjectName(name);
    if (caption == QLatin1String("-")) setSeparator(true);
    connect(this, &QAction::triggered, this, [this] {
        // Qt turns the check of a checkable item over on a click; the old
        // runtime leaves that to the handler.
        QAction::setChecked(m_checked);
        emit Click();
    });
}

MenuItem::~MenuItem() = default;

MenuItem *MenuItem::addTo(QMenuBar *bar, const QString &name, const QString &caption)
{
    auto *item = new MenuItem(name, caption, bar);
    auto *menu = new QMenu(bar);
    menu->setObjectName(name);
    item->setMenu(menu);
    bar->addAction(item);
    return item;
}

MenuItem *MenuItem::addItem(const QString &name, const QString &caption, const QKeySequence &shortcut)
{
    QMenu *menu = submenu();
    if (!menu) {
        auto *owner = qobject_cast<QWidget *>(parent());
        menu = new QMenu(owner);
        if (!owner) m_ownedSubmenu.reset(menu);
        menu->setObjectName(objectName());
        setMenu(menu);
    }
    auto *item = new MenuItem(name, caption, menu);
    item->setShortcut(shortcut);
    menu->addAction(item);
    return item;
}

QMenu *MenuItem::submenu() const { return menu<QMenu *>(); }

void MenuItem::setCaption(const QString &caption)
{
    setText(caption);
    setSeparator(caption == QLatin1String("-"));
}

void MenuItem::setChecked(bool checked)
{
    m_checked = checked;
    // Only a checked item shows the check box, as the old menus do.
    setCheckable(checked);
    QAction::setChecked(checked);
}

QString MenuItem::Tag() const { return m_tag; }

void MenuItem::setTag(const QString &tag)
{
    // Kept on the item as well as in the property generic code reads.
    m_tag = tag;
    ui::setTag(this, tag);
}

// ---------------------------------------------------------------- MenuArray

MenuArray::MenuArray(MenuItem *element0, QObject *parent) : QObject(parent)
{
    element0->m_index = 0;
    m_elements[0] = element0;
    connect(element0, &MenuItem::Click, this, [this] { emit Click(0); });
}

MenuArray::~MenuArray() = default;

bool MenuArray::exists(int index) const { return m_elements.count(index) > 0; }

MenuItem *MenuArray::Item(int index) const
{
    auto it = m_elements.find(index);
    if (it == m_elements.end()) throw uiError(uiErrNoSuchElement, kSource, QString::number(index));
    return it->second;
}

MenuItem *MenuArray::Load(int index)
{
    if (exists(index)) throw uiError(uiErrAlreadyLoaded, kSource);
    if (index < 0) throw uiError(uiErrNoSuchElement, kSource, QString::number(index));
    MenuItem *model = m_elements.at(0);
    auto *container = qobject_cast<QWidget *>(model->parent());

    auto *item = new MenuItem(model->objectName(), model->Caption(), model->parent());
    item->setChecked(model->Checked());
    item->setEnabled(model->Enabled());
    item->setVisible(model->Visible());
    item->setTag(model->Tag());
    item->m_index = index;

    // Right after the element with the next lower index.
    MenuItem *previous = std::prev(m_elements.lower_bound(index))->second;
    const QList<QAction *> actions = container->actions();
    const qsizetype at = actions.indexOf(previous);
    container->insertAction(at + 1 < actions.size() ? actions.at(at + 1) : nullptr, item);

    m_elements[index] = item;
    connect(item, &MenuItem::Click, this, [this, index] { emit Click(index); });
    return item;
}

void MenuArray::Unload(int index)
{
    if (index == 0) throw uiError(uiErrDesignTimeControl, kSource);
    MenuItem *item = Item(index);
    m_elements.erase(index);
    delete item->submenu();
    delete item;
}

int MenuArray::LBound() const { return m_elements.begin()->first; }
int MenuArray::UBound() const { return m_elements.rbegin()->first; }

// ---------------------------------------------------------------- pop-ups

PopupPresenter::~PopupPresenter() = default;

namespace {

class ScreenPopups final : public PopupPresenter {
public:
    void popup(QMenu *menu, const QPoint &globalPos) override { menu->exec(globalPos); }
};

std::shared_ptr<PopupPresenter> &presenterSlot()
{
    static std::shared_ptr<PopupPresenter> slot;
    return slot;
}

void collectItems(const QMenu *menu, std::vector<QAction *> &out)
{
    for (QAction *a : menu->actions()) {
        out.push_back(a);
        if (const QMenu *sub = a->menu<QMenu *>()) collectItems(sub, out);
    }
}

// The item of that name; of the elements of a menu array, which share their
// name, the first that can be chosen; failing a name, the item of that caption.
QAction *findItem(const QMenu *menu, const QString &name)
{
    std::vector<QAction *> items;
    collectItems(menu, items);
    QAction *named = nullptr;
    for (QAction *a : items) {
        if (a->objectName() != name) continue;
        if (a->isEnabled() && a->isVisible()) return a;
        if (!named) named = a;
    }
    if (named) return named;
    for (QAction *a : items)
        if (a->text() == name) return a;
    return nullptr;
}

} // namespace

PopupPresenter &popupPresenter()
{
    static ScreenPopups screen;
    return presenterSlot() ? *presenterSlot() : screen;
}

void setPopupPresenter(std::shared_ptr<PopupPresenter> presenter) { presenterSlot() = std::move(presenter); }

namespace {

bool writes(const QKeyEvent &key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    if (key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Delete) return true;
    return !key.text().isEmpty() && key.text().front().isPrint();
}

// A menu's keys that belong to the editor it opened over. While it shows,
// a key that writes closes it and goes on. Once it is closed, the keys the
// display server sent it before it let the keyboard go still come to it,
// and go on too. Each goes at once, from inside the loop that reads it:
// the keys after it are read in the same round and must follow it.
class TypingPassesOn final : public QObject {
public:
    /// The menu and its submenus pass their keys on to `editor` (nullptr:
    /// keep them) from now on.
    static void arm(QMenu *menu, QWidget *editor)
    {
        TypingPassesOn *passes = of(menu);
        if (!passes && !editor) return;
        if (!passes) passes = new TypingPassesOn(menu);
        passes->m_editor = editor;
        for (QAction *a : menu->actions())
            if (QMenu *sub = a->menu<QMenu *>()) arm(sub, editor);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) || !m_editor) return false;
        const auto &key = static_cast<const QKeyEvent &>(*event);
        if (static_cast<QMenu *>(parent())->isVisible()) {
            if (event->type() != QEvent::KeyPress || !writes(key)) return false;
            // Innermost first: a submenu open under this one closes with it.
            while (auto *open = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                const TypingPassesOn *passes = of(open);
                if (!passes || passes->m_editor != m_editor) break;
                open->close();
            }
        }
        QKeyEvent again(key.type(), key.key(), key.modifiers(), key.nativeScanCode(), key.nativeVirtualKey(),
                        key.nativeModifiers(), key.text(), key.isAutoRepeat(), key.count());
        QCoreApplication::sendEvent(m_editor, &again);
        return true;
    }

private:
    explicit TypingPassesOn(QMenu *menu) : QObject(menu) { menu->installEventFilter(this); }
    static TypingPassesOn *of(const QMenu *menu)
    {
        for (QObject *child : menu->children())
            if (auto *passes = dynamic_cast<TypingPassesOn *>(child)) return passes;
        return nullptr;
    }

    QPointer<QWidget> m_editor;
};

void showPopup(QWidget *form, QMenu *popup, int flags, std::optional<QPointF> twips, MenuItem *defaultItem);

} // namespace

void PopupMenu(QWidget *form, MenuItem *menu, int flags, std::optional<QPointF> twips, MenuItem *defaultItem)
{
    QMenu *popup = menu ? menu->submenu() : nullptr;
    if (!popup) return;
    TypingPassesOn::arm(popup, nullptr);
    showPopup(form, popup, flags, twips, defaultItem);
}

void PopupMenuWhileTyping(QWidget *editor, QWidget *form, MenuItem *menu, int flags, std::optional<QPointF> twips)
{
    QMenu *popup = menu ? menu->submenu() : nullptr;
    if (!popup) return;
    TypingPassesOn::arm(popup, editor);
    showPopup(form, popup, flags, twips, nullptr);
}

namespace {

void showPopup(QWidget *form, QMenu *popup, int flags, std::optional<QPointF> twips, MenuItem *defaultItem)
{
    QPoint at = twips ? form->mapToGlobal(QPoint(twipsToPixelsX(twips->x()), twipsToPixelsY(twips->y())))
                      : QCursor::pos();
    popup->setDefaultAction(defaultItem);
    const int width = popup->sizeHint().width();
    if (flags & vbPopupMenuCenterAlign)
        at.rx() -= width / 2;
    else if (flags & vbPopupMenuRightAlign)
        at.rx() -= width;
    popupPresenter().popup(popup, at);
    popup->setDefaultAction(nullptr);
}

} // namespace

void RecordingPopups::popup(QMenu *menu, const QPoint &globalPos)
{
    Call call;
    call.menu = menu->objectName();
    call.globalPos = globalPos;
    for (QAction *a : menu->actions()) {
        if (a->isVisible() && !a->isSeparator()) call.items << a->text();
    }
    if (menu->defaultAction()) call.defaultItem = menu->defaultAction()->objectName();
    m_calls.push_back(call);

    const QString choice = m_choices.empty() ? QString() : m_choices.front();
    if (!m_choices.empty()) m_choices.erase(m_choices.begin());
    if (choice.isEmpty()) return;
    // A chosen item runs its Click before the pop-up returns, as on screen;
    // a disabled item cannot be chosen.
    if (QAction *a = findItem(menu, choice)) a->trigger();
}

} // namespace ui
