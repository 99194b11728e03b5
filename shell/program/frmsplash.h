#pragma once

// The splash form: carries the start-up to the login in four stages, one per tick of its timer.

#include <QWidget>

class QLabel;
class QTimer;

namespace tiv::shell {

class FrmSplash : public QWidget {
    Q_OBJECT

public:
    explicit FrmSplash(QWidget* parent = nullptr);

    // One stage per tick: the stage number in FaseAvvio, then workstation identity, users, components, login.
    void Partenza_Timer();

private:
    QTimer* Partenza = nullptr;
    QLabel* LabInfo = nullptr;
    QLabel* lblWarning = nullptr;
    QLabel* LabStato = nullptr;
};

} // namespace tiv::shell
