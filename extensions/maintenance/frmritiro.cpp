/*
 * Walks the operator through withdrawing one machine: choose it on a paged grid, key in four
 * figures, confirm them on a summary. AggiornaVideo is the common refresh, called by the keypads
 * and the phase helper; it copies the keypad texts into the summary boxes. The save reads those
 * boxes and the id label, not the keypads, so the widgets themselves hold the wizard's state.
 * Moving between tabs is left to the phase helper, and the postings to Ritiro. Errors met while
 * paging are shown as messages and leave the window open.
 */
#include "extensions/maintenance/frmritiro.h"

#include "extensions/maintenance/controlladata.h"
#include "extensions/maintenance/ritiro.h"
#include "platform/data/recordset.h"
#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "platform/sys/runtime.h"
#include "platform/ui/caption.h"
#include "platform/ui/messages.h"
#include "toolkit/extension/finestre.h"
#include "toolkit/extension/moduloform.h"
#include "toolkit/keypad/tastierino.h"
#include "toolkit/wizard/fasi.h"

#include <QApplication>
#include <QDateEdit>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tiv::manutenzione {

namespace {

const QColor Verdeacqua(0, 128, 128);
const QColor GialloScuro(192, 192, 0);

void colora(QPushButton* b, const QColor& colore) {
    toolkit::coloraPulsante(b, colore);
}

// The font of a machine button: bold, as large as 12 points allows while every line of the caption fits.
void adattaCarattere(QPushButton* b) {
    // Sizes go down from 12 to 6 points in half-point steps and the first that fits is kept. If
    // none fits, the loop ends with 6 points set. Margine is the free space required in each
    // direction: a longest line of 100 pixels needs a button at least 112 wide.
    constexpr double Massimo = 12, Minimo = 6, Passo = 0.5, Margine = 12;
    // The longest line decides the width and the number of lines the height. An empty caption
    // still counts as one line, because split returns one empty string for it.
    const QStringList righe = b->text().split(u'\n');
    QFont font = b->font();
    font.setBold(true);
    for (double punti = Massimo; punti >= Minimo; punti -= Passo) {
        font.setPointSizeF(punti);
        const QFontMetrics metrica(font);
        int larghezza = 0;
        for (const QString& riga : righe)
            larghezza = std::max(larghezza, metrica.horizontalAdvance(riga));
        if (larghezza + Margine <= b->width() &&
            metrica.lineSpacing() * righe.size() + Margine <= b->height())
            break;
    }
    b->setFont(font);
}

// Names a member of a control array: base "LabFase" with index 2 gives "LabFase(2)".
QString nome(const char* base, int indice) {
    return QString::fromLatin1(base) + u'(' + QString::number(indice) + u')';
}

QString libreria() {
    return QString::fromLatin1(Libreria);
}

} // namespace

// The values object is held by reference and must outlive the dialog, while the application
// pointer is read from it once, here.
FrmRitiro::FrmRitiro(toolkit::ValoriEstensione& valori, QWidget* parent)
    : QDialog(parent)
    , valori_(valori)
    , app_(valori.app()) {
    setObjectName(QStringLiteral("FrmRitiro"));
    setWindowTitle(QStringLiteral("..:: Ritiro Apparecchio ::.."));
    // A fixed dialog: a title and a close button, no minimise or maximise, no resizing.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The widgets must exist before apri, which fills the grid, the labels and the date. apri
    // raises an error when there is no application object; the widgets built so far are children
    // of the dialog and are deleted with its base.
    costruisci();
    apri();
}

FrmRitiro::~FrmRitiro() = default;

