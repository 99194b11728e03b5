// The sending side byte by byte on a scripted port: the address prefix, the three framing modes, the trace
// line of every message, the pacing of the polling protocol.
#include "collector/link/tests/collegamentoprova.h"
#include "collector/link/trame.h"

using namespace tiv;
using namespace tiv::collector;
using namespace tiv::collector::test;

namespace {

// The suite has its own name but adds nothing to the fixture, so helpers such as apri(), traccia()
// and erroriRegistrati() come from CollegamentoProva.
class Invio : public CollegamentoProva {};

} // namespace

// Each case opens the link in one framing mode, sends one text and compares both the bytes on the
// port and the trace line.
TEST_F(Invio, FramesOfEveryModeAndTheirTrace) {
    struct Caso {
        int stx;
        int terminale; // -2: the text goes to InviaTrama as it is
        QByteArray testo;
        QByteArray scritto;
        const char* traccia;
    };
    // In the polling case "AB" to terminal 5, 65 has bits 0 and 6 set and weighs 2, 66 has bits 1
    // and 6 and weighs 4, so the sum is 6; the XOR of 5, 0, 2, 65, 66 and 6 is 2. In mode 1 the
    // text 65, 82 has XOR 19, which is escaped as 29, 51. A text sent as it is still has its first
    // byte traced as an address: 65 - 48 = 17.
    const Caso casi[] = {
        {0, 5, "HELLO", "5HELLO\r", "->:[5]HELLO\r\n"},
        {0, 200, "OK", bytes({16, '<', '8', 'O', 'K', 13}), "->:[200]OK\r\n"},
        {0, -1, "SET_TX_TROGGLE", "/SET_TX_TROGGLE\r", "->:[-1]SET_TX_TROGGLE\r\n"},
        {0, -2, bytes({21}), bytes({21, 13}), "*** Warning: NACK !!! \r\n->:[-27]\r\n"},
        {1, -2, bytes({65}), bytes({30, 65, 13, 65, 31}), "->:[17]\r\n"},
        {1, -2, bytes({65, 66}), bytes({30, 65, 66, 13, 3, 31}), "->:[17]B\r\n"},
        {1, -2, bytes({65, 65}), bytes({30, 65, 65, 13, 29, 32, 31}), "->:[17]A\r\n"},
        {1, -2, bytes({65, 82}), bytes({30, 65, 82, 13, 29, 51, 31}), "->:[17]R\r\n"},
        // Byte 21 enters the XOR of the sending side.
        {1, 5, bytes({21}), bytes({30, 53, 21, 13, 53 ^ 21, 31}), "->:[5]\x15\r\n"},
        {2, 5, "AB", bytes({5, 0, 2, 65, 66, 6, 2}), "->:[5]AB\r\n"},
        {3, 100, "OK", bytes({100, 0, 2, 79, 75, 17, 115}), "->:[100]OK\r\n"},
        {2, 5, "", bytes({5, 0, 0, 0, 5}), "->:[5]\r\n"},
        // The concentrator is not reached in the polling protocol.
        {2, -1, "RESET", "", "->:[-1]RESET\r\n"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.testo.toHex().toStdString() + " STX=" + std::to_string(c.stx));
        apri(c.stx);
        // The marker is -2 because -1 is a real destination, the concentrator, whose prefix is
        // "/".
        if (c.terminale == -2)
            driver_->inviaTrama(c.testo);
        else
            driver_->txKemb(c.terminale, c.testo);
        // Hex text makes a mismatch readable, since the frames hold control bytes.
        EXPECT_EQ(script_->written.toHex(' '), c.scritto.toHex(' '));
        EXPECT_EQ(traccia(), QString::fromLatin1(c.traccia));
    }
    // No case logs an error, not even the concentrator text that the polling protocol leaves
    // unsent.
    EXPECT_TRUE(erroriRegistrati().isEmpty()) << erroriRegistrati().join(u'\n').toStdString();
}

// A mode other than 0 carries no length, data or sum, so the check follows at once: 3 XOR 17 = 18.
// The trace line is written by inviaTrama, which this direct call does not go through.
TEST_F(Invio, APollIsThreeBytes) {
    apri(3);
    driver_->txKembNet(3, 17, {});
    EXPECT_EQ(script_->written, bytes({3, 17, 18}));
    EXPECT_TRUE(traccia().isEmpty());
}

