/*
 * Runs a form on which the operator picks a machine from a page of buttons, keys in an amount and
 * saves it for the entry date. Load opens the machines and the pager; CaricaPagina then has riempi
 * paint the page, CmdApparecchio_Click opens an entry, and salva hands it to salvaRegistrazione
 * and refreshes the button and the day's total. The pager and the paging methods share the cursor
 * of rsApparecchi_, which rests just past the page shown, so each move has to count from there. A
 * button's tag holds its machine, with "0" for none, and aperta_ tells whether an entry is open.
 */
#include "toolkit/machineform/formperapparecchio.h"

#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "platform/sys/money.h"
#include "platform/ui/caption.h"
#include "platform/ui/messages.h"
#include "toolkit/extension/moduloform.h"
#include "toolkit/journal/giornale.h"
#include "toolkit/keypadform/passi.h"
#include "toolkit/keypadform/ricerca.h"
#include "toolkit/wizard/fasi.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace tiv::apparecchigiorno {

using tastierino::EntrataVuota;
using toolkit::PulsantiPagina;

// Marks a machine whose sum for the entry date is missing or zero.
QColor coloreLibero() {
    return tastierino::coloreVb(0x808000);
}
// Marks a machine with a sum other than zero, read with the page or just saved.
QColor coloreRegistrato() {
    return tastierino::coloreVb(0xC000);
}
// Marks the machine whose entry is open.
QColor coloreScelto() {
    return tastierino::coloreVb(0xC0C0);
}
// Marks a button without a machine; the palette is read at each call, so a changed palette is
// followed.
QColor coloreVuoto() {
    return QApplication::palette().color(QPalette::Button);
}

namespace {

const QString Seleziona = QStringLiteral("Selezionare un apparecchio");
const QChar Cr = u'\r';

// An Access date literal of the day, month first.
QString letterale(QDate d, const QString& separatore = QStringLiteral("-")) {
    // 14 March 2024 gives #03-14-2024#, or #03/14/2024# with a slash as separator.
    return u'#' +
           d.toString(QStringLiteral("MM") + separatore + QStringLiteral("dd") + separatore +
                      QStringLiteral("yyyy")) +
           u'#';
}

// Inside an SQL text a quote is written twice: a'b becomes a''b. Without this the quote would end
// the literal early.
QString raddoppia(QString testo) {
    return testo.replace(u'\'', QStringLiteral("''"));
}

} // namespace

// The base is built first, so opzioni reads `variante` before it is moved into variante_. It also
// receives `this` before the object is complete and may only store the pointer for later use.
FormPerApparecchio::FormPerApparecchio(Variante variante, toolkit::ValoriEstensione& valori, QWidget* parent)
    : FormTastiera(variante.forma, opzioni(variante, this), variante.titolo, parent)
    , variante_(std::move(variante))
    , valori_(valori) {
    // From here on only variante_ holds the texts, because the parameter has been moved from.
    setObjectName(variante_.nome);
    setWindowTitle(variante_.caption);
    labTotali()->setText(variante_.totaliIniziale);
    ui::setCaption(labApparecchio(), Seleziona);
    chkConferma()->setText(variante_.testoConferma);
    if (chkAutomatico())
        chkAutomatico()->setText(variante_.testoAutomatico);

    // The paging loops stop at the first "0", so the tags must be there before the first page
    // loads; a date change during the opening then moves the cursor by nothing.
    for (int k = 0; k < pulsanti(); ++k)
        cmdApparecchio(k)->setProperty(toolkit::ProprietaTag, QStringLiteral("0"));
    collega(this, 12, &FormPerApparecchio::CmdApparecchio_Click, &FormPerApparecchio::dataCambiata,
            &FormPerApparecchio::CmdTrova_Click, &FormPerApparecchio::CmdStampa_Click,
            &FormPerApparecchio::CmdChiudi_Click);
    // The first and last of these five buttons turn the pages. The three between choose what the
    // captions show, and modo reads which of them is checked.
    for (int i = 0; i < 5; ++i) {
        riga(i)->setFont(tastiera::carattere(8.25, true));
        toolkit::coloraPulsante(riga(i), tastierino::coloreVb(0x8000));
    }
    connect(riga(0), &QPushButton::clicked, this, &FormPerApparecchio::CmdDietro_Click);
    connect(riga(4), &QPushButton::clicked, this, &FormPerApparecchio::CmdAvanti_Click);
    for (int i = 1; i <= 3; ++i)
        connect(riga(i), &QPushButton::clicked, this, [this] { RicaricaPagina(); });
}

