/*
 * Edits the hall's users: a code, a password with its confirmation, and nine rights, on top of the
 * generic record form. Widget names carry the column names after a three-letter prefix, and both
 * loading and saving rely on that. A save checks the administrator right, then the fields, writes
 * the row in a transaction, and afterwards adds the user to the main archive if it is not there.
 * Saving and deleting both refuse to leave the table without an administrator. AggiornaVideo then
 * shows the current row again, with the password box empty.
 */
#include "extensions/registry/frmoperatori.h"

#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "platform/sys/password.h"
#include "platform/sys/runtime.h"
#include "platform/ui/messages.h"
#include "platform/ui/twips.h"
#include "toolkit/extension/moduloform.h"
#include "toolkit/recordform/legame.h"
#include "toolkit/recordform/modulorecord.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace tiv::archivi {

namespace {

using toolkit::ValoriEstensione;

// The tab's header: the tops of the layout are measured on the tab, the page starts below its header.
constexpr int Intestazione = 360;

struct Diritto {
    const char* nome;
    const char* didascalia;
};

// The rights boxes, top to bottom; each is named after its column.
constexpr Diritto Diritti[FrmOperatori::NumeroDiritti] = {
    {"ChkRicerchePers", "Possibilità di personalizzare le ricerche"},
    {"ChkInterfacciaPers", "Possibilità di personalizzare l'interfaccia"},
    {"chkInserimento", "Possibilità di Inserire nuovi record"},
    {"ChkModifica", "Possibilità di Modificare dati gia inseriti"},
    {"ChkStampa", "Possibilità di stampare "},
    {"ChkCancellazione", "Possibilità di Cancellare i dati esistenti"},
    {"ChkEsportazione", "Possibilità di esportare i dati"},
    {"ChkRicerca", "Possibilità di ricercare i dati"},
    {"ChkAmministratore", "Amministratore "},
};
// The index of ChkAmministratore in the table above, counted from zero. SalvaRecord uses it to
// find that box, so it must follow if the rows are reordered.
constexpr int Amministratore = 8;

// A control at top 1080 in the layout lands at 1080 - 360 = 720 twips on the page.
QRect sullaPagina(int left, int top, int width, int height) {
    return ui::pixels(left, top - Intestazione, width, height);
}

QString numeroEDescrizione(const Error& e) {
    return QString::number(e.number()) + QStringLiteral(" - ") + e.description();
}

void erroreSalvataggio(const ValoriEstensione& valori, const QString& testo) {
    ui::msgBoxFrom(valori.libreria, QStringLiteral("Errore durante il salvataggio!\r") + testo, ui::Critical,
                   QStringLiteral("errore Salvataggio"));
}

// Whether the logged-in operator holds the administrator right, read afresh; anyone else is told so.
bool riservatoAgliAmministratori(const ValoriEstensione& valori) {
    // A missing application or an Error while reading the right counts as not being an
    // administrator: both fall through to the message and the refusal.
    try {
        app::ApplicazioneInterface* a = valori.app();
        if (a && a->UserAdmin())
            return true;
    } catch (const Error&) {
    }
    ui::msgBoxFrom(valori.libreria, QStringLiteral("Funzione riservata agli amministratori."),
                   ui::Exclamation);
    return false;
}

// The case is ignored because the names mix spellings, such as chkInserimento beside ChkModifica.
bool haPrefisso(const QString& nome, const char* prefisso) {
    return nome.startsWith(QLatin1StringView(prefisso), Qt::CaseInsensitive);
}

// A typed password and its confirmation agree when their stored forms would: blanks around them and the
// letter case do not count.
bool confermata(const QString& password, const QString& conferma) {
    return password.trimmed().compare(conferma.trimmed(), Qt::CaseInsensitive) == 0;
}

toolkit::recordform::DefinizioneForm definizione() {
    toolkit::recordform::DefinizioneForm d;
    d.nome = QStringLiteral("FrmOperatori");
    d.didascalia = QStringLiteral("..:: Anagrafica Operatori ::..");
    d.schedaTab = QStringLiteral("&Anagafica Operatori");
    d.dimensioni = {9060, 6420};
    d.posizioneTab = {120, 600, 6255, 5355};
    d.posizioneBarra = {6480, 480, 2475, 4095};
    d.posizioneId = {480, 3600, 1335, 255};
    d.posizioneTastiera = {3720, 2160, 555, 555};
    d.tabella = QStringLiteral("Operatori");
    d.queryTutte = QStringLiteral("select * from Operatori");
    d.titoloRegistro = QStringLiteral("Anagrafica Operatori ");
    d.didascaliaRicerca = QStringLiteral("Anagrafica Operatori");
    d.parolaPosizione = QStringLiteral("Banca ");
    d.annullaPulisce = true;
    return d;
}

} // namespace

