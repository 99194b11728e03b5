/*
 * Runs the cash opening from the loading of its figures to the saved day. The constructor builds
 * the pages, ties the phase controller and the keypad to aggiornaVideo and avanti, and then calls
 * carica, which either prepares a new opening or hands an already open day to mostraGiornoAperto.
 * partenza_ and fondoApertura_ are the amounts each refresh computes with, while the labels also
 * act as storage: salva reads the vault, fund and difference back from their text. solaLettura_
 * keeps later signals from overwriting the figures of a day already open.
 */
#include "extensions/cashday/frmapertura.h"

#include "extensions/cashday/apertura.h"
#include "extensions/cashday/conteggi.h"
#include "extensions/cashday/frmfondocassa.h"
#include "platform/data/recordset.h"
#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "platform/ui/messages.h"
#include "toolkit/extension/finestre.h"
#include "toolkit/extension/moduloform.h"
#include "toolkit/journal/giornale.h"
#include "toolkit/keypad/tastierino.h"
#include "toolkit/wizard/fasi.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tiv::conteggi {

namespace {

const QString Lib = QString::fromLatin1(Libreria);

// The pointer empties itself when the window is destroyed. It is returned by reference so that
// mostra can store a new window in it.
QPointer<FrmApertura>& finestraAperta() {
    static QPointer<FrmApertura> finestra;
    return finestra;
}

QLabel* didascaliaFase(int fase, QWidget* parent) {
    // The qualified name is needed: a plain call here would find only this two-argument function
    // and not compile.
    return conteggi::didascaliaFase(QStringLiteral("Apertura di cassa Fase %1/3").arg(fase), fase, parent);
}

QString testoDi(const QVariant& v) {
    return giornale::denaro(v).toText();
}

} // namespace

FrmApertura::FrmApertura(app::ApplicazioneInterface& app, QWidget* parent)
    : QDialog(parent)
    , app_(app) {
    setObjectName(QStringLiteral("FrmApertura"));
    setWindowTitle(QStringLiteral("..:: Apertura di cassa ::.."));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    tab_ = new QTabWidget(this);
    tab_->setObjectName(QStringLiteral("SSTab1"));
    // The order of the pages matters: aggiornaVideo takes tab index 1 as the coin page and
    // mostraGiornoAperto opens index 2 as the check page.
    tab_->addTab(paginaRiepilogo(), QStringLiteral("Riepilogo Cassa"));
    tab_->addTab(paginaMoneta(), QStringLiteral("Moneta Contata"));
    tab_->addTab(paginaVerifica(), QStringLiteral("Verifica Apertura"));
    layout->addWidget(tab_, 1);

    const Comandi comandi = aggiungiComandi(this, layout);
    labAgente_ = comandi.agente;
    cmdIndietro_ = comandi.indietro;
    cmdAvanti_ = comandi.avanti;
    // Created after the pages, since its callback aggiornaVideo uses widgets of the second and
    // third one.
    fasi_ = new toolkit::Fasi(tab_, cmdAvanti_, cmdIndietro_, NumeroFasi, [this] { aggiornaVideo(); });
    connect(cmdAvanti_, &QPushButton::clicked, this, &FrmApertura::avanti);
    connect(cmdIndietro_, &QPushButton::clicked, this, [this] { fasi_->indietro(); });

    tastierino::Motore& motore = tastierino_->motore();
    motore.setAggiorna([this] { aggiornaVideo(); });
    // The keypad moves on through the same avanti as the button, so the check of the counted coins
    // applies to both.
    motore.setPassoSuccessivo([this] { avanti(); });

    senzaPulsantePredefinito(this);
    setFixedSize(sizeHint().expandedTo(QSize(900, 640)));
    // Comes last because loading writes to widgets of every page and passes on fasi_ and
    // labAgente_.
    carica();
}

FrmApertura::~FrmApertura() = default;

FrmApertura* FrmApertura::mostra(app::ApplicazioneInterface& app) {
    QPointer<FrmApertura>& finestra = finestraAperta();
    if (!finestra) {
        finestra = new FrmApertura(app);
        // Deletion on close empties the shared pointer, so the next call builds and loads a fresh
        // window.
        finestra->setAttribute(Qt::WA_DeleteOnClose);
    }
    mostraDavanti(finestra);
    return finestra;
}

