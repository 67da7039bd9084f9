// The main window's data panel on the real archive of a selling shop, on
// each engine: the article's groups as tabs, the main group's editors, a
// named group composed when its tab is chosen, and a sale's row shown with
// its parent sale.

#include "dataview/DataViewFixture.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "vy_data_panel/ctlVyDataPanel.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "table/clsTable.h"

#include "vy_data_panel_manager/ctlVyDataReference.h"

#include "ui/controls/TabStrip.h"
#include "ui/controls/Tag.h"
#include "ui/plain/ListControls.h"
#include "ui/testing/UiTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

namespace {

using namespace Qt::StringLiterals;

// Runs each test against the data panel of the window's data view, once per engine. A test shows a
// section, acts on the panel, lets the window settle and then reads the editors, tabs and data
// source. Editors are recognised by their object names, so renaming a control breaks these tests
// even when the panel looks the same.
class MainPanel : public qvtest::DataViewWindow {
protected:
    // The panel is reached through the view at each call, so a test holds no pointer of its own to
    // it.
    vy::ctlVyDataPanel &panel() { return *view().DataPanel; }
    // The field must have an editor in the panel, as the result is used without a null check. For
    // a field that may be missing, ask ExistFieldControl first.
    QString kindOf(const QString &field) { return panel().GetFieldControl(field)->objectName(); }
    QStringList groups()
    {
        QStringList out;
        // Group numbers start at 1 and the first empty name ends the list, so the loop needs no
        // count but relies on the panel answering empty past the last group.
        for (int i = 1;; ++i) {
            const QString g = panel().GetGroupName(com::Variant(int16_t(i)));
            if (g.isEmpty()) return out;
            out << g;
        }
    }
};

TEST_P(MainPanel, AnArticleShowsItsGroupsAsTabsAndTheMainGroupsEditors)
{
    show(u"Articoli"_s);
    // Panel and grid view must hold the same data source object; a second one with equal rows
    // would not pass.
    ASSERT_EQ(panel().DataSource(), view().m_objCurDataSource);

    const QStringList tabs = groups();
    // Six are the main group and the five named below. The archive may have more, and only the
    // first one's place is fixed.
    ASSERT_GE(tabs.size(), 6);
    EXPECT_EQ(tabs.first(), u"GENERALE"_s);
    for (const QString &g : {u"Codici"_s, u"Prezzi"_s, u"Listini"_s, u"Quantità"_s, u"Immagini / Altro"_s})
        EXPECT_TRUE(tabs.contains(g)) << g.toStdString() << " in " << tabs.join(u',').toStdString();
    // Without an argument the call names the active group, which is the main one until a tab is
    // chosen.
    EXPECT_EQ(panel().GetGroupName(), u"GENERALE"_s);
    EXPECT_EQ(kindOf(u"Descrizione"_s), u"atxtString"_s);
    EXPECT_EQ(kindOf(u"IVA"_s), u"atxtReference"_s);
    EXPECT_EQ(kindOf(u"Settore"_s), u"atxtReference"_s);
    EXPECT_FALSE(panel().ExistFieldControl(u"PrezzoVendita"_s)) << "a field of a named group is left to it";
    EXPECT_FALSE(panel().ExistFieldControl(u"Codice"_s));
    EXPECT_TRUE(ui::testing::layoutFaults(window).isEmpty()) << ui::testing::layoutFaults(window).join(u'|').toStdString();
}

TEST_P(MainPanel, ChoosingAGroupsTabComposesThatGroupAndTellsTheHost)
{
    show(u"Articoli"_s);
    // The listener is connected before the first tab is chosen, so the list holds every change the
    // test causes.
    QStringList changed;
    QObject::connect(&panel(), &vy::ctlVyDataPanel::OnChangeFieldsGroup, &panel(),
                     [&](const QString &group) { changed << group; });

    panel().SetActiveGroup(com::Variant(u"Prezzi"_s));
    ui::testing::settle();

    // Comparing the whole list also proves that one choice is told once, not repeated while the
    // group is composed.
    EXPECT_EQ(changed, QStringList{u"Prezzi"_s});
    EXPECT_EQ(kindOf(u"PrezzoVendita"_s), u"amskCustom"_s);
    EXPECT_EQ(kindOf(u"VariazionePrezzoVendita"_s), u"acboSelection"_s);
    // The cast is unchecked and relies on the object name tested just above.
    auto *combo = static_cast<ui::ComboBox *>(panel().GetFieldControl(u"VariazionePrezzoVendita"_s));
    // This stops the test before an item is read from a list that was not filled.
    ASSERT_GE(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), u"[0]  ACQUISTO MEDIO + RICARICO"_s);
    EXPECT_EQ(panel().FieldLocked(u"PrezzoAcquistoLordo"_s), vybTrue) << "a calculated column";
    EXPECT_FALSE(panel().ExistFieldControl(u"IVA"_s)) << "the main group's fields are not repeated";

