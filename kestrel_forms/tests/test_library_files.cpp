// Where the forms library's files live: its configuration file beside the
// object library's, the data folders, the check before a file is written
// into a folder named by a file field, and the names of help pages.

#include "kestrel_forms/common/modForm.h"
#include "kestrel_forms/common/modOSWinUtil.h"

#include "FormsTestSupport.h"

#include "database/clsKestrel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace {

// Gives each test a user's folders of its own and recorded prompts. The path of the object
// library's configuration file is held by clsKestrel beyond a single test, so it is cleared after
// each one; a path left behind would change where the forms library looks for its own file.
class LibraryFiles : public kftest::UserScope {
protected:
    void TearDown() override { clsKestrel::setConfigINIFilePath({}); }

    // Only joins the path and creates nothing, so a test can name a folder that must not exist
    // yet.
    QString under(const QString &relative) const { return QDir(folders.path()).filePath(relative); }
};

TEST_F(LibraryFiles, TheConfigurationFileLiesBesideTheObjectLibrarys)
{
    struct Case {
        QString objectLibraryFile;
        QString formsFile;
    };
    const Case cases[] = {
        {"/home/cassa/.config/quorvik/KestrelObjects.INI", "/home/cassa/.config/quorvik/KestrelForms.INI"},
        {"KestrelObjects.INI", "/KestrelForms.INI"}, // no folder at all: the separator alone stays
    };
    for (const Case &c : cases) {
        // The forms file is derived from this path on each call: the file name is replaced and the
        // folder kept. The path need not exist, as nothing is opened here.
        clsKestrel::setConfigINIFilePath(c.objectLibraryFile);
        EXPECT_EQ(modForm::GetConfigINIFile(), c.formsFile) << c.objectLibraryFile.toStdString();
    }
}

TEST_F(LibraryFiles, AFileFolderIsCheckedOnlyForRootedPathsAndMadeAtTheUsersRequest)
{
    const QString existing = under(QStringLiteral("archivio"));
    QDir().mkpath(existing);
    // An answer that is present means that exactly one question is expected. Without one the call
    // must return true in silence, either because the path is not rooted or because its folder is
    // there already. A path starting with two backslashes counts as rooted.
    struct Case {
        const char *what;
        QString path;
        std::optional<ui::VbMsgBoxResult> answer; // none: nothing is asked
        bool result;
        QString made; // a folder that exists afterwards
    };
    const Case cases[] = {
        {"an empty path", {}, std::nullopt, true, {}},
        {"one character", "x", std::nullopt, true, {}},
        {"a bare file name", "foto.jpg", std::nullopt, true, {}},
        {"a relative path", "immagini/foto.jpg", std::nullopt, true, {}},
        {"an existing folder", existing + "/foto.jpg", std::nullopt, true, {}},
        {"a missing folder the user wants", under("nuovo/a/b") + "/foto.jpg", ui::vbYes, true, under("nuovo/a/b")},
        {"a missing folder the user refuses", under("rifiutato") + "/foto.jpg", ui::vbNo, false, {}},
        {"a network path", "\\\\server\\dati\\foto.jpg", ui::vbNo, false, {}},
    };
    for (const Case &c : cases) {
        prompts->clear();
        // The answer has to be queued before the call, because the question is asked and answered
        // inside it.
        if (c.answer) prompts->answerMsgBox(*c.answer);

        EXPECT_EQ(modForm::EnsureFileFolder(c.path), c.result) << c.what;

        EXPECT_EQ(prompts->msgBoxes().size(), c.answer ? 1u : 0u) << c.what;
        // For nuovo/a/b none of the three levels exists beforehand, so this also shows that the
        // missing parents are made.
        if (!c.made.isEmpty()) EXPECT_TRUE(QFileInfo(c.made).isDir()) << c.what;
    }
    EXPECT_FALSE(QFileInfo::exists(under("rifiutato")));
}

