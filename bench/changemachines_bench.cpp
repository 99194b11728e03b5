// The change-machine posting and balance on a full company and on an empty one. The full company holds ten
// years of a hall with 40 change machines: every day five closes, each a closed CAM header carrying its own
// movement and ten variations (55 movements a day, about 200 000 in all, some 5 000 per machine), with its
// collection row and two lines. The fund wizard on those companies: one keypad key on a money tab (its
// refresh reads the machine's balance) and "Salvataggio" up to "Salvataggio effettuato".

#include "bench/storico.h"
#include "extensions/changemachines/paginaapparecchi.h"
#include "extensions/changemachines/procedure.h"
#include "extensions/changemachines/registrazione.h"
#include "extensions/changemachines/stato.h"
#include "platform/sys/dates.h"
#include "platform/ui/messages.h"
#include "platform/ui/scriptedmessages.h"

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

constexpr int Cambiamonete = 40;
constexpr qint64 PrimaMacchina = 1001;
constexpr int PostePerGiorno = 5, VariazioniPerPosta = 10, Pendenti = 50;
// A machine with one movement only.
constexpr qint64 MacchinaNuova = 2001;

QString file(Ditta* d) {
    return d->dir.filePath(QStringLiteral("database/sala.mdb"));
}

// The machines, the account association and `giorni` days of history, a statement per table and day.
Ditta* ditta(int giorni) {
    Ditta* d = tiv::bench::ditta({0, {}});
    // A null app is how a failed build is reported: the pointer is still returned, and the
    // benchmark that gets it skips with an error.
    if (!d->app)
        return d;
    QStringList s;
    s << QStringLiteral("insert into TabAssociazioneConti (CassaLudora, CassaHopperCambiam, Ammanchi) values "
                        "('01.01.01', '01.01.09', '05.01.02')");
    for (qint64 m : {MacchinaNuova}) {
        // OrdineIncasso 99 is lower than that of the hall's machines, which use their own id (1001
        // and up), in keeping with this machine being page button 0. Its movement carries an
        // IdTesta, unlike the pending rows made by pendenti().
        s << QStringLiteral(
                 "insert into Apparecchi (idscheda, Idapparecchio, NomeScheda, CodiceInterno, "
                 "TipologiaIncasso, OrdineIncasso, attiva) values (%1, %1, 'Nuova', 'N', 2, 99, 1)")
                 .arg(m);
        s << QStringLiteral("insert into NoteCambiamonete (DataOperazione, LinkCambiamonete, CaricoMonete, "
                            "IdTesta) values ('%1', %2, 100, 1)")
                 .arg(tiv::sys::isoText(Inizio), QString::number(m));
    }
    for (int m = 0; m < Cambiamonete; ++m)
        s << QStringLiteral(
                 "insert into Apparecchi (idscheda, Idapparecchio, NomeScheda, NomeMobile, "
                 "CodiceInterno, CodiceAAMS, TipologiaIncasso, OrdineIncasso, Categoria, attiva) values "
                 "(%1, %2, 'Cambio %1', 'Mobile', 'C%1', 'AAMS%1', 2, %1, 'CAM', 1)")
                 .arg(PrimaMacchina + m)
                 .arg(8000 + m);
    // Both counters run on across the days without a reset. The header ids are therefore known in
    // advance, and the movement, collection and line rows can name their header without reading an
    // id back.
    qint64 testa = 0, movimento = 0;
    for (int g = 0; g < giorni; ++g) {
        const QString giorno = tiv::sys::isoText(Inizio.addDays(g));
        QStringList teste, movimenti, incassi, righe;
        for (int p = 0; p < PostePerGiorno; ++p) {
            ++testa;
            // Header 1 goes to machine 1002, header 39 to 1040 and header 40 back to 1001.
            const qint64 macchina = PrimaMacchina + (testa % Cambiamonete);
            teste << QStringLiteral("(%1, 'CAM', '%2', '1', 'Ludora', 1, %3, 3, -10)")
                         .arg(testa)
                         .arg(giorno)
                         .arg(g + 1);
            // The bound is inclusive, so a header gets eleven rows: v 0 to 9 load 1 in coins each,
            // v 10 takes out 20 in notes. The net, 10 - 20 = -10, is the figure written in the
            // header and in the collection row. The machine comes from the running counter and not
            // from `macchina`, which spreads the rows evenly: 8 days make 440 movements, 11 per
            // machine.
            for (int v = 0; v <= VariazioniPerPosta; ++v)
                movimenti << QStringLiteral("('%1', '%1', %2, %3, %4, %5)")
                                 .arg(giorno)
                                 .arg(PrimaMacchina + (++movimento % Cambiamonete))
                                 .arg(v < VariazioniPerPosta ? 1 : 0)
                                 .arg(v < VariazioniPerPosta ? 0 : 20)
                                 .arg(testa);
            incassi << QStringLiteral("(%1, 'Cambiamonete', %2, '1', '%3', 2, 10, 20, -10)")
                           .arg(testa)
                           .arg(macchina)
                           .arg(giorno);
            // The two lines balance, 10 in Dare against 10 in Avere, on the cash and hopper
            // accounts of the association row inserted above.
            righe << QStringLiteral("(%1, 1, '%2', 'Variazione Cambiamonete', 10, 0, '01.01.01', '1')")
                         .arg(testa)
                         .arg(giorno)
                  << QStringLiteral("(%1, 2, '%2', 'Variazione Hopper Cambiamonete', 0, 10, '01.01.09', '1')")
                         .arg(testa)
                         .arg(giorno);
        }
        s << QStringLiteral(
                 "insert into NoteTeste (id, CodCausale, DataRegistrazione, CodLocale, CodiceAzienda, "
                 "Chiuso, Import, StileIncasso, cambiamonete) values ") +
                 teste.join(u',');
        s << QStringLiteral(
                 "insert into NoteCambiamonete (DataOperazione, iddata, LinkCambiamonete, CaricoMonete, "
                 "ScaricoCarta, IdTesta) values ") +
                 movimenti.join(u',');
        s << QStringLiteral(
                 "insert into NoteIncassi (IdTesta, CodArticolo, LinkScheda, CodLocale, DataIncasso, "
                 "TipoIncasso, MonetaAggiunta, BanconoteRitirate, LivelloH3) values ") +
                 incassi.join(u',');
        s << QStringLiteral("insert into NoteRighe (IdTesta, Riga, Data, Descrizione, Dare, Avere, CodConto, "
                            "CodLocale) values ") +
                 righe.join(u',');
    }
    // Comes after the inserts so that the statistics it gathers describe the filled tables; placed
    // earlier, queries would be planned for nearly empty ones.
    s << QStringLiteral("analyze");
    if (!tiv::bench::esegui(file(d), s))
        d->app = nullptr;
    return d;
}

