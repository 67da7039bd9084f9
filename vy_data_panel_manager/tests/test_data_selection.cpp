// The selection combo on a test form, on each engine: price lists chosen by
// code and description, VAT exemptions by their reason alone. The bound
// names, the shown item, the lookup after typing (the timer's tick driven
// here) and the row taken from the list, the typed text checked on
// leaving (OnSearchFound and OnSearchNotFound in order), the selected-value
// setters, clearing with Delete, and the greyed disabled combo.

#include "kestrel_forms/tests/BrowserArchive.h"
#include "FieldHelpDriver.h"

#include "vy_data_panel_manager/ctlVyDataSelection.h"

#include "vy_command/ctlVyCommand.h"

#include "util/modGlobal_sql.h"

#include "ui/controls/Timer.h"
#include "ui/runtime/Form.h"
#include "ui/testing/UiTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;

// The price lists most tests bind the combo to: Codice as the code, Descrizione as the first
// description, Ricarico as a second description or inside a filter. SetUp and the tests open the
// table by the name given here, so a rename has to reach those calls too.
class tblListini final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(u"Listini"_s); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        kftest::tblCategorie::optional(col, "Codice", krxdText, 10);
        kftest::tblCategorie::optional(col, "Descrizione", krxdText, 40);
        kftest::tblCategorie::optional(col, "Ricarico", krxdInteger);
        inx.Add(u"Codice"_s, true);
    }
};

// A table with no code column. Its one column has to serve as description and as default column,
// which is why the test on it binds an empty code name.
class tblEsenzioni final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(u"EsenzioniIva"_s); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        kftest::tblCategorie::optional(col, "Causale", krxdText, 60);
    }
};

// What openArchive builds the test archive from. A table added here is one that table() is later
// asked for by name.
class PriceListDefinition final : public itfDefDatabase {
public:
    void Define(clsDefTables &tables) override
    {
        tables.Add(std::make_shared<tblListini>());
        tables.Add(std::make_shared<tblEsenzioni>());
    }
};

