// The polling cycle over a pseudo-terminal pair: the driver window of the collector on the pair's program
// end, and on the device end a simulated terminal network in a thread of the test, which reads the polls and
// frames byte by byte and answers as the terminals of each case would, honouring the toggle.
#include "collector/link/kembdrvlite.h"
#include "collector/link/tests/collegamentoprova.h"
#include "collector/link/tests/terminalisimulati.h"
#include "collector/link/trame.h"
#include "platform/serial/tests/serialpairs.h"
#include "platform/sys/settings.h"
#include "platform/ui/scriptedmessages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>

#include <atomic>
#include <thread>

using namespace tiv;
using namespace tiv::collector;
using namespace tiv::collector::test;

namespace {

// The real port, its openings and closings counted.
class PortaContata : public serial::SerialPort {
public:
    PortaContata(std::unique_ptr<serial::SerialPort> p, int& aperture, int& chiusure)
        : p_(std::move(p))
        , aperture_(aperture)
        , chiusure_(chiusure) {
        connect(p_.get(), &serial::SerialPort::received, this, &serial::SerialPort::received);
        connect(p_.get(), &serial::SerialPort::failed, this, &serial::SerialPort::failed);
    }
    void open(int n, const QString& s) override {
        p_->open(n, s);
        ++aperture_;
    }
    bool isOpen() const override { return p_->isOpen(); }
    void close() override {
        if (p_->isOpen())
            ++chiusure_;
        p_->close();
    }
    void write(const QByteArray& b) override { p_->write(b); }
    QByteArray readAll() override { return p_->readAll(); }
    qint64 inputCount() const override { return p_->inputCount(); }
    qint64 outputCount() const override { return p_->outputCount(); }
    bool waitDrained(int ms) override { return p_->waitDrained(ms); }
    void setRts(bool on) override { p_->setRts(on); }
    void setDtr(bool on) override { p_->setDtr(on); }
    serial::PinLines pinLines() const override { return p_->pinLines(); }

private:
    std::unique_ptr<serial::SerialPort> p_;
    int& aperture_;
    int& chiusure_;
};

class Polling : public ::testing::Test {
protected:
    Polling() {
        const tiv::test::SerialPair pair = tiv::test::serialPair(2);
        sys::UserSettings::save(sys::UserSettings::Platform, QStringLiteral("PorteSeriali"),
                                QStringLiteral("COM7"), pair.portEnd);
        // What an earlier test's terminals sent after its port closed would reach this test's port.
        tiv::test::DeviceEnd(pair.portEnd).drain();
        simulatore_ = std::make_unique<Simulatore>(pair.deviceEnd);
        QDir(dir_.path()).mkpath(QStringLiteral("vosko"));
    }
    ~Polling() override {
        EXPECT_TRUE(boxes_.boxes().isEmpty());
        simulatore_.reset();
        if (finestra_)
            finestra_->scarica();
        finestra_.reset();
    }
    QString cartella() const { return dir_.filePath(QStringLiteral("vosko")) + u'/'; }
    // The driver window loaded on the configuration's lines (before the test's times: the first line of a
    // key counts), on port 7 of the pair.
    void avvia(const QByteArray& righe) {
        QFile f(cartella() + QStringLiteral("Config.rda"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(righe + "COM=7,9600,n,8,1\r\nTimePolling=20\r\nTimeNewPolling=20\r\nTimeRePolling=20\r\n");
        f.close();
        DriverKemb::Opzioni o;
        o.cartella = cartella();
        o.porte = [this]() -> std::unique_ptr<serial::SerialPort> {
            return std::make_unique<PortaContata>(serial::devicePorts()(), aperture_, chiusure_);
        };
        o.beep = [this] { ++beep_; };
        o.termina = [](int c) { FAIL() << "the collector ended with " << c; };
        finestra_ = std::make_unique<KembDrvLite>(std::move(o));
        finestra_->driver().impostaGestoreRichieste(&gestore_);
        auto* status = finestra_->findChild<QLineEdit*>(QStringLiteral("Status"));
        QObject::connect(status, &QLineEdit::textChanged, [this](const QString& t) { stati_ << t; });
        finestra_->mostra();
        ASSERT_TRUE(finestra_->driver().porta() && finestra_->driver().porta()->isOpen());
    }
    // Lets the collector run until `fatto` holds or `ms` have passed; then the simulator catches up.
    bool finche(const std::function<bool()>& fatto, int ms = 5000) {
        QElapsedTimer t;
        t.start();
        bool ok = false;
        while (t.elapsed() < ms && !(ok = fatto()))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        return ok;
    }
    static std::vector<int> terminali(const std::vector<Ricevuta>& poll) {
        std::vector<int> t;
        for (const Ricevuta& r : poll)
            t.push_back(r.terminale());
        return t;
    }

    QTemporaryDir dir_;
    std::unique_ptr<Simulatore> simulatore_;
    std::unique_ptr<KembDrvLite> finestra_;
    GestoreProva gestore_;
    int aperture_ = 0;
    int chiusure_ = 0;
    int beep_ = 0;
    QStringList stati_;
    ui::ScriptedMessages boxes_;
};

} // namespace

TEST_F(Polling, NobodyAnswers) {
    ASSERT_TRUE(simulatore_->aperto());
    avvia("STX=3\r\n");
    ASSERT_TRUE(finche([&] { return simulatore_->poll().size() >= 9; }));
    finestra_->driver().pollingTimer.stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    const std::vector<Ricevuta> poll = simulatore_->poll();
    EXPECT_EQ(simulatore_->ricevute().size(), poll.size()) << "only polls";
    const std::vector<int> t = terminali(poll);
    EXPECT_EQ(std::vector<int>(t.begin(), t.begin() + 9), (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3, 0}));
    int giri = -1;
    for (size_t i = 0; i < poll.size(); ++i) {
        EXPECT_EQ(poll[i].byte, bytes({poll[i].terminale(), 16, poll[i].terminale() ^ 16})) << i;
        if (poll[i].terminale() == 0)
            ++giri;
        if (i > 0) {
            EXPECT_GE(poll[i].ms - poll[i - 1].ms, 15) << i;
        }
    }
    // One close and reopen of the port at each return to terminal 0.
    EXPECT_EQ(chiusure_, giri);
    EXPECT_EQ(aperture_, giri + 1);
    EXPECT_TRUE(stati_.contains(QStringLiteral("Vosko N:3(0)")));
}

TEST_F(Polling, ATerminalWithNothingToSayKeepsTheCycle) {
    simulatore_->rispondi([](const Ricevuta& r) { return r.terminale() == 2 ? niente(2) : QByteArray(); });
    avvia("STX=3\r\n");
    ASSERT_TRUE(finche([&] { return simulatore_->poll().size() >= 16; }));
    const std::vector<Ricevuta> poll = simulatore_->poll();
    const std::vector<int> t = terminali(poll);
    EXPECT_EQ(std::vector<int>(t.begin(), t.begin() + 3), (std::vector<int>{0, 1, 2}));
    for (size_t i = 2; i < poll.size(); ++i) {
        EXPECT_EQ(poll[i].terminale(), 2) << i;
        // Each answer of mode 30 flips the toggle: 16, 17, 16, ...
        EXPECT_EQ(poll[i].toggle(), static_cast<int>(i % 2)) << i;
    }
    EXPECT_EQ(chiusure_, 0);
}

TEST_F(Polling, SkipTerminalMovesOnAfterItsAnsweredPolls) {
    simulatore_->rispondi([](const Ricevuta& r) { return r.terminale() == 2 ? niente(2) : QByteArray(); });
    avvia("STX=3\r\nSkipTerminal=5\r\n");
    ASSERT_TRUE(finche([&] {
        const std::vector<int> t = terminali(simulatore_->poll());
        return std::find(t.begin(), t.end(), 3) != t.end();
    }));
    const std::vector<int> t = terminali(simulatore_->poll());
    const auto tre = std::find(t.begin(), t.end(), 3);
    // The first poll of terminal 2, then six more after its answers, a beep, and terminal 3.
    EXPECT_EQ(std::count(t.begin(), tre, 2), 7);
    EXPECT_EQ(std::vector<int>(t.begin(), t.begin() + 3), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(beep_, 1);
}

TEST_F(Polling, ASilentTerminalAfterAnAnswerGetsFiftyPolls) {
    std::atomic<int> risposte = 0;
    simulatore_->rispondi([&](const Ricevuta& r) {
        if (r.terminale() == 2 && risposte == 0) {
            ++risposte;
            return niente(2);
        }
        return QByteArray();
    });
    avvia("STX=3\r\n");
    ASSERT_TRUE(finche([&] { return simulatore_->poll().size() >= 3 + 50 + 2; }, 8000));
    const std::vector<int> t = terminali(simulatore_->poll());
    EXPECT_EQ(std::vector<int>(t.begin(), t.begin() + 3), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(std::count(t.begin() + 3, t.begin() + 53, 2), 50);
    EXPECT_EQ(t[53], 3);
    EXPECT_EQ(t[54], 0);
}

TEST_F(Polling, AMessageForAnotherTerminalTakesTheNextPoll) {
    simulatore_->rispondi([](const Ricevuta& r) { return r.terminale() == 2 ? niente(2) : QByteArray(); });
    avvia("STX=3\r\nTimeNewPolling=60\r\n");
    // Sent between an answer of terminal 2 and the next poll, as a reply would be.
    ASSERT_TRUE(
        finche([&] { return simulatore_->poll().size() >= 5 && !finestra_->driver().attesaRisposta; }));
    EXPECT_EQ(finestra_->driver().terminaleCorrente, 2);
    finestra_->driver().txKemb(7, "HI");
    ASSERT_TRUE(
        finche([&] { return simulatore_->ricevute().size() >= 7 && simulatore_->ricevute().back().poll(); }));
    const std::vector<Ricevuta> r = simulatore_->ricevute();
    auto frame = std::find_if(r.begin(), r.end(), [](const Ricevuta& x) { return !x.poll(); });
    ASSERT_NE(frame, r.end());
    EXPECT_EQ(frame->byte, tramaPolling(7, 0, "HI"));
    ASSERT_NE(frame + 1, r.end());
    EXPECT_EQ((frame + 1)->byte, bytes({7, 17, 7 ^ 17}));
    EXPECT_GE((frame + 1)->ms - frame->ms, 50);
}

TEST_F(Polling, AMessageDeliveredAndAnsweredThenTheToggleMovesOn) {
    // Terminal 1 sends its message again on every poll until the toggle of its polls changes; then it falls
    // silent. Terminal 3 has nothing to say.
    std::atomic<int> primoToggle = -1;
    std::atomic<bool> consegnato = false;
    simulatore_->rispondi([&](const Ricevuta& r) {
        if (r.terminale() == 3)
            return niente(3);
        if (r.terminale() != 1 || !r.poll() || consegnato)
            return QByteArray();
        if (primoToggle < 0)
            primoToggle = r.toggle();
        if (r.toggle() != primoToggle) {
            consegnato = true;
            return QByteArray();
        }
        return dati(1, "HELLO");
    });
    gestore_.risposta = [](int t, const CampiMessaggio& c) {
        return t == 1 && c[0] == "HELLO" ? QByteArray("OK") : QByteArray();
    };
    avvia("STX=3\r\n");
    ASSERT_TRUE(finche([&] { return stati_.contains(QStringLiteral("Vosko N:3(1)")); }));
    ASSERT_EQ(gestore_.ricevuti.size(), 1);
    EXPECT_EQ(gestore_.ricevuti[0].terminale, 1);
    EXPECT_EQ(gestore_.ricevuti[0].campi[0], QByteArray("HELLO"));
    // The reply reached terminal 1 as a message frame.
    const std::vector<Ricevuta> r = simulatore_->ricevute();
    EXPECT_TRUE(std::any_of(r.begin(), r.end(),
                            [](const Ricevuta& x) { return x.byte == tramaPolling(1, 0, "OK"); }));
    // The status box after a poll of terminal 3 with toggle 1.
    EXPECT_TRUE(stati_.contains(QStringLiteral("Vosko N:3(1)")));
}

TEST_F(Polling, HalfAFrameTimesOutAfterThreeHundredMilliseconds) {
    // Terminal 2 answers its first poll with the start of a frame that claims 255 data bytes, then stops;
    // at its next turn it sends a whole message.
    std::atomic<int> turni = 0;
    simulatore_->rispondi([&](const Ricevuta& r) {
        if (r.terminale() != 2 || !r.poll())
            return QByteArray();
        return ++turni == 1 ? bytes({2, 8, 255, 65, 66}) : dati(2, "DOPO");
    });
    avvia("STX=3\r\nICT=2000\r\n");
    finestra_->driver().traccia().impostaVistaAttiva(true);
    ASSERT_TRUE(finche([&] { return !gestore_.ricevuti.isEmpty(); }));
    ASSERT_EQ(gestore_.ricevuti.size(), 1);
    EXPECT_EQ(gestore_.ricevuti[0].terminale, 2);
    EXPECT_EQ(gestore_.ricevuti[0].campi[0], QByteArray("DOPO"));
    EXPECT_TRUE(finestra_->driver().traccia().testoVista().startsWith(
        QStringLiteral("\r\n*** Warning: Inter Character TimeOut - Serial queue deleted !!!\r\n")));
    // The poll after the cut frame came once the time-out had passed, and at once after it.
    const std::vector<Ricevuta> poll = simulatore_->poll();
    auto primo = std::find_if(poll.begin(), poll.end(), [](const Ricevuta& r) { return r.terminale() == 2; });
    ASSERT_NE(primo, poll.end());
    ASSERT_NE(primo + 1, poll.end());
    const qint64 attesa = (primo + 1)->ms - primo->ms;
    EXPECT_GE(attesa, 290);
    EXPECT_LT(attesa, 290 + 200);
}
