#include "os/modOSWinUtil_ui.h"

#include "ui/controls/KeyboardState.h"
#include "ui/controls/Printing.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"

#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <QWidget>

#include "OsTestSupport.h"

#include <memory>

namespace {

class Keys : public ::testing::Test {
protected:
    void SetUp() override
    {
        keys = std::make_shared<ui::FakeKeyboardState>();
        ui::setKeyboardStateSource(keys);
    }
    void TearDown() override { ui::setKeyboardStateSource(nullptr); }
    std::shared_ptr<ui::FakeKeyboardState> keys;
};

/// Receives what the desktop would open; unless told to ask the desktop's
/// own table, the desktop has a program for every type of file.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    enum Programs { ForEveryType, AsTheDesktopSays };
    explicit OpenedUrls(Programs programs = ForEveryType)
    {
        for (const char *scheme : {"file", "mailto", "http"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
        if (programs == ForEveryType) modOSWinUtil::SetDesktopProgramLookup([](const QString &) { return true; });
    }
    ~OpenedUrls() override
    {
        for (const char *scheme : {"file", "mailto", "http"}) QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        modOSWinUtil::SetDesktopProgramLookup({});
    }
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

} // namespace

TEST_F(Keys, KeyCodesBecomeSendKeysTextsByShiftAndCapsLock)
{
    struct Case { int code; const char *plain; const char *shifted; };
    constexpr Case cases[] = {
        {65, "a", "A"},   {90, "z", "Z"},   {48, "0", "0"},  {57, "9", "9"},  {96, "0", "0"},   {105, "9", "9"},
        {107, "{+}", "{+}"}, {106, "*", "*"}, {108, ",", ","}, {109, "-", "-"}, {110, ".", "."}, {111, "/", "/"},
        {32, " ", " "},   {190, ".", "."},  {188, ",", ","}, {27, "{esc}", "{ESC}"}, {189, "-", "-"},
        {187, "{+}", "{+}"}, {219, "'", "'"}, {8, "{backspace}", "{BACKSPACE}"},
    };
    for (const Case &c : cases) {
        QString text;
        keys->release(ui::vbKeyShift);
        ASSERT_TRUE(modOSWinUtil::KeyCodeToSendKeys(c.code, text)) << c.code;
        EXPECT_EQ(text, QString::fromLatin1(c.plain)) << c.code;
        keys->press(ui::vbKeyShift);
        ASSERT_TRUE(modOSWinUtil::KeyCodeToSendKeys(c.code, text));
        EXPECT_EQ(text, QString::fromLatin1(c.shifted)) << c.code;
        // Caps Lock held down inverts the choice.
        keys->press(ui::vbKeyCapital);
        ASSERT_TRUE(modOSWinUtil::KeyCodeToSendKeys(c.code, text));
        EXPECT_EQ(text, QString::fromLatin1(c.plain)) << c.code;
        keys->release(ui::vbKeyCapital);
    }
}

TEST_F(Keys, OtherKeysAnswerFalseAndLeaveTheText)
{
    for (int code : {13, 9, 37, 112, 46, 0}) {
        QString text = QStringLiteral("kept");
        EXPECT_FALSE(modOSWinUtil::KeyCodeToSendKeys(code, text)) << code;
        EXPECT_EQ(text, QStringLiteral("kept"));
    }
}

TEST(Windows, FoundByTheirExactTitleAndBroughtToTheFront)
{
    QWidget calculator;
    calculator.setWindowTitle(QStringLiteral("Calcolatrice"));
    calculator.show();

    EXPECT_EQ(modOSWinUtil::FindWindowByTitle(QStringLiteral("Calcolatrice")), &calculator);
    EXPECT_EQ(modOSWinUtil::FindWindowByTitle(QStringLiteral("Calcolatr")), nullptr);
    EXPECT_TRUE(modOSWinUtil::ActivateWindowByTitle(QStringLiteral("Calcolatrice")));
    EXPECT_FALSE(modOSWinUtil::ActivateWindowByTitle(QStringLiteral("Calcolatr")));
}

TEST(Desktop, FilesAndLinksGoToTheDesktopsPrograms)
{
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("report.html"));
    ostest::writeBytes(report, "<html></html>");
    OpenedUrls opened;

    EXPECT_TRUE(modOSWinUtil::ShellExecuteFile(report));
    EXPECT_TRUE(modOSWinUtil::ShellExecuteFile(QStringLiteral("mailto:help@example.org?subject=SUPPORT%20REQUEST")));
    EXPECT_FALSE(modOSWinUtil::ShellExecuteFile(QString()));
    // A name that is no file on disk and no link is refused, as the shell refuses it.
    EXPECT_FALSE(modOSWinUtil::ShellExecuteFile(dir.filePath(QStringLiteral("manca.html"))));
    EXPECT_FALSE(modOSWinUtil::ShellExecuteFile(QStringLiteral("mario@negozio.it")));
    // Addresses as a person types them, with a blank, are a link and not a file name.
    EXPECT_TRUE(modOSWinUtil::ShellExecuteFile(QStringLiteral("mailto:mario@negozio.it; anna@negozio.it")));

    ASSERT_EQ(opened.urls.size(), 3);
    EXPECT_EQ(opened.urls[0], QUrl::fromLocalFile(report));
    EXPECT_EQ(opened.urls[1].scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(opened.urls[2].scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(opened.urls[2].path(), QStringLiteral("mario@negozio.it; anna@negozio.it"));
}

TEST(Desktop, AFileOfATypeTheDesktopHasNoProgramForIsRefusedAndOneItNamesIsHandedOver)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty() || opener.isEmpty())
        GTEST_SKIP() << "the desktop's table of programs cannot be asked here";
    // A desktop of its own: the user's entries in a temporary folder, no
    // system entries but the machine's table of file types, and the generic
    // desktop, whatever the machine runs.
    const QString types =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("mime"), QStandardPaths::LocateDirectory);
    ostest::ScopedUserFolders user;
    const QString system = user.path() + QStringLiteral("/system");
    QDir().mkpath(system);
    if (!types.isEmpty()) ASSERT_TRUE(QFile::link(types, system + QStringLiteral("/mime")));
    ostest::ScopedEnv dataDirs("XDG_DATA_DIRS", system.toLocal8Bit());
    ostest::ScopedEnv configDirs("XDG_CONFIG_DIRS", system.toLocal8Bit());
    ostest::ScopedEnv desktop("XDG_CURRENT_DESKTOP", QByteArray());
    ostest::ScopedEnv session("DESKTOP_SESSION", QByteArray());
    ostest::ScopedEnv kde("KDE_FULL_SESSION", QByteArray());
    ostest::ScopedEnv gnome("GNOME_DESKTOP_SESSION_ID", QByteArray());
    const QString folder = user.path() + QStringLiteral("/PDF_Docs");
    QDir().mkpath(folder);
    const QString pdf = folder + QStringLiteral("/FATTURA N 1.PDF");
    ostest::writeBytes(pdf, "%PDF-1.4\n%%EOF\n");
    OpenedUrls opened(OpenedUrls::AsTheDesktopSays);

