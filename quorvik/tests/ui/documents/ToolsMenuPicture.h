#pragma once

// A document form's tools menu popped up by its button and its e-invoice
// submenu opened, as the user opens them: what they list, where the menu
// opens, and pictures of both over the form for a person to look at.

#include "kestrel_forms/tests/FormsTestSupport.h"
#include "vy_command/ctlVyCommand.h"

#include "ui/testing/UiTestSupport.h"

#include <QAction>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QMenu>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

namespace qvtest {

/// The captions of a menu's entries in order, a separator as "-".
inline QStringList menuCaptions(const QMenu &menu)
{
    QStringList out;
    for (const QAction *a : menu.actions()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

/// Clicks `button`, which pops the tools menu up; keeps the pictures
/// `<name>-mnuTools.png`, `<name>-mnuToolsEEnvoice.png` and, on a real
/// display, `<name>-tools-screen.png` (the screen with both menus open over
/// the form); checks the entries and the menu's corner at the button's, and
/// closes the menus.
inline void openToolsMenuAndKeepPictures(QWidget &form, vy::ctlVyCommand &button, const QString &name)
{
    bool shown = false;
    kftest::whenShown<QMenu>([&](QMenu &tools) {
        shown = true;
        EXPECT_EQ(tools.objectName(), QStringLiteral("mnuTools"));
        EXPECT_EQ(tools.pos(), button.mapToGlobal(QPoint(0, 0))) << "the menu opens on the button's corner";
        EXPECT_EQ(menuCaptions(tools), (QStringList{QStringLiteral("Gestione &Dati..."), QStringLiteral("Ricalcola &Totali"),
                                                    QStringLiteral("-"), QStringLiteral("&Fatturazione Elettronica")}));
        auto *eInvoice = tools.findChild<QMenu *>(QStringLiteral("mnuToolsEEnvoice"));
        // The menu runs modally: an early return must still close it.
        if (!eInvoice) {
            ADD_FAILURE() << "no e-invoice submenu";
            tools.hide();
            return;
        }
        EXPECT_EQ(menuCaptions(*eInvoice),
                  (QStringList{QStringLiteral("Anteprima Fattura XML..."), QStringLiteral("-"),
                               QStringLiteral("Accedi Cartella File..."), QStringLiteral("-"),
                               QStringLiteral("Identifica Cliente da QR Code...")}));
        // As the keyboard opens it: the entry made current, then Right.
        tools.setActiveAction(eInvoice->menuAction());
        QTest::keyClick(&tools, Qt::Key_Right);
        EXPECT_TRUE(QTest::qWaitFor([eInvoice] { return eInvoice->isVisible(); }, 2000));
        ui::testing::settle();
        // The menus open over the form's edge: on a real display the
        // whole screen is kept.
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            ui::testing::saveArtifact(form.screen()->grabWindow(0).toImage(), name + QStringLiteral("-tools-screen.png"));
        ui::testing::saveWindowArtifact(&tools, name + QStringLiteral("-mnuTools.png"));
        ui::testing::saveWindowArtifact(eInvoice, name + QStringLiteral("-mnuToolsEEnvoice.png"));
        eInvoice->hide();
        tools.hide();
    });
    button.Click();
    ui::testing::settle();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown; }, 3000)) << "the tools menu did not show";
}

} // namespace qvtest
