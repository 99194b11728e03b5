#include "collector/import/frmimport.h"

#include "platform/sys/error.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace tiv::collector {

FrmImport::FrmImport(ImportazioneTerminale& importazione, QString cartella, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , importazione_(importazione)
    , cartella_(std::move(cartella)) {
    setObjectName(QStringLiteral("FrmImport"));
    setWindowTitle(QStringLiteral("Importazione Dati"));
    resize(420, 300);
    auto* layout = new QVBoxLayout(this);
    terminale_ = new QLabel(this);
    terminale_->setObjectName(QStringLiteral("Terminale"));
    layout->addWidget(terminale_);
    auto* cornice = new QGroupBox(QStringLiteral("Informazioni:"), this);
    cornice->setObjectName(QStringLiteral("FrameInformazioni"));
    auto* interno = new QVBoxLayout(cornice);
    txtTerminali_ = new QPlainTextEdit(cornice);
    txtTerminali_->setObjectName(QStringLiteral("txtTerminali"));
    txtTerminali_->setReadOnly(true);
    interno->addWidget(txtTerminali_);
    layout->addWidget(cornice);
    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(500);
    connect(timer1_, &QTimer::timeout, this, &FrmImport::tick);
}

void FrmImport::impostaTestoTerminali(const QString& testo) {
    testoTerminali_ = testo;
    txtTerminali_->setPlainText(testo);
}

void FrmImport::accoda(const QString& terminale) {
    if (!attesa_.contains(terminale))
        attesa_ << terminale;
}

void FrmImport::tick() {
    timer1_->stop();
    if (attesa_.isEmpty())
        return;
    const QString t = attesa_.takeFirst();
    terminale_->setText(t);
    // A failure of the import stays here: it never reaches the link.
    try {
        importazione_.importa(t);
    } catch (const Error& e) {
        logErrore(cartella_, QDateTime::currentDateTime(), QStringLiteral("FrmImport:Timer1"), e.number(),
                  e.description());
    }
    if (!attesa_.isEmpty())
        timer1_->start();
}

ImportazioneDati::ImportazioneDati(ImportazioneTerminale& importazione, QString cartella)
    : importazione_(importazione)
    , cartella_(std::move(cartella)) {}

ImportazioneDati::~ImportazioneDati() = default;

FrmImport& ImportazioneDati::fatto() {
    crea();
    return *form_;
}

void ImportazioneDati::crea() {
    if (!form_)
        form_ = std::make_unique<FrmImport>(importazione_, cartella_);
}

void ImportazioneDati::impostaTerminale(const QString& testo) {
    fatto().Terminale()->setText(testo);
}

void ImportazioneDati::mostra() {
    fatto().show();
}

QString ImportazioneDati::terminali() const {
    return form_ ? form_->testoTerminali() : QString();
}

void ImportazioneDati::impostaTerminali(const QString& testo) {
    fatto().impostaTestoTerminali(testo);
}

void ImportazioneDati::accoda(const QString& terminale) {
    fatto().accoda(terminale);
}

void ImportazioneDati::abilitaTimer() {
    fatto().Timer1()->start();
}

} // namespace tiv::collector
