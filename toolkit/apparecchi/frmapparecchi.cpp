/*
 * Builds the machine editor on the page of the record form it derives from: constant tables give
 * names, captions and places, and the constructor turns them into widgets. The variant picks the
 * query for all rows and decides whether the category box exists. Object names matter here as well
 * as pointers, since controls are looked up and bound by them. apri() constructs the form and then
 * calls Form_Load(), while caricaCombo() fills the boxes that the constructor made.
 */
#include "toolkit/apparecchi/frmapparecchi.h"

#include "platform/data/recordset.h"
#include "platform/ui/twips.h"
#include "toolkit/extension/moduloform.h"
#include "toolkit/recordform/modulorecord.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace tiv::toolkit::apparecchi {

namespace {

// The tab's header: the tops of the layout are measured on the tab, the page starts below its header.
constexpr int Intestazione = 360;
constexpr int AltezzaCasella = 285;
constexpr int LarghezzaCasella = 1395;

// One text box and its caption, with its place measured on the tab in the units ui::pixels()
// takes; destra asks for right alignment.
struct Campo {
    const char* nome;
    const char* etichetta;
    int left, top, width;
    bool destra; // numbers, the order and the meters' date
};

// Boxes and captions are created in the order of these rows, which fixes the caption numbers and,
// by Qt's default, the tab order. The constructor looks up txtNomeScheda and txtCodiceInterno by
// name, so those two must stay in step with it.
constexpr Campo Caselle[] = {
    {"txtNomeScheda", "Nome Gioco", 1680, 780, 3915, false},
    {"txtNomeMobile", "Mobile", 6120, 780, 2775, false},
    {"txtCodiceInterno", "Codice Interno", 480, 1380, 2235, false},
    {"txtCodiceABarre", "Codice a barre", 3240, 1380, 2355, false},
    {"txtCodiceAAMS", "Codice AAMS", 6120, 1380, 2235, false},
    {"txtOrdineIncasso", "Ordine Incasso", 3240, 2160, LarghezzaCasella, true},
    {"txtpercEuro", "Percentuale di lavoro in euro", 480, 3300, LarghezzaCasella, true},
    {"txtpercScatti", "Percentuale di lavoro a scatti", 3240, 3300, LarghezzaCasella, true},
    {"txtpercRange", "Percentuale di scostamento", 6120, 3300, LarghezzaCasella, true},
    {"txtUltimoIncasso", "Data Contatori", 480, 4320, LarghezzaCasella, true},
    {"txtCnTotIn", "Contatore IN", 1920, 4320, LarghezzaCasella, true},
    {"txtCnTotOut", "Contatore Out", 3360, 4320, LarghezzaCasella, true},
    {"txtMoltiplicatoreIN", "Moltiplicatore IN", 6120, 4320, 1335, true},
    {"txtMoltiplicatoreOUT", "Moltiplicatore OUT", 7620, 4320, 1335, true},
    {"txtAttualeH1", "Livello attuale H1", 480, 5460, LarghezzaCasella, true},
    {"txtAttualeH2", "Livello attuale H2", 1920, 5460, LarghezzaCasella, true},
    {"txtAttualeH3", "Livello attuale H3", 3360, 5460, LarghezzaCasella, true},
    {"txtChHopper1", "Carico H1", 480, 6480, LarghezzaCasella, true},
    {"txtChHopper2", "Carico H2", 1920, 6480, LarghezzaCasella, true},
    {"txtChHopper3", "Carico H3", 3360, 6480, LarghezzaCasella, true},
};

struct Titolo {
    const char* testo;
    int top;
};

constexpr Titolo Titoli[] = {
    {"Percentuali di lavoro", 2700},
    {"Ultimi Contatori", 3780},
    {"Livelli Hopper in euro", 4920},
    {"Carico Hopper all'installazione dell'apparecchio", 5940},
};

// Takes a place measured on the tab to one on the page: a top of 780 becomes 420 before the
// conversion to pixels.
QRect sullaPagina(int left, int top, int width, int height) {
    return ui::pixels(left, top - Intestazione, width, height);
}

recordform::DefinizioneForm definizione(VarianteApparecchi variante) {
    recordform::DefinizioneForm d;
    d.nome = QStringLiteral("FrmApparecchi");
    d.didascalia = QStringLiteral("..:: Apparecchi ::..");
    d.schedaTab = QStringLiteral("Anagafica Apparecchi");
    d.dimensioni = {12630, 7980};
    d.posizioneTab = {120, 600, 9375, 7035};
    d.posizioneBarra = {9600, 480, 3015, 7275};
    d.posizioneId = {7560, 120, 1335, 255};
    d.posizioneTastiera = {8700, 6000, 555, 555};
    d.tabella = QStringLiteral("Apparecchi");
    d.queryTutte = variante == VarianteApparecchi::Registro
                       ? QStringLiteral("select * from Apparecchi order by ordineIncasso")
                       : QStringLiteral("select * from Apparecchi");
    d.titoloRegistro = QStringLiteral("Anagrafica apparecchi ");
    d.didascaliaRicerca = QStringLiteral("Anagrafica apparecchi ");
    d.parolaPosizione = QStringLiteral("Articolo ");
    return d;
}

} // namespace

