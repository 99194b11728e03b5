#pragma once

// The updater's wizard: three pages (welcome, download, final) under the buttons "<- Indietro",
// "Avanti ->" / "Fine" and "&Annulla". The working controls of the download stand right of the pages, out of
// sight; the download chain (updater/core/catena.h) works them.

#include "updater/core/catena.h"
#include "updater/core/impostazioni.h"
#include "updater/program/frmproxy.h"

#include <QIcon>
#include <QMap>
#include <QPointer>
#include <QWidget>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace tiv::updara {

class FrmAggiornamento : public QWidget {
    Q_OBJECT
public:
    // Designs the window and loads it: caption, proxy values, list view, centring, the welcome page.
    FrmAggiornamento(const QString& versione, Registro& registro = registroUtente(),
                     const FabbricaCatena& catena = {}, QWidget* parent = nullptr);
    ~FrmAggiornamento() override;

    StatoGuida& guida() { return guida_; }
    // The proxy dialog while it is open.
    FrmProxy* proxy() const { return proxy_; }

public slots:
    void VerificaDatabase();
    // Moves the wizard forward as "Avanti ->" does; reading "Fine", runs the closing steps and ends.
    void CmdAvanti_Click();
    void AggiornaProgramma();
    // Shows the page of Passo and hides the others.
    void Visualizza();

signals:
    // The program's end with its exit status: "&Annulla", the window's frame or "Fine".
    void finito(int esito);

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void disegna();
    void carica();
    void CaricaListaModuli();
    void CmdIndietro_Click();
    void CmdConfigura_Click();
    void Command1_Click();
    void CmdAggiorna_Click();
    void CmDInterrompi_Click();
    void termina();

    QString versione_;
    Registro& registro_;
    StatoGuida guida_;
    std::unique_ptr<Catena> catena_;
    QMap<int, QIcon> ImageList1_;
    QWidget* pagine_[3] = {};
    QTreeWidget* ListaModuli_ = nullptr;
    QPushButton* CmdIndietro_ = nullptr;
    QPushButton* CmdAvanti_ = nullptr;
    QPushButton* CmdAnnulla_ = nullptr;
    QTimer* Timer_Seconde_ = nullptr;
    QTimer* Timer_Percent_ = nullptr;
    QPointer<FrmProxy> proxy_;
    bool finito_ = false;
};

} // namespace tiv::updara
