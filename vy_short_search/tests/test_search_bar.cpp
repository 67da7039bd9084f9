// The search bar on a host form named frmMain, on each engine: binding in
// query mode (closed data, the row limit, the notification of every reload)
// and in seek mode (open data), the search as a query and as a seek with
// the host's answers, typing that searches once after the pause, the value
// editors, the per-table settings, the filter, the order and the toolbar's
// commands and options.

#include "kestrel_forms/tests/BrowserArchive.h"

#include "vy_short_search/VyShortSearch.h"
#include "vy_short_search/VyShortSearchObject.h"
#include "vy_short_search/search_window/searchWindow_p.h"

#include "connection/clsConnectionEvents.h"
#include "datasource/clsSearch.h"
#include "table/clsTable.h"

#include "ui/controls/KeyboardState.h"
#include "ui/controls/Tag.h"
#include "ui/controls/Timer.h"
#include "ui/controls/Toolbar.h"
#include "ui/plain/Graphics.h"
#include "ui/runtime/Twips.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/PropertyBag.h"
#include "ui/runtime/Screen.h"
#include "ui/testing/UiTestSupport.h"

#include "os/modOSWinUtil_ini.h"
#include "com/TypeInfo.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTimer>
#include <QDir>
#include <QFontDatabase>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;

/// What the program's main window hears through the database: action and detail.
class RecordingNotifications final : public itfNotifyEvent {
public:
    void OnEvent(Kestrel_ActionEvents action, const KestrelObject &, const QString &detail) override
    {
        events.push_back({action, detail});
    }
    struct Event {
        Kestrel_ActionEvents action;
        QString detail;
    };
    std::vector<Event> events;
};

class SearchBar : public kftest::BrowserArchive {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(BrowserArchive::SetUp());
        db->setEventNotificationObject(notifications);
        form.setObjectName(u"frmMain"_s);
        form.resize(900, 120);
        bar = new vy::VyShortSearch(&form);
        bar->setGeometry(0, 0, 860, 60);
        connect();
    }
    void TearDown() override
    {
        std::shared_ptr<clsDataSource> none;
        bar->ManageDataSource(none);
        delete bar;
        db->setEventNotificationObject(nullptr);
        BrowserArchive::TearDown();
    }
    void connect()
    {
        const auto direct = Qt::DirectConnection;
        QObject::connect(bar, &vy::VyShortSearch::OnQuery, bar, [this](auto &, auto &, bool, bool &managed) {
            log << u"OnQuery"_s;
            managed = manageQuery;
        }, direct);
        QObject::connect(bar, &vy::VyShortSearch::OnEndQuery, bar, [this](auto &, auto &) { log << u"OnEndQuery"_s; },
                         direct);
        QObject::connect(bar, &vy::VyShortSearch::OnSearch, bar,
                         [this](auto &, const com::Variant &, Kestrel_MatchCriteria, const com::Variant &, bool,
                                bool &managed) {
                             log << u"OnSearch"_s;
                             managed = manageSearch;
                         },
                         direct);
        QObject::connect(bar, &vy::VyShortSearch::OnFound, bar, [this](auto &, bool &) { log << u"OnFound"_s; },
                         direct);
        QObject::connect(bar, &vy::VyShortSearch::OnRequestedNotFound, bar, [this](auto &, bool &managed) {
            log << u"OnRequestedNotFound"_s;
            managed = manageNotFound;
        }, direct);
    }
    QComboBox *list(const char *name) const { return bar->findChild<QComboBox *>(QString::fromLatin1(name)); }
    QLineEdit *text() const { return bar->searchEditor(); }
    ui::TimerControl *timer() const { return bar->findChild<ui::TimerControl *>(u"tmInteractive"_s); }
    ui::Toolbar *toolbar() const { return bar->findChild<ui::Toolbar *>(u"tbFunc"_s); }
    ui::ButtonPtr button(const char *key) const { return toolbar()->Buttons().Item(com::Variant(QString::fromLatin1(key))); }
    ui::ButtonMenuPtr entry(const char *buttonKey, const char *key) const
    {
        return button(buttonKey)->ButtonMenus().Item(com::Variant(QString::fromLatin1(key)));
    }
    QToolButton *buttonWidget(const char *key) const
    {
        return qobject_cast<QToolButton *>(toolbar()->buttonWidget(button(key)));
    }
    /// A click on the menu entry, the button's menu opened as the user opens it.
    void clickMenu(const char *buttonKey, const char *key) const
    {
        QToolButton *shown = buttonWidget(buttonKey);
        ASSERT_TRUE(shown && shown->menu());
        QMenu *menu = shown->menu();
        menu->popup(shown->mapToGlobal(QPoint(0, shown->height())));
        ui::testing::settle();
        QAction *action = nullptr;
        const QString text = entry(buttonKey, key)->Text();
        for (QAction *a : menu->actions())
            if (a->text() == text) action = a;
        ASSERT_TRUE(action) << key;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        ui::testing::settle();
    }
    /// A click on the button itself (not on its arrow).
    void clickButton(const char *key) const
    {
        QToolButton *shown = buttonWidget(key);
        ASSERT_TRUE(shown && shown->isVisible()) << key;
        QTest::mouseClick(shown, Qt::LeftButton, {}, QPoint(4, shown->height() / 2));
        ui::testing::settle();
    }
    bool search(bool next, bool query, bool quiet = false) const { return bar->ApplySearch(next, query, quiet); }
    /// The user switched typing's own search off: values set here search
    /// only when the test says.
    void typingOff() const
    {
        bar->setInteractiveMode(vy::simUserMode);
        timer()->setEnabled(false);
    }
    void bind(std::shared_ptr<clsDataSource> ds)
    {
        bound = std::move(ds);
        bar->ManageDataSource(bound);
    }
    QString current(const char *column) const
    {
        return bound->ColValue(com::Variant(QString::fromLatin1(column))).toString();
    }
    QStringList prompts_() const
    {
        QStringList out;
        for (const auto &m : prompts->msgBoxes()) out << m.prompt;
        return out;
    }
    QString settings(const char *key) const
    {
        return modOSWinUtil::ReadIniString(db->GetDefaultINIFile(), u"Main_Articoli"_s, QString::fromLatin1(key),
                                           u"<none>"_s);
    }

    std::shared_ptr<RecordingNotifications> notifications = std::make_shared<RecordingNotifications>();
    QWidget form;
    vy::VyShortSearch *bar = nullptr;
    std::shared_ptr<clsDataSource> bound;
    QStringList log;
    bool manageQuery = false, manageSearch = false, manageNotFound = false;
};

