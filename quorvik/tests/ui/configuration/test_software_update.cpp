// The software update: packages in the archive's Updates folder (cabinets
// made here with gcab), the service through a double of the web library's
// download, the start script written, started through a recording
// launcher and run for real with sh, and the program's end in a process of
// its own.

#include "../../support/SharedChecks.h"

#include "quorvik/services/AppUpdate.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modOSWinUtil.h"
#include "quorvik/ui/common/ProgramVersion.h"
#include "quorvik/ui/configuration/SoftwareUpdate.h"
#include "quorvik/ui/startup/frmSplash.h"

#include "testing/ScopedEnvironment.h"

#include "kestrel_web/tests/webdata_fixture.h"

#include "ui/runtime/Form.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "com/TextValues.h"
#include "os/UserSettings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>

using namespace Qt::StringLiterals;

namespace {

const QString kSupport = u"assistenza@negozio.test"_s;
const QString kService = u"http://aggiornamenti.test"_s;

/// The program's host with the web library, the launcher and the end
/// replaced: downloads answered by `web`, starts and ends recorded.
class RecordingUpdateHost final : public quorvik::ProgramUpdateHost {
public:
    struct Download {
        QString page, appName, destination;
        int major, minor, revision;
    };
    struct Start {
        QString script;
        QStringList arguments;
        QString folder;
    };
    std::function<QString(const Download &)> web;
    std::vector<Download> downloads;
    std::vector<Start> starts;
    bool startRefused = false;
    int ends = 0;

    QString appUpdateDownload(QObject *, const QString &page, const QString &appName, int major, int minor,
                              int revision, const QString &destination, const std::shared_ptr<itfProgress> &) override
    {
        downloads.push_back({page, appName, destination, major, minor, revision});
        if (!web) throw com::ComError(int32_t(0x80040000) + 500, u"web"_s, u"nessun servizio nel test"_s);
        return web(downloads.back());
    }
    bool startScript(const QString &script, const QStringList &arguments, const QString &folder) override
    {
        starts.push_back({script, arguments, folder});
        return !startRefused;
    }
    void endProgram() override { ++ends; }
};

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

/// A cabinet of the files given (name -> content), made by gcab.
void makeCabinet(const QString &cabinet, const std::map<QString, QByteArray> &files)
{
    QTemporaryDir staging;
    QStringList arguments{u"-c"_s, u"-n"_s, cabinet};
    for (const auto &[name, content] : files) {
        writeFile(staging.filePath(name), content);
        arguments << staging.filePath(name);
    }
    QDir().mkpath(QFileInfo(cabinet).absolutePath());
    QProcess gcab;
    gcab.start(u"gcab"_s, arguments);
    ASSERT_TRUE(gcab.waitForFinished()) << "gcab: " << gcab.errorString().toStdString();
    ASSERT_EQ(gcab.exitCode(), 0) << gcab.readAllStandardError().toStdString();
}

/// The written script run with sh, its input closed: its output.
QString runScript(const QString &script, const QStringList &arguments, int *exitCode = nullptr)
{
    QProcess sh;
    sh.setWorkingDirectory(QDir::tempPath());
    sh.start(u"/bin/sh"_s, QStringList{script} + arguments);
    sh.closeWriteChannel();
    EXPECT_TRUE(sh.waitForFinished());
    if (exitCode) *exitCode = sh.exitCode();
    return QString::fromUtf8(sh.readAllStandardOutput());
}

/// A batch setup as packages carry it here: a shell script that writes
/// where it ran and what it was given.
QByteArray recordingSetup(const QString &marker)
{
    return "printf '%s\\n' \"$(pwd)\" \"$@\" > '" + marker.toUtf8() + "'\n";
}

QString shortDate(const QDateTime &when)
{
    return vb::Format(com::Variant(com::fromQDateTime(when)), com::Variant(u"Short Date"_s)).toString();
}

class SoftwareUpdate : public ::testing::Test {
protected:
    void SetUp() override
    {
        prompts = std::make_shared<ui::RecordingPrompts>();
        ui::setPrompts(prompts);
        host = std::make_shared<RecordingUpdateHost>();
        quorvik::SetAppUpdateHost(host);
        ASSERT_TRUE(QDir().mkpath(temp()));
        vb::SaveSetting(u"Quorvik"_s, u"Settings"_s, u"SupportMailAddress"_s, kSupport);
        vb::SaveSetting(u"Quorvik"_s, u"Configuration"_s, quorvik::kUpdateServiceKey, kService);
        quorvik::program().profile.RootDir = root.path();
    }
    void TearDown() override
    {
        quorvik::SetAppUpdateHost(nullptr);
        quorvik::program().profile.RootDir.clear();
    }
    QString updates(const QString &name = {}) const { return root.filePath(u"Updates/"_s + name); }
    /// A temporary folder whose name the script must quote.
    QString temp() const { return root.filePath(u"tmp l'uno"_s); }
    QString unpacked(const QString &name = {}) const { return temp() + u"/Quorvik/"_s + name; }
    bool update(int mode, bool noQuestion = false, bool endAfterStart = false)
    {
        return quorvik::AppUpdateStart(root.path(), u"Quorvik"_s, 1, 2, 30, mode, nullptr, nullptr, noQuestion,
                                       endAfterStart, {});
    }
    QStringList boxTexts() const { return qvtest::promptTexts(*prompts); }

