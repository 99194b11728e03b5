#pragma once

// The cash books' history in the benchmarks' companies, and what their window benchmarks share.

#include "bench/storico.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include <functional>

namespace tiv::bench {

// A row counter of `n` rows, for bulk inserts.
QString numeri(int n);
// One header a day of the code for `giorni` days from Inizio, with the books' amounts set, closed or open.
QString testeLibro(const QString& causale, int giorni, bool chiuso);
// `righe` journal lines over 60 accounts spread over the first `teste` headers.
QString righeLibri(int righe, int teste);
// Runs the statements (then "analyze") on the company's file; the company is left without its
// application object when they fail.
Ditta* riempi(Ditta* d, QStringList statements);
// The company is laid and the calculator control is registered from the build; else the benchmark is
// skipped.
bool pronta(benchmark::State& state, const Ditta* d);
// Runs `salva` once an iteration, followed by `ricarica`; fails the benchmark when an iteration saved
// nothing, with the messages shown.
void salvaOgniVolta(benchmark::State& state, const std::function<bool()>& salva,
                    const std::function<void()>& ricarica, const std::function<QStringList()>& messaggi);

} // namespace tiv::bench
