// The session of the main window once it is on screen: the operator's
// level and password, the change of operator, a window opened over the
// main window, the commands not built yet, the backup mode's menus, and an
// archive that cannot be opened (No ends the program; Yes shows the
// options, and the next activation opens again); the splash's update
// reminder and check.

#include "../support/FailingPrompts.h"
#include "../support/SessionFixture.h"
#include "../support/SharedChecks.h"

#include "quorvik/services/AppUpdate.h"
#include "quorvik/services/Clock.h"
#include "quorvik/services/RestoreUnderWay.h"
#include "quorvik/ui/configuration/SoftwareUpdate.h"
#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/MainMenus.h"
#include "quorvik/ui/shell/dataview/DataView.h"
#include "quorvik/ui/configuration/frmOptions.h"
#include "quorvik/ui/configuration/frmOptionsAdvanced.h"
#include "quorvik/ui/configuration/frmWebSettings.h"
#include "quorvik/app/ConnectDatabase.h"
#include "quorvik/ui/startup/frmSplash.h"
#include "quorvik/app/SessionNotices.h"
#include "quorvik/services/AppUpdate.h"
#include "quorvik/ui/common/ProgramVersion.h"
#include "quorvik/ui/common/frmFromDateToDate.h"
#include "quorvik/ui/configuration/frmArchiveConfig.h"
#include "quorvik/ui/einvoice/frmDataIdentity.h"

#include "kestrel_forms/common/frmMessage.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"
#include "util/modGlobal_connstring.h"

#include "com/ComError.h"
#include "os/UserSettings.h"

#include "ui/controls/TreeView.h"
#include "vy_data_panel_manager/ctlVyDataGrid.h"
#include "vy_short_search/VyShortSearch.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace Qt::StringLiterals;
using quorvik::program;
using quorviktest::Session;

// Reads the Password column of the operator's row through the open session and returns it exactly
// as stored, so callers compare it with the scrambled form and not with the text typed. It needs
// program().database and program().connection to be set, since both are used directly.
QString storedPassword(const QString &operatorName)
{
    auto ds = program().database->Tables()->Item(com::Variant(u"Operatori"_s))
                  ->GetDataSource(program().connection, u"Nome='"_s + operatorName + u"'"_s);
    // A missing row is only an EXPECT failure: the function returns a value, and gtest's ASSERT
    // macros work only in functions that return void.
    EXPECT_TRUE(ds->RowFirst());
    return ds->ColValueStr(u"Password"_s);
}

// The web publishing menu and its settings follow the option "Pubblicazione
// dati (Web)"; the web order import of the new operations is always there.
TEST_F(Session, TheWebMenusFollowTheWebFunctionsOption)
{
    quorvik::frmMain *main = startOn(u"Operatore"_s);
    ASSERT_TRUE(main);
    EXPECT_FALSE(main->menuItem(u"mnuWebPublish"_s)->isEnabled()) << "off in a new archive";
    EXPECT_FALSE(main->menuItem(u"mnuWebSetting"_s)->isEnabled());
    EXPECT_TRUE(main->menuItem(u"mnuImportWebOrder"_s)->isEnabled());
    // The first window has to be closed before the restart. deleteLater frees it once control is
    // back in the event loop, not inside its own close handling.
    main->mnuClose_Click();
    main->deleteLater();

    // Written between the two runs, so that the second start is what has to pick the option up;
    // the window already closed is not expected to react.
    vb::SaveSetting(u"Quorvik"_s, u"Configuration"_s, u"Enable_WebFunctions"_s, u"True"_s);
    main = restartOn(u"Operatore"_s);
    ASSERT_TRUE(main);
    EXPECT_TRUE(main->menuItem(u"mnuWebPublish"_s)->isEnabled());
    EXPECT_TRUE(main->menuItem(u"mnuWebSetting"_s)->isEnabled());
    EXPECT_TRUE(main->menuItem(u"mnuImportWebOrder"_s)->isEnabled());
}

