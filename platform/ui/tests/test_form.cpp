/*
 * Checks the life of a form: the order of its events from load to destruction, who may cancel an
 * unload, modal waiting, activation, and its size and position in twips. The forms write their
 * events into a shared list that the tests compare line by line, while callbacks and cancel flags
 * on the forms let a test step in during an event. The loaded-forms collection and the active form
 * belong to the whole process, so the fixture clears up after each test. Where window activation
 * matters, the event loop has to run before the result is read.
 */
#include "RecordingForm.h"

#include "ui/runtime/Screen.h"
#include "ui/runtime/UiErrors.h"
#include "ui/testing/UiTestSupport.h"

#include "com/ComError.h"

#include <QApplication>
#include <QWindow>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using namespace ui;
using ui::testing::RecordingForm;

// Every test starts and ends with no form loaded, so that the loaded-forms
// collection and the active form belong to the test alone.
class Forms_ : public ::testing::Test {
protected:
    // Forms on the stack are gone once the test body has returned, so this loop meets those made
    // with new and still loaded, such as frmB of the first test. The settle lets pending events
    // run before the count is checked.
    void TearDown() override
    {
        for (Form *f : Forms::all()) {
            f->Unload(vbFormCode);
            delete f;
        }
        ui::testing::settle();
        ASSERT_EQ(Forms::Count(), 0);
    }
    // The forms keep a pointer to this list and still write to it when TearDown deletes them, so
    // it belongs to the fixture and not to a test body.
    QStringList log;
};

using ui::testing::errorNumberOf;

TEST_F(Forms_, EventsComeInTheirOrderFromLoadToTerminate)
{
    auto *a = new RecordingForm(QStringLiteral("frmA"), &log);
    auto *b = new RecordingForm(QStringLiteral("frmB"), &log);
    // Turns null when the form is destroyed, which shows that deleteLater really ran.
    QPointer<Form> gone(a);

    a->Show();
    b->Show();
    a->activateWindow();
    const bool unloaded = a->Unload();
    // The deletion waits for the event loop, so frmB's activation is logged before frmA's
    // Terminate.
    a->deleteLater();
    ui::testing::settle();

    EXPECT_TRUE(unloaded);
    EXPECT_EQ(gone, nullptr);
    EXPECT_EQ(log, QStringList({
                       "frmA.Initialize", "frmA.Load", "frmA.Resize", "frmA.Activate",
                       "frmB.Initialize", "frmB.Load", "frmB.Resize", "frmA.Deactivate", "frmB.Activate",
                       "frmB.Deactivate", "frmA.Activate",
                       "frmA.QueryUnload(1)", "frmA.Unload",
                       "frmB.Activate", // the desktop activates the window left
                       "frmA.Terminate",
                   }));
    EXPECT_EQ(Forms::all(), QList<Form *>({b}));
}

// Unload ends the loaded state but not the object. The second Load does nothing, and the one after
// Unload raises Load again without another Initialize.
TEST_F(Forms_, LoadingTwiceRunsLoadOnceAndInitializeOnlyOnce)
{
    RecordingForm f(QStringLiteral("frm"), &log);

    f.Load();
    f.Load();
    f.Unload();
    f.Load();

    EXPECT_EQ(log, QStringList({"frm.Initialize", "frm.Load", "frm.QueryUnload(1)", "frm.Unload", "frm.Load"}));
    EXPECT_TRUE(f.isLoaded());
    EXPECT_FALSE(f.isVisible()); // Load never shows
}

TEST_F(Forms_, QueryUnloadOrUnloadMayCancel)
{
    RecordingForm f(QStringLiteral("frm"), &log);
    f.recordResize = false;
    f.Show();

    f.cancelQueryUnload = true;
    const bool first = f.Unload();
    f.cancelQueryUnload = false;
    f.cancelUnload = true;
    const bool second = f.Unload();

    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_TRUE(f.isLoaded());
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(Forms::Count(), 1);
    // Initialize, Load and Activate take the first three entries, as Resize is not recorded. The
    // first attempt stops at QueryUnload and does not raise Unload; the second gets past
    // QueryUnload and is stopped in Unload.
    EXPECT_EQ(log.mid(3), QStringList({"frm.QueryUnload(1)", "frm.QueryUnload(1)", "frm.Unload"}));
}

