/*
 * Drives a remote link dialog as a chain of steps counted by `passo_`, from 0 to 6. Timer1
 * performs the current step, which either closes at once through `fine` or waits for an
 * asynchronous end: the probe's signal, the worker thread's finish, or Timer3 and then Timer2
 * after a command. Whoever ends a step must advance `passo_` once and leave one timer running, or
 * the chain stops or skips. Errors of the probe and the transfer gather in `testoErrori_` until
 * the last step, while a failed command link calls `termina`.
 */
#include "collector/shell/frmremote.h"

#include "collector/link/messaggi.h"
#include "collector/shell/avvio.h"
#include "collector/shell/impostazioniremote.h"
#include "collector/shell/trasferimentoremoto.h"
#include "platform/sys/error.h"
#include "platform/ui/twips.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <unistd.h>

namespace tiv::collector {

FinestraRemota::FinestraRemota(Tipo tipo, OpzioniRemote opzioni, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
    , tipo_(tipo)
    , opzioni_(std::move(opzioni)) {
    if (!opzioni_.termina)
        opzioni_.termina = [](int codice) {
            // `_exit` skips destructors and exit handlers and does not flush stdio, so buffered
            // output is written out first.
            std::fflush(nullptr);
            ::_exit(codice);
        };
    const bool scarico = tipo_ == Tipo::Scarico;
    setObjectName(scarico ? QStringLiteral("FrmConnessione") : QStringLiteral("FrmScaricoRemoto"));
    setWindowTitle(scarico ? QStringLiteral("Connessione al sistema remoto")
                           : QStringLiteral("Scarico dati remoto"));
    setModal(true);
    // The index of a text is the step number it stands for: `inizio` and `fine` use `passo_` to
    // pick the label. Steps 2 and 3 are the ones whose text depends on the window's kind.
    const QString testi[5] = {QStringLiteral("...  Connessione al server in corso"),
                              QStringLiteral("...  Autenticazione in corso"),
                              scarico ? QStringLiteral("...  Creazione file in corso")
                                      : QStringLiteral("...  Invio File in corso Attendere"),
                              scarico ? QStringLiteral("...  Scaricamento file in corso ")
                                      : QStringLiteral("...  Importazione file su sistema remoto"),
                              QStringLiteral("...  Chiusura connessione")};
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < 5; ++i) {
        etichette_[i] = new QLabel(testi[i], this);
        etichette_[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        layout->addWidget(etichette_[i]);
    }
    if (scarico) {
        bar1_ = new QProgressBar(this);
        bar1_->setObjectName(QStringLiteral("Bar1"));
        bar1_->setRange(0, 25);
        bar1_->setValue(0);
        layout->addWidget(bar1_);
    }
    resize(ui::pixels(5760), ui::pixels(2925));

    timer1_ = new QTimer(this);
    timer2_ = new QTimer(this);
    timer3_ = new QTimer(this);
    // The timers repeat by default; every handler stops its own timer first, which makes each
    // start good for one tick.
    timer1_->setInterval(opzioni_.passoMs);
    timer3_->setInterval(opzioni_.comandoMs);
    timer2_->setInterval(opzioni_.attesaMs);
    connect(timer1_, &QTimer::timeout, this, &FinestraRemota::Timer1_Timer);
    connect(timer3_, &QTimer::timeout, this, &FinestraRemota::Timer3_Timer);
    connect(timer2_, &QTimer::timeout, this, &FinestraRemota::Timer2_Timer);
    // A failed probe does not stop the chain: its text is kept and logged, then step 0 closes as
    // it does on success.
    connect(&collegamento_, &CollegamentoRemoto::sondaFinita, this, [this](const QString& errore) {
        if (!errore.isEmpty()) {
            testoErrori_ += u'\r' + errore;
            registra(QStringLiteral("Errore collegamento server"), QStringLiteral("Connessione"), errore);
        }
        fine();
        timer1_->start();
    });

    // Load.
    ui::centre(this);
    // Composed once, at construction, from the saved setting, whereas the FTP and command links
    // ask `opzioni_.indirizzo` when they start.
    text1_ = !opzioni_.indirizzoSonda.isEmpty()
                 ? opzioni_.indirizzoSonda
                 : QStringLiteral("http://") + ImpostazioniRemote::leggi().IndirizzoIP +
                       QStringLiteral("/global.wsdl");
    timer1_->start();
}

FinestraRemota::~FinestraRemota() {
    // The window's children are destroyed after this body, so waiting here keeps the progress bar
    // alive for as long as the worker can post to it.
    if (lavoro_)
        lavoro_->wait();
}

void FinestraRemota::registra(const QString& messaggio, const QString& dettaglio,
                              const QString& dettaglio2) const {
    try {
        scriviLog(opzioni_.cartella, opzioni_.orologio ? opzioni_.orologio() : QDateTime::currentDateTime(),
                  messaggio, dettaglio, dettaglio2);
    } catch (const Error&) {
        // The application log cannot be written: the steps go on.
    }
}

AccessoFtp FinestraRemota::accesso() const {
    // Read again at each transfer, so credentials saved since the window was built are used.
    const ImpostazioniRemote s = ImpostazioniRemote::leggi();
    return {opzioni_.indirizzo().trimmed(), s.UtenteFTP, s.PasswordFTP, opzioni_.portaFtp,
            opzioni_.certificatiFtp};
}

void FinestraRemota::inizio(int indice) {
    QFont f = etichette_[indice]->font();
    f.setBold(true);
    f.setItalic(false);
    etichette_[indice]->setFont(f);
}

// Closes the current step: its label goes from bold to italic and the counter moves on. Step 5 has
// no label, hence the bound, but still has to be counted.
void FinestraRemota::fine() {
    if (passo_ < 5) {
        QFont f = etichette_[passo_]->font();
        f.setBold(false);
        f.setItalic(true);
        etichette_[passo_]->setFont(f);
    }
    ++passo_;
}

// For Scarico, step 2 sends the command and step 3 downloads; for Invio, step 2 uploads and step 4
// sends the command. Cases that return leave `fine` and the next timer to their asynchronous end;
// cases that break do both below.
void FinestraRemota::Timer1_Timer() {
    timer1_->stop();
    const bool scarico = tipo_ == Tipo::Scarico;
    if (passo_ < 5)
        inizio(passo_);
    switch (passo_) {
    case 0:
        // The probe's answer goes on with the steps.
        collegamento_.sonda(text1_);
        return;
    case 2:
        if (scarico) {
            comando();
            return;
        }
        trasferisci();
        return;
    case 3:
        if (scarico) {
            trasferisci();
            return;
        }
        break;
    case 4:
        if (!scarico) {
            if (inviato_) {
                comando();
                return;
            }
            // The remote site would import the data of an earlier upload.
            testoErrori_ += QStringLiteral("\rImportazione remota non avviata: invio del file non riuscito.");
        }
        break;
    case 5:
        CollegamentoRemoto::cartellaChiusura(
            opzioni_.installazione,
            (opzioni_.orologio ? opzioni_.orologio() : QDateTime::currentDateTime()).date());
        break;
    case 6:
        // Texts of ten characters or fewer are not shown. Step 6 returns without `fine`, so no
        // timer is left running once the dialog is accepted.
        if (testoErrori_.size() > 10)
            boxOperatore(testoErrori_, ui::Critical, windowTitle());
        accept();
        return;
    default:
        break;
    }
    fine();
    timer1_->start();
}

// Closes its step as soon as the link is open, before the command is sent. With the default
// intervals the next step then comes after at least 2000 + 15000 + 500 ms, that is 17.5 seconds.
void FinestraRemota::comando() {
    if (!collegamento_.connetti(opzioni_.indirizzo(), opzioni_.porta())) {
        boxOperatore(QStringLiteral("Il server non è raggiungibile. Lanciare l'icona di attesa sul server."));
        opzioni_.termina(3);
        return;
    }
    fine();
    timer3_->start();
}

void FinestraRemota::Timer3_Timer() {
    timer3_->stop();
    if (!collegamento_.invia(tipo_ == Tipo::Scarico ? CollegamentoRemoto::ComandoScarico
                                                    : CollegamentoRemoto::ComandoImporta)) {
        boxOperatore(QStringLiteral("Server remoto non attivo. Lanciare l'icona sul server remoto"));
        opzioni_.termina(3);
        return;
    }
    timer2_->start();
}

void FinestraRemota::Timer2_Timer() {
    // The remote side's work is waited for by time alone; no answer is checked before the chain
    // resumes.
    timer2_->stop();
    timer1_->start();
}

// The address callback and the settings are read here, on the window's thread. The worker receives
// copies and does not touch the window's members.
void FinestraRemota::trasferisci() {
    const AccessoFtp accessoFtp = accesso();
    const QString cartella = opzioni_.cartella;
    const Orologio orologio = opzioni_.orologio;
    // Shared by the worker, which fills it, and the finish handler, which reads it only after the
    // worker has ended.
    auto esito = std::make_shared<EsitoTrasferimento>();
    QPointer<QProgressBar> bar = bar1_;
    const bool scarico = tipo_ == Tipo::Scarico;
    lavoro_ = QThread::create([=] {
        const FtpRemoto ftp(accessoFtp);
        if (!scarico) {
            *esito = inviaDatabase(ftp, cartella, orologio);
            return;
        }
        *esito = scaricaArchivi(ftp, cartella, orologio, [bar](int n, int massimo) {
            // Widgets may be used only on their own thread, so the progress is queued there. The
            // pointer is tested again on delivery, because the bar may have gone in the meantime.
            QMetaObject::invokeMethod(
                bar,
                [bar, n, massimo] {
                    if (bar) {
                        bar->setMaximum(massimo);
                        bar->setValue(n);
                    }
                },
                Qt::QueuedConnection);
        });
    });
    // `this` as context makes the handler run on the window's thread. `inviato_` has to be set
    // before the chain resumes, since step 4 sends the import command only when it is true.
    connect(lavoro_, &QThread::finished, this, [this, esito] {
        lavoro_->deleteLater();
        lavoro_ = nullptr;
        testoErrori_ += esito->errori;
        if (tipo_ == Tipo::Invio) {
            inviato_ = esito->riuscito;
            if (!inviato_)
                boxOperatore(QStringLiteral("Impossibile copiare il file!"), ui::Critical,
                             QStringLiteral("Scarico Dati"));
        }
        fine();
        timer1_->start();
    });
    lavoro_->start();
}

} // namespace tiv::collector