// A program ended in the middle of a restore (here one that noted its
// restore and was gone): the next start tells of it before anything else,
// once, and removes the file the restore was filling.
TEST_F(Session, TheStartAfterARestoreLeftUnderWayTellsOfItFirstAndOnce)
{
    // An ordinary run, opened and closed again, comes first, so that the next start finds a note
    // of a restore and nothing else out of the ordinary.
    quorvik::frmMain *main = startOn(u"Amministratore"_s);
    ASSERT_TRUE(main);
    main->mnuClose_Click();
    main->deleteLater();
    const QString backup = folders.path() + u"/salvataggi/Quorvik.sqlite"_s;
    const QString filling = folders.path() + u"/Quorvik.sqlite.partial"_s;
    {
        // The inner block closes the empty file before the fork. It stands for a half-filled
        // archive, and the restart is expected to remove it.
        QFile file(filling);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The note has to come from another process that is really gone. The child creates the
    // RestoreUnderWay object and never deletes it, so its destructor does not run and the note
    // stays behind as after a sudden end.
    const pid_t pid = fork();
    if (pid == 0) {
        // Nothing of the test's own state is torn down here.
        new quorvik::RestoreUnderWay(backup, {filling});
        // _exit leaves at once; exit would run the atexit handlers and static destructors, and
        // flush the stream buffers, that the child copied from the test process.
        _exit(0);
    }
    // Waits until the child has ended, so the restart cannot run while the process that noted the
    // restore is still alive.
    waitpid(pid, nullptr, 0);

    // Dropping the boxes of the first run makes asked.front() the first box of this start, which
    // is how the order "before anything else" is checked.
    prompts->clear();
    prompts->answerMsgBox(ui::vbOK);
    main = restartOn(u"Amministratore"_s);
    ASSERT_TRUE(main);
    const QStringList asked = qvtest::promptTexts(*prompts);
    ASSERT_FALSE(asked.isEmpty());
    // The notice holds the time the restore began, which changes from run to run, so the text is
    // checked from the start up to "avviato il " and again at its end, leaving the time out.
    EXPECT_TRUE(asked.front().startsWith(u"Il ripristino dei dati dall'archivio:\r"_s + backup + u"\ravviato il "_s))
        << asked.join(u'|').toStdString();
    EXPECT_TRUE(asked.front().endsWith(u"l'archivio di lavoro è com'era prima del ripristino. Per ripristinare i "_s
                                       u"dati ripetere il ripristino."_s))
        << asked.front().toStdString();
    EXPECT_FALSE(QFileInfo::exists(filling));
    main->mnuClose_Click();
    main->deleteLater();

    prompts->clear();
    main = restartOn(u"Amministratore"_s);
    ASSERT_TRUE(main);
    // Other boxes may come at this start; only the restore notice must be absent, hence the filter
    // by its text in place of an empty list.
    EXPECT_TRUE(qvtest::promptTexts(*prompts).filter(u"Il ripristino dei dati"_s).isEmpty()) << "told once";
}

// Checks the rights of a plain operator and then changes the password through the real window,
// comparing what the archive holds afterwards. The main window must still be loaded at the end:
// changing the password is not a change of operator.
TEST_F(Session, AnOperatorOfLevelZeroHasNoAdvancedMenuAndChangesHisOwnPassword)
{
    quorvik::frmMain *main = startOn(u"Operatore"_s);
    ASSERT_TRUE(program().database);
    EXPECT_EQ(main->Caption(), u"Quorvik  (Operatore su PC1)"_s);
    EXPECT_EQ(program().database->UALevel(), krulUserDefault);
    EXPECT_FALSE(main->menuItem(u"mnuAdvanced"_s)->isEnabled());

    // "Cambia Password Operatore...": the new password is stored scrambled.
    kftest::whenShown<quorvik::frmPassword>([](quorvik::frmPassword &password) {
        ui::control<QLineEdit>(&password, "txtNewPwd")->setText(u"cassa7"_s);
        ui::control<QLineEdit>(&password, "txtConfirmNewPwd")->setText(u"cassa7"_s);
        ui::control<vy::ctlVyCommand>(&password, "cmdConfirm")->Click();
    });
    main->mnuChangePwd_Click();
    // Scrambling the same text gives the same result each time, so the stored value can be
    // compared directly with a fresh scramble of "cassa7".
    EXPECT_EQ(storedPassword(u"Operatore"_s), modGlobal::ScramblePassword(u"cassa7"_s, false));
    EXPECT_TRUE(main->isLoaded());
}

// Follows one letter from the grid to the search bar. The bar already holds "ros", so the result
// tells replacing from appending: "b" is right, "rosb" would mean the old search was kept.
TEST_F(Session, TypingInTheGridStartsANewSearchWithTheCharacterTyped)
{
    quorvik::frmMain *main = startOn(u"Amministratore"_s);
    ASSERT_TRUE(program().database);
    quorvik::MainFrame &frame = main->frame();
    // Selecting the customers node, as a click in the tree would, brings up a section whose search
    // bar is shown; the test cannot go on without that bar.
    frame.NodeClick(frame.tvTreeView()->Nodes().find(com::Variant(u"Clienti"_s)));
    quorvik::DataView &view = main->dataView();
    ASSERT_FALSE(view.ShortSearch->isHidden());
    QLineEdit *search = view.ShortSearch->searchEditor();
    search->setText(u"ros"_s);
    // Focus is moved off the bar and the pending events are run, so that the assertion below
    // proves the letter really starts outside the search bar.
    view.dgView->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    ASSERT_FALSE(search->hasFocus());

    // The key goes to whichever widget holds the focus, as a real key press would. That need not
    // be the grid object itself, since a Qt widget can hand its focus to a child or a proxy.
    QWidget *focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    QTest::keyClick(focus, Qt::Key_B);
    EXPECT_TRUE(search->hasFocus()) << "the search bar takes the focus";
    EXPECT_EQ(search->text(), u"b"_s) << "the letter replaces the earlier search instead of joining it";
    // Typed into the search bar itself, a letter is the bar's own.
    QTest::keyClick(search, Qt::Key_I);
    EXPECT_EQ(search->text(), u"bi"_s);
}

// The login asked by the change of operator is answered with a refusal, queued before the command
// because the command itself asks for it. The current session is not kept as a fallback: the
// window is unloaded and the connection released.
TEST_F(Session, CancellingTheChangeOfOperatorEndsTheProgram)
{
    quorvik::frmMain *main = startOn(u"Amministratore"_s);
    ASSERT_TRUE(program().database);
    answerLogin({}, false);
    main->mnuChangeUser_Click();
    EXPECT_FALSE(main->isLoaded());
    EXPECT_FALSE(program().connection) << "the session was released";
}

// Calls StartSession directly, without showing the main window, so no activation event plays a
// part. A splash that is merely loaded, not shown, is enough to hold the session back, and the
// refusal is silent: no database and no box.
TEST_F(Session, AnotherWindowOverTheMainWindowKeepsTheActivationFromStartingTheSession)
{
    quorvik::frmMain main;
    main.Load();
    quorvik::frmSplash other;   // any window but the reminders one
    other.Load();
    bool forced = false;
    main.StartSession(forced);
    EXPECT_FALSE(program().database) << "nothing was opened";
    EXPECT_TRUE(prompts->msgBoxes().empty());
    other.Unload();
    main.Unload();
}

// Triggers commands on a main window that is loaded but has no session. Each command of the table
// must give exactly one box; the copy commands further down must give none.
TEST_F(Session, ACommandNotBuiltYetSaysSoAndLeavesItsCheckMark)
{
    quorvik::frmMain main;
    main.Load();
    const struct {
        const char *name;
        const char *said;   // empty: the command's own answer
    } cases[] = {
        {"mnuHelpContents", "Help non disponibile."},
        {"mnuChangePwdDB", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        prompts->clear();
        QAction *command = main.menuItem(QString::fromUtf8(c.name));
        ASSERT_TRUE(command);
        // Qt flips the mark of a checkable action before its handler runs, so such a command has
        // to put the mark back itself; the state is noted here to compare after the trigger.
        const bool checked = command->isChecked();
        command->trigger();
        // An ASSERT, because the lines below read the first box and would index an empty list if
        // the command had said nothing.
        ASSERT_EQ(prompts->msgBoxes().size(), 1u);
        if (*c.said) {
            EXPECT_EQ(prompts->msgBoxes()[0].prompt, QString::fromUtf8(c.said));
        } else {
            EXPECT_FALSE(prompts->msgBoxes()[0].prompt.contains(u"non è ancora disponibile"_s));
        }
        EXPECT_EQ(command->isChecked(), checked);
    }
    // The copy and the move into the backup archive are built: with no
    // section shown there is nothing to copy, and nothing is said.
    for (const char *name : {"mnuMoveRow", "mnuCopyRow"}) {
        SCOPED_TRACE(name);
        prompts->clear();
        main.menuItem(QString::fromUtf8(name))->trigger();
        EXPECT_TRUE(prompts->msgBoxes().empty());
    }
    // The automatic copy switch is built: on a window not shown it does nothing.
    prompts->clear();
    main.menuItem(u"mnuCopyRowAuto"_s)->trigger();
    EXPECT_TRUE(prompts->msgBoxes().empty());
    EXPECT_FALSE(main.menuItem(u"mnuCopyRowAuto"_s)->isChecked());
    // The switch lives in two places, the mark in the menu and the option in memory; both have to
    // stay off, or the menu would show something other than what the program does.
    EXPECT_FALSE(quorvik::program().options.BkpCopyRowAuto);
    main.Unload();
}

// "Aggiornamento Software..." looks in both places: without a service set
// the on-line search says so, then the menu reports that nothing was
// found, and the periodic check is on again.
TEST_F(Session, TheSoftwareUpdateMenuSaysWhatItFoundAndTurnsThePeriodicCheckOn)
{
    quorvik::frmMain main;
    main.Load();
    // The periodic check is turned off first, so that the "True" read at the end can only come
    // from the command.
    vb::SaveSetting(u"Quorvik"_s, quorvik::frmSplash::kSettingsSection, quorvik::frmSplash::kVerifyKey, u"False"_s);
    prompts->clear();
    main.menuItem(u"mnuSoftwareUpdate"_s)->trigger();
    const auto &boxes = prompts->msgBoxes();
    // The two boxes come in a fixed order: first the failure of the on-line search, then the
    // overall result. The failure does not end the command, which goes on to report that nothing
    // was found.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].prompt, u"CONTROLLO AGGIORNAMENTI ON-LINE NON RIUSCITO.\r\rVerificare che la connessione "
                               u"internet sia disponibile...\r\rDETTAGLI:\rNessun indirizzo del servizio di "
                               u"aggiornamento configurato."_s);
    EXPECT_EQ(boxes[1].prompt, u"NESSUN AGGIORNAMENTO."_s);
    EXPECT_EQ(vb::GetSetting(u"Quorvik"_s, quorvik::frmSplash::kSettingsSection, quorvik::frmSplash::kVerifyKey),
              u"True"_s);
    EXPECT_FALSE(kforms::frmMessage::Default().isVisible());
    main.Unload();
}

// Moves the work folder through the options window and follows the session across it: the archive
// in use is released, the flag m_blnOptionFormVisible holds back any opening while the options are
// up, and the next activation opens the new folder's archive with a new login.
TEST_F(Session, OptionsOnAChangedWorkFolderReleaseTheArchiveAndTheNextActivationOpensItWithTheLogin)
{
    quorvik::frmMain *main = startOn(u"Amministratore"_s);
    ASSERT_TRUE(program().database);
    // Only the file name, without a folder, so the same name can be looked for in both the new and
    // the old work folder at the end.
    const QString archive = modZentoFormUtility::LocalArchiveFileName(krxtSQLite);
    const QString old = program().profile.RootDir;
    const QString other = folders.path() + u"/Negozio2"_s;
    ASSERT_TRUE(QDir().mkpath(other));

    main->menuItem(u"mnuToolsOptions"_s)->trigger();
    quorvik::frmOptions *options = main->findChild<quorvik::frmOptions *>();
    ASSERT_TRUE(options && options->isVisible()) << "shown beside the main window";
    EXPECT_TRUE(main->m_blnOptionFormVisible) << "no archive is opened while the options are open";
    main->menuItem(u"mnuToolsOptions"_s)->trigger();
    EXPECT_EQ(main->findChildren<quorvik::frmOptions *>().size(), 1) << "a second click finds the open one";

    // Once the options close, the main window's activation opens the
    // archive of the new folder (made there, as on a first start) and asks
    // for the operator again.
    prompts->clear();
    // The answers are queued in the order the questions will come, across two steps: the first Yes
    // confirms the changed folder when the options are confirmed, the others serve the first
    // opening in the empty folder. A question added or moved in between would shift all the later
    // answers.
    prompts->answerMsgBox(ui::vbYes);
    prompts->answerMsgBox(ui::vbOK);
    answerOptionsAsProposed(folders.path() + u"/Documenti"_s);
    prompts->answerMsgBox(ui::vbNo);
    prompts->answerMsgBox(ui::vbNo);
    answerLogin(u"Amministratore"_s);
    ui::control<QLineEdit>(options, "txtRootDir")->setText(other);
    ui::control<vy::ctlVyCommand>(options, "cmdConfirm")->Click();
    ASSERT_GE(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"L'indirizzario di lavoro e' cambiato.\r\rConfermi ?"_s);
    EXPECT_FALSE(main->m_blnOptionFormVisible);
    EXPECT_EQ(vb::GetSetting(u"Quorvik"_s, u"Configuration"_s, u"RootDir"_s), other);

    // The activation reaches the window through the event loop, so the opening is awaited, for at
    // most five seconds, and not expected as soon as the call returns.
    main->activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([] { return bool(program().database); }, 5000));
    ASSERT_TRUE(program().connection);
    EXPECT_EQ(program().profile.RootDir, other);
    EXPECT_TRUE(QFile::exists(other + u"/"_s + archive));
    EXPECT_TRUE(QFile::exists(old + u"/"_s + archive)) << "the archive left behind stays as it was";
    // No answer left over means that every queued question was really asked; a skipped step of the
    // first start would show here.
    EXPECT_EQ(prompts->unusedAnswers(), 0u);
    EXPECT_EQ(program().CurrentOperatorName, u"Amministratore"_s);
}

