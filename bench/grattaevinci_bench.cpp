// The scratch-card window's load and the save of a closing, on a company holding ten years of the book (a
// purchase, a deposit, a win, a closing and a difference a day, consumed) among 1 000 000 journal lines over
// 60 accounts, against one month of the same with the same share of headers and lines.

#include "bench/storico.h"
#include "extensions/scratchcards/grattaevinci.h"
#include "platform/com/objects.h"
#include "platform/sys/dates.h"
#include "platform/ui/scriptedmessages.h"

#include <benchmark/benchmark.h>

#include <QLabel>
#include <QTreeWidget>

namespace {

using tiv::bench::Ditta;

constexpr int RigheDieciAnni = 1000000;

QString numeri(int n) {
    return QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) ")
        .arg(n);
}

// `giorni` days of the book, one closed header a day of each code but the wins, and `righe` lines over 60
// accounts (the book's four among them) spread over the headers.
Ditta* dittaGratta(int giorni, int righe) {
    Ditta* d = tiv::bench::ditta({});
    if (!d->app)
        return d;
    QStringList s{
        QStringLiteral("insert into TabAssociazioneConti (Banca, CassaGV, TagliandiGV, LottomaticaGV, "
                       "Eccedenza, Ammanchi) values ('01.01.02', '01.01.05', '01.01.06', '01.01.07', "
                       "'01.01.08', '01.01.09')")};
    const QString inizio = tiv::sys::isoText(tiv::bench::Inizio);
    for (const char* c : {"GV1", "GV2", "GV3", "GV4", "GV5"})
        s << numeri(giorni) +
                 QStringLiteral(
                     "insert into NoteTeste (CodCausale, DataRegistrazione, CodLocale, Chiuso, Import, "
                     "pos, TotIntrodotto, TotUscite, AmmancoNoleggiatore, Annotazioni, IdOperatore) "
                     "select '%1', datetime('%2', '+' || i || ' days'), '1', %3, 0, 10.5, 20.25, 30, "
                     "-(i % 3), 'Nota ' || i, 'Administrator' from n")
                     .arg(QLatin1String(c), inizio, QLatin1String(qstrcmp(c, "GV5") == 0 ? "0" : "1"));
    s << numeri(righe) +
             QStringLiteral(
                 "insert into NoteRighe (IdTesta, Data, Descrizione, Dare, Avere, CodConto, CodLocale) "
                 "select i % %1 + 1, '%2', 'Riga', i % 7, i % 5, printf('01.01.%02d', i % 60), '1' "
                 "from n")
                 .arg(5 * giorni)
                 .arg(inizio);
    s << QStringLiteral("analyze");
    if (!tiv::bench::esegui(d->dir.filePath(QStringLiteral("database/sala.mdb")), s))
        d->app = nullptr;
    return d;
}

tiv::toolkit::ValoriEstensione& valori(Ditta* d) {
    tiv::toolkit::ValoriEstensione& v = tiv::toolkit::valoriEstensione(QStringLiteral("TivBenchGratta"));
    v.Applicazione = d->object.get();
    return v;
}

bool pronta(benchmark::State& state, Ditta* d) {
    static const bool registrata =
        tiv::com::registerLibrary(QStringLiteral(TIV_BUILD_DIR "/bin/TivCalcolatrice.so"), false) ==
        tiv::com::registration::Done;
    if (!d->app || !registrata)
        state.SkipWithError("no company");
    return d->app && registrata;
}

void carica(benchmark::State& state, Ditta* d) {
    if (!pronta(state, d))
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
    if (!pronta(state, d))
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
    int salvate = 0;
    for (auto _ : state) {
        tiv::grattaevinci::ChiusuraGV c;
        c.data = giorno;
        c.figure.cassa = tiv::Money::fromUnits(1300 * tiv::Money::Scale);
        c.figure.pagati = tiv::Money::fromUnits(200 * tiv::Money::Scale);
        c.figure.presenti = tiv::Money::fromUnits(4480 * tiv::Money::Scale);
        c.figure.saldoCassa = etichetta("LabSaldoCassa");
        c.figure.saldoTagliandi = etichetta("LabSaldoTagliandi");
        c.figure.versamenti = s.aperte(QStringLiteral("GV2"), QStringLiteral("pos"), giorno).totale;
        c.figure.acquisti = s.aperte(QStringLiteral("GV1"), QStringLiteral("totIntrodotto"), giorno).totale;
        if (tiv::grattaevinci::salvaChiusura(s, c, [](const tiv::Error&) {}) ==
            tiv::librocassa::ServizioLibro::Esito::Fatto)
            ++salvate;
        f.CaricaChiusure();
        f.AggiornaSaldi();
    }
    if (salvate != int(state.iterations()))
        state.SkipWithError(
            qPrintable(QStringLiteral("a closing was not saved: ") + boxes.texts().join(u'|')));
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
