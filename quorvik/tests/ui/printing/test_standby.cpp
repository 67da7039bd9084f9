// The standby window: a resume time to come closes it by itself with no
// question; without one the time dialog proposes a day from now; a time
// confirmed while the stored one has passed is refused and the window
// closes at the next tick; unchecking the box leaves only "RIATTIVA".

#include "quorvik/services/Clock.h"
#include "quorvik/ui/reminders/frmStandbyApp.h"

#include "forms_common/frmTimeSetting.h"
#include "kestrel_forms/tests/FormsTestSupport.h"

#include "vy_command/ctlVyCommand.h"

#include "ui/controls/MonthView.h"
#include "ui/data/MaskEdBox.h"
#include "ui/design/FormDesign.h"
#include "ui/runtime/Prompts.h"
#include "ui/testing/UiTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using quorvik::frmStandbyApp;

const QDateTime kNow(QDate(2026, 12, 30), QTime(23, 0));

class Standby : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::setPrompts(prompts);
        quorvik::clock::fix(kNow);
    }
    void TearDown() override
    {
        quorvik::clock::release();
        ui::setPrompts(nullptr);
    }
    /// Runs `drive` on the window once it shows with its question, if
    /// any, answered: the window on top and its timer running.
    static void whenStandby(std::function<void(frmStandbyApp &)> drive)
    {
        auto *poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [poll, drive] {
            frmStandbyApp *w = frmStandbyApp::Shown();
            if (!w || !w->isVisible() || QApplication::activeModalWidget() != w || !w->timer()->isActive()) return;
            poll->stop();
            poll->deleteLater();
            drive(*w);
        });
        poll->start(10);
    }
    /// Answers the time dialog: its proposal read, `time` typed (empty:
    /// Esc), confirmed with Enter.
    void whenTimeAsked(QString time, QString *proposal = nullptr)
    {
        kftest::whenShown<kforms::frmTimeSetting>([time, proposal](kforms::frmTimeSetting &dlg) {
            ui::testing::settle();
            // A failure here must not escape through the dialog's event loop.
            try {
                if (proposal)
                    *proposal = ui::control<ui::MonthView>(&dlg, "calTimeSetting")->Value().toString(u"dd/MM/yyyy"_s)
                                + u" "_s + ui::control<ui::MaskEdBox>(&dlg, "mskTime")->Text();
                if (time.isEmpty()) {
                    QTest::keyClick(&dlg, Qt::Key_Escape);
                } else {
                    ui::control<ui::MaskEdBox>(&dlg, "mskTime")->setText(time);
                    QTest::keyClick(&dlg, Qt::Key_Return);
                }
            } catch (const std::exception &e) {
                ADD_FAILURE() << e.what();
            }
            ui::testing::settle();
        });
    }
    std::shared_ptr<ui::RecordingPrompts> prompts = std::make_shared<ui::RecordingPrompts>();
};

TEST_F(Standby, AResumeTimeToComeClosesTheWindowByItselfWithNoQuestion)
{
    int frames = 0;
    bool flag = false;
    whenStandby([&](frmStandbyApp &w) {
        flag = frmStandbyApp::StandbyActive();
        const int first = w.frame();
        w.tick();
        frames = w.frame() - first;
        quorvik::clock::fix(kNow.addSecs(8 * 3600));
        w.tick();
    });

    frmStandbyApp::StartStandby(nullptr, kNow.addSecs(8 * 3600));

    EXPECT_TRUE(flag);
    EXPECT_EQ(frames, 1) << "the hourglass turns a frame a tick";
    EXPECT_FALSE(frmStandbyApp::StandbyActive());
    EXPECT_TRUE(prompts->msgBoxes().empty());
}

TEST_F(Standby, WithoutATimeTheDialogProposesADayFromNow)
{
    QString proposal, shown;
    whenTimeAsked(u"07.30.00"_s, &proposal);
    whenStandby([&](frmStandbyApp &w) {
        shown = ui::control<QLineEdit>(&w, "txtResumeTime")->text();
        ui::control<vy::ctlVyCommand>(&w, "cmdResume")->Click();
    });

    frmStandbyApp::StartStandby(nullptr);

    EXPECT_EQ(proposal, u"31/12/2026 23.00.00"_s);
    EXPECT_EQ(shown, u"31/12/2026 07:30:00"_s);
}

TEST_F(Standby, ATimeConfirmedWhileTheStoredOneHasPassedIsRefused)
{
    whenTimeAsked(u"06.00.00"_s);
    bool closedAtTick = false;
    whenStandby([&](frmStandbyApp &w) {
        w.tick();
        closedAtTick = !w.isVisible();
        if (w.isVisible()) ui::control<vy::ctlVyCommand>(&w, "cmdResume")->Click();
    });

    frmStandbyApp::StartStandby(nullptr, kNow.addSecs(-3600));

    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"Evento di riattivazione già trascorso..."_s);
    EXPECT_TRUE(closedAtTick) << "the stored time kept, already passed";
}

TEST_F(Standby, UncheckingTheBoxStopsTheHourglassAndCheckingItAsksAgain)
{
    bool stopped = false, hidden = false, restarted = false, stillOpen = false;
    QString after;
    whenStandby([&](frmStandbyApp &w) {
        auto *box = ui::control<QCheckBox>(&w, "chkResumeTimer");
        box->setChecked(false);
        stopped = !w.timer()->isActive();
        hidden = ui::control<QLabel>(&w, "imgHourglass")->isHidden();
        quorvik::clock::fix(kNow.addDays(3));
        w.tick(); // past the resume time, but the automatic resume is off
        stillOpen = w.isVisible();
        whenTimeAsked(QString()); // cancelled: the time stays
        box->setChecked(true);
        restarted = w.timer()->isActive();
        after = ui::control<QLineEdit>(&w, "txtResumeTime")->text();
        ui::control<vy::ctlVyCommand>(&w, "cmdResume")->Click();
    });

    frmStandbyApp::StartStandby(nullptr, kNow.addSecs(3600));

    EXPECT_TRUE(stopped);
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(restarted);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(after, u"31/12/2026 00:00:00"_s) << "the cancelled dialog leaves the time as it was";
}

} // namespace
