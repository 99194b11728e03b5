#pragma once

// End-to-end imports through the real collector program. The installation of the test with company "base"
// (on SQLite, or on a database of the test MariaDB when TIV_COLLETTORE_SU_MARIADB is defined), the built
// collector in its vosko/ folder, port 7 on a pseudo-terminal pair of the fixture "serialpairs" with text
// frames; the test speaks for the terminals on the device end. Terminal files are dropped into vosko/Vosko/;
// a terminal's import is started by its "TX" request, which the request handler answers through the device
// link's AvviaImportazione; the end of the tick is awaited by a request that the program can answer only
// once the tick has run (the tick never yields to other events). The company database through `app()`,
// `righe()` and `valore()`; the application log and the log of unattended boxes as texts.
//
// Pairs 5 to 9 are the import's: each test program takes one with its lock, e.g.
//     tiv_add_gtest(name FIXTURE serialpairs LOCK serialpair5 ...)
//     target_compile_definitions(name PRIVATE TIV_COPPIA_IMPORTAZIONE=5)

#include "collector/shell/tests/collettoreinstallato.h"
#include "platform/serial/tests/serialpairs.h"
#include "platform/sys/settings.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <memory>

#ifndef TIV_COPPIA_IMPORTAZIONE
#define TIV_COPPIA_IMPORTAZIONE 5
#endif

namespace tiv::collector::test {

class ImportazioneProva : public CollettoreInstallato {
protected:
    ImportazioneProva()
        : pair_(tiv::test::serialPair(TIV_COPPIA_IMPORTAZIONE)) {}
    ~ImportazioneProva() override { ferma(); }

