// The cross-table control's frame without data: the busy state through the
// progress interface, the setters that rebuild, the panel manager search.

#include "vy_data_panel_manager/ctlVyBidimData.h"

#include "vy_command/ctlVyCommand.h"

#include "database/itfProgress.h"

#include "ui/controls/ProgressBar.h"
#include "ui/data/FlexGrid.h"
#include "ui/data/MaskEdBox.h"
#include "ui/testing/UiTestSupport.h"

#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// Puts the control on a plain form with nothing bound and checks what works without data: which
// setters rebuild, how progress calls switch the busy state, and how the panel manager is found.
// The form is shown in SetUp because a child widget reports itself visible only when its parents
// are shown too. Rebuilds are counted through the control's own signal.
class BidimFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.resize(500, 300);
        // The form owns the grid as its child and deletes it, so the raw pointer is never deleted
        // here.
        grid = new vy::ctlVyBidimData(&form);
        grid->setGeometry(0, 0, 480, 280);
        // Connected after construction, so a rebuild signalled by the constructor would not be
        // counted.
        QObject::connect(grid, &vy::ctlVyBidimData::OnRebuildStart, grid, [this] { ++rebuilds; });
        form.show();
        ui::testing::settle();
    }
    QWidget form;
    vy::ctlVyBidimData *grid = nullptr;
    int rebuilds = 0;
};

TEST_F(BidimFrame, ThePropertySettersThatRebuild)
{
    grid->setCustomFixedCols(2);

    EXPECT_EQ(rebuilds, 1) << "the custom columns rebuild, bound or not";
    EXPECT_EQ(grid->CustomFixedCols(), 2);
    EXPECT_EQ(grid->InternalGrid()->Cols(), grid->InternalGrid()->FixedCols() + 1)
        << "unbound: the fixed layout and one empty data cell; the header lays the custom columns out when bound";

    grid->setShowTotals(true);
    grid->setHideEmptyRows(true);
    grid->setShowRowTotals(false);

    // Still the 1 from setCustomFixedCols: three more setters ran without a rebuild.
    EXPECT_EQ(rebuilds, 1) << "unbound: the switches change only their members";
    EXPECT_TRUE(grid->ShowTotals()) << "the column totals are still on";
    EXPECT_TRUE(grid->HideEmptyRows());
}

TEST_F(BidimFrame, TheProgressSinkDrivesTheBusyState)
{
    const auto progress = grid->Progress();
    auto *stop = grid->findChild<vy::ctlVyCommand *>(u"cmdStop"_s);
    auto *bar = grid->findChild<ui::ProgressBar *>(u"pbLoading"_s);
    auto *settings = grid->findChild<QToolButton *>(u"cmdGridSetting"_s);
    // Fatal, because all three pointers are dereferenced below.
    ASSERT_TRUE(stop && bar && settings);

    progress->OnStart(krxeDefineDatabase, 0);

    EXPECT_FALSE(grid->InternalGrid()->isEnabled());
    EXPECT_FALSE(settings->isEnabled());
    EXPECT_TRUE(stop->isVisible());
    EXPECT_FALSE(bar->isVisible()) << "no bar without a total";
    EXPECT_TRUE(progress->OnProgress(krxeDefineDatabase, 0, 5, nullptr, nullptr)) << "a total of 0 changes nothing";
    EXPECT_FALSE(bar->isVisible());

    // The first call with a total above 0 shows the bar and sets its range: 4 of 10.
    EXPECT_TRUE(progress->OnProgress(krxeDefineDatabase, 10, 4, nullptr, nullptr));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->Value(), 4);
    EXPECT_EQ(bar->Max(), 10);
    // 12 is beyond the maximum of 10, so the bar keeps 4, yet the answer is still true and the
    // work goes on.
    EXPECT_TRUE(progress->OnProgress(krxeDefineDatabase, 10, 12, nullptr, nullptr)) << "a count past the total";
    EXPECT_EQ(bar->Value(), 4);

    // The click only records the request. The running work learns of it by asking, through
    // OnStopped or the false returned by its next OnProgress.
    emit stop->Click();

    EXPECT_TRUE(progress->OnStopped());
    EXPECT_FALSE(progress->OnProgress(krxeDefineDatabase, 10, 5, nullptr, nullptr)) << "the user asked to stop";

    progress->OnEnd(krxeDefineDatabase, 10);

    EXPECT_TRUE(grid->InternalGrid()->isEnabled());
    EXPECT_TRUE(settings->isEnabled());
    EXPECT_FALSE(stop->isVisible());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(progress->OnStopped()) << "a stop lives until the next busy change";
}

TEST_F(BidimFrame, AutoBoundMangerFindsThePanelManagerOrDropsIt)
{
    auto *manager = new QWidget(&form);
    // The search goes by this object name, so it has to be set before the property is switched on.
    manager->setObjectName(u"pnlVyDataPnlManager"_s);

    grid->setAutoBoundManger(true);
    EXPECT_EQ(grid->DataPanelManger(), manager);

    // Switching off clears the grid's reference; the widget itself still belongs to the form.
    grid->setAutoBoundManger(false);
    EXPECT_EQ(grid->DataPanelManger(), nullptr);
}

} // namespace
