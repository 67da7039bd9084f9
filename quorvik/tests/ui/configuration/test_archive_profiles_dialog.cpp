// The archive profiles dialog on the per-user settings store: a new profile
// typed and given a connection through the connection editor, the default
// profile that cannot be deleted and whose edits are stored only on
// confirming, a named profile's edits stored as soon as another is chosen,
// names that clash, deletion, the locked profile, the selection-only mode and
// the dialog that starts again from the profile it showed last.

#include "../../support/SharedChecks.h"

#include "quorvik/services/ArchiveProfiles.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/ui/common/MainDatabaseRelease.h"
#include "quorvik/ui/configuration/frmArchiveConfig.h"

#include "kestrel_forms/common/frmDataConnectionConfig.h"
#include "kestrel_forms/tests/FormsTestSupport.h"

#include "vy_command/ctlVyCommand.h"

#include "ui/design/FormDesign.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/testing/UiTestSupport.h"

#include "os/UserSettings.h"
#include "util/modLibTools.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using quorvik::frmArchiveConfig;

namespace {

// Works the dialog through frmArchiveConfig::SelectConnection, the modal call that hands back the
// chosen profile, and checks both the values returned and the settings left behind. The default
// profile is kept in the section Configuration and a named one in that word followed by its name,
// as in "ConfigurationNegozio"; Configuration also holds the list of names and the profile in use.
// A test lays down profiles with storeProfile, has run open the dialog and work it, and reads the
// store back with stored. The dialog is one shared instance that remembers its last profile, so
// tests that need a fresh start delete it first.
const QString kProfilesApp = u"Quorvik"_s;

// Gives each test a new dialog and a clean program state, and catches the two effects that leave
// the dialog: the questions, recorded in prompts, and the requests to release the main database,
// counted in releases.
class ArchiveProfilesDialog : public kftest::UserScope {
protected:
    void SetUp() override
    {
        kftest::UserScope::SetUp();
        quorvik::program() = quorvik::ProgramState();
        // One dialog serves a run; each test is a run of its own.
        delete &frmArchiveConfig::Instance();
        // Boxes raised through modLibTools are sent to the same recorder as the others, so a test
        // sees them in one list and answers them from one queue.
        modLibTools::SetMessageBoxHandler([this](const QString &prompt, int style, const QString &title) {
            return int(prompts->msgBox(prompt, style, title));
        });
        quorvik::setMainDatabaseRelease([this] { ++releases; });
    }
    // Both hooks capture this fixture, which gtest destroys after the test; left in place, they
    // would call into a dead object. The dialog is deleted while they are still set.
    void TearDown() override
    {
        delete &frmArchiveConfig::Instance();
        quorvik::setMainDatabaseRelease({});
        modLibTools::SetMessageBoxHandler({});
        quorvik::program() = quorvik::ProgramState();
    }

    /// A stored profile, the profile in use left as `inUse`.
    static void storeProfile(QString name, const QString &connection, const QString &root, const QString &names,
                             const QString &inUse = {})
    {
        // The list of names is passed whole, so a test that stores several profiles gives the same
        // full list to each call.
        quorvik::SaveArchiveProfile(name, connection, root, names, QString(), u"/immagini/"_s + name);
        // Written after the save so that it has the last word on the profile in use. Over several
        // calls the final one counts, and an empty name stands for the default profile.
        vb::SaveSetting(kProfilesApp, u"Configuration"_s, u"ArchiveName"_s, inUse);
    }
    // "(none)" marks a key that does not exist, which differs from one stored empty: the default
    // profile's ConnectionString, for one, is expected to be present and blank.
    static QString stored(const QString &section, const char *key)
    {
        return vb::GetSetting(kProfilesApp, section, QString::fromUtf8(key), u"(none)"_s);
    }

