// The data panel's field groups on each engine, over a table whose fields
// fall into the groups Prezzi and Magazzino: the tabs and the group of each
// field, a host choosing another group while it is asked to compose one,
// groups the host adds and removes, the presentation menu of the tabs, the
// blinking field marker and the rebuild it retries.

#include "kestrel_forms/tests/BrowserArchive.h"

#include "vy_data_panel/ctlVyDataPanel.h"

#include "forms_common/modForm_config.h"

#include "ui/controls/Menus.h"
#include "ui/controls/TabStrip.h"
#include "ui/controls/Tag.h"
#include "ui/controls/Timer.h"
#include "ui/testing/UiTestSupport.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <utility>

namespace {

using namespace Qt::StringLiterals;

// Two fields carry no group and fall to the main one, Prezzi holds two and Magazzino a single one.
// Excluding Scorta is therefore enough to empty a whole group, which several tests rely on.
class tblSchede final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(u"Schede"_s);
        identity.setDescription(u"Schede articolo"_s);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        constexpr auto level = krulUserMissingParam;
        // Gives the three level arguments the same value and passes the group last. An empty group
        // leaves the field in GENERALE.
        const auto add = [&](const QString &name, Kestrel_DataType type, int16_t size, const QString &group) {
            col.Add(name, type, size, {}, {}, level, level, level, false, {}, {}, group);
        };
        add(u"Codice"_s, krxdText, 20, {});
        add(u"Descrizione"_s, krxdText, 60, {});
        add(u"Prezzo"_s, krxdCurrency, 0, u"Prezzi"_s);
        add(u"Costo"_s, krxdCurrency, 0, u"Prezzi"_s);
        add(u"Scorta"_s, krxdInteger, 0, u"Magazzino"_s);
        inx.Add(u"Codice"_s, true);
    }
};

class SchedeDefinition final : public itfDefDatabase {
public:
    void Define(clsDefTables &tables) override { tables.Add(std::make_shared<tblSchede>()); }
};

// Each test gets a fresh archive, one stored row and a panel that is built but not yet bound. The
// two signal handlers keep a log, so a test can check both what the panel shows and which events
// it raised on the way, in order.
class PanelGroups : public kftest::FormsArchive {
protected:
    void SetUp() override
    {
        // A fatal assertion inside openArchive returns only from that function. The macro makes it
        // end SetUp too, before cn and the table are used.
        ASSERT_NO_FATAL_FAILURE(openArchive(std::make_shared<SchedeDefinition>()));
        // The panel keeps settings across restarts, so the file goes before the panel is created:
        // options left by an earlier test would change the groups shown here.
        QFile::remove(modForm::GetConfigINIFile());
        cn->ExecuteQueryDirect(u"INSERT INTO Schede (Codice, Descrizione, Prezzo, Costo, Scorta) "
                               u"VALUES ('S1', 'Scheda uno', 12.5, 8, 40)"_s);
        form.setObjectName(u"frmSchede"_s);
        form.resize(900, 600);
        // The form owns the panel as its Qt parent, hence the plain pointer. A panel deleted
        // earlier takes itself off the form's children, so it is not deleted twice.
        panel = new vy::ctlVyDataPanel(&form);
        panel->setGeometry(0, 0, 880, 580);
        // Connected before any binding, so the first composition is logged too. The group is noted
        // before onBuild runs: when the hook makes the panel compose again, the outer request
        // still comes first in the list.
        QObject::connect(panel, &vy::ctlVyDataPanel::OnBuildPanel, panel,
                         [this](std::shared_ptr<clsDataSource> &, const QString &group, QString &, bool &) {
                             asked << group;
                             if (onBuild) onBuild(group);
                         });
        QObject::connect(panel, &vy::ctlVyDataPanel::OnChangeFieldsGroup, panel,
                         [this](const QString &group) { changed << group; });
        // Opened here but handed to the panel only by bind(), so that a test can set options or a
        // hook that must already hold for the first composition.
        ds = table("Schede")->GetDataSource(cn, u"1=1"_s, u"Codice"_s);
    }
    // Called once by each test, after the options that must precede the first composition. Pending
    // events are run before it returns, so the checks see the finished layout.
    void bind()
    {
        panel->ManageDataSource(ds);
        form.show();
        ui::testing::settle();
    }
    QStringList tabs() const
    {
        QStringList keys;
        // Group indexes start at 1 and include the count itself; 0 is left out because it stands
        // for the selected tab and would list that group twice.
        for (int i = 1; i <= panel->GetGroupCount(); ++i) keys << panel->GetGroupName(com::Variant(i));
        return keys;
    }
    // findChild returns null when no timer has that name.
    ui::TimerControl *timer(const char *name) const { return panel->findChild<ui::TimerControl *>(QLatin1String(name)); }
    /// The panel bound in its active window, the description typed over
    /// and the focus moved on: the row waits to be confirmed.
    QLineEdit *boundAndChanged()
    {
        bind();
        form.activateWindow();
        (void)QTest::qWaitForWindowActive(&form);
        auto *description = qobject_cast<QLineEdit *>(panel->GetFieldControl(u"Descrizione"_s));
        description->setFocus();
        ui::testing::settle();
        // Selecting the stored text first makes the typing replace "Scheda uno" instead of adding
        // to it.
        description->selectAll();
        QTest::keyClicks(description, u"Scheda modificata"_s);
        // The focus moves to another field of the same row, so the edit leaves the editor while
        // the row itself stays unconfirmed.
        panel->GetFieldControl(u"Codice"_s)->setFocus();
        ui::testing::settle();
        return description;
    }

