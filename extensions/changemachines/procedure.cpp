/*
 * Runs the two change-machine wizards, the operation and the unloading, in one dialog class whose
 * Modulo picks the layout, the amount pages and the summary rows. The phases go from the machine
 * page through the amounts to the summary, and the phase counter, not the tab strip, decides which
 * tab is shown. Amounts are read back from the named boxes of the money pages, balances come from
 * Movimenti, and the save hands the summary's figures to Cambiamonete. The shared stato() must
 * hold the operation type before a window is built, because the constructor loads the data and
 * paints by it; the loading stores the account associations there.
 */
#include "extensions/changemachines/procedure.h"

#include "extensions/changemachines/paginaapparecchi.h"
#include "extensions/changemachines/registrazione.h"
#include "extensions/changemachines/stato.h"
#include "platform/data/recordset.h"
#include "platform/sys/dates.h"
#include "platform/sys/runtime.h"
#include "platform/ui/caption.h"
#include "platform/ui/messages.h"
#include "platform/ui/twips.h"
#include "toolkit/extension/finestre.h"
#include "toolkit/journal/giornale.h"
#include "toolkit/keypad/tastierino.h"
#include "toolkit/keypadform/formtastiera.h"
#include "toolkit/wizard/fasi.h"

#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>

#include <algorithm>
#include <span>

namespace tiv::cambiamonete {

namespace {

// The designed places of the window's own controls, which differ between the two screens (twips).
struct Pianta {
    QSize finestra;
    QPoint apparecchi; // FrmApparecchi inside Tab1
    QRect agente, apparecchio, etichettaData, data;
    QPoint bottone;
    int titolo;         // the left of the tab titles
    int sinistraDenaro; // the left of the amount keys, as the keypad's pages place them
    int sottoDenaro;    // the top of the balance line, under the tab's total
};

// The values are positional and follow the fields of Pianta in order, so a field added there needs
// its value at the same place in both lists.
Pianta pianta(Modulo m) {
    if (m == Modulo::Operazione)
        return {{14160, 8895},
                {120, 420},
                {1800, 7800, 6015, 375},
                {1800, 8040, 6015, 675},
                {7860, 7800, 1455, 375},
                {7860, 8040, 1455, 375},
                {13260, 8580},
                180,
                180,
                6150};
    return {{14145, 9015},
            {600, 600},
            {1800, 7800, 5235, 375},
            {1800, 8160, 5175, 675},
            {7740, 7800, 1455, 375},
            {7740, 8040, 1455, 375},
            {13200, 8580},
            660,
            660,
            6270};
}

constexpr QRect PostoTab(1560, 60, 12435, 7695);

// The picture strip down the left edge: a teal column with a stack of coins and a note.
QPixmap striscia() {
    // 100 x 594 pixels have the same proportions as the 1500 x 8910 twips of the label that scales
    // the picture, so the coins and the lettering are not distorted.
    QPixmap p(100, 594);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sfondo(0, 0, 0, 594);
    sfondo.setColorAt(0, QColor(0, 96, 96));
    sfondo.setColorAt(1, QColor(0, 40, 48));
    g.fillRect(p.rect(), sfondo);
    g.setPen(QPen(QColor(90, 70, 10), 2));
    // Drawn from the bottom up, 14 pixels apart and 24 high, so each coin covers the top of the
    // one below and they look stacked.
    for (int i = 0; i < 5; ++i) {
        g.setBrush(QColor(230, 190, 60));
        g.drawEllipse(QRectF(20, 430 - 14.0 * i, 60, 24));
    }
    g.setPen(QPen(QColor(20, 60, 20), 2));
    g.setBrush(QColor(120, 190, 120));
    g.drawRoundedRect(QRectF(14, 470, 72, 40), 4, 4);
    g.drawEllipse(QPointF(50, 490), 9, 9);
    g.save();
    // With the origin moved and turned by -90 degrees, the text starts at y 360 and reads upwards
    // along the strip.
    g.translate(62, 360);
    g.rotate(-90);
    QFont f = g.font();
    f.setPixelSize(30);
    f.setBold(true);
    g.setFont(f);
    g.setPen(QColor(220, 240, 240));
    g.drawText(QPointF(0, 0), QStringLiteral("CAMBIAMONETE"));
    g.restore();
    return p;
}

// The pictures of the wizard's back and forward buttons: an arrow.
QIcon freccia(bool avanti) {
    QPixmap figura(32, 32);
    figura.fill(Qt::transparent);
    QPainter p(&figura);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 64, 64), 1.5));
    p.setBrush(QColor(0, 160, 160));
    QPolygonF punta{{4, 16}, {16, 4}, {16, 11}, {28, 11}, {28, 21}, {16, 21}, {16, 28}};
    if (avanti)
        for (QPointF& punto : punta)
            punto.setX(32 - punto.x());
    p.drawPolygon(punta);
    return QIcon(figura);
}

