// The data analysis on the program's own archive, on each engine: the
// structure tree over the whole schema, the main window's summary command
// on the sales shown in its view, and its database manager on a section.

#include "dataview/DataViewFixture.h"
#include "../../support/SharedChecks.h"

#include "quorvik/app/frmMain.h"
#include "quorvik/ui/shell/MainFrame.h"

#include "kestrel_forms/analysis/frmBiDimGridAndGraph.h"
#include "kestrel_forms/analysis/frmDataAnalyzer.h"
#include "kestrel_forms/tests/FormsTestSupport.h"
#include "vy_data_panel_manager/ctlVyBidimData.h"
#include "vy_db_data_tree/VyDBTree.h"

#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"

#include "ui/controls/Timer.h"
#include "ui/controls/TreeView.h"
#include "ui/data/FlexGrid.h"
#include "ui/design/FormDesign.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/TextBoxes.h"
#include "ui/testing/UiTestSupport.h"

namespace {

using namespace Qt::StringLiterals;

// Each test runs once per engine and checks what the widgets show, not the queries behind them.
// One builds a tree on the program's database by itself; the other two run a main window command
// by name and inspect the window it opens. For these two, the inspecting callback is registered
// before the command runs, so that it is in place when the window appears. It copies what it finds
// into local variables and closes the window, and the checks follow once the command has returned.
class MainAnalysis : public qvtest::DataViewWindow {};
INSTANTIATE_TEST_SUITE_P(Engines, MainAnalysis, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

TEST_P(MainAnalysis, TheTreeWalksTheSalesCustomerToItsTownsCountry)
{
    QWidget host;
    auto *tree = new vy::VyDBTree(&host);
    QStringList tables;
    // Connected before the database is set, so the single "Vendite" expected below also shows that
    // filling the table list announces no table.
    QObject::connect(tree, &vy::VyDBTree::OnClickTable, tree, [&](const QString &t) { tables << t; });
    tree->setInfoTypeSelection(vy::itInternalName);
    tree->setHideSystemInfo(true);
    // This limits the list of tables, not the references: the path below still passes through
    // Comuni, which is not included.
    tree->setIncludeTables(u"Vendite,Clienti"_s);
    tree->setDatabase(quorvik::program().database);
    auto *list = ui::control<ui::ComboBox>(tree, "cboTable");
    QStringList entries;
    for (int i = 0; i < list->ListCount(); ++i) entries << list->List(i);

    tree->setDataPath(u"Vendite.Cliente.Città.Nazione"_s);

    // The table list keeps the archive's order of its tables.
    EXPECT_EQ(entries, (QStringList{u"Clienti"_s, u"Vendite"_s}));
    EXPECT_EQ(tables, QStringList{u"Vendite"_s});
    EXPECT_EQ(tree->DataPath(), u"Vendite.Cliente.Città.Nazione"_s);
    // The table holding the last field, not the one it refers to: Città leads to Comuni, and
    // Nazione is a column there.
    EXPECT_EQ(tree->SelectedFieldTable()->ObjectName(), u"Comuni"_s);
    EXPECT_EQ(tree->SelectedReference()->Name(), u"Nazione"_s);
    auto *view = ui::control<ui::TreeView>(tree, "tvColumns");
    ASSERT_TRUE(view->SelectedItem());
    EXPECT_EQ(view->SelectedItem()->Key(), u"Vendite.Cliente.Città.Nazione"_s);
    // The customer's town is the subject's: an inherited member.
    const ui::NodePtr town = view->Nodes().find(com::Variant(u"Vendite.Cliente.Città"_s));
    ASSERT_TRUE(town);
    // The key follows the path walked, while the text names the declaring table in brackets, so a
    // node is looked up by key and not by its text.
    EXPECT_EQ(town->Text(), u"(Soggetti).Città"_s);
    EXPECT_GT(town->Children(), 0);
    const ui::NodePtr payment = view->Nodes().find(com::Variant(u"Vendite.Pagamento"_s));
    ASSERT_TRUE(payment);
    EXPECT_EQ(payment->Children(), 0) << "only the levels on the way are built";
}

TEST_P(MainAnalysis, TheSummaryCommandSumsTheSalesShownByCustomerAndDay)
{
    add("Clienti", {{"RagioneSociale", "Bianchi Anna"}, {"Codice", "C2"}});
    // The numbers pick articles of the fixture and their quantities: C1 buys 2 and 3 pieces in two
    // receipts, C2 buys 1.
    for (const auto &[customer, article, quantity] :
         {std::tuple{"C1", 0, 2.0}, std::tuple{"C1", 1, 3.0}, std::tuple{"C2", 2, 1.0}}) {
        auto s = sale(customer, "SCONTRINO FISCALE");
        s->add({articles[size_t(article)], quantity});
        s->confirm();
    }
    window->SetTreeViewNodes();
    show(u"Vendite"_s);
    ASSERT_TRUE(view().m_objCurDataSource);

    QString rossi, bianchi, total, fields;
    kftest::whenShown<kforms::frmBiDimGridAndGraph>([&](kforms::frmBiDimGridAndGraph &w) {
        ui::testing::settle();
        // Customers go across and days down, so the loop below looks for names in row 0 and reads
        // amounts from row 1, the first day.
        auto *x = ui::control<ui::ComboBox>(&w, "cboX");
        x->setListIndex(x->findText(u"Cliente"_s));
        auto *y = ui::control<ui::ComboBox>(&w, "cboY");
        y->setListIndex(y->findText(u"Data"_s));
        w.SelectValueField(u"QuantitàTotale"_s);
        // The grid is read straight after the key with no wait, so F3 has to fill it before
        // returning.
        QTest::keyClick(&w, Qt::Key_F3);
        auto *grid = ui::control<vy::ctlVyBidimData>(&w, "ctlBidimData");
        const ui::MSFlexGrid &g = *grid->InternalGrid();
        // Columns are found by part of the heading, so the order of the customers does not matter.
        for (int c = 1; c < g.Cols(); ++c) {
            if (g.TextMatrix(0, c).contains(u"Rossi"_s)) rossi = g.TextMatrix(1, c);
            if (g.TextMatrix(0, c).contains(u"Bianchi"_s)) bianchi = g.TextMatrix(1, c);
        }
        // The last row and column hold the totals, so their crossing is the grand total, 5 + 1 =
        // 6.
        total = g.TextMatrix(g.Rows() - 1, g.Cols() - 1);
        if (grid->DataSourceBase()) fields = grid->DataSourceBase()->SelFields();
        w.close();
    });
    // Drops earlier prompts, so that the final check sees just those raised by the command.
    prompts->clear();
    ASSERT_TRUE(window->frame().runCommand(u"mnuBiDimGridAndGraph"_s));
    ui::testing::settle();

    // Rossi's two receipts of the 14th, 2 and 3 pieces; Bianchi's one piece.
    EXPECT_EQ(rossi, u"5"_s);
    EXPECT_EQ(bianchi, u"1"_s);
    EXPECT_EQ(total, u"6"_s);
    EXPECT_EQ(fields, u"Cliente,Data,SUM(QuantitàTotale) AS QuantitàTotale"_s) << "grouped by the database";
    EXPECT_EQ(qvtest::promptTexts(*prompts), QStringList());
}

TEST_P(MainAnalysis, TheDatabaseManagerOpensTheAnalyzerOnTheSectionShown)
{
    show(u"Clienti"_s);
    ASSERT_TRUE(view().m_objCurDataSource);
    QString table, query;
    kftest::whenShown<kforms::frmDataAnalyzer>([&](kforms::frmDataAnalyzer &w) {
        ui::testing::settle();
        table = ui::control<vy::VyDBTree>(&w, "otrNavigator")->TableName();
        auto *timer = w.findChild<ui::TimerControl *>(u"tmBuildQuery"_s);
        // The query is built on a timer. If it is still pending it is fired by hand instead of
        // waited for; if it has already run, the text is there.
        if (timer->Enabled()) emit timer->Timer();
        query = ui::control<ui::MultiLineTextBox>(&w, "txtQuery")->Text();
        w.close();
    });
    prompts->clear();
    // Queued ahead because the question comes up while the command runs.
    prompts->answerMsgBox(ui::vbYes);   // the warning about data without the program's checks
    ASSERT_TRUE(window->frame().runCommand(u"mnuAdvDBManager"_s));
    ui::testing::settle();

    // Had the analyzer not opened, the callback would not have run and this would be empty.
    EXPECT_EQ(table, u"Clienti"_s);
    EXPECT_TRUE(query.startsWith(u"SELECT "_s)) << query.toStdString();
    EXPECT_TRUE(query.contains(u"Clienti"_s)) << query.toStdString();
}

} // namespace