// ---- binding ------------------------------------------------------------------------------

TEST_P(SearchBar, ClosedDataBindInQueryModeUnderARowLimitToldAtEachReload)
{
    fillArticles(250);
    auto ds = articles();
    ds->setSelWhere(u"Quantita >= 0"_s);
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

    prompts->answerMsgBox(ui::vbNo);
    bar->setSearchValue(com::Variant(u"ART"_s));
    EXPECT_TRUE(search(false, true));
    EXPECT_EQ(notifications->events.back().detail, u"Sono stati identificati OLTRE 200 elementi"_s);
    EXPECT_TRUE(bar->FoundTooMuchRecords());
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_TRUE(prompts->msgBoxes()[0].prompt.startsWith(u"Sono stati identificati più di 200 elementi"_s));
    EXPECT_EQ(prompts->msgBoxes()[0].title, u"ATTENZIONE"_s);
    EXPECT_EQ(bar->MaxElements(), 200) << "No keeps the limit";
    EXPECT_EQ(button("Search")->Value(), ui::tbrPressed);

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
    fillArticles(12);
    form.show();
    const struct {
        const char *symbol;
        Kestrel_MatchCriteria criteria;
        int rows;
    } cases[] = {
        {"", omcStrMatchInternal, 1},    {"~>", omcStrMatchInitial, 1},     {"==", omcMatchEqual, 1},
        {">=", omcMatchGreaterOrEqual, 3}, {"<=", omcMatchLessOrEqual, 10}, {"!=", omcMatchNotEqual, 11},
        {"!~>", omcStrNotMatchInitial, 11}, {"!~", omcStrNotMatchInternal, 11},
    };
    static_assert(std::size(cases) == 8, "every comparison of the list");
    for (const bool query : {true, false}) {
        bind(query ? articles() : openArticles());
        typingOff();
        bar->setSearchFieldName(u"Codice"_s);
        for (int i = 0; i < int(std::size(cases)); ++i) {
            const auto &c = cases[i];
            SCOPED_TRACE(std::string(query ? "query " : "filter ") + c.symbol);
            ASSERT_EQ(list("cboCompareType")->itemText(i), QString::fromLatin1(c.symbol));
            list("cboCompareType")->setCurrentIndex(i);
            ASSERT_EQ(bar->SearchCompare(), c.criteria);
            bar->setSearchValue(com::Variant(u"ART000010"_s));
            if (query) {
                EXPECT_EQ(search(false, true, true), c.rows > 0);
            } else {
                bar->ClearFilter();
                bar->setSearchValue(com::Variant(u"ART000010"_s));
                clickButton("Filter");
            }
            EXPECT_EQ(bound->RowCount(true), c.rows) << (query ? bound->SelWhere() : bound->Filter()).toStdString();
            if (query) EXPECT_TRUE(bound->SelWhere().contains(u"ART000010"_s)) << bound->SelWhere().toStdString();
        }
    }
}

TEST_P(SearchBar, OpenDataBindInSeekModeAndSeekAmongTheRowsRead)
{
    fillArticles(30);
    bind(openArticles());

    EXPECT_EQ(bar->MaxElements(), 0);
    EXPECT_FALSE(entry("Search", "MaxRecords")->Enabled());
    EXPECT_EQ(entry("Search", "MaxRecords")->Text(), u"Max elementi"_s);
    EXPECT_TRUE(bar->InteractiveUseFilter()) << "typing filters the rows read";
    QStringList fields;
    for (int i = 0; i < list("cboFieldSelection")->count(); ++i) fields << list("cboFieldSelection")->itemText(i);
    EXPECT_EQ(fields, (QStringList{u"ATTIVO"_s, u"CODICE"_s, u"DATA"_s, u"DESCRIZIONE"_s, u"NOTE"_s,
                                   u"PESO"_s, u"PREZZO"_s, u"QUANTITA"_s, u"SCAFFALE"_s}))
        << "the shown columns in upper case, sorted";

    typingOff();
    bar->setSearchFieldName(u"Codice"_s);
    bar->setSearchCompare(omcMatchEqual);
    bar->setSearchValue(com::Variant(u"ART000007"_s));
    EXPECT_TRUE(search(false, false));
    EXPECT_EQ(current("Codice"), u"ART000007"_s);
    EXPECT_EQ(bound->RowCount(true), 30) << "a seek keeps every row";

    bar->setSearchCompare(omcStrMatchInitial);
    bar->setSearchValue(com::Variant(u"ART00001"_s));
    EXPECT_TRUE(search(false, false));
    EXPECT_EQ(current("Codice"), u"ART000010"_s);
    EXPECT_TRUE(search(true, false));
    EXPECT_EQ(current("Codice"), u"ART000011"_s) << "F3 goes on from the next row";
    EXPECT_EQ(log.count(u"OnSearch"_s), 3);
    EXPECT_EQ(log.count(u"OnQuery"_s), 0);
}

