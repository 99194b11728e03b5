#pragma once

// The cash-book window: the toolbar, the closing pane with its entry and its list, one pane per book list
// (deposits, purchases), the balances frame and the status bar, as a Libro configures them. The window owns
// the entry state of the closing pane, the pop-up calculator and the pane switching; the closings, deposits
// and purchases of each book are posted by the library that shows it, through the virtual members.
//
// A window is made, then loaded (Load); a Load that fails raises its error and leaves the window to be
// deleted by its maker.

#include "appobject/applicazione.h"
#include "toolkit/extension/configura.h"
#include "toolkit/librocassa/disposizione.h"
#include "toolkit/librocassa/libro.h"
#include "toolkit/librocassa/registrazione.h"

#include <QWidget>

#include <functional>
#include <map>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTimer;
class QTreeWidget;

namespace tiv::ui {
class ToolBar;
class ImageList;
} // namespace tiv::ui

namespace tiv::librocassa {

// The values a library keeps for all its windows: the account association opened by the latest Load.
struct StatoLibreria {
    app::RecordsetPtr RsConti;
};

class FrmLibroCassa : public QWidget {
    Q_OBJECT

public:
    FrmLibroCassa(Libro libro, toolkit::ValoriEstensione& valori, StatoLibreria& stato,
                  QWidget* parent = nullptr);
    ~FrmLibroCassa() override;

    // The Load sequence: centred and maximised, the dates, the operator, the columns, the venue (with its
    // message when there is none), the account association, the lists and the balances. A failing step
    // raises its error.
    void Load();

    // The toolbar's action for a key: "Chiudi" closes, any other key shows its pane (MostraPannello).
    void Toolbar1_ButtonClick(const QString& chiave);
    void MostraPannello(const QString& chiave);

    void ImpostaColonne();
    void CaricaChiusure();
    void CaricaVersamenti();
    void CaricaAcquisti();
    void CaricaVincite();
    void AggiornaSaldi();

    // Puts the closing pane into the entry state for the new-registration button of that name.
    void NuovaRegistrazione(const QString& pulsante);

    // The exports of the deposit, purchase and closing lists (each a no-op where the book has no such
    // list), and that of the list of that name. The export asks to end a running Excel first, writes the
    // workbook under the installation's "documenti" folder and opens it with its program; a failure is
    // shown and leaves the previous export as it was.
    void EsportaVersamenti();
    void EsportaAcquisti();
    void EsportaChiusure();
    void esportaLista(const QString& lista);
    // Called after each item row an export writes (from 1); an exception it raises fails the export.
    void impostaDopoRigaEsportata(std::function<void(int riga)> dopoRiga) { dopoRiga_ = std::move(dopoRiga); }

    const Libro& libro() const { return libro_; }
    QString LocaleCorrente() const { return LocaleCorrente_; }
    QString CampoCorrente() const { return CampoCorrente_; }
    const app::RecordsetPtr& RsLocali() const { return RsLocali_; }
    const app::RecordsetPtr& RsConti() const { return stato_.RsConti; }
    app::ApplicazioneInterface& app() const;
    const QString& libreria() const { return valori_.libreria; }

    // The layout's geometry as it stands, in twips.
    const Geometria& geometria() const { return geometria_; }
    // The design places, in twips, before any layout.
    static Geometria geometriaProgetto(const Libro& libro);

protected:
    // Posts the closing typed in the pane; the book's library supplies it. False when nothing was saved:
    // the pane then stays in the entry state with what was typed, and the lists are not reloaded.
    virtual bool SalvaChiusura() { return true; }
    // Works the closing's difference out from the amount fields; the book's library supplies it.
    virtual void CalcolaDifferenza() {}
    // What a new-registration button does once the pane is in the entry state; the book's library supplies
    // it.
    virtual void dopoNuovaRegistrazione(const QString& /*pulsante*/) {}

    void resizeEvent(QResizeEvent* evento) override;
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private Q_SLOTS:
    void TivCalc4_Salva();

private:
    void creaCassa();
    void creaPannello(const PannelloLibro& p);
    void creaStato();
    QObject* creaCalcolatrice(QWidget* padre, const QVariantMap& progetto);
    template <typename W> W* posa(W* w, const QString& nome, QRect twips);
    void disponi();
    void caricaLista(const QString& nome);
    void CmdAnnulla_Click();
    void CmdSalva_Click();
    void Image2_Click(int indice);
    void campoGotFocus(QLineEdit* campo);
    void campoLostFocus(QLineEdit* campo);
    void focusCambiato(QWidget* vecchio, QWidget* nuovo);
    void esciDaRegistrazione(bool anchePresenti);
    QList<QLineEdit*> campiImporto() const;
    void aggiornaOra();

