/*
 * Drives two gaming portals through an embedded browser and stores the counters read for each
 * machine. The base class holds the controls, the account, the waits and the batch; the derived
 * windows supply their portal's login, search and page reading. A reading runs from scansione,
 * which submits the search and has Timer1 started, to tick, which reads the answer, records it
 * through RegistraLettura and sets LetturaTerminata. The batch, lotto, sets IdCorrente, calls
 * scansione and waits for that flag before it takes the next machine. A wait that gives up throws
 * Annullata, which azione turns into a warning and the same flag.
 */
#include "extensions/portals/forms/frmportale.h"

#include "extensions/portals/core/anagraficaaams.h"
#include "extensions/portals/core/portale.h"
#include "extensions/portals/core/rijndael.h"
#include "platform/data/recordset.h"
#include "platform/ui/messages.h"
#include "toolkit/journal/giornalesql.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

namespace tiv::gestori {
namespace {

const QString Libreria = QStringLiteral("TivGestori");

// Twips of the old forms to pixels.
constexpr int pixel(int twips) {
    return twips / 15;
}

void avviso(const char* testo) {
    ui::msgBoxFrom(Libreria, QString::fromUtf8(testo), ui::Exclamation);
}

QPushButton* pulsante(QWidget* genitore, const char* nome, const char* testo) {
    auto* p = new QPushButton(QString::fromUtf8(testo), genitore);
    p->setObjectName(QLatin1String(nome));
    return p;
}

QLineEdit* casella(QWidget* genitore, const char* nome) {
    auto* c = new QLineEdit(genitore);
    c->setObjectName(QLatin1String(nome));
    return c;
}

} // namespace

// Builds the controls both windows share and leaves to the derived constructor Timer1's interval,
// the layout and, through disponi, the load of the companies.
FrmPortale::FrmPortale(app::ApplicazioneInterface& app, const QString& concessionario, double scala,
                       QWidget* parent)
    : QWidget(parent)
    , app_(app)
    , concessionario_(concessionario)
    , scala_(scala) {
    setWindowTitle(QStringLiteral("Analisi Web Ranking"));
    WebBrowser1 = new browser::Browser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setLimite(attesaPortale(app_));
    attese_ = std::make_unique<AttesePortale>(this, WebBrowser1);
    connect(WebBrowser1, &browser::Browser::navigazioneIniziata, this, [this] { PaginaPronta = false; });
    connect(WebBrowser1, &browser::Browser::navigazioneCompletata, this, [this] { PaginaPronta = true; });

    CmbAzienda = new QComboBox(this);
    CmbAzienda->setObjectName(QStringLiteral("CmbAzienda"));
    txtUtente = casella(this, "txtUtente");
    txtUtente->setEnabled(false);
    txtPassword = casella(this, "txtPassword");
    txtPassword->setEnabled(false);
    txtPassword->setEchoMode(QLineEdit::Password);
    cmdLogIn = pulsante(this, "cmdLogIn", "Connetti");
    CmdLogOut = pulsante(this, "CmdLogOut", "Disconneti");
    CmdCaricaAAMS = pulsante(this, "CmdCaricaAAMS", "Carica AAMS");
    CmdAvviaLettura = pulsante(this, "CmdAvviaLettura", "Avvia Lettura");
    CmdScanCodAAMS = pulsante(this, "CmdScanCodAAMS", "Scansione Codici AAMS");
    TxtIdAAMS = casella(this, "TxtIdAAMS");
    txtListProgress = new QPlainTextEdit(this);
    txtListProgress->setObjectName(QStringLiteral("txtListProgress"));
    txtListProgress->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text2 = casella(this, "Text2");
    Text2->setEnabled(false);
    txtResponse = new QPlainTextEdit(this);
    txtResponse->setObjectName(QStringLiteral("txtResponse"));
    txtResponse->setReadOnly(true);
    txtResponse->hide();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));

    connect(cmdLogIn, &QPushButton::clicked, this, [this] { azione([this] { accedi(); }); });
    connect(CmdLogOut, &QPushButton::clicked, this, [this] { azione([this] { esci(); }); });
    connect(CmdCaricaAAMS, &QPushButton::clicked, this, [this] { caricaAAMS(); });
    connect(CmdAvviaLettura, &QPushButton::clicked, this, [this] { azione([this] { lotto(); }); });
    connect(CmdScanCodAAMS, &QPushButton::clicked, this, [this] { azione([this] { scansione(); }); });
    connect(Timer1, &QTimer::timeout, this, [this] {
        // A tick lets events run while it reads the page: the ticks that fall meanwhile are skipped, so that
        // one outcome is recorded once.
        if (tickInCorso_)
            return;
        tickInCorso_ = true;
        azione([this] { tick(); });
        // Reached also after a wait gave up, since azione keeps Annullata to itself; otherwise the
        // later ticks would all be skipped.
        tickInCorso_ = false;
    });
}

