#pragma once

// The link to the concentrators and terminals without its window: opening and closing the link and the serial
// port, the configuration lookups, the trace and its switch, the error log, the status table and the values
// that the opening sets for the other driver routines. The driver window hands in what only a window can do.

#include "collector/link/registri.h"
#include "collector/link/statoterminali.h"
#include "collector/link/traccia.h"
#include "platform/serial/serialport.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

namespace tiv::collector {

// What the link asks of the driver's window.
class FinestraDriver {
public:
    virtual ~FinestraDriver() = default;
    // `txtComSetting`.
    virtual QString comSetting() const = 0;
    virtual void impostaComSetting(const QString& testo) = 0;
    // `Status`.
    virtual void impostaStato(const QString& testo) = 0;
    // The caption of "Log &On/Off" after the trace switch ("LOG ON", "LOG OFF").
    virtual void impostaPulsanteLog(const QString& testo) = 0;
    // "&Program" enabled or not.
    virtual void abilitaProgram(bool abilitato) = 0;
    // With a modem the modem boxes show; without one they hide and the modem button is disabled.
    virtual void impostaModem(bool conModem) = 0;
    // Empties the last modem answer.
    virtual void svuotaRispostaModem() = 0;
    // A message box (text, the platform's flags); the answer.
    virtual int messaggio(const QString& testo, int flags) = 0;
    // Unloads the driver window (the fatal paths, before the collector ends).
    virtual void scarica() = 0;
};

class DriverKemb : public QObject {
    Q_OBJECT
public:
    struct Opzioni {
        QString cartella;          // the program folder: the working folder of every relative name
        serial::PortFactory porte; // the serial ports
        Orologio orologio;         // the clock of the logs and the trace
        // Starts a program of the working folder (in a normal window).
        std::function<void(const QString& programma)> avvia;
        // Ends the collector at once with the exit code; nothing of the link runs after it.
        std::function<void(int codice)> termina;
    };
    // The options not given take the real port, clock, process start and exit.
    DriverKemb(Opzioni opzioni, FinestraDriver& finestra);
    ~DriverKemb() override;

    static inline const QString RoutineApertura = QStringLiteral("KembDrvLite:OpenKemb");

    // The driver window's loading: the configuration name ("Config.rda" when empty), the opening, "Vosko
    // :OK".
    void carica();
    void openKemb(const QString& fileConfigurazione);
    void closeKemb();
    void openSer(int porta, const QString& impostazioni);
    void closeSer();
    // The trace file switch ("Log &On/Off").
    void interruttoreTraccia();

    // Lookups in the configuration file of the last opening.
    QString gestSetupRda(const QString& chiave) const;
    // One line of `LogErr.Log`.
    void logErrore(const QString& routine, int numero, const QString& descrizione) const;
    // One entry of the application log (errors go to the caller).
    void scriviLog(const QString& messaggio, const QString& dettaglio = {},
                   const QString& dettaglio2 = {}) const;
    void sendMessage(const QString& messaggio);

    QString fileConfigurazione;
    StatoTerminali statoTerminali;
    Traccia& traccia() { return traccia_; }
    const Traccia& traccia() const { return traccia_; }
    const QString& cartella() const { return opzioni_.cartella; }
    serial::SerialPort* porta() const { return porta_.get(); }
    // True once a fatal path has ended the collector (only a test's exit returns).
    bool terminato() const { return terminato_; }

    // Values of the opening.
    QString fileUsato; // the configuration file name of the last opening
    qint16 modoStx = 0;
    qint16 tempoInterCarattere = 0; // ms
    qint16 tempoPolling = 0;
    qint16 tempoNuovoPolling = 0;
    qint16 tempoRipetiPolling = 0;
    qint32 ritardoTx = 0;
    qint16 saltaTerminale = 0;
    qint16 secondiOnline = 0;
    qint32 periodoTestModem = 0; // ms
    QString programmaRing;
    QString stringaInit;
    qint16 portaSeriale = 0;
    QString impostazioniSeriale;
    QString sepCampi, rispostaOK, rispostaNAK, rispostaNulla;
    QString escControllo, escAlto, escEsteso;
    QString fineRiga;
    // The receiver's state (started by the serial opening).
    int statoRicezione = 0;
    QByteArray codaRicezione;
    QString messaggioInAssemblaggio;

    QTimer pollingTimer;
    QTimer interCaracterTimer;
    QTimer modemTimeOutTimer;

private:
    // One step of the opening: a failure is logged under the opening's name and the next step runs.
    void passo(const std::function<void()>& f);
    void fileProgramma(const QString& valore);
    void fatale(int codice);

    Opzioni opzioni_;
    FinestraDriver& finestra_;
    Traccia traccia_;
    std::unique_ptr<serial::SerialPort> porta_;
    bool terminato_ = false;
    bool rtsRifiutato_ = false;
};

} // namespace tiv::collector
