/*
 * Builds the page on which a change machine is chosen and turns touches into paging steps or a
 * choice. apri() puts the machine list into a pager. Each paging, reload or first-fill step asks
 * that pager for a page and hands it to mostra(), which paints the buttons and keeps the page for
 * the next step back or reload. A choice writes the machine's tag into the host window's label
 * before pressing the host's forward button, since the host reads that label to decide whether it
 * may go on. Without a list the page stays blank and the steps do nothing.
 */
#include "extensions/changemachines/paginaapparecchi.h"

#include "extensions/changemachines/movimenti.h"
#include "platform/data/recordset.h"
#include "platform/sys/error.h"
#include "platform/ui/caption.h"
#include "platform/ui/messages.h"
#include "platform/ui/twips.h"
#include "toolkit/extension/moduloform.h"
#include "toolkit/keypad/tastierino.h"
#include "toolkit/wizard/fasi.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>

namespace tiv::cambiamonete {

using toolkit::Didascalia;
using toolkit::Pagina;
using toolkit::PulsantiPagina;

QColor coloreApparecchio() {
    return tastierino::coloreVb(0x808000);
}
QColor coloreScelto() {
    return tastierino::coloreVb(0xC0C0);
}
QColor coloreRigaAlta() {
    return tastierino::coloreVb(0x8000);
}
QColor coloreSaldo() {
    return tastierino::coloreVb(0xC000);
}

namespace {

// CmdDietro as designed: left, top, width and height in twips.
constexpr float DietroSinistra = 60, DietroAlto = 120, DietroLarghezza = 1275, DietroAltezza = 975;

// A white arrow on the page buttons, pointing left (back) or right (forward).
QIcon freccia(bool avanti) {
    QPixmap figura(48, 48);
    figura.fill(Qt::transparent);
    QPainter p(&figura);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::white);
    QPolygonF punta{{8, 24}, {28, 6}, {28, 16}, {42, 16}, {42, 32}, {28, 32}, {28, 42}};
    // The points are drawn for the left arrow; the right one mirrors each x in the 48 pixel
    // square, so the tip moves from 8 to 40.
    if (avanti)
        for (QPointF& punto : punta)
            punto.setX(48 - punto.x());
    p.drawPolygon(punta);
    return QIcon(figura);
}

QString nome(const char* base, int indice) {
    return QString::fromLatin1(base) + u'(' + QString::number(indice) + u')';
}

// Places a control at a place in twips: a place that cannot be given (a negative size) is skipped, and the
// control keeps the one it had.
void poni(QWidget* w, const QRectF& twips) {
    // Written as a negated "not below zero" so that a size that is not a number is skipped too:
    // each comparison with it is false.
    if (!(twips.width() >= 0 && twips.height() >= 0))
        return;
    // The property keeps the fractions that the geometry below loses by rounding to whole twips
    // and then to pixels.
    w->setProperty("twips", twips);
    w->setGeometry(
        ui::pixels(qRound(twips.x()), qRound(twips.y()), qRound(twips.width()), qRound(twips.height())));
}

void mostraDescrizione(const std::exception& e) {
    const auto* errore = dynamic_cast<const Error*>(&e);
    ui::msgBoxFrom(Libreria, errore ? errore->description() : QString::fromUtf8(e.what()), ui::OkOnly);
}

} // namespace

// Four columns and four rows share what the margins and the top row leave. With the 11535 x 6735
// frame, left 60, top 120 and height 975, a machine button is 11415 / 4 = 2853.75 wide and 5520 /
// 4 = 1380 high, so button 5 (row 1, column 1) starts at 2913.75, 2475. The top row splits the
// same 11415 into five places of 2283.
PiantaPagina piantaPagina(QSizeF cornice, float sinistra, float alto, float altezza) {
    PiantaPagina p;
    const float larghezza = float(cornice.width()), altezzaCornice = float(cornice.height());
    const float cw = (larghezza - 2 * sinistra) / 4;
    const float ch = (altezzaCornice - 2 * alto - altezza) / 4;
    for (int k = 0; k < PulsantiPagina; ++k) {
        const int c = k % 4, r = k / 4;
        p.apparecchi[k] = QRectF(sinistra + float(c) * cw, alto + altezza + float(r) * ch, cw, ch);
    }
    const float tw = (larghezza - 2 * sinistra) / 5;
    for (int i = 0; i < 5; ++i)
        p.riga[i] = QRectF(sinistra + float(i) * tw, alto, tw, altezza);
    return p;
}

// A null label counts as no machine chosen, and the message is shown then too.
bool apparecchioScelto(const QLabel* bottone) {
    if (bottone && bottone->text() != u"0")
        return true;
    ui::msgBoxFrom(Libreria, QStringLiteral("Selezionare un cambiamonete!"), ui::OkOnly | ui::Information,
                   QStringLiteral("Cambiamonete"));
    return false;
}

