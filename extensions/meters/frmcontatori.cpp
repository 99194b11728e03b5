/*
 * Builds the record form of the meter readings on top of FormRecord and adds a filter bar by code
 * and date range. The field tables drive the constructor, which lays three tabs out on grids and
 * then looks up by name the controls it needs later. mostraFrmContatori keeps a single form open
 * and calls Carica once on a new one, to set the filter dates and the look-up boxes before
 * Form_Load. From then on eventFilter and the filter button lead to FiltraContatori, which
 * replaces the recordset and refreshes the display. chiudiFrmContatori closes the form or detaches
 * it from its menu.
 */
#include "extensions/meters/frmcontatori.h"

#include "extensions/meters/stato.h"
#include "platform/com/dispatch.h"
#include "platform/com/objects.h"
#include "platform/data/recordset.h"
#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "platform/sys/runtime.h"
#include "platform/ui/messages.h"
#include "platform/ui/sidebar.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/twips.h"
#include "toolkit/extension/moduloform.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

namespace tiv::contatori {

namespace {

// Both the first list of the form and the one that returns when the filter is switched off.
const QString TuttiILetture = QStringLiteral("select * from Contatori order by DataContatore desc");
constexpr short RigheVeloci = 100;

// A bound control of a tab: its name, its caption and its tag.
struct Campo {
    // The start of nome decides which control the constructor makes: "cmb" in either case gives a
    // combo box, "txe" a look-up box, the rest a line edit. With an empty tag the property is not
    // set.
    const char* nome;
    const char* etichetta;
    const char* tag;
};

// The order is the layout, three fields to a row: the fifth entry, txtCodConcessionario, stands
// second in the second row. Moving or inserting an entry shifts those after it.
constexpr Campo DatiContatori[] = {
    {"txtCodiceAAMS", "Codice AAMS", "obbligatorio"},
    {"cmbcodCausale", "Causale Contatore", "obbligatorio"},
    {"CmbTipoContatore", "Tipo di lettura Contatore", "obbligatorio"},
    {"txtCodiceProvv", "Codice Temporaneo", ""},
    {"txtCodConcessionario", "Codice Concessionario", ""},
    {"txtCodEsercente", "Codice Esercente", "required"},
    {"txtDenominazione", "Denominazione (su file importato)", "required"},
    {"txtDataContatore", "Data Contatore", "obbligatorio"},
    {"txtCnTotIn", "Contatore IN", "obbligatorio"},
    {"txtCnTotOUT", "Contatore OUT", "obbligatorio"},
    {"txtStato", "Stato", ""},
    {"txeCodLocale", "Locale", "required"},
    {"txtRetNum", "RetNum", ""},
    {"txtTipoContratto", "Tipo Contratto", ""},
    {"txtNomeFile", "Nome File Importato", "required"},
};

// Four to a row, so the 23 fields take five full rows and one of three, whose top is 480 + 5 * 660
// = 3780 twips.
constexpr Campo AltriDati[] = {
    {"txtCodPda", "Codice PDA", ""},
    {"txtDataLetturaTelematica", "Data Contatore Telematica", ""},
    {"txtCNTotInTelematica", "Contatore IN", ""},
    {"txtcnTotOutTelematica", "Contatore OUT", ""},
    {"txtTipologia", "Tipologia", ""},
    {"txtModello", "Modello", ""},
    {"txtCodiceModello", "Codice Modello", ""},
    {"txtDataAttivazione", "Data Attivazione", ""},
    {"txtNullaosta", "Nullaosta", ""},
    {"txtDataNullaosta", "Data Nullaosta", ""},
    {"txtUltimaMovimentazione", "Ultima Movimentazione", ""},
    {"txtInizioBlocco", "Inizio Blocco", ""},
    {"txtFineBlocco", "Fine Blocco", ""},
    {"txtCNTINMov", "C. Tot IN Movimento", ""},
    {"txtCNTOTMov", "C. Tot OUT Movimento", ""},
    {"txtVeseEsercizio", "Vese esercizio", ""},
    {"txtPartitaIva", "Partita Iva Locale", ""},
    {"txtTipoLocale", "Tipo Locale", ""},
    {"txtIndirizzo", "Indirizzo", ""},
    {"txtTelefono", "Telefono", ""},
    {"txtCap", "Cap", ""},
    {"txtComune", "Comune", ""},
    {"txtProvincia", "Provincia", ""},
};

constexpr Campo Informazioni[] = {
    {"txtMancataLettura", "Numero giorni mancata lettura", ""},
    {"txtPercPagParziale", "Percentuale di pagamento sui parziali (7 gg)", ""},
    {"txtPercPagGlobale", "Percentuale di pagamento sui globali", ""},
};

// The date boxes that ControllaData rewrites when they lose the focus (txtDataNullaosta is not one).
constexpr const char* CaselleData[] = {"txtDataContatore",         "txtDataAttivazione",
                                       "txtDataLetturaTelematica", "txtUltimaMovimentazione",
                                       "txtInizioBlocco",          "txtFineBlocco"};

// How the fields of a tab stand: columns, their width, the first top and the step, in twips on the page.
struct Griglia {
    // The grids are initialised by position, as in {3, 2520, 240, 900, 720}, so the order of these
    // members matters.
    int colonne, larghezza, sinistra, primo, passo;
};

toolkit::recordform::DefinizioneForm definizione() {
    toolkit::recordform::DefinizioneForm d;
    d.nome = QStringLiteral("FrmContatori");
    d.didascalia = QStringLiteral("..:: Contatori ::..");
    d.schedaTab = QStringLiteral("Dati Contatori");
    d.dimensioni = {11580, 7455};
    d.posizioneTab = {120, 960, 8415, 5280};
    d.posizioneBarra = {8640, 960, 2820, 5880};
    // On the side bar.
    d.posizioneId = {120, 4440, 2580, 255};
    d.posizioneAnnulla = {120, 4800, 2580, 375};
    // On the window, under the tabs.
    d.posizioneTastiera = {120, 6300, 555, 555};
    d.nomeTastiera = QStringLiteral("CmmTastiera");
    d.tastieraSulForm = true;
    d.comandiInBarra = true;
    d.tabella = QStringLiteral("Contatori");
    d.queryTutte = TuttiILetture;
    d.righeVeloci = RigheVeloci;
    d.ordineRiapertura = QStringLiteral("DataContatore desc");
    d.titoloRegistro = QStringLiteral("Contatori");
    d.didascaliaRicerca = QStringLiteral("Contatori");
    d.parolaPosizione = QStringLiteral("Banca ");
    d.stile = toolkit::recordform::StileLegame::Contatori;
    return d;
}

// A filter box's date, read strictly as day/month/year.
std::optional<QDate> dataDelFiltro(const QString& testo) {
    // Takes one or two digits for day and month but exactly four for the year: 1/2/2024 passes,
    // 01/02/24 does not.
    static const QRegularExpression forma(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const QRegularExpressionMatch m = forma.match(testo.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    // The pattern alone would accept 31/02/2024; QDate finds that it is no real day, and the
    // result is nullopt.
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

// Month first, between number signs: 5 March 2024 becomes #03-05-2024#.
QString letterale(QDate d) {
    return u'#' + d.toString(QStringLiteral("MM-dd-yyyy")) + u'#';
}

// The one open form. The QPointer turns null by itself when the form is destroyed, so a closed
// form is not reached through it.
QPointer<FrmContatori>& aperto() {
    static QPointer<FrmContatori> form;
    return form;
}

} // namespace

// The base class is built first from definizione(), so the tab control, its first page and the
// side bar already exist when this body adds to them.
FrmContatori::FrmContatori(toolkit::ValoriEstensione& valori, QWidget* parent)
    : FormRecord(valori, definizione(), parent) {
    BarraBase2 = new ui::ToolBar(this);
    BarraBase2->setObjectName(QStringLiteral("BarraBase2"));
    BarraBase2->setGeometry(ui::pixels(0, 450, 1080, 480));
    BarraBase2->addButton(QStringLiteral("Filtro"), ui::ToolBar::Kind::Plain,
                          QStringLiteral("Attiva Filtro"));
    connect(BarraBase2, &ui::ToolBar::ButtonClick, this, [this](int, const QString&) { BarraBase2_Click(); });
    if (QToolButton* filtro = BarraBase2->buttonWidget(1)) {
        filtro->setText(QStringLiteral("Filtro"));
        filtro->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }

    PicFiltro = new QWidget(this);
    PicFiltro->setObjectName(QStringLiteral("PicFiltro"));
    PicFiltro->setGeometry(ui::pixels(1200, 450, 7335, 480));
    // One counter serves the filter bar and the three tabs, which keeps the label names distinct:
    // the filter captions take Label(0) to Label(2), the title of the first page Label(3).
    int etichette = 0;
    const auto etichetta = [&](QWidget* su, const char* testo, QRect posto) {
        auto* l = new QLabel(QString::fromUtf8(testo), su);
        l->setObjectName(QStringLiteral("Label(%1)").arg(etichette++));
        l->setGeometry(ui::pixels(posto.x(), posto.y(), posto.width(), posto.height()));
        return l;
    };
    // The box starts 1080 twips right of its caption's left edge, 60 past the caption's width of
    // 1020: for the left edge 3060 that is 4140.
    const auto casellaFiltro = [&](const char* nome, const char* testo, int sinistra, int larghezza) {
        etichetta(PicFiltro, testo, {sinistra, 120, 1020, 255});
        auto* t = new QLineEdit(PicFiltro);
        t->setObjectName(QString::fromLatin1(nome));
        t->setGeometry(ui::pixels(sinistra + 1080, 90, larghezza, 300));
        return t;
    };
    tttCodiceAAMS = casellaFiltro("tttCodiceAAMS", "Codice AAMS", 60, 1800);
    tttDallaData = casellaFiltro("tttDallaData", "Dalla Data", 3060, 1200);
    tttAllaData = casellaFiltro("tttAllaData", "Alla Data", 5400, 1200);
    // A hidden panel means that the filter is off: azzeraFiltroRicerca and BarraBase2_Click both
    // read this state, and there is no separate flag.
    PicFiltro->hide();

    QWidget* primaPagina = pagina();
    auto* titolo = etichetta(primaPagina, "Dati Contatore", {840, 120, 4000, 360});
    QFont grassetto = titolo->font();
    grassetto.setPointSize(12);
    grassetto.setBold(true);
    grassetto.setUnderline(true);
    titolo->setFont(grassetto);
    auto* figura = new QLabel(primaPagina);
    figura->setObjectName(QStringLiteral("Image1"));
    figura->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    figura->setGeometry(ui::pixels(240, 60, 480, 480));

    // Made without a parent, because addTab puts the page under the tab control, which then owns
    // it.
    auto* altri = new QWidget;
    altri->setObjectName(QStringLiteral("Pagina2"));
    Tab1->addTab(altri, QStringLiteral("Altri Dati"));
    auto* informazioni = new QWidget;
    informazioni->setObjectName(QStringLiteral("Pagina3"));
    Tab1->addTab(informazioni, QStringLiteral("Informazioni"));

    // Places the fields of one table on a page, row by row, each with a small caption 255 twips
    // above it.
    const auto campi = [&](QWidget* su, const auto& elenco, Griglia g) {
        int i = 0;
        for (const Campo& c : elenco) {
            // On the first tab the fifth field has i = 4, so column 1 and row 1: left 240 + 2640 =
            // 2880, top 900 + 720 = 1620.
            const int sinistra = g.sinistra + (i % g.colonne) * (g.larghezza + 120);
            const int top = g.primo + (i / g.colonne) * g.passo;
            ++i;
            QLabel* l = etichetta(su, c.etichetta, {sinistra, top - 255, g.larghezza + 100, 240});
            QFont piccolo = l->font();
            piccolo.setPointSizeF(7.5);
            l->setFont(piccolo);
            const QString nome = QString::fromLatin1(c.nome);
            QWidget* w = nullptr;
            // Case is ignored here because the table holds both cmbcodCausale and
            // CmbTipoContatore.
            if (nome.startsWith(QLatin1String("cmb"), Qt::CaseInsensitive)) {
                auto* combo = new QComboBox(su);
                combo->setEditable(false);
                w = combo;
            } else if (nome.startsWith(QLatin1String("txe"))) {
                // The venue look-up box, made by its class name as the system places it.
                std::unique_ptr<QObject> oggetto(
                    com::createObject(QStringLiteral("txtTivRicerca.TivRicerca")));
                // Until the cast has succeeded the object belongs to oggetto, so the throw
                // destroys an object that is no widget.
                w = qobject_cast<QWidget*>(oggetto.get());
                if (!w)
                    throw Error::standard(err::ObjectNotSet);
                // The page takes over the ownership through setParent on the next line; without
                // the release the box would be deleted at the end of this branch.
                oggetto.release();
                w->setParent(su);
                // Set by name, since the box is known here only as a QWidget. The query leaves out
                // venues whose sospeso is not 0.
                const std::pair<const char*, QVariant> proprieta[] = {
                    {"Query", QStringLiteral("select * from Anagraficalocali where sospeso=0")},
                    {"Visualizza", QStringLiteral("Insegna,citta")},
                    {"NomeVista", QStringLiteral("AnagLocali")},
                    {"Modulo", QStringLiteral("AnagLocali")},
                    {"CampoRicerca", QStringLiteral("codLocale")},
                    {"Alignment", false}};
                for (const auto& [p, v] : proprieta)
                    com::setProperty(w, QString::fromLatin1(p), v);
            } else {
                w = new QLineEdit(su);
            }
            // The lookups by name that follow the three tabs depend on this, so a renamed table
            // entry must be renamed there too.
            w->setObjectName(nome);
            w->setGeometry(ui::pixels(sinistra, top, g.larghezza, 300));
            if (*c.tag)
                w->setProperty(toolkit::ProprietaTag, QString::fromLatin1(c.tag));
        }
    };
    campi(primaPagina, DatiContatori, {3, 2520, 240, 900, 720});
    campi(altri, AltriDati, {4, 1920, 120, 480, 660});
    campi(informazioni, Informazioni, {1, 4500, 240, 480, 660});

    // These lookups must come after the tabs are filled; earlier they would give null pointers,
    // which caricaCombo, primoControllo and the filter button use later.
    txtCodiceAAMS_ = findChild<QLineEdit*>(QStringLiteral("txtCodiceAAMS"));
    cmbcodCausale_ = findChild<QComboBox*>(QStringLiteral("cmbcodCausale"));
    CmbTipoContatore_ = findChild<QComboBox*>(QStringLiteral("CmbTipoContatore"));
    // eventFilter checks against this list to know which boxes hold dates.
    for (const char* nome : CaselleData)
        caselleData_ << findChild<QLineEdit*>(QString::fromLatin1(nome));

    // On the side bar, 105 twips below the cancel button, which ends at 4800 + 375 = 5175.
    CmdChiudi = new QPushButton(QStringLiteral("Chiudi"), MenuBar);
    CmdChiudi->setObjectName(QStringLiteral("CmdChiudi"));
    CmdChiudi->setGeometry(ui::pixels(120, 5280, 2580, 375));
    connect(CmdChiudi, &QPushButton::clicked, this, &QWidget::close);
    EtiId->raise();
    CmAnnulla->raise();
}

// Prepares what Form_Load does not receive otherwise: the filter dates and the application of the
// look-up boxes. An Error on the way is shown, and Form_Load runs all the same.
void FrmContatori::Carica() {
    try {
        Tab1->setCurrentIndex(0);
        app::ApplicazioneInterface& a = app();
        const QString competenza = a.Data();
        const std::optional<QDateTime> data = sys::parseDateText(competenza);
        // When the application's date cannot be parsed, today takes its place. The filter then
        // spans from the first of January of that year to that day.
        const QDate giorno = data ? data->date() : QDate::currentDate();
        tttDallaData->setText(QStringLiteral("01/01/") + QString::number(giorno.year()));
        tttAllaData->setText(sys::shortDate(giorno));
        InizializzaTxe();
    } catch (const Error& e) {
        ui::msgBoxFrom(QString::fromLatin1(Libreria),
                       QStringLiteral("Si è verificato un errore durante l'apertura del recordset\r") +
                           QString::number(e.number()) + QStringLiteral(" - ") + e.description(),
                       ui::Critical);
    }
    Form_Load();
}

// Hands the application object to the look-up boxes. The prefix picks the candidates, and
// hasMember passes over a widget that has no such member to call.
void FrmContatori::InizializzaTxe() {
    QObject* applicazione = valori().Applicazione.data();
    for (QWidget* w : findChildren<QWidget*>())
        if (toolkit::haPrefisso(w, QLatin1StringView("txe")) &&
            com::hasMember(w, QStringLiteral("Applicazione")))
            com::call(w, QStringLiteral("Applicazione"), {QVariant::fromValue(applicazione)});
}

// Fills the two combo boxes from their own tables; if no recordset comes back, that combo box is
// left as it is and the other is still tried.
void FrmContatori::caricaCombo() {
    app::ApplicazioneInterface& a = app();
    const std::pair<const char*, QComboBox*> elenchi[] = {
        {"select * from ContatoriCausale", cmbcodCausale_},
        {"select * from ContatoriLettura", CmbTipoContatore_},
    };
    for (const auto& [query, combo] : elenchi)
        if (const auto rs = a.OpenRecordSetMenu(QString::fromLatin1(query)))
            toolkit::RiempiCombo(*rs, QStringLiteral("Tipo"), combo);
}

QWidget* FrmContatori::primoControllo() {
    return txtCodiceAAMS_;
}

// True while the filter panel is hidden, that is, while no filter is in force.
bool FrmContatori::azzeraFiltroRicerca() const {
    return PicFiltro->isHidden();
}

// Replaces the rows of the form with those that match the three filter boxes. It runs when a
// filter box loses the focus, on Enter in the code box and when the panel opens.
void FrmContatori::FiltraContatori() {
    // The setFocus() below can take the focus from another filter box, whose FocusOut leads
    // eventFilter back here; the flag ends that second call at once.
    if (filtroInCorso_)
        return;
    filtroInCorso_ = true;
    // Clears the flag on every way out, the early returns and exceptions included; a flag left set
    // would switch the filter off for the life of the form.
    const auto fine = qScopeGuard([this] { filtroInCorso_ = false; });
    std::optional<QDate> estremi[2];
    QLineEdit* caselle[2] = {tttDallaData, tttAllaData};
    // The first date that cannot be read stops the run: the operator gets the message and the
    // focus in that box, and the rows on show stay as they are.
    for (int i = 0; i < 2; ++i) {
        estremi[i] = dataDelFiltro(caselle[i]->text());
        if (!estremi[i]) {
            ui::msgBoxFrom(QString::fromLatin1(Libreria),
                           QStringLiteral("Inserire una data valida (gg/mm/aaaa)."), ui::Exclamation,
                           QString::fromLatin1(Libreria));
            caselle[i]->setFocus();
            return;
        }
    }
    // The last day counts whole: a reading stored with a time on it is among the rows.
    const QString query = QStringLiteral("select * from Contatori where CodiceAAMS like '%") +
                          sys::quoteSql(tttCodiceAAMS->text()) + QStringLiteral("%' and DataContatore >= ") +
                          letterale(*estremi[0]) + QStringLiteral(" and DataContatore < ") +
                          letterale(estremi[1]->addDays(1)) + QStringLiteral(" order by DataContatore desc");
    // With 01/01/2024 and 15/03/2024 the bounds are >= #01-01-2024# and < #03-16-2024#. If opening
    // fails, sostituisciRecordset is not reached and the display is not refreshed.
    try {
        sostituisciRecordset(app().OpenRecordSet(query));
    } catch (const Error& e) {
        ui::msgBoxFrom(QString::fromLatin1(Libreria),
                       QString::number(e.number()) + QStringLiteral(" - ") + e.description(), ui::Critical);
        return;
    }
    AggiornaVideo();
}

// Switches the filter on and off by showing or hiding its panel.
void FrmContatori::BarraBase2_Click() {
    PicFiltro->setVisible(PicFiltro->isHidden());
    if (PicFiltro->isVisible()) {
        // The code box is empty when the panel opens after a normal closing, so the filter starts
        // from the code of the record on show. If that is empty too, the pattern is '%%' and the
        // dates do the narrowing.
        if (tttCodiceAAMS->text().isEmpty()) {
            tttCodiceAAMS->setText(txtCodiceAAMS_->text());
            FiltraContatori();
        }
        return;
    }
    // Switching off brings back the full list, opened asynchronously with the same row count as in
    // definizione().
    try {
        sostituisciRecordset(app().OpenRecordSetAsync(TuttiILetture, RigheVeloci));
    } catch (const Error& e) {
        ui::msgBoxFrom(QString::fromLatin1(Libreria),
                       QString::number(e.number()) + QStringLiteral(" - ") + e.description(), ui::Critical);
    }
    // Cleared even after a failed reopening, so that the next opening of the panel again takes the
    // code of the current record.
    tttCodiceAAMS->clear();
    AggiornaVideo();
}

// Watches the line edits of this form for two things: leaving a box, which applies the filter or
// checks a date, and Enter in the code box.
bool FrmContatori::eventFilter(QObject* oggetto, QEvent* evento) {
    auto* casella = qobject_cast<QLineEdit*>(oggetto);
    // Line edits of other windows go straight on to the base class.
    if (casella && casella->window() == this) {
        const bool filtro = casella == tttCodiceAAMS || casella == tttDallaData || casella == tttAllaData;
        if (evento->type() == QEvent::FocusOut) {
            // A message box or a menu taking the focus is no leaving of the box.
            const Qt::FocusReason perche = static_cast<QFocusEvent*>(evento)->reason();
            if (perche != Qt::ActiveWindowFocusReason && perche != Qt::PopupFocusReason) {
                // The filter boxes are not in caselleData_, so with the panel hidden their loss of
                // focus does nothing here.
                if (filtro && PicFiltro->isVisible())
                    FiltraContatori();
                else if (caselleData_.contains(casella))
                    toolkit::ControllaData(casella, valori());
            }
        } else if (filtro && casella == tttCodiceAAMS && evento->type() == QEvent::KeyPress) {
            const int tasto = static_cast<QKeyEvent*>(evento)->key();
            if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter) {
                FiltraContatori();
                // The key is swallowed, so neither the box nor the window acts on Enter a second
                // time.
                return true;
            }
        }
    }
    // FocusOut comes through here as well, even after the work above, so the base class and the
    // box still handle it.
    return FormRecord::eventFilter(oggetto, evento);
}

// Opens the form or brings the one already open to the front, in which case its record and filter
// are left alone and it keeps its present parent.
QWidget* mostraFrmContatori(toolkit::ValoriEstensione& valori, QWidget* menu) {
    QPointer<FrmContatori>& form = aperto();
    if (!form) {
        auto* nuovo = new FrmContatori(valori);
        // A window of the menu, so that it stays usable over a modal menu.
        nuovo->setParent(menu, nuovo->windowFlags() | Qt::Window);
        // Closing destroys the form, which empties aperto(), and the next call builds and loads a
        // new one.
        nuovo->setAttribute(Qt::WA_DeleteOnClose);
        // Stored before Carica, whose message box runs an event loop: a call arriving meanwhile
        // finds this form and builds no second one.
        form = nuovo;
        nuovo->Carica();
    }
    // Needed for a new form in particular, since setParent leaves a widget hidden.
    form->show();
    form->raise();
    form->activateWindow();
    return form;
}

// True when no form is open or it has closed, false when it refused to close and stays open.
bool chiudiFrmContatori(QWidget* menu) {
    FrmContatori* form = aperto();
    if (!form || form->close())
        return true;
    // The operator kept the edit: the form outlives the menu, as a window of its own.
    if (form->parentWidget() == menu) {
        // As a child it would be destroyed together with the menu, and the unsaved edit with it.
        // Changing the parent hides the form, hence the show() after it.
        form->setParent(nullptr, form->windowFlags() | Qt::Window);
        form->show();
    }
    return false;
}

} // namespace tiv::contatori
