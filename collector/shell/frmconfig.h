#pragma once

// "Configurazioni", the first window of the remote mode: the remote server's address, port and DNS text and
// its FTP user and password, stored per user; Connect runs the remote download and opens the main window.

#include "collector/link/registri.h"

#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;

namespace tiv::collector {

class frmConfig : public QWidget {
    Q_OBJECT
public:
    struct Opzioni {
        Orologio orologio;
        // Ends the program with the status; by default at once.
        std::function<void(int)> termina;
        // Shows the remote download window modally; it reads the address and port boxes of this window.
        std::function<void(frmConfig&)> scarico;
        // Loads and shows the main window.
        std::function<void()> apriPrincipale;
    };

    // Loads the window: centred, the boxes filled from the settings. `cartella`: the program folder.
    explicit frmConfig(const QString& cartella, Opzioni opzioni = {}, QWidget* parent = nullptr);

    // The address and port boxes as they are typed.
    QString indirizzoIP() const;
    QString porta() const;

    void cmdConnect_Click();
    void cmdChiudi_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString cartella_;
    Opzioni opzioni_;
    bool connesso_ = false;
    QLineEdit* txtIndirizzoIP_;
    QLineEdit* txtPorta_;
    QLineEdit* txtDNS_;
    QLineEdit* txtUtenteFTP_;
    QLineEdit* txtPasswordFTP_;
    QPushButton* cmdChiudi_;
};

} // namespace tiv::collector
