#pragma once

// The updater's HTTP download client: one download at a time over a TCP socket (TLS for an "https://"
// address), straight to the host or through the proxy in force, driven by the socket's events and two timers,
// the body written to a file of the installation's temp folder. It knows the wizard only through
// FinestraScaricamento: the labels, the percentage bar, the two buttons, the message boxes and the steps that
// follow a completed download.

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>

#include <memory>

class QSslSocket;
class QTimer;

namespace tiv::updater {

// The labels of the progress frame, by their names on the wizard.
enum class Etichetta { lblTaille, lblRecu, lblVitesse, lblVitesseM, lblTpasse, lblTRestant };

// The proxy values in force when a connection opens.
struct ValoriProxy {
    bool UsaProxy = false;
    QString IndirizzoProxy;
    quint16 PortaProxy = 0;
};

// What the client needs of the wizard window.
class FinestraScaricamento {
public:
    virtual ~FinestraScaricamento() = default;
    virtual QString PercorsoInstallazione() const = 0; // ends in "/"
    virtual ValoriProxy proxy() const = 0;
    virtual QString TextUrl() const = 0;
    // A label's caption; `subito` asks for the label to be repainted at once.
    virtual void etichetta(Etichetta quale, const QString& testo, bool subito) = 0;
    virtual QSize dimensionePicture1() const = 0;
    virtual void Picture1(const QImage& figura) = 0;
    // Enabled states of "Scarica" (`CmdScaricaFile`) and "&Stop" (`CmdStop`).
    virtual void pulsanti(bool scarica, bool stop) = 0;
    // A message box: text and the platform's flags (buttons + icon).
    virtual void messaggio(const QString& testo, int flags) = 0;
    // What the running download is for: 1 the update list, 2 an update file, anything else nothing.
    virtual int ModoScaricamento() const = 0;
    // After the update list arrived (download for `ModoScaricamento` 1).
    virtual void ApriFileLista() = 0;
    // After an update file arrived (`ModoScaricamento` 2): the current entry of `List3`, the extraction of
    // an archive into a folder, the flag of the model database and the next download.
    virtual QString voceCorrente() const = 0;
    virtual bool EstraiArchivio(const QString& archivio, const QString& destinazione) = 0;
    // The archive of the shell's installer (UpdaraS.exe, PatchUpdate.exe), kept whole: the window stages it
    // for the commit, which alone puts it where the shell looks. False when it could not be staged.
    virtual bool TieniArchivio(const QString& archivio) = 0;
    virtual void impostaModelloScaricato() = 0;
    virtual void RicercaAggiornamenti() = 0;
    // A download abandoned on a failure (not by "&Stop"), after its message: nothing follows it.
    virtual void scaricamentoFallito(const QString& motivo) { Q_UNUSED(motivo); }
};

// A monotonic clock in milliseconds; the tests give one of their own.
class Orologio {
public:
    virtual ~Orologio() = default;
    virtual qint64 millisecondi() const = 0;
};

class OrologioMonotono : public Orologio {
public:
    OrologioMonotono() { partenza_.start(); }
    qint64 millisecondi() const override { return partenza_.elapsed(); }

private:
    QElapsedTimer partenza_;
};

struct ImpostazioniClient {
    int intervalloPercentMs = 10;   // `Timer_Percent`
    int intervalloSecondeMs = 1000; // `Timer_Seconde`
    int LimiteSecondi = 60;         // ticks of `Timer_Seconde` without data before a download is abandoned
    // The window's own timers, when it has them (their intervals are set from the two above); the client's
    // own otherwise. They must outlive the client.
    QTimer* Timer_Percent = nullptr;
    QTimer* Timer_Seconde = nullptr;
    // Authorities trusted besides the system's own; the program gives none.
    QList<QSslCertificate> autoritàAggiunte;
};

class ClientScaricamento : public QObject {
    Q_OBJECT
public:
    ClientScaricamento(FinestraScaricamento& finestra, std::shared_ptr<Orologio> orologio,
                       ImpostazioniClient impostazioni = {}, QObject* parent = nullptr);
    ~ClientScaricamento() override;

    // The click of "Scarica": downloads the address in `TextUrl`.
    void CmdScaricaFile_Click();
    // Opens the connection for `HostUrl`, `PercorsoUrl` and `NomeFile` (and `Https`) and starts the timers.
    void ApriConnessione();
    // Closes the socket and returns the controls to the idle state.
    void ArrestaConnessione();
    // "&Stop", and the wizard's "Interrompi": the download is abandoned without a word.
    void CmdStop_Click();
    // What follows a completed download, by `ModoScaricamento`: the list reading (1), or the time stamp, the
    // extraction and the next download of an update file (2).
    void PassoCompletamento();

    // The timers' routines, run by the timers and callable by the tests.
    void Timer_Percent();
    void Timer_Seconde();

    bool inCorso() const; // a connection is open or a timer runs
    bool timerAttivi() const;

    // Download state, shared with the wizard's steps that start the downloads.
    QString HostUrl;
    QString PercorsoUrl;
    QString NomeFile;
    bool Https = false;
    bool IntestazioneRicevuta = false;
    qint64 PosizioneFile = 0;
    qint64 DimensioneTotale = 0;
    qint64 OraInizio = 0; // clock milliseconds at which the header arrived
    qint64 ByteUltimoSecondo = 0;
    int Ore = 0;
    int Minuti = 0;
    int Secondi = 0;
    int TickSenzaDati = 0;
    int LimiteSecondi = 60;
    int Percentuale = 0;

private:
    enum class Fase { Inattivo, Connessione, Tunnel, Handshake, Intestazione, Corpo };

    void connesso();
    void cifrato();
    void datiArrivati();
    void erroreSocket();
    void inviaRichiesta();
    // The end of the header gathered so far, -1 while it is not whole (or after it ran too long).
    qsizetype intestazioneIntera();
    void leggiTunnel();
    void leggiIntestazione();
    void scrivi(const char* dati, qint64 lunghezza);
    void abbandona(const QString& testo, int flags);
    void completa();
    QString rispostaNonValida(const QByteArray& intestazione);

    FinestraScaricamento& finestra_;
    std::shared_ptr<Orologio> orologio_;
    QList<QSslCertificate> autoritàAggiunte_;
    QSslSocket* socket_;
    QTimer* timerPercent_;
    QTimer* timerSeconde_;
    QFile file_;
    QByteArray ricevuto_; // the header (or the tunnel's answer) gathered so far
    QByteArray bloccoCorpo_;
    Fase fase_ = Fase::Inattivo;
    bool proxy_ = false;
    QString hostConnessione_;
    quint16 portaConnessione_ = 0;
};

} // namespace tiv::updater
