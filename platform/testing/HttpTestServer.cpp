/*
 * Plays the server side of HTTP on loopback, driven by Qt signals, so nothing moves unless the
 * thread runs its event loop. Arriving bytes collect in a buffer for each connection;
 * Impl::serve() cuts whole requests out of it, records them, asks the handler and writes the raw
 * bytes of the Reply. Long bodies are then fed by pump() or repeat() as the socket drains or a
 * timer fires. The generated body follows a fixed pattern, so the receiving side can check it
 * without a stored copy.
 */
#include "testing/HttpTestServer.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace quorvik::testing {

QByteArray HttpTestServer::Request::header(const QByteArray &name) const
{
    // The colon belongs to the match, so "Content" does not find "Content-Length: 5". Lowering the
    // case keeps the length, so wanted.size() also fits the original line: 15 characters are cut
    // there, leaving "5" after trimming.
    const QByteArray wanted = name.toLower() + ':';
    for (const QByteArray &line : headerLines)
        if (line.toLower().startsWith(wanted)) return line.mid(wanted.size()).trimmed();
    return {};
}

HttpTestServer::Reply HttpTestServer::Reply::text(const QByteArray &body, const QByteArray &contentType, int status)
{
    Reply r;
    // The connection stays open after this reply, so Content-Length is what tells the client where
    // the body ends. Any status but 200 gets the reason "Error".
    r.raw = "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Error") + "\r\nContent-Type: "
            + contentType + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    return r;
}

HttpTestServer::Reply HttpTestServer::Reply::rawChunked(const QByteArray &chunkedBody, const QByteArray &contentType)
{
    Reply r;
    r.raw = "HTTP/1.1 200 OK\r\nContent-Type: " + contentType + "\r\nTransfer-Encoding: chunked\r\n\r\n" + chunkedBody;
    return r;
}

HttpTestServer::Reply HttpTestServer::Reply::shortBody(const QByteArray &body, int announced,
                                                       const QByteArray &contentType)
{
    Reply r;
    r.raw = "HTTP/1.1 200 OK\r\nContent-Type: " + contentType + "\r\nContent-Length: " + QByteArray::number(announced)
            + "\r\nConnection: close\r\n\r\n" + body;
    // With `raw` filled, `close` means send first and close afterwards. For the body "abc"
    // announced as 10 bytes, the client gets 3 and then sees the connection end.
    r.close = true;
    return r;
}

HttpTestServer::Reply HttpTestServer::Reply::loginRequired()
{
    const QByteArray page = "<html>accesso richiesto</html>";
    Reply r;
    r.raw = "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"negozio\"\r\nContent-Type: text/html\r\n"
            "Content-Length: "
            + QByteArray::number(page.size()) + "\r\n\r\n" + page;
    return r;
}

HttpTestServer::Reply HttpTestServer::Reply::streamed(qint64 size, qint64 announced, const QByteArray &contentType)
{
    Reply r;
    r.raw = "HTTP/1.1 200 OK\r\nContent-Type: " + contentType + "\r\nContent-Length: "
            + QByteArray::number(announced < 0 ? size : announced) + "\r\n\r\n";
    r.generated = size;
    // streamed(1000, 5000) announces 5000 bytes, sends 1000 and closes. With the default of -1 the
    // true size is announced and the connection stays open.
    r.close = announced > size;
    return r;
}

HttpTestServer::Reply HttpTestServer::Reply::endless(const QByteArray &headers, const QByteArray &piece, int intervalMs)
{
    Reply r;
    // Sent exactly as given, so `headers` must bring its own status line and closing blank line.
    r.raw = headers;
    r.repeated = piece;
    r.intervalMs = intervalMs;
    return r;
}

