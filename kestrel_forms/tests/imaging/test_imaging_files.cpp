// The image manager's file rules: compositions, the next file's name with
// its numbering and limits, and the custom editor's command, started for
// real on a file whose name would be a command to a shell.

#include "kestrel_forms/devices/imaging/modImagingFiles.h"

#include "com/ComError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace modImagingFiles;

namespace {

// The fixture gives each test an empty temporary folder that is deleted with the fixture, and
// touch() puts files there to occupy numbers or names. The naming tests go through next(), which
// works out from the joined path whether the pattern is a composition, then hands folder, pattern,
// source and format to NewImageFileName. The answer comes back in two ways: the returned path, and
// the format code rewritten through the reference. A refusal arrives as a com::ComError. The
// editor tests split a command line first and hand the resulting program and arguments to
// StartEditor, without any shell in between.
class ImagingFiles : public ::testing::Test {
protected:
    void touch(const QString &name)
    {
        // The file stays empty, since only its name matters, and it is closed when f goes out of
        // scope. A failed assertion here leaves touch() alone; the calling test goes on and is
        // marked as failed.
        QFile f(m_dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QString folder() const { return m_dir.path(); }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // The format is both input and output: it supplies the extension when the pattern has none of
    // its own, and is overwritten when the pattern or the source names another format.
    QString next(const QString &pattern, int32_t &format, const QString &source = {}) const
    {
        return NewImageFileName(folder(), pattern, IsComposition(folder() + QLatin1Char('/') + pattern), source,
                                format, true);
    }
    QTemporaryDir m_dir;
};

} // namespace

TEST(ImagingPaths, CompositionsAreTheWildcardPatternsThatNumberFiles)
{
    const struct {
        const char *path;
        bool composition, namesAFile;
    } cases[] = {
        {"/img/IMG_*.*", true, true}, {"/img/*.jpg", true, true},    {"/img/IMG_*", true, true},
        {"/img/IMG_1.*", false, true}, {"/img/IMG_1.jpg", false, true}, {"/img/*", true, false},
        {"/img/", false, false},      {"/img/**", false, false},
    };
    for (const auto &c : cases) {
        const QString p = QString::fromUtf8(c.path);
        EXPECT_EQ(IsComposition(p), c.composition) << c.path;
        EXPECT_EQ(NamesAFile(p), c.namesAFile) << c.path;
    }
}

TEST_F(ImagingFiles, ACompositionTakesTheNextFreeNumberWhateverTheExtension)
{
    int32_t format = 1;
    EXPECT_EQ(next(QStringLiteral("IMG_*.*"), format), path(QStringLiteral("IMG_00.jpg")));
    touch(QStringLiteral("IMG_00.jpg"));
    touch(QStringLiteral("IMG_01.png"));    // another extension blocks the number too
    EXPECT_EQ(next(QStringLiteral("IMG_*.*"), format), path(QStringLiteral("IMG_02.jpg")));
    // next() creates no file, so 02 is still free. Changing the code from 1 to 4 changes the
    // extension only, not the number.
    format = 4;
    EXPECT_EQ(next(QStringLiteral("IMG_*.*"), format), path(QStringLiteral("IMG_02.png")));
    EXPECT_EQ(format, 4);
}

TEST_F(ImagingFiles, APatternsOwnExtensionIsKeptAndNamesTheFormat)
{
    // Starting from 0, a code the table of formats does not use, proves that the 1 below comes
    // from the .jpeg extension.
    int32_t format = 0;
    EXPECT_EQ(next(QStringLiteral("SCAN_*.jpeg"), format), path(QStringLiteral("SCAN_00.jpeg")));
    EXPECT_EQ(format, 1);
    format = 1;
    EXPECT_EQ(next(QStringLiteral("SCAN_*.tif"), format), path(QStringLiteral("SCAN_00.tif")));
    EXPECT_EQ(format, 3);
    // A name and a final asterisk: numbered names without extension.
    touch(QStringLiteral("DOC00"));
    EXPECT_EQ(next(QStringLiteral("DOC*"), format), path(QStringLiteral("DOC01")));
}

TEST_F(ImagingFiles, AHundredImagesFillAComposition)
{
    // The number is padded to two digits, so 7 gives IMG_07.jpg, and the loop takes all the names
    // from 00 to 99.
    for (int i = 0; i < 100; ++i) touch(QStringLiteral("IMG_%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
    int32_t format = 1;
    try {
        next(QStringLiteral("IMG_*.*"), format);
        ADD_FAILURE() << "no error";
    } catch (const com::ComError &e) {
        EXPECT_EQ(e.description(),
                  QStringLiteral("[IMG_*.*] \rNon puoi impostare più di 100 immagini nella stessa composizione..."));
    }
}

TEST_F(ImagingFiles, AFileFromElsewhereKeepsItsNameInTheFolder)
{
    int32_t format = 1;
    // A pattern whose head has no dot: the name, behind the head, unnumbered.
    EXPECT_EQ(next(QStringLiteral("IMG_*.*"), format, QStringLiteral("/other/doc.png")), path(QStringLiteral("IMG_doc.png")));
    EXPECT_EQ(format, 4);
    // The source already begins with the head, though in lower case, so IMG_ is not put in front a
    // second time and the name keeps its own case.
    EXPECT_EQ(next(QStringLiteral("IMG_*.*"), format, QStringLiteral("/other/img_doc.png")),
              path(QStringLiteral("img_doc.png")));
    // A single file: the source's own name.
    EXPECT_EQ(next(QStringLiteral("photo.jpg"), format, QStringLiteral("/other/p.bmp")), path(QStringLiteral("p.bmp")));
    EXPECT_EQ(format, 2);
}

TEST_F(ImagingFiles, ASingleFileAlreadyThereCannotBeNamedAgain)
{
    touch(QStringLiteral("photo.jpg"));
    int32_t format = 1;
    try {
        // Code 1 turns photo.* into photo.jpg, which exists. Without a numbering asterisk there is
        // no next name to try, so the call must throw.
        next(QStringLiteral("photo.*"), format);
        ADD_FAILURE() << "no error";
    } catch (const com::ComError &e) {
        EXPECT_EQ(e.description(), QStringLiteral("[photo.jpg] \rFile dell'immagine già presente..."));
    }
}

TEST_F(ImagingFiles, ANewFileStaysInTheFolderWhateverPathItsNameCameWith)
{
    struct Case {
        const char *pattern, *source, *name;  // name: the file made in the folder; none: refused
    };
    // Both kinds of slash count as separators, whatever the platform. In the third row the source
    // shrinks to doc.png and then gets the head IMG_; in the last row nothing usable as a file
    // name is left.
    const Case cases[] = {
        // A stored row's name that holds a path of the other kind.
        {"foto\\../../fuori.jpg", "", "fuori.jpg"},
        {"foto/..\\fuori.jpg", "", "fuori.jpg"},
        // A source whose name holds one: only its last part comes in.
        {"IMG_*.*", "/altrove/a\\b/../../doc.png", "IMG_doc.png"},
        {"..", "", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pattern);
        int32_t format = 1;
        try {
            const QString made = next(QString::fromUtf8(c.pattern), format, QString::fromUtf8(c.source));
            // Reaching this line means a name was made, so a row that expects a refusal fails here
            // and shows that name.
            ASSERT_TRUE(c.name) << made.toStdString();
            EXPECT_EQ(made, path(QString::fromUtf8(c.name)));
        } catch (const com::ComError &e) {
            EXPECT_FALSE(c.name) << e.description().toStdString();
            EXPECT_EQ(e.number(), 52);
        }
    }
}

TEST(ImagingEditor, TheCommandIsTakenApartAtTheProgramsEnd)
{
    const QString img = QStringLiteral("/img/IMG 00.jpg");
    // The image path contains a space and must still arrive as one argument. Quotes around the
    // program are dropped, .exe ends the program even without a space after it, and a command
    // without %IMG gets no file added.
    const struct {
        const char *command;
        const char *program;
        QStringList arguments;
    } cases[] = {
        {"MSPAINT.EXE %IMG", "MSPAINT.EXE", {img}},
        {"\"/opt/my editor/edit\" --open %IMG", "/opt/my editor/edit", {QStringLiteral("--open"), img}},
        {"gimp -n %IMG", "gimp", {QStringLiteral("-n"), img}},
        {"/usr/bin/viewer.exe%IMG", "/usr/bin/viewer.exe", {img}},
        {"kolourpaint", "kolourpaint", {}},
        {"display --file=%IMG", "display", {QStringLiteral("--file=/img/IMG 00.jpg")}},
    };
    for (const auto &c : cases) {
        const std::optional<EditorCommand> cmd = SplitEditorCommand(QString::fromUtf8(c.command), img);
        ASSERT_TRUE(cmd.has_value()) << c.command;
        EXPECT_EQ(cmd->program, QString::fromUtf8(c.program)) << c.command;
        EXPECT_EQ(cmd->arguments, c.arguments) << c.command;
    }
    EXPECT_FALSE(SplitEditorCommand(QStringLiteral("   "), img).has_value());
}

TEST_F(ImagingFiles, AFileNameIsNeverACommand)
{
    // A name that a shell would take for two commands.
    const QString hostile = path(QStringLiteral("a\" b; touch PWNED ;\".jpg"));
    {
        // The inner block closes the file before the copy starts, so all seven bytes are on disk
        // when the other process reads them.
        QFile f(hostile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("picture");
    }
    const std::optional<EditorCommand> cmd =
        SplitEditorCommand(QStringLiteral("/bin/cp %IMG ") + path(QStringLiteral("copy.jpg")), hostile);
    ASSERT_TRUE(cmd.has_value());
    ASSERT_TRUE(StartEditor(*cmd));
    // The program runs on its own after StartEditor returns, so the size is polled. A new
    // QFileInfo each time avoids a cached size, and 7 is the full length of "picture".
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(path(QStringLiteral("copy.jpg"))).size() == 7, 10000);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("PWNED"))));
    // A touch started by a shell would use a relative name, so the working directory is checked as
    // well as the temporary folder.
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("PWNED"))));
    EXPECT_FALSE(StartEditor({path(QStringLiteral("no-such-editor")), {}}));
}
