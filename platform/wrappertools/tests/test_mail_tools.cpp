// The mail object reached by name, as the program calls it, against the
// test's own servers.

#include "wrappertools/WrapperTools.h"

#include "net/Mail.h"
#include "net/MimeMessage.h"
#include "testing/MailTestServer.h"

#include "com/Dispatch.h"
#include "com/TextValues.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;
using com::Variant;
using quorvik::testing::MailTestServer;

namespace {

// Three levels separate ProgressivoInvio from the root, and the root has a prefix, so the tests
// see both a deep lookup and a name given back without its prefix.
const QByteArray kInvoice = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<p:FatturaElettronica xmlns:p=\"urn:x\" versione=\"FPR12\"><FatturaElettronicaHeader>"
                            "<DatiTrasmissione><ProgressivoInvio>0000A</ProgressivoInvio></DatiTrasmissione>"
                            "</FatturaElettronicaHeader></p:FatturaElettronica>";
// The one Errore lies inside ListaErrori and has no Suggerimento, which serves the test of a
// missing value.
const QByteArray kRejection = "<?xml version=\"1.0\"?><ns3:RicevutaScarto xmlns:ns3=\"urn:y\"><NomeFile>IT0_0000A.xml</NomeFile>"
                              "<ListaErrori><Errore><Codice>00404</Codice><Descrizione>Fattura duplicata</Descrizione>"
                              "</Errore></ListaErrori></ns3:RicevutaScarto>";

// Gives each test a mail server of its own and a tools object made by name, so that a call passes
// through the same dispatch as the program's.
class MailTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The server is an optional so that it starts here, where an exception becomes a failed
        // assertion and ends the set-up before anything uses it.
        ASSERT_NO_THROW(server.emplace());
        // This has to come before the first connection, as the test server's certificate is
        // checked against this file.
        net::SetTrustedCAFile(server->caFile());
        // CreateObject finds the class by its registered name, so registration goes first.
        wrappertools::registerFactories();
        tools = com::CreateObject(u"ZentoCOMWrapperTools.MailKitTools"_s);
    }
    // The trusted file is a setting outside the fixture; clearing it keeps one test's server from
    // counting in the next.
    void TearDown() override { net::SetTrustedCAFile({}); }

    Variant call(const char *member, std::vector<Variant> args)
    {
        return com::callMethod(tools, QString::fromLatin1(member), std::move(args));
    }
    // Searches from 1 November 2026, before the December dates of the delivered mails, so the date
    // alone leaves none of them out. An empty sender sets no limit on who sent them.
    Variant search(const QString &sender, const QString &password)
    {
        return call("IMAPSearchInbox", {com::fromQDateTime(QDateTime(QDate(2026, 11, 1), QTime())), sender, QString(),
                                        QString(), server->imapsHost(), server->user(), password,
                                        int16_t(server->imapPort())});
    }
    static int count(const Variant &collection) { return com::getProperty(collection.toObject(), u"Count"_s).toLong(); }
    // Items count from 0 here, so the last of two is item 1.
    static Variant item(const Variant &collection, int i)
    {
        return com::callMethod(collection.toObject(), u"Item"_s, {int16_t(i)});
    }

    std::optional<MailTestServer> server;
    com::DispatchPtr tools;
    QTemporaryDir dir;
};