    quorviktest::ScopedUserFolders userFolders;
    QTemporaryDir root;
    quorviktest::ScopedEnv tempEnv{"TEMP", root.filePath(u"tmp l'uno"_s).toLocal8Bit()};
    std::shared_ptr<ui::RecordingPrompts> prompts;
    std::shared_ptr<RecordingUpdateHost> host;
};

TEST_F(SoftwareUpdate, TheLocalSearchTakesTheGreatestPackageAboveTheRunningVersion)
{
    struct Case {
        QStringList files;
        QString reference;
    } cases[] = {
        {{u"Quorvik_0001_0002_0030.CAB"_s, u"Quorvik_0001_0002_0029.EXE"_s}, {}},
        {{u"Quorvik_0001_0002_0031.CAB"_s, u"Quorvik_0001_0002_0030.CAB"_s}, u"LC:Quorvik_0001_0002_0031.CAB"_s},
        {{u"Quorvik_0001_0002_0031.CAB"_s, u"Quorvik_0001_0003_0000.ZIP"_s}, u"LC:Quorvik_0001_0003_0000.ZIP"_s},
        {{u"quorvik_0001_0002_0031.cab"_s}, u"LC:quorvik_0001_0002_0031.cab"_s},
        {{u"Note_Quorvik_0001_0002_0031.TXT"_s, u"Altro_0009_0000_0000.EXE"_s}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.files.join(u' ').toStdString());
        QDir(updates()).removeRecursively();
        for (const QString &file : c.files) writeFile(updates(file), "x");
        QString address = kService;
        EXPECT_EQ(quorvik::FindAppUpdate(root.path(), u"Quorvik"_s, 1, 2, 30, quorvik::kUpdateFromLocalFolder, nullptr,
                                         nullptr, address),
                  c.reference);
        EXPECT_EQ(address, kService) << "the local search leaves the address alone";
    }
    EXPECT_TRUE(host->downloads.empty()) << "the local-only search never asks the service";
    EXPECT_FALSE(update(quorvik::kUpdateFromLocalFolder)) << "only the notes are there";
    EXPECT_TRUE(prompts->msgBoxes().empty());
}

TEST_F(SoftwareUpdate, ACabinetOfTheNextVersionIsUnpackedAndItsBatchSetupRunsThroughTheScript)
{
    const QString marker = root.filePath(u"setup-ran.txt"_s);
    makeCabinet(updates(u"Quorvik_0001_0002_0031.CAB"_s),
                {{u"SETUP.EXE"_s, "not this one"}, {u"AGGIORNA.BAT"_s, recordingSetup(marker)}});
    makeCabinet(updates(u"Quorvik_0001_0002_0030.CAB"_s), {{u"AGGIORNA.BAT"_s, "exit 9"}});
    writeFile(updates(u"Note_Quorvik_0001_0002_0031.TXT"_s), "Stampa delle etichette corretta.");
    writeFile(unpacked(u"vecchio.txt"_s), "a file of an earlier update");
    const QDateTime made(QDate(2026, 12, 28), QTime(9, 30));
    {
        QFile cab(updates(u"Quorvik_0001_0002_0031.CAB"_s));
        ASSERT_TRUE(cab.open(QIODevice::ReadWrite));
        ASSERT_TRUE(cab.setFileTime(made, QFileDevice::FileModificationTime));
    }
    prompts->answerMsgBox(ui::vbYes);

    ASSERT_TRUE(update(quorvik::kUpdateFromLocalFolder));

    ASSERT_EQ(prompts->msgBoxes().size(), 1u) << boxTexts().join(u"\n"_s).toStdString();
    const auto &question = prompts->msgBoxes()[0];
    EXPECT_TRUE(question.prompt.startsWith(u"E' DISPONIBILE UN AGGIORNAMENTO SOFTWARE, INSTALLARLO ADESSO ?\r\r"
                                           u"NUOVA VERSIONE:\rQuorvik v.1.2.31\r"_s))
        << question.prompt.toStdString();
    EXPECT_TRUE(question.prompt.contains(u"KB del "_s + shortDate(made)
                                         + u"\r\rN.B.: L'applicazione verrà chiusa durante l'aggiornamento.\r\r"
                                           u"NOTE SULLA VERSIONE:\rStampa delle etichette corretta."_s))
        << question.prompt.toStdString();
    EXPECT_TRUE(question.prompt.endsWith(u"corretta."_s));
    EXPECT_EQ(question.style, ui::vbInformation | ui::vbYesNo);
    EXPECT_EQ(question.title, u"Quorvik"_s);

    EXPECT_FALSE(QFile::exists(unpacked(u"vecchio.txt"_s))) << "the unpacking folder is emptied first";
    EXPECT_TRUE(QFile::exists(unpacked(u"SETUP.EXE"_s)));
    ASSERT_EQ(host->starts.size(), 1u);
    const auto &start = host->starts[0];
    EXPECT_EQ(start.script, unpacked(u"_START.sh"_s));
    EXPECT_EQ(start.folder, unpacked().chopped(1));
    EXPECT_EQ(start.arguments, (QStringList{u"Quorvik"_s, quorvik::GetProgramFolder()}));
    EXPECT_EQ(host->ends, 0);

    // The script changes to its folder and runs AGGIORNA.BAT, found before
    // SETUP.EXE, with the program's name and folder.
    runScript(start.script, start.arguments);
    QFile ran(marker);
    ASSERT_TRUE(ran.open(QIODevice::ReadOnly)) << "the setup did not run";
    EXPECT_EQ(QString::fromUtf8(ran.readAll()).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{unpacked().chopped(1), u"Quorvik"_s, quorvik::GetProgramFolder()}));
}

