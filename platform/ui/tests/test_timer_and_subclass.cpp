#include "ui/controls/Timer.h"
#include "ui/controls/WindowSubclass.h"

#include "ControlsTestSupport.h"
#include "ui/runtime/UiErrors.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

using ui::testing::errorNumberOf;

namespace {

// Runs the event loop until `done` holds or `ms` pass.
bool waitFor(const std::function<bool()> &done, int ms = 2000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

TEST(TimerTest, TicksOnlyWhileEnabledWithAnInterval)
{
    ui::TimerControl timer;
    QSignalSpy ticks(&timer, &ui::TimerControl::Timer);

    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 0);
    QTest::qWait(30);
    const int withoutInterval = ticks.count();
    timer.setEnabled(false);
    timer.setInterval(5);
    QTest::qWait(30);
    const int whileDisabled = ticks.count();
    timer.setEnabled(true);

    EXPECT_EQ(withoutInterval, 0);
    EXPECT_EQ(whileDisabled, 0);
    EXPECT_TRUE(waitFor([&] { return ticks.count() >= 2; }));
    EXPECT_EQ(errorNumberOf([&] { timer.setInterval(65536); }), ui::uiErrInvalidPropertyValue);
    EXPECT_EQ(errorNumberOf([&] { timer.setInterval(-1); }), ui::uiErrInvalidPropertyValue);
    EXPECT_EQ(timer.Interval(), 5);
}

// The deferred-function pattern of the forms: a command writes a name into
// the Tag and enables the timer; the tick disables it, takes the Tag and runs
// the name once.
TEST(TimerTest, TheTagCarriesTheDeferredFunctionToTheTick)
{
    ui::TimerControl tmFunc;
    tmFunc.setInterval(1);
    tmFunc.setEnabled(false);
    QStringList ran;
    QObject::connect(&tmFunc, &ui::TimerControl::Timer, [&] {
        const QString name = tmFunc.Tag();
        tmFunc.setEnabled(false);
        tmFunc.setTag({});
        ran << name;
    });

    tmFunc.setTag("mnuFilterComplex");
    tmFunc.setEnabled(true);
    tmFunc.setTag("mnuAssociateReport");
    tmFunc.setEnabled(true);
    ASSERT_TRUE(waitFor([&] { return !ran.isEmpty(); }));
    QTest::qWait(20);

    EXPECT_EQ(ran, QStringList({"mnuAssociateReport"}));
    EXPECT_FALSE(tmFunc.Enabled());
    EXPECT_TRUE(tmFunc.Tag().isEmpty());
}

class WheelListener final : public ui::WindowMessageListener {
public:
    void OnWindowsMessage(QObject &, QEvent &event, bool &bEndWithValue) override
    {
        seen << event.type();
        if (throwNext) {
            throwNext = false;
            throw com::ComError(5, "test", "handler failed");
        }
        bEndWithValue = consume;
    }
    QList<QEvent::Type> seen;
    bool consume = true;
    bool throwNext = false;
};

// Counts the wheel events that reach the window itself.
class Window final : public QWidget {
public:
    int wheels = 0;
    int keys = 0;

protected:
    void wheelEvent(QWheelEvent *) override { ++wheels; }
    void keyPressEvent(QKeyEvent *) override { ++keys; }
};

void sendWheel(QWidget *w)
{
    QWheelEvent e(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton, {},
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

void sendKey(QWidget *w)
{
    QKeyEvent e(QEvent::KeyPress, Qt::Key_A, {}, "a");
    QApplication::sendEvent(w, &e);
}

TEST(WindowSubclassTest, ListedEventsReachTheListenerWhichMayConsumeThem)
{
    Window window;
    WheelListener listener;
    auto subclass = std::make_unique<ui::WindowSubclass>();
    subclass->Define(&window, {QEvent::Wheel}, &listener);

    sendWheel(&window);                 // consumed
    sendKey(&window);                   // not listed: straight to the window
    listener.consume = false;
    sendWheel(&window);                 // seen and passed on
    subclass->setDisabled(true);
    sendWheel(&window);                 // disabled: not seen
    subclass->setDisabled(false);
    listener.throwNext = true;
    sendWheel(&window);                 // a failing handler consumes it
    sendWheel(&window);                 // and the subclassing goes on
    subclass.reset();
    sendWheel(&window);                 // ended with the object

    EXPECT_EQ(listener.seen, QList<QEvent::Type>({QEvent::Wheel, QEvent::Wheel, QEvent::Wheel, QEvent::Wheel}));
    EXPECT_EQ(window.wheels, 4);
    EXPECT_EQ(window.keys, 1);
}

TEST(WindowSubclassTest, TerminatingTwiceOrAfterTheWindowIsGoneIsHarmless)
{
    WheelListener listener;
    ui::WindowSubclass subclass;
    auto window = std::make_unique<Window>();
    subclass.Define(window.get(), {QEvent::Wheel}, &listener);

    subclass.TerminateSubclassing();
    subclass.TerminateSubclassing();
    sendWheel(window.get());
    subclass.Define(window.get(), {QEvent::Wheel}, &listener);
    window.reset();

    EXPECT_TRUE(listener.seen.isEmpty());
    EXPECT_FALSE(subclass.isSubclassing());
    subclass.TerminateSubclassing();
}

} // namespace
