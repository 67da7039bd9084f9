// The extended data form on both engines, driven as a person would: the
// article opened through the dispatcher shows its fields on the panel,
// confirm writes what was typed and commits the form's own transaction,
// exit after changes asks and rolls back, apply stores and stays, a
// caller's transaction is left to the caller, F5 and F6 walk the rows.

#include "ExtendedFormFixture.h"

#include "kestrel_forms/dataform/dataFormEx_p.h"
#include "kestrel_forms/dataform/frmDataFormEx.h"
#include "kestrel_forms/entry/clsDefFormFunctions.h"
#include "kestrel_forms/entry/itfFormFunctions.h"

#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel/ctlVyDataPanel.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/itfDefCurrency.h"
#include "util/modGlobal_sql.h"

#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"

#include "os/UserSettings.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace dftest;
using kforms::clsDefFormFunction;
using kforms::clsDefFormFunctions;
using kforms::itfFormFunctions;


// The transaction level is checked at two moments, because the form both begins and commits it: 1
// is read while the form is open, 0 after edit has returned.
TEST_P(ExtendedForm, ConfirmWritesWhatWasTypedCommitsTheFormsOwnLevelAndReturnsTheOID)
{
    // -1 differs from the expected 1, so a callback that never ran fails the check instead of
    // passing by accident.
    int levelWhileOpen = -1;
    QString caption;
    const com::Variant oid = edit([&](kforms::frmDataFormEx &form) {
        caption = form.Caption();
        // The tab takes the focus out of the field, so the text has gone through the field's own
        // leaving before the button is clicked.
        typeInto(form, "Descrizione", QStringLiteral("Vite da legno 4x45{TAB}"));
        levelWhileOpen = cn->TransStartedCount();
        click(form.impl().cmdOk);
    });

    EXPECT_EQ(caption, QStringLiteral("[ DATI ] - ") + table("Articoli")->PresentationName(false));
    EXPECT_EQ(levelWhileOpen, 1) << "the form edits inside a transaction of its own";
    EXPECT_EQ(cn->TransStartedCount(), 0);
    EXPECT_TRUE(modGlobal::IsSameValue(oid, article));
    EXPECT_EQ(stored("Descrizione").toString(), QStringLiteral("Vite da legno 4x45"));
    EXPECT_TRUE(prompts->msgBoxes().empty()) << messages(*prompts).join(QLatin1Char('\n')).toStdString();
}

// The two answers are taken in order: the first Esc meets No and the form stays, the second meets
// Yes and it closes. The typed change is what makes Esc ask at all; in the apply test, where
// nothing is pending any more, Esc closes without a box.
TEST_P(ExtendedForm, ExitAfterChangesAsksWithNoAsDefaultThenRollsBackWhenTheUserAgrees)
{
    prompts->answerMsgBox(ui::vbNo);
    prompts->answerMsgBox(ui::vbYes);
    bool openAfterNo = false;
    const com::Variant oid = edit([&](kforms::frmDataFormEx &form) {
        typeInto(form, "Descrizione", QStringLiteral("Cambiata{TAB}"));
        type(QStringLiteral("{ESC}"));
        // Read between the two Esc keys, the one moment when the effect of No can be seen; after
        // the second the form is gone.
        openAfterNo = form.isVisible();
        type(QStringLiteral("{ESC}"));
    });

    EXPECT_TRUE(openAfterNo);
    // An edit that was given up is told to the opener by an empty OID.
    EXPECT_TRUE(oid.isEmpty());
    ASSERT_EQ(prompts->msgBoxes().size(), 2u);
    // The long warning goes with a form that owns its transaction. Inside a caller's transaction
    // the question is its first sentence alone, as the next test shows.
    EXPECT_EQ(prompts->msgBoxes()[0].prompt,
              QStringLiteral("Annullare le modifiche ?\r\rN.B.: Tutte le variazioni effettuate all'interno di questa "
                             "maschera verranno annullate..."));
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    EXPECT_EQ(stored("Descrizione").toString(), QStringLiteral("Vite da legno 4x40"));
    EXPECT_EQ(cn->TransStartedCount(), 0);
}

