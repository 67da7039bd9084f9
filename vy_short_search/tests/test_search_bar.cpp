// The search bar on a host form named frmMain, on each engine: binding in
// query mode (closed data, the row limit, the notification of every reload)
// and in seek mode (open data), the search as a query and as a seek with
// the host's answers, typing that searches once after the pause, the value
// editors, the per-table settings, the filter, the order and the toolbar's
// commands and options.


#include "SearchBarFixture.h"

namespace {

using namespace Qt::StringLiterals;
using sbtest::SearchBar;

// ---- binding ------------------------------------------------------------------------------

TEST_P(SearchBar, ClosedDataBindInQueryModeUnderARowLimitToldAtEachReload)
{
    // 250 articles lie above the bar's limit of 200, while the narrower value used first matches
    // fewer, so both sides of the limit are reached with the same data.
    fillArticles(250);
    auto ds = articles();
    ds->setSelWhere(u"Quantita >= 0"_s);
    // Both values are set before binding on purpose: binding puts the limit back to 200 and
    // prefers the field Codice to the Note asked for here.
    bar->setMaxElements(50);
    bar->setDefaultFieldName(u"Note"_s);

    bind(ds);

    EXPECT_TRUE(ds->SelWhere().isEmpty()) << "the host's selection becomes the fixed part";
    EXPECT_TRUE(ds->SelWhereFixed().contains(u"Quantita >= 0"_s)) << ds->SelWhereFixed().toStdString();
    EXPECT_EQ(bar->MaxElements(), 200) << "what the host set before binding is reset";
    EXPECT_EQ(ds->SelMaxRows(), 201) << "one row more than the limit, to tell that there are more";
    EXPECT_TRUE(entry("Search", "MaxRecords")->Enabled());
    EXPECT_EQ(entry("Search", "MaxRecords")->Text(), u"Max elementi  (200)"_s);
    EXPECT_EQ(bar->SearchFieldName(), u"Codice"_s) << "the indexed code outranks the longer texts";
    EXPECT_FALSE(bar->InteractiveUseFilter());
    EXPECT_TRUE(ds->DataClosed()) << "binding runs no query";

    // Typing's own search is still on in this test, so setting the value already runs a query. The
    // log is cleared afterwards so that the explicit search is checked by itself.
    bar->setSearchValue(com::Variant(u"ART0001"_s));
    EXPECT_EQ(log, (QStringList{u"OnQuery"_s, u"OnFound"_s, u"OnEndQuery"_s}))
        << "a value set while typing searches searches at once, silently";
    log.clear();
    EXPECT_TRUE(search(false, true));
    EXPECT_EQ(log, (QStringList{u"OnQuery"_s, u"OnFound"_s, u"OnEndQuery"_s}));
    EXPECT_TRUE(ds->SelWhere().contains(u"ART0001"_s)) << ds->SelWhere().toStdString();
    ASSERT_FALSE(notifications->events.empty());
    EXPECT_EQ(notifications->events.back().action, krxeSearchData);
    EXPECT_EQ(notifications->events.back().detail, u"Sono stati identificati 100 elementi"_s)
        << "ART000100 to ART000199";
    EXPECT_FALSE(bar->FoundTooMuchRecords());

    // The answer is queued before the value is set, yet the search that setting it starts is
    // silent and uses no answer. The explicit search that follows asks the question, which is why
    // exactly one message box is counted.
    prompts->answerMsgBox(ui::vbNo);
    bar->setSearchValue(com::Variant(u"ART"_s));
    EXPECT_TRUE(search(false, true));
    // All 250 codes contain `ART`, but at most 201 rows are read. The extra row proves that there
    // are more than 200 without giving the real number, hence OLTRE.
    EXPECT_EQ(notifications->events.back().detail, u"Sono stati identificati OLTRE 200 elementi"_s);
    EXPECT_TRUE(bar->FoundTooMuchRecords());
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_TRUE(prompts->msgBoxes()[0].prompt.startsWith(u"Sono stati identificati più di 200 elementi"_s));
    EXPECT_EQ(prompts->msgBoxes()[0].title, u"ATTENZIONE"_s);
    EXPECT_EQ(bar->MaxElements(), 200) << "No keeps the limit";
    EXPECT_EQ(button("Search")->Value(), ui::tbrPressed);

    // The refresh repeats the search for `ART` with the limit taken off, so the same value now
    // finds all 250 rows and the message can give the exact count.
    bool quiet = true;
    EXPECT_TRUE(bar->RefreshWithoutMaxRecords(quiet));
    EXPECT_EQ(bar->MaxElements(), 0);
    EXPECT_EQ(ds->SelMaxRows(), 0);
    EXPECT_EQ(entry("Search", "MaxRecords")->Text(), u"Max elementi  (senza limite)"_s);
    EXPECT_EQ(ds->RowCount(true), 250);
    EXPECT_EQ(notifications->events.back().detail, u"Sono stati identificati 250 elementi"_s);
}

// Each comparison the list offers, chosen by its symbol, as a query of the
// bar and through the Filter button over the rows read (a comparison that
// a filter of rows read cannot express runs as a query): the rows it leaves
// of ART000001 .. ART000012 for the value ART000010.
TEST_P(SearchBar, EachComparisonSelectsItsRowsAsAQueryAndAsAFilter)
{
    // With twelve rows and the value ART000010, the row counts tell the comparisons' families
    // apart: `>=` keeps 10, 11 and 12, `<=` keeps 1 to 10, and each negated one keeps the 11
    // others.
    fillArticles(12);
    form.show();
    const struct {
        const char *symbol;
        Kestrel_MatchCriteria criteria;
        // The rows expected are the same for the query and for the filter, so one table serves
        // both passes.
        int rows;
    } cases[] = {
        {"", omcStrMatchInternal, 1},    {"~>", omcStrMatchInitial, 1},     {"==", omcMatchEqual, 1},
        {">=", omcMatchGreaterOrEqual, 3}, {"<=", omcMatchLessOrEqual, 10}, {"!=", omcMatchNotEqual, 11},
        {"!~>", omcStrNotMatchInitial, 11}, {"!~", omcStrNotMatchInternal, 11},
    };
    // The position in `cases` is also the index in the bar's list, so the entries must stay in the
    // list's order. A comparison added to the list needs its entry here and a new count.
    static_assert(std::size(cases) == 8, "every comparison of the list");
    for (const bool query : {true, false}) {
        // Closed data puts the bar in query mode and open data in seek mode; each pass starts from
        // a freshly bound source.
        bind(query ? articles() : openArticles());
        // Without this, each value set below would start a search of its own before the one under
        // test.
        typingOff();
        bar->setSearchFieldName(u"Codice"_s);
        for (int i = 0; i < int(std::size(cases)); ++i) {
            const auto &c = cases[i];
            SCOPED_TRACE(std::string(query ? "query " : "filter ") + c.symbol);
            // Checking the symbol before choosing it makes a reordered list fail here, rather than
            // as a puzzling row count further down.
            ASSERT_EQ(list("cboCompareType")->itemText(i), QString::fromLatin1(c.symbol));
            list("cboCompareType")->setCurrentIndex(i);
            ASSERT_EQ(bar->SearchCompare(), c.criteria);
            bar->setSearchValue(com::Variant(u"ART000010"_s));
            if (query) {
                EXPECT_EQ(search(false, true, true), c.rows > 0);
            } else {
                // The filter of the previous round is removed first, since the button toggles and
                // filters add up across rounds. The value is then set again, so the click works on
                // it whatever clearing did to the editor.
                bar->ClearFilter();
                bar->setSearchValue(com::Variant(u"ART000010"_s));
                clickButton("Filter");
            }
            // On failure the message shows the condition in use, which is the selection for a
            // query and the filter for rows read.
            EXPECT_EQ(bound->RowCount(true), c.rows) << (query ? bound->SelWhere() : bound->Filter()).toStdString();
            if (query) EXPECT_TRUE(bound->SelWhere().contains(u"ART000010"_s)) << bound->SelWhere().toStdString();
        }
    }
}

TEST_P(SearchBar, OpenDataBindInSeekModeAndSeekAmongTheRowsRead)
{
    // Open data means the rows are already read, so the bar has no row limit to offer and searches
    // by moving the current row instead of running a query.
    fillArticles(30);
    bind(openArticles());

    EXPECT_EQ(bar->MaxElements(), 0);
    EXPECT_FALSE(entry("Search", "MaxRecords")->Enabled());
    EXPECT_EQ(entry("Search", "MaxRecords")->Text(), u"Max elementi"_s);
    EXPECT_TRUE(bar->InteractiveUseFilter()) << "typing filters the rows read";
    QStringList fields;
    // The list is read as the user sees it, so the comparison covers the captions and their order
    // together.
    for (int i = 0; i < list("cboFieldSelection")->count(); ++i) fields << list("cboFieldSelection")->itemText(i);
    EXPECT_EQ(fields, (QStringList{u"ATTIVO"_s, u"CODICE"_s, u"DATA"_s, u"DESCRIZIONE"_s, u"NOTE"_s,
                                   u"PESO"_s, u"PREZZO"_s, u"QUANTITA"_s, u"SCAFFALE"_s}))
        << "the shown columns in upper case, sorted";

    typingOff();
    bar->setSearchFieldName(u"Codice"_s);
    bar->setSearchCompare(omcMatchEqual);
    bar->setSearchValue(com::Variant(u"ART000007"_s));
    // The first argument false starts a new search and the second false asks for a seek, not a
    // query.
    EXPECT_TRUE(search(false, false));
    EXPECT_EQ(current("Codice"), u"ART000007"_s);
    EXPECT_EQ(bound->RowCount(true), 30) << "a seek keeps every row";

    bar->setSearchCompare(omcStrMatchInitial);
    // ART000001 to ART000009 begin with `ART00000`, so the first code that begins with `ART00001`
    // is ART000010.
    bar->setSearchValue(com::Variant(u"ART00001"_s));
    EXPECT_TRUE(search(false, false));
    EXPECT_EQ(current("Codice"), u"ART000010"_s);
    EXPECT_TRUE(search(true, false));
    EXPECT_EQ(current("Codice"), u"ART000011"_s) << "F3 goes on from the next row";
    // Three seeks were made, the exact one, the initial one and its continuation, and each of them
    // told the host once.
    EXPECT_EQ(log.count(u"OnSearch"_s), 3);
    EXPECT_EQ(log.count(u"OnQuery"_s), 0);
}

TEST_P(SearchBar, WhatNothingMatchesIsToldToTheHostAndThenByTheBar)
{
    // The same failing search is run three ways: with the host taking the answer over, with the
    // bar answering, and as a next search. The value matches no article, so only the handling
    // differs.
    fillArticles(5);
    bind(openArticles());
    typingOff();
    bar->setSearchFieldName(u"Codice"_s);
    bar->setSearchCompare(omcMatchEqual);
    bar->setSearchValue(com::Variant(u"NESSUNO"_s));

    manageNotFound = true;
    EXPECT_FALSE(search(false, false));
    EXPECT_TRUE(prompts->msgBoxes().empty()) << "the host took it over";

    manageNotFound = false;
    EXPECT_FALSE(search(false, false));
    // The list of message boxes is not cleared between the runs, so a count of one also confirms
    // that the first run showed none.
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"dati non trovati..."_s);
    EXPECT_EQ(prompts->msgBoxes()[0].title, u"Ricerca in Codice"_s);