// The 50 pending variations a posting takes, on the day after the history.
QString pendenti(int giorni) {
    // With 50 rows over 40 machines, 1001 to 1010 get two variations and the others one. IdTesta
    // is left out, since no header has taken these rows yet.
    QStringList v;
    for (int i = 0; i < Pendenti; ++i)
        v << QStringLiteral("('%1', %2, 1)")
                 .arg(tiv::sys::isoText(Inizio.addDays(giorni)))
                 .arg(PrimaMacchina + i % Cambiamonete);
    return QStringLiteral(
               "insert into NoteCambiamonete (DataOperazione, LinkCambiamonete, CaricoMonete) values ") +
           v.join(u',');
}

// Times SalvaRegistrazione alone. A posting uses up the pending variations, so a new batch is
// inserted before each one with the timer paused. Postings are not undone: the company keeps
// growing from pass to pass. `giorni` must be the length of the company's history, because it
// dates both the batch and the posting to the day after it.
void posta(benchmark::State& state, Ditta* d, int giorni) {
    if (!d->app) {
        state.SkipWithError("no company");
        return;
    }
    const auto conti = tiv::giornale::Giornale(*d->app, cm::Libreria).associazioneConti();
    cm::Cambiamonete servizio(*d->app);
    cm::Registrazione r;
    r.modo = cm::modo::Chiusura;
    r.movimento.data = Inizio.addDays(giorni);
    r.movimento.macchina = PrimaMacchina;
    r.movimento.banconotePrelevate = tiv::Money::fromUnits(2 * tiv::Money::Scale);
    r.codLocale = QStringLiteral("1");
    r.conti = conti.value_or(tiv::giornale::AssociazioneConti());
    const QString variazioni = pendenti(giorni);
    for (auto _ : state) {
        state.PauseTiming();
        const bool pronte = tiv::bench::esegui(file(d), {variazioni});
        state.ResumeTiming();
        // The insert is checked first: if it failed, nothing is posted and the run ends with an
        // error.
        if (!pronte || servizio.SalvaRegistrazione(r) != cm::Esito::Salvata) {
            state.SkipWithError("the posting failed");
            return;
        }
    }
}

void saldo(benchmark::State& state, Ditta* d, qint64 macchina) {
    if (!d->app) {
        state.SkipWithError("no company");
        return;
    }
    cm::Movimenti movimenti(*d->app);
    // One day past the date used by posta() on the full company, so the postings made there fall
    // before this limit too.
    const QDate fine = Inizio.addDays(Giorni + 1);
    for (auto _ : state) {
        const auto s = movimenti.SaldoCambiamonete(macchina, fine);
        if (!s) {
            state.SkipWithError("the balance failed");
            return;
        }
        benchmark::DoNotOptimize(s->units());
    }
}

// The fund wizard in `modo`, on the money tab of the machine of page button `bottone` (0: the machine with
// one movement, 1: the first of the hall's, some 5 000).
std::unique_ptr<cm::FrmOperazione> procedura(Ditta* d, const QString& modo, int bottone) {
    // The mode is shared state, not a constructor argument, so it has to be set before the window
    // is built.
    cm::stato().TipoOperazione = modo;
    auto w = std::make_unique<cm::FrmOperazione>(*d->app);
    w->pagina()->apparecchio(bottone)->click();
    return w;
}