// A test usually runs showBound, focusCombo, an edit of txtSelContent and leave, then compares the
// recorded events and the selection. The form and its second text box exist so that the focus has
// somewhere real to go, since the combo checks a typed text when it loses the focus.
class DataSelectionCombo : public kftest::FormsArchive {
protected:
    void SetUp() override
    {
        // A fatal failure inside openArchive returns from that function alone. The macro makes
        // SetUp return as well, so the lines below do not run on an archive that did not open.
        ASSERT_NO_FATAL_FAILURE(openArchive(std::make_shared<PriceListDefinition>()));
        // The condition is false for each row, so this source starts empty and serves for adding.
        // The tests bind with 1=1 instead, which takes the whole table.
        auto lists = table("Listini")->GetDataSource(cn, u"1=0"_s);
        // The expected lists depend on these values. Three codes begin with L and one is P; LX
        // alone has markup 0, so a filter "Ricarico > 0" drops it; "ing" begins a description but
        // no code, and "base" stands only inside one. A new row can change the expected rows of
        // several tests.
        const struct {
            const char *code, *description;
            int32_t markup;
        } rows[] = {{"L1", "Listino base", 30}, {"L2", "Listino rivenditori", 15}, {"LX", "Ingrosso", 0},
                    {"P", "Promozioni", 10}};
        // What AddRow returns is kept under the row's code, so a test can name a row as L2 and
        // still compare real identities.
        for (const auto &r : rows)
            oids[QString::fromLatin1(r.code)] =
                lists->AddRow({{u"Codice"_s, com::Variant(QString::fromLatin1(r.code))},
                               {u"Descrizione"_s, com::Variant(QString::fromLatin1(r.description))},
                               {u"Ricarico"_s, com::Variant(r.markup)}});
        auto exemptions = table("EsenzioniIva")->GetDataSource(cn, u"1=0"_s);
        // Two of these hold "art. 1" (art. 10 and art. 15), the third has art. 8, and none begins
        // with it. That drives the lookup past its first try, on the beginning of the text, to the
        // one on texts holding it.
        for (const char *reason : {"Esente art. 10", "Non imponibile art. 8", "Escluso art. 15"})
            exemptions->AddRow({{u"Causale"_s, com::Variant(QString::fromUtf8(reason))}});
        form.setObjectName(u"frmListini"_s);
        form.resize(500, 200);
        combo = new vy::ctlVyDataSelection(&form);
        combo->move(10, 10);
        next = new QLineEdit(&form);
        next->setGeometry(10, 80, 200, 24);
        // Both signals write to one list, so a test also checks their order and that nothing else
        // was raised. The direct connection runs the lambda inside the emit, and the entry is
        // there as soon as the raising call returns.
        QObject::connect(combo, &vy::ctlVyDataSelection::OnSearchFound, &form,
                         [this](com::Variant &oid) { events << u"found "_s + oid.toString(); }, Qt::DirectConnection);
        QObject::connect(combo, &vy::ctlVyDataSelection::OnSearchNotFound, &form,
                         [this](const QString &t) { events << u"not found "_s + t; }, Qt::DirectConnection);
    }
    void TearDown() override
    {
        // A test that stopped early can leave the list open. It is hidden while the combo it was
        // opened for still exists.
        if (auto help = vytest::fieldHelp(); help && help->isVisible()) help->form->Hide();
        // The form is a member and outlives this method, so its child combo would otherwise still
        // be bound to the archive's rows while the base class tears down. Deleting a child also
        // takes it off its parent, so the form does not delete it again.
        delete combo;
        FormsArchive::TearDown();
    }
    // Binds all rows of a table, shows the form and ends with the focus in the other text box and
    // no events. An empty code name binds by description alone; descriptions is a comma-separated
    // list of columns.
    void showBound(const char *table, const QString &code, const QString &descriptions)
    {
        combo->ManageSelection(this->table(table)->GetDataSource(cn, u"1=1"_s), code, descriptions);
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        next->setFocus();
        ui::testing::settle();
        events.clear();   // the first focus left the combo with an empty text
    }
    // The focus must end in the combo's inner text box, not on the combo itself, because the tests
    // send their keys straight to that box.
    void focusCombo()
    {
        combo->SetFocusSelection();
        ui::testing::settle();
        ASSERT_EQ(QApplication::focusWidget(), combo->txtSelContent());
    }
    void leave()
    {
        // Changing the text can leave the lookup timer running. It is stopped before the events
        // are processed, or a tick could open the list in the middle of the check on leaving.
        combo->tmFieldHelp()->setEnabled(false);
        next->setFocus();
        ui::testing::settle();
    }
    // Uses at(), which throws for a code that was not added, where oids[] would quietly insert an
    // empty value and compare against that.
    QString oid(const char *code) const { return oids.at(QString::fromLatin1(code)).toString(); }

    std::map<QString, com::Variant> oids;
    QStringList events;
    ui::Form form;
    vy::ctlVyDataSelection *combo = nullptr;
    QLineEdit *next = nullptr;
};

TEST_P(DataSelectionCombo, BindsTheNamesAndShowsTheSelectedRow)
{
    showBound("Listini", u"Codice"_s, u"Descrizione,Ricarico"_s);

    EXPECT_EQ(combo->FldCode(), u"Codice"_s);
    EXPECT_EQ(combo->FldFirstDescription(), u"Descrizione"_s);
    EXPECT_EQ(combo->FldDefault(), u"Codice"_s);
    EXPECT_TRUE(combo->SelectedOID().isNull());
    EXPECT_FALSE(combo->ValidSelection());

    combo->setSelectedOID(oids[u"L2"_s]);

    // Unfocused, the item is framed by one blank before and six after, with its parts joined by "
    // | ". The first description stands bare and a further one carries its column name, so markup
    // 15 reads Ricarico=15.
    EXPECT_EQ(combo->Text(), u" L2 | Listino rivenditori | Ricarico=15      "_s);
    EXPECT_EQ(combo->SelectedCode().toString(), u"L2"_s);
    EXPECT_EQ(combo->SelectedDescription().toString(), u"Listino rivenditori"_s);
    EXPECT_TRUE(events.isEmpty()) << "SelectedOID raises nothing";

    focusCombo();
    EXPECT_EQ(combo->Text(), u"L2"_s) << "the code while editing";
    EXPECT_TRUE(combo->txtDetails()->isVisible());
}

