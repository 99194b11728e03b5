#include "collector/shell/frmmain.h"

#include "collector/link/kembdrvlite.h"
#include "collector/shell/globali.h"
#include "platform/ui/twips.h"

#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tiv::collector {

frmMain::frmMain(const QString& cartella, Globali& globali, DriverKemb::Opzioni opzioni, QWidget* parent)
    : QWidget(parent)
    , cartella_(cartella)
    , globali_(globali)
    , importazione_(opzioni.cartella.isEmpty() ? cartella : opzioni.cartella, opzioni.orologio)
    , importazioneDati_(importazione_, opzioni.cartella.isEmpty() ? cartella : opzioni.cartella)
    , richieste_(*this, importazioneDati_,
                 CicloRaccolta{globali.TerminaliAttesi, globali.TerminaliImportati,
                               globali.DatiTerminaleRicevuti, globali.ArchiviAggiornati},
                 opzioni.orologio) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Kemb Tivora {Ludora}"));
    resize(ui::pixels(10515), ui::pixels(6675) - 30);

    auto* frame1 = new QGroupBox(QStringLiteral("Messaggi Diagnostici"), this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    frame1->setGeometry(8, 4, width() - 20, 330);
    text1_ = new QPlainTextEdit(frame1);
    text1_->setObjectName(QStringLiteral("Text1"));
    QFont courier(QStringLiteral("Courier"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setPointSizeF(9.75);
    text1_->setFont(courier);
    text1_->setGeometry(6, 20, frame1->width() - 12, frame1->height() - 26);

    const int meta = (width() - 30) / 2;
    msg_ = new QLineEdit(QStringLiteral("Messages"), this);
    msg_->setObjectName(QStringLiteral("Msg"));
    msg_->setGeometry(8, 340, meta, 24);
    answer_ = new QLineEdit(QStringLiteral("Answers"), this);
    answer_->setObjectName(QStringLiteral("Answer"));
    answer_->setGeometry(16 + meta, 340, meta, 24);

    cmdDriver_ = new QPushButton(QStringLiteral("Mostra &Driver"), this);
    cmdDriver_->setObjectName(QStringLiteral("cmdDriver"));
    cmdDriver_->setGeometry(8, 372, 140, 30);
    cmdDriver_->setDefault(true);
    connect(cmdDriver_, &QPushButton::clicked, this, &frmMain::mostraNascondiDriver);

    if (!opzioni.cartella.isEmpty())
        cartella_ = opzioni.cartella;
    opzioni.cartella = cartella_;
    driver_ = new KembDrvLite(std::move(opzioni));
    driver_->driver().impostaGestoreRichieste(&richieste_);
}

void frmMain::impostaMsg(const QString& testo) {
    msg_->setText(testo);
}

void frmMain::impostaAnswer(const QString& testo) {
    answer_->setText(testo);
}

void frmMain::impostaText1(const QString& testo) {
    testo1_ = testo;
    text1_->setPlainText(testo);
    text1_->moveCursor(QTextCursor::End);
}

frmMain::~frmMain() {
    delete driver_;
}

void frmMain::carica() {
    QDir::setCurrent(cartella_);
    driver_->setFileConfigurazione(globali_.fileConfigurazione());
    driver_->mostra();
    driver_->hide();
}

void frmMain::mostraNascondiDriver() {
    if (driver_->isVisible()) {
        cmdDriver_->setText(QStringLiteral("Mostra &Driver"));
        driver_->hide();
    } else {
        cmdDriver_->setText(QStringLiteral("Nascondi &Driver"));
        driver_->mostra();
    }
}

void frmMain::closeEvent(QCloseEvent* event) {
    driver_->scarica();
    event->accept();
}

} // namespace tiv::collector
