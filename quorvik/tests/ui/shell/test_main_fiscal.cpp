/*
 * Runs the main window's register commands against a peer on a serial link and checks the outcome
 * from outside: the menu's check mark, the driver pointer, the status bar, the stored settings and
 * the message boxes. The fixture stores the register's parameters before a test starts the
 * program, and the peer keeps in its commands list what reached the register. Boxes and dialogs
 * come up inside the call under test, so their answers and the dialog's callback are queued before
 * that call. The driver and its parameters are reached through free functions and not through the
 * window, so the teardown deals with both before the session ends.
 */
#include "quorvik/fiscal/FiscalPrinterParam.h"
#include "../../support/SharedChecks.h"
#include "quorvik/fiscal/modFiscalPrinter.h"
#include "quorvik/tests/support/PrintfPeer.h"
#include "quorvik/tests/support/SessionFixture.h"
#include "quorvik/ui/configuration/frmFiscalOptions.h"
#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/MainMenus.h"
#include "quorvik/ui/shell/dataview/DataView.h"
#include "quorvik/ui/shell/fiscal/MainFiscalPrinter.h"

#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"

#include <QLineEdit>

using qvtest::PrintfPeer;
using namespace quorvik;

namespace {

// The tests read back what the program itself stored, so this has to be the same application name
// the program files its settings under.
const QString kProgramApp = QStringLiteral("Quorvik");

class MainFiscal : public quorviktest::Session {
protected:
    void SetUp() override
    {
        Session::SetUp();
        // A fatal failure in SetUp skips the test's body but not TearDown, so the teardown has to
        // cope with a half-built fixture.
        ASSERT_TRUE(link.ready());
        ASSERT_TRUE(peer.open());
        const auto store = [](const char *key, const char *value) {
            vb::SaveSetting(kProgramApp, QStringLiteral("FiscalPrinterParam"), QString::fromLatin1(key), QString::fromLatin1(value));
        };
        // Stored before startOn() runs in a test. Type 13 is the entry the list shows as RCH
        // Print!F, and the 400 comes back in the dialog as 00400.
        store("Type", "13");
        store("COMPortNumber", "1");
        store("Timout", "400");
    }
    void TearDown() override
    {
        // The link and the peer are members, destroyed after TearDown, so both still exist while
        // this call runs.
        CreateFiscalPrinter(true);
        // Back to the defaults, so that the port 9 or the Type 99 one test sets does not reach the
        // next.
        fiscalPrinterParam() = FiscalPrinterParam();
        Session::TearDown();
    }
    QString enabledSetting() const
    {
        return vb::GetSetting(kProgramApp, QStringLiteral("Configuration"), QStringLiteral("FiscalPrinterEnabled"));
    }
    bool checked(frmMain &main) const { return main.frame().menus().isChecked(QStringLiteral("mnuFiscalPrinter")); }
    // Input boxes are not among these texts, and the indexes match those of prompts->msgBoxes();
    // the dialog's test uses both side by side.
    QStringList boxTexts() const { return qvtest::promptTexts(*prompts); }

    quorviktest::SerialLink link;
    // Declared after link because it is built on it: members are constructed in this order and
    // destroyed in reverse.
    PrintfPeer peer{link};
};

} // namespace

