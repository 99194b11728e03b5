/*
 * Runs the deposit form: a type button opens an entry, the keypad fills in the amount, and the
 * save hands type, date, amount and header id to PostaVersamento, then refreshes the day's total.
 * Wording, colours, types and limit come from variante_, so one set of handlers serves all the
 * variants. The label labId() carries state between the handlers: 0 makes the next save a new
 * deposit, while an id put there by CmdTrova_Click makes it a correction. When the posting reports
 * the deposit as registered or its header as closed, torna() sets that label back to 0.
 */
#include "toolkit/versamento/formversamento.h"

#include "platform/ui/caption.h"
#include "platform/ui/messages.h"
#include "toolkit/extension/moduloform.h"
#include "toolkit/journal/giornale.h"
#include "toolkit/keypadform/ricerca.h"
#include "toolkit/machineform/voce.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace tiv::versamenti {

using tastierino::EntrataVuota;

namespace {

const QChar Cr = u'\r';
const QString Overflow = QStringLiteral("OverFlow");

} // namespace

// The base is built from the parameter before variante_ takes it over by move, so the body must
// read variante_ only. opzioni() receives this during construction and merely captures it in
// callbacks.
FormVersamento::FormVersamento(Variante variante, toolkit::ValoriEstensione& valori, QWidget* parent)
    : FormTastiera(variante.forma, opzioni(variante, this), variante.titolo, parent)
    , variante_(std::move(variante))
    , valori_(valori) {
    setObjectName(variante_.nome);
    setWindowTitle(variante_.caption);
    ui::setCaption(labApparecchio(), variante_.seleziona);
    chkConferma()->setText(QStringLiteral("Conferma salvataggio"));
    image1()->setPixmap(tastierino::iconaTasto(true).pixmap(128, 128));
    for (int k = 0; k < pulsanti(); ++k) {
        QPushButton* b = cmdApparecchio(k);
        // Buttons past the last type get no caption and the tag 0, which CmdApparecchio_Click
        // ignores. With two types and four buttons, k = 2 and 3 are such blanks.
        const bool tipo = k < variante_.registrazione.tipi.size();
        b->setText(tipo ? variante_.registrazione.tipi.at(k).caption : QString());
        b->setProperty(toolkit::ProprietaTag,
                       tipo ? variante_.registrazione.tipi.at(k).tag : QStringLiteral("0"));
        // A hidden type keeps its cell of the grid, which stays empty.
        if (tipo && variante_.registrazione.tipi.at(k).nascosto)
            b->hide();
    }
    collega(this, 24, &FormVersamento::CmdApparecchio_Click, &FormVersamento::RiepilogoGiornata,
            &FormVersamento::CmdTrova_Click, &FormVersamento::CmdStampa_Click,
            &FormVersamento::CmdChiudi_Click);
}

FormVersamento::~FormVersamento() = default;

tastierino::Opzioni FormVersamento::opzioni(const Variante& v, FormVersamento* f) {
    tastierino::Opzioni o;
    o.libreria = v.registrazione.libreria;
    o.invioUguale = true;
    o.avvisoOverflow = Overflow;
    o.canc = [f] { f->canc(); };
    o.salva = [f] { f->salva(); };
    return o;
}

QColor FormVersamento::coloreLibero() const {
    return tastierino::coloreVb(variante_.libero);
}
QColor FormVersamento::coloreScelto() const {
    return tastierino::coloreVb(variante_.scelto);
}
QColor FormVersamento::coloreSalvato() const {
    return tastierino::coloreVb(variante_.salvato);
}

app::ApplicazioneInterface& FormVersamento::app() const {
    return tastiera::applicazione(valori_);
}

// locale_ is set first because salva() passes it to the posting; if apertura() throws, it keeps
// its initial value 1.
void FormVersamento::Load() {
    const QString& libreria = variante_.registrazione.libreria;
    try {
        app::ApplicazioneInterface& a = app();
        locale_ = tastiera::apertura(*this, a, libreria);
        for (int k = 0; k < pulsanti(); ++k)
            tastiera::coloraScelta(*this, k, coloreLibero());
        tastiera::mostraApparecchi(labStato(), a);
        RiepilogoGiornata();
        tastiera::concludiApertura(*this, a, variante_.sezione);
        tastiera::apriConti(a, libreria);
    } catch (const std::exception&) {
        // A failing step ends the opening; the form shows what was done.
    }
}

void FormVersamento::ConteggiaValori() {
    motore().ConteggiaValori();
}

void FormVersamento::AttivaTastiera(bool& Valore) {
    accendiTastiera(Valore);
}

void FormVersamento::PremiTasto(const QString& tasto) {
    motore().PremiTasto(tasto);
}