TEST_F(SoftwareUpdate, TheQuestionGivesTheSizeInWholeKilobytesHalvesToEven)
{
    const QDateTime made(QDate(2026, 12, 30), QTime(8, 0));
    struct Case {
        int bytes;
        QString line;
    } cases[] = {{1499, u"1KB del "_s}, {1500, u"2KB del "_s}, {2500, u"2KB del "_s}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        prompts->clear();
        const QString package = updates(u"Quorvik_0001_0002_0031.EXE"_s);
        writeFile(package, QByteArray(c.bytes, 'x'));
        {
            QFile file(package);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(made, QFileDevice::FileModificationTime));
        }
        prompts->answerMsgBox(ui::vbNo);
        EXPECT_FALSE(update(quorvik::kUpdateFromLocalFolder));
        ASSERT_EQ(prompts->msgBoxes().size(), 1u);
        EXPECT_TRUE(prompts->msgBoxes()[0].prompt.contains(u"\rQuorvik v.1.2.31\r"_s + c.line + shortDate(made)
                                                           + u"\r\rN.B."_s))
            << prompts->msgBoxes()[0].prompt.toStdString();
    }
    EXPECT_TRUE(host->starts.empty()) << "No installs nothing";
}

TEST_F(SoftwareUpdate, PackagesThatCannotBeInstalledSaySoAndStartNothingOrTheManualInstructions)
{
    // A type of no use.
    writeFile(updates(u"Quorvik_0001_0002_0031.MSI"_s), "x");
    EXPECT_FALSE(update(quorvik::kUpdateFromLocalFolder, true));
    EXPECT_EQ(boxTexts(), QStringList{u"Formato del file di aggiornamento non supportato.\r\rFILE: "_s
                                      + updates(u"Quorvik_0001_0002_0031.MSI"_s)});
    QFile::remove(updates(u"Quorvik_0001_0002_0031.MSI"_s));

    // A cabinet while the extraction tool is missing.
    makeCabinet(updates(u"Quorvik_0001_0002_0031.CAB"_s), {{u"LEGGIMI.TXT"_s, "nessun avvio"}});
    prompts->clear();
    {
        QTemporaryDir noTools;
        quorviktest::ScopedEnv path("PATH", noTools.path().toLocal8Bit());
        EXPECT_FALSE(update(quorvik::kUpdateFromLocalFolder, true));
    }
    EXPECT_EQ(boxTexts(),
              QStringList{u"Non è possibile completare l'aggiornamento, utilità di estrazione cabextract mancante."_s});
    EXPECT_TRUE(host->starts.empty());

    // A cabinet without any of the five setups: the warning, then a script
    // that shows how to go on by hand and waits for a key.
    prompts->clear();
    EXPECT_TRUE(update(quorvik::kUpdateFromLocalFolder, true));
    EXPECT_EQ(boxTexts(), QStringList{u"File di avvio per l'aggiornamento non identificato, è necessario l'avvio "
                                      u"manuale."_s});
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbExclamation);
    ASSERT_EQ(host->starts.size(), 1u);
    int exitCode = 0;
    const QString shown = runScript(host->starts[0].script, host->starts[0].arguments, &exitCode);
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(shown, u"ATTENZIONE!\n-----------\n\nIMPOSSIBILE POSIZIONARSI IN:\n  "_s + unpacked().chopped(1)
                         + u"\nPER AVVIARE:\n  Quorvik\n\nEFFETTUARE L'OPERAZIONE MANUALMENTE OPPURE CONTATTARE IL "
                           u"SUPPORTO TECNICO\n("_s
                         + kSupport + u")\n\nPremere un tasto per continuare . . . "_s);

    // A start the system refuses.
    prompts->clear();
    host->starts.clear();
    host->startRefused = true;
    EXPECT_FALSE(update(quorvik::kUpdateFromLocalFolder, true, true));
    ASSERT_EQ(prompts->msgBoxes().size(), 2u) << "the warning, then the error box";
    EXPECT_TRUE(prompts->msgBoxes()[1].prompt.startsWith(u"Impossibile avviare il programma di aggiornamento: \r\n"_s
                                                         + unpacked().chopped(1)))
        << prompts->msgBoxes()[1].prompt.toStdString();
    EXPECT_EQ(host->ends, 0) << "the program goes on when nothing was started";
}

