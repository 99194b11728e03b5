// The van movements file of 200 records (100 placings, 100 withdrawals, all with hopper amounts, so each
// writes its warehouse line, machine, reading, location and journal entry) on a company of 15 000 machines
// with their finished products, once with 100 000 warehouse movement lines behind it and once with none; on
// SQLite and on the test MariaDB server (started by hand with tests/support/mariadb-test-server.sh start
// build/mariadb). Each iteration imports the file on a day of its own. Aim: the history at most 1.5x.

#include "bench/dittacollettore.h"
#include "collector/import/furgoni.h"
#include "platform/data/connection.h"
#include "platform/sys/error.h"
#include "tests/support/mariadbserver.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace {

using tiv::bench::esegui;
using tiv::bench::inserisci;

constexpr int Macchine = 15000;
constexpr int Locali = 50;
constexpr int Storico = 100000;
constexpr int Record = 200;
const QDate Inizio(2020, 1, 1);

struct Azienda : tiv::bench::DittaCollettore {
    int giorno = 0; // the day of the next import
};

// The venues, machines and products; with `storico`, 100 000 movement lines of the products over two
// years before the imported days: placings closed by their withdrawals, the last placing of a product open.
void riempi(tiv::data::Connection& c, bool storico) {
    QSqlQuery q(c.database());
    const bool mysql = c.dialect() == tiv::data::Dialect::MySql;
    esegui(q, QStringLiteral("create table if not exists AnagraficaLocaliCaratteristiche (id %1 primary key, "
                             "CodLocale varchar(50), AttesaFatturaC7 integer)")
                  .arg(mysql ? QStringLiteral("bigint") : QStringLiteral("integer")));
    c.beginTransaction();
    inserisci(q, QStringLiteral("insert into AnagraficaLocali (id, codlocale, insegna) values "), Locali,
              [](int i) { return QStringLiteral("(%1, 'L%1', 'Locale %1')").arg(i + 1); });
    inserisci(q, QStringLiteral("insert into AnagraficaLocaliCaratteristiche (id, CodLocale) values "),
              Locali, [](int i) { return QStringLiteral("(%1, 'L%1')").arg(i + 1); });
    inserisci(q,
              QStringLiteral("insert into Apparecchi (ID, idscheda, NomeGioco, CodiceInterno, CodiceAAMS, "
                             "CodConcessionario) values "),
              Macchine,
              [](int i) { return QStringLiteral("(%1, %1, 'Gioco %1', 'I%1', 'AAMS%1', 'C1')").arg(i + 1); });
    inserisci(q, QStringLiteral("insert into MagProdottoFinito (ID, CodArticolo, codiceAzienda) values "),
              Macchine, [](int i) { return QStringLiteral("(%1, 'ART1', 'AZ1')").arg(i + 1); });
    inserisci(q,
              QStringLiteral(
                  "insert into MagProdottoDistinta (linkScheda, IdProdottoFinito, TipoArticolo) values "),
              Macchine, [](int i) { return QStringLiteral("(%1, %1, 1)").arg(i + 1); });
    esegui(q, QStringLiteral("insert into MagAnagArticoli (CodArticolo, TipoArticolo, CatApparecchio) values "
                             "('ART1', 1, 'newslot')"));
    esegui(q, QStringLiteral(
                  "insert into TabAssociazioneConti (Cassa, CassaHopper) values ('01.01.01', '01.01.05')"));
    if (storico) {
        // One placing and one withdrawal header per venue and day, over 730 days before the import.
        const int giorni = 730;
        inserisci(q,
                  QStringLiteral("insert into MagMovTeste (ID, CodiceCausale, DataMovimento, CodiceLocale, "
                                 "CodiceDeposito, TipoDocumento) values "),
                  giorni * Locali * 2, [&](int i) {
                      const int giorno = i / (Locali * 2);
                      const int locale = (i / 2) % Locali + 1;
                      return QStringLiteral("(%1, '%2', '%3 00:00:00', 'L%4', 'Magazzino', -1)")
                          .arg(i + 1)
                          .arg(i % 2 ? QStringLiteral("RNOLE") : QStringLiteral("NOLE"),
                               Inizio.addDays(giorno - giorni).toString(Qt::ISODate))
                          .arg(locale);
                  });
        // Line n: product n % 15 000, alternately its placing and its withdrawal, which closes the placing.
        inserisci(
            q,
            QStringLiteral("insert into MagMovrighe (ID, idtesta, codarticolo, CodCausale, descrizione, "
                           "quantita, codprodottofinito, valh1, valh2, ContatoreIn, ContatoreOut, "
                           "TipoArticolo, DataMovimento, idrigaritiro) values "),
            Storico, [&](int i) {
                const int prodotto = i % Macchine + 1;
                const int passo = i / Macchine; // the product's n-th movement
                const bool ritiro = passo % 2 == 1;
                const int giorno = std::min(729, passo * 100 + prodotto % 100);
                const int locale = prodotto % Locali;
                const int testa = giorno * Locali * 2 + locale * 2 + (ritiro ? 2 : 1);
                const bool chiusa = !ritiro && i + Macchine < Storico;
                return QStringLiteral(
                           "(%1, %2, 'ART1', '%3', 'Gioco', 1, %4, 1, 1, 100, 90, 4, '%5 00:00:00', "
                           "%6)")
                    .arg(i + 1)
                    .arg(testa)
                    .arg(ritiro ? QStringLiteral("RNOLE") : QStringLiteral("NOLE"))
                    .arg(prodotto)
                    .arg(Inizio.addDays(giorno - 730).toString(Qt::ISODate))
                    .arg(chiusa ? i + Macchine + 1 : 0);
            });
    }
    c.commit();
    c.execute(mysql
                  ? QStringLiteral("analyze table MagMovTeste, MagMovrighe, Apparecchi, MagProdottoDistinta")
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
                                        QStringLiteral("tiv_bench_furgoni_%1").arg(storico ? 1 : 0),
                                        [&](tiv::data::Connection& c) { riempi(c, storico); });
    }
    return a.get();
}

