// The text search dialog, driven from the keyboard: typing, Enter, F2, F3
// and Esc, over two showings of the same dialog object.

#include "kestrel_forms/common/frmSearchText.h"

#include "DialogDriver.h"

#include "ui/design/FormDesign.h"
#include "ui/plain/Buttons.h"
#include "ui/testing/UiTestSupport.h"

#include <QLabel>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>

namespace {

using kforms::frmSearchText;
using kformstest::press;

// Drives the text search dialog by keyboard and checks what it hands back: whether it was
// confirmed, the text, and the flags for searching inside and for the next match. run() shows the
// dialog and works the given keys while it is up. The dialog belongs to the fixture, so showings
// within one test share the remembered column and text, sLastName and sLastValue, while another
// test starts with a fresh dialog. That memory comes either from a first showing or from setting
// the two fields directly.
class SearchText : public ::testing::Test {
protected:
    bool run(const QString &column, bool internal, bool next, const std::function<void()> &drive)
    {
        return kformstest::runModal(dlg, drive, [&] { return dlg.GetSelection(nullptr, column, internal, next); });
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { press(&dlg, k, mods); }
    // Types into whichever control holds the focus, so the text reaches the search box only
    // because the dialog puts the focus there.
    void typeText(const QString &text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    QString boxText() const { return ui::control<QLineEdit>(&dlg, "txtSearch")->text(); }

    frmSearchText dlg;
};

TEST_F(SearchText, ATextTypedAndConfirmedIsTheRequestAndIsRemembered)
{
    QString focus;

    const bool confirmed = run(QStringLiteral("Descrizione"), true, true, [&] {
        focus = kformstest::focusedName();
        typeText(QStringLiteral("vite"));
        key(Qt::Key_Return);
    });

    EXPECT_EQ(focus, "txtSearch");
    EXPECT_TRUE(confirmed);
    EXPECT_TRUE(dlg.bConfirmed);
    EXPECT_EQ(dlg.sSearchText, "vite");
    EXPECT_TRUE(dlg.bInternal) << "the switch starts ticked and counts once the text is longer than one character";
    EXPECT_FALSE(dlg.bNext);
    EXPECT_EQ(dlg.sLastName, "Descrizione");
    EXPECT_EQ(dlg.sLastValue, "vite");
}

TEST_F(SearchText, ASecondSearchOnTheSameColumnOffersTheTextAndEnterAsksForTheNextMatch)
{
    run(QStringLiteral("Descrizione"), true, true, [&] {
        typeText(QStringLiteral("vite"));
        key(Qt::Key_Return);
    });
    struct NextCase {
        const char *what;
        std::function<void()> keys;
        bool next;
        const char *text;
    };
    // Both cases start with vite offered and selected. Enter at once leaves it unchanged and asks
    // for the next match. In the second, End drops the selection, so s is appended and gives
    // vites; without End it would replace the whole text. The changed text makes Enter a new
    // search, with bNext false.
    const NextCase cases[] = {
        {"Enter at once", [&] { key(Qt::Key_Return); }, true, "vite"},
        {"a character typed first", [&] { key(Qt::Key_End); typeText(QStringLiteral("s")); key(Qt::Key_Return); }, false,
         "vites"},
    };
    for (const NextCase &c : cases) {
        // A confirmed showing overwrites the remembered text, as the second case does with vites,
        // so it is put back to let each case stand alone.
        dlg.sLastValue = QStringLiteral("vite");
        QString offered, selected;
        const bool confirmed = run(QStringLiteral("Descrizione"), true, true, [&] {
            offered = boxText();
            selected = ui::control<QLineEdit>(&dlg, "txtSearch")->selectedText();
            c.keys();
        });
        EXPECT_TRUE(confirmed) << c.what;
        EXPECT_EQ(offered, "vite") << c.what;
        EXPECT_EQ(selected, "vite") << c.what << ": the box is entered with its text selected";
        EXPECT_EQ(dlg.bNext, c.next) << c.what;
        EXPECT_EQ(dlg.sSearchText, QLatin1String(c.text)) << c.what;
    }
}

TEST_F(SearchText, AnotherColumnStartsEmptyWithEnterOnOk)
{
    run(QStringLiteral("Descrizione"), true, true, [&] {
        typeText(QStringLiteral("vite"));
        key(Qt::Key_Return);
    });
    QString offered;

    // The remembered column is Descrizione, so vite is not offered for Codice, and Enter confirms
    // a new search although the next match was allowed.
    run(QStringLiteral("Codice"), true, true, [&] {
        offered = boxText();
        typeText(QStringLiteral("A1"));
        key(Qt::Key_Return);
    });

    EXPECT_EQ(offered, "");
    EXPECT_FALSE(dlg.bNext);
    EXPECT_EQ(dlg.sLastName, "Codice");
}

TEST_F(SearchText, KeysOfTheDialog)
{
    struct KeyCase {
        const char *what;
        bool nextShown;
        std::function<void()> keys;
        bool confirmed;
        bool internal;
        bool next;
    };
    // bInternal needs a ticked switch and more than one character: v alone gives false, vite true.
    // The switch starts ticked, so one F2 turns it off and a second turns it on again. F3 works
    // even where nextShown is false.
    const KeyCase cases[] = {
        {"one character never searches inside", true, [&] { typeText("v"); key(Qt::Key_Return); }, true, false, false},
        {"F3 asks for the next match with the button hidden", false, [&] { typeText("vite"); key(Qt::Key_F3); }, true,
         true, true},
        {"F2 clears the switch while it is off, and it counts once on", true,
         [&] { key(Qt::Key_F2); typeText("vite"); key(Qt::Key_Return); }, true, false, false},
        {"F2 twice ticks it again", true, [&] { key(Qt::Key_F2); typeText("vite"); key(Qt::Key_F2); key(Qt::Key_Return); },
         true, true, false},
        {"Esc confirms nothing", true, [&] { typeText("vite"); key(Qt::Key_Escape); }, false, false, false},
    };
    for (const KeyCase &c : cases) {
        // A remembered column other than the one searched keeps an earlier case's text from being
        // offered, and gives Esc something to leave untouched.
        dlg.sLastName = QStringLiteral("Prima");
        dlg.sLastValue = QStringLiteral("prima");
        const bool confirmed = run(QStringLiteral("Descrizione"), true, c.nextShown, c.keys);
        EXPECT_EQ(confirmed, c.confirmed) << c.what;
        EXPECT_EQ(dlg.bInternal, c.internal) << c.what;
        EXPECT_EQ(dlg.bNext, c.next) << c.what;
        if (!c.confirmed) {
            EXPECT_EQ(dlg.sLastName, "Prima") << c.what;
            EXPECT_EQ(dlg.sLastValue, "prima") << c.what;
        }
    }
}

TEST_F(SearchText, TheSwitchAndTheNextButtonShowOnlyWhenAsked)
{
    // Both start as true, so the test cannot pass if the keys were never run.
    bool internalShown = true, nextShown = true;

    run(QStringLiteral("Descrizione"), false, false, [&] {
        // Visibility must be read while the dialog is up, because a child of a closed window does
        // not count as visible.
        internalShown = ui::controlNamed(&dlg, "chkInternal")->isVisible();
        nextShown = ui::controlNamed(&dlg, "cmdNext")->isVisible();
        typeText(QStringLiteral("vite"));
        key(Qt::Key_Return);
    });

    EXPECT_FALSE(internalShown);
    EXPECT_FALSE(nextShown);
    // The text is long enough to search inside, as the first test shows with the same word, so
    // only the hidden switch can make this false.
    EXPECT_FALSE(dlg.bInternal) << "a hidden switch is off";
}

TEST_F(SearchText, TheDialogIsLaidOutWellAndKeptAsAPicture)
{
    // The column remembered here is the one searched below, which makes the dialog offer vite
    // without a first showing.
    dlg.sLastName = QStringLiteral("Descrizione articolo");
    dlg.sLastValue = QStringLiteral("vite");
    QStringList faults;
    QString picture, field, offered, selected;
    bool internalShown = false, internalTicked = false, nextShown = false;
    run(QStringLiteral("Descrizione articolo"), true, true, [&] {
        faults = ui::testing::layoutFaults(&dlg);
        picture = ui::testing::saveWindowArtifact(&dlg, QStringLiteral("frmSearchText.png"));
        field = ui::control<QLabel>(&dlg, "lblFieldName")->text();
        offered = boxText();
        selected = ui::control<QLineEdit>(&dlg, "txtSearch")->selectedText();
        auto *internal = ui::control<QCheckBox>(&dlg, "chkInternal");
        internalShown = internal->isVisible();
        internalTicked = internal->isChecked();
        nextShown = ui::controlNamed(&dlg, "cmdNext")->isVisible();
        // Esc only ends the showing; the checks use what was copied before it.
        key(Qt::Key_Escape);
    });

    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QFile::exists(picture));
    // The column searched, the last text offered marked, the switch ticked
    // and the next button beside it.
    EXPECT_EQ(field, "Descrizione articolo");
    EXPECT_EQ(offered, "vite");
    EXPECT_EQ(selected, "vite");
    EXPECT_TRUE(internalShown);
    EXPECT_TRUE(internalTicked);
    EXPECT_TRUE(nextShown);
}

} // namespace
