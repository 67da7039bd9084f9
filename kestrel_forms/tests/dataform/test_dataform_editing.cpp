// The classic data form's row life, driven from the keyboard on both
// engines: what is typed reaches the row, confirm writes it and commits the
// form's own transaction level, exit drops changes after the user agrees, a
// caller's transaction is left to the caller, an empty required field holds
// the confirmation, a duplicate code is caught while typing.

#include "DataFormArchive.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/entry/frmDataGrid.h"

#include "vy_command/ctlVyCommand.h"

#include "connection/clsConnection.h"
#include "util/modGlobal_sql.h"

#include "ui/data/MaskEdBox.h"

#include <QLineEdit>

namespace {

using namespace dftest;

// Sends a person's keystrokes through an open data form, then compares what the form returned,
// what the archive holds and which message boxes were raised. Each test hands a lambda to
// editArticle or addArticle; it runs while the form is on screen, and the checks on stored data
// follow once the call has returned. Answers to message boxes are queued in prompts before the key
// or click that raises the question, and are taken in that order. Form and test share one
// connection, so its count of open transactions shows whether the form closed the levels it began
// and left the caller's alone.
class DataFormEditing : public DataFormArchive {
protected:
    // The drive is registered first because AddRow hands back its result only when the form is
    // done; keys sent after it would find no form.
    com::Variant addArticle(std::function<void(kforms::frmDataForm &)> drive)
    {
        whenFormShown(std::move(drive));
        // The condition 1=0 holds for no row, so the form gets the table's columns but no stored
        // article.
        auto ds = table("Articoli")->GetDataSource(cn, QStringLiteral("1=0"));
        return forms()->GetDataForm(ds)->AddRow({com::Variant(QStringLiteral("@InvertParent@")), com::Variant(false)});
    }
};

TEST_P(DataFormEditing, ConfirmWritesWhatWasTypedCommitsTheFormsOwnLevelAndReturnsTheOID)
{
    // Starts at -1, a count no connection reports, so a drive that never ran fails the comparison
    // with 1.
    int levelWhileOpen = -1;
    const com::Variant oid = editArticle([&](kforms::frmDataForm &form) {
        // Read inside the drive because the level exists only while the form is open; after the
        // call the same count must be 0 again.
        levelWhileOpen = cn->TransStartedCount();
        clickLabel(form, "Prezzo");
        type(QStringLiteral("12,50"));
        clickLabel(form, "Descrizione");
        // The text typed replaces the old description, and the closing ~ is the Enter key, which
        // confirms the form and is not stored: the row ends up with "Vite da legno 4x45".
        type(QStringLiteral("Vite da legno 4x45~"));
    });

    EXPECT_EQ(levelWhileOpen, 1) << "the form edits inside a transaction of its own";
    EXPECT_EQ(cn->TransStartedCount(), 0);
    EXPECT_TRUE(modGlobal::IsSameValue(oid, article));
    EXPECT_EQ(stored("Descrizione").toString(), QStringLiteral("Vite da legno 4x45"));
    EXPECT_DOUBLE_EQ(stored("Prezzo").toDouble(), 12.5);
    EXPECT_TRUE(prompts->msgBoxes().empty()) << messages(*prompts).join(QLatin1Char('\n')).toStdString();
}

TEST_P(DataFormEditing, ExitAfterChangesAsksThenRollsBackWhenTheUserAgrees)
{
    // The first {ESC} takes No and leaves the form open, the second takes Yes and closes it. In
    // the other order the form would be gone before openAfterNo is read.
    prompts->answerMsgBox(ui::vbNo);
    prompts->answerMsgBox(ui::vbYes);
    bool openAfterNo = false;
    const com::Variant oid = editArticle([&](kforms::frmDataForm &form) {
        clickLabel(form, "Descrizione");
        type(QStringLiteral("Cambiata{TAB}"));
        type(QStringLiteral("{ESC}"));
        openAfterNo = form.isVisible();
        type(QStringLiteral("{ESC}"));
    });

    // An edit that was dropped returns an empty value; only a confirmed one returns the row's OID.
    EXPECT_TRUE(oid.isEmpty());
    EXPECT_TRUE(openAfterNo) << "No keeps the form open with its data";
    EXPECT_EQ(messages(*prompts), (QStringList{"Annullare le modifiche ?", "Annullare le modifiche ?"}));
    // With Yes and No on the box, the second button is No, so a hasty Enter keeps the form and its
    // changes.
    EXPECT_EQ(prompts->msgBoxes().front().style, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    EXPECT_EQ(stored("Descrizione").toString(), QStringLiteral("Vite da legno 4x40"));
    EXPECT_EQ(cn->TransStartedCount(), 0);
}

TEST_P(DataFormEditing, ExitWithoutChangesClosesAtOnce)
{
    const com::Variant oid = editArticle([&](kforms::frmDataForm &) { type(QStringLiteral("{ESC}")); });

    // The result is the same empty value as for dropped changes, so a caller cannot tell the two
    // exits apart by it.
    EXPECT_TRUE(oid.isEmpty());
    EXPECT_TRUE(prompts->msgBoxes().empty());
    EXPECT_EQ(cn->TransStartedCount(), 0);
}

TEST_P(DataFormEditing, InsideACallersTransactionTheFormBeginsNoneAndLeavesTheCallersOpen)
{
    // Raises the count to 1 before the form opens. The form finds a level already open and must
    // not begin its own, which m_blnTransaction shows from inside.
    cn->BeginTrans();
    const com::Variant oid = editArticle([&](kforms::frmDataForm &form) {
        EXPECT_FALSE(form.impl().m_blnTransaction);
        clickLabel(form, "Descrizione");
        type(QStringLiteral("Nel lotto del chiamante~"));
    });

    EXPECT_TRUE(modGlobal::IsSameValue(oid, article));
    EXPECT_EQ(cn->TransStartedCount(), 1) << "the caller's level is still open";
    // The form was confirmed, yet rolling back the caller's level brings back the old description:
    // the write took place inside that level. The rollback also closes the level this test opened.
    cn->RollbackTrans();
    EXPECT_EQ(stored("Descrizione").toString(), QStringLiteral("Vite da legno 4x40"));
}

// A required reference left empty holds the confirmation: the box names it
// and gives the code's text once, with no message saying it again.
TEST_P(DataFormEditing, ARequiredReferenceLeftEmptyIsToldOnceAndHoldsTheConfirmation)
{
    bool open = false;
    const com::Variant oid = addArticle([&](kforms::frmDataForm &form) {
        clickLabel(form, "Famiglia");
        type(QStringLiteral("FERR{TAB}"));
        clickLabel(form, "Codice");
        type(QStringLiteral("A004{TAB}"));
        clickLabel(form, "Descrizione");
        type(QStringLiteral("Rondella 8"));
        // Refused, the focus goes to the category, whose list then opens.
        chooseInList(0);
        // The refusal and the opening of the category list both come out of this click, so the
        // list's choice has to be registered before it.
        form.impl().cmdOk->Click();
        open = form.isVisible();
        // Queued only now, after the refusal, so that this Yes is left for the question about
        // dropping the changes that cmdCancel raises.
        prompts->answerMsgBox(ui::vbYes);
        form.impl().cmdCancel->Click();
    });

    EXPECT_TRUE(open) << "the empty category keeps the form open";
    EXPECT_TRUE(oid.isEmpty());
    // At least one, not exactly one, since leaving the form may add its own question. The check
    // stops the test before front() is called on an empty list.
    ASSERT_GE(prompts->msgBoxes().size(), 1u);
    // Compares the whole prompt rather than its beginning; that is what catches the text being
    // given twice.
    EXPECT_EQ(prompts->msgBoxes().front().prompt, QStringLiteral("< Categoria >\r\rValore del campo non impostato\r"));
}

TEST_P(DataFormEditing, ANewArticleWaitsForItsRequiredDescriptionAndIsWrittenUnderTheFamilyTyped)
{
    QString focused, browsed, caption;
    bool open = false;
    const com::Variant oid = addArticle([&](kforms::frmDataForm &form) {
        caption = form.windowTitle();
        clickLabel(form, "Famiglia");
        // Leaving the field with Tab turns the typed family code into the parent row, checked at
        // the end through ParentRowOID.
        type(QStringLiteral("FERR{TAB}"));
        clickLabel(form, "Codice");
        type(QStringLiteral("A003{TAB}"));
        // Entering the empty category opens the list of categories at once.
        chooseInList(1, &browsed);
        clickLabel(form, "Categoria");
        clickLabel(form, "Prezzo");
        // Confirms while the description is still empty. The focus is in the price at this point,
        // so finding it in Descrizione afterwards proves that the refusal moved it.
        type(QStringLiteral("2~"));
        open = form.isVisible();
        focused = form.impl().GetControlFieldName(form.impl().activeControl());
        // No label is clicked first: the text lands in the description only because the refusal
        // put the focus there. Its ~ then confirms a second time, now with success.
        type(QStringLiteral("Bullone 8x60~"));
    });

    EXPECT_TRUE(open) << "the missing description keeps the form open";
    EXPECT_EQ(focused, QStringLiteral("Descrizione"));
    ASSERT_EQ(prompts->msgBoxes().size(), 1u) << messages(*prompts).join(QLatin1Char('\n')).toStdString();
    const auto &refusal = prompts->msgBoxes().front();
    EXPECT_TRUE(refusal.prompt.startsWith(QStringLiteral("< Descrizione >\r\r"))) << refusal.prompt.toStdString();
    EXPECT_EQ(refusal.style, ui::vbExclamation);
    EXPECT_EQ(refusal.title, QStringLiteral("Articoli"));
    // Stops here when nothing was written, because the checks below look for the new row and
    // compare it with this OID.
    ASSERT_FALSE(oid.isEmpty()) << "once filled, the row is written";
    EXPECT_EQ(caption, QStringLiteral("[  N U O V O  ] - Articoli"));
    EXPECT_FALSE(browsed.isEmpty()) << "the category list opened";
    auto ds = rows("Articoli", QStringLiteral("Codice = 'A003'"));
    ASSERT_FALSE(ds->DataEmpty());
    EXPECT_EQ(ds->ColValue(com::Variant(QStringLiteral("Descrizione"))).toString(), QStringLiteral("Bullone 8x60"));
    EXPECT_TRUE(modGlobal::IsSameValue(ds->RowOID(), oid));
    EXPECT_TRUE(modGlobal::IsSameValue(ds->ParentRowOID(), family)) << "the family typed became the parent row";
    EXPECT_FALSE(ds->ReferenceEmpty(com::Variant(QStringLiteral("Categoria"))));
    EXPECT_EQ(cn->TransStartedCount(), 0);
}

TEST_P(DataFormEditing, ARequiredTextEmptiedTakesBackItsStoredValueAndKeepsTheFocus)
{
    QString focused, afterTab;
    const com::Variant oid = editArticle([&](kforms::frmDataForm &form) {
        clickLabel(form, "Descrizione");
        // Entering the field selects its text, so one {DEL} empties it. The Tab then tries to
        // leave, which is when the stored value comes back.
        type(QStringLiteral("{DEL}{TAB}"));
        focused = form.impl().GetControlFieldName(form.impl().activeControl());
        afterTab = shown(form, "Descrizione");
        type(QStringLiteral("{ESC}"));
    });

    EXPECT_TRUE(oid.isEmpty());
    EXPECT_EQ(focused, QStringLiteral("Descrizione"));
    EXPECT_EQ(afterTab, QStringLiteral("Vite da legno 4x40"));
    EXPECT_EQ(stored("Descrizione").toString(), QStringLiteral("Vite da legno 4x40"));
}

TEST_P(DataFormEditing, ADuplicateCodeTypedIsCaughtAndTakingTheStoredRowClosesTheForm)
{
    // Must be waiting before the code is typed, since the question is raised while the Tab is
    // still being handled.
    prompts->answerMsgBox(ui::vbYes);
    const com::Variant oid = addArticle([&](kforms::frmDataForm &form) {
        clickLabel(form, "Codice");
        // A002 belongs to the other stored article. Taking that row closes the form by itself, so
        // neither a confirm nor an {ESC} follows.
        type(QStringLiteral("A002{TAB}"));
    });

    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    const auto &question = prompts->msgBoxes().front();
    EXPECT_EQ(question.title, QStringLiteral("< CONTROLLO DI UNIVOCITA' DEI DATI >"));
    EXPECT_TRUE(question.prompt.startsWith(QStringLiteral("ANALISI VARIAZIONE Codice\r\rStessi dati della tabella "
                                                          "< Articoli di magazzino > risultano già presenti in archivio...")))
        << question.prompt.toStdString();
    EXPECT_FALSE(oid.isEmpty());
    // Although a new row was asked for, the caller receives the OID of the row already stored.
    EXPECT_TRUE(modGlobal::IsSameValue(oid, rows("Articoli", QStringLiteral("Codice = 'A002'"))->RowOID()));
    EXPECT_EQ(rows("Articoli")->RowCount(true), 2) << "no new article was written";
    EXPECT_EQ(cn->TransStartedCount(), 0);
}

TEST_P(DataFormEditing, ANumberOrDateTheFieldCannotHoldWholeIsRefusedWithItsMessageAndTheOldValueKept)
{
    // Each case gives keys, the refusal expected and the number found after confirming.
    // "1.234,567" is taken as 1234.567, while "1,2.3" is refused and leaves the price at 0.12.
    // Dates are compared as day serials: 45292 is 1 January 2024, and 59 days later 45351 is 29
    // February. The refused day keeps 45292.
    struct Case {
        const char *what;
        const char *field;
        const char *keys;     ///< typed into the emptied field
        const char *refused;  ///< the text the message names; empty: taken
        double stored;        ///< the number stored after the confirm (dates: the day's serial)
    } cases[] = {
        // "." is the decimal key while the box holds no comma; a comma after
        // it makes it the thousands' point, in an amount as in a number.
        {"an amount typed with thousands", "Prezzo", "1.234,567", "", 1234.567},
        {"an amount that is no number", "Prezzo", "1,2.3", "1,2.3", 0.12},
        {"a number with thousands is read whole", "Costo", "1.234,567", "", 1234.567},
        {"a number with its decimal point", "Costo", "12.5", "", 12.5},
        {"an impossible day", "DataInizio", "31022024", "31/02/2024 ", 45292},
        {"a real day", "DataInizio", "29022024", "", 45351},
    };
    // Gives the date and the cost known old values, so a refusal has something definite to fall
    // back to.
    cn->ExecuteQueryDirect(QStringLiteral("UPDATE Articoli SET DataInizio = '2024-01-01', Costo = 0 WHERE Codice = 'A001'"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the messages of the case before, because the list is compared as a whole below.
        prompts->clear();
        QString label, afterTab, focused;
        editArticle([&](kforms::frmDataForm &form) {
            clickLabel(form, c.field);
            // The refusal names the field by its label on the form, so the expected text is built
            // from what the form shows.
            label = form.impl().labelOf(editor(form, c.field))->text();
            // {END}+{HOME} selects everything wherever the caret stands and {DEL} clears it; the
            // Tab then makes the form validate what was typed.
            type(QStringLiteral("{END}+{HOME}{DEL}") + QString::fromLatin1(c.keys) + QStringLiteral("{TAB}"));
            focused = form.impl().GetControlFieldName(form.impl().activeControl());
            afterTab = shown(form, c.field);
            // Confirms even after a refusal, so the stored value shows whether any of the refused
            // text reached the row.
            type(QStringLiteral("~"));
        });

        const QStringList told = messages(*prompts);
        // Looks at the first character: an empty text means that the value is taken and no message
        // may appear.
        if (*c.refused) {
            EXPECT_EQ(told, QStringList{QStringLiteral("Contenuto del campo <") + QString::fromLatin1(c.refused)
                                        + QStringLiteral("> non validato per il tipo impostato <") + label
                                        + QLatin1Char('>')});
            EXPECT_EQ(focused, QString::fromLatin1(c.field)) << "the focus stays in the field";
        } else {
            EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
        }
        EXPECT_DOUBLE_EQ(stored(c.field).toDouble(), c.stored);
        // The cases share one archive, so the old values are put back. The price of 0.12 set here
        // is the one the second case expects to be kept.
        cn->ExecuteQueryDirect(QStringLiteral("UPDATE Articoli SET DataInizio = '2024-01-01', Costo = 0, Prezzo = 0.12 WHERE Codice = 'A001'"));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DataFormEditing, ::testing::ValuesIn(kEngines), kftest::engineName);

} // namespace