TEST_F(SoftwareUpdate, TheServiceIsAskedThroughTheWebLibraryAndItsPackageDownloaded)
{
    const quorvik::ProgramVersion v = quorvik::RunningVersion();
    const QString next = quorvik::FormatVersionNumber(v.major, v.minor, v.revision + 1);
    const QString marker = root.filePath(u"setup-ran.txt"_s);
    const QString page = kService + u"/VyLib/GetAppUpdateFile.aspx"_s;
    host->web = [&](const RecordingUpdateHost::Download &d) -> QString {
        if (d.destination.isEmpty()) return next + u",2500,30/12/2026,Quorvik_"_s + next + u"_CAB"_s;
        if (d.appName.startsWith(u"Note_"_s)) writeFile(d.destination, "Nuove stampe di magazzino.");
        else makeCabinet(d.destination, {{u"AGGIORNA.BAT"_s, recordingSetup(marker)}});
        return {};
    };
    prompts->answerMsgBox(ui::vbYes);

    quorvik::SoftwareUpdateCommand(nullptr, nullptr);

    ASSERT_EQ(host->downloads.size(), 3u);
    const auto &info = host->downloads[0], &notes = host->downloads[1], &package = host->downloads[2];
    EXPECT_EQ(info.page, page);
    EXPECT_EQ(info.appName, u"Quorvik"_s);
    EXPECT_EQ((std::array{info.major, info.minor, info.revision}), (std::array{v.major, v.minor, v.revision}));
    EXPECT_EQ(notes.page, page);
    EXPECT_EQ(notes.appName, u"Note_Quorvik"_s);
    EXPECT_EQ(notes.destination, updates(u"Note_Quorvik_"_s + next + u".TXT"_s));
    EXPECT_EQ(package.page, page);
    EXPECT_EQ(package.appName, u"Quorvik"_s);
    EXPECT_EQ(package.revision, v.revision) << "the package is asked with the running version";
    EXPECT_EQ(package.destination, updates(u"Quorvik_"_s + next + u".CAB"_s)) << "\"_CAB\" is saved as .CAB";

    ASSERT_EQ(prompts->msgBoxes().size(), 1u) << boxTexts().join(u"\n"_s).toStdString();
    EXPECT_TRUE(prompts->msgBoxes()[0].prompt.contains(u"\r2KB del "_s + shortDate(QDateTime(QDate(2026, 12, 30), {}))
                                                       + u"\r\r"_s));
    EXPECT_TRUE(prompts->msgBoxes()[0].prompt.endsWith(u"NOTE SULLA VERSIONE:\rNuove stampe di magazzino."_s));
    ASSERT_EQ(host->starts.size(), 1u);
    EXPECT_EQ(host->ends, 1) << "the menu ends the program once the setup is started";
    runScript(host->starts[0].script, host->starts[0].arguments);
    EXPECT_TRUE(QFile::exists(marker));
    EXPECT_EQ(vb::GetSetting(u"Quorvik"_s, quorvik::frmSplash::kSettingsSection, quorvik::frmSplash::kVerifyKey),
              u"True"_s);
}

