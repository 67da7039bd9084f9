/*
 * Checks the helpers of modOSWinUtil that depend on the machine: system folders, computer name,
 * waits, child processes, the registry kept in a file, and ini files. Where an answer depends on
 * the environment or the user's folders, a scoped object sets them first and has to live as long
 * as the calls that rely on it. Stored strings are written with one function and read with its
 * partner, and a default such as "none" tells a missing value from an empty one. The wait and
 * process tests use real time and real programs, so they need sh and true on the machine.
 */
#include "os/modOSWinUtil.h"
#include "os/modOSWinUtil_ini.h"

#include "com/ComError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QProcess>
#include <QSysInfo>
#include <QTimer>

#include "OsTestSupport.h"

TEST(SystemFolders, TempFolderFromTempThenTmpThenTheSystems)
{
    // Two different folders, so that the answer shows which variable it came from.
    QTemporaryDir a, b;
    {
        ostest::ScopedEnv temp("TEMP", a.path().toLocal8Bit());
        ostest::ScopedEnv tmp("TMP", b.path().toLocal8Bit());
        EXPECT_EQ(modOSWinUtil::GetTempFolder(), a.path());
    }
    {
        // TEMP is set but names no existing folder: it must be passed over for TMP, not handed
        // back.
        ostest::ScopedEnv temp("TEMP", "/no/such/folder");
        ostest::ScopedEnv tmp("TMP", b.path().toLocal8Bit());
        EXPECT_EQ(modOSWinUtil::GetTempFolder(), b.path());
    }
    {
        ostest::ScopedEnv temp("TEMP", QByteArray());
        ostest::ScopedEnv tmp("TMP", QByteArray());
        // With neither variable of use the answer is Qt's own, which on Unix looks at TMPDIR and
        // not at these two.
        EXPECT_EQ(modOSWinUtil::GetTempFolder(), QDir::tempPath());
    }
}

TEST(SystemFolders, DefaultDataFolderIsTheUsersDataFolder)
{
    ostest::ScopedUserFolders folders;
    EXPECT_EQ(modOSWinUtil::GetDefaultDataFolder(false), folders.path() + QStringLiteral("/data"));
    // The flag makes no difference here: both values give the same folder.
    EXPECT_EQ(modOSWinUtil::GetDefaultDataFolder(true), folders.path() + QStringLiteral("/data"));
    // Code that branches on the Windows version gets the answer for Vista or later, and no to each
    // of the older ones.
    EXPECT_TRUE(modOSWinUtil::IsWindowsVistaOrLater());
    EXPECT_FALSE(modOSWinUtil::IsWindowsXP() || modOSWinUtil::IsWindows2003() || modOSWinUtil::IsWindows2000());
    EXPECT_FALSE(modOSWinUtil::GetLocalUserName().isEmpty());
}

TEST(SystemNames, ComputerNameIsTheHostsUnlessATestPlaysAnother)
{
    EXPECT_EQ(modOSWinUtil::GetLocalComputerName(), QSysInfo::machineHostName());
    modOSWinUtil::OverrideLocalComputerName(QStringLiteral("CASSA2"));
    EXPECT_EQ(modOSWinUtil::GetLocalComputerName(), QStringLiteral("CASSA2"));
    // A null name takes the override off. Left in place, it would reach the tests that run later
    // in the same process.
    modOSWinUtil::OverrideLocalComputerName(QString());
    EXPECT_EQ(modOSWinUtil::GetLocalComputerName(), QSysInfo::machineHostName());
}

TEST(Waits, WaitSecondsRunsTimersAndReturnsAfterItsTime)
{
    bool fired = false;
    // The timer is due at 20 ms, well within the wait of 150 ms. It can fire only if the wait
    // serves the event loop; a plain sleep would leave fired false.
    QTimer::singleShot(20, [&] { fired = true; });
    QElapsedTimer clock;
    clock.start();

    modOSWinUtil::WaitSeconds(0.15f);

    EXPECT_GE(clock.elapsed(), 150);
    EXPECT_TRUE(fired) << "the program's timers run during the wait";
    clock.restart();
    // A negative or zero time returns at once; the 50 ms allowed below are slack for both calls
    // together.
    modOSWinUtil::WaitSeconds(-1);
    modOSWinUtil::WaitSeconds(0);
    EXPECT_LT(clock.elapsed(), 50);
}

TEST(Processes, ShellAndWaitGivesTheExitCode)
{
    // The quoted part must reach sh as one argument. Split at the blank, the command would be just
    // "exit" with 7 as its $0, and the code would be 0.
    EXPECT_EQ(modOSWinUtil::ShellAndWait(QStringLiteral("sh -c \"exit 7\""), true), 7);
    EXPECT_EQ(modOSWinUtil::ShellAndWait(QStringLiteral("true"), false), 0);
    // A program that cannot be started raises an error, so it is not mistaken for one that ran and
    // gave some exit code.
    EXPECT_EQ(ostest::errorNumberOf([] { modOSWinUtil::ShellAndWait(QStringLiteral("/no/such/program"), true); }),
              com::vbErrFileNotFound);
}