void FrmApertura::chiudi() {
    if (QPointer<FrmApertura>& finestra = finestraAperta())
        finestra->close();
}

int FrmApertura::Fase() const {
    return fasi_->Fase();
}

QWidget* FrmApertura::paginaRiepilogo() {
    auto* pagina = new QWidget;
    auto* colonna = new QVBoxLayout(pagina);
    colonna->addWidget(didascaliaFase(1, pagina));
    auto* griglia = new QGridLayout;
    txtDataApertura_ = selettoreData("txtDataApertura", pagina);
    dataChiusura_ = figura("DataChiusura", QString(), pagina);
    cassaForte_ = figura("CassaForte", QStringLiteral("0"), pagina);
    labFondoCassa_ = figura("FondoCassa", QStringLiteral("0"), pagina);
    monetaPartenza_ = figura("MonetaPartenza", QStringLiteral("0"), pagina);
    const auto testo = [pagina](const char* t) { return etichetta(QString::fromUtf8(t), pagina); };
    righe(griglia, {{testo("Data di Apertura Cassa"), txtDataApertura_},
                    {testo("Ultima chiusura:"), dataChiusura_},
                    {testo("Denaro in Cassaforte:"), cassaForte_},
                    {testo("Valore Fondo cassa:"), labFondoCassa_},
                    {testo("Moneta teorica partenza:"), monetaPartenza_}});
    colonna->addLayout(griglia);
    auto* cmdFondo = new QPushButton(QStringLiteral("Modifica Fondo Cassa Apertura"), pagina);
    cmdFondo->setObjectName(QStringLiteral("CmdFondoCassa"));
    cmdFondo->setAutoDefault(false);
    cmdFondo->setMinimumHeight(50);
    toolkit::coloraPulsante(cmdFondo, QColor(0, 192, 0));
    connect(cmdFondo, &QPushButton::clicked, this, &FrmApertura::fondoCassa);
    colonna->addWidget(cmdFondo);
    colonna->addStretch(1);
    // The vault balance is the one up to the opening's date: it follows the picker.
    connect(txtDataApertura_, &QDateEdit::dateChanged, this, [this] {
        // For a day already open the label shows the vault amount stored with it. Without this
        // test, setting that day's date in mostraGiornoAperto would replace it with a newly
        // computed balance.
        if (!solaLettura_)
            calcolaCassaforte();
    });
    return pagina;
}

QWidget* FrmApertura::paginaMoneta() {
    auto* pagina = new QWidget;
    auto* colonna = new QVBoxLayout(pagina);
    colonna->addWidget(didascaliaFase(2, pagina));
    tastierino::Opzioni opzioni;
    opzioni.libreria = Lib;
    tastierino_ = new tastierino::Tastierino(
        opzioni, tastierino::Aspetto(QStringLiteral("Moneta Conteggiata")), pagina);
    colonna->addWidget(tastierino_, 1, Qt::AlignHCenter);
    return pagina;
}

QWidget* FrmApertura::paginaVerifica() {
    auto* pagina = new QWidget;
    auto* colonna = new QVBoxLayout(pagina);
    colonna->addWidget(didascaliaFase(3, pagina));
    auto* griglia = new QGridLayout;
    casseMoneta_ = figura("CasseMoneta", QStringLiteral("0"), pagina);
    variazione_ = figura("Variazione", QStringLiteral("0"), pagina);
    txtVariazioneGiustificata_ = casella("txtVariazioneGiustificata", QStringLiteral("0"), pagina);
    txtEccedenza_ = casella("txtEccedenza", QStringLiteral("0"), pagina);
    txtNoteVariazione_ = casella("txtNoteVariazione", QString(), pagina);
    toolkit::CollegaImporto(txtVariazioneGiustificata_);
    toolkit::CollegaImporto(txtEccedenza_);
    labGiustificato_ = etichetta(QStringLiteral("Denaro mancante giustificato :"), pagina, "LabGiustificato");
    labEccedenza_ = etichetta(QStringLiteral("Denaro eccedente giustificato :"), pagina, "LabEccedenza");
    labNote_ = etichetta(QStringLiteral("Note :"), pagina, "LabNote");
    const int r = righe(
        griglia, {
                     {etichetta(QStringLiteral("Valore Fondo Cassa + Moneta :"), pagina), casseMoneta_},
                     {etichetta(QStringLiteral("Variazione dall'ultima chiusura :"), pagina), variazione_},
                     {labGiustificato_, txtVariazioneGiustificata_},
                     {labEccedenza_, txtEccedenza_},
                     {labNote_, txtNoteVariazione_},
                 });
    QPushButton* cmm = pulsanteTastiera(pagina);
    connect(cmm, &QPushButton::clicked, this, [this] { CmmTastiera_Click(); });
    griglia->addWidget(cmm, r - 1, 2);
    colonna->addLayout(griglia);
    colonna->addStretch(1);
    return pagina;
}

