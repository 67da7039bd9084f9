// The two windows of what a sector hands to its articles, on the program's
// real archive, both engines: the mark-ups of the price lists by sector and
// the tax amounts by sector, the department choice, the row lists and the
// closing of each.
//
// The shop: the archive's own empty sector and three more, Pane and Latte
// in the department Alimentari, Pentole in Casalinghi; the price lists
// "< BASE >" (the archive's), "Listino 1" and "Listino 2"; Pane marks list 1
// up by 30 %, Latte list 2 by 25 %, Pentole list 1 by 40 %. The tax types
// COBAT and RAEE (the archive's): Pentole pays 0.50 and 0.25, 0.75 in all.

#include "../tables/articles/ShopFixture.h"
#include "../support/SharedChecks.h"

#include "quorvik/ui/documents/frmListini.h"

#include "kestrel_forms/entry/frmDataGrid.h"
#include "kestrel_forms/tests/FormsTestSupport.h"
#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel_manager/ctlVyBidimData.h"
#include "vy_data_panel_manager/ctlVyDataSelection.h"

#include "forms_common/modForm_config.h"

#include "ui/data/FlexGrid.h"
#include "ui/design/FormDesign.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/Prompts.h"
#include "ui/testing/UiTestSupport.h"

#include "testing/ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>

namespace {

using namespace Qt::StringLiterals;

// ---- the layout, without widgets ------------------------------------------------------

TEST(SectorDefaultsLayout, TheGridFillsWhatTheTwoFramesLeave)
{
    struct Case {
        double width, height;
        ui::TwipsRect grid, bottom;
    } const cases[] = {
        {9600, 6600, {0, 555, 9600, 5445}, {0, 6000, 9600, 600}},
        {12000, 3000, {0, 555, 12000, 1845}, {0, 2400, 12000, 600}},
    };
    for (const Case &c : cases) {
        const quorvik::SectorDefaultsLayout at = quorvik::ArrangeSectorDefaults(c.width, c.height, 555, 600);
        EXPECT_EQ(at.top, (ui::TwipsRect{0, 0, c.width, 555}));
        EXPECT_EQ(at.grid, c.grid);
        EXPECT_EQ(at.bottom, c.bottom);
        EXPECT_EQ(at.lineX2, c.width);
    }
}

// ---- the windows ------------------------------------------------------------------

class SectorDefaults : public qvtest::Shop {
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
        const com::Variant list1 = add("Listini", {{"Descrizione", "Listino 1"}});
        const com::Variant list2 = add("Listini", {{"Descrizione", "Listino 2"}});
        const auto sector = [&](const char *name, const com::Variant &department, const com::Variant &list,
                                double markup) {
            const com::Variant oid =
                add("Settori", {{"Descrizione", name}, {"Reparto", com::Variant(u"OID:"_s + department.toString())}});
            complete(u"Settori"_s, u"OID="_s + oid.toString())
                ->AddReferenceRow(u"ListiniPredefiniti"_s, {{u"Listino"_s, com::Variant(u"OID:"_s + list.toString())},
                                                            {u"PercentualeRicarico"_s, com::Variant(markup)}});
            return oid;
        };
        pane = sector("Pane", food, list1, 30);
        latte = sector("Latte", food, list2, 25);
        pentole = sector("Pentole", home, list1, 40);
        const auto tax = [&](const char *kind, double amount) {
            const auto type = row(u"TipiTassa"_s, u"Descrizione"_s, QString::fromUtf8(kind));
            return add("ImportiTasse", {{"Tipo", com::Variant(u"OID:"_s + type->RowOID().toString())},
                                        {"Importo", com::Variant(com::Currency::fromDouble(amount))}})
                .toString();
        };
        const QString taxes = tax("COBAT", 0.50) + u',' + tax("RAEE", 0.25);
        complete(u"Settori"_s, u"OID="_s + pentole.toString())
            ->SetReference(u"TassePredefinite"_s, com::Variant(u"OID:"_s + taxes));
        owner.resize(600, 400);
        owner.show();
        ui::testing::settle();
    }
    void TearDown() override
    {
        delete quorvik::frmListini::existing();
        delete quorvik::frmTasse::existing();
        ui::setPrompts(nullptr);
        Shop::TearDown();
    }

