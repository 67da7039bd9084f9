// The entry object's FTP operations against a real FTP server on loopback
// (pyftpdlib): files sent, listed, sized, renamed, received and deleted as
// the server keeps them; the server's refusals under each operation's
// message; and a stop that ends the session where it was.

#include "web_fixture.h"

#include "progress_log.h"

#include "kestrel_web/clsKestrelWeb_p.h"

#include "testing/HttpTestServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>

using namespace kwtest;

namespace {

// Runs the FTP server as a child process for as long as the object lives. The script announces its
// port on standard output, so the constructor returns once the server can be addressed or throws
// if it cannot.
class FtpServer {
public:
    explicit FtpServer(const QString &root)
    {
        // Standard error goes straight to the test's own output, where a Python traceback can be
        // read, while standard output stays apart for the line with the port.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Debian's interpreter, the one its pyftpdlib package serves.
        m_process.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(FTP_SERVER_SCRIPT), root});
        // The line may arrive in pieces, so reading goes on until a newline is seen. It also ends
        // when the process exits or stays silent for 20 seconds, and the check below then fails on
        // what has come so far.
        QByteArray out;
        while (!out.contains('\n') && m_process.waitForReadyRead(20000)) out += m_process.readAllStandardOutput();
        // Throwing here skips the destructor below, but the QProcess member is destroyed all the
        // same and ends the child itself.
        if (!out.startsWith("PORT ")) throw std::runtime_error("the FTP server did not start: " + out.toStdString());
        // From PORT 2121 and its newline, mid(5) drops the word and the space, trimmed() drops the
        // line end, and toInt() gives 2121.
        m_port = out.mid(5).trimmed().toInt();
    }
    ~FtpServer()
    {
        // Waiting after the kill lets the child finish before the QProcess is destroyed and before
        // the fixture removes the folder it serves.
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    int port() const { return m_port; }

private:
    QProcess m_process;
    int m_port = 0;
};

class FtpTransfers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The address given by url() ends in /negozio, so that folder must be there under the
        // server's root before the first session.
        ASSERT_TRUE(QDir().mkpath(remote()));
        // mkpath also makes uscita, the parent, where the files to send are written.
        ASSERT_TRUE(QDir().mkpath(local.path() + QStringLiteral("/uscita/cartella")));
        ASSERT_TRUE(QDir().mkpath(local.path() + QStringLiteral("/arrivo")));
        server = std::make_unique<FtpServer>(root.path());
    }

    QString url() const { return QStringLiteral("ftp://127.0.0.1:%1/negozio").arg(server->port()); }
    QString remote(const QString &name = {}) const { return root.path() + QStringLiteral("/negozio/") + name; }
    QString out(const QString &name = {}) const { return local.path() + QStringLiteral("/uscita/") + name; }
    QString in(const QString &name = {}) const { return local.path() + QStringLiteral("/arrivo/") + name; }
    // A failed ASSERT in here returns from this helper alone, and the test goes on. The file is
    // flushed and closed when f goes out of scope, before anything is sent.
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(bytes);
    }
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        // A missing file gives a text of its own and not an empty array, so it cannot be mistaken
        // for a file that arrived empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(nessun file)");
    }
    // The order of a listing is the server's or the file system's affair, so lists are sorted
    // before they are compared.
    static QStringList sorted(QStringList l)
    {
        l.sort();
        return l;
    }

    // Members are destroyed in reverse order: the control and the entry object go first, then the
    // server, and the folders last, when nothing uses them any more.
    QTemporaryDir root, local;
    std::unique_ptr<FtpServer> server;
    kweb::clsKestrelWeb web;
    net::InetControl inet;
    QObject *control = &inet;
    const QString user = QStringLiteral("negozio"), password = QStringLiteral("segreta");
};

} // namespace

