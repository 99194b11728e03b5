/*
 * Builds the closing dialog, fills it from the open cash day and hands the confirmed figures to
 * SalvaChiusura. The constructor lays out the widgets and runs the load at once, so a window can
 * be marked as unloaded before it is ever shown. The load ends early, falls back on the last
 * closing, or shows the day and only then enables the save. The labels are working storage as well
 * as display: labId_ holds the id of the day to close and banconoteGiorno_ the amount for the
 * vault, and the save reads both back from their text. A change of date runs the load again.
 */
#include "extensions/cashday/frmchiusura.h"

#include "extensions/cashday/conteggi.h"
#include "extensions/cashday/prechiusura.h"
#include "platform/data/recordset.h"
#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "platform/sys/runtime.h"
#include "platform/ui/messages.h"
#include "toolkit/extension/finestre.h"
#include "toolkit/extension/lanciatore.h"
#include "toolkit/journal/giornale.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace tiv::conteggi {

namespace {

const QString Lib = QString::fromLatin1(Libreria);
const QString Carattere = QStringLiteral("font-family: 'MS Sans Serif'; font-size: 18pt;");

// Holds the library's one closing window. The pointer turns null by itself when the dialog is
// deleted, and it is returned by reference so that closeEvent can empty it sooner.
QPointer<FrmChiusura>& finestraAperta() {
    static QPointer<FrmChiusura> finestra;
    return finestra;
}

// Yes is the default button, so Enter accepts each question asked through here, the confirmation
// of the save included.
bool domanda(const QString& testo, const QString& titolo) {
    return ui::msgBoxFrom(Lib, testo, ui::YesNo | ui::Question | ui::DefaultButton1, titolo) == ui::Yes;
}

QPushButton* pulsante(const char* nome, const char* testo, const char* colore, QStyle::StandardPixmap figura,
                      QWidget* parent) {
    auto* b = new QPushButton(QString::fromLatin1(testo), parent);
    b->setObjectName(QString::fromLatin1(nome));
    b->setIcon(parent->style()->standardIcon(figura));
    b->setIconSize(QSize(32, 32));
    b->setMinimumSize(200, 60);
    // Push buttons in a dialog are auto-default unless told otherwise; without this, Enter in the
    // date field could press Salva or Chiudi.
    b->setAutoDefault(false);
    b->setStyleSheet(QStringLiteral("QPushButton { %1 font-weight: bold; background-color: %2; }")
                         .arg(Carattere, QString::fromLatin1(colore)));
    return b;
}

} // namespace