// The order of the tabs is the order of the phases: index 0 is the grid, 1 to 4 are keypads 0 to
// 3, and 5 is the summary. AggiornaVideo depends on this offset of one, and the number of tabs has
// to agree with NumeroFasi.
void FrmRitiro::costruisci() {
    auto* layout = new QVBoxLayout(this);
    tab_ = new QTabWidget(this);
    tab_->setObjectName(QStringLiteral("Tab1"));
    tab_->addTab(paginaApparecchi(), QStringLiteral("Seleziona Apparecchio"));
    tab_->addTab(paginaTastierino(0, QStringLiteral("Ritiro Apparecchio Fase 2/6"),
                                  QStringLiteral("Moneta Conteggiata nel cassetto")),
                 QStringLiteral("Cassa (Acconti)"));
    tab_->addTab(paginaTastierino(1, QStringLiteral("Ritiro Apparecchio Fase 3/6"),
                                  QStringLiteral("Denaro presente negli Hopper")),
                 QStringLiteral("Livelli Hopper"));
    tab_->addTab(paginaTastierino(2, QStringLiteral("Ritiro Apparecchio Fase 4/6"),
                                  QStringLiteral("Contatore TOTALE IN Rilevato")),
                 QStringLiteral("Contatore IN"));
    tab_->addTab(paginaTastierino(3, QStringLiteral("Ritiro Apparecchio Fase 5/6"),
                                  QStringLiteral("Contatore TOTALE OUT Rilevato")),
                 QStringLiteral("Contatore OUT"));
    // Built after the keypads, because this page numbers its phase label by the count of keypads
    // already created, which is 4 here.
    tab_->addTab(paginaRiepilogo(), QStringLiteral("Conferma"));
    layout->addWidget(tab_, 1);

    labAgente_ = new QLabel(this);
    labAgente_->setObjectName(QStringLiteral("LabAgente"));
    labApparecchio_ = new QLabel(this);
    labApparecchio_->setObjectName(nome("LabApparecchio", 1));
    QFont grande = labApparecchio_->font();
    grande.setPointSize(16);
    grande.setBold(true);
    labApparecchio_->setFont(grande);
    // The caption of the chosen machine has two lines: room for both.
    labApparecchio_->setMinimumHeight(2 * QFontMetrics(grande).lineSpacing());
    auto* info = new QHBoxLayout;
    info->addWidget(labAgente_);
    info->addWidget(labApparecchio_, 1);
    layout->addLayout(info);

    auto* comandi = new QHBoxLayout;
    // More than a display: this label stores the id of the chosen machine, written by scegli and
    // read back by salva. The initial "0" means that nothing is chosen, and SalvaRitiro refuses
    // it.
    bottone_ = new QLabel(QStringLiteral("0"), this);
    bottone_->setObjectName(QStringLiteral("Bottone"));
    // Wide enough for the machine ids of a hall.
    bottone_->setMinimumWidth(bottone_->fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
    comandi->addWidget(bottone_);
    comandi->addStretch(1);
    cmdIndietro_ = new QPushButton(QStringLiteral("&Indietro"), this);
    cmdIndietro_->setObjectName(QStringLiteral("CmdIndietro"));
    cmdIndietro_->setEnabled(false);
    cmdAvanti1_ = new QPushButton(toolkit::DidascaliaAvanti, this);
    cmdAvanti1_->setObjectName(QStringLiteral("CmdAvanti1"));
    auto* chiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    chiudi->setObjectName(QStringLiteral("CmdChiudi"));
    for (QPushButton* b : {cmdIndietro_, cmdAvanti1_, chiudi}) {
        b->setMinimumSize(160, 56);
        // Push buttons inside a QDialog are auto-default, so Enter could press one of them while a
        // figure is being keyed in.
        b->setAutoDefault(false);
        comandi->addWidget(b);
    }
    layout->addLayout(comandi);
    connect(cmdIndietro_, &QPushButton::clicked, this, &FrmRitiro::indietro);
    connect(cmdAvanti1_, &QPushButton::clicked, this, &FrmRitiro::avanti);
    // Closing goes through reject: no question is asked and nothing is posted.
    connect(chiudi, &QPushButton::clicked, this, &QDialog::reject);
    // Created last, since it takes the tab widget and both buttons, and its callback reads the
    // keypads and the summary boxes.
    fasi_ = new toolkit::Fasi(tab_, cmdAvanti1_, cmdIndietro_, NumeroFasi, [this] { AggiornaVideo(); });

    setFixedSize(1024, 740);
}

QWidget* FrmRitiro::paginaApparecchi() {
    // Created without a parent, because the tab widget takes ownership when costruisci adds the
    // page.
    auto* pagina = new QWidget;
    auto* layout = new QVBoxLayout(pagina);
    auto* navigazione = new QGridLayout;
    auto* dietro = new QPushButton(QStringLiteral("<<"), pagina);
    dietro->setObjectName(QStringLiteral("CmdDietro"));
    auto* avanti = new QPushButton(QStringLiteral(">>"), pagina);
    avanti->setObjectName(QStringLiteral("CmdAvanti"));
    const char* opzioni[3] = {"Codice Interno", "Nome Apparecchio", "Codice AAMS"};
    navigazione->addWidget(dietro, 0, 0);
    for (int i = 0; i < 3; ++i) {
        opt_[i] = new QRadioButton(QString::fromLatin1(opzioni[i]), pagina);
        opt_[i]->setObjectName(QStringLiteral("Opt%1").arg(i + 1));
        navigazione->addWidget(opt_[i], 0, i + 1);
        // On toggled, so that a change made through the accessibility interface acts as a click does.
        connect(opt_[i], &QRadioButton::toggled, this, [this](bool scelto) {
            // A change of option fires toggled twice, for the button going off and for the one
            // going on. Reacting to the second alone loads the page once.
            if (scelto)
                cambiaOpzione();
        });
    }
    // This already fires toggled and so reaches cambiaOpzione. pagine_ is still empty then, and
    // the early return there keeps mostraPagina away from grid buttons that are not built yet.
    opt_[0]->setChecked(true);
    navigazione->addWidget(avanti, 0, 4);
    for (int c = 0; c < 5; ++c)
        navigazione->setColumnStretch(c, 1);
    for (QPushButton* b : {dietro, avanti}) {
        b->setMinimumHeight(56);
        b->setAutoDefault(false);
    }
    layout->addLayout(navigazione);
    connect(avanti, &QPushButton::clicked, this, &FrmRitiro::paginaAvanti);
    connect(dietro, &QPushButton::clicked, this, &FrmRitiro::paginaDietro);

    auto* griglia = new QGridLayout;
    for (int i = 0; i < PulsantiPagina; ++i) {
        auto* b = new QPushButton(pagina);
        b->setObjectName(nome("CmdApparecchio", i));
        // The tag is what scegli copies into bottone_ as the machine id; "0" holds the place until
        // mostraPagina sets the real one.
        b->setProperty(toolkit::ProprietaTag, QStringLiteral("0"));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        b->setAutoDefault(false);
        // Four buttons to a row: index 6 goes to row 1, column 2.
        griglia->addWidget(b, i / 4, i % 4);
        // The slot index is captured, not a machine, because paging puts other machines on the
        // same buttons.
        connect(b, &QPushButton::clicked, this, [this, i] { scegli(i); });
        apparecchi_ << b;
    }
    layout->addLayout(griglia, 1);
    return pagina;
}

// Builds one keypad tab. The index k only names the controls; the figure's meaning comes from the
// place of the keypad in tastierini_.
QWidget* FrmRitiro::paginaTastierino(int k, const QString& fase, const QString& titolo) {
    auto* pagina = new QWidget;
    auto* layout = new QVBoxLayout(pagina);
    auto* labFase = new QLabel(fase, pagina);
    labFase->setObjectName(nome("LabFase", k));
    labFase->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));
    layout->addWidget(labFase);

    tastierino::Opzioni o;
    o.libreria = libreria();
    // "Annulla" clears the entry only: a pending operation goes on with the accumulator as it stands.
    o.annullaAzzeraConto = false;
    o.aggiornaPrimaDelPasso = true;
    auto* pad = new tastierino::Tastierino(o, {titolo}, pagina);
    pad->setObjectName(nome("Tastierino", k));
    // The engine's difference caption and figure have no place on these tabs.
    pad->etichetta(QStringLiteral("LabApparecchio"))->hide();
    pad->etichetta(QStringLiteral("LabDifferenza"))->hide();
    // The keypad's refresh is the one for the whole window, so the summary follows the entries and
    // needs no separate fill when its tab is reached.
    pad->motore().setAggiorna([this] { AggiornaVideo(); });
    // A keypad's own step forward takes the same route as the button CmdAvanti1.
    pad->motore().setPassoSuccessivo([this] { avanti(); });
    pad->anteprimaTasti(this);
    layout->addWidget(pad, 1);
    // Position gives the meaning: 0 drawer, 1 hoppers, 2 TOTAL IN, 3 TOTAL OUT. AggiornaVideo
    // reads by these indexes, so the pages have to be built in this order.
    tastierini_ << pad;
    return pagina;
}

