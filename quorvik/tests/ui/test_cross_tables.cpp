// The cross-table control on the program's real archive, both engines, bound
// as the price-list and tax windows bind it: the sectors (rows) by the
// price lists through their default mark-ups, and by the tax types through
// their default taxes, with totals, a department criterion and the widths
// the user chose kept for the next window.
//
// The shop, worked out by hand: the archive's own empty sector and 29 more
// ("Settore 01" ... "Settore 29", odd ones in the department Alimentari,
// even ones in Casalinghi); the price lists "< BASE >" and "Listino 1" ...
// "Listino 5"; sector k marks list j up by 10 j + k percent when k + j is
// even. The tax types COBAT, RAEE (the archive's) and "Tassa 1" ... "Tassa
// 4"; sector k pays COBAT 0.10 + k/100, RAEE 0.20 + k/100 and Tassa 1
// 0.30 + k/100: its row total is 0.60 + 3k/100, and over k = 1..29 (whose sum
// is 435) the columns total 2.90 + 4.35 = 7.25, 5.80 + 4.35 = 10.15 and
// 8.70 + 4.35 = 13.05, 30.45 in all. The odd sectors alone (sum of k 225):
// 1.50 + 2.25 = 3.75, 3.00 + 2.25 = 5.25, 4.50 + 2.25 = 6.75, 15.75 in all.

#include "../tables/articles/ShopFixture.h"
#include "../support/SharedChecks.h"

#include "vy_data_panel_manager/ctlVyBidimData.h"

#include "kestrel_forms/entry/frmDataGrid.h"
#include "kestrel_forms/tests/FormsTestSupport.h"

#include "forms_common/clsGridSetting.h"
#include "forms_common/modForm_config.h"

#include "ui/data/FlexGrid.h"
#include "ui/runtime/PropertyBag.h"
#include "ui/data/DataGrid.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/SendKeys.h"
#include "ui/testing/UiTestSupport.h"

#include "testing/ScopedEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

namespace {

using namespace Qt::StringLiterals;

class CrossTables : public qvtest::Shop {
protected:
    void SetUp() override
    {
        Shop::SetUp();
        ui::setPrompts(prompts);
        open();
        QFile::remove(modForm::GetConfigINIFile());
        QDir().mkpath(QFileInfo(modForm::GetConfigINIFile()).path());
        food = add("Reparti", {{"Descrizione", "Alimentari"}});
        const com::Variant home = add("Reparti", {{"Descrizione", "Casalinghi"}});
        for (int j = 1; j <= 5; ++j)
            lists[j] = add("Listini", {{"Descrizione", com::Variant(u"Listino "_s + QString::number(j))}});
        for (int j = 1; j <= 4; ++j) add("TipiTassa", {{"Descrizione", com::Variant(u"Tassa "_s + QString::number(j))}, {"Tipo", 0}});
        const QString taxKinds[] = {u"COBAT"_s, u"RAEE"_s, u"Tassa 1"_s};
        for (int k = 1; k <= 29; ++k) {
            const QString name = u"Settore "_s + QString::number(k).rightJustified(2, u'0');
            const com::Variant sector =
                add("Settori", {{"Descrizione", com::Variant(name)},
                                {"Reparto", com::Variant(u"OID:"_s + (k % 2 ? food : home).toString())}});
            auto sectorRow = complete(u"Settori"_s, u"OID="_s + sector.toString());
            for (int j = 1; j <= 5; ++j)
                if ((k + j) % 2 == 0)
                    sectorRow->AddReferenceRow(u"ListiniPredefiniti"_s,
                                         {{u"Listino"_s, com::Variant(u"OID:"_s + lists[j].toString())},
                                          {u"PercentualeRicarico"_s, com::Variant(double(10 * j + k))}});
            QStringList taxes;
            for (int t = 0; t < 3; ++t) {
                const auto kind = row(u"TipiTassa"_s, u"Descrizione"_s, taxKinds[t]);
                const com::Currency amount = com::Currency::fromDouble(0.10 * (t + 1) + k / 100.0);
                taxes << add("ImportiTasse", {{"Tipo", com::Variant(u"OID:"_s + kind->RowOID().toString())},
                                              {"Importo", com::Variant(amount)}})
                             .toString();
            }
            sectorRow->SetReference(u"TassePredefinite"_s, com::Variant(u"OID:"_s + taxes.join(u',')));
        }
        host.setObjectName(u"frmTasse"_s);
        host.resize(900, 700);
        grid = newGrid();
        host.show();
        ui::testing::settle();
    }
    void TearDown() override
    {
        delete grid;
        ui::setPrompts(nullptr);
        Shop::TearDown();
    }

