// The scratch-card window's load and the save of a closing, on a company holding ten years of the book (a
// purchase, a deposit, a win, a closing and a difference a day, consumed) among 1 000 000 journal lines over
// 60 accounts, against one month of the same with the same share of headers and lines.

#include "bench/libri.h"
#include "extensions/scratchcards/grattaevinci.h"
#include "platform/ui/scriptedmessages.h"

#include <benchmark/benchmark.h>

#include <QLabel>
#include <QTreeWidget>

namespace {

using tiv::bench::Ditta;

constexpr int RigheDieciAnni = 1000000;

// `giorni` days of the book, one closed header a day of each code but the wins, and `righe` lines over 60
// accounts (the book's four among them) spread over the headers.
Ditta* dittaGratta(int giorni, int righe) {
    QStringList s{
        QStringLiteral("insert into TabAssociazioneConti (Banca, CassaGV, TagliandiGV, LottomaticaGV, "
                       "Eccedenza, Ammanchi) values ('01.01.02', '01.01.05', '01.01.06', '01.01.07', "
                       "'01.01.08', '01.01.09')")};
    for (const char* c : {"GV1", "GV2", "GV3", "GV4", "GV5"})
        s << tiv::bench::testeLibro(QLatin1String(c), giorni, qstrcmp(c, "GV5") != 0);
    s << tiv::bench::righeLibri(righe, 5 * giorni);
    return tiv::bench::riempi(tiv::bench::ditta({}), s);
}

tiv::toolkit::ValoriEstensione& valori(Ditta* d) {
    tiv::toolkit::ValoriEstensione& v = tiv::toolkit::valoriEstensione(QStringLiteral("TivBenchGratta"));
    v.Applicazione = d->object.get();
    return v;
}

void carica(benchmark::State& state, Ditta* d) {
    if (!tiv::bench::pronta(state, d))
        return;
    tiv::ui::ScriptedMessages boxes;
    for (auto _ : state) {
        tiv::grattaevinci::FrmGrattaVinci f(valori(d));
        f.Load();
        benchmark::DoNotOptimize(
            f.findChild<QTreeWidget*>(QStringLiteral("ListaCassa"))->topLevelItemCount());
    }
    if (!boxes.texts().isEmpty())
        state.SkipWithError(qPrintable(boxes.texts().join(u'|')));
}

// A closing as the window saves it: the figures read from the window, the posting (read again under the
// lock, the GV3 with its lines, the consumption, the GV4), then the closing list and the balances reloaded.
void chiusura(benchmark::State& state, Ditta* d) {
    if (!tiv::bench::pronta(state, d))
        return;
    tiv::ui::ScriptedMessages boxes;
    tiv::grattaevinci::FrmGrattaVinci f(valori(d));
    f.Load();
    tiv::librocassa::ServizioLibro s(*d->app, QStringLiteral("TivBenchGratta"), QStringLiteral("1"),
                                     tiv::grattaevinci::statoLibreria().RsConti);
    const QDate giorno = tiv::bench::Inizio.addDays(tiv::bench::Giorni + 1);
    const auto etichetta = [&](const char* nome) {
        return *tiv::Money::parse(f.findChild<QLabel*>(QLatin1String(nome))->text());
    };
    tiv::bench::salvaOgniVolta(
        state,
        [&] {
            tiv::grattaevinci::ChiusuraGV c;
            c.data = giorno;
            c.figure.cassa = tiv::Money::fromUnits(1300 * tiv::Money::Scale);
            c.figure.pagati = tiv::Money::fromUnits(200 * tiv::Money::Scale);
            c.figure.presenti = tiv::Money::fromUnits(4480 * tiv::Money::Scale);
            c.figure.saldoCassa = etichetta("LabSaldoCassa");
            c.figure.saldoTagliandi = etichetta("LabSaldoTagliandi");
            c.figure.versamenti = s.aperte(QStringLiteral("GV2"), QStringLiteral("pos"), giorno).totale;
            c.figure.acquisti =
                s.aperte(QStringLiteral("GV1"), QStringLiteral("totIntrodotto"), giorno).totale;
            return tiv::grattaevinci::salvaChiusura(s, c, [](const tiv::Error&) {}) ==
                   tiv::librocassa::ServizioLibro::Esito::Fatto;
        },
        [&] {
            f.CaricaChiusure();
            f.AggiornaSaldi();
        },
        [&] { return boxes.texts(); });
}

void BM_CaricaGrattaVinciUnMese(benchmark::State& state) {
    static Ditta* d = dittaGratta(30, RigheDieciAnni / 120);
    carica(state, d);
}
BENCHMARK(BM_CaricaGrattaVinciUnMese)->Unit(benchmark::kMillisecond);

void BM_CaricaGrattaVinciDieciAnni(benchmark::State& state) {
    static Ditta* d = dittaGratta(tiv::bench::Giorni, RigheDieciAnni);
    carica(state, d);
}
BENCHMARK(BM_CaricaGrattaVinciDieciAnni)->Unit(benchmark::kMillisecond);

void BM_ChiusuraGrattaVinciUnMese(benchmark::State& state) {
    static Ditta* d = dittaGratta(30, RigheDieciAnni / 120);
    chiusura(state, d);
}
BENCHMARK(BM_ChiusuraGrattaVinciUnMese)->Unit(benchmark::kMillisecond);

void BM_ChiusuraGrattaVinciDieciAnni(benchmark::State& state) {
    static Ditta* d = dittaGratta(tiv::bench::Giorni, RigheDieciAnni);
    chiusura(state, d);
}
BENCHMARK(BM_ChiusuraGrattaVinciDieciAnni)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return tiv::bench::eseguiBenchmark(argc, argv);
}
