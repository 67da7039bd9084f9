// Sending invoices by certified mail on both engines: the destination and
// its dialog, the message handed to the user's mail program, the automatic
// send over SMTPS to the test's own server, and the code lists.

#include "MailShop.h"

#include "../support/AnsweredBoxes.h"

#include "quorvik/einvoice/modXMLSDIUtility.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"

#include "net/MimeMessage.h"

#include <QFile>
#include <QFileInfo>

namespace {

using qvtest::kNo;
using qvtest::kYes;

using namespace quorvik::modXMLSDIUtility;

// Gives each test a confirmed invoice for a known customer and an XML file on disk to attach. The
// tests then vary parameters, settings and scripted answers around those two and check what
// reached the mail server, the mail program or the error list.
class PecSend : public qvtest::MailShop {
protected:
    void SetUp() override
    {
        // The base shop comes up first, because the sale below needs its customer, its articles
        // and its open database.
        MailShop::SetUp();
        auto s = sale("ALFA", "FATTURA");
        s->add({articles[0], 1, 10});
        s->pay(QStringLiteral("CONTANTI"));
        invoiceOid = s->confirm();
        // The file name matters as well as the content: the tests expect it as the attachment's
        // name and inside the message text.
        xmlPath = temp.filePath(QStringLiteral("IT01234567897_0000A.xml"));
        QFile f(xmlPath);
        f.open(QIODevice::WriteOnly);
        // A minimal root element is enough here. The file is flushed and closed when `f` goes out
        // of scope at the end of this method, before a test attaches it.
        f.write("<?xml version=\"1.0\"?><p:FatturaElettronica xmlns:p=\"urn:x\"/>");
    }
    void TearDown() override
    {
        // Settings are written outside the test's own objects, so a value left here could become
        // the destination found by a later test. Writing an empty text makes the lookup pass over
        // it.
        for (const char *key : {kFirstSendAddressSetting, kSendAddressesSetting})
            quorvik::SettingsSection(quorvik::kProductName, QStringLiteral("Configuration")).write(QString::fromLatin1(key), QString());
        MailShop::TearDown();
    }
    void setSetting(const char *key, const char *value)
    {
        quorvik::SettingsSection(quorvik::kProductName, QStringLiteral("Configuration"))
            .write(QString::fromLatin1(key), QString::fromUtf8(value));
    }
    // Reads the details of the parameter, where the address is kept. The parameter's own text is a
    // caption, which a change of address must leave alone.
    QString storedDestination() { return database->DB_GetParamDetails(*cn, QStringLiteral("SYS_DestEmailSDI")).toString(); }

