#pragma once

// The transfer control's inner state, shared by its HTTP side
// (InetControl.cpp) and its FTP side (InetControl_ftp.cpp).

#include "net/InetControl.h"

#include "net/ftpPaths_p.h"

#include <QFile>
#include <QList>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <memory>

namespace net {

inline QString shownAddress(const QUrl &url) { return url.toDisplayString(QUrl::RemovePassword); }

// The server a login belongs to: scheme, host and port, the port written
// even when the address leaves it to the scheme. Empty for an address that
// names no server.
QString originOf(const QString &address);

// The unread part of a reply the control holds before it stops taking more
// from the server: a body larger than this waits on the socket, not in
// memory, until its reader takes what is held.
constexpr qsizetype kHeldBody = 1024 * 1024;

// The slowest pace a request may keep once its body moves: fewer than this many
// bytes a second, over a span of RequestTimeout seconds, and it is given up
// like a silent one. A server that dribbles its reply holds no caller for
// longer than that; any line a shop works on moves far more.
constexpr qint64 kSlowestBytesPerSecond = 1024;

class InetControl::Impl {
public:
    struct Login {
        QString user, password;
    };

    explicit Impl(InetControl *owner);
    ~Impl();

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
    // A C++ exception must not cross libcurl's frames: a piece that finds no
    // memory ends the transfer as a failure of its own (outOfMemory).
    static size_t headerCallback(char *data, size_t size, size_t count, void *userp)
    {
        auto *d = static_cast<Impl *>(userp);
        try {
            return d->takeHeader(data, size * count);
        } catch (const std::bad_alloc &) {
            d->outOfMemory = true;
            return 0;
        }
    }
    static size_t writeCallback(char *data, size_t size, size_t count, void *userp)
    {
        auto *d = static_cast<Impl *>(userp);
        const qint64 n = qint64(size * count);
        d->heard();
        if (d->ftp.download) {
            d->moved(n);
            return size_t(std::max<qint64>(0, d->ftp.download->write(data, n)));
        }
        if (!d->dropping && !d->ftpRequest && d->unread() >= std::max(kHeldBody, d->wanted)) {
            // The reader has not caught up: libcurl keeps this piece and stops
            // reading the socket until GetChunk has taken some. A body this
            // large is handed out while it comes.
            d->completeEarly();
            d->paused = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        d->moved(n);
        if (d->dropping) return size * count;
        try {
            d->body.append(data, qsizetype(n));
        } catch (const std::bad_alloc &) {
            d->outOfMemory = true;
            return 0;
        }
        return size * count;
    }
    static size_t readCallback(char *buffer, size_t size, size_t count, void *userp)
    {
        auto *d = static_cast<Impl *>(userp);
        const qint64 n = d->ftp.upload ? d->ftp.upload->read(buffer, qint64(size * count)) : 0;
        if (n < 0) return CURL_READFUNC_ABORT;
        d->moved(n);
        return size_t(n);
    }
    static int prereqCallback(void *userp, char *, char *, int, int)
    {
        auto *d = static_cast<Impl *>(userp);
        d->pending.push_back(icConnected);
        d->pending.push_back(icRequesting);
        return CURL_PREREQFUNC_OK;
    }

    size_t takeHeader(const char *data, size_t size);
    /// The server sent something: the request's silence starts again.
    void heard()
    {
        if (requestTimeout > 0) watchdog.start(requestTimeout * 1000);
    }
    /// `bytes` went between the control and its server. From the first byte
    /// of a body on (a server silent after its headers is a silent one),
    /// each span of RequestTimeout seconds is judged by pace().
    void moved(qint64 bytes, bool ofBody = true)
    {
        heard();
        paceBytes += bytes;
        if (ofBody && requestTimeout > 0 && !paceWindow.isActive()) paceWindow.start(requestTimeout * 1000);
    }
    /// A span of RequestTimeout seconds of a request that has begun to move.
    void pace();
    /// No byte for RequestTimeout seconds, or too few in a span (`slow`):
    /// the request is given up.
    void giveUp(bool slow = false);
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
    // The pace of a request: what moved in the present span.
    QTimer paceWindow;
    qint64 paceBytes = 0;
    bool outOfMemory = false;  // a piece of the reply found no memory
};

} // namespace net