void FrmPortale::carica() {
    Timer1->stop();
    CmbAzienda->clear();
    const app::RecordsetPtr rs = app_.OpenRecordSet(
        QStringLiteral("SELECT DISTINCT CodiceAzienda FROM AnagraficaAziendeConcessionari WHERE "
                       "CodiceConcessionario = %1 ORDER BY CodiceAzienda")
            .arg(giornale::sql::testo(concessionario_)));
    if (rs && rs->State() == 1) {
        for (; !rs->isEOF(); rs->MoveNext())
            CmbAzienda->addItem(rs->value(QStringLiteral("CodiceAzienda")).toString());
        rs->Close();
    }
    // Filling an empty combo box selects its first entry. The index goes back to -1 before the
    // signal is connected, so nothing is loaded while the list fills, and choosing entry 0 for a
    // lone company is a real change that runs sceltaAzienda.
    CmbAzienda->setCurrentIndex(-1);
    connect(CmbAzienda, &QComboBox::currentIndexChanged, this, [this] { sceltaAzienda(); });
    if (CmbAzienda->count() == 1)
        CmbAzienda->setCurrentIndex(0);
}

void FrmPortale::sceltaAzienda() {
    if (CmbAzienda->currentIndex() < 0)
        return;
    const std::optional<Account> account = accountAzienda(app_, concessionario_, CmbAzienda->currentText());
    if (!account)
        return;
    txtUtente->setText(account->utente);
    const QString chiave = ChiavePortali(app_);
    const QString password = chiave.isEmpty() ? QString() : passwordDecifrata(account->pswd, chiave);
    txtPassword->setText(password);
    if (password.isEmpty())
        avviso(ChiaveNonImpostata);
}

void FrmPortale::caricaAAMS() {
    CmdCaricaAAMS->setEnabled(false);
    AggiornaAnagraficaAAMS(app_, concessionario_);
    CmdCaricaAAMS->setEnabled(true);
}

