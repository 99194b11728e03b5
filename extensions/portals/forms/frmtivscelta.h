#pragma once

// FrmTivSceltaApp, "Selezione Apparecchi": the batch reading of up to 20 machines on the VLT portal. The
// operator picks a company with a portal account, narrows the boards to a venue (operator installations)
// or takes the hall's machines (started with the parameters "Ludora"), ticks the machines and starts the
// reading: the window logs in, replaces the account's requests with one per machine, polls the request
// list until every request has its answer, and SALVA LETTURE records what was read in Contatori.
//
// Every wait lets the window's events run (the timers, the browser's events, the operator's clicks) and is
// bounded by the installation's limit of the portal waits. A window closed while an action runs is hidden,
// the action's waits end at once, and it goes once the action has returned.

#include "appobject/applicazione.h"
#include "extensions/portals/forms/attese.h"
#include "platform/browser/browser.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace tiv::gestori {

inline constexpr char SelezionareUnaDitta[] = "Selezionare una ditta per poter procedere.";
inline constexpr char AlmenoUnApparecchio[] = "Selezionare almeno un apparecchio!";
inline constexpr char AlMassimoVenti[] = "Selezionare al massimo 20 apparecchi!";
inline constexpr char LetturaAnnullata[] = "Il portale non risponde: lettura annullata.";
inline constexpr char ElencoAssente[] = "Il portale non mostra l'elenco delle richieste: lettura interrotta.";

// The machines one reading takes at most.
inline constexpr int MassimoApparecchi = 20;
// The login's time-outs after which the reading is given up.
inline constexpr int ScadenzeLogin = 3;

class FrmTivSceltaApp : public QWidget {
    Q_OBJECT
public:
    // `applicazione` is the application object given to the look-up boxes; `parametri` the launch's
    // parameters ("Ludora": the hall). `scala` multiplies the intervals of the timers (1 in the program).
    FrmTivSceltaApp(app::ApplicazioneInterface& app, QObject* applicazione, const QString& parametri,
                    double scala = 1, QWidget* parent = nullptr);
    ~FrmTivSceltaApp() override;

    bool Connesso = false;
    bool PaginaPronta = false;
    bool PausaTerminata = false;
    int SecondiLogin = 0;

    QGroupBox* FrameLocale = nullptr;
    QWidget* txeCodLocale = nullptr;
    QGroupBox* frameAzienda = nullptr;
    QComboBox* CmbAzienda = nullptr;
    QPushButton* cmdvisualizza = nullptr;
    QGroupBox* FrameApparecchi = nullptr;
    QTreeWidget* Tree = nullptr;
    browser::Browser* WebBrowser1 = nullptr;
    QPushButton* CmdEsegui = nullptr;
    QLabel* lblstato = nullptr;
    QTableWidget* flxgriglia = nullptr;
    QPushButton* cmdSalva = nullptr;
    QPushButton* cmdEsci = nullptr;
    QLineEdit* txtUtente = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdLogIn = nullptr;
    QLineEdit* TxtIdAAMS = nullptr;
    QPlainTextEdit* txtResponse = nullptr;
    QTimer* tmrStato = nullptr;
    QTimer* TimerJs = nullptr;
    QTimer* TimerRichiestaInCorso = nullptr;
    QTimer* tmrdisconnetti = nullptr;

    void Registracontatori();
    void RegistracontatoriSala();
    void CaricaTreeMacchine(const QString& CodiceLocale);
    void CaricaTreeMacchineSala(const QString& CodiceLocale);
    void InizializzaTxe();

    // The result grid as the old grid counts it: row 0 the header, the machines in rows 1 to Rows - 2,
    // one empty row last.
    int Rows() const;
    QString TextMatrix(int riga, int colonna) const;
    QColor coloreRiga(int riga) const;

private slots:
    void localeScelto();

private:
    void carica();
    void sceltaAzienda();
    void caricaAlbero(const QString& codiceLocale, bool sala);
    void nodoCambiato(QTreeWidgetItem* nodo);
    void ImpostaGriglia();
    void azzeraGriglia();
    void dipingi(int riga, const QColor& colore);
    void avviaLettura();
    void CaricaGriglia();
    void ElencoRichieste();
    void accedi();
    // One login: false after a time-out (the fields did not come, or the portal did not answer in time).
    bool tentativoAccesso(const QUrl& login);
    void Disconnetti();
    void InserisciRichieste();
    void poll();
    void salva();
    void registra(bool sala);

    QUrl indirizzo(const QString& percorso);
    void naviga(const QUrl& url);
    void AttendiDocumento();
    void AttendiScript();
    void attendi(const std::function<bool()>& condizione, int limite = -1);
    QString leggiPagina();
    // Runs a window action: a wait that gave up shows the warning (not when the window closed) and the
    // reading stops.
    void azione(const std::function<void()>& passi);
    void fermaLettura();

    void closeEvent(QCloseEvent* e) override;

    app::ApplicazioneInterface& app_;
    QPointer<QObject> applicazione_;
    const double scala_;
    std::unique_ptr<AttesePortale> attese_;
    bool aggiornaNodi_ = false;
    // Raised by every reading started: a poll of an earlier reading drops what it read.
    int lettura_ = 0;
};

} // namespace tiv::gestori
