#pragma once

// The driver window of the terminal network: its loading opens the link, its own close box only hides it,
// and unloading it closes the link.

#include "collector/link/comandi.h"
#include "collector/link/driverkemb.h"
#include "collector/link/frmview.h"
#include "collector/link/modem.h"

#include <QPointer>
#include <QWidget>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace tiv::collector {

class KembDrvLite : public QWidget, public FinestraDriver, public FinestraComandi, public FinestraModem {
    Q_OBJECT
public:
    explicit KembDrvLite(DriverKemb::Opzioni opzioni = {}, QWidget* parent = nullptr,
                         Modem::Opzioni opzioniModem = {});
    ~KembDrvLite() override;

    // The configuration file of the link, read when the window loads ("Config.rda" when empty).
    QString FileConfigurazione() const { return driver_.fileConfigurazione; }
    void setFileConfigurazione(const QString& nome) { driver_.fileConfigurazione = nome; }
    // Shows the window, modeless; the first showing loads it first, which opens the link.
    void mostra();
    // Unloads the window: the trace window goes, the link closes. Once unloaded it stays so.
    void scarica() override;
    bool caricato() const { return caricato_; }

    DriverKemb& driver() { return driver_; }
    ComandiKemb& comandi() { return comandi_; }
    frmView* vista() const { return vista_; }
    Modem& modem() { return modem_; }
    // The concentrator programming window while it is shown.
    QWidget* progHardware() const { return progHardware_; }
    bool txtViewActive() const { return driver_.traccia().vistaAttiva(); }
    // The flash image's base name of the last "$." that announced an update, else empty.
    const QString& NomeFileSource() const { return nomeFileSource_; }

    // FinestraDriver
    QString comSetting() const override;
    void impostaComSetting(const QString& testo) override;
    void impostaStato(const QString& testo) override;
    void impostaPulsanteLog(const QString& testo) override;
    void abilitaProgram(bool abilitato) override;
    void impostaModem(bool conModem) override;
    void svuotaRispostaModem() override;
    int messaggio(const QString& testo, int flags, const QString& titolo = {}) override;
    // FinestraComandi
    void mostraDebugger() override;
    void impostaTxtCmd(const QString& testo) override;
    void impostaTxtAnswer(const QString& testo) override;

    // FinestraModem
    void mostraRiquadriModem(bool mostra) override;
    void impostaCommandModem(const QString& testo, bool abilitato) override;
    void impostaModemStato(const QString& testo) override;
    void impostaModemRisp(const QString& testo) override;
    void impostaModemOnline(const QString& testo) override;
    void impostaStatoDriver(const QString& testo) override { impostaStato(testo); }

signals:
    // A close of the window was requested.
    void HideDriver();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void colloca();
    void view();
    void reset();
    void logOnOff();
    void apriNellEditor(const QString& file);
    void program();
    void mostraBios();

    DriverKemb driver_;
    ComandiKemb comandi_;
    Modem modem_;
    QPointer<QWidget> progHardware_;
    bool caricato_ = false;
    bool scaricato_ = false;
    bool chiusuraDelProgramma_ = false;
    QString nomeFileSource_;
    QPointer<frmView> vista_;
    QLineEdit* txtComSetting_;
    QLineEdit* status_;
    QLineEdit* modemStato_;
    QLineEdit* modemRisp_;
    QLineEdit* txtModemOnline_;
    QPushButton* commandModem_;
    QPushButton* logOnOff_;
    QPushButton* program_;
    QLineEdit* txtCmd_;
    QLineEdit* txtAnswer_;
};

} // namespace tiv::collector
