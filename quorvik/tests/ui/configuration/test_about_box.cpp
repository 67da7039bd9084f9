// The about box and the notice: the program's name and versions, the stored
// switch of the periodic update check with its question, the system
// information that this system does not have, the maker's texts from the
// settings, and the notice with its party, its two answers and its print.

#include "quorvik/services/ProgramState.h"
#include "quorvik/ui/common/ProgramVersion.h"
#include "quorvik/ui/configuration/frmAbout.h"
#include "quorvik/ui/configuration/frmInformative.h"
#include "quorvik/ui/startup/frmSplash.h"

#include "kestrel_forms/tests/FormsTestSupport.h"

#include "vy_command/ctlVyCommand.h"

#include "database/clsKestrel.h"

#include "os/UserSettings.h"
#include "os/modOSWinUtil.h"
#include "ui/controls/Printing.h"
#include "ui/design/FormDesign.h"
#include "ui/plain/Buttons.h"
#include "ui/testing/UiTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using quorvik::frmAbout;
using quorvik::frmInformative;

namespace {

// Works the two windows through their own controls and checks what they show, what they ask and
// what they leave in the settings store. The tests that show a window queue their steps with
// kftest::whenVisible or kftest::whenShown first and then call the modal Show, which returns once
// those steps have closed the window. Message boxes go to prompts: an answer is queued before the
// click that raises the question, and the questions raised stay there in order, to be counted and
// read. The store is written and read directly under kAboutApp, so the windows are held against it
// and not against themselves.
const QString kAboutApp = u"Quorvik"_s;

class AboutBox : public kftest::UserScope {
protected:
    // The printer catalogue belongs to the process and not to a window, so the one the print test
    // sets would otherwise still be in place for the tests after it.
    void TearDown() override { ui::setPrinterCatalog(nullptr); }

    // The fallback "(none)" tells a key that was never stored from one stored as "False" or as an
    // empty string.
    static QString verifySwitch()
    {
        return vb::GetSetting(kAboutApp, quorvik::frmSplash::kSettingsSection, quorvik::frmSplash::kVerifyKey, u"(none)"_s);
    }
    static QString text(QWidget &w, const char *label) { return ui::control<QLabel>(&w, label)->text(); }
    // Covers the Configuration section only; the support mail address is kept under Settings and
    // has to be saved separately.
    static void maker(const char *key, const QString &value)
    {
        vb::SaveSetting(kAboutApp, u"Configuration"_s, QString::fromUtf8(key), value);
    }
};

TEST_F(AboutBox, TheBoxNamesTheProgramAndItsVersionsAndIsKeptAsAPicture)
{
    frmAbout about;
    // Spaces and not an empty string: a name of nothing but blanks must also give way to the
    // product's.
    about.strApplicationName = u"   "_s;
    kftest::whenVisible(about, [&] {
        QTest::qWaitForWindowActive(&about);
        EXPECT_TRUE(ui::testing::layoutFaults(&about).isEmpty())
            << ui::testing::layoutFaults(&about).join(u'|').toStdString();
        ui::testing::saveWindowArtifact(&about, u"frmAbout.png"_s);
        // Show is modal, so the steps have to end by closing the box or the test would hang there.
        ui::control<vy::ctlVyCommand>(&about, "cmdOK")->Click();
    });
    about.Show(ui::vbModal);

    const quorvik::ProgramVersion v = quorvik::RunningVersion();
    EXPECT_EQ(about.Caption(), u"Informazioni"_s);
    EXPECT_EQ(text(about, "lblTitle"), u"Quorvik"_s) << "a blank name: the product's";
    EXPECT_EQ(text(about, "lblDescription"), u"Gestione del Magazzino e delle Operazioni Fiscali"_s);
    EXPECT_EQ(text(about, "lblVersion"), u"App. Version %1.%2.%3  -  Lib. Version "_s.arg(v.major).arg(v.minor).arg(v.revision)
                                             + clsKestrel::GetStructVersion());
    EXPECT_EQ(ui::control<ui::CheckBox>(&about, "chkVerifyUpdate")->Value(), ui::vbChecked) << "nothing stored: on";
    // The box shows the switch as on because the key is missing; had loading written that default
    // back, the key would now read "True".
    EXPECT_EQ(verifySwitch(), u"(none)"_s) << "loading stores nothing";
    EXPECT_FALSE(about.isVisible());
}

TEST_F(AboutBox, TheUpdateSwitchIsStoredOnlyByTheUserAndTurningItOffIsAskedAbout)
{
    // The question asks whether to keep the check, so Yes undoes the click and No lets it through.
    // Case "turned off": stored "True", the click unticks the box, No is answered, the box stays
    // unticked and "False" is stored. "Falso" in the last case must be read as off, and turning
    // the switch on asks nothing.
    const struct Case {
        const char *what, *stored;
        int16_t clickTo;
        ui::VbMsgBoxResult answer;  ///< vbOK: no question expected
        int16_t shown;
        const char *storedAfter;
    } cases[] = {
        {"kept on", "True", ui::vbUnchecked, ui::vbYes, ui::vbChecked, "True"},
        {"turned off", "True", ui::vbUnchecked, ui::vbNo, ui::vbUnchecked, "False"},
        {"turned on", "Falso", ui::vbChecked, ui::vbOK, ui::vbChecked, "True"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        vb::SaveSetting(kAboutApp, quorvik::frmSplash::kSettingsSection, quorvik::frmSplash::kVerifyKey,
                        QString::fromUtf8(c.stored));
        // The prompts pile up over the three cases, so each case counts from where the one before
        // it ended.
        const size_t asked = prompts->msgBoxes().size();
        frmAbout about;
        // Neither vbChecked nor vbUnchecked, so steps that never ran cannot pass for a result.
        int16_t shown = -1;
        kftest::whenVisible(about, [&] {
            QTest::qWaitForWindowActive(&about);
            auto *box = ui::control<ui::CheckBox>(&about, "chkVerifyUpdate");
            // The stored text must have set the box to the opposite of clickTo, or the click below
            // would toggle it the wrong way.
            EXPECT_EQ(box->Value(), c.clickTo == ui::vbChecked ? ui::vbUnchecked : ui::vbChecked);
            box->setValue(c.clickTo);  // not the active control: nothing happens
            EXPECT_EQ(prompts->msgBoxes().size(), asked);
            EXPECT_EQ(verifySwitch(), QString::fromUtf8(c.stored));
            // Puts the starting value back, since the mouse click toggles: from checked it gives
            // vbUnchecked, which is the clickTo of the first two cases. The focus comes next,
            // because a change counts as the user's only while the box is the active control.
            box->setValue(c.clickTo == ui::vbChecked ? ui::vbUnchecked : ui::vbChecked);
            box->setFocus();
            if (c.answer != ui::vbOK) prompts->answerMsgBox(c.answer);
            QTest::mouseClick(box, Qt::LeftButton);
            // Read after the question has been answered, so for "kept on" it is the tick put back,
            // not the one the click removed.
            shown = box->Value();
            ui::control<vy::ctlVyCommand>(&about, "cmdOK")->Click();
        });
        about.Show(ui::vbModal);

        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(verifySwitch(), QString::fromUtf8(c.storedAfter));
        // Fatal on purpose: back() below needs at least one recorded prompt.
        ASSERT_EQ(prompts->msgBoxes().size(), asked + (c.answer == ui::vbOK ? 0 : 1));
        if (c.answer != ui::vbOK) {
            const auto &question = prompts->msgBoxes().back();
            EXPECT_TRUE(question.prompt.startsWith(u"< IMPORTANTE >\r\rLa funzione di verifica periodica degli "
                                                   u"aggiornamenti (ogni 10 giorni) consente"_s));
            EXPECT_TRUE(question.prompt.endsWith(u"attiva...\r\rMantenere la verifica periodica ?"_s));
            EXPECT_EQ(question.style, ui::vbYesNo | ui::vbInformation);
        }
    }
}

TEST_F(AboutBox, NoSystemInformationToolIsRegisteredAndOnlyThePerUserKeysCanBeRead)
{
    frmAbout about;
    about.StartSysInfo();
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"System Information Is Unavailable At This Time"_s);
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbOKOnly);

