/*
 * Builds a window around the keypad: a black band with the display, a frame of choice buttons, the
 * keypad with its extra keys, and small state labels. The constructor creates the widgets once
 * from the measures of the chosen form. After that, each resize computes new places from the size
 * and the previous places, and applica moves the widgets there. The chosen button is kept as text
 * in a label, while the open flag can be shared with the keypad engine. apriScelta opens a
 * registration; annullaRegistrazione and tornaInattivo close it.
 */
#include "toolkit/keypadform/formtastiera.h"

#include "platform/ui/caption.h"
#include "platform/ui/twips.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace tiv::tastiera {

// Takes the family from the system's general font and only the size and weight from the caller.
QFont carattere(qreal punti, bool grassetto) {
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    f.setPointSizeF(punti);
    f.setBold(grassetto);
    return f;
}

namespace {

QColor colore(Rgb c) {
    return QColor(c.r, c.g, c.b);
}

// A child widget does not paint its palette's Window colour by itself, so the automatic background
// fill has to be switched on as well.
void sfondo(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void testo(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

// A control at its fixed design place, in twips.
template <class W> W* fisso(W* w, const char* nome, Posto posto) {
    w->setObjectName(QString::fromLatin1(nome));
    // The place in twips is kept beside the geometry, because the pixel rectangle alone would not
    // give back the exact design measures.
    w->setProperty(ProprietaTwips, QRectF(posto.left, posto.top, posto.width, posto.height));
    w->setGeometry(pixel(posto));
    return w;
}

QLabel* etichetta(QWidget* parent, const char* nome, Posto posto, const QString& t = {}) {
    return fisso(new QLabel(t, parent), nome, posto);
}

void poni(QWidget* w, const Posto& p) {
    // The navigation row exists only in some forms. Skipping null lets applica go through its five
    // entries without asking which form it is.
    if (!w)
        return;
    // Property and geometry are set together, as in fisso, so the recorded twips follow the widget
    // when the layout moves it.
    w->setProperty(ProprietaTwips, QRectF(p.left, p.top, p.width, p.height));
    w->setGeometry(pixel(p));
}

bool perApparecchio(Forma f) {
    return f == Forma::Acconti || f == Forma::Refill || f == Forma::Hopper;
}

// LabTotali's design font size, and the least it steps down to.
constexpr qreal PuntiTotali = 13.5;
constexpr qreal PuntiMinimi = 6;

} // namespace

EtichettaAdattata::EtichettaAdattata(const QFont& disegno, QWidget* parent)
    : QLabel(parent)
    , disegno_(disegno) {
    // The design font is also kept in disegno_, because font() may later hold a reduced size. Each
    // fit starts from the full size, so a shorter text can grow back.
    setFont(disegno_);
}

void EtichettaAdattata::paintEvent(QPaintEvent* evento) {
    // Fitting at paint time covers both a new text and a new width, since either one leads to a
    // repaint.
    const QFont f = carattereAdatto(disegno_, text(), contentsRect().width());
    // The font is set only when it differs, because setting one while painting asks for a further
    // paint.
    if (f != font())
        setFont(f);
    QLabel::paintEvent(evento);
}

QFont carattereAdatto(QFont f, const QString& testo, qreal spazio) {
    // Goes down in quarter points until the text fits or 6 points are reached: from 13.5 that is
    // at most 30 steps. A text still too wide at 6 keeps that size. A font measured in pixels
    // reports a point size of -1 and comes back unchanged.
    while (f.pointSizeF() > PuntiMinimi && QFontMetricsF(f).size(0, testo).width() > spazio)
        f.setPointSizeF(f.pointSizeF() - 0.25);
    return f;
}

namespace {

// Paints a button or a check box in the fitted font; its own font stays as it is.
template <class W> void dipingiAdattato(W* w, QStyleOptionButton o, QStyle::ControlElement elemento) {
    QStylePainter p(w);
    const QFont f = w->carattereDisegno();
    p.setFont(f);
    // The style lays out the caption with the metrics in the option, so they must belong to the
    // same font as the painter's.
    o.fontMetrics = QFontMetrics(f);
    p.drawControl(elemento, o);
}

} // namespace

QFont PulsanteScelta::carattereDisegno() const {
    QStyleOptionButton o;
    initStyleOption(&o);
    qreal spazio = style()->subElementRect(QStyle::SE_PushButtonContents, &o, this).width();
    // The icon and a gap of 4 pixels come off the room for the text: of 100 pixels with an icon 20
    // wide, 76 are left.
    if (!o.icon.isNull())
        spazio -= o.iconSize.width() + 4;
    // Starts from the button's own font, which painting does not alter, so repeated paints do not
    // shrink the caption further and further.
    return carattereAdatto(font(), text(), spazio);
}

// Replaces the base class painting altogether. initStyleOption carries over the pressed, checked
// and disabled states, the caption and the icon.
void PulsanteScelta::paintEvent(QPaintEvent*) {
    QStyleOptionButton o;
    initStyleOption(&o);
    dipingiAdattato(this, o, QStyle::CE_PushButton);
}

QFont CasellaAdattata::carattereDisegno() const {
    QStyleOptionButton o;
    initStyleOption(&o);
    // The contents rectangle leaves out the tick box itself, so only the room beside it counts for
    // the caption.
    return carattereAdatto(font(), text(),
                           style()->subElementRect(QStyle::SE_CheckBoxContents, &o, this).width());
}

void CasellaAdattata::paintEvent(QPaintEvent*) {
    QStyleOptionButton o;
    initStyleOption(&o);
    dipingiAdattato(this, o, QStyle::CE_CheckBox);
}

FormTastiera::FormTastiera(Forma forma, tastierino::Opzioni opzioni, const QString& titolo, QWidget* parent)
    : QWidget(parent)
    , disegno_(tiv::tastiera::disegno(forma))
    , posti_(postiIniziali(disegno_)) {
    // When the caller brings no flag, the keypad works on aperta_. Opening or closing a
    // registration in this form then also makes the keypad active or inactive. This must be done
    // before the options are handed on.
    if (!opzioni.attivita)
        opzioni.attivita = &aperta_;
    // The state labels first: the frames, made after them, lie over them.
    creaStato();
    // The band has to come before the keypad, because creaTastiera passes the display labels made
    // here to it.
    creaBanda(titolo);
    creaScelte();
    creaTastiera(std::move(opzioni));
    resize(pixel({0, 0, disegno_.clientWidth, disegno_.clientHeight}).size());
    // A resize of a window not yet shown delivers its event only at the first show, so the initial
    // places are applied directly.
    applica();
}

FormTastiera::~FormTastiera() = default;

void FormTastiera::creaStato() {
    // The state labels share one top edge. "Bottone" holds the index of the chosen button as text,
    // and pulsanteAperto reads it back from there.
    const float alto = disegno_.statoTop;
    bottone_ = etichetta(this, "Bottone", {disegno_.bottoneLeft, alto, 555, 315}, QStringLiteral("0"));
    testoBottone_ = etichetta(this, "testoBottone", {disegno_.testoBottoneLeft, alto, 1755, 375});
    switch (disegno_.forma) {
    case Forma::Pos:
    case Forma::VersamentiCassa:
    case Forma::VersamentiCaveau:
        labId_ = etichetta(this, "LabId", {2700, alto, 1575, 375}, QStringLiteral("0"));
        break;
    case Forma::Conteggio:
        tipoConteggio_ = etichetta(this, "TipoConteggio", {4500, alto, 1455, 375});
        idTesta_ = etichetta(this, "IdTesta", {2880, alto, 1575, 435});
        break;
    default:
        break;
    }
}

// The labels are children of the band or of the frame inside it. Their places are relative to that
// parent, so they move along when applica moves it.
void FormTastiera::creaBanda(const QString& titolo) {
    picture1_ = new QFrame(this);
    picture1_->setObjectName(QStringLiteral("Picture1"));
    sfondo(picture1_, Qt::black);

    labApparecchio_ = etichetta(picture1_, "LabApparecchio", {180, 120, 6855, 1635});
    labApparecchio_->setFont(carattere(18));
    labApparecchio_->setWordWrap(true);
    testo(labApparecchio_, colore(disegno_.coloreApparecchio));
    // LabTotali keeps its design place, but our sans is wider than the design's font: a day total is fitted.
    labTotali_ =
        fisso(new EtichettaAdattata(carattere(PuntiTotali), picture1_), "LabTotali", {120, 2160, 7155, 435});
    labTotali_->setFont(carattere(PuntiTotali));
    testo(labTotali_, disegno_.forma == Forma::Conteggio ? QColor(64, 64, 64) : QColor(Qt::white));
    image1_ = new QLabel(picture1_);
    image1_->setObjectName(QStringLiteral("Image1"));
    // No place is given here: applica sets it from posti_.image1, and the picture is stretched to
    // fill it.
    image1_->setScaledContents(true);

    frmConto_ = new QFrame(picture1_);
    frmConto_->setObjectName(QStringLiteral("FrmConto"));
    sfondo(frmConto_, Qt::black);
    // These forms show a second check box in the same row, so the first one is narrowed from 5115
    // to 2355 twips to make room.
    const bool automatico = disegno_.forma == Forma::Conteggio || disegno_.forma == Forma::Acconti ||
                            disegno_.forma == Forma::Hopper;
    chkConferma_ = fisso(new CasellaAdattata(frmConto_), "ChkConferma",
                         automatico ? Posto{0, 120, 2355, 315} : Posto{0, 120, 5115, 315});
    testo(chkConferma_, Qt::white);
    chkConferma_->setFont(carattere(8.25));
    if (automatico) {
        chkAutomatico_ = fisso(new CasellaAdattata(frmConto_), "ChkAutomatico", {2340, 120, 2775, 315});
        testo(chkAutomatico_, Qt::white);
        chkAutomatico_->setFont(carattere(8.25));
    }
    labOperazione_ = etichetta(frmConto_, "LabOperazione", {4740, 840, 255, 375});
    labOperazione_->setFont(carattere(18));
    testo(labOperazione_, QColor(192, 64, 0));
    labConto_ = etichetta(frmConto_, "LabConto", {180, 840, 4455, 435}, tastierino::EntrataVuota);
    labConto_->setFont(carattere(18, true));
    labConto_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    testo(labConto_, QColor(255, 255, 128));
    // The accumulator starts hidden, as in the idle display; apriScelta shows it when there is an
    // operand to start from.
    labConto_->hide();
    labTitolo_ = etichetta(frmConto_, "LabTitolo", {180, 1440, 4755, 555}, titolo);
    labTitolo_->setFont(carattere(13.5));
    testo(labTitolo_, Qt::yellow);
    // This label starts at 1860 while the title reaches down to 1440 + 555 = 1995. Being made
    // later, it lies over the title's lower edge.
    labValore_ = etichetta(frmConto_, "LabValore", {180, 1860, 4755, 555}, tastierino::EntrataVuota);
    labValore_->setFont(carattere(24, true));
    labValore_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    testo(labValore_, Qt::yellow);
}

void FormTastiera::creaScelte() {
    frmApparecchi_ = new QFrame(this);
    frmApparecchi_->setObjectName(QStringLiteral("FrmApparecchi"));
    frmApparecchi_->setFrameShape(QFrame::Box);
    // The index k ties things together: it is in the object name, picks the place in applica and
    // is the argument that collega passes to the handler.
    for (int k = 0; k < disegno_.pulsanti(); ++k) {
        auto* b = new PulsanteScelta(frmApparecchi_);
        b->setObjectName(QStringLiteral("CmdApparecchio(%1)").arg(k));
        // Inside a dialog, push buttons are auto-default unless told otherwise, and Enter would
        // then click one of them.
        b->setAutoDefault(false);
        pulsanti_ << b;
    }
    if (!disegno_.navigazione())
        return;
    const char* nomi[5] = {"CmdDietro", "Opt1", "Opt2", "Opt3", "CmdAvanti"};
    const char* didascalie[5] = {"", "Codice Interno", "Nome Apparecchio", "Codice AAMS", ""};
    for (int i = 0; i < 5; ++i) {
        auto* b = new PulsanteScelta(QString::fromLatin1(didascalie[i]), frmApparecchi_);
        b->setObjectName(QString::fromLatin1(nomi[i]));
        b->setAutoDefault(false);
        // The three middle buttons behave as one choice: auto-exclusive buttons of the same parent
        // release each other, and the checked one cannot be clicked off.
        if (i >= 1 && i <= 3) {
            b->setCheckable(true);
            b->setAutoExclusive(true);
        }
        riga_[i] = b;
    }
    riga_[0]->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    riga_[4]->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    // One option is checked from the start, so the group does not begin without a choice.
    riga_[1]->setChecked(true);
}

void FormTastiera::creaTastiera(tastierino::Opzioni opzioni) {
    tastierino::Aspetto aspetto;
    aspetto.annulla = perApparecchio(disegno_.forma) ? QStringLiteral("Azzera") : QStringLiteral("Annulla");
    aspetto.labApparecchio = labApparecchio_;
    // The keypad writes to the form's own labels, so creaBanda must already have made them.
    aspetto.displayForm = tastierino::Aspetto::DisplayForm{labValore_, labConto_, labOperazione_};
    tastierino_ = new tastierino::Tastierino(std::move(opzioni), std::move(aspetto), this);
    // The keys keep their sizes and faces; the family is the system's sans.
    for (auto* b : tastierino_->findChildren<QPushButton*>()) {
        // Only the keypad's own keys exist at this point; the extra keys below are made later and
        // get their fonts directly. Changing just the family of a copy keeps each key's size and
        // weight.
        QFont f = b->font();
        f.setFamily(carattere(f.pointSizeF()).family());
        b->setFont(f);
    }

    const auto tasto = [this](const char* nome, const char* didascalia, Posto posto,
                              QStyle::StandardPixmap figura, QFont font) {
        QPushButton* b =
            fisso(new tastierino::TastoGrafico(QString::fromLatin1(didascalia), tastierino_), nome, posto);
        b->setFont(font);
        b->setIcon(style()->standardIcon(figura));
        // Keys taller than 1000 twips get the larger icon: 32 pixels for "Cerca" and "Stampa" at
        // 1275, 20 for "Chiudi" at 735.
        b->setIconSize(posto.height > 1000 ? QSize(32, 32) : QSize(20, 20));
        b->setAutoDefault(false);
        return b;
    };
    cmdTrova_ = tasto("CmdTrova", "Cerca", {2580, 6540, 1275, 1275}, QStyle::SP_FileDialogContentsView,
                      carattere(13.5));
    cmdStampa_ = tasto("CmdStampa", "Stampa", {3840, 6540, 1275, 1275}, QStyle::SP_FileDialogDetailedView,
                       carattere(13.5));
    cmdChiudi_ = tasto("CmdChiudi", "Chiudi", {1620, 7080, 975, 735}, QStyle::SP_DialogCloseButton,
                       carattere(9.75, true));
    labStato_ = etichetta(tastierino_, "LabStato", {120, 6540, 4935, 795});
    labStato_->setFont(carattere(8.25));
    lab1_ = etichetta(tastierino_, "Lab1", {120, 7140, 1455, 375}, QStringLiteral("Data Registrazione"));
    // Our sans is wider than the design's font: the caption takes a smaller size rather than lose its end.
    lab1_->setFont(carattereAdatto(carattere(8.25), lab1_->text(), lab1_->contentsRect().width()));
    txtData_ = fisso(new QDateEdit(tastierino_), "txtData", {120, 7380, 1455, 375});
    txtData_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    txtData_->setCalendarPopup(true);
    // The date line lies over the status label's lower part, as designed.
    lab1_->raise();
    txtData_->raise();
}

// The one step that carries posti_ over to the widgets. Each place is relative to the widget's
// parent, so the buttons are placed within their frame, not within the window.
void FormTastiera::applica() {
    poni(picture1_, posti_.picture1);
    poni(tastierino_, posti_.frmTastiera);
    poni(frmApparecchi_, posti_.frmApparecchi);
    poni(frmConto_, posti_.frmConto);
    poni(image1_, posti_.image1);
    for (int k = 0; k < pulsanti(); ++k)
        poni(pulsanti_.at(k), posti_.pulsanti.at(std::size_t(k)));
    for (int i = 0; i < 5; ++i)
        poni(riga_[i], posti_.riga[std::size_t(i)]);
}

void FormTastiera::Form_Resize() {
    const QSize client = size();
    // The previous places go in as well as the new size, so posti_ must be kept intact from one
    // resize to the next.
    posti_ = disponi(disegno_, float(client.width()) * TwipsPerPixel, float(client.height()) * TwipsPerPixel,
                     posti_);
    applica();
}

void FormTastiera::centraEMassimizza() {
    // The maximized state is taken off first, so that the size and the centring below apply to the
    // normal window. Restoring it later then brings back the centred design size. Other state bits
    // are left alone.
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    resize(pixel({0, 0, disegno_.clientWidth, disegno_.clientHeight}).size());
    ui::centre(this);
    setWindowState(windowState() | Qt::WindowMaximized);
}

int FormTastiera::pulsanteAperto() const {
    bool letto = false;
    const int k = bottone_->text().toInt(&letto);
    // Gives -1 when the text is no number or names no existing button: with 10 buttons, "10" gives
    // -1. The label also holds "0" at rest, so a result of 0 does not by itself prove that a
    // choice is open.
    return letto && k >= 0 && k < pulsanti() ? k : -1;
}

// Meant to be called once: a second call would connect the handlers again, and each click would
// then run them twice.
void FormTastiera::collega(qreal punti, Gestori g) {
    for (int k = 0; k < pulsanti(); ++k) {
        QPushButton* b = pulsanti_.at(k);
        b->setFont(carattere(punti, true));
        // Each button gets its own copy of the handler and of k. The handler cannot be moved from
        // here, because the next button needs it too.
        connect(b, &QPushButton::clicked, this, [scelta = g.scelta, k] { scelta(k); });
    }
    // The signal brings the new date, which the handler does not take. It is also sent when code
    // changes the date, not only when the operator does.
    connect(txtData_, &QDateEdit::dateChanged, this, [data = std::move(g.data)] { data(); });
    connect(cmdTrova_, &QPushButton::clicked, this, std::move(g.trova));
    connect(cmdStampa_, &QPushButton::clicked, this, std::move(g.stampa));
    connect(cmdChiudi_, &QPushButton::clicked, this, std::move(g.chiudi));
}

void FormTastiera::accendiTastiera(bool acceso) {
    tastierino_->AttivaTastiera(acceso);
}

// Raises the flag, empties the pending operation and enables the keys. The entry itself is left as
// it is.
void FormTastiera::apriRegistrazione() {
    aperta_ = true;
    labOperazione_->clear();
    labConto_->setText(tastierino::EntrataVuota);
    labConto_->hide();
    accendiTastiera(true);
}

void FormTastiera::apriScelta(int indice, const QString& richiesta, const QString& nome,
                              const std::optional<QString>& operando) {
    // Has to come first, because it clears the operator and hides the accumulator. Called after
    // the operand is set, it would wipe it out.
    apriRegistrazione();
    ui::setCaption(labApparecchio_, richiesta);
    bottone_->setText(QString::number(indice));
    ui::setCaption(testoBottone_, nome);
    // With an operand of "12,50" the display reads as if that amount had been typed and "+"
    // pressed, so the next entry is added to it.
    if (operando) {
        labConto_->setText(*operando);
        labConto_->show();
        labOperazione_->setText(QStringLiteral("+"));
    }
}

// Puts back the texts of the resting state. The flag and the enabled state of the keys are left to
// the caller.
void FormTastiera::nessunaScelta() {
    bottone_->setText(QStringLiteral("0"));
    labValore_->setText(tastierino::EntrataVuota);
}

void FormTastiera::annullaRegistrazione(const QString& seleziona, const std::function<void()>& rilascia) {
    ui::setCaption(labApparecchio_, seleziona);
    labValore_->setText(tastierino::EntrataVuota);
    accendiTastiera(false);
    aperta_ = false;
    // Runs with the keypad already off and the flag down, but before the index is reset, so the
    // callback can still ask pulsanteAperto which button to release. An empty function would throw
    // here.
    rilascia();
    bottone_->setText(QStringLiteral("0"));
}

// Unlike annullaRegistrazione, this leaves the keys enabled or disabled as they are and calls
// nothing back.
void FormTastiera::tornaInattivo(const QString& seleziona) {
    aperta_ = false;
    ui::setCaption(labApparecchio_, seleziona);
    nessunaScelta();
}

void FormTastiera::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    // Qt sends this event for the first show and for maximizing too, so the layout follows without
    // a separate call.
    Form_Resize();
}

} // namespace tiv::tastiera
