// The hall-cash deposit form's opening, which reads the vault value over the whole journal, and one deposit
// saved, on ten years of a 60-machine hall (every day an ACC, a HOP and an INC header with their lines: 1.3
// million journal lines) and on one month of it.

#include "bench/storico.h"
#include "extensions/deposits/hallcash/frmversamenti.h"
#include "extensions/deposits/hallcash/postaversamenti.h"

#include <benchmark/benchmark.h>

#include <map>

namespace {

using tiv::bench::Ditta;
using tiv::bench::Inizio;

constexpr int Mese = 30;

// One company per length of history, laid on first use and shared by the opening and the save.
Ditta* ditta(int giorni) {
    static std::map<int, Ditta*> ditte;
    Ditta*& d = ditte[giorni];
    if (!d) {
        d = tiv::bench::ditta({giorni, {QStringLiteral("CAV")}});
        // The account association the save posts to.
        if (d->app &&
            !d->app->Execute(QStringLiteral("insert into TabAssociazioneConti (CassaLudora, Banca, "
                                            "CassaCaveau) values ('01.01.01', '01.01.20', '01.01.14')")))
            d->app = nullptr;
    }
    return d;
}

tiv::toolkit::ValoriEstensione& valori(Ditta* d) {
    tiv::toolkit::ValoriEstensione& v = tiv::toolkit::valoriEstensione(tiv::versamenti::Libreria);
    v.libreria = tiv::versamenti::Libreria;
    v.Applicazione = d->object.get();
    return v;
}

void apertura(benchmark::State& state, int giorni) {
    Ditta* d = ditta(giorni);
    if (!d->app) {
        state.SkipWithError("no company");
        return;
    }
    d->app->setData(Inizio.addDays(giorni - 1).toString(QStringLiteral("dd/MM/yyyy")));
    for (auto _ : state) {
        tiv::versamenti::FrmVersamenti f(valori(d));
        f.Load();
        benchmark::DoNotOptimize(f.cmdApparecchio(3)->text());
    }
}

void salva(benchmark::State& state, int giorni) {
    Ditta* d = ditta(giorni);
    if (!d->app) {
        state.SkipWithError("no company");
        return;
    }
    const QDate giorno = Inizio.addDays(giorni - 1);
    for (auto _ : state) {
        const auto esito = tiv::versamenti::PostaVersamenti(*d->app).SalvaRegistrazione(
            {giorno, QStringLiteral("10"), tiv::versamenti::Contanti, 0, QStringLiteral("1")});
        if (esito != tiv::versamenti::Esito::Registrata) {
            state.SkipWithError("the save failed");
            return;
        }
    }
}

void BM_AperturaUnMese(benchmark::State& state) {
    apertura(state, Mese);
}
BENCHMARK(BM_AperturaUnMese)->Unit(benchmark::kMillisecond);

void BM_AperturaDieciAnni(benchmark::State& state) {
    apertura(state, tiv::bench::Giorni);
}
BENCHMARK(BM_AperturaDieciAnni)->Unit(benchmark::kMillisecond);

void BM_SalvaUnMese(benchmark::State& state) {
    salva(state, Mese);
}
BENCHMARK(BM_SalvaUnMese)->Unit(benchmark::kMillisecond);

void BM_SalvaDieciAnni(benchmark::State& state) {
    salva(state, tiv::bench::Giorni);
}
BENCHMARK(BM_SalvaDieciAnni)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return tiv::bench::eseguiBenchmark(argc, argv);
}