// Reads the company's unblocked machines one after the other. The batch runs inside the button's
// azione and each machine inside a nested one, so a time-out costs one machine while a close ends
// the batch.
void FrmPortale::lotto() {
    if (!dittaScelta())
        return;
    const QList<QWidget*> campi = campiDelLotto();
    for (QWidget* c : campi)
        c->setEnabled(false);
    IdCorrente = 0;
    // Runs on every way out, an exception included: the fields come back and IdCorrente returns to
    // 0, its value outside a batch.
    const auto riattiva = qScopeGuard([&] {
        IdCorrente = 0;
        for (QWidget* c : campi)
            c->setEnabled(true);
    });
    // The rows are copied and the recordset closed before the first reading, so that it does not
    // stay open during the long waits, in which other events run.
    QList<std::pair<qint64, QString>> macchine;
    const app::RecordsetPtr rs = app_.OpenRecordSet(
        QStringLiteral("SELECT id, CodiceAAMS FROM AnagraficaAAMS WHERE CodiceConcessionario = %1 AND "
                       "CodiceAzienda = %2 AND Bloccato = 'N' ORDER BY CodiceAAMS")
            .arg(giornale::sql::testo(concessionario_), giornale::sql::testo(CmbAzienda->currentText())));
    if (!rs || rs->State() != 1)
        return;
    for (; !rs->isEOF(); rs->MoveNext())
        macchine << std::pair{rs->value(QStringLiteral("id")).toLongLong(),
                              rs->value(QStringLiteral("CodiceAAMS")).toString()};
    rs->Close();
    for (const auto& [id, codice] : macchine) {
        // The nested azione swallows the Annullata of a close, so the loop has to look for itself;
        // thrown here, it reaches the azione around the batch.
        if (attese_->chiusa())
            throw Annullata{};
        IdCorrente = id;
        TxtIdAAMS->setText(codice);
        // The box shows the lines; its property "Text" keeps them as written, each ended by CR LF.
        const QString lista = codice + QStringLiteral("\r\n") + txtListProgress->property("Text").toString();
        // The newest code goes on top: after A1 and then A2 the property holds A2, CR LF, A1, CR
        // LF. The widget's own text would not do as the store, since QPlainTextEdit gives its
        // lines back with LF alone.
        txtListProgress->setProperty("Text", lista);
        txtListProgress->setPlainText(lista);
        // Both flags are cleared before the step, because scansione itself can set them: a machine
        // not found or a missing address ends the reading before AttendiLettura begins to wait.
        LetturaTerminata = false;
        indirizzoMancante_ = false;
        azione([this] {
            scansione();
            AttendiLettura();
        });
        // Without the portal's address the next machines would fail the same way, each with its
        // own warning; the batch stops after the first.
        if (indirizzoMancante_)
            return;
    }
}

bool FrmPortale::dittaScelta() {
    if (!txtUtente->text().isEmpty())
        return true;
    ui::msgBoxFrom(Libreria, QString::fromUtf8(SelezionareDitta));
    return false;
}

bool FrmPortale::accountPronto() {
    if (!dittaScelta())
        return false;
    // A password that did not decipher is never sent.
    if (!txtPassword->text().isEmpty())
        return true;
    avviso(ChiaveNonImpostata);
    return false;
}

void FrmPortale::RegistraLettura(const QVariant& in, const QVariant& out, const QVariant& esito,
                                 const QString& data) {
    gestori::RegistraLettura(app_, IdCorrente, in, out, esito, data);
}

// Besides the warning, a missing address sets LetturaTerminata, so that a batch does not wait out
// the limit for a reading that never started.
QUrl FrmPortale::indirizzo(const char* impostazione, const QString& percorso) {
    const QUrl url = indirizzoPortale(impostazionePortali(app_, impostazione), percorso);
    if (!url.isValid()) {
        indirizzoMancante_ = true;
        LetturaTerminata = true;
        avviso(IndirizzoNonImpostato);
    }
    return url;
}

// PaginaPronta is cleared before the call rather than left to the browser's signal, so the page
// counts as pending from this moment.
void FrmPortale::naviga(const QUrl& url) {
    PaginaPronta = false;
    WebBrowser1->navigate(url);
}

void FrmPortale::attendi(const std::function<bool()>& condizione, int limite) {
    attese_->attendi(condizione, limite);
}

void FrmPortale::AttendiDocumento() {
    attese_->documento();
    PaginaPronta = true;
}

// With a limit of 30000 ms and an interval of 7000, a Frm_Cogetech reading expires on the tick at
// 35000 ms, while this wait lasts 30000 + 14000 + 1000 = 45000. The tick thus gives up first and
// sets LetturaTerminata through its own azione, and the batch passes to the next machine without a
// second warning.
void FrmPortale::AttendiLettura() {
    // The reading's own ticks give up at the limit; this bound only keeps the batch alive past them.
    attendi([this] { return LetturaTerminata; }, WebBrowser1->limite() + 2 * Timer1->interval() + 1000);
}