    panel().SetActiveGroup(com::Variant(u"Listini"_s));
    ui::testing::settle();
    // A second change of tab shows that composing works from a named group too, not only from the
    // main one.
    EXPECT_EQ(kindOf(u"IgnoraListiniPredefiniti"_s), u"achkBoolean"_s);
    EXPECT_EQ(changed.last(), u"Listini"_s);
}

TEST_P(MainPanel, ANewArticleWithoutItsRequiredValueIsNotWrittenAndNamesTheField)
{
    show(u"Articoli"_s);
    // A coherent mark-up (4.00 + 25% = 5.00), so that the article's own check passes.
    auto ds = panel().AddNew(com::Variant(com::SafeArray::fromList(
        {com::Variant(u"PrezzoAcquisto"_s), com::Variant(4.0), com::Variant(u"PercentualeRicarico"_s), com::Variant(25.0),
         com::Variant(u"PrezzoVendita"_s), com::Variant(5.0)})));
    ASSERT_TRUE(ds);
    ui::testing::settle();
    // Prompts shown while the row was being added are dropped, so the counts below belong to the
    // two Update calls alone.
    prompts->clear();

    com::Variant oid;
    EXPECT_FALSE(panel().Update(oid));

    // The focus alone shows the field the first time (the data source's
    // request for it served once the focus is there) ...
    const QString field = panel().LastActiveFieldName();
    // The panel itself says which field it stopped at. The test doesn't fix the name, but an empty
    // one would make the checks below meaningless.
    ASSERT_FALSE(field.isEmpty());
    EXPECT_TRUE(ds->RemarkableFieldName().isEmpty());
    EXPECT_TRUE(prompts->msgBoxes().empty());
    EXPECT_EQ(QApplication::focusWidget(), panel().GetFieldControl(field));

    // ... and, the user still on it, the message names it.
    EXPECT_FALSE(panel().Update(oid));
    // An assertion, because the box is read right after. Exactly one also shows that the first,
    // silent attempt left nothing queued.
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    const auto &box = prompts->msgBoxes().front();
    const QString name = ds->ColField(com::Variant(field))->PresentationName(false);
    EXPECT_TRUE(box.prompt.startsWith(u"< "_s + name + u" >\r\r- "_s)) << box.prompt.toStdString();
    EXPECT_EQ(box.title, ds->Table()->Description());
    EXPECT_EQ(QApplication::focusWidget(), panel().GetFieldControl(field));
    EXPECT_TRUE(ds->RowAdding()) << "the row is still being added";
    // The id is filled by a write, so it must still be empty after two refused attempts.
    EXPECT_TRUE(oid.isEmpty());
}

TEST_P(MainPanel, TheFormsCommitOfItsBoundControlsWritesWhatThePanelsEditorHolds)
{
    show(u"Articoli"_s);
    // Focus and typed keys reach the editor dependably only in an active window, so the test waits
    // for it before touching the field.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto *description = qobject_cast<QLineEdit *>(panel().GetFieldControl(u"Descrizione"_s));
    ASSERT_NE(description, nullptr);
    description->setFocus();
    ui::testing::settle();
    // Selecting everything after the focus has settled makes the typed text replace the old
    // description instead of joining it.
    description->selectAll();
    QTest::keyClicks(description, u"Chiave a tubo"_s);

    // No Tab was pressed, so the new text is still only in the editor. The commit has to carry it
    // to the data source without moving the focus.
    EXPECT_FALSE(modZentoFormUtility::CommitBoundControls(window)) << "nothing waits for the user";

    EXPECT_EQ(panel().DataSource()->ColValue(com::Variant(u"Descrizione"_s)).toString(), u"Chiave a tubo"_s);
    EXPECT_EQ(QApplication::focusWidget(), description) << "the focus stays where the user typed";
}