void FrmApertura::carica() {
    // Every step reports its own failure and the load goes on with the next one.
    const auto passo = passoCaricamento;
    giornale::Giornale g(app_, Lib);
    iniziaCaricamento(this, app_, txtDataApertura_, *fasi_, labAgente_);
    passo([&] {
        const auto fondo = g.fondoInVigore();
        // With no fund in force the amount is zero. Both members start equal, but the fund dialog
        // changes only fondoApertura_, and salva stores the two separately.
        fondoStandard_ = fondo.value_or(Money());
        FondoStandard() = fondoStandard_;
        fondoApertura_ = fondoStandard_;
    });
    std::optional<giornale::GiornoCassa> aperto;
    passo([&] { aperto = g.giornoAperto(); });
    // An id of 0 counts as no open day. With an open day the load ends here, and the last closing
    // is not consulted.
    if (aperto && aperto->id != 0) {
        mostraGiornoAperto(*aperto);
        return;
    }
    passo([&] {
        const auto ultimo = g.ultimoGiorno();
        if (!ultimo || ultimo->id == 0) {
            dataChiusura_->setText(QStringLiteral("Nessuna"));
            calcolaCassaforte();
            monetaPartenza_->setText(QStringLiteral("0"));
            return;
        }
        auto& riga = *ultimo->riga;
        const QVariant chiusa = riga.value(QStringLiteral("DataChiusura"));
        // The vault balance and the starting coins are still shown when the closing date is missing.
        calcolaCassaforte();
        // The coins expected at opening are the sum of two columns of the last day: ValoreAcconti
        // 30 and ChiusuraMoneteContate 120 give 150, the figure the count is later compared with.
        monetaPartenza_->setText((giornale::denaro(riga.value(QStringLiteral("ValoreAcconti"))) +
                                  giornale::denaro(riga.value(QStringLiteral("ChiusuraMoneteContate"))))
                                     .toText());
        if (chiusa.isNull())
            throw Error(ErroreUsoNull, QStringLiteral("Uso non valido di Null"));
        dataChiusura_->setText(sys::shortDate(giornale::giornoDi(chiusa)));
    });
    // Read back from the label, so the difference is measured from exactly the figure on screen.
    // If the step above failed before setting it, the label still holds its initial "0".
    passo([&] { partenza_ = importoDi(monetaPartenza_->text()); });
    labFondoCassa_->setText(fondoApertura_.toText());
    tastierino_->anteprimaTasti(this);
}