QWidget* FrmRitiro::paginaRiepilogo() {
    auto* pagina = new QWidget;
    auto* colonna = new QVBoxLayout(pagina);
    auto* labFase = new QLabel(QStringLiteral("Ritiro Apparecchio Fase 6/6"), pagina);
    labFase->setObjectName(nome("LabFase", tastierini_.size()));
    labFase->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));
    colonna->addWidget(labFase);
    auto* layout = new QFormLayout;
    colonna->addLayout(layout);
    colonna->addStretch(1);
    txtDataRitiro_ = new QDateEdit(pagina);
    txtDataRitiro_->setObjectName(QStringLiteral("txtDataRitiro"));
    txtDataRitiro_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    txtDataRitiro_->setCalendarPopup(true);
    layout->addRow(QStringLiteral("Data Conferma del ritiro apparecchio :"), txtDataRitiro_);
    auto casella = [&](const char* campo, const char* etichetta) {
        auto* c = new QLineEdit(pagina);
        c->setObjectName(QString::fromLatin1(campo));
        // Read-only, so that a figure is corrected on its keypad; the date is the one value
        // entered on this page.
        c->setReadOnly(true);
        c->setAlignment(Qt::AlignRight);
        layout->addRow(QString::fromUtf8(etichetta), c);
        return c;
    };
    txtCassetto_ = casella("txtCassetto", "Denaro nel cassetto :");
    txtHopper_ = casella("txtHopper", "Denaro trovato negli hopper :");
    txtIn_ = casella("txtIn", "CntotIN AAMS");
    txtOut_ = casella("txtOut", "CntotOUT AAMS");
    txtPercentuale_ = casella("txtPercentuale", "Percentuale di lavoro");
    txtDifferenza_ = casella("txtDifferenza", "Differenze e anomalie riscontrate :");
    pagina->setStyleSheet(QStringLiteral("font-size: 14pt;"));
    return pagina;
}

