// The main window's frame as widgets: the menu tree and its shortcuts, the
// toolbar's dispatch, the keys the window takes first, help and support,
// the section buttons of a group, and the splitters' drag.

#include "quorvik/ui/common/HelpFile.h"
#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/MainMenus.h"
#include "quorvik/ui/shell/MainToolbar.h"

#include "kestrel_forms/tests/FormsTestSupport.h"

#include "ui/controls/Tag.h"
#include "ui/controls/Toolbar.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Form.h"
#include "ui/runtime/Prompts.h"

#include <QAction>

#include <cmath>
#include <QDir>
#include <QFontMetrics>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "ui/testing/UiTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using quorvik::MainKeyAction;

// Puts a MainFrame on a plain form without starting the program. No commands are wired, so a menu
// item has just its default reaction until a test calls setCommand().
class Frame : public kftest::UserScope {
protected:
    void SetUp() override
    {
        kftest::UserScope::SetUp();
        window = new ui::Form;
        frame = new quorvik::MainFrame(window);
        window->resize(900, 600);
        // The tests measure geometry and ask isVisible(), which is false for a child of a window
        // not shown; the pending show and resize events have to be handled before that.
        window->show();
        QCoreApplication::processEvents();
    }
    // The frame was built on the window and is not deleted on its own.
    void TearDown() override { delete window; }

    ui::Form *window = nullptr;
    quorvik::MainFrame *frame = nullptr;
};

