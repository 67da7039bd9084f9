// The text and script editor dialogs, driven from the keyboard: typing,
// access keys, Esc, F3 and Shift+F3; the input, message and file dialogs
// answered by the recording prompts; the placement kept in a settings store
// of the test's own.

#include "kestrel_forms/common/frmCodeEdit.h"
#include "kestrel_forms/common/frmTextEdit.h"

#include "DialogDriver.h"

#include "vy_data_panel/ctlVyCodeEditor.h"

#include "util/KestrelTypes.h"

#include "ui/design/FormDesign.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/Prompts.h"
#include "ui/testing/UiTestSupport.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using kforms::frmCodeEdit;
using kforms::frmTextEdit;
using kformstest::press;

// Dialogs answered by the test, the user's settings in a folder of its own.
class EditorTest : public ::testing::Test {
protected:
    // gtest builds the fixture first, so a dialog held as a member of a derived fixture already
    // exists when this runs. The redirect covers what happens from Edit on, not what its
    // constructor does.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Kept as the raw value so that TearDown can tell a variable that was not set from one
        // that was set.
        savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
        ui::setPrompts(prompts);
    }
    void TearDown() override
    {
        // The global prompts are reset here, so the next test does not run against this fixture's
        // recorder and its leftover answers.
        ui::setPrompts(nullptr);
        // A null array means the variable was absent. Writing it back would leave an empty
        // variable behind, so it is removed instead.
        if (savedConfig.isNull()) qunsetenv("XDG_CONFIG_HOME");
        else qputenv("XDG_CONFIG_HOME", savedConfig);
    }
    QString file(const char *name) const { return dir.filePath(QLatin1String(name)); }

    // gtest makes a new fixture for each test, so settings and script files written here cannot
    // leak from one test into the next. The folder is deleted with the fixture.
    QTemporaryDir dir;
    QByteArray savedConfig;
    // The test holds its own reference: answers are queued before the dialog opens, and the
    // recorded calls are read after it has closed.
    std::shared_ptr<ui::RecordingPrompts> prompts = std::make_shared<ui::RecordingPrompts>();
};

class TextEdit : public EditorTest {
protected:
    // Opens the dialog through Edit and returns its result; text goes in and, on confirm, comes
    // back through the same reference. The drive callback works on the open dialog, so a test
    // copies what it sees into locals there and checks them after run has returned. The two -1 are
    // top and left.
    bool run(QString &text, const QString &title, const std::function<void()> &drive, bool readOnly = false)
    {
        return kformstest::runModal(dlg, drive, [&] { return dlg.Edit(text, title, krxdLargeText, nullptr, -1, -1, readOnly); });
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier, int times = 1) { press(&dlg, k, mods, times); }
    // Looks the box up by name at each call. It also works after the dialog has closed, since dlg
    // lives as long as the fixture.
    ui::MultiLineTextBox *box() const { return ui::control<ui::MultiLineTextBox>(&dlg, "txtContent"); }
    QString line() const { return ui::control<QLabel>(&dlg, "lblLine")->text(); }

    frmTextEdit dlg;
};

// The dialog opens with the caret at the start of a two-line text. Ctrl+End and Return make a
// third line, which takes the typed words, and Alt+C closes with true.
TEST_F(TextEdit, APersonAddsALineAndConfirmsWithTheAccessKey)
{
    QString text = QStringLiteral("Consegna al piano terra\r\nSuonare due volte");
    QString caption, focus, lineAtEnd;

    const bool confirmed = run(text, QStringLiteral("Impostazione <Note>"), [&] {
        caption = dlg.windowTitle();
        focus = kformstest::focusedName();
        key(Qt::Key_End, Qt::ControlModifier);
        key(Qt::Key_Return);  // a new line, not the confirm button
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Cane in giardino"));
        lineAtEnd = line();
        key(Qt::Key_C, Qt::AltModifier);
    });

    EXPECT_EQ(caption, "Impostazione <Note>");
    EXPECT_EQ(focus, "txtContent");
    // The caret's line, then the number of lines: 2 lines plus the new one, with the caret on the
    // last, reads 3 / 3.
    EXPECT_EQ(lineAtEnd, "3 / 3");
    EXPECT_TRUE(confirmed);
    // The line added with Return comes back with CR LF, like the break that was in the text
    // before.
    EXPECT_EQ(text, "Consegna al piano terra\r\nSuonare due volte\r\nCane in giardino");
}

