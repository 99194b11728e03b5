#pragma once

// The update run on the wizard's download page: the list requested, read and compared with the installation
// (updater/core/lista.h), then each entry of the download list `List3` fetched by the download client, and at
// the end the final copy. The steps work the wizard's controls by their names: TextUrl, List1 to List3, Bar1,
// Ls1(0) to Ls1(2), Frame1, FProgress, CmdAvanti, lblTaille, lblRecu, Picture1.

#include "updater/core/catena.h"
#include "updater/core/impostazioni.h"
#include "updater/core/lista.h"

#include <QObject>
#include <QString>

#include <functional>

class QListWidget;
class QProgressBar;

namespace tiv::updater {
class ClientScaricamento;
}

namespace tiv::updara {

// What the run calls outside its own steps.
struct GanciLista {
    Registro* registro = &registroUtente(); // the channel switch
    // The final copy, after the last entry has arrived and been extracted.
    std::function<void()> CopiaFileFine;
};

class PassiLista {
public:
    PassiLista(QObject& finestra, StatoGuida& guida, updater::ClientScaricamento& client, GanciLista ganci);

    void AggiornaProgramma();
    void ApriFileLista();
    void VerificaAggiornamentiLista();
    void RicercaAggiornamenti();
    // A download the client abandoned with `motivo`: a list refused, or an archive left out of the run.
    void scaricamentoFallito(const QString& motivo);

private:
    template <class T> T* controllo(const QString& nome) const { return finestra_.findChild<T*>(nome); }
    QProgressBar* Bar1() const;
    QListWidget* lista(int n) const;
    void grassetto(int fase, const QString& testo = {});

    QObject& finestra_;
    StatoGuida& guida_;
    updater::ClientScaricamento& client_;
    GanciLista ganci_;
    QString server_;         // the update server of the run
    QList<VoceLocale> voci_; // the scan, until the comparison
};

} // namespace tiv::updara
