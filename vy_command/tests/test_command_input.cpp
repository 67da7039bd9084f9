/*
 * Drives a button control with simulated mouse and keyboard input and checks the clicks, key
 * events, caption colours and pictures that result. The fixture builds on CommandOnForm and adds a
 * text log of the key events the button raises. Tests copy state into locals while a key or mouse
 * button is still down, or while a Click handler runs, and compare the copies after the gesture
 * ends. The order of the input steps therefore matters: moving a snapshot past a release changes
 * what it proves.
 */
#include "CommandTestSupport.h"

#include "ui/runtime/KeyCodes.h"

#include "com/ComError.h"

namespace {

using namespace vy;
using vytest::CommandOnForm;

class CommandInput : public CommandOnForm {
protected:
    void SetUp() override
    {
        // The connections below need button to point at a live control, so the base set-up has to
        // run first.
        CommandOnForm::SetUp();
        // The key code arrives by reference, which lets a handler change it; these handlers only
        // read it, so logging does not alter the key. An entry holds the key code and then the
        // shift mask, as in KeyUp(67,5) for C with Alt (4) plus Shift (1).
        QObject::connect(button, &ctlVyCommand::KeyDown, button,
                         [this](int16_t &k, int16_t s) { keys << QStringLiteral("KeyDown(%1,%2)").arg(k).arg(s); });
        QObject::connect(button, &ctlVyCommand::KeyUp, button,
                         [this](int16_t &k, int16_t s) { keys << QStringLiteral("KeyUp(%1,%2)").arg(k).arg(s); });
        QObject::connect(button, &ctlVyCommand::KeyPress, button,
                         [this](int16_t &a) { keys << QStringLiteral("KeyPress(%1)").arg(a); });
    }
    const QPoint outside{300, 150}; // over the form, away from the button
    // Events in order of arrival. Tests that send several keys clear it between cases so that one
    // case cannot satisfy the next.
    QStringList keys;
};

TEST_F(CommandInput, AnyMouseButtonClickingAnUnfocusedButtonFocusesAndClicksItOnce)
{
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        // Each round has to start with the focus elsewhere, because the previous round left it on
        // the button.
        other->setFocus();
        const int before = clicks;

        QTest::mouseMove(button, centre());
        QTest::mousePress(button, b, {}, centre());
        // Read between press and release, so it is the press that must move the focus.
        const bool focused = button->hasFocus();
        QTest::mouseRelease(button, b, {}, centre());

        EXPECT_TRUE(focused) << b;
        EXPECT_EQ(clicks, before + 1) << b;
    }
}

TEST_F(CommandInput, PressingInsideAndReleasingOutsideDoesNotClickUnlessThePointerComesBack)
{
    // With no mouse button held QTest moves the real pointer; while one is
    // held it sends the moves to the pressed widget, as Qt does.
    QTest::mouseMove(button, centre());
    QTest::mousePress(button, Qt::LeftButton, {}, centre());
    // The caption font shrinks from 9 to 8.5 points while pressed, which makes its size a probe
    // for the pressed look.
    const double pressedSize = button->captionFont().pointSizeF();
    QTest::mouseMove(button, outside);
    const double afterLeavingSize = button->captionFont().pointSizeF();
    QTest::mouseRelease(button, Qt::LeftButton, {}, outside);
    const int afterOutside = clicks;

    // The second gesture begins with a move out and back in with no button held, so it does not
    // depend on where the first one ended.
    QTest::mouseMove(button, outside);
    QTest::mouseMove(button, centre());
    QTest::mousePress(button, Qt::LeftButton, {}, centre());
    QTest::mouseMove(button, outside);
    QTest::mouseMove(button, centre()); // back in, still pressed
    QTest::mouseRelease(button, Qt::LeftButton, {}, centre());

    EXPECT_EQ(pressedSize, 8.5);
    EXPECT_EQ(afterLeavingSize, 9.0); // leaving shows the release look
    EXPECT_EQ(afterOutside, 0);
    // The count was still 0 after the release outside, so this single click belongs to the second
    // gesture.
    EXPECT_EQ(clicks, 1);
}

TEST_F(CommandInput, WithoutFocusOnMoveTheReleaseAlwaysComesBackAndClicks)
{
    // This setting alone reverses the outcome: the same press, leave and release outside gave no
    // click in the previous test.
    button->setFocusOnMove(false);

    QTest::mousePress(button, Qt::LeftButton, {}, centre());
    QTest::mouseMove(button, outside);
    QTest::mouseRelease(button, Qt::LeftButton, {}, outside);

    EXPECT_EQ(clicks, 1);
}