void FrmApertura::mostraGiornoAperto(const giornale::GiornoCassa& aperto) {
    // Set before any widget is touched, because the date signal and aggiornaVideo both test it.
    solaLettura_ = true;
    mostraAperturaPresente();
    cmdAvanti_->setEnabled(false);
    AttivaTastiera(false);
    tastierino_->motore().setTastieraAttiva(false);
    fasi_->imposta(2);
    tab_->setCurrentIndex(2);
    try {
        auto& riga = *aperto.riga;
        const auto v = [&](const char* colonna) { return riga.value(QString::fromLatin1(colonna)); };
        const QString moneta = testoDi(v("AperturaMoneta"));
        monetaPartenza_->setText(moneta);
        tastierino_->setValore(moneta);
        cassaForte_->setText(testoDi(v("AperturaCassaforte")));
        labFondoCassa_->setText(testoDi(v("AperturaFondoCassa")));
        const QVariant giustificato = v("AperturaGiustificato");
        // A null stays an empty box here, so that no justification recorded looks different from a
        // recorded amount.
        txtVariazioneGiustificata_->setText(giustificato.isNull() ? QString() : testoDi(giustificato));
        txtNoteVariazione_->setText(v("AperturaNota").toString());
        variazione_->setText(testoDi(v("AperturaVariazione")));
        txtDataApertura_->setDate(aperto.data);
        // The last closing is derived from the opening date and not read: an opening on the first
        // of a month shows the last day of the month before.
        dataChiusura_->setText(sys::shortDate(aperto.data.addDays(-1)));
        casseMoneta_->setText(
            (giornale::denaro(v("AperturaFondoCassa")) + giornale::denaro(v("AperturaMoneta"))).toText());
        labAgente_->setText(QStringLiteral("Apertura effettuata Da:") + v("OperatoreApertura").toString());
        txtEccedenza_->setText(testoDi(v("AperturaEccedenzaGiustificata")));
        partenza_ = importoDi(moneta);
        fondoApertura_ = giornale::denaro(v("AperturaFondoCassa"));
    } catch (const std::exception& e) {
        // Figures set before the failure stay on screen, and the window remains read-only.
        mostraDescrizione(e);
    }
    tastierino_->anteprimaTasti(this);
}

void FrmApertura::calcolaCassaforte() {
    giornale::Giornale g(app_, Lib);
    // Without a balance the label keeps its previous figure.
    if (const auto saldo = g.saldoCaveau(txtDataApertura_->date()))
        cassaForte_->setText(saldo->toText());
}

// An unreadable entry counts as zero only for the live figures. avanti and salva ask entrataValida
// instead and stop there.
Money FrmApertura::contate() const {
    return Money::parse(tastierino_->valore()).value_or(Money());
}

void FrmApertura::AttivaTastiera(bool valore) {
    tastierino_->AttivaTastiera(valore);
}

bool FrmApertura::ConteggiaValori() {
    return tastierino_->motore().ConteggiaValori();
}

void FrmApertura::aggiornaVideo() {
    // The keypad takes input only on the coin page of a new opening, so keys typed on another page
    // cannot change the count.
    tastierino_->motore().setTastieraAttiva(!solaLettura_ && tab_->currentIndex() == 1);
    const Money contate = this->contate();
    // Each figure on its own: a sum beyond the money type shows its error and leaves that figure alone.
    std::optional<Money> differenza;
    try {
        // With 145 counted against a start of 150 the difference is -5, and a fund of 200 makes
        // the sum further down 345. The negative sign then brings up the box for justified missing
        // money.
        differenza = contate - partenza_;
        coloraDifferenza(tastierino_->etichetta(QStringLiteral("LabDifferenza")), *differenza);
    } catch (const std::exception& e) {
        mostraDescrizione(e);
    }
    try {
        casseMoneta_->setText((contate + fondoApertura_).toText());
    } catch (const std::exception& e) {
        mostraDescrizione(e);
    }
    // Without a difference, the boxes and their captions keep the state of the last successful
    // refresh.
    if (!differenza)
        return;
    variazione_->setText(differenza->toText());
    // The sign shows at most one of the two amount boxes. A difference of exactly zero hides both,
    // and the note with them.
    const bool eccedenza = *differenza > Money();
    const bool mancanza = *differenza < Money();
    labEccedenza_->setVisible(eccedenza);
    txtEccedenza_->setVisible(eccedenza);
    labGiustificato_->setVisible(mancanza);
    txtVariazioneGiustificata_->setVisible(mancanza);
    labNote_->setVisible(eccedenza || mancanza);
    txtNoteVariazione_->setVisible(eccedenza || mancanza);
    // Only the missing amount is reset. The surplus box may keep its text, which salva ignores
    // while that box is hidden.
    if (!eccedenza && !mancanza)
        txtVariazioneGiustificata_->setText(QStringLiteral("0"));
}

void FrmApertura::avanti() {
    // On the saving step the same command stores the day instead of turning the page.
    if (fasi_->salvataggio()) {
        salva();
        return;
    }
    // The counted coins leave their page only as an amount.
    if (Fase() == 2 && !entrataValida(tastierino_->valore()))
        return;
    fasi_->avanti();
}

