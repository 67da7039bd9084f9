// The folder selection dialog, driven from the keyboard over folders and
// volumes the test lays out; the file dialog of "Altra locazione / Rete" is
// answered by the recording prompts.

#include "kestrel_forms/common/frmSelectDir.h"

#include "DialogDriver.h"

#include "ui/controls/FileLists.h"
#include "ui/design/FormDesign.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/Prompts.h"
#include "ui/testing/UiTestSupport.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using kforms::frmSelectDir;
using kformstest::press;

// Each test sets up its start, then calls run() with a lambda that presses keys while the modal
// dialog is up. The lambda copies what it sees into locals, and the checks follow once run() has
// returned. The volume source and the prompts are set outside the dialog, so SetUp() installs them
// before the first Show and TearDown() takes them away again.
class SelectDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = QDir::cleanPath(dir.path());
        // mkpath makes the parents too, so "archivio/2024" gives both archivio and its one
        // subfolder, the one the Down key reaches in the walking test.
        for (const char *sub : {"archivio/2024", "immagini"}) ASSERT_TRUE(QDir(root).mkpath(QLatin1String(sub)));
        // The system's volume, one that holds the test's folders, and one
        // whose root cannot be read (a drive without its disk).
        ui::setVolumeSource([r = root] {
            // The order matters to the tests: the drive list shows the test's volume second and
            // "assente" right after it, so one Down from the test's volume lands on the unreadable
            // one. That folder is never made. The root is captured by copy, so the source does not
            // lean on the fixture.
            return std::vector<ui::Volume>{{"/", ""}, {r, "DATI"}, {r + "/assente", "USB"}};
        });
        ui::setPrompts(prompts);
    }
    void TearDown() override
    {
        ui::setPrompts(nullptr);
        ui::setVolumeSource(nullptr);
    }

    /// Shows the dialog starting on `start`; what SelectedDir gives after.
    QString run(const QString &start, const std::function<void()> &drive)
    {
        // The start must be set before Show, and again on each run, because some tests run the
        // same dialog object several times.
        dlg.setSelectedDir(start);
        kformstest::runModal(dlg, drive, [&] {
            dlg.Show(ui::vbModal);
            return 0;
        });
        return dlg.SelectedDir();
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier, int times = 1) { press(&dlg, k, mods, times); }
    // Element 0 of optResource is the disks option; False here means that the other location is
    // chosen.
    bool disksChosen() const { return ui::controlArray<ui::OptionButton>(&dlg, "optResource")(0)->Value(); }
    QString shownPath() const { return ui::control<QLabel>(&dlg, "lblSelected")->text(); }
    ui::DriveListBox *drives() const { return ui::control<ui::DriveListBox>(&dlg, "driveSelect"); }
    ui::DirListBox *folders() const { return ui::control<ui::DirListBox>(&dlg, "dirSelect"); }

    // Members are destroyed in reverse order, so the dialog goes first and the temporary folder it
    // was showing is removed last.
    QTemporaryDir dir;
    QString root;
    std::shared_ptr<ui::RecordingPrompts> prompts = std::make_shared<ui::RecordingPrompts>();
    frmSelectDir dlg;
};

TEST_F(SelectDir, AFolderGivenWithAFinalSeparatorOpensOnItsDiskAndComesBackWithout)
{
    bool disks = false;
    QString drive, shown;

    const QString chosen = run(root + "/archivio/", [&] {
        disks = disksChosen();
        drive = drives()->Drive();
        shown = shownPath();
        key(Qt::Key_Return);
    });

    EXPECT_TRUE(disks);
    // Both "/" and the test's root lie along the folder, so taking the first volume that matches
    // would give "/"; the longest mount path has to win.
    EXPECT_EQ(drive, root) << "the volume mounted deepest along the folder";
    EXPECT_EQ(shown, root + "/archivio");
    EXPECT_EQ(chosen, root + "/archivio");
}

