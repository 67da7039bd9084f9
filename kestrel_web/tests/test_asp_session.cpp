// The ASP stub's session and request engine against the test web data
// engine: what the pages receive (byte for byte where the protocol fixes
// it), the extension the stub settles on, the login, and the faults a
// server can show: a stall, an HTML page, a closed connection, a refusal.

#include "web_fixture.h"

#include "kestrel_web/clsWebConnectionStub_p.h"
#include "kestrel_web/modWeb_p.h"
#include "kestrel_web/webErrors_p.h"

#include "database/itfProgress.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTimer>

using namespace kwtest;

namespace {

// The two arguments of startArchive below fix what the tests can expect: the WebCase picks the
// kind of pages and the compression, and 20 is the record count that the reads of Articoli compare
// with.
class AspSession : public ::testing::TestWithParam<WebCase>, public WebArchiveBase {
protected:
    void SetUp() override
    {
        // The expected request bodies spell out ComputerName=CASSA1, so the name has to be set
        // before the archive starts and any connection is made. With the machine's real name the
        // byte for byte comparisons would fail.
        modOSWinUtil::OverrideLocalComputerName(QStringLiteral("CASSA1"));
        // A fatal failure inside a helper returns from the helper alone. The macro passes it on,
        // so SetUp stops here too and no test body runs on a half-started archive.
        ASSERT_NO_FATAL_FAILURE(startArchive(GetParam(), 20));
    }
    // The override is a static setting, not a member of the fixture, so it is emptied here to keep
    // CASSA1 out of later tests in the same process.
    void TearDown() override { modOSWinUtil::OverrideLocalComputerName({}); }
};

// A progress object whose answer is a flag the test holds. A plain bool will do: the test writes
// it directly or from a QTimer callback, which runs on the test's own thread.
class StopWhenAsked final : public itfProgress {
public:
    bool stop = false;
    bool OnStopped() override { return stop; }
};

// After the engine come aspOnly and then compression. The second and third rows each differ from
// the first in one of these two, so a test that fails for a single row points at the extension or
// at the compression.
const WebCase kPages[] = {
    {"AspxPages", krxtSQLite, false, true},
    {"AspPages", krxtSQLite, true, true},
    {"AspxPagesWithoutCompression", krxtSQLite, false, false},
};

} // namespace