// Closing the window passes 0 to QueryUnload, where an Unload call from code passes 1. A refusal
// has to keep the window both visible and loaded.
TEST_F(Forms_, ClosingTheWindowAsksWithTheControlMenuMode)
{
    RecordingForm f(QStringLiteral("frm"), &log);
    f.recordResize = false;
    f.Show();
    f.cancelQueryUnload = true;

    f.close();
    const bool keptOpen = f.isVisible() && f.isLoaded();
    f.cancelQueryUnload = false;
    f.close();

    EXPECT_TRUE(keptOpen);
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(f.isLoaded());
    EXPECT_TRUE(log.contains("frm.QueryUnload(0)"));
}

// The question goes from the owner down to the owned form, which is told 5, and the Unload events
// come back up with the owned form first. A refusal by the owned form therefore stops everything
// before any form has been unloaded.
TEST_F(Forms_, UnloadingAnOwnerUnloadsItsOwnedFormsFirst)
{
    auto *owner = new RecordingForm(QStringLiteral("frmOwner"), &log);
    auto *owned = new RecordingForm(QStringLiteral("frmOwned"), &log);
    owner->recordResize = owned->recordResize = false;
    owner->Show();
    owned->Show(vbModeless, owner);
    log.clear();

    owned->cancelQueryUnload = true;
    const bool refused = owner->Unload();
    owned->cancelQueryUnload = false;
    const bool done = owner->Unload();

    EXPECT_FALSE(refused);
    EXPECT_TRUE(done);
    EXPECT_FALSE(owned->isLoaded());
    EXPECT_EQ(log, QStringList({"frmOwner.QueryUnload(1)", "frmOwned.QueryUnload(5)", "frmOwner.QueryUnload(1)",
                                "frmOwned.QueryUnload(5)", "frmOwned.Unload", "frmOwner.Unload"}));
    delete owner;
}

// The request is held until Load has finished, and Show then goes no further: the log has neither
// Resize nor Activate.
TEST_F(Forms_, UnloadFromInsideLoadTakesEffectWhenLoadEnds)
{
    RecordingForm f(QStringLiteral("frm"), &log);
    f.onLoad = [&] { f.Unload(); };

    f.Show();

    EXPECT_FALSE(f.isLoaded());
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(log, QStringList({"frm.Initialize", "frm.Load", "frm.QueryUnload(1)", "frm.Unload"}));
}

// Show(vbModal) does not return while the dialog is up, so whatever is tested meanwhile has to run
// from its Activate callback.
TEST_F(Forms_, ModalShowWaitsUntilTheFormIsHiddenOrUnloaded)
{
    RecordingForm main(QStringLiteral("frmMain"), &log);
    RecordingForm dlg(QStringLiteral("frmDialog"), &log);
    RecordingForm other(QStringLiteral("frmOther"), &log);
    main.Show();
    int32_t modelessError = 0;
    int32_t twiceError = 0;
    bool modalWhileWaiting = false;
    dlg.onActivate = [&] {
        modalWhileWaiting = dlg.isShownModal();
        modelessError = errorNumberOf([&] { other.Show(); });
        twiceError = errorNumberOf([&] { dlg.Show(vbModal); });
        // The zero timer lets the Activate event finish first; Hide then runs inside the loop in
        // which Show is waiting, and ends it.
        QTimer::singleShot(0, &dlg, [&] { dlg.Hide(); });
    };

    dlg.Show(vbModal, &main);
    const bool hiddenButLoaded = !dlg.isVisible() && dlg.isLoaded();
    dlg.onActivate = [&] { QTimer::singleShot(0, &dlg, [&] { dlg.Unload(); }); };
    // The second showing ends by unloading instead of hiding. It names no owner, and the parent is
    // still the one given the first time.
    dlg.Show(vbModal);

    EXPECT_TRUE(modalWhileWaiting);
    EXPECT_EQ(modelessError, uiErrModelessOverModal);
    EXPECT_EQ(twiceError, uiErrAlreadyShown);
    EXPECT_TRUE(hiddenButLoaded);
    EXPECT_FALSE(dlg.isLoaded());
    EXPECT_FALSE(dlg.isShownModal());
    // The refusal comes before loading, so the refused form has not been loaded as a side effect.
    EXPECT_FALSE(other.isLoaded());
    EXPECT_EQ(dlg.parentWidget(), &main);
    EXPECT_NO_THROW(other.Show()); // no modal form any more
}

