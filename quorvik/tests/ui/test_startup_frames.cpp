// The start-up choices have no window buttons: the operator choice shows no
// title bar at all, the password window its caption alone. Offscreen the
// window flags tell; on a display server the pictures show the frames.

#include "quorvik/ui/startup/frmPassword.h"
#include "quorvik/ui/startup/frmSelectOper.h"

#include "ui/testing/UiTestSupport.h"

#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

TEST(StartupFrames, TheOperatorChoiceHasNoTitleBarAndThePasswordWindowNoButtons)
{
    quorvik::frmSelectOper choice;
    quorvik::frmPassword password;
    struct Case {
        QWidget *window;
        const char *picture;
        bool title;
    };
    const Case cases[] = {{&choice, "frmSelectOper.png", false}, {&password, "frmPassword.png", true}};
    for (const Case &c : cases) {
        const Qt::WindowFlags f = c.window->windowFlags();
        EXPECT_EQ(bool(f & Qt::WindowTitleHint), c.title) << c.picture;
        EXPECT_FALSE(f & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint))
            << c.picture;
        EXPECT_EQ(c.window->windowType(), Qt::Dialog) << c.picture;
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
            // Time for the window manager to put its frame around the window.
            c.window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(c.window));
            QTest::qWait(500);
            ui::testing::saveWindowArtifact(c.window, QString::fromLatin1(c.picture));
            c.window->hide();
        }
    }
}
