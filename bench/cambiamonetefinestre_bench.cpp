// The balances window and the movement list on a full company and on a small one. The full company holds
// ten years of a hall with 40 change machines, 55 movements a day (about 200 000 in all); the small ones
// hold the same machines with one day of movements, or with the listed month only.

#include "bench/storico.h"
#include "extensions/changemachines/frmlista.h"
#include "extensions/changemachines/frmsaldo.h"
#include "extensions/changemachines/paginaapparecchi.h"
#include "extensions/changemachines/stato.h"
#include "platform/sys/dates.h"
#include "platform/ui/messages.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

namespace {

using tiv::bench::Ditta;
using tiv::bench::Giorni;
using tiv::bench::Inizio;
namespace cm = tiv::cambiamonete;

constexpr int Cambiamonete = 40, MovimentiPerGiorno = 55;
constexpr qint64 PrimaMacchina = 1001;
// The month the list shows: the last whole month of the history.
const QDate MeseInizio = QDate(Inizio.addDays(Giorni - 40).year(), Inizio.addDays(Giorni - 40).month(), 1);

// The machines and the movements of the days from `primo` to `ultimo` (counted from Inizio).
Ditta* ditta(int primo, int ultimo) {
    Ditta* d = tiv::bench::ditta({0, {}});
    if (!d->app)
        return d;
    QStringList s;
    for (int m = 0; m < Cambiamonete; ++m)
        s << QStringLiteral(
                 "insert into Apparecchi (idscheda, Idapparecchio, NomeScheda, CodiceInterno, "
                 "CodiceAAMS, TipologiaIncasso, OrdineIncasso, attiva) values (%1, %2, 'Cambio %1', "
                 "'C%1', 'AAMS%1', 2, %1, 1)")
                 .arg(PrimaMacchina + m)
                 .arg(8000 + m);
    qint64 movimento = 0;
    for (int g = primo; g <= ultimo; ++g) {
        const QString giorno = tiv::sys::isoText(Inizio.addDays(g));
        QStringList righe;
        for (int i = 0; i < MovimentiPerGiorno; ++i, ++movimento)
            righe << QStringLiteral("('%1', '%1', %2, %3, %4, %5)")
                         .arg(giorno)
                         .arg(PrimaMacchina + movimento % Cambiamonete)
                         .arg(i % 5 == 0 ? 0 : 10)
                         .arg(i % 5 == 0 ? 40 : 0)
                         .arg(g + 1);
        s << QStringLiteral("insert into NoteCambiamonete (DataOperazione, iddata, LinkCambiamonete, "
                            "CaricoMonete, ScaricoCarta, IdTesta) values ") +
                 righe.join(u',');
    }
    s << QStringLiteral("analyze");
    if (!tiv::bench::esegui(d->dir.filePath(QStringLiteral("database/sala.mdb")), s))
        d->app = nullptr;
    return d;
}

Ditta* dieciAnni() {
    static Ditta* d = ditta(0, Giorni);
    return d;
}
Ditta* unGiorno() {
    static Ditta* d = ditta(Giorni, Giorni);
    return d;
}
Ditta* soloIlMese() {
    static Ditta* d = ditta(int(Inizio.daysTo(MeseInizio)), int(Inizio.daysTo(MeseInizio.addMonths(1))) - 1);
    return d;
}

// One fill of the balances page: 16 buttons, one balance query each.
void pagina(benchmark::State& state, Ditta* d) {
    if (!d->app) {
        state.SkipWithError("no company");
        return;
    }
    cm::FrmSaldo saldo(*d->app);
    for (auto _ : state) {
        saldo.pagina()->RicaricaPagina();
        benchmark::DoNotOptimize(saldo.pagina()->apparecchio(15)->text().size());
    }
}

// The list of one machine over the month.
void lista(benchmark::State& state, Ditta* d) {
    if (!d->app) {
        state.SkipWithError("no company");
        return;
    }
    cm::stato().ApparecchioScelto = QString::number(PrimaMacchina);
    tiv::sys::Clock::setFixed(QDateTime(MeseInizio.addMonths(1).addDays(-1), QTime(12, 0)));
    cm::FrmLista finestra(*d->app);
    for (auto _ : state)
        finestra.CaricaLista();
    tiv::sys::Clock::reset();
}

void BM_PaginaSaldiUnGiorno(benchmark::State& state) {
    pagina(state, unGiorno());
}
BENCHMARK(BM_PaginaSaldiUnGiorno)->Unit(benchmark::kMillisecond);

void BM_PaginaSaldiDieciAnni(benchmark::State& state) {
    pagina(state, dieciAnni());
}
BENCHMARK(BM_PaginaSaldiDieciAnni)->Unit(benchmark::kMillisecond);

void BM_ListaMeseSoloIlMese(benchmark::State& state) {
    lista(state, soloIlMese());
}
BENCHMARK(BM_ListaMeseSoloIlMese)->Unit(benchmark::kMillisecond);

void BM_ListaMeseDieciAnni(benchmark::State& state) {
    lista(state, dieciAnni());
}
BENCHMARK(BM_ListaMeseDieciAnni)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return tiv::bench::eseguiBenchmark(argc, argv);
}
