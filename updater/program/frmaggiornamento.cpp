/*
 * Builds the wizard window in code, loads its settings and carries the user through three pages.
 * guida_.Passo holds the current page, and Visualizza turns it into visibility. CmdAvanti_Click is
 * the forward step for both the button and the download code, which calls it by name: reaching
 * page 1 starts the update, and once the button reads "Fine" it runs the closing steps and ends.
 * Object names are a contract here, because the other classes find labels, lists and buttons
 * through them. The "Fine" step, closing the window and a failed structure update meet in termina,
 * which emits finito once.
 */
#include "updater/program/frmaggiornamento.h"

#include "platform/sys/error.h"
#include "platform/ui/caption.h"
#include "platform/ui/messages.h"
#include "platform/ui/twips.h"
#include "updater/core/avvio.h"
#include "updater/program/frmproxy.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPolygonF>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>

namespace tiv::updara {

namespace {

// Position and size come in twips and are converted by ui::pixels. The parent owns the label, so
// callers may drop the returned pointer; the object name is how other classes find it again, and
// renaming one breaks their findChild lookup without a compile error.
QLabel* etichetta(QWidget* padre, const char* nome, const QString& testo, QRect twips,
                  bool grassetto = false) {
    auto* l = new QLabel(padre);
    l->setObjectName(QString::fromLatin1(nome));
    ui::setCaption(l, testo);
    l->setGeometry(ui::pixels(twips.x(), twips.y(), twips.width(), twips.height()));
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (grassetto) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

// Works in twips and leaves ownership to the parent, as etichetta does. The caller connects the
// button, or leaves it to whoever finds it by name.
QPushButton* bottone(QWidget* padre, const char* nome, const QString& testo, QRect twips) {
    auto* b = new QPushButton(padre);
    b->setObjectName(QString::fromLatin1(nome));
    ui::setCaption(b, testo);
    b->setGeometry(ui::pixels(twips.x(), twips.y(), twips.width(), twips.height()));
    b->setAutoDefault(false);
    return b;
}

QWidget* posto(QWidget* w, QRect twips) {
    w->setGeometry(ui::pixels(twips.x(), twips.y(), twips.width(), twips.height()));
    return w;
}

// The welcome page's picture: a globe with the arrow of a download in front of it.
QPixmap figura() {
    // Drawn in pixels on a fixed canvas, not in twips; the label that shows it centres the picture
    // and does not scale it.
    QPixmap px(80, 80);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 70, 130), 2));
    p.setBrush(QColor(90, 160, 220));
    p.drawEllipse(QRectF(6, 6, 60, 60));
    p.setBrush(Qt::NoBrush);
    // A narrower ellipse around the same centre gives the meridians: 22 + 14 and 6 + 30 both put
    // the centre at x = 36.
    p.drawEllipse(QRectF(22, 6, 28, 60));
    // The equator lies at y = 36 and the two parallels 15 above and below it. At that height a
    // circle of radius 30 is about 26 wide on each side of the centre, so lines from 11 to 61 end
    // just inside the edge.
    p.drawLine(QPointF(6, 36), QPointF(66, 36));
    p.drawLine(QPointF(11, 21), QPointF(61, 21));
    p.drawLine(QPointF(11, 51), QPointF(61, 51));
    p.setPen(QPen(QColor(40, 120, 40), 1));
    p.setBrush(QColor(80, 190, 80));
    // The shaft runs from x 56 to 68 down to y 56, where the head widens to 48 and 76 and closes
    // in the tip at (62, 74). Drawn last, so that it covers the globe.
    p.drawPolygon(QPolygonF({QPointF(56, 38), QPointF(68, 38), QPointF(68, 56), QPointF(76, 56),
                             QPointF(62, 74), QPointF(48, 56), QPointF(56, 56)}));
    return px;
}

