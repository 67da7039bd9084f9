#include "testing/PrivateWorkingFolder.h"

#include "ui/controls/Printing.h"
#include "ui/runtime/Appearance.h"
#include "ui/runtime/Prompts.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

namespace {

// No test may wait for a person: before each test the dialogs are a fresh
// recording double, which a test replaces when it wants to answer or look.
// Each test starts on the system's printers with no current printer chosen
// and no print to a file pending, and keeps the program's default printer
// in a settings file of its own: a print dialog makes its choice the
// default (and leaves it so when there was none), which in the program's
// settings would reach every later test of the same run.
class StatePerTest final : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override
    {
        ui::setPrompts(std::make_shared<ui::RecordingPrompts>());
        freshPrinters();
    }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        ui::setPrompts(std::make_shared<ui::RecordingPrompts>());
        freshPrinters();
    }
    void freshPrinters()
    {
        ui::setPrinterCatalog(nullptr);
        ui::setPrintToFile({});
        m_printerStore = std::make_unique<QTemporaryDir>();
        ui::setDefaultPrinterStore(m_printerStore->filePath(QStringLiteral("printers.ini")));
    }
    std::unique_ptr<QTemporaryDir> m_printerStore;
};

// The offscreen platform cannot raise windows, pass size limits on or grab
// the keyboard, and says so each time; nothing depends on it there.
QtMessageHandler g_standardHandler = nullptr;

void quietOffscreenNotes(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message == QLatin1String("This plugin does not support raise()") ||
        message == QLatin1String("This plugin does not support propagateSizeHints()") ||
        message == QLatin1String("This plugin does not support grabbing the keyboard"))
        return;
    if (g_standardHandler) g_standardHandler(type, context, message);
}

} // namespace

// Widget tests run on the offscreen platform with one fixed screen (1024x768
// at 96 dpi, so 15 twips per pixel) whatever the caller's environment says,
// so that sizes, text widths and rendered pixels are the same on every
// machine. The screen comes from the platform's configuration file; the look
// is the program's own start-up.
int main(int argc, char **argv)
{
    // QUORVIK_UI_TEST_PLATFORM=xcb runs the tests on a real X server (an
    // Xvfb of 1024x768 at 96 dpi), for screenshots as a person sees them.
    const QByteArray platform = qgetenv("QUORVIK_UI_TEST_PLATFORM");
    qputenv("QT_QPA_PLATFORM",
            platform.isEmpty() ? QByteArray("offscreen:configfile=") + QUORVIK_UI_SCREEN_CONFIG : platform);
    for (const char *var : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING",
                            "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_FONT_DPI", "QT_STYLE_OVERRIDE"})
        qunsetenv(var);
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QByteArray runtimeDir = QDir::tempPath().toLocal8Bit() + "/quorvik-ui-tests-" + QByteArray::number(getuid());
        QDir().mkpath(QString::fromLocal8Bit(runtimeDir));
        QFile::setPermissions(QString::fromLocal8Bit(runtimeDir), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtimeDir);
    }
    QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);

    QApplication app(argc, argv);
    const quorviktest::PrivateWorkingFolder folder;
    g_standardHandler = qInstallMessageHandler(quietOffscreenNotes);
    ui::startUp();

    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new StatePerTest);
    return RUN_ALL_TESTS();
}
