// The receiving side on a scripted port: what each framing mode hands on, the concentrator's and the modem's
// lines, the hand-over and its failures, the time-out, the port's other reports, and random input.
#include "collector/link/tests/collegamentoprova.h"
#include "collector/link/trame.h"
#include "platform/sys/error.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

using namespace tiv;
using namespace tiv::collector;
using namespace tiv::collector::test;

namespace {

class Ricezione : public CollegamentoProva {
protected:
    // The messages the request handler got, as "terminal:field0|field1|..." (fields up to the last not
    // empty).
    QStringList consegnati() const {
        QStringList r;
        for (const Consegna& c : gestore_.ricevuti) {
            int ultimo = NumeroCampi - 1;
            while (ultimo > 0 && c.campi[ultimo].isEmpty())
                --ultimo;
            QStringList campi;
            for (int i = 0; i <= ultimo; ++i)
                campi << QString::fromLatin1(c.campi[i]);
            r << QString::number(c.terminale) + u':' + campi.join(u'|');
        }
        return r;
    }
    void aspetta(int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
};

} // namespace

TEST_F(Ricezione, WhatEachFramingModeHandsOn) {
    struct Caso {
        int stx;
        QList<QByteArray> letture; // one read each
        QStringList consegnati;
        const char* traccia; // the trace window's text; nullptr: not checked
    };
    const Caso casi[] = {
        {0, {"5HELLO\r"}, {"5:HELLO"}, "<-:[5]HELLO\r\n"},
        {1, {bytes({30, 53, 65, 66, 13, 54, 31})}, {"5:AB"}, "<-:[5]AB\r\n"},
        // A bad check: dropped, and the next frame is received.
        {1, {bytes({30, 53, 65, 66, 13, 55, 31, 30, 54, 67, 13, 54 ^ 67, 31})}, {"6:C"}, "<-:[6]C\r\n"},
        // XOR 0 comes escaped.
        {1, {bytes({30, 53, 53, 13, 29, 32, 31})}, {"5:5"}, nullptr},
        // Byte 21 is kept in the text but not in the XOR of the receiving side.
        {1,
         {bytes({30, 53, 21, 65, 13, 53 ^ 65, 31})},
         {"5:\x15"
          "A"},
         nullptr},
        // Anything but 31 after a good check drops the frame.
        {1, {bytes({30, 53, 65, 13, 53 ^ 65, 32, 31})}, {}, ""},
        // A mode-0 link takes delimited frames, a mode-1 link plain lines.
        {0, {bytes({30, 53, 65, 66, 13, 54, 31})}, {"5:AB"}, nullptr},
        {1, {"7PLAIN\r"}, {"7:PLAIN"}, nullptr},
        // Three messages in one read, three hand-overs.
        {0, {"5A\r6B\r7C\r"}, {"5:A", "6:B", "7:C"}, nullptr},
        // A message cut across reads.
        {0, {"5HE", "LLO\r"}, {"5:HELLO"}, nullptr},
        {0, {"5W.\1A\1\r"}, {"5:W.|A"}, nullptr},
        {0,
         {"5a\1b\1c\1d\1e\1f\1g\1h\1i\1j\1k\1l\1m\1n\1o\1p\1q\1r\1s\1t\r"},
         {"5:a|b|c|d|e|f|g|h|i|j|k|l|m|n|o|p|q"},
         nullptr},
        {0, {":X\r"}, {"10:X"}, "<-:[10]X\r\n"},
        {0, {bytes({16, '<', '8', 'O', 'K', 13})}, {"200:OK"}, "<-:[200]OK\r\n"},
        // Two line feeds: the first dropped, the second is terminal -38, and nothing is handed on.
        {0, {"\n\nX\r"}, {}, "<-:[-38]X\r\n"},
        {0,
         {bytes({16, '@', '0', 'X', 13})},
         {},
         "<-:[256]X\r\n*** Wanring: Terminal Nr: 256 INVALID !!!\r\n"},
        {0, {"\x20X\r"}, {}, "<-:[-16]X\r\n*** Wanring: Terminal Nr:-16 INVALID !!!\r\n"},
        // The polling protocol.
        {2, {bytes({5, 10, 2, 65, 66, 6, 8})}, {"5:AB"}, "<-:[5]AB\r\n"},
        {2, {bytes({5, 10, 2, 65, 66, 7, 9})}, {}, ""},
        {2, {bytes({5, 30, 27})}, {}, ""},
        // A frame of length 0, then a second frame: both delivered.
        {2,
         {bytes({5, 8, 0, 0, 5 ^ 8}), bytes({5, 27, 1, 65, 2, 5 ^ 27 ^ 1 ^ 65 ^ 2})},
         {"5:", "5:A"},
         nullptr},
        // A frame without a body of any other kind: delivered with an empty body.
        {3, {bytes({4, 5, 4 ^ 5})}, {"4:"}, nullptr},
        {3, {bytes({230, 8, 1, 88, 5, 178})}, {"230:X"}, "<-:[230]X\r\n"},
        // Bytes after a polling frame in the same read are dropped.
        {2,
         {bytes({5, 8, 1, 65, 2, 5 ^ 8 ^ 1 ^ 65 ^ 2, 6, 8, 1, 66, 4, 6 ^ 8 ^ 1 ^ 66 ^ 4})},
         {"5:A"},
         nullptr},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.letture.value(0).toHex(' ').toStdString() + " STX=" + std::to_string(c.stx));
        apri(c.stx);
        gestore_.ricevuti.clear();
        for (const QByteArray& l : c.letture)
            ricevi(l);
        EXPECT_EQ(consegnati(), c.consegnati);
        if (c.traccia) {
            EXPECT_EQ(traccia(), QString::fromLatin1(c.traccia));
        }
        EXPECT_TRUE(script_->written.isEmpty());
    }
    EXPECT_TRUE(erroriRegistrati().isEmpty()) << erroriRegistrati().join(u'\n').toStdString();
}