    ASSERT_TRUE(modOSWinUtil::WriteRegistryString(u"Software\\Quorvik\\Prove"_s, u"Cartella"_s, u"/dati"_s));
    // A marker in the output argument shows whether the call wrote to it. A read that fails must
    // empty the value, not leave the earlier one: after "/dati" the missing "Altro" gives an empty
    // string.
    QString value = u"(old)"_s;
    EXPECT_TRUE(frmAbout::GetKeyValue(quorvik::kHKeyCurrentUser, u"Software\\Quorvik\\Prove"_s, u"Cartella"_s, value));
    EXPECT_EQ(value, u"/dati"_s);
    EXPECT_FALSE(frmAbout::GetKeyValue(quorvik::kHKeyCurrentUser, u"Software\\Quorvik\\Prove"_s, u"Altro"_s, value));
    EXPECT_EQ(value, QString());
    value = u"(old)"_s;
    EXPECT_FALSE(frmAbout::GetKeyValue(quorvik::kHKeyLocalMachine, u"SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"_s,
                                       u"PATH"_s, value));
    EXPECT_EQ(value, QString());
}

TEST_F(AboutBox, TheMakersTextsComeFromTheSettingsAndTheNoticeNamesTheMakerThreeTimes)
{
    // Checked before anything is saved, as both fallbacks exist only while the maker's settings
    // are missing.
    EXPECT_EQ(frmAbout::MakerInformation(), QString()) << "nothing set: nothing made up";
    EXPECT_EQ(frmInformative::MakerName(), u"il produttore del software"_s);

    maker("MakerCompany", u"Ditta Prova S.r.l."_s);
    maker("MakerAddress", u"Via Roma 1 - 10100 Torino"_s);
    maker("MakerPhones", u"Tel. 011 000000 - Fax 011 000001"_s);
    maker("MakerWebSite", u"https://www.dittaprova.example"_s);
    vb::SaveSetting(kAboutApp, u"Settings"_s, u"SupportMailAddress"_s, u"assistenza@dittaprova.example"_s);
    // Company, address and phones take a line each, parted by a carriage return; the web site and
    // the mail address share the last one with "  -  " between them.
    EXPECT_EQ(frmAbout::MakerInformation(),
              u"Ditta Prova S.r.l.\rVia Roma 1 - 10100 Torino\rTel. 011 000000 - Fax 011 000001\r"
              u"https://www.dittaprova.example  -  assistenza@dittaprova.example"_s);

    // Opened from the about box: only the texts and the print button; Esc
    // closes it as a refusal.
    frmAbout about;
    // Both start at the value that fails, so a notice that never showed is caught by the checks
    // after Show.
    bool decisionsShown = true, stillOpenAfterEsc = true;
    QString liability;
    kftest::whenVisible(about, [&] {
        EXPECT_EQ(text(about, "lblWeb"), u"https://www.dittaprova.example"_s);
        // Queued inside the about box's own steps and before the click on cmdInformativa, because
        // the notice comes up on top of the about box during that click.
        kftest::whenShown<frmInformative>([&](frmInformative &notice) {
            QTest::qWaitForWindowActive(&notice);
            decisionsShown = ui::control<QWidget>(&notice, "cmdOk")->isVisible()
                             || ui::control<QWidget>(&notice, "cmdCancel")->isVisible();
            liability = text(notice, "lblResponsability");
            EXPECT_TRUE(ui::control<QWidget>(&notice, "cmdPrint")->isVisible());
            EXPECT_TRUE(ui::testing::layoutFaults(&notice).isEmpty())
                << ui::testing::layoutFaults(&notice).join(u'|').toStdString();
            ui::testing::saveWindowArtifact(&notice, u"frmInformative.png"_s);
            QTest::keyClick(&notice, Qt::Key_Escape);
            stillOpenAfterEsc = notice.isVisible();
        });
        ui::control<vy::ctlVyCommand>(&about, "cmdInformativa")->Click();
        ui::control<vy::ctlVyCommand>(&about, "cmdOK")->Click();
    });
    about.Show(ui::vbModal);

    EXPECT_FALSE(decisionsShown);
    EXPECT_FALSE(stillOpenAfterEsc);
    EXPECT_EQ(liability.count(u"Ditta Prova S.r.l."_s), 3) << liability.toStdString();
    EXPECT_EQ(liability.count(u'\n'), 1) << "two paragraphs";

    // A party of the caller's, and the two answers.
    for (const bool accept : {true, false}) {
        frmInformative notice;
        // The maker's company is still stored from above, so three mentions of "Negozio Rossi"
        // also show that a party given by the caller takes the place of the stored name.
        notice.m_strPartyName = u"Negozio Rossi"_s;
        kftest::whenVisible(notice, [&] {
            ui::control<vy::ctlVyCommand>(&notice, accept ? "cmdOk" : "cmdCancel")->Click();
        });
        notice.Show(ui::vbModal);
        EXPECT_EQ(notice.AcceptInformative(), accept);
        EXPECT_EQ(text(notice, "lblResponsability").count(u"Negozio Rossi"_s), 3);
    }
}

