// A refill save and a hopper-level save, each the whole posting of one entry in its registration, on a hall
// of 200 machines: on a company holding three years of closed REF and HOP headers with a row per machine
// every day, and on one holding only today.

#include "bench/storico.h"
#include "extensions/machineentries/hopper/postahopper.h"
#include "extensions/machineentries/refills/postarefill.h"
#include "platform/sys/dates.h"
#include "platform/ui/scriptedmessages.h"

#include <benchmark/benchmark.h>

#include <QHash>

namespace {

using tiv::apparecchigiorno::EsitoSalva;
using tiv::apparecchigiorno::PostaGiorno;
using tiv::apparecchigiorno::queryFiguraGiorno;
using tiv::apparecchigiorno::Regole;
using tiv::apparecchigiorno::Voce;
using tiv::bench::Ditta;

constexpr int Macchine = 200;
constexpr int Giorni = 3 * 365;
const QDate Oggi = tiv::bench::Inizio.addDays(Giorni);

// The hall's 200 machines (idscheda 1001 to 1200) and, with the history, a closed REF and HOP header a day
// with a row per machine, written by recursive statements on the company file.
Ditta* ditta(bool storico) {
    Ditta* d = tiv::bench::ditta({0, {}});
    if (!d->app)
        return d;
    QStringList s;
    s << QStringLiteral(
             "with recursive m(i) as (select 1001 union all select i + 1 from m where i < %1) insert into "
             "Apparecchi (idscheda, Idapparecchio, NomeScheda, NomeMobile, CodiceInterno, CodiceAAMS, "
             "TipologiaIncasso, OrdineIncasso, Categoria, attiva) select i, 5000 + i, 'Slot ' || i, "
             "'Mobile', "
             "'M' || i, 'AAMS' || i, 6, i, 'AWP', 1 from m")
             .arg(1000 + Macchine);
    s << QStringLiteral("delete from TabAssociazioneConti")
      << QStringLiteral("insert into TabAssociazioneConti (CassaLudora, CassaRefill) values ('01.01.01', "
                        "'01.01.12')");
    if (storico) {
        for (const char* causale : {"REF", "HOP"})
            s << QStringLiteral(
                     "with recursive g(n) as (select 0 union all select n + 1 from g where n < %1) insert "
                     "into "
                     "NoteTeste (CodCausale, DataRegistrazione, CodLocale, Chiuso, Import) select '%2', "
                     "datetime('%3', '+' || n || ' days'), '1', 1, n + 1 from g")
                     .arg(Giorni - 1)
                     .arg(QLatin1String(causale), tiv::sys::isoText(tiv::bench::Inizio));
        s << QStringLiteral("insert into NoteIncassi (IdTesta, CodArticolo, LinkScheda, CodLocale, "
                            "DataIncasso, RefillGestore, "
                            "LivelloH1, TipoH1, Riga) select t.id, 'newslot', a.idscheda, '1', "
                            "t.DataRegistrazione, 10, 5, 1, 0 "
                            "from NoteTeste t, Apparecchi a where a.idscheda > 1000");
        s << QStringLiteral("analyze");
    }
    if (!tiv::bench::esegui(d->dir.filePath(QStringLiteral("database/sala.mdb")), s))
        d->app = nullptr;
    return d;
}

void salva(benchmark::State& state, const Regole& regole, bool storico) {
    static QHash<bool, Ditta*> ditte;
    if (!ditte.contains(storico))
        ditte.insert(storico, ditta(storico));
    Ditta* d = ditte.value(storico);
    if (!d->app) {
        state.SkipWithError("no company");
        return;
    }
    tiv::ui::ScriptedMessages boxes;
    PostaGiorno posta(*d->app, regole);
    static int i = 0;
    for (auto _ : state) {
        // The machine's figure on today, as the form would have loaded it.
        state.PauseTiming();
        const qint64 scheda = 1001 + (i++ % Macchine);
        const auto rs = d->app->OpenRecordSet(queryFiguraGiorno(regole, Oggi, scheda));
        const tiv::Money figura = tiv::giornale::denaro(rs->value(QStringLiteral("Figura")));
        state.ResumeTiming();
        const Voce voce{Oggi, QStringLiteral("5"), scheda, figura, QStringLiteral("1")};
        if (const EsitoSalva esito = posta.SalvaRegistrazione(voce); esito != EsitoSalva::Registrata) {
            state.SkipWithError(
                qPrintable(QStringLiteral("not posted (%1): ").arg(int(esito)) + boxes.texts().join(u'|')));
            return;
        }
    }
}

void refill(benchmark::State& state, bool storico) {
    salva(state, tiv::refill::regoleRefill(), storico);
}
void hopper(benchmark::State& state, bool storico) {
    salva(state, tiv::hopper::regoleHopper(), storico);
}

BENCHMARK_CAPTURE(refill, oggi, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(refill, tre_anni, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(hopper, oggi, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(hopper, tre_anni, true)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return tiv::bench::eseguiBenchmark(argc, argv);
}
