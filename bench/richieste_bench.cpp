// HELLO (log entry, today's backup folder, the search for the six data files) and CK (the program file read
// and searched, the reply's date and time) with the exchange folder holding five years of dated backups
// against an empty one.
#include "bench/finestradrivermuta.h"
#include "collector/link/driverkemb.h"
#include "collector/link/richieste.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tiv;
using namespace tiv::collector;

namespace {

// Hands requests straight to RichiesteTerminali, with a window that shows nothing, and times each
// answer. One FinestraMuta object serves as all three interfaces that the driver and the request
// handler ask for. richiesta lays a new temporary folder for each run, with or without the files
// from storico, and the four benchmarks pair the two layouts with the two requests. No port is
// opened here, so the link itself is not measured.
struct FinestraMuta : bench::FinestraDriverMuta, FinestraRichieste, FormImportazione {
    void impostaMsg(const QString&) override {}
    void impostaAnswer(const QString&) override {}
    QString text1() const override { return {}; }
    void impostaText1(const QString&) override {}
    void crea() override {}
    void impostaTerminale(const QString&) override {}
    void mostra() override {}
    QString terminali() const override { return {}; }
    void impostaTerminali(const QString&) override {}
    void accoda(const QString&) override {}
    void abilitaTimer() override {}
};

// Five years of day folders, the import's backups in each (about 10 000 files).
void storico(const QString& vosko) {
    const QDate oggi = QDate::currentDate();
    int file = 0;
    // Ends with yesterday, so no folder for today is laid. Five years are 1 826 or 1 827 days,
    // about 9 130 files at five a day, which stays under the limit.
    for (QDate d = oggi.addYears(-5); d < oggi; d = d.addDays(1)) {
        // Month and day are not padded, as in 2024/3/5/, while the file number is: i = 3 gives
        // REG.S0310.00.00.
        const QString c = vosko + QStringLiteral("%1/%2/%3/").arg(d.year()).arg(d.month()).arg(d.day());
        QDir().mkpath(c);
        for (int i = 0; i < 5 && file < 10000; ++i, ++file) {
            QFile f(c + QStringLiteral("REG.S%1").arg(i, 2, 10, QLatin1Char('0')) +
                    QStringLiteral("10.00.00"));
            if (f.open(QIODevice::WriteOnly))
                f.write("registrazione@\r\n");
        }
    }
}

void richiesta(benchmark::State& state, bool conStorico, const QByteArray& nome) {
    QTemporaryDir dir;
    const QString cartella = dir.path() + u'/';
    QDir().mkpath(cartella + QStringLiteral("Vosko"));
    if (conStorico)
        storico(cartella + QStringLiteral("Vosko/"));
    QFile p(cartella + QStringLiteral("PROG.OB3"));
    // The version text comes after 60 000 other bytes, so a search from the start has to pass them
    // all to find it.
    if (p.open(QIODevice::WriteOnly))
        p.write(QByteArray(60000, 'x') + "VOSKO 4.17");
    p.close();
    FinestraMuta finestra;
    DriverKemb::Opzioni o;
    o.cartella = cartella;
    DriverKemb driver(std::move(o), finestra);
    // The requests below are made for this same terminal, 5.
    driver.statoTerminali[5].FileProgramma = QStringLiteral("PROG.OB3");
    qint32 attesi = 1;
    qint32 importati = 1;
    bool dati = false;
    bool archivi = false;
    RichiesteTerminali r(finestra, finestra, CicloRaccolta{attesi, importati, dati, archivi});
    CampiMessaggio campi;
    campi[0] = nome;
    campi[1] = "VOSKO 4.17";
    // The folder is laid before the loop and not reset between iterations, so what one request
    // leaves in it is there for the next.
    for (auto _ : state)
        benchmark::DoNotOptimize(r.gestisciRichiesta(driver, 5, campi));
}

void BM_Hello_Vuota(benchmark::State& s) {
    richiesta(s, false, "HELLO");
}
void BM_Hello_CinqueAnni(benchmark::State& s) {
    richiesta(s, true, "HELLO");
}
void BM_Ck_Vuota(benchmark::State& s) {
    richiesta(s, false, "CK");
}
void BM_Ck_CinqueAnni(benchmark::State& s) {
    richiesta(s, true, "CK");
}
BENCHMARK(BM_Hello_Vuota);
BENCHMARK(BM_Hello_CinqueAnni);
BENCHMARK(BM_Ck_Vuota);
BENCHMARK(BM_Ck_CinqueAnni);

} // namespace
BENCHMARK_MAIN();
