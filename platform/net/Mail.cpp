#include "net/Mail.h"

#include "net/mailMode_p.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>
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
struct Endpoint {
    const char *clearScheme, *tlsScheme;
    int clearPort, tlsPort;  // the schemes' own, for a server given without one
    QByteArray scheme, host;
    int port = 0;

    bool tls() const { return scheme == tlsScheme; }
    QByteArray url(const QString &path = {}) const
    {
        QByteArray out = scheme + "://" + host;
        if (port > 0) out += ':' + QByteArray::number(port);
        return out + '/' + path.toUtf8();
    }
    int portInUse() const { return port > 0 ? port : tls() ? tlsPort : clearPort; }
};

Endpoint endpoint(const char *clearScheme, const char *tlsScheme, int clearPort, int tlsPort, const MailServer &s)
{
    Endpoint e{clearScheme, tlsScheme, clearPort, tlsPort, (s.port == 465 || s.port == 993) ? tlsScheme : clearScheme,
               s.host.trimmed().toUtf8(), s.port};
    const qsizetype sep = e.host.indexOf("://");
    if (sep > 0) {
        const QByteArray given = e.host.left(sep).toLower();
        if (given == clearScheme || given == tlsScheme) e.scheme = given;
        e.host = e.host.mid(sep + 3);
    }
    while (e.host.endsWith('/')) e.host.chop(1);
    return e;
}

Endpoint smtpEndpoint(const MailServer &s) { return endpoint("smtp", "smtps", 25, 465, s); }
Endpoint imapEndpoint(const MailServer &s) { return endpoint("imap", "imaps", 143, 993, s); }

// The server speaks the other mode: said with the host written the way that works.
[[noreturn]] void raiseWrongMode(const Endpoint &e, const QString &context, const QString &technical)
{
    const int32_t number = e.tls() ? kMailServerWantsClear : kMailServerWantsTls;
    const QByteArray working = QByteArray(e.tls() ? e.clearScheme : e.tlsScheme) + "://" + e.host;
    throw com::ComError(number, QStringLiteral("Mail"),
                        context + QStringLiteral(": ") + MailFailureText(number)
                            + QStringLiteral(", indicare il server come ") + QString::fromUtf8(working)
                            + QStringLiteral("\r\rDettagli tecnici: ") + technical);
}

// A session to begin in clear first asks what the server sends: a server
// of implicit TLS would leave it waiting for a greeting that never comes.
void checkClearMode(const Endpoint &e, const QString &context)
{
    if (e.tls() || probeServerMode(e.host, e.portInUse()) != ServerMode::Tls) return;
    raiseWrongMode(e, context, QStringLiteral("nessun saluto del server in chiaro; risposta TLS alla richiesta di "
                                              "connessione protetta"));
}

// A TLS session that failed at its start on a server that greets in clear.
void raiseFailure(const Endpoint &e, CURLcode code, const char *errorBuffer, const QString &context)
{
    const bool atStart = code == CURLE_SSL_CONNECT_ERROR || code == CURLE_RECV_ERROR || code == CURLE_GOT_NOTHING
                         || code == CURLE_OPERATION_TIMEDOUT;
    if (e.tls() && atStart && probeServerMode(e.host, e.portInUse()) == ServerMode::Clear) {
        QString text = QString::fromUtf8(errorBuffer).trimmed();
        if (text.isEmpty()) text = QString::fromUtf8(curl_easy_strerror(code));
        raiseWrongMode(e, context, text);
    }
    raise(code, errorBuffer, context);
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

struct MimeDeleter {
    void operator()(curl_mime *m) const { curl_mime_free(m); }
};
using MimePtr = std::unique_ptr<curl_mime, MimeDeleter>;

bool plainAscii(const QString &text)
{
    for (QChar ch : text)
        if (ch.unicode() < 32 || ch.unicode() >= 127) return false;
    return true;
}

// RFC 2047 encoded words, one per line, each holding whole characters (a
// reader decodes each word alone) and short enough that a line with its
// header's name stays within the 76 characters the encoding allows. Each
// word but the last holds a multiple of three bytes where whole characters
// allow it, so that its Base64 has no padding: some readers join the words
// of one charset before decoding, and padding would end the text there.
QByteArray encodedWords(const QString &text)
{
    constexpr qsizetype kMaxBytes = 39; // 52 Base64 digits + "=?UTF-8?B?" + "?=" = 64
    QList<QByteArray> characters;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        characters << text.mid(i, length).toUtf8();
        i += length - 1;
    }
    QByteArray out;
    for (qsizetype first = 0; first < characters.size();) {
        QByteArray word, unpadded;
        qsizetype next = first, unpaddedNext = first;
        while (next < characters.size() && word.size() + characters[next].size() <= kMaxBytes) {
            word += characters[next++];
            if (word.size() % 3 == 0) {
                unpadded = word;
                unpaddedNext = next;
            }
        }
        if (next < characters.size() && !unpadded.isEmpty()) {
            word = unpadded;
            next = unpaddedNext;
        }
        out += (out.isEmpty() ? "" : "\r\n ") + ("=?UTF-8?B?" + word.toBase64() + "?=");
        first = next;
    }
    return out;
}

