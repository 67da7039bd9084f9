#include "net/InetControl.h"

#include "net/ftpPaths_p.h"

#include "com/ComError.h"
#include "com/Runtime.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>

#include <curl/curl.h>

#include <cctype>
#include <deque>
#include <map>

namespace net {

namespace {

void globalInit()
{
    static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)done;
}

QString shownAddress(const QUrl &url) { return url.toDisplayString(QUrl::RemovePassword); }

// The server a login belongs to: scheme, host and port, the port written
// even when the address leaves it to the scheme. Empty for an address that
// names no server.
QString originOf(const QString &address)
{
    const QUrl u(address.trimmed());
    if (!u.isValid() || u.host().isEmpty()) return {};
    const QString scheme = u.scheme().toLower();
    const int port = u.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("ftp") ? 21 : 80);
    return scheme + QStringLiteral("://") + u.host().toLower() + QLatin1Char(':') + QString::number(port);
}

// The unread part of a reply the control holds before it stops taking more
// from the server: a body larger than this waits on the socket, not in
// memory, until its reader takes what is held.
constexpr qsizetype kHeldBody = 1024 * 1024;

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

class InetControl::Impl {
public:
    struct Login {
        QString user, password;
    };

    explicit Impl(InetControl *owner) : q(owner)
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
        QObject::connect(&watchdog, &QTimer::timeout, q, [this] { giveUp(); });
    }
    ~Impl()
    {
        dropRequest();
        sockets.clear();
        curl_multi_cleanup(multi);
    }

    void start(const QString &address, const QString &operation, const QByteArray &data, const QString &headerText);
    void dropRequest();

    // ---- libcurl's callbacks: they only record; states are told once
    // libcurl has returned, so that a listener may cancel or start anew.
    static int socketCallback(CURL *, curl_socket_t s, int what, void *userp, void *)
    {
        static_cast<Impl *>(userp)->watch(s, what);
        return 0;
    }
    static int timerCallback(CURLM *, long timeoutMs, void *userp)
    {
        auto *d = static_cast<Impl *>(userp);
        if (timeoutMs < 0) d->timer.stop();
        else d->timer.start(int(timeoutMs));
        return 0;
    }
    static size_t headerCallback(char *data, size_t size, size_t count, void *userp)
    {
        auto *d = static_cast<Impl *>(userp);
        const QByteArray line(data, qsizetype(size * count));
        if (line.startsWith("HTTP/")) {
            // A new response (after an interim 100, or the server's challenge
            // answered with the login) replaces the headers and the body.
            d->headerLines.clear();
            if (!d->completionTold) {
                d->body.clear();
                d->readPos = 0;
            }
            if (!d->responseStarted) {
                d->responseStarted = true;
                d->pending.push_back(icRequestSent);
                d->pending.push_back(icReceivingResponse);
            }
        }
        d->heard();
        QByteArray trimmed = line;
        while (trimmed.endsWith('\n') || trimmed.endsWith('\r')) trimmed.chop(1);
        if (!trimmed.isEmpty()) d->headerLines.push_back(trimmed);
        // An FTP server's replies come this way: its last refusal is the
        // text a failed command reports.
        if (d->ftpRequest && trimmed.size() >= 3 && (trimmed[0] == '4' || trimmed[0] == '5') && std::isdigit(uchar(trimmed[1])))
            d->ftp.refusal = QString::fromLatin1(trimmed);
        return size * count;
    }
    static size_t writeCallback(char *data, size_t size, size_t count, void *userp)
    {
        auto *d = static_cast<Impl *>(userp);
        d->heard();
        if (d->ftp.download) return size_t(std::max<qint64>(0, d->ftp.download->write(data, qint64(size * count))));
        if (d->dropping) return size * count;
        if (!d->ftpRequest && d->unread() >= std::max(kHeldBody, d->wanted)) {
            // The reader has not caught up: libcurl keeps this piece and stops
            // reading the socket until GetChunk has taken some. A body this
            // large is handed out while it comes.
            d->completeEarly();
            d->paused = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        d->body.append(data, qsizetype(size * count));
        return size * count;
    }
    static size_t readCallback(char *buffer, size_t size, size_t count, void *userp)
    {
        auto *d = static_cast<Impl *>(userp);
        d->heard();
        const qint64 n = d->ftp.upload ? d->ftp.upload->read(buffer, qint64(size * count)) : 0;
        return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
    }
    static int prereqCallback(void *userp, char *, char *, int, int)
    {
        auto *d = static_cast<Impl *>(userp);
        d->pending.push_back(icConnected);
        d->pending.push_back(icRequesting);
        return CURL_PREREQFUNC_OK;
    }

    /// The server sent something: the request's silence starts again.
    void heard()
    {
        if (requestTimeout > 0) watchdog.start(requestTimeout * 1000);
    }
    /// No byte for RequestTimeout seconds: the request is given up.
    void giveUp()
    {
        if (!easy) return;
        finish(CURLE_OPERATION_TIMEDOUT);
        tell();
    }
    qsizetype unread() const { return body.size() - readPos; }
    /// The reply is told complete while its body still comes: the reader of
    /// state 12 takes the rest through GetChunk, which waits for it.
    void completeEarly()
    {
        if (completionTold) return;
        completionTold = true;
        pending.push_back(icResponseReceived);
        pending.push_back(icResponseCompleted);
    }
    void resume()
    {
        if (!paused || !easy) return;
        paused = false;
        curl_easy_pause(easy, CURLPAUSE_CONT);
    }
    /// Until `size` unread bytes are held or the body has ended.
    void awaitBody(qsizetype size);
    /// What has been read leaves the buffer.
    void release();
    /// The login kept for the server of `address`; a login given while the
    /// control named no server is the one of the first server it talks to.
    const Login *loginFor(const QString &address);
    void watch(curl_socket_t s, int what);
    void drive(curl_socket_t s, int events);
    void finish(CURLcode result);
    void tell();

    InetControl *q;
    CURLM *multi = nullptr;
    CURL *easy = nullptr;
    curl_slist *headers = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    int protocol = icHTTP;
    QString url, remoteHost;
    int requestTimeout = 60;
    // Logins by the server they were given for (originOf), so that a login
    // never reaches another server whoever else the control talks to later.
    std::map<QString, Login> logins;
    QString loginKey() const { return originOf(url); }

    bool executing = false;
    bool finished = false;
    bool responseStarted = false;
    bool telling = false;
    int responseCode = 0;
    QString responseInfo;
    QList<QByteArray> headerLines;
    QByteArray body;
    qsizetype readPos = 0;
    bool completionTold = false;  // states 8 and 12 told before the body ended
    bool paused = false;          // libcurl holds a piece until the reader takes some
    bool dropping = false;        // the reader is done: the rest of the body is not kept
    qsizetype wanted = 0;         // the piece GetChunk waits for
    uint64_t generation = 0;
    std::deque<int> pending;

    // The FTP session: the folder the commands work in (relative to the
    // login's folder unless it begins with "/"), the files of a transfer,
    // the commands sent after the login, and the server's last refusal.
    struct Ftp {
        QString folder, nextFolder;
        bool changesFolder = false, wantsSize = false, listing = false;
        std::unique_ptr<QFile> upload, download;
        curl_slist *quote = nullptr;
        QString refusal;
    } ftp;
    bool ftpRequest = false;
    void startFtp(const QString &address, const QString &operation);
    /// The callbacks, the time-out and the login of every request.
    void setCommonOptions(const Login *login);
    /// The previous request dropped and its reply forgotten.
    void beginRequest();
    /// A path of a command, from the session's folder.
    QString ftpPath(const QString &path) const { return net::ftpPath(ftp.folder, path); }
    void endFtp();

    struct Watch {
        std::unique_ptr<QSocketNotifier> read, write;
    };
    std::map<curl_socket_t, Watch> sockets;
    QTimer timer;
    QTimer watchdog;
};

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
        responseInfo = responseInfoOf(result, errorBuffer);
        pending.push_back(icError);
        break;
    }
    watchdog.stop();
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
    const Login *login = loginFor(address);

    easy = curl_easy_init();
    const QByteArray wire = target.toEncoded();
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
    completionTold = paused = dropping = false;
    wanted = 0;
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

