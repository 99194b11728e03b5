#pragma once

// The download of a flash image into a terminal in its bootstrap mode, without widgets: a state machine that
// the port's bytes and its timers drive (link test, flash identification, erase, programming with the
// optional read-back, start of the new program and its RAM blanking).

#include "collector/link/immagineflash.h"
#include "platform/serial/serialport.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

namespace tiv::collector {

class ScaricatoreFlash : public QObject {
    Q_OBJECT
public:
    // Reply codes of the bootstrap.
    static constexpr int Ready = 16;
    static constexpr int Ack = 20;
    static constexpr int Nack = 21;
    static constexpr int Wait = 22;
    static constexpr int Nessuna = -1;

    struct Opzioni {
        bool verifica = false; // `CheckedVerify`
        int passiTest = 3;     // `LOOPTESTAFFORDABILITY` (below 3: 3)
        // How long the waits for READY go on without one.
        int attesaProntoMs = 30000;
        // `ScriviStato`; `ScriviTraccia`; a message box (OK only); the beep.
        std::function<void(const QString&)> stato;
        std::function<void(const QString&)> traccia;
        std::function<void(const QString&)> messaggio;
        std::function<void()> beep;
        // The status box emptied to its first text.
        std::function<void(const QString&)> impostaStato;
    };

    ScaricatoreFlash(serial::SerialPort& porta, const ImmagineFlash& immagine, Opzioni opzioni);

    // `ProgrammaFlash`, started; `finito` reports its end.
    void avvia();
    // `NomeRisposta`.
    static QString nomeRisposta(int codice);
    static int dimezza(int n);

    int dimensioneBlocco() const { return dimensioneBlocco_; }
    int tentativiTest() const { return tentativi_; }

signals:
    void finito(bool riuscito);

private:
    using Passo = std::function<void()>;
    using Gestore = std::function<void(int)>;

    // `RiceviRisposta`: `g` gets the next byte, or -1 after one second without one.
    void leggi(Gestore g);
    void ricevuti();
    void consegna();
    void scadenza();
    void invia(const QByteArray& testo);
    void inviaBlocchi(const QByteArray& testo);
    void mostra(const QString& testo);
    void fallisci(const QString& testo = {});
    void termina(bool riuscito);

    void sincronizza(Passo dopo);
    void attendiReady(Passo dopo, bool drena);
    void attendiPronto(Passo dopo);
    void provaLink();
    void identifica();
    void cancella();
    void programmaBlocco();
    void verifica(qint64 o, qint64 l, qint64 i);
    void avanza(bool verificato);
    void blanking(int letti);

    serial::SerialPort& porta_;
    const ImmagineFlash& immagine_;
    Opzioni opzioni_;
    QTimer silenzio_;
    QByteArray buffer_;
    Gestore gestore_;
    bool inConsegna_ = false;
    bool verificando_ = false;
    bool finito_ = false;
    QByteArray modello_;
    int dimensioneBlocco_ = 256;
    int successi_ = 0;
    int tentativi_ = 0;
    int cancellazioni_ = 0;
    int risposte_ = 0;
    QElapsedTimer parola_;
    qint64 p_ = 1;
    int ultimaPercentuale_ = 0;
    int maker_ = 0;
};

} // namespace tiv::collector
