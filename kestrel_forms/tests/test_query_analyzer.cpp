// The query analyzer over a real archive on each engine: the query composed
// from the tree's table and the criteria, edited and run, commands, the
// statement around the caret, a long SELECT stopped with Esc and a window
// closed while its query runs, the rows found opened and added through the
// data forms, and the window's layout.

#include "BrowserArchive.h"
#include "RecordingRowForms.h"

#include "kestrel_forms/analysis/AnalyzerLayout.h"
#include "kestrel_forms/analysis/frmDataAnalyzer.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/entry/frmDataGrid.h"

#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel_manager/ctlVyDataGrid.h"
#include "vy_db_data_tree/VyDBTree.h"

#include "connection/clsConnectionEvents.h"

#include "ui/controls/Menus.h"
#include "ui/controls/StatusBar.h"
#include "ui/controls/Timer.h"
#include "ui/data/MaskEdBox.h"
#include "ui/design/FormDesign.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/PictureBox.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Screen.h"
#include "ui/runtime/Twips.h"
#include "ui/testing/UiTestSupport.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

namespace kftest {
namespace {

using namespace Qt::StringLiterals;
using kforms::clsKestrelForm;
using kforms::frmDataAnalyzer;

/// The parts of a query the analyzer is opened on and gives back.
struct Parts {
    // The strings go in as the opening values and come back as the window left them at closing.
    QString path, fields, where, order, group, having;
    // Empty means that no maximum is passed at all, which is not the same as 0: a 0 goes in, or
    // comes back, as "no limit".
    std::optional<int32_t> max;
};

// Each test runs once per engine and works on a modal window. The checks therefore either run
// inside the `drive` function, while the window exists, or use values copied out of it, since the
// window is gone when open() returns.
class QueryAnalyzer : public BrowserArchive {
protected:
    /// Opens the analyzer modal on the parts and runs `drive` once it shows;
    /// the window is closed afterwards when `drive` left it open. The query
    /// the window gives back.
    QString open(Parts &parts, const std::function<void(frmDataAnalyzer &)> &drive)
    {
        // Set up before ShowAnalyzer, because that call returns only after the window has closed;
        // anything written after it would come too late to drive the window.
        whenShown<frmDataAnalyzer>([&](frmDataAnalyzer &w) {
            drive(w);
            if (w.isVisible()) w.close();
        });
        frmDataAnalyzer analyzer;
        // ShowAnalyzer takes the maximum through a pointer, so the optional is unpacked into a
        // local. The pointer is null when the test gave no maximum, and the local is copied back
        // only when it gave one.
        int32_t max = parts.max.value_or(0);
        const QString last = analyzer.ShowAnalyzer(nullptr, db, cn, parts.path, parts.fields, parts.where,
                                                   parts.order, parts.group, parts.having,
                                                   parts.max ? &max : nullptr);
        if (parts.max) parts.max = max;
        return last;
    }

    static ui::MultiLineTextBox *query(frmDataAnalyzer &w) { return ui::control<ui::MultiLineTextBox>(&w, "txtQuery"); }
    static QString panel(frmDataAnalyzer &w, const char *key)
    {
        // The panels are looked up by key, so their order in the status bar does not matter to the
        // tests.
        return ui::control<ui::StatusBar>(&w, "sbInfos")->Panels().Item(com::Variant(QString::fromLatin1(key)))->Text();
    }
    /// The deferred rebuild's 300 ms have passed.
    static void rebuildNow(frmDataAnalyzer &w)
    {
        // Fires the timer's signal by hand instead of waiting. A timer that is not enabled is left
        // alone, so a rebuild that was never armed is not faked and the query text stays as it
        // was.
        auto *timer = w.findChild<ui::TimerControl *>(u"tmBuildQuery"_s);
        if (timer->Enabled()) emit timer->Timer();
    }
    static bool rebuildArmed(frmDataAnalyzer &w) { return w.findChild<ui::TimerControl *>(u"tmBuildQuery"_s)->Enabled(); }
    // Emits the button's signal directly: neither the mouse, the focus nor the button's enabled
    // state plays a part. The call returns when the connected slots have finished, so a query
    // started this way is over by the next line of the test.
    static void press(frmDataAnalyzer &w, const char *button) { emit ui::control<vy::ctlVyCommand>(&w, button)->Click(); }
    /// Runs the statement in the query box.
    static void run(frmDataAnalyzer &w, const QString &statement)
    {
        query(w)->setText(statement);
        press(w, "cmdQuery");
    }
    static vy::VyDBTree *tree(frmDataAnalyzer &w) { return ui::control<vy::VyDBTree>(&w, "otrNavigator"); }
    std::shared_ptr<clsDataSource> shownRows(frmDataAnalyzer &w) const
    {
        // Null when the grid has no data source, which is how the tests recognise an emptied grid.
        return ui::control<vy::ctlVyDataGrid>(&w, "odgView")->DataSource();
    }

