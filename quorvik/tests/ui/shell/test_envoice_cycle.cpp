// The main window's electronic-invoice cycle on both engines, against the
// test's own mail servers: the count of pending invoices and the toolbar's
// alert, the cycle by hand (receipts read, invoices sent, the summary), the
// send command outside the invoices, and the scheduler's automatic run at
// its interval under the fixed clock.

#include "quorvik/reports/modPDFPrint.h"
#include "../../support/SharedChecks.h"
#include "quorvik/ui/printing/PdfGenerator.h"
#include "../../einvoice/MailShop.h"
#include "../../support/AnsweredBoxes.h"

#include "quorvik/ui/shell/einvoice/EnvoiceCommands.h"
#include "kestrel_forms/tests/DesktopOpens.h"

#include "quorvik/services/modZentoFormUtility.h"
#include "../../support/FatturaPA.h"

#include "connection/clsConnection.h"

#include "ui/controls/Toolbar.h"
#include "ui/runtime/Prompts.h"
#include "ui/testing/UiTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;
using qvtest::kYes;
using quorvik::testing::MailTestServer;
namespace ev = quorvik::envoice;

class EnvoiceCycle : public qvtest::MailShop {
protected:
    void SetUp() override
    {
        MailShop::SetUp();
        prompts = std::make_shared<ui::RecordingPrompts>();
        ui::setPrompts(prompts);
        quorvik::modXMLSDIUtility::SetMessageBox({});
        // The program's PDF generator, as the program installs it; its queue
        // does not keep the test waiting for a job that never comes.
        quorvik::pdfgen::Install(folder.filePath(QStringLiteral("spool")));
        quorvik::pdfgen::setJobWaitLimitForTests(50);
        database->DB_SetParam(*cn, QStringLiteral("eEnvoiceStartDate"), QStringLiteral("01/01/2026"));
        // No report profile for the invoices, so no PDF copy is printed:
        // this generator's queue makes no file.
        cn->ExecuteQueryDirect(QStringLiteral("DELETE FROM TabProspettiStampa"));
        toolbar = new ui::Toolbar(&window);
        toolbar->Buttons().Add({}, QStringLiteral("EnvoiceAlert"), QStringLiteral("Fatture"))->setVisible(false);
        host.window = &window;
        host.toolbar = toolbar;
        host.current = [this]() -> std::shared_ptr<clsDataSource> & { return current; };
        host.selectSection = [this](const QString &key) {
            selections << key;
            return true;
        };
        host.selectedSection = [] { return QString(); };
        host.refreshView = [] {};
        host.queueDeferred = [this](const QString &name) { queued << name; };
    }
    void TearDown() override
    {
        quorvik::modPDFPrint::ClosePDFGenerator();
        quorvik::pdfgen::Uninstall();
        ui::setPrompts(nullptr);
        MailShop::TearDown();
    }
    com::Variant confirmedInvoice(const QString &set = {})
    {
        auto s = sale("ALFA", "FATTURA");
        s->add({articles[0], 1, 10});
        s->pay(QStringLiteral("CONTANTI"));
        const com::Variant oid = s->confirm();
        if (!set.isEmpty())
            cn->ExecuteQueryDirect(QStringLiteral("UPDATE Vendite SET ") + set + QStringLiteral(" WHERE OID=") + oid.toString());
        return oid;
    }
    /// An invoice confirmed and sent as 00009 on 14/03/2026, waiting for its outcome.
    com::Variant invoiceSentAs00009()
    {
        return confirmedInvoice(QStringLiteral(
            "StatoInvio=1, DataInvio='2026-03-14 00:00:00', ProgressivoInvio='00009', FileXML='IT01234567897_00009.xml'"));
    }
    /// A receipt of the exchange system in the mailbox, as its certified mail of 14/03/2026 brings it.
    void deliverReceipt(const char *subject, const QString &file, const QByteArray &content)
    {
        mail->deliver(MailTestServer::certifiedMail(qvtest::kSdiAddress, QString::fromLatin1(subject),
                                                    QStringLiteral("Sat, 14 Mar 2026 12:00:00 +0100"), {{file, content}}));
    }
    /// The rejection of 00009: a duplicate (00404).
    void deliverRejectionOf00009()
    {
        deliverReceipt("Scarto", u"IT01234567897_00009_NS_001.xml"_s,
                       "<RicevutaScarto><NomeFile>IT01234567897_00009.xml</NomeFile><ListaErrori><Errore><Codice>00404"
                       "</Codice><Descrizione>Fattura duplicata</Descrizione></Errore></ListaErrori></RicevutaScarto>");
    }
    QString state(const com::Variant &oid) { return invoice(oid)->ColValueStr(QStringLiteral("StatoInvio")); }
    QStringList boxes() const { return qvtest::promptTexts(*prompts); }
    ui::Button &alert() const { return *toolbar->Buttons().Item(com::Variant(QStringLiteral("EnvoiceAlert"))); }

