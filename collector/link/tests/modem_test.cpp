// The dial-in modem on a scripted port with a scripted clock: the test and the set-up with their waits and
// DTR around them, the modem's clock idle and during a call, the ring, the lines that end a call, the switch,
// the echo box, and a port that refuses DTR.
#include "collector/link/modem.h"
#include "collector/link/tests/collegamentoprova.h"

using namespace tiv;
using namespace tiv::collector;
using namespace tiv::collector::test;

namespace {

// The "Modem:" frame as the modem sets it.
struct FinestraModemProva : FinestraModem {
    bool riquadri = false;
    QString command;
    bool commandAbilitato = false;
    QStringList stati; // every text of `Modem`, in order
    QString risp;
    QStringList online; // every text of `txtModemOnline`
    QStringList statoDriver;
    void mostraRiquadriModem(bool m) override { riquadri = m; }
    void impostaCommandModem(const QString& t, bool a) override {
        command = t;
        commandAbilitato = a;
    }
    void impostaModemStato(const QString& t) override { stati << t; }
    void impostaModemRisp(const QString& t) override { risp = t; }
    void impostaModemOnline(const QString& t) override { online << t; }
    void impostaStatoDriver(const QString& t) override { statoDriver << t; }
};

class ModemProvato : public CollegamentoProva {
protected:
    ModemProvato() { creaModem(); }
    void creaModem() {
        modem_.reset();
        Modem::Opzioni o;
        o.secondi = [this] { return orologio_; };
        // Each look at the events takes 10 ms of the scripted clock; the modem answers what it was sent.
        o.eventi = [this] {
            orologio_ += 0.01;
            ++eventi_;
            rispondi();
        };
        modem_ = std::make_unique<Modem>(*driver_, finestraModem_, std::move(o));
    }
    // The modem's answer to each command line written since the last look: `risposta`(command).
    void rispondi() {
        while (letti_ < script_->writes.size()) {
            const QByteArray c = script_->writes[letti_++];
            if (!c.endsWith('\r') || !risposta_)
                continue;
            const QByteArray r = risposta_(c.chopped(1));
            if (!r.isEmpty())
                porta_->feed(r);
        }
    }
    void apriModem(const QByteArray& altre) {
        apri(0, altre);
        letti_ = 0;
    }
    void azzeraModem() {
        azzera();
        letti_ = 0;
        finestraModem_ = FinestraModemProva();
    }
    // The writes and the DTR changes, in order.
    QList<QByteArray> sequenza() const { return script_->sequence; }

    double orologio_ = 80000;
    int eventi_ = 0;
    qsizetype letti_ = 0;
    std::function<QByteArray(const QByteArray&)> risposta_ = [](const QByteArray&) {
        return QByteArrayLiteral("\r\nOK\r\n");
    };
    FinestraModemProva finestraModem_;
    std::unique_ptr<Modem> modem_;
};

const QByteArray Config = "INIT=ATE0S0=0\r\nONLINE=60\r\nTRSTMODEM=0.5\r\n";

const QString InizioInit = QStringLiteral("------------------ Init Modem: begin..----------------------\r\n");
const QString FineInit = QStringLiteral("------------------ Init Modem: ..end..----------------------\r\n");

} // namespace

