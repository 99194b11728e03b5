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

librocassa::StatoLibreria& statoLibreria() {
    static librocassa::StatoLibreria stato;
    return stato;
}

FrmBar::FrmBar(toolkit::ValoriEstensione& valori, QWidget* parent)
    : FrmLibroCassa(librocassa::libroBar(), valori, statoLibreria(), parent) {
    connect(calcolatrice(), SIGNAL(Salva()), this, SLOT(TivCalc1_Salva()));
    connect(calcolatrice(), SIGNAL(Annulla()), this, SLOT(TivCalc1_Annulla()));
    connect(findChild<QPushButton*>(QStringLiteral("CmdNuovoVersamento")), &QPushButton::clicked, this,
            &FrmBar::CmdNuovoVersamento_Click);
    connect(findChild<QPushButton*>(QStringLiteral("CmdEliminaVersamento")), &QPushButton::clicked, this,
            &FrmBar::CmdEliminaVersamento_Click);
    connect(findChild<QPushButton*>(QStringLiteral("CmdEliminaChiusura")), &QPushButton::clicked, this,
            &FrmBar::CmdEliminaChiusura_Click);
    connect(txtDataCAssa, &QDateEdit::dateChanged, this, &FrmBar::txtDataCAssa_Change);
}

QObject* FrmBar::calcolatrice() const {
    return findChild<QWidget*>(QStringLiteral("TivCalc1"));
}

namespace {

// A box's amount; 0 when it holds none.
Money importoDi(const QLineEdit* box) {
    return Money::parse(box->text().trimmed()).value_or(Money());
}

} // namespace

void FrmBar::CmdNuovoVersamento_Click() {
    QObject* calc = calcolatrice();
    com::setProperty(calc, QStringLiteral("Arrotondato"), true);
    if (!com::getProperty(calc, QStringLiteral("Enabled")).toBool())
        com::setProperty(calc, QStringLiteral("Text"), 0.0);
    com::setProperty(calc, QStringLiteral("Enabled"), true);
    static_cast<QWidget*>(calc)->setFocus(Qt::OtherFocusReason);
}

void FrmBar::TivCalc1_Annulla() {
    com::setProperty(calcolatrice(), QStringLiteral("Enabled"), false);
}

void FrmBar::TivCalc1_Salva() {
    QObject* calc = calcolatrice();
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
    const QDate data = findChild<QDateEdit*>(QStringLiteral("txtData"))->date();
    if (ui::msgBoxFrom(libreria(),
                       QStringLiteral("Confermi il salvataggio della registrazione del versamento di ") +
                           importo->toText() + QStringLiteral("€ in data ") + sys::shortDate(data) + u'?',
                       ui::YesNo | ui::Question, QStringLiteral("Salvataggio")) != ui::Yes)
        return;
    com::setProperty(calc, QStringLiteral("Enabled"), false);
    if (!importo->isZero() && !SalvaVersamento(*importo)) {
        // Nothing was written: the entry stays open with its value.
        com::setProperty(calc, QStringLiteral("Enabled"), true);
        return;
    }
    CaricaVersamenti();
    AggiornaSaldi();
    app().setData(sys::shortDate(data));
}

bool FrmBar::SalvaVersamento(Money importo) {
    const QDate data = findChild<QDateEdit*>(QStringLiteral("txtData"))->date();
    const QString nota = findChild<QLineEdit*>(QStringLiteral("txtDescrizione"))->text();
    librocassa::ServizioLibro s = servizio();
    const QString mancante = s.ruoloMancante({versamentoBar(importo, data, nota)});
    if (!mancante.isEmpty()) {
        mostraContoMancante(mancante);
        return false;
    }
    return salvaVersamentoBar(s, importo, data, nota, [this](const Error& e) { mostraErrore(e); }) ==
           librocassa::ServizioLibro::Esito::Fatto;
}

void FrmBar::CmdEliminaVersamento_Click() {
    eliminaPrima(QStringLiteral("ListaVersamenti"), 2, QStringLiteral("eliminato versamento di "), {});
}

