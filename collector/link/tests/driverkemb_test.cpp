/*
 * Opens, closes and reopens the driver on configuration files written for each case, then compares
 * what it leaves in its timers, terminal table, trace file, error log and window. The base fixture
 * supplies the driver, a scripted port that can refuse requests, and lists that record started
 * programs and requested exits. openKemb reads the configuration, while carica is the fuller start
 * that also sets the window's status. One driver often goes through several openings, so a later
 * expectation may rest on values an earlier opening left behind.
 */
#include "collector/link/driverkemb.h"
#include "collector/link/tests/collegamentoprova.h"
#include "platform/serial/scriptedport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tiv;
using namespace tiv::collector;
using tiv::collector::test::Sera;

namespace {

class Driver : public test::CollegamentoProva {
protected:
    // Only writes the file: the driver sees new settings at its next opening.
    void configura(const QByteArray& righe) const { scrivi(QStringLiteral("Config.rda"), righe); }
    void apri() { driver_->openKemb(QStringLiteral("Config.rda")); }
};

} // namespace

TEST_F(Driver, TimesOfTheOpening) {
    struct Caso {
        const char* righe;
        int ict, polling, nuovo, ripeti;
    };
    // An ICT of 500 gives 1000, the same as no ICT at all, and a polling time of 0 gives 5.
    // TimeRePolling=2.5 rounds to the even 2. "ICT = 2000" is looked up as "=", which reads as 0
    // and so also ends at 1000. The 300 of STX=2 appears only when a port is configured.
    const Caso casi[] = {
        {"ICT=500\r\n", 1000, 5, 5, 5},
        {"ICT=2000\r\nSTX=0\r\n", 2000, 5, 5, 5},
        {"ICT=2000\r\nSTX=1\r\n", 2000, 5, 5, 5},
        // Without a port the time-out keeps the key's value whatever the framing.
        {"ICT=2000\r\nSTX=2\r\n", 2000, 5, 5, 5},
        {"ICT=2000\r\nSTX=2\r\nCOM=1,9600,n,8,1\r\n", 300, 5, 5, 5},
        {"ICT=2000\r\nSTX=1\r\nCOM=1,9600,n,8,1\r\n", 2000, 5, 5, 5},
        {"TimePolling=0\r\nTimeNewPolling=40\r\nTimeRePolling=2.5\r\n", 1000, 5, 40, 2},
        {"ICT = 2000\r\nTimePolling=abc\r\n", 1000, 5, 5, 5},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.righe);
        configura(c.righe);
        // Closing first gives each case a fresh opening. In the first round nothing has been
        // opened by this test yet, so closeKemb has to cope with that too.
        driver_->closeKemb();
        apri();
        EXPECT_EQ(driver_->tempoInterCarattere, c.ict);
        EXPECT_EQ(driver_->tempoPolling, c.polling);
        EXPECT_EQ(driver_->tempoNuovoPolling, c.nuovo);
        EXPECT_EQ(driver_->tempoRipetiPolling, c.ripeti);
        EXPECT_TRUE(uscite_.isEmpty());
    }
    EXPECT_TRUE(erroriRegistrati().isEmpty()) << erroriRegistrati().join(u'\n').toStdString();
}

TEST_F(Driver, ANumberBeyondSixteenBitsKeepsThePreviousValue) {
    configura("ICT=2000\r\nSTX=3\r\nTimePolling=9\r\n");
    apri();
    // 70000 does not fit 16 bits, so its conversion raises error 6 and the assignment is skipped.
    // The driver is not closed in between, which is why 2000 from the first opening is still
    // there.
    configura("ICT=70000\r\nSTX=3\r\nTimePolling=9\r\n");
    apri();
    EXPECT_EQ(driver_->tempoInterCarattere, 2000);
    EXPECT_EQ(driver_->modoStx, 3);
    // STX 3 runs the polling timer on TimePolling.
    EXPECT_TRUE(driver_->pollingTimer.isActive());
    EXPECT_EQ(driver_->pollingTimer.interval(), 9);
    // One line only: the failure of one key does not stop the reading of the others. The error log
    // puts the month before the day, while the trace file puts the day first.
    EXPECT_EQ(erroriRegistrati(),
              QStringList{QStringLiteral("12-17-2026 - 21:36:25- KembDrvLite:OpenKemb          "
                                         "   6 - Overflow")});
}