TEST_F(Forms_, AFormShownAgainAfterItsUnloadIsActivatedAgainAlsoWithNoOtherWindow)
{
    RecordingForm dlg(QStringLiteral("frmDialog"), &log);
    dlg.recordResize = false;
    bool activeEachTime = true;
    // The callback runs once for each showing and combines the answers, so one showing without an
    // active window makes the result false.
    dlg.onActivate = [&] {
        activeEachTime = activeEachTime && dlg.isActiveWindow();
        QTimer::singleShot(0, &dlg, [&] { dlg.Unload(); });
    };

    for (int i = 0; i < 3; ++i) dlg.Show(vbModal);

    EXPECT_TRUE(activeEachTime) << "its keyboard shortcuts work again";
    EXPECT_EQ(log.count(QStringLiteral("frmDialog.Load")), 3);
    EXPECT_EQ(log.count(QStringLiteral("frmDialog.Activate")), 3) << log.join(QLatin1Char(' ')).toStdString();
}

TEST_F(Forms_, FormsCollectionKeepsLoadOrderAndTheScreenKnowsTheActiveForm)
{
    RecordingForm a(QStringLiteral("frmA")), b(QStringLiteral("frmB")), c(QStringLiteral("frmC"));
    auto *edit = new QLineEdit(&b);

    // Loaded but not shown, and still the first in the collection, which goes by loading order.
    c.Load();
    a.Show();
    b.Show();
    edit->setFocus();
    b.activateWindow();
    a.Unload();

    EXPECT_EQ(Forms::all(), QList<Form *>({&c, &b}));
    EXPECT_EQ(Forms::Count(), 2);
    // Indexes start at 0 and close up after an unload: frmB was at 2 and moves to 1 when frmA
    // goes. Past the end, Item gives null and raises no error.
    EXPECT_EQ(Forms::Item(1), &b);
    EXPECT_EQ(Forms::Item(2), nullptr);
    EXPECT_EQ(Screen::ActiveForm(), &b);
    EXPECT_EQ(Screen::ActiveControl(), edit);
    EXPECT_EQ(b.ActiveControl(), edit);
}

// A notice over a short load ("please wait") is shown and unloaded again
// before a window manager would grant it the activation; asked for, that
// activation comes late and leaves the keyboard to a window nobody sees. A
// form shown without activating is the program's active form while it is
// up, and the window behind it is active again, keys included, once it goes.
TEST_F(Forms_, ANoticeShownWithoutActivatingLeavesTheKeysToTheWindowBehindIt)
{
    RecordingForm main(QStringLiteral("frmMain"), &log);
    auto *search = new QLineEdit(&main);
    main.Show();
    // The main window must hold the activation before the notice appears, or the test could not
    // tell whether the notice took it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.windowHandle()));
    search->setFocus();
    RecordingForm notice(QStringLiteral("frmNotice"), &log);
    notice.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    notice.setAttribute(Qt::WA_ShowWithoutActivating);

    notice.Show(vbModeless, &main);
    // Read while the notice is up, because Unload changes the answer.
    Form *activeWhileShown = Screen::ActiveForm();
    notice.Unload();
    // A window manager's late answer to an activation asked for comes now.
    if (QGuiApplication::platformName() != u"offscreen") QTest::qWait(300);
    ui::testing::settle();
    // The platform delivers the keys to its focus window.
    for (const char key : {'a', 'b', 'c'}) {
        // Looked up again for each key and sent to the window, not to the edit field. Typing
        // straight into the field would succeed even if the focus had gone elsewhere.
        QWindow *focused = QGuiApplication::focusWindow();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, key);
    }

    EXPECT_EQ(activeWhileShown, &notice);
    EXPECT_EQ(QApplication::activeWindow(), &main);
    EXPECT_EQ(Screen::ActiveForm(), &main);
    EXPECT_EQ(search->text(), QStringLiteral("abc"));
}

