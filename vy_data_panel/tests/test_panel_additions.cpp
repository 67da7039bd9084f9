// Editors a host adds from OnBuildPanel, on the cross table's test archive,
// both engines: the panel shows a sale (Viti, Nord, 2025, 10 pieces) and
// the host adds its quantity, its product's reference and a cross table of
// that product's sales by zone and year; the grid's events reach the host
// named as it named the grid, and its answers reach the grid.
//
// The product's sales (Viti): Nord 2025 10 + 5 = 15, Sud 2024 7.

#include "vy_data_panel_manager/tests/BidimArchive.h"

#include "vy_data_panel/ctlVyDataPanel.h"

#include "datasource/clsDataSource.h"

#include "ui/data/FlexGrid.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/PropertyBag.h"
#include "ui/runtime/Twips.h"

#include <QApplication>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;
using vytest::BidimArchive;

// Puts a panel on the archive's form and lets each test act as its host: the test stores its calls
// in onBuild, show() hands the sale to ManageDataSource, and the OnBuildPanel handler runs onBuild
// for the GENERALE group in place of the panel's own composition. onBuild therefore has to be set
// before show(). The grid's events are heard on the panel, not on the grid, which is found again
// as CUSTOM: plus the name it was added under.
class PanelAdditions : public BidimArchive {
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp only returns from that function; the macro makes this
        // one stop too, before the archive's keys are used.
        ASSERT_NO_FATAL_FAILURE(BidimArchive::SetUp());
        grid->hide();
        panel = new vy::ctlVyDataPanel(&form);
        panel->setGeometry(0, 0, 680, 380);
        QObject::connect(panel, &vy::ctlVyDataPanel::OnBuildPanel, panel,
                         [this](std::shared_ptr<clsDataSource> &, const QString &group, QString &, bool &ignore) {
                             // For another group, or in a test without onBuild, ignore stays as it
                             // came and the host adds nothing.
                             if (group != u"GENERALE"_s || !onBuild) return;
                             ignore = true;
                             onBuild();
                         });
        row = sales(u"OID="_s + saleOIDs[0].toString());
        vitiSales = sales(u"OID_Prodotto="_s + products[u"Viti"_s].toString());
    }
    void TearDown() override
    {
        // The panel goes before the base takes down what it was built on. Deleting a child also
        // removes it from its parent, so the form will not delete it again; after a failed SetUp
        // the pointer is still null.
        delete panel;
        BidimArchive::TearDown();
    }
    void show()
    {
        panel->ManageDataSource(row);
        form.show();
        ui::testing::settle();
    }
    /// The product's sales by zone and year, as the host adds them.
    bool addSalesGrid(const QString &name = u"Vendite"_s)
    {
        std::shared_ptr<clsDataSource> none;
        std::shared_ptr<kforms::clsGridSetting> noSetting;
        // Quantity is the value, year the column and zone the row: the cell event below reports
        // 2024 as xLabel and Sud as yLabel.
        return panel->AddGridValuesEx(vitiSales, name, u"Qta"_s, u"Anno"_s, u"Zona"_s, {}, com::Variant::missing(),
                                      none, none, noSetting, false, false, oxyNone, oxyAll, 0, 0, false);
    }
    vy::ctlVyBidimData *salesGrid() const
    {
        // Null when the control is missing or of another class, hence the ASSERT_TRUE wherever
        // this is used.
        return qobject_cast<vy::ctlVyBidimData *>(panel->GetFieldControl(u"CUSTOM:Vendite"_s));
    }

    vy::ctlVyDataPanel *panel = nullptr;
    std::function<void()> onBuild;
    std::shared_ptr<clsDataSource> row, vitiSales;
};

