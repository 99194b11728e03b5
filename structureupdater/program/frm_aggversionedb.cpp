#include "structureupdater/program/frm_aggversionedb.h"

#include <QApplication>
#include <QEvent>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

namespace tiv::strubel {

namespace {

// Twips as pixels at the 96 dots per inch that the window was drawn for.
constexpr int twips(int t) {
    return t / 15;
}

void lasciaCorrere() {
    QCoreApplication::processEvents();
}

} // namespace

Frm_AggVersionedb::Frm_AggVersionedb(const RigaComando& riga, const QString& versione, Passi passi,
                                     QWidget* parent)
    : QWidget(parent)
    , riga_(riga)
    , passi_(std::move(passi))
    , progressBar1_(new QProgressBar(this)) {
    setObjectName(QStringLiteral("Frm_AggVersionedb"));
    setFixedSize(twips(7875), twips(555));
    progressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar1_->setRange(0, 100);
    progressBar1_->setValue(0);
    progressBar1_->setGeometry(0, 0, width(), height());

    // Centred across the screen, lower than the middle.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        move(s.x() + (s.width() - frameGeometry().width()) / 2,
             s.y() + (s.height() - frameGeometry().height()) / 2 + twips(2150));
    }
    setWindowTitle(QStringLiteral("Aggiornamento in corso") + QStringLiteral("  - Azienda:") + riga.codice +
                   QStringLiteral("  - Ver ") + versione);
}

bool Frm_AggVersionedb::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && !avviato_)
        QTimer::singleShot(0, this, &Frm_AggVersionedb::avvia);
    return QWidget::event(e);
}

void Frm_AggVersionedb::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    activateWindow();
    // Without a window manager that activates it, the run starts once the window is on the screen: nobody
    // is there to click it.
    QTimer::singleShot(0, this, &Frm_AggVersionedb::avvia);
}

void Frm_AggVersionedb::avvia() {
    if (avviato_)
        return;
    avviato_ = true;
    Osservatore osservatore;
    osservatore.avanzamento = [this](int valore) {
        lasciaCorrere();
        progressBar1_->setValue(valore);
        lasciaCorrere();
    };
    osservatore.occupato = [this](bool si) {
        if (si)
            setCursor(Qt::WaitCursor);
        else
            unsetCursor();
        lasciaCorrere();
    };
    esito_ = eseguiStrubel(riga_, osservatore, passi_);
    emit finito(esito_);
    close();
}

} // namespace tiv::strubel