    template <class W>
    W &edit()
    {
        QWidget *by = &owner;
        W::Edit(by);
        ui::testing::settle();
        W *window = W::existing();
        EXPECT_TRUE(window && window->isVisible());
        // A person works in the window once it has the keyboard: under a
        // window manager that comes a moment after it shows, and a control
        // given the focus before then is never told it has it. (QTest's wait
        // answers already while the owner still has the keyboard.)
        EXPECT_TRUE(ui::testing::waitUntilActive(window));
        return *window;
    }
    template <class T>
    static T *control(QWidget &window, const char *name)
    {
        return ui::control<T>(&window, name);
    }
    static int rows(quorvik::SectorDefaultsForm &window) { return window.Grid()->GetGridValueRows(); }
    /// The text of the cell of a sector's row and an item's column (by captions).
    static QString cell(quorvik::SectorDefaultsForm &window, const QString &sector, const QString &column)
    {
        const ui::MSFlexGrid &g = *window.Grid()->InternalGrid();
        for (int r = g.FixedRows(); r < g.Rows(); ++r) {
            if (!g.TextMatrix(r, 0).startsWith(sector)) continue;
            for (int c = g.FixedCols(); c < g.Cols(); ++c)
                if (g.TextMatrix(0, c) == column) return g.TextMatrix(r, c);
            return u"<no column "_s + column + u">"_s;
        }
        return u"<no row "_s + sector + u">"_s;
    }
    static QStringList headers(quorvik::SectorDefaultsForm &window)
    {
        QStringList out;
        const ui::MSFlexGrid &g = *window.Grid()->InternalGrid();
        for (int c = g.FixedCols(); c < g.Cols(); ++c) out << g.TextMatrix(0, c);
        return out;
    }
    QStringList said() const { return qvtest::promptTexts(*prompts); }

    quorviktest::ScopedUserFolders folders;
    std::shared_ptr<ui::RecordingPrompts> prompts = std::make_shared<ui::RecordingPrompts>();
    QWidget owner;
    com::Variant food, pane, latte, pentole;
};

// The price lists' window starts narrowed to a department that is not
// chosen yet: every sector shows until one is found; unticking forgets it.
TEST_P(SectorDefaults, TheMarkUpsShowEverySectorUntilADepartmentIsFound)
{
    auto &window = edit<quorvik::frmListini>();

    EXPECT_EQ(window.windowTitle(), u"Gestione Percentuali di Ricarico Listini / Settori"_s);
    auto *only = control<ui::CheckBox>(window, "chkSel_Settore");
    auto *department = control<vy::ctlVyDataSelection>(window, "cbsSelReparto");
    EXPECT_EQ(only->Value(), ui::vbChecked);
    EXPECT_TRUE(department->isVisible());
    EXPECT_EQ(headers(window), (QStringList{u"< BASE >"_s, u"Listino 1"_s, u"Listino 2"_s})) << said().join(u'|').toStdString();
    EXPECT_EQ(rows(window), 4) << "the archive's own sector and the three";
    EXPECT_EQ(cell(window, u"Pane"_s, u"Listino 1"_s), u"30"_s);
    EXPECT_EQ(cell(window, u"Latte"_s, u"Listino 2"_s), u"25"_s);
    EXPECT_EQ(cell(window, u"Pentole"_s, u"Listino 1"_s), u"40"_s);
    EXPECT_EQ(cell(window, u"Pentole"_s, u"Listino 2"_s), QString());

    // The hidden panel manager is what the department choice and the grid
    // bind to on their first focus.
    auto *manager = control<QWidget>(window, "pnlManager");
    EXPECT_FALSE(manager->isVisible());
    for (QWidget *bound : {static_cast<QWidget *>(department), static_cast<QWidget *>(window.Grid())}) {
        bound->setFocus(Qt::OtherFocusReason);
        ui::testing::settle();
    }
    EXPECT_EQ(department->DataPanelManger(), manager);
    EXPECT_EQ(window.Grid()->DataPanelManger(), manager);

    com::Variant found = food;
    department->setSelectedOID(found);
    emit department->OnSearchFound(found);

    EXPECT_EQ(rows(window), 2);
    EXPECT_EQ(cell(window, u"Pentole"_s, u"Listino 1"_s), u"<no row Pentole>"_s);
    EXPECT_EQ(cell(window, u"Pane"_s, u"Listino 1"_s), u"30"_s);

    // A second Edit while it is open: the same window, bound again.
    QWidget *by = &owner;
    quorvik::frmListini::Edit(by);
    EXPECT_EQ(quorvik::frmListini::existing(), &window);

    only->setValue(ui::vbUnchecked);
    EXPECT_FALSE(department->isVisible());
    EXPECT_TRUE(department->SelectedOID().isNull() || department->SelectedOID().isEmpty());
    EXPECT_EQ(rows(window), 4);

    only->setValue(ui::vbChecked);
    EXPECT_TRUE(department->isVisible());
    EXPECT_EQ(rows(window), 4) << "ticked alone, nothing narrows yet";
    EXPECT_TRUE(said().isEmpty()) << said().join(u'|').toStdString();
    if (GetParam().kind == krxtSQLite) ui::testing::saveWindowArtifact(&window, u"frmListini.png"_s);

    QPointer<QWidget> alive(&window);
    control<vy::ctlVyCommand>(window, "cmdClose")->Click();
    ui::testing::settle();
    EXPECT_TRUE(said().isEmpty()) << "the price lists close without a question";
    EXPECT_FALSE(alive) << "closing makes the next Edit start anew";
}