TEST_F(CommandInput, SpaceDownShowsThePressedLookAndSpaceUpClicks)
{
    button->setFocus(Qt::TabFocusReason);
    // Taken after focusing, so the comparison is with the focused look and not the unfocused one.
    const ui::PicturePtr atRest = button->currentPicture();

    QTest::keyPress(button, Qt::Key_Space);
    const ui::PicturePtr pressed = button->currentPicture();
    const QColor pressedColour = button->captionColor();
    // Still 0 here and 1 after the release, which ties the click to the key going up.
    const int clicksWhileDown = clicks;
    QTest::keyRelease(button, Qt::Key_Space);

    EXPECT_NE(pressed, atRest);
    EXPECT_EQ(pressedColour, QColor(255, 224, 192));
    EXPECT_EQ(button->captionColor(), QColor(255, 255, 0)); // focused again
    EXPECT_EQ(clicksWhileDown, 0);
    EXPECT_EQ(clicks, 1);
    // Compares pixels, not pointers, so a different Picture object with the same image is
    // accepted.
    EXPECT_EQ(button->currentPicture()->image(), atRest->image());
    EXPECT_EQ(keys, QStringList({"KeyPress(32)"})); // space raises no KeyDown or KeyUp
}

TEST_F(CommandInput, AltWithTheAccessCharacterClicksAndOtherKeysGoToTheHost)
{
    button->setFocus(Qt::TabFocusReason);
    // clicks is the expected increase for the case, and up is the KeyUp entry it must log, or null
    // when none of the KeyUp texts tested below may appear.
    struct Case { Qt::Key key; Qt::KeyboardModifiers mods; int clicks; const char *up; };
    // Access character C responds to Alt alone: adding Shift turns the same key into an ordinary
    // one, logged with mask 4 + 1 = 5. Alt+X neither clicks nor logs KeyUp(88,4).
    const Case cases[] = {
        {Qt::Key_C, Qt::AltModifier, 1, nullptr},
        {Qt::Key_X, Qt::AltModifier, 0, nullptr},
        {Qt::Key_C, Qt::AltModifier | Qt::ShiftModifier, 0, "KeyUp(67,5)"},
        {Qt::Key_C, Qt::NoModifier, 0, "KeyUp(67,0)"},
    };
    for (const auto &c : cases) {
        keys.clear();
        const int before = clicks;

        QTest::keyPress(button, c.key, c.mods);
        QTest::keyRelease(button, c.key, c.mods);

        EXPECT_EQ(clicks - before, c.clicks) << c.key << " " << c.mods;
        EXPECT_EQ(keys.contains(QStringLiteral("KeyUp(67,5)")) || keys.contains(QStringLiteral("KeyUp(67,0)")) ||
                      keys.contains(QStringLiteral("KeyUp(88,4)")),
                  c.up != nullptr)
            << keys.join(QLatin1Char(' ')).toStdString();
        if (c.up) {
            EXPECT_TRUE(keys.contains(QString::fromLatin1(c.up))) << c.up;
        }
    }

    // The button still has the focus, so the Alt+C that clicked in the first case now arrives as
    // plain key events.
    button->setCaption(QString());
    keys.clear();
    QTest::keyPress(button, Qt::Key_C, Qt::AltModifier);
    QTest::keyRelease(button, Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(keys.contains(QStringLiteral("KeyUp(67,4)"))); // no caption: no access key
    EXPECT_TRUE(keys.contains(QStringLiteral("KeyDown(67,4)")));
}

TEST_F(CommandInput, EnterFromTheWindowClicksTheDefaultButtonEscOnlyACancelOne)
{
    button->setDefault(true);
    // The form is its Qt parent and deletes it, so the test must not.
    auto *cancel = new ctlVyCommand(form.get());
    cancel->setGeometry(140, 20, 104, 33);
    cancel->show();
    int cancelClicks = 0;
    QObject::connect(cancel, &ctlVyCommand::Click, cancel, [&] { ++cancelClicks; });

    QTest::keyClick(other, Qt::Key_Return);          // not focused: Enter still clicks it
    QTest::keyClick(other, Qt::Key_Escape);          // no cancel button: nothing
    cancel->setCommandType(ictBigCancel);
    cancel->AccessKeyPress(27);                      // the cancel look answers Esc
    // Back to a plain look, so that the next Esc can only be answered because of the Cancel flag.
    cancel->setCommandType(ictBigBase);
    cancel->setCancel(true);
    QTest::keyClick(other, Qt::Key_Escape);          // the window passes Esc to its cancel button
    button->AccessKeyPress(27);                      // Esc reaching a plain button does nothing
    button->setEnabled(false);
    cancel->setEnabled(false);
    QTest::keyClick(other, Qt::Key_Return);          // disabled: ignored
    QTest::keyClick(other, Qt::Key_Escape);

    // Only the first Return counts here. The two cancel clicks come from AccessKeyPress(27) under
    // the cancel look and from Esc once Cancel is set; the keys sent after disabling add nothing.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(cancelClicks, 2);
}

TEST_F(CommandInput, EnterOnAFocusedButtonClicksItWithoutThePressedLook)
{
    button->setFocus(Qt::TabFocusReason);
    ui::PicturePtr during;
    // Runs inside the click, the one moment at which a pressed picture would be visible. Comparing
    // before and after would miss a brief change.
    QObject::connect(button, &ctlVyCommand::Click, button, [&] { during = button->currentPicture(); });
    const ui::PicturePtr before = button->currentPicture();

    QTest::keyClick(button, Qt::Key_Return);

    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(during, before);
}

TEST_F(CommandInput, HoverChangesOnlyTheCaptionOfAnUnfocusedButton)
{
    QTest::mouseMove(button, centre());
    const QColor hovered = button->captionColor();
    QTest::mouseMove(button, outside); // the button holds the capture and sees the pointer leave
    const QColor left = button->captionColor();
    // Hovering is repeated with the focus on the button: the caption then keeps the focus colour
    // instead of taking the hover colour, and the picture stays the same object.
    button->setFocus(Qt::TabFocusReason);
    const ui::PicturePtr focusedPicture = button->currentPicture();
    QTest::mouseMove(button, centre());
    const QColor focusedHovered = button->captionColor();
    const ui::PicturePtr focusedHoveredPicture = button->currentPicture();

    EXPECT_EQ(hovered, QColor(255, 224, 192));
    EXPECT_EQ(left, QColor(255, 255, 255));
    EXPECT_EQ(focusedHovered, QColor(255, 255, 0));
    EXPECT_EQ(focusedHoveredPicture, focusedPicture);
    EXPECT_EQ(button->Color(), ui::RGB(255, 255, 0)); // Color reads what the caption shows
    EXPECT_EQ(clicks, 0);
}

TEST_F(CommandInput, EnteringFocusWhilePressedKeepsThePressedPicture)
{
    button->setFocusOnMove(false);
    QTest::mousePress(button, Qt::LeftButton, {}, centre()); // focus comes first, then the press
    const ui::PicturePtr pressed = button->currentPicture();
    // No release is ever sent, so the mouse press is still pending while the focus leaves and
    // returns.
    other->setFocus();
    // Puts the pressed picture back by hand, so that the last check isolates what gaining the
    // focus does to it.
    button->ChangePicture(pressed);

    button->setFocus(Qt::TabFocusReason);

    EXPECT_EQ(button->currentPicture(), pressed);
}

TEST_F(CommandInput, TheMouseIsIgnoredWhileTheHostHandlesClick)
{
    int nested = 0;
    QObject::connect(button, &ctlVyCommand::Click, button, [&] {
        EXPECT_TRUE(button->ClickInProgress());
        // Were this press and release to raise Click again, the handler would re-enter itself and
        // both counts would exceed 1.
        QTest::mousePress(button, Qt::LeftButton, {}, centre());
        QTest::mouseRelease(button, Qt::LeftButton, {}, centre());
        ++nested;
    });

    QTest::mouseClick(button, Qt::LeftButton, {}, centre());

    EXPECT_EQ(nested, 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->ClickInProgress());
}

TEST_F(CommandInput, AHandlerThatMovesTheFocusAwayLeavesTheButtonAtRest)
{
    ui::Form dialog;
    dialog.resize(100, 100);
    QObject::connect(button, &ctlVyCommand::Click, button, [&] {
        dialog.Show();
        // Waiting here processes events, so the button loses the focus before its Click handler
        // returns.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    });
    button->setFocus(Qt::TabFocusReason);
    QTest::keyPress(button, Qt::Key_Space);
    const ui::PicturePtr pressed = button->currentPicture();

    QTest::keyRelease(button, Qt::Key_Space);
    // Asks for the normal picture explicitly, giving a reference to compare with the one shown
    // while Space was down.
    button->setPictureView(vptPicture);
    const ui::PicturePtr off = button->currentPicture();

    EXPECT_EQ(clicks, 1);
    EXPECT_NE(pressed, off);
    // White is the resting colour; yellow would mean the button still believes it has the focus.
    EXPECT_EQ(button->captionColor(), QColor(255, 255, 255));
    dialog.Unload();
}

TEST_F(CommandInput, AnErrorEscapingTheHostsClickIsShownAndTheButtonRecovers)
{
    QObject::connect(button, &ctlVyCommand::Click, button,
                     [] { throw com::ComError(5, QStringLiteral("frmTest"), QStringLiteral("Chiamata non valida")); });

    button->AccessKeyPress(13);

    // Must stop the test on failure, since the next line indexes the first box.
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    // The prompt joins the routine name, the error number in brackets and the description; the
    // error's source, frmTest, is not part of it.
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, QStringLiteral("RaiseClick: (5) Chiamata non valida"));
    EXPECT_FALSE(button->ClickInProgress());
    EXPECT_TRUE(button->backgroundTransparent());
}

} // namespace
