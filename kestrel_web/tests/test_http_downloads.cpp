// The entry object's HTTP transfers against the test web data engine: the
// three ways a request goes out, what a download leaves on disk (the file
// whole, or nothing when a page or a wrong size came), the errors that name
// the address and the file, and the update and archive service's protocol.

#include "web_fixture.h"

#include "progress_log.h"

#include "kestrel_web/webErrors_p.h"

#include "com/Runtime.h"
#include "testing/HttpTestServer.h"
#include "testing/PeakMemory.h"
#include "util/modGlobal_errors.h"
#include "kestrel_web/webErrors_p.h"

#include <QDir>
#include <QFile>
#include <QTimer>

using namespace kwtest;

namespace {

// Every byte value, so that nothing of a file is read as text.
QByteArray allBytes(int size)
{
    // Seven shares no factor with 256, so the pattern passes through all 256 values before it
    // repeats: i = 36 gives 252 and i = 37 gives 259 % 256 = 3. Equal sizes give equal bytes, so a
    // test can build its expected contents again instead of keeping them.
    QByteArray out;
    for (int i = 0; i < size; ++i) out.append(char((i * 7) % 256));
    return out;
}

class HttpDownloads : public ::testing::Test, public WebArchiveBase {
protected:
    // A fatal failure inside startArchive returns only from startArchive. The macro passes it on,
    // and googletest then skips the test body, which would otherwise use a server that never
    // started.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startArchive({"Downloads", krxtSQLite, true, false}, 1)); }

    // The port is read from the server at each call, so an address needed after the server is
    // killed has to be built before.
    QString site() const { return QStringLiteral("http://127.0.0.1:%1/www").arg(server->port()); }
    QString service() const { return QStringLiteral("http://127.0.0.1:%1/dati/GetAppUpdateFile.ASP").arg(server->port()); }
    // The path is relative to the server's folder: "www/listino.txt" is what site() +
    // "/listino.txt" asks for, and the files under "service/" are the ones the update and archive
    // tests expect from service(). The file is closed, and so flushed, when f goes out of scope,
    // before the caller sends a request. The assertion leaves only this function, which must stay
    // void for it to compile.
    void put(const QString &relative, const QByteArray &bytes) const
    {
        const QString path = QDir(server->folder()).filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened gives a marker text instead of no bytes, so a missing file is
    // not taken for an empty one in a comparison.
    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(nessun file)");
    }
    // Builds the path only. Nothing is created here, so whether the file exists afterwards depends
    // on the transfer under test.
    QString target(const QString &name) const { return folder.filePath(QStringLiteral("scaricati/") + name); }
    // Returned by value: a list already fetched does not grow with later requests and has to be
    // fetched again.
    QList<WebDataServer::Received> requests() const { return server->received(); }

    kweb::clsKestrelWeb web;
    // A QObject pointer variable, not &inet itself, because the calls can write a control back
    // through it, as the null case in ErrorsNameTheAddressAndTheFile shows.
    QObject *control = &inet;
    std::shared_ptr<itfProgress> none;
};

} // namespace

