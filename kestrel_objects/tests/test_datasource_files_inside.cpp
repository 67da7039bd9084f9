// Whether a file's path lies inside a column's folder once every symbolic
// link along both is followed: links inside the folder to the outside and
// back, a folder reached through a link, links to nothing, parent steps,
// parts that do not exist yet.

#include "datasource/values/fileChecks_p.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using datasource::files::liesInside;

TEST(FilesInside, APathLiesInsideItsFolderWithEveryLinkFollowed)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString top = root.path();
    const auto at = [&](const char *relative) { return top + QLatin1Char('/') + QString::fromUtf8(relative); };
    ASSERT_TRUE(QDir().mkpath(at("real/folder/sub")));
    ASSERT_TRUE(QDir().mkpath(at("outside")));
    // The folder as a link elsewhere names it, and links inside it.
    ASSERT_TRUE(QFile::link(at("real/folder"), at("alias")));
    ASSERT_TRUE(QFile::link(at("outside"), at("real/folder/out")));
    ASSERT_TRUE(QFile::link(at("real/folder/sub"), at("real/folder/back")));
    ASSERT_TRUE(QFile::link(at("outside/missing"), at("real/folder/dangling")));
    ASSERT_TRUE(QFile::link(at("real/folder/sub/missing"), at("real/folder/danglingInside")));

    struct Case {
        const char *path, *folder;
        bool inside;
    } const cases[] = {
        {"real/folder/a.txt", "real/folder", true},
        {"real/folder/sub/new/a.txt", "real/folder", true},  // parts not there yet
        {"real/folder", "real/folder", false},               // the folder is no file of its own
        {"real/folder/a.txt", "real/folder/", true},
        {"real/folderX/a.txt", "real/folder", false},
        {"real/folder/../outside/a.txt", "real/folder", false},
        {"real/folder/sub/../a.txt", "real/folder", true},
        {"real/folder/out/a.txt", "real/folder", false},
        {"real/folder/back/a.txt", "real/folder", true},
        {"real/folder/dangling", "real/folder", false},
        {"real/folder/danglingInside", "real/folder", true},
        {"alias/a.txt", "real/folder", true},
        {"real/folder/a.txt", "alias", true},
        {"alias/a.txt", "alias", true},
        {"alias/out/a.txt", "alias", false},
        {"alias/../outside/a.txt", "alias", false},
        {"outside/a.txt", "real/folder/out", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.path) + " in " + c.folder);
        EXPECT_EQ(liesInside(at(c.path), at(c.folder)), c.inside);
    }
}

} // namespace
