/*
 * Key releases, button clicks and focus changes lead either to a search on the typed text or to
 * the linked extension. VerificaRicerca filters the rows of the query by what the box holds;
 * ApriModulo runs the extension and takes its answer back. Both paths leave the code in text_ and
 * the rows in righe_, and mostraRiga turns the current row into box text and raises Selezionato.
 * MostraRisultato goes the other way, from a stored code to its row, by reading the query again.
 * Query, Visualizza and CampoRicerca must be set, and Applicazione called, before a search. The
 * flags verificaInCorso_ and moduloAperto_ keep a search from starting inside another search or an
 * open extension.
 */
#include "controls/lookup/tivricerca.h"

#include "platform/com/dispatch.h"
#include "platform/com/objects.h"
#include "platform/data/recordset.h"
#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "platform/sys/runtime.h"
#include "platform/ui/color.h"
#include "platform/ui/messages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QPushButton>

#include <cmath>
#include <optional>

namespace tiv::txtricerca {

namespace {

const QString Suggerimento = QStringLiteral("[F4]->Elenco    [Shift F4]->Modulo");

constexpr int TastoF4 = 115;

// The shift state of a key event in the platform's numbering: 1 Shift, 2 Ctrl, 4 Alt.
int statoShift(const QKeyEvent* evento) {
    const Qt::KeyboardModifiers m = evento->modifiers();
    // The bits add up, so Shift with Ctrl gives 3. F4 compares the whole value, which is why such
    // a combination is neither a plain F4 nor a Shift+F4.
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
           (m & Qt::AltModifier ? 4 : 0);
}

bool invio(const QKeyEvent* evento) {
    // Qt reports the main Enter key as Key_Return and the keypad one as Key_Enter; both must
    // count.
    return evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter;
}

// The picture of CmdRicerca(1): a magnifying glass.
QIcon lente() {
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(32, 32, 32), 2));
    g.setBrush(QColor(200, 225, 255));
    g.drawEllipse(QRectF(2, 2, 8, 8));
    g.setPen(QPen(QColor(32, 32, 32), 3, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
    // Painting has to end before the pixmap is copied into the icon, since a pixmap should not be
    // copied while a painter is active on it.
    g.end();
    return QIcon(p);
}

// The n-th of the ","-separated display columns; C2 is the whole list when it holds no ",".
QString primaColonna(const QString& visualizza) {
    // Names are cut at the commas and not trimmed, so a blank after a comma becomes part of the
    // next name.
    return visualizza.section(u',', 0, 0);
}
QString secondaColonna(const QString& visualizza) {
    // With "nome,citta,cap" this gives "citta"; with "nome" it gives "nome" again.
    return visualizza.contains(u',') ? visualizza.section(u',', 1, 1) : visualizza;
}

// A number typed or stored as a code, read with the decimal comma and written as the filter reads it.
QString numeroFiltro(const QString& testo) {
    const std::optional<double> n = sys::italianNumber(testo);
    // Text that is no number, or not a finite one, never reaches the filter: it raises a type
    // mismatch, which VerificaRicerca and MostraRisultato show in a message box.
    if (!n || !std::isfinite(*n))
        throw Error::standard(err::TypeMismatch);
    return sys::sqlNumber(*n);
}

QString erroreNumerato(const Error& e) {
    return QString::number(e.number()) + QStringLiteral(" - ") + e.description();
}

} // namespace

// The class decides how a filter is written: 'N' values stand bare, 'S' values go between quotes
// and 'D' values between # signs. Type 3 gives 'N' and 135 gives 'D', while a code not listed,
// such as 200, is handled as text.
char classeTipo(int tipoAdo) {
    switch (tipoAdo) {
    case 6:
    case 14:
    case 5:
    case 3:
    case 131:
        return 'N';
    case 133:
    case 134:
    case 135:
    case 7:
        return 'D';
    default:
        return 'S';
    }
}

TivRicerca::TivRicerca(QWidget* parent)
    : QWidget(parent)
    , TxtRisultato(new QLineEdit(this))
    , CmdRicerca0(new QPushButton(QStringLiteral("..."), this))
    , CmdRicerca1(new QPushButton(this)) {
    TxtRisultato->setObjectName(QStringLiteral("TxtRisultato"));
    TxtRisultato->setToolTip(Suggerimento);
    TxtRisultato->installEventFilter(this);
    CmdRicerca0->setObjectName(QStringLiteral("CmdRicerca(0)"));
    CmdRicerca1->setObjectName(QStringLiteral("CmdRicerca(1)"));
    CmdRicerca1->setIcon(lente());
    for (QPushButton* b : {CmdRicerca0, CmdRicerca1}) {
        // In a dialog an auto-default button could be pressed by Enter typed elsewhere; here Enter
        // in the box must only start the search.
        b->setAutoDefault(false);
        // The buttons share the box's filter so that F4 also works when the focus is on one of
        // them, as happens while the box is disabled.
        b->installEventFilter(this);
        connect(b, &QPushButton::clicked, this, &TivRicerca::CmdRicerca_Click);
    }
    setFocusPolicy(Qt::ClickFocus);
    // Focus given to the control as a whole lands in the text box.
    setFocusProxy(TxtRisultato);
    // The starting values pass through the setters so that the child widgets agree with the
    // defaults loadDesignValues and saveDesignValues use.
    setEnabledTesto(true);
    setStile(true);
    setBackColor(SfondoFinestra);
    disponi();
}

TivRicerca::~TivRicerca() = default;

QSize TivRicerca::sizeHint() const {
    return {200, TxtRisultato->sizeHint().height()};
}

// ---- properties ----

bool TivRicerca::Enabled() const {
    // Asks for the state relative to this control, so a disabled host window does not make the box
    // count as disabled, nor change what saveDesignValues writes.
    return TxtRisultato->isEnabledTo(this);
}

void TivRicerca::setEnabledTesto(bool abilitato) {
    TxtRisultato->setEnabled(abilitato);
    for (QPushButton* b : {CmdRicerca0, CmdRicerca1})
        b->setFocusPolicy(abilitato ? Qt::NoFocus : Qt::StrongFocus);
}

void TivRicerca::setBackColor(qint64 colore) {
    // The number is kept as given, apart from the colour derived from it, so that the getter and
    // saveDesignValues return the same value, system colours included.
    backColor_ = colore;
    QPalette p = TxtRisultato->palette();
    p.setColor(QPalette::Base, ui::colorFromBgr(colore, p));
    TxtRisultato->setPalette(p);
}

void TivRicerca::setAlignment(bool sinistra) {
    alignment_ = sinistra;
    disponi();
}

bool TivRicerca::Stile() const {
    // isHidden tells the button's own flag. A test on visibility would also be false while the
    // host window is not yet shown.
    return CmdRicerca0->isHidden();
}

void TivRicerca::setStile(bool immagine) {
    // Exactly one button may be shown: disponi gives both the same rectangle.
    CmdRicerca1->setHidden(!immagine);
    CmdRicerca0->setHidden(immagine);
}

void TivRicerca::setText(const QString& codice) {
    // The code is stored before anything else because MostraRisultato takes it from text_, and
    // because without the application object storing is all that happens.
    text_ = codice;
    if (!applicazioneData_)
        return;
    if (codice.isEmpty())
        TxtRisultato->clear();
    else
        MostraRisultato();
}

QString TivRicerca::TextTxe() const {
    return TxtRisultato->text();
}

void TivRicerca::Applicazione(QObject* applicazione) {
    // The object is referenced, not owned. A Text stored earlier is not displayed by this call;
    // that takes a later setText.
    applicazione_ = applicazione;
    applicazioneData_ = true;
}

// ---- design values ----

void TivRicerca::loadDesignValues(const QVariantMap& valori) {
    const auto valore = [&valori](const char* nome, const QVariant& predefinito) {
        return valori.value(QString::fromLatin1(nome), predefinito);
    };
    query_ = valore("Query", QString()).toString();
    setStile(valore("Stile", true).toBool());
    // Stored directly, not through setText: at this point Visualizza and CampoRicerca still hold
    // their former values, and a display would use them.
    text_ = valore("Text", QString()).toString();
    visualizza_ = valore("Visualizza", QString()).toString();
    parametri_ = valore("Parametri", QString()).toString();
    nomeVista_ = valore("NomeVista", QString()).toString();
    modulo_ = valore("Modulo", QString()).toString();
    setEnabledTesto(valore("Enabled", true).toBool());
    codice_ = valore("Codice", QString());
    campoRicerca_ = valore("CampoRicerca", QString()).toString();
    setBackColor(valore("BackColor", SfondoFinestra).toLongLong());
    setAlignment(valore("Alignment", true).toBool());
}

QVariantMap TivRicerca::saveDesignValues() const {
    QVariantMap valori;
    const auto scrivi = [&valori](const char* nome, const QVariant& v, const QVariant& predefinito) {
        // A skipped value is restored by loadDesignValues from its own default, so the defaults in
        // the two methods must stay equal.
        if (v != predefinito)
            valori.insert(QString::fromLatin1(nome), v);
    };
    scrivi("Query", query_, QString());
    scrivi("Stile", Stile(), true);
    scrivi("Text", text_, QString());
    scrivi("Visualizza", visualizza_, QString());
    scrivi("Parametri", parametri_, QString());
    scrivi("NomeVista", nomeVista_, QString());
    scrivi("Modulo", modulo_, QString());
    // Codice is a variant but is written as text, so a number 5 loads back as the string "5".
    scrivi("Codice", codice_.toString(), QString());
    scrivi("CampoRicerca", campoRicerca_, QString());
    scrivi("BackColor", backColor_, SfondoFinestra);
    scrivi("Enabled", Enabled(), true);
    scrivi("Alignment", alignment_, true);
    return valori;
}

// ---- keys, clicks and focus ----

void TivRicerca::F4(int shift) {
    // With the box enabled, only shift states 0 and 1 act. With it disabled there is nothing to
    // search, so a click or F4 with any shift state opens the extension on the held code, and does
    // nothing when there is none.
    if (TxtRisultato->isEnabledTo(this)) {
        if (shift == 0)
            VerificaRicerca();
        else if (shift == 1)
            ApriModulo();
    } else if (!text_.isEmpty()) {
        ApriModulo();
    }
}

void TivRicerca::CmdRicerca_Click() {
    F4(0);
}

// Sees the events of the box and of both buttons before they do. Returning true ends the event
// here; a handled F4 must not travel on to keyReleaseEvent, which would run it a second time.
bool TivRicerca::eventFilter(QObject* oggetto, QEvent* evento) {
    const bool suTesto = oggetto == TxtRisultato;
    switch (evento->type()) {
    case QEvent::KeyPress:
        // Enter acts on its release; its press goes no further (no default button of the host takes it).
        return suTesto && invio(static_cast<QKeyEvent*>(evento));
    case QEvent::KeyRelease: {
        auto* tasto = static_cast<QKeyEvent*>(evento);
        // A key held down sends repeated releases; only the real one may act, or the search would
        // start several times.
        if (tasto->isAutoRepeat())
            return false;
        bool consumato = true;
        if (tasto->key() == Qt::Key_F4) {
            F4(statoShift(tasto));
        } else if (suTesto && invio(tasto)) {
            // Trimming also drops the trailing blank that mostraRiga leaves after several columns.
            // A box of blanks only becomes empty, which offers all rows.
            TxtRisultato->setText(TxtRisultato->text().trimmed());
            VerificaRicerca();
        } else {
            consumato = false;
        }
        // Checked after every real release in the box, handled or not: a box that has been emptied
        // also gives up its code, so text_ does not outlive the text it stood for.
        if (suTesto && TxtRisultato->text().isEmpty())
            setText(QString());
        return consumato;
    }
    case QEvent::FocusOut:
        // Leaving the box resolves typed text only while no code is held. A popup, such as the
        // box's context menu, takes the focus just for a while and must not start a search.
        if (suTesto && static_cast<QFocusEvent*>(evento)->reason() != Qt::PopupFocusReason &&
            text_.isEmpty() && !TxtRisultato->text().isEmpty())
            VerificaRicerca();
        return false;
    default:
        return false;
    }
}

void TivRicerca::keyReleaseEvent(QKeyEvent* evento) {
    // Handles an F4 that reaches the control itself rather than one of the filtered children.
    if (evento->key() == Qt::Key_F4 && !evento->isAutoRepeat()) {
        F4(statoShift(evento));
        return;
    }
    QWidget::keyReleaseEvent(evento);
}

// ---- layout ----

void TivRicerca::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    disponi();
}