FrmOperatori::FrmOperatori(ValoriEstensione& valori, QWidget* parent)
    : FormRecord(valori, definizione(), parent) {
    QWidget* p = pagina();
    int indice = 0;
    // Makes one label and the box below it and returns the box. The label sits 255 twips higher,
    // so for a box at 1080 it is placed at 825 before the header is taken off. The running index
    // names the labels Label(0) to Label(2).
    const auto casella = [&](const char* nome, const char* etichetta, int top, const char* tag,
                             bool mascherata) {
        auto* l = new QLabel(QString::fromUtf8(etichetta), p);
        l->setObjectName(QStringLiteral("Label(%1)").arg(indice++));
        l->setGeometry(sullaPagina(480, top - 255, 3000, 240));
        auto* t = new QLineEdit(p);
        t->setObjectName(QString::fromLatin1(nome));
        t->setGeometry(sullaPagina(480, top, 3000, 285));
        t->setProperty(toolkit::ProprietaTag, QString::fromLatin1(tag));
        if (mascherata)
            t->setEchoMode(QLineEdit::Password);
        return t;
    };
    txtCodiceUtente = casella("txtCodiceUtente", "Operatore", 1080, "obbligatorio", false);
    txttxtPassword = casella("txttxtPassword", "Password", 1800, "required", true);
    txConfermaP = casella("txConfermaP", "Conferma Password", 2520, "required", true);
    CmdTastiera->raise();

    // Created without a parent because addTab takes the page over.
    auto* abilitazioni = new QWidget;
    abilitazioni->setObjectName(QStringLiteral("Pagina2"));
    Tab1->addTab(abilitazioni, QStringLiteral("Abilitazioni"));
    for (int i = 0; i < NumeroDiritti; ++i) {
        auto* k = new QCheckBox(QString::fromUtf8(Diritti[i].didascalia), abilitazioni);
        k->setObjectName(QString::fromLatin1(Diritti[i].nome));
        // The boxes are 480 twips apart: the last one, index 8, is at 600 + 8 * 480 = 4440 in the
        // layout and at 4080 on the page.
        k->setGeometry(sullaPagina(360, 600 + i * 480, 5400, 315));
        // Kept in the order of the Diritti table, which lets Amministratore index this array as
        // well.
        diritti_[i] = k;
    }

    // Beside the tabs, under the side bar: the id of the row shown and the two buttons.
    EtiId->setParent(this);
    EtiId->setGeometry(ui::pixels(6480, 4680, 2475, 255));
    // Changing the parent hid the label, so it must be shown again.
    EtiId->show();
    CmAnnulla->setGeometry(ui::pixels(6480, 5040, 1200, 375));
    CmdChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    CmdChiudi->setObjectName(QStringLiteral("CmdChiudi"));
    CmdChiudi->setGeometry(ui::pixels(7755, 5040, 1200, 375));
    connect(CmdChiudi, &QPushButton::clicked, this, &QWidget::close);
}

QWidget* FrmOperatori::primoControllo() {
    return txtCodiceUtente;
}

void FrmOperatori::dopoAbilita() {
    // The confirmation can be typed only while a record is being edited. SalvaRecord calls this
    // again after AbilitaControlli, so the box follows the new state.
    txConfermaP->setEnabled(valori().InModifica);
}

bool FrmOperatori::eventFilter(QObject* oggetto, QEvent* evento) {
    if (oggetto == txConfermaP && evento->type() == QEvent::FocusOut) {
        // Leaving the box for another control of the form, not for another window or a message.
        const Qt::FocusReason motivo = static_cast<QFocusEvent*>(evento)->reason();
        // The reason excludes the focus changes made by another window or a popup; without this
        // test, a message box taking the focus could itself start the check again.
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason)
            txConfermaP_LostFocus();
    }
    // The event always goes on to the base class, so the box still handles its loss of focus
    // normally.
    return FormRecord::eventFilter(oggetto, evento);
}

