#include "extensions/cashday/frmapertura.h"

#include "extensions/cashday/apertura.h"
#include "extensions/cashday/conteggi.h"
#include "extensions/cashday/frmfondocassa.h"
#include "platform/data/recordset.h"
#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "platform/sys/process.h"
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
constexpr int ErroreUsoNull = 94;

QPointer<FrmApertura>& finestraAperta() {
    static QPointer<FrmApertura> finestra;
    return finestra;
}

// Selects the whole text of a box whenever it gets the focus (after the click that gave it the focus has
// placed the cursor).
class SelezionaTutto : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override {
        if (evento->type() == QEvent::FocusIn)
            if (auto* casella = qobject_cast<QLineEdit*>(oggetto))
                QTimer::singleShot(0, casella, [casella] { casella->selectAll(); });
        return false;
    }
};

QLabel* etichetta(const QString& testo, QWidget* parent, const char* nome = nullptr) {
    auto* l = new QLabel(testo, parent);
    if (nome)
        l->setObjectName(QString::fromLatin1(nome));
    return l;
}

QLabel* figura(const char* nome, const QString& testo, QWidget* parent) {
    QLabel* l = etichetta(testo, parent, nome);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(180);
    l->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));
    return l;
}

QLabel* didascaliaFase(int fase, QWidget* parent) {
    QLabel* l = etichetta(QStringLiteral("Apertura di cassa Fase %1/3").arg(fase), parent);
    l->setObjectName(QStringLiteral("LabFase%1").arg(fase));
    l->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold;"));
    return l;
}

// An amount typed or shown: exact when it reads as one, otherwise as ValoreNumerico reads it (which shows
// why it does not read and gives 0).
Money importoDi(const QString& testo) {
    QString t = testo;
    if (const auto esatto = Money::parse(t.replace(u'.', u',')))
        return *esatto;
    return Money::fromDouble(toolkit::ValoreNumerico(testo, Lib));
}

// A failing step of the window: its description, with an OK button and the library's title.
void mostraDescrizione(const std::exception& e) {
    const auto* errore = dynamic_cast<const Error*>(&e);
    ui::msgBoxFrom(Lib, errore ? errore->description() : QString::fromUtf8(e.what()), ui::OkOnly);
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
    tab_->addTab(paginaRiepilogo(), QStringLiteral("Riepilogo Cassa"));
    tab_->addTab(paginaMoneta(), QStringLiteral("Moneta Contata"));
    tab_->addTab(paginaVerifica(), QStringLiteral("Verifica Apertura"));
    layout->addWidget(tab_, 1);

    auto* comandi = new QHBoxLayout;
    labAgente_ = etichetta(QString(), this, "LabAgente");
    labAgente_->setStyleSheet(QStringLiteral("font-size: 11pt; font-weight: bold;"));
    comandi->addWidget(labAgente_, 1);
    cmdIndietro_ = new QPushButton(QStringLiteral("&Indietro"), this);
    cmdIndietro_->setObjectName(QStringLiteral("CmdIndietro"));
    cmdIndietro_->setEnabled(false);
    cmdAvanti_ = new QPushButton(toolkit::DidascaliaAvanti, this);
    cmdAvanti_->setObjectName(QStringLiteral("CmdAvanti"));
    auto* chiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    chiudi->setObjectName(QStringLiteral("CmdChiudi"));
    for (QPushButton* b : {cmdIndietro_, cmdAvanti_, chiudi}) {
        b->setMinimumSize(150, 50);
        b->setAutoDefault(false);
        comandi->addWidget(b);
    }
    layout->addLayout(comandi);
    fasi_ = new toolkit::Fasi(tab_, cmdAvanti_, cmdIndietro_, NumeroFasi, [this] { aggiornaVideo(); });
    connect(cmdAvanti_, &QPushButton::clicked, this, &FrmApertura::avanti);
    connect(cmdIndietro_, &QPushButton::clicked, this, [this] { fasi_->indietro(); });
    connect(chiudi, &QPushButton::clicked, this, &QWidget::close);

    tastierino::Motore& motore = tastierino_->motore();
    motore.setAggiorna([this] { aggiornaVideo(); });
    motore.setPassoSuccessivo([this] { avanti(); });

    senzaPulsantePredefinito(this);
    setFixedSize(sizeHint().expandedTo(QSize(900, 640)));
    carica();
}

