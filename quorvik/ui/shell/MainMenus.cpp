/*
 * Builds the main window's menus from the flat table kTree and files each named action and menu
 * under its name. The constructor walks the table once: a row's depth, together with the depth of
 * the row after it, decides whether it becomes a top menu, a submenu or a plain item. Commands are
 * held apart from the actions and looked up at the click, so they can be set after the menus
 * stand. A call of run goes through the same action signal as a click.
 */
#include "quorvik/ui/shell/MainMenus.h"

#include "quorvik/ui/shell/MainMenus_p.h"

#include "ui/controls/Menus.h"
#include "ui/runtime/Prompts.h"

#include <QAction>
#include <QHash>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace quorvik {

using namespace Qt::StringLiterals;

struct MainMenus::Private {
    QMenuBar *bar = nullptr;
    QHash<QString, QAction *> items;
    // Submenus are filed in both tables: here as the menu, in items as the action that carries its
    // caption.
    QHash<QString, QMenu *> menus;
    QHash<QString, std::function<void()>> commands;
};

void SayNotAvailable(QAction *action)
{
    QString caption = action->text().remove(u'&');
    if (caption.endsWith(u"..."_s)) caption.chop(3);
    ui::MsgBox(u"La funzione \""_s + caption.trimmed() + u"\" non è ancora disponibile."_s, ui::vbInformation);
}

MainMenus::MainMenus(QWidget *window, QMenuBar *bar) : d(std::make_unique<Private>())
{
    d->bar = bar;
    // The latest menu opened at each depth; a row of depth n hangs from open[n - 1]. Four slots
    // let submenus go down to depth 3.
    QMenu *open[4] = {};
    for (int i = 0; i < menus::kTreeSize; ++i) {
        const menus::Entry &row = menus::kTree[i];
        const QString name = QString::fromUtf8(row.name);
        const QString caption = QString::fromUtf8(row.caption);
        if (row.depth == 0) {
            QMenu *menu = nullptr;
            if (row.flags & menus::Hidden) {
                menu = new QMenu(caption, window);
            } else {
                menu = bar->addMenu(caption);
            }
            menu->setObjectName(name);
            menu->menuAction()->setObjectName(name);
            d->menus.insert(name, menu);
            d->items.insert(name, menu->menuAction());
            open[0] = menu;
            continue;
        }
        QMenu *parent = open[row.depth - 1];
        if (caption.isEmpty()) {
            parent->addSeparator();
            continue;
        }
        // The table does not mark submenus: a row is one when the next row lies deeper. A row of
        // depth 1 followed by one of depth 2 is kept in open[1], where that next row finds its
        // parent.
        const bool isSubmenu = i + 1 < menus::kTreeSize && menus::kTree[i + 1].depth > row.depth;
        if (isSubmenu) {
            QMenu *menu = parent->addMenu(caption);
            menu->setObjectName(name);
            menu->menuAction()->setObjectName(name);
            d->menus.insert(name, menu);
            d->items.insert(name, menu->menuAction());
            open[row.depth] = menu;
            continue;
        }
        // Items as the program's menus know them: a click leaves the check
        // mark to the item's command.
        auto *action = new ui::MenuItem(name, caption, parent);
        parent->addAction(action);
        if (*row.shortcut) action->setShortcut(QKeySequence(QString::fromUtf8(row.shortcut)));
        // Checked includes the Checkable bit, so both bits are compared; a plain non-zero test
        // would also tick items that are only checkable.
        if ((row.flags & menus::Checked) == menus::Checked) action->setChecked(true);
        if (row.flags & menus::Disabled) action->setEnabled(false);
        d->items.insert(name, action);
        if (row.flags & menus::Inert) continue;
        QObject::connect(action, &QAction::triggered, action, [this, action, name] {
            // Taken as a copy, so a command that replaces its own entry through setCommand does
            // not destroy the function still running.
            const auto command = d->commands.value(name);
            if (command) command();
            else SayNotAvailable(action);
        });
    }
}

MainMenus::~MainMenus() = default;

QAction *MainMenus::item(const QString &name) const { return d->items.value(name); }

QMenu *MainMenus::menu(const QString &name) const { return d->menus.value(name); }

void MainMenus::setCommand(const QString &name, std::function<void()> command)
{
    d->commands.insert(name, std::move(command));
}

void MainMenus::setChecked(const QString &name, bool checked)
{
    // Unknown names and submenu captions are no ui::MenuItem; the cast gives null and the call
    // does nothing.
    if (auto *menuItem = qobject_cast<ui::MenuItem *>(item(name))) menuItem->setChecked(checked);
}

bool MainMenus::isChecked(const QString &name) const
{
    const auto *menuItem = qobject_cast<const ui::MenuItem *>(item(name));
    return menuItem && menuItem->Checked();
}

bool MainMenus::run(const QString &name)
{
    QAction *action = item(name);
    if (!action || !action->isEnabled() || action->menu()) return false;
    action->trigger();
    return true;
}

QMenuBar *MainMenus::bar() const { return d->bar; }

} // namespace quorvik
