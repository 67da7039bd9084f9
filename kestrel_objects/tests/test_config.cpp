// The configuration file, its connection-profile sections and base folders,
// the relative and absolute file paths, the dated application log and the INI
// reader and writer beneath them; every file in temporary user folders.

#include "util/modGlobal_config.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsDatabaseInternal_p.h"
#include "database/clsKestrel.h"
#include "util/modGlobal_config_p.h"
#include "util/modGlobal_errors.h"
#include "util/modOSWinUtil.h"
#include "os/modOSWinUtil_ini.h"

#include "ado/engine/Engine.h"
#include "com/ComError.h"
#include "com/TextValues.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

/// The user's folders point into a temporary folder for the test's life.
class UserFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) saved.emplace_back(name, qgetenv(name));
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
        modGlobal::SetConfigINIFilePath(QString());
    }

    void TearDown() override
    {
        modGlobal::SetConfigINIFilePath(QString());
        for (const auto &[name, value] : saved) {
            if (value.isNull()) qunsetenv(name);
            else qputenv(name, value);
        }
    }

    /// A configuration file of the test's own, with the given text.
    QString useConfig(const QByteArray &text, const QString &name = QStringLiteral("own.ini"))
    {
        const QString path = home.filePath(name);
        writeFileBytes(path, text);
        modGlobal::SetConfigINIFilePath(path);
        return path;
    }

    /// An identifier no other test has cached.
    static QString unique(const char *name)
    {
        static int counter = 0;
        return QString::fromUtf8(name) + QString::number(++counter);
    }

    QTemporaryDir home;
    std::vector<std::pair<const char *, QByteArray>> saved;
};

} // namespace

TEST_F(UserFolders, ConfigurationFileIsInTheUserConfigurationFolder)
{
    const QString expected = home.filePath(QStringLiteral("config/quorvik/KestrelObjects.INI"));

    EXPECT_EQ(modGlobal::GetConfigINIFilePath(), expected);
    EXPECT_TRUE(QFileInfo(expected).absoluteDir().exists());
    EXPECT_EQ(modGlobal::GetApplicationLogFolder(), home.filePath(QStringLiteral("data/quorvik")));

    modGlobal::SetConfigINIFilePath(home.filePath(QStringLiteral("elsewhere/app.ini")));
    EXPECT_EQ(modGlobal::GetConfigINIFilePath(), home.filePath(QStringLiteral("elsewhere/app.ini")));
    EXPECT_EQ(modGlobal::GetApplicationLogFolder(), home.filePath(QStringLiteral("elsewhere")));
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("elsewhere")))) << "nothing is created";
    modGlobal::SetConfigINIFilePath(QString());
    EXPECT_EQ(modGlobal::GetConfigINIFilePath(), expected);
}

TEST_F(UserFolders, ConnectionSectionsAreFoundOrAdded)
{
    const QString name = unique("Shop");
    const QString path = useConfig(QStringLiteral("[%1]\r\nConnectionString=a.mdb\r\n\r\n[%2]\r\nconnectionstring=X.MDB\r\n")
                                       .arg(name + QLatin1Char('1'), name + QLatin1Char('2'))
                                       .toLatin1());

    EXPECT_EQ(modGlobal::GetRelativeBaseFileID(name + QStringLiteral("|x.mdb"), false), name + QLatin1Char('2'));
    EXPECT_EQ(modGlobal::GetRelativeBaseFileID(name + QStringLiteral("|y.mdb|more"), false), name + QLatin1Char('3'));
    EXPECT_EQ(modOSWinUtil::ReadIniString(path, name + QLatin1Char('3'), QStringLiteral("ConnectionString")), QString());

    EXPECT_EQ(modGlobal::GetRelativeBaseFileID(name + QStringLiteral("|y.mdb"), true), name + QLatin1Char('3'));
    EXPECT_EQ(modOSWinUtil::ReadIniString(path, name + QLatin1Char('3'), QStringLiteral("ConnectionString")), QStringLiteral("y.mdb"));
    EXPECT_TRUE(readFileBytes(path).contains("\r\n[" + (name + QLatin1Char('3')).toLatin1() + "]\r\nConnectionString=y.mdb\r\n"))
        << "written in the file's own line ends";

    const QByteArray before = readFileBytes(path);
    EXPECT_EQ(modGlobal::GetRelativeBaseFileID(name, true), name);
    EXPECT_EQ(readFileBytes(path), before) << "an identifier without \"|\" writes nothing";
}

