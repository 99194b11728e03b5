#include "toolkit/keypad/tastierino.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tiv::tastierino {

namespace {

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

constexpr const char* OrdineAttiva[] = {"Cmd7",       "Cmd8",  "Cmd9",     "Cmd4",       "Cmd5",
                                        "Cmd6",       "Cmd1",  "Cmd2",     "Cmd3",       "Cmd0",
                                        "cmdVirgola", "Cmd00", "CmdSalva", "CmdAnnulla", "CmdDel",
                                        "CmdCanc",    "Cmd",   "CmdPer",   "CmdMeno",    "CmdPiu"};

QLabel* etichettaNuova(const char* nome, const QString& testo, QWidget* parent) {
    auto* l = new QLabel(testo, parent);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
}

} // namespace

int codiceTasto(const QKeyEvent& e) {
    const bool pad = e.modifiers().testFlag(Qt::KeypadModifier);
    const int k = e.key();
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

Tastierino::Tastierino(Opzioni opzioni, Aspetto aspetto, QWidget* parent)
    : QFrame(parent)
    , motore_(*this, std::move(opzioni)) {
    auto* layout = new QVBoxLayout(this);

    auto* pannello = new QFrame(this);
    pannello->setObjectName(QStringLiteral("FrmConto"));
    pannello->setAutoFillBackground(true);
    pannello->setStyleSheet(QStringLiteral("#FrmConto { background: black; } QLabel { color: yellow; }"));
    auto* griglia = new QGridLayout(pannello);
    auto* titolo = etichettaNuova("LabTitolo", aspetto.titolo, pannello);
    labConto_ = etichettaNuova("LabConto", EntrataVuota, pannello);
    labOperazione_ = etichettaNuova("LabOperazione", QString(), pannello);
    labValore_ = etichettaNuova("LabValore", EntrataVuota, pannello);
    labConto_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    labValore_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    labValore_->setStyleSheet(QStringLiteral("font-size: 36pt; font-weight: bold;"));
    labConto_->setStyleSheet(QStringLiteral("font-size: 16pt;"));
    labOperazione_->setStyleSheet(QStringLiteral("font-size: 16pt;"));
    labConto_->setVisible(false);
    griglia->addWidget(titolo, 0, 0, 1, 2);
    griglia->addWidget(labConto_, 1, 0);
    griglia->addWidget(labOperazione_, 1, 1);
    griglia->addWidget(labValore_, 2, 0, 1, 2);
    griglia->setColumnStretch(0, 1);
    layout->addWidget(pannello);

    labApparecchio_ = etichettaNuova("LabApparecchio", aspetto.apparecchio, this);
    layout->addWidget(labApparecchio_);
    auto* differenza = etichettaNuova("LabDifferenza", EntrataVuota, this);
    differenza->setStyleSheet(QStringLiteral("font-size: 20pt; font-weight: bold;"));
    layout->addWidget(differenza);

    auto* cornice = new QFrame(this);
    cornice->setObjectName(QStringLiteral("FrmTastiera"));
    auto* tasti = new QGridLayout(cornice);
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 4; ++c) {
            const Tasto& t = Griglia[r][c];
            const QString nome = QString::fromLatin1(t.nome);
            const QString didascalia =
                nome == u"CmdCanc" ? aspetto.annulla : QString::fromLatin1(t.didascalia);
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
            connect(b, &QPushButton::clicked, this,
                    [this, didascalia] { motore_.premiTastoSchermo(didascalia); });
            tasti->addWidget(b, r, c);
        }
    }
    for (const char* nome : OrdineAttiva)
        tasti_ << tasto(QString::fromLatin1(nome));
    layout->addWidget(cornice, 1);
}

Tastierino::~Tastierino() {
    if (qApp)
        qApp->removeEventFilter(this);
}

QLabel* Tastierino::etichetta(const QString& nome) const {
    return findChild<QLabel*>(nome);
}

QPushButton* Tastierino::tasto(const QString& nome) const {
    return findChild<QPushButton*>(nome);
}

void Tastierino::AttivaTastiera(bool valore) {
    for (QPushButton* b : tasti_)
        b->setEnabled(valore);
}

void Tastierino::anteprimaTasti(QWidget* finestra) {
    finestra_ = finestra;
    qApp->removeEventFilter(this);
    if (finestra)
        qApp->installEventFilter(this);
}

bool Tastierino::gestisciTasto(QKeyEvent* evento) {
    const int codice = codiceTasto(*evento);
    if (codice == 0 || !motore_.TastieraAttiva() || !tastoFisico(codice, motore_.opzioni()))
        return false;
    // Enter acts on its press, every other key on its release; the other half of the key is swallowed too,
    // so that the focused control does not act on it as well.
    const bool azione = (codice == 13) == (evento->type() == QEvent::KeyPress);
    if (azione && !evento->isAutoRepeat()) {
        bool fuoco = false;
        motore_.premiTastoFisico(codice, &fuoco);
        if (fuoco)
            tasto(QStringLiteral("CmdSalva"))->setFocus();
    }
    return true;
}

bool Tastierino::eventFilter(QObject* oggetto, QEvent* evento) {
    if ((evento->type() == QEvent::KeyRelease || evento->type() == QEvent::KeyPress) && finestra_) {
        auto* w = qobject_cast<QWidget*>(oggetto);
        if (w && (w == finestra_ || finestra_->isAncestorOf(w)))
            return gestisciTasto(static_cast<QKeyEvent*>(evento));
    }
    return QFrame::eventFilter(oggetto, evento);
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
    labApparecchio_->setText(testo);
}

} // namespace tiv::tastierino
