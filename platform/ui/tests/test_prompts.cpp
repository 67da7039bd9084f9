/*
 * Covers message boxes, input boxes and file filters, both without a screen and with real widgets.
 * Calls such as MsgBox and InputBox go to whichever prompts object is installed: a
 * RecordingPrompts answers from queues and keeps the requests, while setPrompts(nullptr) brings
 * back boxes on screen. Those boxes block their caller, so the widget tests first queue a zero
 * timer that reads the box and then clicks or closes it from inside the modal loop. The installed
 * prompts and the program title are shared between tests, so the widget tests set what they need
 * at their start.
 */
#include "ui/runtime/FileFilters.h"
#include "ui/runtime/Prompts.h"
#include "ui/testing/UiTestSupport.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace ui;

// A style is a sum of a button set, an icon, a default button and flags. closeAnswer is what the
// caller gets when the box is closed without a click.
struct StyleCase {
    int32_t style;
    VbMsgBoxResult defaultAnswer;
    VbMsgBoxResult closeAnswer;
};
// The rows follow one rule: closing answers Cancel if the set has that button, otherwise it gives
// the default button's answer. So vbYesNoCancel with the second button as default gives vbNo by
// default but vbCancel on closing, while vbAbortRetryIgnore gives vbRetry for both.
const StyleCase kStyles[] = {
    {vbOKOnly, vbOK, vbOK},
    {vbOKCancel + vbQuestion, vbOK, vbCancel},
    {vbOKCancel + vbDefaultButton2, vbCancel, vbCancel},
    {vbYesNo + vbExclamation, vbYes, vbYes},           // cannot be closed: the default button
    {vbYesNo + vbQuestion + vbDefaultButton2, vbNo, vbNo},
    {vbYesNoCancel + vbDefaultButton3, vbCancel, vbCancel},
    {vbYesNoCancel + vbDefaultButton2, vbNo, vbCancel},
    {vbAbortRetryIgnore + vbCritical + vbDefaultButton2, vbRetry, vbRetry},
    {vbRetryCancel, vbRetry, vbCancel},
    {vbYesNo + vbDefaultButton3, vbYes, vbYes},        // past the last button: the first
    {vbOKOnly + vbDefaultButton4, vbOK, vbOK},
};

TEST(MsgBoxStyle, DefaultAndCloseAnswersFollowTheButtonSet)
{
    for (const auto &c : kStyles) {
        EXPECT_EQ(msgBoxDefaultAnswer(c.style), c.defaultAnswer) << c.style;
        EXPECT_EQ(msgBoxCloseAnswer(c.style), c.closeAnswer) << c.style;
    }
    const MsgBoxStyle s = splitMsgBoxStyle(vbYesNo + vbQuestion + vbDefaultButton2 + vbSystemModal);
    EXPECT_EQ(s.buttons, vbYesNo);
    EXPECT_EQ(s.icon, vbQuestion);
    // Counted from zero, so vbDefaultButton2 becomes 1.
    EXPECT_EQ(s.defaultButton, 1);
    EXPECT_TRUE(s.systemModal);
}

TEST(RecordingPrompts, AnswersFromItsQueuesAndRecordsEveryRequest)
{
    auto rec = std::make_shared<RecordingPrompts>();
    setPrompts(rec);
    // One answer is queued for each kind of box and two boxes of each kind are opened, so the
    // second meets an empty queue.
    rec->answerMsgBox(vbNo);
    rec->answerInputBox(QStringLiteral("22"));

    const VbMsgBoxResult first = MsgBox(QStringLiteral("Vuoi cambiarla adesso ?"), vbYesNo + vbQuestion,
                                        QStringLiteral("IVA PREDEFINITA"));
    const VbMsgBoxResult second = MsgBox(QStringLiteral("Continuare ?"), vbYesNo + vbDefaultButton2);
    const QString typed = InputBox(QStringLiteral("IMPOSTA PERCENTUALE IVA:"), QString(), QStringLiteral("20"));
    // With no queued answer the input box returns empty text, as if cancelled, and the file dialog
    // below is likewise not accepted.
    const QString cancelled = InputBox(QStringLiteral("Again"));
    FileDialogRequest req;
    req.filter = QStringLiteral("XML|*.xml");
    const FileDialogResult file = prompts().fileDialog(req);

    EXPECT_EQ(first, vbNo);
    EXPECT_EQ(second, vbNo); // nothing queued: the default button
    EXPECT_EQ(typed, QStringLiteral("22"));
    EXPECT_TRUE(cancelled.isEmpty());
    EXPECT_FALSE(file.accepted);
    // The size is asserted, not just expected, because the lines after it index into the list.
    ASSERT_EQ(rec->msgBoxes().size(), 2u);
    EXPECT_EQ(rec->msgBoxes()[0].title, QStringLiteral("IVA PREDEFINITA"));
    EXPECT_EQ(rec->msgBoxes()[0].style, vbYesNo + vbQuestion);
    ASSERT_EQ(rec->inputBoxes().size(), 2u);
    EXPECT_EQ(rec->inputBoxes()[0].defaultText, QStringLiteral("20"));
    ASSERT_EQ(rec->fileDialogs().size(), 1u);
    EXPECT_EQ(rec->fileDialogs()[0].filter, QStringLiteral("XML|*.xml"));
    // Both queued answers were used up; a count above zero would mean that an expected box never
    // opened.
    EXPECT_EQ(rec->unusedAnswers(), 0u);
}