    // Cleared so that the check below sees only the next search; the two runs before it did ask
    // the host.
    log.clear();
    EXPECT_FALSE(search(true, false));
    EXPECT_EQ(prompts->msgBoxes().back().prompt, u"Ulteriori dati non trovati..."_s);
    EXPECT_FALSE(log.contains(u"OnRequestedNotFound"_s)) << "a next search does not ask the host";
    EXPECT_EQ(current("Codice"), u"ART000001"_s) << "back on the first row";
}

TEST_P(SearchBar, AHostThatTakesTheSearchOverIsStillToldTheQueryEnded)
{
    // The handler sets `managed` in OnQuery, so the bar leaves the query to the host. The result
    // is false, OnFound is missing from the log, and OnEndQuery still closes the pair.
    fillArticles(5);
    bind(articles());
    typingOff();
    bar->setSearchValue(com::Variant(u"ART"_s));
    manageQuery = true;

    EXPECT_FALSE(search(false, true));

    EXPECT_EQ(log, (QStringList{u"OnQuery"_s, u"OnEndQuery"_s}));
    EXPECT_TRUE(bound->DataClosed()) << "the bar queried nothing";
    EXPECT_TRUE(prompts->msgBoxes().empty());
}

// ---- typing --------------------------------------------------------------------------------

