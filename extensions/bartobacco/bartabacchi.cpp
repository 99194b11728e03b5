/*
 * Drives the two cash-book windows: entries typed on a pane's calculator, their deletion, and the
 * closing with its difference. A calculator's Salva signal goes through salvaEntrata, which asks
 * for confirmation and calls back the book's own posting, which ends in posta. For a closing,
 * CalcolaDifferenza works out the figures and remembers the balance it used; SalvaChiusura then
 * hands that balance and the open totals to the posting as the expected figures. Those remembered
 * values must therefore stay in step with what the window shows. A window is created through apri,
 * chosen by the print code.
 */
#include "extensions/bartobacco/bartabacchi.h"

#include "extensions/bartobacco/postebar.h"
#include "platform/com/dispatch.h"
#include "platform/sys/dates.h"
#include "platform/ui/messages.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>

namespace tiv::bartabacchi {

// Built on the first call; both windows receive a reference to this one object, so what one
// changes in it the other sees.
librocassa::StatoLibreria& statoLibreria() {
    static librocassa::StatoLibreria stato;
    return stato;
}

namespace {

// A box's amount; 0 when it holds none.
Money importoDi(const QLineEdit* box) {
    // Text that does not parse counts as 0, just like an empty box, and the closing arithmetic
    // takes 0 as a figure still to be worked out.
    return Money::parse(box->text().trimmed()).value_or(Money());
}

// A label's amount, as the window wrote it; 0 when it holds none.
Money importoDi(const QLabel* label) {
    // Reads back a figure that exists here only as label text, such as the tobacco balance in
    // leggiSaldi, so the label must keep a form that Money::parse accepts.
    return Money::parse(label->text().trimmed()).value_or(Money());
}

// An open total of the closing pane for the date, into its label; the value shown, or `prima` when the
// query gave no row (the application object has shown why it failed).
Money totaleAperte(app::ApplicazioneInterface& app, const QString& query, const QString& colonna,
                   QLabel* label, Money prima) {
    const app::RecordsetPtr rs = app.OpenRecordSet(query);
    try {
        // A sum without grouping gives one row even when no header matches, so a missing row means
        // the query failed, not that the total is 0.
        if (!rs || rs->isEOF())
            return prima;
        // The value is converted before the label is touched: if the conversion throws, the label
        // keeps its old text and the caller gets `prima`, so the two still agree.
        const Money totale = giornale::denaro(rs->value(colonna));
        label->setText(totale.toText());
        return totale;
    } catch (const std::exception&) {
        return prima;
    }
}

} // namespace

// The child widgets are looked up by object name as soon as the base constructor returns, so it
// must already have built them under these names.
FrmBarTabacchi::FrmBarTabacchi(librocassa::Libro libro, toolkit::ValoriEstensione& valori, QWidget* parent)
    : FrmLibroCassa(std::move(libro), valori, statoLibreria(), parent) {
    // Calculators are held as plain QObject pointers, so the connection goes by signature text: a
    // renamed signal or slot still compiles and only fails to connect at run time.
    connect(calcolatrice(QStringLiteral("TivCalc1")), SIGNAL(Salva()), this, SLOT(TivCalc1_Salva()));
    connect(calcolatrice(QStringLiteral("TivCalc1")), SIGNAL(Annulla()), this, SLOT(TivCalc1_Annulla()));
    connect(findChild<QPushButton*>(QStringLiteral("CmdNuovoVersamento")), &QPushButton::clicked, this,
            &FrmBarTabacchi::CmdNuovoVersamento_Click);
    connect(findChild<QPushButton*>(QStringLiteral("CmdEliminaVersamento")), &QPushButton::clicked, this,
            &FrmBarTabacchi::CmdEliminaVersamento_Click);
}

void FrmBarTabacchi::CmdNuovoVersamento_Click() {
    nuovaEntrata(QStringLiteral("TivCalc1"));
}

void FrmBarTabacchi::TivCalc1_Annulla() {
    annullaEntrata(QStringLiteral("TivCalc1"));
}

void FrmBarTabacchi::TivCalc1_Salva() {
    // The question ends with a space because the amount is appended to it. SalvaVersamento is
    // virtual, so the same pane posts the bar's or the tobacco book's registration.
    salvaEntrata(
        QStringLiteral("TivCalc1"), QStringLiteral("txtData"),
        QStringLiteral("Confermi il salvataggio della registrazione del versamento di "),
        [this](Money importo) { return SalvaVersamento(importo); }, [this] { CaricaVersamenti(); });
}

void FrmBarTabacchi::CmdEliminaVersamento_Click() {
    // The last argument stays empty because a deposit has no other registrations to name, unlike a
    // closing.
    eliminaPrima(QStringLiteral("ListaVersamenti"), 2, QStringLiteral("eliminato versamento di "), {});
}

QObject* FrmBarTabacchi::calcolatrice(const QString& nome) const {
    return findChild<QWidget*>(nome);
}

QDate FrmBarTabacchi::dataDi(const QString& picker) const {
    // The picker is dereferenced at once, so the name must belong to a QDateEdit of this window.
    return findChild<QDateEdit*>(picker)->date();
}

QString FrmBarTabacchi::testoDi(const QString& box) const {
    return findChild<QLineEdit*>(box)->text();
}

void FrmBarTabacchi::nuovaEntrata(const QString& nome) {
    QObject* calc = calcolatrice(nome);
    com::setProperty(calc, QStringLiteral("Arrotondato"), true);
    // Enabled doubles as the mark of an open entry, so it must be tested before it is set below.
    // Pressing the button again with 12.50 typed keeps the 12.50; after a cancelled or saved entry
    // the value restarts from 0.
    if (!com::getProperty(calc, QStringLiteral("Enabled")).toBool())
        com::setProperty(calc, QStringLiteral("Text"), 0.0);
    com::setProperty(calc, QStringLiteral("Enabled"), true);
    // The cast holds because calcolatrice searches for a QWidget. Focus comes last, since a
    // disabled widget does not accept it.
    static_cast<QWidget*>(calc)->setFocus(Qt::OtherFocusReason);
}

void FrmBarTabacchi::annullaEntrata(const QString& nome) {
    // Only the flag changes; the typed value stays visible until nuovaEntrata resets it.
    com::setProperty(calcolatrice(nome), QStringLiteral("Enabled"), false);
}

void FrmBarTabacchi::salvaEntrata(const QString& nome, const QString& picker, const QString& domanda,
                                  const std::function<bool(Money)>& posta_,
                                  const std::function<void()>& ricarica) {
    QObject* calc = calcolatrice(nome);
    // Left empty when the conversion throws, which keeps an unusable value apart from a genuine 0;
    // 0 is accepted further down.
    std::optional<Money> importo;
    try {
        importo = Money::fromDouble(com::getProperty(calc, QStringLiteral("Text")).toDouble());
    } catch (const std::exception&) {
        // Beyond the money type: refused, the entry kept.
    }
    if (!importo) {
        ui::msgBoxFrom(libreria(), QStringLiteral("Importo non valido."), ui::Exclamation);
        return;
    }
    // Used for the question and the competence date only. The posting callback reads its picker
    // itself, so `picker` must name the same one, or the user would confirm one date and post
    // another.
    const QDate data = dataDi(picker);
    if (ui::msgBoxFrom(libreria(),
                       domanda + importo->toText() + QStringLiteral("€ in data ") + sys::shortDate(data) +
                           u'?',
                       ui::YesNo | ui::Question, QStringLiteral("Salvataggio")) != ui::Yes)
        return;
    com::setProperty(calc, QStringLiteral("Enabled"), false);
    // An amount of 0 skips the posting but still counts as done: the entry closes and the refresh
    // below runs. Only a posting that returns false opens the calculator again.
    if (!importo->isZero() && !posta_(*importo)) {
        // Nothing was written: the entry stays open with its value.
        com::setProperty(calc, QStringLiteral("Enabled"), true);
        return;
    }
    // Reached after a commit or a 0 amount; the list and the balances are read again so that they
    // include the new registration.
    ricarica();
    AggiornaSaldi();
    app().setData(sys::shortDate(data));
}

bool FrmBarTabacchi::posta(const librocassa::Registrazione& r) {
    // The role check and the write receive the same registration, so the accounts checked are the
    // ones the lines will use.
    return postaCon(
        [&](const librocassa::ServizioLibro& s) { return s.ruoloMancante({r}); },
        [&](librocassa::ServizioLibro& s, const auto& errore) { return salvaRegistrazione(s, r, errore); });
}

FrmBar::FrmBar(toolkit::ValoriEstensione& valori, QWidget* parent)
    : FrmBarTabacchi(librocassa::libroBar(), valori, parent) {
    connect(findChild<QPushButton*>(QStringLiteral("CmdEliminaChiusura")), &QPushButton::clicked, this,
            &FrmBar::CmdEliminaChiusura_Click);
    // The open deposits are counted up to the closing date, so a new date means a new total.
    connect(txtDataCAssa, &QDateEdit::dateChanged, this, &FrmBar::txtDataCAssa_Change);
}

bool FrmBar::SalvaVersamento(Money importo) {
    return posta(
        versamentoBar(importo, dataDi(QStringLiteral("txtData")), testoDi(QStringLiteral("txtDescrizione"))));
}

void FrmBar::CmdEliminaChiusura_Click() {
    librocassa::Eliminazione e;
    // These cover what salvaChiusuraBar touches besides the BA3 header: BA2 is the causale of the
    // deposits it consumes, BA4 that of the difference it writes.
    e.riapri = {QStringLiteral("BA1"), QStringLiteral("BA2")};
    e.differenza = QStringLiteral("BA4");
    eliminaPrima(QStringLiteral("ListaCassa"), 1, QStringLiteral("eliminato registrazione cassa di "), e);
}

void FrmBar::aggiornaVersamenti() {
    // The old total is passed as the fallback, so a failed query leaves both field and label
    // unchanged. The filter (BA2, open, up to and including the date, summed on pos) must match
    // what salvaChiusuraBar reads again, or the expected total would differ and the closing would
    // be refused.
    versamentiMostrati_ = totaleAperte(
        app(),
        QStringLiteral(
            "select sum(pos) as sommaVersamenti from noteTeste where codCausale='BA2' and chiuso=0 "
            "and dataregistrazione<=") +
            librocassa::ServizioLibro::letterale(txtDataCAssa->date()),
        QStringLiteral("sommaVersamenti"), LabVersamenti, versamentiMostrati_);
}

void FrmBar::txtDataCAssa_Change() {
    aggiornaVersamenti();
}

void FrmBar::dopoNuovaRegistrazione(const QString&) {
    impostaDataCassa(dataCompetenza());
    // QDateEdit signals only a date that changes, so the total is read here too, for a picker that
    // already shows the competence date.
    aggiornaVersamenti();
    txtCassa->setText(QStringLiteral("0"));
    txtPagati->setText(QStringLiteral("0"));
    LabDifferenza->setText(QStringLiteral("0"));
    txtNotaCassa->clear();
    // Gives the closing an expected balance even if it is saved before CalcolaDifferenza has run.
    saldoUsato_ = saldoCassa_;
    txtPagati->setFocus(Qt::OtherFocusReason);
}

void FrmBar::CalcolaDifferenza() {
    const ConteggioBar c = calcolaDifferenzaBar(importoDi(txtCassa), importoDi(txtPagati), saldoCassa_);
    // Must be the balance passed to the calculation just above, because SalvaChiusura sends it as
    // the expected one.
    saldoUsato_ = saldoCassa_;
    // Only a derived figure is written back; typed boxes keep their text. On the next run both
    // boxes are filled, so a real difference is worked out.
    if (c.cassaDerivata)
        txtCassa->setText(c.cassa.toText());
    if (c.corrispettiviDerivati)
        txtPagati->setText(c.corrispettivi.toText());
    LabDifferenza->setText(c.differenza.toText());
}

bool FrmBar::SalvaChiusura() {
    ChiusuraBar c;
    c.data = txtDataCAssa->date();
    c.cassa = importoDi(txtCassa);
    c.corrispettivi = importoDi(txtPagati);
    c.nota = txtNotaCassa->text();
    // The remembered balance, not the current saldoCassa_: the posting can then tell that the
    // balance has moved since the user saw the difference.
    c.saldoAtteso = saldoUsato_;
    c.versamentiAttesi = versamentiMostrati_;
    return postaChiusura(
        [&](const librocassa::ServizioLibro& s) { return ruoloMancanteChiusura(s, c); },
        [&](librocassa::ServizioLibro& s, const auto& errore) { return salvaChiusuraBar(s, c, errore); },
        [this] { aggiornaVersamenti(); });
}

FrmTabacchi::FrmTabacchi(toolkit::ValoriEstensione& valori, QWidget* parent)
    : FrmBarTabacchi(librocassa::libroTabacchi(), valori, parent) {
    connect(calcolatrice(QStringLiteral("TivCalc3")), SIGNAL(Salva()), this, SLOT(TivCalc3_Salva()));
    connect(calcolatrice(QStringLiteral("TivCalc3")), SIGNAL(Annulla()), this, SLOT(TivCalc3_Annulla()));
    // Connects a button, found by its object name, to a member function of this class.
    const auto premi = [this](const char* nome, void (FrmTabacchi::*azione)()) {
        connect(findChild<QPushButton*>(QString::fromLatin1(nome)), &QPushButton::clicked, this, azione);
    };
    premi("CmdNuovoAcquisto", &FrmTabacchi::CmdNuovoAcquisto_Click);
    premi("CmdEliminaAcquisto", &FrmTabacchi::CmdEliminaAcquisto_Click);
    premi("CmdEliminaChiusura", &FrmTabacchi::CmdEliminaChiusura_Click);
    connect(txtDataCAssa, &QDateEdit::dateChanged, this, &FrmTabacchi::txtDataCAssa_Change);
}

void FrmTabacchi::CmdNuovoAcquisto_Click() {
    nuovaEntrata(QStringLiteral("TivCalc3"));
}

void FrmTabacchi::TivCalc3_Annulla() {
    annullaEntrata(QStringLiteral("TivCalc3"));
}

void FrmTabacchi::TivCalc3_Salva() {
    // txtDataAcquisto is also the picker SalvaAcquisto reads, so the confirmed date and the posted
    // one agree.
    salvaEntrata(
        QStringLiteral("TivCalc3"), QStringLiteral("txtDataAcquisto"),
        QStringLiteral("Confermi il salvataggio della registrazione di acquisto per un importo di "),
        [this](Money importo) { return SalvaAcquisto(importo); }, [this] { CaricaAcquisti(); });
}

bool FrmTabacchi::SalvaAcquisto(Money importo) {
    return posta(acquistoTabacchi(importo, dataDi(QStringLiteral("txtDataAcquisto")),
                                  testoDi(QStringLiteral("txtDescrizione3"))));
}

bool FrmTabacchi::SalvaVersamento(Money importo) {
    return posta(versamentoTabacchi(importo, dataDi(QStringLiteral("txtData")),
                                    testoDi(QStringLiteral("txtDescrizione"))));
}

void FrmTabacchi::CmdEliminaAcquisto_Click() {
    eliminaPrima(QStringLiteral("ListaAcquisti"), 2, QStringLiteral("eliminato acquisto di "), {});
}

void FrmTabacchi::CmdEliminaChiusura_Click() {
    librocassa::Eliminazione e;
    // TB1 and TB2 are the causali that aggiornaTotali sums as open purchases and deposits.
    e.riapri = {QStringLiteral("TB1"), QStringLiteral("TB2")};
    e.differenza = QStringLiteral("TB4");
    eliminaPrima(QStringLiteral("ListaCassa"), 2, QStringLiteral("eliminato registrazione cassa di "), e);
}

void FrmTabacchi::aggiornaTotali() {
    const QString giorno = librocassa::ServizioLibro::letterale(txtDataCAssa->date());
    // Each total falls back on its own previous value, so one failed query does not disturb the
    // other. Deposits are summed on pos, purchases on TotIntrodotto.
    mostrati_.versamenti = totaleAperte(
        app(),
        QStringLiteral("select sum(pos) as sommaVersamenti from noteTeste where codCausale='TB2' and "
                       "chiuso=0 and dataregistrazione<=") +
            giorno,
        QStringLiteral("sommaVersamenti"), LabVersamenti, mostrati_.versamenti);
    mostrati_.acquisti = totaleAperte(
        app(),
        QStringLiteral("select sum(TotIntrodotto) as sommaAcquisti from noteTeste where codCausale='TB1' and "
                       "chiuso=0 and dataregistrazione<=") +
            giorno,
        QStringLiteral("sommaAcquisti"), LabAcquisti, mostrati_.acquisti);
}

void FrmTabacchi::txtDataCAssa_Change() {
    aggiornaTotali();
}

void FrmTabacchi::leggiSaldi() {
    // The cash balance comes from the base window's field, the tobacco balance from its label. The
    // open totals in mostrati_ are left alone; aggiornaTotali sets those.
    mostrati_.saldoCassa = saldoCassa_;
    mostrati_.saldoTabacchi = importoDi(LabSaldoTagliandi);
}

bool FrmTabacchi::perTabacchi() const {
    return txtPresenti->isEnabled();
}

void FrmTabacchi::dopoNuovaRegistrazione(const QString& pulsante) {
    // The button that started the entry decides the kind of check; any other name means a cash
    // check.
    const bool tabacchi = pulsante.compare(QLatin1String("CmdNuovoConteggio"), Qt::CaseInsensitive) == 0;
    impostaDataCassa(dataCompetenza());
    aggiornaTotali();
    leggiSaldi();
    for (QLineEdit* b : {txtCassa, txtPagati, txtPresenti})
        b->setText(QStringLiteral("0"));
    LabDifferenza->setText(QStringLiteral("0"));
    // The note states the kind of check. Focus then goes to the first box to type in: in a tobacco
    // check txtPagati is skipped because CalcolaDifferenza fills it.
    txtNotaCassa->setText(tabacchi ? QStringLiteral("Verifica Tabacchi") : QStringLiteral("Verifica Cassa"));
    (tabacchi ? txtCassa : txtPagati)->setFocus(Qt::OtherFocusReason);
}

void FrmTabacchi::CalcolaDifferenza() {
    // A box that loses the focus as the entry ends changes nothing.
    if (!txtCassa->isEnabled())
        return;
    // Balances are taken again right before the calculation, so mostrati_ holds exactly the
    // figures behind the result.
    leggiSaldi();
    const Money presenti = importoDi(txtPresenti);
    const ConteggioTabacchi c =
        calcolaTabacchi(perTabacchi(), importoDi(txtCassa), importoDi(txtPagati), presenti, mostrati_);
    // In a tobacco check the sold amount is always derived. A count of 0 is filled with the
    // expected stock; a typed count is kept and gives the difference.
    if (c.perTabacchi) {
        txtPagati->setText(c.venduti.toText());
        if (presenti.isZero())
            txtPresenti->setText(c.atteso.toText());
        else
            LabDifferenza->setText(c.differenza.toText());
        return;
    }
    // In a cash check the same rule applies to the cash box: 0 is filled with the expected cash, a
    // typed amount gives the difference. Here it is the tobacco present that is derived.
    if (c.cassa.isZero())
        txtCassa->setText(c.cassaAttesa.toText());
    else
        LabDifferenza->setText(c.differenza.toText());
    txtPresenti->setText(c.presenti.toText());
}

bool FrmTabacchi::SalvaChiusura() {
    ChiusuraTabacchi c;
    c.data = txtDataCAssa->date();
    c.perTabacchi = perTabacchi();
    c.cassa = importoDi(txtCassa);
    c.venduti = importoDi(txtPagati);
    c.presenti = importoDi(txtPresenti);
    c.nota = txtNotaCassa->text();
    // A copy of the balances and open totals last shown, sent along with the typed figures.
    c.mostrati = mostrati_;
    ConteggioTabacchi conto;
    SaldiTabacchi letti;
    // The posting receives conto and letti by reference from the lambda, so conto is meaningful
    // only once the posting has succeeded.
    const bool fatto =
        postaChiusura([&](const librocassa::ServizioLibro& s) { return ruoloMancanteChiusura(s, c); },
                      [&](librocassa::ServizioLibro& s, const auto& errore) {
                          return salvaChiusuraTabacchi(s, c, conto, letti, errore);
                      },
                      [this] { aggiornaTotali(); });
    // The derived box shows the figure posted.
    if (fatto && conto.perTabacchi) {
        txtPagati->setText(conto.venduti.toText());
    } else if (fatto) {
        txtPresenti->setText(conto.presenti.toText());
        LabDifferenza->setText(conto.differenza.toText());
    }
    return fatto;
}

namespace {

template <typename F> QWidget* carica(QPointer<F>& aperta, toolkit::ValoriEstensione& valori) {
    // One window of each kind: the open one goes, with its entry.
    delete aperta.data();
    // The old window is deleted first, which also clears the QPointer. If Load throws, the
    // unique_ptr destroys the new window and `aperta` stays null.
    auto finestra = std::make_unique<F>(valori);
    finestra->Load();
    // Recorded only after a successful Load; the caller then receives the window as a raw pointer
    // and with it the ownership.
    aperta = finestra.get();
    return finestra.release();
}

} // namespace

QWidget* apri(toolkit::ValoriEstensione& valori) {
    // One pointer for each kind, kept between calls, so opening the bar's book leaves an open
    // tobacco book alone. A window destroyed elsewhere turns its pointer null, and deleting null
    // does nothing.
    static QPointer<FrmBar> bar;
    static QPointer<FrmTabacchi> tabacchi;
    if (valori.CodiceStampa.compare(QLatin1String("Bar"), Qt::CaseInsensitive) == 0)
        return carica(bar, valori);
    if (valori.CodiceStampa.compare(QLatin1String("Tabacchi"), Qt::CaseInsensitive) == 0)
        return carica(tabacchi, valori);
    return nullptr;
}

} // namespace tiv::bartabacchi
