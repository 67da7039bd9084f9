// The command button built from a design table and driven by the keyboard.

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "ui/design/ControlKinds.h"
#include "ui/runtime/Form.h"
#include "ui/testing/UiTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace vy;

// Positions and sizes are in twips, 15 to a pixel: 495 x 375 becomes 33 x 25. A size of 0 is taken
// from the look's picture, and cmdSelect and cmdCancel have no caption here because their looks
// bring one.
const ui::ControlDesign kButtons[] = {
    {"txtName", ui::kind::TextBox, {120, 120, 3000, 300}, {.TabIndex = 0}},
    {"cmdSelect", kind::ctlVyCommand, {120, 600, 0, 0}, {.TabIndex = 1, .Look = ictBigConfirm}},
    {"cmdCancel", kind::ctlVyCommand, {1680, 600, 0, 0}, {.TabIndex = 2, .Look = ictBigCancel}},
    {"cmdAll", kind::ctlVyCommand, {3300, 120, 495, 375},
     {.Caption = "8", .Font = {"Webdings", 9.75, true}, .ToolTipText = "Include tutti i campi", .TabIndex = 3,
      .Look = ictSmallBaseShort}},
    {"cmdPrint", kind::ctlVyCommand, {3300, 600, 1635, 555},
     {.Caption = "&Stampa", .Font = {"Times New Roman", 11.25, true}, .TabIndex = 4, .Look = ictBigBase}},
    {"cmdOff", kind::ctlVyCommand, {120, 1110, 0, 0},
     {.Caption = "&Off", .TabIndex = 5, .Enabled = false, .Look = ictSmallBase}},
};

// Each Click appends the button's name to `clicks`, so one comparison checks which buttons
// clicked, in what order and how often.
class CommandDesign : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<ui::Form>();
        ui::buildForm(form.get(), {.Width = 5400, .Height = 1500}, kButtons);
        for (const char *name : {"cmdSelect", "cmdCancel", "cmdAll", "cmdPrint", "cmdOff"}) {
            auto *b = ui::control<ctlVyCommand>(form.get(), name);
            // `name` is captured by value: it points to a string literal, which outlives the loop,
            // while the loop variable does not.
            QObject::connect(b, &ctlVyCommand::Click, b, [this, name] { clicks << QLatin1String(name); });
        }
        form->Show();
        // Keys sent to the window need it active to find their focus widget; a failure here skips
        // the test's body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override
    {
        form->Unload();
        // The buttons must go before `clicks`, which their handlers write to. As the later member,
        // `clicks` would otherwise be destroyed before the form.
        form.reset();
        ui::testing::settle();
    }
    ctlVyCommand *button(const char *name) const { return ui::control<ctlVyCommand>(form.get(), name); }
    void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // The key goes to the window, not to a chosen button, so it takes the route of a real key
        // through the focus widget and the form.
        QTest::keyClick(form->windowHandle(), key, mods);
    }

    std::unique_ptr<ui::Form> form;
    QStringList clicks;
};

TEST_F(CommandDesign, TheLooksDesignValuesApplyAtRunTime)
{
    // This caption, like Default, Cancel and the other button's caption below, is not in the
    // table: it comes from the Look value.
    EXPECT_EQ(button("cmdSelect")->Caption(), "&Conferma");
    EXPECT_TRUE(button("cmdSelect")->Default());
    EXPECT_EQ(button("cmdCancel")->Caption(), "&Annulla");
    EXPECT_TRUE(button("cmdCancel")->Cancel());
    EXPECT_EQ(button("cmdSelect")->size(), QSize(104, 33)) << "a size of 0 takes the picture's";
    EXPECT_EQ(button("cmdAll")->size(), QSize(33, 25));
    EXPECT_EQ(button("cmdAll")->toolTip(), "Include tutti i campi");
    EXPECT_EQ(button("cmdPrint")->Font()->Name(), "Times New Roman");
    EXPECT_EQ(button("cmdPrint")->Font()->Size(), 11.25);
    EXPECT_FALSE(button("cmdPrint")->Default());
}

