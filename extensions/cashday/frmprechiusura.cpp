/*
 * Walks the operator through the pre-closing of the open cash day and gathers what
 * SalvaPreChiusura stores. The constructor builds the pages and the step controller, then carica
 * picks one of three states: no open day, a day already pre-closed, or a day to count. The figures
 * read from the journal sit in figure_, the counts in the two keypads, and the difference in the
 * text of labDifferenza_[1], which aggiornaVideo reads back to drive the last page. avanti checks
 * each count before leaving its page, and on the saving step hands over to salva, which passes
 * figure_ along so that a change in the journal since the reading is noticed. While a day is
 * loaded, an event filter on the application feeds the keys to the keypad of the page shown.
 */
#include "extensions/cashday/frmprechiusura.h"

#include "platform/data/recordset.h"
#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "platform/sys/runtime.h"
#include "platform/ui/messages.h"
#include "platform/ui/twips.h"
#include "toolkit/extension/finestre.h"
#include "toolkit/extension/moduloform.h"
#include "toolkit/journal/giornale.h"
#include "toolkit/keypad/tastierino.h"
#include "toolkit/wizard/fasi.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tiv::conteggi {

namespace {

const QString Lib = QString::fromLatin1(Libreria);
// The difference's colours: &H0000FF00 at 0, &H000000FF otherwise.
constexpr char Verde[] = "rgb(0, 255, 0)";
constexpr char Rosso[] = "rgb(255, 0, 0)";

// The one slot of the open window. The guarded pointer empties itself when the window is deleted;
// closeEvent empties it earlier, at closing.
QPointer<FrmPreChiusura>& finestraAperta() {
    static QPointer<FrmPreChiusura> finestra;
    return finestra;
}

// Builds an indexed object name: "LabDifferenza" and 1 give "LabDifferenza(1)".
QString nome(const char* base, int indice) {
    return QString::fromLatin1(base) + u'(' + QString::number(indice) + u')';
}

QLabel* didascaliaFase(int fase, QWidget* parent) {
    return conteggi::didascaliaFase(QStringLiteral("Pre Chiusura Fase %1/4").arg(fase), fase, parent);
}

// A figure of a column: Null is 0.
QString testoDi(const QVariant& v) {
    return giornale::denaro(v).toText();
}

// The amount of a display text; a text that reads as no amount (a lone "-") counts 0.
Money importoDisplay(const QString& testo) {
    return Money::parse(testo).value_or(Money());
}

} // namespace

FrmPreChiusura::FrmPreChiusura(app::ApplicazioneInterface& app, QWidget* parent)
    : QDialog(parent)
    , app_(app) {
    setObjectName(QStringLiteral("FrmPreChiusura"));
    setWindowTitle(QStringLiteral("..:: Pre Chiusura ::.."));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    tab_ = new QTabWidget(this);
    tab_->setObjectName(QStringLiteral("Tab1"));
    tab_->addTab(paginaRiepilogo(), QStringLiteral("Riepilogo Chiusura"));
    tab_->addTab(paginaTastierino(0), QStringLiteral("Moneta Contata"));
    tab_->addTab(paginaTastierino(1), QStringLiteral("Denaro Contato"));
    tab_->addTab(paginaConferma(), QStringLiteral("Conferma Pre Chiusura"));
    layout->addWidget(tab_, 1);

    const Comandi comandi = aggiungiComandi(this, layout);
    labAgente_ = comandi.agente;
    cmdIndietro_ = comandi.indietro;
    cmdAvanti_ = comandi.avanti;
    // The cash day's id, kept out of sight.
    labId_ = etichetta(QString(), this, "LabId");
    labId_->setVisible(false);
    // Created after the pages and the buttons: it takes the tab and both buttons, and its callback
    // runs aggiornaVideo, which touches widgets of the keypad and confirmation pages.
    fasi_ = new toolkit::Fasi(tab_, cmdAvanti_, cmdIndietro_, NumeroFasi, [this] { aggiornaVideo(); });
    connect(cmdAvanti_, &QPushButton::clicked, this, &FrmPreChiusura::avanti);
    connect(cmdIndietro_, &QPushButton::clicked, this, [this] { fasi_->indietro(); });

    senzaPulsantePredefinito(this);
    setFixedSize(sizeHint().expandedTo(QSize(900, 620)));
    // Comes last because it fills widgets of all four pages and may jump straight to the last one.
    carica();
}

