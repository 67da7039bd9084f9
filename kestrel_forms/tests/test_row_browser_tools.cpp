// The row browser's tools: the related-data menus and the row lists they
// open from the deferred-command timer, totals and averages of the summable
// columns, deleting the selected rows, the element count at the row limit,
// and the search bar's binding as the browser uses it.

#include "BrowserArchive.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/entry/frmDataGrid.h"

#include "forms_common/frmFieldSelection.h"
#include "vy_short_search/VyShortSearch.h"

#include "ui/controls/Menus.h"
#include "ui/data/DataGrid.h"
#include "ui/testing/UiTestSupport.h"

#include "testing/ErrorNumber.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QPointer>
#include <QTest>

namespace {

using kforms::frmDataGrid;

// Drives the row browser through menus, keys and message boxes over four articles, and checks what
// it shows and what stays in the data. A modal list holds its caller until it closes, so the
// action is handed over first and the window opened afterwards. Results are copied into locals
// while the window is up and compared once it is gone. prompts answers the message boxes and
// records them. The suite runs for the engines in kEngines.
class BrowserTools : public kftest::BrowserArchive {
protected:
    void SetUp() override
    {
        // A fatal failure in the base fixture only returns from that function; the macro passes
        // the stop on, so no articles are filled into an archive that failed to set up.
        ASSERT_NO_FATAL_FAILURE(BrowserArchive::SetUp());
        fillArticles(4);
    }
    /// Runs `act` in a list browser of `ds`, then closes it.
    void inBrowser(const std::shared_ptr<clsDataSource> &ds, const std::function<void(frmDataGrid &)> &act)
    {
        // The action is registered before ShowRows, which returns only after the list closes; the
        // other way round nothing would be there to unload it.
        auto df = kforms::clsKestrelForm::Implicit()->GetDataForm(ds);
        kftest::whenShown<frmDataGrid>([&](frmDataGrid &w) {
            ui::testing::settle();
            act(w);
            if (w.isVisible()) w.Unload();
        });
        df->ShowRows(-1, -1, false, QStringLiteral("Descrizione"), QStringLiteral("Codice"));
    }
    // Reads a menu as the person sees it: invisible entries are skipped and disabled ones get a
    // suffix, so one list comparison covers captions, order and enabled state. A disabled Peso
    // would read "Peso (off)".
    static QStringList entries(frmDataGrid &w, const char *menu)
    {
        QStringList captions;
        auto *item = w.findChild<ui::MenuItem *>(QString::fromLatin1(menu));
        for (QAction *a : item->submenu()->actions()) {
            if (!a->isVisible()) continue;
            captions << a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (off)"));
        }
        return captions;
    }
    /// The browsers on screen, by caption.
    static QStringList browsers()
    {
        QStringList captions;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *b = qobject_cast<frmDataGrid *>(w); b && b->isVisible()) captions << b->Caption();
        return captions;
    }
};

TEST_P(BrowserTools, TheRelatedDataMenusListReferencesAndTheRowsThatReferToTheTable)
{
    QStringList ofArticles, ofCategories, opened;
    bool associationOn = false;
    // The one menu works in both directions: for Articoli it lists the reference to Categorie, for
    // Categorie the table whose rows refer to it.
    inBrowser(openArticles(), [&](frmDataGrid &w) {
        ofArticles = entries(w, "mnuAssociation");
        associationOn = w.findChild<ui::MenuItem *>(QStringLiteral("mnuAssociation"))->isEnabled();
    });
    auto categories = table("Categorie")->GetDataSource(cn, QStringLiteral("1=1"), QStringLiteral("Codice"));
    inBrowser(categories, [&](frmDataGrid &w) {
        ofCategories = entries(w, "mnuAssociation");
        // The entry queues its command; the timer opens the row list after the
        // menu closed, and the row list is modal: it is closed from inside.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                auto *b = qobject_cast<frmDataGrid *>(top);
                // The browser whose menu was used is visible too; without the comparison with w
                // the poll could unload it instead of the new list.
                if (!b || b == &w || !b->isVisible()) continue;
                // The captions are taken while the new list is still up. The poll stops before
                // Unload, so no further tick handles the same window, and the stop also ends the
                // wait below.
                opened = browsers();
                poll.stop();
                b->Unload();
            }
        });
        poll.start();
        for (QAction *a : w.findChild<ui::MenuItem *>(QStringLiteral("mnuAssociation"))->submenu()->actions())
            if (a->text() == QLatin1String("Articoli di magazzino (Categoria)")) a->trigger();
        // Lets events run until the poll has stopped, or for 300 rounds of 5 ms, about 1.5
        // seconds. If no list came, opened stays empty and the test fails instead of hanging.
        for (int i = 0; i < 300 && poll.isActive(); ++i) QTest::qWait(5);
    });

    EXPECT_TRUE(associationOn);
    EXPECT_EQ(ofArticles, (QStringList{"< Associati > (off)", "Categoria"}));
    EXPECT_EQ(ofCategories, (QStringList{"< Riferimenti > (off)", "Articoli di magazzino (Categoria)"}));
    EXPECT_TRUE(opened.contains(QStringLiteral("LISTA - ARTICOLI DI MAGAZZINO "))) << opened.join(", ").toStdString();
}