// Imports a settings file that turns zones on and checks that the table appears only when the
// archive is opened again. The import releases the database, the options window keeps it closed,
// and the activation after its confirmation does the opening.
TEST_F(Session, AnImportedZoneSwitchDeclaresTheZoneTableAtTheNextOpeningWithTheCompleteCheck)
{
    quorvik::frmMain *main = startOn(u"Amministratore"_s);
    ASSERT_TRUE(program().database);
    // Tells whether the zone table can be read by trying to open it: a ComError on the way counts
    // as no table. It uses the session current at the time of the call, so it can be called again
    // after the archive was reopened.
    const auto zones = [] {
        try {
            auto ds = program().database->Tables()->Item(com::Variant(u"ZoneGeografiche"_s))
                          ->GetDataSource(program().connection, QString());
            ds->OpenData();
            return true;
        } catch (const com::ComError &) {
            return false;
        }
    };
    ASSERT_FALSE(zones()) << "no zones while the switch is off";
    const QString file = folders.path() + u"/zone.txt"_s;
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The import file holds one option as name=value on a line of its own; the name is that of the
    // option checked after the import.
    out.write("Use_Zone=True\r\n");
    out.close();

    main->menuItem(u"mnuToolsOptions"_s)->trigger();
    quorvik::frmOptions *options = main->findChild<quorvik::frmOptions *>();
    ASSERT_TRUE(options);
    prompts->clear();
    prompts->answerFileDialog({true, {file}, 1});
    // Set up before the click on "cmdAdvanced", as the window is handled while that click is still
    // running. Import comes first, then Cancel: cancelling closes the window but does not take the
    // imported option back.
    kftest::whenShown<quorvik::frmOptionsAdvanced>([](quorvik::frmOptionsAdvanced &advanced) {
        advanced.cmdImport_Click();
        EXPECT_FALSE(program().database) << "released by the import";
        ui::control<vy::ctlVyCommand>(&advanced, "cmdCancel")->Click();
    });
    ui::control<vy::ctlVyCommand>(options, "cmdAdvanced")->Click();
    EXPECT_FALSE(program().database) << "not opened again while the options are open";
    EXPECT_TRUE(program().options.Use_Zone);

    // Queued only now, after the import, for the questions of the reopening: two boxes answered No
    // and then the operator's login.
    prompts->answerMsgBox(ui::vbNo);
    prompts->answerMsgBox(ui::vbNo);
    answerLogin(u"Amministratore"_s);
    ui::control<vy::ctlVyCommand>(options, "cmdConfirm")->Click();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([] { return bool(program().database); }, 5000));
    EXPECT_FALSE(program().CompleteCheckRequested) << "the opening ran the complete check";
    EXPECT_TRUE(zones()) << "the zone table was made";
}