FormPerApparecchio::~FormPerApparecchio() = default;

tastierino::Opzioni FormPerApparecchio::opzioni(const Variante& v, FormPerApparecchio* f) {
    tastierino::Opzioni o;
    o.libreria = v.libreria;
    o.invioUguale = true;
    o.avvisoOverflow = QStringLiteral("OverFlow");
    // This form's own keys: "0" and "00" on a display that is not positive give "0" or nothing (by the
    // variant); "Azzera" clears the display and the operand and keeps the entry; "Salva" is the form's
    // save.
    for (const QString& zero : {QStringLiteral("0"), QStringLiteral("00")}) {
        // "00" on "5" gives "500". A text with a comma is extended as well, so that zeros can
        // follow it while the value is still 0, except when it is the text of an empty entry. The
        // variant's flag is copied into the lambda, which outlives the reference it came from.
        o.tastiFinestra.insert(zero, [f, zero, vuoto = v.zeroSuVuoto] {
            const QString v = f->labValore()->text();
            if (tastierino::valoreDi(v).value_or(0) > 0 || (v.contains(u',') && v != EntrataVuota))
                f->labValore()->setText(v + zero);
            else if (vuoto)
                f->labValore()->setText(QStringLiteral("0"));
        });
    }
    o.canc = [f] {
        f->labValore()->setText(EntrataVuota);
        f->labConto()->setText(QStringLiteral("0"));
    };
    o.salva = [f] { f->salva(); };
    return o;
}

app::ApplicazioneInterface& FormPerApparecchio::app() const {
    return tastiera::applicazione(valori_);
}

QString FormPerApparecchio::testoCambiata() {
    return QStringLiteral(
        "Sono state registrate altre operazioni dopo l'apertura della finestra: i totali sono "
        "stati aggiornati. Verificare e salvare di nuovo.");
}

void FormPerApparecchio::avvisa(const std::exception& e) const {
    tastiera::avvisa(variante_.libreria, e);
}

QDate FormPerApparecchio::data() const {
    return txtData()->date();
}

// The order matters: apertura supplies the venue that RiepilogoGiornata filters by, and the pager
// needs the recordset before CaricaPagina can use it. An exception skips all the later steps, so
// after a failure some members may still be unset.
void FormPerApparecchio::Load() {
    try {
        app::ApplicazioneInterface& a = app();
        locale_ = tastiera::apertura(*this, a, variante_.libreria);
        // Kept so that dataCambiata can put the date back when the operator refuses to give up an
        // open entry.
        dataMostrata_ = data();

        rsApparecchi_ = tastiera::apparecchiSala(a);
        pagine_.emplace(rsApparecchi_, toolkit::Regole{toolkit::Indietro::TrentaduePassi});
        CaricaPagina();

        // The pages this form's pager fills: none counts as one.
        const qint64 n = rsApparecchi_->RecordCount();
        // The division rounds up: one machine beyond a full page counts as another page.
        tastiera::mostraApparecchi(labStato(), n, n == 0 ? 1 : (n + PulsantiPagina - 1) / PulsantiPagina);

        RiepilogoGiornata();
        tastiera::concludiApertura(*this, a, variante_.sezione);
        rsConti_ = tastiera::apriConti(a, variante_.libreria);
    } catch (const std::exception&) {
        // A failing step ends the opening; the form shows what was done.
    }
}

void FormPerApparecchio::ConteggiaValori() {
    motore().ConteggiaValori();
}

void FormPerApparecchio::AttivaTastiera(bool& Valore) {
    tastierino()->AttivaTastiera(Valore);
}

void FormPerApparecchio::PremiTasto(const QString& tasto) {
    motore().PremiTasto(tasto);
}