    vy::ctlVyBidimData *newGrid()
    {
        auto *g = new vy::ctlVyBidimData(&host);
        g->setGeometry(0, 0, 880, 680);
        g->show();
        QObject::connect(g, &vy::ctlVyBidimData::OnRebuildStart, g, [this] { rebuilds << u"start"_s; });
        QObject::connect(g, &vy::ctlVyBidimData::OnRebuildEnd, g, [this] { rebuilds << u"end"_s; });
        return g;
    }
    /// The sectors by description, restricted to a department when one is given.
    std::shared_ptr<clsDataSource> sectors(const com::Variant &department = com::Variant())
    {
        auto ds = table(u"Settori"_s)->GetDataSource(cn, oqoSimple, false, QString(), u"Descrizione"_s);
        if (!department.isEmpty())
            ds->setSelWhere(ds->ColRefQueryString(u"Reparto"_s, true, department, omcMatchEqual));
        return ds;
    }
    /// The windows' binding: a row per sector, a column per item of the X table.
    void bindAs(const QString &xTable, const QString &values, const QString &reference, bool taxes,
                const com::Variant &department = com::Variant())
    {
        base = sectors(department);
        auto xItems = base->GetDataSource(xTable, oqoSimple);
        auto yItems = base->Clone(true);
        std::shared_ptr<kforms::clsGridSetting> noSetting;
        if (taxes)
            grid->SetDataEx(base, values, reference, u"OID"_s, {}, com::Variant::missing(), xItems, yItems, noSetting,
                            false, false, oxyOnlyRows, oxyNone);
        else
            grid->SetData(base, values, reference, u"OID"_s, {}, com::Variant::missing(), xItems, yItems, noSetting,
                          false, false, false);
    }
    /// The text of the cell of a sector's row and an item's column (by captions).
    QString cell(const QString &rowStart, const QString &column) const
    {
        const ui::MSFlexGrid &g = *grid->InternalGrid();
        for (int r = g.FixedRows(); r < g.Rows(); ++r) {
            if (!g.TextMatrix(r, 0).startsWith(rowStart)) continue;
            for (int c = g.FixedCols(); c < g.Cols(); ++c)
                if (g.TextMatrix(0, c) == column) return g.TextMatrix(r, c);
            return u"<no column "_s + column + u">"_s;
        }
        return u"<no row "_s + rowStart + u">"_s;
    }
    /// Types the keys into the current cell (the editor opens at the first) and commits them with Enter.
    void typeIntoCell(const com::Variant &y, const com::Variant &x, const QString &keys)
    {
        host.activateWindow();
        grid->InternalGrid()->setFocus();
        ui::testing::settle();
        grid->MoveToItem(y, x);
        ui::testing::settle();
        for (const QChar key : keys) QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ui::testing::settle();
    }
    /// A tax type's amounts in the archive, sorted, with the sectors that pay each.
    QStringList taxRows(const QString &kind)
    {
        QStringList out;
        const com::Variant type = row(u"TipiTassa"_s, u"Descrizione"_s, kind)->RowOID();
        auto amounts = complete(u"ImportiTasse"_s, u"OID_Tipo="_s + type.toString());
        for (bool more = !amounts->DataEmpty(); more; more = amounts->RowNext()) {
            QStringList payers;
            auto sectors = complete(u"Settori"_s);
            for (bool s = !sectors->DataEmpty(); s; s = sectors->RowNext()) {
                auto taxes = sectors->GetReference(u"TassePredefinite"_s);
                for (bool t = !taxes->DataEmpty() && taxes->RowFirst(); t; t = taxes->RowNext())
                    if (taxes->RowOID().toString() == amounts->RowOID().toString())
                        payers << sectors->ColValueStr(u"Descrizione"_s);
            }
            out << amounts->ColValueStr(u"Importo"_s) + u" "_s + payers.join(u',');
        }
        out.sort();
        return out;
    }

