// "Stampa Automatica Fatture / Vendite..." from the main window's menu: a
// month's sales documents printed, or mailed as PDF files, by the kind of
// run and the customers' wish to have documents sent; the profile and the
// printer chosen once; a document that does not go out tried again,
// skipped or ending the run; an empty month. The document output is
// recorded here: it is the print output support's own.

#include "dataview/DataViewFixture.h"
#include "../../support/SharedChecks.h"

#include "quorvik/ui/printing/frmParam_AutomaticPrint.h"
#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/tools/MainBatchTools.h"

#include "../../support/SaleSequence.h"

#include "ui/testing/UiTestSupport.h"

#include "vy_command/ctlVyCommand.h"

#include "ui/design/FormDesign.h"

#include "datasource/clsDataSource.h"

#include "com/Runtime.h"
#include "kestrel_forms/tests/FormsTestSupport.h"

namespace {

using namespace Qt::StringLiterals;

class AutomaticPrint : public qvtest::DataViewWindow {
protected:
    void SetUp() override
    {
        DataViewWindow::SetUp();
        if (HasFatalFailure()) return;
        // C1 wants its documents sent, C2 does not.
        auto c1 = complete(u"Clienti"_s, u"Codice='C1'"_s);
        ASSERT_TRUE(c1->RowFirst());
        c1->setColValue(u"InvioDocumenti"_s, true);
        c1->UpdateRow();
        add("Clienti", {{"RagioneSociale", "Zanetti Carla"}, {"Codice", "C2"}});
        sale("C1", QDate(2026, 3, 2));
        sale("C2", QDate(2026, 3, 9));
        sale("C1", QDate(2026, 3, 20));
        sale("C2", QDate(2026, 4, 1));  // another month

        tools().documentOutput.print = [this](std::shared_ptr<clsDataSource> &document, QString &printer,
                                              QString &profile) {
            out << u"stampa "_s + customerOf(*document) + u" "_s + printer + u"/"_s + profile;
            printer = u"P1"_s;
            profile = u"Fattura"_s;
            return succeeds.empty() || takeSuccess();
        };
        tools().documentOutput.mail = [this](std::shared_ptr<clsDataSource> &document, QString &profile, bool doNotOpen,
                                             QString &pdf) {
            out << u"mail "_s + customerOf(*document) + u" "_s + profile + (doNotOpen ? u""_s : u" aperto"_s);
            profile = u"Fattura"_s;
            pdf = u"/tmp/x.pdf"_s;
            return succeeds.empty() || takeSuccess();
        };
        tools().documentOutput.generatorName = [] { return u"Stampante PDF"_s; };
        tools().documentOutput.pdfFolder = [] { return u"/pdf"_s; };
        tools().documentOutput.openFolder = [this](const QString &folder) { out << u"cartella "_s + folder; };
        tools().documentOutput.closeGenerator = [this] { ++closed; };
    }
    quorvik::MainBatchTools &tools() { return window->batchTools(); }
    void sale(const char *customer, QDate day)
    {
        qvtest::SaleSequence s(cn, table(u"Vendite"_s));
        s.header(QString::fromUtf8(customer), u"FATTURA"_s);
        s.document().setColValue(u"Data"_s, com::Variant(com::fromQDateTime(QDateTime(day, QTime()))));
        s.add({articles[0], 1});
        s.confirm();
    }
    static QString customerOf(clsDataSource &document) { return document.ColValueStr(u"Cliente.Codice"_s); }
    bool takeSuccess()
    {
        const bool ok = succeeds.front();
        succeeds.erase(succeeds.begin());
        return ok;
    }
    /// The run of `kind` over March 2026, `answers` to its boxes in turn.
    void run(int16_t kind, std::vector<ui::VbMsgBoxResult> answers, bool show = false, const char *customer = nullptr)
    {
        tools().askAutomaticPrint = [=, this](quorvik::batch::AutomaticPrintParameters &p) {
            EXPECT_EQ(vb::Day(p.date).toLong(), 31) << "the current month's last day proposed";
            p.date = com::Variant(com::fromQDateTime(QDateTime(QDate(2026, 3, 15), QTime())));
            p.kind = kind;
            p.showDocument = show;
            if (customer) p.customer = row(u"Clienti"_s, u"Codice"_s, QString::fromUtf8(customer))->RowOID();
            return true;
        };
        prompts->clear();
        for (ui::VbMsgBoxResult a : answers) prompts->answerMsgBox(a);
        out.clear();
        closed = 0;
        ASSERT_TRUE(window->frame().runCommand(u"mnuTool_StampaAutomatica"_s));
        ui::testing::settle();
    }
    QStringList asked() { return qvtest::promptTexts(*prompts); }