// An unstructured header text (the subject): as it is when it is printable
// ASCII, else encoded words; a line break in it never starts a header.
QByteArray headerText(const QString &text)
{
    return plainAscii(text) && text.size() < 900 ? text.toLatin1() : encodedWords(text);
}

// The display name of an address: as it is when made of words only, a
// quoted string when printable ASCII holding address syntax ("," ";" "<"
// "." ...), which would otherwise be read as such, else encoded words.
QByteArray displayName(const QString &name)
{
    if (!plainAscii(name)) return encodedWords(name);
    static const QRegularExpression words(QStringLiteral("^[A-Za-z0-9!#$%&'*+/=?^_`{|}~ -]+$"));
    if (words.match(name).hasMatch() && name.trimmed() == name) return name.toLatin1();
    QByteArray quoted = name.toLatin1();
    quoted.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + quoted + '"';
}

// A parameter of a MIME header ("filename", "name"): a quoted string when
// the value is short printable ASCII; else RFC 2231's UTF-8 percent form,
// in continued pieces that keep each line short, never cutting a "%XX".
QByteArray headerParameter(const char *name, const QString &value)
{
    constexpr qsizetype kPiece = 60;
    if (plainAscii(value) && value.size() <= kPiece) {
        QByteArray quoted = value.toLatin1();
        quoted.replace('\\', "\\\\").replace('"', "\\\"");
        return QByteArray(name) + "=\"" + quoted + '"';
    }
    const QByteArray encoded = "UTF-8''" + value.toUtf8().toPercentEncoding("!#$&+^`|");
    if (encoded.size() <= kPiece) return QByteArray(name) + "*=" + encoded;
    QByteArray out;
    int n = 0;
    for (qsizetype at = 0; at < encoded.size(); ++n) {
        qsizetype end = std::min(at + kPiece, encoded.size());
        if (end < encoded.size() && encoded[end - 1] == '%') end -= 1;
        else if (end < encoded.size() && end >= 2 && encoded[end - 2] == '%') end -= 2;
        out += (n ? ";\r\n " : "") + QByteArray(name) + '*' + QByteArray::number(n) + "*=" + encoded.mid(at, end - at);
        at = end;
    }
    return out;
}

QByteArray bareAddress(const QString &address)
{
    static const QRegularExpression inAngles(QStringLiteral("<([^>]*)>"));
    const auto m = inAngles.match(address);
    return (m.hasMatch() ? m.captured(1) : address).trimmed().toUtf8();
}

void append(SlistPtr &list, const QByteArray &line)
{
    // The list's head changes only when it was empty; on failure the list
    // is left as it was.
    curl_slist *head = curl_slist_append(list.get(), line.constData());
    if (!head) throw std::bad_alloc();
    if (head != list.get()) list.reset(head);
}