    // What SelectConnection returned and the values it wrote through its arguments, kept together
    // so they can be checked after the dialog has closed.
    struct Outcome {
        bool confirmed = false;
        QString name, connection, root, names, images;
    };
    /// The dialog shown on `name`; `act` works it once it is on screen (the
    /// window active, so that the focus moves as a person moves it).
    Outcome run(const QString &name, bool selectionOnly, const QString &locked,
                std::function<void(frmArchiveConfig &)> act)
    {
        // The name goes in as the profile to start from. The other four carry "(left)", so a
        // cancelled dialog that wrote to them anyway would show.
        Outcome out{false, name, u"(left)"_s, u"(left)"_s, u"(left)"_s, u"(left)"_s};
        // Queued before the modal call below, which returns only when the dialog closes. Each act
        // therefore has to finish with cmdConfirm or cmdCancel.
        kftest::whenShown<frmArchiveConfig>([act](frmArchiveConfig &dialog) {
            QTest::qWaitForWindowActive(&dialog);
            act(dialog);
        });
        out.confirmed = frmArchiveConfig::SelectConnection(nullptr, out.name, out.connection, out.root, out.names,
                                                           selectionOnly, locked, QString(), nullptr, out.images);
        return out;
    }

    static ui::ComboBox *combo(frmArchiveConfig &d) { return ui::control<ui::ComboBox>(&d, "cboArchiveSelection"); }
    static QLineEdit *box(frmArchiveConfig &d, const char *name) { return ui::control<QLineEdit>(&d, name); }
    static QWidget *widget(frmArchiveConfig &d, const char *name) { return ui::control<QWidget>(&d, name); }
    // The entries in the order shown, so that a comparison also checks that the default comes
    // first.
    static QStringList entries(frmArchiveConfig &d)
    {
        QStringList out;
        for (int i = 0; i < combo(d)->ListCount(); ++i) out << combo(d)->List(i);
        return out;
    }
    /// Chooses the entry as a click in the list does.
    static void choose(frmArchiveConfig &d, const QString &entry)
    {
        // The whole text and its capitals must match, because names that differ only in capitals
        // are part of what is tested; findText gives -1 when there is no such entry.
        const int at = combo(d)->findText(entry, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        // A fatal failure returns from this helper only: the test is marked as failed, but the
        // caller's next steps still run.
        ASSERT_GE(at, 0) << entry.toStdString();
        combo(d)->setListIndex(at);
    }
    /// Types a name into the combo, as a person types it.
    static void typeName(frmArchiveConfig &d, const QString &name)
    {
        // The focus comes first because leaving the name later is what makes the dialog check and
        // store it. Selecting the old text lets the typed keys replace it instead of adding to it.
        combo(d)->setFocus(Qt::MouseFocusReason);
        combo(d)->lineEdit()->selectAll();
        QTest::keyClicks(combo(d)->lineEdit(), name);
    }
    // For the ctlVyCommand buttons only; cmdNew and cmdDeleteArchive are ui::CommandButton and are
    // clicked through that type.
    static void click(frmArchiveConfig &d, const char *button) { ui::control<vy::ctlVyCommand>(&d, button)->Click(); }
    QStringList said() const { return qvtest::promptTexts(*prompts); }

    // Counts over the whole test and is not reset between two runs of the dialog.
    int releases = 0;
};

// Starts from an empty store: an empty list of names still offers one entry, the default profile.
TEST_F(ArchiveProfilesDialog, AStoreWithoutProfilesOffersTheDefaultWhichConfirmingStoresInConfigurationItself)
{
    QStringList offered;
    QString caption;

    const Outcome out = run({}, false, {}, [&](frmArchiveConfig &d) {
        offered = entries(d);
        caption = d.Caption();
        EXPECT_TRUE(ui::testing::layoutFaults(&d).isEmpty()) << ui::testing::layoutFaults(&d).join(u'|').toStdString();
        ui::testing::saveWindowArtifact(&d, u"frmArchiveConfig.png"_s);
        click(d, "cmdConfirm");
    });

    EXPECT_EQ(offered, QStringList{u"< PREDEFINITO >"_s});
    EXPECT_EQ(caption, u"Impostazioni"_s);
    ASSERT_TRUE(out.confirmed);
    EXPECT_EQ(out.name, QString());
    // No folder was stored, so the dialog has to propose one itself; confirming returns it and
    // stores that same value.
    EXPECT_EQ(out.root, quorvik::GetAppDataFolder(true, false)) << "the default profile's own folder";
    EXPECT_EQ(out.connection, QString());
    EXPECT_EQ(stored(u"Configuration"_s, "RootDir"), out.root);
    EXPECT_EQ(stored(u"Configuration"_s, "ConnectionString"), QString());
    EXPECT_EQ(stored(u"Configuration"_s, "ImgDocDir"), out.images);
    EXPECT_EQ(stored(u"Configuration"_s, "ArchiveName"), QString());
    // Confirming does not ask for the database to be released, even though a folder has just been
    // stored.
    EXPECT_EQ(releases, 0);
}

TEST_F(ArchiveProfilesDialog, ANewProfileTypedGetsItsConnectionFromTheEditorAndConfirmingPutsItInUse)
{
    storeProfile({}, {}, u"/dati/negozio"_s, QString());
    QString composed;
    // Both start as true, the value that fails, in case the steps never run.
    bool frameWhileEmpty = true, confirmWhilePending = true;

    const Outcome out = run({}, false, {}, [&](frmArchiveConfig &d) {
        // From here a new profile is pending: until a name is typed its values cannot be given,
        // and confirming is blocked.
        ui::control<ui::CommandButton>(&d, "cmdNew")->click();
        frameWhileEmpty = widget(d, "frmGeneralParameter")->isEnabled();
        confirmWhilePending = widget(d, "cmdConfirm")->isEnabled();
        typeName(d, u"Negozio 2"_s);
        EXPECT_TRUE(widget(d, "frmGeneralParameter")->isEnabled()) << "a name, so the values can be given";
        EXPECT_EQ(box(d, "txtWorkDir")->text(), u"/dati/negozio"_s) << "the folder shown before, as a start";

        // Has to be queued before the click on the check box, because the editor opens within that
        // click and the steps after it expect the editor to be closed.
        kftest::whenShown<kforms::frmDataConnectionConfig>([&](kforms::frmDataConnectionConfig &editor) {
            editor.SelectDatabaseType(krxtODBC);
            ui::control<QLineEdit>(&editor, "txtConnection")
                ->setText(u"Driver={MariaDB};Server=127.0.0.1;Port=3306;Database=negozio2"_s);
            ui::control<QLineEdit>(&editor, "txtUser")->setText(u"cassa"_s);
            // Taken from the editor itself before it closes, so the test compares with the string
            // the editor builds and not with its own guess at it.
            composed = editor.ComposeFromFields();
            ui::control<vy::ctlVyCommand>(&editor, "cmdConfirm")->Click();
        });
        // The click takes the focus from the name, which stores the new
        // profile, then ticks the box, which opens the editor.
        QTest::mouseClick(widget(d, "chkConnectionString"), Qt::LeftButton);
        EXPECT_EQ(entries(d), (QStringList{u"< PREDEFINITO >"_s, u"Negozio 2"_s}));
        EXPECT_EQ(combo(d)->Text(), u"Negozio 2"_s);
        EXPECT_EQ(box(d, "txtConnStr")->text(), composed);
        // Read while the dialog is still open, which proves that the editor's result was stored
        // without waiting for cmdConfirm.
        EXPECT_EQ(stored(u"ConfigurationNegozio 2"_s, "ConnectionString"), composed) << "stored before confirming";
        ui::testing::saveWindowArtifact(&d, u"frmArchiveConfig-new.png"_s);
        click(d, "cmdConfirm");
    });

    EXPECT_FALSE(frameWhileEmpty) << "no name yet";
    EXPECT_FALSE(confirmWhilePending);
    EXPECT_TRUE(composed.contains(u"Server=127.0.0.1"_s)) << composed.toStdString();
    ASSERT_TRUE(out.confirmed);
    EXPECT_EQ(out.name, u"Negozio 2"_s);
    EXPECT_EQ(out.connection, composed);
    EXPECT_EQ(out.root, u"/dati/negozio"_s);
    // Each named profile is preceded by "||": the list was empty, and adding "Negozio 2" makes it
    // "||Negozio 2".
    EXPECT_EQ(out.names, u"||Negozio 2"_s);
    EXPECT_EQ(stored(u"Configuration"_s, "ArchiveName"), u"Negozio 2"_s) << "now the profile in use";
    EXPECT_EQ(stored(u"Configuration"_s, "ConfiguredArchiveNames"), u"||Negozio 2"_s);
    EXPECT_EQ(stored(u"ConfigurationNegozio 2"_s, "RootDir"), u"/dati/negozio"_s);
    EXPECT_EQ(releases, 1) << "a profile that had no folder got one: the database is released once";
    EXPECT_TRUE(said().isEmpty()) << said().join(u'|').toStdString();
}

// Two profiles get the same kind of edit and are then left for another: the default drops its new
// folder without a word, while the named one asks and stores it.
TEST_F(ArchiveProfilesDialog, ANamedProfilesEditsAreStoredOnChoosingAnotherTheDefaultsOnlyOnConfirming)
{
    storeProfile({}, u"DSN=base"_s, u"/dati/base"_s, u"||Magazzino||Prove"_s);
    storeProfile(u"Magazzino"_s, u"DSN=magazzino"_s, u"/dati/magazzino"_s, u"||Magazzino||Prove"_s);
    // The last store names "Prove" as the profile in use, which is where a dialog opened without a
    // name has to start.
    storeProfile(u"Prove"_s, {}, u"/dati/prove"_s, u"||Magazzino||Prove"_s, u"Prove"_s);

    const Outcome out = run({}, false, {}, [&](frmArchiveConfig &d) {
        EXPECT_EQ(combo(d)->Text(), u"Prove"_s) << "no name given: the profile in use";
        // The default profile's new folder is not stored by choosing another.
        choose(d, u"< PREDEFINITO >"_s);
        box(d, "txtWorkDir")->setText(u"/altrove/base"_s);
        choose(d, u"Magazzino"_s);
        EXPECT_EQ(box(d, "txtWorkDir")->text(), u"/dati/magazzino"_s);
        EXPECT_EQ(box(d, "txtConnStr")->text(), u"DSN=magazzino"_s);
        // A named profile's are, at once, after the question.
        box(d, "txtWorkDir")->setText(u"/altrove/magazzino"_s);
        // The answer is queued before the choice because choosing another entry raises the
        // question at once.
        prompts->answerMsgBox(ui::vbYes);
        choose(d, u"Prove"_s);
        click(d, "cmdCancel");
    });

    EXPECT_FALSE(out.confirmed);
    EXPECT_EQ(out.connection, u"(left)"_s) << "a cancelled dialog leaves the values";
    // Still the old folder: "/altrove/base" was typed and then lost when "Magazzino" was chosen.
    EXPECT_EQ(stored(u"Configuration"_s, "RootDir"), u"/dati/base"_s);
    EXPECT_EQ(stored(u"ConfigurationMagazzino"_s, "RootDir"), u"/altrove/magazzino"_s);
    EXPECT_EQ(stored(u"ConfigurationMagazzino"_s, "ConnectionString"), u"DSN=magazzino"_s);
    // Exactly one question, the one for "Magazzino"; a second would mean that leaving the default
    // profile had asked too.
    ASSERT_EQ(said().size(), 1);
    EXPECT_EQ(said()[0], u"L'indirizzario di lavoro e' cambiato.\r\rConfermi ?"_s);
    EXPECT_EQ(prompts->msgBoxes()[0].title, u"Memorizzazione"_s);
    EXPECT_EQ(prompts->msgBoxes()[0].style & 0x70, ui::vbQuestion);
    EXPECT_EQ(releases, 1);
    // The dialog was cancelled, yet this stays changed: cancelling does not take back what was
    // stored on the way.
    EXPECT_EQ(stored(u"Configuration"_s, "ArchiveName"), u"Magazzino"_s)
        << "storing a profile records it as the one in use until the next store";

    // The default profile confirmed with a changed folder, its connection
    // cleared: the same question under the program's title, No keeps the
    // dialog open, Yes stores both.
    bool openAfterNo = false;
    const Outcome confirmed = run(u"< PREDEFINITO >"_s, false, {}, [&](frmArchiveConfig &d) {
        // Ticked because the default still has "DSN=base" stored. Unticking it disables the text
        // and makes the connection come back empty on confirming.
        EXPECT_EQ(ui::control<ui::CheckBox>(&d, "chkConnectionString")->Value(), ui::vbChecked);
        ui::control<ui::CheckBox>(&d, "chkConnectionString")->setValue(ui::vbUnchecked);
        EXPECT_FALSE(box(d, "txtConnStr")->isEnabled());
        box(d, "txtWorkDir")->setText(u"/altrove/base"_s);
        prompts->answerMsgBox(ui::vbNo);
        click(d, "cmdConfirm");
        // Read between the two clicks: after No the dialog must still be up with its edits, so
        // that the second click can confirm them.
        openAfterNo = d.isVisible();
        prompts->answerMsgBox(ui::vbYes);
        click(d, "cmdConfirm");
    });
    EXPECT_TRUE(openAfterNo);
    ASSERT_TRUE(confirmed.confirmed);
    EXPECT_EQ(confirmed.name, QString());
    EXPECT_EQ(confirmed.root, u"/altrove/base"_s);
    EXPECT_EQ(confirmed.connection, QString());
    EXPECT_EQ(stored(u"Configuration"_s, "RootDir"), u"/altrove/base"_s);
    EXPECT_EQ(stored(u"Configuration"_s, "ConnectionString"), QString());
    EXPECT_EQ(stored(u"Configuration"_s, "ArchiveName"), QString());
    // The question raised on leaving a named profile carried the title "Memorizzazione"; the one
    // on confirming passes an empty title.
    EXPECT_EQ(prompts->msgBoxes().back().title, QString());
    // The one release dates from the first run, when "Magazzino" got its new folder; this run
    // added none.
    EXPECT_EQ(releases, 1) << "confirming releases nothing: the caller reopens";
}

TEST_F(ArchiveProfilesDialog, AnExistingNameIsRefusedAndInOtherCapitalsTheStoredSpellingIsKept)
{
    storeProfile({}, {}, u"/dati/base"_s, u"||Negozio"_s);
    storeProfile(u"Negozio"_s, {}, u"/dati/negozio"_s, u"||Negozio"_s, QString());

    const Outcome out = run({}, false, {}, [&](frmArchiveConfig &d) {
        // The first pass types the stored spelling and the second the same name in capitals; both
        // must end on the stored "Negozio".
        for (const QString &typed : {u"Negozio"_s, u"NEGOZIO"_s}) {
            SCOPED_TRACE(typed.toStdString());
            typeName(d, typed);
            // The name is checked only when the focus leaves the combo, so without this step
            // nothing would be refused.
            box(d, "txtImgDocDir")->setFocus(Qt::TabFocusReason);  // the name is left
            EXPECT_EQ(entries(d), (QStringList{u"< PREDEFINITO >"_s, u"Negozio"_s}));
            EXPECT_EQ(combo(d)->Text(), u"Negozio"_s);
            EXPECT_TRUE(widget(d, "cmdNew")->isEnabled()) << "browsing again";
            EXPECT_TRUE(widget(d, "cmdConfirm")->isEnabled());
            // Moves off "Negozio", which the refusal has just selected, so that the second pass
            // does not begin on the entry it is meant to end on.
            choose(d, u"< PREDEFINITO >"_s);
        }
        click(d, "cmdCancel");
    });

    EXPECT_FALSE(out.confirmed);
    // One refusal for each spelling typed.
    EXPECT_EQ(said(), (QStringList{u"Un archivio con stesso nome esiste già"_s, u"Un archivio con stesso nome esiste già"_s}));
    EXPECT_EQ(stored(u"Configuration"_s, "ConfiguredArchiveNames"), u"||Negozio"_s);
    // A profile wrongly created from the capitals would have left its own section here.
    EXPECT_EQ(stored(u"ConfigurationNEGOZIO"_s, "RootDir"), u"(none)"_s) << "no second spelling";
    EXPECT_EQ(stored(u"ConfigurationNegozio"_s, "RootDir"), u"/dati/negozio"_s);
}

TEST_F(ArchiveProfilesDialog, TheDefaultCannotBeDeletedANamedOneLeavesTheListAndTheLastStartsANewProfile)
{
    storeProfile({}, {}, u"/dati/base"_s, u"||Negozio||Prove"_s);
    storeProfile(u"Negozio"_s, {}, u"/dati/negozio"_s, u"||Negozio||Prove"_s);
    storeProfile(u"Prove"_s, {}, u"/dati/prove"_s, u"||Negozio||Prove"_s, QString());

    run(u"< PREDEFINITO >"_s, false, {}, [&](frmArchiveConfig &d) {
        // The default is selected, so the click must do nothing at all: no question, and still
        // three entries, the default and two named ones.
        ui::control<ui::CommandButton>(&d, "cmdDeleteArchive")->click();
        EXPECT_TRUE(prompts->msgBoxes().empty()) << "nothing is asked for the default profile";
        EXPECT_EQ(entries(d).size(), 3);

        choose(d, u"Negozio"_s);
        prompts->answerMsgBox(ui::vbNo);
        ui::control<ui::CommandButton>(&d, "cmdDeleteArchive")->click();
        EXPECT_EQ(entries(d).size(), 3) << "No keeps it";
        prompts->answerMsgBox(ui::vbYes);
        // The same click as before, now answered Yes: "Negozio" goes and the selection falls back
        // to the first entry.
        ui::control<ui::CommandButton>(&d, "cmdDeleteArchive")->click();
        EXPECT_EQ(entries(d), (QStringList{u"< PREDEFINITO >"_s, u"Prove"_s}));
        EXPECT_EQ(combo(d)->Text(), u"< PREDEFINITO >"_s) << "the first entry is chosen";
        click(d, "cmdCancel");
    });

    ASSERT_EQ(prompts->msgBoxes().size(), 2u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt,
              u"Confermi l'eliminazione del profilo < Negozio > dalla configurazione Archivi ?"_s);
    // vbDefaultButton2 puts the default on No, so pressing Enter by habit keeps the profile.
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    EXPECT_EQ(stored(u"Configuration"_s, "ConfiguredArchiveNames"), u"||Prove"_s);
    EXPECT_EQ(stored(u"ConfigurationNegozio"_s, "RootDir"), u"/dati/negozio"_s) << "the keys stay in the store";

    // A list of one named profile: deleting it leaves a new profile pending.
    vb::SaveSetting(kProfilesApp, u"Configuration"_s, u"ConfiguredArchiveNames"_s, u"Prove"_s);
    // The list was just set to "Prove" without a leading "||". "||Prove" splits into an empty
    // name, which is the default, and "Prove"; "Prove" alone has no empty part, so the default is
    // not offered and deleting the one entry empties the list. The dialog is deleted so that the
    // next run does not carry on from the profile shown last.
    delete &frmArchiveConfig::Instance();
    run(u"Prove"_s, false, {}, [&](frmArchiveConfig &d) {
        prompts->answerMsgBox(ui::vbYes);
        ui::control<ui::CommandButton>(&d, "cmdDeleteArchive")->click();
        EXPECT_TRUE(entries(d).isEmpty());
        EXPECT_FALSE(widget(d, "cmdNew")->isEnabled()) << "a new profile is pending";
        EXPECT_FALSE(widget(d, "cmdConfirm")->isEnabled());
        // Deleting now cancels the new profile.
        prompts->answerMsgBox(ui::vbYes);
        // The same button has two meanings: with a new profile pending it asks whether to drop the
        // entry being made, and Yes returns the dialog to browsing.
        ui::control<ui::CommandButton>(&d, "cmdDeleteArchive")->click();
        EXPECT_TRUE(widget(d, "cmdNew")->isEnabled());
        click(d, "cmdCancel");
    });
    EXPECT_EQ(prompts->msgBoxes().back().prompt, u"Annullare l'inserimento ?"_s);
}

TEST_F(ArchiveProfilesDialog, TheLockedProfileCanBeNeitherDeletedNorEditedAndSelectionOnlyLeavesItOut)
{
    storeProfile({}, {}, u"/dati/base"_s, u"||Negozio||Prove"_s);
    storeProfile(u"Negozio"_s, u"DSN=negozio"_s, u"/dati/negozio"_s, u"||Negozio||Prove"_s);
    storeProfile(u"Prove"_s, {}, u"/dati/prove"_s, u"||Negozio||Prove"_s, QString());

    // Opened on "Prove" with "Negozio" locked: the lock must follow the selection, off at first,
    // on for "Negozio" and off again on the way back.
    run(u"Prove"_s, false, u"Negozio"_s, [&](frmArchiveConfig &d) {
        EXPECT_TRUE(widget(d, "cmdDeleteArchive")->isEnabled());
        choose(d, u"Negozio"_s);
        EXPECT_FALSE(widget(d, "cmdDeleteArchive")->isEnabled());
        EXPECT_FALSE(widget(d, "frmGeneralParameter")->isEnabled());
        choose(d, u"Prove"_s);
        EXPECT_TRUE(widget(d, "cmdDeleteArchive")->isEnabled()) << "another profile is again editable";
        EXPECT_TRUE(widget(d, "frmGeneralParameter")->isEnabled());
        click(d, "cmdCancel");
    });

    // Selection only: the locked profile is not offered, nothing is editable
    // but the image folder's button, and the choice is not recorded.
    QStringList offered;
    // Taken before the selection-only run, to be compared with afterwards; in the normal mode
    // confirming would overwrite it.
    const QString inUse = stored(u"Configuration"_s, "ArchiveName");
    const Outcome out = run(u"Prove"_s, true, u"Negozio"_s, [&](frmArchiveConfig &d) {
        offered = entries(d);
        EXPECT_EQ(d.Caption(), u"SELEZIONE"_s);
        EXPECT_FALSE(widget(d, "cmdNew")->isEnabled());
        EXPECT_FALSE(widget(d, "cmdDeleteArchive")->isEnabled());
        // The two buttons that would change the folder or the connection are hidden, while the
        // fields beside them stay in view but disabled.
        EXPECT_FALSE(widget(d, "cmdSelWorkDir")->isVisible());
        EXPECT_FALSE(widget(d, "cmdSelConnStr")->isVisible());
        EXPECT_FALSE(widget(d, "txtWorkDir")->isEnabled());
        EXPECT_FALSE(widget(d, "chkConnectionString")->isEnabled());
        EXPECT_TRUE(widget(d, "cmdSelImgDocDir")->isVisible());
        EXPECT_TRUE(widget(d, "cmdSelImgDocDir")->isEnabled());
        // Keys sent to the combo must leave its text alone; the profile can still be changed by
        // choosing from the list.
        typeName(d, u"X"_s);
        EXPECT_EQ(combo(d)->Text(), u"Prove"_s) << "no typing";
        choose(d, u"< PREDEFINITO >"_s);
        EXPECT_EQ(box(d, "txtWorkDir")->text(), u"/dati/base"_s);
        ui::testing::saveWindowArtifact(&d, u"frmArchiveConfig-selection.png"_s);
        click(d, "cmdConfirm");
    });
    // "Negozio" is in the stored list but is left out here because it is locked; in edit mode it
    // was offered and merely could not be changed.
    EXPECT_EQ(offered, (QStringList{u"< PREDEFINITO >"_s, u"Prove"_s}));
    ASSERT_TRUE(out.confirmed);
    EXPECT_EQ(out.name, QString());
    EXPECT_EQ(out.root, u"/dati/base"_s);
    EXPECT_EQ(stored(u"Configuration"_s, "ArchiveName"), inUse) << "as it was";
    // Covers both runs: neither moving around a locked profile nor a selection-only confirm asks
    // anything.
    EXPECT_TRUE(prompts->msgBoxes().empty());

    // Shown again without a name, in edit mode, it starts from the profile
    // it showed last; the controls are as designed again.
    vb::SaveSetting(kProfilesApp, u"Configuration"_s, u"ArchiveName"_s, u"Negozio"_s);
    // A cancelled selection-only run is enough to make "Prove" the profile shown last.
    run(u"Prove"_s, true, {}, [&](frmArchiveConfig &d) { click(d, "cmdCancel"); });
    run({}, false, {}, [&](frmArchiveConfig &d) {
        // The store names "Negozio" as the profile in use, but the dialog's own memory comes
        // first. Only a new instance falls back to the stored name.
        EXPECT_EQ(combo(d)->Text(), u"Prove"_s);
        EXPECT_EQ(d.Caption(), u"Impostazioni"_s);
        EXPECT_TRUE(widget(d, "cmdNew")->isEnabled());
        EXPECT_TRUE(widget(d, "cmdSelWorkDir")->isVisible());
        click(d, "cmdCancel");
    });
}

TEST_F(ArchiveProfilesDialog, AnotherApplicationsProfilesAreReadAndStoredUnderItsOwnName)
{
    QString shop = u"Ordini"_s;
    // The names are "Ordini" with no leading "||", so this application has no default entry and
    // its profile is the only one offered.
    quorvik::SaveArchiveProfile(shop, u"DSN=ordini"_s, u"/pendrix/ordini"_s, u"Ordini"_s, u"Pendrix"_s, QString());
    storeProfile(u"Negozio"_s, {}, u"/dati/negozio"_s, u"||Negozio"_s, u"Negozio"_s);

    QStringList offered;
    // run always passes an empty application name, so the dialog is queued and called by hand
    // here.
    kftest::whenShown<frmArchiveConfig>([&](frmArchiveConfig &d) {
        offered = entries(d);
        box(d, "txtWorkDir")->setText(u"/pendrix/altro"_s);
        // The changed folder raises a question on confirming, and Yes is needed for the dialog to
        // close.
        prompts->answerMsgBox(ui::vbYes);
        click(d, "cmdConfirm");
    });
    Outcome out;
    // The name goes in empty and comes back as "Ordini", the profile the dialog started from under
    // the other application's settings.
    out.confirmed = frmArchiveConfig::SelectConnection(nullptr, out.name, out.connection, out.root, out.names, false,
                                                       {}, u"Pendrix"_s, nullptr, out.images);

    EXPECT_EQ(offered, QStringList{u"Ordini"_s});
    ASSERT_TRUE(out.confirmed);
    EXPECT_EQ(out.name, u"Ordini"_s);
    EXPECT_EQ(out.connection, u"DSN=ordini"_s);
    EXPECT_EQ(vb::GetSetting(u"Pendrix"_s, u"ConfigurationOrdini"_s, u"RootDir"_s), u"/pendrix/altro"_s);
    EXPECT_EQ(stored(u"Configuration"_s, "ArchiveName"), u"Negozio"_s) << "the program's own profiles untouched";
    // The edit went to "Pendrix" alone; a section of the same name under the program's own
    // settings would mean that the application name was ignored when storing.
    EXPECT_EQ(stored(u"ConfigurationOrdini"_s, "RootDir"), u"(none)"_s);
}

} // namespace