TEST_F(Ricezione, TheClosedFieldCount) {
    struct Caso {
        QByteArray corpo;
        int chiusi;
    };
    const Caso casi[] = {{"W.\1A\1", 2}, {"W.\1A", 0}, {"\1", 1}, {"", 0}, {QByteArray(20, '\1'), 0}};
    apri(0);
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.corpo.toHex().toStdString());
        driver_->campiChiusi = -1;
        ricevi("5" + c.corpo + "\r");
        EXPECT_EQ(driver_->campiChiusi, c.chiusi);
    }
}

TEST_F(Ricezione, PollingFramesMoveTheCycle) {
    struct Caso {
        QByteArray trama;
        int intervallo; // of PollingTimer afterwards
        int toggle;     // of the current terminal afterwards
        bool consegnato;
    };
    // TimePolling 20, TimeNewPolling 40, TimeRePolling 60.
    const Caso casi[] = {
        {bytes({5, 10, 2, 65, 66, 6, 8}), 60, 0, true},
        {bytes({5, 10, 2, 65, 66, 7, 9}), 40, 0, false},
        {bytes({5, 30, 27}), 40, 1, false},
        {bytes({5, 30, 26}), 40, 0, false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.trama.toHex(' ').toStdString());
        apri(3, "TimePolling=20\r\nTimeNewPolling=40\r\nTimeRePolling=60\r\n");
        gestore_.ricevuti.clear();
        driver_->terminaleCorrente = 5;
        driver_->toggleTerminali[5] = 0;
        driver_->attesaRisposta = true;
        driver_->tentativiPolling = 1;
        ricevi(c.trama);
        EXPECT_EQ(gestore_.ricevuti.size(), c.consegnato ? 1 : 0);
        EXPECT_TRUE(driver_->pollingTimer.isActive());
        EXPECT_EQ(driver_->pollingTimer.interval(), c.intervallo);
        EXPECT_EQ(driver_->toggleTerminali[5], c.toggle);
        EXPECT_FALSE(driver_->attesaRisposta);
        EXPECT_EQ(driver_->tentativiPolling, 50);
        EXPECT_EQ(driver_->statoRicezione, 10);
        EXPECT_FALSE(driver_->interCaracterTimer.isActive());
    }
}

