/*
 * Builds the on-screen keypad in one of three layouts and feeds its engine from mouse clicks and
 * physical keys. The constructor makes the keys and finds or creates the three display labels. A
 * click then sends the key's caption to the engine, which reads and writes those labels through
 * the private Display overrides. Physical keys arrive through an application-wide event filter,
 * either the pad's own or that of an Instradatore choosing among several pads; both end in
 * gestisciTasto, which translates the Qt event and asks the engine's maps whether the key counts.
 * Controls are looked up by object name, so names must be set through the same rule that later
 * searches for them.
 */
#include "toolkit/keypad/tastierino.h"

#include "platform/ui/twips.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>

namespace tiv::tastierino {

namespace {

// One key: its object name and the caption it shows. The two do not always agree: CmdAnnulla is
// the "=" key, while the key captioned "Annulla" is CmdCanc.
struct Tasto {
    const char* nome;
    const char* didascalia;
};

// The keys in their five rows of four.
constexpr Tasto Griglia[5][4] = {
    {{"Cmd", "/"}, {"CmdPer", "X"}, {"CmdMeno", "--"}, {"CmdPiu", "+"}},
    {{"Cmd7", "7"}, {"Cmd8", "8"}, {"Cmd9", "9"}, {"CmdCanc", "Annulla"}},
    {{"Cmd4", "4"}, {"Cmd5", "5"}, {"Cmd6", "6"}, {"CmdDel", "Del"}},
    {{"Cmd1", "1"}, {"Cmd2", "2"}, {"Cmd3", "3"}, {"CmdAnnulla", "="}},
    {{"Cmd0", "0"}, {"cmdVirgola", ","}, {"Cmd00", "00"}, {"CmdSalva", "Salva"}},
};

// Must name each key of the grid exactly once, because the constructor turns this list into the
// keys that AttivaTastiera switches.
constexpr const char* OrdineAttiva[] = {"Cmd7",       "Cmd8",  "Cmd9",     "Cmd4",       "Cmd5",
                                        "Cmd6",       "Cmd1",  "Cmd2",     "Cmd3",       "Cmd0",
                                        "cmdVirgola", "Cmd00", "CmdSalva", "CmdAnnulla", "CmdDel",
                                        "CmdCanc",    "Cmd",   "CmdPer",   "CmdMeno",    "CmdPiu"};

// The face of each key of a pad with a plan: back colour, font size, bold.
struct StileTasto {
    quint32 colore;
    qreal punti;
    bool grassetto;
};

// The colours are in blue-green-red order for coloreVb: 0xC0 is a red, 0xC000 a green, 0x8080 a
// dark yellow and 0x808000 a teal. The last line serves the digits, "00" and the comma.
StileTasto stileTasto(const QString& nome) {
    if (nome == u"CmdCanc")
        return {0xC0, 13.5, false};
    if (nome == u"CmdSalva")
        return {0xC000, 18, true};
    if (nome == u"CmdDel" || nome == u"CmdAnnulla")
        return {0x8080, 24, true};
    if (nome == u"Cmd" || nome == u"CmdPer" || nome == u"CmdMeno" || nome == u"CmdPiu")
        return {0x808000, 24, true};
    return {0xC0C0, 24, true};
}

// Runs `crea` for each key of the grid, in rows: its row, column, name and caption.
template <class F> void perOgniTasto(const Aspetto& aspetto, F crea) {
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 4; ++c) {
            const QString nome = QString::fromLatin1(Griglia[r][c].nome);
            // Only the clearing key takes its caption from the aspect; the other captions come
            // straight from the grid.
            crea(r, c, nome,
                 nome == u"CmdCanc" ? aspetto.annulla : QString::fromLatin1(Griglia[r][c].didascalia));
        }
    }
}

// A child widget does not paint its own palette background unless auto-fill is on, so setting the
// colour alone would leave the parent showing through.
void nero(QWidget* w) {
    QPalette colori = w->palette();
    colori.setColor(QPalette::Window, Qt::black);
    w->setPalette(colori);
    w->setAutoFillBackground(true);
}

QLabel* etichettaNuova(const char* nome, const QString& testo, QWidget* parent) {
    auto* l = new QLabel(testo, parent);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
}

} // namespace

