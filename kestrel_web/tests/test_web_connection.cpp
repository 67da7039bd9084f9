// The entry object's web connections: the stub each kind of pages gets, the
// control freed before a stub takes it, the settings every connection
// receives, and the question when no compression engine is there.

#include "web_fixture.h"

#include "kestrel_web/engines/engines_p.h"
#include "kestrel_web/webErrors_p.h"

#include "connection/itfWebLibrary.h"

#include "com/Dispatch.h"
#include "testing/HttpTestServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

using namespace kwtest;

namespace {

class WebConnections : public ::testing::Test, public WebArchiveBase {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startArchive({"Connections", krxtSQLite, false, true}, 4)); }
    void TearDown() override { kweb::engines::registerCompressionEngines(); }

    std::shared_ptr<clsConnection> make(int type, bool disableCompression = false)
    {
        return kweb::clsKestrelWeb::Default().GetWebConnectionEx(QStringLiteral("Negozio"), webDb, server->url(), &inet, {}, {},
                                                                 nullptr, type, false, false, disableCompression);
    }
    static void withoutEngines()
    {
        com::unregisterFactory(QString::fromLatin1(kweb::engines::kZLibObjProgId));
        com::unregisterFactory(QString::fromLatin1(kweb::engines::kJavaDate));
    }
};

const QString kNoCompression = QStringLiteral(
    "IL SISTEMA NON SUPPORTA LA COMPRESSIONE DEI DATI NECESSARIA PER LA TRASMISSIONE.\r\r"
    "VERIFICARE LA PRESENZA DI UNA DELLE SEGUENTI TECNOLOGIE:\r- Microsoft Java Virtual Machine (Java G/Zip)\r"
    "- Microsoft .Net Framework / COM Wrapper (Compression)\r\rCONTINUARE ?\r\rNOTA: Contattare il Supporto Tecnico per l'installazione.");

} // namespace

TEST_F(WebConnections, EachKindOfPagesGetsItsStubAndEveryConnectionTheSameSettings)
{
    EXPECT_EQ(make(2), nullptr);
    EXPECT_TRUE(server->received().isEmpty()) << "no stub for a kind that is none";

    for (int type : {int(krwcASP), int(krwcPHP)}) {
        const auto cn = make(type);
        ASSERT_TRUE(cn);
        EXPECT_TRUE(cn->IsCustom());
        EXPECT_EQ(cn->TableCacheSize(), 100);
        EXPECT_TRUE(cn->UseSimpleInfoDataSource());
        EXPECT_EQ(cn->ProviderType(), krxtMSJet) << "the pages get Jet's SQL";
        const bool asp = std::dynamic_pointer_cast<kweb::clsWebConnectionStub>(cn->CustomConnection()) != nullptr;
        EXPECT_EQ(asp, type == krwcASP);
    }

    // The road of the libraries that make the entry object by its name.
    com::DispatchPtr made = com::CreateObject(QStringLiteral("KestrelWeb.clsKestrelWeb"));
    auto *library = dynamic_cast<itfWebLibrary *>(made.get());
    ASSERT_TRUE(library);
    std::shared_ptr<itfProgress> none;
    const auto cn = library->GetWebConnection(QStringLiteral("Negozio"), webDb, server->url(), &inet, {}, {}, none);
    EXPECT_EQ(cn->GetRecordset(QStringLiteral("SELECT * FROM Articoli"))->RecordCount(), 4);
}

TEST_F(WebConnections, WithoutACompressionEngineTheUserDecidesAndThePhpPagesNeverAsk)
{
    withoutEngines();
    prompts().answerMsgBox(ui::vbNo);
    const com::ComError e = raisedBy([&] { make(krwcASP); });
    EXPECT_EQ(e.number(), kweb::kCancelledNumber);
    EXPECT_EQ(e.description(), QStringLiteral("[clsWebConnectionStub] - Operazione annullata\r\rCOMPRESSIONE DATI NON SUPPORTATA"));
    ASSERT_EQ(prompts().msgBoxes().size(), 1u);
    EXPECT_EQ(prompts().msgBoxes()[0].prompt, kNoCompression);
    EXPECT_EQ(prompts().msgBoxes()[0].title, QStringLiteral("ATTENZIONE"));
    EXPECT_EQ(prompts().msgBoxes()[0].style, ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2);

    prompts().answerMsgBox(ui::vbYes);
    EXPECT_TRUE(make(krwcASP)) << "the user goes on without compression";
    EXPECT_EQ(prompts().msgBoxes().size(), 2u);

    make(krwcPHP);
    server->clearReceived();
    const auto plain = make(krwcASP, true);
    EXPECT_EQ(prompts().msgBoxes().size(), 2u) << "no question for PHP pages or without compression";
    for (const auto &r : server->received()) EXPECT_FALSE(r.compressed) << r.page.toStdString();
    EXPECT_EQ(plain->GetRecordset(QStringLiteral("SELECT * FROM Articoli"))->RecordCount(), 4);
    EXPECT_FALSE(stubOf(plain)->ValidateCompressionSupport(false)) << "no question asked without confirmation";
    EXPECT_EQ(prompts().msgBoxes().size(), 2u);
}

