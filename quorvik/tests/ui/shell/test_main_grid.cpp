// The main window's grid and data panel on the real archive of a selling
// shop, on each engine: the menu "&Griglia" (every field, the user's field
// sequence through the field selection dialog, back to the table's fields
// and widths), the heading click that orders, the right clicks, typing in a
// cell being edited, leaving the panel with a row being edited, and the
// cash book's opening balance among the totals.

#include "ViewWindow.h"
#include "../../support/SharedChecks.h"
#include "dataview/DataViewFixture.h"

#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/MainMenus.h"

#include "forms_common/frmFieldSelection.h"
#include "kestrel_forms/dataform/dataForm_p.h"
#include "kestrel_forms/dataform/frmDataForm.h"
#include "forms_common/clsGridSetting.h"
#include "kestrel_forms/tests/FormsTestSupport.h"

#include "vy_data_panel/ctlVyDataPanel.h"
#include "vy_short_search/VyShortSearch.h"

#include "table/clsTable.h"

#include "ado/Recordset.h"

#include "ui/controls/Menus.h"
#include "ui/data/DataGrid.h"
#include "ui/data/FlexGrid.h"
#include "ui/design/FormDesign.h"
#include "ui/plain/ListControls.h"
#include "ui/testing/UiTestSupport.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QDeadlineTimer>
#include <QTest>
#include <QToolButton>

namespace {

using namespace Qt::StringLiterals;

class MainGrid : public qvtest::DataViewWindow {
protected:
    void SetUp() override
    {
        DataViewWindow::SetUp();
        ui::setPopupPresenter(popups);
    }
    void TearDown() override
    {
        ui::setPopupPresenter(nullptr);
        DataViewWindow::TearDown();
    }

    ui::DataGrid &grid() { return *view().dgView->grid(); }
    QTableView &table() { return *grid().findChild<QTableView *>(); }
    QStringList columns()
    {
        QStringList out;
        for (int c = 0; c < grid().columns().Count(); ++c) out << grid().columns().Item(c).DataField();
        return out;
    }
    int column(const QString &field) { return int(columns().indexOf(field)); }
    bool run(const char *item) { return window->frame().runCommand(QString::fromLatin1(item)); }
    bool checked(const char *item) { return window->frame().menus().isChecked(QString::fromLatin1(item)); }
    QStringList messages() const { return qvtest::promptTexts(*prompts); }
    /// The centre of the heading of `field`, or of its cell in shown row `row`.
    QPoint headingOf(const QString &field)
    {
        QHeaderView *h = table().horizontalHeader();
        const int c = column(field);
        return {h->sectionViewportPosition(c) + h->sectionSize(c) / 2, h->height() / 2};
    }
    QPoint cellOf(const QString &field, int row)
    {
        return table().visualRect(table().model()->index(row, column(field))).center();
    }
    /// Makes the cell of `field` in row `row` current, with the focus in the grid.
    void goTo(const QString &field, int row)
    {
        // After a closed modal form the desktop may leave no window active.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        table().setFocus();
        grid().setRow(row);
        grid().setCol(column(field));
        ui::testing::settle();
    }

    /// Copies of A1 coded B001 to B`n`, after the shop's A1 to A3.
    void addArticles(int n)
    {
        QStringList codes, columns, values;
        for (int i = 1; i <= n; ++i) codes << u"SELECT 'B%1' AS c"_s.arg(i, 3, 10, QLatin1Char('0'));
        auto described = cn->ExecuteQueryDirect(u"SELECT * FROM Articoli WHERE 1 = 0"_s);
        for (int f = 0; f < described->Fields()->Count(); ++f) {
            const QString name = described->Fields()->Item(com::Variant(int32_t(f)))->Name();
            if (name == u"OID"_s) continue;
            columns << name;
            values << (name == u"Codice"_s ? u"n.c"_s : u"a."_s + name);
        }
        cn->ExecuteQueryDirect(u"INSERT INTO Articoli ("_s + columns.join(u","_s) + u") SELECT "_s + values.join(u","_s)
                               + u" FROM Articoli a, ("_s + codes.join(u" UNION ALL "_s) + u") n WHERE a.Codice = 'A1'"_s);
    }