// Draws the bare button through the style, then places picture and caption by hand, since a normal
// push button sets them side by side.
void TastoGrafico::paintEvent(QPaintEvent*) {
    QStylePainter g(this);
    QStyleOptionButton o;
    initStyleOption(&o);
    // Text and icon are taken out of the option so that the style draws only the frame; otherwise
    // both would appear twice.
    o.text.clear();
    o.icon = QIcon();
    g.drawControl(QStyle::CE_PushButton, o);
    QRect r = rect().adjusted(2, 2, -2, -2);
    const QSize s = iconSize();
    // For a key of 85 x 85 pixels with a 32 x 32 icon, r runs from 2 to 82, so the picture starts
    // at x 42 - 16 = 26 and y 8. Its bottom is 39, and the caption is centred in what remains from
    // y 41 down.
    const QRect figura(r.center().x() - s.width() / 2, r.top() + 6, s.width(), s.height());
    icon().paint(&g, figura);
    r.setTop(figura.bottom() + 2);
    g.setFont(font());
    g.setPen(palette().color(QPalette::ButtonText));
    g.drawText(r, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextShowMnemonic, text());
}

// A colour as the platform stores it: &H followed by the blue, green and red bytes.
QColor coloreVb(quint32 bgr) {
    // The lowest byte is red: 0x40C0 gives red 192, green 64, blue 0.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

QFont fontVb(qreal punti, bool grassetto) {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(punti);
    f.setBold(grassetto);
    return f;
}

int codiceTasto(const QKeyEvent& e) {
    // Qt gives the same key value for a digit on the pad and on the main row; only this modifier
    // tells them apart.
    const bool pad = e.modifiers().testFlag(Qt::KeypadModifier);
    const int k = e.key();
    // A 7 on the pad gives 96 + 7 = 103, on the main row 48 + 7 = 55.
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return (pad ? 96 : 48) + (k - Qt::Key_0);
    switch (k) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Asterisk:
        return pad ? 106 : 0;
    case Qt::Key_Plus:
        return pad ? 107 : 187;
    case Qt::Key_Equal:
        return 187;
    case Qt::Key_Minus:
        return pad ? 109 : 189;
    // The pad's decimal key arrives as a comma or a period depending on the keyboard layout, so
    // both give 110 there.
    case Qt::Key_Comma:
        return pad ? 110 : 188;
    case Qt::Key_Period:
        return pad ? 110 : 190;
    case Qt::Key_Slash:
        return pad ? 111 : 0;
    case Qt::Key_F12:
        return 123;
    default:
        return 0;
    }
}

// The engine gets this pad as its display while the label pointers are still null. Each branch
// below must therefore set labValore_, labConto_ and labOperazione_ before the engine is asked to
// handle a key.
Tastierino::Tastierino(Opzioni opzioni, Aspetto aspetto, QWidget* parent)
    : QFrame(parent)
    , motore_(*this, std::move(opzioni)) {
    labApparecchio_ = aspetto.labApparecchio;
    // A form's display wins over a plan when both are given. indice_ then stays empty, so the keys
    // are named without a number.
    if (aspetto.displayForm) {
        setObjectName(QStringLiteral("FrmTastiera"));
        creaTasti(aspetto);
        labValore_ = aspetto.displayForm->valore;
        labConto_ = aspetto.displayForm->conto;
        labOperazione_ = aspetto.displayForm->operazione;
        // The form's labels are not children of this pad, so etichetta has to search from their
        // parent.
        display_ = labValore_->parentWidget();
    } else if (aspetto.pianta) {
        // Set before anything is created, because nomeDi adds the number to every name given in
        // creaPianta and creaTasti.
        indice_ = aspetto.pianta->indice;
        creaPianta(aspetto, parent);
    } else {
        creaDisposto(aspetto);
    }
    // Runs after the layout is built: tasto finds a key by name among the existing children and
    // would return null earlier.
    for (const char* nome : OrdineAttiva)
        tasti_ << tasto(QString::fromLatin1(nome));
}

void Tastierino::collega(QPushButton* b, const QString& didascalia) {
    // The caption is copied into the handler, so the key keeps sending what it was built with even
    // if its text is changed later.
    connect(b, &QPushButton::clicked, this, [this, didascalia] { motore_.premiTastoSchermo(didascalia); });
}

