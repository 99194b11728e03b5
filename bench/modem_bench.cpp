// Terminal messages received during a modem call against the same with no modem configured: the processor
// time per message should stay within 1.1 times. The messages come at about 1000 a second on the event loop,
// so that the modem's clock ticks as in a call.
#include "bench/corebenchmain.h"
#include "bench/finestradrivermuta.h"
#include "collector/link/driverkemb.h"
#include "collector/link/modem.h"
#include "platform/serial/scriptedport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <ctime>

using namespace tiv;
using namespace tiv::collector;

namespace {

struct Conta : GestoreRichieste {
    qint64 n = 0;
    QByteArray gestisciRichiesta(DriverKemb&, int, const CampiMessaggio&) override {
        ++n;
        return {};
    }
};

struct ModemMuto : FinestraModem {
    void mostraRiquadriModem(bool) override {}
    void impostaCommandModem(const QString&, bool) override {}
    void impostaModemStato(const QString&) override {}
    void impostaModemRisp(const QString&) override {}
    void impostaModemOnline(const QString&) override {}
    void impostaStatoDriver(const QString&) override {}
};

struct Banco {
    explicit Banco(bool conModem) {
        QFile f(dir.filePath(QStringLiteral("Config.rda")));
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray("COM=7,115200,n,8,1\r\nSTX=0\r\nONLINE=32000\r\n") +
                    (conModem ? "INIT=ATE0S0=0\r\nTRSTMODEM=0.5\r\n" : ""));
        f.close();
        DriverKemb::Opzioni o;
        o.cartella = dir.path() + u'/';
        o.porte = serial::scriptedPorts(script, &porta);
        driver = std::make_unique<DriverKemb>(std::move(o), finestra);
        driver->impostaGestoreRichieste(&conta);
        Modem::Opzioni m;
        // The scripted modem answers at once.
        m.eventi = [this] {
            if (!script->writes.isEmpty() && script->writes.last().endsWith('\r') && !risposto) {
                risposto = true;
                porta->feed("\r\nOK\r\n");
            }
        };
        modem = std::make_unique<Modem>(*driver, muto, m);
        driver->openKemb(QStringLiteral("Config.rda"));
        if (conModem) {
            driver->ultimaRispostaModem = "OK";
            porta->feed("RING\r");
        }
    }
    QTemporaryDir dir;
    std::shared_ptr<serial::ScriptedPort::Script> script = std::make_shared<serial::ScriptedPort::Script>();
    serial::ScriptedPort* porta = nullptr;
    bench::FinestraDriverMuta finestra;
    ModemMuto muto;
    bool risposto = false;
    Conta conta;
    std::unique_ptr<DriverKemb> driver;
    std::unique_ptr<Modem> modem;
};

double cpu() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// One session: `quanti` messages, one every millisecond from a timer, on the event loop; the time reported is
// the thread's processor time per message, the modem's clock and the loop included.
void riceviMessaggi(benchmark::State& state, bool conModem) {
    const QByteArray messaggio = "5V.000123\1ABCDEFGHIJKLMNOPQRSTUVWXYZ\1" + QByteArray(40, 'x') + "\r";
    const int quanti = 3000;
    for (auto _ : state) {
        Banco banco(conModem);
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        int inviati = 0;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            banco.porta->feed(messaggio);
            if (++inviati == quanti)
                timer.stop();
        });
        const double inizio = cpu();
        timer.start(1);
        while (timer.isActive())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.SetIterationTime((cpu() - inizio) / quanti);
        if (banco.conta.n != quanti || (conModem && banco.driver->secondiChiamata <= 0))
            state.SkipWithError("messages lost or the call ended");
    }
}

void BM_ChiamataInCorso(benchmark::State& state) {
    riceviMessaggi(state, true);
}
BENCHMARK(BM_ChiamataInCorso)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_SenzaModem(benchmark::State& state) {
    riceviMessaggi(state, false);
}
BENCHMARK(BM_SenzaModem)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return runCoreBenchmarks(argc, argv);
}
