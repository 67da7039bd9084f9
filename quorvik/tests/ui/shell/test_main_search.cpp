// The main window's search bar as a new user meets it, on each engine, over
// "Articoli" with 100,000 articles more than the shop's own, all read by
// the window's grid: typing filters them once after the pause, F3 goes on
// among them, Esc gives them back, an exact code leaves its one row, and a
// code matching nothing is told. The composed-order menu opens the field
// selection once the menu has closed. The bar with each of its menus open
// is kept as pictures (frmMain-search-*.png). Releasing the database lets
// the bar, the grid and the panel go first.

#include "dataview/DataViewFixture.h"
#include "../../support/SharedChecks.h"

#include "quorvik/ui/shell/MainFrame.h"

#include "forms_common/frmFieldSelection.h"
#include "kestrel_forms/tests/FormsTestSupport.h"

#include "vy_data_panel/ctlVyDataPanel.h"
#include "vy_short_search/VyShortSearch.h"
#include "vy_short_search/tests/SearchWindowDriver.h"

#include "ui/controls/Tag.h"
#include "ui/controls/Timer.h"
#include "ui/controls/Toolbar.h"
#include "ui/design/FormDesign.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Prompts.h"
#include "ui/testing/UiTestSupport.h"

#include "database/clsDatabase.h"
#include "table/clsTable.h"

#include "ado/Recordset.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace {

using namespace Qt::StringLiterals;

constexpr int kMore = 100000;
/// One article in a thousand of those added is a screw ("Vite M1000" ...).
constexpr int kScrews = kMore / 1000;

class MainSearch : public qvtest::DataViewWindow {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DataViewWindow::SetUp());
        // The window is the library's notification object, as the program
        // sets it: the bar's reloads reach the status line.
        database->setEventNotificationObject(view().makeNotificationReceiver());
        bar().setInteractiveMode(vy::simAutomatic);
        QObject::connect(&bar(), &vy::VyShortSearch::OnFilter, &bar(),
                         [this](auto &, auto &, bool &) { ++filters; }, Qt::DirectConnection);
        QObject::connect(&bar(), &vy::VyShortSearch::OnRequestedNotFound, &bar(),
                         [this](auto &, bool &) { ++notFound; }, Qt::DirectConnection);
    }

    /// A copy of A1 for each number up to kMore, coded V000001 on, in one
    /// statement; every thousandth a screw.
    void addArticles()
    {
        const bool sqlite = GetParam().kind == krxtSQLite;
        const auto quoted = [sqlite](const QString &name) { return sqlite ? u'"' + name + u'"' : u'`' + name + u'`'; };
        QStringList names, values;
        const auto none = cn->ExecuteQueryDirect(u"SELECT * FROM Articoli WHERE 1 = 0"_s);
        const auto &fields = none->Fields();
        for (int i = 0; i < fields->Count(); ++i) {
            const QString name = fields->Item(com::Variant(int32_t(i)))->Name();
            if (name.compare(u"OID"_s, Qt::CaseInsensitive) == 0) continue;
            names << quoted(name);
            if (name == u"Codice"_s)
                values << (sqlite ? u"printf('V%06d', n.i)"_s : u"CONCAT('V', LPAD(n.i, 6, '0'))"_s);
            else if (name == u"Descrizione"_s)
                values << (sqlite ? u"CASE WHEN n.i % 1000 = 0 THEN 'Vite M' || n.i ELSE 'Articolo ' || n.i END"_s
                                  : u"IF(n.i % 1000 = 0, CONCAT('Vite M', n.i), CONCAT('Articolo ', n.i))"_s);
            else
                values << u"a."_s + quoted(name);
        }
        // The numbers 1 to 100000 from five lists of digits: no recursion,
        // which a server may cap.
        const QString digits = u"(SELECT 0 AS d UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL "
                               u"SELECT 4 UNION ALL SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 "
                               u"UNION ALL SELECT 9)"_s;
        static_assert(kMore == 100000);
        cn->ExecuteQueryDirect(u"INSERT INTO Articoli (%1) SELECT %2 FROM (SELECT 1 + d1.d + 10 * d2.d + 100 * d3.d + "
                               u"1000 * d4.d + 10000 * d5.d AS i FROM %3 d1, %3 d2, %3 d3, %3 d4, %3 d5) n, Articoli a "
                               u"WHERE a.Codice = 'A1'"_s.arg(names.join(u','), values.join(u','), digits));
    }

    vy::VyShortSearch &bar() { return *view().ShortSearch; }
    QLineEdit *text() { return bar().searchEditor(); }
    QComboBox *list(const char *name) { return bar().findChild<QComboBox *>(QString::fromLatin1(name)); }
    ui::TimerControl *timer() { return bar().findChild<ui::TimerControl *>(u"tmInteractive"_s); }
    ui::Toolbar *toolbar() { return bar().findChild<ui::Toolbar *>(u"tbFunc"_s); }
    ui::ButtonMenuPtr entry(const char *button, const char *key)
    {
        return toolbar()->Buttons().Item(com::Variant(QString::fromLatin1(button)))->ButtonMenus().Item(
            com::Variant(QString::fromLatin1(key)));
    }
    std::shared_ptr<clsDataSource> rows() { return view().m_objCurDataSource; }
    QString current(const char *column) { return rows()->ColValueStr(com::Variant(QString::fromLatin1(column))); }
    /// The pause over: the tick the bar's timer would raise.
    void pauseOver()
    {
        ASSERT_TRUE(timer()->Enabled()) << "a search waits for the pause";
        emit timer()->Timer();
        ui::testing::settle();
    }
    QStringList messages() const { return qvtest::promptTexts(*prompts); }

    int filters = 0;
    int notFound = 0;
};

