/*
 * Lets an operator adjust the columns and style of a search grid and keep the result as a named
 * view or as the base layout. The controls change the preview grid directly, so a save stores what
 * that grid holds: a layout file, plus a row in the views recordset for a personal view. The
 * opener hands over the rows after construction, and a timer then fills the menu and lists inside
 * the dialog's event loop. Two builds share the code; toolkit() picks the behaviour, while critico
 * and modulo turn exceptions into messages.
 */
#include "viewconfig/frmconfigura.h"

#include "appobject/applicazione.h"
#include "platform/data/recordset.h"
#include "platform/sys/error.h"
#include "platform/ui/color.h"
#include "platform/ui/grid/datacontrol.h"
#include "platform/ui/grid/datagrid.h"
#include "platform/ui/messages.h"
#include "platform/ui/sidebar.h"
#include "platform/ui/twips.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace tiv::viewconfig {
namespace {

using ui::pixels;

// Width of the side bar in twips; the grid and the frames are laid out to the right of it.
constexpr int BarTwips = 2775;

const QString frame0Text = QStringLiteral(
    "Per cambiare ordine alle colonne: selezionare la colonna desiderata e trascinarla nella posizione "
    "desiderata, per modificare la dimensione cliccare sul bordo dell'intestazione della cella e trascinare "
    "il "
    "mouse fino al raggiungimento della dimensione voluta. Per Nascondere una colonna andare nella sezione "
    "Scopri/Nascondi colonne.");
const QString label1Text = QStringLiteral(
    "Per cambiare ordine alle colonne: selesionare la colonna desiderata e trascinarla nella posizione "
    "desiderata, per modificare la dimensione cliccare sul bordo dell'intestazione della cella e trascinare "
    "il "
    "muose fino al raggiungimento della dimensione voluta. Per Nascondere una colonna andare nella sezione "
    "Scopri/Nascondi colonne.");

// A small drawn icon for each key of the bar.
QPixmap drawnIcon(const QColor& colour, QChar letter) {
    QPixmap p(16, 16);
    // A new QPixmap holds undefined pixels, so the corners outside the rounded square would show
    // rubbish without this.
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setBrush(colour);
    painter.setPen(colour.darker());
    painter.drawRoundedRect(1, 1, 14, 14, 3, 3);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString(letter));
    return p;
}

// Makes a text literal for a recordset filter: D'Angelo becomes 'D''Angelo', so an apostrophe in a
// name cannot end the literal early.
QString quoted(const QString& value) {
    return u'\'' + QString(value).replace(u'\'', QStringLiteral("''")) + u'\'';
}

QCheckBox* check(QWidget* parent, const QString& caption, int left, int top) {
    auto* box = new QCheckBox(caption, parent);
    box->setGeometry(pixels(left, top, 3600, 285));
    return box;
}

QLabel* label(QWidget* parent, const QString& text, int left, int top, int width = 3000) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(pixels(left, top, width, 255));
    return l;
}

QPushButton* button(QWidget* parent, const QString& caption, QRect twips) {
    auto* b = new QPushButton(caption, parent);
    b->setGeometry(pixels(twips.x(), twips.y(), twips.width(), twips.height()));
    // Push buttons in a QDialog are auto-default, so Enter typed in the name box could otherwise
    // press one of them.
    b->setAutoDefault(false);
    return b;
}

// Shows a colour both as its number and as the box's background. The number is not mere display:
// colore reads it back as the starting colour of the chooser.
void paint(QLineEdit* box, qint64 colour) {
    box->setText(QString::number(colour));
    QPalette p = box->palette();
    p.setColor(QPalette::Base, ui::colorFromBgr(colour, p));
    box->setPalette(p);
}

} // namespace

FrmConfigura::FrmConfigura(Contesto contesto, QWidget* parent, ColorChooser chooser, FontChooser fontChooser)
    : FrmConfigura(std::move(contesto), Prove{std::move(chooser), std::move(fontChooser), {}, {}}, parent) {}

