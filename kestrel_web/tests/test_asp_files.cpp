// Embedded files and application messages through the ASP stub and the
// test pages, which keep them in a folder: stored, read, listed, moved and
// deleted byte for byte; messages set, appended and read through the
// connection; a page or a short body in place of a file leaves no file.

#include "web_fixture.h"

#include "kestrel_web/webErrors_p.h"

#include "com/Runtime.h"
#include "testing/HttpTestServer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

using namespace kwtest;

namespace {

QByteArray allBytes()
{
    QByteArray b;
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 256; ++c) b += char(c);
    return b;
}

void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class AspFiles : public ::testing::Test, public WebArchiveBase {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startArchive({"Files", krxtSQLite, false, true}, 3));
        cn = connect();
        stub = stubOf(cn);
        localFolder = folder.filePath(QStringLiteral("locale"));
        writeFile(localFolder + QStringLiteral("/nota.txt"), "Consegna entro venerd\xec\r\n");
        writeFile(localFolder + QStringLiteral("/foto.bin"), allBytes());
        writeFile(localFolder + QStringLiteral("/altro.dat"), "x");
    }
    QString remote(const QString &relative) const { return QDir(server->folder()).filePath(QStringLiteral("files/") + relative); }

    std::shared_ptr<clsConnection> cn;
    std::shared_ptr<kweb::clsWebConnectionStub> stub;
    QString localFolder;
};

} // namespace

TEST_F(AspFiles, FilesAreStoredReadListedMovedAndDeletedAsTheyAre)
{
    server->clearReceived();
    stub->OnSetEmbeddedFile(localFolder + QStringLiteral("/*.txt"), QStringLiteral("img\\2024"));
    stub->OnSetEmbeddedFile(localFolder + QStringLiteral("/foto.bin"), QStringLiteral("img\\2024"));
    stub->OnSetEmbeddedFile(localFolder + QStringLiteral("/*.nessuno"), QStringLiteral("img"));
    EXPECT_EQ(readFile(remote(QStringLiteral("img/2024/nota.txt"))), QByteArray("Consegna entro venerd\xec\r\n"));
    EXPECT_EQ(readFile(remote(QStringLiteral("img/2024/foto.bin"))), allBytes()) << "every byte, as sent";
    const auto stores = requestsOf(QStringLiteral("SetEmbeddedFile"));
    ASSERT_EQ(stores.size(), 2) << "a pattern that matches nothing sends nothing";
    EXPECT_TRUE(stores[0].body.startsWith(QStringLiteral("AppName=Negozio&#FilePath=img\\2024\\nota.txt|#|Consegna")));
    for (const auto &r : stores) EXPECT_FALSE(r.compressed) << "files travel uncompressed";

    // Without a destination: under the local folder part of the source.
    stub->OnSetEmbeddedFile(localFolder + QStringLiteral("/altro.dat"), {});
    EXPECT_TRUE(requestsOf(QStringLiteral("SetEmbeddedFile")).last().body.startsWith(
        QStringLiteral("AppName=Negozio&#FilePath=") + localFolder + QStringLiteral("\\altro.dat|#|x")));

    const QString copies = folder.filePath(QStringLiteral("copie"));
    QDir().mkpath(copies);
    stub->OnGetEmbeddedFile(QStringLiteral("img\\2024\\nota.txt,foto.bin"), copies);
    EXPECT_EQ(readFile(copies + QStringLiteral("/nota.txt")), QByteArray("Consegna entro venerd\xec\r\n"));
    EXPECT_EQ(readFile(copies + QStringLiteral("/foto.bin")), allBytes());

    // A listing: one entry a call, then the end.
    int32_t size = -1;
    com::Variant when;
    QString name;
    stub->OnGetEmbeddedFileInfo(QStringLiteral("img\\2024\\*"), size, when, name);
    EXPECT_EQ(size, 768);
    EXPECT_EQ(name, QStringLiteral("foto.bin"));
    EXPECT_EQ(when.kind(), com::Variant::Kind::Date);
    stub->OnGetEmbeddedFileInfo({}, size, when, name);
    EXPECT_EQ(size, 24);
    EXPECT_EQ(name, QStringLiteral("nota.txt"));
    stub->OnGetEmbeddedFileInfo({}, size, when, name);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(name, QString());
    // One file: its line has no name, which the path gives.
    stub->OnGetEmbeddedFileInfo(QStringLiteral("img\\2024\\nota.txt"), size, when, name);
    EXPECT_EQ(size, 24);
    EXPECT_EQ(name, QStringLiteral("nota.txt"));
    EXPECT_EQ(requestsOf(QStringLiteral("GetEmbeddedFile")).last().body,
              QStringLiteral("AppName=Negozio&#FilePath=img\\2024\\nota.txt&#OnlyInfo=True|#|"));

    stub->OnMoveEmbeddedFile(QStringLiteral("img\\2024\\nota.txt"), QStringLiteral("archivio\\nota-2024.txt"));
    EXPECT_FALSE(QFile::exists(remote(QStringLiteral("img/2024/nota.txt"))));
    EXPECT_EQ(readFile(remote(QStringLiteral("archivio/nota-2024.txt"))), QByteArray("Consegna entro venerd\xec\r\n"));
    stub->OnDelEmbeddedFile(QStringLiteral("archivio\\nota-2024.txt"));
    EXPECT_FALSE(QFile::exists(remote(QStringLiteral("archivio/nota-2024.txt"))));
    EXPECT_EQ(requestsOf(QStringLiteral("SetEmbeddedFile")).last().body,
              QStringLiteral("AppName=Negozio&#FilePath=archivio\\nota-2024.txt|#|"));

    const com::ComError missing = raisedBy([&] { stub->OnGetEmbeddedFile(QStringLiteral("img\\manca.jpg"), copies); });
    EXPECT_EQ(missing.number(), kweb::kCustomErrorNumber);
    EXPECT_EQ(missing.description(), QStringLiteral("File [img\\manca.jpg] non trovato"));
    EXPECT_FALSE(QFile::exists(copies + QStringLiteral("/manca.jpg")));
}

