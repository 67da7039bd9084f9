#pragma once

// The main window's menus: six menus in the menu bar and the hidden pop-up
// of the notification icon, each item known by its name (the action's
// objectName, "mnuRefItem(0)" for the first element of a menu array). An
// item runs the command given to it with setCommand; an item without one
// says that its function is not available yet.
//
//     quorvik::MainMenus menus(window, menuBar);
//     menus.setCommand("mnuFileNew", [&] { newRow(); });
//     menus.isChecked("mnuViewToolbar");
//     menus.menu("mnuPrintFunc")->popup(QCursor::pos());

#include <QString>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace quorvik {

class MainMenus {
public:
    MainMenus(QWidget *window, QMenuBar *bar);
    ~MainMenus();
    MainMenus(const MainMenus &) = delete;
    MainMenus &operator=(const MainMenus &) = delete;

    /// The item of that name (a submenu's caption item included), or null.
    QAction *item(const QString &name) const;
    /// The submenu of that name ("mnuPrintFunc", "mnuPopUp" ...), or null.
    QMenu *menu(const QString &name) const;
    /// What the item does from now on (replacing what it did before).
    void setCommand(const QString &name, std::function<void()> command);
    /// The check mark of an item (a click leaves it to the item's command).
    void setChecked(const QString &name, bool checked);
    bool isChecked(const QString &name) const;
    /// Runs the item's command as a click would: false when the item does
    /// not exist, is disabled or opens a submenu.
    bool run(const QString &name);
    QMenuBar *bar() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

/// "La funzione "<caption>" non è ancora disponibile.", for a command whose
/// window or work is not built yet (its check mark stays as it was).
void SayNotAvailable(QAction *action);

} // namespace quorvik