// The filter hangs on the application object, which may already be gone at shutdown. Removing a
// filter that was never installed, as when no open day was found, does nothing.
FrmPreChiusura::~FrmPreChiusura() {
    if (qApp)
        qApp->removeEventFilter(this);
}

FrmPreChiusura* FrmPreChiusura::mostra(app::ApplicazioneInterface& app) {
    return mostraUnica(finestraAperta(), app);
}

void FrmPreChiusura::chiudi() {
    if (QPointer<FrmPreChiusura>& finestra = finestraAperta())
        finestra->close();
}

int FrmPreChiusura::Fase() const {
    return fasi_->Fase();
}

QWidget* FrmPreChiusura::paginaRiepilogo() {
    auto* pagina = new QWidget;
    auto* colonna = new QVBoxLayout(pagina);
    colonna->addWidget(didascaliaFase(1, pagina));
    auto* griglia = new QGridLayout;
    dataApertura_ = figura("DataApertura", QString(), pagina);
    versamentoPos_ = figura("VersamentoPos", QStringLiteral("0"), pagina);
    versamentoRefill_ = figura("VersamentoRefill", QStringLiteral("0"), pagina);
    versamentoBanca_ = figura("VersamentoBanca", QStringLiteral("0"), pagina);
    versamentoCambiamonete_ = figura("VersamentoCambiamonete", QStringLiteral("0"), pagina);
    fondoCassa_ = figura("FondoCassa", QStringLiteral("0"), pagina);
    txtDataApertura_ = selettoreData("txtDataApertura", pagina);
    const auto testo = [pagina](const char* t) { return etichetta(QString::fromUtf8(t), pagina); };
    righe(griglia, {{testo("Riepilogo movimentazioni dal:"), dataApertura_},
                    {testo("Importo versamenti POS :"), versamentoPos_},
                    {testo("Importo Refill :"), versamentoRefill_},
                    {testo("Versamenti in banca :"), versamentoBanca_},
                    {testo("Refill Cambiamonete :"), versamentoCambiamonete_},
                    {testo("Valore Fondo cassa:"), fondoCassa_},
                    {testo("Data prechiusura di cassa :"), txtDataApertura_}});
    colonna->addLayout(griglia);
    colonna->addStretch(1);
    // The figures are those up to the pre-closing date: they follow the picker.
    connect(txtDataApertura_, &QDateEdit::dateChanged, this, [this] {
        // A read-only window keeps its stored figures. While idGiorno_ is 0 no day is loaded, so a
        // date set on the picker at the start of carica causes no reading.
        if (!solaLettura_ && idGiorno_ != 0)
            leggi();
    });
    return pagina;
}

// Builds the page of one keypad. `indice` 0 is tab page 1 and step 2 (coins), `indice` 1 is tab
// page 2 and step 3 (notes). The widgets are placed by fixed coordinates, without a layout.
QWidget* FrmPreChiusura::paginaTastierino(int indice) {
    auto* pagina = new QWidget;
    QLabel* fase = didascaliaFase(indice + 2, pagina);
    fase->setGeometry(ui::pixels(240, 120, 8000, 420));

    // The caption line and the difference under the display; keypad 0 has them too, never shown.
    QLabel* apparecchio = etichetta(tastierino::DidascaliaDifferenza, pagina);
    apparecchio->setObjectName(nome("LabApparecchio", indice));
    apparecchio->setFont(tastierino::fontVb(13.5, true));
    apparecchio->setGeometry(ui::pixels(240, 3000, 6375, 495));
    QLabel* differenza = etichetta(tastierino::EntrataVuota, pagina);
    differenza->setObjectName(nome("LabDifferenza", indice));
    differenza->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    differenza->setGeometry(ui::pixels(240, 3540, 6375, 735));
    coloraDifferenza(differenza, Money(), Verde, Rosso);
    // Set again after the colouring, so that the label starts from the empty entry whatever text
    // the colouring left in it.
    differenza->setText(tastierino::EntrataVuota);
    apparecchio->setVisible(indice == 1);
    differenza->setVisible(indice == 1);
    labApparecchio_.at(indice) = apparecchio;
    labDifferenza_.at(indice) = differenza;

    tastierino::Opzioni o;
    o.libreria = Lib;
    // One activity flag for both keypads: the refresh sets it by the page shown.
    o.attivita = &tastieraAttiva_;
    o.f12Uguale = true;
    o.aggiornaPrimaDelPasso = true;
    tastierino::Aspetto a(indice == 0 ? QStringLiteral("Moneta Conteggiata")
                                      : QStringLiteral("Denaro Conteggiato"));
    a.pianta = tastierino::Pianta{indice, QPoint(240, 660), QPoint(6900, 120)};
    a.labApparecchio = apparecchio;
    auto* pad = new tastierino::Tastierino(o, a, pagina);
    // Both keypads share the window's refresh and its step: confirming on a keypad runs the same
    // checks as the button that moves forward.
    pad->motore().setAggiorna([this] { aggiornaVideo(); });
    pad->motore().setPassoSuccessivo([this] { avanti(); });
    tastierini_.at(indice) = pad;
    // Without a layout the page has no size hint of its own, so its minimum size is given by hand:
    // 6900 + 5175 + 240 = 12315 wide and 120 + 6615 + 120 = 6855 high, before the conversion to
    // pixels. The window's fixed size is computed from it.
    pagina->setMinimumSize(ui::pixels(6900 + 5175 + 240), ui::pixels(120 + 6615 + 120));
    return pagina;
}

