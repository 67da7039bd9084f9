// The document rules that open windows, on a shop of the program's real
// archive on each engine: the base-list notice of a customer on a sale,
// answered through the prompt double and the recording data forms, and the
// refresh of a sector's article taxes with its questions, its row list and
// its message window, stopped or let run.

#include "quorvik/services/ProgramState.h"
#include "quorvik/ui/rules/modGlobal_priceListNotice.h"
#include "quorvik/ui/rules/modGlobal_sectorTaxes.h"

#include "../../tables/articles/ShopFixture.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/frmDataGrid.h"
#include "kestrel_forms/tests/FormsTestSupport.h"
#include "kestrel_forms/tests/RecordingRowForms.h"

#include "util/modGlobal_errors.h"

#include "vy_command/ctlVyCommand.h"

#include "testing/ScopedEnvironment.h"
#include "ui/design/FormDesign.h"
#include "ui/runtime/Form.h"
#include "ui/runtime/Prompts.h"
#include "ui/testing/UiTestSupport.h"

#include <QLabel>
#include <QTest>
#include <QTimer>

namespace {

using kforms::frmMessage;

// Runs rules that open windows against a prepared shop archive, with answers and window events
// supplied by the test instead of a person. The base fixture installs the prompt double and shows
// an owner window, and the two derived fixtures add the rows their rule reads. A test queues its
// answers first, then calls the rule, then compares the questions asked, the forms opened and the
// values stored. Answers and window handlers have to be in place before the call, because the rule
// asks and shows its windows while it runs.
class WindowRules : public qvtest::Shop {
protected:
    void SetUp() override
    {
        Shop::SetUp();
        ui::setPrompts(prompts);
        owner.setObjectName(QStringLiteral("frmOwner"));
        owner.resize(600, 400);
        owner.Show();
    }
    void TearDown() override
    {
        // The default message window is one shared instance, so it is unloaded here to keep its
        // progress and text from reaching the next test.
        frmMessage::Default().Unload();
        ui::setPrompts(nullptr);
        Shop::TearDown();
    }

    /// The prompts of the message boxes asked so far, each reduced to its first line.
    QStringList asked() const
    {
        // The cut is at the first carriage return and the ends are trimmed: "< AGGIORNAMENTO
        // TASSE/CONTRIBUTI > \r\rSETTORE: ..." becomes "< AGGIORNAMENTO TASSE/CONTRIBUTI >",
        // without the blank before the break.
        QStringList out;
        for (const auto &box : prompts->msgBoxes()) out << box.prompt.section(QLatin1Char('\r'), 0, 0).trimmed();
        return out;
    }