TEST_P(SearchBar, TypingQueriesOnceAfterThePauseAndNotOncePerKey)
{
    // The typed value grows from one character to eight, and the pause the bar waits shrinks with
    // it from 1000 to 200, because a single letter would match far too much.
    fillArticles(20);
    form.show();
    bind(articles());
    // The keys go to the editor itself and the bar's typing logic runs from there, so the form
    // must be shown and the focus settled first.
    text()->setFocus();
    ui::testing::settle();

    QTest::keyClicks(text(), u"A"_s);
    EXPECT_TRUE(timer()->Enabled());
    EXPECT_EQ(timer()->Interval(), 1000) << "one character with the first comparison";
    QTest::keyClicks(text(), u"RT00001"_s);
    EXPECT_EQ(timer()->Interval(), 200);
    EXPECT_EQ(log.count(u"OnQuery"_s), 0) << "nothing runs while the user types";

    // The timer's signal is raised by hand, so the test neither waits for the pause nor depends on
    // how fast the machine is.
    emit timer()->Timer();

    EXPECT_EQ(log.count(u"OnQuery"_s), 1);
    EXPECT_FALSE(timer()->Enabled());
    EXPECT_EQ(bound->RowCount(true), 10) << "ART000010 to ART000019";
    EXPECT_TRUE(prompts->msgBoxes().empty()) << "the pause's search is silent";
}

