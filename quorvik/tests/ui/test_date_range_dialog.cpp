// The period dialog, shown modally offscreen and driven as a user would.

#include "quorvik/ui/common/frmFromDateToDate.h"

#include "kestrel_forms/tests/FormsTestSupport.h"

#include "vy_command/ctlVyCommand.h"

#include "ui/controls/MonthView.h"
#include "ui/design/FormDesign.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/Runtime.h"
#include "com/TextValues.h"
#include "com/UserLocale.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>

#include "ui/testing/UiTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using quorvik::frmFromDateToDate;

// The tests show the dialog through its shared instance and read it from inside a callback, since
// SetDate blocks while the dialog is open. DateRangeDialog::run registers the callback, then calls
// SetDate, which takes the two dates by reference and hands the confirmed ones back through them.
// Callbacks copy what the boxes and calendars show into locals of the test, and the checks run
// after SetDate has returned. A callback has to end the dialog, by confirming, Escape or close(),
// or run never comes back. The fixture sets an Italian locale, so the date texts are day first.
com::Variant dateValue(int y, int m, int d) { return com::Variant(com::makeDate(y, m, d)); }

class DateRangeDialog : public kftest::UserScope {
protected:
    /// SetDate with `drive` run once the dialog is on screen.
    void run(com::Variant &from, com::Variant &to, const std::function<void(frmFromDateToDate &)> &drive,
             int32_t top = -1, int32_t left = -1)
    {
        // Registered before SetDate, because nothing after that call runs until the dialog has
        // closed. The callback captures by reference, which holds because run is still on the
        // stack while it executes.
        kftest::whenShown<frmFromDateToDate>([&](frmFromDateToDate &dlg) {
            // Focus moves between widgets only in an active window, and the tests that tab out of
            // a box or press Escape rely on that.
            QTest::qWaitForWindowActive(&dlg);
            drive(dlg);
        });
        // The arguments go in as top, then left. The default of -1 for both leaves the dialog
        // centred.
        frmFromDateToDate::instance().SetDate(from, to, top, left);
    }
    static QLineEdit *box(frmFromDateToDate &dlg, const char *name) { return ui::control<QLineEdit>(&dlg, name); }
    static ui::MonthView *calendar(frmFromDateToDate &dlg, const char *name)
    {
        return ui::control<ui::MonthView>(&dlg, name);
    }
    static void press(frmFromDateToDate &dlg, int key) { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &dlg, Qt::Key(key)); }
    // Clicks the button in code, without mouse or focus. Confirming closes the dialog only when
    // both texts are dates, so a test that expects a refusal must still close it.
    static void confirm(frmFromDateToDate &dlg) { ui::control<vy::ctlVyCommand>(&dlg, "cmdSet")->Click(); }

    // A member, so the locale is in force before a test body starts and lasts as long as the
    // fixture. Texts such as 15/04/2024 would not read as dates in a month-first locale.
    com::ScopedUserLocale italian{QLocale(QLocale::Italian, QLocale::Italy)};
};

} // namespace

TEST_F(DateRangeDialog, NoDatesShowTodayAndCancellingLeavesThemNull)
{
    // One argument is null and the other empty, two different variant states. Cancelling must
    // leave both as they were, so neither may be turned into the other or into today.
    com::Variant from = com::Variant::null(), to = com::Variant();
    // Formatted as a short date under the fixture's locale, the way the boxes show it, since
    // today's text can't be a literal.
    const QString today = vb::FormatDateTime(vb::Date(), com::Variant(vb::vbShortDate)).toString();
    QString fromText, toText, caption;
    QDate fromShown, toShown;

    run(from, to, [&](frmFromDateToDate &dlg) {
        caption = dlg.Caption();
        fromText = box(dlg, "txtFromDate")->text();
        toText = box(dlg, "txtToDate")->text();
        fromShown = calendar(dlg, "calFromData")->Value();
        toShown = calendar(dlg, "calToData")->Value();
        // The key goes to the text box and not to the dialog, so cancelling has to work while the
        // user is in a field. It also ends the modal call.
        QTest::keyClick(box(dlg, "txtFromDate"), Qt::Key_Escape);
    });

    EXPECT_EQ(caption, QStringLiteral("Selezione Periodo"));
    EXPECT_EQ(fromText, today);
    EXPECT_EQ(toText, today);
    EXPECT_EQ(fromShown, QDate::currentDate());
    EXPECT_EQ(toShown, QDate::currentDate());
    EXPECT_TRUE(from.isNull()) << "cancelled: the arguments keep their values";
    EXPECT_TRUE(to.isEmpty());
}

