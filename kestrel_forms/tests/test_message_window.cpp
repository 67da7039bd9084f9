// The message and progress window: driven by a real library operation of
// 10,000 steps that the user stops, and step by step for its bar, labels,
// estimate, stop confirmation and its parent window.

#include "kestrel_forms/common/frmMessage.h"

#include "FormsTestSupport.h"

#include "database/clsKestrel.h"

#include "vy_command/ctlVyCommand.h"

#include "ado/Recordset.h"

#include "os/modOSWinUtil.h"

#include "ui/controls/ProgressBar.h"
#include "ui/design/FormDesign.h"
#include "ui/runtime/Form.h"
#include "ui/testing/UiTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <utility>

namespace {

using kforms::frmMessage;

class MessageWindow : public kftest::UserScope {
protected:
    void SetUp() override
    {
        kftest::UserScope::SetUp();
        frmMessage::setClock([this] { return clock; });
        parent.setObjectName(QStringLiteral("frmParent"));
        parent.resize(600, 400);
        work = new QPushButton(QStringLiteral("Lavora"), &parent);
        work->setGeometry(20, 20, 120, 30);
        QObject::connect(work, &QPushButton::clicked, [this] { ++workClicks; });
        parent.Show();
    }
    /// A person's click on the parent's button reaches it.
    bool parentTakesAClick()
    {
        const int before = workClicks;
        ui::testing::personClicks(work, work->rect().center());
        return workClicks > before;
    }
    void TearDown() override
    {
        msg.Unload();
        frmMessage::setClock(nullptr);
    }

    QString label(const char *name) const { return ui::control<QLabel>(&msg, name)->text(); }
    ui::ProgressBar *bar() const { return ui::control<ui::ProgressBar>(&msg, "pbNotify"); }
    vy::ctlVyCommand *stopButton() const { return ui::control<vy::ctlVyCommand>(&msg, "cmdStop"); }
    bool shows(const char *name) const { return !ui::controlNamed(&msg, name)->isHidden(); }
    void pressEscape() { QTest::keyClick(&msg, Qt::Key_Escape); }

    double clock = 100;
    ui::Form parent;
    QPushButton *work = nullptr;
    int workClicks = 0;
    frmMessage msg;
};

TEST_F(MessageWindow, AStopPressedDuringATenThousandStepExportEndsItAtTheNextStepAndTheEndStillComes)
{
    const auto rows = ado::Recordset::create();
    rows->Fields()->Append(QStringLiteral("Codice"), ado::adInteger);
    rows->Open();
    for (int i = 1; i <= 10000; ++i) {
        rows->AddNew();
        rows->Fields()->Item(0)->setValue(com::Variant(i));
        rows->Update();
    }
    const QString file = QDir(folders.path()).filePath(QStringLiteral("articoli.csv"));
    prompts->answerMsgBox(ui::vbYes);
    int stoppedAt = 0;
    bool enabledWhileRunning = true, parentTookInputWhileRunning = true;
    QString countAtStop;
    QTimer person;
    person.setInterval(0);
    QObject::connect(&person, &QTimer::timeout, [&] {
        if (bar()->Value() < 5000 || stoppedAt) return;
        stoppedAt = bar()->Value();
        countAtStop = label("lblCount");
        enabledWhileRunning = msg.isEnabled();
        parentTookInputWhileRunning = parentTakesAClick();
        QTest::mouseClick(stopButton(), Qt::LeftButton);
    });
    person.start();

    msg.ShowMsg(QStringLiteral("Esportazione in corso..."), &parent);
    clsKestrel::ExportRecordsetCSV(rows, file, QStringLiteral(";"), false, msg.ProgressReceiver());
    person.stop();

    ASSERT_GE(stoppedAt, 5000);
    const QStringList lines = ::modOSWinUtil::ReadFileText(file).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), stoppedAt - 1) << "the step of the stop writes nothing more";
    EXPECT_EQ(countAtStop, "50 %") << "ten thousand steps count in percent";
    EXPECT_TRUE(enabledWhileRunning) << "the window takes the click while its parent takes none";
    EXPECT_FALSE(parentTookInputWhileRunning);
    EXPECT_TRUE(msg.Stopped());
    EXPECT_EQ(label("lblMessage"), "Esportazione in corso...");
    EXPECT_FALSE(shows("pbNotify")) << "the operation's end came and hid the bar";
    EXPECT_FALSE(shows("cmdStop"));
    EXPECT_EQ(label("lblCount"), QString());
    EXPECT_EQ(prompts->msgBoxes().at(0).prompt, "Confermi l'interruzione ?");
    EXPECT_EQ(prompts->msgBoxes().at(0).style, ui::vbQuestion | ui::vbYesNo);
}