TEST(Processes, WaitForProcessOfAChildAndOfNone)
{
    QProcess child;
    child.setProgram(QStringLiteral("sh"));
    // The short sleep keeps the child alive until the wait on it has begun.
    child.setArguments({QStringLiteral("-c"), QStringLiteral("sleep 0.1; exit 3")});
    child.start();
    ASSERT_TRUE(child.waitForStarted());
    // QProcess reaps its own children, so the code read is the one QProcess gives.
    const int32_t code = modOSWinUtil::WaitForProcess(child.processId(), false);
    // QProcess has to see the end of its child before it is destroyed, as its destructor kills a
    // process it still holds to be running.
    child.waitForFinished();
    // A child's exit status can be collected only once, and either QProcess or the function may
    // get it first, so both answers are accepted.
    EXPECT_TRUE(code == 3 || code == 0);
    EXPECT_EQ(modOSWinUtil::WaitForProcess(0, true), 0);
    // The number is above the highest process id Linux gives out, so no process can have it. Even
    // with true as second argument the answer is 0 and nothing is raised.
    EXPECT_EQ(modOSWinUtil::WaitForProcess(999999999, true), 0) << "a process that cannot be opened";
}

TEST(Registry, StringsUnderTheUsersKeys)
{
    ostest::ScopedUserFolders folders;
    const QString key = QStringLiteral("Software\\Quorvik\\Settings");

    EXPECT_TRUE(modOSWinUtil::WriteRegistryString(key, QStringLiteral("Skin"), QStringLiteral("Blu")));
    EXPECT_EQ(modOSWinUtil::ReadRegistryString(key, QStringLiteral("Skin")), QStringLiteral("Blu"));
    EXPECT_TRUE(modOSWinUtil::RegistryFilePath().startsWith(folders.path()));

    // Here no subkey is called Skin, so empty data is stored as an empty value; a deletion would
    // have given "none".
    EXPECT_TRUE(modOSWinUtil::WriteRegistryString(key, QStringLiteral("Skin"), QString()));
    EXPECT_EQ(modOSWinUtil::ReadRegistryString(key, QStringLiteral("Skin"), QStringLiteral("none")), QString());

    // Empty data removes a subkey of that name when there is one.
    ASSERT_TRUE(modOSWinUtil::WriteRegistryString(key + QStringLiteral("\\Old"), QStringLiteral("A"), QStringLiteral("1")));
    // Old is the name of a subkey this time, and the same kind of call removes it together with
    // its value A.
    EXPECT_TRUE(modOSWinUtil::WriteRegistryString(key, QStringLiteral("Old"), QString()));
    EXPECT_EQ(modOSWinUtil::ReadRegistryString(key + QStringLiteral("\\Old"), QStringLiteral("A"), QStringLiteral("gone")),
              QStringLiteral("gone"));
}

TEST(IniFiles, SectionDeleteAndRefusedKeys)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.ini"));
    ASSERT_TRUE(modOSWinUtil::WriteIniString(file, QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("1")));
    ASSERT_TRUE(modOSWinUtil::WriteIniString(file, QStringLiteral("B"), QStringLiteral("k"), QStringLiteral("2")));

    // A null key removes the whole section. Both sections hold a key k, so the reads below show
    // that A went and B stayed.
    EXPECT_TRUE(modOSWinUtil::WriteIniString(file, QStringLiteral("A"), QString(), QString()));

    EXPECT_EQ(modOSWinUtil::ReadIniString(file, QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("none")),
              QStringLiteral("none"));
    // Section and key are found whatever their case: "b" and "K" reach the k of section B.
    EXPECT_EQ(modOSWinUtil::ReadIniString(file, QStringLiteral("b"), QStringLiteral("K")), QStringLiteral("2"));
    // A line break in a key would write other lines: refused, nothing written.
    EXPECT_FALSE(modOSWinUtil::WriteIniString(file, QStringLiteral("B"), QStringLiteral("x\ny"), QStringLiteral("3")));
    // Written as it stands, the refused key would have left "y=3" on a line of its own, which is
    // what this read looks for.
    EXPECT_EQ(modOSWinUtil::ReadIniString(file, QStringLiteral("B"), QStringLiteral("y"), QStringLiteral("none")),
              QStringLiteral("none"));
}

