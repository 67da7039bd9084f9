// The activity data window's tries of the certified mailbox on both
// engines, with the values as typed, against the test's own servers: a test
// message sent over SMTPS, the login over IMAPS (refused with a wrong
// password), the exchange system's attachments since a day counted, and the
// activity's QR code that reads back to the data typed.

#include "../../einvoice/MailShop.h"
#include "../../support/SharedChecks.h"
#include "../../support/FatturaPA.h"
#include "kestrel_forms/tests/FormsTestSupport.h"

#include "quorvik/einvoice/modEEnvoiceTools.h"
#include "quorvik/ui/einvoice/EnvoiceTools.h"
#include "quorvik/ui/einvoice/frmDataIdentity.h"

#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel_manager/frmDateSetting.h"

#include "net/MimeMessage.h"

#include "ui/design/FormDesign.h"
#include "ui/plain/Buttons.h"
#include "ui/controls/MonthView.h"
#include "ui/runtime/Prompts.h"

#include <QFile>
#include <QLineEdit>
#include <QTimer>

namespace {

using quorvik::frmDataIdentity;
using quorvik::testing::MailTestServer;

// Shared setup for the certified mailbox tests. Each test scripts its clicks through withWindow
// and then reads, in order, the boxes that the recording prompts collected. The mail server and
// the shop's data come from MailShop, and every test runs once per engine.
class ActivityMail : public qvtest::MailShop {
protected:
    void SetUp() override
    {
        MailShop::SetUp();
        // The recorder is shared between the fixture and the ui layer, so a test can queue answers
        // before the window opens and still read the boxes after it has closed.
        prompts = std::make_shared<ui::RecordingPrompts>();
        ui::setPrompts(prompts);
    }
    void TearDown() override
    {
        // The prompts are installed globally, so they are taken out again here and a later test
        // does not inherit this one's queued answers.
        ui::setPrompts(nullptr);
        MailShop::TearDown();
    }
    static QLineEdit *box(frmDataIdentity &f, const char *name) { return ui::control<QLineEdit>(&f, name); }
    static void click(frmDataIdentity &f, const char *name) { ui::control<ui::CommandButton>(&f, name)->Click(); }
    QStringList boxes() const { return qvtest::promptTexts(*prompts); }
    /// Runs `act` on the window shown modally, then closes it without storing.
    void withWindow(std::function<void(frmDataIdentity &)> act)
    {
        // This has to be registered before Show, because a modal Show does not return until the
        // window is closed. The callback runs while the window is up, and its last step clicks
        // cmdCancel, which is what lets Show return.
        kftest::whenShown<frmDataIdentity>([&](frmDataIdentity &f) {
            act(f);
            ui::control<vy::ctlVyCommand>(&f, "cmdCancel")->Click();
        });
        frmDataIdentity identity;
        identity.Show(ui::vbModal);
    }

