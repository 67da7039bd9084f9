// The transfer control's HTTP side and its members: libcurl's multi
// interface driven by the thread's event loop, states told once libcurl
// has returned, the body held a megabyte at most.

#include "net/InetControl_p.h"

#include "com/ComError.h"
#include "com/Runtime.h"

#include <QCoreApplication>

namespace net {

namespace {

void globalInit()
{
    static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)done;
}

// What a failed transfer leaves in ResponseCode: the numbers of the
// original platform's transfer errors, which callers test.
int responseCodeOf(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_CONNECT: return kInetCannotConnect;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return kInetNameNotResolved;
    case CURLE_OPERATION_TIMEDOUT: return kInetTimeout;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE: return kInetConnectionAborted;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM: return kInetInvalidCertificate;
    default: return kInetExtendedError;
    }
}

QString responseInfoOf(CURLcode code, const char *errorBuffer)
{
    switch (code) {
    case CURLE_COULDNT_CONNECT: return QStringLiteral("Impossibile connettersi al server");
    case CURLE_COULDNT_RESOLVE_HOST: return QStringLiteral("Nome del server non risolto");
    case CURLE_OPERATION_TIMEDOUT: return QStringLiteral("Il server non ha risposto entro il tempo massimo");
    case CURLE_GOT_NOTHING: return QStringLiteral("Il server ha chiuso la connessione senza rispondere");
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR: return QStringLiteral("La connessione con il server è stata interrotta");
    case CURLE_PARTIAL_FILE: return QStringLiteral("Il server ha chiuso la connessione prima della fine della risposta");
    case CURLE_PEER_FAILED_VERIFICATION: return QStringLiteral("Il certificato del server non è attendibile");
    default: break;
    }
    const QString text = QString::fromUtf8(errorBuffer).trimmed();
    return text.isEmpty() ? QString::fromUtf8(curl_easy_strerror(code)) : text;
}

} // namespace

QString originOf(const QString &address)
{
    const QUrl u(address.trimmed());
    if (!u.isValid() || u.host().isEmpty()) return {};
    const QString scheme = u.scheme().toLower();
    const int port = u.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("ftp") ? 21 : 80);
    return scheme + QStringLiteral("://") + u.host().toLower() + QLatin1Char(':') + QString::number(port);
}

InetControl::Impl::Impl(InetControl *owner) : q(owner)
{
    globalInit();
    multi = curl_multi_init();
    curl_multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, &Impl::socketCallback);
    curl_multi_setopt(multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi, CURLMOPT_TIMERFUNCTION, &Impl::timerCallback);
    curl_multi_setopt(multi, CURLMOPT_TIMERDATA, this);
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, q, [this] { drive(CURL_SOCKET_TIMEOUT, 0); });
    watchdog.setSingleShot(true);
    // A reply held back because its reader has not taken the last piece is
    // no silence of the server's.
    QObject::connect(&watchdog, &QTimer::timeout, q, [this] {
        if (paused) heard();
        else giveUp();
    });
    paceWindow.setSingleShot(true);
    QObject::connect(&paceWindow, &QTimer::timeout, q, [this] { pace(); });
}
InetControl::Impl::~Impl()
{
    dropRequest();
    sockets.clear();
    curl_multi_cleanup(multi);
}

size_t InetControl::Impl::takeHeader(const char *data, size_t size)
{
    const QByteArray line(data, qsizetype(size));
    if (line.startsWith("HTTP/")) {
        // A new response (after an interim 100, or the server's challenge
        // answered with the login) replaces the headers and the body.
        headerLines.clear();
        if (!completionTold) {
            body.clear();
            readPos = 0;
        }
        if (!responseStarted) {
            responseStarted = true;
            pending.push_back(icRequestSent);
            pending.push_back(icReceivingResponse);
        }
    }
    moved(qint64(size), false);
    QByteArray trimmed = line;
    while (trimmed.endsWith('\n') || trimmed.endsWith('\r')) trimmed.chop(1);
    if (!trimmed.isEmpty()) headerLines.push_back(trimmed);
    // An FTP server's replies come this way: its last refusal is the
    // text a failed command reports.
    if (ftpRequest && trimmed.size() >= 3 && (trimmed[0] == '4' || trimmed[0] == '5') && std::isdigit(uchar(trimmed[1])))
        ftp.refusal = QString::fromLatin1(trimmed);
    return size;
}

