/*
 * Drives a record window: toolbar, tab page, status line and, unless the form is essential, a side
 * bar, all around one recordset cursor. Loading opens the recordset from the extension values.
 * AggiornaVideo copies the current row into the controls, whose object names carry a prefix and a
 * column, and SalvaRecord copies them back. The flag InModifica separates browsing from editing;
 * the edit operations set it and then call abilita so that the controls follow. Toolbar clicks
 * arrive through pulsante and keys through an application-wide event filter, and both lead to the
 * same operations.
 */
#include "toolkit/recordform/formrecord.h"
#include "toolkit/recordform/linkrapidi.h"

#include "platform/com/dispatch.h"
#include "platform/com/objects.h"
#include "platform/data/recordset.h"
#include "platform/sys/error.h"
#include "platform/sys/process.h"
#include "platform/sys/runtime.h"
#include "platform/ui/messages.h"
#include "platform/ui/sidebar.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/twips.h"
#include "toolkit/extension/finestre.h"
#include "toolkit/extension/moduloform.h"
#include "toolkit/recordform/frmstampa.h"
#include "toolkit/recordform/legame.h"
#include "toolkit/recordform/modulorecord.h"
#include "toolkit/recordform/tasti.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

#include <optional>

namespace tiv::toolkit::recordform {

namespace {

using RecordsetPtr = std::shared_ptr<data::Recordset>;

// The recordset of each form kind of the library. Never destroyed: recordsets may outlive the
// application's connections at exit.
RecordsetPtr& recordsetDelForm(const ValoriEstensione& valori, const QString& form) {
    static auto* tenuti = new QHash<QString, RecordsetPtr>;
    // The lookup creates an empty pointer for a form not seen before. The reference points into
    // the hash, so an insertion for another form can invalidate it.
    return (*tenuti)[valori.libreria.toLower() + u'/' + form.toLower()];
}

QString numeroEDescrizione(const Error& e) {
    return QString::number(e.number()) + QStringLiteral(" - ") + e.description();
}

// The column of the recordset with that name (case ignored), "" when it has none.
QString colonnaDi(const data::Recordset& rs, const QString& nome) {
    // Returns the recordset's own spelling and not the caller's, so a result that goes into SQL is
    // the name of a real column.
    for (const QString& c : rs.fieldNames())
        if (c.compare(nome, Qt::CaseInsensitive) == 0)
            return c;
    return {};
}

bool stessoPrefisso(const QString& prefisso, const char* p) {
    return prefisso.compare(QLatin1StringView(p), Qt::CaseInsensitive) == 0;
}

// Whether the key acts in this mode; such a key never reaches the control with the focus.
bool tastoDelForm(int tasto, bool inModifica) {
    if (tasto == Qt::Key_Escape)
        return true;
    // While editing, Insert, Delete and F2 stay with the focused control, because the user needs
    // them to edit text. F12 is taken only then.
    if (inModifica)
        return tasto == Qt::Key_F12;
    return tasto == Qt::Key_Insert || tasto == Qt::Key_Delete || tasto == Qt::Key_F2;
}

// A text box of the machine-style refresh: the value as text; a date column takes at most 10 characters.
void mostraTesto(QLineEdit* t, const QString& prefisso, const data::Field& campo) {
    t->setText(testoDelValore(campo.value()));
    // Setting the limit also cuts the text already in the box, so a longer date text keeps its
    // first 10 characters.
    if (stessoPrefisso(prefisso, "txt") && tipoData(campo.type()) && campo.definedSize() <= 256)
        t->setMaxLength(10);
}

// A text box of the zone-style refresh. txc: the value as text and as background colour, a Null empties
// the text and leaves the background; a date column takes at most 10 characters. txt: the value as text,
// a text column's box at most the column's defined size, a date column's 10 characters.
void mostraTestoZone(QLineEdit* t, const QString& prefisso, const data::Field& campo) {
    const QVariant valore = campo.value();
    t->setText(testoDelValore(valore));
    if (stessoPrefisso(prefisso, "txc")) {
        // The column value serves twice here: its text is shown and its numeric value becomes the
        // colour, so "255" is displayed and also used as colour 255.
        if (!sys::isNull(valore))
            impostaSfondo(t, static_cast<qint64>(sys::val(sys::nullVuoto(valore))));
        if (tipoData(campo.type()))
            t->setMaxLength(10);
        return;
    }
    // The size limits texts only: a date takes its 10 characters, a number its digits (the byte size
    // that a date or number column reports would cut what the box shows).
    if (tipoData(campo.type())) {
        t->setMaxLength(10);
        return;
    }
    // A number column counts as size 0 and so gets 32767, the normal maximum of a QLineEdit. A
    // text column of size 50 limits its box to 50 characters.
    const qint64 misura = tipoNumerico(campo.type(), true) ? 0 : campo.definedSize();
    t->setMaxLength(misura > 0 && misura < 32767 ? static_cast<int>(misura) : 32767);
}

// A text box of the meter-style refresh: the value as text; a text column's box takes at most the column's
// defined size, a date column's 10 characters, any other box no limit.
void mostraTestoContatori(QLineEdit* t, const QString& prefisso, const data::Field& campo) {
    t->setText(testoDelValore(campo.value()));
    // Boxes with another prefix keep the limit they were built with.
    if (!stessoPrefisso(prefisso, "txt"))
        return;
    const int tipo = campo.type();
    const bool testo = tipo == 129 || tipo == 130 || tipo == 200 || tipo == 201 || tipo == 202 || tipo == 203;
    const qint64 misura = campo.definedSize();
    if (tipoData(tipo))
        t->setMaxLength(10);
    else if (testo && misura > 0 && misura < 32767)
        t->setMaxLength(static_cast<int>(misura));
    else
        t->setMaxLength(32767);
}

// The item data role that marks the entry a meter-style list shows for a stored value it lacks.
constexpr int RuoloVoceAggiunta = Qt::UserRole + 1;

void togliVoceAggiunta(QComboBox* c) {
    // Runs from the end because removing an entry shifts the indexes of those after it.
    for (int i = c->count() - 1; i >= 0; --i)
        if (c->itemData(i, RuoloVoceAggiunta).toBool())
            c->removeItem(i);
}

// The text of a txe control: a text box's, or the Text of a control that has one (the look-up box).
std::optional<QString> testoTxe(QWidget* w) {
    if (auto* t = qobject_cast<QLineEdit*>(w))
        return t->text();
    if (com::hasMember(w, QStringLiteral("Text")))
        return com::getProperty(w, QStringLiteral("Text")).toString();
    // No value means that the control has no text to give, and the save then leaves its column
    // alone. An empty text is a different answer: it clears the column.
    return std::nullopt;
}

} // namespace

// The given top counts from 360 units above the page's own origin, so a top of 1360 becomes 1000
// before the conversion to pixels.
QRect sullaPagina(int left, int top, int width, int height) {
    constexpr int Intestazione = 360;
    return ui::pixels(left, top - Intestazione, width, height);
}

void impostaRicerca(QObject* ricerca, const QString& percorso) {
    using com::setProperty;
    setProperty(ricerca, QStringLiteral("CampoRicerca"), QStringLiteral("id"));
    // The folder name is appended directly, so percorso has to end with its separator.
    setProperty(ricerca, QStringLiteral("PercorsoPers"), percorso + QStringLiteral("pers\\"));
    setProperty(ricerca, QStringLiteral("Percorso"), percorso);
    for (const char* interruttore : {"StatusBar", "Toolbar", "FilterBar", "WindowsState"})
        setProperty(ricerca, QString::fromLatin1(interruttore), 1);
}

LinkRapidi& linkRapidi() {
    // One instance serves all the forms in the process. It is returned by non-const reference, so
    // a handler replaced here changes the links of every form that uses them.
    static LinkRapidi link{caricaLinkDelForm, eseguiLinkDelForm};
    return link;
}

// Builds the controls in code from the definition, whose positions and sizes ui::pixels converts
// to pixels. The order matters: the side bar has to exist before the controls that may be placed
// on it, and the page before those that sit on the tab.
FormRecord::FormRecord(ValoriEstensione& valori, DefinizioneForm definizione, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , valori_(valori)
    , def_(std::move(definizione)) {
    setObjectName(def_.nome);
    setWindowTitle(def_.didascalia);
    setFixedSize(ui::pixels(def_.dimensioni.width()), ui::pixels(def_.dimensioni.height()));

    BarraBase = creaBarraBase(this);
    BarraBase->setGeometry(0, 0, width(), ui::pixels(450));
    connect(BarraBase, &ui::ToolBar::ButtonClick, this,
            [this](int, const QString& chiave) { pulsante(chiave); });

    Tab1 = new QTabWidget(this);
    Tab1->setObjectName(QStringLiteral("Tab1"));
    pagina_ = new QWidget;
    pagina_->setObjectName(QStringLiteral("Pagina1"));
    // The page is created without a parent, and addTab gives it to the tab widget, which then owns
    // it.
    Tab1->addTab(pagina_, def_.schedaTab);
    const auto posto = [](const QRect& r) { return ui::pixels(r.x(), r.y(), r.width(), r.height()); };
    Tab1->setGeometry(posto(def_.posizioneTab));

    if (!def_.essenziale) {
        MenuBar = new ui::SideBar(this);
        MenuBar->setObjectName(QStringLiteral("MenuBar"));
        MenuBar->setGeometry(posto(def_.posizioneBarra));
    }

    // The label is more than a display: SalvaRecord reads its number to tell a new row from an
    // existing one, and the initial "0" counts as new.
    EtiId = new QLabel(QStringLiteral("0"),
                       def_.comandiInBarra && MenuBar ? static_cast<QWidget*>(MenuBar) : pagina_);
    EtiId->setObjectName(QStringLiteral("EtiId"));
    EtiId->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    EtiId->setAttribute(Qt::WA_TranslucentBackground);
    EtiId->setGeometry(posto(def_.posizioneId));
    if (MenuBar)
        connect(MenuBar, &ui::SideBar::itemClicked, this, [this](const QString& chiave) {
            // The handler and the recordset are looked up at each click, so a handler or recordset
            // replaced after construction is the one used.
            if (const auto& esegui = linkRapidi().esegui)
                esegui(chiave, EtiId, recordset());
        });

    auto* barraStato = new QStatusBar(this);
    barraStato->setObjectName(QStringLiteral("StatusBar"));
    barraStato->setSizeGripEnabled(false);
    stato_ = new QLabel(barraStato);
    stato_->setObjectName(QStringLiteral("Panel1"));
    barraStato->addWidget(stato_, 1);
    const int altezzaStato = ui::pixels(300);
    barraStato->setGeometry(0, height() - altezzaStato, width(), altezzaStato);

    // The callback clears the edit flag, and closeEvent asks for confirmation only while that flag
    // is set.
    Timer1 = new TimerChiusura(this, valori_.Applicazione.data(), [this] { valori_.InModifica = false; });
    // An essential form ends here, without cancel button, keyboard button or event filter, so its
    // keys go straight to its controls.
    if (def_.essenziale)
        return;

    // The window's cancel button, on the side bar or out of sight: ESC presses it.
    CmAnnulla = new QPushButton(QStringLiteral("Annulla"),
                                def_.comandiInBarra ? static_cast<QWidget*>(MenuBar) : this);
    CmAnnulla->setObjectName(QStringLiteral("CmAnnulla"));
    if (def_.comandiInBarra)
        CmAnnulla->setGeometry(posto(def_.posizioneAnnulla));
    else
        CmAnnulla->setGeometry(-ui::pixels(2000), -ui::pixels(2000), ui::pixels(1000), ui::pixels(300));
    // Without a focus policy the button does not take the focus from the field being edited when
    // it is clicked.
    CmAnnulla->setFocusPolicy(Qt::NoFocus);
    connect(CmAnnulla, &QPushButton::clicked, this, &FormRecord::AnnullaModifiche);

    CmdTastiera = new QPushButton(def_.tastieraSulForm ? this : pagina_);
    CmdTastiera->setObjectName(def_.nomeTastiera);
    CmdTastiera->setToolTip(QStringLiteral("Attiva Tastiera"));
    CmdTastiera->setGeometry(posto(def_.posizioneTastiera));
    CmdTastiera->setIcon(iconaStandard(QStyle::SP_DesktopIcon));
    connect(CmdTastiera, &QPushButton::clicked, this, &FormRecord::CmdTastiera_Click);

    // On the application object the filter sees a key before the focused control does, whichever
    // child that is. It also sees the keys of other windows, which eventFilter has to let through.
    qApp->installEventFilter(this);
}

FormRecord::~FormRecord() {
    qApp->removeEventFilter(this);
    // Covers a window destroyed without passing through closeEvent. After a normal close the
    // process id is already 0 and nothing happens.
    terminaTastiera();
}

// Throws when no application is set, so callers get a reference they need not test but must be
// ready for the error.
app::ApplicazioneInterface& FormRecord::app() const {
    app::ApplicazioneInterface* a = valori_.app();
    if (!a)
        throw Error::standard(err::ObjectNotSet);
    return *a;
}

data::Recordset* FormRecord::recordset() const {
    return tenuto().get();
}

QString FormRecord::testoStato() const {
    return stato_->text();
}

// Returns the holder itself, so that callers can replace the recordset through it. Unless the
// definition asks for one recordset per window, windows of the same library and form name share
// the holder, and with it the cursor.
std::shared_ptr<data::Recordset>& FormRecord::tenuto() const {
    return def_.recordsetDellaFinestra ? proprio_ : recordsetDelForm(valori_, def_.nome);
}

void FormRecord::sostituisciRecordset(std::shared_ptr<data::Recordset> recordset) {
    // Only the holder changes. The controls keep showing the old row until AggiornaVideo runs.
    tenuto() = std::move(recordset);
}

void FormRecord::scriviStato(const QString& testo) {
    stato_->setText(testo);
}

void FormRecord::abilita() {
    AbilitaControlli(BarraBase, this, valori_);
    // Runs after the general enabling, so what it sets on a control stands.
    dopoAbilita();
}

// Picks the rows in a fixed order of precedence: a Codice with a positive number selects one id,
// then Parametri with Codice selects by partial match, and otherwise all rows are opened. A Codice
// of "12" therefore opens id 12 even when Parametri names a column.
RecordsetPtr FormRecord::apriRecordset() {
    RecordsetPtr& rs = tenuto();
    // Released before the new opening, so if that fails the form holds no recordset instead of the
    // previous rows.
    rs.reset();
    const double codice = sys::val(valori_.Codice);
    if (codice > 0) {
        rs = app().OpenRecordSet(
            QStringLiteral("select * from %1 where id=%2").arg(def_.tabella, sys::sqlNumber(codice)));
        return rs;
    }
    if (!valori_.Parametri.isEmpty()) {
        // Parametri names a column of the table, nothing else; Codice is a value.
        rs = app().OpenRecordSet(QStringLiteral("select * from %1 where 1=0").arg(def_.tabella));
        // The query with "where 1=0" returns no rows; it is opened for its column names.
        const QString colonna = colonnaDi(*rs, valori_.Parametri);
        if (colonna.isEmpty())
            throw Error::standard(err::ItemNotFound);
        // The outer percent signs are SQL wildcards around the third argument, so a Codice of
        // "ros" gives like '%ros%'. Passing the three arguments in one call keeps a "%1" inside a
        // value from being replaced in its turn.
        rs = app().OpenRecordSet(QStringLiteral("select * from %1 where %2 like '%%3%'")
                                     .arg(def_.tabella, colonna, sys::quoteSql(valori_.Codice)));
        setWindowTitle(QStringLiteral("..:: ") + valori_.Parametri + QStringLiteral(" -> ") + valori_.Codice +
                       QStringLiteral(" ::.."));
    } else if (def_.righeVeloci > 0) {
        rs = app().OpenRecordSetAsync(def_.queryTutte, def_.righeVeloci);
    } else {
        rs = app().OpenRecordSet(def_.queryTutte);
    }
    QString campo = valori_.CampoRicerca;
    // The meter-style form, and any form that may reopen by it, take CampoRicerca only as the name of one of
    // their columns.
    if ((def_.stile == StileLegame::Contatori || def_.righeVeloci > 0) && !campo.isEmpty())
        campo = colonnaDi(*rs, campo);
    // Without a field and a value to look for, the recordset is returned as it was opened.
    if (campo.isEmpty() || valori_.Risposta.isEmpty())
        return rs;
    // With CampoRicerca "nome" and Risposta "Bar" this gives nome='Bar'.
    const QString criterio = campo + QStringLiteral("='") + sys::quoteSql(valori_.Risposta) + u'\'';
    // The search runs forward from the current row, hence the move to the first. A cursor at EOF
    // afterwards means that no row matched, and the test for reopening relies on it.
    if (rs->RecordCount() > 0) {
        rs->MoveFirst();
        rs->Find(criterio);
    }
    // Among all the rows, still arriving: a row not fetched yet is looked for by its value alone.
    if (def_.righeVeloci > 0 && valori_.Parametri.isEmpty() && (rs->RecordCount() <= 0 || rs->isEOF()))
        rs = app().OpenRecordSet(QStringLiteral("select * from %1 where %2 order by %3")
                                     .arg(def_.tabella, criterio, def_.ordineRiapertura));
    return rs;
}

// Prepares the window in browse mode. An error at any step is shown in a message and skips the
// remaining steps, but does not close the window.
void FormRecord::Form_Load() {
    Centra(this);
    try {
        valori_.InModifica = false;
        abilita();
        const RecordsetPtr rs = apriRecordset();
        // The lists are filled before the row is shown, because AggiornaVideo selects entries by
        // looking for the stored value among them.
        caricaCombo();
        AggiornaVideo();
        // Replaces the position text that AggiornaVideo has just written, so a freshly opened form
        // shows the total.
        scriviStato(QStringLiteral("Totale record selezionati ") + QString::number(rs->RecordCount()));
        if (MenuBar) {
            linkRapidi().carica(*MenuBar, testoAiuto(def_.titoloRegistro));
            app().SetupMenu(MenuBar);
        }
    } catch (const Error& e) {
        ui::msgBoxFrom(valori_.libreria,
                       QStringLiteral("Si è verificato un errore durante l'apertura del recordset\r") +
                           numeroEDescrizione(e),
                       ui::Critical);
    }
}

// Adds nothing to the recordset yet: AddNew waits for the save, and the cursor stays on the row
// shown before. That is why a cancel can bring that row back with AggiornaVideo alone.
void FormRecord::NuovoRecord() {
    valori_.InModifica = true;
    abilita();
    PulisciCampi(this);
    // An empty id reads as 0, which makes SalvaRecord add a row instead of changing the current
    // one.
    EtiId->clear();
    if (QWidget* w = primoControllo())
        w->setFocus();
}

// Leaves the fields and the id label as they are, so a save with a nonzero id writes to the row
// under the cursor.
void FormRecord::ModificaRecord() {
    valori_.InModifica = true;
    abilita();
    if (QWidget* w = primoControllo())
        w->setFocus();
}

void FormRecord::AnnullaModifiche() {
    if (!valori_.InModifica)
        return;
    if (ui::msgBoxFrom(valori_.libreria, QStringLiteral("Confermi l'annullamento delle modifiche?"),
                       ui::YesNo | ui::Information | ui::DefaultButton2,
                       QStringLiteral("Richiesta")) != ui::Yes)
        return;
    // The flag is cleared before abilita, which sets the controls according to it.
    valori_.InModifica = false;
    abilita();
    // With no current row AggiornaVideo leaves the controls alone, except in the meter style, so
    // without this the abandoned text would stay on the screen.
    if (def_.annullaPulisce)
        PulisciCampi(this);
    AggiornaVideo();
}

void FormRecord::EliminaRecord() {
    if (!VerificaEliminabilita())
        return;
    if (ui::msgBoxFrom(valori_.libreria, QStringLiteral("Confermi l'eliminazione?"),
                       ui::YesNo | ui::Information | ui::DefaultButton2,
                       QStringLiteral("Elimina")) != ui::Yes)
        return;
    try {
        data::Recordset* rs = recordset();
        // Thrown inside the try, so a missing recordset ends in the same message as a failed
        // deletion.
        if (!rs)
            throw Error::standard(err::ObjectNotSet);
        rs->Delete();
        if (rs->RecordCount() == 0) {
            // The only row is gone: nothing is left to show.
            PulisciCampi(this);
            scriviStato(QStringLiteral("Totale record selezionati 0"));
            return;
        }
        // The row before the deleted one is shown next. If the first row was deleted the step back
        // ends at BOF, and the cursor moves to the new first row.
        rs->MovePrevious();
        if (rs->isBOF())
            rs->MoveFirst();
        AggiornaVideo();
    } catch (const Error& e) {
        ui::msgBoxFrom(
            valori_.libreria,
            QStringLiteral("Si è verificato un errore durante l'eliminazione del record selezionato\r") +
                numeroEDescrizione(e),
            ui::Critical);
    }
}

void FormRecord::StampaRecord() {
    // The qualified name reaches the free function of the namespace; without it the name would
    // mean this member, which takes no argument.
    recordform::StampaRecord(this);
}

// Shared path of the four navigation commands: clear the controls, run the step, show whatever row
// is current. An error in the step is dropped on purpose, so a move that fails shows the current
// row again instead of a message.
void FormRecord::muovi(const std::function<void(data::Recordset&)>& passo) {
    PulisciCampi(this);
    if (data::Recordset* rs = recordset()) {
        try {
            passo(*rs);
        } catch (const Error&) {
        }
    }
    AggiornaVideo();
}

void FormRecord::PrimoRecord() {
    muovi([](data::Recordset& rs) { rs.MoveFirst(); });
}

void FormRecord::UltimoRecord() {
    muovi([](data::Recordset& rs) { rs.MoveLast(); });
}

void FormRecord::RecordSuccessivo() {
    muovi([](data::Recordset& rs) {
        // The inner catch lets the EOF test run even when MoveNext fails. Past the last row the
        // cursor returns to it, so the command stays on the last record; an error from MoveLast
        // ends in muovi.
        try {
            rs.MoveNext();
        } catch (const Error&) {
        }
        if (rs.isEOF())
            rs.MoveLast();
    });
}

void FormRecord::RecordPrecedente() {
    // Mirror of RecordSuccessivo: a step before the first row returns to the first.
    muovi([](data::Recordset& rs) {
        try {
            rs.MovePrevious();
        } catch (const Error&) {
        }
        if (rs.isBOF())
            rs.MoveFirst();
    });
}

// Hands the form's own recordset to a separate search object, together with the saved views and
// the operators, and reads back the id that was chosen. Any Error on the way ends in one message.
void FormRecord::CercaRecord() {
    try {
        // A copy of the pointer and not a reference, so the recordset stays alive during the
        // search even if the holder is given another one.
        const RecordsetPtr rs = tenuto();
        app::ApplicazioneInterface& a = app();
        const RecordsetPtr viste = a.OpenRecordSetPreferenze(QStringLiteral("select * from viste"));
        const RecordsetPtr operatori = a.OpenRecordSet(QStringLiteral("select * from operatori"));
        std::unique_ptr<QObject> ricerca(com::createObject(QStringLiteral("TivUpRicerca.Ricerca")));
        using com::setProperty;
        const QString percorso = a.Percorso();
        setProperty(ricerca.get(), QStringLiteral("User"), a.User());
        // A definition without a search module of its own falls back on the print code.
        setProperty(ricerca.get(), QStringLiteral("Modulo"),
                    def_.moduloRicerca.isEmpty() ? valori_.CodiceStampa : def_.moduloRicerca);
        setProperty(ricerca.get(), QStringLiteral("Caption"), def_.didascaliaRicerca);
        if (!rs)
            throw Error::standard(err::ObjectNotSet);
        // The filter has to go before the recordset is handed over, or the search would see only
        // the filtered rows.
        if (azzeraFiltroRicerca())
            rs->setFilter(QString());
        com::call(ricerca.get(), QStringLiteral("Recordset"), {QVariant::fromValue(rs)});
        com::call(ricerca.get(), QStringLiteral("RecordsetOperatori"), {QVariant::fromValue(operatori)});
        com::call(ricerca.get(), QStringLiteral("RecordsetViste"), {QVariant::fromValue(viste)});
        impostaRicerca(ricerca.get(), percorso);
        com::call(ricerca.get(), QStringLiteral("Ricerca"));
        const double risposta =
            sys::val(com::getProperty(ricerca.get(), QStringLiteral("Risposta")).toString());
        // With no positive id in the answer the display is left as it is.
        if (risposta > 0) {
            rs->Find(QStringLiteral(" id=") + sys::sqlNumber(risposta));
            AggiornaVideo();
        }
    } catch (const Error& e) {
        ui::msgBoxFrom(valori_.libreria, numeroEDescrizione(e), ui::Critical);
    }
}

void FormRecord::CmdTastiera_Click() {
    // Ends the keyboard started earlier first, because only one process id is remembered and the
    // older one could no longer be closed.
    terminaTastiera();
    tastiera_ = sys::Processes::startKeyboard();
}

void FormRecord::terminaTastiera() {
    if (tastiera_ != 0)
        sys::Processes::terminate(tastiera_);
    // Back to 0, the mark for no keyboard, so closeEvent and the destructor can both call this
    // without ending a process twice.
    tastiera_ = 0;
}

// Works in three stages: check the fields, collect column and value pairs from the controls, then
// write them in one edit. Each early return leaves InModifica set, so the user can correct the
// input and save again.
void FormRecord::SalvaRecord() {
    // Amounts are normalised first, so both the field check and the reading of values see the
    // final text.
    NormalizzaImporti(this);
    const int conteggio = ControllaCampi(this);
    // A negative result means that required fields are empty and stops the save. A positive one
    // counts the empty fields that matter but may be left out, and 0 goes on without a question.
    if (conteggio < 0) {
        ui::msgBoxFrom(valori_.libreria,
                       QStringLiteral("Attenzione!: i campi evidenziati in rosso devono essere compilati."),
                       ui::Critical, QStringLiteral("Campi obbligatori non compilati"));
        return;
    }
    if (conteggio > 0 &&
        ui::msgBoxFrom(
            valori_.libreria,
            QStringLiteral("Alcuni campi di natura importante se pur non obbligatori risultano non "
                           "compilati ( ") +
                QString::number(conteggio) + QStringLiteral(" ) \rSi desidera procedere comunque?"),
            ui::YesNo | ui::Exclamation | ui::DefaultButton2, QStringLiteral("Conferma")) != ui::Yes)
        return;

    // Every value is read and checked before anything is written: a refused value leaves the row as it
    // was and the form in edit mode with what was typed.
    try {
        data::Recordset* rs = recordset();
        if (!rs)
            throw Error::standard(err::ObjectNotSet);
        const bool zone = def_.stile == StileLegame::Zone;
        QList<std::pair<QString, QVariant>> valori;
        // The zone-style cmg columns that must not stay Null or 0.
        QStringList almenoUno;
        // Walks all descendants, whatever container they sit in. The object name decides the
        // binding, so renaming a control changes the column it is saved to.
        for (QWidget* w : findChildren<QWidget*>()) {
            const Legame l = legameDelControllo(w->objectName());
            if (stessoPrefisso(l.prefisso, "lab"))
                continue;
            const QString colonna = colonnaDi(*rs, l.colonna);
            // A control whose name matches no column is skipped silently, which lets helper
            // controls live on the same form.
            if (colonna.isEmpty())
                continue;
            // Stays an invalid QVariant unless a branch fills it, so a cleared txe or cmb control
            // writes an empty value over the old one.
            QVariant valore;
            if (stessoPrefisso(l.prefisso, "txt") || (zone && stessoPrefisso(l.prefisso, "txc"))) {
                // A text box, single- or multi-line.
                QString testo;
                if (auto* t = qobject_cast<QLineEdit*>(w))
                    testo = t->text();
                else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
                    testo = p->toPlainText();
                else
                    continue;
                // The column's type goes along because the box holds plain text whatever the
                // column stores.
                valore = valoreDaTesto(testo, rs->Fields(colonna).type(), zone);
            } else if (zone && stessoPrefisso(l.prefisso, "cmg")) {
                auto* c = qobject_cast<QComboBox*>(w);
                if (!c)
                    continue;
                // Registered before the selection is tested, so the column is also checked when no
                // entry is chosen.
                almenoUno << colonna;
                if (c->currentIndex() < 0)
                    continue;
                // Stored values count from 1: the third entry has index 2 and is saved as 3.
                valore = c->currentIndex() + 1;
            } else if (stessoPrefisso(l.prefisso, "txe")) {
                const std::optional<QString> testo = testoTxe(w);
                if (!testo)
                    continue;
                if (!testo->isEmpty())
                    valore = testo->trimmed();
            } else if (stessoPrefisso(l.prefisso, "cmb")) {
                auto* c = qobject_cast<QComboBox*>(w);
                if (!c)
                    continue;
                if (!c->currentText().isEmpty())
                    valore = c->currentText();
            } else if (stessoPrefisso(l.prefisso, "cmi")) {
                auto* c = qobject_cast<QComboBox*>(w);
                if (!c)
                    continue;
                // Saves the data attached to the entry, not its text or position, and 0 when none
                // is selected. AggiornaVideo finds the entry again by the same data.
                valore = c->currentIndex() < 0 ? QVariant(0) : c->itemData(c->currentIndex());
            } else if (stessoPrefisso(l.prefisso, "chk")) {
                auto* c = qobject_cast<QCheckBox*>(w);
                if (!c)
                    continue;
                // The platform's check values: 0 unticked, 1 ticked, 2 grey.
                valore = c->checkState() == Qt::Checked ? 1 : c->checkState() == Qt::PartiallyChecked ? 2 : 0;
            } else {
                continue;
            }
            // The pairs keep the order of the walk, so if two controls name the same column the
            // later one wins.
            valori.append({colonna, valore});
        }
        // Both "" and "0" count as a new row; an id such as "15" means that the current row is
        // changed.
        const bool nuovo = sys::val(EtiId->text()) == 0;
        if (nuovo)
            rs->AddNew();
        try {
            for (const auto& [colonna, valore] : valori)
                rs->Fields(colonna).setValue(valore);
            // Runs after the collected values are in place. With no entry selected a stored 4
            // stays, while a Null or 0 becomes 1.
            for (const QString& colonna : almenoUno) {
                const QVariant v = rs->Fields(colonna).value();
                if (sys::isNull(v) || v.toDouble() == 0)
                    rs->Fields(colonna).setValue(1);
            }
            // Each save stamps the row with today's date and the current operator, for new and
            // changed rows alike.
            rs->Fields(QStringLiteral("iddata")).setValue(QDate::currentDate());
            rs->Fields(QStringLiteral("idOperatore")).setValue(app().User());
            // Called last before Update, so the values it sets replace those read from the
            // controls.
            completaRiga(*rs);
            rs->Update();
        } catch (const Error&) {
            // Drops the half-written edit, so that it does not stay pending on the recordset, and
            // passes the error to the outer handler, which shows it and keeps the form in edit
            // mode.
            if (rs->editing())
                rs->CancelUpdate();
            throw;
        }
    } catch (const Error& e) {
        ui::msgBoxFrom(valori_.libreria,
                       QStringLiteral("Errore durante il salvataggio!\r") + numeroEDescrizione(e),
                       ui::Critical, QStringLiteral("errore Salvataggio"));
        return;
    }
    valori_.InModifica = false;
    // The row is already written at this point, so a failure to enable the controls must not look
    // like a failed save.
    try {
        abilita();
    } catch (const Error&) {
    }
    AggiornaVideo();
}

// Shows the current row: first the position in the status line, then each bound control in the way
// its type and the form's style call for, and last the value remembered for reopening.
void FormRecord::AggiornaVideo() {
    data::Recordset* rs = recordset();
    const bool contatori = def_.stile == StileLegame::Contatori;
    try {
        if (!rs || rs->RecordCount() <= 0 || rs->isBOF() || rs->isEOF()) {
            // No current row: the meter-style display empties the controls.
            if (contatori)
                PulisciCampi(this);
            // In the other styles the controls keep what they show, so callers that want them
            // empty call PulisciCampi themselves.
            return;
        }
        scriviStato(def_.parolaPosizione + QString::number(rs->AbsolutePosition()) + QStringLiteral(" di ") +
                    QString::number(rs->RecordCount()));
    } catch (const Error&) {
        return;
    }
    const bool zone = def_.stile == StileLegame::Zone;
    // The prefixes that are filled depend on the style: txc belongs to the zone style, txe and cmi
    // to the others. Labels with eti are shown here but have no branch in SalvaRecord, so they are
    // not written back.
    const auto mostrato = [zone](const QString& p) {
        for (const char* q : {"txt", "cmb", "chk", "eti"})
            if (stessoPrefisso(p, q))
                return true;
        return zone ? stessoPrefisso(p, "txc") : stessoPrefisso(p, "txe") || stessoPrefisso(p, "cmi");
    };
    for (QWidget* w : findChildren<QWidget*>()) {
        const Legame l = legameDelControllo(w->objectName());
        if (!mostrato(l.prefisso))
            continue;
        const bool cmb = stessoPrefisso(l.prefisso, "cmb");
        // Each control has its own try, so an error on one column is handled and the remaining
        // controls are still filled.
        try {
            const data::Field campo = rs->Fields(l.colonna);
            const QVariant valore = campo.value();
            if (auto* t = qobject_cast<QLineEdit*>(w)) {
                if (zone)
                    mostraTestoZone(t, l.prefisso, campo);
                else if (contatori)
                    mostraTestoContatori(t, l.prefisso, campo);
                else
                    mostraTesto(t, l.prefisso, campo);
            } else if (auto* c = qobject_cast<QComboBox*>(w)) {
                if (c->isEditable()) {
                    // An editable list shows the text itself, so the value need not be among its
                    // entries.
                    c->setEditText(testoDelValore(valore));
                } else if (cmb) {
                    // The entry added for the previous row goes first; otherwise the list would
                    // grow with each record and offer values that belong to other rows.
                    if (contatori)
                        togliVoceAggiunta(c);
                    if (sys::isNull(valore)) {
                        c->setCurrentIndex(-1);
                    } else if (const int i = c->findText(sys::nullVuoto(valore), Qt::MatchExactly); i >= 0) {
                        c->setCurrentIndex(i);
                    } else if (contatori) {
                        // A stored value the list lacks is shown as it is, so that a save writes it back.
                        c->addItem(sys::nullVuoto(valore));
                        // The mark is what lets togliVoceAggiunta tell this entry from the regular
                        // ones.
                        c->setItemData(c->count() - 1, true, RuoloVoceAggiunta);
                        c->setCurrentIndex(c->count() - 1);
                    }
                } else {
                    // A Null counts as 0, so it selects the first entry whose data is 0.
                    const qint64 codice = sys::nullZero(valore).toLongLong();
                    for (int i = 0; i < c->count(); ++i)
                        if (c->itemData(i).toLongLong() == codice) {
                            c->setCurrentIndex(i);
                            break;
                        }
                }
            } else if (stessoPrefisso(l.prefisso, "txe") && com::hasMember(w, QStringLiteral("Text"))) {
                // Reached by controls that are neither text boxes nor lists, such as the look-up
                // box, through their Text property.
                com::setProperty(w, QStringLiteral("Text"), testoDelValore(valore));
            } else if (auto* k = qobject_cast<QCheckBox*>(w)) {
                // Any nonzero value ticks the box, so -1 shows the same as 1.
                k->setCheckState(sys::nullZero(valore).toDouble() != 0 ? Qt::Checked : Qt::Unchecked);
            } else if (auto* e = qobject_cast<QLabel*>(w)) {
                // The zone-style label takes the value itself, which a Null is not.
                if (zone && sys::isNull(valore))
                    throw Error(94, QStringLiteral("Uso non valido di Null"));
                e->setText(testoDelValore(valore));
            }
        } catch (const Error& e) {
            // Without a current row the other controls would fail in the same way, so the loop
            // ends here instead of repeating the message for each.
            if (e.number() == err::NoCurrentRecord) {
                if (contatori)
                    PulisciCampi(this);
                return;
            }
            // Two cases are passed over without a message: any error on a cmb list outside the
            // zone style, and a column the recordset lacks in the meter style.
            if ((cmb && !zone) || (contatori && e.number() == err::ItemNotFound))
                continue;
            const QString dove =
                zone || contatori ? QStringLiteral("Si è verificato un errore nella sub aggiornaVideo\r")
                                  : QStringLiteral("Si è verificato un errore nella sub aggiornaVideo ->") +
                                        l.colonna + u'\r';
            ui::msgBoxFrom(valori_.libreria, dove + numeroEDescrizione(e), ui::Information);
        }
    }
    // Remembers the search value of the row just shown. apriRecordset looks for it at the next
    // opening and so returns to the same row.
    if (!valori_.CampoRicerca.isEmpty()) {
        const QString colonna = colonnaDi(*rs, valori_.CampoRicerca);
        if (!colonna.isEmpty())
            valori_.Risposta = testoDelValore(rs->Fields(colonna).value());
    }
}

// Keys are compared in lower case, and one that matches nothing is ignored. Printing is left out
// on essential forms.
void FormRecord::pulsante(const QString& chiave) {
    const QString k = chiave.toLower();
    if (k == QLatin1String("nuovo"))
        NuovoRecord();
    else if (k == QLatin1String("apri"))
        ModificaRecord();
    else if (k == QLatin1String("salva"))
        SalvaRecord();
    else if (k == QLatin1String("annulla"))
        AnnullaModifiche();
    else if (k == QLatin1String("elimina"))
        EliminaRecord();
    else if (k == QLatin1String("stampa") && !def_.essenziale)
        StampaRecord();
    else if (k == QLatin1String("primo"))
        PrimoRecord();
    else if (k == QLatin1String("indietro"))
        RecordPrecedente();
    else if (k == QLatin1String("avanti"))
        RecordSuccessivo();
    else if (k == QLatin1String("ultimo"))
        UltimoRecord();
    else if (k == QLatin1String("cerca"))
        CercaRecord();
    else if (k == QLatin1String("chiudi"))
        close();
}

void FormRecord::tasto(int tasto, Qt::KeyboardModifiers modificatori) {
    Operazione o = Operazione::Nessuna;
    try {
        // The application is fetched inside the try, so without one the key does nothing instead
        // of raising an error out of the event filter.
        o = operazioneDelTasto(tasto, modificatori, valori_.InModifica, app());
    } catch (const Error&) {
        return;
    }
    switch (o) {
    case Operazione::Salva:
        SalvaRecord();
        break;
    case Operazione::Modifica:
        ModificaRecord();
        break;
    case Operazione::Nuovo:
        NuovoRecord();
        break;
    case Operazione::Elimina:
        EliminaRecord();
        break;
    case Operazione::Cerca:
        CercaRecord();
        break;
    case Operazione::Annulla:
        // Goes through the button because click does nothing while it is disabled, so ESC works
        // exactly when the button does.
        CmAnnulla->click();
        break;
    case Operazione::Nessuna:
        break;
    }
}

// Takes the form's own keys before the focused control gets them. The operation runs on release,
// and only if the press was also seen here: when a key press closes a message box, its release may
// arrive in this window and must not start anything.
bool FormRecord::eventFilter(QObject* oggetto, QEvent* evento) {
    if (evento->type() != QEvent::KeyPress && evento->type() != QEvent::KeyRelease)
        return false;
    auto* w = qobject_cast<QWidget*>(oggetto);
    // Dialogs and message boxes are windows of their own, so their keys pass through untouched.
    if (!w || w->window() != this)
        return false;
    auto* k = static_cast<QKeyEvent*>(evento);
    if (!tastoDelForm(k->key(), valori_.InModifica))
        return false;
    k->accept();
    // Repeats are swallowed without acting, so a key held down triggers its operation once.
    if (k->isAutoRepeat())
        return true;
    if (evento->type() == QEvent::KeyPress) {
        premuto_ = k->key();
    } else if (premuto_ == k->key()) {
        // Cleared before the operation, which may open a message box that processes further key
        // events while this call is still running.
        premuto_ = 0;
        tasto(k->key(), k->modifiers());
    }
    return true;
}

void FormRecord::closeEvent(QCloseEvent* evento) {
    // An essential form closes without asking, even in the middle of an edit.
    if (def_.essenziale)
        valori_.InModifica = false;
    if (valori_.InModifica) {
        if (ui::msgBoxFrom(
                valori_.libreria, QStringLiteral("Modifica in corso non salvata!\rAnnulli le modifiche?"),
                ui::YesNo | ui::Exclamation | ui::DefaultButton2, QStringLiteral("Avviso")) != ui::Yes) {
            // The window stays open, still in edit mode and with its keyboard running.
            evento->ignore();
            return;
        }
        // The flag lives in the extension values and not in the window, so it is reset here and
        // does not outlast the close.
        valori_.InModifica = false;
    }
    terminaTastiera();
    evento->accept();
}

} // namespace tiv::toolkit::recordform