TEST_P(DataSelectionCombo, TypingListsTheMatchingCodesAndEnterTakesOne)
{
    showBound("Listini", u"Codice"_s, u"Descrizione"_s);
    focusCombo();
    QStringList changes;
    QObject::connect(combo, &vy::ctlVyDataSelection::OnSearchChange, &form,
                     [&](const QString &t, bool &) { changes << t; }, Qt::DirectConnection);
    QTest::keyClicks(combo->txtSelContent(), u"L"_s);

    QStringList rows;
    // Raising the timer's signal by hand runs the lookup now, without waiting for the interval.
    // withHelp takes the action that opens the list and what to do with the open list, and its
    // result tells whether one was shown.
    const bool shown = vytest::withHelp([&] { emit combo->tmFieldHelp()->Timer(); }, [&](vytest::FieldHelp &help) {
        rows = vytest::helpRows(help);
        // A list found by code opens with its first row highlighted: Down goes from L1 to L2, and
        // Return takes L2.
        QTest::keyClick(help.list, Qt::Key_Down);
        QTest::keyClick(help.list, Qt::Key_Return);
    });

    ASSERT_TRUE(shown);
    EXPECT_EQ(changes, QStringList{u"L"_s});
    EXPECT_EQ(rows, (QStringList{u"L1 | Listino base"_s, u"L2 | Listino rivenditori"_s, u"LX | Ingrosso"_s}));
    EXPECT_TRUE(modGlobal::IsSameOID(combo->SelectedOID(), oids[u"L2"_s]));
    EXPECT_EQ(events, QStringList{u"found "_s + oid("L2")});
    EXPECT_EQ(combo->SelectedCode().toString(), u"L2"_s);
}

TEST_P(DataSelectionCombo, ATypedTextIsOnlyCheckedOnLeaving)
{
    showBound("Listini", u"Codice"_s, u"Descrizione"_s);
    combo->setSelectedOID(oids[u"L1"_s]);

    focusCombo();
    // P is the code of a row other than the selected L1. It counts as found, so no event comes,
    // yet leaving does not select it and the text returns to L1.
    combo->txtSelContent()->setText(u"P"_s);
    leave();
    EXPECT_TRUE(events.isEmpty()) << "another row's code is a match";
    EXPECT_TRUE(modGlobal::IsSameOID(combo->SelectedOID(), oids[u"L1"_s])) << "but the selection stays";
    EXPECT_EQ(combo->Text(), u" L1 | Listino base      "_s);

    focusCombo();
    combo->txtSelContent()->setText(u"nessuno"_s);
    leave();
    EXPECT_EQ(events, QStringList{u"not found nessuno"_s});
    EXPECT_EQ(combo->Text(), u" L1 | Listino base      "_s);

    focusCombo();
    // An empty text is the exception to keeping the selection: leaving clears it and raises not
    // found with an empty text. The event for "nessuno" is still in the list, hence the look at
    // the last entry.
    combo->txtSelContent()->clear();
    leave();
    EXPECT_TRUE(combo->SelectedOID().isNull());
    EXPECT_EQ(events.last(), u"not found "_s);
}

TEST_P(DataSelectionCombo, SettersFindTheRowAndDeleteOnAnEmptyTextClears)
{
    showBound("Listini", u"Codice"_s, u"Descrizione"_s);

    combo->setSelectedCode(com::Variant(u"LX"_s));
    EXPECT_TRUE(modGlobal::IsSameOID(combo->SelectedOID(), oids[u"LX"_s]));
    combo->setSelectedDescription(com::Variant(u"Promozioni"_s));
    EXPECT_TRUE(modGlobal::IsSameOID(combo->SelectedOID(), oids[u"P"_s]));
    combo->setSelectedCode(com::Variant(u"ZZ"_s));
    EXPECT_TRUE(modGlobal::IsSameOID(combo->SelectedOID(), oids[u"P"_s])) << "no such code: nothing changes";

    int keyDowns = 0;
    QObject::connect(combo, &vy::ctlVyDataSelection::KeyDown, &form, [&](int16_t &, int16_t) { ++keyDowns; },
                     Qt::DirectConnection);
    focusCombo();
    combo->txtSelContent()->clear();
    // Clearing the text may have started the timer. With it off, the Delete key meets the empty
    // text box and no open list.
    combo->tmFieldHelp()->setEnabled(false);
    QTest::keyClick(combo->txtSelContent(), Qt::Key_Delete);
    EXPECT_TRUE(combo->SelectedOID().isNull());
    EXPECT_EQ(keyDowns, 0) << "the host gets no KeyDown";
}