    // The installation and the company: call first, through ASSERT_NO_FATAL_FAILURE (the test's MariaDB
    // database is named `database`). Then fill the company and drop files before `avvia`.
    void installa(const QString& database = QStringLiteral("tiv_importazione")) {
        ASSERT_NO_FATAL_FAILURE(installaCollettore(database));
        ASSERT_TRUE(QDir().mkpath(cartella() + QStringLiteral("log")));
        sys::UserSettings::save(sys::UserSettings::Platform, QStringLiteral("PorteSeriali"),
                                QStringLiteral("COM7"), pair_.portEnd);
        device_ = std::make_unique<tiv::test::DeviceEnd>(pair_.deviceEnd);
        ASSERT_TRUE(device_->isOpen());
        // What an earlier test's devices sent after its port closed would reach this test's port.
        device_->drain();
        QFile f(cartella() + QStringLiteral("Config.rda"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("STX=0\r\nCOM=7,9600,n,8,1\r\nActiveKembLog=1\r\nLOG=KembLite.Log\r\n");
    }

    // The program started on the company with `attesi` terminals awaited, once its port is open.
    void avvia(int attesi = 1) {
        programma_.setProgram(programma());
        programma_.setArguments({path({}) + QStringLiteral(",base,") + QString::number(attesi)});
        programma_.setWorkingDirectory(QStringLiteral("/"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        programma_.setProcessEnvironment(env);
        programma_.setProcessChannelMode(QProcess::ForwardedChannels);
        programma_.start();
        ASSERT_TRUE(programma_.waitForStarted(5000));
        QElapsedTimer t;
        t.start();
        while (!traccia().contains(QStringLiteral("SERIAL PORT OK")) && t.elapsed() < 20000)
            QThread::msleep(20);
        ASSERT_TRUE(traccia().contains(QStringLiteral("SERIAL PORT OK"))) << registro().toStdString();
    }
    void ferma() {
        if (programma_.state() != QProcess::NotRunning) {
            programma_.terminate();
            if (!programma_.waitForFinished(5000)) {
                programma_.kill();
                programma_.waitForFinished(5000);
            }
        }
    }

    // A file of the exchange folder, written whole.
    void deponi(const QString& nome, const QByteArray& contenuto) const {
        QFile f(scambio() + nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(contenuto), contenuto.size());
    }
    QString scambio() const { return cartella() + QStringLiteral("Vosko/"); }
    // Today's backup folder, as the tick makes it.
    QString riserva() const {
        const QDate oggi = QDate::currentDate();
        return scambio() + QStringLiteral("%1/%2/%3/").arg(oggi.year()).arg(oggi.month()).arg(oggi.day());
    }

    // A request of terminal `terminale` (0 to 207) in a text frame, and its answer without the frame; empty
    // when none came within `ms`.
    QByteArray richiesta(int terminale, const QByteArray& testo, int ms = 5000) {
        const char t = static_cast<char>(48 + terminale);
        device_->write(QByteArray(1, t) + testo + '\r');
        QByteArray risposta;
        QElapsedTimer orologio;
        orologio.start();
        while (!risposta.endsWith('\r') && orologio.elapsed() < ms)
            risposta += device_->read(50, 1);
        if (!risposta.startsWith(t) || !risposta.endsWith('\r'))
            return {};
        return risposta.mid(1, risposta.size() - 2);
    }
    // The import of the terminal started ("TX"); true when it was answered "OK".
    bool avviaImportazione(int terminale) {
        const bool ok = richiesta(terminale, "TX\x01"
                                             "1") == "OK";
        avviata_.start();
        return ok;
    }
    // Returns once the tick started by the last `avviaImportazione` has run to its end: the tick's timer
    // fires half a second after the start, and the program answers the next request only after the tick.
    void attendiFineTick() {
        const qint64 attesa = 800 - avviata_.elapsed();
        if (attesa > 0)
            QThread::msleep(static_cast<unsigned long>(attesa));
        ASSERT_FALSE(richiesta(9, "AX", 20000).isEmpty()) << "the program does not answer";
    }
    // Starts the import of the terminal and waits for its tick's end.
    void importa(int terminale) {
        ASSERT_TRUE(avviaImportazione(terminale));
        ASSERT_NO_FATAL_FAILURE(attendiFineTick());
    }

    // The latest change of the archive files (".dxx") that every export writes, in the installation's
    // "Vosko/" folder (the program folder, as names are found without regard to case).
    QDateTime ultimaEsportazione() const {
        QDateTime ultima;
        for (const QFileInfo& f : QDir(cartella()).entryInfoList({QStringLiteral("*.dxx")}, QDir::Files)) {
            if (!ultima.isValid() || f.lastModified() > ultima)
                ultima = f.lastModified();
        }
        return ultima;
    }
    // True once an export has written the archive files after `dopo`, within `ms`.
    bool attendiEsportazione(const QDateTime& dopo, int ms = 10000) const {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (ultimaEsportazione() > dopo)
                return true;
            QThread::msleep(20);
        }
        return false;
    }

    QString leggi(const QString& relativo) const {
        QFile f(cartella() + relativo);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    // The application log of this month.
    QString registro() const {
        return leggi(QDate::currentDate().toString(QStringLiteral("'log/'yyyy/M'/Log.txt'")));
    }
    // The message and the detail of each entry of the application log ("Scarico file REG.S07|Numero
    // letture:3"); a continuation line as "+" and its text.
    QStringList voci() const {
        static const QRegularExpression riga(
            QStringLiteral("^\\d\\d/\\d\\d/\\d{4}\\|\\d\\d:\\d\\d:\\d\\d\\|(.{45})\\|(.*)$"));
        QStringList r;
        for (const QString& l : registro().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            const auto m = riga.match(l);
            if (m.hasMatch())
                r << m.captured(1).trimmed() + u'|' + m.captured(2);
            else
                r << u'+' + l.mid(20);
        }
        return r;
    }
    // The entries from the import's first ("Apertura importazione") on.
    QStringList vociImportazione() const {
        const QStringList v = voci();
        const qsizetype i = v.indexOf(QStringLiteral("Apertura importazione|"));
        return i < 0 ? QStringList() : v.mid(i);
    }
    // What the unattended boxes wrote.
    QString messaggi() const { return leggi(QStringLiteral("log/Messaggi.txt")); }
    QString traccia() const { return leggi(QStringLiteral("KembLite.Log")); }

    tiv::test::SerialPair pair_;
    std::unique_ptr<tiv::test::DeviceEnd> device_;
    QProcess programma_;
    QElapsedTimer avviata_;
};

} // namespace tiv::collector::test
