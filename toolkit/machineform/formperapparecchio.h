#pragma once

// The per-machine daily entry form: a page of 16 machine buttons over the hall's machines of collection type
// 6, the keypad, the day's total and the date picker, on the keypad forms' screen plan. The operator picks
// the date, touches a machine, types its amount and saves; the posting itself is the library's own
// (salvaRegistrazione). The advances, refills and hopper-level forms are this form with another Variante.
//
// A machine's day figure is the sum of its rows under every header of the form's code on the entry date:
// the page shows it, a selection loads it as the operand of "+", and a save gives the posting the figure
// the selection loaded, so that the posting can refuse when another workstation changed it meanwhile.

#include "appobject/applicazione.h"
#include "platform/sys/money.h"
#include "toolkit/extension/configura.h"
#include "toolkit/keypadform/formtastiera.h"
#include "toolkit/machineform/voce.h"
#include "toolkit/paginatore/paginatore.h"

#include <QColor>
#include <QDate>

#include <array>
#include <optional>

namespace tiv::apparecchigiorno {

// Where the three per-machine forms differ.
struct Variante {
    QString nome;     // the form's name: "FrmAccont"
    QString libreria; // the library's name: the title of boxes without one of their own
    tastiera::Forma forma = tastiera::Forma::Acconti;
    QString causale;        // "ACC"
    QString colonna;        // the amount column of NoteIncassi: "acconti"
    QString caption;        // "..:: Gestione Acconti ::.."
    QString titolo;         // LabTitolo
    QString totaliIniziale; // LabTotali's design text
    QString richiesta;      // the prompt on selection
    QString domandaPagina;  // the page keys' and the date's question about an open entry
    QString domandaScelta;  // the question when another machine is touched
    QString domandaChiudi;  // Chiudi's question
    QString totaleDel;      // "Totale Acconti del "
    QString freccia;        // " -> €  "
    QString nessuno;        // the day total's text without rows
    QString sommaNome;      // the alias of the day's sum
    QString moduloCerca, captionCerca, moduloStampa;
    QString sezione; // the settings section
    QString testoConferma = QStringLiteral("Conferma salvataggio");
    QString testoAutomatico; // empty: no consecutive mode
    // Yes to the closed-day question goes to the competence date (the application object's Data); otherwise
    // to today.
    bool chiusoVersoCompetenza = false;
    // "0" and "00" on a display that is not positive and holds no typed comma give "0"; otherwise they
    // leave it as it is.
    bool zeroSuVuoto = true;
    // Touching another machine while the display reads "0" saves the open entry as a value other than 0
    // does; otherwise it asks whether to give the entry up.
    bool salvaSuZero = true;
};

// The four states of a machine button, as the platform stores their colours.
QColor coloreLibero();     // &H808000, a machine without an amount
QColor coloreRegistrato(); // &HC000, a machine with an amount
QColor coloreScelto();     // &HC0C0, the machine of the open entry
QColor coloreVuoto();      // the system's button face, no machine

class FormPerApparecchio : public tastiera::FormTastiera {
    Q_OBJECT

public:
    FormPerApparecchio(Variante variante, toolkit::ValoriEstensione& valori, QWidget* parent = nullptr);
    ~FormPerApparecchio() override;

    // The opening: the competence date, centred then maximised, the hall code, the key preview, the first
    // page, the status, the day's total, the settings and the account association. A failing step ends it
    // silently.
    void Load();

    const Variante& variante() const { return variante_; }
    QString LocaleCorrente() const { return locale_; }
    app::RecordsetPtr RsConti() const { return rsConti_; }
    app::RecordsetPtr RsApparecchi() const { return rsApparecchi_; }

    Q_INVOKABLE void ConteggiaValori();
    void AttivaTastiera(bool& Valore);
    void PremiTasto(const QString& tasto);

    void CaricaPagina();
    void RicaricaPagina();
    void RiepilogoGiornata();
    void CmdAvanti_Click();
    void CmdDietro_Click();
    void CmdApparecchio_Click(int indice);
    void CmdTrova_Click();
    void CmdStampa_Click();
    void CmdChiudi_Click();

    // The entry date as the form reads it, and the program's own change of it (the reaction runs once).
    QDate data() const;
    void impostaData(QDate data);

protected:
    // The posting of one save, in one transaction. The form has read the keypad (operation completed).
    virtual EsitoSalva salvaRegistrazione(const Voce& voce) = 0;
    // The message shown when the posting found the figure changed.
    static QString testoCambiata();

    app::ApplicazioneInterface& app() const;
    toolkit::ValoriEstensione& valori() const { return valori_; }

private:
    static tastierino::Opzioni opzioni(const Variante& v, FormPerApparecchio* form);
    toolkit::Didascalia modo() const;
    void salva();
    void reazioneData();
    void dataCambiata();
    bool domandaAperta(const QString& testo);
    void riempi(const toolkit::Pagina& pagina);
    void avanti();
    void avvisa(const std::exception& e) const;
    void cerca(bool stampa);
    QString didascaliaSalvata(int indice) const;

    Variante variante_;
    toolkit::ValoriEstensione& valori_;
    app::RecordsetPtr rsApparecchi_;
    app::RecordsetPtr rsConti_;
    std::optional<toolkit::PagineApparecchi> pagine_;
    QString locale_ = QStringLiteral("1");
    int RispostaUtente_ = 0;
    QDate dataMostrata_;
    // The day figures of the page's machines, as the page shows them.
    std::array<std::optional<Money>, toolkit::PulsantiPagina> figure_ = {};
    Money figuraCaricata_;
};

} // namespace tiv::apparecchigiorno