const QString AvvisoRegistro = QStringLiteral(
    "Attenzione!! l'utente non è abilitato a leggere il registro del sistema!\rNon è garantito il "
    "funzionamento del programma se non vengono abilitate queste funzioni di accesso al registro "
    "di sistema.");

} // namespace

FrmAggiornamento::FrmAggiornamento(const QString& versione, Registro& registro, const FabbricaCatena& catena,
                                   QWidget* parent)
    : QWidget(parent)
    , versione_(versione)
    , registro_(registro) {
    // The controls must exist before the factory runs, since it receives this window and may look
    // them up. It also receives guida_, so window and chain work on the same state.
    disegna();
    if (catena)
        catena_ = catena(*this, guida_);
    // With no factory, or one that returns null, a plain Catena stands in. The slots below can
    // therefore use catena_ without testing it.
    if (!catena_)
        catena_ = std::make_unique<Catena>();
    carica();
}

FrmAggiornamento::~FrmAggiornamento() = default;

// Creates the controls, their names and their connections, and runs once, before anything reads a
// member pointer. Controls are children of the window or of a page and are deleted with it, so the
// raw pointers in the members own nothing.
void FrmAggiornamento::disegna() {
    setObjectName(QStringLiteral("FrmAggiornamento"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The inner area; the working controls of the download lie beyond its right edge.
    setFixedSize(ui::pixels(7845), ui::pixels(4920));

    const QStyle* stile = style();
    // The keys are looked up again with value(), 17 for the list header and 5 for the module row.
    // A key not filled here would give an empty icon, not an error.
    ImageList1_[5] = stile->standardIcon(QStyle::SP_ComputerIcon);
    ImageList1_[17] = stile->standardIcon(QStyle::SP_FileDialogDetailedView);

    // The three pages lie on top of each other in the same rectangle and start hidden; Visualizza
    // shows one of them. Their height of 4215 ends above the wizard's buttons, which start at 4500
    // and so stay visible on each page.
    for (int i = 0; i < 3; ++i) {
        pagine_[i] = new QWidget(this);
        pagine_[i]->setObjectName(QStringLiteral("Pagina(%1)").arg(i));
        posto(pagine_[i], {0, 0, 7800, 4215});
        pagine_[i]->hide();
    }

    // Welcome.
    QWidget* p = pagine_[0];
    auto* immagine = new QLabel(p);
    immagine->setObjectName(QStringLiteral("Image1"));
    immagine->setPixmap(figura());
    immagine->setAlignment(Qt::AlignCenter);
    posto(immagine, {120, 120, 1335, 1335});
    etichetta(p, "Label1", QStringLiteral("Benvenuto nella procedura di aggiornamento automatico."),
              {1560, 180, 6120, 300}, true);
    etichetta(p, "Label2",
              QStringLiteral(
                  "Questa procedura utilizza Internet per ottenere gli aggiornamenti. Sceglere configura "
                  "per impostare i parametri di connessione"),
              {1560, 600, 6120, 480});
    etichetta(p, "Label3", QStringLiteral("Fare click su Avanti per iniziare la procedura di aggiornamento"),
              {1560, 1140, 6120, 300});
    etichetta(p, "Label4", QStringLiteral("I seguenti moduli risultano al momento installati."),
              {120, 1620, 7560, 255});
    ListaModuli_ = new QTreeWidget(p);
    ListaModuli_->setObjectName(QStringLiteral("ListaModuli"));
    ListaModuli_->setRootIsDecorated(false);
    ListaModuli_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Without the stretch the columns keep the widths set in carica. Their 2500 + 6900 = 9400
    // twips exceed the list's 7560, which is what brings up the horizontal scroll bar.
    ListaModuli_->header()->setStretchLastSection(false);
    posto(ListaModuli_, {120, 1920, 7560, 1575});
    connect(bottone(p, "CmdConfigura", QStringLiteral("Configura"), {120, 3660, 1695, 420}),
            &QPushButton::clicked, this, &FrmAggiornamento::CmdConfigura_Click);
    connect(bottone(p, "Command1", QStringLiteral("INFO: Avast Antivirus!!"), {5325, 3660, 2355, 420}),
            &QPushButton::clicked, this, &FrmAggiornamento::Command1_Click);

    // Download.
    p = pagine_[1];
    auto* fProgress = new QGroupBox(QStringLiteral("Stato di Avanzamento"), p);
    fProgress->setObjectName(QStringLiteral("FProgress"));
    posto(fProgress, {120, 60, 7560, 1980});
    auto* picture1 = new QLabel(fProgress);
    picture1->setObjectName(QStringLiteral("Picture1"));
    picture1->setFrameShape(QFrame::Panel);
    picture1->setFrameShadow(QFrame::Sunken);
    picture1->setAutoFillBackground(true);
    picture1->setBackgroundRole(QPalette::Base);
    posto(picture1, {240, 330, 7080, 375});
    // Each row gives the caption's name and text, the name of the value label beside it, and the
    // position of the pair. The value labels start empty and are filled by name during the
    // download.
    const std::tuple<const char*, const char*, const char*, int, int> valori[] = {
        {"Label5", "Dimensione :", "lblTaille", 240, 900},
        {"Label6", "Scaricato :", "lblRecu", 240, 1230},
        {"Label7", "Velocita I :", "lblVitesse", 240, 1560},
        {"Label8", "Velocita M :", "lblVitesseM", 3840, 900},
        {"Label9", "T. Trascorso :", "lblTpasse", 3840, 1230},
        {"Label10", "T. Rimanente :", "lblTRestant", 3840, 1560}};
    // The value starts 1380 to the right of its caption. In the left column that is 240 + 1380 =
    // 1620, ending at 3660, clear of the right column at 3840; there the value ends at 7260,
    // inside the box of 7560.
    for (const auto& [nome, testo, valore, x, y] : valori) {
        etichetta(fProgress, nome, QString::fromLatin1(testo), {x, y, 1320, 255});
        etichetta(fProgress, valore, QString(), {x + 1380, y, 2040, 255});
    }
    auto* frame1 = new QGroupBox(QStringLiteral("Avanzamento"), p);
    frame1->setObjectName(QStringLiteral("Frame1"));
    posto(frame1, {120, 2160, 7560, 1980});
    auto* bar1 = new QProgressBar(frame1);
    bar1->setObjectName(QStringLiteral("Bar1"));
    // This range is a starting point. The download steps find the bar by name and set a new
    // maximum for the comparison and again for the number of files.
    bar1->setRange(0, 100);
    bar1->setValue(0);
    bar1->setTextVisible(false);
    posto(bar1, {240, 330, 7080, 300});
    // The position in this array is the stage number in the label name Ls1(n). PassiLista turns 0,
    // 1 and 2 bold and FineAggiornamento turns 3 bold, so a changed order would mark the wrong
    // stage.
    const char* const fasi[] = {"Connessione a internet in corso", "Verifica Aggiornamenti disponibili",
                                "Scaricamento Aggiornamenti", "Chiusura Sessione"};
    for (int i = 0; i < 4; ++i) {
        // The name is left empty and set on the next line, because it carries the index. The rows
        // start at 780, 1065, 1350 and 1635; the last ends at 1890, inside the frame of 1980.
        QLabel* l = etichetta(frame1, "", QString::fromLatin1(fasi[i]), {480, 780 + i * 285, 6840, 255});
        l->setObjectName(QStringLiteral("Ls1(%1)").arg(i));
    }

    // Final.
    p = pagine_[2];
    etichetta(p, "Label11", QStringLiteral("Grazie per aver utilizzato la procedura di Aggiornamento"),
              {120, 180, 7560, 300}, true);
    etichetta(
        p, "Label12",
        QStringLiteral("Un Uso continuativo consente di essere sempre aggiornati con le nuove normative "
                       "vigenti, oltre alle nuove funzionalità del programma stesso. Ricorda di effettuare "
                       "l'aggiornamento periodicamente."),
        {120, 600, 7560, 720});
    QLabel* azienda = etichetta(p, "Label13", QStringLiteral("&Azienda:"), {120, 1500, 3000, 255});
    auto* cmbazienda = new QListWidget(p);
    cmbazienda->setObjectName(QStringLiteral("Cmbazienda"));
    posto(cmbazienda, {120, 1800, 3000, 2235});
    // The buddy makes the access key of the label move the focus to the list, as a label takes no
    // focus itself.
    azienda->setBuddy(cmbazienda);
    connect(bottone(p, "CmdAggiorna", QStringLiteral("Aggiorna Database"), {3360, 1800, 2055, 420}),
            &QPushButton::clicked, this, &FrmAggiornamento::CmdAggiorna_Click);

    CmdIndietro_ = bottone(this, "CmdIndietro", QStringLiteral("<- Indietro"), {3720, 4500, 1275, 375});
    CmdIndietro_->setEnabled(false);
    CmdAvanti_ = bottone(this, "CmdAvanti", QStringLiteral("Avanti ->"), {5055, 4500, 1275, 375});
    CmdAnnulla_ = bottone(this, "CmdAnnulla", QStringLiteral("&Annulla"), {6450, 4500, 1275, 375});
    connect(CmdIndietro_, &QPushButton::clicked, this, &FrmAggiornamento::CmdIndietro_Click);
    connect(CmdAvanti_, &QPushButton::clicked, this, &FrmAggiornamento::CmdAvanti_Click);
    // Cancelling goes through close, so the button and the window's frame share closeEvent and the
    // same way out.
    connect(CmdAnnulla_, &QPushButton::clicked, this, &FrmAggiornamento::close);

    // The working controls of the download, right of the inner area.
    auto* textUrl = new QLineEdit(this);
    textUrl->setObjectName(QStringLiteral("TextUrl"));
    posto(textUrl, {8040, 120, 3855, 285});
    // Neither this button nor CmdStop is connected here. PassiLista finds this one by name and
    // clicks it from code to start fetching the list.
    bottone(this, "CmdScaricaFile", QStringLiteral("Scarica"), {8040, 480, 1215, 375});
    bottone(this, "CmdStop", QStringLiteral("&Stop"), {9360, 480, 1215, 375})->setEnabled(false);
    connect(bottone(this, "CmDInterrompi", QStringLiteral("Interrompi"), {10680, 480, 1215, 375}),
            &QPushButton::clicked, this, &FrmAggiornamento::CmDInterrompi_Click);
    // List1 takes the rows of the server's list, List2 the local files and List3 the rows to
    // download. They stand at x = 7980, 9300 and 10620, beyond the inner width of 7845.
    for (int i = 1; i <= 3; ++i) {
        auto* lista = new QListWidget(this);
        lista->setObjectName(QStringLiteral("List%1").arg(i));
        posto(lista, {7980 + (i - 1) * 1320, 960, 1215, 3315});
    }
    // Both timers are created and given their interval, 1000 and 10 milliseconds, but not started
    // here.
    Timer_Seconde_ = new QTimer(this);
    Timer_Seconde_->setObjectName(QStringLiteral("Timer_Seconde"));
    Timer_Seconde_->setInterval(1000);
    Timer_Percent_ = new QTimer(this);
    Timer_Percent_->setObjectName(QStringLiteral("Timer_Percent"));
    Timer_Percent_->setInterval(10);
}

// Loads the window in numbered steps. fase holds the step reached, so that the error box can name
// it: an exception from ui::centre is reported as step 4. After such an error the module list and
// the call for the temp folder are skipped, but the window still exists.
void FrmAggiornamento::carica() {
    int fase = 0;
    try {
        fase = 1;
        guida_.ModoScaricamento = 0;
        setWindowTitle(titoloGuida(canaleTest(registro_), versione_));

        fase = 2;
        // The values stay in force for the run until the proxy dialog changes them.
        for (qsizetype i = leggiProxy(registro_, stato()).size(); i > 0; --i)
            ui::msgBox(AvvisoRegistro, ui::Exclamation);

        fase = 3;
        ListaModuli_->clear();
        ListaModuli_->setColumnCount(2);
        auto* intestazione = new QTreeWidgetItem;
        intestazione->setText(0, QStringLiteral("Modulo"));
        intestazione->setIcon(0, ImageList1_.value(17));
        intestazione->setText(1, QStringLiteral("Descrizione"));
        ListaModuli_->setHeaderItem(intestazione);
        ListaModuli_->setColumnWidth(0, ui::pixels(2500));
        ListaModuli_->setColumnWidth(1, ui::pixels(6900));
        guida_.LimiteSecondi = 60;

        fase = 4;
        ui::centre(this);

        fase = 5;
        Visualizza();
    } catch (const std::exception& e) {
        // An Error brings its own number and description; another exception is shown with the
        // general automation number and its what() text.
        const auto* errore = dynamic_cast<const Error*>(&e);
        ui::msgBox(QStringLiteral("errore nel load Form %1\r%2 - %3")
                       .arg(fase)
                       .arg(errore ? errore->number() : err::Automation)
                       .arg(errore ? errore->description() : QString::fromLocal8Bit(e.what())));
        return;
    }
    // Stands in its own block, so that a failure to fill the list is reported and the call for the
    // temp folder below still takes place.
    try {
        CaricaListaModuli();
    } catch (const std::exception& e) {
        ui::msgBox(QString::fromLocal8Bit(e.what()));
    }
    cartellaTemp(stato().PercorsoInstallazione);
}

void FrmAggiornamento::CaricaListaModuli() {
    // Clearing a QTreeWidget removes its rows and leaves the header set in carica. The new item is
    // built with the tree as parent, which both adds it and hands over ownership.
    ListaModuli_->clear();
    auto* riga = new QTreeWidgetItem(ListaModuli_);
    riga->setData(0, Qt::UserRole, QStringLiteral("S"));
    riga->setText(0, QStringLiteral("Ludora"));
    riga->setIcon(0, ImageList1_.value(5));
    riga->setText(1, QStringLiteral("Gestione Centralizzata Ludora"));
    riga->setCheckState(0, Qt::Checked);
}

// Works from Passo alone, so it must be called after each change of it. A value outside 0 to 2
// would hide all three pages.
void FrmAggiornamento::Visualizza() {
    for (int i = 0; i < 3; ++i)
        pagine_[i]->setVisible(i == guida_.Passo);
}

void FrmAggiornamento::CmdAvanti_Click() {
    // The caption is the state that tells stepping from ending, so changing the button's text
    // changes what a click does. From the welcome page, the first call makes Passo 1 and starts
    // the update, the second makes it 2 and writes "Fine", and the third comes in here.
    if (CmdAvanti_->text().compare(QLatin1String("Fine"), Qt::CaseInsensitive) == 0) {
        // Every closing step ignores its own failure; the program then ends.
        try {
            catena_->PassiFine();
        } catch (const std::exception&) {
        }
        try {
            VerificaDatabase();
        } catch (const std::exception&) {
        }
        termina();
        return;
    }
    CmdIndietro_->setEnabled(true);
    ++guida_.Passo;
    // Passo is held at 2, the last page. There is no way back from it: the update has been through
    // its course, and the back button goes off.
    if (guida_.Passo >= 2) {
        ui::setCaption(CmdAvanti_, QStringLiteral("Fine"));
        CmdIndietro_->setEnabled(false);
        guida_.Passo = 2;
    }
    Visualizza();
    // Comes last because the download chain itself calls CmdAvanti_Click when it has finished.
    // Page and buttons must be settled before that second step can arrive.
    if (guida_.Passo == 1)
        AggiornaProgramma();
}

void FrmAggiornamento::CmdIndietro_Click() {
    // Restoring the caption matters beyond its look, as the next forward click would otherwise be
    // taken for "Fine".
    ui::setCaption(CmdAvanti_, QStringLiteral("Avanti ->"));
    --guida_.Passo;
    // Back on the welcome page there is nothing earlier to show. The forward button is switched on
    // again because the list comparison switches it off while it works.
    if (guida_.Passo < 1) {
        CmdIndietro_->setEnabled(false);
        CmdAvanti_->setEnabled(true);
    }
    Visualizza();
}

void FrmAggiornamento::AggiornaProgramma() {
    catena_->AggiornaProgramma();
}

// Exceptions pass through to the caller, and the two callers differ: the "Fine" step swallows
// them, while CmdAggiorna_Click shows them and ends the program.
void FrmAggiornamento::VerificaDatabase() {
    catena_->VerificaDatabase();
}

void FrmAggiornamento::CmdConfigura_Click() {
    // The dialog deletes itself on closing, and the QPointer then becomes null by itself. The next
    // click therefore builds a new dialog that reads the stored values again, while a click with
    // the dialog open just brings it to the front.
    if (!proxy_) {
        proxy_ = new FrmProxy(registro_, this);
        proxy_->setAttribute(Qt::WA_DeleteOnClose);
    }
    proxy_->show();
    proxy_->raise();
    proxy_->activateWindow();
}

void FrmAggiornamento::Command1_Click() {
    ui::msgBox(QStringLiteral("Attenzione!!! In caso di antivirus Avast cliccare sulla 'a' presente sulla "
                              "taskbar andare su protezione "
                              "standard, personalizza, 'Analizzatore (avanzato)' e deselezionare controllare "
                              "nuovi file o modificati. "
                              "Questo permette di scaricare correttamente gli aggiornamenti del programma."));
}

void FrmAggiornamento::CmdAggiorna_Click() {
    // An error that stops the structure update is reported, and the program ends.
    try {
        // When this succeeds the window stays on its final page, so the user can look at the list
        // and still press "Fine".
        VerificaDatabase();
    } catch (const std::exception& e) {
        const auto* errore = dynamic_cast<const Error*>(&e);
        ui::msgBox(QStringLiteral("%1 - %2")
                       .arg(errore ? errore->number() : err::Automation)
                       .arg(errore ? errore->description() : QString::fromLocal8Bit(e.what())));
        termina();
    }
}

void FrmAggiornamento::CmDInterrompi_Click() {
    // Closes the connection and stops the timers, but leaves Passo and the page as they are; the
    // wizard itself is not ended.
    catena_->ChiudiConnessione();
    Timer_Seconde_->stop();
    Timer_Percent_->stop();
    ui::msgBox(QStringLiteral("Download interrotto."));
}

void FrmAggiornamento::termina() {
    // Several paths can lead here for the same window, for example "Fine" and a later close event.
    // The flag is set before the proxy dialog is closed and the window hidden, so a nested or
    // repeated call returns at once and finito is emitted a single time.
    if (finito_)
        return;
    finito_ = true;
    if (proxy_)
        proxy_->close();
    hide();
    // Hiding the window does not end the program, since main switches off quitting on the last
    // closed window. This signal is what reports the end, with status 0 on each path.
    emit finito(0);
}

void FrmAggiornamento::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e);
    termina();
}

void FrmAggiornamento::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The page pointers are null until disegna fills them, hence the test. The pages have a fixed
    // size, so a resize only puts them back at the corner.
    for (QWidget* pagina : pagine_)
        if (pagina)
            pagina->move(0, 0);
}

} // namespace tiv::updara
