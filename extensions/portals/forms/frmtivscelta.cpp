/*
 * Reads the counters of a chosen set of machines through one request on the VLT portal and saves
 * them from the grid. avviaLettura copies the ticked tree nodes into the grid, logs in when
 * Connesso is false and has InserisciRichieste submit the codes together. From then on
 * TimerRichiestaInCorso calls poll, which reloads the request list, fills the grid and rearms the
 * timer until the portal is done; only then is cmdSalva enabled. The grid is the store between
 * poll and registra. Waits let events run, so lettura_ numbers the readings and lets an overtaken
 * poll withdraw.
 */
#include "extensions/portals/forms/frmtivscelta.h"

#include "extensions/portals/core/anagraficaaams.h"
#include "extensions/portals/core/portale.h"
#include "extensions/portals/core/registrazione.h"
#include "extensions/portals/core/richieste.h"
#include "extensions/portals/core/rijndael.h"
#include "platform/com/dispatch.h"
#include "platform/com/objects.h"
#include "platform/data/recordset.h"
#include "platform/ui/messages.h"
#include "platform/ui/twips.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

namespace tiv::gestori {
namespace {

const QString Libreria = QStringLiteral("TivGestori");
// Every node's key starts with it: the root is A alone, the machine with id 15 is A15, and
// CaricaGriglia drops the first character to get the id back.
const QString Radice = QStringLiteral("A");
// Column numbers are written out elsewhere: 0 code, 1 id, 3 state, 4 and 5 the counters in and
// out, 6 date. ImpostaGriglia, CaricaGriglia, poll and registra must change together.
constexpr int Colonne = 7;

const QColor Bianco(255, 255, 255);
const QColor Giallo(255, 255, 0);
const QColor Verde(0, 255, 0);
const QColor Rosso(255, 0, 0);

void avviso(const char* testo) {
    ui::msgBoxFrom(Libreria, QString::fromUtf8(testo), ui::Exclamation);
}

template <class T> T* controllo(QWidget* genitore, const char* nome, QRect twips) {
    auto* c = new T(genitore);
    c->setObjectName(QLatin1String(nome));
    c->setGeometry(ui::pixels(twips.x(), twips.y(), twips.width(), twips.height()));
    return c;
}

QPushButton* pulsante(QWidget* genitore, const char* nome, const char* testo, QRect twips, double punti) {
    auto* p = controllo<QPushButton>(genitore, nome, twips);
    p->setText(QString::fromUtf8(testo));
    QFont f = p->font();
    f.setPointSizeF(punti);
    p->setFont(f);
    return p;
}

QGroupBox* cornice(QWidget* genitore, const char* nome, const char* titolo, QRect twips) {
    auto* g = controllo<QGroupBox>(genitore, nome, twips);
    g->setTitle(QString::fromUtf8(titolo));
    return g;
}

// The two pictures of the tree: the whole hall for the root, a cabinet with its screen for a machine.
QIcon figura(bool radice) {
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    if (radice) {
        g.setPen(QColor(120, 90, 20));
        g.setBrush(QColor(240, 200, 80));
        g.drawRect(1, 4, 14, 10);
        g.drawRect(1, 2, 6, 3);
    } else {
        g.setPen(QColor(60, 60, 60));
        g.setBrush(QColor(170, 170, 180));
        g.drawRoundedRect(3, 1, 10, 14, 2, 2);
        g.setBrush(QColor(40, 90, 200));
        g.drawRect(5, 3, 6, 5);
        g.setBrush(QColor(220, 40, 40));
        g.drawEllipse(QPointF(8, 11.5), 1.5, 1.5);
    }
    return QIcon(p);
}

bool radice(const QTreeWidgetItem* nodo) {
    return nodo->data(0, Qt::UserRole).toString().compare(Radice, Qt::CaseInsensitive) == 0;
}

} // namespace

FrmTivSceltaApp::FrmTivSceltaApp(app::ApplicazioneInterface& app, QObject* applicazione,
                                 const QString& parametri, double scala, QWidget* parent)
    : QWidget(parent)
    , app_(app)
    , applicazione_(applicazione)
    , scala_(scala) {
    setObjectName(QStringLiteral("FrmTivSceltaApp"));
    setWindowTitle(QStringLiteral("Selezione Apparecchi"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(ui::pixels(11190), ui::pixels(10905));
    // Settled before carica runs, because the kind of tree and the venue frame depend on it, as
    // does the save later.
    ModalitaSala() = parametri.compare(QLatin1String("Ludora"), Qt::CaseInsensitive) == 0;

    FrameLocale = cornice(this, "FrameLocale", "Selezione Locale", {360, 240, 5955, 615});
    // The unique_ptr deletes the object if it is not a widget; if it is, release hands it over and
    // FrameLocale owns it as its parent.
    std::unique_ptr<QObject> ricerca(com::createObject(QStringLiteral("txtTivRicerca.TivRicerca")));
    if (auto* w = qobject_cast<QWidget*>(ricerca.get())) {
        ricerca.release();
        txeCodLocale = w;
        txeCodLocale->setParent(FrameLocale);
        const std::pair<const char*, QString> proprieta[] = {
            {"Query", QStringLiteral("select * from Anagraficalocali where sospeso=0")},
            {"Visualizza", QStringLiteral("Insegna,citta")},
            {"NomeVista", QStringLiteral("AnagLocali")},
            {"Modulo", QStringLiteral("AnagLocali")},
            {"CampoRicerca", QStringLiteral("codLocale")}};
        for (const auto& [p, v] : proprieta)
            com::setProperty(txeCodLocale, QString::fromLatin1(p), v);
        // The control's class is known only at run time, so the connection goes by the names of
        // signal and slot; localeScelto must remain a slot.
        connect(txeCodLocale, SIGNAL(Selezionato()), this, SLOT(localeScelto()));
    } else {
        // The look-up library is not registered: the venue cannot be chosen.
        txeCodLocale = new QLineEdit(FrameLocale);
        txeCodLocale->setEnabled(false);
        ui::msgBoxFrom(Libreria, QStringLiteral("Impossibile creare txtTivRicerca.TivRicerca"), ui::Critical);
    }
    // The prefix txe matters: InizializzaTxe finds by it the controls that receive the
    // application.
    txeCodLocale->setObjectName(QStringLiteral("txeCodLocale"));
    txeCodLocale->setGeometry(ui::pixels(120, 240, 5715, 315));

    frameAzienda = cornice(this, "frameAzienda", "Azienda", {6360, 240, 3555, 615});
    CmbAzienda = controllo<QComboBox>(frameAzienda, "CmbAzienda", {120, 240, 3315, 315});
    CmbAzienda->setEditable(false);
    cmdvisualizza = pulsante(this, "cmdvisualizza", "Visualizza", {10020, 420, 855, 375}, 8.25);

    FrameApparecchi = cornice(this, "FrameApparecchi", "Selezione Apparecchi", {360, 900, 10515, 4815});
    Tree = controllo<QTreeWidget>(FrameApparecchi, "Tree", {120, 240, 10275, 4455});
    Tree->setHeaderHidden(true);
    Tree->setColumnCount(1);
    QFont fisso = Tree->font();
    fisso.setFamily(QStringLiteral("Monospace"));
    fisso.setStyleHint(QFont::TypeWriter);
    Tree->setFont(fisso);
    WebBrowser1 = controllo<browser::Browser>(this, "WebBrowser1", {360, 900, 10515, 4815});
    WebBrowser1->setLimite(attesaPortale(app_));
    attese_ = std::make_unique<AttesePortale>(this, WebBrowser1);
    WebBrowser1->hide();
    // Never shown: the request list of many thousands of rows is read without being laid out.
    WebBrowser1->senzaImpaginazione();
    connect(WebBrowser1, &browser::Browser::navigazioneIniziata, this, [this] { PaginaPronta = false; });
    connect(WebBrowser1, &browser::Browser::navigazioneCompletata, this, [this] { PaginaPronta = true; });

    CmdEsegui = pulsante(this, "CmdEsegui", "Avvia Lettura", {360, 5820, 10515, 435}, 12);
    QFont grassetto = CmdEsegui->font();
    grassetto.setBold(true);
    CmdEsegui->setFont(grassetto);
    lblstato = controllo<QLabel>(this, "lblstato", {360, 6420, 10515, 435});
    lblstato->setAlignment(Qt::AlignCenter);
    QFont stato = lblstato->font();
    stato.setBold(true);
    stato.setPointSizeF(13.5);
    lblstato->setFont(stato);
    QPalette evidenziato = lblstato->palette();
    evidenziato.setColor(QPalette::WindowText, palette().color(QPalette::Highlight));
    lblstato->setPalette(evidenziato);

    flxgriglia = controllo<QTableWidget>(this, "flxgriglia", {360, 6960, 10515, 2835});
    flxgriglia->setColumnCount(Colonne);
    flxgriglia->verticalHeader()->hide();
    flxgriglia->horizontalHeader()->setMinimumSectionSize(0);
    flxgriglia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flxgriglia->setSelectionMode(QAbstractItemView::SingleSelection);

    cmdSalva = pulsante(this, "cmdSalva", "&SALVA LETTURE", {300, 9900, 10635, 435}, 12);
    cmdSalva->setEnabled(false);
    cmdEsci = pulsante(this, "cmdEsci", "&ESCI", {300, 10380, 10635, 435}, 12);
    for (QPushButton* p : {cmdSalva, cmdEsci}) {
        QPalette sfondo = p->palette();
        sfondo.setColor(QPalette::Button, palette().color(QPalette::HighlightedText));
        p->setPalette(sfondo);
        p->setAutoFillBackground(true);
    }

    // The working controls lie beyond the right edge of the window.
    txtUtente = controllo<QLineEdit>(this, "txtUtente", {11400, 240, 1500, 315});
    txtUtente->setEnabled(false);
    txtPassword = controllo<QLineEdit>(this, "txtPassword", {11400, 600, 1500, 315});
    txtPassword->setEnabled(false);
    txtPassword->setEchoMode(QLineEdit::Password);
    cmdLogIn = pulsante(this, "cmdLogIn", "Connetti", {11400, 960, 1500, 375}, 8.25);
    TxtIdAAMS = controllo<QLineEdit>(this, "TxtIdAAMS", {11400, 1380, 1500, 315});
    txtResponse = controllo<QPlainTextEdit>(this, "txtResponse", {11400, 1740, 1500, 1500});
    txtResponse->setReadOnly(true);
    txtResponse->hide();

    const auto timer = [this](const char* nome, int millisecondi) {
        auto* t = new QTimer(this);
        t->setObjectName(QLatin1String(nome));
        // Kept at 1 ms or more, since a Qt timer of 0 fires on every turn of the event loop: 800
        // at a scale of 0.0001 would round to 0.
        t->setInterval(std::max(1, qRound(millisecondi * scala_)));
        return t;
    };
    tmrStato = timer("tmrStato", 800);
    TimerJs = timer("TimerJs", 5000);
    TimerRichiestaInCorso = timer("TimerRichiestaInCorso", 15000);
    tmrdisconnetti = timer("tmrdisconnetti", 1000);
    connect(tmrStato, &QTimer::timeout, this, [this] { lblstato->setVisible(!lblstato->isVisible()); });
    connect(TimerJs, &QTimer::timeout, this, [this] {
        PausaTerminata = true;
        TimerJs->stop();
    });
    // Connected without the window's azione, because a poll that times out is to be tried again,
    // not to end the reading.
    connect(TimerRichiestaInCorso, &QTimer::timeout, this, [this] { poll(); });
    // Counts ticks, not seconds: at a scale of 0.1 five of them take half a second.
    connect(tmrdisconnetti, &QTimer::timeout, this, [this] { ++SecondiLogin; });

    connect(Tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* n) { nodoCambiato(n); });
    connect(CmdEsegui, &QPushButton::clicked, this, [this] { azione([this] { avviaLettura(); }); });
    connect(cmdLogIn, &QPushButton::clicked, this, [this] { azione([this] { accedi(); }); });
    connect(cmdSalva, &QPushButton::clicked, this, [this] { salva(); });
    connect(cmdvisualizza, &QPushButton::clicked, this, [this] {
        WebBrowser1->setVisible(WebBrowser1->isHidden());
        WebBrowser1->raise();
    });
    connect(cmdEsci, &QPushButton::clicked, this, &QWidget::close);
    carica();
}

FrmTivSceltaApp::~FrmTivSceltaApp() = default;

void FrmTivSceltaApp::carica() {
    ui::centre(this);
    Connesso = false;
    ImpostaGriglia();
    CmbAzienda->clear();
    const app::RecordsetPtr rs = app_.OpenRecordSet(
        QStringLiteral("SELECT CodiceAzienda") + QStringLiteral(" From AnagraficaAziendeConcessionari") +
        QStringLiteral(" Where CodiceConcessionario = '") + QString::fromLatin1(Lottomatica) +
        QStringLiteral("'") + QStringLiteral(" GROUP BY CodiceAzienda") +
        QStringLiteral(" ORDER BY CodiceAzienda;"));
    if (rs && rs->State() == 1) {
        for (; !rs->isEOF(); rs->MoveNext())
            CmbAzienda->addItem(rs->value(QStringLiteral("CodiceAzienda")).toString());
        rs->Close();
    }
    CmbAzienda->setCurrentIndex(-1);
    // Connected after the list is filled and the index is back at -1, so that the lone company,
    // selected next, runs sceltaAzienda once. The tree comes after that, because its load reads
    // the company's code from CmbAzienda.
    connect(CmbAzienda, &QComboBox::currentIndexChanged, this, [this] { sceltaAzienda(); });
    if (CmbAzienda->count() == 1)
        CmbAzienda->setCurrentIndex(0);
    if (ModalitaSala()) {
        FrameLocale->hide();
        CaricaTreeMacchineSala(QString());
    } else {
        CaricaTreeMacchine(QString());
        FrameLocale->show();
    }
    InizializzaTxe();
}

void FrmTivSceltaApp::sceltaAzienda() {
    if (CmbAzienda->currentIndex() < 0)
        return;
    const std::optional<Account> account =
        accountAzienda(app_, QString::fromLatin1(Lottomatica), CmbAzienda->currentText());
    if (!account)
        return;
    txtUtente->setText(account->utente);
    const QString chiave = ChiavePortali(app_);
    const QString password = chiave.isEmpty() ? QString() : passwordDecifrata(account->pswd, chiave);
    txtPassword->setText(password);
    if (password.isEmpty())
        avviso(ChiaveNonImpostata);
}

void FrmTivSceltaApp::localeScelto() {
    CaricaTreeMacchine(com::getProperty(txeCodLocale, QStringLiteral("Text")).toString());
}

void FrmTivSceltaApp::InizializzaTxe() {
    // The search goes through all levels, so it reaches the control inside FrameLocale. The member
    // test passes over the plain QLineEdit that takes its place when the look-up could not be
    // created.
    for (QWidget* w : findChildren<QWidget*>())
        if (w->objectName().startsWith(QLatin1String("txe"), Qt::CaseInsensitive) &&
            com::hasMember(w, QStringLiteral("Applicazione")))
            com::call(w, QStringLiteral("Applicazione"), {QVariant::fromValue(applicazione_.data())});
}

void FrmTivSceltaApp::CaricaTreeMacchine(const QString& CodiceLocale) {
    caricaAlbero(CodiceLocale, false);
}

void FrmTivSceltaApp::CaricaTreeMacchineSala(const QString& CodiceLocale) {
    caricaAlbero(CodiceLocale, true);
}

void FrmTivSceltaApp::caricaAlbero(const QString& codiceLocale, bool sala) {
    // Check states set below emit itemChanged; the flag keeps nodoCambiato from answering, and the
    // guard clears it on any way out.
    aggiornaNodi_ = true;
    const auto fine = qScopeGuard([this] { aggiornaNodi_ = false; });
    Tree->clear();
    auto* root = new QTreeWidgetItem(Tree, {QStringLiteral("Tutti gli apparecchi")});
    root->setData(0, Qt::UserRole, Radice);
    root->setIcon(0, figura(true));
    root->setFlags(root->flags() | Qt::ItemIsUserCheckable);
    root->setCheckState(0, Qt::Checked);
    const QString concessionario = QString::fromLatin1(Lottomatica);
    const bool ricostruito =
        sala ? CaricaAnagraficaAAMSSala(app_, codiceLocale, concessionario, CmbAzienda->currentText())
             : CaricaAnagraficaAAMS(app_, codiceLocale, concessionario, CmbAzienda->currentText());
    // If the registry could not be rebuilt the tree keeps its root alone, and avviaLettura then
    // counts no ticked machine. Otherwise all nodes start ticked, so a tree with more than
    // MassimoApparecchi machines has to be thinned out before a reading.
    if (ricostruito) {
        const QIcon macchina = figura(false);
        for (const NodoMacchina& n : nodiMacchine(app_, sala).value_or(QList<NodoMacchina>{})) {
            auto* nodo = new QTreeWidgetItem(root, {n.testo});
            nodo->setData(0, Qt::UserRole, Radice + QString::number(n.id));
            nodo->setIcon(0, macchina);
            nodo->setFlags(nodo->flags() | Qt::ItemIsUserCheckable);
            nodo->setCheckState(0, Qt::Checked);
        }
    }
    // EspandiAlbero.
    Tree->hide();
    Tree->expandAll();
    Tree->show();
    // Hiding the tree took the focus from it. It is given back only in a visible window, not at
    // the load in the constructor.
    if (isVisible())
        Tree->setFocus();
}

// Only the root passes its state on: unticking it unticks every machine, while a change of one
// machine leaves the root and the others alone. The flag stops the itemChanged signals of the loop
// from coming back in here.
void FrmTivSceltaApp::nodoCambiato(QTreeWidgetItem* nodo) {
    if (aggiornaNodi_ || !radice(nodo))
        return;
    aggiornaNodi_ = true;
    const Qt::CheckState stato = nodo->checkState(0);
    for (QTreeWidgetItemIterator it(Tree); *it; ++it)
        (*it)->setCheckState(0, stato);
    aggiornaNodi_ = false;
}

void FrmTivSceltaApp::ImpostaGriglia() {
    const std::pair<const char*, int> colonne[Colonne] = {{"AAMS", 2000},
                                                          {"ID", 1},
                                                          {"Concessionario", 2000},
                                                          {"Stato", 1500},
                                                          {"Contatore In", 1500},
                                                          {"Contatore Out", 1500},
                                                          {"Data", 2000}};
    QStringList intestazioni;
    for (int c = 0; c < Colonne; ++c) {
        intestazioni << QString::fromLatin1(colonne[c].first);
        flxgriglia->setColumnWidth(c, ui::pixels(colonne[c].second));
    }
    flxgriglia->setHorizontalHeaderLabels(intestazioni);
    azzeraGriglia();
}

void FrmTivSceltaApp::azzeraGriglia() {
    flxgriglia->clearContents();
    flxgriglia->setRowCount(1);
}

// Counts the header as row 0. With 3 machines the table has 4 rows, the last one empty, and this
// gives 5, so the loops from 1 to Rows() - 2 visit rows 1 to 3; after azzeraGriglia it gives 2 and
// they visit none.
int FrmTivSceltaApp::Rows() const {
    return flxgriglia->rowCount() + 1;
}

QString FrmTivSceltaApp::TextMatrix(int riga, int colonna) const {
    if (riga == 0)
        return flxgriglia->horizontalHeaderItem(colonna)->text();
    const QTableWidgetItem* c = flxgriglia->item(riga - 1, colonna);
    return c ? c->text() : QString();
}

QColor FrmTivSceltaApp::coloreRiga(int riga) const {
    const QTableWidgetItem* c = flxgriglia->item(riga - 1, 0);
    return c ? c->background().color() : QColor();
}

// riga counts from 1, so table row riga - 1 is painted. The row also becomes the current one; the
// highlight takes the same colour, or the selection's own would cover the painted state. With no
// current cell the column is -1 and is raised to 0.
void FrmTivSceltaApp::dipingi(int riga, const QColor& colore) {
    const int r = riga - 1;
    const int colonna = std::max(0, flxgriglia->currentColumn());
    flxgriglia->setCurrentCell(r, colonna);
    flxgriglia->clearSelection();
    flxgriglia->setRangeSelected(QTableWidgetSelectionRange(r, colonna, r, Colonne - 1), true);
    for (int c = 0; c < Colonne; ++c) {
        if (!flxgriglia->item(r, c))
            flxgriglia->setItem(r, c, new QTableWidgetItem);
        flxgriglia->item(r, c)->setBackground(colore);
    }
    QPalette p = flxgriglia->palette();
    p.setColor(QPalette::Highlight, colore);
    p.setColor(QPalette::HighlightedText, Qt::black);
    flxgriglia->setPalette(p);
}

void FrmTivSceltaApp::CaricaGriglia() {
    int riga = 1;
    for (QTreeWidgetItemIterator it(Tree); *it; ++it) {
        const QTreeWidgetItem* nodo = *it;
        if (nodo->checkState(0) != Qt::Checked || radice(nodo))
            continue;
        // The new row goes above the closing empty one: the first machine lands in table row 0,
        // the second in row 1, and the empty row moves down.
        flxgriglia->insertRow(riga - 1);
        const QString valori[] = {codiceDelNodo(nodo->text(0)), nodo->data(0, Qt::UserRole).toString().mid(1),
                                  QString::fromLatin1(Lottomatica), QStringLiteral("IN ATTESA")};
        // All seven items are created, the last three empty, because poll writes through item()
        // without testing for null; valori has only four entries.
        for (int c = 0; c < Colonne; ++c)
            flxgriglia->setItem(riga - 1, c, new QTableWidgetItem(c < 4 ? valori[c] : QString()));
        dipingi(riga, Bianco);
        ++riga;
    }
}

void FrmTivSceltaApp::avviaLettura() {
    // A new number makes a poll that is still inside its waits find itself overtaken and leave the
    // new grid alone.
    ++lettura_;
    // A reading still polling gives way to this one.
    TimerRichiestaInCorso->stop();
    tmrStato->stop();
    lblstato->show();
    cmdSalva->setEnabled(false);
    // The old results go before the checks, so a refused start leaves an empty grid and the save
    // switched off.
    azzeraGriglia();
    int spuntati = 0;
    for (QTreeWidgetItemIterator it(Tree); *it; ++it)
        if ((*it)->checkState(0) == Qt::Checked && !radice(*it))
            ++spuntati;
    const QString informazioni = QStringLiteral("Informazioni");
    if (spuntati == 0) {
        ui::msgBoxFrom(Libreria, QString::fromUtf8(AlmenoUnApparecchio), ui::Information, informazioni);
        return;
    }
    if (spuntati > MassimoApparecchi) {
        ui::msgBoxFrom(Libreria, QString::fromUtf8(AlMassimoVenti), ui::Information, informazioni);
        return;
    }
    CaricaGriglia();
    if (!Connesso) {
        // click runs accedi at once, inside an azione of its own that catches Annullata; the
        // outcome comes back only through Connesso, hence the second test.
        cmdLogIn->click();
        if (!Connesso)
            return;
    }
    ElencoRichieste();
}

void FrmTivSceltaApp::ElencoRichieste() {
    QStringList codici;
    for (int i = 1; i <= Rows() - 2; ++i)
        codici << TextMatrix(i, 0);
    // The joined codes travel in TxtIdAAMS, a field beyond the window's edge, from which
    // InserisciRichieste takes them.
    TxtIdAAMS->setText(elencoRichieste(codici));
    InserisciRichieste();
}

// ---- the portal ----

QUrl FrmTivSceltaApp::indirizzo(const QString& percorso) {
    const QUrl url = indirizzoPortale(impostazionePortali(app_, HostPortaleVLT), percorso);
    if (!url.isValid())
        avviso(IndirizzoNonImpostato);
    return url;
}

void FrmTivSceltaApp::naviga(const QUrl& url) {
    PaginaPronta = false;
    WebBrowser1->navigate(url);
}

void FrmTivSceltaApp::attendi(const std::function<bool()>& condizione, int limite) {
    attese_->attendi(condizione, limite);
}

void FrmTivSceltaApp::AttendiDocumento() {
    attese_->documento();
    PaginaPronta = true;
}

// A fixed pause in which events keep running. The bound is at least twice the interval, so the
// wait does not run out before TimerJs fires: with an interval of 5000 ms and a limit of 3000 it
// is 10000.
void FrmTivSceltaApp::AttendiScript() {
    PausaTerminata = false;
    TimerJs->start();
    attendi([this] { return PausaTerminata; }, std::max(WebBrowser1->limite(), 2 * TimerJs->interval()));
}

QString FrmTivSceltaApp::leggiPagina() {
    return attese_->pagina(txtResponse);
}

// tentativoAccesso returns false for a time-out alone, and only that is tried again; true means
// settled, connected or not. The account is checked anew in each round because the operator can
// choose another company during the waits.
void FrmTivSceltaApp::accedi() {
    for (int scadenze = 0;;) {
        if (txtUtente->text().isEmpty()) {
            ui::msgBoxFrom(Libreria, QString::fromUtf8(SelezionareUnaDitta));
            return;
        }
        // A password that did not decipher is never sent.
        if (txtPassword->text().isEmpty()) {
            avviso(ChiaveNonImpostata);
            return;
        }
        const QUrl login = indirizzo(QStringLiteral("/portaleVLT/login.htm"));
        if (!login.isValid())
            return;
        if (tentativoAccesso(login))
            return;
        tmrdisconnetti->stop();
        Disconnetti();
        if (++scadenze == ScadenzeLogin) {
            avviso(LetturaAnnullata);
            Connesso = false;
            lblstato->clear();
            return;
        }
    }
}

bool FrmTivSceltaApp::tentativoAccesso(const QUrl& login) {
    lblstato->setText(QStringLiteral("IN CONNESSIONE..."));
    try {
        naviga(login);
        AttendiDocumento();
        SecondiLogin = 0;
        tmrdisconnetti->start();
        const auto ferma = qScopeGuard([this] { tmrdisconnetti->stop(); });
        // The fields are filled by attempts until they are there, for about five seconds.
        bool scaduto = false;
        bool finita = false;
        // Three things end this wait: the fields were filled, five ticks went by, or another login
        // completed meanwhile and disabled cmdLogIn. The two flags tell the last two apart from
        // success; a browser limit that runs out sooner throws and also counts as a time-out.
        attendi([&] {
            if (!cmdLogIn->isEnabled())
                return finita = true;
            if (SecondiLogin >= 5)
                return scaduto = true;
            return WebBrowser1->impostaValore(QStringLiteral("nome"), txtUtente->text()) &&
                   WebBrowser1->impostaValore(QStringLiteral("password"), txtPassword->text());
        });
        if (finita)
            return true;
        if (scaduto)
            return false;
        WebBrowser1->clic(QStringLiteral("Submit"));
        tmrdisconnetti->stop();
        AttendiDocumento();
        QString risposta;
        attendi([&] { return !(risposta = leggiPagina()).isEmpty(); });
        // When the page speaks of another user, killSessionCheck is clicked and the form submitted
        // again before the outcome is judged below.
        if (risposta.contains(QLatin1String("Un altro utente"), Qt::CaseInsensitive)) {
            WebBrowser1->clic(QStringLiteral("killSessionCheck"));
            WebBrowser1->clic(QStringLiteral("Submit"));
            AttendiDocumento();
        }
    } catch (const Annullata&) {
        // A close must leave the retry loop of accedi, so it is thrown on to azione; a time-out
        // becomes false and is retried.
        if (attese_->chiusa())
            throw;
        // The portal did not answer in time: a time-out of the login.
        return false;
    }
    // A refused user or password brings the login page back.
    if (attese_->paginaDiAccesso(QStringLiteral("nome"))) {
        // The refusal returns true although the login failed, so that accedi does not send the
        // same account again.
        Connesso = false;
        lblstato->clear();
        avviso(AccessoNonRiuscito);
        return true;
    }
    Connesso = true;
    lblstato->setText(QStringLiteral("CONNESSO"));
    // The disabled button also tells a login still waiting further down the stack that it can
    // stop.
    cmdLogIn->setEnabled(false);
    return true;
}

void FrmTivSceltaApp::Disconnetti() {
    const QUrl logout = indirizzo(QStringLiteral("/portaleVLT/logout.htm"));
    if (logout.isValid()) {
        naviga(logout);
        AttendiDocumento();
        AttendiScript();
    }
    Connesso = false;
}

// Replaces the portal's request list with the codes in TxtIdAAMS and starts the polling. The order
// matters: earlier requests are deleted first, so that poll finds the answers to this one, and the
// list's tab is opened again at the end, because poll only reloads the page and does not choose a
// tab.
void FrmTivSceltaApp::InserisciRichieste() {
    const QUrl richieste = indirizzo(QStringLiteral("/portaleVLT/richiestaAWP.htm"));
    if (!richieste.isValid())
        return;
    TxtIdAAMS->setEnabled(false);
    const auto riattiva = qScopeGuard([this] { TxtIdAAMS->setEnabled(true); });
    naviga(richieste);
    AttendiDocumento();
    AttendiScript();
    WebBrowser1->clic(QStringLiteral("view_richieste-tab"));
    AttendiDocumento();
    WebBrowser1->esegui(QStringLiteral("deleteAllRequest()"));
    AttendiDocumento();
    WebBrowser1->clic(QStringLiteral("insert_richieste-tab"));
    AttendiDocumento();
    AttendiScript();
    attendi([this] { return WebBrowser1->impostaValore(QStringLiteral("codeid"), TxtIdAAMS->text()); });
    WebBrowser1->esegui(QStringLiteral("inserisci_richiesta()"));
    AttendiDocumento();
    lblstato->setText(QStringLiteral("LETTURA IN CORSO"));
    tmrStato->start();
    WebBrowser1->clic(QStringLiteral("view_richieste-tab"));
    AttendiDocumento();
    // Started last, so the first poll comes a full interval after the request and not during the
    // waits above.
    TimerRichiestaInCorso->start();
}

void FrmTivSceltaApp::poll() {
    // Stopped while the page is read, so that polls do not overlap; the paths that want another
    // one start the timer again.
    TimerRichiestaInCorso->stop();
    const int lettura = lettura_;
    QString pagina;
    bool letta = false;
    // Called on attese_ directly, because the window's azione would stop the timers and warn at
    // the first time-out. The handler rearms the timer instead, but not for a closed window or for
    // a reading overtaken by a new one.
    attese_->azione(
        [&] {
            WebBrowser1->esegui(QStringLiteral("window.location.reload()"));
            AttendiDocumento();
            pagina = leggiPagina();
            letta = true;
        },
        [&] {
            // A poll that could not read the page is passed over: the next one follows.
            if (!attese_->chiusa() && lettura == lettura_)
                TimerRichiestaInCorso->start();
        });
    if (!letta)
        return;
    // avviaLettura ran during the waits and cleared the grid; this page belongs to the earlier
    // reading, and the timer is now left to the new one.
    if (lettura != lettura_)
        return;
    // Without this text the request list is taken as lost: polling ends and cmdSalva stays off, so
    // an interrupted reading is not saved.
    if (!pagina.contains(QLatin1String("Richiesta in corso"), Qt::CaseInsensitive)) {
        tmrStato->stop();
        lblstato->show();
        lblstato->setText(QStringLiteral("LETTURA INTERROTTA"));
        avviso(ElencoAssente);
        return;
    }
    // As long as the waiting image is on the page the polling goes on; the answers that have
    // arrived are shown in the grid meanwhile.
    const bool inCorso = pagina.contains(QLatin1String("img/wait_small.gif"), Qt::CaseInsensitive);
    const std::optional<QList<RispostaRichiesta>> risposte = risposteRichieste(pagina, inCorso);
    // A table without its head, its end or any line that reads changes nothing: the next poll follows.
    if (!risposte || risposte->isEmpty()) {
        TimerRichiestaInCorso->start();
        return;
    }
    const std::pair<const char*, QColor> colori[] = {
        {StatoLetto, Verde}, {StatoNonLetto, Rosso}, {StatoInAttesa, Giallo}};
    // Answers are matched to rows by code, whatever their order, ignoring case. The items exist
    // because CaricaGriglia created them. A state outside the three leaves the row's last colour.
    for (const RispostaRichiesta& r : *risposte)
        for (int i = 1; i <= Rows() - 2; ++i) {
            if (TextMatrix(i, 0).compare(r.codice, Qt::CaseInsensitive) != 0)
                continue;
            flxgriglia->item(i - 1, 4)->setText(r.in);
            flxgriglia->item(i - 1, 5)->setText(r.out);
            flxgriglia->item(i - 1, 3)->setText(r.stato);
            flxgriglia->item(i - 1, 6)->setText(r.data);
            for (const auto& [stato, colore] : colori)
                if (r.stato == QLatin1String(stato))
                    dipingi(i, colore);
        }
    if (inCorso) {
        TimerRichiestaInCorso->start();
        return;
    }
    tmrStato->stop();
    lblstato->show();
    lblstato->setText(QStringLiteral("LETTURA COMPLETATA"));
    // The only place that enables the save: the waiting image is gone and at least one line was
    // read.
    cmdSalva->setEnabled(true);
}

// Unlike in poll, a wait that gives up here ends the reading for good: the timers stop and the
// state line is cleared.
void FrmTivSceltaApp::azione(const std::function<void()>& passi) {
    attese_->azione(passi, [this] {
        fermaLettura();
        if (!attese_->chiusa())
            avviso(PortaleNonRisponde);
    });
}

void FrmTivSceltaApp::fermaLettura() {
    for (QTimer* t : {tmrStato, TimerRichiestaInCorso, tmrdisconnetti, TimerJs})
        t->stop();
    lblstato->show();
    lblstato->clear();
}

// ---- the save ----

void FrmTivSceltaApp::salva() {
    if (ModalitaSala())
        RegistracontatoriSala();
    else
        Registracontatori();
}

void FrmTivSceltaApp::Registracontatori() {
    registra(false);
}

void FrmTivSceltaApp::RegistracontatoriSala() {
    registra(true);
}

void FrmTivSceltaApp::registra(bool sala) {
    QList<RigaLettura> righe;
    // The grid is read as shown, without the header and the closing empty row; the state goes
    // along with the counters, so rows not read are passed on too.
    for (int i = 1; i <= Rows() - 2; ++i)
        righe << RigaLettura{TextMatrix(i, 0), TextMatrix(i, 3), TextMatrix(i, 4), TextMatrix(i, 5),
                             TextMatrix(i, 6)};
    const EsitoSalvataggio esito = RegistraLetture(app_, righe, sala);
    if (!esito.registrato)
        return;
    // Saved once: the same readings are not stored again.
    cmdSalva->setEnabled(false);
    ui::msgBoxFrom(Libreria, testoSalvataggio(esito.nonRegistrate), ui::Information, QStringLiteral("Salva"));
}

void FrmTivSceltaApp::closeEvent(QCloseEvent* e) {
    // The timers stop even when the close is put off; a tick could otherwise start new work in a
    // hidden window. The second close, queued by AttesePortale::azione, gets past this test.
    if (attese_->rinviaChiusura()) {
        fermaLettura();
        e->ignore();
        return;
    }
    fermaLettura();
    QWidget::closeEvent(e);
}

} // namespace tiv::gestori