FrmConfigura::FrmConfigura(Contesto contesto, Prove prove, QWidget* parent)
    : QDialog(parent)
    , c_(std::move(contesto))
    , prove_(std::move(prove)) {
    // The choosers can be handed in; an empty one is replaced by the Qt dialog. An empty optional
    // means that the operator cancelled.
    if (!prove_.carattere)
        prove_.carattere = [](QWidget* w, const QFont& initial) -> std::optional<QFont> {
            bool ok = false;
            // On a cancel getFont returns the initial font, so only the flag tells a cancel from
            // choosing the same font again.
            const QFont chosen = QFontDialog::getFont(&ok, initial, w);
            return ok ? std::optional<QFont>(chosen) : std::nullopt;
        };
    if (!prove_.colore)
        prove_.colore = [](QWidget* w, const QColor& initial) -> std::optional<QColor> {
            // A cancelled colour dialog returns an invalid colour.
            const QColor chosen = QColorDialog::getColor(initial, w);
            return chosen.isValid() ? std::optional<QColor>(chosen) : std::nullopt;
        };
    // Called through this because the local variable hides the method of the same name from its
    // own declaration on.
    const bool toolkit = this->toolkit();
    setModal(true);
    // The dialog is not visible yet, so Qt holds the resize event back until it is shown.
    // resizeEvent uses the bar, the grid and the frames, which do not exist at this point.
    resize(pixels(11340), pixels(6630));

    MenuBar = new ui::SideBar(this);
    MenuBar->setGeometry(0, 0, pixels(BarTwips), height());
    // The left edge lies 600 twips beyond the bar's right edge. Qt clips a child to its parent, so
    // the button is out of view at this bar width.
    CmdChiudi = button(MenuBar, QStringLiteral("Chiudi"), {BarTwips + 600, 0, 1000, 375});
    connect(CmdChiudi, &QPushButton::clicked, this, &QDialog::reject);
    connect(MenuBar, &ui::SideBar::itemClicked, this, &FrmConfigura::menuClick);

    DBRicerca = new ui::DataControl(this);
    DBRicerca->setGeometry(pixels(2820, 2160, 8415, 330));
    Griglia = new ui::DataGrid(this);
    Griglia->setGeometry(pixels(2820, 60, 8415, 2115));
    // The control has no rows yet; apri gives it the recordset once the dialog is built, and the
    // grid's columns can be read only after that.
    Griglia->setDataSource(DBRicerca);

    const QString captions[4] = {
        QStringLiteral("Modifica dimensioni e ordine colonne"), QStringLiteral("Nascondi e scopri colonne"),
        QStringLiteral("Modifica stile Griglia"), QStringLiteral("Salvataggio ricerca personalizzata")};
    for (int i = 0; i < 4; ++i) {
        FrmDimensioni[i] = new QGroupBox(captions[i], this);
        // The four frames lie on the same spot, and mostraFrame shows one at a time.
        FrmDimensioni[i]->setGeometry(pixels(2850, 2500, 8415, 4035));
    }

    // Frame 0.
    Label1 = new QLabel(toolkit ? label1Text : frame0Text, FrmDimensioni[0]);
    Label1->setWordWrap(true);
    Label1->setGeometry(pixels(240, 360, 7900, 1500));

    // Frame 1.
    QWidget* f1 = FrmDimensioni[1];
    label(f1, QStringLiteral("Campi nascosti"), 240, 300);
    // List2 holds the hidden columns and List1 the visible ones, the reverse of their order on
    // screen. The move buttons, CaricaColonne and allineaListe all rely on this.
    List2 = new QListWidget(f1);
    List2->setGeometry(pixels(240, 570, 3400, 3300));
    label(f1, QStringLiteral("Campi visibili"), 4760, 300);
    List1 = new QListWidget(f1);
    List1->setGeometry(pixels(4760, 570, 3400, 3300));
    // The arrow points to where the entry goes: "<" takes a visible column over to the hidden list
    // on the left, ">" brings it back.
    CmdSportaI = button(f1, QStringLiteral("<"), {3840, 1100, 720, 375});
    Command3 = button(f1, QStringLiteral(">"), {3840, 1600, 720, 375});
    CmdRimuoviTutti = button(f1, QStringLiteral("<<"), {3840, 2100, 720, 375});
    connect(CmdSportaI, &QPushButton::clicked, this, &FrmConfigura::nascondi);
    connect(Command3, &QPushButton::clicked, this, &FrmConfigura::mostra);
    connect(CmdRimuoviTutti, &QPushButton::clicked, this, &FrmConfigura::nascondiTutte);
    connect(List1, &QListWidget::itemDoubleClicked, this,
            [this] { listaColonne(QStringLiteral("List1"), &FrmConfigura::nascondi); });
    connect(List2, &QListWidget::itemDoubleClicked, this,
            [this] { listaColonne(QStringLiteral("List2"), &FrmConfigura::mostra); });

    // Frame 2.
    QWidget* f2 = FrmDimensioni[2];
    ChkColonne = check(f2, QStringLiteral("Ridimensiona Colonne Bloccate"), 240, 360);
    chkRighe = check(f2, QStringLiteral("Ridimensiona Righe"), 240, 720);
    ChkSposta = check(f2, QStringLiteral("Sposta Colonne"), 240, 1080);
    ChkEvidenzia = check(f2, QStringLiteral("Evidenzia tutta la riga "), 240, 1440);
    ChkFacilitato = check(f2, QStringLiteral("Lettura Facilitata"), 240, 1800);
    ChkRaggruppamento = check(f2, QStringLiteral("Attiva Raggruppamento"), 240, 2160);
    ChkChekBox = check(f2, QStringLiteral("Visualizza ChekBox per valori 0 -1"), 240, 2520);
    label(f2, QStringLiteral("Colore sfondo righe pari"), 4300, 360);
    // Starts as "0" so that the chooser has a number to read even before CaricaColonne has painted
    // the real colour.
    txtColore1 = new QLineEdit(QStringLiteral("0"), f2);
    txtColore1->setGeometry(pixels(4300, 640, 2400, 315));
    Command1 = button(f2, QStringLiteral("..."), {6800, 640, 450, 315});
    label(f2, QStringLiteral("Colore sfondo righe dispari"), 4300, 1080);
    txtColore2 = new QLineEdit(QStringLiteral("0"), f2);
    txtColore2->setGeometry(pixels(4300, 1360, 2400, 315));
    Command2 = button(f2, QStringLiteral("..."), {6800, 1360, 450, 315});
    label(f2, QStringLiteral("Dimensione carattere"), 4300, 1800);
    CmbSize = new QComboBox(f2);
    CmbSize->setGeometry(pixels(4300, 2080, 1200, 315));
    CmdCarattere = button(f2, QStringLiteral("Cambia Carattere"), {4300, 2600, 2000, 375});
    CmdCarattere->setVisible(false);
    // The hidden font button works only in the toolkit's build.
    if (toolkit)
        connect(CmdCarattere, &QPushButton::clicked, this, &FrmConfigura::carattere);

    const std::pair<QObject*, const char*> names[] = {
        {ChkColonne, "ChkColonne"},       {chkRighe, "chkRighe"},
        {ChkSposta, "ChkSposta"},         {ChkEvidenzia, "ChkEvidenzia"},
        {ChkFacilitato, "ChkFacilitato"}, {ChkRaggruppamento, "ChkRaggruppamento"},
        {ChkChekBox, "ChkChekBox"}};
    // The handlers made by split pass this name to guasto.
    for (const auto& [object, name] : names)
        object->setObjectName(QLatin1String(name));
    auto split = [this](QCheckBox* box, void (ui::DataGrid::*set)(bool)) {
        // The slot copies box and set because it outlives the constructor. The step inside may
        // capture by reference, as critico runs it before returning.
        connect(box, &QCheckBox::toggled, this, [this, box, set](bool on) {
            critico([&] {
                guasto(box->objectName());
                (Griglia->*set)(on);
            });
        });
    };
    split(ChkColonne, &ui::DataGrid::setAllowSizing);
    split(chkRighe, &ui::DataGrid::setAllowRowSizing);
    split(ChkSposta, &ui::DataGrid::setAllowColMove);
    split(ChkFacilitato, &ui::DataGrid::setAlternatingRowStyle);
    connect(ChkEvidenzia, &QCheckBox::toggled, this, [this](bool on) {
        critico([&] {
            guasto(QStringLiteral("ChkEvidenzia"));
            // Ticked, the grid selects in its extended mode; unticked, in its simple one.
            // CaricaColonne ticks the box by comparing with the extended mode.
            Griglia->setMultiSelect(on ? ui::DataGrid::MultiSelectExtended : ui::DataGrid::MultiSelectSimple);
        });
    });
    connect(ChkRaggruppamento, &QCheckBox::toggled, this, [this](bool on) {
        critico([&] {
            guasto(QStringLiteral("ChkRaggruppamento"));
            // Ticking ChkSposta fires its own handler, which allows column moves on the grid
            // before the grouped view is switched on.
            if (on)
                ChkSposta->setChecked(true);
            Griglia->setDataView(on ? ui::DataGrid::DataViewGroup : ui::DataGrid::DataViewNormal);
            Griglia->setAllowColMove(on);
        });
    });
    connect(ChkChekBox, &QCheckBox::toggled, this, [this](bool on) {
        modulo([&] {
            guasto(QStringLiteral("ChkChekBox"));
            // Columns of other widths are left alone, so the box has no effect on a grid without
            // yes/no columns.
            for (int i = 0; i < Griglia->columnCount(); ++i)
                if (Griglia->column(i)->dataWidth() == ui::GridColumn::YesNoDataWidth)
                    Griglia->column(i)->setPresentation(on ? ui::GridColumn::PresentationCheckBox
                                                           : ui::GridColumn::PresentationNormal);
        });
    });
    // The flag tells colore which rows the box stands for: txtColore1 the even ones, txtColore2
    // the odd ones.
    connect(Command1, &QPushButton::clicked, this, [this] { colore(txtColore1, true); });
    connect(Command2, &QPushButton::clicked, this, [this] { colore(txtColore2, false); });
    // textActivated comes only from a choice by the operator, so filling the combo and clearing
    // its index below do not alter the grid's font.
    connect(CmbSize, &QComboBox::textActivated, this, [this](const QString& size) {
        modulo([&] {
            guasto(QStringLiteral("CmbSize"));
            Griglia->setFontSize(size.toDouble());
        });
    });

    // Frame 3.
    QWidget* f3 = FrmDimensioni[3];
    l1[0] = label(f3, QStringLiteral("Nome Vista personalizzata"), 240, 300);
    txtNome = new QLineEdit(f3);
    txtNome->setGeometry(pixels(240, 570, 3600, 315));
    ChkPredefinito = check(f3, QStringLiteral("Imposta come vista predefinita"), 240, 1000);
    l1[1] = label(f3, QStringLiteral("Elenco Viste Personalizzate"), 4200, 300);
    Lista = new QListWidget(f3);
    Lista->setGeometry(pixels(4200, 570, 3900, 2600));
    CmdSalva = button(f3, QStringLiteral("&Salva"), {240, 3300, 1800, 420});
    CmdAttiva = button(f3, QStringLiteral("&Modifica Vista"), {2200, 3300, 1800, 420});
    CmdEliminaVista = button(f3, QStringLiteral("&Elimina Vista"), {4200, 3300, 1800, 420});
    CmdCaricoBase = button(f3, QStringLiteral("&Carica Default"), {6200, 3300, 1800, 420});
    connect(CmdSalva, &QPushButton::clicked, this, &FrmConfigura::salvaVista);
    connect(CmdAttiva, &QPushButton::clicked, this, &FrmConfigura::modificaVista);
    connect(CmdEliminaVista, &QPushButton::clicked, this, &FrmConfigura::eliminaVista);
    connect(CmdCaricoBase, &QPushButton::clicked, this, &FrmConfigura::caricaDefault);
    connect(Lista, &QListWidget::itemDoubleClicked, this, &FrmConfigura::listaDoppioClick);
    // A QLabel has no double-click signal, so the dialog watches both labels through eventFilter.
    // The first one leads to the save of the base layout.
    for (QLabel* l : l1)
        l->installEventFilter(this);

    // Loading.
    modulo([&] {
        guasto(QStringLiteral("Form_Load"));
        ui::centre(this);
        setWindowTitle(QStringLiteral("Configurazione Ricerca") + QStringLiteral("   --> ") + c_.ricerca);
        // Only a proposal for the name. The file name puts the operator code in front once more:
        // operator "01" and search "CLI" propose "01CLI", stored as "0101CLI.grx".
        txtNome->setText(c_.operatore + c_.ricerca);
        CmbSize->addItems(toolkit ? QStringList{"8", "10", "12", "14"}
                                  : QStringList{"8", "10", "12", "14", "16", "18"});
        // Adding entries to an empty combo selects the first one; -1 clears that, so that no size
        // is shown that the grid may not have.
        CmbSize->setCurrentIndex(-1);
        mostraFrame(3);
    });

    // The filling waits for the event loop. apri sets the recordset after the constructor and then
    // calls exec, so by the time this fires the grid can have its columns. Filling from the
    // constructor would find none.
    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] {
        modulo([this] {
            Timer1->stop();
            guasto(QStringLiteral("Timer1"));
            // Each of the two handles its own errors, so a failure while the menu is built does
            // not keep the list of views from being filled.
            CreaMenu();
            CaricaListaViste();
        });
    });
    Timer1->start();
}

