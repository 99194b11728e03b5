// The updater's download client against libcurl: one 100 MB file from a private nginx on loopback (started
// here by the tests' script), fetched into a file by each in the same run. The client runs with its real
// timers (10 ms and 1 s); it is timed to its last byte written and, separately, to its completion step, which
// waits for the next tick of the one-second clock and syncs the file.
#include "bench/datiprova.h"
#include "tests/support/webtestservers.h"
#include "updater/download/clientscaricamento.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>

namespace {

using namespace tiv::updater;

// Times the same local download in three ways, each iteration with a new target folder and its own
// stopwatch. Servers starts the web server and writes the test file at first use, and main lets go
// of it at the end. scaricaConIlClient runs an event loop and a polling timer around the client,
// while Finestra, the window the client talks to, records completion or an error. Libcurl makes
// the transfer in one blocking call.
constexpr qint64 dimensione = 100 * 1000 * 1000;

struct Servers {
    QTemporaryDir cartella;
    std::optional<tiv::test::TestWebServers> web;

    // If the start fails, web stays empty and no file is written. url reads the port from web, so
    // the benchmarks test web before they use it.
    Servers() {
        QProcess::execute(QStringLiteral(TIV_HTTP_SCRIPT), {QStringLiteral("start"), cartella.path()});
        web = tiv::test::TestWebServers::inFolder(cartella.path());
        if (!web)
            return;
        QDir().mkpath(web->www() + QStringLiteral("bench"));
        QFile f(web->www() + QStringLiteral("bench/cento.zip"));
        if (f.open(QIODevice::WriteOnly)) {
            tiv::bench::scriviDatiProva(f, dimensione);
        }
    }
    // Members are destroyed after this body, so the script stops the server while its folder still
    // exists. It runs after a failed start too.
    ~Servers() {
        QProcess::execute(QStringLiteral(TIV_HTTP_SCRIPT), {QStringLiteral("stop"), cartella.path()});
    }
    QString url() const { return QStringLiteral("127.0.0.1:%1/bench/cento.zip").arg(web->port); }
};

std::unique_ptr<Servers> avviati;

// A failed start is kept as well, so the later benchmarks are skipped at once and do not run the
// script again.
Servers& servers() {
    if (!avviati)
        avviati = std::make_unique<Servers>();
    return *avviati;
}

class Finestra : public FinestraScaricamento {
public:
    // Members are built before this body, so the folder is already there when its temp subfolder
    // is made.
    Finestra() { QDir(cartella.path()).mkdir(QStringLiteral("temp")); }
    QString PercorsoInstallazione() const override { return cartella.path() + QLatin1Char('/'); }
    ValoriProxy proxy() const override { return {}; }
    QString TextUrl() const override { return url; }
    void etichetta(Etichetta, const QString&, bool) override {}
    QSize dimensionePicture1() const override { return {300, 20}; }
    void Picture1(const QImage&) override {}
    void pulsanti(bool, bool) override {}
    // Any message from the client counts as an error and ends the measurement.
    void messaggio(const QString& testo, int) override { errore = testo; }
    int ModoScaricamento() const override { return 1; }
    // This call marks the completion step that ClientAlCompletamento waits for.
    void ApriFileLista() override { fatto = true; }
    QString voceCorrente() const override { return {}; }
    bool EstraiArchivio(const QString&, const QString&) override { return false; }
    bool TieniArchivio(const QString&) override { return false; }
    void impostaModelloScaricato() override {}
    void RicercaAggiornamenti() override {}

