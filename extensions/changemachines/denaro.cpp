/*
 * Builds the keypad pages on which an operator enters an amount of notes and one of coins, and
 * keeps each page's total. The window passes in a Procedura with its module, the tab shown and the
 * callbacks; creaPagina then fills page 0 or 1, and has to run before that page's fields are used.
 * A figure typed on the keypad stays in its display until an amount key sends it through
 * tastoImporto, which checks it, stores it in the field, renews the total and lets the window move
 * on. Physical keys go to the keypad of the tab shown, and a separate button starts the on-screen
 * keyboard.
 */
#include "extensions/changemachines/denaro.h"

#include "platform/sys/error.h"
#include "platform/sys/money.h"
#include "platform/sys/process.h"
#include "platform/ui/messages.h"
#include "platform/ui/twips.h"
#include "toolkit/keypadform/formtastiera.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

namespace tiv::cambiamonete {

namespace {

// The width a line edit's text may take: its contents less its frame and the text's margins.
qreal larghezzaTesto(const QLineEdit* t) {
    const int cornice = t->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, t);
    const QMargins margini = t->textMargins();
    // The line edit's frame is drawn inside its contents rectangle, so it is taken off on both
    // sides. With contents 193 wide, a frame of 2 and no margins, 185 remain.
    return t->contentsRect().width() - 2 * cornice - margini.left() - margini.right() - 4;
}

// The names and texts of a keypad's page.
struct NomiPagina {
    const char* banconote;
    const char* monete;
    const char* txtBanconote;
    const char* txtMonete;
    const char* totale;
    const char* didascaliaTotale;
    const char* titolo;
};

// Page 0 is the same for every module. Page 1 keeps its object names too, and only the total's
// caption and the title depend on the module.
NomiPagina nomiPagina(Modulo m, int indice) {
    if (indice == 0)
        return {"cmdInsBanconote", "CmdInsMonete",       "txtInsBanconote", "txtInsMonete",
                "lblBanMon",       "Totale Introdotto:", "INSERITO"};
    if (m == Modulo::Operazione)
        return {"cmdRitBanconote", "cmdRitMonete",      "txtRitBanconote", "txtRitMonete",
                "lbltotrit",       "Totale Prelevato:", "PRELEVATO"};
    return {"cmdRitBanconote", "cmdRitMonete", "txtRitBanconote", "txtRitMonete", "lbltotrit",
            "Totale:",         "EURO"};
}

// The places on the tab, in twips: notes key, coins key, display box and key frame.
struct PostiPagina {
    // The amount fields and the total have no entry here: creaPagina derives their places from the
    // two keys, so moving a key moves what stands under it.
    QPoint banconote, monete, display, tastiera;
};

PostiPagina postiPagina(Modulo m) {
    if (m == Modulo::Operazione)
        return {{180, 3420}, {3360, 3420}, {60, 1080}, {6480, 495}};
    // The same layout as above, shifted as a whole by 480 twips to the right and 120 down.
    return {{660, 3540}, {3840, 3540}, {540, 1200}, {6960, 615}};
}

// The pictures of the amount keys: a bundle of notes, a pile of coins.
QIcon disegnoImporto(bool banconote) {
    QPixmap p(96, 64);
    // A new pixmap's content is undefined until it is filled.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(40, 40, 40), 2));
    if (banconote) {
        // Drawn from the back note to the front one, so that each covers part of the one behind
        // it.
        for (int i = 2; i >= 0; --i) {
            g.setBrush(QColor(90 + 30 * i, 170, 90 + 20 * i));
            g.drawRoundedRect(QRectF(8 + 6 * i, 10 + 6 * i, 70, 36), 4, 4);
        }
        g.drawEllipse(QPointF(43, 40), 9, 9);
    } else {
        // The pile grows upwards, each coin 8 pixels above the last and drawn over it.
        for (int i = 0; i < 4; ++i) {
            g.setBrush(QColor(214, 170, 40));
            g.drawEllipse(QRectF(18, 38 - 8 * i, 60, 20));
        }
    }
    return QIcon(p);
}

// The picture of CmmTastiera: a small keyboard.
QIcon disegnoTastiera() {
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(QPen(Qt::black, 1));
    g.setBrush(QColor(220, 220, 220));
    g.drawRoundedRect(QRectF(1.5, 7.5, 29, 18), 2, 2);
    g.setBrush(Qt::black);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 6; ++c)
            g.drawRect(4 + 4 * c, 10 + 4 * r, 2, 2);
    g.drawRect(9, 22, 14, 2);
    return QIcon(p);
}

} // namespace

