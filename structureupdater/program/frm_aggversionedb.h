#pragma once

#include "structureupdater/core/esecuzione.h"

#include <QWidget>

class QProgressBar;

namespace tiv::strubel {

// The program's only window: a progress bar over its whole client area, no button, no menu. The run starts
// at the window's first activation; the window then closes and the application ends with the run's outcome.
class Frm_AggVersionedb : public QWidget {
    Q_OBJECT
public:
    Frm_AggVersionedb(const RigaComando& riga, const QString& versione, Passi passi = {},
                      QWidget* parent = nullptr);

    int esito() const { return esito_; }

signals:
    void finito(int esito);

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void avvia();

    RigaComando riga_;
    Passi passi_;
    QProgressBar* progressBar1_;
    bool avviato_ = false;
    int esito_ = NienteCambiato;
};

} // namespace tiv::strubel
