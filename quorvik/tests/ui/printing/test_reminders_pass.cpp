// The reminder pass on each engine under the test clock: yearly, monthly
// and one-off rules, the message's markers, no second reminder for the same
// row, a rule naming a dropped table; and the window that lists, postpones
// and closes them and asks to show new ones.

#include "EventsFixture.h"

#include "quorvik/services/modReminders.h"
#include "quorvik/ui/reminders/frmMemo.h"

#include "vy_command/ctlVyCommand.h"

#include "ui/runtime/Prompts.h"
#include "ui/testing/UiTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QTimer>

namespace {

using namespace Qt::StringLiterals;
using qvtest::at;
namespace rem = quorvik::modReminders;

class ReminderPass : public qvtest::WithEvents<qvtest::SalesShop> {
protected:
    void SetUp() override
    {
        WithEvents::SetUp();
        ui::setPrompts(prompts);
        fixClock(at(30, 10)); // Wednesday 30 December 2026
    }
    void TearDown() override
    {
        ui::setPrompts(nullptr);
        WithEvents::TearDown();
    }
    com::Variant customer(const char *code, const char *name, const com::Variant &born)
    {
        return add("Clienti", {{"Codice", code}, {"RagioneSociale", name}, {"DataNascita", born}});
    }
    com::Variant rule(int recurrence, int days, const QString &message, const QString &table = u"Clienti"_s,
                      const QString &filter = {})
    {
        auto ds = this->table(u"ImpostazioniPromemoria"_s)->GetDataSource(cn, u"1=0"_s);
        return ds->AddRow({{u"NomeTabella"_s, com::Variant(table)},
                           {u"NomeCampoData"_s, com::Variant(u"DataNascita"_s)},
                           {u"GiorniDiPreavviso"_s, com::Variant(int32_t(days))},
                           {u"MinutiDiPreavviso"_s, com::Variant(int32_t(days ? 0 : 10))},
                           {u"MessaggioDiNotifica"_s, com::Variant(message)},
                           {u"FiltroDati"_s, com::Variant(filter)},
                           {u"Ricorrenza"_s, com::Variant(int32_t(recurrence))}});
    }
    QStringList texts(bool all = true)
    {
        QStringList out;
        auto ds = rem::ListReminders(all);
        for (bool more = ds->RowFirst(); more && !ds->EOF_(); more = ds->RowNext()) out << ds->ColValueStr(u"TestoPromemoria"_s);
        out.sort();
        return out;
    }
    std::shared_ptr<ui::RecordingPrompts> prompts = std::make_shared<ui::RecordingPrompts>();
};

TEST_P(ReminderPass, AYearlyBirthdayAcrossTheNewYearIsFoundOnceWithItsMarkersFilled)
{
    customer("C3", "Bianchi Anna", com::Variant(com::fromQDateTime(QDateTime(QDate(1997, 1, 3), QTime(0, 0)))));
    customer("C4", "Verdi Luca", at(20, 0));                  // 20 December: outside the notice
    rule(1, 7, u"Compleanno di <%RagioneSociale%> (<%Codice%>)"_s);
    EXPECT_EQ(rem::RaiseReminders(), 1);
    const QStringList raised = texts();
    ASSERT_EQ(raised.size(), 1);
    EXPECT_TRUE(raised[0].startsWith(u"Compleanno di Bianchi Anna (C3) ("_s)) << raised[0].toStdString();
    auto anna = table(u"Clienti"_s)->GetDataSource(cn, u"Codice='C3'"_s);
    EXPECT_EQ(rem::ReplaceMessageFields(*anna, u"<%Nessuno%>!"_s), u"# Non identificato: Nessuno#!"_s);
    auto ds = rem::ListReminders(true);
    ds->RowFirst();
    EXPECT_TRUE(ds->ColValueStr(u"IDElementoOrigine"_s).endsWith(u"|2026"_s)) << ds->ColValueStr(u"IDElementoOrigine"_s).toStdString();
    // A second pass adds nothing, also once the reminder is closed, and
    // leaves the rule's row as it was.
    ds->EditRow();
    ds->setColValue(u"Chiuso"_s, true);
    ds->UpdateRow();
    const auto signature = [this] {
        return table(u"ImpostazioniPromemoria"_s)->GetDataSource(cn, u"1=1"_s)->ColValueStr(u"vy_Signature"_s);
    };
    const QString before = signature();
    EXPECT_EQ(rem::RaiseReminders(), 0);
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_EQ(signature(), before);
}

TEST_P(ReminderPass, OneOffAndMonthlyRulesAndADroppedTableOrAFilter)
{
    customer("C5", "Rosa Maria", at(32, 0)); // 1 January 2027, 2 days ahead
    customer("C6", "Neri Sara", at(31, 0));   // 31 December
    rule(0, 3, u"Scade <%Codice%>"_s, u"Clienti"_s, u"   "_s);
    EXPECT_EQ(rem::RaiseReminders(), 2);
    EXPECT_EQ(texts().size(), 2);
    EXPECT_EQ(rem::RaiseReminders(), 0);

    cn->ExecuteQueryDirect(u"DELETE FROM Promemoria"_s);
    cn->ExecuteQueryDirect(u"DELETE FROM ImpostazioniPromemoria"_s);
    rule(2, 2, u"Mese <%Codice%>"_s, u"Clienti"_s, u"Codice = 'C6'"_s);
    EXPECT_EQ(rem::RaiseReminders(), 1);
    auto ds = rem::ListReminders(true);
    ds->RowFirst();
    EXPECT_TRUE(ds->ColValueStr(u"IDElementoOrigine"_s).endsWith(u"|12"_s));

    // A rule whose table is gone is passed over and keeps its restart point.
    cn->ExecuteQueryDirect(u"UPDATE ImpostazioniPromemoria SET NomeTabella='Sparita', DataUltimoControllo=NULL"_s);
    EXPECT_EQ(rem::RaiseReminders(), 0);
    auto rules = table(u"ImpostazioniPromemoria"_s)->GetDataSource(cn, u"1=1"_s);
    rules->RowFirst();
    EXPECT_TRUE(rules->ColValueIsNull(u"DataUltimoControllo"_s));
}

TEST(ReminderConditions, TheWindowsDaysAndMonthsByRecurrence)
{
    using qvtest::at;
    EXPECT_EQ(rem::DateCondition(1, u"F"_s, at(30, 10), at(37, 10)),
              u"(DAY(F) <= 6 AND MONTH(F) = 1) OR MONTH(F) < 1 OR (DAY(F) >= 30 AND MONTH(F) = 12) OR MONTH(F) > 12"_s);
    EXPECT_EQ(rem::DateCondition(1, u"F"_s, at(3, 10), at(10, 10)), u"DAY(F) <= 10 AND DAY(F) >= 3 AND MONTH(F) = 12"_s);
    EXPECT_EQ(rem::DateCondition(2, u"F"_s, at(30, 10), at(33, 10)), u"2 >= DAY(F) OR DAY(F) >= 30"_s);
    EXPECT_EQ(rem::DateCondition(2, u"F"_s, at(3, 10), at(10, 10)), u"10 >= DAY(F) AND DAY(F) >= 3"_s);
}

TEST_P(ReminderPass, TheWindowListsPostponesAndClosesAndAsksToShowNewOnes)
{
    customer("C7", "Gialli Ugo", at(31, 0));
    rule(1, 7, u"Auguri <%RagioneSociale%>"_s);
    quorvik::frmMemo memo;
    memo.Load();
    EXPECT_TRUE(memo.timer()->isActive());
    prompts->answerMsgBox(ui::vbNo);
    memo.tmrMemo_Timer();
    ASSERT_FALSE(prompts->msgBoxes().empty());
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"NUOVO/I  PROMEMORIA...\r\rVuoi visualizzare i promemoria ?"_s);
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    auto *list = memo.findChild<QListWidget *>(u"lstMemo"_s);
    ASSERT_EQ(list->count(), 1);
    EXPECT_TRUE(list->item(0)->text().contains(u" - Auguri Gialli Ugo ("_s)) << list->item(0)->text().toStdString();

