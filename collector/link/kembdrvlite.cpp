/*
 * Joins the driver, its command handler and the modem to one window strip along the bottom of the
 * screen. The three objects call back through the interfaces the window implements, and those
 * methods only fill boxes, set buttons or pass the call on. `mostra` loads the driver once and
 * `scarica` takes everything down once; `caricato_` and `scaricato_` keep that order, and an
 * unloaded window cannot be loaded again. The trace, programming and update windows are opened
 * from here and work on the same driver.
 */
#include "collector/link/kembdrvlite.h"

#include "collector/link/controlli.h"
#include "collector/link/frmbios.h"
#include "collector/link/frmproghardware.h"
#include "collector/link/frmview.h"
#include "collector/link/messaggi.h"
#include "platform/sys/error.h"
#include "platform/sys/paths.h"
#include "platform/sys/process.h"
#include "platform/ui/messages.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace tiv::collector {

namespace {

using namespace controlli;

// Supplies the application's beep only when the caller gave none, so a caller can replace the
// sound.
DriverKemb::Opzioni conBeep(DriverKemb::Opzioni o) {
    if (!o.beep)
        o.beep = [] { QApplication::beep(); };
    return o;
}

} // namespace

// The driver, the commands and the modem receive `*this` before the body has created the widgets.
// Until then they may keep the reference but must not call the window's methods, whose pointers
// are not yet set.
KembDrvLite::KembDrvLite(DriverKemb::Opzioni opzioni, QWidget* parent, Modem::Opzioni opzioniModem)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint)
    , driver_(conBeep(std::move(opzioni)), *this)
    , comandi_(*this)
    , modem_(driver_, *this, std::move(opzioniModem)) {
    driver_.impostaComandiDriver(&comandi_);
    comandi_.testUpdateBios = [this](DriverKemb& driver, int terminale) {
        // The update window opens from the event loop, after the command being handled has
        // returned. With `this` as context, the call is dropped if the window is destroyed first.
        if (testUpdateBios(driver, terminale, nomeFileSource_) == 1)
            QTimer::singleShot(0, this, &KembDrvLite::mostraBios);
    };
    setObjectName(QStringLiteral("KembDrvLite"));
    setWindowTitle(QStringLiteral("Vosko - Kemb  - Communication Driver - PC      Ver. 2.08 for Windows"));
    setFixedSize(ui::pixels(12510), ui::pixels(990) - 20);
    const int riga = 18;
    const int alto = 24;

    QGroupBox* driverBox = cornice(this, "FrameDriver", QStringLiteral("Driver:"), {4, 0, 236, 46});
    txtComSetting_ = casella(driverBox, "txtComSetting", QStringLiteral("COM:"), {6, riga, 168, alto});
    connect(pulsante(driverBox, "cmdView", QStringLiteral("&View"), {178, riga, 52, alto}),
            &QPushButton::clicked, this, &KembDrvLite::view);

    QGroupBox* traceBox = cornice(this, "FrameTrace", QStringLiteral("Trace:"), {244, 0, 300, 46});
    logOnOff_ = pulsante(traceBox, "cmdLog", QStringLiteral("Log &On/Off"), {6, riga, 70, alto});
    connect(logOnOff_, &QPushButton::clicked, this, &KembDrvLite::logOnOff);
    connect(pulsante(traceBox, "cmdFileLog", QStringLiteral("File &Log"), {78, riga, 70, alto}),
            &QPushButton::clicked, this, [this] { apriNellEditor(QStringLiteral("KembLite.Log")); });
    program_ = pulsante(traceBox, "cmdProgram", QStringLiteral("&Program"), {150, riga, 70, alto});
    connect(program_, &QPushButton::clicked, this, &KembDrvLite::program);
    // The name is read at each click, so a later `setFileConfigurazione` is followed.
    connect(pulsante(traceBox, "cmdFileConfig", QStringLiteral("File &Config"), {222, riga, 72, alto}),
            &QPushButton::clicked, this, [this] { apriNellEditor(driver_.fileConfigurazione); });

    QGroupBox* modemBox = cornice(this, "FrameModem", QStringLiteral("Modem:"), {548, 0, 360, 46});
    commandModem_ =
        pulsante(modemBox, "CommandModem", QStringLiteral("Disattiva &Modem"), {6, riga, 110, alto});
    connect(commandModem_, &QPushButton::clicked, this, [this] { modem_.commandModem(); });
    modemRisp_ = casella(modemBox, "ModemRisp", QString(), {120, riga, 136, alto});
    txtModemOnline_ =
        casella(modemBox, "txtModemOnline", QStringLiteral("Non connesso"), {260, riga, 94, alto});

    // `Status` and `Modem` share one place: the status alone at full height, or both at half height.
    status_ = casella(this, "Status", QStringLiteral("KembDrv: OK"), {912, 2, 150, 42});
    modemStato_ = casella(this, "Modem", QStringLiteral("ModemStatusBox"), {912, 23, 150, 21});
    connect(pulsante(this, "cmdReset", QStringLiteral("&Reset"), {1066, 2, 90, 42}), &QPushButton::clicked,
            this, &KembDrvLite::reset);
    txtCmd_ = casella(this, "txtCmd", QStringLiteral("Cmd"), {1160, 2, 110, 21});
    txtCmd_->hide();
    txtAnswer_ = casella(this, "txtAnswer", QStringLiteral("Answer"), {1160, 23, 110, 21});
    txtAnswer_->hide();
}