void FrmConfigura::CreaMenu() {
    modulo([this] {
        guasto(QStringLiteral("CreaMenu"));
        // Drawing is off while the bar is emptied and filled, and goes on again after the last
        // item.
        MenuBar->setAllowDrawing(false);
        MenuBar->setBackgroundPicture({});
        MenuBar->setBackColor1(ui::ButtonFaceColor);
        MenuBar->setBackColor2(ui::ButtonFaceColor);
        const struct {
            const char* key;
            QColor colour;
        } icons[] = {{"Configura", Qt::darkBlue}, {"nuovo", Qt::darkGreen},    {"vista", Qt::darkCyan},
                     {"ordine", Qt::darkMagenta}, {"stampante", Qt::darkGray}, {"salva", Qt::blue},
                     {"chiudi", Qt::darkRed}};
        // The letter on an icon is the first of its key in upper case: "nuovo" gives N. The groups
        // and items below refer to the icons by these keys.
        for (const auto& i : icons)
            MenuBar->setIcon(i.key, drawnIcon(i.colour, QChar(i.key[0]).toUpper()));
        MenuBar->clear();
        ui::SideBarGroup* g = MenuBar->addGroup("MULTI1", "Configurazione", "Configura");
        g->setHeading(QStringLiteral("Parametri"));
        g->setDescription(QStringLiteral("Personalizza i filtri di ricerca/stampa."));
        const struct {
            const char *key, *caption, *icon, *tip;
        } items[] = {
            {"POSIZIONE", "Posizione colonne", "nuovo",
             "Permette di modificare l'ordine e la dimensione delle colonne della griglia di ricerca"},
            {"VISUALIZZA", "Scopri/nascondi", "vista",
             "Permette di nascondere o visualizzare le colonne della vista personalizzata"},
            {"STILE", "Modifica Stile", "ordine", "Cambiare colori e stile della griglia"},
            {"SALVA", "Salvataggio vista", "salva", "Salvataggio della vista modificata"},
            {"CHIUDI", "Chiudi", "chiudi", "Chiususa finestra parametri configurazione"},
        };
        // menuClick decides by these keys. A new item needs a branch there, or it opens the frame
        // on column positions.
        for (const auto& i : items)
            MenuBar->addItem("MULTI1", i.key, QString::fromUtf8(i.caption), ui::SideBarItem::Link, i.icon,
                             QString::fromUtf8(i.tip));
        MenuBar->addGroup("MULTI2", "Tivorex");
        MenuBar->addItem(
            "MULTI2", "NEWFOLDER",
            QStringLiteral("Tramite le voci sopra riportate è possibile creare visualizzazioni e "
                           "stampe personalizzate come numero, dimensione e ordine di campi"),
            ui::SideBarItem::Text);
        MenuBar->setAllowDrawing(true);
    });
    // Kept outside the step above so that the columns are listed even when building the menu
    // failed; it reports its own errors.
    CaricaColonne();
}

