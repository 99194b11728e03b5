// The terminal's advances and refills file of 1 000 lines (50 machines on 20 days at two venues, every
// seventh line a refill), each line its own registration, then every marked header recomputed and posted: on
// a company whose journal holds 150 000 closed headers and 600 000 machine rows against an empty one; on
// SQLite and on the test MariaDB server (started by hand with tests/support/mariadb-test-server.sh start
// build/mariadb). Each iteration books days of its own, so every one adds 80 headers and 1 000 rows.

#include "appobject/applicazione.h"
#include "bench/dittacollettore.h"
#include "collector/import/acconti.h"
#include "platform/data/connection.h"
#include "platform/sys/error.h"
#include "platform/ui/messages.h"
#include "schema/schema.h"
#include "tests/support/mariadbserver.h"
#include "tools/installation.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace {

using tiv::bench::esegui;
using tiv::bench::inserisci;

constexpr int Teste = 150000;
constexpr int RighePerTesta = 4;
const QDate Inizio(2015, 1, 1);
const QDate PrimoGiorno(2026, 1, 1); // the file's days, after the history

struct Azienda : tiv::bench::DittaCollettore {
    int giri = 0; // the files imported so far: each books days of its own
};

// The venues, the machines and the accounts of the file; with `storico`, the history written straight into
// the company, 1 000 rows a statement, in one transaction: closed ACC, REF and INC headers of 100 venues over
// ten years, four machine rows each.
void riempi(tiv::data::Connection& c, bool storico) {
    QSqlQuery q(c.database());
    const bool mysql = c.dialect() == tiv::data::Dialect::MySql;
    if (!tiv::schema::findTable(tiv::schema::DatabaseKind::Company,
                                QStringLiteral("AnagraficaLocaliCaratteristiche")))
        esegui(q,
               mysql
                   ? QStringLiteral("create table AnagraficaLocaliCaratteristiche (id bigint auto_increment "
                                    "primary key, CodLocale varchar(50), AttesaFatturaC7 smallint default 0)")
                   : QStringLiteral("create table AnagraficaLocaliCaratteristiche (id integer primary key "
                                    "autoincrement, CodLocale text collate nocase, AttesaFatturaC7 integer "
                                    "default 0)"));
    c.beginTransaction();
    esegui(q, QStringLiteral("delete from TabAssociazioneConti"));
    esegui(q, QStringLiteral(
                  "insert into TabAssociazioneConti (Cassa, CassaRefill, CassaAcconti, PrestitiALocale) "
                  "values ('01.01.01', '01.01.05', '01.01.11', '01.02.01')"));
    esegui(q, QStringLiteral("delete from AnagraficaLocali"));
    esegui(q,
           QStringLiteral("insert into AnagraficaLocali (id, CodLocale, tipologiaIncasso) values (21, 'L21', "
                          "10), (22, 'L22', 0)"));
    esegui(q,
           QStringLiteral("insert into AnagraficaLocaliCaratteristiche (CodLocale) values ('L21'), ('L22')"));
    QStringList macchine;
    for (int m = 301; m <= 350; ++m)
        macchine << QStringLiteral("(%1, %1, 'Gioco', 'M%1', 'A%1', 'AZ')").arg(m);
    esegui(q, QStringLiteral("insert into Apparecchi (id, idscheda, NomeGioco, CodiceInterno, CodiceAAMS, "
                             "codiceAzienda) values ") +
                  macchine.join(u','));
    if (storico) {
        const char* const causali[] = {"ACC", "REF", "INC"};
        for (int primo = 1; primo <= Teste; primo += 1000) {
            QStringList teste, righe;
            for (int i = primo; i < primo + 1000; ++i) {
                const QString giorno = Inizio.addDays(i * 3650LL / Teste).toString(Qt::ISODate);
                teste << QStringLiteral("(%1, '%2', '%3 00:00:00', 'L%4', 1, 10, 0, 5)")
                             .arg(i)
                             .arg(QLatin1String(causali[i % 3]), giorno)
                             .arg(i % 100);
                for (int r = 0; r < RighePerTesta; ++r)
                    righe << QStringLiteral("(%1, %2, '%3 00:00:00', 'L%4', 2.5, -1, %1)")
                                 .arg(i)
                                 .arg(301 + (i * RighePerTesta + r) % 50)
                                 .arg(giorno)
                                 .arg(i % 100);
            }
            esegui(q, QStringLiteral(
                          "insert into NoteTeste (id, CodCausale, DataRegistrazione, CodLocale, Chiuso, "
                          "acconto, anticipolocale, refillNoleggiatore) values ") +
                          teste.join(u','));
            esegui(q, QStringLiteral("insert into NoteIncassi (IdTesta, LinkScheda, DataIncasso, CodLocale, "
                                     "Acconti, Chiuso, IdChiusura) values ") +
                          righe.join(u','));
        }
    }
    c.commit();
    // The statistics of a company in use: the history was written in one go just now.
    c.execute(mysql ? QStringLiteral("analyze table NoteTeste, NoteIncassi, NoteRighe, Apparecchi")
                    : QStringLiteral("analyze"));
}