TEST_P(DataSelectionCombo, AnExemptionIsFoundByItsReasonAlone)
{
    showBound("EsenzioniIva", {}, u"Causale"_s);
    EXPECT_EQ(combo->FldDefault(), u"Causale"_s);
    focusCombo();
    QTest::keyClicks(combo->txtSelContent(), u"art. 1"_s);

    QStringList rows;
    vytest::withHelp([&] { emit combo->tmFieldHelp()->Timer(); }, [&](vytest::FieldHelp &help) {
        rows = vytest::helpRows(help);
        EXPECT_EQ(help.list->ListIndex(), -1) << "a second try preselects nothing";
        // With nothing highlighted, Down goes to the first row, "Esente art. 10". In a list found
        // by code the same key would reach the second.
        QTest::keyClick(help.list, Qt::Key_Down);
        QTest::keyClick(help.list, Qt::Key_Return);
    });

    EXPECT_EQ(rows, (QStringList{u"Esente art. 10"_s, u"Escluso art. 15"_s})) << "no reason begins so: those holding it";
    EXPECT_EQ(combo->SelectedDefault().toString(), u"Esente art. 10"_s);
}

TEST_P(DataSelectionCombo, DisabledItGreysItsTextAndHidesTheButton)
{
    showBound("Listini", u"Codice"_s, u"Descrizione"_s);
    // Checked first, so that the hidden button below is known to come from disabling the combo.
    ASSERT_TRUE(combo->cmdRefSel()->isVisible());

    combo->setEnabled(false);

    EXPECT_FALSE(combo->cmdRefSel()->isVisible());
    EXPECT_EQ(combo->txtSelContent()->palette().color(QPalette::Base), QColor(0xE0, 0xE0, 0xE0));
    combo->setEnabled(true);
    EXPECT_TRUE(combo->cmdRefSel()->isVisible());
    EXPECT_NE(combo->txtSelContent()->palette().color(QPalette::Base), QColor(0xE0, 0xE0, 0xE0));
}

TEST_P(DataSelectionCombo, TheComboWithItsListIsKeptAsAPicture)
{
    showBound("Listini", u"Codice"_s, u"Descrizione,Ricarico"_s);
    focusCombo();
    QTest::keyClicks(combo->txtSelContent(), u"L"_s);

    const bool shown = vytest::withHelp([&] { emit combo->tmFieldHelp()->Timer(); }, [&](vytest::FieldHelp &help) {
        ui::testing::settle();
        // The list is a window of its own, so a grab of the form would miss it. The area covers
        // both frames with a margin of 8 pixels and is taken from the screen.
        const QRect area = form.frameGeometry().united(help.form->frameGeometry()).adjusted(-8, -8, 8, 8);
        ui::testing::saveArtifact(form.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage(),
                                  u"ctlVyDataSelection-help-list.png"_s);
        EXPECT_EQ(help.list->List(0), u"L1 | Listino base | Ricarico=30"_s);
    });

    EXPECT_TRUE(shown);
}