// Sending a message makes its terminal the current one, cancels the awaited answer, flips the
// toggle and restarts the timer.
TEST_F(Invio, AMessageFrameMovesThePollingCycle) {
    // The two intervals differ so that the test can tell which one the timer was given.
    apri(3, "TimeNewPolling=40\r\nTimePolling=20\r\n");
    // The cycle starts on another terminal with an answer pending, so that each change made by the
    // message shows.
    driver_->terminaleCorrente = 2;
    driver_->attesaRisposta = true;
    driver_->toggleTerminali[7] = 0;
    // Bytes received and not yet examined are dropped after the frame.
    driver_->accoda("5A");
    driver_->txKemb(7, "HI");
    EXPECT_EQ(driver_->terminaleCorrente, 7);
    EXPECT_EQ(driver_->toggleTerminali[7], 1);
    EXPECT_FALSE(driver_->attesaRisposta);
    EXPECT_TRUE(driver_->pollingTimer.isActive());
    EXPECT_EQ(driver_->pollingTimer.interval(), 40);
    EXPECT_EQ(driver_->inCoda(), 0);
    // The next poll goes to 7 with its flipped toggle.
    azzera();
    // The tick is called directly, so the test does not wait for the timer.
    driver_->tickPolling();
    EXPECT_EQ(script_->written, bytes({7, 17, 7 ^ 17}));
    EXPECT_EQ(finestra_.stato, QStringLiteral("Vosko N:7(1)"));
    // The longer interval holds for one wait only; the poll puts the normal one back.
    EXPECT_EQ(driver_->pollingTimer.interval(), 20);
    EXPECT_TRUE(driver_->attesaRisposta);
}

// Without a delay the frame goes out in one write; with one, each byte is a write of its own, with
// the pause after it.
TEST_F(Invio, InterCharTxDelayPacesTheBytes) {
    apri(2);
    driver_->txKemb(5, "AB");
    EXPECT_EQ(script_->writes.size(), 1);
    apri(2, "InterCharTxDelay=2000\r\n");
    driver_->txKemb(5, "AB");
    // Seven bytes: address, mode, length, two of data, sum and check.
    ASSERT_EQ(script_->writes.size(), 7);
    for (const QByteArray& w : script_->writes)
        EXPECT_EQ(w.size(), 1);
    EXPECT_EQ(script_->written, bytes({5, 0, 2, 65, 66, 6, 2}));
    // The setting is in microseconds and the recorded times in nanoseconds. Only the lower bound
    // is checked, because a sleep may last longer than asked.
    for (qsizetype i = 1; i < script_->writeTimesNs.size(); ++i)
        EXPECT_GE(script_->writeTimesNs[i] - script_->writeTimesNs[i - 1], 2'000'000) << i;
}

// Writing and tracing are separate guarded steps, so a write that fails cannot stop the trace
// line.
TEST_F(Invio, AClosedPortLosesTheMessageButNotItsTrace) {
    struct Caso {
        int stx;
        const char* routine; // empty: nothing logged
    };
    // Mode 0 writes without asking and logs the port's error, mode 1 tests isOpen() first and
    // stays silent, and the polling protocol logs under the routine that sends its frames.
    const Caso casi[] = {{0, "KembDrvLite:ModemTimeOutTimer"}, {1, ""}, {2, "KembDrvLite:TxKembNet"}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.stx);
        // The log is removed for each case, so that the count below covers this case alone.
        QFile::remove(cartella() + QStringLiteral("LogErr.Log"));
        apri(c.stx);
        driver_->closeSer();
        driver_->txKemb(5, "HELLO");
        EXPECT_TRUE(script_->written.isEmpty());
        EXPECT_EQ(traccia(), QStringLiteral("->:[5]HELLO\r\n"));
        const QStringList errori = erroriRegistrati();
        if (*c.routine) {
            ASSERT_EQ(errori.size(), 1);
            EXPECT_TRUE(errori[0].contains(QLatin1String(c.routine) + u' ')) << errori[0].toStdString();
            EXPECT_TRUE(errori[0].contains(QStringLiteral("8012 - Porta chiusa")));
        } else {
            EXPECT_TRUE(errori.isEmpty());
        }
    }
}