// What a person types into the box is searched once, at Enter or at a click
// on the search button, and not while he types.
TEST_P(SearchBar, APersonsTypedValueIsSearchedAtEnterOrAtTheSearchButton)
{
    // Both ways of confirming run over the same steps. Each pass binds a new closed source, so the
    // ten rows found at the end can come only from that pass's own query.
    fillArticles(20);
    form.show();
    for (const bool enter : {true, false}) {
        SCOPED_TRACE(enter ? "Enter" : "the button");
        bind(articles());
        log.clear();
        QLineEdit *box = text();
        // The editor may still hold the text of the previous pass, and typing after it would
        // search for the two values joined together.
        box->clear();
        ui::testing::personClicks(box, box->rect().center());
        ui::testing::personTypes(u"ART00001"_s);
        ASSERT_EQ(box->text(), u"ART00001"_s);
        // The count is taken before confirming and again after, so a search started by a key and
        // one started twice at Enter would both fail the test.
        EXPECT_EQ(log.count(u"OnQuery"_s), 0) << "nothing runs while the user types";

        if (enter) {
            QTest::keyClick(box, Qt::Key_Return);
            ui::testing::settle();
        } else {
            QToolButton *search = buttonWidget("Search");
            // The click lands near the left edge, on the search button's face and not on its menu
            // arrow.
            ui::testing::personClicks(search, QPoint(4, search->height() / 2));
        }

        EXPECT_EQ(log.count(u"OnQuery"_s), 1);
        EXPECT_EQ(bound->RowCount(true), 10) << "ART000010 to ART000019";
    }
}

TEST_P(SearchBar, UnbindingWhileTheTimerIsArmedRunsNothingAfterwards)
{
    // The timer must really be running when the source goes away, so the keys are typed first and
    // the armed state is asserted before unbinding.
    fillArticles(3);
    form.show();
    bind(articles());
    text()->setFocus();
    QTest::keyClicks(text(), u"ART"_s);
    ASSERT_TRUE(timer()->Enabled());

    std::shared_ptr<clsDataSource> none;
    bar->ManageDataSource(none);
    // Raising the signal after the unbinding stands for a tick that arrives late. The bar must
    // then neither ask the host nor touch the former source.
    emit timer()->Timer();

    EXPECT_FALSE(timer()->Enabled());
    EXPECT_EQ(log.count(u"OnQuery"_s), 0);
    // `bound` still holds the source the bar gave up, which makes it possible to see that it was
    // never opened.
    EXPECT_TRUE(bound->DataClosed());
    EXPECT_FALSE(bar->DataSource());
}

TEST_P(SearchBar, NumericAndDateFieldsRefuseOtherCharactersWithABeep)
{
    // Each case types one character its field does not take: a letter among digits, a minus after
    // the number, a letter in a date. The other characters must get through in order.
    fillArticles(3);
    form.show();
    bind(openArticles());
    bar->setInteractiveMode(vy::simUserMode);
    struct Case {
        const char *field, *typed, *shown;
        int beeps;
    };
    // For the date only digits are typed, and the editor adds the separators itself: `0105`
    // becomes `01/05/`, then the `x` is refused.
    const Case cases[] = {{"Quantita", "1a2", "12", 1}, {"Prezzo", "1,5-", "1,5", 1}, {"Data", "0105x", "01/05/", 1}};
    for (const Case &c : cases) {
        bar->setSearchFieldName(QString::fromLatin1(c.field));
        // The text of the case before is removed, since the keys are added to what the editor
        // holds.
        bar->setSearchValue(com::Variant(QString()));
        text()->setFocus();
        // Beeps add up over the whole test, so each case counts from the number reached before it.
        const int before = prompts->beeps();

        QTest::keyClicks(text(), QString::fromLatin1(c.typed));

        EXPECT_EQ(text()->text(), QString::fromLatin1(c.shown)) << c.field;
        EXPECT_EQ(prompts->beeps() - before, c.beeps) << c.field;
    }
}