// ---------------------------------------------------------------- FTP

void InetControl::Impl::endFtp()
{
    ftp.upload.reset();
    if (ftp.download) ftp.download->close();
    ftp.download.reset();
    curl_slist_free_all(ftp.quote);
    ftp.quote = nullptr;
    ftp.changesFolder = ftp.wantsSize = ftp.listing = false;
}

void InetControl::Impl::startFtp(const QString &address, const QString &operation)
{
    const QString base = address.trimmed();
    const QUrl server(base, QUrl::StrictMode);
    if (!server.isValid() || server.host().isEmpty() || server.scheme().toLower() != QLatin1String("ftp")) {
        throw com::ComError(kInetCannotStartRequest, QStringLiteral("Inet"),
                            QStringLiteral("Impossibile avviare la richiesta: l'indirizzo [") + shownAddress(server)
                                + QStringLiteral("] non è un indirizzo FTP valido"));
    }
    const QString command = operation.trimmed();
    const QString verb = command.section(QLatin1Char(' '), 0, 0).toUpper();
    const QString argument = command.mid(verb.size()).trimmed();
    static const QStringList known{QStringLiteral("CD"), QStringLiteral("LS"), QStringLiteral("DIR"), QStringLiteral("SIZE"),
                                   QStringLiteral("SEND"), QStringLiteral("PUT"), QStringLiteral("RECV"), QStringLiteral("GET"),
                                   QStringLiteral("DELETE"), QStringLiteral("RENAME"), QStringLiteral("CLOSE"),
                                   QStringLiteral("QUIT")};
    if (!known.contains(verb)) {
        throw com::ComError(kInetCannotStartRequest, QStringLiteral("Inet"),
                            QStringLiteral("Impossibile avviare la richiesta: il comando FTP [") + verb
                                + QStringLiteral("] per l'indirizzo [") + shownAddress(server)
                                + QStringLiteral("] non è riconosciuto"));
    }

    url = base;
    beginRequest();
    ftpRequest = true;
    ftp.refusal.clear();

    if (verb == QLatin1String("CLOSE") || verb == QLatin1String("QUIT")) {
        // The session ends here; the connection libcurl keeps for the
        // next commands goes with the next login.
        ftp.folder.clear();
        executing = true;
        const uint64_t request = generation;
        QTimer::singleShot(0, q, [this, request] {
            if (generation != request) return;
            pending.push_back(icResponseCompleted);
            finished = true;
            tell();
        });
        return;
    }

    easy = curl_easy_init();
    QByteArray target;
    if (verb == QLatin1String("CD")) {
        ftp.nextFolder = ftpPath(argument);
        ftp.changesFolder = true;
        target = ftpAddress(base, ftp.nextFolder, true);
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (verb == QLatin1String("LS") || verb == QLatin1String("DIR")) {
        target = ftpAddress(base, ftpPath(argument), true);
        curl_easy_setopt(easy, CURLOPT_DIRLISTONLY, 1L);
        ftp.listing = true;
    } else if (verb == QLatin1String("SIZE")) {
        target = ftpAddress(base, ftpPath(argument), false);
        ftp.wantsSize = true;
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (verb == QLatin1String("SEND") || verb == QLatin1String("PUT")) {
        const auto [local, remote] = splitPaths(argument, true);
        ftp.upload = std::make_unique<QFile>(nativePath(local));
        target = ftpAddress(base, ftpPath(remote.isEmpty() ? QFileInfo(nativePath(local)).fileName() : remote), false);
        if (ftp.upload->open(QIODevice::ReadOnly)) {
            curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
            curl_easy_setopt(easy, CURLOPT_READFUNCTION, &Impl::readCallback);
            curl_easy_setopt(easy, CURLOPT_READDATA, this);
            curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, curl_off_t(ftp.upload->size()));
        } else {
            ftp.refusal = QStringLiteral("File locale non leggibile: ") + local;
            curl_easy_setopt(easy, CURLOPT_URL, "");
        }
    } else if (verb == QLatin1String("RECV") || verb == QLatin1String("GET")) {
        const auto [remote, local] = splitPaths(argument, false);
        target = ftpAddress(base, ftpPath(remote), false);
        ftp.download = std::make_unique<QFile>(nativePath(local.isEmpty() ? QFileInfo(remote).fileName() : local));
        if (!ftp.download->open(QIODevice::WriteOnly)) {
            ftp.refusal = QStringLiteral("File locale non scrivibile: ") + local;
            ftp.download.reset();
            curl_easy_setopt(easy, CURLOPT_URL, "");
        }
    } else {
        // Deletions and renames go as commands right after the login, from
        // the login's folder.
        target = ftpAddress(base, {}, true);
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        if (verb == QLatin1String("DELETE")) {
            ftp.quote = curl_slist_append(ftp.quote, ("DELE " + ftpPath(argument)).toUtf8().constData());
        } else {
            const QString from = argument.section(QLatin1Char(' '), 0, 0), to = argument.section(QLatin1Char(' '), 1);
            ftp.quote = curl_slist_append(ftp.quote, ("RNFR " + ftpPath(from)).toUtf8().constData());
            ftp.quote = curl_slist_append(ftp.quote, ("RNTO " + ftpPath(to)).toUtf8().constData());
        }
        curl_easy_setopt(easy, CURLOPT_QUOTE, ftp.quote);
    }
    if (!target.isEmpty() && ftp.refusal.isEmpty()) curl_easy_setopt(easy, CURLOPT_URL, target.constData());
    // Each command logs in on a connection of its own: a control
    // connection kept between commands can leave libcurl waiting for a data
    // connection it never opens when the server's passive reply is already
    // in its buffer.
    curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    // An FTP server takes the login before any command.
    setCommonOptions(loginFor(base));
    executing = true;
    heard();
    curl_multi_add_handle(multi, easy);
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