TEST_P(AspSession, TheProbeAndTheLoginGoToTheFirstExtensionThatAnswers)
{
    // The probe and the login go out inside connect(), so the requests checked below are already
    // in the server's log when it returns.
    const auto cn = connect();
    const auto stub = stubOf(cn);

    // The computer name is the fixed override, but the user name is read from the machine at run
    // time, because nothing overrides it. Both values close with the next pair's &# separator
    // added by the strings that follow.
    const QString host = QStringLiteral("&#ComputerName=CASSA1&#WinUserName=") + modOSWinUtil::GetLocalUserName();
    // The probe has WithoutAccess=True and carries no password, while the login has the password,
    // here empty, and says whether data will be compressed. Keeping the two bodies apart shows
    // that the password waits for pages that have answered.
    const QString probe = QStringLiteral("AppName=Negozio&#UserID=anonymous&#WithoutAccess=True") + host
                          + QStringLiteral("&#Supported_ADONet=Query");
    const QString login = QStringLiteral("AppName=Negozio&#UserID=anonymous&#Password=&#EnableCompression=")
                          + (compression ? QStringLiteral("True") : QStringLiteral("False")) + host
                          + QStringLiteral("&#Supported_ADONet=Query");
    const auto sessions = requestsOf(QStringLiteral("ValidateService"));
    QStringList seen;
    for (const auto &r : sessions) seen << r.extension + QLatin1Char(' ') + r.body;
    // Comparing the whole list fixes the order, the extension and the number of requests at once.
    // ASP pages give three: the probe on .ASPX, the same probe on .ASP, then the login on .ASP.
    // ASPX pages answer the first probe, so two are enough.
    if (GetParam().aspOnly) {
        EXPECT_EQ(seen, (QStringList{QStringLiteral(".ASPX ") + probe, QStringLiteral(".ASP ") + probe,
                                     QStringLiteral(".ASP ") + login}));
        EXPECT_EQ(stub->PagesExtension(), QStringLiteral(".ASP"));
        EXPECT_TRUE(kweb::modWeb::DisableADOtoNet()) << "an empty answer: no ADO.NET XML";
    } else {
        EXPECT_EQ(seen, (QStringList{QStringLiteral(".ASPX ") + probe, QStringLiteral(".ASPX ") + login}));
        EXPECT_EQ(stub->PagesExtension(), QStringLiteral(".ASPX"));
        EXPECT_FALSE(kweb::modWeb::DisableADOtoNet()) << "\"Supported_ADONet=Complete\"";
    }
    for (const auto &r : sessions) EXPECT_EQ(r.compressed, compression) << "the session requests travel as the data do";
    // The login is the last request, so its address must already use the extension that won the
    // probe, for instance /dati/ValidateService.ASP for the ASP row.
    EXPECT_EQ(sessions.last().path, QStringLiteral("/dati/ValidateService") + stub->PagesExtension());
    EXPECT_EQ(cn->ConnectionString(), server->url()) << "the URL as the caller gave it";
    EXPECT_EQ(cn->ProviderType(), krxtMSJet);
    EXPECT_EQ(cn->TableCacheSize(), 100);
    EXPECT_TRUE(cn->UseSimpleInfoDataSource());

    // The release, when the connection lets go of the stub's session.
    server->clearReceived();
    // The log was emptied before this read, so the single ValidateService request counted below
    // covers the read and the disconnect together: reading does not log in again, and the one
    // request is the release.
    auto rs = cn->GetRecordset(QStringLiteral("SELECT * FROM Articoli"));
    cn->Disconnect(true);
    const auto release = requestsOf(QStringLiteral("ValidateService"));
    ASSERT_EQ(release.size(), 1);
    // The release repeats the login's fields and adds WithoutAccess=True, then ends in
    // ReleaseSession=True where the login ended in Supported_ADONet=Query.
    EXPECT_EQ(release[0].body, QStringLiteral("AppName=Negozio&#UserID=anonymous&#Password=&#EnableCompression=")
                                   + (compression ? QStringLiteral("True") : QStringLiteral("False"))
                                   + QStringLiteral("&#WithoutAccess=True") + host + QStringLiteral("&#ReleaseSession=True"));
}

TEST_P(AspSession, PageAddressesLoseOneTrailingSlashOfTheBase)
{
    struct Case {
        QString suffix, path;
    };
    // With two slashes the base ends in /dati//, loses one and becomes /dati/, and the page's own
    // slash then gives /dati//ValidateService. A version that stripped all trailing slashes would
    // pass the first two cases and fail this one.
    for (const Case &c : {Case{QString(), QStringLiteral("/dati/ValidateService")},
                          Case{QStringLiteral("/"), QStringLiteral("/dati/ValidateService")},
                          Case{QStringLiteral("//"), QStringLiteral("/dati//ValidateService")}}) {
        // Emptied for each suffix, so that first() below is the opening probe of this connection
        // and not one left from the case before.
        server->clearReceived();
        connect({}, {}, false, server->url() + c.suffix);
        const auto sent = requestsOf(QStringLiteral("ValidateService"));
        ASSERT_FALSE(sent.isEmpty());
        // A prefix is compared because the path goes on with an extension, which is not what this
        // test is about.
        EXPECT_TRUE(sent.first().path.startsWith(c.path)) << sent.first().path.toStdString();
    }
}