QWidget* FrmPreChiusura::paginaConferma() {
    auto* pagina = new QWidget;
    auto* colonna = new QVBoxLayout(pagina);
    colonna->addWidget(didascaliaFase(4, pagina));
    auto* griglia = new QGridLayout;
    labaaaaa_ = figura("Labaaaaa", QStringLiteral("0"), pagina);
    denaroContato_ = figura("DenaroContato", QStringLiteral("0"), pagina);
    variazione_ = figura("Variazione", QStringLiteral("0"), pagina);
    txtFondoCassa1_ = casella("txtFondoCassa1", QStringLiteral("0"), pagina);
    txtFondoCassa1_->setEnabled(false);
    txtVariazioneGiustificata_ = casella("txtVariazioneGiustificata", QStringLiteral("0"), pagina);
    txtEccedenza_ = casella("txtEccedenza", QStringLiteral("0"), pagina);
    txtNoteVariazione_ = casella("txtNoteVariazione", QString(), pagina);
    toolkit::CollegaImporto(txtVariazioneGiustificata_);
    toolkit::CollegaImporto(txtEccedenza_);
    labFondoCassa1_ = etichetta(QStringLiteral("Valore fondo cassa ripristinato:"), pagina, "LabFondoCassa1");
    labFondoCassa1_->setEnabled(false);
    labGiustificato_ = etichetta(QStringLiteral("Denaro mancante giustificato :"), pagina, "LabGiustificato");
    labEccedenza_ = etichetta(QStringLiteral("Denaro eccedente giustificato :"), pagina, "LabEccedenza");
    labNote_ = etichetta(QStringLiteral("Note :"), pagina, "LabNote");
    const int r = righe(
        griglia, {
                     {etichetta(QStringLiteral("Totale compreso POS  e REFILL :"), pagina), labaaaaa_},
                     {etichetta(QStringLiteral("Totale denaro contato :"), pagina), denaroContato_},
                     {etichetta(QStringLiteral("Differenze contabili di cassa :"), pagina), variazione_},
                     {labFondoCassa1_, txtFondoCassa1_},
                     {labGiustificato_, txtVariazioneGiustificata_},
                     {labEccedenza_, txtEccedenza_},
                     {labNote_, txtNoteVariazione_},
                 });
    QPushButton* cmm = pulsanteTastiera(pagina);
    // What is started here is ended by closeEvent.
    connect(cmm, &QPushButton::clicked, this, [this] { tastieraVideo_.avvia(); });
    griglia->addWidget(cmm, r - 1, 2);
    colonna->addLayout(griglia);
    colonna->addStretch(1);
    return pagina;
}

