#include "shell/program/frmsplash.h"

#include "platform/sys/process.h"
#include "shell/program/dichiarazioni.h"
#include "shell/program/frmlogin.h"
#include "shell/program/frmregistra.h"
#include "shell/shell.h"

#include <QCoreApplication>
#include <QFont>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QVersionNumber>

namespace tiv::shell {

FrmSplash::FrmSplash(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("FrmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(480, 300);
    setAutoFillBackground(true);
    QPalette sfondo = palette();
    sfondo.setColor(QPalette::Window, QColor(0x40, 0x40, 0x40));
    setPalette(sfondo);

    LabInfo = new QLabel(QStringLiteral("Pc :   "), this);
    LabInfo->setObjectName(QStringLiteral("LabInfo"));
    LabInfo->setStyleSheet(QStringLiteral("color: #ffff00;"));
    LabInfo->setFont(QFont(QStringLiteral("Arial"), 8));
    lblWarning = new QLabel(this);
    lblWarning->setObjectName(QStringLiteral("lblWarning"));
    lblWarning->setStyleSheet(QStringLiteral("color: #ffffff; background: transparent;"));
    LabStato = new QLabel(this);
    LabStato->setObjectName(QStringLiteral("LabStato"));
    LabStato->setStyleSheet(QStringLiteral("color: #00c000;"));
    QFont grande(QStringLiteral("MS Sans Serif"), 18);
    grande.setBold(true);
    LabStato->setFont(grande);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabInfo);
    layout->addStretch();
    layout->addWidget(lblWarning);
    layout->addWidget(LabStato);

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
