// The error display that ends the forms' handlers: the question it asks for
// each kind of error, and the exception viewer it opens on Yes with its
// report file, driven through the recording prompts.

#include "kestrel_forms/common/frmShowException.h"
#include "kestrel_forms/common/modForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "FormsTestSupport.h"

#include "util/modGlobal_errors.h"

#include "os/modOSWinUtil.h"

#include "ui/design/FormDesign.h"
#include "ui/runtime/Form.h"
#include "ui/runtime/Screen.h"
#include "ui/testing/UiTestSupport.h"

#include "com/ComError.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace {

using kforms::frmShowException;

// The cast wraps to the negative number -2147221504, so kBase + 105 is -2147221399, or 80040069 in
// hexadecimal. Both spellings appear in the expected details, while the code text is built from
// the 105 alone.
constexpr int32_t kBase = int32_t(0x80040000);
// The question that ends a box's text. Its line breaks are lone carriage returns, so an expected
// text written with line feeds would not match.
const QString kAsk = QStringLiteral("\r\rVisualizzare dettagli ?");

// DescribeError is checked as a plain function: number, description and custom message go in and
// the texts come out, so no prompt or window is needed. The ErrorDisplay tests follow the same
// texts through ShowError.
TEST(ErrorTexts, EachKindOfErrorIsShownAndCodedAsTheUserExpects)
{
    // number, description and custom are the input; box, code and detail are the expected output.
    // A failure message names the row by its what, since all rows share the same checks.
    struct Case {
        const char *what;
        int32_t number;
        QString description;
        QString custom;
        QString box;
        QString code;
        QString detail;
    };
    // Longer than the 255 characters a box takes, so its row expects the first 255 and then the
    // dots.
    const QString longText = QString(300, QLatin1Char('x'));
    // Under 124 the box gives the reason that follows the cancellation line, even over a custom
    // message, while under 113 the custom message wins. Criterion, signature and recovery attempt
    // stay out of the box but remain in the details. The query stopped with nothing but a
    // criterion is the one row whose box text has no dots before the question.
    const Case cases[] = {
        {"a library error", kBase + 105, "[clsTable] - Tabella inesistente", {},
         "[clsTable] - Tabella inesistente ..." + kAsk, "105 (69)",
         "CODICE: -2147221399 (80040069)\r[clsTable] - Tabella inesistente"},
        {"a runtime error", 91, "Variabile oggetto non impostata", {}, "Variabile oggetto non impostata ..." + kAsk,
         "91 (5B)", "CODICE: 91 (5B)\rVariabile oggetto non impostata"},
        {"the custom message stands for the description", kBase + 113, "Operazione non valida", "Salvataggio fallito",
         "Salvataggio fallito ..." + kAsk, "113 (71)", "CODICE: -2147221391 (80040071)\rOperazione non valida"},
        {"a cancellation another rule made says that rule", kBase + 124,
         "{OnDeleteRow} [Settori] - Operazione annullata\r\rLa cancellazione non e' valida perche' alcuni dati della "
         "tabella [Articoli] vi fanno riferimento", "Salvataggio fallito",
         "La cancellazione non e' valida perche' alcuni dati della tabella [Articoli] vi fanno riferimento ..." + kAsk,
         "124 (7C)",
         "CODICE: -2147221380 (8004007C)\r[Settori] - Operazione annullata\r\rLa cancellazione non e' valida perche' "
         "alcuni dati della tabella [Articoli] vi fanno riferimento"},
        {"a cancellation passed on inside another error says its reason", kBase + 118,
         "Errore in eliminazione record dati\r[Categorie] - Operazione annullata\r\rIn uso da PC2", {},
         "In uso da PC2 ..." + kAsk, "118 (76)",
         "CODICE: -2147221386 (80040076)\rErrore in eliminazione record dati\r[Categorie] - Operazione annullata\r\r"
         "In uso da PC2"},
        {"a query stopped keeps its criterion for the details", kBase + 124,
         "[Articoli] - Operazione annullata\r\rCRITERIO: \"Codice LIKE 'ART%'\"", {}, "Operazione annullata" + kAsk,
         "124 (7C)", "CODICE: -2147221380 (8004007C)\r[Articoli] - Operazione annullata\r\rCRITERIO: \"Codice LIKE 'ART%'\""},
        {"a rule's reason is said without the criterion after it", kBase + 124,
         "[Articoli] - Operazione annullata\r\rIn uso da PC2\r\rCRITERIO: \"Codice = 'A1'\"", {}, "In uso da PC2 ..." + kAsk,
         "124 (7C)", "CODICE: -2147221380 (8004007C)\r[Articoli] - Operazione annullata\r\rIn uso da PC2\r\rCRITERIO: "
         "\"Codice = 'A1'\""},
        {"a free message under the same number is a failure", kBase + 32755,
         "[clsConnection] \rConnessione [Data Source=x] non riuscita, accesso negato", {},
         "[clsConnection] \rConnessione [Data Source=x] non riuscita, accesso negato ..." + kAsk, "32755 (7FF3)",
         "CODICE: -2147188749 (80047FF3)\r[clsConnection] \rConnessione [Data Source=x] non riuscita, accesso negato"},
        {"a row changed elsewhere leaves its signatures and recovery to the details", kBase + 126,
         "[Articoli] - I dati sono stati modificati dopo l'ultima lettura\r\rUltima modifica dell'utente [mario], "
         "Computer: CASSA2, Data/Ora: 02/01/2027, Signature: 2,78 <> 0,78\r\rTENTATIVO DI RIPRISTINO VALORE:\r"
         "Multiple-step operation generated errors",
         {},
         "[Articoli] - I dati sono stati modificati dopo l'ultima lettura\r\rUltima modifica dell'utente [mario], "
         "Computer: CASSA2, Data/Ora: 02/01/2027 ..." + kAsk,
         "126 (7E)",
         "CODICE: -2147221378 (8004007E)\r[Articoli] - I dati sono stati modificati dopo l'ultima lettura\r\rUltima "
         "modifica dell'utente [mario], Computer: CASSA2, Data/Ora: 02/01/2027, Signature: 2,78 <> 0,78\r\r"
         "TENTATIVO DI RIPRISTINO VALORE:\rMultiple-step operation generated errors"},
        {"a row changed elsewhere as the reason of a cancellation, the same", kBase + 124,
         "{OnExAfterUpdateRow} [Articoli] - Operazione annullata\r\r[Articoli] - I dati sono stati modificati dopo "
         "l'ultima lettura\r\rUltima modifica dell'utente [mario], Computer: CASSA2, Data/Ora: 02/01/2027, "
         "Signature: 2,78 <> 0,78\r\rTENTATIVO DI RIPRISTINO REFERENCE:\rOperation is not allowed in this context.",
         {},
         "[Articoli] - I dati sono stati modificati dopo l'ultima lettura\r\rUltima modifica dell'utente [mario], "
         "Computer: CASSA2, Data/Ora: 02/01/2027 ..." + kAsk,
         "124 (7C)",
         "CODICE: -2147221380 (8004007C)\r[Articoli] - Operazione annullata\r\r[Articoli] - I dati sono stati "
         "modificati dopo l'ultima lettura\r\rUltima modifica dell'utente [mario], Computer: CASSA2, Data/Ora: "
         "02/01/2027, Signature: 2,78 <> 0,78\r\rTENTATIVO DI RIPRISTINO REFERENCE:\rOperation is not allowed in "
         "this context."},
        {"event tags go in the box and in the details", kBase + 5, "{OnNewRow} {OnMove}  Riga non valida", {},
         "Riga non valida ..." + kAsk, "5 (5)", "CODICE: -2147221499 (80040005)\rRiga non valida"},
        {"a long message is cut to 255 characters", 5, "breve", longText, longText.left(255) + " ..." + kAsk,
         "5 (5)", "CODICE: 5 (5)\rbreve"},
        {"an empty description takes the shown text", 5, {}, "Impossibile salvare", "Impossibile salvare ..." + kAsk,
         "5 (5)", "CODICE: 5 (5)\rImpossibile salvare"},
        {"no error at all", 0, {}, {}, " ..." + kAsk, "0 (0)", {}},
        {"a number past every code is its own code", 300000, "grande", {}, "grande ..." + kAsk, "300000 (493E0)",
         "CODICE: 300000 (493E0)\rgrande"},
    };
    for (const Case &c : cases) {
        const modForm::ErrorTexts texts = modForm::DescribeError(c.number, c.description, c.custom);
        // Some rows share the number 124 with the user's own cancellations, which are quiet and
        // have their own table below. These carry a reason or a criterion, so they must still be
        // shown.
        EXPECT_FALSE(texts.quiet) << c.what;
        EXPECT_EQ(texts.boxText, c.box) << c.what;
        // The code text drops the base from a library number: kBase + 124 gives 124 (7C), decimal
        // and then hexadecimal. 91 has no base to drop, and 300000 stays whole as 300000 (493E0).
        EXPECT_EQ(texts.codeText, c.code) << c.what;
        // The details keep the error's own description even when a custom message fills the box.
        // The custom message gets in when the description is empty, as with "Impossibile salvare";
        // number 0 with no text leaves the details empty.
        EXPECT_EQ(texts.detailText, c.detail) << c.what;
    }
}

