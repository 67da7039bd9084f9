// Mail exchanged for real with the test's own servers over TLS.

#include "net/Mail.h"
#include "net/MimeMessage.h"

#include "testing/MailTestServer.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;
using quorvik::testing::MailTestServer;

namespace {

// Each test gets its own server and its own directory. SetUp starts the server and makes its CA
// the trusted one, the helpers describe its ports and make the files to attach, and TearDown takes
// the trust back.
class MailExchange : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Started here rather than in a constructor, so that a server that cannot start is a fatal
        // failure. GoogleTest then skips the test body, which would dereference an empty optional,
        // but still runs TearDown.
        ASSERT_NO_THROW(server.emplace());
        net::SetTrustedCAFile(server->caFile());
        ASSERT_TRUE(dir.isValid());
    }
    // The trusted CA is set through a free function and would outlive the fixture. Clearing it
    // again does no harm after a test that has already cleared it.
    void TearDown() override { net::SetTrustedCAFile({}); }

    // Built anew at each call, so a test can change the password or the port of its copy without
    // touching the next session. The port is the one where TLS begins with the first byte;
    // STARTTLS has ports of its own.
    net::MailServer smtp() const { return {server->smtpsHost(), server->smtpPort(), server->user(), server->password()}; }
    net::MailServer imap() const { return {server->imapsHost(), server->imapPort(), server->user(), server->password()}; }

    // Writes content under name in the test's directory and returns the full path, ready for the
    // attachments of a mail. A second call with the same name replaces the first content.
    QString file(const char *name, const QByteArray &content)
    {
        const QString path = dir.filePath(QString::fromUtf8(name));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        // f closes as it goes out of scope, which flushes it, so the content is on disk before the
        // caller sends it.
        return path;
    }

    /// The native code of the failure, 0 when it did not fail.
    template <class F> static int failure(F &&f)
    {
        // Only ComError is turned into a code. Another exception type leaves this function and
        // fails the test.
        try {
            f();
        } catch (const com::ComError &e) {
            // These are EXPECT and not ASSERT because the function returns a value, and the caller
            // still gets the code to compare. With native code 55, number() has to be
            // kMailErrorBase + 55.
            EXPECT_EQ(e.source(), u"Mail");
            EXPECT_EQ(e.number(), net::kMailErrorBase + e.nativeError());
            return e.nativeError();
        }
        return 0;
    }

    // Empty until SetUp fills it.
    std::optional<MailTestServer> server;
    // Removed with its files when the fixture is destroyed, after TearDown.
    QTemporaryDir dir;
};

TEST_F(MailExchange, AMessageSentArrivesWithItsSubjectBodyAndAttachment)
{
    const QByteArray xml = "<?xml version=\"1.0\"?><p:FatturaElettronica xmlns:p=\"x\"/>";
    // The empty second field is the sender's display name, so From must come back as the bare
    // address, without angle brackets. The è makes the subject one that cannot travel as plain
    // ASCII.
    net::OutgoingMail mail{u"bottega@pec.test"_s, {}, u"sdi@pec.test"_s, u"FATTURA 7 DEL 01/12/2026 - è pronta"_s,
                           u"FATTURA 7 - PEC MITTENTE: bottega@pec.test"_s, {file("IT01234567897_0000A.xml", xml)}};

    net::sendMail(smtp(), mail);

    const QList<QByteArray> box = server->messages();
    // Fatal, because the next line reads box[0]. The same holds for the other size checks that
    // come before an index.
    ASSERT_EQ(box.size(), 1);
    const net::MimeMessage m = net::MimeMessage::parse(box[0]);
    EXPECT_EQ(m.header(u"Subject"_s), mail.subject);
    EXPECT_EQ(m.header(u"From"_s), u"bottega@pec.test");
    // The text comes first and the file second. attachments() must then list only the file.
    ASSERT_EQ(m.parts().size(), 2u);
    EXPECT_EQ(QString::fromUtf8(m.parts()[0].body()), mail.body);
    const auto files = m.attachments();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].fileName, u"IT01234567897_0000A.xml");
    EXPECT_EQ(files[0].data, xml);
}