    EXPECT_FALSE(modOSWinUtil::ShellExecuteFile(pdf)) << "no program for PDF files";
    EXPECT_FALSE(modOSWinUtil::ShellExecuteFile(folder)) << "no program for folders";
    EXPECT_TRUE(opened.urls.isEmpty());

    // A viewer the desktop names for PDF files: a script that writes down
    // what it was given.
    const QString marker = user.path() + QStringLiteral("/shown.txt");
    const QString viewer = user.path() + QStringLiteral("/viewer.sh");
    ostest::writeBytes(viewer, "#!/bin/sh\necho \"$1\" > \"" + marker.toUtf8() + "\"\n");
    QFile::setPermissions(viewer, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir().mkpath(user.dataFolder() + QStringLiteral("/applications"));
    ostest::writeBytes(user.dataFolder() + QStringLiteral("/applications/visore-prova.desktop"),
                       "[Desktop Entry]\nType=Application\nName=Visore di prova\nExec=" + viewer.toUtf8()
                           + " %f\nMimeType=application/pdf;\n");

    EXPECT_TRUE(modOSWinUtil::ShellExecuteFile(pdf));
    ASSERT_EQ(opened.urls, QList<QUrl>{QUrl::fromLocalFile(pdf)});
    // The desktop's opener starts that very viewer with the file (the
    // program's own windowing may have no opener: it is run as the desktop
    // runs it, which waits for so short a viewer).
    ostest::ScopedEnv display("DISPLAY", qEnvironmentVariableIsEmpty("DISPLAY") ? QByteArray(":0") : qgetenv("DISPLAY"));
    EXPECT_EQ(QProcess::execute(opener, {pdf}), 0);
    EXPECT_EQ(ostest::readBytes(marker), pdf.toUtf8() + '\n');
}

TEST(Desktop, AProgramFileStartsWithItsParametersInItsFolder)
{
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("aggiorna.sh"));
    ostest::writeBytes(script, "#!/bin/sh\necho \"$1|$2|$(pwd)\" > out.txt\n");
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A document that only has the execute permission still goes to the desktop.
    const QString document = dir.filePath(QStringLiteral("nota.txt"));
    ostest::writeBytes(document, "testo");
    QFile::setPermissions(document, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    OpenedUrls opened;

    EXPECT_TRUE(modOSWinUtil::ShellExecuteFile(script, QStringLiteral("open"), QStringLiteral("/S \"due parole\""),
                                               dir.path()));
    EXPECT_TRUE(modOSWinUtil::ShellExecuteFile(document));

    const QString out = dir.filePath(QStringLiteral("out.txt"));
    QElapsedTimer clock;
    clock.start();
    while (ostest::readBytes(out).isEmpty() && clock.elapsed() < 5000) QThread::msleep(10);
    EXPECT_EQ(ostest::readBytes(out), (QStringLiteral("/S|due parole|") + dir.path() + QLatin1Char('\n')).toUtf8());
    ASSERT_EQ(opened.urls.size(), 1) << "only the document was handed to the desktop";
    EXPECT_EQ(opened.urls[0], QUrl::fromLocalFile(document));
}

TEST(Printers, ChosenByNameByPrefixOrTheDefault)
{
    QTemporaryDir dir;
    ui::setDefaultPrinterStore(dir.filePath(QStringLiteral("printers.ini")));
    auto catalog = std::make_shared<ui::PdfFilePrinters>(
        dir.path(), QStringList{QStringLiteral("Laser Ufficio"), QStringLiteral("Epson FX"), QStringLiteral("Etichette")});
    ui::setPrinterCatalog(catalog);

    modOSWinUtil::SetDefaultPrinterName(QStringLiteral("Etichette"), QStringLiteral("winspool"), QStringLiteral("USB1"));
    QString driver, port;
    EXPECT_EQ(modOSWinUtil::GetDefaultPrinterName(driver, port), QStringLiteral("Etichette"));
    EXPECT_EQ(driver, QStringLiteral("winspool"));
    EXPECT_EQ(port, QStringLiteral("USB1"));

    struct Case { const char *name; const char *expected; };
    constexpr Case cases[] = {
        {"epson fx  ", "Epson FX"}, {"Laser", "Laser Ufficio"}, {"Epson FX-80 in sala", "Epson FX"},
        {"", "Etichette"}, {"Nessuna", "Etichette"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(modOSWinUtil::GetPrinterByName(QString::fromUtf8(c.name), false).DeviceName, QString::fromUtf8(c.expected)) << c.name;

    EXPECT_EQ(modOSWinUtil::GetPrinterByName(QStringLiteral("Epson"), true).DeviceName, QStringLiteral("Epson FX"));
    EXPECT_EQ(ui::Printer().DeviceName, QStringLiteral("Epson FX"));

    ui::setPrinterCatalog(nullptr);
    ui::setDefaultPrinterStore(QString());
}

TEST(Folders, AFolderThatCannotBeMadeIsToldToTheUser)
{
    QTemporaryDir dir;
    ostest::writeBytes(dir.filePath(QStringLiteral("file")), "x");
    auto prompts = std::make_shared<ui::RecordingPrompts>();
    ui::setPrompts(prompts);

    EXPECT_FALSE(modOSWinUtil::CreateFileFolders(dir.filePath(QStringLiteral("file/sub/x.txt")), true, false));
    EXPECT_FALSE(modOSWinUtil::CreateFileFolders(dir.filePath(QStringLiteral("file/sub/x.txt")), false, false));

    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].title, QStringLiteral("Error"));
    EXPECT_EQ(prompts->msgBoxes()[0].style, int32_t(ui::vbCritical));
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, QStringLiteral("Errore in creazione indirizzario ") +
                                                 dir.filePath(QStringLiteral("file")) + QStringLiteral("...\r\r") +
                                                 com::errorText(75));

    // A folder the program may not write in.
    const QString denied = ostest::unwritableFolder(dir) + QStringLiteral("/quorvik-new");
    EXPECT_FALSE(modOSWinUtil::CreateFileFolders(denied + QStringLiteral("/x.txt"), true, false));
    ASSERT_EQ(prompts->msgBoxes().size(), 2u);
    EXPECT_EQ(prompts->msgBoxes()[1].prompt, QStringLiteral("Errore in creazione indirizzario ") + denied +
                                                 QStringLiteral("...\r\r") + com::errorText(com::vbErrPermissionDenied));
    EXPECT_EQ(ostest::errorNumberOf([&] { modOSWinUtil::CreateFileFolders(denied + QStringLiteral("/x.txt"), true, true); }),
              com::vbErrPermissionDenied)
        << "raise mode shows nothing and raises";
    EXPECT_EQ(prompts->msgBoxes().size(), 2u);
    ui::setPrompts(nullptr);
}

#include "test_windows_keys_printers.moc"