TEST_F(MailTools, ACertifiedMailGivesTheInvoicesItCarriesAlsoSignedAndTheNoticesTopNodes)
{
    // Of the two files only the first ends in .xml; the text file must not show up in the count
    // below.
    server->deliver(MailTestServer::certifiedMail(u"sdi01@pec.test"_s, u"Notifica di scarto"_s,
                                                  u"Tue, 01 Dec 2026 09:30:00 +0100"_s,
                                                  {{u"IT0_0000A_NS_001.xml"_s, kRejection},
                                                   {u"IT0_0000A_MT_001.txt"_s, "not xml"}}));
    // The name is in capitals and ends in .P7M, yet the file has to be found when ".xml" is asked
    // for.
    server->deliver(MailTestServer::certifiedMail(u"sdi01@pec.test"_s, u"Invio File 7"_s,
                                                  u"Wed, 02 Dec 2026 10:00:00 +0100"_s,
                                                  {{u"IT0_0000A.XML.P7M"_s, server->signedFile(kInvoice)}}));
    // Another sender's mail, later than the start date: if the sender were ignored, the count
    // would be 3 instead of 2.
    server->deliver("From: altro@pec.test\r\nDate: Wed, 02 Dec 2026 11:00:00 +0100\r\nSubject: x\r\n\r\nx\r\n");

    const Variant messages = search(u"sdi01@pec.test"_s, server->password());

    ASSERT_EQ(count(messages), 2);
    const Variant notice = item(messages, 0), invoice = item(messages, 1);
    // The header's 09:30 at +0100 (3600 seconds) is 08:30 UTC. The expected value is turned into
    // local time, so the test holds in whatever zone it runs.
    EXPECT_EQ(call("GetMessagePropertyValue", {notice, u"Date"_s}).toDate(),
              com::fromQDateTime(QDateTime(QDate(2026, 12, 1), QTime(9, 30), QTimeZone(3600)).toLocalTime()));
    EXPECT_EQ(call("GetMessagePropertyValue", {invoice, u"Subject"_s}).toString(), u"POSTA CERTIFICATA: Invio File 7");
    // The envelope's own certificate data is an XML file too.
    const Variant noticeFiles = call("GetMessageAttachments", {notice, u".xml"_s});
    // One file is the envelope's data at index 0, the other is the notice at index 1.
    ASSERT_EQ(count(noticeFiles), 2);
    EXPECT_EQ(call("GetAttachmentDocumentFileName", {item(noticeFiles, 1)}).toString(), u"IT0_0000A_NS_001.xml");
    // An empty name asks for the top node of the document instead of a search.
    const Variant top = call("FindAttachDocNodes", {call("GetAttachmentDocument", {item(noticeFiles, 1)}), QString()});
    ASSERT_EQ(count(top), 1);
    // The root is written ns3:RicevutaScarto; the name comes back without the prefix.
    EXPECT_EQ(call("GetAttachDocNodeName", {item(top, 0)}).toString(), u"RicevutaScarto");
    // Errore is a grandchild of the top node, so the search has to go deeper than the direct
    // children.
    const Variant errors = call("FindAttachDocNodes", {item(top, 0), u"Errore"_s});
    ASSERT_EQ(count(errors), 1);
    EXPECT_EQ(call("GetAttachDocNodeValue", {item(errors, 0), u"Codice"_s}).toString(), u"00404");
    // A field that is not there gives an empty text and does not raise.
    EXPECT_EQ(call("GetAttachDocNodeValue", {item(top, 0), u"Suggerimento"_s}).toString(), u"");

    const Variant invoiceFiles = call("GetMessageAttachments", {invoice, u".xml"_s});
    // Again the envelope's data and one carried file, this time the signed one.
    ASSERT_EQ(count(invoiceFiles), 2);
    const Variant signedFile = item(invoiceFiles, 1);
    // The document can only be parsed once the invoice has been taken out of its signature.
    const Variant root = item(call("FindAttachDocNodes", {call("GetAttachmentDocument", {signedFile}), QString()}), 0);
    EXPECT_EQ(call("GetAttachDocNodeName", {root}).toString(), u"FatturaElettronica");
    EXPECT_EQ(call("GetAttachDocNodeValue", {root, u"ProgressivoInvio"_s}).toString(), u"0000A");
    const QString saved = dir.filePath(u"IT0_0000A.xml"_s);
    // What is saved is the invoice without its signature, byte for byte the text that was signed.
    call("SaveAttachmentDocument", {signedFile, saved});
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), kInvoice);
}

TEST_F(MailTools, AnAttachmentThatIsNoXmlRaises)
{
    server->deliver(MailTestServer::certifiedMail(u"sdi01@pec.test"_s, u"x"_s, u"Tue, 01 Dec 2026 09:30:00 +0100"_s,
                                                  {{u"IT0_0000B.xml"_s, "<FatturaElettronica><unclosed>"}}));

    // The broken file is still listed, since the list goes by file name; only asking for its
    // document parses it and raises.
    const Variant files = call("GetMessageAttachments", {item(search({}, server->password()), 0), u".xml"_s});

    ASSERT_EQ(count(files), 2);
    EXPECT_THROW(call("GetAttachmentDocument", {item(files, 1)}), com::ComError);
}

TEST_F(MailTools, SendingLoginsAndTheirFailures)
{
    const QString attachment = dir.filePath(u"IT0_0000C.xml"_s);
    QFile f(attachment);
    f.open(QIODevice::WriteOnly);
    f.write(kInvoice);
    // Closing writes out what QFile still buffers, so that the send finds the whole invoice on
    // disk.
    f.close();
    // Only the recipient and the password vary; the sender's address, the attachment and the
    // server stay the same.
    auto send = [&](const QString &to, const QString &password) {
        return call("SMTPSend", {to, u"IT0_0000C"_s, u"FATTURA 1"_s, u"bottega@pec.test"_s, u"IT01234567897"_s,
                                 server->smtpsHost(), server->user(), password, attachment, false, QString(), QString(),
                                 int16_t(server->smtpPort())});
    };

    EXPECT_TRUE(send(u"sdi01@pec.test"_s, server->password()).toBool());
    // The login is good here and the server turns down the recipient, which must raise too.
    EXPECT_THROW(send(u"refused@pec.test"_s, server->password()), com::ComError);
    const Variant open = call("IMAPOpen", {server->imapsHost(), server->user(), server->password(), int16_t(server->imapPort())});
    EXPECT_THROW(search({}, u"sbagliata"_s), com::ComError);
    // The same wrong password that makes a search raise gives a null object here, so a caller of
    // IMAPOpen has to test the result.
    const Variant refused = call("IMAPOpen", {server->imapsHost(), server->user(), u"sbagliata"_s, int16_t(server->imapPort())});

    EXPECT_TRUE(open.toObject() != nullptr);
    EXPECT_TRUE(refused.isObject() && refused.toObject() == nullptr);
    call("IMAPClose", {open});
    const QList<QByteArray> box = server->messages();
    // One message, from the first send: the refused one must have left nothing in the box.
    ASSERT_EQ(box.size(), 1);
    const net::MimeMessage sent = net::MimeMessage::parse(box[0]);
    // The header joins two arguments of the send, the display name and the address.
    EXPECT_EQ(sent.header(u"From"_s), u"IT01234567897 <bottega@pec.test>");
    ASSERT_EQ(sent.attachments().size(), 1u);
    EXPECT_EQ(sent.attachments()[0].data, kInvoice);
}

} // namespace
