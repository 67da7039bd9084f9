// The conflict window over a real clash: an article of one archive whose
// bar code belongs to another article of a second archive. Driven from the
// keyboard.

#include "kestrel_forms/common/frmConflictManager.h"
#include "kestrel_forms/dataform/frmDataForm.h"
#include "kestrel_forms/dataform/frmDataFormEx.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/tests/DataCopySupport.h"
#include "kestrel_forms/tests/FormsTestSupport.h"

#include "ui/data/DataGrid.h"
#include "ui/design/FormDesign.h"
#include "ui/plain/Buttons.h"
#include "ui/testing/UiTestSupport.h"

#include <QFile>
#include <QTest>

namespace {

using kforms::frmConflictManager;

using kftest::press;

/// The origin's A0002 (bar code 8000002) and, in the destination, P0001
/// holding that bar code: the clashing rows are P0001's.
class ConflictWindow : public kftest::ShopTest {
protected:
    // The second archive is made after the base fixture, since it is built on that fixture's db
    // and dir.
    void SetUp() override
    {
        ShopTest::SetUp();
        // A fatal failure inside the base SetUp returns from that function only; without this
        // check the lines below would go on with a fixture half built.
        if (HasFatalFailure()) return;
        target = std::make_unique<kftest::ShopArchive>(krxtSQLite, dir, QStringLiteral("destinazione.sqlite"), db);
        target->connection->ExecuteQueryDirectSys(
            QStringLiteral("INSERT INTO Articoli (OID, Codice, Descrizione, Prezzo, EAN) VALUES (7, 'P0001', "
                           "'Presente', 1, '8000002')"));
        // P0002 has a bar code of its own, 8000099, so it takes no part in the clash. It is the
        // row the destination starts on, which lets a test see whether the window has moved to
        // P0001.
        target->connection->ExecuteQueryDirectSys(
            QStringLiteral("INSERT INTO Articoli (OID, Codice, Descrizione, Prezzo, EAN) VALUES (8, 'P0002', "
                           "'Altro', 1, '8000099')"));
        // The clashing rows come from the target's connection, like the destination, but are
        // chosen by bar code: EAN 8000002 selects P0001 and leaves P0002 out.
        originRows = articoli()->GetDataSource(source->connection, QStringLiteral("Codice='A0002'"));
        destination = articoli()->GetDataSource(target->connection, QStringLiteral("Codice='P0002'"));
        conflicts = articoli()->GetDataSource(target->connection, QStringLiteral("EAN='8000002'"));
    }
    // The tests look up A0002 and A0003 in the source by code; with fewer articles a filter could
    // come back without rows.
    int articlesAtStart() const override { return 3; }

    /// Opens the window and runs `drive` once it is active.
    bool run(bool &useForAll, const std::function<void(frmConflictManager &)> &drive)
    {
        // Registered before ShowSelection, which returns only when the window has closed. Each
        // drive must therefore end with a key that closes it, Escape or a successful Alt+R, or the
        // test would hang here.
        kftest::whenShown<frmConflictManager>([&](frmConflictManager &w) {
            // ADD_FAILURE records the failure and goes on, so that drive still runs and the window
            // still gets its closing key.
            if (!QTest::qWaitForWindowActive(&w)) ADD_FAILURE() << "the window did not become active";
            drive(w);
        });
        frmConflictManager window;
        return window.ShowSelection(originRows, conflicts, destination, useForAll, nullptr);
    }