    QTemporaryDir temp;
    com::Variant invoiceOid;
    QString xmlPath;
};

TEST_P(PecSend, TheDestinationIsTheStoredOneElseTheFirstSendAddressOfTheParameterOrTheSetting)
{
    struct Case {
        const char *stored, *parameter, *setting;
        bool firstSend;
        const char *expected;
    };
    const Case cases[] = {
        {"sdi01@pec.test", "", "", false, "sdi01@pec.test"},
        {"uno@pec.test;due@pec.test", "", "", false, "uno@pec.test"}, // the first of a list
        {"sdi01@pec.test", "", "primo@pec.test", true, "primo@pec.test"},
        {"", "", "primo@pec.test", false, "primo@pec.test"},
        {"", "parametro@pec.test", "primo@pec.test", false, "parametro@pec.test"},
        {"", "", "", false, ""}, // no built-in address: nothing invented
    };
    auto ds = invoice(invoiceOid);
    for (const Case &c : cases) {
        // All three sources are written for every row, empty ones included, so no row inherits an
        // address from the one before.
        setDetails("SYS_DestEmailSDI", QString::fromUtf8(c.stored));
        database->DB_SetParam(*cn, QStringLiteral("eEnvoiceSendFirstEmail"), QString::fromUtf8(c.parameter));
        setSetting(kFirstSendAddressSetting, c.setting);

        EXPECT_EQ(GetSDIDestinationEmail(*ds, 0, c.firstSend), QString::fromUtf8(c.expected)) << c.stored << c.parameter;
    }
}

TEST_P(PecSend, TheAutomaticSendDeliversTheFileToTheStoredDestinationOverSMTPS)
{
    auto ds = invoice(invoiceOid);

    EXPECT_TRUE(SendEnvoicePECAutomatic(*ds, QStringLiteral("bottega@pec.test"), QStringLiteral("ignored@pec.test"), xmlPath,
                                        QStringLiteral("IT01234567897_0000A")));

    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    const QList<QByteArray> box = mail->messages();
    // Must stop the test on failure, since the next line indexes the first message.
    ASSERT_EQ(box.size(), 1);
    const net::MimeMessage m = net::MimeMessage::parse(box[0]);
    EXPECT_EQ(m.header(QStringLiteral("To")), qvtest::kSdiAddress);
    // The shop's name before the address, quoted for its full stops.
    EXPECT_EQ(m.header(QStringLiteral("From")), u"\"BOTTEGA VERDI S.R.L.\" <bottega@pec.test>");
    EXPECT_EQ(m.header(QStringLiteral("Subject")), u"IT01234567897_0000A");
    // The number is read from the invoice's row, so the expected text holds whatever number the
    // confirmation assigned.
    const QString number = ds->ColValueStr(QStringLiteral("Numero"));
    EXPECT_EQ(QString::fromUtf8(m.parts()[0].body()),
              QStringLiteral("FATTURA ") + number + QStringLiteral(" DEL 14/03/2026 - PEC MITTENTE: bottega@pec.test - ALLEGA FILE: ")
                  + QFileInfo(xmlPath).fileName());
    EXPECT_FALSE(QString::fromUtf8(m.parts()[0].body()).contains(QFileInfo(xmlPath).absolutePath())) << "no folder of the till's";
    ASSERT_EQ(m.attachments().size(), 1u);
    EXPECT_EQ(m.attachments()[0].fileName, u"IT01234567897_0000A.xml");
}

// Covers a recipient refused by the server, a missing password, a port above the 65535 that TCP
// allows, and an empty port. Each must answer false with exactly one error, made of a fixed
// introduction and the specific cause.
TEST_P(PecSend, AFailedAutomaticSendShowsItsErrorAndAnswersFalse)
{
    struct Case {
        const char *parameter, *value;
        const char *expected; ///< in the error's text
    };
    const Case cases[] = {
        {"SYS_DestEmailSDI", "refused@pec.test", "550"},
        {"SYS_PEC_Password", "", "Login denied"},
        {"SYS_PEC_SMTP_Port", "99999", "Overflow"},
        {"SYS_PEC_SMTP_Port", "", "port 465"}, // an empty text is port 0 (the scheme's own), not the parameter's default
    };
    auto ds = invoice(invoiceOid);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        // Without this the previous row's broken parameter would still be in force: the refused
        // address of the first row would hide the password failure of the second.
        pointAtServers(); // the parameters as they were
        errors.clear();
        setDetails(c.parameter, QString::fromUtf8(c.value));

        EXPECT_FALSE(SendEnvoicePECAutomatic(*ds, QStringLiteral("bottega@pec.test"), {}, xmlPath, QStringLiteral("x")));

        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].startsWith(u"Invio automatico della fattura tramite SMTP fallito, verificare i relativi "
                                         u"parametri di configurazione | "));
        EXPECT_TRUE(errors[0].contains(QString::fromUtf8(c.expected), Qt::CaseInsensitive)) << errors[0].toStdString();
    }
    // Checked once after the loop, so it covers all the rows: no failure may leave a delivered
    // message behind.
    EXPECT_TRUE(mail->messages().isEmpty());
}

// One accepted preview is enough for the hand-over, so a single confirmation is queued.
TEST_P(PecSend, TheManualSendPreviewsThenHandsTheMessageToTheMailProgram)
{
    auto ds = invoice(invoiceOid);
    const QString number = ds->ColValueStr(QStringLiteral("Numero"));
    // A named variable rather than a literal, because the function writes a changed address back
    // into it.
    QString destination = qvtest::kSdiAddress;
    confirmations = {true};

    EXPECT_TRUE(SendEnvoicePECManual(*ds, QStringLiteral("bottega@pec.test"), destination, xmlPath,
                                     QStringLiteral("IT01234567897_0000A")));

    ASSERT_EQ(previews.size(), 1);
    EXPECT_EQ(previews[0].section(u'\n', 0, 0), u"FATTURAZIONE ELETTRONICA - ANTEPRIMA DI INVIO");
    EXPECT_TRUE(previews[0].contains(QStringLiteral("OGGETTO: \r\nFATTURA ") + number
                                     + QStringLiteral(" DEL 14/03/2026 - IT01234567897_0000A\r\n\r\nPEC MITTENTE: \r\n"
                                                      "bottega@pec.test\r\n\r\nDESTINAZIONE: \r\nsdi01@pec.test\r\n")));
    // The recorded hand-over is address, subject, body and attachment path joined by a bar. The
    // body carries the bare file name, while the last field is the full path the mail program
    // needs to find the file.
    EXPECT_EQ(handed, QStringList{qvtest::kSdiAddress + QStringLiteral("|IT01234567897_0000A|FATTURA ") + number
                                  + QStringLiteral(" DEL 14/03/2026 - PEC MITTENTE: bottega@pec.test - ALLEGA FILE: ")
                                  + QFileInfo(xmlPath).fileName() + u'|' + xmlPath});
}

