#pragma once

// A case measured against a baseline case of the same program: the baseline keeps its time per iteration, and
// a later case run after it gets the counter "ratio" (its time per iteration over the baseline's).

#include <benchmark/benchmark.h>

class Rapporto {
public:
    // `secondi` is the time of all the state's iterations.
    void registra(benchmark::State& state, double secondi, bool base) {
        const double unaVolta = secondi / double(state.iterations());
        if (base)
            base_ = unaVolta;
        else if (base_ > 0)
            state.counters["ratio"] = unaVolta / base_;
    }

private:
    double base_ = 0;
};