TEST_P(MainSearch, OnArticoliTheBarFiltersSeeksAndFindsAmongTheRowsReadAsAUserWouldExpect)
{
    addArticles();
    show(u"Articoli"_s);
    ui::testing::settle();

    // The window's grid reads a plain table's rows itself: the bar finds
    // them open and works among them, without a row limit.
    ASSERT_EQ(bar().DataSource(), rows());
    ASSERT_FALSE(rows()->DataClosed());
    EXPECT_EQ(rows()->RowCount(true), kMore + 3);
    EXPECT_EQ(bar().MaxElements(), 0);
    EXPECT_FALSE(entry("Search", "MaxRecords")->Enabled());
    EXPECT_EQ(entry("Search", "MaxRecords")->Text(), u"Max elementi"_s);
    EXPECT_TRUE(bar().InteractiveUseFilter());

    // "VITE" typed into the description with the comparison "contained":
    // one filter once the pause is over, none per key.
    bar().setSearchFieldName(u"Descrizione"_s);
    bar().setSearchCompare(omcStrMatchInternal);
    text()->setFocus();
    const int before = filters;
    QTest::keyClicks(text(), u"VITE"_s);
    EXPECT_EQ(filters, before) << "nothing filters while typing";
    EXPECT_EQ(timer()->Interval(), 200);
    pauseOver();
    EXPECT_EQ(filters, before + 1);
    EXPECT_EQ(rows()->RowCount(true), kScrews);
    const QString first = current("Codice");
    EXPECT_TRUE(current("Descrizione").startsWith(u"Vite M"_s)) << current("Descrizione").toStdString();

    // F3 goes on to the next screw.
    QTest::keyClick(text(), Qt::Key_F3);
    EXPECT_NE(current("Codice"), first);
    EXPECT_TRUE(current("Descrizione").startsWith(u"Vite M"_s));

    // Esc gives every row back.
    QTest::keyClick(text(), Qt::Key_Escape);
    ui::testing::settle();
    EXPECT_EQ(rows()->RowCount(true), kMore + 3);
    EXPECT_TRUE(text()->text().isEmpty());

    // "==" on the code, chosen by typing "=" in the comparison list: Enter
    // leaves the one article.
    bar().setSearchFieldName(u"Codice"_s);
    list("cboCompareType")->setFocus();
    QTest::keyClick(list("cboCompareType"), Qt::Key_Equal);
    ASSERT_EQ(bar().SearchCompare(), omcMatchEqual);
    text()->setFocus();
    QTest::keyClicks(text(), u"V050000"_s);
    QTest::keyClick(text(), Qt::Key_Return);
    ui::testing::settle();
    EXPECT_EQ(rows()->RowCount(true), 1);
    EXPECT_EQ(current("Codice"), u"V050000"_s);
    EXPECT_EQ(current("Descrizione"), u"Vite M50000"_s);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u" | "_s).toStdString();

    // The Search button seeks among the rows read instead: its first click
    // lets the field's filter go, with the value; a code matching nothing
    // is then told to the window, and since it leaves the answer to the
    // bar, the bar says so.
    auto *search = toolbar()->buttonWidget(toolbar()->Buttons().Item(com::Variant(u"Search"_s)));
    const QPoint onButton(4, search->height() / 2);
    QTest::mouseClick(search, Qt::LeftButton, {}, onButton);
    ui::testing::settle();
    EXPECT_TRUE(bar().InteractiveUseSeek());
    EXPECT_TRUE(text()->text().isEmpty());
    EXPECT_EQ(rows()->RowCount(true), kMore + 3);
    QTest::keyClicks(text(), u"NESSUNO"_s);
    QTest::mouseClick(search, Qt::LeftButton, {}, onButton);
    ui::testing::settle();
    EXPECT_EQ(notFound, 1);
    ASSERT_EQ(messages(), QStringList{u"dati non trovati..."_s});
    EXPECT_EQ(prompts->msgBoxes().front().title, u"Ricerca in Codice"_s);
    EXPECT_TRUE(text()->isEnabled() && text()->hasFocus()) << "the bar stays usable";
}

