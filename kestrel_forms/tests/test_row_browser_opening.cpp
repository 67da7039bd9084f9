// The row browser's opening and closing, on each engine: refused to a user
// who may not see the rows, its data opened on entry or left to the search
// bar, its designed size, the deferred-function timer that each activation
// starts, and the questions of a closing while an operation runs.

#include "BrowserArchive.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/entry/frmDataGrid.h"

#include "vy_short_search/VyShortSearch.h"

#include "datasource/clsDataSourceEvents.h"

#include "ui/controls/Timer.h"
#include "ui/data/DataGrid.h"
#include "ui/testing/UiTestSupport.h"

#include "com/ComError.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

namespace {

using kforms::frmDataGrid;

// Opens the browser over 500 articles and watches how it starts and how it ends. The tests read
// the window's state inside the whenShown callback, while ShowRows is still running, store it in
// locals and check it after the call returns, when the window is gone. The callback therefore has
// to be registered before the window is opened, and has to leave it closed so that the call can
// return.
class BrowserOpening : public kftest::BrowserArchive {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(BrowserArchive::SetUp());
        fillArticles(500);
    }
    static vy::VyShortSearch *searchBar(frmDataGrid &w) { return w.findChild<vy::VyShortSearch *>("ctlShortSearch"); }
};

TEST_P(BrowserOpening, AUserWhoMayNotSeeTheRowsIsToldSoAndNoWindowOpens)
{
    db->setUALevel(krulUserDefault);
    // Viewing now asks for a higher level than the user has. Both levels are set before the
    // browser is asked for, since the refusal comes in place of the window.
    table("Articoli")->setUALevelForView(krulUserAdmin);
    bool shown = false;
    // Closes a browser that should never have shown, so the test ends either way.
    QTimer::singleShot(0, [&shown] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *browser = qobject_cast<frmDataGrid *>(w); browser && browser->isVisible()) {
                shown = true;
                browser->Unload();
            }
    });
    auto df = kforms::clsKestrelForm::Implicit()->GetDataForm(openArticles());

    const com::Variant chosen = df->ShowRows(-1, -1, true, QStringLiteral("Descrizione"), QStringLiteral("Codice"));
    // Gives the zero timer above its chance to run when ShowRows returned without an event loop,
    // and does so while `shown`, which the timer writes to, still exists.
    ui::testing::settle();

    EXPECT_TRUE(chosen.isEmpty());
    EXPECT_FALSE(shown);
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, QStringLiteral("Visualizzazione dei dati ")
                                                 + table("Articoli")->PresentationName(false)
                                                 + QStringLiteral(" non consentita"));
    // The whole style is compared: an exclamation icon with the plain OK button, as there is
    // nothing to choose.
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbExclamation);
}

