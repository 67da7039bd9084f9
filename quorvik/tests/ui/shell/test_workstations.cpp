// The program as the shop runs it on a MariaDB archive: the main window
// shows a section's rows and a command runs on them; a second start of the
// program by the same user, in a process of its own, says the program is
// running and ends; a second workstation, another process on its own
// computer and user folders, logs in to the same archive, and the
// administrator's "Connessioni" lists its operator until it closes.

#include "../../support/SessionFixture.h"
#include "../../support/ProgramProcess.h"
#include "../../support/ShownUsers.h"
#include "ViewWindow.h"

#include "quorvik/services/ArchiveProfiles.h"
#include "quorvik/ui/configuration/frmArchiveConfig.h"
#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/dataview/DataView.h"

#include "kestrel_forms/common/frmDataConnectionConfig.h"
#include "kestrel_forms/dataform/dataForm_p.h"
#include "kestrel_forms/dataform/frmDataForm.h"

#include "vy_data_panel_manager/ctlVyDataGrid.h"

#include "datasource/clsDataSource.h"
#include "util/modGlobal_connstring.h"

#include "../../support/SaleSequence.h"

#include "testing/MariaDbTestServer.h"
#include "ui/controls/TreeView.h"
#include "ui/data/DataGrid.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"

#include "ado/Recordset.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;
using quorvik::program;
using qvtest::ProgramProcess;

class Workstations : public quorviktest::Session {
protected:
    void showSection(quorvik::frmMain &main, const QString &key)
    {
        main.frame().NodeClick(main.frame().tvTreeView()->Nodes().Item(key));
        ui::testing::settle();
    }
    QStringList customers(quorvik::frmMain &main)
    {
        QStringList out;
        ui::DataGrid &g = *main.dataView().dgView->grid();
        for (int row = 0; row < g.ApproxCount(); ++row)
            out << g.columns().Item(u"RagioneSociale"_s).CellText(g.RowBookmark(row));
        return out;
    }
    /// A person's click in the middle of a control.
    static void click(QWidget *control) { ui::testing::personClicks(control, control->rect().center()); }
    /// The connection of the profile `name` as the settings store keeps it.
    static QString storedConnection(const QString &name)
    {
        return vb::GetSetting(u"Quorvik"_s, u"Configuration"_s + name, u"ConnectionString"_s);
    }
    /// The user folders of another computer's user.
    QProcessEnvironment otherWorkstation() { return qvtest::otherComputersUser(other.path()); }

    quorvik::testing::ScopedMariaDbDatabase server;
    QTemporaryDir other;
};

