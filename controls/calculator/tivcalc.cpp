/*
 * Puts a text box and twenty buttons around a Nastro and keeps the box and the tape in step.
 * Clicks, typed operators and a set Operazione meet in CmdTasto_Click, which changes the tape and
 * lets mostra write it to the box. Typed digits go the other way: the box inserts them and
 * leggiDisplay copies its text to the tape. valore_ holds the last amount set or read, apart from
 * the text on display, and eventFilter decides which keystrokes the box may see.
 */
#include "controls/calculator/tivcalc.h"

#include "platform/sys/error.h"
#include "platform/ui/twips.h"
#include "toolkit/keypad/tastierino.h"

#include <QColor>
#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

namespace tiv::calcolatrice {

namespace {

struct Stile {
    QColor sfondo;
    // The positions must be 1 to 20 without gaps or repeats, since the constructor uses them as
    // indexes and a gap would leave a null widget in the tab chain.
    int posizione; // in the tab order, 1 to 20 (the display is 0)
};

const std::array<Stile, NumeroTasti> Stili = {{
    {QColor(0, 128, 128), 1},  {QColor(0, 128, 128), 2},  {QColor(0, 128, 128), 3},
    {QColor(0, 128, 128), 4},  {QColor(192, 192, 0), 5},  {QColor(192, 192, 0), 6},
    {QColor(192, 192, 0), 7},  {QColor(192, 0, 0), 17},   {QColor(192, 192, 0), 8},
    {QColor(192, 192, 0), 9},  {QColor(192, 192, 0), 10}, {QColor(128, 128, 0), 18},
    {QColor(192, 192, 0), 11}, {QColor(192, 192, 0), 12}, {QColor(192, 192, 0), 13},
    {QColor(128, 128, 0), 19}, {QColor(192, 192, 0), 14}, {QColor(192, 192, 0), 15},
    {QColor(192, 192, 0), 16}, {QColor(0, 192, 0), 20},
}};

const QString NomeFont = QStringLiteral("MS Sans Serif");

QRect inPixel(const QRectF& r) {
    return ui::pixels(int(std::lround(r.x())), int(std::lround(r.y())), int(std::lround(r.width())),
                      int(std::lround(r.height())));
}

} // namespace

Disposizione disponi(QSizeF controllo) {
    // Four columns and six rows, the top row being the display less a gap of 20. The minimum of 50
    // lets the keys run past the edge of a very small control.
    const double w = std::max(controllo.width() / 4, 50.0);
    const double h = std::max(controllo.height() / 6, 50.0);
    Disposizione d;
    d.display = QRectF(0, 0, controllo.width(), h - 20);
    for (int k = 0; k < NumeroTasti; ++k)
        d.tasti[std::size_t(k)] = QRectF((k % 4) * w, (k / 4 + 1) * h, w, h);
    return d;
}

TivCalc::TivCalc(QWidget* parent)
    : QWidget(parent)
    , Text1(new QTextEdit(this)) {
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAcceptRichText(false);
    Text1->setAcceptDrops(false);
    // With no menu and no drops, text cannot enter the box with the mouse and pass by the key
    // rules of eventFilter.
    Text1->setContextMenuPolicy(Qt::NoContextMenu);
    Text1->setTabChangesFocus(true);
    QFont fontDisplay(NomeFont);
    fontDisplay.setPointSizeF(13.5);
    Text1->setFont(fontDisplay);
    Text1->document()->setDefaultTextOption(QTextOption(Qt::AlignRight));
    Text1->installEventFilter(this);
    connect(Text1, &QTextEdit::textChanged, this, &TivCalc::leggiDisplay);

    std::array<QWidget*, NumeroTasti> perPosizione{};
    for (int k = 0; k < NumeroTasti; ++k) {
        auto* b = new QPushButton(didascalia(k), this);
        b->setObjectName(QStringLiteral("CmdTasto(%1)").arg(k));
        QFont f(NomeFont);
        f.setBold(true);
        f.setPointSizeF(24);
        if (k == tasto::Azzera) {
            f.setBold(false);
            f.setPointSizeF(13.5);
            b->setIcon(tastierino::iconaTasto(false));
        } else if (k == tasto::Salva) {
            f.setPointSizeF(18);
            b->setIcon(tastierino::iconaTasto(true));
        }
        b->setFont(f);
        b->setAutoFillBackground(true);
        b->setStyleSheet(
            QStringLiteral("QPushButton { background-color: %1; }").arg(Stili[std::size_t(k)].sfondo.name()));
        b->installEventFilter(this);
        connect(b, &QPushButton::clicked, this, [this, k] { CmdTasto_Click(k); });
        CmdTasto[std::size_t(k)] = b;
        perPosizione[std::size_t(Stili[std::size_t(k)].posizione - 1)] = b;
    }
    QWidget::setTabOrder(Text1, perPosizione[0]);
    for (std::size_t i = 1; i < perPosizione.size(); ++i)
        QWidget::setTabOrder(perPosizione[i - 1], perPosizione[i]);
    setFocusProxy(Text1);
    mostra();
    resize(sizeHint());
    // A hidden widget gets its resize event only when shown, so the children are placed here for
    // the time before that.
    disponiFigli();
}

QSize TivCalc::sizeHint() const {
    return {ui::pixels(DimensioneIniziale.width()), ui::pixels(DimensioneIniziale.height())};
}

void TivCalc::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    disponiFigli();
}

