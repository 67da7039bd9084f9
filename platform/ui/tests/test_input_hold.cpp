// A part of a window held while the program is busy there: what a person
// types and the fields clicked meanwhile come in once it is released, in
// their order; a click on a command is dropped.

#include "ui/runtime/Form.h"
#include "ui/runtime/InputHold.h"
#include "ui/testing/UiTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// A form with a frame of two fields and a button, and a field beside the
// frame; the focus in the frame's first field.
class InputHeld : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<ui::Form>();
        form->setGeometry(100, 100, 420, 200);
        frame = new QWidget(form.get());
        frame->setGeometry(0, 0, 220, 200);
        for (int i = 0; i < 2; ++i) {
            auto *e = new QLineEdit(frame);
            e->setGeometry(10, 10 + 40 * i, 200, 24);
            inside.push_back(e);
        }
        button = new QPushButton(QStringLiteral("OK"), frame);
        button->setGeometry(10, 100, 80, 30);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        beside = new QLineEdit(form.get());
        beside->setGeometry(230, 10, 180, 24);
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        inside[0]->setFocus();
        ui::testing::settle();
    }
    void TearDown() override
    {
        form->Unload();
        form.reset();
        ui::testing::settle();
    }
    static void clickInto(QWidget *w) { ui::testing::personClicks(w, QPoint(6, w->height() / 2)); }

    std::unique_ptr<ui::Form> form;
    QWidget *frame = nullptr;
    std::vector<QLineEdit *> inside;
    QPushButton *button = nullptr;
    QLineEdit *beside = nullptr;
    int clicks = 0;
};

TEST_F(InputHeld, KeysAndTheFieldsClickedWhileHeldComeInOnceReleasedInTheirOrder)
{
    QStringList whileHeld;
    {
        ui::InputHold hold(frame);
        ui::testing::personTypes(QStringLiteral("ab"));
        clickInto(inside[1]);
        ui::testing::personTypes(QStringLiteral("cd"));
        whileHeld << inside[0]->text() << inside[1]->text();
        whileHeld << (QApplication::focusWidget() == inside[0] ? QStringLiteral("focus kept") : QStringLiteral("moved"));
    }
    ui::testing::settle();

    EXPECT_EQ(whileHeld, (QStringList{QString(), QString(), QStringLiteral("focus kept")}));
    EXPECT_EQ(inside[0]->text(), QStringLiteral("ab"));
    EXPECT_EQ(inside[1]->text(), QStringLiteral("cd"));
    EXPECT_EQ(QApplication::focusWidget(), inside[1]);
}

TEST_F(InputHeld, AClickOnACommandWhileHeldIsDroppedAndTheKeysAfterItStayWithTheField)
{
    {
        ui::InputHold hold(frame);
        ui::testing::personClicks(button, button->rect().center());
        ui::testing::personTypes(QStringLiteral("x"));
    }
    ui::testing::settle();

    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(inside[0]->text(), QStringLiteral("x"));
    ui::testing::personClicks(button, button->rect().center());
    EXPECT_EQ(clicks, 1) << "released, the button takes clicks again";
}

// The field beside the frame is not held, but what is typed there after
// keys kept for the frame waits behind them: nothing overtakes what came
// before it.
TEST_F(InputHeld, WhatComesToTheRestOfTheWindowWaitsBehindWhatWasKept)
{
    ui::InputHold hold(frame);
    ui::testing::personTypes(QStringLiteral("ab"));
    clickInto(beside);
    ui::testing::personTypes(QStringLiteral("z"));
    const QString besideWhileHeld = beside->text();
    hold.release();
    ui::testing::settle();

    EXPECT_EQ(besideWhileHeld, QString());
    EXPECT_EQ(inside[0]->text(), QStringLiteral("ab"));
    EXPECT_EQ(beside->text(), QStringLiteral("z"));
    EXPECT_EQ(QApplication::focusWidget(), beside);

    ui::testing::personTypes(QStringLiteral("y"));
    EXPECT_EQ(beside->text(), QStringLiteral("zy")) << "with nothing kept, the window takes its keys at once";
}

// The field clicked while held is laid out elsewhere before the click is
// handed over, and a button takes its place: the button is not pressed for
// a click the person made on a field.
TEST_F(InputHeld, AClickKeptForAFieldRunsNoCommandLaidOutWhereTheFieldWas)
{
    {
        ui::InputHold hold(frame);
        clickInto(inside[1]);
        const QRect field = inside[1]->geometry();
        inside[1]->move(10, 150);
        button->setGeometry(field);
    }
    ui::testing::settle();

    EXPECT_EQ(clicks, 0);
    EXPECT_NE(QApplication::focusWidget(), button);
}

// The window the keys were typed at closes before they are handed over (a
// form closed by the work that held it): they go to the window that has the
// keyboard then, as keys typed ahead do; the closed window's fields take
// none, and a click kept for it is dropped.
TEST_F(InputHeld, KeysKeptForAWindowClosedMeanwhileGoWhereTheKeyboardIsNow)
{
    auto next = std::make_unique<ui::Form>();
    next->setGeometry(150, 150, 300, 120);
    auto *field = new QLineEdit(next.get());
    field->setGeometry(10, 10, 200, 24);
    {
        ui::InputHold hold(frame);
        ui::testing::personTypes(QStringLiteral("ab"));
        clickInto(inside[1]);
        ui::testing::personTypes(QStringLiteral("c"));
        form->hide();
        next->Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(next.get()));
        field->setFocus();
    }
    ui::testing::settle();

    EXPECT_EQ(inside[0]->text(), QString());
    EXPECT_EQ(inside[1]->text(), QString());
    EXPECT_EQ(field->text(), QStringLiteral("abc"));
    next->Unload();
}

} // namespace
