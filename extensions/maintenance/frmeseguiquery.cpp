/*
 * Edits stored SQL statements and hands the text in the box to the database, either as a command
 * or as a query whose rows go to a search object. Storing is left to the FormRecord base:
 * SalvaRecord puts a duplicate check in front of it, and AggiornaVideo fills the controls from the
 * current row by their object names. CmmdBrowse_Click and CmdEsegui_Click read the box and not the
 * row, so an unsaved edit is what runs. Each asks verificaAmministratore again, apart from the
 * check the menu makes before opening the window.
 */
#include "extensions/maintenance/frmeseguiquery.h"

#include "platform/com/dispatch.h"
#include "platform/com/objects.h"
#include "platform/data/recordset.h"
#include "platform/sys/error.h"
#include "platform/ui/messages.h"
#include "toolkit/extension/moduloform.h"
#include "toolkit/recordform/legame.h"
#include "toolkit/recordform/modulorecord.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

namespace tiv::manutenzione {

namespace {

using toolkit::recordform::sullaPagina;

const QString Titolo = QStringLiteral("Esecuzione Query");

toolkit::recordform::DefinizioneForm definizione() {
    toolkit::recordform::DefinizioneForm d;
    d.nome = QStringLiteral("FrmEseguiQuery");
    d.didascalia = QStringLiteral("..:: ") + Titolo + QStringLiteral(" ::..");
    d.schedaTab = Titolo;
    d.dimensioni = {10335, 6960};
    d.posizioneTab = {120, 600, 10005, 5895};
    d.posizioneId = {8520, 480, 1215, 255};
    d.tabella = QStringLiteral("esecuzionequery");
    d.queryTutte = QStringLiteral("select * from esecuzionequery");
    d.didascaliaRicerca = Titolo;
    d.moduloRicerca = QStringLiteral("EseguiQuery");
    d.annullaPulisce = true;
    d.essenziale = true;
    return d;
}

// Compares the first three characters, ignoring case: txtNomeQuery matches "txt", while Label(0)
// yields "Lab" and is passed over, so the fixed captions are not overwritten with data.
bool prefisso(const QObject* w, const char* p) {
    return w->objectName().left(3).compare(QLatin1StringView(p), Qt::CaseInsensitive) == 0;
}

QString numeroEDescrizione(const Error& e) {
    return QString::number(e.number()) + QStringLiteral(" - ") + e.description();
}

} // namespace

bool verificaAmministratore(toolkit::ValoriEstensione& valori) {
    app::ApplicazioneInterface* a = valori.app();
    // Without an application object the right cannot be established, and the user is refused like
    // one who lacks it.
    if (a && a->UserAdmin())
        return true;
    ui::msgBoxFrom(valori.libreria, SoloAmministratori, ui::OkOnly | ui::Exclamation);
    return false;
}

// "Incassi 2024/05" gives "EseguiQuery_Incassi_2024_05". The prefix takes 12 of the 50 characters,
// which leaves 38 for the name: names that agree in their first 38, or differ just in replaced
// characters such as "a b" and "a/b", share one code and so the same views.
QString codiceRicerca(const QString& nomeQuery) {
    QString codice = QStringLiteral("EseguiQuery_");
    for (const QChar c : nomeQuery) {
        const bool ammesso = c.isLetter() || c.isDigit() || c == u'_' || c == u'-';
        codice += ammesso ? c : QChar(u'_');
    }
    return codice.left(50);
}

FrmEseguiQuery::FrmEseguiQuery(toolkit::ValoriEstensione& valori, QWidget* parent)
    : FormRecord(valori, definizione(), parent) {
    QWidget* p = pagina();
    auto* codice = new QLabel(QStringLiteral("Codice "), p);
    codice->setObjectName(QStringLiteral("Label(0)"));
    codice->setGeometry(sullaPagina(240, 885, 4000, 240));
    txtNomeQuery = new QLineEdit(p);
    // The object name is more than a label: AggiornaVideo derives the column to read from it, so
    // renaming the control changes what it is bound to.
    txtNomeQuery->setObjectName(QStringLiteral("txtNomeQuery"));
    txtNomeQuery->setProperty(toolkit::ProprietaTag, QStringLiteral("obbligatorio"));
    txtNomeQuery->setGeometry(sullaPagina(240, 1140, 6495, 285));
    auto* descrizione = new QLabel(QStringLiteral("Descrizione"), p);
    descrizione->setObjectName(QStringLiteral("Label2(0)"));
    descrizione->setGeometry(sullaPagina(240, 1605, 4000, 240));
    txtTestoQuery = new QPlainTextEdit(p);
    txtTestoQuery->setObjectName(QStringLiteral("txtTestoQuery"));
    txtTestoQuery->setProperty(toolkit::ProprietaTag, QStringLiteral("required"));
    txtTestoQuery->setGeometry(sullaPagina(240, 1860, 9525, 3495));
    CmmdBrowse = new QPushButton(QStringLiteral("Browse"), p);
    CmmdBrowse->setObjectName(QStringLiteral("CmmdBrowse"));
    CmmdBrowse->setGeometry(sullaPagina(6960, 1020, 1335, 495));
    CmmdBrowse->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    connect(CmmdBrowse, &QPushButton::clicked, this, &FrmEseguiQuery::CmmdBrowse_Click);
    CmdEsegui = new QPushButton(QStringLiteral("Esegui"), p);
    CmdEsegui->setObjectName(QStringLiteral("CmdEsegui"));
    CmdEsegui->setGeometry(sullaPagina(8400, 1020, 1335, 495));
    CmdEsegui->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    connect(CmdEsegui, &QPushButton::clicked, this, &FrmEseguiQuery::CmdEsegui_Click);
}

QWidget* FrmEseguiQuery::primoControllo() {
    return txtNomeQuery;
}

void FrmEseguiQuery::SalvaRecord() {
    // The check has to precede the base class's store. On a duplicate nothing is stored, and the
    // focus goes back to the name, the box to be changed.
    if (toolkit::recordform::VerificaDuplicato(txtNomeQuery, QStringLiteral("NomeQuery"), EtiId, recordset(),
                                               valori().libreria)) {
        txtNomeQuery->setFocus();
        return;
    }
    FormRecord::SalvaRecord();
}

void FrmEseguiQuery::AggiornaVideo() {
    data::Recordset* rs = recordset();
    try {
        // Without a current row the controls keep what they show. Asking the recordset for its
        // state can itself throw, which counts as having no row.
        if (!rs || rs->RecordCount() <= 0 || rs->isBOF() || rs->isEOF())
            return;
    } catch (const Error&) {
        return;
    }
    using toolkit::recordform::legameDelControllo;
    using toolkit::recordform::testoDelValore;
    for (QWidget* w : findChildren<QWidget*>()) {
        if (!prefisso(w, "txt") && !prefisso(w, "eti"))
            continue;
        try {
            const data::Field campo = rs->Fields(legameDelControllo(w->objectName()).colonna);
            const QString testo = testoDelValore(campo.value());
            if (auto* t = qobject_cast<QLineEdit*>(w)) {
                t->setText(testo);
                const qint64 misura = campo.definedSize();
                // A column of size 50 limits the box to 50 characters. A size of zero or less, or
                // one from 32767 up, gives 32767, which is also QLineEdit's own default.
                t->setMaxLength(misura > 0 && misura < 32767 ? static_cast<int>(misura) : 32767);
            } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
                m->setPlainText(testo);
            } else if (auto* e = qobject_cast<QLabel*>(w)) {
                e->setText(testo);
            }
        } catch (const Error& e) {
            // With the row gone every further control would fail in the same way, so the loop ends
            // quietly. Another error concerns a single control: it is reported and the next
            // control is still filled.
            if (e.number() == err::NoCurrentRecord)
                return;
            ui::msgBoxFrom(valori().libreria,
                           QStringLiteral("Si è verificato un errore nella sub aggiornaVideo\r") +
                               numeroEDescrizione(e),
                           ui::Information);
        }
    }
    // Passes the value of the column named by CampoRicerca back through the shared valori,
    // matching the name without regard to case. If no column matches, Risposta keeps its earlier
    // value.
    const QString campoRicerca = valori().CampoRicerca;
    if (campoRicerca.isEmpty())
        return;
    for (const QString& c : rs->fieldNames())
        if (c.compare(campoRicerca, Qt::CaseInsensitive) == 0)
            valori().Risposta = testoDelValore(rs->Fields(c).value());
}