// Covers two entries of the settings menu: the web settings, which open as a window of the main
// window, and the VAT codes, which become the selected section of the main frame.
TEST_F(Session, TheSettingsMenuOpensTheWebSettingsAndShowsTheVatCodesAfterTheirCheck)
{
    quorvik::frmMain *main = startOn(u"Amministratore"_s);
    ASSERT_TRUE(program().database);
    // Web publishing on: its settings entry is there from the next opening.
    EXPECT_FALSE(main->menuItem(u"mnuWebSetting"_s)->isEnabled());
    // The option is changed in memory only and the session started again with forced set, which is
    // enough for the menus to be worked out anew without a restart of the program.
    program().options.Enable_WebFunctions = true;
    bool forced = true;
    main->StartSession(forced);
    ASSERT_TRUE(main->menuItem(u"mnuWebSetting"_s)->isEnabled());
    main->menuItem(u"mnuWebSetting"_s)->trigger();
    auto *web = main->findChild<quorvik::frmWebSettings *>();
    ASSERT_TRUE(web && web->isVisible());
    ui::control<vy::ctlVyCommand>(web, "cmdCancel")->Click();
    EXPECT_FALSE(web->isVisible());

    prompts->clear();
    main->menuItem(u"mnuDataIVA"_s)->trigger();
    // The check may ask through an input box or a message box; the line fails only when neither
    // was shown.
    EXPECT_FALSE(prompts->inputBoxes().empty() && prompts->msgBoxes().empty()) << "the default VAT code was checked";
    EXPECT_EQ(main->frame().selectedKey(), u"CodiciIva"_s);
}

// Turns on everything the backup reminder needs (folder, function enabled, notice set to 1), so
// that backup mode alone can be the reason it does not come. The same settings then give the
// reminder once the mode is off.
TEST_F(Session, InBackupModeTheCommandsAreOffAndNoReminderIsShown)
{
    quorvik::frmMain *main = startOn(u"Amministratore"_s);
    ASSERT_TRUE(program().database);
    program().BackupMode = true;
    program().options.BackupFuncSaveEnabled = true;
    program().options.BackupDir = folders.path();
    program().options.BkpSaveNotify = 1;
    // The boxes of the first start stay in the list, so the later checks count from this number
    // on; asked is also the index of the first new box.
    const size_t asked = prompts->msgBoxes().size();
    bool forced = true;
    main->StartSession(forced);
    EXPECT_EQ(prompts->msgBoxes().size(), asked) << "no backup reminder in backup mode";
    for (const char *name : {"mnuBackup", "mnuRestore", "mnuBackupRestore", "mnuCopyRowAuto", "mnuOperation",
                             "mnuToolsOptions", "mnuChangeArchive", "mnuChangeUser", "mnuChangePwd",
                             "mnuChangePwdDB", "mnuTool_FatturaTrasporti", "mnuAcquireSolvane", "mnuAcquirePendrix",
                             "mnuTool_StampaAutomatica"})
        EXPECT_FALSE(main->menuItem(QString::fromUtf8(name))->isEnabled()) << name;
    main->SetAppTitle();
    EXPECT_TRUE(main->Caption().startsWith(u"BACKUP - "_s));

    // Out of backup mode, with a backup folder, the daily reminder comes once.
    program().BackupMode = false;
    prompts->answerMsgBox(ui::vbCancel);
    main->StartSession(forced);
    EXPECT_TRUE(main->menuItem(u"mnuBackup"_s)->isEnabled());
    // Leaving backup mode adds two boxes, the reminder being the first. If five had been shown
    // before, there are seven now, and the further StartSession below leaves them at seven, so the
    // reminder is not repeated.
    ASSERT_EQ(prompts->msgBoxes().size(), asked + 2);
    EXPECT_TRUE(prompts->msgBoxes()[asked].prompt.contains(u"E' iniziato un nuovo giorno lavorativo"_s));
    main->StartSession(forced);
    EXPECT_EQ(prompts->msgBoxes().size(), asked + 2);
}