// The page's figures, with one statement: the sum of each machine's rows under every header of the code on
// the entry date.
void FormPerApparecchio::riempi(const toolkit::Pagina& pagina) {
    // Only buttons with a machine go into the list.
    QStringList schede;
    for (const toolkit::Pulsante& p : pagina)
        if (!p.vuoto())
            schede << p.tag;
    QHash<qint64, Money> somme;
    // A page without machines skips the query, since an empty "in ()" is not valid SQL.
    if (!schede.isEmpty()) {
        const app::RecordsetPtr rs = app().OpenRecordSet(
            QStringLiteral("select noteincassi.linkscheda, sum(noteincassi.") + variante_.colonna +
            QStringLiteral(") as somma from noteincassi inner join noteteste on noteincassi.idtesta = "
                           "noteteste.id where noteteste.codcausale='") +
            variante_.causale + QStringLiteral("' and noteteste.dataregistrazione=") + letterale(data()) +
            QStringLiteral(" and noteincassi.linkscheda in (") + schede.join(u',') +
            QStringLiteral(") group by noteincassi.linkscheda"));
        for (; !rs->isEOF(); rs->MoveNext())
            somme.insert(rs->value(QStringLiteral("linkscheda")).toLongLong(),
                         giornale::denaro(rs->value(QStringLiteral("somma"))));
    }
    for (int k = 0; k < PulsantiPagina; ++k) {
        QPushButton* b = cmdApparecchio(k);
        const toolkit::Pulsante& p = pagina.at(k);
        // Cleared for each button first, so that no figure of the previous page stays behind a
        // machine without one.
        figure_[std::size_t(k)].reset();
        if (!p.riga) {
            tastiera::coloraScelta(*this, k, coloreVuoto());
            ui::setCaption(b, QString());
            // The "0" makes a click on this button do nothing and ends the counting loops of the
            // paging methods.
            b->setProperty(toolkit::ProprietaTag, QStringLiteral("0"));
            continue;
        }
        tastiera::coloraScelta(*this, k, coloreLibero());
        QString didascalia = p.didascalia;
        b->setProperty(toolkit::ProprietaTag, p.tag);
        const auto somma = somme.constFind(p.tag.toLongLong());
        // Rows that cancel out, such as 10 and -10, leave the machine looking free, the same as no
        // rows at all.
        if (somma != somme.constEnd() && *somma != Money()) {
            tastiera::coloraScelta(*this, k, coloreRegistrato());
            didascalia += Cr + QStringLiteral("€  ") + somma->toText();
            // The exact amount is kept beside the caption, so that CmdApparecchio_Click need not
            // read it back from the text.
            figure_[std::size_t(k)] = *somma;
        }
        ui::setCaption(b, didascalia);
    }
}

void FormPerApparecchio::CaricaPagina() {
    // The headers of the code on the entry date: a day whose headers are all closed asks first.
    const app::RecordsetPtr teste =
        app().OpenRecordSet(QStringLiteral("Select * from noteteste where codcausale='") + variante_.causale +
                            QStringLiteral("' and dataregistrazione=") + letterale(data()));
    // Starts true only if there is a header at all, and a single open one turns it false: a day
    // without headers, or with one closed and one open, raises no question.
    bool chiuso = !teste->isEOF();
    for (; !teste->isEOF(); teste->MoveNext())
        if (teste->value(QStringLiteral("chiuso")).toLongLong() == 0)
            chiuso = false;
    if (chiuso) {
        RispostaUtente_ = ui::msgBoxFrom(
            variante_.libreria,
            QStringLiteral(
                "Attenzione! la registrazione risulta chiusa, una modifica dei dati compromettera la "
                "sincronizzazione con la sede centrale.") +
                Cr + Cr + QStringLiteral("Confermi l'abbandono della modifica?"),
            ui::YesNo | ui::Critical | ui::DefaultButton1, QStringLiteral("Attenzione!"));
        // The question is whether to give up the change, so Yes leaves this day and No goes on to
        // load it for editing.
        if (RispostaUtente_ == ui::Yes) {
            // Forward over as many rows as the reload of the new date steps back over (the machines the
            // page shows), so that it fills the page from where this one starts; a form that shows no page
            // yet (its opening) stays where it is.
            for (int k = 0; k < PulsantiPagina && !rsApparecchi_->isEOF(); ++k) {
                if (cmdApparecchio(k)->property(toolkit::ProprietaTag).toString() == u"0")
                    break;
                rsApparecchi_->MoveNext();
            }
            // Depending on the variant, the form moves to the company's date or to today; today
            // also serves when the company's date cannot be read.
            const auto competenza =
                variante_.chiusoVersoCompetenza ? sys::parseDateText(app().Data()) : std::nullopt;
            // This comes back into CaricaPagina through RicaricaPagina, and the new date is
            // checked in the same way. The page is loaded there, hence the return.
            impostaData(competenza ? competenza->date() : sys::Clock::today());
            return;
        }
    }
    riempi(pagine_->carica(toolkit::Didascalia(modo())));
}