// A refused preview leads to the question about the address, then the dialog, then a second
// preview. The new address must reach four places: the caller's variable, the stored parameter,
// the second preview and the message handed over.
TEST_P(PecSend, LeavingThePreviewOffersANewDestinationWhichTheNextPreviewAndTheStoreUse)
{
    auto ds = invoice(invoiceOid);
    QString destination = qvtest::kSdiAddress;
    // The first preview is left, the second one accepted.
    confirmations = {false, true};
    // The first text has no @ and is rejected as invalid. The valid address is typed twice because
    // its first confirmation is answered no, which brings the input back.
    typed = {QStringLiteral("senzachiocciola.it"), QStringLiteral("nuovo@pec.test"), QStringLiteral("nuovo@pec.test")};
    qvtest::AnsweredBoxes boxes;
    // change it? yes; the dialog: change? yes; not valid: OK; confirm the first valid one? no; the second? yes
    boxes.answers = {kYes, kYes, 1, kNo, kYes};

    EXPECT_TRUE(SendEnvoicePECManual(*ds, QStringLiteral("bottega@pec.test"), destination, xmlPath, QStringLiteral("x")));

    // One prompt for each of the five queued answers, so no box was skipped or shown twice.
    ASSERT_EQ(boxes.prompts.size(), 5);
    EXPECT_EQ(boxes.prompts[0], u"Vuoi modificare l'indirizzo di destinazione dell'Agenzia delle Entrate per l'invio delle "
                                u"fatture ?\r\rAttuale:\rsdi01@pec.test");
    EXPECT_TRUE(boxes.prompts[1].endsWith(u"è il seguente: \rsdi01@pec.test\r\rVuoi cambiare l'indirizzo ?"));
    EXPECT_EQ(boxes.prompts[2], u"L'indirizzo email non è valido");
    // The address refused at its confirmation is the next proposal.
    EXPECT_EQ(inputs, (QStringList{QStringLiteral("Imposta un indirizzo di destinazione valido per l'invio delle Fatture "
                                                  "Elettroniche mediante PEC [sdi01@pec.test]"),
                                   QStringLiteral("Imposta un indirizzo di destinazione valido per l'invio delle Fatture "
                                                  "Elettroniche mediante PEC [sdi01@pec.test]"),
                                   QStringLiteral("Imposta un indirizzo di destinazione valido per l'invio delle Fatture "
                                                  "Elettroniche mediante PEC [nuovo@pec.test]")}));
    EXPECT_EQ(destination, u"nuovo@pec.test");
    EXPECT_EQ(storedDestination(), u"nuovo@pec.test");
    EXPECT_EQ(database->DB_GetParam(*cn, QStringLiteral("SYS_DestEmailSDI")), u"SYS_DestEmailSDI"); // its caption kept
    ASSERT_EQ(previews.size(), 2);
    EXPECT_TRUE(previews[1].contains(u"DESTINAZIONE: \r\nnuovo@pec.test"));
    ASSERT_EQ(handed.size(), 1);
    EXPECT_TRUE(handed[0].startsWith(u"nuovo@pec.test|"));
}

// Without force a stored address is returned at once and no box appears. Once the stored address
// is emptied, the question leaves out the current address.
TEST_P(PecSend, TheDialogWithoutForceKeepsAStoredAddressAndWithoutOneNamesNoAttuale)
{
    auto ds = invoice(invoiceOid);
    QString destination;
    qvtest::AnsweredBoxes boxes;

    EXPECT_TRUE(ChangeSDIDestinationEmail(*ds, false, destination));
    EXPECT_EQ(destination, qvtest::kSdiAddress);
    EXPECT_TRUE(boxes.prompts.isEmpty());

    setDetails("SYS_DestEmailSDI", QString());
    // The setting offers an address and the caller passes another, yet the prompt below names
    // neither: only a stored destination counts as the current one.
    setSetting(kFirstSendAddressSetting, "primo@pec.test");
    destination = qvtest::kSdiAddress;
    EXPECT_FALSE(SendEnvoicePECManual(*ds, QStringLiteral("bottega@pec.test"), destination, xmlPath, QStringLiteral("x")));
    ASSERT_EQ(boxes.prompts.size(), 1);
    EXPECT_EQ(boxes.prompts[0], u"Vuoi modificare l'indirizzo di destinazione dell'Agenzia delle Entrate per l'invio delle "
                                u"fatture ?");
    // Leaving without a new address must stop the send before the mail program is reached.
    EXPECT_TRUE(handed.isEmpty());
}

// The list alternates code and text, so only places 0, 2, 4 and so on are codes. "Ordinario" is
// passed over at place 1, where it is a text, and matches at place 4, giving RF99. "Contribuenti
// minimi" stands only at place 3 and is not found. The comparison is case sensitive, and a miss
// leaves the text empty.
TEST(CodeLists, ACodeIsFoundOnlyAtItsOwnPlaceWithItsText)
{
    const QString list = QStringLiteral("RF01|Ordinario|RF02|Contribuenti minimi|Ordinario|RF99");
    struct Case { const char *code; bool found; const char *text; };
    const Case cases[] = {{"RF01", true, "Ordinario"}, {"RF02", true, "Contribuenti minimi"},
                          {"rf01", false, ""}, {"Ordinario", true, "RF99"}, {"Contribuenti minimi", false, ""}};
    for (const Case &c : cases) {
        QString text;
        EXPECT_EQ(FindCodeDescription(list, QString::fromUtf8(c.code), text), c.found) << c.code;
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.code;
    }
}

// Runs every PecSend test once per engine. The code list test uses no database and stays outside,
// so it runs once.
INSTANTIATE_TEST_SUITE_P(Engines, PecSend, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
