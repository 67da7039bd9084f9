// The options windows: the general options filled from the settings in
// memory and stored on OK (with the questions and releases of a changed
// profile, work or documents folder, and the conversion errors that store
// nothing), the advanced options with the switches that release the
// database, the configuration file exported and imported back, a file with
// unknown keys and broken lines, and the web settings.

#include "quorvik/services/ArchiveProfiles.h"
#include "quorvik/services/Configuration.h"
#include "quorvik/services/ConfigurationFile.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/WebSettings.h"
#include "quorvik/ui/common/MainDatabaseRelease.h"
#include "quorvik/ui/configuration/frmArchiveConfig.h"
#include "quorvik/ui/configuration/frmOptions.h"
#include "quorvik/ui/configuration/frmOptionsAdvanced.h"
#include "quorvik/ui/configuration/frmOptionsRound.h"
#include "quorvik/ui/configuration/frmWebSettings.h"

#include "kestrel_forms/common/frmSelectDir.h"
#include "kestrel_forms/tests/FormsTestSupport.h"

#include "vy_command/ctlVyCommand.h"

#include "database/clsKestrel.h"
#include "util/modGlobal_connstring.h"

#include "ui/controls/FileLists.h"
#include "ui/data/MaskEdBox.h"
#include "ui/design/FormDesign.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/ControlArray.h"
#include "ui/runtime/Prompts.h"
#include "ui/testing/UiTestSupport.h"

#include "os/UserSettings.h"

#include "com/UserLocale.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using quorvik::program;

namespace {

// Application and section under which the settings are kept. One option tested here,
// VisualizzaMessaggioScontrino, lies in a section of its own instead.
const QString kApp = u"Quorvik"_s;
const QString kSection = u"Configuration"_s;

// Fixture for the options windows. It holds three places that a value can be in: the window's
// fields, the program state in memory and the stored settings. Loading a window copies memory to
// fields, and OK copies fields to memory and then to the store, so the tests check each place by
// itself. The database release is replaced by a counter.
class Options : public kftest::UserScope {
protected:
    void SetUp() override
    {
        kftest::UserScope::SetUp();
        program() = quorvik::ProgramState();
        // The path is kept statically by clsKestrel, so it is cleared rather than left as another
        // test may have set it.
        clsKestrel::setConfigINIFilePath(QString());
        // Has to come before the two folders below are assigned, because loading fills the options
        // and the profile and would overwrite them.
        quorvik::LoadConfiguration();
        // The documents' base folder is kept for the whole process: each test starts from none.
        clsKestrel::setRelativeBaseFilePath(u"Quorvik"_s, QString());
        program().options.DocDir = folders.path() + u"/Documenti"_s;
        program().profile.RootDir = folders.path() + u"/Archivio"_s;
        // The callback captures the fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        quorvik::setMainDatabaseRelease([this] { ++released; });
    }
    void TearDown() override
    {
        clsKestrel::setRelativeBaseFilePath(u"Quorvik"_s, QString());
        quorvik::setMainDatabaseRelease({});
        program() = quorvik::ProgramState();
    }

    static QString stored(const QString &key, const QString &section = kSection)
    {
        // The fallback text tells a key that was never written from one stored as an empty text.
        return vb::GetSetting(kApp, section, key, u"(none)"_s);
    }
    template <class T>
    static T *field(const QWidget *window, const char *name)
    {
        return ui::control<T>(window, name);
    }
    static QLineEdit *text(const QWidget *window, const char *name) { return field<QLineEdit>(window, name); }
    static ui::CheckBox *box(const QWidget *window, const char *name) { return field<ui::CheckBox>(window, name); }
    static void click(const QWidget *window, const char *name) { field<vy::ctlVyCommand>(window, name)->Click(); }
    // Empty when no box was shown, so it can also serve as the failure text of a check that
    // expects none.
    QString lastMessage() const { return prompts->msgBoxes().empty() ? QString() : prompts->msgBoxes().back().prompt; }
    // Queues one accepted file dialog. With no answer queued the dialog counts as cancelled, which
    // the cancelled import relies on.
    void answerFile(const QString &file) { prompts->answerFileDialog({true, {file}, 1}); }