TEST_P(SearchBar, WhatNothingMatchesIsToldToTheHostAndThenByTheBar)
{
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
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"dati non trovati..."_s);
    EXPECT_EQ(prompts->msgBoxes()[0].title, u"Ricerca in Codice"_s);

    log.clear();
    EXPECT_FALSE(search(true, false));
    EXPECT_EQ(prompts->msgBoxes().back().prompt, u"Ulteriori dati non trovati..."_s);
    EXPECT_FALSE(log.contains(u"OnRequestedNotFound"_s)) << "a next search does not ask the host";
    EXPECT_EQ(current("Codice"), u"ART000001"_s) << "back on the first row";
}

TEST_P(SearchBar, AHostThatTakesTheSearchOverIsStillToldTheQueryEnded)
{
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
    fillArticles(20);
    form.show();
    bind(articles());
    text()->setFocus();
    ui::testing::settle();

    QTest::keyClicks(text(), u"A"_s);
    EXPECT_TRUE(timer()->Enabled());
    EXPECT_EQ(timer()->Interval(), 1000) << "one character with the first comparison";
    QTest::keyClicks(text(), u"RT00001"_s);
    EXPECT_EQ(timer()->Interval(), 200);
    EXPECT_EQ(log.count(u"OnQuery"_s), 0) << "nothing runs while the user types";

    emit timer()->Timer();

    EXPECT_EQ(log.count(u"OnQuery"_s), 1);
    EXPECT_FALSE(timer()->Enabled());
    EXPECT_EQ(bound->RowCount(true), 10) << "ART000010 to ART000019";
    EXPECT_TRUE(prompts->msgBoxes().empty()) << "the pause's search is silent";
}

TEST_P(SearchBar, UnbindingWhileTheTimerIsArmedRunsNothingAfterwards)
{
    fillArticles(3);
    form.show();
    bind(articles());
    text()->setFocus();
    QTest::keyClicks(text(), u"ART"_s);
    ASSERT_TRUE(timer()->Enabled());

    std::shared_ptr<clsDataSource> none;
    bar->ManageDataSource(none);
    emit timer()->Timer();

    EXPECT_FALSE(timer()->Enabled());
    EXPECT_EQ(log.count(u"OnQuery"_s), 0);
    EXPECT_TRUE(bound->DataClosed());
    EXPECT_FALSE(bar->DataSource());
}

TEST_P(SearchBar, NumericAndDateFieldsRefuseOtherCharactersWithABeep)
{
    fillArticles(3);
    form.show();
    bind(openArticles());
    bar->setInteractiveMode(vy::simUserMode);
    struct Case {
        const char *field, *typed, *shown;
        int beeps;
    };
    const Case cases[] = {{"Quantita", "1a2", "12", 1}, {"Prezzo", "1,5-", "1,5", 1}, {"Data", "0105x", "01/05/", 1}};
    for (const Case &c : cases) {
        bar->setSearchFieldName(QString::fromLatin1(c.field));
        bar->setSearchValue(com::Variant(QString()));
        text()->setFocus();
        const int before = prompts->beeps();

        QTest::keyClicks(text(), QString::fromLatin1(c.typed));

        EXPECT_EQ(text()->text(), QString::fromLatin1(c.shown)) << c.field;
        EXPECT_EQ(prompts->beeps() - before, c.beeps) << c.field;
    }
}

// ---- the value editors ------------------------------------------------------------------------

TEST_P(SearchBar, AYesNoFieldTakesItsValueFromAList)
{
    fillArticles(3);
    bind(openArticles());

    bar->setSearchFieldName(u"Attivo"_s);

    QComboBox *values = list("cboSelection");
    EXPECT_TRUE(values->isVisibleTo(bar));
    EXPECT_FALSE(text()->isVisibleTo(bar));
    EXPECT_EQ(values->count(), 3);
    EXPECT_TRUE(bar->SearchValue().isNull());
    bar->setSearchValue(com::Variant(true));
    EXPECT_EQ(values->currentText(), u" SI "_s);
    EXPECT_EQ(bar->SearchValue().toLong(), -1);
    bar->setSearchValue(com::Variant(QString()));
    EXPECT_TRUE(bar->SearchValue().isNull());

    bar->setSearchFieldName(u"DATA"_s);
    EXPECT_TRUE(text()->isVisibleTo(bar)) << "a presentation name in another case chooses too";
    EXPECT_TRUE(bar->SearchValue().isNull()) << "an empty date";
    bar->setSearchFieldName(u"Descrizione"_s);
    EXPECT_EQ(bar->SearchValue().toString(), QString());
    bar->setSearchFieldName(u"Sparito"_s);
    EXPECT_TRUE(bar->SearchFieldName().isEmpty());
    EXPECT_TRUE(bar->SearchValue().isEmpty());
    EXPECT_FALSE(text()->isEnabled());
    bar->setSearchCompare(omcMatchGreater);
    EXPECT_EQ(bar->SearchCompare(), omcStrMatchInternal) << "a comparison not offered chooses the first";
}

