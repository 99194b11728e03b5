#pragma once

// The import form "Importazione Dati": the terminal being imported, the terminals started in the round and
// the timer whose tick imports them one at a time, in the order they were started; the counts of the files
// of the running terminal; the countdown to the export that ends the round on its own; the export started
// again and, once it has ended, the terminals released.

#include "collector/import/attesa.h"
#include "collector/import/tick.h"
#include "collector/link/richieste.h"

#include <QStringList>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace tiv::collector {

// The collector's globals the form reads and resets.
struct StatoImportazione {
    CicloRaccolta ciclo;
    int& SecondiAttesa;
    bool& EsportazioneEseguita;
};

struct AmbienteImportazione {
    QString cartella; // the program folder: its exchange folder, its log
    Orologio orologio;
    // The export window unloaded when loaded, loaded again with its start timer on, at the top left corner.
    std::function<void()> esporta;
    std::chrono::milliseconds timer1{500};
    CicloAttesa::Intervalli ciclo;
};

class FrmImport : public QWidget {
    Q_OBJECT
public:
    // Loads the form: centred and shown, SXX.MDB put into the exchange folder when it is not there, the
    // countdown on, "Apertura importazione" logged. `scaricata` runs when the form unloads itself.
    FrmImport(ImportazioneTerminale& importazione, StatoImportazione stato, AmbienteImportazione ambiente,
              std::function<void()> scaricata = {}, QWidget* parent = nullptr);

    QLabel* Terminale() const { return terminale_; }
    QPlainTextEdit* txtTerminali() const { return txtTerminali_; }
    QTimer* Timer1() const { return timer1_; }
    QTimer* Timer2() const { return ciclo_->Timer2(); }
    QTimer* Timer3() const { return ciclo_->Timer3(); }
    // The text of `txtTerminali`, its lines ended by CR LF.
    const QString& testoTerminali() const { return testoTerminali_; }
    void impostaTestoTerminali(const QString& testo);
    // The started terminals whose import has not run yet, in order.
    const QStringList& inAttesa() const { return attesa_; }
    void accoda(const QString& terminale);
    // The tick: the waiting terminals shown and imported one after the other until none waits. A start
    // while it runs only queues.
    void tick();
    // The end test of a tick passed: the round ends, so the next load counts down from the wait of a later
    // round; the export starts.
    void fineGiro();
    // "Aggiorna": the export started again, Timer2 waiting for its end.
    void Scarico_Click();
    // "Aggiorna Terminali": the terminals released, the round's count reset, the form unloaded.
    void CmdAvanti_Click();

private:
    void scriviEtichetta(const QString& nome, const QString& testo);

    ImportazioneTerminale& importazione_;
    StatoImportazione stato_;
    AmbienteImportazione ambiente_;
    std::function<void()> scaricata_;
    QLabel* terminale_;
    QLabel* lattesa_;
    QPlainTextEdit* txtTerminali_;
    QTimer* timer1_;
    CicloAttesa* ciclo_;
    QString testoTerminali_;
    QStringList attesa_;
    bool inCorso_ = false;
};

// The import form as the request handler reaches it, made on first use and dropped when it unloads.
class ImportazioneDati : public FormImportazione {
public:
    ImportazioneDati(ImportazioneTerminale& importazione, StatoImportazione stato,
                     AmbienteImportazione ambiente);
    ~ImportazioneDati() override;
    void crea() override;
    void impostaTerminale(const QString& testo) override;
    void mostra() override;
    QString terminali() const override;
    void impostaTerminali(const QString& testo) override;
    void accoda(const QString& terminale) override;
    void abilitaTimer() override;
    // Null until first used, and again once the form has unloaded.
    FrmImport* form() const { return form_.get(); }

private:
    FrmImport& fatto();

    ImportazioneTerminale& importazione_;
    StatoImportazione stato_;
    AmbienteImportazione ambiente_;
    std::unique_ptr<FrmImport> form_;
};

} // namespace tiv::collector