// ---- the value editors ------------------------------------------------------------------------

TEST_P(SearchBar, AYesNoFieldTakesItsValueFromAList)
{
    // The bar has two value editors in the same place, and the type of the chosen field decides
    // which one shows. The test walks through fields of several types and looks at the value each
    // gives when nothing is entered.
    fillArticles(3);
    bind(openArticles());

    bar->setSearchFieldName(u"Attivo"_s);

    QComboBox *values = list("cboSelection");
    EXPECT_TRUE(values->isVisibleTo(bar));
    EXPECT_FALSE(text()->isVisibleTo(bar));
    // The third entry is the empty choice beside yes and no. It stands for no value, which is why
    // the search value is null until one is set.
    EXPECT_EQ(values->count(), 3);
    EXPECT_TRUE(bar->SearchValue().isNull());
    bar->setSearchValue(com::Variant(true));
    EXPECT_EQ(values->currentText(), u" SI "_s);
    // True counts as -1 when read as a number, the usual value for a true Variant, and not as 1.
    EXPECT_EQ(bar->SearchValue().toLong(), -1);
    bar->setSearchValue(com::Variant(QString()));
    EXPECT_TRUE(bar->SearchValue().isNull());

    bar->setSearchFieldName(u"DATA"_s);
    EXPECT_TRUE(text()->isVisibleTo(bar)) << "a presentation name in another case chooses too";
    // No value differs by type: an empty date gives null, while the text field below gives an
    // empty string.
    EXPECT_TRUE(bar->SearchValue().isNull()) << "an empty date";
    bar->setSearchFieldName(u"Descrizione"_s);
    EXPECT_EQ(bar->SearchValue().toString(), QString());
    // A name that matches no field is not an error. The bar is left with no field, an empty value
    // and a disabled editor.
    bar->setSearchFieldName(u"Sparito"_s);
    EXPECT_TRUE(bar->SearchFieldName().isEmpty());
    EXPECT_TRUE(bar->SearchValue().isEmpty());
    EXPECT_FALSE(text()->isEnabled());
    // `omcMatchGreater` is not among the eight comparisons of the list, so the bar falls back to
    // the first of them.
    bar->setSearchCompare(omcMatchGreater);
    EXPECT_EQ(bar->SearchCompare(), omcStrMatchInternal) << "a comparison not offered chooses the first";
}

// ---- settings ---------------------------------------------------------------------------------

TEST_P(SearchBar, TheUsersChoicesAreKeptPerFormAndTableAndReadAtTheNextBinding)
{
    // The choices pass through the settings file: the search saves them, and a second binding must
    // bring them back. The keys are read straight from the file in between, so a failure shows
    // which half broke.
    fillArticles(3);
    form.show();
    bind(articles());
    // The focus is put in each list before its choice is made, as when the user makes it.
    list("cboFieldSelection")->setFocus();
    bar->setSearchFieldName(u"Descrizione"_s);
    list("cboCompareType")->setFocus();
    bar->setSearchCompare(omcStrMatchInitial);
    bar->setSearchValue(com::Variant(u"Art"_s));

    // Running a search is what saves the choices; setting them alone is not what this test relies
    // on.
    search(false, true, true);

    EXPECT_EQ(settings("SelLastField"), u"Descrizione"_s);
    // The comparison is stored as its number: 256 is `omcStrMatchInitial`, and after Clear the
    // file holds 257, `omcStrMatchInternal`.
    EXPECT_EQ(settings("SelLastCompareType"), u"256"_s);
    EXPECT_EQ(settings("SelMaxRecords"), u"200"_s);
    EXPECT_EQ(settings("InteractiveMode"), u"0"_s);
    EXPECT_EQ(bar->ContextName(), u"Main_"_s);

    bind(articles());
    EXPECT_EQ(bar->SearchFieldName(), u"Descrizione"_s);
    EXPECT_EQ(bar->SearchCompare(), omcStrMatchInitial);

    // The Clear button forgets them: the default field and the first
    // comparison again, saved at once.
    clickButton("Clear");
    EXPECT_EQ(bar->SearchFieldName(), u"Codice"_s);
    EXPECT_EQ(bar->SearchCompare(), omcStrMatchInternal);
    EXPECT_EQ(bar->SearchValue().toString(), QString());
    EXPECT_EQ(settings("SelLastField"), QString());
    EXPECT_EQ(settings("SelLastCompareType"), u"257"_s);
    EXPECT_TRUE(text()->hasFocus());
}