// The phase is asked for at each signal, not when connecting, so code that moves the tab must have
// updated its phase first or the move is undone. Phase 3 gives tab 2; phases 1 and 0 both give tab
// 0. Putting the tab back raises currentChanged again, and the test on the current index ends that
// second call. The test on the count leaves the tab alone while the one due has not been added.
void bloccaSchede(QTabWidget* tab, std::function<int()> fase) {
    const auto rimetti = [tab, fase = std::move(fase)] {
        const int dovuto = std::max(fase() - 1, 0);
        if (tab->currentIndex() != dovuto && dovuto < tab->count())
            tab->setCurrentIndex(dovuto);
    };
    // A header clicked on the tab already shown changes nothing, yet the wizard's tab comes back.
    QObject::connect(tab, &QTabWidget::tabBarClicked, tab, rimetti);
    QObject::connect(tab, &QTabWidget::currentChanged, tab, rimetti);
}

PaginaApparecchi::PaginaApparecchi(Opzioni opzioni, QWidget* parent)
    : QFrame(parent)
    , opzioni_(std::move(opzioni)) {
    setObjectName(QStringLiteral("FrmApparecchi"));
    cmdDietro_ = crea(QStringLiteral("CmdDietro"), coloreRigaAlta(), 9.75);
    const char* modi[3] = {"Codice Interno", "Nome Apparecchio", "Codice AAMS"};
    for (int i = 0; i < 3; ++i) {
        opt_[i] = crea(QStringLiteral("Opt%1").arg(i + 1), coloreRigaAlta(), 9.75);
        opt_[i]->setText(QString::fromLatin1(modi[i]));
        opt_[i]->setCheckable(true);
        // The three caption buttons exclude each other like radio buttons, and modo() reads which
        // one is down. They reload on clicked, which setChecked() does not raise, so apri() can go
        // back to the first mode without causing a reload.
        opt_[i]->setAutoExclusive(true);
        connect(opt_[i], &QPushButton::clicked, this, &PaginaApparecchi::RicaricaPagina);
    }
    opt_[0]->setChecked(true);
    cmdAvanti_ = crea(QStringLiteral("CmdAvanti"), coloreRigaAlta(), 9.75);
    for (auto [b, avanti] : {std::pair{cmdDietro_, false}, std::pair{cmdAvanti_, true}}) {
        b->setIcon(freccia(avanti));
        b->setIconSize(QSize(40, 40));
    }
    connect(cmdDietro_, &QPushButton::clicked, this, &PaginaApparecchi::CmdDietro_Click);
    connect(cmdAvanti_, &QPushButton::clicked, this, &PaginaApparecchi::CmdAvanti_Click);
    for (int i = 0; i < PulsantiPagina; ++i) {
        QPushButton* b = crea(nome("CmdApparecchio", i), QColor(), 12);
        // "0" is the value apparecchioScelto() takes as no machine, so a button touched before any
        // fill chooses nothing.
        b->setProperty(toolkit::ProprietaTag, QStringLiteral("0"));
        connect(b, &QPushButton::clicked, this, [this, i] { CmdApparecchio_Click(i); });
        apparecchi_ << b;
    }
    // CmdDietro as designed; the layout gives every control its final place.
    poni(cmdDietro_, QRectF(DietroSinistra, DietroAlto, DietroLarghezza, DietroAltezza));
    setFixedSize(ui::pixels(int(cornice_.width())), ui::pixels(int(cornice_.height())));
    // Called directly because Qt delivers no resize event to a widget that is not shown yet. It
    // reaches every control through its pointer, so all of them must have been created by now.
    Form_Resize();
}

PaginaApparecchi::~PaginaApparecchi() = default;

QPushButton* PaginaApparecchi::crea(const QString& nomeControllo, const QColor& colore, qreal punti) {
    auto* b = new QPushButton(this);
    b->setObjectName(nomeControllo);
    b->setFont(tastierino::fontVb(punti, true));
    // Otherwise Enter in the dialog that holds the page could press one of these buttons.
    b->setAutoDefault(false);
    toolkit::coloraPulsante(b, colore);
    return b;
}

// The places come from the designed frame size, not from the widget's present one, so running it
// again gives the same result. CmdDietro keeps its left, top and height but takes the shared width
// of the top row.
void PaginaApparecchi::Form_Resize() {
    // The designed left, top and height of CmdDietro: the frame's margins and the top row's height.
    const PiantaPagina p = piantaPagina(cornice_, DietroSinistra, DietroAlto, DietroAltezza);
    for (int k = 0; k < PulsantiPagina; ++k)
        poni(apparecchi_.at(k), p.apparecchi[k]);
    QWidget* riga[5] = {cmdDietro_, opt_[0], opt_[1], opt_[2], cmdAvanti_};
    for (int i = 0; i < 5; ++i)
        poni(riga[i], p.riga[i]);
}

void PaginaApparecchi::resizeEvent(QResizeEvent* evento) {
    QFrame::resizeEvent(evento);
    Form_Resize();
}

Didascalia PaginaApparecchi::modo() const {
    if (opt_[1]->isChecked())
        return Didascalia::NomeApparecchio;
    if (opt_[2]->isChecked())
        return Didascalia::CodiceAAMS;
    return Didascalia::CodiceInterno;
}