// The first table drives HttpRequest directly, the second reaches the same wire forms through the
// address given to HTTP_FileDownload. POST carries its data in the query, POSTFORM in the body,
// and the method's case does not matter: "post" goes out as "POST".
TEST_F(HttpDownloads, EachMethodSendsTheDataWhereTheProtocolPutsIt)
{
    put(QStringLiteral("www/listino.txt"), "Listino prezzi");
    struct Case {
        const char *method;
        const char *data;
        const char *wireMethod, *query, *body, *contentType;
    } cases[] = {
        {"GET", "", "GET", "", "", ""},
        {"GET", "codice=A&b=%20x", "GET", "codice=A&b=%20x", "", ""},
        {"POST", "codice=A&b=c", "POST", "codice=A&b=c", "", ""},
        {"post", "", "POST", "", "", ""},
        {"POSTFORM", "nome=Caffè&b=c", "POST", "", "nome=Caffè&b=c", "application/x-www-form-urlencoded"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.data);
        // Forgets the previous row's request, so that the count of one below belongs to this row
        // alone.
        server->clearReceived();
        QString data = QString::fromUtf8(c.data);
        EXPECT_EQ(web.HttpRequest(control, site() + QStringLiteral("/listino.txt"), data, {}, none, 0,
                                  QString::fromLatin1(c.method), false),
                  QStringLiteral("Listino prezzi"));
        const auto got = requests();
        // Fatal, since got[0] would be out of range with no request recorded.
        ASSERT_EQ(got.size(), 1);
        EXPECT_EQ(got[0].method, QLatin1String(c.wireMethod));
        EXPECT_EQ(got[0].path, QStringLiteral("/www/listino.txt"));
        // Compared as sent, still encoded: the "%20" of the second row must arrive as "%20", not
        // as a space.
        EXPECT_EQ(got[0].query, QString::fromUtf8(c.query));
        EXPECT_EQ(got[0].body, QString::fromUtf8(c.body));
        // Only the start is compared, so a parameter after the type, such as a character set, also
        // passes.
        EXPECT_EQ(got[0].contentType.startsWith(QString::fromUtf8(c.contentType)), true) << got[0].contentType.toStdString();
    }

    // The file download's address forms: a prefix in any case picks the
    // post, the second argument then carrying the parameters.
    struct Address {
        // Without a prefix the two parts are joined with a slash: site() and "listino.txt" ask for
        // /www/listino.txt, and a null second part leaves the address as it is. With a prefix the
        // second part is never joined to the path: it goes to the query for "post:" and to the
        // body for "PostForm:".
        QString server, remote;
        const char *wireMethod, *path, *query, *body;
    } addresses[] = {
        {site(), QStringLiteral("listino.txt"), "GET", "/www/listino.txt", "", ""},
        {site() + QStringLiteral("/listino.txt"), QString(), "GET", "/www/listino.txt", "", ""},
        {QStringLiteral("post:") + site() + QStringLiteral("/listino.txt"), QStringLiteral("a=1&b=2"), "POST",
         "/www/listino.txt", "a=1&b=2", ""},
        {QStringLiteral("PostForm:") + site() + QStringLiteral("/listino.txt"), QStringLiteral("a=1&b=2"), "POST",
         "/www/listino.txt", "", "a=1&b=2"},
    };
    for (const Address &a : addresses) {
        SCOPED_TRACE(a.server.toStdString() + " " + a.remote.toStdString());
        server->clearReceived();
        std::shared_ptr<itfProgress> progress;
        // An empty answer means success. A page's text or the size message would come back here as
        // the returned string, not as an error.
        EXPECT_EQ(web.HTTP_FileDownload(control, a.server, a.remote, target(QStringLiteral("listino.txt")), progress),
                  QString());
        EXPECT_EQ(contents(target(QStringLiteral("listino.txt"))), QByteArray("Listino prezzi"));
        const auto got = requests();
        ASSERT_EQ(got.size(), 1);
        EXPECT_EQ(got[0].method, QLatin1String(a.wireMethod));
        EXPECT_EQ(got[0].path, QLatin1String(a.path));
        EXPECT_EQ(got[0].query, QLatin1String(a.query));
        EXPECT_EQ(got[0].body, QLatin1String(a.body));
    }
}

