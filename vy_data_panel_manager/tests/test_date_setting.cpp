// The calendar date dialog: the preset day (today for Null and Empty), the
// place (-1 centres it, halves to the even twip), the two ways to confirm
// (the button, a double click on a day) and the ways that answer no date
// (Esc, closing the window, also after a single click on a day).

#include "kestrel_forms/tests/DialogDriver.h"
#include "kestrel_forms/tests/FormsTestSupport.h"

#include "vy_data_panel_manager/frmDateSetting.h"

#include "vy_command/ctlVyCommand.h"

#include "ui/controls/MonthView.h"
#include "ui/runtime/Screen.h"
#include "ui/testing/UiTestSupport.h"

#include "com/TextValues.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>


namespace {

using vy::frmDateSetting;

QDate dayOf(const com::Variant &v) { return com::toQDateTime(v.toDate()).date(); }

TEST(DateSetting, ThePresetDayIsTheGivenOneOrTodayAndTheButtonConfirmsTheDayShown)
{
    struct Case {
        com::Variant preset;
        QDate shown;
    } const cases[] = {{com::Variant::null(), QDate::currentDate()},
                       {com::Variant(), QDate::currentDate()},
                       {com::Variant(com::fromQDateTime(QDateTime(QDate(2026, 3, 14), QTime(18, 30)))), QDate(2026, 3, 14)}};
    for (const auto &c : cases) {
        QDate seen;
        kftest::whenShown<frmDateSetting>([&](frmDateSetting &dialog) {
            seen = dialog.calendar()->Value();
            EXPECT_EQ(dialog.Caption(), QStringLiteral("Impostazione della data"));
            EXPECT_EQ(dialog.settingButton()->Caption(), QStringLiteral("&Imposta"));
            QTest::mouseClick(dialog.settingButton(), Qt::LeftButton);
        });

        const com::Variant answer = frmDateSetting::SetDate(c.preset);

        EXPECT_EQ(seen, c.shown);
        EXPECT_EQ(dayOf(answer), c.shown);
        EXPECT_EQ(com::toQDateTime(answer.toDate()).time(), QTime(0, 0)) << "the day, at its midnight";
    }
}

TEST(DateSetting, ADoubleClickOnADayConfirmsItAtOnce)
{
    kftest::whenShown<frmDateSetting>([](frmDateSetting &dialog) {
        ui::MonthView &calendar = *dialog.calendar();
        kformstest::doubleClick(calendar.daysWidget(), calendar.dayRect(QDate(2026, 2, 27)).center());
    });

    const auto preset = com::Variant(com::fromQDateTime(QDateTime(QDate(2026, 2, 3), QTime(0, 0))));
    EXPECT_EQ(dayOf(frmDateSetting::SetDate(preset)), QDate(2026, 2, 27));
}

TEST(DateSetting, EscOrClosingAnswersNoDateEvenAfterADayWasPicked)
{
    const std::function<void(frmDateSetting &)> endings[] = {
        [](frmDateSetting &dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); },
        [](frmDateSetting &dialog) { dialog.close(); },
    };
    for (const auto &end : endings) {
        kftest::whenShown<frmDateSetting>([&](frmDateSetting &dialog) {
            ui::MonthView &calendar = *dialog.calendar();
            QTest::mouseClick(calendar.daysWidget(), Qt::LeftButton, {}, calendar.dayRect(QDate(2026, 5, 2)).center());
            EXPECT_EQ(calendar.Value(), QDate(2026, 5, 2)) << "a single click chooses the day";
            end(dialog);
        });

        const auto preset = com::Variant(com::fromQDateTime(QDateTime(QDate(2026, 5, 20), QTime(0, 0))));
        EXPECT_TRUE(frmDateSetting::SetDate(preset).isEmpty());
    }
}

// The test screen is 15360 x 11520 twips (1024 x 768 pixels of 15); the
// dialog's design 2910 x 2940, which the test platform's frame of two
// pixels a side makes 2970 x 3000.
TEST(DateSetting, MinusOneCentresTheWindowAndOtherPlacesAreTakenAsTheyCome)
{
    double left = 0, top = 0, width = 0, height = 0;
    kftest::whenShown<frmDateSetting>([&](frmDateSetting &dialog) {
        left = dialog.Left();
        top = dialog.Top();
        width = dialog.Width();
        height = dialog.Height();
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    frmDateSetting::SetDate(com::Variant::null(), -1, -1);
    // At least the design's width, wider where its title needs it.
    EXPECT_GE(width, 2970);
    EXPECT_EQ(height, 3000);
    EXPECT_LE(std::abs(left + width / 2 - 15360 / 2), 15) << "centred across, to the pixel";
    EXPECT_EQ(top, 4260);   // (11520 - 3000) / 2

    kftest::whenShown<frmDateSetting>([&](frmDateSetting &dialog) {
        left = dialog.Left();
        top = dialog.Top();
        ui::testing::saveWindowArtifact(&dialog, QStringLiteral("frmDateSetting.png"));
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    frmDateSetting::SetDate(com::Variant::null(), 1500, 3000);
    EXPECT_EQ(left, 3000);
    EXPECT_EQ(top, 1500);
}

TEST(DateSetting, ACentredPlaceHalvesToTheEvenTwip)
{
    frmDateSetting dialog;
    dialog.Move(0, 0, 2955, 3015);  // 197 x 201 pixels with the frame

    dialog.MoveOrCentre(-1, -1);

    // (15360 - 2955) / 2 = 6202.5 gives 6202, at 413.47 pixels 413; half
    // up would give 6203, 414 pixels. (11520 - 3015) / 2 = 4252.5 gives
    // 4252, 283 pixels; half up 4253, 284.
    EXPECT_EQ(dialog.Width(), 2955);
    EXPECT_EQ(dialog.Left(), 413 * 15);
    EXPECT_EQ(dialog.Top(), 283 * 15);
}

} // namespace
