#pragma once

// The record-editor form: a window that shows one row of a table at a time in controls bound to its columns
// by name, browses the rows, adds, changes and deletes them and finds one through the search component.
// The frame is always the same: the toolbar BarraBase, the tab Tab1 holding the data controls, the label
// EtiId with the id of the row shown, the side bar MenuBar, the status bar, the hidden cancel button
// CmAnnulla (ESC), the keyboard button CmdTastiera and the close timer Timer1 (a bare form has no side bar,
// cancel or keyboard button).
//
// A form built on it passes its texts and its queries in a DefinizioneForm, creates its data controls on
// pagina() and then calls Form_Load. Its recordset belongs to the library (unless the form keeps one per
// window): a form that loads again replaces it, a form that closes leaves it open. The edit flag is the
// library's InModifica.

#include "toolkit/extension/configura.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTabWidget;

namespace tiv::data {
class Recordset;
}

namespace tiv::ui {
class SideBar;
class ToolBar;
} // namespace tiv::ui

namespace tiv::toolkit {
class TimerChiusura;
}

namespace tiv::toolkit::recordform {

// The two builds of the save and the refresh. The machine-style build binds txt, txe, cmb, cmi and chk and
// shows eti too. The zone-style build also writes txc boxes by the text-box rule (single columns being
// numeric as well) and cmg combos by their 1-based position; its refresh shows txc boxes (the value as
// text and as background colour), sizes every txt box to its column, shows cmb, chk and eti and leaves
// txe and cmi alone, and reports its errors without the column's name. The meter-style build binds as the
// machine-style one, but sizes every txt box to its text column (10 for a date, no limit for a number), shows
// a stored cmb value that its list lacks as one extra entry (gone at the next display), empties the controls
// and ends the display when there is no current row, passes over the controls whose column the recordset
// lacks and reports its other errors without the column's name; CampoRicerca counts only when it names a
// column of the table.
enum class StileLegame { Apparecchi, Zone, Contatori };

// What a form built on the template says of itself.
struct DefinizioneForm {
    QString nome;       // the form's class name, its objectName ("FrmApparecchi")
    QString didascalia; // window caption
    QString schedaTab;  // caption of the first tab of Tab1
    // Places, in twips: the window's size, the tab and the side bar on the window, the id label and the
    // keyboard button on the tab's page.
    QSize dimensioni;
    QRect posizioneTab;
    QRect posizioneBarra;
    QRect posizioneId;
    QRect posizioneTastiera;
    QString tabella;        // the table the form keeps
    QString queryTutte;     // all rows, in the form's order
    QString titoloRegistro; // heads the side bar's help
    QString didascaliaRicerca;
    QString parolaPosizione; // in front of the position in the status bar ("Articolo ")
    // The cancel that empties the controls before showing the row again.
    bool annullaPulisce = false;
    StileLegame stile = StileLegame::Apparecchi;
    // Above 0: all rows are opened asynchronously with that fast-first hint and shown while they still
    // arrive; when CampoRicerca = Risposta is not among the rows fetched so far, the rows of that value are
    // opened instead, ordered by `ordineRiapertura` (the text after "order by").
    short righeVeloci = 0;
    QString ordineRiapertura;
    // The keyboard button's name, and whether it stands on the window under the tabs (not on the first
    // page).
    QString nomeTastiera = QStringLiteral("CmdTastiera");
    bool tastieraSulForm = false;
    // The cancel button "Annulla" and the id label shown on the side bar, at these places on it (twips);
    // otherwise the cancel button is out of sight and the label on the first page.
    bool comandiInBarra = false;
    QRect posizioneAnnulla;
    // A bare window: no side bar, no cancel or keyboard button, no keys, no print, and no question when it
    // closes (what was typed is dropped and the edit flag cleared, whichever way it closes).
    bool essenziale = false;
    // The search code the search passes as Modulo; empty for the library's CodiceStampa.
    QString moduloRicerca;
    // Each window keeps the rows it loaded for its own life, instead of the library's one recordset of the
    // form (a library that opens several windows of the form at once).
    bool recordsetDellaFinestra = false;
};

// The side bar's quick links: filling the bar with the links and the help text, and running the link of a
// clicked entry on the row shown. By default the toolkit's quick links of the form's library.
struct LinkRapidi {
    std::function<void(ui::SideBar& barra, const QString& testo)> carica;
    std::function<void(const QString& chiave, QLabel* etiId, data::Recordset* recordset)> esegui;
};
LinkRapidi& linkRapidi();

// A place on the first tab's page, from twips measured on the tab (the page starts under its header).
QRect sullaPagina(int left, int top, int width, int height);

// The settings that a record window gives every search object it runs, after its recordsets: CampoRicerca
// "id", the paths from `percorso`, and the status bar, toolbar, filter bar and window state switched on.
void impostaRicerca(QObject* ricerca, const QString& percorso);

class FormRecord : public QWidget {
    Q_OBJECT

public:
    FormRecord(ValoriEstensione& valori, DefinizioneForm definizione, QWidget* parent = nullptr);
    ~FormRecord() override;

