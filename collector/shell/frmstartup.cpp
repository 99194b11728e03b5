/*
 * Shows a splash and, from a single timer tick, runs the start-up sequence: export, flags, main
 * window, close. The constructor only builds the window and starts the timer, so the event loop
 * can paint the splash before the export begins. The two flags in `globali_` are set around the
 * export, and their order relative to opening the main window matters.
 */
#include "collector/shell/frmstartup.h"

#include "collector/shell/avvio.h"
#include "collector/shell/globali.h"
#include "platform/ui/twips.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace tiv::collector {

namespace {

// The splash's picture: the program's name on the collector's blue.
QPixmap figura(const QSize& misura) {
    // A new pixmap has undefined contents, so the gradient has to cover all of it.
    QPixmap p(misura);
    QPainter pittore(&p);
    QLinearGradient sfondo(0, 0, 0, misura.height());
    sfondo.setColorAt(0, QColor(0x10, 0x30, 0x70));
    sfondo.setColorAt(1, QColor(0x30, 0x70, 0xb0));
    pittore.fillRect(p.rect(), sfondo);
    pittore.setPen(Qt::white);
    QFont f = pittore.font();
    f.setPointSize(22);
    f.setBold(true);
    pittore.setFont(f);
    pittore.drawText(p.rect(), Qt::AlignCenter, QStringLiteral("TivoraRadioSALA\nKemb Tivora"));
    return p;
}

} // namespace

FrmStartup::FrmStartup(const QString& cartella, Globali& globali, Opzioni opzioni, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , cartella_(cartella)
    , globali_(globali)
    , opzioni_(std::move(opzioni)) {
    setObjectName(QStringLiteral("FrmStartup"));
    setWindowTitle(QStringLiteral("Inizializzazione in corso"));
    setFixedSize(ui::pixels(6000), ui::pixels(3600));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* immagine = new QLabel(this);
    immagine->setObjectName(QStringLiteral("Image1"));
    // Uses the size fixed above; called before `setFixedSize`, it would draw at the widget's
    // default size.
    immagine->setPixmap(figura(size()));
    immagine->setScaledContents(true);
    layout->addWidget(immagine);
    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(500);
    connect(timer1_, &QTimer::timeout, this, &FrmStartup::Timer1_Timer);

    ui::centre(this);
    registra(QStringLiteral("Inizializzazione"));
    timer1_->start();
}

void FrmStartup::registra(const QString& dettaglio) const {
    registraAvvio(cartella_, opzioni_.orologio, QStringLiteral("Apertura programma"), dettaglio);
}

void FrmStartup::Timer1_Timer() {
    // Stopped before the export because `exec` runs its own event loop, where a repeating 500 ms
    // timer would fire again and open a second export.
    timer1_->stop();
    globali_.AvvioCompletato = false;
    registra(QStringLiteral("Finestra Dati"));
    {
        // The block destroys the export window before the main one opens. The result of `exec` is
        // not looked at, so start-up continues however the export ended.
        FrmScaricoDati esportazione(cartella_, globali_, opzioni_.esportazione, this);
        // The timer of the window runs the export and closes it.
        esportazione.exec();
    }
    globali_.AvvioCompletato = true;
    // Clears whatever the start-up export left in the flag, before the main window can read it.
    globali_.EsportazioneEseguita = false;
    if (opzioni_.apriPrincipale)
        opzioni_.apriPrincipale();
    // Comes after the main window is shown: by default Qt quits the application when its last
    // visible window closes.
    close();
    registra(QStringLiteral("Driver operativo"));
}

} // namespace tiv::collector
