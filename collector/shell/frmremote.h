#pragma once

// The two windows of the remote link, one step machine: `FrmConnessione` "Connessione al sistema remoto"
// (probe, command link, the remote export's wait, the download) and `FrmScaricoRemoto` "Scarico dati remoto"
// (probe, the upload, command link, the remote import's wait). A transfer runs in a worker thread; the step
// machine goes on when it has ended, so no tick starts during a transfer.

#include "collector/link/registri.h"
#include "collector/shell/collegamentoremoto.h"
#include "collector/shell/ftpremoto.h"

#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;
class QTimer;

namespace tiv::collector {

struct OpzioniRemote {
    QString cartella;      // the program folder
    QString installazione; // PercorsoInstallazione
    // The address and port boxes of frmConfig.
    std::function<QString()> indirizzo;
    std::function<QString()> porta;
    Orologio orologio;
    // Ends the program with the status; by default at once.
    std::function<void(int)> termina;
    // Where the test build reaches its own servers: the probe's address (default from the setting), the FTP
    // port and the certificates trusted.
    QString indirizzoSonda;
    quint16 portaFtp = 21;
    QString certificatiFtp;
    // The step timers, in milliseconds.
    int passoMs = 500;
    int comandoMs = 2000;
    int attesaMs = 15000;
};

class FinestraRemota : public QDialog {
    Q_OBJECT
public:
    enum class Tipo { Scarico, Invio };
    FinestraRemota(Tipo tipo, OpzioniRemote opzioni, QWidget* parent = nullptr);
    ~FinestraRemota() override;

    int Passo() const { return passo_; }
    const QString& TestoErrori() const { return testoErrori_; }

private:
    void Timer1_Timer();
    void Timer3_Timer();
    void Timer2_Timer();
    void inizio(int indice);
    void fine();
    void trasferisci();
    // Opens the command link; Timer3 sends the command.
    void comando();
    void registra(const QString& messaggio, const QString& dettaglio, const QString& dettaglio2 = {}) const;
    AccessoFtp accesso() const;

    Tipo tipo_;
    OpzioniRemote opzioni_;
    int passo_ = 0;
    QString testoErrori_;
    QString text1_;
    QLabel* etichette_[5] = {};
    QProgressBar* bar1_ = nullptr;
    QTimer* timer1_;
    QTimer* timer2_;
    QTimer* timer3_;
    CollegamentoRemoto collegamento_;
    QThread* lavoro_ = nullptr;
    bool inviato_ = false;
};

class FrmConnessione : public FinestraRemota {
    Q_OBJECT
public:
    explicit FrmConnessione(OpzioniRemote opzioni, QWidget* parent = nullptr)
        : FinestraRemota(Tipo::Scarico, std::move(opzioni), parent) {}
};

class FrmScaricoRemoto : public FinestraRemota {
    Q_OBJECT
public:
    explicit FrmScaricoRemoto(OpzioniRemote opzioni, QWidget* parent = nullptr)
        : FinestraRemota(Tipo::Invio, std::move(opzioni), parent) {}
};

} // namespace tiv::collector