// Checks the menus as they stand right after construction: captions, shortcuts, check marks, and
// what a disabled or unwired item does when it is run.
TEST_F(Frame, TheMenuBarHoldsSixMenusWithTheirShortcutsAndStatesAtStart)
{
    QStringList captions;
    for (QAction *menu : frame->menus().bar()->actions()) captions << menu->text();
    EXPECT_EQ(captions, (QStringList{u"&DATI"_s, u"&VISUALIZZA"_s, u"&CONFIGURA"_s, u"&STRUMENTI"_s,
                                     u"&NUOVA OPERAZIONE"_s, u"&HELP"_s}))
        << "the tray's pop-up never shows in the bar";
    ASSERT_TRUE(frame->menus().menu(u"mnuPopUp"_s));
    QStringList popUp;
    // Separators have no caption, so they are written as "-" to keep their place in the
    // comparison.
    for (QAction *a : frame->menus().menu(u"mnuPopUp"_s)->actions()) popUp << (a->isSeparator() ? u"-"_s : a->text());
    EXPECT_EQ(popUp, (QStringList{u"&Visualizza"_s, u"-"_s, u"&Chiudi"_s}));

    const struct {
        const char *name;
        const char *shortcut;
    } keys[] = {{"mnuHelpContents", "F1"}, {"mnuSearch", "F3"}, {"mnuFilterComplex", "Ctrl+F3"},
                {"mnuFind_Articolo", "F4"}, {"mnuNewArticolo", "Ctrl+F4"}, {"mnuToolRecalcQnt_Articolo", "Shift+F4"},
                {"mnuToolRecalcCurrItem", "Shift+F5"}, {"mnuChangeArchive", "F6"}, {"mnuBackup", "Ctrl+F6"},
                {"mnuMoveRow", "F7"}, {"mnuCopyRow", "Shift+F7"}, {"mnuPrint", "F8"}, {"mnuCustomPrint", "Shift+F8"},
                {"mnuPrintDocument", "Ctrl+F8"}, {"mnuLabelPrint", "Ctrl+Shift+F8"}, {"mnuNewVendita", "F9"},
                {"mnuImaging", "F11"}, {"mnuNewFornitura", "F12"}, {"mnuFileDelete", "Ctrl+D"},
                {"mnuGridFldSequence", "Ctrl+G"}, {"mnuFileNew", "Ctrl+I"}, {"mnuFileProperties", "Ctrl+M"},
                {"mnuHideSection", "Ctrl+S"}, {"mnuGridFldAll", "Ctrl+T"}, {"mnuOnLineServiceStart", "Ctrl+W"}};
    for (const auto &k : keys) {
        QAction *item = frame->menus().item(QString::fromUtf8(k.name));
        // Fatal, because the next line dereferences the item; the streamed name tells which row of
        // the table failed.
        ASSERT_TRUE(item) << k.name;
        EXPECT_EQ(item->shortcut(), QKeySequence(QString::fromUtf8(k.shortcut))) << k.name;
    }
    // The check mark of mnuHideSection means that the tree is shown, in spite of the name: hiding
    // the tree by its splitter clears it.
    for (const char *name : {"mnuViewToolbar", "mnuViewStatusBar", "mnuHideSection"})
        EXPECT_TRUE(frame->menus().item(QString::fromUtf8(name))->isChecked()) << name;
    EXPECT_EQ(frame->menus().item(u"mnuHelpAbout"_s)->text(), u"&About "_s);
    EXPECT_EQ(frame->menus().menu(u"mnuPDF"_s)->actions().size(), 4) << "three items and a separator";

    // Items disabled at start do not react; an enabled one without its
    // window says so.
    for (const char *name : {"mnuRefItem(0)", "mnuContItem(0)", "mnuReferencedItem(0)", "mnuTotalItems(0)",
                             "mnuAverageItems(0)", "mnuToolsRecalculate_PrezziDaForniture"}) {
        QAction *item = frame->menus().item(QString::fromUtf8(name));
        ASSERT_TRUE(item) << name;
        EXPECT_FALSE(item->isEnabled()) << name;
        // Both ways in are tried. Triggering a disabled action does nothing, and run() reports the
        // refusal with false; the empty box list after the loop shows that neither reached the
        // "non è ancora disponibile" notice.
        item->trigger();
        EXPECT_FALSE(frame->menus().run(QString::fromUtf8(name))) << name;
    }
    EXPECT_TRUE(prompts->msgBoxes().empty());
    // The result is true although no command is wired: it says that the item was enabled and
    // reacted, not that its function exists.
    EXPECT_TRUE(frame->menus().run(u"mnuDataIVA"_s));
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"La funzione \"Modifica IVA Pedefinita\" non è ancora disponibile."_s);
    // The e-invoice export has its command from the e-invoice part of the window, not wired in this frame.
    frame->menus().item(u"mnuSave_FatturaElettronica"_s)->trigger();
    // Two by now, since the list still holds the first box. Triggering the action gives the same
    // notice as run().
    ASSERT_EQ(prompts->msgBoxes().size(), 2u);
    EXPECT_EQ(prompts->msgBoxes()[1].prompt, u"La funzione \"Esporta Fattura Elettronica\" non è ancora disponibile."_s);
}