TEST_F(MainFiscal, TheActivationFollowsTheMenuAndSurvivesARestart)
{
    frmMain *main = startOn(QStringLiteral("Amministratore"));
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(checked(*main));
    EXPECT_EQ(CurrentFiscalPrinter(), nullptr);
    EXPECT_EQ(main->dataView().GetStatusMsg().isEmpty(), false);
    EXPECT_EQ(enabledSetting(), QStringLiteral("False")) << "the start applied the stored state";

    // The same command switches the register on here and off at the end of the test.
    ASSERT_TRUE(main->frame().menus().run(QStringLiteral("mnuFiscalPrinter")));
    EXPECT_TRUE(checked(*main));
    ASSERT_NE(CurrentFiscalPrinter(), nullptr);
    EXPECT_EQ(main->dataView().GetStatusMsg(), QStringLiteral("Registratore di cassa <RCH Print!F> attivato"));
    EXPECT_EQ(enabledSetting(), QStringLiteral("True"));

    // At the next start the stored activation makes the driver again.
    main->mnuClose_Click();
    // The stored "True" has to survive the close, since the restart below expects the check mark
    // back without running the menu.
    EXPECT_EQ(CurrentFiscalPrinter(), nullptr) << "closing the program releases the register";
    main->deleteLater();
    // The second start happens in the same process, so the first one's lock has to go before
    // Main() is called.
    quorvik::ReleaseInstanceLock();
    // The answers and the login must be waiting before Main() is called, because the questions
    // come up inside that call.
    prompts->answerMsgBox(ui::vbNo);
    prompts->answerMsgBox(ui::vbNo);
    answerLogin(QStringLiteral("Amministratore"));
    main = quorvik::Main();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(checked(*main));
    EXPECT_NE(CurrentFiscalPrinter(), nullptr);

    ASSERT_TRUE(main->frame().menus().run(QStringLiteral("mnuFiscalPrinter")));
    EXPECT_FALSE(checked(*main));
    EXPECT_EQ(CurrentFiscalPrinter(), nullptr);
    EXPECT_EQ(enabledSetting(), QStringLiteral("False"));
    // Switching on, restarting and switching off send nothing to the register.
    EXPECT_TRUE(peer.commands.isEmpty());
}

TEST_F(MainFiscal, AnActivationThatFailsLeavesTheRegisterOff)
{
    frmMain *main = startOn(QStringLiteral("Amministratore"));
    ASSERT_NE(main, nullptr);
    // Changed in memory because the program has already started; COM9 is then mapped to a path in
    // the session's folder where the test creates nothing.
    fiscalPrinterParam().COMPortNumber = 9;
    vb::SaveSetting(kProgramApp, QStringLiteral("SerialPorts"), QStringLiteral("COM9"), folders.path() + QStringLiteral("/none"));
    // Drops the boxes of the start, so that the count of one below is the activation's own.
    prompts->clear();

    main->fiscalPrinter().SetFiscalPrinter(true);

    ASSERT_EQ(prompts->msgBoxes().size(), size_t(1));
    EXPECT_TRUE(prompts->msgBoxes()[0].prompt.startsWith(
        QStringLiteral("Attivazione registratore di cassa fallita o dispositivo non installato: \r\r(Numero di porta non valido")))
        << prompts->msgBoxes()[0].prompt.toStdString();
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbCritical);
    EXPECT_FALSE(checked(*main));
    EXPECT_FALSE(FiscalPrinterActive());

    // A register behind a vendor's control, which this system does not have.
    fiscalPrinterParam().Type = 12;
    // The port is still 9, yet the message expected now names the component and not the port:
    // creating the object fails first.
    prompts->clear();
    main->fiscalPrinter().SetFiscalPrinter(true);
    ASSERT_EQ(prompts->msgBoxes().size(), size_t(1));
    EXPECT_EQ(prompts->msgBoxes()[0].prompt,
              QStringLiteral("Attivazione registratore di cassa fallita o dispositivo non installato: \r\r("
                             "Il componente ActiveX non può creare l'oggetto)"));
    EXPECT_FALSE(checked(*main));
    EXPECT_FALSE(FiscalPrinterActive());
    EXPECT_EQ(CurrentFiscalPrinter(), nullptr);

    // The network register needs no driver: checked, none made.
    fiscalPrinterParam().Type = 99;
    main->fiscalPrinter().SetFiscalPrinter(true);
    EXPECT_TRUE(checked(*main));
    EXPECT_EQ(main->dataView().GetStatusMsg(), QStringLiteral("Registratore di cassa in rete attivato"));
    // A check mark therefore does not prove that a driver exists; code that uses the pointer has
    // to test it even when the register is on.
    EXPECT_EQ(CurrentFiscalPrinter(), nullptr);
}

