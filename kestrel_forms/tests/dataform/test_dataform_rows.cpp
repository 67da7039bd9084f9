// Moving between rows in the classic data form (F5 and F6), and input the
// form must refuse without losing what is stored: an impossible date,
// letters in a number, a row deleted by another workstation meanwhile.

#include "DataFormArchive.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "connection/clsConnection.h"

namespace {

using namespace dftest;

// Opens the articles' data form and plays keystrokes into it from a callback, which copies what
// the form shows into local variables. The expectations run after the form has closed and compare
// those copies with the messages collected in prompts and with the stored rows. Replies to message
// boxes are queued in the order in which they will be asked for. The main suite runs for the
// entries of kEngines, while the case with a second workstation has a derived suite of its own,
// because it needs two sessions on one server.
class DataFormRows : public DataFormArchive {
protected:
    /// The articles' form with F5 and F6 moving between them.
    com::Variant editArticles(std::function<void(kforms::frmDataForm &)> drive)
    {
        // The true is what lets F5 and F6 change row; with false F5 leaves the form on A001.
        return editArticle(std::move(drive), true);
    }
};

TEST_P(DataFormRows, F5AndF6WalkTheRowsAndStopAtTheEndsWithAMessage)
{
    // One code is noted after each key, so a key that does not move shows up as a repeated code.
    QStringList codes;
    editArticles([&](kforms::frmDataForm &form) {
        clickLabel(form, "Descrizione");
        for (const char *key : {"{F5}", "{F5}", "{F6}", "{F6}"}) {
            type(QString::fromUtf8(key));
            codes << shown(form, "Codice");
        }
        type(QStringLiteral("{ESC}"));
    });

    // From A001 the first F5 reaches A002 and the second has nowhere to go; F6 then mirrors this
    // back to A001.
    EXPECT_EQ(codes, (QStringList{"A002", "A002", "A001", "A001"}));
    // Four keys give two messages: the moves that succeed are silent.
    EXPECT_EQ(messages(*prompts), (QStringList{"Raggiunto la fine dei dati.", "Raggiunto l'inizio dei dati."}));
    // Asserted, because front() below needs a non-empty list.
    ASSERT_EQ(prompts->msgBoxes().size(), 2u);
    // The mask keeps the icon bits of the style, so the buttons do not enter the comparison.
    EXPECT_EQ(prompts->msgBoxes().front().style & 0x70, ui::vbInformation);
}

TEST_P(DataFormRows, MovingWithChangesAsksAndNoKeepsTheRowAndWhatWasTyped)
{
    // The replies are used in order: No meets the first F5, Yes the second.
    prompts->answerMsgBox(ui::vbNo);
    prompts->answerMsgBox(ui::vbYes);
    QString afterNo, descriptionAfterNo, afterYes;
    editArticles([&](kforms::frmDataForm &form) {
        clickLabel(form, "Descrizione");
        // The typed text replaces the whole description, so the field reads exactly "Cambiata"
        // afterwards.
        type(QStringLiteral("Cambiata"));
        type(QStringLiteral("{F5}"));
        afterNo = shown(form, "Codice");
        descriptionAfterNo = shown(form, "Descrizione");
        type(QStringLiteral("{F5}"));
        afterYes = shown(form, "Codice");
        // No third reply is needed: after the Yes the form stands unchanged on A002, and ESC
        // closes it without a question.
        type(QStringLiteral("{ESC}"));
    });

    EXPECT_EQ(messages(*prompts), (QStringList{"Annullare le modifiche ?", "Annullare le modifiche ?"}));
    EXPECT_EQ(afterNo, QStringLiteral("A001"));
    EXPECT_EQ(descriptionAfterNo, QStringLiteral("Cambiata"));
    EXPECT_EQ(afterYes, QStringLiteral("A002"));
    // Yes drops the typed text instead of saving it, so the archive still holds the first
    // description.
    EXPECT_EQ(stored("Descrizione").toString(), QStringLiteral("Vite da legno 4x40"));
    // A transaction left open by the form would show here as a count above zero.
    EXPECT_EQ(cn->TransStartedCount(), 0);
}

TEST_P(DataFormRows, WithoutRowScrollingF5StaysOnTheRow)
{
    QString code;
    editArticle(
        [&](kforms::frmDataForm &form) {
            clickLabel(form, "Descrizione");
            type(QStringLiteral("{F5}"));
            code = shown(form, "Codice");
            type(QStringLiteral("{ESC}"));
        },
        false);

    EXPECT_EQ(code, QStringLiteral("A001"));
    // F5 does not even give the end-of-data message when row movement is off.
    EXPECT_TRUE(prompts->msgBoxes().empty());
}

TEST_P(DataFormRows, InputTheFieldCannotTakeIsRefusedAndNothingIsWritten)
{
    // shownAfter is compared with the trimmed field text, so a mask's blanks count as empty.
    struct Case {
        const char *field;
        const char *typed;
        const char *shownAfter;
        const char *column;
    };
    const Case cases[] = {
        {"DataInizio", "31022024", "", "DataInizio"}, // 31/02/2024: no such day
        {"Costo", "1a2b", "12", "Costo"},             // letters never reach a number
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        QString after, focused;
        bool open = false;
        // Queued in each pass for the question ESC may ask about dropping changes.
        prompts->answerMsgBox(ui::vbYes);
        editArticles([&](kforms::frmDataForm &form) {
            clickLabel(form, c.field);
            // TAB tries to leave the field, which is when the date is judged; the refused date
            // holds the focus.
            type(QString::fromUtf8(c.typed) + QStringLiteral("{TAB}"));
            after = shown(form, c.field);
            focused = form.impl().GetControlFieldName(form.impl().activeControl());
            // Must be read before ESC, which closes the form.
            open = form.isVisible();
            type(QStringLiteral("{ESC}"));
        });

        EXPECT_TRUE(open);
        EXPECT_EQ(after.trimmed(), QString::fromUtf8(c.shownAfter));
        // The QByteArray makes this a comparison of text; two plain char pointers would be
        // compared by address.
        if (QByteArray(c.field) == "DataInizio") {
            EXPECT_EQ(focused, QStringLiteral("DataInizio")) << "the refused date keeps the focus";
            EXPECT_TRUE(stored(c.column).isNullish());
        }
    }
    // Messages of both passes add up in prompts. With the question about changes removed, the
    // date's refusal must be the one left, which also shows that the letters typed in Costo are
    // dropped without a message.
    QStringList shownMessages = messages(*prompts);
    shownMessages.removeAll(QStringLiteral("Annullare le modifiche ?"));
    EXPECT_EQ(shownMessages, QStringList{QStringLiteral("Contenuto del campo <31/02/2024 > non validato per il tipo "
                                                        "impostato <Data Inizio>")})
        << "the refused day is told";
    EXPECT_EQ(cn->TransStartedCount(), 0);
}

/// Another workstation: a second session on the shared server.
class DataFormSharedRows : public DataFormRows {};

TEST_P(DataFormSharedRows, ARowDeletedElsewhereWhileEditedIsNotWrittenAndTheFormStaysUsable)
{
    // The same connection string and engine kind, but a session of its own, so the deletion comes
    // from outside the form's connection.
    auto other = std::make_shared<clsConnection>();
    other->ConnectEx(cn->ConnectionString(), {}, {}, {}, GetParam().kind);
    prompts->answerMsgBox(ui::vbNo); // no details of the error
    prompts->answerMsgBox(ui::vbYes);
    bool openAfterConfirm = false;
    QString describedAfter;
    const com::Variant oid = editArticle(
        [&](kforms::frmDataForm &form) {
            // The deletion has to happen inside the callback, when the form already shows A001;
            // done earlier, there would be no row to open.
            db->Tables()->Item(com::Variant(QStringLiteral("Articoli")))->GetDataSource(other, QStringLiteral("Codice = 'A001'"))
                ->DeleteRow();
            clickLabel(form, "Descrizione");
            // The closing "~" is the Enter key, which confirms the form and so attempts the write.
            type(QStringLiteral("Rinominata~"));
            openAfterConfirm = form.isVisible();
            describedAfter = shown(form, "Descrizione");
            type(QStringLiteral("{ESC}"));
        },
        false);

    // The confirmation failed and ESC closed the form, so no OID is returned.
    EXPECT_TRUE(oid.isEmpty());
    EXPECT_TRUE(openAfterConfirm) << "the failed confirmation keeps the form open";
    EXPECT_EQ(describedAfter, QStringLiteral("Rinominata"));
    ASSERT_FALSE(prompts->msgBoxes().empty());
    EXPECT_EQ(prompts->msgBoxes().front().style & 0x70, ui::vbCritical) << messages(*prompts).join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(rows("Articoli", QStringLiteral("Codice = 'A001'"))->DataEmpty()) << "nothing was written back";
    // A002 is the one article left; a count of 2 would mean that the failed update had put A001
    // back as a new row.
    EXPECT_EQ(rows("Articoli")->RowCount(true), 1);
    EXPECT_EQ(cn->TransStartedCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, DataFormRows, ::testing::ValuesIn(kEngines), kftest::engineName);
// The second entry of kEngines is the one used here.
INSTANTIATE_TEST_SUITE_P(Server, DataFormSharedRows, ::testing::Values(kEngines[1]), kftest::engineName);

} // namespace