    // Declared before the recordsets, so it is destroyed after them: the fixture lets go of the
    // rows before the archive they were read from.
    std::unique_ptr<kftest::ShopArchive> target;
    std::shared_ptr<clsDataSource> originRows, destination, conflicts;
};

TEST_F(ConflictWindow, CancellingLeavesTheCallersChoiceAsItWas)
{
    // Both starting values are tried, because a window that wrote a fixed false on cancelling
    // would pass with false alone.
    for (bool given : {false, true}) {
        bool useForAll = given;

        const bool resolved = run(useForAll, [](frmConflictManager &w) {
            ui::controlNamed(&w, "chkAllSameConflit")->setFocus(); // ticked or cleared by Space
            press(w, Qt::Key_Space);
            press(w, Qt::Key_Escape);
        });

        EXPECT_FALSE(resolved);
        EXPECT_EQ(useForAll, given);
        EXPECT_EQ(destination->ColValueStr(QStringLiteral("Codice")), "P0002") << "the destination did not move";
    }
}

TEST_F(ConflictWindow, AssociatingPutsTheDestinationOnTheClashingRowAndTellsTheCheckBox)
{
    bool useForAll = false;
    QString heading;
    // The starting values are the opposite of what is expected below, so a drive that never ran
    // makes the test fail.
    bool gridsEnabledAtStart = false, changeEnabledAtStart = true;

    const bool resolved = run(useForAll, [&](frmConflictManager &w) {
        // The controls are read inside the drive: the window is a local of run() and no longer
        // exists when the expectations are checked.
        heading = ui::controlNamed(&w, "lblTableDescription")->property("text").toString();
        gridsEnabledAtStart = ui::controlNamed(&w, "dgSelections")->isEnabled();
        changeEnabledAtStart = ui::controlNamed(&w, "cmdChangeData")->isEnabled();
        ui::controlNamed(&w, "chkAllSameConflit")->setFocus();
        press(w, Qt::Key_Space);               // "Risolvi tutti i conflitti dello stesso tipo"
        press(w, Qt::Key_R, Qt::AltModifier);  // "&Risolvi"
    });

    EXPECT_TRUE(resolved);
    EXPECT_TRUE(useForAll);
    EXPECT_EQ(heading, "Conflitto in Articoli");
    EXPECT_TRUE(gridsEnabledAtStart);
    EXPECT_FALSE(changeEnabledAtStart);
    // The recordset was opened on P0002, so P0001 here can only come from the window. Associating
    // moves the destination and leaves no row change pending on it.
    EXPECT_EQ(destination->ColValueStr(QStringLiteral("Codice")), "P0001");
    EXPECT_FALSE(destination->RowChanging(false, false));
}

TEST_F(ConflictWindow, ChoosingToModifyEnablesTheEditAndResolvingFirstOpensIt)
{
    // The row form the setting chooses: the classic one, or the extended one.
    for (const bool extended : {false, true}) {
        SCOPED_TRACE(extended ? "extended form" : "classic form");
        kforms::clsKestrelForm::Implicit()->setUseExendedForms(extended);
        bool useForAll = false;
        bool selectionsEnabled = true, changeEnabled = false, stillOpen = false;
        bool formShown = false, addingInForm = false;
        QString codeInForm;
        // Nothing edited yet: the data form opens on the destination's new
        // row copied from the origin; the user leaves it.
        const auto leave = [&](QWidget &form) {
            // Runs while the conflict window is still open beneath the data form. It reads the
            // destination recordset itself, which is the one the form is adding to.
            if (!QTest::qWaitForWindowActive(&form)) ADD_FAILURE() << "the data form did not become active";
            ui::testing::settle();
            formShown = true;
            addingInForm = destination->RowAdding();
            codeInForm = destination->ColValueStr(QStringLiteral("Codice"));
            // The answer is queued before Escape, so that the question raised by leaving the form
            // finds it ready.
            prompts->answerMsgBox(ui::vbYes);
            QTest::keyClick(&form, Qt::Key_Escape);
            ui::testing::settle();
        };

        const bool resolved = run(useForAll, [&](frmConflictManager &w) {
            // Choosing to modify swaps the two halves of the window: the grid of clashing rows
            // goes off and the change button comes on, the reverse of the state at opening.
            press(w, Qt::Key_M, Qt::AltModifier); // "&Modifica i dati di origine ..."
            selectionsEnabled = ui::controlNamed(&w, "dgSelections")->isEnabled();
            changeEnabled = ui::controlNamed(&w, "cmdChangeData")->isEnabled();
            // The form's driver has to be waiting before Alt+R, the key that opens the form. Only
            // the class the setting selects is waited for, so the wrong form would leave formShown
            // false.
            if (extended) kftest::whenShown<kforms::frmDataFormEx>(leave);
            else kftest::whenShown<kforms::frmDataForm>(leave);
            press(w, Qt::Key_R, Qt::AltModifier);
            stillOpen = w.isVisible();
            press(w, Qt::Key_Escape);
        });

        // Leaving the form without saving resolves nothing: the conflict window stays up until its
        // own Escape, and the call reports false.
        EXPECT_FALSE(resolved);
        EXPECT_FALSE(selectionsEnabled);
        EXPECT_TRUE(changeEnabled);
        EXPECT_TRUE(stillOpen);
        EXPECT_TRUE(formShown);
        EXPECT_TRUE(addingInForm);
        EXPECT_EQ(codeInForm, "A0002");
    }
    // The entry object is shared, so the setting outlives this test. The loop already ends on
    // true; setting it here keeps that so if the list of cases is reordered.
    kforms::clsKestrelForm::Implicit()->setUseExendedForms(true);
}

TEST_F(ConflictWindow, ARowThatIsNotInTheDestinationCannotBeAssociatedAndTheWindowStays)
{
    // Rows of the origin, not of the destination, offered as the clashing ones.
    conflicts = articoli()->GetDataSource(source->connection, QStringLiteral("Codice='A0003'"));
    bool useForAll = false;
    bool stillOpen = false;

    const bool resolved = run(useForAll, [&](frmConflictManager &w) {
        press(w, Qt::Key_R, Qt::AltModifier);
        stillOpen = w.isVisible();
        press(w, Qt::Key_Escape);
    });

    EXPECT_FALSE(resolved);
    EXPECT_TRUE(stillOpen);
    // Stops the test here when no message was shown, since front() on an empty list is undefined.
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_TRUE(prompts->msgBoxes().front().prompt.contains(
        QStringLiteral("L'elemento selezionato non è stato trovato nella destinazione")))
        << prompts->msgBoxes().front().prompt.toStdString();
}

TEST_F(ConflictWindow, TheWindowIsLaidOutWellAndKeptAsAPicture)
{
    bool useForAll = false;
    QStringList faults;
    QString picture, heading;
    int originRowsShown = 0, clashingRowsShown = 0;
    // Both start as true and are expected false, so they cannot pass unless the drive has read
    // them.
    bool changeEnabled = true, allTicked = true;

    run(useForAll, [&](frmConflictManager &w) {
        faults = ui::testing::layoutFaults(&w);
        picture = ui::testing::saveWindowArtifact(&w, QStringLiteral("frmConflictManager.png"));
        heading = ui::controlNamed(&w, "lblTableDescription")->property("text").toString();
        originRowsShown = ui::control<ui::DataGrid>(&w, "dgOrigin")->ApproxCount();
        clashingRowsShown = ui::control<ui::DataGrid>(&w, "dgSelections")->ApproxCount();
        changeEnabled = ui::controlNamed(&w, "cmdChangeData")->isEnabled();
        allTicked = ui::control<ui::CheckBox>(&w, "chkAllSameConflit")->isChecked();
        press(w, Qt::Key_Escape);
    });

    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QFile::exists(picture));
    // The clash as the window opens on it: the origin's A0002 above, the
    // destination's P0001 holding its bar code below, nothing chosen yet.
    EXPECT_EQ(heading, "Conflitto in Articoli");
    // One row each: Codice='A0002' selects a single article of the origin, and EAN='8000002'
    // selects P0001 but not P0002.
    EXPECT_EQ(originRowsShown, 1);
    EXPECT_EQ(clashingRowsShown, 1);
    EXPECT_FALSE(changeEnabled);
    EXPECT_FALSE(allTicked);
}

} // namespace