void sfondo(QWidget* w, const QColor& colore) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colore);
    w->setPalette(p);
    // Without this a child widget such as a label would not paint its Window colour and the
    // parent's would show through.
    w->setAutoFillBackground(true);
}

// A label; a figure is `adattata`: an amount too wide for it is drawn smaller, never cut.
QLabel* etichetta(const QString& testo, QWidget* parent, QRect twips, qreal punti = 12, bool grassetto = true,
                  const char* nome = nullptr, bool adattata = false) {
    const QFont carattere = tastierino::fontVb(punti, grassetto);
    QLabel* l = adattata ? new tastiera::EtichettaAdattata(carattere, parent) : new QLabel(parent);
    l->setText(testo);
    if (nome)
        l->setObjectName(QString::fromLatin1(nome));
    l->setFont(carattere);
    l->setGeometry(ui::pixels(twips.x(), twips.y(), twips.width(), twips.height()));
    return l;
}

// A figure beside its caption: right-aligned, named.
QLabel* figura(const char* nome, QWidget* parent, QRect twips) {
    // The object name is how label() finds the figure again, so it must match the names used by
    // MostraRiepilogo() and EseguiSalvataggio().
    QLabel* l = etichetta(QStringLiteral("0"), parent, twips, 12, true, nome, true);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// An amount box or figure read as money; what does not read counts 0.
Money importo(const QString& testo) {
    return Money::parse(testo).value_or(Money());
}

bool modoE(const QString& modo) {
    return stato().TipoOperazione.compare(modo, Qt::CaseInsensitive) == 0;
}

} // namespace