TEST_F(Driver, AMissingFileLeavesEveryDefaultAndOneLinePerKey) {
    // The lookup of each key fails by itself with error 53 and is logged by itself, so the loading
    // still reaches its normal end with the status OK and no exit requested.
    driver_->carica();
    EXPECT_EQ(driver_->fileConfigurazione, QStringLiteral("Config.rda"));
    EXPECT_EQ(finestra_.stato, QStringLiteral("Vosko :OK"));
    // Without a port the inter-character timer keeps running from the loading.
    EXPECT_TRUE(driver_->interCaracterTimer.isActive());
    EXPECT_EQ(driver_->interCaracterTimer.interval(), 1000);
    const QStringList errori = erroriRegistrati();
    // Thirteen lines mean thirteen failed lookups. A key added to or taken from the opening
    // changes this count.
    EXPECT_EQ(errori.size(), 13) << errori.join(u'\n').toStdString();
    for (const QString& e : errori)
        EXPECT_TRUE(
            e.contains(QStringLiteral("KembDrvLite:OpenKemb            53 - Impossibile trovare il file")))
            << e.toStdString();
    EXPECT_EQ(driver_->tempoInterCarattere, 1000);
    EXPECT_EQ(driver_->tempoPolling, 5);
    EXPECT_EQ(driver_->modoStx, 0);
    EXPECT_EQ(driver_->periodoTestModem, 3000);
    EXPECT_EQ(driver_->traccia().handle(), 0);
    EXPECT_EQ(script_->opened, 0);
    EXPECT_EQ(finestra_.pulsanteLog, QStringLiteral("LOG ON"));
    EXPECT_TRUE(uscite_.isEmpty());
}

TEST_F(Driver, TheTraceOfAnOpeningWithoutAPort) {
    // The extension in the file is replaced by .OB3, so TERM.B00 is searched as TERM.OB3 and a
    // bare TERM gets the extension added. A single number such as 5 is shown as the range 5 .. 5.
    configura("ActiveKembLog=1\r\nLOG=KembLite.Log\r\nP0=1-10:..\\PRG\\TERM.B00\r\nP1=5:TERM\r\nP2=20-30:"
              "nessuno.b00\r\n");
    // The lower case name on disk must still be found from ..\\PRG\\TERM.B00, whatever the case
    // and the direction of the slashes.
    scrivi(QStringLiteral("../prg/term.ob3"), "x");
    scrivi(QStringLiteral("TERM.OB3"), "x");
    apri();
    // The text is written as given, without a line end. "Serial port NOT USED" has none either, so
    // the next time stamp follows on the same line.
    driver_->sendMessage(QStringLiteral("dopo"));
    const QString p = QStringLiteral("17/12/2026 21:36:25,120: ");
    EXPECT_EQ(
        QString::fromLatin1(leggi(QStringLiteral("KembLite.Log"))),
        p + QStringLiteral("Startup Driver KEMBNET Version Lite--\r\n") + p +
            QStringLiteral("Open at: 21:36:25 --- 12-17-2026\r\n") + p +
            QStringLiteral("Access   status File...\r\n") + p +
            QStringLiteral("File: [..\\PRG\\TERM.OB3] found. Terminals [ 1 .. 10] can be updated.\r\n") + p +
            QStringLiteral("File: [TERM.OB3] found. Terminals [ 5 .. 5] can be updated.\r\n") + p +
            QStringLiteral("*** ATTENTION: File [nessuno.OB3] NOT FOUND !!!  Terminals: [ 20 .. 30] CANNOT "
                           "be updated !!. ***\r\n") +
            p + QStringLiteral("Serial port NOT USED") + p + QStringLiteral("dopo"));
    EXPECT_EQ(finestra_.pulsanteLog, QStringLiteral("LOG OFF"));
    EXPECT_EQ(finestra_.stato, QStringLiteral("Traccia ATTIVATA"));
    for (int t = 0; t < NumeroTerminali; ++t) {
        // Terminal 5 is tested first because it also lies within 1 to 10: P1 is applied after P0
        // and replaces its entry. Terminals 20 to 30 stay empty, since the file of P2 was not
        // found.
        const QString atteso = t == 5              ? QStringLiteral("TERM.OB3")
                               : t >= 1 && t <= 10 ? QStringLiteral("..\\PRG\\TERM.OB3")
                                                   : QString();
        EXPECT_EQ(driver_->statoTerminali[t].FileProgramma.valore(), atteso) << t;
        // The stored text keeps its 80 characters even where valore() is empty, so the two must
        // not be used for one another.
        EXPECT_EQ(driver_->statoTerminali[t].FileProgramma.testo().size(), 80);
    }
    EXPECT_TRUE(erroriRegistrati().isEmpty());
    // The port's settings were not read: the window keeps its text and the modem its state.
    EXPECT_EQ(finestra_.com, QStringLiteral("COM:"));
    EXPECT_EQ(finestra_.modem, -1);
}

