// The date and time entry dialog, driven from the keyboard: the calendar's
// arrows, the time typed into its mask, the cycling button, Enter and Esc.

#include "forms_common/DialogPlacement.h"
#include "forms_common/frmTimeSetting.h"

#include "DialogDriver.h"

#include "util/KestrelTypes.h"

#include "ui/controls/MonthView.h"
#include "ui/data/MaskEdBox.h"
#include "ui/design/FormDesign.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"
#include "ui/testing/UiTestSupport.h"

#include "com/Runtime.h"
#include "com/TextValues.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

using kforms::frmTimeSetting;
using kformstest::press;

// Builds the date values used as input and as expected result; with the time left out it is
// midnight.
com::Variant at(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0)
{
    return com::Variant(com::makeDate(y, m, d, hh, mm, ss));
}
// 30 December 1899 is day 0 of an OLE date, so the value is the bare fraction of a day: 7:45 is
// about 0.3229.
com::Variant timeOfDay(int hh, int mm, int ss) { return at(1899, 12, 30, hh, mm, ss); }

class TimeSetting : public ::testing::Test {
protected:
    void SetUp() override { ui::setPrompts(prompts); }
    void TearDown() override { ui::setPrompts(nullptr); }

    // Returns what SetDateTime gave: the chosen value, Empty when the dialog was left with Esc, or
    // Null when the time could not be read. Top comes before left here too.
    com::Variant run(const com::Variant &value, int type, const std::function<void()> &drive, bool readOnly = false,
                     int32_t top = -1, int32_t left = -1)
    {
        return kformstest::runModal(dlg, drive, [&] {
            return dlg.SetDateTime(value, QStringLiteral("Data documento"), type, nullptr, top, left, readOnly);
        });
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier, int times = 1) { press(&dlg, k, mods, times); }
    QString timeShown() const { return ui::control<ui::MaskEdBox>(&dlg, "mskTime")->Text(); }
    QDate dayShown() const { return ui::control<ui::MonthView>(&dlg, "calTimeSetting")->Value(); }
    // isVisibleTo asks whether the control itself is hidden inside the dialog, whatever the state
    // of the dialog's own window.
    bool shown(const char *name) const { return ui::controlNamed(&dlg, name)->isVisibleTo(&dlg); }

    std::shared_ptr<ui::RecordingPrompts> prompts = std::make_shared<ui::RecordingPrompts>();
    frmTimeSetting dlg;
};

// Right moves the calendar from 18 to 19 March, and the six digits replace 18.00.00 with 08.30.05.
// The result joins the day from one control with the time from the other.
TEST_F(TimeSetting, APersonMovesToTheNextDayTypesATimeAndConfirmsWithEnter)
{
    QString firstFocus, timeAtStart;
    QDate dayAtStart;

    const com::Variant chosen = run(at(2024, 3, 18, 18, 0, 0), krxdDateTime, [&] {
        firstFocus = kformstest::focusedName();
        dayAtStart = dayShown();
        timeAtStart = timeShown();
        key(Qt::Key_Right);            // the calendar: one day on
        key(Qt::Key_Tab);              // to the time box
        // Puts the caret before the first digit, so the typed digits fill the mask from the hours
        // on; the mask supplies the dots.
        key(Qt::Key_Home);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("083005"));
        key(Qt::Key_Return);
    });

    EXPECT_EQ(firstFocus, "calTimeSetting");
    EXPECT_EQ(dayAtStart, QDate(2024, 3, 18));
    EXPECT_EQ(timeAtStart, "18.00.00");
    EXPECT_EQ(chosen, at(2024, 3, 19, 8, 30, 5));
    EXPECT_EQ(dlg.windowTitle(), "Data documento");
}

TEST_F(TimeSetting, EachFieldTypeShowsItsPartsAndGivesBackOnlyThem)
{
    struct TypeCase {
        int type;
        com::Variant value;
        bool calendarEnabled;
        bool timeShown;
        com::Variant confirmed; // Enter at once
    };
    // A type decides which parts are shown and which part of the value comes back. The fourth row
    // passes a full date to a time field: 18 March is dropped and 7:45 on day 0 is returned.
    const TypeCase cases[] = {
        {krxdDate, at(2024, 3, 18, 18, 0, 0), true, false, at(2024, 3, 18)}, // the time of day dropped
        {krxdDateTime, at(2024, 3, 18, 18, 0, 0), true, true, at(2024, 3, 18, 18, 0, 0)},
        {krxdTime, timeOfDay(7, 45, 0), false, true, timeOfDay(7, 45, 0)},    // only the time, day 0
        {krxdTime, at(2024, 3, 18, 7, 45, 0), false, true, timeOfDay(7, 45, 0)},
        {krxdText, com::Variant("x"), false, false, com::Variant()},            // nothing to choose
    };
    // The rows share one dialog, so each opening must set the controls anew: the time box hidden
    // for the date row has to be back for the next one.
    for (const TypeCase &c : cases) {
        bool calendarEnabled = false, timeVisible = false, cyclerVisible = false;
        QDate day;
        const com::Variant chosen = run(c.value, c.type, [&] {
            calendarEnabled = ui::controlNamed(&dlg, "calTimeSetting")->isEnabled();
            timeVisible = shown("mskTime") && shown("lblTime");
            cyclerVisible = shown("cmTimeSel");
            day = dayShown();
            key(Qt::Key_Return);
        });
        EXPECT_EQ(calendarEnabled, c.calendarEnabled) << c.type;
        EXPECT_EQ(timeVisible, c.timeShown) << c.type;
        EXPECT_EQ(cyclerVisible, c.timeShown) << c.type;
        // With the calendar disabled it stands on today, even in the row whose value carries a day
        // of its own.
        if (!c.calendarEnabled) {
            EXPECT_EQ(day, QDate::currentDate()) << c.type;
        }
        EXPECT_EQ(chosen, c.confirmed) << c.type;
    }
}

