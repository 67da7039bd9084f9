// The transfer control against a server of the test's own on loopback: what
// reaches the server, the states a request goes through, the body handed out
// as sent, and the failures as the control reports them.

#include "net/InetControl.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "testing/HttpTestServer.h"
#include "testing/PeakMemory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

using quorvik::testing::HttpTestServer;
using Reply = HttpTestServer::Reply;

namespace {

// The caller's wait: the request runs while the event loop does.
void waitFor(net::InetControl &inet)
{
    QElapsedTimer clock;
    clock.start();
    while (inet.StillExecuting() && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
}

struct Recorder {
    explicit Recorder(net::InetControl &inet)
    {
        QObject::connect(&inet, &net::InetControl::StateChanged, &inet, [this](int s) { states << s; });
    }
    QList<int> states;
};

int closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();  // free again once the probe goes
}

} // namespace

TEST(InetControl, APostReachesThePageAsSentAndTheReplyComesThroughItsStates)
{
    HttpTestServer server([](const HttpTestServer::Request &) {
        return Reply::text(QByteArray("caff\xe8 \x80 12,5"), "text/plain; charset=windows-1252");
    });
    net::InetControl inet;
    Recorder recorder(inet);
    QString replyAtEnd;
    QObject::connect(&inet, &net::InetControl::StateChanged, &inet, [&](int s) {
        if (s == net::icResponseCompleted) replyAtEnd = inet.GetChunk(4) + inet.GetChunk(100);
    });

    inet.Execute(server.url(QStringLiteral("/GetRecordset.ASP")), QStringLiteral("POST"),
                 QStringLiteral("AppName=Negozio&#Query=SELECT * FROM Articoli WHERE Descrizione = 'caffè'"));
    EXPECT_TRUE(inet.StillExecuting()) << "Execute returns at once";
    waitFor(inet);

    ASSERT_EQ(server.requests().size(), 1);
    const auto &request = server.requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/GetRecordset.ASP");
    EXPECT_EQ(request.body, QByteArray("AppName=Negozio&#Query=SELECT * FROM Articoli WHERE Descrizione = 'caff\xe8'"))
        << "a text body goes out as Windows-1252, untouched";
    EXPECT_TRUE(request.header("Content-Type").isEmpty()) << "the body is not declared a form";
    EXPECT_TRUE(request.header("Expect").isEmpty());
    EXPECT_TRUE(request.header("Accept-Encoding").isEmpty());
    EXPECT_EQ(recorder.states, (QList<int>{net::icConnected, net::icRequesting, net::icRequestSent,
                                           net::icReceivingResponse, net::icResponseReceived,
                                           net::icResponseCompleted}));
    EXPECT_EQ(replyAtEnd, QStringLiteral("caffè € 12,5")) << "one character per byte, the euro at 0x80";
    EXPECT_EQ(inet.GetChunk(10), QString()) << "nothing left";
    EXPECT_EQ(inet.ResponseCode(), 0);
    EXPECT_EQ(inet.GetHeader(QStringLiteral("content-length")), QStringLiteral("12"));
    EXPECT_TRUE(inet.GetHeader().startsWith(QStringLiteral("HTTP/1.1 200 OK\r\n")));
    EXPECT_TRUE(inet.GetHeader().contains(QStringLiteral("\r\nContent-Type: text/plain; charset=windows-1252\r\n")));
    EXPECT_EQ(inet.URL(), server.url(QStringLiteral("/GetRecordset.ASP")));
    EXPECT_EQ(inet.RemoteHost(), QStringLiteral("127.0.0.1"));
}

