#pragma once

// An HTTP server of one test, on loopback, in the test's own process: it
// reads each request whole (request line, headers, a body of Content-length
// bytes) and answers with the bytes the test's handler returns, so a test can
// send a reply exactly as a faulty or unusual server would (chunked, cut
// short, no answer at all). It is served by the thread's event loop, which
// the client under test runs while it waits. Stops with the object.
//
//     quorvik::testing::HttpTestServer server([](const auto &request) {
//         return HttpTestServer::Reply::text("ciao");
//     });
//     inet.Execute(server.url(u"/pagina"_s), u"POST"_s, body);

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace quorvik::testing {

class HttpTestServer {
public:
    struct Request {
        QByteArray method;
        QByteArray target;  ///< path and query as sent
        QList<QByteArray> headerLines;
        QByteArray body;
        /// The value of a header (the first, without regard to case); empty when missing.
        QByteArray header(const QByteArray &name) const;
    };
    struct Reply {
        QByteArray raw;          ///< the bytes sent back: status line, headers and body
        bool stall = false;      ///< answer nothing and keep the connection open
        bool close = false;      ///< close the connection at once, answering nothing
        qint64 generated = 0;    ///< after `raw` (the headers), this many bytes of generatedByte
        QByteArray repeated = {};  ///< after `raw`, these bytes again and again until the client goes
        int intervalMs = 0;      ///< between two of `repeated`; 0: as fast as the client reads
        /// A complete reply with Content-Length.
        static Reply text(const QByteArray &body, const QByteArray &contentType = "text/plain",
                          int status = 200);
        /// Headers, then the body in chunked coding exactly as given (size
        /// lines included).
        static Reply rawChunked(const QByteArray &chunkedBody, const QByteArray &contentType = "text/plain");
        /// A reply that announces `announced` bytes and sends `body` (fewer),
        /// then closes the connection.
        static Reply shortBody(const QByteArray &body, int announced, const QByteArray &contentType = "text/plain");
        /// The server's demand for a login: a 401 with a Basic challenge and a small page.
        static Reply loginRequired();
        /// A body of `size` bytes made as it is sent (generatedByte), written
        /// only as fast as the client reads it, so that the server holds no
        /// more than a few pieces of it; with `announced` above `size` the
        /// connection closes after `size` bytes, a body cut short.
        static Reply streamed(qint64 size, qint64 announced = -1,
                              const QByteArray &contentType = "application/octet-stream");
        /// Headers, then `piece` every `intervalMs` milliseconds (as fast as
        /// the client reads when 0) for as long as the client listens: a
        /// server that dribbles its reply, or one that never ends it.
        static Reply endless(const QByteArray &headers, const QByteArray &piece, int intervalMs);
        /// The byte at `offset` of a streamed body: a pattern whose period
        /// (an odd number of bytes, about a megabyte) no piece size divides,
        /// so that a piece lost, doubled or misplaced shows.
        static char generatedByte(qint64 offset) { return pattern()[offset % kPatternPeriod]; }
        /// `size` bytes of a streamed body from `offset` on.
        static QByteArray generatedBytes(qint64 offset, qsizetype size);
        /// Where what `device` holds from its position on first differs from
        /// a streamed body; -1 when it is one to its end.
        static qint64 firstWrongGenerated(QIODevice &device);
        static constexpr qint64 kPatternPeriod = 1048573;
        static const char *pattern();
    };
    using Handler = std::function<Reply(const Request &)>;

    explicit HttpTestServer(Handler handler);
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer &) = delete;
    HttpTestServer &operator=(const HttpTestServer &) = delete;

    int port() const;
    /// "http://127.0.0.1:port" followed by the path.
    QString url(const QString &path = {}) const;
    /// Every request received, in order.
    const QList<Request> &requests() const;
    void setHandler(Handler handler);
    /// Connections still open (stalled ones included).
    int openConnections() const;

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace quorvik::testing