// The same change and Esc as in the test before, but with one level already open. The form joins
// that level, so the count reads 1 before, during and after; a level of its own would show as 2.
TEST_P(ExtendedForm, InsideTheCallersTransactionOnlyTheFormsOwnWorkEnds)
{
    // This has to come before edit, since the form must find the transaction already open when it
    // is shown.
    cn->BeginTrans(true);
    prompts->answerMsgBox(ui::vbYes);
    int levelWhileOpen = -1;
    edit([&](kforms::frmDataFormEx &form) {
        levelWhileOpen = cn->TransStartedCount();
        typeInto(form, "Descrizione", QStringLiteral("Cambiata{TAB}"));
        type(QStringLiteral("{ESC}"));
    });

    EXPECT_EQ(levelWhileOpen, 1) << "no level of its own inside the caller's";
    EXPECT_EQ(cn->TransStartedCount(), 1) << "the caller's transaction is the caller's to end";
    ASSERT_EQ(messages(*prompts), QStringList{QStringLiteral("Annullare le modifiche ?")});
    // The test ends the level it began; the form has only undone its own changes and left the
    // count at 1.
    cn->RollbackTrans(true);
}

// F3 stores without closing, so three things are told apart: the window still open, the row
// already written, and the later Esc with nothing left to ask about. The stored text survives that
// Esc although the OID comes back empty.
TEST_P(ExtendedForm, ApplyStoresTheRowAndStaysExitThenReturnsNoOID)
{
    QString afterApply;
    bool openAfterApply = false;
    const com::Variant oid = edit([&](kforms::frmDataFormEx &form) {
        typeInto(form, "Descrizione", QStringLiteral("Applicata{TAB}"));
        type(QStringLiteral("{F3}"));
        openAfterApply = form.isVisible();
        // Read before Esc, so the value can only come from the apply and not from anything done at
        // closing.
        afterApply = stored("Descrizione").toString();
        type(QStringLiteral("{ESC}"));
    });

    EXPECT_TRUE(openAfterApply);
    EXPECT_EQ(afterApply, QStringLiteral("Applicata"));
    EXPECT_TRUE(oid.isEmpty()) << "apply confirms nothing to the opener";
    EXPECT_EQ(stored("Descrizione").toString(), QStringLiteral("Applicata"));
    EXPECT_TRUE(prompts->msgBoxes().empty()) << messages(*prompts).join(QLatin1Char('\n')).toStdString();
}

// Starting on A001, the first F5 goes to A002 and the second finds no further row, so it stays and
// gives the end message. The first F6 returns to A001 and the second stays there with the start
// message. That gives four codes but two messages.
TEST_P(ExtendedForm, F5AndF6WalkTheRowsAndStopAtTheEndsWithAMessage)
{
    QStringList codes;
    edit(
        [&](kforms::frmDataFormEx &form) {
            editorOf(form, "Descrizione")->setFocus();
            for (const char *key : {"{F5}", "{F5}", "{F6}", "{F6}"}) {
                type(QString::fromUtf8(key));
                // The code is taken after each key, so a press that moves nowhere shows as a
                // repeated code.
                codes << shownIn(form, "Codice");
            }
            type(QStringLiteral("{ESC}"));
        },
        true);

    EXPECT_EQ(codes, (QStringList{"A002", "A002", "A001", "A001"}));
    EXPECT_EQ(messages(*prompts), (QStringList{"Raggiunto la fine dei dati.", "Raggiunto l'inizio dei dati."}));
}