// The step is both action and test and may run many times, so it must bear repeating, as setting a
// field to the same value does.
void FrmPortale::ripeti(const std::function<bool()>& passo) {
    attendi(passo);
}

QString FrmPortale::leggiPagina() {
    return attese_->pagina(txtResponse);
}

// The handler links a failed tick to the batch: an Annullata thrown in a tick does not reach
// lotto, which only sees LetturaTerminata. Timer1 stops too, so that no tick of the abandoned
// reading can record an outcome under the next machine's IdCorrente.
void FrmPortale::azione(const std::function<void()>& passi) {
    attese_->azione(passi, [this] {
        Timer1->stop();
        LetturaTerminata = true;
        if (!attese_->chiusa())
            avviso(PortaleNonRisponde);
    });
}

bool FrmPortale::accessoRiuscito(const QString& campoUtente) {
    if (!attese_->paginaDiAccesso(campoUtente))
        return true;
    avviso(AccessoNonRiuscito);
    return false;
}

void FrmPortale::abilitaPortale(bool connesso) {
    cmdLogIn->setEnabled(!connesso);
    for (QPushButton* p : {CmdAvviaLettura, CmdScanCodAAMS, CmdLogOut})
        p->setEnabled(connesso);
}

void FrmPortale::closeEvent(QCloseEvent* e) {
    if (attese_->rinviaChiusura()) {
        // The running action's waits end; the window goes once it has returned.
        Timer1->stop();
        // An ignored close event keeps the window alive, though hidden; AttesePortale::azione
        // sends a new close once no action runs, and that one takes the path below.
        e->ignore();
        return;
    }
    Timer1->stop();
    QWidget::closeEvent(e);
}

QGridLayout* FrmPortale::rigaDelConto(QWidget* striscia) {
    auto* g = new QGridLayout(striscia);
    QWidget* riga[] = {CmbAzienda, txtUtente, txtPassword, cmdLogIn, CmdLogOut, CmdCaricaAAMS};
    for (int i = 0; i < 6; ++i)
        g->addWidget(riga[i], 0, i);
    return g;
}

// Both derived constructors call this last, because carica may choose a lone company and show a
// warning box, which lets events run when every control must exist already.
void FrmPortale::disponi(int altezza, int altezzaBrowser, QWidget* striscia) {
    resize(pixel(13545), pixel(altezza));
    auto* layout = new QVBoxLayout(this);
    WebBrowser1->setFixedSize(pixel(13335), pixel(altezzaBrowser));
    layout->addWidget(WebBrowser1);
    layout->addWidget(striscia);
    carica();
}

// ---- AWP ----

namespace {

const QString NonTrovate = QStringLiteral("Non sono state trovate AWP per il criterio di ricerca applicato");
const QString Spento = QStringLiteral("Ricezione fallita. Il PDA segnala l'AWP come spento o scollegato");

} // namespace

Frm_Cogetech::Frm_Cogetech(app::ApplicazioneInterface& app, double scala, QWidget* parent)
    : FrmPortale(app, QStringLiteral("COGETECH"), scala, parent) {
    setObjectName(QStringLiteral("Frm_Cogetech"));
    CmdLeggiCodici = pulsante(this, "CmdLeggiCodici", "Leggi Codici");
    TxtCodice = casella(this, "TxtCodice");
    Timer1->setInterval(qRound(7000 * scala_));
    connect(CmdLeggiCodici, &QPushButton::clicked, this, [this] { azione([this] { leggiCodici(); }); });

    auto* striscia = new QWidget(this);
    QGridLayout* g = rigaDelConto(striscia);
    g->addWidget(TxtIdAAMS, 1, 0);
    g->addWidget(CmdScanCodAAMS, 1, 1);
    g->addWidget(TxtCodice, 1, 2);
    g->addWidget(CmdLeggiCodici, 1, 3);
    g->addWidget(CmdAvviaLettura, 1, 4);
    g->addWidget(Text2, 2, 0, 1, 4);
    g->addWidget(txtListProgress, 1, 5, 2, 1);
    disponi(7905, 6135, striscia);
}

