#include "RecordingForm.h"

#include "ui/controls/TabStrip.h"
#include "ui/data/MaskEdBox.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Screen.h"
#include "ui/runtime/UserControl.h"
#include "ui/testing/UiTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using namespace ui;
using ui::testing::RecordingForm;

// A form with three text boxes, shown and active, with the focus in the first.
class FormInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<RecordingForm>(QStringLiteral("frm"), &log);
        form->recordResize = false;
        for (int i = 0; i < 3; ++i) {
            auto *e = new QLineEdit(form.get());
            e->setObjectName(QStringLiteral("txt%1").arg(i));
            e->setGeometry(10, 10 + 30 * i, 200, 24);
            setTabIndex(e, i);
            edits.push_back(e);
        }
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        edits[0]->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), edits[0]);
        log.clear();
    }
    void TearDown() override
    {
        form->Unload();
        form.reset();
        ui::testing::settle();
    }

    QStringList log;
    std::unique_ptr<RecordingForm> form;
    std::vector<QLineEdit *> edits;
};

TEST_F(FormInput, KeyPreviewSeesKeysBeforeTheControlAndMayChangeOrConsumeThem)
{
    struct Case {
        const char *what;
        Qt::Key key;
        std::function<void(int16_t &)> down;
        std::function<void(int16_t &)> press;
        const char *text; // what the box holds after the key, starting from "xy" with the caret at the end
    };
    const Case cases[] = {
        {"untouched", Qt::Key_A, {}, {}, "xya"},
        {"character replaced", Qt::Key_A, {}, [](int16_t &c) { c = 'A'; }, "xyA"},
        {"character consumed", Qt::Key_A, {}, [](int16_t &c) { c = 0; }, "xy"},
        {"key-down consumed: the character still comes", Qt::Key_A, [](int16_t &k) { k = 0; }, {}, "xya"},
        {"both consumed", Qt::Key_A, [](int16_t &k) { k = 0; }, [](int16_t &c) { c = 0; }, "xy"},
        {"a key without character consumed", Qt::Key_Backspace, [](int16_t &k) { k = 0; },
         [](int16_t &c) { c = 0; }, "xy"},
        {"a key without character passed", Qt::Key_Backspace, {}, [](int16_t &c) { c = 0; }, "x"},
        {"key changed", Qt::Key_Backspace, [](int16_t &k) { k = vbKeyHome; }, [](int16_t &c) { c = 0; }, "xy"},
    };
    form->setKeyPreview(true);
    for (const auto &c : cases) {
        edits[0]->setText(QStringLiteral("xy"));
        form->onKeyDown = [&](int16_t &k, int16_t) { if (c.down) c.down(k); };
        form->onKeyPress = [&](int16_t &a) { if (c.press) c.press(a); };

        QTest::keyClick(edits[0], c.key);

        EXPECT_EQ(edits[0]->text(), QString::fromLatin1(c.text)) << c.what;
    }
    // "key changed": Backspace became Home, so the caret went to the start.
    EXPECT_EQ(edits[0]->cursorPosition(), 0);
}

TEST_F(FormInput, PreviewAndControlHandlersRunInOrderWithTheOldCodes)
{
    form->setKeyPreview(true);
    setKeyDownHandler(edits[0], [&](int16_t &k, int16_t s) { log << QStringLiteral("txt0.KeyDown(%1,%2)").arg(k).arg(s); });
    setKeyPressHandler(edits[0], [&](int16_t &a) { log << QStringLiteral("txt0.KeyPress(%1)").arg(a); });
    setKeyUpHandler(edits[0], [&](int16_t &k, int16_t s) { log << QStringLiteral("txt0.KeyUp(%1,%2)").arg(k).arg(s); });

    QTest::keyClick(edits[0], 'B', Qt::ShiftModifier);
    QTest::keyClick(edits[0], Qt::Key_F2);
    QTest::keyClick(edits[0], Qt::Key_Plus, Qt::KeypadModifier);

    // Shift is a key of its own, as on the old platform.
    EXPECT_EQ(log, QStringList({
                       "frm.KeyDown(16,1)", "txt0.KeyDown(16,1)",
                       "frm.KeyDown(66,1)", "txt0.KeyDown(66,1)", "frm.KeyPress(66)", "txt0.KeyPress(66)",
                       "frm.KeyUp(66,1)", "txt0.KeyUp(66,1)", "frm.KeyUp(16,0)", "txt0.KeyUp(16,0)",
                       "frm.KeyDown(113,0)", "txt0.KeyDown(113,0)", "frm.KeyUp(113,0)", "txt0.KeyUp(113,0)",
                       "frm.KeyDown(107,0)", "txt0.KeyDown(107,0)", "frm.KeyPress(43)", "txt0.KeyPress(43)",
                       "frm.KeyUp(107,0)", "txt0.KeyUp(107,0)",
                   }));
    EXPECT_EQ(edits[0]->text(), QStringLiteral("B+"));
}

