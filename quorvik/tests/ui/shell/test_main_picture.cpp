// The main window as a person sees it: the real program on a shop's
// archive, over the whole screen, "Articoli" listing the shop's articles.
// The picture is kept (frmMain-Articoli-filled.png) for a look; the test
// checks what a look would: nothing cut or overlapping, the grid filling
// the area right of the tree, every article listed.

#include "../../support/SessionFixture.h"

#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/dataview/DataView.h"

#include "vy_data_panel_manager/ctlVyDataGrid.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ui/controls/TreeView.h"
#include "ui/data/DataGrid.h"

#include "ui/controls/Timer.h"
#include "ui/data/FlexGrid.h"

#include <QApplication>
#include <QMenu>
#include <QToolButton>
#include <QScreen>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;
using quorvik::program;

using MainPicture = quorviktest::Session;

TEST_F(MainPicture, TheWindowOverTheScreenShowsTheArticlesInAGridBesideTheTree)
{
    quorvik::frmMain *main = startOn(u"Amministratore"_s);
    ASSERT_NE(main, nullptr);
    // On a real display the first activation, which opens the session,
    // comes once the window is on screen.
    for (int i = 0; i < 500 && !program().connection; ++i) {
        main->activateWindow();
        QTest::qWait(10);
    }
    ASSERT_TRUE(program().connection);
    struct Article {
        const char *code, *description;
        double price, stock;
    } const shop[] = {
        {"VT06", "Vite testa esagonale M6x20 zincata", 0.18, 1250},
        {"VT08", "Vite testa esagonale M8x30 zincata", 0.32, 840},
        {"DD10", "Dado autobloccante M10", 0.21, 600},
        {"RN12", "Rondella piana 12 mm inox", 0.09, 2000},
        {"TS35", "Tassello nylon 8x40 con vite", 0.45, 350},
        {"CH13", "Chiave combinata 13 mm", 7.90, 24},
        {"MT05", "Metro a nastro 5 m", 9.50, 18},
        {"SL20", "Silicone sigillante trasparente 280 ml", 5.80, 40},
    };
    auto articles = program().database->Tables()->Item(com::Variant(u"Articoli"_s))->GetDataSource(
        program().connection, u"1=0"_s);
    auto sectors = program().database->Tables()->Item(com::Variant(u"Settori"_s))->GetDataSource(program().connection);
    ASSERT_TRUE(sectors->RowFirst()) << "a new archive has its sector";
    for (const Article &a : shop) {
        articles->NewRow();
        articles->SetReference(u"Settore"_s, sectors->RowOID());
        articles->setColValue(u"Codice"_s, com::Variant(a.code));
        articles->setColValue(u"Descrizione"_s, com::Variant(QString::fromUtf8(a.description)));
        articles->setColValue(u"PrezzoVendita"_s, com::Variant(a.price));
        articles->setColValue(u"Quantità"_s, com::Variant(a.stock));
        articles->UpdateRow();
    }

    // The whole screen, as maximised (a virtual display has no window
    // manager to maximise it).
    main->setGeometry(QApplication::primaryScreen()->availableGeometry());
    ui::testing::settle();
    quorvik::MainFrame &frame = main->frame();
    frame.NodeClick(frame.tvTreeView()->Nodes().Item(u"Articoli"_s));
    ui::testing::settle();

    ui::DataGrid &grid = *main->dataView().dgView->grid();
    EXPECT_EQ(grid.ApproxCount(), int(std::size(shop)));
    const QRect tree = frame.tvTreeView()->geometry();
    const QRect shown = main->dataView().dgView->geometry();
    EXPECT_GE(main->dataView().dgView->mapTo(main, QPoint()).x(), frame.tvTreeView()->mapTo(main, QPoint()).x() + tree.width());
    EXPECT_GT(shown.width(), main->width() / 2) << "the grid takes the room right of the tree";
    EXPECT_TRUE(ui::testing::layoutFaults(main).isEmpty()) << ui::testing::layoutFaults(main).join(u'|').toStdString();
    ui::testing::saveWindowArtifact(main, u"frmMain-Articoli-filled.png"_s);

    // The totals under the grid once the countdown has run, and the grid's
    // own menu open over it.
    vy::ctlVyDataGrid *dg = main->dataView().dgView;
    auto *countdown = dg->findChild<ui::TimerControl *>(u"tmRefresh"_s);
    ASSERT_TRUE(countdown && countdown->Enabled());
    emit countdown->Timer();
    ui::testing::settle();
    EXPECT_TRUE(dg->TotalsGrid()->isVisible());
    EXPECT_EQ(dg->TotalsGrid()->TextMatrix(1, 0), u"TOTALI"_s);
    auto *menu = dg->findChild<QMenu *>(u"mnuGridSetting"_s);
    auto *button = dg->findChild<QToolButton *>(u"cmdGridSetting"_s);
    ASSERT_TRUE(menu && button);
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    ui::testing::settle();
    ui::testing::saveWindowArtifact(main, u"frmMain-Articoli-totals-menu.png"_s);
    menu->close();
    ui::testing::settle();

    // A group of the tree: its title and section buttons over the area.
    ui::NodePtr group;
    for (int i = 1; i <= frame.tvTreeView()->Nodes().Count() && !group; ++i)
        if (frame.tvTreeView()->Nodes().Item(i)->Text() == u"ANAGRAFICHE"_s) group = frame.tvTreeView()->Nodes().Item(i);
    ASSERT_TRUE(group);
    frame.NodeClick(group);
    ui::testing::settle();
    EXPECT_TRUE(ui::testing::layoutFaults(main).isEmpty()) << ui::testing::layoutFaults(main).join(u'|').toStdString();
    ui::testing::saveWindowArtifact(main, u"frmMain-group-filled.png"_s);
}

} // namespace