TEST_F(TimeSetting, NoValueOpensOnTodayAndTheTimeNow)
{
    // Empty, Null and a zero of either number type all count as no value, so a zero is not taken
    // for day 0.
    for (const com::Variant &none : {com::Variant(), com::Variant::null(), com::Variant(int16_t(0)), com::Variant(0.0)}) {
        QDate day;
        QTime time;
        // The box shows whole seconds, so at 10:00:00.9 it may read 10:00:00, earlier than the
        // clock. Going back one second keeps the reference before the shown time.
        const QTime before = QTime::currentTime().addSecs(-1);
        run(none, krxdDateTime, [&] {
            day = dayShown();
            time = QTime::fromString(timeShown(), QStringLiteral("hh.mm.ss"));
            key(Qt::Key_Escape);
        });
        EXPECT_EQ(day, QDate::currentDate());
        // Must stop the test here: secsTo() gives 0 for an invalid time, which would pass the
        // check below.
        ASSERT_TRUE(time.isValid()) << timeShown().toStdString();
        EXPECT_LE(qAbs(before.secsTo(time)), 5);
    }
}

// The cycle has three steps, so the fourth press shows the same time as the first. The starting
// time, noon, is not part of the cycle.
TEST_F(TimeSetting, TheCyclingButtonGoesToTheEndOfTheDayThenMidnightThenNow)
{
    QStringList shownAfter;
    const com::Variant chosen = run(at(2024, 3, 18, 12, 0, 0), krxdDateTime, [&] {
        key(Qt::Key_Tab, Qt::NoModifier, 2); // past the time box to the button
        for (int i = 0; i < 4; ++i) {
            key(Qt::Key_Space);
            shownAfter << timeShown();
        }
        key(Qt::Key_Escape);
    });

    ASSERT_EQ(shownAfter.size(), 4);
    EXPECT_EQ(shownAfter[0], "23.59.59");
    EXPECT_EQ(shownAfter[1], "00.00.00");
    // The current time cannot be written down beforehand, so the third step is checked for being a
    // readable time other than midnight.
    EXPECT_NE(shownAfter[2], "00.00.00") << "the time now";
    EXPECT_TRUE(QTime::fromString(shownAfter[2], QStringLiteral("hh.mm.ss")).isValid());
    EXPECT_EQ(shownAfter[3], "23.59.59");
    EXPECT_TRUE(chosen.isEmpty()) << "Esc confirms nothing";
}

// Typing 99 over the hours leaves a time that does not exist. Enter still closes the dialog, with
// Null, whereas Esc gives Empty; a caller has to tell the two apart.
TEST_F(TimeSetting, ATimeThatCannotBeReadConfirmsNull)
{
    const com::Variant chosen = run(at(2024, 3, 18, 12, 0, 0), krxdDateTime, [&] {
        key(Qt::Key_Tab);
        key(Qt::Key_Home);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("99"));
        key(Qt::Key_Return);
    });

    EXPECT_TRUE(chosen.isNull()) << "a day plus an unreadable time is Null, and it is confirmed";
}