    QWidget window;
    ui::Toolbar *toolbar = nullptr;
    ev::MainWindowHost host;
    std::shared_ptr<clsDataSource> current;
    QStringList selections, queued;
    std::shared_ptr<ui::RecordingPrompts> prompts;
};

TEST_P(EnvoiceCycle, TheAlertCountsThePendingInvoicesAndHidesWithNone)
{
    const com::Variant a = confirmedInvoice(QStringLiteral("StatoInvio=3, DettagliEsitoInvio='00404: duplicata'"));
    const com::Variant b = confirmedInvoice(QStringLiteral("StatoInvio=3, DettagliEsitoInvio='00404: duplicata'"));
    const com::Variant c = confirmedInvoice();
    // A receipt is no invoice to send, nor is an invoice not yet confirmed.
    auto receipt = sale("ALFA", "SCONTRINO FISCALE");
    receipt->add({articles[0], 2, 10});
    receipt->pay(QStringLiteral("CONTANTI"));
    receipt->confirm();
    confirmedInvoice(QStringLiteral("Archiviato=0"));
    int32_t waiting = -1, errors = -1, toSend = -1;

    EXPECT_EQ(ev::GetPendingEnvoiceSummary(waiting, errors, toSend, false),
              u"Identificato [3] fatture rimanenti di cui:\rn. [2] inviate con errori\rn. [1] da inviare");
    EXPECT_EQ(QList<int>({waiting, errors, toSend}), QList<int>({0, 2, 1}));
    EXPECT_TRUE(ev::RefreshEnvoiceAlert(host, false));
    EXPECT_TRUE(alert().Visible());
    EXPECT_EQ(alert().ToolTipText(), u"\r[2] errori\r[1] inviare");

    for (const com::Variant &oid : {a, b, c})
        cn->ExecuteQueryDirect(QStringLiteral("UPDATE Vendite SET StatoInvio=2 WHERE OID=") + oid.toString());
    EXPECT_FALSE(ev::RefreshEnvoiceAlert(host, false));
    EXPECT_FALSE(alert().Visible());
    EXPECT_TRUE(prompts->msgBoxes().empty());
}

// The attachment's print finds no report profile for the invoices.
const QString kNoInvoiceReport =
    QStringLiteral("Report non trovato/i\r\rConfigurare almeno un Report per i dati <Documenti Clienti>...");

TEST_P(EnvoiceCycle, TheCycleByHandReadsTheReceiptsSendsWhatIsLeftAndSumsItUp)
{
    setDetails("SYS_AutoEnvoice", QStringLiteral("True"));
    const com::Variant rejected = invoiceSentAs00009();
    const com::Variant toSend = confirmedInvoice();
    deliverRejectionOf00009();
    prompts->answerMsgBox(ui::vbYes); // Proseguire con l'invio automatico via PEC ?
    qvtest::AnsweredBoxes sending;
    sending.answers = {kYes, kYes}; // go on without the PDF; send it by PEC

    ev::RunElectronicEnvoiceCycle(host, true);

    EXPECT_EQ(state(rejected), u"3");
    EXPECT_EQ(state(toSend), u"1");
    EXPECT_EQ(mail->messages().size(), 2); // the notice, and the invoice sent
    ASSERT_GE(boxes().size(), 3);
    EXPECT_EQ(boxes()[0], u"Sono presenti 1 fatture da inviare...\r\rProseguire con l'invio automatico via PEC ?");
    // No report profile for the invoices: the PDF attachment is not printed.
    EXPECT_EQ(boxes()[1], kNoInvoiceReport);
    EXPECT_EQ(boxes()[2], u"Riepilogo attività mediante PEC:\r\r- 1 CON ERRORE/I\r- 1 INVIATE");
    EXPECT_EQ(sending.prompts.size(), 2);
    EXPECT_TRUE(selections.contains(u"Fatture Rimanenti"));
}