// The order matters: the controls come first, then the money pages and the machine page that
// receive pointers to them, then the phase counter that needs the finished tabs, and last
// Form_Load(), which uses all of these.
FrmProcedura::FrmProcedura(Modulo modulo, app::ApplicazioneInterface& app, QWidget* parent)
    : QDialog(parent)
    , modulo_(modulo)
    , app_(app) {
    const Pianta pt = pianta(modulo);
    if (scarico()) {
        setObjectName(QStringLiteral("FrmScarico"));
        setWindowTitle(QStringLiteral("Scarico Cambiamonete"));
        setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
        resize(ui::pixels(pt.finestra.width()), ui::pixels(pt.finestra.height()));
    } else {
        setObjectName(QStringLiteral("FrmOperazione"));
        setWindowTitle(QStringLiteral("..:: Ritiro Apparecchio ::.."));
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint |
                       Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        setFixedSize(ui::pixels(pt.finestra.width()), ui::pixels(pt.finestra.height()));
    }
    sfondo(this, Qt::white);
    // Closing only hides the dialog, so whoever created it can still use the object and stays
    // responsible for deleting it.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* immagine = new QLabel(this);
    immagine->setObjectName(QStringLiteral("Image1(0)"));
    immagine->setGeometry(ui::pixels(0, 0, 1500, 8910));
    immagine->setPixmap(striscia());
    immagine->setScaledContents(true);

    Tab1 = new QTabWidget(this);
    Tab1->setObjectName(QStringLiteral("Tab1"));
    Tab1->setGeometry(ui::pixels(PostoTab.x(), PostoTab.y(), PostoTab.width(), PostoTab.height()));

    // The bottom of the window: operator, chosen machine, date, the wizard's buttons and the chosen id.
    LabAgente = etichetta(QString(), this, pt.agente, 8.25, true, "LabAgente");
    LabApparecchio = etichetta(QString(), this, pt.apparecchio, 13.5, false, "LabApparecchio(1)");
    LabApparecchio->setStyleSheet(QStringLiteral("color: %1;").arg(tastierino::coloreVb(0x808000).name()));
    Lab1 = etichetta(QStringLiteral("Data Registrazione"), this, pt.etichettaData, 7.5, false, "Lab1(2)");
    txtData = new QDateEdit(this);
    txtData->setObjectName(QStringLiteral("txtData"));
    txtData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    txtData->setCalendarPopup(true);
    txtData->setGeometry(ui::pixels(pt.data.x(), pt.data.y(), pt.data.width(), pt.data.height()));
    const auto pulsante = [this](const char* nome, const QString& testo, int sinistra, const QIcon& icona) {
        // The picture above the caption.
        auto* b = new tastierino::TastoGrafico(testo, this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setGeometry(ui::pixels(sinistra, 7800, 1215, 855));
        b->setIcon(icona);
        b->setIconSize(QSize(24, 24));
        b->setFont(tastierino::fontVb(8.25, false));
        b->setAutoDefault(false);
        return b;
    };
    // The first phase has nothing before it, so Back starts disabled.
    CmdIndietro = pulsante("CmdIndietro", QStringLiteral("&Indietro"), 9480, freccia(false));
    CmdIndietro->setEnabled(false);
    CmdAvanti1 = pulsante("CmdAvanti1", toolkit::DidascaliaAvanti, 10680, freccia(true));
    CmdChiudi = pulsante("CmdChiudi", QStringLiteral("Chiudi"), 12000, tastierino::iconaTasto(false));
    // Holds the id of the chosen machine as text, "0" while there is none. The balance and the
    // save both convert it back to a number.
    Bottone = etichetta(QStringLiteral("0"), this, QRect(pt.bottone, QSize(915, 315)), 9.75, true, "Bottone");
    connect(CmdAvanti1, &QPushButton::clicked, this, &FrmProcedura::CmdAvanti1_Click);
    connect(CmdIndietro, &QPushButton::clicked, this, &FrmProcedura::CmdIndietro_Click);
    // Closes at once in any phase: what was typed is dropped.
    connect(CmdChiudi, &QPushButton::clicked, this, &QDialog::reject);

    // The money pages work on the window through these callbacks and pointers, which capture the
    // window itself, so they must not be used after it is gone; the window owns them through
    // denaro_. Their refresh passes true, which lets a key press reuse the balance already read.
    Procedura p;
    p.modulo = modulo;
    p.finestra = this;
    p.tabMostrato = [this] { return Tab1->currentIndex(); };
    p.registrazioneAperta = &RegistrazioneAperta_;
    p.aggiornaVideo = [this] { aggiorna(true); };
    p.cmdAvanti1 = CmdAvanti1;
    p.avanti = [this] { CmdAvanti1_Click(); };
    p.labApparecchio1 = LabApparecchio;
    denaro_ = std::make_unique<PagineDenaro>(p);

    // Tab 0: the machine page.
    PaginaApparecchi::Opzioni opzioni;
    // The same flag that aggiorna() sets: the machine page asks before paging while it is up and
    // lowers it when the operator gives up the operation.
    opzioni.registrazioneAperta = &RegistrazioneAperta_;
    opzioni.labApparecchio = LabApparecchio;
    opzioni.bottone = Bottone;
    opzioni.cmdAvanti1 = CmdAvanti1;
    pagina_ = new PaginaApparecchi(std::move(opzioni), nuovaScheda(QStringLiteral("Seleziona Apparecchio")));
    pagina_->move(ui::pixels(pt.apparecchi.x()), ui::pixels(pt.apparecchi.y()));

    // The order in which tabs are added fixes their index, and aggiorna() relies on it: the
    // withdrawn money is tab 1 in the unloading and tab 2 in the operation. Its page index is 1 in
    // both, so lblSaldo[0] is not set in the unloading.
    if (scarico()) {
        creaDenaro(1, nuovaScheda(QStringLiteral("Denaro Prelevato")));
    } else {
        creaDenaro(0, nuovaScheda(QStringLiteral("Denaro Introdotto")));
        creaDenaro(1, nuovaScheda(QStringLiteral("Denaro Prelevato")));
    }
    creaRiepilogo(nuovaScheda(QStringLiteral("Riepilogo")));

    // The number of phases is the number of tabs, so this must follow the last nuovaScheda(): four
    // for the operation, three for the unloading.
    fasi_ = new toolkit::Fasi(Tab1, CmdAvanti1, CmdIndietro, Tab1->count(), [this] { AggiornaVideo(); });
    // Whatever tab header is clicked, the wizard's tab comes back.
    bloccaSchede(Tab1, [this] { return fasi_->Fase(); });

    Form_Load();
}

FrmProcedura::~FrmProcedura() = default;

// Returns the area inside the new tab, not the tab itself. Controls placed on the area can use
// positions measured from the corner of the tab control, which is how the layout gives them.
QWidget* FrmProcedura::nuovaScheda(const QString& didascalia) {
    auto* scheda = new QWidget;
    Tab1->addTab(scheda, didascalia);
    // The tab's controls live on an area as large as the tab control and laid over it (see showEvent).
    auto* area = new QWidget(scheda);
    area->setObjectName(QStringLiteral("Area%1").arg(Tab1->count() - 1));
    area->resize(Tab1->size());
    aree_ << area;
    return area;
}

// If the tab control puts a page at 2, 24, the area moves to -2, -24 and so starts at the tab
// control's own corner. The shift is measured from the page and not from the area, so showing the
// window again does not add it twice.
void FrmProcedura::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // The tab control has laid out its pages now: each area starts at the tab control's corner.
    for (QWidget* area : aree_)
        area->move(-area->parentWidget()->mapTo(Tab1, QPoint(0, 0)));
}

