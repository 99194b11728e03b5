// One upload block ("V." continuation: decoded, cleaned and written at the expected offset) appended to a
// received file of 50 MB against an empty one, and the coding of 10 MB of random bytes in 255-unit calls.
#include "bench/finestradrivermuta.h"
#include "collector/link/codifica.h"
#include "collector/link/driverkemb.h"
#include "collector/link/ricevuti.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tiv;
using namespace tiv::collector;

namespace {

// The fixed seed yields the same bytes on every run, which keeps timings comparable; bounded(256)
// excludes its limit and gives 0 to 255.
QByteArray casuali(qsizetype n) {
    QRandomGenerator caso(42);
    QByteArray s(n, Qt::Uninitialized);
    for (char& c : s)
        c = static_cast<char>(caso.bounded(256));
    return s;
}

void blocchi(benchmark::State& state, qint64 giaScritti) {
    QTemporaryDir dir;
    const QString cartella = dir.path() + u'/';
    QDir().mkpath(cartella + QStringLiteral("Vosko"));
    {
        QFile f(cartella + QStringLiteral("Vosko/reg.S05"));
        const QByteArray mega(1024 * 1024, 'r');
        bool fatto = f.open(QIODevice::WriteOnly);
        // Grows the file by whole mebibytes and stops at the first short write. 50 MB takes 50
        // rounds, 0 takes none and leaves an empty file; a size that is no multiple of 1 MiB would
        // be rounded up and no longer match the offset set below.
        for (qint64 n = 0; fatto && n < giaScritti; n += mega.size())
            fatto = f.write(mega) == mega.size();
        if (!fatto) {
            state.SkipWithError("the received file cannot be made");
            return;
        }
    }
    bench::FinestraDriverMuta finestra;
    DriverKemb::Opzioni o;
    o.cartella = cartella;
    DriverKemb driver(std::move(o), finestra);
    RicezioneFile ricezione;
    driver.statoTerminali[5].UltimoComando = QStringLiteral("V.");
    driver.statoTerminali[5].FileCorrente = QStringLiteral("Vosko/reg.S05");
    // Offsets count from 1: the empty file expects 1, the 50 MB one 52428801.
    ricezione.offsetAtteso[5] = static_cast<qint32>(giaScritti + 1);
    // A single call may cover fewer than the 400 bytes; what it leaves over is not sent.
    const QByteArray dati = codificaTrama(casuali(400), 255).testo;
    CampiMessaggio campi;
    campi[1] = dati;
    QByteArray risposta;
    for (auto _ : state) {
        // Read again at each pass, so that the command follows the expected offset as blocks are
        // appended.
        campi[0] = "V." + QByteArray::number(ricezione.offsetAtteso[5]);
        if (ricezione.riceviFile(driver, risposta, campi, 5) != 0) {
            state.SkipWithError("a block was refused");
            break;
        }
    }
}

void BM_Blocco_FileVuoto(benchmark::State& s) {
    blocchi(s, 0);
}
void BM_Blocco_File50MB(benchmark::State& s) {
    blocchi(s, 50 * 1024 * 1024);
}
BENCHMARK(BM_Blocco_FileVuoto);
BENCHMARK(BM_Blocco_File50MB);

void BM_Codifica10MB(benchmark::State& state) {
    const QByteArray s = casuali(10 * 1024 * 1024);
    for (auto _ : state) {
        qsizetype da = 0;
        // Adds up the lengths of the coded text, whereas c.coperti counts the input bytes consumed
        // and moves `da` forward.
        qsizetype coperti = 0;
        while (da < s.size()) {
            const Codificato c = codificaTrama(QByteArrayView(s).sliced(da), 255);
            da += c.coperti;
            coperti += c.testo.size();
        }
        benchmark::DoNotOptimize(coperti);
    }
    // Throughput is measured on the 10 MiB of input, not on the coded output.
    state.SetBytesProcessed(state.iterations() * s.size());
}
BENCHMARK(BM_Codifica10MB)->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
