// The row browser on a hundred thousand articles, on each engine: opened
// through the dispatcher where the table's grid settings place it, searched,
// moved and confirmed from the keyboard as a person would.

#include "BrowserArchive.h"
#include "RecordingRowForms.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "forms_common/clsGridSetting.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/entry/frmDataGrid.h"

#include "vy_short_search/VyShortSearch.h"

#include "ui/data/DataGrid.h"
#include "ui/runtime/Screen.h"
#include "ui/runtime/SendKeys.h"
#include "ui/testing/UiTestSupport.h"

#include "os/modOSWinUtil_ini.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

using kforms::frmDataGrid;
using kftest::BrowserArchive;

// These tests call ShowRows, which returns once the browser window is closed, so each first leaves
// a whenShown handler that acts as the person in front of it. A source from articles() is still
// closed, and the browser searches it on entry up to a row limit; one from openArticles() is
// already read and is shown whole. What comes back is the chosen row's OID, or an empty Variant
// without a choice, and the data source, the message boxes and the log of row forms are checked
// against it.
constexpr int kRows = 100000;

class RowBrowser : public BrowserArchive {
protected:
    void SetUp() override
    {
        // The archive has to be open before it is filled; if opening fails, SetUp ends here
        // instead of writing into nothing.
        ASSERT_NO_FATAL_FAILURE(BrowserArchive::SetUp());
        fillArticles(kRows);
        entry = kforms::clsKestrelForm::Implicit();
        entry->setUseExendedForms(true);
    }
    /// The browser's layout of the articles, as a user stored it.
    void storePlacement(int left, int top, int width, int height) const
    {
        // The browser reads its place from the section named after the table, so this has to be
        // written before ShowRows.
        const QString file = db->GetDefaultINIFile();
        const QString section = QStringLiteral("Articoli");
        for (const auto &[key, value] : {std::pair{"PosX", left}, {"PosY", top}, {"DimX", width}, {"DimY", height}})
            ASSERT_TRUE(modOSWinUtil::WriteIniString(file, section, QString::fromLatin1(key), QString::number(value)));
    }
    // Settles after the keys, so that the next step finds the window as they left it.
    static void type(const QString &keys)
    {
        ui::SendKeys(keys);
        ui::testing::settle();
    }
    static vy::VyShortSearch *searchBar(frmDataGrid &w) { return w.findChild<vy::VyShortSearch *>("ctlShortSearch"); }
    static ui::DataGrid *grid(frmDataGrid &w) { return w.findChild<ui::DataGrid *>("dgView"); }
    /// Waits for the search on entry, which runs once the window is up.
    static void waitForRows(frmDataGrid &w)
    {
        // The rounds are limited, so a search that never finishes fails the test's checks instead
        // of hanging it. The settling after the loop lets the grid take up the rows.
        for (int i = 0; i < 200 && (!w.DataSource() || w.DataSource()->DataClosed()); ++i) ui::testing::settle();
        ui::testing::settle();
    }

    std::shared_ptr<kforms::clsKestrelForm> entry;
    kftest::RowFormLog forms;
    // Built from the log above and therefore declared after it: members are constructed in the
    // order they stand in.
    kftest::RecordingRowForms recording{forms};
};

