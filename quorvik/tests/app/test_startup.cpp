// The program's start as a user meets it: a second instance refused, the
// splash and the password, the main window where it was left, the first
// activation opening the archive and logging the operator in, a failed
// login, and the close that stores the window's placement.

#include "../support/SessionFixture.h"

#include "quorvik/ui/common/clsOSTNA.h"
#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/MainMenus.h"

#include "kestrel_forms/entry/clsDefFormFunctions.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "table/clsTable.h"
#include "util/modGlobal_connstring.h"
#include "util/modLibTools.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QLockFile>
#include <QTest>
#include <QTimer>

namespace {

using namespace Qt::StringLiterals;
using quorvik::program;

using Startup = quorviktest::Session;

/// The desktop with or without a notification area, for one test.
struct DesktopTray {
    explicit DesktopTray(bool has) { quorvik::clsOSTNA::setDesktopHasTray([has] { return has; }); }
    ~DesktopTray() { quorvik::clsOSTNA::setDesktopHasTray({}); }
};

TEST_F(Startup, ASecondInstanceSaysSoAndEndsWithoutAWindowOrASetting)
{
    DesktopTray tray(true);
    // Another instance of this user holds the lock in the runtime folder.
    QLockFile other(runtimeFolder + u"/Quorvik.lock"_s);
    ASSERT_TRUE(other.tryLock(0));
    EXPECT_EQ(quorvik::Main(), nullptr);
    EXPECT_EQ(ends, 1);
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    const auto &box = prompts->msgBoxes()[0];
    EXPECT_EQ(box.prompt, u"L'applicazione e' stata gia' avviata\r\rControlla la barra dei menu' per la riattivazione "
                          u"premendo doppio click sull'icona corrispondente..."_s);
    EXPECT_EQ(box.title, u"Quorvik"_s);
    EXPECT_EQ(box.style, ui::vbInformation | ui::vbOKOnly);
    EXPECT_EQ(ui::Forms::Count(), 0);
    EXPECT_EQ(settingOf("MainLeft"), u"(none)"_s);

    // Once the other instance ended, this one starts; a third is refused.
    other.unlock();
    EXPECT_TRUE(quorvik::TakeInstanceLock());
    QLockFile third(runtimeFolder + u"/Quorvik.lock"_s);
    EXPECT_FALSE(third.tryLock(0));
}

// The program's boxes that name no title of their own are titled with the
// program's name, from the very start, not with the executable's.
TEST_F(Startup, BoxesWithoutATitleOfTheirOwnAreTitledWithTheProgramsName)
{
    DesktopTray tray(true);
    QLockFile other(runtimeFolder + u"/Quorvik.lock"_s);
    ASSERT_TRUE(other.tryLock(0));
    EXPECT_EQ(quorvik::Main(), nullptr);

    ui::setPrompts(nullptr);
    QString shown;
    QTimer::singleShot(0, [&shown] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            shown = box->windowTitle();
            box->close();
        }
    });
    ui::MsgBox(u"Operazione completata."_s, ui::vbInformation);
    EXPECT_EQ(shown, u"Quorvik"_s);
}

TEST_F(Startup, WithoutANotificationAreaASecondStartBringsTheRunningWindowToTheFront)
{
    DesktopTray tray(false);
    quorvik::frmMain *main = startOn(u"Amministratore"_s);
    ASSERT_NE(main, nullptr);
    main->setWindowState(ui::vbMinimized);
    ui::testing::settle();
    prompts->clear();

    // The running program hears of the second start; its window comes up.
    ASSERT_TRUE(quorvik::RequestRunningWindowToFront());
    EXPECT_TRUE(QTest::qWaitFor([main] { return main->WindowState() == ui::vbNormal; }, 5000));
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(prompts->msgBoxes().empty()) << "the running program says nothing";

    // The second start itself: another instance holds the lock. It names no
    // icon to double-click, and asks the running one to come up.
    main->Unload();
    quorvik::ReleaseInstanceLock();
    QLockFile other(runtimeFolder + u"/Quorvik.lock"_s);
    ASSERT_TRUE(other.tryLock(0));
    QFile::remove(runtimeFolder + u"/Quorvik.lock.front"_s);
    EXPECT_EQ(quorvik::Main(), nullptr);
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"L'applicazione e' stata gia' avviata"_s);
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbInformation | ui::vbOKOnly);
    QFile request(runtimeFolder + u"/Quorvik.lock.front"_s);
    ASSERT_TRUE(request.open(QIODevice::ReadOnly));
    EXPECT_FALSE(request.readAll().isEmpty());
}