// The prompts and the temporary folders come from UserScope. The prompts record what is asked and
// reply with the queued answers, so a test queues first, then calls ShowError, then reads the
// record.
class ErrorDisplay : public kftest::UserScope {
protected:
    // The pending error outlives the test that sets it; without this a later test could start with
    // an error already pending.
    void TearDown() override { com::Err().clear(); }

    // Takes the code without its base, as the code text shows it: libraryError(105, ...) carries
    // the number -2147221399.
    static com::ComError libraryError(int32_t code, const QString &description)
    {
        return com::ComError(kBase + code, QStringLiteral("KestrelObjects"), description);
    }
};

// The number alone does not make an error quiet. 124 is quiet when the text gives no reason, or
// when the reason is a question the user answered; 32755 is quiet with "Annullato" but shown with
// the connection message of the table above; 118 is quiet when it wraps such an answer.
TEST(ErrorTexts, TheUsersOwnCancellationShowsNothing)
{
    const struct {
        const char *what;
        int32_t number;
        QString description;
    } cases[] = {
        {"a question answered No", kBase + 124,
         "[Listini] - Operazione annullata\r\rOperazione annullata in seguito alla seguente richiesta:\r\rSei sicuro ?"},
        {"passed on by two libraries", kBase + 124,
         "{OnDeleteRow} [Articoli] - Operazione annullata\r[Listini] - Operazione annullata\r\rOperazione annullata in "
         "seguito alla seguente richiesta:\r\rSei sicuro ?"},
        {"a Stop", kBase + 124, "[Articoli] - Operazione annullata"},
        {"a Stop told in English", kBase + 124, "[Articoli] - Operation canceled"},
        {"a cancelled file chooser", kBase + 32755, "Annullato"},
        {"a question answered No inside a failed deletion", kBase + 118,
         "Errore in eliminazione record dati\r[Listini] - Operazione annullata\r\rOperazione annullata in seguito alla "
         "seguente richiesta:\r\rSei sicuro ?"},
    };
    // Only the flag is compared; what the other texts hold for a quiet error is left open. The
    // custom message is empty, so it has no part in the result.
    for (const auto &c : cases) EXPECT_TRUE(modForm::DescribeError(c.number, c.description, {}).quiet) << c.what;
}