TEST_F(SelectDir, APersonWalksIntoASubfolderWithTheArrowsAndConfirms)
{
    QString focusAfterTabs, shownAfterDown;

    const QString chosen = run(root + "/archivio", [&] {
        key(Qt::Key_Tab, Qt::NoModifier, 2); // past the drive list (the other option and the resource button wait)
        focusAfterTabs = kformstest::focusedName();
        // Moving the highlight is enough to change the path shown; nothing has been confirmed yet
        // when it is read.
        key(Qt::Key_Down);                   // the first subfolder
        shownAfterDown = shownPath();
        key(Qt::Key_O, Qt::AltModifier);     // "&OK"
    });

    EXPECT_EQ(focusAfterTabs, "dirSelect");
    EXPECT_EQ(shownAfterDown, root + "/archivio/2024");
    EXPECT_EQ(chosen, root + "/archivio/2024");
}

TEST_F(SelectDir, AnEmptyStartOpensOnTheCurrentFolder)
{
    bool disks = false;

    const QString chosen = run(QString(), [&] {
        disks = disksChosen();
        key(Qt::Key_Return);
    });

    EXPECT_TRUE(disks);
    // The expected folder is read from the process, so the test holds wherever it is started. The
    // empty list of file dialogs shows that an empty start is not treated as another location.
    EXPECT_EQ(chosen, QDir::cleanPath(QDir::currentPath()));
    EXPECT_TRUE(prompts->fileDialogs().empty());
}

TEST_F(SelectDir, CancelGivesAnEmptyTextWhateverWasHighlighted)
{
    // Starts on the root and highlights a subfolder, so there is a choice that could leak out, and
    // then leaves in the way given. The three calls share one dialog, so a text kept from an
    // earlier run would show up as well.
    const auto cancel = [&](const std::function<void()> &how) {
        return run(root, [&] {
            key(Qt::Key_Tab, Qt::NoModifier, 2);
            key(Qt::Key_Down);
            how();
        });
    };

    EXPECT_EQ(cancel([&] { key(Qt::Key_Escape); }), "");
    EXPECT_EQ(cancel([&] { key(Qt::Key_A, Qt::AltModifier); }), "") << "\"&Annulla\"";
    EXPECT_EQ(cancel([&] { dlg.close(); }), "") << "closed by the desktop";
}

TEST_F(SelectDir, AnotherLocationOpensTheFileDialogAtOnceAndTakesThePickedFilesFolder)
{
    // The answer is queued before the run because choosing the option asks for the file within the
    // key press itself. The picture need not exist: only its folder was made, and only the folder
    // is taken.
    prompts->answerFileDialog({true, {root + "/immagini/foto.jpg"}, 1});
    QString shownAfterPick;
    bool disksAfterPick = false;

    const QString chosen = run(root + "/archivio", [&] {
        // The file dialog has been answered by the time the key press returns, so the next two
        // lines already read the result of the pick.
        key(Qt::Key_Right); // on the options: the arrow chooses the one beside
        shownAfterPick = shownPath();
        disksAfterPick = disksChosen();
        key(Qt::Key_Return);
    });

    ASSERT_EQ(prompts->fileDialogs().size(), 1u);
    const ui::FileDialogRequest &request = prompts->fileDialogs().front();
    EXPECT_EQ(request.kind, ui::FileDialogRequest::Kind::Open);
    EXPECT_EQ(request.filter, "tutti i files|*.*");
    EXPECT_EQ(request.fileName, root + "/archivio/*.*") << "the dialog opens on the starting folder";
    EXPECT_EQ(shownAfterPick, root + "/immagini");
    EXPECT_TRUE(disksAfterPick) << "a folder on a volume shows on its disk";
    EXPECT_EQ(chosen, root + "/immagini");
}