// Follows a button's key to the command it runs, using recorders in place of the real commands.
TEST_F(Frame, ToolbarButtonsRunTheirMenuCommandsOrOpenTheirMenus)
{
    QStringList ran;
    // The last two names belong to no menu item by their form, yet they are registered and run in
    // the same way. Each recorder copies the name pointer, because the loop variable changes, and
    // refers to ran, which outlives the clicks.
    for (const char *name : {"mnuFileNew", "mnuFileProperties", "mnuFileDelete", "mnuFilterComplex", "mnuSearch",
                             "mnuImaging", "mnuBiDimGridAndGraph", "mnuFileClose", "ToggleActiveSchedule",
                             "RunElectronicEnvoiceCycle"})
        frame->setCommand(QString::fromUtf8(name), [&ran, name] { ran << QString::fromUtf8(name); });
    for (const char *key :
         {"New", "Properties", "Delete", "Filter", "Find", "Image", "Graph", "Exit", "ActiveSchedule", "EnvoiceAlert",
          "Unknown"})
        quorvik::ToolbarButtonClick(*frame, QString::fromUtf8(key));
    // Eleven keys were clicked and ten commands ran, in the order of the clicks: "Unknown" is
    // ignored without an error.
    EXPECT_EQ(ran, (QStringList{u"mnuFileNew"_s, u"mnuFileProperties"_s, u"mnuFileDelete"_s, u"mnuFilterComplex"_s,
                                u"mnuSearch"_s, u"mnuImaging"_s, u"mnuBiDimGridAndGraph"_s, u"mnuFileClose"_s,
                                u"ToggleActiveSchedule"_s, u"RunElectronicEnvoiceCycle"_s}));
    // A disabled command is not run from its button either.
    frame->menus().item(u"mnuFileNew"_s)->setEnabled(false);
    quorvik::ToolbarButtonClick(*frame, u"New"_s);
    // The one run counted is from the loop above; the click on the disabled command adds none.
    EXPECT_EQ(ran.count(u"mnuFileNew"_s), 1);
    // "Stampa" pops the print menu up.
    quorvik::ToolbarButtonClick(*frame, u"Print"_s);
    // The click returns while the menu is still open, so it can be examined here. It is hidden
    // again because an open pop-up keeps the mouse and the keyboard to itself.
    EXPECT_TRUE(frame->menus().menu(u"mnuPrintFunc"_s)->isVisible());
    frame->menus().menu(u"mnuPrintFunc"_s)->hide();

    ui::Toolbar *bar = frame->tbToolBar();
    QStringList keys;
    // The collection counts from 1, so the loop runs up to and including Count(). Item() takes a
    // position or a key.
    for (int i = 1; i <= bar->Buttons().Count(); ++i) keys << bar->Buttons().Item(i)->Key();
    EXPECT_EQ(keys, (QStringList{u"New"_s, u"Properties"_s, u"Delete"_s, u"Filter"_s, u"Find"_s, u"Print"_s,
                                 u"Image"_s, u"Graph"_s, u"ActiveSchedule"_s, u"Operation"_s, u"Sale"_s, u"Exit"_s,
                                 u"EnvoiceAlert"_s}));
    // Hidden at start, yet its key ran a command above: ToolbarButtonClick goes by the key and
    // does not ask whether the button can be seen.
    EXPECT_FALSE(bar->Buttons().Item(u"ActiveSchedule"_s)->Visible());
    EXPECT_EQ(bar->Buttons().Item(u"Graph"_s)->ToolTipText(), u"Analsi dei dati / Grafico"_s);
}

// Needs no window, because the decision is a function of its arguments alone: the key, the
// modifiers, and where the focus is.
TEST(MainKeys, TheWindowTakesNewDeleteTypingAndEnterOnlyWhereTheyBelong)
{
    struct Case {
        const char *what;
        // The key is a virtual key code, not a character. The modifiers are a sum of bits, 1 for
        // Shift, 2 for Ctrl and 4 for Alt, so 7 is all three.
        int16_t key, shift;
        // The flags stand in this order in each row. The letter A with true, false, false, true is
        // typed in the grid with the search bar shown and starts a search; with the last flag
        // false it does nothing. The keypad plus is typed too, but gives a new row, so its code
        // has to win over the search.
        bool typed, inPanel, inSearch, searchShown;
        MainKeyAction action;
    } cases[] = {
        {"Insert", 45, 0, false, false, false, true, MainKeyAction::NewRow},
        {"keypad plus", 107, 0, true, false, false, true, MainKeyAction::NewRow},
        {"Delete", 46, 0, false, false, false, true, MainKeyAction::DeleteRow},
        {"Insert in the data panel", 45, 0, false, true, false, true, MainKeyAction::None},
        {"Delete in the data panel", 46, 0, false, true, false, true, MainKeyAction::None},
        {"a letter in the grid", 'A', 0, true, false, false, true, MainKeyAction::StartSearch},
        {"Shift and a letter", 'A', 1, true, false, false, true, MainKeyAction::None},
        {"a letter in the search bar", 'A', 0, true, false, true, true, MainKeyAction::None},
        {"a letter with the search bar hidden", 'A', 0, true, false, false, false, MainKeyAction::None},
        {"Enter in the grid", 13, 0, false, false, false, true, MainKeyAction::OpenRow},
        {"Enter in the search bar", 13, 0, false, false, true, true, MainKeyAction::None},
        {"Ctrl+Shift+Alt+R", 'R', 7, true, false, false, true, MainKeyAction::None},
        {"F5", 116, 0, false, false, false, true, MainKeyAction::None},
    };
    for (const Case &c : cases) {
        // All rows share one expectation, so the label is what tells them apart when one fails.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(quorvik::MainKeyFor(c.key, c.shift, c.typed, c.inPanel, c.inSearch, c.searchShown), c.action);
    }
}