TEST_F(Workstations, OnAMariaDbArchiveRowsAreEditedTheUserRunsOneInstanceAndAnotherWorkstationIsListed)
{
    // The default profile on the shop's MariaDB archive, made at the first
    // opening (no activity data, the default rate).
    QString profile, images;
    quorvik::SaveArchiveProfile(profile, server.adoConnectionString(), folders.path() + u"/negozio"_s, QString(),
                                QString(), images);
    prompts->answerMsgBox(ui::vbNo);
    prompts->answerMsgBox(ui::vbNo);
    answerLogin(u"Amministratore"_s);
    quorvik::frmMain *main = quorvik::Main();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(program().connection);
    EXPECT_EQ(program().connection->ProviderType(), krxtODBC);
    EXPECT_EQ(main->Caption(), u"Quorvik  (Amministratore su PC1)"_s);

    // "Clienti" lists its rows; "&Nuovo..." adds one, "&Elimina" takes it away.
    showSection(*main, u"Clienti"_s);
    const QStringList before = customers(*main);
    ASSERT_EQ(before.size(), 1) << "the generic customer";
    qvtest::whenDataFormShown([](kforms::frmDataForm &form) {
        qvtest::retype(form, "RagioneSociale", u"Verdi Anna"_s);
        qvtest::retype(form, "PEC", u"verdi@pec.it"_s);
        form.impl().cmdOK_Click();
    });
    ASSERT_TRUE(main->frame().runCommand(u"mnuFileNew"_s));
    ASSERT_EQ(customers(*main).size(), 2);
    ui::DataGrid &grid = *main->dataView().dgView->grid();
    grid.setRow(int(customers(*main).indexOf(u"Verdi Anna"_s)));
    prompts->answerMsgBox(ui::vbOK);
    ASSERT_TRUE(main->frame().runCommand(u"mnuFileDelete"_s));
    EXPECT_EQ(customers(*main), before);
    ui::testing::saveWindowArtifact(main, u"frmMain-Clienti-MariaDB.png"_s);

    // The same user starts the program again: it says so and ends. This
    // desktop has no notification area: the running window comes up.
    main->setWindowState(ui::vbMinimized);
    {
        ProgramProcess again(QProcessEnvironment::systemEnvironment(), {u"PC1"_s, u"Amministratore"_s});
        EXPECT_EQ(again.untilReady(), QStringList{u"msgbox L'applicazione e' stata gia' avviata"_s});
        EXPECT_TRUE(again.ended());
    }
    EXPECT_TRUE(main->isLoaded());
    EXPECT_TRUE(QTest::qWaitFor([main] { return main->WindowState() == ui::vbNormal; }, 5000));

    // Another workstation on the same archive, as its "Operatore".
    ProgramProcess till(otherWorkstation(), {u"PC2"_s, u"Operatore"_s, server.adoConnectionString()});
    const QStringList started = till.untilReady();
    ASSERT_FALSE(started.isEmpty());
    EXPECT_EQ(started.back(), u"ready Quorvik  (Operatore su PC2)"_s) << started.join(u'\n').toStdString();
    EXPECT_EQ(quorviktest::ShownUsers(*main), (QStringList{u"Amministratore"_s, u"Operatore"_s}));
    ui::testing::saveWindowArtifact(main, u"frmMain-Connessioni-two-processes.png"_s);
    till.send(u"users"_s);
    EXPECT_EQ(till.line(), u"users"_s) << "an operator has no \"Connessioni\"";

    till.send(u"quit"_s);
    EXPECT_TRUE(till.ended());
    EXPECT_EQ(till.exitCode(), 0);
    EXPECT_EQ(quorviktest::ShownUsers(*main), QStringList{u"Amministratore"_s}) << "the till closed its session";
}

