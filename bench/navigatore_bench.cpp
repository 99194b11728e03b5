// The browser adapter and the VLT reading window. The body of a page of table rows, written with
// indentation, serialized and cleaned (corpo and PulisciTesto) at 20 KB and at 2 MB: the bytes per second
// should stay about the same. A batch of the VLT reading window on the test portal (started for the run in a
// temporary folder), the window's time scale at 0.01, over 20 machines against one.

#include "bench/storico.h"
#include "extensions/portals/core/portale.h"
#include "extensions/portals/core/rijndael.h"
#include "extensions/portals/forms/frmportale.h"

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QWebEngineView>

#include <cstdio>

namespace {

// Created on the first call and then shared by the page files, the portal's folder and its
// settings. The folder is removed when the static is destroyed at exit, so the portal has to be
// stopped before main returns.
QTemporaryDir& cartellaPortale() {
    static QTemporaryDir dir;
    return dir;
}

void corpo(benchmark::State& state) {
    const qint64 byte = state.range(0);
    QString righe;
    // The rows are plain ASCII, so a count of characters is also a count of bytes. The loop ends
    // with the first row that reaches the size asked for, so the page runs over by less than one
    // row, plus the few tags around the table.
    for (int i = 0; righe.size() < byte; ++i)
        righe += QStringLiteral(
                     "      <tr id=\"r%1\">\n        <td class=\"dati_apparecchio\">&nbsp;<b>%1,50</b></td>\n"
                     "        <td colspan=\"2\">Macchina \"%1\"</td>\n      </tr>\n")
                     .arg(i);
    QFile f(cartellaPortale().filePath(QStringLiteral("pagina%1.html").arg(byte)));
    f.open(QIODevice::WriteOnly);
    f.write(QStringLiteral("<html>\n  <body>\n    <table>\n%1    </table>\n  </body>\n</html>\n")
                .arg(righe)
                .toUtf8());
    // Closing flushes what is still buffered, so the browser loads the whole page.
    f.close();
    tiv::browser::Browser b;
    b.setLimite(120000);
    b.navigate(QUrl::fromLocalFile(f.fileName()));
    if (!b.attendiDocumento()) {
        state.SkipWithError("the page did not load");
        return;
    }
    qint64 letti = 0;
    for (auto _ : state) {
        std::optional<QString> c = b.corpo();
        if (!c) {
            state.SkipWithError("no body");
            return;
        }
        // The size is taken before the cleaning, so the rate counts the body as serialized. It is
        // in QString characters, which for this page differ little from bytes.
        letti += c->size();
        benchmark::DoNotOptimize(tiv::gestori::PulisciTesto(*c));
    }
    state.SetBytesProcessed(letti);
}
// Wall time is needed here because the browser serializes the page in a process of its own, whose
// work does not show in this thread's processor time.
BENCHMARK(corpo)->Arg(20 * 1024)->Arg(2 * 1024 * 1024)->Unit(benchmark::kMillisecond)->UseRealTime();

// Copies the string's UTF-16 units as they lie in memory, without a terminator: little endian on a
// little-endian machine. "AZ" gives the four bytes 41 00 5A 00.
QByteArray utf16le(const QString& s) {
    return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
}

// The ports of the test portal that main started; empty when it did not start.
QStringList porte() {
    // The ports are separated by single spaces. An empty file gives a list of one empty string,
    // not an empty list, so callers must check for the exact count before they index it.
    QFile f(cartellaPortale().filePath(QStringLiteral("portale/porte")));
    if (!f.open(QIODevice::ReadOnly))
        return QStringList();
    return QString::fromLatin1(f.readAll()).split(u' ');
}

void lotto(benchmark::State& state) {
    const int macchine = static_cast<int>(state.range(0));
    const QStringList p = porte();
    tiv::bench::Ditta* d = tiv::bench::ditta({0, {}});
    if (p.size() != 3 || !d->app) {
        state.SkipWithError("no test portal or no company");
        return;
    }
    tiv::app::ApplicazioneInterface& app = *d->app;
    // A new key for each call, at most 13 characters in base 36. The same text is stored in the
    // settings and used to encipher the password below; if the two differed, the window could not
    // recover the password.
    const QString chiave = QString::number(QRandomGenerator::global()->generate64(), 36);
    app.ExecuteMenu(QStringLiteral("delete from impostazioni where Sezione='Portali'"));
    for (const auto& [k, v] :
         {std::pair{"ChiavePortali", chiave}, {"HostPortaleVLT", QStringLiteral("127.0.0.1:") + p[2]}})
        app.ExecuteMenu(
            QStringLiteral(
                "insert into impostazioni (Sezione, Chiave, Valore) values ('Portali', '%1', '%2')")
                .arg(QLatin1String(k), v));
    app.Execute(QStringLiteral("delete from AnagraficaAziendeConcessionari"));
    app.Execute(QStringLiteral("delete from AnagraficaAAMS"));
    app.Execute(
        QStringLiteral("insert into AnagraficaAziendeConcessionari (CodiceConcessionario, CodiceAzienda, "
                       "Utente, Pswd) values ('LOTTOMATICA', 'AZ', 'utente', '%1')")
            .arg(QString::fromLatin1(tiv::gestori::CRijndael()
                                         .EncryptData(utf16le(QStringLiteral("parola")), utf16le(chiave))
                                         .toHex())));
    QJsonObject vlt;
    // The code put in the registry must be the one the portal answers for, so both are padded
    // alike: machine 7 is M007 in the table and in the settings, with the reading 7,5.
    for (int m = 0; m < macchine; ++m) {
        app.Execute(
            QStringLiteral("insert into AnagraficaAAMS (CodiceAAMS, CodiceAzienda, CodiceConcessionario, "
                           "Bloccato) values ('M%1', 'AZ', 'LOTTOMATICA', 'N')")
                .arg(m, 3, 10, QLatin1Char('0')));
        vlt.insert(QStringLiteral("M%1").arg(m, 3, 10, QLatin1Char('0')),
                   QStringLiteral("letto|12/03/2013|%1,5|7").arg(m));
    }
    // Written before the login, since it holds the account and the answers for this number of
    // machines. The password is in clear here and must equal the one enciphered above.
    QFile cfg(cartellaPortale().filePath(QStringLiteral("portale/config.json")));
    cfg.open(QIODevice::WriteOnly);
    cfg.write(
        QJsonDocument(QJsonObject{{"account", QJsonObject{{"utente", "parola"}}}, {"vlt", vlt}}).toJson());
    cfg.close();
    tiv::gestori::Frm_Lottomatica f(app, 0.01);
    f.cmdLogIn->click();
    // The outcome is read from the button as soon as click returns: one still enabled means the
    // login failed. The login stays outside the timed loop.
    if (f.cmdLogIn->isEnabled()) {
        state.SkipWithError("the login did not succeed");
        return;
    }
    for (auto _ : state)
        f.CmdAvviaLettura->click();
    state.counters["macchine"] = macchine;
}
// With the iterations fixed, the set-up and the login run once per argument instead of being
// repeated while the library looks for a suitable count.
BENCHMARK(lotto)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // The run's certificate is trusted in the NSS database of the test portal's home, made before the
    // browser starts.
    const QString portale = cartellaPortale().filePath(QStringLiteral("portale"));
    // A failed start does not end the run: the page benchmark needs no portal, and the batch one
    // finds no ports and reports an error. The call waits for the script to end, so the portal
    // must go on in the background.
    if (QProcess::execute(QStringLiteral("bash"),
                          {QStringLiteral(TIV_PORTALE_PROVA), QStringLiteral("start"), portale}) != 0)
        std::fputs("the test portal did not start\n", stderr);
    qputenv("HOME", (portale + QStringLiteral("/home")).toUtf8());
    const int esito = tiv::bench::eseguiBenchmark(argc, argv);
    // Stopped while its folder still exists. The exit code stays that of the benchmarks, whatever
    // the stop returns.
    QProcess::execute(QStringLiteral("bash"),
                      {QStringLiteral(TIV_PORTALE_PROVA), QStringLiteral("stop"), portale});
    return esito;
}