TEST_P(AspSession, AReadAsksForThePagesOwnFormOnlyWhereTheyOfferIt)
{
    const auto cn = connect();
    server->clearReceived();

    // No table name is given here, and the request then says Table=*. The read inside the partner
    // operation names Articoli and the request carries that name.
    cn->GetRecordset(QStringLiteral("SELECT * FROM Articoli"));
    auto partner = kwtest::openShopArchive(krxtSQLite, folder.filePath(QStringLiteral("partner.sqlite")), db);
    // The partner counts between this call and MultipleOperationCacheStop, so the second read has
    // to stand between the two to be sent with ExcludeXSLInfo.
    cn->MultipleOperationCacheStartEx(partner);
    auto withPartner = cn->GetRecordset(QStringLiteral("SELECT * FROM Articoli"), nullptr, QStringLiteral("Articoli"));
    cn->MultipleOperationCacheStop();

    const auto reads = requestsOf(QStringLiteral("GetRecordset"));
    ASSERT_EQ(reads.size(), 2);
    // Pages that are ASP only get neither NETFormat nor ExcludeXSLInfo. For them the second body
    // shrinks to AppName=Negozio&#Table=Articoli&#Query=SELECT * FROM Articoli.
    const QString net = GetParam().aspOnly ? QString() : QStringLiteral("&#NETFormat=True");
    EXPECT_EQ(reads[0].body, QStringLiteral("AppName=Negozio&#Table=*") + net + QStringLiteral("&#Query=SELECT * FROM Articoli"));
    const QString exclude = GetParam().aspOnly ? QString() : QStringLiteral("&#ExcludeXSLInfo=True");
    EXPECT_EQ(reads[1].body, QStringLiteral("AppName=Negozio&#Table=Articoli") + exclude + net
                                 + QStringLiteral("&#Query=SELECT * FROM Articoli"))
        << "the pages leave the schema out only for a partner connection that is no custom one";
    // The count shows that the reply to the partner read is still turned into a full recordset,
    // also where the request asked for the schema to be left out.
    EXPECT_EQ(withPartner->RecordCount(), 20);
}

TEST_P(AspSession, AValueThatWouldBreakTheFramingIsRefusedBeforeAnythingIsSent)
{
    const auto cn = connect();
    server->clearReceived();
    // &# is what separates the fields of a request, so a query holding it would be split in the
    // middle by the pages. The sequence |#| is refused in the same way. Both stand inside a quoted
    // SQL value, which gives them no exemption.
    for (const QString &query : {QStringLiteral("SELECT * FROM Articoli WHERE Descrizione = 'a&#b'"),
                                 QStringLiteral("SELECT * FROM Articoli WHERE Descrizione = 'a|#|b'")}) {
        const com::ComError e = raisedBy([&] { cn->GetRecordset(query); });
        // The cast to int32_t comes before the addition, so the number is negative: -2147221504 +
        // 105 = -2147221399. The same refusal number appears wherever this sum is written in the
        // tests.
        EXPECT_EQ(e.number(), int32_t(0x80040000) + 105) << query.toStdString();
        // The description names the field that held the value, here Query, so the caller can tell
        // which argument was refused.
        EXPECT_TRUE(e.description().contains(QStringLiteral("[Query]")));
    }
    EXPECT_TRUE(requestsOf(QStringLiteral("GetRecordset")).isEmpty());
    EXPECT_TRUE(prompts().msgBoxes().empty()) << "no retry question for a refused value";
}