QList<QWidget*> Frm_Cogetech::campiDelLotto() const {
    return {TxtIdAAMS, TxtCodice};
}

void Frm_Cogetech::abilitaPortale(bool connesso) {
    FrmPortale::abilitaPortale(connesso);
    CmdLeggiCodici->setEnabled(connesso);
}

// Both addresses are resolved before the first load, so a missing setting stops the login before
// any page is opened. The site's login page is loaded first, then the portal's, whose form
// receives the account.
void Frm_Cogetech::accedi() {
    if (!accountPronto())
        return;
    const QUrl sito = indirizzo(HostSitoAWP, QStringLiteral("/login.asp?cmd=1&subcmd="));
    if (!sito.isValid())
        return;
    const QUrl portale =
        indirizzo(HostPortaleAWP, QStringLiteral("/default.aspx?ReturnUrl=%2fsecure%2fAWP%2fawpattive.aspx"));
    if (!portale.isValid())
        return;
    naviga(sito);
    AttendiDocumento();
    naviga(portale);
    AttendiDocumento();
    ripeti([this] {
        return WebBrowser1->corpo() &&
               WebBrowser1->impostaValore(QStringLiteral("usr_name"), txtUtente->text()) &&
               WebBrowser1->impostaValore(QStringLiteral("passwd"), txtPassword->text());
    });
    WebBrowser1->clic(QStringLiteral("ctl00_PlaceHolder_body_btLogin"));
    AttendiDocumento();
    if (accessoRiuscito(QStringLiteral("usr_name")))
        abilitaPortale(true);
}

void Frm_Cogetech::esci() {
    WebBrowser1->clic(QStringLiteral("ctl00_LoginStatus1"));
    AttendiDocumento();
    abilitaPortale(false);
}

void Frm_Cogetech::scansione() {
    TxtIdAAMS->setEnabled(false);
    TxtCodice->setEnabled(false);
    const auto riattiva = qScopeGuard([this] {
        TxtIdAAMS->setEnabled(true);
        TxtCodice->setEnabled(true);
    });
    const QUrl ricerca = indirizzo(HostPortaleAWP, QStringLiteral("/secure/AWP/awpattive.aspx"));
    if (!ricerca.isValid())
        return;
    naviga(ricerca);
    AttendiDocumento();
    ripeti([this] {
        return WebBrowser1->impostaValore(QStringLiteral("ctl00_Cp1_txtCodice"), TxtIdAAMS->text());
    });
    WebBrowser1->clic(QStringLiteral("ctl00_Cp1_btRicerca"));
    AttendiDocumento();
    QString pagina;
    // The loaded page may not hold the result yet, so it is read again until one of the two
    // outcomes appears; if neither does within the limit, Annullata is thrown.
    attendi([&] {
        pagina = leggiPagina();
        return pagina.contains(NonTrovate) || pagina.contains(QStringLiteral("Elementi trovati:"));
    });
    // No tick will follow, so the outcome is recorded here and the flag set by hand;
    // AttendiLettura then ends at its first test.
    if (pagina.contains(NonTrovate)) {
        LetturaTerminata = true;
        RegistraLettura(0, 0, QStringLiteral("Non Esiste"));
        return;
    }
    TxtCodice->setText(codicePortaleAWP(pagina).value_or(QString()));
    leggiCodici();
}