void FrmEseguiQuery::CmmdBrowse_Click() {
    if (!verificaAmministratore(valori()))
        return;
    try {
        app::ApplicazioneInterface& a = app();
        const app::RecordsetPtr viste = a.OpenRecordSetPreferenze(QStringLiteral("select * from viste"));
        const app::RecordsetPtr operatori = a.OpenRecordSet(QStringLiteral("select * from operatori"));
        // The unique_ptr owns the search object, so it is destroyed on the early returns below and
        // when an Error is thrown as well as at the normal end.
        std::unique_ptr<QObject> ricerca(com::createObject(QStringLiteral("TivUpRicerca.Ricerca")));
        using com::setProperty;
        setProperty(ricerca.get(), QStringLiteral("User"), a.User());
        setProperty(ricerca.get(), QStringLiteral("Modulo"), codiceRicerca(txtNomeQuery->text()));
        setProperty(ricerca.get(), QStringLiteral("Caption"), Titolo);
        if (data::Recordset* proprio = recordset()) {
            // Clearing the filter moves to the first row: the row shown stays the current one, so that a
            // save after Browse writes the row the controls show.
            const QVariant riga = proprio->isBOF() || proprio->isEOF() ? QVariant() : proprio->Bookmark();
            proprio->setFilter(QString());
            // At either end of the recordset no bookmark was taken, and there is no row to go back
            // to.
            if (riga.isValid())
                proprio->setBookmark(riga);
        }
        // A statement that cannot be opened has had the application object's message: nothing to show.
        const app::RecordsetPtr righe = a.OpenRecordSet(txtTestoQuery->toPlainText());
        try {
            // State 0 is a closed recordset, as a statement that yields no rows to show may leave
            // behind; a State() that throws is treated alike. The check comes before the rows are
            // handed to the search object.
            if (!righe || righe->State() == 0)
                return;
        } catch (const Error&) {
            return;
        }
        com::call(ricerca.get(), QStringLiteral("Recordset"), {QVariant::fromValue(righe)});
        com::call(ricerca.get(), QStringLiteral("RecordsetOperatori"), {QVariant::fromValue(operatori)});
        com::call(ricerca.get(), QStringLiteral("RecordsetViste"), {QVariant::fromValue(viste)});
        toolkit::recordform::impostaRicerca(ricerca.get(), a.Percorso());
        // Comes last because the object needs its rows, operators, views and path settings in
        // place before the search starts.
        com::call(ricerca.get(), QStringLiteral("Ricerca"));
    } catch (const Error& e) {
        ui::msgBoxFrom(valori().libreria, e.description(), ui::OkOnly);
    }
}

void FrmEseguiQuery::CmdEsegui_Click() {
    if (!verificaAmministratore(valori()))
        return;
    try {
        // The confirmation appears just for a true result; a false one adds no message here, and a
        // thrown Error shows its description.
        if (app().Execute(txtTestoQuery->toPlainText()))
            ui::msgBoxFrom(valori().libreria, QStringLiteral("Esecuzione effettuata"), ui::Information);
    } catch (const Error& e) {
        ui::msgBoxFrom(valori().libreria, e.description(), ui::OkOnly);
    }
}

QWidget* apriFrmEseguiQuery(toolkit::ValoriEstensione& valori) {
    auto* form = new FrmEseguiQuery(valori);
    // Loading waits until the constructor has finished, so any override that Form_Load reaches
    // finds the boxes already made. The form has no parent yet, and its ownership passes to the
    // caller.
    form->Form_Load();
    return form;
}

} // namespace tiv::manutenzione
