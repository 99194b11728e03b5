/*
 * Builds the import window and drains the queue of terminals behind it. ImportazioneDati makes the
 * form on first use and forwards to it: accoda queues a terminal, and starting Timer1 leads to
 * tick, which hands each one to importazione_ and gets the counters back by label name. A
 * CicloAttesa runs the countdown and comes back through callbacks into Scarico_Click and
 * CmdAvanti_Click. SecondiAttesa and EsportazioneEseguita are references, so what is set here is
 * seen outside the form. CmdAvanti_Click ends the form's life by running scaricata_, through which
 * the owner lets go of it.
 */
#include "collector/import/frmimport.h"

#include "collector/link/scambio.h"
#include "platform/sys/error.h"
#include "platform/ui/twips.h"

#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tiv::collector {

namespace {

// fineGiro puts this in SecondiAttesa, which the constructor of the next form hands to its
// countdown.
constexpr int AttesaDopoGiro = 200;

// The rows of counters: caption, then the file whose expected and imported counts it shows.
const std::pair<const char*, const char*> Righe[] = {
    {"Locali Incassati", "incasso.S"}, {"Macchine Incassate", "dettagli.S"}, {"Acconti", "acconti.S"},
    {"Letture via Cavo", "reg.S"},     {"Letture SCAAMS", "scaams.S"},       {"Note Incasso", "NOTEINC.S"},
    {"Spostamenti", "FURGONES.S"},
};

// The object name matters: scriviEtichetta finds the counters by it, among the direct children of
// the form.
QLabel* nuovaEtichetta(const QString& testo, const QString& nome, QWidget* parent) {
    auto* l = new QLabel(testo, parent);
    l->setObjectName(nome);
    return l;
}

QPushButton* pulsante(const QString& testo, const char* nome, QWidget* parent) {
    auto* b = new QPushButton(testo, parent);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

} // namespace

FrmImport::FrmImport(ImportazioneTerminale& importazione, StatoImportazione stato,
                     AmbienteImportazione ambiente, std::function<void()> scaricata, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , importazione_(importazione)
    , stato_(stato)
    , ambiente_(std::move(ambiente))
    , scaricata_(std::move(scaricata)) {
    // The log call at the end of the constructor uses the clock unchecked, and calling an empty
    // std::function throws.
    if (!ambiente_.orologio)
        ambiente_.orologio = orologioDiSistema();
    setObjectName(QStringLiteral("FrmImport"));
    setWindowTitle(QStringLiteral("Importazione Dati"));
    auto* layout = new QVBoxLayout(this);

    auto* testa = new QGridLayout;
    testa->addWidget(nuovaEtichetta(QStringLiteral("Numero Terminale"), QStringLiteral("Label2"), this), 0,
                     0);
    terminale_ = nuovaEtichetta(QStringLiteral("0"), QStringLiteral("Terminale"), this);
    QFont grande = terminale_->font();
    grande.setPointSizeF(grande.pointSizeF() * 1.6);
    grande.setBold(true);
    terminale_->setFont(grande);
    testa->addWidget(terminale_, 1, 0);
    testa->addWidget(
        nuovaEtichetta(QStringLiteral("Attesa terminali in corso:"), QStringLiteral("Label1"), this), 0, 1);
    lattesa_ = nuovaEtichetta(QStringLiteral("0"), QStringLiteral("Lattesa"), this);
    lattesa_->setFont(grande);
    testa->addWidget(lattesa_, 1, 1);
    layout->addLayout(testa);

    auto* conteggi = new QGridLayout;
    conteggi->addWidget(nuovaEtichetta(QStringLiteral("Importati"), QStringLiteral("LabelImportati"), this),
                        0, 2);
    int r = 1;
    // The counters take their object names from etichetteFile, and those are the names
    // scriviEtichetta looks up. The caption gets "Riga" in front of the name so that the search
    // cannot hit it instead. Rows start at 1 because row 0 holds the heading.
    for (const auto& [didascalia, file] : Righe) {
        const EtichetteFile e = etichetteFile(QLatin1String(file));
        conteggi->addWidget(
            nuovaEtichetta(QLatin1String(didascalia), QStringLiteral("Riga") + e.importati, this), r, 0);
        conteggi->addWidget(nuovaEtichetta(QStringLiteral("0"), e.attesi, this), r, 1, Qt::AlignRight);
        conteggi->addWidget(nuovaEtichetta(QStringLiteral("0"), e.importati, this), r, 2, Qt::AlignRight);
        ++r;
    }
    conteggi->setColumnStretch(0, 1);
    layout->addLayout(conteggi);

    auto* cornice = new QGroupBox(QStringLiteral("Informazioni:"), this);
    cornice->setObjectName(QStringLiteral("FrameInformazioni"));
    auto* interno = new QVBoxLayout(cornice);
    txtTerminali_ = new QPlainTextEdit(cornice);
    txtTerminali_->setObjectName(QStringLiteral("txtTerminali"));
    txtTerminali_->setReadOnly(true);
    interno->addWidget(txtTerminali_);
    layout->addWidget(cornice, 1);

    layout->addWidget(nuovaEtichetta(QStringLiteral("."), QStringLiteral("Stato"), this));
    auto* comandi = new QHBoxLayout;
    auto* scarico = pulsante(QStringLiteral("Aggiorna"), "Scarico", this);
    connect(scarico, &QPushButton::clicked, this, &FrmImport::Scarico_Click);
    auto* avanti = pulsante(QStringLiteral("Aggiorna Terminali"), "CmdAvanti", this);
    connect(avanti, &QPushButton::clicked, this, &FrmImport::CmdAvanti_Click);
    comandi->addWidget(scarico);
    comandi->addWidget(avanti);
    layout->addLayout(comandi);

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(ambiente_.timer1);
    connect(timer1_, &QTimer::timeout, this, &FrmImport::tick);
    // The third callback reads EsportazioneEseguita through the reference each time it is called,
    // so it sees a change made after the form was built.
    ciclo_ = new CicloAttesa(stato_.SecondiAttesa,
                             {[this](const QString& t) { lattesa_->setText(t); }, [this] { Scarico_Click(); },
                              [this] { return stato_.EsportazioneEseguita; }, [this] { CmdAvanti_Click(); }},
                             ambiente_.ciclo, this);

    // Load.
    resize(ui::pixels(5400), ui::pixels(6600));
    ui::centre(this);
    show();
    const QString scambio = cartellaScambio(ambiente_.cartella);
    if (fileCorrispondenti(scambio, QStringLiteral("SXX.MDB")).isEmpty()) {
        // A copy that fails leaves the exchange folder without it: the import does not read it.
        const QStringList modello = fileCorrispondenti(ambiente_.cartella, QStringLiteral("SXX.MDB"));
        // The file name is appended directly, so cartellaScambio has to return the path with its
        // closing separator.
        if (!modello.isEmpty())
            QFile::copy(modello.first(), scambio + QStringLiteral("SXX.MDB"));
    }
    ciclo_->avvia();
    try {
        scriviLog(ambiente_.cartella, ambiente_.orologio(), QStringLiteral("Apertura importazione"));
    } catch (const Error&) {
        // The log cannot be written: the form works all the same.
    }
}

// The text is kept apart from the widget because QPlainTextEdit gives its lines back with LF
// alone, and testoTerminali promises CR LF.
void FrmImport::impostaTestoTerminali(const QString& testo) {
    testoTerminali_ = testo;
    txtTerminali_->setPlainText(testo);
}

// A terminal already waiting keeps its place: 3, 7, 3 queues 3 and 7. Once tick has taken it out,
// it can be queued again.
void FrmImport::accoda(const QString& terminale) {
    if (!attesa_.contains(terminale))
        attesa_ << terminale;
}

// An unknown name throws, so a label renamed on one side only shows up as an error and not as a
// count that stays at 0.
void FrmImport::scriviEtichetta(const QString& nome, const QString& testo) {
    auto* l = findChild<QLabel*>(nome, Qt::FindDirectChildrenOnly);
    if (!l)
        throw Error(err::InvalidCall, nome);
    l->setText(testo);
}

void FrmImport::tick() {
    timer1_->stop();
    // Nothing inside the tick waits for events: a start while it runs comes only from a caller on this
    // thread, and is taken by the loop below.
    if (inCorso_)
        return;
    inCorso_ = true;
    while (!attesa_.isEmpty()) {
        // Taken out before its import runs, so inAttesa lists only terminals not yet begun.
        const QString t = attesa_.takeFirst();
        terminale_->setText(t);
        importazione_.importa(
            t, [this](const QString& nome, const QString& testo) { scriviEtichetta(nome, testo); });
    }
    inCorso_ = false;
}

void FrmImport::fineGiro() {
    stato_.SecondiAttesa = AttesaDopoGiro;
    Scarico_Click();
}

void FrmImport::Scarico_Click() {
    // Cleared before the export starts: otherwise the end of the previous export would pass for
    // the end of this one.
    stato_.EsportazioneEseguita = false;
    if (ambiente_.esporta)
        ambiente_.esporta();
    ciclo_->armaTimer2();
}

// scaricata_ comes last because the owner gives the form up in it; the timers are stopped before
// that so that none fires on a form waiting to be deleted. Without a callback the form is only
// hidden.
void FrmImport::CmdAvanti_Click() {
    stato_.ciclo.DatiTerminaleRicevuti = false;
    stato_.ciclo.ArchiviAggiornati = true;
    stato_.ciclo.TerminaliImportati = 0;
    timer1_->stop();
    Timer2()->stop();
    Timer3()->stop();
    hide();
    if (scaricata_)
        scaricata_();
}

ImportazioneDati::ImportazioneDati(ImportazioneTerminale& importazione, StatoImportazione stato,
                                   AmbienteImportazione ambiente)
    : importazione_(importazione)
    , stato_(stato)
    , ambiente_(std::move(ambiente)) {}

ImportazioneDati::~ImportazioneDati() = default;

// Whatever goes through here may open the window, since the form's constructor shows it.
FrmImport& ImportazioneDati::fatto() {
    crea();
    return *form_;
}

// release() empties form_ at once, so a request that comes before the deletion builds a new form.
// That form gets copies of the same settings.
void ImportazioneDati::crea() {
    if (form_)
        return;
    // The form unloads itself from its own timer: it goes once control is back in the event loop.
    form_ = std::make_unique<FrmImport>(importazione_, stato_, ambiente_,
                                        [this] { form_.release()->deleteLater(); });
}

void ImportazioneDati::impostaTerminale(const QString& testo) {
    fatto().Terminale()->setText(testo);
}

void ImportazioneDati::mostra() {
    fatto().show();
}

// Reading does not build the form, unlike the setters: with no form the text is empty.
QString ImportazioneDati::terminali() const {
    return form_ ? form_->testoTerminali() : QString();
}

void ImportazioneDati::impostaTerminali(const QString& testo) {
    fatto().impostaTestoTerminali(testo);
}

void ImportazioneDati::accoda(const QString& terminale) {
    fatto().accoda(terminale);
}

// Starting a running QTimer restarts its interval: at 500 ms, a second start after 300 ms moves
// the tick to 800 ms from the first.
void ImportazioneDati::abilitaTimer() {
    fatto().Timer1()->start();
}

} // namespace tiv::collector
