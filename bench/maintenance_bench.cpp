// SalvaRitiro and the hall fund's SalvaFondo on a full company and on an empty one. The full company holds
// ten years of a hall of 60 machines: every day an ACC, a HOP and an INC header with a row per machine
// (657 000 machine rows), two lines under each ACC header and six lines per machine under each INC header
// (1.3 million lines), and a hall-fund header.

#include "bench/storico.h"
#include "extensions/maintenance/fondosala.h"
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

// One company of each kind, shared by the benchmarks of both saves.
Ditta* ditta(bool storico) {
    static Ditta* vuota = nullptr;
    static Ditta* piena = nullptr;
    Ditta*& d = storico ? piena : vuota;
    if (!d)
        d = tiv::bench::ditta({storico ? Giorni : 0, {QStringLiteral("CAI")}});
    return d;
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
    salva(state, ditta(false));
}
BENCHMARK(BM_SalvaRitiroDittaVuota)->Unit(benchmark::kMillisecond);

void BM_SalvaRitiroDieciAnni(benchmark::State& state) {
    salva(state, ditta(true));
}
BENCHMARK(BM_SalvaRitiroDieciAnni)->Unit(benchmark::kMillisecond);

void salvaFondo(benchmark::State& state, Ditta* d) {
    if (!d->app) {
        state.SkipWithError("no company");
        return;
    }
    tiv::manutenzione::FondoSala fondo(*d->app, QStringLiteral("TivManutenzione"), QStringLiteral("1"));
    const tiv::manutenzione::ContiFondo conti{QStringLiteral("01.01.02"), QStringLiteral("01.01.01")};
    const QDate giorno = Inizio.addDays(Giorni / 2);
    for (auto _ : state)
        if (!fondo.SalvaFondo(giorno, QStringLiteral("50"), conti)) {
            state.SkipWithError("the save failed");
            return;
        }
}

void BM_SalvaFondoDittaVuota(benchmark::State& state) {
    salvaFondo(state, ditta(false));
}
BENCHMARK(BM_SalvaFondoDittaVuota)->Unit(benchmark::kMillisecond);

void BM_SalvaFondoDieciAnni(benchmark::State& state) {
    salvaFondo(state, ditta(true));
}
BENCHMARK(BM_SalvaFondoDieciAnni)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return tiv::bench::eseguiBenchmark(argc, argv);
}