    /// The composed SELECT of the articles' own columns in the engine's
    /// dialect, with the clauses given.
    QString composed(const QString &clauses) const
    {
        // The whole text is compared for equality, so the order of the columns here matters as
        // much as their names.
        QStringList columns;
        for (const char *c : {"Codice", "Descrizione", "Quantita", "Prezzo", "Data", "Attivo", "Peso", "Scaffale", "Note"})
            columns << column(c);
        return u"SELECT "_s + columns.join(u',') + (sqlite() ? u" FROM Articoli AS [Articoli]"_s : u" FROM Articoli AS Articoli"_s)
               + clauses;
    }
    QString column(const char *name) const
    {
        // Codice gives Articoli.[Codice] on SQLite and Articoli.Codice on the other engine.
        return sqlite() ? u"Articoli.[%1]"_s.arg(QLatin1String(name)) : u"Articoli.%1"_s.arg(QLatin1String(name));
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, QueryAnalyzer, ::testing::ValuesIn(kEngines), engineName);

// Only the shape of the elapsed time is checked, three pairs of digits with dots between them,
// because the value differs from run to run.
const QRegularExpression kElapsed(u"^\\d\\d\\.\\d\\d\\.\\d\\d$"_s);

TEST_P(QueryAnalyzer, WithoutAPathNothingIsComposedUntilATableIsChosen)
{
    // Filled while the window is open and checked after it has closed. The flags start at the
    // value that fails, so a driver that never ran cannot pass the test.
    bool asyncWhileOpen = false, armedAtOpening = false;
    QString before, after, infos, maxText;
    whenShown<frmDataAnalyzer>([&](frmDataAnalyzer &w) {
        asyncWhileOpen = cn->QueryModeAsync();
        maxText = ui::control<ui::MaskEdBox>(&w, "txtMax")->Text();
        // Read before rebuildNow, which acts only on an armed timer: without this check an empty
        // query text could also mean that no rebuild had been due.
        armedAtOpening = rebuildArmed(w);
        rebuildNow(w);
        before = query(w)->Text();

        // The table is chosen through the combo box inside the tree, as the user would do it. The
        // second rebuildNow then brings the query text up to date.
        auto *list = ui::control<ui::ComboBox>(tree(w), "cboTable");
        list->setListIndex(list->findText(u"Articoli"_s));
        infos = panel(w, "Infos");
        rebuildNow(w);
        after = query(w)->Text();
        w.close();
    });

    // Called without any of the query's parts, so the maximum of 50 expected below is the window's
    // own default.
    clsKestrelForm::Implicit()->ShowAnalyzer(nullptr, db, cn);

    EXPECT_TRUE(asyncWhileOpen);
    EXPECT_FALSE(cn->QueryModeAsync()) << "closing puts the connection's mode back";
    EXPECT_EQ(maxText, u"50"_s);
    EXPECT_TRUE(armedAtOpening);
    EXPECT_EQ(before, u""_s);
    EXPECT_TRUE(prompts->msgBoxes().empty()) << "the deferred rebuild says nothing without a table";
    EXPECT_EQ(infos, u"Articoli"_s);
    // The default maximum ends up in the text as its LIMIT clause.
    EXPECT_EQ(after, composed(u" LIMIT 50"_s));
}

TEST_P(QueryAnalyzer, AQueryComposedFromTheCriteriaIsRunEditedAndGivenBack)
{
    fillArticles(30);
    Parts parts{u"Articoli"_s, {}, u"Quantita < 10"_s, u"Codice"_s, {}, {}, 200};
    QString text, records, infos, time, passThrough, edited;
    int32_t rows = 0;

    const QString last = open(parts, [&](frmDataAnalyzer &w) {
        EXPECT_EQ(ui::control<ui::MaskEdBox>(&w, "txtMax")->Text(), u"200"_s);
        rebuildNow(w);
        text = query(w)->Text();
        press(w, "cmdQuery");
        records = panel(w, "Records");
        infos = panel(w, "Infos");
        time = panel(w, "Time");
        // Counted on the data source itself, so the figure in the panel is checked against the
        // rows really there.
        rows = shownRows(w)->RowCount(false);
        passThrough = shownRows(w)->SelPassThroughQuery();

        // One blank more makes the text the user's own query.
        edited = text + u" "_s;
        run(w, edited);
        EXPECT_EQ(shownRows(w)->SelPassThroughQuery(), edited);

        // These changes come after the last run. They must come back in the parts, while the query
        // given back stays the one that ran.
        ui::control<QLineEdit>(&w, "txtGroup")->setText(u"Quantita"_s);
        ui::control<ui::CheckBox>(&w, "chkMax")->setValue(ui::vbUnchecked);
    });

    // The composer puts the table in front of the column and parentheses around the criterion:
    // "Quantita < 10" becomes "(Articoli.Quantita < 10)", with brackets around the column on
    // SQLite.
    const QString where = u" WHERE ("_s + column("Quantita") + u" < 10)"_s;
    EXPECT_EQ(text, composed(where + u" ORDER BY "_s + column("Codice") + u" LIMIT 200"_s));
    EXPECT_EQ(records, u"9"_s) << "the quantities 1 to 9";
    EXPECT_EQ(rows, 9);
    EXPECT_EQ(infos, u"Comando eseguito."_s);
    EXPECT_TRUE(kElapsed.match(time).hasMatch()) << time.toStdString();
    EXPECT_EQ(passThrough, u""_s) << "the composed text runs as the data source's own query";
    EXPECT_EQ(last, edited);
    // The criterion comes back as it was given, not in the qualified form the query text has.
    EXPECT_EQ(parts.where, u"Quantita < 10"_s);
    EXPECT_EQ(parts.group, u"Quantita"_s);
    EXPECT_EQ(parts.max, 0) << "the limit was off at closing";
    EXPECT_EQ(ui::Screen::MousePointer(), ui::vbDefault);
}

TEST_P(QueryAnalyzer, TheStatementAroundTheCaretRunsOrExactlyTheSelection)
{
    fillArticles(30);
    // Each statement is 41 characters long and two line ends follow it, each counted as one. The
    // second therefore starts at 41 + 2 = 43 and the third at 86, and the text ends at 127. Caret
    // 60 lies inside the second, and 1000 lies beyond the end.
    const QString statements = u"SELECT * FROM Articoli WHERE Quantita < 3\r\n\r\n"
                               "SELECT * FROM Articoli WHERE Quantita < 5\r\n\r\n"
                               "SELECT * FROM Articoli WHERE Quantita < 7"_s;
    // An empty `records` marks the case that must fail. The quantities count up from 1, so
    // "Quantita < 5" finds 4 rows, and each statement can be told by its number of records.
    struct Case {
        int caret, selection;
        const char *records;
    };
    // Positions as the box's caret counts them: a line end is one.
    const Case cases[] = {
        {0, 0, "2"},      // the first statement
        {60, 0, "4"},     // the caret in the second
        {1000, 0, "6"},   // at the end: the last
        {0, 41, "2"},     // the first statement selected
        {43, 41, "4"},    // the second selected
        {43, 10, ""},     // "SELECT * F" is no statement
    };
    Parts parts{u"Articoli"_s};
    open(parts, [&](frmDataAnalyzer &w) {
        // One answer is enough for the whole loop: only the last case fails and asks whether to
        // show the details.
        prompts->answerMsgBox(ui::vbNo);
        for (const Case &c : cases) {
            // The text goes in anew for each case, and the start is set before the length, because
            // the selection is counted from the start.
            query(w)->setText(statements);
            query(w)->setSelStart(c.caret);
            query(w)->setSelLength(c.selection);
            press(w, "cmdQuery");
            EXPECT_EQ(panel(w, "Records"), QString::fromLatin1(c.records)) << c.caret << "+" << c.selection;
            if (!*c.records) EXPECT_EQ(panel(w, "Infos"), u"Comando non eseguito..."_s);
        }
    });
}

TEST_P(QueryAnalyzer, CommandsRunDirectlyAndLeaveTheGridAndTheLastQueryAlone)
{
    fillArticles(30);
    Parts parts{u"Articoli"_s};
    QString infos, records, dropAsQuery;
    bool gridEmpty = false;

    const QString last = open(parts, [&](frmDataAnalyzer &w) {
        // A SELECT runs first, so that there is a last query for the commands to leave alone and a
        // filled grid to compare with.
        run(w, u"SELECT * FROM Articoli WHERE Quantita = 1"_s);
        // A command in lower case is one too.
        run(w, u"update Articoli set Note = 'visto' where Quantita <= 2"_s);
        // Copied at once, because the next run writes the same panels again.
        infos = panel(w, "Infos");
        records = panel(w, "Records");
        gridEmpty = !shownRows(w);
        // A line end after the keyword: no command; the text is opened as a query.
        run(w, u"create table Prova (x int)"_s);
        run(w, u"DROP\r\nTABLE Prova"_s);
        dropAsQuery = panel(w, "Infos");
    });

    EXPECT_EQ(infos, u"Comando eseguito."_s);
    EXPECT_EQ(records, u""_s);
    EXPECT_TRUE(gridEmpty);
    // Read back through a data source of its own, so the count shows what the UPDATE did in the
    // archive: articles 1 and 2.
    EXPECT_EQ(table("Articoli")->GetDataSource(cn, u"Note = 'visto'"_s)->RowCount(), 2);
    // Opened as a query, the statement gives no rows: it fails as one, and
    // the last query stays the SELECT.
    EXPECT_EQ(dropAsQuery, u"Comando non eseguito..."_s);
    EXPECT_EQ(last, u"SELECT * FROM Articoli WHERE Quantita = 1"_s);
}

TEST_P(QueryAnalyzer, AStatementThatFailsIsShownAndTheLastQueryStays)
{
    fillArticles(5);
    Parts parts{u"Articoli"_s};
    QString infos;
    const QString last = open(parts, [&](frmDataAnalyzer &w) {
        // A query that works comes first; otherwise there would be no last query to keep.
        run(w, u"SELECT Codice FROM Articoli"_s);
        // The answer is queued before the run, since the question comes up while run() has not yet
        // returned. The statement breaks off after WHERE, which neither engine accepts.
        prompts->answerMsgBox(ui::vbNo);
        run(w, u"SELECT Codice FROM Articoli WHERE"_s);
        infos = panel(w, "Infos");
        EXPECT_FALSE(shownRows(w)) << "the grid is left empty";
    });

    EXPECT_EQ(infos, u"Comando non eseguito..."_s);
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    // Only the closing question is compared; the text before it is left open.
    EXPECT_TRUE(prompts->msgBoxes()[0].prompt.endsWith(u"Visualizzare dettagli ?"_s))
        << prompts->msgBoxes()[0].prompt.toStdString();
    EXPECT_EQ(last, u"SELECT Codice FROM Articoli"_s);
    EXPECT_EQ(ui::Screen::MousePointer(), ui::vbDefault);
}

TEST_P(QueryAnalyzer, WithoutATableOrARunTheButtonsSaySoAndChangeNothing)
{
    Parts parts;
    QString text;
    bool treeFocused = false;
    open(parts, [&](frmDataAnalyzer &w) {
        // Typed by hand, so that a rebuild the button should not have made would show as a changed
        // text.
        query(w)->setText(u"SELECT 1"_s);
        press(w, "cmdRefreshSQL");
        text = query(w)->Text();
        press(w, "cmdIns");
        // Qt's isAncestorOf does not count a widget as its own ancestor, so the tree itself is
        // compared separately. The focus is read before the next buttons are pressed, as they
        // could move it.
        treeFocused = tree(w)->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == tree(w);
        // The criteria buttons open nothing without a table.
        press(w, "cmdFields");
        press(w, "cmdWhere");
    });

    EXPECT_EQ(text, u"SELECT 1"_s);
    // One message for cmdRefreshSQL and one for cmdIns; the two criteria buttons add none.
    ASSERT_EQ(prompts->msgBoxes().size(), 2u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"Devi selezionare la tabella di riferimento..."_s);
    EXPECT_EQ(prompts->msgBoxes()[1].prompt, u"Devi eseguire prima l'accesso ai dati mediante query..."_s);
    EXPECT_TRUE(treeFocused);
}

TEST_P(QueryAnalyzer, TheMaximumBoxAndTheTreesDoubleClicksMakeTheQuery)
{
    Parts parts{u"Articoli"_s, u"Descrizione"_s};
    QString unlimited, fields, restored;
    open(parts, [&](frmDataAnalyzer &w) {
        auto *max = ui::control<ui::MaskEdBox>(&w, "txtMax");
        auto *on = ui::control<ui::CheckBox>(&w, "chkMax");
        // A text that is no number counts as no maximum: the rebuilt query has no LIMIT clause and
        // no message appears.
        max->setText(u"x"_s);
        rebuildNow(w);
        unlimited = query(w)->Text();
        // Switching the limit off and on again replaces the "x" with the default of 50.
        on->setValue(ui::vbUnchecked);
        on->setValue(ui::vbChecked);
        restored = max->Text();

        // The tree sends the column's full path, and each path is added to the field list after a
        // comma. The second one leads through the relation Categoria.
        emit tree(w)->OnDblClick(u"Articoli.Codice"_s);
        emit tree(w)->OnDblClick(u"Articoli.Categoria.Codice"_s);
        fields = ui::control<ui::MultiLineTextBox>(&w, "txtFields")->Text();
    });

    EXPECT_FALSE(unlimited.contains(u"LIMIT"_s)) << unlimited.toStdString();
    EXPECT_TRUE(unlimited.startsWith(u"SELECT "_s + column("Descrizione"))) << unlimited.toStdString();
    EXPECT_TRUE(prompts->msgBoxes().empty());
    EXPECT_EQ(restored, u"50"_s);
    EXPECT_EQ(fields, u"Descrizione,Articoli.Codice,Articoli.Categoria.Codice"_s);
    // Fields added by double click come back to the caller just like typed ones.
    EXPECT_EQ(parts.fields, fields);
}

TEST_P(QueryAnalyzer, RowsFoundAreOpenedByTheirKindAndAddedThroughTheDataForms)
{
    fillArticles(3);
    // Declared before the recording forms that write to it, so it is destroyed after them.
    RowFormLog log;
    RecordingRowForms recording(log);
    Parts parts{u"Articoli"_s};
    open(parts, [&](frmDataAnalyzer &w) {
        auto *grid = ui::control<vy::ctlVyDataGrid>(&w, "odgView");
        // System fields shown: the rows carry their key and open for editing.
        ui::control<ui::CheckBox>(&w, "chkSysFlds")->setValue(ui::vbChecked);
        rebuildNow(w);
        press(w, "cmdQuery");
        // The same signal leads to a different form depending on the rows shown: EditRow for rows
        // with a key, ShowRow for rows without.
        emit grid->DblClick();
        // Grouped rows have no key: they are only looked at.
        run(w, u"SELECT Quantita, COUNT(*) AS N FROM Articoli GROUP BY Quantita"_s);
        emit grid->DblClick();
        press(w, "cmdIns");
    });

    // One call for each of the three actions, in the order they were made. The ASSERT comes first
    // because the indexes below need all three.
    ASSERT_EQ(log.calls.size(), 3);
    EXPECT_TRUE(log.calls[0].startsWith(u"EditRow"_s)) << log.calls.join(u'\n').toStdString();
    EXPECT_TRUE(log.calls[1].endsWith(u"ShowRow"_s)) << log.calls.join(u'\n').toStdString();
    EXPECT_TRUE(log.calls[2].contains(u"AddRow"_s)) << log.calls.join(u'\n').toStdString();
}

/// Whether the waiting picture showed at the connection's notifications.
struct WaitingSeen final : ConnectionEventsListener {
    explicit WaitingSeen(QWidget *picture) : ConnectionEventsListener(HearsQuerying), picture(picture) {}
    // Once true, `shown` stays true, even if the picture is hidden again by a later notification.
    // The bool handed in is left untouched, so listening does not affect the query.
    void OnQuerying(bool &) override { shown = shown || picture->isVisible(); }
    // Not owned: the picture belongs to the window, so it may be read only while the window is
    // open.
    QWidget *picture;
    bool shown = false;
};

// Rows enough that reading them takes a while on either engine; the
// notifications come every hundredth of a second instead of every fifth.
class LongQuery : public QueryAnalyzer {
protected:
    // The base fixture goes first, because the archive and the connection used here are its work.
    void SetUp() override
    {
        QueryAnalyzer::SetUp();
        fillArticles(200000);
        cn->setQueryNotificationTime(0.01f);
    }
    static constexpr const char *kAll = "SELECT * FROM Articoli ORDER BY Descrizione DESC";
};
INSTANTIATE_TEST_SUITE_P(Engines, LongQuery, ::testing::ValuesIn(kEngines), engineName);

TEST_P(LongQuery, EscStopsTheSelectAfterAskingAndTheConnectionGoesOn)
{
    Parts parts{u"Articoli"_s};
    bool servedMeanwhile = false, waitingShown = false, waitingHidden = false;
    QString infos, afterwards;
    open(parts, [&](frmDataAnalyzer &w) {
        ui::control<ui::CheckBox>(&w, "chkMax")->setValue(ui::vbUnchecked);
        auto *waiting = ui::control<ui::Frame>(&w, "frmWaiting");
        // The window goes on answering: a call queued now runs during the query.
        QTimer::singleShot(0, &w, [&] { servedMeanwhile = cn->Querying(); });
        const auto seen = std::make_shared<WaitingSeen>(waiting);
        cn->Events()->addListener(seen);
        // The key is held down before the run starts and released after it, because run() does not
        // return in between. Held all the time, it brings the question up a second time after the
        // first "No".
        keyboard->press(ui::vbKeyEscape);
        prompts->answerMsgBox(ui::vbNo);    // the first time the query goes on
        prompts->answerMsgBox(ui::vbYes);   // then it stops
        run(w, QString::fromLatin1(kAll));
        waitingShown = seen->shown;
        keyboard->release(ui::vbKeyEscape);
        infos = panel(w, "Infos");
        waitingHidden = !waiting->isVisible();
        // Run on the same connection, to show that the cancelled query left nothing behind that
        // blocks the next one.
        run(w, u"SELECT * FROM Articoli WHERE Quantita = 7"_s);
        afterwards = panel(w, "Records");
    });

    EXPECT_TRUE(servedMeanwhile);
    EXPECT_TRUE(waitingShown);
    EXPECT_TRUE(waitingHidden);
    // The user's own stop ends quietly: no error box follows.
    ASSERT_EQ(prompts->msgBoxes().size(), 2u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"Vuoi interrompere l'operazione corrente ?"_s);
    // The second button, "No", is the default, so pressing Enter lets the query go on.
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2);
    EXPECT_EQ(prompts->msgBoxes()[1].prompt, u"Vuoi interrompere l'operazione corrente ?"_s);
    EXPECT_EQ(infos, u"Comando non eseguito..."_s);
    // Quantity 7 is every 500th article's: 7, 507, ... 199507.
    EXPECT_EQ(afterwards, u"400"_s) << "the connection answers after the cancellation";
    EXPECT_FALSE(cn->QueryModeAsync());
}

TEST_P(LongQuery, AWindowClosedWhileItsQueryRunsAsksAndStaysOpen)
{
    Parts parts{u"Articoli"_s};
    bool stillOpen = false;
    QString infos;
    open(parts, [&](frmDataAnalyzer &w) {
        ui::control<ui::CheckBox>(&w, "chkMax")->setValue(ui::vbUnchecked);
        // Queued, so that the close arrives while run() is waiting for the query. Called directly,
        // it would close the window before the query had started.
        QTimer::singleShot(0, &w, [&] { w.close(); });
        prompts->answerMsgBox(ui::vbYes);   // stop it
        run(w, QString::fromLatin1(kAll));
        // Answering "Yes" stops the query but does not close the window. It is open() that closes
        // it after the driver returns, and only that close puts the connection's mode back.
        stillOpen = w.isVisible();
        infos = panel(w, "Infos");
        EXPECT_TRUE(cn->QueryModeAsync()) << "a refused close leaves the mode on";
    });

    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"Una richiesta risulta ancora in esecuzione, vuoi interromperla ?"_s);
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbYesNo | ui::vbExclamation);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(infos, u"Comando non eseguito..."_s) << "the query was stopped";
    EXPECT_FALSE(cn->QueryModeAsync()) << "the close after the query puts the mode back";
}