    std::shared_ptr<ui::RecordingPopups> popups = std::make_shared<ui::RecordingPopups>();
};

TEST_P(MainGrid, TheGridMenuShowsEveryFieldTheChosenSequenceAndBackTheTablesOwnFieldsAndWidths)
{
    show(u"Articoli"_s);
    const QStringList all = columns();
    ASSERT_GT(all.size(), 2);
    EXPECT_FALSE(checked("mnuGridFldSequence"));

    // "Imposta sequenza campi...": the two fields chosen first, in that order.
    QStringList offered;
    kftest::whenShown<kforms::frmFieldSelection>([&](kforms::frmFieldSelection &dialog) {
        if (!QTest::qWaitForWindowActive(&dialog)) ADD_FAILURE() << "the field selection is not active";
        auto *excluded = ui::control<ui::ListBox>(&dialog, "lstUnselected");
        auto *selected = ui::control<ui::ListBox>(&dialog, "lstSelected");
        for (int i = 0; i < excluded->ListCount(); ++i) offered << excluded->List(i);
        dialog.MoveItem(excluded, 1, selected);
        dialog.MoveItem(excluded, 0, selected);
        QTest::keyClick(dialog.windowHandle(), Qt::Key_C, Qt::AltModifier);
    });
    ASSERT_TRUE(run("mnuGridFldSequence"));
    EXPECT_FALSE(offered.isEmpty());
    const QString sequence = view().dgView->GridSetting()->CustomSequence();
    const QStringList chosen = sequence.split(u',');
    ASSERT_EQ(chosen.size(), 2) << sequence.toStdString();
    EXPECT_EQ(columns(), chosen) << "the grid shows the sequence at once";
    EXPECT_EQ(shown("Codice"), (QStringList{u"A1"_s, u"A2"_s, u"A3"_s})) << "the same rows";
    EXPECT_TRUE(checked("mnuGridFldSequence"));
    ui::testing::saveWindowArtifact(window, u"frmMain_Articoli_sequence_%1.png"_s.arg(QString::fromLatin1(GetParam().name)));

    // "Visualizza tutti i campi": every field, the sequence kept for later.
    ASSERT_TRUE(run("mnuGridFldAll"));
    EXPECT_EQ(columns(), all);
    EXPECT_EQ(view().dgView->GridSetting()->CustomSequence(), sequence);
    EXPECT_TRUE(checked("mnuGridFldSequence"));

    // The grid's reset asks first; No keeps everything, Yes forgets the
    // sequence, the widths, the split and the order.
    {
        const auto setting = view().dgView->GridSetting();
        setting->setFieldGridWidth(all[0], 2500);
        setting->setDimY(3100);
        setting->setOrderBy(u"Codice"_s);
        prompts->answerMsgBox(ui::vbNo);
        view().dgView->ShowFieldsReset();
        EXPECT_EQ(messages(), QStringList{u"Vuoi ripristinare le impostazioni predefinite per la griglia corrente?"_s});
        EXPECT_EQ(setting->CustomSequence(), sequence);
        EXPECT_EQ(setting->DimY(), 3100);
        prompts->clear();
        prompts->answerMsgBox(ui::vbYes);
        view().dgView->ShowFieldsReset();
        EXPECT_EQ(setting->CustomSequence(), QString());
        EXPECT_EQ(setting->FieldGridWidth(all[0]), -1);
        EXPECT_EQ(setting->DimY(), -1);
        EXPECT_EQ(setting->OrderBy(), QString());
        EXPECT_EQ(columns(), all);
        setting->setCustomSequence(sequence);
        prompts->clear();
    }
    // "Annulla sequenza campi e dimensioni": the view is built again without
    // the sequence.
    prompts->answerMsgBox(ui::vbYes);
    ASSERT_TRUE(run("mnuGridCancel"));
    prompts->clear();
    EXPECT_EQ(view().dgView->GridSetting()->CustomSequence(), QString());
    EXPECT_EQ(columns(), all);
    EXPECT_FALSE(checked("mnuGridFldSequence"));

    // A cancelled selection changes nothing; the button pops up the menu.
    kftest::whenShown<kforms::frmFieldSelection>([](kforms::frmFieldSelection &dialog) {
        if (!QTest::qWaitForWindowActive(&dialog)) ADD_FAILURE() << "the field selection is not active";
        QTest::keyClick(dialog.windowHandle(), Qt::Key_Escape);
    });
    ASSERT_TRUE(run("mnuGridFldSequence"));
    EXPECT_EQ(columns(), all);
    EXPECT_FALSE(checked("mnuGridFldSequence"));
    window->frame().cmdGridSetting()->click();
    ASSERT_EQ(popups->calls().size(), 1u);
    EXPECT_EQ(popups->calls()[0].menu, u"mnuGridSetting"_s);
    EXPECT_EQ(popups->calls()[0].items,
              (QStringList{u"Visualizza &tutti i campi"_s, u"Imposta &sequenza campi..."_s,
                           u"Annulla sequenza campi e dimensioni"_s}));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u" | "_s).toStdString();
}

