/*
 * Runs the path and file helpers of modOSWinUtil and compares their answers with tables of
 * expected results and with what is then on disk. The Paths tests work on strings whose files need
 * not exist, while the tests on the Files fixture make real files in a temporary folder. They lay
 * down and inspect content with ostest::writeBytes and ostest::readBytes, so a fault in the
 * helpers under test cannot hide itself. A raised error is mostly taken as a number through
 * ostest::errorNumberOf, where 0 means that nothing was raised.
 */
#include "os/modOSWinUtil.h"

#include "com/ComError.h"
#include "com/Variant.h"

#include <QDir>
#include <QFile>

#include "OsTestSupport.h"

using com::Variant;

namespace {

// gtest builds a new fixture object for each test, so no test sees another's files. QTemporaryDir
// deletes the folder and its content when the object goes.
class Files : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so nothing is written through a
    // folder that could not be made.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Joins the name to the folder without making or checking anything; a name such as "a/b/c"
    // gives a nested path whose folders may be missing.
    QString path(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

} // namespace

TEST(Paths, AReceivedNameKeepsOnlyItsLastComponentAndANameOfNoFileIsRefused)
{
    // Both kinds of slash separate, in any mix: "a\b/c.pdf" and "a/b\c.pdf" both give "c.pdf". An
    // empty expected name marks a refusal: what follows the last separator is nothing, "." or
    // "..".
    struct Case { const char *given; const char *name; };
    constexpr Case cases[] = {
        {"docs\\../../fuori.txt", "fuori.txt"}, {"..\\x", "x"},       {"/etc/x", "x"},
        {"a\\b/c.pdf", "c.pdf"},               {"a/b\\c.pdf", "c.pdf"}, {"fattura FD77.pdf", "fattura FD77.pdf"},
        {"", ""},                             {".", ""},              {"..", ""},
        {"docs\\..", ""},                     {"docs/.", ""},         {"cartella/", ""},
    };
    // A NUL would cut the name where the file system reads it: "ok" in
    // place of "ok\0.txt", "fattura.xml" in place of "fattura.xml\0.pdf".
    const QString withNul[] = {QStringLiteral("ok") + QChar(u'\0') + QStringLiteral(".txt"),
                               QStringLiteral("docs/fattura.xml") + QChar(u'\0') + QStringLiteral(".pdf")};
    // These names are built as QString because a char pointer, as in the table above, would end at
    // the NUL and lose the very part under test.
    for (const QString &given : withNul) {
        EXPECT_EQ(modOSWinUtil::ReceivedFileName(given), QString());
        try {
            modOSWinUtil::ReceivedFilePath(QStringLiteral("/dati/arrivo"), given);
            ADD_FAILURE() << "a path given for a name with a NUL";
        } catch (const com::ComError &e) {
            EXPECT_EQ(e.number(), 52);
        }
    }
    for (const Case &c : cases) {
        const QString given = QString::fromUtf8(c.given);
        EXPECT_EQ(modOSWinUtil::ReceivedFileName(given), QString::fromUtf8(c.name)) << c.given;
        // A name that is left must be joined to the folder; the rows that go past this block are
        // the refused ones, for which a path must not come back at all.
        if (*c.name) {
            EXPECT_EQ(modOSWinUtil::ReceivedFilePath(QStringLiteral("/dati/arrivo"), given),
                      QStringLiteral("/dati/arrivo/") + QString::fromUtf8(c.name));
            continue;
        }
        // ADD_FAILURE is reached only when the call returns; without it a call that raised nothing
        // would pass unnoticed.
        try {
            modOSWinUtil::ReceivedFilePath(QStringLiteral("/dati/arrivo"), given);
            ADD_FAILURE() << "a path given for " << c.given;
        } catch (const com::ComError &e) {
            EXPECT_EQ(e.number(), 52);
            // The message quotes the name as it was received, not what was left of it: for
            // "docs\.." it ends with ": [docs\..]".
            EXPECT_TRUE(e.description().endsWith(QStringLiteral(": [") + given + QLatin1Char(']'))) << e.description().toStdString();
        }
    }
}

TEST(Paths, NamesFoldersAndJoins)
{
    // The cut is at the last separator of either kind, which goes to neither part: "a/b\c" gives
    // "c" and "a/b". A path that ends in a separator has a folder and no name.
    struct NameCase { const char *path; const char *name; const char *folder; };
    constexpr NameCase names[] = {
        {"a/b\\c", "c", "a/b"},          {"C:\\Data\\x.txt", "x.txt", "C:\\Data"}, {"/home/u/x.sqlite", "x.sqlite", "/home/u"},
        {"name.txt", "name.txt", ""},    {"dir/", "", "dir"},                    {"", "", ""},
    };
    for (const NameCase &c : names) {
        EXPECT_EQ(modOSWinUtil::ExtractFileName(QString::fromUtf8(c.path)), QString::fromUtf8(c.name)) << c.path;
        EXPECT_EQ(modOSWinUtil::ExtractFilePath(QString::fromUtf8(c.path)), QString::fromUtf8(c.folder)) << c.path;
    }

    // A given extension replaces everything from the first dot of the name, so "report.old.txt"
    // with "pdf" becomes "report.pdf" and not "report.old.pdf". The dot is put in by the function,
    // hence "name..htm" for ".htm": callers pass the extension without it. A separator is added
    // only where the folder does not end in one.
    struct JoinCase { const char *folder; const char *name; const char *extension; const char *expected; };
    constexpr JoinCase joins[] = {
        {"/data", "report.old.txt", "pdf", "/data/report.pdf"},
        {"/data", "report.old.txt", "", "/data/report.old.txt"},
        {"/data/", "x.txt", "", "/data/x.txt"},
        {"C:\\Data\\", "x.txt", "", "C:\\Data\\x.txt"},
        {"", "name", "htm", "name.htm"},
        {"/data", "name", ".htm", "/data/name..htm"},
    };
    for (const JoinCase &c : joins) {
        EXPECT_EQ(modOSWinUtil::BuildFilePath(QString::fromUtf8(c.folder), QString::fromUtf8(c.name),
                                              QString::fromUtf8(c.extension)),
                  QString::fromUtf8(c.expected));
    }

    const QString program = QStringLiteral("/opt/quorvik");
    // With no path the answer is the program's folder with a slash at its end, so a file name can
    // be put straight after it.
    EXPECT_EQ(modOSWinUtil::ResolveAppPath(QString(), program), QStringLiteral("/opt/quorvik/"));
    EXPECT_EQ(modOSWinUtil::ResolveAppPath(QStringLiteral("logo.png"), program), QStringLiteral("/opt/quorvik/logo.png"));
    // Paths rooted in the Unix or the Windows way come back unchanged, backslashes included.
    for (const char *rooted : {"/etc/x", "\\x", "C:\\x"})
        EXPECT_EQ(modOSWinUtil::ResolveAppPath(QString::fromUtf8(rooted), program), QString::fromUtf8(rooted));
}

TEST_F(Files, CreateFileFoldersMakesEveryMissingFolderOfTheFolderPart)
{
    const QString file = path(QStringLiteral("a/b/c/file.txt"));

    // The last component counts as the file's name: "a/b/c" is made, "file.txt" is not.
    EXPECT_TRUE(modOSWinUtil::CreateFileFolders(file, true));

    EXPECT_TRUE(QFileInfo(path(QStringLiteral("a/b/c"))).isDir());
    EXPECT_FALSE(QFileInfo::exists(file));
    // A bare name has no folder part, so there is nothing to make and the call succeeds.
    EXPECT_TRUE(modOSWinUtil::CreateFileFolders(QStringLiteral("bare-name.txt"), true));
    EXPECT_TRUE(modOSWinUtil::CreateFileFolders(file, true)) << "everything exists already";
}

TEST_F(Files, CreateFileFoldersWhereNoFolderCanBeMadeRaisesOrAnswersFalse)
{
    // A file where a folder should be: nobody, not even the superuser, makes
    // a folder of its name, nor a folder inside it.
    ostest::writeBytes(path(QStringLiteral("locked")), "a file");
    const QString file = path(QStringLiteral("locked/new/deeper/file.txt"));

    EXPECT_EQ(ostest::errorNumberOf([&] { modOSWinUtil::CreateFileFolders(file, true); }), 75);

    // With false as second argument the failure comes back in the answer and these two strings.
    // The folder named is the first that stopped the work, here "locked" and not "locked/new".
    QString failed, why;
    EXPECT_FALSE(modOSWinUtil::CreateFileFolders(file, false, &failed, &why));
    EXPECT_EQ(failed, path(QStringLiteral("locked")));
    EXPECT_EQ(why, com::errorText(75));
    EXPECT_FALSE(QFileInfo(path(QStringLiteral("locked"))).isDir());
}

TEST_F(Files, CreateFileFoldersInAnUnwritableFolderRaisesPermissionDenied)
{
    const QString file = ostest::unwritableFolder(dir) + QStringLiteral("/quorvik-new/sub/x.txt");

    EXPECT_EQ(ostest::errorNumberOf([&] { modOSWinUtil::CreateFileFolders(file, true); }), com::vbErrPermissionDenied);

    QString failed, why;
    EXPECT_FALSE(modOSWinUtil::CreateFileFolders(file, false, &failed, &why));
    // Asking for the unwritable folder again gives the same path, since mkpath accepts a folder
    // that exists and the permissions are set to the same value.
    EXPECT_EQ(failed, ostest::unwritableFolder(dir) + QStringLiteral("/quorvik-new")) << "the first folder that could not be made";
    EXPECT_EQ(why, com::errorText(com::vbErrPermissionDenied));
    EXPECT_FALSE(QFileInfo::exists(failed));
}

TEST_F(Files, AttributesOfFilesAndFolders)
{
    ostest::writeBytes(path(QStringLiteral("plain.txt")), "x");
    ostest::writeBytes(path(QStringLiteral("locked.txt")), "x");
    QFile::setPermissions(path(QStringLiteral("locked.txt")), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    ostest::writeBytes(path(QStringLiteral(".dotted")), "x");
    QDir().mkpath(path(QStringLiteral("folder")));

    // Mask 0 asks only whether the path exists, so a folder passes too. A mask of several bits is
    // met by one of them: 17 is 16 + 1, and "locked.txt" meets it through 1 although 16 fails for
    // a plain file. A leading dot does not make a file answer to 2.
    struct Case { const char *name; int mask; bool expected; };
    constexpr Case cases[] = {
        {"plain.txt", 0, true},   {"plain.txt", 16, false}, {"plain.txt", 1, false}, {"plain.txt", 32, true},
        {"locked.txt", 1, true},  {"locked.txt", 17, true}, {"folder", 16, true},    {"folder", 0, true},
        {"folder", 1, false},     {".dotted", 2, false},    {"missing", 0, false},   {"missing", 16, false},
        {"", 0, false},
    };
    for (const Case &c : cases) {
        // Passing the empty name through path() would give the temporary folder itself, which
        // exists, and the row would no longer test an empty path.
        const QString p = *c.name ? path(QString::fromUtf8(c.name)) : QString();
        EXPECT_EQ(modOSWinUtil::FileExists(p, c.mask), c.expected) << c.name << " mask " << c.mask;
    }
}

TEST_F(Files, CreateFileFoldersNeverMakesTheServerOfANetworkPath)
{
    // "//server" would be the root's "server" folder here: it must not be tried.
    QString failed;
    EXPECT_FALSE(modOSWinUtil::CreateFileFolders(QStringLiteral("\\\\quorvik-no-server\\share\\x.txt"), false, &failed));
    // The path comes back with forward slashes, and server and share are named together as the
    // first folder that failed.
    EXPECT_EQ(failed, QStringLiteral("//quorvik-no-server/share"));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/quorvik-no-server")));
}

TEST_F(Files, WriteFileDataReplacesExactlyAndAppendsLines)
{
    const QString file = path(QStringLiteral("out.txt"));
    // The old content is longer than the new, so a write without truncation would show as
    // "abcolder and longer content".
    ostest::writeBytes(file, "an older and longer content");

    modOSWinUtil::WriteFileData(file, Variant(QStringLiteral("abc")), false);
    EXPECT_EQ(ostest::readBytes(file), QByteArray("abc"));

    // Appending ends the text with CR LF, while replacing adds nothing. The line end comes after
    // the new text, so the earlier "abc" runs into it.
    modOSWinUtil::WriteFileData(file, Variant(QStringLiteral("abc")), true);
    EXPECT_EQ(ostest::readBytes(file), QByteArray("abcabc\r\n"));

    // The size 3 must be given, as the literal starts with a NUL and would otherwise count as
    // empty. The bytes go to the file without any text encoding.
    modOSWinUtil::WriteFileData(file, Variant(com::SafeArray::fromBytes(QByteArray("\x00\x01\xFF", 3))), false);
    EXPECT_EQ(ostest::readBytes(file), QByteArray("\x00\x01\xFF", 3));
}

TEST_F(Files, WriteFileDataRaisesWhatTheLibrarysTextWriterIgnores)
{
    const QString nowhere = path(QStringLiteral("no/such/folder/out.txt"));

    EXPECT_EQ(ostest::errorNumberOf([&] { modOSWinUtil::WriteFileData(nowhere, Variant(QStringLiteral("abc")), false); }),
              com::vbErrPathNotFound);
    EXPECT_EQ(ostest::errorNumberOf([&] { modOSWinUtil::WriteFileData(nowhere, Variant(QStringLiteral("abc")), true); }),
              com::vbErrPathNotFound);
    // The same path and text raise nothing here: a caller that must learn of a failed write needs
    // WriteFileData.
    EXPECT_EQ(ostest::errorNumberOf([&] { modOSWinUtil::WriteTextFile(nowhere, Variant(QStringLiteral("abc")), false); }), 0);
}

TEST_F(Files, ReadFileBytesAndText)
{
    const QString file = path(QStringLiteral("in.bin"));
    // A lone E9 at the end is not valid UTF-8, so the text reader has to take one byte as one
    // character to get "é".
    ostest::writeBytes(file, QByteArray("Perch\xE9", 6));
    EXPECT_EQ(modOSWinUtil::ReadFileBytes(file), QByteArray("Perch\xE9", 6));
    EXPECT_EQ(modOSWinUtil::ReadFileText(file), QStringLiteral("Perché"));

    const QString empty = path(QStringLiteral("empty.bin"));
    ostest::writeBytes(empty, QByteArray());
    // An empty file is an error for the byte reader but an empty text for the text reader, so
    // callers of the first must expect the raise.
    EXPECT_EQ(ostest::errorNumberOf([&] { modOSWinUtil::ReadFileBytes(empty); }), com::vbErrInputPastEnd);
    EXPECT_EQ(modOSWinUtil::ReadFileText(empty), QString());
    EXPECT_EQ(ostest::errorNumberOf([&] { modOSWinUtil::ReadFileBytes(path(QStringLiteral("none"))); }),
              com::vbErrFileNotFound);
}

TEST_F(Files, LongAndShortNames)
{
    EXPECT_EQ(modOSWinUtil::GetShortPath(dir.path()), dir.path());
    EXPECT_EQ(modOSWinUtil::GetLongFileName(dir.path()), dir.path());
    // A path that does not exist gives an empty answer instead of the path or an error.
    EXPECT_EQ(modOSWinUtil::GetLongFileName(path(QStringLiteral("missing"))), QString());
}
