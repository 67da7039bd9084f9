#pragma once

// Mail over the network: sending a message over SMTP and reading a mailbox
// over IMAP, both through libcurl, always with TLS whose peer is verified
// (implicit TLS on the ports 465 and 993, STARTTLS required on any other).
//
//     net::MailServer smtp{u"smtp.pec.it"_s, 465, user, password};
//     net::OutgoingMail mail;
//     mail.from = u"bottega@pec.it"_s; mail.to = u"sdi@pec.it"_s;
//     mail.subject = u"IT01234567890_00001"_s; mail.attachments << xmlPath;
//     net::sendMail(smtp, mail);                       // throws com::ComError
//
//     net::ImapMailbox box(imap);                       // logs in, or throws
//     for (qint64 uid : box.search(since, u"sdi01@pec.fatturapa.it"_s))
//         net::MimeMessage m = net::MimeMessage::parse(box.fetch(uid));
//
// Errors: com::ComError with the source "Mail", the number kMailErrorBase +
// libcurl's code (67 login denied, 55 a recipient or the data refused, 7 no
// server, 60 an untrusted certificate ...) also given as its native code,
// or one of the two numbers of a session begun in the wrong TLS mode;
// the description says it in Italian (MailFailureText), then the library's
// technical text with the server's own answer where it gave one.

#include "com/ComError.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace net {

/// A mail server and the account on it. The host may begin with its
/// scheme ("smtps://", "imaps://": implicit TLS; "smtp://", "imap://":
/// STARTTLS), else the port tells: 465 and 993 implicit TLS, any other
/// STARTTLS.
struct MailServer {
    QString host;
    int port = 0;
    QString user;
    QString password;
};

/// The certificate authorities trusted for TLS: a PEM file (empty: the
/// system's bundle). Verification is never turned off.
void SetTrustedCAFile(const QString &pemPath);
QString TrustedCAFile();

/// A message to send: plain text body and files attached as they are. The
/// message is composed by libcurl's MIME API: the text and the files in
/// Base64, each file read while it is sent; the subject and names that are
/// not plain ASCII in their encoded forms (RFC 2047 words, RFC 2231 file
/// names), so that no text of the message can write a header.
struct OutgoingMail {
    QString from;
    QString fromName;
    QString to;
    QString subject;
    QString body;
    QStringList attachments;
};

/// Sends the message; throws when the server refuses it, and before any
/// exchange when a file to attach cannot be read (vbErrFileNotFound).
void sendMail(const MailServer &server, const OutgoingMail &mail);

/// A logged-in IMAP session on one server; the connection is kept between
/// calls and closed with the object.
class ImapMailbox {
public:
    /// Connects and logs in; throws (native code 67 for a refused login).
    explicit ImapMailbox(const MailServer &server);
    ~ImapMailbox();
    ImapMailbox(const ImapMailbox &) = delete;
    ImapMailbox &operator=(const ImapMailbox &) = delete;

    /// The UIDs of INBOX's messages received since the day (IMAP SINCE:
    /// the day itself included), from a sender containing `from` when not
    /// empty, oldest first.
    std::vector<qint64> search(const QDate &since, const QString &from);
    /// The whole message of that UID.
    QByteArray fetch(qint64 uid);

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

/// The number of a mail failure less libcurl's code: the base of
/// application-defined error numbers.
inline constexpr int32_t kMailErrorBase = int32_t(0x80040000u);

/// A session begun in the mode the server on that port does not speak:
/// it waits for TLS from the first byte while the session began in clear,
/// or it begins in clear (STARTTLS) while the session began with TLS. Told
/// within seconds, by what the server sends first; the description names
/// the host written the way that works ("imaps://...", "smtp://...").
inline constexpr int32_t kMailServerWantsTls = kMailErrorBase + 1001;
inline constexpr int32_t kMailServerWantsClear = kMailErrorBase + 1002;

/// What a mail failure's number means, in the user's words (lower case,
/// to follow a context); the description of the error adds the library's
/// technical text after them.
QString MailFailureText(int32_t number);

} // namespace net