FrmApparecchi::FrmApparecchi(ValoriEstensione& valori, VarianteApparecchi variante, QWidget* parent)
    : FormRecord(valori, definizione(variante), parent) {
    QWidget* p = pagina();
    // One counter serves captions and section titles, so creation order decides the numbers: the
    // 20 text boxes take Label(0) to Label(19), the collection type Label(20), the category
    // Label(21). Without the category the titles start at Label(21) instead of Label(22).
    int indice = 0;
    // A field label just above its control, in the highlight colour; the labels form the array Label.
    const auto etichetta = [&](const char* testo, int left, int top, int width) {
        auto* l = new QLabel(QString::fromUtf8(testo), p);
        l->setObjectName(QStringLiteral("Label(%1)").arg(indice++));
        // The caption starts 240 above its control and is 225 high, which leaves a gap of 15.
        l->setGeometry(sullaPagina(left, top - 240, width, 225));
        QFont piccolo = l->font();
        piccolo.setPointSizeF(7.5);
        l->setFont(piccolo);
        QPalette colori = l->palette();
        colori.setColor(QPalette::WindowText, colori.color(QPalette::Highlight));
        l->setPalette(colori);
    };
    const auto combo = [&](const char* nome, const char* testo, int left, int top) {
        auto* c = new QComboBox(p);
        c->setObjectName(QString::fromLatin1(nome));
        c->setEditable(false);
        c->setGeometry(sullaPagina(left, top, 2235, 315));
        etichetta(testo, left, top, 2235);
        return c;
    };

    auto* figura = new QLabel(p);
    figura->setObjectName(QStringLiteral("Image1"));
    figura->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    figura->setGeometry(sullaPagina(600, 600, 480, 480));

    // A caption is at least 1440 wide, the distance between columns such as 480 and 1920, even
    // over a box of 1395. At top 3300 it gets 2700, so the first runs from 480 to 3180 and ends
    // short of the column at 3240.
    for (const Campo& c : Caselle) {
        auto* t = new QLineEdit(p);
        t->setObjectName(QString::fromLatin1(c.nome));
        t->setGeometry(sullaPagina(c.left, c.top, c.width, AltezzaCasella));
        if (c.destra)
            t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The long labels of the percentages take the room up to the next column.
        etichetta(c.etichetta, c.left, c.top, c.top == 3300 ? 2700 : std::max(c.width, 1440));
    }
    // The loop keeps no pointers, so the boxes are found again by object name; a name missing from
    // Caselle would give a null pointer here.
    txtNomeScheda_ = p->findChild<QLineEdit*>(QStringLiteral("txtNomeScheda"));
    txtNomeScheda_->setProperty(ProprietaTag, QStringLiteral("required"));
    p->findChild<QLineEdit*>(QStringLiteral("txtCodiceInterno"))
        ->setProperty(ProprietaTag, QStringLiteral("required"));

    // Two small pictures beside the bar code, with no action of their own.
    const std::pair<const char*, const char*> copie[] = {
        {"Image2", "Copia il Codice Interno nel Codice a barre"},
        {"Image3", "Copia il Codice AAMS nel Codice a barre"}};
    // The bar code box ends at 3240 + 2355 = 5595. The pictures stand at 5620 and 5860 and are 240
    // wide, so the second ends at 6100, before the next box at 6120.
    int x = 5620;
    for (const auto& [nome, suggerimento] : copie) {
        auto* f = new QLabel(p);
        f->setObjectName(QString::fromLatin1(nome));
        f->setPixmap(style()->standardIcon(QStyle::SP_ArrowLeft).pixmap(14, 14));
        f->setToolTip(QString::fromUtf8(suggerimento));
        f->setGeometry(sullaPagina(x, 1380, 240, 285));
        x += 240;
    }

    CmiTipologiaIncasso_ = combo("CmiTipologiaIncasso", "Tipologia Incasso", 480, 2160);
    // The category is bound by the control's name: a form without it never writes the column.
    if (variante == VarianteApparecchi::Registro)
        cmbCategoria_ = combo("cmbCategoria", "Categoria", 6120, 2100);

    QFont grassetto(QStringLiteral("MS Sans Serif"));
    grassetto.setPointSizeF(9.75);
    grassetto.setBold(true);
    grassetto.setUnderline(true);
    for (const Titolo& t : Titoli) {
        auto* l = new QLabel(QString::fromUtf8(t.testo), p);
        l->setObjectName(QStringLiteral("Label(%1)").arg(indice++));
        l->setFont(grassetto);
        l->setGeometry(sullaPagina(480, t.top, 8400, 300));
    }
    // Qt stacks later siblings above earlier ones, so the raise waits until the page's widgets
    // exist.
    CmdTastiera->raise();
}

// Must run after the constructor, which sets the box pointers. A recordset that tests false leaves
// its box as it was, and without a category box the category table is not read.
void FrmApparecchi::caricaCombo() {
    app::ApplicazioneInterface& a = app();
    if (const auto tipi = a.OpenRecordSetMenu(QStringLiteral("SELECT * FROM TipologiaIncasso")))
        recordform::CaricaCombo(*tipi, QStringLiteral("Descrizione"), CmiTipologiaIncasso_,
                                QStringLiteral("codice"));
    if (!cmbCategoria_)
        return;
    if (const auto categorie = a.OpenRecordSet(QStringLiteral("select * from AnagCategorieApparecchi")))
        RiempiCombo(*categorie, QStringLiteral("Categoria"), cmbCategoria_);
}

QWidget* FrmApparecchi::primoControllo() {
    return txtNomeScheda_;
}

namespace {

// Form_Load() runs once construction is complete, because a virtual call made from a base
// constructor would not reach this class's overrides. The form is given no parent widget, so none
// will delete it.
QWidget* apri(ValoriEstensione& valori, VarianteApparecchi variante) {
    auto* form = new FrmApparecchi(valori, variante);
    form->Form_Load();
    return form;
}

} // namespace

QWidget* apriFrmApparecchi(ValoriEstensione& valori) {
    return apri(valori, VarianteApparecchi::Registro);
}

QWidget* apriFrmApparecchiManutenzione(ValoriEstensione& valori) {
    return apri(valori, VarianteApparecchi::Manutenzione);
}

} // namespace tiv::toolkit::apparecchi
