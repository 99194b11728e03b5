/*
 * Runs a flash download over the serial port that the driver normally owns. The constructor quiets
 * the driver, reopens the port at 115200 baud and starts a 200 ms timer; the timer loads the image
 * and hands it with the port to a downloader, whose callbacks write to the status box and the
 * trace. Every ending goes through one closing routine, run once, which destroys the downloader,
 * closes the port and reopens the driver's link before it announces the end. The driver is held by
 * reference and must outlive the window.
 */
#include "collector/link/frmbios.h"

#include "collector/link/driverkemb.h"
#include "collector/link/frmview.h"
#include "platform/sys/error.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>

namespace tiv::collector {

namespace {

int px(int twips) {
    return ui::pixels(twips);
}

// Text that is no whole number gives 0, so a mistyped setting takes the caller's path for 0: " 5 "
// gives 5, "5,0" gives 0.
int numero(const QString& testo) {
    bool ok = false;
    const int n = testo.trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

frmBios::frmBios(DriverKemb& driver, const QString& nomeFileSource, Opzioni opzioni, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , driver_(driver)
    , nomeFileSource_(nomeFileSource)
    , opzioni_(std::move(opzioni)) {
    setObjectName(QStringLiteral("frmBios"));
    setWindowTitle(QStringLiteral("Bios Bootstrap in FLASH"));
    setFixedSize(px(7065), px(4185));
    auto* label1 = new QLabel(QStringLiteral("Update Program Flash:"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setGeometry(px(120), px(120), px(2200), px(285));
    txtNomeFile_ = new QLineEdit(this);
    txtNomeFile_->setObjectName(QStringLiteral("txtNomeFile"));
    txtNomeFile_->setGeometry(px(2400), px(90), px(4440), px(345));
    auto* label2 = new QLabel(QStringLiteral("Downloader Flash 1.11"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setGeometry(px(120), px(540), px(3000), px(285));
    checkedVerify_ = new QCheckBox(this);
    checkedVerify_->setObjectName(QStringLiteral("CheckedVerify"));
    checkedVerify_->setGeometry(px(5400), px(540), px(285), px(285));
    auto* labelVerify = new QLabel(QStringLiteral("Verify"), this);
    labelVerify->setObjectName(QStringLiteral("LabelVerify"));
    labelVerify->setGeometry(px(5760), px(540), px(1000), px(285));
    txtStatus_ = new QPlainTextEdit(this);
    txtStatus_->setObjectName(QStringLiteral("txtStatus"));
    txtStatus_->setGeometry(px(120), px(960), px(6720), px(2640));
    txtStatus_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtStatus_->setReadOnly(true);
    txtStatus_->setEnabled(false);

    // The opening: the settings, then the port taken over from the driver's link.
    checkedVerify_->setChecked(numero(driver_.gestSetupRda(QStringLiteral("FLASHVERIFY"))) == 1);
    numeroBanchi_ = ImmagineFlash::numeroBanchi(numero(driver_.gestSetupRda(QStringLiteral("NUMBANKS"))));
    // A setting of 0, 2 or no number becomes 3; 10 stays 10.
    passiTest_ = std::max(3, numero(driver_.gestSetupRda(QStringLiteral("LOOPTESTAFFORDABILITY"))));
    txtNomeFile_->setText(ImmagineFlash::nomeBanco(nomeFileSource_, 0));
    // Receive events and polling stop before the port changes hands, so that the driver neither
    // reads the downloader's answers nor sends frames between them.
    driver_.impostaSogliaRicezione(0);
    driver_.pollingTimer.stop();
    driver_.closeSer();
    try {
        // The port number is the text before the first comma, so "3,9600" gives 3; the speed is
        // fixed here whatever the setting says.
        driver_.openSer(numero(driver_.gestSetupRda(QStringLiteral("COM")).section(u',', 0, 0)),
                        QStringLiteral("115200,n,8,1"));
    } catch (const Error& e) {
        driver_.logErrore(QStringLiteral("frmBios:Form_Load"), e.number(), e.description());
    }
    tmrStart_.setSingleShot(true);
    tmrStart_.setInterval(200);
    connect(&tmrStart_, &QTimer::timeout, this, &frmBios::avvia);
    tmrStart_.start();
}

// Covers a window destroyed without being closed first; after a normal closing chiuso_ is set and
// this does nothing.
frmBios::~frmBios() {
    chiudi();
}

void frmBios::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (const QScreen* s = screen()) {
        const QRect a = s->availableGeometry();
        move(a.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    }
}

void frmBios::closeEvent(QCloseEvent* event) {
    chiudi();
    event->accept();
}

void frmBios::scriviStato(const QString& testo) {
    txtStatus_->setPlainText(txtStatus_->toPlainText() + QStringLiteral("\r\n") + testo);
    txtStatus_->verticalScrollBar()->setValue(txtStatus_->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
}

void frmBios::scriviTraccia(const QString& testo) {
    // The trace window's text keeps its last 8000 characters, in the driver's trace as in the window.
    Traccia& traccia = driver_.traccia();
    if (traccia.vistaAttiva()) {
        // With 7995 characters kept, adding the line break and "->:OFF" makes 8003, so the oldest
        // 3 are dropped.
        traccia.impostaTestoVista((traccia.testoVista() + QStringLiteral("\r\n") + testo).right(8000));
        if (frmView* vista = opzioni_.vista ? opzioni_.vista() : nullptr) {
            QPlainTextEdit* t = vista->txtView();
            t->setPlainText(traccia.testoVista());
            t->verticalScrollBar()->setValue(t->verticalScrollBar()->maximum());
        }
    }
    QCoreApplication::processEvents();
}

void frmBios::avvia() {
    const auto stato = [this](const QString& s) { scriviStato(s); };
    const ImmagineFlash::Esito esito =
        immagine_.carica(driver_.cartella(), nomeFileSource_, numeroBanchi_, stato);
    // A port that failed to open in the constructor was only logged there; it is caught here,
    // before the port is dereferenced below.
    if (esito != ImmagineFlash::Esito::Pronta || !driver_.porta() || !driver_.porta()->isOpen()) {
        scriviStato(esito == ImmagineFlash::Esito::NonValida
                        ? QStringLiteral("Immagine non valida: programmazione annullata")
                        : QStringLiteral("Nessun dato da programmare: programmazione annullata"));
        chiudi();
        return;
    }
    ScaricatoreFlash::Opzioni o;
    o.verifica = checkedVerify_->isChecked();
    o.passiTest = passiTest_;
    o.attesaProntoMs = opzioni_.attesaProntoMs;
    o.stato = stato;
    o.traccia = [this](const QString& s) { scriviTraccia(s); };
    o.messaggio = opzioni_.messaggio;
    o.beep = [this] { driver_.beep(); };
    o.impostaStato = [this](const QString& s) { txtStatus_->setPlainText(s); };
    scaricatore_ = std::make_unique<ScaricatoreFlash>(*driver_.porta(), immagine_, std::move(o));
    // The closing waits for the next event loop pass because it destroys the downloader, which is
    // still emitting this signal.
    connect(scaricatore_.get(), &ScaricatoreFlash::finito, this,
            [this] { QTimer::singleShot(0, this, &frmBios::chiudi); });
    scaricatore_->avvia();
}

void frmBios::chiudi() {
    if (chiuso_)
        return;
    // Set before anything else: the trace line below handles pending events, and a close arriving
    // then would enter this routine again.
    chiuso_ = true;
    tmrStart_.stop();
    // The downloader works on the port object, so it goes before the port gets its last byte and
    // is closed.
    scaricatore_.reset();
    try {
        // The byte gets up to a second to leave before the port closes; an error is dropped so
        // that the link is still reopened.
        if (driver_.porta() && driver_.porta()->isOpen()) {
            driver_.porta()->write("O");
            driver_.porta()->waitDrained(1000);
        }
    } catch (const Error&) {
    }
    scriviTraccia(QStringLiteral("->:OFF"));
    driver_.closeSer();
    // The driver's link again, on its own configuration file.
    driver_.openKemb(driver_.fileConfigurazione);
    // Undoes the 0 set by the constructor; without it the driver's receive event would stay held
    // off on the reopened link.
    driver_.impostaSogliaRicezione(1);
    hide();
    emit chiuso();
    deleteLater();
}

} // namespace tiv::collector
