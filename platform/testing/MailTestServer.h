#pragma once

// The mail servers of one test, on loopback: Dovecot serving IMAPS (port of
// its own) from a Maildir in a temporary folder, and an SMTPS sink
// (mail_sink.py over aiosmtpd, with a STARTTLS port beside its TLS one)
// that delivers into the same Maildir, so a
// message sent is a message the mailbox then finds. Both use a certificate
// of a test CA made with openssl at start; net::SetTrustedCAFile(caFile())
// makes the client trust it. One account (user(), password()); the sink
// refuses recipients whose address begins with "refused". Everything stops
// and is removed with the object.
//
// A server that cannot start (Dovecot or aiosmtpd missing) throws
// std::runtime_error, so the fixture's SetUp fails: never a silent skip.

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

namespace quorvik::testing {

class MailTestServer {
public:
    MailTestServer();
    ~MailTestServer();
    MailTestServer(const MailTestServer &) = delete;
    MailTestServer &operator=(const MailTestServer &) = delete;

    QString host() const { return QStringLiteral("127.0.0.1"); }
    /// The hosts with the scheme of implicit TLS, which the ports do not tell.
    QString imapsHost() const { return QStringLiteral("imaps://127.0.0.1"); }
    QString smtpsHost() const { return QStringLiteral("smtps://127.0.0.1"); }
    int imapPort() const;
    /// The IMAP port that begins in clear and turns to TLS (STARTTLS).
    int imapStartTlsPort() const;
    int smtpPort() const;
    /// The SMTP port that begins in clear and turns to TLS (STARTTLS).
    int smtpStartTlsPort() const;
    QString user() const { return QStringLiteral("pec@bottega.test"); }
    QString password() const { return QStringLiteral("Segreta.1"); }
    /// The test CA's certificate (PEM).
    QString caFile() const;

    /// Puts a message straight into the mailbox, as if it had arrived.
    void deliver(const QByteArray &message);
    /// Every message in the mailbox, in arrival order.
    QList<QByteArray> messages() const;
    /// Stops the IMAP server (the SMTP sink goes on).
    void stopImap();

    /// The content signed by the test CA as a CMS envelope (DER), as a
    /// signed ".p7m" file is.
    QByteArray signedFile(const QByteArray &content) const;

    /// A file attached to a message.
    struct File {
        QString name;
        QByteArray data;
    };
    /// A certified-mail envelope as the exchange system's mailbox sends it:
    /// from "posta-certificata@pec.test" on behalf of `sender`, its own text,
    /// its "daticert.xml" and the original message (message/rfc822) from
    /// `sender` carrying the files in Base64. `date` in RFC 2822 form.
    static QByteArray certifiedMail(const QString &sender, const QString &subject, const QString &date,
                                    const QList<File> &files);

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace quorvik::testing