TEST_F(Frame, HelpOpensTheFirstFormatFoundAndTheSupportMailNeedsNoAddress)
{
    QTemporaryDir folder;
    // The folder is still empty, so the call ends in a notice that carries the given title.
    quorvik::ShowHelpContents(u"Quorvik  (Mario su PC1)"_s, folder.path());
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"Help non disponibile."_s);
    EXPECT_EQ(prompts->msgBoxes()[0].title, u"Quorvik  (Mario su PC1)"_s);
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbInformation);
    // The PDF is created first and the CHM is still the one found, so the choice follows the
    // format and not the age. Both files are empty: the name is enough.
    for (const char *name : {"AppHelp.pdf", "AppHelp.chm"}) {
        QFile file(QDir(folder.path()).filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(quorvik::FindHelpFile(folder.path()), QDir(folder.path()).filePath(u"AppHelp.chm"_s));
    // Without an address the question mark follows "mailto:" directly, and subject and body stay
    // the same.
    EXPECT_EQ(quorvik::SupportMailText(QString(), u"Quorvik"_s),
              u"mailto:?subject=Quorvik - Richiesta di supporto&body=DATI DELLA RICHIESTA:"_s);
    EXPECT_EQ(quorvik::SupportMailText(u"aiuto@example.org"_s, u"Quorvik"_s),
              u"mailto:aiuto@example.org?subject=Quorvik - Richiesta di supporto&body=DATI DELLA RICHIESTA:"_s);
}

// Follows a group from its nodes to its buttons: how many there are, where they stand, what a
// click does, and what is left when another kind of node is selected.
TEST_F(Frame, AGroupShowsATitleAndOneButtonPerNamedChildInColumns)
{
    // Low enough that the five buttons do not fit in one column, which the check on the second
    // column needs.
    window->resize(900, 400);
    QCoreApplication::processEvents();
    ui::TreeView &tree = *frame->tvTreeView();
    const ui::NodePtr group = tree.Nodes().Add(nullptr, ui::tvwLast, QString(), u"Anagrafiche"_s, u"Anagrafic"_s);
    // The empty text gives a child with neither text nor key. Four of these five get a button;
    // with "Cartella" below and the title that makes the six expected.
    for (const char *text : {"Clienti", "Fornitori", "", "Vettori", "Produttori"})
        tree.Nodes().Add(group, ui::tvwChild, *text ? u"K"_s + QString::fromUtf8(text) : QString(),
                         QString::fromUtf8(text), u"Archive"_s);
    const ui::NodePtr folder = tree.Nodes().Add(group, ui::tvwChild, QString(), u"Cartella"_s);
    const ui::NodePtr empty = tree.Nodes().Add(nullptr, ui::tvwLast, QString(), u"Vuoto"_s);
    int refreshes = 0;
    frame->onRefreshDetailView = [&refreshes](const QString &, bool) { ++refreshes; };

    // ShowSectionItems() works from the tree's selection, so the node has to be selected before
    // the call.
    group->setSelected(true);
    frame->ShowSectionItems();
    // A copy of the list for this group. Its pointers are not used after the next
    // ShowSectionItems(), which empties the frame's own list.
    const QList<QPushButton *> items = frame->acmdSectionItem();
    ASSERT_EQ(items.size(), 6) << "a title and five named children";
    EXPECT_EQ(items[0]->text(), u"VOCI PRINCIPALI PER LA SEZIONE ANAGRAFICHE :"_s);
    // The title is a button like the others, disabled so that it cannot be clicked.
    EXPECT_FALSE(items[0]->isEnabled());
    EXPECT_TRUE(items[0]->font().bold());
    const double treeTop = ui::twipsGeometry(&tree).top;
    const double left = frame->treeSplitterLeft() + 400;
    // Twips land on whole pixels (15 twips each here).
    EXPECT_NEAR(ui::twipsGeometry(items[0]).top, treeTop + 150, 15);
    EXPECT_NEAR(ui::twipsGeometry(items[0]).height, 472, 15);
    // Rows of 945 every 1095 twips; the low window holds two, then a new
    // column starts under the title.
    const double first = treeTop + 150 + 472 + 150;
    // With the tree's top at 0 the title would run from 150 to 622, the first button would start
    // at 772 and the second at 1867, which is 945 of height and 150 of gap further down.
    EXPECT_NEAR(ui::twipsGeometry(items[1]).left, left, 15);
    EXPECT_NEAR(ui::twipsGeometry(items[1]).top, first, 15);
    EXPECT_NEAR(ui::twipsGeometry(items[1]).width, 3195, 15);
    EXPECT_NEAR(ui::twipsGeometry(items[2]).top, first + 1095, 15);
    // The tag ties the button to its node: it holds the node's key when there is one.
    EXPECT_EQ(ui::Tag(items[1]), u"KClienti"_s);
    EXPECT_EQ(items[1]->toolTip(),
              u"Apre la sezione <Clienti> per la Visualizzazione/Modifica dei dati oppure per la Stampa..."_s);
    QStringList texts;
    for (QPushButton *b : items) texts << b->text();
    EXPECT_FALSE(texts.contains(QString())) << "a child without text gets no button";
    bool newColumn = false;
    // Looks for the first button one column to the right, at the left edge plus 3195 of width and
    // 400 of gap. Positions 0 and 1 are the title and a button already placed in the first column.
    // The search stops at the first match, since just that one has to stand at the top.
    for (int i = 2; i < items.size(); ++i)
        if (std::abs(ui::twipsGeometry(items[i]).left - (left + 3195 + 400)) <= 15) {
            newColumn = true;
            EXPECT_NEAR(ui::twipsGeometry(items[i]).top, first, 15);
            break;
        }
    EXPECT_TRUE(newColumn);
    EXPECT_FALSE(frame->cmdHideTree()->isEnabled()) << "a group cannot hide the tree";

    // A child without key goes by its index; its click selects it and asks for data.
    QPushButton *byIndex = items.last();
    // "Cartella" was added last, so its button is the last one.
    EXPECT_EQ(ui::Tag(byIndex), QString::number(folder->Index()));
    byIndex->click();
    EXPECT_EQ(tree.SelectedItem(), folder);
    EXPECT_EQ(refreshes, 1);

    // A top-level node without children gets not even a title, but it still keeps the hide button
    // off.
    empty->setSelected(true);
    frame->ShowSectionItems();
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame->acmdSectionItem().isEmpty());
    EXPECT_FALSE(frame->cmdHideTree()->isEnabled());
    tree.Nodes().Item(u"KClienti"_s)->setSelected(true);
    frame->ShowSectionItems();
    EXPECT_TRUE(frame->acmdSectionItem().isEmpty());
    EXPECT_TRUE(frame->cmdHideTree()->isEnabled()) << "a section lets the tree go again";
}

