// The data view's period commands, status texts, totals menus, library
// questions and column commands, on the real window of a selling shop on
// each engine. Where the window lacks a control the view drives (status
// bar, period button, menus), the test gives it one by the same name.

#include "DataViewFixture.h"

#include "quorvik/services/Configuration.h"
#include "quorvik/ui/common/frmFromDateToDate.h"

#include "kestrel_forms/reports/frmCustomReportSetting.h"
#include "kestrel_forms/tests/FormsTestSupport.h"

#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel_manager/ctlVyDataGrid.h"
#include "vy_data_panel_manager/frmDateSetting.h"
#include "vy_short_search/VyShortSearch.h"

#include "definitions/clsDefColumn.h"
#include "table/clsTable.h"

#include "com/UserLocale.h"
#include "os/UserSettings.h"
#include "ui/controls/Menus.h"
#include "ui/controls/MonthView.h"
#include "ui/controls/StatusBar.h"
#include "ui/controls/Tag.h"
#include "ui/plain/ListControls.h"
#include "ui/data/DataGrid.h"
#include "ui/design/FormDesign.h"
#include "ui/testing/UiTestSupport.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

// Runs the menu commands of the main window's data view by triggering their actions by object
// name, then compares what the view did with what was expected. Results are read from the view's
// selection fields and data source, the run-time options, the stored settings, the status bar
// panels and the recorded prompts. The frame has to be complete before attachCommands(), and
// answers to input boxes, message boxes and dialogs have to be prepared before the click that
// opens them. The two deferred-function tests at the end need no archive: they use a bare window
// and let its timer tick.
class DataViewCommands : public qvtest::DataViewWindow {
protected:
    // The order matters: the base builds the window, giveTheFrame() fills in the missing controls,
    // and attachCommands() comes last so that the controls are there under their names when the
    // view attaches.
    void SetUp() override
    {
        DataViewWindow::SetUp();
        giveTheFrame();
        view().attachCommands();
    }