TEST_P(MainSearch, TheBarWithEachMenuOpenIsKeptAsAPicture)
{
    show(u"Articoli"_s);
    ui::testing::settle();
    if (timer()->Enabled()) pauseOver();

    for (const char *key : {"Search", "Filter", "Order"}) {
        SCOPED_TRACE(key);
        auto *button = qobject_cast<QToolButton *>(
            toolbar()->buttonWidget(toolbar()->Buttons().Item(com::Variant(QString::fromLatin1(key)))));
        ASSERT_TRUE(button && button->isVisible());
        QMenu *menu = button->menu();
        ASSERT_TRUE(menu);
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
        ui::testing::settle();
        for (QAction *action : menu->actions()) {
            if (action->isSeparator() || !action->isVisible()) continue;
            EXPECT_LE(menu->fontMetrics().horizontalAdvance(action->text()), menu->actionGeometry(action).width())
                << action->text().toStdString();
        }
        // The window with the menu open over it (on a real display), and
        // the menu as it draws itself.
        ui::testing::saveWindowArtifact(window, u"frmMain-search-%1-open.png"_s.arg(QString::fromLatin1(key)));
        ui::testing::saveWindowArtifact(menu, u"frmMain-search-%1-menu.png"_s.arg(QString::fromLatin1(key)));
        menu->close();
        ui::testing::settle();
    }
}