// ---- settings ---------------------------------------------------------------------------------

TEST_P(SearchBar, TheUsersChoicesAreKeptPerFormAndTableAndReadAtTheNextBinding)
{
    fillArticles(3);
    form.show();
    bind(articles());
    list("cboFieldSelection")->setFocus();
    bar->setSearchFieldName(u"Descrizione"_s);
    list("cboCompareType")->setFocus();
    bar->setSearchCompare(omcStrMatchInitial);
    bar->setSearchValue(com::Variant(u"Art"_s));

    search(false, true, true);

    EXPECT_EQ(settings("SelLastField"), u"Descrizione"_s);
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
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(file));
    list("cboFieldSelection")->setFocus();
    bar->setSearchFieldName(u"Descrizione"_s);

    prompts->answerMsgBox(ui::vbYes);  // the details of the first
    search(false, false, true);
    search(false, false, true);

    ASSERT_TRUE(QDir(file).removeRecursively());
    const QStringList shown = prompts_();
    ASSERT_EQ(shown.size(), 3) << "each save still marked to do tells it";
    EXPECT_EQ(shown[0], u"SelLastField_Err ...\r\rVisualizzare dettagli ?"_s);
    EXPECT_TRUE(shown[1].contains(u"Err.: 1"_s)) << shown[1].toStdString();
    EXPECT_TRUE(shown[1].contains(u"Errore in scrittura del valore <Descrizione> nella proprietà <SelLastField> del file <"_s))
        << shown[1].toStdString();
    EXPECT_EQ(shown[2], shown[0]);
    EXPECT_EQ(settings("SelLastField"), u"<none>"_s) << "nothing was written";

    search(false, false, true);
    EXPECT_EQ(settings("SelLastField"), u"Descrizione"_s) << "the next search tried again";
}

// ---- filter ------------------------------------------------------------------------------------

TEST_P(SearchBar, AFilterNarrowsTheRowsReadAndClearingGivesThemBack)
{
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
    EXPECT_TRUE(bar->ApplyFilter(useSelected, toggle));
    EXPECT_EQ(bound->RowCount(true), 5) << "a second criterion on another field";

    bar->ClearFilterField();
    EXPECT_EQ(bound->RowCount(true), 10);

    bar->ClearFilter();
    EXPECT_EQ(bound->RowCount(true), 30);
    EXPECT_EQ(button("Filter")->Value(), ui::tbrUnpressed);
    EXPECT_FALSE(entry("Filter", "CancelFilter")->Enabled());
}