TEST(InetControl, AChunkedBodyIsHandedOutWithItsSizeLinesAndAServerErrorPageIsABody)
{
    const QByteArray chunked = "5\r\nciao!\r\n3;ext=1\r\nabc\r\n0\r\n\r\n";
    HttpTestServer server([&](const HttpTestServer::Request &r) {
        if (r.target == "/chunked") return Reply::rawChunked(chunked);
        return Reply::text("<html>errore della pagina</html>", "text/html", 500);
    });
    net::InetControl inet;
    Recorder recorder(inet);

    inet.Execute(server.url(QStringLiteral("/chunked")));
    waitFor(inet);
    QByteArray body;
    for (QByteArray piece; !(piece = inet.GetChunkBytes(7)).isEmpty();) body += piece;
    EXPECT_EQ(body, chunked);
    EXPECT_EQ(inet.GetHeader(QStringLiteral("Transfer-Encoding")), QStringLiteral("chunked"));

    recorder.states.clear();
    inet.Execute(server.url(QStringLiteral("/error")), QStringLiteral("GET"));
    waitFor(inet);
    EXPECT_EQ(recorder.states.last(), int(net::icResponseCompleted)) << "an HTTP status is the page's, no failure";
    EXPECT_EQ(inet.ResponseCode(), 0);
    EXPECT_EQ(inet.GetChunk(1000), QStringLiteral("<html>errore della pagina</html>"));
    EXPECT_EQ(server.requests().last().method, "GET");
}

