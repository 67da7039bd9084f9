#include "quorvik/documents/arith/modGlobal_rounding.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/RoundingRanges.h"
#include "quorvik/ui/configuration/frmOptionsRound.h"

#include "kestrel_forms/tests/FormsTestSupport.h"

#include "ui/data/MaskEdBox.h"
#include "ui/design/FormDesign.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Prompts.h"
#include "ui/testing/UiTestSupport.h"

#include "os/UserSettings.h"

#include "com/UserLocale.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using quorvik::clsRoundItem;
using quorvik::program;
using quorvik::roundingRanges;

namespace {

com::Currency money(double amount) { return com::Currency::fromDouble(amount); }

class PriceBands : public kftest::UserScope {
protected:
    void SetUp() override
    {
        kftest::UserScope::SetUp();
        program() = quorvik::ProgramState();
    }
    void TearDown() override { program() = quorvik::ProgramState(); }

    static void store(const QString &key, const QString &value)
    {
        vb::SaveSetting(u"Quorvik"_s, u"Configuration"_s, key, value);
    }
    static QString stored(const QString &key)
    {
        return vb::GetSetting(u"Quorvik"_s, u"Configuration"_s, key, u"(none)"_s);
    }
    /// The stored band n as "from|to|step".
    static QString storedBand(int n)
    {
        const QString number = QString::number(n);
        return stored(u"ArrotondaDaPrezzo"_s + number) + u'|' + stored(u"ArrotondaAPrezzo"_s + number) + u'|'
               + stored(u"ArrotondaValore"_s + number);
    }
    static QStringList lines(const quorvik::frmOptionsRound &dialog)
    {
        auto *list = ui::control<ui::ListBox>(&dialog, "lstRanges");
        QStringList texts;
        for (int i = 0; i < list->ListCount(); ++i) texts << list->List(i);
        return texts;
    }
    static void type(quorvik::frmOptionsRound &dialog, const QString &from, const QString &to, const QString &step)
    {
        ui::control<ui::MaskEdBox>(&dialog, "txtFrom")->setText(from);
        ui::control<ui::MaskEdBox>(&dialog, "txtTo")->setText(to);
        ui::control<ui::MaskEdBox>(&dialog, "txtRound")->setText(step);
    }
    QString lastMessage() const { return prompts->msgBoxes().empty() ? QString() : prompts->msgBoxes().back().prompt; }

    com::ScopedUserLocale italian{QLocale(QLocale::Italian, QLocale::Italy)};
};

TEST_F(PriceBands, GapsAreSkippedOnLoadAndTheDialogNumbersTheBandsAgain)
{
    store(u"ArrotondaDaPrezzo1"_s, u"0"_s);
    store(u"ArrotondaAPrezzo1"_s, u"10"_s);
    store(u"ArrotondaValore1"_s, u"0,1"_s);
    store(u"ArrotondaAPrezzo2"_s, u"100"_s);  // no lower bound: 0
    store(u"ArrotondaValore2"_s, u"0,5"_s);
    store(u"ArrotondaDaPrezzo3"_s, u"100"_s);  // no step: no band
    store(u"ArrotondaDaPrezzo4"_s, u"100"_s);
    store(u"ArrotondaAPrezzo4"_s, u"1000"_s);
    store(u"ArrotondaValore4"_s, u"5"_s);
    store(u"ArrotondaValore5"_s, u"cinque"_s);  // an imported text: no band

    quorvik::LoadRoundingRanges();

    const std::vector<clsRoundItem> expected = {
        {money(0), money(10), money(0.1)}, {money(0), money(100), money(0.5)}, {money(100), money(1000), money(5)}};
    ASSERT_EQ(roundingRanges().size(), 3u);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(roundingRanges()[i].FromValue, expected[i].FromValue) << i;
        EXPECT_EQ(roundingRanges()[i].ToValue, expected[i].ToValue) << i;
        EXPECT_EQ(roundingRanges()[i].RoundValue, expected[i].RoundValue) << i;
    }

    quorvik::frmOptionsRound dialog;
    dialog.Load();
    EXPECT_EQ(lines(dialog), (QStringList{u"da  0  a  10   ->  0,1"_s, u"da  0  a  100   ->  0,5"_s,
                                          u"da  100  a  1000   ->  5"_s}));
    dialog.cmdOK_Click();

    EXPECT_EQ(storedBand(1), u"0|10|0,1"_s);
    EXPECT_EQ(storedBand(2), u"0|100|0,5"_s);
    EXPECT_EQ(storedBand(3), u"100|1000|5"_s);
    EXPECT_EQ(storedBand(4), u"(none)|(none)|(none)"_s) << "the old number 4 is removed";
    EXPECT_EQ(storedBand(5), u"(none)|(none)|(none)"_s);
}