// valori is kept by reference and must outlive the window. The load at the end may call scarica()
// while nothing is visible yet, so whoever creates the window has to look at scaricata() before
// showing it.
FrmChiusura::FrmChiusura(toolkit::ValoriEstensione& valori, Comando comando, QWidget* parent)
    : QDialog(parent)
    , valori_(valori)
    , comando_(std::move(comando)) {
    // A caller may supply its own way to start commands; otherwise they go through EseguiComando.
    // The lambda captures this, which is sound because comando_ is a member and ends with the
    // window.
    if (!comando_)
        comando_ = [this](const QString& c, const QVariant& codice) {
            toolkit::EseguiComando(valori_, c, codice);
        };
    setObjectName(QStringLiteral("FrmChiusura"));
    setWindowTitle(QStringLiteral("..:: Chiusura ::.."));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    auto* dati = new QGroupBox(QStringLiteral("Dati Chiusura"), this);
    dati->setObjectName(QStringLiteral("Frame1"));
    auto* colonna = new QVBoxLayout(dati);
    auto* griglia = new QGridLayout;
    const auto didascalia = [dati](const char* testo) {
        QLabel* l = etichetta(QString::fromUtf8(testo), dati);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setStyleSheet(Carattere);
        return l;
    };
    const auto cifra = [dati](const char* nome) {
        QLabel* l = figura(nome, QString(), dati);
        l->setMinimumWidth(220);
        l->setStyleSheet(Carattere + QStringLiteral(" font-weight: bold;"));
        return l;
    };
    txtDataApertura_ = selettoreData("txtDataApertura", dati);
    txtDataApertura_->setStyleSheet(Carattere);
    griglia->addWidget(didascalia("Alla data di chiusura del:"), 0, 0);
    griglia->addWidget(txtDataApertura_, 0, 1);
    monetaPrechiusura_ = cifra("MonetaPrechiusura");
    monetaAcconti_ = cifra("MonetaAcconti");
    totMoneta_ = cifra("TotMoneta");
    fondoCassa_ = cifra("FondoCassa");
    banconoteGiorno_ = cifra("BanconoteGiorno");
    posGiorno_ = cifra("PosGiorno");
    incassoTotale_ = cifra("IncassoTotale");
    griglia->addWidget(didascalia("Moneta contata in prechiusura :"), 1, 0);
    griglia->addWidget(monetaPrechiusura_, 1, 1);
    griglia->addWidget(didascalia("Totale Moneta Acconti :"), 2, 0);
    griglia->addWidget(monetaAcconti_, 2, 1);
    // The line under the two coin figures, as under a sum.
    auto* linea = new QFrame(dati);
    linea->setObjectName(QStringLiteral("Line1"));
    linea->setFrameShape(QFrame::HLine);
    linea->setLineWidth(2);
    griglia->addWidget(linea, 3, 0, 1, 2);
    griglia->addWidget(didascalia("Totale Moneta :"), 4, 0);
    griglia->addWidget(totMoneta_, 4, 1);
    // The notes over the day's fund go into the vault.
    griglia->addWidget(didascalia("Valore Fondo cassa:"), 5, 0);
    griglia->addWidget(fondoCassa_, 5, 1);
    griglia->addWidget(didascalia("Banconote da Versare in Caveau:"), 6, 0);
    griglia->addWidget(banconoteGiorno_, 6, 1);
    griglia->addWidget(didascalia("Pos del Giorno :"), 7, 0);
    griglia->addWidget(posGiorno_, 7, 1);
    griglia->addWidget(didascalia("Incasso Totale del giorno :"), 8, 0);
    griglia->addWidget(incassoTotale_, 8, 1);
    colonna->addLayout(griglia);

    auto* caveau = new QGroupBox(QStringLiteral("Caveau"), dati);
    caveau->setObjectName(QStringLiteral("Frame2"));
    auto* rigaCaveau = new QHBoxLayout(caveau);
    rigaCaveau->addWidget(didascalia("Valore Caveau :"));
    lblCaveau_ = cifra("lblCaveau");
    rigaCaveau->addWidget(lblCaveau_);
    colonna->addWidget(caveau);
    layout->addWidget(dati);

    auto* comandi = new QHBoxLayout;
    cmdSalva_ = pulsante("CmdSalva", "Salva", "rgb(0, 192, 0)", QStyle::SP_DialogSaveButton, this);
    auto* cmdChiudi = pulsante("CmdChiudi", "Chiudi", "rgb(255, 0, 0)", QStyle::SP_DialogCloseButton, this);
    comandi->addStretch(1);
    comandi->addWidget(cmdSalva_);
    comandi->addWidget(cmdChiudi);
    layout->addLayout(comandi);
    auto* piede = new QHBoxLayout;
    labId_ = etichetta(QStringLiteral("0"), this, "LabId");
    labAgente_ = etichetta(QString(), this, "LabAgente");
    labAgente_->setStyleSheet(QStringLiteral("font-size: 11pt; font-weight: bold;"));
    piede->addWidget(labId_);
    piede->addWidget(labAgente_, 1);
    layout->addLayout(piede);

    connect(cmdSalva_, &QPushButton::clicked, this, &FrmChiusura::CmdSalva_Click);
    connect(cmdChiudi, &QPushButton::clicked, this, &QWidget::close);
    connect(txtDataApertura_, &QDateEdit::dateChanged, this, &FrmChiusura::txtDataApertura_Change);
    // The size is frozen while the figures are still empty, so it is the 220 pixel minimum width
    // set in cifra that reserves room for the amounts loaded later.
    setFixedSize(sizeHint());

    // Form_Load. The picker is set with its signals held: the figures are loaded once at the opening.
    toolkit::Centra(this);
    labAgente_->setText(QStringLiteral("Operatore:> ") + app().User());
    {
        // The application's date arrives as text. When it does not parse, the clock's today stands
        // in, so the load that follows has a date to work with.
        const auto data = sys::parseDateText(app().Data());
        QSignalBlocker blocco(txtDataApertura_);
        txtDataApertura_->setDate(data ? data->date() : sys::Clock::today());
    }
    CaricaDatiChiusura();
}