TEST_P(AspSession, AReadFailsTwiceSilentlyThenAsksAndDisableUserRetryRaisesAtOnce)
{
    const auto cn = connect();
    // Built with the extension the stub settled on, since the error text quotes the full address
    // of the page and so differs between the ASP and ASPX rows.
    const QString url = server->url() + QStringLiteral("/GetRecordset") + stubOf(cn)->PagesExtension();

    server->clearReceived();
    // The last argument is the number of requests the fault spoils. Three cover the two silent
    // failures and the third one, which brings the question; with two, the third attempt would
    // succeed and nothing would be asked.
    server->fault(QStringLiteral("err"), QStringLiteral("GetRecordset"), 3);
    // The answer is queued before the read, because the question comes up while GetRecordset is
    // still running and the test has no chance to reply then.
    prompts().answerMsgBox(ui::vbNo);
    const com::ComError refused = raisedBy([&] { cn->GetRecordset(QStringLiteral("SELECT * FROM Articoli")); });
    EXPECT_EQ(requestsOf(QStringLiteral("GetRecordset")).size(), 3);
    // Fatal on purpose: the next line takes element 0, which must exist.
    ASSERT_EQ(prompts().msgBoxes().size(), 1u);
    const auto &question = prompts().msgBoxes()[0];
    // The conversion of the page's answer failed, after the request itself went well.
    const QString description = QStringLiteral("[ADO XML to Recordset Conversion] - Dati (XML) non supportati.\r\rERR:Errore simulato dal server");
    EXPECT_EQ(question.prompt, QStringLiteral("Errore di lettura dati, Riprovare ?\r\r") + description + QStringLiteral("..."));
    // The second button of a Yes/No box is No, so confirming the box without choosing ends the
    // read instead of repeating it.
    EXPECT_EQ(question.style, ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2);
    // After No the caller gets the failure itself, with the same text that the question showed
    // between its opening words and the three dots.
    EXPECT_EQ(refused.description(), description);
    EXPECT_EQ(refused.number(), kweb::kCustomErrorNumber);

    // A transfer that fails carries the page's address into the question.
    prompts().clear();
    // A count of -1 leaves the fault on until clearFaults, so the read cannot get through however
    // many times the request is repeated.
    server->fault(QStringLiteral("close"), QStringLiteral("GetRecordset"), -1);
    prompts().answerMsgBox(ui::vbNo);
    // The error is caught and dropped. What matters here is the wording of the question, checked
    // after the faults are cleared.
    raisedBy([&] { cn->GetRecordset(QStringLiteral("SELECT * FROM Articoli")); });
    server->clearFaults();
    ASSERT_EQ(prompts().msgBoxes().size(), 1u);
    EXPECT_TRUE(prompts().msgBoxes()[0].prompt.startsWith(QStringLiteral("Errore di lettura dati, Riprovare ?\r\r[") + url + QStringLiteral("]\r(12030) ")));

    // Yes tries again; each further failure asks at once.
    prompts().clear();
    server->clearReceived();
    // Traced: requests 1 to 3 fail and the first question gets Yes, request 4 fails and the second
    // question gets Yes, request 5 succeeds. That makes five requests and two questions; another
    // round of silent tries after a Yes would have left the second answer unused.
    server->fault(QStringLiteral("err"), QStringLiteral("GetRecordset"), 4);
    prompts().answerMsgBox(ui::vbYes);
    prompts().answerMsgBox(ui::vbYes);
    auto rs = cn->GetRecordset(QStringLiteral("SELECT * FROM Articoli"));
    EXPECT_EQ(rs->RecordCount(), 20);
    EXPECT_EQ(prompts().msgBoxes().size(), 2u);
    EXPECT_EQ(requestsOf(QStringLiteral("GetRecordset")).size(), 5);

    prompts().clear();
    stubOf(cn)->setDisableUserRetry(true);
    // Three faults match the tries that led to the question above, so silent tries cannot carry
    // the read past them. The read has to end in an error, and the switch decides that it does so
    // without a message box.
    server->fault(QStringLiteral("err"), QStringLiteral("GetRecordset"), 3);
    raisedBy([&] { cn->GetRecordset(QStringLiteral("SELECT * FROM Articoli")); });
    EXPECT_TRUE(prompts().msgBoxes().empty());
    EXPECT_EQ(cn->GetRecordset(QStringLiteral("SELECT * FROM Articoli"))->RecordCount(), 20) << "the connection still serves";
}

