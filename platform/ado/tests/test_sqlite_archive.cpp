// The archive file of the SQLite provider: which file a connection string
// names, a file deleted or replaced under an open connection, and archives
// on a folder or file that cannot be written.

#include "AdoTestSupport.h"

#include "ado/engine/Engine.h"
#include "ado/engine/Reach.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace ado;
using namespace adotest;
using com::ComError;

namespace {

// The path goes into the string as it is, unquoted, so a caller can append further keys after a
// semicolon or put URI text in it, as the refused strings below do.
QString sqliteString(const QString &dataSource)
{
    return QStringLiteral("Provider=SQLite;Data Source=") + dataSource;
}

// The mode is set before Open because it has to be in place when the file is opened. A failure
// leaves as the ComError that Open throws, and no connection is returned.
ConnectionPtr openArchive(const QString &connectionString, int mode = adModeUnknown)
{
    auto cn = Connection::create();
    cn->setMode(mode);
    cn->Open(connectionString);
    return cn;
}

// Reads column a of the first row, so it relies on t existing and holding a row, as makeArchive
// leaves it.
int valueOf(Connection &cn)
{
    return cn.Execute(QStringLiteral("SELECT a FROM t"))->Fields()->Item(0)->Value().toLong();
}

/// A new archive with one table t holding the row a = 1.
void makeArchive(const QString &path)
{
    // This goes straight to the engine because create must be set for a file that does not exist
    // yet. The connection is local, so it is gone before a caller copies or renames the file.
    ado::engine::OpenParams p;
    p.database = path;
    p.create = true;
    auto cn = ado::engine::openSqlite(p);
    cn->execute(QStringLiteral("CREATE TABLE t (a INT)"));
    cn->execute(QStringLiteral("INSERT INTO t VALUES (1)"));
}

/// Root passes over file permissions; while this lives the test's thread
/// gives that up, so that a read-only file or folder is read-only to it.
class WithoutPermissionOverride {
public:
    WithoutPermissionOverride()
    {
        syscall(SYS_capget, &m_header, m_saved);
        __user_cap_data_struct reduced[2];
        std::copy(std::begin(m_saved), std::end(m_saved), std::begin(reduced));
        // The capability's number picks the 32-bit word (cap / 32) and the bit within it (cap %
        // 32): CAP_FOWNER is 3, so bit 3 of word 0 is cleared. The permitted set keeps the bit,
        // without which the destructor could not raise it again.
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            reduced[cap / 32].effective &= ~(1u << (cap % 32));
        syscall(SYS_capset, &m_header, reduced);
    }
    ~WithoutPermissionOverride() { syscall(SYS_capset, &m_header, m_saved); }

private:
    // Pid 0 means the calling thread. Version 3 of the interface passes 64 capabilities as two
    // 32-bit structures, hence the arrays of two.
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
};

// Gives each test a folder of its own with a fresh archive in it, so a test may delete, replace or
// lock files without touching another's. The folder goes with the fixture.
class SqliteArchive : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("archivio.sqlite"));
        makeArchive(path);
    }

    QTemporaryDir dir;
    QString path;
};

} // namespace

TEST_F(SqliteArchive, TheDataSourceIsAPlainPathNamedOnce)
{
    struct Case {
        QString text;
        const char *why;
    };
    const QString uri = QStringLiteral("file:") + path;
    // Each entry would open some other file than the one meant, or leave it open which of two
    // names counts. A string is refused as a whole, not settled in favour of one of its names.
    const Case refused[] = {
        {sqliteString(uri + QStringLiteral("?mode=memory")), "an empty archive in memory"},
        {sqliteString(uri + QStringLiteral("?immutable=1")), "the archive without locking"},
        {sqliteString(uri), "a URI, not the folder \"file:\""},
        {sqliteString(dir.filePath(QStringLiteral("other.sqlite"))) + QStringLiteral(";Data Source=") + path,
         "two files"},
        {sqliteString(path) + QStringLiteral(";File=") + dir.filePath(QStringLiteral("other.sqlite")), "two files"},
        {QStringLiteral("Provider=SQLite;DSN=other;Data Source=") + path, "two names"},
        {QStringLiteral("Provider=SQLite;") + dir.filePath(QStringLiteral("other.sqlite")) + QStringLiteral(";Data Source=") + path,
         "a bare path and a data source"},
    };

    for (const Case &c : refused) {
        auto cn = Connection::create();
        errorOf([&] { cn->Open(c.text); });
        EXPECT_EQ(cn->State(), adStateClosed) << c.why << ": " << c.text.toStdString();
    }
    EXPECT_EQ(valueOf(*openArchive(sqliteString(path) + QStringLiteral(";Database=") + path)), 1)
        << "the same file twice names one file";
    // A refusal has to come before a file is opened with leave to create it: none of the strings
    // naming other.sqlite may leave that file behind.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("other.sqlite"))));
}

