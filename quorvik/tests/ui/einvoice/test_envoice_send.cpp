// Sending one electronic invoice on both engines, by every route: over
// SMTPS to the test's own server (automatic management), through the mail
// program, or with the portal offered; the send state recorded only for a
// send; the file stored with the document and valid against both FatturaPA
// entry points; a document dated after today refused.

#include "../../einvoice/MailShop.h"
#include "../../support/AnsweredBoxes.h"
#include "kestrel_forms/tests/DesktopOpens.h"
#include "../../support/FatturaPA.h"

#include "quorvik/ui/einvoice/EnvoiceTools.h"
#include "quorvik/ui/rules/modGlobal_eEnvoiceSend.h"

#include "ui/runtime/Prompts.h"

#include "net/MimeMessage.h"
#include "testing/ScopedEnvironment.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using qvtest::kNo;
using qvtest::kYes;
using namespace quorvik;

// The text has two lines parted by \r. Tests that compare whole boxes use it as it is, while the
// route tables keep only the part before the first \r.
const QString kContinueWithoutPdf = QStringLiteral("Il documento PDF da allegare non è stato generato (oppure non è "
                                                   "valido/accessibile)\r\rContinuare senza ?");

// Shared setup for the sending tests. A test confirms an invoice, chooses the route through the
// settings, queues the answers to the boxes, calls SendElectronicEnvoice and then compares the
// boxes asked, the mails on the server and the row as stored.
class EnvoiceSend : public qvtest::MailShop {
protected:
    void SetUp() override
    {
        MailShop::SetUp();
        modXMLSDIUtility::SetMessageBox({});
        // Records the address in place of opening it and returns true, so the caller takes the
        // portal as opened and no browser starts.
        modXMLSDIUtility::SetAddressOpener([this](const QString &address) {
            opened << address;
            return true;
        });
        setActivity("SYS_PortalSDI", "https://portale.test/fatture");
    }
    void TearDown() override
    {
        // The opener captures this fixture but is kept outside it, so it must be removed before
        // the fixture goes, or a later call would write into a destroyed list.
        modXMLSDIUtility::SetAddressOpener({});
        MailShop::TearDown();
    }
    // Each call makes a new confirmed invoice of 2 pieces at 10.00 paid in cash, and returns its
    // OID. Confirming does not draw the sending number: that happens when the invoice is sent.
    com::Variant confirmedInvoice(const char *customer = "ALFA")
    {
        auto s = sale(customer, "FATTURA");
        s->add({articles[0], 2, 10});
        s->pay(QStringLiteral("CONTANTI"));
        return s->confirm();
    }
    void setAutomatic(bool on) { setDetails("SYS_AutoEnvoice", on ? QStringLiteral("True") : QStringLiteral("False")); }
    /// "state/sent/progressive/file" as stored.
    QString stored(const com::Variant &oid)
    {
        // Loads the row again by its OID instead of using the record handed to the send, so it
        // shows what was written to the database. The date is cut to its ten characters of day,
        // month and year, and its own slashes mix with the separators:
        // "1/14/03/2026/00001/IT01234567897_00001.xml" when sent, "0///" when untouched.
        auto ds = invoice(oid);
        return ds->ColValueStr(QStringLiteral("StatoInvio")) + u'/' + ds->ColValueStr(QStringLiteral("DataInvio")).left(10)
               + u'/' + ds->ColValueStr(QStringLiteral("ProgressivoInvio")) + u'/' + ds->ColValueStr(QStringLiteral("FileXML"));
    }
    // Gives the path of the stored file, to open it or check that it exists, where stored() shows
    // just the name.
    QString savedFile(const com::Variant &oid) { return invoice(oid)->ColValueFileName(QStringLiteral("FileXML")); }
    /// The first lines of each box, for comparing routes.
    static QStringList heads(const QStringList &prompts)
    {
        QStringList out;
        // Keeps what comes before the first \r, or the whole text if there is none: "<INVIO NON
        // EFFETTUATO>\rIl programma..." becomes "<INVIO NON EFFETTUATO>".
        for (const QString &p : prompts) out << p.section(u'\r', 0, 0);
        return out;
    }

    QStringList opened;
};