const char *HttpTestServer::Reply::pattern()
{
    // Twice the period, so that any span of up to a period reads straight.
    static const QByteArray bytes = [] {
        QByteArray out(2 * kPatternPeriod, Qt::Uninitialized);
        // i * 7 modulo 251 alone would repeat every 251 bytes; adding i / 4093 shifts the values
        // by one every 4093 bytes, so a displacement by a multiple of 251 can show too.
        for (qint64 i = 0; i < kPatternPeriod; ++i) out[i] = out[i + kPatternPeriod] = char((i * 7 + i / 4093) % 251);
        return out;
    }();
    return bytes.constData();
}

QByteArray HttpTestServer::Reply::generatedBytes(qint64 offset, qsizetype size)
{
    QByteArray out(size, Qt::Uninitialized);
    for (qsizetype done = 0; done < size;) {
        // A copy starts below kPatternPeriod and takes at most one period, so it stays inside the
        // doubled table: from 1048572, a full period ends at index 2097144, and the last index is
        // 2097145.
        const qsizetype n = qsizetype(std::min<qint64>(size - done, kPatternPeriod));
        memcpy(out.data() + done, pattern() + (offset + done) % kPatternPeriod, size_t(n));
        done += n;
    }
    return out;
}

qint64 HttpTestServer::Reply::firstWrongGenerated(QIODevice &device)
{
    for (qint64 at = 0;;) {
        const QByteArray piece = device.read(8 << 20);
        // An empty read counts as the end. The length is not judged: a body that stops early but
        // matches so far gives -1, so a test that cares compares the size itself.
        if (piece.isEmpty()) return -1;
        const QByteArray expected = generatedBytes(at, piece.size());
        // The byte by byte search runs only in a piece known to differ. A wrong byte at index 3
        // after a full first piece of 8388608 bytes gives 8388611.
        if (memcmp(piece.constData(), expected.constData(), size_t(piece.size())) != 0) {
            for (qsizetype i = 0; i < piece.size(); ++i)
                if (piece[i] != expected[i]) return at + i;
        }
        at += piece.size();
    }
}

namespace {

// Writes the generated body a piece at a time, each when the socket has
// sent most of the last: the body never sits whole in the server's buffer.
constexpr qint64 kPiece = 64 * 1024;

void pump(QTcpSocket *socket, qint64 size, bool closeAtEnd)
{
    // The connected lambda is a copy of the one called below, so the count and the connection are
    // shared through pointers.
    auto sent = std::make_shared<qint64>(0);
    auto more = std::make_shared<QMetaObject::Connection>();
    auto write = [socket, sent, size, closeAtEnd, more] {
        // Refilling starts below 131072 queued bytes and adds at most 65536, so fewer than 196608
        // wait at a time. A body of 200000 bytes goes out as three full pieces and one of 3392.
        while (*sent < size && socket->bytesToWrite() < 2 * kPiece) {
            const qint64 n = std::min(kPiece, size - *sent);
            socket->write(HttpTestServer::Reply::generatedBytes(*sent, qsizetype(n)));
            *sent += n;
        }
        if (*sent >= size) {
            // Disconnecting comes first because flush() can emit bytesWritten, which would enter
            // this lambda again.
            QObject::disconnect(*more);
            if (closeAtEnd) {
                socket->flush();
                socket->disconnectFromHost();
            }
        }
    };
    *more = QObject::connect(socket, &QTcpSocket::bytesWritten, socket, write);
    // Called only after `more` is set, since a small body finishes in this first call and must
    // find the real connection to disconnect. The call also starts the chain: without a first
    // write, bytesWritten would not come.
    write();
}

// Writes `piece` again and again, on a timer or as the socket drains, until
// the client closes the connection.
void repeat(QTcpSocket *socket, const QByteArray &piece, int intervalMs)
{
    if (intervalMs > 0) {
        // The socket owns the timer, so the writing ends when the socket is deleted. The first
        // piece goes out after one interval, not at once.
        auto *timer = new QTimer(socket);
        QObject::connect(timer, &QTimer::timeout, socket, [socket, piece] { socket->write(piece); });
        timer->start(intervalMs);
        return;
    }
    // `piece` must not be empty, or the queue would never fill and the loop never end; serve()
    // calls repeat() only for a non-empty one.
    auto write = [socket, piece] {
        while (socket->bytesToWrite() < 2 * kPiece) socket->write(piece);
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, write);
    write();
}

} // namespace