    QWidget form;
    vy::ctlVyDataPanel *panel = nullptr;
    std::shared_ptr<clsDataSource> ds;
    // asked gets an entry for each composition the panel asks its host about, changed one for each
    // group change it reports. A plain rebuild adds to the first; the first binding leaves changed
    // empty.
    QStringList asked, changed;
    // Empty unless a test sets it, so the handler checks it before the call.
    std::function<void(const QString &)> onBuild;
};

TEST_P(PanelGroups, EachDeclaredGroupGetsATabAndEachFieldItsGroup)
{
    bind();

    EXPECT_EQ(tabs(), (QStringList{u"GENERALE"_s, u"Prezzi"_s, u"Magazzino"_s}));
    EXPECT_EQ(panel->GetGroupName(com::Variant(0)), u"GENERALE"_s) << "index 0 is the selected tab";
    EXPECT_TRUE(panel->GetFieldCount());
    EXPECT_TRUE(panel->ExistFieldControl(u"Codice"_s));
    EXPECT_FALSE(panel->ExistFieldControl(u"Prezzo"_s)) << "a grouped field is not in the main group";
    struct Case {
        const char *field;
        const char *group;
    };
    // "costo" is written in lower case on purpose: field names are found whatever their case.
    constexpr Case cases[] = {{"Codice", "GENERALE"}, {"Prezzo", "Prezzi"}, {"costo", "Prezzi"}, {"Scorta", "Magazzino"}};
    for (const auto &c : cases)
        EXPECT_EQ(panel->GetFieldGroupName(QString::fromLatin1(c.field)), QString::fromLatin1(c.group)) << c.field;

    // The setters here act on a panel already bound; no ReBuildPanel is called between them and
    // the checks. Each one adds to the state the previous one left, so Scorta is still excluded
    // further down.
    panel->setExcludeFieldNames(u"Scorta"_s);
    EXPECT_EQ(panel->GetFieldGroupName(u"Scorta"_s), QString()) << "an excluded field is shown nowhere";
    EXPECT_EQ(tabs(), (QStringList{u"GENERALE"_s, u"Prezzi"_s})) << "a group left with nothing to show has no tab";

    panel->setAllFieldsInMainGroup(true);
    EXPECT_EQ(panel->GetFieldGroupName(u"Prezzo"_s), u"GENERALE"_s) << "the main group shows every field";
    EXPECT_TRUE(panel->ExistFieldControl(u"Prezzo"_s));

    // With the groups off even the main one is not counted: the count is 0, not 1, and index 1
    // gives an empty name rather than GENERALE.
    panel->setEnableFieldGroups(false);
    EXPECT_EQ(panel->GetGroupCount(), 0);
    EXPECT_EQ(panel->GetGroupName(com::Variant(1)), QString());
}