TEST_F(SoftwareUpdate, NoUpdateOnLineAndAnUnreachableServiceAsTheMenuReportsThem)
{
    const quorvik::ProgramVersion v = quorvik::RunningVersion();
    const QString next = quorvik::FormatVersionNumber(v.major, v.minor, v.revision + 1);
    struct Case {
        const char *name;
        std::function<QString(const RecordingUpdateHost::Download &)> web;
        bool localPackage;
        QStringList boxes;
    } cases[] = {
        {"size 0", [&](const auto &) { return next + u",0,,Quorvik_"_s + next + u"_CAB"_s; }, false,
         {u"NESSUN AGGIORNAMENTO."_s}},
        {"no newer version", [](const auto &) { return QString(); }, false, {u"NESSUN AGGIORNAMENTO."_s}},
        {"unreachable, local package declined",
         [](const auto &) -> QString {
             throw com::ComError(int32_t(0x80040000) + 500, u"web"_s, u"Server non raggiungibile"_s);
         },
         true,
         {u"CONTROLLO AGGIORNAMENTI ON-LINE NON RIUSCITO.\r\rVerificare che la connessione internet sia "
          u"disponibile...\r\rDETTAGLI:\rServer non raggiungibile"_s,
          u"question"_s, u"NESSUN AGGIORNAMENTO."_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prompts->clear();
        host->downloads.clear();
        QDir(updates()).removeRecursively();
        if (c.localPackage) writeFile(updates(u"Quorvik_"_s + next + u".EXE"_s), "x");
        vb::SaveSetting(u"Quorvik"_s, quorvik::frmSplash::kSettingsSection, quorvik::frmSplash::kVerifyKey,
                        u"False"_s);
        host->web = c.web;
        prompts->answerMsgBox(ui::vbOK);
        prompts->answerMsgBox(ui::vbNo);

        quorvik::SoftwareUpdateCommand(nullptr, nullptr);

        ASSERT_EQ(prompts->msgBoxes().size(), size_t(c.boxes.size())) << boxTexts().join(u"\n"_s).toStdString();
        for (qsizetype i = 0; i < c.boxes.size(); ++i) {
            if (c.boxes[i] == u"question"_s)
                EXPECT_TRUE(prompts->msgBoxes()[size_t(i)].prompt.startsWith(u"E' DISPONIBILE"_s));
            else EXPECT_EQ(prompts->msgBoxes()[size_t(i)].prompt, c.boxes[i]);
        }
        if (c.localPackage) {
            EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbExclamation);
            EXPECT_EQ(prompts->msgBoxes()[0].title, u"Software Update"_s);
        }
        ASSERT_EQ(host->downloads.size(), 1u);
        if (c.localPackage) {
            EXPECT_EQ(host->downloads[0].revision, v.revision + 1) << "asked above the local package";
        }
        EXPECT_TRUE(host->starts.empty());
        EXPECT_EQ(vb::GetSetting(u"Quorvik"_s, quorvik::frmSplash::kSettingsSection, quorvik::frmSplash::kVerifyKey),
                  u"True"_s);
    }
}

TEST_F(SoftwareUpdate, AnUpdateTextThatCannotBeReadEndsInTheFailureMessage)
{
    const QString texts[] = {u"0001_0002_0031,2500,30/12/2026"_s, u"0001_0002_0031_0001,2500,30/12/2026,Q_CAB"_s,
                             u"0001_0002_0031,molti,30/12/2026,Q_CAB"_s};
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        prompts->clear();
        host->web = [&](const auto &) { return text; };
        EXPECT_FALSE(update(quorvik::kUpdateOnlineOnly));
        ASSERT_EQ(prompts->msgBoxes().size(), 1u);
        // The program's error box: the message, not a cancellation.
        const QString shown = prompts->msgBoxes()[0].prompt;
        EXPECT_TRUE(shown.startsWith(u"AppUpdateStart: procedura di aggiornamento non completata correttamente:\rOL:"_s
                                     + text + u"\r\rFase: 3\rTemp.Dir.: \r\r"_s))
            << shown.toStdString();
        EXPECT_TRUE(shown.contains(u"Errore nei dati di aggiornamento: OL:"_s + text)) << shown.toStdString();
        EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbYesNo | ui::vbCritical | ui::vbDefaultButton2);
    }
    EXPECT_TRUE(host->starts.empty());
}