TEST_P(RowBrowser, OpensWhereItsSettingsPlaceItAndHandsBackTheRowFoundMovedToAndConfirmed)
{
    storePlacement(1500, 900, 9600, 6000);
    auto df = entry->GetDataForm(articles());
    QString seen;
    double left = 0, top = 0, width = 0, height = 0;
    int rowsShown = 0;
    QString counted;
    kftest::whenShown<frmDataGrid>([&](frmDataGrid &w) {
        waitForRows(w);
        left = w.Left();
        top = w.Top();
        width = w.Width();
        height = w.Height();
        rowsShown = grid(w)->ApproxCount();
        counted = w.findChild<QLabel *>("lblNumElements")->text();

        type(QStringLiteral("articolo 5432"));
        // Read before Enter, while the text is still just typed and nothing has been searched.
        seen = searchBar(w)->SearchValue().toString();
        // The first Enter searches, Down goes from ART005432 to ART015432, and the second Enter
        // confirms. They are sent one at a time so that each finds the result of the one before.
        type(QStringLiteral("{ENTER}"));
        type(QStringLiteral("{DOWN}"));
        type(QStringLiteral("{ENTER}"));
    });

    const com::Variant chosen = df->ShowRows(-1, -1, true, QStringLiteral("Descrizione"), QStringLiteral("Codice"));

    EXPECT_EQ(left, 1500);
    EXPECT_EQ(top, 900);
    EXPECT_EQ(width, 9600);
    EXPECT_EQ(height, 6000);
    EXPECT_EQ(rowsShown, 201) << "a closed selection opens at the search bar's row limit, one row more to tell";
    EXPECT_EQ(counted, "oltre 200");
    EXPECT_EQ(seen, "articolo 5432") << "typing in the grid goes to the search bar";
    ASSERT_FALSE(chosen.isNullish());
    const auto ds = df->DataSource();
    EXPECT_EQ(ds->RowOID().toDouble(), chosen.toDouble()) << "the data source stands on the chosen row";
    EXPECT_EQ(ds->ColValue(com::Variant(QStringLiteral("Codice"))).toString(), "ART015432")
        << "the second of the rows whose description holds 5432, in code order";
    EXPECT_TRUE(prompts->msgBoxes().empty());
}

TEST_P(RowBrowser, OverReadRowsASearchMovesToTheRowFound)
{
    // The rows are already read, so the handler needs no wait for a search on entry.
    auto df = entry->GetDataForm(openArticles());
    int rowsShown = 0;
    kftest::whenShown<frmDataGrid>([&](frmDataGrid &w) {
        ui::testing::settle();
        rowsShown = grid(w)->ApproxCount();
        // An equal match takes the whole description, so it is typed in full below.
        searchBar(w)->setSearchCompare(omcMatchEqual);
        type(QStringLiteral("Articolo 54321{ENTER}{DOWN}{ENTER}"));
    });

    const com::Variant chosen = df->ShowRows(-1, -1, true, QStringLiteral("Descrizione"), QStringLiteral("Codice"));

    EXPECT_EQ(rowsShown, kRows) << "rows read are all shown, no limit";
    ASSERT_FALSE(chosen.isNullish());
    // Over rows read, Enter filters them to those matching: Down finds no other.
    EXPECT_EQ(df->DataSource()->ColValue(com::Variant(QStringLiteral("Codice"))).toString(), "ART054321");
    // The filter works on the data source itself, not just on what the grid shows: one row is left
    // in it after the window has closed.
    EXPECT_EQ(df->DataSource()->RowCount(true), 1);
    EXPECT_EQ(df->DataSource()->RowOID().toDouble(), chosen.toDouble());
}

TEST_P(RowBrowser, EscapeClosesWithoutAChoice)
{
    auto df = entry->GetDataForm(articles());
    kftest::whenShown<frmDataGrid>([&](frmDataGrid &w) {
        waitForRows(w);
        // The keys start from the grid. Down moves to another row first, to show that moving alone
        // is not a choice when Escape follows.
        grid(w)->setFocus();
        type(QStringLiteral("{DOWN}{ESC}"));
    });

    const com::Variant chosen = df->ShowRows(-1, -1, true, QStringLiteral("Descrizione"), QStringLiteral("Codice"));

    EXPECT_TRUE(chosen.isEmpty());
}