TEST_F(UserFolders, BaseFoldersAreWrittenReadAndCached)
{
    const QString id = unique("App") + QStringLiteral("|/srv/archivio.sqlite");
    const QString folder = home.filePath(QStringLiteral("allegati/2024"));
    const QString path = useConfig(QByteArray());

    modGlobal::SetRelativeBaseFilePath(id, folder);

    EXPECT_TRUE(QFileInfo(folder).isDir()) << "the folder is created";
    const QString section = modGlobal::GetRelativeBaseFileID(id, false);
    EXPECT_EQ(modOSWinUtil::ReadIniString(path, section, QStringLiteral("RelativeBaseFilePath")), folder);
    EXPECT_EQ(modOSWinUtil::ReadIniString(path, section, QStringLiteral("ConnectionString")), QStringLiteral("/srv/archivio.sqlite"));
    EXPECT_EQ(modGlobal::GetRelativeBaseFilePath(id, false), folder);

    // Another process changes the file: this one keeps what it read, also from another file.
    const QString other = unique("Other") + QStringLiteral("|db");
    modOSWinUtil::WriteIniString(path, modGlobal::GetRelativeBaseFileID(other, true), QStringLiteral("RelativeBaseFilePath"),
                                 QStringLiteral("/first"));
    EXPECT_EQ(modGlobal::GetRelativeBaseFilePath(other, false), QStringLiteral("/first"));
    modOSWinUtil::WriteIniString(path, modGlobal::GetRelativeBaseFileID(other, false), QStringLiteral("RelativeBaseFilePath"),
                                 QStringLiteral("/second"));
    useConfig(QByteArray(), QStringLiteral("empty.ini"));
    EXPECT_EQ(modGlobal::GetRelativeBaseFilePath(other, false), QStringLiteral("/first"));
}

TEST_F(UserFolders, TheLookupsStepsAreTracedWhileTheTraceIsOnAndOnlyThen)
{
    const QString path = useConfig(QByteArray());
    const QString id = unique("Traccia") + QStringLiteral("|/srv/traccia.sqlite");
    const QString unread = unique("Letta") + QStringLiteral("|db");
    modGlobal::SetRelativeBaseFilePath(id, QStringLiteral("/dati/traccia"));
    modOSWinUtil::WriteIniString(path, modGlobal::GetRelativeBaseFileID(unread, true), QStringLiteral("RelativeBaseFilePath"),
                                 QStringLiteral("/dati/letta"));
    const QString trace = home.filePath(QStringLiteral("traccia.txt"));

    clsKestrel::setLibraryTraceFile(trace);
    EXPECT_EQ(modGlobal::GetRelativeBaseFilePath(id, false), QStringLiteral("/dati/traccia"));
    EXPECT_EQ(modGlobal::GetRelativeBaseFilePath(unread, false), QStringLiteral("/dati/letta"));
    clsKestrel::setLibraryTraceFile({});
    const QString written = modOSWinUtil::ReadFileText(trace);
    for (const QString &line : {QStringLiteral("GetRelativeBaseFilePath: ") + id,
                                QStringLiteral("GetRelativeBaseFilePath (cached): /dati/traccia"),
                                QStringLiteral("GetRelativeBaseFilePath: ") + unread,
                                QStringLiteral("GetRelativeBaseFilePath (config file): ") + path,
                                QStringLiteral("GetRelativeBaseFilePath (config found): '/dati/letta'")})
        EXPECT_TRUE(written.contains(line)) << line.toStdString() << "\n" << written.toStdString();

    EXPECT_EQ(modGlobal::GetRelativeBaseFilePath(id, false), QStringLiteral("/dati/traccia"));
    EXPECT_EQ(modGlobal::GetRelativeBaseFilePath(unread, false), QStringLiteral("/dati/letta"));
    EXPECT_EQ(modOSWinUtil::ReadFileText(trace), written) << "nothing traced with the trace off";
}