// Loads the open day. The order matters: idGiorno_, the opening coins and the fund are in place
// before any figure is shown, because calcolaDifferenza needs them, and the event filter is
// installed at the end, when there is a day to work on.
void FrmPreChiusura::carica() {
    const auto passo = passoCaricamento;
    giornale::Giornale g(app_, Lib);
    iniziaCaricamento(this, app_, txtDataApertura_, *fasi_, labAgente_);
    std::optional<giornale::GiornoCassa> aperto;
    passo([&] { aperto = g.giornoAperto(); });
    // A reading that gave nothing and a day with id 0 end the same way. The window cannot dispose
    // of itself from its own constructor, so it raises scaricata_ for whoever created it;
    // idGiorno_ stays 0, which also keeps the date picker from reading.
    if (!aperto || aperto->id == 0) {
        dataApertura_->setText(QStringLiteral("Nessuna"));
        mostraMancaApertura();
        scaricata_ = true;
        return;
    }
    idGiorno_ = aperto->id;
    labId_->setText(QString::number(aperto->id));
    passo([&] {
        const QVariant moneta = aperto->riga->value(QStringLiteral("AperturaMoneta"));
        // denaro would turn Null into 0, so a missing amount of opening coins is raised as an
        // error instead of passing for a real zero.
        if (moneta.isNull())
            throw Error(ErroreUsoNull, QStringLiteral("Uso non valido di Null"));
        aperturaMoneta_ = giornale::denaro(moneta);
    });
    // The difference counts the fund the day was opened with.
    passo([&] { fondo_ = fondoDelGiorno(app_, *aperto->riga); });
    fondoCassa_->setText(fondo_.toText());
    // A pre-closed day must not go through leggi: saving it closed the rows it counted, so a new
    // reading of the open rows would no longer find them. Its figures come from its own row.
    if (aperto->preChiusura) {
        mostraPreChiusura(*aperto);
        return;
    }
    dataApertura_->setText(sys::shortDate(aperto->data));
    leggi();
    // The filter goes on the application because key events are delivered to the focused control,
    // and the dialog would see just those that the control ignores.
    qApp->installEventFilter(this);
}

// Replaces figure_ as a whole, and only after a complete reading: when leggiFigure gives nothing,
// the earlier figures stay and are shown again.
void FrmPreChiusura::leggi() {
    passoCaricamento([&] {
        if (const auto figure = leggiFigure(app_, txtDataApertura_->date()))
            figure_ = *figure;
    });
    mostraFigure();
}

void FrmPreChiusura::mostraFigure() {
    versamentoPos_->setText(figure_.pos.toText());
    versamentoRefill_->setText(figure_.refill.toText());
    versamentoBanca_->setText(figure_.banca.toText());
    versamentoCambiamonete_->setText(figure_.cambiamonete.toText());
}

// Fills the window from the stored row of a pre-closed day. solaLettura_ is raised before anything
// else, because both the picker's handler and aggiornaVideo test it.
void FrmPreChiusura::mostraPreChiusura(const giornale::GiornoCassa& giorno) {
    solaLettura_ = true;
    mostraGiaPresente();
    cmdAvanti_->setEnabled(false);
    fasi_->imposta(3);
    tab_->setCurrentIndex(3);
    passoCaricamento([&] {
        auto& riga = *giorno.riga;
        const auto v = [&](const char* colonna) { return riga.value(QString::fromLatin1(colonna)); };
        {
            // Moving the picker to the stored date must not start a reading of the open rows. A
            // row without a valid closing date leaves the picker as it is.
            QSignalBlocker blocco(txtDataApertura_);
            const QDate chiusa = giornale::giornoDi(v("DataChiusura"));
            if (chiusa.isValid())
                txtDataApertura_->setDate(chiusa);
        }
        dataApertura_->setText(sys::shortDate(giorno.data));
        figure_.pos = giornale::denaro(v("valorePos"));
        figure_.refill = giornale::denaro(v("ValoreRefill"));
        figure_.banca = giornale::denaro(v("ValoreVersamento"));
        figure_.cambiamonete = giornale::denaro(v("valoreCambiamonete"));
        mostraFigure();
        txtVariazioneGiustificata_->setText(testoDi(v("ChiusuraGiustificato")));
        // The label is where the difference is kept, so the stored one must be in it before the
        // next refresh: aggiornaVideo reads a zero there as nothing to justify, and would reset
        // the justified amount filled in just above.
        labDifferenza_[1]->setText(testoDi(v("ChiusuraVariazione")));
        txtEccedenza_->setText(testoDi(v("ChiusuraEccedenzaGiustificata")));
        tastierini_[0]->setValore(testoDi(v("ChiusuraMoneteContate")));
        tastierini_[1]->setValore(testoDi(v("ChiusuraDenaroContato")));
        txtNoteVariazione_->setText(sys::nullVuoto(v("ChiusuraNotaGiustificativa")));
        labAgente_->setText(QStringLiteral("Pre chiusura effettuata Da:") +
                            sys::nullVuoto(v("OperatoreChiusura")));
    });
    // The keys are disabled after the stored counts have been put into the keypads; the refresh
    // that follows keeps tastieraAttiva_ false because of solaLettura_.
    AttivaTastiera(false);
    aggiornaVideo();
    qApp->installEventFilter(this);
}

Money FrmPreChiusura::contati(int indice) const {
    return importoDisplay(tastierini_.at(indice)->valore());
}

