#pragma once

// The export window "Aggiornamento File Per Terminali": loaded, it writes the archive files for the terminals
// 100 ms later by itself, shows how far it has come, lists what went wrong in log/errorivosko.txt of the
// program folder, opens that list and closes. Whatever way the export ends, EsportazioneEseguita is set.

#include "collector/archives/archivi.h"
#include "collector/link/registri.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace tiv::ui {
class ToolBar;
}

namespace tiv::collector {

struct Globali;

class FrmScaricoDati : public QDialog, private Avanzamento {
    Q_OBJECT
public:
    struct Opzioni {
        QList<PassoArchivi> passi = passiArchivi();
        // Opens the error list; by default the desktop's program for text documents.
        std::function<void(const QString& percorso)> apriDocumento;
        Orologio orologio;
    };

    // `cartella`: the program folder. Loads the window: centred, shown (modeless) when AvvioCompletato, the
    // folders and the company in their boxes, Timer1 on.
    FrmScaricoDati(const QString& cartella, Globali& globali, Opzioni opzioni, QWidget* parent = nullptr);
    FrmScaricoDati(const QString& cartella, Globali& globali, QWidget* parent = nullptr);
    ~FrmScaricoDati() override;

    // The export; a start while one runs does nothing.
    void AggiornaDati_Click();
    QTimer* Timer1() const { return timer1_; }
    ui::ToolBar* BarraBase() const { return barra_; }
    bool inCorso() const { return inCorso_; }
    // The archive folder of the globals: the installation's "Vosko/" (found without regard to case), or the
    // program folder's in the remote mode.
    static QString cartellaArchivi(const QString& cartella, const Globali& globali);

private:
    void LabStato(const QString& testo) override;
    void Stato(const QString& testo) override;
    void Bar1(int valore) override;
    void Bar2(int massimo, int valore) override;
    void Timer1_Timer();
    void BarraBase_ButtonClick(const QString& chiave);
    void registra(const QString& messaggio, const QString& dettaglio) const;

    QString cartella_;
    Globali& globali_;
    Opzioni opzioni_;
    bool inCorso_ = false;
    ui::ToolBar* barra_;
    QLineEdit* txtPercorso_;
    QLineEdit* txtDitta_;
    QLineEdit* txtPercorsoApplicativo_;
    QProgressBar* bar1_;
    QProgressBar* bar2_;
    QLabel* labStato_;
    QLabel* stato_;
    QPushButton* aggiornaDati_;
    QTimer* timer1_;
};

} // namespace tiv::collector
