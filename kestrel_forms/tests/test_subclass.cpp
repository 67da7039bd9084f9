// Window subclassing: chosen events of a real widget reach the form's
// handler as the old messages; the handler may end them or let them go on,
// and giving the window back restores its own handling.

#include "kestrel_forms/common/clsSubclassWnd.h"
#include "kestrel_forms/common/modForm.h"

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

using kforms::clsSubclassWnd;

// A window that counts the wheel turns it handles itself.
class Picture final : public QWidget {
public:
    // Goes up only when a turn gets through to the widget's own wheelEvent, so 0 after a turn
    // means that the handler kept it.
    int wheels = 0;

protected:
    void wheelEvent(QWheelEvent *e) override
    {
        ++wheels;
        e->accept();
    }
};

struct Heard {
    int32_t message, wParam, lParam;
};

// The form's handler: records each message and ends those it is told to.
class Handler final : public kforms::clsSubclassWndEvents {
public:
    // The last two parameters are references that carry the answer back: leaving them alone lets
    // the message go on, while a value and True end it with that value.
    void OnWindowsMessage(int32_t uMsg, int32_t wParam, int32_t lParam, int32_t &lngReturnValue,
                          bool &bEndWithValue) override
    {
        heard.push_back({uMsg, wParam, lParam});
        // Noted before the handler writes its own answer, so it holds what the caller passed in:
        // True only for 0 and False together.
        startedAt.push_back(lngReturnValue == 0 && !bEndWithValue);
        if (!end) return;
        lngReturnValue = 1;
        bEndWithValue = true;
    }
    bool end = false;
    std::vector<Heard> heard;
    std::vector<bool> startedAt;
};

class Subclassing : public ::testing::Test {
protected:
    void SetUp() override
    {
        picture.resize(200, 100);
        // The listener is set before any test calls Define. The object is also put in modForm's
        // shared slot, which TearDown() empties so that the next test does not find this one's
        // object there.
        subclass = std::make_shared<clsSubclassWnd>();
        subclass->setEventListener(&handler);
        modForm::CurrentSubclassWnd() = subclass;
    }
    void TearDown() override { modForm::CurrentSubclassWnd().reset(); }

    void turnWheel(int delta)
    {
        // The local point (10,20) and the screen point (110,220) differ on purpose, so the checks
        // can tell which of them a message carries. The turn is passed as the angle, with no pixel
        // distance.
        QWheelEvent e(QPointF(10, 20), QPointF(110, 220), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::ShiftModifier, Qt::NoScrollPhase, false);
        // sendEvent delivers before it returns, so the counts and records can be checked at once,
        // without an event loop.
        QApplication::sendEvent(&picture, &e);
    }

    // The subclass object holds plain pointers to the window and the handler. It is declared last
    // so that it is destroyed first, while both still exist.
    Picture picture;
    Handler handler;
    std::shared_ptr<clsSubclassWnd> subclass;
};

TEST_F(Subclassing, AHandlerThatEndsTheWheelKeepsItFromTheWindow)
{
    handler.end = true;
    subclass->Define(&picture, &modForm::SubclassWindowProc, {com::Variant(522)});

    turnWheel(-120);

    ASSERT_EQ(handler.heard.size(), 1u);
    EXPECT_EQ(handler.heard[0].message, 522);
    // A turn of -120 is 0xFF88 in 16 bits, so wParam is 0xFF880004: the shift and the cast give
    // -120 back with its sign, and the low word leaves 4 for Shift.
    EXPECT_EQ(int16_t(handler.heard[0].wParam >> 16), -120) << "the turn in the high word";
    EXPECT_EQ(handler.heard[0].wParam & 0xFFFF, 0x4) << "Shift held";
    EXPECT_EQ(handler.heard[0].lParam, (220 << 16) | 110) << "the screen position";
    EXPECT_TRUE(handler.startedAt[0]) << "the value starts at 0 and False";
    EXPECT_EQ(picture.wheels, 0);
}

TEST_F(Subclassing, AMessageTheHandlerLetsGoReachesTheWindow)
{
    subclass->Define(&picture, &modForm::SubclassWindowProc, {com::Variant(522)});

    turnWheel(120);

    EXPECT_EQ(handler.heard.size(), 1u);
    EXPECT_EQ(picture.wheels, 1);
}