TEST_P(EnvoiceSend, AQuietAutomaticSendReachesTheServerWithAValidFileAndRecordsStateOneToday)
{
    setAutomatic(true);
    const com::Variant first = confirmedInvoice(), second = confirmedInvoice("BETA");
    qvtest::AnsweredBoxes boxes;
    boxes.answers = {kYes, kYes}; // go on without the PDF, each time
    auto ds = invoice(first);

    // The second argument asks for a quiet send: the question about going on automatically is
    // skipped, but the one about the missing PDF is still asked.
    EXPECT_TRUE(quorvik::modGlobal::SendElectronicEnvoice(ds, true));

    EXPECT_EQ(boxes.prompts, QStringList{kContinueWithoutPdf});
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(stored(first), u"1/14/03/2026/00001/IT01234567897_00001.xml");
    const QList<QByteArray> box = mail->messages();
    ASSERT_EQ(box.size(), 1);
    const net::MimeMessage m = net::MimeMessage::parse(box[0]);
    EXPECT_EQ(m.header(QStringLiteral("Subject")), u"IT01234567897_00001");
    EXPECT_EQ(m.header(QStringLiteral("To")), qvtest::kSdiAddress);
    EXPECT_EQ(m.header(QStringLiteral("From")), u"\"BOTTEGA VERDI S.R.L.\" <bottega@pec.it>")
        << "the shop's name as the sender's, quoted for its full stops";
    // Must hold before attachments()[0] is read below.
    ASSERT_EQ(m.attachments().size(), 1u);
    EXPECT_EQ(m.attachments()[0].fileName, u"IT01234567897_00001.xml");
    xml::DomDocument sent;
    ASSERT_TRUE(sent.loadXML(QString::fromUtf8(m.attachments()[0].data)));
    // Compared as text with an empty string, so a failure prints the problems themselves and not
    // just that there were some.
    EXPECT_EQ(qvtest::schemaProblems(sent).toStdString(), "");
    QFile file(savedFile(first));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file kept with the document has to be, byte for byte, the one that was sent.
    EXPECT_EQ(file.readAll(), m.attachments()[0].data);

    auto next = invoice(second);
    EXPECT_TRUE(quorvik::modGlobal::SendElectronicEnvoice(next, true));
    // The counter goes up by one for each send, and the file name follows it: 00001 for the first
    // invoice, 00002 for this one.
    EXPECT_EQ(stored(second), u"1/14/03/2026/00002/IT01234567897_00002.xml");
    EXPECT_EQ(mail->messages().size(), 2);
}