TEST_P(BrowserTools, TotalsAndAveragesAreOfferedForTheSummableColumns)
{
    QStringList offered;
    inBrowser(openArticles(), [&](frmDataGrid &w) {
        offered = entries(w, "mnuTotal");
        auto *total = w.findChild<ui::MenuItem *>(QStringLiteral("mnuTotal"));
        for (QAction *a : total->submenu()->actions())
            if (a->text() == QLatin1String("Quantita")) a->trigger();
        auto *average = w.findChild<ui::MenuItem *>(QStringLiteral("mnuAverage"));
        for (QAction *a : average->submenu()->actions())
            if (a->text() == QLatin1String("Quantita")) a->trigger();
        w.findChild<ui::MenuItem *>(QStringLiteral("mnuTotalCount"))->trigger();
    });

    EXPECT_EQ(offered, (QStringList{"Totalizza in... (off)", "Quantita", "Prezzo", "Peso"}))
        << "whole numbers, doubles and currency; not the small integer";
    // Fatal, because the next lines index three boxes. They come in the order of the triggers: the
    // total 10, the average 10 / 4 = 2,5 with a decimal comma, then the row count 4.
    ASSERT_EQ(prompts->msgBoxes().size(), 3u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, "Totale < Quantita >: \r\r10");
    EXPECT_EQ(prompts->msgBoxes()[1].prompt, "Media < Quantita >: \r\r2,5");
    EXPECT_EQ(prompts->msgBoxes()[2].prompt, "4 Elementi.");
}

TEST_P(BrowserTools, TheSelectedRowsAreDeletedAfterTheQuestion)
{
    // The answer has to be in place before Delete is pressed, since the question comes up while
    // the key is handled.
    prompts->answerMsgBox(ui::vbYes);
    QString count;
    inBrowser(openArticles(), [&](frmDataGrid &w) {
        auto *grid = w.findChild<ui::DataGrid *>("dgView");
        grid->selBookmarks().assign({grid->RowBookmark(0), grid->RowBookmark(1)});
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Delete);
        ui::testing::settle();
        count = w.findChild<QLabel *>("lblNumElements")->text();
    });

    EXPECT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(count, "2");
    // The label alone would not prove that the rows left the table, so the data are asked again:
    // two of four remain, the first being ART000003.
    auto left = openArticles();
    EXPECT_EQ(left->RowCount(true), 2);
    left->RowFirst();
    EXPECT_EQ(left->ColValue(com::Variant(QStringLiteral("Codice"))).toString(), "ART000003");
}