    // Counts the releases asked for since SetUp; tests that loop over cases set it back to 0
    // themselves.
    int released = 0;
    // Gives the decimal comma that the typed and stored amounts below are written with.
    com::ScopedUserLocale italian{QLocale(QLocale::Italian, QLocale::Italy)};
};

// Follows the values both ways: set in memory and read from the fields, then typed into the fields
// and read from the store. A second window then confirms the same folder again.
TEST_F(Options, TheFieldsShowTheSettingsInMemoryAndOkStoresEachUnderItsKey)
{
    quorvik::ConfigurationValues &o = program().options;
    o.VariaPrezzoVendita = 1;
    // Turned off while the restore option below stays on. The restore box is then clear and
    // disabled, and OK stores BackupFuncRestoreEnabled as False although it was true in memory.
    o.Use_SaveFunction = false;
    o.BackupFuncRestoreEnabled = true;
    o.ValoreArrotondamento = 0.05;
    o.ImportoMaxArticolo = 1500.5;
    o.BkpSaveNotify = 2;
    // The box is the inverse of this option: true leaves chkRequestCausale clear, and ticking it
    // further down stores False.
    o.Request_Causale = true;
    // Memory and store hold the password scrambled; the field alone holds it as typed.
    o.PasswordDB = modGlobal::ScramblePassword(u"segreta"_s, false);

    quorvik::frmOptions options;
    options.Load();
    EXPECT_EQ(text(&options, "txtArchiveName")->text(), u"< PREDEFINITO >"_s);
    EXPECT_EQ(text(&options, "txtPasswordDB")->text(), u"segreta"_s) << "shown as typed, not scrambled";
    EXPECT_EQ(field<ui::ComboBox>(&options, "cboVariaPrezzo")->Text(), u"PREZZO VENDITA FISSO"_s);
    EXPECT_EQ(field<ui::ComboBox>(&options, "cboBkpSaveNotify")->Text(), u"Settimanale"_s);
    // The masked field pads to four decimals while the store does not: 0.05 shows as 0,0500, and
    // 0,1000 typed below is stored as 0,1.
    EXPECT_EQ(field<ui::MaskEdBox>(&options, "txtArrotondamento")->Text(), u"0,0500"_s);
    EXPECT_EQ(text(&options, "txtImportoMax")->text(), u"1500,5"_s);
    EXPECT_EQ(box(&options, "chkRequestCausale")->Value(), ui::vbUnchecked) << "the box shows the last reason kept";
    EXPECT_EQ(box(&options, "chkBackupRestore")->Value(), ui::vbUnchecked);
    EXPECT_FALSE(box(&options, "chkBackupRestore")->isEnabled()) << "no save function, no restore";

    text(&options, "txtTicketCopies")->setText(u"2"_s);
    text(&options, "txtProgrLenClienti")->setText(u"0"_s);
    text(&options, "txtProgrLenArticoli")->setText(u"7"_s);
    text(&options, "txtCodiceIVA")->setText(u"IVA22"_s);
    text(&options, "txtUnitaMisura")->setText(u"Kg"_s);
    text(&options, "txtPasswordDB")->setText(u"nuova"_s);
    text(&options, "txtImportoMax")->setText(u"99,99"_s);
    field<ui::MaskEdBox>(&options, "txtArrotondamento")->setText(u"0,1000"_s);
    box(&options, "chkRequestCausale")->setValue(ui::vbChecked);
    box(&options, "chkMessaggioScontrino")->setValue(ui::vbChecked);
    box(&options, "chkArrotondaEccesso")->setValue(ui::vbUnchecked);
    // The stored number is the position in the list: 0 here and 3 for the reminder.
    field<ui::ComboBox>(&options, "cboVariaPrezzo")->setListIndex(0);
    field<ui::ComboBox>(&options, "cboBkpSaveNotify")->setListIndex(3);
    options.cmdConfirm_Click();

    EXPECT_TRUE(options.m_bConfirmed);
    EXPECT_FALSE(options.isLoaded());
    EXPECT_TRUE(prompts->msgBoxes().empty()) << lastMessage().toStdString();
    // Read back as text from the store. The section defaults to the configuration's, so a row
    // names one only where it differs.
    const struct {
        const char *key;
        QString value;
        QString section = kSection;
    } expected[] = {
        {"ArchiveName", u""_s},
        {"TicketCopiesNum", u"2"_s},
        {"ProgrLen_ClientiForn", u"0"_s},
        {"ProgrLen_Articoli", u"7"_s},
        {"Default_CodiceIVA", u"IVA22"_s},
        {"Default_UnitaMisura", u"Kg"_s},
        {"PasswordDB", modGlobal::ScramblePassword(u"nuova"_s, false)},
        {"ImportoMaxArticolo", u"99,99"_s},
        {"ValoreArrotondamento", u"0,1"_s},
        {"Request_Causale", u"False"_s},
        {"ArrotondaInEccesso", u"False"_s},
        {"VariaPrezzoVendita", u"0"_s},
        {"BkpSaveNotify", u"3"_s},
        {"BackupFuncRestoreEnabled", u"False"_s},
        {"DocDir", folders.path() + u"/Documenti"_s},
        {"VisualizzaMessaggioScontrino", u"True"_s, u"Vendite"_s},
    };
    for (const auto &e : expected) EXPECT_EQ(stored(QString::fromUtf8(e.key), e.section), e.value) << e.key;
    // SetUp left the base folder empty, so the first confirmation counts as a change of folder.
    EXPECT_EQ(released, 1) << "the documents folder became the base of relative paths";
    EXPECT_EQ(clsKestrel::RelativeBaseFilePath(u"Quorvik"_s), folders.path() + u"/Documenti"_s);

    // The same documents folder a second time releases nothing.
    quorvik::frmOptions again;
    again.Load();
    again.cmdConfirm_Click();
    EXPECT_EQ(released, 1);
}

TEST_F(Options, AProfileConfirmedInTheProfilesDialogIsShownAndReleasesTheArchiveAtOnce)
{
    QString name = u"Negozio 2"_s;
    const QString root = folders.path() + u"/Negozio2"_s;
    // The profile is stored and its name added to the configured list before the dialog is built,
    // so that the dialog can offer it.
    quorvik::SaveArchiveProfile(name, QString(), root, u"||Negozio 2"_s, QString(), folders.path() + u"/Immagini2"_s);
    program().profile.ConfiguredArchiveNames = u"||Negozio 2"_s;
    // Discards the shared instance, so the dialog opened below is built after the profile exists.
    // The same call at the end keeps this test's dialog from reaching a later one.
    delete &quorvik::frmArchiveConfig::Instance();

    quorvik::frmOptions options;
    options.Show();
    // Registered before the click that opens the dialog, since the action must run while it is
    // shown.
    kftest::whenShown<quorvik::frmArchiveConfig>([](quorvik::frmArchiveConfig &dialog) {
        ui::testing::waitUntilActive(&dialog);
        auto *profiles = ui::control<ui::ComboBox>(&dialog, "cboArchiveSelection");
        profiles->setListIndex(profiles->findText(u"Negozio 2"_s));
        ui::control<vy::ctlVyCommand>(&dialog, "cmdConfirm")->Click();
    });
    field<ui::CommandButton>(&options, "cmdArchive")->Click();

    EXPECT_EQ(text(&options, "txtArchiveName")->text(), u"Negozio 2"_s);
    EXPECT_EQ(text(&options, "txtRootDir")->text(), root);
    EXPECT_EQ(text(&options, "txtDocDir")->text(), folders.path() + u"/Immagini2"_s) << "the profile's image folder";
    EXPECT_GE(released, 1) << "released at once";
    // By now the new profile is in use and the archive released, so cancelling could no longer
    // take the change back.
    EXPECT_FALSE(field<vy::ctlVyCommand>(&options, "cmdCancel")->isEnabled()) << "left only through OK";
    options.Unload(ui::vbFormControlMenu);   // the close box: nothing more is taken
    EXPECT_EQ(program().profile.ArchiveName, u"Negozio 2"_s) << "the profile chosen is the one in use";
    // The profile was taken in its own dialog, but the documents folder shown in the field is
    // taken only by OK: memory still holds the old one after the close box.
    EXPECT_EQ(program().options.DocDir, folders.path() + u"/Documenti"_s);
    delete &quorvik::frmArchiveConfig::Instance();
}

// OK first takes the fields into memory one by one and stores them only once all have converted.
// An error on the way therefore leaves the earlier fields changed in memory and the store
// untouched.
TEST_F(Options, AConversionErrorStoresNothingAndKeepsWhatWasTakenBefore)
{
    const struct {
        const char *field;
        QString typed;
    } cases[] = {
        {"txtTicketCopies", u""_s},
        {"txtProgrLenArticoli", u"a"_s},
        {"txtImportoMax", u"molto"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        prompts->clear();
        // Cleared in memory and in the store for each case, otherwise the value taken in the case
        // before would satisfy the check on BackupDir.
        program().options.BackupDir.clear();
        vb::DeleteSetting(kApp, kSection, u"BackupDir"_s);
        quorvik::frmOptions options;
        options.Load();
        text(&options, "txtBackupDir")->setText(folders.path() + u"/Backup"_s);
        text(&options, c.field)->setText(c.typed);
        options.cmdConfirm_Click();
        // The text of the type mismatch error that the failed conversion raises.
        EXPECT_EQ(lastMessage(), u"Tipo non corrispondente"_s);
        EXPECT_TRUE(options.isLoaded()) << "the window stays open";
        EXPECT_FALSE(options.m_bConfirmed);
        EXPECT_EQ(stored(u"BackupDir"_s), u"(none)"_s) << "nothing is stored";
        EXPECT_EQ(program().options.BackupDir, folders.path() + u"/Backup"_s) << "taken before the failing field";
        options.cmdCancel_Click();
    }

    // A recalculation stored that the list has not: no choice, and OK says
    // so; a step the field cannot show (an imported 12) leaves it empty.
    program().options.VariaPrezzoVendita = 5;
    program().options.ValoreArrotondamento = 12;
    prompts->clear();
    quorvik::frmOptions options;
    options.Load();
    // The list has no entry for 5, so nothing is selected.
    EXPECT_EQ(field<ui::ComboBox>(&options, "cboVariaPrezzo")->ListIndex(), -1);
    EXPECT_EQ(field<ui::MaskEdBox>(&options, "txtArrotondamento")->ClipText().trimmed(), QString());
    options.cmdConfirm_Click();
    EXPECT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_TRUE(options.isLoaded());
    options.cmdCancel_Click();
}

// The greatest amount typed as a person types it reads as every number's
// field reads it: "." is the decimal key while the box holds no comma, a
// comma after it makes it the thousands' point, and what is no number is
// refused with the conversion's error, the window kept open.
TEST_F(Options, TheGreatestAmountTypedReadsAsEveryNumbersFieldReadsIt)
{
    const struct {
        const char *typed, *shown;
        double stored;  ///< 0: refused
    } cases[] = {
        {"1.234,5", "1.234,5", 1234.5}, {"1.234,567", "1.234,567", 1234.567}, {"1234,5", "1234,5", 1234.5},
        {"12.5", "12,5", 12.5},         {"1,2.3", "1,2.3", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        prompts->clear();
        // A start value that no case types, so that a refused amount can be told from one that was
        // taken.
        program().options.ImportoMaxArticolo = 7;
        quorvik::frmOptions options;
        options.Load();
        QLineEdit *box = text(&options, "txtImportoMax");
        box->setText(QString());
        // Typed key by key, because the rule acts on each key and setting the text would pass it
        // by. For 12.5 the point becomes a comma at once. For 1.234,5 the point first becomes a
        // comma too; the comma typed later turns it back into a thousands' point, which gives
        // 1234.5. In 1,2.3 the box already holds a comma, so the point stays and the text is no
        // number.
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        const QString shown = box->text();
        // The shown text was copied just before this, because an accepted amount closes the
        // window.
        options.cmdConfirm_Click();

        EXPECT_EQ(shown, QString::fromLatin1(c.shown));
        if (c.stored != 0) {
            EXPECT_TRUE(prompts->msgBoxes().empty()) << lastMessage().toStdString();
            EXPECT_DOUBLE_EQ(program().options.ImportoMaxArticolo, c.stored);
        } else {
            EXPECT_EQ(lastMessage(), u"Tipo non corrispondente"_s);
            EXPECT_TRUE(options.isLoaded()) << "the window stays open";
            EXPECT_DOUBLE_EQ(program().options.ImportoMaxArticolo, 7) << "nothing taken";
            options.cmdCancel_Click();
        }
    }
}

// Three rounds on one fixture: the change refused with No, a change of letter case alone, and the
// change confirmed with Yes. The counter is not reset between them, so the single release at the
// end belongs to the last round.
TEST_F(Options, AChangedWorkFolderIsAskedAndReleasesTheDatabaseOnlyWhenConfirmed)
{
    const QString old = program().profile.RootDir;
    const QString other = folders.path() + u"/Altro"_s;
    QDir().mkpath(other);
    {
        prompts->answerMsgBox(ui::vbNo);
        quorvik::frmOptions options;
        options.Load();
        text(&options, "txtRootDir")->setText(other.toUpper() == old.toUpper() ? old : other);
        options.cmdConfirm_Click();
        ASSERT_EQ(prompts->msgBoxes().size(), 1u);
        EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"L'indirizzario di lavoro e' cambiato.\r\rConfermi ?"_s);
        EXPECT_TRUE(options.isLoaded());
        // No leaves all three places as they were: no release, the old folder in memory and
        // nothing in the store.
        EXPECT_EQ(released, 0);
        EXPECT_EQ(program().profile.RootDir, old);
        EXPECT_EQ(stored(u"RootDir"_s), u"(none)"_s);
        options.cmdCancel_Click();
    }
    // Only the case differs: the same folder, no question.
    prompts->clear();
    {
        quorvik::frmOptions options;
        options.Load();
        text(&options, "txtRootDir")->setText(old.toUpper());
        // Makes the documents folder the current base beforehand. Otherwise OK would count it as
        // changed and release the database, hiding whether the work folder did.
        clsKestrel::setRelativeBaseFilePath(u"Quorvik"_s, program().options.DocDir);
        options.cmdConfirm_Click();
        EXPECT_TRUE(prompts->msgBoxes().empty());
        EXPECT_EQ(released, 0);
        // The old spelling stays, since the folder counts as unchanged.
        EXPECT_EQ(program().profile.RootDir, old);
    }
    prompts->answerMsgBox(ui::vbYes);
    quorvik::frmOptions options;
    options.Load();
    text(&options, "txtRootDir")->setText(other);
    options.cmdConfirm_Click();
    EXPECT_FALSE(options.isLoaded());
    // The base folder was already set in the round before, so this one release comes from the work
    // folder alone.
    EXPECT_EQ(released, 1);
    EXPECT_EQ(program().profile.RootDir, other);
    EXPECT_EQ(stored(u"RootDir"_s), other) << "the default profile's section is the configuration's";
}

TEST_F(Options, AnEmptyFolderIsRefusedAndItsSelectionOpens)
{
    const struct {
        const char *field;
        QString message;
    } cases[] = {
        {"txtRootDir", u"Devi specificare un unidirizzario di lavoro valido"_s},
        {"txtDocDir", u"Devi specificare un undirizzario valido per i documenti / immagini"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        prompts->clear();
        const QString chosen = folders.path() + u"/"_s + QString::fromUtf8(c.field);
        // One folder per case, named after the field, so that a choice landing in the wrong field
        // would show.
        QDir().mkpath(chosen);
        quorvik::frmOptions options;
        options.Load();
        text(&options, c.field)->clear();
        // Stands in for the person choosing: it sets the folder and hides the dialog, and the
        // options window then reads the selection. It is registered before OK, which opens the
        // dialog after the message.
        kftest::whenShown<kforms::frmSelectDir>([chosen](kforms::frmSelectDir &dialog) {
            dialog.setSelectedDir(chosen);
            dialog.Hide();
        });
        options.cmdConfirm_Click();
        EXPECT_EQ(lastMessage(), c.message);
        // The chosen folder fills the field but does not complete OK; the window waits for another
        // confirmation.
        EXPECT_TRUE(options.isLoaded());
        EXPECT_EQ(text(&options, c.field)->text(), chosen) << "the folder chosen fills the field";
        options.cmdCancel_Click();
    }
}

// Toggles one switch per case. The PDF switch is stored without a release, while the stock and
// zone switches also request the complete check.
TEST_F(Options, TheAdvancedSwitchesThatShapeTheDatabaseReleaseItWithACompleteCheck)
{
    const struct {
        const char *box;
        bool releases;
    } cases[] = {
        {"chkPDF", false}, {"chkNoMagazzino", true}, {"chkZone", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box);
        released = 0;
        // The request stays in the program state, so it is cleared for each case; otherwise the
        // third would find it already set by the second.
        program().CompleteCheckRequested = false;
        prompts->clear();
        quorvik::frmOptions options;
        options.Load();
        // Given the options window, the advanced one can disable its Cancel button once its own
        // values are stored.
        quorvik::frmOptionsAdvanced advanced(&options);
        advanced.Load();
        ui::CheckBox *toggled = box(&advanced, c.box);
        // Switched from its present value instead of set to a fixed one, so that each case is a
        // real change.
        const bool before = toggled->Value() == ui::vbChecked;
        toggled->setValue(before ? ui::vbUnchecked : ui::vbChecked);
        advanced.cmdOK_Click();
        EXPECT_FALSE(advanced.isLoaded());
        EXPECT_EQ(released, c.releases ? 1 : 0);
        EXPECT_EQ(program().CompleteCheckRequested, c.releases);
        EXPECT_FALSE(field<vy::ctlVyCommand>(&options, "cmdCancel")->isEnabled())
            << "the options are left through their OK";
        options.Unload();
    }
    // The stored values show where the switches started: PDF and no-stock were on, the zones off.
    EXPECT_EQ(stored(u"EnablePDF"_s), u"False"_s);
    EXPECT_EQ(stored(u"Use_NoMagazzino"_s), u"False"_s);
    EXPECT_EQ(stored(u"Use_Zone"_s), u"True"_s);

    // Unchecking the zones while they are on warns that their rows go.
    prompts->clear();
    // Opened without an options window behind it. The zones are still on from the last case above,
    // so clearing them gives the warning, and it comes at the click and not at OK.
    quorvik::frmOptionsAdvanced advanced;
    advanced.Load();
    box(&advanced, "chkZone")->setValue(ui::vbUnchecked);
    EXPECT_EQ(lastMessage(), u"Attenzione: Una volta eliminata la tabella \"Zone Geografiche\" non sarà più possibile "
                             u"recuperare i dati eventualmente presenti."_s);
    EXPECT_EQ(box(&advanced, "chkZone")->Value(), ui::vbUnchecked);

    // Read-only access turns transactions off on screen, and keeps their tick.
    auto &access = ui::controlArray<ui::OptionButton>(&advanced, "optAccess");
    box(&advanced, "chkTransaction")->setValue(ui::vbChecked);
    // Index 2 is the read-only mode; it is stored under this number as AccessMode below.
    access(2)->setValue(true);
    EXPECT_FALSE(box(&advanced, "chkTransaction")->isEnabled());
    EXPECT_EQ(box(&advanced, "chkTransaction")->Value(), ui::vbChecked);
    access(1)->setValue(true);
    EXPECT_TRUE(box(&advanced, "chkTransaction")->isEnabled());
    access(2)->setValue(true);
    advanced.cmdOK_Click();
    EXPECT_EQ(stored(u"AccessMode"_s), u"2"_s);
    // The box was disabled when OK was clicked, yet its tick is what is stored.
    EXPECT_EQ(stored(u"UseTransaction"_s), u"True"_s);
}

// A person types a new maximum amount, confirms the advanced options in
// between, then the options: the amount typed is kept on screen and
// stored, as what the advanced window itself took.
TEST_F(Options, WhatIsTypedBeforeTheAdvancedOptionsAreConfirmedIsKeptAndStored)
{
    program().options.ImportoMaxArticolo = 1234.567;
    // Starts off, so the single click on the box below turns it on.
    program().options.EnablePDF = false;
    quorvik::frmOptions options;
    options.Show();
    ASSERT_TRUE(ui::testing::waitUntilActive(&options));
    QLineEdit *amount = text(&options, "txtImportoMax");
    ui::testing::personClicks(amount, amount->rect().center());
    // End followed by Shift+Home selects the whole amount, so the typed 0 replaces 1234,567
    // instead of being added to it.
    ui::testing::personPresses(Qt::Key_End);
    ui::testing::personPresses(Qt::Key_Home, Qt::ShiftModifier);
    ui::testing::personTypes(u"0"_s);
    kftest::whenShown<quorvik::frmOptionsAdvanced>([](quorvik::frmOptionsAdvanced &advanced) {
        if (!ui::testing::waitUntilActive(&advanced)) ADD_FAILURE() << "the advanced options never became active";
        ui::CheckBox *pdf = box(&advanced, "chkPDF");
        // Clicks near the left edge, on the box itself, at half its height.
        ui::testing::personClicks(pdf, QPoint(6, pdf->height() / 2));
        auto *ok = field<vy::ctlVyCommand>(&advanced, "cmdOK");
        ui::testing::personClicks(ok, ok->rect().center());
    });
    auto *advancedButton = field<vy::ctlVyCommand>(&options, "cmdAdvanced");
    ui::testing::personClicks(advancedButton, advancedButton->rect().center());
    ui::testing::settle();
    // Read before OK is clicked, because the window closes on it. This is the moment that shows
    // whether the advanced window refreshed the field over the edit.
    const QString shownAfter = amount->text();
    auto *confirm = field<vy::ctlVyCommand>(&options, "cmdConfirm");
    ui::testing::personClicks(confirm, confirm->rect().center());
    ui::testing::settle();

    EXPECT_EQ(shownAfter, u"0"_s);
    EXPECT_TRUE(options.m_bConfirmed) << lastMessage().toStdString();
    // Zero is a valid amount here, and it must not be taken for an empty field.
    EXPECT_EQ(program().options.ImportoMaxArticolo, 0);
    EXPECT_EQ(stored(u"ImportoMaxArticolo"_s), u"0"_s);
    EXPECT_EQ(stored(u"EnablePDF"_s), u"True"_s) << "the advanced window's own switch";
}

// The "..." beside the backup folder, clicked while that folder is not
// made yet (no backup ran): the chooser opens where the folder would be.
TEST_F(Options, TheBackupFoldersChooserOpensWhereTheFolderNotMadeYetWouldBe)
{
    // The parent is made on disk and its Backup subfolder is not, so the chooser has to fall back
    // one level.
    const QString archive = folders.path() + u"/Negozio"_s;
    ASSERT_TRUE(QDir().mkpath(archive));
    program().options.BackupDir = archive + u"/Backup"_s;
    quorvik::frmOptions options;
    options.Show();
    ASSERT_TRUE(ui::testing::waitUntilActive(&options));
    QString opened;
    kftest::whenShown<kforms::frmSelectDir>([&opened](kforms::frmSelectDir &chooser) {
        if (!ui::testing::waitUntilActive(&chooser)) ADD_FAILURE() << "the chooser never became active";
        // The path is copied out while the chooser is shown and compared after it has closed.
        opened = ui::control<ui::DirListBox>(&chooser, "dirSelect")->Path();
        ui::testing::saveWindowArtifact(&chooser, u"frmSelectDir-Backup.png"_s);
        auto *cancel = field<vy::ctlVyCommand>(&chooser, "cmdEsci");
        ui::testing::personClicks(cancel, cancel->rect().center());
    });
    auto *choose = field<QWidget>(&options, "cmdBackupDir");
    ui::testing::personClicks(choose, choose->rect().center());
    ui::testing::settle();

    EXPECT_EQ(opened, archive);
    EXPECT_EQ(text(&options, "txtBackupDir")->text(), archive + u"/Backup"_s) << "Annulla keeps the folder";
    options.Unload();
}

// Writes the section to a file, spoils the store, the memory and a field, then imports the file
// and expects all three to be restored.
TEST_F(Options, ExportAndImportBringEveryKeyOfTheSectionBack)
{
    // Every kind of value: the options, the profile, the bands and a key of no option.
    quorvik::ConfigurationValues &o = program().options;
    o.BackupDir = folders.path() + u"/Backup"_s;
    o.TicketCopiesNum = 3;
    o.ValoreArrotondamento = 0.05;
    o.Use_Zone = true;
    o.Default_CodiceIVA = u"IVA10"_s;
    program().profile.ConnectionString = u"C:\\Negozio\\Quorvik.sqlite"_s;
    // Writes the options and the profile first; the band and the foreign key are then added
    // straight to the store, so memory does not know them.
    quorvik::SaveConfiguration();
    // A rounding band is three keys sharing one number; together they must come back as the single
    // band checked at the end.
    vb::SaveSetting(kApp, kSection, u"ArrotondaDaPrezzo1"_s, u"0"_s);
    vb::SaveSetting(kApp, kSection, u"ArrotondaAPrezzo1"_s, u"10"_s);
    vb::SaveSetting(kApp, kSection, u"ArrotondaValore1"_s, u"0,1"_s);
    vb::SaveSetting(kApp, kSection, u"ChiaveDiAltri"_s, u"Unità à ù"_s);
    const auto before = vb::GetAllSettings(kApp, kSection);
    // Guards the loops below: with few or no values stored they would prove little.
    ASSERT_GT(before.size(), 40u);

    const QString file = folders.path() + u"/Conf_Quorvik_.txt"_s;
    quorvik::frmOptions options;
    options.Load();
    quorvik::frmOptionsAdvanced advanced(&options);
    advanced.Load();
    answerFile(file);
    advanced.WriteFileConfiguration();
    ASSERT_EQ(prompts->fileDialogs().size(), 1u);
    EXPECT_EQ(prompts->fileDialogs()[0].title, u"Salva Configurazione"_s);
    EXPECT_EQ(prompts->fileDialogs()[0].fileName, u"Conf_Quorvik_"_s);
    EXPECT_EQ(prompts->fileDialogs()[0].filter, u"Formato testo (txt)|*.txt"_s);
    ASSERT_EQ(prompts->msgBoxes().size(), 1u) << "only the notice before the export";
    // The mask keeps the icon bits of the style and drops the buttons, so any set of buttons is
    // accepted.
    EXPECT_EQ(prompts->msgBoxes()[0].style & 0x70, ui::vbInformation);

    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    QByteArray lines;
    // The expected file is built from the values read before the export: key, equals sign, value
    // and CR LF, in UTF-8.
    for (const auto &[key, value] : before) lines += (key + u'=' + value + u"\r\n"_s).toUtf8();
    EXPECT_EQ(bytes, lines) << "one line per value, in the store's order";
    // Checks the bytes themselves, since the comparison above would also follow a wrong conversion
    // made on both sides: à is C3 A0 and ù is C3 B9.
    EXPECT_TRUE(bytes.contains("ChiaveDiAltri=Unit\xc3\xa0 \xc3\xa0 \xc3\xb9\r\n"));
    written.close();

    // Every value changed, then the file read back.
    for (const auto &pair : before) vb::SaveSetting(kApp, kSection, pair.first, u"cambiato"_s);
    // Memory takes the spoiled values too, so the 3 expected later can come only from the import.
    quorvik::LoadConfiguration();
    // An unconfirmed edit, to show that an import replaces it, whereas confirming the advanced
    // options leaves such an edit alone.
    text(&options, "txtTicketCopies")->setText(u"9"_s);
    prompts->clear();
    answerFile(file);
    advanced.cmdImport_Click();
    EXPECT_TRUE(prompts->msgBoxes().empty()) << lastMessage().toStdString();
    for (const auto &[key, value] : before) {
        // An empty value is no line to import: the stored one stays.
        EXPECT_EQ(stored(key), value.isEmpty() ? u"cambiato"_s : value) << key.toStdString();
    }
    EXPECT_EQ(program().options.TicketCopiesNum, 3) << "the settings in memory are read again";
    EXPECT_EQ(program().options.BackupDir, folders.path() + u"/Backup"_s);
    ASSERT_EQ(program().roundingBands.size(), 1u) << "the bands too";
    EXPECT_EQ(text(&options, "txtTicketCopies")->text(), u"3"_s) << "the options window shows them";
    EXPECT_TRUE(program().CompleteCheckRequested);
    // The export released nothing; the one release belongs to the import.
    EXPECT_EQ(released, 1);
    EXPECT_TRUE(advanced.isLoaded()) << "the dialog stays open";
}

// An import stores line by line and stops at the first broken one. What came before stays stored,
// what follows is not read, and the reload with its release still takes place.
TEST_F(Options, AFileWithUnknownKeysAndBrokenLinesKeepsWhatItReadAndTheProgramGoesOn)
{
    const struct {
        const char *what;
        QByteArray file;
        QString error;   // after "Errore durante la lettura del file di configurazione\r"
        // Pairs that must be in the store afterwards, and keys that must be missing. The first
        // file mixes CR LF, LF and CR line ends, and has a blank line and an empty BackupDir that
        // are both passed over, so BackupDir keeps /tenuta.
        QStringList kept, notReached;
    } cases[] = {
        {"a line without =",
         "ChiaveNuova=42\r\nBkpSaveNotify=7\r\nVariaPrezzoVendita=abc\r\n\r\nBackupDir=\r\nTicketCopiesNum=4\n"
         "ProgrLen_Articoli=6\rriga senza uguale\r\nDefault_CodiceIVA=DOPO\r\n",
         u"Chiamata di routine o argomento non validi"_s,
         {u"ChiaveNuova=42"_s, u"BkpSaveNotify=7"_s, u"VariaPrezzoVendita=abc"_s, u"TicketCopiesNum=4"_s,
          u"ProgrLen_Articoli=6"_s, u"BackupDir=/tenuta"_s},
         {u"Default_CodiceIVA"_s}},
        {"a value with =",
         "TicketCopiesNum=5\r\nConnectionString=Data Source=negozio\r\nDefault_CodiceIVA=DOPO\r\n",
         u"Una variabile contiene il carattere =, non è possibile continuare"_s, {u"TicketCopiesNum=5"_s},
         {u"Default_CodiceIVA"_s, u"ConnectionString"_s}},
        {"a line without key", "TicketCopiesNum=2\r\n=senza chiave\r\nDefault_CodiceIVA=DOPO\r\n",
         u"Chiamata di routine o argomento non validi"_s, {u"TicketCopiesNum=2"_s}, {u"Default_CodiceIVA"_s}},
    };
    const QString file = folders.path() + u"/importa.txt"_s;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an emptied section, so a key left by the case before cannot pass
        // for one that was read.
        vb::DeleteSetting(kApp, kSection);
        vb::SaveSetting(kApp, kSection, u"BackupDir"_s, u"/tenuta"_s);
        quorvik::LoadConfiguration();
        released = 0;
        prompts->clear();
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.file);
        out.close();

        quorvik::frmOptions options;
        options.Load();
        quorvik::frmOptionsAdvanced advanced(&options);
        advanced.Load();
        answerFile(file);
        advanced.cmdImport_Click();

        EXPECT_EQ(lastMessage(), u"Errore durante la lettura del file di configurazione\r"_s + c.error);
        for (const QString &pair : c.kept) {
            // Splits at the first equals sign: TicketCopiesNum=4 gives the key TicketCopiesNum and
            // the value 4.
            const QString key = pair.section(u'=', 0, 0);
            EXPECT_EQ(stored(key), pair.section(u'=', 1)) << key.toStdString();
        }
        for (const QString &key : c.notReached) EXPECT_EQ(stored(key), u"(none)"_s) << key.toStdString();
        EXPECT_EQ(released, 1) << "the reload and the release follow";
        EXPECT_TRUE(program().CompleteCheckRequested);
        // The key lies after the broken line in each file, so the reload falls back to the
        // default.
        EXPECT_EQ(program().options.Default_CodiceIVA, u"IVADEF"_s);
        options.Unload();
    }
    // The first file's values that convert to nothing the lists show: the
    // reload survives them, the options window shows no choice, and OK
    // keeps the reminder.
    vb::DeleteSetting(kApp, kSection);
    vb::SaveSetting(kApp, kSection, u"BkpSaveNotify"_s, u"7"_s);
    vb::SaveSetting(kApp, kSection, u"VariaPrezzoVendita"_s, u"abc"_s);
    quorvik::LoadConfiguration();
    // The folders are set again after the reload, because OK refuses an empty work or documents
    // folder.
    program().options.DocDir = folders.path() + u"/Documenti"_s;
    program().profile.RootDir = folders.path() + u"/Archivio"_s;
    EXPECT_EQ(program().options.BkpSaveNotify, 7);
    EXPECT_EQ(program().options.VariaPrezzoVendita, 0) << "a text that is no number reads as 0";
    prompts->clear();
    quorvik::frmOptions options;
    options.Load();
    // There is no entry for 7, so nothing is selected.
    EXPECT_EQ(field<ui::ComboBox>(&options, "cboBkpSaveNotify")->ListIndex(), -1);
    options.cmdConfirm_Click();
    // An empty selection is accepted here, unlike the one for the recalculation, which makes OK
    // fail. That option has become 0, which its list does have.
    EXPECT_TRUE(prompts->msgBoxes().empty()) << lastMessage().toStdString();
    EXPECT_EQ(stored(u"BkpSaveNotify"_s), u"7"_s);
}

TEST_F(Options, ACancelledImportStillReloadsAndAnEmptySectionExportsAnEmptyFile)
{
    // Written to the store after SetUp loaded the options, so finding 4 in memory shows that the
    // cancelled import read the settings again.
    vb::SaveSetting(kApp, kSection, u"TicketCopiesNum"_s, u"4"_s);
    quorvik::frmOptionsAdvanced advanced;
    advanced.Load();
    advanced.cmdImport_Click();   // the open dialog cancelled
    EXPECT_EQ(prompts->fileDialogs().size(), 1u);
    EXPECT_EQ(prompts->fileDialogs()[0].title, u"Carica Configurazione"_s);
    EXPECT_EQ(program().options.TicketCopiesNum, 4);
    EXPECT_EQ(released, 1);
    EXPECT_TRUE(program().CompleteCheckRequested);

    vb::DeleteSetting(kApp, kSection);
    const QString file = folders.path() + u"/vuoto.txt"_s;
    prompts->clear();
    answerFile(file);
    advanced.WriteFileConfiguration();
    EXPECT_TRUE(QFile::exists(file));
    // The file is created before the missing section is noticed, so an empty file is left beside
    // the error message.
    EXPECT_EQ(QFileInfo(file).size(), 0);
    EXPECT_EQ(lastMessage(), u"Errore durante la scrittura del file di configurazione\rIndice non incluso "
                             u"nell'intervallo"_s);

    // A folder that cannot be written: the writing error, nothing else.
    prompts->clear();
    // The folder manca is not created, so opening the file for writing fails.
    answerFile(folders.path() + u"/manca/conf.txt"_s);
    advanced.WriteFileConfiguration();
    EXPECT_TRUE(lastMessage().startsWith(u"Errore durante la scrittura del file di configurazione\r"_s));
}

TEST_F(Options, TheWebSettingsAreStoredAsTypedAlsoInBackupMode)
{
    EXPECT_EQ(program().options.WebServiceURL, QString()) << "no address until the shop's own is set";
    // In this mode OK must write the web settings and nothing else, which the missing
    // TicketCopiesNum below confirms.
    program().BackupMode = true;
    quorvik::frmWebSettings web;
    web.Load();
    EXPECT_EQ(text(&web, "txtURL")->text(), QString());
    EXPECT_EQ(text(&web, "txtURL")->placeholderText(), u"es. http://www.negozio.it/PublishServices"_s)
        << "how an address reads";
    EXPECT_EQ(box(&web, "chkPublishFiles")->Value(), ui::vbChecked);
    web.Show();
    ui::testing::saveWindowArtifact(&web, u"frmWebSettings.png"_s);
    // The leading blank is deliberate: it has to survive both the store and the next load.
    text(&web, "txtURL")->setText(u" http://negozio.example/PublishServices"_s);
    box(&web, "chkPublishFiles")->setValue(ui::vbUnchecked);
    web.cmdOK_Click();
    EXPECT_FALSE(web.isLoaded());
    EXPECT_EQ(stored(u"WebServiceURL"_s), u" http://negozio.example/PublishServices"_s);
    EXPECT_EQ(stored(u"WebPublishFiles"_s), u"False"_s);
    EXPECT_EQ(stored(u"TicketCopiesNum"_s), u"(none)"_s) << "nothing else is written in backup mode";

    // A fresh state followed by a load stands for a restart of the program, and it leaves the
    // backup mode as well.
    program() = quorvik::ProgramState();
    quorvik::LoadConfiguration();
    EXPECT_EQ(program().options.WebServiceURL, u" http://negozio.example/PublishServices"_s)
        << "the address comes back at the next start as typed";
    EXPECT_FALSE(program().options.WebPublishFiles);
    // The options leave the web settings alone.
    program().options.WebServiceURL = u"http://altro"_s;
    // Saves with a different address in memory; the store keeps the one that the web window wrote.
    quorvik::SaveConfiguration();
    EXPECT_EQ(stored(u"WebServiceURL"_s), u" http://negozio.example/PublishServices"_s);
}

TEST_F(Options, TheButtonsOpenTheBandsTheAdvancedOptionsAndTheRepair)
{
    quorvik::frmOptions options;
    options.Show();
    EXPECT_TRUE(ui::testing::layoutFaults(&options).isEmpty())
        << ui::testing::layoutFaults(&options).join(u'|').toStdString();
    ui::testing::saveWindowArtifact(&options, u"frmOptions.png"_s);

    bool bandsShown = false;
    // Registered before the button is clicked. The flag is needed because, if the window did not
    // open, the action would not run and nothing in it could fail.
    kftest::whenShown<quorvik::frmOptionsRound>([&bandsShown](quorvik::frmOptionsRound &bands) {
        bandsShown = true;
        bands.cmdCancel_Click();
    });
    click(&options, "cmdBands");
    EXPECT_TRUE(bandsShown);

    // An edit not yet confirmed outlasts the advanced options.
    text(&options, "txtTicketCopies")->setText(u"8"_s);
    kftest::whenShown<quorvik::frmOptionsAdvanced>([](quorvik::frmOptionsAdvanced &advanced) {
        EXPECT_TRUE(ui::testing::layoutFaults(&advanced).isEmpty())
            << ui::testing::layoutFaults(&advanced).join(u'|').toStdString();
        ui::testing::saveWindowArtifact(&advanced, u"frmOptionsAdvanced.png"_s);
        // Left through Cancel here, where another test leaves through OK; the typed 8 has to
        // outlast both ways.
        ui::control<vy::ctlVyCommand>(&advanced, "cmdCancel")->Click();
    });
    click(&options, "cmdAdvanced");
    EXPECT_EQ(text(&options, "txtTicketCopies")->text(), u"8"_s);

    // Queued before the click, because the repair asks its question before it touches the archive.
    prompts->answerMsgBox(ui::vbCancel);
    click(&options, "cmdRepair");
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_TRUE(prompts->msgBoxes()[0].prompt.startsWith(u"Questa funzione tenta il recupero del database"_s));
    EXPECT_EQ(released, 0) << "cancelled: the archive stays open";
    options.cmdCancel_Click();

    quorvik::frmWebSettings web;
    web.Show();
    EXPECT_TRUE(ui::testing::layoutFaults(&web).isEmpty()) << ui::testing::layoutFaults(&web).join(u'|').toStdString();
    ui::testing::saveWindowArtifact(&web, u"frmWebSettings.png"_s);
    web.Unload();
}

} // namespace