TEST_P(SearchBar, BadStoredSettingsGiveTheDefaults)
{
    // The values are written before the binding because that is when the bar reads them. The
    // section name must be the one the bar builds from the form and the table, or the bad values
    // would never be looked at.
    fillArticles(3);
    const QString file = db->GetDefaultINIFile();
    for (const auto &[key, value] : {std::pair{"SelLastField", "Sparito"}, {"SelLastCompareType", "abc"},
                                     {"InteractiveMode", "abc"}, {"StartSearchOnEntry", "vero"}})
        ASSERT_TRUE(modOSWinUtil::WriteIniString(file, u"Main_Articoli"_s, QString::fromLatin1(key),
                                                 QString::fromLatin1(value)));

    bind(articles());

    EXPECT_EQ(bar->SearchFieldName(), u"Codice"_s) << "a remembered field that is gone";
    EXPECT_EQ(bar->SearchCompare(), omcStrMatchInternal);
    EXPECT_EQ(bar->InteractiveMode(), vy::simAutomatic);
    EXPECT_TRUE(bar->StartSearchOnEntry());
}

TEST_P(SearchBar, AReadOnlySettingsFileIsToldOnceAtEachSaveAndTriedAgain)
{
    fillArticles(3);
    form.show();
    bind(openArticles());
    // A folder where the file should be: no one can write it, not even the
    // administrator the tests may run as.
    const QString file = db->GetDefaultINIFile();
    // The file has to go first, as a folder cannot be made under a name already in use.
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(file));
    list("cboFieldSelection")->setFocus();
    bar->setSearchFieldName(u"Descrizione"_s);

    // One answer is queued for two failing searches. The first question gets Yes and opens the
    // details; the second shows no details, so three boxes appear in all.
    prompts->answerMsgBox(ui::vbYes);  // the details of the first
    search(false, false, true);
    search(false, false, true);

    // The folder is removed before the first fatal check on the prompts, so a failure there does
    // not leave it behind. It also makes the file writable for the last search.
    ASSERT_TRUE(QDir(file).removeRecursively());
    const QStringList shown = prompts_();
    ASSERT_EQ(shown.size(), 3) << "each save still marked to do tells it";
    EXPECT_EQ(shown[0], u"SelLastField_Err ...\r\rVisualizzare dettagli ?"_s);
    EXPECT_TRUE(shown[1].contains(u"Err.: 1"_s)) << shown[1].toStdString();
    EXPECT_TRUE(shown[1].contains(u"Errore in scrittura del valore <Descrizione> nella proprietà <SelLastField> del file <"_s))
        << shown[1].toStdString();
    EXPECT_EQ(shown[2], shown[0]);
    EXPECT_EQ(settings("SelLastField"), u"<none>"_s) << "nothing was written";

    // The choice is not made again here, so the value that reaches the file shows that the failed
    // save was still pending.
    search(false, false, true);
    EXPECT_EQ(settings("SelLastField"), u"Descrizione"_s) << "the next search tried again";
}

// ---- filter ------------------------------------------------------------------------------------

