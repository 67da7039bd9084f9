// The settings menu's document entries and management windows and the
// view's analysis command, on the shop's archive on each engine: each
// report entry opens the designer on its own table, the price list entry
// tells of the base list first and asks in the backup archive, the
// discount rules are shown in the view, the user tables' list rebuilds the
// tree, an empty view has nothing to analyse.

#include "dataview/DataViewFixture.h"
#include "../../support/SharedChecks.h"

#include "quorvik/app/frmMain.h"
#include "quorvik/ui/documents/frmListini.h"
#include "quorvik/ui/shell/MainFrame.h"

#include "kestrel_forms/entry/frmDataGrid.h"
#include "kestrel_forms/reports/frmCustomReportSetting.h"
#include "kestrel_forms/tests/FormsTestSupport.h"

#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "table/clsTable.h"

#include "ui/controls/TreeView.h"
#include "ui/plain/ListControls.h"
#include "ui/testing/UiTestSupport.h"

namespace {

using namespace Qt::StringLiterals;

class MainSettings : public qvtest::DataViewWindow {
protected:
    void SetUp() override
    {
        DataViewWindow::SetUp();
        if (HasFatalFailure()) return;
        window->SetTreeViewNodes();
        view().selectedNode = [this](quorvik::SectionNode &node) {
            node.Key = window->frame().selectedKey();
            node.Text = node.Key;
            return !node.Key.isEmpty();
        };
    }
    bool run(const char *command)
    {
        prompts->clear();
        const bool ran = window->frame().runCommand(QString::fromUtf8(command));
        ui::testing::settle();
        return ran;
    }
    QStringList said() { return qvtest::promptTexts(*prompts); }
};

// Each report entry: the designer's first source is its table.
TEST_P(MainSettings, EachReportEntryOpensTheDesignerOnItsTable)
{
    struct Case {
        const char *menu, *table;
    };
    const Case cases[] = {{"mnuTicketSetting", "Vendite"},           {"mnuDocSetting_Fornitori", "Forniture"},
                          {"mnuDDTSetting_Clienti", "TrasportiClienti"}, {"mnuDDTSetting_Fornitori", "TrasportiFornitori"},
                          {"mnuOrderSetting_Clienti", "OrdiniClienti"},  {"mnuOrderSetting_Fornitori", "OrdiniFornitori"},
                          {"mnuPrnSetting_Mastrino", "PrimaNota"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.menu);
        QString first;
        kftest::whenShown<kforms::frmCustomReportSetting>([&](kforms::frmCustomReportSetting &designer) {
            auto *choice = designer.findChild<ui::ComboBox *>(u"cbTableSel"_s);
            if (choice && choice->ListCount() > 0) first = choice->List(0);
            designer.Unload();
        });
        ASSERT_TRUE(run(c.menu));
        for (int i = 0; i < 100 && first.isEmpty(); ++i) QTest::qWait(5);
        EXPECT_EQ(first, table(QString::fromUtf8(c.table))->Description());
    }
}

// The price lists: the notice comes first, also when the backup archive's
// question is then answered No; the taxes ask the same question only.
TEST_P(MainSettings, ThePriceListsTellOfTheBaseListFirstAndAskInTheBackupArchive)
{
    const QString notice = u"< INFORMAZIONI >\r\rIl ricarico predefinito si trova nel listino di base..."_s;
    ASSERT_TRUE(run("mnuManage_Listini"));
    EXPECT_EQ(said(), QStringList{notice}) << "then the window itself";
    ASSERT_TRUE(quorvik::frmListini::existing());
    EXPECT_TRUE(quorvik::frmListini::existing()->isVisible());
    EXPECT_EQ(quorvik::frmListini::existing()->parentWidget(), window) << "owned by the main window";
    delete quorvik::frmListini::existing();

    quorvik::program().BackupMode = true;
    prompts->answerMsgBox(ui::vbOK);  // the notice
    prompts->answerMsgBox(ui::vbNo);  // Continuare con l'inserimento ?
    ASSERT_TRUE(run("mnuManage_Listini"));
    ASSERT_EQ(said().size(), 2) << said().join(u'|').toStdString();
    EXPECT_EQ(said()[0], notice);
    EXPECT_TRUE(said()[1].contains(u"backup"_s)) << said()[1].toStdString();

    EXPECT_FALSE(quorvik::frmListini::existing()) << "No opens nothing";

    prompts->answerMsgBox(ui::vbNo);
    ASSERT_TRUE(run("mnuManage_TasseArticoli"));
    ASSERT_EQ(said().size(), 1);
    EXPECT_TRUE(said()[0].contains(u"backup"_s));
    EXPECT_FALSE(quorvik::frmTasse::existing());
    quorvik::program().BackupMode = false;

    ASSERT_TRUE(run("mnuManage_TasseArticoli"));
    EXPECT_TRUE(said().isEmpty());
    ASSERT_TRUE(quorvik::frmTasse::existing());
    EXPECT_TRUE(quorvik::frmTasse::existing()->isVisible());
    delete quorvik::frmTasse::existing();
}

// The discount rules are shown in the view, rebuilt only when the section
// changes; the analysis of an empty view says there is nothing.
TEST_P(MainSettings, TheDiscountRulesShowInTheViewAndAnEmptyViewHasNothingToAnalyse)
{
    ASSERT_TRUE(run("mnuManage_RicarichiSconti"));
    EXPECT_EQ(window->frame().selectedKey(), u"RegoleFascePrezzo"_s);
    ASSERT_TRUE(view().m_objCurDataSource);
    EXPECT_EQ(view().m_objCurDataSource->Table()->Name(), u"RegoleFascePrezzo"_s);
    const auto shownBefore = view().m_objCurDataSource;
    ASSERT_TRUE(run("mnuManage_RicarichiSconti"));
    EXPECT_EQ(view().m_objCurDataSource, shownBefore) << "the same view, not rebuilt";

    ASSERT_TRUE(view().m_objCurDataSource->DataEmpty());
    ASSERT_TRUE(run("mnuBiDimGridAndGraph"));
    EXPECT_EQ(said(), QStringList{u"Nessun dato da analizzare..."_s});
    // No file column: the images command does nothing.
    run("mnuImaging");
    EXPECT_TRUE(said().isEmpty());
}

// The user tables' list closed without a choice still rebuilds the tree.
TEST_P(MainSettings, TheUserTablesListRebuildsTheTree)
{
    QString caption;
    kftest::whenShown<kforms::frmDataGrid>([&](kforms::frmDataGrid &list) {
        caption = list.Caption();
        list.Unload();
    });
    ui::Nodes &nodes = window->frame().tvTreeView()->Nodes();
    const int sections = nodes.Count();
    ASSERT_GT(sections, 0);
    nodes.Clear();
    ASSERT_TRUE(run("mnuConfigPersonalTables"));
    EXPECT_FALSE(caption.isEmpty());
    EXPECT_EQ(nodes.Count(), sections) << "the tree built again";
}

INSTANTIATE_TEST_SUITE_P(Engines, MainSettings, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
