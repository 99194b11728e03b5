/*
 * Shows the stored remote settings in a small form and leads either into the main window or out of
 * the program. Connect saves the boxes, copies the database, runs the download and opens the main
 * window, in that order, then sets connesso_ so that closing this window no longer ends the
 * program. The other ways out all reach opzioni_.termina. The download and main windows are
 * reached only through the callbacks in Opzioni.
 */
#include "collector/shell/frmconfig.h"

#include "collector/shell/impostazioniremote.h"
#include "platform/ui/twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <cstdio>
#include <unistd.h>

namespace tiv::collector {

frmConfig::frmConfig(const QString& cartella, Opzioni opzioni, QWidget* parent)
    : QWidget(parent)
    , cartella_(cartella)
    , opzioni_(std::move(opzioni)) {
    // termina is called without a test further down, so it needs a target; scarico and
    // apriPrincipale may stay empty and are tested before use.
    if (!opzioni_.termina)
        opzioni_.termina = [](int codice) {
            // _exit runs no exit handlers or destructors and does not flush stdio, so the open
            // output streams are flushed by hand first.
            std::fflush(nullptr);
            ::_exit(codice);
        };
    setObjectName(QStringLiteral("frmConfig"));
    setWindowTitle(QStringLiteral("Configurazioni"));

    auto* barraBase = new QToolBar(this);
    barraBase->setObjectName(QStringLiteral("BarraBase"));
    barraBase->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QAction* chiudi =
        barraBase->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Chiudi"));
    chiudi->setObjectName(QStringLiteral("chiudi"));
    chiudi->setData(QStringLiteral("chiudi"));
    // The toolbar has one signal for all its actions; the action's data tells which was pressed.
    connect(barraBase, &QToolBar::actionTriggered, this, [this](QAction* pulsante) {
        if (pulsante->data().toString().compare(u"chiudi", Qt::CaseInsensitive) == 0)
            cmdChiudi_Click();
    });

    const auto casella = [this](const char* nome) {
        auto* t = new QLineEdit(this);
        t->setObjectName(QLatin1String(nome));
        return t;
    };
    txtIndirizzoIP_ = casella("txtIndirizzoIP");
    txtPorta_ = casella("txtPorta");
    txtDNS_ = casella("txtDNS");
    txtUtenteFTP_ = casella("txtUtenteFTP");
    txtPasswordFTP_ = casella("txtPasswordFTP");
    txtPasswordFTP_->setEchoMode(QLineEdit::Password);

    auto* cmdConnect = new QPushButton(QStringLiteral("Connect"), this);
    cmdConnect->setObjectName(QStringLiteral("cmdConnect"));
    cmdConnect->setAutoDefault(false);
    connect(cmdConnect, &QPushButton::clicked, this, &frmConfig::cmdConnect_Click);
    auto* cmdChiudi = new QPushButton(QStringLiteral("&Chiudi"), this);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    cmdChiudi->setAutoDefault(false);
    connect(cmdChiudi, &QPushButton::clicked, this, &frmConfig::cmdChiudi_Click);
    cmdChiudi_ = cmdChiudi;

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(barraBase);
    auto* campi = new QFormLayout;
    campi->addRow(QStringLiteral("Indirizzo IP"), txtIndirizzoIP_);
    campi->addRow(QStringLiteral("Porta"), txtPorta_);
    campi->addRow(QStringLiteral("DNS"), txtDNS_);
    campi->addRow(QStringLiteral("Utente FTP"), txtUtenteFTP_);
    campi->addRow(QStringLiteral("Password FTP"), txtPasswordFTP_);
    layout->addLayout(campi);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cmdConnect);
    pulsanti->addWidget(cmdChiudi);
    layout->addLayout(pulsanti);
    // The height comes from the finished layout, so this has to follow the adding of the rows and
    // buttons.
    resize(ui::pixels(5000), sizeHint().height());

    // Load.
    ui::centre(this);
    const ImpostazioniRemote s = ImpostazioniRemote::leggi();
    txtIndirizzoIP_->setText(s.IndirizzoIP);
    txtPorta_->setText(s.Porta);
    txtDNS_->setText(s.DNS);
    txtUtenteFTP_->setText(s.UtenteFTP);
    txtPasswordFTP_->setText(s.PasswordFTP);
}

// Returns the text untrimmed, while cmdConnect_Click stores the trimmed form; the two can differ
// by outer spaces.
QString frmConfig::indirizzoIP() const {
    return txtIndirizzoIP_->text();
}

QString frmConfig::porta() const {
    return txtPorta_->text();
}

void frmConfig::cmdConnect_Click() {
    // The values are matched to the fields by position. All are strings, so a swapped pair would
    // compile and store, say, the port as the address.
    ImpostazioniRemote{txtIndirizzoIP_->text().trimmed(), txtPorta_->text().trimmed(),
                       txtDNS_->text().trimmed(), txtUtenteFTP_->text().trimmed(),
                       txtPasswordFTP_->text().trimmed()}
        .salva();
    copiaDatabaseRemoto(cartella_, opzioni_.orologio);
    if (opzioni_.scarico)
        opzioni_.scarico(*this);
    // The main window is opened before this one closes because Qt, unless told otherwise, quits
    // when the last visible window is closed.
    if (opzioni_.apriPrincipale)
        opzioni_.apriPrincipale();
    // Must be set before close(), since closeEvent would otherwise call termina(0).
    connesso_ = true;
    close();
}

void frmConfig::cmdChiudi_Click() {
    // The default termina does not return. With a replacement that does, the window stays open
    // after this call.
    opzioni_.termina(0);
}

void frmConfig::keyPressEvent(QKeyEvent* event) {
    // The cancel button: Esc presses it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Pressing the button instead of calling the handler keeps Esc and a mouse click on one
        // path, and a disabled button would ignore both. Esc with a modifier goes to the base
        // class.
        cmdChiudi_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmConfig::closeEvent(QCloseEvent* event) {
    // No other window is open before Connect has run.
    if (!connesso_)
        opzioni_.termina(0);
    event->accept();
}

} // namespace tiv::collector