TEST_P(SearchBar, AFilterNarrowsTheRowsReadAndClearingGivesThemBack)
{
    // Filters work on the rows already read, so open data is bound and the row count follows each
    // step: 30, then 10, 5, 10 and 30 again.
    fillArticles(30);
    bind(openArticles());
    typingOff();
    bar->setSearchFieldName(u"Codice"_s);
    bar->setSearchCompare(omcStrMatchInitial);
    bar->setSearchValue(com::Variant(u"ART00001"_s));
    bool useSelected = true, toggle = false;

    EXPECT_TRUE(bar->ApplyFilter(useSelected, toggle));

    EXPECT_EQ(bound->RowCount(true), 10);
    EXPECT_EQ(button("Filter")->Value(), ui::tbrPressed);
    EXPECT_TRUE(entry("Filter", "CancelFilter")->Enabled());

    bar->setSearchFieldName(u"Quantita"_s);
    bar->setSearchCompare(omcMatchGreaterOrEqual);
    bar->setSearchValue(com::Variant(u"15"_s));
    // A filter on another field is joined to the first one rather than replacing it, so the 5 rows
    // left satisfy both the initial of the code and the quantity.
    EXPECT_TRUE(bar->ApplyFilter(useSelected, toggle));
    EXPECT_EQ(bound->RowCount(true), 5) << "a second criterion on another field";

    // Only the criterion of the field now chosen, Quantita, is taken away. The one on Codice
    // stays, which brings back its 10 rows.
    bar->ClearFilterField();
    EXPECT_EQ(bound->RowCount(true), 10);

    bar->ClearFilter();
    EXPECT_EQ(bound->RowCount(true), 30);
    EXPECT_EQ(button("Filter")->Value(), ui::tbrUnpressed);
    EXPECT_FALSE(entry("Filter", "CancelFilter")->Enabled());
}

TEST_P(SearchBar, TheFilterButtonTogglesAndOffersTheComplexFilterWhenNothingFilters)
{
    // Of twelve articles, ART000010 to ART000012 begin with the value, so the first click leaves 3
    // rows and the second gives back all 12.
    fillArticles(12);
    form.show();
    bind(openArticles());
    typingOff();
    bar->setSearchFieldName(u"Codice"_s);
    bar->setSearchCompare(omcStrMatchInitial);
    bar->setSearchValue(com::Variant(u"ART00001"_s));

    clickButton("Filter");
    EXPECT_EQ(bound->RowCount(true), 3);
    clickButton("Filter");
    EXPECT_EQ(bound->RowCount(true), 12) << "the same filter again removes it";
    EXPECT_TRUE(prompts->msgBoxes().empty()) << "rows remain: nothing is asked";

    // With no value and no filter in use, the button has nothing to apply or remove, and so it
    // asks about the complex filter.
    bar->setSearchValue(com::Variant(QString()));
    prompts->answerMsgBox(ui::vbYes);
    QString heading;
    // Scheduled before the click because the click does not return while the search window is
    // open. The timer fires inside the window's own event loop and looks at it from there.
    QTimer::singleShot(0, [&] {
        auto *window = qobject_cast<vy::search::SearchWindow *>(QApplication::activeModalWidget());
        if (!window) return ADD_FAILURE() << "the search window is not shown";
        for (const auto &c : window->rowControls())
            if (ui::Tag(c).startsWith(u"Header:"_s)) heading = static_cast<QLabel *>(c.data())->text();
        // Escape cancels the window. If it stayed open, the click below would never return and the
        // test would hang.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Escape);
    });
    clickButton("Filter");

    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"Attivare il filtro complesso ?"_s);
    EXPECT_TRUE(heading.endsWith(u"  -  Impostazione Filtro Articoli"_s) || heading.contains(u"Impostazione Filtro"_s))
        << "the search window opens on the bar's filter: " << heading.toStdString();
    EXPECT_EQ(bound->RowCount(true), 12) << "cancelled: the rows stay unfiltered";
}

TEST_P(SearchBar, ASavedFilterIsListedMarkedWhenInUseAndAppliedAsAQueryInQueryMode)
{
    // The filter is saved through the data source and not through the bar, so the bar learns of it
    // only when its status is refreshed.
    fillArticles(30);
    form.show();
    bind(articles());
    auto profile = bound->NewFilter();
    profile->Add(u"Codice"_s, com::Variant(u"ART00002"_s), omcStrMatchInitial);
    profile->SaveProfile(u"Venti"_s);

    bar->RefreshFilterStatus();
    auto &menu = button("Filter")->ButtonMenus();
    // Menu entries count from 1: four fixed ones, then the bare key `FilterPrf_`, then one entry
    // for each saved filter with its name after that prefix.
    ASSERT_EQ(menu.Count(), 6);
    EXPECT_EQ(menu.Item(com::Variant(int32_t(5)))->Key(), u"FilterPrf_"_s);
    EXPECT_EQ(menu.Item(com::Variant(int32_t(6)))->Text(), u"Venti"_s);

    clickMenu("Filter", "FilterPrf_Venti");

    EXPECT_EQ(log.count(u"OnQuery"_s), 1);
    // The codes that begin with `ART00002` are ten of the thirty; ART000002 itself begins with
    // `ART00000` and stays out.
    EXPECT_EQ(bound->RowCount(true), 10) << "ART000020 to ART000029";
    // The entry is looked up again by its key, which stays the same while the caption gains the
    // mark.
    EXPECT_EQ(button("Filter")->ButtonMenus().Item(com::Variant(u"FilterPrf_Venti"_s))->Text(), u"Venti  (*)"_s);
    EXPECT_EQ(bar->SearchValue().toString(), u"ART00002"_s) << "the bar shows the filter's criterion";
}