TEST_P(AspSession, RepliesInChunksOrCutShortAndClosedConnectionsAreReadOrReported)
{
    const auto cn = connect();
    const auto stub = stubOf(cn);
    // With the retry question off, a failing read below raises its error directly, and no answer
    // has to be queued for each case.
    stub->setDisableUserRetry(true);

    server->fault(QStringLiteral("chunked"), QStringLiteral("GetRecordset"));
    EXPECT_EQ(cn->GetRecordset(QStringLiteral("SELECT * FROM Articoli"))->RecordCount(), 20) << "a chunked reply";

    const QString url = server->url() + QStringLiteral("/GetRecordset") + stub->PagesExtension();
    struct Case {
        const char *fault;
        QString description;
    };
    // Both cases carry code 12030 and differ in the words, which tell a connection closed with no
    // answer from one closed in the middle of the answer.
    const Case cases[] = {
        {"close", QStringLiteral("(12030) Il server ha chiuso la connessione senza rispondere")},
        {"short", QStringLiteral("(12030) Il server ha chiuso la connessione prima della fine della risposta")},
    };
    for (const Case &c : cases) {
        // Every request until cleared: libcurl itself sends a request again
        // once on a fresh connection when a kept one was closed unanswered.
        server->fault(QString::fromLatin1(c.fault), QStringLiteral("GetRecordset"), -1);
        const com::ComError e = raisedBy([&] { cn->GetRecordset(QStringLiteral("SELECT * FROM Articoli")); });
        server->clearFaults();
        EXPECT_EQ(e.number(), kweb::kCustomErrorNumber) << c.fault;
        // The text is the page's address in brackets, a carriage return, then the code and the
        // reason, compared whole and not just by its ending.
        EXPECT_EQ(e.description(), QStringLiteral("[") + url + QStringLiteral("]\r") + c.description);
    }
    // A reply deflated though the request went in clear is no reply.
    stub->setEnableCompression(false);
    server->fault(QStringLiteral("deflate"), QStringLiteral("GetRecordset"), 3);
    const com::ComError deflated = raisedBy([&] { cn->GetRecordset(QStringLiteral("SELECT * FROM Articoli")); });
    EXPECT_TRUE(deflated.description().contains(QStringLiteral("Dati (XML) non supportati.")));
    // The deflate fault is used up by the failed read, so this one gets a plain reply and shows
    // that the stub still reads after the switch and the error.
    EXPECT_EQ(cn->GetRecordset(QStringLiteral("SELECT * FROM Articoli"))->RecordCount(), 20);
}

TEST_P(AspSession, AStopThroughTheProgressObjectCancelsTheRequest)
{
    const auto cn = connect();
    const auto stub = stubOf(cn);
    auto progress = std::make_shared<StopWhenAsked>();
    stub->OnSetProgress(progress);
    server->fault(QStringLiteral("stall"), QStringLiteral("GetRecordset"));
    // The callback needs the thread's event loop, so it fires during GetRecordset just because the
    // wait for the reply lets Qt events through. The captured reference to progress holds, as the
    // test's frame outlives the timer.
    QTimer::singleShot(200, [&] { progress->stop = true; });

    const com::ComError e = raisedBy([&] { cn->GetRecordset(QStringLiteral("SELECT * FROM Articoli")); });

    EXPECT_EQ(e.number(), kweb::kCancelledNumber);
    EXPECT_TRUE(e.description().endsWith(QStringLiteral("\r\rOperazione annullata."))) << e.description().toStdString();
    EXPECT_TRUE(e.description().startsWith(QStringLiteral("[") + server->url() + QStringLiteral("/GetRecordset")));
    // The flag lives in the stub's inner object, reached through the access class. A cancelled
    // request has to lower it like a finished one, and the read at the end of the test relies on
    // the stub being free.
    EXPECT_FALSE(kweb::AspStubAccess::impl(*stub)->m_blnBusy);
    // The retry question was left switched on in this test, so its absence comes from the stop and
    // not from setDisableUserRetry.
    EXPECT_TRUE(prompts().msgBoxes().empty()) << "a stop is never asked about";
    // The progress object stays attached to the stub, so the flag must go down before the next
    // read or that read would be stopped as well.
    progress->stop = false;
    EXPECT_EQ(cn->GetRecordset(QStringLiteral("SELECT * FROM Articoli"))->RecordCount(), 20);
}