    /// The frame's controls the view drives, where the window has none yet.
    void giveTheFrame()
    {
        // The panels are counted from 1, so the order of the two Add calls fixes the indexes used
        // later: panel(1) is the status text and panel(2) the row count.
        if (!window->findChild<ui::StatusBar *>(QStringLiteral("sbStatusBar"))) {
            auto *bar = new ui::StatusBar(window);
            bar->setObjectName(QStringLiteral("sbStatusBar"));
            bar->Panels().Add({}, QStringLiteral("Status"));
            bar->Panels().Add({}, QStringLiteral("Records"));
        }
        // Created hidden, so that a later check that the button is not hidden proves the view
        // showed it.
        if (!window->findChild<QWidget *>(QStringLiteral("cmdDateSel"))) {
            auto *button = new QPushButton(window);
            button->setObjectName(QStringLiteral("cmdDateSel"));
            button->hide();
        }
        auto *menu = new QMenu(window);
        // Looks the name up in the whole window first, so an item the window already has is not
        // doubled. The new item is a child of the menu, itself a child of the window, which is why
        // findChild() on the window reaches it.
        const auto item = [&](const char *name, const char *caption) {
            if (window->findChild<QAction *>(QString::fromLatin1(name))) return;
            menu->addAction(new ui::MenuItem(QString::fromLatin1(name), QString::fromUtf8(caption), menu));
        };
        item("mnuSelection", "Selezioni periodo");
        item("mnuSelAll", "&Tutto");
        item("mnuSelCurYear", "Anno &Corrente");
        item("mnuSelPrevYear", "Anno Precedente");
        item("mnuSelDate", "&Imposta Giorno...");
        item("mnuSelMonth", "Imposta &Mese...");
        item("mnuSelPeriod", "Imposta &Periodo...");
        item("mnuSelYear", "Imposta &Anno...");
        item("mnuTotalCount", "Numero Elementi");
        // The "(0)" is part of the object name. Items loaded later into this menu carry the same
        // name, so a lookup by it can find several actions.
        item("mnuTotalItems(0)", "Totalizza in...");
        item("mnuAverageItems(0)", "Media in...");
        item("mnuFieldFilter", "&Filtra colonna con stesso valore...");
        item("mnuFilterCancel", "&Annulla filtro");
    }
    // Gives null for a name the window lacks, and click() uses the result unchecked: a command
    // must exist before it is clicked.
    QAction *menuItem(const char *name) { return window->findChild<QAction *>(QString::fromLatin1(name)); }
    void click(const char *name) { menuItem(name)->trigger(); }
    QString panel(int index)
    {
        return window->findChild<ui::StatusBar *>(QStringLiteral("sbStatusBar"))->Panels().Item(int32_t(index))->Text();
    }
    QWidget *periodButton() { return window->findChild<QWidget *>(QStringLiteral("cmdDateSel")); }
    QString periodCaption()
    {
        // A button with a "Caption" property is read through it; the plain QPushButton made by
        // giveTheFrame() has none, and its text is read instead.
        const QVariant caption = periodButton()->property("Caption");
        return caption.isValid() ? caption.toString() : qobject_cast<QPushButton *>(periodButton())->text();
    }
    QString stored(const char *key)
    {
        // The default "(none)" keeps a setting that was never written apart from one stored as
        // "False".
        return vb::GetSetting(QStringLiteral("Quorvik"), QStringLiteral("Configuration"), QString::fromLatin1(key),
                              QStringLiteral("(none)"));
    }
    /// The captions of the loaded items of a totals menu (they follow
    /// element 0 under its name), element 0 left out.
    QStringList itemsOf(const char *element0)
    {
        // Finds the menu that holds element 0, then walks its actions in menu order and skips the
        // first one of that name. With three actions of the name captioned "Totalizza in...", "A"
        // and "B", the result is "A", "B". An absent element 0, or one in no menu, gives an empty
        // list.
        QStringList out;
        const QString name = QString::fromLatin1(element0);
        QAction *first = window->findChild<QAction *>(name);
        QWidget *menu = nullptr;
        for (QObject *o : first ? first->associatedObjects() : QObjectList{})
            if ((menu = qobject_cast<QMenu *>(o))) break;
        if (!menu) return out;
        bool first0 = true;
        for (QAction *a : menu->actions()) {
            if (a->objectName() != name) continue;
            if (first0) first0 = false;
            else out << a->text();
        }
        return out;
    }
};

TEST_P(DataViewCommands, TheYearAskedIsTakenOnlyWhenItIsAYearOfTheCalendar)
{
    options().UseYearSelection = true;
    show(QStringLiteral("Vendite"));
    const QDate before = view().SelectionDate;
    const auto shownBefore = view().m_objCurDataSource;

    // One answer above the calendar's years, one below, one that is no number and one empty. An
    // unchanged data source object shows that the view did not even reload the same selection.
    for (const char *answer : {"10000", "-1", "abc", ""}) {
        prompts->answerInputBox(QString::fromUtf8(answer));
        click("mnuSelYear");
        EXPECT_EQ(view().SelectionDate, before) << answer;
        EXPECT_EQ(view().m_objCurDataSource, shownBefore) << answer << ": the view was rebuilt";
    }
    ASSERT_EQ(prompts->inputBoxes().size(), 4u);
    EXPECT_EQ(prompts->inputBoxes()[0].prompt.toStdString(), "SPECIFICA L'ANNO DA SELEZIONARE:");
    // The box proposes the current year; the tests' today is 14 March 2026.
    EXPECT_EQ(prompts->inputBoxes()[0].defaultText.toStdString(), "2026");

    prompts->answerInputBox(QStringLiteral("2023"));
    click("mnuSelYear");

    // A year is kept as its first of January, in the same SelectionDate that holds a chosen day.
    EXPECT_EQ(view().SelectionDate, QDate(2023, 1, 1));
    EXPECT_NE(view().m_objCurDataSource, shownBefore);
    EXPECT_EQ(periodCaption().toStdString(), "ANNO < 2023 >");
    EXPECT_FALSE(periodButton()->isHidden());
    EXPECT_EQ(ui::Tag(periodButton()).toStdString(), "Data");
    EXPECT_TRUE(periodButton()->toolTip().startsWith(QStringLiteral("Dati anno 2023 relativi a ")));
    EXPECT_TRUE(menuItem("mnuSelYear")->isChecked());
    EXPECT_FALSE(menuItem("mnuSelCurYear")->isChecked());
    EXPECT_EQ(stored("UseYearSelection"), QStringLiteral("True"));
    EXPECT_EQ(stored("UseDateSelection"), QStringLiteral("False"));
    EXPECT_TRUE(view().m_objCurDataSource->SelWhere().contains(QStringLiteral("= 2023")));

    // The year is read as the user writes numbers, whatever Qt's own locale.
    const com::ScopedUserLocale italian(QLocale(QLocale::Italian, QLocale::Italy));
    // Keeps Qt's default so that it can be put back right after the click. With the default set to
    // C, where a comma is no decimal sign, "2021,4" can become 2021 only if it is read through the
    // user's Italian locale.
    const QLocale qtDefault;
    QLocale::setDefault(QLocale::c());
    prompts->answerInputBox(QStringLiteral("2021,4"));
    click("mnuSelYear");
    QLocale::setDefault(qtDefault);
    EXPECT_EQ(view().SelectionDate, QDate(2021, 1, 1));
}