TEST_F(MainFiscal, TheDialogChecksTestsAndSendsRawCommandsThroughThePeer)
{
    frmMain *main = startOn(QStringLiteral("Amministratore"));
    ASSERT_NE(main, nullptr);
    prompts->clear();
    // The check, the test receipt, then the raw command "=C86" and an empty
    // command that ends the typing; the closing question: no activation.
    // Every box in order: the check's question and its outcome, the test's
    // question, the debug switch's notice, the test's question again, the
    // raw command's answer, the switch's notice; then the closing question.
    for (int i = 0; i < 7; ++i) prompts->answerMsgBox(ui::vbOK);
    // Typed without the equals sign, which is added on the way: the peer receives "=C86".
    prompts->answerInputBox(QStringLiteral("C86"));
    prompts->answerInputBox(QString());
    bool shown = false;
    // Nothing in this callback runs yet. It is called while the menu command below has the dialog
    // open, so the locals it captures by reference are still alive.
    kftest::whenShown<frmFiscalOptions>([&](frmFiscalOptions &dialog) {
        shown = true;
        auto *models = ui::control<ui::ComboBox>(&dialog, "cmbRegType");
        EXPECT_EQ(dialog.selectedType(), 13);
        EXPECT_EQ(ui::control<QLineEdit>(&dialog, "mebTimeoutReg")->text(), QStringLiteral("00400"));
        EXPECT_EQ(ui::control<QLineEdit>(&dialog, "mebMaxDescrLen")->text(), QStringLiteral("020"));
        EXPECT_FALSE(ui::control<QLineEdit>(&dialog, "mebTmCmdReg")->isEnabled());
        ui::testing::saveWindowArtifact(&dialog, QStringLiteral("frmFiscalOptions.png"));

        // A person's clicks: the check reaches the register (a text on its
        // display, nothing printed) and says it answered.
        const auto click = [](QWidget *w) { ui::testing::personClicks(w, w->rect().center()); };
        click(ui::control<vy::ctlVyCommand>(&dialog, "cmdVerify"));
        EXPECT_EQ(peer.commands, QStringList{QStringLiteral("=D/(VERIFICA COMUNICAZIONE)")});
        // Emptied after each step, so that every comparison sees the commands of one click alone.
        peer.commands.clear();
        // The test line goes to the register's default department (4).
        click(ui::control<vy::ctlVyCommand>(&dialog, "cmdTest"));
        EXPECT_EQ(peer.commands, (QStringList{QStringLiteral("=R4/$1/*1/(ARTICOLO PROVA)"),
                                              QStringLiteral("=\"/(Quorvik)"), QStringLiteral("=D/(ARTICOLO PROVA)"),
                                              QStringLiteral("=T1")}));
        peer.commands.clear();
        // The double click is a switch: with debug on, the test button asks for raw commands
        // instead of sending the receipt, and the second double click turns it off again.
        dialog.Form_DblClick();
        EXPECT_TRUE(dialog.debugMode());
        ui::control<vy::ctlVyCommand>(&dialog, "cmdTest")->Click();
        dialog.Form_DblClick();
        EXPECT_EQ(peer.commands, QStringList{QStringLiteral("=C86")});

        // The network entry turns the port and the model's fields off.
        models->setListIndex(models->ListCount() - 1);
        // The network entry is the last of the list, and OK stores it as Type 99.
        EXPECT_FALSE(ui::control<ui::ComboBox>(&dialog, "cboCOMPortReg")->isEnabled());
        EXPECT_FALSE(ui::control<QLineEdit>(&dialog, "mebDepartmentReg")->isEnabled());
        ui::control<vy::ctlVyCommand>(&dialog, "cmdOK")->Click();
    });
    // Answers are taken in order: seven OKs are already queued, so this No goes to the eighth box,
    // the closing question.
    prompts->answerMsgBox(ui::vbNo);

    ASSERT_TRUE(main->frame().menus().run(QStringLiteral("mnuFiscalSetting")));

    EXPECT_TRUE(shown);
    EXPECT_EQ(vb::GetSetting(kProgramApp, QStringLiteral("FiscalPrinterParam"), QStringLiteral("Type")), QStringLiteral("99"));
    const QStringList texts = boxTexts();
    // Fatal on a mismatch, because the indexes below need all eight: 0 and 1 are the check, 2 the
    // test, 3 the debug notice, 4 and 5 the raw command, 6 the second notice, 7 the closing
    // question.
    ASSERT_EQ(texts.size(), 8);
    EXPECT_EQ(texts[1], QStringLiteral("< VERIFICA RIUSCITA >\r\rIl registratore di cassa ha risposto correttamente."));
    EXPECT_EQ(texts[3], QStringLiteral("Debug per RCH Print!F ATTIVATO\r\rEseguire il test per inviare i comandi alla stampante fiscale"));
    EXPECT_EQ(texts[5], QString()) << "the raw command's answer: an ACK carries no text";
    EXPECT_EQ(prompts->msgBoxes()[5].title, QStringLiteral("ESITO POSITIVO"));
    EXPECT_EQ(prompts->msgBoxes()[texts.size() - 1].prompt,
              QStringLiteral("<INFORMAZIONI>\r\rE' possibile Attivare / Disattivare il registratore di cassa mediante "
                             "l'apposita voce da menù <Strumenti>\r\rVuoi attivarlo adesso ?"));
    // Declining the activation leaves the register off, although the new Type has been stored.
    EXPECT_FALSE(checked(*main));
    EXPECT_FALSE(main->m_blnOptionFormVisible);
}