// In a window as narrow as a first start's the group's title cannot hold
// its caption on one line: it shows it whole on the lines it needs, each
// within the title, and the buttons start below it.
TEST_F(Frame, ANarrowWindowShowsTheGroupsTitleWholeOnMoreLinesAboveItsButtons)
{
    window->resize(433, 433);
    QCoreApplication::processEvents();
    ui::TreeView &tree = *frame->tvTreeView();
    const ui::NodePtr group =
        tree.Nodes().Add(nullptr, ui::tvwLast, QString(), u"Ricevute e Fatture"_s, u"Archive"_s);
    tree.Nodes().Add(group, ui::tvwChild, u"KVendite"_s, u"Vendite"_s, u"Archive"_s);
    group->setSelected(true);

    frame->ShowSectionItems();

    const QList<QPushButton *> items = frame->acmdSectionItem();
    // The title and the button of "Vendite"; both are indexed below.
    ASSERT_EQ(items.size(), 2);
    QPushButton *title = items[0];
    const QString caption = u"VOCI PRINCIPALI PER LA SEZIONE RICEVUTE E FATTURE :"_s;
    // Each line break has to take the place of one space, so turning the breaks back into spaces
    // must give the caption again, with no word cut.
    EXPECT_EQ(title->text().split(u'\n').join(u' '), caption) << "the caption whole, in order";
    EXPECT_GT(title->text().count(u'\n'), 0) << title->width() << " pixels cannot hold it on one line";
    // Measured in the title's own font, which is bold and wider than the window's.
    const QFontMetrics metrics(title->font());
    for (const QString &line : title->text().split(u'\n'))
        EXPECT_LT(metrics.horizontalAdvance(line), title->width()) << line.toStdString();
    EXPECT_GE(title->height(), title->sizeHint().height()) << "tall enough for its lines";
    // bottom() is the last pixel row of the title, one less than its top plus its height.
    EXPECT_GE(items[1]->y(), title->geometry().bottom()) << "the first button below the title";
    ui::testing::saveWindowArtifact(window, u"MainFrame-narrow-group.png"_s);
}