// An article being changed: "Memorizza" and "Annulla" come over the
// panel's top right corner, where its many groups' tabs ran; the tabs and
// their arrows end before the buttons, every group within reach.
TEST_P(MainPanel, WhileARowChangesItsTabsEndBeforeTheConfirmAndCancelButtons)
{
    show(u"Articoli"_s);
    // A shop's screen: room for the panel's first groups.
    window->Move(0, 0, 15000, 10500);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto *strip = panel().findChild<ui::TabStrip *>(u"tsFieldGroups"_s);
    // The panel lays itself out again a moment after it was widened.
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->width() == panel().width(); }, 5000));
    // The field belongs to the main group, which is the active one here, so its editor exists
    // without choosing a tab.
    auto *description = qobject_cast<QLineEdit *>(panel().GetFieldControl(u"Descrizione"_s));
    ASSERT_NE(description, nullptr);
    description->setFocus();
    ui::testing::settle();
    // Moving to the end without marking clears any selection, so the typed text is appended and
    // the row really changes.
    description->end(false);
    QTest::keyClicks(description, u" inox"_s);
    // Leaving the editor hands its text over to the row, and the confirm and cancel buttons are
    // expected after that.
    QTest::keyClick(description, Qt::Key_Tab);
    ui::testing::settle();

    auto *apply = panel().findChild<QWidget *>(u"cmdApply"_s);
    auto *cancel = panel().findChild<QWidget *>(u"cmdCancel"_s);
    ASSERT_TRUE(apply->isVisible() && cancel->isVisible());
    auto *bar = strip->findChild<QTabBar *>();
    // The tab bar sits inside the strip, so its own coordinates can't be compared with the
    // buttons'. All three are mapped to the panel first.
    const auto inPanel = [&](const QWidget *w) { return QRect(w->mapTo(&panel(), QPoint()), w->size()); };
    // The engine's name is part of the file name, or the engines would overwrite each other's
    // picture.
    ui::testing::saveWindowArtifact(window, u"frmMain-Articoli-changing-"_s + QString::fromLatin1(GetParam().name) + u".png"_s);
    EXPECT_FALSE(inPanel(bar).intersects(inPanel(apply)));
    EXPECT_FALSE(inPanel(bar).intersects(inPanel(cancel)));
    const int last = bar->count() - 1;
    bool arrows = false;
    // The bar's scroll arrows are its tool button children. Either one is visible, or the last tab
    // must end inside the bar; a last tab cut off without arrows fails.
    for (const QToolButton *arrow : bar->findChildren<QToolButton *>()) arrows = arrows || arrow->isVisible();
    EXPECT_TRUE(arrows || bar->tabRect(last).right() < bar->width()) << "the last group within reach";
}

TEST_P(MainPanel, ASalesRowShowsItsOwnFieldsThenItsSaleUnderTheSalesHeader)
{
    // The sale is made before the rows are read, since the test needs at least one sale line with
    // a parent.
    saleOn(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
    show(u"Articoli"_s);
    std::shared_ptr<clsDataSource> rows = table(u"DettagliVendite"_s)->GetDataSource(cn, u"1=1"_s);
    ASSERT_TRUE(rows->RowFirst());
    const auto parent = rows->GetParentDataSource(1);
    ASSERT_TRUE(parent);

    // The panel is given these rows directly while the view still shows the articles, so what
    // follows depends on the panel alone.
    panel().ManageDataSource(rows);
    ui::testing::settle();

    // Every caption's Tag names its field and the level that owns it.
    QStringList levels;
    for (QLabel *label : panel().findChildren<QLabel *>(u"alblCtrl"_s)) {
        // Takes what follows the first bar of the Tag. A Tag without a bar gives an empty level
        // and is skipped.
        const QString level = ui::Tag(label).section(u'|', 1);
        // Only neighbouring repeats are merged. Captions of row, row, sale give two levels, but
        // row, sale, row would give three and fail, which catches mixed levels.
        if (!level.isEmpty() && (levels.isEmpty() || levels.last() != level)) levels << level;
    }
    EXPECT_EQ(levels, (QStringList{rows->ObjectName(), parent->ObjectName()})) << "the row's own fields first";
    QLabel *head = nullptr;
    // Header labels may exist without being shown, so only a visible one counts.
    for (QLabel *l : panel().findChildren<QLabel *>(u"alblParentHead"_s))
        if (l->isVisible()) head = l;
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->text(), u"SEZIONE: "_s + parent->Table()->Description());
    bool status = false;
    // One visible label with the Tag 1 is enough; the others may be hidden or carry another Tag.
    for (QLabel *l : panel().findChildren<QLabel *>(u"lblStatusHead"_s)) status = status || (l->isVisible() && ui::Tag(l) == u"1"_s);
    EXPECT_TRUE(status) << "the sale's state label on its header's line";
    EXPECT_TRUE(ui::testing::layoutFaults(window).isEmpty()) << ui::testing::layoutFaults(window).join(u'|').toStdString();
    ui::testing::saveWindowArtifact(window, u"frmMain-DettagliVendite-panel-"_s + QString::fromLatin1(GetParam().name) + u".png"_s);
}

// Every test above runs once for each entry of kEngines, and engineName supplies the suffix that
// tells the runs apart in the results.
INSTANTIATE_TEST_SUITE_P(Engines, MainPanel, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