TEST_P(SearchBar, TheFilterButtonTogglesAndOffersTheComplexFilterWhenNothingFilters)
{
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

    bar->setSearchValue(com::Variant(QString()));
    prompts->answerMsgBox(ui::vbYes);
    QString heading;
    QTimer::singleShot(0, [&] {
        auto *window = qobject_cast<vy::search::SearchWindow *>(QApplication::activeModalWidget());
        if (!window) return ADD_FAILURE() << "the search window is not shown";
        for (const auto &c : window->rowControls())
            if (ui::Tag(c).startsWith(u"Header:"_s)) heading = static_cast<QLabel *>(c.data())->text();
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
    fillArticles(30);
    form.show();
    bind(articles());
    auto profile = bound->NewFilter();
    profile->Add(u"Codice"_s, com::Variant(u"ART00002"_s), omcStrMatchInitial);
    profile->SaveProfile(u"Venti"_s);

    bar->RefreshFilterStatus();
    auto &menu = button("Filter")->ButtonMenus();
    ASSERT_EQ(menu.Count(), 6);
    EXPECT_EQ(menu.Item(com::Variant(int32_t(5)))->Key(), u"FilterPrf_"_s);
    EXPECT_EQ(menu.Item(com::Variant(int32_t(6)))->Text(), u"Venti"_s);

    clickMenu("Filter", "FilterPrf_Venti");

    EXPECT_EQ(log.count(u"OnQuery"_s), 1);
    EXPECT_EQ(bound->RowCount(true), 10) << "ART000020 to ART000029";
    EXPECT_EQ(button("Filter")->ButtonMenus().Item(com::Variant(u"FilterPrf_Venti"_s))->Text(), u"Venti  (*)"_s);
    EXPECT_EQ(bar->SearchValue().toString(), u"ART00002"_s) << "the bar shows the filter's criterion";
}

// ---- order -------------------------------------------------------------------------------------

TEST_P(SearchBar, AHeadingClickedAgainReversesTheOrder)
{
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
    EXPECT_EQ(current("Codice"), u"ART000001"_s);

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
    fillArticles(5);
    ASSERT_TRUE(modOSWinUtil::WriteIniString(db->GetDefaultINIFile(), u"Articoli_ShortSearch"_s, u"OrderBy"_s,
                                             u"Codice DESC"_s));
    bind(openArticles());
    EXPECT_EQ(bar->GetDefaultOrder(), u"Codice DESC"_s);
    EXPECT_EQ(bound->SortOrder(), u"Codice DESC"_s) << "binding applies the default order";
    EXPECT_EQ(entry("Order", "OrderDefault")->Text(), u"Imposta Ordinamento Predefinito...  (*)"_s);

    ASSERT_TRUE(modOSWinUtil::WriteIniString(db->GetDefaultINIFile(), u"Main_Articoli"_s, u"SelLastOrder"_s,
                                             u"Prezzo"_s));
    bind(openArticles());
    EXPECT_EQ(bar->GetDefaultOrder(), u"Prezzo"_s);

    QObject::connect(bar, &vy::VyShortSearch::OnGetOrderDefault, bar,
                     [](auto &, QString &order, bool &managed) {
                         order = u"Descrizione"_s;
                         managed = true;
                     },
                     Qt::DirectConnection);
    EXPECT_EQ(bar->GetDefaultOrder(), u"Descrizione"_s);
}

// ---- the toolbar's options ---------------------------------------------------------------------

TEST_P(SearchBar, TheInteractiveSearchEntryCyclesAndIsMarkedOnlyWhenAutomatic)
{
    fillArticles(3);
    bind(openArticles());
    ASSERT_TRUE(bar->InteractiveEnabled());
    EXPECT_EQ(entry("Search", "InteractiveSearch")->Text(), u"Ricerca interattiva  (*)"_s);
    EXPECT_FALSE(entry("Search", "SearchNext")->Enabled());

    clickMenu("Search", "InteractiveSearch");
    EXPECT_EQ(bar->InteractiveMode(), vy::simUserMode);
    EXPECT_EQ(entry("Search", "InteractiveSearch")->Text(), u"Ricerca interattiva"_s);
    clickMenu("Search", "InteractiveSearch");
    EXPECT_EQ(bar->InteractiveMode(), vy::simAutomatic);

    ASSERT_EQ(prompts->msgBoxes().size(), 2u);
    EXPECT_TRUE(prompts->msgBoxes()[0].prompt.startsWith(u"Disattivato ricerca automatica"_s));
    EXPECT_TRUE(prompts->msgBoxes()[1].prompt.startsWith(u"Attivato ricerca automatica"_s));
    EXPECT_EQ(settings("InteractiveMode"), u"0"_s);

    clickMenu("Search", "SearchOnEnty");
    EXPECT_EQ(entry("Search", "SearchOnEnty")->Text(), u"Esito sempre attivo  (*)"_s);
    EXPECT_EQ(settings("StartSearchOnEntry"), u"1"_s);
    EXPECT_FALSE(entry("Search", "RapidSimpleView")->Enabled()) << "only in query mode";

    // Set at run time, a mode that searches starts the timer; disabled, not.
    timer()->setEnabled(false);
    bar->setInteractiveMode(vy::simDisabled);
    EXPECT_FALSE(timer()->Enabled());
    bar->setInteractiveMode(vy::simUserMode);
    EXPECT_TRUE(timer()->Enabled());
    timer()->setEnabled(false);
    bar->setInteractiveMode(vy::simDisabled);
    bind(openArticles());
    EXPECT_FALSE(bar->InteractiveUseFilter()) << "disabled, binding does not switch typing's filter on";
}

TEST_P(SearchBar, TheRowLimitIsAskedAndAppliedAtOnce)
{
    fillArticles(30);
    bind(articles());
    bar->setSearchValue(com::Variant(u"ART"_s));
    search(false, true, true);
    struct Case {
        const char *answer;
        int32_t limit;
        const char *message;  ///< the box after the answer, or nullptr
    };
    // A limit under the rows found asks at once whether to show them all (No).
    const Case cases[] = {{"-10", 10, "Sono stati identificati più di 10 elementi"},
                          {"abc", 10, "Il valore impostato non è valido"},
                          {"", 10, nullptr}, {"0", 0, "Questa operazione potrebbe richiedere"}};
    for (const Case &c : cases) {
        prompts->clear();
        prompts->answerInputBox(QString::fromUtf8(c.answer));

        clickMenu("Search", "MaxRecords");

        EXPECT_EQ(bar->MaxElements(), c.limit) << c.answer;
        if (c.message) {
            ASSERT_EQ(prompts->msgBoxes().size(), 1u) << c.answer;
            EXPECT_TRUE(prompts->msgBoxes()[0].prompt.startsWith(QString::fromUtf8(c.message))) << c.answer;
        } else {
            EXPECT_TRUE(prompts->msgBoxes().empty()) << c.answer;
        }
    }
    EXPECT_EQ(prompts->inputBoxes().back().title, u"RICERCA"_s);
    EXPECT_EQ(bound->RowCount(true), 30);
    EXPECT_EQ(settings("SelMaxRecords"), u"0"_s);
}

// ---- escape during a query ------------------------------------------------------------------------

TEST_P(SearchBar, EscapeHeldWhileTheBarsQueryRunsOffersToStopIt)
{
    fillArticles(3);
    bind(articles());
    bool cancelledDuringBarQuery = false, cancelledOutside = false;
    QObject::connect(bar, &vy::VyShortSearch::OnQuery, bar, [&](auto &ds, auto &, bool, bool &) {
        bool cancel = false;
        ds->Connection()->Events()->Raise_OnQuerying(cancel);
        cancelledDuringBarQuery = cancel;
    }, Qt::DirectConnection);
    keyboard->press(ui::vbKeyEscape);
    prompts->answerMsgBox(ui::vbYes);

    search(false, true, true);
    bound->Connection()->Events()->Raise_OnQuerying(cancelledOutside);

    EXPECT_TRUE(cancelledDuringBarQuery);
    EXPECT_FALSE(cancelledOutside) << "queries the bar does not run are never stopped by it";
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"Vuoi interrompere l'operazione corrente ?"_s);
}

TEST_P(SearchBar, ASlowQueryStoppedWithEscapeIsToldAndLeavesTheBarUsable)
{
    fillArticles(3);
    form.show();
    auto ds = articles();
    // Read on the data layer's worker thread, the wait told every 10 ms.
    ds->setDataCacheable(false);
    ds->setQueryModeAsync(true);
    cn->setQueryNotificationTime(0.01f);
    bind(ds);
    typingOff();
    bar->setSearchFieldName(u"Codice"_s);
    bar->setSearchValue(com::Variant(u"ART000002"_s));
    ASSERT_TRUE(search(false, true, true));
    ASSERT_EQ(current("Codice"), u"ART000002"_s);

    // Each row's condition now takes a while to work out.
    const QString slow = sqlite() ? u"(SELECT COUNT(*) FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                                    u"FROM c WHERE x < 30000000) SELECT x FROM c)) > 0"_s
                                  : u"(SELECT SLEEP(20)) = 0"_s;
    bound->setSelWhereFixed(slow);
    keyboard->press(ui::vbKeyEscape);
    prompts->answerMsgBox(ui::vbYes);
    prompts->answerMsgBox(ui::vbYes);
    QElapsedTimer took;
    took.start();
    bar->setSearchValue(com::Variant(u"ART"_s));
    EXPECT_FALSE(search(false, true, false));
    keyboard->release(ui::vbKeyEscape);

    EXPECT_LT(took.elapsed(), 10000) << "stopped, not waited for";
    ASSERT_GE(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"Vuoi interrompere l'operazione corrente ?"_s);
    // The error display's box says the stop, then on Yes its details hold
    // the criterion of the query too.
    ASSERT_EQ(prompts->msgBoxes().size(), 3u);
    EXPECT_EQ(prompts->msgBoxes()[1].prompt, u"Operazione annullata\r\rVisualizzare dettagli ?"_s);
    EXPECT_TRUE(prompts->msgBoxes()[2].prompt.contains(u"Operazione annullata"_s))
        << prompts->msgBoxes()[2].prompt.toStdString();
    EXPECT_TRUE(prompts->msgBoxes()[2].prompt.contains(u"CRITERIO: "_s)) << prompts->msgBoxes()[2].prompt.toStdString();
    EXPECT_TRUE(prompts->msgBoxes()[2].prompt.startsWith(u"CODICE: -2147221380 (8004007C)"_s));
    EXPECT_EQ(log.count(u"OnEndQuery"_s), 2) << "the query's end is told also when it was stopped";
    EXPECT_EQ(ui::Screen::MousePointer(), ui::vbDefault);

    // The bar goes on: a search without the slow condition finds its row.
    bound->setSelWhereFixed({});
    prompts->clear();
    bar->setSearchValue(com::Variant(u"ART000003"_s));
    EXPECT_TRUE(search(false, true, true));
    EXPECT_EQ(current("Codice"), u"ART000003"_s);
    EXPECT_TRUE(prompts->msgBoxes().empty());
}