FrmApertura::~FrmApertura() {
    chiudiTastieraVideo();
}

FrmApertura* FrmApertura::mostra(app::ApplicazioneInterface& app) {
    QPointer<FrmApertura>& finestra = finestraAperta();
    if (!finestra) {
        finestra = new FrmApertura(app);
        finestra->setAttribute(Qt::WA_DeleteOnClose);
    }
    finestra->show();
    finestra->raise();
    finestra->activateWindow();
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
    txtDataApertura_ = new QDateEdit(pagina);
    txtDataApertura_->setObjectName(QStringLiteral("txtDataApertura"));
    txtDataApertura_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    txtDataApertura_->setCalendarPopup(true);
    txtDataApertura_->setStyleSheet(QStringLiteral("font-size: 14pt;"));
    dataChiusura_ = figura("DataChiusura", QString(), pagina);
    cassaForte_ = figura("CassaForte", QStringLiteral("0"), pagina);
    labFondoCassa_ = figura("FondoCassa", QStringLiteral("0"), pagina);
    monetaPartenza_ = figura("MonetaPartenza", QStringLiteral("0"), pagina);
    const std::pair<const char*, QWidget*> righe[] = {
        {"Data di Apertura Cassa", txtDataApertura_},  {"Ultima chiusura:", dataChiusura_},
        {"Denaro in Cassaforte:", cassaForte_},        {"Valore Fondo cassa:", labFondoCassa_},
        {"Moneta teorica partenza:", monetaPartenza_},
    };
    int r = 0;
    for (const auto& [testo, controllo] : righe) {
        QLabel* l = etichetta(QString::fromUtf8(testo), pagina);
        l->setStyleSheet(QStringLiteral("font-size: 14pt;"));
        griglia->addWidget(l, r, 0);
        griglia->addWidget(controllo, r++, 1);
    }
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
    const auto casella = [pagina](const char* nome, const QString& testo) {
        auto* c = new QLineEdit(testo, pagina);
        c->setObjectName(QString::fromLatin1(nome));
        c->setStyleSheet(QStringLiteral("font-size: 14pt;"));
        c->installEventFilter(new SelezionaTutto(c));
        return c;
    };
    txtVariazioneGiustificata_ = casella("txtVariazioneGiustificata", QStringLiteral("0"));
    txtEccedenza_ = casella("txtEccedenza", QStringLiteral("0"));
    txtNoteVariazione_ = casella("txtNoteVariazione", QString());
    toolkit::CollegaImporto(txtVariazioneGiustificata_);
    toolkit::CollegaImporto(txtEccedenza_);
    labGiustificato_ = etichetta(QStringLiteral("Denaro mancante giustificato :"), pagina, "LabGiustificato");
    labEccedenza_ = etichetta(QStringLiteral("Denaro eccedente giustificato :"), pagina, "LabEccedenza");
    labNote_ = etichetta(QStringLiteral("Note :"), pagina, "LabNote");
    const std::pair<QLabel*, QWidget*> righe[] = {
        {etichetta(QStringLiteral("Valore Fondo Cassa + Moneta :"), pagina), casseMoneta_},
        {etichetta(QStringLiteral("Variazione dall'ultima chiusura :"), pagina), variazione_},
        {labGiustificato_, txtVariazioneGiustificata_},
        {labEccedenza_, txtEccedenza_},
        {labNote_, txtNoteVariazione_},
    };
    int r = 0;
    for (const auto& [l, controllo] : righe) {
        l->setStyleSheet(QStringLiteral("font-size: 14pt;"));
        griglia->addWidget(l, r, 0);
        griglia->addWidget(controllo, r++, 1);
    }
    auto* cmm = new QPushButton(QStringLiteral("⌨"), pagina);
    cmm->setObjectName(QStringLiteral("CmmTastiera"));
    cmm->setToolTip(QStringLiteral("Attiva Tastiera"));
    cmm->setAutoDefault(false);
    cmm->setFocusPolicy(Qt::NoFocus);
    cmm->setMinimumSize(44, 44);
    connect(cmm, &QPushButton::clicked, this, [this] { CmmTastiera_Click(); });
    griglia->addWidget(cmm, r - 1, 2);
    colonna->addLayout(griglia);
    colonna->addStretch(1);
    return pagina;
}

