// The program on an archive served over the web: a first start makes the
// archive on SQLite, the test web data engine serves that file, and the
// next start opens it through an archive profile that names the remote data
// engine. The main window lists the articles over the web connection, an
// edit lands in the served archive, and a server that stops in the middle
// of a list is a question and an error box, with nothing written lost and
// the program still up; the archive's login stays the archive's when the
// web shop's link goes out on the same transfer control.

#include "kestrel_web/tests/webdata_fixture.h"

#include "../support/SharedChecks.h"
#include "quorvik/app/ConnectDatabase.h"
#include "quorvik/app/OpenApplicationDatabase.h"
#include "quorvik/app/frmMain.h"
#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modGlobal_webShop.h"
#include "quorvik/ui/configuration/frmOptions.h"
#include "quorvik/ui/shell/dataview/DataView.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/tests/FormsTestSupport.h"

#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel_manager/ctlVyDataGrid.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "database/itfNotifyEvent.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "net/InetControl.h"
#include "os/modOSWinUtil.h"
#include "testing/HttpTestServer.h"
#include "util/modLibTools.h"
#include "ui/design/FormDesign.h"
#include "ui/runtime/Prompts.h"
#include "ui/testing/UiTestSupport.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using quorvik::program;

class Quiet final : public itfNotifyEvent {
public:
    void OnQueryMessage(KestrelObject &, Kestrel_QueryMessageType, const QString &, bool &) override {}
};

constexpr int kArticles = 12;

class RemoteArchive : public kftest::UserScope {
protected:
    void SetUp() override
    {
        kftest::UserScope::SetUp();
        clsKestrel::setConfigINIFilePath(QString());
        program() = quorvik::ProgramState();
        quorvik::LoadConfiguration();
        program().eventReceiver = std::make_shared<Quiet>();
        modOSWinUtil::OverrideLocalComputerName(QStringLiteral("CASSA1"));
        ui::setPrompts(prompts);
        // The library's questions are the program's boxes, as its start makes them.
        modLibTools::SetMessageBoxHandler(
            [](const QString &prompt, int buttons, const QString &title) { return int(ui::MsgBox(prompt, buttons, title)); });

        // The first start, on this machine: the archive made where proposed,
        // neither activity data nor the rate given; then the shop's articles.
        prompts->answerMsgBox(ui::vbOK);
        kftest::whenShown<quorvik::frmOptions>([](quorvik::frmOptions &options) {
            auto *documents = ui::control<QLineEdit>(&options, "txtDocDir");
            if (documents->text().isEmpty())
                documents->setText(ui::control<QLineEdit>(&options, "txtRootDir")->text() + QStringLiteral("/Documenti"));
            ui::control<vy::ctlVyCommand>(&options, "cmdConfirm")->Click();
        });
        prompts->answerMsgBox(ui::vbNo);
        prompts->answerMsgBox(ui::vbNo);
        ASSERT_TRUE(quorvik::OpenApplicationDatabase());
        archiveFile = QDir(program().profile.RootDir).filePath(QStringLiteral("Quorvik.sqlite"));
        // The articles of the shop's blank sector, priced.
        const com::Variant sector = program().connection->GetRecordset(
            QStringLiteral("SELECT OID FROM Settori WHERE Descrizione = ''"))->Fields()->Item(0)->Value();
        auto ds = articles();
        for (int n = 1; n <= kArticles; ++n) {
            ds->NewRow();
            ds->SetReference(QStringLiteral("Settore"), sector);
            ds->setColValue(QStringLiteral("Codice"), com::Variant(QStringLiteral("W%1").arg(n, 3, 10, QLatin1Char('0'))));
            ds->setColValue(QStringLiteral("Descrizione"), com::Variant(QStringLiteral("Articolo sul web %1").arg(n)));
            ds->setColValue(QStringLiteral("PrezzoVendita"), com::Variant(com::Currency::fromDouble(n * 1.5)));
            ds->UpdateRow();
        }
        program().connection->Disconnect(true);
        program() = quorvik::ProgramState();
        quorvik::LoadConfiguration();
        program().eventReceiver = std::make_shared<Quiet>();
        prompts->clear();

        server = std::make_unique<kwtest::WebDataServer>(kwtest::WebDataServer::Options{
            .archive = QStringLiteral("sqlite:") + archiveFile, .folder = webFolder.path(), .aspOnly = true});
        // The profile names the remote data engine.
        program().profile.ConnectionString = kforms::clsKestrelForm::Implicit()->ConnectionStringBuild(
            server->url(), {}, {}, {}, false, krxtCustom);
    }
    void TearDown() override
    {
        delete window;
        kforms::frmMessage::Default().Unload();
        if (program().connection) program().connection->Disconnect(true);
        program() = quorvik::ProgramState();
        modLibTools::SetMessageBoxHandler({});
        ui::setPrompts(nullptr);
        clsKestrel::setRelativeBaseFilePath(QStringLiteral("Quorvik"), QString());
        clsKestrel::setConfigINIFilePath(QString());
        modOSWinUtil::OverrideLocalComputerName({});
    }