// No answer is queued here, so the recorded one is what the box falls back to: vbDefaultButton2
// selects the second button of vbYesNo, which is No.
TEST_F(ErrorDisplay, ACancellationAnotherRuleMadeSaysItsReasonWithNoPreselected)
{
    // The custom message has to lose: the reason inside the cancellation takes its place in the
    // box.
    modForm::ShowError(libraryError(124, QStringLiteral("[Settori] - Operazione annullata\r\rIn uso da PC2")),
                       QStringLiteral("ignorato"));

    // A fatal check, because front() on an empty list is undefined.
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    const auto &box = prompts->msgBoxes().front();
    EXPECT_EQ(box.prompt, "In uso da PC2 ...\r\rVisualizzare dettagli ?");
    EXPECT_EQ(box.style, ui::vbYesNo | ui::vbCritical | ui::vbDefaultButton2);
    EXPECT_EQ(box.title, QString()) << "the box has no title of its own";
    EXPECT_EQ(box.answer, ui::vbNo) << "No is the default answer";
}

TEST_F(ErrorDisplay, NoShowsNothingMoreAndLeavesThePointerAsItWas)
{
    // An hourglass rather than the default pointer, so that code resetting the pointer instead of
    // leaving it alone would be noticed.
    ui::Screen::setMousePointer(ui::vbHourglass);
    // Queued before the call, since ShowError asks its question before it returns.
    prompts->answerMsgBox(ui::vbNo);

    modForm::ShowError(libraryError(105, QStringLiteral("Tabella inesistente")));

    EXPECT_EQ(ui::Screen::MousePointer(), ui::vbHourglass);
    // What must not remain is a viewer on the screen; a hidden one would pass. For a widget of
    // another class the cast gives null and isVisible is not reached.
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<frmShowException *>(w) && w->isVisible());
    // The pointer is shared by the whole program, so it is put back for the tests that follow.
    ui::Screen::setMousePointer(ui::vbDefault);
}