TEST_F(MailExchange, NamesWithQuotesSemicolonsAndAccentsAndALongSubjectArriveAsWritten)
{
    QString subject;
    // An encoded word may have 75 characters at most, and 400 bytes would take 536 in base64
    // alone, so the subject has to be split over several words without breaking a two-byte letter.
    for (int i = 0; i < 40; ++i) subject += u"àèìòù"_s;   // 200 accented characters, 400 bytes of UTF-8
    // Each name needs a different way of writing it in the header, yet has to come back exactly,
    // line break included. The last one has 70 letters of two bytes, which is 420 characters once
    // percent-encoded.
    const QStringList names = {
        u"Fattura \"Rossi\"; età.pdf"_s,                    // not ASCII: RFC 2231
        u"Nota \"A\"; B.txt"_s,                              // ASCII: a quoted string
        u"riga\r\nX-Iniettata: si.txt"_s,                    // a line break cannot start a header
        QString(70, u'é') + u".xml"_s,                       // continued over several lines
    };
    struct Case {
        QString fromName, from;
    };
    // The second field is what header() gives back. Encoded words are decoded, while a quoted
    // string stays as it stands, with its quotes and backslashes, as the second case shows.
    const Case cases[] = {
        {u"Bottega \"Città\"; Roma"_s, u"Bottega \"Città\"; Roma <bottega@pec.test>"_s},
        {u"Rossi & \"Figli\"; S.r.l."_s, u"\"Rossi & \\\"Figli\\\"; S.r.l.\" <bottega@pec.test>"_s},
        {u"Bottega Rossi"_s, u"Bottega Rossi <bottega@pec.test>"_s},  // words only: as they are
    };
    QStringList files;
    // The content carries the index of the name, from "file 0" to "file 3", so a file that arrives
    // under another's name is noticed.
    for (int i = 0; i < names.size(); ++i) files << file(names[i].toUtf8().constData(), "file " + QByteArray::number(i));

    for (const Case &c : cases) {
        net::sendMail(smtp(), {u"bottega@pec.test"_s, c.fromName, u"sdi@pec.test"_s, subject, u"corpo"_s, files});
    }

    net::ImapMailbox box(imap());
    // An early day and an empty sender select the whole mailbox.
    const std::vector<qint64> uids = box.search(QDate(2000, 1, 1), {});
    ASSERT_EQ(uids.size(), std::size(cases));
    // cases[k] is matched to uids[k], which relies on the search giving the messages in the order
    // they were sent.
    for (size_t k = 0; k < uids.size(); ++k) {
        SCOPED_TRACE(cases[k].fromName.toStdString());
        const QByteArray raw = box.fetch(uids[k]);
        const net::MimeMessage m = net::MimeMessage::parse(raw);
        EXPECT_EQ(m.header(u"From"_s), cases[k].from);
        EXPECT_EQ(m.header(u"Subject"_s), subject);
        EXPECT_TRUE(m.header(u"X-Iniettata"_s).isEmpty());
        const auto attached = m.attachments();
        ASSERT_EQ(attached.size(), size_t(names.size()));
        for (int i = 0; i < names.size(); ++i) {
            EXPECT_EQ(attached[size_t(i)].fileName, names[i]);
            EXPECT_EQ(attached[size_t(i)].data, "file " + QByteArray::number(i));
        }
        // The lines of encoded words and names keep to the 76 characters
        // such a line may have.
        for (const QByteArray &line : raw.split('\n'))
            if (line.contains("=?") || line.contains("name")) EXPECT_LE(line.trimmed().size(), 76) << line.toStdString();
    }
}

TEST_F(MailExchange, RefusalsAndFailuresCarryTheirCode)
{
    net::OutgoingMail mail{u"bottega@pec.test"_s, {}, u"sdi@pec.test"_s, u"prova"_s, u"corpo"_s, {}};
    // Each variant differs from a good mail or server in one thing only, so the code it gives has
    // a single cause.
    net::OutgoingMail refused = mail;
    refused.to = u"refused@pec.test"_s;
    net::OutgoingMail missingFile = mail;
    missingFile.attachments << dir.filePath(u"missing.xml"_s);
    net::MailServer wrongPassword = smtp();
    wrongPassword.password = u"sbagliata"_s;
    net::MailServer noServer = smtp();
    // Port 1, or port 2 should the IMAP server itself be on port 1.
    noServer.port = server->imapPort() == 1 ? 2 : 1;

    EXPECT_EQ(failure([&] { net::sendMail(smtp(), refused); }), 55);     // recipient refused
    EXPECT_EQ(failure([&] { net::sendMail(wrongPassword, mail); }), 67); // login denied
    EXPECT_EQ(failure([&] { net::sendMail(noServer, mail); }), 7);       // nobody listens
    // The file was never created. Only the type of the error is checked here, not a code.
    EXPECT_THROW(net::sendMail(smtp(), missingFile), com::ComError);
    // This must come after the cases above: without the test CA the session ends at the
    // certificate, before any login or recipient is looked at.
    net::SetTrustedCAFile({});                                           // the system's CAs do not know the test CA
    EXPECT_EQ(failure([&] { net::sendMail(smtp(), mail); }), 60);
    EXPECT_EQ(failure([&] { net::ImapMailbox box(imap()); }), 60);
    // None of the attempts, the missing attachment included, may leave a message behind.
    EXPECT_TRUE(server->messages().isEmpty());
}