KembDrvLite::~KembDrvLite() {
    scarica();
}

void KembDrvLite::mostra() {
    // `caricato_` is set before `carica` because `scarica` does no teardown while it is false, and
    // a failed opening unloads from inside that call. The second test of `scaricato_` then keeps
    // the window hidden.
    if (!caricato_ && !scaricato_) {
        // The loading opens the link before the window first shows; a fatal opening unloads it.
        caricato_ = true;
        driver_.carica();
    }
    if (!scaricato_)
        show();
}

// A window that was never loaded is only marked, so a later `mostra` does nothing. Otherwise the
// mark is set before the teardown, and a nested call, for instance from a slot of `HideDriver`,
// returns at once.
void KembDrvLite::scarica() {
    if (scaricato_ || !caricato_) {
        scaricato_ = true;
        return;
    }
    scaricato_ = true;
    // The windows that use the driver go first, while its trace and link still exist; the trace
    // window's destructor calls into the trace. The trace is closed after the link, so it stays
    // open while the link shuts down.
    comandi_.debugger().termina();
    if (vista_)
        delete vista_.data();
    if (progHardware_)
        delete progHardware_.data();
    driver_.closeKemb();
    driver_.traccia().chiudi();
    // Set before `close()`, because Qt can deliver even a close asked for by the program as a
    // spontaneous event, which `closeEvent` would otherwise turn into a mere hide.
    chiusuraDelProgramma_ = true;
    close();
}

void KembDrvLite::closeEvent(QCloseEvent* event) {
    // Emitted for the operator's close and for the program's alike, before it is decided whether
    // the window hides or closes.
    emit HideDriver();
    if (event->spontaneous() && !chiusuraDelProgramma_) {
        // The operator's close box only hides the window.
        event->ignore();
        hide();
        return;
    }
    event->accept();
}

void KembDrvLite::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    colloca();
}

void KembDrvLite::colloca() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect s = screen->geometry();
    // Changing the width raises another resize event, which comes back here; the comparison ends
    // that loop once the widths agree.
    if (width() != s.width())
        setFixedWidth(s.width());
    const QRect cornice = frameGeometry();
    // The height of the frame, title bar included: 76 framed and 46 inside give 30. It is
    // subtracted because `move` places the frame, while `height()` measures only the inside.
    const int sopra = cornice.height() - height();
    move(s.left(), s.bottom() + 1 - ui::pixels(450) - height() - sopra);
}

// The button works as a toggle. The trace window deletes itself on closing and the `QPointer` then
// becomes null, so the next click builds a new one. It has no parent, which is why `scarica`
// deletes it.
void KembDrvLite::view() {
    if (vista_) {
        vista_->close();
        return;
    }
    vista_ = new frmView(driver_.traccia(), frameGeometry().height(), height());
    vista_->show();
}