// Index 0 is the money put in and 1 the money taken out; the same index serves the money pages and
// the balance labels.
void FrmProcedura::creaDenaro(int indice, QWidget* area) {
    const Pianta pt = pianta(modulo_);
    const int inizio = scarico() ? 600 : 480;
    if (indice == 0)
        etichetta(QStringLiteral("Denaro Introdotto Fase 2/4"), area, QRect(pt.titolo, inizio, 6000, 495),
                  13.5, true, "Label2(0)");
    else
        etichetta(QStringLiteral("Denaro Ritirato Fase 3/4"), area, QRect(pt.titolo, inizio, 6000, 495), 13.5,
                  true, "Label2(1)");
    denaro_->creaPagina(indice, area);
    etichetta(scarico() ? QStringLiteral("Saldo:") : QStringLiteral("Saldo Attuale:"), area,
              QRect(pt.sinistraDenaro, pt.sottoDenaro, 2895, 495), 13.5, true);
    QLabel* saldo = etichetta(QString(), area, QRect(pt.sinistraDenaro + 3180, pt.sottoDenaro, 2895, 495),
                              13.5, true, indice == 0 ? "lblSaldo(0)" : "lblSaldo(1)", true);
    saldo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblSaldo[indice] = saldo;
}

void FrmProcedura::creaRiepilogo(QWidget* area) {
    const Pianta pt = pianta(modulo_);
    const int inizio = scarico() ? 600 : 480;
    etichetta(QStringLiteral("Riepilogo Fase 4/4"), area, QRect(pt.titolo, inizio, 6000, 495), 13.5, true,
              "Label2(4)");

    const int alto = inizio + 600;
    FrameVariazioni = new QFrame(area);
    FrameVariazioni->setObjectName(QStringLiteral("FrameVariazioni"));
    FrameVariazioni->setFrameShape(QFrame::Box);
    FrameVariazioni->setGeometry(ui::pixels(pt.titolo, alto, 5700, 5400));
    struct Riga {
        const char* nome;
        const char* didascalia;
    };
    static const Riga operazione[] = {
        {"lblMIns", "Moneta Inserita:"},        {"lblBIns", "Banconote Inserite:"},
        {"lblMPrel", "Moneta Prelevata:"},      {"lblBPrel", "Banconote Prelevate:"},
        {"lblTotInserito", "Totale Inserito:"}, {"lblTotPrelevato", "Totale Prelevato:"},
        {"lblTotale", "Saldo Totale:"},         {"lblMTot", "Moneta Totale:"},
        {"lblBTot", "Banconote Totali:"},
    };
    static const Riga unloading[] = {
        {"lblMPrel", "Moneta Prelevata:"},
        {"lblBPrel", "Banconote Prelevate:"},
        {"lblTotPrelevato", "Totale Prelevato:"},
    };
    // The unloading has only the three withdrawal rows, so code that looks up one of the others by
    // name must first check scarico().
    const auto righe = scarico() ? std::span<const Riga>(unloading) : std::span<const Riga>(operazione);
    // Rows are 570 twips apart: the ninth starts at 180 + 8 x 570 = 4740 and ends at 5160, inside
    // the frame's 5400. A tenth row would not fit.
    int y = 180;
    for (const Riga& r : righe) {
        etichetta(QString::fromLatin1(r.didascalia), FrameVariazioni, QRect(120, y, 3000, 420));
        figura(r.nome, FrameVariazioni, QRect(3180, y, 2340, 420));
        y += 570;
    }

    FrameChiusura = new QFrame(area);
    FrameChiusura->setObjectName(QStringLiteral("FrameChiusura"));
    FrameChiusura->setFrameShape(QFrame::Box);
    // The notes frame right of the totals, inside the tab control.
    const int larghezza = std::min(5940, PostoTab.width() - 180 - (pt.titolo + 5880));
    // The width is the smaller of 5940 and the room left in the tab control: the operation, with
    // titles at 180, would have 6195 and takes 5940, while the unloading, with titles at 660, gets
    // 5715.
    FrameChiusura->setGeometry(ui::pixels(pt.titolo + 5880, alto, larghezza, 5400));
    lblAmmanchiDesc = etichetta(QStringLiteral("Ammanchi/Sopravvenienze:"), FrameChiusura,
                                QRect(120, 180, 3600, 420), 12, true, "lblAmmanchiDesc");
    lblAmmanchi = figura("lblAmmanchi", FrameChiusura, QRect(3720, 180, larghezza - 3840, 420));
    lblAmmanchi->setText(QStringLiteral("Valore ammanco"));
    // The shortage and its caption stay hidden until MostraRiepilogo() has a balance to compare
    // with, which happens in the unloading only.
    lblAmmanchiDesc->hide();
    lblAmmanchi->hide();
    etichetta(QStringLiteral("ANNOTAZIONI:"), FrameChiusura, QRect(120, 840, 3000, 420));
    txtAnnotazioni = new QTextEdit(FrameChiusura);
    txtAnnotazioni->setObjectName(QStringLiteral("txtAnnotazioni"));
    txtAnnotazioni->setAcceptRichText(false);
    txtAnnotazioni->setGeometry(ui::pixels(120, 1320, larghezza - 900, 3900));
    // The notes end at larghezza - 780, so the keyboard control starts 60 twips to their right.
    denaro_->creaCmmTastiera(FrameChiusura, {larghezza - 720, 1320}, txtAnnotazioni);
}