TEST_P(QueryAnalyzer, TheEntryObjectPassesThePartsThroughAndGivesTheLastQueryBack)
{
    fillArticles(6);
    // These are passed by pointer, and the window writes its parts back into them, so they must be
    // variables that outlive the call.
    QString path = u"Articoli"_s, fields = u"Codice,Quantita"_s, where = u"Quantita > 4"_s, order, group, having;
    int32_t max = 0;
    // Starts as true, so the check fails if the window never showed.
    bool limited = true;
    whenShown<frmDataAnalyzer>([&](frmDataAnalyzer &w) {
        limited = ui::control<ui::CheckBox>(&w, "chkMax")->Value() == ui::vbChecked;
        rebuildNow(w);
        press(w, "cmdQuery");
        w.close();
    });

    const QString last =
        clsKestrelForm::Implicit()->ShowAnalyzerEx(nullptr, db, cn, &path, &fields, &where, &order, &group, &having, &max);

    EXPECT_FALSE(limited) << "a maximum of 0 turns the limit off";
    // The text ends after the criterion: with a maximum of 0 there is no LIMIT clause, and the
    // empty order, group and having add nothing.
    EXPECT_EQ(last, u"SELECT "_s + column("Codice") + u","_s + column("Quantita")
                        + (sqlite() ? u" FROM Articoli AS [Articoli]"_s : u" FROM Articoli AS Articoli"_s) + u" WHERE ("_s
                        + column("Quantita") + u" > 4)"_s);
    EXPECT_EQ(fields, u"Codice,Quantita"_s);
    EXPECT_EQ(max, 0);
}

