/*
 * Dresses the picture-button menus of the libraries, keeps a library window to a single instance
 * and closes windows when the application object asks for it. The single instance rests on the
 * caller's QPointer, which empties itself when the closed window is deleted, so the next call
 * creates a new one. The close timer polls the application object and acts once.
 */
#include "toolkit/extension/finestre.h"

#include "appobject/applicazione.h"
#include "platform/com/dispatch.h"
#include "platform/sys/error.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFont>
#include <QIcon>
#include <QRect>
#include <QWidget>

namespace tiv::toolkit {

namespace {

int intervalloScelto = 0;

} // namespace

void impostaMenuFigure(QDialog* menu, const QString& titolo) {
    menu->setObjectName(QStringLiteral("FrmArchivi"));
    menu->setWindowTitle(titolo);
    // CustomizeWindowHint turns off the default title bar hints, so just the title and the close
    // button named here remain.
    menu->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint |
                         Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // &H00404000&: blue and green 64, red 0.
    menu->setStyleSheet(QStringLiteral("#FrmArchivi { background: #004040; }"));
}

void impostaPulsanteFigura(QAbstractButton* pulsante, const QString& nome, const QString& didascalia,
                           const QRect& postoTwips, const QIcon& figura) {
    QFont carattere(QStringLiteral("Sans Serif"));
    carattere.setStyleHint(QFont::SansSerif);
    carattere.setPointSizeF(13.5);
    pulsante->setText(didascalia);
    pulsante->setObjectName(nome);
    pulsante->setGeometry(
        ui::pixels(postoTwips.x(), postoTwips.y(), postoTwips.width(), postoTwips.height()));
    pulsante->setFont(carattere);
    pulsante->setIcon(figura);
    pulsante->setIconSize(QSize(64, 64));
}

void mostraFinestraUnica(QPointer<QWidget>& aperta, const std::function<QWidget*()>& crea, QWidget* menu) {
    if (!aperta) {
        QWidget* finestra = crea ? crea() : nullptr;
        if (!finestra)
            return;
        // The flags are passed along because setParent without them would embed the window in the
        // menu as a child widget. Reparenting also hides the window, so show has to come
        // afterwards.
        finestra->setParent(menu, finestra->windowFlags() | Qt::Window);
        finestra->setAttribute(Qt::WA_DeleteOnClose);
        aperta = finestra;
    }
    aperta->show();
    aperta->raise();
    aperta->activateWindow();
}

void TimerChiusura::impostaIntervallo(int ms) {
    intervalloScelto = ms;
}

int TimerChiusura::intervallo() {
    // A negative choice counts as none, like 0.
    return intervalloScelto > 0 ? intervalloScelto : Intervallo;
}

TimerChiusura::TimerChiusura(QWidget* finestra, QObject* applicazione, std::function<void()> primaDiChiudere)
    : QObject(finestra)
    , finestra_(finestra)
    , applicazione_(applicazione)
    , primaDiChiudere_(std::move(primaDiChiudere)) {
    // A precise timer: a coarse one may tick up to 5% late, and windows must be gone within their interval.
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(intervallo());
    connect(&timer_, &QTimer::timeout, this, &TimerChiusura::controlla);
    timer_.start();
}

void TimerChiusura::controlla() {
    bool chiudi = false;
    try {
        // An object without the application interface is asked through its property instead. An
        // error from either way skips this tick and leaves the timer running to ask again.
        if (app::ApplicazioneInterface* app = app::applicazione(applicazione_.data()))
            chiudi = app->ChiudiFinestre();
        else if (applicazione_)
            chiudi = com::getProperty(applicazione_.data(), QStringLiteral("ChiudiFinestre")).toBool();
    } catch (const Error&) {
        return;
    }
    if (!chiudi)
        return;
    // Stopped before closing, so that no further tick comes in while the window closes, for
    // instance from an event loop opened by a question.
    timer_.stop();
    if (primaDiChiudere_)
        primaDiChiudere_();
    finestra_->close();
}

} // namespace tiv::toolkit