TEST_F(Ricezione, TheConcentrator) {
    apri(0, "ONLINE=60\r\nSETUP=V\r\nRipeto=NO\r\n");
    ricevi("/Ripeto\r");
    EXPECT_EQ(beep_, 1);
    EXPECT_TRUE(gestore_.ricevuti.isEmpty());
    EXPECT_TRUE(script_->written.isEmpty());
    EXPECT_EQ(traccia(), QStringLiteral("<-:[-1]Ripeto\r\n"));

    azzera();
    driver_->secondiChiamata = 0;
    ricevi("/Setup:ON LINE\r");
    EXPECT_EQ(script_->written, QByteArray("/V\r"));
    EXPECT_EQ(driver_->secondiChiamata, 60);
    EXPECT_EQ(traccia(), QStringLiteral("<-:[-1]Setup:ON LINE\r\n*** KEMB SETUP ***\r\n->:[-1]V\r\n"));
    // It reaches the request handler as terminal -1 with every field empty, not the driver's commands.
    ASSERT_EQ(gestore_.ricevuti.size(), 1);
    EXPECT_EQ(gestore_.ricevuti[0].terminale, -1);
    for (const QByteArray& f : gestore_.ricevuti[0].campi)
        EXPECT_TRUE(f.isEmpty());
    EXPECT_TRUE(comandi_.ricevuti.isEmpty());

    azzera();
    ricevi("/Setup:OFF LINE\r/Altro\r");
    EXPECT_EQ(driver_->secondiChiamata, 0);
    // The line named SETUP answers every message that starts with it; "Altro" finds no line.
    EXPECT_EQ(script_->written, QByteArray("/V\r"));
    EXPECT_EQ(gestore_.ricevuti.size(), 3);
}

TEST_F(Ricezione, TheModemsLines) {
    struct Caso {
        QByteArray testo;
        int secondi; // SecondiOnLine afterwards, from 50
        int beep;
    };
    const Caso casi[] = {
        {"OK\r", 50, 0},         {"OK\n", 50, 0},        {"ATA\r", 50, 0},        {"AT&F\r", 50, 0},
        {"NO CARRIER\n", 0, 0},  {"NO CARRIER\r", 0, 0}, {"O CARRIER\r\n", 0, 0}, {"O CARRIER\n\r", 0, 0},
        {"BUSY\r", 0, 0},        {"BUSY\n", 0, 0},       {"xxT#SHDN\r", 0, 1},    {"T#SHDN\n", 0, 1},
        {"CONNECT 9600", 50, 0}, {"\nCONNECT", 50, 0},
    };
    apri(0, "INIT=AT&F\r\n");
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.testo.toStdString());
        azzera();
        driver_->secondiChiamata = 50;
        beep_ = 0;
        int terminale = 0;
        CampiMessaggio campi;
        EXPECT_EQ(driver_->esaminaTesto(c.testo, terminale, campi), DriverKemb::Esito::Ancora);
        const QByteArray linea = c.testo.startsWith('\n') ? c.testo.mid(1) : c.testo;
        EXPECT_EQ(traccia(), QStringLiteral("<=:[") + QString::fromLatin1(linea) + QStringLiteral("]\r\n"));
        EXPECT_EQ(driver_->ultimaRispostaModem, linea);
        EXPECT_EQ(driver_->secondiChiamata, c.secondi);
        EXPECT_EQ(beep_, c.beep);
    }
    EXPECT_TRUE(comandi_.ricevuti.isEmpty());
    // Without its line end "OK" is a terminal's message (terminal 31, body K).
    int terminale = 0;
    CampiMessaggio campi;
    EXPECT_EQ(driver_->esaminaTesto("OK", terminale, campi), DriverKemb::Esito::Pronto);
    EXPECT_EQ(terminale, 31);
}