TEST_F(UserFolders, IdentifiersAskedInTurnEachFindTheirOwnFolderWhateverTheirCase)
{
    useConfig(QByteArray());
    // More identifiers than the lookup keeps lowered, asked in turn as a
    // copy between archives asks for its two sides, some in another case.
    QStringList ids, folders;
    for (int i = 0; i < 6; ++i) {
        ids << unique("Turno") + QStringLiteral("|/srv/Archivio%1.sqlite").arg(i);
        folders << home.filePath(QStringLiteral("file%1").arg(i));
        modGlobal::SetRelativeBaseFilePath(ids.last(), folders.last());
    }
    const int order[] = {0, 1, 0, 1, 2, 3, 4, 5, 0, 5, 1, 4, 2, 2, 3, 0};
    for (int round = 0; round < 2; ++round) {
        for (const int i : order) {
            const QString asked = round == 0 ? ids[i] : (i % 2 ? ids[i].toUpper() : ids[i].toLower());
            EXPECT_EQ(modGlobal::GetRelativeBaseFilePath(asked, false), folders[i]) << asked.toStdString();
        }
    }
}

TEST_F(UserFolders, BaseFolderAlternativesArePartsOfTheIdentifier)
{
    const QString app = unique("Negozio");
    useConfig(QStringLiteral("[%1]\nRelativeBaseFilePath=/dati/negozio\n").arg(app).toLatin1());
    const QString id = app + QStringLiteral("|/srv/a.sqlite");

    EXPECT_EQ(modGlobal::GetRelativeBaseFilePath(id, false), QString());
    EXPECT_EQ(modGlobal::GetRelativeBaseFilePath(id, true), QStringLiteral("/dati/negozio"));
    EXPECT_EQ(modGlobal::GetRelativeBaseFilePath(app, false), QStringLiteral("/dati/negozio")) << "cached under the part";
    EXPECT_EQ(modGlobal::GetRelativeBaseFilePath(app + QStringLiteral("|/srv/b.sqlite"), true), QStringLiteral("/dati/negozio"));
    EXPECT_EQ(modGlobal::GetRelativeBaseFilePath(QString(), true), QString());
}

TEST_F(UserFolders, FailedWritesRaiseTheMessageError)
{
    writeFileBytes(home.filePath(QStringLiteral("blocker")), "a file, not a folder");
    const QString path = home.filePath(QStringLiteral("blocker/K.INI"));
    modGlobal::SetConfigINIFilePath(path);

    const com::ComError section = raisedError([] { modGlobal::SetRelativeBaseFilePath(QStringLiteral("A|b"), QStringLiteral("/x")); });
    EXPECT_EQ(section.number(), modGlobal::kMessageErrorNumber);
    EXPECT_EQ(section.description(), QStringLiteral("[GetRelativeBaseFileID] \rErrore in scrittura del valore [b] nella "
                                                    "proprietà [ConnectionString] del file [")
                                         + path + QLatin1Char(']'));

    const com::ComError value = raisedError([] { modGlobal::SetRelativeBaseFilePath(QStringLiteral("Solo"), QStringLiteral("/x")); });
    EXPECT_EQ(value.description(), QStringLiteral("[SetRelativeBaseFilePath] \rErrore in scrittura del valore [/x] nella "
                                                  "proprietà <RelativeBaseFilePath> del file [")
                                       + path + QLatin1Char(']'));
    EXPECT_EQ(modGlobal::GetRelativeBaseFilePath(QStringLiteral("Solo"), false), QString()) << "nothing cached";
}

TEST(RelativePaths, RelativeAndAbsoluteForms)
{
    struct Case {
        const char *base;
        const char *path;
        const char *subDir;
        const char *expected;
    };
    const Case relative[] = {
        {"/srv/Data", "/srv/Database/a.jpg", "", "base/a.jpg"},  // a plain prefix of the text
        {"/srv/Data", "/srv/data/img/a.jpg", "img", "a.jpg"},
        {"/srv/Data", "/altro/img/a.jpg", "img", "/altro/img/a.jpg"},
        {"/srv/Data", "img//a.jpg", "IMG", "a.jpg"},  // the folder is dropped also outside the base
        {"", "/a.jpg", "", "a.jpg"},
        {"C:\\Data", "C:\\Data\\img\\a.jpg", "img", "a.jpg"},
    };
    for (const Case &c : relative) {
        EXPECT_EQ(modGlobal::GetRelativeFilePathBase(QString::fromUtf8(c.base), QString::fromUtf8(c.path), QString::fromUtf8(c.subDir)),
                  QString::fromUtf8(c.expected))
            << c.path;
    }

    const Case absolute[] = {
        {"/srv/Data", "a.jpg", "", "/srv/Data/a.jpg"},
        {"/srv/Data", "a.jpg", "img", "/srv/Data/img/a.jpg"},
        {"/srv/Data", "img/a.jpg", "img", "/srv/Data/img/a.jpg"},
        {"/srv/Data", "", "", "/srv/Data/"},
        {"/srv/Data", "/x/a.jpg", "", "/x/a.jpg"},
        {"/srv/Data", "\\x\\a.jpg", "", "\\x\\a.jpg"},
        {"/srv/Data", "c:a.jpg", "", "c:a.jpg"},  // a drive letter: rooted the Windows way
        {"/srv/Data", "C:..\\x.txt", "", "C:..\\x.txt"},
        {"/srv/Data", "Fattura 12:30.txt", "", "/srv/Data/Fattura 12:30.txt"},  // a colon is part of the name
        {"/srv/Data", "12:30/a.jpg", "img", "/srv/Data/img/12:30/a.jpg"},
        {"", "a.jpg", "", "a.jpg"},
        {"", "a.jpg", "img", "img/a.jpg"},
    };
    for (const Case &c : absolute) {
        EXPECT_EQ(modGlobal::GetAbsoluteFilePathBase(QString::fromUtf8(c.base), QString::fromUtf8(c.path), QString::fromUtf8(c.subDir)),
                  QString::fromUtf8(c.expected))
            << c.path;
    }
}