// Builds the pad with layouts instead of fixed places. It has no number, so the plain names used
// here are the ones nomeDi produces.
void Tastierino::creaDisposto(const Aspetto& aspetto) {
    auto* layout = new QVBoxLayout(this);

    auto* pannello = new QFrame(this);
    pannello->setObjectName(QStringLiteral("FrmConto"));
    pannello->setAutoFillBackground(true);
    pannello->setStyleSheet(QStringLiteral("#FrmConto { background: black; } QLabel { color: yellow; }"));
    auto* griglia = new QGridLayout(pannello);
    auto* titolo = etichettaNuova("LabTitolo", aspetto.titolo, pannello);
    labConto_ = etichettaNuova("LabConto", EntrataVuota, pannello);
    labOperazione_ = etichettaNuova("LabOperazione", aspetto.operazione, pannello);
    labValore_ = etichettaNuova("LabValore", EntrataVuota, pannello);
    labConto_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    labValore_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    labValore_->setStyleSheet(QStringLiteral("font-size: 36pt; font-weight: bold;"));
    labConto_->setStyleSheet(QStringLiteral("font-size: 16pt;"));
    labOperazione_->setStyleSheet(QStringLiteral("font-size: 16pt;"));
    // Hidden explicitly, so that showing the pad does not show it too; it appears once the engine
    // calls setContoVisibile.
    labConto_->setVisible(false);
    griglia->addWidget(titolo, 0, 0, 1, 2);
    griglia->addWidget(labConto_, 1, 0);
    griglia->addWidget(labOperazione_, 1, 1);
    griglia->addWidget(labValore_, 2, 0, 1, 2);
    griglia->setColumnStretch(0, 1);
    layout->addWidget(pannello);

    // A caption label supplied by the window is used as it is and stays where the window put it.
    if (!labApparecchio_) {
        labApparecchio_ = etichettaNuova("LabApparecchio", aspetto.apparecchio, this);
        layout->addWidget(labApparecchio_);
    }
    // No pointer is kept and the engine never writes here; the window reaches this label with
    // etichetta("LabDifferenza").
    auto* differenza = etichettaNuova("LabDifferenza", EntrataVuota, this);
    differenza->setStyleSheet(QStringLiteral("font-size: 20pt; font-weight: bold;"));
    layout->addWidget(differenza);

    auto* cornice = new QFrame(this);
    cornice->setObjectName(QStringLiteral("FrmTastiera"));
    auto* tasti = new QGridLayout(cornice);
    perOgniTasto(aspetto, [&](int r, int c, const QString& nome, const QString& didascalia) {
        auto* b = new QPushButton(didascalia, cornice);
        b->setObjectName(nome);
        b->setMinimumSize(80, 64);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        QString stile = QStringLiteral("font-size: 20pt; font-weight: bold;");
        if (nome == u"CmdSalva")
            stile += QStringLiteral(" background: #00c000;");
        else if (nome == u"CmdCanc")
            stile += QStringLiteral(" background: #e00000;");
        b->setStyleSheet(stile);
        collega(b, didascalia);
        tasti->addWidget(b, r, c);
    });
    // The stretch gives the keys all the spare height, while the display and captions keep their
    // natural size.
    layout->addWidget(cornice, 1);
}

// Places the keys straight on the pad at fixed positions, for a plan or for a form's display.
void Tastierino::creaTasti(const Aspetto& aspetto) {
    perOgniTasto(aspetto, [&](int r, int c, const QString& nome, const QString& didascalia) {
        const bool figura = nome == u"CmdCanc" || nome == u"CmdSalva";
        QPushButton* b = figura ? new TastoGrafico(didascalia, this) : new QPushButton(didascalia, this);
        b->setObjectName(nomeDi(nome));
        // Positions are in twips. Keys are 1275 wide but only 1260 apart, so neighbours overlap by
        // 15 twips and share an edge. The last column ends at 60 + 3780 + 1275 = 5115, inside the
        // frame's 5175.
        b->setGeometry(ui::pixels(60 + 1260 * c, 180 + 1260 * r, 1275, 1275));
        const StileTasto stile = stileTasto(nome);
        b->setFont(fontVb(stile.punti, stile.grassetto));
        QPalette colori = b->palette();
        colori.setColor(QPalette::Button, coloreVb(stile.colore));
        b->setPalette(colori);
        b->setAutoFillBackground(true);
        if (figura) {
            b->setIcon(iconaTasto(nome == u"CmdSalva"));
            b->setIconSize(QSize(32, 32));
        }
        // Enter, like Space, presses the focused key on any window.
        b->setAutoDefault(true);
        collega(b, didascalia);
    });
}