void TivCalc::disponiFigli() {
    const Disposizione d = disponi(QSizeF(width() * ui::TwipsPerPixel, height() * ui::TwipsPerPixel));
    Text1->setGeometry(inPixel(d.display));
    for (int k = 0; k < NumeroTasti; ++k)
        CmdTasto[std::size_t(k)]->setGeometry(inPixel(d.tasti[std::size_t(k)]));
}

void TivCalc::mostra() {
    // setPlainText raises textChanged; the flag keeps leggiDisplay from taking the tape's own text
    // for typed input.
    mostrando_ = true;
    Text1->setPlainText(QString(nastro_.testo).replace(ACapo, QStringLiteral("\n")));
    mostrando_ = false;
}

// What the operator typed into the display becomes the tape.
void TivCalc::leggiDisplay() {
    // Stray CRs go first, so that each line end becomes exactly one CR LF, the separator the tape
    // searches for.
    if (!mostrando_)
        nastro_.testo = Text1->toPlainText().remove(u'\r').replace(u'\n', ACapo);
}

void TivCalc::CmdTasto_Click(int k) {
    if (!Text1->isEnabled())
        throw Error::standard(err::InvalidCall);
    // Set before the focus moves, so that the FocusIn handler leaves the text unselected after a
    // key.
    FocusDaTasto = true;
    const bool giaSulDisplay = Text1->hasFocus();
    Text1->setFocus(Qt::OtherFocusReason);
    // No FocusIn comes when the display already had the focus; a flag left set would suppress the
    // selection at the next real entry.
    if (giaSulDisplay)
        FocusDaTasto = false;
    if (k == tasto::Salva) {
        // Conferma comes back here with the "=" key, so the result is on display before Salva is
        // raised.
        Conferma();
        return;
    }
    nastro_.premi(k);
    mostra();
    if (k == tasto::Azzera) {
        // Cleared before the signal, so that a handler saving the design values finds no old
        // amount.
        valore_ = 0;
        emit Annulla();
        return;
    }
    Text1->moveCursor(QTextCursor::End);
}

void TivCalc::Conferma() {
    CmdTasto_Click(tasto::Uguale);
    emit Salva();
}

void TivCalc::AbilitaTasti(bool abilitato) {
    for (QPushButton* b : CmdTasto)
        b->setEnabled(abilitato);
    // The control itself stays enabled, so CmdTasto_Click tests the display to learn whether keys
    // are allowed.
    Text1->setEnabled(abilitato);
}

double TivCalc::Text() {
    const auto letto = nastro_.leggi();
    // A display that is no single number gives 0 to the caller but leaves valore_ as it was.
    if (!letto)
        return 0;
    valore_ = *letto;
    if (nastro_.arrotondato)
        mostra();
    return valore_;
}

void TivCalc::setText(double valore) {
    valore_ = valore;
    nastro_.testo = testoDi(valore);
    mostra();
}

void TivCalc::setEnabledTasti(bool abilitato) {
    enabled_ = abilitato;
    AbilitaTasti(abilitato);
    Text1->selectAll();
}

