// The advances form on a full company and on a small one. The full company holds three years of daily ACC,
// HOP and INC headers with a row per machine for the history's machines (about 200 000 machine rows and
// 400 000 lines); both hold 200 active machines of collection type 6 (13 pages). The form works on the day
// after the history, as the hall does on its current day.

#include "bench/storico.h"
#include "extensions/machineentries/advances/frmaccont.h"
#include "extensions/machineentries/advances/postaacconti.h"
#include "platform/sys/dates.h"
#include "toolkit/extension/configura.h"
#include "toolkit/journal/giornale.h"

#include <benchmark/benchmark.h>

#include <QPushButton>

namespace {

using tiv::bench::Ditta;
namespace ac = tiv::acconti;

constexpr int AnniGiorni = 1095, Macchine = 200;
// Both companies work on this same date, 1095 days after Inizio, so they differ in the history
// behind them and not in the day booked.
const QDate Oggi = tiv::bench::Inizio.addDays(AnniGiorni);

// Adds the form's accounts and machines to a company from the shared bench setup. A null app in
// the result means that a step failed; the benchmarks test it and skip.
Ditta* ditta(int giorni) {
    Ditta* d = tiv::bench::ditta({giorni, {}});
    if (!d->app)
        return d;
    QStringList s{
        QStringLiteral("delete from TabAssociazioneConti"),
        QStringLiteral("insert into TabAssociazioneConti (CassaLudora, CassaAcconti) values ('01.01.01', "
                       "'01.01.11')")};
    // The shared setup's own machines keep their numbers, so the loop starts one past them and
    // fills up to 200. Machine 200, for example, gets idscheda 200, Idapparecchio 5200 and
    // internal code M200.
    for (int m = tiv::bench::Macchine + 1; m <= Macchine; ++m)
        s << QStringLiteral(
                 "insert into Apparecchi (idscheda, Idapparecchio, NomeScheda, NomeMobile, CodiceInterno, "
                 "CodiceAAMS, TipologiaIncasso, OrdineIncasso, Categoria, attiva) values (%1, %2, "
                 "'Slot %1', 'Mobile', 'M%1', 'AAMS%1', 6, %1, 'AWP', 1)")
                 .arg(m)
                 .arg(5000 + m);
    // Refreshes the planner's statistics after the inserts, so that queries are planned for the
    // data now in the tables.
    s << QStringLiteral("analyze");
    if (!tiv::bench::esegui(d->dir.filePath(QStringLiteral("database/sala.mdb")), s))
        d->app = nullptr;
    else
        d->app->setData(Oggi.toString(QStringLiteral("dd/MM/yyyy")));
    return d;
}

// Built on the first call and then shared by every benchmark of this company, so the building
// stays outside the timed loops and saved amounts remain for later runs.
Ditta* treAnni() {
    static Ditta* d = ditta(AnniGiorni);
    return d;
}
Ditta* soloOggi() {
    static Ditta* d = ditta(0);
    return d;
}

tiv::toolkit::ValoriEstensione& valori(Ditta* d) {
    auto& v = tiv::toolkit::valoriEstensione(ac::Libreria);
    v.libreria = ac::Libreria;
    // Set on each call, because the two companies take turns with the values of the same library.
    v.Applicazione = d->object.get();
    return v;
}

void apertura(benchmark::State& state, Ditta* d) {
    if (!d->app) {
        state.SkipWithError("no company");
        return;
    }
    // Each iteration times a whole form: construction, Load and destruction.
    for (auto _ : state) {
        ac::FrmAccont f(valori(d));
        f.Load();
        benchmark::DoNotOptimize(f.cmdApparecchio(15)->text().size());
    }
}

void paginaSeguente(benchmark::State& state, Ditta* d) {
    if (!d->app) {
        state.SkipWithError("no company");
        return;
    }
    ac::FrmAccont f(valori(d));
    f.Load();
    for (auto _ : state) {
        f.CmdAvanti_Click();
        // Going back is left out of the timing; it returns the form to its starting page, so every
        // iteration times the same page change and the form never runs out of pages.
        state.PauseTiming();
        f.CmdDietro_Click();
        state.ResumeTiming();
    }
}

void salvataggio(benchmark::State& state, Ditta* d) {
    if (!d->app) {
        state.SkipWithError("no company");
        return;
    }
    // The fixed clock agrees with the company's working date. A refused save leaves the loop by
    // break, so the reset below is still reached.
    tiv::sys::Clock::setFixed(QDateTime(Oggi, QTime(10, 0)));
    ac::PostaAcconti posta(*d->app);
    // The machine's figure as the previous runs of this benchmark left it.
    const auto rs =
        d->app->OpenRecordSet(tiv::apparecchigiorno::queryFiguraGiorno(ac::regoleAcconti(), Oggi, 1));
    // No row for machine 1 on this day counts as a zero figure.
    const tiv::Money figura =
        rs->isEOF() ? tiv::Money() : tiv::giornale::denaro(rs->value(QStringLiteral("Figura")));
    tiv::apparecchigiorno::Voce voce{Oggi, QString(), 1, figura, QStringLiteral("1")};
    // Counts on in whole units from the stored figure: with 12 stored, the first iteration saves
    // 13 and the next 14, so each save brings a changed amount.
    int importo = int(figura.units() / tiv::Money::Scale);
    for (auto _ : state) {
        voce.importo = QString::number(++importo);
        if (posta.SalvaRegistrazione(voce) != tiv::apparecchigiorno::EsitoSalva::Registrata) {
            state.SkipWithError("save refused");
            break;
        }
        // The amount just saved becomes the loaded figure of the next entry, as the stored figure
        // has moved on with it.
        voce.figuraCaricata = tiv::Money::fromUnits(importo * tiv::Money::Scale);
    }
    tiv::sys::Clock::reset();
}

void BM_AperturaSoloOggi(benchmark::State& s) {
    apertura(s, soloOggi());
}
BENCHMARK(BM_AperturaSoloOggi)->Unit(benchmark::kMillisecond);
void BM_AperturaTreAnni(benchmark::State& s) {
    apertura(s, treAnni());
}
BENCHMARK(BM_AperturaTreAnni)->Unit(benchmark::kMillisecond);
void BM_PaginaSeguenteSoloOggi(benchmark::State& s) {
    paginaSeguente(s, soloOggi());
}
BENCHMARK(BM_PaginaSeguenteSoloOggi)->Unit(benchmark::kMillisecond);
void BM_PaginaSeguenteTreAnni(benchmark::State& s) {
    paginaSeguente(s, treAnni());
}
BENCHMARK(BM_PaginaSeguenteTreAnni)->Unit(benchmark::kMillisecond);
// Registered after the opening and paging benchmarks, which in registration order therefore run
// before these saves change the company.
void BM_SalvataggioSoloOggi(benchmark::State& s) {
    salvataggio(s, soloOggi());
}
BENCHMARK(BM_SalvataggioSoloOggi)->Unit(benchmark::kMillisecond);
void BM_SalvataggioTreAnni(benchmark::State& s) {
    salvataggio(s, treAnni());
}
BENCHMARK(BM_SalvataggioTreAnni)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return tiv::bench::eseguiBenchmark(argc, argv);
}