TEST(SoftwareUpdateScript, TheBatchScriptKeepsItsTwentyLines)
{
    quorvik::UpdateScriptInputs in;
    in.scriptFolder = u"C:\\Temp\\Quorvik"_s;
    in.startFile = u"C:\\Temp\\Quorvik\\SETUP.EXE"_s;
    in.appName = u"Quorvik"_s;
    in.programFolder = u"C:\\Programmi\\Quorvik"_s;
    in.supportAddress = kSupport;
    const QStringList lines = quorvik::UpdateStartBatchText(in).split(u"\r\n"_s);
    EXPECT_EQ(lines, (QStringList{u"@ECHO ATTENZIONE!"_s,
                                  u"@ECHO -----------"_s,
                                  u"@ECHO."_s,
                                  u"@C:"_s,
                                  u"@CD /D \"C:\\Temp\\Quorvik\""_s,
                                  u"@IF NOT EXIST \"SETUP.EXE\" GOTO START_FAIL"_s,
                                  u"@CLS"_s,
                                  u"@SETUP.EXE \"Quorvik\" \"C:\\Programmi\\Quorvik\""_s,
                                  u"@GOTO END"_s,
                                  u"@:START_FAIL"_s,
                                  u"@ECHO IMPOSSIBILE POSIZIONARSI IN:"_s,
                                  u"@ECHO  C:\\Temp\\Quorvik"_s,
                                  u"@ECHO PER AVVIARE:"_s,
                                  u"@ECHO  SETUP.EXE"_s,
                                  u"@ECHO."_s,
                                  u"@ECHO EFFETTUARE L'OPERAZIONE MANUALMENTE OPPURE CONTATTARE IL SUPPORTO TECNICO"_s,
                                  u"@ECHO (assistenza@negozio.test)"_s,
                                  u"@ECHO."_s,
                                  u"@PAUSE"_s,
                                  u"@:END"_s}));
    EXPECT_FALSE(quorvik::UpdateStartBatchText(in).endsWith(u"\r\n"_s));
}