TEST_F(DateRangeDialog, ConfirmedDatesComeBackAndALastDateBeforeTheFirstIsAccepted)
{
    com::Variant from = dateValue(2024, 3, 1), to = dateValue(2024, 3, 31);
    QString fromText;
    QDate toShown;

    run(from, to, [&](frmFromDateToDate &dlg) {
        fromText = box(dlg, "txtFromDate")->text();
        toShown = calendar(dlg, "calToData")->Value();
        box(dlg, "txtFromDate")->setText(QStringLiteral("15/04/2024"));
        // 10 April lies before 15 April. The dialog checks that each text is a date but not their
        // order, so callers can receive a reversed period.
        box(dlg, "txtToDate")->setText(QStringLiteral("10/04/2024"));
        confirm(dlg);
    });

    EXPECT_EQ(fromText, QStringLiteral("01/03/2024"));
    EXPECT_EQ(toShown, QDate(2024, 3, 31));
    // The caller gets a real date variant and not the text of the box, so it need not parse
    // anything.
    EXPECT_EQ(from.kind(), com::Variant::Kind::Date);
    EXPECT_EQ(from.toDate(), com::makeDate(2024, 4, 15));
    EXPECT_EQ(to.toDate(), com::makeDate(2024, 4, 10));
}

TEST_F(DateRangeDialog, ATextThatIsNoDateIsRefusedFirstBoxFirstAndTheDialogStays)
{
    struct Case { const char *from; const char *to; const char *message; };
    // In the first row both texts are bad and only the start is reported. The second has a good
    // start, so the check reaches the end date. The third shows that an empty box counts as no
    // date.
    constexpr Case cases[] = {
        {"32/01/2024", "ieri", "La data di inizio periodo non è valida."},
        {"01/01/2024", "ieri", "La data di fine periodo non è valida."},
        {"", "01/01/2024", "La data di inizio periodo non è valida."},
    };
    for (const Case &c : cases) {
        com::Variant from = com::Variant::null(), to = com::Variant::null();
        bool stillOpen = false;
        run(from, to, [&](frmFromDateToDate &dlg) {
            box(dlg, "txtFromDate")->setText(QString::fromUtf8(c.from));
            box(dlg, "txtToDate")->setText(QString::fromUtf8(c.to));
            confirm(dlg);
            // Read before close(), since afterwards the dialog would be hidden whatever confirm
            // had done.
            stillOpen = dlg.isVisible();
            dlg.close();
        });

        ASSERT_FALSE(prompts->msgBoxes().empty());
        EXPECT_EQ(prompts->msgBoxes().back().prompt, QString::fromUtf8(c.message));
        // The mask 0x70 keeps the icon bits of the style, so the buttons and the default button
        // don't affect the comparison.
        EXPECT_EQ(prompts->msgBoxes().back().style & 0x70, int32_t(ui::vbCritical));
        EXPECT_TRUE(stillOpen) << c.from << " " << c.to;
        // In the second row the start date was valid, yet it isn't handed back: the arguments are
        // written both or not at all.
        EXPECT_TRUE(from.isNull() && to.isNull()) << "closed without confirming";
    }
    // The recorder is kept across the loop, so three boxes for three rows means one message per
    // refusal, even where both texts were wrong.
    EXPECT_EQ(prompts->msgBoxes().size(), 3u);
}