// All three ways out must return false and drop the typed letters. The same dialog object is
// opened three times, so this also shows that text and result start afresh at each opening.
TEST_F(TextEdit, LeavingWithoutConfirmingKeepsTheCallersText)
{
    const std::pair<const char *, std::function<void()>> ways[] = {
        {"Esc", [&] { key(Qt::Key_Escape); }},
        {"\"&Annulla\"", [&] { key(Qt::Key_A, Qt::AltModifier); }},
        {"the close box", [&] { dlg.close(); }},
    };
    for (const auto &[what, leave] : ways) {
        QString text = QStringLiteral("nota");
        QString caption;
        const bool confirmed = run(text, QString(), [&] {
            caption = dlg.windowTitle();
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("xyz"));
            leave();
        });
        // The name of the way out is added to the message, because a failing line number alone
        // would not tell which round of the loop it was.
        EXPECT_FALSE(confirmed) << what;
        EXPECT_EQ(text, "nota") << what;
        EXPECT_EQ(caption, "Testo") << "an empty title keeps the default caption";
    }
}

// A true result means confirmed, not changed: Alt+C still works in read-only mode while the typed
// letters are refused. A caller that needs to know about a change has to compare the texts.
TEST_F(TextEdit, ReadOnlyConfirmsTheTextUnchanged)
{
    QString text = QStringLiteral("riga uno\nriga due"); // a lone LF comes back as it was given
    const bool confirmed = run(text, QString(), [&] {
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("xyz"));
        key(Qt::Key_C, Qt::AltModifier);
    }, true);

    EXPECT_TRUE(confirmed);
    EXPECT_EQ(text, "riga uno\nriga due");
}

TEST_F(TextEdit, TheLineIndicatorFollowsTheCaret)
{
    QString text;
    for (int i = 1; i <= 10; ++i) text += QStringLiteral("riga %1\r\n").arg(i);
    text.chop(2);
    QStringList shown;

    run(text, QString(), [&] {
        key(Qt::Key_Down, Qt::NoModifier, 2);
        shown << line();
        key(Qt::Key_End, Qt::ControlModifier);
        shown << line();
        key(Qt::Key_Escape);
    });

    EXPECT_EQ(shown, QStringList({"3 / 10", "10 / 10"}));
}

TEST_F(TextEdit, FindSelectsEachMatchIgnoringCaseThenSaysWhenThereIsNoMore)
{
    // Counted from 0, the matches for "ab" are "AB" at 1 and "ab" at 4, so one search covers both
    // the difference in case and the step to a later match.
    QString text = QStringLiteral("xAByab");
    // One answer is enough for the whole test: the two F3 presses repeat the search without asking
    // again, which the count of input boxes confirms.
    prompts->answerInputBox(QStringLiteral("ab"));
    std::vector<std::pair<int, int>> selections;

    run(text, QStringLiteral("Note"), [&] {
        key(Qt::Key_E, Qt::AltModifier); // "C&erca [F3]"
        selections.emplace_back(box()->SelStart(), box()->SelLength());
        key(Qt::Key_F3);
        selections.emplace_back(box()->SelStart(), box()->SelLength());
        key(Qt::Key_F3);
        selections.emplace_back(box()->SelStart(), box()->SelLength());
        key(Qt::Key_Escape);
    });

    // A fatal check, because the lines below index into the list and would read past its end if no
    // box had been opened.
    ASSERT_EQ(prompts->inputBoxes().size(), 1u);
    EXPECT_EQ(prompts->inputBoxes()[0].prompt, "TESTO DA CERCARE:");
    EXPECT_EQ(prompts->inputBoxes()[0].title, "Note");
    ASSERT_EQ(selections.size(), 3u);
    EXPECT_EQ(selections[0], std::make_pair(1, 2)) << "characters 2 and 3";
    EXPECT_EQ(selections[1], std::make_pair(4, 2)) << "characters 5 and 6";
    // The third search starts after the match at 4 and finds nothing. It does not wrap round to
    // the match at 1; it reports the failure and leaves the selection alone.
    EXPECT_EQ(selections[2], std::make_pair(4, 2)) << "no more: the selection stays";
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, "'ab' non trovato");
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbOKOnly);
    EXPECT_EQ(prompts->msgBoxes()[0].title, "Note");
}

