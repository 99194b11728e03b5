#pragma once

// The flash downloader's window: it takes the serial port over from the driver, loads the image and runs the
// download 200 ms after it opens, reports every step, and on every exit switches the terminal off and gives
// the port back to the driver's link.

#include "collector/link/immagineflash.h"
#include "collector/link/scaricatoreflash.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace tiv::collector {

class DriverKemb;
class frmView;

class frmBios : public QWidget {
    Q_OBJECT
public:
    struct Opzioni {
        // The message boxes (OK only).
        std::function<void(const QString&)> messaggio;
        // The trace window whose `txtView` the steps are written to, when it is open.
        std::function<frmView*()> vista;
        int attesaProntoMs = 30000;
    };
    frmBios(DriverKemb& driver, const QString& nomeFileSource, Opzioni opzioni, QWidget* parent = nullptr);
    ~frmBios() override;

    QPlainTextEdit* txtStatus() const { return txtStatus_; }

signals:
    // The window closed and the driver's link is open again.
    void chiuso();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void avvia();
    void scriviStato(const QString& testo);
    void scriviTraccia(const QString& testo);
    void chiudi();

    DriverKemb& driver_;
    QString nomeFileSource_;
    Opzioni opzioni_;
    ImmagineFlash immagine_;
    std::unique_ptr<ScaricatoreFlash> scaricatore_;
    bool chiuso_ = false;
    int numeroBanchi_ = 32;
    int passiTest_ = 3;
    QTimer tmrStart_;
    QLineEdit* txtNomeFile_;
    QCheckBox* checkedVerify_;
    QPlainTextEdit* txtStatus_;
};

} // namespace tiv::collector
