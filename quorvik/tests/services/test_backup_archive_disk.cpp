// A file built beside another (a backup, or a working archive a restore
// fills table by table) is put in its place whole: on a disk that has no
// room for what SQLite still holds beside the file as it is closed, it is
// not put in place at all. Mounting the small disk needs root: elsewhere
// the test is skipped, saying so.

#include "quorvik/services/BackupArchive.h"

#include "connection/clsConnection.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <sys/mount.h>
#include <sys/statvfs.h>

namespace {

using namespace Qt::StringLiterals;

class BuiltOnASmallDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        m_disk = folder.filePath(u"disco"_s);
        ASSERT_TRUE(QDir().mkpath(m_disk));
        if (::mount("tmpfs", QFile::encodeName(m_disk).constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=4m,mode=0777")
            != 0)
            GTEST_SKIP() << "a small file system is mounted by root only (mount: " << std::strerror(errno) << ")";
        m_mounted = true;
    }
    void TearDown() override
    {
        if (m_mounted) ::umount2(QFile::encodeName(m_disk).constData(), MNT_DETACH);
    }
    qint64 diskLeft() const
    {
        struct statvfs s {};
        return ::statvfs(QFile::encodeName(m_disk).constData(), &s) == 0 ? qint64(s.f_bavail) * qint64(s.f_frsize) : 0;
    }
    void fillTheDiskBut(qint64 left)
    {
        QFile filler(m_disk + u"/riempitivo"_s);
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray block(4096, '\0');
        while (diskLeft() > left && filler.write(block) == block.size()) filler.flush();
    }
    void emptyTheDisk() { QFile::remove(m_disk + u"/riempitivo"_s); }
    /// The rows of the file; -1 when it cannot be read.
    static int rows(const QString &file)
    {
        try {
            const auto cn = quorvik::OpenBackupArchive(file, kratSingleUser);
            const int n = cn->ExecuteQueryDirect(u"SELECT COUNT(*) FROM Righe"_s)->Fields()->Item(0)->Value().toLong();
            cn->Disconnect(true);
            return n;
        } catch (const com::ComError &) {
            return -1;
        }
    }

    QTemporaryDir folder;
    QString m_disk;
    bool m_mounted = false;
};

} // namespace

// The file filled as a restore fills the archive it puts in place, the
// disk left with room for its rows but not, at every size, for the last
// checkpoint SQLite makes as the file is closed: those rows stay in the log
// beside the file. Put in place, the file is whole (the log taken in) or
// not put at all, the previous archive under the name as it was; put alone
// without its log it was an archive SQLite calls malformed.
TEST_F(BuiltOnASmallDisk, AFileWhoseLastCheckpointTheDiskRefusedIsPutInPlaceWholeOrNotAtAll)
{
    const QString target = m_disk + u"/Quorvik.sqlite"_s, built = target + u".partial"_s;
    int logsLeft = 0, put = 0;
    for (qint64 left = 256 * 1024; left <= 2048 * 1024; left += 64 * 1024) {
        SCOPED_TRACE("bytes left " + std::to_string(left));
        for (const QString &f : {target, target + u".OLD"_s, built}) quorvik::RemoveUnfinished(f);
        {
            const auto previous = quorvik::OpenBackupUnderConstruction(target);
            previous->ExecuteQueryDirect(u"CREATE TABLE Righe (Testo TEXT)"_s);
            previous->ExecuteQueryDirect(u"INSERT INTO Righe VALUES ('prima')"_s);
            previous->Disconnect(true);
        }
        const auto cn = quorvik::OpenBackupUnderConstruction(built);
        cn->ExecuteQueryDirect(u"CREATE TABLE Righe (Testo TEXT)"_s);
        ASSERT_NO_FATAL_FAILURE(fillTheDiskBut(left));
        bool written = true;
        try {
            cn->BeginTrans(true);
            for (int i = 0; i < 600; ++i)
                cn->ExecuteQueryDirect(u"INSERT INTO Righe VALUES ('"_s + QString(1000, QChar(u'a' + i % 26)) + u"')"_s);
            cn->CommitTrans();
        } catch (const com::ComError &) {
            // A disk too full for the rows themselves: the fill fails, and
            // nothing is put in place.
            written = false;
        }
        cn->Disconnect(true);
        if (!written) {
            emptyTheDisk();
            continue;
        }
        if (QFileInfo::exists(built + u"-wal"_s)) ++logsLeft;
        bool inPlace = true;
        try {
            quorvik::PutInPlace(built, target, true);
        } catch (const com::ComError &e) {
            inPlace = false;
            EXPECT_TRUE(e.description().startsWith(u"Impossibile completare il file"_s)) << e.description().toStdString();
        }
        emptyTheDisk();
        if (inPlace) ++put;
        EXPECT_EQ(rows(target), inPlace ? 600 : 1);
    }
    EXPECT_GT(logsLeft, 0) << "no size of the disk kept the last checkpoint out";
    EXPECT_GT(put, 0);
}