// Fills the window from the database. Each step that fails ends the loading there, so the machine
// page gets its list only when the date, the venue and the account associations could be read.
void FrmProcedura::Form_Load() {
    toolkit::Centra(this);
    // The registration date starts from the application's own date, not from the computer's clock;
    // a text that does not read as a date ends the loading.
    const auto competenza = sys::parseDateText(app_.Data());
    if (!competenza)
        return;
    txtData->setDate(competenza->date());

    // The hall code: the first venue's (the fund wizard looks at the active ones only).
    const app::RecordsetPtr locali =
        app_.OpenRecordSet(scarico() ? QStringLiteral("select * from anagraficalocali")
                                     : QStringLiteral("select * from anagraficalocali where attiva <> 0 "));
    if (!aperto(locali))
        return;
    try {
        // Without any venue the operator is told, and the wizard goes on with hall code "1".
        if (locali->isEOF()) {
            ui::msgBoxFrom(
                Libreria,
                QStringLiteral("Attenzione!! Bisogna aver impostato un locale prima di procedere.!"),
                ui::OkOnly | ui::Critical);
            codLocale_ = QStringLiteral("1");
        } else {
            codLocale_ = sys::nullVuoto(locali->value(QStringLiteral("Codlocale")));
        }
    } catch (const std::exception&) {
        return;
    }

    // The account associations, which the library keeps for the postings of both wizards.
    stato().RsConti = giornale::Giornale(app_, Libreria).associazioneConti();
    if (!stato().RsConti)
        return;
    // Missing associations only raise a warning; the loading ends just when they could not be read
    // at all.
    if (!stato().RsConti->trovata)
        ui::msgBoxFrom(Libreria, MancanoConti, ui::OkOnly | ui::Critical, TitoloMancanoConti);

    setWindowTitle(stato().TipoOperazione);
    const app::RecordsetPtr apparecchi = app_.OpenRecordSet(QueryCambiamonete);
    if (!aperto(apparecchi))
        return;
    pagina_->apri(apparecchi);

    // Always on the machine page with no operation open.
    fasi_->inizia();
    RegistrazioneAperta_ = false;
    LabAgente->setText(QStringLiteral("Operatore : ") + app_.User());
    denaro_->installaTastiera();
    coloraFinestra();
}

