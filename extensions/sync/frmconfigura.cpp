/*
 * Lays out the boxes and lists of the settings page and decides which connection string a save
 * writes. The constructor hands definizione() to the template and then creates the controls, so
 * Form_Load has to come after construction, as in apriFrmConfigura. AggiornaVideo and NuovoRecord
 * set memorizzata_ and digitata_ for the row on display, typing in the string's box raises
 * digitata_, and completaRiga reads both when it fills the row. The box holds only the masked
 * string, so the real one lives in memorizzata_.
 */
#include "extensions/sync/frmconfigura.h"

#include "extensions/sync/core/sede.h"
#include "platform/data/recordset.h"
#include "platform/sys/error.h"
#include "platform/sys/runtime.h"
#include "platform/ui/sidebar.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/twips.h"
#include "toolkit/extension/moduloform.h"
#include "toolkit/recordform/legame.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tiv::clientsala {

namespace {

using toolkit::recordform::sullaPagina;

toolkit::recordform::DefinizioneForm definizione() {
    toolkit::recordform::DefinizioneForm d;
    d.nome = QStringLiteral("FrmConfigura");
    d.didascalia = QStringLiteral("..:: Parametri ::..");
    d.schedaTab = QStringLiteral("Parametri");
    d.dimensioni = {10290, 6195};
    d.posizioneTab = {120, 540, 6735, 5235};
    d.posizioneBarra = {6960, 540, 3210, 5235};
    // On the side bar.
    d.posizioneId = {1800, 4320, 1215, 255};
    // Shares its row with CmdChiudi, which the constructor places by hand: this button ends at 120
    // + 1400 = 1520 and the other starts at 1620. Move both together.
    d.posizioneAnnulla = {120, 4680, 1400, 375};
    d.comandiInBarra = true;
    d.posizioneTastiera = {5880, 3240, 555, 555};
    d.tabella = QStringLiteral("TabConfigurazioni");
    d.queryTutte = QStringLiteral("select * from TabConfigurazioni ");
    d.titoloRegistro = QStringLiteral("Anagrafica banche ");
    d.didascaliaRicerca = QStringLiteral("Anagrafica Banche");
    d.parolaPosizione = QStringLiteral("Banca ");
    // Every start opens one more window, each on its own rows.
    d.recordsetDellaFinestra = true;
    return d;
}

// The column types whose defined size AggiornaVideo takes as a limit in characters; a box over any
// other type gets 32767.
bool tipoTesto(int tipo) {
    return tipo == 129 || tipo == 130 || tipo == 200 || tipo == 202;
}

} // namespace

FrmConfigura::FrmConfigura(toolkit::ValoriEstensione& valori, QWidget* parent)
    : FormRecord(valori, definizione(), parent) {
    QWidget* p = pagina();
    int indice = 0;
    // The caption starts 255 above its box and is 240 high, which leaves a gap of 15. The running
    // index names the labels Label(0), Label(1) and so on in order of creation, so a box inserted
    // between others renumbers those after it.
    const auto etichetta = [&](const char* testo, int left, int top, int width) {
        auto* l = new QLabel(QString::fromUtf8(testo), p);
        l->setObjectName(QStringLiteral("Label(%1)").arg(indice++));
        l->setGeometry(sullaPagina(left, top - 255, width, 240));
    };
    // The object name matters beyond this function: AggiornaVideo derives the box's column from it
    // and skips names without the "txt" prefix. The limit of 40 holds until AggiornaVideo has read
    // the column's own size.
    const auto casella = [&](const char* nome, const char* testo, int left, int top, int width) {
        etichetta(testo, left, top, width);
        auto* t = new QLineEdit(p);
        t->setObjectName(QString::fromLatin1(nome));
        t->setGeometry(sullaPagina(left, top, width, 315));
        t->setMaxLength(40);
        return t;
    };
    const auto lista = [&](const char* nome, const char* testo, int left, int top, int width) {
        etichetta(testo, left, top, width);
        auto* c = new QComboBox(p);
        c->setObjectName(QString::fromLatin1(nome));
        c->setGeometry(sullaPagina(left, top, width, 315));
        return c;
    };
    constexpr int Sinistra = 240, Destra = 3480, Larghezza = 3000;
    txtCodiceSala = casella("txtCodiceSala", "Codice Sala", Sinistra, 840, Larghezza);
    txtCodiceSala->setMaxLength(32767);
    txtCodiceSala->setProperty(toolkit::ProprietaTag, QStringLiteral("obbligatorio"));
    txtPasswordSala = casella("txtPasswordSala", "Password", Destra, 840, Larghezza);
    txtPasswordSala->setEchoMode(QLineEdit::Password);
    txtPasswordSala->setProperty(toolkit::ProprietaTag, QStringLiteral("required"));
    txtIndirizzoServer = casella("txtIndirizzoServer", "Indirizzo server", Sinistra, 1500, Larghezza);
    txtPortaServer = casella("txtPortaServer", "Porta", Destra, 1500, 1200);
    txtAzienda = casella("txtAzienda", "Nome Database Remoto", Sinistra, 2160, Larghezza);
    txtAzienda->setProperty(toolkit::ProprietaTag, QStringLiteral("required"));
    txtUteServer = casella("txtUteServer", "Utente server", Sinistra, 2820, Larghezza);
    txtUteServer->setProperty(toolkit::ProprietaTag, QStringLiteral("required"));
    txtPwdServer = casella("txtPwdServer", "Password server", Destra, 2820, Larghezza);
    txtPwdServer->setEchoMode(QLineEdit::Password);
    txtPwdServer->setProperty(toolkit::ProprietaTag, QStringLiteral("required"));
    CmiModalita = lista("CmiModalita", "Modalita", Destra, 2160, 1800);
    CmiModalita->addItem(QStringLiteral("SqlServer"), 0);
    CmiModalita->addItem(QStringLiteral("Autonoma"), 1);
    cmbTipoDatabase = lista("cmbTipoDatabase", "Tipo Database", Sinistra, 3480, 1800);
    for (const char* tipo : {"SQL", "Access", "mySQL"})
        cmbTipoDatabase->addItem(QString::fromLatin1(tipo));
    // Qt selects the first item added to an empty list, so the selection is cleared here.
    // Otherwise "SQL" would count as chosen, and completaRiga would build a new string over the
    // stored one.
    cmbTipoDatabase->setCurrentIndex(-1);
    CmiModalita->setCurrentIndex(-1);
    txtStringaConnessione = casella("txtStringaConnessione", "Stringa Connessione", Sinistra, 4140, 5520);
    txtStringaConnessione->setMaxLength(32767);
    // textEdited is emitted for the user's typing and not for setText, so showing the masked
    // string in AggiornaVideo does not count as an edit.
    connect(txtStringaConnessione, &QLineEdit::textEdited, this, [this] { digitata_ = true; });

    CmdTastiera->setToolTip(QStringLiteral("Abilita Tastiera"));
    CmdTastiera->raise();

    CmdChiudi = new QPushButton(QStringLiteral("Chiudi"), MenuBar);
    CmdChiudi->setObjectName(QStringLiteral("CmdChiudi"));
    CmdChiudi->setGeometry(ui::pixels(1620, 4680, 1400, 375));
    // Without focus, a click here leaves the keyboard in the box being edited.
    CmdChiudi->setFocusPolicy(Qt::NoFocus);
}

