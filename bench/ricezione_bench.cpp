// The receive state machine of the device link on a scripted port: the time per byte of 10 MB against 10 KB
// should be the same (linear), and far below the 87 µs a byte takes at 115200 baud.
#include "bench/corebenchmain.h"
#include "bench/finestradrivermuta.h"
#include "collector/link/driverkemb.h"
#include "collector/link/trame.h"
#include "platform/serial/scriptedport.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tiv;
using namespace tiv::collector;

namespace {

using Finestra = bench::FinestraDriverMuta;

// Counts the messages handed on.
struct Conta : GestoreRichieste {
    qint64 n = 0;
    QByteArray gestisciRichiesta(DriverKemb&, int, const CampiMessaggio&) override {
        ++n;
        return {};
    }
};

struct Banco {
    explicit Banco(int stx) {
        QFile f(dir.filePath(QStringLiteral("Config.rda")));
        if (f.open(QIODevice::WriteOnly))
            f.write("COM=7,115200,n,8,1\r\nSTX=" + QByteArray::number(stx) + "\r\n");
        f.close();
        DriverKemb::Opzioni o;
        o.cartella = dir.path() + u'/';
        o.porte = serial::scriptedPorts(script, &porta);
        driver = std::make_unique<DriverKemb>(std::move(o), finestra);
        driver->impostaGestoreRichieste(&conta);
        driver->openKemb(QStringLiteral("Config.rda"));
    }
    QTemporaryDir dir;
    std::shared_ptr<serial::ScriptedPort::Script> script = std::make_shared<serial::ScriptedPort::Script>();
    serial::ScriptedPort* porta = nullptr;
    Finestra finestra;
    Conta conta;
    std::unique_ptr<DriverKemb> driver;
};

// Delimited frames of 5 fields and plain lines, in turn, up to `dimensione` bytes.
QByteArray misto(qint64 dimensione) {
    const QByteArray trama =
        tramaDelimitata("5V.\1000123\1ABCDEFGHIJKLMNOPQRSTUVWXYZ\1" + QByteArray(20, 'x') + "\1");
    const QByteArray riga = "6HELLO\1" + QByteArray(40, 'y') + "\r";
    QByteArray b;
    b.reserve(dimensione + 128);
    for (int i = 0; b.size() < dimensione; ++i)
        b += i % 2 ? riga : trama;
    return b;
}

void BM_ModoUno(benchmark::State& state) {
    Banco banco(1);
    const QByteArray dati = misto(state.range(0));
    for (auto _ : state) {
        banco.porta->feed(dati);
        benchmark::DoNotOptimize(banco.conta.n);
    }
    state.SetBytesProcessed(state.iterations() * dati.size());
}
BENCHMARK(BM_ModoUno)->Arg(10 * 1024)->Arg(10 * 1024 * 1024)->Unit(benchmark::kMillisecond);

void BM_Polling(benchmark::State& state) {
    Banco banco(2);
    // A terminal's data frame (mode 8) of 60 bytes.
    QByteArray trama = tramaPolling(7, 0, QByteArray(60, 'z'));
    trama[1] = 8;
    trama[trama.size() - 1] = static_cast<char>(trama[trama.size() - 1] ^ 8);
    const qint64 quante = std::max<qint64>(1, state.range(0) / trama.size());
    for (auto _ : state)
        for (qint64 i = 0; i < quante; ++i)
            banco.porta->feed(trama);
    state.SetBytesProcessed(state.iterations() * quante * trama.size());
}
BENCHMARK(BM_Polling)->Arg(10 * 1024)->Arg(10 * 1024 * 1024)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runCoreBenchmarks(argc, argv);
}
