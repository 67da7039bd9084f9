// The search bar's toolbar options (the interactive entry, the row limit),
// Escape during its query, bad input, its face and late-bound face, its
// stored properties, and the pictures kept of it with its menus open.

#include "SearchBarFixture.h"

namespace {

using namespace Qt::StringLiterals;
using sbtest::SearchBar;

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
