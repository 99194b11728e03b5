#pragma once

// The two portal reading windows: Frm_Cogetech on the AWP portal and Frm_Lottomatica on the VLT portal.
// Both log in with a company's portal account, refresh the portal readings registry from the machine boards
// and read the company's unblocked machines in a batch, one by one, driving the embedded browser; what they
// share lives in FrmPortale.
//
// Every wait lets the window's events run (Timer1's ticks, the browser's events, the operator's clicks) and
// is bounded by the installation's limit: a wait that reaches it ends the action with a warning, and in a
// batch the machine is given up and the batch goes on. A window closed while an action runs is hidden, the
// action's waits end at once, and it goes once the action has returned.

#include "appobject/applicazione.h"
#include "extensions/portals/forms/attese.h"
#include "platform/browser/browser.h"

#include <QElapsedTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace tiv::gestori {

class FrmPortale : public QWidget {
    Q_OBJECT
public:
    // `scala` multiplies the intervals of the window's timers (1 in the program).
    FrmPortale(app::ApplicazioneInterface& app, const QString& concessionario, double scala,
               QWidget* parent = nullptr);

    // No navigation pending.
    bool PaginaPronta = false;
    // The reading of the current machine is over.
    bool LetturaTerminata = false;
    // The registry row being read; 0 outside a batch.
    qint64 IdCorrente = 0;

    browser::Browser* WebBrowser1 = nullptr;
    QComboBox* CmbAzienda = nullptr;
    QLineEdit* txtUtente = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdLogIn = nullptr;
    QPushButton* CmdLogOut = nullptr;
    QPushButton* CmdCaricaAAMS = nullptr;
    QPushButton* CmdAvviaLettura = nullptr;
    QPushButton* CmdScanCodAAMS = nullptr;
    QLineEdit* TxtIdAAMS = nullptr;
    QPlainTextEdit* txtListProgress = nullptr;
    QLineEdit* Text2 = nullptr;
    QPlainTextEdit* txtResponse = nullptr;
    QTimer* Timer1 = nullptr;

    // Writes one reading into the registry row IdCorrente (nothing outside a batch).
    void RegistraLettura(const QVariant& in, const QVariant& out, const QVariant& esito,
                         const QString& data = {});

protected:
    // The window's own steps.
    virtual void accedi() = 0;
    virtual void esci() = 0;
    virtual void scansione() = 0;
    virtual void tick() = 0;
    // The controls a batch disables while it runs.
    virtual QList<QWidget*> campiDelLotto() const = 0;

    // The host of a portal setting as an address with the path: invalid (after the warning) when not set.
    QUrl indirizzo(const char* impostazione, const QString& percorso);
    void naviga(const QUrl& url);
    // The waits: each throws Annullata at the limit.
    void AttendiDocumento();
    void AttendiLettura();
    void attendi(const std::function<bool()>& condizione, int limite = -1);
    // Repeats the step, letting events run, until it finds its element.
    void ripeti(const std::function<bool()>& passo);
    // The body's markup read (tried again until it reads), cleaned, put into txtResponse.
    QString leggiPagina();
    // Runs a window action: a wait that gave up shows the warning (not when the window closed), switches
    // Timer1 off and ends the current machine's reading.
    void azione(const std::function<void()>& passi);
    // A company was chosen (its user name is there); otherwise the box that asks for one.
    bool dittaScelta();
    // dittaScelta, and a password that deciphered; otherwise the key's message.
    bool accountPronto();
    // The strip's first row, the account and its buttons, on a grid of the strip.
    QGridLayout* rigaDelConto(QWidget* striscia);
    // The login's end: the page still holding the login's user field means a refusal.
    bool accessoRiuscito(const QString& campoUtente);
    virtual void abilitaPortale(bool connesso);
    // The window's size, the browser's above the strip of the other controls (in twips of the old forms),
    // then the load.
    void disponi(int altezza, int altezzaBrowser, QWidget* striscia);

    void closeEvent(QCloseEvent* e) override;

    app::ApplicazioneInterface& app_;
    const QString concessionario_;
    const double scala_;
    std::unique_ptr<AttesePortale> attese_;
    bool tickInCorso_ = false;
    // The current machine's step found a portal host not set: the batch stops.
    bool indirizzoMancante_ = false;

private:
    void carica();
    void sceltaAzienda();
    void caricaAAMS();
    void lotto();
};

class Frm_Cogetech : public FrmPortale {
    Q_OBJECT
public:
    explicit Frm_Cogetech(app::ApplicazioneInterface& app, double scala = 1, QWidget* parent = nullptr);

    QPushButton* CmdLeggiCodici = nullptr;
    QLineEdit* TxtCodice = nullptr;

protected:
    void accedi() override;
    void esci() override;
    void scansione() override;
    void tick() override;
    QList<QWidget*> campiDelLotto() const override;

    void abilitaPortale(bool connesso) override;

private:
    void leggiCodici();
    // Since the reading request: the ticks that find no outcome give up at the limit.
    QElapsedTimer richiesta_;
};

class Frm_Lottomatica : public FrmPortale {
    Q_OBJECT
public:
    explicit Frm_Lottomatica(app::ApplicazioneInterface& app, double scala = 1, QWidget* parent = nullptr);

protected:
    void accedi() override;
    void esci() override;
    void scansione() override;
    void tick() override;
    QList<QWidget*> campiDelLotto() const override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool uscita_ = false;
};

} // namespace tiv::gestori