TEST_F(Driver, ProgramKeysEdgeCases) {
    // With this file present the trace says "Building status File...", where the preceding test,
    // which does not create it, expects "Access   status File...".
    scrivi(QStringLiteral("KEMBSTS.TMP"), "");
    scrivi(QStringLiteral("big.OB3"), "");
    // The empty P0 ends the program keys: P1 names an existing file, yet terminal 5 gets nothing.
    // Without a LOG key the trace goes to a file called NULL.
    configura("ActiveKembLog=1\r\nP0=\r\nP1=5:big\r\n");
    apri();
    QString trace = QString::fromLatin1(leggi(QStringLiteral("NULL")));
    EXPECT_TRUE(trace.contains(QStringLiteral("Building status File...\r\n")));
    EXPECT_FALSE(trace.contains(QStringLiteral("File: [")));
    for (const StatoTerminale& t : driver_->statoTerminali)
        EXPECT_TRUE(t.FileProgramma.valore().isEmpty());
    // Terminal numbers beyond the table: one error line for each, the others assigned.
    configura("P0=250-260:big\r\n");
    apri();
    // The last index of the table is 255. Of the range 250 to 260, the numbers 256 to 260 fall
    // outside, which gives the five error lines with number 9.
    EXPECT_EQ(driver_->statoTerminali[255].FileProgramma.valore(), QStringLiteral("big.OB3"));
    EXPECT_EQ(erroriRegistrati().size(), 5);
    EXPECT_TRUE(
        erroriRegistrati().value(0).endsWith(QStringLiteral("9 - Indice non incluso nell'intervallo")));
}

TEST_F(Driver, APortOpenedAndShown) {
    configura("COM=7,9600,n,8,1\r\nSTX=0\r\nPROGRAM=1\r\n");
    apri();
    ASSERT_TRUE(porta_);
    EXPECT_TRUE(porta_->isOpen());
    // The text of COM is split at its first comma: 7 becomes the port number and the rest goes to
    // the port as its settings.
    EXPECT_EQ(script_->lastPortNumber, 7);
    EXPECT_EQ(script_->lastSettings, QStringLiteral("9600,n,8,1"));
    EXPECT_TRUE(script_->rts);
    EXPECT_EQ(finestra_.com, QStringLiteral("COM7:9600,n,8,1 STX=0"));
    EXPECT_EQ(finestra_.program, 1);
    EXPECT_EQ(finestra_.modem, 0);
    EXPECT_EQ(driver_->sepCampi, QString(QChar(1)));
    EXPECT_EQ(driver_->rispostaNulla, QString(QChar(22)));
    // With an open port the inter-character timer is stopped after the opening; without a port it
    // is left running, as the test of the missing file shows.
    EXPECT_FALSE(driver_->interCaracterTimer.isActive());
    EXPECT_TRUE(script_->written.isEmpty());
    EXPECT_TRUE(erroriRegistrati().isEmpty());
    // Closing: the port closed and the box emptied.
    driver_->closeKemb();
    EXPECT_FALSE(porta_->isOpen());
    EXPECT_EQ(finestra_.com, QString());
    // Port 0 is valid and opens nothing: the box keeps its text.
    finestra_.com = QStringLiteral("COM:");
    configura("COM=0,9600,n,8,1\r\nActiveKembLog=1\r\n");
    apri();
    // The counter still holds the one opening of port 7.
    EXPECT_EQ(script_->opened, 1);
    EXPECT_EQ(finestra_.com, QStringLiteral("COM:"));
    EXPECT_TRUE(QString::fromLatin1(leggi(QStringLiteral("NULL")))
                    .endsWith(QStringLiteral("Opening serial port:0,9600,n,8,1") +
                              QStringLiteral("17/12/2026 21:36:25,120: ....SERIAL PORT OK\r\n")));
}