void InetControl::Impl::pace()
{
    if (!easy || requestTimeout <= 0) return;
    // A piece the reader has not taken yet holds the server back: the span
    // is the reader's, not the server's.
    if (!paused && paceBytes < kSlowestBytesPerSecond * requestTimeout) {
        giveUp(true);
        return;
    }
    paceBytes = 0;
    paceWindow.start(requestTimeout * 1000);
}

void InetControl::Impl::giveUp(bool slow)
{
    if (!easy) return;
    finish(CURLE_OPERATION_TIMEDOUT);
    if (slow) {
        responseInfo = QStringLiteral("Il server invia la risposta troppo lentamente: meno di %1 byte in %2")
                           .arg(kSlowestBytesPerSecond * requestTimeout)
                           .arg(requestTimeout == 1 ? QStringLiteral("1 secondo")
                                                    : QStringLiteral("%1 secondi").arg(requestTimeout));
    }
    tell();
}

void InetControl::Impl::watch(curl_socket_t s, int what)
{
    // A socket libcurl lets go of keeps its notifiers, disabled: the next
    // socket of the same number (an FTP data connection, say) takes them
    // over, where a second notifier on one number would never fire.
    Watch &w = sockets[s];
    if (what == CURL_POLL_REMOVE) {
        if (w.read) w.read->setEnabled(false);
        if (w.write) w.write->setEnabled(false);
        return;
    }
    auto ensure = [&](std::unique_ptr<QSocketNotifier> &n, QSocketNotifier::Type type, int events) {
        if (!n) {
            n = std::make_unique<QSocketNotifier>(qintptr(s), type);
            QObject::connect(n.get(), &QSocketNotifier::activated, q, [this, s, events] { drive(s, events); });
        }
    };
    if (what & CURL_POLL_IN) ensure(w.read, QSocketNotifier::Read, CURL_CSELECT_IN);
    if (what & CURL_POLL_OUT) ensure(w.write, QSocketNotifier::Write, CURL_CSELECT_OUT);
    if (w.read) w.read->setEnabled(what & CURL_POLL_IN);
    if (w.write) w.write->setEnabled(what & CURL_POLL_OUT);
}

void InetControl::Impl::drive(curl_socket_t s, int events)
{
    int running = 0;
    curl_multi_socket_action(multi, s, events, &running);
    int left = 0;
    while (CURLMsg *m = curl_multi_info_read(multi, &left)) {
        if (m->msg == CURLMSG_DONE && m->easy_handle == easy) finish(m->data.result);
    }
    tell();
}

void InetControl::Impl::finish(CURLcode result)
{
    if (ftpRequest && result == CURLE_OK && ftp.wantsSize) {
        curl_off_t length = -1;
        curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (length < 0) result = CURLE_REMOTE_FILE_NOT_FOUND;
        else body = QByteArray::number(qlonglong(length));
    }
    if (ftpRequest && result != CURLE_OK) {
        long reply = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &reply);
        responseCode = reply >= 400 ? int(reply) : responseCodeOf(result);
        responseInfo = !ftp.refusal.isEmpty() ? ftp.refusal : responseInfoOf(result, errorBuffer);
        pending.push_back(icError);
        watchdog.stop();
        paceWindow.stop();
        endFtp();
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        easy = nullptr;
        finished = true;
        return;
    }
    if (ftpRequest && ftp.changesFolder) ftp.folder = ftp.nextFolder;
    if (ftpRequest && ftp.listing) {
        // Lines end in CR LF, whatever the server's own line ends.
        body.replace("\r\n", "\n");
        body.replace("\n", "\r\n");
    }
    if (ftpRequest) endFtp();
    switch (result) {
    case CURLE_OK:
        responseCode = 0;
        responseInfo.clear();
        completeEarly();
        break;
    case CURLE_PARTIAL_FILE:
        // The body the server cut short is handed over as it came: the
        // caller compares what it received with what was announced.
        responseCode = kInetConnectionAborted;
        responseInfo = responseInfoOf(result, errorBuffer);
        completeEarly();
        break;
    case CURLE_OPERATION_TIMEDOUT:
        responseCode = kInetTimeout;
        responseInfo = responseInfoOf(result, errorBuffer);
        // A reply already being read that stops coming is a failed reply.
        pending.push_back(completionTold ? icError : icDisconnected);
        break;
    default:
        responseCode = responseCodeOf(result);
        responseInfo = outOfMemory ? QStringLiteral("Memoria insufficiente per ricevere la risposta del server")
                                   : responseInfoOf(result, errorBuffer);
        pending.push_back(icError);
        break;
    }
    watchdog.stop();
    paceWindow.stop();
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    easy = nullptr;
    curl_slist_free_all(headers);
    headers = nullptr;
    finished = true;
}