TEST_P(MainGrid, WithoutASectionShownTheGridCommandsDoNothing)
{
    show(u"Articoli"_s);
    selected = qvtest::SectionNode{QString(), u"Archivi"_s};
    window->RefreshDetailView();
    ASSERT_TRUE(view().dgView->isHidden());
    for (const char *item : {"mnuGridFldSequence", "mnuGridFldAll", "mnuGridCancel"}) {
        SCOPED_TRACE(item);
        window->frame().menus().item(QString::fromLatin1(item))->trigger();
        ui::testing::settle();
        EXPECT_TRUE(messages().isEmpty()) << messages().join(u" | "_s).toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST_P(MainGrid, AHeadingClickOrdersByItsColumnAndKeepsTheFieldOfATypedSearch)
{
    show(u"Articoli"_s);
    vy::VyShortSearch &search = *view().ShortSearch;
    const auto order = [this] { return view().m_objCurDataSource->SortOrder() + view().m_objCurDataSource->SelOrderBy(); };
    const struct {
        const char *typed;
        const char *heading;
        const char *fieldAfter;
    } cases[] = {
        {"", "Descrizione", "Descrizione"},  // nothing typed: the column is the one searched too
        {"A", "Codice", "Descrizione"},      // a value typed: its field stays
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.heading);
        search.setSearchValue(com::Variant(QString::fromLatin1(c.typed)));
        ASSERT_GE(column(QString::fromLatin1(c.heading)), 0);
        QTest::mouseClick(table().horizontalHeader()->viewport(), Qt::LeftButton, {},
                          headingOf(QString::fromLatin1(c.heading)));
        ui::testing::settle();
        EXPECT_EQ(search.SearchFieldName(), QString::fromLatin1(c.fieldAfter));
        EXPECT_TRUE(order().contains(QString::fromLatin1(c.heading))) << order().toStdString();
    }
    EXPECT_EQ(shown("Codice"), (QStringList{u"A1"_s, u"A2"_s, u"A3"_s})) << "ordered by code again";
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u" | "_s).toStdString();
}