TEST_P(EnvoiceSend, EachRouteAsksItsQuestionsAndOnlyASendRecordsTheState)
{
    const QString autoQuestion = QStringLiteral("Procedere con l'invio automatico via PEC ?");
    const QString pdfQuestion = QStringLiteral("<ALLEGATO PDF>");
    const QString manualQuestion = QStringLiteral("<INVIO MANUALE DELL'XML GENERATO>");
    const QString portal = QStringLiteral("Puoi inviare il file dal portale dell'Agenzia delle Entrate...");
    const QString sentQuestion = QStringLiteral("La fattura [IT01234567897_#] è stata inviata ?");
    const QString reminder = QStringLiteral("<INFORMAZIONI>");
    const QString failed = QStringLiteral("<INVIO AUTOMATICO TRAMITE SMTP FALLITO>");
    // One route through the send: the settings and answers that go in, then the boxes, counts and
    // stored state expected. mails counts what reached the server, handedOver what went to the
    // mail program, portals the addresses opened.
    struct Case {
        const char *name;
        bool automatic, quiet, refusedDestination;
        std::deque<int> answers;
        bool preview;       ///< the mail program's preview confirmed
        QStringList asked;  ///< the first line of each box
        int mails, handedOver, portals;
        const char *state;
    };
    // Answers are listed in the order of the boxes. Where <INFORMAZIONI> closes the list there is
    // one answer fewer than boxes, because that box has none queued. In the third case the answers
    // are yes without the PDF, yes to sending by hand after the SMTP failure, and no to "was it
    // sent": the message was handed over once, yet the state stays "0", since only the user's word
    // counts as a send by hand.
    const Case cases[] = {
        {"automatic, asked: yes", true, false, false, {kYes, kYes}, false,
         {kContinueWithoutPdf.section(u'\r', 0, 0), autoQuestion}, 1, 0, 0, "1"},
        {"automatic, asked: no, so by the mail program", true, false, false, {kYes, kNo, kYes, kYes}, true,
         {kContinueWithoutPdf.section(u'\r', 0, 0), autoQuestion, manualQuestion, sentQuestion}, 0, 1, 0, "1"},
        {"quiet automatic whose SMTP fails: manual on request, the mail program unasked", true, true, true,
         {kYes, kYes, kNo}, true, {kContinueWithoutPdf.section(u'\r', 0, 0), failed, sentQuestion}, 0, 1, 0, "0"},
        {"manual, asked: no, the portal declined, not sent", false, false, false, {kNo, kNo, kNo, kNo}, false,
         {pdfQuestion, manualQuestion, portal, sentQuestion, reminder}, 0, 0, 0, "0"},
        {"manual, the portal opened, then sent", false, false, false, {kNo, kNo, kYes, kYes}, false,
         {pdfQuestion, manualQuestion, portal, sentQuestion, reminder}, 0, 0, 1, "1"},
        {"quiet manual, the preview left: the portal", false, true, false, {kNo, kNo, kNo, kNo}, false,
         {pdfQuestion, QStringLiteral("Vuoi modificare l'indirizzo di destinazione dell'Agenzia delle Entrate per l'invio "
                                      "delle fatture ?"),
          portal, sentQuestion, reminder},
         0, 0, 0, "0"},
    };
    // Counts the numbers drawn so far. Every case draws one, sent or not, so the order of the
    // table decides the names: the first case gets 00001, the sixth 00006. The fixed "0000" in
    // front gives five digits for up to nine cases.
    int drawn = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString progressive = QStringLiteral("0000") + QString::number(++drawn);
        // The server keeps the messages of the earlier cases, so each case is judged by the
        // difference. The fixture's own lists can simply be emptied.
        const qsizetype mailsBefore = mail->messages().size();
        handed.clear();
        opened.clear();
        errors.clear();
        setAutomatic(c.automatic);
        // Set in every case, so that the refused address of one does not carry over to the next.
        setDetails("SYS_DestEmailSDI", c.refusedDestination ? QStringLiteral("refused@pec.test") : qvtest::kSdiAddress);
        const com::Variant oid = confirmedInvoice();
        qvtest::AnsweredBoxes boxes;
        boxes.answers = c.answers;
        // The preview is confirmed only where the table says so. In the last case it is not, and
        // the route goes on to the portal with nothing handed over.
        if (c.preview) confirmations = {true};
        auto ds = invoice(oid);

        // The return value has to agree with the stored state: true exactly when the state
        // expected is "1".
        EXPECT_EQ(quorvik::modGlobal::SendElectronicEnvoice(ds, c.quiet), QByteArray(c.state) == "1");

        QStringList asked = c.asked;
        // The question about sending names the file, whose number depends on the place in the
        // table. The # is replaced on a copy, as the table is const: in the second case
        // "[IT01234567897_#]" becomes "[IT01234567897_00002]".
        asked.replaceInStrings(QStringLiteral("#"), progressive);
        EXPECT_EQ(heads(boxes.prompts), asked);
        EXPECT_EQ(mail->messages().size() - mailsBefore, c.mails);
        EXPECT_EQ(handed.size(), c.handedOver);
        EXPECT_EQ(opened.size(), c.portals);
        // Built and stored in every case, whether sent or not.
        EXPECT_EQ(stored(oid), QString::fromUtf8(c.state)
                                   + (QByteArray(c.state) == "1" ? QStringLiteral("/14/03/2026/") : QStringLiteral("//"))
                                   + progressive + QStringLiteral("/IT01234567897_") + progressive + QStringLiteral(".xml"));
        EXPECT_TRUE(QFileInfo::exists(savedFile(oid)));
        // A refused destination leaves one entry in the error log. The other routes, even those
        // that end without a send, leave none.
        EXPECT_EQ(errors.size(), c.refusedDestination ? 1 : 0);
    }
}

TEST_P(EnvoiceSend, ADocumentDatedAfterTodayIsRefusedAndNothingIsWritten)
{
    setAutomatic(true);
    const com::Variant oid = confirmedInvoice();
    // The invoice is confirmed with the test's date, 14 March 2026, and then moved to the 15th
    // straight in the table, before the record is loaded for the send.
    cn->ExecuteQueryDirect(QStringLiteral("UPDATE Vendite SET Data='2026-03-15 00:00:00' WHERE OID=") + oid.toString());
    // No answers are queued, as the refusal is the only box expected and comes before the question
    // about the PDF.
    qvtest::AnsweredBoxes boxes;
    auto ds = invoice(oid);

    EXPECT_FALSE(quorvik::modGlobal::SendElectronicEnvoice(ds, true));

    ASSERT_EQ(boxes.prompts.size(), 1);
    EXPECT_EQ(boxes.prompts[0], QStringLiteral("La data (15/03/2026) del documento (") + ds->ColValueStr(QStringLiteral("Numero"))
                                    + QStringLiteral(") non può essere successiva alla data di invio (14/03/2026), impostare "
                                                     "la data del documento inferiore o uguale alla data di invio e "
                                                     "riprovare..."));
    // State 0 with no date, number or file: the refusal comes before the XML is built and stored.
    EXPECT_EQ(stored(oid), u"0///");
    EXPECT_TRUE(mail->messages().isEmpty());
    // The counter is still empty, so a refused document uses up no number.
    EXPECT_EQ(database->DB_GetParam(*cn, QStringLiteral("SYS_SDI_ProgressivoInvio")), u"");
}