// A price list added in the row list becomes a column of the grid that is
// built again when the list closes.
TEST_P(SectorDefaults, APriceListAddedInItsListBecomesAColumn)
{
    auto &window = edit<quorvik::frmListini>();
    QStringList listed;
    kftest::whenShown<kforms::frmDataGrid>([&](kforms::frmDataGrid &list) {
        ui::testing::settle();
        auto ds = list.DataSource();
        for (bool more = ds->RowFirst(); more; more = ds->RowNext()) listed << ds->ColValueStr(u"Descrizione"_s);
        add("Listini", {{"Descrizione", "Listino 3"}});
        list.Unload();
    });

    control<vy::ctlVyCommand>(window, "cmdListini")->Click();
    ui::testing::settle();

    listed.sort();
    EXPECT_EQ(listed, (QStringList{u"< BASE >"_s, u"Listino 1"_s, u"Listino 2"_s}));
    EXPECT_EQ(headers(window), (QStringList{u"< BASE >"_s, u"Listino 1"_s, u"Listino 2"_s, u"Listino 3"_s}));
    EXPECT_EQ(cell(window, u"Pane"_s, u"Listino 1"_s), u"30"_s);
}

// The taxes' window shows every sector with its row total; an amount
// written through the grid is the sector's default tax; closing asks first.
TEST_P(SectorDefaults, TheTaxesTotalTheirRowsTakeAWrittenCellAndAskBeforeClosing)
{
    auto &window = edit<quorvik::frmTasse>();

    EXPECT_EQ(window.windowTitle(), u"Gestione Importi di Tassazione / Contribuzione per Settore"_s);
    EXPECT_EQ(control<ui::CheckBox>(window, "chkSel_Settore")->Value(), ui::vbUnchecked);
    EXPECT_FALSE(control<vy::ctlVyDataSelection>(window, "cbsSelReparto")->isVisible());
    EXPECT_TRUE(control<vy::ctlVyCommand>(window, "cmdRefresh_Articoli")->isVisible());
    EXPECT_EQ(headers(window), (QStringList{u"COBAT"_s, u"RAEE"_s, u"[ TOT ]"_s}));
    EXPECT_EQ(cell(window, u"Pentole"_s, u"COBAT"_s), u"0,5"_s) << "the grid shows no trailing zero";
    EXPECT_EQ(cell(window, u"Pentole"_s, u"[ TOT ]"_s), u"0,75"_s);

    // Latte pays no RAEE yet: the element is started for it and written.
    vy::ctlVyBidimData &grid = *window.Grid();
    const com::Variant raee = row(u"TipiTassa"_s, u"Descrizione"_s, u"RAEE"_s)->RowOID();
    grid.MoveToItem(latte, raee);
    ASSERT_FALSE(grid.TestItemExistence());
    auto element = grid.GetItemData();
    ASSERT_TRUE(element && element->RowAdding());
    element->setColValue(u"Importo"_s, com::Variant(com::Currency::fromDouble(0.30)));
    element->UpdateRow();
    grid.RefreshCell(-1, -1);

    EXPECT_EQ(cell(window, u"Latte"_s, u"RAEE"_s), u"0,3"_s);
    auto taxes = complete(u"Settori"_s, u"OID="_s + latte.toString())->GetReference(u"TassePredefinite"_s);
    ASSERT_EQ(taxes->RowCount(true), 1);
    taxes->RowFirst();
    EXPECT_EQ(taxes->ColValueNum(u"Importo"_s).toCurrency(), com::Currency::fromDouble(0.30));

    const QString warning = u"< ATTENZIONE >\rPer aggiornare gli articoli appartenenti ad un determinato settore per il "
                            u"quale sono stati modificati gli importi di tassazione/contribuzione è necessario premere "
                            u"il tasto [Aggiorna Articoli] in corrispondenza del Settore modificato...\r\rUscire ?"_s;
    QPointer<QWidget> alive(&window);
    prompts->answerMsgBox(ui::vbNo);
    control<vy::ctlVyCommand>(window, "cmdClose")->Click();
    ui::testing::settle();
    EXPECT_EQ(said(), QStringList{warning});
    ASSERT_TRUE(alive && alive->isVisible()) << "No keeps it open";

    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);
    control<vy::ctlVyCommand>(window, "cmdClose")->Click();
    ui::testing::settle();
    EXPECT_EQ(said(), QStringList{warning});
    EXPECT_FALSE(alive);
}