TEST_P(MainGrid, ASectionOfMoreArticlesThanItsFirstPageCountsShowsAndFindsThemAll)
{
    addArticles(150);

    show(u"Articoli"_s);
    auto ds = view().m_objCurDataSource;
    // The rest of the query is read as the grid comes to it.
    EXPECT_TRUE(ds->Recordset()->RowsPending());
    EXPECT_EQ(grid().ApproxCount(), 153);
    EXPECT_EQ(statusCount(), u"153 Elementi"_s);

    // The grid's last rows, read as it scrolls to them.
    table().scrollToBottom();
    ui::testing::settle();
    const QModelIndex last = table().model()->index(152, column(u"Codice"_s));
    EXPECT_EQ(last.data().toString(), u"B150"_s);
    EXPECT_TRUE(table().viewport()->rect().intersects(table().visualRect(last)));

    // A row of the rest found and made current in the grid.
    ASSERT_TRUE(ds->FindRowColValue(u"Codice"_s, u"B120"_s));
    const com::Variant found = ds->Recordset()->Bookmark();
    view().dgView->setBookmark(found);
    EXPECT_EQ(view().dgView->Bookmark().toDouble(), found.toDouble());
    EXPECT_EQ(shown("Codice").size(), 153);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u" | "_s).toStdString();
}

// A section of more rows than its first page is painted with the rows
// that page read, before they are counted and before its count and panel
// come; once counted the grid has them all, and a person's keys and the
// scroll bar reach the last of them.
TEST_P(MainGrid, TheFirstPaintShowsTheRowsReadAndThenKeysAndTheScrollBarReachTheLastOfAll)
{
    addArticles(250);
    show(u"Articoli"_s);
    goTo(u"Codice"_s, 0);
    // At each paint of the rows: how many the grid has, and whether the
    // section's count and panel have come.
    std::vector<std::pair<int, bool>> seen;
    struct Paints : QObject {
        std::function<void()> painted;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint) painted();
            return false;
        }
    } paints;
    paints.painted = [&] { seen.emplace_back(table().model()->rowCount(), view().SectionComplete()); };
    table().viewport()->installEventFilter(&paints);

    window->RefreshDetailView();
    ASSERT_TRUE(view().m_objCurDataSource->Recordset()->RowsPending());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view().SectionComplete(); }, 10000));
    table().viewport()->removeEventFilter(&paints);
    ASSERT_FALSE(seen.empty()) << "the grid was never painted";
    EXPECT_LT(seen.front().first, 253) << "the rows were counted before their first paint";
    EXPECT_FALSE(seen.front().second) << "the count and the panel came before the rows' first paint";
    EXPECT_EQ(table().model()->rowCount(), 253);
    EXPECT_EQ(statusCount(), u"253 Elementi"_s);
    auto ds = view().m_objCurDataSource;
    EXPECT_EQ(view().DataPanel->DataSource(), ds);

    const int code = column(u"Codice"_s);
    const auto at = [&](int row, const char *codice) {
        return QTest::qWaitFor([&] {
            return table().currentIndex().row() == row && ds->ColValueStr(u"Codice"_s) == QString::fromLatin1(codice);
        }, 5000);
    };
    // A click on a row other than the current one (which would open the
    // cell's editor), then Ctrl+End and Ctrl+Home.
    ui::testing::personClicks(table().viewport(), cellOf(u"Codice"_s, 1));
    ASSERT_TRUE(at(1, "A2"));
    ui::testing::personPresses(Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(at(252, "B250")) << table().currentIndex().row() << " " << ds->ColValueStr(u"Codice"_s).toStdString();
    EXPECT_TRUE(table().viewport()->rect().intersects(table().visualRect(table().currentIndex())));
    ui::testing::personPresses(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_TRUE(at(0, "A1")) << table().currentIndex().row();

    // The scroll bar's end is the last row's.
    table().verticalScrollBar()->setValue(table().verticalScrollBar()->maximum());
    ui::testing::settle();
    const QModelIndex last = table().model()->index(252, code);
    EXPECT_EQ(last.data().toString(), u"B250"_s);
    EXPECT_TRUE(table().viewport()->rect().intersects(table().visualRect(last)));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u" | "_s).toStdString();
}

