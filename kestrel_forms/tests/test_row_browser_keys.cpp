// The row browser's keys: each key of the window's key map, pressed in the
// grid of a list or a selection browser, against the command it runs. The
// data forms behind the dispatcher record how they were opened.

#include "BrowserArchive.h"
#include "GuardedKeyboardState.h"
#include "RecordingRowForms.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/entry/frmDataGrid.h"

#include "vy_short_search/VyShortSearch.h"

#include "ui/data/DataGrid.h"
#include "ui/testing/UiTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {

using kforms::frmDataGrid;

/// What a key did.
struct Outcome {
    // The defaults mean that nothing happened, so a case names just the effects it expects, and an
    // empty outcome says that the key does nothing.
    QStringList forms;       ///< the data forms opened
    QStringList boxes;       ///< the message boxes asked
    QStringList popups;      ///< the menus popped up
    bool closed = false;
    // True when ShowRows returned a value. It is kept apart from `closed` because Esc closes the
    // window without choosing a row.
    bool confirmed = false;
    QString searchField;     ///< the search bar's field when it has the focus, else empty
    QString searchValue;
};

// One key press and its whole expected outcome. Effects that are not named are checked as well, so
// a key that also opens a form or asks a question fails its case.
struct KeyCase {
    const char *what;
    bool selection;
    const char *typedFirst;   ///< a value typed in the search bar beforehand (then the grid takes the focus)
    int key;
    Qt::KeyboardModifiers modifiers;
    Outcome expected;
};

const QString kDelete = QStringLiteral("Confermi l'eliminazione dei dati selezionati ?");
const QString kRebuild = QStringLiteral("ATTENZIONE! - Questa operazione rielabora i dati dei Riferimenti e deve essere "
                                        "guidata da supporto tecnico...\r\rContinuare ?\r\r");

// Several keys appear twice because their command depends on the state: Enter edits in a list but
// confirms in a selection, and Insert and Delete do nothing while the search bar holds a value.
const KeyCase kKeys[] = {
    {"F2 views or edits the row", false, "", Qt::Key_F2, Qt::NoModifier, {.forms = {"EditRow"}}},
    {"Enter in a list edits the row", false, "", Qt::Key_Return, Qt::NoModifier, {.forms = {"EditRow"}}},
    {"Enter in a selection confirms the row", true, "", Qt::Key_Return, Qt::NoModifier,
     {.closed = true, .confirmed = true}},
    {"Insert adds a row", false, "", Qt::Key_Insert, Qt::NoModifier, {.forms = {"AddRow"}}},
    {"keypad plus adds a row", false, "", Qt::Key_Plus, Qt::KeypadModifier, {.forms = {"AddRow"}}},
    {"Insert with a search value adds nothing", false, "abc", Qt::Key_Insert, Qt::NoModifier, {}},
    {"Delete asks before deleting", false, "", Qt::Key_Delete, Qt::NoModifier, {.boxes = {kDelete}}},
    {"Delete with a search value deletes nothing", false, "abc", Qt::Key_Delete, Qt::NoModifier, {}},
    {"F4 pops up the functions menu", false, "", Qt::Key_F4, Qt::NoModifier, {.popups = {"mnuStart"}}},
    {"Alt+C searches on the code", false, "", Qt::Key_C, Qt::AltModifier, {.searchField = "Codice"}},
    {"Alt+D searches on the description", false, "", Qt::Key_D, Qt::AltModifier, {.searchField = "Descrizione"}},
    {"F3 without a value goes to the search bar", false, "", Qt::Key_F3, Qt::NoModifier,
     {.searchField = "Descrizione"}},
    {"a letter is typed into the search bar", false, "", Qt::Key_X, Qt::NoModifier,
     {.searchField = "Descrizione", .searchValue = "x"}},
    {"Esc closes without a choice", true, "", Qt::Key_Escape, Qt::NoModifier, {.closed = true}},
    {"Shift+Ctrl+Alt+R asks before rebuilding the references", false, "", Qt::Key_R,
     Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, {.boxes = {kRebuild}}},
};