TEST_F(HttpDownloads, AFileArrivesWholeOrNotAtAll)
{
    const QByteArray image = allBytes(100);
    put(QStringLiteral("www/immagini/logo.bin"), image);
    const QString url = site() + QStringLiteral("/immagini/logo.bin");

    // The folders are made and an older file is replaced.
    const QString file = target(QStringLiteral("nuova/cartella/logo.bin"));
    QString data;
    QDir().mkpath(QFileInfo(file).path());
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Longer than the 100 bytes of the new file, so that writing over it without truncating
        // would leave a tail and fail the comparison. The enclosing block closes the file before
        // the request replaces it.
        old.write("un file più vecchio e più lungo di quello nuovo, che non deve restare in coda" + QByteArray(200, 'x'));
    }
    EXPECT_EQ(web.HttpRequest(control, url, data, file, none, 100, QStringLiteral("GET"), false), QString());
    EXPECT_EQ(contents(file), image);
    EXPECT_EQ(web.HttpRequest(control, url, data, file, none, 0, QStringLiteral("GET"), false), QString())
        << "an unknown size takes any bytes";

    // Another size than asked: the message, none of the body in it, and no file.
    const QString sizeMessage = web.HttpRequest(control, url, data, file, none, 120, QStringLiteral("GET"), false);
    // The previous request left a good copy at this path, so the check that follows also proves
    // that a failed transfer takes the older file away, not just that it writes no new one.
    EXPECT_EQ(sizeMessage, QStringLiteral("Interrotto o esito non valido, la dimensione 100 non corrisponde a quella "
                                          "richiesta 120, "));
    EXPECT_FALSE(QFile::exists(file));
    put(QStringLiteral("www/vuoto.bin"), {});
    // Zero stands for an unknown size, yet an empty body is still refused, which is why the
    // message compares 0 with 0.
    EXPECT_EQ(web.HttpRequest(control, site() + QStringLiteral("/vuoto.bin"), data, file, none, 0,
                              QStringLiteral("GET"), false),
              QStringLiteral("Interrotto o esito non valido, la dimensione 0 non corrisponde a quella richiesta 0, "));
    EXPECT_FALSE(QFile::exists(file));

    // A page in place of the file: the page's text, and no file.
    EXPECT_EQ(web.HttpRequest(control, site() + QStringLiteral("/manca.bin"), data, file, none, 0,
                              QStringLiteral("GET"), false),
              QStringLiteral("<html><body>Pagina non trovata</body></html>"));
    EXPECT_FALSE(QFile::exists(file));
    server->fault(QStringLiteral("html"));
    // The page is recognised before the size is judged: 100 bytes were asked for, and the answer
    // is still the page's text, not the size message.
    EXPECT_EQ(web.HttpRequest(control, url, data, file, none, 100, QStringLiteral("GET"), false),
              QStringLiteral("<html><body>Errore interno del server</body></html>"));
    EXPECT_FALSE(QFile::exists(file));

    // A body the server cut short is a wrong size.
    server->fault(QStringLiteral("cut"));
    // The server sends half the body, 50 of 100 bytes, and the message tells the size that arrived
    // first, then the one asked for.
    EXPECT_EQ(web.HttpRequest(control, url, data, file, none, 100, QStringLiteral("GET"), false),
              QStringLiteral("Interrotto o esito non valido, la dimensione 50 non corrisponde a quella richiesta 100, "));
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(HttpDownloads, ErrorsNameTheAddressAndTheFile)
{
    QString data;
    const QString file = target(QStringLiteral("logo.bin"));

    // A file the system cannot make (a name longer than a name may be): the file's error names it.
    put(QStringLiteral("www/logo.bin"), allBytes(10));
    const QString page = site() + QStringLiteral("/logo.bin");
    const QString tooLong = target(QString(300, QLatin1Char('n')) + QStringLiteral(".bin"));
    com::ComError unwritable = raisedBy([&] { web.HttpRequest(control, page, data, tooLong, none, 0, QStringLiteral("GET"), false); });
    // The file's error keeps its own number, 75, instead of being turned into the library's custom
    // one. The description names the path twice: in the address prefix and at the end of the
    // runtime text.
    EXPECT_EQ(unwritable.number(), 75);
    EXPECT_EQ(unwritable.description(), QStringLiteral("[") + page + QStringLiteral("] -> [") + tooLong
                                            + QStringLiteral("]\r") + com::ComError::runtime(75).description()
                                            + QStringLiteral(": [") + tooLong + QLatin1Char(']'));

    // No server at the address.
    const QString closed = QStringLiteral("http://127.0.0.1:%1/www/logo.bin").arg(server->port());
    // The server stays down for the rest of the test, so the cases below must not need an answer
    // from it.
    server->kill();
    com::ComError e = raisedBy([&] { web.HttpRequest(control, closed, data, file, none, 0, QStringLiteral("GET"), false); });
    EXPECT_EQ(e.number(), kweb::kCustomErrorNumber);
    EXPECT_EQ(e.description(), QStringLiteral("[") + closed + QStringLiteral("] -> [") + file
                                   + QStringLiteral("]\r(12029) Impossibile connettersi al server"));
    EXPECT_FALSE(inet.StillExecuting());

    // An address that is none: the control's own error, with the off-line hint.
    e = raisedBy([&] { web.HttpRequest(control, QStringLiteral("non è un indirizzo"), data, {}, none, 0, QStringLiteral("GET"), false); });
    // Here the number is the control's own, unlike the failed connection above. Only the two ends
    // of the description are compared, which leaves the control's text between them free. No file
    // was given, so the prefix has no "->" part.
    EXPECT_EQ(e.number(), net::kInetCannotStartRequest);
    EXPECT_TRUE(e.description().startsWith(QStringLiteral("[non è un indirizzo]\r"))) << e.description().toStdString();
    EXPECT_TRUE(e.description().endsWith(QStringLiteral(
        " [Verificare l'impostazione 'Non in Linea' (off-line) dal menù 'File' del browser (Internet Explorer), "
        "togliere la spunta se presente...]")));

    // Without a control the library's own serves, and the caller keeps it.
    QObject *given = nullptr;
    // This request fails too, for want of a server, and the control must be in the caller's
    // pointer all the same: it is stored whatever the outcome.
    e = raisedBy([&] { web.HttpRequest(given, closed, data, {}, none, 0, QStringLiteral("GET"), false); });
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given->objectName(), QStringLiteral("Inet"));
}

