#pragma once

// The collector's main window: it starts the driver window of the terminal network, keeps it hidden unless
// asked, shows the diagnostic lines, imports a terminal's files by hand, clears a terminal's image files and
// opens the options; closing it ends the collector.

#include "collector/archives/frmscaricodati.h"
#include "collector/import/frmimport.h"
#include "collector/import/tick.h"
#include "collector/link/driverkemb.h"
#include "collector/link/richieste.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;

namespace tiv::collector {

class KembDrvLite;
struct Globali;

// The program's version as major.minor.revision.
QString versioneCollettore();

class frmMain : public QWidget, private FinestraRichieste {
    Q_OBJECT
public:
    // `cartella`: the program folder. The driver window gets the link's options; their `termina` also ends
    // the program from the menu "Chiudi".
    frmMain(const QString& cartella, Globali& globali, DriverKemb::Opzioni opzioni = {},
            QWidget* parent = nullptr);
    ~frmMain() override;

    // Loads the window: the program folder the working folder, the driver window started with the
    // configuration file of the link kind, shown and hidden again once the texts are set, the version in the
    // caption.
    void carica();
    KembDrvLite* driver() const { return driver_; }
    // The import form, null until a terminal's import was first started.
    FrmImport* frmImport() const { return importazioneDati_.form(); }
    // The file choice of the manual import: the full name chosen, empty when cancelled.
    void impostaSceltaFile(std::function<QString()> scelta) { sceltaFile_ = std::move(scelta); }
    // The remote mode's upload window, shown modally when the window unloads.
    void impostaInvioRemoto(std::function<void()> invio) { invioRemoto_ = std::move(invio); }
    // The terminal text of a terminal data file's name: its extension after the "S" ("INCASSO.S05" → "05").
    static QString terminaleDelFile(const QString& nome);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void mostraNascondiDriver();
    void CmdImport_Click();
    void CmdPulisci_Click();
    void Command1_Click();
    void MenuParametri_Click();
    void menuChiudi_Click();
    void MenuInfo_Click();
    void registra(const QString& messaggio, const QString& dettaglio = {}) const;
    // The export of the import's round: the export window loaded afresh, its start timer on, at the top left.
    void esporta();
    TickImportazione::Ambiente ambienteTick(const QString& cartella, const Orologio& orologio);
    AmbienteImportazione ambienteImportazione(const QString& cartella, const Orologio& orologio);
    bool remota() const;
    void impostaMsg(const QString& testo) override;
    void impostaAnswer(const QString& testo) override;
    QString text1() const override { return testo1_; }
    void impostaText1(const QString& testo) override;

    QString cartella_;
    Globali& globali_;
    Orologio orologio_;
    std::function<void(int)> termina_;
    std::function<QString()> sceltaFile_;
    std::function<void()> invioRemoto_;
    KembDrvLite* driver_;
    QMenuBar* menu_;
    QLineEdit* msg_;
    QLineEdit* answer_;
    QLineEdit* status_;
    QLineEdit* text2_;
    QLineEdit* text3_;
    QPlainTextEdit* text1_;
    QPushButton* cmdDriver_;
    QString testo1_;
    TickImportazione tick_;
    ImportazioneDati importazioneDati_;
    RichiesteTerminali richieste_;
    std::unique_ptr<FrmScaricoDati> scaricoDati_;
};

} // namespace tiv::collector