TEST_P(PanelGroups, AHostChoosingAnotherGroupWhileComposingIsAskedAgainForIt)
{
    // Runs inside the panel's own event. Binding asks for GENERALE, the hook selects Prezzi, and
    // the panel asks again for Prezzi. The condition is false that second time, which ends the
    // chain at two requests.
    onBuild = [this](const QString &group) {
        if (group == u"GENERALE"_s) panel->SetActiveGroup(com::Variant(u"Prezzi"_s));
    };

    bind();

    EXPECT_EQ(asked, (QStringList{u"GENERALE"_s, u"Prezzi"_s}));
    EXPECT_EQ(panel->GetGroupName(), u"Prezzi"_s);
    EXPECT_TRUE(panel->ExistFieldControl(u"Prezzo"_s));
    EXPECT_TRUE(panel->ExistFieldControl(u"Costo"_s));
    EXPECT_FALSE(panel->ExistFieldControl(u"Codice"_s)) << "the first group's editors are gone";
    EXPECT_FALSE(timer("tmFunc")->Enabled()) << "the request was served by the composition";
}

TEST_P(PanelGroups, TheSelectedTabAndTheComposedGroupAgreeWhateverSelectsIt)
{
    bind();

    // A number selects by the same index tabs() uses, so 3 is Magazzino; a string selects by group
    // name.
    panel->SetActiveGroup(com::Variant(3));
    ui::testing::settle();
    EXPECT_EQ(changed, (QStringList{u"Magazzino"_s}));
    EXPECT_TRUE(panel->ExistFieldControl(u"Scorta"_s));

    // Nothing is checked about the events here, but the list compared after the next switch has
    // only two entries, so the unknown name raised none.
    panel->SetActiveGroup(com::Variant(u"Listini"_s));
    ui::testing::settle();
    EXPECT_EQ(panel->GetGroupName(), u"Magazzino"_s) << "a group no tab has selects nothing";

    panel->SetActiveGroup(com::Variant(QString()));
    ui::testing::settle();
    EXPECT_EQ(panel->GetGroupName(), u"GENERALE"_s) << "an empty key selects the main group";
    EXPECT_TRUE(panel->ExistFieldControl(u"Codice"_s));
    EXPECT_EQ(changed, (QStringList{u"Magazzino"_s, u"GENERALE"_s}));

    // The focused field stays when the next group shows it too.
    panel->setAllFieldsInMainGroup(true);
    // Prezzo can take the focus while GENERALE is selected only because the main group now shows
    // every field. It also belongs to Prezzi, so the coming switch finds it in both groups.
    EXPECT_TRUE(panel->SetFocusControl(u"Prezzo"_s));
    ui::testing::settle();
    ASSERT_EQ(panel->LastActiveFieldName(), u"Prezzo"_s);
    panel->SetActiveGroup(com::Variant(u"Prezzi"_s));
    ui::testing::settle();
    // An editor may pass its focus to a proxy inside it. Qt then reports the proxy as the focus
    // widget, so the comparison has to use it when there is one.
    EXPECT_EQ(QApplication::focusWidget(), panel->GetFieldControl(u"Prezzo"_s)->focusProxy()
                                               ? panel->GetFieldControl(u"Prezzo"_s)->focusProxy()
                                               : panel->GetFieldControl(u"Prezzo"_s));
}

TEST_P(PanelGroups, TheTabsGoBelowTheFieldsWhenAskedAndTheMainGroupCommandFollowsTheGroup)
{
    panel->setBottomGroupSelection(true);
    bind();
    auto *strip = panel->findChild<ui::TabStrip *>(u"tsFieldGroups"_s);
    auto *clip = panel->findChild<QWidget *>(u"frmClip"_s);

    ASSERT_TRUE(strip->isVisible());
    EXPECT_LE(clip->y(), 1) << "the fields start at the top";
    // QRect::bottom() is y + height - 1, the last row inside the rectangle: a clip at y 0 and 500
    // high gives 499, and a strip at 499 or lower passes.
    EXPECT_GE(strip->y(), clip->geometry().bottom()) << "the tabs below them";
    EXPECT_EQ(panel->findChild<QTabBar *>()->shape(), QTabBar::RoundedSouth);
    auto *allFields = panel->findChild<ui::MenuItem *>(u"mnuAllFieldsInMainGroup"_s);
    EXPECT_TRUE(allFields->Enabled());
    EXPECT_FALSE(allFields->Checked());

    panel->SetActiveGroup(com::Variant(u"Prezzi"_s));
    ui::testing::settle();
    EXPECT_FALSE(allFields->Enabled()) << "only offered in the main group";
    // Set while Prezzi is selected: the command takes its check mark from the option even when it
    // is disabled.
    panel->setFullFieldsInMainGroup(vybTrue);
    EXPECT_TRUE(allFields->Checked());
}

