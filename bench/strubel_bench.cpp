// The readers read the catalogue and the comparison sends nothing for a column the company holds wider than
// the model, so no table is rewritten: a run on a company holding 1 000 000 NoteRighe lines costs what a run
// on an empty company costs (counter "ratio"; aim at most 1.2), on SQLite and on MariaDB. A synthetic model
// of 200 tables x 30 columns x 2 indexes is extracted on SQLite (aim under 2 s).

#include "bench/corebenchmain.h"
#include "bench/rapporto.h"
#include "platform/data/connection.h"
#include "schema/schema.h"
#include "structureupdater/core/catalogo.h"
#include "structureupdater/core/confrontastruttura.h"
#include "structureupdater/core/esecuzione.h"
#include "structureupdater/core/tabellelavoro.h"
#include "tests/support/mariadbserver.h"
#include "tools/installation.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

using namespace tiv::strubel;

// Runs a statement; false with a line on stderr when it fails.
bool esegui(tiv::data::Connection& cn, const QString& istruzione) {
    QSqlQuery q(cn.database());
    if (q.exec(istruzione))
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(istruzione), qPrintable(q.lastError().text()));
    return false;
}

// An installation with the company 0001, on SQLite (engine 0) or on the test MariaDB server (1), whose
// NoteRighe.Descrizione is 300 wide (the model's is 255), filled with `righe` journal lines.
std::unique_ptr<QTemporaryDir> installazione(int engine, int righe) {
    auto dir = std::make_unique<QTemporaryDir>();
    tiv::tools::InstallationOptions options;
    options.folder = dir->path();
    tiv::tools::CompanyOptions ditta;
    ditta.code = QStringLiteral("0001");
    ditta.name = QStringLiteral("Sala");
    QString error;
    if (engine == 1) {
        const auto server = tiv::test::MariaDbServer::find();
        if (!server) {
            std::fprintf(stderr, "the test MariaDB server is not running\n");
            return nullptr;
        }
        // The row count is part of the name, so the empty and the filled company have separate
        // databases, and each is made anew before use.
        const QString db = QStringLiteral("tiv_bench_strubel_%1").arg(righe);
        if (!server->recreateDatabase(db, &error)) {
            std::fprintf(stderr, "database: %s\n", qPrintable(error));
            return nullptr;
        }
        ditta.connectionString = server->connectionString(db);
    }
    // The list takes a copy of `ditta`, so the connection string has to be set before this line.
    options.companies << ditta;
    if (!tiv::tools::makeInstallation(options, &error)) {
        std::fprintf(stderr, "installation: %s\n", qPrintable(error));
        return nullptr;
    }
    tiv::data::Connection cn(engine == 1 ? ditta.connectionString
                                         : testoAccess(dir->filePath(QStringLiteral("database/0001.mdb"))));
    cn.open();
    // A copy of the model's table: widening the column here leaves the shared model, against which
    // the run compares, at 255.
    tiv::schema::Table noteRighe =
        *tiv::schema::findTable(tiv::schema::DatabaseKind::Company, QStringLiteral("NoteRighe"));
    for (tiv::schema::Column& c : noteRighe.columns)
        if (c.name == QLatin1String("Descrizione"))
            c.size = 300;
    // The new installation's table is still empty, so it can be dropped and built again from the
    // altered copy, with the indexes and options that ddl gives it.
    if (!esegui(cn, QStringLiteral("DROP TABLE NoteRighe")))
        return nullptr;
    for (const QString& istruzione : tiv::schema::ddl(noteRighe, cn.dialect()))
        if (!esegui(cn, istruzione))
            return nullptr;
    if (righe > 0) {
        const QString campi =
            QStringLiteral("NoteRighe (IdTesta, Riga, Data, Descrizione, Dare, Avere, CodConto)");
        cn.beginTransaction();
        // In the SQLite text the blank after % in `i % 10` matters: written `%10`, it would be
        // taken by arg as a place marker.
        if (!esegui(cn, engine == 1
                            ? QStringLiteral("INSERT INTO %1 SELECT seq DIV 10, seq MOD 10, '2026-01-01 "
                                             "00:00:00', CONCAT('riga ', seq), seq MOD 100, 0, '01.01.01' "
                                             "FROM seq_1_to_%2")
                                  .arg(campi)
                                  .arg(righe)
                            : QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                             "FROM n WHERE i < %2) INSERT INTO %1 SELECT i / 10, i % 10, "
                                             "'2026-01-01 00:00:00', 'riga ' || i, i % 100, 0, '01.01.01' "
                                             "FROM n")
                                  .arg(campi)
                                  .arg(righe))) {
            cn.rollback();
            return nullptr;
        }
        cn.commit();
        // Counted again after the commit, since a company with fewer lines would make the
        // comparison with the empty one meaningless.
        QSqlQuery conta(cn.database());
        if (!conta.exec(QStringLiteral("SELECT COUNT(*) FROM NoteRighe")) || !conta.next() ||
            conta.value(0).toInt() != righe) {
            std::fprintf(stderr, "rows: not all written\n");
            return nullptr;
        }
    }
    return dir;
}