    std::shared_ptr<clsDataSource> articles() const
    {
        return program().database->Tables()->Item(com::Variant("Articoli"))->GetDataSource(program().connection, QStringLiteral("1=1"));
    }
    /// A value of the served file, read on the file itself.
    QString stored(const QString &sql) const
    {
        clsConnection cn;
        cn.ConnectEx(QStringLiteral("Provider=SQLite;Data Source=") + archiveFile, {}, {}, {}, krxtSQLite);
        auto rs = cn.GetRecordset(sql);
        const QString value = rs->EOF_() ? QStringLiteral("(nessuna riga)") : rs->Fields()->Item(0)->Value().toString();
        cn.Disconnect(true);
        return value;
    }
    /// The main window shown on the articles' section.
    void showArticles()
    {
        window = new quorvik::frmMain;
        window->Show();
        window->Move(0, 0, 12000, 9000);
        window->dataView().selectedNode = [](quorvik::SectionNode &node) {
            node = quorvik::SectionNode{QStringLiteral("Articoli"), QStringLiteral("Articoli")};
            return true;
        };
        window->RefreshDetailView();
        ui::testing::settle();
    }
    QStringList shownCodes()
    {
        QStringList out;
        auto ds = window->dataView().dgView->DataSource();
        if (!ds || ds->DataClosed()) return out;
        for (bool more = ds->RowFirst(); more; more = ds->RowNext()) out << ds->ColValueStr(QStringLiteral("Codice"));
        return out;
    }

    std::shared_ptr<ui::RecordingPrompts> prompts = std::make_shared<ui::RecordingPrompts>();
    QTemporaryDir webFolder;
    QString archiveFile;
    std::unique_ptr<kwtest::WebDataServer> server;
    quorvik::frmMain *window = nullptr;
};

} // namespace