TEST_P(MainSearch, TheComposedOrderMenuOpensTheFieldSelectionOnceTheMenuHasClosedAndOrdersTheRows)
{
    show(u"Articoli"_s);
    ui::testing::settle();
    if (timer()->Enabled()) pauseOver();

    // The click only queues the window: the menu closes first.
    ASSERT_TRUE(window->frame().runCommand(u"mnuOrderComplex"_s));
    auto *deferred = window->findChild<ui::TimerControl *>(u"tmFunc"_s, Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(deferred);
    EXPECT_TRUE(deferred->Enabled());
    EXPECT_EQ(deferred->Tag(), u"mnuOrderComplex"_s);

    // In the window the user keeps only the code, descending, and confirms.
    bool asked = false;
    kftest::whenShown<kforms::frmFieldSelection>([&](kforms::frmFieldSelection &dialog) {
        asked = dialog.isModal();
        if (!QTest::qWaitForWindowActive(&dialog)) ADD_FAILURE() << "the field selection is not active";
        auto *excluded = ui::control<ui::ListBox>(&dialog, "lstUnselected");
        auto *selected = ui::control<ui::ListBox>(&dialog, "lstSelected");
        while (selected->ListCount() > 0) dialog.MoveItem(selected, 0, excluded);
        int code = -1;
        for (int i = 0; i < excluded->ListCount(); ++i)
            if (excluded->List(i) == u"Codice"_s) code = i;
        if (code < 0) {
            ADD_FAILURE() << "the code is not offered";
            return QTest::keyClick(dialog.windowHandle(), Qt::Key_Escape);
        }
        dialog.MoveItem(excluded, code, selected);
        selected->setListIndex(0);
        dialog.UpdateCommands();
        QTest::keyClick(dialog.windowHandle(), Qt::Key_D, Qt::AltModifier);  // "Ordinamento &Decrescente"
        QTest::keyClick(dialog.windowHandle(), Qt::Key_C, Qt::AltModifier);  // "&Conferma"
    });
    emit deferred->Timer();
    ui::testing::settle();
    EXPECT_TRUE(asked);
    EXPECT_FALSE(deferred->Enabled());
    EXPECT_TRUE(deferred->Tag().isEmpty());
    EXPECT_EQ(rows()->SortOrder(), u"Codice DESC"_s);
    EXPECT_EQ(shown("Codice"), (QStringList{u"A3"_s, u"A2"_s, u"A1"_s}));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u" | "_s).toStdString();
}

TEST_P(MainSearch, TheComplexFilterOpensTheSearchWindowOnTheBarsFilterAndConfirmingFiltersTheRows)
{
    show(u"Articoli"_s);
    ui::testing::settle();
    if (timer()->Enabled()) pauseOver();
    ASSERT_TRUE(window->frame().runCommand(u"mnuFilterComplex"_s));
    auto *deferred = window->findChild<ui::TimerControl *>(u"tmFunc"_s, Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(deferred);
    QString heading;

    const bool shownAndConfirmed = vytest::driveSearchWindow(
        [&](vy::search::SearchWindow &w) {
            for (const auto &c : w.rowControls())
                if (ui::Tag(c).startsWith(u"Header:"_s)) heading = static_cast<QLabel *>(c.data())->text();
            QWidget *code = w.GetFieldCtrl(u"Codice"_s);
            ASSERT_TRUE(code);
            code->setFocus();
            QTest::keyClicks(code, u"A2"_s);
            QTest::keyClick(code, Qt::Key_Return);
            emit w.tmFunc->Timer();
            ui::testing::settle();
        },
        [&] {
            emit deferred->Timer();
            ui::testing::settle();
            return true;
        });

    EXPECT_TRUE(shownAndConfirmed);
    EXPECT_TRUE(heading.contains(u"Impostazione Filtro"_s)) << heading.toStdString();
    EXPECT_EQ(shown("Codice"), QStringList{u"A2"_s}) << "the main window's rows follow the filter";
}

TEST_P(MainSearch, ReleasingTheDatabaseUnbindsTheViewsControlsFirstSoAnArmedSearchRunsNothing)
{
    show(u"Articoli"_s);
    ui::testing::settle();
    if (timer()->Enabled()) pauseOver();
    bar().setSearchFieldName(u"Descrizione"_s);
    text()->setFocus();
    QTest::keyClicks(text(), u"A"_s);
    ASSERT_TRUE(timer()->Enabled()) << "a search waits for the pause";
    const int before = filters;

    // The session's own connection stays the fixture's: only the view and
    // the program's references to the database are let go.
    quorvik::program().connection.reset();
    window->ReleaseDatabase();
    EXPECT_FALSE(view().dgView->DataSource());
    EXPECT_FALSE(view().DataPanel->DataSource());
    EXPECT_FALSE(bar().DataSource());
    EXPECT_FALSE(view().m_objCurDataSource);
    EXPECT_FALSE(view().m_objCurDSEvents);
    EXPECT_FALSE(timer()->Enabled()) << "the pending search is dropped with the rows";
    emit timer()->Timer();
    ui::testing::settle();
    EXPECT_EQ(filters, before);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u" | "_s).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, MainSearch, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