// A receipt cut short lies in the mailbox before the rejection: the cycle
// names it once, reads the rejection after it and sends what is left; run
// again, it names nothing and counts the rejection no more.
TEST_P(EnvoiceCycle, AReceiptCutShortLetsTheCycleReadTheOthersAndSend)
{
    setDetails("SYS_AutoEnvoice", QStringLiteral("True"));
    const com::Variant rejected = invoiceSentAs00009();
    const com::Variant toSend = confirmedInvoice();
    deliverReceipt("Consegna", u"IT01234567897_00008_RC_001.xml"_s,
                   "<RicevutaConsegna><NomeFile>IT01234567897_00008.xml</NomeFile><DataOraConsegna>2026-03-14T10:35");
    deliverRejectionOf00009();
    prompts->answerMsgBox(ui::vbOK);  // the receipt cut short
    prompts->answerMsgBox(ui::vbYes); // Proseguire con l'invio automatico via PEC ?
    qvtest::AnsweredBoxes sending;
    sending.answers = {kYes, kYes};   // go on without the PDF; send it by PEC

    ev::RunElectronicEnvoiceCycle(host, true);

    EXPECT_EQ(state(rejected), u"3");
    EXPECT_EQ(state(toSend), u"1");
    EXPECT_EQ(mail->messages().size(), 3); // the two receipts, and the invoice sent
    ASSERT_GE(boxes().size(), 4) << boxes().join(u" / "_s).toStdString();
    EXPECT_TRUE(boxes()[0].contains(u"IT01234567897_00008_RC_001.xml")) << boxes()[0].toStdString();
    EXPECT_EQ(boxes()[1], u"Sono presenti 1 fatture da inviare...\r\rProseguire con l'invio automatico via PEC ?");
    EXPECT_EQ(boxes()[3], u"Riepilogo attività mediante PEC:\r\r- 1 CON ERRORE/I\r- 1 INVIATE");

    const qsizetype before = boxes().size();
    ev::RunElectronicEnvoiceCycle(host, true);
    EXPECT_EQ(boxes().mid(before), QStringList()) << "nothing named or counted again";
}

TEST_P(EnvoiceCycle, TheSendCommandOutsideTheInvoicesAsksToChooseOneFirst)
{
    current = complete(QStringLiteral("Clienti"), QStringLiteral("1=1"));

    ev::mnuExportFatturaElettronicaPA_Click(host);

    EXPECT_EQ(selections, QStringList{QStringLiteral("Fatture Rimanenti")});
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("Seleziona prima la fattura da inviare")});
    EXPECT_FALSE(ev::EventRunning());
    EXPECT_TRUE(mail->messages().isEmpty());
}

// "Esporta Fattura Elettronica..." writes the current invoice's file
// without sending it, says where, and refuses a receipt.
TEST_P(EnvoiceCycle, TheExportCommandWritesTheCurrentInvoicesFileWithoutSendingIt)
{
    const com::Variant oid = confirmedInvoice();
    current = complete(QStringLiteral("Vendite"), QStringLiteral("OID=") + oid.toString());
    ASSERT_TRUE(current->FindRowOID(oid));
    qvtest::AnsweredBoxes writing;
    writing.answers = {int(modLibTools::vbNo)}; // no PDF copy attached
    kftest::DesktopOpens desktop;               // the file's folder, shown once written

    ev::mnuSave_FatturaElettronica_Click(host);

    const QString file = invoice(oid)->ColValueFileName(QStringLiteral("FileXML"));
    ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    xml::DomDocument written;
    ASSERT_TRUE(written.load(file));
    EXPECT_EQ(qvtest::schemaProblems(written), QString());
    EXPECT_EQ(state(oid), u"0") << "written, not sent";
    EXPECT_TRUE(mail->messages().isEmpty());
    ASSERT_EQ(writing.prompts.size(), 1);
    EXPECT_TRUE(writing.prompts[0].startsWith(u"<ALLEGATO PDF>"_s)) << writing.prompts[0].toStdString();
    EXPECT_EQ(boxes(), QStringList{u"La fattura elettronica è stata generata.\r\rFILE XML:\r"_s + file});
    // A file manager of the session may show the file itself instead.
    EXPECT_TRUE(desktop.opened.isEmpty() || desktop.opened == QStringList{QFileInfo(file).absolutePath()})
        << desktop.opened.join(u' ').toStdString();
    EXPECT_FALSE(ev::EventRunning());

    auto receipt = sale("ALFA", "SCONTRINO FISCALE");
    receipt->add({articles[0], 2, 10});
    receipt->pay(QStringLiteral("CONTANTI"));
    const com::Variant receiptOID = receipt->confirm();
    current = complete(QStringLiteral("Vendite"), QStringLiteral("OID=") + receiptOID.toString());
    ASSERT_TRUE(current->FindRowOID(receiptOID));
    ev::mnuSave_FatturaElettronica_Click(host);
    EXPECT_EQ(boxes().size(), 2);
    EXPECT_EQ(boxes().back(), u"Seleziona prima la fattura da esportare"_s);
    EXPECT_TRUE(invoice(receiptOID)->ColValueStr(QStringLiteral("FileXML")).isEmpty());
}