TEST_F(WebConnections, AControlStillAtWorkIsFreedBeforeTheStubTakesIt)
{
    server->fault(QStringLiteral("stall"), QStringLiteral("Pagina"));
    inet.Execute(server->url() + QStringLiteral("/Pagina.ASP"), QStringLiteral("POST"), QByteArray("AppName=altro"));
    QElapsedTimer clock;
    clock.start();
    while (server->received().isEmpty() && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    ASSERT_TRUE(inet.StillExecuting());

    const auto cn = make(krwcASP);

    EXPECT_FALSE(inet.StillExecuting());
    QStringList pages;
    for (const auto &r : server->received()) pages << r.page;
    EXPECT_EQ(pages, (QStringList{QStringLiteral("Pagina"), QStringLiteral("ValidateService"), QStringLiteral("ValidateService")}));
    EXPECT_EQ(cn->GetRecordset(QStringLiteral("SELECT * FROM Categorie"))->RecordCount(), 5);
}

TEST_F(WebConnections, ALoginGoesToItsPagesOnlyWhenTheyAskAndToNoOtherServerOnTheSameControl)
{
    using quorvik::testing::HttpTestServer;
    // Pages behind their web server's login: with it, every page answers
    // empty (a session accepted, a store done).
    const auto behindLogin = [](const HttpTestServer::Request &r) {
        return r.header("Authorization").isEmpty() ? HttpTestServer::Reply::loginRequired() : HttpTestServer::Reply::text({});
    };
    HttpTestServer archive(behindLogin), shop(behindLogin);
    const auto authorizations = [](const HttpTestServer &s, qsizetype from = 0) {
        QByteArrayList out;
        for (qsizetype i = from; i < s.requests().size(); ++i) out << s.requests()[i].header("Authorization");
        return out;
    };
    const QByteArray basic = "Basic " + QByteArray("archivio:SegretaArch1").toBase64();
    kweb::clsKestrelWeb &web = kweb::clsKestrelWeb::Default();
    const auto connectTo = [&](const QString &url, const QString &user, const QString &password) {
        return web.GetWebConnectionEx(QStringLiteral("Negozio"), webDb, url, &inet, user, password, nullptr, krwcASP,
                                      false, true, true);
    };

    const auto archiveLink = connectTo(archive.url(QStringLiteral("/dati")), QStringLiteral("archivio"),
                                       QStringLiteral("SegretaArch1"));
    EXPECT_EQ(authorizations(archive), (QByteArrayList{{}, basic, {}, basic}))
        << "the probe and the login, each sent first without it and again when the server asked";
    EXPECT_EQ(stubOf(archiveLink)->PagesExtension(), QStringLiteral(".ASPX"));

    // A file from another server, then that server's pages without a user:
    // asked, they get nothing of the archive's login.
    QObject *control = &inet;
    std::shared_ptr<itfProgress> none;
    web.HTTP_FileDownload(control, shop.url(QStringLiteral("/catalogo")), QStringLiteral("listino.txt"),
                          folder.filePath(QStringLiteral("listino.txt")), none);
    const auto shopLink = connectTo(shop.url(QStringLiteral("/negozio")), {}, {});
    ASSERT_EQ(shop.requests().size(), 3) << "the file and the two probes";
    EXPECT_EQ(authorizations(shop), (QByteArrayList{{}, {}, {}}));

    // The archive's login stayed the archive's: its pages still get it. A
    // connection to them without a user leaves them none.
    const qsizetype before = archive.requests().size();
    EXPECT_NO_THROW(stubOf(archiveLink)->OnTableCheckUpdate(webDb->Tables()->Item(com::Variant("Articoli"))));
    EXPECT_EQ(authorizations(archive, before), (QByteArrayList{{}, basic}));
    const qsizetype cleared = archive.requests().size();
    connectTo(archive.url(QStringLiteral("/dati")), {}, {});
    EXPECT_EQ(authorizations(archive, cleared), (QByteArrayList{{}, {}})) << "two probes, refused, nothing more";
}