// A folder that is not made yet opens at the nearest folder of its path
// that exists, on its disk: one level up, or more.
TEST_F(SelectDir, AFolderNotMadeYetOpensAtTheNearestFolderOfItsPath)
{
    // Each start is appended to the root. The first climbs one level, from Backup to archivio; the
    // second climbs two, from sotto past nuova to 2024, which exists.
    const struct Case {
        const char *start;
        const char *opens;
    } cases[] = {
        {"/archivio/Backup", "/archivio"},
        {"/archivio/2024/nuova/sotto", "/archivio/2024"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start);
        bool disks = false;
        QString folder, shown;

        const QString chosen = run(root + QLatin1String(c.start), [&] {
            disks = disksChosen();
            folder = folders()->Path();
            shown = shownPath();
            key(Qt::Key_Escape);
        });

        EXPECT_TRUE(disks);
        EXPECT_EQ(folder, root + QLatin1String(c.opens));
        EXPECT_EQ(shown, root + QLatin1String(c.opens));
        EXPECT_TRUE(chosen.isEmpty()) << "Esc chooses nothing";
        EXPECT_FALSE(QDir(root + QLatin1String(c.start)).exists()) << "nothing is made";
    }
}

TEST_F(SelectDir, AStartThatIsNoFolderOfAVolumeOpensOnAnotherLocation)
{
    // The starting values are the opposite of what is expected, so the checks fail if the lambda
    // never runs.
    bool disks = true, drivesEnabled = true, resourceEnabled = false;

    // The text lies under none of the three volumes, not even "/", as it does not begin with a
    // separator. The option is set during loading here, not by a person, and so must not bring up
    // the file dialog.
    run("smb://server/condivisa", [&] {
        disks = disksChosen();
        drivesEnabled = drives()->isEnabled();
        resourceEnabled = ui::controlNamed(&dlg, "cmdSelectRes")->isEnabled();
        key(Qt::Key_Escape);
    });

    EXPECT_FALSE(disks);
    EXPECT_FALSE(drivesEnabled);
    EXPECT_TRUE(resourceEnabled);
    EXPECT_TRUE(prompts->fileDialogs().empty()) << "not while the dialog loads";
}

TEST_F(SelectDir, AVolumeThatCannotBeReadKeepsThePreviousDriveAndFolder)
{
    QString drive, folder;

    run(root + "/archivio", [&] {
        key(Qt::Key_Tab);           // to the drive list
        key(Qt::Key_Down);          // the unreadable volume after the test's
        // The highlight moved to the volume whose folder is absent, and the list has gone back to
        // the drive before it; the folder list must not have moved either.
        drive = drives()->Drive();
        folder = folders()->Path();
        key(Qt::Key_Escape);
    });

    EXPECT_EQ(drive, root);
    EXPECT_EQ(folder, root + "/archivio");
}

TEST_F(SelectDir, ChoosingDisksWithNoDriveChosenTakesTheSystemsVolume)
{
    QString drive;

    run("smb://server/condivisa", [&] {
        // This start leaves the disks option off. Clearing the drive list as well means that the
        // click finds no drive to return to and has to pick one itself.
        drives()->setListIndex(-1);
        ui::controlArray<ui::OptionButton>(&dlg, "optResource")(0)->click();
        drive = drives()->Drive();
        key(Qt::Key_Escape);
    });

    EXPECT_EQ(drive, "/");
    EXPECT_TRUE(prompts->fileDialogs().empty());
}

TEST_F(SelectDir, TheDialogIsLaidOutWellAndKeptAsAPicture)
{
    QStringList faults;
    QString picture, drive, folder;
    bool disks = false, drivesEnabled = false;
    run(root + "/archivio", [&] {
        // Faults, picture and control states are all taken while the dialog is on screen; the
        // returned path is checked for a file after it has closed.
        faults = ui::testing::layoutFaults(&dlg);
        picture = ui::testing::saveWindowArtifact(&dlg, QStringLiteral("frmSelectDir.png"));
        disks = disksChosen();
        drivesEnabled = drives()->isEnabled();
        drive = drives()->Drive();
        folder = folders()->Path();
        key(Qt::Key_Escape);
    });

    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QFile::exists(picture));
    // The starting folder on its volume, the disks chosen.
    EXPECT_TRUE(disks);
    EXPECT_TRUE(drivesEnabled);
    EXPECT_EQ(drive, root);
    EXPECT_EQ(folder, root + "/archivio");
}

} // namespace