void TivCalc::setOperazione(const QString& testo) {
    // Stored before the key is pressed, so the text is kept even when a disabled control makes the
    // press throw.
    operazione_ = testo;
    if (const auto k = Nastro::tastoDelSegno(testo))
        CmdTasto_Click(*k);
}

void TivCalc::loadDesignValues(const QVariantMap& valori) {
    setText(valori.value(QStringLiteral("Text"), 0.0).toDouble());
    // Assigned directly because setOperazione would press the key and change the text just loaded.
    operazione_ = valori.value(QStringLiteral("Operazione"), QString()).toString();
    enabled_ = valori.value(QStringLiteral("Enabled"), true).toBool();
    AbilitaTasti(enabled_);
    nastro_.arrotondato = valori.value(QStringLiteral("Arrotondato"), true).toBool();
}

QVariantMap TivCalc::saveDesignValues() const {
    QVariantMap valori;
    // Only values that differ from the defaults of loadDesignValues are written, so the two must
    // change together. A new control does not round, though a missing entry loads as true, so its
    // false is written out.
    if (valore_ != 0)
        valori.insert(QStringLiteral("Text"), valore_);
    if (!operazione_.isEmpty())
        valori.insert(QStringLiteral("Operazione"), operazione_);
    if (!enabled_)
        valori.insert(QStringLiteral("Enabled"), false);
    if (!nastro_.arrotondato)
        valori.insert(QStringLiteral("Arrotondato"), false);
    return valori;
}

bool TivCalc::eventFilter(QObject* oggetto, QEvent* evento) {
    if (evento->type() == QEvent::FocusIn && oggetto == Text1) {
        if (!FocusDaTasto)
            Text1->selectAll();
        FocusDaTasto = false;
        return false;
    }
    if (evento->type() != QEvent::KeyPress)
        return false;
    auto* tasto = static_cast<QKeyEvent*>(evento);
    if (oggetto != Text1) {
        // A character typed on a key goes to the display; the character itself is dropped.
        if (!tasto->text().isEmpty()) {
            // A space is a character too, so it moves the focus instead of pressing the button;
            // keys without text, such as the arrows, are left to the button.
            Text1->setFocus(Qt::OtherFocusReason);
            return true;
        }
        return false;
    }
    // Tab may carry a text of its own, so it is let through here before the final return swallows
    // it.
    if (tasto->key() == Qt::Key_Tab || tasto->key() == Qt::Key_Backtab)
        return false;
    if (tasto->key() == Qt::Key_Delete || tasto->key() == Qt::Key_Backspace) {
        // Deleting works on the end of the tape, wherever the caret is.
        CmdTasto_Click(tasto::Cancella);
        return true;
    }
    if (tasto->key() == Qt::Key_Return || tasto->key() == Qt::Key_Enter) {
        Conferma();
        return true;
    }
    const QString t = tasto->text();
    // Arrows and similar keys have no text and reach the box, but the shortcuts that would edit it
    // past the tape's rules are stopped.
    if (t.isEmpty())
        return tasto->matches(QKeySequence::Paste) || tasto->matches(QKeySequence::Cut) ||
               tasto->matches(QKeySequence::Undo) || tasto->matches(QKeySequence::Redo);
    if (t.size() == 1 && t[0] >= u'0' && t[0] <= u'9')
        return false; // typed by the text box at the caret
    // A capital X has no case here and is dropped, unlike the small x.
    if (t.size() == 1) {
        switch (t[0].unicode()) {
        case u'*':
        case u'x':
            CmdTasto_Click(tasto::Moltiplica);
            break;
        case u'+':
            CmdTasto_Click(tasto::Somma);
            break;
        case u'-':
            CmdTasto_Click(tasto::Sottrai);
            break;
        case u'/':
            CmdTasto_Click(tasto::Dividi);
            break;
        case u',':
        case u'.':
            CmdTasto_Click(tasto::Virgola);
            break;
        case u'=':
            CmdTasto_Click(tasto::Uguale);
            break;
        default:
            break;
        }
    }
    // What is left is consumed, so the box inserts no characters of its own but the digits.
    return true;
}

} // namespace tiv::calcolatrice