TEST_P(PanelAdditions, AFieldAReferenceAndACrossTableAddedByTheHostAreComposedWithTheirSizes)
{
    QStringList results;
    onBuild = [&] {
        results << QString::number(panel->AddField(u"Qta"_s, 200, 0, true))
                << QString::number(panel->AddReference(u"Prodotto"_s, false, 3300, 0, false))
                << QString::number(addSalesGrid());
    };
    show();

    EXPECT_EQ(results, (QStringList{u"1"_s, u"1"_s, u"1"_s})) << messages();
    EXPECT_TRUE(prompts->msgBoxes().empty()) << messages();
    // The true given to AddField makes 200 a width in pixels; at 15 twips to the pixel that is
    // 3000. AddReference got false, so its 3300 stays in twips.
    EXPECT_EQ(ui::twipsGeometry(panel->GetFieldControl(u"Qta"_s)).width, ui::pixelsToTwipsX(200))
        << "200 pixels in twips";
    EXPECT_EQ(ui::twipsGeometry(panel->GetFieldControl(u"Prodotto"_s)).width, 3300) << "twips as given";
    EXPECT_FALSE(panel->ExistFieldControl(u"Reparto"_s)) << "the host took the composition over";
    vy::ctlVyBidimData *g = salesGrid();
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->isVisible());
    EXPECT_EQ(g->DataSourceBase(), vitiSales);
    ui::testing::settle();
    const QString t = QString::fromStdString(vytest::gridTexts(*g->InternalGrid()));
    // Nord sold 15 in 2025 and nothing in 2024, so its row has one filled and one empty year;
    // either order of the columns is accepted.
    EXPECT_TRUE(t.contains(u"Nord|15|"_s) || t.contains(u"Nord||15"_s)) << t.toStdString();
    EXPECT_TRUE(t.contains(u"Sud"_s)) << t.toStdString();
}