TEST_P(EnvoiceSend, TheInvoiceSentIsShownAsAPageOfItsStyleSheetAndAMissingSheetIsNamed)
{
    setAutomatic(true);
    const com::Variant oid = confirmedInvoice();
    {
        // The block ends the life of the answered boxes with the send, before the recording
        // prompts take over for the preview.
        qvtest::AnsweredBoxes boxes;
        boxes.answers = {kYes};
        auto ds = invoice(oid);
        ASSERT_TRUE(quorvik::modGlobal::SendElectronicEnvoice(ds, true));
    }
    auto prompts = std::make_shared<ui::RecordingPrompts>();
    ui::setPrompts(prompts);
    const QString page = QDir(QDir::tempPath()).filePath(QStringLiteral("Quorvik_ElectronicEnvoice.html"));
    // Removes a page left in the temporary folder by an earlier run, which could otherwise pass
    // for the one written now.
    QFile::remove(page);
    setDetails("SYS_DefaultEnvoiceXLS", QStringLiteral(QV_ENVOICE_STYLE));
    auto ds = invoice(oid);
    // Collects what would be opened on the desktop, so the test can check that the page was passed
    // on.
    kftest::DesktopOpens desktop;

    quorvik::ShowEnvoiceXMLPreview(ds);

    QFile html(page);
    ASSERT_TRUE(html.open(QIODevice::ReadOnly)) << page.toStdString();
    const QString text = QString::fromUtf8(html.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("TD01 N. ") + ds->ColValueStr(QStringLiteral("Numero")) + QStringLiteral(" del 2026-03-14")));
    EXPECT_TRUE(text.contains(u"BOTTEGA VERDI S.R.L."));
    EXPECT_TRUE(text.contains(u"ALFA S.P.A."));
    EXPECT_TRUE(text.contains(u"24.40")) << "the document's total, 2 x 10.00 plus 22 % VAT";
    // Besides showing that the preview worked in silence, this makes the single box counted
    // further down belong to the missing sheet alone.
    EXPECT_TRUE(prompts->msgBoxes().empty());
    EXPECT_EQ(desktop.opened, QStringList{page}) << "the page goes to the browser";

    // The same invoice again, with only the style sheet's path changed to one that does not exist.
    // The box has to name both the setting and the path.
    setDetails("SYS_DefaultEnvoiceXLS", QStringLiteral("/manca/stile.xsl"));
    quorvik::ShowEnvoiceXMLPreview(ds);
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"File XLS non trovato oppure non configurato correttamente (vedi parametro di "
                                             u"sistema 'SYS_DefaultEnvoiceXLS')\r\r/manca/stile.xsl");
    ui::setPrompts(nullptr);
}