TEST_F(FormInput, WithoutKeyPreviewTheFormSeesNoKeysOfItsControls)
{
    QTest::keyClick(edits[0], Qt::Key_A);

    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(edits[0]->text(), QStringLiteral("a"));
}

TEST_F(FormInput, EnterActsAsTabWhereAsked)
{
    QTest::keyClick(edits[0], Qt::Key_Return);
    const bool stayed = edits[0]->hasFocus();
    form->setEnterAsTab(true);
    QTest::keyClick(edits[0], Qt::Key_Return);

    EXPECT_TRUE(stayed);
    EXPECT_TRUE(edits[1]->hasFocus());
}

TEST_F(FormInput, TabIndexRenumbersAndDrivesTheFocusOrder)
{
    setTabIndex(edits[2], 0); // txt2 first: the others shift up by one

    EXPECT_EQ(TabIndex(edits[2]), 0);
    EXPECT_EQ(TabIndex(edits[0]), 1);
    EXPECT_EQ(TabIndex(edits[1]), 2);
    edits[2]->setFocus();
    QTest::keyClick(edits[2], Qt::Key_Tab);
    EXPECT_TRUE(edits[0]->hasFocus());
    QTest::keyClick(edits[0], Qt::Key_Tab);
    EXPECT_TRUE(edits[1]->hasFocus());

    setTabIndex(edits[2], 99); // past the end: last
    EXPECT_EQ(TabIndex(edits[2]), 2);
    EXPECT_EQ(TabIndex(edits[1]), 1);

    setTabStop(edits[0], false); // Tab skips it, the mouse still reaches it
    edits[2]->setFocus();
    QTest::keyClick(edits[2], Qt::Key_Tab);
    EXPECT_TRUE(edits[1]->hasFocus());
    QTest::mouseClick(edits[0], Qt::LeftButton);
    EXPECT_TRUE(edits[0]->hasFocus());
}

TEST_F(FormInput, AWholeTabOrderIsSetAtOnceAndAnOwnedWindowKeepsItsOwn)
{
    // A window the form owns (a pop-up) has controls of its own order.
    auto *popup = new QWidget(form.get(), Qt::Tool);
    auto *inPopup = new QLineEdit(popup);
    setTabIndex(inPopup, 0);

    setTabOrderFirst({edits[2], edits[0]});

    EXPECT_EQ(TabIndex(edits[2]), 0);
    EXPECT_EQ(TabIndex(edits[0]), 1);
    EXPECT_EQ(TabIndex(edits[1]), 2) << "the others follow as they were";
    EXPECT_EQ(TabIndex(inPopup), 0) << "the owned window is not renumbered";
    edits[2]->setFocus();
    QTest::keyClick(edits[2], Qt::Key_Tab);
    EXPECT_TRUE(edits[0]->hasFocus());
}

TEST_F(FormInput, ValidateWithCancelKeepsTheFocusAndVoidsTheClick)
{
    auto *button = new QPushButton(QStringLiteral("OK"), form.get());
    button->setGeometry(10, 120, 80, 24);
    button->show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, button, [&] { ++clicks; });
    bool refuse = true;
    setValidateHandler(edits[0], [&](bool &cancel) {
        log << QStringLiteral("txt0.Validate");
        cancel = refuse;
    });
    QStringList focusLog;
    QObject scope; // ends the connection with the test
    QObject::connect(qApp, &QApplication::focusChanged, &scope, [&](QWidget *, QWidget *now) {
        focusLog << (now ? now->objectName() : QStringLiteral("-"));
    });

    QTest::keyClick(edits[0], Qt::Key_Tab);
    const bool keptByTab = edits[0]->hasFocus();
    QTest::mouseClick(button, Qt::LeftButton);
    const bool keptByMouse = edits[0]->hasFocus();
    edits[2]->setFocus(Qt::OtherFocusReason);
    const bool keptByCode = edits[0]->hasFocus();
    refuse = false;
    QTest::keyClick(edits[0], Qt::Key_Tab);

    EXPECT_TRUE(keptByTab);
    EXPECT_TRUE(keptByMouse);
    EXPECT_TRUE(keptByCode);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(edits[1]->hasFocus());
    EXPECT_EQ(log.count(QStringLiteral("txt0.Validate")), 4);
    // Nothing else ever held the focus until Validate let it go.
    EXPECT_EQ(focusLog.filter(QStringLiteral("txt2")).size(), 0);
    EXPECT_EQ(focusLog.last(), QStringLiteral("txt1"));
}