// The internal code is what remains when neither of the other two buttons is checked.
toolkit::Didascalia FormPerApparecchio::modo() const {
    if (riga(2)->isChecked())
        return toolkit::Didascalia::NomeApparecchio;
    if (riga(3)->isChecked())
        return toolkit::Didascalia::CodiceAAMS;
    return toolkit::Didascalia::CodiceInterno;
}

// Shows the same machines again, with the caption mode and date now set. The cursor goes back one
// row for each machine on the page: a last page of five goes back five, not a full page.
void FormPerApparecchio::RicaricaPagina() {
    try {
        ui::setCaption(labApparecchio(), Seleziona);
        for (int k = 0; k < PulsantiPagina; ++k) {
            if (cmdApparecchio(k)->property(toolkit::ProprietaTag).toString() == u"0")
                break;
            rsApparecchi_->MovePrevious();
        }
        // Stepping back from the first row leaves the cursor before it, where there is no row to
        // load.
        if (rsApparecchi_->isBOF())
            rsApparecchi_->MoveFirst();
        CaricaPagina();
    } catch (const std::exception& e) {
        avvisa(e);
    }
}

// The cursor already stands on the first machine of the next page, so loading is enough. At the
// end of the list the page stays as it is. Errors pass to the caller, which shows them.
void FormPerApparecchio::avanti() {
    if (pagine_->senzaRighe())
        return;
    if (rsApparecchi_->isBOF())
        rsApparecchi_->MoveFirst();
    if (!rsApparecchi_->isEOF())
        CaricaPagina();
}

// True means that the caller may go on. A Yes only clears the flag and saves nothing; painting the
// buttons again is left to the caller's reload.
bool FormPerApparecchio::domandaAperta(const QString& testo) {
    if (!aperta_)
        return true;
    RispostaUtente_ = tastiera::domandaAperta(variante_.libreria, testo);
    if (RispostaUtente_ != ui::Yes)
        return false;
    aperta_ = false;
    return true;
}

void FormPerApparecchio::CmdAvanti_Click() {
    try {
        if (domandaAperta(variante_.domandaPagina))
            avanti();
    } catch (const std::exception& e) {
        avvisa(e);
    }
}

void FormPerApparecchio::CmdDietro_Click() {
    try {
        if (!domandaAperta(variante_.domandaPagina))
            return;
        // Two pages of steps: from a full page the first brings the cursor to the start of the
        // page shown, the second to the start of the one before. Near the top the spare steps
        // swing between the first row and the place before it, and the check after the loop
        // settles on the first.
        for (int i = 0; i < 2 * PulsantiPagina; ++i) {
            if (rsApparecchi_->isBOF())
                rsApparecchi_->MoveFirst();
            else
                rsApparecchi_->MovePrevious();
        }
        if (rsApparecchi_->isBOF())
            rsApparecchi_->MoveFirst();
        ui::setCaption(labApparecchio(), Seleziona);
        CaricaPagina();
    } catch (const std::exception& e) {
        avvisa(e);
    }
}

