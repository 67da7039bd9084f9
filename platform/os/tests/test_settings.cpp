#include "os/UserSettings.h"

#include <QFile>

#include "OsTestSupport.h"

TEST(UserSettings, KeysBySectionWithDefaultsAndDeletes)
{
    ostest::ScopedUserFolders folders;
    const QString app = QStringLiteral("Quorvik");

    EXPECT_EQ(vb::GetSetting(app, QStringLiteral("Configuration"), QStringLiteral("BackupDir"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_FALSE(vb::HasSetting(app, QStringLiteral("Configuration"), QStringLiteral("BackupDir")));

    vb::SaveSetting(app, QStringLiteral("Configuration"), QStringLiteral("BackupDir"), QString());
    vb::SaveSetting(app, QStringLiteral("FiscalPrinterParam"), QStringLiteral("COMPortParam"), QStringLiteral("9600,n,8,1"));
    vb::SaveSetting(app, QStringLiteral("Path/With/Slashes"), QStringLiteral("a/b"), QStringLiteral(" x ; y = z "));

    EXPECT_TRUE(vb::HasSetting(app, QStringLiteral("Configuration"), QStringLiteral("BackupDir")));
    EXPECT_EQ(vb::GetSetting(app, QStringLiteral("Configuration"), QStringLiteral("BackupDir"), QStringLiteral("d")), QString());
    EXPECT_EQ(vb::GetSetting(app, QStringLiteral("FiscalPrinterParam"), QStringLiteral("COMPortParam")),
              QStringLiteral("9600,n,8,1"));
    EXPECT_EQ(vb::GetSetting(app, QStringLiteral("Path/With/Slashes"), QStringLiteral("a/b")), QStringLiteral(" x ; y = z "));
    EXPECT_TRUE(vb::SettingsFilePath(app).startsWith(folders.path() + QStringLiteral("/config/quorvik/")));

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
    ostest::writeBytes(vb::SettingsFilePath(app), "[Configuration]\nCOMPortParam=9600,n,8,1\n");

    EXPECT_EQ(vb::GetSetting(app, QStringLiteral("Configuration"), QStringLiteral("COMPortParam")), QStringLiteral("9600,n,8,1"));
}