TEST_F(FormInput, ControlsThatDoNotCauseValidationTakeTheFocusWithoutIt)
{
    setValidateHandler(edits[0], [&](bool &cancel) {
        log << QStringLiteral("txt0.Validate");
        cancel = true;
    });
    setCausesValidation(edits[1], false);

    QTest::keyClick(edits[0], Qt::Key_Tab);
    const bool moved = edits[1]->hasFocus();
    const bool nothingToValidate = form->ValidateControls(); // txt1 has no handler
    edits[0]->setFocus();
    const bool refused = !form->ValidateControls();

    EXPECT_TRUE(moved);
    EXPECT_TRUE(nothingToValidate);
    EXPECT_TRUE(refused);
    EXPECT_EQ(log, QStringList({"txt0.Validate"}));
}

// A control that records what the window passes on to it.
class PassedKeys final : public UserControl {
public:
    explicit PassedKeys(QWidget *parent, bool takesEnter = false) : UserControl(parent), m_takesEnter(takesEnter)
    {
        setFocusPolicy(Qt::StrongFocus);
    }
    bool takesEnterWhenFocused() const override { return m_takesEnter; }
    void AccessKeyPress(int16_t keyAscii) override { passed.push_back(keyAscii); }
    std::vector<int16_t> passed;

private:
    bool m_takesEnter;
};

TEST_F(FormInput, EnterAndEscReachTheDefaultAndCancelControlsBeforeAnyKeyEvent)
{
    form->setKeyPreview(true);
    auto *ok = new PassedKeys(form.get());
    auto *cancel = new PassedKeys(form.get());
    auto *other = new PassedKeys(form.get(), true);
    for (QWidget *w : {static_cast<QWidget *>(ok), static_cast<QWidget *>(cancel), static_cast<QWidget *>(other)})
        w->show(); // placed after the form was shown
    ok->setDefault(true);
    cancel->setCancel(true);
    other->setDefault(true);
    ok->setDefault(true); // only one default: other loses it

    QTest::keyClick(edits[0], Qt::Key_Return);
    QTest::keyClick(edits[0], Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(edits[0], Qt::Key_Escape);
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Return); // a focused button takes Enter itself

    EXPECT_EQ(ok->passed, std::vector<int16_t>({13, 13}));
    EXPECT_EQ(cancel->passed, std::vector<int16_t>({27}));
    EXPECT_EQ(other->passed, std::vector<int16_t>({13}));
    EXPECT_FALSE(other->Default());
    EXPECT_EQ(form->defaultControl(), ok);
    EXPECT_EQ(form->cancelControl(), cancel);
    EXPECT_EQ(log.filter(QStringLiteral("KeyDown(13")).size(), 0);
    EXPECT_EQ(log.filter(QStringLiteral("KeyDown(27")).size(), 0);
}

TEST_F(FormInput, KeysStillReachTheFormOnceNoControlHasTheFocus)
{
    // Qt builds each key event at the same place, so a key for the form may
    // come at the address of the last key a control had.
    form->setKeyPreview(true);
    auto *cancel = new PassedKeys(form.get());
    cancel->setCancel(true);
    cancel->show();
    QTest::keyClick(edits[0], Qt::Key_A);
    edits[0]->clearFocus();
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    log.clear();

    QTest::keyClick(form.get(), Qt::Key_F2);
    QTest::keyClick(form.get(), Qt::Key_Escape);
    QTest::keyClick(form.get(), Qt::Key_Escape);

    EXPECT_EQ(log, QStringList({"frm.KeyDown(113,0)", "frm.KeyUp(113,0)", "frm.KeyUp(27,0)", "frm.KeyUp(27,0)"}));
    EXPECT_EQ(cancel->passed, std::vector<int16_t>({27, 27}));
}

