#pragma once

// A person typing into a designer's script through the display server while
// the editor's menus open by themselves and hold the keyboard: the keys
// typed on, and a field chosen with a click and the keys after it.

#include "ui/plain/TextBoxes.h"
#include "ui/testing/UiTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

namespace kftest {

/// `lines` joined, the caret at the end of the second, in the box clicked into.
inline void scriptFor(ui::MultiLineTextBox *script, const QStringList &lines)
{
    script->setText(lines.join(QStringLiteral("\r\n")));
    ui::testing::personClicks(script, QPoint(script->width() / 2, script->height() - 10));
    QTextCursor at = script->textCursor();
    at.setPosition(int(lines.value(0).size() + 1 + lines.value(1).size()));
    script->setTextCursor(at);
}

/// The script's second line.
inline QString secondLine(const ui::MultiLineTextBox *script)
{
    return script->toPlainText().split(QLatin1Char('\n')).value(1);
}

/// Closes the menus left open; whether there were any.
inline bool closeMenus()
{
    bool any = false;
    while (QWidget *open = QApplication::activePopupWidget()) {
        open->close();
        any = true;
    }
    return any;
}

/// Types `text` into the script, all the keys sent before the program
/// reads one (`msPerKey` 0) or at that pace, until the second line reads
/// `line`; whether a menu was left open.
inline bool typesOn(const ui::MultiLineTextBox *script, const QString &text, int msPerKey, const QString &line)
{
    // A menu that kept the keys would wait for them for ever.
    bool menuLeft = false;
    QTimer rescue;
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, [&] { menuLeft = closeMenus(); });
    rescue.start(5000);
    const auto written = [&] { return secondLine(script) == line; };
    if (msPerKey == 0) ui::testing::personTypes(text);
    else ui::testing::personTypesAtPace(text, msPerKey, written, {});
    (void)QTest::qWaitFor(written, 5000);
    rescue.stop();
    return closeMenus() || menuLeft;
}

/// Types `opening`, which opens a menu of fields; once it shows, clicks
/// the entry of that caption and types `after`, `msPerKey` from the click
/// on. Whether the entry was there; `shown` runs while the menu shows.
inline bool choosesThenTypes(const QString &opening, const QString &caption, const QString &after, int msPerKey,
                             const std::function<void()> &shown = {})
{
    std::unique_ptr<ui::testing::PersonHand> hand;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || hand) return;
        const QList<QAction *> actions = menu->actions();
        const auto entry = std::find_if(actions.begin(), actions.end(), [&](QAction *a) { return a->text() == caption; });
        if (entry == actions.end()) return;
        if (shown) shown();
        hand = std::make_unique<ui::testing::PersonHand>();
        hand->clicks(menu, menu->actionGeometry(*entry).center()).types(after, msPerKey).start();
    });
    watch.start();
    ui::testing::personTypes(opening);
    (void)QTest::qWaitFor([&] { return bool(hand); }, 5000);
    watch.stop();
    if (!hand) {
        closeMenus();
        return false;
    }
    hand->go();   // every key in
    return true;
}

} // namespace kftest
