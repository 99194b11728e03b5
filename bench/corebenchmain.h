#pragma once

// The main of a benchmark program without widgets: one QCoreApplication (the asynchronous opens read their
// later rows on its event loop), then every benchmark asked for on the command line; `afterwards` runs once
// they are done, to let go of what the benchmarks shared.

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <functional>

inline int runCoreBenchmarks(int argc, char** argv, const std::function<void()>& afterwards = {}) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (afterwards)
        afterwards();
    return 0;
}
