// The device link's two file routines that run on every call: the configuration lookup, which reopens and
// reads the file each time (last key of a 2000-line file against the first of a 20-line file), and the
// application log entry, which opens, appends and closes Log.txt (a 100 MB file against an empty one).
#include "collector/link/configurazione.h"
#include "collector/link/registri.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QString configurazione(const QTemporaryDir& dir, int righe) {
    const QString file = dir.filePath(QStringLiteral("Config%1.rda").arg(righe));
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return file;
    for (int i = 0; i < righe; ++i)
        f.write(QStringLiteral("CHIAVE%1=valore%1 ; commento della riga\r\n")
                    .arg(i, 5, 10, QLatin1Char('0'))
                    .toLatin1());
    return file;
}

// The lookup of the key of line `riga` (0-based) in a file of `righe` lines.
void cerca(benchmark::State& state, int righe, int riga) {
    QTemporaryDir dir;
    const QString file = configurazione(dir, righe);
    const QString chiave = QStringLiteral("CHIAVE%1").arg(riga, 5, 10, QLatin1Char('0'));
    for (auto _ : state)
        benchmark::DoNotOptimize(tiv::collector::gestSetupRda(file, chiave));
}

void BM_GestSetupRda_PrimaDi20(benchmark::State& state) {
    cerca(state, 20, 0);
}
BENCHMARK(BM_GestSetupRda_PrimaDi20);

void BM_GestSetupRda_UltimaDi2000(benchmark::State& state) {
    cerca(state, 2000, 1999);
}
BENCHMARK(BM_GestSetupRda_UltimaDi2000);

void scrivi(benchmark::State& state, qint64 dimensione) {
    QTemporaryDir dir;
    const QDateTime adesso = QDateTime::currentDateTime();
    const QString mese =
        dir.filePath(QStringLiteral("log/%1/%2").arg(adesso.date().year()).arg(adesso.date().month()));
    QDir().mkpath(mese);
    QFile f(mese + QStringLiteral("/Log.txt"));
    if (f.open(QIODevice::WriteOnly)) {
        f.resize(dimensione);
        f.close();
    }
    for (auto _ : state)
        tiv::collector::scriviLog(dir.path(), adesso, QStringLiteral("Inizio connessione scarico dati"),
                                  QStringLiteral("Terinale: 05"));
}

void BM_ScriviLog_Vuoto(benchmark::State& state) {
    scrivi(state, 0);
}
BENCHMARK(BM_ScriviLog_Vuoto);

void BM_ScriviLog_100MB(benchmark::State& state) {
    scrivi(state, qint64(100) * 1024 * 1024);
}
BENCHMARK(BM_ScriviLog_100MB);

} // namespace

BENCHMARK_MAIN();