TEST_P(DataViewCommands, ThePreviousYearIsCheckedButNotStoredAndAllIsNotShownTwice)
{
    options().UseYearSelection = false;
    // Stores "True" first, so that the "False" found after "All" is known to have been written by
    // that command and not left from the start.
    click("mnuSelCurYear");
    EXPECT_EQ(stored("UseYearSelection"), QStringLiteral("True"));
    show(QStringLiteral("Vendite"));
    // "All" stores every mode off; the previous year then stores nothing.
    click("mnuSelAll");
    EXPECT_EQ(stored("UseYearSelection"), QStringLiteral("False"));

    click("mnuSelPrevYear");

    // One year before the current one: 2026 gives 1 January 2025.
    EXPECT_EQ(view().SelectionDate, QDate(2025, 1, 1));
    EXPECT_TRUE(options().UseYearSelection);
    EXPECT_TRUE(menuItem("mnuSelPrevYear")->isChecked());
    EXPECT_FALSE(menuItem("mnuSelYear")->isChecked());
    // The option in memory is now on while the stored value is still the one "All" wrote. The
    // previous year therefore lasts for the running program and is not found in the settings.
    EXPECT_EQ(stored("UseYearSelection"), QStringLiteral("False"));

    click("mnuSelAll");
    EXPECT_TRUE(menuItem("mnuSelAll")->isChecked());
    EXPECT_EQ(periodCaption().toStdString(), "< TUTTO IL PERIODO >");
    const auto shown = view().m_objCurDataSource;
    click("mnuSelAll");
    EXPECT_EQ(view().m_objCurDataSource, shown) << "all was shown again";
}

TEST_P(DataViewCommands, APeriodChosenOnceComesBackWhenTheDialogIsCancelled)
{
    show(QStringLiteral("Vendite"));
    // The answer is prepared before the click, because the checks right after it expect the dialog
    // to have come and gone inside the command. The dates are typed day first.
    kftest::whenShown<quorvik::frmFromDateToDate>([](quorvik::frmFromDateToDate &dialog) {
        ui::control<QLineEdit>(&dialog, "txtFromDate")->setText(QStringLiteral("01/03/2026"));
        ui::control<QLineEdit>(&dialog, "txtToDate")->setText(QStringLiteral("14/03/2026"));
        ui::control<vy::ctlVyCommand>(&dialog, "cmdSet")->Click();
    });
    click("mnuSelPeriod");
    ASSERT_TRUE(options().UsePeriodSelection);
    EXPECT_EQ(view().PeriodToDate, QDate(2026, 3, 14));
    // The upper bound is the day after the last one chosen, exclusive and written month first: up
    // to 14 March becomes "< #03/15/2026#", which keeps a sale made at 23:30 on the 14th.
    EXPECT_TRUE(view().m_objCurDataSource->SelWhere().contains(QStringLiteral("< #03/15/2026#")))
        << view().m_objCurDataSource->SelWhere().toStdString();

    // "All" takes the period out of use without forgetting its dates. Closing the dialog
    // unanswered then brings back 1 to 14 March, so the data source must differ from the one that
    // showed everything.
    click("mnuSelAll");
    const auto all = view().m_objCurDataSource;
    kftest::whenShown<quorvik::frmFromDateToDate>([](quorvik::frmFromDateToDate &dialog) { dialog.Unload(); });
    click("mnuSelPeriod");

    EXPECT_TRUE(options().UsePeriodSelection);
    EXPECT_NE(view().m_objCurDataSource, all);
    EXPECT_EQ(view().PeriodFromDate, QDate(2026, 3, 1));
    EXPECT_EQ(periodCaption().left(2).toStdString(), "< ");
}