// The keys of the combo's text box, each from a fresh focus on the price
// list L1: what reaches the host, the selection and the events after.
TEST_P(DataSelectionCombo, TheKeysOfTheTextBoxAndTheirEffects)
{
    struct Case {
        const char *what;
        QString text;
        Qt::Key key;
        // Whether the host's KeyDown is raised. The combo keeps the key to itself when it clears
        // the selection or rejects the text.
        bool keyDownToHost;
        const char *selected;   ///< the code selected after; null: none
        QStringList events;
        QString textAfter;
    } const cases[] = {
        {"Enter on a text of a row", u"P"_s, Qt::Key_Return, true, "L1", {}, u"L1"_s},
        {"Enter on a text of none", u"zz"_s, Qt::Key_Return, false, "L1", {u"not found zz"_s}, u"L1"_s},
        {"Escape restores", u"zz"_s, Qt::Key_Escape, true, "L1", {}, u"L1"_s},
        {"Delete on an empty text clears", {}, Qt::Key_Delete, false, nullptr, {u"not found "_s}, {}},
        {"Backspace on an empty text clears", {}, Qt::Key_Backspace, false, nullptr, {u"not found "_s}, {}},
        {"Enter on an empty text clears", {}, Qt::Key_Return, false, nullptr, {u"not found "_s}, {}},
    };
    showBound("Listini", u"Codice"_s, u"Descrizione"_s);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Half of the cases clear the selection, so each round selects L1 again. The setter raises
        // no event.
        combo->setSelectedOID(oids[u"L1"_s]);
        focusCombo();
        combo->txtSelContent()->setText(c.text);
        combo->tmFieldHelp()->setEnabled(false);
        // Drops what the previous round's leave may have raised, so the comparison sees the effect
        // of the key alone.
        events.clear();
        int keyDowns = 0;
        // The lambda holds a reference to keyDowns, which lives for one round. The connection
        // therefore has to be cut before the round ends, or a later key would write to a variable
        // that is gone.
        const auto down = QObject::connect(combo, &vy::ctlVyDataSelection::KeyDown, &form,
                                           [&](int16_t &, int16_t) { ++keyDowns; }, Qt::DirectConnection);

        QTest::keyClick(combo->txtSelContent(), c.key);

        EXPECT_EQ(keyDowns > 0, c.keyDownToHost);
        if (c.selected) {
            EXPECT_TRUE(modGlobal::IsSameOID(combo->SelectedOID(), oids[QString::fromLatin1(c.selected)]));
        } else {
            EXPECT_TRUE(combo->SelectedOID().isNull());
        }
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(combo->Text(), c.textAfter);
        QObject::disconnect(down);
        // Takes the focus out again, so that the next focusCombo is a real entry into the text
        // box.
        leave();
    }
}

TEST_P(DataSelectionCombo, DownOpensTheListAndAKeyTypedThereGoesBackToTheText)
{
    showBound("Listini", u"Codice"_s, u"Descrizione"_s);
    focusCombo();
    combo->tmFieldHelp()->setEnabled(false);
    QStringList rows;
    bool lookingUpAgain = false;

    // Down opens the list at once, as the drop-down button does.
    vytest::withHelp([&] { QTest::keyClick(combo->txtSelContent(), Qt::Key_Down); }, [&](vytest::FieldHelp &help) {
        rows = vytest::helpRows(help);
        // The key is pressed in the list, not in the text box. The text was empty and no Shift is
        // held, so it becomes "p".
        QTest::keyClick(help.list, Qt::Key_P);
        // Read while the list is still being handled and before the timer is switched off, since
        // afterwards it would always be false.
        lookingUpAgain = combo->tmFieldHelp()->Enabled();
        combo->tmFieldHelp()->setEnabled(false);   // the next tick is not this test's
    });

    EXPECT_EQ(rows.size(), 4) << "every price list";
    EXPECT_EQ(combo->Text(), u"p"_s);
    EXPECT_TRUE(lookingUpAgain) << "the list looks up again 150 ms later";
    EXPECT_TRUE(combo->SelectedOID().isNull());
}