// Called by scansione with the code found, and by CmdLeggiCodici with whatever the field holds.
// The code is percent-encoded because it goes into a query: A&1 becomes A%261 and does not start a
// second parameter.
void Frm_Cogetech::leggiCodici() {
    const QUrl riepilogo =
        indirizzo(HostPortaleAWP, QStringLiteral("/secure/AWP/RiepilogoAWP.aspx?codeid=") +
                                      QString::fromLatin1(QUrl::toPercentEncoding(TxtCodice->text())));
    if (!riepilogo.isValid())
        return;
    naviga(riepilogo);
    AttendiDocumento();
    ripeti([this] { return WebBrowser1->clic(QStringLiteral("__tab_ctl00_Cp1_TabContainer1_TabPanel2")); });
    AttendiDocumento();
    ripeti([this] { return WebBrowser1->clic(QStringLiteral("BtLettura")); });
    AttendiDocumento();
    // The clock starts together with the timer, so the first tick comes one interval later and
    // tick can measure the time since the request.
    richiesta_.start();
    Timer1->start();
}

void Frm_Cogetech::tick() {
    const QString pagina = leggiPagina();
    const QString risposta = testoRispostaAWP(pagina).value_or(QString());
    QVariant in, out;
    QString esito, testo;
    if (pagina.contains(QStringLiteral("Messaggio accettato."))) {
        in = out = 0;
        esito = QStringLiteral("Non Letto");
        testo = risposta;
    } else if (pagina.contains(Spento)) {
        in = out = 0;
        esito = QStringLiteral("Non Letto");
        testo = Spento;
    } else if (pagina.contains(QStringLiteral("L'operazione è andata oltre il tempo limite")) ||
               pagina.contains(QStringLiteral("ritenta"))) {
        esito = QStringLiteral("Letto");
        testo = risposta;
    } else {
        // No answer yet: Timer1 keeps running and the next tick looks again. Past the limit the
        // throw ends the reading through azione, whose handler stops the timer. richiesta_ is
        // invalid until the first request.
        if (richiesta_.isValid() && richiesta_.hasExpired(WebBrowser1->limite()))
            throw Annullata{};
        return;
    }
    // In a batch this tick runs inside AttendiLettura's wait, so IdCorrente still names the
    // machine read here; the batch moves on only after the tick has returned.
    Timer1->stop();
    Text2->setText(testo);
    RegistraLettura(in, out, esito);
    LetturaTerminata = true;
}

// ---- VLT ----

Frm_Lottomatica::Frm_Lottomatica(app::ApplicazioneInterface& app, double scala, QWidget* parent)
    : FrmPortale(app, QStringLiteral("LOTTOMATICA"), scala, parent) {
    setObjectName(QStringLiteral("Frm_Lottomatica"));
    CmdScanCodAAMS->setText(QStringLiteral("Acquisizione contatori"));
    CmdLogOut->setEnabled(false);
    Timer1->setInterval(qRound(5000 * scala_));

    auto* striscia = new QWidget(this);
    QGridLayout* g = rigaDelConto(striscia);
    g->addWidget(TxtIdAAMS, 1, 0);
    g->addWidget(CmdScanCodAAMS, 1, 1);
    g->addWidget(CmdAvviaLettura, 1, 2);
    g->addWidget(Text2, 2, 0, 1, 3);
    g->addWidget(txtListProgress, 1, 3, 2, 3);
    disponi(12405, 10575, striscia);
}

QList<QWidget*> Frm_Lottomatica::campiDelLotto() const {
    return {TxtIdAAMS};
}

