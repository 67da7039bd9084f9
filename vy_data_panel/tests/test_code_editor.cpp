// The script code editor as a person uses it: the caret's line in the label
// as keys and clicks move it, search from the button and again with F3, the
// difference between Locked and ReadOnly, the class list of the object
// library, the font chosen from the wanted names, the smallest size, and the
// settings saved and read back.

#include "vy_data_panel/code_editor/ctlVyCodeEditor.h"

#include "ui/plain/TextBoxes.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/PropertyBag.h"
#include "ui/testing/UiTestSupport.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QTest>
#include <QTextBlock>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

class CodeEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        prompts = std::make_shared<ui::RecordingPrompts>();
        ui::setPrompts(prompts);
        window = std::make_unique<QWidget>();
        window->setObjectName(u"frmCodeEdit"_s);
        window->resize(560, 380);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        editor = new vy::ctlVyCodeEditor(window.get());
        layout->addWidget(editor);
    }
    void TearDown() override { ui::setPrompts(nullptr); }

    void show()
    {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        text()->setFocus();
        ui::testing::settle();
    }
    ui::MultiLineTextBox *text() const { return ui::control<ui::MultiLineTextBox>(editor, "txtContent"); }
    QString line() const { return ui::control<QLabel>(editor, "lblLine")->text(); }
    QComboBox *classes() const { return ui::control<QComboBox>(editor, "cboClasses"); }
    void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, int times = 1)
    {
        for (int i = 0; i < times; ++i) QTest::keyClick(text(), key, mods);
        ui::testing::settle();
    }
    void clickSearch()
    {
        QWidget *button = ui::controlNamed(editor, "cmdSearch");
        ui::testing::personClicks(button, button->rect().center());
    }

    std::shared_ptr<ui::RecordingPrompts> prompts;
    std::unique_ptr<QWidget> window;
    vy::ctlVyCodeEditor *editor = nullptr;
};

TEST_F(CodeEditor, TheLabelFollowsTheCaretThroughKeysAndClicks)
{
    show();
    EXPECT_EQ(line(), u"Line 0/0"_s);
    ui::testing::personTypes(u"a"_s);
    EXPECT_EQ(line(), u"1 / 1"_s);
    editor->setText(u"Dim a\r\nDim b\r\nDim c"_s);
    EXPECT_EQ(line(), u"1 / 3"_s);
    press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(line(), u"3 / 3"_s);
    // A click on the first line.
    const QRect first = text()->cursorRect(QTextCursor(text()->document()->firstBlock()));
    ui::testing::personClicks(text()->viewport(), first.center());
    EXPECT_EQ(line(), u"1 / 3"_s);
}

TEST_F(CodeEditor, SearchFindsTheFirstMatchInAnyCaseAndF3TheNextOne)
{
    show();
    editor->setText(u"Sub Uno\r\n  ' uno\r\nEnd Sub"_s);
    prompts->answerInputBox(u"UNO"_s);
    clickSearch();
    ASSERT_EQ(prompts->inputBoxes().size(), 1u);
    EXPECT_EQ(prompts->inputBoxes()[0].prompt, u"TESTO DA CERCARE:"_s);
    EXPECT_EQ(prompts->inputBoxes()[0].title, u"CODICE"_s);
    EXPECT_EQ(text()->SelStart(), 4);
    EXPECT_EQ(text()->SelText(), u"Uno"_s);
    // F3 goes on after the match; the button starts at the top again.
    press(Qt::Key_F3);
    EXPECT_EQ(text()->SelStart(), 12);
    prompts->answerInputBox(u"uno"_s);
    clickSearch();
    EXPECT_EQ(prompts->inputBoxes().back().defaultText, u"UNO"_s);
    EXPECT_EQ(text()->SelStart(), 4);
    // Past the last match: the message, the selection kept.
    press(Qt::Key_F3);
    press(Qt::Key_F3);
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"'uno' non trovato"_s);
    EXPECT_EQ(prompts->msgBoxes()[0].title, u"CODICE"_s);
    EXPECT_EQ(text()->SelStart(), 12);
    // A cancelled prompt searches for nothing: the caret goes to the top.
    clickSearch();
    EXPECT_EQ(text()->SelStart(), 0);
    EXPECT_EQ(text()->SelLength(), 0);
    EXPECT_EQ(prompts->msgBoxes().size(), 1u);
    // In an empty script nothing is found, not even nothing.
    editor->setText({});
    clickSearch();
    ASSERT_EQ(prompts->msgBoxes().size(), 2u);
    EXPECT_EQ(prompts->msgBoxes()[1].prompt, u"'' non trovato"_s);
}

TEST_F(CodeEditor, OnlyLockedKeepsTheTextFromChanging)
{
    editor->setReadOnly(true);
    show();
    ui::testing::personTypes(u"ab"_s);
    EXPECT_EQ(editor->Text(), u"ab"_s);
    editor->setLocked(true);
    ui::testing::personTypes(u"cd"_s);
    EXPECT_EQ(editor->Text(), u"ab"_s);
    editor->setLocked(false);
    ui::testing::personTypes(u"e"_s);
    EXPECT_EQ(editor->Text(), u"abe"_s);
}

