/*
 * Carries on the modem's command dialogue over the driver's serial port and keeps its window boxes
 * up to date. A command goes out through inviaModem; attendiRisposta then repeats rxModem, which
 * takes lines from the driver's receive queue, until "OK" or the time limit. The timer's tick
 * either counts a call down or tests the modem, and sets it up again when needed. The driver holds
 * the shared state: an empty stringaInit means that the modem is off, and secondiChiamata above 0
 * that a call is on. Port failures are logged, so a failed exchange shows itself as a missing
 * "OK".
 */
#include "collector/link/modem.h"

#include "collector/link/driverkemb.h"
#include "platform/sys/error.h"

#include <QCoreApplication>
#include <QThread>
#include <QTime>

namespace tiv::collector {

namespace {

const QString CRLF = QStringLiteral("\r\n");

double secondiDiSistema() {
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

void eventiDiSistema() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // A breath between two looks at the port, so that the wait does not spin the processor.
    QThread::usleep(500);
}

} // namespace

// The driver and the window are kept by reference and must outlive this object, whose destructor
// still calls the driver.
Modem::Modem(DriverKemb& driver, FinestraModem& finestra, Opzioni opzioni)
    : driver_(driver)
    , finestra_(finestra)
    , opzioni_(std::move(opzioni)) {
    if (!opzioni_.secondi)
        opzioni_.secondi = secondiDiSistema;
    if (!opzioni_.eventi)
        opzioni_.eventi = eventiDiSistema;
    // Qt's default coarse timer may be off by some 5 percent; the call countdown lives on
    // one-second ticks.
    driver_.modemTimeOutTimer.setTimerType(Qt::PreciseTimer);
    connect(&driver_.modemTimeOutTimer, &QTimer::timeout, this, &Modem::tick);
    driver_.impostaModem(this);
}

Modem::~Modem() {
    driver_.impostaModem(nullptr);
}

// Runs one step and turns its failure into a log line, so the caller goes on with its next step.
// What follows the throw inside the same step is skipped, which is why independent actions are
// wrapped separately. An exception without a number of its own is logged as 5.
void Modem::passo(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        driver_.logErrore(DriverKemb::RoutineInvio, e.number(), e.description());
    } catch (const std::exception& e) {
        driver_.logErrore(DriverKemb::RoutineInvio, 5, QString::fromLocal8Bit(e.what()));
    }
}

void Modem::dtr(bool alto) {
    try {
        serial::SerialPort* porta = driver_.porta();
        if (!porta)
            throw Error(serial::err::NotOpen, QStringLiteral("Porta chiusa (DTR)"));
        porta->setDtr(alto);
    } catch (const Error& e) {
        // A port without the line (a pseudo-terminal) is still the modem's port: said once per opening.
        if (dtrRifiutato_)
            return;
        dtrRifiutato_ = true;
        driver_.logErrore(DriverKemb::RoutineInvio, e.number(), e.description());
    }
}

// Clearing modemInizializzato makes the next tick that gets an "OK" send the set-up text again;
// clearing dtrRifiutato_ lets a DTR failure be logged once more.
void Modem::aperturaModem(DriverKemb&) {
    modemInizializzato = false;
    dtrRifiutato_ = false;
}

void Modem::mostraEco() {
    finestra_.impostaModemRisp(eco_);
}

void Modem::svuotaEco() {
    eco_.clear();
    mostraEco();
}

// Sends the command with a closing CR and does not wait for an answer. The steps are independent:
// after a failed write the trace and the status box still show the command.
void Modem::inviaModem(const QByteArray& comando) {
    passo([&] {
        serial::SerialPort* porta = driver_.porta();
        if (!porta)
            throw Error(serial::err::NotOpen, QStringLiteral("Porta chiusa"));
        porta->write(comando + '\r');
    });
    // Bytes already waiting at the port are handed to the driver's queue, where rxModem looks for
    // its lines.
    passo([&] {
        serial::SerialPort* porta = driver_.porta();
        if (porta && porta->inputCount() > 0)
            driver_.accoda(porta->readAll());
    });
    passo([&] { driver_.sendMessage(QStringLiteral("=>:[") + QString::fromLatin1(comando) + u']' + CRLF); });
    finestra_.impostaModemStato(QString::fromLatin1(comando));
}