TEST_P(EnvoiceCycle, TheSchedulerRunsTheAutomaticCycleOnceItsIntervalHasGoneBy)
{
    setDetails("SYS_AutoEnvoice", QStringLiteral("True"));
    setDetails("SYS_AutoEnvoiceMinutes", QStringLiteral("2"));
    const com::Variant toSend = confirmedInvoice();
    ev::AutomaticCycle automatic;
    auto at = [](int minutes, int seconds) { quorvik::clock::fix(QDateTime(QDate(2026, 3, 14), QTime(10, minutes, seconds))); };

    at(0, 0);
    EXPECT_FALSE(ev::AutomaticTick(host, automatic)); // reads the interval
    EXPECT_EQ(automatic.intervalSeconds, 120);
    at(1, 0);
    EXPECT_FALSE(ev::AutomaticTick(host, automatic));
    at(2, 1);
    ev::EventRunning() = true; // an event runs: the tick waits
    EXPECT_FALSE(ev::AutomaticTick(host, automatic));
    ev::EventRunning() = false;
    EXPECT_TRUE(prompts->msgBoxes().empty());
    prompts->answerMsgBox(ui::vbYes); // Proseguire con l'invio automatico via PEC ?
    qvtest::AnsweredBoxes sending;
    sending.answers = {kYes};         // go on without the PDF

    EXPECT_TRUE(ev::AutomaticTick(host, automatic));

    EXPECT_EQ(state(toSend), u"1");
    EXPECT_EQ(mail->messages().size(), 1);
    EXPECT_EQ(sending.prompts.size(), 1) << "quiet: no question before the send";
    // The summary comes as the floating notice, not as a box.
    QPlainTextEdit *text = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == u"frmFloatMsg" && w->isVisible()) {
            text = w->findChild<QPlainTextEdit *>(QStringLiteral("txtMsg"));
            ui::testing::saveWindowArtifact(w, QStringLiteral("FloatMessage-Envoice.png"));
        }
    ASSERT_TRUE(text);
    EXPECT_EQ(text->toPlainText(), u"Riepilogo attività mediante PEC:\n\n- 1 INVIATE");
    // No report profile for the invoices: the PDF attachment is not printed.
    EXPECT_EQ(boxes(), (QStringList{QStringLiteral("Sono presenti 1 fatture da inviare...\r\rProseguire con l'invio automatico via PEC ?"),
                                    kNoInvoiceReport}));
}