// A first start made on the shop's MariaDB archive as a shopkeeper makes it:
// in the options, "Impostazioni", a profile "Negozio" with "Connessione
// archivio" and the server's string typed whole, login included, tried and
// confirmed. The program opens that archive, not a local file, names it in
// its title and keeps the login with the password in its stored form;
// another till started on the stored profile finds the first till's
// article, and the two tills' receipts are numbered one after the other.
TEST_F(Workstations, AProfileConfirmedAtTheFirstStartIsTheArchiveOfTheProgramAndOfAnotherTill)
{
    const quorvik::testing::MariaDbServer &details = quorvik::testing::mariaDbServer();
    const QString typed = server.adoConnectionString();
    ASSERT_TRUE(typed.contains(u"User ID="_s + details.user)) << typed.toStdString();
    QString editorType;
    bool plainPassword = true;

    prompts->answerMsgBox(ui::vbOK);  // Il database [...] non è presente
    kftest::whenShown<quorvik::frmOptions>([&](quorvik::frmOptions &options) {
        kftest::whenShown<quorvik::frmArchiveConfig>([&](quorvik::frmArchiveConfig &profiles) {
            // "Configurazione Nuovo Archivio", then the name.
            click(ui::control<ui::CommandButton>(&profiles, "cmdNew"));
            ui::testing::personTypes(u"Negozio"_s);
            kftest::whenShown<kforms::frmDataConnectionConfig>([&](kforms::frmDataConnectionConfig &editor) {
                editorType = ui::control<ui::ComboBox>(&editor, "cboDatabaseType")->Text();
                plainPassword = ui::control<ui::CheckBox>(&editor, "chkPlainPassword")->Value() == ui::vbChecked;
                click(ui::control<QLineEdit>(&editor, "txtConnection"));
                ui::testing::personTypes(typed);
                prompts->answerMsgBox(ui::vbOK);  // CONNESSIONE RIUSCITA.
                click(ui::control<vy::ctlVyCommand>(&editor, "cmdTest"));
                ui::testing::saveWindowArtifact(&editor, u"frmDataConnectionConfig-MariaDB.png"_s);
                click(ui::control<vy::ctlVyCommand>(&editor, "cmdConfirm"));
            });
            click(ui::control<ui::CheckBox>(&profiles, "chkConnectionString"));
            ui::testing::saveWindowArtifact(&profiles, u"frmArchiveConfig-MariaDB.png"_s);
            click(ui::control<vy::ctlVyCommand>(&profiles, "cmdConfirm"));
        });
        click(ui::control<ui::CommandButton>(&options, "cmdArchive"));
        // The boxes of the first opening, once the options are confirmed.
        prompts->answerMsgBox(ui::vbNo);  // no activity data
        prompts->answerMsgBox(ui::vbNo);  // the default rate kept
        click(ui::control<vy::ctlVyCommand>(&options, "cmdConfirm"));
    });
    answerLogin(u"Amministratore"_s);
    quorvik::frmMain *main = quorvik::Main();
    ASSERT_NE(main, nullptr);
    // Where a window manager activates the window, the session opens a moment later.
    ASSERT_TRUE(QTest::qWaitFor([] { return program().database && program().database->UALevel() >= krulUserAdmin; },
                                50000));
    EXPECT_EQ(editorType, u"MariaDB"_s) << "a connection of a profile is offered on the shop's server";
    EXPECT_FALSE(plainPassword) << "a new string keeps the password in its stored form";
    ASSERT_TRUE(prompts->msgBoxes().size() >= 2);
    EXPECT_EQ(prompts->msgBoxes()[1].prompt, u"CONNESSIONE RIUSCITA."_s);

    // The archive opened is the server's, and the title says so.
    ASSERT_TRUE(program().connection);
    EXPECT_EQ(program().connection->ProviderType(), krxtODBC);
    EXPECT_EQ(main->Caption(), u"Quorvik  (Amministratore su PC1) - NEGOZIO"_s);
    EXPECT_FALSE(QFile::exists(QDir(program().profile.RootDir).filePath(u"Quorvik.sqlite"_s)))
        << "no local archive is made under the shared archive's name";
    const QString stored = storedConnection(u"Negozio"_s);
    {
        QString base, user, password, schema, databasePassword, file;
        Kestrel_DatabaseType kind = krxtUnknown;
        int16_t scrambled = 0;
        ::modGlobal::ParseConnectionString(stored, base, user, password, schema, kind, databasePassword, scrambled,
                                           file);
        EXPECT_EQ(user, details.user) << stored.toStdString();
        EXPECT_EQ(password, details.password) << stored.toStdString();
        EXPECT_EQ(scrambled, 1) << "the password in its stored form";
        EXPECT_FALSE(stored.contains(details.password)) << "never in clear";
        EXPECT_EQ(kind, krxtODBC);
    }
    EXPECT_EQ(program().profile.ConnectionString, stored);

    // The first till's article and receipt, on the program's own connection.
    const auto table = [](const char *name) {
        return program().database->Tables()->Item(com::Variant(QString::fromUtf8(name)));
    };
    {
        auto article = table("Articoli")->GetDataSource(program().connection, oqoComplete, false, u"1=0"_s);
        article->NewRow();
        article->SetReference(u"Settore"_s, com::Variant(QString()));
        article->setColValue(u"Codice"_s, u"MART"_s);
        article->setColValue(u"Descrizione"_s, u"MARTELLO DA CARPENTIERE"_s);
        article->setColValue(u"PrezzoVendita"_s, 12.5);
        article->UpdateRow();
    }
    auto articles = table("Articoli")->GetDataSource(program().connection, u"Codice='MART'"_s);
    ASSERT_FALSE(articles->DataEmpty());
    {
        qvtest::SaleSequence sale(program().connection, table("Vendite"));
        sale.header(u"CLIENTE GENERICO"_s, u"SCONTRINO FISCALE"_s);
        sale.add({articles->RowOID(), 1});
        sale.pay(u"CONTANTI"_s);
        sale.confirm();
        EXPECT_EQ(sale.document().ColValueStr(u"Numero"_s), u"1"_s);
    }

    // Another till on the profile as stored: the same archive.
    ProgramProcess till(otherWorkstation(), {u"PC2"_s, u"Operatore"_s, stored});
    const QStringList started = till.untilReady();
    ASSERT_FALSE(started.isEmpty());
    EXPECT_EQ(started.back(), u"ready Quorvik  (Operatore su PC2)"_s) << started.join(u'\n').toStdString();
    till.send(u"sale MART 2"_s);
    EXPECT_EQ(till.line(), u"sale 2"_s) << "the first till's article, the next number";
    till.send(u"quit"_s);
    EXPECT_TRUE(till.ended());
    auto receipts = table("Vendite")->GetDataSource(program().connection, u"1=1"_s);
    QStringList numbers;
    for (bool more = receipts->RowFirst(); more; more = receipts->RowNext()) numbers << receipts->ColValueStr(u"Numero"_s);
    numbers.sort();
    EXPECT_EQ(numbers, (QStringList{u"1"_s, u"2"_s}));
}