TEST_F(HttpDownloads, AStopEndsTheWaitAndCancelsTheRequest)
{
    put(QStringLiteral("www/logo.bin"), allBytes(10));
    server->fault(QStringLiteral("stall"));
    auto log = std::make_shared<kwtest::ProgressLog>();
    // The calls take the interface pointer, while log keeps the concrete type through which the
    // test sets stopWhen and reads the calls. Both share one object.
    std::shared_ptr<itfProgress> progress = log;
    QString data;
    const QString url = site() + QStringLiteral("/logo.bin");
    // The stop comes from the user while the server keeps silent.
    bool stop = false;
    log->stopWhen = [&] { return stop; };
    // The timer can fire only if the request runs an event loop on this thread while it waits. If
    // the wait blocked the thread, stop would never become true and the request would not be
    // cancelled this way.
    QTimer::singleShot(50, [&] { stop = true; });
    const com::ComError e = raisedBy([&] { web.HttpRequest(control, url, data, {}, progress, 10, QStringLiteral("GET"), false); });
    EXPECT_EQ(e.number(), kweb::kCancelledNumber);
    EXPECT_TRUE(e.description().startsWith(QStringLiteral("[") + url + QStringLiteral("]\r")));
    EXPECT_TRUE(e.description().endsWith(QStringLiteral("Operazione annullata."))) << e.description().toStdString();
    EXPECT_FALSE(inet.StillExecuting());
    // The last number is the size asked for. value(0) gives an empty string if nothing was logged,
    // so the comparison fails without an index out of range.
    EXPECT_EQ(log->calls.value(0), QStringLiteral("start 1019 10"));
    EXPECT_FALSE(log->calls.join(u'|').contains(u"end")) << "a stopped request does not end";

    // The control serves the next request.
    stop = false;
    log->calls.clear();
    EXPECT_EQ(web.HttpRequest(control, url, data, {}, progress, 10, QStringLiteral("GET"), false),
              vb::fromAnsi(allBytes(10)));
    // Guards the index size() - 2 below and makes the start, the last progress and the end three
    // separate entries. Further progress entries between them are allowed.
    ASSERT_GE(log->calls.size(), 3);
    EXPECT_EQ(log->calls.first(), QStringLiteral("start 1019 10"));
    EXPECT_EQ(log->calls[log->calls.size() - 2], QStringLiteral("progress 1019 10 10"));
    EXPECT_EQ(log->calls.last(), QStringLiteral("end 1019 10"));
}