// "&AGGIORNA ARTICOLI" on the grid's current sector runs the article
// update of that sector, which asks first; with no sector in the grid (a
// department without any) it does nothing.
TEST_P(SectorDefaults, TheArticleUpdateWorksOnTheCurrentSector)
{
    auto &window = edit<quorvik::frmTasse>();
    com::Variant empty = add("Reparti", {{"Descrizione", "Vuoto"}});
    control<ui::CheckBox>(window, "chkSel_Settore")->setValue(ui::vbChecked);
    auto *department = control<vy::ctlVyDataSelection>(window, "cbsSelReparto");
    department->ManageSelection(table(u"Reparti"_s)->GetDataSource(cn, u"1=1"_s), QString(), u"Descrizione"_s);
    department->setSelectedOID(empty);
    emit department->OnSearchFound(empty);
    ASSERT_EQ(rows(window), 0);
    control<vy::ctlVyCommand>(window, "cmdRefresh_Articoli")->Click();
    ui::testing::settle();
    EXPECT_TRUE(said().isEmpty()) << said().join(u'|').toStdString();

    control<ui::CheckBox>(window, "chkSel_Settore")->setValue(ui::vbUnchecked);
    ASSERT_EQ(rows(window), 4);
    const com::Variant cobat = row(u"TipiTassa"_s, u"Descrizione"_s, u"COBAT"_s)->RowOID();
    window.Grid()->MoveToItem(pentole, cobat);
    ASSERT_EQ(window.Grid()->GetCurY_OID().toString(), pentole.toString());

    prompts->answerMsgBox(ui::vbCancel);
    control<vy::ctlVyCommand>(window, "cmdRefresh_Articoli")->Click();
    ui::testing::settle();

    ASSERT_EQ(said().size(), 1) << said().join(u'|').toStdString();
    EXPECT_EQ(said()[0], u"< AGGIORNAMENTO TASSE/CONTRIBUTI > \r\rSETTORE: Pentole\r\rVuoi visualizzare gli articoli che "
                         u"verranno aggiornati ?"_s);
}

// A department typed into the price lists' department choice at a person's
// pace through the X server comes in whole and in order, whether a key
// comes while the choice looks the text up or while its list has the
// keyboard.
TEST_P(SectorDefaults, ADepartmentTypedAtAPersonsPaceComesInWholeAndInOrder)
{
    if (!ui::testing::personIsOnX()) GTEST_SKIP() << "a person's pace is only kept through an X server";
    auto &window = edit<quorvik::frmListini>();
    auto *department = control<vy::ctlVyDataSelection>(window, "cbsSelReparto");
    auto *box = department->findChild<QLineEdit *>(u"txtSelContent"_s);
    ASSERT_NE(box, nullptr);
    for (const int msPerKey : {60, 200, 320}) {
        ui::testing::personClicks(box, QPoint(8, box->height() / 2));
        box->selectAll();
        QStringList steps;
        QString typed;
        const auto link = QObject::connect(box, &QLineEdit::textChanged, [&](const QString &now) { steps << now; });
        ui::testing::personTypesAtPace(u"Alimentari"_s, msPerKey, [&] { return box->text() == u"Alimentari"_s; }, [&] {
            typed = box->text();
            // Emptied and its list closed, so that no lookup follows.
            QObject::disconnect(link);
            box->clear();
            department->HelpActivation(vy::shaDeactivate);
        });
        EXPECT_EQ(typed, u"Alimentari"_s) << msPerKey << " ms a key; the box went " << steps.join(u" > "_s).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SectorDefaults, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