// The program's end, in a process of its own: the test program itself, run
// again with the folder of the update in its environment, does the update
// before its first test and must end there.
constexpr const char *kChildFolder = "QUORVIK_UPDATE_CHILD_FOLDER";

class MarkingForm final : public ui::Form {
public:
    QString marker;

protected:
    void Form_Unload(bool &) override
    {
        QFile file(marker);
        if (file.open(QIODevice::WriteOnly)) file.write("unloaded");
    }
};

class UpdatingChild final : public ::testing::Environment {
public:
    void SetUp() override
    {
        const QString folder = qEnvironmentVariable(kChildFolder);
        if (folder.isEmpty()) return;
        ui::setPrompts(std::make_shared<ui::RecordingPrompts>());
        class Launcher final : public quorvik::ProgramUpdateHost {
        public:
            QString record;
            bool startScript(const QString &script, const QStringList &arguments, const QString &where) override
            {
                QFile file(record);
                if (!file.open(QIODevice::WriteOnly)) return false;
                file.write((QStringList{script, where} + arguments).join(u'\n').toUtf8());
                return true;
            }
        };
        auto launcher = std::make_shared<Launcher>();
        launcher->record = folder + u"/launched.txt"_s;
        quorvik::SetAppUpdateHost(launcher);
        auto *open = new MarkingForm;
        open->marker = folder + u"/unloaded.txt"_s;
        open->Load();
        quorvik::AppUpdateStart(folder, u"Quorvik"_s, 1, 2, 30, quorvik::kUpdateFromLocalFolder, nullptr, nullptr, true,
                                true, {});
        QFile returned(folder + u"/returned.txt"_s);
        if (returned.open(QIODevice::WriteOnly)) returned.write("returned");
    }
};

[[maybe_unused]] ::testing::Environment *const g_updatingChild = ::testing::AddGlobalTestEnvironment(new UpdatingChild);

TEST_F(SoftwareUpdate, TheProgramEndsOnceTheScriptOfAnExePackageIsStarted)
{
    writeFile(updates(u"Quorvik_0001_0002_0031.EXE"_s), "#!/bin/sh\n");
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildFolder), root.path());
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {u"--gtest_filter=SoftwareUpdateScript.TheBatchScriptKeepsItsTwentyLines"_s});
    ASSERT_TRUE(child.waitForFinished(60000)) << "the program did not end";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
    EXPECT_FALSE(QFile::exists(root.filePath(u"returned.txt"_s))) << "the update returned instead of ending";
    EXPECT_TRUE(QFile::exists(root.filePath(u"unloaded.txt"_s))) << "the open window was not unloaded";
    QFile launched(root.filePath(u"launched.txt"_s));
    ASSERT_TRUE(launched.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(launched.readAll()).split(u'\n'),
              (QStringList{updates(u"_START.sh"_s), updates().chopped(1), u"Quorvik"_s,
                           quorvik::GetProgramFolder()}));
    // The script of a package started as it is runs it from the Updates folder.
    QFile written(updates(u"_START.sh"_s));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString script = QString::fromUtf8(written.readAll());
    EXPECT_TRUE(script.contains(u"\n'./Quorvik_0001_0002_0031.EXE' 'Quorvik' "_s)) << script.toStdString();
}