TEST_P(QueryAnalyzer, TheRowBrowsersQueryAnalysisOpensTheAnalyzerOnItsSelection)
{
    fillArticles(6);
    db->setUALevel(krulUserAdmin);
    auto ds = table("Articoli")->GetDataSource(cn, u"Quantita < 3"_s, u"Codice"_s);
    auto df = clsKestrelForm::Implicit()->GetDataForm(ds);
    QString where, tableChosen, records;
    bool seen = false;
    // Two modal windows, one inside the other: the browser's driver prepares the analyzer's driver
    // before it triggers the menu entry, since the analyzer has to be driven while the browser is
    // still open.
    whenShown<kforms::frmDataGrid>([&](kforms::frmDataGrid &browser) {
        ui::testing::settle();
        whenShown<frmDataAnalyzer>([&](frmDataAnalyzer &w) {
            seen = true;
            where = ui::control<ui::MultiLineTextBox>(&w, "txtWhere")->Text();
            tableChosen = tree(w)->TableName();
            rebuildNow(w);
            press(w, "cmdQuery");
            records = panel(w, "Records");
            w.close();
        });
        prompts->answerMsgBox(ui::vbYes);   // the warning before the analyzer
        browser.findChild<ui::MenuItem *>(u"mnuQueryAnalyzer"_s)->trigger();
        // The analyzer may open only after trigger() has returned, so the test keeps the event
        // loop turning until it has been seen or the time limit is reached.
        EXPECT_TRUE(QTest::qWaitFor([&] { return seen; }, kShowLimitMs));
        // Ends the modal ShowRows below; without it the test would not come back from that call.
        browser.Unload();
    });
    df->ShowRows(-1, -1, false, u"Descrizione"_s, u"Codice"_s);

    EXPECT_TRUE(seen);
    EXPECT_EQ(tableChosen, u"Articoli"_s);
    // Only the pieces of the criterion are looked for, so the browser is free to write the
    // column's name in its own way.
    EXPECT_TRUE(where.contains(u"Quantita"_s) && where.contains(u"< 3"_s)) << where.toStdString();
    EXPECT_EQ(records, u"2"_s);
}

