#pragma once

// The splash form: carries the start-up to the login in four stages, one per tick of its timer.

#include <QImage>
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

    // The form's size, fixed, and its dark grey, which shows where the background picture does not reach.
    static constexpr int Larghezza = 480;
    static constexpr int Altezza = 300;
    static constexpr QRgb Sfondo = 0xff404040;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* Partenza = nullptr;
    QLabel* LabInfo = nullptr;
    QLabel* lblWarning = nullptr;
    QLabel* LabStato = nullptr;
    QImage sfondo_; // the background picture of the installation, drawn at the top-left corner
};

} // namespace tiv::shell