TEST_F(Frame, DraggingTheTreeSplitterToItsLimitHidesTheTreeAndTheButtonShowsItAgain)
{
    // This is the width that has to come back after the tree was hidden.
    frame->setTreeSplitterLeft(3000);
    frame->Rearrange();
    EXPECT_EQ(frame->treeSplitterLeft(), 3000);
    // The caption shows the state: "3" with the tree shown, "4" with the tree hidden.
    EXPECT_EQ(frame->hideTreeCaption(), u"3"_s);
    QWidget *splitter = frame->imgSplitter();
    QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(2, 20));
    EXPECT_TRUE(frame->picSplitter()->isVisible());
    // Built by hand to carry the left button as held down; the button argument is NoButton because
    // a move is not caused by one. At 15 twips a pixel, 500 pixels to the left of 3000 is about
    // -4500, far beyond the limit of 500 twips.
    QMouseEvent move(QEvent::MouseMove, QPointF(-500, 20), splitter->mapToGlobal(QPointF(-500, 20)), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(splitter, &move);
    EXPECT_NEAR(ui::twipsGeometry(frame->picSplitter()).left, 500, 15) << "the bar stops 500 from the edge";
    // Dropping the bar at its limit is what hides the tree; during the move the bar just stopped
    // there.
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(-500, 20));
    EXPECT_FALSE(frame->picSplitter()->isVisible());
    EXPECT_EQ(frame->hideTreeCaption(), u"4"_s);
    EXPECT_FALSE(frame->tvTreeView()->isVisible());
    EXPECT_FALSE(frame->menus().item(u"mnuHideSection"_s)->isChecked());
    EXPECT_EQ(frame->cmdHideTree()->palette().color(QPalette::Button), QColor(0xFF, 0xFF, 0xC0));

    // A tree split of -1 asks for the width from before the hiding, so 3000 returns and not the
    // 500 where the drag ended.
    frame->ArrangeMainWindow(-1, 0);
    EXPECT_EQ(frame->treeSplitterLeft(), 3000) << "back at the width it had";
    EXPECT_TRUE(frame->tvTreeView()->isVisible());
    EXPECT_EQ(frame->hideTreeCaption(), u"3"_s);

    // The toolbar hidden does not move the tree up.
    const double top = ui::twipsGeometry(frame->tvTreeView()).top;
    // The item starts checked, so one trigger turns the toolbar off.
    frame->menus().item(u"mnuViewToolbar"_s)->trigger();
    EXPECT_FALSE(frame->tbToolBar()->isVisible());
    EXPECT_EQ(ui::twipsGeometry(frame->tvTreeView()).top, top);
    // The title strip is at the top of the window now, while the tree below has kept its place.
    EXPECT_EQ(ui::twipsGeometry(frame->picTitles()).top, 0);
}

