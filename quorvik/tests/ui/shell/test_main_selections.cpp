// The predefined selections of a section and the search bar's message, on
// the shop's archive on each engine: a selection stored for the customers'
// section is asked for again before the section's next query and gives its
// rows; deleted, the section shows all; the search message is shown while
// the bar queries and closed when it found, the grid then focused; another
// message on screen is left alone.

#include "dataview/DataViewFixture.h"
#include "../../support/SharedChecks.h"

#include "quorvik/app/frmMain.h"
#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/MainMenus.h"

#include "kestrel_forms/common/frmMessage.h"
#include "vy_data_panel_manager/ctlVyDataGrid.h"
#include "vy_short_search/VyShortSearch.h"
#include "vy_short_search/search_window/searchWindow_p.h"
#include "vy_short_search/tests/SearchWindowDriver.h"

#include "datasource/clsSearch.h"
#include "table/clsTable.h"

#include "ui/controls/Timer.h"
#include "ui/controls/TreeView.h"
#include "ui/testing/UiTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;
using vy::search::SearchWindow;

class MainSelections : public qvtest::DataViewWindow {
protected:
    void SetUp() override
    {
        DataViewWindow::SetUp();
        if (HasFatalFailure()) return;
        add("Clienti", {{"RagioneSociale", "Bianchi Anna"}, {"Codice", "C2"}});
        window->SetTreeViewNodes();
        view().selectedNode = [this](quorvik::SectionNode &node) {
            node.Key = window->frame().selectedKey();
            node.Text = node.Key.isEmpty() ? QString() : window->frame().tvTreeView()->SelectedItem()->Text();
            return !node.Key.isEmpty();
        };
    }
    void showSection(const QString &key)
    {
        window->frame().SelectTreeNode(key);
        view().RefreshDetailView();
        ui::testing::settle();
    }
    bool checked() { return window->frame().menus().item(u"mnuDataSelBeforeQuery"_s)->isChecked(); }
    /// The customers' code typed in the search window, then Enter.
    static void selectCode(SearchWindow &w, const QString &code)
    {
        QWidget *editor = w.GetFieldCtrl(u"Codice"_s);
        ASSERT_TRUE(editor);
        editor->setFocus(Qt::MouseFocusReason);
        ui::testing::settle();
        QTest::keyClicks(QApplication::focusWidget(), code);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        w.tmFunc->Timer();
        ui::testing::settle();
    }
    QStringList said() { return qvtest::promptTexts(*prompts); }
};

TEST_P(MainSelections, AStoredSelectionIsAskedBeforeTheNextQueryAndDeletedShowsAll)
{
    showSection(u"Clienti"_s);
    const QStringList all = shown("Codice");
    ASSERT_GE(all.size(), 2);
    prompts->clear();
    vytest::driveSearchWindow([](SearchWindow &w) { selectCode(w, u"C2"_s); },
                              [&] { return window->frame().runCommand(u"mnuDataSelBeforeQuery"_s); });
    ASSERT_EQ(said().size(), 1u);
    EXPECT_TRUE(said()[0].startsWith(u"Selezioni predefinite impostate.\r\rN.B.: "_s)) << said()[0].toStdString();
    EXPECT_TRUE(checked());

    // Another section and back: the selection is asked for, and applied.
    showSection(u"Articoli"_s);
    bool asked = false;
    vytest::driveSearchWindow(
        [&](SearchWindow &w) {
            asked = true;
            QTest::keyClick(w.GetFieldCtrl(u"Codice"_s), Qt::Key_Return);
            w.tmFunc->Timer();
            ui::testing::settle();
        },
        [&] {
            showSection(u"Clienti"_s);
            return true;
        });
    EXPECT_TRUE(asked);
    EXPECT_EQ(shown("Codice"), QStringList{u"C2"_s});

    prompts->clear();
    ASSERT_TRUE(window->frame().runCommand(u"mnuDataSelCancel"_s));
    EXPECT_EQ(said(), QStringList{u"Selezioni predefinite eliminate."_s});
    EXPECT_FALSE(checked());
    showSection(u"Articoli"_s);
    showSection(u"Clienti"_s);
    EXPECT_EQ(shown("Codice"), all) << "nothing asked any more";

    // Nothing stored: no message, the mark still taken off.
    prompts->clear();
    ASSERT_TRUE(window->frame().runCommand(u"mnuDataSelCancel"_s));
    EXPECT_TRUE(said().isEmpty());
    EXPECT_FALSE(checked());
}

TEST_P(MainSelections, TheSearchMessageShowsWhileTheBarQueriesAndTheGridTakesTheFocus)
{
    showSection(u"Clienti"_s);
    vy::VyShortSearch *bar = view().ShortSearch;
    auto ds = view().m_objCurDataSource;
    std::shared_ptr<clsSearch> search;
    bool managed = false, byFilter = false;
    kforms::frmMessage &message = kforms::frmMessage::Default();

    emit bar->OnQuery(ds, search, false, managed);
    ASSERT_TRUE(message.isVisible());
    QStringList texts;
    for (const QLabel *label : message.findChildren<QLabel *>()) texts << label->text();
    EXPECT_TRUE(texts.contains(u"Ricerca in "_s + ds->Table()->PresentationName() + u"..."_s)) << texts.join(u'|').toStdString();
    emit bar->OnFound(ds, byFilter);
    ui::testing::settle();
    EXPECT_FALSE(message.isVisible());
    EXPECT_TRUE(view().dgView->hasFocus() || view().dgView->isAncestorOf(QApplication::focusWidget()));

    // Asked for no message, or another message on screen: none, and that one stays.
    emit bar->OnQuery(ds, search, true, managed);
    EXPECT_FALSE(message.isVisible());
    message.ShowMsg(u"Elaborazione..."_s, window);
    emit bar->OnQuery(ds, search, false, managed);
    emit bar->OnRequestedNotFound(ds, managed);
    EXPECT_TRUE(message.isVisible()) << "the other message is not closed";
    message.Unload();
}

INSTANTIATE_TEST_SUITE_P(Engines, MainSelections, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
