#include "net/Mail.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <curl/curl.h>

namespace net {

namespace {

QString &caFile()
{
    static QString path;
    return path;
}

void globalInit()
{
    static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)done;
}

struct CurlDeleter {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
};
using CurlPtr = std::unique_ptr<CURL, CurlDeleter>;

struct SlistDeleter {
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};
using SlistPtr = std::unique_ptr<curl_slist, SlistDeleter>;

// The user's words first, the library's technical text after them.
[[noreturn]] void raise(CURLcode code, const char *errorBuffer, const QString &context)
{
    QString text = QString::fromUtf8(errorBuffer).trimmed();
    if (text.isEmpty()) text = QString::fromUtf8(curl_easy_strerror(code));
    throw com::ComError(kMailErrorBase + int32_t(code), QStringLiteral("Mail"),
                        context + QStringLiteral(": ") + MailFailureText(kMailErrorBase + int32_t(code))
                            + QStringLiteral("\r\rDettagli tecnici: ") + text)
        .withNative(int(code));
}

// The ports of implicit TLS; on the others the session begins in clear and
// must turn to TLS (STARTTLS) before the login, or the exchange stops. A
// host written with its scheme ("smtps://", "imap://" ...) says it itself,
// for a server that keeps implicit TLS on another port.
QByteArray url(const char *clearScheme, const char *tlsScheme, const MailServer &s, const QString &path = {})
{
    QByteArray host = s.host.trimmed().toUtf8();
    QByteArray scheme = (s.port == 465 || s.port == 993) ? tlsScheme : clearScheme;
    const qsizetype sep = host.indexOf("://");
    if (sep > 0) {
        const QByteArray given = host.left(sep).toLower();
        if (given == clearScheme || given == tlsScheme) scheme = given;
        host = host.mid(sep + 3);
    }
    while (host.endsWith('/')) host.chop(1);
    QByteArray out = scheme + "://" + host;
    if (s.port > 0) out += ':' + QByteArray::number(s.port);
    return out + '/' + path.toUtf8();
}

void setCommon(CURL *c, const MailServer &s, char *errorBuffer)
{
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    // A server that stops answering ends the exchange instead of freezing
    // the program: under 10 bytes a second for a minute.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 10L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile().isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, QFile::encodeName(caFile()).constData());
    const QByteArray user = s.user.toUtf8(), password = s.password.toUtf8();
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
}

size_t appendTo(char *data, size_t size, size_t count, void *target)
{
    static_cast<QByteArray *>(target)->append(data, qsizetype(size * count));
    return size * count;
}

struct Upload {
    QByteArray data;
    qsizetype pos = 0;
};

size_t readFrom(char *buffer, size_t size, size_t count, void *source)
{
    auto *u = static_cast<Upload *>(source);
    const qsizetype n = qMin(qsizetype(size * count), u->data.size() - u->pos);
    memcpy(buffer, u->data.constData() + u->pos, size_t(n));
    u->pos += n;
    return size_t(n);
}

// RFC 2047 for a header text that is not plain ASCII.
QByteArray headerText(const QString &text)
{
    bool ascii = true;
    for (QChar ch : text) ascii = ascii && ch.unicode() >= 32 && ch.unicode() < 127;
    if (ascii) return text.toLatin1();
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

QByteArray base64Lines(const QByteArray &data)
{
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    for (qsizetype i = 0; i < b64.size(); i += 76) out += b64.mid(i, 76) + "\r\n";
    return out;
}

QByteArray bareAddress(const QString &address)
{
    static const QRegularExpression inAngles(QStringLiteral("<([^>]*)>"));
    const auto m = inAngles.match(address);
    return (m.hasMatch() ? m.captured(1) : address).trimmed().toUtf8();
}

} // namespace

QString MailFailureText(int32_t number)
{
    switch (CURLcode(number - kMailErrorBase)) {
    case CURLE_OPERATION_TIMEDOUT: return QStringLiteral("il server di posta non ha risposto nel tempo previsto");
    case CURLE_COULDNT_RESOLVE_HOST: return QStringLiteral("server di posta non trovato, verificarne il nome");
    case CURLE_COULDNT_CONNECT: return QStringLiteral("collegamento al server di posta non riuscito, verificarne il nome e la porta");
    case CURLE_LOGIN_DENIED: return QStringLiteral("accesso rifiutato dal server di posta, verificare utente e password");
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("il server di posta non offre la connessione protetta (STARTTLS) su questa porta");
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("connessione protetta (TLS) con il server di posta non riuscita");
    case CURLE_SEND_ERROR: return QStringLiteral("il server di posta ha rifiutato il messaggio o il destinatario");
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING: return QStringLiteral("comunicazione con il server di posta interrotta");
    case CURLE_REMOTE_ACCESS_DENIED: return QStringLiteral("operazione rifiutata dal server di posta");
    case CURLE_READ_ERROR: return QStringLiteral("lettura del file da allegare non riuscita");
    default: return QStringLiteral("errore nello scambio con il server di posta");
    }
}

void SetTrustedCAFile(const QString &pemPath) { caFile() = pemPath; }
QString TrustedCAFile() { return caFile(); }

QByteArray composeMail(const OutgoingMail &mail)
{
    const QByteArray boundary = "=_qv_" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    QByteArray out;
    QByteArray from = bareAddress(mail.from);
    if (!mail.fromName.isEmpty()) from = headerText(mail.fromName) + " <" + from + '>';
    out += "From: " + from + "\r\n";
    out += "To: " + bareAddress(mail.to) + "\r\n";
    out += "Subject: " + headerText(mail.subject) + "\r\n";
    out += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1()
           + "\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    out += "--" + boundary + "\r\nContent-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    out += base64Lines(mail.body.toUtf8());
    for (const QString &path : mail.attachments) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw com::ComError(com::vbErrFileNotFound, QStringLiteral("Mail"),
                                QStringLiteral("Allegato non leggibile: ") + path);
        const QByteArray name = headerText(QFileInfo(path).fileName());
        out += "--" + boundary + "\r\nContent-Type: application/octet-stream; name=\"" + name + "\"\r\n";
        out += "Content-Transfer-Encoding: base64\r\nContent-Disposition: attachment; filename=\"" + name
               + "\"\r\n\r\n";
        out += base64Lines(f.readAll());
    }
    out += "--" + boundary + "--\r\n";
    return out;
}