PagineDenaro::PagineDenaro(Procedura procedura, QObject* parent)
    : QObject(parent)
    , p_(std::move(procedura)) {}

PagineDenaro::~PagineDenaro() = default;

// The summary is the tab after the last keypad: 3 for Operazione, which has two keypad tabs, and 2
// for the others. Without a tabMostrato callback the answer is false.
bool PagineDenaro::riepilogo() const {
    return p_.tabMostrato && p_.tabMostrato() == (p_.modulo == Modulo::Operazione ? 3 : 2);
}

// Null for an index other than 0 and 1, and also for a page not yet built, so callers must test
// the result.
tastierino::Tastierino* PagineDenaro::tastierino(int indice) const {
    return indice == 0 || indice == 1 ? pagine_[indice].pad.data() : nullptr;
}

// A module with a single keypad tab uses page 1, not page 0: tab 1 means keypad 0 for Operazione
// but keypad 1 elsewhere.
tastierino::Tastierino* PagineDenaro::tastierinoDelTab() const {
    const int tab = p_.tabMostrato ? p_.tabMostrato() : 0;
    if (p_.modulo == Modulo::Operazione)
        return tab == 1 ? tastierino(0) : tab == 2 ? tastierino(1) : nullptr;
    return tab == 1 ? tastierino(1) : nullptr;
}

