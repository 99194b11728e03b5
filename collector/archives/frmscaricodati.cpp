/*
 * Runs the export of the terminal files from a small dialog and shows its progress. The
 * constructor builds the widgets and starts a timer; its tick, the button or the toolbar leads to
 * AggiornaDati_Click, which passes one Esportazione through the steps with the dialog itself as
 * their display. The work runs in the window's own thread, so the labels are repainted directly.
 * Errors and warnings are gathered as text, written to a file at the end and opened for the user.
 */
#include "collector/archives/frmscaricodati.h"

#include "collector/link/scambio.h"
#include "collector/shell/globali.h"
#include "platform/sys/error.h"
#include "platform/sys/paths.h"
#include "platform/sys/process.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/twips.h"
#include "toolkit/recordform/modulorecord.h"

#include <QDir>

#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

namespace tiv::collector {

namespace {

QLineEdit* soloLettura(QWidget* parent, const char* nome) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(nome));
    e->setReadOnly(true);
    return e;
}

QProgressBar* barra(QWidget* parent, const char* nome) {
    auto* b = new QProgressBar(parent);
    b->setObjectName(QLatin1String(nome));
    b->setTextVisible(false);
    b->setValue(0);
    return b;
}

} // namespace

QString FrmScaricoDati::cartellaArchivi(const QString& cartella, const Globali& globali) {
    if (globali.IndirizzoRemoto.compare(u"IPADDRESS", Qt::CaseInsensitive) == 0)
        return cartellaScambio(cartella);
    return sys::resolvePath(globali.PercorsoInstallazione, QStringLiteral("Vosko/"));
}

FrmScaricoDati::FrmScaricoDati(const QString& cartella, Globali& globali, QWidget* parent)
    : FrmScaricoDati(cartella, globali, Opzioni{}, parent) {}