// The backup archive cannot be opened (the backup folder holds a file that
// is no archive): the failure is told in the error box, backup mode is left
// and the working archive opens again with the login.
TEST_F(Session, ABackupArchiveThatCannotBeOpenedIsToldAndTheWorkingArchiveComesBack)
{
    quorvik::frmMain *main = startOn(u"Amministratore"_s);
    ASSERT_TRUE(program().database);
    const QString working = program().profile.RootDir;
    const QString backup = folders.path() + u"/Backup"_s;
    ASSERT_TRUE(QDir().mkpath(backup));
    // The file has the name of an archive but plain text inside, so it is found in the backup
    // folder and fails only when it is opened as a database.
    QFile junk(QDir(backup).filePath(u"Quorvik.sqlite"_s));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("questo non e' un archivio");
    junk.close();
    program().options.BackupDir = backup;
    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);   // ... Continuare ?
    prompts->answerMsgBox(ui::vbNo);    // Visualizzare dettagli ?
    prompts->answerMsgBox(ui::vbNo);    // ... i dati identificativi dell'attività ...
    prompts->answerMsgBox(ui::vbNo);    // La percentuale IVA predefinita ...
    answerLogin(u"Amministratore"_s);

    main->frame().runCommand(u"mnuBackupAppMode"_s);
    // Lets the events still pending run out, so that the return to the working archive is complete
    // before the boxes and the session are looked at.
    ui::testing::settle();

    const QStringList asked = qvtest::promptTexts(*prompts);
    // The exact count matters: it shows the failure is told once, and it guards the indexing of
    // the four texts below.
    ASSERT_EQ(asked.size(), 4) << asked.join(u'|').toStdString();
    EXPECT_TRUE(asked[0].startsWith(u"< ATTENZIONE >"_s)) << asked[0].toStdString();
    // The common error box, on the working archive's opening again.
    EXPECT_TRUE(asked[1].endsWith(u"\r\rVisualizzare dettagli ?"_s)) << asked[1].toStdString();
    EXPECT_TRUE(asked[2].startsWith(u"E' necessario impostare i dati identificativi"_s)) << asked[2].toStdString();
    EXPECT_TRUE(asked[3].startsWith(u"La percentuale IVA predefinita"_s)) << asked[3].toStdString();
    EXPECT_FALSE(program().BackupMode);
    EXPECT_FALSE(main->frame().menus().isChecked(u"mnuBackupAppMode"_s));
    EXPECT_EQ(program().profile.RootDir, working);
    ASSERT_TRUE(program().database);
    ASSERT_TRUE(program().connection);
    // Reads a real row, as a database and a connection that are merely set would not prove that
    // the working archive is open and answering.
    EXPECT_TRUE(program().database->Tables()->Item(com::Variant(u"Operatori"_s))
                    ->GetDataSource(program().connection, u"Nome='Amministratore'"_s)
                    ->RowFirst())
        << "the working archive answers";
    EXPECT_TRUE(main->menuItem(u"mnuChangeArchive"_s)->isEnabled()) << "out of backup mode";
    EXPECT_FALSE(main->Caption().startsWith(u"BACKUP - "_s));
}

// Loads each window twice, first with no program font to learn its designed size, then with a font
// name and a step of 2. A window designed at 9 points must come out at 11, so the step is added to
// each window's own size and does not replace it.
TEST_F(Session, EachWindowOfTheProgramTakesTheProgramsFormFontWhenItLoads)
{
    using Make = std::function<std::unique_ptr<ui::Form>()>;
    // Factories and not ready-made windows, because each form is needed twice and has to be
    // created and loaded under the font settings of the moment.
    const struct {
        const char *name;
        Make make;
    } windows[] = {
        {"frmMain", [] { return std::make_unique<quorvik::frmMain>(); }},
        {"frmSplash", [] { return std::make_unique<quorvik::frmSplash>(); }},
        {"frmPassword", [] { return std::make_unique<quorvik::frmPassword>(); }},
        {"frmSelectOper", [] { return std::make_unique<quorvik::frmSelectOper>(); }},
        {"frmOptions", [] { return std::make_unique<quorvik::frmOptions>(); }},
        {"frmArchiveConfig", [] { return std::make_unique<quorvik::frmArchiveConfig>(); }},
        {"frmFromDateToDate", [] { return std::make_unique<quorvik::frmFromDateToDate>(); }},
        {"frmDataIdentity", [] { return std::make_unique<quorvik::frmDataIdentity>(); }},
    };
    for (const auto &w : windows) {
        SCOPED_TRACE(w.name);
        program().FormFontName.clear();
        program().FormFontSizeStep = 0;
        auto designed = w.make();
        designed->Load();
        const QFont design = designed->font();
        designed->Unload();
        program().FormFontName = u"Times New Roman"_s;
        program().FormFontSizeStep = 2;

        // A new window, made after the font settings are in place: the font is taken while
        // loading, and the first one was loaded without them.
        auto window = w.make();
        window->Load();

        EXPECT_EQ(window->font().family(), u"Times New Roman"_s);
        EXPECT_DOUBLE_EQ(window->font().pointSizeF(), design.pointSizeF() + 2);
        window->Unload();
    }
    // These values belong to the program's shared state, not to the windows, and would otherwise
    // go on into whatever uses it next.
    program().FormFontName.clear();
    program().FormFontSizeStep = 0;
}