/// Once the box is on screen: the captions of its buttons into `captions`,
/// then a click on the one captioned `click`, as a person answers.
void answerOnScreen(QStringList &captions, const QString &click)
{
    // The timer fires once the box runs its own event loop. captions is held by reference and must
    // outlive that moment; click is copied.
    QTimer::singleShot(0, [&captions, click] {
        QWidget *box = QApplication::activeModalWidget();
        // Without a box the captions stay empty, and the caller's comparison then reports it.
        if (!box) return;
        QPushButton *target = nullptr;
        for (QPushButton *b : box->findChildren<QPushButton *>()) {
            captions << b->text();
            if (b->text() == click) target = b;
        }
        if (target) QTest::mouseClick(target, Qt::LeftButton);
        else box->close();
    });
}

TEST(WidgetPrompts, ButtonsOfMessageAndInputBoxesSpeakItalian)
{
    // A recorder left installed by an earlier test would answer without showing a box.
    setPrompts(nullptr);
    const struct {
        int32_t style;
        const char *click;
        QStringList captions;
        VbMsgBoxResult answer;
    } cases[] = {
        {vbYesNoCancel + vbQuestion, "Sì", {"Sì", "No", "Annulla"}, vbYes},
        {vbYesNo, "No", {"Sì", "No"}, vbNo},
        {vbOKCancel, "Annulla", {"OK", "Annulla"}, vbCancel},
        {vbOKOnly + vbInformation, "OK", {"OK"}, vbOK},
        {vbAbortRetryIgnore, "Riprova", {"Interrompi", "Riprova", "Ignora"}, vbRetry},
    };
    for (const auto &c : cases) {
        QStringList shown;
        // Must come before MsgBox, which does not return until the box is answered.
        answerOnScreen(shown, QString::fromUtf8(c.click));

        const VbMsgBoxResult answer = MsgBox(QStringLiteral("Continuare ?"), c.style);

        // Both lists are sorted, so the captions are compared without regard to the order of the
        // buttons.
        QStringList sorted = shown, expected = c.captions;
        sorted.sort();
        expected.sort();
        EXPECT_EQ(sorted, expected) << c.style;
        EXPECT_EQ(answer, c.answer) << c.style;
    }

    QStringList shown;
    answerOnScreen(shown, QStringLiteral("Annulla"));
    // The box offers 22 as its default text, so the empty result below shows that cancelling drops
    // the default too.
    const QString typed = InputBox(QStringLiteral("IMPOSTA PERCENTUALE IVA:"), QString(), QStringLiteral("22"));
    shown.sort();
    EXPECT_EQ(shown, QStringList({"Annulla", "OK"}));
    EXPECT_TRUE(typed.isEmpty()) << "Annulla gives no text";
}

/// The title of the next box on screen, closed as soon as it is read.
void titleOnScreen(QString &title)
{
    // If no box is up, the title stays empty and the caller's check fails.
    QTimer::singleShot(0, [&title] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            title = box->windowTitle();
            box->close();
        }
    });
}