// In "uno due uno" the words start at 0, 4 and 8. The first search finds "uno" at 0, the second
// finds "due" at 4, and the empty third answer leaves the caret at 4.
TEST_F(TextEdit, F3AsksForTheTextBeforeAnySearchAndShiftF3Always)
{
    QString text = QStringLiteral("uno due uno");
    prompts->answerInputBox(QStringLiteral("uno"));
    prompts->answerInputBox(QStringLiteral("due"));
    prompts->answerInputBox(QString()); // cancelled: no search
    std::vector<int> starts;

    run(text, QString(), [&] {
        key(Qt::Key_F3);                      // no search yet: the input box
        starts.push_back(box()->SelStart());
        key(Qt::Key_F3, Qt::ShiftModifier);   // always the input box
        starts.push_back(box()->SelStart());
        key(Qt::Key_F3, Qt::ShiftModifier);
        starts.push_back(box()->SelStart());
        key(Qt::Key_Escape);
    });

    EXPECT_EQ(prompts->inputBoxes().size(), 3u);
    EXPECT_EQ(prompts->inputBoxes()[1].defaultText, "uno") << "the last search is offered";
    EXPECT_EQ(starts, std::vector<int>({0, 4, 4})) << "an empty answer searches nothing";
    // A repeated search for "due" would have found no second match and raised a message, so an
    // empty list shows that the empty answer started no search.
    EXPECT_TRUE(prompts->msgBoxes().empty());
}

TEST_F(TextEdit, TheFormKeepsItsLeastSizeAndTheBoxFillsTheRest)
{
    QString text = QStringLiteral("nota");
    QSize boxAtStart, boxAfterGrow;
    double widthAfterShrink = 0, heightAfterShrink = 0;

    run(text, QString(), [&] {
        boxAtStart = box()->size();
        // Both sizes are in twips and far below the least size. They are read back from the form
        // straight away, so the form itself must have corrected them.
        dlg.setWidth(1500);
        dlg.setHeight(900);
        widthAfterShrink = dlg.Width();
        heightAfterShrink = dlg.Height();
        // Move takes left, top, width and height. At 15 twips to the pixel, 12000 by 8000 is about
        // 800 by 533 pixels, enough for the box to grow in both directions.
        dlg.Move(dlg.Left(), dlg.Top(), 12000, 8000);
        boxAfterGrow = box()->size();
        key(Qt::Key_Escape);
    });

    EXPECT_GE(widthAfterShrink, 6000) << "the line indicator and the search button stay in view";
    EXPECT_GE(heightAfterShrink, 3 * 675);
    EXPECT_GT(boxAfterGrow.width(), boxAtStart.width());
    EXPECT_GT(boxAfterGrow.height(), boxAtStart.height());
    // QRect::right() is the last pixel inside the box, hence the + 1 to reach its edge. With x at
    // 8 and a width of 784, right() is 791, and 791 + 1 + 8 gives a form 800 wide.
    EXPECT_EQ(box()->geometry().right() + 1 + box()->x(), dlg.width()) << "margins alike on both sides";
}

TEST_F(TextEdit, TheDialogIsLaidOutWellAndKeptAsAPicture)
{
    QString text = QStringLiteral("Consegna al piano terra\r\nSuonare due volte\r\nCane in giardino");
    QStringList faults;
    QString picture, caption, shown, lineShown;
    // The layout check, the picture and the texts are taken while the dialog is open; the results
    // are judged after Esc has closed it.
    run(text, QStringLiteral("Impostazione <Note>"), [&] {
        key(Qt::Key_Down);
        faults = ui::testing::layoutFaults(&dlg);
        picture = ui::testing::saveWindowArtifact(&dlg, QStringLiteral("frmTextEdit.png"));
        caption = dlg.windowTitle();
        shown = box()->toPlainText();
        lineShown = line();
        key(Qt::Key_Escape);
    });

    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QFile::exists(picture));
    // The title asked for, the three lines, the caret on the second.
    EXPECT_EQ(caption, "Impostazione <Note>");
    // toPlainText() joins lines with a bare LF, so the expected text differs from the CR LF text
    // passed in. The caller's text has its CR LF breaks all the same.
    EXPECT_EQ(shown, "Consegna al piano terra\nSuonare due volte\nCane in giardino");
    EXPECT_EQ(lineShown, "2 / 3");
}

// ---------------------------------------------------------------- the script editor