FrmChiusura* FrmChiusura::mostra(toolkit::ValoriEstensione& valori) {
    return mostraUnica(finestraAperta(), valori);
}

void FrmChiusura::chiudi() {
    // close() runs closeEvent, which empties this same reference, so finestra must not be used
    // after the call.
    if (QPointer<FrmChiusura>& finestra = finestraAperta())
        finestra->close();
}

// valori_ must already hold an application when the window is constructed, since the load starts
// there.
app::ApplicazioneInterface& FrmChiusura::app() const {
    return *valori_.app();
}

// The flag is set before closing and is all that remains when the constructor's load ends this
// way, because the window is not visible then. On a later load the visible window is closed
// directly.
void FrmChiusura::scarica() {
    scaricata_ = true;
    if (isVisible())
        close();
}

// Reads the place, the accounts, the vault, the open day and the advances, in that order, each
// step able to end the load. No guard object resets caricamento_: an early return that left it set
// would make later loads return at once.
void FrmChiusura::CaricaDatiChiusura() {
    // A load started while one runs (a box's event loop) waits for nothing: the running one decides.
    if (caricamento_)
        return;
    caricamento_ = true;
    try {
        giornale::Giornale g(app(), Lib);
        const app::RecordsetPtr locali =
            app().OpenRecordSet(QStringLiteral("select * from anagraficalocali"));
        // Error(0, QString()) has no text to show. Here and below it serves as a jump to the catch
        // at the end, which leaves the load without a message of its own.
        if (!locali)
            throw Error(0, QString());
        if (locali->isEOF()) {
            ui::msgBoxFrom(
                Lib, QStringLiteral("Attenzione!! Bisogna aver impostato un locale prima di procedere.!"),
                ui::OkOnly | ui::Critical);
            // The load goes on after the warning, and this code is the one the save will pass on.
            codLocale_ = QStringLiteral("1");
        } else {
            codLocale_ = sys::nullVuoto(locali->value(QStringLiteral("Codlocale")));
        }

        const auto conti = g.associazioneConti();
        if (!conti)
            throw Error(0, QString());
        // A null result means the reading failed and ends the load without a message here; a
        // result with trovata false is a valid answer and gets its own message. The open day below
        // is split the same way, between null and id 0.
        if (!conti->trovata) {
            // Nothing can be closed: the save stays off until the accounts are there.
            labId_->setText(QStringLiteral("0"));
            cmdSalva_->setEnabled(false);
            ui::msgBoxFrom(Lib,
                           QStringLiteral("Attenzione mancano le associazioni conti, effettuare una "
                                          "sincronizzazione con la sede prima di procedere."),
                           ui::OkOnly | ui::Critical, QStringLiteral("Attenzione!!"));
            caricamento_ = false;
            return;
        }
        contoCassa_ = conti->conto(QStringLiteral("CassaLudora"));
        contoCaveau_ = conti->conto(QStringLiteral("CassaCaveau"));

        // Done before the open day is looked for, so that the vault's value is also there when the
        // last closing is shown, as mostraUltima does not fill it.
        AggiornaValoreCaveau();

        const auto aperto = g.giornoAperto();
        if (!aperto)
            throw Error(0, QString());
        // Id 0 stands for no open day. Yes turns this window into a view of the last closing, No
        // unloads it.
        if (aperto->id == 0) {
            caricamento_ = false;
            if (domanda(QStringLiteral("Attenzione!! chiusura già salvata, vuoi vedere l'ultima?"),
                        QStringLiteral("Già chiusa")))
                mostraUltima();
            else
                scarica();
            return;
        }
        if (!aperto->preChiusura) {
            caricamento_ = false;
            ui::msgBoxFrom(
                Lib,
                QStringLiteral("Prima di creare una chiusura bisogna effettuare la prechiusura di cassa!"),
                ui::OkOnly | ui::Critical, QStringLiteral("Errore"));
            scarica();
            return;
        }
        // The advances depend on the date in the picker, which is one reason why a change of date
        // repeats the load.
        const auto acconti = leggiAcconti(app(), txtDataApertura_->date());
        if (!acconti)
            throw Error(0, QString());
        // The question is put only when the list is empty. Yes starts the advances command and
        // unloads this window, so the closing must be opened again afterwards; No goes on with an
        // empty list.
        if (acconti->isEmpty() &&
            domanda(QStringLiteral("Acconti non presenti!Vuoi inserirli?"), QStringLiteral("Acconti"))) {
            caricamento_ = false;
            comando_(QStringLiteral("Acconti"), 1);
            scarica();
            return;
        }
        // The day is closable once its figures are all shown.
        labId_->setText(QStringLiteral("0"));
        // If mostraGiorno throws, the two lines after it are skipped, so a day shown only in part
        // is left with id 0 and the save off.
        cmdSalva_->setEnabled(false);
        mostraGiorno(*aperto->riga, *acconti);
        labId_->setText(QString::number(aperto->id));
        cmdSalva_->setEnabled(true);
    } catch (const std::exception&) {
        // A failing step ends the load; the figures keep what was filled so far.
    }
    caricamento_ = false;
}

