// The counter's question box: a Yes that follows typed keys beeps and is
// ignored once, Cancel ends the operation with the cancellation 124, the
// repeat-for-all check comes back as the user left it.

#include "quorvik/ui/reminders/frmMsgBeep.h"

#include "kestrel_forms/tests/FormsTestSupport.h"
#include "vy_command/ctlVyCommand.h"

#include "com/ComError.h"
#include "ui/runtime/Prompts.h"

#include <QCheckBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using quorvik::frmMsgBeep;

class QuestionBox : public ::testing::Test {
protected:
    void SetUp() override { ui::setPrompts(prompts); }
    void TearDown() override { ui::setPrompts(nullptr); }
    static void click(frmMsgBeep &box, const char *name)
    {
        box.findChild<vy::ctlVyCommand *>(QString::fromLatin1(name))->Click();
    }
    std::shared_ptr<ui::RecordingPrompts> prompts = std::make_shared<ui::RecordingPrompts>();
};

TEST_F(QuestionBox, AYesAfterTypedKeysBeepsAndIsIgnoredTheNextAnswers)
{
    int beepsOnOpen = -1, stillOpen = 0;
    kftest::whenShown<frmMsgBeep>([&](frmMsgBeep &box) {
        beepsOnOpen = prompts->beeps();
        EXPECT_EQ(box.Caption(), u"Attenzione"_s);
        QTest::keyClicks(&box, u"8001"_s);
        click(box, "cmdYes");
        stillOpen = box.isVisible();
        click(box, "cmdYes");
    });
    bool repeat = false;
    EXPECT_TRUE(frmMsgBeep::ShowMessage(nullptr, u"Articolo non trovato...\r\rVuoi inserirlo ?"_s, {}, false, false, repeat));
    EXPECT_EQ(beepsOnOpen, 1);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(prompts->beeps(), 2);

    // No key typed: Yes at once; the close box answers No.
    kftest::whenShown<frmMsgBeep>([&](frmMsgBeep &box) { click(box, "cmdYes"); });
    EXPECT_TRUE(frmMsgBeep::ShowMessage(nullptr, u"Domanda"_s, {}, false, false, repeat));
    kftest::whenShown<frmMsgBeep>([&](frmMsgBeep &box) { box.Unload(); });
    EXPECT_FALSE(frmMsgBeep::ShowMessage(nullptr, u"Domanda"_s, {}, false, false, repeat));
}

TEST_F(QuestionBox, CancelRaisesTheCancellationAndTheCheckRoundTrips)
{
    bool repeat = false;
    kftest::whenShown<frmMsgBeep>([&](frmMsgBeep &box) {
        EXPECT_EQ(box.Caption(), u"NUOVO ARTICOLO"_s);
        box.findChild<QCheckBox *>(u"chkForAll"_s)->setChecked(true);
        click(box, "cmdNo");
    });
    EXPECT_FALSE(frmMsgBeep::ShowMessage(nullptr, u"Nuovo ?"_s, u"NUOVO ARTICOLO"_s, true, true, repeat));
    EXPECT_TRUE(repeat);
    repeat = false;
    kftest::whenShown<frmMsgBeep>([&](frmMsgBeep &box) { click(box, "cmdNo"); });
    EXPECT_FALSE(frmMsgBeep::ShowMessage(nullptr, u"Nuovo ?"_s, u"NUOVO ARTICOLO"_s, true, true, repeat));
    EXPECT_FALSE(repeat);

    kftest::whenShown<frmMsgBeep>([&](frmMsgBeep &box) {
        EXPECT_TRUE(box.findChild<vy::ctlVyCommand *>(u"cmdCancel"_s)->isVisible());
        click(box, "cmdCancel");
    });
    try {
        frmMsgBeep::ShowMessage(nullptr, u"Nuovo ?"_s, {}, true, false, repeat);
        ADD_FAILURE() << "Cancel must end the operation";
    } catch (const com::ComError &e) {
        EXPECT_EQ(e.number(), int32_t(0x80040000) + 124);
        EXPECT_TRUE(e.description().contains(ui::appTitle())) << e.description().toStdString();
    }
}

} // namespace
