/*
 * Saves, reads and deletes settings by application, section and key, and looks at the bytes of the
 * file that holds them. The tests check that values come back exactly, that an unchanged value
 * causes no write, and that a damaged file loses none of its readable values. Each test creates
 * its ScopedUserFolders before the first vb call, because SettingsFilePath then points into a
 * folder of the test instead of the user's own settings. Where the starting content matters, the
 * file is written by hand at that path first and the store is called afterwards.
 */
#include "os/UserSettings.h"

#include <QFile>
#include <QScopeGuard>
#include <QStringList>

#include "OsTestSupport.h"

TEST(UserSettings, KeysBySectionWithDefaultsAndDeletes)
{
    ostest::ScopedUserFolders folders;
    const QString app = QStringLiteral("Quorvik");

    // The default comes back only for a key that is absent; HasSetting answers the same question
    // without needing a default.
    EXPECT_EQ(vb::GetSetting(app, QStringLiteral("Configuration"), QStringLiteral("BackupDir"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_FALSE(vb::HasSetting(app, QStringLiteral("Configuration"), QStringLiteral("BackupDir")));

    // Saving an empty text stores a value and does not delete the key: HasSetting then says true
    // and the default "d" is no longer given.
    vb::SaveSetting(app, QStringLiteral("Configuration"), QStringLiteral("BackupDir"), QString());
    vb::SaveSetting(app, QStringLiteral("FiscalPrinterParam"), QStringLiteral("COMPortParam"), QStringLiteral("9600,n,8,1"));
    // Slashes, semicolons, equals signs and blanks at the ends can have a meaning in an ini file,
    // so this row shows that they are kept as plain characters in section, key and value.
    vb::SaveSetting(app, QStringLiteral("Path/With/Slashes"), QStringLiteral("a/b"), QStringLiteral(" x ; y = z "));

    EXPECT_TRUE(vb::HasSetting(app, QStringLiteral("Configuration"), QStringLiteral("BackupDir")));
    EXPECT_EQ(vb::GetSetting(app, QStringLiteral("Configuration"), QStringLiteral("BackupDir"), QStringLiteral("d")), QString());
    EXPECT_EQ(vb::GetSetting(app, QStringLiteral("FiscalPrinterParam"), QStringLiteral("COMPortParam")),
              QStringLiteral("9600,n,8,1"));
    EXPECT_EQ(vb::GetSetting(app, QStringLiteral("Path/With/Slashes"), QStringLiteral("a/b")), QStringLiteral(" x ; y = z "));
    EXPECT_TRUE(vb::SettingsFilePath(app).startsWith(folders.path() + QStringLiteral("/config/quorvik/")));

    // Without a key the whole section goes; with one, as further down, only that key is deleted.
    vb::DeleteSetting(app, QStringLiteral("FiscalPrinterParam"));
    EXPECT_EQ(vb::GetSetting(app, QStringLiteral("FiscalPrinterParam"), QStringLiteral("COMPortParam"), QStringLiteral("-")),
              QStringLiteral("-"));
    vb::DeleteSetting(app, QStringLiteral("Configuration"), QStringLiteral("BackupDir"));
    EXPECT_FALSE(vb::HasSetting(app, QStringLiteral("Configuration"), QStringLiteral("BackupDir")));
}

TEST(UserSettings, AHandWrittenListReadsAsItsText)
{
    ostest::ScopedUserFolders folders;
    const QString app = QStringLiteral("Hand");
    // The commas stand without quotes, a form that an ini reader such as QSettings takes for a
    // list of four. writeBytes makes no folder, so the one in this path must exist by now.
    ostest::writeBytes(vb::SettingsFilePath(app), "[Configuration]\nCOMPortParam=9600,n,8,1\n");

    EXPECT_EQ(vb::GetSetting(app, QStringLiteral("Configuration"), QStringLiteral("COMPortParam")), QStringLiteral("9600,n,8,1"));
}

TEST(UserSettings, AValueTheFileHoldsIsNotWrittenAgain)
{
    ostest::ScopedUserFolders folders;
    const QString app = QStringLiteral("Place");
    const QString file = vb::SettingsFilePath(app);
    // A comment is a line the store drops whenever it writes the file.
    const QByteArray held = "; nota\n[frmVendite]\nLeft=120\nTop=\"\"\n";
    ostest::writeBytes(file, held);

    vb::SaveSetting(app, QStringLiteral("frmVendite"), QStringLiteral("Left"), QStringLiteral("120"));
    // A null QString equals the Top="" in the file, so this save too must leave the bytes alone.
    vb::SaveSetting(app, QStringLiteral("frmVendite"), QStringLiteral("Top"), QString());
    EXPECT_EQ(ostest::readBytes(file), held) << "the file was written again";

    // A new value, a new key and a list written by hand go in.
    struct Case {
        const char *key, *value;
    };
    // One changed value, one new key and one that stays empty; the default "-" in the check below
    // tells an empty value from a missing key.
    const Case cases[] = {{"Left", "240"}, {"Width", "120"}, {"Top", ""}};
    ostest::writeBytes(file, held + "Height=1,2\n");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        vb::SaveSetting(app, QStringLiteral("frmVendite"), QString::fromLatin1(c.key), QString::fromLatin1(c.value));
        EXPECT_EQ(vb::GetSetting(app, QStringLiteral("frmVendite"), QString::fromLatin1(c.key), QStringLiteral("-")),
                  QString::fromLatin1(c.value));
    }
    // Height already reads as "1,2", yet this save must not be skipped as unchanged: the file
    // holds it without quotes, and it has to end up as one quoted text.
    vb::SaveSetting(app, QStringLiteral("frmVendite"), QStringLiteral("Height"), QStringLiteral("1,2"));
    EXPECT_FALSE(ostest::readBytes(file).contains("; nota")) << "the new values were not written";
    EXPECT_TRUE(ostest::readBytes(file).contains("Height=\"1,2\"")) << "a list stands for a text that holds commas";
}

// A file with lines the store cannot read (edited by hand, cut short, its
// bytes damaged): a write still goes in, with every value that could be
// read, the file as it was kept beside it, and the user told why.
TEST(UserSettings, ADamagedFileIsKeptAsideAndTheSettingWritten)
{
    ostest::ScopedUserFolders folders;
    const QString app = QStringLiteral("Quorvik");
    const QString file = vb::SettingsFilePath(app);
    QStringList told;
    // The callback holds a reference to told and stays set until replaced. The guard is declared
    // after told and so is destroyed before it, which takes the callback away while the list still
    // exists, also when an ASSERT leaves the test early.
    vb::SetDamagedSettingsNotice([&](const QString &message) { told << message; });
    const auto restore = qScopeGuard([] { vb::SetDamagedSettingsNotice(nullptr); });
    struct Case {
        const char *name;
        QByteArray content;
        bool deleting;   // the write is a deletion of Configuration/Vecchio
    };
    // BackupDir is read back from Configuration after every row, so even the header without its
    // closing bracket must count as that section.
    const Case cases[] = {
        {"a stray line", "[Configuration]\nBackupDir=/srv/bk\nVecchio=1\nriga senza uguale\n", false},
        {"an unclosed section", "[Configuration\nBackupDir=/srv/bk\nVecchio=1\n", false},
        {"a line of bytes",
         QByteArray("[Configuration]\nBackupDir=/srv/bk\nVecchio=1\n\x01\x02\xff\xfe"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        told.clear();
        // The rows share one settings file. A copy left by the row before would otherwise still
        // lie there when this row's copy is compared.
        QFile::remove(file + QStringLiteral(".danneggiato"));
        ostest::writeBytes(file, c.content);

        // A deletion rewrites the file just as a save does, so it must keep the damaged one aside
        // and tell the user in the same way.
        if (c.deleting) {
            EXPECT_NO_THROW(vb::DeleteSetting(app, QStringLiteral("Configuration"), QStringLiteral("Vecchio")));
            EXPECT_FALSE(vb::HasSetting(app, QStringLiteral("Configuration"), QStringLiteral("Vecchio")));
        } else {
            EXPECT_NO_THROW(vb::SaveSetting(app, QStringLiteral("Configuration"), QStringLiteral("UseTransaction"),
                                            QStringLiteral("True")));
            EXPECT_EQ(vb::GetSetting(app, QStringLiteral("Configuration"), QStringLiteral("UseTransaction")),
                      QStringLiteral("True"));
        }
        EXPECT_EQ(vb::GetSetting(app, QStringLiteral("Configuration"), QStringLiteral("BackupDir")),
                  QStringLiteral("/srv/bk"));
        // The copy must hold the damaged bytes exactly, with the lines that the new file has lost.
        EXPECT_EQ(ostest::readBytes(file + QStringLiteral(".danneggiato")), c.content);
        // This has to be an ASSERT, because front() on an empty list is not allowed.
        ASSERT_EQ(told.size(), 1);
        // A single arg() fills both places, since it replaces every occurrence of %1.
        EXPECT_EQ(told.front(), QStringLiteral("Il file delle impostazioni \"%1\" conteneva righe non leggibili, ora "
                                               "tolte: l'impostazione è stata scritta. Il file com'era è conservato "
                                               "come \"%1.danneggiato\".")
                                    .arg(file));

        // The file written is whole again: the next write tells nothing.
        vb::SaveSetting(app, QStringLiteral("Configuration"), QStringLiteral("BkpSaveNotify"), QStringLiteral("2"));
        EXPECT_EQ(told.size(), 1);
    }
}
