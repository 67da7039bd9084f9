// The data panel's row commands and how it follows its data source, on
// each engine: a new row typed and written, an edit cancelled, a move to
// the next row, a row deleted, the header's state words.

#include "PanelFixture.h"

#include "vy_data_panel_manager/tests/RecordingFormsLibrary.h"

#include "ado/Recordset.h"

#include "ui/controls/KeyboardState.h"
#include "ui/runtime/KeyCodes.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>

namespace {

using namespace Qt::StringLiterals;

// The tests act through the panel's commands and its child widgets, then check the outcome on both
// sides: what the labels and editors show, and what a fresh SQL query finds in Articoli. The
// counts and texts they expect rest on a fixture of three articles, Articolo 1 being the row shown
// at the start.
class PanelRows : public vytest::PanelFixture {
protected:
    // Looks through all the labels of that name and takes the first visible one, because a hidden
    // one may carry other text. With none visible it returns a null string, which differs from
    // every header text expected here.
    QString header() const
    {
        for (auto *l : panel->findChildren<QLabel *>(u"alblTableDescription"_s))
            if (l->isVisible()) return l->text();
        return {};
    }
    // Works only for fields whose editor is a QLineEdit: for another widget the cast gives null,
    // and the result is used at once.
    QString shown(const QString &field) const { return qobject_cast<QLineEdit *>(editor(field))->text(); }
    // Asks the table itself, so a new row still being typed is not counted until it has been
    // written.
    long count() const
    {
        return cn->ExecuteQueryDirect(u"SELECT COUNT(*) FROM Articoli"_s)->Fields()->Item(0)->Value().toLong();
    }
};

TEST_P(PanelRows, ANewRowTypedIsWrittenAndItsOidComesBack)
{
    ASSERT_TRUE(panel->AddNew());
    ui::testing::settle();
    EXPECT_EQ(header(), u" Articoli di magazzino - NUOVO"_s);
    EXPECT_EQ(shown(u"Codice"_s), QString());

    // The second call goes back to Codice, so that Descrizione too has been left before the
    // update; the order of the two calls decides where the focus ends.
    typeAndLeave(u"Codice"_s, u"VITE6"_s, u"Descrizione"_s);
    typeAndLeave(u"Descrizione"_s, u"Vite M6"_s, u"Codice"_s);
    // Starts out Empty, so a value found in it after the call can only have come from Update.
    com::Variant oid;
    ASSERT_TRUE(panel->Update(oid)) << prompts->msgBoxes().size();

    EXPECT_FALSE(oid.isEmpty());
    // Three stored articles and the new one; a row written twice would give 5.
    EXPECT_EQ(count(), 4);
    const auto written = cn->ExecuteQueryDirect(u"SELECT Descrizione FROM Articoli WHERE Codice = 'VITE6'"_s);
    EXPECT_EQ(written->Fields()->Item(0)->Value().toString(), u"Vite M6"_s);
    EXPECT_EQ(header(), u" Articoli di magazzino"_s);
}

TEST_P(PanelRows, TheFieldMovedToKeepsTheFocusWhileTheLeftOneIsWritten)
{
    QWidget *code = editor(u"Codice"_s);
    code->setFocus();
    ui::testing::settle();
    // With the whole text selected the first key replaces the stored code; otherwise the new
    // characters would be mixed with ART000001.
    qobject_cast<QLineEdit *>(code)->selectAll();
    QTest::keyClicks(code, u"NUOVO1"_s);

    // The focus is moved directly and the events are let run, since writing the field just left
    // could itself take the focus away. Both effects are checked after the same settle.
    editor(u"Descrizione"_s)->setFocus();
    ui::testing::settle();

    EXPECT_EQ(ds->ColValue(com::Variant(u"Codice"_s)).toString(), u"NUOVO1"_s);
    EXPECT_EQ(QApplication::focusWidget(), editor(u"Descrizione"_s)) << "what the user types next goes there";
}

TEST_P(PanelRows, AnEditCancelledShowsTheStoredValueAgain)
{
    // Only a lower bound is checked on this counter, so the test does not depend on how often a
    // change is announced.
    int stateChanges = 0;
    QObject::connect(panel, &vy::ctlVyDataPanel::OnDataStateChange, panel,
                     [&](std::shared_ptr<clsDataSource> &) { ++stateChanges; });
    typeAndLeave(u"Descrizione"_s, u"Cambiata"_s, u"Codice"_s);
    EXPECT_EQ(header(), u" Articoli di magazzino - MODIFICA"_s);
    EXPECT_GE(stateChanges, 1) << "the host is told the row began changing";

    panel->Cancel();
    ui::testing::settle();

    // The stored value is looked for in the data source and in the editor separately, as either
    // could be put back without the other.
    EXPECT_EQ(ds->ColValue(com::Variant(u"Descrizione"_s)).toString(), u"Articolo 1"_s);
    EXPECT_EQ(shown(u"Descrizione"_s), u"Articolo 1"_s);
    EXPECT_EQ(header(), u" Articoli di magazzino"_s);
}

TEST_P(PanelRows, AMoveShowsTheNextRowAndTellsTheHost)
{
    int moves = 0;
    QObject::connect(panel, &vy::ctlVyDataPanel::OnMoveRow, panel, [&](std::shared_ptr<clsDataSource> &) { ++moves; });
    // Kept to compare addresses after the move: an equal pointer means that the editor was filled
    // anew and not replaced, so a host holding it can go on using it.
    QWidget *before = editor(u"Descrizione"_s);

    ASSERT_TRUE(panel->RowNext());
    ui::testing::settle();

    EXPECT_EQ(shown(u"Descrizione"_s), u"Articolo 2"_s);
    EXPECT_EQ(shown(u"Codice"_s), u"ART000002"_s);
    EXPECT_EQ(editor(u"Descrizione"_s), before) << "the same editors show the next row";
    EXPECT_EQ(moves, 1);
}

TEST_P(PanelRows, ADeletedRowGoesFromTheArchive)
{
    // The current row is the one deleted, which leaves 3 - 1 = 2 articles. The empty message list
    // also shows that this call puts no question to the user.
    panel->Delete();
    ui::testing::settle();

    EXPECT_EQ(count(), 2);
    EXPECT_TRUE(prompts->msgBoxes().empty());
}

TEST_P(PanelRows, AComposedNewRowTakesTheInitialFieldsOnce)
{
    // A flat list read in pairs of name and value: Descrizione gets Nuova, while the name between
    // @ signs sets the panel's InvertParent to false instead of filling a column.
    panel->setInitialFields(com::Variant(com::SafeArray::fromList(
        {com::Variant(u"Descrizione"_s), com::Variant(u"Nuova"_s), com::Variant(u"@InvertParent@"_s), com::Variant(false)})));
    com::Variant none;

    panel->ComposeDataControls(ds, true, false, true, none);
    ui::testing::settle();

    EXPECT_TRUE(ds->RowAdding());
    EXPECT_EQ(shown(u"Descrizione"_s), u"Nuova"_s);
    EXPECT_FALSE(panel->InvertParent()) << "the option of the array";
    // Asserted first because the next line reads the bounds of the array. An upper bound of -1 on
    // a zero-based array means no elements, which is different from a variant holding no array at
    // all.
    ASSERT_TRUE(panel->InitialFields().isArray());
    EXPECT_EQ(panel->InitialFields().array().ubound(), -1) << "used once, an empty array after";
    EXPECT_EQ(header(), u" Articoli di magazzino - NUOVO"_s);
}

TEST_P(PanelRows, TheAdvanceStopsAtEveryFieldOfAModifiedRowAndAtTheEmptyOnesOfANewRow)
{
    EXPECT_TRUE(panel->MissingFieldValue(u"Descrizione"_s)) << "a row modified: every unlocked field";
    EXPECT_FALSE(panel->MissingFieldValue(u"Scatola"_s)) << "no editor, no stop";

    ASSERT_TRUE(panel->AddNew());
    ui::testing::settle();
    typeAndLeave(u"Descrizione"_s, u"Vite"_s, u"Codice"_s);
    // Locked while still empty, which sets apart the two questions asked below: a locked field
    // does not hold up the advance, yet its emptiness still counts as invalid.
    panel->setFieldLocked(u"Note"_s, vybTrue);

    // One field of the new row with the two answers expected for it: whether the advance should
    // stop there, and whether its being empty is invalid.
    struct Case {
        const char *field;
        bool missing;
        bool invalidEmpty;
    };
    // Codice and Attivo are still empty, so both answers are true. Descrizione was filled with
    // Vite, so both are false. Note is empty but locked, which gives false and true.
    constexpr Case cases[] = {
        {"Codice", true, true}, {"Descrizione", false, false}, {"Attivo", true, true}, {"Note", false, true},
    };
    EXPECT_TRUE(panel->MissingFieldValue(u"Categoria"_s)) << "a reference not given yet";
    for (const auto &c : cases) {
        const QString field = QString::fromLatin1(c.field);
        EXPECT_EQ(panel->MissingFieldValue(field), c.missing) << c.field;
        EXPECT_EQ(panel->InvalidEmptyField(field), c.invalidEmpty) << c.field;
    }

    // From here the same filled field, Descrizione, is asked three times: passed over with
    // AutoCompile on, a stop while Page Down is held, and a stop again once AutoCompile is off.
    panel->setAutoCompile(true);
    EXPECT_FALSE(panel->ValidTabStopField(u"Descrizione"_s)) << "filled, it is passed over";
    EXPECT_TRUE(panel->ValidTabStopField(u"Codice"_s));
    keyboard->press(ui::vbKeyPageDown);
    EXPECT_TRUE(panel->ValidTabStopField(u"Descrizione"_s)) << "the user paging stops everywhere";
    // The key has to be let go before the last check, otherwise the held Page Down alone could
    // explain the stop.
    keyboard->release(ui::vbKeyPageDown);
    panel->setAutoCompile(false);
    EXPECT_TRUE(panel->ValidTabStopField(u"Descrizione"_s)) << "without AutoCompile every field is a stop";
}

TEST_P(PanelRows, TheCornerButtonsWriteOrDropTheChangesOfTheFocusedPanelsRow)
{
    auto *apply = panel->findChild<QWidget *>(u"cmdApply"_s);
    auto *cancel = panel->findChild<QWidget *>(u"cmdCancel"_s);
    ASSERT_NE(apply, nullptr);
    ASSERT_NE(cancel, nullptr);
    EXPECT_FALSE(apply->isVisible());

    typeAndLeave(u"Descrizione"_s, u"Vite M8"_s, u"Codice"_s);

    ASSERT_TRUE(apply->isVisible()) << "the row is changing and the panel has the focus";
    EXPECT_TRUE(cancel->isVisible());
    // QRect::right() is the last column inside the rectangle, x + width - 1, so in a panel 880
    // pixels wide the button ends at 879.
    EXPECT_EQ(cancel->geometry().right(), panel->width() - 1) << "in the top right corner";
    // The column before the first one of cancel: the two buttons touch without a gap or an
    // overlap.
    EXPECT_EQ(apply->geometry().right(), cancel->x() - 1);
    EXPECT_EQ(apply->y(), 0);
    EXPECT_EQ(apply->toolTip(), u"Memorizza le modifiche"_s);

    // Captured by reference, so one connection serves both clicks. With true the host claims the
    // request and the panel leaves the row alone; with false the panel writes the row itself.
    bool managed = true;
    QObject::connect(panel, &vy::ctlVyDataPanel::OnRequestDataConfirm, panel,
                     [&](std::shared_ptr<clsDataSource> &, bool &m) { m = managed; });
    QTest::mouseClick(apply, Qt::LeftButton);
    ui::testing::settle();
    EXPECT_TRUE(ds->RowChanging(false, false)) << "the host took the request";

    managed = false;
    QTest::mouseClick(apply, Qt::LeftButton);
    ui::testing::settle();
    EXPECT_FALSE(ds->RowChanging(false, false));
    // Read from the table, because a row that is no longer changing could also have been
    // cancelled.
    EXPECT_EQ(cn->ExecuteQueryDirect(u"SELECT Descrizione FROM Articoli WHERE Codice = 'ART000001'"_s)
                  ->Fields()->Item(0)->Value().toString(),
              u"Vite M8"_s);
    EXPECT_FALSE(apply->isVisible());

    // The row now stored holds Vite M8, so dropping this second change must bring back that text
    // and not the Articolo 1 the test began with.
    typeAndLeave(u"Descrizione"_s, u"Dado"_s, u"Codice"_s);
    ASSERT_TRUE(cancel->isVisible());
    QTest::mouseClick(cancel, Qt::LeftButton);
    ui::testing::settle();
    EXPECT_FALSE(ds->RowChanging(false, false));
    EXPECT_EQ(shown(u"Descrizione"_s), u"Vite M8"_s) << "the stored value again";
    EXPECT_TRUE(prompts->msgBoxes().empty()) << "the buttons ask nothing";
}

TEST_P(PanelRows, AHostsOwnCompositionIsComposedAgainForTheNextRow)
{
    int asked = 0;
    // The handler composes the fields itself through AddPanelFields and sets ignoreDefault, so
    // that the panel does not add its own composition on top.
    QObject::connect(panel, &vy::ctlVyDataPanel::OnBuildPanel, panel,
                     [&](std::shared_ptr<clsDataSource> &, const QString &, QString &, bool &ignoreDefault) {
                         ++asked;
                         QString none;
                         Kestrel_OptionBoolean order = vybDefault;
                         panel->AddPanelFields(none, order);
                         ignoreDefault = true;
                     });
    // The fixture had already composed the panel before the handler was connected. Composing it
    // again here makes the host's composition the current one and brings the counter to a known 1.
    panel->ReBuildPanel();
    ASSERT_EQ(asked, 1);

    // A move normally keeps the editors and only refills them; with a composition made by the host
    // the panel has to ask again, which takes the counter from 1 to 2.
    ASSERT_TRUE(panel->RowNext());
    ui::testing::settle();

    EXPECT_EQ(asked, 2) << "the composition depends on the row";
    EXPECT_EQ(shown(u"Codice"_s), u"ART000002"_s);
}

// A row command that fails shows the forms library's error box (its text,
// "Visualizzare dettagli ?" and the viewer) with the command's name, and no
// plain box of the panel's own.
TEST_P(PanelRows, AFailedRowCommandShowsTheFormsLibrarysErrorBoxWithTheCommandsName)
{
    auto forms = std::make_shared<vytest::RecordingFormsLibrary>();
    panel->setKestrelForms(forms);
    // Runs on every way out of the test, including the early return of a failed ASSERT, so the
    // panel does not keep the recording library during teardown.
    const auto noForms = qScopeGuard([this] { panel->setKestrelForms(nullptr); });

    // Rows that may only be read.
    auto readOnly = table("Articoli")->GetDataSource(cn, u"1=1"_s, u"Codice"_s, 0, true);
    panel->ManageDataSource(readOnly);
    EXPECT_FALSE(panel->AddNew());
    // A category that its articles still refer to.
    auto categories = table("Categorie")->GetDataSource(cn, u"1=1"_s);
    // The panel is given the second source while still holding the read-only one, so the delete
    // works on the category and not on an article.
    panel->ManageDataSource(categories);
    panel->Delete();
    ui::testing::settle();

    // The whole list is compared: one call for each failed command, in the order of the commands,
    // and nothing else recorded.
    EXPECT_EQ(forms->calls, (QStringList{u"ShowException AddNew"_s, u"ShowException Delete"_s}));
    EXPECT_TRUE(prompts->msgBoxes().empty());
    EXPECT_EQ(cn->ExecuteQueryDirect(u"SELECT COUNT(*) FROM Categorie"_s)->Fields()->Item(0)->Value().toLong(), 1);
}

// A failure inside the panel's handling of a state change is told in the
// error box named after the handler; the value typed is written all the same.
TEST_P(PanelRows, AFailureInsideAStateChangeIsToldInTheErrorBoxOfItsHandler)
{
    auto forms = std::make_shared<vytest::RecordingFormsLibrary>();
    panel->setKestrelForms(forms);
    const auto noForms = qScopeGuard([this] { panel->setKestrelForms(nullptr); });
    // A direct connection runs the handler inside the emit, so the error it throws passes back
    // into the panel's own code that was announcing the change.
    QObject::connect(
        panel, &vy::ctlVyDataPanel::OnDataStateChange, panel,
        [](std::shared_ptr<clsDataSource> &) { throw com::ComError(5, u"Host"_s, u"Stato rifiutato"_s); },
        Qt::DirectConnection);

    typeAndLeave(u"Descrizione"_s, u"Cambiata"_s, u"Codice"_s);

    // Looks for the one call wanted and leaves room for others, since a single typed value may
    // announce more than one state change.
    EXPECT_TRUE(forms->calls.contains(u"ShowException OnStateChange"_s)) << vytest::lines(forms->calls);
    EXPECT_EQ(ds->ColValue(com::Variant(u"Descrizione"_s)).toString(), u"Cambiata"_s);
}

// After the rows move on, the user is back in the field he was in.
TEST_P(PanelRows, AfterAMoveTheFocusGoesBackToTheFieldLastEntered)
{
    QWidget *description = editor(u"Descrizione"_s);
    description->setFocus();
    ui::testing::settle();
    ASSERT_EQ(QApplication::focusWidget(), description);
    // Takes the focus off the editor while the panel stays the place the user is in. The assertion
    // after it makes sure that the final check cannot pass merely because the focus had not moved.
    panel->setFocus();
    ui::testing::settle();
    ASSERT_NE(QApplication::focusWidget(), description);

    // The move is made on the data source and not through the panel's own RowNext, so the panel
    // has to follow a change it did not start.
    ASSERT_TRUE(ds->RowNext());
    ui::testing::settle();

    EXPECT_EQ(shown(u"Descrizione"_s), u"Articolo 2"_s);
    EXPECT_EQ(QApplication::focusWidget(), description);
}

// Runs each test above once for every entry of kEngines, with the engine's name as the suffix of
// the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, PanelRows, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
