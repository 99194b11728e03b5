// The collection headers file of a terminal: 400 records of 400 venues, each calling for an INC6 header with
// an advance, an INC header and a PRE header with its loan lines, imported as the tick imports them (each
// record its own registration), into a journal of 150 000 headers (ten years of the venues' collections,
// advances and notes, with their lines) against an empty journal; on SQLite and on the test MariaDB server.
// Each iteration imports the file of another day, so every header is added and every advance closing looks
// at the open advances of the venue.

#include "bench/dittacollettore.h"
#include "collector/import/incassi.h"
#include "platform/data/connection.h"
#include "platform/sys/error.h"
#include "tests/support/mariadbserver.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>

#include <map>
#include <memory>

namespace {

using tiv::bench::esegui;
using tiv::bench::inserisci;

namespace co = tiv::collector;

constexpr int Locali = 400, Storico = 150000;
const QDate Inizio(2014, 1, 1);

struct Azienda : tiv::bench::DittaCollettore {
    int giorno = 0; // the day of the next file, after the history
};

// Venues, their characteristics, the association row and, for a full journal, the history: per day and
// venue in turn an INC6, an INC, an ACC (closed) or a CP header, each with two lines, 1 000 rows a statement.
void riempi(tiv::data::Connection& c, int teste) {
    QSqlQuery q(c.database());
    c.beginTransaction();
    for (const char* t : {"NoteTeste", "NoteRighe", "AnagraficaLocali", "AnagraficaLocaliCaratteristiche",
                          "TabAssociazioneConti"})
        esegui(q, QStringLiteral("DELETE FROM ") + QLatin1String(t));
    QStringList locali, caratteristiche;
    for (int l = 1; l <= Locali; ++l) {
        locali << QStringLiteral("(%1, 'L%1', 'AZ', 3, -1, -1, 0)").arg(l);
        caratteristiche << QStringLiteral("('L%1', 0)").arg(l);
    }
    esegui(q, QStringLiteral("INSERT INTO AnagraficaLocali (id, codlocale, CodiceAzienda, tipologiaIncasso, "
                             "IncassoTasse, GestioneDenaro, incassoGettoni) VALUES ") +
                  locali.join(u','));
    esegui(q, QStringLiteral(
                  "INSERT INTO AnagraficaLocaliCaratteristiche (CodLocale, AttesaFatturaC7) VALUES ") +
                  caratteristiche.join(u','));
    esegui(q, QStringLiteral(
                  "INSERT INTO TabAssociazioneConti (Cassa, CassaMoneta, CassaAcconti, PrestitiALocale, "
                  "ResiduiIncassi, UtiliAltriApparecchi, UtiliNewSlot, ConcessionariPREU, "
                  "ConcessionariAAMS, ConcessionariRETE, ArrotondamentiPassivi, ArrotondamentiAttivi) "
                  "VALUES ('01.01.01', '01.01.02', '01.01.11', '02.01.01', '02.01.02', '03.01.01', "
                  "'03.01.02', '04.01.01', '04.01.02', '04.01.03', '05.01.01', '05.01.02')"));
    const char* const causali[] = {"INC6", "INC", "ACC", "CP"};
    for (int primo = 0; primo < teste; primo += 1000) {
        QStringList t, r;
        for (int i = primo; i < std::min(teste, primo + 1000); ++i) {
            const QString data =
                Inizio.addDays(i / Locali).toString(Qt::ISODate) + QStringLiteral(" 00:00:00");
            const int id = i + 1;
            t << QStringLiteral("(%1, '%2', '%3', 'L%4', 'Vosko', 1, %1, 100, 0, 0)")
                     .arg(id)
                     .arg(QLatin1String(causali[i % 4]), data)
                     .arg(i % Locali + 1);
            r << QStringLiteral("(%1, 1, '%2', 'L%3', '01.01.01', 'Storico', 100, 0, 'Vosko')")
                     .arg(id)
                     .arg(data)
                     .arg(i % Locali + 1)
              << QStringLiteral("(%1, 5, '%2', 'L%3', '03.01.02', 'Storico', 0, 100, 'Vosko')")
                     .arg(id)
                     .arg(data)
                     .arg(i % Locali + 1);
        }
        esegui(q, QStringLiteral(
                      "INSERT INTO NoteTeste (id, CodCausale, DataRegistrazione, CodLocale, Descrizione, "
                      "Chiuso, idOnda, Riscosso, TotIntrodotto, TotUscite) VALUES ") +
                      t.join(u','));
        esegui(q,
               QStringLiteral("INSERT INTO NoteRighe (IdTesta, Riga, Data, CodLocale, CodConto, Descrizione, "
                              "Dare, Avere, idOperatore) VALUES ") +
                   r.join(u','));
    }
    c.commit();
    esegui(q, c.dialect() == tiv::data::Dialect::Access
                  ? QStringLiteral("ANALYZE")
                  : QStringLiteral("ANALYZE TABLE NoteTeste, NoteRighe"));
}

std::map<std::pair<int, int>, std::unique_ptr<Azienda>>& fatte() {
    static std::map<std::pair<int, int>, std::unique_ptr<Azienda>> aziende;
    return aziende;
}

// engine 0: SQLite, 1: MariaDB.
Azienda* azienda(int engine, int teste) {
    auto& a = fatte()[{engine, teste}];
    if (!a) {
        a = std::make_unique<Azienda>();
        a->giorno = teste / Locali + 1;
        tiv::bench::apriDittaCollettore(*a, engine, QStringLiteral("tiv_bench_incassi_%1").arg(teste),
                                        [&](tiv::data::Connection& c) { riempi(c, teste); });
    }
    return a.get();
}

// The file of one day: a record per venue with new-slot takings and taxes, other machines, an advance and a
// loan.
QByteArray file(QDate giorno) {
    QByteArray f;
    for (int l = 1; l <= Locali; ++l) {
        QString r(251, u' ');
        r.replace(8, 3, QStringLiteral("E01"));
        r.replace(28, 5, QString::number(l).rightJustified(5));
        r.replace(168, 10, giorno.toString(QStringLiteral("dd/MM/yyyy")));
        for (const auto& [da, valore] : {std::pair{43, "100"},
                                         {52, "60"},
                                         {61, "40"},
                                         {70, "50"},
                                         {79, "30"},
                                         {88, "20"},
                                         {197, "10"},
                                         {206, "5"},
                                         {215, "1"},
                                         {224, "50"},
                                         {233, "30"},
                                         {242, "-20"}})
            r.replace(da - 1, 9, QString::fromLatin1(valore).rightJustified(9));
        f += r.toLatin1() + "\r\n";
    }
    return f;
}

void fileIncassi(benchmark::State& state, int teste) {
    Azienda* a = azienda(int(state.range(0)), teste);
    if (!a->app) {
        state.SkipWithError(qPrintable(a->errore));
        return;
    }
    QTemporaryDir programma;
    for (auto _ : state) {
        state.PauseTiming();
        co::ValoriTick t(*a->app, programma.path() + u'/', QStringLiteral("07"), {});
        t.associazioni = a->app->OpenRecordSet(QStringLiteral("Select * from TabAssociazioneConti"));
        const QDate giorno = Inizio.addDays(a->giorno++);
        const QByteArray contenuto = file(giorno);
        state.ResumeTiming();
        if (co::passoIncassi().righe(t, contenuto) != Locali) {
            state.SkipWithError("records not read");
            return;
        }
        state.PauseTiming();
        const QString scritte = QString::number(3 * Locali);
        QSqlQuery q(a->app->prConn()->database());
        if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM NoteTeste WHERE DataRegistrazione = '%1 00:00:00'")
                        .arg(giorno.toString(Qt::ISODate))) ||
            !q.next() || q.value(0).toString() != scritte) {
            state.SkipWithError("records not imported");
            return;
        }
        state.ResumeTiming();
    }
}

void BM_FileIncassiGiornaleVuoto(benchmark::State& state) {
    fileIncassi(state, 0);
}
BENCHMARK(BM_FileIncassiGiornaleVuoto)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FileIncassiGiornaleDi150000Teste(benchmark::State& state) {
    fileIncassi(state, Storico);
}
BENCHMARK(BM_FileIncassiGiornaleDi150000Teste)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fatte().clear();
    return 0;
}
