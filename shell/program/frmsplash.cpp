#include "shell/program/frmsplash.h"

#include "platform/sys/process.h"
#include "shell/program/dichiarazioni.h"
#include "shell/program/frmlogin.h"
#include "shell/program/frmregistra.h"
#include "shell/shell.h"

#include <QCoreApplication>
#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVersionNumber>

namespace tiv::shell {

FrmSplash::FrmSplash(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint) {
    // A fixed window with no title bar, no control box and no minimise or maximise buttons: only the custom
    // hint with no button hints, and one fixed size that the window manager cannot change.
    setObjectName(QStringLiteral("FrmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(Larghezza, Altezza);
    setAutoFillBackground(true);
    QPalette colori = palette();
    colori.setColor(QPalette::Window, QColor::fromRgb(Sfondo));
    setPalette(colori);
    sfondo_ = immagineInstallazione(SfondoSplash);

    LabInfo = new QLabel(QStringLiteral("Pc :   "), this);
    LabInfo->setObjectName(QStringLiteral("LabInfo"));
    LabInfo->setStyleSheet(QStringLiteral("color: #ffff00; background: transparent;"));
    LabInfo->setFont(QFont(QStringLiteral("Arial"), 8));
    LabInfo->setGeometry(8, 4, Larghezza - 16, 18);
    lblWarning = new QLabel(this);
    lblWarning->setObjectName(QStringLiteral("lblWarning"));
    lblWarning->setStyleSheet(QStringLiteral("color: #ffffff; background: transparent;"));
    lblWarning->setGeometry(8, 216, Larghezza - 16, 20);
    LabStato = new QLabel(this);
    LabStato->setObjectName(QStringLiteral("LabStato"));
    LabStato->setStyleSheet(QStringLiteral("color: #00c000; background: transparent;"));
    LabStato->setAlignment(Qt::AlignCenter);
    QFont grande(QStringLiteral("MS Sans Serif"), 18);
    grande.setBold(true);
    LabStato->setFont(grande);
    LabStato->setGeometry(0, 246, Larghezza, 48);

    // Form_Load: the program's version without leading zeros, then the centring.
    const QVersionNumber versione = QVersionNumber::fromString(QCoreApplication::applicationVersion());
    LabStato->setText(QStringLiteral("Gestione Ludora Ver %1.%2.%3")
                          .arg(versione.majorVersion())
                          .arg(versione.minorVersion())
                          .arg(versione.microVersion()));
    centra(this);

    Partenza = new QTimer(this);
    Partenza->setObjectName(QStringLiteral("Partenza"));
    Partenza->setInterval(200);
    connect(Partenza, &QTimer::timeout, this, &FrmSplash::Partenza_Timer);
    Partenza->start();
}

void FrmSplash::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter p(this);
    p.drawImage(0, 0, sfondo_);
    // The single fixed border.
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void FrmSplash::Partenza_Timer() {
    Partenza->stop();
    Dichiarazioni& s = stato();
    ++s.FaseAvvio;
    lblWarning->setText(QString::number(s.FaseAvvio));
    QPointer<FrmSplash> vivo(this);

    switch (s.FaseAvvio) {
    case 1:
        if (s.app) {
            s.app->setPercorso(s.PercorsoInstallazione);
            s.app->setUser(s.UtenteCorrente);
            s.app->Connetti();
            s.app->setLocalIP(sys::firstIPv4());
            s.app->setNomePC(sys::hostName());
            LabInfo->setText(QStringLiteral("Pc : ") + s.app->NomePC() + QStringLiteral("     IP : ") +
                             s.app->LocalIP() + QStringLiteral("      MAC : ") + s.app->MacAddress());
        }
        break;
    case 2:
        if (s.app)
            s.rsOperatori = s.app->OpenRecordSetTivorex(QStringLiteral("select * from operatori"));
        break;
    case 3: {
        lblWarning->setText(QStringLiteral("Verifica Componenti in corso...."));
        auto* registra = new FrmRegistra;
        registra->setGeometry(x(), y() + height(), width(), registra->height());
        mostraModale(registra);
        break;
    }
    case 4: {
        s.FaseAvvio = 0;
        auto* login = new FrmLogin;
        mostraModale(login);
        if (vivo)
            close();
        return;
    }
    default:
        break;
    }
    if (vivo)
        Partenza->start();
}

} // namespace tiv::shell