/// The boxes of a first start with the daily backup reminder on, whose box
/// fails, and the release notes of the running version when `newNotes`.
class FailingReminder : public Session {
protected:
    // Prepares the settings, makes the reminder's box throw, starts the program and returns the
    // texts of all boxes. The checks common to both tests are made here: the session is open in
    // spite of the failure, the reminder was reached once, and the release notes came only when
    // asked for.
    QStringList startAsked(bool newNotes)
    {
        // The configuration is loaded ahead of the start because the work folder it gives is where
        // the release notes have to be put.
        quorvik::LoadConfiguration();
        const QString updates = program().profile.RootDir + u"/Updates"_s;
        const quorvik::ProgramVersion version = quorvik::RunningVersion();
        if (newNotes) {
            EXPECT_TRUE(QDir().mkpath(updates));
            // The name is built from the running version with the program's own formatting, so the
            // notes count as those of this version and the test needs no change when the version
            // does.
            QFile file(updates + u"/Note_Quorvik_"_s
                       + quorvik::FormatVersionNumber(version.major, version.minor, version.revision) + u".TXT"_s);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("Nuove stampe.\r\n");
        }
        for (const auto &[key, value] : {std::pair{"BackupDir", folders.path()}, {"BackupFuncSaveEnabled", u"True"_s},
                                         {"BkpSaveNotify", u"1"_s}})
            vb::SaveSetting(u"Quorvik"_s, u"Configuration"_s, QString::fromUtf8(key), value);
        // Wraps the fixture's prompts: a box whose text has "< BACKUP >" throws a ComError, the
        // others are answered as usual. It has to be in place before startOn, since the reminder
        // comes during the start.
        ui::setPrompts(std::make_shared<qvtest::FailingPrompts>(prompts, u"< BACKUP >"_s, [] {
            throw com::ComError(70, u"Test"_s, u"Permesso negato"_s);
        }));

        quorvik::frmMain *main = startOn(u"Amministratore"_s);

        // The plain prompts are put back at once, so that nothing after the start can meet the
        // failing box.
        ui::setPrompts(prompts);
        EXPECT_TRUE(program().database) << "the session is open either way";
        EXPECT_TRUE(main && main->isLoaded());
        const QStringList asked = qvtest::promptTexts(*prompts);
        EXPECT_EQ(asked.filter(u"NOTE SULLA VERSIONE:"_s).size(), newNotes ? 1 : 0) << asked.join(u'|').toStdString();
        EXPECT_EQ(asked.filter(u"< BACKUP >"_s).size(), 1) << asked.join(u'|').toStdString();
        return asked;
    }
};

// Without release notes the error raised by the reminder reaches the operator, in one box that
// carries the error's own description.
TEST_F(FailingReminder, WithoutNewReleaseNotesAFailureOfTheStartIsReported)
{
    const QStringList asked = startAsked(false);

    EXPECT_EQ(asked.filter(u"Permesso negato"_s).size(), 1) << asked.join(u'|').toStdString();
}

// The same failure after the release notes were shown gives no error box. That the session is open
// all the same is already checked in startAsked.
TEST_F(FailingReminder, OnceTheReleaseNotesOfANewVersionAreShownALaterFailureOfTheStartStopsNothing)
{
    const QStringList asked = startAsked(true);

    EXPECT_TRUE(asked.filter(u"Permesso negato"_s).isEmpty()) << asked.join(u'|').toStdString();
}

// Starts the program on a file that is no database and follows both answers. The box returns at
// each failed opening, so Yes leads round to the same question and only No ends the program.
TEST_F(Session, AnArchiveThatCannotBeOpenedEndsOnNoAndOffersTheOptionsOnYes)
{
    quorvik::LoadConfiguration();
    const QString root = program().profile.RootDir;
    // No start has been made yet in this test, so the work folder is created here to take the bad
    // file before the program looks for its archive.
    ASSERT_TRUE(QDir().mkpath(root));
    QFile junk(QDir(root).filePath(u"Quorvik.sqlite"_s));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("questo non e' un archivio");
    junk.close();

    struct Case {
        std::vector<ui::VbMsgBoxResult> answers;
        int optionsShown;
    } cases[] = {
        {{ui::vbNo}, 0},
        // Yes: the options (cancelled here); the main window's next
        // activation opens again, fails again and is answered No.
        {{ui::vbYes, ui::vbNo}, 1},
    };
    // With {No} there is one box and no options window. With {Yes, No} the first box leads to the
    // options, the timer cancels them, the next activation fails again and the second box ends it:
    // two boxes, one options window.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answers.size());
        prompts->clear();
        for (ui::VbMsgBoxResult answer : c.answers) prompts->answerMsgBox(answer);
        // Every options window that shows is cancelled and counted, so that
        // an unexpected one cannot keep the test waiting.
        int optionsShown = 0;
        // The timer fires while the test waits in the event loop, also in a loop run by a window.
        // It is declared after the counter it refers to, so it is destroyed before it.
        QTimer cancelOptions;
        QObject::connect(&cancelOptions, &QTimer::timeout, [&optionsShown] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *options = qobject_cast<quorvik::frmOptions *>(w); options && options->isVisible()) {
                    // Cancelling hides the window, so a later tick no longer finds it and one
                    // showing is counted once.
                    ++optionsShown;
                    ui::control<vy::ctlVyCommand>(options, "cmdCancel")->Click();
                }
        });
        cancelOptions.start(10);
        auto *main = new quorvik::frmMain;
        // The window may be deleted when the program ends. QPointer turns null then, which lets
        // the wait and the final delete tell a deleted window from one that is only unloaded.
        const QPointer<quorvik::frmMain> alive(main);
        main->Load();
        main->Show();   // the activation opens the archive
        EXPECT_TRUE(QTest::qWaitFor([&] { return !alive || !alive->isLoaded(); }, 5000)) << "the program ends";
        cancelOptions.stop();
        EXPECT_EQ(optionsShown, c.optionsShown);
        ASSERT_EQ(prompts->msgBoxes().size(), c.answers.size());
        for (const auto &box : prompts->msgBoxes()) {
            EXPECT_TRUE(box.prompt.contains(u"file is not a database"_s)) << box.prompt.toStdString();
            EXPECT_TRUE(box.prompt.endsWith(u"\r\rVuoi cambiare le impostazioni ?"_s)) << box.prompt.toStdString();
            // The style is compared as a whole, so an added button or another icon would fail, not
            // only a missing Yes or No.
            EXPECT_EQ(box.style, ui::vbExclamation | ui::vbYesNo);
        }
        EXPECT_FALSE(program().database);
        EXPECT_FALSE(program().connection);
        if (alive) delete main;
    }
}