// The lambda uses the case's name as the test's suffix, giving names such as
// Pages/AspSession.….../AspxPages. GoogleTest accepts letters, digits and underscores here, and
// the names must differ from each other.
INSTANTIATE_TEST_SUITE_P(Pages, AspSession, ::testing::ValuesIn(kPages),
                         [](const auto &info) { return std::string(info.param.name); });

// One kind of pages is enough for the clock.
class AspStall : public ::testing::Test, public WebArchiveBase {
protected:
    // ASPX pages with compression; the address ending in .ASPX in the expected error below depends
    // on this choice.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startArchive({"Stall", krxtSQLite, false, true}, 5)); }
};

TEST_F(AspStall, TimeOutsEndStalledRequestsWithTheirLimit)
{
    const auto cn = connect();
    const auto stub = stubOf(cn);
    // The control's own limit is one second, far below the ten the error reports. The elapsed time
    // checked below therefore shows that the stub kept waiting for the reply after the control's
    // limit had passed.
    inet.setRequestTimeout(1);
    const auto articoli = webDb->Tables()->Item(com::Variant("Articoli"));

    // The fault is set after the connection is made, and it names one page, so just the table
    // check stalls.
    server->fault(QStringLiteral("stall"), QStringLiteral("TableCheckUpdate"));
    QElapsedTimer clock;
    clock.start();
    const com::ComError stalled = raisedBy([&] { stub->OnTableCheckUpdate(articoli); });
    EXPECT_EQ(stalled.number(), kweb::kCustomErrorNumber);
    EXPECT_EQ(stalled.description(), QStringLiteral("[") + server->url() + QStringLiteral("/TableCheckUpdate.ASPX]\rTimeout! (max 10 sec.)"));
    EXPECT_GE(clock.elapsed(), 10000) << "the control gave up after a second, the reply had ten more";

    // The release waits five seconds and lets go; the session stays in use.
    cn->GetRecordset(QStringLiteral("SELECT * FROM Categorie"));
    // This lifts the one-second limit set above, so that the time measured next is the release's
    // own and not the control's.
    inet.setRequestTimeout(0);
    server->clearReceived();
    server->fault(QStringLiteral("stall"), QStringLiteral("ValidateService"));
    clock.restart();
    stub->OnStopProgress();
    // The lower bound shows that the release waited for a reply. The upper one leaves four seconds
    // for a slow machine and still stays under the ten seconds of an ordinary request.
    EXPECT_GE(clock.elapsed(), 5000);
    EXPECT_LT(clock.elapsed(), 9000);
    // The first release was never answered, so the session still counts as in use and a second
    // stop sends the request again: two in the log, where a session marked as released would give
    // one.
    stub->OnStopProgress();
    EXPECT_EQ(requestsOf(QStringLiteral("ValidateService")).size(), 2) << "the next stop releases again";
}

// ---------------------------------------------------------------- connections that cannot be made

class AspLogin : public ::testing::Test, public WebArchiveBase {
protected:
    // The archive has a user and a password, unlike the anonymous one of the session tests, so the
    // login's answer can be a refusal.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startArchive({"Login", krxtSQLite, false, true}, 3, QStringLiteral("mario"), QStringLiteral("Segreta.1"))); }
};