// Yes leads from the box to the viewer within the one ShowError call. What concerns the open
// viewer is copied out by the callback and compared after ShowError has returned.
TEST_F(ErrorDisplay, YesOpensTheViewerOverTheActiveFormWithTheDetails)
{
    ui::Form owner;
    owner.setObjectName(QStringLiteral("frmOwner"));
    owner.Show();
    // The viewer is expected to take the active form as its parent, and being shown does not by
    // itself guarantee that owner is the active window.
    QApplication::setActiveWindow(&owner);
    ui::Screen::setMousePointer(ui::vbHourglass);
    prompts->answerMsgBox(ui::vbYes);
    QString caption, code, message;
    // The starting values differ from the expected ones, so a viewer that never opens fails the
    // checks.
    int16_t pointerWhileShown = -1;
    QWidget *viewerOwner = nullptr;
    // Registered before ShowError, because the viewer opens inside that call. The callback ends by
    // closing the viewer, and the restored pointer is compared only after that.
    kftest::whenShown<frmShowException>([&](frmShowException &viewer) {
        caption = viewer.Caption();
        code = ui::control<QLabel>(&viewer, "lblCode")->text();
        message = ui::control<QPlainTextEdit>(&viewer, "txtMsg")->toPlainText();
        pointerWhileShown = ui::Screen::MousePointer();
        viewerOwner = viewer.parentWidget();
        viewer.cmdEsc_Click();
    });

    modForm::ShowError(libraryError(105, QStringLiteral("{OnUpdateRow} Tabella inesistente\rControllare")));

    EXPECT_EQ(caption, "Visualizzazione Errore");
    EXPECT_EQ(code, "105 (69)");
    // The tag in braces is gone, and the carriage returns of the details read as line feeds,
    // because toPlainText separates lines that way whatever the text was given with.
    EXPECT_EQ(message, "CODICE: -2147221399 (80040069)\nTabella inesistente\nControllare");
    EXPECT_EQ(pointerWhileShown, ui::vbDefault);
    EXPECT_EQ(viewerOwner, &owner);
    EXPECT_EQ(ui::Screen::MousePointer(), ui::vbHourglass) << "the pointer comes back when the viewer closes";
    ui::Screen::setMousePointer(ui::vbDefault);
}