void FrmConfigura::CaricaColonne() {
    // Stops at the first error, with the critical message.
    critico([this] {
        guasto(QStringLiteral("CaricaColonne"));
        // Both lists are emptied first because this also runs again each time a view is opened for
        // editing.
        List1->clear();
        List2->clear();
        for (int i = 0; i < Griglia->columnCount(); ++i) {
            const ui::GridColumn* col = Griglia->column(i);
            // Giving the list to the constructor adds the item at its end, and the list then owns
            // it. The column's visible flag alone decides which list that is.
            auto* item = new QListWidgetItem(col->dataField(), col->visible() ? List1 : List2);
            item->setData(Qt::UserRole, col->dataField());
        }
        paint(txtColore2, Griglia->oddRowBackColor());
        paint(txtColore1, Griglia->evenRowBackColor());
        // Setting a box fires its handler when the state changes, and that writes back to the grid
        // the value just read from it. The grid therefore stays as it was loaded.
        ChkFacilitato->setChecked(Griglia->alternatingRowStyle());
        ChkSposta->setChecked(Griglia->allowColMove());
        ChkColonne->setChecked(Griglia->allowSizing());
        chkRighe->setChecked(Griglia->allowRowSizing());
        ChkEvidenzia->setChecked(Griglia->multiSelect() == ui::DataGrid::MultiSelectExtended);
    });
}

void FrmConfigura::CaricaListaViste() {
    // One body for both builds, which differ only in what a failure does: the toolkit's keeps
    // quiet, the configurator's shows the module message.
    auto fill = [this] {
        Lista->clear();
        guasto(QStringLiteral("CaricaListaViste"));
        // Without a recordset the list is simply left empty, whereas filtraViste would throw.
        if (!c_.viste)
            return;
        // The filter stays on the shared recordset afterwards, so the code that needs other rows
        // sets its own filter first.
        filtraViste();
        if (c_.viste->RecordCount() == 0)
            return;
        for (c_.viste->MoveFirst(); !c_.viste->isEOF(); c_.viste->MoveNext())
            Lista->addItem(c_.viste->value(QStringLiteral("NomeVista")).toString());
    };
    if (toolkit()) {
        try {
            fill();
        } catch (const std::exception&) {
        }
    } else {
        modulo(fill);
    }
}

void FrmConfigura::menuClick(const QString& key) {
    modulo([&] {
        guasto(QStringLiteral("MenuBar"));
        // The key is compared in upper case, so its spelling in the menu does not matter.
        const QString k = key.toUpper();
        if (k == u"CHIUDI") {
            reject();
        } else if (k == u"VISUALIZZA") {
            mostraFrame(1);
        } else if (k == u"STILE") {
            mostraFrame(2);
        } else if (k == u"SALVA") {
            mostraFrame(3);
            // A name typed earlier or taken over from an edited view is kept; only an empty box
            // gets the operator code followed by "Pers".
            if (txtNome->text().isEmpty())
                txtNome->setText(c_.operatore + QStringLiteral("Pers"));
        } else {
            // "POSIZIONE" has no branch of its own and arrives here, as does an unknown key.
            mostraFrame(0);
        }
    });
}

void FrmConfigura::mostraFrame(int index) {
    // Hides all the frames instead of tracking the current one. The index is not checked and must
    // be 0 to 3.
    for (QGroupBox* f : FrmDimensioni)
        f->setVisible(false);
    FrmDimensioni[index]->setVisible(true);
}