TEST_F(AspLogin, TheLoginsAnswerDecidesAndThePasswordNeverShows)
{
    const auto cn = connect(QStringLiteral("mario"), QStringLiteral("Segreta.1"));
    EXPECT_EQ(cn->GetRecordset(QStringLiteral("SELECT * FROM Articoli"))->RecordCount(), 3);
    const auto logins = requestsOf(QStringLiteral("ValidateService"));
    // The probe comes first and names the user without a password; the login follows with the
    // password. The indexes 0 and 1 below rest on this size.
    ASSERT_EQ(logins.size(), 2);
    EXPECT_TRUE(logins[0].body.startsWith(QStringLiteral("AppName=Negozio&#UserID=mario&#WithoutAccess=True&#")));
    EXPECT_TRUE(logins[1].body.startsWith(QStringLiteral("AppName=Negozio&#UserID=mario&#Password=Segreta.1&#EnableCompression=True&#")));
    // The control keeps the login for the pages' server alone, and the pages,
    // which never asked for it, never got it in a header.
    EXPECT_EQ(inet.UserName(), QStringLiteral("mario"));
    for (const auto &r : server->received()) EXPECT_TRUE(r.authorization.isEmpty()) << r.page.toStdString();
    // The port stays the same and just the host is written as localhost, so the login must be tied
    // to the host's name and drop when the address names another one.
    inet.setURL(QStringLiteral("http://localhost:%1/dati").arg(server->port()));
    EXPECT_TRUE(inet.UserName().isEmpty()) << "another server's name has no login";

    // The user exists and the password is the wrong one, so the refusal comes from the login's
    // answer and not from a failed transfer.
    const com::ComError e = raisedBy([&] { connect(QStringLiteral("mario"), QStringLiteral("Sbagliata.2")); });
    EXPECT_EQ(e.number(), kweb::kCustomErrorNumber);
    EXPECT_EQ(e.description(), QStringLiteral("Utente o password non validi per l'archivio")) << "the pages' own words";
    EXPECT_FALSE(e.description().contains(QStringLiteral("Sbagliata")));
    EXPECT_TRUE(kweb::modWeb::DisableADOtoNet()) << "an answer other than the two is raised after the switch went on";
}

TEST(AspUnreachable, PagesThatAnswerNeitherProbeGiveAConnectionWhoseRequestsFailWithTheAddress)
{
    QTemporaryDir folder;
    auto db = shopDatabase();
    net::InetControl inet;
    QTcpServer probe;
    // Port 0 lets the system choose a free port. Closing the listener afterwards leaves a port
    // number where nobody listens, so a connection to it is refused straight away.
    probe.listen(QHostAddress::LocalHost, 0);
    const QString refused = QStringLiteral("http://127.0.0.1:%1/dati").arg(probe.serverPort());
    probe.close();
    struct Case {
        QString url, description;
    };
    // The first address is well formed but has nobody behind it, the second is no address at all.
    // Both end on .ASP, the extension tried last.
    const Case cases[] = {
        {refused, QStringLiteral("[") + refused + QStringLiteral("/TableCheckUpdate.ASP]\r(12029) Impossibile connettersi al server")},
        {QStringLiteral("non un indirizzo"),
         QStringLiteral("[non un indirizzo/TableCheckUpdate.ASP]\r")},
    };
    for (const Case &c : cases) {
        const auto cn = kweb::clsKestrelWeb::Default().GetWebConnectionEx(QStringLiteral("Negozio"), db, c.url, &inet);
        ASSERT_TRUE(cn) << "neither probe answered: the connection comes without a session";
        const auto stub = std::dynamic_pointer_cast<kweb::clsWebConnectionStub>(cn->CustomConnection());
        EXPECT_EQ(stub->PagesExtension(), QStringLiteral(".ASP"));
        // The failure shows up at the first request and not when the connection is made, so the
        // test has to send one to see the address in the error.
        const com::ComError e = raisedBy([&] { stub->OnTableCheckUpdate(db->Tables()->Item(com::Variant("Articoli"))); });
        EXPECT_TRUE(e.description().startsWith(c.description)) << e.description().toStdString();
        // Text that is no address fails before any transfer starts, which has its own number and
        // closes with advice to the user. The refused port is checked by its description alone.
        if (c.url == QLatin1String("non un indirizzo")) {
            EXPECT_EQ(e.number(), net::kInetCannotStartRequest);
            EXPECT_TRUE(e.description().endsWith(QStringLiteral("togliere la spunta se presente...]")));
        }
    }
    // A missing transfer control is treated differently from a missing server: the call itself
    // raises, and no connection without a session is given back.
    const com::ComError nothing = raisedBy(
        [&] { kweb::clsKestrelWeb::Default().GetWebConnectionEx(QStringLiteral("Negozio"), db, refused, nullptr); });
    EXPECT_EQ(nothing.number(), com::vbErrObjectNotSet) << "Nothing as the transfer control";
}