TEST_F(AboutBox, TheNoticePrintsItsImageOnTheCurrentPrinterOnceConfirmed)
{
    const QString folder = folders.path() + u"/stampe"_s;
    ASSERT_TRUE(QDir().mkpath(folder));
    auto none = std::make_shared<ui::PdfFilePrinters>(folder, QStringList{});
    ui::setPrinterCatalog(none);
    frmInformative notice;
    // The form is loaded but not shown, and its click handler is called directly; printing must
    // work without the window on screen.
    notice.Load();
    notice.cmdPrint_Click();
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"Nessuna stampante definita"_s);
    // The mask keeps the icon part of the style and drops the buttons: vbExclamation is 48, which
    // is 0x30 and lies wholly within 0x70.
    EXPECT_EQ(prompts->msgBoxes()[0].style & 0x70, ui::vbExclamation);

    auto printers = std::make_shared<ui::PdfFilePrinters>(folder, QStringList{u"Ufficio"_s, u"Cassa"_s});
    // With two printers the question names "Ufficio", the first in the list, as the current one.
    ui::setPrinterCatalog(printers);
    prompts->answerMsgBox(ui::vbNo);
    notice.cmdPrint_Click();
    EXPECT_TRUE(printers->jobs().isEmpty()) << "No prints nothing";
    EXPECT_EQ(prompts->msgBoxes().back().prompt, u"Stampa della videata in <Ufficio>\r\rConfermi ?"_s);
    EXPECT_EQ(prompts->msgBoxes().back().style, ui::vbYesNo | ui::vbQuestion);

    prompts->answerMsgBox(ui::vbYes);
    notice.cmdPrint_Click();
    ASSERT_EQ(printers->jobs().size(), 1);
    EXPECT_GT(QFileInfo(printers->jobs()[0]).size(), 1000) << "the window's image went to the printer";
    // One box for the missing printer, one answered No and one answered Yes; a fourth would be an
    // error reported while printing.
    EXPECT_EQ(prompts->msgBoxes().size(), 3u) << "no error";
}

} // namespace