TEST_F(HttpDownloads, TheUpdateServiceIsAskedThenDownloadedFrom)
{
    std::shared_ptr<itfProgress> progress;
    const QString setup = target(QStringLiteral("Quorvik-setup.run"));

    // Nothing newer: the question only, and no file.
    com::ComError e = raisedBy([&] {
        // No package has been put in the service's folder yet, and this case depends on that
        // order. Each part of the version is padded to four digits: 1, 2, 30 becomes
        // 0001_0002_0030.
        web.HTTP_AppUpdateDownload(control, service(), QStringLiteral("Quorvik"), 1, 2, 30, setup, progress);
    });
    EXPECT_EQ(e.number(), kweb::kCustomErrorNumber);
    EXPECT_EQ(e.description(), QStringLiteral("Nessun aggiornamento disponibile."));
    auto got = requests();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].method, QStringLiteral("POST"));
    EXPECT_EQ(got[0].query, QStringLiteral("AppName=Quorvik&AppVersion=0001_0002_0030&OnlyInfo=True"));
    EXPECT_FALSE(QFile::exists(setup));

    // A package of 5,120 bytes: asked, then downloaded whole.
    const QByteArray package = allBytes(5120);
    put(QStringLiteral("service/Quorvik.setup"), package);
    server->clearReceived();
    // With no file name only the question is sent, and its answer comes back as it is: name, size
    // and version separated by commas.
    EXPECT_EQ(web.HTTP_AppUpdateDownload(control, service(), QStringLiteral("Quorvik"), 1, 2, 30, {}, progress),
              QStringLiteral("Quorvik.setup,5120,0001_0002_0030"))
        << "without a file the information, fields and all";
    EXPECT_EQ(web.HTTP_AppUpdateDownload(control, service(), QStringLiteral("Quorvik"), 1, 2, 30, setup, progress),
              QString());
    EXPECT_EQ(contents(setup), package);
    got = requests();
    // One request from the call without a file and two from the call with one, which asks again
    // before it downloads. The download, got[2], is the same query without OnlyInfo.
    ASSERT_EQ(got.size(), 3);
    EXPECT_EQ(got[2].query, QStringLiteral("AppName=Quorvik&AppVersion=0001_0002_0030"));

    // Cut short: the size message raised, no file.
    QFile::remove(setup);
    // The question answered as usual, the download cut.
    server->fault(QStringLiteral("none"), QStringLiteral("GetAppUpdateFile"));
    // Faults for one address are used up in the order they are set: "none" goes to the question,
    // "cut" to the download. Without the first, the cut would strike the question. Half of 5120
    // bytes gives the 2560 in the message.
    server->fault(QStringLiteral("cut"), QStringLiteral("GetAppUpdateFile"));
    e = raisedBy([&] { web.HTTP_AppUpdateDownload(control, service(), QStringLiteral("Quorvik"), 1, 2, 30, setup, progress); });
    EXPECT_EQ(e.number(), kweb::kCustomErrorNumber);
    EXPECT_TRUE(e.description().startsWith(QStringLiteral(
        "Interrotto o esito non valido, la dimensione 2560 non corrisponde a quella richiesta 5120, ")))
        << e.description().left(200).toStdString();
    EXPECT_FALSE(QFile::exists(setup));

    // The service's refusal, and a reply of no known form.
    server->fault(QStringLiteral("err"), QStringLiteral("GetAppUpdateFile"));
    // A single fault is enough here because it strikes the question, and the call ends there with
    // the service's own text as the error.
    e = raisedBy([&] { web.HTTP_AppUpdateDownload(control, service(), QStringLiteral("Quorvik"), 1, 2, 30, setup, progress); });
    EXPECT_EQ(e.description(), QStringLiteral("Errore simulato dal server"));
    server->fault(QStringLiteral("html"), QStringLiteral("GetAppUpdateFile"));
    e = raisedBy([&] { web.HTTP_AppUpdateDownload(control, service(), QStringLiteral("Quorvik"), 1, 2, 30, setup, progress); });
    EXPECT_EQ(e.description(), QStringLiteral("<html><body>Errore interno del server</body></html>"));
    server->fault(QStringLiteral("html"), QStringLiteral("GetAppUpdateFile"));
    EXPECT_EQ(web.HTTP_AppUpdateDownload(control, service(), QStringLiteral("Quorvik"), 1, 2, 30, {}, progress),
              QStringLiteral("<html><body>Errore interno del server</body></html>"))
        << "without a file a reply of another form is the answer";
}

