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
#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/dataview/DataView.h"

#include "kestrel_forms/dataform/dataForm_p.h"
#include "kestrel_forms/dataform/frmDataForm.h"

#include "vy_data_panel_manager/ctlVyDataGrid.h"

#include "datasource/clsDataSource.h"

#include "testing/MariaDbTestServer.h"
#include "ui/controls/TreeView.h"
#include "ui/data/DataGrid.h"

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

} // namespace