TEST_F(SqliteArchive, AWriteToAFileDeletedOrReplacedUnderTheConnectionIsRefused)
{
    const QString backup = dir.filePath(QStringLiteral("copia.sqlite"));
    ASSERT_TRUE(QFile::copy(path, backup));
    struct Case {
        const char *what;
        bool inTransaction;
        std::function<void()> fault;
    };
    // QFile::copy does not overwrite, so the restore copies beside the archive and renames over
    // it. After std::rename the path names the new file, while the open connection still holds the
    // old one.
    const Case cases[] = {
        {"deleted", false, [&] { QFile::remove(path); }},
        {"deleted in a transaction", true, [&] { QFile::remove(path); }},
        {"replaced by a restore", false, [&] {
             QFile::copy(backup, path + QStringLiteral(".new"));
             std::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(), QFile::encodeName(path).constData());
         }},
    };

    for (const Case &c : cases) {
        // The copy would fail if the file of the previous case were still there. The connection is
        // opened after it, so it is tied to the file the fault then takes away.
        QFile::remove(path);
        QFile::copy(backup, path);
        auto cn = openArchive(sqliteString(path));
        // In a transaction the update is still pending when the fault comes, and the commit has to
        // meet it. Otherwise the update is already committed and the next one meets it.
        if (c.inTransaction) cn->BeginTrans();
        cn->Execute(QStringLiteral("UPDATE t SET a = 2"));

        c.fault();
        const ComError e = errorOf([&] {
            if (c.inTransaction) cn->CommitTrans();
            else cn->Execute(QStringLiteral("UPDATE t SET a = 3"));
        });

        EXPECT_TRUE(e.description().contains(QStringLiteral("deleted or replaced"))) << c.what;
        EXPECT_FALSE(cn->InTransaction()) << c.what;
        cn->Close();
    }
}

// The archive's folder goes away under an open connection (a share or a
// medium gone) and comes back: the write meanwhile is refused as the
// archive out of reach, and the process hears it once; with the folder back
// the same connection writes again, and the process hears that too. A file
// replaced by a restore is no outage.
TEST_F(SqliteArchive, AnArchiveWhoseFolderWentAwayIsOutOfReachUntilItIsBack)
{
    const QString folder = dir.filePath(QStringLiteral("condivisa"));
    const QString away = dir.filePath(QStringLiteral("altrove"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/archivio.sqlite");
    makeArchive(file);
    auto cn = openArchive(sqliteString(file));
    std::vector<bool> heard;
    // The listener holds a reference to heard, a local, so it is taken off again below before the
    // test returns.
    ado::engine::setReachListener([&](bool reachable) { heard.push_back(reachable); });

    // Renaming the folder leaves the connection's file open and intact; just its path stops
    // leading there. Renaming it back brings the very same file under the path, which is why the
    // connection may go on.
    ASSERT_TRUE(QDir().rename(folder, away));
    const ComError first = errorOf([&] { cn->Execute(QStringLiteral("UPDATE t SET a = 2")); });
    const ComError second = errorOf([&] { cn->Execute(QStringLiteral("UPDATE t SET a = 3")); });
    EXPECT_TRUE(ado::engine::isUnreachableFailure(first.description())) << first.description().toStdString();
    EXPECT_TRUE(ado::engine::isUnreachableFailure(second.description()));
    EXPECT_TRUE(ado::engine::databaseUnreachable());
    EXPECT_EQ(heard, std::vector<bool>{false});

    ASSERT_TRUE(QDir().rename(away, folder));
    cn->Execute(QStringLiteral("UPDATE t SET a = 4"));
    EXPECT_FALSE(ado::engine::databaseUnreachable());
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    ado::engine::setReachListener(nullptr);
    // A second connection reads the value from the file at that path, which shows that the write
    // landed there and not in a file nobody can reach.
    EXPECT_EQ(valueOf(*openArchive(sqliteString(file))), 4);

    const QString copy = dir.filePath(QStringLiteral("copia.sqlite"));
    ASSERT_TRUE(QFile::copy(file, copy));
    // From here the path leads to a different file, though one exists there: the write must fail,
    // but not as an outage.
    std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(file).constData());
    const ComError restored = errorOf([&] { cn->Execute(QStringLiteral("UPDATE t SET a = 5")); });
    EXPECT_FALSE(ado::engine::isUnreachableFailure(restored.description())) << restored.description().toStdString();
    EXPECT_FALSE(ado::engine::databaseUnreachable());
}

TEST_F(SqliteArchive, AReadOnlyArchiveOpensForReading)
{
    struct Case {
        const char *what;
        bool fileReadOnly;
        bool folderReadOnly;
        bool copiedWhileOpen;  // still marked for a write-ahead log
    };
    const Case cases[] = {
        {"read-only file", true, false, false},
        {"read-only folder", false, true, false},
        {"read-only file and folder", true, true, false},
        {"copy taken while open, on a read-only folder", true, true, true},
    };

    for (const Case &c : cases) {
        const QString folder = dir.filePath(QString::fromLatin1(c.what).replace(QLatin1Char(' '), QLatin1Char('_')));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/archivio.sqlite");
        if (c.copiedWhileOpen) {
            auto open = openArchive(sqliteString(path));
            // The checkpoint moves the log's content into the main file, so copying that one file
            // takes the whole archive. The connection is still open during the copy.
            open->Execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            ASSERT_TRUE(QFile::copy(path, file));
        } else {
            ASSERT_TRUE(QFile::copy(path, file));
            openArchive(sqliteString(file))->Close();  // as the program opens it for work
        }
        if (c.fileReadOnly) QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        // Without write permission on the folder no journal or log file can be created beside the
        // archive. The execute bits stay, since without them the file could not be reached at all.
        if (c.folderReadOnly)
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);

        int value = 0;
        {
            // Lives just for the open and the read, so the permissions are changed back below with
            // the thread's full rights.
            WithoutPermissionOverride asAUser;
            // Caught here so that a failing case is reported by name, the folder still gets its
            // permissions back and the next cases run.
            try {
                value = valueOf(*openArchive(sqliteString(file), adModeRead));
            } catch (const ComError &e) {
                ADD_FAILURE() << c.what << ": " << e.description().toStdString();
            }
        }
        // The temporary folder could not be emptied at the end of the test if this one stayed
        // read-only.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        EXPECT_EQ(value, 1) << c.what;
    }
}
