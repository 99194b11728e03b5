// SalvaRitiro on a full company and on an empty one. The full company holds ten years of a hall of 60
// machines: every day an ACC, a HOP and an INC header with a row per machine (657 000 machine rows), two
// lines under each ACC header and six lines per machine under each INC header (1.3 million lines).

#include "bench/storico.h"
#include "extensions/maintenance/ritiro.h"
#include "platform/ui/messages.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

namespace {

using tiv::bench::Ditta;
using tiv::bench::Giorni;
using tiv::bench::Inizio;
using tiv::bench::Macchine;

Ditta* ditta(bool storico) {
    return tiv::bench::ditta({storico ? Giorni : 0, {}});
}

void salva(benchmark::State& state, Ditta* d) {
    if (!d->app) {
        state.SkipWithError("no company");
        return;
    }
    tiv::manutenzione::Ritiro ritiro(*d->app, QStringLiteral("TivManutenzione"));
    tiv::manutenzione::DatiRitiro dati;
    // A day in the middle of the history, whose headers and machine rows exist.
    dati.data = Inizio.addDays(Giorni / 2);
    dati.cassetto = tiv::Money::fromUnits(1255000);
    dati.hopper = tiv::Money::fromUnits(400000);
    dati.totaleIn = tiv::Money::fromUnits(10000000);
    dati.totaleOut = tiv::Money::fromUnits(8000000);
    int macchina = 0;
    for (auto _ : state) {
        dati.idScheda = 1 + (macchina++ % Macchine);
        if (!ritiro.SalvaRitiro(dati)) {
            state.SkipWithError("the save failed");
            return;
        }
    }
}

void BM_SalvaRitiroDittaVuota(benchmark::State& state) {
    static Ditta* d = ditta(false);
    salva(state, d);
}
BENCHMARK(BM_SalvaRitiroDittaVuota)->Unit(benchmark::kMillisecond);

void BM_SalvaRitiroDieciAnni(benchmark::State& state) {
    static Ditta* d = ditta(true);
    salva(state, d);
}
BENCHMARK(BM_SalvaRitiroDieciAnni)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return tiv::bench::eseguiBenchmark(argc, argv);
}