TEST_P(ExtendedForm, AddRowWithInitialValuesWritesTheNewRow)
{
    QString caption, shownCode;
    // The callback is registered before AddRow is called, because AddRow shows the form and
    // returns the OID only when the form is done.
    whenShown([&](kforms::frmDataFormEx &form) {
        caption = form.Caption();
        shownCode = shownIn(form, "Codice");
        typeInto(form, "Descrizione", QStringLiteral("Tassello 8{TAB}"));
        click(form.impl().cmdOk);
    });
    // The condition 1=0 matches no row, so the data source opens empty and the added row is the
    // first it holds.
    auto ds = table("Articoli")->GetDataSource(cn, QStringLiteral("1=0"));
    // The list alternates column name and value: Codice with A003, the parent column with the
    // family, Categoria with the category. An odd number of entries would leave a name without its
    // value.
    const com::Variant oid = forms()->GetDataForm(ds)->AddRow(
        {com::Variant(QStringLiteral("Codice")), com::Variant(QStringLiteral("A003")),
         com::Variant(table("Articoli")->ParentOIDColumnName()), family, com::Variant(QStringLiteral("Categoria")),
         category});

    EXPECT_TRUE(caption.startsWith(QStringLiteral("[  N U O V O  ] - "))) << caption.toStdString();
    // The code was read before any typing, so it comes from the initial values and not from the
    // keyboard.
    EXPECT_EQ(shownCode, QStringLiteral("A003"));
    EXPECT_FALSE(oid.isEmpty());
    EXPECT_EQ(stored("Descrizione", "A003").toString(), QStringLiteral("Tassello 8"));
    EXPECT_EQ(cn->TransStartedCount(), 0);
    EXPECT_TRUE(prompts->msgBoxes().empty()) << messages(*prompts).join(QLatin1Char('\n')).toStdString();
}

TEST_P(ExtendedForm, EditRowOnAnArticleIsLaidOutWellAndKeptAsAPicture)
{
    QStringList faults;
    // Each flag starts as the opposite of what is expected below, so a callback that never ran
    // makes all three checks fail.
    bool applyShown = false, autoShown = true, seekEnabled = false;
    edit(
        [&](kforms::frmDataFormEx &form) {
            auto &f = form.impl();
            applyShown = f.cmdApply->isVisible();
            autoShown = f.chkAuto->isVisible();
            seekEnabled = f.cmdSeekDown->isEnabled();
            // Half a second is 500 ms, so 600 leaves 100 ms to spare. With a shorter wait the
            // faults would be measured on the old layout.
            QTest::qWait(600); // the panel lays itself out half a second after it was resized
            focusField(form, "Prezzo");
            // The lines' widgets keep room for the pen beyond the window's
            // and the bar's edges they stand on.
            for (const QString &fault : ui::testing::layoutFaults(&form))
                if (!fault.startsWith(QLatin1String("ln"))) faults << fault;
            // The engine's name is part of the file name, so the run on one engine does not
            // overwrite the picture of the other.
            ui::testing::saveWindowArtifact(&form, QStringLiteral("dataformex-article-%1.png").arg(GetParam().name));
            type(QStringLiteral("{ESC}"));
        },
        true);

    EXPECT_TRUE(applyShown);
    EXPECT_FALSE(autoShown) << "assisted entry is offered only when adding";
    EXPECT_TRUE(seekEnabled);
    // The list itself is compared, not its size, so a failure prints the text of each fault.
    EXPECT_EQ(faults, QStringList());
}

// The form is opened twice: the first opening changes the presentation and the width, the second
// shows what was remembered. The first values are read before the tools menu is used, or they
// would already show the change.
TEST_P(ExtendedForm, APresentationChoiceIsKeptForTheTableAndThePlaceForTheContext)
{
    bool aggregatedFirst = false, aggregatedNext = true;
    double widthStored = 0;
    // The choice is queued before the click on the tools button, because the menu asks for its
    // answer while that click is still being handled.
    popups->choose(QStringLiteral("mnuAggregate"));
    edit([&](kforms::frmDataFormEx &form) {
        aggregatedFirst = form.impl().cdpControls->AggregateFields();
        click(form.impl().cmdTools);
        form.setWidth(9000);
        ui::testing::settle();
        // The width is read back from the form after settling, so the later comparison does not
        // depend on 9000 having been kept exactly.
        widthStored = form.Width();
        type(QStringLiteral("{ESC}"));
    });
    double widthNext = 0;
    edit([&](kforms::frmDataFormEx &form) {
        aggregatedNext = form.impl().cdpControls->AggregateFields();
        widthNext = form.Width();
        type(QStringLiteral("{ESC}"));
    });

    ASSERT_EQ(popups->calls().size(), 1u);
    EXPECT_EQ(popups->calls()[0].menu, QStringLiteral("mnuTools"));
    EXPECT_TRUE(aggregatedFirst) << "a table never configured opens aggregated";
    EXPECT_FALSE(aggregatedNext);
    EXPECT_EQ(vb::GetSetting(QStringLiteral("KestrelForm"), table("Articoli")->ObjectName(), QStringLiteral("AggregrateForm")),
              QStringLiteral("0"));
    EXPECT_EQ(widthNext, widthStored) << "the size comes back for the table's row form";
}

