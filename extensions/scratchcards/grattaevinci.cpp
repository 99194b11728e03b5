/*
 * Drives the window of a cash ledger with three kinds of movement, purchases, payments and wins,
 * and a till closing worked out from counted amounts. A calculator's Salva signal leads to
 * salvaMovimento, which checks and confirms the amount, hands it to posta, and then reloads the
 * matching list and the balances. The open purchases and payments up to the till's date are summed
 * by aggiornaAperte into two members, and figure() joins these with the boxes and balances on
 * screen. Both the difference and the saved closing start from figure(), so the totals have to be
 * refreshed whenever the date or the movements change.
 */
#include "extensions/scratchcards/grattaevinci.h"

#include "platform/com/dispatch.h"
#include "platform/sys/dates.h"
#include "platform/ui/messages.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <memory>

namespace tiv::grattaevinci {

// The object is built at the first call and lives until the program ends, so each window opened
// later is given the same state as the one before it.
librocassa::StatoLibreria& statoLibreria() {
    static librocassa::StatoLibreria stato;
    return stato;
}

namespace {

// A box's or a caption's amount, read with the decimal comma; 0 when it holds none.
Money importoDi(const QString& testo) {
    return Money::parse(testo.trimmed()).value_or(Money());
}

// The controls of each kind's pane.
struct Pannello {
    // The names of child controls, filled by position in pannelloDi, so their order here matters.
    // They point to string literals and stay valid for the whole run.
    const char *calcolatrice, *data, *nota;
};
// The numbers in the control names do not follow the kinds: a purchase uses TivCalc3 and a win
// TivCalc2. A win leaves the switch and takes the final return, which also gives the function a
// result on every path.
Pannello pannelloDi(Movimento tipo) {
    switch (tipo) {
    case Movimento::Acquisto:
        return {"TivCalc3", "txtDataAcquisto", "txtDescrizione3"};
    case Movimento::Versamento:
        return {"TivCalc1", "txtData", "txtDescrizione"};
    case Movimento::Vincita:
        break;
    }
    return {"TivCalc2", "txtDataVincita", "Text1"};
}

} // namespace

FrmGrattaVinci::FrmGrattaVinci(toolkit::ValoriEstensione& valori, QWidget* parent)
    : FrmLibroCassa(librocassa::libroGrattaVinci(), valori, statoLibreria(), parent) {
    // The calculators are known here only as QWidget, so their signals are connected by text. A
    // misspelt signal or slot still compiles and shows up only as a Qt warning at run time, with
    // the button then doing nothing.
    connect(calcolatrice("TivCalc1"), SIGNAL(Salva()), this, SLOT(TivCalc1_Salva()));
    connect(calcolatrice("TivCalc1"), SIGNAL(Annulla()), this, SLOT(TivCalc1_Annulla()));
    connect(calcolatrice("TivCalc2"), SIGNAL(Salva()), this, SLOT(TivCalc2_Salva()));
    connect(calcolatrice("TivCalc2"), SIGNAL(Annulla()), this, SLOT(TivCalc2_Annulla()));
    connect(calcolatrice("TivCalc3"), SIGNAL(Salva()), this, SLOT(TivCalc3_Salva()));
    connect(calcolatrice("TivCalc3"), SIGNAL(Annulla()), this, SLOT(TivCalc3_Annulla()));
    const std::pair<const char*, void (FrmGrattaVinci::*)()> pulsanti[] = {
        {"CmdNuovoAcquisto", &FrmGrattaVinci::CmdNuovoAcquisto_Click},
        {"CmdNuovoVersamento", &FrmGrattaVinci::CmdNuovoVersamento_Click},
        {"CmdVincita", &FrmGrattaVinci::CmdVincita_Click},
        {"CmdEliminaAcquisto", &FrmGrattaVinci::CmdEliminaAcquisto_Click},
        {"CmdEliminaVersamento", &FrmGrattaVinci::CmdEliminaVersamento_Click},
        {"CmdEliminaVincita", &FrmGrattaVinci::CmdEliminaVincita_Click},
        {"CmdEliminaChiusura", &FrmGrattaVinci::CmdEliminaChiusura_Click}};
    // The buttons are looked up by object name; one renamed in the form would be null here and its
    // click would stay unconnected.
    for (const auto& [nome, azione] : pulsanti)
        connect(findChild<QPushButton*>(QString::fromLatin1(nome)), &QPushButton::clicked, this, azione);
    connect(txtDataCAssa, &QDateEdit::dateChanged, this, &FrmGrattaVinci::txtDataCAssa_Change);
}

QWidget* FrmGrattaVinci::calcolatrice(const char* nome) const {
    return findChild<QWidget*>(QString::fromLatin1(nome));
}

// An enabled calculator means an entry is under way. With daZero false its amount survives another
// press of the button: 12.50 already typed stays 12.50. A closed calculator is set to 0 in either
// case.
void FrmGrattaVinci::avvia(const char* nome, bool daZero) {
    QWidget* calc = calcolatrice(nome);
    com::setProperty(calc, QStringLiteral("Arrotondato"), true);
    // Enabled has to be read before it is set below, or a closed calculator would look like an
    // open one and keep its old amount.
    if (daZero || !com::getProperty(calc, QStringLiteral("Enabled")).toBool())
        com::setProperty(calc, QStringLiteral("Text"), 0.0);
    com::setProperty(calc, QStringLiteral("Enabled"), true);
    calc->setFocus(Qt::OtherFocusReason);
}

void FrmGrattaVinci::CmdNuovoAcquisto_Click() {
    avvia("TivCalc3", false);
}

void FrmGrattaVinci::CmdNuovoVersamento_Click() {
    avvia("TivCalc1", false);
}

void FrmGrattaVinci::CmdVincita_Click() {
    // A new win always starts from 0.
    avvia("TivCalc2", true);
}

// Cancelling only closes the entry and leaves the amount in Text; the next avvia finds the
// calculator disabled and clears it. The other two cancels work the same way.
void FrmGrattaVinci::TivCalc1_Annulla() {
    com::setProperty(calcolatrice("TivCalc1"), QStringLiteral("Enabled"), false);
}

void FrmGrattaVinci::TivCalc2_Annulla() {
    com::setProperty(calcolatrice("TivCalc2"), QStringLiteral("Enabled"), false);
}

void FrmGrattaVinci::TivCalc3_Annulla() {
    com::setProperty(calcolatrice("TivCalc3"), QStringLiteral("Enabled"), false);
}

// The kind passed here must lead pannelloDi back to the calculator that sent the signal, or the
// amount would be read from another pane.
void FrmGrattaVinci::TivCalc1_Salva() {
    salvaMovimento(Movimento::Versamento);
}

void FrmGrattaVinci::TivCalc2_Salva() {
    salvaMovimento(Movimento::Vincita);
}

void FrmGrattaVinci::TivCalc3_Salva() {
    salvaMovimento(Movimento::Acquisto);
}

// Ends in one of two ways: refused, declined or failed, with the entry still open and its amount
// kept, or completed, with the entry closed and the list and balances reloaded.
void FrmGrattaVinci::salvaMovimento(Movimento tipo) {
    const Pannello p = pannelloDi(tipo);
    QWidget* calc = calcolatrice(p.calcolatrice);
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
    // Read once, ahead of the question, so the date the user confirms is the one posted.
    const QDate data = findChild<QDateEdit*>(QString::fromLatin1(p.data))->date();
    if (tipo != Movimento::Vincita) {
        const QString domanda =
            tipo == Movimento::Versamento
                ? QStringLiteral("Confermi il salvataggio della registrazione del versamento di ")
                : QStringLiteral(
                      "Confermi il salvataggio della registrazione di acquisto per un importo di ");
        if (ui::msgBoxFrom(libreria(),
                           domanda + importo->toText() + QStringLiteral("€ in data ") + sys::shortDate(data) +
                               u'?',
                           ui::YesNo | ui::Question, QStringLiteral("Salvataggio")) != ui::Yes)
            return;
    }
    com::setProperty(calc, QStringLiteral("Enabled"), false);
    const QString nota = findChild<QLineEdit*>(QString::fromLatin1(p.nota))->text();
    // A zero amount skips the posting but still counts as completed: nothing is written, the entry
    // closes and the lists reload.
    if (!importo->isZero() && !posta(tipo, *importo, data, nota)) {
        // Nothing was written: the entry stays open with its value.
        com::setProperty(calc, QStringLiteral("Enabled"), true);
        return;
    }
    switch (tipo) {
    case Movimento::Acquisto:
        CaricaAcquisti();
        break;
    case Movimento::Versamento:
        CaricaVersamenti();
        break;
    case Movimento::Vincita:
        CaricaVincite();
        break;
    }
    AggiornaSaldi();
    // Only purchases and payments pass their date on to the application; a win leaves the
    // application's date as it was.
    if (tipo != Movimento::Vincita)
        app().setData(sys::shortDate(data));
}

bool FrmGrattaVinci::posta(Movimento tipo, Money importo, QDate data, const QString& nota) {
    // Both lambdas hold this one record by reference, so the role check and the write see the same
    // movement. The record must therefore outlive the call to postaCon.
    const librocassa::Registrazione r = movimento(tipo, importo, data, nota);
    return postaCon([&](const librocassa::ServizioLibro& s) { return s.ruoloMancante({r}); },
                    [&](librocassa::ServizioLibro& s, const auto& errore) { return salva(s, r, errore); });
}

void FrmGrattaVinci::CmdEliminaAcquisto_Click() {
    eliminaPrima(QStringLiteral("ListaAcquisti"), 2, QStringLiteral("eliminato acquisto di "), {});
}

void FrmGrattaVinci::CmdEliminaVersamento_Click() {
    eliminaPrima(QStringLiteral("ListaVersamenti"), 2, QStringLiteral("eliminato versamento di "), {});
}

void FrmGrattaVinci::CmdEliminaVincita_Click() {
    // A win brings its own confirmation text; purchases and payments pass none. The empty braces
    // stand for an Eliminazione with nothing filled in, unlike the one for a closing.
    eliminaPrima(QStringLiteral("ListaVinti"), 2, QStringLiteral("eliminata vincita di "), {},
                 QStringLiteral("Confermi la cancellazione della vincita selezionata?"));
}

void FrmGrattaVinci::CmdEliminaChiusura_Click() {
    librocassa::Eliminazione e;
    // These are the two codes whose open rows aggiornaAperte sums, so the pair here and the
    // queries there have to change together.
    e.riapri = {QStringLiteral("GV1"), QStringLiteral("GV2")};
    e.differenza = QStringLiteral("GV4");
    eliminaPrima(QStringLiteral("ListaCassa"), 2, QStringLiteral("eliminato registrazione cassa di "), e);
}

void FrmGrattaVinci::aggiornaAperte() {
    const QString fino = librocassa::ServizioLibro::letterale(txtDataCAssa->date());
    // The date literal is appended to each query, so the text must end with its comparison. A sum
    // over no rows still returns one row, holding Null, so the end-of-file test below does not
    // stand for an empty total.
    const std::tuple<const char*, const char*, QLabel*, Money*> totali[] = {
        {"select sum(pos) as somma from noteTeste where codCausale='GV2' and chiuso=0 and "
         "dataregistrazione<=",
         "somma", LabVersamenti, &versamentiMostrati_},
        {"select sum(TotIntrodotto) as somma from noteTeste where codCausale='GV1' and chiuso=0 and "
         "dataregistrazione<=",
         "somma", LabAcquisti, &acquistiMostrati_}};
    for (const auto& [query, campo, etichetta, valore] : totali) {
        const app::RecordsetPtr rs = app().OpenRecordSet(QString::fromLatin1(query) + fino);
        try {
            if (!rs || rs->isEOF())
                continue;
            *valore = giornale::denaro(rs->value(QString::fromLatin1(campo)));
            etichetta->setText(valore->toText());
        } catch (const std::exception&) {
            // The application object has shown why the query failed: the label keeps its text.
        }
    }
}

void FrmGrattaVinci::txtDataCAssa_Change() {
    aggiornaAperte();
}

void FrmGrattaVinci::dopoNuovaRegistrazione(const QString&) {
    // The date comes first because it bounds the sums. The explicit refresh after it is needed
    // because a date edit emits no change signal when it is set to the date it already shows.
    impostaDataCassa(dataCompetenza());
    aggiornaAperte();
    txtCassa->setFocus(Qt::OtherFocusReason);
    for (QLineEdit* campo : {txtCassa, txtPagati, txtPresenti})
        campo->setText(QStringLiteral("0"));
    LabVenduti->setText(QStringLiteral("0"));
    LabDifferenza->setText(QStringLiteral("0"));
    txtNotaCassa->setEnabled(true);
    txtNotaCassa->clear();
}

FigureGV FrmGrattaVinci::figure() const {
    FigureGV f;
    f.cassa = importoDi(txtCassa->text());
    f.pagati = importoDi(txtPagati->text());
    f.presenti = importoDi(txtPresenti->text());
    f.saldoCassa = importoDi(LabSaldoCassa->text());
    f.saldoTagliandi = importoDi(LabSaldoTagliandi->text());
    // Payments and purchases come from the members kept by aggiornaAperte and not from their
    // labels, so they need no parsing back from text.
    f.versamenti = versamentiMostrati_;
    f.acquisti = acquistiMostrati_;
    return f;
}

void FrmGrattaVinci::CalcolaDifferenza() {
    // The figures are always worked out: a till counted at 0 is a count like any other.
    const FigureGV f = figure();
    const ConteggioGV c = calcola(f);
    LabVenduti->setText(c.venduti.toText());
    // A counted stock gives the difference. With no count but some winnings paid, say 50 in
    // txtPagati and 0 in txtPresenti, the expected stock is proposed in txtPresenti and the
    // difference label is left alone. With both at 0 only the sold figure is updated.
    if (!f.presenti.isZero())
        LabDifferenza->setText(c.differenza.toText());
    else if (!f.pagati.isZero())
        txtPresenti->setText(c.attesi.toText());
}

bool FrmGrattaVinci::SalvaChiusura() {
    // Date, note and figures are captured once, so the role check and the write work on the same
    // closing even if a box changes in between.
    const ChiusuraGV c{txtDataCAssa->date(), txtNotaCassa->text(), figure()};
    return postaChiusura(
        [&](const librocassa::ServizioLibro& s) { return ruoloMancanteChiusura(s, c); },
        [&](librocassa::ServizioLibro& s, const auto& errore) { return salvaChiusura(s, c, errore); },
        [this] { aggiornaAperte(); });
}

QWidget* apri(toolkit::ValoriEstensione& valori) {
    // The QPointer turns null by itself when the window is destroyed elsewhere, so the delete
    // below acts on a live window or on nothing.
    static QPointer<FrmGrattaVinci> aperta;
    // One window: the open one goes, with its entry.
    delete aperta.data();
    auto finestra = std::make_unique<FrmGrattaVinci>(valori);
    finestra->Load();
    // Recorded only after Load has returned: if Load throws, the unique_ptr destroys the window
    // and the pointer stays null. The window has no parent, so the caller takes ownership with the
    // returned pointer.
    aperta = finestra.get();
    return finestra.release();
}

} // namespace tiv::grattaevinci