TEST_F(ModemProvato, TheFirstTickTestsAndSetsUpTheModem) {
    apriModem(Config);
    EXPECT_TRUE(driver_->modemTimeOutTimer.isActive());
    EXPECT_EQ(driver_->modemTimeOutTimer.interval(), 100);
    EXPECT_EQ(finestra_.modem, 1);
    script_->sequence.clear();
    modem_->tick();
    // The test, then the set-up, which runs its own test first; DTR down around each.
    const QList<QByteArray> attesa{"<DTR 0>", "AT\r",    "<DTR 1>",    "<DTR 0>", "AT\r",
                                   "<DTR 1>", "<DTR 0>", "ATE0S0=0\r", "<DTR 1>"};
    EXPECT_EQ(sequenza(), attesa);
    EXPECT_EQ(traccia(), QStringLiteral("=>:[AT]\r\n<=:[OK]\r\n=>:[AT]\r\n<=:[OK]\r\n") + InizioInit +
                             QStringLiteral("=>:[ATE0S0=0]\r\n<=:[OK]\r\n") + FineInit);
    EXPECT_EQ(finestraModem_.stati,
              (QStringList{"TEST MODEM:...", "AT", "OK", "MODEM:OK", "TEST MODEM:...", "AT", "OK", "MODEM:OK",
                           "INIT MODEM:...", "ATE0S0=0", "OK", "MODEM:OK"}));
    EXPECT_EQ(finestraModem_.online, (QStringList{"OFF Line !!", "INIT Modem "}));
    EXPECT_EQ(beep_, 1);
    EXPECT_TRUE(modem_->modemInizializzato);
    EXPECT_EQ(driver_->ultimaRispostaModem, QByteArray("OK"));
    EXPECT_EQ(driver_->modemTimeOutTimer.interval(), 500);
    EXPECT_TRUE(driver_->modemTimeOutTimer.isActive());
    EXPECT_EQ(driver_->sogliaRicezione(), 1);
    // The next ticks only test: the modem is set up.
    azzeraModem();
    script_->sequence.clear();
    modem_->tick();
    EXPECT_EQ(sequenza(), (QList<QByteArray>{"<DTR 0>", "AT\r", "<DTR 1>"}));
    EXPECT_TRUE(finestraModem_.online.isEmpty());
    EXPECT_TRUE(erroriRegistrati().isEmpty()) << erroriRegistrati().join(u'\n').toStdString();
}

