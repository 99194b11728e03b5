// The remote mode's download of the archive files (the listing, the backups and 200 gets of 100 KB from the
// loopback FTP server, TLS on) against copying the same 200 files from one folder to another.

#include "bench/corebenchmain.h"
#include "collector/shell/trasferimentoremoto.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int Files = 200;
// One iteration moves 200 times 102400 bytes, or 20480000, and both benchmarks report their
// throughput from this product.
constexpr int Size = 100 * 1024;
const QString Password = QStringLiteral("Bench-FTP-1");

// The folder is declared before the process, so it is destroyed after it: the destructor stops the
// server first, and only then are its files deleted.
struct Server {
    QTemporaryDir dir;
    QProcess process;
    quint16 port = 0;

    QString root() const { return dir.filePath(QStringLiteral("ftp/Vosko/")); }
    QString certificate() const { return dir.filePath(QStringLiteral("server.pem")); }
    // The closing slash is needed, since file and folder names are appended directly.
    QString program() const { return dir.filePath(QStringLiteral("vosko/")); }

    bool start() {
        QDir().mkpath(root());
        QDir().mkpath(program() + QStringLiteral("Vosko"));
        for (int i = 0; i < Files; ++i) {
            // The buffer starts uninitialized and every byte is then drawn from 0 to 255, so the
            // content is practically incompressible.
            QByteArray data(Size, Qt::Uninitialized);
            for (qsizetype j = 0; j < data.size(); ++j)
                data[j] = static_cast<char>(QRandomGenerator::global()->bounded(256));
            QFile f(root() + QStringLiteral("Archivio%1.dxx").arg(i));
            if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
                return false;
        }
        // Starts from the current environment because setProcessEnvironment replaces the whole
        // set, not just the two added variables.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TIV_FTP_UTENTE"), QStringLiteral("bench"));
        env.insert(QStringLiteral("TIV_FTP_PASSWORD"), Password);
        process.setProcessEnvironment(env);
        process.start(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral(TIV_FTP_SERVER_PROVA), dir.filePath(QStringLiteral("ftp")),
                       certificate(), dir.filePath(QStringLiteral("ftp.log"))});
        if (!process.waitForStarted(10000))
            return false;
        QByteArray out;
        // Output can arrive in pieces, so it is gathered until a full line is there, or until 10
        // seconds pass without data or the process ends.
        while (!out.contains('\n') && process.waitForReadyRead(10000))
            out += process.readAllStandardOutput();
        // Skips the six characters of "porta ", so "porta 40123" gives 40123. The return below
        // checks that prefix, and on false the caller discards the server.
        port = static_cast<quint16>(out.mid(6).trimmed().toUInt());
        return out.startsWith("porta ");
    }
    ~Server() {
        process.kill();
        process.waitForFinished(10000);
    }
};

std::unique_ptr<Server> shared;
// Kept apart from the pointer so that a failed start is remembered and the second benchmark does
// not try again.
bool tried = false;

// One server with its files for both benchmarks, stopped once they are done.
Server* server() {
    if (!tried) {
        tried = true;
        shared = std::make_unique<Server>();
        if (!shared->start())
            shared.reset();
    }
    return shared.get();
}

void BM_DownloadFromTheFtpServer(benchmark::State& state) {
    Server* s = server();
    if (!s) {
        state.SkipWithError("FTP server not started");
        return;
    }
    const tiv::collector::FtpRemoto ftp(
        {QStringLiteral("127.0.0.1"), QStringLiteral("bench"), Password, s->port, s->certificate()});
    for (auto _ : state) {
        const auto esito = tiv::collector::scaricaArchivi(ftp, s->program(), {});
        // Success alone is not enough: every iteration must have fetched all 200 files, or the
        // throughput below would be overstated.
        if (esito.file != Files || !esito.riuscito) {
            state.SkipWithError(esito.errori.toStdString().c_str());
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * Files * Size);
}
// Part of the work happens in the server's process and in waiting, which this process's CPU time
// would miss, so wall time is used.
BENCHMARK(BM_DownloadFromTheFtpServer)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyBetweenFolders(benchmark::State& state) {
    Server* s = server();
    if (!s) {
        state.SkipWithError("FTP server not started");
        return;
    }
    QTemporaryDir target;
    for (auto _ : state) {
        for (int i = 0; i < Files; ++i) {
            const QString name = QStringLiteral("Archivio%1.dxx").arg(i);
            // QFile::copy does not overwrite, so from the second iteration on the earlier copy has
            // to go first.
            QFile::remove(target.filePath(name));
            if (!QFile::copy(s->root() + name, target.filePath(name))) {
                state.SkipWithError("copy failed");
                return;
            }
        }
    }
    state.SetBytesProcessed(state.iterations() * Files * Size);
}
BENCHMARK(BM_CopyBetweenFolders)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // Resetting here stops the server and deletes its folder without leaving that to the
    // destruction of globals at exit.
    return runCoreBenchmarks(argc, argv, [] { shared.reset(); });
}