TEST_P(DataSelectionCombo, TheDefaultSetterAndTheCompleteRowKeepTheSelection)
{
    showBound("Listini", u"Codice"_s, u"Descrizione"_s);

    combo->setSelectedDefault(com::Variant(u"L2"_s));

    EXPECT_TRUE(modGlobal::IsSameOID(combo->SelectedOID(), oids[u"L2"_s])) << "the default column is the code";
    // The combo was bound to Codice and Descrizione alone. Reading Ricarico as 15 from this row
    // shows that it carries columns outside the binding.
    const auto complete = combo->SelectedItemComplete();
    ASSERT_TRUE(complete);
    EXPECT_EQ(complete->ColValue(com::Variant(u"Ricarico"_s)).toLong(), 15) << "every field";
    EXPECT_EQ(combo->SelectedItem(), complete) << "kept while it holds the selected row";
    EXPECT_TRUE(events.isEmpty());
}

// Bound with its own key column and a selection filter: the key is the
// code, and the filter restricts the list; a typed text is checked on the
// bound rows as they are, and never changes the selection.
TEST_P(DataSelectionCombo, AKeyColumnAndASelectionFilterOfItsOwn)
{
    // After the code and the descriptions come the key column and the filter. With Codice as key,
    // SelectedOID holds the text L2 and not the row's own identity.
    combo->ManageSelectionEx(table("Listini")->GetDataSource(cn, u"1=1"_s), u"Codice"_s, u"Descrizione"_s,
                             u"Codice"_s, u"Ricarico > 0"_s);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    focusCombo();
    QTest::keyClicks(combo->txtSelContent(), u"L"_s);

    QStringList rows;
    vytest::withHelp([&] { emit combo->tmFieldHelp()->Timer(); }, [&](vytest::FieldHelp &help) {
        rows = vytest::helpRows(help);
        QTest::keyClick(help.list, Qt::Key_Down);
        QTest::keyClick(help.list, Qt::Key_Return);
    });

    EXPECT_EQ(rows, (QStringList{u"L1 | Listino base"_s, u"L2 | Listino rivenditori"_s})) << "no markup: not listed";
    EXPECT_EQ(combo->SelectedOID().toString(), u"L2"_s) << "the key is the code";
    EXPECT_EQ(events, QStringList{u"found L2"_s});
    EXPECT_EQ(combo->SelectedDescription().toString(), u"Listino rivenditori"_s);

    events.clear();
    // LX has markup 0 and is left out of the list, but it is among the rows bound with 1=1. It
    // therefore counts as found on leaving, and the selection stays at L2.
    combo->txtSelContent()->setText(u"LX"_s);
    leave();
    EXPECT_TRUE(events.isEmpty()) << "a code of the bound rows";
    EXPECT_EQ(combo->SelectedOID().toString(), u"L2"_s);
    EXPECT_EQ(combo->Text(), u" L2 | Listino rivenditori      "_s);
}

// Tab in the list always takes the highlighted row; with SendingTabKey set
// the focus then moves on and the flag is cleared.
TEST_P(DataSelectionCombo, TabInTheListTakesTheRowAndMovesOn)
{
    showBound("Listini", u"Codice"_s, u"Descrizione"_s);
    focusCombo();
    // Set before the list opens, because the Tab pressed there reads it. It works once: after the
    // row is taken it is false again.
    combo->setSendingTabKey(true);
    QTest::keyClicks(combo->txtSelContent(), u"P"_s);

    vytest::withHelp([&] { emit combo->tmFieldHelp()->Timer(); },
                     [&](vytest::FieldHelp &help) { QTest::keyClick(help.list, Qt::Key_Tab); });
    // Lets the pending events run, so that the focus has reached the next control before it is
    // checked.
    ui::testing::settle();

    EXPECT_TRUE(modGlobal::IsSameOID(combo->SelectedOID(), oids[u"P"_s]));
    EXPECT_EQ(events, QStringList{u"found "_s + oid("P")});
    EXPECT_EQ(QApplication::focusWidget(), next);
    EXPECT_FALSE(combo->SendingTabKey());
    EXPECT_EQ(combo->Text(), u" P | Promozioni      "_s);
}

