// The collection posting engine on a full journal and on an empty one. Both companies hold the same 1 000
// new-slot collection headers, each posted once (11 lines); the full one also holds 83 334 older headers with
// 1 000 000 lines. The benchmark makes 10 000 calls once, 10 per header, each in its own registration
// (transaction and registration lock), as the terminal import makes them.

#include "bench/storico.h"
#include "collector/postings/registrazioni.h"
#include "toolkit/journal/giornale.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using tiv::bench::Ditta;
namespace co = tiv::collector;

// Builds two companies that differ only in their old journal, then times the same postings on
// each. ditta lays the rows by SQL and posts each new header once; chiamate repeats those postings
// in the same way. A failure in ditta clears app, which chiamate tests before it starts, so it
// ends as a skipped benchmark. The companies are function-local statics, laid at first use and
// outside the timed loop.
constexpr int Teste = 1000, Chiamate = 10000, LineeStorico = 1000000, LineePerTesta = 12;
// The new headers take their ids from here up, well clear of the old ones, which take 1 to 83 334.
constexpr qint64 PrimaTesta = 1000000;

Ditta* ditta(bool piena) {
    Ditta* d = tiv::bench::ditta({0, {}});
    if (!d->app)
        return d;
    // The delete leaves the row inserted next as the only account association. The headers count i
    // from 0 to 999, which gives the ids 1 000 000 to 1 000 999, and Riscosso goes from 300 to 1
    // 299 with it.
    QStringList s{
        QStringLiteral("delete from TabAssociazioneConti"),
        QStringLiteral("insert into TabAssociazioneConti (Cassa, CassaAcconti, ResiduiIncassi, CassaMoneta, "
                       "CassaHopper, ConcessionariPREU, ConcessionariAAMS, ConcessionariRETE, UtiliNewSlot, "
                       "ArrotondamentiPassivi, ArrotondamentiAttivi, PrestitiALocale) values ('01.01.01', "
                       "'01.01.11', '02.01.02', '01.01.02', '01.01.03', '04.01.01', '04.01.02', '04.01.03', "
                       "'03.01.02', '05.01.01', '05.01.02', '02.01.01')"),
        QStringLiteral(
            "insert into NoteTeste (id, CodCausale, DataRegistrazione, CodLocale, Descrizione, Chiuso, "
            "Riscosso, Acconto, VarDebito, RefillNoleggiatore, VariazioneHopper, IncassoTasse, "
            "TotPreu, TotAAMS, TotRETE, UtileNoleggiatore, Arrotondamenti, VarPrestito) with "
            "recursive n(i) as (select 0 union all select i + 1 from n where i < %1) select %2 + i, "
            "'INC6', '2024-03-10 00:00:00', 'L1', 'Vosko', 0, 300 + i, 50, 20, 5, 6, 1, 7.1234, 8, "
            "9, 120, -0.2, 10 from n")
            .arg(Teste - 1)
            .arg(PrimaTesta)};
    if (piena) {
        // Rounded up so that the last lines have a header too: 1 000 011 / 12 gives 83 334, where
        // a plain division would give 83 333 and leave four lines without one.
        const int storiche = (LineeStorico + LineePerTesta - 1) / LineePerTesta;
        // Thirty headers a day from 2014-01-01 reach into August 2021, so the old ones all come
        // before the new headers' date. The lines run i from 0 to 999 999 and go to header 1 + i /
        // 12: 0 to 11 belong to header 1, 999 999 to header 83 334.
        s << QStringLiteral(
                 "insert into NoteTeste (id, CodCausale, DataRegistrazione, CodLocale, Chiuso) with "
                 "recursive n(i) as (select 1 union all select i + 1 from n where i < %1) select i, "
                 "'INC6', date('2014-01-01', '+' || (i / 30) || ' days') || ' 00:00:00', 'L1', 1 "
                 "from n")
                 .arg(storiche)
          << QStringLiteral(
                 "insert into NoteRighe (IdTesta, Riga, Data, CodLocale, CodConto, Descrizione, Dare, "
                 "Avere, idOperatore) with recursive n(i) as (select 0 union all select i + 1 from n "
                 "where i < %1) select 1 + i / %2, 1, '2014-01-01 00:00:00', 'L1', printf('%02d.01.01', "
                 "i % %2), 'Storico', i % 100, 0, 'Vosko' from n")
                 .arg(LineeStorico - 1)
                 .arg(LineePerTesta);
    }
    // Run once the bulk rows are in, so that the query planner knows the real size of the journal.
    // The first postings come later and are not in these statistics.
    s << QStringLiteral("analyze");
    if (!tiv::bench::esegui(d->dir.filePath(QStringLiteral("database/sala.mdb")), s)) {
        d->app = nullptr;
        return d;
    }
    d->app->setUser(co::UtenteCollettore);
    // Each header posted once: the calls measured rewrite lines that are there.
    co::RegistrazioniIncasso reg(*d->app);
    tiv::giornale::Giornale g(*d->app, QStringLiteral("TivoraRadioSALA"));
    for (qint64 id = PrimaTesta; id < PrimaTesta + Teste; ++id)
        if (!g.registra([&] { return bool(reg.AggiornaConteggiPrimaNota(id)); })) {
            // One failed posting gives up the whole company, as the timed calls would then not all
            // be rewrites.
            d->app = nullptr;
            break;
        }
    return d;
}

Ditta* piena() {
    static Ditta* d = ditta(true);
    return d;
}
Ditta* vuota() {
    static Ditta* d = ditta(false);
    return d;
}

void chiamate(benchmark::State& state, Ditta* d) {
    if (!d->app) {
        state.SkipWithError("company not laid");
        return;
    }
    co::RegistrazioniIncasso reg(*d->app);
    tiv::giornale::Giornale g(*d->app, QStringLiteral("TivoraRadioSALA"));
    for (auto _ : state) {
        for (int n = 0; n < Chiamate; ++n) {
            // n = 999 gives 1 000 999 and n = 1 000 goes back to 1 000 000, so a header comes up
            // again only after all the others.
            const qint64 id = PrimaTesta + n % Teste;
            if (!g.registra([&] { return bool(reg.AggiornaConteggiPrimaNota(id)); })) {
                state.SkipWithError("posting failed");
                return;
            }
        }
    }
}

void BM_DiecimilaChiamate_GiornaleVuoto(benchmark::State& state) {
    chiamate(state, vuota());
}
void BM_DiecimilaChiamate_GiornaleDiUnMilioneDiLinee(benchmark::State& state) {
    chiamate(state, piena());
}

// One iteration is the whole batch of calls, so a reported 500 ms means 50 µs a call. The fixed
// count also keeps the library from repeating the batch to settle its own.
BENCHMARK(BM_DiecimilaChiamate_GiornaleVuoto)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DiecimilaChiamate_GiornaleDiUnMilioneDiLinee)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return tiv::bench::eseguiBenchmark(argc, argv);
}
