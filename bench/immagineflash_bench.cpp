// A 2 MiB flash image of 32 Intel HEX bank files made by srec_cat: loaded by the image loader, and converted
// by srec_cat itself to one binary of the same banks placed at their offsets.
#include "collector/link/immagineflash.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tiv::collector;

namespace {

// The files live in the temporary folder held here, so they last as long as this object. Every
// early return of the constructor leaves `pronti` false, so `nomi` is complete only when `pronti`
// is true.
struct Banchi {
    QTemporaryDir dir;
    QStringList nomi;
    bool pronti = false;

    Banchi() {
        const QString srecCat = QStandardPaths::findExecutable(QStringLiteral("srec_cat"));
        if (srecCat.isEmpty())
            return;
        // The fixed seed gives the same bytes on each run, so timings of different runs compare.
        QRandomGenerator caso(42);
        // 32 banks of 65536 bytes make 2097152 bytes, the 2 MiB of the image.
        for (int b = 0; b < 32; ++b) {
            QByteArray dati(65536, Qt::Uninitialized);
            for (char& c : dati)
                c = static_cast<char>(caso.bounded(256));
            const QString bin = dir.filePath(QStringLiteral("banco.bin"));
            QFile f(bin);
            if (!f.open(QIODevice::WriteOnly) || f.write(dati) != dati.size())
                return;
            // Closing flushes the buffered bytes; srec_cat opens the file by name and could
            // otherwise read it short.
            f.close();
            // The name comes from the loader's own function with the prefix later given to
            // `carica`, so the two must change together.
            const QString nome = dir.filePath(ImmagineFlash::nomeBanco(QStringLiteral("img"), b));
            if (QProcess::execute(srecCat, {bin, QStringLiteral("-binary"), QStringLiteral("-o"), nome,
                                            QStringLiteral("-intel")}) != 0)
                return;
            nomi << nome;
        }
        pronti = true;
    }
};

// Built on the first call and shared by both benchmarks, before their timed loops start.
Banchi& banchi() {
    static Banchi b;
    return b;
}

void BM_CaricaImmagine2MiB(benchmark::State& state) {
    Banchi& b = banchi();
    if (!b.pronti) {
        state.SkipWithError("srec_cat did not make the bank files");
        return;
    }
    ImmagineFlash immagine;
    for (auto _ : state) {
        if (immagine.carica(b.dir.path(), QStringLiteral("img"), 32, [](const QString&) {}) !=
            ImmagineFlash::Esito::Pronta) {
            state.SkipWithError("the image was refused");
            break;
        }
    }
}
BENCHMARK(BM_CaricaImmagine2MiB)->Unit(benchmark::kMillisecond);

// srec_cat reading the same 32 files, each at its bank's offset, into one binary.
void BM_SrecCat2MiB(benchmark::State& state) {
    Banchi& b = banchi();
    if (!b.pronti) {
        state.SkipWithError("srec_cat did not make the bank files");
        return;
    }
    const QString srecCat = QStandardPaths::findExecutable(QStringLiteral("srec_cat"));
    QStringList argomenti;
    // Each bank starts where the previous one ends: bank 3 goes to offset 196608.
    for (int i = 0; i < b.nomi.size(); ++i)
        argomenti << b.nomi[i] << QStringLiteral("-intel") << QStringLiteral("-offset")
                  << QString::number(i * 65536);
    argomenti << QStringLiteral("-o") << b.dir.filePath(QStringLiteral("immagine.bin"))
              << QStringLiteral("-binary");
    // The time of an iteration includes starting the process and writing the output file.
    for (auto _ : state) {
        if (QProcess::execute(srecCat, argomenti) != 0) {
            state.SkipWithError("srec_cat failed");
            break;
        }
    }
}
BENCHMARK(BM_SrecCat2MiB)->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
