/*
 * Builds the print dialog and drives its preview and its exports. Both routes run in the same
 * order: check the selection, let the derived class fill the work database through ElaboraStampa,
 * then open the report on that database. Stampa passes the report to the preview window, while
 * Esporta writes it to a new file and opens that. The constructor only builds the widgets; Carica
 * must follow it to fill the lists, the period and the print code used in file names. Errors
 * inside an action end in esegui, which shows them.
 */
#include "toolkit/stampa/frmstampa.h"

#include "platform/report/report.h"
#include "platform/sys/error.h"
#include "platform/sys/paths.h"
#include "platform/sys/process.h"
#include "platform/ui/messages.h"
#include "toolkit/extension/configura.h"
#include "toolkit/extension/finestre.h"
#include "toolkit/stampa/frmanteprima.h"
#include "toolkit/stampa/modstampaproj.h"

#include <QDateEdit>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tiv::toolkit {

namespace {

struct Esportazione {
    const char* cartella; // below the installation's export folder
    const char* estensione;
};

// Maps a format to its folder and extension; Word, for example, gives Doc and .odt. Pdf leaves the
// switch and takes the last return, which also gives every path of the function a value. With no
// default label, a compiler can warn when a new format is not handled.
Esportazione esportazione(FrmStampa::Formato formato) {
    switch (formato) {
    case FrmStampa::Formato::Excel:
        return {"Xls", ".xlsx"};
    case FrmStampa::Formato::Word:
        return {"Doc", ".odt"};
    case FrmStampa::Formato::Pdf:
        break;
    }
    return {"pdf", ".pdf"};
}

// An Error carries its own description, which is preferred; for other exceptions the text of
// what() is read as UTF-8.
QString descrizione(const std::exception& e) {
    if (auto* err = dynamic_cast<const Error*>(&e))
        return err->description();
    return QString::fromUtf8(e.what());
}

QDateEdit* casellaData(const char* nome, QWidget* parent) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(nome));
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    return d;
}

} // namespace

// Loads no data and leaves the period unset: ImpostaPeriodo is virtual, and a call from here would
// not reach the derived class. The default seed is the clock in milliseconds, cut to 32 bits.
FrmStampa::FrmStampa(ValoriEstensione& valori, const QString& titolo, QWidget* parent)
    : QDialog(parent)
    , valori_(valori)
    , titolo_(titolo)
    , modulo_(valori)
    , seme_([] { return quint32(QDateTime::currentMSecsSinceEpoch()); }) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(Larghezza / TwipsPerPixel, Altezza / TwipsPerPixel);

    auto pulsante = [this](const char* nome, const char* testo) {
        auto* b = new QPushButton(QString::fromUtf8(testo), this);
        b->setObjectName(QString::fromLatin1(nome));
        // Buttons in a QDialog are auto-default unless told otherwise; without this, Enter in a
        // date box could set off one of the actions.
        b->setAutoDefault(false);
        return b;
    };

    tab1_ = new QTabWidget(this);
    tab1_->setObjectName(QStringLiteral("Tab1"));
    auto* pagina = new QWidget;
    tab1_->addTab(pagina, QStringLiteral("Parametri &Stampa"));

    frame1_ = new QGroupBox(QStringLiteral("Filtro stampa"), pagina);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    txtDaData_ = casellaData("txtDaData", frame1_);
    txtAData_ = casellaData("txtAData", frame1_);
    auto* periodo = new QHBoxLayout(frame1_);
    periodo->addWidget(new QLabel(QStringLiteral("Data: dal "), frame1_));
    periodo->addWidget(txtDaData_);
    periodo->addWidget(new QLabel(QStringLiteral("al"), frame1_));
    periodo->addWidget(txtAData_);
    periodo->addStretch();

    pers_ = new QTabWidget(pagina);
    pers_->setObjectName(QStringLiteral("Pers"));
    // Made without a parent: addTab below gives both lists to pers_, which then deletes them.
    list1_ = new QListWidget;
    list1_->setObjectName(QStringLiteral("List1"));
    list2_ = new QListWidget;
    list2_->setObjectName(QStringLiteral("List2"));
    pers_->addTab(list1_, QStringLiteral("Stampe Base"));
    pers_->addTab(list2_, QStringLiteral("Personalizzate"));

    auto* colonna = new QVBoxLayout(pagina);
    colonna->addWidget(frame1_);
    colonna->addWidget(pers_, 1);

    cmdAzzera_ = pulsante("CmdAzzera", "&Azzera Filtro");
    cmdExportExcel_ = pulsante("CmdExportExcel", "&Excel");
    cmdXls_ = pulsante("CmdXls", "&Word");
    cmdPdf_ = pulsante("CmdPdf", "&PDF");
    cmdStampa_ = pulsante("CmdStampa", "&Stampa");
    cmdChiudi_ = pulsante("CmdChiudi", "&Chiudi");
    auto* pulsanti = new QHBoxLayout;
    for (QPushButton* b : {cmdAzzera_, cmdExportExcel_, cmdXls_, cmdPdf_, cmdStampa_, cmdChiudi_})
        pulsanti->addWidget(b);

    bar1_ = new QProgressBar(this);
    bar1_->setObjectName(QStringLiteral("Bar1"));
    bar1_->setTextVisible(false);

    auto* finestra = new QVBoxLayout(this);
    finestra->addWidget(tab1_, 1);
    finestra->addLayout(pulsanti);
    finestra->addWidget(bar1_);

    // ImpostaPeriodo can throw, and an exception must not leave a Qt slot, so this call is wrapped
    // here. Stampa and Esporta wrap themselves.
    connect(cmdAzzera_, &QPushButton::clicked, this, [this] { esegui([this] { ImpostaPeriodo(); }); });
    connect(cmdStampa_, &QPushButton::clicked, this, [this] { Stampa(); });
    connect(cmdExportExcel_, &QPushButton::clicked, this, [this] { Esporta(Formato::Excel); });
    connect(cmdXls_, &QPushButton::clicked, this, [this] { Esporta(Formato::Word); });
    connect(cmdPdf_, &QPushButton::clicked, this, [this] { Esporta(Formato::Pdf); });
    // Esc rejects the dialog, which closes it as "&Chiudi" does.
    connect(cmdChiudi_, &QPushButton::clicked, this, &QDialog::reject);

    timer1_ = new TimerChiusura(this, valori_.Applicazione.data(), [this] { valori_.InModifica = false; });
}