// A session in which the splash has reason to ask: the periodic check is on and an update counts
// as available. Tests that want the splash quiet turn the check off again themselves.
class Splash : public Session {
protected:
    void SetUp() override
    {
        Session::SetUp();
        vb::SaveSetting(u"Quorvik"_s, quorvik::frmSplash::kSettingsSection, quorvik::frmSplash::kVerifyKey, u"True"_s);
        quorvik::setAppUpdateAvailable(true);
    }
    void TearDown() override
    {
        // The flag is set through a free function and not held by the fixture, so it is put back
        // here, before the base class takes the session down.
        quorvik::setAppUpdateAvailable(false);
        Session::TearDown();
    }
    static QString lastAnswer()
    {
        // The text as stored, not turned into a date, so that a value such as "abc" can be
        // compared unchanged.
        return vb::GetSetting(u"Quorvik"_s, quorvik::frmSplash::kSettingsSection, quorvik::frmSplash::kLastAnswerKey);
    }
};

// The limit is ten full days since the last stored answer: on the 20th, an answer of the 11th
// (nine days) is left alone and one of the 10th (ten days) brings the question. A text that is no
// date, or none at all, counts as due.
TEST_F(Splash, TheUpdateReminderComesAfterTenDaysOrAfterANo)
{
    const QDate today = QDate::currentDate();
    struct Case {
        QString last;
        bool asked;
    } cases[] = {
        {today.addDays(-9).toString(u"dd/MM/yyyy"_s), false},
        {today.addDays(-10).toString(u"dd/MM/yyyy"_s), true},
        {u"abc"_s, true},
        {QString(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.last.toStdString());
        prompts->clear();
        vb::SaveSetting(u"Quorvik"_s, quorvik::frmSplash::kSettingsSection, quorvik::frmSplash::kLastAnswerKey, c.last);
        // Queued for each case, also the one that should not ask. There it stays unused, and the
        // clear at the start of the next round has to drop it, or it would be taken in place of
        // the Cancel after the loop.
        prompts->answerMsgBox(ui::vbNo);
        quorvik::frmSplash splash;
        splash.Load();
        EXPECT_EQ(prompts->msgBoxes().size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_TRUE(prompts->msgBoxes()[0].prompt.startsWith(u"< AGGIORNAMENTO PERIODICO >\r\r"_s));
            EXPECT_TRUE(prompts->msgBoxes()[0].prompt.endsWith(u"[Annulla] per posticipare di 10 giorni)"_s));
        }
        EXPECT_EQ(lastAnswer(), c.last) << "a No (or no question) stores nothing";
        splash.Unload();
    }
    // Cancel (and Yes) store today's date.
    prompts->answerMsgBox(ui::vbCancel);
    quorvik::frmSplash splash;
    splash.Load();
    EXPECT_EQ(lastAnswer(), today.toString(u"dd/MM/yyyy"_s));
    splash.Unload();
}

// Removes the stored choice about the periodic check, so the start has to work without one, and
// looks only for the update reminder: the other boxes of a first start are allowed.
TEST_F(Session, TheFirstStartAsksNothingOfAnUpdateThatCannotBeLookedFor)
{
    vb::DeleteSetting(u"Quorvik"_s, quorvik::frmSplash::kSettingsSection, quorvik::frmSplash::kVerifyKey);

    quorvik::frmMain *main = startOn(u"Amministratore"_s);

    ASSERT_TRUE(main);
    for (const auto &box : prompts->msgBoxes())
        EXPECT_FALSE(box.prompt.contains(u"AGGIORNAMENTO PERIODICO"_s)) << box.prompt.toStdString();
}

// The periodic check looks on-line through the web library; a service that
// does not answer (nothing listens on the port) is said so with its page's
// address, and then what the folder gave (nothing here) is reported, never
// a silent success.
TEST_F(Splash, AnOnLineCheckOfAServiceThatDoesNotAnswerSaysSo)
{
    // The address points to this machine, so the failure is a refused connection and the test
    // depends on no outside network.
    vb::SaveSetting(u"Quorvik"_s, u"Configuration"_s, quorvik::kUpdateServiceKey, u"http://127.0.0.1:1"_s);
    struct Case {
        bool silent;
        std::vector<ui::VbMsgBoxResult> answers;
        bool looked;
    } cases[] = {{false, {ui::vbNo}, false}, {false, {ui::vbYes}, true}, {true, {}, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.silent ? "silent " : "asked ") + std::to_string(c.answers.size()));
        prompts->clear();
        for (const auto answer : c.answers) prompts->answerMsgBox(answer);
        quorvik::CheckSoftwareUpdate(nullptr, c.silent);
        const auto &boxes = prompts->msgBoxes();
        // The expected count is the question if asked, plus the failure if a search was made, plus
        // the closing result if it was also not silent: 1 for a No, 1 + 1 + 1 = 3 for a Yes, and 0
        // + 1 = 1 for the silent check.
        ASSERT_EQ(boxes.size(), c.answers.size() + (c.looked ? 1u : 0u) + (c.looked && !c.silent ? 1u : 0u));
        if (!c.silent) {
            EXPECT_EQ(boxes[0].prompt, u"< VERIFICA / AGGIORNAMENTO SOFTWARE >\r\rL'aggiornamento del software "
                                       u"richiede una connessione internet attiva...\r\rCONTINUARE ?"_s);
            EXPECT_EQ(boxes[0].style, ui::vbInformation | ui::vbYesNo);
        }
        if (c.looked) {
            // The failure comes right after the answered boxes: at index 1 after a Yes, at index 0
            // in the silent check, which asks nothing beforehand.
            const auto &failed = boxes[c.answers.size()];
            EXPECT_TRUE(failed.prompt.startsWith(u"CONTROLLO AGGIORNAMENTI ON-LINE NON RIUSCITO.\r\r"_s));
            EXPECT_TRUE(failed.prompt.contains(u"DETTAGLI:\r[http://127.0.0.1:1/VyLib/GetAppUpdateFile.aspx]\r(12029) "_s))
                << failed.prompt.toStdString();
            EXPECT_EQ(failed.title, u"Software Update"_s);
            if (!c.silent) {
                EXPECT_EQ(boxes.back().prompt, u"NESSUN AGGIORNAMENTO."_s);
            }
        }
        EXPECT_FALSE(kforms::frmMessage::Default().isVisible()) << "the message window is closed";
    }
}