TEST(InetControl, FailedTransfersEndWithTheStateAndTheNumbersCallersTest)
{
    HttpTestServer server([](const HttpTestServer::Request &r) {
        if (r.target == "/close") return Reply{.raw = {}, .stall = false, .close = true};
        if (r.target == "/short") return Reply::shortBody("12345", 20);
        return Reply{.raw = {}, .stall = true};
    });
    struct Case {
        QString url;
        int lastState;
        int responseCode;
        QByteArray body;
    };
    const Case cases[] = {
        {QStringLiteral("http://127.0.0.1:%1/nessuno").arg(closedPort()), net::icError, net::kInetCannotConnect, {}},
        {server.url(QStringLiteral("/close")), net::icError, net::kInetConnectionAborted, {}},
        // What came of a body cut short is handed over; the code says it was cut.
        {server.url(QStringLiteral("/short")), net::icResponseCompleted, net::kInetConnectionAborted, "12345"},
        // No byte within the control's time: given up, for the caller's wait to judge.
        {server.url(QStringLiteral("/stall")), net::icDisconnected, net::kInetTimeout, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        net::InetControl inet;
        inet.setRequestTimeout(1);
        Recorder recorder(inet);

        inet.Execute(c.url, QStringLiteral("POST"), QByteArray("AppName=x"));
        waitFor(inet);

        EXPECT_FALSE(inet.StillExecuting());
        ASSERT_FALSE(recorder.states.isEmpty());
        EXPECT_EQ(recorder.states.last(), c.lastState);
        EXPECT_EQ(inet.ResponseCode(), c.responseCode);
        EXPECT_FALSE(inet.ResponseInfo().isEmpty());
        EXPECT_EQ(inet.GetChunkBytes(100), c.body);
    }
}

TEST(InetControl, RequestsThatCannotStartRaiseAndLeaveTheControlIdle)
{
    net::InetControl inet;
    for (const QString &url : {QStringLiteral("non un indirizzo"), QStringLiteral("gopher://127.0.0.1/x"),
                               QStringLiteral("http:///senza-server")}) {
        try {
            inet.Execute(url, QStringLiteral("POST"), QByteArray("x"));
            ADD_FAILURE() << "started: " << url.toStdString();
        } catch (const com::ComError &e) {
            EXPECT_EQ(e.number(), net::kInetCannotStartRequest) << url.toStdString();
            EXPECT_TRUE(e.description().contains(QStringLiteral("non è un indirizzo HTTP valido")));
        }
        EXPECT_FALSE(inet.StillExecuting());
    }

    HttpTestServer server([](const HttpTestServer::Request &) { return Reply{.raw = {}, .stall = true}; });
    inet.Execute(server.url(QStringLiteral("/a")));
    try {
        inet.Execute(server.url(QStringLiteral("/b")));
        ADD_FAILURE() << "a second request started beside the first";
    } catch (const com::ComError &e) {
        EXPECT_EQ(e.number(), net::kInetStillExecuting);
    }
    inet.Cancel();
    EXPECT_FALSE(inet.StillExecuting());
}

TEST(InetControl, AListenerThatCancelsStopsTheRequestAndTheNextOneRunsWhole)
{
    HttpTestServer server([](const HttpTestServer::Request &) { return Reply::text("risposta"); });
    net::InetControl inet;
    Recorder recorder(inet);
    bool cancelOnRequesting = true;
    QObject::connect(&inet, &net::InetControl::StateChanged, &inet, [&](int s) {
        if (s == net::icRequesting && cancelOnRequesting) inet.Cancel();
    });

    inet.Execute(server.url(QStringLiteral("/uno")), QStringLiteral("POST"), QByteArray("x"));
    waitFor(inet);
    EXPECT_EQ(recorder.states, (QList<int>{net::icConnected, net::icRequesting})) << "nothing told after the cancel";

    cancelOnRequesting = false;
    recorder.states.clear();
    inet.Execute(server.url(QStringLiteral("/due")), QStringLiteral("POST"), QByteArray("x"));
    waitFor(inet);
    EXPECT_EQ(recorder.states.last(), int(net::icResponseCompleted));
    EXPECT_EQ(inet.GetChunk(100), QStringLiteral("risposta"));
}

namespace {

// A server that keeps its pages behind a login.
Reply behindLogin(const HttpTestServer::Request &r)
{
    return r.header("Authorization").isEmpty() ? Reply::loginRequired() : Reply::text("dati di " + r.target);
}

QByteArray authorizations(const HttpTestServer &server)
{
    QByteArray out;
    for (const auto &r : server.requests()) out += r.header("Authorization") + '|';
    return out;
}

} // namespace

TEST(InetControl, ALoginGoesOnlyToTheServerItWasGivenForAndOnlyWhenThatServerAsks)
{
    HttpTestServer archive(behindLogin), other(behindLogin);
    const QByteArray basic = "Basic " + QByteArray("archivio:SegretaArch1").toBase64();
    net::InetControl inet;
    inet.setURL(archive.url(QStringLiteral("/dati")));
    inet.setUserName(QStringLiteral("archivio"));
    inet.setPassword(QStringLiteral("SegretaArch1"));

    inet.Execute(archive.url(QStringLiteral("/dati/GetRecordset.ASP")), QStringLiteral("POST"), QByteArray("Query=x"));
    waitFor(inet);
    EXPECT_EQ(authorizations(archive), "|" + basic + "|") << "nothing until the server asks, then the login";
    EXPECT_EQ(archive.requests().last().body, "Query=x") << "the post goes again whole";
    EXPECT_EQ(inet.GetChunk(100), QStringLiteral("dati di /dati/GetRecordset.ASP")) << "the challenge's page is no part of the reply";

    // Another server, or the same one under another name or scheme, gets
    // nothing even when it asks: its own page is the answer.
    const QString elsewhere[] = {other.url(QStringLiteral("/negozio")),
                                 QStringLiteral("http://localhost:%1/dati").arg(archive.port())};
    for (const QString &address : elsewhere) {
        SCOPED_TRACE(address.toStdString());
        const qsizetype before = archive.requests().size() + other.requests().size();
        inet.Execute(address);
        waitFor(inet);
        EXPECT_EQ(archive.requests().size() + other.requests().size(), before + 1) << "one request, not answered with the login";
        EXPECT_EQ(inet.GetChunk(100), QStringLiteral("<html>accesso richiesto</html>"));
        EXPECT_TRUE(inet.UserName().isEmpty()) << "the control names that server now";
    }
    EXPECT_EQ(authorizations(other), "|");

    // An FTP login is the FTP server's: an HTTP request on the same host and port never carries it.
    inet.setURL(QStringLiteral("ftp://127.0.0.1:%1").arg(archive.port()));
    inet.setUserName(QStringLiteral("negozio"));
    inet.setPassword(QStringLiteral("ftpSegreta"));
    inet.Execute(archive.url(QStringLiteral("/pagina")));
    waitFor(inet);
    EXPECT_FALSE(authorizations(archive).contains("Basic " + QByteArray("negozio:ftpSegreta").toBase64()));
    EXPECT_EQ(inet.UserName(), QStringLiteral("archivio")) << "the archive's login is still the archive's";

    // An empty user forgets the server's login, password included.
    inet.setUserName({});
    EXPECT_TRUE(inet.Password().isEmpty());
    const qsizetype asked = archive.requests().size();
    inet.Execute(archive.url(QStringLiteral("/dati/GetRecordset.ASP")));
    waitFor(inet);
    EXPECT_EQ(archive.requests().size(), asked + 1);
    EXPECT_TRUE(archive.requests().last().header("Authorization").isEmpty());

    // A login given before the control names a server is the next request's server's.
    net::InetControl fresh;
    fresh.setUserName(QStringLiteral("archivio"));
    fresh.setPassword(QStringLiteral("SegretaArch1"));
    fresh.Execute(other.url(QStringLiteral("/primo")));
    waitFor(fresh);
    EXPECT_EQ(other.requests().last().header("Authorization"), basic);
    fresh.Execute(archive.url(QStringLiteral("/secondo")));
    waitFor(fresh);
    EXPECT_TRUE(archive.requests().last().header("Authorization").isEmpty());
}

TEST(InetControl, APasswordInTheAddressIsNotShown)
{
    net::InetControl inet;
    try {
        inet.Execute(QStringLiteral("ftp://mario:segreta@127.0.0.1/file"));
        ADD_FAILURE() << "an FTP address without a command started a request";
    } catch (const com::ComError &e) {
        EXPECT_FALSE(e.description().contains(QStringLiteral("segreta"))) << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(QStringLiteral("ftp://mario@127.0.0.1/file")));
    }
}