// The manual send through the desktop's mail program (xdg-email, here a
// program of the test's own on the path): one that finds no mail program
// is said in Italian to have found none, before the portal is offered, and
// with the portal declined nothing more is asked (nothing went out); one
// that opens the message is handed the destination, the subject and the
// file. The preview names the button that cancels as it reads.
TEST_P(EnvoiceSend, AMailProgramThatDoesNotStartIsSaidSoAndOneThatStartsGetsTheMessage)
{
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QString args = bin.filePath(QStringLiteral("args.txt"));
    struct Case {
        const char *name;
        bool starts;
        std::deque<int> answers;  // the PDF, the manual send, then what follows
        QStringList asked;        // the first line of each box
    };
    // Both cases draw a number, so the second invoice is 00002 even though the first was not sent.
    // As in the routes above, <INFORMAZIONI> has no answer of its own.
    const Case cases[] = {
        {"no mail program", false, {kNo, kYes, kNo, kNo},
         {QStringLiteral("<ALLEGATO PDF>"), QStringLiteral("<INVIO MANUALE DELL'XML GENERATO>"),
          QStringLiteral("<INVIO NON EFFETTUATO>"), QStringLiteral("Puoi inviare il file dal portale dell'Agenzia delle "
                                                                   "Entrate..."),
          QStringLiteral("<INFORMAZIONI>")}},
        {"a mail program", true, {kNo, kYes, kYes},
         {QStringLiteral("<ALLEGATO PDF>"), QStringLiteral("<INVIO MANUALE DELL'XML GENERATO>"),
          QStringLiteral("La fattura [IT01234567897_00002] è stata inviata ?"), QStringLiteral("<INFORMAZIONI>")}},
    };
    // The test's folder goes first in PATH so its xdg-email is found before any installed one. The
    // rest of PATH stays in place for whatever else has to be found.
    quorviktest::ScopedEnv path("PATH", (bin.path() + u':' + qEnvironmentVariable("PATH")).toLocal8Bit());
    // Here the real OpenMailProgram runs, so the script is started as a process and its arguments
    // and exit status are put to the test.
    quorvik::modXMLSDIUtility::SetMailProgram(quorvik::modXMLSDIUtility::OpenMailProgram);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile program(bin.filePath(QStringLiteral("xdg-email")));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The script that succeeds writes its arguments, one per line, to a file beside itself
        // named after $0. The one that fails runs through its arguments so that "to" ends up as
        // the last one, the address, complains on stderr and exits with 3.
        program.write(c.starts ? "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\nexit 0\n"
                               : "#!/bin/sh\nfor to; do :; done\necho \"xdg-email: no method available for opening 'mailto:$to'\" >&2\n"
                                 "exit 3\n");
        // Closing writes out the buffered text, so the whole script is on disk before it is run.
        program.close();
        // A newly written file is not executable, and without this permission the system would
        // refuse to start it.
        program.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        previews.clear();
        const com::Variant oid = confirmedInvoice();
        qvtest::AnsweredBoxes boxes;
        boxes.answers = c.answers;
        confirmations = {true};
        auto ds = invoice(oid);

        EXPECT_EQ(quorvik::modGlobal::SendElectronicEnvoice(ds, false), c.starts);

        EXPECT_EQ(heads(boxes.prompts), c.asked);
        // The list is emptied for each case, so one entry means the preview was shown once,
        // whether or not the program then started.
        ASSERT_EQ(previews.size(), 1);
        EXPECT_TRUE(previews[0].endsWith(QStringLiteral("annullare l'operazione premere [Annulla]."))) << previews[0].toStdString();
        if (!c.starts) {
            // The table compares first lines only, so the reason given in the second line is
            // checked here: the script's English complaint has to arrive as an Italian
            // explanation.
            EXPECT_EQ(boxes.prompts[2], QStringLiteral("<INVIO NON EFFETTUATO>\rIl programma di posta non è stato avviato: "
                                                       "nessun programma di posta è impostato su questo computer: "
                                                       "sceglierne uno come applicazione predefinita per la posta "
                                                       "elettronica."));
            // Only the state and the empty date are checked, since the number and file name that
            // follow are filled in even without a send.
            EXPECT_TRUE(stored(oid).startsWith(u"0//")) << stored(oid).toStdString();
            // The failing script writes no arguments file, so the checks below apply only to the
            // one that starts.
            continue;
        }
        // The same name the script builds from "$0.args", as it is started by its full path.
        QFile handedOver(program.fileName() + QStringLiteral(".args"));
        ASSERT_TRUE(handedOver.open(QIODevice::ReadOnly));
        const QStringList words = QString::fromUtf8(handedOver.readAll()).split(u'\n', Qt::SkipEmptyParts);
        // The subject is the third argument. value() gives an empty string if fewer arrived, so
        // the check fails and prints the words instead of reading past the end.
        EXPECT_EQ(words.value(2), QStringLiteral("IT01234567897_00002")) << words.join(u'|').toStdString();
        EXPECT_TRUE(words.contains(savedFile(oid))) << words.join(u'|').toStdString();
        // The address comes last, which is also where the failing script looks for it.
        EXPECT_EQ(words.last(), qvtest::kSdiAddress);
    }
}

// Runs every test above once for each engine in kEngines, with engineName supplying the suffix
// that tells the runs apart.
INSTANTIATE_TEST_SUITE_P(Engines, EnvoiceSend, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