// Opens a new browser for each key, presses it in the grid and gathers the effects from the
// recorders: data forms, message boxes, menus, focus and the value ShowRows returns. The recorders
// belong to the fixture and live through all the cases of a test, so press() has to separate one
// case's entries from those before it.
class RowBrowserKeys : public kftest::BrowserArchive {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(BrowserArchive::SetUp());
        fillArticles(30);
        kforms::clsKestrelForm::Implicit()->setUseExendedForms(true);
    }

    Outcome press(const KeyCase &c)
    {
        forms.calls.clear();
        prompts->clear();
        // Answering No keeps the archive unchanged from case to case: Delete asks its question, is
        // refused, and the next key still finds all 30 articles. Four answers leave room for more
        // questions than a case expects, so an extra one shows up in `boxes`.
        for (int i = 0; i < 4; ++i) prompts->answerMsgBox(ui::vbNo);
        // The menu log is not cleared, so the case's own entries are those from this position on.
        // If one menu was recorded earlier, reading starts at index 1.
        const int popupsBefore = int(popups->calls().size());
        auto df = kforms::clsKestrelForm::Implicit()->GetDataForm(openArticles());
        Outcome seen;
        kftest::whenShown<frmDataGrid>([&](frmDataGrid &w) {
            ui::testing::settle();
            auto *bar = w.findChild<vy::VyShortSearch *>("ctlShortSearch");
            auto *grid = w.findChild<ui::DataGrid *>("dgView");
            // An empty text means that the case leaves the search bar alone. The value is set
            // before the grid takes the focus, as the key has to be pressed in the grid.
            if (*c.typedFirst) bar->setSearchValue(com::Variant(QString::fromLatin1(c.typedFirst)));
            grid->setFocus();
            ui::testing::settle();
            // The key goes to whichever widget really has the focus, which may be a child of the
            // grid and not the grid itself.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(c.key), c.modifiers);
            ui::testing::settle();
            // Read before the Unload below, which would make every window look closed by its key.
            seen.closed = !w.isVisible();
            QWidget *focus = QApplication::focusWidget();
            // The focus may sit on a widget inside the bar, so ancestry is tested. Without the
            // focus there, both search fields stay empty even if the bar holds a value, as in the
            // cases that type "abc" first.
            if (!seen.closed && focus && bar->isAncestorOf(focus)) {
                seen.searchField = bar->SearchFieldName();
                seen.searchValue = bar->SearchValue().toString();
            }
            if (!seen.closed) w.Unload();
        });
        const com::Variant chosen =
            df->ShowRows(-1, -1, c.selection, QStringLiteral("Descrizione"), QStringLiteral("Codice"));
        seen.confirmed = !chosen.isEmpty();
        seen.forms = forms.calls;
        for (const auto &box : prompts->msgBoxes()) seen.boxes << box.prompt;
        for (size_t i = popupsBefore; i < popups->calls().size(); ++i) seen.popups << popups->calls()[i].menu;
        return seen;
    }

    // Declared before `recording`, which is built with this log and so needs it to exist first and
    // to go last.
    kftest::RowFormLog forms;
    kftest::RecordingRowForms recording{forms};
};

TEST_P(RowBrowserKeys, EachKeyRunsItsCommand)
{
    // The checks do not stop the loop, so one run reports every key that fails, each named by its
    // text.
    for (const KeyCase &c : kKeys) {
        const Outcome seen = press(c);

        EXPECT_EQ(seen.forms, c.expected.forms) << c.what;
        EXPECT_EQ(seen.boxes, c.expected.boxes) << c.what;
        EXPECT_EQ(seen.popups, c.expected.popups) << c.what;
        EXPECT_EQ(seen.closed, c.expected.closed) << c.what;
        EXPECT_EQ(seen.confirmed, c.expected.confirmed) << c.what;
        EXPECT_EQ(seen.searchField, c.expected.searchField) << c.what;
        EXPECT_EQ(seen.searchValue, c.expected.searchValue) << c.what;
    }
}

/// A person's double click on a row.
void doubleClickRow(frmDataGrid &w, int row)
{
    auto *view = w.findChild<ui::DataGrid *>("dgView")->findChild<QTableView *>();
    // The cell's rectangle is in viewport coordinates, so the click is sent to the viewport and
    // not to the view.
    kftest::doubleClick(view->viewport(), view->visualRect(view->model()->index(row, 1)).center());
}