// Closes the link and opens it again with the current configuration name. The opening can end the
// driver, and in that case no reset is sent.
void KembDrvLite::reset() {
    driver_.eseguiFuoriRicezione([this] {
        driver_.closeKemb();
        driver_.openKemb(driver_.fileConfigurazione);
        if (!driver_.terminato())
            driver_.inviaReset();
    });
}

// The error is caught here because an exception must not leave a slot and pass through Qt's event
// loop.
void KembDrvLite::logOnOff() {
    try {
        driver_.interruttoreTraccia();
    } catch (const tiv::Error& e) {
        // The trace stays off.
        messaggio(e.description(), 48);
    }
}

void KembDrvLite::apriNellEditor(const QString& file) {
    sys::Processes::openTextEditor(sys::resolvePath(driver_.cartella(), file), driver_.cartella());
}

void KembDrvLite::mostraDebugger() {
    txtCmd_->show();
    txtAnswer_->show();
}

void KembDrvLite::impostaTxtCmd(const QString& testo) {
    txtCmd_->setText(testo);
}

void KembDrvLite::impostaTxtAnswer(const QString& testo) {
    txtAnswer_->setText(testo);
}

QString KembDrvLite::comSetting() const {
    return txtComSetting_->text();
}

void KembDrvLite::impostaComSetting(const QString& testo) {
    txtComSetting_->setText(testo);
}

void KembDrvLite::impostaStato(const QString& testo) {
    status_->setText(testo);
}

void KembDrvLite::impostaPulsanteLog(const QString& testo) {
    logOnOff_->setText(testo);
}

void KembDrvLite::abilitaProgram(bool abilitato) {
    program_->setEnabled(abilitato);
}

// The driver reaches the modem through the window; `modem_` in turn holds this window as its
// `FinestraModem` and shows its state there.
void KembDrvLite::impostaModem(bool conModem) {
    modem_.mostraApertura(conModem);
}

void KembDrvLite::svuotaRispostaModem() {
    modem_.svuotaEco();
}

void KembDrvLite::mostraRiquadriModem(bool mostra) {
    modemStato_->setVisible(mostra);
    modemRisp_->setVisible(mostra);
    txtModemOnline_->setVisible(mostra);
    // At 21 pixels the status box, whose top is at 2, ends at 23, where the modem box begins; at
    // 42 it covers both places.
    status_->resize(status_->width(), mostra ? 21 : 42);
}

void KembDrvLite::impostaCommandModem(const QString& testo, bool abilitato) {
    commandModem_->setText(testo);
    commandModem_->setEnabled(abilitato);
}

void KembDrvLite::impostaModemStato(const QString& testo) {
    modemStato_->setText(testo);
}

void KembDrvLite::impostaModemRisp(const QString& testo) {
    modemRisp_->setText(testo);
    // Moving the cursor to the end keeps the latest part of a long answer in sight.
    modemRisp_->end(false);
}

void KembDrvLite::impostaModemOnline(const QString& testo) {
    txtModemOnline_->setText(testo);
}

// An existing dialog is reused and raised, so there is at most one; the `QPointer` turns null if
// the dialog is destroyed.
void KembDrvLite::program() {
    if (!progHardware_)
        progHardware_ = new frmProgHardware(driver_, this);
    progHardware_->show();
    progHardware_->raise();
}

void KembDrvLite::mostraBios() {
    frmBios::Opzioni o;
    o.messaggio = [](const QString& testo) { boxOperatore(testo, ui::OkOnly, {}); };
    // Looks up the trace window at each call, since it may be opened or closed meanwhile; the
    // result can be null.
    o.vista = [this]() -> frmView* { return vista_; };
    auto* finestra = new frmBios(driver_, nomeFileSource_, std::move(o));
    finestra->show();
}

// Goes through `boxOperatore`, so the message is shown to the operator even while
// `MessaggiCollettore` sends ordinary ones to the log.
int KembDrvLite::messaggio(const QString& testo, int flags, const QString& titolo) {
    return boxOperatore(testo, flags, titolo);
}

} // namespace tiv::collector