TEST_F(CodeEditor, TheClassListShowsTheObjectLibrarysClassesSorted)
{
    show();
    EXPECT_TRUE(prompts->msgBoxes().empty());
    ASSERT_TRUE(classes()->isEnabled());
    QStringList names;
    for (int i = 0; i < classes()->count(); ++i) names << classes()->itemText(i);
    EXPECT_TRUE(names.contains(u"clsDatabase"_s));
    EXPECT_TRUE(names.contains(u"clsTable"_s));
    QStringList sorted = names;
    sorted.sort(Qt::CaseInsensitive);
    EXPECT_EQ(names, sorted);
}

TEST_F(CodeEditor, TheFirstInstalledOfTheWantedFontsIsTakenAsTheSystemSpellsIt)
{
    const QStringList installed = QFontDatabase::families();
    ASSERT_FALSE(installed.isEmpty());
    const QString family = installed.constFirst();
    vy::LibraryDefaultFontName().clear();  // as in a library no editor has set up yet
    editor->setFontNames(u"Nessun Carattere Simile;"_s + family.toLower());
    show();
    EXPECT_EQ(editor->CurFontName(), family);
    EXPECT_EQ(text()->font().family(), family);
    EXPECT_EQ(vy::LibraryDefaultFontName(), family) << "the first editor set up names the library's font";

    // None installed: the editor's own font; the library's name stays.
    auto *other = new vy::ctlVyCodeEditor(window.get());
    other->setFontNames(u"Nessun Carattere Simile,Nemmeno Questo"_s);
    other->show();
    EXPECT_EQ(other->CurFontName(), u"Courier New"_s);
    EXPECT_EQ(vy::LibraryDefaultFontName(), family);
}

TEST_F(CodeEditor, ItNeverGetsSmallerThanItsStripAndButtonsNeed)
{
    show();
    QWidget *strip = ui::controlNamed(editor, "pnlTop");
    window->layout()->removeWidget(editor);
    editor->resize(40, 20);
    EXPECT_EQ(editor->height(), 3 * strip->height());
    QWidget *button = ui::controlNamed(editor, "cmdSearch");
    QWidget *label = ui::controlNamed(editor, "lblLine");
    EXPECT_EQ(editor->width(), button->width() + label->x() + label->width());
    EXPECT_EQ(button->geometry().right(), editor->width() - 1);
}

TEST_F(CodeEditor, SettingsAreSavedAsNumbersAndReadBackFromAnyTruthText)
{
    editor->setLocked(true);
    editor->setFontSizeSpin(1.5f);
    editor->setForeColor(ui::RGB(0, 0, 128));
    show();
    ui::PropertyBag bag;
    editor->WriteProperties(bag);
    EXPECT_EQ(bag.names(), QStringList({u"FontSizeSpin"_s, u"ContextName"_s, u"ReadOnly"_s, u"Locked"_s, u"Enabled"_s,
                                        u"ForeColor"_s, u"BackColor"_s}));
    EXPECT_EQ(bag.ReadProperty(u"Locked"_s).toString(), u"1"_s);
    EXPECT_EQ(bag.ReadProperty(u"ReadOnly"_s).toString(), u"0"_s);
    EXPECT_EQ(bag.ReadProperty(u"ContextName"_s).toString(), u"CodeEdit_"_s);

    vy::ctlVyCodeEditor again;
    again.ReadProperties(bag);
    EXPECT_TRUE(again.Locked());
    EXPECT_FALSE(again.ReadOnly());
    EXPECT_TRUE(again.Enabled());
    EXPECT_FLOAT_EQ(again.FontSizeSpin(), 1.5f);
    EXPECT_EQ(again.ForeColor(), ui::RGB(0, 0, 128));

    struct Case {
        const char *spin, *upDown, *locked;
        float expectedSpin;
        bool expectedLocked;
    };
    const Case cases[] = {{nullptr, "2", "Vero", 2, true}, {nullptr, nullptr, "True", 0, true},
                          {"3", "2", "0", 3, false}, {nullptr, nullptr, "falso", 0, false}};
    for (const Case &c : cases) {
        ui::PropertyBag old;
        if (c.spin) old.WriteProperty(u"FontSizeSpin"_s, com::Variant(QString::fromLatin1(c.spin)));
        if (c.upDown) old.WriteProperty(u"FontSizeUpDown"_s, com::Variant(QString::fromLatin1(c.upDown)));
        old.WriteProperty(u"Locked"_s, com::Variant(QString::fromLatin1(c.locked)));
        vy::ctlVyCodeEditor read;
        read.ReadProperties(old);
        EXPECT_FLOAT_EQ(read.FontSizeSpin(), c.expectedSpin) << c.locked;
        EXPECT_EQ(read.Locked(), c.expectedLocked) << c.locked;
    }
}

} // namespace