TEST_F(ErrorDisplay, TheViewerOpenedFromTheBoxSavesItsReportFile)
{
    // The chooser is answered with a name other than the one it proposes, so the proposal and the
    // file really written can be told apart.
    const QString reportFile = QDir(folders.path()).filePath(QStringLiteral("rapporto.txt"));
    prompts->answerMsgBox(ui::vbYes);
    prompts->answerFileDialog({true, {reportFile}, 1});
    QString proposed;
    kftest::whenShown<frmShowException>([&](frmShowException &viewer) {
        viewer.cmdSave_Click();
        proposed = prompts->fileDialogs().at(0).fileName;
        viewer.cmdEsc_Click();
    });

    modForm::ShowError(libraryError(105, QStringLiteral("Tabella inesistente")));

    EXPECT_EQ(proposed, ::modOSWinUtil::GetDefaultDataFolder() + "/KestrelFormsLastError.txt");
    const QString written = ::modOSWinUtil::ReadFileText(reportFile);
    // The version, computer and user that follow are not fixed values, so only the two ends of the
    // report are compared.
    EXPECT_TRUE(written.startsWith("APPLICATION: KestrelForm (ver. ")) << written.toStdString();
    // Nothing separates the code from the message: 105 (69) is followed at once by CODICE. The
    // breaks before ERROR are lone carriage returns, while the message's own lines end in CR LF,
    // the last one included.
    EXPECT_TRUE(written.endsWith("\r\rERROR: 105 (69)CODICE: -2147221399 (80040069)\r\nTabella inesistente\r\n"))
        << written.toStdString();
}

TEST_F(ErrorDisplay, TheEntryObjectShowsThePendingErrorWithItsMessage)
{
    // ShowException is given only a message; number and description come from the pending error,
    // which therefore has to be set first.
    com::Err().set(libraryError(113, QStringLiteral("Operazione non valida")));

    kforms::clsKestrelForm::Implicit()->ShowException(QStringLiteral("Non si può salvare la riga"));

    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    // 113 is not a cancellation with a reason of its own, so the custom message does replace the
    // description here.
    EXPECT_EQ(prompts->msgBoxes().front().prompt, "Non si può salvare la riga ..." + kAsk);
}

TEST_F(ErrorDisplay, TheViewerIsLaidOutWellAndKeptAsAPicture)
{
    prompts->answerMsgBox(ui::vbYes);
    QStringList faults;
    QString picture, code, message;
    bool scrolls = false;
    // -1 is not a position the scroll bar can report here, so it shows that the callback did not
    // run.
    int firstShown = -1;
    // Layout, picture and scroll bar are read while the window is on screen, since isVisible is
    // false for any widget of a hidden window.
    kftest::whenShown<frmShowException>([&](frmShowException &viewer) {
        faults = ui::testing::layoutFaults(&viewer);
        picture = ui::testing::saveWindowArtifact(&viewer, QStringLiteral("frmShowException.png"));
        code = ui::control<QLabel>(&viewer, "lblCode")->text();
        auto *box = ui::control<QPlainTextEdit>(&viewer, "txtMsg");
        message = box->toPlainText();
        scrolls = box->verticalScrollBar()->isVisible();
        firstShown = box->verticalScrollBar()->value();
        viewer.cmdEsc_Click();
    });
    QString lines;
    // Enough lines to overflow the text box; with only a few the scroll bar could stay hidden.
    for (int i = 1; i <= 30; ++i) lines += QStringLiteral("Riga %1 del messaggio di errore\r").arg(i);

    modForm::ShowError(libraryError(105, QStringLiteral("[clsDataSource] - Tabella inesistente\r\r") + lines));

    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QFile::exists(picture));
    // The code beside its caption; the long message from its first line,
    // the rest behind the scroll bar.
    EXPECT_EQ(code, "105 (69)");
    EXPECT_TRUE(message.startsWith("CODICE: -2147221399 (80040069)\n")) << message.toStdString();
    // The last line must be present too: the cut at 255 characters belongs to the question, and
    // the viewer holds the whole message.
    EXPECT_TRUE(message.contains("Riga 30 del messaggio di errore")) << message.toStdString();
    EXPECT_TRUE(scrolls);
    // 0 is the top, so the line with the code is what the user sees first, not the end of the
    // message.
    EXPECT_EQ(firstShown, 0);
}

} // namespace