TEST_F(ModemProvato, AnswersThatAreNotOK) {
    struct Caso {
        const char* nome;
        std::function<QByteArray(const QByteArray&)> risposta;
        bool test;
        // What the next tick writes and shows.
        QList<QByteArray> scritti;
        QStringList online;
    };
    const Caso casi[] = {
        {"silence", [](const QByteArray&) { return QByteArray(); }, false, {"AT\r"}, {}},
        {"error", [](const QByteArray&) { return QByteArrayLiteral("\r\nERROR\r\n"); }, false, {"AT\r"}, {}},
        {"set-up refused",
         [](const QByteArray& c) {
             return c == "AT" ? QByteArrayLiteral("OK\r\n") : QByteArrayLiteral("ERROR\r\n");
         },
         true,
         {"AT\r", "AT\r", "ATE0S0=0\r"},
         {"OFF Line !!", "INIT Modem "}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        apriModem(Config);
        risposta_ = c.risposta;
        const double prima = orologio_;
        EXPECT_EQ(modem_->checkModem(), c.test);
        const double test = orologio_ - prima;
        EXPECT_EQ(finestraModem_.stati.last(),
                  c.test ? QStringLiteral("MODEM:OK") : QStringLiteral("MODEM:ERROR.."));
        EXPECT_FALSE(modem_->initModem());
        EXPECT_EQ(finestraModem_.stati.last(), QStringLiteral("MODEM:ERROR.."));
        EXPECT_FALSE(modem_->modemInizializzato);
        if (!c.test) {
            // The waits run their whole limits: 0.3 s for the test, 2 s for the set-up.
            EXPECT_GT(test, 0.3);
            EXPECT_LT(test, 0.35);
            EXPECT_GT(orologio_ - prima, 0.3 + 0.3 + 2);
            EXPECT_LT(orologio_ - prima, 0.35 + 0.35 + 2.05);
        }
        // A tick after a failed test does not set the modem up; after a good test it does.
        azzeraModem();
        modem_->tick();
        EXPECT_EQ(script_->writes, c.scritti);
        EXPECT_EQ(finestraModem_.online, c.online);
    }
}

TEST_F(ModemProvato, TheWaitEndsAtOKAndCountsAcrossMidnight) {
    apriModem(Config);
    // Answered at the fifth look: the wait ends there. The clock turns to 0 at midnight, and a wait that
    // gets no answer still lasts its 0.3 s.
    Modem::Opzioni o;
    int giri = 0;
    o.secondi = [&] { return orologio_; };
    o.eventi = [&] {
        orologio_ += 0.01;
        if (orologio_ >= 86400)
            orologio_ -= 86400;
        ++giri;
        EXPECT_EQ(driver_->sogliaRicezione(), 0);
        if (giri == 5)
            porta_->feed("OK\r\n");
    };
    Modem m(*driver_, finestraModem_, o);
    EXPECT_EQ(m.attendiRisposta(0.3), QByteArray("OK"));
    EXPECT_EQ(giri, 5);
    EXPECT_EQ(driver_->sogliaRicezione(), 1);
    giri = -1000;
    orologio_ = 86399.9;
    EXPECT_EQ(m.attendiRisposta(0.3), QByteArray());
    EXPECT_GE(giri + 1000, 30);
    EXPECT_LE(giri + 1000, 45);
    // Inside a receive event the guard stays held.
    driver_->impostaSogliaRicezione(0);
    orologio_ = 100;
    m.attendiRisposta(0.05);
    EXPECT_EQ(driver_->sogliaRicezione(), 0);
}

TEST_F(ModemProvato, ACallFromTheRingToItsEnd) {
    apriModem(Config);
    modem_->tick();
    ASSERT_TRUE(modem_->modemInizializzato);
    azzeraModem();
    ricevi("\r\nRING\r\n");
    EXPECT_EQ(script_->written, QByteArray("ATA\r"));
    EXPECT_EQ(driver_->secondiChiamata, 66);
    EXPECT_EQ(finestraModem_.online, QStringList{"Connection"});
    EXPECT_EQ(finestraModem_.stati, (QStringList{"ATA", "MODEM:RING ->ANSWER !!"}));
    EXPECT_EQ(traccia(), QStringLiteral("<=:[RING]\r\n=>:[ATA]\r\n"));
    EXPECT_EQ(driver_->ultimaRispostaModem, QByteArray("RING"));
    // The clock goes on with the interval it had.
    EXPECT_TRUE(driver_->modemTimeOutTimer.isActive());
    EXPECT_EQ(driver_->modemTimeOutTimer.interval(), 500);
    ricevi("\r\nCONNECT 9600\r\n");
    EXPECT_EQ(driver_->secondiChiamata, 66);
    // A second off at each tick, every second, no test meanwhile.
    azzeraModem();
    modem_->tick();
    EXPECT_EQ(finestraModem_.online, QStringList{"On Line: 65 Sec."});
    EXPECT_EQ(driver_->modemTimeOutTimer.interval(), 1000);
    // A terminal's message sets the countdown back to ONLINE.
    ricevi("5HELLO\r");
    EXPECT_EQ(gestore_.ricevuti.size(), 1);
    EXPECT_EQ(driver_->secondiChiamata, 60);
    for (int i = 0; i < 59; ++i)
        modem_->tick();
    EXPECT_EQ(driver_->secondiChiamata, 1);
    EXPECT_EQ(finestraModem_.online.last(), QStringLiteral("On Line: 1 Sec."));
    EXPECT_TRUE(script_->writes.isEmpty());
    // Sixty seconds of silence: the call ends with a new set-up, and the idle test period comes back.
    modem_->tick();
    EXPECT_EQ(driver_->secondiChiamata, 0);
    EXPECT_EQ(finestraModem_.online.mid(finestraModem_.online.size() - 2),
              (QStringList{"OFF Line !!", "INIT Modem "}));
    EXPECT_EQ(script_->writes, (QList<QByteArray>{"AT\r", "ATE0S0=0\r"}));
    EXPECT_EQ(driver_->modemTimeOutTimer.interval(), 500);
}

TEST_F(ModemProvato, TheLinesThatEndACall) {
    for (const QByteArray& linea :
         {QByteArray("\r\nNO CARRIER\r\n"), QByteArray("BUSY\r"), QByteArray("T#SHDN\r")}) {
        SCOPED_TRACE(linea.toStdString());
        apriModem(Config);
        modem_->tick();
        ricevi("\r\nRING\r\n");
        ASSERT_EQ(driver_->secondiChiamata, 66);
        azzeraModem();
        ricevi(linea);
        EXPECT_EQ(driver_->secondiChiamata, 0);
        EXPECT_TRUE(gestore_.ricevuti.isEmpty());
        // The next tick is an idle one: a test, no countdown.
        modem_->tick();
        EXPECT_EQ(script_->writes, QList<QByteArray>{"AT\r"});
        EXPECT_EQ(driver_->modemTimeOutTimer.interval(), 500);
    }
}

TEST_F(ModemProvato, ARingAfterAFailedTestIsNotAnswered) {
    apriModem(Config);
    risposta_ = [](const QByteArray&) { return QByteArray(); };
    modem_->tick();
    azzeraModem();
    risposta_ = [](const QByteArray&) { return QByteArrayLiteral("OK\r\n"); };
    ricevi("RING\r");
    // A new set-up (its test first) and no "ATA".
    EXPECT_EQ(script_->writes, (QList<QByteArray>{"AT\r", "ATE0S0=0\r"}));
    EXPECT_EQ(driver_->secondiChiamata, 0);
    EXPECT_TRUE(modem_->modemInizializzato);
}

TEST_F(ModemProvato, TheCountdownOfALongCallIsHeldAtItsTop) {
    apriModem("INIT=ATE0S0=0\r\nONLINE=32767\r\n");
    modem_->tick();
    azzeraModem();
    ricevi("RING\r");
    EXPECT_EQ(script_->written, QByteArray("ATA\r"));
    EXPECT_EQ(driver_->secondiChiamata, 32767);
    EXPECT_TRUE(erroriRegistrati().isEmpty()) << erroriRegistrati().join(u'\n').toStdString();
}

TEST_F(ModemProvato, TheTestPeriod) {
    struct Caso {
        QByteArray riga;
        bool attivo;
        int intervallo;
    };
    const Caso casi[] = {{"", true, 3000}, {"TRSTMODEM=0\r\n", false, 0}, {"TRSTMODEM=1.25\r\n", true, 1250}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.riga.toStdString());
        apriModem("INIT=ATZ\r\n" + c.riga);
        modem_->tick();
        EXPECT_EQ(driver_->modemTimeOutTimer.isActive(), c.attivo);
        if (c.attivo) {
            EXPECT_EQ(driver_->modemTimeOutTimer.interval(), c.intervallo);
        }
    }
}