TEST_F(RemoteArchive, TheMainWindowListsTheServedArticlesAndAnEditLandsInTheServedArchive)
{
    prompts->answerMsgBox(ui::vbNo);  // the activity data: not now
    prompts->answerMsgBox(ui::vbNo);  // the default rate: not now
    ASSERT_TRUE(quorvik::OpenApplicationDatabase());
    ASSERT_TRUE(program().connection->IsCustom()) << "the archive is reached over the web";
    EXPECT_FALSE(server->received().isEmpty());

    showArticles();
    QStringList codes;
    for (int n = 1; n <= kArticles; ++n) codes << QStringLiteral("W%1").arg(n, 3, 10, QLatin1Char('0'));
    EXPECT_EQ(shownCodes(), codes);
    // The picture on the first article, as the list shows it when it opens.
    window->dataView().dgView->DataSource()->RowFirst();
    ui::testing::settle();
    ui::testing::saveWindowArtifact(window, QStringLiteral("frmMain-remote-archive.png"));

    auto ds = window->dataView().dgView->DataSource();
    ASSERT_TRUE(ds->FindRowColValue(QStringLiteral("Codice"), com::Variant(QStringLiteral("W007"))));
    ds->EditRow();
    ds->setColValue(QStringLiteral("Descrizione"), com::Variant(QStringLiteral("Cacciavite a croce, già in vetrina")));
    ds->UpdateRow();
    EXPECT_EQ(stored(QStringLiteral("SELECT Descrizione FROM Articoli WHERE Codice = 'W007'")),
              QStringLiteral("Cacciavite a croce, già in vetrina"));

    // The server stops while the list is shown: the next refresh asks, No
    // gives the error box, and the program goes on.
    server->kill();
    prompts->clear();
    prompts->answerMsgBox(ui::vbNo);  // "Errore di lettura dati, Riprovare ?"
    prompts->answerMsgBox(ui::vbNo);  // the error box's "Visualizzare dettagli ?"
    window->RefreshDetailView();
    ui::testing::settle();
    QStringList asked;
    for (const auto &box : prompts->msgBoxes()) asked << box.prompt;
    ASSERT_GE(asked.size(), 2) << asked.join(u'|').toStdString();
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("Errore di lettura dati, Riprovare ?\r\r[") + server->url()
                                    + QStringLiteral("/GetRecordset.ASP]\r(12029) ")))
        << asked[0].toStdString();
    EXPECT_TRUE(asked[1].endsWith(QStringLiteral("Visualizzare dettagli ?"))) << asked[1].toStdString();
    EXPECT_TRUE(window->isVisible()) << "the program stays up";
    EXPECT_EQ(stored(QStringLiteral("SELECT Descrizione FROM Articoli WHERE Codice = 'W007'")),
              QStringLiteral("Cacciavite a croce, già in vetrina"))
        << "nothing written is lost";
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM Articoli")), QString::number(kArticles));
}

TEST_F(RemoteArchive, TheWebShopsServerGetsNothingOfTheArchivesLogin)
{
    using quorvik::testing::HttpTestServer;
    server = std::make_unique<kwtest::WebDataServer>(kwtest::WebDataServer::Options{
        .archive = QStringLiteral("sqlite:") + archiveFile, .folder = webFolder.path(), .aspOnly = true,
        .user = QStringLiteral("archivio"), .password = QStringLiteral("SegretaArch1")});
    program().profile.ConnectionString = kforms::clsKestrelForm::Implicit()->ConnectionStringBuild(
        server->url(), QStringLiteral("archivio"), QStringLiteral("SegretaArch1"), {}, false, krxtCustom);
    HttpTestServer shop([](const HttpTestServer::Request &) { return HttpTestServer::Reply::text({}); });
    prompts->answerMsgBox(ui::vbNo);  // the activity data: not now
    prompts->answerMsgBox(ui::vbNo);  // the default rate: not now
    ASSERT_TRUE(quorvik::OpenApplicationDatabase());
    ASSERT_TRUE(program().connection->IsCustom());
    bool loggedIn = false;
    for (const auto &r : server->received())
        loggedIn = loggedIn || r.body.contains(QStringLiteral("UserID=archivio&#Password=SegretaArch1&#"));
    ASSERT_TRUE(loggedIn) << "the archive's pages took the login";
    showArticles();
    program().options.WebServiceURL = shop.url(QStringLiteral("/negozio"));

    const auto link = quorvik::modGlobal::OpenWebDataLink();

    ASSERT_TRUE(link);
    ASSERT_FALSE(shop.requests().isEmpty()) << "the shop's pages were asked";
    for (const auto &r : shop.requests()) {
        EXPECT_TRUE(r.header("Authorization").isEmpty()) << r.target.constData() << ": " << r.header("Authorization").constData();
        EXPECT_FALSE(r.body.contains("SegretaArch1")) << r.target.constData();
    }
    // The shared control still keeps the archive's login, for the archive alone.
    auto *inet = qobject_cast<net::InetControl *>(kforms::clsKestrelForm::Implicit()->GetInetControl());
    ASSERT_TRUE(inet);
    inet->setURL(server->url());
    EXPECT_EQ(inet->UserName(), QStringLiteral("archivio"));
}
