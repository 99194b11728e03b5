// A terminal's collection details file of 3 000 records, each its own registration, then the totals pass over
// its 60 pending headers, on a company of 15 000 new-slot machines at 300 venues holding 600 000 earlier
// machine rows (40 collections of every machine) against the same company without collection history; on
// SQLite and on the test MariaDB server (started by hand with tests/support/mariadb-test-server.sh start
// build/mariadb).

#include "bench/dittacollettore.h"
#include "collector/import/dettagli.h"
#include "platform/data/connection.h"
#include "platform/sys/error.h"
#include "platform/ui/messages.h"
#include "tests/support/mariadbserver.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QDirIterator>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace {

using tiv::bench::esegui;
using tiv::bench::inserisci;

constexpr int Macchine = 15000, Locali = 300, Storico = 40, Record = 3000;
// 15 000 / 300 gives 50 machines a venue, so the 3 000 records cover venues 1 to 60. Machine
// count, venue count and record count must keep dividing evenly, or the last records would name a
// venue that has no pending header.
constexpr int MacchinePerLocale = Macchine / Locali;
const QDate Inizio(2020, 1, 1);

struct Azienda : tiv::bench::DittaCollettore {};

// Machine m (from 1) stands at venue 1 + (m - 1) / 50; the venues' codes are "L<n>".
void riempi(tiv::data::Connection& c, bool storico) {
    QSqlQuery q(c.database());
    c.beginTransaction();
    // Clears the table first, so the row inserted next is the sole account association.
    esegui(q, QStringLiteral("delete from TabAssociazioneConti"));
    esegui(q, QStringLiteral(
                  "insert into TabAssociazioneConti (Cassa, CassaAcconti, ResiduiIncassi, CassaMoneta, "
                  "CassaHopper, UtiliNewSlot) values ('01.01.01', '01.01.11', '02.01.02', '01.01.02', "
                  "'01.01.03', '03.01.02')"));
    esegui(q, QStringLiteral(
                  "insert into DefaultIncassi (valorerete, TipoCostoRete) values (0.5, 'Percentuale')"));
    esegui(q, QStringLiteral("insert into AnagraficaTasse (PercentualePREU, PercentualeAAMS, attiva) values "
                             "(12.6, 0.6, 1)"));
    inserisci(q, QStringLiteral("insert into AnagraficaLocali (id, CodLocale, Insegna) values "), Locali,
              [](int i) { return QStringLiteral("(%1, 'L%1', 'Bar %1')").arg(i + 1); });
    inserisci(
        q, QStringLiteral("insert into AnagraficaLocaliCaratteristiche (CodLocale, AttesaFatturaC7) values "),
        Locali, [](int i) { return QStringLiteral("('L%1', 0)").arg(i + 1); });
    // Row i is machine i + 1, with the same number as its ID and idscheda. i = 49 gives machine 50
    // at L1 and i = 50 gives machine 51 at L2, the split that file() and the history rows repeat.
    inserisci(
        q,
        QStringLiteral("insert into Apparecchi (ID, idscheda, TipologiaIncasso, NomeGioco, codiceInterno, "
                       "CodiceAAMS, CodLocale, CnTotIn, CnTotOut, UltimoIncasso, AttualeH1, AttualeH2, "
                       "attiva) values "),
        Macchine, [](int i) {
            return QStringLiteral("(%1, %1, 6, 'Gioco', 'I%1', 'AAMS%1', 'L%2', 1000, 900, "
                                  "'2023-12-01 00:00:00', 10, 10, 1)")
                .arg(i + 1)
                .arg(1 + i / MacchinePerLocale);
        });
    if (storico) {
        // One closed INC6 header per venue and collection, and a row per machine under it.
        inserisci(q,
                  QStringLiteral(
                      "insert into NoteTeste (id, CodCausale, DataRegistrazione, CodLocale, Descrizione, "
                      "totintrodotto, totuscite, Chiuso) values "),
                  Locali * Storico, [](int i) {
                      // Ids are given explicitly so that the machine rows below can compute them:
                      // collection n of venue index v has id n * 300 + v + 1. Row i = 301 is
                      // therefore header 302, venue L2, dated 30 days after Inizio, 2020-01-31.
                      return QStringLiteral("(%1, 'INC6', '%2 00:00:00', 'L%3', 'Vosko', 100, 50, 1)")
                          .arg(i + 1)
                          .arg(Inizio.addDays(30 * (i / Locali)).toString(Qt::ISODate))
                          .arg(1 + i % Locali);
                  });
        inserisci(q,
                  QStringLiteral(
                      "insert into NoteIncassi (IdTesta, LinkScheda, CodLocale, DataIncasso, tipoincasso, "
                      "ParzialeIn, ParzialeOut, Acconti, Chiuso, IdChiusura) values "),
                  Macchine * Storico, [](int i) {
                      // Unfolds the flat row number into machine, collection and venue, all
                      // counted from 0. For i = 15050 that is m = 50, n = 1 and locale = 1:
                      // machine 51 at L2 under header 302, with that header's date. The last
                      // collection, n = 39, falls on 2023-03-16, before the machines'
                      // UltimoIncasso.
                      const int m = i % Macchine, n = i / Macchine, locale = m / MacchinePerLocale;
                      return QStringLiteral("(%1, %2, 'L%3', '%4 00:00:00', 6, 100, 50, 5, -1, 1)")
                          .arg(n * Locali + locale + 1)
                          .arg(m + 1)
                          .arg(locale + 1)
                          .arg(Inizio.addDays(30 * n).toString(Qt::ISODate));
                  });
    }
    // The pending headers of the file's venues, as the headers file leaves them.
    inserisci(q,
              QStringLiteral("insert into NoteTeste (CodCausale, DataRegistrazione, CodLocale, Descrizione, "
                             "totintrodotto, totuscite, Chiuso, UtileNoleggiatore, IncassoTasse) values "),
              Record / MacchinePerLocale, [](int i) {
                  // No id is given here, so the database assigns it. Chiuso 0 sets these headers
                  // apart from the closed ones of the history, and the date has to stay the one
                  // file() writes into the records, 04/03/2024.
                  return QStringLiteral("('INC6', '2024-03-04 00:00:00', 'L%1', 'Vosko', -1, -1, 0, 100, 0)")
                      .arg(i + 1);
              });
    c.commit();
    // Refreshes the statistics SQLite's query planner works from, once the rows are committed. The
    // bare statement is SQLite's own form and MariaDB would reject it, which makes esegui throw,
    // hence the driver test.
    if (c.database().driverName() == u"QSQLITE")
        esegui(q, QStringLiteral("analyze"));
}

