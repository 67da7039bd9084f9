// File and folder list boxes, and the common dialog's file dialogs.

#include "ui/controls/CommonDialog.h"
#include "ui/controls/FileLists.h"

#include "ControlsTestSupport.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/UiErrors.h"
#include "ui/testing/UiTestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using ui::testing::errorNumberOf;

namespace {

// Reads the names through List, in the order the box shows them, so the comparisons below check
// the sorting as well as the filter.
QStringList listed(const ui::FileListBox &box)
{
    QStringList out;
    for (int i = 0; i < box.ListCount(); ++i) out << box.List(i);
    return out;
}

// The names are picked for their edge cases: extensions in both cases, a hidden file, a file with
// no dot, and a folder called Immagini.jpg that a "*.jpg" file list must not show.
class FileListsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const char *name : {"b.JPG", "a.jpg", "c.txt", ".nascosto.jpg", "LEGGIMI"}) {
            QFile f(dir.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        // mkpath creates both levels at once; the inner 2024 gives the folder list something to
        // show after Immagini.jpg is entered.
        ASSERT_TRUE(QDir(dir.path()).mkpath("Immagini.jpg/2024"));
        ASSERT_TRUE(QDir(dir.path()).mkpath("archivio"));
    }
    QTemporaryDir dir;
};

// The pattern "*.*" also takes LEGGIMI, which has no dot, and a semicolon joins several patterns.
// Names are sorted without regard to case, so a.jpg comes before b.JPG and LEGGIMI comes last. The
// hidden file appears only after setHidden(true).
TEST_F(FileListsTest, FileListMatchesPatternsWithoutRegardToCase)
{
    ui::FileListBox box;
    box.setPath(dir.path());

    struct Case { QString pattern; QStringList files; };
    const Case cases[] = {
        {"*.*", {"a.jpg", "b.JPG", "c.txt", "LEGGIMI"}},
        {"*.jpg", {"a.jpg", "b.JPG"}},
        {"*.txt;*.JPG", {"a.jpg", "b.JPG", "c.txt"}},
        {"?.txt", {"c.txt"}},
        {"*.pdf", {}},
    };
    for (const auto &c : cases) {
        box.setPattern(c.pattern);
        EXPECT_EQ(listed(box), c.files) << c.pattern.toStdString();
    }
    box.setHidden(true);
    box.setPattern("*.jpg");
    EXPECT_EQ(listed(box), QStringList({".nascosto.jpg", "a.jpg", "b.JPG"}));
}

