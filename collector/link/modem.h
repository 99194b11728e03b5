#pragma once

// The dial-in modem on the link's serial port, without its window: the command dialogue ("AT", the set-up
// text, "ATA"), its bounded answer waits, the modem's clock that tests it while idle and counts a call's
// seconds down, and the switch that turns it off and on. The link's values (`StringaInit`, `SecondiOnLine`,
// the last answer, the test period) live on the driver; the modem keeps what is its own.

#include "collector/link/ricezione.h"

#include <QObject>
#include <QString>

#include <functional>

namespace tiv::collector {

// The "Modem:" frame of the driver window, and the status box that shares its place.
class FinestraModem {
public:
    virtual ~FinestraModem() = default;
    // `Modem`, `ModemRisp` and `txtModemOnline` shown, `Status` at half height beside `Modem`; or the three
    // hidden and `Status` at its full height.
    virtual void mostraRiquadriModem(bool mostra) = 0;
    // `CommandModem`: its caption and whether it can be pressed.
    virtual void impostaCommandModem(const QString& testo, bool abilitato) = 0;
    // `Modem`: the last command or answer.
    virtual void impostaModemStato(const QString& testo) = 0;
    // `ModemRisp`: the modem's raw bytes.
    virtual void impostaModemRisp(const QString& testo) = 0;
    // `txtModemOnline`: the call indicator.
    virtual void impostaModemOnline(const QString& testo) = 0;
    // `Status`.
    virtual void impostaStatoDriver(const QString& testo) = 0;
};

class Modem : public QObject, public ModemDriver {
    Q_OBJECT
public:
    struct Opzioni {
        // Seconds since midnight, as the platform's timer counts them (the real clock when not given).
        std::function<double()> secondi;
        // Lets the pending events run (the application's event loop when not given).
        std::function<void()> eventi;
    };
    // Installs itself on the driver and takes its `ModemTimeOutTimer`.
    Modem(DriverKemb& driver, FinestraModem& finestra, Opzioni opzioni = {});
    ~Modem() override;

    static constexpr int EcoMassima = 2000;

    // ModemDriver.
    bool checkModem(DriverKemb&) override { return checkModem(); }
    bool initModem(DriverKemb&) override { return initModem(); }
    void inviaModem(DriverKemb&, const QByteArray& comando) override { inviaModem(comando); }
    void aperturaModem(DriverKemb&) override;
    void modemTimeOutTimer(DriverKemb&) override { tick(); }
    void rispondiChiamata(DriverKemb&) override;

    bool checkModem();
    bool initModem();
    void inviaModem(const QByteArray& comando);
    // One complete line of the modem, or false when the bytes received so far hold none.
    bool rxModem(QByteArray& linea);
    // Waits at most `limite` seconds for the answer "OK", the receive events held off; the answer read last.
    QByteArray attendiRisposta(double limite);
    // The tick of `ModemTimeOutTimer`.
    void tick();
    // The button `CommandModem`.
    void commandModem();
    // The window as a link opening leaves it, with a modem or without one.
    void mostraApertura(bool conModem);
    void svuotaEco();

    bool modemInizializzato = false; // `ModemInizializzato`
    const QString& eco() const { return eco_; }

private:
    void passo(const std::function<void()>& f);
    void dtr(bool alto);
    void mostraEco();

    DriverKemb& driver_;
    FinestraModem& finestra_;
    Opzioni opzioni_;
    QByteArray linea_; // the modem's line being read
    QString eco_;      // `ModemRisp`
    bool dtrRifiutato_ = false;
};

} // namespace tiv::collector