void FormVersamento::CmdApparecchio_Click(int indice) {
    try {
        QPushButton* b = cmdApparecchio(indice);
        if (b->property(toolkit::ProprietaTag).toString().toLongLong() <= 0)
            return;
        if (aperta_) {
            if (variante_.sceltaSalva && tastiera::nonZero(labValore()->text())) {
                // The amount on the display is saved on the open entry (a correction as its correction);
                // the new type is not chosen.
                PremiTasto(QStringLiteral("salva"));
                return;
            }
            RispostaUtente_ =
                tastiera::domandaAperta(variante_.registrazione.libreria, variante_.domandaScelta);
            if (RispostaUtente_ != ui::Yes)
                return;
            // pulsanteAperto() is asked before apriScelta() opens the new choice, so that the
            // colour is taken off the button of the entry given up.
            tastiera::coloraScelta(*this, pulsanteAperto(), coloreLibero());
            // The open entry given up: its amount goes with it.
            if (!variante_.sceltaSalva)
                labValore()->setText(EntrataVuota);
        }
        // A choice by button starts a new deposit. Without this reset, an id loaded by
        // CmdTrova_Click and then given up would make salva() overwrite that header.
        labId()->setText(QStringLiteral("0"));
        apriScelta(indice, variante_.richiesta + Cr + variante_.tipoDi + b->text(), b->text());
        tastiera::coloraScelta(*this, indice, coloreScelto());
    } catch (const std::exception& e) {
        tastiera::avvisa(variante_.registrazione.libreria, e);
    }
}

void FormVersamento::canc() {
    annullaRegistrazione(variante_.seleziona,
                         [this] { tastiera::coloraScelta(*this, pulsanteAperto(), coloreLibero()); });
}

// Back to idle after a save: the button in `colore`, no type chosen, no correction loaded.
void FormVersamento::torna(const QColor& colore) {
    tastiera::coloraScelta(*this, pulsanteAperto(), colore);
    tornaInattivo(variante_.selezionaDopo);
    labId()->setText(QStringLiteral("0"));
    accendiTastiera(false);
}

// The checks run in turn: the keypad's own, a readable amount, the balance as read now, and last
// SalvaRegistrazione(), which tests the balance again under the lock. The entry is ended here only
// when the posting answers Registrata or Chiusa.
void FormVersamento::salva() {
    const QString& libreria = variante_.registrazione.libreria;
    const int tipo = tastiera::avviaSalvataggio(*this, libreria, RispostaUtente_);
    if (tipo < 0)
        return;
    const QString testo = labValore()->text();
    // The point becomes a comma on a copy, 12.50 turning into 12,50, because testo is needed again
    // below. Text that gives no amount ends the save.
    const auto somma = apparecchigiorno::importoDi(QString(testo).replace(u'.', u','));
    if (!somma)
        return;
    PostaVersamento posta(app(), variante_.registrazione);
    // Only an amount strictly above the balance is refused: with 100 available, 100 passes and
    // 100.01 does not. No balance, for want of a limit or after a failed read, lets the amount
    // through to the posting, which decides.
    if (const auto saldo = saldoLimite(); saldo && *somma > *saldo) {
        // Refused: the completed amount stays on the display and the entry stays open.
        posta.rifiutaOltreSaldo(*saldo);
        return;
    }
    Versamento v{labId()->text().toLongLong(), txtData()->date(), tipo, *somma, locale_};
    const Esito esito = posta.SalvaRegistrazione(v);
    if (esito == Esito::Fallita)
        return; // the entry stays open, as typed
    if (esito == Esito::Chiusa) {
        torna(coloreLibero());
        ui::msgBoxFrom(libreria,
                       QStringLiteral("La registrazione selezionata è stata chiusa o eliminata da un'altra "
                                      "postazione: nulla è stato salvato."),
                       ui::OkOnly | ui::Exclamation);
        RiepilogoGiornata();
        return;
    }
    torna(tastiera::nonZero(testo) ? coloreSalvato() : coloreLibero());
    RiepilogoGiornata();
}

// The date goes into the query month first between # signs: 15 January 2011 becomes #01/15/2011#.
// Because of the GROUP BY, a day without matching headers gives no row rather than a row with a
// null sum.
void FormVersamento::RiepilogoGiornata() {
    const QDate giorno = txtData()->date();
    // The day's headers of the code, whatever their hall code or state; the date is a condition of the rows
    // read, so that only that day's headers are summed.
    tastiera::mostraTotale(
        *this, valori_,
        QStringLiteral(
            "SELECT Sum(Noteteste.pos) AS SommaPos FROM NoteTeste where NoteTeste.CodCausale = '") +
            variante_.registrazione.causale + QStringLiteral("' and Noteteste.Dataregistrazione = #") +
            giorno.toString(QStringLiteral("MM/dd/yyyy")) +
            QStringLiteral("# GROUP BY Noteteste.Dataregistrazione"),
        QStringLiteral("SommaPos"), giorno, variante_.totale, variante_.registrazione.libreria);
}