void FormPerApparecchio::CmdApparecchio_Click(int indice) {
    try {
        QPushButton* b = cmdApparecchio(indice);
        if (b->property(toolkit::ProprietaTag).toString().toLongLong() <= 0)
            return;
        // With an entry open, a click on a machine first deals with that entry. If there is an
        // amount, or a zero where the variant saves zeros, the click acts as the "salva" key and
        // the machine clicked is not opened. Otherwise the operator is asked before the entry is
        // dropped.
        if (aperta_) {
            const QString v = labValore()->text();
            if ((variante_.salvaSuZero && v == u"0") || tastiera::nonZero(v)) {
                PremiTasto(QStringLiteral("salva"));
                return;
            }
            RispostaUtente_ = tastiera::domandaAperta(variante_.libreria, variante_.domandaScelta);
            if (RispostaUtente_ != ui::Yes)
                return;
            tastiera::rilascia(*this, coloreRegistrato(), coloreLibero());
        }
        const QString didascalia = ui::caption(b);
        const tastiera::Didascalia d = tastiera::leggiDidascalia(didascalia);
        apriScelta(indice, variante_.richiesta + Cr + QStringLiteral("sull' apparecchio: ") + didascalia,
                   d.nome, d.figura);
        // The figure the entry started from, which salva passes on with the new amount. The exact
        // sum of the page comes first, then the one read from the caption, and zero if the caption
        // has none.
        figuraCaricata_ =
            d.figura ? figure_[std::size_t(indice)].value_or(Money::parse(*d.figura).value_or(Money()))
                     : Money();
        tastiera::coloraScelta(*this, indice, coloreScelto());
    } catch (const std::exception&) {
        // A failing selection ends without a message.
    }
}

// Ends in one of three ways. On Fallita the entry stays open for another try; on Cambiata it is
// dropped and the form is read again; otherwise the button just saved is repainted without a new
// query for the page.
void FormPerApparecchio::salva() {
    const int indice = tastiera::avviaSalvataggio(*this, variante_.libreria, RispostaUtente_);
    if (indice < 0)
        return;
    QPushButton* b = cmdApparecchio(indice);
    // Copied before tornaInattivo, because the lines after it still need the amount as typed.
    const QString importo = labValore()->text();
    Voce voce{data(), importo, b->property(toolkit::ProprietaTag).toString().toLongLong(), figuraCaricata_,
              locale_};
    const EsitoSalva esito = salvaRegistrazione(voce);
    if (esito == EsitoSalva::Fallita)
        return; // the entry stays open, the button as the page showed it
    // Page and total are refreshed before the message, so that the operator already sees the new
    // figures when told to check them.
    if (esito == EsitoSalva::Cambiata) {
        aperta_ = false;
        nessunaScelta();
        RicaricaPagina();
        RiepilogoGiornata();
        ui::msgBoxFrom(variante_.libreria, testoCambiata(), ui::OkOnly | ui::Exclamation);
        accendiTastiera(false);
        return;
    }
    tornaInattivo(Seleziona);
    // The caption starts from testoBottone and not from the button's present text, which may
    // already carry a figure. figure_ is updated along with it, since the next click on this
    // machine starts from there.
    if (tastiera::nonZero(importo)) {
        ui::setCaption(b, ui::caption(testoBottone()) + Cr + QStringLiteral("€ ") + importo);
        tastiera::coloraScelta(*this, indice, coloreRegistrato());
        figure_[std::size_t(indice)] = Money::parse(importo).value_or(Money());
    } else {
        // Saving a zero returns the machine to the free state, as riempi would show it.
        ui::setCaption(b, ui::caption(testoBottone()));
        tastiera::coloraScelta(*this, indice, coloreLibero());
        figure_[std::size_t(indice)].reset();
    }
    RiepilogoGiornata();
    if (chkAutomatico() && chkAutomatico()->isChecked()) {
        // After the last button the form turns the page and starts again from button 0. At the end
        // of the list avanti leaves the page alone, so button 0 is then that of the same page.
        int prossimo = indice + 1;
        if (prossimo > PulsantiPagina - 1) {
            prossimo = 0;
            // avanti lets its errors through, so they are shown here and do not escape from the
            // save.
            try {
                avanti();
            } catch (const std::exception& e) {
                avvisa(e);
            }
        }
        bottone()->setText(QString::number(prossimo));
        CmdApparecchio_Click(prossimo);
        return;
    }
    accendiTastiera(false);
}