TEST(InetControl, ABodyLargerThanTheControlHoldsReachesItsReaderAsItComesAndEndsHowever)
{
    constexpr qint64 kSize = 48 * 1024 * 1024 + 123;
    HttpTestServer server([&](const HttpTestServer::Request &r) {
        return r.target == "/tronco" ? Reply::streamed(kSize, kSize + 5000) : Reply::streamed(kSize);
    });
    struct Case {
        const char *path;
        qint64 readAtMost;  // what the reader of state 12 takes before it returns
        qint64 read;
        int responseCode;
    };
    const Case cases[] = {
        {"/intero", kSize, kSize, 0},
        // Cut short by the server: what came, and the code that says so.
        {"/tronco", kSize + 5000, kSize, net::kInetConnectionAborted},
        // A reader that wants no more: the rest is dropped and the request still ends.
        {"/poco", 100, 100, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        net::InetControl inet;
        Recorder recorder(inet);
        qint64 read = 0;
        qint64 firstWrong = -1;
        QObject::connect(&inet, &net::InetControl::StateChanged, &inet, [&](int s) {
            if (s != net::icResponseCompleted) return;
            while (read < c.readAtMost) {
                const QByteArray piece = inet.GetChunkBytes(int(std::min<qint64>(16384, c.readAtMost - read)));
                if (piece.isEmpty()) break;
                for (qsizetype i = 0; i < piece.size() && firstWrong < 0; ++i)
                    if (piece[i] != Reply::generatedByte(read + i)) firstWrong = read + i;
                read += piece.size();
            }
        });
        const quorviktest::PeakMemory memory;

        inet.Execute(server.url(QString::fromLatin1(c.path)));
        waitFor(inet);

        EXPECT_LT(memory.risenKb(), 8 * 1024) << "the body is not held whole";
        EXPECT_FALSE(inet.StillExecuting());
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(firstWrong, -1) << "every byte in its place";
        EXPECT_EQ(inet.ResponseCode(), c.responseCode);
        EXPECT_EQ(recorder.states.count(net::icResponseCompleted), 1);
        EXPECT_EQ(recorder.states.last(), int(net::icResponseCompleted));
    }
}

TEST(InetControl, AServerThatDribblesOrNeverEndsIsGivenUpAtItsPaceWhileAReaderMayTakeItsTime)
{
    const QByteArray announced = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 40960\r\n\r\n";
    const QByteArray chunkedHeaders = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n";
    HttpTestServer server([&](const HttpTestServer::Request &r) {
        // 10 bytes a second, never silent for long.
        if (r.target == "/goccia") return Reply::endless(announced, "x", 100);
        // Chunks that keep coming and never the last one.
        if (r.target == "/infinito") return Reply::endless(chunkedHeaders, "5\r\nciao!\r\n", 100);
        // 40 KB a second: slow, yet above the pace; 40,960 bytes in about a second.
        if (r.target == "/lento") return Reply::endless(announced, QByteArray(4096, 'y'), 100);
        return Reply::streamed(4 * 1024 * 1024);
    });
    struct Case {
        const char *path;
        int lastState, responseCode;
        qint64 read;
    };
    const Case cases[] = {
        {"/goccia", net::icDisconnected, net::kInetTimeout, 0},
        {"/infinito", net::icDisconnected, net::kInetTimeout, 0},
        {"/lento", net::icResponseCompleted, 0, 40960},
        // The reader of state 12 idles longer than the time-out before it
        // reads: the reply waited for it, the server was not silent.
        {"/attesa", net::icResponseCompleted, 0, 4 * 1024 * 1024},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        net::InetControl inet;
        inet.setRequestTimeout(1);
        Recorder recorder(inet);
        qint64 read = 0;
        QObject::connect(&inet, &net::InetControl::StateChanged, &inet, [&](int s) {
            if (s != net::icResponseCompleted) return;
            if (QByteArray(c.path) == "/attesa") {
                QEventLoop idle;
                QTimer::singleShot(1600, &idle, &QEventLoop::quit);
                idle.exec();
            }
            for (QByteArray piece; !(piece = inet.GetChunkBytes(16384)).isEmpty();) read += piece.size();
        });
        QElapsedTimer clock;
        clock.start();

        inet.Execute(server.url(QString::fromLatin1(c.path)));
        waitFor(inet);

        EXPECT_FALSE(inet.StillExecuting());
        EXPECT_EQ(recorder.states.value(recorder.states.size() - 1), c.lastState);
        EXPECT_EQ(inet.ResponseCode(), c.responseCode) << inet.ResponseInfo().toStdString();
        EXPECT_EQ(read, c.read);
        if (c.responseCode == net::kInetTimeout) {
            EXPECT_EQ(inet.ResponseInfo(), QStringLiteral("Il server invia la risposta troppo lentamente: meno di 1024 "
                                                          "byte in 1 secondo"));
            // The first span ends a second after the first byte, the request with it.
            EXPECT_LT(clock.elapsed(), 3000);
        }
    }
}

TEST(InetControl, ALoginWrittenInTheAddressWaitsForTheServersChallengeToo)
{
    HttpTestServer archive(behindLogin);
    HttpTestServer open([](const HttpTestServer::Request &r) { return Reply::text("pagina " + r.target); });
    const QByteArray basic = "Basic " + QByteArray("archivio:Segreta@1").toBase64();
    net::InetControl inet;

    inet.Execute(QStringLiteral("http://archivio:Segreta%401@127.0.0.1:%1/dati/GetRecordset.ASP").arg(archive.port()),
                 QStringLiteral("POST"), QByteArray("Query=x"));
    waitFor(inet);
    EXPECT_EQ(authorizations(archive), "|" + basic + "|") << "nothing until the server asks, then the login";
    EXPECT_EQ(archive.requests().first().target, "/dati/GetRecordset.ASP") << "no login in the request line";
    EXPECT_EQ(inet.GetChunk(100), QStringLiteral("dati di /dati/GetRecordset.ASP"));

    // A server that never asks never gets it, over plain HTTP least of all.
    inet.Execute(QStringLiteral("http://archivio:Segreta@127.0.0.1:%1/listino").arg(open.port()));
    waitFor(inet);
    ASSERT_EQ(open.requests().size(), 1);
    EXPECT_TRUE(open.requests().first().header("Authorization").isEmpty());
    EXPECT_EQ(inet.GetChunk(100), QStringLiteral("pagina /listino"));
}