TEST_P(PanelGroups, GroupsTheHostAddsStayUntilItRemovesThem)
{
    // Takes the only field out of Magazzino before the first composition, so the group starts
    // without a tab.
    panel->setExcludeFieldNames(u"Scorta"_s);
    bind();
    ASSERT_FALSE(panel->GroupVisible(u"Magazzino"_s));

    panel->AddGroupSelection(u"Magazzino"_s, true);
    // Prezzi already has a tab from its own fields. Adding it again without forcing neither
    // doubles the tab nor makes the group removable, as the list and the refused removal below
    // show.
    panel->AddGroupSelection(u"Prezzi"_s, false);
    EXPECT_TRUE(panel->GroupVisible(u"Magazzino"_s)) << "forced, it shows though it has nothing to show";
    panel->ReBuildPanel();
    EXPECT_EQ(tabs(), (QStringList{u"GENERALE"_s, u"Prezzi"_s, u"Magazzino"_s})) << "kept through compositions";

    EXPECT_FALSE(panel->DelGroupSelection(u"Prezzi"_s)) << "a declared group is not the host's to remove";
    EXPECT_TRUE(panel->GroupVisible(u"Prezzi"_s));
    // The name is matched whatever its case, and the tab is gone at once, before the rebuild that
    // follows.
    EXPECT_TRUE(panel->DelGroupSelection(u"magazzino"_s));
    EXPECT_FALSE(panel->GroupVisible(u"Magazzino"_s));
    EXPECT_FALSE(panel->DelGroupSelection(u"Magazzino"_s)) << "removed once";
    // Composing again must not bring the removed group back.
    panel->ReBuildPanel();
    EXPECT_EQ(tabs(), (QStringList{u"GENERALE"_s, u"Prezzi"_s}));
}

TEST_P(PanelGroups, ARightClickOnTheTabsOffersThePresentationMenu)
{
    bind();
    auto *bar = panel->findChild<QTabBar *>();
    ASSERT_NE(bar, nullptr);
    // The choice is prepared before the click, since the menu opens while the click is being
    // handled.
    popups->choose(u"mnuAllFieldsInMainGroup"_s);

    // QTabBar counts from 0, so this is the tab of Prezzi. Clicking a tab that is not selected
    // gives the last check its meaning: a left click there would leave GENERALE.
    QTest::mouseClick(bar, Qt::RightButton, {}, bar->tabRect(1).center());
    ui::testing::settle();

    // Fatal, because the next lines read the first call.
    ASSERT_EQ(popups->calls().size(), 1u);
    EXPECT_EQ(popups->calls()[0].menu, u"mnuPresentationFunc"_s);
    EXPECT_EQ(popups->calls()[0].items, (QStringList{u"Ripristina le dimensioni predefinite dei controlli"_s,
                                                     u"Visualizza tutti i campi (in GENERALE)"_s}));
    EXPECT_TRUE(panel->AllFieldsInMainGroup());
    EXPECT_TRUE(panel->ExistFieldControl(u"Prezzo"_s)) << "the main group now shows every field";
    EXPECT_EQ(panel->GetGroupName(), u"GENERALE"_s) << "the right button picks no tab";
}

TEST_P(PanelGroups, TheMarkerBlinksBackAndForthAndARebuildAskedDuringAnEventWaitsForATick)
{
    bind();
    auto *marker = panel->findChild<QLabel *>(u"lblFieldSign"_s);
    auto *blink = timer("tmUIOperation");
    ASSERT_NE(marker, nullptr);
    ASSERT_NE(blink, nullptr);
    // Shown by hand, since this test marks no field through SetFocusControl.
    marker->show();
    QList<QColor> seen;
    for (int i = 0; i < 8; ++i) {
        // Emitting the signal runs the tick at once, and the loop never waits for events between
        // ticks. The colours are therefore exact, whatever the timer's interval.
        emit blink->Timer();
        seen << marker->palette().color(QPalette::WindowText);
    }
    const QColor c0(0, 0, 0x40), c1(0, 0, 0x80), c2(0x80, 0x80, 0xFF), c3(0xC0, 0xC0, 0xFF);
    // The colours climb from c0 to c3 and return without repeating either end, a cycle of six
    // ticks. Eight ticks show one whole cycle and the start of the next, so both turning points
    // are covered.
    EXPECT_EQ(seen, (QList<QColor>{c0, c1, c2, c3, c2, c1, c0, c1}));

    // Binding has already added to the list, so rebuilds are counted from here.
    const int before = int(asked.size());
    // Asks on the busy side only. SetBusy(true) raises the event and the rebuild is requested from
    // within it; SetBusy(false) asks for nothing more.
    QObject::connect(panel, &vy::ctlVyDataPanel::OnBusyNotification, panel, [this](bool busy) {
        if (busy) panel->ReBuildPanel();
    });
    panel->SetBusy(true);
    panel->SetBusy(false);
    EXPECT_EQ(asked.size(), before) << "asked while the panel raised an event, the rebuild waits";
    emit blink->Timer();
    EXPECT_EQ(asked.size(), before + 1) << "the next tick rebuilds";
}