TEST_F(UserFolders, LogHasOneFilePerApplicationAndDay)
{
    const QString folder = home.filePath(QStringLiteral("data/quorvik"));

    modGlobal::WriteApplicationLogAt(QStringLiteral("avvio\nseconda riga"), QStringLiteral("Negozio"), false,
                                     com::makeDate(2024, 1, 31, 9, 5, 7));
    modGlobal::WriteApplicationLogAt(QStringLiteral("città"), QStringLiteral("Negozio"), false,
                                     com::makeDate(2024, 1, 31, 23, 59, 59));
    modGlobal::WriteApplicationLogAt(QStringLiteral("giorno dopo"), QStringLiteral("Negozio"), false,
                                     com::makeDate(2024, 2, 1, 0, 0, 1));
    modOSWinUtil::SetTimersDisabled(true);
    modGlobal::WriteApplicationLog(QStringLiteral("libreria"), QString(), false);
    modOSWinUtil::SetTimersDisabled(false);

    EXPECT_EQ(readFileBytes(folder + QStringLiteral("/Negozio_2024-01-31.LOG")),
              QByteArray("09.05.07 # avvio\nseconda riga\r\r\n23.59.59 # citt\xE0\r\r\n"));
    EXPECT_EQ(readFileBytes(folder + QStringLiteral("/Negozio_2024-02-01.LOG")), QByteArray("00.00.01 # giorno dopo\r\r\n"));
    EXPECT_EQ(readFileBytes(folder + QStringLiteral("/KestrelObjects_2008-01-01.LOG")), QByteArray("00.00.00 # libreria\r\r\n"));
}

TEST_F(UserFolders, LogFailuresRaiseUnlessIgnored)
{
    writeFileBytes(home.filePath(QStringLiteral("blocker")), "a file, not a folder");
    modGlobal::SetConfigINIFilePath(home.filePath(QStringLiteral("blocker/sub/K.INI")));

    EXPECT_NO_THROW(modGlobal::WriteApplicationLog(QStringLiteral("x"), QStringLiteral("App"), true));
    const com::ComError e = raisedError([] { modGlobal::WriteApplicationLog(QStringLiteral("x"), QStringLiteral("App"), false); });
    EXPECT_EQ(e.number(), com::vbErrPathNotFound);
}