class HttpTestServer::Impl {
public:
    QTcpServer server;
    Handler handler;
    QList<Request> requests;
    // Sockets delete themselves after disconnecting; QPointer turns their entries null, and the
    // entries stay in the list, so each use tests them.
    QList<QPointer<QTcpSocket>> sockets;

    void serve(QTcpSocket *socket, QByteArray &buffer)
    {
        // One arrival may bring part of a request or several. An incomplete one stays in the
        // buffer and is parsed again from its start when more bytes come.
        for (;;) {
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0) return;
            Request request;
            const QList<QByteArray> lines = buffer.left(end).split('\n');
            // value() gives an empty string for a missing part, so a malformed request line yields
            // an empty method or target instead of an out-of-range access.
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.target = first.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) request.headerLines << lines[i].trimmed();
            const qsizetype length = request.header("Content-Length").toLongLong();
            // The 4 is the blank line's "\r\n\r\n". With the header end at 50 and a length of 10,
            // 64 bytes are needed. A request without Content-Length has length 0 and is complete
            // at the blank line.
            if (buffer.size() < end + 4 + length) return;
            request.body = buffer.mid(end + 4, length);
            buffer.remove(0, end + 4 + length);
            // Recorded before the handler runs, so a handler that looks at requests() finds the
            // current one last.
            requests << request;
            const Reply reply = handler ? handler(request) : Reply::text({}, "text/plain", 404);
            if (reply.stall) return;
            if (reply.close && reply.raw.isEmpty()) {
                // Drops the connection without a reply. The socket is deleted later, from the
                // event loop, so it stays valid while this call unwinds.
                socket->abort();
                return;
            }
            socket->write(reply.raw);
            if (!reply.repeated.isEmpty()) {
                repeat(socket, reply.repeated, reply.intervalMs);
                return;
            }
            if (reply.generated > 0) {
                pump(socket, reply.generated, reply.close);
                return;
            }
            if (reply.close) {
                socket->flush();
                // Unlike abort(), this lets the bytes still queued go out before the connection
                // closes.
                socket->disconnectFromHost();
                return;
            }
        }
    }
};

HttpTestServer::HttpTestServer(Handler handler) : d(std::make_unique<Impl>())
{
    d->handler = std::move(handler);
    // Port 0 lets the system pick a free port, so several servers can run side by side; port()
    // tells which one it took.
    if (!d->server.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("the HTTP test server cannot listen on loopback");
    QObject::connect(&d->server, &QTcpServer::newConnection, &d->server, [this] {
        // One signal may stand for several waiting connections, so the loop takes them all.
        while (QTcpSocket *socket = d->server.nextPendingConnection()) {
            d->sockets << socket;
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                buffer->append(socket->readAll());
                d->serve(socket, *buffer);
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

HttpTestServer::~HttpTestServer()
{
    // abort() discards unsent bytes, so an endless or stalled reply does not hold up the
    // destruction.
    for (const auto &socket : d->sockets)
        if (socket) socket->abort();
}

int HttpTestServer::port() const { return d->server.serverPort(); }

QString HttpTestServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port()) + path;
}

const QList<HttpTestServer::Request> &HttpTestServer::requests() const { return d->requests; }

// The handler is looked up for each request, so a new one also answers the next request on
// connections already open.
void HttpTestServer::setHandler(Handler handler) { d->handler = std::move(handler); }

int HttpTestServer::openConnections() const
{
    int open = 0;
    for (const auto &socket : d->sockets)
        if (socket && socket->state() == QAbstractSocket::ConnectedState) ++open;
    return open;
}

} // namespace quorvik::testing