// Meant to run once for each index, as a second call would add new widgets beside the old ones.
// The widgets belong to the page given, while the keypad's callbacks hold this object by plain
// pointer, so it has to outlive their use.
tastierino::Tastierino* PagineDenaro::creaPagina(int indice, QWidget* pagina) {
    Pagina& pg = pagine_.at(indice);
    const NomiPagina nomi = nomiPagina(p_.modulo, indice);
    const PostiPagina posti = postiPagina(p_.modulo);

    tastierino::Opzioni o;
    o.libreria = Libreria;
    o.parteIntera = true;
    // "Annulla" keeps the accumulator and the pending operation, and empties the tab's amount fields.
    o.annullaAzzeraConto = false;
    o.annullaDidascalia = false;
    o.dopoAnnulla = [this, indice] { annullaCampi(indice); };
    o.attivita = p_.registrazioneAperta;
    // Asked again at each use, so the keypad falls silent while the summary is shown and wakes
    // when the operator goes back.
    o.inerte = [this] { return riepilogo(); };
    // The keypad's window keys end in the same function as the two buttons below, so both ways
    // apply the same checks.
    o.tastiFinestra.insert(QStringLiteral("banconote"), [this, indice] { tastoImporto(indice, true); });
    o.tastiFinestra.insert(QStringLiteral("monete"), [this, indice] { tastoImporto(indice, false); });
    o.salvaDidascalia = p_.modulo == Modulo::Scarico;
    o.aggiornaPrimaDelPasso = true;
    o.invioUguale = true;
    o.f12Uguale = true;
    o.lettereImporti = true;

    tastierino::Aspetto a;
    a.titolo = QString::fromLatin1(nomi.titolo);
    a.operazione = QStringLiteral("A");
    a.pianta = tastierino::Pianta{indice, posti.display, posti.tastiera};
    a.labApparecchio = p_.labApparecchio1;
    pg.pad = new tastierino::Tastierino(o, a, pagina);
    pg.pad->motore().setAggiorna([this] {
        if (p_.aggiornaVideo)
            p_.aggiornaVideo();
    });
    pg.pad->motore().setPassoSuccessivo([this] {
        if (p_.avanti)
            p_.avanti();
    });

    const auto tasto = [&](const char* nome, QPoint posto, bool banconote) {
        auto* b = new QPushButton(pagina);
        b->setObjectName(QString::fromLatin1(nome));
        b->setGeometry(ui::pixels(posto.x(), posto.y(), 2895, 1095));
        b->setFont(tastierino::fontVb(12, true));
        b->setIcon(disegnoImporto(banconote));
        b->setIconSize(QSize(96, 64));
        // The index and the kind are captured by value, because the click comes long after this
        // function's locals are gone.
        connect(b, &QPushButton::clicked, this,
                [this, indice, banconote] { tastoImporto(indice, banconote); });
        return b;
    };
    const auto campo = [&](const char* nome, QPoint tasto) {
        auto* t = new QLineEdit(QStringLiteral("0,00"), pagina);
        t->setObjectName(QString::fromLatin1(nome));
        // The key is 1095 twips high, so an offset of 1200 leaves a gap of 105 between it and its
        // field.
        t->setGeometry(ui::pixels(tasto.x(), tasto.y() + 1200, 2895, 555));
        const QFont disegno = tastierino::fontVb(18, false);
        t->setFont(disegno);
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Disabled, so the operator cannot type into it: the text changes only through
        // tastoImporto and annullaCampi.
        t->setEnabled(false);
        // An amount too wide for the field is drawn smaller, never cut at its left.
        QObject::connect(t, &QLineEdit::textChanged, t, [t, disegno](const QString& testo) {
            // The fit starts from the design font and not from the current one, so a field that
            // shrank for a long amount grows back for a short one.
            t->setFont(tastiera::carattereAdatto(disegno, testo, larghezzaTesto(t)));
        });
        return t;
    };
    pg.banconote = tasto(nomi.banconote, posti.banconote, true);
    pg.monete = tasto(nomi.monete, posti.monete, false);
    pg.txtBanconote = campo(nomi.txtBanconote, posti.banconote);
    pg.txtMonete = campo(nomi.txtMonete, posti.monete);

    // The total under the two fields: its caption under the notes field, the figure under the coins field.
    const int sotto = posti.banconote.y() + 1200 + 555 + 240;
    auto* didascalia = new QLabel(QString::fromLatin1(nomi.didascaliaTotale), pagina);
    didascalia->setFont(tastierino::fontVb(13.5, true));
    didascalia->setGeometry(ui::pixels(posti.banconote.x(), sotto, 2895, 495));
    // A total too wide for its place is drawn smaller, never cut.
    pg.totale = new tastiera::EtichettaAdattata(tastierino::fontVb(13.5, true), pagina);
    pg.totale->setText(QStringLiteral("0"));
    pg.totale->setObjectName(QString::fromLatin1(nomi.totale));
    pg.totale->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pg.totale->setGeometry(ui::pixels(posti.monete.x(), sotto, 2895, 495));
    return pg.pad;
}

void PagineDenaro::installaTastiera() {
    // The keypad is looked up through a function and not fixed here, so the keys follow a change
    // of tab; on a tab without a keypad the lookup gives null.
    new tastierino::Instradatore(p_.finestra, [this] { return tastierinoDelTab(); });
}

void PagineDenaro::PremiTasto(const QString& tasto, int indice) {
    if (auto* pad = tastierino(indice))
        pad->motore().PremiTasto(tasto);
}

void PagineDenaro::ConteggiaValori(int indice) {
    if (auto* pad = tastierino(indice))
        pad->motore().ConteggiaValori();
}

namespace {

// An amount field read as money; a field that does not read counts 0.
Money importo(const QLineEdit* campo) {
    return Money::parse(campo->text()).value_or(Money());
}

} // namespace

// The total is recomputed from both fields, never adjusted by a difference, so it cannot drift
// from what they show.
void PagineDenaro::aggiornaTotale(const Pagina& p) {
    p.totale->setText((importo(p.txtBanconote) + importo(p.txtMonete)).toText());
}