TEST_F(Forms_, OuterSizeIncludesTheFrameAndInnerSizeIsTheClientArea)
{
    RecordingForm f(QStringLiteral("frm"));
    f.Show();
    const QMargins frame = f.frameMargins();

    // At 15 twips to the pixel this asks for 400 by 300 pixels, frame included. Width and Height
    // give the outer size back, while ScaleWidth, ScaleHeight and Qt's width() leave the frame
    // out.
    f.Move(1500, 750, 6000, 4500);

    EXPECT_DOUBLE_EQ(f.Left(), 1500);
    EXPECT_DOUBLE_EQ(f.Top(), 750);
    EXPECT_DOUBLE_EQ(f.Width(), 6000);
    EXPECT_DOUBLE_EQ(f.Height(), 4500);
    EXPECT_DOUBLE_EQ(f.ScaleWidth(), 6000 - 15.0 * (frame.left() + frame.right()));
    EXPECT_DOUBLE_EQ(f.ScaleHeight(), 4500 - 15.0 * (frame.top() + frame.bottom()));
    EXPECT_EQ(f.width(), 400 - frame.left() - frame.right());
    // 6007.5 twips are 400.5 pixels and round to 400, or 6000 twips; 6022.5 are 401.5 and round to
    // 402, or 6030.
    f.setWidth(6007.5); // halves of a pixel go to the even neighbour
    EXPECT_DOUBLE_EQ(f.Width(), 6000);
    f.setWidth(6022.5);
    EXPECT_DOUBLE_EQ(f.Width(), 6030);
}

TEST_F(Forms_, FormsFirstAppearCentredOnTheScreenOrOnTheirOwner)
{
    RecordingForm owner(QStringLiteral("frmOwner"));
    owner.setGeometry(100, 100, 600, 400);
    owner.Show();
    RecordingForm onScreen(QStringLiteral("frmScreen")), onOwner(QStringLiteral("frmOwned"));
    onScreen.resize(200, 100);
    onOwner.resize(200, 100);
    onScreen.setStartUpPosition(vbStartUpScreen);
    onOwner.setStartUpPosition(vbStartUpOwner);

    onScreen.Show();
    onOwner.Show(vbModeless, &owner);
    const QPoint ownerCentre = owner.frameGeometry().center();

    // The expected centre is that of a 1024 by 768 screen. Two pixels are allowed because odd
    // sizes have no exact centre.
    EXPECT_LE((onScreen.frameGeometry().center() - QPoint(512, 384)).manhattanLength(), 2);
    EXPECT_LE((onOwner.frameGeometry().center() - ownerCentre).manhattanLength(), 2);
    // Hides and moves the form, then shows it again: a second centring would take it away from the
    // corner.
    onOwner.Hide();
    onOwner.move(0, 0);
    onOwner.Show();
    EXPECT_EQ(onOwner.frameGeometry().topLeft(), QPoint(0, 0)); // only the first showing places it
    EXPECT_EQ(errorNumberOf([&] { onOwner.setStartUpPosition(int16_t(4)); }), uiErrInvalidPropertyValue);
}

TEST_F(Forms_, TextIsMeasuredInTwipsInTheFormsFont)
{
    RecordingForm f(QStringLiteral("frm"));
    f.setFont(QFont(QStringLiteral("Arial"), 8));
    const QFontMetrics fm(f.font());

    EXPECT_DOUBLE_EQ(f.TextWidth(QStringLiteral("#")), 15.0 * fm.horizontalAdvance(QLatin1Char('#')));
    // With several lines the widest one gives the width, here "abcd". The height adds up the
    // lines, so two lines at 15 twips to the pixel make 30 times the font height.
    EXPECT_DOUBLE_EQ(f.TextWidth(QStringLiteral("ab\nabcd")), 15.0 * fm.horizontalAdvance(QStringLiteral("abcd")));
    EXPECT_DOUBLE_EQ(f.TextHeight(QStringLiteral("a\nb")), 30.0 * fm.height());
}

TEST_F(Forms_, WindowStateTakesTheOldValuesOnly)
{
    RecordingForm f(QStringLiteral("frm"));
    f.Show();

    f.setWindowState(int16_t(vbMaximized));

    EXPECT_EQ(f.WindowState(), vbMaximized);
    // A state outside the known values is refused with an error and not rounded to a valid one.
    EXPECT_EQ(errorNumberOf([&] { f.setWindowState(int16_t(3)); }), uiErrInvalidPropertyValue);
}

} // namespace