/// The message as libcurl's MIME parts on `c`: the text, then each file,
/// read from its file as it is sent. `headers` keeps the message's own
/// headers alive until the exchange ends.
MimePtr composeMail(CURL *c, const OutgoingMail &mail, SlistPtr &headers)
{
    QByteArray from = bareAddress(mail.from);
    if (!mail.fromName.isEmpty()) from = displayName(mail.fromName) + " <" + from + '>';
    append(headers, "From: " + from);
    append(headers, "To: " + bareAddress(mail.to));
    append(headers, "Subject: " + headerText(mail.subject));
    append(headers, "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());

    MimePtr mime(curl_mime_init(c));
    curl_mimepart *text = curl_mime_addpart(mime.get());
    const QByteArray body = mail.body.toUtf8();
    curl_mime_data(text, body.constData(), size_t(body.size()));
    curl_mime_type(text, "text/plain; charset=UTF-8");
    curl_mime_encoder(text, "base64");
    for (const QString &path : mail.attachments) {
        curl_mimepart *file = curl_mime_addpart(mime.get());
        if (!QFile(path).open(QIODevice::ReadOnly)
            || curl_mime_filedata(file, QFile::encodeName(path).constData()) != CURLE_OK)
            throw com::ComError(com::vbErrFileNotFound, QStringLiteral("Mail"),
                                QStringLiteral("Allegato non leggibile: ") + path);
        // The name goes in headers of our own: libcurl would write it as it
        // is, accents and line breaks too.
        curl_mime_filename(file, nullptr);
        const QString name = QFileInfo(path).fileName();
        SlistPtr partHeaders;
        append(partHeaders, "Content-Type: application/octet-stream;\r\n " + headerParameter("name", name));
        append(partHeaders, "Content-Disposition: attachment;\r\n " + headerParameter("filename", name));
        curl_mime_headers(file, partHeaders.release(), 1);
        curl_mime_encoder(file, "base64");
    }
    return mime;
}

} // namespace

QString MailFailureText(int32_t number)
{
    if (number == kMailServerWantsTls)
        return QStringLiteral("il server di posta su questa porta attende una connessione protetta (TLS) fin dall'inizio");
    if (number == kMailServerWantsClear)
        return QStringLiteral("il server di posta su questa porta inizia in chiaro e protegge poi la connessione "
                              "con STARTTLS");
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

void sendMail(const MailServer &server, const OutgoingMail &mail)
{
    globalInit();
    CurlPtr c(curl_easy_init());
    SlistPtr headers;
    const MimePtr mime = composeMail(c.get(), mail, headers);
    char errors[CURL_ERROR_SIZE] = {};
    const Endpoint where = smtpEndpoint(server);
    const QString context = QStringLiteral("Invio SMTP a ") + server.host;
    checkClearMode(where, context);
    setCommon(c.get(), server, errors);
    curl_easy_setopt(c.get(), CURLOPT_URL, where.url().constData());
    const QByteArray from = '<' + bareAddress(mail.from) + '>';
    curl_easy_setopt(c.get(), CURLOPT_MAIL_FROM, from.constData());
    SlistPtr rcpt;
    append(rcpt, '<' + bareAddress(mail.to) + '>');
    curl_easy_setopt(c.get(), CURLOPT_MAIL_RCPT, rcpt.get());
    curl_easy_setopt(c.get(), CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c.get(), CURLOPT_MIMEPOST, mime.get());
    curl_easy_setopt(c.get(), CURLOPT_UPLOAD, 1L);
    const CURLcode rc = curl_easy_perform(c.get());
    if (rc != CURLE_OK) raiseFailure(where, rc, errors, context);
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
        const Endpoint where = imapEndpoint(server);
        curl_easy_setopt(c.get(), CURLOPT_URL, where.url(path).constData());
        curl_easy_setopt(c.get(), CURLOPT_CUSTOMREQUEST, request.isEmpty() ? nullptr : request.constData());
        curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, appendTo);
        curl_easy_setopt(c.get(), CURLOPT_WRITEDATA, &body);
        const CURLcode rc = curl_easy_perform(c.get());
        if (rc != CURLE_OK) raiseFailure(where, rc, errors, QStringLiteral("Accesso IMAP a ") + server.host);
        return body;
    }
};

ImapMailbox::ImapMailbox(const MailServer &server) : d(std::make_unique<Impl>())
{
    globalInit();
    d->server = server;
    d->c.reset(curl_easy_init());
    checkClearMode(imapEndpoint(server), QStringLiteral("Accesso IMAP a ") + server.host);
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