class CodeEdit : public EditorTest {
protected:
    // The general form takes the editor as an argument because the placement test needs several of
    // them in turn. Note the order, top before left, which is also the order Edit expects.
    bool run(frmCodeEdit &editor, QString &text, int32_t top, int32_t left, const std::function<void()> &drive,
             bool readOnly = false)
    {
        return kformstest::runModal(editor, drive, [&] {
            return editor.Edit(text, QString(), krxdLargeText, nullptr, top, left, readOnly);
        });
    }
    // The short form for the other tests: the fixture's own dialog, with -1 for both top and left,
    // so no stored placement comes into play.
    bool run(QString &text, const std::function<void()> &drive, bool readOnly = false)
    {
        return run(dlg, text, -1, -1, drive, readOnly);
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { press(&dlg, k, mods); }
    QString editorText() const { return ui::control<vy::ctlVyCodeEditor>(&dlg, "cedText")->Text(); }

    frmCodeEdit dlg;
};

// The caret starts on the first line. End and Return open a new line after "Sub Main()", so the
// typed comment lands between the two lines rather than after "End Sub".
TEST_F(CodeEdit, ThePersonEditsTheScriptAndConfirms)
{
    QString script = QStringLiteral("Sub Main()\r\nEnd Sub");
    QString caption;

    const bool confirmed = run(script, [&] {
        caption = dlg.windowTitle();
        press(&dlg, Qt::Key_End);
        press(&dlg, Qt::Key_Return); // a new line in the script
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("'fine"));
        key(Qt::Key_C, Qt::AltModifier);
    });

    EXPECT_EQ(caption, "Codice");
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(script, "Sub Main()\r\n'fine\r\nEnd Sub");
}

// Two openings of one dialog on the same script. The first is read-only and confirmed, so it
// returns true with the text intact; the second accepts the typing, and Esc throws it away.
TEST_F(CodeEdit, ReadOnlyAndCancel)
{
    QString script = QStringLiteral("x = 1");
    EXPECT_TRUE(run(script, [&] {
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("zz"));
        key(Qt::Key_C, Qt::AltModifier);
    }, true));
    EXPECT_EQ(script, "x = 1");

    EXPECT_FALSE(run(script, [&] {
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("zz"));
        key(Qt::Key_Escape);
    }));
    EXPECT_EQ(script, "x = 1");
}

// A value of 1 in either top or left asks for the stored placement. The second editor has it in
// left and the third in top, so both arguments are covered.
TEST_F(CodeEdit, LeftOrTopOneOpensWhereItWasLastClosedAndKeepsThePlaceAgain)
{
    QString script;
    {
        // Each editor lives in its own block and is destroyed before the next one is built, so the
        // settings store is the only way a placement can pass between them.
        frmCodeEdit first;
        run(first, script, -1, -1, [&] {
            first.Move(1800, 1500, 9000, 6000);
            press(&first, Qt::Key_Escape);
        });
    }
    {
        frmCodeEdit second;
        run(second, script, 300, 1, [&] {  // the numbers are ignored
            second.Move(2400, 1800, 9600, 6300);
            press(&second, Qt::Key_Escape);
        });
    }
    double left = 0, top = 0, width = 0, height = 0;
    {
        frmCodeEdit third;
        run(third, script, 1, 700, [&] {
            left = third.Left();
            top = third.Top();
            width = third.Width();
            height = third.Height();
            press(&third, Qt::Key_Escape);
        });
    }

    // Exact comparison of doubles works here because the numbers are whole pixels at 15 twips
    // each: 2400 is 160, 1800 is 120, 9600 is 640 and 6300 is 420.
    EXPECT_EQ(left, 2400) << "where the second closed: the first was placed, so it stored nothing";
    EXPECT_EQ(top, 1800);
    EXPECT_EQ(width, 9600);
    EXPECT_EQ(height, 6300);
}