TEST_F(Driver, ARefusedRtsIsLoggedAndThePortStaysOpen) {
    // The refusal is set before the opening because RTS is raised while the port is being opened.
    script_->refuseRts = true;
    configura("COM=7,9600,n,8,1\r\n");
    apri();
    ASSERT_TRUE(porta_);
    EXPECT_TRUE(porta_->isOpen());
    ASSERT_EQ(erroriRegistrati().size(), 1);
    // A refused RTS costs one log line and nothing else: no message box and no exit. The number is
    // right aligned, so 8010 fills the places that are blank before a 6.
    EXPECT_TRUE(erroriRegistrati()[0].startsWith(
        QStringLiteral("12-17-2026 - 21:36:25- KembDrvLite:OpenKemb          8010 - Linea RTS")));
    EXPECT_EQ(finestra_.com, QStringLiteral("COM7:9600,n,8,1 STX=0"));
    EXPECT_TRUE(uscite_.isEmpty());
    EXPECT_TRUE(finestra_.messaggi.isEmpty());
}

TEST_F(Driver, FatalSettingsEndTheCollector) {
    struct Caso {
        const char* com;
        int errori; // lines of LogErr.Log
    };
    // The error counts differ because the check fails in two ways: "1,9600" has two fields and
    // raises an error, which is logged, while the others are simply found invalid. Both ways end
    // in the same message and exit.
    const Caso casi[] = {{"1,4800,n,8,1", 0}, {"1,9600", 1}, {"1,9600,x,8,1", 0}, {"1,9600,n,6,1", 0}};
    scrivi(QStringLiteral("testdev"), "#!/bin/sh\n");
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.com);
        // The log, the lists and the trace are emptied in each round, so the counts below belong
        // to one case alone.
        QFile::remove(cartella() + QStringLiteral("LogErr.Log"));
        finestra_.messaggi.clear();
        finestra_.flags.clear();
        uscite_.clear();
        avviati_.clear();
        configura(QByteArray("ActiveKembLog=1\r\nCOM=") + c.com + "\r\nPROGRAM=1\r\n");
        QFile::remove(cartella() + QStringLiteral("NULL"));
        // Destroying the old driver here matters: the assignment further down would build the new
        // one while the old one still existed.
        driver_ = nullptr;
        DriverKemb::Opzioni o;
        o.cartella = cartella();
        o.porte = serial::scriptedPorts(script_, &porta_);
        o.orologio = [] { return Sera; };
        o.avvia = [this](const QString& p) { avviati_ << p; };
        // The exit is only recorded and the call returns, so the driver itself has to stop its
        // loading after asking for it.
        o.termina = [this](int codice) { uscite_ << codice; };
        // PROGRAM=1 would overwrite this -1. Finding it unchanged afterwards proves that the
        // loading stopped at the port settings.
        finestra_.program = -1;
        driver_ = std::make_unique<DriverKemb>(std::move(o), finestra_);
        driver_->carica();
        EXPECT_EQ(finestra_.messaggi,
                  QStringList{QStringLiteral("Serial port ERROR ! Values:") + QString::fromLatin1(c.com) +
                              QStringLiteral("are not allowed !!!")});
        EXPECT_EQ(finestra_.flags, QList<int>{16});
        EXPECT_EQ(finestra_.scaricata, 1);
        finestra_.scaricata = 0;
        EXPECT_EQ(avviati_, QStringList{cartella() + QStringLiteral("testdev")});
        EXPECT_EQ(uscite_, QList<int>{1});
        EXPECT_EQ(erroriRegistrati().size(), c.errori);
        // Nothing ran after the box.
        EXPECT_EQ(finestra_.program, -1);
        // The trace ends in the middle of a line, as neither the OK text nor a line end follows a
        // rejected setting.
        EXPECT_TRUE(QString::fromLatin1(leggi(QStringLiteral("NULL")))
                        .endsWith(QStringLiteral("Opening serial port:") + QString::fromLatin1(c.com)));
        EXPECT_NE(finestra_.stato, QStringLiteral("Vosko :OK"));
        EXPECT_EQ(script_->opened, 0);
    }
    // Without TestDev nothing is started.
    QFile::remove(cartella() + QStringLiteral("testdev"));
    avviati_.clear();
    // This uses the driver of the last round, with its invalid settings still in the file, so only
    // the absence of testdev differs.
    apri();
    EXPECT_TRUE(avviati_.isEmpty());
}