TEST_P(DataViewCommands, ADayChosenInTheCalendarShowsThatDayAndACancelledCalendarChangesNothing)
{
    com::ScopedUserLocale italian{QLocale(QLocale::Italian, QLocale::Italy)};
    // Two sales half an hour apart on either side of midnight: a filter that took in the evening
    // before, or missed the first instant of the day, would give a count other than 1.
    saleOn(QDateTime(QDate(2026, 3, 14), QTime(23, 30)));
    saleOn(QDateTime(QDate(2026, 3, 15), QTime(0, 0)));
    show(QStringLiteral("Vendite"));
    ASSERT_EQ(shown("Data").size(), 2);

    QDate preset;
    // Reads the proposed day before changing it, then confirms with the dialog's own button.
    // Capturing by reference is sound because the handler runs while the click below is still in
    // progress.
    kftest::whenShown<vy::frmDateSetting>([&](vy::frmDateSetting &dialog) {
        preset = dialog.calendar()->Value();
        dialog.calendar()->setValue(QDate(2026, 3, 15));
        ui::testing::saveWindowArtifact(&dialog, QStringLiteral("frmDateSetting.png"));
        QTest::mouseClick(dialog.settingButton(), Qt::LeftButton);
    });
    click("mnuSelDate");

    // Without a day chosen before, the calendar opens on today.
    EXPECT_EQ(preset, QDate(2026, 3, 14));
    // Choosing a day turns the year mode off.
    EXPECT_TRUE(options().UseDateSelection);
    EXPECT_FALSE(options().UseYearSelection);
    EXPECT_EQ(stored("UseDateSelection"), QStringLiteral("True"));
    EXPECT_EQ(view().SelectionDate, QDate(2026, 3, 15));
    // The day starts at its midnight: the evening before is not in it.
    ASSERT_EQ(shown("Data").size(), 1);
    // The month as the user's locale names it.
    EXPECT_EQ(periodCaption().toStdString(), "Sel. Periodo < 15 mar 2026 >");
    ui::testing::saveWindowArtifact(window, QStringLiteral("frmMain_Vendite_day_%1.png").arg(QString::fromLatin1(GetParam().name)));

    const auto day = view().m_objCurDataSource;
    kftest::whenShown<vy::frmDateSetting>([&](vy::frmDateSetting &dialog) {
        preset = dialog.calendar()->Value();
        // Moves the calendar to another day before Escape, so that a day taken over without
        // confirmation would show up as 14 March in SelectionDate.
        dialog.calendar()->setValue(QDate(2026, 3, 14));
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    click("mnuSelDate");

    EXPECT_EQ(preset, QDate(2026, 3, 15)) << "the day chosen before is not proposed again";
    EXPECT_EQ(view().SelectionDate, QDate(2026, 3, 15));
    EXPECT_EQ(view().m_objCurDataSource, day) << "a cancelled calendar rebuilt the view";
}

TEST_P(DataViewCommands, ATableWithoutDateColumnHidesThePeriodButton)
{
    // With the year mode on, the button would have a period to show; it stays hidden because the
    // table has no date column to apply it to. Its tag, which holds that column's field name, is
    // emptied too.
    options().UseYearSelection = true;
    show(QStringLiteral("Articoli"));
    EXPECT_TRUE(periodButton()->isHidden());
    EXPECT_TRUE(ui::Tag(periodButton()).isEmpty());

    show(QStringLiteral("Vendite"));

    EXPECT_FALSE(periodButton()->isHidden());
    // The tooltip names the column by its presentation name, not by the field name kept in the
    // tag.
    const QString column =
        view().m_objCurDataSource->ColField(com::Variant(QStringLiteral("Data")))->PresentationName(false);
    EXPECT_EQ(periodButton()->toolTip(), QStringLiteral("Dati anno 2026 relativi a ") + column);
}

TEST_P(DataViewCommands, TheStatusBarCountsTheRowsAndTellsARowLimit)
{
    show(QStringLiteral("Articoli"));
    // The section's title over the tree, then the section.
    EXPECT_EQ(panel(1).toStdString(), " Sezione Dati: <Articoli>");
    EXPECT_EQ(panel(2).toStdString(), "3 Elementi");

    // Puts a data source limited to 2 rows straight into the view, so SetStatusRecords() has to be
    // called by hand. Three articles exist; the text reads ">> 1", one less than the limit.
    view().m_objCurDataSource = table(QStringLiteral("Articoli"))->GetDataSource(cn, QStringLiteral("1=1"), {}, 2);
    view().SetStatusRecords();
    EXPECT_EQ(panel(2).toStdString(), ">> 1 Elementi");

    // A data source taken with the connection alone has to clear the panel, not leave the ">> 1"
    // of the step before.
    view().m_objCurDataSource = table(QStringLiteral("Articoli"))->GetDataSource(cn);
    view().SetStatusRecords();
    EXPECT_EQ(panel(2).toStdString(), "");

    // A group of the tree shows no rows, and counts none.
    show(QStringLiteral("Articoli"));
    // A count must stand on the panel first, so that the empty text after the group is shown
    // proves it was removed.
    EXPECT_EQ(panel(2).toStdString(), "3 Elementi");
    show(QString(), QStringLiteral("ANAGRAFICHE"));
    EXPECT_TRUE(view().dgView->isHidden());
    EXPECT_EQ(panel(2).toStdString(), "");
}

TEST_P(DataViewCommands, TotalsOfferTheNumericColumnsOnceAndSumThem)
{
    saleOn(QDateTime(QDate(2026, 3, 14), QTime(10, 0)));
    saleOn(QDateTime(QDate(2026, 3, 14), QTime(11, 0)));
    show(QStringLiteral("Vendite"));

    const QStringList totals = itemsOf("mnuTotalItems(0)");
    // Looks the column up in the data source current at the time of the call, so it can be asked
    // for a sales column only while the sales are shown.
    const auto caption = [&](const char *column) {
        return view().m_objCurDataSource->ColField(com::Variant(QString::fromLatin1(column)))->PresentationName(false);
    };
    EXPECT_TRUE(totals.contains(caption("ImportoTotale"))) << totals.join(u'|').toStdString();
    EXPECT_FALSE(totals.contains(caption("Data")));
    for (const QString &t : totals) EXPECT_FALSE(t.startsWith(QStringLiteral("OID"))) << t.toStdString();
    EXPECT_EQ(itemsOf("mnuAverageItems(0)"), totals);
    // Filling the menus again must replace the loaded items; appending them would double the list.
    view().SetTotalMenus();
    EXPECT_EQ(itemsOf("mnuTotalItems(0)"), totals);

    // The items share one object name, so the one wanted is picked by its tag, which holds the
    // field name while the text shows the caption.
    for (QAction *item : window->findChildren<QAction *>(QStringLiteral("mnuTotalItems(0)")))
        if (ui::Tag(item) == QStringLiteral("ImportoTotale")) item->trigger();
    ASSERT_FALSE(prompts->msgBoxes().empty());
    EXPECT_TRUE(prompts->msgBoxes().back().prompt.startsWith(QStringLiteral("Totale < ") + caption("ImportoTotale")
                                                              + QStringLiteral(" >\r\r")))
        << prompts->msgBoxes().back().prompt.toStdString();
    // Two receipts of one article at 10.00.
    EXPECT_TRUE(prompts->msgBoxes().back().prompt.endsWith(QStringLiteral(" >\r\r20,00")))
        << prompts->msgBoxes().back().prompt.toStdString();

    click("mnuTotalCount");
    EXPECT_EQ(prompts->msgBoxes().back().prompt.toStdString(), "2 Elementi.");

    // Taken before the section changes, since the customers' data source is the one caption()
    // would search afterwards.
    const QString salesTotal = caption("ImportoTotale");
    show(QStringLiteral("Clienti"));
    EXPECT_FALSE(itemsOf("mnuTotalItems(0)").contains(salesTotal));
}

TEST_P(DataViewCommands, AWindowWithOnlyTheAveragesMenuHasItsItemsOnceToo)
{
    // Removes the totals menu's items, element 0 included, before a section is shown, so the
    // averages have to be loaded without them.
    for (QAction *item : window->findChildren<QAction *>(QStringLiteral("mnuTotalItems(0)"))) delete item;
    show(QStringLiteral("Vendite"));
    const QStringList averages = itemsOf("mnuAverageItems(0)");
    ASSERT_FALSE(averages.isEmpty());

    // Neither a second fill nor a refresh of the data source may add the averages again.
    view().SetTotalMenus();
    view().m_objCurDataSource->Refresh();

    EXPECT_EQ(itemsOf("mnuAverageItems(0)"), averages);
}

TEST_P(DataViewCommands, TheLibrarysQuestionsAndEventsReachTheWindow)
{
    struct Case {
        Kestrel_QueryMessageType type;
        bool cancelIn;
        ui::VbMsgBoxResult answer;
        int32_t style;
        bool cancelOut;
    };
    // Each row gives the question's type, the cancel flag on entry, the person's answer, the
    // expected box style and the flag on return. Cancel sets the flag and OK leaves it false; the
    // row that enters with the flag set expects the second button, Cancel, as the default.
    const Case cases[] = {
        {oqmtRelateDataChangingAlert, false, ui::vbOK, ui::vbOKCancel | ui::vbExclamation, false},
        {oqmtDataLocked, true, ui::vbCancel, ui::vbOKCancel | ui::vbQuestion | ui::vbDefaultButton2, true},
        {oqmtDataDelete, false, ui::vbCancel, ui::vbOKCancel | ui::vbQuestion, true},
    };
    for (const Case &c : cases) {
        prompts->answerMsgBox(c.answer);
        bool cancel = c.cancelIn;
        view().OnQueryMessage(c.type, QStringLiteral("Procedere?"), cancel);
        EXPECT_EQ(prompts->msgBoxes().back().style, c.style) << c.type;
        EXPECT_EQ(cancel, c.cancelOut) << c.type;
    }

    // With a name, the status text ends in that name between angle brackets; with an empty name
    // the brackets go, but a text remains.
    view().OnEvent(Kestrel_ActionEvents(1006), QStringLiteral("Articoli"));
    EXPECT_TRUE(panel(1).endsWith(QStringLiteral(" <Articoli>..."))) << panel(1).toStdString();
    view().OnEvent(Kestrel_ActionEvents(1006), QString());
    EXPECT_FALSE(panel(1).contains(u'<'));
    EXPECT_FALSE(panel(1).isEmpty());
}

TEST_P(DataViewCommands, TheColumnFilterKeepsTheRowsWithTheCurrentValue)
{
    show(QStringLiteral("Articoli"));
    auto *grid = view().dgView->grid();
    int codeColumn = -1;
    for (int c = 0; c < grid->columns().Count(); ++c)
        if (grid->columns().Item(c).DataField() == QStringLiteral("Codice")) codeColumn = c;
    ASSERT_GE(codeColumn, 0);
    auto ds = view().m_objCurDataSource;
    // The search moves the data source to article A2, and its bookmark then carries the grid to
    // the same row. Row and column together make the current cell, whose value the filter command
    // takes.
    ASSERT_TRUE(ds->FindRowColValue(QStringLiteral("Codice"), QStringLiteral("A2")));
    grid->setBookmark(ds->Recordset()->Bookmark());
    grid->setCol(codeColumn);

    click("mnuFieldFilter");

    EXPECT_EQ(shown("Codice"), QStringList{QStringLiteral("A2")});
    click("mnuFilterCancel");
    EXPECT_EQ(shown("Codice").size(), 3);
}

// "Configura Stampa / Reports..." runs deferred: the report designer opens
// on the section's table and its multiple references, and nothing else; a
// name the runner does not know does nothing at all.
TEST_P(DataViewCommands, TheReportSettingOpensTheDesignerOnTheSectionsTable)
{
    show(QStringLiteral("Vendite"));
    QStringList sources;
    kftest::whenShown<kforms::frmCustomReportSetting>([&](kforms::frmCustomReportSetting &designer) {
        auto *choice = designer.findChild<ui::ComboBox *>(QStringLiteral("cbTableSel"));
        // If the combo box is not found, the loop does not run and the list stays empty, which the
        // assertion after the wait reports.
        for (int i = 0; choice && i < choice->ListCount(); ++i) sources << choice->List(i);
        designer.Unload();
    });

    // giveTheFrame() does not add this item, so it has to come with the window itself.
    click("mnuAssociateReport");
    // The click returns before the designer opens, so the event loop is run in 5 ms steps, about
    // half a second at most, until the handler has filled the list.
    for (int i = 0; i < 100 && sources.isEmpty(); ++i) QTest::qWait(5);

    ASSERT_FALSE(sources.isEmpty());
    const QString table = view().m_objCurDataSource->Table()->Description();
    EXPECT_EQ(sources.first(), table);
    for (const QString &source : sources) EXPECT_TRUE(source.startsWith(table)) << source.toStdString();
    EXPECT_GT(sources.size(), 1) << "its multiple references too";

    // Drops earlier messages, so that an empty list after the wait speaks for the unknown name
    // alone.
    prompts->clear();
    window->QueueDeferredFunction(QStringLiteral("mnuNonEsiste"));
    QTest::qWait(20);
    EXPECT_TRUE(prompts->msgBoxes().empty()) << "an unknown name is silent";
}

// The request queued last replaces the one still waiting, and neither runs inside
// QueueDeferredFunction() itself.
TEST(DataViewDeferred, TwoRequestsBeforeTheTickRunOnlyTheSecondAndAfterTheEvent)
{
    quorvik::frmMain window;
    QStringList ran;
    window.dataView().setDeferredFunction(QStringLiteral("Primo"), [&] { ran << QStringLiteral("Primo"); });
    window.dataView().setDeferredFunction(QStringLiteral("Secondo"), [&] { ran << QStringLiteral("Secondo"); });

    window.QueueDeferredFunction(QStringLiteral("Primo"));
    window.QueueDeferredFunction(QStringLiteral("Secondo"));
    EXPECT_TRUE(ran.isEmpty());
    for (int i = 0; i < 50 && ran.isEmpty(); ++i) QTest::qWait(5);
    // A further wait once the first function has run, so that a late "Primo" would still be
    // caught.
    QTest::qWait(20);

    EXPECT_EQ(ran, QStringList{QStringLiteral("Secondo")});
}

// Unlike two requests made before a tick, a request made from inside a running function does not
// replace it: it is kept and runs once that function has returned.
TEST(DataViewDeferred, ANameQueuedWhileAFunctionRunsWaitsForItsEnd)
{
    quorvik::frmMain window;
    QStringList ran;
    window.dataView().setDeferredFunction(QStringLiteral("Primo"), [&] {
        ran << QStringLiteral("Primo");
        window.QueueDeferredFunction(QStringLiteral("Secondo"));
        // A dialog's own event loop: the timer ticks inside it.
        QTest::qWait(15);
        // Marks the end of the first function. Had the second run on a tick inside the nested
        // loop, "Secondo" would stand before this entry.
        ran << QStringLiteral("Primo finito");
    });
    window.dataView().setDeferredFunction(QStringLiteral("Secondo"), [&] { ran << QStringLiteral("Secondo"); });

    window.QueueDeferredFunction(QStringLiteral("Primo"));
    for (int i = 0; i < 50 && ran.size() < 3; ++i) QTest::qWait(5);

    EXPECT_EQ(ran, (QStringList{QStringLiteral("Primo"), QStringLiteral("Primo finito"), QStringLiteral("Secondo")}));
}

// Runs the DataViewCommands tests once for each engine in kEngines, with engineName forming the
// suffix; the DataViewDeferred tests take no parameter and run once.
INSTANTIATE_TEST_SUITE_P(Engines, DataViewCommands, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