TEST(AnalyzerLayout, TheGridTheTreeAndTheBoxesFollowTheWindow)
{
    // The layout is a plain calculation on numbers in twips, so it is tested without a window or
    // an archive.
    kforms::AnalyzerLayoutInput in;
    in.width = 12000;
    in.height = 9600;
    in.scaleWidth = 11880;
    in.scaleHeight = 9180;
    in.gridLeft = 4380;
    in.gridTop = 5700;
    in.treeTop = 30;
    in.statusHeight = 315;
    in.panelLeft = 4380;
    in.margin = 0;
    in.boxLeft = 960;
    in.queryLeft = 60;
    in.havingLeft = 960;
    in.maxWidth = 945;

    const kforms::AnalyzerLayout out = kforms::layAnalyzerOut(in);

    // Neither value is set when the window is large enough; a set one is the size the window has
    // to grow to.
    ASSERT_FALSE(out.growWidth || out.growHeight);
    EXPECT_EQ(out.gridWidth, 7500);           // 11880 - 4380
    EXPECT_EQ(out.gridHeight, 3165);          // 9180 - 5700 - 315
    EXPECT_EQ(out.treeHeight, 8835);          // 9180 - 30 - 315
    EXPECT_EQ(out.panelWidth, 7500);
    EXPECT_EQ(out.boxWidth, 6540);            // 7500 - 960
    EXPECT_EQ(out.queryWidth, 7440);          // 7500 - 60
    EXPECT_EQ(out.maxLeft, 6555);             // 7500 - 945
    EXPECT_EQ(out.havingWidth, 5595);         // 7500 - 960 - 945

    in.margin = 30;
    // 7500 - 960 - 945 - 2 * 30 = 5535.
    EXPECT_EQ(kforms::layAnalyzerOut(in).havingWidth, 5535) << "the margin on both sides of the maximum";
    // One twip below the least width of 11000 is enough to ask for growth. The width is put back
    // before the height is tried, so that each limit is tested alone.
    in.width = 10999;
    EXPECT_EQ(kforms::layAnalyzerOut(in).growWidth.value_or(0), 11000);
    in.width = 12000;
    in.height = 9499;
    // value_or(0) turns a missing value into a failed comparison instead of reading an empty
    // optional.
    EXPECT_EQ(kforms::layAnalyzerOut(in).growHeight.value_or(0), 9500);
}