// ---- bad input --------------------------------------------------------------------------------

TEST_P(SearchBar, BadInputIsToldAndLeavesRowsSettingsAndBarAsTheyWere)
{
    fillArticles(12);
    form.show();
    bind(openArticles());
    typingOff();
    bar->setSearchFieldName(u"Data"_s);
    bar->setSearchCompare(omcMatchEqual);
    bar->setSearchValue(com::Variant(u"31/02/2024"_s));

    EXPECT_FALSE(search(false, false));

    ASSERT_FALSE(prompts->msgBoxes().empty()) << "an impossible date is told";
    EXPECT_EQ(bound->RowCount(true), 12);
    EXPECT_EQ(ui::Screen::MousePointer(), ui::vbDefault);

    // A host whose handler fails inside OnQuery: told, and the query's end still comes.
    prompts->clear();
    bind(articles());
    typingOff();
    QObject::connect(bar, &vy::VyShortSearch::OnQuery, bar, [](auto &, auto &, bool, bool &) {
        com::raiseError(com::vbErrInvalidCall);
    }, Qt::DirectConnection);
    log.clear();
    bar->setSearchValue(com::Variant(u"ART"_s));
    EXPECT_FALSE(search(false, true));
    EXPECT_EQ(log.count(u"OnEndQuery"_s), 1);
    EXPECT_EQ(prompts->msgBoxes().size(), 1u);

    bar->setSearchFieldName(u"Codice"_s);
    EXPECT_EQ(bar->SearchFieldName(), u"Codice"_s) << "the bar stays usable";
}

// ---- face ------------------------------------------------------------------------------------------

