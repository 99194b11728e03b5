// The comparison costs little beside the scan: an installation of 20 000 files in 500 folders, scanned alone,
// then scanned and compared with a list of 5 000 file lines of which 4 900 are current (counter "ratio"; aim
// at most 1.3, the whole under 2 s).

#include "bench/rapporto.h"
#include "tests/support/canaleaggiornamenti.h"
#include "updater/core/lista.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

// The laid installation and the list to compare it with. `installazione` ends with a slash, since
// paths are appended to it directly.
struct Banco {
    QTemporaryDir dir;
    QString installazione;
    QStringList righe;
};

const Banco* banco() {
    static Banco* b = [] {
        auto* b = new Banco;
        b->installazione = b->dir.path() + u'/';
        for (int i = 0; i < 20000; ++i) {
            // Forty files to a folder: file 85 goes into c2, and 20 000 files fill c0 to c499.
            const QString cartella = b->installazione + QStringLiteral("c%1/").arg(i / 40);
            if (i % 40 == 0)
                QDir().mkpath(cartella);
            QFile f(cartella + QStringLiteral("f%1.txt").arg(i));
            if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(i % 97 + 1, 'x')) != i % 97 + 1) {
                std::fprintf(stderr, "file %d not written\n", i);
                std::exit(1);
            }
        }
        // One line for every fourth file; the last 100 with another size.
        for (int i = 0; i < 20000 && b->righe.size() < 5000; i += 4) {
            const QFileInfo info(b->installazione + QStringLiteral("c%1/f%2.txt").arg(i / 40).arg(i));
            const qint64 dimensione = info.size() + (b->righe.size() >= 4900 ? 1 : 0);
            b->righe << tiv::test::rigaFile(QStringLiteral("\\c%1\\f%2.txt").arg(i / 40).arg(i), dimensione,
                                            info.lastModified());
        }
        return b;
    }();
    return b;
}

Rapporto rapporto; // against the scan alone

void corse(benchmark::State& state, bool confronto) {
    const Banco* b = banco();
    double totale = 0;
    for (auto _ : state) {
        const auto inizio = std::chrono::steady_clock::now();
        // The path, counters and entries start afresh at each iteration, so nothing carries over
        // from the previous scan.
        QString percorso = b->installazione;
        int file = 0;
        int cartelle = 0;
        QList<tiv::updara::VoceLocale> voci;
        tiv::updara::FindFilesAPI(percorso, b->installazione, file, cartelle, voci);
        if (confronto) {
            const QStringList scaricare = tiv::updara::confronta(b->righe, voci);
            // Exactly the 100 altered lines must come back; any other number means the comparison
            // did different work from what is being timed.
            if (scaricare.size() != 100)
                state.SkipWithError("not 100 entries to fetch");
        }
        totale += std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();
        // Folders count as entries too: 20 000 files and 500 folders.
        if (voci.size() != 20500)
            state.SkipWithError("not 20 500 local entries");
    }
    // The last argument marks the scan alone as the reference for the ratio.
    rapporto.registra(state, totale, !confronto);
}

void BM_Scansione20000File(benchmark::State& state) {
    corse(state, false);
}
BENCHMARK(BM_Scansione20000File)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ScansioneEConfronto5000Righe(benchmark::State& state) {
    corse(state, true);
}
// Ten iterations, as for the scan alone, so the two summed times cover the same number of scans.
BENCHMARK(BM_ScansioneEConfronto5000Righe)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
