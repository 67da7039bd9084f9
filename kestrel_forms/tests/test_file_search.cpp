/*
 * Exercises a file search against a small real folder tree, and the ordered collection that holds
 * its results. The fixture builds the tree anew for each test, and the tests run one or more
 * searches and read back order, names, sizes, attributes and dates. Results pile up in the search
 * object, so a second search adds to the first. The last two tests need no disk: one covers lookup
 * by position and by key with its errors, the other a plain value holder.
 */
#include "kestrel_forms/common/FileSearch.h"
#include "kestrel_forms/common/clsCounter.h"

#include "com/ComError.h"
#include "com/TextValues.h"

#include <QDateTime>
#include <QTimeZone>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "ui/testing/UiTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

using ui::testing::errorNumberOf;

namespace {

class FileSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The folder only.jpg itself matches *.jpg, so a search that took folders for files would
        // show up in the results. Four files lie directly in the root: a.jpg, b.JPG, notes.txt and
        // README.
        for (const char *name : {"a.jpg", "b.JPG", "notes.txt", "README", "sub/c.jpg", "sub/deeper/d.jpg", "sub/e.png",
                                 "only.jpg/inner.txt"})
            write(QString::fromLatin1(name), "data");
    }
    void write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        // Opening a file for writing does not create its folder, so names such as sub/deeper/d.jpg
        // need the path made first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QStringList names(kforms::Files &files)
    {
        // Keeps the collection's own order, which the depth-first test relies on.
        QStringList out;
        for (const auto &f : files) out << f->FileNameFull();
        return out;
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(FileSearchTest, SubfoldersFirstDepthFirstAndNeverFolders)
{
    kforms::FileSearch search;

    search.SearchFiles(dir.path(), QStringLiteral("*.jpg"), true);

    QStringList found = names(search.Files());
    // Within one folder by name, whatever the case; across folders, depth first.
    const QString root = dir.path() + QLatin1Char('/');
    ASSERT_EQ(found.size(), 4) << found.join(QLatin1Char(';')).toStdString();
    // The deepest folder's file, then its parent's; the root's own two last,
    // b.JPG among them since names match without regard to case, and the
    // folder only.jpg never.
    EXPECT_EQ(found.mid(0, 2), QStringList({root + QStringLiteral("sub/deeper/d.jpg"), root + QStringLiteral("sub/c.jpg")}));
    EXPECT_EQ(found.mid(2), QStringList({root + QStringLiteral("a.jpg"), root + QStringLiteral("b.JPG")}));
}

TEST_F(FileSearchTest, FieldsOfAFileAndSearchesAddingUp)
{
    write(QStringLiteral("big.bin"), QByteArray(1234, 'x'));
    kforms::FileSearch search;

    // This search and the next spell the folder with and without its final slash; both must lead
    // to the same file paths.
    search.SearchFilesEx(dir.path() + QLatin1Char('/'), QStringLiteral("big.bin"), false, false);
    search.SearchFiles(dir.path(), QStringLiteral("*.*"), false);

    kforms::Files &files = search.Files();
    const kforms::FilePtr big = files.Item(1);
    EXPECT_EQ(big->FileName(), QStringLiteral("big.bin"));
    EXPECT_EQ(big->FilePath(), dir.path() + QLatin1Char('/'));
    EXPECT_EQ(big->FileNameFull(), dir.path() + QStringLiteral("/big.bin"));
    EXPECT_EQ(big->FileSize(), 1234.0);
    EXPECT_EQ(big->FileAttributes() & kforms::FILE_ATTRIBUTE_ARCHIVE, kforms::FILE_ATTRIBUTE_ARCHIVE);
    // The file system may keep milliseconds while the split date gives whole seconds, so the
    // milliseconds are taken off before comparing: 10:20:30.750 becomes 10:20:30.000. Both sides
    // are in UTC.
    const QDateTime modified = QFileInfo(dir.filePath(QStringLiteral("big.bin"))).lastModified().toUTC();
    const com::DateParts p = com::splitDate(big->Modified());
    EXPECT_EQ(QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second), Qt::UTC),
              modified.addMSecs(-modified.time().msec()));
    // "*.*" takes names without a dot as well; the first search's file stays.
    EXPECT_EQ(files.Count(), 1 + 5) << names(files).join(QLatin1Char(';')).toStdString();
    EXPECT_TRUE(names(files).contains(dir.path() + QStringLiteral("/README")));
}

