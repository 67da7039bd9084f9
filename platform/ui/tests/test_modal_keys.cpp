// Keys typed at a window a modal window blocks, before the window manager
// hands the modal window the keyboard (X servers only): read from the
// server's key map and given to the modal window's field.

#include "ui/runtime/Form.h"
#include "ui/runtime/ModalKeys.h"
#include "ui/testing/UiTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// The modal window is shown without taking the keyboard, as it is in the
// moment before the window manager grants it: the keys still go to the
// window behind it. Digits typed on the keypad (Num Lock on or off, as
// xdotool sends them) are a code's or an amount's as much as the row's.
TEST(ModalKeys, KeypadDigitsTypedBeforeTheModalWindowHasTheKeyboardReachIt)
{
    if (!ui::testing::personIsOnX()) GTEST_SKIP() << "keys through an X server only";
    ui::Form behind;
    behind.setGeometry(100, 100, 360, 160);
    auto *typedAt = new QLineEdit(&behind);
    typedAt->setGeometry(10, 10, 200, 24);
    behind.Show();
    ASSERT_TRUE(ui::testing::waitUntilActive(&behind));
    typedAt->setFocus();

    QWidget modal(&behind, Qt::Dialog);
    modal.setWindowModality(Qt::ApplicationModal);
    modal.setAttribute(Qt::WA_ShowWithoutActivating);
    modal.setGeometry(200, 200, 240, 80);
    auto *field = new QLineEdit(&modal);
    field->setGeometry(10, 10, 200, 24);
    const ui::KeysFollowModal follow(&behind, &modal);
    modal.show();
    field->setFocus();
    ui::testing::settle();
    ASSERT_NE(QGuiApplication::focusWindow(), modal.windowHandle()) << "the keyboard is still behind";

    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("2"), QStringLiteral("KP_2"),
                                                  QStringLiteral("KP_Decimal"), QStringLiteral("KP_5")});
    QGuiApplication::sync();
    QTest::qWait(50);
    ui::testing::settle();

    EXPECT_EQ(field->text(), QStringLiteral("22.5"));
    EXPECT_EQ(typedAt->text(), QString());
    modal.hide();
    behind.Unload();
}

} // namespace