// The entries carry the column's DataField, so a move acts on the column shown whatever order the operator
// dragged the columns into. Each step goes on when the one before failed.
void FrmConfigura::sposta(QListWidget* from, QListWidget* to, bool visible) {
    QListWidgetItem* selected = from->currentItem();
    // A list can have a current entry that is not selected; such an entry is not moved.
    if (!selected || !selected->isSelected())
        return;
    // Row and field are read here because the entry is deleted further down.
    const int position = from->row(selected);
    const QString field = selected->data(Qt::UserRole).toString();
    auto* moved = new QListWidgetItem(selected->text(), to);
    moved->setData(Qt::UserRole, field);
    // takeItem hands the entry over to the caller, so it has to be deleted here.
    delete from->takeItem(position);
    try {
        Griglia->column(field)->setVisible(visible);
    } catch (const std::exception&) {
    }
    // The selection stays on the same row, so repeated clicks move one entry after another. Taking
    // row 1 of three selects the entry that moved up to row 1; taking the last, row 2, leaves two
    // entries and goes back to row 0.
    if (from->count() > 0)
        from->setCurrentRow(position < from->count() ? position : 0);
    else
        from->setCurrentRow(-1);
}

void FrmConfigura::nascondi() {
    sposta(List1, List2, false);
}

void FrmConfigura::mostra() {
    sposta(List2, List1, true);
}

void FrmConfigura::nascondiTutte() {
    // The number of passes is fixed at the start, so the loop ends even if a pass moved nothing.
    // Each pass takes the entry at row 0, as the rest move up.
    for (int n = List1->count(); n > 0; --n) {
        List1->setCurrentRow(0);
        nascondi();
    }
}

void FrmConfigura::allineaListe() {
    // Selecting a text the list does not hold selects nothing, so that move does nothing.
    auto select = [](QListWidget* list, const QString& field) {
        // MatchFixedString compares the whole text and ignores case, so a field name that is only
        // part of another does not match.
        const QList<QListWidgetItem*> found = list->findItems(field, Qt::MatchFixedString);
        list->setCurrentRow(found.isEmpty() ? -1 : list->row(found.first()));
    };
    // Moves an entry only when it lies in the wrong list: a visible column is looked for among the
    // hidden ones and the reverse. Entries already in place are not found and stay.
    for (int i = 0; i < Griglia->columnCount(); ++i) {
        const ui::GridColumn* col = Griglia->column(i);
        if (col->visible()) {
            select(List2, col->dataField());
            mostra();
        } else {
            select(List1, col->dataField());
            nascondi();
        }
    }
}

void FrmConfigura::colore(QLineEdit* box, bool even) {
    // The chooser opens on the colour whose number stands in the box. A text that is not a number
    // counts as 0.
    const std::optional<QColor> chosen = prove_.colore(this, ui::colorFromBgr(box->text().toLongLong()));
    if (!chosen) {
        // The configurator's build ends a cancel through its error path.
        if (!toolkit())
            moduloMessage();
        return;
    }
    modulo([&] {
        guasto(even ? QStringLiteral("Command1") : QStringLiteral("Command2"));
        const qint64 value = ui::bgrFromColor(*chosen);
        if (even)
            Griglia->setEvenRowBackColor(value);
        else
            Griglia->setOddRowBackColor(value);
        // Done after the grid accepted the colour, so a failure leaves the box showing the old
        // one.
        paint(box, value);
    });
}

// Copies bold, name, size and italic of the chosen font; a cancel or an error ends it.
void FrmConfigura::carattere() {
    try {
        guasto(QStringLiteral("CmdCarattere"));
        // The chooser starts from the grid's present font; the four properties are then set one by
        // one, and an error midway keeps those already set.
        const std::optional<QFont> chosen = prove_.carattere(this, Griglia->font());
        if (!chosen)
            return;
        Griglia->setFontBold(chosen->bold());
        Griglia->setFontName(chosen->family());
        Griglia->setFontSize(chosen->pointSizeF());
        Griglia->setFontItalic(chosen->italic());
    } catch (const std::exception&) {
    }
}

// --- frame 3
// ------------------------------------------------------------------------------------------------

namespace {

bool chiedi(const QString& text, const QString& title) {
    return ui::msgBox(text, ui::YesNo, title) == ui::Yes;
}

// A typed view name becomes part of a file name: one holding a folder separator or a control character, or
// naming a folder, would write outside the personal folder.
bool nomeValido(const QString& nome) {
    if (nome == u"." || nome == u"..")
        return false;
    return std::none_of(nome.begin(), nome.end(), [](QChar c) {
        return c == u'/' || c == u'\\' || c.category() == QChar::Other_Control;
    });
}

// The file as it was before a write: its bytes, or nothing when there was none.
std::optional<QByteArray> contenuto(const QString& path) {
    QFile f(path);
    // No file and an empty file are different answers: ripristina deletes the file for the first
    // and writes it back empty for the second.
    if (!f.exists())
        return std::nullopt;
    // An existing file that cannot be read stops the save here, before anything is written, since
    // it could not be put back later.
    if (!f.open(QIODevice::ReadOnly))
        throw Error::fileAccess(path, f.errorString());
    return f.readAll();
}

// Puts a file back as it was before a write that has to be undone; best effort, the write's own error being
// the one reported.
void ripristina(const QString& path, const std::optional<QByteArray>& before) {
    try {
        if (before)
            ui::writeFileWhole(path, [&](QIODevice& out) { out.write(*before); });
        else
            QFile::remove(path);
    } catch (const Error&) {
    }
}

} // namespace

// Announces the running handler to the hook in prove_, if there is one. The calls stand inside the
// guarded steps, so an exception thrown by the hook takes the same path as a failure of that
// handler.
void FrmConfigura::guasto(const QString& gestore) const {
    if (prove_.guasto)
        prove_.guasto(gestore);
}