void FrmOperatori::txConfermaP_LostFocus() {
    // Outside editing nothing is compared. Two empty boxes agree, so leaving the confirmation
    // untouched while the password is empty raises no message.
    if (!valori().InModifica || confermata(txttxtPassword->text(), txConfermaP->text()))
        return;
    ui::msgBoxFrom(valori().libreria, QStringLiteral("Password non inserita correttamente"), ui::OkOnly);
    txttxtPassword->clear();
    txttxtPassword->setFocus();
}

bool FrmOperatori::amministratore() {
    return riservatoAgliAmministratori(valori());
}

bool FrmOperatori::altroAmministratore(qint64 id) {
    // The given id is left out of the count, so the answer says whether an administrator would
    // remain if this user were deleted or lost the right.
    const app::RecordsetPtr rs = app().OpenRecordSet(
        QStringLiteral("select count(*) as n from Operatori where Amministratore<>0 and Id<>%1").arg(id));
    return sys::nullZero(rs->value(QStringLiteral("n"))).toLongLong() > 0;
}

// Returns true when the save may go on. The count has three meanings here: negative blocks the
// save, zero lets it through, and a positive number is how many important fields are empty, which
// the user may accept.
bool FrmOperatori::verificaPrimaDelSalvataggio(bool nuovo) {
    // A password of blanks only is no password.
    if (txttxtPassword->text().trimmed().isEmpty())
        txttxtPassword->clear();
    int conteggio = toolkit::ControllaCampi(this);
    // A code of blanks only is no code, and a new user needs a password.
    const auto rosso = [&](QLineEdit* casella) {
        toolkit::impostaSfondo(casella, toolkit::ColoreObbligatorio);
        // Far below zero, so the save is blocked whatever number of merely important fields
        // ControllaCampi had counted.
        conteggio = -1000;
    };
    if (!txtCodiceUtente->text().isEmpty() && txtCodiceUtente->text().trimmed().isEmpty())
        rosso(txtCodiceUtente);
    if (nuovo && txttxtPassword->text().isEmpty())
        rosso(txttxtPassword);
    if (conteggio < 0) {
        ui::msgBoxFrom(valori().libreria,
                       QStringLiteral("Attenzione!: i campi evidenziati in rosso devono essere compilati."),
                       ui::Critical, QStringLiteral("Campi obbligatori non compilati"));
        return false;
    }
    // An empty password gets here only for an existing user and means that the stored one is kept,
    // so the confirmation is not compared.
    if (!txttxtPassword->text().isEmpty() && !confermata(txttxtPassword->text(), txConfermaP->text())) {
        ui::msgBoxFrom(valori().libreria, QStringLiteral("Password non inserita correttamente"), ui::OkOnly);
        txttxtPassword->clear();
        txttxtPassword->setFocus();
        return false;
    }
    // With nothing missing the question is skipped. Otherwise only an explicit Yes continues, and
    // the preselected button is the second one.
    return conteggio == 0 ||
           ui::msgBoxFrom(
               valori().libreria,
               QStringLiteral("Alcuni campi di natura importante se pur non obbligatori risultano "
                              "non compilati ( ") +
                   QString::number(conteggio) + QStringLiteral(" ) \rSi desidera procedere comunque?"),
               ui::YesNo | ui::Exclamation | ui::DefaultButton2, QStringLiteral("Conferma")) == ui::Yes;
}

