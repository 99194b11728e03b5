#pragma once

// The link to the concentrators and terminals without its window: opening and closing the link and the serial
// port, the configuration lookups, the trace and its switch, the error log, the status table and the values
// that the opening sets for the other driver routines. The driver window hands in what only a window can do.

#include "collector/link/registri.h"
#include "collector/link/ricezione.h"
#include "collector/link/statoterminali.h"
#include "collector/link/traccia.h"
#include "platform/serial/serialport.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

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
    // A message box (text, the platform's flags, the title; none: the program's); the answer.
    virtual int messaggio(const QString& testo, int flags, const QString& titolo = {}) = 0;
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
        // The beep of the driver (none by default here; the driver window gives the desktop's).
        std::function<void()> beep;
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
    // After the link opened again: "SEND RESET", "/RESET" to every device and, with a modem, its check and
    // its initialisation.
    void inviaReset();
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

    // Sending (the frames of every framing mode).
    static inline const QString RoutineInvio = QStringLiteral("KembDrvLite:ModemTimeOutTimer");
    static inline const QString RoutinePolling = QStringLiteral("KembDrvLite:TxKembNet");
    static inline const QString RoutineRicezione = QStringLiteral("KembDrvLite:OnComm");
    // The text to terminal `terminale` (-1 the concentrator), its address prefix first.
    void txKemb(int terminale, const QByteArray& testo);
    // A text that starts with its address prefix, framed by `ModoStx`, sent and traced.
    void inviaTrama(const QByteArray& testo);
    // One frame of the polling protocol; data only with mode 0. The receive queue is emptied after it.
    void txKembNet(int terminale, int modo, const QByteArray& messaggio);
    // The pause between two bytes of a polling frame: one microsecond per pass.
    static void ritardoCaratteri(qint32 passi);

    // Receiving.
    // The port's receive event: drains the port and hands on every complete message.
    void onComm();
    // The next message for the request handler: true with `terminale` and `campi` set.
    bool rxKemb(int& terminale, CampiMessaggio& campi);
    // One complete text from the receive queue (the port's waiting bytes appended first).
    bool rxSerial(QByteArray& testo);
    // What RxKEMB makes of one complete text.
    enum class Esito { Ancora, Nessuno, Pronto };
    Esito esaminaTesto(QByteArray testo, int& terminale, CampiMessaggio& campi);
    // The inter-character time-out.
    void timeoutInterCarattere();
    // Runs `f` once the receive handling in progress has returned (at once when none is), the receive
    // events held off until it has run: closing and reopening the port never happens inside its own read.
    void eseguiFuoriRicezione(std::function<void()> f);
    // The port's receive threshold: 0 holds the receive event off (while one is handled, and in the modem's
    // wait loops), 1 lets it run.
    int sogliaRicezione() const { return sogliaRicezione_; }
    void impostaSogliaRicezione(int soglia) { sogliaRicezione_ = soglia; }
    void impostaComandiDriver(ComandiDriver* c) { comandi_ = c; }
    void impostaGestoreRichieste(GestoreRichieste* g) { gestore_ = g; }
    void impostaModem(ModemDriver* m) { modem_ = m; }
    void beep() const;

    // The polling cycle.
    void tickPolling();
    void terminaleSuccessivo();
    void invertiToggle();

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
    // `CodaRx`: the bytes read and not yet examined are those from `letturaCoda` on.
    QByteArray codaRicezione;
    qsizetype letturaCoda = 0;
    qsizetype inCoda() const { return codaRicezione.size() - letturaCoda; }
    void svuotaCoda();
    void accoda(const QByteArray& bytes);
    QByteArray messaggioInAssemblaggio; // `MessaggioRx`
    quint8 xorRx = 0;
    quint8 modoRx = 0;
    int lunghezzaRx = 0;
    quint8 sommaRx = 0;
    quint8 sommaRicevuta = 0;
    int campiChiusi = 0;        // the closed field count of the last terminal message
    qint16 secondiChiamata = 0; // `SecondiOnLine`: seconds left of the current modem call
    QByteArray ultimaRispostaModem;
    // The polling cycle.
    qint16 terminaleCorrente = 0;
    std::array<qint16, NumeroTerminali> toggleTerminali{};
    bool attesaRisposta = false;
    qint16 tentativiPolling = 0;
    qint16 contaPolling = 0;

    QTimer pollingTimer;
    QTimer interCaracterTimer;
    QTimer modemTimeOutTimer;
    // Reads the port's pin-out lines while the port is open (the port raises no event for them).
    QTimer lineeTimer;

private:
    // One step of the opening: a failure is logged under the opening's name and the next step runs.
    void passo(const std::function<void()>& f);
    void fileProgramma(const QString& valore);
    void fatale(int codice);
    void collegaPorta();
    void controllaLinee();
    void erroreDiPorta(int numero, const QString& descrizione);
    void statoSeriale(const QString& testo);
    void eseguiRinviati();
    void ring();
    void fineTramaPolling(quint8 c, QByteArray& testo, bool& completo);
    void logga(const QString& routine, const std::function<void()>& f);

    Opzioni opzioni_;
    FinestraDriver& finestra_;
    Traccia traccia_;
    std::unique_ptr<serial::SerialPort> porta_;
    bool terminato_ = false;
    bool rtsRifiutato_ = false;
    int sogliaRicezione_ = 1; // the port's receive threshold: 0 while a receive event is handled
    bool dentroRicezione_ = false;
    std::vector<std::function<void()>> rinviati_;
    ComandiDriver* comandi_ = nullptr;
    GestoreRichieste* gestore_ = nullptr;
    ModemDriver* modem_ = nullptr;
    serial::PinLines linee_;
    bool erroreMostrato_ = false;
    bool riaperturaFallita_ = false; // the port did not open again at the polling cycle's last wrap
};

} // namespace tiv::collector