    std::shared_ptr<ui::RecordingPrompts> prompts;
};

// The SMTP try: a short address refused, a message that reaches the server
// with the shop's name (as typed) as its sender's name, a refused login said
// in words with the technical text kept for the details; the window tells
// how the protected connection is chosen.
TEST_P(ActivityMail, TheSmtpTryDeliversATestMessageAndRefusesAShortAddress)
{
    // One answer is queued for each click on cmdTestSMTP, in click order: "a@" meets the address
    // check, the second address gets the message, and the third goes with the wrong password.
    prompts->answerInputBox(QStringLiteral("a@"));
    prompts->answerInputBox(QStringLiteral("cliente@pec.test"));
    prompts->answerInputBox(QStringLiteral("cliente@pec.test"));
    QString hint;

    withWindow([&](frmDataIdentity &f) {
        box(f, "txtPEC")->setText(QStringLiteral("bottega@pec.test"));
        box(f, "txtName")->setText(QStringLiteral("Bottega Verdi"));
        // The tooltip is copied out because the window no longer exists once withWindow returns,
        // and the checks on it come after that.
        hint = box(f, "txtPECSMTP")->toolTip();
        click(f, "cmdTestSMTP");
        click(f, "cmdTestSMTP");
        // The first two tries use the password the window opened with. Only the third has a wrong
        // one, so the two earlier results do not depend on it.
        box(f, "txtPECPassword")->setText(QStringLiteral("sbagliata"));
        click(f, "cmdTestSMTP");
    });

    // Stops the test before boxes()[2] is read if a click gave no box or one too many.
    ASSERT_EQ(boxes().size(), 3);
    EXPECT_EQ(boxes().mid(0, 2), (QStringList{QStringLiteral("Indirizzo email di destinazione non valido"),
                                              QStringLiteral("Messaggio inviato, verificare la ricezione nella casella "
                                                             "di posta:\rcliente@pec.test")}));
    // Compared apart from the first two because its text contains the server's host, known only at
    // run time. The closing question offers the technical text rather than showing it at once.
    EXPECT_EQ(boxes()[2], QStringLiteral("Invio dell'email di test tramite SMTP fallito\rInvio SMTP a ") + mail->smtpsHost()
                              + QStringLiteral(": accesso rifiutato dal server di posta, verificare utente e password ..."
                                               "\r\rVisualizzare dettagli ?"));
    EXPECT_TRUE(hint.contains(QStringLiteral("porta 465"))) << hint.toStdString();
    EXPECT_TRUE(hint.contains(QStringLiteral("smtps://"))) << hint.toStdString();
    const QList<QByteArray> sent = mail->messages();
    // Three clicks but one message: neither the short address nor the refused login left anything
    // on the server.
    ASSERT_EQ(sent.size(), 1);
    const net::MimeMessage m = net::MimeMessage::parse(sent[0]);
    EXPECT_EQ(m.header(QStringLiteral("Subject")), u"EMAIL TEST: Quorvik");
    EXPECT_EQ(m.header(QStringLiteral("To")), u"cliente@pec.test");
    // The name stands without quotes, since "Bottega Verdi" has no character that calls for them.
    // A name with full stops, such as "BOTTEGA VERDI S.R.L.", is expected in quotes by the invoice
    // sending tests.
    EXPECT_EQ(m.header(QStringLiteral("From")), u"Bottega Verdi <bottega@pec.test>");
    EXPECT_EQ(QString::fromUtf8(m.parts()[0].body()), u"MESSAGGIO DI TEST INVIATO DA Quorvik MEDIANTE LE IMPOSTAZIONI SMTP DELLA PEC");
}

TEST_P(ActivityMail, TheImapTryLogsInAndAWrongPasswordIsRefused)
{
    // Three tries in one showing of the window, each changing one box. At the third the password
    // is still wrong, yet the answer expected is about the parameters, so a host without a full
    // stop is turned down before any login result is reported.
    withWindow([&](frmDataIdentity &f) {
        box(f, "txtPEC")->setText(QStringLiteral("bottega@pec.test"));
        click(f, "cmdTestIMAP");
        box(f, "txtPECPassword")->setText(QStringLiteral("sbagliata"));
        click(f, "cmdTestIMAP");
        box(f, "txtPECIMAP")->setText(QStringLiteral("senzapunto"));
        click(f, "cmdTestIMAP");
    });

    EXPECT_EQ(boxes(), (QStringList{QStringLiteral("Accesso all'Account tramite IMAP effettuato con successo."),
                                    QStringLiteral("Accesso fallito, verificare i parametri IMAP..."),
                                    QStringLiteral("I parametri di accesso all'Account della posta tramite IMAP non sono "
                                                   "validi oppure sono incompleti")}));
}

TEST_P(ActivityMail, TheAttachmentsTryCountsTheNoticesAndInvoicesSinceTheDayChosen)
{
    // A cut-down rejection notice with a single error. It is the one counted as "1 scarti" in the
    // summary.
    const QByteArray notice = "<RicevutaScarto><NomeFile>IT01234567897_0000A.xml</NomeFile><ListaErrori><Errore>"
                              "<Codice>00404</Codice><Descrizione>Fattura duplicata</Descrizione></Errore></ListaErrori>"
                              "</RicevutaScarto>";
    QFile example(qvtest::fatturaPAFolder() + QStringLiteral("/examples/IT01234567890_FPR01.xml"));
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    const QString date = QStringLiteral("Sat, 14 Mar 2026 12:00:00 +0100");
    mail->deliver(MailTestServer::certifiedMail(qvtest::kSdiAddress, QStringLiteral("Scarto"), date,
                                                {{QStringLiteral("IT01234567897_0000A_NS_001.xml"), notice}}));
    mail->deliver(MailTestServer::certifiedMail(qvtest::kSdiAddress, QStringLiteral("Fattura"), date,
                                                {{QStringLiteral("IT01234567890_00001.xml"), example.readAll()}}));
    // An attachment that is neither a notice nor an invoice. It raises the number of messages but
    // neither of the other two counts.
    mail->deliver(MailTestServer::certifiedMail(qvtest::kSdiAddress, QStringLiteral("Altro"), date,
                                                {{QStringLiteral("note.xml"), "<Altro/>"}}));
    // Answers the closing question about showing the details, so the try ends with the summary.
    prompts->answerMsgBox(ui::vbNo);
    // The day is chosen in the calendar: the first of March.
    QTimer::singleShot(0, [] {
        // The zero timer fires when an event loop next runs, so the wait for the date window
        // starts then and not while the test is still setting up. The date window opens on top of
        // the activity window, hence two nested waits.
        kftest::whenShown<vy::frmDateSetting>([](vy::frmDateSetting &d) {
            d.calendar()->setValue(QDate(2026, 3, 1));
            d.settingButton()->Click();
        });
    });

    withWindow([&](frmDataIdentity &f) { click(f, "cmtTestIMAPAttachs"); });

    // All three messages are dated 14 March, after the 1 March chosen, so all are counted: 3
    // messages = 1 invoice + 1 rejection + 1 with an unrelated attachment.
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("Sono stati identificati 3 messaggi con 1 fatture di esito o da caricare e 1 "
                                                  "scarti\r\rVisualizzare i dettagli ?")});
}