TEST_P(SearchBar, TheBarTakesTheFirstInstalledFontAndKeepsItsChildrenInARowItNeverShrinksPast)
{
    form.show();
    const QString installed = QFontDatabase::families().value(0);
    ASSERT_FALSE(installed.isEmpty());
    const struct {
        QString names;
        QString chosen;
    } fonts[] = {
        {u"Nessuna Fonte,"_s + installed.toLower(), installed},  // as the installed font writes itself
        {u"Nessuna Fonte; "_s + installed, u"Times New Roman"_s}, // compared with its blank: none
        {QString(), u"Times New Roman"_s},                         // the bar's own
    };
    for (const auto &f : fonts) {
        SCOPED_TRACE(f.names.toStdString());
        bar->setFontNames(f.names);
        bind(articles());
        EXPECT_EQ(bar->CurFontName(), f.chosen);
        EXPECT_EQ(text()->font().family(), f.chosen);
        EXPECT_TRUE(text()->font().bold()) << "only the name changes";
    }

    // Narrower than three toolbars, lower than the field list: it grows back.
    const int toolbarWidth = toolbar()->width();
    bar->resize(40, 5);
    ui::testing::settle();
    EXPECT_EQ(bar->width(), 3 * toolbarWidth + 6);
    EXPECT_EQ(bar->height(), list("cboFieldSelection")->height() + 6);

    // Wide: the toolbar and the comparisons keep their widths, the field
    // list has two fifths of the rest and the value three fifths.
    bar->resize(900, 40);
    ui::testing::settle();
    const int rest = 900 - toolbarWidth - list("cboCompareType")->width() - 5 * 5 - 2;
    EXPECT_EQ(toolbar()->width(), toolbarWidth);
    EXPECT_EQ(list("cboFieldSelection")->width(), rest / 5 * 2);
    EXPECT_EQ(text()->width(), rest - rest / 5 * 2);
    EXPECT_EQ(list("cboFieldSelection")->x(), 5);
    EXPECT_EQ(text()->x(), 5 + rest / 5 * 2);
    EXPECT_EQ(toolbar()->x() + toolbarWidth, 900 - 2 * 5 - 2);

    // The border: four lines along the inner edges, the right and bottom
    // ones a pixel inside; none without it.
    const auto lines = bar->findChildren<ui::Line *>();
    ASSERT_EQ(lines.size(), 4);
    bar->setBorder(true);
    for (ui::Line *l : lines) EXPECT_TRUE(l->isVisibleTo(bar)) << l->objectName().toStdString();
    const auto *right = bar->findChild<ui::Line *>(u"lnRight"_s);
    EXPECT_EQ(right->X1(), ui::pixelsToTwipsX(900 - 1));
    bar->setBorder(false);
    for (ui::Line *l : lines) EXPECT_FALSE(l->isVisibleTo(bar)) << l->objectName().toStdString();
}

// ---- the late-bound face ---------------------------------------------------------------------------

TEST_P(SearchBar, TheLateBoundFaceListsItsMembersInSlotOrderAndCallsTheBar)
{
    const com::DispatchPtr made = com::CreateObject(u"VyShortSearchTool.VyShortSearch"_s);
    com::tli::TLIApplication tli;
    const auto itf = tli.InterfaceInfoFromObject(com::Variant(made));
    EXPECT_EQ(itf->Name, u"_VyShortSearch"_s);
    QStringList names;
    QHash<QString, QString> help;
    for (const auto &m : itf->Members) {
        names << m.Name;
        if (!m.HelpString.isEmpty()) help.insert(m.Name, m.HelpString);
    }
    // The 49 slots, a property's read and assignment in one member.
    EXPECT_EQ(names, (QStringList{u"FoundTooMuchRecords"_s, u"RefreshWithoutMaxRecords"_s, u"ClearAll"_s,
                                  u"ActivateOrderComplex"_s, u"ManageDataSource"_s, u"SearchData"_s, u"FilterData"_s,
                                  u"DataSource"_s, u"ClearSearch"_s, u"ClearFilter"_s, u"ClearFilterField"_s,
                                  u"SearchFieldName"_s, u"SearchField"_s, u"SearchCompare"_s, u"SearchValue"_s,
                                  u"Border"_s, u"InteractiveMode"_s, u"InteractiveEnabled"_s,
                                  u"InteractiveUseFilter"_s, u"InteractiveUseSeek"_s, u"ApplyFilter"_s,
                                  u"RefreshFilterStatus"_s, u"ClearOrder"_s, u"ApplyOrder"_s, u"SetFocusSearch"_s,
                                  u"ViewFilterSettings"_s, u"ApplySearch"_s, u"MaxElements"_s, u"GetDefaultOrder"_s,
                                  u"DefaultFieldName"_s, u"StartSearchOnEntry"_s, u"RapidSimpleView"_s,
                                  u"FontNames"_s, u"CurFontName"_s, u"FontSizeSpin"_s, u"KestrelForms"_s}));
    EXPECT_EQ(help.value(u"Border"_s), u"Attiva la visualizzazione del bordo"_s);
    EXPECT_EQ(help.value(u"InteractiveMode"_s), u"Modalità di attivazione della ricerca interattiva"_s);
    EXPECT_EQ(help.value(u"RapidSimpleView"_s),
              u"Riporta/Imposta l'esito rapido mediante una vista semplificata dei dati"_s);
    EXPECT_TRUE(help.value(u"StartSearchOnEntry"_s).endsWith(u"per ogni contesto di dati.\n"_s));
    EXPECT_EQ(help.size(), 5);

    // Called by name on a bar of a form: the same bar, its by-reference answers.
    fillArticles(12);
    bind(articles());
    typingOff();
    const com::DispatchPtr face = vy::ShortSearchObject(bar);
    com::letProperty(face, u"SearchFieldName"_s, com::Variant(u"Codice"_s));
    com::letProperty(face, u"SearchValue"_s, com::Variant(u"ART000010"_s));
    EXPECT_EQ(bar->SearchFieldName(), u"Codice"_s);
    std::vector<com::Variant> args{com::Variant(false), com::Variant(true), com::Variant(true)};
    EXPECT_TRUE(com::callMethod(face, u"ApplySearch"_s, args).toBool());
    EXPECT_EQ(current("Codice"), u"ART000010"_s);
    EXPECT_EQ(com::getProperty(face, u"MaxElements"_s).toLong(), 200);
    EXPECT_EQ(quorviktest::errorNumberOf([&] { com::getProperty(face, u"DataSource"_s); }), com::vbErrTypeMismatch)
        << "the data source is no late-bound object";
    com::callMethod(face, u"ManageDataSource"_s, {com::Variant::nothing()});
    EXPECT_FALSE(bar->DataSource());
    EXPECT_TRUE(com::getProperty(face, u"DataSource"_s).isNothing());
}