TEST_F(FtpTransfers, FilesGoUpAreListedSizedRenamedComeDownAndAreDeleted)
{
    // The third content begins with a zero byte, so its length is given: 4 bytes, a space and 6
    // letters make 11. Without it the array would end at the zero and be empty, and the binary
    // transfer would go untested.
    const QByteArray a = "Listino A\r\n", b(3000, 'b'), c = QByteArray("\x00\x01\xff\xfe prezzi", 11);
    write(out(QStringLiteral("a.txt")), a);
    write(out(QStringLiteral("b.txt")), b);
    write(out(QStringLiteral("c.txt")), c);
    write(out(QStringLiteral("nota.doc")), "non un listino");
    write(out(QStringLiteral(".nascosto.txt")), "nascosto");

    auto log = std::make_shared<kwtest::ProgressLog>();
    EXPECT_EQ(web.FTP_FileUpload(control, out(), QStringLiteral("*.txt"), url(), {}, user, password, log), 3);
    EXPECT_EQ(read(remote(QStringLiteral("a.txt"))), a);
    EXPECT_EQ(read(remote(QStringLiteral("b.txt"))), b);
    EXPECT_EQ(read(remote(QStringLiteral("c.txt"))), c);
    EXPECT_FALSE(QFile::exists(remote(QStringLiteral(".nascosto.txt")))) << "hidden files stay home";
    // The total of three files is known at the start, then the count runs 1, 2, 3 with one call
    // for each file, and a single end closes the log.
    EXPECT_EQ(log->calls, (QStringList{QStringLiteral("start 1023 3"), QStringLiteral("progress 1023 3 1"),
                                       QStringLiteral("progress 1023 3 2"), QStringLiteral("progress 1023 3 3"),
                                       QStringLiteral("end 1023 3")}));
    EXPECT_EQ(web.FTP_FileUpload(control, out(), QStringLiteral("nota.doc"), url(), {}, user, password), 1);
    // A mask that matches nothing is a result of 0 and not an error.
    EXPECT_EQ(web.FTP_FileUpload(control, out(), QStringLiteral("*.pdf"), url(), {}, user, password), 0);

    // The listing: by extension, by name, everything; lines added to what the caller had.
    struct Listing {
        const char *filter;
        QStringList lines;
    } listings[] = {
        {"b.txt,nota.doc", {QStringLiteral("b.txt"), QStringLiteral("nota.doc")}},
        {"*.txt", {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")}},
        {"*.TXT", {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")}},
        {"nota*", {QStringLiteral("nota.doc")}},
        {"no*", {}},
        {"*.*", {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt"), QStringLiteral("nota.doc")}},
        {"b.txt,nota.doc", {QStringLiteral("b.txt"), QStringLiteral("nota.doc")}},
    };
    // The filters show how names are matched: *.TXT finds the lower-case files, and nota* finds
    // nota.doc while no* finds nothing, so what stands before the star is compared with the whole
    // name and not with its beginning. The first filter comes back at the end to show that the
    // others left nothing behind.
    for (const Listing &l : listings) {
        SCOPED_TRACE(l.filter);
        // The names are appended to the caller's text, each after a carriage return. For the first
        // filter the result is elenco, b.txt and nota.doc: three parts for a return value of 2.
        // The test takes the first part off before comparing.
        QString files = QStringLiteral("elenco");
        EXPECT_EQ(web.FTP_FileDir(control, url(), {}, QString::fromLatin1(l.filter), user, password, files),
                  l.lines.size());
        QStringList got = files.split(QLatin1Char('\r'));
        EXPECT_EQ(got.takeFirst(), QStringLiteral("elenco"));
        EXPECT_EQ(sorted(got), l.lines);
    }
    EXPECT_EQ(web.FTP_FileExist(control, url(), {}, QStringLiteral("b.txt"), user, password), 1);
    EXPECT_EQ(web.FTP_FileExist(control, url(), {}, QStringLiteral("z.txt"), user, password), 0);
    EXPECT_EQ(web.FTP_FileSize(control, url(), {}, QStringLiteral("b.txt"), user, password), 3000);
    EXPECT_EQ(web.FTP_FileSize(control, url(), {}, {}, user, password), 0) << "no names, no size";
    {
        // A file of 3 GiB (sparse, nothing written): its size whole, past a 32-bit count.
        QFile large(remote(QStringLiteral("grande.bak")));
        ASSERT_TRUE(large.open(QIODevice::WriteOnly));
        // The LL is needed, since 3 shifted by 30 is 3221225472 and does not fit in a 32-bit int.
        // The block closes the file before its size is asked for.
        ASSERT_TRUE(large.resize(3LL << 30));
    }
    EXPECT_EQ(web.FTP_FileSize(control, url(), {}, QStringLiteral("grande.bak"), user, password), 3LL << 30);
    // Removed from the disk directly, so that the folder's contents checked near the end hold just
    // the files of this test.
    QFile::remove(remote(QStringLiteral("grande.bak")));

    EXPECT_TRUE(web.FTP_FileRename(control, url(), {}, QStringLiteral("b.txt"), QStringLiteral("b2.txt"), user, password));
    EXPECT_FALSE(QFile::exists(remote(QStringLiteral("b.txt"))));
    EXPECT_EQ(read(remote(QStringLiteral("b2.txt"))), b);

    // Down: a name the server lacks is skipped; an older local file is replaced.
    write(in(QStringLiteral("a.txt")), "una copia vecchia e più lunga del listino");
    // Two of the three names exist, and the missing one lowers the count without an error. The old
    // local copy is longer than the new file, so writing over it without cutting it first would
    // leave a tail and fail the comparison.
    EXPECT_EQ(web.FTP_FileDownload(control, url(), {}, QStringLiteral("a.txt,manca.txt,c.txt"), in(), user, password), 2);
    EXPECT_EQ(read(in(QStringLiteral("a.txt"))), a);
    EXPECT_EQ(read(in(QStringLiteral("c.txt"))), c);
    EXPECT_FALSE(QFile::exists(in(QStringLiteral("manca.txt"))));
    // Folder and name are empty here, so the last part of the address has to serve as the name of
    // the file, for the remote and for the local side.
    EXPECT_EQ(web.FTP_FileDownload(control, url() + QStringLiteral("/b2.txt"), {}, {}, in(), user, password), 1)
        << "a remote file named by the address";
    EXPECT_EQ(read(in(QStringLiteral("b2.txt"))), b);

    EXPECT_EQ(web.FTP_FileDelete(control, url(), {}, QStringLiteral("a.txt,c.txt"), user, password), 2);
    EXPECT_EQ(sorted(QDir(remote()).entryList(QDir::Files)), (QStringList{QStringLiteral("b2.txt"), QStringLiteral("nota.doc")}));
    // Deleting takes the file from the address in the same way as the download above.
    EXPECT_EQ(web.FTP_FileDelete(control, url() + QStringLiteral("/nota.doc"), {}, {}, user, password), 1);
    EXPECT_FALSE(QFile::exists(remote(QStringLiteral("nota.doc"))));
    EXPECT_FALSE(inet.StillExecuting());
}

TEST_F(FtpTransfers, TheServersRefusalsComeUnderEachOperationsMessage)
{
    write(out(QStringLiteral("a.txt")), "Listino");
    write(remote(QStringLiteral("b.txt")), "Listino");
    const QString wrong = QStringLiteral("sbagliata"), reader = QStringLiteral("lettore"), readerPassword = QStringLiteral("sola");
    // The calls capture the test's variables by reference and run later, in the loop, while those
    // variables are still alive.
    struct Case {
        const char *name;
        std::function<void()> call;
        QString prefix;
    } cases[] = {
        {"a wrong password",
         [&] { web.FTP_FileUpload(control, out(), QStringLiteral("a.txt"), url(), {}, user, wrong); },
         QStringLiteral("Errore in invio file FTP: ")},
        {"a user who may only read",
         [&] { web.FTP_FileUpload(control, out(), QStringLiteral("a.txt"), url(), {}, reader, readerPassword); },
         QStringLiteral("Errore in invio file FTP: ")},
        {"a missing file deleted",
         [&] { web.FTP_FileDelete(control, url(), {}, QStringLiteral("manca.txt"), user, password); },
         QStringLiteral("Errore in eliminazione file/s FTP: ")},
        {"a missing file renamed",
         [&] { web.FTP_FileRename(control, url(), {}, QStringLiteral("manca.txt"), QStringLiteral("x.txt"), user, password); },
         QStringLiteral("Errore in rinomina file (x.txt) FTP: ")},
        {"a folder that is none listed",
         [&] {
             QString files;
             web.FTP_FileDir(control, url() + QStringLiteral("/manca"), {}, QStringLiteral("*.*"), user, password, files);
         },
         QStringLiteral("Errore in lettura lista FTP: ")},
        {"an anonymous login",
         [&] { web.FTP_FileSize(control, url(), {}, QStringLiteral("b.txt"), {}, {}); },
         QStringLiteral("Errore in lettura lista FTP: ")},
        {"a download by a wrong password: the listing's message inside",
         [&] { web.FTP_FileDownload(control, url(), {}, QStringLiteral("b.txt"), in(), user, wrong); },
         QStringLiteral("Errore in scaricamento file FTP: ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The control keeps a login, and an empty user in a call does not replace it. Without
        // clearing both here, the anonymous case would go out with the login of the case before it
        // and would succeed.
        inet.setUserName({});
        inet.setPassword({});
        const com::ComError e = raisedBy(c.call);
        EXPECT_EQ(e.number(), int32_t(0x80047FF3));
        const QString start = QStringLiteral("[clsKestrelWeb] \r") + c.prefix;
        // Each operation puts its own message right after the object's name, also when the failure
        // began in a step inside it: the refused download starts with the download's words
        // although it was the listing that failed.
        EXPECT_TRUE(e.description().startsWith(start)) << e.description().toStdString();
        // The server's own reply follows: a refusal code of its.
        EXPECT_TRUE(e.description().contains(QStringLiteral(" \r5")) || e.description().contains(QStringLiteral(" \r4")))
            << e.description().toStdString();
        // A refusal has to end the session as well, or the next case would meet a control that is
        // still at work.
        EXPECT_FALSE(inet.StillExecuting());
    }
    // The upload by the reader and the failed delete and rename would be the ones to leave traces,
    // so the folder is looked at once after all the cases.
    EXPECT_EQ(read(remote(QStringLiteral("b.txt"))), QByteArray("Listino")) << "nothing was changed by the refusals";
    EXPECT_FALSE(QFile::exists(remote(QStringLiteral("a.txt"))));

    // Without a control there is nothing to send through.
    QObject *none = nullptr;
    // The missing control is reported under the upload's message like a refusal by the server, so
    // a caller has one form of error to handle.
    const com::ComError e = raisedBy([&] { web.FTP_FileUpload(none, out(), QStringLiteral("a.txt"), url(), {}, user, password); });
    EXPECT_TRUE(e.description().startsWith(QStringLiteral("[clsKestrelWeb] \rErrore in invio file FTP: ")));
}

TEST_F(FtpTransfers, AStopDuringAnUploadEndsTheSessionWhereItWas)
{
    // Each file has 4 << 20 = 4194304 bytes, large enough for the stop to be noticed while the
    // transfer is still going on.
    for (const char *name : {"a.bin", "b.bin", "c.bin"}) write(out(QString::fromLatin1(name)), QByteArray(4 << 20, 'x'));
    auto log = std::make_shared<kwtest::ProgressLog>();
    // The stop comes while the second file travels.
    log->stopWhen = [&] { return log->lastCount >= 2; };
    // The result is 0 although the first file arrived whole, as checked below: a stopped upload
    // does not return the number of files already sent.
    EXPECT_EQ(web.FTP_FileUpload(control, out(), QStringLiteral("*.bin"), url(), {}, user, password, log), 0);
    EXPECT_FALSE(inet.StillExecuting()) << "the stopped transfer is cancelled";
    EXPECT_FALSE(log->calls.join(u'|').contains(u"end")) << "no end after a stop";
    // The third file was never begun and the first is complete. Nothing is checked about the
    // second, since how much of it arrived depends on the moment of the stop.
    EXPECT_FALSE(QFile::exists(remote(QStringLiteral("c.bin"))));
    EXPECT_EQ(read(remote(QStringLiteral("a.bin"))).size(), 4 << 20);

    // The same control serves the next session.
    EXPECT_EQ(web.FTP_FileUpload(control, out(), QStringLiteral("c.bin"), url(), {}, user, password), 1);
    EXPECT_EQ(read(remote(QStringLiteral("c.bin"))).size(), 4 << 20);
}

TEST_F(FtpTransfers, AStoppedListingOrSizeGivesTheControlAndTheEntryObjectBack)
{
    write(remote(QStringLiteral("a.txt")), "Listino");
    // A reference to the entry object's inner state, so the lambda and the checks below read its
    // current values and not a copy taken here.
    const auto &transfer = kweb::KestrelWebAccess::transfer(web);
    struct Case {
        const char *name;
        bool size;
        // The stop comes in the wait for the reply (the request sent, the
        // entry object no longer busy), else in the wait for the folder.
        bool inReply;
    } cases[] = {
        {"a listing stopped while it changes folder", false, false},
        {"a listing stopped while the list comes", false, true},
        {"a size stopped while it comes", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The value doubles as a marker: while the operation runs it puts its own time-out on the
        // control, so reading 30 means that its wait has not begun.
        inet.setRequestTimeout(30);
        auto log = std::make_shared<kwtest::ProgressLog>();
        bool stopped = false;
        log->stopWhen = [&] {
            // With inReply false the stop needs busy to be true, which is the wait for the folder.
            // With inReply true it needs busy to be false, the wait for the reply. In the other
            // state the lambda answers no and the operation goes on.
            if (inet.RequestTimeout() == 30 || transfer.busy == c.inReply) return false;
            stopped = true;
            return true;
        };
        QString files;
        EXPECT_EQ(c.size ? web.FTP_FileSize(control, url(), {}, QStringLiteral("a.txt"), user, password, log)
                         : web.FTP_FileDir(control, url(), {}, QStringLiteral("*.txt"), user, password, files, log),
                  0);
        // Without this check a case would also pass if the operation returned 0 for another reason
        // and the stop was never asked for.
        EXPECT_TRUE(stopped) << "the stop was asked where the case says";
        EXPECT_EQ(files, QString());
        // The operation replaced the caller's time-out, and leaving early by the stop must restore
        // it just as a normal end does.
        EXPECT_EQ(inet.RequestTimeout(), 30) << "the caller's time-out is back";
        EXPECT_FALSE(transfer.busy);
        EXPECT_TRUE(transfer.inetControl.isNull()) << "the control's events no longer reach the entry object";
        EXPECT_FALSE(inet.StillExecuting());

        // The same control and entry object serve the next request.
        EXPECT_EQ(web.FTP_FileSize(control, url(), {}, QStringLiteral("a.txt"), user, password), 7);
        EXPECT_EQ(inet.RequestTimeout(), 30);
    }
}

TEST_F(FtpTransfers, TheFtpLoginNeverReachesAnHttpServerOnTheSameControl)
{
    using quorvik::testing::HttpTestServer;
    // The site asks for a login until a request carries one and would then serve the file. A login
    // given away by the control would therefore show three times: a second request, its header,
    // and a saved file.
    HttpTestServer site([](const HttpTestServer::Request &r) {
        return r.header("Authorization").isEmpty() ? HttpTestServer::Reply::loginRequired()
                                                   : HttpTestServer::Reply::text("listino", "application/octet-stream");
    });
    write(out(QStringLiteral("a.txt")), "Listino A");
    // This upload comes first to put the FTP login on the control; otherwise there would be
    // nothing that could leak to the site.
    ASSERT_EQ(web.FTP_FileUpload(control, out(), QStringLiteral("a.txt"), url(), {}, user, password), 1)
        << "the FTP server took the login";

    std::shared_ptr<itfProgress> none;
    // The result is the text of the site's answer. Here it is the page asking for the login, which
    // must come back to the caller and not be written to a.txt.
    const QString reply = web.HTTP_FileDownload(control, site.url(QStringLiteral("/www")), QStringLiteral("a.txt"),
                                                in(QStringLiteral("a.txt")), none);

    ASSERT_EQ(site.requests().size(), 1) << "asked for a login, the control had none to give";
    EXPECT_TRUE(site.requests()[0].header("Authorization").isEmpty());
    EXPECT_EQ(reply, QStringLiteral("<html>accesso richiesto</html>"));
    EXPECT_FALSE(QFile::exists(in(QStringLiteral("a.txt"))));
    // The FTP login outlives the HTTP request in between: the control held it back from the site
    // without forgetting it.
    EXPECT_EQ(web.FTP_FileExist(control, url(), {}, QStringLiteral("a.txt"), {}, {}), 1)
        << "an empty user leaves the FTP server's login as it was";
}

TEST_F(FtpTransfers, ADownloadOfANameThatNamesNoFileIsRefusedBeforeAnythingIsAsked)
{
    write(remote(QStringLiteral("a.txt")), "Listino A");
    // After the last separator these leave either .. or nothing, so none names a file. The second
    // entry holds a single backslash, which must count as a separator here although it is an
    // ordinary character in a Linux file name.
    for (const char *entry : {"..", "sotto\\..", "sotto/"}) {
        SCOPED_TRACE(entry);
        const com::ComError e = raisedBy([&] {
            web.FTP_FileDownload(control, url(), {}, QString::fromUtf8(entry), in(), user, password);
        });
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("[clsKestrelWeb] \rErrore in scaricamento file FTP: ")))
            << e.description().toStdString();
        // The refused entry is quoted as the caller wrote it, not shortened to its last part.
        EXPECT_TRUE(e.description().endsWith(QStringLiteral(": [") + QString::fromUtf8(entry) + QLatin1Char(']')))
            << e.description().toStdString();
    }
    EXPECT_TRUE(QDir(in()).entryList(QDir::Files).isEmpty());
    // The destination is a folder inside local, so a name of .. would have led here, one level up.
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files), QStringList()) << "nothing beside the destination either";
}