TEST_P(BrowserTools, TheSearchBarQueriesClosedDataWithARowLimitAndSeeksInOpenOnes)
{
    vy::VyShortSearch bar;
    auto closed = articles();
    // Set before the bar takes the source over, because ManageDataSource moves this selection into
    // the fixed part and leaves SelWhere empty.
    closed->setSelWhere(QStringLiteral("Quantita > 0"));
    auto open = openArticles();

    bar.ManageDataSource(closed);
    const QString fixed = closed->SelWhereFixed();
    const QString where = closed->SelWhere();
    // Copied before the same bar manages the open source, for which the limit changes from 200 to
    // 0.
    const int32_t closedLimit = bar.MaxElements();
    const int32_t rowsAsked = closed->SelMaxRows();
    bar.ManageDataSource(open);
    const int32_t openLimit = bar.MaxElements();
    bar.setSearchFieldName(QStringLiteral("Codice"));
    bar.setSearchCompare(omcMatchEqual);
    bar.setSearchValue(com::Variant(QStringLiteral("ART000003")));
    bool next = false, query = false, quiet = true;
    const bool found = bar.ApplySearch(next, query, quiet);

    EXPECT_TRUE(fixed.contains(QStringLiteral("Quantita > 0"))) << fixed.toStdString();
    EXPECT_TRUE(where.isEmpty()) << "the caller's selection becomes the fixed part";
    EXPECT_EQ(closedLimit, 200);
    EXPECT_EQ(rowsAsked, 201) << "one row more than the limit, to tell that there are more";
    EXPECT_EQ(openLimit, 0);
    EXPECT_TRUE(found);
    EXPECT_EQ(open->ColValue(com::Variant(QStringLiteral("Codice"))).toString(), "ART000003");

    // The composed order comes from the field selection window, which starts
    // from the order in force; confirmed, it is applied.
    bool asked = false;
    // Registered before ActivateOrderComplex, which waits for the window. asked stays false if no
    // window comes, so its check covers both the opening and the modality.
    kftest::whenShown<kforms::frmFieldSelection>([&](kforms::frmFieldSelection &dlg) {
        asked = dlg.isModal();
        ui::testing::settle();
        QTest::keyClick(dlg.windowHandle(), Qt::Key_C, Qt::AltModifier);  // "&Conferma"
    });
    // Nothing is changed in the window, so this order must come back unaltered, both as the return
    // value and in the source.
    open->setSortOrder(QStringLiteral("Prezzo DESC,Codice"));
    const QString composed = bar.ActivateOrderComplex();
    EXPECT_TRUE(asked);
    EXPECT_EQ(composed, QStringLiteral("Prezzo DESC,Codice"));
    EXPECT_EQ(open->SortOrder(), QStringLiteral("Prezzo DESC,Codice"));
}

TEST_P(BrowserTools, ASelectionOfSeveralRowsIsNoChoice)
{
    auto df = kforms::clsKestrelForm::Implicit()->GetDataForm(openArticles());
    // Starts at -1, which no count can be, so a callback that never ran is not mistaken for the
    // expected 0.
    int selectedAfter = -1;
    bool open = false;
    kftest::whenShown<frmDataGrid>([&](frmDataGrid &w) {
        ui::testing::settle();
        auto *grid = w.findChild<ui::DataGrid *>("dgView");
        grid->selBookmarks().assign({grid->RowBookmark(0), grid->RowBookmark(1), grid->RowBookmark(2)});
        grid->setFocus();
        // Enter asks to take the choice; with three rows marked the browser refuses with a
        // message, clears the selection and stays open.
        QTest::keyClick(grid, Qt::Key_Return);
        ui::testing::settle();
        selectedAfter = grid->selBookmarks().Count();
        open = w.isVisible();
        w.Unload();
    });

    const com::Variant chosen = df->ShowRows(-1, -1, true, QStringLiteral("Descrizione"), QStringLiteral("Codice"));

    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, "Puoi selezionare un solo elemento...");
    EXPECT_EQ(selectedAfter, 0) << "every row is deselected";
    EXPECT_TRUE(open);
    EXPECT_TRUE(chosen.isEmpty());
}

TEST_P(BrowserTools, AModelessBrowserClosesWhenTheUserGoesToAWindowOpenedBeforeIt)
{
    // Shown and settled first, since the browser is to react when a window loaded before it
    // becomes active.
    ui::Form main;
    main.setObjectName(QStringLiteral("frmMain"));
    main.Show();
    ui::testing::settle();
    frmDataGrid browser;
    bool closedByItself = false;
    kftest::whenVisible(browser, [&] {
        ui::testing::settle();
        // Back to the main window, loaded before the browser.
        main.activateWindow();
        // Allows up to 50 rounds of 5 ms, about a quarter of a second, and leaves as soon as the
        // browser has gone.
        for (int i = 0; i < 50 && browser.isVisible(); ++i) QTest::qWait(5);
        closedByItself = !browser.isVisible();
        // closedByItself is already fixed here, so closing a browser that stayed cannot turn a
        // failure into a success.
        if (browser.isVisible()) browser.Unload();
    });
    auto ds = openArticles();
    QWidget *noParent = nullptr;

    browser.ShowRecordset(ds, -1, -1, true, {}, {}, false, noParent, true, false, com::Variant::missing(), true, {},
                          vybDefault);

    EXPECT_TRUE(closedByItself) << "the browser is the window loaded last";
    EXPECT_FALSE(browser.Confirmed());
}

INSTANTIATE_TEST_SUITE_P(Engines, BrowserTools, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
