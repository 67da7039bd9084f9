// The floating notice: a count of consecutive messages, a beep and the
// text red for a second at each, line breaks of CR alone shown as breaks,
// the log from F12.

#include "quorvik/ui/exchange/FloatMessage.h"

#include "quorvik/services/modLogManager.h"

#include "testing/ScopedEnvironment.h"
#include "ui/runtime/Form.h"
#include "ui/runtime/Prompts.h"
#include "ui/testing/UiTestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
namespace mx = quorvik::modMigrateExport;

TEST(FloatMessage, CountsBeepsFlashesAndShowsTheLog)
{
    quorviktest::ScopedUserFolders user;
    auto prompts = std::make_shared<ui::RecordingPrompts>();
    ui::setPrompts(prompts);
    QWidget *window = mx::ShowFloatMessage(u"< INFO >"_s, u"uno\rdue"_s);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), u"frmFloatMsg"_s);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), u"< INFO >"_s);
    auto *text = window->findChild<QPlainTextEdit *>(u"txtMsg"_s);
    auto *count = window->findChild<QLabel *>(u"lblCount"_s);
    EXPECT_EQ(text->toPlainText(), u"uno\ndue"_s);
    EXPECT_EQ(count->text(), QString());
    EXPECT_EQ(prompts->beeps(), 1);
    EXPECT_EQ(text->palette().color(QPalette::Text), QColor(Qt::red));
    auto *restore = window->findChild<QTimer *>(u"tmCtrl"_s);
    ASSERT_TRUE(restore->isActive());
    QMetaObject::invokeMethod(restore, "timeout");
    QTest::qWait(0);
    EXPECT_NE(text->palette().color(QPalette::Text), QColor(Qt::red));

    window->findChild<QCheckBox *>(u"chkBeep"_s)->setChecked(false);
    EXPECT_EQ(mx::ShowFloatMessage(u"< ERRORE >"_s, u"tre"_s), window);
    EXPECT_EQ(count->text(), u"2"_s);
    EXPECT_EQ(prompts->beeps(), 1);
    ui::testing::saveWindowArtifact(window, u"frmFloatMsg.png"_s);

    quorvik::modLogManager::WriteLog({}, {}, false);
    QTest::keyClick(window, Qt::Key_F12);
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"Il registro è vuoto..."_s);
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    ui::setPrompts(nullptr);
}

} // namespace

namespace {

TEST(FloatMessage, ItsTopKeepsClearOfAMaximisedOrMinimisedActiveWindow)
{
    struct Case {
        bool active;
        int state, activeTop, expected;
    };
    // A 768-pixel screen and a 168-pixel notice.
    const Case cases[] = {
        {false, 0, 0, (768 - 168) / 2}, // no active window: centred
        {true, 0, 400, (768 - 168) / 2}, // a normal window: centred too
        {true, 2, 0, 768 / 8},           // maximised: no room above it
        {true, 1, 500, (500 - 168) / 2}, // room above: centred in it
        {true, 2, 168, 0},               // just the room for it
        {true, 2, 167, 768 / 8},
    };
    for (const Case &c : cases)
        EXPECT_EQ(quorvik::modMigrateExport::FloatMessageTop(768, 168, c.active, c.state, c.activeTop), c.expected)
            << c.state << " " << c.activeTop;
}

} // namespace