    quorviktest::ScopedUserFolders folders;
    std::shared_ptr<ui::RecordingPrompts> prompts = std::make_shared<ui::RecordingPrompts>();
    // Declared before the recorder that is built from it: members are initialised in declaration
    // order and destroyed in reverse, so the log outlives its writer.
    kftest::RowFormLog forms;
    kftest::RecordingRowForms recording{forms};
    ui::Form owner;
    QWidget *ownerForm = &owner;
};

// ------------------------------------------------------------------ the base-list notice

class BaseListNotice : public WindowRules {
protected:
    // Leaves one unsaved sale and two customers: C1 is given no price list here, while C2 has the
    // list "Ingrosso" as its default. That difference decides which of them the notice concerns.
    void SetUp() override
    {
        WindowRules::SetUp();
        options().Notify_ListinoRicarico = true;
        open();
        quorvik::program().CurrentOperatorOID =
            row(QStringLiteral("Operatori"), QStringLiteral("Nome"), QStringLiteral("Amministratore"))->RowOID();
        const com::Variant wholesale = add("Listini", {{"Descrizione", "Ingrosso"}});
        add("Clienti", {{"RagioneSociale", "Rossi Mario"}, {"Codice", "C1"}});
        const com::Variant second = add("Clienti", {{"RagioneSociale", "Verdi Anna"}, {"Codice", "C2"}});
        // The customer is read back by its key before the link is set. The filter takes "OID=" as
        // a condition, the reference takes "OID:" as a marker before the key.
        auto verdi = complete(QStringLiteral("Clienti"), QStringLiteral("OID=") + second.toString());
        verdi->SetReference(QStringLiteral("ListinoPredefinito"), QStringLiteral("OID:") + wholesale.toString());
        verdi->UpdateRow();
        // The condition 1=0 matches no row, so the sale starts empty and NewRow supplies the only
        // one. It is never saved; the rule works on the row in memory.
        sale = table(QStringLiteral("Vendite"))->GetDataSource(cn, oqoComplete, false, QStringLiteral("1=0"));
        sale->NewRow();
    }
    // Puts the customer on the sale by its code, then calls the rule. The same sale serves each
    // call of a test, so what the rule remembered from one call is still there in the next.
    void tested(const char *customer)
    {
        sale->SetReference(QStringLiteral("Cliente"), QString::fromUtf8(customer));
        quorvik::modGlobal::TestListinoCliente(sale, ownerForm);
    }
    std::shared_ptr<clsDataSource> sale;
};

// The steps depend on their order, since the memo on the sale holds only the last customer tested.
// C1 is asked about, then skipped as unchanged; C2 replaces it in the memo without a question; C1
// then counts as new and is asked about again. That makes two questions and one opened form in
// total.
TEST_P(BaseListNotice, IsAskedOncePerCustomerOfADocumentAndOpensTheCustomerOnYes)
{
    const struct {
        const char *customer;
        ui::VbMsgBoxResult answer;  ///< vbOK: no question expected
        bool formOpened;
    } steps[] = {
        {"C1", ui::vbYes, true},   // the base list without a markup
        {"C1", ui::vbOK, false},   // the same customer again
        {"C2", ui::vbOK, false},   // another list
        {"C1", ui::vbNo, false},   // back to the first: asked again
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(std::string(s.customer) + " after " + std::to_string(prompts->msgBoxes().size()) + " questions");
        const size_t questions = prompts->msgBoxes().size();
        const int formCalls = int(forms.calls.size());
        // An answer is queued only where a question is expected, so none is left over to be taken
        // by a later step.
        if (s.answer != ui::vbOK) prompts->answerMsgBox(s.answer);
        tested(s.customer);
        ASSERT_EQ(prompts->msgBoxes().size(), questions + (s.answer != ui::vbOK ? 1 : 0));
        EXPECT_EQ(int(forms.calls.size()), formCalls + (s.formOpened ? 1 : 0));
        // The memo follows the customer in each step, also for C2, where nothing is asked. Without
        // that, the last step would find C1 still remembered and stay silent.
        EXPECT_EQ(sale->MemoVars(QStringLiteral("TestListinoCliente")).toString(),
                  sale->ColReferenceOID(QStringLiteral("Cliente")).toString());
    }
    const auto &box = prompts->msgBoxes().front();
    EXPECT_EQ(box.prompt, "< ATTENZIONE >\rIl listino di BASE impostato nel Cliente risulta senza ricarico "
                          "predefinito\r\rAggiornare il Listino nel Cliente ?\r\r(per disabilitare questa "
                          "segnalazione vedere Parametri Generali)");
    EXPECT_EQ(box.style, ui::vbYesNo + ui::vbInformation);
    // Two questions were asked but only the Yes of the first step opens a form; the No of the last
    // one adds no call.
    ASSERT_EQ(forms.calls.size(), 1u);
    EXPECT_TRUE(forms.calls.front().endsWith(QStringLiteral("EditRow ListinoPredefinito")))
        << forms.calls.front().toStdString() << ": the customer's form, on its default list";
}

// The switched-off call has to come first and leave the memo empty. Had it stored C1, the second
// call would be silent because the customer is unchanged, and would prove nothing about the
// markup.
TEST_P(BaseListNotice, IsNotAskedWhenSwitchedOffOrWhenTheBaseListHasAMarkup)
{
    options().Notify_ListinoRicarico = false;
    tested("C1");
    EXPECT_TRUE(sale->MemoVars(QStringLiteral("TestListinoCliente")).isEmpty()) << "the memo is left alone";

    options().Notify_ListinoRicarico = true;
    auto base = row(QStringLiteral("Listini"), QStringLiteral("Descrizione"), QStringLiteral("< BASE >"));
    base->setColValue(QStringLiteral("PercentualeRicaricoPredefinito"), 20.0);
    base->UpdateRow();
    tested("C1");

    EXPECT_TRUE(prompts->msgBoxes().empty());
    EXPECT_TRUE(forms.calls.isEmpty());
}

// A TEST_P suite runs only through an instantiation; this one repeats both tests for each value in
// kEngines and names the runs with engineName.
INSTANTIATE_TEST_SUITE_P(Engines, BaseListNotice, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

// ------------------------------------------------------------------ the sector's article taxes

class SectorTaxes : public WindowRules {
protected:
    void SetUp() override
    {
        WindowRules::SetUp();
        open();
        // Creates a tax amount of the given kind and returns its key. The kind is switched on
        // first if it is disabled, and saved only in that case.
        const auto tax = [&](const char *kind, double amount) {
            auto type = row(QStringLiteral("TipiTassa"), QStringLiteral("Descrizione"), QString::fromUtf8(kind));
            if (!type->ColValueBool(QStringLiteral("Abilitato"))) {
                type->setColValue(QStringLiteral("Abilitato"), true);
                type->UpdateRow();
            }
            return add("ImportiTasse", {{"Tipo", QStringLiteral("OID:") + type->RowOID().toString()}, {"Importo", amount}});
        };
        cobat = tax("COBAT", 2);
        raee = tax("RAEE", 0.5);
        const com::Variant ownTax = tax("COBAT", 1);
        batteries = add("Settori", {{"Descrizione", "Batterie"}});
        setSectorTaxes(QStringLiteral("OID:") + cobat.toString());
        const com::Variant other = add("Settori", {{"Descrizione", "Pile"}});
        article("B1", batteries);
        article("B2", batteries);
        // B3 starts like the other two and is then given its own tax of 1, which is what it must
        // keep when the sector is refreshed.
        const com::Variant own = article("B3", batteries);
        article("P1", other);
        auto withOwn = complete(QStringLiteral("Articoli"), QStringLiteral("OID=") + own.toString());
        withOwn->SetReference(QStringLiteral("TasseArticolo"), QStringLiteral("OID:") + ownTax.toString());
        withOwn->UpdateRow();
        // The sector's taxes grow after its articles were written.
        setSectorTaxes(QStringLiteral("OID:") + raee.toString());
        // Written straight to the table, past the data source and its calculations. The 9 matches
        // no tax in the fixture, so any recalculation of P1 would show.
        cn->ExecuteQueryDirect(QStringLiteral("UPDATE Articoli SET ImportoTasseUnitario = 9 WHERE Codice = 'P1'"));
    }
    com::Variant article(const char *code, const com::Variant &sector)
    {
        auto ds = newArticle();
        ds->SetReference(QStringLiteral("Settore"), QStringLiteral("OID:") + sector.toString());
        type(*ds, {{"Codice", code}, {"Descrizione", code}, {"PercentualeRicarico", 30.0}, {"PrezzoVendita", 10.0}});
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(qvtest::saveAsAForm(*ds).toStdString(), "");
        return ds->RowOID();
    }
    // Reads the sector afresh and adds a tax to its defaults: after the calls with 2 and 0.5 the
    // tests expect 2.5 on its articles, not 0.5.
    void setSectorTaxes(const QString &taxes)
    {
        auto sector = complete(QStringLiteral("Settori"), QStringLiteral("OID=") + batteries.toString());
        sector->SetReference(QStringLiteral("TassePredefinite"), taxes);
        sector->UpdateRow();
    }
    /// The unit taxes of B1, B2, B3 and P1.
    std::vector<double> taxes() const
    {
        std::vector<double> out;
        // Sorted by code, so that the positions line up with the expected vectors: B1, B2, B3, P1.
        auto ds = rows(QStringLiteral("Articoli"), QStringLiteral("Codice IN ('B1', 'B2', 'B3', 'P1')"),
                       QStringLiteral("Codice"));
        for (bool more = ds->RowFirst(); more; more = ds->RowNext())
            out.push_back(ds->ColValueNum(QStringLiteral("ImportoTasseUnitario")).toDouble());
        return out;
    }
    /// Refreshes the sector; the refusal, empty when it ran through.
    QString refresh()
    {
        // The sector is read again for each refresh, so the rule sees the taxes as last saved. A
        // Cancel or No to its questions also gives an empty text here; a stop in the message
        // window does not.
        auto sector = complete(QStringLiteral("Settori"), QStringLiteral("OID=") + batteries.toString());
        return qvtest::refusalOf([&] { quorvik::modGlobal::UpdateSectorArticleTaxes(sector, ownerForm); });
    }

    // B1 and B2 as the sector's first tax left them, B3 with its own, P1 of another sector.
    const std::vector<double> stale{2, 2, 1, 9};
    // B1 and B2 take both sector taxes, 2 + 0.5 = 2.5; B3 stays at its own 1 and P1 at the 9
    // written by hand.
    const std::vector<double> refreshed{2.5, 2.5, 1, 9};
    com::Variant cobat, raee, batteries;
};

// The cases share one archive, so the two that must change nothing come before the one that
// updates. In the other order the old values would already be gone.
TEST_P(SectorTaxes, TheArticlesOfTheSectorTakeItsTaxesAfterTheQuestionsAgreeTo)
{
    ASSERT_EQ(taxes(), stale);
    const struct {
        const char *what;
        std::vector<ui::VbMsgBoxResult> answers;
        bool listed;
        QStringList questions;
        std::vector<double> after;
    } cases[] = {
        {"cancelled", {ui::vbCancel}, false, {"< AGGIORNAMENTO TASSE/CONTRIBUTI >"}, stale},
        {"listed, then not wanted", {ui::vbYes, ui::vbNo}, true,
         {"< AGGIORNAMENTO TASSE/CONTRIBUTI >", "Proseguire con l'aggiornamento degli articoli ?"}, stale},
        {"without the list", {ui::vbNo}, false, {"< AGGIORNAMENTO TASSE/CONTRIBUTI >", "OPERAZIONE COMPLETATA."},
         refreshed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        prompts->clear();
        for (const auto answer : c.answers) prompts->answerMsgBox(answer);
        // Stays at -1 if the list window never appears, so the later comparison with 3 fails
        // instead of passing on a default.
        int listedRows = -1;
        bool listReadOnly = false;
        if (c.listed) {
            // Armed before refresh(), which opens the list during its own call. Unloading the
            // window at the end lets the rule go on to its second question.
            kftest::whenShown<kforms::frmDataGrid>([&](kforms::frmDataGrid &w) {
                // The window can be on screen before its rows are open, so events are processed up
                // to 200 times until the data source is there and open.
                for (int i = 0; i < 200 && (!w.DataSource() || w.DataSource()->DataClosed()); ++i) ui::testing::settle();
                listedRows = w.DataSource()->RowCount(true);
                ui::testing::saveWindowArtifact(&w, QStringLiteral("rules-sector-articles.png"));
                listReadOnly = !w.findChild<QWidget *>("cmdAdd")->isEnabled()
                               && !w.findChild<QWidget *>("cmdDelete")->isEnabled();
                w.Unload();
            });
        }
        EXPECT_EQ(refresh().toStdString(), "");
        EXPECT_EQ(asked(), c.questions);
        if (c.listed) {
            // B3 is listed too, although its unit tax stays the same: the list goes by sector, not
            // by whether the amount will change.
            EXPECT_EQ(listedRows, 3) << "the sector's three articles";
            EXPECT_TRUE(listReadOnly) << "nothing added or deleted from the list";
        }
        EXPECT_EQ(taxes(), c.after);
        EXPECT_FALSE(frmMessage::Default().isVisible());
    }
    // The prompts are cleared at the start of each case, so this is the opening question of the
    // last one. Its default button is the second, No.
    const auto &first = prompts->msgBoxes().front();
    EXPECT_EQ(first.prompt, "< AGGIORNAMENTO TASSE/CONTRIBUTI > \r\rSETTORE: Batterie\r\rVuoi visualizzare gli "
                            "articoli che verranno aggiornati ?");
    EXPECT_EQ(first.style, ui::vbYesNoCancel + ui::vbQuestion + ui::vbDefaultButton2);
}

TEST_P(SectorTaxes, AStopInTheMessageWindowCancelsTheRestAndClosesIt)
{
    prompts->answerMsgBox(ui::vbNo);   // no list
    prompts->answerMsgBox(ui::vbYes);  // "Confermi l'interruzione ?"
    auto &msg = frmMessage::Default();
    QString shown;
    bool clicked = false;
    // With an interval of 0 the timer fires whenever events are processed, which lets it act as
    // the user while refresh() is still running.
    QTimer person;
    person.setInterval(0);
    QObject::connect(&person, &QTimer::timeout, [&] {
        // Waits until the rule has set a progress range, so the window is in use when it is
        // clicked. The flag is set before the click, because the click brings up a question and
        // the timer may fire again meanwhile.
        if (clicked || msg.MaxProgress() == 0) return;
        clicked = true;
        shown = ui::control<QLabel>(&msg, "lblMessage")->text();
        ui::testing::saveWindowArtifact(&msg, QStringLiteral("rules-sector-taxes-progress.png"));
        QTest::mouseClick(ui::control<vy::ctlVyCommand>(&msg, "cmdStop"), Qt::LeftButton);
    });
    person.start();
    const QString refusal = refresh();
    // Stopped as soon as the call returns, so the checks below see the window as the rule left it.
    person.stop();

    EXPECT_TRUE(clicked);
    EXPECT_EQ(shown, "Aggiornamento Tasse/Contributi negli articoli del settore Batterie");
    EXPECT_FALSE(refusal.isEmpty()) << "the stop reaches the caller";
    // Exactly two questions: the closing "OPERAZIONE COMPLETATA." must not appear after a stop.
    EXPECT_EQ(asked(), QStringList({"< AGGIORNAMENTO TASSE/CONTRIBUTI >", "Confermi l'interruzione ?"}));
    EXPECT_FALSE(msg.isVisible());
    EXPECT_TRUE(owner.isEnabled()) << "the owner is given back";
    EXPECT_EQ(taxes(), stale) << "stopped before the first article";
}

INSTANTIATE_TEST_SUITE_P(Engines, SectorTaxes, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