// With 1250 in notes counted, a fund of 200, 300 by card, 80 in coins and 20 in advances, the
// notes for the vault are 1250 - 200 = 1050, the day's takings 300 + 1050 = 1350 and the coin
// total 80 + 20 = 100. The coins do not enter the takings.
void FrmChiusura::mostraGiorno(data::Recordset& giorno, const QList<Acconto>& acconti) {
    const auto v = [&](const char* colonna) {
        return giornale::denaro(giorno.value(QString::fromLatin1(colonna)));
    };
    // Kept so that the save sends the same advances whose total is on screen, not a fresh reading.
    acconti_ = acconti;
    monetaPrechiusura_->setText(v("ChiusuraMoneteContate").toText());
    monetaAcconti_->setText(totaleAcconti(acconti).toText());
    const Money fondo = fondoDelGiorno(app(), giorno);
    fondoCassa_->setText(fondo.toText());
    banconoteGiorno_->setText((v("ChiusuraDenaroContato") - fondo).toText());
    posGiorno_->setText(v("valorePos").toText());
    // The notes are read back from the label set two lines above, so that label must be filled
    // first; the coin total below depends in the same way on its two labels.
    incassoTotale_->setText((v("valorePos") + importoDi(banconoteGiorno_->text())).toText());
    totMoneta_->setText((importoDi(monetaPrechiusura_->text()) + importoDi(monetaAcconti_->text())).toText());
}

// Shows the last closed day with the same sums as mostraGiorno. It leaves acconti_ alone, because
// nothing can be saved from this view.
void FrmChiusura::mostraUltima() {
    try {
        giornale::Giornale g(app(), Lib);
        const auto ultimo = g.ultimoGiorno();
        if (ultimo && ultimo->id != 0) {
            auto& riga = *ultimo->riga;
            const auto v = [&](const char* colonna) {
                return giornale::denaro(riga.value(QString::fromLatin1(colonna)));
            };
            monetaPrechiusura_->setText(v("ChiusuraMoneteContate").toText());
            // A closed day's advances come from the total stored on its row, not from leggiAcconti
            // as for an open day.
            monetaAcconti_->setText(v("ValoreAcconti").toText());
            totMoneta_->setText(
                (importoDi(monetaPrechiusura_->text()) + importoDi(monetaAcconti_->text())).toText());
            const Money fondo = fondoDelGiorno(app(), riga);
            fondoCassa_->setText(fondo.toText());
            banconoteGiorno_->setText((v("ChiusuraDenaroContato") - fondo).toText());
            posGiorno_->setText(v("valorePos").toText());
            incassoTotale_->setText((v("valorePos") + importoDi(banconoteGiorno_->text())).toText());
            // Disabled first, so that showing the closing's date does not load again.
            txtDataApertura_->setEnabled(false);
            const QDate chiusa = giornale::giornoDi(riga.value(QStringLiteral("DataChiusura")));
            // Without a valid closing date the picker keeps the date it had.
            if (chiusa.isValid())
                txtDataApertura_->setDate(chiusa);
        }
    } catch (const std::exception&) {
        // The figures keep what was filled.
    }
    // Repeated outside the try, so the window becomes read-only even when no closing was found or
    // a step threw. With the picker disabled, a date change no longer starts a load.
    txtDataApertura_->setEnabled(false);
    cmdSalva_->setEnabled(false);
}