TEST_P(PanelGroups, AFieldKeptThroughAGroupSwitchIsMarkedAgainAndAWaitingRebuildFollowsTheMarker)
{
    // Puts Prezzo in GENERALE as well as in Prezzi, so the field with the focus is still shown
    // after the switch.
    panel->setAllFieldsInMainGroup(true);
    bind();
    auto *marker = panel->findChild<QLabel *>(u"lblFieldSign"_s);
    auto *func = panel->findChild<QWidget *>(u"cmdFunc"_s);
    ASSERT_TRUE(panel->SetFocusControl(u"Prezzo"_s, true));
    ui::testing::settle();

    panel->SetActiveGroup(com::Variant(u"Prezzi"_s));
    ui::testing::settle();

    ASSERT_EQ(changed, (QStringList{u"Prezzi"_s}));
    // Looked up after the switch, so that its geometry is the one in the Prezzi group.
    QWidget *price = panel->GetFieldControl(u"Prezzo"_s);
    EXPECT_TRUE(marker->isVisible()) << "the field is marked in its new place";
    EXPECT_TRUE(func->isVisible());
    EXPECT_EQ(ui::Tag(func), u"Prezzo"_s);
    // QRect::right() is the last column inside: an editor at 100 and 80 wide ends at 179, and the
    // button starts at 180, touching it without covering it.
    EXPECT_EQ(func->geometry().left(), price->geometry().right() + 1);

    // The marker blinks while the field is marked: a rebuild asked during
    // an event runs on its next tick without anything else happening.
    const int before = int(asked.size());
    QObject::connect(panel, &vy::ctlVyDataPanel::OnBusyNotification, panel, [this](bool busy) {
        if (busy) panel->ReBuildPanel();
    });
    panel->SetBusy(true);
    panel->SetBusy(false);
    ASSERT_EQ(asked.size(), before);
    // Unlike the test before, no tick is emitted: the wait runs the event loop until the real
    // timer fires, for five seconds at most. Its result is not needed, as the next check reports
    // the count reached.
    QTest::qWaitFor([&] { return asked.size() == before + 1; }, 5000);
    EXPECT_EQ(asked.size(), before + 1) << "rebuilt on the blinking marker's tick";
    EXPECT_EQ(panel->LastActiveFieldName(), u"Prezzo"_s) << "the focus back on the field";
}