// The views recordset filtered to the operator and the search, and to one name when given; every value goes
// in quoted, its apostrophes doubled, so that a name is matched literally.
void FrmConfigura::filtraViste(const QString* nome) const {
    // Turns a missing recordset into an Error, which the callers' handlers can report.
    if (!c_.viste)
        throw Error::standard(91);
    // Both values go into one arg call, so a "%2" inside the operator code is not taken for the
    // place of the search code.
    QString filter = QStringLiteral("codiceoperatore = %1 AND codicericerca = %2")
                         .arg(quoted(c_.operatore), quoted(c_.ricerca));
    if (nome)
        filter += QStringLiteral(" AND NomeVista = %1").arg(quoted(*nome));
    // Operator "01", search "CLI" and name "D'Angelo" give: codiceoperatore = '01' AND
    // codicericerca = 'CLI' AND NomeVista = 'D''Angelo'.
    c_.viste->setFilter(filter);
}

// The entry must be both current and selected; otherwise the answer is null and each caller
// decides what that means.
QListWidgetItem* FrmConfigura::vistaScelta() const {
    QListWidgetItem* item = Lista->currentItem();
    return item && item->isSelected() ? item : nullptr;
}

void FrmConfigura::salvaVista() {
    critico([this] {
        if (!chiedi(QStringLiteral("Salvo la vista corrente?"), QStringLiteral("Conferma salvataggio")))
            return;
        guasto(QStringLiteral("CmdSalva"));
        const QString nome = txtNome->text();
        // Two checks: the typed name by itself, then the joined file name against the personal
        // folder. Either one failing leaves no file and ends in the message below.
        const std::optional<QString> file =
            nomeValido(nome) ? fileInFolder(c_.percorsoPers, c_.operatore + nome + QStringLiteral(".grx"))
                             : std::nullopt;
        if (!file) {
            ui::msgBox(
                QStringLiteral("Il nome della vista non è valido: non può contenere i caratteri / e \\."),
                ui::Information, QStringLiteral("Tivorex"));
            return;
        }
        const QString path = ui::existingSpelling(*file);
        if (!toolkit()) {
            // A listed view of another letter case is replaced; any other name whose file exists belongs to
            // another view (another search, a deleted view, another operator's joined name) and is refused.
            const bool listed = !Lista->findItems(nome, Qt::MatchFixedString).isEmpty();
            if (!listed && QFileInfo(path).isFile()) {
                ui::msgBox(
                    QStringLiteral("Impossibile salvare la vista con questo nome, è già presente un'altra "
                                   "vista salvata nello stesso modo."),
                    ui::Information, QStringLiteral("Tivorex"));
                return;
            }
        }
        // Taken before addLayout writes, since afterwards the earlier bytes would be gone. They
        // are needed only if writing the row fails.
        const std::optional<QByteArray> before = contenuto(path);
        Griglia->setLayoutFileName(*file);
        // The file is written before the row, so a failure here leaves the recordset untouched.
        Griglia->addLayout(c_.operatore + nome, prove_.scritturaLayout);
        try {
            scriviVista(nome);
        } catch (const std::exception&) {
            // A layout file without its row would keep the name taken for ever: it goes back as it was.
            ripristina(ui::existingSpelling(*file), before);
            // Passed on so that critico shows the error and the message of success is not reached.
            throw;
        }
        // Also widens the filter again, which scriviVista left on the single saved name.
        CaricaListaViste();
        ui::msgBox(QStringLiteral("Salvataggio Completato"), ui::Information, QStringLiteral("Salvataggio"));
    });
}

// The row of the view, added or overwritten, the operator's other rows of the search cleared of "preferito"
// when the box is ticked, on the views read again. A failure puts back the flags already cleared and drops
// the pending row.
void FrmConfigura::scriviVista(const QString& nome) {
    data::Recordset& rs = *c_.viste;
    const QString preferito = QStringLiteral("preferito");
    // Bookmarks of the rows whose flag was taken away, kept so that a later failure can give it
    // back.
    QVariantList cleared;
    try {
        // The views as they are now: another workstation may have saved or changed one since they were read,
        // and a row changed there would refuse the write (and every retry) with the row-changed error.
        rs.Requery();
        if (ChkPredefinito->isChecked()) {
            filtraViste();
            if (rs.RecordCount() > 0)
                for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
                    if (rs.value(preferito).toLongLong() != 0) {
                        // Suppose view A is the default and B is saved as the new one. A loses its
                        // flag here and its bookmark is kept; B gets the flag below. Should
                        // writing B fail, the handler sets A's flag again.
                        rs.setValue(preferito, false);
                        rs.Update();
                        cleared << rs.Bookmark();
                    }
        }
        // Narrowed to the one name only now, because the loop above needed all of the operator's
        // views of this search.
        filtraViste(&nome);
        if (rs.RecordCount() == 0)
            rs.AddNew();
        else
            rs.MoveFirst();
        // The keys are written for a new and for an existing row alike, so both paths share the
        // code that follows.
        rs.setValue(QStringLiteral("codiceoperatore"), c_.operatore);
        rs.setValue(QStringLiteral("codicericerca"), c_.ricerca);
        // Comes after the clearing loop, which may have taken the flag from this very view.
        rs.setValue(preferito, ChkPredefinito->isChecked());
        rs.setValue(QStringLiteral("NomeVista"), nome);
        rs.Update();
    } catch (const std::exception&) {
        try {
            // The pending row is dropped first. The filter is then widened because the rows to
            // repair are other views, which the filter on one name would hide.
            rs.CancelUpdate();
            filtraViste();
            for (const QVariant& bookmark : cleared) {
                rs.setBookmark(bookmark);
                rs.setValue(preferito, true);
                rs.Update();
            }
        } catch (const std::exception&) {
            // A failure while undoing is swallowed, and only the pending row is dropped once more,
            // so that it does not hide the first error.
            try {
                rs.CancelUpdate();
            } catch (const std::exception&) {
            }
        }
        // The inner handlers are finished here, so this passes on the exception that started the
        // undoing and not one raised during it.
        throw;
    }
}

void FrmConfigura::modificaVista() {
    critico([this] { modifica(); });
}