// Before the rows beyond the first page are counted, a key that goes to
// the last row (one the window already had when the section came), a row
// found by its code and the row kept when the section is shown again are
// reached in the grid at once, and stay the grid's current row once the
// rows are counted.
TEST_P(MainGrid, RowsBeyondTheFirstPageAreReachedBeforeTheRowsAreCounted)
{
    addArticles(250);
    show(u"Articoli"_s);
    goTo(u"Codice"_s, 0);
    const auto pendingAgain = [&] {
        window->RefreshDetailView();
        return view().m_objCurDataSource->Recordset()->RowsPending() && table().model()->rowCount() < 253;
    };
    const auto current = [&] { return view().m_objCurDataSource->ColValueStr(u"Codice"_s); };
    const auto counted = [&] {
        return QTest::qWaitFor([&] { return view().SectionComplete(); }, 10000) && table().model()->rowCount() == 253
               && statusCount() == u"253 Elementi"_s;
    };

    // Ctrl+End, handled before the posted count.
    ASSERT_TRUE(pendingAgain());
    QTest::keyClick(&table(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(table().currentIndex().row(), 252);
    EXPECT_EQ(current(), u"B250"_s);
    EXPECT_TRUE(counted());
    EXPECT_EQ(table().currentIndex().row(), 252);
    EXPECT_EQ(current(), u"B250"_s);

    // A code found among the rows not read yet.
    table().setFocus();
    ui::testing::personPresses(Qt::Key_Home, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return table().currentIndex().row() == 0; }, 5000));
    ASSERT_TRUE(pendingAgain());
    ASSERT_TRUE(view().m_objCurDataSource->FindRowColValue(u"Codice"_s, u"B200"_s));
    EXPECT_EQ(table().currentIndex().row(), 202);
    EXPECT_EQ(view().dgView->Bookmark().toDouble(), view().m_objCurDataSource->Recordset()->Bookmark().toDouble());
    EXPECT_TRUE(counted());
    EXPECT_EQ(table().currentIndex().row(), 202);
    EXPECT_EQ(current(), u"B200"_s);

    // The section shown again keeps that row, which its first page did not
    // read (reading on to it, an engine may have read them all).
    window->RefreshDetailView();
    EXPECT_EQ(current(), u"B200"_s);
    EXPECT_EQ(table().currentIndex().row(), 202);
    EXPECT_EQ(table().model()->index(202, column(u"Codice"_s)).data().toString(), u"B200"_s);
    EXPECT_TRUE(counted());
    EXPECT_EQ(table().currentIndex().row(), 202);
    EXPECT_EQ(current(), u"B200"_s);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u" | "_s).toStdString();
}

// The refresh command, given while the section's count and panel are still
// to come, gives them for the rows read again: nothing of the rows before,
// nothing left to come after.
TEST_P(MainGrid, ARefreshBeforeTheCountAndThePanelCameGivesThoseOfTheRowsReadAgain)
{
    show(u"Articoli"_s);
    ASSERT_EQ(statusCount(), u"3 Elementi"_s);
    vy::ctlVyDataPanel *panel = view().DataPanel;

    window->RefreshDetailView();
    ASSERT_FALSE(view().SectionComplete());
    storedArticle("B1");
    storedArticle("B2");
    ASSERT_TRUE(run("mnuViewRefresh"));

    const auto given = [&] {
        EXPECT_TRUE(view().SectionComplete());
        EXPECT_EQ(statusCount(), u"5 Elementi"_s);
        EXPECT_EQ(panel->DataSource(), view().m_objCurDataSource);
        EXPECT_TRUE(panel->ExistFieldControl(u"Settore"_s));
    };
    given();
    ui::testing::settle();
    given();
    EXPECT_EQ(shown("Codice"), (QStringList{u"A1"_s, u"A2"_s, u"A3"_s, u"B1"_s, u"B2"_s}));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u" | "_s).toStdString();
}