    QStringList out;
    std::vector<bool> succeeds;
    int closed = 0;
};

const QString kDone = u"OPERAZIONE COMPLETATA."_s;
const QString kMailQuestion =
    u"Ogni messaggio (e-mail) verrà inviato mediante il Client di posta predefinito (vedi configurazione di "
    u"Stampante PDF), quindi potrebbe essere necessaria una conferma di INVIO per ogni documento...\r\rConfermi ?"_s;

// The four kinds over March: mail to C1 (who wants documents sent), print
// for C2, mail to all, print for all; the profile (and printer) the first
// document used serves the next; a mailing without the documents shown
// ends by opening the folder of the sales PDFs.
TEST_P(AutomaticPrint, EachKindTakesItsCustomersDocumentsOfTheMonth)
{
    const struct {
        int16_t kind;
        QStringList out;
        QStringList asked;
    } cases[] = {
        {0, {u"mail C1 "_s, u"mail C1 Fattura"_s, u"cartella /pdf/Vendite"_s},
         {kMailQuestion, u"OPERAZIONE COMPLETATA.\r(verrà aperta la cartella con i files PDF delle Vendite)"_s}},
        {1, {u"stampa C2 /"_s}, {kDone}},
        {2, {u"mail C1 "_s, u"mail C2 Fattura"_s, u"mail C1 Fattura"_s, u"cartella /pdf/Vendite"_s},
         {kMailQuestion, u"OPERAZIONE COMPLETATA.\r(verrà aperta la cartella con i files PDF delle Vendite)"_s}},
        {3, {u"stampa C1 /"_s, u"stampa C2 P1/Fattura"_s, u"stampa C1 P1/Fattura"_s}, {kDone}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        run(c.kind, {ui::vbYes, ui::vbOK});
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(asked(), c.asked);
        EXPECT_EQ(closed, 1);
    }
    // With the documents shown each PDF opens and the folder does not.
    run(0, {ui::vbYes, ui::vbOK}, true);
    EXPECT_EQ(out, (QStringList{u"mail C1  aperto"_s, u"mail C1 Fattura aperto"_s}));
    EXPECT_EQ(asked(), (QStringList{kMailQuestion, kDone}));
    // One customer's documents only; refusing the mail question sends nothing.
    run(3, {ui::vbOK}, false, "C2");
    EXPECT_EQ(out, QStringList{u"stampa C2 /"_s});
    run(2, {ui::vbNo});
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(asked(), QStringList{kMailQuestion});
}

// A document that does not go out: No tries it again, Yes goes on with
// the next, Cancel ends the run; the only document of a run failing ends
// it at once, no question asked (both cancel the run: the common error box
// lets a cancellation go quietly). An empty month says so.
// The PDF generator is closed after every run.
TEST_P(AutomaticPrint, ADocumentThatDoesNotGoOutIsTriedAgainSkippedOrEndsTheRun)
{
    const QString again = u"Vuoi proseguire con il successivo ?"_s;
    succeeds = {false, true, false, true};
    run(3, {ui::vbNo, ui::vbYes, ui::vbOK});
    EXPECT_EQ(out, (QStringList{u"stampa C1 /"_s, u"stampa C1 P1/Fattura"_s, u"stampa C2 P1/Fattura"_s,
                                u"stampa C1 P1/Fattura"_s}));
    EXPECT_EQ(asked(), (QStringList{again, again, kDone}));
    EXPECT_EQ(closed, 1);

    succeeds = {false};
    run(3, {ui::vbCancel});
    EXPECT_EQ(out.size(), 1);
    EXPECT_EQ(asked(), QStringList{again}) << "the user's own cancellation ends quietly";
    EXPECT_EQ(closed, 1);

    succeeds = {false};
    run(1, {});
    EXPECT_EQ(out, QStringList{u"stampa C2 /"_s});
    EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
    EXPECT_EQ(closed, 1);

    succeeds.clear();
    tools().askAutomaticPrint = [](quorvik::batch::AutomaticPrintParameters &p) {
        p.date = com::Variant(com::fromQDateTime(QDateTime(QDate(2026, 5, 15), QTime())));
        p.kind = 3;
        return true;
    };
    prompts->clear();
    prompts->answerMsgBox(ui::vbOK);
    closed = 0;
    out.clear();
    ASSERT_TRUE(window->frame().runCommand(u"mnuTool_StampaAutomatica"_s));
    ui::testing::settle();
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(asked(), QStringList{u"NESSUN DOCUMENTO DA STAMPARE/INVIARE.\r\r(Verificare la data di Emissione e il "
                                   u"tipo di Invio/Stampa selezionato)"_s});
    EXPECT_EQ(closed, 1);
}

// The menu asks its parameters in the automatic printing's dialog: left
// with "Esci", nothing is printed or mailed.
TEST_P(AutomaticPrint, TheMenuAsksTheParametersAndExitingThemDoesNothing)
{
    quorvik::MainBatchTools fresh(window, window->frame(), view());
    QString caption;
    kftest::whenShown<quorvik::frmParam_AutomaticPrint>([&](quorvik::frmParam_AutomaticPrint &dialog) {
        caption = dialog.Caption();
        ui::control<vy::ctlVyCommand>(&dialog, "cmdCancel")->Click();
    });
    fresh.documentOutput = tools().documentOutput;
    prompts->clear();
    out.clear();
    fresh.mnuTool_StampaAutomatica_Click();
    ui::testing::settle();
    EXPECT_EQ(caption, u"Stampa automatica Fatture /  Ricevute"_s);
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(closed, 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, AutomaticPrint, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