// The id on the label is passed so that a correction is measured without its own old lines: with
// 300 in the account before a deposit of 100, correcting that deposit may go up to 300, not 200.
std::optional<Money> FormVersamento::saldoLimite() {
    if (!variante_.registrazione.limite)
        return std::nullopt;
    try {
        return PostaVersamento(app(), variante_.registrazione)
            .saldo(txtData()->date(), labId()->text().toLongLong());
    } catch (const std::exception& e) {
        tastiera::avvisa(variante_.registrazione.libreria, e);
        return std::nullopt;
    }
}

// Loads a chosen header as an open entry. The list gives back just an id, and the header is read
// afresh, so state and amount are current.
void FormVersamento::CmdTrova_Click() {
    const QString& libreria = variante_.registrazione.libreria;
    try {
        app::ApplicazioneInterface& a = app();
        // The brackets keep an OR inside condizioneCerca from widening the list beyond
        // causaleCerca.
        const QString condizione = variante_.condizioneCerca.isEmpty()
                                       ? QString()
                                       : QStringLiteral(" and (") + variante_.condizioneCerca + u')';
        const QString risposta = tastiera::apriRicerca(
            a, {variante_.moduloCerca, variante_.captionCerca,
                QStringLiteral("select * from noteteste where codcausale='") + variante_.causaleCerca +
                    u'\'' + condizione + QStringLiteral(" order by dataregistrazione desc"),
                QStringLiteral("id")});
        const qint64 id = risposta.trimmed().toLongLong();
        if (id <= 0)
            return;
        const app::RecordsetPtr testa =
            a.OpenRecordSet(QStringLiteral("select * from noteteste where id=") + QString::number(id));
        if (testa->isEOF())
            return;
        // A null Chiuso converts to 0 and counts as open. The posting repeats this test when it
        // saves, since the cash day may close the header while it is being corrected.
        if (testa->value(QStringLiteral("Chiuso")).toLongLong() != 0) {
            ui::msgBoxFrom(
                libreria,
                QStringLiteral("La registrazione selezionata è già stata chiusa dalla cassa e non può "
                               "essere modificata."),
                ui::OkOnly | ui::Information);
            return;
        }
        labId()->setText(QString::number(id));
        {
            // Setting the date would otherwise run whatever is connected to the field; the total
            // is refreshed by the call below.
            const QSignalBlocker blocco(txtData());
            txtData()->setDate(giornale::giornoDi(testa->value(QStringLiteral("dataregistrazione"))));
        }
        RiepilogoGiornata();
        apriRegistrazione();
        // The amount is written after apriRegistrazione(), so that opening the entry cannot
        // replace it on the display.
        labValore()->setText(giornale::denaro(testa->value(QStringLiteral("pos"))).toText());
        const QString annotazioni = testa->value(QStringLiteral("annotazioni")).toString();
        // The type is found again from the stored text, ignoring case. A text that matches no type
        // leaves index 0, and of two types with the same text the later one is taken.
        int tipo = 0;
        for (int k = 0; k < variante_.registrazione.tipi.size(); ++k)
            if (annotazioni.compare(variante_.registrazione.tipi.at(k).testo, Qt::CaseInsensitive) == 0)
                tipo = k;
        bottone()->setText(QString::number(tipo));
        tastiera::coloraScelta(*this, tipo, coloreScelto());
    } catch (const std::exception& e) {
        tastiera::avvisaRicerca(libreria, e);
    }
}

// Lists the headers of the date shown under the posting's own code, whereas CmdTrova_Click is not
// bound to that date and uses causaleCerca.
void FormVersamento::CmdStampa_Click() {
    try {
        tastiera::apriRicerca(
            app(),
            {variante_.moduloStampa, labTotali()->text(),
             QStringLiteral(
                 "SELECT NoteTeste.dataregistrazione, NoteTeste.Descrizione,NoteTeste.Annotazioni, "
                 "NoteTeste.Pos, NoteTeste.IdOperatore, NoteTeste.CodCausale,NoteTeste.iddata FROM "
                 "NoteTeste  where (((NoteTeste.dataregistrazione) = #") +
                 txtData()->date().toString(QStringLiteral("MM-dd-yyyy")) +
                 QStringLiteral("#) And ((NoteTeste.CodCausale) = '") + variante_.registrazione.causale +
                 QStringLiteral("')) ORDER BY NoteTeste.dataregistrazione DESC"),
             QStringLiteral("dataincasso")});
    } catch (const std::exception& e) {
        tastiera::avvisaRicerca(variante_.registrazione.libreria, e);
    }
}

void FormVersamento::CmdChiudi_Click() {
    RispostaUtente_ = tastiera::chiudi(*this, valori_, variante_.registrazione.libreria, variante_.sezione,
                                       variante_.domandaScelta);
}

} // namespace tiv::versamenti