TEST_F(Ricezione, TheRing) {
    ModemProva modem;
    driver_->impostaModem(&modem);
    apri(0, "ONLINE=60\r\n");
    // The last modem answer is not "OK": the modem is set up again and the call is not answered.
    ricevi("RING\r");
    EXPECT_EQ(modem.inizializzazioni, 1);
    EXPECT_TRUE(modem.comandi.isEmpty());
    EXPECT_EQ(traccia(), QStringLiteral("<=:[RING]\r\n"));
    EXPECT_TRUE(gestore_.ricevuti.isEmpty());
    // After "OK" it is answered.
    driver_->ultimaRispostaModem = "OK";
    ricevi("RING\r");
    EXPECT_EQ(modem.comandi, QList<QByteArray>{"ATA"});
    EXPECT_EQ(driver_->secondiChiamata, 66);
    EXPECT_EQ(driver_->ultimaRispostaModem, QByteArray("RING"));
    EXPECT_TRUE(driver_->modemTimeOutTimer.isActive());
    EXPECT_TRUE(script_->written.isEmpty());
    // Without the modem's routines "ATA" goes out on the port all the same.
    driver_->impostaModem(nullptr);
    driver_->ultimaRispostaModem = "OK";
    azzera();
    ricevi("RING\r");
    EXPECT_EQ(script_->written, QByteArray("ATA\r"));
    EXPECT_EQ(traccia(), QStringLiteral("<=:[RING]\r\n=>:[ATA]\r\n"));
}

TEST_F(Ricezione, TheRingProgramRunsAfterTheReceiveHandling) {
    scrivi(QStringLiteral("ring.sh"), "");
    apri(0, "NomeFileBatchRing=ring.sh\r\n");
    const int aperture = script_->opened;
    // The message after the ring, in the same read, is handled while the port stays open.
    QList<bool> portaAperta;
    gestore_.risposta = [&](int, const CampiMessaggio&) {
        portaAperta << (porta_->isOpen() && script_->opened == aperture);
        return QByteArray();
    };
    ricevi("RING\r5HELLO\r");
    EXPECT_EQ(portaAperta, QList<bool>{true});
    // Then the link closed and opened again, the program started, "/RESET" sent.
    EXPECT_EQ(script_->opened, aperture + 1);
    EXPECT_EQ(avviati_, QStringList{cartella() + QStringLiteral("ring.sh")});
    EXPECT_EQ(script_->written, QByteArray("/RESET\r"));
    EXPECT_TRUE(finestra_.stati.contains(QStringLiteral("SEND RESET")));
    EXPECT_EQ(driver_->sogliaRicezione(), 1);
    EXPECT_TRUE(traccia().endsWith(QStringLiteral("->:[-1]RESET\r\n<=:[RING]\r\n")));
}

TEST_F(Ricezione, HandOverAndItsFailures) {
    apri(0);
    gestore_.risposta = [](int, const CampiMessaggio& c) -> QByteArray {
        if (c[0] == "BAD")
            throw Error(13, QStringLiteral("Tipo non corrispondente"));
        return "R" + c[0];
    };
    comandi_.trattiene = [](int, const CampiMessaggio& c) { return c[0] == "MINE"; };
    ricevi("5ONE\r6BAD\r7MINE\r8TWO\r");
    // No reply for the failure, none sent twice; the driver's own command goes no further.
    EXPECT_EQ(script_->written, QByteArray("5RONE\r8RTWO\r"));
    EXPECT_EQ(consegnati(),
              (QStringList{QStringLiteral("5:ONE"), QStringLiteral("6:BAD"), QStringLiteral("8:TWO")}));
    EXPECT_EQ(comandi_.ricevuti.size(), 4);
    EXPECT_EQ(erroriRegistrati(), QStringList{QStringLiteral("12-17-2026 - 21:36:25- ") +
                                              QStringLiteral("KembDrvLite:OnComm").leftJustified(30) +
                                              QStringLiteral("  13 - Tipo non corrispondente")});
    // A dispatcher that fails: logged the same way, and the next message goes on.
    comandi_.trattiene = [](int, const CampiMessaggio& c) -> bool {
        if (c[0] == "X")
            throw std::runtime_error("rotto");
        return false;
    };
    script_->written.clear();
    ricevi("5X\r6Y\r");
    EXPECT_EQ(script_->written, QByteArray("6RY\r"));
    EXPECT_EQ(erroriRegistrati().size(), 2);
}

TEST_F(Ricezione, AReceiveEventInsideTheHandlingWaitsForTheLoop) {
    apri(0);
    int profondita = 0;
    int massima = 0;
    gestore_.risposta = [&](int, const CampiMessaggio& c) {
        ++profondita;
        massima = std::max(massima, profondita);
        if (c[0] == "A")
            ricevi("6B\r");
        --profondita;
        return QByteArray();
    };
    ricevi("5A\r");
    EXPECT_EQ(massima, 1);
    EXPECT_EQ(consegnati(), (QStringList{QStringLiteral("5:A"), QStringLiteral("6:B")}));
}