TEST_F(TimeSetting, ReadOnlyShowsTheValueButEnterAndADoubleClickConfirmNothing)
{
    // The flags start at the opposite of what is expected, so the checks fail if the callback did
    // not run to its end.
    bool boxEnabled = true, buttonEnabled = true, visibleAfterEnter = false, visibleAfterDoubleClick = false;
    QDate dayAfterArrow;

    const com::Variant chosen = run(at(2024, 3, 18), krxdDate, [&] {
        boxEnabled = ui::controlNamed(&dlg, "mskTime")->isEnabled();
        buttonEnabled = ui::controlNamed(&dlg, "cmdSetting")->isEnabled();
        key(Qt::Key_Right); // still browsable
        dayAfterArrow = dayShown();
        key(Qt::Key_Return);
        // Read before Esc, because an Enter that had confirmed would have closed the dialog by
        // now.
        visibleAfterEnter = dlg.isVisible();
        auto *cal = ui::control<ui::MonthView>(&dlg, "calTimeSetting");
        kformstest::doubleClick(cal->daysWidget(), cal->dayRect(QDate(2024, 3, 20)).center());
        visibleAfterDoubleClick = dlg.isVisible();
        key(Qt::Key_Escape);
    }, true);

    EXPECT_FALSE(boxEnabled);
    EXPECT_FALSE(buttonEnabled);
    EXPECT_EQ(dayAfterArrow, QDate(2024, 3, 19));
    EXPECT_TRUE(visibleAfterEnter);
    EXPECT_TRUE(visibleAfterDoubleClick);
    EXPECT_TRUE(chosen.isEmpty());
}

TEST_F(TimeSetting, ADoubleClickOnADayConfirmsThatDay)
{
    // No key is pressed: the double click has to end the dialog by itself. The day comes from the
    // click and 9:15 from the value passed in.
    const com::Variant chosen = run(at(2024, 3, 18, 9, 15, 0), krxdDateTime, [&] {
        auto *cal = ui::control<ui::MonthView>(&dlg, "calTimeSetting");
        kformstest::doubleClick(cal->daysWidget(), cal->dayRect(QDate(2024, 3, 5)).center());
    });

    EXPECT_EQ(chosen, at(2024, 3, 5, 9, 15, 0));
}

TEST(DialogPlacement, TheWishedPlaceIsKeptOnTheScreenAsTheSmallDialogsKeepIt)
{
    // A 3000 x 2000 form on a 15360 x 11520 screen (1024 x 768 pixels).
    struct PlaceCase {
        double wished;
        double placed;
    };
    // Centred is (15360 - 3000) / 2 = 6180, and the last place that fits is 15360 - 3000 = 12360.
    // Exactly -1 means centre; anything below it, even -1.5, is a wish off the screen and becomes
    // 1.
    const PlaceCase across[] = {
        {-1, 6180},     // centred
        {-5, 1},        // below -1: at 1
        {-1.5, 1},
        {0, 0},
        {12360, 12360}, // just fits
        {12361, 12360}, // past the right edge: against it
    };
    // Down differs from across past the edge: 9521 is over 11520 - 2000 = 9520, so the form goes
    // to 11520 - 2000 - 1000 = 8520 instead of resting against the edge.
    const PlaceCase down[] = {
        {-1, 4760},
        {-5, 1},
        {9520, 9520},   // just fits
        {9521, 8520},   // past the bottom edge: one and a half heights above it
    };
    for (const PlaceCase &c : across) EXPECT_EQ(kforms::DialogLeft(c.wished, 3000, 15360), c.placed) << c.wished;
    for (const PlaceCase &c : down) EXPECT_EQ(kforms::DialogTop(c.wished, 2000, 11520), c.placed) << c.wished;
}

TEST_F(TimeSetting, TheDialogOpensWhereTheCallerWishedKeptOnScreen)
{
    double left = 0, top = 0, height = 0;
    run(at(2024, 3, 18), krxdDate, [&] {
        left = dlg.Left();
        top = dlg.Top();
        height = dlg.Height();
        key(Qt::Key_Escape);
    }, false, /*top*/ 11000, /*left*/ -5);

    // The left of -5 becomes 1 twip, less than one pixel of 15 twips, so the form reads back 0.
    EXPECT_EQ(left, 0) << "1 twip, on the pixel grid";
    // The same rule as in the table for a wish past the bottom edge, worked out from the real
    // screen and form height; the tolerance of 15 twips is one pixel.
    EXPECT_NEAR(top, ui::Screen::Height() - height - height / 2, 15);
}

TEST_F(TimeSetting, TheDialogIsLaidOutWellAndKeptAsAPicture)
{
    QStringList faults;
    QString picture, caption, time;
    QDate day;
    bool timeVisible = false, cyclerVisible = false;
    run(at(2024, 3, 18, 18, 0, 0), krxdDateTime, [&] {
        faults = ui::testing::layoutFaults(&dlg);
        picture = ui::testing::saveWindowArtifact(&dlg, QStringLiteral("frmTimeSetting.png"));
        caption = dlg.windowTitle();
        day = dayShown();
        time = timeShown();
        timeVisible = shown("mskTime") && shown("lblTime");
        cyclerVisible = shown("cmTimeSel");
        key(Qt::Key_Escape);
    });

    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QFile::exists(picture));
    // A date and time field: the day on the calendar, the time in its box.
    EXPECT_EQ(caption, "Data documento");
    EXPECT_EQ(day, QDate(2024, 3, 18));
    EXPECT_EQ(time, "18.00.00");
    EXPECT_TRUE(timeVisible);
    EXPECT_TRUE(cyclerVisible);
}

} // namespace
