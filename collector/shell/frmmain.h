#pragma once

// The collector's main window: it starts the driver window of the terminal network, keeps it hidden unless
// asked, and shows the diagnostic lines; closing it ends the collector.

#include "collector/import/frmimport.h"
#include "collector/link/driverkemb.h"
#include "collector/link/richieste.h"

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tiv::collector {

class KembDrvLite;
struct Globali;

class frmMain : public QWidget, private FinestraRichieste {
    Q_OBJECT
public:
    // `cartella`: the program folder. The driver window gets the link's options.
    frmMain(const QString& cartella, Globali& globali, DriverKemb::Opzioni opzioni = {},
            QWidget* parent = nullptr);
    ~frmMain() override;

    // Loads the window: the program folder the working folder, the driver window started with the
    // configuration file of the link kind, shown and hidden again once the texts are set.
    void carica();
    KembDrvLite* driver() const { return driver_; }
    // The import form, null until a terminal's import was first started.
    FrmImport* frmImport() const { return importazioneDati_.form(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void mostraNascondiDriver();
    void impostaMsg(const QString& testo) override;
    void impostaAnswer(const QString& testo) override;
    QString text1() const override { return testo1_; }
    void impostaText1(const QString& testo) override;

    QString cartella_;
    Globali& globali_;
    KembDrvLite* driver_;
    QLineEdit* msg_;
    QLineEdit* answer_;
    QPlainTextEdit* text1_;
    QPushButton* cmdDriver_;
    QString testo1_;
    ImportazioneNonDisponibile importazione_;
    ImportazioneDati importazioneDati_;
    RichiesteTerminali richieste_;
};

} // namespace tiv::collector
