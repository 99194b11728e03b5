/*
 * Shows a progress window while the shell shuts down in steps paced by a timer. Building the form
 * tells the application object that windows are to close and starts the timer; the ticks then
 * unload the shell's windows, release that object and end the program. MostraFrmChiudi keeps a
 * single form open at a time.
 */
#include "shell/program/frmchiudi.h"

#include "shell/program/dichiarazioni.h"
#include "shell/shell.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>

namespace tiv::shell {

namespace {

constexpr int IntervalloNormale = 150;
int intervallo = IntervalloNormale;

// The guarded pointer turns null when the form is deleted, which lets MostraFrmChiudi create a new
// one.
QPointer<FrmChiudi>& aperto() {
    static QPointer<FrmChiudi> form;
    return form;
}

} // namespace

void FrmChiudi::impostaIntervallo(int ms) {
    intervallo = ms > 0 ? ms : IntervalloNormale;
}

FrmChiudi::FrmChiudi(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("FrmChiudi"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(302, 78);
    Bar1 = new QProgressBar(this);
    Bar1->setObjectName(QStringLiteral("Bar1"));
    Bar1->setRange(0, 20);
    Bar1->setValue(0);
    Bar1->setGeometry(8, 8, 286, 24);
    Label1 = new QLabel(QStringLiteral("Chiusura archivi in corso"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(8, 40, 286, 30);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(intervallo);
    connect(Timer1, &QTimer::timeout, this, &FrmChiudi::Timer1_Timer);

    // Form_Load.
    tick_ = 0;
    if (app::ApplicazioneInterface* app = stato().app)
        app->setChiudiFinestre(true);
    centra(this);
    Timer1->start();
}

void FrmChiudi::Timer1_Timer() {
    ++tick_;
    Bar1->setValue(qMin(tick_, Bar1->maximum()));
    // At the normal 150 ms the steps fall at about 1.5 s (tick 10), 2.4 s (16), 2.7 s (18) and 3 s
    // (20). The main menu goes after the smaller windows, and the application object only after
    // them all.
    if (tick_ == 10) {
        ScaricaFinestra(QStringLiteral("frmLogin"));
        ScaricaFinestra(QStringLiteral("FrmSplash"));
        ScaricaFinestra(QStringLiteral("FrmRegistra"));
    } else if (tick_ == 16) {
        ScaricaFinestra(QStringLiteral("FrmMenuPrincipale"));
    } else if (tick_ == 18) {
        Dichiarazioni& s = stato();
        s.rsOperatori.reset();
        delete s.applicazione;
        // Both pointers are cleared because s.app was obtained from the object just deleted; code
        // that tests stato().app then finds none.
        s.applicazione = nullptr;
        s.app = nullptr;
    } else if (tick_ >= 20) {
        // The end of the shell's own process only: what it started keeps running.
        Timer1->stop();
        // The timer is stopped first so that no further tick can repeat this final step.
        close();
        FineProgramma();
    }
}

void MostraFrmChiudi() {
    QPointer<FrmChiudi>& form = aperto();
    // A second request while closing is under way only brings the form forward; its count goes on
    // from where it was.
    if (!form)
        form = new FrmChiudi;
    form->show();
    form->raise();
}

} // namespace tiv::shell