// A failure says what went wrong in the user's words after what was being
// done, then the library's technical text.
TEST_F(MailExchange, AFailureIsSaidInWordsWithTheTechnicalTextAfter)
{
    net::OutgoingMail mail{u"bottega@pec.test"_s, {}, u"sdi@pec.test"_s, u"prova"_s, u"corpo"_s, {}};
    net::MailServer wrongPassword = smtp();
    wrongPassword.password = u"sbagliata"_s;
    net::MailServer noServer = smtp();
    noServer.port = server->imapPort() == 1 ? 2 : 1;
    net::OutgoingMail refused = mail;
    refused.to = u"refused@pec.test"_s;
    // words is the whole first part of the description: what was being done, the host, then the
    // reason.
    struct Case {
        const char *name;
        std::function<void()> run;
        QString words;
    };
    const Case cases[] = {
        {"a refused login", [&] { net::sendMail(wrongPassword, mail); },
         u"Invio SMTP a "_s + server->smtpsHost() + u": accesso rifiutato dal server di posta, verificare utente e password"_s},
        {"nobody listens", [&] { net::sendMail(noServer, mail); },
         u"Invio SMTP a "_s + server->smtpsHost()
             + u": collegamento al server di posta non riuscito, verificarne il nome e la porta"_s},
        {"a refused recipient", [&] { net::sendMail(smtp(), refused); },
         u"Invio SMTP a "_s + server->smtpsHost() + u": il server di posta ha rifiutato il messaggio o il destinatario"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Stays empty when nothing is thrown, and the comparison below then fails.
        QString description;
        try {
            c.run();
        } catch (const com::ComError &e) {
            description = e.description();
        }
        // An empty line, "\r\r", parts the two texts. From "A\r\rDettagli tecnici: B" section 0 to
        // 0 gives "A", and section 1 onwards gives "Dettagli tecnici: B".
        EXPECT_EQ(description.section(u"\r\r"_s, 0, 0), c.words);
        EXPECT_TRUE(description.section(u"\r\r"_s, 1).startsWith(u"Dettagli tecnici: "_s)) << description.toStdString();
    }
}

TEST_F(MailExchange, TheMailboxFindsMessagesBySenderAndDayAndFetchesThem)
{
    server->deliver("From: \"Per conto di: sdi01@pec.test\" <posta-certificata@pec.test>\r\n"
                    "Date: Mon, 30 Nov 2026 09:00:00 +0100\r\nSubject: old\r\n\r\nold\r\n");
    server->deliver("From: \"Per conto di: sdi01@pec.test\" <posta-certificata@pec.test>\r\n"
                    "Date: Tue, 01 Dec 2026 09:00:00 +0100\r\nSubject: CONSEGNA: fattura\r\n\r\nnew\r\n");
    server->deliver("From: cliente@altro.test\r\nDate: Tue, 01 Dec 2026 10:00:00 +0100\r\nSubject: other\r\n\r\nx\r\n");

    net::ImapMailbox box(imap());
    const std::vector<qint64> all = box.search(QDate(2000, 1, 1), {});
    // Matches the first two messages by the display name, so the sender is looked for in the whole
    // From text and not only in the address.
    const std::vector<qint64> sdi = box.search(QDate(2000, 1, 1), u"sdi01@pec.test"_s);

    EXPECT_EQ(all.size(), 3u);
    ASSERT_EQ(sdi.size(), 2u);
    // The second match is the later delivery. The header is asked for in lower case, since its
    // name is compared without regard to case.
    EXPECT_EQ(net::MimeMessage::parse(box.fetch(sdi[1])).header(u"subject"_s), u"CONSEGNA: fattura");
    // The day is a lower bound, and nothing can have arrived from tomorrow on.
    EXPECT_TRUE(box.search(QDate::currentDate().addDays(1), {}).empty());
    // A second session, through the STARTTLS port, must see the same mailbox under the same uids.
    net::ImapMailbox startTls({server->host(), server->imapStartTlsPort(), server->user(), server->password()});
    EXPECT_EQ(startTls.search(QDate(2000, 1, 1), u"sdi01@pec.test"_s), sdi);
}

TEST_F(MailExchange, AMailboxRefusingTheLoginOrStoppedFails)
{
    net::MailServer wrong = imap();
    wrong.password = u"sbagliata"_s;

    // The constructor alone connects and logs in, so it fails without any search.
    EXPECT_EQ(failure([&] { net::ImapMailbox box(wrong); }), 67);
    // Stopped only now, as the refused login above needs a server that answers.
    server->stopImap();
    EXPECT_EQ(failure([&] { net::ImapMailbox box(imap()); }), 7);
}

// A session begun in the mode the port does not speak ends in seconds with
// the mode the server speaks and the host written the way that works; the
// same servers answer in the mode they speak.
TEST_F(MailExchange, ASessionInTheOtherTlsModeIsToldInSecondsWithTheModeTheServerSpeaks)
{
    net::OutgoingMail mail{u"bottega@pec.test"_s, {}, u"sdi@pec.test"_s, u"prova"_s, u"corpo"_s, {}};
    const auto at = [&](const char *host, int port) {
        return net::MailServer{QString::fromLatin1(host), port, server->user(), server->password()};
    };
    // Both texts end where the corrected host follows, so each case appends its own host with the
    // other scheme.
    const QString wantsTls = u"il server di posta su questa porta attende una connessione protetta (TLS) fin dall'inizio, "
                             u"indicare il server come "_s;
    const QString wantsClear = u"il server di posta su questa porta inizia in chiaro e protegge poi la connessione con "
                               u"STARTTLS, indicare il server come "_s;
    struct Case {
        const char *name;
        std::function<void()> run;
        // Compared with number() as it is, without adding kMailErrorBase as failure() does.
        int32_t number;
        QString words;
    };
    const Case cases[] = {
        {"IMAP in clear on the port of TLS", [&] { net::ImapMailbox box(at("imap://127.0.0.1", server->imapPort())); },
         net::kMailServerWantsTls, u"Accesso IMAP a imap://127.0.0.1: "_s + wantsTls + u"imaps://127.0.0.1"_s},
        {"IMAP with TLS on the STARTTLS port",
         [&] { net::ImapMailbox box(at("imaps://127.0.0.1", server->imapStartTlsPort())); }, net::kMailServerWantsClear,
         u"Accesso IMAP a imaps://127.0.0.1: "_s + wantsClear + u"imap://127.0.0.1"_s},
        {"SMTP in clear on the port of TLS", [&] { net::sendMail(at("smtp://127.0.0.1", server->smtpPort()), mail); },
         net::kMailServerWantsTls, u"Invio SMTP a smtp://127.0.0.1: "_s + wantsTls + u"smtps://127.0.0.1"_s},
        {"SMTP with TLS on the STARTTLS port",
         [&] { net::sendMail(at("smtps://127.0.0.1", server->smtpStartTlsPort()), mail); }, net::kMailServerWantsClear,
         u"Invio SMTP a smtps://127.0.0.1: "_s + wantsClear + u"smtp://127.0.0.1"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QElapsedTimer clock;
        clock.start();
        // Kept outside the catch so that a case that throws nothing stops at the ASSERT below
        // instead of reading an empty optional.
        std::optional<com::ComError> raised;
        try {
            c.run();
        } catch (const com::ComError &e) {
            raised = e;
        }

        // In clear on a TLS port, the client waits for a greeting while the server waits for the
        // TLS handshake, so without an early check both would sit until a timeout.
        EXPECT_LT(clock.elapsed(), 5000) << "given up when the first bytes showed the mode";
        ASSERT_TRUE(raised.has_value());
        EXPECT_EQ(raised->number(), c.number);
        EXPECT_EQ(raised->description().section(u"\r\r"_s, 0, 0), c.words);
        EXPECT_TRUE(raised->description().section(u"\r\r"_s, 1).startsWith(u"Dettagli tecnici: "_s));
    }
    EXPECT_TRUE(server->messages().isEmpty());

    // The counterpart of the cases: the same ports work once the scheme fits, and the mail sent
    // here is the one the IMAP search then finds.
    net::sendMail(at("smtp://127.0.0.1", server->smtpStartTlsPort()), mail);
    EXPECT_EQ(server->messages().size(), 1) << "the STARTTLS port takes the session begun in clear";
    net::ImapMailbox box(at("imap://127.0.0.1", server->imapStartTlsPort()));
    EXPECT_EQ(box.search(QDate(2000, 1, 1), {}).size(), 1u);
}

} // namespace