// A box without a title of its own shows the program's title; the
// application's name, where the settings are kept, does not move.
TEST(WidgetPrompts, BoxesWithoutATitleOfTheirOwnShowTheProgramsTitle)
{
    setPrompts(nullptr);
    const QString name = QCoreApplication::applicationName();
    setAppTitle(QStringLiteral("Quorvik"));
    const struct {
        bool input;
        const char *title, *shown;
    } cases[] = {
        {false, "", "Quorvik"},
        {false, "Stampa", "Stampa"},
        {true, "", "Quorvik"},
        {true, "Sconto", "Sconto"},
    };
    for (const auto &c : cases) {
        QString shown;
        titleOnScreen(shown);
        if (c.input) InputBox(QStringLiteral("IMPOSTA PERCENTUALE IVA:"), QString::fromUtf8(c.title));
        else MsgBox(QStringLiteral("Continuare ?"), vbOKOnly, QString::fromUtf8(c.title));
        EXPECT_EQ(shown, QString::fromUtf8(c.shown)) << c.input << c.title;
    }
    EXPECT_EQ(QCoreApplication::applicationName(), name);
    // Qt returns the application name when no display name was set, so either outcome means that
    // setAppTitle left the display name alone.
    EXPECT_TRUE(QGuiApplication::applicationDisplayName().isEmpty() || QGuiApplication::applicationDisplayName() == name);
    // The title is shared by the whole program, so it is cleared for the tests that follow.
    setAppTitle(QString());
}

// A box of a short prompt under a longer title is as wide as the title in
// the frame's bold face with the frame's icon and three buttons beside it,
// so the window manager draws the title whole: no "Vendit...atture".
TEST(WidgetPrompts, AShortPromptsBoxIsAsWideAsItsTitleInItsFrame)
{
    setPrompts(nullptr);
    const struct {
        bool input;
        const char *prompt, *title;
    } cases[] = {
        {true, "IL PROGRESSIVO INIZIALE E':\r\r", "Vendite / Fatture"},
        {true, "Sconto:", "Percentuale di Sconto da applicare al Documento"},
        {false, "OK ?", "FATTURAZIONE ELETTRONICA - Invio automatico"},
    };
    for (const auto &c : cases) {
        const QString title = QString::fromUtf8(c.title);
        // needed stays 0 if the timer finds no box, and the ASSERT_GT below catches that;
        // otherwise 0 >= 0 would pass without measuring anything.
        int width = 0, needed = 0;
        // Capturing the locals by reference works because the timer runs while the call below is
        // still blocked in this same pass of the loop.
        QTimer::singleShot(0, [&] {
            QWidget *box = QApplication::activeModalWidget();
            if (!box) return;
            // The width is read after the window is active, not while it is still being shown.
            QTest::qWaitForWindowActive(box);
            QFont bold = box->font();
            bold.setBold(true);
            // The title and at least the frame's three buttons of a line's height each.
            needed = QFontMetrics(bold).horizontalAdvance(title) + 3 * QFontMetrics(bold).height();
            width = box->width();
            // c refers into the array, so the pointer difference is the index of the case and the
            // pictures are numbered from 0 to 2.
            ui::testing::saveWindowArtifact(box, QStringLiteral("PromptTitle-%1.png").arg(int(&c - cases)));
            box->close();
        });
        if (c.input) InputBox(QString::fromUtf8(c.prompt), title);
        else MsgBox(QString::fromUtf8(c.prompt), vbOKOnly, title);
        ASSERT_GT(needed, 0) << c.title;
        EXPECT_GE(width, needed) << c.title;
    }
}

// The old text alternates description and pattern between bars, and a pair without a pattern is
// dropped. Semicolons become spaces and *.* becomes *, so "Text files|*.txt;*.log" turns into
// "Text files (*.txt *.log)". A description that already ends in its own pattern is not given it
// twice, but one ending in other brackets, such as "(bitmap)", still gets it.
TEST(FileFilters, OldFiltersBecomeQtNameFilters)
{
    struct FilterCase { const char *in; QStringList out; };
    const FilterCase cases[] = {
        {"Text files|*.txt;*.log|All files|*.*", {"Text files (*.txt *.log)", "All files (*)"}},
        {"Script (*.vbs)|*.vbs", {"Script (*.vbs)"}},
        {"Images (bitmap)|*.bmp", {"Images (bitmap) (*.bmp)"}},
        {"|*.xml", {"(*.xml)"}},
        {"Dangling|", {}},
        {"Only a description", {}},
        {"", {}},
    };
    for (const auto &c : cases) EXPECT_EQ(qtNameFilters(QString::fromUtf8(c.in)), c.out) << c.in;
}

} // namespace
