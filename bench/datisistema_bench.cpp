// The copy looks each model row up with the recordset's filter on a company table opened once: 5 000 model
// rows with aggiorna "S" into a company table that holds all of them cost at most three times what the same
// rows cost when added to an empty company table (counter "ratio"; aim at most 3).

#include "bench/corebenchmain.h"
#include "platform/data/connection.h"
#include "schema/schema.h"
#include "structureupdater/core/datisistema.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

using namespace tiv::strubel;

constexpr int Righe = 5000;

const QString Tabella = QStringLiteral(
    "CREATE TABLE Sistema (Id INTEGER PRIMARY KEY AUTOINCREMENT, codice VARCHAR(50) COLLATE NOCASE NULL, "
    "numero BIGINT NULL, testo VARCHAR(100) COLLATE NOCASE NULL, importo CURRENCY NULL, attivo YESNO NOT "
    "NULL "
    "DEFAULT 0, giorno DATETIME NULL)");

// The 5 000 rows, each with a code of its own.
void riempi(tiv::data::Connection& cn, int scarto) {
    cn.beginTransaction();
    cn.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                              "INSERT INTO Sistema (codice, numero, testo, importo, attivo, giorno) "
                              "SELECT 'C' || i, i + %2, 'riga di sistema ' || i, i * 1.25, -1, "
                              "'2026-01-01 10:00:00' FROM n")
                   .arg(Righe)
                   .arg(scarto));
    cn.commit();
}

struct Basi {
    QTemporaryDir dir;
    std::unique_ptr<tiv::data::Connection> modello;
    std::unique_ptr<tiv::data::Connection> azienda;
};

std::unique_ptr<Basi> prepara(bool aziendaPiena) {
    auto b = std::make_unique<Basi>();
    b->modello = std::make_unique<tiv::data::Connection>(
        testoAccess(b->dir.filePath(QStringLiteral("Ludora.mdb"))), tiv::data::MissingFile::Create);
    b->modello->open();
    for (const QString& s : tiv::schema::ddl(
             *tiv::schema::findTable(tiv::schema::DatabaseKind::Model, QStringLiteral("DatiSistema")),
             tiv::data::Dialect::Access))
        b->modello->execute(s);
    b->modello->execute(
        QStringLiteral("INSERT INTO DatiSistema (nometabella, nomechiave, tipo, aggiorna) VALUES "
                       "('Sistema', 'codice', 'T', 'S')"));
    b->modello->execute(Tabella);
    riempi(*b->modello, 0);
    b->azienda = std::make_unique<tiv::data::Connection>(
        testoAccess(b->dir.filePath(QStringLiteral("azienda.mdb"))), tiv::data::MissingFile::Create);
    b->azienda->open();
    b->azienda->execute(Tabella);
    if (aziendaPiena)
        riempi(*b->azienda, 1); // every row there, with other values to overwrite
    return b;
}

double tempoVuota = 0; // seconds of one copy into the empty table

void copie(benchmark::State& state, bool aziendaPiena) {
    double totale = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto basi = prepara(aziendaPiena);
        state.ResumeTiming();
        const auto inizio = std::chrono::steady_clock::now();
        if (copiaRigheSistema(*basi->modello, *basi->azienda, [](const QString&) {}) != Fatto)
            state.SkipWithError("the copy did not end with 0");
        totale += std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();
    }
    const double unaCopia = totale / double(state.iterations());
    if (!aziendaPiena)
        tempoVuota = unaCopia;
    else if (tempoVuota > 0)
        state.counters["ratio"] = unaCopia / tempoVuota;
}

void BM_CopyIntoAnEmptyTable(benchmark::State& state) {
    copie(state, false);
}
BENCHMARK(BM_CopyIntoAnEmptyTable)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OverwriteATableHoldingEveryRow(benchmark::State& state) {
    copie(state, true);
}
BENCHMARK(BM_OverwriteATableHoldingEveryRow)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return runCoreBenchmarks(argc, argv);
}