TEST_P(ExtendedForm, AStoredOptionThatIsNoNumberIsToldAndTheFormDoesNotOpen)
{
    // The bad value must be stored before the form is asked for, since the options are read while
    // it opens.
    vb::SaveSetting(QStringLiteral("KestrelForm"), table("Articoli")->ObjectName(), QStringLiteral("RightLabelAlign"),
                    QStringLiteral("abc"));
    prompts->answerMsgBox(ui::vbNo);

    // EditRow is called directly, with no callback to drive a window, because the form is expected
    // to fail before it can be used.
    const com::Variant oid = forms()->GetDataForm(articles())->EditRow(false);

    EXPECT_TRUE(oid.isEmpty());
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_TRUE(prompts->msgBoxes()[0].prompt.startsWith(QStringLiteral("Errore in modifica dati \r")))
        << prompts->msgBoxes()[0].prompt.toStdString();
    // An opening that fails must leave no transaction behind, or later work on the connection
    // would run inside it.
    EXPECT_EQ(cn->TransStartedCount(), 0);
    EXPECT_EQ(stored("Descrizione").toString(), QStringLiteral("Vite da legno 4x40"));
}

// Enter is typed in the same string as the text, with no tab and no click. That one key therefore
// has to take the text out of the editor and confirm the row as well.
TEST_P(ExtendedForm, EnterOnTheChangedRowConfirmsThroughTheFormAndReturnsTheOID)
{
    const com::Variant oid = edit([&](kforms::frmDataFormEx &form) {
        typeInto(form, "Descrizione", QStringLiteral("Vite da legno 5x50{ENTER}"));
    });

    EXPECT_TRUE(modGlobal::IsSameValue(oid, article));
    EXPECT_EQ(stored("Descrizione").toString(), QStringLiteral("Vite da legno 5x50"));
    EXPECT_EQ(cn->TransStartedCount(), 0);
    EXPECT_TRUE(prompts->msgBoxes().empty()) << "the form, not the panel, confirms: no question";
}

TEST_P(ExtendedForm, F2OpensTheMenuOfTheFieldsFunctionKind)
{
    struct Case {
        const char *field;
        const char *menu; // empty: no menu
    };
    const Case cases[] = {
        {"Codice", "mnuIndexCodeFunc"},     // a short code column takes progressive codes
        {"Prezzo", "mnuCurrencyFunc"},      // numbers: calculator, percentage, conversion
        {"Costo", "mnuCurrencyFunc"},
        {"Descrizione", ""},                // a text under 128 characters has none
    };
    QStringList menus;
    edit([&](kforms::frmDataFormEx &form) {
        for (const Case &c : cases) {
            // The number of menus opened so far tells "no menu" from "the last menu again". Before
            // Descrizione it is 3 and stays 3, so an empty name is noted rather than the
            // mnuCurrencyFunc left by Costo.
            const size_t before = popups->calls().size();
            focusField(form, c.field);
            type(QStringLiteral("{F2}"));
            menus << (popups->calls().size() > before ? popups->calls().back().menu : QString());
        }
        type(QStringLiteral("{ESC}"));
    });

    QStringList expected;
    // The expected list is built from the same table, so adding a case keeps both lists equal in
    // length and order.
    for (const Case &c : cases) expected << QString::fromLatin1(c.menu);
    EXPECT_EQ(menus, expected);
}