// The stages of the combo's lookup and their order: codes, neighbouring
// codes on the button (after, then before, nearest first), descriptions
// only when no code was listed, beginning with the text, else holding it.
TEST_P(DataSelectionCombo, TheStagesOfTheLookupAndTheirOrder)
{
    // One lookup, by button or by timer tick, and its rows. For P with the button, nothing follows
    // P, so the codes before it come backwards: LX, L2, L1. Typed, P lists itself alone. A row
    // found by description shows that first, as in "Ingrosso | LX".
    struct Case {
        bool button;
        QString text;
        QStringList rows;
    } const cases[] = {
        {true, {}, {u"L1 | Listino base"_s, u"L2 | Listino rivenditori"_s, u"LX | Ingrosso"_s, u"P | Promozioni"_s}},
        {false, u"L"_s, {u"L1 | Listino base"_s, u"L2 | Listino rivenditori"_s, u"LX | Ingrosso"_s}},
        {true, u"P"_s, {u"P | Promozioni"_s, u"LX | Ingrosso"_s, u"L2 | Listino rivenditori"_s, u"L1 | Listino base"_s}},
        {false, u"P"_s, {u"P | Promozioni"_s}},
        {false, u"ing"_s, {u"Ingrosso | LX"_s}},
        {false, u"base"_s, {u"Listino base | L1"_s}},
        {false, u"zz"_s, {}},
    };
    showBound("Listini", u"Codice"_s, u"Descrizione"_s);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + (c.button ? " button" : " typed"));
        focusCombo();
        combo->txtSelContent()->setText(c.text);
        // A typed text is looked up with the timer on, as in use. For the button it is off, so
        // that the rows come from the click and not from a tick.
        combo->tmFieldHelp()->setEnabled(!c.button);
        // New for each round and filled only if a list opens, so for "zz" it stays empty and
        // matches the empty expectation.
        QStringList rows;

        vytest::withHelp([&] {
            if (c.button) QTest::mouseClick(combo->cmdRefSel(), Qt::LeftButton);
            else emit combo->tmFieldHelp()->Timer();
        }, [&](vytest::FieldHelp &help) { rows = vytest::helpRows(help); });

        EXPECT_EQ(rows, c.rows);
        EXPECT_TRUE(combo->SelectedOID().isNull()) << "a lookup selects nothing";
        leave();
    }
}

// A combo is a stop of its window's Tab order, both ways, and its caption's
// access key reaches it, as a text box's does.
TEST_P(DataSelectionCombo, TabShiftTabAndItsCaptionsAccessKeyEnterIt)
{
    auto *before = new QLineEdit(&form);
    before->setGeometry(250, 10, 200, 24);
    auto *caption = new QLabel(u"&Listino"_s, &form);
    caption->setGeometry(250, 50, 100, 24);
    // The buddy is the combo itself, so the access key also tests that the combo hands the focus
    // on to its inner text box.
    caption->setBuddy(combo);
    // The box named before was created last. These two calls fix the chain as before, combo, next,
    // so the results do not depend on the order of creation.
    QWidget::setTabOrder(before, combo);
    QWidget::setTabOrder(combo, next);
    showBound("Listini", u"Codice"_s, u"Descrizione"_s);

    // Puts the focus on a known control, sends one key press and returns the control that then has
    // it. Each check is thus independent of where the one before ended.
    const auto focusAfter = [&](QWidget *from, Qt::Key key, Qt::KeyboardModifiers mods) {
        from->setFocus();
        ui::testing::settle();
        ui::testing::personPresses(key, mods);
        return QApplication::focusWidget();
    };
    EXPECT_EQ(focusAfter(before, Qt::Key_Tab, Qt::NoModifier), combo->txtSelContent()) << "Tab";
    EXPECT_EQ(focusAfter(next, Qt::Key_Backtab, Qt::NoModifier), combo->txtSelContent()) << "Shift+Tab";
    EXPECT_EQ(focusAfter(combo->txtSelContent(), Qt::Key_Tab, Qt::NoModifier), next) << "Tab out of it";
    EXPECT_EQ(focusAfter(next, Qt::Key_L, Qt::AltModifier), combo->txtSelContent()) << "Alt+L";
}

// Runs each test of the fixture once per entry of kEngines, with engineName giving the suffix that
// tells the runs apart.
INSTANTIATE_TEST_SUITE_P(Engines, DataSelectionCombo, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
