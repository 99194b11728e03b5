#include "collector/link/kembdrvlite.h"

#include "collector/link/frmbios.h"
#include "collector/link/frmview.h"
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

QPushButton* pulsante(QWidget* parent, const char* nome, const QString& testo, QRect posto) {
    auto* b = new QPushButton(testo, parent);
    b->setObjectName(QLatin1String(nome));
    b->setGeometry(posto);
    b->setAutoDefault(false);
    return b;
}

QLineEdit* casella(QWidget* parent, const char* nome, const QString& testo, QRect posto) {
    auto* e = new QLineEdit(testo, parent);
    e->setObjectName(QLatin1String(nome));
    e->setGeometry(posto);
    return e;
}

QGroupBox* cornice(QWidget* parent, const char* nome, const QString& testo, QRect posto) {
    auto* g = new QGroupBox(testo, parent);
    g->setObjectName(QLatin1String(nome));
    g->setGeometry(posto);
    return g;
}

DriverKemb::Opzioni conBeep(DriverKemb::Opzioni o) {
    if (!o.beep)
        o.beep = [] { QApplication::beep(); };
    return o;
}

} // namespace

KembDrvLite::KembDrvLite(DriverKemb::Opzioni opzioni, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint)
    , driver_(conBeep(std::move(opzioni)), *this)
    , comandi_(*this) {
    driver_.impostaComandiDriver(&comandi_);
    comandi_.testUpdateBios = [this](DriverKemb& driver, int terminale) {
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
    connect(pulsante(traceBox, "cmdFileConfig", QStringLiteral("File &Config"), {222, riga, 72, alto}),
            &QPushButton::clicked, this, [this] { apriNellEditor(driver_.fileConfigurazione); });

    QGroupBox* modemBox = cornice(this, "FrameModem", QStringLiteral("Modem:"), {548, 0, 360, 46});
    commandModem_ =
        pulsante(modemBox, "CommandModem", QStringLiteral("Disattiva &Modem"), {6, riga, 110, alto});
    modem_ = casella(modemBox, "Modem", QStringLiteral("ModemStatusBox"), {118, riga, 110, alto});
    modemRisp_ = casella(modemBox, "ModemRisp", QString(), {230, riga, 36, alto});
    txtModemOnline_ =
        casella(modemBox, "txtModemOnline", QStringLiteral("Non connesso"), {268, riga, 86, alto});

    status_ = casella(this, "Status", QStringLiteral("KembDrv: OK"), {912, 4, 110, 20});
    connect(pulsante(this, "cmdReset", QStringLiteral("&Reset"), {912, 26, 110, 20}), &QPushButton::clicked,
            this, &KembDrvLite::reset);
    txtCmd_ = casella(this, "txtCmd", QStringLiteral("Cmd"), {1026, 4, 110, 20});
    txtCmd_->hide();
    txtAnswer_ = casella(this, "txtAnswer", QStringLiteral("Answer"), {1026, 26, 110, 20});
    txtAnswer_->hide();
}

KembDrvLite::~KembDrvLite() {
    scarica();
}

void KembDrvLite::mostra() {
    if (!caricato_ && !scaricato_) {
        // The loading opens the link before the window first shows; a fatal opening unloads it.
        caricato_ = true;
        driver_.carica();
    }
    if (!scaricato_)
        show();
}

void KembDrvLite::scarica() {
    if (scaricato_ || !caricato_) {
        scaricato_ = true;
        return;
    }
    scaricato_ = true;
    comandi_.debugger().termina();
    if (vista_)
        delete vista_.data();
    driver_.closeKemb();
    driver_.traccia().chiudi();
    chiusuraDelProgramma_ = true;
    close();
}

void KembDrvLite::closeEvent(QCloseEvent* event) {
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
    if (width() != s.width())
        setFixedWidth(s.width());
    const QRect cornice = frameGeometry();
    const int sopra = cornice.height() - height();
    move(s.left(), s.bottom() + 1 - ui::pixels(450) - height() - sopra);
}

void KembDrvLite::view() {
    if (vista_) {
        vista_->close();
        return;
    }
    vista_ = new frmView(driver_.traccia(), frameGeometry().height(), height());
    vista_->show();
}

void KembDrvLite::reset() {
    driver_.eseguiFuoriRicezione([this] {
        driver_.closeKemb();
        driver_.openKemb(driver_.fileConfigurazione);
        if (!driver_.terminato())
            driver_.inviaReset();
    });
}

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

void KembDrvLite::impostaModem(bool conModem) {
    modem_->setVisible(conModem);
    modemRisp_->setVisible(conModem);
    txtModemOnline_->setVisible(conModem);
    if (!conModem) {
        commandModem_->setEnabled(false);
        commandModem_->setText(QStringLiteral("ATTIVA Modem"));
    }
}

void KembDrvLite::svuotaRispostaModem() {
    modemRisp_->clear();
}

void KembDrvLite::mostraBios() {
    frmBios::Opzioni o;
    o.messaggio = [](const QString& testo) { ui::msgBox(testo, ui::OkOnly); };
    o.vista = [this]() -> frmView* { return vista_; };
    auto* finestra = new frmBios(driver_, nomeFileSource_, std::move(o));
    finestra->show();
}

int KembDrvLite::messaggio(const QString& testo, int flags, const QString& titolo) {
    return ui::msgBox(testo, flags, titolo);
}

} // namespace tiv::collector