TEST_F(HttpDownloads, TheArchiveArrivesInflatedAndTheCompactionAnswers)
{
    std::shared_ptr<itfProgress> progress;
    QByteArray archive;
    // The rows repeat almost the same text, so they deflate well, and the size comparison below
    // has a wide margin.
    for (int i = 0; i < 400; ++i) archive += "INSERT INTO Articoli VALUES (" + QByteArray::number(i) + ", 'Vite M" + QByteArray::number(i % 12) + "');\n";
    put(QStringLiteral("service/Negozio.archive"), archive);
    const QString copy = target(QStringLiteral("Negozio.sqlite"));

    EXPECT_EQ(web.HTTP_AppArchiveDownloadEx(control, service(), QStringLiteral("Negozio"), copy, true, progress), QString());
    EXPECT_EQ(contents(copy), archive);
    auto got = requests();
    // The question never asks for compression, only the download does. The copy equals the
    // original although the reply was shorter, so the inflating happens on arrival.
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0].query, QStringLiteral("AppName=Negozio&OnlyInfo=True"));
    EXPECT_EQ(got[1].query, QStringLiteral("AppName=Negozio&EnableCompression=True"));
    EXPECT_LT(got[1].reply.size(), archive.size()) << "the archive travelled deflated";

    server->clearReceived();
    EXPECT_EQ(web.HTTP_AppArchiveDownload(control, service(), QStringLiteral("Negozio"), copy, progress), QString());
    EXPECT_EQ(contents(copy), archive);
    EXPECT_EQ(requests().value(1).query, QStringLiteral("AppName=Negozio"));
    // Without a file the compression flag makes no difference: the information comes back, here
    // with nothing after the last comma where the update service gave a version.
    EXPECT_EQ(web.HTTP_AppArchiveDownloadEx(control, service(), QStringLiteral("Negozio"), {}, true, progress),
              QStringLiteral("Negozio.archive,%1,").arg(archive.size()));

    // Compaction uses the same service address and is told apart by the query alone, which has
    // CompactDatabase next to OnlyInfo.
    EXPECT_EQ(web.HTTP_AppArchiveCompact(control, service(), QStringLiteral("Negozio"), progress),
              QStringLiteral("compattato,%1").arg(archive.size()));
    EXPECT_EQ(requests().last().query, QStringLiteral("AppName=Negozio&OnlyInfo=True&CompactDatabase=True"));
    // An empty reply: the error of code 500 with no detail.
    server->fault(QStringLiteral("empty"), QStringLiteral("GetAppUpdateFile"));
    const com::ComError e = raisedBy([&] { web.HTTP_AppArchiveCompact(control, service(), QStringLiteral("Negozio"), progress); });
    EXPECT_EQ(e.number(), kweb::kCustomErrorNumber);
    EXPECT_EQ(e.description(), QStringLiteral("[clsKestrelWeb] - ") + ::modGlobal::GetErrorDescription(krxrCustomError, ollItalian));
}

TEST(HttpFileDownload, AFileOfHundredsOfMegabytesGoesToDiskAsItComes)
{
    using quorvik::testing::HttpTestServer;
    // Being constexpr, it can be used in the handler below without a capture.
    constexpr qint64 kSize = 300LL * 1024 * 1024;
    HttpTestServer site([](const HttpTestServer::Request &) { return HttpTestServer::Reply::streamed(kSize); });
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("archivio.zip"));
    kweb::clsKestrelWeb web;
    net::InetControl inet;
    QObject *control = &inet;
    std::shared_ptr<itfProgress> none;
    // Created right before the download, so that the server and the control are already part of
    // the starting level, and read right after it, before the file is opened for checking.
    const quorviktest::PeakMemory memory;

    const QString reply = web.HTTP_FileDownload(control, site.url(QStringLiteral("/www")), QStringLiteral("archivio.zip"),
                                                target, none);

    // The limit is 6 MB against a body of 300 MB, so holding even a small part of the file in
    // memory, about a fiftieth, would pass it.
    EXPECT_LT(memory.risenKb(), 6 * 1024) << "resident memory stays where it was";
    EXPECT_EQ(reply, QString());
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.size(), kSize);
    EXPECT_EQ(HttpTestServer::Reply::firstWrongGenerated(file), -1) << "every byte in its place";
}