TEST_F(LibraryFiles, TheQuestionNamesTheFolderAndAFailedCreationIsShownNotRaised)
{
    // A plain file stands where a parent folder is needed. Creating a folder below it fails
    // whatever rights the user running the tests has, which a write-protected folder would not
    // ensure.
    QFile blocker(under(QStringLiteral("occupato")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString folder = under(QStringLiteral("occupato/sotto"));
    prompts->answerMsgBox(ui::vbYes);

    const bool made = modForm::EnsureFileFolder(folder + QStringLiteral("/foto.jpg"));

    EXPECT_FALSE(made);
    // The first box is the question and the second the report of the failure. The error ends
    // there: the caller just gets false.
    ASSERT_EQ(prompts->msgBoxes().size(), 2u);
    const auto &question = prompts->msgBoxes()[0];
    EXPECT_EQ(question.prompt, "L'indirizzario (" + folder
                                   + ") non è presente...\r\rVUOI CREARLO ADESSO ?\r\rNOTA:\r"
                                     "Per cambiare l'indirizzario di base usare le apposite funzioni.");
    // The second button is No, so pressing Enter without reading does not create a folder.
    EXPECT_EQ(question.style, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    EXPECT_TRUE(prompts->msgBoxes()[1].prompt.startsWith("Errore in creazione indirizzario "));
}

TEST_F(LibraryFiles, TheDataFolderAndItsModuleSubfolder)
{
    const QString data = folders.dataFolder();

    EXPECT_EQ(modForm::GetDefaultDataFolder(), data);
    EXPECT_EQ(modForm::GetAppDataFolder(false, false), data);
    EXPECT_EQ(modForm::GetAppDataFolder(true, false), data + "/KestrelForms");
    // Asking for the module's subfolder also creates it, so a caller can write into the answer
    // directly.
    EXPECT_TRUE(QFileInfo(data + "/KestrelForms").isDir());
    EXPECT_EQ(modForm::GetFileInfoText(3), QString());
}

TEST_F(LibraryFiles, AModuleSubfolderThatCannotBeMadeFallsBackToTheLibrarysFolder)
{
    QFile blocker(under(QStringLiteral("dati")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Points the data folder at a plain file, so no subfolder can be made in it. The variable is
    // changed for this scope, and the check has to stay inside it.
    quorviktest::ScopedEnv data("XDG_DATA_HOME", under(QStringLiteral("dati")).toLocal8Bit());

    EXPECT_EQ(modForm::GetAppDataFolder(true, true), QFileInfo(kforms::modOSWinUtil::GetModuleFilePath()).absolutePath());
}

TEST(HelpPages, TheNameCarriesEachPartOrAllAndTheFileTakesTheExtension)
{
    struct Case {
        QString application, data, site, item, extension, folder;
        QString result;
    };
    // A part that is empty or made of blanks is written as ALL. The site is the one part given in
    // the cases that use this name.
    const QString allButSite = "APP_##ALL# DATA_##ALL# SITE_#DataForm# ITEM_##ALL#";
    // An extension replaces whatever follows the last dot, or is added with a dot if there is
    // none. In "negozio.sqlite" that dot lies inside the data part, so the site and the item are
    // lost with it; without an extension the same name stays whole. An extension that brings its
    // own dot gives two, and a folder that already ends in a slash gets no second one.
    const Case cases[] = {
        {{}, {}, "DataForm", {}, "htm", {}, allButSite + ".htm"},
        {{}, {}, "DataForm", {}, ".htm", {}, allButSite + "..htm"},
        {"  ", " ", "DataForm", "   ", {}, {}, allButSite},
        {"Quorvik", "negozio.sqlite", "DataForm", "Articoli", "htm", {},
         "APP_#Quorvik# DATA_#negozio.htm"}, // the data part's dot cuts the name
        {"Quorvik", "negozio.sqlite", "Site", "Item", {}, {}, "APP_#Quorvik# DATA_#negozio.sqlite# SITE_#Site# ITEM_#Item#"},
        {{}, {}, "DataForm", {}, "htm", "/usr/share/quorvik/help", "/usr/share/quorvik/help/" + allButSite + ".htm"},
        {{}, {}, "DataForm", {}, {}, "/help/", "/help/" + allButSite},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(kforms::modOSWinUtil::GetHelpPageFileName(c.application, c.data, c.site, c.item, c.extension,
                                                            c.folder),
                  c.result)
            << c.result.toStdString();
    }
}

TEST(FormsWindowsUtilities, TheLibrarysOwnShare)
{
    // No build of the library sets its debug switch, and this is no Windows XP.
    EXPECT_FALSE(kforms::modOSWinUtil::IsDebugMode());
    EXPECT_FALSE(kforms::modOSWinUtil::IsWindowsXP());
    const QFileInfo module(kforms::modOSWinUtil::GetModuleFilePath());
    EXPECT_TRUE(module.isFile());
    EXPECT_EQ(module.fileName(), QStringLiteral("libKestrelForms.so")) << "the library's file, not the program's";
    // A path that does not exist gives an empty text, while an existing file gives its path back,
    // so the answer can serve as a test of existence.
    EXPECT_EQ(kforms::modOSWinUtil::GetLongFileName(QStringLiteral("/no/such/file.txt")), QString());
    EXPECT_EQ(kforms::modOSWinUtil::GetLongFileName(module.filePath()), module.filePath());
}

TEST(FormsWindowsUtilities, AWindowIsActivatedByItsExactTitle)
{
    QWidget shown, other;
    shown.setWindowTitle(QStringLiteral("Listino Prezzi"));
    other.setWindowTitle(QStringLiteral("Altra finestra"));
    other.show();
    shown.show();
    // The other window has to be active first, or the last check would pass without any activation
    // having taken place.
    other.activateWindow();
    QCoreApplication::processEvents();
    // Fatal, because the checks below mean nothing on a platform that did not carry out the
    // activation.
    ASSERT_EQ(QApplication::activeWindow(), &other);

    EXPECT_FALSE(kforms::modOSWinUtil::ActivateWindowByTitle(QStringLiteral("Nessuna finestra con questo titolo")));
    // The comparison minds case: a title that differs in its capitals alone finds no window.
    EXPECT_FALSE(kforms::modOSWinUtil::ActivateWindowByTitle(QStringLiteral("listino prezzi")));
    EXPECT_TRUE(kforms::modOSWinUtil::ActivateWindowByTitle(QStringLiteral("Listino Prezzi")));
    EXPECT_EQ(QApplication::activeWindow(), &shown);
}

} // namespace