TEST_F(AspFiles, APageOrAShortBodyInPlaceOfAFileLeavesNoFile)
{
    stub->OnSetEmbeddedFile(localFolder + QStringLiteral("/foto.bin"), QStringLiteral("img"));
    const QString copies = folder.filePath(QStringLiteral("copie"));
    QDir().mkpath(copies);

    server->fault(QStringLiteral("html"), QStringLiteral("GetEmbeddedFile"));
    const com::ComError page = raisedBy([&] { stub->OnGetEmbeddedFile(QStringLiteral("img\\foto.bin"), copies); });
    EXPECT_EQ(page.description(), QStringLiteral("<html><body>Errore interno del server</body></html>"));
    EXPECT_FALSE(QFile::exists(copies + QStringLiteral("/foto.bin")));

    server->fault(QStringLiteral("short"), QStringLiteral("GetEmbeddedFile"));
    const com::ComError cut = raisedBy([&] { stub->OnGetEmbeddedFile(QStringLiteral("img\\foto.bin"), copies); });
    EXPECT_EQ(cut.description(), QStringLiteral("La dimensione 768 non corrisponde a quella richiesta 868, "))
        << "none of the body in the message";
    EXPECT_FALSE(QFile::exists(copies + QStringLiteral("/foto.bin")));

    // A name the file system cannot take (longer than a name may be): the
    // error names the local file, not only the page.
    const QString tooLong = QString(300, QLatin1Char('n')) + QStringLiteral(".bin");
    const com::ComError unwritable = raisedBy([&] { stub->OnGetEmbeddedFile(QStringLiteral("img\\") + tooLong, copies); });
    EXPECT_EQ(unwritable.number(), 75);
    EXPECT_TRUE(unwritable.description().endsWith(QStringLiteral("]\r") + com::ComError::runtime(75).description()
                                                  + QStringLiteral(": [") + copies + QLatin1Char('/') + tooLong
                                                  + QLatin1Char(']')))
        << unwritable.description().toStdString();

    stub->OnGetEmbeddedFile(QStringLiteral("img\\foto.bin"), copies);
    EXPECT_EQ(readFile(copies + QStringLiteral("/foto.bin")), allBytes()) << "the next request brings the file";
}

