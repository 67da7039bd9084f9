// The data view when the archive's MariaDB server stops during a session:
// the rebuild is told as failed and the window stays usable.

#include "quorvik/app/frmMain.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/ui/shell/dataview/DataView.h"

#include "../../../support/ProgramArchive.h"

#include "kestrel_forms/common/frmMessage.h"

#include "vy_data_panel_manager/ctlVyDataGrid.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "testing/MariaDbTestServer.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include <gtest/gtest.h>

namespace {

TEST(DataViewServer, AStoppedServerIsToldAsAFailedViewAndTheWindowStaysUsable)
{
    auto prompts = std::make_shared<ui::RecordingPrompts>();
    ui::setPrompts(prompts);
    quorvik::testing::PrivateMariaDbServer server;
    auto cn = std::make_shared<clsConnection>();
    cn->ConnectEx(server.adoConnectionString(), {}, {}, {}, krxtODBC);
    auto db = clsKestrel::DefineDatabase(std::make_shared<qvtest::ProgramArchiveDefinition>(), QStringLiteral("Quorvik"));
    db->DB_CheckUpdate(*cn);
    quorvik::program().database = db;
    quorvik::program().connection = cn;
    db->Tables()->Item(com::Variant(QStringLiteral("Reparti")))->GetDataSource(cn, QStringLiteral("1=0"))->AddRow(
        {{QStringLiteral("Codice"), com::Variant(QStringLiteral("R1"))},
         {QStringLiteral("Descrizione"), com::Variant(QStringLiteral("Alimentari"))}});
    auto *window = new quorvik::frmMain;
    window->Show();
    quorvik::SectionNode node{QStringLiteral("Reparti"), QStringLiteral("Reparti")};
    window->dataView().selectedNode = [&node](quorvik::SectionNode &n) {
        n = node;
        return true;
    };
    window->RefreshDetailView();
    ASSERT_TRUE(window->dataView().m_objCurDataSource);
    ASSERT_EQ(window->dataView().m_objCurDataSource->RowCount(false), 1);
    ASSERT_TRUE(prompts->msgBoxes().empty());

    server.stop();
    prompts->answerMsgBox(ui::vbNo);
    window->RefreshDetailView();

    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    // A server gone is told as the archive out of reach, the failed view's
    // own words left to the details.
    EXPECT_TRUE(prompts->msgBoxes()[0].prompt.startsWith(QStringLiteral("Impossibile raggiungere l'archivio")))
        << prompts->msgBoxes()[0].prompt.toStdString();
    EXPECT_FALSE(window->dataView().Busy());
    EXPECT_EQ(ui::Screen::MousePointer(), ui::vbDefault);
    EXPECT_FALSE(kforms::frmMessage::Default().isVisible());
    EXPECT_TRUE(window->isEnabled());
    // The next request is served: a group clears the view without asking the server.
    node = quorvik::SectionNode{QString(), QStringLiteral("ARCHIVI")};
    window->RefreshDetailView();
    EXPECT_TRUE(window->dataView().dgView->isHidden());
    EXPECT_EQ(prompts->msgBoxes().size(), 1u);

    delete window;
    kforms::frmMessage::Default().Unload();
    quorvik::program() = quorvik::ProgramState();
    ui::setPrompts(nullptr);
}

} // namespace