void FrmConfigura::listaDoppioClick() {
    if (toolkit()) {
        // The same edit as the button's, but a failure stays silent here, while modificaVista
        // shows it in both builds.
        try {
            modifica();
        } catch (const std::exception&) {
        }
    } else {
        modulo([this] { modifica(); });
    }
}

void FrmConfigura::modifica() {
    if (!chiedi(QStringLiteral("Vuoi modificare la vista selezionata"), QStringLiteral("Conferma modifica")))
        return;
    guasto(QStringLiteral("CmdAttiva"));
    const QListWidgetItem* scelta = vistaScelta();
    // With nothing selected the edit goes on with an empty name instead of stopping, unlike
    // eliminaVista.
    const QString nome = scelta ? scelta->text() : QString();
    txtNome->setText(nome);
    filtraViste(&nome);
    // When the view has no row the box for the default view keeps its state.
    if (c_.viste->RecordCount() > 0) {
        c_.viste->MoveFirst();
        ChkPredefinito->setChecked(c_.viste->value(QStringLiteral("preferito")).toLongLong() != 0);
    }
    if (toolkit()) {
        // The members are filled by position, so the order must follow the struct. The last two
        // fall back on the operator and the folder when the application's own are empty. The
        // loader's result is not used: the lists are refreshed from whatever the grid then holds.
        CaricaVista(
            ModuloDichiarazioni{c_.operatore, c_.ricerca, c_.percorso, c_.percorsoPers, c_.viste,
                                c_.utente.isEmpty() ? c_.operatore : c_.utente,
                                c_.percorsoApplicazione.isEmpty() ? c_.percorso : c_.percorsoApplicazione},
            nome, *Griglia);
    } else if (c_.caricaVista) {
        // The opener's own loader goes before the plain one, which stands in when none was given.
        c_.caricaVista(nome, *Griglia);
    } else {
        CaricaVista(Ingressi{c_.ricerca, c_.operatore, c_.percorso, c_.percorsoPers, c_.viste}, nome,
                    *Griglia);
    }
    // The lists and boxes are read from the grid after the load; before it they would describe the
    // previous layout.
    CaricaColonne();
    allineaListe();
    if (!toolkit())
        applicaBloccoESposta();
}

// The configurator's build puts the states of "Ridimensiona Colonne Bloccate" and "Sposta Colonne" back on
// the grid after a layout was loaded.
void FrmConfigura::applicaBloccoESposta() {
    // After caricaDefault these boxes still show the state from before the load, since only the
    // lists are refreshed there. The operator's two choices thus outlast the loaded layout.
    Griglia->setAllowSizing(ChkColonne->isChecked());
    Griglia->setAllowColMove(ChkSposta->isChecked());
}

void FrmConfigura::eliminaVista() {
    critico([this] {
        if (!chiedi(QStringLiteral("Vuoi eliminare la vista selezionata"),
                    QStringLiteral("Conferma eliminazione")))
            return;
        guasto(QStringLiteral("CmdEliminaVista"));
        QListWidgetItem* scelta = vistaScelta();
        // Nothing selected is raised as an error, which critico shows, before any entry or row is
        // touched.
        if (!scelta)
            throw Error::standard(5);
        // Copied before the entry is deleted, as the filter and the second attempt still need it.
        const QString nome = scelta->text();
        delete Lista->takeItem(Lista->row(scelta));
        // Only the row is deleted below; the layout file stays in the personal folder. salvaVista
        // reckons with such files when it finds one whose view is not listed.
        filtraViste(&nome);
        if (c_.viste->RecordCount() > 0) {
            c_.viste->MoveFirst();
            try {
                c_.viste->Delete();
            } catch (const Error& e) {
                // Only the row-changed error earns a second attempt; others go on to critico. A
                // failure of that second attempt does too.
                if (e.number() != err::RowChanged)
                    throw;
                // The row changed or went since the views were read: read them again and delete the row
                // that is there now, if any.
                c_.viste->Requery();
                filtraViste(&nome);
                if (c_.viste->RecordCount() > 0) {
                    c_.viste->MoveFirst();
                    c_.viste->Delete();
                }
            }
        }
        ui::msgBox(QStringLiteral("Cancellazione effettuata"), ui::Information,
                   QStringLiteral("Personalizza Ricerche"));
    });
}

void FrmConfigura::caricaDefault() {
    critico([this] {
        if (!chiedi(QStringLiteral("Carico la vista base?"), QStringLiteral("Conferma Lettura")))
            return;
        guasto(QStringLiteral("CmdCaricoBase"));
        // Calls the throwing loader directly, so a base layout that cannot be loaded is shown by
        // critico. The CaricaVistaBase functions would keep quiet about it.
        CaricaLayout(*Griglia, c_.percorso + QStringLiteral("parametri\\"),
                     c_.ricerca + QStringLiteral(".grx"), c_.ricerca);
        // The lists still describe the layout shown before, so the entries are moved to match the
        // columns just loaded.
        allineaListe();
        if (!toolkit())
            applicaBloccoESposta();
    });
}

// The base layout is every operator's: saving it needs the right to administer or to personalise the
// interface, read afresh from the application object (or from what the search component hands).
bool FrmConfigura::puoSalvareBase() {
    // A function handed over by the opener decides alone; the application object is then not
    // asked.
    if (c_.dirittoVistaBase)
        return c_.dirittoVistaBase();
    app::ApplicazioneInterface* app = app::applicazione(c_.applicazione);
    // Without an application object the answer is no.
    return app && (app->UserAdmin() || app->UserInterfacciaPers());
}

