/*
 * Forms the collector's main window and ties the terminal driver, the import and the export
 * together. The constructor sets up the import chain (tick_, importazioneDati_, richieste_), then
 * the widgets, and last the driver, whose requests go to richieste_. carica has to follow to give
 * the driver its configuration file and show the starting texts. The round's counters and the
 * movements option live in the shared Globali. The window can end through closeEvent, which shuts
 * down in steps, or through the menu, which ends the program directly.
 */
#include "collector/shell/frmmain.h"

#include "appobject/applicazione.h"
#include "collector/link/kembdrvlite.h"
#include "collector/link/messaggi.h"
#include "collector/link/scambio.h"
#include "collector/shell/frmconfigura.h"
#include "collector/shell/globali.h"
#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "platform/sys/runtime.h"
#include "platform/ui/twips.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>
#include <unistd.h>

namespace tiv::collector {

namespace {

// The terminal data files the manual import copies, in this order.
const char* const FileDati[] = {"reg.s",     "scaams.s",   "incasso.s",  "dettagli.s",
                                "noteinc.s", "contamon.s", "furgones.s", "acconti.s"};
// The driver's image files of a terminal, one per archive.
const char* const FileImmagine[] = {"altrigio", "automez", "codici",   "furgone",  "giochi",
                                    "giro",     "locali",  "locdati",  "locitta",  "locnome",
                                    "noteloc",  "operat",  "posgioco", "schedini", "tasse"};

QPushButton* pulsante(const QString& testo, const char* nome, QWidget* parent) {
    auto* b = new QPushButton(testo, parent);
    b->setObjectName(QLatin1String(nome));
    return b;
}

QLineEdit* casella(const QString& testo, const char* nome, QWidget* parent) {
    auto* e = new QLineEdit(testo, parent);
    e->setObjectName(QLatin1String(nome));
    return e;
}

} // namespace

// The macro has to expand to a string literal, because QStringLiteral accepts nothing else.
QString versioneCollettore() {
    return QStringLiteral(TIV_COLLETTORE_VERSIONE);
}

// Members are initialised in the order the class declares them, whatever the order written here.
// importazioneDati_ takes tick_ and richieste_ takes importazioneDati_, so the declarations must
// keep that sequence. The application object is read from the globals at this point and therefore
// has to be set before the window is made.
frmMain::frmMain(const QString& cartella, Globali& globali, DriverKemb::Opzioni opzioni, QWidget* parent)
    : QWidget(parent)
    , cartella_(cartella)
    , globali_(globali)
    , orologio_(opzioni.orologio)
    , termina_(opzioni.termina)
    , tick_(ambienteTick(opzioni.cartella.isEmpty() ? cartella : opzioni.cartella, opzioni.orologio))
    , importazioneDati_(
          tick_,
          {CicloRaccolta{globali.TerminaliAttesi, globali.TerminaliImportati, globali.DatiTerminaleRicevuti,
                         globali.ArchiviAggiornati},
           globali.SecondiAttesa, globali.EsportazioneEseguita},
          ambienteImportazione(opzioni.cartella.isEmpty() ? cartella : opzioni.cartella, opzioni.orologio))
    , richieste_(*this, importazioneDati_,
                 CicloRaccolta{globali.TerminaliAttesi, globali.TerminaliImportati,
                               globali.DatiTerminaleRicevuti, globali.ArchiviAggiornati},
                 opzioni.orologio) {
    // registra and carica call orologio_ without a test, so an empty one gets the default clock.
    if (!orologio_)
        orologio_ = [] { return sys::Clock::now(); };
    if (!termina_)
        termina_ = [](int codice) {
            // _exit does not flush stdio, so pending output is written first.
            std::fflush(nullptr);
            ::_exit(codice);
        };
    // A cancelled dialog returns an empty name, which CmdImport_Click takes as no choice. As the
    // chooser is a replaceable function, a substitute must keep to that.
    sceltaFile_ = [this] { return QFileDialog::getOpenFileName(this); };
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Kemb Tivora {Ludora}"));
    resize(ui::pixels(10515), ui::pixels(6675) - 30);

    auto* layout = new QVBoxLayout(this);
    menu_ = new QMenuBar(this);
    QMenu* file = menu_->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("MenuFile"));
    QAction* parametri = file->addAction(QStringLiteral("Parametri"));
    parametri->setObjectName(QStringLiteral("MenuParametri"));
    connect(parametri, &QAction::triggered, this, &frmMain::MenuParametri_Click);
    file->addSeparator();
    QAction* chiudi = file->addAction(QStringLiteral("Chiudi"));
    chiudi->setObjectName(QStringLiteral("menuChiudi"));
    connect(chiudi, &QAction::triggered, this, &frmMain::menuChiudi_Click);
    QAction* info = menu_->addAction(QStringLiteral("?"));
    info->setObjectName(QStringLiteral("MenuInfo"));
    connect(info, &QAction::triggered, this, &frmMain::MenuInfo_Click);
    layout->setMenuBar(menu_);

