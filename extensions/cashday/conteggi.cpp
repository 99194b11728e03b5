/*
 * Builds and drives the common parts of the cash windows: message boxes, amount reading, wizard
 * controls, key handling and the on-screen keyboard. A wizard typically takes its bottom line from
 * aggiungiComandi and passes the operator label to iniziaCaricamento, which fills it. Typed text
 * becomes Money in two ways: importoDi falls back to a number, while entrataValida refuses and
 * leaves the caller to stop. The widgets made here belong to the parent passed in, so callers do
 * not delete them.
 */
#include "extensions/cashday/conteggi.h"

#include "appobject/applicazione.h"
#include "platform/sys/dates.h"
#include "toolkit/extension/finestre.h"

#include "platform/sys/error.h"
#include "platform/sys/process.h"
#include "platform/ui/messages.h"
#include "toolkit/extension/moduloform.h"

#include "toolkit/wizard/fasi.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace tiv::conteggi {

// An Error carries a number, so number 94 with its description reads "94 - Uso non valido di
// Null"; other exceptions show only what(), read as UTF-8.
void mostraErrore(const std::exception& e) {
    const auto* errore = dynamic_cast<const Error*>(&e);
    ui::msgBoxFrom(QString::fromLatin1(Libreria),
                   errore ? QString::number(errore->number()) + QStringLiteral(" - ") + errore->description()
                          : QString::fromUtf8(e.what()),
                   ui::OkOnly | ui::Critical);
}

// Reaches nested buttons too, but only those that exist at the call: run it after the window is
// built.
void senzaPulsantePredefinito(QWidget* finestra) {
    for (QPushButton* b : finestra->findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
}

// Enter is accepted even when no enabled button has the focus, so it does not travel on to a
// parent that might act on it. click() runs the button's slots before this returns.
bool invioSulPulsante(QKeyEvent* evento) {
    if (evento->key() != Qt::Key_Return && evento->key() != Qt::Key_Enter)
        return false;
    if (auto* b = qobject_cast<QPushButton*>(QApplication::focusWidget()); b && b->isEnabled())
        b->click();
    evento->accept();
    return true;
}

void mostraDescrizione(const std::exception& e) {
    const auto* errore = dynamic_cast<const Error*>(&e);
    ui::msgBoxFrom(QString::fromLatin1(Libreria),
                   errore ? errore->description() : QString::fromUtf8(e.what()), ui::OkOnly);
}

void mostraCambiate() {
    ui::msgBoxFrom(QString::fromLatin1(Libreria),
                   QStringLiteral("Sono state registrate altre operazioni dopo l'apertura della finestra: i "
                                  "totali sono stati aggiornati. Verificare e salvare di nuovo."),
                   ui::OkOnly | ui::Exclamation);
}

// The exception ends here, so the statements after the failing one inside `azione` are skipped
// while the caller carries on.
void passoCaricamento(const std::function<void()>& azione) {
    try {
        azione();
    } catch (const std::exception& e) {
        mostraDescrizione(e);
    }
}

void iniziaCaricamento(QWidget* finestra, app::ApplicazioneInterface& app, QDateEdit* data,
                       toolkit::Fasi& fasi, QLabel* agente) {
    // The blocker keeps dateChanged handlers from running while the window is still loading. If
    // the step throws, the picker keeps the date it had.
    passoCaricamento([&] {
        const auto competenza = sys::parseDateText(app.Data());
        QSignalBlocker blocco(data);
        data->setDate(competenza ? competenza->date() : sys::Clock::today());
    });
    toolkit::Centra(finestra);
    fasi.inizia();
    agente->setText(QStringLiteral("Operatore:> ") + app.User());
}

// The points are replaced in a copy: "12.50" is tried as "12,50", and if that does not parse,
// ValoreNumerico still gets the text as typed. That second way passes through a double, so
// exactness holds only for the first.
Money importoDi(const QString& testo) {
    QString t = testo;
    if (const auto esatto = Money::parse(t.replace(u'.', u',')))
        return *esatto;
    return Money::fromDouble(toolkit::ValoreNumerico(testo, QString::fromLatin1(Libreria)));
}

// Unlike importoDi, it changes no point to a comma. The empty result keeps a refused entry
// distinct from a typed 0, so callers must test it before use.
std::optional<Money> entrataValida(const QString& testo) {
    if (const auto importo = Money::parse(testo))
        return importo;
    ui::msgBoxFrom(QString::fromLatin1(Libreria), ImportoNonValido, ui::OkOnly | ui::Exclamation);
    return std::nullopt;
}

std::optional<Money> casellaValida(QLineEdit* casella) {
    const auto importo = entrataValida(casella->text());
    if (!importo)
        casella->setFocus();
    return importo;
}

// Escape is accepted here because a QDialog that receives it rejects itself and closes.
bool tastoFinestraPasso(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape) {
        evento->accept();
        return true;
    }
    return invioSulPulsante(evento);
}

// The test is exact: a difference of one cent, over or under, is already red. A null colour falls
// back to the library's own. The new style sheet replaces the label's previous one, so the 14pt
// set by figura becomes 20pt.
void coloraDifferenza(QLabel* figura, Money differenza, const char* verde, const char* rosso) {
    figura->setText(differenza.toText());
    const char* colore =
        differenza.isZero() ? (verde ? verde : VerdeDifferenza) : (rosso ? rosso : RossoDifferenza);
    figura->setStyleSheet(
        QStringLiteral("font-size: 20pt; font-weight: bold; color: %1;").arg(QString::fromLatin1(colore)));
}