// The refresh command on a section shown whole: the grid shows the rows
// read again at once, not an empty grid until the next move (the refresh
// closes and opens the grid's own recordset).
TEST_P(MainGrid, ARefreshShowsTheRowsReadAgainInTheGrid)
{
    const auto codes = [&] {
        QStringList out;
        for (int r = 0; r < table().model()->rowCount(); ++r)
            out << table().model()->index(r, column(u"Codice"_s)).data().toString();
        return out;
    };
    show(u"Articoli"_s);
    ui::testing::settle();
    ASSERT_EQ(codes(), (QStringList{u"A1"_s, u"A2"_s, u"A3"_s}));
    storedArticle("B1");

    ASSERT_TRUE(run("mnuViewRefresh"));
    ui::testing::settle();

    EXPECT_EQ(codes(), (QStringList{u"A1"_s, u"A2"_s, u"A3"_s, u"B1"_s}));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u" | "_s).toStdString();
}

TEST_P(MainGrid, ARightClickPopsUpTheOrderMenuOnTheHeadingTheRelatedDataOnARowAndTheFieldFunctionsWhileEditing)
{
    show(u"Articoli"_s);
    goTo(u"Descrizione"_s, 0);
    QWidget *heading = table().horizontalHeader()->viewport();
    QWidget *rows = table().viewport();
    QTest::mousePress(heading, Qt::RightButton, {}, headingOf(u"Codice"_s));
    QTest::mouseRelease(heading, Qt::RightButton, {}, headingOf(u"Codice"_s));
    QTest::mousePress(rows, Qt::RightButton, {}, cellOf(u"Codice"_s, 1));
    QTest::mouseRelease(rows, Qt::RightButton, {}, cellOf(u"Codice"_s, 1));
    QTest::mousePress(rows, Qt::LeftButton, {}, cellOf(u"Codice"_s, 2));
    QTest::mouseRelease(rows, Qt::LeftButton, {}, cellOf(u"Codice"_s, 2));
    goTo(u"Descrizione"_s, 0);
    QTest::keyClick(&table(), Qt::Key_F2);
    ASSERT_NE(view().dgView->hwndGridEditor(), 0) << "F2 opens the cell editor";
    QWidget *editor = QApplication::focusWidget();
    QTest::mousePress(editor, Qt::RightButton, {}, QPoint(3, 3));
    QTest::mouseRelease(editor, Qt::RightButton, {}, QPoint(3, 3));
    ui::testing::settle();

    QStringList menus;
    for (const auto &call : popups->calls()) menus << call.menu;
    EXPECT_EQ(menus, (QStringList{u"mnuOrder"_s, u"mnuAssociation"_s, u"mnuFieldFuncs"_s}))
        << "the left click pops up nothing";
}