void tasto(benchmark::State& state, Ditta* d, int bottone) {
    if (!d->app) {
        state.SkipWithError("no company");
        return;
    }
    const auto w = procedura(d, cm::modo::Apertura, bottone);
    // The engine belongs to the window, so `w` must stay alive as long as this reference is used.
    tiv::tastierino::Motore& motore = w->denaro().tastierino(0)->motore();
    // One key each time, "5" and "Del" in turn, so that the display stays short.
    bool cifra = true;
    // The reported time is an average over both keys, digit and deletion.
    for (auto _ : state) {
        motore.premiTastoSchermo(cifra ? QStringLiteral("5") : QStringLiteral("Del"));
        cifra = !cifra;
    }
}

// "Salvataggio" on the summary of a counting close taking 2 euros of notes out of the hall's first machine:
// the question answered Yes, the posting, "Salvataggio effettuato".
void salvataggio(benchmark::State& state, Ditta* d) {
    if (!d->app) {
        state.SkipWithError("no company");
        return;
    }
    // Declared before the window and so destroyed after it. No answer is queued here: the question
    // gets the default reply of ScriptedMessages.
    tiv::ui::ScriptedMessages risposte;
    const auto w = procedura(d, cm::modo::Chiusura, 1);
    // The same button serves three steps: it leaves the machine page, then the money tab, and on
    // the summary it saves.
    QPushButton* avanti = w->findChild<QPushButton*>(QStringLiteral("CmdAvanti1"));
    avanti->click();
    tiv::tastierino::Motore& motore = w->denaro().tastierino(1)->motore();
    // The amount has to be typed before cmdRitBanconote is clicked, as that button takes what the
    // keypad holds.
    motore.premiTastoSchermo(QStringLiteral("2"));
    w->findChild<QPushButton*>(QStringLiteral("cmdRitBanconote"))->click();
    avanti->click();
    for (auto _ : state) {
        // Emptied at each pass so that index 1 below is the second message of this click, the one
        // after the question. If the save stops early, value(1) gives an empty string instead of
        // reading past the end, and the comparison fails.
        risposte.clear();
        avanti->click();
        if (risposte.texts().value(1) != QLatin1String("Salvataggio effettuato")) {
            state.SkipWithError("the save failed");
            return;
        }
    }
}

// Static, because the library may call a benchmark function several times while it settles the
// number of iterations; the company is built on the first call and then reused. Rows saved by one
// benchmark therefore remain for the next one on the same company.
Ditta* vuota() {
    static Ditta* d = ditta(0);
    return d;
}
// Shared by the posting, balance, key and save benchmarks, so the ten years are written once per
// process.
Ditta* piena() {
    static Ditta* d = ditta(Giorni);
    return d;
}

void BM_PostaDittaVuota(benchmark::State& state) {
    posta(state, vuota(), 0);
}
BENCHMARK(BM_PostaDittaVuota)->Unit(benchmark::kMillisecond);

void BM_PostaDieciAnni(benchmark::State& state) {
    posta(state, piena(), Giorni);
}
BENCHMARK(BM_PostaDieciAnni)->Unit(benchmark::kMillisecond);

// Runs on the full company, like the next one: the tables have the same size in both, and the
// difference shows the cost of the machine's own movements.
void BM_SaldoUnMovimento(benchmark::State& state) {
    saldo(state, piena(), MacchinaNuova);
}
BENCHMARK(BM_SaldoUnMovimento)->Unit(benchmark::kMicrosecond);

void BM_SaldoCinquemilaMovimenti(benchmark::State& state) {
    saldo(state, piena(), PrimaMacchina);
}
BENCHMARK(BM_SaldoCinquemilaMovimenti)->Unit(benchmark::kMicrosecond);

void BM_TastoUnMovimento(benchmark::State& state) {
    tasto(state, piena(), 0);
}
BENCHMARK(BM_TastoUnMovimento)->Unit(benchmark::kMicrosecond);

// Button 1 is the first hall machine; set against button 0 on the same company, it shows how far a
// key press depends on the length of the machine's history.
void BM_TastoCinquemilaMovimenti(benchmark::State& state) {
    tasto(state, piena(), 1);
}
BENCHMARK(BM_TastoCinquemilaMovimenti)->Unit(benchmark::kMicrosecond);

// Unlike posta(), this adds no pending variations between passes and times the whole click,
// message boxes included.
void BM_SalvataggioDittaVuota(benchmark::State& state) {
    salvataggio(state, vuota());
}
BENCHMARK(BM_SalvataggioDittaVuota)->Unit(benchmark::kMillisecond);

void BM_SalvataggioDieciAnni(benchmark::State& state) {
    salvataggio(state, piena());
}
BENCHMARK(BM_SalvataggioDieciAnni)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return tiv::bench::eseguiBenchmark(argc, argv);
}
