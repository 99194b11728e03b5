// Nothing of the installation is scanned before "Avanti ->": from the start of the program to its shown
// wizard, an installation of 20 000 files costs what an empty one costs (counter "ratio"; aim at most 1.2).
// Run with QT_QPA_PLATFORM=offscreen.

#include "bench/rapporto.h"
#include "bench/widgetbenchmain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

// An installation holding `file` files, 100 to a folder.
std::unique_ptr<QTemporaryDir> installazione(int file) {
    auto dir = std::make_unique<QTemporaryDir>();
    for (int i = 0; i < file; ++i) {
        const QString cartella = dir->filePath(QStringLiteral("bin/c%1").arg(i / 100));
        if (i % 100 == 0)
            QDir().mkpath(cartella);
        QFile f(cartella + QStringLiteral("/f%1.dll").arg(i));
        if (!f.open(QIODevice::WriteOnly) || f.write("MZ") != 2) {
            std::fprintf(stderr, "file %d not written\n", i);
            return nullptr;
        }
    }
    return dir;
}

Rapporto rapporto; // against the start on the empty installation

void avvii(benchmark::State& state, int file) {
    const auto dir = installazione(file);
    if (!dir) {
        state.SkipWithError("installation");
        return;
    }
    double totale = 0;
    for (auto _ : state) {
        QProcess p;
        const auto inizio = std::chrono::steady_clock::now();
        p.start(QStringLiteral(TIV_UPDARAS_PROVA), {dir->path() + QStringLiteral("/,")});
        bool mostrata = false;
        while (!mostrata && p.waitForReadyRead(30000))
            while (p.canReadLine())
                mostrata = mostrata || p.readLine().startsWith("finestra|");
        totale += std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();
        if (!mostrata)
            state.SkipWithError("no wizard");
        p.write("CmdAnnulla\n");
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            state.SkipWithError("the wizard did not end with 0");
    }
    rapporto.registra(state, totale, file == 0);
}

void BM_WizardOnEmptyInstallation(benchmark::State& state) {
    avvii(state, 0);
}
BENCHMARK(BM_WizardOnEmptyInstallation)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_WizardOn20000Files(benchmark::State& state) {
    avvii(state, 20000);
}
BENCHMARK(BM_WizardOn20000Files)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv);
}