// Shows the splash with a logo path that does not exist. The fixture turned the periodic check on,
// so it is switched off first; otherwise the reminder would come up and spoil both the empty box
// list and the time measured.
TEST_F(Splash, ShowsTheProductAndVersionAndAMissingLogoCostsNoWait)
{
    vb::SaveSetting(u"Quorvik"_s, quorvik::frmSplash::kSettingsSection, quorvik::frmSplash::kVerifyKey, u"False"_s);
    quorvik::frmSplash splash;
    QElapsedTimer clock;
    clock.start();
    splash.ShowSplash(folders.path() + u"/nessun-logo.png"_s);
    // A generous limit: it is there to catch a wait on the missing picture, not to measure how
    // fast the window is drawn.
    EXPECT_LT(clock.elapsed(), 1500);
    EXPECT_TRUE(splash.isVisible());
    EXPECT_EQ(splash.strApplicationName, u"Quorvik"_s);
    EXPECT_TRUE(ui::control<QLabel>(&splash, "lblVersion")->text().startsWith(u"Version "_s));
    EXPECT_TRUE(prompts->msgBoxes().empty());
    EXPECT_TRUE(ui::testing::layoutFaults(&splash).isEmpty()) << ui::testing::layoutFaults(&splash).join(u'|').toStdString();
    ui::testing::saveWindowArtifact(&splash, u"frmSplash.png"_s);
    splash.Unload();
}

// A supplier's e-invoice imported from a file through the main window's
// menu, its questions in the program's own boxes: the mailbox is offered
// first, saying no check was made yet and from when it would search (a
// month back); No takes the file. The agency's example names a VAT number
// whose check digit fails: the question says which number and whose.
// Confirmed, the supply opens with the new supplier; refused, nothing is
// left behind, no subject either.
TEST_F(Session, AnInvoiceImportedFromAFileNamesTheNumberItQuestionsAndOpensItsSupply)
{
    // The program's own boxes answer the library's questions.
    program().eventReceiver.reset();
    quorvik::frmMain *main = startOn(u"Amministratore"_s);
    ASSERT_NE(main, nullptr);
    // The setting is stored in the open archive through its connection, so it can be made only
    // after the start and before the import command.
    program().database->DB_SetParam(*program().connection, u"SYS_AutoEnvoice"_s, u"SYS_AutoEnvoice"_s,
                                    com::Variant(u"True"_s));
    // The condition is true for every row, so this counts all the subjects; the difference before
    // and after an import shows whether a supplier was added.
    const auto subjects = [] {
        auto ds = program().database->Tables()->Item(com::Variant(u"Soggetti"_s))->GetDataSource(program().connection, u"1=1"_s);
        return ds->RowCount(true);
    };
    const QString question = u"La Partita IVA [IT01234567890] di SOCIETA' ALPHA SRL non è conforme"_s;
    struct Case {
        const char *name;
        ui::VbMsgBoxResult answer;
        bool opened;
        int newSubjects;
    };
    // The refusal comes first on purpose: the supplier must still be unknown when the confirmed
    // import runs, or that one would not add exactly one subject.
    const Case cases[] = {{"refused", ui::vbCancel, false, 0}, {"confirmed", ui::vbOK, true, 1}};
    // The mailbox question names a date a month before now. With the clock held at 14/03/2026 the
    // text is always 14/02/2026 and can be compared whole.
    quorvik::clock::fix(QDateTime(QDate(2026, 3, 14), QTime(10, 0)));
    bool first = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int before = subjects();
        ui::FileDialogResult chosen;
        chosen.accepted = true;
        chosen.fileNames << QStringLiteral(QV_FATTURAPA_DIR) + u"/examples/IT01234567890_FPR01.xml"_s;
        prompts->clear();
        // The notice comes only at the first import, so its answer is queued only then and its
        // text is removed from the list below; in both rounds index 0 is then the mailbox question
        // and index 1 the VAT number.
        if (first) prompts->answerMsgBox(ui::vbOK);  // the notice of e-invoicing, once
        prompts->answerMsgBox(ui::vbNo);             // not from the mailbox
        prompts->answerFileDialog(chosen);
        // More answers than the checks require, all alike, so that any further question of the
        // import gets the same reply; those not used are dropped by the clear of the next round.
        for (int i = 0; i < 4; ++i) prompts->answerMsgBox(c.answer);

        ASSERT_TRUE(main->frame().runCommand(u"mnuImportFatturaElettronicaPA"_s));
        ui::testing::settle();

        QStringList boxes = qvtest::promptTexts(*prompts);
        if (first) boxes.removeFirst();
        first = false;
        ASSERT_GE(boxes.size(), 2);
        EXPECT_EQ(boxes[0], u"Importare le nuove fatture ricevute tramite PEC ?\r\rNessun controllo/email effettuato "
                            "finora: verranno cercate le fatture ricevute dal 14/02/2026\r\r([No] Per importare un file "
                            "specifico)"_s);
        EXPECT_EQ(boxes[1], question);
        QWidget *supply = nullptr;
        // The supply window is found by its object name among the visible top-level windows, as
        // the import command hands back no pointer to it.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == u"frmForniture" && w->isVisible()) supply = w;
        EXPECT_EQ(supply != nullptr, c.opened);
        EXPECT_EQ(subjects() - before, c.newSubjects);
        // Closed before the next round, which would otherwise find this window and take it for its
        // own.
        if (supply) static_cast<ui::Form *>(supply)->Unload();
    }
    // Lets the clock run again, as the fixed time is not tied to this test's own objects.
    quorvik::clock::release();
}

} // namespace
