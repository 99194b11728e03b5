// A terminal's whole incremental fetch of an archive ("W." from record 1 until the count), request by request
// through the core with no port: 1 % of the records changed against the image it holds.
#include "bench/finestradrivermuta.h"
#include "collector/link/archivi.h"
#include "collector/link/driverkemb.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tiv;
using namespace tiv::collector;

namespace {

// Builds an archive and an older image of it in 80-byte records (77 padded characters, "@" and a
// line end), then times fetching the archive through trasferisciArchivio. Each reply supplies the
// record number from which the next request starts, and a reply without a separator ends the
// fetch. The image is written again before each iteration, so that every fetch starts from the
// same differences.
QByteArray record(qint64 n, const char* testo) {
    return (testo + QByteArray::number(n)).leftJustified(77, ' ') + "@\r\n";
}

bool scrivi(const QString& nome, const QByteArray& testo) {
    QFile f(nome);
    // A short write counts as a failure; the file is flushed and closed when f goes out of scope.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(testo) == testo.size();
}

void prelievo(benchmark::State& state, qint64 records) {
    QTemporaryDir dir;
    const QString cartella = dir.path() + u'/';
    QByteArray archivio, immagine;
    for (qint64 n = 1; n <= records; ++n) {
        // Changes records 37, 137, 237 and so on: 20 of 2000, or 200 of 20 000.
        archivio += record(n, n % 100 == 37 ? "CAMBIATO " : "LOCALE ");
        immagine += record(n, "LOCALE ");
    }
    if (!scrivi(cartella + QStringLiteral("LOCALI.DXX"), archivio)) {
        state.SkipWithError("the archive cannot be made");
        return;
    }
    bench::FinestraDriverMuta finestra;
    DriverKemb::Opzioni o;
    o.cartella = cartella;
    DriverKemb driver(std::move(o), finestra);
    driver.rispostaNulla = QStringLiteral("\x16");
    qint64 richieste = 0;
    for (auto _ : state) {
        // Writing the image is preparation, so the clock stops for it.
        state.PauseTiming();
        const bool pronta = scrivi(cartella + QStringLiteral("LOCALI.I05"), immagine);
        state.ResumeTiming();
        if (!pronta) {
            state.SkipWithError("the image cannot be made");
            break;
        }
        CampiMessaggio campi;
        campi[0] = "W.1";
        campi[1] = "HLOCALI";
        for (;;) {
            // Every request starts from the null reply, so nothing of the previous answer carries
            // over.
            QByteArray risposta = driver.rispostaNulla.toLatin1();
            if (trasferisciArchivio(driver, risposta, campi, 5) != 0) {
                state.SkipWithError("a request failed");
                return;
            }
            ++richieste;
            const qsizetype sep = risposta.lastIndexOf(char(1));
            if (sep < 0)
                break;
            // The number lies between the last byte 23 before the separator and the separator
            // itself. With no byte 23, lastIndexOf gives -1 and the number starts at 0. A reply
            // ending in 137 makes the next request "W.138".
            const qsizetype inizio = risposta.lastIndexOf(char(23), sep) + 1;
            campi[0] = "W." + QByteArray::number(risposta.mid(inizio, sep - inizio).toLongLong() + 1);
            // The archive name goes out with the first request alone.
            campi[1].clear();
        }
    }
    // Average number of requests per fetch; the cast keeps the fraction.
    state.counters["richieste"] = benchmark::Counter(static_cast<double>(richieste) / state.iterations());
}

void BM_Prelievo_2000(benchmark::State& s) {
    prelievo(s, 2000);
}
void BM_Prelievo_20000(benchmark::State& s) {
    prelievo(s, 20000);
}
BENCHMARK(BM_Prelievo_2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Prelievo_20000)->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