// Needs a page: the display is created as its child, beside the pad and not inside it, and is
// therefore owned and deleted by the page.
void Tastierino::creaPianta(const Aspetto& aspetto, QWidget* pagina) {
    const Pianta& p = *aspetto.pianta;
    setObjectName(nomeDi(QStringLiteral("FrmTastiera")));
    setGeometry(ui::pixels(p.tastiera.x(), p.tastiera.y(), 5175, 6615));
    creaTasti(aspetto);

    auto* picture = new QFrame(pagina);
    // Kept because findChild on the pad cannot reach a sibling; etichetta starts its search here.
    display_ = picture;
    picture->setObjectName(nomeDi(QStringLiteral("Picture1")));
    picture->setGeometry(ui::pixels(p.display.x(), p.display.y(), 6375, 2175));
    nero(picture);
    auto* conto = new QFrame(picture);
    conto->setObjectName(nomeDi(QStringLiteral("FrmConto")));
    conto->setGeometry(ui::pixels(90, 30, 6195, 2115));
    nero(conto);
    // Within this method the name hides the member etichetta: it creates a label, with its colour
    // in blue-green-red order and its rectangle in twips relative to FrmConto.
    const auto etichetta = [&](const char* nome, const QString& testo, quint32 colore, qreal punti,
                               bool grassetto, bool destra, QRect twips) {
        auto* l = new QLabel(testo, conto);
        l->setObjectName(nomeDi(QString::fromLatin1(nome)));
        QPalette colori = l->palette();
        colori.setColor(QPalette::WindowText, coloreVb(colore));
        l->setPalette(colori);
        l->setFont(fontVb(punti, grassetto));
        // A text wider than the label keeps its right end in view: the last digits typed.
        l->setAlignment((destra ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
        l->setGeometry(ui::pixels(twips.x(), twips.y(), twips.width(), twips.height()));
        return l;
    };
    labValore_ = etichetta("LabValore", EntrataVuota, 0xFFFF, 24, true, true, {3780, 1320, 2055, 555});
    labConto_ = etichetta("LabConto", EntrataVuota, 0x80FFFF, 18, true, true, {4020, 300, 1515, 435});
    labConto_->hide();
    labOperazione_ =
        etichetta("LabOperazione", aspetto.operazione, 0x40C0, 18, false, false, {5580, 300, 255, 375});
    etichetta("LabTitolo", aspetto.titolo, 0xFFFF, 13.5, false, false, {540, 900, 4755, 555});
}

Tastierino::~Tastierino() {
    // qApp is null once the application object is gone. Removing a filter that was not installed
    // does nothing, so a pad that never had a preview needs no special case.
    if (qApp)
        qApp->removeEventFilter(this);
}

QString Tastierino::nomeDi(const QString& nome) const {
    // With number 1, "Cmd5" becomes "Cmd5(1)"; without a number the name is unchanged.
    return indice_ ? nome + u'(' + QString::number(*indice_) + u')' : nome;
}

QLabel* Tastierino::etichetta(const QString& nome) const {
    // display_ is empty only for the pad built with layouts, whose labels are its own descendants.
    // An unknown name gives null.
    const QWidget* dove = display_ ? display_.data() : this;
    return dove->findChild<QLabel*>(nomeDi(nome));
}

QPushButton* Tastierino::tasto(const QString& nome) const {
    return findChild<QPushButton*>(nomeDi(nome));
}

void Tastierino::AttivaTastiera(bool valore) {
    // Qt moves the focus on when the focused key is disabled, so the order of the list can affect
    // where it ends up.
    for (QPushButton* b : tasti_)
        b->setEnabled(valore);
}

void Tastierino::anteprimaTasti(QWidget* finestra) {
    finestra_ = finestra;
    // A null window switches the preview off. Calling again with another window replaces the
    // first: a pad previews one window at a time.
    qApp->removeEventFilter(this);
    if (finestra)
        qApp->installEventFilter(this);
}

bool Tastierino::gestisciTasto(QKeyEvent* evento) {
    // False lets the event go on to the focused control, so an inactive pad leaves normal typing
    // alone.
    if (!motore_.TastieraAttiva())
        return false;
    const int codice = codiceTasto(*evento);
    // The letters act on their press, by the character typed.
    const QString testo = evento->text();
    // Must come before the test for code 0 below, because codiceTasto gives 0 for letters. Enter
    // is excluded since its text is also a single character.
    if (codice != 13 && testo.size() == 1 && carattereFisico(testo[0], motore_.opzioni())) {
        // A held letter acts once, but its repeats and its release are still taken, so no stray
        // character reaches the focused control.
        if (evento->type() == QEvent::KeyPress && !evento->isAutoRepeat())
            motore_.premiCarattereFisico(testo[0]);
        return true;
    }
    if (codice == 0 || !tastoFisico(codice, motore_.opzioni()))
        return false;
    // Enter acts on its press, every other key on its release; the other half of the key is swallowed too,
    // so that the focused control does not act on it as well.
    const bool azione = (codice == 13) == (evento->type() == QEvent::KeyPress);
    if (azione && !evento->isAutoRepeat()) {
        bool fuoco = false;
        motore_.premiTastoFisico(codice, &fuoco);
        // Moved only after the engine has handled the key, and only when the key's map asks for
        // it.
        if (fuoco)
            tasto(QStringLiteral("CmdSalva"))->setFocus();
    }
    return true;
}

bool Tastierino::eventFilter(QObject* oggetto, QEvent* evento) {
    if ((evento->type() == QEvent::KeyRelease || evento->type() == QEvent::KeyPress) && finestra_) {
        auto* w = qobject_cast<QWidget*>(oggetto);
        // The filter sees the events of the whole application, including those sent to objects
        // that are not widgets, so anything outside the previewed window is passed by. A key not
        // taken may come back here for each parent it travels to; this is harmless because
        // gestisciTasto changes nothing when it returns false.
        if (w && (w == finestra_ || finestra_->isAncestorOf(w)))
            return gestisciTasto(static_cast<QKeyEvent*>(evento));
    }
    return QFrame::eventFilter(oggetto, evento);
}

// Compares with the grid's captions, not with what the keys show: a clearing key shown as "Azzera"
// is still found as "Annulla". Minus is found as "--", and "-" gives null.
QPushButton* Tastierino::tastoDi(const QString& didascalia) const {
    for (const auto& riga : Griglia)
        for (const Tasto& t : riga)
            if (didascalia == QLatin1String(t.didascalia))
                return tasto(QString::fromLatin1(t.nome));
    return nullptr;
}

QString Tastierino::valore() const {
    return labValore_->text();
}
void Tastierino::setValore(const QString& testo) {
    labValore_->setText(testo);
}
QString Tastierino::conto() const {
    return labConto_->text();
}
void Tastierino::setConto(const QString& testo) {
    labConto_->setText(testo);
}
bool Tastierino::contoVisibile() const {
    // Not isVisible, which is also false while the window itself is not shown; the engine needs
    // the state it set, whatever the window's.
    return !labConto_->isHidden();
}
void Tastierino::setContoVisibile(bool visibile) {
    labConto_->setVisible(visibile);
}
QString Tastierino::operazione() const {
    return labOperazione_->text();
}
void Tastierino::setOperazione(const QString& testo) {
    labOperazione_->setText(testo);
}
void Tastierino::setApparecchio(const QString& testo) {
    // Empty for a pad with a plan or a form's display when the window gave no caption label, and
    // after that label has been deleted.
    if (labApparecchio_)
        labApparecchio_->setText(testo);
}

// Becomes a child of the window and is deleted with it. scelta must be callable, as it is run
// without a check.
Instradatore::Instradatore(QWidget* finestra, std::function<Tastierino*()> scelta)
    : QObject(finestra)
    , finestra_(finestra)
    , scelta_(std::move(scelta)) {
    qApp->installEventFilter(this);
}

Instradatore::~Instradatore() {
    if (qApp)
        qApp->removeEventFilter(this);
}

bool Instradatore::eventFilter(QObject* oggetto, QEvent* evento) {
    // The pointer clears itself when the window is destroyed, which matters because the filter
    // sits on the application and not on the window.
    if ((evento->type() != QEvent::KeyRelease && evento->type() != QEvent::KeyPress) || !finestra_)
        return false;
    // A key the focused control ignores travels on to its parents: the window sees it once, on its way to
    // the control that has the focus (the window itself when none has).
    QWidget* fuoco = finestra_->focusWidget();
    if (oggetto != (fuoco ? fuoco : finestra_.data()))
        return false;
    // The choice is made anew for each event, so the press and the release of one key can go to
    // different pads if the choice changes in between. The pad's answer is dropped on purpose:
    // returning false leaves the key to the focused control.
    if (Tastierino* pad = scelta_())
        pad->gestisciTasto(static_cast<QKeyEvent*>(evento));
    return false;
}

// Drawn at 64 x 64 on a transparent ground; creaTasti shows it at 32 x 32, where the 9-wide stroke
// comes out about 4.5 pixels thick.
QIcon iconaTasto(bool salva) {
    QPixmap p(64, 64);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    // Black at alpha 90 of 255, so the key's own colour shows through the disc.
    g.setBrush(QColor(0, 0, 0, 90));
    g.drawEllipse(2, 2, 60, 60);
    g.setPen(QPen(Qt::white, 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (salva) {
        QPainterPath segno;
        segno.moveTo(16, 34);
        segno.lineTo(28, 46);
        segno.lineTo(48, 20);
        g.drawPath(segno);
    } else {
        g.drawLine(20, 20, 44, 44);
        g.drawLine(44, 20, 20, 44);
    }
    return QIcon(p);
}

} // namespace tiv::tastierino