// An operation type other than the three known ones leaves the white set by the constructor. The
// comparison ignores case.
void FrmProcedura::coloraFinestra() {
    QColor colore;
    if (scarico())
        colore = Qt::white;
    else if (modoE(modo::Apertura))
        colore = tastierino::coloreVb(0xC0FFC0);
    else if (modoE(modo::Chiusura))
        colore = tastierino::coloreVb(0xC0C0FF);
    else if (modoE(modo::Variazione))
        colore = tastierino::coloreVb(0xC0FFFF);
    else
        return;
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(LabApparecchio),
                       static_cast<QWidget*>(Bottone), static_cast<QWidget*>(LabAgente)})
        sfondo(w, colore);
    // The unloading leaves "Data Registrazione" as it is.
    if (!scarico())
        sfondo(Lab1, colore);
}

int FrmProcedura::Fase() const {
    return fasi_->Fase();
}

void FrmProcedura::ConteggiaValori(int Index) {
    denaro_->ConteggiaValori(Index);
}

namespace {

// A box that does not exist counts as 0, like one whose text does not read as money.
Money campo(const QWidget* finestra, const char* nome) {
    const auto* c = finestra->findChild<QLineEdit*>(QString::fromLatin1(nome));
    return c ? importo(c->text()) : Money();
}

// Gives null when the window has no label of that name, and the callers use the result unchecked,
// so a row must exist in creaRiepilogo() before it is written or read here.
QLabel* label(const QWidget* finestra, const char* nome) {
    return finestra->findChild<QLabel*>(QString::fromLatin1(nome));
}

} // namespace

// Reads the database at each call, for the machine and the registration date chosen now. Nothing
// comes back after a failure that has already been reported.
std::optional<Money> FrmProcedura::saldo() {
    return Movimenti(app_).SaldoCambiamonete(Bottone->text().toLongLong(), txtData->date());
}

void FrmProcedura::AggiornaVideo() {
    aggiorna(false);
}