    // A pass with nothing new asks nothing.
    prompts->clear();
    memo.tmrMemo_Timer();
    EXPECT_TRUE(prompts->msgBoxes().empty());

    // Postponed without an interval: refused; by "1 settimana": out of the due list.
    list->item(0)->setCheckState(Qt::Checked);
    memo.cmdPosponi_Click();
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"Impostare un intervallo di tempo valido"_s);
    memo.findChild<QComboBox *>(u"cmbTimeReminder"_s)->setCurrentIndex(9);
    memo.cmdPosponi_Click();
    EXPECT_EQ(list->count(), 0);
    auto ds = rem::ListReminders(true);
    ds->RowFirst();
    EXPECT_EQ(qvtest::shownAt(ds->ColValue(u"DataProssimaNotifica"_s)), u"06/01 10:00"_s);

    // Shown with "Visualizza Scaduti": closed after one question.
    memo.findChild<QCheckBox *>(u"chkAll"_s)->setChecked(true);
    memo.tmrMemo_Timer();
    ASSERT_EQ(list->count(), 1);
    list->item(0)->setCheckState(Qt::Checked);
    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);
    memo.cmdDelete_Click();
    EXPECT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(list->count(), 0);
    memo.Show();
    ui::testing::saveWindowArtifact(&memo, u"frmMemo.png"_s);
    memo.Unload();
    EXPECT_FALSE(memo.timer()->isActive()) << "no pass once the window is unloaded";
}

INSTANTIATE_TEST_SUITE_P(Engines, ReminderPass, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
