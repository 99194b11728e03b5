/*
 * Presents the export and import options in one dialog and keeps them in the per-user settings.
 * The constructor builds the frames with their first choices, fills the company list with
 * riempiDitte and only then calls leggiImpostazioni, because a stored company can be selected only
 * in a list that is already filled. CmdConferma_Click checks the choice, asks for confirmation and
 * writes the settings back. Leaving the dialog another way writes nothing.
 */
#include "collector/shell/frmconfigura.h"

#include "appobject/applicazione.h"
#include "collector/link/messaggi.h"
#include "collector/shell/globali.h"
#include "platform/sys/error.h"
#include "platform/sys/runtime.h"
#include "platform/sys/settings.h"
#include "platform/ui/twips.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tiv::collector {

namespace {

// The name under which the settings are kept, not the application object that
// globali_.Applicazione points to. Reading and writing share it; changing it would leave the
// stored settings unread.
const QString Applicazione = QStringLiteral("Tivora III");
const QString Esporta = QStringLiteral("Esporta");

QString impostazione(const QString& sezione, const QString& chiave, const QString& predefinito) {
    return sys::UserSettings::get(Applicazione, sezione, chiave, predefinito);
}

void salva(const QString& sezione, const QString& chiave, const QString& valore) {
    sys::UserSettings::save(Applicazione, sezione, chiave, valore);
}

// Stored texts are compared without regard to case, so "tutte" counts as "Tutte".
bool uguale(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// A frame of option buttons, one of them selected at a time.
QGroupBox* cornice(QWidget* parent, const QString& titolo, QList<QWidget*> controlli) {
    auto* c = new QGroupBox(titolo, parent);
    auto* l = new QVBoxLayout(c);
    // A button group is exclusive by default: checking one of its buttons clears the others, and
    // the user cannot leave the frame without a choice once one is made. The group belongs to the
    // frame and is freed with it.
    auto* gruppo = new QButtonGroup(c);
    for (QWidget* w : controlli) {
        // The controls arrive without a parent; here the frame becomes their owner. Ones that are
        // not radio buttons, such as the company list, are laid out but stay out of the group.
        w->setParent(c);
        l->addWidget(w);
        if (auto* r = qobject_cast<QRadioButton*>(w))
            gruppo->addButton(r);
    }
    l->addStretch();
    return c;
}

// The button is returned without a parent, so it has to be passed on to cornice, which gives it an
// owner.
QRadioButton* opzione(const char* nome, const QString& testo) {
    auto* r = new QRadioButton(testo);
    r->setObjectName(QLatin1String(nome));
    return r;
}

} // namespace

// CustomizeWindowHint switches off the default window decorations, so the title and the close
// button have to be asked for explicitly.
FrmConfigura::FrmConfigura(Globali& globali, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , globali_(globali) {
    setObjectName(QStringLiteral("FrmConfigura"));
    setWindowTitle(QStringLiteral("..:: Parametri Configurazione ::.."));

    optNome_ = opzione("OptNome", QStringLiteral("Nome Locale"));
    optSoprannome_ = opzione("OptSoprannome", QStringLiteral("Soprannome"));
    optDitte_ =
        opzione("OptDitte", QStringLiteral("Esporta tutte le ditte per scontrino con diverse intestazioni"));
    optSoloDitta_ = opzione("OptSoloDitta", QStringLiteral("Esporta solo ditta da elenco"));
    cmbDitta_ = new QComboBox;
    cmbDitta_->setObjectName(QStringLiteral("CmbDitta"));
    gsmTotale_ = opzione("GsmTotale", QStringLiteral("Assoluto e relativo"));
    gsmParziale_ = opzione("GsmParziale", QStringLiteral("Solo relativo"));
    optSpostamenti_ = opzione("OptSpostamenti", QStringLiteral("Gestisci spostamenti"));
    optSpostamentiNo_ =
        opzione("OptSpostamentiNo", QStringLiteral("Ignora gli spostamenti generati dai terminali"));
    // These four are radio buttons in spite of their names: only one display order can be selected
    // at a time.
    chkAlfa_ = opzione("ChkAlfa", QStringLiteral("Alfabetico"));
    chkIncasso_ = opzione("ChkIncasso", QStringLiteral("Ordine di Incasso"));
    chkInterno_ = opzione("ChkInterno", QStringLiteral("Codice interno"));
    chkAAMS_ = opzione("ChkAAMS", QStringLiteral("Codice AAMS"));
    optSiAtt_ = opzione("OptSiAtt", QStringLiteral("Esporta Attrezzatura"));
    optNoAtt_ = opzione("OptNoAtt", QStringLiteral("Non esportare"));
    chkZero_ = new QCheckBox(QStringLiteral("Importa incassi a Zero"));
    chkZero_->setObjectName(QStringLiteral("ChkZero"));
    auto* conferma = new QPushButton(QStringLiteral("&Conferma"));
    conferma->setObjectName(QStringLiteral("CmdConferma"));
    // A QDialog lets Enter press an auto-default button; switched off here, so that Enter in
    // another control does not start the saving.
    conferma->setAutoDefault(false);
    connect(conferma, &QPushButton::clicked, this, &FrmConfigura::CmdConferma_Click);

    auto* griglia = new QGridLayout(this);
    griglia->addWidget(cornice(this, QStringLiteral("Anagrafica Locali "), {optNome_, optSoprannome_}), 0, 0);
    griglia->addWidget(
        cornice(this, QStringLiteral("Esporta Multiditta"), {optDitte_, optSoloDitta_, cmbDitta_}), 0, 1);
    griglia->addWidget(
        cornice(this, QStringLiteral("Esportazione dati Terminali GSM"), {gsmTotale_, gsmParziale_}), 1, 0);
    griglia->addWidget(cornice(this, QStringLiteral("Gestisci spostamenti con il terminale"),
                               {optSpostamenti_, optSpostamentiNo_}),
                       1, 1);
    griglia->addWidget(cornice(this, QStringLiteral("Ordine con cui visualizzare gli apparecchi"),
                               {chkAlfa_, chkIncasso_, chkInterno_, chkAAMS_}),
                       2, 0);
    griglia->addWidget(cornice(this, QStringLiteral("Esportazione Attrezzatura"), {optSiAtt_, optNoAtt_}), 2,
                       1);
    auto* fondo = new QHBoxLayout;
    // The check box and the button stand outside the frames, so the dialog itself becomes their
    // owner.
    chkZero_->setParent(this);
    conferma->setParent(this);
    fondo->addWidget(chkZero_);
    fondo->addStretch();
    fondo->addWidget(conferma);
    griglia->addLayout(fondo, 3, 0, 1, 2);
    // As designed: each frame's first option selected, none of the order.
    optNome_->setChecked(true);
    optDitte_->setChecked(true);
    gsmTotale_->setChecked(true);
    optSpostamenti_->setChecked(true);
    optSiAtt_->setChecked(true);
    // The dialog keeps the size its layout asks for and follows it when the contents change, as
    // when the company names widen the list; the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Load.
    ui::centre(this);
    riempiDitte();
    leggiImpostazioni();
}

void FrmConfigura::riempiDitte() {
    // Without an application object the list stays empty and the dialog still opens.
    app::ApplicazioneInterface* app = app::applicazione(globali_.Applicazione);
    if (!app)
        return;
    const app::RecordsetPtr rs = app->OpenRecordSet(QStringLiteral("Select * from AnagraficaAziende"));
    if (!rs)
        return;
    try {
        // An empty table is left here, since MoveLast needs a row to move to.
        if (rs->isEOF())
            return;
        // DAO-style recordsets count only the rows visited so far, so the last row is reached
        // before RecordCount is read. MoveFirst then goes back for the loop.
        rs->MoveLast();
        // With a single company there is nothing to choose between, and the list is left empty.
        if (rs->RecordCount() <= 1)
            return;
        rs->MoveFirst();
        while (!rs->isEOF()) {
            // The company's ID travels with the entry as its data. Loading and saving work with
            // that ID and not with the position, so the order of the rows does not matter.
            cmbDitta_->addItem(
                sys::nullVuoto(rs->Fields(QStringLiteral("ragionesociale")).value()),
                QVariant::fromValue<qint64>(rs->Fields(QStringLiteral("ID")).value().toLongLong()));
            rs->MoveNext();
        }
        // A combo box selects its first entry by itself when it is filled. Clearing that keeps a
        // company the user never chose from being taken as the choice.
        cmbDitta_->setCurrentIndex(-1);
    } catch (const Error& e) {
        // Entries added before the error stay in the list, and the dialog opens all the same.
        ui::msgBox(QString::number(e.number()) + QStringLiteral(" - ") + e.description(), ui::Critical);
    }
}

// For the two-way options the default passed along selects the first button when nothing is
// stored, and a stored text other than the expected one selects the second: Locali holding
// "Soprannome" or an unknown word both give optSoprannome_.
void FrmConfigura::leggiImpostazioni() {
    (uguale(impostazione(Esporta, QStringLiteral("Locali"), QStringLiteral("Nome")), "Nome") ? optNome_
                                                                                             : optSoprannome_)
        ->setChecked(true);
    if (uguale(impostazione(Esporta, QStringLiteral("Ditta"), QStringLiteral("Tutte")), "Tutte")) {
        optDitte_->setChecked(true);
    } else {
        optSoloDitta_->setChecked(true);
        const qint64 id = static_cast<qint64>(
            sys::val(impostazione(Esporta, QStringLiteral("idDitta"), QStringLiteral("0"))));
        // The selection is cleared first, so an ID that is not in the list leaves no company
        // selected, and CmdConferma_Click then asks for one.
        cmbDitta_->setCurrentIndex(-1);
        for (int i = 0; i < cmbDitta_->count(); ++i)
            if (cmbDitta_->itemData(i).toLongLong() == id) {
                cmbDitta_->setCurrentIndex(i);
                break;
            }
    }
    (uguale(impostazione(Esporta, QStringLiteral("GSM"), QStringLiteral("Totale")), "Totale") ? gsmTotale_
                                                                                              : gsmParziale_)
        ->setChecked(true);
    (uguale(impostazione(Esporta, QStringLiteral("Spostamenti"), QStringLiteral("Si")), "Si")
         ? optSpostamenti_
         : optSpostamentiNo_)
        ->setChecked(true);
    // Nothing stored means "Incasso". A stored text that matches none of the four leaves the frame
    // without a selection, because the constructor checks none of these buttons.
    const QString ordine = impostazione(Esporta, QStringLiteral("Apparecchi"), QStringLiteral("Incasso"));
    // CmdConferma_Click writes the same four texts from its own table. A text changed in only one
    // of them would no longer be recognised on the next load.
    const std::pair<const char*, QRadioButton*> ordini[] = {{"Alfabetico", chkAlfa_},
                                                            {"AAMS", chkAAMS_},
                                                            {"Incasso", chkIncasso_},
                                                            {"CodiceInterno", chkInterno_}};
    for (const auto& [valore, pulsante] : ordini)
        if (uguale(ordine, valore))
            pulsante->setChecked(true);
    (uguale(impostazione(Esporta, QStringLiteral("Attrezzatura"), QStringLiteral("Si")), "Si") ? optSiAtt_
                                                                                               : optNoAtt_)
        ->setChecked(true);
    // This one lies in the section "Import" and defaults to off: the box is checked only for "Si".
    chkZero_->setChecked(
        uguale(impostazione(QStringLiteral("Import"), QStringLiteral("Zero"), QStringLiteral("No")), "Si"));
}

void FrmConfigura::CmdConferma_Click() {
    // Without a selected entry currentData is invalid and would be stored as the ID 0, so the save
    // is refused and the focus goes to the list.
    if (optSoloDitta_->isChecked() && cmbDitta_->currentIndex() < 0) {
        boxOperatore(QStringLiteral("Selezionare una ditta dall'elenco o cambiare opzione"), ui::OkOnly);
        cmbDitta_->setFocus();
        return;
    }
    // Nothing has been written up to this point; No leaves settings and globals as they were and
    // keeps the dialog open.
    if (boxOperatore(QStringLiteral("Confermi il salvataggio?"), ui::YesNo | ui::Information,
                     QStringLiteral("Parametri")) == ui::No)
        return;
    salva(Esporta, QStringLiteral("Locali"),
          optNome_->isChecked() ? QStringLiteral("Nome") : QStringLiteral("Soprannome"));
    // With "Tutte" the stored idDitta is not touched, so the last single company remains in the
    // settings.
    if (optDitte_->isChecked()) {
        salva(Esporta, QStringLiteral("Ditta"), QStringLiteral("Tutte"));
    } else {
        salva(Esporta, QStringLiteral("Ditta"), QStringLiteral("Singola"));
        salva(Esporta, QStringLiteral("idDitta"), QString::number(cmbDitta_->currentData().toLongLong()));
    }
    salva(Esporta, QStringLiteral("GSM"),
          gsmTotale_->isChecked() ? QStringLiteral("Totale") : QStringLiteral("Parziale"));
    salva(Esporta, QStringLiteral("Spostamenti"),
          optSpostamenti_->isChecked() ? QStringLiteral("Si") : QStringLiteral("No"));
    // The movements option is also held in the globals. frmMain gives the import a function that
    // reads the flag at each call, so the new choice counts without a restart.
    globali_.GestioneSpostamenti = optSpostamenti_->isChecked();
    const std::pair<QRadioButton*, const char*> ordini[] = {{chkAlfa_, "Alfabetico"},
                                                            {chkAAMS_, "AAMS"},
                                                            {chkIncasso_, "Incasso"},
                                                            {chkInterno_, "CodiceInterno"}};
    // If no order is selected nothing is written, and the stored value stays.
    for (const auto& [pulsante, valore] : ordini)
        if (pulsante->isChecked())
            salva(Esporta, QStringLiteral("Apparecchi"), QLatin1String(valore));
    salva(Esporta, QStringLiteral("Attrezzatura"),
          optSiAtt_->isChecked() ? QStringLiteral("Si") : QStringLiteral("No"));
    salva(QStringLiteral("Import"), QStringLiteral("Zero"),
          chkZero_->isChecked() ? QStringLiteral("Si") : QStringLiteral("No"));
    // Closes the dialog with the accepted result, after all the settings have been written.
    accept();
}

} // namespace tiv::collector