TEST_F(FileListsTest, FileListSelectionPathAndEvents)
{
    ui::FileListBox box;
    QSignalSpy pathChanges(&box, &ui::FileListBox::PathChange);
    QSignalSpy patternChanges(&box, &ui::FileListBox::PatternChange);

    // A file name with a wildcard is split: the folder becomes Path and the rest becomes Pattern.
    // No file is selected by it, hence ListIndex -1 and an empty FileName.
    box.setFileName(dir.filePath("*.jpg"));
    EXPECT_EQ(box.Path(), QDir::cleanPath(dir.path()));
    EXPECT_EQ(box.Pattern(), "*.jpg");
    EXPECT_EQ(box.ListIndex(), -1);
    EXPECT_TRUE(box.FileName().isEmpty());
    box.setListIndex(0);
    EXPECT_EQ(box.FileName(), "a.jpg");
    // A plain name selects the matching file whatever its case, and FileName then gives the
    // spelling on disk.
    box.setFileName("B.jpg");
    EXPECT_EQ(box.FileName(), "b.JPG");

    EXPECT_EQ(errorNumberOf([&] { box.setPath(dir.filePath("manca")); }), com::vbErrPathNotFound);
    // Two files match "*.jpg", so the valid indexes are 0 and 1, and 2 is the first one refused.
    EXPECT_EQ(errorNumberOf([&] { box.setListIndex(2); }), ui::uiErrInvalidPropertyValue);
    // The refused path leaves Path alone and raises no PathChange, so both counts stay at the
    // single change made by setFileName.
    EXPECT_EQ(box.Path(), QDir::cleanPath(dir.path()));
    EXPECT_EQ(pathChanges.count(), 1);
    EXPECT_EQ(patternChanges.count(), 1);

    box.resize(200, 150);
    // The inner list needs to be shown and settled before visualItemRect gives a place that can be
    // clicked.
    box.show();
    ui::testing::settle();
    QSignalSpy dbl(&box, &ui::FileListBox::DblClick);
    auto *list = box.findChild<QListWidget *>();
    ui::testing::doubleClick(list->viewport(), list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(dbl.count(), 1);
    EXPECT_EQ(box.FileName(), "b.JPG");
}

// Indexes run in two directions from the current folder: -1 is the folder itself, -2 its parent
// and so on up to "/", while 0 and above are its subfolders.
TEST_F(FileListsTest, FolderListShowsAncestorsThenSubfoldersAndDoubleClickEnters)
{
    ui::DirListBox box;
    QSignalSpy changes(&box, &ui::DirListBox::Change);
    const QString root = QDir::cleanPath(dir.path());

    // The trailing slash is dropped, so Path compares equal to the cleaned root.
    box.setPath(dir.path() + "/");

    EXPECT_EQ(box.Path(), root);
    EXPECT_EQ(box.List(-1), root);
    EXPECT_EQ(box.List(-2), QFileInfo(root).absolutePath());
    // The number of slashes gives the depth: for "/tmp/x" there are two, so -1 - 2 = -3 is "/",
    // after -1 for "/tmp/x" and -2 for "/tmp".
    EXPECT_EQ(box.List(-1 - root.count('/')), "/");
    EXPECT_EQ(box.ListCount(), 2);
    EXPECT_EQ(box.List(0), root + "/archivio");
    EXPECT_EQ(box.List(1), root + "/Immagini.jpg");
    EXPECT_EQ(box.ListIndex(), -1);
    EXPECT_EQ(changes.count(), 1);

    box.resize(250, 400);
    box.show();
    ui::testing::settle();
    auto *list = box.findChild<QListWidget *>();
    // The inner list holds the ancestors' rows as well, so its rows are not List indexes. The last
    // row is the last subfolder, Immagini.jpg.
    const int row = list->count() - 1;
    ui::testing::doubleClick(list->viewport(), list->visualItemRect(list->item(row)).center());

    EXPECT_EQ(box.Path(), root + "/Immagini.jpg");
    EXPECT_EQ(box.List(0), root + "/Immagini.jpg/2024");
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(errorNumberOf([&] { box.setPath(root + "/manca"); }), com::vbErrPathNotFound);
}

TEST_F(FileListsTest, FolderListRaisesClickForEachFolderTheKeyboardHighlightsButNotForANewPath)
{
    ui::DirListBox box;
    box.setPath(dir.path());
    box.resize(250, 400);
    box.show();
    ui::testing::settle();
    // The spy is attached after the first setPath and stays on during the second one, so a count
    // of 2 means the two key presses alone raised Click.
    QSignalSpy clicks(&box, &ui::DirListBox::Click);
    auto *list = box.findChild<QListWidget *>();
    list->setFocus();

    // The highlight starts on the current folder, index -1, and one step down reaches the first
    // subfolder, index 0.
    QTest::keyClick(list, Qt::Key_Down);
    const int afterDown = box.ListIndex();
    QTest::keyClick(list, Qt::Key_Down);
    box.setPath(dir.path());

    EXPECT_EQ(afterDown, 0);
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(box.ListIndex(), -1) << "the same path again highlights it";
}

// The drive list over volumes the test lays out.
class DriveListTest : public FileListsTest {
protected:
    void SetUp() override
    {
        FileListsTest::SetUp();
        const QString root = QDir::cleanPath(dir.path());
        // The lambda is called long after SetUp has returned, so it holds its own copy of root.
        ui::setVolumeSource([root] {
            return std::vector<ui::Volume>{{"/", ""}, {root, "DATI"}, {root + "/archivio", ""}};
        });
    }
    // The volume source is shared by the process; the DriveList test below expects the system's
    // own volumes.
    void TearDown() override { ui::setVolumeSource(nullptr); }
};

// The volumes are nested ("/", root, root/archivio), so several can contain one path and the
// deepest must win. The comparison goes by whole path parts: "archiviox" lies on root, not on
// root/archivio.
TEST_F(DriveListTest, APathChoosesTheVolumeMountedDeepestAlongIt)
{
    ui::DriveListBox box;
    QSignalSpy changes(&box, &ui::DriveListBox::Change);
    const QString root = QDir::cleanPath(dir.path());

    struct Case {
        QString path;
        QString drive;
    };
    const Case cases[] = {
        {root + "/archivio/2024/", root + "/archivio"},
        {root + "/archiviox", root},   // a name that only starts like a mount point
        {root, root},
        {"/usr/lib", "/"},
    };
    for (const Case &c : cases) {
        box.setDrive(c.path);
        EXPECT_EQ(box.Drive(), c.drive) << c.path.toStdString();
    }

    // Change is raised three times for the four paths: to archivio, to root, then to "/". The
    // third path stays on root and raises nothing.
    EXPECT_EQ(ui::DriveListBox().Drive(), "/") << "a new list starts on the current folder's volume";
    EXPECT_EQ(box.ListCount(), 3);
    // A volume's label follows its path in brackets; a volume without one shows the bare path.
    EXPECT_EQ(box.List(1), root + " [DATI]");
    EXPECT_EQ(box.List(2), root + "/archivio");
    EXPECT_EQ(changes.count(), 3) << "the same volume again is no change";
    // A relative path lies on no volume, and three entries make index 3 the first one out of
    // range. Both are refused before the selection changes.
    EXPECT_EQ(errorNumberOf([&] { box.setDrive("relativo/cartella"); }), 68);
    EXPECT_EQ(errorNumberOf([&] { box.setListIndex(3); }), ui::uiErrInvalidPropertyValue);
    EXPECT_EQ(box.Drive(), "/") << "a refused drive changes nothing";
}

TEST_F(DriveListTest, TheUserChoosesAVolumeFromTheKeyboard)
{
    ui::DriveListBox box;
    box.setDrive("/");
    box.show();
    ui::testing::settle();
    // Attached after setDrive, so only the key press is counted.
    QSignalSpy changes(&box, &ui::DriveListBox::Change);
    auto *combo = box.findChild<QComboBox *>();
    combo->setFocus();

    QTest::keyClick(combo, Qt::Key_Down);

    EXPECT_EQ(box.ListIndex(), 1);
    EXPECT_EQ(box.Drive(), QDir::cleanPath(dir.path()));
    EXPECT_EQ(changes.count(), 1);
}

// Runs against the machine's real volumes, so it checks only what holds on any such system and no
// particular mount.
TEST(DriveList, TheSystemsVolumesHoldTheRootAndAFolderAsEachRoot)
{
    const auto volumes = ui::mountedVolumes();

    ASSERT_FALSE(volumes.empty());
    EXPECT_TRUE(std::any_of(volumes.begin(), volumes.end(), [](const ui::Volume &v) { return v.rootPath == "/"; }));
    for (const ui::Volume &v : volumes) EXPECT_TRUE(QFileInfo(v.rootPath).isDir()) << v.rootPath.toStdString();
}

// ShowOpen and ShowSave ask through the installed prompts. The recorder keeps each request and
// gives back the prepared answer, so no dialog appears and nothing waits for a user.
class CommonDialogTest : public ::testing::Test {
protected:
    void SetUp() override { ui::setPrompts(prompts); }
    void TearDown() override { ui::setPrompts(nullptr); }
    std::shared_ptr<ui::RecordingPrompts> prompts = std::make_shared<ui::RecordingPrompts>();
};

TEST_F(CommonDialogTest, TheRequestCarriesTheMembersAndTheAnswerFillsFileName)
{
    ui::CommonDialog cdlg;
    cdlg.setFileName("/dati/immagini/*.*");
    cdlg.setFilter("tutti i files|*.*");
    cdlg.setFlags(ui::cdlOFNHideReadOnly | ui::cdlOFNNoValidate | ui::cdlOFNPathMustExist);
    cdlg.setCancelError(true);
    // The answer has to be prepared before ShowOpen, which returns only when it has one. Its parts
    // are the acceptance, the chosen files and the filter index.
    prompts->answerFileDialog({true, {"/dati/immagini/logo.png"}, 1});

    cdlg.ShowOpen();

    ASSERT_EQ(prompts->fileDialogs().size(), 1u);
    const auto &asked = prompts->fileDialogs()[0];
    EXPECT_EQ(asked.kind, ui::FileDialogRequest::Kind::Open);
    EXPECT_EQ(asked.fileName, "/dati/immagini/*.*");
    EXPECT_EQ(asked.filter, "tutti i files|*.*");
    // The flags above include PathMustExist but not FileMustExist, so the request must not demand
    // an existing file.
    EXPECT_FALSE(asked.fileMustExist);
    EXPECT_EQ(cdlg.FileName(), "/dati/immagini/logo.png");
    EXPECT_EQ(cdlg.FileTitle(), "logo.png");
}

TEST_F(CommonDialogTest, CancelRaises32755OnlyWithCancelErrorAndKeepsFileName)
{
    ui::CommonDialog cdlg;
    cdlg.setFileName("fattura.xml");

    // With no answer prepared the recorder cancels. CancelError is still off, so this first call
    // returns without an error, and the same call raises one once it is on.
    cdlg.ShowSave();
    cdlg.setCancelError(true);
    const int raised = errorNumberOf([&] { cdlg.ShowSave(); });
    cdlg.setFlags(ui::cdlOFNAllowMultiselect | ui::cdlOFNExplorer | ui::cdlOFNFileMustExist);
    prompts->answerFileDialog({true, {"/dati/a.xml", "/dati/b.xml"}, 2});
    cdlg.ShowOpen();

    EXPECT_EQ(raised, ui::uiErrCancel);
    EXPECT_EQ(prompts->fileDialogs().size(), 3u);
    EXPECT_TRUE(prompts->fileDialogs()[2].multiSelect);
    EXPECT_TRUE(prompts->fileDialogs()[2].fileMustExist);
    // Several files come back as one string: the folder, then each bare name, separated by null
    // characters. It is joined from QChar(0) because a null inside a plain literal would end it
    // early.
    EXPECT_EQ(cdlg.FileName(), QString("/dati") + QChar(0) + "a.xml" + QChar(0) + "b.xml");
    EXPECT_EQ(cdlg.FilterIndex(), 2);
}

} // namespace
