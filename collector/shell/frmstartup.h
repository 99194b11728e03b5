#pragma once

// The splash "Inizializzazione in corso": half a second after its load it runs the start-up export in the
// modal export window, then opens the main window and goes.

#include "collector/archives/frmscaricodati.h"
#include "collector/link/registri.h"

#include <QWidget>

#include <functional>

class QTimer;

namespace tiv::collector {

struct Globali;

class FrmStartup : public QWidget {
    Q_OBJECT
public:
    struct Opzioni {
        FrmScaricoDati::Opzioni esportazione;
        // Loads and shows the main window.
        std::function<void()> apriPrincipale;
        Orologio orologio;
    };

    // `cartella`: the program folder. Loads the splash: centred, logged, Timer1 on.
    FrmStartup(const QString& cartella, Globali& globali, Opzioni opzioni, QWidget* parent = nullptr);

    QTimer* Timer1() const { return timer1_; }

private:
    void Timer1_Timer();
    void registra(const QString& dettaglio) const;

    QString cartella_;
    Globali& globali_;
    Opzioni opzioni_;
    QTimer* timer1_;
};

} // namespace tiv::collector