// ---- stored properties -----------------------------------------------------------------------------

TEST_P(SearchBar, StoredPropertiesReadBackAndMissingOnesTakeTheirDefaults)
{
    ui::PropertyBag empty;
    bar->ReadProperties(empty);
    EXPECT_TRUE(bar->Border());
    EXPECT_EQ(bar->MaxElements(), 200);
    EXPECT_TRUE(bar->StartSearchOnEntry());

    bar->setMaxElements(0);
    bar->setBorder(false);
    ui::PropertyBag bag;
    bar->WriteProperties(bag);
    vy::VyShortSearch other;
    other.ReadProperties(bag);

    EXPECT_EQ(other.MaxElements(), 0) << "the stored key wins over the default";
    EXPECT_FALSE(other.Border());
    EXPECT_EQ(bag.ReadProperty(u"StartSearchOnEntry"_s).toLong(), 1) << "Booleans as 1 and 0";

    // A key of a type it cannot be read as keeps the member; the others are read.
    ui::PropertyBag odd;
    odd.WriteProperty(u"Border"_s, com::Variant(u"abc"_s));
    odd.WriteProperty(u"MaxSearchRecords"_s, com::Variant(u"molti"_s));
    odd.WriteProperty(u"RapidSimpleView"_s, com::Variant(int32_t(-1)));
    other.ReadProperties(odd);
    EXPECT_FALSE(other.Border());
    EXPECT_EQ(other.MaxElements(), 0);
    EXPECT_TRUE(other.RapidSimpleView()) << "any non-zero number reads as True";
    EXPECT_TRUE(other.StartSearchOnEntry()) << "missing: the default";
}

INSTANTIATE_TEST_SUITE_P(Engines, SearchBar, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace

namespace {

using namespace Qt::StringLiterals;

/// The bar as a person sees it, with each of its menus open: kept as
/// pictures (VyShortSearch-*.png) for a look.
class SearchBarPicture : public SearchBar {};

TEST_P(SearchBarPicture, TheBarAndItsMenusAreLaidOutWellAndKeptAsPictures)
{
    fillArticles(250);
    form.setWindowTitle(u"Ricerca"_s);
    form.resize(1000, 330);
    bar->setGeometry(10, 10, 740, 40);
    bar->setBorder(true);
    form.show();
    bind(articles());
    typingOff();
    bar->setSearchValue(com::Variant(u"ART0001"_s));
    search(false, true, true);
    bool useSelected = true;
    bar->ApplyOrder(useSelected);
    (void)QTest::qWaitForWindowExposed(&form);
    ui::testing::settle();

    // The border's lines lie on the bar's edges, over the other lines' ends,
    // by design; every other control must fit and stand apart.
    QStringList faults = ui::testing::layoutFaults(bar);
    faults.removeIf([](const QString &fault) { return fault.startsWith(u"ln"_s); });
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'|').toStdString();
    ui::testing::saveWindowArtifact(&form, u"VyShortSearch.png"_s);
    for (const char *key : {"Search", "Filter", "Order", "Clear"}) {
        QWidget *shown = toolbar()->buttonWidget(button(key));
        ASSERT_TRUE(shown);
        EXPECT_TRUE(shown->isVisible() && toolbar()->rect().contains(QRect(shown->mapTo(toolbar(), QPoint()), shown->size())))
            << key << " lies within the toolbar";
    }
    for (const char *key : {"Search", "Filter", "Order"}) {
        QWidget *buttonWidget = toolbar()->buttonWidget(button(key));
        ASSERT_TRUE(buttonWidget);
        QMenu *menu = buttonWidget->findChild<QMenu *>();
        if (!menu) menu = static_cast<QToolButton *>(buttonWidget)->menu();
        ASSERT_TRUE(menu) << key;
        menu->popup(buttonWidget->mapToGlobal(QPoint(0, buttonWidget->height())));
        ui::testing::settle();
        for (QAction *action : menu->actions()) {
            if (action->isSeparator() || !action->isVisible()) continue;
            const int room = menu->actionGeometry(action).width();
            EXPECT_LE(menu->fontMetrics().horizontalAdvance(action->text()), room) << action->text().toStdString();
        }
        // The menu as it draws itself, and (on a real display) the window
        // with the menu open over it.
        ui::testing::saveWindowArtifact(menu, u"VyShortSearch-"_s + QString::fromLatin1(key) + u"-menu.png"_s);
        ui::testing::saveWindowArtifact(&form, u"VyShortSearch-"_s + QString::fromLatin1(key) + u"-open.png"_s);
        menu->close();
        ui::testing::settle();
    }
    EXPECT_EQ(entry("Search", "MaxRecords")->Text(), u"Max elementi  (200)"_s);
    EXPECT_EQ(entry("Order", "OrderCurrent")->Text(), u"ORDINAMENTO: Codice"_s);
}

INSTANTIATE_TEST_SUITE_P(SQLite, SearchBarPicture, ::testing::Values(kftest::kEngines[0]), kftest::engineName);

} // namespace
