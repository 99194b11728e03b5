/*
 * Runs the window in which the meters of all the day's machines are entered together. Loading
 * settles the venue code, the date and the grid layout. The "nuovo" key then fills a work list
 * from the machine query, the grid edits that list through the data control, and the "salva" key
 * turns its rows into readings within one registration. The list, the edit flag and the venue code
 * are shared by these steps, so loading has to come before saving, and the toolbar follows the
 * flag only when it is refreshed after a change.
 */
#include "extensions/meters/frminscontatori.h"

#include "extensions/meters/barra.h"
#include "extensions/meters/stato.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "platform/sys/runtime.h"
#include "platform/ui/grid/datacontrol.h"
#include "platform/ui/grid/datagrid.h"
#include "platform/ui/messages.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/twips.h"
#include "toolkit/contatori/letture.h"
#include "toolkit/extension/finestre.h"
#include "toolkit/journal/giornale.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QStatusBar>

#include <tuple>

namespace tiv::contatori {

namespace {

// The size the window is centred with before it is maximised, in twips.
constexpr int Larghezza = 11520, Altezza = 7200;
// Twips, like the geometry below. The margin is taken from both sides, so a width of 11520 leaves
// 11400 for the controls.
constexpr int Margine = 60;
constexpr int AltezzaControllo = 330;

// Doubles each apostrophe so that the text can stand between single quotes in a filter: dell'est
// becomes dell''est and does not end the literal early.
QString sqlTesto(QString testo) {
    return testo.replace(u'\'', QStringLiteral("''"));
}

// The caller passes the separator because the loading message puts two spaces before the dash and
// the others one.
QString numeroEDescrizione(const Error& e, const QString& trattino) {
    return QString::number(e.number()) + trattino + e.description();
}

// Lets every handler show a number and a description: an exception of another type gets number 0
// and its what() text, read as UTF-8.
Error comeErrore(const std::exception& e) {
    if (const auto* errore = dynamic_cast<const Error*>(&e))
        return *errore;
    return Error(0, QString::fromUtf8(e.what()));
}

} // namespace

// Letture.id is the last sort key, so several readings of one machine come out in the order of
// their ids.
QString queryApparecchi(const QDate& data) {
    // Access reads a date between # signs month first, whatever the regional settings: 5 March
    // 2024 has to be written #03/05/2024#.
    const QString giorno = QStringLiteral("#%1#").arg(sys::accessLiteral(data, u"mm/dd/yyyy"));
    // The excluded upper bound. addDays carries over month and year, so 31 March 2024 ends before
    // #04/01/2024#.
    const QString dopo = QStringLiteral("#%1#").arg(sys::accessLiteral(data.addDays(1), u"mm/dd/yyyy"));
    // The day's condition stays in the join, so that a machine without a reading keeps its row.
    return QStringLiteral("select Apparecchi.*, Letture.CnTotIn as LetturaIn, Letture.CnTotOut as LetturaOut "
                          "from Apparecchi left join Contatori as Letture on (Letture.CodiceAAMS = "
                          "Apparecchi.CodiceAAMS and Letture.DataContatore >= %1 and Letture.DataContatore < "
                          "%2) where Apparecchi.attiva<>0 and Apparecchi.TipologiaIncasso=6 "
                          "order by Apparecchi.OrdineIncasso, Apparecchi.idscheda, Letture.id")
        .arg(giorno, dopo);
}

void BloccaColonne(ui::DataGrid& griglia, const QString& colonne) {
    // The names are not trimmed: a blank after a comma would become part of the name looked up in
    // the grid.
    for (const QString& nome : colonne.split(u',')) {
        try {
            griglia.column(nome)->setLocked(true);
        } catch (const Error& e) {
            ui::msgBox(e.description(), ui::OkOnly);
        }
    }
}

void SalvaLista(app::ApplicazioneInterface& app, data::Recordset* lista, const QDate& data,
                const QString& codLocale) {
    // The tests run left to right, so the row count is asked only of a list that exists and has
    // state 1. With nothing to store, the connection is not even required.
    if (!lista || lista->State() != 1 || lista->RecordCount() <= 0)
        return;
    // Only checked, so that a missing connection raises its error before the registration begins.
    const app::ConnectionPtr conn = app.prConn();
    if (!conn)
        throw Error::standard(err::ObjectNotSet);
    const auto colonna = [lista](const char* nome) {
        const int i = int(lista->fieldNames().indexOf(QString::fromLatin1(nome), 0));
        if (i >= 0)
            return i;
        return int(lista->Fields(QString::fromLatin1(nome)).index()); // raises the recordset's error
    };
    // Found before the registration starts: a column the list lacks raises while nothing has been
    // written yet, and a repeated run need not search again.
    const int aams = colonna("CodiceAAMS"), apparecchio = colonna("LinkApparecchio"),
              scheda = colonna("LinkScheda"), in = colonna("ContatoreIn"), out = colonna("ContatoreOut");
    // One registration: run again from its start when the server ends it in a conflict.
    giornale::Giornale(app, QStringLiteral("TivContatori")).registraOSolleva([&] {
        // Opened inside the registered function, so that a repeated run works on a recordset of
        // its own and not on one left by the run that failed.
        const app::RecordsetPtr contatori = toolkit::contatori::ApriContatori(app);
        if (!contatori)
            throw Error::standard(err::ObjectNotSet);
        const qint64 righe = lista->RecordCount();
        // Rows are addressed by number, so a repeated run starts again at row 0 without
        // repositioning the list.
        for (qint64 r = 0; r < righe; ++r) {
            toolkit::contatori::Lettura l;
            l.codiceAams = sys::nullVuoto(lista->valueAt(r, aams));
            l.linkApparecchio = lista->valueAt(r, apparecchio).toLongLong();
            l.linkScheda = lista->valueAt(r, scheda).toLongLong();
            // A Null meter is turned into 0 before the money conversion; the row is still stored,
            // not skipped.
            l.in = giornale::denaro(sys::nullZero(lista->valueAt(r, in)));
            l.out = giornale::denaro(sys::nullZero(lista->valueAt(r, out)));
            l.dataContatore = data;
            l.codLocale = codLocale;
            toolkit::contatori::AggiungiLettura(*contatori, app, toolkit::contatori::Tipo::Inserimento, l);
        }
    });
}

// One pointer for the whole library, null until Form_Load assigns it through the returned
// reference. A later window replaces the recordset that an earlier one used.
app::RecordsetPtr& vistePreferenze() {
    static app::RecordsetPtr viste;
    return viste;
}

// Builds the controls without asking for the application object; Form_Load does everything that
// needs it. The contract values are kept by reference and must outlive the window.
FrmInsContatori::FrmInsContatori(toolkit::ValoriEstensione& valori, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
    , valori_(valori) {
    setObjectName(QStringLiteral("FrmInsContatori"));
    setWindowTitle(QStringLiteral("..:: Inserimento Contatori ::.."));
    // A hidden widget receives its resize event when it is first shown, so resizeEvent finds the
    // controls below already made.
    resize(ui::pixels(Larghezza), ui::pixels(Altezza));

    BarraBase = creaBarraBase(this);
    // Only the key is passed on and the button's number is ignored, so moving a button does not
    // change its action.
    connect(BarraBase, &ui::ToolBar::ButtonClick, this,
            [this](int, const QString& chiave) { pulsante(chiave); });

    Frame1 = new QGroupBox(QStringLiteral("Informazioni accessorie"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    // resizeEvent later changes only the width of this frame and of the heading; their positions
    // and heights stay as set here.
    Frame1->setGeometry(ui::pixels(Margine, 540, 6675, 735));
    auto* etichettaData = new QLabel(QStringLiteral("Data"), Frame1);
    etichettaData->setObjectName(QStringLiteral("Label2"));
    etichettaData->setGeometry(ui::pixels(120, 300, 600, 300));
    txtData = new QDateEdit(Frame1);
    txtData->setObjectName(QStringLiteral("txtData"));
    txtData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    txtData->setCalendarPopup(true);
    txtData->setGeometry(ui::pixels(780, 270, 1800, 330));

    Label1 = new QLabel(QStringLiteral("Contatori Apparecchi"), this);
    Label1->setObjectName(QStringLiteral("Label1(1)"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFrameShape(QFrame::Box);
    // Without automatic filling a child label does not paint its background role, and the light
    // heading text would stand on the plain window colour.
    Label1->setAutoFillBackground(true);
    Label1->setBackgroundRole(QPalette::Highlight);
    Label1->setForegroundRole(QPalette::HighlightedText);
    QFont grassetto = Label1->font();
    grassetto.setBold(true);
    Label1->setFont(grassetto);
    Label1->setGeometry(ui::pixels(Margine, 1380, 6675, 285));

    DbApparecchi = new ui::DataControl(this);
    DbApparecchi->setObjectName(QStringLiteral("DbApparecchi"));
    DbApparecchi->setNavigationVisible(true);
    DbApparecchi->setGeometry(ui::pixels(Margine, 5700, 6675, AltezzaControllo));

    Apparecchi = new ui::DataGrid(this);
    Apparecchi->setObjectName(QStringLiteral("Apparecchi"));
    Apparecchi->setGeometry(ui::pixels(Margine, 1740, 6675, 3800));
    Apparecchi->setDataSource(DbApparecchi);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
}

FrmInsContatori::~FrmInsContatori() = default;

// Turns a missing application object into an error, which the calling methods catch, so they can
// use the reference without a test of their own.
app::ApplicazioneInterface& FrmInsContatori::app() const {
    app::ApplicazioneInterface* a = valori_.app();
    if (!a)
        throw Error::standard(err::ObjectNotSet);
    return *a;
}

// Has to follow each change of inModifica_, because the buttons and controls do not watch the
// flag.
void FrmInsContatori::abilita() {
    AbilitaControlli(BarraBase, this, inModifica_, valori_);
}

void FrmInsContatori::Form_Load() {
    try {
        app::ApplicazioneInterface& a = app();
        const app::RecordsetPtr locali = a.OpenRecordSet(QStringLiteral("select * from anagraficalocali"));
        if (!locali)
            throw Error::standard(err::ObjectNotSet);
        if (locali->isEOF()) {
            ui::msgBoxFrom(
                valori_.libreria,
                QStringLiteral("Attenzione!! Bisogna aver impostato un locale prima di procedere.!"),
                ui::OkOnly | ui::Critical);
            // An empty venue table does not stop the opening: after the message the code is 1 and
            // the steps below still run.
            codLocale_ = QStringLiteral("1");
        } else {
            // Only the first row counts. The query has no order, so with several venues the
            // database decides which one that is.
            codLocale_ = sys::nullVuoto(locali->value(QStringLiteral("codlocale")));
        }

        toolkit::Centra(this);
        setWindowState(windowState() | Qt::WindowMaximized);

        abilita();

        const std::optional<QDateTime> data = sys::parseDateText(a.Data());
        // A date text that cannot be read gives today's date instead of an error.
        txtData->setDate(data ? data->date() : sys::Clock::today());

        vista_ = QString::fromLatin1(VistaInsContatori);
        colonneBloccate_ = QString::fromLatin1(ColonneBloccate);
        // This and the view code must be set before CaricaViste, which filters the shared
        // recordset by that code.
        vistePreferenze() = a.OpenRecordSetPreferenze(QStringLiteral("select * from viste"));

        CaricaViste();
    } catch (const std::exception& e) {
        ui::msgBoxFrom(valori_.libreria, numeroEDescrizione(comeErrore(e), QStringLiteral("  - ")),
                       ui::Critical, QStringLiteral("Errore"));
    }
}

void FrmInsContatori::CaricaViste() {
    const app::RecordsetPtr& viste = vistePreferenze();
    if (!viste)
        throw Error::standard(err::ObjectNotSet);
    const QString operatore = statoLibreria().operatore;
    viste->setFilter(QStringLiteral("codiceoperatore='%1' and preferito<>0 and codicericerca='%2'")
                         .arg(sqlTesto(operatore), sqlTesto(vista_)));
    // Stays false both when the operator has no preferred view and when the personal layout fails
    // to load, so the base layout follows in either case.
    bool caricata = false;
    if (!viste->isEOF())
        caricata = ImpostaVistaPersonalizzata1(sys::nullVuoto(viste->value(QStringLiteral("NomeVista"))),
                                               Apparecchi);
    if (!caricata)
        ImpostaVista1(Apparecchi);
}

// Name and file are set first because LoadLayout takes no arguments. The permissions come after
// it, so they hold whatever the layout brought; if loading raises, they are not reached.
void FrmInsContatori::caricaLayout(ui::DataGrid* griglia, const QString& nome, const QString& file) {
    griglia->setLayoutName(nome);
    griglia->setLayoutFileName(file);
    griglia->LoadLayout();
    griglia->setAllowAddNew(false);
    griglia->setAllowDelete(false);
    griglia->setAllowUpdate(true);
    griglia->setEnabled(true);
}

void FrmInsContatori::ImpostaVista1(ui::DataGrid* griglia) {
    try {
        // The path is joined without a separator, so Percorso has to end in one; the view code
        // gives parametri/InsContatori.grx below it.
        caricaLayout(griglia, vista_,
                     app().Percorso() + QStringLiteral("parametri/") + vista_ + QStringLiteral(".grx"));
    } catch (const std::exception&) {
        // Without its base layout the grid shows the list's own columns.
    }
}

bool FrmInsContatori::ImpostaVistaPersonalizzata1(const QString& nomeVista, ui::DataGrid* griglia) {
    if (nomeVista.compare(QLatin1String("Base:"), Qt::CaseInsensitive) == 0) {
        ImpostaVista1(griglia);
        // True even if the base layout failed, since ImpostaVista1 swallows its errors; the caller
        // then does not try the same layout twice.
        return true;
    }
    try {
        app::ApplicazioneInterface& a = app();
        // The file name joins operator code and view name: operator 07 with the view Mia reads
        // pers/07Mia.grx.
        caricaLayout(griglia, a.User() + nomeVista,
                     a.Percorso() + QStringLiteral("pers/") + statoLibreria().operatore + nomeVista +
                         QStringLiteral(".grx"));
        return true;
    } catch (const std::exception& e) {
        ui::msgBoxFrom(valori_.libreria,
                       QStringLiteral("Errore nella funzione visualizza layout personalizzato\r") +
                           numeroEDescrizione(comeErrore(e), QStringLiteral(" - ")),
                       ui::Information, QStringLiteral("Errore"));
        return false;
    }
}

void FrmInsContatori::pulsante(const QString& chiave) {
    // Lowered once here, because sposta receives this form and compares it exactly. An unknown key
    // does nothing.
    const QString k = chiave.toLower();
    if (k == QLatin1String("nuovo"))
        Nuovo();
    else if (k == QLatin1String("salva"))
        SalvaContatori();
    else if (k == QLatin1String("annulla"))
        Annulla();
    else if (k == QLatin1String("primo") || k == QLatin1String("indietro") || k == QLatin1String("avanti") ||
             k == QLatin1String("ultimo"))
        sposta(k);
    else if (k == QLatin1String("chiudi"))
        close();
}

void FrmInsContatori::Nuovo() {
    inModifica_ = true;
    abilita();
    // Must run before the binding below, since it puts a new recordset into lista_; the data
    // control would otherwise keep the previous list.
    CaricaGriglia();
    DbApparecchi->setRecordset(lista_);
    Apparecchi->setDataSource(DbApparecchi);
    Apparecchi->viewport()->update();
    // Comes last because the columns are looked up by name in the grid, which has to have its new
    // source by then.
    BloccaColonne(*Apparecchi, colonneBloccate_);
}

void FrmInsContatori::CaricaGriglia() {
    const auto mostra = [this](const std::exception& e) {
        ui::msgBoxFrom(valori_.libreria, numeroEDescrizione(comeErrore(e), QStringLiteral(" - ")),
                       ui::OkOnly);
    };
    app::ApplicazioneInterface* a = valori_.app();
    if (!a) {
        mostra(Error::standard(err::ObjectNotSet));
        return;
    }
    lista_ = a->OpenRecordSetBatch(QStringLiteral("select * from TempCaricoDati order by ordine"));
    if (!lista_)
        return;
    const app::RecordsetPtr macchine = a->OpenRecordSet(queryApparecchi(txtData->date()));
    if (!macchine)
        return;
    // The columns are found once by name; the rows are read by position, without moving either cursor
    // through its signals.
    struct Copia {
        // Field positions: verso in the work list, da in the machine query.
        int verso, da;
        bool zero; // a missing reading gives 0
    };
    QList<Copia> copie;
    qint64 righe = 0;
    try {
        // With no active machine the list stays as opened, and no message appears.
        if (macchine->isEOF())
            return;
        const auto campo = [](data::Recordset& rs, const char* nome) {
            return rs.Fields(QString::fromLatin1(nome)).index();
        };
        // Pairs each work-list column with its source in the query. Only the two meters turn Null
        // into 0: a machine without a reading shows 0 and 0, while a Null internal code is copied
        // as Null.
        const std::tuple<const char*, const char*, bool> colonne[] = {
            {"Apparecchio", "NomeScheda", false}, {"CodiceInterno", "CodiceInterno", false},
            {"Ordine", "OrdineIncasso", false},   {"CodiceAAMS", "CodiceAAMS", false},
            {"LinkScheda", "idScheda", false},    {"LinkApparecchio", "idApparecchio", false},
            {"ContatoreIn", "LetturaIn", true},   {"ContatoreOut", "LetturaOut", true}};
        // Resolved outside the row loop, so a missing column gives one message and not one per
        // machine.
        for (const auto& [verso, da, zero] : colonne)
            copie << Copia{campo(*lista_, verso), campo(*macchine, da), zero};
        righe = macchine->RecordCount();
    } catch (const std::exception& e) {
        mostra(e);
        return;
    }
    for (qint64 r = 0; r < righe; ++r) {
        try {
            lista_->AddNew();
            for (const Copia& c : copie) {
                const QVariant v = macchine->valueAt(r, c.da);
                lista_->Fields(c.verso).setValue(c.zero ? sys::nullZero(v) : v);
            }
            lista_->Update();
        } catch (const std::exception& e) {
            mostra(e);
            try {
                // Drops the half-filled row so that the next machine starts with a fresh AddNew.
                // The cancel may raise in its turn when no row was begun; that is ignored, and the
                // loop goes on.
                lista_->CancelUpdate();
            } catch (const std::exception&) {
            }
        }
    }
}

void FrmInsContatori::confermaCella() {
    QWidget* cella = QApplication::focusWidget();
    // The focus may already have moved out of the grid, to a toolbar button for example. An editor
    // is then recognised as a visible line edit inside the viewport.
    if (!cella || !Apparecchi->viewport()->isAncestorOf(cella)) {
        cella = nullptr;
        for (QLineEdit* e : Apparecchi->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                cella = e;
    }
    if (!cella)
        return;
    // The focus can sit on a part inside the editor, while the view knows the editor as the
    // viewport's direct child. The climb ends because the widget is known to lie below the
    // viewport.
    while (cella->parentWidget() != Apparecchi->viewport())
        cella = cella->parentWidget();
    // Both slots are protected in Qt's item views, so they are called by name. The direct
    // connection finishes them before the list is read, and the commit precedes the close, which
    // would otherwise drop the typed value.
    QMetaObject::invokeMethod(Apparecchi, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, cella));
    QMetaObject::invokeMethod(Apparecchi, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget*, cella),
                              Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
}

void FrmInsContatori::SalvaContatori() {
    confermaCella();
    try {
        // The date is read from the box at this moment and applies to every row, also when it was
        // changed after the list was filled.
        SalvaLista(app(), lista_.get(), txtData->date(), codLocale_);
    } catch (const std::exception& e) {
        ui::msgBoxFrom(valori_.libreria,
                       QStringLiteral("Errore durante il salvataggio!\r") +
                           numeroEDescrizione(comeErrore(e), QStringLiteral(" - ")),
                       ui::Critical, QStringLiteral("errore Salvataggio"));
        // Edit mode stays on after a failure, so the typed values remain and saving can be tried
        // again.
        return;
    }
    inModifica_ = false;
    abilita();
}

void FrmInsContatori::Annulla() {
    if (!inModifica_)
        return;
    // No is the default button, and any answer but Yes keeps editing. Confirming only leaves edit
    // mode: lista_ keeps its rows until the next Nuovo replaces it.
    if (ui::msgBoxFrom(valori_.libreria, QStringLiteral("Confermi l'annullamento delle modifiche?"),
                       ui::YesNo | ui::Information | ui::DefaultButton2,
                       QStringLiteral("Richiesta")) != ui::Yes)
        return;
    inModifica_ = false;
    abilita();
}

void FrmInsContatori::sposta(const QString& chiave) {
    try {
        if (!lista_)
            return;
        if (chiave == QLatin1String("primo")) {
            lista_->MoveFirst();
        } else if (chiave == QLatin1String("ultimo")) {
            lista_->MoveLast();
        } else if (chiave == QLatin1String("indietro")) {
            lista_->MovePrevious();
            // A step before the first row is taken back at once, so the cursor rests on a row; the
            // step past the last row is handled likewise.
            if (lista_->isBOF())
                lista_->MoveFirst();
        } else {
            lista_->MoveNext();
            if (lista_->isEOF())
                lista_->MoveLast();
        }
    } catch (const std::exception&) {
        // An empty list is no error to the operator.
    }
}

void FrmInsContatori::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The layout constants are twips while Qt reports pixels, so the sums are done in twips and
    // converted when a geometry is set.
    const int larghezza = width() * ui::TwipsPerPixel;
    const int altezza = height() * ui::TwipsPerPixel;
    BarraBase->setGeometry(0, 0, width(), ui::pixels(450));
    const int barraStato = StatusBar->sizeHint().height();
    StatusBar->setGeometry(0, height() - barraStato, width(), barraStato);
    // A window narrower than both margins gives 0 here, not a negative width.
    const int interna = std::max(0, larghezza - 2 * Margine);
    Frame1->resize(ui::pixels(interna), Frame1->height());
    Label1->resize(ui::pixels(interna), Label1->height());
    DbApparecchi->setGeometry(ui::pixels(Margine, altezza - 2 * AltezzaControllo, interna, AltezzaControllo));
    // For a height of 7200 and a status bar of 300 twips this is 7200 - 1740 - 300 - 330 - 150 =
    // 4680: the grid ends at 6420 and the navigation bar starts at 6540. A result of 0 or less
    // leaves the grid's geometry as it was.
    const int griglia = altezza - 1740 - barraStato * ui::TwipsPerPixel - AltezzaControllo - 150;
    if (griglia > 0)
        Apparecchi->setGeometry(ui::pixels(Margine, 1740, interna, griglia));
}

} // namespace tiv::contatori