// The balance is taken at the picker's date. When none comes back, the label keeps its former
// value.
void FrmChiusura::AggiornaValoreCaveau() {
    giornale::Giornale g(app(), Lib);
    if (const auto saldo = g.saldoCaveau(txtDataApertura_->date()))
        lblCaveau_->setText(saldo->toText());
}

void FrmChiusura::txtDataApertura_Change() {
    if (txtDataApertura_->isEnabled())
        CaricaDatiChiusura();
}

void FrmChiusura::CmdSalva_Click() {
    if (!domanda(QStringLiteral("Confermi la chiusura?"), QStringLiteral("Conferma")))
        return;
    RigaChiusura r;
    // toLongLong gives 0 for text that is not a number, so such a label also ends in the return
    // below.
    r.idGiorno = labId_->text().toLongLong();
    // No day loaded (the accounts are missing): nothing to close.
    if (r.idGiorno == 0)
        return;
    // An amount that cannot be read is reported and stops the save before SalvaChiusura is called.
    try {
        r.banconote = importoDi(banconoteGiorno_->text());
    } catch (const std::exception& e) {
        mostraDescrizione(e);
        return;
    }
    r.data = txtDataApertura_->date();
    r.acconti = acconti_;
    r.codLocale = codLocale_;
    r.contoCassa = contoCassa_;
    r.contoCaveau = contoCaveau_;
    switch (SalvaChiusura(app(), r)) {
    case EsitoChiusura::Salvata:
        // The vault is read again before the message, so its new value is already behind the box.
        AggiornaValoreCaveau();
        ui::msgBoxFrom(Lib, QStringLiteral("Salvataggio efettuato"), ui::OkOnly | ui::Information,
                       QStringLiteral("Salvato"));
        // The day on screen is now closed; the button stays off until a load finds another day to
        // close.
        cmdSalva_->setEnabled(false);
        return;
    case EsitoChiusura::NonAperto:
        // The day was closed or undone meanwhile: the window meets the state now found, as a date change.
        CaricaDatiChiusura();
        return;
    case EsitoChiusura::Cambiata:
        try {
            // The row is read by the id that was sent, and the advances by the date that was sent,
            // so the refreshed figures belong to the same attempt. The save stays enabled, and the
            // operator can confirm again on the new figures.
            const app::RecordsetPtr giorno = app().OpenRecordSet(
                QStringLiteral("select * from chiusure where id=") + QString::number(r.idGiorno));
            const auto acconti = leggiAcconti(app(), r.data);
            // If either reading brings nothing, the old figures stay on screen.
            if (giorno && !giorno->isEOF() && acconti)
                mostraGiorno(*giorno, *acconti);
        } catch (const std::exception& e) {
            mostraDescrizione(e);
        }
        AggiornaValoreCaveau();
        mostraCambiate();
        return;
    // Nothing was changed in the window, so the figures and the enabled save remain for another
    // try.
    case EsitoChiusura::Scoperto:
    case EsitoChiusura::Fallita:
        return;
    }
}

// The comparison matters when a newer window is already registered: an older one closing late must
// not clear the pointer to it.
void FrmChiusura::closeEvent(QCloseEvent* evento) {
    // Unloaded: the menu's next "Chiusura di cassa" loads a new window, even before this one is deleted.
    if (finestraAperta() == this)
        finestraAperta() = nullptr;
    QDialog::closeEvent(evento);
}

} // namespace tiv::conteggi
