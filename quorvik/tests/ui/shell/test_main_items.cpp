// The real program offscreen on its local archive: the help menu's about
// box and the reminders window show; the notification icon's menu is the window's own pop-up,
// whose items bring the window back and close the program; "&Sezione" and
// the title's button hide the section tree and bring it back.

#include "../../support/SessionFixture.h"

#include "quorvik/ui/common/clsOSTNA.h"
#include "quorvik/ui/configuration/frmAbout.h"
#include "quorvik/ui/reminders/frmMemo.h"
#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/MainMenus.h"

#include "ui/controls/TreeView.h"
#include "ui/runtime/Form.h"

#include <QAction>
#include <QLabel>
#include <QTimer>
#include <functional>
#include <QPushButton>
#include <QMenu>
#include <QMenuBar>

namespace {

using namespace Qt::StringLiterals;
using quorvik::program;

class MainItems : public quorviktest::Session {
protected:
    QStringList visibleForms() const
    {
        QStringList out;
        for (ui::Form *f : ui::Forms::all())
            if (f->isVisible()) out << f->objectName();
        return out;
    }
};

TEST_F(MainItems, AboutShowsItsWindowOverTheMainWindowAndPromemoriaShowsTheWindowTheSessionLoaded)
{
    quorvik::frmMain *main = startOn(u"Amministratore"_s);
    ASSERT_TRUE(program().connection);
    auto *memo = main->findChild<quorvik::frmMemo *>();
    ASSERT_NE(memo, nullptr) << "the session start loads the reminders window";
    EXPECT_TRUE(memo->isLoaded());
    EXPECT_FALSE(memo->isVisible());
    EXPECT_TRUE(memo->timer()->isActive()) << "the reminder pass runs from the session's start";

    const size_t before = prompts->msgBoxes().size();
    QStringList shown;
    QString title, owner;
    kftest::whenShown<quorvik::frmAbout>([&](quorvik::frmAbout &about) {
        shown = visibleForms();
        title = ui::control<QLabel>(&about, "lblTitle")->text();
        owner = about.parentWidget() ? about.parentWidget()->objectName() : QString();
        ui::control<vy::ctlVyCommand>(&about, "cmdOK")->Click();
    });
    ASSERT_TRUE(main->frame().runCommand(u"mnuHelpAbout"_s));
    EXPECT_TRUE(shown.contains(u"frmAbout"_s)) << shown.join(u',').toStdString();
    EXPECT_EQ(title, u"Quorvik"_s);
    EXPECT_EQ(owner, u"frmMain"_s) << "modal over the main window";
    EXPECT_EQ(prompts->msgBoxes().size(), before) << "the window itself, no box";

    ASSERT_TRUE(main->frame().runCommand(u"mnuMemo"_s));
    EXPECT_EQ(prompts->msgBoxes().size(), before) << "no box: the window itself";
    EXPECT_TRUE(memo->isVisible());
    EXPECT_EQ(memo->Caption(), u"Promemoria"_s);
    EXPECT_TRUE(main->isLoaded());
    EXPECT_TRUE(program().connection) << "the session goes on";
    EXPECT_EQ(main->findChildren<quorvik::frmMemo *>().size(), 1) << "the menu uses the window the session loaded";
    // Its close box hides it; it stays loaded.
    memo->close();
    EXPECT_FALSE(memo->isVisible());
    EXPECT_TRUE(memo->isLoaded());
}

TEST_F(MainItems, TheIconsMenuIsTheWindowsPopUpWhoseItemsShowTheWindowAndCloseTheProgram)
{
    quorvik::frmMain *main = startOn(u"Amministratore"_s);
    ASSERT_TRUE(program().connection);
    quorvik::clsOSTNA &tray = main->trayIcon();
    QMenu *popUp = main->frame().menus().menu(u"mnuPopUp"_s);
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(tray.menu, popUp);
    EXPECT_EQ(main->frame().menus().bar()->actions().contains(popUp->menuAction()), false)
        << "the pop-up is not in the menu bar";

    // The tip keeps 63 characters of the caption.
    const QString caption = QString(70, u'x');
    tray.IconStart(main->windowIcon(), caption);
    EXPECT_EQ(tray.Tip(), caption.left(63));

    const auto item = [popUp](const char *name) -> QAction * {
        for (QAction *a : popUp->actions())
            if (a->objectName() == QLatin1String(name)) return a;
        return nullptr;
    };
    QAction *show = item("mnuActivate");
    QAction *close = item("mnuClose");
    ASSERT_TRUE(show && close);
    EXPECT_EQ(show->text(), u"&Visualizza"_s);
    EXPECT_EQ(close->text(), u"&Chiudi"_s);

    // "&Visualizza" brings back a window that was minimised or hidden.
    main->setWindowState(ui::vbMinimized);
    ui::testing::settle();
    show->trigger();
    ui::testing::settle();
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->WindowState(), ui::vbNormal);
    main->Hide();
    show->trigger();
    ui::testing::settle();
    EXPECT_TRUE(main->isVisible());

    // "&Chiudi" unloads the window, which releases the session.
    close->trigger();
    ui::testing::settle();
    EXPECT_FALSE(main->isLoaded());
    EXPECT_FALSE(program().connection);
    main->deleteLater();
}

TEST_F(MainItems, SezioneAndTheTitleButtonHideTheTreeAndBringItBackAtItsWidth)
{
    quorvik::frmMain *main = startOn(u"Amministratore"_s);
    ASSERT_TRUE(program().connection);
    quorvik::MainFrame &frame = main->frame();
    frame.NodeClick(frame.tvTreeView()->Nodes().Item(u"Articoli"_s));
    ui::testing::settle();
    const double width = frame.treeSplitterLeft();
    ASSERT_GT(width, 0);
    const struct {
        const char *name;
        std::function<void()> click;
    } ways[] = {
        {"menu", [&] { ASSERT_TRUE(frame.runCommand(u"mnuHideSection"_s)); }},
        {"button", [&] { frame.cmdHideTree()->click(); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        way.click();
        ui::testing::settle();
        EXPECT_FALSE(frame.tvTreeView()->isVisible());
        EXPECT_FALSE(frame.menus().isChecked(u"mnuHideSection"_s));
        EXPECT_EQ(frame.hideTreeCaption(), u"4"_s);
        way.click();
        ui::testing::settle();
        EXPECT_TRUE(frame.tvTreeView()->isVisible());
        EXPECT_TRUE(frame.menus().isChecked(u"mnuHideSection"_s));
        EXPECT_EQ(frame.treeSplitterLeft(), width) << "back at the width it had";
    }
}

} // namespace