void sendMail(const MailServer &server, const OutgoingMail &mail)
{
    globalInit();
    Upload upload{composeMail(mail)};
    CurlPtr c(curl_easy_init());
    char errors[CURL_ERROR_SIZE] = {};
    setCommon(c.get(), server, errors);
    curl_easy_setopt(c.get(), CURLOPT_URL, url("smtp", "smtps", server).constData());
    const QByteArray from = '<' + bareAddress(mail.from) + '>';
    curl_easy_setopt(c.get(), CURLOPT_MAIL_FROM, from.constData());
    SlistPtr rcpt(curl_slist_append(nullptr, ('<' + bareAddress(mail.to) + '>').constData()));
    curl_easy_setopt(c.get(), CURLOPT_MAIL_RCPT, rcpt.get());
    curl_easy_setopt(c.get(), CURLOPT_READFUNCTION, readFrom);
    curl_easy_setopt(c.get(), CURLOPT_READDATA, &upload);
    curl_easy_setopt(c.get(), CURLOPT_UPLOAD, 1L);
    const CURLcode rc = curl_easy_perform(c.get());
    if (rc != CURLE_OK) raise(rc, errors, QStringLiteral("Invio SMTP a ") + server.host);
}

class ImapMailbox::Impl {
public:
    MailServer server;
    CurlPtr c;
    char errors[CURL_ERROR_SIZE] = {};

    QByteArray perform(const QString &path, const QByteArray &request)
    {
        QByteArray body;
        errors[0] = 0;
        curl_easy_setopt(c.get(), CURLOPT_URL, url("imap", "imaps", server, path).constData());
        curl_easy_setopt(c.get(), CURLOPT_CUSTOMREQUEST, request.isEmpty() ? nullptr : request.constData());
        curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, appendTo);
        curl_easy_setopt(c.get(), CURLOPT_WRITEDATA, &body);
        const CURLcode rc = curl_easy_perform(c.get());
        if (rc != CURLE_OK) raise(rc, errors, QStringLiteral("Accesso IMAP a ") + server.host);
        return body;
    }
};

ImapMailbox::ImapMailbox(const MailServer &server) : d(std::make_unique<Impl>())
{
    globalInit();
    d->server = server;
    d->c.reset(curl_easy_init());
    setCommon(d->c.get(), server, d->errors);
    // The folder list: the cheapest exchange that needs the login.
    d->perform({}, {});
}

ImapMailbox::~ImapMailbox() = default;

std::vector<qint64> ImapMailbox::search(const QDate &since, const QString &from)
{
    QByteArray request = "UID SEARCH SINCE " + QLocale::c().toString(since, u"dd-MMM-yyyy").toLatin1();
    if (!from.isEmpty()) {
        QByteArray quoted = from.toUtf8();
        quoted.replace('\\', "\\\\").replace('"', "\\\"");
        request += " FROM \"" + quoted + '"';
    }
    std::vector<qint64> uids;
    for (const QByteArray &line : d->perform(QStringLiteral("INBOX"), request).split('\n')) {
        const QByteArray l = line.trimmed();
        if (!l.startsWith("* SEARCH")) continue;
        for (const QByteArray &word : l.mid(8).split(' '))
            if (!word.isEmpty()) uids.push_back(word.toLongLong());
    }
    std::sort(uids.begin(), uids.end());
    return uids;
}

QByteArray ImapMailbox::fetch(qint64 uid)
{
    return d->perform(QStringLiteral("INBOX/;UID=") + QString::number(uid), {});
}

} // namespace net