TEST_F(CodeEdit, AnImportAndAnExportAddOneLineEndToAFileThatEndsWithOne)
{
    const QString source = file("origine.vbs"), target = file("copia.vbs");
    {
        // The block closes the file, and so flushes it, before the dialog reads it.
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Sub Main()\r\n  x = \"caff\xe8\"\r\nEnd Sub\r\n"); // the system's ANSI code page
    }
    // Answers are handed out in the order they were queued: this one goes to the import, the next
    // to the export.
    prompts->answerFileDialog({true, {source}, 1});
    prompts->answerFileDialog({true, {target}, 1});
    QString imported;
    QString script;

    run(script, [&] {
        key(Qt::Key_I, Qt::AltModifier);
        imported = editorText();
        key(Qt::Key_E, Qt::AltModifier);
        // Esc comes after the export, so the file is written without the dialog having to be
        // confirmed.
        key(Qt::Key_Escape);
    });

    // The import keeps the line end at the end of the file and turns the single byte E8 into the
    // letter è.
    EXPECT_EQ(imported, QString::fromUtf8("Sub Main()\r\n  x = \"caffè\"\r\nEnd Sub\r\n"));
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The export writes the text followed by a CR LF of its own. The imported text already ends
    // with one, so the copy ends with two; the è goes back to the single byte E8.
    EXPECT_EQ(written.readAll(), QByteArray("Sub Main()\r\n  x = \"caff\xe8\"\r\nEnd Sub\r\n\r\n"));
    ASSERT_EQ(prompts->fileDialogs().size(), 2u);
    EXPECT_EQ(prompts->fileDialogs()[0].kind, ui::FileDialogRequest::Kind::Open);
    EXPECT_EQ(prompts->fileDialogs()[0].filter, "VB Script|*.vbs");
    EXPECT_TRUE(prompts->fileDialogs()[0].fileName.endsWith("/ScriptCode.vbs"));
    EXPECT_EQ(prompts->fileDialogs()[1].kind, ui::FileDialogRequest::Kind::Save);
    EXPECT_TRUE(prompts->msgBoxes().empty()) << "a new file needs no question";
}

TEST_F(CodeEdit, ExportOverAnExistingFileAsksAndNoLeavesIt)
{
    const QString target = file("esistente.vbs");
    for (const ui::VbMsgBoxResult answer : {ui::vbNo, ui::vbYes}) {
        {
            // WriteOnly truncates, so both rounds start from the same old content, whatever the
            // round before left in the file.
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("vecchio");
        }
        // Forgets the calls recorded in the round before; otherwise the count of message boxes
        // below would be 2 in the second round.
        prompts->clear();
        prompts->answerFileDialog({true, {target}, 1});
        prompts->answerMsgBox(answer);
        QString script = QStringLiteral("nuovo");

        run(script, [&] {
            key(Qt::Key_E, Qt::AltModifier);
            key(Qt::Key_Escape);
        });

        ASSERT_EQ(prompts->msgBoxes().size(), 1u);
        EXPECT_EQ(prompts->msgBoxes()[0].prompt, "Il file esiste già...\r\rVuoi sostituirlo ?");
        // The second button, No, is the default, so a hasty Enter keeps the existing file.
        EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2);
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // After No the old bytes are still there. After Yes the old text is gone, and "nuovo" is
        // followed by the line end the export adds.
        EXPECT_EQ(f.readAll(), answer == ui::vbNo ? QByteArray("vecchio") : QByteArray("nuovo\r\n"));
    }
}

// Two imports in one session: the first is cancelled in the file dialog, the second names a file
// that was not created in the test's folder and so cannot be opened.
TEST_F(CodeEdit, ACancelledOrFailedImportLeavesTheScript)
{
    prompts->answerFileDialog({false, {}, 1});
    prompts->answerFileDialog({true, {file("manca.vbs")}, 1});
    QString script = QStringLiteral("x = 1");
    QString afterCancel, afterFailure;

    run(script, [&] {
        key(Qt::Key_I, Qt::AltModifier);
        afterCancel = editorText();
        key(Qt::Key_I, Qt::AltModifier);
        afterFailure = editorText();
        key(Qt::Key_Escape);
    });

    EXPECT_EQ(afterCancel, "x = 1");
    EXPECT_EQ(afterFailure, "x = 1");
    ASSERT_EQ(prompts->msgBoxes().size(), 1u) << "the failure is told, the cancel is not";
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbOKOnly);
}

TEST_F(CodeEdit, TheDialogIsLaidOutWellAndKeptAsAPicture)
{
    QString script = QStringLiteral("Sub Main()\r\n  Stampa \"Etichetta\"\r\nEnd Sub");
    QStringList faults;
    QString picture, caption, shown;
    run(script, [&] {
        faults = ui::testing::layoutFaults(&dlg);
        picture = ui::testing::saveWindowArtifact(&dlg, QStringLiteral("frmCodeEdit.png"));
        caption = dlg.windowTitle();
        shown = editorText();
        key(Qt::Key_Escape);
    });

    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QFile::exists(picture));
    EXPECT_EQ(caption, "Codice") << "the default caption for an empty title";
    // The editor's Text() gives back the CR LF breaks as they were set. Esc leaves script
    // untouched, so it can serve as the expected value.
    EXPECT_EQ(shown, script);
}

} // namespace