    // Loads the form: centres it, browse mode, opens the recordset by Codice, Parametri or all rows and
    // positions it on CampoRicerca = Risposta, fills the combos, shows the row, the count and the side bar.
    void Form_Load();

    // The operations of the toolbar and the keys.
    virtual void NuovoRecord();
    void ModificaRecord();
    void AnnullaModifiche();
    void EliminaRecord();
    void StampaRecord();
    void PrimoRecord();
    void UltimoRecord();
    void RecordSuccessivo();
    void RecordPrecedente();
    void CercaRecord();
    void CmdTastiera_Click();
    // The binding of the controls by name: the save writes the row shown (or a new one), the refresh shows
    // the current row.
    virtual void SalvaRecord();
    virtual void AggiornaVideo();
    // Whether the current row may be deleted.
    virtual bool VerificaEliminabilita() { return true; }

    data::Recordset* recordset() const;
    // The text of the first panel of the status bar.
    QString testoStato() const;
    // The process id of the on-screen keyboard this form started, 0 when none.
    qint64 tastiera() const { return tastiera_; }

    ui::ToolBar* BarraBase = nullptr;
    QTabWidget* Tab1 = nullptr;
    QLabel* EtiId = nullptr;
    ui::SideBar* MenuBar = nullptr;
    QPushButton* CmAnnulla = nullptr;
    QPushButton* CmdTastiera = nullptr;
    TimerChiusura* Timer1 = nullptr;

protected:
    // The page of the first tab, where the data controls go.
    QWidget* pagina() const { return pagina_; }
    // Fills the form's combos when it loads.
    virtual void caricaCombo() {}
    // The control that takes the focus for a new row and for an edit.
    virtual QWidget* primoControllo() { return nullptr; }
    // Runs after every enabling of the toolbar and the controls, for a form's own enabling rules.
    virtual void dopoAbilita() {}
    // Writes what the form stores of its own into the row being saved, after the bound controls and the
    // stamps and before the row is stored; an error it raises cancels the row's update like any other.
    virtual void completaRiga(data::Recordset&) {}
    // Whether the search clears the recordset's filter before showing the rows.
    virtual bool azzeraFiltroRicerca() const { return true; }
    // Puts new rows in place of the form's recordset.
    void sostituisciRecordset(std::shared_ptr<data::Recordset> recordset);

    ValoriEstensione& valori() const { return valori_; }
    // The side-bar hook's quick links read the form's library values.
    friend void caricaLinkDelForm(ui::SideBar& barra, const QString& testo);
    friend void eseguiLinkDelForm(const QString& chiave, QLabel* etiId, data::Recordset* recordset);
    app::ApplicazioneInterface& app() const;
    void scriviStato(const QString& testo);

    bool eventFilter(QObject* oggetto, QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    // The rows of the load: one id, the column of Parametri like Codice, or all rows.
    std::shared_ptr<data::Recordset> apriRecordset();
    void pulsante(const QString& chiave);
    void tasto(int tasto, Qt::KeyboardModifiers modificatori);
    void abilita();
    // Moves after emptying the controls; errors are ignored.
    void muovi(const std::function<void(data::Recordset&)>& passo);
    void terminaTastiera();
    // The recordset of this window: its own, or the library's for the form.
    std::shared_ptr<data::Recordset>& tenuto() const;

    ValoriEstensione& valori_;
    DefinizioneForm def_;
    QWidget* pagina_ = nullptr;
    QLabel* stato_ = nullptr;
    qint64 tastiera_ = 0;
    mutable std::shared_ptr<data::Recordset> proprio_;
    // The form's key whose press this form saw, until its release: a release whose press went to another
    // window (a search window closed by that press) is not the form's.
    int premuto_ = 0;
};

} // namespace tiv::toolkit::recordform