TEST_F(FormInput, AKeyAControlLeavesToItsParentsRunsTheHandlersOnce)
{
    form->setKeyPreview(true);
    auto *frame = new QWidget(form.get());
    auto *inner = new PassedKeys(frame); // a control that takes no key itself
    frame->show();
    inner->show();
    int innerDowns = 0;
    setKeyDownHandler(inner, [&](int16_t &, int16_t) { ++innerDowns; });
    inner->setFocus();
    log.clear();

    QTest::keyClick(inner, Qt::Key_F3);
    QTest::keyClick(inner, Qt::Key_F3);

    EXPECT_EQ(log, QStringList({"frm.KeyDown(114,0)", "frm.KeyUp(114,0)", "frm.KeyDown(114,0)", "frm.KeyUp(114,0)"}));
    EXPECT_EQ(innerDowns, 2);
}

TEST_F(FormInput, AControlMadeOfAnInnerEditorRunsItsOwnKeyHandlers)
{
    // The focus sits in the masked box's inner editor; the handlers are the
    // box's, as a form sets them.
    auto *box = new MaskEdBox(form.get());
    box->show();
    QStringList heard;
    setKeyDownHandler(box, [&](int16_t &k, int16_t) { heard << QStringLiteral("down %1").arg(k); });
    setKeyPressHandler(box, [&](int16_t &a) {
        heard << QStringLiteral("press %1").arg(a);
        if (a == 13) a = 0;
    });
    setKeyUpHandler(box, [&](int16_t &k, int16_t) { heard << QStringLiteral("up %1").arg(k); });
    box->setFocus();
    ui::testing::settle();
    QWidget *inner = QApplication::focusWidget();
    ASSERT_TRUE(inner && inner != box && box->isAncestorOf(inner));

    QTest::keyClick(inner, Qt::Key_Return);
    QTest::keyClick(inner, Qt::Key_F4);

    EXPECT_EQ(heard, QStringList({"down 13", "press 13", "up 13", "down 115", "up 115"}));
}

TEST_F(FormInput, AValidateOfAControlMadeOfAnInnerEditorCancelsTheFocusMove)
{
    // The handler is the masked box's, as a form sets it; the focus leaves
    // the box's inner editor.
    auto *box = new MaskEdBox(form.get());
    box->setGeometry(10, 100, 200, 24);
    setTabIndex(box, 1);
    box->show();
    int validates = 0;
    bool refuse = true;
    setValidateHandler(box, [&](bool &cancel) {
        ++validates;
        cancel = refuse;
    });
    box->setFocus();
    ui::testing::settle();
    QWidget *inner = QApplication::focusWidget();
    ASSERT_TRUE(inner && inner != box && box->isAncestorOf(inner));

    QTest::keyClick(inner, Qt::Key_Tab);
    const bool keptByTab = inner->hasFocus();
    edits[2]->setFocus(Qt::OtherFocusReason);
    const bool keptByCode = inner->hasFocus();
    // The focus given to the box itself stays inside it: no Validate.
    box->setFocus(Qt::OtherFocusReason);
    const int beforeLetGo = validates;
    refuse = false;
    edits[2]->setFocus(Qt::OtherFocusReason);

    EXPECT_TRUE(keptByTab);
    EXPECT_TRUE(keptByCode);
    EXPECT_EQ(beforeLetGo, 2);
    EXPECT_TRUE(edits[2]->hasFocus());
    EXPECT_EQ(validates, 3);
}

// A tab clicked while a text box holds the focus: the box's Validate runs
// before the strip tells of the new tab, and a refusal keeps both the focus
// and the tab, whether or not the strip is a tab stop; the strip that got
// the focus takes the arrows.
TEST_F(FormInput, AClickedTabRunsTheValidateOfTheControlItTakesTheFocusFrom)
{
    for (const bool tabStop : {true, false}) {
        SCOPED_TRACE(tabStop ? "with a tab stop" : "without a tab stop");
        auto *strip = new TabStrip(form.get());
        strip->setGeometry(10, 120, 400, 40);
        setTabIndex(strip, 3);
        if (!tabStop) setTabStop(strip, false);
        strip->Tabs().Add({}, QStringLiteral("A"), QStringLiteral("Generale"));
        const TabPtr info = strip->Tabs().Add({}, QStringLiteral("B"), QStringLiteral("Info"));
        strip->show();
        ui::testing::settle();
        QStringList seen;
        bool refuse = true;
        setValidateHandler(edits[0], [&](bool &cancel) {
            seen << QStringLiteral("Validate");
            cancel = refuse;
        });
        QObject::connect(strip, &TabStrip::Click, strip, [&] { seen << QStringLiteral("Click ") + strip->SelectedItem()->Key(); });
        edits[0]->setFocus();
        auto *bar = strip->findChild<QTabBar *>();
        const QPoint onInfo = bar->mapFrom(strip, strip->tabRect(info).center());

        QTest::mouseClick(bar, Qt::LeftButton, {}, onInfo);
        const bool keptByRefusal = edits[0]->hasFocus() && !info->Selected();
        refuse = false;
        QTest::mouseClick(bar, Qt::LeftButton, {}, onInfo);
        const bool infoChosen = info->Selected();
        const bool stripFocused = strip->hasFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);

        EXPECT_TRUE(keptByRefusal);
        EXPECT_TRUE(infoChosen);
        EXPECT_TRUE(stripFocused);
        EXPECT_EQ(strip->SelectedItem()->Key(), QStringLiteral("A"));
        EXPECT_EQ(seen, QStringList({"Validate", "Validate", "Click B", "Click A"}));
        setValidateHandler(edits[0], {});
        delete strip;
    }
}