TEST_F(Frame, TheDataControlsArePlacedAndThePanelSplittersDoubleClickClosesThePanel)
{
    auto *search = new QWidget;
    auto *grid = new QWidget;
    auto *panel = new QWidget;
    ui::moveTwips(search, 0, 0, 1000, 585);
    frame->imgSplitterV()->show();
    frame->setDataControls(search, grid, panel);
    // Taking over the controls gives the grid a new parent, which in Qt also owns it; the test
    // therefore does not delete it.
    EXPECT_EQ(grid->parentWidget(), frame->dataArea());
    // The first number is the tree's split and the second the panel's. What lies behind a splitter
    // starts 90 twips further on: the grid at 3090 from the left, the panel at 4090 from the top.
    frame->ArrangeMainWindow(3000, 4000);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_NEAR(ui::twipsGeometry(frame->imgSplitterV()).top, 4000, 15);
    EXPECT_NEAR(ui::twipsGeometry(panel).top, 4090, 15);
    EXPECT_NEAR(ui::twipsGeometry(grid).left, 3090, 15);
    EXPECT_EQ(ui::twipsGeometry(search).top, ui::twipsGeometry(frame->tvTreeView()).top);
    // No real split is negative, so -1 would show that the callback was never called.
    double dropped = -1;
    frame->onPanelSplitDropped = [&dropped](double split) { dropped = split; };
    // A drag of the panel's splitter 40 pixels down hands the new split to
    // the grid and opens the panel under it.
    QWidget *splitterV = frame->imgSplitterV();
    QTest::mousePress(splitterV, Qt::LeftButton, {}, QPoint(20, 2));
    EXPECT_TRUE(frame->picSplitterV()->isVisible());
    // The position counts from the splitter's own top and the press at 2 is not subtracted: 40
    // pixels make 600 twips, so 4600, while 38 would give 4570 and fall outside the tolerance.
    QMouseEvent move(QEvent::MouseMove, QPointF(20, 40), splitterV->mapToGlobal(QPointF(20, 40)), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(splitterV, &move);
    QTest::mouseRelease(splitterV, Qt::LeftButton, {}, QPoint(20, 40));
    EXPECT_FALSE(frame->picSplitterV()->isVisible());
    EXPECT_NEAR(dropped, 4000 + 40 * 15, 15);
    // The splitter has to land on the very split handed to the callback, or the grid and the panel
    // would disagree about the border.
    EXPECT_NEAR(ui::twipsGeometry(frame->imgSplitterV()).top, dropped, 15);
    EXPECT_NEAR(ui::twipsGeometry(panel).top, dropped + 90, 15);
    // The double click closes the panel without a drag, whatever split it had.
    QTest::mouseDClick(frame->imgSplitterV(), Qt::LeftButton);
    QTest::mouseRelease(frame->imgSplitterV(), Qt::LeftButton); // Qt's state no longer holds it down
    EXPECT_FALSE(panel->isVisible());
    ui::testing::saveWindowArtifact(window, u"MainFrame.png"_s);
}

} // namespace