TEST_F(Invio, ThePollingCycleGoesOnOverAClosedPort) {
    apri(3, "TimePolling=20\r\n");
    driver_->closeSer();
    for (int i = 0; i < 5; ++i)
        driver_->tickPolling();
    // Each poll is logged, the cycle moved on and wrapped, the timer runs.
    const QStringList errori = erroriRegistrati();
    // The whole line is compared: the time, the routine padded to 30 columns, then number and
    // text.
    EXPECT_EQ(errori.count(QStringLiteral("12-17-2026 - 21:36:25- ") +
                           QStringLiteral("KembDrvLite:TxKembNet").leftJustified(30) +
                           QStringLiteral("8012 - Porta chiusa")),
              6) // five polls and the wrap's reopen
        << errori.join(u'\n').toStdString();
    EXPECT_EQ(finestra_.stato, QStringLiteral("Vosko N:0(0)"));
    EXPECT_TRUE(driver_->pollingTimer.isActive());
    EXPECT_TRUE(script_->written.isEmpty());
}

// The reopen at the wrap and the poll after it fail separately, and neither failure stops the
// cycle.
TEST_F(Invio, AReopenThatFailsAtTheWrapIsLoggedAndTheNextPollFollows) {
    apri(3, "TimePolling=20\r\n");
    // From this state one tick leaves terminal 3 and wraps to 0.
    driver_->terminaleCorrente = 3;
    driver_->attesaRisposta = true;
    driver_->tentativiPolling = 1;
    script_->refuseOpen = true;
    driver_->tickPolling();
    const QStringList errori = erroriRegistrati();
    // The order matters: first the refused open, then the poll that found the port closed.
    ASSERT_EQ(errori.size(), 2) << errori.join(u'\n').toStdString();
    EXPECT_TRUE(errori[0].contains(QStringLiteral("KembDrvLite:TxKembNet").leftJustified(30) +
                                   QStringLiteral("8005 - Porta già aperta")));
    // The poll of terminal 0 went to the closed port, and was logged the same way.
    EXPECT_TRUE(errori[1].contains(QStringLiteral("8012 - Porta chiusa")));
    EXPECT_EQ(driver_->terminaleCorrente, 0);
    EXPECT_EQ(finestra_.stato, QStringLiteral("Vosko N:0(0)"));
    // The next wrap opens it again.
    script_->refuseOpen = false;
    // The same state is set again to bring on a second wrap, this time with a port that agrees to
    // open.
    driver_->terminaleCorrente = 3;
    driver_->tentativiPolling = 1;
    driver_->tickPolling();
    // The count is still two, so the second wrap logged nothing new.
    EXPECT_EQ(erroriRegistrati().size(), 2);
    EXPECT_TRUE(porta_->isOpen());
    EXPECT_EQ(script_->written, bytes({0, 16, 16}));
}

// Each address is written and read back, and the "X" after it checks where the body starts.
TEST(Trame, AddressPrefixAndItsReading) {
    for (int t = -1; t <= 255; ++t) {
        const QByteArray p = prefissoIndirizzo(t);
        EXPECT_EQ(p.size(), t < 0 || t < 80 ? 1 : 3) << t;
        // A start value outside the loop's range shows up if the terminal is not written.
        int letto = -99;
        qsizetype corpo = 0;
        ASSERT_TRUE(leggiIndirizzo(p + "X", letto, corpo));
        EXPECT_EQ(letto, t);
        EXPECT_EQ(corpo, p.size());
    }
    EXPECT_EQ(prefissoIndirizzo(10), QByteArray(":"));
    // 79 is the last address that fits one byte, 48 + 79 = 127. The digits of longer ones are base
    // 16 but run on from '0' without letters, so 15 is byte 63.
    EXPECT_EQ(prefissoIndirizzo(79), bytes({127}));
    EXPECT_EQ(prefissoIndirizzo(255), bytes({16, 48 + 15, 48 + 15}));
    int t = 0;
    qsizetype c = 0;
    // An extended address with its second digit missing is refused, as is an empty text.
    EXPECT_FALSE(leggiIndirizzo(bytes({16, '<'}), t, c));
    EXPECT_FALSE(leggiIndirizzo("", t, c));
}