Rapporto rapporto[2]; // against the run on the empty company, per engine

// Builds one company outside the timing and runs the program on it again and again. That works
// because a run is expected to leave the structure as it is, so each timed run meets the same
// company as the one before. `dir` must live to the end, as its destructor deletes the folder with
// the log read below.
void corse(benchmark::State& state, int engine, int righe) {
    const auto dir = installazione(engine, righe);
    if (!dir) {
        state.SkipWithError("installation");
        return;
    }
    const RigaComando riga{dir->path() + u'/', QStringLiteral("0001")};
    Passi passi;
    passi.confrontaStruttura = passoConfronto(riga);
    // one run untimed: the first reads of the catalogue, and the server's own work after the lines were
    // written, are no part of what a run costs
    if (eseguiStrubel(riga, {}, passi) != Fatto)
        state.SkipWithError("the run did not end with 0");
    // Summed by hand beside the library's own clock, because `rapporto` is given the total in
    // seconds.
    double totale = 0;
    for (auto _ : state) {
        const auto inizio = std::chrono::steady_clock::now();
        if (eseguiStrubel(riga, {}, passi) != Fatto)
            state.SkipWithError("the run did not end with 0");
        totale += std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();
    }
    // Looks in the log for the mark of a structure statement. Had the wider column been altered,
    // the time would include work on the table and no longer show the cost of reading the
    // catalogue alone.
    QFile registro(dir->filePath(QLatin1String(Registro)));
    if (registro.open(QIODevice::ReadOnly) && registro.readAll().contains(" DDL: "))
        state.SkipWithError("the run sent a statement");
    rapporto[engine].registra(state, totale, righe == 0);
}

void BM_RunOnEmptyCompany(benchmark::State& state) {
    corse(state, 0, 0);
}
// Benchmarks run in the order they are registered, so the empty company of an engine must stay
// ahead of the filled one that is measured against it.
BENCHMARK(BM_RunOnEmptyCompany)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_RunOnAMillionJournalLines(benchmark::State& state) {
    corse(state, 0, 1000000);
}
// A fixed count also keeps the library from calling the function repeatedly to find a suitable
// number of iterations, which would write the million lines anew each time.
BENCHMARK(BM_RunOnAMillionJournalLines)->Unit(benchmark::kMillisecond)->Iterations(20);

// Without a running test server, this benchmark and the next are reported as skipped with an error
// and the SQLite ones are unaffected.
void BM_RunOnEmptyCompanyMariaDb(benchmark::State& state) {
    corse(state, 1, 0);
}
BENCHMARK(BM_RunOnEmptyCompanyMariaDb)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_RunOnAMillionJournalLinesMariaDb(benchmark::State& state) {
    corse(state, 1, 1000000);
}
BENCHMARK(BM_RunOnAMillionJournalLinesMariaDb)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ExtractSyntheticModel(benchmark::State& state) {
    // Declared before the connection, so the folder is deleted only after the connection to the
    // file in it is gone.
    QTemporaryDir dir;
    tiv::data::Connection modello(testoAccess(dir.filePath(QStringLiteral("Ludora.mdb"))),
                                  tiv::data::MissingFile::Create);
    modello.open();
    // One transaction for all 600 statements (200 tables, 400 indexes); otherwise SQLite would
    // commit each of them to disk separately.
    modello.beginTransaction();
    for (int t = 0; t < 200; ++t) {
        QStringList colonne{QStringLiteral("id INTEGER PRIMARY KEY AUTOINCREMENT")};
        // 29 columns beside `id` make 30: every third one, c3 to c27, is text (9 in all) and the
        // other 20 are CURRENCY.
        for (int c = 1; c < 30; ++c)
            colonne << QStringLiteral("c%1 %2 NULL DEFAULT 0")
                           .arg(c)
                           .arg(c % 3 == 0 ? QStringLiteral("VARCHAR(50)") : QStringLiteral("CURRENCY"));
        modello.execute(
            QStringLiteral("CREATE TABLE t%1 (%2)").arg(t).arg(colonne.join(QStringLiteral(", "))));
        // SQLite keeps index names unique across the whole database, not per table, hence the
        // table number in the name.
        modello.execute(QStringLiteral("CREATE INDEX t%1_a ON t%1 (c1, c2)").arg(t));
        modello.execute(QStringLiteral("CREATE UNIQUE INDEX t%1_b ON t%1 (c3)").arg(t));
    }
    modello.commit();
    // Preparing and checking the working tables is inside the loop, so the figure covers them as
    // well as the extraction. The same connection is passed for both arguments of EstraiCatalogo.
    for (auto _ : state) {
        CreaTabelleLavoro(modello);
        verificaTabelleLavoro(modello);
        EstraiCatalogo(modello, modello, QString::fromLatin1(Base), QString::fromLatin1(MSAccess));
    }
}
BENCHMARK(BM_ExtractSyntheticModel)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

// The temporary folder takes only files with it, so the databases made on the MariaDB server need
// this separate cleanup.
int main(int argc, char** argv) {
    return runCoreBenchmarks(argc, argv, [] { tiv::test::MariaDbServer::dropOwnDatabases(); });
}