void TivRicerca::disponi() {
    const int alto = height();
    const int largo = width();
    // The button is a square as high as the control, with a gap of 2 pixels to the box. At 200 by
    // 24 with the button at the left, the box starts at 26 and is 174 wide; at the right, the
    // button starts at 176 and the box is again 174 wide.
    const QRect tasto(alignment_ ? 0 : largo - alto, 0, alto, alto);
    CmdRicerca0->setGeometry(tasto);
    CmdRicerca1->setGeometry(tasto);
    if (alignment_)
        TxtRisultato->setGeometry(tasto.width() + 2, 0, largo - (tasto.width() + 2), alto);
    else
        TxtRisultato->setGeometry(0, 0, largo - tasto.width() - 2, alto);
}

// ---- data ----

std::shared_ptr<data::Recordset> TivRicerca::apri(const char* membro, const QString& query) {
    // The member opens the recordset and returns it inside a variant. Any other content yields a
    // null pointer, which becomes an error here so that callers can use the result unchecked.
    const QVariant v = com::call(applicazione_.data(), QString::fromLatin1(membro), {query});
    auto rs = v.value<std::shared_ptr<data::Recordset>>();
    if (!rs)
        throw Error::standard(err::ObjectNotSet);
    return rs;
}

void TivRicerca::VerificaRicerca() {
    if (!applicazioneData_ || moduloAperto_ || verificaInCorso_)
        return;
    // Set before the first call out, because the focus may leave the box, or a click be processed,
    // while the search is still running.
    verificaInCorso_ = true;
    try {
        righe_ = apri("OpenRecordSet", query_);
        const auto viste = apri("OpenRecordSetPreferenze", QStringLiteral("select * from viste"));
        const auto operatori = apri("OpenRecordSet", QStringLiteral("select * from operatori"));
        // Owned by this block: the component is destroyed when the try block ends, also after an
        // error.
        std::unique_ptr<QObject> ricerca(com::createObject(QStringLiteral("TivUpRicerca.Ricerca")));
        QObject* r = ricerca.get();
        com::setProperty(r, QStringLiteral("User"),
                         com::getProperty(applicazione_.data(), QStringLiteral("User")));
        com::setProperty(r, QStringLiteral("Modulo"), nomeVista_);
        com::setProperty(r, QStringLiteral("Caption"), QStringLiteral("Ricerca"));

        const QString digitato = TxtRisultato->text();
        bool preso = false;
        // The one row left is taken: its code becomes Text and the row is shown from the rows just read
        // (the query is not read again for the code, which would show another row of the same code).
        const auto prendiSeUnica = [&] {
            // The count is expected to reflect the filter set just before the call.
            if (righe_->RecordCount() != 1)
                return false;
            text_ = sys::nullVuoto(righe_->Fields(campoRicerca_).value());
            // Cleared first, so that a row with an empty code leaves both Text and box empty. Such
            // a row still counts as taken and opens no search window.
            TxtRisultato->clear();
            if (!text_.isEmpty())
                mostraRiga();
            return true;
        };
        if (!digitato.isEmpty() && !visualizza_.isEmpty()) {
            const QString c1 = primaColonna(visualizza_);
            switch (classeTipo(righe_->Fields(c1).type())) {
            case 'S': {
                QString modello = digitato;
                // The box may hold several columns joined by blanks, so only the first word is
                // tried on the first column: "Rossi Mario" searches it for "Rossi".
                if (visualizza_.contains(u',') && digitato.contains(u' '))
                    modello = digitato.section(u' ', 0, 0);
                righe_->setFilter(c1 + QStringLiteral(" LIKE '%") + sys::quoteSql(modello) +
                                  QStringLiteral("%'"));
                preso = prendiSeUnica();
                // The second column is tried only when the first finds nothing, and with the whole
                // typed text. Several matches on the first column keep their filter and go to the
                // search window.
                if (!preso && righe_->RecordCount() == 0) {
                    const QString c2 = secondaColonna(visualizza_);
                    if (classeTipo(righe_->Fields(c2).type()) == 'S') {
                        righe_->setFilter(c2 + QStringLiteral(" LIKE '%") + sys::quoteSql(digitato) +
                                          QStringLiteral("%'"));
                        preso = prendiSeUnica();
                    }
                }
                break;
            }
            case 'N':
                // A number sets the start of the list rather than an exact match: typing 100
                // offers the rows from 100 up. A single remaining row is not taken automatically
                // here.
                righe_->setFilter(c1 + QStringLiteral(" >=") + numeroFiltro(digitato));
                break;
            default:
                // A date column sets no filter, so the typed text does not narrow the rows.
                break;
            }
        } else {
            // Without typed text or display columns all rows are offered, even if there is just
            // one.
            righe_->setFilter(QString());
        }

        if (!preso) {
            const QString percorso =
                com::getProperty(applicazione_.data(), QStringLiteral("Percorso")).toString();
            // The rows are handed over with the filter still set, so the window opens on the
            // matches found above.
            com::call(r, QStringLiteral("Recordset"), {QVariant::fromValue(righe_)});
            com::call(r, QStringLiteral("RecordsetOperatori"), {QVariant::fromValue(operatori)});
            com::call(r, QStringLiteral("RecordsetViste"), {QVariant::fromValue(viste)});
            com::setProperty(r, QStringLiteral("CampoRicerca"), campoRicerca_);
            com::setProperty(r, QStringLiteral("PercorsoPers"), percorso + QStringLiteral("pers\\"));
            com::setProperty(r, QStringLiteral("Percorso"), percorso);
            com::setProperty(r, QStringLiteral("StatusBar"), 1);
            com::setProperty(r, QStringLiteral("Toolbar"), 0);
            com::setProperty(r, QStringLiteral("FilterBar"), 1);
            com::setProperty(r, QStringLiteral("WindowsState"), 1);
            // Lets pending events, such as repaints, run before the search opens. They may reach
            // this control again, and verificaInCorso_ stops them from starting another search.
            QCoreApplication::processEvents();
            com::call(r, QStringLiteral("Ricerca"));
            const QString risposta = sys::nullVuoto(com::getProperty(r, QStringLiteral("Risposta")));
            // An empty answer changes nothing: the former code and the typed text stay.
            if (!risposta.isEmpty()) {
                setText(risposta);
                emit Selezionato();
            }
        }
    } catch (const Error& e) {
        ui::msgBoxFrom(QString::fromLatin1(Libreria),
                       QStringLiteral("Si è verificato un errore nella funzione AttivaRicerca.\r") +
                           erroreNumerato(e),
                       ui::Critical);
    }
    // Reached after success and after a caught error alike. A return added inside the try block
    // would leave the flag set and block every later search.
    verificaInCorso_ = false;
}