TEST_F(ModemProvato, WithoutAModemNothingRuns) {
    apriModem("ONLINE=60\r\n");
    EXPECT_FALSE(driver_->modemTimeOutTimer.isActive());
    EXPECT_EQ(finestra_.modem, 0);
    modem_->tick();
    ricevi("5HELLO\r");
    EXPECT_EQ(driver_->secondiChiamata, 0);
    EXPECT_TRUE(script_->writes.isEmpty());
    EXPECT_FALSE(driver_->modemTimeOutTimer.isActive());
    modem_->mostraApertura(false);
    EXPECT_FALSE(finestraModem_.riquadri);
    EXPECT_EQ(finestraModem_.command, QStringLiteral("ATTIVA Modem"));
    EXPECT_FALSE(finestraModem_.commandAbilitato);
}

TEST_F(ModemProvato, TheSwitchOffAndOn) {
    apriModem(Config);
    modem_->tick();
    azzeraModem();
    modem_->commandModem();
    EXPECT_TRUE(driver_->stringaInit.isEmpty());
    EXPECT_FALSE(driver_->modemTimeOutTimer.isActive());
    EXPECT_FALSE(finestraModem_.riquadri);
    EXPECT_EQ(finestraModem_.command, QStringLiteral("ATTIVA Modem"));
    EXPECT_TRUE(finestraModem_.commandAbilitato);
    EXPECT_EQ(finestraModem_.statoDriver, QStringList{"Modem Disabled"});
    EXPECT_FALSE(modem_->modemInizializzato);
    // Off: no modem traffic, and a terminal's message leaves the countdown alone.
    ricevi("5HELLO\r");
    EXPECT_EQ(driver_->secondiChiamata, 0);
    EXPECT_TRUE(script_->writes.isEmpty());
    // On again: one set-up, the boxes shown, and the clock left off until a ring starts it.
    modem_->commandModem();
    EXPECT_EQ(driver_->stringaInit, QStringLiteral("ATE0S0=0"));
    EXPECT_EQ(script_->writes, (QList<QByteArray>{"AT\r", "ATE0S0=0\r"}));
    EXPECT_TRUE(finestraModem_.riquadri);
    EXPECT_EQ(finestraModem_.command, QStringLiteral("Disattiva Modem"));
    EXPECT_EQ(finestraModem_.statoDriver.last(), QStringLiteral("Modem Enabled"));
    EXPECT_EQ(finestraModem_.stati.last(), QStringLiteral("Init Modem..."));
    EXPECT_FALSE(driver_->modemTimeOutTimer.isActive());
    ricevi("RING\r");
    EXPECT_TRUE(driver_->modemTimeOutTimer.isActive());
    EXPECT_EQ(script_->writes.last(), QByteArray("ATA\r"));
}