// Typing in a cell being edited asks first; the keys it does not take are
// the window's, which starts a search with a typed character.
TEST_P(MainGrid, TypingInACellBeingEditedAsksWhetherToEditTheRowInTheDataForm)
{
    // The customers: a form without file fields, which would first ask for
    // the files' base folder.
    show(u"Clienti"_s);
    const QString question = u"Vuoi modificare questo elemento ?"_s;
    // The panel has no editors yet: with it shown, Yes leaves
    // the focus to the panel, which finds no editor of the field.
    const struct {
        const char *name;
        bool panel;
        bool editing;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int answer;  // 0: not asked (else a ui::VbMsgBoxResult)
        bool form;
        const char *searched;
    } cases[] = {
        {"a letter, Yes", false, true, Qt::Key_B, Qt::NoModifier, ui::vbYes, true, ""},
        {"a letter, Yes, the panel shown", true, true, Qt::Key_B, Qt::NoModifier, ui::vbYes, false, ""},
        {"a letter, No", false, true, Qt::Key_B, Qt::NoModifier, ui::vbNo, false, "b"},
        {"a letter with Shift", false, true, Qt::Key_B, Qt::ShiftModifier, 0, false, ""},
        {"Esc", false, true, Qt::Key_Escape, Qt::NoModifier, 0, false, nullptr},
        {"a letter, no cell edited", false, false, Qt::Key_B, Qt::NoModifier, 0, false, "b"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        prompts->clear();
        view().DataPanel->setVisible(c.panel);
        view().ShortSearch->setSearchValue(com::Variant(QString()));
        goTo(u"RagioneSociale"_s, 1);
        if (c.editing) QTest::keyClick(&table(), Qt::Key_F2);
        ASSERT_EQ(view().dgView->hwndGridEditor() != 0, c.editing);
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        if (c.answer) prompts->answerMsgBox(ui::VbMsgBoxResult(c.answer));
        bool formShown = false;
        QString formFocus;
        if (c.form)
            qvtest::whenDataFormShown([&](kforms::frmDataForm &form) {
                formShown = true;
                QWidget *focus = QApplication::focusWidget();
                formFocus = focus && focus == form.impl().editorOf(u"RagioneSociale"_s) ? u"RagioneSociale"_s : QString();
                form.impl().cmdCancel_Click();
            });
        QTest::keyClick(target, c.key, c.mods);
        ui::testing::settle();

        EXPECT_EQ(messages().contains(question), c.answer != 0) << messages().join(u" | "_s).toStdString();
        if (c.answer) EXPECT_EQ(prompts->msgBoxes().front().style, ui::vbYesNo | ui::vbQuestion);
        EXPECT_EQ(formShown, c.form) << messages().join(u" | "_s).toStdString();
        if (c.form) EXPECT_EQ(formFocus, u"RagioneSociale"_s) << "the form starts on the cell's field";
        if (c.searched) EXPECT_EQ(view().ShortSearch->SearchValue().toString(), QString::fromLatin1(c.searched));
    }
}

TEST_P(MainGrid, LeavingThePanelWhileItsRowIsEditedAsksToWriteOrCancelIt)
{
    show(u"Articoli"_s);
    vy::ctlVyDataPanel *panel = view().DataPanel;
    ASSERT_EQ(panel->DataSource(), view().m_objCurDataSource);
    // Two editors in the panel, as its composition will make them.
    panel->show();
    auto *first = new QLineEdit(panel);
    auto *second = new QLineEdit(panel);
    second->move(0, 30);
    first->show();
    second->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    const struct {
        ui::VbMsgBoxResult answer;
        const char *stored;
    } cases[] = {{ui::vbYes, "Scritta"}, {ui::vbNo, nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        prompts->clear();
        auto ds = panel->DataSource();
        ASSERT_TRUE(ds->FindRowColValue(u"Codice"_s, u"A2"_s));
        const QString before = ds->ColValueStr(u"Descrizione"_s);
        first->setFocus();
        ui::testing::settle();
        ds->setColValue(u"Descrizione"_s, com::Variant(QString::fromLatin1(c.stored ? c.stored : "Annullata")));
        ASSERT_TRUE(ds->RowEditing(false, false));

        second->setFocus();
        ui::testing::settle();
        EXPECT_TRUE(messages().isEmpty()) << "moving inside the panel asks nothing";

        prompts->answerMsgBox(c.answer);
        table().setFocus();
        ui::testing::settle();
        ASSERT_EQ(messages(), QStringList{u"Memorizzare i dati modificati ?"_s});
        EXPECT_EQ(prompts->msgBoxes().front().style, ui::vbYesNo | ui::vbQuestion);
        EXPECT_FALSE(ds->RowEditing(false, false));
        EXPECT_EQ(row(u"Articoli"_s, u"Codice"_s, u"A2"_s)->ColValueStr(u"Descrizione"_s),
                  c.stored ? QString::fromLatin1(c.stored) : before);
    }

    // Without a row being edited nothing is asked.
    prompts->clear();
    first->setFocus();
    ui::testing::settle();
    table().setFocus();
    ui::testing::settle();
    EXPECT_TRUE(messages().isEmpty());
}

// The sales section as it shows two receipts, A1 x 1 and A2 x 2 at 10,00
// each plus 22 % VAT: the rows counted in the status bar, and the totals
// strip summing what the rows show: 10,00 + 20,00 = 30,00 taxable and
// 2,20 + 4,40 = 6,60 VAT, 1 + 2 = 3 pieces; then a search narrows the rows
// to the first receipt, and the count and totals follow it.
TEST_P(MainGrid, TheSalesSectionsCountAndTotalsAreThoseOfTheRowsShown)
{
    auto first = receipt();
    first->add({articles[0], 1});
    first->confirm();
    auto second = receipt();
    second->add({articles[1], 2});
    second->confirm();
    show(u"Vendite"_s);
    ui::testing::settle();
    const auto totals = [&] {
        // Heading and value of each totals column, once the strip's refresh ran.
        QDeadlineTimer limit(5000);
        ui::MSFlexGrid *strip = view().dgView->TotalsGrid();
        while (strip->Cols() < 2 && !limit.hasExpired()) QTest::qWait(10);
        QStringList out;
        for (int c = 1; c < strip->Cols(); ++c) out << strip->TextMatrix(0, c) + u'=' + strip->TextMatrix(1, c);
        return out;
    };
    EXPECT_EQ(shown("ImportoTotale"), (QStringList{u"10"_s, u"20"_s}));
    EXPECT_EQ(statusCount(), u"2 Elementi"_s);
    const QStringList both = totals();
    for (const QString &t : {u"Totale (€)=30,00"_s, u"IVA (€)=6,60"_s, u"Totale (Q)=3"_s})
        EXPECT_TRUE(both.contains(t)) << t.toStdString() << " in " << both.join(u" | "_s).toStdString();

    auto ds = view().m_objCurDataSource;
    // As the search bar narrows them: a filter on the rows read.
    ds->setFilter(u"ImportoTotale < 15"_s);
    ui::testing::settle();
    EXPECT_EQ(statusCount(), u"1 Elementi"_s);
    const QStringList one = totals();
    for (const QString &t : {u"Totale (€)=10,00"_s, u"IVA (€)=2,20"_s, u"Totale (Q)=1"_s})
        EXPECT_TRUE(one.contains(t)) << t.toStdString() << " in " << one.join(u" | "_s).toStdString();
}

TEST_P(MainGrid, OnlyTheCashBooksAmountsAreTotalledWithTheOpeningBalance)
{
    show(u"PrimaNota"_s);
    ASSERT_TRUE(view().m_objCurDataSource);
    view().OpeningBalance = 150;
    const struct {
        const char *field;
        bool withBalance;
    } cases[] = {{"ImportoDareAvere", true}, {"Importo", false}, {"importodareavere", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        prompts->clear();
        const int columnsBefore = view().dgView->TotalsGrid()->Cols();
        com::Variant total(25.5);
        QString field = QString::fromLatin1(c.field);
        auto ds = view().m_objCurDataSource;
        emit view().dgView->OnTotalizeField(ds, field, total);
        EXPECT_TRUE(messages().isEmpty());
        if (!c.withBalance) {
            EXPECT_EQ(total.toDouble(), 25.5);
            EXPECT_EQ(view().dgView->TotalsGrid()->Cols(), columnsBefore);
            continue;
        }
        // The opening balance joins the total and shows as a totals column of its own.
        EXPECT_EQ(total.toDouble(), 175.5);
        ASSERT_EQ(view().dgView->TotalsGrid()->Cols(), columnsBefore + 1);
        EXPECT_EQ(view().dgView->TotalsGrid()->TextMatrix(0, columnsBefore), u"Saldo Iniaziale"_s);
        EXPECT_EQ(view().dgView->TotalsGrid()->TextMatrix(1, columnsBefore), u"150"_s);
    }
    show(u"Articoli"_s);
    prompts->clear();
    com::Variant total(10);
    QString field = u"ImportoDareAvere"_s;
    auto ds = view().m_objCurDataSource;
    emit view().dgView->OnTotalizeField(ds, field, total);
    EXPECT_EQ(total.toDouble(), 10);
    EXPECT_TRUE(messages().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, MainGrid, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