// The cases cross the open-on-entry option with a proposed row. Just the explicit vybFalse drops
// the proposal: ART000321 is proposed, yet the search bar stays empty and the list stands on
// ART000001. With vybDefault or vybTrue the bar takes the row's description, "Articolo 321", and
// the list stands on that row.
TEST_P(BrowserOpening, ClosedDataAreOpenedOnEntryOrLeftToTheSearchBarAndAProposedRowIsSoughtUnlessEntryIsOff)
{
    // The browser's search bar searches on entry by design: closed data it
    // was not told to open are opened by that first search.
    const struct {
        const char *what;
        Kestrel_OptionBoolean openOnEntry;
        bool proposeRow;
        const char *searchValue;
        const char *current;
    } cases[] = {
        {"open on entry", vybTrue, false, "", "ART000001"},
        {"not on entry: the search bar's first search", vybFalse, false, "", "ART000001"},
        {"a proposed row: the search bar takes its value", vybDefault, true, "Articolo 321", "ART000321"},
        {"a proposed row, opened on entry", vybTrue, true, "Articolo 321", "ART000321"},
        {"a proposed row, not on entry: not sought", vybFalse, true, "", "ART000001"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        com::Variant proposed = com::Variant::missing();
        if (c.proposeRow) {
            // The proposal is a row's OID, so it is looked up by the known code through a separate
            // data source instead of being written into the table of cases.
            auto row = openArticles();
            ASSERT_TRUE(row->FindRowColValue(com::Variant(QStringLiteral("Codice")), com::Variant("ART000321")));
            proposed = row->RowOID();
        }
        bool open = false;
        QString value, current;
        kftest::whenShown<frmDataGrid>([&](frmDataGrid &w) {
            (void)QTest::qWaitForWindowActive(&w);
            // Closed data may be opened some time after the window shows, so this waits for them,
            // but for a limited number of rounds: data that stay closed then fail the check on
            // `open` instead of hanging the test.
            for (int i = 0; i < 100 && (!w.DataSource() || w.DataSource()->DataClosed()); ++i) ui::testing::settle();
            ui::testing::settle();
            open = w.DataSource() && !w.DataSource()->DataClosed();
            value = searchBar(w)->SearchValue().toString();
            if (open) current = w.DataSource()->ColValueStr(com::Variant(QStringLiteral("Codice")));
            w.Unload();
        });
        // Passes articles() and not openArticles() as the other tests do, because here the opening
        // of the data is itself under test.
        auto df = kforms::clsKestrelForm::Implicit()->GetDataForm(articles());

        df->ShowRowsEx(true, QStringLiteral("Descrizione"), QStringLiteral("Codice"), false, proposed, false, vybDefault,
                       false, c.openOnEntry);

        EXPECT_TRUE(open);
        EXPECT_EQ(value, QString::fromUtf8(c.searchValue));
        EXPECT_EQ(current, QString::fromUtf8(c.current));
    }
}

TEST_P(BrowserOpening, WithoutAStoredSizeItOpensAtItsDesignedSizeAndEachActivationStartsItsTimer)
{
    double width = 0, height = 0;
    bool timerOn = false, timerStillOn = false;
    kftest::whenShown<frmDataGrid>([&](frmDataGrid &w) {
        QTest::qWaitForWindowActive(&w);
        ui::testing::settle();
        width = w.ScaleWidth();
        height = w.ScaleHeight();
        auto *timer = w.findChild<ui::TimerControl *>("tmFunc");
        timerOn = timer->Enabled();
        QTest::qWait(20);   // several ticks with nothing queued
        timerStillOn = timer->Enabled();
        w.Unload();
    });
    auto df = kforms::clsKestrelForm::Implicit()->GetDataForm(openArticles());

    df->ShowRows(-1, -1, true, QStringLiteral("Descrizione"), QStringLiteral("Codice"));

    EXPECT_EQ(width, 8985);
    EXPECT_EQ(height, 4785);
    EXPECT_TRUE(timerOn);
    EXPECT_TRUE(timerStillOn) << "the dispatcher polls its pending command until the window unloads";
}

// The attempts are one sequence and not separate cases, because a requested cancellation lasts. No
// to the first question changes nothing; Yes requests the cancellation but leaves the window open;
// from then on closing asks whether to leave without waiting, and Yes to that closes it.
TEST_P(BrowserOpening, ClosingWhileAnOperationRunsAsksAndClosesOnlyWhenTheUserWillNotWait)
{
    struct Attempt {
        ui::VbMsgBoxResult answer;
        const char *asked;   // empty: closed without a question
        bool closed;
        bool cancelRequested;
    };
    const Attempt attempts[] = {
        {ui::vbNo, "Annullare l'operazione ?", false, false},
        {ui::vbYes, "Annullare l'operazione ?", false, true},
        {ui::vbNo, "Vuoi uscire senza attendere ?", false, true},
        {ui::vbYes, "Vuoi uscire senza attendere ?", true, true},
    };
    std::vector<QString> asked;
    std::vector<int32_t> styles;
    std::vector<bool> closed, cancelRequested;
    std::shared_ptr<clsDataSource> shownRows;
    kftest::whenShown<frmDataGrid>([&](frmDataGrid &w) {
        QTest::qWaitForWindowActive(&w);
        ui::testing::settle();
        // Shares ownership of the rows so that they outlive the window: the end of the test still
        // has a pending change to undo.
        shownRows = w.DataSource();
        // A change whose handler is still at work when the user closes the window.
        auto links = std::make_shared<int>(0);
        // The handler runs inside setColValue, so the operation counts as running for as long as
        // the loop below works. All the closings therefore fall within a single change.
        shownRows->Events()->OnUpdateField.connect(links, [&](clsDataSource &ds, QString &) {
            for (const Attempt &a : attempts) {
                prompts->answerMsgBox(a.answer);
                // The earlier count tells a new question from one left by a previous attempt; when
                // nothing was asked, an empty text and style 0 are stored.
                const size_t before = prompts->msgBoxes().size();
                w.close();
                asked.push_back(prompts->msgBoxes().size() > before ? prompts->msgBoxes().back().prompt : QString());
                styles.push_back(prompts->msgBoxes().size() > before ? prompts->msgBoxes().back().style : 0);
                closed.push_back(!w.isVisible());
                cancelRequested.push_back(ds.CancelExecution());
                // Once the window has closed there is nothing left to close, and a loop that ends
                // too early shows in the number of attempts checked below.
                if (!w.isVisible()) break;
            }
        });
        try {
            shownRows->setColValue(com::Variant(QStringLiteral("Note")), com::Variant(QStringLiteral("controllare")));
        } catch (const com::ComError &) {
            // The cancellation the user asked for ends the change.
        }
        if (w.isVisible()) w.Unload();
    });
    auto df = kforms::clsKestrelForm::Implicit()->GetDataForm(openArticles());

    df->ShowRows(-1, -1, true, QStringLiteral("Descrizione"), QStringLiteral("Codice"));

    // Must hold before the loop indexes the vectors. It also fails when the handler did not run at
    // all, as they would then be empty.
    ASSERT_EQ(asked.size(), std::size(attempts));
    for (size_t i = 0; i < std::size(attempts); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(asked[i], QString::fromUtf8(attempts[i].asked));
        EXPECT_EQ(closed[i], attempts[i].closed);
        EXPECT_EQ(cancelRequested[i], attempts[i].cancelRequested);
    }
    // Both questions make the second button, No, the default, so a hasty Enter neither cancels the
    // operation nor leaves the window. The icon changes from a question to an exclamation for the
    // second one.
    EXPECT_EQ(styles[0], ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    EXPECT_EQ(styles[2], ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2);
    // The cancellation still pending ends the first step that hears it.
    for (int i = 0; i < 2 && shownRows && shownRows->RowChanging(false, false); ++i) {
        try {
            shownRows->CancelRow();
        } catch (const com::ComError &) {
        }
    }
}

// The counterpart of the test above: the same close() with no change in progress must go through
// at once, which shows that the questions depend on the running operation.
TEST_P(BrowserOpening, WithNothingRunningTheWindowClosesWithoutAQuestion)
{
    bool closed = false;
    kftest::whenShown<frmDataGrid>([&](frmDataGrid &w) {
        QTest::qWaitForWindowActive(&w);
        ui::testing::settle();
        // Uses close() where the other callbacks use Unload, as this is the request that raised
        // the questions above.
        w.close();
        closed = !w.isVisible();
    });
    auto df = kforms::clsKestrelForm::Implicit()->GetDataForm(openArticles());

    df->ShowRows(-1, -1, true, QStringLiteral("Descrizione"), QStringLiteral("Codice"));

    EXPECT_TRUE(closed);
    EXPECT_TRUE(prompts->msgBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, BrowserOpening, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