QWidget* FrmConfigura::primoControllo() {
    return txtCodiceSala;
}

void FrmConfigura::dopoAbilita() {
    BarraBase->setButtonEnabled(toolkit::barra::Nuovo, false);
    BarraBase->setButtonEnabled(toolkit::barra::Stampa, false);
}

void FrmConfigura::NuovoRecord() {
    FormRecord::NuovoRecord();
    // findText matches the whole text and its case by default, so this finds "SQL" and not
    // "mySQL".
    cmbTipoDatabase->setCurrentIndex(cmbTipoDatabase->findText(QStringLiteral("SQL")));
    memorizzata_ = QVariant();
    digitata_ = false;
}

void FrmConfigura::AggiornaVideo() {
    FormRecord::AggiornaVideo();
    data::Recordset* rs = recordset();
    try {
        // With no current row, the kept string and the limits of the boxes stay as they were.
        if (!rs || rs->RecordCount() <= 0 || rs->isBOF() || rs->isEOF())
            return;
        // Kept unmasked, because completaRiga must be able to write it back when the user has not
        // touched the box.
        memorizzata_ = rs->Fields(QStringLiteral("stringaconnessione")).value();
        digitata_ = false;
        txtStringaConnessione->setText(stringaMascherata(sys::nullVuoto(memorizzata_)));
        // Every text box takes at most its column's length; a long text none.
        for (QLineEdit* t : findChildren<QLineEdit*>()) {
            const toolkit::recordform::Legame l = toolkit::recordform::legameDelControllo(t->objectName());
            if (l.prefisso.compare(QLatin1String("txt"), Qt::CaseInsensitive) != 0)
                continue;
            const data::Field campo = rs->Fields(l.colonna);
            const int misura = campo.definedSize();
            // A text column of size 50 limits its box to 50 characters; a size of 0 or less, one
            // of 32767 or more, or a column that is not text gives 32767.
            t->setMaxLength(tipoTesto(campo.type()) && misura > 0 && misura < 32767 ? misura : 32767);
        }
    } catch (const Error&) {
    }
}

void FrmConfigura::completaRiga(data::Recordset& riga) {
    const QString tipo = cmbTipoDatabase->currentIndex() < 0 ? QString() : cmbTipoDatabase->currentText();
    // The values follow the order of the fields in DatiSede: server, port, database, user,
    // password. All are trimmed, the password too, so blanks at either end do not reach the
    // string.
    const std::optional<QString> costruita = stringaConnessione(
        tipo, {txtIndirizzoServer->text().trimmed(), txtPortaServer->text().trimmed(),
               txtAzienda->text().trimmed(), txtUteServer->text().trimmed(), txtPwdServer->text().trimmed()});
    // Starting from the stored value keeps the asterisks on display from being saved when no kind
    // is chosen and nothing was typed.
    QVariant valore = memorizzata_;
    if (costruita) {
        valore = *costruita;
    } else if (digitata_) {
        const QString digitato = txtStringaConnessione->text().trimmed();
        // A box the user has emptied stores null, not an empty text.
        valore = digitato.isEmpty() ? QVariant() : QVariant(digitato);
    }
    riga.Fields(QStringLiteral("stringaconnessione")).setValue(valore);
}

QWidget* apriFrmConfigura(toolkit::ValoriEstensione& valori) {
    auto* form = new FrmConfigura(valori);
    // By now the controls exist and virtual calls reach the overrides of FrmConfigura, neither of
    // which holds while the base constructor runs.
    form->Form_Load();
    return form;
}

} // namespace tiv::clientsala