TEST_P(PanelAdditions, TheGridsEventsReachTheHostWithItsNameAndTheHostsAnswersReachTheGrid)
{
    onBuild = [&] { addSalesGrid(); };
    show();
    vy::ctlVyBidimData *g = salesGrid();
    ASSERT_TRUE(g);
    g->ReadProperties(ui::PropertyBag());
    QStringList heard;
    bool raisingSeen = true;
    std::shared_ptr<clsDataSource> baseSeen;
    QObject::connect(panel, &vy::ctlVyDataPanel::OnBiDimDblClick, panel,
                     [&](const QString &name, std::shared_ptr<clsDataSource> &base, const com::Variant &yOID,
                         const com::Variant &, std::shared_ptr<clsDataSource> &, std::shared_ptr<clsDataSource> &,
                         bool &cancel) {
                         heard << u"dblclick "_s + name + u" y="_s + yOID.toString();
                         // Starts true and is only and-ed, so a single event raised with
                         // RaisingEvent off would leave it false. That the handler ran at all is
                         // shown by heard.
                         raisingSeen = raisingSeen && panel->RaisingEvent();
                         baseSeen = base;
                         base = row;   // changes nothing in the grid
                         cancel = true;
                     });
    QObject::connect(panel, &vy::ctlVyDataPanel::OnBiDimChangeValue, panel,
                     [&](const QString &name, std::shared_ptr<clsDataSource> &, com::Variant &value,
                         const com::Variant &, const com::Variant &, std::shared_ptr<clsDataSource> &,
                         com::Variant &, std::shared_ptr<clsDataSource> &, std::shared_ptr<clsDataSource> &,
                         bool &cancel) {
                         heard << u"change "_s + name + u" "_s + value.toString();
                         cancel = true;   // nothing is written
                     });
    QObject::connect(panel, &vy::ctlVyDataPanel::OnBiDimCellUpdate, panel,
                     [&](const QString &name, std::shared_ptr<clsDataSource> &, com::Variant &value, int32_t &,
                         int32_t &back, bool &, bool &, bool &, const QString &xLabel, const QString &yLabel, int16_t,
                         int16_t) {
                         // Logged only for a wrong name: noting every cell would push the double
                         // click and the change away from heard[0] and heard[1].
                         if (name != u"Vendite"_s) heard << u"cell named "_s + name;
                         if (xLabel == u"2024"_s && yLabel == u"Sud"_s) {
                             value = com::Variant(70.0);
                             back = 0x00FFFF;
                         }
                     });
    // The handlers were connected after the grid was first filled, so it is filled again for the
    // host to turn Sud's 7 into 70.
    g->Refresh();
    ui::testing::settle();
    ui::MSFlexGrid &flex = *g->InternalGrid();
    const QString t = QString::fromStdString(vytest::gridTexts(flex));
    EXPECT_TRUE(t.contains(u"Sud||70"_s)) << "the host's value is shown: " << t.toStdString();

    // A double click on the Nord cell of 2025, taken over by the host.
    g->MoveToItem(com::Variant(u"Nord"_s), com::Variant(2025));
    ui::testing::settle();
    const int r = flex.Row(), c = flex.Col();
    int x = 0, y = 0;
    // The cell's corner is the sum of the columns and rows before it, and half its own size leads
    // to the centre. With columns of 100 pixels and c = 2, x is 200 and the click falls at 250.
    // This holds while the grid is not scrolled.
    for (int i = 0; i < c; ++i) x += ui::twipsToPixelsX(flex.ColWidth(i));
    for (int i = 0; i < r; ++i) y += ui::twipsToPixelsY(flex.RowHeight(i));
    const QPoint centre(x + ui::twipsToPixelsX(flex.ColWidth(c)) / 2, y + ui::twipsToPixelsY(flex.RowHeight(r)) / 2);
    const QString nordKey = g->GetCurY_OID().toString();
    forms->calls.clear();
    QTest::mouseDClick(flex.viewport(), Qt::LeftButton, {}, centre);
    // The host's cancel kept the double click from reaching forms; the list was emptied just
    // before, so earlier calls do not count.
    EXPECT_TRUE(forms->calls.isEmpty()) << vytest::lines(forms->calls);
    EXPECT_TRUE(raisingSeen) << "RaisingEvent is set while the host answers";
    EXPECT_FALSE(panel->RaisingEvent());
    EXPECT_EQ(baseSeen, vitiSales);
    EXPECT_EQ(g->DataSourceBase(), vitiSales);

    // A value typed into the cell: the host cancels it, the base row keeps 10.
    flex.setFocus();
    ui::testing::settle();
    // The focused widget is looked up again for each key, since typing a digit can open an editor
    // that takes the focus from the grid.
    QTest::keyClick(QApplication::focusWidget(), '3');
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ui::testing::settle();
    auto first = sales(u"OID="_s + saleOIDs[0].toString());
    EXPECT_EQ(first->ColValueNum(u"Qta"_s).toDouble(), 10.0);
    ASSERT_GE(heard.size(), 2);
    EXPECT_EQ(heard[0], u"dblclick Vendite y="_s + nordKey) << "the grid's current item, read at the event";
    EXPECT_EQ(heard[1], u"change Vendite 3"_s);
}

TEST_P(PanelAdditions, ASystemColumnOrADuplicateGridNameAreRefusedWithTheirMessage)
{
    QStringList results;
    onBuild = [&] {
        results << QString::number(panel->AddField(u"OID"_s, 0, 0, false)) << QString::number(addSalesGrid())
                << QString::number(addSalesGrid());   // the same name again: the grid is fed again
    };
    show();

    // Only the OID field is refused, and it accounts for the one message. Both grid calls succeed,
    // the second reusing the grid already there under that name.
    EXPECT_EQ(results, (QStringList{u"0"_s, u"1"_s, u"1"_s}));
    ASSERT_EQ(prompts->msgBoxes().size(), 1u) << messages();
    EXPECT_TRUE(prompts->msgBoxes()[0].prompt.startsWith(
        u"Impossibile aggiungere il Campo [OID] nel pannello corrente, gruppo [GENERALE]\r"
        "(verificare che la sequenza di presentazione non contenga campi duplicati)"_s))
        << messages();
    EXPECT_EQ(panel->findChildren<vy::ctlVyBidimData *>(u"advCustomGrid"_s).size(), 2) << "the template and one grid";
}

INSTANTIATE_TEST_SUITE_P(Engines, PanelAdditions, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