void FrmProcedura::aggiorna(bool tastiera) {
    const int tab = Tab1->currentIndex();
    // Set before the early return below, so the summary tab counts as an open operation too and
    // the machine page as none.
    RegistrazioneAperta_ = tab != 0;
    // Turns the tab into the money page it shows: tab 1 gives 1 in the unloading, tabs 1 and 2
    // give 0 and 1 in the operation. The machine page and the summary have no balance line and
    // give -1.
    const int indice = scarico() ? (tab == 1 ? 1 : -1) : (tab == 1 ? 0 : tab == 2 ? 1 : -1);
    if (indice < 0)
        return;
    QLabel* etichettaSaldo = lblSaldo[indice];
    // The keys of a keypad reuse the balance the last refresh read for the same machine and date; every
    // other refresh reads it again. A balance that cannot be read (the application object has said why)
    // shows nothing.
    const qint64 macchina = Bottone->text().toLongLong();
    const QDate data = txtData->date();
    if (!tastiera || !saldoLetto_ || saldoLetto_->macchina != macchina || saldoLetto_->data != data) {
        // Cleared before reading, so a failed read cannot leave the balance of another machine or
        // date on show.
        saldoLetto_.reset();
        if (const std::optional<Money> letto = saldo())
            saldoLetto_ = SaldoLetto{macchina, data, *letto};
    }
    if (!saldoLetto_) {
        etichettaSaldo->clear();
        return;
    }
    // The balance after the operation is shown whole even beyond the money type: only the save refuses it.
    const Money zero;
    // The stored balance less what is taken out plus what is put in: 100 with 30 in notes and 5 in
    // coins withdrawn and 20 in notes inserted shows 85. The unloading has nothing put in, so
    // those terms are 0.
    etichettaSaldo->setText(sommaEsatta({{1, saldoLetto_->saldo},
                                         {-1, campo(this, "txtRitBanconote")},
                                         {-1, campo(this, "txtRitMonete")},
                                         {1, scarico() ? zero : campo(this, "txtInsBanconote")},
                                         {1, scarico() ? zero : campo(this, "txtInsMonete")}})
                                .testo);
}

// Fills the summary from the amount boxes. False means that it could not be completed, and the
// forward button then stays on the present phase.
bool FrmProcedura::MostraRiepilogo() {
    try {
        const Money mp = campo(this, "txtRitMonete"), bp = campo(this, "txtRitBanconote");
        label(this, "lblMPrel")->setText(mp.toText());
        label(this, "lblBPrel")->setText(bp.toText());
        label(this, "lblTotPrelevato")->setText(sommaEsatta({{1, mp}, {1, bp}}).testo);
        // Hidden before anything can fail, so a balance that cannot be read does not leave an
        // earlier shortage on show.
        lblAmmanchi->hide();
        lblAmmanchiDesc->hide();
        if (!scarico()) {
            const Money mi = campo(this, "txtInsMonete"), bi = campo(this, "txtInsBanconote");
            label(this, "lblMIns")->setText(mi.toText());
            label(this, "lblBIns")->setText(bi.toText());
            // Totals are shown whole even beyond the money type: only the save refuses them.
            label(this, "lblTotInserito")->setText(sommaEsatta({{1, mi}, {1, bi}}).testo);
            label(this, "lblTotale")->setText(sommaEsatta({{1, mi}, {1, bi}, {-1, mp}, {-1, bp}}).testo);
            label(this, "lblMTot")->setText(sommaEsatta({{1, mi}, {-1, mp}}).testo);
            label(this, "lblBTot")->setText(sommaEsatta({{1, bi}, {-1, bp}}).testo);
            // The notes belong to the postings only.
            FrameChiusura->setVisible(modoE(modo::Apertura) || modoE(modo::Chiusura));
            return true;
        }
        // The unloading compares what came out with the balance: without it no shortage can be shown.
        const std::optional<Money> b = saldo();
        if (!b)
            return false;
        const Money w = bp + mp;
        // The difference is what came out less the balance: with a balance of 200, taking out 180
        // gives -20 and the caption AMMANCHI, taking out 210 gives 10 and SOPRAVVENIENZE.
        const Money v = w - *b;
        lblAmmanchiDesc->setText(*b > w   ? QStringLiteral("AMMANCHI:")
                                 : *b < w ? QStringLiteral("SOPRAVVENIENZE:")
                                          : QStringLiteral("AMMANCHI/SOPRAVVENIENZE:"));
        lblAmmanchi->setText(v.toText());
        // Kept for the save, which passes on the balance and the difference the operator has seen
        // instead of computing them again here.
        saldoRiepilogo_ = *b;
        differenza_ = v;
        FrameChiusura->show();
        lblAmmanchi->show();
        lblAmmanchiDesc->show();
        return true;
    } catch (const std::exception& e) {
        mostraErrore(e);
        return false;
    }
}