TEST_F(ModemProvato, TheEchoKeepsItsLast2000Characters) {
    apriModem(Config);
    QByteArray eco;
    for (int i = 0; i < 5000; ++i)
        eco += static_cast<char>('A' + i % 26);
    // Only the modem reads the port meanwhile, as in its waits.
    driver_->impostaSogliaRicezione(0);
    porta_->feed(eco);
    QByteArray linea;
    EXPECT_FALSE(modem_->rxModem(linea));
    EXPECT_EQ(modem_->eco().size(), 2000);
    EXPECT_EQ(modem_->eco(), QString::fromLatin1(eco.right(2000)));
    EXPECT_EQ(finestraModem_.risp, modem_->eco());
    // The line: a carriage return ends it, line feeds are dropped; the echo holds every byte.
    porta_->feed("\n\r\r");
    EXPECT_TRUE(modem_->rxModem(linea));
    EXPECT_EQ(linea.size(), 5000);
    EXPECT_TRUE(modem_->eco().endsWith(QStringLiteral("\n\r")));
    EXPECT_FALSE(driver_->interCaracterTimer.isActive());
    // The next tick empties the echo.
    driver_->impostaSogliaRicezione(1);
    modem_->tick();
    EXPECT_LT(modem_->eco().size(), 40);
    EXPECT_TRUE(modem_->eco().endsWith(QStringLiteral("OK\r")));
}

TEST_F(ModemProvato, APortThatRefusesDTR) {
    script_->refuseDtr = true;
    apriModem(Config);
    modem_->tick();
    modem_->tick();
    // One line for the opening, the dialogue as ever.
    QStringList righe = erroriRegistrati();
    ASSERT_EQ(righe.size(), 1) << righe.join(u'\n').toStdString();
    EXPECT_TRUE(righe[0].contains(QStringLiteral("KembDrvLite:ModemTimeOutTimer")));
    EXPECT_TRUE(righe[0].contains(QStringLiteral("8010 - Linea DTR rifiutata")));
    EXPECT_EQ(script_->writes, (QList<QByteArray>{"AT\r", "AT\r", "ATE0S0=0\r", "AT\r"}));
    EXPECT_TRUE(modem_->modemInizializzato);
    // A new opening says it once more.
    driver_->closeKemb();
    driver_->openKemb(driver_->fileConfigurazione);
    modem_->tick();
    EXPECT_EQ(erroriRegistrati().size(), 2);
}

TEST_F(ModemProvato, TheClosingRunsOneTick) {
    apriModem(Config);
    modem_->tick();
    ricevi("RING\r");
    ASSERT_EQ(driver_->secondiChiamata, 66);
    azzeraModem();
    script_->sequence.clear();
    driver_->closeKemb();
    // The call's seconds to 0, then an idle tick's test (its DTR drop ends the call), then the port closed.
    EXPECT_EQ(driver_->secondiChiamata, 0);
    EXPECT_EQ(sequenza(), (QList<QByteArray>{"<DTR 0>", "AT\r", "<DTR 1>"}));
    EXPECT_FALSE(porta_->isOpen());
}