QLabel* etichetta(const QString& testo, QWidget* parent, const char* nome) {
    auto* l = new QLabel(testo, parent);
    if (nome)
        l->setObjectName(QString::fromLatin1(nome));
    return l;
}

QLabel* figura(const char* nome, const QString& testo, QWidget* parent) {
    QLabel* l = etichetta(testo, parent, nome);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(180);
    l->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));
    return l;
}

// The name is built from the number, so `fase` 2 gives LabFase2; two titles with the same number
// in a window would share a name.
QLabel* didascaliaFase(const QString& testo, int fase, QWidget* parent) {
    QLabel* l = etichetta(testo, parent);
    l->setObjectName(QStringLiteral("LabFase%1").arg(fase));
    l->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold;"));
    return l;
}

QLineEdit* casella(const char* nome, const QString& testo, QWidget* pagina) {
    auto* c = new QLineEdit(testo, pagina);
    c->setObjectName(QString::fromLatin1(nome));
    c->setStyleSheet(QStringLiteral("font-size: 14pt;"));
    // The filter is a child of the box it watches, so it is destroyed with it.
    c->installEventFilter(new SelezionaTutto(c));
    return c;
}

QDateEdit* selettoreData(const char* nome, QWidget* pagina) {
    auto* d = new QDateEdit(pagina);
    d->setObjectName(QString::fromLatin1(nome));
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    d->setStyleSheet(QStringLiteral("font-size: 14pt;"));
    return d;
}

// Caption and control share a row, and `riga` advances only after the second is placed: two pairs
// from row 3 fill rows 3 and 4 and give 5. The captions' earlier style sheets are replaced.
int righe(QGridLayout* griglia, std::initializer_list<std::pair<QLabel*, QWidget*>> righe, int riga) {
    for (const auto& [l, controllo] : righe) {
        l->setStyleSheet(QStringLiteral("font-size: 14pt;"));
        griglia->addWidget(l, riga, 0);
        griglia->addWidget(controllo, riga++, 1);
    }
    return riga;
}

QPushButton* pulsanteTastiera(QWidget* pagina) {
    auto* cmm = new QPushButton(QStringLiteral("⌨"), pagina);
    cmm->setObjectName(QStringLiteral("CmmTastiera"));
    cmm->setToolTip(QStringLiteral("Attiva Tastiera"));
    cmm->setAutoDefault(false);
    // Without this, pressing the button would take the focus from the box that the keyboard is to
    // type into.
    cmm->setFocusPolicy(Qt::NoFocus);
    cmm->setMinimumSize(44, 44);
    return cmm;
}

// The label starts empty and takes the spare width, which pushes the buttons to the right.
// CmdChiudi is connected here and not handed back; the caller connects the other two.
Comandi aggiungiComandi(QWidget* finestra, QVBoxLayout* layout) {
    Comandi c;
    auto* riga = new QHBoxLayout;
    c.agente = etichetta(QString(), finestra, "LabAgente");
    c.agente->setStyleSheet(QStringLiteral("font-size: 11pt; font-weight: bold;"));
    riga->addWidget(c.agente, 1);
    c.indietro = new QPushButton(QStringLiteral("&Indietro"), finestra);
    c.indietro->setObjectName(QStringLiteral("CmdIndietro"));
    c.indietro->setEnabled(false);
    c.avanti = new QPushButton(toolkit::DidascaliaAvanti, finestra);
    c.avanti->setObjectName(QStringLiteral("CmdAvanti"));
    auto* chiudi = new QPushButton(QStringLiteral("Chiudi"), finestra);
    chiudi->setObjectName(QStringLiteral("CmdChiudi"));
    for (QPushButton* b : {c.indietro, c.avanti, chiudi}) {
        b->setMinimumSize(150, 50);
        b->setAutoDefault(false);
        riga->addWidget(b);
    }
    layout->addLayout(riga);
    QObject::connect(chiudi, &QPushButton::clicked, finestra, &QWidget::close);
    return c;
}

// For a window already visible show() changes nothing, and the next two calls bring it forward.
void mostraDavanti(QWidget* finestra) {
    finestra->show();
    finestra->raise();
    finestra->activateWindow();
}

// Gives false so that the box still handles the event itself. The box is also the timer's context:
// if it is destroyed before the timer fires, the selection is dropped.
bool SelezionaTutto::eventFilter(QObject* oggetto, QEvent* evento) {
    if (evento->type() == QEvent::FocusIn)
        if (auto* casella = qobject_cast<QLineEdit*>(oggetto))
            QTimer::singleShot(0, casella, [casella] { casella->selectAll(); });
    return false;
}

// The earlier keyboard is ended first, since its handle is about to be overwritten and could not
// be used afterwards.
void TastieraVideo::avvia() {
    chiudi();
    processo_ = sys::Processes::startKeyboard();
}

void TastieraVideo::chiudi() {
    // Only the keyboard this window started, by the handle kept; one the user closed is simply gone.
    if (processo_ != 0)
        sys::Processes::terminate(processo_);
    // 0 means no keyboard held, so a repeated call, or the destructor after it, does not terminate
    // the same handle twice.
    processo_ = 0;
}

} // namespace tiv::conteggi