void TivRicerca::MostraRisultato() {
    try {
        // Emptied first, so that an error or a code without a row does not leave the text of
        // another row in the box.
        TxtRisultato->clear();
        // The query is read anew because righe_ may still carry the filter of an earlier search.
        righe_ = apri("OpenRecordSet", query_);
        switch (classeTipo(righe_->Fields(campoRicerca_).type())) {
        case 'S':
            righe_->setFilter(campoRicerca_ + QStringLiteral("='") + sys::quoteSql(text_) + u'\'');
            break;
        case 'N':
            righe_->setFilter(campoRicerca_ + u'=' + numeroFiltro(text_));
            break;
        default: {
            // A date key: the row of that day and time; a code that is no date shows nothing.
            const std::optional<QDateTime> giorno = sys::parseDateText(text_);
            if (!giorno)
                return;
            // For 5 March 2024 at 14:30 the value compared is #05-03-2024 14:30:00#, day first.
            righe_->setFilter(campoRicerca_ + QStringLiteral("=#") +
                              giorno->toString(QStringLiteral("dd-MM-yyyy HH:mm:ss")) + u'#');
            break;
        }
        }
    } catch (const Error& e) {
        ui::msgBoxFrom(QString::fromLatin1(Libreria), erroreNumerato(e), ui::Critical);
        return;
    }
    mostraRiga();
}