TEST_P(QueryAnalyzer, TheWindowSnapsBackToItsLeastSizeAndIsKeptAsAPicture)
{
    fillArticles(12);
    Parts parts{u"Articoli"_s};
    double width = 0, height = 0;
    QStringList faults;
    open(parts, [&](frmDataAnalyzer &w) {
        rebuildNow(w);
        // The rows are loaded first, so the layout is checked with a filled grid and filled
        // panels.
        press(w, "cmdQuery");
        ui::testing::settle();
        faults = ui::testing::layoutFaults(&w);
        // Saved for one engine only, because both runs would write to the same file name.
        if (sqlite()) ui::testing::saveWindowArtifact(&w, u"query-analyzer.png"_s);
        // In pixels, and below the least size in both directions. The window corrects itself while
        // events are handled, so its size is read after settle().
        w.resize(500, 400);
        ui::testing::settle();
        width = w.Width();
        height = w.Height();
    });

    EXPECT_EQ(faults, QStringList());
    // The least size in whole pixels: 11000 and 9500 twips fall inside the 733rd and 634th.
    EXPECT_EQ(ui::twipsToPixelsX(width), ui::twipsToPixelsX(kforms::kAnalyzerMinWidth));
    EXPECT_EQ(ui::twipsToPixelsY(height), ui::twipsToPixelsY(kforms::kAnalyzerMinHeight));
}

} // namespace
} // namespace kftest