// Loads the data behind the finished widgets. A missing application object is an error that ends
// the construction, whereas a missing hall only produces a message.
void FrmRitiro::apri() {
    toolkit::Centra(this);
    if (!app_)
        throw Error::standard(err::ObjectNotSet);

    const app::RecordsetPtr locali = app_->OpenRecordSet(QStringLiteral("select * from anagraficalocali"));
    bool trovato = false;
    // An exception while the row is read counts as no hall configured. The query itself runs
    // outside this block, so an error raised there leaves the constructor.
    try {
        if (locali && locali->State() == 1 && !locali->isEOF()) {
            locale_ = sys::nullVuoto(locali->value(QStringLiteral("Codlocale")));
            trovato = true;
        }
    } catch (const std::exception&) {
        trovato = false;
    }
    if (!trovato) {
        // The wizard stays usable without a configured hall: the code falls back to "1" once the
        // operator is told.
        locale_ = QStringLiteral("1");
        ui::msgBoxFrom(libreria(),
                       QStringLiteral("Attenzione!! Bisogna aver impostato un locale prima di procedere.!"),
                       ui::OkOnly | ui::Critical);
    }

    // Only active machines are offered. A completed withdrawal sets attiva to 0, so the machine no
    // longer appears the next time the window opens.
    const app::RecordsetPtr rs = app_->OpenRecordSet(QStringLiteral(
        "select * from apparecchi where attiva<>0 and tipologiaincasso=6 order by ordineincasso"));
    // When the recordset did not open, pagine_ stays empty: the grid is drawn blank and the paging
    // handlers return at once.
    if (rs && rs->State() == 1) {
        pagine_.emplace(rs, toolkit::Regole{.indietro = toolkit::Indietro::TrentaduePassi});
        mostraPagina(pagine_->carica(opzione()));
    } else {
        mostraPagina(Pagina(PulsantiPagina));
    }

    fasi_->inizia();
    labAgente_->setText(QStringLiteral("Operatore : ") + app_->User());
    txtDataRitiro_->setDate(sys::Clock::today());
    // A first refresh by hand, so that the summary and the active keypad agree with the tab shown
    // before any key is pressed.
    AggiornaVideo();
}