void FrmPreChiusura::AttivaTastiera(bool valore) {
    for (tastierino::Tastierino* t : tastierini_)
        t->AttivaTastiera(valore);
}

bool FrmPreChiusura::ConteggiaValori(int indice) {
    return tastierini_.at(indice)->motore().ConteggiaValori();
}

// What was counted plus what the journal recorded, less what the day was opened with. Coins 50,
// notes 300, POS 100, refill 20, bank 200 and change machines 30 make 700; with opening coins of
// 60 and a fund of 600 the difference is 700 - 660 = 40, an excess. A negative result is missing
// money. On an error the label keeps its previous text.
void FrmPreChiusura::calcolaDifferenza() {
    try {
        const Money entrate =
            contati(0) + contati(1) + figure_.pos + figure_.refill + figure_.banca + figure_.cambiamonete;
        labDifferenza_[1]->setText((entrate - (aperturaMoneta_ + fondo_)).rounded(2).toText());
    } catch (const std::exception& e) {
        mostraDescrizione(e);
    }
}

void FrmPreChiusura::aggiornaVideo() {
    const int pagina = tab_->currentIndex();
    tastieraAttiva_ = !solaLettura_ && (pagina == 1 || pagina == 2);
    // Recomputed here just for the page of the notes. The confirmation page works from the text
    // left in the label, which is also how a stored difference survives in a read-only window.
    if (pagina == 2)
        calcolaDifferenza();
    const Money differenza = importoDisplay(labDifferenza_[1]->text());
    // Taken before the colouring and put back after it, so that the label and variazione_ show the
    // same text whatever the colouring writes.
    const QString testo = labDifferenza_[1]->text();
    coloraDifferenza(labDifferenza_[1], differenza, Verde, Rosso);
    labDifferenza_[1]->setText(testo);

    // Stays empty when the sum fails; the totals further down are then skipped instead of being
    // computed from a wrong count.
    std::optional<Money> contato;
    try {
        contato = contati(0) + contati(1);
        denaroContato_->setText(contato->toText());
    } catch (const std::exception& e) {
        mostraDescrizione(e);
    }
    variazione_->setText(testo);

    const bool giustifica = !differenza.isZero();
    // Without a difference there is nothing to justify: an amount typed for an earlier difference
    // is wiped, and the boxes are hidden. salva relies on that hiding, since it stores 0 for a
    // hidden amount box.
    if (!giustifica)
        txtVariazioneGiustificata_->setText(QStringLiteral("0"));
    for (QWidget* w :
         std::initializer_list<QWidget*>{txtVariazioneGiustificata_, txtNoteVariazione_, txtEccedenza_,
                                         labGiustificato_, labNote_, labEccedenza_})
        w->setVisible(giustifica);

    if (!contato)
        return;
    const bool negativo = *contato < Money();
    labFondoCassa1_->setEnabled(negativo);
    txtFondoCassa1_->setEnabled(negativo);
    try {
        // The bank deposits are in the difference but not in this total: with the figures of the
        // example at calcolaDifferenza it shows 350 + 100 + 20 + 30 = 500.
        labaaaaa_->setText((*contato + figure_.pos + figure_.refill + figure_.cambiamonete).toText());
    } catch (const std::exception& e) {
        mostraDescrizione(e);
    }
}

// The forward step, shared by the button and both keypads. On the saving step it stores the
// pre-closing instead of moving on.
void FrmPreChiusura::avanti() {
    if (fasi_->salvataggio()) {
        salva();
        return;
    }
    // The counts leave their pages only as amounts: the coins on page 1, the notes on page 2.
    const int pagina = fasi_->Fase() - 1;
    // Page 1 holds keypad 0 and page 2 keypad 1, hence the shift by one. A refused entry leaves
    // the operator on the same page.
    if ((pagina == 1 || pagina == 2) && !entrataValida(tastierini_.at(pagina - 1)->valore()))
        return;
    fasi_->avanti();
}

