#include "ui/runtime/Prompts.h"

#include <QApplication>
#include <QByteArray>
#include <QFont>
#include <QStyleFactory>

#include <gtest/gtest.h>

namespace {

// No test may wait for a person: before each test the dialogs are a fresh
// recording double, which a test replaces when it wants to answer or look.
class RecordingPromptsPerTest final : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override { ui::setPrompts(std::make_shared<ui::RecordingPrompts>()); }
    void OnTestEnd(const ::testing::TestInfo &) override { ui::setPrompts(std::make_shared<ui::RecordingPrompts>()); }
};

} // namespace

// Widget tests run on the offscreen platform with one fixed screen (1024x768
// at 96 dpi, so 15 twips per pixel) whatever the caller's environment says,
// so that sizes, text widths and rendered pixels are the same on every
// machine. The screen comes from the platform's configuration file.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QUORVIK_UI_SCREEN_CONFIG);
    for (const char *var : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING",
                            "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_FONT_DPI", "QT_STYLE_OVERRIDE"})
        qunsetenv(var);
    QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);

    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 8));

    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new RecordingPromptsPerTest);
    return RUN_ALL_TESTS();
}