TEST_F(Ricezione, TheInterCharacterTimeOut) {
    struct Caso {
        int stx;
        QByteArray meta; // half a text, then silence
        QByteArray dopo; // the next text
        const char* consegnato;
    };
    const Caso casi[] = {
        {0, "5HEL", "6OK\r", "6:OK"},
        {1, bytes({30, 53, 65}), bytes({30, 54, 67, 13, 54 ^ 67, 31}), "6:C"},
        // A frame that claims 255 data bytes and stops short.
        {2, bytes({5, 8, 255, 1, 2, 3}), bytes({6, 8, 1, 66, 4, 6 ^ 8 ^ 1 ^ 66 ^ 4}), "6:B"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.stx);
        apri(c.stx);
        gestore_.ricevuti.clear();
        ricevi(c.meta);
        EXPECT_TRUE(gestore_.ricevuti.isEmpty());
        EXPECT_TRUE(driver_->interCaracterTimer.isActive());
        EXPECT_EQ(driver_->interCaracterTimer.interval(), c.stx > 1 ? 300 : 1000);
        driver_->timeoutInterCarattere();
        EXPECT_EQ(traccia(),
                  QStringLiteral("\r\n*** Warning: Inter Character TimeOut - Serial queue deleted !!!\r\n"));
        EXPECT_FALSE(driver_->interCaracterTimer.isActive());
        EXPECT_EQ(driver_->statoRicezione, c.stx > 1 ? 10 : 0);
        if (c.stx > 1) {
            // The next poll at once.
            EXPECT_TRUE(driver_->pollingTimer.isActive());
            EXPECT_EQ(driver_->pollingTimer.interval(), 1);
        }
        ricevi(c.dopo);
        EXPECT_EQ(consegnati(), QStringList{QLatin1String(c.consegnato)});
    }
}

TEST_F(Ricezione, TheTimeOutFiresOnItsOwn) {
    apri(0);
    ricevi("5HEL");
    aspetta(1300);
    EXPECT_TRUE(traccia().contains(QStringLiteral("Inter Character TimeOut")));
    // What the queue held stays; the message in assembly went.
    EXPECT_TRUE(driver_->messaggioInAssemblaggio.isEmpty());
}

TEST_F(Ricezione, ThePortsOtherReports) {
    apri(0);
    struct Caso {
        std::function<void(serial::PinLines&)> cambia;
        const char* stato;
    };
    const Caso casi[] = {
        {[](serial::PinLines& l) { l.cts = !l.cts; }, "CTS !"},
        {[](serial::PinLines& l) { l.dsr = !l.dsr; }, "DSR !"},
        {[](serial::PinLines& l) { l.cd = !l.cd; }, "CD !"},
        {[](serial::PinLines& l) { l.ring = !l.ring; }, "RI !"},
    };
    for (const Caso& c : casi) {
        finestra_.stato.clear();
        c.cambia(script_->lines);
        aspetta(250);
        EXPECT_EQ(finestra_.stato, QLatin1String(c.stato));
    }
    // Nothing changes, nothing shown.
    finestra_.stato.clear();
    aspetta(250);
    EXPECT_TRUE(finestra_.stato.isEmpty());
    // The device gone: one box, one error line, however often the port reports it.
    porta_->fail(QStringLiteral("Dispositivo rimosso"));
    porta_->fail(QStringLiteral("Dispositivo rimosso"));
    EXPECT_EQ(finestra_.messaggi, QStringList{QStringLiteral("Errore durante il recupero di DCB")});
    EXPECT_EQ(finestra_.titoli, QStringList{QStringLiteral("KembDrv: Errore nella ricezione seriale")});
    EXPECT_EQ(finestra_.flags, QList<int>{0});
    ASSERT_EQ(erroriRegistrati().size(), 1);
    EXPECT_TRUE(erroriRegistrati()[0].endsWith(QStringLiteral("KembDrvLite:OnComm").leftJustified(30) +
                                               QStringLiteral("8010 - Dispositivo rimosso")));
}