TEST(IniFiles, AValueWrittenAgainUnchangedLeavesTheFileAlone)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.ini"));
    ASSERT_TRUE(modOSWinUtil::WriteIniString(file, QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("1")));
    // The file is set an hour back because a rewrite straight after the first write could carry
    // nearly the same time and go unseen.
    const QDateTime past = QDateTime::currentDateTime().addSecs(-3600);
    const auto ageFile = [&] {
        QFile f(file);
        // ReadWrite keeps the content, while WriteOnly alone would empty the file. A failed ASSERT
        // leaves only this lambda, and the test goes on.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(past, QFileDevice::FileModificationTime));
    };
    // secsTo counts whole seconds, so a file system that drops the fractions of a second does not
    // make the file look touched.
    const auto touched = [&] { return QFileInfo(file).lastModified().secsTo(past) != 0; };
    ageFile();
    // Nothing is written, yet the answer is true: it says that the file holds the value, not that
    // it was changed.
    EXPECT_TRUE(modOSWinUtil::WriteIniString(file, QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("1")));
    EXPECT_FALSE(touched()) << "the same value";
    EXPECT_TRUE(modOSWinUtil::WriteIniString(file, QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("2")));
    EXPECT_TRUE(touched()) << "another value";
    EXPECT_EQ(modOSWinUtil::ReadIniString(file, QStringLiteral("A"), QStringLiteral("k")), QStringLiteral("2"));
}

TEST(IniFiles, ANameWithoutFolderIsAFileOfTheConfigurationFolder)
{
    ostest::ScopedUserFolders folders;
    const QString name = QStringLiteral("Quorvik-test.ini");

    ASSERT_TRUE(modOSWinUtil::WriteIniString(name, QStringLiteral("Stampa"), QStringLiteral("Copie"), QStringLiteral("2")));

    const QString file = folders.configFolder() + QStringLiteral("/quorvik/") + name;
    EXPECT_EQ(modOSWinUtil::GetConfigurationFolder() + QLatin1Char('/') + name, file);
    EXPECT_TRUE(QFileInfo::exists(file));
    // A relative name is looked up in the working folder, so this would find a file put there by
    // mistake.
    EXPECT_FALSE(QFileInfo::exists(name)) << "never the working folder";
    EXPECT_EQ(modOSWinUtil::ReadIniString(name, QStringLiteral("stampa"), QStringLiteral("copie")), QStringLiteral("2"));
    // The bare name and the full path must reach the same file, or a value saved through one would
    // be missing through the other.
    EXPECT_EQ(modOSWinUtil::ReadIniString(file, QStringLiteral("Stampa"), QStringLiteral("Copie")), QStringLiteral("2"));
    // Looking up a key in the section read as a whole ignores case too.
    EXPECT_EQ(modOSWinUtil::ReadIniSection(name, QStringLiteral("Stampa")).value(QStringLiteral("COPIE")), QStringLiteral("2"));
}

TEST(IniFiles, ValuesKeysAndLinesThatWouldReadBackAsOthers)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.ini"));
    // For a refused row readBack is "none", the default passed to the read, meaning that nothing
    // can be found under that key.
    struct Case { const char *section; const char *key; const char *value; bool written; const char *readBack; };
    // The accepted rows keep outer blanks and quotes, which ini readers often strip. The refused
    // ones would change the meaning of a line: key "a=b" with value 1 would read back as key "a"
    // with value "b=1", and "[A]B]" could pass for section A.
    constexpr Case cases[] = {
        {"A", "k", "1", true, "1"},
        {"A", "vuoto", "", true, ""},
        {"A", "spazi", "  a b  ", true, "  a b  "},
        {"A", "virgolette", "\"x\"", true, "\"x\""},
        {"A", "riga", "a\nb", false, "none"},
        {"A", "a\rb", "1", false, "none"},
        {"A", "a=b", "1", false, "none"},
        {"A", ";commento", "1", false, "none"},
        {"A]B", "k", "1", false, "none"},
    };
    // All rows write to one file, so a refused row that left something behind could also spoil
    // those before it.
    for (const Case &c : cases) {
        const QString section = QString::fromUtf8(c.section), key = QString::fromUtf8(c.key);
        EXPECT_EQ(modOSWinUtil::WriteIniString(file, section, key, QString::fromUtf8(c.value)), c.written) << c.key;
        EXPECT_EQ(modOSWinUtil::ReadIniString(file, section, key, QStringLiteral("none")), QString::fromUtf8(c.readBack))
            << c.key;
    }
    // What was refused left the file's lines alone.
    EXPECT_EQ(modOSWinUtil::ReadIniSection(file, QStringLiteral("A")).value(QStringLiteral("b"), QStringLiteral("none")),
              QStringLiteral("none"));
    // The value of the first row still stands after all the writes that followed.
    EXPECT_EQ(modOSWinUtil::ReadIniString(file, QStringLiteral("A"), QStringLiteral("k")), QStringLiteral("1"));
}