    Libro libro_;
    toolkit::ValoriEstensione& valori_;
    StatoLibreria& stato_;
    QString LocaleCorrente_;
    QString CampoCorrente_;
    app::RecordsetPtr RsLocali_;

    std::function<void(int)> dopoRiga_;
    Geometria geometria_;
    std::map<QString, QWidget*> posati_;
    std::map<QString, QTreeWidget*> liste_;
    std::map<QString, int> colonneImpostate_;
    // The operator typed into an amount field (or filled one from the calculator) since the entry began.
    bool digitato_ = false;

protected:
    // The list control of that name.
    QTreeWidget* listaDi(const QString& nome) const { return liste_.at(nome); }
    // Sets the closing date by program: the picker's change is not raised.
    void impostaDataCassa(QDate data);
    // The competence date as a date (today when it is none).
    QDate dataCompetenza();
    // The posting service on the window's hall code and the library's account association.
    ServizioLibro servizio();
    // Shows a posting's failure: its description, OK, the library's title.
    void mostraErrore(const Error& e);
    // Shows the refusal of a registration whose lines use a role without an account.
    void mostraContoMancante(const QString& ruolo);
    // A posting of the book's service and its failures shown.
    using Postazione =
        std::function<ServizioLibro::Esito(ServizioLibro&, const std::function<void(const Error&)>&)>;
    // Posts through `salva` unless `mancante` names a role without an account, which is refused. True when
    // it was written.
    bool postaCon(const std::function<QString(const ServizioLibro&)>& mancante, const Postazione& salva);
    // A closing posted as postaCon does; one refused because its totals changed meanwhile reads the
    // balances, the open totals (`rileggi`) and the difference again and says so.
    bool postaChiusura(const std::function<QString(const ServizioLibro&)>& mancante, const Postazione& salva,
                       const std::function<void()>& rileggi);
    // Deletes the newest registration of the list (its first row, whatever is selected), with the
    // confirmation, the refusal of a synchronised row, the log row and what `e` adds; the amount shown and
    // logged is the row's column `colonnaImporto`, and the log's description `prefissoLog`, the amount and
    // "€". Gives true when it was deleted.
    // `domanda` opens the confirmation.
    bool eliminaPrima(const QString& nomeLista, int colonnaImporto, const QString& prefissoLog,
                      Eliminazione e,
                      const QString& domanda =
                          QStringLiteral("Confermi la cancellazione della registrazione selezionata?"));
    // The cash balance the latest AggiornaSaldi showed.
    Money saldoCassa_;

    ui::ToolBar* Toolbar1 = nullptr;
    ui::ImageList* ImageList1 = nullptr;
    QWidget* prgBar = nullptr;
    QStatusBar* StatusBar = nullptr;
    QLabel* pannelloData_ = nullptr;
    QLabel* pannelloOra_ = nullptr;
    QTimer* orologio_ = nullptr;
    QWidget* FrmCassa = nullptr;
    QGroupBox* FrmStato = nullptr;
    QDateEdit* txtDataCAssa = nullptr;
    QLabel* LabOperatore = nullptr;
    QLineEdit* txtPagati = nullptr;
    QLineEdit* txtCassa = nullptr;
    QLineEdit* txtPresenti = nullptr;
    QLabel* LabDifferenza = nullptr;
    QLabel* LabVenduti = nullptr;
    QLabel* LabAcquisti = nullptr;
    QLabel* LabVersamenti = nullptr;
    QLineEdit* txtNotaCassa = nullptr;
    QPushButton* CmdAnnulla = nullptr;
    QPushButton* CmdSalva = nullptr;
    QWidget* TivCalc4 = nullptr;
    QLabel* LabSaldoCassa = nullptr;
    QLabel* LabSaldoTagliandi = nullptr;
    QLabel* LabSaldoTot = nullptr;
    QLabel* LabUltimaData = nullptr;
    std::map<QString, QWidget*> pannelli_;
    std::map<QObject*, QPushButton*> invioData_; // a date picker and the button its Enter presses
};

} // namespace tiv::librocassa