struct KeyCase { int qt; Qt::KeyboardModifiers mods; int16_t code; };
const KeyCase kKeyCases[] = {
    {Qt::Key_A, Qt::NoModifier, 65},      {Qt::Key_Z, Qt::ShiftModifier, 90},  {Qt::Key_5, Qt::NoModifier, 53},
    {Qt::Key_5, Qt::KeypadModifier, 101}, {Qt::Key_F1, Qt::NoModifier, 112},   {Qt::Key_F12, Qt::NoModifier, 123},
    {Qt::Key_Return, Qt::NoModifier, 13}, {Qt::Key_Enter, Qt::KeypadModifier, 13},
    {Qt::Key_Escape, Qt::NoModifier, 27}, {Qt::Key_Plus, Qt::KeypadModifier, 107},
    {Qt::Key_Minus, Qt::KeypadModifier, 109}, {Qt::Key_Minus, Qt::NoModifier, 189},
    {Qt::Key_Exclam, Qt::ShiftModifier, 49}, {Qt::Key_Insert, Qt::NoModifier, 45},
    {Qt::Key_Delete, Qt::NoModifier, 46}, {Qt::Key_PageDown, Qt::NoModifier, 34},
    {Qt::Key_Space, Qt::NoModifier, 32},  {Qt::Key_Period, Qt::KeypadModifier, 110},
    {Qt::Key_unknown, Qt::NoModifier, 0}, {Qt::Key_MediaPlay, Qt::NoModifier, 0},
};

TEST(KeyCodes, QtKeysBecomeTheOldCodesAndBack)
{
    for (const auto &c : kKeyCases) {
        EXPECT_EQ(keyCodeFromQt(c.qt, c.mods), c.code) << std::hex << c.qt;
        if (c.code == 0 || c.code == 13 || c.code == 49) continue;
        Qt::KeyboardModifiers keypad;
        const int back = qtKeyFromKeyCode(c.code, &keypad);
        EXPECT_EQ(keyCodeFromQt(back, keypad), c.code) << c.code;
    }
    EXPECT_EQ(shiftFromQt(Qt::ShiftModifier | Qt::AltModifier), vbShiftMask | vbAltMask);
    EXPECT_EQ(qtFromShift(vbCtrlMask), Qt::KeyboardModifiers(Qt::ControlModifier));
}

TEST(KeyCodes, TypedCharactersAreAnsiCodes)
{
    EXPECT_EQ(keyAsciiFromText(QStringLiteral("a")), 97);
    EXPECT_EQ(keyAsciiFromText(QStringLiteral("è")), 232);
    EXPECT_EQ(keyAsciiFromText(QStringLiteral("€")), 128);
    EXPECT_EQ(keyAsciiFromText(QStringLiteral("\u4e00")), 0);
    EXPECT_EQ(keyAsciiFromText(QString()), 0);
    EXPECT_EQ(textFromKeyAscii(128), QStringLiteral("€"));
    EXPECT_EQ(textFromKeyAscii(0), QString());
    QKeyEvent ctrlC(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"));
    QKeyEvent altC(QEvent::KeyPress, Qt::Key_C, Qt::AltModifier, QStringLiteral("c"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(keyAsciiOf(ctrlC), 3);
    EXPECT_EQ(keyAsciiOf(altC), 0);
    EXPECT_EQ(keyAsciiOf(enter), 13);
}

} // namespace