TEST_F(MessageWindow, TheBarAndTheCountFollowTheSteps)
{
    struct Step {
        int32_t count;
        int32_t value;
        const char *shown;
    };
    struct Case {
        const char *what;
        int32_t maximum;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"a maximum of 0 is one step", 0, {{0, 1, "1 / 1"}, {0, 1, "1 / 1"}}},
        {"counts up to 9999 are shown as such", 9999, {{9998, 9998, "9998 / 9999"}, {0, 9999, "9999 / 9999"}}},
        {"from 10000 on, in percent", 10000, {{5, 5, "0 %"}, {50, 50, "0 %"}, {10000, 10000, "100 %"}}},
        {"halves of a percent go to the even neighbour", 20000, {{100, 100, "0 %"}, {300, 300, "2 %"}}},
        {"a count past the maximum leaves the bar but refreshes the count", 100, {{40, 40, "40 / 100"},
                                                                               {150, 40, "40 / 100"}}},
    };
    msg.ShowMsg(QStringLiteral("Calcolo"), &parent);
    for (const Case &c : cases) {
        msg.StartProgress(c.maximum, false);
        EXPECT_EQ(msg.MaxProgress(), c.maximum == 0 ? 1 : c.maximum) << c.what;
        for (const Step &s : c.steps) {
            EXPECT_TRUE(msg.Progress(s.count)) << c.what;
            EXPECT_EQ(bar()->Value(), s.value) << c.what;
            EXPECT_EQ(label("lblCount"), s.shown) << c.what;
        }
    }
    msg.EndProgress();
    EXPECT_EQ(msg.MaxProgress(), 0);
}

/// Counts the paintings a widget receives.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget *watched) { watched->installEventFilter(this); }
    int take() { return std::exchange(m_count, 0); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) ++m_count;
        return false;
    }

private:
    int m_count = 0;
};

// A step held from painting is shown once its interval has passed, with no
// further step to show it (a long step, or a question opened over the window).
TEST_F(MessageWindow, AHeldStepIsPaintedOnceItsIntervalHasPassedWithoutAnotherStep)
{
    msg.ShowMsg(QStringLiteral("Controllo tabelle"), &parent);
    ui::testing::settle();
    msg.StartProgress(5, true);
    QWidget *shown = ui::controlNamed(&msg, "lblCount");
    PaintCount count(shown);
    clock = 100;
    msg.Progress();
    count.take();
    clock = 100.01;
    msg.Progress();
    EXPECT_EQ(label("lblCount"), "2 / 5");
    EXPECT_FALSE(shown->updatesEnabled()) << "held within the interval";
    clock = 100.2;
    // The window's own timer shows it: nothing here but waiting for events.
    QElapsedTimer waited;
    waited.start();
    while (!shown->updatesEnabled() && waited.elapsed() < 5000) QTest::qWait(5);
    EXPECT_TRUE(shown->updatesEnabled()) << "painted once its interval has passed";
    ui::testing::settle();
    EXPECT_GT(count.take(), 0);
    EXPECT_EQ(label("lblCount"), "2 / 5");
    msg.EndProgress();
}

