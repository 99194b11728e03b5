#pragma once

// The import form "Importazione Dati": the terminal being imported, the terminals started in the cycle and
// the timer whose tick imports them one at a time, in the order they were started.

#include "collector/import/importazione.h"
#include "collector/link/richieste.h"

#include <QStringList>
#include <QWidget>

#include <memory>

class QLabel;
class QPlainTextEdit;
class QTimer;

namespace tiv::collector {

class FrmImport : public QWidget {
    Q_OBJECT
public:
    // `cartella`: the program folder, where a failed tick is recorded.
    FrmImport(ImportazioneTerminale& importazione, QString cartella, QWidget* parent = nullptr);

    QLabel* Terminale() const { return terminale_; }
    QPlainTextEdit* txtTerminali() const { return txtTerminali_; }
    QTimer* Timer1() const { return timer1_; }
    // The text of `txtTerminali`, its lines ended by CR LF.
    const QString& testoTerminali() const { return testoTerminali_; }
    void impostaTestoTerminali(const QString& testo);
    // The started terminals whose import has not run yet, in order.
    const QStringList& inAttesa() const { return attesa_; }
    void accoda(const QString& terminale);
    // The tick: the first waiting terminal shown and imported; the timer on again while others wait.
    void tick();

private:
    ImportazioneTerminale& importazione_;
    QString cartella_;
    QLabel* terminale_;
    QPlainTextEdit* txtTerminali_;
    QTimer* timer1_;
    QString testoTerminali_;
    QStringList attesa_;
};

// The import form as the request handler reaches it, made on first use.
class ImportazioneDati : public FormImportazione {
public:
    ImportazioneDati(ImportazioneTerminale& importazione, QString cartella);
    ~ImportazioneDati() override;
    void crea() override;
    void impostaTerminale(const QString& testo) override;
    void mostra() override;
    QString terminali() const override;
    void impostaTerminali(const QString& testo) override;
    void accoda(const QString& terminale) override;
    void abilitaTimer() override;
    // Null until first used.
    FrmImport* form() const { return form_.get(); }

private:
    FrmImport& fatto();

    ImportazioneTerminale& importazione_;
    QString cartella_;
    std::unique_ptr<FrmImport> form_;
};

} // namespace tiv::collector