TEST_F(Driver, APortInUseEndsTheCollector) {
    // Here the settings are valid and the port itself refuses. The ending is the same, with one
    // exit of code 1 and PROGRAM not applied, but the message names the port number.
    script_->refuseOpen = true;
    configura("COM=3,9600,n,8,1\r\nPROGRAM=1\r\nActiveKembLog=1\r\n");
    driver_->carica();
    EXPECT_EQ(finestra_.messaggi,
              QStringList{QStringLiteral(
                  " ** ATTENZIONE  ** \rErrore all'avvio del programma\rPorta seriale N:3\r già "
                  "utilizzata da un'altra applicazione !!")});
    EXPECT_EQ(finestra_.flags, QList<int>{0});
    EXPECT_EQ(finestra_.scaricata, 1);
    EXPECT_EQ(uscite_, QList<int>{1});
    EXPECT_EQ(finestra_.program, -1);
    EXPECT_FALSE(
        QString::fromLatin1(leggi(QStringLiteral("NULL"))).contains(QStringLiteral("SERIAL PORT OK")));
}

TEST_F(Driver, ResetTwiceIsResetOnce) {
    configura("COM=7,9600,n,8,1\r\nSTX=2\r\nICT=2000\r\nActiveKembLog=1\r\nP0=1-3:t\r\n");
    scrivi(QStringLiteral("t.OB3"), "");
    apri();
    // Each terminal gets values that differ from the empty state, so that a field the reset
    // forgets would show. FlagArchivio differs per terminal, which also reveals entries that
    // change places.
    for (int t = 0; t < NumeroTerminali; ++t) {
        StatoTerminale& s = driver_->statoTerminali[t];
        s.UltimoComando = QStringLiteral("W.");
        s.FileCorrente = QStringLiteral("Vosko/giro.i05");
        s.LunghezzaRecord = 40;
        s.PosizioneImmagine = 12;
        s.FlagArchivio = static_cast<qint16>(t + 1);
    }
    const auto reset = [&] {
        driver_->closeKemb();
        driver_->openKemb(QStringLiteral("Config.rda"));
    };
    reset();
    // A copy by value, not a reference: the second reset changes the driver's own table and must
    // not change what it is compared with.
    const StatoTerminali dopoUno = driver_->statoTerminali;
    const int handle = driver_->traccia().handle();
    const QString com = finestra_.com;
    const int ict = driver_->tempoInterCarattere;
    reset();
    EXPECT_EQ(driver_->statoTerminali, dopoUno);
    // The trace is closed and opened again at each reset and must get the same number back,
    // otherwise handles would be used up with every reset.
    EXPECT_EQ(driver_->traccia().handle(), handle);
    EXPECT_GT(handle, 0);
    EXPECT_EQ(finestra_.com, com);
    EXPECT_EQ(driver_->tempoInterCarattere, ict);
    // ICT=2000 is overruled by STX=2 with a port, as in the table of opening times.
    EXPECT_EQ(ict, 300);
    EXPECT_TRUE(porta_->isOpen());
    for (int t = 0; t < NumeroTerminali; ++t) {
        const StatoTerminale& s = driver_->statoTerminali[t];
        // The archive flag is the one field of the loop above that a reset keeps; the program name
        // is rebuilt from P0, and the others are cleared.
        EXPECT_EQ(s.FlagArchivio, t + 1);
        EXPECT_TRUE(s.UltimoComando.valore().isEmpty());
        EXPECT_TRUE(s.FileCorrente.valore().isEmpty());
        EXPECT_EQ(s.LunghezzaRecord, 0);
        EXPECT_EQ(s.PosizioneImmagine, 0);
        EXPECT_EQ(s.FileProgramma.valore(), t >= 1 && t <= 3 ? QStringLiteral("t.OB3") : QString());
    }
    // Without ActiveKembLog the opening leaves the trace off.
    configura("COM=7,9600,n,8,1\r\n");
    reset();
    EXPECT_EQ(driver_->traccia().handle(), 0);
    // The exit line comes from the closing half of this reset. It stays the last one because the
    // opening no longer writes to the trace.
    EXPECT_TRUE(QString::fromLatin1(leggi(QStringLiteral("NULL")))
                    .endsWith(QStringLiteral("DRIVER EXIT: Comunication with KEMB devices stopped!\r\n")));
}