TEST_F(MessageWindow, CountedStepsPaintAtMostEveryFiftyMillisecondsAndTheLastStepAlways)
{
    msg.ShowMsg(QStringLiteral("Controllo tabelle"), &parent);
    ui::testing::settle();
    msg.StartProgress(6, true);
    PaintCount count(ui::controlNamed(&msg, "lblCount"));
    struct Step {
        double at;
        bool painted;
        const char *shown;
    };
    const Step steps[] = {
        {0, true, "1 / 6"},      // the first step of a count
        {0.01, false, "2 / 6"},  // within 50 ms of the last painting
        {0.049, false, "3 / 6"},
        {0.055, true, "4 / 6"},  // over 50 ms on: painted, with every value set meanwhile
        {0.07, false, "5 / 6"},
        {0.075, true, "6 / 6"},  // the step that ends the count
    };
    for (const Step &s : steps) {
        clock = 100 + s.at;
        EXPECT_TRUE(msg.Progress());
        EXPECT_EQ(label("lblCount"), s.shown) << s.at;
        EXPECT_EQ(count.take() > 0, s.painted) << s.at;
    }
    // A new count paints its first step however soon it comes.
    msg.StartProgress(3, true);
    msg.Progress();
    EXPECT_GT(count.take(), 0);
    clock += 0.001;
    msg.Progress();
    EXPECT_EQ(count.take(), 0);
    msg.EndProgress();
    msg.ShowMsg(QStringLiteral("Fine"), &parent);
    ui::testing::settle();
    EXPECT_TRUE(ui::controlNamed(&msg, "lblCount")->updatesEnabled()) << "the end of a count lets it paint again";
}

TEST_F(MessageWindow, AWindowUnloadedMidCountPaintsItsNextStepAtOnceWhenShownAgain)
{
    msg.ShowMsg(QStringLiteral("Controllo tabelle"), &parent);
    ui::testing::settle();
    msg.StartProgress(5, true);
    clock = 100;
    msg.Progress();
    msg.Unload();
    ui::testing::settle();
    clock = 100.01;
    EXPECT_TRUE(msg.Progress());
    EXPECT_EQ(label("lblCount"), "2 / 5");
    EXPECT_TRUE(ui::controlNamed(&msg, "lblCount")->updatesEnabled()) << "painted, not held behind the step before";
    msg.EndProgress();
}

TEST_F(MessageWindow, TheEstimateWaitsFiveSecondsThenRefreshesAtMostOnceASecond)
{
    msg.ShowMsg(QStringLiteral("Calcolo"), &parent);
    msg.StartProgress(100, true);
    struct Case {
        double at;
        int32_t count;
        const char *shown;
    };
    const Case cases[] = {
        {1, 10, ""},
        {5, 10, ""},
        {5.5, 10, "00:00:50"},  // 10 of 100 after 5.5 s: 49.5 s to go, 50 to the even second
        {6, 20, "00:00:50"},    // not more than a second since the last estimate
        {6.6, 20, "00:00:26"},  // 20 of 100 after 6.6 s: 26.4 s to go
        {8, 100, ""},           // done: no time left
    };
    for (const Case &c : cases) {
        clock = 100 + c.at;
        msg.Progress(c.count);
        EXPECT_EQ(label("lblTime"), c.shown) << c.at;
    }
}

TEST_F(MessageWindow, RemainingTimesAreWrittenInDaysHoursMinutesAndSeconds)
{
    struct Case {
        float seconds;
        const char *text;
    };
    const Case cases[] = {
        {247, "00:04:07"},          {2 * 86400 + 3 * 3600 + 15, "2gg 03:00:15"},
        {90061, "1gg 01:01:01"},    {59.5f, "00:01:00"},
        {0, ""},                    {-3, ""},
        {3600, "01:00:00"},
    };
    for (const Case &c : cases) EXPECT_EQ(frmMessage::RemainingTimeText(c.seconds), c.text) << c.seconds;
}

