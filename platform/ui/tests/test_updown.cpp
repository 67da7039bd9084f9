/*
 * Exercises a spin control through its two child buttons, the keyboard and its setters, and checks
 * value, events and the text of an attached edit box. The buttons are found as child widgets, the
 * first being up and the second down.
 */
#include "ui/data/UpDown.h"
#include "ui/runtime/UiErrors.h"

#include "com/ComError.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using ui::UpDown;

struct StepCase {
    int min, max, increment;
    bool wrap;
    int from;
    bool up;
    int to;
};
// With a step of 3, going up from 9 stops at 10 even when wrapping is on: only a step taken from
// the end itself wraps to the other side.
constexpr StepCase kSteps[] = {
    {0, 10, 1, false, 4, true, 5},    {0, 10, 1, false, 4, false, 3},
    {0, 10, 1, false, 10, true, 10},  {0, 10, 1, true, 10, true, 0},     // the end stays, or wraps
    {0, 10, 1, true, 0, false, 10},   {0, 10, 3, false, 9, true, 10},    // a long step stops at the end
    {0, 10, 3, true, 9, true, 10},    {10, 0, 1, false, 4, true, 3},     // Min above Max: up counts down
    {-5, 5, 2, false, -5, false, -5},
};

TEST(UpDown, StepsStayInTheRangeOrWrap)
{
    for (const StepCase &c : kSteps) {
        UpDown spin;
        // The range is set before the value, because a value outside the current range raises an
        // error.
        spin.setMin(c.min);
        spin.setMax(c.max);
        spin.setIncrement(c.increment);
        spin.setWrap(c.wrap);
        spin.setValue(c.from);
        auto buttons = spin.findChildren<QToolButton *>();
        ASSERT_EQ(buttons.size(), 2);

        (c.up ? buttons[0] : buttons[1])->click();

        EXPECT_EQ(spin.Value(), c.to) << c.min << ".." << c.max << " by " << c.increment << " from " << c.from;
    }
}

TEST(UpDown, ClicksRaiseTheirEventsEvenAtTheEndsAndChangeOnlyWhenTheValueMoves)
{
    UpDown spin;
    // The value runs 0 to 1, stays at 1 on the second click, and returns to 0 with the Down key.
    // That makes two up events, one down event and two changes.
    spin.setMax(1);
    int ups = 0, downs = 0, changes = 0;
    QObject::connect(&spin, &UpDown::UpClick, [&] { ++ups; });
    QObject::connect(&spin, &UpDown::DownClick, [&] { ++downs; });
    QObject::connect(&spin, &UpDown::Change, [&] { ++changes; });
    auto buttons = spin.findChildren<QToolButton *>();

    buttons[0]->click();
    buttons[0]->click();
    QTest::keyClick(&spin, Qt::Key_Down);

    EXPECT_EQ(ups, 2);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(spin.Value(), 0);
}

TEST(UpDown, TheBuddyShowsTheValueAndATypedNumberIsWhereTheNextStepStarts)
{
    QLineEdit qty;
    UpDown spin;
    spin.setMax(100);
    spin.setValue(3);

    spin.setBuddyControl(&qty);
    EXPECT_EQ(qty.text(), QStringLiteral("3"));
    // The typed text is taken up at the next step, so the click gives 40 + 1 and not 3 + 1.
    qty.setText(QStringLiteral("40"));
    spin.findChildren<QToolButton *>()[0]->click();
    EXPECT_EQ(spin.Value(), 41);
    EXPECT_EQ(qty.text(), QStringLiteral("41"));

    qty.setText(QStringLiteral("molti"));
    // With no number to read, the step starts from the control's own 41 and gives 40.
    spin.findChildren<QToolButton *>()[1]->click();
    EXPECT_EQ(spin.Value(), 40) << "a text that is no number is ignored";

    spin.setSyncBuddy(false);
    // The box keeps the 40 written by the last step, since the new value is no longer passed on.
    spin.setValue(7);
    EXPECT_EQ(qty.text(), QStringLiteral("40"));
}

TEST(UpDown, BadValuesRaise380)
{
    UpDown spin;
    // The plus turns each lambda into a plain function pointer; a braced list needs one common
    // type. 11 and -1 lie just outside the range a new control starts with.
    for (auto set : {+[](UpDown &s) { s.setValue(11); }, +[](UpDown &s) { s.setValue(-1); },
                     +[](UpDown &s) { s.setIncrement(0); }}) {
        try {
            set(spin);
            ADD_FAILURE() << "no error";
        } catch (const com::ComError &e) {
            EXPECT_EQ(e.number(), ui::uiErrInvalidPropertyValue);
        }
    }
    spin.setValue(8);
    // Unlike setting a value outside the range, shrinking the range raises nothing and moves 8
    // down to 5.
    spin.setMax(5);
    EXPECT_EQ(spin.Value(), 5) << "a narrower range pulls the value in";
}

} // namespace