// Deleted from a window that stays, with the focus on its tabs (a control
// that outlives the panel's fields), the panel lets the focus go while it
// can still hear of it: its controls go after its own state.
TEST_P(PanelGroups, APanelDeletedWithTheFocusOnItsTabsLeavesTheWindowWithoutIt)
{
    bind();
    auto *strip = panel->findChild<ui::TabStrip *>(u"tsFieldGroups"_s);
    ASSERT_TRUE(strip->isVisible());
    strip->setFocus();
    ui::testing::settle();
    ASSERT_TRUE(strip->hasFocus());

    // The member is cleared before the destructor starts, so neither a handler running during the
    // deletion nor the fixture afterwards finds a pointer to the dying panel.
    delete std::exchange(panel, nullptr);
    ui::testing::settle();

    EXPECT_EQ(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(form.isVisible());
}

// While a row changes, the confirm and cancel buttons sit over the panel's
// top right corner: the tabs along the top end before them, with their
// scroll arrows when the groups no longer fit, and take the whole width
// again once the change is cancelled.
TEST_P(PanelGroups, TheTabsAlongTheTopEndBeforeTheConfirmAndCancelButtons)
{
    // Narrow enough for the buttons to reach over the last tab.
    panel->setGeometry(0, 0, 330, 580);
    // Bound only after the panel is narrowed, so the tabs and buttons are laid out at that width.
    QLineEdit *description = boundAndChanged();
    auto *apply = panel->findChild<QWidget *>(u"cmdApply"_s);
    auto *cancel = panel->findChild<QWidget *>(u"cmdCancel"_s);
    ASSERT_TRUE(apply->isVisible());
    auto *strip = panel->findChild<ui::TabStrip *>(u"tsFieldGroups"_s);
    auto *bar = strip->findChild<QTabBar *>();
    // The strip, its bar and the buttons need not share a parent, so their own geometries cannot
    // be compared. Mapping each origin to the panel gives them common coordinates.
    const auto inPanel = [&](const QWidget *w) { return QRect(w->mapTo(panel, QPoint()), w->size()); };
    ASSERT_EQ(bar->shape(), QTabBar::RoundedNorth);
    // Without this overlap the checks on the bar would hold even if the tabs never made room.
    ASSERT_TRUE(inPanel(strip).intersects(inPanel(apply))) << "the buttons lie over the strip's row";
    ui::testing::saveWindowArtifact(&form, u"ctlVyDataPanel-groups-top.png"_s);

    EXPECT_FALSE(inPanel(bar).intersects(inPanel(apply)));
    EXPECT_FALSE(inPanel(bar).intersects(inPanel(cancel)));
    bool arrows = false;
    // QTabBar's scroll arrows are tool buttons among its children. One that is visible and wholly
    // inside the bar is enough, since an arrow outside it could lie under the buttons.
    for (const QToolButton *arrow : bar->findChildren<QToolButton *>())
        arrows = arrows || (arrow->isVisible() && inPanel(bar).contains(inPanel(arrow)));
    EXPECT_TRUE(arrows) << "the last tab is reached through the bar's arrows";

    QTest::mouseClick(cancel, Qt::LeftButton);
    ui::testing::settle();
    ASSERT_FALSE(apply->isVisible());
    EXPECT_EQ(bar->width(), strip->width());
    // Cancelling also puts the stored text back into the same editor.
    EXPECT_EQ(description->text(), u"Scheda uno"_s);
}

using PanelGroupsPicture = PanelGroups;

// The suite has the same fixture under a second name. GoogleTest instantiates by suite name, so
// this test can run on one engine while the others run on all of them.
TEST_P(PanelGroupsPicture, TheTabsBelowAndTheCornerButtonsAreKeptAsAPicture)
{
    panel->setBottomGroupSelection(true);
    // What comes back is the editor of Descrizione, in spite of the variable's name; the one of
    // Codice is fetched at the end.
    QLineEdit *code = boundAndChanged();
    ASSERT_TRUE(panel->findChild<QWidget *>(u"cmdApply"_s)->isVisible());

    const QString picture = ui::testing::saveWindowArtifact(&form, u"ctlVyDataPanel-groups.png"_s);
    EXPECT_TRUE(QFileInfo::exists(picture));
    // The faults are joined into one string, so a failure prints them all; an empty string means
    // none was found.
    EXPECT_EQ(ui::testing::layoutFaults(&form).join(u'|'), QString());
    // The three groups' tabs under the main group's fields, the first one
    // chosen; the edited description waiting to be applied.
    auto *strip = panel->findChild<ui::TabStrip *>(u"tsFieldGroups"_s);
    ASSERT_TRUE(strip->isVisible());
    EXPECT_GE(strip->y(), panel->findChild<QWidget *>(u"frmClip"_s)->geometry().bottom());
    EXPECT_EQ(panel->findChild<QTabBar *>()->shape(), QTabBar::RoundedSouth);
    EXPECT_EQ(tabs(), (QStringList{u"GENERALE"_s, u"Prezzi"_s, u"Magazzino"_s}));
    EXPECT_EQ(panel->GetGroupName(com::Variant(0)), u"GENERALE"_s);
    EXPECT_EQ(code->text(), u"Scheda modificata"_s);
    EXPECT_EQ(qobject_cast<QLineEdit *>(panel->GetFieldControl(u"Codice"_s))->text(), u"S1"_s);
}

INSTANTIATE_TEST_SUITE_P(SQLite, PanelGroupsPicture, ::testing::Values(kftest::kEngines[0]), kftest::engineName);

INSTANTIATE_TEST_SUITE_P(Engines, PanelGroups, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