TEST_F(MessageWindow, EscAsksEvenWithoutTheButtonAndASecondStopClosesTheWindow)
{
    msg.ShowMsg(QStringLiteral("Calcolo"), &parent);
    msg.StartProgress(100, false);
    prompts->answerMsgBox(ui::vbNo);
    prompts->answerMsgBox(ui::vbYes);
    prompts->answerMsgBox(ui::vbYes);

    pressEscape();
    const bool goesOnAfterNo = msg.Progress();
    pressEscape();
    const bool goesOnAfterYes = msg.Progress();
    const bool shownAfterFirstStop = msg.isVisible();
    pressEscape();
    const bool shownAfterSecondStop = msg.isVisible();
    const bool firstAnswer = msg.OnStopped();
    const bool secondAnswer = msg.OnStopped();

    EXPECT_EQ(prompts->msgBoxes().size(), 3u);
    EXPECT_TRUE(goesOnAfterNo);
    EXPECT_FALSE(goesOnAfterYes);
    EXPECT_TRUE(shownAfterFirstStop);
    EXPECT_FALSE(shownAfterSecondStop);
    EXPECT_TRUE(firstAnswer) << "the stop that closed the window is told once";
    EXPECT_FALSE(secondAnswer);
    EXPECT_TRUE(parent.isEnabled()) << "closing gave the parent back";
    EXPECT_TRUE(parentTakesAClick());
}

TEST_F(MessageWindow, TheParentTakesNoInputWhileTheWindowIsUpAndIsKeptWhenGivenAgain)
{
    ui::Form other;
    other.Show();
    work->setFocus();

    msg.ShowMsg(QStringLiteral("Uno"), &parent);
    ui::testing::settle();
    const bool focusKeptWhileUp = parent.focusWidget() == work;
    const bool parentTookInputWhileUp = parentTakesAClick();
    msg.ShowMsg(QStringLiteral("Due"), &msg);     // itself as parent: not attached
    msg.ShowMsg(QStringLiteral("Tre"), &parent);  // the same parent: not attached again
    msg.Unload();

    EXPECT_FALSE(parentTookInputWhileUp);
    EXPECT_FALSE(focusKeptWhileUp) << "a held window keeps no focus, as a disabled one";
    EXPECT_EQ(label("lblMessage"), "Tre");
    EXPECT_TRUE(parent.isEnabled());
    EXPECT_TRUE(parentTakesAClick());
    EXPECT_TRUE(other.isEnabled());
}

// What a person types into a field of the parent while the window is up,
// the field clicked first, comes into that field once the window goes: the
// parent took none of it meanwhile, and none of it is lost. A click on the
// parent's command meanwhile is not run afterwards.
TEST_F(MessageWindow, AFieldClickedAndTypedIntoWhileTheWindowIsUpTakesTheKeysOnceItGoes)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
    auto *field = new QLineEdit(&parent);
    field->setGeometry(20, 80, 200, 24);
    field->show();
    work->setFocus();
    ui::testing::settle();

    msg.ShowMsg(QStringLiteral("Lettura dati..."), &parent);
    ui::testing::settle();
    ui::testing::personClicks(work, work->rect().center());
    ui::testing::personClicks(field, QPoint(6, field->height() / 2));
    // The keys as the window system hands them to the parent, which keeps
    // the keyboard behind a notice (a platform without a window manager
    // would give it to the notice).
    for (const char c : {'F', '1', '2', '3'}) QTest::keyClick(parent.windowHandle(), c);
    ui::testing::settle();
    const QString whileUp = field->text();
    msg.Unload();
    ui::testing::settle();

    EXPECT_EQ(whileUp, QString());
    EXPECT_EQ(field->text(), QStringLiteral("F123"));
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(workClicks, 0);
}

