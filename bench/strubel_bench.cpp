// The readers read the catalogue, never the rows: a run on a company holding 1 000 000 NoteRighe lines costs
// what a run on an empty company costs (counter "ratio"; aim at most 1.2). A synthetic model of 200 tables x
// 30 columns x 2 indexes is extracted on SQLite (aim under 2 s).

#include "bench/rapporto.h"
#include "platform/data/connection.h"
#include "structureupdater/core/catalogo.h"
#include "structureupdater/core/esecuzione.h"
#include "structureupdater/core/tabellelavoro.h"
#include "tools/installation.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

using namespace tiv::strubel;

// An installation with the SQLite company 0001, filled with `righe` journal lines.
std::unique_ptr<QTemporaryDir> installazione(int righe) {
    auto dir = std::make_unique<QTemporaryDir>();
    tiv::tools::InstallationOptions options;
    options.folder = dir->path();
    tiv::tools::CompanyOptions ditta;
    ditta.code = QStringLiteral("0001");
    ditta.name = QStringLiteral("Sala");
    options.companies << ditta;
    QString error;
    if (!tiv::tools::makeInstallation(options, &error)) {
        std::fprintf(stderr, "installation: %s\n", qPrintable(error));
        return nullptr;
    }
    if (righe > 0) {
        tiv::data::Connection cn(testoAccess(dir->filePath(QStringLiteral("database/0001.mdb"))));
        cn.open();
        cn.beginTransaction();
        QSqlQuery q(cn.database());
        q.exec(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO NoteRighe (IdTesta, Riga, Data, Descrizione, Dare, Avere, CodConto) "
                           "SELECT i / 10, i % 10, '2026-01-01 00:00:00', 'riga ' || i, i % 100, 0, "
                           "'01.01.01' FROM n")
                .arg(righe));
        cn.commit();
        QSqlQuery conta(cn.database());
        if (!conta.exec(QStringLiteral("SELECT COUNT(*) FROM NoteRighe")) || !conta.next() ||
            conta.value(0).toInt() != righe) {
            std::fprintf(stderr, "rows: not all written\n");
            return nullptr;
        }
    }
    return dir;
}

Rapporto rapporto; // against the run on the empty company

void corse(benchmark::State& state, int righe) {
    const auto dir = installazione(righe);
    if (!dir) {
        state.SkipWithError("installation");
        return;
    }
    const RigaComando riga{dir->path() + u'/', QStringLiteral("0001")};
    double totale = 0;
    for (auto _ : state) {
        const auto inizio = std::chrono::steady_clock::now();
        if (eseguiStrubel(riga) != Fatto)
            state.SkipWithError("the run did not end with 0");
        totale += std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();
    }
    rapporto.registra(state, totale, righe == 0);
}

void BM_RunOnEmptyCompany(benchmark::State& state) {
    corse(state, 0);
}
BENCHMARK(BM_RunOnEmptyCompany)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RunOnAMillionJournalLines(benchmark::State& state) {
    corse(state, 1000000);
}
BENCHMARK(BM_RunOnAMillionJournalLines)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ExtractSyntheticModel(benchmark::State& state) {
    QTemporaryDir dir;
    tiv::data::Connection modello(testoAccess(dir.filePath(QStringLiteral("Ludora.mdb"))),
                                  tiv::data::MissingFile::Create);
    modello.open();
    modello.beginTransaction();
    for (int t = 0; t < 200; ++t) {
        QStringList colonne{QStringLiteral("id INTEGER PRIMARY KEY AUTOINCREMENT")};
        for (int c = 1; c < 30; ++c)
            colonne << QStringLiteral("c%1 %2 NULL DEFAULT 0")
                           .arg(c)
                           .arg(c % 3 == 0 ? QStringLiteral("VARCHAR(50)") : QStringLiteral("CURRENCY"));
        modello.execute(
            QStringLiteral("CREATE TABLE t%1 (%2)").arg(t).arg(colonne.join(QStringLiteral(", "))));
        modello.execute(QStringLiteral("CREATE INDEX t%1_a ON t%1 (c1, c2)").arg(t));
        modello.execute(QStringLiteral("CREATE UNIQUE INDEX t%1_b ON t%1 (c3)").arg(t));
    }
    modello.commit();
    for (auto _ : state) {
        CreaTabelleLavoro(modello);
        verificaTabelleLavoro(modello);
        EstraiCatalogo(modello, modello, QString::fromLatin1(Base), QString::fromLatin1(MSAccess));
    }
}
BENCHMARK(BM_ExtractSyntheticModel)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