// The first button is not tested but serves as the fallback, so there is an answer even if none is
// checked.
Didascalia FrmRitiro::opzione() const {
    if (opt_[1]->isChecked())
        return Didascalia::NomeApparecchio;
    if (opt_[2]->isChecked())
        return Didascalia::CodiceAAMS;
    return Didascalia::CodiceInterno;
}

// Draws a page and keeps a copy of it, because paging back and reloading both start from the page
// on show. A page may be shorter than the grid: with 5 entries, the buttons from index 5 on are
// drawn from a default Pulsante. Redrawing removes the yellow mark, but the choice itself stays in
// bottone_.
void FrmRitiro::mostraPagina(const Pagina& pagina) {
    pagina_ = pagina;
    for (int i = 0; i < PulsantiPagina; ++i) {
        QPushButton* b = apparecchi_.at(i);
        const Pulsante p = i < pagina.size() ? pagina.at(i) : Pulsante();
        ui::setCaption(b, p.didascalia);
        b->setProperty(toolkit::ProprietaTag, p.tag);
        colora(b, p.vuoto() ? QColor() : Verdeacqua);
        // The caption has just changed, so the size that suited the previous one no longer
        // applies.
        adattaCarattere(b);
    }
}

// Error carries its text in description(); other exceptions offer only what(), which is read as
// UTF-8.
void FrmRitiro::mostraErrore(const std::exception& e) {
    const auto* errore = dynamic_cast<const Error*>(&e);
    ui::msgBoxFrom(libreria(), errore ? errore->description() : QString::fromUtf8(e.what()), ui::OkOnly);
}

void FrmRitiro::paginaAvanti() {
    if (!pagine_)
        return;
    try {
        // No page returned means that the one on show stays.
        if (const auto pagina = pagine_->avanti(opzione()))
            mostraPagina(*pagina);
    } catch (const std::exception& e) {
        mostraErrore(e);
    }
}

void FrmRitiro::paginaDietro() {
    if (!pagine_)
        return;
    try {
        // The way back is worked out from pagina_, so that copy must match what the buttons
        // display.
        mostraPagina(pagine_->dietro(pagina_, opzione()));
    } catch (const std::exception& e) {
        mostraErrore(e);
    }
}

// Reloads the page on show with the newly chosen kind of caption. labApparecchio_ is not touched
// and keeps the caption it had when the machine was chosen.
void FrmRitiro::cambiaOpzione() {
    if (!pagine_)
        return;
    try {
        mostraPagina(pagine_->ricarica(pagina_, opzione()));
    } catch (const std::exception& e) {
        mostraErrore(e);
    }
}

