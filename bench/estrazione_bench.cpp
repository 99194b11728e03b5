// The updater's extraction against python3's zipfile: one deflated 100 MB member of an archive, written to a
// file and synced by each, in the same run. The updater's side is EstraiArchivio staging the member below
// temp/nuovi/ (the size check, the CRC, the list's time); python's is ZipFile.open + copyfileobj + fsync,
// timed inside its own process, so that its start does not count.
#include "bench/datiprova.h"
#include "updater/core/estrazione.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr qint64 dimensione = 100 * 1000 * 1000;

struct Archivio {
    QTemporaryDir cartella;
    QString inst = cartella.path() + QStringLiteral("/inst/");
    QString zip = inst + QStringLiteral("temp/cento.so.zip");
    QString voce;

    Archivio() {
        QDir().mkpath(inst + QStringLiteral("bin"));
        QDir().mkpath(inst + QStringLiteral("temp"));
        const QString membro = cartella.path() + QStringLiteral("/cento.so");
        QFile f(membro);
        if (f.open(QIODevice::WriteOnly)) {
            tiv::bench::scriviDatiProva(f, dimensione);
        }
        f.close();
        QProcess::execute(QStringLiteral("python3"),
                          {QStringLiteral("-c"),
                           QStringLiteral("import sys, zipfile\nwith zipfile.ZipFile(sys.argv[1], 'w', "
                                          "zipfile.ZIP_DEFLATED) as z: z.write(sys.argv[2], 'cento.so')"),
                           zip, membro});
        QFile::remove(membro);
        voce = QStringLiteral("\\bin\\cento.so,%1,14/11/2023,|31067300,-1361970688").arg(dimensione);
    }
};

Archivio& archivio() {
    static Archivio a;
    return a;
}

void Updater(benchmark::State& state) {
    Archivio& a = archivio();
    const tiv::updara::VoceAggiornamento v = tiv::updara::leggiVoce(a.voce, a.inst);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!tiv::updara::EstraiArchivio(a.zip, a.inst, v)) {
            state.SkipWithError("extraction failed");
            return;
        }
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        QDir(a.inst + QStringLiteral("temp/nuovi")).removeRecursively();
    }
}
BENCHMARK(Updater)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void Python(benchmark::State& state) {
    Archivio& a = archivio();
    const QString uscita = a.cartella.path() + QStringLiteral("/python.so");
    for (auto _ : state) {
        QProcess p;
        p.start(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import os, shutil, sys, time, zipfile
t = time.perf_counter()
with zipfile.ZipFile(sys.argv[1]) as z, z.open('cento.so') as m, open(sys.argv[2], 'wb') as f:
    shutil.copyfileobj(m, f, 1 << 20)
    f.flush()
    os.fsync(f.fileno())
print(time.perf_counter() - t)
)"),
                                            a.zip, uscita});
        if (!p.waitForFinished(120000) || p.exitCode() != 0) {
            state.SkipWithError("python3 failed");
            return;
        }
        state.SetIterationTime(p.readAllStandardOutput().trimmed().toDouble());
        QFile::remove(uscita);
    }
}
BENCHMARK(Python)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