TEST_F(Startup, ALockFileThatNamesNoProcessIsTakenOverOnceItIsAMomentOld)
{
    // What a start cut short (or a damaged disk) leaves: no process named.
    struct Case {
        const char *content;
        int ageSeconds;
        bool taken;
    } cases[] = {{"", 60, true}, {"rotto", 60, true}, {"", 0, false}};
    const QString path = runtimeFolder + u"/Quorvik.lock"_s;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("[") + c.content + "] " + std::to_string(c.ageSeconds) + " s");
        QFile::remove(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        file.flush();
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-c.ageSeconds),
                                     QFileDevice::FileModificationTime));
        file.close();
        EXPECT_EQ(quorvik::TakeInstanceLock(), c.taken);
        if (c.taken) {
            QLockFile other(path);
            EXPECT_FALSE(other.tryLock(0)) << "the lock is this instance's now";
        }
        quorvik::ReleaseInstanceLock();
    }
}

TEST_F(Startup, ARefusedPasswordEndsBeforeTheMainWindow)
{
    QDir().mkpath(QFileInfo(quorvik::frmPassword::PasswordFilePath()).path());
    QFile file(quorvik::frmPassword::PasswordFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(modGlobal::ScramblePassword(u"segreta"_s, false).toLatin1());
    file.close();
    kftest::whenShown<quorvik::frmPassword>([](quorvik::frmPassword &password) {
        ui::control<vy::ctlVyCommand>(&password, "cmdCancel")->Click();
    });
    EXPECT_EQ(quorvik::Main(), nullptr);
    EXPECT_EQ(ends, 1);
    for (ui::Form *f : ui::Forms::all()) EXPECT_NE(f->objectName(), u"frmMain"_s);
    EXPECT_EQ(settingOf("MainLeft"), u"(none)"_s);
}

// A box the rules show through the object library (here the question
// before a document left unconfirmed is taken over) reaches the program's
// boxes once the program has started: shown, answered, its answer returned.
TEST_F(Startup, TheLibrarysBoxesAreTheProgramsOwnOnceStarted)
{
    answerANewArchive();
    answerLogin(u"Amministratore"_s);
    // Deleted at the end: a main window kept would go on with its session's
    // timers through the tests after this one.
    const std::unique_ptr<quorvik::frmMain> main(quorvik::Main());
    ASSERT_NE(main, nullptr);
    prompts->clear();
    prompts->answerMsgBox(ui::vbCancel);

    const int answer = modLibTools::MsgBox(u"Questo documento potrebbe essere in uso..."_s,
                                           1 | modLibTools::vbExclamation | modLibTools::vbDefaultButton2, u"T"_s);

    EXPECT_EQ(answer, int(ui::vbCancel));
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"Questo documento potrebbe essere in uso..."_s);
    EXPECT_EQ(prompts->msgBoxes()[0].style, 1 | ui::vbExclamation | ui::vbDefaultButton2);
    EXPECT_EQ(prompts->msgBoxes()[0].title, u"T"_s);
}