TEST_P(ExtendedForm, APercentageFromAFormulaAndAnAmountInTheConversionCurrencyReachThePrice)
{
    db->setCurrencyConversion(std::make_shared<curLira>());
    // Each percentage works on what the ones before left of 100: 10 leaves 90, 5% of 90 adds 4.5
    // to make 14.5 and leaves 85.5, and -2% of 85.5 takes away 1.71, giving 12.79.
    prompts->answerInputBox(QStringLiteral("10+5-2"));
    popups->choose(QStringLiteral("mnuCalcPercFormula"));
    QString percentage;
    com::Variant afterPercentage;
    const com::Variant oid = edit([&](kforms::frmDataFormEx &form) {
        focusField(form, "Prezzo");
        type(QStringLiteral("{F2}"));
        percentage = shownIn(form, "Prezzo");
        type(QStringLiteral("{TAB}"));
        // Read after the tab, which carries the shown text into the data source; before it, only
        // the editor is known to hold the new value.
        afterPercentage = form.DataSource()->ColValue(com::Variant(QStringLiteral("Prezzo")));
        // 19362,70 lire make 10 euro exactly.
        prompts->answerInputBox(QStringLiteral("19362,70"));
        // The second answer and choice are queued only now, after the first F2 has used up its
        // own.
        popups->choose(QStringLiteral("mnuCurrencySetFrom"));
        focusField(form, "Prezzo");
        type(QStringLiteral("{F2}"));
        click(form.impl().cmdOk);
    });

    // 10 then 5 then -2 as successive percentages: 10, 14.5, 12.79; one decimal.
    EXPECT_EQ(percentage, QStringLiteral("12,8"));
    EXPECT_DOUBLE_EQ(afterPercentage.toDouble(), 12.8);
    EXPECT_FALSE(oid.isEmpty());
    // The fixed rate is 1936.27 lire to the euro, so 19362.70 / 1936.27 = 10. This replaces the
    // 12.8 set earlier, and it is stored although no tab followed the second F2.
    EXPECT_DOUBLE_EQ(stored("Prezzo").toDouble(), 10.0);
    ASSERT_EQ(prompts->inputBoxes().size(), 2u);
    EXPECT_EQ(prompts->inputBoxes()[0].title, QStringLiteral("PERCENTUALE FORMULA"));
    EXPECT_EQ(prompts->inputBoxes()[1].prompt,
              QStringLiteral("Specificare l'importo in Lire da impostare nel campo\r\r<Prezzo>"));
}

TEST_P(ExtendedForm, TheFocusComesBackToTheLastFieldAndALabelClickTakesItsField)
{
    QString backByTab, byLabel, afterPageDown;
    edit([&](kforms::frmDataFormEx &form) {
        auto &f = form.impl();
        focusField(form, "Costo");
        // The focus is moved to a button outside the panel, so that the next tab enters the panel
        // from outside and has to choose a field.
        f.cmdTools->setFocus();
        ui::testing::settle();
        type(QStringLiteral("{TAB}"));
        backByTab = f.cdpControls->LastActiveFieldName();
        // An editor may be made of several widgets, with the focus on an inner one, so the editor
        // itself or any child of it is accepted.
        const bool onCosto = QApplication::focusWidget() == editorOf(form, "Costo")
                             || editorOf(form, "Costo")->isAncestorOf(QApplication::focusWidget());
        EXPECT_TRUE(onCosto) << "entering the panel lands on the field worked in last";
        for (QLabel *label : f.cdpControls->findChildren<QLabel *>(QStringLiteral("alblCtrl"))) {
            // The caption may carry an ampersand marking its shortcut letter, which is removed
            // before comparing. The labels share one object name, so the text is what finds the
            // right one.
            if (label->isVisible() && label->text().remove(QLatin1Char('&')) == QLatin1String("Descrizione")) {
                QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(3, 3));
                ui::testing::settle();
            }
        }
        byLabel = f.cdpControls->LastActiveFieldName();
        type(QStringLiteral("{PGDN}"));
        afterPageDown = f.cdpControls->LastActiveFieldName();
        type(QStringLiteral("{ESC}"));
    });

    EXPECT_EQ(backByTab, QStringLiteral("Costo"));
    EXPECT_EQ(byLabel, QStringLiteral("Descrizione"));
    EXPECT_NE(afterPageDown, QStringLiteral("Descrizione")) << "a page down moves ten stops on, or to the last editor";
    // An empty name would also differ from Descrizione, so the check above could pass with no
    // field active at all.
    EXPECT_FALSE(afterPageDown.isEmpty());
}