TEST_F(DateRangeDialog, LeavingABoxWithADateMovesItsCalendarAndAClickedDayFillsTheBox)
{
    com::Variant from = dateValue(2024, 3, 1), to = dateValue(2024, 3, 31);
    QDate fromShown, toShown;
    QString toText;

    run(from, to, [&](frmFromDateToDate &dlg) {
        QLineEdit *fromBox = box(dlg, "txtFromDate");
        // The box needs the focus first, as the Tab below moves the calendar only by taking the
        // focus away from it.
        fromBox->setFocus();
        fromBox->setText(QStringLiteral("20/12/2023"));
        box(dlg, "txtToDate")->setText(QStringLiteral("non una data"));
        QTest::keyClick(fromBox, Qt::Key_Tab);  // the focus leaves the box
        fromShown = calendar(dlg, "calFromData")->Value();

        ui::MonthView *toCalendar = calendar(dlg, "calToData");
        // The second calendar opened on 31 March 2024, so 12 March is among the days it shows and
        // has a rectangle to click.
        const QRect day = toCalendar->dayRect(QDate(2024, 3, 12));
        // The click goes to the inner widget that draws the days, because the rectangle is in its
        // coordinates. It also replaces the text that was no date.
        QTest::mouseClick(toCalendar->daysWidget(), Qt::LeftButton, {}, day.center());
        toText = box(dlg, "txtToDate")->text();
        toShown = toCalendar->Value();
        QTest::keyClick(&dlg, Qt::Key_Escape);
    });

    EXPECT_EQ(fromShown, QDate(2023, 12, 20));
    EXPECT_EQ(toShown, QDate(2024, 3, 12));
    EXPECT_EQ(toText, QStringLiteral("12/03/2024"));
}

TEST_F(DateRangeDialog, CentredOrPlacedWhereTheCallerSays)
{
    com::Variant from = com::Variant::null(), to = com::Variant::null();
    double left = 0, top = 0, width = 0, height = 0;
    run(from, to, [&](frmFromDateToDate &dlg) {
        left = dlg.Left();
        top = dlg.Top();
        width = dlg.Width();
        height = dlg.Height();
        dlg.close();
    });
    // Centring may be off by up to 15 units on each axis, while the explicit place further down
    // must match exactly.
    EXPECT_NEAR(left, (ui::Screen::Width() - width) / 2, 15);
    EXPECT_NEAR(top, (ui::Screen::Height() - height) / 2, 15);

    // The numbers after the callback are top 1200, then left 2400, the reverse of the usual x, y
    // order. They differ so that a swap would fail the checks.
    run(
        from, to,
        [&](frmFromDateToDate &dlg) {
            left = dlg.Left();
            top = dlg.Top();
            dlg.close();
        },
        1200, 2400);
    EXPECT_DOUBLE_EQ(left, 2400);
    EXPECT_DOUBLE_EQ(top, 1200);
}

TEST_F(DateRangeDialog, LooksFinished)
{
    com::Variant from = dateValue(2024, 3, 1), to = dateValue(2024, 3, 31);
    QStringList faults;
    QString picture, caption, fromText, toText;
    QDate fromShown, toShown;
    run(from, to, [&](frmFromDateToDate &dlg) {
        // Layout and picture are taken while the dialog is on screen with real dates in it, so the
        // faults found are those of the shown window.
        faults = ui::testing::layoutFaults(&dlg);
        picture = ui::testing::saveWindowArtifact(&dlg, QStringLiteral("frmFromDateToDate.png"));
        caption = dlg.Caption();
        fromText = box(dlg, "txtFromDate")->text();
        toText = box(dlg, "txtToDate")->text();
        fromShown = calendar(dlg, "calFromData")->Value();
        toShown = calendar(dlg, "calToData")->Value();
        dlg.close();
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QFile::exists(picture));
    // March 2024 in both boxes and on both calendars.
    EXPECT_EQ(caption, QStringLiteral("Selezione Periodo"));
    EXPECT_EQ(fromText, QStringLiteral("01/03/2024"));
    EXPECT_EQ(toText, QStringLiteral("31/03/2024"));
    EXPECT_EQ(fromShown, QDate(2024, 3, 1));
    EXPECT_EQ(toShown, QDate(2024, 3, 31));
}