    auto* frame1 = new QGroupBox(QStringLiteral("Messaggi Diagnostici"), this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto* interno = new QVBoxLayout(frame1);
    text1_ = new QPlainTextEdit(frame1);
    text1_->setObjectName(QStringLiteral("Text1"));
    QFont courier = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The font families are tried in order: Courier first, then the system's fixed-width font
    // where Courier is not installed.
    courier.setFamilies({QStringLiteral("Courier"), courier.family()});
    courier.setStyleHint(QFont::TypeWriter);
    courier.setPointSizeF(9.75);
    text1_->setFont(courier);
    interno->addWidget(text1_);
    layout->addWidget(frame1, 1);

    auto* righe = new QHBoxLayout;
    msg_ = casella(QStringLiteral("Messages"), "Msg", this);
    answer_ = casella(QStringLiteral("Answers"), "Answer", this);
    righe->addWidget(msg_);
    righe->addWidget(answer_);
    layout->addLayout(righe);

    auto* comandi = new QHBoxLayout;
    auto* cmdExit = pulsante(QStringLiteral("E&xit"), "cmdExit", this);
    // Exit and Esc close the window and so pass through closeEvent, unlike the menu's Chiudi.
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    cmdDriver_ = pulsante(QStringLiteral("Mostra &Driver"), "cmdDriver", this);
    cmdDriver_->setDefault(true);
    connect(cmdDriver_, &QPushButton::clicked, this, &frmMain::mostraNascondiDriver);
    auto* cmdImport = pulsante(QStringLiteral("Import"), "CmdImport", this);
    connect(cmdImport, &QPushButton::clicked, this, &frmMain::CmdImport_Click);
    text2_ = casella(QStringLiteral("0"), "Text2", this);
    text2_->setMaximumWidth(ui::pixels(500));
    auto* cmdPulisci = pulsante(QStringLiteral("Pulisci Immagine terminale"), "CmdPulisci", this);
    connect(cmdPulisci, &QPushButton::clicked, this, &frmMain::CmdPulisci_Click);
    text3_ = casella(QStringLiteral("0"), "Text3", this);
    text3_->setMaximumWidth(ui::pixels(500));
    auto* command1 = pulsante(QStringLiteral("..."), "Command1", this);
    connect(command1, &QPushButton::clicked, this, &frmMain::Command1_Click);
    command1->setMaximumWidth(ui::pixels(500));
    status_ = casella(QStringLiteral("Server:OK"), "Status", this);
    status_->setMinimumWidth(ui::pixels(1800));
    for (QWidget* w : std::initializer_list<QWidget*>{cmdExit, cmdDriver_, cmdImport, text2_, cmdPulisci,
                                                      text3_, command1})
        comandi->addWidget(w);
    comandi->addWidget(status_, 1);
    layout->addLayout(comandi);

    // A folder given in the options takes precedence over the parameter. The initialisers above
    // made the same choice for the import, and writing the result back gives the driver that
    // folder too.
    if (!opzioni.cartella.isEmpty())
        cartella_ = opzioni.cartella;
    opzioni.cartella = cartella_;
    // opzioni is moved from here and must not be read afterwards; the clock and the end function
    // were copied earlier for that reason.
    driver_ = new KembDrvLite(std::move(opzioni));
    // The driver gets only a pointer to richieste_, so it must be gone before that member is
    // destroyed.
    driver_->driver().impostaGestoreRichieste(&richieste_);
    // Esc is "E&xit", the cancel button of the window.
    auto* esc = new QAction(this);
    esc->setShortcut(Qt::Key_Escape);
    connect(esc, &QAction::triggered, this, &QWidget::close);
    // A shortcut works only once its action is added to a widget; being a child of the window is
    // not enough.
    addAction(esc);
    ui::centre(this);
}

void frmMain::impostaMsg(const QString& testo) {
    msg_->setText(testo);
}

void frmMain::impostaAnswer(const QString& testo) {
    answer_->setText(testo);
}

// testo1_ keeps the text exactly as given, since the edit box normalises line ends and would not
// return "\r\n". Moving the cursor to the end scrolls the latest lines into view.
void frmMain::impostaText1(const QString& testo) {
    testo1_ = testo;
    text1_->setPlainText(testo);
    text1_->moveCursor(QTextCursor::End);
}

// Runs while the members are still being initialised: globali_ must already be bound, and
// importazioneDati_ does not exist yet. The functions stored here capture only the window and look
// at its members when called, so none of them may run before construction is over.
TickImportazione::Ambiente frmMain::ambienteTick(const QString& cartella, const Orologio& orologio) {
    TickImportazione::Ambiente a;
    a.app = app::applicazione(globali_.Applicazione);
    a.cartella = cartella;
    a.orologio = orologio;
    a.gestioneSpostamenti = [this] { return globali_.GestioneSpostamenti; };
    // The round is complete once as many terminals are imported as are expected: with 3 expected,
    // from the third on. With 0 expected it is complete from the start.
    a.fineGiro = [this] { return globali_.TerminaliImportati >= globali_.TerminaliAttesi; };
    a.scarico = [this] {
        // There may be no import form at the moment; then there is nothing to notify.
        if (FrmImport* f = importazioneDati_.form())
            f->fineGiro();
    };
    return a;
}

AmbienteImportazione frmMain::ambienteImportazione(const QString& cartella, const Orologio& orologio) {
    AmbienteImportazione a;
    a.cartella = cartella;
    a.orologio = orologio;
    a.esporta = [this] { esporta(); };
    return a;
}

frmMain::~frmMain() {
    // The driver goes first, while richieste_, to which it points, is still alive; the members are
    // destroyed only after this body.
    delete driver_;
}

void frmMain::esporta() {
    // The old export window is destroyed before the new one is built. Assignment alone would
    // construct the second while the first still existed.
    scaricoDati_.reset();
    scaricoDati_ = std::make_unique<FrmScaricoDati>(cartella_, globali_);
    scaricoDati_->move(0, 0);
}

void frmMain::registra(const QString& messaggio, const QString& dettaglio) const {
    try {
        scriviLog(cartella_, orologio_(), messaggio, dettaglio);
    } catch (const Error&) {
        // The application log cannot be written: the window goes on.
    }
}

// The same test by which avvioProgramma returns EsitoAvvio::Remota.
bool frmMain::remota() const {
    return globali_.IndirizzoRemoto.compare(u"IPADDRESS", Qt::CaseInsensitive) == 0;
}

// Meant to run once for each window, since the version is appended to the current title and a
// second call would add it again.
void frmMain::carica() {
    // Relative paths are resolved against the program folder from here on.
    QDir::setCurrent(cartella_);
    // The configuration file is set before mostra is called on the driver.
    driver_->setFileConfigurazione(globali_.fileConfigurazione());
    driver_->mostra();
    impostaText1(QStringLiteral("Avvio del programma: Attesa terminali. Data sistema ") +
                 orologio_().date().toString(QStringLiteral("dd/MM/yyyy")));
    status_->setText(QStringLiteral("Connection Start"));
    msg_->setText(QStringLiteral("."));
    answer_->setText(QStringLiteral("."));
    // Leaves the driver hidden, which matches the caption "Mostra &Driver" that the button has
    // from the start.
    driver_->hide();
    setWindowTitle(windowTitle() + QStringLiteral("  -  Ver ") + versioneCollettore());
}

void frmMain::mostraNascondiDriver() {
    // The caption names what the next click does, so it changes together with the visibility.
    if (driver_->isVisible()) {
        cmdDriver_->setText(QStringLiteral("Mostra &Driver"));
        driver_->hide();
    } else {
        cmdDriver_->setText(QStringLiteral("Nascondi &Driver"));
        driver_->mostra();
    }
}

QString frmMain::terminaleDelFile(const QString& nome) {
    // The terminal number is taken from the extension: "reg.s12" gives "s12", then "12" without
    // the letter, and testoTerminale receives 12. In a name without a dot lastIndexOf returns -1,
    // so the whole name is read from position 0.
    QStringView estensione = QStringView(nome).mid(nome.lastIndexOf(u'.') + 1);
    if (estensione.startsWith(u's', Qt::CaseInsensitive))
        estensione = estensione.mid(1);
    return testoTerminale(static_cast<int>(sys::val(estensione)));
}

void frmMain::CmdImport_Click() {
    const QString nome = sceltaFile_();
    if (nome.isEmpty())
        return;
    // The slash stays on the folder: "/dati/reg.s12" gives "/dati/".
    const QString cartella = nome.left(nome.lastIndexOf(u'/') + 1);
    const QString terminale = terminaleDelFile(nome);
    boxOperatore(cartella + QStringLiteral("\rNumero terminale:") + terminale);
    const QString scambio = cartellaScambio(cartella_);
    // The chosen file only tells the folder and the terminal. All eight kinds of data file of that
    // terminal are looked for there, and missing ones are skipped.
    for (const char* tipo : FileDati) {
        const QString file = QLatin1String(tipo) + terminale;
        const QStringList trovati = fileCorrispondenti(cartella, file);
        if (trovati.isEmpty())
            continue;
        // canonicalFilePath is empty for a file that does not exist, so a first copy passes the
        // comparison below. Without that comparison, a file picked in the exchange folder would be
        // deleted by the remove before it could be copied.
        const QString destinazione = scambio + file;
        // A file chosen in the exchange folder itself is already in place.
        if (QFileInfo(trovati.first()).canonicalFilePath() == QFileInfo(destinazione).canonicalFilePath())
            continue;
        // QFile::copy does not overwrite, so an earlier file of the same name has to go first.
        QFile::remove(destinazione);
        QFile::copy(trovati.first(), destinazione);
    }
    // The import starts even if no file was copied, and runs through the same object that handles
    // the driver's requests.
    richieste_.avviaImportazione(terminale, 0, 0, 0, 0);
}

void frmMain::CmdPulisci_Click() {
    // The second button, No, is preselected, and an answer other than Yes leaves the files alone.
    if (boxOperatore(QStringLiteral("Confermi la cancellazione ?"),
                     ui::YesNo | ui::Question | ui::DefaultButton2) != ui::Yes)
        return;
    const QString terminale = testoTerminale(static_cast<int>(sys::val(text2_->text())));
    const QString scambio = cartellaScambio(cartella_);
    int falliti = 0;
    for (const char* immagine : FileImmagine) {
        const QStringList trovati =
            fileCorrispondenti(scambio, QLatin1String(immagine) + QStringLiteral(".i") + terminale);
        // An image that is not found counts as failed, because there was nothing to delete.
        bool cancellato = !trovati.isEmpty();
        // The removal stands before the &&, so the remaining matches are still deleted after one
        // has failed. One failure is enough to count the whole image as failed.
        for (const QString& f : trovati)
            cancellato = QFile::remove(f) && cancellato;
        if (!cancellato)
            ++falliti;
    }
    // 15 is the number of names in FileImmagine and must change with that list. With 3 images
    // missing the message reports 12; it counts names of the list, not single files.
    boxOperatore(QStringLiteral("Cancellati ") + QString::number(15 - falliti) +
                 QStringLiteral(" file di immagine del terminale ") + text2_->text());
}

void frmMain::Command1_Click() {
    // What the serial readings are is not settled: the question is asked and nothing is deleted.
    boxOperatore(QStringLiteral("Confermi la cancellazione delle letture via seriale?"),
                 ui::YesNo | ui::Question | ui::DefaultButton2);
}

void frmMain::MenuParametri_Click() {
    // The dialog works on the same globals, so a confirmed movements option reaches this window
    // without being passed back.
    FrmConfigura opzioni(globali_, this);
    opzioni.exec();
}

void frmMain::menuChiudi_Click() {
    // The remote mode would drop the collected data without a word.
    if (remota() && boxOperatore(QStringLiteral("Chiudere senza inviare i dati al server remoto?"),
                                 ui::YesNo | ui::Question | ui::DefaultButton2) != ui::Yes)
        return;
    // Ends the program without closeEvent, so with the default function neither the driver's
    // scarica nor the remote send takes place. That is why the remote mode asks first.
    termina_(0);
}

void frmMain::MenuInfo_Click() {
    boxOperatore(QStringLiteral("TivoraRadio.exe  -  Versione ") + versioneCollettore(), ui::Information,
                 QStringLiteral("Info"));
}

void frmMain::closeEvent(QCloseEvent* event) {
    registra(QStringLiteral("Chiusura driver Kemb"));
    driver_->scarica();
    if (remota()) {
        registra(QStringLiteral("Scarico file sxx su server remoto"));
        // The log entry is written in the remote mode even if no send function has been set; the
        // send itself needs one.
        if (invioRemoto_)
            invioRemoto_();
    }
    event->accept();
    // Other windows, such as the export window, may still be open and would keep the event loop
    // running, so the end is requested explicitly, after the remote send has been called.
    QCoreApplication::quit();
}

} // namespace tiv::collector