// The caption mode goes back before the fill because CaricaPagina() reads it. A null list drops
// the earlier pager as well, so the old machines cannot be paged any more.
void PaginaApparecchi::apri(app::RecordsetPtr apparecchi) {
    opt_[0]->setChecked(true);
    pagine_.reset();
    if (apparecchi)
        pagine_.emplace(std::move(apparecchi));
    CaricaPagina();
}

void PaginaApparecchi::CaricaPagina() {
    if (!pagine_) {
        mostra(Pagina(PulsantiPagina));
        return;
    }
    // When the pager throws, mostra() is not reached and the buttons keep what they showed.
    try {
        mostra(pagine_->carica(modo()));
    } catch (const std::exception& e) {
        mostraDescrizione(e);
    }
}

// A page shorter than the sixteen buttons is filled up with default entries, so nothing of the
// previous page stays behind.
void PaginaApparecchi::mostra(const Pagina& pagina) {
    pagina_ = pagina;
    bool saldi = bool(opzioni_.saldo);
    for (int i = 0; i < PulsantiPagina; ++i) {
        QPushButton* b = apparecchi_.at(i);
        const toolkit::Pulsante p = i < pagina.size() ? pagina.at(i) : toolkit::Pulsante();
        QString testo = p.didascalia;
        QColor colore = p.riga ? coloreApparecchio() : QColor();
        // After the first balance that cannot be read the hook is not called again in this fill,
        // which keeps the operator from getting one message per machine. The remaining machines
        // still take the balance colour, only without the second line.
        if (opzioni_.saldo && !p.vuoto()) {
            colore = coloreSaldo();
            if (saldi) {
                if (const std::optional<QString> saldo = opzioni_.saldo(p.tag.toLongLong()))
                    testo += u'\r' + QString::fromUtf8("€  ") + *saldo;
                else
                    saldi = false;
            }
        }
        ui::setCaption(b, testo);
        b->setProperty(toolkit::ProprietaTag, p.tag);
        toolkit::coloraPulsante(b, colore);
    }
}

// True when paging may go on. Yes gives up the open operation and lowers the host's flag, so the
// next step does not ask again; No, the default button, stays on the page.
bool PaginaApparecchi::guardia() {
    if (!opzioni_.registrazioneAperta || !*opzioni_.registrazioneAperta)
        return true;
    const int risposta = ui::msgBoxFrom(
        Libreria,
        QString::fromUtf8("Attenzione è gia aperto un refill non salvato su un altro apparecchio, annullo "
                          "l'operazione?"),
        ui::YesNo | ui::Exclamation | ui::DefaultButton2, QStringLiteral("Attenzione!!"));
    if (risposta != ui::Yes)
        return false;
    *opzioni_.registrazioneAperta = false;
    return true;
}

template <typename Passo> void PaginaApparecchi::prova(Passo&& passo) {
    if (!pagine_)
        return;
    // The test for an empty list is inside the try because it may fail like the step itself.
    try {
        // The wizards page nothing on a list without machines; the balances window reports the move.
        if (!opzioni_.avvisaSenzaApparecchi && pagine_->senzaRighe())
            return;
        passo();
    } catch (const std::exception& e) {
        mostraDescrizione(e);
    }
}

void PaginaApparecchi::CmdAvanti_Click() {
    if (!guardia() || !pagine_)
        return;
    try {
        // No value from the pager means there is no page to show, and the present one stays.
        if (const auto pagina = pagine_->avanti(modo()))
            mostra(*pagina);
    } catch (const std::exception& e) {
        mostraDescrizione(e);
    }
}

void PaginaApparecchi::CmdDietro_Click() {
    if (!guardia())
        return;
    prova([this] { mostra(pagine_->dietro(pagina_, modo())); });
}

// Changing the caption mode does not ask guardia() and leaves the host's open-operation flag as it
// is.
void PaginaApparecchi::RicaricaPagina() {
    prova([this] { mostra(pagine_->ricarica(pagina_, modo())); });
}

// The colours of all sixteen buttons are reset first, which clears the previous choice. The labels
// must be written before the forward button is pressed, because its handler refuses to go on while
// the id label still holds "0".
void PaginaApparecchi::CmdApparecchio_Click(int indice) {
    for (QPushButton* b : apparecchi_)
        toolkit::coloraPulsante(b, coloreApparecchio());
    QPushButton* toccato = apparecchi_.at(indice);
    toolkit::coloraPulsante(toccato, coloreScelto());
    if (opzioni_.labApparecchio)
        ui::setCaption(opzioni_.labApparecchio, ui::caption(toccato));
    if (opzioni_.bottone)
        opzioni_.bottone->setText(toccato->property(toolkit::ProprietaTag).toString());
    if (opzioni_.cmdAvanti1)
        opzioni_.cmdAvanti1->click();
    emit scelto(indice);
}

} // namespace tiv::cambiamonete