TEST_F(AspFiles, MessagesAreSetAppendedAndReadThroughTheConnection)
{
    server->clearReceived();
    cn->SetAppMessage(QStringLiteral("Negozio"), QStringLiteral("CASSA1"), QStringLiteral("Chiusura alle 19"), false);
    cn->SetAppMessage(QStringLiteral("Negozio"), QStringLiteral("CASSA1"), QStringLiteral(" e la domenica è chiuso"), true);
    EXPECT_EQ(cn->GetAppMessage(QStringLiteral("Negozio"), QStringLiteral("CASSA1"), false),
              QStringLiteral("Chiusura alle 19 e la domenica è chiuso"));
    EXPECT_EQ(cn->GetAppMessage(QStringLiteral("Negozio"), QStringLiteral("NESSUNO"), false), QString()) << "a message there is not";
    const auto sets = requestsOf(QStringLiteral("SetEmbeddedFile"));
    ASSERT_EQ(sets.size(), 2);
    EXPECT_EQ(sets[0].body, QStringLiteral("AppName=Negozio&#FilePath=Negozio_CASSA1&#AppTextInfoFile=True|#|Chiusura alle 19"));
    EXPECT_EQ(sets[1].body,
              QStringLiteral("AppName=Negozio&#FilePath=Negozio_CASSA1&#AppTextInfoFile=Append|#| e la domenica è chiuso"));
    EXPECT_EQ(requestsOf(QStringLiteral("GetEmbeddedFile")).first().body,
              QStringLiteral("AppName=Negozio&#FilePath=Negozio_CASSA1&#AppTextInfoFile=True|#|"));

    server->fault(QStringLiteral("close"), QStringLiteral("GetEmbeddedFile"), -1);
    QString message;
    const com::ComError e = raisedBy([&] { stub->OnGetAppMessage(QStringLiteral("Negozio_CASSA1"), message, false); });
    server->clearFaults();
    const QString url = server->url() + QStringLiteral("/GetEmbeddedFile.ASPX");
    EXPECT_EQ(e.number(), int32_t(0x80047FF3));
    EXPECT_EQ(e.description(), QStringLiteral("[clsWebConnectionStub] \rErrore durante la lettura messaggio HTTP: [") + url
                                   + QStringLiteral("]\r(12030) Il server ha chiuso la connessione senza rispondere\rURL: ") + url);
}

TEST(AspEmbeddedFileNames, ANameFromTheServerWritesNothingOutsideTheDestinationFolder)
{
    using quorvik::testing::HttpTestServer;
    // Pages that hand any file asked for over, whatever its name.
    HttpTestServer pages([](const HttpTestServer::Request &r) {
        return r.target.contains("GetEmbeddedFile") ? HttpTestServer::Reply::text("contenuto del server", "application/octet-stream")
                                                    : HttpTestServer::Reply::text({});
    });
    QTemporaryDir root;
    const QString destination = root.filePath(QStringLiteral("archivio/files/arrivo"));
    ASSERT_TRUE(QDir().mkpath(destination));
    const auto outside = [&] {
        QStringList found;
        for (QDirIterator it(root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
            const QString path = it.next();
            if (!path.startsWith(destination + QLatin1Char('/'))) found << path;
        }
        return found;
    };
    const QStringList before = outside();
    net::InetControl inet;
    auto database = shopDatabase();
    const auto cn = kweb::clsKestrelWeb::Default().GetWebConnectionEx(QStringLiteral("Negozio"), database,
                                                                      pages.url(QStringLiteral("/dati")), &inet, {}, {},
                                                                      nullptr, krwcASP, false, true, true);
    const auto stub = std::dynamic_pointer_cast<kweb::clsWebConnectionStub>(cn->CustomConnection());
    ASSERT_TRUE(stub);

    struct Case {
        const char *source;
        const char *written;  // the file made in the destination; none: refused
    };
    const Case cases[] = {
        {"docs\\../../fuori.txt", "fuori.txt"}, {"..\\x", "x"}, {"/etc/x", "x"}, {"", nullptr}, {"docs\\", nullptr}, {"docs\\..", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        const qsizetype sent = pages.requests().size();
        try {
            stub->OnGetEmbeddedFile(QString::fromUtf8(c.source), destination);
            ASSERT_TRUE(c.written) << "a name of no file was taken";
            EXPECT_EQ(readFile(destination + QLatin1Char('/') + QString::fromUtf8(c.written)), "contenuto del server");
            const QByteArray asked = pages.requests().last().body;
            EXPECT_TRUE(asked.endsWith(QByteArray(c.written) + "|#|") && !asked.contains("../")) << asked.constData();
        } catch (const com::ComError &e) {
            EXPECT_FALSE(c.written) << e.description().toStdString();
            EXPECT_EQ(e.number(), 52);
            EXPECT_EQ(pages.requests().size(), sent) << "refused before anything is asked";
        }
    }
    EXPECT_EQ(outside(), before) << "nothing written beside or above the destination";
}