TEST_F(FileSearchTest, TheFolderMayEndInEitherSeparatorAndHiddenFilesAreFound)
{
    write(QStringLiteral(".hidden.jpg"), "data");

    for (const QString &given : {dir.path(), dir.path() + QLatin1Char('/'), dir.path() + QLatin1Char('\\')}) {
        kforms::FileSearch search;
        search.SearchFiles(given, QStringLiteral("*.jpg"), false);

        QStringList found;
        for (const auto &f : search.Files()) {
            found << f->FileName();
            EXPECT_EQ(f->FilePath(), dir.path() + QLatin1Char('/')) << given.toStdString();
            const bool hidden = f->FileName().startsWith(QLatin1Char('.'));
            EXPECT_EQ(bool(f->FileAttributes() & kforms::FILE_ATTRIBUTE_HIDDEN), hidden) << f->FileName().toStdString();
        }
        // Order is not the point here, so the names are sorted; the dot sorts before letters,
        // which puts .hidden.jpg first.
        found.sort(Qt::CaseInsensitive);
        EXPECT_EQ(found, QStringList({".hidden.jpg", "a.jpg", "b.JPG"})) << given.toStdString();
    }
}

TEST_F(FileSearchTest, MissingFolderAddsNothing)
{
    kforms::FileSearch search;
    // A folder that does not exist raises no error, even with subfolders asked for.
    search.SearchFiles(dir.filePath(QStringLiteral("none")), QStringLiteral("*"), true);
    EXPECT_EQ(search.Files().Count(), 0);
}

TEST(FilesCollection, PositionsKeysAndTheirErrors)
{
    kforms::Files files;
    files.Add(QStringLiteral("/x/a"), QStringLiteral("A"));
    // Added without a key, this one is reached by position only.
    files.Add(QStringLiteral("/x/b"));
    files.Add(QStringLiteral("/x/c"), QStringLiteral("C"));

    EXPECT_EQ(files.Item(com::Variant(QStringLiteral("C")))->FileNameFull(), QStringLiteral("/x/c"));
    EXPECT_EQ(files.Item(2)->FileNameFull(), QStringLiteral("/x/b"));
    EXPECT_EQ(files.Item(com::Variant(QStringLiteral("c")))->FileNameFull(), QStringLiteral("/x/c"))
        << "keys compare without regard to case";
    EXPECT_EQ(errorNumberOf([&] { files.Add(QStringLiteral("/x/d"), QStringLiteral("a")); }), com::vbErrKeyExists);
    // Also shows that the refused Add left nothing behind: with a fourth element stored, position
    // 4 would be valid.
    EXPECT_EQ(errorNumberOf([&] { files.Item(4); }), com::vbErrSubscript);
    EXPECT_EQ(errorNumberOf([&] { files.Item(QStringLiteral("Z")); }), com::vbErrInvalidCall);

    files.Remove(com::Variant(QStringLiteral("A")));
    EXPECT_EQ(files.Count(), 2);
    // Positions close up after a removal, so /x/b moves from 2 to 1.
    EXPECT_EQ(files.Item(1)->FileNameFull(), QStringLiteral("/x/b"));
}

TEST(Counter, KeepsWhatItIsGiven)
{
    kforms::clsCounter counter;
    EXPECT_EQ(counter.Value(), 0);
    EXPECT_EQ(counter.OldValue(), 0);
    EXPECT_TRUE(counter.ID().isEmpty() && counter.Tag().isEmpty());

    counter.setValue(-5);
    // The largest int32_t, 2147483647, must come back unchanged, as must the negative value above.
    counter.setOldValue(int32_t(0x7FFFFFFF));
    counter.setID(QStringLiteral("Vendite"));
    counter.settag(QStringLiteral("x"));

    EXPECT_EQ(counter.Value(), -5);
    EXPECT_EQ(counter.OldValue(), int32_t(0x7FFFFFFF));
    EXPECT_EQ(counter.ID(), QStringLiteral("Vendite"));
    EXPECT_EQ(counter.Tag(), QStringLiteral("x"));
}