void FrmOperatori::SalvaRecord() {
    if (!amministratore())
        return;
    // The id label decides between insert and update: a label that reads as zero means a new user.
    const bool nuovo = sys::val(EtiId->text()) == 0;
    if (!verificaPrimaDelSalvataggio(nuovo))
        return;

    const QString codice = txtCodiceUtente->text().trimmed();
    QVariant ditta;
    data::Recordset* rs = recordset();
    app::ConnectionPtr connessione;
    // The checks inside the block throw like the database calls do, so a missing recordset or a
    // code longer than its column reaches the same clean-up and message as a failed write.
    try {
        if (!rs)
            throw Error::standard(err::ObjectNotSet);
        // Every value is ready before anything is written.
        if (codice.size() > rs->Fields(QStringLiteral("CodiceUtente")).definedSize())
            throw Error::standard(err::Overflow);
        // An empty box leaves this string empty, and the write below then skips the password
        // column. For an existing user this keeps the old password.
        const QString password =
            txttxtPassword->text().isEmpty() ? QString() : sys::hashPassword(txttxtPassword->text());
        const qint64 id = nuovo ? 0 : static_cast<qint64>(sys::val(EtiId->text()));

        connessione = app().prConn();
        connessione->beginTransaction();
        // Only an existing user can take the last administrator right away, so a new one is not
        // tested. The count runs inside the transaction that also holds the write.
        if (!nuovo && !diritti_[Amministratore]->isChecked() && !altroAmministratore(id)) {
            // The transaction ends before the message, so it does not stay open while the box
            // waits for an answer.
            connessione->rollback();
            ui::msgBoxFrom(valori().libreria, QStringLiteral("Deve rimanere almeno un amministratore."),
                           ui::Exclamation);
            return;
        }
        if (nuovo)
            rs->AddNew();
        rs->Fields(QStringLiteral("CodiceUtente")).setValue(codice);
        if (!password.isEmpty())
            rs->Fields(QStringLiteral("txtPassword")).setValue(password);
        for (QCheckBox* k : diritti_)
            rs->Fields(k->objectName().mid(3)).setValue(k->isChecked() ? 1 : 0);
        // To the second, as the databases keep it, so that the row reads back as written.
        rs->Fields(QStringLiteral("iddata")).setValue(sys::Clock::now());
        rs->Fields(QStringLiteral("idoperatore")).setValue(app().User());
        rs->Update();
        connessione->commit();
        ditta = rs->Fields(QStringLiteral("CodiceDitta")).value();
    } catch (const Error& e) {
        try {
            // The pending edit is dropped before the transaction is rolled back. Either step is
            // skipped if the failure came before it was needed, and an Error raised here is
            // swallowed so that the message below reports the original one.
            if (rs && rs->editing())
                rs->CancelUpdate();
            if (connessione && connessione->inTransaction())
                connessione->rollback();
        } catch (const Error&) {
            // Nothing was committed.
        }
        erroreSalvataggio(valori(), numeroEDescrizione(e));
        return;
    }
    // From here on the form is no longer editing, which also keeps txConfermaP_LostFocus from
    // comparing the boxes that are about to be emptied.
    valori().InModifica = false;
    // The typed password does not stay in the form once it is stored.
    txConfermaP->clear();
    // Done after the commit and outside that transaction: a failure there shows its own message
    // but does not undo the saved user.
    registraNellArchivioPrincipale(codice, ditta);
    // An Error while switching the controls is ignored, so that the stored row is still shown
    // again.
    try {
        toolkit::recordform::AbilitaControlli(BarraBase, this, valori());
        dopoAbilita();
    } catch (const Error&) {
    }
    AggiornaVideo();
}

void FrmOperatori::registraNellArchivioPrincipale(const QString& codice, const QVariant& ditta) {
    app::RecordsetPtr rs;
    try {
        rs = app().OpenRecordSetTivorex(QStringLiteral("select * from operatori where Codiceutente='") +
                                        sys::quoteSql(codice) + u'\'');
        // A user already listed is left untouched, so saving the same code again adds no second
        // row.
        if (!rs->isEOF())
            return;
        rs->AddNew();
        rs->Fields(QStringLiteral("Codiceutente")).setValue(codice);
        rs->Fields(QStringLiteral("CodiceAziendaPredefinita")).setValue(ditta);
        rs->Update();
    } catch (const Error& e) {
        // An unfinished new row is discarded first, and an Error while doing so must not replace
        // the one to be reported.
        try {
            if (rs && rs->editing())
                rs->CancelUpdate();
        } catch (const Error&) {
        }
        // Without this row the user cannot log in: the message says where the save stopped.
        erroreSalvataggio(valori(), QString::number(e.number()) +
                                        QStringLiteral(" - archivio principale (Tivorex.mdb, tabella "
                                                       "operatori): ") +
                                        e.description());
    }
}