// The register chosen in the settings, activated at the closing question:
// the status bar calls it by the name the list gave it.
TEST_F(MainFiscal, TheStatusBarCallsTheRegisterByItsNameInTheList)
{
    frmMain *main = startOn(QStringLiteral("Amministratore"));
    ASSERT_NE(main, nullptr);
    QString chosen;
    kftest::whenShown<frmFiscalOptions>([&](frmFiscalOptions &dialog) {
        // Read before OK closes the dialog, and kept outside the callback to build the expected
        // status text from it.
        chosen = ui::control<ui::ComboBox>(&dialog, "cmbRegType")->Text();
        QWidget *ok = ui::control<vy::ctlVyCommand>(&dialog, "cmdOK");
        ui::testing::personClicks(ok, ok->rect().center());
    });
    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);  // Vuoi attivarlo adesso ?

    ASSERT_TRUE(main->frame().menus().run(QStringLiteral("mnuFiscalSetting")));

    EXPECT_EQ(chosen, QStringLiteral("RCH Print!F"));
    ASSERT_TRUE(checked(*main)) << boxTexts().join(u'|').toStdString();
    EXPECT_EQ(main->dataView().GetStatusMsg(), QStringLiteral("Registratore di cassa <") + chosen + QStringLiteral("> attivato"));
}

TEST_F(MainFiscal, APrintTimerTickDuringAReceiptChangesNothing)
{
    frmMain *main = startOn(QStringLiteral("Amministratore"));
    ASSERT_NE(main, nullptr);
    MainFiscalPrinter &fiscal = main->fiscalPrinter();
    ASSERT_TRUE(main->frame().menus().run(QStringLiteral("mnuFiscalPrinter")));
    // A request of another workstation waits in the archive's folder.
    QFile request(QDir(quorvik::program().profile.RootDir).filePath(QStringLiteral("FP_REQUEST_PC2.tmp")));
    ASSERT_TRUE(request.open(QIODevice::WriteOnly));
    request.write("d\r\nPC2\r\nop\r\nVendite\r\n1\r\n");
    // Closed before the ticks, so the content is on disk and the file is not held open when the
    // timer comes to read and remove it.
    request.close();

    // Two separate conditions hold the request back, this flag and the PRINTING tag. Each is tried
    // alone for ten ticks, enough to serve the request if the condition were ignored.
    ReceiptInProgress() = true;
    for (int i = 0; i < 10; ++i) fiscal.tmPrint_Timer();
    EXPECT_TRUE(request.exists());
    // The flag is reached through a free function and the fixture does not reset it, so it has to
    // be cleared here.
    ReceiptInProgress() = false;
    fiscal.tmPrintTag = QStringLiteral("PRINTING");
    for (int i = 0; i < 10; ++i) fiscal.tmPrint_Timer();
    EXPECT_TRUE(request.exists());
    fiscal.tmPrintTag.clear();

    // The tenth tick of a free register serves it: the sale 1 is not there,
    // so the request goes and nothing prints.
    for (int i = 0; i < 10; ++i) fiscal.tmPrint_Timer();
    EXPECT_FALSE(request.exists());
    EXPECT_TRUE(peer.commands.isEmpty());
    // The message stays in the status bar even though no command went to the register.
    EXPECT_EQ(main->dataView().GetStatusMsg(), QStringLiteral("Stampa scontrino in rete..."));
}