// 100 placings, then the withdrawals of the same 100 machines, spread over the company's machines.
QByteArray file(QDate giorno) {
    QByteArray f;
    for (int i = 0; i < Record; ++i) {
        const int macchina = (i % 100) * (Macchine / 100) + 7;
        const QByteArray riga = QByteArray::number(macchina).rightJustified(5, '0') + (i < 100 ? " " : "R") +
                                QByteArray::number(macchina % Locali + 1).rightJustified(5, '0') +
                                giorno.toString(u"dd/MM/yyyy").toLatin1() + QByteArray(28, ' ') +
                                QByteArray("1500,25").rightJustified(14, ' ') +
                                QByteArray("1200").rightJustified(14, ' ') + QByteArray(" 3,50") +
                                QByteArray(" 2,00");
        f += riga.leftJustified(102, ' ') + "\r\n";
    }
    return f;
}

void BM_FileFurgoni(benchmark::State& state) {
    Azienda* a = azienda(int(state.range(0)), state.range(1) != 0);
    if (!a->app) {
        state.SkipWithError(qPrintable(a->errore));
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        const QByteArray contenuto = file(Inizio.addDays(a->giorno++));
        tiv::collector::ValoriTick t(*a->app, a->inst->dir.path() + u'/', QStringLiteral("01"), {});
        t.associazioni = a->app->OpenRecordSet(QStringLiteral("Select * from TabAssociazioneConti"));
        state.ResumeTiming();
        if (tiv::collector::importaFurgoni(t, contenuto) != Record) {
            state.SkipWithError("records not read");
            return;
        }
    }
    // Every record wrote its line: 200 a day.
    const auto rs = a->app->OpenRecordSet(
        QStringLiteral("select count(*) as n from MagMovrighe where DataMovimento>=#%1#")
            .arg(Inizio.toString(u"MM-dd-yyyy")));
    if (!rs || rs->value(QStringLiteral("n")).toLongLong() != qint64(a->giorno) * Record)
        state.SkipWithError("records not written");
}
// Arguments: the engine (0 SQLite, 1 MariaDB), the history (0 none, 1 100 000 lines).
BENCHMARK(BM_FileFurgoni)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fatte().clear();
    return 0;
}