void FrmRitiro::scegli(int i) {
    // Repainting the whole grid removes the earlier mark without having to remember which button
    // had it.
    for (QPushButton* b : apparecchi_)
        colora(b, Verdeacqua);
    QPushButton* scelto = apparecchi_.at(i);
    colora(scelto, GialloScuro);
    ui::setCaption(labApparecchio_, ui::caption(scelto));
    bottone_->setText(scelto->property(toolkit::ProprietaTag).toString());
}

void FrmRitiro::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // The buttons have their sizes only once the window is laid out.
    for (QPushButton* b : apparecchi_)
        adattaCarattere(b);
}

void FrmRitiro::AggiornaVideo() {
    // Tab 1 belongs to keypad 0. The grid gives -1 and the summary gives 4, which match no keypad,
    // so on those two tabs all the keypads are inactive.
    const int attivo = tab_->currentIndex() - 1;
    for (int k = 0; k < tastierini_.size(); ++k)
        tastierini_.at(k)->motore().setTastieraAttiva(k == attivo);
    // These copies are what salva converts and posts, so a figure that skipped this refresh would
    // not reach the postings.
    txtCassetto_->setText(tastierini_.at(0)->valore());
    txtHopper_->setText(tastierini_.at(1)->valore());
    txtIn_->setText(tastierini_.at(2)->valore());
    txtOut_->setText(tastierini_.at(3)->valore());
    txtDifferenza_->setText(QStringLiteral("0"));
    if (const auto p = percentualeLavoro(txtIn_->text(), txtOut_->text(), libreria()))
        txtPercentuale_->setText(*p);
}

int FrmRitiro::Fase() const {
    return fasi_->Fase();
}

void FrmRitiro::avanti() {
    // Before the saving phase this is a plain step forward. In the saving phase a confirmed save
    // ends the wizard, while a refused confirmation goes on to the phase helper like any other
    // step.
    if (fasi_->salvataggio()) {
        if (toolkit::confermaSalvataggio(libreria())) {
            // A failed save has shown its message and written nothing: the summary stays as it is.
            if (!salva())
                return;
            ui::msgBoxFrom(libreria(), QStringLiteral("Ritiro effettuato con successo"),
                           ui::OkOnly | ui::Information, QStringLiteral("Conferma"));
            // Closes the dialog with the Accepted result; the return keeps the phase helper from
            // moving a wizard that is already finished.
            accept();
            return;
        }
    }
    fasi_->avanti();
}

void FrmRitiro::indietro() {
    fasi_->indietro();
}

// Gathers the withdrawal from the widgets and returns true only if it was posted, which is how
// avanti knows whether to close. Refused amounts are reported here, failures of the postings by
// the posting code.
bool FrmRitiro::salva() {
    DatiRitiro dati;
    dati.data = txtDataRitiro_->date();
    // toLongLong gives 0 for a text that is not a number, and SalvaRitiro refuses an id that is
    // not above 0.
    dati.idScheda = bottone_->text().toLongLong();
    const QString lib = libreria();
    // An amount the money type cannot hold is refused before anything is written; the summary stays.
    const std::pair<QLineEdit*, Money*> importi[] = {{txtCassetto_, &dati.cassetto},
                                                     {txtHopper_, &dati.hopper},
                                                     {txtIn_, &dati.totaleIn},
                                                     {txtOut_, &dati.totaleOut}};
    // Each box is paired with the field it fills, so all four get the same check. The results go
    // into the local dati, so leaving halfway has no effect elsewhere.
    for (const auto& [casella, importo] : importi) {
        const std::optional<Money> letto = importoDigitato(casella->text(), lib);
        if (!letto) {
            ui::msgBoxFrom(lib, ImportoNonValido, ui::OkOnly | ui::Exclamation);
            return false;
        }
        *importo = *letto;
    }
    // app_ cannot be null here, because apri would have ended the construction.
    return Ritiro(*app_, lib).SalvaRitiro(dati);
}

} // namespace tiv::manutenzione
