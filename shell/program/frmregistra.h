#pragma once

// The component check: walks table versionidll of the menu database and registers what is missing or older
// than required; controls are registered at every start.

#include "appobject/applicazione.h"

#include <QDialog>

class QProgressBar;
class QTimer;

namespace tiv::shell {

// Registers ("") or unregisters ("U" or "u") one component file, waiting at most 10 seconds; reports a
// failure with its message.
void RegistraLibreria(const QString& file, const QString& operazione);

class FrmRegistra : public QDialog {
    Q_OBJECT

public:
    explicit FrmRegistra(QWidget* parent = nullptr);

    // Fires once: opens the table and walks it, or closes the form at once when it is empty.
    void Timer1_Timer();
    // Walks the rows and closes the form at the end.
    void VerificaLibrerie();

private:
    void avanza();

    QProgressBar* Bar1 = nullptr;
    QTimer* Timer1 = nullptr;
    app::RecordsetPtr rs_;
    int passi_ = 0;
};

} // namespace tiv::shell