void FrmOperatori::AggiornaVideo() {
    data::Recordset* rs = recordset();
    try {
        // Without a current row the controls are left as they are.
        if (!rs || rs->RecordCount() <= 0 || rs->isBOF() || rs->isEOF())
            return;
        scriviStato(QStringLiteral("Banca ") + QString::number(rs->AbsolutePosition()) +
                    QStringLiteral(" di ") + QString::number(rs->RecordCount()));
    } catch (const Error&) {
        return;
    }
    // The search goes through all levels, so it reaches the boxes on both tab pages and the id
    // label moved beside them.
    for (QWidget* w : findChildren<QWidget*>()) {
        const QString nome = w->objectName();
        auto* t = qobject_cast<QLineEdit*>(w);
        auto* k = qobject_cast<QCheckBox*>(w);
        auto* e = qobject_cast<QLabel*>(w);
        // Both type and prefix must match. Labels named Label(n) are skipped, and so is
        // txConfermaP, whose name starts with "txC" and which has no column.
        if (!(t && haPrefisso(nome, "txt")) && !(k && haPrefisso(nome, "chk")) &&
            !(e && haPrefisso(nome, "eti")))
            continue;
        try {
            // The column name is the widget name without its first three letters: txtCodiceUtente
            // reads CodiceUtente, txttxtPassword reads txtPassword and EtiId reads Id.
            const data::Field campo = rs->Fields(nome.mid(3));
            const QVariant valore = campo.value();
            if (t) {
                // The stored password is never shown.
                t->setText(t == txttxtPassword ? QString() : toolkit::recordform::testoDelValore(valore));
                t->setMaxLength(campo.definedSize());
                // The confirmation takes what the password box takes.
                if (t == txttxtPassword)
                    txConfermaP->setMaxLength(t->maxLength());
            } else if (k) {
                k->setChecked(sys::nullZero(valore).toDouble() != 0);
            } else {
                e->setText(toolkit::recordform::testoDelValore(valore));
            }
        } catch (const Error& errore) {
            // Without a current record the remaining controls would fail in the same way, so the
            // loop ends quietly. Other errors are shown, and the next control is tried.
            if (errore.number() == err::NoCurrentRecord)
                return;
            ui::msgBoxFrom(valori().libreria,
                           QStringLiteral("Si è verificato un errore nella sub aggiornaVideo\r") +
                               numeroEDescrizione(errore),
                           ui::Information);
        }
    }
    const ValoriEstensione& v = valori();
    // The caller's search field is answered from the row shown, but only when the table has such a
    // column. The comparison ignores case.
    if (!v.CampoRicerca.isEmpty() && rs->fieldNames().contains(v.CampoRicerca, Qt::CaseInsensitive)) {
        try {
            valori().Risposta = toolkit::recordform::testoDelValore(rs->Fields(v.CampoRicerca).value());
        } catch (const Error&) {
        }
    }
}

bool FrmOperatori::VerificaEliminabilita() {
    if (!amministratore())
        return false;
    try {
        data::Recordset* rs = recordset();
        // With no row selected there is nothing to protect, so this check raises no objection.
        if (!rs || rs->isBOF() || rs->isEOF())
            return true;
        const qint64 id = rs->Fields(QStringLiteral("Id")).value().toLongLong();
        // The right is read from the table and not from the check box, which may hold a change
        // that was not saved.
        const app::RecordsetPtr riga =
            app().OpenRecordSet(QStringLiteral("select Amministratore from Operatori where Id=%1").arg(id));
        const bool admin =
            !riga->isEOF() && sys::nullZero(riga->value(QStringLiteral("Amministratore"))).toDouble() != 0;
        // Deleting a user without the right cannot reduce the number of administrators, so the
        // count is made only for an administrator.
        if (admin && !altroAmministratore(id)) {
            ui::msgBoxFrom(valori().libreria, QStringLiteral("Deve rimanere almeno un amministratore."),
                           ui::Exclamation);
            return false;
        }
    } catch (const Error& e) {
        ui::msgBoxFrom(
            valori().libreria,
            QStringLiteral("Si è verificato un errore durante l'eliminazione del record selezionato\r") +
                numeroEDescrizione(e),
            ui::Critical);
        // If the check itself fails, the deletion is refused.
        return false;
    }
    return true;
}

QWidget* apriFrmOperatori(ValoriEstensione& valori) {
    // Tested before the right is read, because riservatoAgliAmministratori would report a missing
    // application as a missing right.
    if (!valori.app())
        throw Error::standard(err::ObjectNotSet);
    if (!riservatoAgliAmministratori(valori))
        return nullptr;
    auto* form = new FrmOperatori(valori);
    // Loading is a separate step on the finished object, so a form built directly with the
    // constructor must have Form_Load called as well.
    form->Form_Load();
    return form;
}

} // namespace tiv::archivi