// The application's handler: a red description, a function for the articles.
class ShopFunctions final : public itfFormFunctions {
public:
    // The first text is the function's key and the last its caption: the form's list shows "Scheda
    // articolo", while the request and the stored setting carry "Scheda". The table must have been
    // assigned before this runs, as it is null until then.
    void DefineFunctions(std::shared_ptr<clsDefFormFunctions> &fns) override
    {
        fns->Add(QStringLiteral("Scheda"), articles, QStringLiteral("Scheda articolo"));
    }
    // The request is only recorded; the function, data source and panel are left as they were
    // passed in.
    void OnRequestFunction(std::shared_ptr<clsDefFormFunction> &function, DataSourcePtr &ds, PanelPtr &panel) override
    {
        requested << function->name();
        withPanel = bool(panel);
        seen = ds;
    }
    void OnBuildDataPanel(DataSourcePtr &, const PanelPtr &, const QString &group, QString &, bool &) override
    {
        groups << group;
    }
    void OnBuildDataPanelField(const PanelPtr &, const QString &field, bool, bool, bool, int32_t &, int32_t &back,
                               bool &, bool &, bool &) override
    {
        // The colour keeps red in its lowest byte, so 0x000000FF is pure red, read back in the
        // test as QColor(255, 0, 0). Other fields keep the colour they came with.
        if (field == QLatin1String("Descrizione")) back = 0x000000FF;
    }
    std::shared_ptr<clsTable> articles;
    QStringList requested, groups;
    bool withPanel = false;
    DataSourcePtr seen;
};

TEST_P(ExtendedForm, TheApplicationsFormFunctionsBuildThePanelAndRunFromTheList)
{
    auto handler = std::make_shared<ShopFunctions>();
    handler->articles = table("Articoli");
    const auto entry = forms();
    // The handler is installed before the form opens, because it takes part both in filling the
    // list and in building the panel.
    entry->setFormFunctionsInterface(handler);
    QStringList offered;
    QColor description;
    edit([&](kforms::frmDataFormEx &form) {
        auto &f = form.impl();
        for (int i = 0; i < f.cboFunctions->count(); ++i) offered << f.cboFunctions->itemText(i);
        description = editorOf(form, "Descrizione")->palette().color(QPalette::Base);
        // The test selects nothing in the list first; the single function offered is the one that
        // runs.
        click(f.cmdExecuteFunction);
        type(QStringLiteral("{ESC}"));
    });
    // The entry gives up the handler once the form has closed. The local pointer keeps it alive
    // for the checks on what it recorded.
    entry->setFormFunctionsInterface(nullptr);

    EXPECT_EQ(offered, QStringList{QStringLiteral("Scheda articolo")});
    EXPECT_EQ(description, QColor(255, 0, 0)) << "the handler's colour shows";
    EXPECT_FALSE(handler->groups.isEmpty()) << "the panel's building reaches the handler";
    EXPECT_EQ(handler->requested, QStringList{QStringLiteral("Scheda")});
    EXPECT_TRUE(handler->withPanel);
    EXPECT_EQ(vb::GetSetting(QStringLiteral("KestrelForm"), table("Articoli")->ObjectName(), QStringLiteral("LastFunction")),
              QStringLiteral("Scheda"));
}

/// The close the user sends while the form's confirmation is still at
/// work: from inside the row's writing, the row written, the confirmation
/// not over. Twice when `twice`; whether the window was still open after.
void closeWhileWriting(kforms::frmDataFormEx &form, std::shared_ptr<int> &token, bool twice, bool &openAfter)
{
    // The counter is on the heap and shared with the handler, because the handler runs long after
    // this function has returned and must keep its count from one call to the next.
    auto closes = std::make_shared<int>(0);
    form.DataSource()->Events()->OnExAfterUpdateRow.connect(token, [&form, &openAfter, twice, closes](clsDataSource &, bool, bool, bool) {
        // Only the first row written triggers the closing; a later update passes through, so the
        // number of questions stays as the test planned it.
        if ((*closes)++ > 0) return;
        form.close();
        if (twice) form.close();
        // Taken inside the handler, while the confirmation is still waiting for it to return.
        // After edit the window is closed in both tests, and the difference could no longer be
        // seen.
        openAfter = form.isVisible();
    });
}

