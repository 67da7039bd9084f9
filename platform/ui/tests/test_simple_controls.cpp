// Status bar, tab strip, progress bar and month calendar.

#include "ui/controls/ControlErrors.h"
#include "ui/controls/ImageList.h"
#include "ui/controls/MonthView.h"
#include "ui/controls/ProgressBar.h"
#include "ui/controls/StatusBar.h"
#include "ui/controls/TabStrip.h"

#include "ControlsTestSupport.h"
#include "ui/testing/UiTestSupport.h"

#include "com/Runtime.h"
#include "com/UserLocale.h"
#include <QCalendarWidget>

#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

using ui::testing::errorNumberOf;
using ui::testing::square;

namespace {

// A status bar along the bottom of a 600-pixel form.
class StatusBarTest : public ::testing::Test {
protected:
    StatusBarTest()
    {
        form.resize(600, 100);
        sb->setGeometry(0, 70, 600, 26);
    }

    QWidget form;
    ui::StatusBar *sb = new ui::StatusBar(&form);
};

TEST_F(StatusBarTest, PanelsByKeyAndIndexWithFixedSpringAndContentWidths)
{
    auto &panels = sb->Panels();
    panels.Add({}, "Status")->setAutoSize(ui::sbrSpring);
    panels.Add({}, "Semaforo")->setWidth(1500);
    panels.Add(2, "Count", "120 Elementi")->setAutoSize(ui::sbrContents);
    form.show();
    ui::testing::settle();

    panels.Item(1)->setText("Pronto");

    EXPECT_EQ(panels.Item("Status")->Text(), "Pronto");
    EXPECT_EQ(panels.Item("Semaforo")->Index(), 3);
    EXPECT_EQ(sb->panelRect(panels.Item("Semaforo")).width(), 100); // 1500 twips
    const QRect status = sb->panelRect(panels.Item("Status"));
    const QRect count = sb->panelRect(panels.Item("Count"));
    EXPECT_GT(status.width(), 300) << "the spring panel takes the room left";
    EXPECT_LT(count.width(), 150);
    EXPECT_LT(status.right(), count.left());

    panels.Item("Count")->setVisible(false);
    ui::testing::settle();
    EXPECT_TRUE(sb->panelRect(panels.Item("Count")).isEmpty());
    EXPECT_GT(sb->panelRect(panels.Item("Status")).width(), status.width());
}

// The columns of a panel where its text leaves ink, from its left border.
std::pair<int, int> inkColumns(const QImage &bar, const QRect &panel)
{
    int first = -1, last = -1;
    for (int x = panel.left() + 2; x < panel.right() - 1; ++x) {
        for (int y = panel.top() + 3; y < panel.bottom() - 2; ++y) {
            const QRgb c = bar.pixel(x, y);
            if (qAlpha(c) > 128 && qGray(c) < 110) {
                if (first < 0) first = x - panel.left();
                last = x - panel.left();
                break;
            }
        }
    }
    return {first, last};
}

TEST_F(StatusBarTest, PanelTextKeepsItsInsetFromTheBordersWhateverItsLengthAlignmentAndFont)
{
    auto &panels = sb->Panels();
    panels.Add({}, "Status", "Pronto")->setAutoSize(ui::sbrSpring);
    panels.Add({}, "Long", "Una descrizione che non entra nel pannello")->setWidth(1500);
    panels.Add({}, "Count", "120 Elementi")->setAutoSize(ui::sbrContents);
    panels.Add({}, "Right", "Destra")->setWidth(1500);
    panels.Item("Right")->setAlignment(ui::sbrRight);
    form.show();
    ui::testing::settle();
    const int border = 1; // the sunken frame

    for (double points : {8.0, 12.0}) {
        QFont f = sb->font();
        f.setPointSizeF(points); // as a form's font setup makes it larger
        sb->setFont(f);
        ui::testing::settle();
        const QImage bar = ui::testing::renderWidget(sb);
        ui::testing::saveArtifact(bar, QStringLiteral("statusbar_%1pt.png").arg(points));
        for (const char *key : {"Status", "Long", "Count", "Right"}) {
            const QRect r = sb->panelRect(panels.Item(key));
            const auto [first, last] = inkColumns(bar, r);
            ASSERT_GE(first, 0) << key << " " << points;
            EXPECT_GE(first, border + 2) << key << " " << points;
            EXPECT_LE(last, r.width() - 1 - border - 2) << key << " " << points;
        }
        // The panel sized to its text grows with the font: all of it shows.
        const QRect count = sb->panelRect(panels.Item("Count"));
        EXPECT_GE(count.width(), QFontMetrics(f).horizontalAdvance(QStringLiteral("120 Elementi")) + 2 * (border + 2))
            << points;
    }
}

TEST_F(StatusBarTest, DateAndTimePanelsShowTheClockAndClicksNameThePanel)
{
    ui::PanelPtr text = sb->Panels().Add({}, "Status", "Pronto");
    ui::PanelPtr date = sb->Panels().Add({}, "Date", {}, ui::sbrDate);
    date->setPicture(square(Qt::red, 12));
    form.show();
    ui::testing::settle();
    QStringList events;
    QObject::connect(sb, &ui::StatusBar::PanelClick, [&](const ui::PanelPtr &p) { events << "Click:" + p->Key(); });
    QObject::connect(sb, &ui::StatusBar::PanelDblClick, [&](const ui::PanelPtr &p) { events << "Dbl:" + p->Key(); });

    QTest::mouseClick(sb, Qt::LeftButton, {}, sb->panelRect(date).center());
    ui::testing::doubleClick(sb, sb->panelRect(text).center());

    EXPECT_EQ(date->shownText(), vb::FormatDateTime(vb::Date(), vb::vbShortDate).toString());
    EXPECT_EQ(text->shownText(), "Pronto");
    EXPECT_EQ(events, QStringList({"Click:Date", "Click:Status", "Dbl:Status"}));
    EXPECT_EQ(errorNumberOf([&] { date->setStyle(3); }), ui::uiErrInvalidPropertyValue);
    EXPECT_EQ(errorNumberOf([&] { sb->Panels().Add({}, "Date"); }), ui::ctlErrKeyNotUnique);
}

TEST(TabStripTest, TabsByKeySelectionAndClick)
{
    ui::TabStrip ts;
    ts.resize(400, 200);
    QSignalSpy clicks(&ts, &ui::TabStrip::Click);

    ui::TabPtr first = ts.Tabs().Add({}, "Anagrafica", "Anagrafica e Dati Attività");
    ui::TabPtr second = ts.Tabs().Add({}, "FE", "Fatturazione Elettronica");
    ts.Tabs().Add(1, "Note", "Note");
    ts.show();
    ui::testing::settle();
    const int clicksWhileAdding = clicks.count();

    EXPECT_EQ(ts.SelectedItem(), first);
    EXPECT_EQ(ts.Tabs().Item(1)->Caption(), "Note");
    EXPECT_EQ(second->Index(), 3);

    ui::testing::clickAt(&ts, ts.tabRect(second).center());
    EXPECT_TRUE(second->Selected());
    ts.setSelectedItem(ts.Tabs().Item("Note"));
    EXPECT_EQ(ts.SelectedItem()->Key(), "Note");
    EXPECT_EQ(clicks.count() - clicksWhileAdding, 2);

    ts.Tabs().Remove("Note");
    EXPECT_EQ(second->Index(), 2);
    EXPECT_EQ(errorNumberOf([&] { ts.Tabs().Item("Note"); }), ui::ctlErrElementNotFound);
}

TEST(TabStripTest, TabsAddedAgainWhileHiddenAfterAClearAreShownAtTheirHeight)
{
    QWidget host;
    host.resize(600, 200);
    auto *ts = new ui::TabStrip(&host);
    ts->setGeometry(0, 0, 400, 40);
    ts->hide();
    host.show();
    ui::testing::settle();
    ts->Tabs().Add({}, "A", "Anagrafica");
    ts->Tabs().Clear();
    EXPECT_EQ(ts->sizeHint().height(), 0) << "an empty strip asks for no room";

    ts->Tabs().Add({}, "A", "Anagrafica");
    ts->Tabs().Add({}, "B", "Banche");
    ts->show();
    ui::testing::settle();

    const auto *bar = ts->findChild<QTabBar *>();
    ASSERT_NE(bar, nullptr);
    EXPECT_GT(ts->sizeHint().height(), 0);
    EXPECT_GE(bar->height(), bar->sizeHint().height());
}

TEST(ProgressBarTest, ValueStaysWithinMinAndMax)
{
    ui::ProgressBar pb;

    pb.setMax(3);
    pb.setValue(3);
    const int overMax = errorNumberOf([&] { pb.setValue(4); });
    const int maxAtMin = errorNumberOf([&] { pb.setMax(0); });
    pb.setMax(1);

    EXPECT_EQ(overMax, ui::uiErrInvalidPropertyValue);
    EXPECT_EQ(maxAtMin, ui::uiErrInvalidPropertyValue);
    EXPECT_EQ(pb.Max(), 1);
    EXPECT_EQ(pb.Value(), 1) << "a lower Max brings Value along";
    EXPECT_EQ(errorNumberOf([&] { pb.setValue(-1); }), ui::uiErrInvalidPropertyValue);
    EXPECT_EQ(pb.Min(), 0);
}

TEST(MonthViewTest, ClickingADayRaisesDateClickAndDoubleClickDblClick)
{
    ui::MonthView cal;
    cal.resize(300, 220);
    cal.show();
    ui::testing::settle();
    QStringList events;
    QObject::connect(&cal, &ui::MonthView::DateClick, [&](const QDate &d) { events << d.toString(Qt::ISODate); });
    QObject::connect(&cal, &ui::MonthView::DblClick, [&] { events << "DblClick"; });

    EXPECT_EQ(cal.Value(), QDate::currentDate());
    // June 2024 opens on a Saturday, September 2024 on a Sunday and April
    // 2024 on the first day of the week.
    for (const QDate &d : {QDate(2024, 6, 15), QDate(2024, 9, 1), QDate(2024, 4, 1), QDate(2024, 4, 30)}) {
        cal.setValue(d.addDays(d.day() > 1 ? -1 : 1));
        QTest::mouseClick(cal.daysWidget(), Qt::LeftButton, {}, cal.dayRect(d).center());
        EXPECT_EQ(cal.Value(), d);
    }
    ui::testing::doubleClick(cal.daysWidget(), cal.dayRect(QDate(2024, 4, 12)).center());

    EXPECT_EQ(events, QStringList({"2024-06-15", "2024-09-01", "2024-04-01", "2024-04-30", "2024-04-12", "DblClick"}));
    EXPECT_EQ(errorNumberOf([&] { cal.setValue(QDate()); }), ui::uiErrInvalidPropertyValue);
}

TEST(MonthViewTest, NamesTheMonthsAndStartsTheWeekAsTheUsersLocale)
{
    struct Case {
        QLocale locale;
        const char *march;
        Qt::DayOfWeek firstDay;
    };
    for (const Case &c : {Case{QLocale(QLocale::Italian, QLocale::Italy), "marzo", Qt::Monday},
                          Case{QLocale(QLocale::English, QLocale::UnitedStates), "March", Qt::Sunday}}) {
        com::ScopedUserLocale user(c.locale);
        ui::MonthView cal;
        const auto *calendar = cal.findChild<QCalendarWidget *>();
        ASSERT_TRUE(calendar);
        EXPECT_EQ(calendar->locale().standaloneMonthName(3).toStdString(), c.march);
        EXPECT_EQ(calendar->firstDayOfWeek(), c.firstDay) << c.march;
    }
}

} // namespace
