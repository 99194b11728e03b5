#pragma once

// The socket client window FrmSinc: it logs in at the head office's socket server with the hall's code and
// password, sends the step's query and writes the answer, as it arrives, to the answer file; 3 seconds
// without data end the transfer and close the window. With no query it closes after 100 ms and connects
// to nothing. The protocol carries the hall's password in clear, as the head office's server expects it;
// the client itself never closes the line on success: closing the window does.

#include "extensions/sync/core/protocollo.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTcpSocket;
class QTimer;

namespace tiv::clientsala {

// Centres a window of the library on its screen, as each does when it loads.
void centraSulloSchermo(QWidget& finestra);

// What the window reads when it loads.
struct DatiSinc {
    QString indirizzoserver;
    QString PORTAsERVER;
    QString codicesala;
    QString passwordsala;
    QString query;
    // The work folder the answer file is made in.
    QString cartella;
};

class FrmSinc : public QDialog {
    Q_OBJECT

public:
    explicit FrmSinc(const DatiSinc& dati, QWidget* parent = nullptr);
    ~FrmSinc() override;

    // Once the window has closed: the closed file of a transfer that ended, nullptr otherwise (no query,
    // a refusal, a socket error, an answer too big, a window closed by the user); the file goes with it.
    std::unique_ptr<FileRisposta> prendiRisposta();
    // Why there is no answer ("" with no query).
    QString errore() const { return errore_; }

    QLabel* Image1 = nullptr;
    QLabel* LabStato1 = nullptr;
    QLabel* LabStato2 = nullptr;
    QLabel* LabStato3 = nullptr;
    QLabel* LabStato4 = nullptr;
    QProgressBar* progressione = nullptr;
    QTcpSocket* Winsock1 = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    QTimer* Timer3 = nullptr;
    QLineEdit* txtIp = nullptr;
    QLineEdit* txtPort = nullptr;
    QLineEdit* txtUtente = nullptr;
    QLineEdit* txtPassword = nullptr;
    QLineEdit* txtQuery = nullptr;
    QPlainTextEdit* Text1 = nullptr;
    QPushButton* CmdEsegui = nullptr;

public slots:
    void CmdEsegui_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int risultato) override;

private:
    void connetti();
    void connesso();
    void arrivo();
    void fineTrasferimento();
    void erroreSocket();
    void inviaProgresso(qint64 inviati);
    void invia(const QByteArray& messaggio);
    void mostraErrore(int numero, const QString& descrizione);
    static void stile(QLabel* etichetta, bool grassetto, bool corsivo);

    LetturaRisposta lettura_;
    std::unique_ptr<FileRisposta> risposta_;
    qint64 inviati_ = 0;
    QString errore_;
    bool centrata_ = false;
    bool chiusa_ = false;
};

} // namespace tiv::clientsala