// Collects the pre-closing in a fixed order: the amounts are checked, then the mandatory note,
// then the operator confirms, and only then is anything written. Each early return leaves the
// window open with what was typed.
void FrmPreChiusura::salva() {
    toolkit::NormalizzaImporti(this);
    RigaPreChiusura riga;
    // What was typed is stored only as the amount it reads as: anything else is refused before anything is
    // asked or written. A justification box that the difference hides stores 0.
    const auto moneta = entrataValida(tastierini_.at(0)->valore());
    if (!moneta)
        return;
    const auto denaro = entrataValida(tastierini_.at(1)->valore());
    if (!denaro)
        return;
    // isHidden tells whether aggiornaVideo hid the box itself; isVisible would also be false
    // whenever the box's tab page is not the one shown.
    const auto giustificato =
        txtVariazioneGiustificata_->isHidden() ? Money() : casellaValida(txtVariazioneGiustificata_);
    if (!giustificato)
        return;
    const auto eccedenza = txtEccedenza_->isHidden() ? Money() : casellaValida(txtEccedenza_);
    if (!eccedenza)
        return;
    try {
        riga.giustificato = *giustificato;
        riga.eccedenza = *eccedenza;
        riga.moneta = *moneta;
        riga.denaro = *denaro;
        // Read back from the label that aggiornaVideo filled, so the difference stored is the one
        // the operator saw. An exception here ends the save before the question.
        riga.variazione = importoDi(variazione_->text());
    } catch (const std::exception& e) {
        mostraDescrizione(e);
        return;
    }
    // A justified shortage needs its reason: 15 with an empty note is refused and the focus goes
    // to the note. An excess alone is accepted without one.
    if (!riga.giustificato.isZero() && txtNoteVariazione_->text().isEmpty()) {
        ui::msgBoxFrom(Lib,
                       QStringLiteral("é obbligatorio inserire la motivazione dell'importo giustificato!"),
                       ui::OkOnly | ui::Critical);
        txtNoteVariazione_->setFocus();
        return;
    }
    if (!toolkit::confermaSalvataggio(Lib))
        return;
    riga.idGiorno = idGiorno_;
    riga.data = txtDataApertura_->date();
    riga.nota = txtNoteVariazione_->text();
    // These are the figures on screen, with the ids of the rows behind them. SalvaPreChiusura
    // compares them with a new reading and closes exactly those rows.
    riga.figure = figure_;
    const EsitoSalvataggio esito = SalvaPreChiusura(app_, riga);
    if (esito.esito == EsitoPreChiusura::Cambiata) {
        // The figures now found, the difference on them; the counts typed stay.
        figure_ = esito.nuove;
        mostraFigure();
        // Called explicitly because the save runs from the confirmation page, where aggiornaVideo
        // does not recompute the difference. The message comes last, so the new amounts are
        // already on screen behind it.
        calcolaDifferenza();
        aggiornaVideo();
        mostraCambiate();
        return;
    }
    // For a missing or already pre-closed day SalvaPreChiusura has shown its message by now; the
    // window stays open with the counts.
    if (esito.esito != EsitoPreChiusura::Salvata)
        return;
    ui::msgBoxFrom(Lib, QStringLiteral("Salvataggio effettuato"), ui::OkOnly | ui::Information,
                   QStringLiteral("Conferma"));
    close();
}

bool FrmPreChiusura::eventFilter(QObject* oggetto, QEvent* evento) {
    // The key preview: on pages 1 and 2 the keys go to that page's keypad while it is active, before the
    // focused control; on the other pages they reach the focused control alone.
    if (evento->type() == QEvent::KeyPress || evento->type() == QEvent::KeyRelease) {
        // The filter sees the events of the whole application. The cast drops receivers that are
        // not widgets, and isAncestorOf accepts only widgets inside this same window, so keys
        // typed in a message box are left alone. The keypad's answer is returned as it is: true
        // stops the key before it reaches the focused control.
        auto* w = qobject_cast<QWidget*>(oggetto);
        const int pagina = tab_->currentIndex();
        if (w && (w == this || isAncestorOf(w)) && (pagina == 1 || pagina == 2))
            return tastierini_.at(pagina - 1)->gestisciTasto(static_cast<QKeyEvent*>(evento));
    }
    return QDialog::eventFilter(oggetto, evento);
}

void FrmPreChiusura::keyPressEvent(QKeyEvent* evento) {
    if (!tastoFinestraPasso(evento))
        QDialog::keyPressEvent(evento);
}

// Releases what outlives the visible window. A closed window can exist for a while before it is
// deleted, so the filter is removed here and not just in the destructor. The slot is emptied only
// if it still points to this window, so that a newer one is not lost.
void FrmPreChiusura::closeEvent(QCloseEvent* evento) {
    tastieraVideo_.chiudi();
    qApp->removeEventFilter(this);
    // Unloaded: the menu's next "Pre Chiusura" loads a new window, even before this one is deleted.
    if (finestraAperta() == this)
        finestraAperta() = nullptr;
    QDialog::closeEvent(evento);
}

} // namespace tiv::conteggi