/// The program's own host, only its starts and its end recorded: the
/// downloads go through the web library to a real service.
class HttpUpdateHost final : public quorvik::ProgramUpdateHost {
public:
    std::vector<RecordingUpdateHost::Start> starts;
    int ends = 0;
    bool startScript(const QString &script, const QStringList &arguments, const QString &folder) override
    {
        starts.push_back({script, arguments, folder});
        return true;
    }
    void endProgram() override { ++ends; }
};

TEST_F(SoftwareUpdate, TheMenuAsksTheServiceOverHttpAndInstallsWhatItDownloaded)
{
    QTemporaryDir web;
    kwtest::WebDataServer server({.archive = u"sqlite:"_s + web.filePath(u"vuoto.sqlite"_s),
                                  .folder = web.filePath(u"dati"_s), .aspOnly = true});
    vb::SaveSetting(u"Quorvik"_s, u"Configuration"_s, quorvik::kUpdateServiceKey,
                    u"http://127.0.0.1:%1"_s.arg(server.port()));
    auto http = std::make_shared<HttpUpdateHost>();
    quorvik::SetAppUpdateHost(http);

    const quorvik::ProgramVersion v = quorvik::RunningVersion();
    const QString next = quorvik::FormatVersionNumber(v.major, v.minor, v.revision + 1);
    const QString marker = root.filePath(u"setup-ran.txt"_s);
    const QString service = server.folder() + u"/service/"_s;
    makeCabinet(service + u"Quorvik.setup"_s, {{u"AGGIORNA.BAT"_s, recordingSetup(marker)}});
    const qint64 size = QFileInfo(service + u"Quorvik.setup"_s).size();
    writeFile(service + u"Quorvik.info"_s, (next + u",%1,30/12/2026,Quorvik_"_s.arg(size) + next + u"_CAB"_s).toLatin1());
    writeFile(service + u"Note_Quorvik.setup"_s, "Nuove stampe di magazzino.");
    prompts->answerMsgBox(ui::vbYes);

    quorvik::SoftwareUpdateCommand(nullptr, nullptr);

    ASSERT_EQ(prompts->msgBoxes().size(), 1u) << boxTexts().join(u"\n"_s).toStdString();
    EXPECT_TRUE(prompts->msgBoxes()[0].prompt.endsWith(u"NOTE SULLA VERSIONE:\rNuove stampe di magazzino."_s))
        << prompts->msgBoxes()[0].prompt.toStdString();
    const QString running = u"%1_%2_%3"_s.arg(v.major, 4, 10, QLatin1Char('0'))
                                .arg(v.minor, 4, 10, QLatin1Char('0'))
                                .arg(v.revision, 4, 10, QLatin1Char('0'));
    QStringList asked;
    for (const auto &r : server.received()) asked << r.method + u" "_s + r.path + u"?"_s + r.query;
    const QString page = u"POST /VyLib/GetAppUpdateFile.aspx?"_s;
    EXPECT_EQ(asked, (QStringList{page + u"AppName=Quorvik&AppVersion="_s + running + u"&OnlyInfo=True"_s,
                                  page + u"AppName=Note_Quorvik&AppVersion="_s + running + u"&OnlyInfo=True"_s,
                                  page + u"AppName=Note_Quorvik&AppVersion="_s + running,
                                  page + u"AppName=Quorvik&AppVersion="_s + running + u"&OnlyInfo=True"_s,
                                  page + u"AppName=Quorvik&AppVersion="_s + running}));
    ASSERT_EQ(http->starts.size(), 1u);
    EXPECT_EQ(http->ends, 1);
    runScript(http->starts[0].script, http->starts[0].arguments);
    EXPECT_TRUE(QFile::exists(marker)) << "the downloaded cabinet's setup ran";
}

} // namespace