TEST_F(Startup, AFirstStartOpensTheArchiveLogsTheAdministratorInAndACloseKeepsThePlacement)
{
    // The first activation, as the main window shows, opens the session.
    answerANewArchive();
    answerLogin(u"Amministratore"_s);
    quorvik::frmMain *main = quorvik::Main();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(ends, 0);
    for (ui::Form *f : ui::Forms::all()) EXPECT_NE(f->objectName(), u"frmSplash"_s) << "the splash is unloaded";
    // Twips land on whole pixels (15 twips each here).
    EXPECT_NEAR(main->Left(), 1000, 15);
    EXPECT_NEAR(main->Top(), 1000, 15);
    EXPECT_NEAR(main->Width(), 6500, 15);
    EXPECT_NEAR(main->Height(), 6500, 15);
    EXPECT_EQ(main->WindowState(), ui::vbNormal);
    EXPECT_EQ(main->SplitLeft(), 3500);
    EXPECT_EQ(main->frame().imgSplitter()->x(), 3500 / 15);
    EXPECT_EQ(main->frame().tvTreeView()->width(), (3500 - 90) / 15);
    ASSERT_TRUE(program().database) << "the session is open";
    EXPECT_EQ(main->Caption(), u"Quorvik  (Amministratore su PC1)"_s);
    EXPECT_EQ(main->trayIcon().Tip(), u"Quorvik"_s) << "the tray icon is named at load";
    ASSERT_TRUE(main->trayIcon().menu);
    EXPECT_EQ(main->trayIcon().menu, main->frame().menus().menu(u"mnuPopUp"_s))
        << "a right click on the icon opens the window's pop-up";
    EXPECT_EQ(program().database->UALevel(), krulUserAdmin);
    EXPECT_TRUE(main->menuItem(u"mnuAdvanced"_s)->isEnabled());
    EXPECT_TRUE(main->menuItem(u"mnuChangeUser"_s)->isEnabled());
    EXPECT_TRUE(main->menuItem(u"mnuBackup"_s)->isEnabled()) << "a first start has its backup folder ready";
    EXPECT_EQ(program().options.BackupDir, program().profile.RootDir + u"/Backup"_s);
    EXPECT_EQ(program().options.DocDir, program().profile.RootDir + u"/Documenti"_s);
    ui::testing::saveWindowArtifact(main, u"frmMain-session.png"_s);

    // The form functions on the open archive: a command for each table it
    // has, none for a table it has not.
    const auto functions = kforms::clsKestrelForm::Implicit()->GetFunctions();
    ASSERT_TRUE(functions);
    for (int16_t i = 1; i <= functions->Count(); ++i) {
        const auto fn = functions->Item(com::Variant(int32_t(i)));
        ASSERT_TRUE(fn->Table()) << fn->name().toStdString();
        EXPECT_TRUE(program().database->Tables()->Exist(fn->Table()->ObjectName())) << fn->name().toStdString();
    }
    EXPECT_FALSE(program().database->Tables()->Exist(u"DettagliOrdiniClienti"_s) &&
                 functions->Count() == 0);

    // A later activation opens nothing again and asks nothing.
    const size_t asked = prompts->msgBoxes().size();
    const auto database = program().database;
    bool forced = true;
    main->StartSession(forced);
    EXPECT_EQ(program().database, database);
    EXPECT_EQ(prompts->msgBoxes().size(), asked);

    // Without a notification area (none here) the close button closes the
    // program as its menu does, the placement kept.
    EXPECT_EQ(settingOf("MainState"), u"(none)"_s);
    main->Move(1500, 1200, 9000, 7000);
    main->setWindowState(ui::vbMaximized);
    QCoreApplication::processEvents();
    main->close();
    EXPECT_FALSE(main->isLoaded());
    EXPECT_FALSE(program().connection) << "the session is released";
    EXPECT_EQ(settingOf("MainState"), u"2"_s);
    EXPECT_NEAR(settingOf("MainWidth").toDouble(), 9000, 15);
    EXPECT_NEAR(settingOf("MainHeight").toDouble(), 7000, 15);
    EXPECT_NEAR(settingOf("MainLeft").toDouble(), 1500, 15);
    EXPECT_EQ(settingOf("MainSplit"), QString::number(qRound(main->SplitLeft())));
    main->deleteLater();

    // The next start restores the normal bounds, then maximises; the
    // activity data and the rate are still unset, so they are asked again.
    quorvik::frmMain *again = restartOn(u"Amministratore"_s);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->WindowState(), ui::vbMaximized);
    again->setWindowState(ui::vbNormal);
    EXPECT_NEAR(again->Width(), 9000, 15);
    EXPECT_NEAR(again->Height(), 7000, 15);
}

// The frame a window manager puts round the window is known only once the
// window is on screen; the stored bounds include it.
TEST_F(Startup, EachRestartPutsTheWindowExactlyWhereItWasLeft)
{
    quorvik::frmMain *main = startOn(u"Amministratore"_s);
    ASSERT_NE(main, nullptr);
    // As a person sees it a moment after the start.
    EXPECT_TRUE(QTest::qWaitFor([main] { return main->frameGeometry().topLeft() == QPoint(67, 67); }, 3000))
        << "the stored defaults' place, frame included";
    const QRect first = main->frameGeometry();
    for (int restart = 1; restart <= 2; ++restart) {
        SCOPED_TRACE(restart);
        main->mnuClose_Click();
        // Gone before the next start: left to a later deletion, it goes from
        // inside the next start's events, maybe while Qt tells the focus
        // change away from it, which then reads the window it deleted.
        delete main;
        EXPECT_EQ(settingOf("MainTop"), QString::number(first.y() * 15));
        EXPECT_EQ(settingOf("MainHeight"), QString::number(first.height() * 15));
        main = restartOn(u"Amministratore"_s);
        ASSERT_NE(main, nullptr);
        QTest::qWaitFor([main, first] { return main->frameGeometry() == first; }, 3000);
        EXPECT_EQ(main->frameGeometry(), first);
    }
}