std::map<std::pair<int, bool>, std::unique_ptr<Azienda>>& fatte() {
    static std::map<std::pair<int, bool>, std::unique_ptr<Azienda>> aziende;
    return aziende;
}

// engine 0: SQLite, 1: MariaDB.
Azienda* azienda(int engine, bool storico) {
    auto& a = fatte()[{engine, storico}];
    if (!a) {
        a = std::make_unique<Azienda>();
        tiv::bench::apriDittaCollettore(*a, engine,
                                        QStringLiteral("tiv_bench_acconti_%1").arg(storico ? 1 : 0),
                                        [&](tiv::data::Connection& c) { riempi(c, storico); });
    }
    return a.get();
}

// The file of one iteration: its 20 days after those of the files before it.
QByteArray file(int giro) {
    QByteArray f;
    for (int n = 0; n < 1000; ++n) {
        const QByteArray importo =
            n % 7 == 0 ? "-" + QByteArray::number(n % 13 + 1) : QByteArray::number(n % 90) + ".5";
        const QByteArray data =
            PrimoGiorno.addDays(giro * 20 + n / 50).toString(QStringLiteral("dd/MM/yyyy")).toLatin1();
        f += QByteArray("00000001") + QByteArray("12").leftJustified(5, ' ') +
             QByteArray::number(n % 2 ? 21 : 22).rightJustified(5, ' ') +
             QByteArray::number(301 + n % 50).rightJustified(5, ' ') + importo.rightJustified(9, ' ') + data +
             "\r\n";
    }
    return f;
}

void BM_FileAcconti(benchmark::State& state, bool storico) {
    Azienda* a = azienda(int(state.range(0)), storico);
    if (!a->app) {
        state.SkipWithError(qPrintable(a->errore));
        return;
    }
    QTemporaryDir cartella;
    for (auto _ : state) {
        state.PauseTiming();
        const QByteArray contenuto = file(a->giri++);
        const QString righe = QStringLiteral("select count(*) from NoteIncassi");
        const auto conta = [&] {
            QSqlQuery q(a->app->prConn()->database());
            return q.exec(righe) && q.next() ? q.value(0).toLongLong() : -1;
        };
        const qint64 prima = conta();
        state.ResumeTiming();
        tiv::collector::ValoriTick t(*a->app, cartella.path(), QStringLiteral("7"), {});
        const tiv::collector::PassoFile passo = tiv::collector::passoAcconti();
        benchmark::DoNotOptimize(passo.righe(t, contenuto));
        passo.dopo(t);
        state.PauseTiming();
        if (conta() != prima + 1000) {
            state.SkipWithError("the lines were not booked");
            return;
        }
        state.ResumeTiming();
    }
}

void BM_FileAccontiGiornaleVuoto(benchmark::State& state) {
    BM_FileAcconti(state, false);
}
BENCHMARK(BM_FileAccontiGiornaleVuoto)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FileAccontiGiornalePieno(benchmark::State& state) {
    BM_FileAcconti(state, true);
}
BENCHMARK(BM_FileAccontiGiornalePieno)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QTemporaryDir log;
    tiv::ui::UnattendedMessages messaggi(log.filePath(QStringLiteral("boxes.log")));
    tiv::ui::setMessageBackend(&messaggi);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fatte().clear();
    return 0;
}