void FrmApertura::carica() {
    // Every step reports its own failure and the load goes on with the next one.
    const auto passo = [](const std::function<void()>& azione) {
        try {
            azione();
        } catch (const std::exception& e) {
            mostraDescrizione(e);
        }
    };
    giornale::Giornale g(app_, Lib);
    passo([&] {
        const auto data = sys::parseDateText(app_.Data());
        QSignalBlocker blocco(txtDataApertura_);
        txtDataApertura_->setDate(data ? data->date() : sys::Clock::today());
    });
    toolkit::Centra(this);
    fasi_->inizia();
    labAgente_->setText(QStringLiteral("Operatore:> ") + app_.User());
    passo([&] {
        const auto fondo = g.fondoInVigore();
        fondoStandard_ = fondo.value_or(Money());
        FondoStandard() = fondoStandard_;
        fondoApertura_ = fondoStandard_;
    });
    std::optional<giornale::GiornoCassa> aperto;
    passo([&] { aperto = g.giornoAperto(); });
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
        monetaPartenza_->setText((giornale::denaro(riga.value(QStringLiteral("ValoreAcconti"))) +
                                  giornale::denaro(riga.value(QStringLiteral("ChiusuraMoneteContate"))))
                                     .toText());
        if (chiusa.isNull())
            throw Error(ErroreUsoNull, QStringLiteral("Uso non valido di Null"));
        dataChiusura_->setText(sys::shortDate(giornale::giornoDi(chiusa)));
    });
    passo([&] { partenza_ = importoDi(monetaPartenza_->text()); });
    labFondoCassa_->setText(fondoApertura_.toText());
    tastierino_->anteprimaTasti(this);
}

void FrmApertura::mostraGiornoAperto(const giornale::GiornoCassa& aperto) {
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
        txtVariazioneGiustificata_->setText(giustificato.isNull() ? QString() : testoDi(giustificato));
        txtNoteVariazione_->setText(v("AperturaNota").toString());
        variazione_->setText(testoDi(v("AperturaVariazione")));
        txtDataApertura_->setDate(aperto.data);
        dataChiusura_->setText(sys::shortDate(aperto.data.addDays(-1)));
        casseMoneta_->setText(
            (giornale::denaro(v("AperturaFondoCassa")) + giornale::denaro(v("AperturaMoneta"))).toText());
        labAgente_->setText(QStringLiteral("Apertura effettuata Da:") + v("OperatoreApertura").toString());
        txtEccedenza_->setText(testoDi(v("AperturaEccedenzaGiustificata")));
        partenza_ = importoDi(moneta);
        fondoApertura_ = giornale::denaro(v("AperturaFondoCassa"));
    } catch (const std::exception& e) {
        mostraDescrizione(e);
    }
    tastierino_->anteprimaTasti(this);
}