void InetControl::Impl::tell()
{
    if (telling) return;
    telling = true;
    const uint64_t request = generation;
    while (!pending.empty()) {
        const int state = pending.front();
        pending.pop_front();
        emit q->StateChanged(state);
        // A listener cancelled the request, or started another.
        if (generation != request) {
            telling = false;
            return;
        }
        if (state == icResponseCompleted && easy) {
            // The reader has taken what it wanted of a body still coming:
            // the rest is taken and dropped, so that the request can end.
            dropping = true;
            body.clear();
            readPos = 0;
            resume();
        }
    }
    if (finished) {
        finished = false;
        executing = false;
    }
    telling = false;
}

void InetControl::Impl::dropRequest()
{
    watchdog.stop();
    paceWindow.stop();
    ++generation;
    pending.clear();
    if (easy) {
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        easy = nullptr;
    }
    curl_slist_free_all(headers);
    headers = nullptr;
    endFtp();
    finished = false;
    executing = false;
}

void InetControl::Impl::start(const QString &address, const QString &operation, const QByteArray &data,
                              const QString &headerText)
{
    if (executing) {
        throw com::ComError(kInetStillExecuting, QStringLiteral("Inet"),
                            QStringLiteral("La richiesta precedente è ancora in esecuzione"));
    }
    if (protocol == icFTP || address.trimmed().startsWith(QLatin1String("ftp:"), Qt::CaseInsensitive)) {
        startFtp(address, operation);
        return;
    }
    ftpRequest = false;
    const QUrl target(address.trimmed(), QUrl::StrictMode);
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || target.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        throw com::ComError(kInetCannotStartRequest, QStringLiteral("Inet"),
                            QStringLiteral("Impossibile avviare la richiesta: l'indirizzo [") + shownAddress(target)
                                + QStringLiteral("] non è un indirizzo HTTP valido"));
    }
    url = address;
    remoteHost = target.host();

    beginRequest();
    // A login written in the address is a login like any other: it goes
    // from the control, on its server's challenge, never in the request
    // line nor at once.
    const Login fromAddress{target.userName(), target.password()};
    const Login *login = fromAddress.user.isEmpty() ? loginFor(address) : &fromAddress;
    QUrl bare = target;
    bare.setUserInfo({});

    easy = curl_easy_init();
    const QByteArray wire = bare.toEncoded();
    curl_easy_setopt(easy, CURLOPT_URL, wire.constData());
    setCommonOptions(login);
    // The body exactly as sent: the reader undoes chunks and compression itself.
    curl_easy_setopt(easy, CURLOPT_HTTP_TRANSFER_DECODING, 0L);
    curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    // More than one method allowed: libcurl asks first without the login
    // and sends it only when the server challenges (401) with one of them.
    if (login) curl_easy_setopt(easy, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC | CURLAUTH_DIGEST));

    bool callerContentType = false;
    for (const QString &line : headerText.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        if (line.trimmed().startsWith(QLatin1String("content-type:"), Qt::CaseInsensitive)) callerContentType = true;
        headers = curl_slist_append(headers, line.trimmed().toUtf8().constData());
    }
    const QString verb = operation.trimmed().isEmpty() ? QStringLiteral("GET") : operation.trimmed().toUpper();
    if (verb == QLatin1String("POST")) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(data.size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, data.constData());
        // The body is the page's to read as it is: no form encoding declared.
        if (!callerContentType) headers = curl_slist_append(headers, "Content-Type:");
        headers = curl_slist_append(headers, "Expect:");
    } else if (verb != QLatin1String("GET")) {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, verb.toUtf8().constData());
    }
    if (headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);

    executing = true;
    heard();
    curl_multi_add_handle(multi, easy);
}

void InetControl::Impl::beginRequest()
{
    dropRequest();
    ++generation;
    body.clear();
    readPos = 0;
    completionTold = paused = dropping = outOfMemory = false;
    wanted = 0;
    paceBytes = 0;
    headerLines.clear();
    responseCode = 0;
    responseInfo.clear();
    responseStarted = false;
    errorBuffer[0] = 0;
}