void TivRicerca::mostraRiga() {
    try {
        if (righe_->RecordCount() < 1)
            return;
        if (visualizza_.contains(u',')) {
            QString testo;
            // Each column is followed by a blank, the last one too: "Rossi" and "Mario" give
            // "Rossi Mario ".
            for (const QString& colonna : visualizza_.split(u','))
                testo += sys::nullVuoto(righe_->Fields(colonna).value()) + u' ';
            TxtRisultato->setText(testo);
        } else {
            TxtRisultato->setText(sys::nullVuoto(righe_->Fields(visualizza_).value()));
        }
    } catch (const Error& e) {
        ui::msgBoxFrom(QString::fromLatin1(Libreria), erroreNumerato(e), ui::Critical);
        return;
    }
    // Raised outside the try block, so this handler does not take an error from a connected slot.
    // When called through VerificaRicerca or ApriModulo, their flag is still set, and a slot that
    // calls VerificaRicerca gets no new search.
    emit Selezionato();
}

void TivRicerca::ApriModulo() {
    // While the extension is open, the focus leaving the box must not start a search.
    moduloAperto_ = true;
    try {
        const auto riga =
            apri("OpenRecordSetMenu",
                 QStringLiteral("select * from estensioni where codice='") + sys::quoteSql(modulo_) + u'\'');
        if (riga->isEOF()) {
            ui::msgBoxFrom(QString::fromLatin1(Libreria), QStringLiteral("Modulo non trovato ->") + modulo_,
                           ui::OkOnly);
        } else {
            // The former extension is destroyed before the next is created; the following reset
            // alone would create the new one first, and both would exist for a moment.
            estensione_.reset();
            estensione_.reset(
                com::createObject(sys::nullVuoto(riga->Fields(QStringLiteral("programma")).value())));
            QObject* e = estensione_.get();
            const auto imposta = [e](const char* nome, const QVariant& v) {
                com::setProperty(e, QString::fromLatin1(nome), v);
            };
            imposta("CodiceStampa", sys::nullVuoto(riga->Fields(QStringLiteral("codicestampe")).value()));
            imposta("CodiceEsportazione",
                    sys::nullVuoto(riga->Fields(QStringLiteral("CodiceEsportazioni")).value()));
            imposta("Codice", codice_);
            imposta("Parametri", parametri_);
            imposta("Applicazione", QVariant::fromValue(applicazione_.data()));
            imposta("CampoRicerca", campoRicerca_);
            // Risposta works both ways: it carries the current code in, and after Start it is read
            // back as the new one.
            imposta("Risposta", text_);
            imposta("Modale", 1);
            com::call(e, QStringLiteral("Start"));
            // The answer replaces the code even when it is empty. It is read straight after Start,
            // which relies on Start returning only once the modal work is done.
            text_ = sys::nullVuoto(com::getProperty(e, QStringLiteral("Risposta")));
            // With the box disabled the new code is only stored: the shown text stays and
            // Selezionato is not raised.
            if (TxtRisultato->isEnabledTo(this))
                MostraRisultato();
        }
    } catch (const Error& e) {
        ui::msgBoxFrom(QString::fromLatin1(Libreria), erroreNumerato(e), ui::Critical);
    }
    // Cleared on each path, also when the module was not found or an error was shown; otherwise
    // VerificaRicerca would stay blocked.
    moduloAperto_ = false;
}

} // namespace tiv::txtricerca