// Two flips the protocol's checks cannot see, kept as they are: a start byte that is no longer 30 makes the
// rest a plain line (a mode-1 link takes them), from the address the flipped byte gives; and bit 32 of an
// escaped check byte, which the receiving side clears.
TEST_F(Ricezione, AnyBitFlippedInAFrameDropsIt) {
    struct Caso {
        int stx;
        QByteArray trama;
    };
    const Caso casi[] = {
        {1, tramaDelimitata("5HELLO\1WORLD")},
        {1, tramaDelimitata("55")}, // escaped check
        {2, bytes({5, 10, 2, 65, 66, 6, 8})},
        {2, bytes({130, 27, 3, 1, 200, 77, 0, 0})},
    };
    for (Caso c : casi) {
        if (c.stx == 2 && c.trama.size() == 8) {
            // The weighted sum and the check of the second polling frame.
            quint8 s = 0;
            quint8 x = 0;
            for (int i = 0; i < 6; ++i)
                x ^= static_cast<quint8>(c.trama[i]);
            for (int i = 3; i < 6; ++i)
                sommaPesata(s, static_cast<quint8>(c.trama[i]));
            c.trama[6] = static_cast<char>(s);
            c.trama[7] = static_cast<char>(x ^ s);
        }
        SCOPED_TRACE(c.trama.toHex(' ').toStdString());
        apri(c.stx);
        gestore_.ricevuti.clear();
        ricevi(c.trama);
        ASSERT_EQ(gestore_.ricevuti.size(), 1);
        for (qsizetype i = 0; i < c.trama.size(); ++i)
            for (int bit = 0; bit < 8; ++bit) {
                QByteArray guasta = c.trama;
                guasta[i] = static_cast<char>(guasta[i] ^ (1 << bit));
                apri(c.stx);
                gestore_.ricevuti.clear();
                ricevi(guasta);
                driver_->timeoutInterCarattere();
                const bool inizio = c.stx == 1 && i == 0;
                const bool escape = c.stx == 1 && i == c.trama.size() - 2 && c.trama[i - 1] == 29 && bit == 5;
                if (escape)
                    EXPECT_EQ(gestore_.ricevuti.size(), 1);
                else if (inizio)
                    EXPECT_TRUE(gestore_.ricevuti.isEmpty() || gestore_.ricevuti[0].terminale != 5)
                        << "bit " << bit;
                else
                    EXPECT_TRUE(gestore_.ricevuti.isEmpty()) << "byte " << i << " bit " << bit;
            }
    }
}

TEST_F(Ricezione, RandomInputNeverCrashesNorGrows) {
    for (int stx : {0, 1, 2}) {
        SCOPED_TRACE(stx);
        apri(stx);
        gestore_.ricevuti.clear();
        QRandomGenerator caso(4242 + stx);
        qsizetype massimaCoda = 0;
        qsizetype massimoMessaggio = 0;
        qsizetype letti = 0;
        while (letti < (1 << 20)) {
            QByteArray b(caso.bounded(1, 4097), Qt::Uninitialized);
            for (char& c : b)
                c = static_cast<char>(caso.bounded(256));
            ricevi(b);
            letti += b.size();
            massimaCoda = std::max(massimaCoda, driver_->codaRicezione.size());
            massimoMessaggio = std::max(massimoMessaggio, driver_->messaggioInAssemblaggio.size());
            if (caso.bounded(50) == 0)
                driver_->timeoutInterCarattere();
        }
        // The queue holds at most what was examined of the last reads, the message in assembly what random
        // bytes leave between two line ends.
        EXPECT_LE(massimaCoda, 3 * 4096);
        EXPECT_LT(massimoMessaggio, 16 * 1024);
        EXPECT_EQ(driver_->sogliaRicezione(), 1);
        // Every message handed on in the polling protocol came from a frame whose checks held: a body
        // within 255 bytes and a terminal the frame's address byte can carry.
        if (stx == 2) {
            for (const Consegna& c : gestore_.ricevuti)
                EXPECT_TRUE(c.terminale >= 0 && c.terminale <= 255);
        }
    }
}