FrmStampa::~FrmStampa() = default;

// Runs outside esegui, so a failure passes through to apri, which deletes the dialog. The print
// code is copied before the lists are read from it, so that lists and file names keep the same
// code even if valori_ changes later.
void FrmStampa::Carica() {
    setWindowTitle(QStringLiteral("..:: ") + titolo_ + QStringLiteral(" ::.."));
    Centra(this);
    codiceStampa_ = valori_.CodiceStampa;
    modulo_.CaricaElencoStampe(codiceStampa_, list1_, list2_);
    tab1_->setCurrentIndex(0);
    ImpostaPeriodo();
}

// Since the action is a lambda, a return inside it just ends the action quietly; that is how
// Stampa and Esporta stop when nothing is selected or there are no rows.
void FrmStampa::esegui(const std::function<void()>& azione) {
    try {
        azione();
    } catch (const std::exception& e) {
        ui::msgBoxFrom(valori_.libreria, descrizione(e), ui::OkOnly);
    }
}

// Only a result of exactly 0 counts as nothing to print; any other value lets the action go on.
bool FrmStampa::prepara(const QString& percorsoTemplate) {
    if (ElaboraStampa(percorsoTemplate) != 0)
        return true;
    ui::msgBox(QStringLiteral("Nessun dato da stampare"), ui::OkOnly | ui::Information,
               QStringLiteral("TivLudora"));
    return false;
}

// Call it only after prepara has succeeded: the report is pointed at the current work copy, and
// ElaboraStampa is what creates and fills that copy.
std::unique_ptr<report::Report> FrmStampa::apriReport() {
    auto report = report::Report::open(modulo_.PercorsoReport(list1_, list2_, pers_));
    report->setDatabase(modStampaProj(valori_.libreria).copiaLavoro());
    return report;
}

void FrmStampa::Stampa() {
    esegui([this] {
        if (!modulo_.VerificaSelezioneStampa(list1_, list2_, pers_))
            return;
        const QString modello = modulo_.PercorsoDatabaseStampa(list1_, list2_, pers_);
        if (!prepara(modello))
            return;
        // Held as a shared pointer because the viewer takes a share of the report when it is
        // handed over.
        std::shared_ptr<report::Report> report = apriReport();
        report->setTitle(modulo_.DescrizioneStampa(list1_, list2_, pers_));
        FrmAnteprima* anteprima = FrmAnteprima::istanza(valori_);
        anteprima->AnteprimaReport(report);
        // Blocks until the preview is closed. The window deletes itself on closing, so anteprima
        // must not be used after this line.
        anteprima->exec();
    });
}

void FrmStampa::Esporta(Formato formato) {
    esegui([&] {
        if (!modulo_.VerificaSelezioneStampa(list1_, list2_, pers_))
            return;
        // Seeded anew for each export, so a fixed seed set through setSeme draws the same number
        // each time. bounded(1000) below yields 0 to 999.
        QRandomGenerator generatore(seme_());
        if (!prepara(modulo_.PercorsoDatabaseStampa(list1_, list2_, pers_)))
            return;
        const Esportazione e = esportazione(formato);
        // Without an application object the path stays empty, and the export folder is then
        // resolved from that empty path.
        const QString percorso = valori_.app() ? valori_.app()->Percorso() : QString();
        // Found without regard to case; made with these spellings when missing. A folder that cannot be
        // made makes the export fail, which reports it.
        const QString esporta = sys::resolvePath(percorso, QStringLiteral("export/"));
        // The parent folder comes first, because the folder of the format is resolved and made
        // inside it.
        sys::makeFolder(esporta);
        const QString cartella = sys::resolvePath(esporta, QString::fromLatin1(e.cartella) + u'/');
        sys::makeFolder(cartella);

        std::unique_ptr<report::Report> report = apriReport();
        // The drawn number, or the next free one above it: an export never replaces an earlier file.
        const QString file = sys::nextFreeFile(cartella, codiceStampa_, generatore.bounded(1000),
                                               QString::fromLatin1(e.estensione));
        const QString titolo = modulo_.DescrizioneStampa(list1_, list2_, pers_);
        switch (formato) {
        case Formato::Excel:
            modulo_.EsportaExcel(*report, file, titolo);
            break;
        case Formato::Word:
            modulo_.EsportaWord(*report, file, titolo);
            break;
        case Formato::Pdf:
            modulo_.EsportaPdf(*report, file, titolo);
            break;
        }
        // Destroys the report before another program opens the file, so that whatever the report
        // still holds is let go first.
        report.reset();
        sys::Processes::openDocument(file, percorso);
    });
}

} // namespace tiv::toolkit