TEST_P(RowBrowser, AValueNotFoundIsOfferedForInsertionAndTheNewRowIsTheChoice)
{
    // The recording form really writes the row it is asked to add, so there is a new row for the
    // browser to return.
    forms.writeAddedRow = true;
    prompts->answerMsgBox(ui::vbYes);
    auto df = entry->GetDataForm(articles());
    kftest::whenShown<frmDataGrid>([&](frmDataGrid &w) {
        waitForRows(w);
        // The search field decides where the value ends up: searched in Codice, NUOVO1 becomes the
        // new row's code.
        searchBar(w)->setSearchFieldName(QStringLiteral("Codice"));
        searchBar(w)->SetFocusSearch();
        type(QStringLiteral("NUOVO1{ENTER}"));
        // No confirming key is sent; the window has to close by itself once the row is written.
        for (int i = 0; i < 100 && w.isVisible(); ++i) ui::testing::settle();
    });

    const com::Variant chosen = df->ShowRows(-1, -1, true, QStringLiteral("Descrizione"), QStringLiteral("Codice"));

    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].title, "Ricerca in Codice");
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, " 'NUOVO1' non trovato...\r\rVuoi inserirlo?");
    EXPECT_EQ(forms.calls, QStringList{QStringLiteral("AddRow Codice=NUOVO1")})
        << "the value typed goes into the new row's search field";
    ASSERT_FALSE(chosen.isNullish());
    // A new source is used, so the row is found in the archive and not merely in the source the
    // browser worked on.
    auto check = articles();
    ASSERT_TRUE(check->FindRowOID(chosen, true));
    EXPECT_EQ(check->ColValue(com::Variant(QStringLiteral("Codice"))).toString(), "NUOVO1");
}

// A new row would start with a text its field cannot hold: rather than cut
// it, or fail on it once written, the box says so and offers nothing.
TEST_P(RowBrowser, AValueNotFoundLongerThanItsFieldIsNotOfferedForInsertion)
{
    forms.writeAddedRow = true;
    const QString typed = QStringLiteral("ABCDEFGHIJKLMNOPQRSTU");   // 21, the code holds 20
    auto df = entry->GetDataForm(articles());
    kftest::whenShown<frmDataGrid>([&](frmDataGrid &w) {
        waitForRows(w);
        searchBar(w)->setSearchFieldName(QStringLiteral("Codice"));
        searchBar(w)->SetFocusSearch();
        type(typed + QStringLiteral("{ENTER}"));
        // The box comes up some time after Enter, so it is waited for before Cancel is clicked.
        for (int i = 0; i < 200 && prompts->msgBoxes().empty(); ++i) ui::testing::settle();
        QWidget *cancel = w.findChild<QWidget *>("cmdCancel");
        // After the refusal the browser stays open, and ShowRows would not return unless the
        // handler closed it.
        QTest::mouseClick(cancel, Qt::LeftButton, {}, cancel->rect().center());
        for (int i = 0; i < 100 && w.isVisible(); ++i) ui::testing::settle();
    });

    const com::Variant chosen = df->ShowRows(-1, -1, true, QStringLiteral("Descrizione"), QStringLiteral("Codice"));

    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, "'" + typed + "' non trovato\r\rIl campo <Codice> contiene al massimo 20 "
                                             "caratteri: il valore non può essere inserito.");
    EXPECT_TRUE(forms.calls.isEmpty()) << forms.calls.join(u'|').toStdString();
    EXPECT_TRUE(chosen.isEmpty());
    // Counted again from the archive: the refused value left no row behind.
    EXPECT_EQ(articles()->RowCount(), kRows);
}

TEST_P(RowBrowser, ProposingANewRowStartsItAsSoonAsTheWindowIsUp)
{
    forms.writeAddedRow = true;
    auto df = entry->GetDataForm(articles());
    kftest::whenShown<frmDataGrid>([&](frmDataGrid &w) {
        // No keys are sent here: the last argument of ShowRows starts the new row, and the handler
        // just waits for the window to close.
        for (int i = 0; i < 100 && w.isVisible(); ++i) ui::testing::settle();
    });

    const com::Variant chosen = df->ShowRows(-1, -1, true, QStringLiteral("Descrizione"), QStringLiteral("Codice"),
                                             true);

    // No field is named in the call, since no value had been typed to start the row with.
    EXPECT_EQ(forms.calls, QStringList{QStringLiteral("AddRow")});
    EXPECT_FALSE(chosen.isNullish()) << "the row written is the choice";
}

// SetUp fills the hundred thousand rows anew for each test on each engine, so a test added here
// costs that much time per engine.
INSTANTIATE_TEST_SUITE_P(Engines, RowBrowser, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