FrmScaricoDati::FrmScaricoDati(const QString& cartella, Globali& globali, Opzioni opzioni, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , cartella_(cartella)
    , globali_(globali)
    , opzioni_(std::move(opzioni)) {
    // A caller may pass its own clock and document opener; just the ones left empty get the
    // system's. Both are called later without a test, so they must be set here.
    if (!opzioni_.orologio)
        opzioni_.orologio = orologioDiSistema();
    if (!opzioni_.apriDocumento)
        opzioni_.apriDocumento = [](const QString& p) { sys::Processes::openDocument(p); };
    setObjectName(QStringLiteral("FrmScaricoDati"));
    setWindowTitle(QStringLiteral("Aggiornamento File Per Terminali"));
    // Closing hides the window and leaves the object to its owner, who can still ask it for its
    // state after the export has closed it.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* layout = new QVBoxLayout(this);
    barra_ = toolkit::recordform::creaBarraBase(this);
    if (QToolButton* apri = barra_->buttonWidget(barra_->position(QStringLiteral("apri"))))
        apri->setToolTip(QStringLiteral("Esporta Dati per Terminali"));
    connect(barra_, &ui::ToolBar::ButtonClick, this,
            [this](int, const QString& chiave) { BarraBase_ButtonClick(chiave); });
    layout->setMenuBar(barra_);

    auto* campi = new QFormLayout;
    txtPercorso_ = soloLettura(this, "txtPercorso");
    txtDitta_ = soloLettura(this, "txtDitta");
    txtPercorsoApplicativo_ = soloLettura(this, "txtPercorsoApplicativo");
    campi->addRow(QStringLiteral("Percorso Archivi"), txtPercorso_);
    campi->addRow(QStringLiteral("Nome Azienda"), txtDitta_);
    campi->addRow(QStringLiteral("Percorso File Aggiornati"), txtPercorsoApplicativo_);
    layout->addLayout(campi);

    labStato_ = new QLabel(QStringLiteral("Apertura database in corso"), this);
    labStato_->setObjectName(QStringLiteral("LabStato"));
    QFont f = labStato_->font();
    f.setBold(true);
    f.setUnderline(true);
    labStato_->setFont(f);
    layout->addWidget(labStato_);
    bar1_ = barra(this, "Bar1");
    layout->addWidget(bar1_);
    bar2_ = barra(this, "Bar2");
    layout->addWidget(bar2_);
    stato_ = new QLabel(QStringLiteral("."), this);
    stato_->setObjectName(QStringLiteral("Stato"));
    layout->addWidget(stato_);
    aggiornaDati_ = new QPushButton(QStringLiteral("&Esporta Dati"), this);
    aggiornaDati_->setObjectName(QStringLiteral("AggiornaDati"));
    aggiornaDati_->setAutoDefault(false);
    connect(aggiornaDati_, &QPushButton::clicked, this, &FrmScaricoDati::AggiornaDati_Click);
    layout->addWidget(aggiornaDati_, 0, Qt::AlignRight);

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(100);
    connect(timer1_, &QTimer::timeout, this, &FrmScaricoDati::Timer1_Timer);

    // Load.
    resize(std::max(ui::pixels(9600), sizeHint().width()), sizeHint().height());
    setFixedSize(size());
    ui::centre(this);
    if (globali_.AvvioCompletato)
        show();
    const bool remota = globali_.IndirizzoRemoto.compare(u"IPADDRESS", Qt::CaseInsensitive) == 0;
    txtPercorso_->setText(remota ? QString() : globali_.PercorsoInstallazione);
    txtPercorsoApplicativo_->setText(cartellaArchivi(cartella_, globali_));
    txtDitta_->setText(globali_.CodiceDitta);
    // Started last: the tick needs the event loop, so it cannot come before the constructor has
    // filled the boxes, and the export reads its folder from one of them.
    timer1_->start();
}

FrmScaricoDati::~FrmScaricoDati() = default;

// The export keeps the event loop from running, so a plain update would wait until its end;
// repaint draws the text at once.
void FrmScaricoDati::LabStato(const QString& testo) {
    labStato_->setText(testo);
    labStato_->repaint();
}

void FrmScaricoDati::Stato(const QString& testo) {
    stato_->setText(testo);
    stato_->repaint();
}

void FrmScaricoDati::Bar1(int valore) {
    bar1_->setValue(valore);
}

void FrmScaricoDati::Bar2(int massimo, int valore) {
    // The maximum goes first, because QProgressBar ignores a value outside its present range: row
    // 500 would be lost while the maximum is still 100 from the file before.
    bar2_->setMaximum(massimo);
    bar2_->setValue(valore);
    bar2_->repaint();
}

void FrmScaricoDati::registra(const QString& messaggio, const QString& dettaglio) const {
    try {
        scriviLog(cartella_, opzioni_.orologio(), messaggio, dettaglio);
    } catch (const Error&) {
        // The application log cannot be written: the export's own error file still says it.
    }
}

void FrmScaricoDati::Timer1_Timer() {
    // The timer repeats every 100 ms; stopped before the export, it cannot tick again if an event
    // loop runs meanwhile.
    timer1_->stop();
    AggiornaDati_Click();
    close();
}

void FrmScaricoDati::BarraBase_ButtonClick(const QString& chiave) {
    if (chiave.compare(u"apri", Qt::CaseInsensitive) == 0)
        AggiornaDati_Click();
    else if (chiave.compare(u"chiudi", Qt::CaseInsensitive) == 0)
        close();
}

// Prepares the data access, runs the steps until one throws, then writes the gathered errors to
// the list and closes the window. An Error from the preparation does not stop the steps, one from
// a step skips those left.
void FrmScaricoDati::AggiornaDati_Click() {
    if (inCorso_)
        return;
    inCorso_ = true;
    QString errori;
    // One line of the list, ended by CR: a warning of the steps carries number 0 and so starts
    // with "0 - ".
    const auto aggiungi = [&errori](const Error& e) {
        errori += QString::number(e.number()) + QStringLiteral(" - ") + e.description() + u'\r';
    };

    Esportazione e{txtPercorsoApplicativo_->text(), app::applicazione(globali_.Applicazione), nullptr, *this};
    e.registra = [this](const QString& messaggio, const QString& dettaglio) {
        registra(messaggio, dettaglio);
    };
    // The preparation: its errors are listed and the export goes on.
    bar1_->setMaximum(16);
    try {
        if (!e.applicazione)
            throw Error::standard(err::ObjectNotSet);
        // If this query fails, defaultIncassi stays empty, which the writers read as defaults that
        // are Null.
        e.defaultIncassi = e.applicazione->OpenRecordSet(QStringLiteral("select * from DefaultIncassi"));
    } catch (const Error& errore) {
        aggiungi(errore);
    }

    std::optional<Error> interruzione;
    try {
        const QFileInfo cartella(e.cartella);
        // mkdir creates one level only, so the parent of the archive folder must exist already.
        if (!cartella.isDir() && !QDir().mkdir(e.cartella))
            throw Error(err::FileAccess, QStringLiteral("Impossibile creare la cartella ") + e.cartella);
        for (const PassoArchivi& passo : opzioni_.passi)
            passo(e);
    } catch (const Error& errore) {
        // Kept for later instead of listed here, so that the warnings, which came up before it,
        // stand first.
        interruzione = errore;
        registra(QStringLiteral("Esportazione archivi interrotta"), errore.description());
    }
    for (const Error& avviso : e.avvisi)
        aggiungi(avviso);
    if (interruzione)
        aggiungi(*interruzione);
    LabStato(QStringLiteral("..."));

    // An export without errors leaves the list of an earlier one as it is and opens nothing.
    if (!errori.isEmpty()) {
        QDir().mkpath(cartella_ + QStringLiteral("log"));
        const QString percorso = cartella_ + QStringLiteral("log/errorivosko.txt");
        QFile f(percorso);
        // The flush is part of the test, because a full disk may show only there; the document is
        // opened only after the text has left the buffer.
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
            f.write((errori + QStringLiteral("\r\n")).toUtf8()) >= 0 && f.flush()) {
            f.close();
            opzioni_.apriDocumento(percorso);
        } else {
            registra(QStringLiteral("Esportazione archivi interrotta"),
                     QStringLiteral("Impossibile scrivere ") + percorso);
        }
    }
    inCorso_ = false;
    close();
    globali_.EsportazioneEseguita = true;
}

} // namespace tiv::collector
