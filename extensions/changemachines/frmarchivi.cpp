#include "extensions/changemachines/frmarchivi.h"

#include "extensions/changemachines/frmsaldo.h"
#include "extensions/changemachines/movimenti.h"
#include "extensions/changemachines/procedure.h"
#include "extensions/changemachines/registrazione.h"
#include "extensions/changemachines/stato.h"
#include "platform/sys/error.h"
#include "platform/ui/caption.h"
#include "platform/ui/twips.h"
#include "toolkit/extension/finestre.h"
#include "toolkit/keypad/tastierino.h"
#include "toolkit/wizard/fasi.h"

#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include <memory>

namespace tiv::cambiamonete {

Stato& stato() {
    static Stato s;
    return s;
}

namespace {

struct Pulsante {
    const char* nome;
    const char* didascalia;
    int sinistra, alto;
    quint32 colore; // as the platform stores it
    QChar segno;    // drawn on the button's picture
};

constexpr int Larghezza = 5115, Altezza = 4215;

const Pulsante Pulsanti[6] = {
    {"CmdApertura", "&Imposta Fondo Cambiamonete", 120, 120, 0x80FF80, u'+'},
    {"cmdVariazione", "&Variazione", 5340, 120, 0x80FFFF, u'\u00B1'},
    {"cmdChiusura", "&Chiusura conteggio", 10560, 120, 0x8080FF, u'='},
    {"CmdSvuoto", "Scaric&o", 120, 5520, 0xFFFFFF, u'\u2193'},
    {"CmdSaldo", "&Saldo/Movimenti", 5340, 5520, 0xFFFFC0, u'\u20AC'},
    {"Command4", "&Chiudi", 10560, 5520, 0xFFFFFF, u'\u2715'},
};

// A coin with the button's sign, the picture above the caption.
QIcon figura(QChar segno) {
    QPixmap p(96, 96);
    p.fill(Qt::transparent);
    QPainter d(&p);
    d.setRenderHint(QPainter::Antialiasing);
    d.setPen(QPen(QColor(90, 70, 10), 4));
    d.setBrush(QColor(230, 190, 60));
    d.drawEllipse(QRectF(6, 6, 84, 84));
    QFont f = d.font();
    f.setPixelSize(52);
    f.setBold(true);
    d.setFont(f);
    d.setPen(QColor(60, 40, 0));
    d.drawText(QRectF(6, 6, 84, 84), Qt::AlignCenter, QString(segno));
    return QIcon(p);
}

} // namespace

FrmArchivi::FrmArchivi(toolkit::ValoriEstensione& valori, QWidget* parent)
    : QDialog(parent)
    , valori_(valori) {
    setObjectName(QStringLiteral("FrmArchivi"));
    setWindowTitle(QStringLiteral("..:: GESTIONE CAMBIAMONETE ::.."));
    // A fixed single border, no minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(ui::pixels(15765), ui::pixels(9855));
    QPalette sfondo = palette();
    sfondo.setColor(QPalette::Window, tastierino::coloreVb(0x404000));
    setPalette(sfondo);
    setAutoFillBackground(true);

    for (const Pulsante& p : Pulsanti) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(p.nome));
        b->setGeometry(ui::pixels(p.sinistra, p.alto, Larghezza, Altezza));
        b->setFont(tastierino::fontVb(13.5, false));
        b->setIcon(figura(p.segno));
        b->setIconSize(QSize(64, 64));
        // The caption beside the picture, on more lines when it is wider than the room left.
        ui::setWrappedCaption(b, QString::fromUtf8(p.didascalia), b->width() - 64 - 40);
        b->setAutoDefault(false);
        toolkit::coloraPulsante(b, tastierino::coloreVb(p.colore));
    }
    const auto pulsante = [this](const char* nome) { return findChild<QPushButton*>(QLatin1String(nome)); };
    connect(pulsante("CmdApertura"), &QPushButton::clicked, this, [this] { modo("APERTURA"); });
    connect(pulsante("cmdVariazione"), &QPushButton::clicked, this, [this] { modo("VARIAZIONE"); });
    connect(pulsante("cmdChiusura"), &QPushButton::clicked, this, [this] { modo("CHIUSURA"); });
    connect(pulsante("CmdSvuoto"), &QPushButton::clicked, this, [this] { modo("SCARICO"); });
    connect(pulsante("CmdSaldo"), &QPushButton::clicked, this, &FrmArchivi::saldo);
    connect(pulsante("Command4"), &QPushButton::clicked, this, &FrmArchivi::Command4_Click);
    toolkit::Centra(this);
}

void FrmArchivi::modo(const char* tipo) {
    stato().TipoOperazione = QString::fromLatin1(tipo);
    app::ApplicazioneInterface* app = valori_.app();
    if (!app) {
        mostraErrore(Error::standard(err::ObjectNotSet));
        return;
    }
    delete procedura_;
    // Loaded anew at every click, so that its load sees the new mode; modal over the menu.
    std::unique_ptr<FrmProcedura> w;
    if (stato().TipoOperazione == modo::Scarico)
        w = std::make_unique<FrmScarico>(*app, this);
    else
        w = std::make_unique<FrmOperazione>(*app, this);
    procedura_ = w.get();
    w->exec();
}

void FrmArchivi::saldo() {
    stato().TipoOperazione = QStringLiteral("SALDO");
    app::ApplicazioneInterface* app = valori_.app();
    if (!app) {
        mostraErrore(Error::standard(err::ObjectNotSet));
        return;
    }
    // Loaded anew at every click and modal over the menu: at most one exists.
    FrmSaldo saldi(*app, this);
    saldi.exec();
}

void FrmArchivi::Command4_Click() {
    // Unloads the fund wizard when it is loaded, then the menu.
    if (procedura_ && procedura_->objectName() == u"FrmOperazione")
        procedura_->close();
    close();
}

} // namespace tiv::cambiamonete
