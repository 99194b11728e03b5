/*
 * Runs a wait-export-release cycle on two timers. The first lowers a count held by reference in
 * its owner and queues the export action once the count passes zero; the second polls until the
 * export reports its end, then stops and releases the files. Neither starts by itself: avvia()
 * starts the first, and armaTimer2() must be called for each export.
 */
#include "collector/import/attesa.h"

#include <QTimer>

namespace tiv::collector {

namespace {
constexpr int AttesaDopoCiclo = 200;
}

QString testoAttesa(int secondi) {
    return QString::number(secondi / 60) + u':' +
           QStringLiteral("%1").arg(secondi % 60, 2, 10, QLatin1Char('0'));
}

CicloAttesa::CicloAttesa(int& secondiAttesa, Azioni azioni, Intervalli intervalli, QObject* parent)
    : QObject(parent)
    , secondiAttesa_(secondiAttesa)
    , azioni_(std::move(azioni))
    , timer3_(new QTimer(this))
    , timer2_(new QTimer(this)) {
    timer3_->setObjectName(QStringLiteral("Timer3"));
    timer2_->setObjectName(QStringLiteral("Timer2"));
    timer3_->setInterval(intervalli.timer3);
    timer2_->setInterval(intervalli.timer2);
    connect(timer3_, &QTimer::timeout, this, &CicloAttesa::tickTimer3);
    connect(timer2_, &QTimer::timeout, this, &CicloAttesa::tickTimer2);
}

void CicloAttesa::avvia() {
    timer3_->start();
}

void CicloAttesa::armaTimer2() {
    timer2_->start();
}

void CicloAttesa::tickTimer3() {
    --secondiAttesa_;
    // Zero is still shown, so a count of 2 gives "0:01", "0:00" and starts the export on the third
    // tick.
    if (secondiAttesa_ >= 0) {
        azioni_.mostraAttesa(testoAttesa(secondiAttesa_));
        return;
    }
    timer3_->stop();
    secondiAttesa_ = AttesaDopoCiclo;
    // The events waiting are handled before the export starts: no nested event loop.
    QMetaObject::invokeMethod(
        this, [this] { azioni_.scarico(); }, Qt::QueuedConnection);
}

void CicloAttesa::tickTimer2() {
    if (!azioni_.esportazioneEseguita())
        return;
    timer2_->stop();
    azioni_.avanti();
}

} // namespace tiv::collector
