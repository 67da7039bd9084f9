#pragma once

// The main of a benchmark program that needs widgets: an application on the
// offscreen platform with the program's look, then the benchmarks.

#include "ui/runtime/Appearance.h"

#include <QApplication>

#include <benchmark/benchmark.h>

inline int runBenchmarksOffscreen(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::startUp();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