// ---- order -------------------------------------------------------------------------------------

TEST_P(SearchBar, AHeadingClickedAgainReversesTheOrder)
{
    // The same field is ordered three times. The first call gives the plain name, the second adds
    // DESC, and the third turns to an explicit ASC instead of going back to the plain name.
    fillArticles(5);
    bind(openArticles());
    bar->setSearchFieldName(u"Codice"_s);
    QStringList orders, captions;
    bool useSelected = true;

    for (int i = 0; i < 3; ++i) {
        bar->ApplyOrder(useSelected);
        orders << bound->SortOrder();
        captions << entry("Order", "OrderCurrent")->Text();
    }

    EXPECT_EQ(orders, (QStringList{u"Codice"_s, u"Codice DESC"_s, u"Codice ASC"_s}));
    EXPECT_EQ(captions[1], u"ORDINAMENTO: Codice DESC"_s);
    EXPECT_EQ(button("Order")->Image().toString(), u"Order"_s);
    // The last of the three orders is ascending, so the first code is the current row.
    EXPECT_EQ(current("Codice"), u"ART000001"_s);

    // An order given as text is used as it stands. With more than one field the caption no longer
    // names it, and the button changes its image.
    bar->ApplyOrder(useSelected = false, com::Variant(u"Prezzo DESC,Codice"_s));
    EXPECT_EQ(bound->SortOrder(), u"Prezzo DESC,Codice"_s);
    EXPECT_EQ(entry("Order", "OrderCurrent")->Text(), u"ORDINAMENTO: [complesso]"_s);
    EXPECT_EQ(button("Order")->Image().toString(), u"OrderComplex"_s);

    bar->ClearOrder();
    EXPECT_EQ(bound->SortOrder(), QString());
    EXPECT_EQ(entry("Order", "OrderCurrent")->Text(), u"ORDINAMENTO: [non impostato]"_s);
}

TEST_P(SearchBar, TheDefaultOrderComesFromTheHostElseTheRememberedElseTheIniFile)
{
    // The sources are added from the weakest to the strongest and none is removed, so each new
    // answer shows that its source outranks those already there.
    fillArticles(5);
    ASSERT_TRUE(modOSWinUtil::WriteIniString(db->GetDefaultINIFile(), u"Articoli_ShortSearch"_s, u"OrderBy"_s,
                                             u"Codice DESC"_s));
    bind(openArticles());
    EXPECT_EQ(bar->GetDefaultOrder(), u"Codice DESC"_s);
    EXPECT_EQ(bound->SortOrder(), u"Codice DESC"_s) << "binding applies the default order";
    EXPECT_EQ(entry("Order", "OrderDefault")->Text(), u"Imposta Ordinamento Predefinito...  (*)"_s);

    // This key lies in the section for the form and the table, while the first order was stored
    // for the table alone; the more specific one wins.
    ASSERT_TRUE(modOSWinUtil::WriteIniString(db->GetDefaultINIFile(), u"Main_Articoli"_s, u"SelLastOrder"_s,
                                             u"Prezzo"_s));
    bind(openArticles());
    EXPECT_EQ(bar->GetDefaultOrder(), u"Prezzo"_s);

    // The handler writes the order and its answer through references, so it too must run directly
    // within the emit. The default is then asked for without binding again.
    QObject::connect(bar, &vy::VyShortSearch::OnGetOrderDefault, bar,
                     [](auto &, QString &order, bool &managed) {
                         order = u"Descrizione"_s;
                         managed = true;
                     },
                     Qt::DirectConnection);
    EXPECT_EQ(bar->GetDefaultOrder(), u"Descrizione"_s);
}

// Each test above runs once for each engine in the list, with the engine's name in the test's
// name, so a failure shows which engine it belongs to.
INSTANTIATE_TEST_SUITE_P(Engines, SearchBar, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