// The caption of the button tells whether it saves or moves on. If the operator does not confirm
// the save, the click is not dropped but goes through the ordinary forward steps below. The
// summary is built when the next phase is the last: from phase 3 of 4 in the operation, from 2 of
// 3 in the unloading.
void FrmProcedura::CmdAvanti1_Click() {
    if (CmdAvanti1->text().compare(toolkit::DidascaliaSalvataggio, Qt::CaseInsensitive) == 0) {
        if (toolkit::confermaSalvataggio(Libreria)) {
            EseguiSalvataggio();
            return;
        }
    }
    // Checked in each phase, since the balance and the save both need a machine id.
    if (!apparecchioScelto(Bottone))
        return;
    // The summary is built before its tab is shown; the unloading's may be refused.
    if (fasi_->Fase() + 1 >= fasi_->numeroFasi() && !MostraRiepilogo())
        return;
    fasi_->avanti();
}

void FrmProcedura::CmdIndietro_Click() {
    fasi_->indietro();
}

// Collects the registration and lets Cambiamonete write it. The amounts come from the summary's
// labels and not from the boxes, so MostraRiepilogo() must have run before; the date, the machine
// and the notes are read from their controls at this moment.
void FrmProcedura::EseguiSalvataggio() {
    try {
        Registrazione r;
        r.modo = stato().TipoOperazione;
        r.scarico = scarico();
        r.movimento.data = txtData->date();
        r.movimento.macchina = Bottone->text().toLongLong();
        // What the summary shows.
        r.movimento.monetaPrelevata = importo(label(this, "lblMPrel")->text());
        r.movimento.banconotePrelevate = importo(label(this, "lblBPrel")->text());
        // The unloading has no labels for the money put in, and both loads keep their default
        // value.
        if (!scarico()) {
            r.movimento.monetaInserita = importo(label(this, "lblMIns")->text());
            r.movimento.banconoteInserite = importo(label(this, "lblBIns")->text());
        }
        r.annotazioni = txtAnnotazioni->toPlainText();
        r.codLocale = codLocale_;
        r.conti = stato().RsConti.value_or(giornale::AssociazioneConti());
        // Only the unloading's summary sets these two; in the operation they keep their initial
        // values.
        r.differenza = differenza_;
        r.saldo = saldoRiepilogo_;
        // Only a completed save closes the window. A changed balance rebuilds the summary and
        // waits for the operator to save again, and a failure leaves everything typed in place for
        // another try.
        switch (Cambiamonete(app_).EseguiSalvataggio(r)) {
        case Esito::Salvata:
            ui::msgBoxFrom(Libreria, QStringLiteral("Salvataggio effettuato"), ui::OkOnly | ui::Information,
                           QStringLiteral("Conferma"));
            accept();
            break;
        case Esito::SaldoCambiato:
            // The summary again, with the balance and the shortage as they are now.
            MostraRiepilogo();
            break;
        case Esito::Fallita:
            break;
        }
    } catch (const std::exception& e) {
        mostraErrore(e);
    }
}

// The two public windows differ only in the Modulo they pass on; the behaviour that depends on it
// is in FrmProcedura.
FrmOperazione::FrmOperazione(app::ApplicazioneInterface& app, QWidget* parent)
    : FrmProcedura(Modulo::Operazione, app, parent) {}

FrmScarico::FrmScarico(app::ApplicazioneInterface& app, QWidget* parent)
    : FrmProcedura(Modulo::Scarico, app, parent) {}

} // namespace tiv::cambiamonete
