// The entry object's requests against servers that misbehave in time or in
// size: silent after their headers or from the start, dribbling, never
// ending, and a file larger than a 32-bit count; and a reply that finds no
// memory, in a process of its own whose memory is bounded.

#include "web_fixture.h"

#include "kestrel_web/clsKestrelWeb.h"
#include "kestrel_web/webErrors_p.h"

#include "com/ComError.h"
#include "net/InetControl.h"
#include "testing/HttpTestServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <string>

using kwtest::raisedBy;
using quorvik::testing::HttpTestServer;
using Reply = HttpTestServer::Reply;

namespace {

const QByteArray kAnnouncedHeaders = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 100\r\n\r\n";
const QByteArray kEndlessChunkedHeaders = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n";

} // namespace

TEST(HttpBounds, ASilentOrDribblingServerEndsTheRequestWithTheTimeOutErrorWithinItsBound)
{
    HttpTestServer server([](const HttpTestServer::Request &r) {
        if (r.target == "/www/intestazioni") return Reply{.raw = kAnnouncedHeaders};
        if (r.target == "/www/muto") return Reply{.raw = {}, .stall = true};
        // A byte every tenth of a second: never silent for long.
        if (r.target == "/www/goccia") return Reply::endless(kAnnouncedHeaders, "x", 100);
        return Reply::endless(kEndlessChunkedHeaders, "5\r\nciao!\r\n", 100);
    });
    const QString silent = QStringLiteral("(12002) Il server non ha risposto entro il tempo massimo");
    const QString slow = QStringLiteral("(12002) Il server invia la risposta troppo lentamente: meno di 2048 byte in 2 "
                                        "secondi");
    struct Case {
        const char *name;
        bool toFile;  // the road of the software update's download
        QString error;
    } cases[] = {
        {"intestazioni", false, silent},
        {"muto", true, silent},
        {"goccia", true, slow},
        {"infinito", false, slow},
    };
    QTemporaryDir folder;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        kweb::clsKestrelWeb web;
        net::InetControl inet;
        inet.setRequestTimeout(2);
        QObject *control = &inet;
        std::shared_ptr<itfProgress> none;
        const QString url = server.url(QStringLiteral("/www/") + QLatin1String(c.name));
        const QString target = c.toFile ? folder.filePath(QLatin1String(c.name) + QStringLiteral(".bin")) : QString();
        QElapsedTimer clock;
        clock.start();

        const com::ComError e = raisedBy([&] {
            if (c.toFile) web.HTTP_FileDownload(control, server.url(QStringLiteral("/www")), QLatin1String(c.name), target, none);
            else {
                QString data;
                web.HttpRequest(control, url, data, {}, none, 0, QStringLiteral("GET"), false);
            }
        });

        EXPECT_EQ(e.number(), kweb::kCustomErrorNumber);
        EXPECT_EQ(e.description(), QLatin1Char('[') + url + QLatin1Char(']')
                                       + (c.toFile ? QStringLiteral(" -> [") + target + QLatin1Char(']') : QString())
                                       + QLatin1Char('\r') + c.error);
        // Two seconds of time-out, from the request or from the first byte of its body.
        EXPECT_LT(clock.elapsed(), 4500);
        EXPECT_FALSE(inet.StillExecuting());
    }
}

namespace {

long vmSizeKb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0) return std::stol(line.substr(7));
    return -1;
}

} // namespace

// The program in a process of its own whose address space ends 64 MB past
// what it holds: a reply of 48 MiB held as text (96 MiB of characters, within
// the text limit) cannot be held, and its failure comes back as an error.
TEST(HttpBounds, AReplyThatFindsNoMemoryComesBackAsTheLibrarysError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            HttpTestServer server([](const HttpTestServer::Request &) {
                return Reply::streamed(48LL * 1024 * 1024, -1, "text/plain");
            });
            kweb::clsKestrelWeb web;
            net::InetControl inet;
            QObject *control = &inet;
            std::shared_ptr<itfProgress> none;
            QString data;
            rlimit limit{};
            getrlimit(RLIMIT_AS, &limit);
            limit.rlim_cur = rlim_t(vmSizeKb() + 64 * 1024) * 1024;
            setrlimit(RLIMIT_AS, &limit);
            int code = 1;
            try {
                web.HttpRequest(control, server.url(QStringLiteral("/grande")), data, {}, none, 0, QStringLiteral("GET"),
                                false);
            } catch (const com::ComError &e) {
                code = e.number() == kweb::kCustomErrorNumber
                               && e.description().contains(QStringLiteral("Memoria insufficiente"))
                           ? 0
                           : 2;
            }
            _exit(code);
        },
        ::testing::ExitedWithCode(0), "");
}

namespace {

// A folder on a file system with room for `bytes` more: the temporary
// folder or the tests' working one; empty when neither has it.
QString folderWithRoomFor(qint64 bytes)
{
    for (const QString &candidate : {QDir::tempPath(), QDir::currentPath()}) {
        const QStorageInfo storage(candidate);
        if (storage.isValid() && storage.bytesAvailable() > bytes) return candidate;
    }
    return {};
}

} // namespace

TEST(HttpBounds, AFileOfMoreThan2GiBArrivesWholeAndIsToldByItsOwnSize)
{
    constexpr qint64 kSize = (2LL << 30) + 12345;
    const QString room = folderWithRoomFor(kSize + (1LL << 30));
    if (room.isEmpty()) GTEST_SKIP() << "no file system with 3 GB free";
    QTemporaryDir folder(room + QStringLiteral("/quorvik-download-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    HttpTestServer site([](const HttpTestServer::Request &) { return Reply::streamed(kSize); });
    kweb::clsKestrelWeb web;
    net::InetControl inet;
    QObject *control = &inet;
    std::shared_ptr<itfProgress> none;
    const QString target = folder.filePath(QStringLiteral("archivio.bak"));

    EXPECT_EQ(web.HTTP_FileDownload(control, site.url(QStringLiteral("/www")), QStringLiteral("archivio.bak"), target, none),
              QString());

    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.size(), kSize);
    EXPECT_EQ(Reply::firstWrongGenerated(file), -1) << "every byte in its place";
    file.close();
    QFile::remove(target);

    // Announced by the service as 2 GiB and more, and cut short: the size
    // message with both sizes whole, and none of the body.
    site.setHandler([](const HttpTestServer::Request &) { return Reply::streamed(1000, kSize); });
    QString data;
    EXPECT_EQ(web.HttpRequest(control, site.url(QStringLiteral("/www/archivio.bak")), data, target, none, kSize,
                              QStringLiteral("GET"), false),
              QStringLiteral("Interrotto o esito non valido, la dimensione 1000 non corrisponde a quella richiesta "
                             "2147495993, "));
    EXPECT_FALSE(QFile::exists(target));
}