void FrmConfigura::l1DoppioClick(int index) {
    if (index != 0)
        return;
    // Starts as false, so an error while the rights are read counts as a refusal after its
    // message.
    bool allowed = false;
    critico([&] { allowed = puoSalvareBase(); });
    if (!allowed) {
        ui::msgBox(QStringLiteral("Operatore non abilitato al salvataggio della vista base."),
                   ui::Information);
        return;
    }
    if (chiedi(QStringLiteral("Salvo la vista come vista base?"), QStringLiteral("Conferma salvataggio"))) {
        // A failed store shows its error instead of the success, and leaves the old file whole.
        bool saved = false;
        critico([&] {
            guasto(QStringLiteral("l1"));
            // Switched off before the store, so the grid has column moves off when the base layout
            // is written.
            Griglia->setAllowColMove(false);
            const std::optional<QString> file = fileInFolder(c_.percorso + QStringLiteral("parametri\\"),
                                                             c_.ricerca + QStringLiteral(".grx"));
            if (!file)
                throw Error::fileAccess(c_.percorso + QStringLiteral("parametri/") + c_.ricerca +
                                        QStringLiteral(".grx"));
            Griglia->setLayoutFileName(*file);
            Griglia->addLayout(c_.ricerca, prove_.scritturaLayout);
            // The last statement of the step, reached only when nothing above threw.
            saved = true;
        });
        if (saved)
            ui::msgBox(QStringLiteral("Salvataggio effettuato"), ui::OkOnly);
    }
    // The dialog closes after a save, after a failed one and after the answer no. Only a missing
    // right leaves it open.
    reject();
}

bool FrmConfigura::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick)
        for (int i = 0; i < 2; ++i)
            if (watched == l1[i]) {
                l1DoppioClick(i);
                // The double click is consumed for either label, though l1DoppioClick acts on the
                // first one alone.
                return true;
            }
    return QDialog::eventFilter(watched, event);
}

void FrmConfigura::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The bar keeps its present width and takes the full height; the grid gets the remaining width
    // at its own height. The frames move with the bar but are not resized.
    const int bar = MenuBar->width();
    for (QGroupBox* f : FrmDimensioni)
        f->move(bar + pixels(75), pixels(2500));
    MenuBar->setGeometry(0, 0, bar, height());
    Griglia->resize(width() - bar - pixels(100), Griglia->height());
    DBRicerca->resize(Griglia->width(), DBRicerca->height());
}

void FrmConfigura::critico(const std::function<void()>& step) {
    // Steps run inside Qt slots, and Qt does not support exceptions passing through its signal
    // delivery, so they are caught here. An Error shows its own number; another standard exception
    // shows 0, as in "0 ->text".
    try {
        step();
    } catch (const Error& e) {
        ui::msgBox(QStringLiteral("%1 ->%2").arg(e.number()).arg(e.description()), ui::Critical);
    } catch (const std::exception& e) {
        ui::msgBox(QStringLiteral("0 ->%1").arg(QString::fromUtf8(e.what())), ui::Critical);
    }
}

// The configurator's build shows the search module's message; the toolkit's, whose steps have no reaction
// of their own, reports the error as its buttons do.
void FrmConfigura::modulo(const std::function<void()>& step) {
    if (toolkit()) {
        critico(step);
        return;
    }
    try {
        step();
    } catch (const std::exception&) {
        // The message carries no details of the error.
        moduloMessage();
    }
}

// A double click on a column list: the configurator's build reports a failure with the module message, the
// toolkit's ignores it as its moves do.
void FrmConfigura::listaColonne(const QString& gestore, void (FrmConfigura::*move)()) {
    // Captures by reference, which holds because the step runs before this method returns.
    auto step = [&] {
        guasto(gestore);
        (this->*move)();
    };
    if (!toolkit()) {
        modulo(step);
        return;
    }
    try {
        step();
    } catch (const std::exception&) {
    }
}

// Also called by colore for a cancelled chooser, where no exception exists.
void FrmConfigura::moduloMessage() {
    ui::msgBox(QStringLiteral("Errore nel modulo di ricerca, rivolgersi all'assistenza"), ui::Information,
               QStringLiteral("Tivorex"));
}

namespace {

// One loaded dialog per build: an opener closes the one still loaded before it loads a new one.
QPointer<FrmConfigura>& loaded(Build build) {
    // The pointers last as long as the program. A QPointer becomes null when its dialog is
    // deleted, so a slot never names a dialog that is gone.
    static QPointer<FrmConfigura> dialogs[2];
    return dialogs[build == Build::Toolkit ? 1 : 0];
}

void apri(Contesto contesto, std::shared_ptr<data::Recordset> rows, QWidget* parent, Prove prove) {
    // The build is read before the context is moved into the new dialog further down.
    QPointer<FrmConfigura>& slot = loaded(contesto.build);
    // Deleting a null pointer does nothing, so the first opening needs no test.
    delete slot.data();
    auto* dialog = new FrmConfigura(std::move(contesto), std::move(prove), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    slot = dialog;
    // Must come before exec: the timer started by the constructor fires in its event loop and
    // reads the grid's columns.
    dialog->DBRicerca->setRecordset(std::move(rows));
    // Returns when the dialog closes. With WA_DeleteOnClose the dialog is then deleted, so it must
    // not be used after this line.
    dialog->exec();
}

} // namespace

void apriConfigura(const Ingressi& in, std::shared_ptr<data::Recordset> rows, QWidget* parent, Prove prove) {
    // The members go by position. This build has a single operator code and a single folder, so
    // both are passed twice, the second time as the application's own.
    apri({Build::Configuratore, in.Modulo, in.User, in.Percorso, in.PercorsoPers, in.RecordsetViste, in.User,
          in.Percorso, in.Applicazione, in.CaricaVistaRicerca},
         std::move(rows), parent, std::move(prove));
}

void apriConfigura(const ModuloDichiarazioni& in, std::shared_ptr<data::Recordset> rows, QWidget* parent,
                   Prove prove) {
    // Here the operator and folder of the toolkit differ from the application's User and Percorso,
    // so both pairs are passed. The loader stays empty, as modifica does not look at it in this
    // build.
    apri({Build::Toolkit,
          in.RicercaCorrente,
          in.OperatoreCorrente,
          in.PercorsoProgramma,
          in.PercorsoPersonale,
          in.RsViste,
          in.User,
          in.Percorso,
          in.Applicazione,
          {}},
         std::move(rows), parent, std::move(prove));
}

} // namespace tiv::viewconfig
