// The forms library's lookup of the base folder of relative file paths, over
// a configuration file of the test's own. Its cache lives as long as the
// library, so each test uses keys of its own.

#include "kestrel_forms/common/modGlobal_relativeBase.h"

#include "FormsTestSupport.h"

#include "database/clsKestrel.h"
#include "util/modGlobal_config.h"

#include "os/modOSWinUtil.h"
#include "os/modOSWinUtil_ini.h"

#include <QDir>

namespace {

using kforms::modGlobal::GetRelativeBaseFilePath;

class RelativeBasePath : public kftest::UserScope {
protected:
    void SetUp() override
    {
        kftest::UserScope::SetUp();
        ini = QDir(folders.path()).filePath(QStringLiteral("KestrelObjects.INI"));
        clsKestrel::setConfigINIFilePath(ini);
    }
    void TearDown() override
    {
        clsKestrel::setLibraryTraceFile({});
        clsKestrel::setConfigINIFilePath({});
    }
    void setFolder(const QString &section, const QString &folder)
    {
        ASSERT_TRUE(::modOSWinUtil::WriteIniString(ini, section, QStringLiteral("RelativeBaseFilePath"), folder));
    }
    void setConnection(const QString &section, const QString &connection)
    {
        ASSERT_TRUE(::modOSWinUtil::WriteIniString(ini, section, QStringLiteral("ConnectionString"), connection));
    }

    QString ini;
};

TEST_F(RelativeBasePath, AWholeKeysFolderIsReadOnceAndThenServedFromTheCache)
{
    setConnection(QStringLiteral("Negozio1"), QStringLiteral("Provider=SQLite;Data Source=uno.sqlite"));
    setFolder(QStringLiteral("Negozio1"), QStringLiteral("/dati/uno"));
    const QString key = QStringLiteral("Negozio|Provider=SQLite;Data Source=uno.sqlite");

    const QString first = GetRelativeBaseFilePath(key, true);
    setFolder(QStringLiteral("Negozio1"), QStringLiteral("/dati/cambiato"));
    const QString second = GetRelativeBaseFilePath(key, true);

    EXPECT_EQ(first, "/dati/uno");
    EXPECT_EQ(second, "/dati/uno");
    EXPECT_EQ(GetRelativeBaseFilePath({}, true), QString());
}

TEST_F(RelativeBasePath, AnEmptyFolderIsCachedOnlyWhenAlternativesAreNotTried)
{
    for (const bool alternatives : {false, true}) {
        const QString key = alternatives ? QStringLiteral("SoloConAlternative") : QStringLiteral("SoloSenza");

        const QString first = GetRelativeBaseFilePath(key, alternatives);
        setFolder(key, QStringLiteral("/dati/dopo"));
        const QString second = GetRelativeBaseFilePath(key, alternatives);

        EXPECT_EQ(first, QString()) << alternatives;
        EXPECT_EQ(second, alternatives ? QStringLiteral("/dati/dopo") : QString())
            << (alternatives ? "nothing was cached, so the file is read again" : "the empty folder was cached");
    }
}

TEST_F(RelativeBasePath, APartsFolderServesTheCompoundKeyButIsCachedUnderThePartAlone)
{
    setFolder(QStringLiteral("ConnDue"), QStringLiteral("/dati/due"));
    const QString key = QStringLiteral("AppDue|ConnDue");

    const QString first = GetRelativeBaseFilePath(key, true);
    setFolder(QStringLiteral("ConnDue"), QStringLiteral("/dati/due-bis"));
    const QString second = GetRelativeBaseFilePath(key, true);

    EXPECT_EQ(first, "/dati/due");
    EXPECT_EQ(second, "/dati/due-bis") << "the whole key was not cached, so the file is read again";
}

TEST_F(RelativeBasePath, ThePartsAreTriedFromTheLastToTheFirst)
{
    setFolder(QStringLiteral("AppTre"), QStringLiteral("/dati/app"));
    setFolder(QStringLiteral("ConnTre"), QStringLiteral("/dati/conn"));

    EXPECT_EQ(GetRelativeBaseFilePath(QStringLiteral("AppTre|ConnTre"), true), "/dati/conn");
    EXPECT_EQ(GetRelativeBaseFilePath(QStringLiteral("AppQuattro|ConnQuattro"), false), QString())
        << "without alternatives the parts are not tried";
}

TEST_F(RelativeBasePath, TheFormsLibraryKeepsACacheOfItsOwn)
{
    setFolder(QStringLiteral("Cinque"), QStringLiteral("/dati/prima"));
    const QString byObjectLibrary = ::modGlobal::GetRelativeBaseFilePath(QStringLiteral("Cinque"), true);
    setFolder(QStringLiteral("Cinque"), QStringLiteral("/dati/poi"));

    EXPECT_EQ(byObjectLibrary, "/dati/prima");
    EXPECT_EQ(GetRelativeBaseFilePath(QStringLiteral("Cinque"), true), "/dati/poi");
}

TEST_F(RelativeBasePath, TheStepsGoToTheObjectLibrarysTrace)
{
    const QString trace = QDir(folders.path()).filePath(QStringLiteral("trace.txt"));
    clsKestrel::setLibraryTraceFile(trace);
    setFolder(QStringLiteral("Sei"), QStringLiteral("/dati/sei"));

    GetRelativeBaseFilePath(QStringLiteral("Sei"), true);
    clsKestrel::setLibraryTraceFile({});

    const QString written = ::modOSWinUtil::ReadFileText(trace);
    EXPECT_TRUE(written.contains("GetRelativeBaseFilePath: Sei")) << written.toStdString();
    EXPECT_TRUE(written.contains("GetRelativeBaseFilePath (config file): " + ini)) << written.toStdString();
    EXPECT_TRUE(written.contains("GetRelativeBaseFilePath (config found): '/dati/sei'")) << written.toStdString();
}

} // namespace