// The interval gone by while a person types into another window of the
// program: the automatic cycle asks nothing and waits; back at the main
// window, the next tick runs it and its question comes.
TEST_P(EnvoiceCycle, TheAutomaticCycleWaitsWhileAPersonTypesIntoAnotherWindow)
{
    setDetails("SYS_AutoEnvoice", QStringLiteral("True"));
    setDetails("SYS_AutoEnvoiceMinutes", QStringLiteral("2"));
    confirmedInvoice();
    ev::AutomaticCycle automatic;
    auto at = [](int minutes) { quorvik::clock::fix(QDateTime(QDate(2026, 3, 14), QTime(10, minutes))); };
    at(0);
    ASSERT_FALSE(ev::AutomaticTick(host, automatic));  // reads the interval
    window.show();
    QLineEdit typing;
    typing.setWindowTitle(u"Nuovo cliente"_s);
    typing.show();
    typing.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&typing));
    ui::testing::personClicks(&typing, typing.rect().center());
    ui::testing::personTypes(u"Ross"_s);

    at(3);
    EXPECT_FALSE(ev::AutomaticTick(host, automatic));
    ui::testing::personTypes(u"i"_s);
    EXPECT_TRUE(prompts->msgBoxes().empty()) << boxes().join(u'|').toStdString();
    EXPECT_EQ(typing.text(), u"Rossi"_s);

    typing.close();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    prompts->answerMsgBox(ui::vbNo);  // Proseguire con l'invio automatico via PEC ?
    EXPECT_TRUE(ev::AutomaticTick(host, automatic));
    ASSERT_FALSE(boxes().isEmpty());
    EXPECT_EQ(boxes()[0], u"Sono presenti 1 fatture da inviare...\r\rProseguire con l'invio automatico via PEC ?"_s);
}

TEST_P(EnvoiceCycle, TheImportCommandReadsAChosenFileIntoASupplyAndReleasesItsLockWithTheSupply)
{
    current = complete(QStringLiteral("Forniture"), QStringLiteral("1=0"));
    ui::FileDialogResult chosen;
    chosen.accepted = true;
    chosen.fileNames << qvtest::fatturaPAFolder() + QStringLiteral("/examples/IT01234567890_FPR02.xml");
    prompts->answerFileDialog(chosen);
    answers->answers = std::deque<bool>(8, true); // the example's VAT number fails its check digit

    ev::mnuImportFatturaElettronicaPA_Click(host);

    EXPECT_EQ(selections, QStringList{QStringLiteral("Forniture")});
    ASSERT_TRUE(current->RowAdding()) << boxes().join(u'\n').toStdString();
    EXPECT_EQ(current->ColValueStr(QStringLiteral("Documento")), u"123");
    EXPECT_EQ(current->GetReference(QStringLiteral("Fornitore"))->ColValueStr(QStringLiteral("Codice")), u"IT01234567890");
    EXPECT_FALSE(ev::EventRunning());
    // The lock, given back inside the import's transaction, goes with it:
    // while the supply is offered another workstation's import waits.
    auto supplies = modZentoFormUtility::GetTable(com::Variant(QStringLiteral("Forniture")));
    QString computer, user;
    com::Date since{};
    EXPECT_TRUE(cn->LockedTable(supplies, computer, user, since, true)) << "the lock is kept while the supply is offered";
    current->CancelRow();
    EXPECT_FALSE(cn->LockedTable(supplies, computer, user, since, true)) << "the lock is released";
}

// Where a mailbox was never checked, or its last check left no date, the
// question names no last check: it says from when it would search (a month
// before today); a date stored is named as the last check.
TEST_P(EnvoiceCycle, TheMailboxQuestionNamesALastCheckOnlyWhereADateIsStored)
{
    database->DB_SetParam(*cn, QStringLiteral("SYS_AutoEnvoice"), QStringLiteral("SYS_AutoEnvoice"),
                          com::Variant(QStringLiteral("True")));
    current = complete(QStringLiteral("Forniture"), QStringLiteral("1=0"));
    const QString never = u"Nessun controllo/email effettuato finora: verranno cercate le fatture ricevute dal "
                          "14/02/2026"_s;
    const struct {
        const char *stored;
        QString said;
    } cases[] = {
        {"", never},
        {"non una data", never},
        {"2026-03-01 00:00:00", u"Ultimo controllo/email del 01/03/2026"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        database->DB_SetParam(*cn, QStringLiteral("SYS_PEC_LAST_IMPORT"), QString::fromUtf8(c.stored));
        prompts->clear();
        prompts->answerMsgBox(ui::vbNo);   // a file rather than the mailbox; its dialog is cancelled

        ev::mnuImportFatturaElettronicaPA_Click(host);

        const QStringList asked = boxes().filter(u"Importare le nuove fatture"_s);
        ASSERT_EQ(asked.size(), 1) << boxes().join(u'\n').toStdString();
        EXPECT_EQ(asked.front(), u"Importare le nuove fatture ricevute tramite PEC ?\r\r"_s + c.said
                                     + u"\r\r([No] Per importare un file specifico)"_s);
        EXPECT_EQ(prompts->fileDialogs().size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, EnvoiceCycle, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
