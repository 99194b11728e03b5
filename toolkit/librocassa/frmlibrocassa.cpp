/*
 * Runs the cash-book window, which is built from a Libro description: panes with lists, an entry
 * form for closings, current balances, exports and deletions. The constructor creates and places
 * the controls without needing the application; Load() then asks for it and fills dates, columns,
 * location, accounts, lists and balances, in that order. A closing starts in NuovaRegistrazione(),
 * is typed or taken from the pop-up calculator, and is written by CmdSalva_Click() through
 * SalvaChiusura(). Postings go through a service object made anew for each one, and a successful
 * closing rereads the list and the balances. Controls registered by posa() are placed again by
 * disponi() at each resize.
 */
#include "toolkit/librocassa/frmlibrocassa.h"

#include "platform/com/dispatch.h"
#include "platform/com/objects.h"
#include "platform/data/recordset.h"
#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "platform/sys/paths.h"
#include "platform/sys/process.h"
#include "platform/sys/runtime.h"
#include "platform/ui/messages.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/twips.h"
#include "toolkit/extension/finestre.h"
#include "toolkit/extension/processi.h"
#include "toolkit/librocassa/esporta.h"

#include <QAction>

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>

namespace tiv::librocassa {

namespace {

// A row of a list whose right-aligned columns (the first 64) answer their alignment from one mask, so that
// a list of hundreds of rows stores no alignment for each of its cells.
class VoceLista : public QTreeWidgetItem {
public:
    // One bit of the 64-bit mask per column. Columns from 64 on store their alignment in the item
    // itself, which caricaLista() takes care of.
    static constexpr int ColonneNellaMaschera = 64;

    VoceLista(const QStringList& testi, quint64 destre)
        : QTreeWidgetItem(testi)
        , destre_(destre) {}