// Closed maximised, the window comes back maximised and, restored, returns
// to the place it had before it was maximised: where a window manager
// frames it, the restoring is the manager's and comes after the close.
TEST_F(Startup, AWindowClosedMaximisedComesBackSoAndRestoresToItsFormerPlace)
{
    quorvik::frmMain *main = startOn(u"Amministratore"_s);
    ASSERT_NE(main, nullptr);
    // Framed, where a window manager frames it: the frame is final once
    // the window it framed is on screen.
    const bool managed = QGuiApplication::platformName() != u"offscreen"_s;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    ASSERT_TRUE(QTest::qWaitFor([main, managed] {
        return main->frameGeometry().topLeft() == QPoint(67, 67) && (!managed || !main->frameMargins().isNull());
    }, 3000));
    const QRect normal = main->frameGeometry();
    main->setWindowState(ui::vbMaximized);
    ASSERT_TRUE(QTest::qWaitFor([main, normal] { return main->frameGeometry().width() > normal.width() + 200; }, 3000));

    main->mnuClose_Click();
    delete main;  // gone before the next start, as above

    EXPECT_EQ(settingOf("MainState"), u"2"_s);
    EXPECT_EQ(settingOf("MainLeft"), QString::number(normal.x() * 15));
    EXPECT_EQ(settingOf("MainWidth"), QString::number(normal.width() * 15));
    EXPECT_EQ(settingOf("MainHeight"), QString::number(normal.height() * 15));
    main = restartOn(u"Amministratore"_s);
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([main] { return main->WindowState() == ui::vbMaximized; }, 3000));
    main->setWindowState(ui::vbNormal);
    QTest::qWaitFor([main, normal] { return main->frameGeometry() == normal; }, 3000);
    EXPECT_EQ(main->frameGeometry(), normal);
}

TEST_F(Startup, PlacementValuesThatAreNoNumberKeepTheirDefaults)
{
    vb::SaveSetting(u"Quorvik"_s, u"Settings"_s, u"MainLeft"_s, u"abc"_s);
    vb::SaveSetting(u"Quorvik"_s, u"Settings"_s, u"MainWidth"_s, u""_s);
    vb::SaveSetting(u"Quorvik"_s, u"Settings"_s, u"MainHeight"_s, u"7200,4"_s);
    vb::SaveSetting(u"Quorvik"_s, u"Settings"_s, u"MainSplit"_s, u"x"_s);
    quorvik::frmMain main;
    main.Load();
    EXPECT_NEAR(main.Left(), 1000, 15);
    EXPECT_NEAR(main.Width(), 6500, 15);
    EXPECT_NEAR(main.Height(), 7200, 15);
    EXPECT_EQ(main.SplitLeft(), 3500);
    main.Unload();
}

TEST_F(Startup, AFailedLoginEndsWithOneProfileAndOffersAnotherArchiveWithTwo)
{
    struct Case {
        const char *profiles;
        bool asked;
    } cases[] = {{"", false}, {"||negozio", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.profiles);
        prompts->clear();
        quorvik::LoadConfiguration();
        program().profile.ConfiguredArchiveNames = QString::fromUtf8(c.profiles);
        if (!QFile::exists(QDir(program().profile.RootDir).filePath(u"Quorvik.sqlite"_s))) answerANewArchive();
        answerLogin({}, false);
        if (c.asked) prompts->answerMsgBox(ui::vbNo);
        quorvik::frmMain main;
        main.Load();
        main.Show();   // the activation starts the session
        EXPECT_FALSE(main.isLoaded()) << "the program ends";
        bool asked = false;
        for (const auto &box : prompts->msgBoxes())
            if (box.prompt == u"Selezionare un altro archivio ?"_s) {
                asked = true;
                EXPECT_EQ(box.title, u"ACCESSO NON EFFETTUATO"_s);
                EXPECT_EQ(box.style, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
            }
        EXPECT_EQ(asked, c.asked);
        if (program().connection) program().connection->Disconnect(true);
        program().connection.reset();
        program().database.reset();
    }
}

} // namespace