/// The id of a process that has ended (and been reaped): none runs under it.
qint64 endedProcessId()
{
    QProcess shell;
    shell.start(u"sh"_s, {u"-c"_s, u"echo $$"_s});
    shell.waitForFinished(10000);
    return shell.readAllStandardOutput().trimmed().toLongLong();
}

// A workstation of the program on the shop's archive ends within seconds
// when its main window is closed with the title bar's close button (this
// desktop has no notification area to hide it in), and when the system
// asks it to end (SIGTERM, as a shutdown does): its session is closed
// cleanly either way, its operator no longer logged in on the archive, and
// its PDF spool in the temporary folder is gone with what was in it. Its
// start removed the spool a killed till left, and kept a running one's.
TEST_F(Workstations, TheProgramEndsWhenItsWindowIsClosedOrTheSystemAsksAndClosesItsSession)
{
    auto cn = std::make_shared<clsConnection>();
    const auto logged = [this, &cn] {
        if (!cn->Connected()) cn->ConnectEx(server.adoConnectionString(), {}, {}, {}, krxtODBC);
        return cn->ExecuteQueryDirect(u"SELECT COUNT(*) FROM vy_LoggedUsers WHERE ComputerName='PC2' AND Logged<>0"_s)
            ->Fields()->Item(0)->Value().toLong();
    };
    for (const bool bySignal : {false, true}) {
        SCOPED_TRACE(bySignal ? "SIGTERM" : "the close button");
        const QDir temp(other.filePath(u"temp"_s));
        const auto spool = [&temp](qint64 pid) { return temp.filePath(u"quorvik-pdf-"_s + QString::number(pid)); };
        const QString killedTills = spool(endedProcessId()), runningTills = spool(QCoreApplication::applicationPid());
        for (const QString &folder : {killedTills, runningTills}) {
            ASSERT_TRUE(QDir().mkpath(folder));
            QFile job(QDir(folder).filePath(u"job 1.pdf.discarded"_s));
            ASSERT_TRUE(job.open(QIODevice::WriteOnly));
        }
        QProcessEnvironment workstation = otherWorkstation();
        workstation.insert(u"TEMP"_s, temp.path());

        ProgramProcess till(workstation, {u"PC2"_s, u"Amministratore"_s, server.adoConnectionString()});
        const QStringList started = till.untilReady();
        ASSERT_FALSE(started.isEmpty());
        ASSERT_EQ(started.back(), u"ready Quorvik  (Amministratore su PC2)"_s) << started.join(u'\n').toStdString();
        EXPECT_EQ(logged(), 1);
        const QString own = spool(till.processId());
        EXPECT_TRUE(QFileInfo(own).isDir());
        EXPECT_FALSE(QFileInfo::exists(killedTills));
        EXPECT_TRUE(QFileInfo::exists(QDir(runningTills).filePath(u"job 1.pdf.discarded"_s)));
        QFile left(QDir(own).filePath(u"job 2.pdf.discarded"_s));
        EXPECT_TRUE(left.open(QIODevice::WriteOnly)) << "a job its printing left behind";
        left.close();

        if (bySignal) till.terminate();
        else till.send(u"close"_s);

        EXPECT_TRUE(till.ended(10000)) << "the program ends within seconds";
        EXPECT_TRUE(till.exitedNormally());
        EXPECT_EQ(till.exitCode(), 0);
        EXPECT_EQ(logged(), 0) << "its session closed";
        EXPECT_FALSE(QFileInfo::exists(own));
        EXPECT_TRUE(QFileInfo::exists(runningTills));
    }
}

} // namespace