// Takes at most one line per call; bytes after its CR stay in the queue, and an unfinished line
// stays in linea_ for the next call. With "\r\nOK\r\n" the first CR is skipped because linea_ is
// empty, the LF is dropped, and the second CR completes "OK". The last LF is dropped by the next
// call.
bool Modem::rxModem(QByteArray& linea) {
    passo([&] {
        serial::SerialPort* porta = driver_.porta();
        if (porta && porta->inputCount() > 0) {
            driver_.accoda(porta->readAll());
            driver_.interCaracterTimer.start(driver_.tempoInterCarattere);
        }
    });
    bool completa = false;
    const qsizetype inizio = driver_.letturaCoda;
    while (driver_.letturaCoda < driver_.codaRicezione.size()) {
        const char b = driver_.codaRicezione[driver_.letturaCoda++];
        if (b == '\r') {
            if (linea_.isEmpty())
                continue;
            completa = true;
            break;
        }
        if (b != '\n')
            linea_ += b;
    }
    // The echo shows the raw bytes this call consumed, CR and LF included. Only the last
    // EcoMassima characters are kept: at 2100 the oldest 100 go.
    if (driver_.letturaCoda > inizio) {
        eco_ += QString::fromLatin1(driver_.codaRicezione.constData() + inizio, driver_.letturaCoda - inizio);
        if (eco_.size() > EcoMassima)
            eco_.remove(0, eco_.size() - EcoMassima);
        mostraEco();
    }
    if (!completa)
        return false;
    linea = std::exchange(linea_, {});
    passo([&] { driver_.sendMessage(QStringLiteral("<=:[") + QString::fromLatin1(linea) + u']' + CRLF); });
    finestra_.impostaModemStato(QString::fromLatin1(linea));
    driver_.interCaracterTimer.stop();
    return true;
}

// Each round overwrites the answer, with an empty one when no line is complete, so a reply other
// than "OK" is returned only if the last round read it. Callers should compare with "OK" and not
// expect the modem's error text.
QByteArray Modem::attendiRisposta(double limite) {
    // Only this wait reads the port meanwhile: the receive event stays held off, as it was inside one.
    const int soglia = driver_.sogliaRicezione();
    driver_.impostaSogliaRicezione(0);
    QByteArray risposta;
    // Events already pending run before the clock is read, so they do not use up the limit.
    opzioni_.eventi();
    double inizio = opzioni_.secondi();
    for (;;) {
        const double adesso = opzioni_.secondi();
        if (adesso - inizio > limite)
            break;
        opzioni_.eventi();
        QByteArray linea;
        risposta = rxModem(linea) ? linea : QByteArray();
        if (risposta == "OK")
            break;
        // The clock went back past midnight: the wait counts from now.
        const double dopo = opzioni_.secondi();
        if (dopo < inizio)
            inizio = dopo;
    }
    // A threshold that was already 0 stays 0, so a wait started inside another does not turn the
    // receive event back on too early.
    driver_.impostaSogliaRicezione(soglia == 0 ? 0 : 1);
    return risposta;
}

// DTR is held low during the test and raised again whatever the outcome. A modem that echoes
// commands returns "AT" first; the wait passes over it and goes on to "OK".
bool Modem::checkModem() {
    finestra_.impostaModemStato(QStringLiteral("TEST MODEM:..."));
    dtr(false);
    inviaModem(QByteArrayLiteral("AT"));
    driver_.ultimaRispostaModem = attendiRisposta(0.3);
    dtr(true);
    if (driver_.ultimaRispostaModem == "OK") {
        finestra_.impostaModemStato(QStringLiteral("MODEM:OK"));
        return true;
    }
    finestra_.impostaModemStato(QStringLiteral("MODEM:ERROR.."));
    return false;
}

