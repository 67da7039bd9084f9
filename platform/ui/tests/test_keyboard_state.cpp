#include "ui/controls/KeyboardState.h"

#include "ui/runtime/KeyCodes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class KeyboardStateTest : public ::testing::Test {
protected:
    void TearDown() override { ui::setKeyboardStateSource(nullptr); }
};

TEST_F(KeyboardStateTest, DownSetsTheHighBitAndAToggleKeyTheLowBitOfGetKeyState)
{
    auto keys = std::make_shared<ui::FakeKeyboardState>();
    ui::setKeyboardStateSource(keys);

    keys->press(ui::vbKeyShift);
    keys->setToggled(ui::vbKeyCapital, true);
    keys->press(ui::vbKeyLButton);

    EXPECT_LT(ui::GetAsyncKeyState(ui::vbKeyShift), 0);
    EXPECT_EQ(ui::GetKeyState(ui::vbKeyShift), int16_t(0x8000));
    EXPECT_EQ(ui::GetKeyState(ui::vbKeyCapital), 1) << "on, but not held down";
    EXPECT_EQ(ui::GetAsyncKeyState(ui::vbKeyCapital), 0);
    EXPECT_LT(ui::GetAsyncKeyState(ui::vbKeyLButton), 0);

    keys->release(ui::vbKeyShift);
    EXPECT_EQ(ui::GetKeyState(ui::vbKeyShift), 0);
}

TEST_F(KeyboardStateTest, TheProgramsOwnSourceFollowsTheKeyEventsItReceives)
{
    ui::setKeyboardStateSource(std::make_shared<ui::QtKeyboardState>());
    QWidget target;
    auto send = [&](QEvent::Type type, int key, bool autoRepeat = false) {
        QKeyEvent e(type, key, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(&target, &e);
    };

    send(QEvent::KeyPress, Qt::Key_CapsLock);
    send(QEvent::KeyPress, Qt::Key_F5);
    const int16_t capsWhileDown = ui::GetKeyState(ui::vbKeyCapital);
    send(QEvent::KeyRelease, Qt::Key_CapsLock);
    send(QEvent::KeyRelease, Qt::Key_F5, true);    // a repeat, not the real release

    EXPECT_LT(capsWhileDown, 0);
    EXPECT_EQ(ui::GetKeyState(ui::vbKeyCapital), 0);
    EXPECT_LT(ui::GetAsyncKeyState(ui::keyCodeFromQt(Qt::Key_F5, Qt::NoModifier)), 0);
    EXPECT_EQ(ui::GetAsyncKeyState(ui::vbKeyLButton), 0);
}

// Shift+Tab handled after its Shift went up (typed quickly, or by a busy
// program) is still Shift+Tab; a key let go in another program is
// forgotten on leaving.
TEST_F(KeyboardStateTest, ABacktabHoldsShiftAndLeavingTheProgramForgetsTheKeys)
{
    ui::setKeyboardStateSource(std::make_shared<ui::QtKeyboardState>());
    QWidget target;
    const auto send = [&](QEvent::Type type, int key) {
        QKeyEvent e(type, key, Qt::NoModifier);
        QApplication::sendEvent(&target, &e);
    };
    const auto held = [](int code) { return ui::GetAsyncKeyState(code) < 0; };

    send(QEvent::KeyPress, Qt::Key_Backtab);
    EXPECT_TRUE(held(ui::vbKeyShift) && held(ui::vbKeyTab)) << "Backtab";
    send(QEvent::KeyRelease, Qt::Key_Tab);   // Shift was let go first
    EXPECT_FALSE(held(ui::vbKeyShift) || held(ui::vbKeyTab)) << "its Tab up";
    send(QEvent::KeyPress, Qt::Key_Tab);
    EXPECT_FALSE(held(ui::vbKeyShift)) << "a plain Tab after it";
    send(QEvent::KeyRelease, Qt::Key_Tab);

    send(QEvent::KeyPress, Qt::Key_Backtab);
    send(QEvent::KeyPress, Qt::Key_F5);
    QApplicationStateChangeEvent away(Qt::ApplicationInactive);
    QApplication::sendEvent(qApp, &away);
    EXPECT_FALSE(held(ui::vbKeyShift) || held(ui::vbKeyTab) || held(ui::keyCodeFromQt(Qt::Key_F5, Qt::NoModifier))) << "let go in another program";
}

} // namespace