TEST_F(Subclassing, ProcessWMAnswersAsTheListTheSwitchAndTheHandlerSay)
{
    struct Case {
        const char *what;
        bool disabled;
        bool end;
        int32_t message;
        int32_t result;
        size_t heard;
    };
    // The result is the handler's value, 1, only when the message is listed, the object is enabled
    // and the handler ends it; otherwise it is 0. The last column tells "not asked" (0) from
    // "asked, but let go" (1).
    const Case cases[] = {
        {"a listed message the handler ends", false, true, 522, 1, 1},
        {"a listed message the handler lets go", false, false, 522, 0, 1},
        {"a message not in the list", false, true, 513, 0, 0},
        {"any message while disabled", true, true, 522, 0, 0},
    };
    for (const Case &c : cases) {
        handler.heard.clear();
        handler.end = c.end;
        // Define is called again on a window already subclassed, and the list mixes a number with
        // a number given as text. Disabled is set in both directions each round because the object
        // is shared by the rows.
        subclass->Define(&picture, &modForm::SubclassWindowProc, {com::Variant(522), com::Variant(QStringLiteral("5"))});
        subclass->setDisabled(c.disabled);

        // ProcessWM is called directly, with no Qt event behind it, so its return value can be
        // checked for messages that the picture never gets.
        EXPECT_EQ(subclass->ProcessWM(&picture, c.message, 0, 0), c.result) << c.what;
        EXPECT_EQ(handler.heard.size(), c.heard) << c.what;
    }
}

TEST_F(Subclassing, DisabledLetsEveryEventThrough)
{
    handler.end = true;
    subclass->Define(&picture, &modForm::SubclassWindowProc, {com::Variant(522)});
    subclass->setDisabled(true);

    turnWheel(120);

    EXPECT_TRUE(handler.heard.empty());
    EXPECT_EQ(picture.wheels, 1);
}

TEST_F(Subclassing, ReleasingTheObjectGivesTheWindowItsOwnHandlingBack)
{
    handler.end = true;
    subclass->Define(&picture, &modForm::SubclassWindowProc, {com::Variant(522)});
    subclass->TerminateSubclassing();
    subclass->TerminateSubclassing(); // a second call does nothing

    turnWheel(120);
    // The second way to give a window back: no call to TerminateSubclassing, only the last shared
    // pointer dropped. Each release is followed by one turn, which makes the two wheels counted
    // below.
    auto other = std::make_shared<clsSubclassWnd>();
    other->setEventListener(&handler);
    other->Define(&picture, &modForm::SubclassWindowProc, {com::Variant(522)});
    other.reset();
    turnWheel(120);

    EXPECT_FALSE(subclass->isSubclassing());
    EXPECT_TRUE(handler.heard.empty());
    EXPECT_EQ(picture.wheels, 2);
}

TEST_F(Subclassing, AWindowDestroyedFirstIsOnlyForgotten)
{
    // Made on the heap so that it can die before the subclass object; the call to
    // TerminateSubclassing after that must cope with a window that no longer exists.
    auto *window = new QWidget;
    subclass->Define(window, &modForm::SubclassWindowProc, {com::Variant(522)});
    delete window;

    subclass->TerminateSubclassing();

    EXPECT_FALSE(subclass->isSubclassing());
}

TEST_F(Subclassing, MouseAndSizeMessagesCarryTheirOldParameters)
{
    subclass->Define(&picture, &modForm::SubclassWindowProc, {com::Variant(513), com::Variant(5)});

    // Local point (7,9), screen point (107,209). Unlike the wheel, the press must report the local
    // one: lParam is (9 << 16) | 7.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(7, 9), QPointF(7, 9), QPointF(107, 209), Qt::LeftButton,
                      Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(&picture, &press);
    picture.resize(300, 150);
    // The picture is never shown, and Qt holds back the resize event of a hidden widget, so the
    // test sends one itself. That leaves exactly two messages heard: the press and this one.
    QResizeEvent resize(QSize(300, 150), QSize(200, 100));
    QApplication::sendEvent(&picture, &resize);

    ASSERT_EQ(handler.heard.size(), 2u);
    EXPECT_EQ(handler.heard[0].message, 513);
    EXPECT_EQ(handler.heard[0].wParam, 0x1 | 0x8) << "left button and Ctrl";
    EXPECT_EQ(handler.heard[0].lParam, (9 << 16) | 7);
    EXPECT_EQ(handler.heard[1].message, 5);
    // Width in the low word and height in the high word, the new size and not the old one of 200
    // by 100.
    EXPECT_EQ(handler.heard[1].lParam, (150 << 16) | 300);
}

} // namespace