bool Modem::initModem() {
    // The result is not used: the set-up text is sent in either case, and its own answer decides.
    // The call does leave the "AT" answer in ultimaRispostaModem.
    checkModem();
    finestra_.impostaModemStato(QStringLiteral("INIT MODEM:..."));
    passo([&] {
        driver_.sendMessage(QStringLiteral("------------------ Init Modem: begin..----------------------") +
                            CRLF);
    });
    dtr(false);
    inviaModem(driver_.stringaInit.toLatin1());
    const QByteArray risposta = attendiRisposta(2);
    dtr(true);
    passo([&] {
        driver_.sendMessage(QStringLiteral("------------------ Init Modem: ..end..----------------------") +
                            CRLF);
    });
    finestra_.impostaModemOnline(QStringLiteral("INIT Modem "));
    driver_.beep();
    // Ends any countdown, so the next tick tests the modem instead of counting.
    driver_.secondiChiamata = 0;
    if (risposta == "OK") {
        finestra_.impostaModemStato(QStringLiteral("MODEM:OK"));
        modemInizializzato = true;
        return true;
    }
    finestra_.impostaModemStato(QStringLiteral("MODEM:ERROR.."));
    modemInizializzato = false;
    return false;
}

void Modem::rispondiChiamata(DriverKemb&) {
    finestra_.impostaModemOnline(QStringLiteral("Connection"));
    inviaModem(QByteArrayLiteral("ATA"));
    finestra_.impostaModemStato(QStringLiteral("MODEM:RING ->ANSWER !!"));
}

void Modem::tick() {
    QTimer& timer = driver_.modemTimeOutTimer;
    passo([&] {
        // Stopped first, because the waits below run the event loop and a timeout delivered there
        // would start a second dialogue inside this one. Each path that wants another tick starts
        // the timer again.
        timer.stop();
        svuotaEco();
    });
    if (driver_.stringaInit.isEmpty())
        return;
    // With 3 seconds left, two ticks show 2 and 1 and come back after a second; the third reaches
    // 0 and sets the modem up again.
    if (driver_.secondiChiamata > 0) {
        --driver_.secondiChiamata;
        if (driver_.secondiChiamata > 0) {
            finestra_.impostaModemOnline(QStringLiteral("On Line: ") +
                                         QString::number(driver_.secondiChiamata) + QStringLiteral(" Sec."));
            timer.start(1000);
            return;
        }
        finestra_.impostaModemOnline(QStringLiteral("OFF Line !!"));
        initModem();
    } else if (!checkModem()) {
        // Forgetting the set-up makes the first successful test after a silence run initModem, as
        // a modem switched off and on needs.
        modemInizializzato = false;
    } else if (!modemInizializzato) {
        finestra_.impostaModemOnline(QStringLiteral("OFF Line !!"));
        initModem();
    }
    // A period of 0 or less leaves the timer stopped, and with it the idle test.
    if (driver_.periodoTestModem > 0)
        timer.start(driver_.periodoTestModem);
}

void Modem::mostraApertura(bool conModem) {
    finestra_.mostraRiquadriModem(conModem);
    if (conModem) {
        finestra_.impostaCommandModem(QStringLiteral("Disattiva Modem"), true);
        finestra_.impostaStatoDriver(QStringLiteral("Modem Enabled"));
        finestra_.impostaModemStato(QStringLiteral("Init Modem..."));
    } else {
        finestra_.impostaCommandModem(QStringLiteral("ATTIVA Modem"), false);
    }
}

// Toggles on stringaInit itself: emptying it switches the modem off, reading it back from the
// settings switches it on. A failed or empty read leaves it empty, and the check after the toggle
// then takes the path for a modem that is off.
void Modem::commandModem() {
    driver_.ultimaRispostaModem.clear();
    if (!driver_.stringaInit.isEmpty()) {
        finestra_.impostaCommandModem(QStringLiteral("ATTIVA Modem"), true);
        driver_.stringaInit.clear();
    } else {
        finestra_.impostaCommandModem(QStringLiteral("Disattiva Modem"), true);
        passo([&] { driver_.stringaInit = driver_.gestSetupRda(QStringLiteral("INIT")); });
    }
    if (driver_.stringaInit.isEmpty()) {
        driver_.modemTimeOutTimer.stop();
        finestra_.mostraRiquadriModem(false);
        finestra_.impostaStatoDriver(QStringLiteral("Modem Disabled"));
        modemInizializzato = false;
        return;
    }
    // The periodic test resumes with the next call, whose ring starts the clock.
    initModem();
    finestra_.mostraRiquadriModem(true);
    finestra_.impostaStatoDriver(QStringLiteral("Modem Enabled"));
    finestra_.impostaModemStato(QStringLiteral("Init Modem..."));
}

} // namespace tiv::collector