void FrmBar::CmdEliminaChiusura_Click() {
    librocassa::Eliminazione e;
    e.riapri = {QStringLiteral("BA1"), QStringLiteral("BA2")};
    e.differenza = QStringLiteral("BA4");
    eliminaPrima(QStringLiteral("ListaCassa"), 1, QStringLiteral("eliminato registrazione cassa di "), e);
}

void FrmBar::aggiornaVersamenti() {
    const app::RecordsetPtr rs = app().OpenRecordSet(
        QStringLiteral(
            "select sum(pos) as sommaVersamenti from noteTeste where codCausale='BA2' and chiuso=0 "
            "and dataregistrazione<=") +
        librocassa::ServizioLibro::letterale(txtDataCAssa->date()));
    try {
        if (!rs || rs->isEOF())
            return;
        versamentiMostrati_ = giornale::denaro(rs->value(QStringLiteral("sommaVersamenti")));
        LabVersamenti->setText(versamentiMostrati_.toText());
    } catch (const std::exception&) {
        // The application object has shown why the query failed: the label keeps its text.
    }
}

void FrmBar::txtDataCAssa_Change() {
    aggiornaVersamenti();
}

void FrmBar::dopoNuovaRegistrazione(const QString&) {
    impostaDataCassa(dataCompetenza());
    aggiornaVersamenti();
    txtCassa->setText(QStringLiteral("0"));
    txtPagati->setText(QStringLiteral("0"));
    LabDifferenza->setText(QStringLiteral("0"));
    txtNotaCassa->clear();
    saldoUsato_ = saldoCassa_;
    txtPagati->setFocus(Qt::OtherFocusReason);
}

void FrmBar::CalcolaDifferenza() {
    const ConteggioBar c = calcolaDifferenzaBar(importoDi(txtCassa), importoDi(txtPagati), saldoCassa_);
    saldoUsato_ = saldoCassa_;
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
    c.saldoAtteso = saldoUsato_;
    c.versamentiAttesi = versamentiMostrati_;
    librocassa::ServizioLibro s = servizio();
    const QString mancante = ruoloMancanteChiusura(s, c);
    if (!mancante.isEmpty()) {
        mostraContoMancante(mancante);
        return false;
    }
    switch (salvaChiusuraBar(s, c, [this](const Error& e) { mostraErrore(e); })) {
    case librocassa::ServizioLibro::Esito::Fatto:
        return true;
    case librocassa::ServizioLibro::Esito::Cambiato:
        AggiornaSaldi();
        aggiornaVersamenti();
        CalcolaDifferenza();
        ui::msgBoxFrom(
            libreria(),
            QStringLiteral("Sono state registrate altre operazioni dopo l'apertura della finestra: i "
                           "totali sono stati aggiornati. Verificare e salvare di nuovo."),
            ui::Exclamation);
        return false;
    case librocassa::ServizioLibro::Esito::Fallito:
        break;
    }
    return false;
}

FrmTabacchi::FrmTabacchi(toolkit::ValoriEstensione& valori, QWidget* parent)
    : FrmLibroCassa(librocassa::libroTabacchi(), valori, statoLibreria(), parent) {}

namespace {

template <typename F> QWidget* carica(QPointer<F>& aperta, toolkit::ValoriEstensione& valori) {
    // One window of each kind: the open one goes, with its entry.
    delete aperta.data();
    auto finestra = std::make_unique<F>(valori);
    finestra->Load();
    aperta = finestra.get();
    return finestra.release();
}

} // namespace

QWidget* apri(toolkit::ValoriEstensione& valori) {
    static QPointer<FrmBar> bar;
    static QPointer<FrmTabacchi> tabacchi;
    if (valori.CodiceStampa.compare(QLatin1String("Bar"), Qt::CaseInsensitive) == 0)
        return carica(bar, valori);
    if (valori.CodiceStampa.compare(QLatin1String("Tabacchi"), Qt::CaseInsensitive) == 0)
        return carica(tabacchi, valori);
    return nullptr;
}

} // namespace tiv::bartabacchi