TEST_P(ActivityMail, TheActivitysQRCodeReadsBackToTheDataTyped)
{
    // The window is cancelled after the click, so nothing typed here is stored: the code has to be
    // built from the boxes as they stand.
    withWindow([&](frmDataIdentity &f) {
        box(f, "txtName")->setText(QStringLiteral("BOTTEGA VERDI S.R.L."));
        box(f, "txtPIVA")->setText(QStringLiteral("01234567897"));
        box(f, "txtCity")->setText(QStringLiteral("ROMA"));
        box(f, "txtSDI")->setText(QStringLiteral("ABC1234"));
        click(f, "cmdGenerateQRCode");
    });

    // Decodes the image file that the click left on disk, so the check covers the drawing of the
    // code as well as its data.
    const com::Variant data = modEEnvoiceTools::GetQRCodeData(frmDataIdentity::QRCodeImagePath());
    const QString json = modEEnvoiceTools::SerializeQRCodeJSonString(data, false);
    EXPECT_TRUE(json.contains(u"\"Denominazione\":\"BOTTEGA VERDI S.R.L.\"")) << json.toStdString();
    EXPECT_TRUE(json.contains(u"\"PartitaIva\":\"01234567897\""));
    EXPECT_TRUE(json.contains(u"\"Comune\":\"ROMA\""));
    EXPECT_TRUE(json.contains(u"\"CodiceSdI\":\"ABC1234\""));
    // This address was not typed above. It is the one the window already showed for the shop, and
    // it travels in the code with the typed values.
    EXPECT_TRUE(json.contains(u"\"IndirizzoPec\":\"bottega@pec.it\""));

    // Read into the customers, where no row shares its name or codes: a new
    // customer filled from it, its town made, left for the user to complete.
    auto customers = complete(QStringLiteral("Clienti"), QStringLiteral("1=0"));
    auto found = quorvik::FindOrFillSubjectFromQRCode(customers, data.toObject(), nullptr);
    ASSERT_TRUE(found);
    // The row is still being added, so the customer has been filled in but not yet saved.
    EXPECT_TRUE(found->RowAdding());
    // The code holds the VAT number as "01234567897", while the customer gets "IT01234567897",
    // both as its VAT number and as its own code. Joining the fields lets one comparison show them
    // all when it fails.
    EXPECT_EQ(QStringList({found->ColValueStr(QStringLiteral("Codice")), found->ColValueStr(QStringLiteral("RagioneSociale")),
                           found->ColValueStr(QStringLiteral("PartitaIva")), found->ColValueStr(QStringLiteral("CodiceSDI")),
                           found->ColValueStr(QStringLiteral("PEC"))})
                  .join(u'|'),
              u"IT01234567897|BOTTEGA VERDI S.R.L.|IT01234567897|ABC1234|bottega@pec.it");
    // The town is a reference to a row of its own, so its name is read through that row and not
    // from the customer.
    EXPECT_EQ(found->GetReference(QStringLiteral("Città"))->ColValueStr(QStringLiteral("Descrizione")), u"ROMA");
}

INSTANTIATE_TEST_SUITE_P(Engines, ActivityMail, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