void InetControl::Impl::setCommonOptions(const Login *login)
{
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::headerCallback);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::writeCallback);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &Impl::prereqCallback);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, this);
    if (requestTimeout > 0) curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, long(requestTimeout));
    if (login) {
        curl_easy_setopt(easy, CURLOPT_USERNAME, login->user.toUtf8().constData());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, login->password.toUtf8().constData());
    }
}

const InetControl::Impl::Login *InetControl::Impl::loginFor(const QString &address)
{
    const QString origin = originOf(address);
    if (origin.isEmpty()) return nullptr;
    if (const auto loose = logins.find(QString()); loose != logins.end()) {
        logins[origin] = loose->second;
        logins.erase(QString());
    }
    const auto it = logins.find(origin);
    return it == logins.end() || it->second.user.isEmpty() ? nullptr : &it->second;
}

void InetControl::Impl::awaitBody(qsizetype size)
{
    const uint64_t request = generation;
    wanted = size;
    while (completionTold && easy && !dropping && generation == request && unread() < size) {
        resume();
        if (!easy || unread() >= size) break;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    wanted = 0;
}

void InetControl::Impl::release()
{
    if (readPos >= kHeldBody / 4) {
        body.remove(0, readPos);
        readPos = 0;
    }
    if (easy) {
        heard();
        if (unread() < kHeldBody / 2) resume();
    }
}

InetControl::InetControl(QObject *parent) : QObject(parent), d(std::make_unique<Impl>(this)) {}

InetControl::~InetControl() = default;

int InetControl::Protocol() const { return d->protocol; }
void InetControl::setProtocol(int protocol) { d->protocol = protocol; }
QString InetControl::URL() const { return d->url; }
void InetControl::setURL(const QString &url)
{
    d->url = url;
    const QUrl u(url);
    if (!u.host().isEmpty()) d->remoteHost = u.host();
}
QString InetControl::RemoteHost() const { return d->remoteHost; }
void InetControl::setRemoteHost(const QString &host) { d->remoteHost = host; }
QString InetControl::UserName() const
{
    const auto it = d->logins.find(d->loginKey());
    return it == d->logins.end() ? QString() : it->second.user;
}
void InetControl::setUserName(const QString &user)
{
    // An empty user forgets the server's login, its password included.
    if (user.isEmpty()) d->logins.erase(d->loginKey());
    else d->logins[d->loginKey()].user = user;
}
QString InetControl::Password() const
{
    const auto it = d->logins.find(d->loginKey());
    return it == d->logins.end() ? QString() : it->second.password;
}
void InetControl::setPassword(const QString &password)
{
    const auto it = d->logins.find(d->loginKey());
    if (it != d->logins.end()) it->second.password = password;
    else if (!password.isEmpty()) d->logins[d->loginKey()].password = password;
}
int InetControl::RequestTimeout() const { return d->requestTimeout; }
void InetControl::setRequestTimeout(int seconds) { d->requestTimeout = std::max(0, seconds); }

void InetControl::Execute(const QString &url, const QString &operation, const QByteArray &inputData,
                          const QString &requestHeaders)
{
    d->start(url.isEmpty() ? d->url : url, operation, inputData, requestHeaders);
}

void InetControl::Execute(const QString &url, const QString &operation, const QString &inputData,
                          const QString &requestHeaders)
{
    Execute(url, operation, vb::toAnsi(inputData), requestHeaders);
}

bool InetControl::StillExecuting() const { return d->executing; }
int InetControl::ResponseCode() const { return d->responseCode; }
QString InetControl::ResponseInfo() const { return d->responseInfo; }

QString InetControl::GetHeader(const QString &name) const
{
    if (name.isEmpty()) {
        QString all;
        for (const QByteArray &line : d->headerLines) all += QString::fromLatin1(line) + QStringLiteral("\r\n");
        return all;
    }
    const QByteArray wanted = name.trimmed().toLatin1().toLower() + ':';
    for (const QByteArray &line : d->headerLines) {
        if (line.toLower().startsWith(wanted)) return QString::fromLatin1(line.mid(wanted.size()).trimmed());
    }
    return {};
}

QByteArray InetControl::GetChunkBytes(int size)
{
    if (size <= 0) return {};
    d->awaitBody(size);
    if (d->readPos >= d->body.size()) return {};
    const QByteArray piece = d->body.mid(d->readPos, size);
    d->readPos += piece.size();
    d->release();
    return piece;
}

QString InetControl::GetChunk(int size) { return vb::fromAnsi(GetChunkBytes(size)); }

void InetControl::Cancel() { d->dropRequest(); }

} // namespace net