void FrmApertura::calcolaCassaforte() {
    giornale::Giornale g(app_, Lib);
    if (const auto saldo = g.saldoCaveau(txtDataApertura_->date()))
        cassaForte_->setText(saldo->toText());
}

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
    tastierino_->motore().setTastieraAttiva(!solaLettura_ && tab_->currentIndex() == 1);
    const Money contate = this->contate();
    // Each figure on its own: a sum beyond the money type shows its error and leaves that figure alone.
    std::optional<Money> differenza;
    try {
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
    if (!differenza)
        return;
    variazione_->setText(differenza->toText());
    const bool eccedenza = *differenza > Money();
    const bool mancanza = *differenza < Money();
    labEccedenza_->setVisible(eccedenza);
    txtEccedenza_->setVisible(eccedenza);
    labGiustificato_->setVisible(mancanza);
    txtVariazioneGiustificata_->setVisible(mancanza);
    labNote_->setVisible(eccedenza || mancanza);
    txtNoteVariazione_->setVisible(eccedenza || mancanza);
    if (!eccedenza && !mancanza)
        txtVariazioneGiustificata_->setText(QStringLiteral("0"));
}

void FrmApertura::avanti() {
    if (fasi_->salvataggio())
        salva();
    else
        fasi_->avanti();
}

void FrmApertura::salva() {
    toolkit::NormalizzaImporti(this);
    // A box hidden by the difference's sign counts as 0, and a hidden note is not stored.
    const bool mancanza = !txtVariazioneGiustificata_->isHidden();
    const bool eccedenza = !txtEccedenza_->isHidden();
    const bool nota = !txtNoteVariazione_->isHidden();
    const QDate data = txtDataApertura_->date();
    RigaApertura riga;
    try {
        // An amount beyond what the money type holds is refused before anything is asked or written.
        riga.data = data;
        riga.giustificato = mancanza ? importoDi(txtVariazioneGiustificata_->text()) : Money();
        riga.cassaforte = importoDi(cassaForte_->text());
        riga.fondoApertura = importoDi(labFondoCassa_->text());
        riga.moneta = contate();
        riga.fondoStandard = fondoStandard_;
        riga.variazione = importoDi(variazione_->text());
        riga.eccedenza = eccedenza ? importoDi(txtEccedenza_->text()) : Money();
    } catch (const std::exception& e) {
        mostraDescrizione(e);
        return;
    }
    if (!riga.giustificato.isZero() && txtNoteVariazione_->text().isEmpty()) {
        ui::msgBoxFrom(Lib,
                       QStringLiteral("é obbligatorio inserire la motivazione dell'importo giustificato!"),
                       ui::OkOnly | ui::Critical);
        txtNoteVariazione_->setFocus();
        return;
    }
    {
        giornale::Giornale g(app_, Lib);
        const auto ultimo = g.ultimoGiorno();
        if (!ultimo)
            return;
        if (const auto rifiuto = rifiutoData(*ultimo, data)) {
            mostraRifiutoData(*rifiuto);
            return;
        }
    }
    if (!toolkit::confermaSalvataggio(Lib))
        return;
    if (nota)
        riga.nota = txtNoteVariazione_->text();
    if (SalvaApertura(app_, riga) != EsitoApertura::Salvata)
        return;
    app_.setData(sys::shortDate(data));
    ui::msgBoxFrom(Lib, QStringLiteral("Salvataggio effettuato"), ui::OkOnly | ui::Information,
                   QStringLiteral("Conferma"));
    close();
}

void FrmApertura::fondoCassa() {
    FrmFondoCassa dialogo(labFondoCassa_, this);
    dialogo.exec();
    fondoApertura_ = importoDi(labFondoCassa_->text());
}

void FrmApertura::CmmTastiera_Click() {
    chiudiTastieraVideo();
    tastieraVideo_ = sys::Processes::startKeyboard();
}

void FrmApertura::chiudiTastieraVideo() {
    // Only the keyboard this window started, by the handle kept; one the user closed is simply gone.
    if (tastieraVideo_ != 0)
        sys::Processes::terminate(tastieraVideo_);
    tastieraVideo_ = 0;
}

void FrmApertura::keyPressEvent(QKeyEvent* evento) {
    if (!invioSulPulsante(evento))
        QDialog::keyPressEvent(evento);
}

void FrmApertura::closeEvent(QCloseEvent* evento) {
    chiudiTastieraVideo();
    QDialog::closeEvent(evento);
}

} // namespace tiv::conteggi