void PagineDenaro::annullaCampi(int indice) {
    const Pagina& p = pagine_.at(indice);
    p.txtBanconote->setText(QStringLiteral("0,00"));
    p.txtMonete->setText(QStringLiteral("0,00"));
    // Comes after both fields are reset, since it reads them back.
    aggiornaTotale(p);
}

// Replaces the field's amount and does not add to it: with 50 in notes and 5 in coins, typing 7
// and touching the coins key gives a total of 57, not 62.
void PagineDenaro::tastoImporto(int indice, bool banconote) {
    const Pagina& p = pagine_.at(indice);
    // Keypad 0 of the fund wizard completes a pending operation first; the others move the display as it
    // stands, leaving the operation pending.
    if (p_.modulo == Modulo::Operazione && indice == 0)
        p.pad->motore().ConteggiaValori();
    // Read only after the pending operation is completed: on keypad 0 of Operazione, 10 + 5
    // reaches the field as 15.
    const QString testo = p.pad->valore();
    QLineEdit* campo = banconote ? p.txtBanconote : p.txtMonete;
    QLineEdit* altro = banconote ? p.txtMonete : p.txtBanconote;
    // The field takes only what reads as an amount, and the tab's total must stay one.
    std::optional<Money> totale;
    if (const auto valore = Money::parse(testo)) {
        try {
            // Only the other field is added, as this one is about to be overwritten. A sum out of
            // range throws, leaves totale empty and ends in the same message as unreadable text.
            totale = *valore + importo(altro);
        } catch (const Error&) {
        }
    }
    if (!totale) {
        ui::msgBoxFrom(Libreria, QStringLiteral("Importo non valido."), ui::Exclamation);
        // Nothing has been changed yet, so the display keeps the rejected text and the field its
        // old amount.
        return;
    }
    campo->setText(testo);
    // The display is emptied so that the next amount starts afresh; testo already holds its own
    // copy.
    p.pad->setValore(tastierino::EntrataVuota);
    p.totale->setText(totale->toText());
    if (p_.aggiornaVideo)
        p_.aggiornaVideo();
    // Operazione has a second amount to take on the same tab, so it only moves the focus to the
    // forward button; the other modules advance at once.
    if (p_.modulo == Modulo::Operazione) {
        if (p_.cmdAvanti1)
            p_.cmdAvanti1->setFocus();
    } else if (p_.avanti) {
        p_.avanti();
    }
}

QPushButton* PagineDenaro::creaCmmTastiera(QWidget* parent, QPoint posto, QWidget* txtAnnotazioni) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QStringLiteral("CmmTastiera"));
    b->setGeometry(ui::pixels(posto.x(), posto.y(), 555, 555));
    b->setIcon(disegnoTastiera());
    b->setIconSize(QSize(28, 28));
    b->setToolTip(QStringLiteral("Attiva Tastiera"));
    // A guarded pointer, since the annotations field may be destroyed before the button is
    // clicked; the handler then receives null and skips the focus.
    QPointer<QWidget> annotazioni = txtAnnotazioni;
    connect(b, &QPushButton::clicked, this, [this, annotazioni] { CmmTastiera_Click(annotazioni); });
    return b;
}

void PagineDenaro::CmmTastiera_Click(QWidget* txtAnnotazioni) {
    // Only the keyboard this window started, by the handle kept; one the user closed is simply gone.
    if (tastiera_ != 0)
        sys::Processes::terminate(tastiera_);
    // A failed start leaves 0 in the handle, so the next click has nothing to terminate and simply
    // tries again.
    tastiera_ = sys::Processes::startKeyboard();
    if (tastiera_ == 0)
        ui::msgBoxFrom(Libreria, QStringLiteral("Impossibile trovare il file"), ui::OkOnly);
    // The focus goes back to the annotations even after a failed start, so the operator can go on
    // typing there.
    if (txtAnnotazioni)
        txtAnnotazioni->setFocus();
}

} // namespace tiv::cambiamonete