// A question the work under way asks over the parent while the window is
// up, a dialog the parent owns, takes the click that answers it: the parent
// holds back its own input, not its windows' (a dialog kept between its
// uses was disabled with the parent).
TEST_F(MessageWindow, ADialogTheHeldParentOwnsTakesItsClick)
{
    // The parent's dialog, made before (a window kept between its uses).
    ui::Form dialog;
    dialog.setParent(&parent, Qt::Dialog);
    dialog.resize(200, 100);
    auto *ok = new QPushButton(QStringLiteral("Ok"), &dialog);
    ok->setGeometry(40, 30, 120, 30);
    bool answered = false;
    QObject::connect(ok, &QPushButton::clicked, [&answered] { answered = true; });
    msg.ShowMsg(QStringLiteral("Importazione in corso..."), &parent);
    ui::testing::settle();
    dialog.show();
    ui::testing::settle();

    ui::testing::personClicks(ok, ok->rect().center());

    EXPECT_TRUE(answered);
    EXPECT_FALSE(parentTakesAClick());
    dialog.hide();
}

TEST_F(MessageWindow, AParentThatClosesFirstIsGivenBackEnabled)
{
    msg.ShowMsg(QStringLiteral("Calcolo"), &parent);
    ui::testing::settle();

    parent.Unload();

    EXPECT_TRUE(parent.isEnabled());
    msg.Unload();
    EXPECT_TRUE(parent.isEnabled());
}

TEST_F(MessageWindow, ShowingAgainAfterTheBarReachedItsEndHidesTheFinishedBar)
{
    msg.ShowMsg(QStringLiteral("Calcolo"), &parent);
    msg.StartProgress(2, true);
    msg.Progress(2);
    msg.Hide();

    msg.ShowMsg(QStringLiteral("Ancora"), &parent);

    EXPECT_FALSE(shows("pbNotify"));
    EXPECT_FALSE(shows("shpNotify"));
}

TEST_F(MessageWindow, ALibraryCountWithoutATotalOnlyShowsTheStopButton)
{
    msg.ShowMsg(QStringLiteral("Calcolo"), &parent);

    EXPECT_TRUE(msg.OnProgress(krxeExportTableRow, 0, 7, nullptr, nullptr));

    EXPECT_TRUE(shows("cmdStop"));
    EXPECT_FALSE(shows("pbNotify"));
    EXPECT_EQ(label("lblCount"), QString());
}

TEST_F(MessageWindow, ALoadStartsClearAfterAWindowClosedByAStop)
{
    msg.ShowMsg(QStringLiteral("Calcolo"), &parent);
    msg.StartProgress(10, true);
    prompts->answerMsgBox(ui::vbYes);
    pressEscape();
    msg.Unload();

    msg.ShowMsg(QStringLiteral("Di nuovo"), &parent);

    EXPECT_FALSE(msg.Stopped());
    EXPECT_FALSE(shows("pbNotify"));
}

TEST_F(MessageWindow, TheWindowIsLaidOutWellAndKeptAsAPicture)
{
    msg.ShowMsg(QStringLiteral("Esportazione degli articoli in corso..."), &parent);
    msg.StartProgress(120, true);
    for (int i = 0; i < 37; ++i) msg.Progress();
    clock += 30;
    msg.Progress();

    QStringList faults = ui::testing::layoutFaults(&msg);
    faults.removeAll(QStringLiteral("shpNotify overlaps pbNotify")); // the frame drawn around the bar
    const QString picture = ui::testing::saveWindowArtifact(&msg, QStringLiteral("frmMessage.png"));

    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QFile::exists(picture));
    EXPECT_EQ(label("lblMessage"), "Esportazione degli articoli in corso...");
    EXPECT_EQ(label("lblCount"), "38 / 120");
    EXPECT_EQ(label("lblTime"), "00:01:05");
}

} // namespace
