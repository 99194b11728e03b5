#pragma once

// One run of the updater: the start-up from the command line, the lock on the installation and the wizard.

#include "updater/core/avvio.h"
#include "updater/core/catena.h"
#include "updater/core/impostazioni.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tiv::updara {

class FrmAggiornamento;

// Exit statuses: the wizard ended by "&Annulla", its frame or "Fine"; the start failed.
inline constexpr int Concluso = 0;
inline constexpr int AvvioFallito = 1;

struct OpzioniAvvio {
    QString riga;              // the program's arguments as one text
    QString cartellaProgramma; // the folder that holds the program
    QString versione;          // "major.minor.revision"
    FabbricaCatena catena;     // the download chain of the wizard; none: its entry points do nothing
    Registro* registro = &registroUtente();
};

class Aggiornamento : public QObject {
    Q_OBJECT
public:
    Aggiornamento();
    ~Aggiornamento() override;

    // The start-up: the installation folder, its temp folder, the lock, the wizard loaded and shown. Nothing
    // when the wizard is shown (the run then lives until finito); otherwise the exit status, after its box.
    std::optional<int> AvvioAggiornamento(const OpzioniAvvio& opzioni);

    FrmAggiornamento* finestra() const { return finestra_.get(); }

signals:
    void finito(int esito);

private:
    std::unique_ptr<Blocco> blocco_;
    std::unique_ptr<FrmAggiornamento> finestra_;
};

// The whole program on the running application: the start-up, then the event loop until the wizard ends. The
// exit status. `mostrata` is told of the wizard once it is shown.
int eseguiUpdaraS(const OpzioniAvvio& opzioni, const std::function<void(FrmAggiornamento&)>& mostrata = {});

} // namespace tiv::updara