TEST_F(CommandDesign, EnterEscAndAccessKeysClickFromAnywhereInTheWindow)
{
    ASSERT_EQ(QApplication::focusWidget(), ui::controlNamed(form.get(), "txtName"));

    press(Qt::Key_Return);
    press(Qt::Key_Escape);
    press(Qt::Key_S, Qt::AltModifier);
    // Read before Alt+C, which belongs to cmdSelect and could move the focus on.
    const bool printFocused = button("cmdPrint")->hasFocus();
    press(Qt::Key_C, Qt::AltModifier);

    EXPECT_EQ(clicks, QStringList({"cmdSelect", "cmdCancel", "cmdPrint", "cmdSelect"}));
    EXPECT_TRUE(printFocused) << "the access key takes the focus, its release clicks";
}

// AccessKeyPress clicks when the letter goes down and sets accessKeyClicked; keyUp uses that flag
// up when the letter is let go. Without it, a letter released with Alt still held would click a
// second time.
TEST_F(CommandDesign, AnAccessKeyPressesItsButtonOnceWhicheverKeyIsLetGoFirst)
{
    QWindow *window = form->windowHandle();
    const struct {
        const char *what;
        bool altUpFirst;
    } orders[] = {{"Alt let go first", true}, {"the letter let go first", false}};
    for (const auto &order : orders) {
        clicks.clear();
        // The round before leaves the focus on the button; both orders have to start from the text
        // box.
        ui::control<QLineEdit>(form.get(), "txtName")->setFocus();

        QTest::keyPress(window, Qt::Key_Alt, Qt::AltModifier);
        QTest::keyPress(window, Qt::Key_S, Qt::AltModifier);
        if (order.altUpFirst) {
            // With Alt already up, the letter's release carries no modifier, so keyUp sees a shift
            // of 0; in the other branch it still sees Alt.
            QTest::keyRelease(window, Qt::Key_Alt, Qt::NoModifier);
            QTest::keyRelease(window, Qt::Key_S, Qt::NoModifier);
        } else {
            QTest::keyRelease(window, Qt::Key_S, Qt::AltModifier);
            QTest::keyRelease(window, Qt::Key_Alt, Qt::NoModifier);
        }
        ui::testing::settle();

        EXPECT_EQ(clicks, QStringList({"cmdPrint"})) << order.what;
    }
}

TEST_F(CommandDesign, AButtonDesignedDisabledStaysSoOnceShownUntilEnabled)
{
    const bool enabledOnceShown = button("cmdOff")->isEnabled();
    press(Qt::Key_O, Qt::AltModifier);
    // A copy taken before the button is enabled, so the click that follows does not show up in it.
    const QStringList whileOff = clicks;
    button("cmdOff")->setEnabled(true);
    press(Qt::Key_O, Qt::AltModifier);

    EXPECT_FALSE(enabledOnceShown);
    EXPECT_TRUE(whileOff.isEmpty());
    // A single entry also shows that the press made while the button was disabled was not kept and
    // delivered later.
    EXPECT_EQ(clicks, QStringList({"cmdOff"}));
}

TEST(CommandSymbols, ASymbolFontCaptionShowsItsSymbol)
{
    struct SymbolCase {
        const char *caption;
        const char16_t *shown;
    };
    // The captions are characters of the symbol font: "7" shows two left triangles, "8" two right
    // ones. "x" has no symbol here and comes out unchanged.
    const SymbolCase cases[] = {
        {"2", u"\u2630"}, {"3", u"\u25C0"}, {"4", u"\u25B6"}, {"5", u"\u25B2"}, {"6", u"\u25BC"},
        {"7", u"\u25C0\u25C0"}, {"8", u"\u25B6\u25B6"}, {"q", u"\u27F3"}, {"r", u"\u2715"}, {"x", u"x"},
    };
    QWidget host;
    // Declared after its parent, the button is destroyed first and takes itself off the host,
    // which then does not delete it again.
    ctlVyCommand b(&host);
    b.resize(40, 25);
    b.setFont(std::make_shared<ui::StdFont>(QStringLiteral("Webdings"), 9.75, true));
    for (const SymbolCase &c : cases) {
        b.setCaption(QString::fromLatin1(c.caption));
        EXPECT_EQ(b.captionText(), QString::fromUtf16(c.shown)) << c.caption;
        EXPECT_EQ(b.Caption(), QString::fromLatin1(c.caption)) << "the caption itself stays";
    }
    b.setFont(std::make_shared<ui::StdFont>(QStringLiteral("Arial"), 9));
    // The same "4" gave a right triangle in Webdings, so the font alone decides whether a caption
    // is translated.
    b.setCaption(QStringLiteral("4"));
    EXPECT_EQ(b.captionText(), "4") << "other fonts show the caption as it is";
}

} // namespace
