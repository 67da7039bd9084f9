#pragma once

// The main of a benchmark program that needs widgets: an application on the
// offscreen platform with the program's look and message boxes that answer
// by themselves (nothing of a benchmark waits for a person), then the
// benchmarks.

#include "ui/runtime/Appearance.h"
#include "ui/runtime/Prompts.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <functional>

/// `atEnd` runs once the benchmarks are done, while the application lives:
/// what they kept for one another (windows, archives) goes there.
inline int runBenchmarksOffscreen(int argc, char **argv, const std::function<void()> &atEnd = {})
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::startUp();
    ui::setPrompts(std::make_shared<ui::RecordingPrompts>());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (atEnd) atEnd();
    return 0;
}
