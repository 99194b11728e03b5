// The load of the tobacco cash-book window, the fill of one list and the closings of both books, on companies
// of several sizes. The large company holds ten years of the three books (a header a day of each bar, tobacco
// and scratch-card code) among 200 000 headers and 1 000 000 journal lines over 60 accounts; the small one a
// month of the same, with the same share of headers and lines.

#include "bench/libri.h"
#include "extensions/bartobacco/bartabacchi.h"
#include "extensions/bartobacco/postebar.h"
#include "platform/sys/dates.h"
#include "platform/ui/scriptedmessages.h"
#include "toolkit/librocassa/frmlibrocassa.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QTreeWidget>

#include <cstdio>
#include <memory>

namespace {

using tiv::bench::Ditta;

const QStringList CausaliLibri{QStringLiteral("TB1"), QStringLiteral("TB2"), QStringLiteral("TB3"),
                               QStringLiteral("TB4"), QStringLiteral("BA1"), QStringLiteral("BA2"),
                               QStringLiteral("BA3"), QStringLiteral("BA4"), QStringLiteral("GV1"),
                               QStringLiteral("GV2"), QStringLiteral("GV3"), QStringLiteral("GV4")};
constexpr int TesteDieciAnni = 200000;
constexpr int RigheDieciAnni = 1000000;

// The association row; the two tobacco accounts are among the 60 the lines use.
QString conti() {
    return QStringLiteral(
        "insert into TabAssociazioneConti (CassaBar, CorrispettiviBar, Banca, CassaTabacchi, "
        "CassaGeneriMonopolio, CassaGV, Eccedenza, Ammanchi) values ('01.01.00', '01.01.01', '01.01.02', "
        "'01.01.03', '01.01.04', '01.01.05', '01.01.06', '01.01.07')");
}

// `giorni` days of the books' codes (one header a day each, the books' amounts set), other headers up to
// `teste` in all, and `righe` lines over 60 accounts spread over the headers.
Ditta* dittaLibri(int giorni, int teste, int righe) {
    QStringList s{conti()};
    for (const QString& c : CausaliLibri)
        s << tiv::bench::testeLibro(c, giorni, true);
    const int altre = teste - giorni * int(CausaliLibri.size());
    s << tiv::bench::numeri(altre) +
             QStringLiteral("insert into NoteTeste (CodCausale, DataRegistrazione, CodLocale, Chiuso, "
                            "Import, Pos) select 'INC', datetime('%1', '+' || (i % %2) || ' days'), "
                            "'1', 1, 0, 10 from n")
                 .arg(tiv::sys::isoText(tiv::bench::Inizio))
                 .arg(std::max(1, giorni));
    s << tiv::bench::righeLibri(righe, teste);
    return tiv::bench::riempi(tiv::bench::ditta({}), s);
}

// `n` deposits of the bar and nothing else.
Ditta* dittaVersamenti(int n) {
    return tiv::bench::riempi(
        tiv::bench::ditta({}),
        {conti(), tiv::bench::numeri(n) +
                      QStringLiteral("insert into NoteTeste (CodCausale, DataRegistrazione, CodLocale, "
                                     "Chiuso, Import, Pos, Annotazioni) select 'BA2', datetime('%1', '+' || "
                                     "(i / 3) || ' days'), '1', 0, 0, 10.5, 'Versamento' from n")
                          .arg(tiv::sys::isoText(tiv::bench::Inizio))});
}

tiv::toolkit::ValoriEstensione& valori(Ditta* d) {
    tiv::toolkit::ValoriEstensione& v = tiv::toolkit::valoriEstensione(QStringLiteral("TivBenchLibro"));
    v.Applicazione = d->object.get();
    return v;
}

void caricaTabacchi(benchmark::State& state, Ditta* d) {
    if (!tiv::bench::pronta(state, d))
        return;
    tiv::ui::ScriptedMessages boxes;
    tiv::librocassa::StatoLibreria stato;
    for (auto _ : state) {
        tiv::librocassa::FrmLibroCassa f(tiv::librocassa::libroTabacchi(), valori(d), stato);
        f.Load();
        benchmark::DoNotOptimize(
            f.findChild<QTreeWidget*>(QStringLiteral("ListaCassa"))->topLevelItemCount());
    }
    if (!boxes.texts().isEmpty())
        state.SkipWithError(qPrintable(boxes.texts().join(u'|')));
}

void caricaVersamenti(benchmark::State& state, Ditta* d) {
    if (!tiv::bench::pronta(state, d))
        return;
    tiv::ui::ScriptedMessages boxes;
    tiv::librocassa::StatoLibreria stato;
    tiv::librocassa::FrmLibroCassa f(tiv::librocassa::libroBar(), valori(d), stato);
    f.Load();
    auto* lista = f.findChild<QTreeWidget*>(QStringLiteral("ListaVersamenti"));
    for (auto _ : state)
        f.CaricaVersamenti();
    if (lista->topLevelItemCount() != tiv::librocassa::MassimoRighe)
        state.SkipWithError("the list does not show 501 rows");
}

// A bar closing as the window saves it: the open deposits' total of "Nuova Registrazione", the posting
// (figures read again under the lock, the BA3 with its lines, the consumption, the BA4), then the closing
// list and the balances read again.
void chiusuraBar(benchmark::State& state, Ditta* d) {
    if (!tiv::bench::pronta(state, d))
        return;
    tiv::ui::ScriptedMessages boxes;
    tiv::bartabacchi::FrmBar f(valori(d));
    f.Load();
    tiv::librocassa::ServizioLibro s(*d->app, QStringLiteral("TivBenchLibro"), QStringLiteral("1"),
                                     tiv::bartabacchi::statoLibreria().RsConti);
    const QDate giorno = tiv::bench::Inizio.addDays(tiv::bench::Giorni + 1);
    tiv::bench::salvaOgniVolta(
        state,
        [&] {
            tiv::bartabacchi::ChiusuraBar c;
            c.data = giorno;
            c.corrispettivi = tiv::Money::fromUnits(300 * tiv::Money::Scale);
            c.cassa = tiv::Money::fromUnits(1280 * tiv::Money::Scale);
            // the balance the window shows since its last reload
            c.saldoAtteso = *tiv::Money::parse(f.findChild<QLabel*>(QStringLiteral("LabSaldoCassa"))->text());
            c.versamentiAttesi = s.aperte(QStringLiteral("BA2"), QStringLiteral("Pos"), giorno).totale;
            return tiv::bartabacchi::salvaChiusuraBar(s, c, [](const tiv::Error&) {}) ==
                   tiv::librocassa::ServizioLibro::Esito::Fatto;
        },
        [&] {
            f.CaricaChiusure();
            f.AggiornaSaldi();
        },
        [&] { return boxes.texts(); });
}

// A tobacco closing by tobacco as the window saves it: the balances shown and the open totals, the posting
// (both balances and both totals read again under the lock, the TB3 with its lines, the consumption, the
// TB4 of a shortage of 10), then the closing list and the balances read again.
void chiusuraTabacchi(benchmark::State& state, Ditta* d) {
    if (!tiv::bench::pronta(state, d))
        return;
    tiv::ui::ScriptedMessages boxes;
    tiv::bartabacchi::FrmTabacchi f(valori(d));
    f.Load();
    tiv::librocassa::ServizioLibro s(*d->app, QStringLiteral("TivBenchLibro"), QStringLiteral("1"),
                                     tiv::bartabacchi::statoLibreria().RsConti);
    const QDate giorno = tiv::bench::Inizio.addDays(tiv::bench::Giorni + 1);
    const auto etichetta = [&](const char* nome) {
        return *tiv::Money::parse(f.findChild<QLabel*>(QString::fromLatin1(nome))->text());
    };
    const tiv::Money trecento = tiv::Money::fromUnits(300 * tiv::Money::Scale);
    tiv::bench::salvaOgniVolta(
        state,
        [&] {
            tiv::bartabacchi::ChiusuraTabacchi c;
            c.data = giorno;
            c.perTabacchi = true;
            c.mostrati.saldoCassa = etichetta("LabSaldoCassa");
            c.mostrati.saldoTabacchi = etichetta("LabSaldoTagliandi");
            c.mostrati.versamenti = s.aperte(QStringLiteral("TB2"), QStringLiteral("Pos"), giorno).totale;
            c.mostrati.acquisti =
                s.aperte(QStringLiteral("TB1"), QStringLiteral("totintrodotto"), giorno).totale;
            c.cassa = c.mostrati.saldoCassa + trecento;
            c.presenti = c.mostrati.saldoTabacchi - trecento - tiv::Money::fromUnits(10 * tiv::Money::Scale);
            tiv::bartabacchi::ConteggioTabacchi conto;
            tiv::bartabacchi::SaldiTabacchi letti;
            return tiv::bartabacchi::salvaChiusuraTabacchi(s, c, conto, letti, [](const tiv::Error&) {}) ==
                   tiv::librocassa::ServizioLibro::Esito::Fatto;
        },
        [&] {
            f.CaricaChiusure();
            f.AggiornaSaldi();
        },
        [&] { return boxes.texts(); });
}

void BM_ChiusuraTabacchiUnMese(benchmark::State& state) {
    static Ditta* d = dittaLibri(30, TesteDieciAnni / 120, RigheDieciAnni / 120);
    chiusuraTabacchi(state, d);
}
BENCHMARK(BM_ChiusuraTabacchiUnMese)->Unit(benchmark::kMillisecond);

void BM_ChiusuraTabacchiDieciAnni(benchmark::State& state) {
    static Ditta* d = dittaLibri(tiv::bench::Giorni, TesteDieciAnni, RigheDieciAnni);
    chiusuraTabacchi(state, d);
}
BENCHMARK(BM_ChiusuraTabacchiDieciAnni)->Unit(benchmark::kMillisecond);

void BM_ChiusuraBarUnMese(benchmark::State& state) {
    static Ditta* d = dittaLibri(30, TesteDieciAnni / 120, RigheDieciAnni / 120);
    chiusuraBar(state, d);
}
BENCHMARK(BM_ChiusuraBarUnMese)->Unit(benchmark::kMillisecond);

void BM_ChiusuraBarDieciAnni(benchmark::State& state) {
    static Ditta* d = dittaLibri(tiv::bench::Giorni, TesteDieciAnni, RigheDieciAnni);
    chiusuraBar(state, d);
}
BENCHMARK(BM_ChiusuraBarDieciAnni)->Unit(benchmark::kMillisecond);

void BM_CaricaTabacchiUnMese(benchmark::State& state) {
    static Ditta* d = dittaLibri(30, TesteDieciAnni / 120, RigheDieciAnni / 120);
    caricaTabacchi(state, d);
}
BENCHMARK(BM_CaricaTabacchiUnMese)->Unit(benchmark::kMillisecond);

void BM_CaricaTabacchiDieciAnni(benchmark::State& state) {
    static Ditta* d = dittaLibri(tiv::bench::Giorni, TesteDieciAnni, RigheDieciAnni);
    caricaTabacchi(state, d);
}
BENCHMARK(BM_CaricaTabacchiDieciAnni)->Unit(benchmark::kMillisecond);

void BM_CaricaVersamenti600(benchmark::State& state) {
    static Ditta* d = dittaVersamenti(600);
    caricaVersamenti(state, d);
}
BENCHMARK(BM_CaricaVersamenti600)->Unit(benchmark::kMillisecond);

void BM_CaricaVersamenti60000(benchmark::State& state) {
    static Ditta* d = dittaVersamenti(60000);
    caricaVersamenti(state, d);
}
BENCHMARK(BM_CaricaVersamenti60000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return tiv::bench::eseguiBenchmark(argc, argv);
}