    QTemporaryDir cartella;
    QString url;
    QString errore;
    bool fatto = false;
};

// alCompletamento: timed to the completion step; otherwise to the last byte written.
void scaricaConIlClient(benchmark::State& state, bool alCompletamento) {
    Servers& s = servers();
    if (!s.web) {
        state.SkipWithError("the web servers did not start");
        return;
    }
    for (auto _ : state) {
        Finestra finestra;
        finestra.url = s.url();
        ClientScaricamento client(finestra, std::make_shared<OrologioMonotono>());
        QEventLoop ciclo;
        QTimer controllo;
        controllo.setInterval(1);
        QElapsedTimer tempo;
        qint64 ultimoByte = -1;
        // PosizioneFile runs one ahead of the bytes written, so for 100 000 000 bytes the test
        // holds from 100 000 001. The total is compared only once the headers are in. Polling each
        // millisecond can set the mark late by about that much.
        QObject::connect(&controllo, &QTimer::timeout, [&] {
            if (ultimoByte < 0 && client.IntestazioneRicevuta &&
                client.PosizioneFile - 1 >= client.DimensioneTotale)
                ultimoByte = tempo.nsecsElapsed();
            // Quitting from the timer also covers an error raised inside CmdScaricaFile_Click:
            // quit has no effect on a loop that has not started yet, and the next tick finds the
            // error.
            if ((ultimoByte >= 0 && !alCompletamento) || finestra.fatto || !finestra.errore.isEmpty())
                ciclo.quit();
        });
        controllo.start();
        tempo.start();
        client.CmdScaricaFile_Click();
        ciclo.exec();
        const qint64 fine = alCompletamento ? tempo.nsecsElapsed() : ultimoByte;
        if (!finestra.errore.isEmpty()) {
            state.SkipWithError(finestra.errore.toStdString().c_str());
            return;
        }
        // With manual time only this value counts, in seconds, so building and stopping the client
        // and removing its folder stay out.
        state.SetIterationTime(double(fine) / 1e9);
        // When only the last byte is timed, the completion step may still be pending, so the
        // client is stopped before it and its window go out of scope.
        client.CmdStop_Click();
    }
    state.SetBytesProcessed(state.iterations() * dimensione);
}

void ClientAlUltimoByte(benchmark::State& state) {
    scaricaConIlClient(state, false);
}
BENCHMARK(ClientAlUltimoByte)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void ClientAlCompletamento(benchmark::State& state) {
    scaricaConIlClient(state, true);
}
BENCHMARK(ClientAlCompletamento)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// libcurl compares the result with the bytes it handed over. Its item size is always 1, so the
// count from fwrite is that number, and a short write makes the transfer fail.
size_t scriviNelFile(char* dati, size_t dim, size_t n, void* file) {
    return std::fwrite(dati, dim, n, static_cast<FILE*>(file));
}

void Libcurl(benchmark::State& state) {
    Servers& s = servers();
    if (!s.web) {
        state.SkipWithError("the web servers did not start");
        return;
    }
    const QByteArray url = ("http://" + s.url()).toLatin1();
    for (auto _ : state) {
        QTemporaryDir cartella;
        FILE* file =
            std::fopen(QFile::encodeName(cartella.filePath(QStringLiteral("cento.zip"))).constData(), "wb");
        QElapsedTimer tempo;
        tempo.start();
        // A new handle for each iteration means that no connection is reused, so connecting is
        // part of the time.
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        // An open range from byte 0 asks for the whole file.
        curl_easy_setopt(curl, CURLOPT_RANGE, "0-");
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, scriviNelFile);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
        const CURLcode esito = curl_easy_perform(curl);
        curl_easy_cleanup(curl);
        // Hands the buffered bytes to the system before the clock is read. Closing the file is not
        // timed, and nothing here syncs it to disk.
        std::fflush(file);
        state.SetIterationTime(double(tempo.nsecsElapsed()) / 1e9);
        std::fclose(file);
        // Tested after the close, so the failing path leaves no open file behind.
        if (esito != CURLE_OK) {
            state.SkipWithError(curl_easy_strerror(esito));
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * dimensione);
}
BENCHMARK(Libcurl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    // The percentage bar draws its text: a GUI application, on no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Stops the server while the application object still exists; left to the static's own
    // destructor, that would happen after main.
    avviati.reset();
    curl_global_cleanup();
    return 0;
}