TEST_F(PriceBands, AddRefusesIncompleteAndInvertedBandsAndKeepsTheStep)
{
    quorvik::frmOptionsRound dialog;
    dialog.Load();
    struct Case {
        const char *what;
        QString from, to, step, message;
    } const refused[] = {
        {"no lower bound", u""_s, u"10"_s, u"0,1000"_s, u"Devi impostare i parametri di arrotondamento."_s},
        {"no upper bound", u"1"_s, u""_s, u"0,1000"_s, u"Devi impostare i parametri di arrotondamento."_s},
        {"no step", u"1"_s, u"10"_s, u""_s, u"Devi impostare i parametri di arrotondamento."_s},
        {"lower above upper", u"10,01"_s, u"10"_s, u"0,1000"_s, u"La fascia di prezzo non è valida."_s},
        {"no number", u"dieci"_s, u"10"_s, u"0,1000"_s, u"Tipo non corrispondente"_s},
    };
    for (const Case &c : refused) {
        type(dialog, c.from, c.to, c.step);
        dialog.cmdAdd_Click();
        EXPECT_EQ(lastMessage(), c.message) << c.what;
        EXPECT_TRUE(lines(dialog).isEmpty()) << c.what;
    }

    type(dialog, u"5"_s, u"5"_s, u"0,0500"_s);  // equal bounds are a band
    dialog.cmdAdd_Click();
    EXPECT_EQ(lines(dialog), QStringList{u"da  5  a  5   ->  0,05"_s});
    EXPECT_EQ(ui::control<ui::MaskEdBox>(&dialog, "txtFrom")->Text(), QString());
    EXPECT_EQ(ui::control<ui::MaskEdBox>(&dialog, "txtTo")->Text(), QString());
    EXPECT_EQ(ui::control<ui::MaskEdBox>(&dialog, "txtRound")->Text(), u"0,0500"_s);
    EXPECT_TRUE(roundingRanges().empty()) << "nothing is in force before OK";
}

TEST_F(PriceBands, TwelveBandsApplyUntilTheEndAndTenComeBack)
{
    quorvik::frmOptionsRound dialog;
    dialog.Load();
    for (int n = 1; n <= 12; ++n) {
        type(dialog, QString::number(n * 10), QString::number(n * 10 + 9), u"1,0000"_s);
        dialog.cmdAdd_Click();
    }
    dialog.Show();
    ui::testing::saveWindowArtifact(&dialog, u"frmOptionsRound.png"_s);
    EXPECT_TRUE(ui::testing::layoutFaults(&dialog).isEmpty()) << ui::testing::layoutFaults(&dialog).join(u'|').toStdString();
    dialog.cmdOK_Click();

    EXPECT_EQ(roundingRanges().size(), 12u);
    EXPECT_EQ(storedBand(12), u"120|129|1"_s);
    quorvik::LoadRoundingRanges();
    ASSERT_EQ(roundingRanges().size(), 10u);
    EXPECT_EQ(roundingRanges().back().FromValue, money(100));
}

TEST_F(PriceBands, RemoveAndEsciOrBackupModeLeaveTheStoreAsItWas)
{
    store(u"ArrotondaAPrezzo1"_s, u"10"_s);
    store(u"ArrotondaValore1"_s, u"0,1"_s);
    quorvik::LoadRoundingRanges();
    {
        quorvik::frmOptionsRound dialog;
        dialog.Load();
        ui::control<ui::ListBox>(&dialog, "lstRanges")->setListIndex(0);
        dialog.cmdRemove_Click();
        EXPECT_TRUE(lines(dialog).isEmpty());
        dialog.cmdRemove_Click();  // nothing chosen: nothing removed, no error
        dialog.cmdCancel_Click();
    }
    ASSERT_EQ(roundingRanges().size(), 1u);
    EXPECT_EQ(storedBand(1), u"(none)|10|0,1"_s);

    program().BackupMode = true;
    quorvik::frmOptionsRound dialog;
    dialog.Load();
    type(dialog, u"10"_s, u"20"_s, u"0,5000"_s);
    dialog.cmdAdd_Click();
    dialog.cmdOK_Click();
    EXPECT_EQ(roundingRanges().size(), 2u) << "the edited bands apply until the end";
    EXPECT_EQ(storedBand(2), u"(none)|(none)|(none)"_s) << "the store keeps the old ones";
}

TEST_F(PriceBands, StoredBandsRoundAsTheDocumentRulesSay)
{
    // Two overlapping bands: the one added first applies.
    quorvik::frmOptionsRound dialog;
    dialog.Load();
    type(dialog, u"0"_s, u"5"_s, u"0,5000"_s);
    dialog.cmdAdd_Click();
    type(dialog, u"0"_s, u"50"_s, u"1,0000"_s);
    dialog.cmdAdd_Click();
    dialog.cmdOK_Click();
    quorvik::LoadRoundingRanges();

    const quorvik::modGlobal::CurrencyRounding euro{2};
    const quorvik::modGlobal::PriceBands bands{0, false, roundingRanges()};
    // 3.30 in the first band rounds to the half unit, 7.30 only in the second to the unit.
    EXPECT_EQ(quorvik::modGlobal::RoundPriceByBands(money(3.30), bands, euro), money(3.50));
    EXPECT_EQ(quorvik::modGlobal::RoundPriceByBands(money(7.30), bands, euro), money(7));
}

} // namespace