void FrmApertura::salva() {
    // Must run before the amount boxes are read below.
    toolkit::NormalizzaImporti(this);
    // A box hidden by the difference's sign counts as 0, and a hidden note is not stored.
    const bool mancanza = !txtVariazioneGiustificata_->isHidden();
    const bool eccedenza = !txtEccedenza_->isHidden();
    const bool nota = !txtNoteVariazione_->isHidden();
    const QDate data = txtDataApertura_->date();
    RigaApertura riga;
    // What was typed is stored only as the amount it reads as: anything else is refused before anything is
    // asked or written.
    const auto moneta = entrataValida(tastierino_->valore());
    if (!moneta)
        return;
    // A hidden box yields a zero amount, which passes the test that follows. Only a visible box
    // that does not read as an amount ends the save.
    const auto giustificato = mancanza ? casellaValida(txtVariazioneGiustificata_) : Money();
    if (!giustificato)
        return;
    const auto eccedenzaGiustificata = eccedenza ? casellaValida(txtEccedenza_) : Money();
    if (!eccedenzaGiustificata)
        return;
    try {
        // An amount beyond what the money type holds is refused before anything is asked or written.
        riga.data = data;
        riga.giustificato = *giustificato;
        // The vault, fund and difference come from the labels, so the stored row holds what the
        // user saw. The conversion can throw, hence the surrounding try.
        riga.cassaforte = importoDi(cassaForte_->text());
        riga.fondoApertura = importoDi(labFondoCassa_->text());
        riga.moneta = *moneta;
        riga.fondoStandard = fondoStandard_;
        riga.variazione = importoDi(variazione_->text());
        riga.eccedenza = *eccedenzaGiustificata;
    } catch (const std::exception& e) {
        mostraDescrizione(e);
        return;
    }
    // The justified amount can differ from zero only while its box is shown, and the note box is
    // then visible too, so it can take the focus.
    if (!riga.giustificato.isZero() && txtNoteVariazione_->text().isEmpty()) {
        ui::msgBoxFrom(Lib,
                       QStringLiteral("é obbligatorio inserire la motivazione dell'importo giustificato!"),
                       ui::OkOnly | ui::Critical);
        txtNoteVariazione_->setFocus();
        return;
    }
    {
        giornale::Giornale g(app_, Lib);
        // The last day is read again here, because another opening or closing may have been stored
        // since the window was loaded.
        const auto ultimo = g.ultimoGiorno();
        if (!ultimo)
            return;
        if (const auto rifiuto = rifiutoData(*ultimo, data)) {
            mostraRifiutoData(*rifiuto);
            return;
        }
    }
    // Asked only after every check has passed, so the user never confirms an entry that these
    // checks would refuse.
    if (!toolkit::confermaSalvataggio(Lib))
        return;
    if (nota)
        riga.nota = txtNoteVariazione_->text();
    // On any other outcome the window stays open with its entries, and the competence date does
    // not move.
    if (SalvaApertura(app_, riga) != EsitoApertura::Salvata)
        return;
    app_.setData(sys::shortDate(data));
    ui::msgBoxFrom(Lib, QStringLiteral("Salvataggio effettuato"), ui::OkOnly | ui::Information,
                   QStringLiteral("Conferma"));
    // Under mostra this also leads to the deletion of the window, so nothing may use its members
    // afterwards.
    close();
}

// The dialog works on the label itself, so its text is read back whatever exec returns: an
// untouched label simply gives the same amount. The sum on the check page takes up a new fund at
// the next refresh.
void FrmApertura::fondoCassa() {
    FrmFondoCassa dialogo(labFondoCassa_, this);
    dialogo.exec();
    fondoApertura_ = importoDi(labFondoCassa_->text());
}

void FrmApertura::CmmTastiera_Click() {
    tastieraVideo_.avvia();
}

void FrmApertura::keyPressEvent(QKeyEvent* evento) {
    // The wizard's own keys come first. Only a key it does not take reaches QDialog, where Esc
    // would close the window.
    if (!tastoFinestraPasso(evento))
        QDialog::keyPressEvent(evento);
}

void FrmApertura::closeEvent(QCloseEvent* evento) {
    // Done in the close event, so it covers the title bar, chiudi and the close after a save
    // alike.
    tastieraVideo_.chiudi();
    QDialog::closeEvent(evento);
}

} // namespace tiv::conteggi