// The warning about losing all changes belongs here too, since in both tests the form runs in a
// transaction of its own.
const QString kUnfinished = QStringLiteral("L'operazione corrente non risulta ancora completata...\r\r"
                                           "Annullare le modifiche ?\r\r"
                                           "N.B.: Tutte le variazioni effettuate all'interno di questa maschera verranno annullate...");

// Closing while the confirmation runs is refused with the question of an
// operation not completed (No as default); No lets the confirmation end
// and the form close with the row written and its transaction committed.
TEST_P(ExtendedForm, ClosingWhileTheConfirmationRunsIsRefusedAndTheConfirmationEnds)
{
    prompts->answerMsgBox(ui::vbNo);
    bool openAfter = false;
    auto token = std::make_shared<int>(0);
    const com::Variant oid = edit([&](kforms::frmDataFormEx &form) {
        // The handler is connected before OK is clicked, because the row's writing, and with it
        // the close, happens inside that click.
        closeWhileWriting(form, token, false, openAfter);
        typeInto(form, "Descrizione", QStringLiteral("Vite da legno 4x45{TAB}"));
        click(form.impl().cmdOk);
    });

    EXPECT_TRUE(openAfter) << "closing was refused";
    EXPECT_EQ(messages(*prompts), QStringList{kUnfinished});
    ASSERT_FALSE(prompts->msgBoxes().empty());
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    // A refused close does not turn the confirmation into a cancel: the opener still receives the
    // article's OID.
    EXPECT_TRUE(modGlobal::IsSameValue(oid, article));
    EXPECT_EQ(stored("Descrizione").toString(), QStringLiteral("Vite da legno 4x45"));
    EXPECT_EQ(cn->TransStartedCount(), 0);
}

// Yes asks the work to stop and the window stays; closed again, the form
// offers to leave without waiting, and Yes closes it at once: the row the
// confirmation wrote is kept and the form's transaction still ends.
TEST_P(ExtendedForm, ASecondCloseAfterAStopRequestLeavesAtOnceAndTheWrittenRowIsKept)
{
    // The answers are used in order, one for each close: the first Yes only asks for a stop and
    // keeps the window, the second lets it go.
    prompts->answerMsgBox(ui::vbYes);   // stop the operation
    prompts->answerMsgBox(ui::vbYes);   // Vuoi uscire senza attendere ?
    // It starts true because false is expected, so a handler that never ran would be noticed.
    bool openAfter = true;
    auto token = std::make_shared<int>(0);
    const com::Variant oid = edit([&](kforms::frmDataFormEx &form) {
        closeWhileWriting(form, token, true, openAfter);
        typeInto(form, "Descrizione", QStringLiteral("Vite da legno 4x45{TAB}"));
        click(form.impl().cmdOk);
    });

    EXPECT_FALSE(openAfter) << "the second close went through";
    EXPECT_EQ(messages(*prompts), (QStringList{kUnfinished, QStringLiteral("Vuoi uscire senza attendere ?")}));
    ASSERT_EQ(prompts->msgBoxes().size(), 2u);
    // No is again the default button, but the icon is an exclamation mark where the first question
    // has a question mark.
    EXPECT_EQ(prompts->msgBoxes()[1].style, ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2);
    // Although the window went away in the middle of the work, the confirmation ran to its end and
    // returned the OID as usual.
    EXPECT_TRUE(modGlobal::IsSameValue(oid, article));
    EXPECT_EQ(stored("Descrizione").toString(), QStringLiteral("Vite da legno 4x45"));
    EXPECT_EQ(cn->TransStartedCount(), 0) << "the form's own transaction ended after the window closed";
}

// GoogleTest runs a TEST_P only where its suite is instantiated: each test of this suite runs once
// for every value in kEngines, under a name made by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, ExtendedForm, ::testing::ValuesIn(kEngines), kftest::engineName);

} // namespace