    QStringList headers() const
    {
        QStringList out;
        const ui::MSFlexGrid &g = *grid->InternalGrid();
        for (int c = g.FixedCols(); c < g.Cols(); ++c) out << g.TextMatrix(0, c);
        return out;
    }

    /// The messages shown, one a line.
    std::string messages() const
    {
        return qvtest::promptTexts(*prompts).join(QLatin1Char('\n')).toStdString();
    }

    quorviktest::ScopedUserFolders folders;
    std::shared_ptr<ui::RecordingPrompts> prompts = std::make_shared<ui::RecordingPrompts>();
    QWidget host;
    vy::ctlVyBidimData *grid = nullptr;
    std::shared_ptr<clsDataSource> base;
    com::Variant food;
    std::map<int, com::Variant> lists;
    QStringList rebuilds;
};

TEST_P(CrossTables, SectorsByPriceListsShowTheirMarkUps)
{
    bindAs(u"Listini"_s, u"PercentualeRicarico"_s, u"ListiniPredefiniti"_s, false);

    EXPECT_EQ(headers(), (QStringList{u"< BASE >"_s, u"Listino 1"_s, u"Listino 2"_s, u"Listino 3"_s, u"Listino 4"_s,
                                      u"Listino 5"_s}))
        << messages();
    EXPECT_EQ(grid->GetGridValueRows(), 30);
    EXPECT_EQ(grid->GetGridValueCols(), 6);
    EXPECT_EQ(cell(u"Settore 07"_s, u"Listino 3"_s), u"37"_s);
    EXPECT_EQ(cell(u"Settore 07"_s, u"Listino 2"_s), QString()) << "7 + 2 is odd";
    EXPECT_EQ(cell(u"Settore 28"_s, u"Listino 4"_s), u"68"_s);
    EXPECT_EQ(cell(u"Settore 28"_s, u"< BASE >"_s), QString());
    EXPECT_EQ(grid->InternalGrid()->Cols(), 7) << "no totals column";
    EXPECT_EQ(rebuilds, (QStringList{u"start"_s, u"end"_s}));
}

TEST_P(CrossTables, SectorsByTaxTypesTotalTheirRowsAndTheGrid)
{
    bindAs(u"TipiTassa"_s, u"Importo"_s, u"TassePredefinite"_s, true);

    EXPECT_EQ(headers(), (QStringList{u"COBAT"_s, u"RAEE"_s, u"Tassa 1"_s, u"Tassa 2"_s, u"Tassa 3"_s, u"Tassa 4"_s,
                                      u"[ TOT ]"_s}));
    EXPECT_EQ(grid->GetGridValueRows(), 30);
    EXPECT_EQ(cell(u"Settore 01"_s, u"COBAT"_s), u"0,11"_s);
    EXPECT_EQ(cell(u"Settore 01"_s, u"[ TOT ]"_s), u"0,63"_s);
    EXPECT_EQ(cell(u"Settore 29"_s, u"Tassa 1"_s), u"0,59"_s);
    EXPECT_EQ(cell(u"Settore 29"_s, u"[ TOT ]"_s), u"1,47"_s);
    EXPECT_EQ(cell(u"Settore 10"_s, u"Tassa 2"_s), QString());

    grid->setShowColTotals(true);

    EXPECT_EQ(cell(u"[ TOT ]"_s, u"COBAT"_s), u"7,25"_s);
    EXPECT_EQ(cell(u"[ TOT ]"_s, u"RAEE"_s), u"10,15"_s);
    EXPECT_EQ(cell(u"[ TOT ]"_s, u"Tassa 1"_s), u"13,05"_s);
    EXPECT_EQ(cell(u"[ TOT ]"_s, u"Tassa 2"_s), QString());
    EXPECT_EQ(cell(u"[ TOT ]"_s, u"[ TOT ]"_s), u"30,45"_s);
}

TEST_P(CrossTables, TheAxesTurnedShowTheTaxTypesByRowAndTheSectorsByColumn)
{
    base = sectors(food);
    auto xItems = base->Clone(true);
    auto yItems = base->GetDataSource(u"TipiTassa"_s, oqoSimple);
    std::shared_ptr<kforms::clsGridSetting> noSetting;

    grid->SetDataEx(base, u"Importo"_s, u"OID"_s, u"TassePredefinite"_s, {}, com::Variant::missing(), xItems, yItems,
                    noSetting, false, false, oxyAll, oxyNone);

    EXPECT_EQ(grid->GetGridValueRows(), 6) << messages();
    EXPECT_EQ(grid->GetGridValueCols(), 15);
    const ui::MSFlexGrid &g = *grid->InternalGrid();
    EXPECT_EQ(g.TextMatrix(1, 0), u"COBAT"_s);
    EXPECT_TRUE(g.TextMatrix(0, 1).startsWith(u"Settore 01"_s)) << g.TextMatrix(0, 1).toStdString();
    EXPECT_EQ(g.TextMatrix(1, 1), u"0,11"_s);
    EXPECT_EQ(g.TextMatrix(3, 15), u"0,59"_s) << "Tassa 1 of the sector 29";
    EXPECT_EQ(g.TextMatrix(1, 16), u"3,75"_s) << "COBAT over the department";
    EXPECT_EQ(g.TextMatrix(7, 16), u"15,75"_s);
}

TEST_P(CrossTables, ADepartmentCriterionRestrictsTheRows)
{
    bindAs(u"TipiTassa"_s, u"Importo"_s, u"TassePredefinite"_s, true, food);
    grid->setShowColTotals(true);

    EXPECT_EQ(grid->GetGridValueRows(), 15);
    EXPECT_EQ(cell(u"Settore 02"_s, u"COBAT"_s), u"<no row Settore 02>"_s);
    EXPECT_EQ(cell(u"[ TOT ]"_s, u"COBAT"_s), u"3,75"_s);
    EXPECT_EQ(cell(u"[ TOT ]"_s, u"RAEE"_s), u"5,25"_s);
    EXPECT_EQ(cell(u"[ TOT ]"_s, u"Tassa 1"_s), u"6,75"_s);
    EXPECT_EQ(cell(u"[ TOT ]"_s, u"[ TOT ]"_s), u"15,75"_s);
}

TEST_P(CrossTables, RebuildsComeInPairsAndChosenWidthsComeBack)
{
    bindAs(u"TipiTassa"_s, u"Importo"_s, u"TassePredefinite"_s, true);
    grid->Refresh();
    bindAs(u"TipiTassa"_s, u"Importo"_s, u"TassePredefinite"_s, true, food);

    EXPECT_EQ(rebuilds, (QStringList{u"start"_s, u"end"_s, u"start"_s, u"end"_s, u"start"_s, u"end"_s}));

    // A window made anew binds once, as the one whose widths the user set:
    // the settings are those of the same table and context.
    delete grid;
    grid = newGrid();
    bindAs(u"TipiTassa"_s, u"Importo"_s, u"TassePredefinite"_s, true);
    ui::MSFlexGrid &g = *grid->InternalGrid();
    g.setColWidth(0, 3000);
    g.setColWidth(g.FixedCols() + 1, 1500);   // RAEE
    grid->AcquireGridSettings();
    delete grid;
    grid = newGrid();
    bindAs(u"TipiTassa"_s, u"Importo"_s, u"TassePredefinite"_s, true);

    EXPECT_EQ(grid->InternalGrid()->ColWidth(0), 3000);
    EXPECT_EQ(grid->InternalGrid()->ColWidth(grid->InternalGrid()->FixedCols() + 1), 1500);
    ui::testing::settle();
    if (GetParam().kind == krxtSQLite) ui::testing::saveWindowArtifact(&host, u"ctlVyBidimData-frmTasse.png"_s);
}

TEST_P(CrossTables, ACellOfAPriceListIsItsSectorsElementFoundOrAdded)
{
    bindAs(u"Listini"_s, u"PercentualeRicarico"_s, u"ListiniPredefiniti"_s, false);
    const com::Variant sector7 = row(u"Settori"_s, u"Descrizione"_s, u"Settore 07"_s)->RowOID();

    grid->MoveToItem(sector7, lists[3]);
    ASSERT_TRUE(grid->TestItemExistence()) << messages();
    auto element = grid->GetItemData();
    ASSERT_TRUE(element);
    EXPECT_EQ(element->ColValueNum(u"PercentualeRicarico"_s).toDouble(), 37.0);
    EXPECT_EQ(base->RowOID(false).toString(), sector7.toString()) << "the base stands on the cell's sector";

    // No mark-up of the sector 7 on the list 2 yet: the element is started in
    // the sector's price lists, with the list of its column.
    grid->MoveToItem(sector7, lists[2]);
    ASSERT_FALSE(grid->TestItemExistence());
    element = grid->GetItemData();
    ASSERT_TRUE(element);
    ASSERT_TRUE(element->RowAdding());
    EXPECT_EQ(element->ColReferenceOID(u"Listino"_s, false).toString(), lists[2].toString());
    element->setColValue(u"PercentualeRicarico"_s, com::Variant(35.0));
    element->UpdateRow();
    grid->RefreshCell(-1, -1);

    EXPECT_EQ(cell(u"Settore 07"_s, u"Listino 2"_s), u"35"_s) << messages();
    EXPECT_EQ(complete(u"Settori"_s, u"OID="_s + sector7.toString())
                  ->GetReference(u"ListiniPredefiniti"_s)
                  ->RowCount(true),
              4) << "the lists 1, 3 and 5, and now 2";
    EXPECT_TRUE(grid->TestItemExistence());

    // Delete takes the element out of the sector's price lists.
    const com::Variant sector28 = row(u"Settori"_s, u"Descrizione"_s, u"Settore 28"_s)->RowOID();
    grid->MoveToItem(sector28, lists[4]);
    prompts->answerMsgBox(ui::vbYes);
    QTest::keyClick(grid->InternalGrid(), Qt::Key_Delete);

    EXPECT_EQ(messages(), "Confermi l'eliminazione ?");
    EXPECT_EQ(cell(u"Settore 28"_s, u"Listino 4"_s), QString());
    EXPECT_EQ(cell(u"Settore 28"_s, u"Listino 2"_s), u"48"_s) << "10 x 2 + 28";
    EXPECT_EQ(complete(u"Settori"_s, u"OID="_s + sector28.toString())
                  ->GetReference(u"ListiniPredefiniti"_s)
                  ->RowCount(true),
              1) << "the list 2 is left";
}

TEST_P(CrossTables, AMarkUpTypedIntoThePriceListGridIsAddedToTheSectorAndStepped)
{
    grid->ReadProperties(ui::PropertyBag());
    bindAs(u"Listini"_s, u"PercentualeRicarico"_s, u"ListiniPredefiniti"_s, false);
    const com::Variant sector7 = row(u"Settori"_s, u"Descrizione"_s, u"Settore 07"_s)->RowOID();
    host.activateWindow();
    grid->InternalGrid()->setFocus();
    ui::testing::settle();
    grid->MoveToItem(sector7, lists[2]);
    ui::testing::settle();
    const auto markUps = [&] {
        QStringList out;
        auto lists7 = complete(u"Settori"_s, u"OID="_s + sector7.toString())->GetReference(u"ListiniPredefiniti"_s);
        for (lists7->RowFirst(); !lists7->EOF_(); lists7->RowNext())
            out << lists7->ColValueStr(u"Listino"_s) + u" "_s + lists7->ColValueStr(u"PercentualeRicarico"_s);
        out.sort();
        return out;
    };

    for (const char key : {'3', '5'}) QTest::keyClick(QApplication::focusWidget(), key);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    EXPECT_EQ(markUps(), (QStringList{u"Listino 1 17"_s, u"Listino 2 35"_s, u"Listino 3 37"_s, u"Listino 5 57"_s}))
        << messages();
    EXPECT_EQ(cell(u"Settore 07"_s, u"Listino 2"_s), u"35"_s);

    // Back on the cell, "+" steps the mark-up and Escape drops what was typed.
    grid->MoveToItem(sector7, lists[2]);
    QTest::keyClick(QApplication::focusWidget(), '+');
    EXPECT_EQ(cell(u"Settore 07"_s, u"Listino 2"_s), u"36"_s);
    EXPECT_TRUE(markUps().contains(u"Listino 2 36"_s));
    QTest::keyClick(QApplication::focusWidget(), '9');
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(cell(u"Settore 07"_s, u"Listino 2"_s), u"36"_s);
    EXPECT_TRUE(markUps().contains(u"Listino 2 36"_s));
    EXPECT_TRUE(prompts->msgBoxes().empty()) << messages();
}

// The tax amounts are not the sectors' own: two sectors may pay the same
// amount row. A new amount typed for one sector goes into a row of its own,
// which takes the old one's place in that sector alone.
TEST_P(CrossTables, AnAmountTwoSectorsShareIsChangedForTheSectorTypedIntoAlone)
{
    const com::Variant tax2 = row(u"TipiTassa"_s, u"Descrizione"_s, u"Tassa 2"_s)->RowOID();
    const com::Variant shared = add("ImportiTasse", {{"Tipo", com::Variant(u"OID:"_s + tax2.toString())},
                                                     {"Importo", com::Variant(com::Currency::fromDouble(0.50))}});
    com::Variant sector[5];
    for (int k : {3, 4}) {
        sector[k] = row(u"Settori"_s, u"Descrizione"_s, u"Settore 0"_s + QString::number(k))->RowOID();
        complete(u"Settori"_s, u"OID="_s + sector[k].toString())
            ->SetReference(u"TassePredefinite"_s, com::Variant(u"OID:"_s + shared.toString()));
    }
    grid->ReadProperties(ui::PropertyBag());
    bindAs(u"TipiTassa"_s, u"Importo"_s, u"TassePredefinite"_s, true);
    // Sector k pays 0.60 + 3k/100 besides.
    ASSERT_EQ(cell(u"Settore 03"_s, u"[ TOT ]"_s), u"1,19"_s) << messages();

    typeIntoCell(sector[3], tax2, u"0,75"_s);

    EXPECT_EQ(cell(u"Settore 03"_s, u"Tassa 2"_s), u"0,75"_s) << messages();
    EXPECT_EQ(cell(u"Settore 03"_s, u"[ TOT ]"_s), u"1,44"_s);
    EXPECT_EQ(cell(u"Settore 04"_s, u"Tassa 2"_s), u"0,5"_s);
    EXPECT_EQ(taxRows(u"Tassa 2"_s), (QStringList{u"0,5 Settore 04"_s, u"0,75 Settore 03"_s}));
    EXPECT_TRUE(prompts->msgBoxes().empty()) << messages();
    EXPECT_EQ(complete(u"ImportiTasse"_s, u"OID="_s + shared.toString())->ColValueStr(u"Importo"_s), u"0,5"_s);

    // The other sector typing the amount that now has a row of its own:
    // its amount row itself is written and refused, as its key is taken;
    // the refused value is dropped and every cell keeps what it showed.
    typeIntoCell(sector[4], tax2, u"0,75"_s);

    EXPECT_EQ(cell(u"Settore 04"_s, u"Tassa 2"_s), u"0,5"_s) << messages();
    EXPECT_EQ(cell(u"Settore 04"_s, u"[ TOT ]"_s), u"1,22"_s);
    EXPECT_EQ(taxRows(u"Tassa 2"_s), (QStringList{u"0,5 Settore 04"_s, u"0,75 Settore 03"_s}));
    EXPECT_TRUE(QString::fromStdString(messages()).contains(u"Errore di chiavi duplicate"_s)) << messages();
    EXPECT_EQ(cell(u"Settore 03"_s, u"Tassa 2"_s), u"0,75"_s);
}

// Three articles of a sector at one rate of VAT stand behind one cell of
// the sector by VAT grid of their minimum stocks: 1, 2 and 3 (6).
TEST_P(CrossTables, AStockOverThreeArticlesIsSharedOutOrPutOnTheArticleChosen)
{
    const com::Variant sector5 = row(u"Settori"_s, u"Descrizione"_s, u"Settore 05"_s)->RowOID();
    const com::Variant vat10 = row(u"CodiciIva"_s, u"Codice"_s, u"IVA10"_s)->RowOID();
    com::Variant article[3];
    for (int i = 0; i < 3; ++i)
        article[i] = add("Articoli", {{"Codice", com::Variant(u"SM"_s + QString::number(i + 1))},
                                      {"Descrizione", com::Variant(u"Scorta "_s + QString::number(i + 1))},
                                      {"Settore", com::Variant(u"OID:"_s + sector5.toString())},
                                      {"IVA", com::Variant(u"OID:"_s + vat10.toString())},
                                      {"PrezzoVendita", com::Variant(com::Currency::fromDouble(2.50))},
                                      {"ScortaMinima", com::Variant(int32_t(i + 1))}});
    const auto stocks = [&] {
        QStringList out;
        for (const auto &oid : article)
            out << complete(u"Articoli"_s, u"OID="_s + oid.toString())->ColValueStr(u"ScortaMinima"_s);
        return out.join(u' ');
    };
    grid->ReadProperties(ui::PropertyBag());
    base = table(u"Articoli"_s)->GetDataSource(cn, oqoSimple, false, QString(), u"Codice"_s);
    auto xItems = base->GetDataSource(u"CodiciIva"_s, oqoSimple);
    auto yItems = base->GetDataSource(u"Settori"_s, oqoSimple);
    std::shared_ptr<kforms::clsGridSetting> noSetting;
    grid->SetDataEx(base, u"ScortaMinima"_s, u"IVA"_s, u"Settore"_s, {}, com::Variant::missing(), xItems, yItems,
                    noSetting, false, false, oxyNone, oxyNone);
    grid->MoveToItem(sector5, vat10);
    ASSERT_EQ(grid->CurrentVaue().toString(), u"6"_s) << messages();
    const QString question = u"La variazione coinvolge 3 elementi...\r\rSelezionare quello da modificare ?"_s;

    // No: the 10 more shared out, shares of 3 and the last article taking 4.
    prompts->answerMsgBox(ui::vbNo);
    typeIntoCell(sector5, vat10, u"16"_s);

    ASSERT_EQ(prompts->msgBoxes().size(), 1u) << messages();
    EXPECT_EQ(prompts->msgBoxes().back().prompt, question);
    EXPECT_EQ(stocks(), u"4 5 7"_s);
    grid->MoveToItem(sector5, vat10);
    EXPECT_EQ(grid->CurrentVaue().toString(), u"16"_s);

    // Yes: the article picked in the row list, the second, takes the 4 more.
    prompts->answerMsgBox(ui::vbYes);
    int listed = 0;
    QString first;
    kftest::whenShown<kforms::frmDataGrid>([&](kforms::frmDataGrid &list) {
        ui::testing::settle();
        listed = list.DataSource()->RowCount(true);
        first = list.DataSource()->ColValueStr(u"Codice"_s);
        auto *rows = list.findChild<ui::DataGrid *>(u"dgView"_s);
        ASSERT_TRUE(rows);
        rows->setFocus();
        ui::testing::settle();
        ui::SendKeys(u"{DOWN}{ENTER}"_s);
        ui::testing::settle();
    });
    typeIntoCell(sector5, vat10, u"20"_s);

    EXPECT_EQ(prompts->msgBoxes().size(), 2u) << messages();
    EXPECT_EQ(listed, 3) << "the cell's articles alone";
    EXPECT_EQ(first, u"SM1"_s);
    EXPECT_EQ(stocks(), u"4 9 7"_s);
    grid->MoveToItem(sector5, vat10);
    EXPECT_EQ(grid->CurrentVaue().toString(), u"20"_s);
}

INSTANTIATE_TEST_SUITE_P(Engines, CrossTables, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