TEST_F(UserFolders, IniFilesFollowThePrivateProfileRules)
{
    const QString path = home.filePath(QStringLiteral("rules.ini"));
    writeFileBytes(path, "; commento\n[Generale]\n  Nome = \"  Bottega  \" \nVuoto=\n[Altro]\nChiave='x'\n");

    EXPECT_EQ(modOSWinUtil::ReadIniString(path, QStringLiteral("GENERALE"), QStringLiteral("nome")), QStringLiteral("  Bottega  "));
    EXPECT_EQ(modOSWinUtil::ReadIniString(path, QStringLiteral("Generale"), QStringLiteral("Vuoto"), QStringLiteral("d")), QString());
    EXPECT_EQ(modOSWinUtil::ReadIniString(path, QStringLiteral("Generale"), QStringLiteral("Manca"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(modOSWinUtil::ReadIniString(path, QStringLiteral("Manca"), QStringLiteral("Nome"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(modOSWinUtil::ReadIniString(home.filePath(QStringLiteral("none.ini")), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(modOSWinUtil::ReadIniString(path, QStringLiteral("Altro"), QStringLiteral("Chiave")), QStringLiteral("x"));

    ASSERT_TRUE(modOSWinUtil::WriteIniString(path, QStringLiteral("generale"), QStringLiteral("NOME"), QStringLiteral("Città")));
    ASSERT_TRUE(modOSWinUtil::WriteIniString(path, QStringLiteral("Generale"), QStringLiteral("Nuova"), QStringLiteral("1")));
    ASSERT_TRUE(modOSWinUtil::WriteIniString(path, QStringLiteral("Altro"), QString(), QString()));
    EXPECT_EQ(readFileBytes(path), QByteArray("; commento\n[Generale]\nNOME=Citt\xE0\nVuoto=\nNuova=1\n"));
    EXPECT_EQ(modOSWinUtil::ReadIniString(path, QStringLiteral("Generale"), QStringLiteral("Nome")), QStringLiteral("Città"));

    const QString longValue(40000, QLatin1Char('v'));
    ASSERT_TRUE(modOSWinUtil::WriteIniString(path, QStringLiteral("Lungo"), QStringLiteral("Valore"), longValue));
    EXPECT_EQ(modOSWinUtil::ReadIniString(path, QStringLiteral("Lungo"), QStringLiteral("Valore")).size(), 32767);
    EXPECT_FALSE(modOSWinUtil::WriteIniString(home.filePath(QStringLiteral("no/such/folder.ini")), QStringLiteral("A"),
                                              QStringLiteral("B"), QStringLiteral("c")));
}

TEST_F(UserFolders, AWholeSectionReadsEveryKeyAsTheSingleKeyReaderDoes)
{
    const QString path = home.filePath(QStringLiteral("section.ini"));
    writeFileBytes(path, "[Altro]\nNome=altrove\n; commento\n[Generale]\n  Nome = \"  Bottega  \" \nVuoto=\n"
                         "NOME=seconda\nriga senza uguale\n;Nascosta=1\nCitt\xE0=Forl\xEC\n[generale]\nTardi=1\n");
    const auto section = modOSWinUtil::ReadIniSection(path, QStringLiteral("GENERALE"));
    for (const char *key : {"nome", "Vuoto", "Manca", "Nascosta", "Tardi", "Città", " Nome "}) {
        const QString k = QString::fromUtf8(key);
        EXPECT_EQ(section.value(k, QStringLiteral("d")),
                  modOSWinUtil::ReadIniString(path, QStringLiteral("GENERALE"), k, QStringLiteral("d")))
            << key;
    }
    EXPECT_EQ(section.value(QStringLiteral("Città")), QStringLiteral("Forlì"));
    EXPECT_TRUE(modOSWinUtil::ReadIniSection(path, QStringLiteral("Manca")).isEmpty());
    EXPECT_TRUE(modOSWinUtil::ReadIniSection(home.filePath(QStringLiteral("none.ini")), QStringLiteral("A")).isEmpty());
}

TEST_F(UserFolders, IniTextThatWouldMakeOtherLinesIsRefusedAndValuesReadBackWhole)
{
    const QString path = home.filePath(QStringLiteral("hostile.ini"));
    writeFileBytes(path, "[Generale]\nNome=Bottega\n");
    struct Write {
        const char *section;
        const char *key;
        const char *value;
    };
    const Write refused[] = {
        {"Generale", "Nome", "x\n[Admin]\nPassword=1"},
        {"Generale", "Nome", "x\rPassword=1"},
        {"Generale", "Nome\nPassword", "1"},
        {"Generale", "Nome=Password", "1"},
        {"Generale", "; Nome", "1"},
        {"Generale", "[Admin]", "1"},
        {"Generale", "  ", "1"},
        {"Generale]\n[Admin", "Password", "1"},
        {"Generale]", "", ""},
    };

    for (const Write &w : refused) {
        EXPECT_FALSE(modOSWinUtil::WriteIniString(path, QString::fromLatin1(w.section), QString::fromLatin1(w.key),
                                                  QString::fromLatin1(w.value)))
            << w.section << " / " << w.key << " / " << w.value;
    }
    EXPECT_EQ(readFileBytes(path), QByteArray("[Generale]\nNome=Bottega\n")) << "nothing was written";

    for (const char *value : {"  Bottega  ", "\"Bottega\"", "'x'", "a \"b\"", "; no comment", "[no section]"}) {
        ASSERT_TRUE(modOSWinUtil::WriteIniString(path, QStringLiteral("Generale"), QStringLiteral("Nome"),
                                                 QString::fromLatin1(value)));
        EXPECT_EQ(modOSWinUtil::ReadIniString(path, QStringLiteral("Generale"), QStringLiteral("Nome")),
                  QString::fromLatin1(value));
    }
}

TEST_F(UserFolders, EntryObjectKeepsBaseFoldersPerApplicationAndConnection)
{
    const QString config = useConfig(QByteArray());
    clsConnection cn;
    cn.ConnectEx(kotest::newSqliteFile(home.filePath(QStringLiteral("negozio.sqlite"))), {}, {}, {}, krxtSQLite);
    const QString app = unique("Bottega");
    const auto db = clsDatabaseInternal::Create(app);
    const QString shared = home.filePath(QStringLiteral("comune"));
    const QString own = home.filePath(QStringLiteral("allegati"));
    clsKestrel kestrel;

    EXPECT_EQ(kestrel.ConfigINIFilePath(), config);
    EXPECT_EQ(kestrel.GetConnectionAppID(*db), app);
    EXPECT_EQ(kestrel.GetConnectionAppID(*db, &cn), app + QLatin1Char('|') + cn.ConnectionString());

    kestrel.RelativeBaseFilePathWrite(shared, *db);
    EXPECT_EQ(modOSWinUtil::ReadIniString(config, app, QStringLiteral("RelativeBaseFilePath")), shared);
    EXPECT_EQ(kestrel.RelativeBaseFilePathRead(*db, &cn), shared) << "nothing kept for the connection yet";

    kestrel.RelativeBaseFilePathWrite(own, *db, &cn);
    EXPECT_EQ(modOSWinUtil::ReadIniString(config, app + QStringLiteral("1"), QStringLiteral("ConnectionString")),
              cn.ConnectionString());
    EXPECT_EQ(modOSWinUtil::ReadIniString(config, app + QStringLiteral("1"), QStringLiteral("RelativeBaseFilePath")), own);
    EXPECT_TRUE(QDir(own).exists());
    EXPECT_EQ(kestrel.RelativeBaseFilePathRead(*db, &cn), own);
    EXPECT_EQ(kestrel.RelativeBaseFilePathRead(*db), shared);

    const QString id = kestrel.GetConnectionAppID(*db, &cn);
    EXPECT_EQ(kestrel.RelativeBaseFilePath(id), own);
    EXPECT_EQ(kestrel.GetRelativeFilePath(id, own + QStringLiteral("/Articoli/Foto/a.jpg"), QStringLiteral("Articoli")),
              QStringLiteral("Foto/a.jpg"));
    EXPECT_EQ(kestrel.GetAbsoluteFilePath(id, QStringLiteral("Foto/a.jpg"), QStringLiteral("Articoli")),
              own + QStringLiteral("/Articoli/Foto/a.jpg"));
    kestrel.setRelativeBaseFilePath(app, QStringLiteral("/srv/comune"));
    EXPECT_EQ(kestrel.GetAbsoluteFilePath(app, QStringLiteral("a.jpg")), QStringLiteral("/srv/comune/a.jpg"));
}

TEST_F(UserFolders, EntryObjectSetsTheConfigurationFileAndLogsIgnoringErrors)
{
    writeFileBytes(home.filePath(QStringLiteral("blocker")), "a file, not a folder");
    clsKestrel kestrel;

    kestrel.setConfigINIFilePath(home.filePath(QStringLiteral("blocker/sub/K.INI")));

    EXPECT_EQ(modGlobal::GetConfigINIFilePath(), home.filePath(QStringLiteral("blocker/sub/K.INI")));
    EXPECT_NO_THROW(kestrel.WriteApplicationLog(QStringLiteral("x"), QStringLiteral("App")));
    EXPECT_EQ(raisedError([&] { kestrel.WriteApplicationLog(QStringLiteral("x"), QStringLiteral("App"), false); }).number(),
              com::vbErrPathNotFound);
    kestrel.setConfigINIFilePath(QString());
    EXPECT_EQ(kestrel.ConfigINIFilePath(), home.filePath(QStringLiteral("config/quorvik/KestrelObjects.INI")));
}
