#pragma once

// The main of a benchmark program whose benchmarks show widgets: offscreen unless a platform is named, one
// QApplication, then every benchmark asked for on the command line. `reportSetup` runs after the arguments
// are read and before the benchmarks, to say when the shared data could not be made.

#include <QApplication>
#include <benchmark/benchmark.h>

#include <functional>

inline int runWidgetBenchmarks(int argc, char** argv, const std::function<void()>& reportSetup = {}) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (reportSetup)
        reportSetup();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
