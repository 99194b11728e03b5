/*
 * Runs the money count on a keypad form. Choosing a denomination opens an entry, salva writes the
 * typed number into that button's caption, and RiepilogoConteggio works out the total from the
 * captions. The captions are the count itself, with no separate list beside them, so changing one
 * changes the total and the colour ricolora picks. While an entry is open, bottone() holds the
 * button's index as text, which virgola reads to decide whether decimals are allowed.
 */
#include "extensions/cashdesk/count/frmconteggio.h"

#include "extensions/cashdesk/count/figure.h"
#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "platform/ui/caption.h"
#include "platform/ui/messages.h"
#include "toolkit/extension/moduloform.h"
#include "toolkit/keypadform/passi.h"
#include "toolkit/keypadform/ricerca.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

namespace tiv::dettaglio {

using tastierino::EntrataVuota;

QColor coloreVuoto() {
    // Read from the palette at each call, so it follows the application's current colours.
    return QApplication::palette().color(QPalette::Button);
}
QColor coloreScelto() {
    return tastierino::coloreVb(0xC0C0);
}
QColor coloreContato() {
    return tastierino::coloreVb(0xC000);
}

namespace {

const QChar Cr = u'\r';
const QString Seleziona = QStringLiteral("Selezionare il tipo di moneta");
const QString Overflow = QStringLiteral("OverFlow");
const QString Sezione = QStringLiteral("Conteggio");

} // namespace

FrmConteggio::FrmConteggio(toolkit::ValoriEstensione& valori, QWidget* parent)
    : FormTastiera(tastiera::Forma::Conteggio, opzioni(this), QStringLiteral("Numero di  pezzi"), parent)
    , valori_(valori) {
    setObjectName(QStringLiteral("FrmConteggio"));
    setWindowTitle(QStringLiteral("..:: Gestione Conteggio Moneta ::.."));
    ui::setCaption(labApparecchio(), Seleziona);
    chkConferma()->setText(QStringLiteral("Conferma salvataggio"));
    chkAutomatico()->setText(QStringLiteral("Inserimento Consecutivo "));
    image1()->setPixmap(figuraTaglio(7).pixmap(128, 128));
    for (int k = 0; k < pulsanti(); ++k) {
        QPushButton* b = cmdApparecchio(k);
        // scegli reads this tag back to name the denomination in its prompt.
        b->setProperty(toolkit::ProprietaTag, tagli()[std::size_t(k)].tag);
        b->setIcon(figuraTaglio(k));
        b->setIconSize(QSize(96, 96));
    }
    collega(this, 18, &FrmConteggio::CmdApparecchio_Click, &FrmConteggio::RiepilogoConteggio,
            &FrmConteggio::CmdTrova_Click, &FrmConteggio::CmdStampa_Click, &FrmConteggio::CmdChiudi_Click);
}

FrmConteggio::~FrmConteggio() = default;

tastierino::Opzioni FrmConteggio::opzioni(FrmConteggio* f) {
    // Called while the base class is still being constructed, so f may only be captured here; its
    // members can be used once the lambdas run later.
    tastierino::Opzioni o;
    o.libreria = Libreria;
    o.invioUguale = true;
    o.avvisoOverflow = Overflow;
    o.tastiFinestra.insert(QStringLiteral(","), [f] { f->virgola(); });
    o.canc = [f] { f->canc(); };
    o.salva = [f] { f->salva(); };
    return o;
}

app::ApplicazioneInterface& FrmConteggio::app() const {
    return tastiera::applicazione(valori_);
}

void FrmConteggio::avvisa(const std::exception& e) const {
    tastiera::avvisa(Libreria, e);
}

std::array<QString, Tagli> FrmConteggio::didascalie() const {
    std::array<QString, Tagli> d;
    // The position in the array is the button index, which totaleConteggio relies on to find each
    // piece value.
    for (int k = 0; k < Tagli; ++k)
        d[std::size_t(k)] = cmdApparecchio(k)->text();
    return d;
}

void FrmConteggio::Load() {
    try {
        app::ApplicazioneInterface& a = app();
        tastiera::apertura(*this, a, Libreria); // the count uses no hall code
        for (int k = 0; k < pulsanti(); ++k)
            tastiera::coloraScelta(*this, k, coloreVuoto());
        tastiera::mostraApparecchi(labStato(), a);
        RiepilogoConteggio();
        // Comes last so that it runs only if no earlier step threw.
        tastiera::concludiApertura(*this, a, Sezione);
    } catch (const std::exception&) {
        // A failing step ends the opening; the form shows what was done.
    }
}

void FrmConteggio::ConteggiaValori() {
    motore().ConteggiaValori();
}

void FrmConteggio::AttivaTastiera(bool& Valore) {
    tastierino()->AttivaTastiera(Valore);
}

void FrmConteggio::PremiTasto(const QString& tasto) {
    motore().PremiTasto(tasto);
}

// The counted colour for a button holding a count, the no-count colour otherwise.
void FrmConteggio::ricolora(int indice) {
    // Out-of-range indexes are ignored, so callers can pass pulsanteAperto() without checking it
    // first.
    if (indice < 0 || indice >= pulsanti())
        return;
    // A caption that cannot be read counts as zero here and gets the no-count colour.
    const bool contato = valoreDidascalia(indice, cmdApparecchio(indice)->text()).value_or(Money()) > Money();
    tastiera::coloraScelta(*this, indice, contato ? coloreContato() : coloreVuoto());
}

void FrmConteggio::CmdApparecchio_Click(int indice) {
    try {
        // With an entry open, an answer other than Yes leaves it untouched, and the clicked button
        // is not selected.
        if (aperta_) {
            RispostaUtente_ = tastiera::domandaAperta(
                Libreria,
                QStringLiteral(
                    "Attenzione è gia aperta una registrazione non salvata su un altro tipo di moneta, "
                    "annullo l'operazione per farla sul'tipo di moneta selezionata?"));
            if (RispostaUtente_ != ui::Yes)
                return;
            // The button given up is recoloured from its caption, which still holds its last saved
            // count. This must happen before scegli opens the new entry, while pulsanteAperto()
            // still refers to the old one.
            ricolora(pulsanteAperto());
            // The number typed for the denomination given up goes with it.
            labValore()->setText(EntrataVuota);
        }
        scegli(indice);
    } catch (const std::exception& e) {
        avvisa(e);
    }
}

void FrmConteggio::scegli(int indice) {
    QPushButton* b = cmdApparecchio(indice);
    const QString tag = b->property(toolkit::ProprietaTag).toString();
    const QString richiesta = QStringLiteral("Inserire il numero di monete contate") + Cr +
                              QStringLiteral("Tipologia Moneta: ") + tag;
    // A saved count above zero is passed on along with the tag; an empty, zero or unreadable
    // caption takes the shorter call.
    if (valoreDidascalia(indice, b->text()).value_or(Money()) > Money())
        apriScelta(indice, richiesta, tag, b->text()); // the number typed next is added to the saved count
    else
        apriScelta(indice, richiesta, b->text());
    tastiera::coloraScelta(*this, indice, coloreScelto());
}

void FrmConteggio::virgola() {
    // Pieces are counted whole: only "Altro Denaro" takes decimals.
    if (bottone()->text().toInt() != AltroDenaro)
        return;
    const QString v = labValore()->text();
    // A display that is zero or unreadable starts again as "0,", "12" becomes "12,", and "12,5"
    // stays as it is because it already has its comma.
    if (!(tastierino::valoreDi(v).value_or(0) > 0))
        labValore()->setText(QStringLiteral("0,"));
    else if (!v.contains(u','))
        labValore()->setText(v + u',');
}

void FrmConteggio::canc() {
    // The callback recolours the button from its caption, so a count saved earlier shows as
    // counted again, while a button without one goes back to the empty colour.
    annullaRegistrazione(Seleziona, [this] { ricolora(pulsanteAperto()); });
}

void FrmConteggio::salva() {
    // A negative index means there is nothing to save, and the form is left as it stands.
    const int indice = tastiera::avviaSalvataggio(*this, Libreria, RispostaUtente_);
    if (indice < 0)
        return;
    const QString numero = labValore()->text();
    // Without this check "2,5" pieces would be accepted and then silently counted as 2, since
    // valoreDidascalia cuts the decimals.
    if (indice != AltroDenaro && !intero(numero)) {
        ui::msgBoxFrom(Libreria, QStringLiteral("Il numero di pezzi deve essere un numero intero."),
                       ui::OkOnly | ui::Exclamation);
        return;
    }
    // Zero is stored as an empty caption, so saving 0 clears the denomination and its colour.
    const QString didascalia = tastiera::nonZero(numero) ? numero : QString();
    // The new caption is tried on a copy first. If the total could not be read or would go beyond
    // the money type, the user is told and the real captions stay unchanged.
    std::array<QString, Tagli> nuove = didascalie();
    nuove[std::size_t(indice)] = didascalia;
    if (!totaleConteggio(nuove)) {
        ui::msgBoxFrom(Libreria, QStringLiteral("Importo non valido."), ui::OkOnly | ui::Exclamation);
        return;
    }

    // The index and the new caption are already in locals, so resetting the form cannot lose them
    // before they are written to the button.
    tornaInattivo(Seleziona);
    cmdApparecchio(indice)->setText(didascalia);
    tastiera::coloraScelta(*this, indice, didascalia.isEmpty() ? coloreVuoto() : coloreContato());
    // The caption is already in place, so a failure here is reported but does not undo the save.
    try {
        RiepilogoConteggio();
    } catch (const std::exception& e) {
        avvisa(e);
    }
    if (chkAutomatico()->isChecked()) {
        // Consecutive entry moves to the next button and wraps round: after 14 comes 15, and after
        // 15 comes 0.
        const int prossimo = (indice + 1) % Tagli;
        // Set by hand because no button was clicked; virgola would otherwise judge the comma by
        // the previous index.
        bottone()->setText(QString::number(prossimo));
        scegli(prossimo);
        return;
    }
    // Reached only without consecutive entry, which returns above with the next denomination
    // already chosen.
    accendiTastiera(false);
}

void FrmConteggio::RiepilogoConteggio() {
    const auto totale = totaleConteggio(didascalie());
    // A total that cannot be worked out shows the same text as an empty count.
    if (totale && *totale > Money())
        labTotali()->setText(QStringLiteral("Totale Contato -> €  ") + totale->toText());
    else
        labTotali()->setText(QStringLiteral("Totale Contato  -> Nessun valore inserito"));
}

void FrmConteggio::CmdTrova_Click() {
    try {
        const QString risposta = tastiera::apriRicerca(
            app(),
            {QStringLiteral("Hopper"), QStringLiteral("Elenco Hopper"),
             QStringLiteral("select * from noteteste where codcausale='HOP' order by dataregistrazione desc"),
             QStringLiteral("dataregistrazione")});
        // A blank or undated reply changes nothing; blank text is tested on its own, whatever the
        // date parser makes of it.
        if (const auto giorno = sys::parseDateText(risposta); giorno && !risposta.trimmed().isEmpty()) {
            // QDateEdit sends no change signal when given the date it already shows, so the total
            // is refreshed directly in that case.
            if (giorno->date() == txtData()->date())
                RiepilogoConteggio();
            else
                txtData()->setDate(giorno->date());
        }
    } catch (const std::exception& e) {
        tastiera::avvisaRicerca(Libreria, e);
    }
}

void FrmConteggio::CmdStampa_Click() {
    try {
        // The list's heading is the total now on screen, while its rows come from the journal for
        // the date in txtData. The date is written month first between # marks, so 14 March 2024
        // becomes #03-14-2024#.
        tastiera::apriRicerca(
            app(), {QStringLiteral("HopperGiorno"), labTotali()->text(),
                    QStringLiteral(
                        "SELECT NoteIncassi.DataIncasso, NoteIncassi.Descrizione, NoteIncassi.LivelloH1, "
                        "NoteIncassi.IdOperatore, NoteTeste.CodCausale FROM NoteIncassi INNER JOIN NoteTeste "
                        "ON NoteIncassi.IdTesta = NoteTeste.id where (((NoteIncassi.DataIncasso) = #") +
                        txtData()->date().toString(QStringLiteral("MM-dd-yyyy")) +
                        QStringLiteral(
                            "#) And ((NoteTeste.CodCausale) = 'HOP')) ORDER BY NoteIncassi.DataIncasso DESC"),
                    QStringLiteral("dataincasso")});
    } catch (const std::exception& e) {
        tastiera::avvisaRicerca(Libreria, e);
    }
}

void FrmConteggio::CmdChiudi_Click() {
    // The answer is kept in RispostaUtente_, the same field that holds the reply when the
    // denomination is changed.
    RispostaUtente_ = tastiera::chiudi(
        *this, valori_, Libreria, Sezione,
        QStringLiteral("Attenzione è aperto un conteggio non salvato, esco dal programma senza salvare?"));
}

} // namespace tiv::dettaglio