    QVariant data(int column, int role) const override {
        // The range test must come before the shift, because shifting a 64-bit value by a negative
        // count or by 64 or more is undefined. With a mask of 6 (binary 110), columns 1 and 2 are
        // right-aligned and column 0 falls through to the base class.
        if (role == Qt::TextAlignmentRole && column >= 0 && column < ColonneNellaMaschera &&
            (destre_ >> column & 1) != 0)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return QTreeWidgetItem::data(column, role);
    }

private:
    quint64 destre_;
};

// The design size of the window and of its fixed parts, in twips.
constexpr int LarghezzaProgetto = 15360;
constexpr int AltezzaProgetto = 11520;
constexpr int AltezzaBarra = 1050;
// Used for the design places only; disponi() works with the height the real status bar asks for.
constexpr int AltezzaStatoBarra = 330;
constexpr int AltezzaSaldi = 1215;
constexpr int LarghezzaTitoloCassa = 6300;
constexpr int LarghezzaEntrata = 5700;
constexpr int LarghezzaCalcolatrice4 = 5235;
constexpr int AltezzaCalcolatrice4 = 6975;

constexpr int LarghezzaPannello = LarghezzaProgetto - 2 * Margine;
// The height left between the toolbar and the balances frame: 11520 - 1080 - 330 - 1215 = 8895
// twips.
constexpr int AltezzaPannello = AltezzaProgetto - CimaPannelli - AltezzaStatoBarra - AltezzaSaldi;

// The rows of the closing entry, from the amount fields down.
constexpr int CimaCampi = 3570;
// Fields are 420 twips high, so this step leaves a gap of 120 between two rows.
constexpr int PassoRiga = 540;

QString nomeImmagine(int indice) {
    return QStringLiteral("Image2(%1)").arg(indice);
}

// The date picker's value as the competence date gives it; today when it is no date.
QDate competenza(app::ApplicazioneInterface& app) {
    const auto d = sys::parseDateText(app.Data());
    return d ? d->date() : sys::Clock::today();
}

QDateEdit* nuovaData(QWidget* padre, const QString& nome) {
    auto* d = new QDateEdit(padre);
    d->setObjectName(nome);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    return d;
}

QLabel* etichetta(QWidget* padre, const QString& nome, const QString& testo) {
    auto* l = new QLabel(testo, padre);
    l->setObjectName(nome);
    return l;
}

// The style rule selects the frame by its object name, so the colour does not spread to the labels
// and buttons placed on it. The name given here must therefore stay the frame's name; posa() sets
// the same one again.
QFrame* striscia(QWidget* padre, const QString& nome, const char* colore) {
    auto* f = new QFrame(padre);
    f->setObjectName(nome);
    f->setAutoFillBackground(true);
    f->setStyleSheet(QStringLiteral("#%1 { background: %2; }").arg(nome, QLatin1String(colore)));
    return f;
}

QPushButton* pulsante(QWidget* padre, const QString& nome, const QString& testo) {
    auto* b = new QPushButton(testo, padre);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}

// The rows of the amount fields on the closing pane, by field name, in their order on screen.
QStringList campiDelLibro(const Libro& l) {
    QStringList c{QStringLiteral("txtPagati"), QStringLiteral("txtCassa")};
    // The books differ in which of the two fields comes first; the rows below them are not
    // affected.
    if (l.cassaPrima)
        c.swapItemsAt(0, 1);
    if (l.presenti)
        c << QStringLiteral("txtPresenti");
    if (l.venduti)
        c << QStringLiteral("LabVenduti");
    return c;
}

// Finds the top of a row from its position among the rows this book shows, so optional rows leave
// no hole. In a book with none of the optional rows, LabDifferenza is at index 2 and its top is
// 3570 + 2 * 540 = 4650. The name must be one of the book's rows: indexOf() gives -1 for others,
// which would land one step above the first field.
int rigaDi(const Libro& l, const QString& nome) {
    const QStringList righe = campiDelLibro(l) + QStringList{QStringLiteral("LabDifferenza")} +
                              (l.acquisti ? QStringList{QStringLiteral("LabAcquisti")} : QStringList()) +
                              QStringList{QStringLiteral("LabVersamenti"), QStringLiteral("txtNotaCassa")};
    return CimaCampi + PassoRiga * int(righe.indexOf(nome));
}

} // namespace

// Gives the starting place of each control that the layout moves. The figures agree with what
// librocassa::disponi() computes for a window of 15360 x 11520 twips with a 330-twip status bar,
// so a layout at the design size changes nothing. A change to a margin or a formula has to be made
// in both places.
Geometria FrmLibroCassa::geometriaProgetto(const Libro& l) {
    Geometria g;
    const int ph = AltezzaPannello;
    g[nomi::Stato] =
        QRect(Margine, AltezzaProgetto - AltezzaStatoBarra - AltezzaSaldi, LarghezzaPannello, AltezzaSaldi);
    g[nomi::Cassa] = QRect(Margine, CimaPannelli, LarghezzaPannello, ph);
    g[nomi::TitoloCassa] = QRect(Margine, Margine, LarghezzaTitoloCassa, 615);
    g[QStringLiteral("Picture11")] = QRect(Margine, 735, LarghezzaTitoloCassa, 60);
    g[nomi::StrisciaCassa] = QRect(Margine, ph - 60 - 50, LarghezzaTitoloCassa, 60);
    const int sinistraChiusure = Margine + LarghezzaTitoloCassa;
    // Here 15360 - 6420 - 360 = 8580 twips, the frame's left edge being 120 + 6300 = 6420.
    const int larghezzaChiusure = LarghezzaProgetto - sinistraChiusure - 3 * Margine;
    g[nomi::Chiusure] = QRect(sinistraChiusure, Margine, larghezzaChiusure, ph - 150);
    g[nomi::ListaCassa] = QRect(Margine, 735, larghezzaChiusure - 2 * Margine, ph - 150 - 735 - 50);
    for (const PannelloLibro& p : l.pannelli) {
        // The title and the list take what the entry frame leaves: 15120 - 120 - 5700 - 120 = 9180
        // twips.
        const int larghezza = LarghezzaPannello - Margine - LarghezzaEntrata - Margine;
        g[p.pannello] = QRect(Margine, CimaPannelli, LarghezzaPannello, ph);
        g[p.titolo] = QRect(Margine, Margine, larghezza, 615);
        g[p.striscia] = QRect(Margine, 735, larghezza, 60);
        g[p.lista] = QRect(Margine, 795, larghezza, ph - 795 - 60 - 50);
        g[p.strisciaBassa] = QRect(Margine, ph - 60 - 50, larghezza, 60);
        g[p.entrata] = QRect(LarghezzaPannello - 50 - LarghezzaEntrata, Margine, LarghezzaEntrata, ph - 250);
        g[p.calcolatrice] = QRect(Margine, 2640, LarghezzaEntrata - 2 * Margine, ph - 350 - 2640);
    }
    return g;
}

// Names a control, places it and records it in both maps under the same name. disponi() relies on
// that pairing: each control in posati_ needs its rectangle in geometria_. The maps do not own the
// control, which belongs to its Qt parent. A control that skips this method keeps its place inside
// its parent when the window is resized.
template <typename W> W* FrmLibroCassa::posa(W* w, const QString& nome, QRect twips) {
    w->setObjectName(nome);
    w->setGeometry(ui::pixels(twips.x(), twips.y(), twips.width(), twips.height()));
    posati_[nome] = w;
    geometria_[nome] = twips;
    return w;
}

// The description is moved into libro_ first, so the body must read libro_ and not the parameter.
// An exception from creaCalcolatrice() leaves the constructor, so the window cannot exist without
// its calculators.
FrmLibroCassa::FrmLibroCassa(Libro libro, toolkit::ValoriEstensione& valori, StatoLibreria& stato,
                             QWidget* parent)
    : QWidget(parent, Qt::Window)
    , libro_(std::move(libro))
    , valori_(valori)
    , stato_(stato) {
    setObjectName(libro_.finestra);
    setWindowTitle(libro_.titolo);
    resize(ui::pixels(LarghezzaProgetto), ui::pixels(AltezzaProgetto));

    ImageList1 = new ui::ImageList(this);
    ImageList1->setObjectName(QStringLiteral("ImageList1"));
    for (QStyle::StandardPixmap figura : {QStyle::SP_DialogSaveButton, QStyle::SP_FileDialogDetailedView,
                                          QStyle::SP_DriveNetIcon, QStyle::SP_DialogCloseButton})
        ImageList1->add(style()->standardIcon(figura).pixmap(32, 32));
    Toolbar1 = new ui::ToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setImageList(ImageList1);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Toolbar1->setIconSize(QSize(32, 32));
    for (const auto& [testo, chiave] : libro_.pulsanti) {
        // Picture numbers count from 1 in the order the icons were added above, so the close icon
        // is 4. A key that matches none of the three names gets picture 3.
        const int immagine = chiave.compare(QLatin1String("Chiudi"), Qt::CaseInsensitive) == 0     ? 4
                             : chiave.compare(QLatin1String("Cassa"), Qt::CaseInsensitive) == 0    ? 1
                             : chiave.compare(QLatin1String("Acquisti"), Qt::CaseInsensitive) == 0 ? 2
                                                                                                   : 3;
        const int posizione = Toolbar1->addButton(chiave, ui::ToolBar::Kind::Plain, testo, immagine);
        if (QToolButton* b = Toolbar1->buttonWidget(posizione)) {
            // The caption as written, blanks included.
            b->defaultAction()->setText(testo);
            b->defaultAction()->setIconText(testo);
        }
    }
    connect(Toolbar1, &ui::ToolBar::ButtonClick, this,
            [this](int, const QString& chiave) { Toolbar1_ButtonClick(chiave); });
    auto* progresso = new QProgressBar(this);
    progresso->setObjectName(QStringLiteral("prgBar"));
    progresso->hide();
    prgBar = progresso;

    creaCassa();
    for (const PannelloLibro& p : libro_.pannelli)
        creaPannello(p);
    creaStato();
    // Runs after the panes are built, because the buttons are looked up by object name. An export
    // whose button this book does not have is passed over. The list name is copied into the
    // handler, which finds the export again when it is clicked.
    for (const Esportazione& e : libro_.esportazioni)
        if (auto* b = findChild<QPushButton*>(e.pulsante))
            connect(b, &QPushButton::clicked, this, [this, lista = e.lista] { esportaLista(lista); });

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    auto* statoTesto = new QLabel(QStringLiteral("Stato"), StatusBar);
    statoTesto->setObjectName(QStringLiteral("PannelloStato"));
    pannelloData_ = new QLabel(StatusBar);
    pannelloData_->setObjectName(QStringLiteral("PannelloData"));
    pannelloOra_ = new QLabel(StatusBar);
    pannelloOra_->setObjectName(QStringLiteral("PannelloOra"));
    StatusBar->addWidget(statoTesto, 1);
    StatusBar->addPermanentWidget(pannelloData_);
    StatusBar->addPermanentWidget(pannelloOra_);
    // Fills the two labels at once; otherwise they would stay blank until the timer's first tick a
    // second later.
    aggiornaOra();
    orologio_ = new QTimer(this);
    orologio_->setInterval(1000);
    connect(orologio_, &QTimer::timeout, this, &FrmLibroCassa::aggiornaOra);
    orologio_->start();

    // The closing pane lies in front of the deposits pane, on the same place; the other book panes are
    // hidden.
    FrmCassa->raise();
    for (qsizetype i = 1; i < libro_.pannelli.size(); ++i)
        pannelli_.at(libro_.pannelli.at(i).pannello)->hide();

    // The signal covers focus changes in the whole application, not just this window. It is
    // connected after creaCassa() because the handler uses TivCalc4 without testing it.
    connect(qApp, &QApplication::focusChanged, this, &FrmLibroCassa::focusCambiato);
    disponi();
}

FrmLibroCassa::~FrmLibroCassa() = default;

// Turns an absent application into an error, so callers can use the reference without a test. It
// is asked for at each call and not kept.
app::ApplicazioneInterface& FrmLibroCassa::app() const {
    app::ApplicazioneInterface* a = valori_.app();
    if (!a)
        throw Error::standard(err::ObjectNotSet);
    return *a;
}

// Creates the calculator by its registered name, so this window knows it only as a widget with
// named properties. The caller gets a non-null object that is a QWidget, or an exception.
QObject* FrmLibroCassa::creaCalcolatrice(QWidget* padre, const QVariantMap& progetto) {
    QObject* oggetto = com::createObject(QStringLiteral("TivCalcolatrice.TivCalc"));
    auto* w = qobject_cast<QWidget*>(oggetto);
    if (!w) {
        // The object has no parent yet, so nothing else would release it.
        delete oggetto;
        throw Error::standard(err::CannotCreateObject);
    }
    // From here on the parent owns the calculator and deletes it.
    w->setParent(padre);
    com::call(w, QStringLiteral("loadDesignValues"), {progetto});
    return w;
}

// Builds the closing pane: title, new-registration buttons, amount rows, note, and the frame with
// the list of closings. The entry controls start disabled and wait for NuovaRegistrazione(),
// except the note in some books. Row positions come from rigaDi(), so the optional fields created
// here must match the rows listed there.
void FrmLibroCassa::creaCassa() {
    const Geometria g = geometriaProgetto(libro_);
    FrmCassa = posa(new QWidget(this), nomi::Cassa, g.at(nomi::Cassa));
    // The panes lie on one place: each one covers what is under it.
    FrmCassa->setAutoFillBackground(true);
    pannelli_[nomi::Cassa] = FrmCassa;
    QWidget* p = FrmCassa;

    QFrame* titolo =
        posa(striscia(p, nomi::TitoloCassa, "#1f3d7a"), nomi::TitoloCassa, g.at(nomi::TitoloCassa));
    auto* label13 = etichetta(titolo, QStringLiteral("Label13"), libro_.titoloCassa);
    label13->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    label13->setGeometry(ui::pixels(600, 150, 5600, 315));
    auto* immagine1 = new QToolButton(titolo);
    immagine1->setObjectName(nomeImmagine(1));
    immagine1->setAutoRaise(true);
    immagine1->setIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
    immagine1->setGeometry(ui::pixels(120, 110, 400, 400));
    connect(immagine1, &QToolButton::clicked, this, [this] { Image2_Click(1); });
    posa(striscia(p, QStringLiteral("Picture11"), "#3fbf6a"), QStringLiteral("Picture11"),
         g.at(QStringLiteral("Picture11")));
    posa(striscia(p, nomi::StrisciaCassa, "#3fbf6a"), nomi::StrisciaCassa, g.at(nomi::StrisciaCassa));

    // The new-registration buttons share the row.
    const int n = int(libro_.nuove.size());
    // The 6180 twips are shared out, each share ending with a gap of 120. Three buttons get a step
    // of 2060 and a width of 1940, at 240, 2300 and 4360, and the last one ends at 6300, the right
    // edge of CmdSalva. The max() avoids a division by zero in a book without such buttons.
    const int passo = (LarghezzaTitoloCassa - 240 + 120) / std::max(1, n);
    for (int i = 0; i < n; ++i) {
        const PulsanteNuovo& nr = libro_.nuove.at(i);
        QPushButton* b =
            posa(pulsante(p, nr.nome, nr.testo), nr.nome, QRect(240 + i * passo, 900, passo - 120, 555));
        connect(b, &QPushButton::clicked, this, [this, nome = nr.nome] { NuovaRegistrazione(nome); });
    }
    QFont grande = font();
    grande.setBold(true);
    grande.setPointSizeF(grande.pointSizeF() * 1.6);
    CmdAnnulla = posa(pulsante(p, QStringLiteral("CmdAnnulla"), QStringLiteral("Annulla")),
                      QStringLiteral("CmdAnnulla"), QRect(240, 1575, 2970, 735));
    CmdSalva = posa(pulsante(p, QStringLiteral("CmdSalva"), QStringLiteral("Salva")),
                    QStringLiteral("CmdSalva"), QRect(3330, 1575, 2970, 735));
    CmdAnnulla->setFont(grande);
    CmdSalva->setFont(grande);
    CmdAnnulla->setStyleSheet(QStringLiteral("QPushButton { background: #d22; color: white; }"
                                             "QPushButton:disabled { background: #e9a0a0; }"));
    CmdSalva->setStyleSheet(QStringLiteral("QPushButton { background: #2a2; color: white; }"
                                           "QPushButton:disabled { background: #a0d8a0; }"));
    connect(CmdAnnulla, &QPushButton::clicked, this, &FrmLibroCassa::CmdAnnulla_Click);
    connect(CmdSalva, &QPushButton::clicked, this, &FrmLibroCassa::CmdSalva_Click);

    etichetta(p, QStringLiteral("LabAllaData"), QStringLiteral("Alla data  del :"))
        ->setGeometry(ui::pixels(240, 2550, 2300, 300));
    txtDataCAssa = posa(nuovaData(p, QStringLiteral("txtDataCAssa")), QStringLiteral("txtDataCAssa"),
                        QRect(2640, 2490, 3000, 420));
    etichetta(p, QStringLiteral("LabOperatoreTesto"), QStringLiteral("Operatore :"))
        ->setGeometry(ui::pixels(240, 3090, 2300, 300));
    LabOperatore = posa(etichetta(p, QStringLiteral("LabOperatore"), QString()),
                        QStringLiteral("LabOperatore"), QRect(2640, 3090, 3000, 300));

    // Makes the small button beside a row. Its index is what Image2_Click() uses to choose the
    // field, so the numbers here and there must agree: 2 for txtCassa, 4 for txtPagati, 6 for
    // txtPresenti.
    auto icona = [&](int indice, int cima) {
        auto* b = new QToolButton(p);
        b->setObjectName(nomeImmagine(indice));
        b->setAutoRaise(true);
        b->setIcon(
            style()->standardIcon(indice == 3 ? QStyle::SP_FileDialogContentsView : QStyle::SP_ComputerIcon));
        b->setGeometry(ui::pixels(5760, cima, 420, 420));
        connect(b, &QToolButton::clicked, this, [this, indice] { Image2_Click(indice); });
    };
    icona(3, 2490);

    // Creates one amount row: caption, field and icon. The field is disabled until a registration
    // enables it, and it starts at "0".
    auto campo = [&](const QString& nome, const QString& testo, int indice) {
        const int cima = rigaDi(libro_, nome);
        etichetta(p, QStringLiteral("Lab") + nome, testo)->setGeometry(ui::pixels(240, cima + 60, 2300, 300));
        auto* e = posa(new QLineEdit(QStringLiteral("0"), p), nome, QRect(2640, cima, 3000, 420));
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        e->setEnabled(false);
        // The filter leads to campoGotFocus() and campoLostFocus(); without it the field would
        // neither select its text nor tidy up the amount.
        e->installEventFilter(this);
        // textEdited reports the user's edits only. With textChanged, the zeros written by
        // CmdAnnulla_Click() and the tidied amounts would count as typed too.
        connect(e, &QLineEdit::textEdited, this, [this] { digitato_ = true; });
        icona(indice, cima);
        return e;
    };
    txtPagati = campo(QStringLiteral("txtPagati"), libro_.etichettaPagati, 4);
    txtCassa = campo(QStringLiteral("txtCassa"), QStringLiteral("Cassa :"), 2);
    if (libro_.presenti)
        txtPresenti = campo(QStringLiteral("txtPresenti"), libro_.etichettaPresenti, 6);

    // The same row as campo(), but with a label: these figures are shown and cannot be typed.
    auto totale = [&](const QString& nome, const QString& testo) {
        const int cima = rigaDi(libro_, nome);
        etichetta(p, QStringLiteral("Eti") + nome, testo)->setGeometry(ui::pixels(240, cima + 60, 2300, 300));
        auto* l = posa(etichetta(p, nome, QStringLiteral("0")), nome, QRect(2640, cima, 3000, 420));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        return l;
    };
    // The book may lack this row, so later code tests LabVenduti before using it.
    if (libro_.venduti) {
        LabVenduti = totale(QStringLiteral("LabVenduti"), QStringLiteral("Tagliandi Venduti:"));
        icona(5, rigaDi(libro_, QStringLiteral("LabVenduti")));
    }
    LabDifferenza = totale(QStringLiteral("LabDifferenza"), libro_.etichettaDifferenza);
    if (libro_.acquisti)
        LabAcquisti = totale(QStringLiteral("LabAcquisti"), QStringLiteral("Totale Acquisti :"));
    LabVersamenti = totale(QStringLiteral("LabVersamenti"), QStringLiteral("Totale Versamenti :"));

    const int cimaNota = rigaDi(libro_, QStringLiteral("txtNotaCassa"));
    etichetta(p, QStringLiteral("LabAnnotazioni"), QStringLiteral("Annotazioni :"))
        ->setGeometry(ui::pixels(240, cimaNota, 2300, 300));
    txtNotaCassa =
        posa(new QLineEdit(p), QStringLiteral("txtNotaCassa"), QRect(240, cimaNota + 330, 6060, 420));
    txtNotaCassa->setMaxLength(50);
    // With notaSempre the note can be written before any registration is started, and
    // CmdAnnulla_Click() keeps its text.
    txtNotaCassa->setEnabled(libro_.notaSempre);
    CmdAnnulla->setEnabled(false);
    CmdSalva->setEnabled(false);

    QWidget* chiusure = posa(new QFrame(p), nomi::Chiusure, g.at(nomi::Chiusure));
    posa(pulsante(chiusure, QStringLiteral("CmdEliminaChiusura"), QStringLiteral("Elimina chiusura cassa")),
         QStringLiteral("CmdEliminaChiusura"), QRect(120, 120, 2700, 495));
    posa(pulsante(chiusure, QStringLiteral("CmdExportCassa"), QStringLiteral("Esporta Cassa")),
         QStringLiteral("CmdExportCassa"), QRect(2940, 120, 2000, 495));
    liste_[nomi::ListaCassa] = posa(new QTreeWidget(chiusure), nomi::ListaCassa, g.at(nomi::ListaCassa));
    QObject* calc = creaCalcolatrice(chiusure, {{QStringLiteral("Arrotondato"), false}});
    // The calculator is a child of the closings frame and sits at its top left corner, over the
    // buttons and the list. The layout does not change its place. The cast cannot give null, since
    // creaCalcolatrice() has already tested it.
    TivCalc4 = posa(qobject_cast<QWidget*>(calc), QStringLiteral("TivCalc4"),
                    QRect(0, 0, LarghezzaCalcolatrice4, AltezzaCalcolatrice4));
    TivCalc4->hide();
    TivCalc4->raise();
    // The calculator's class is not known at compile time, so the signal and the slot are matched
    // by name at run time. Renaming either one still compiles but breaks the connection.
    connect(TivCalc4, SIGNAL(Salva()), this, SLOT(TivCalc4_Salva()));
}

// Builds one book pane from the names and texts in its description. It takes the same place as the
// closing pane, so its filled background is what hides the panes underneath. The names passed here
// are the keys by which the layout, the lists and the export buttons are found later.
void FrmLibroCassa::creaPannello(const PannelloLibro& pl) {
    const Geometria g = geometriaProgetto(libro_);
    QWidget* p = posa(new QWidget(this), pl.pannello, g.at(pl.pannello));
    p->setAutoFillBackground(true);
    pannelli_[pl.pannello] = p;
    QFrame* titolo = posa(striscia(p, pl.titolo, "#1f3d7a"), pl.titolo, g.at(pl.titolo));
    // The caption needs an object name of its own; when the description gives none, it is the
    // title's name with "Titolo" added.
    auto* caption = etichetta(
        titolo, pl.nomeIntestazione.isEmpty() ? pl.titolo + QStringLiteral("Titolo") : pl.nomeIntestazione,
        pl.intestazione);
    caption->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    caption->setGeometry(ui::pixels(600, 150, 6000, 315));
    // A negative number means that the title has no icon.
    if (pl.iconaTitolo >= 0) {
        auto* icona = new QToolButton(titolo);
        icona->setObjectName(nomeImmagine(pl.iconaTitolo));
        icona->setAutoRaise(true);
        icona->setIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
        icona->setGeometry(ui::pixels(120, 110, 400, 400));
        connect(icona, &QToolButton::clicked, this, [this, i = pl.iconaTitolo] { Image2_Click(i); });
    }
    posa(striscia(p, pl.striscia, "#3fbf6a"), pl.striscia, g.at(pl.striscia));
    posa(striscia(p, pl.strisciaBassa, "#3fbf6a"), pl.strisciaBassa, g.at(pl.strisciaBassa));
    liste_[pl.lista] = posa(new QTreeWidget(p), pl.lista, g.at(pl.lista));

    QWidget* entrata = posa(new QFrame(p), pl.entrata, g.at(pl.entrata));
    static_cast<QFrame*>(entrata)->setFrameShape(QFrame::StyledPanel);
    posa(pulsante(entrata, pl.elimina, pl.testoElimina), pl.elimina, QRect(120, 120, 1750, 615));
    posa(pulsante(entrata, pl.esporta, pl.testoEsporta), pl.esporta, QRect(1930, 120, 1750, 615));
    QPushButton* nuovo =
        posa(pulsante(entrata, pl.nuovo, pl.testoNuovo), pl.nuovo, QRect(3740, 120, 1840, 615));
    etichetta(entrata, pl.data + QStringLiteral("Testo"), pl.testoData)
        ->setGeometry(ui::pixels(120, 900, 5460, 300));
    QDateEdit* data = posa(nuovaData(entrata, pl.data), pl.data, QRect(120, 1215, 2800, 420));
    data->installEventFilter(this);
    // Links the date field to its button, so that Enter released in the date clicks it;
    // eventFilter() does the lookup.
    invioData_[data] = nuovo;
    etichetta(entrata, pl.nota + QStringLiteral("Testo"), QStringLiteral("Nota"))
        ->setGeometry(ui::pixels(120, 1755, 5460, 300));
    auto* nota = posa(new QLineEdit(pl.testoNota, entrata), pl.nota, QRect(120, 2070, 5460, 420));
    nota->setMaxLength(50);
    QObject* calc = creaCalcolatrice(
        entrata, {{QStringLiteral("Enabled"), false}, {QStringLiteral("Arrotondato"), false}});
    posa(qobject_cast<QWidget*>(calc), pl.calcolatrice, g.at(pl.calcolatrice));
}

// Builds the balances frame. Its labels are placed once inside the frame and do not pass through
// posa(), so a resize moves them only together with the frame.
void FrmLibroCassa::creaStato() {
    const Geometria g = geometriaProgetto(libro_);
    FrmStato = posa(new QGroupBox(QStringLiteral("Saldi Attuali"), this), nomi::Stato, g.at(nomi::Stato));
    // Puts the caption at the given left edge and the bold value 2100 twips further right; the
    // first pair takes 240 and 2340.
    auto saldo = [&](const QString& nome, const QString& testo, int sinistra, int cima,
                     const QString& iniziale) {
        etichetta(FrmStato, QStringLiteral("Eti") + nome, testo)
            ->setGeometry(ui::pixels(sinistra, cima, 2000, 300));
        auto* l = etichetta(FrmStato, nome, iniziale);
        l->setGeometry(ui::pixels(sinistra + 2100, cima, 2000, 300));
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    LabSaldoCassa = saldo(QStringLiteral("LabSaldoCassa"), QStringLiteral("Saldo di cassa"), 240, 360,
                          QStringLiteral("0"));
    // A book without this role has neither the goods balance nor the total, and AggiornaSaldi()
    // tests both labels before writing them.
    if (!libro_.ruoloMerce.isEmpty()) {
        LabSaldoTagliandi =
            saldo(QStringLiteral("LabSaldoTagliandi"), libro_.etichettaMerce, 4600, 360, QStringLiteral("0"));
        LabSaldoTot = saldo(QStringLiteral("LabSaldoTot"), QStringLiteral("Saldo Totale"), 8960, 360,
                            QStringLiteral("0"));
    }
    // The initial date stays on screen until AggiornaSaldi() receives a last registration date.
    LabUltimaData = saldo(QStringLiteral("LabUltimaData"), QStringLiteral("Ultima registrazione il"), 240,
                          780, QStringLiteral("01/01/2010"));
}

void FrmLibroCassa::aggiornaOra() {
    // Date and time come from one reading, so they cannot disagree around midnight.
    const QDateTime adesso = QDateTime::currentDateTime();
    pannelloData_->setText(sys::shortDate(adesso.date()));
    pannelloOra_->setText(sys::timeText(adesso.time()));
}

// Fills the window once the application is available. The steps depend on each other: the columns
// come before the rows, and the accounts must be open before AggiornaSaldi(), which raises an
// error without them. An exception leaves the steps after it undone.
void FrmLibroCassa::Load() {
    toolkit::Centra(this);
    setWindowState(windowState() | Qt::WindowMaximized);

    app::ApplicazioneInterface& a = app();
    const QDate data = competenza(a);
    impostaDataCassa(data);
    for (const PannelloLibro& p : libro_.pannelli)
        findChild<QDateEdit*>(p.data)->setDate(data);
    LabOperatore->setText(a.User());
    ImpostaColonne();

    RsLocali_ = a.OpenRecordSet(QStringLiteral("select * from anagraficalocali"));
    if (!RsLocali_)
        throw Error::standard(err::ObjectNotSet);
    // Without any location the user is warned, but loading goes on with "1" as the location code.
    if (RsLocali_->isEOF()) {
        ui::msgBoxFrom(libreria(),
                       QStringLiteral("Attenzione!! Bisogna aver impostato un locale prima di procedere.!"),
                       ui::Critical);
        LocaleCorrente_ = QStringLiteral("1");
    } else {
        LocaleCorrente_ = sys::nullVuoto(RsLocali_->Fields(QStringLiteral("Codlocale")).value());
    }

    // Kept in the library's state and not in a local variable, because the balances and each
    // posting read it later.
    stato_.RsConti = a.OpenRecordSet(QStringLiteral("select * from TabAssociazioneConti"));
    if (!stato_.RsConti)
        throw Error::standard(err::ObjectNotSet);

    // The book decides which lists are loaded and in what order; a name without a list control
    // makes liste_.at() throw.
    for (const QString& nome : libro_.ordineCarica)
        caricaLista(nome);
    AggiornaSaldi();
}

void FrmLibroCassa::Toolbar1_ButtonClick(const QString& chiave) {
    if (chiave.compare(QLatin1String("Chiudi"), Qt::CaseInsensitive) == 0) {
        close();
        return;
    }
    MostraPannello(chiave);
}

// Shows the pane for a toolbar key and hides the others. Keys are compared without regard to case.
// A key outside the four gives an empty name, which matches no pane, so all of them are hidden;
// the same happens with a pane this book does not have.
void FrmLibroCassa::MostraPannello(const QString& chiave) {
    auto e = [&](const char* k) { return chiave.compare(QLatin1String(k), Qt::CaseInsensitive) == 0; };
    const QString mostrato = e("Cassa")        ? nomi::Cassa
                             : e("versamenti") ? QStringLiteral("FrmVersamenti")
                             : e("Acquisti")   ? QStringLiteral("FrmAcquisti")
                             : e("Vinti")      ? QStringLiteral("FrmVinti")
                                               : QString();
    for (auto& [nome, pannello] : pannelli_)
        pannello->setVisible(nome == mostrato);
}

// Sets up the columns of the lists named in ordineColonne. A name that appears twice there gets
// its columns twice: with five columns, the first pass fills 0 to 4 and the second 5 to 9.
void FrmLibroCassa::ImpostaColonne() {
    for (const QString& nome : libro_.ordineColonne) {
        QTreeWidget* t = liste_.at(nome);
        const Lista* l = lista(libro_, nome);
        // The columns are appended after those set before.
        const int primo = colonneImpostate_[nome];
        // A name met for the first time starts from 0, the value the map gives to a new entry.
        colonneImpostate_[nome] = primo + int(l->colonne.size());
        t->setColumnCount(primo + int(l->colonne.size()));
        t->setRootIsDecorated(false);
        // Lets the view measure one row and reuse its height, which is valid only while all the
        // rows are equally high.
        t->setUniformRowHeights(true);
        t->setAllColumnsShowFocus(true);
        t->setSelectionMode(QAbstractItemView::SingleSelection);
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // With no lower limit here and no stretching of the last column, the widths from the book
        // hold as given, even very small ones.
        t->header()->setMinimumSectionSize(0);
        t->header()->setStretchLastSection(false);
        t->setStyleSheet(
            QStringLiteral("QTreeView::item { border-right: 1px solid #c8c8c8; border-bottom: 1px "
                           "solid #c8c8c8; }"));
        for (int i = 0; i < l->colonne.size(); ++i) {
            const Colonna& c = l->colonne.at(i);
            t->headerItem()->setText(primo + i, c.intestazione);
            t->headerItem()->setTextAlignment(primo + i,
                                              (c.destra ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            t->setColumnWidth(primo + i, ui::pixels(c.larghezza));
        }
    }
}

// Reloads a list from the data. Items held from before are deleted by clear(), so a caller must
// not use an old item pointer afterwards.
void FrmLibroCassa::caricaLista(const QString& nome) {
    QTreeWidget* t = liste_.at(nome);
    const Lista* l = lista(libro_, nome);
    // Cleared before the query, so if righeLista() raises an error the list stays empty and shows
    // no old rows.
    t->clear();
    const QList<RigaLista> righe = righeLista(app(), *l);
    QList<QTreeWidgetItem*> voci;
    voci.reserve(righe.size());
    quint64 destre = 0;
    // The mask is the same for the whole list, so it is worked out once. Right-aligned columns 2
    // and 3 give 4 + 8 = 12.
    for (int i = 0; i < l->colonne.size() && i < VoceLista::ColonneNellaMaschera; ++i)
        if (l->colonne.at(i).destra)
            destre |= quint64(1) << i;
    for (const RigaLista& r : righe) {
        auto* voce = new VoceLista(r.testi, destre);
        // Columns beyond the mask are rare; each of them stores its alignment in the item.
        for (int i = VoceLista::ColonneNellaMaschera; i < l->colonne.size(); ++i)
            if (l->colonne.at(i).destra)
                voce->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
        if (r.evidenziata) {
            QFont f = t->font();
            f.setBold(true);
            voce->setFont(0, f);
            voce->setForeground(0, QBrush(Qt::red));
        }
        voci << voce;
    }
    // The items go in with a single call, so the view is not notified for each row. The tree owns
    // them from here on.
    t->addTopLevelItems(voci);
}

void FrmLibroCassa::CaricaChiusure() {
    caricaLista(nomi::ListaCassa);
}

void FrmLibroCassa::CaricaVersamenti() {
    caricaLista(QStringLiteral("ListaVersamenti"));
}

// Does nothing in a book without this list; without the test, liste_.at() would throw.
void FrmLibroCassa::CaricaAcquisti() {
    if (liste_.count(QStringLiteral("ListaAcquisti")))
        caricaLista(QStringLiteral("ListaAcquisti"));
}

void FrmLibroCassa::CaricaVincite() {
    if (liste_.count(QStringLiteral("ListaVinti")))
        caricaLista(QStringLiteral("ListaVinti"));
}

// Works out the balances and writes those that came back. Each figure is optional, and a missing
// one leaves its label as it was.
void FrmLibroCassa::AggiornaSaldi() {
    if (!stato_.RsConti)
        throw Error::standard(err::ObjectNotSet);
    const Saldi s = calcolaSaldi(app(), *stato_.RsConti, libro_);
    // The calculation stopped: the labels keep their earlier values, and the user gets a message
    // only if the book has one.
    if (s.fermo) {
        if (!libro_.messaggioConti.isEmpty())
            ui::msgBoxFrom(libreria(), libro_.messaggioConti, ui::Critical);
        return;
    }
    if (s.cassa) {
        LabSaldoCassa->setText(*s.cassa);
        // The number is kept together with the label's text, so the two change at the same moment.
        saldoCassa_ = s.valoreCassa;
    }
    if (s.merce && LabSaldoTagliandi)
        LabSaldoTagliandi->setText(*s.merce);
    if (s.totale && LabSaldoTot)
        LabSaldoTot->setText(*s.totale);
    if (s.ultimaData)
        LabUltimaData->setText(*s.ultimaData);
}

// Made for each operation, so it takes the location and the accounts as they are at that moment.
ServizioLibro FrmLibroCassa::servizio() {
    return ServizioLibro(app(), libreria(), LocaleCorrente_, stato_.RsConti);
}

void FrmLibroCassa::mostraErrore(const Error& e) {
    ui::msgBoxFrom(libreria(), e.description(), ui::OkOnly);
}

void FrmLibroCassa::mostraContoMancante(const QString& ruolo) {
    ui::msgBoxFrom(libreria(), messaggioContoMancante(libro_, ruolo), ui::Critical);
}

void FrmLibroCassa::EsportaVersamenti() {
    esportaLista(QStringLiteral("ListaVersamenti"));
}

void FrmLibroCassa::EsportaAcquisti() {
    esportaLista(QStringLiteral("ListaAcquisti"));
}

void FrmLibroCassa::EsportaChiusure() {
    esportaLista(QStringLiteral("ListaCassa"));
}

// Exports what the list shows now, without reading the data again. It deals with a running Excel
// first, copies the texts, writes the workbook with a progress bar, and opens the file only after
// a successful write.
void FrmLibroCassa::esportaLista(const QString& nomeLista) {
    const auto e = std::find_if(libro_.esportazioni.cbegin(), libro_.esportazioni.cend(),
                                [&](const Esportazione& x) { return x.lista == nomeLista; });
    QTreeWidget* t = liste_.count(nomeLista) ? liste_.at(nomeLista) : nullptr;
    // A name without an export or without a list in this book ends quietly.
    if (e == libro_.esportazioni.cend() || !t)
        return;
    const QString titolo = windowTitle();
    const QString excel = QStringLiteral("EXCEL.EXE");
    if (ProcessoAttivo(excel)) {
        const int risposta = ui::msgBoxFrom(
            libreria(),
            QStringLiteral("Attenzione per eseguire la procedura correttamente bisogna chiudere Excel.\r"
                           "Procedo alla chiusura automatica dei programmi?\r"
                           "(Attenzione se ci sono dei files non salvati i dati verranno persi)"),
            ui::YesNo | ui::Question, titolo);
        // Any answer other than Yes stops the export before a file is touched.
        if (risposta != ui::Yes) {
            ui::msgBoxFrom(libreria(), QStringLiteral("Impossibile proseguire!"), ui::Critical, titolo);
            return;
        }
        toolkit::TerminaProcessoPerNome(excel);
        ui::msgBoxFrom(libreria(), QStringLiteral("Premere OK per proseguire con l'operazione!"),
                       ui::Information, titolo);
    }

    // The writer gets plain texts, headings included, and so does not depend on the tree widget.
    ContenutoLista contenuto;
    for (int c = 0; c < t->columnCount(); ++c)
        contenuto.intestazioni << t->headerItem()->text(c);
    for (int i = 0; i < t->topLevelItemCount(); ++i) {
        QStringList testi;
        const QTreeWidgetItem* voce = t->topLevelItem(i);
        for (int c = 0; c < t->columnCount(); ++c)
            testi << voce->text(c);
        contenuto.righe << testi;
    }
    auto* barra = qobject_cast<QProgressBar*>(prgBar);
    Avanzamento avanzamento;
    // Called twice by the writer, first for the headings and then for the rows, so the bar starts
    // again from 0. For 10 rows the second maximum is 12, and the last row reports step 12.
    avanzamento.inizia = [barra](int massimo) {
        barra->hide();
        barra->setMaximum(massimo);
        barra->setValue(0);
        barra->show();
    };
    avanzamento.passo = [barra](int valore) {
        barra->setValue(valore);
        // Painted at once, because the export keeps the event loop busy and an ordinary update
        // would wait until the end.
        barra->repaint();
    };

    const QString base = sys::installationFolder(app().Percorso());
    const QString file = sys::resolvePath(base, e->file);
    try {
        const QString cartella = QFileInfo(file).absolutePath();
        // mkpath() also creates missing parent folders. The error is raised inside the try block,
        // so it reaches the user through the same message as a failed write.
        if (!QFileInfo(cartella).isDir() && !QDir().mkpath(cartella))
            throw Error::fileAccess(cartella);
        scriviEsportazione(file, *e, contenuto, avanzamento, dopoRiga_);
    } catch (const Error& errore) {
        barra->hide();
        ui::msgBoxFrom(libreria(), QStringLiteral("Esportazione non riuscita: \r") + errore.description(),
                       ui::Critical, titolo);
        // Leaves before openDocument(), so a failed export does not open an earlier file of the
        // same name.
        return;
    } catch (const std::exception& errore) {
        barra->hide();
        ui::msgBoxFrom(libreria(),
                       QStringLiteral("Esportazione non riuscita: \r") + QString::fromUtf8(errore.what()),
                       ui::Critical, titolo);
        return;
    }
    barra->hide();
    sys::Processes::openDocument(file, base);
}

// Common path of the postings: first the check for a missing account, then the write. A non-empty
// role means an account is not set; the user is told and nothing is written. The result is true
// only when the service reports Fatto.
bool FrmLibroCassa::postaCon(const std::function<QString(const ServizioLibro&)>& mancante,
                             const Postazione& salva) {
    ServizioLibro s = servizio();
    const QString ruolo = mancante(s);
    if (!ruolo.isEmpty()) {
        mostraContoMancante(ruolo);
        return false;
    }
    return salva(s, [this](const Error& e) { mostraErrore(e); }) == ServizioLibro::Esito::Fatto;
}

// Wraps postaCon() for closings. Since postaCon() reduces the outcome to true or false, the inner
// function notes the Cambiato case on its way through.
bool FrmLibroCassa::postaChiusura(const std::function<QString(const ServizioLibro&)>& mancante,
                                  const Postazione& salva, const std::function<void()>& rileggi) {
    bool cambiato = false;
    const bool fatto =
        postaCon(mancante, [&](ServizioLibro& s, const std::function<void(const Error&)>& errore) {
            const ServizioLibro::Esito esito = salva(s, errore);
            cambiato = esito == ServizioLibro::Esito::Cambiato;
            return esito;
        });
    // The totals changed in the meantime: the figures are reread and the difference worked out
    // again before the message, so the user sees the new values behind it. The method still
    // returns false, as nothing was posted.
    if (cambiato) {
        AggiornaSaldi();
        rileggi();
        CalcolaDifferenza();
        ui::msgBoxFrom(libreria(), TestoTotaliCambiati, ui::Exclamation);
    }
    return fatto;
}

// Deletes the first row of the list, whatever row the user had selected. The row must pass three
// gates: it exists, the user confirms, and its text does not say it is synchronised. The service
// then decides, and its outcome settles whether the row is removed, refused or the list reloaded.
bool FrmLibroCassa::eliminaPrima(const QString& nomeLista, int colonnaImporto, const QString& prefissoLog,
                                 Eliminazione e, const QString& domanda) {
    QTreeWidget* t = liste_.at(nomeLista);
    const Lista* l = lista(libro_, nomeLista);
    if (t->topLevelItemCount() > 0)
        t->setCurrentItem(t->topLevelItem(0));
    // In single-selection mode, making the first row current also selects it. The selection is
    // empty only when the list has no rows.
    const QList<QTreeWidgetItem*> scelte = t->selectedItems();
    QTreeWidgetItem* riga = scelte.isEmpty() ? nullptr : scelte.first();
    if (!riga) {
        ui::msgBoxFrom(libreria(), QStringLiteral("Selezionare una registrazione nell'elenco versamenti."),
                       ui::Information, QStringLiteral("Attenzione!"));
        AggiornaSaldi();
        return false;
    }
    // The columns are found by their content, so a book can order them freely. Both indexes stay 0
    // if the list has no such column.
    int colonnaId = 0, colonnaSinc = 0;
    for (int i = 0; i < l->colonne.size(); ++i) {
        if (l->colonne.at(i).contenuto == Contenuto::Id)
            colonnaId = i;
        else if (l->colonne.at(i).contenuto == Contenuto::Sincronizzato)
            colonnaSinc = i;
    }
    const QString importo = riga->text(colonnaImporto);
    // The second button is the default, so pressing Enter by habit does not delete.
    if (ui::msgBoxFrom(libreria(),
                       domanda + QStringLiteral("\r\rRegistrazione del ") + riga->text(0) +
                           QStringLiteral("  importo di ") + importo + QStringLiteral("€"),
                       ui::YesNo | ui::Question | ui::DefaultButton2,
                       QStringLiteral("Cancellazione")) != ui::Yes) {
        AggiornaSaldi();
        return false;
    }
    const auto rifiuto = [this] {
        ui::msgBoxFrom(libreria(), QStringLiteral("Non si può eliminare una registrazione già sincronizzata"),
                       ui::Exclamation, QStringLiteral("Info"));
    };
    // Checks the text loaded with the list and spares a call to the service. The service can still
    // answer Sincronizzata below, and then the same refusal is shown.
    if (riga->text(colonnaSinc).compare(QLatin1String("Si"), Qt::CaseInsensitive) == 0) {
        rifiuto();
        return false;
    }
    e.id = riga->text(colonnaId).toLongLong();
    e.causale = l->causale;
    // An amount that cannot be read becomes a default Money value instead of stopping here.
    e.importo = Money::parse(importo).value_or(Money());
    e.descrizioneLog = prefissoLog + importo + QStringLiteral("€");
    const auto esito = servizio().elimina(e, [this](const Error& errore) {
        ui::msgBoxFrom(libreria(),
                       QStringLiteral("Si è verificato un errore durante la procedura di eliminazione.\r") +
                           QString::number(errore.number()) + u' ' + errore.description(),
                       ui::Critical, QStringLiteral("Errore"));
    });
    switch (esito) {
    case ServizioLibro::EsitoEliminazione::Eliminata:
        // Deleting the item also takes it out of the tree, so the list need not be reloaded. The
        // pointer must not be used after this.
        delete riga;
        AggiornaSaldi();
        return true;
    case ServizioLibro::EsitoEliminazione::Sincronizzata:
        rifiuto();
        break;
    case ServizioLibro::EsitoEliminazione::Cambiata:
        // The reload deletes the old items, riga among them.
        caricaLista(nomeLista);
        AggiornaSaldi();
        ui::msgBoxFrom(
            libreria(),
            QStringLiteral("L'elenco non è più aggiornato: nulla è stato eliminato. L'elenco è stato "
                           "ricaricato."),
            ui::Exclamation);
        break;
    case ServizioLibro::EsitoEliminazione::Fallita:
        break;
    }
    return false;
}

// The amount fields this book has. txtPresenti is optional, and leaving it out here spares the
// callers a null test.
QList<QLineEdit*> FrmLibroCassa::campiImporto() const {
    QList<QLineEdit*> c{txtCassa, txtPagati};
    if (txtPresenti)
        c << txtPresenti;
    return c;
}

// Opens the entry form for the button that was pressed, found by name without regard to case. A
// name that is not in the book changes nothing.
void FrmLibroCassa::NuovaRegistrazione(const QString& pulsante) {
    for (const PulsanteNuovo& nr : libro_.nuove) {
        if (nr.nome.compare(pulsante, Qt::CaseInsensitive) != 0)
            continue;
        txtDataCAssa->setEnabled(true);
        // Fields that do not belong to this kind of registration are disabled, including those a
        // previous one had enabled.
        for (QLineEdit* c : campiImporto())
            c->setEnabled(nr.campi.contains(c->objectName()));
        CmdSalva->setEnabled(true);
        CmdAnnulla->setEnabled(true);
        txtNotaCassa->setEnabled(true);
        // Typing done for an earlier entry must not count for this one, because CmdSalva_Click()
        // and campoLostFocus() both rely on the flag.
        digitato_ = false;
        dopoNuovaRegistrazione(nr.nome);
        return;
    }
}

// Closes the entry form but leaves the typed values in place, so a save that disables the form
// first can still read them. With anchePresenti false, txtPresenti is left as it is.
void FrmLibroCassa::esciDaRegistrazione(bool anchePresenti) {
    txtDataCAssa->setEnabled(false);
    txtCassa->setEnabled(false);
    txtPagati->setEnabled(false);
    if (anchePresenti && txtPresenti)
        txtPresenti->setEnabled(false);
    CmdSalva->setEnabled(false);
    txtNotaCassa->setEnabled(false);
    CmdAnnulla->setEnabled(false);
}

void FrmLibroCassa::impostaDataCassa(QDate data) {
    // Setting the date from code must not look like a change made by the user; the signals are
    // released again when the method ends.
    const QSignalBlocker blocco(txtDataCAssa);
    txtDataCAssa->setDate(data);
}

QDate FrmLibroCassa::dataCompetenza() {
    return competenza(app());
}

// Drops the entry: the date returns to the competence date and the amounts to zero.
void FrmLibroCassa::CmdAnnulla_Click() {
    impostaDataCassa(competenza(app()));
    esciDaRegistrazione(true);
    digitato_ = false;
    // The texts are reset after the fields are disabled, because disabling a focused field makes
    // it lose the focus, and campoLostFocus() can then rewrite the text and the difference.
    for (QLineEdit* c : campiImporto())
        c->setText(QStringLiteral("0"));
    if (!libro_.notaSempre)
        txtNotaCassa->clear();
    LabDifferenza->setText(QStringLiteral("0"));
    if (LabVenduti)
        LabVenduti->setText(QStringLiteral("0"));
}

// Checks that there is something to save, asks for confirmation, calls SalvaChiusura() and then
// either refreshes the window or gives the entry back to the user.
void FrmLibroCassa::CmdSalva_Click() {
    // Nothing typed is no closing; a book that takes a closing of zeros takes them typed.
    const QList<QLineEdit*> campi = campiImporto();
    const bool zeri =
        std::all_of(campi.begin(), campi.end(), [](const QLineEdit* c) { return importoVuoto(c->text()); });
    // With every amount empty, saving goes on only if the book accepts such closings and the user
    // has typed something, even a zero.
    if (zeri && (!libro_.chiusuraVuota || !digitato_)) {
        ui::msgBoxFrom(
            libreria(),
            QStringLiteral("Nessun dato inserito, non è possibile salvare una registrazione vuota."),
            ui::Exclamation, QStringLiteral("Attenzione!"));
        return;
    }
    if (ui::msgBoxFrom(libreria(),
                       QStringLiteral("Confermi il salvataggio della registrazione in data ") +
                           sys::shortDate(txtDataCAssa->date()) + u'?',
                       ui::YesNo | ui::Question, QStringLiteral("Salvataggio")) != ui::Yes)
        return;
    // What the entry had enabled, for a save that writes nothing.
    QList<QWidget*> abilitati;
    // Must be read before esciDaRegistrazione() disables the controls; which ones were enabled
    // depends on the button that started the entry. A null txtPresenti is skipped.
    for (QWidget* w : std::initializer_list<QWidget*>{txtDataCAssa, txtCassa, txtPagati, txtPresenti,
                                                      CmdSalva, txtNotaCassa, CmdAnnulla})
        if (w && w->isEnabled())
            abilitati << w;
    bool salvata = false;
    // The form is closed before or after saving, depending on the book. With annullaDopoSalva it
    // closes first but Annulla stays available; a book with txtPresenti saves while the form is
    // still open; the others close first.
    if (libro_.annullaDopoSalva) {
        esciDaRegistrazione(true);
        CmdAnnulla->setEnabled(true);
        salvata = SalvaChiusura();
    } else if (txtPresenti) {
        salvata = SalvaChiusura();
        esciDaRegistrazione(true);
    } else {
        esciDaRegistrazione(false);
        salvata = SalvaChiusura();
    }
    // Nothing was written: exactly the controls that were enabled before come back, with their
    // typed values, so the user can correct and try again.
    if (!salvata) {
        for (QWidget* w : abilitati)
            w->setEnabled(true);
        return;
    }
    CaricaChiusure();
    AggiornaSaldi();
}

// Opens the pop-up calculator for the field beside the icon that was clicked. It needs txtCassa to
// be enabled, so nothing opens outside a registration.
void FrmLibroCassa::Image2_Click(int indice) {
    if (!txtCassa->isEnabled())
        return;
    QLineEdit* campo = indice == 2                  ? txtCassa
                       : indice == 4                ? txtPagati
                       : indice == 6 && txtPresenti ? txtPresenti
                                                    : nullptr;
    if (!campo)
        return;
    // Remembers the destination for TivCalc4_Salva(), which compares these same three words.
    CampoCorrente_ = campo == txtCassa    ? QStringLiteral("Cassa")
                     : campo == txtPagati ? QStringLiteral("Pagati")
                                          : QStringLiteral("Presenti");
    // The calculator stays disabled while the field's amount is loaded into it and it is being
    // shown.
    com::setProperty(TivCalc4, QStringLiteral("Enabled"), false);
    com::setProperty(TivCalc4, QStringLiteral("Text"), valoreCalcolatrice(campo->text()));
    TivCalc4->setVisible(true);
    com::setProperty(TivCalc4, QStringLiteral("Enabled"), true);
    // The focus is needed for more than typing: focusCambiato() hides the calculator when the
    // focus leaves it, so it must have it first.
    TivCalc4->setFocus(Qt::OtherFocusReason);
}

// Takes the calculator's result into the field that asked for it, moves on to the next control and
// puts the calculator away.
void FrmLibroCassa::TivCalc4_Salva() {
    const QString testo = sys::generalNumber(com::getProperty(TivCalc4, QStringLiteral("Text")).toDouble());
    QList<QWidget*> catena{txtCassa, txtPagati};
    if (txtPresenti)
        catena << txtPresenti;
    catena << CmdSalva;
    QLineEdit* campo = nullptr;
    // The field is settled before the focus moves, because campoGotFocus() overwrites
    // CampoCorrente_ when the next field receives it.
    if (CampoCorrente_.compare(QLatin1String("Cassa"), Qt::CaseInsensitive) == 0)
        campo = txtCassa;
    else if (CampoCorrente_.compare(QLatin1String("Pagati"), Qt::CaseInsensitive) == 0)
        campo = txtPagati;
    else if (txtPresenti && CampoCorrente_.compare(QLatin1String("Presenti"), Qt::CaseInsensitive) == 0)
        campo = txtPresenti;
    if (campo) {
        campo->setText(testo);
        // setText() does not send textEdited, so the entry has to be marked as typed by hand.
        digitato_ = true;
        // The focus goes to the next enabled control of the chain.
        for (qsizetype i = catena.indexOf(campo) + 1; i < catena.size(); ++i)
            if (catena.at(i)->isEnabled()) {
                // Disabled controls are skipped: coming from txtCassa with txtPagati disabled and
                // no txtPresenti, the focus goes to CmdSalva if that is enabled.
                catena.at(i)->setFocus(Qt::OtherFocusReason);
                break;
            }
    }
    // Moving the focus may already have hidden it; this also covers the case where no field
    // matched or no control could take the focus.
    TivCalc4->setVisible(false);
    com::setProperty(TivCalc4, QStringLiteral("Enabled"), false);
}

// Moves between the calculator's own keys do not count as leaving. A null new widget does count,
// so switching to another application hides it as well.
void FrmLibroCassa::focusCambiato(QWidget* vecchio, QWidget* nuovo) {
    // The pop-up calculator hides when the focus leaves it.
    if (vecchio && TivCalc4->isVisible() && (vecchio == TivCalc4 || TivCalc4->isAncestorOf(vecchio)) &&
        !(nuovo && (nuovo == TivCalc4 || TivCalc4->isAncestorOf(nuovo))))
        TivCalc4->setVisible(false);
}

void FrmLibroCassa::campoGotFocus(QLineEdit* campo) {
    CampoCorrente_ = campo == txtCassa    ? QStringLiteral("Cassa")
                     : campo == txtPagati ? QStringLiteral("Pagati")
                                          : QStringLiteral("Presenti");
    // After the click that gave the focus has placed the cursor.
    QTimer::singleShot(0, campo, [campo] {
        // The timer fires later, when the focus may already be elsewhere. Passing the field as
        // context cancels the call if the field is destroyed first.
        if (campo->hasFocus())
            campo->selectAll();
    });
    campo->selectAll();
}

// Rewrites the amount in its normal form when the user leaves the field. The original text is kept
// aside, because the message for an invalid amount has to quote what was typed and not its
// replacement.
void FrmLibroCassa::campoLostFocus(QLineEdit* campo) {
    const QString digitato = campo->text();
    const TestoImporto t = normalizzaImporto(digitato);
    campo->setText(t.testo);
    if (!t.ok)
        ui::msgBoxFrom(libreria(), messaggioImporto(digitato), ui::Exclamation);
    // An entry with nothing typed yet works nothing out: no figure is proposed from an empty field.
    if (digitato_)
        CalcolaDifferenza();
}

// Receives the events of the amount fields and of the date fields on which the filter was
// installed. It only reacts to them: each event is passed on, so the control still does its own
// work.
bool FrmLibroCassa::eventFilter(QObject* oggetto, QEvent* evento) {
    if (auto* campo = qobject_cast<QLineEdit*>(oggetto); campo && campiImporto().contains(campo)) {
        if (evento->type() == QEvent::FocusIn)
            campoGotFocus(campo);
        else if (evento->type() == QEvent::FocusOut) {
            // Switching window or opening a pop-up menu takes the focus away for a moment without
            // the user leaving the field, so the amount is neither checked nor rewritten then.
            const auto motivo = static_cast<QFocusEvent*>(evento)->reason();
            if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason)
                campoLostFocus(campo);
        }
    } else if (evento->type() == QEvent::KeyRelease) {
        const auto* tasto = static_cast<QKeyEvent*>(evento);
        // Key_Return is the main key and Key_Enter the one on the numeric keypad. Objects without
        // an entry in invioData_ are ignored.
        if (tasto->key() == Qt::Key_Return || tasto->key() == Qt::Key_Enter)
            if (auto it = invioData_.find(oggetto); it != invioData_.end())
                it->second->click();
    }
    return QWidget::eventFilter(oggetto, evento);
}

void FrmLibroCassa::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    disponi();
}

// Places everything for the current window size. The toolbar, progress bar and status bar are set
// directly in pixels; the registered controls go through the calculation in twips.
void FrmLibroCassa::disponi() {
    const int barra = StatusBar ? StatusBar->sizeHint().height() : 0;
    Toolbar1->setGeometry(0, 0, width(), ui::pixels(AltezzaBarra));
    // The bar is 240 pixels wide with 20 free on its right, hence 260; max() keeps it from
    // starting left of the window when that is very narrow.
    if (prgBar)
        prgBar->setGeometry(std::max(0, width() - 260), 20, 240, 24);
    if (StatusBar)
        StatusBar->setGeometry(0, height() - barra, width(), barra);
    // The previous result is the input of the next layout, since controls keep a size that would
    // otherwise turn negative. Window and status bar sizes are converted to twips on the way in,
    // and the places back to pixels below.
    geometria_ = librocassa::disponi(std::move(geometria_), width() * ui::TwipsPerPixel,
                                     height() * ui::TwipsPerPixel, barra * ui::TwipsPerPixel, libro_);
    for (const auto& [nome, w] : posati_) {
        // Cannot fail for a missing name, because posa() fills both maps together and the layout
        // removes none.
        const QRect& r = geometria_.at(nome);
        w->setGeometry(ui::pixels(r.x(), r.y(), r.width(), r.height()));
    }
}

} // namespace tiv::librocassa