// The companies built so far, keyed by engine and by whether they hold the history. They sit
// behind a function so that main can empty the map before the application object goes.
std::map<std::pair<int, bool>, std::unique_ptr<Azienda>>& fatte() {
    static std::map<std::pair<int, bool>, std::unique_ptr<Azienda>> aziende;
    return aziende;
}

// engine 0: SQLite, 1: MariaDB.
Azienda* azienda(int engine, bool storico) {
    // The reference is to the map's own slot, so filling it stores the company. One that failed to
    // open is stored too, with app null, and is reported again instead of being rebuilt.
    auto& a = fatte()[{engine, storico}];
    if (!a) {
        a = std::make_unique<Azienda>();
        // The database name ends in 1 with history and 0 without, because opening recreates the
        // database: under one shared name the second company would wipe the first.
        tiv::bench::apriDittaCollettore(*a, engine,
                                        QStringLiteral("tiv_bench_dettagli_%1").arg(storico ? 1 : 0),
                                        [&](tiv::data::Connection& c) { riempi(c, storico); });
    }
    return a.get();
}

// The file: machines 1 to 3 000, each with an advance, dated the day of the pending headers.
QByteArray file() {
    QByteArray f;
    for (int m = 1; m <= Record; ++m) {
        // Every record is 216 characters, blank where no field is written, and a CR LF follows it.
        QByteArray r(216, ' ');
        // Positions count from 1, hence da - 1. The text is padded on the left to the field's
        // width but not cut, so a longer one would lengthen the record and shift every field after
        // it.
        auto metti = [&r](int da, int lunghezza, const QString& testo) {
            r.replace(da - 1, lunghezza, testo.toLatin1().rightJustified(lunghezza, ' '));
        };
        // The same split as in riempi: machine 50 gives venue 1, machine 51 venue 2, machine 3 000
        // venue 60.
        metti(9, 5, QString::number(1 + (m - 1) / MacchinePerLocale));
        metti(14, 5, QString::number(m));
        metti(20, 14, QStringLiteral("500"));
        metti(34, 14, QStringLiteral("300"));
        metti(48, 14, QString::number(2000 + m));
        metti(62, 14, QString::number(1500 + m));
        metti(133, 10, QStringLiteral("04/03/2024"));
        metti(207, 9, QStringLiteral("5"));
        f += r + "\r\n";
    }
    return f;
}

void dettagli(benchmark::State& state, bool storico) {
    Azienda* a = azienda(int(state.range(0)), storico);
    if (!a->app) {
        state.SkipWithError(qPrintable(a->errore));
        return;
    }
    // Built once, outside the timed loop, so that composing the records does not count.
    const QByteArray contenuto = file();
    for (auto _ : state) {
        // The import's state is made anew in each pass, and the totals pass below receives the
        // same object the records were read with.
        tiv::collector::ValoriTick t(*a->app, a->inst->dir.path() + u'/', QStringLiteral("07"), {});
        if (tiv::collector::importaDettagli(t, contenuto) != Record) {
            state.SkipWithError("records not read");
            return;
        }
        // Runs after the whole file is in, since it works on the headers those records belong to.
        // It is part of the measured time.
        tiv::collector::completaTestate(t);
    }
    // A failing record or header leaves its entry in the log.
    QDirIterator voci(a->inst->dir.path() + QStringLiteral("/log"), {QStringLiteral("Log.txt")}, QDir::Files,
                      QDirIterator::Subdirectories);
    // Reached only when the record count was right, as the other failures return earlier. The
    // first log found is enough to mark the run as failed, with its first 600 bytes as the
    // message.
    if (voci.hasNext()) {
        QFile f(voci.next());
        f.open(QIODevice::ReadOnly);
        state.SkipWithError(f.read(600).constData());
    }
}

void BM_DettagliSenzaStorico(benchmark::State& state) {
    dettagli(state, false);
}
// The argument is the engine, 0 for SQLite and 1 for MariaDB. A single iteration, because the
// import changes the company and a second pass would no longer start from the same rows.
BENCHMARK(BM_DettagliSenzaStorico)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DettagliSuSeicentomilaRighe(benchmark::State& state) {
    dettagli(state, true);
}
BENCHMARK(BM_DettagliSuSeicentomilaRighe)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    // Must come before the QApplication, which picks its platform plugin while it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The map is static and would otherwise be destroyed after main returns, when qapp is already
    // gone. Clearing it here closes the companies while the application object still exists.
    fatte().clear();
    return 0;
}