// Unlike the figures of riempi, this total is limited to the venue, and it takes the day from the
// lines' DataIncasso instead of the header's dataregistrazione. The alias in the SELECT and the
// name passed after it must both be variante_.sommaNome, or the sum would not be found under that
// name.
void FormPerApparecchio::RiepilogoGiornata() {
    tastiera::mostraTotale(
        *this, valori_,
        QStringLiteral("SELECT Sum(NoteIncassi.") + variante_.colonna + QStringLiteral(") AS ") +
            variante_.sommaNome +
            QStringLiteral(" FROM NoteIncassi INNER JOIN NoteTeste ON NoteIncassi.IdTesta = NoteTeste.id") +
            QStringLiteral(" where NoteTeste.CodCausale = '") + variante_.causale +
            QStringLiteral("' And NoteTeste.CodLocale = '") + raddoppia(locale_) + u'\'' +
            // The day in the condition rather than after the grouping, so that the index on the day serves
            // and the history is not summed day by day first.
            QStringLiteral(" And NoteIncassi.DataIncasso = ") + letterale(data(), QStringLiteral("/")) +
            QStringLiteral(" GROUP BY NoteIncassi.DataIncasso") +
            QStringLiteral(" ORDER BY NoteIncassi.DataIncasso DESC;"),
        variante_.sommaNome, data(), {variante_.totaleDel, variante_.freccia, variante_.nessuno},
        variante_.libreria);
}

// RicaricaPagina may itself move the date when the day is closed. RiepilogoGiornata reads the date
// afresh, so the total belongs to the date finally shown.
void FormPerApparecchio::reazioneData() {
    dataMostrata_ = data();
    RicaricaPagina();
    RiepilogoGiornata();
}

void FormPerApparecchio::impostaData(QDate giorno) {
    {
        // With the signals blocked, dataCambiata does not run and ask about an open entry. The
        // reaction is called directly instead, exactly once and even if the date is the same as
        // before, when the box would send no signal.
        const QSignalBlocker blocco(txtData());
        txtData()->setDate(giorno);
    }
    reazioneData();
}

void FormPerApparecchio::dataCambiata() {
    // An open entry belongs to the date it was opened on: the date moves only once it is given up.
    if (aperta_ && !domandaAperta(variante_.domandaPagina)) {
        // Putting the old date back must not count as another change, or the operator would be
        // asked again.
        const QSignalBlocker blocco(txtData());
        txtData()->setDate(dataMostrata_);
        return;
    }
    reazioneData();
}

// Serves both searches. Printing lists the lines of the entry date and ignores the answer; finding
// lists all headers of the code, newest first, and moves the form to the date chosen.
void FormPerApparecchio::cerca(bool stampa) {
    QString risposta;
    try {
        app::ApplicazioneInterface& a = app();
        const QString query =
            stampa
                ? QStringLiteral("SELECT NoteIncassi.DataIncasso, NoteIncassi.Descrizione, NoteIncassi.") +
                      variante_.colonna +
                      QStringLiteral(", NoteIncassi.IdOperatore, NoteTeste.CodCausale FROM NoteIncassi INNER "
                                     "JOIN NoteTeste ON NoteIncassi.IdTesta = NoteTeste.id where "
                                     "(((NoteIncassi.DataIncasso) = ") +
                      letterale(data()) + QStringLiteral(") And ((NoteTeste.CodCausale) = '") +
                      variante_.causale + QStringLiteral("')) ORDER BY NoteIncassi.DataIncasso DESC")
                : QStringLiteral("select * from noteteste where codcausale='") + variante_.causale +
                      QStringLiteral("' order by dataregistrazione desc");
        risposta = tastiera::apriRicerca(
            a, {stampa ? variante_.moduloStampa : variante_.moduloCerca,
                stampa ? labTotali()->text() : variante_.captionCerca, query,
                stampa ? QStringLiteral("dataincasso") : QStringLiteral("dataregistrazione")});
    } catch (const std::exception& e) {
        tastiera::avvisaRicerca(variante_.libreria, e);
        return;
    }
    if (stampa)
        return;
    // A blank or unreadable answer, such as that of a search closed without a choice, leaves the
    // date alone.
    if (const auto giorno = sys::parseDateText(risposta); giorno && !risposta.trimmed().isEmpty())
        impostaData(giorno->date());
}

void FormPerApparecchio::CmdTrova_Click() {
    cerca(false);
}

void FormPerApparecchio::CmdStampa_Click() {
    cerca(true);
}

void FormPerApparecchio::CmdChiudi_Click() {
    RispostaUtente_ =
        tastiera::chiudi(*this, valori_, variante_.libreria, variante_.sezione, variante_.domandaChiudi);
}

} // namespace tiv::apparecchigiorno