void Frm_Lottomatica::accedi() {
    if (!accountPronto())
        return;
    const QUrl login = indirizzo(HostPortaleVLT, QStringLiteral("/portaleVLT/login.htm"));
    if (!login.isValid())
        return;
    naviga(login);
    AttendiDocumento();
    bool finita = false;
    // The step can end in two ways, and finita tells them apart. The waits let the operator click
    // again, so another login may have completed in between; its success disabled cmdLogIn, and
    // this one then stops without sending the account.
    ripeti([&] {
        if (!WebBrowser1->corpo())
            return false;
        if (!cmdLogIn->isEnabled())
            return finita = true;
        return WebBrowser1->impostaValore(QStringLiteral("nome"), txtUtente->text()) &&
               WebBrowser1->impostaValore(QStringLiteral("password"), txtPassword->text());
    });
    if (finita)
        return;
    WebBrowser1->clic(QStringLiteral("Submit"));
    AttendiDocumento();
    if (accessoRiuscito(QStringLiteral("nome")))
        abilitaPortale(true);
}

void Frm_Lottomatica::esci() {
    const QUrl logout = indirizzo(HostPortaleVLT, QStringLiteral("/portaleVLT/logout.htm"));
    if (!logout.isValid())
        return;
    naviga(logout);
    AttendiDocumento();
    abilitaPortale(false);
}

void Frm_Lottomatica::scansione() {
    TxtIdAAMS->setEnabled(false);
    const auto riattiva = qScopeGuard([this] { TxtIdAAMS->setEnabled(true); });
    const QUrl anagrafica = indirizzo(
        HostPortaleVLT,
        QStringLiteral("/portaleVLT/anagrafica.htm?orgDitchnetTabPaneId=report-anagrafica-apparecchio"));
    if (!anagrafica.isValid())
        return;
    naviga(anagrafica);
    AttendiDocumento();
    ripeti([this] { return WebBrowser1->impostaValore(QStringLiteral("filtro_codice"), TxtIdAAMS->text()); });
    // invia_richiestaApp belongs to the loaded page, so the page must be there and its filter
    // filled before the call.
    WebBrowser1->esegui(QStringLiteral("invia_richiestaApp('apparecchio')"));
    // The request is a submit: the tick reads the page it loads.
    AttendiDocumento();
    Timer1->start();
}

void Frm_Lottomatica::tick() {
    // Stopped first, so a search gets one tick: unlike in Frm_Cogetech, whatever the page shows
    // ends the reading.
    Timer1->stop();
    if (!PaginaPronta)
        AttendiDocumento();
    QString pagina = leggiPagina();
    if (pagina.contains(QStringLiteral("<B>0</B> elementi individuati"))) {
        RegistraLettura(0, 0, QStringLiteral("Non Trovato"));
    } else if (pagina.contains(QStringLiteral("elemento"))) {
        for (const char* script :
             {"show_hide(new Array('r1_InfoContatoriC0'))",
              "show_hide(new Array('r1_InfoLetturaTeleC0','r2_InfoLetturaTeleC0','r3_InfoLetturaTeleC0'))",
              "show_hide(new Array('r1_InfoMsg004C0','r2_InfoMsg004C0','r3_InfoMsg004C0'))"})
            WebBrowser1->esegui(QString::fromLatin1(script));
        // Read again after the scripts, so that the cells come from the page as they left it.
        pagina = leggiPagina();
        if (const std::optional<CelleLettura> celle = celleLetturaVLT(pagina)) {
            Text2->clear();
            RegistraLettura(celle->in, celle->out, QStringLiteral("Letto"), celle->data);
        }
    } else {
        RegistraLettura(0, 0, QStringLiteral("Non Trovato"));
    }
    LetturaTerminata = true;
}

// The logout has waits, hence an azione of its own, and it runs before the base class decides on
// the close. uscita_ allows it once, however often the event comes. An action in progress skips
// it, and so does a missing host, so that closing shows no address warning. If the portal does not
// answer, the window still closes after the warning.
void Frm_Lottomatica::closeEvent(QCloseEvent* e) {
    if (!attese_->inCorso() && !uscita_ && !impostazionePortali(app_, HostPortaleVLT).isEmpty()) {
        // Closing logs out of the portal first, as Disconneti does.
        uscita_ = true;
        azione([this] { esci(); });
    }
    FrmPortale::closeEvent(e);
}

} // namespace tiv::gestori