void enterOnRow(frmDataGrid &w, int row)
{
    auto *grid = w.findChild<ui::DataGrid *>("dgView");
    auto *view = grid->findChild<QTableView *>();
    grid->setFocus();
    // The row is made current after the grid takes the focus and before Enter, which acts on the
    // current row.
    view->setCurrentIndex(view->model()->index(row, 1));
    ui::testing::settle();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

TEST_P(RowBrowserKeys, ADoubleClickOrEnterOnARowOfASelectionPicksThatRow)
{
    const struct {
        const char *what;
        void (*pick)(frmDataGrid &, int);
    } ways[] = {{"double click", doubleClickRow}, {"Enter", enterOnRow}};
    for (const auto &way : ways) {
        // A new guard for each way of picking, so that expired() speaks of this pass alone. It
        // bounds a wait on the mouse button, which would otherwise hold up the test instead of
        // failing it.
        auto guard = std::make_shared<kftest::GuardedKeyboardState>(std::chrono::seconds(5));
        ui::setKeyboardStateSource(guard);
        auto df = kforms::clsKestrelForm::Implicit()->GetDataForm(openArticles());
        bool closed = false;
        kftest::whenShown<frmDataGrid>([&](frmDataGrid &w) {
            ui::testing::settle();
            // Rows count from 0, so row 2 is ART000003. It is not the first row, so a browser that
            // ignored the pick and returned its opening row would be caught.
            way.pick(w, 2);
            // The window may close some time after the event has been delivered, so it gets up to
            // two seconds. If it is still open then, Unload lets ShowRows return and the test
            // report the failure.
            closed = QTest::qWaitFor([&] { return !w.isVisible(); }, 2000);
            if (!closed) w.Unload();
        });

        const com::Variant chosen =
            df->ShowRows(-1, -1, true, QStringLiteral("Descrizione"), QStringLiteral("Codice"));

        EXPECT_FALSE(guard->expired()) << way.what << ": the window waited for the button and answered nothing";
        EXPECT_TRUE(closed) << way.what;
        ASSERT_FALSE(chosen.isNullish()) << way.what;
        EXPECT_EQ(df->DataSource()->RowOID().toDouble(), chosen.toDouble()) << way.what;
        EXPECT_EQ(df->DataSource()->ColValue(com::Variant(QStringLiteral("Codice"))).toString(), "ART000003")
            << way.what;
        // Puts the fixture's own keyboard source back before the next pass installs a new guard.
        ui::setKeyboardStateSource(keyboard);
    }
}

TEST_P(RowBrowserKeys, ADeletionRefusedBecauseOthersReferToTheRowSaysSoFirst)
{
    prompts->clear();
    // Answers are used in the order they are queued: the first confirms the deletion, the second
    // declines the details offered by the refusal.
    prompts->answerMsgBox(ui::vbYes);   // the deletion asked
    prompts->answerMsgBox(ui::vbNo);    // no details
    auto df = kforms::clsKestrelForm::Implicit()->GetDataForm(
        table("Categorie")->GetDataSource(cn, QStringLiteral("1=1"), QStringLiteral("Codice")));
    kftest::whenShown<frmDataGrid>([&](frmDataGrid &w) {
        ui::testing::settle();
        w.findChild<ui::DataGrid *>("dgView")->setFocus();
        ui::testing::settle();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        ui::testing::settle();
        w.Unload();
    });

    df->ShowRows(-1, -1, false, QStringLiteral("Descrizione"), QStringLiteral("Codice"));

    ASSERT_EQ(prompts->msgBoxes().size(), 2u);
    const QString refusal = prompts->msgBoxes()[1].prompt;
    // Start and end are compared separately because the name of the referring table stands between
    // the brackets.
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("La cancellazione non e' valida perche' alcuni dati della tabella [")))
        << refusal.toStdString();
    EXPECT_TRUE(refusal.endsWith(QStringLiteral("] vi fanno riferimento ...\r\rVisualizzare dettagli ?")))
        << refusal.toStdString();
    EXPECT_FALSE(refusal.contains(QStringLiteral("8004007C"))) << "codes stay in the details";
    // Counts the row through a new data source, so the check reads the archive and not the list
    // that was on screen.
    EXPECT_TRUE(table("Categorie")->GetDataSource(cn, QStringLiteral("Codice='GEN'"))->RowCount() > 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, RowBrowserKeys, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
