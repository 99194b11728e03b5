#pragma once

// The collector's main window: it starts the driver window of the terminal network, keeps it hidden unless
// asked, and shows the diagnostic lines; closing it ends the collector.

#include "collector/link/driverkemb.h"

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tiv::collector {

class KembDrvLite;
struct Globali;

class frmMain : public QWidget {
    Q_OBJECT
public:
    // `cartella`: the program folder. The driver window gets the link's options.
    frmMain(const QString& cartella, Globali& globali, DriverKemb::Opzioni opzioni = {},
            QWidget* parent = nullptr);
    ~frmMain() override;

    // Loads the window: the program folder the working folder, the driver window started with the
    // configuration file of the link kind, shown and hidden again once the texts are set.
    void carica();
    KembDrvLite* driver() const { return driver_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void mostraNascondiDriver();

    QString cartella_;
    Globali& globali_;
    KembDrvLite* driver_;
    QLineEdit* msg_;
    QLineEdit* answer_;
    QPlainTextEdit* text1_;
    QPushButton* cmdDriver_;
};

} // namespace tiv::collector
