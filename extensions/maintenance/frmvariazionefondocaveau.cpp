/*
 * Takes a date and an amount from the operator and posts them as a change of the hall fund. The
 * constructor does all the setup: widgets first, then the date, the hall code and the two
 * accounts, read through the application object. Posting and reading the fund go through a
 * FondoSala created for each call with the current hall code. The fund is looked up again after a
 * successful posting and whenever the date changes.
 */
#include "extensions/maintenance/frmvariazionefondocaveau.h"

#include "extensions/maintenance/controlladata.h"
#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "platform/ui/messages.h"
#include "toolkit/extension/finestre.h"
#include "toolkit/journal/giornale.h"
#include "toolkit/keypad/tastierino.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace tiv::manutenzione {

namespace {

// The keys that this window never enables.
constexpr const char* TastiSpenti[] = {"Cmd", "CmdPer", "CmdAnnulla"};

} // namespace

// The values object is held by reference and must outlive the window. The application object is
// not stored but fetched through app() at each use.
FrmVariazioneFondoCaveau::FrmVariazioneFondoCaveau(toolkit::ValoriEstensione& valori, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , valori_(valori) {
    setObjectName(QStringLiteral("FrmVariazioneFondoCaveau"));
    setWindowTitle(QStringLiteral("Fondo Ludora"));
    const QString libreria = QString::fromLatin1(Libreria);

    auto* griglia = new QGridLayout(this);
    auto* titolo = new QLabel(QStringLiteral("Imposta Fondo"), this);
    titolo->setObjectName(QStringLiteral("Label2"));
    titolo->setStyleSheet(QStringLiteral("font-size: 18pt; font-weight: bold;"));
    griglia->addWidget(titolo, 0, 0, 1, 2);
    auto* etichettaData = new QLabel(QStringLiteral("Data Operazione:"), this);
    etichettaData->setObjectName(QStringLiteral("Label12"));
    griglia->addWidget(etichettaData, 1, 0);
    txtDataApertura_ = new QDateEdit(this);
    txtDataApertura_->setObjectName(QStringLiteral("txtDataApertura"));
    txtDataApertura_->setCalendarPopup(true);
    txtDataApertura_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    griglia->addWidget(txtDataApertura_, 1, 1);

    tastierino::Opzioni o;
    o.libreria = libreria;
    o.zeriSempre = true;
    o.senzaAccumulatore = true;
    // "Annulla" empties the entry and stops the physical keys; nothing else changes.
    o.canc = [this] {
        // tastierino_ is read when the key is pressed, not now: the keypad is created only further
        // down, from these very options.
        tastierino_->setValore(tastierino::EntrataVuota);
        tastierino_->motore().setTastieraAttiva(false);
    };
    o.domandaSalva = QStringLiteral("Confermi il salvataggio?");
    o.titoloDomandaSalva = QStringLiteral("Salvo?");
    o.salvaDidascalia = false;
    tastierino::Aspetto aspetto(QStringLiteral("Importo"));
    aspetto.apparecchio = QStringLiteral("Fondo Attuale:");
    tastierino_ = new tastierino::Tastierino(o, aspetto, this);
    griglia->addWidget(tastierino_, 2, 0, 1, 2);
    for (const char* nome : TastiSpenti)
        tastierino_->tasto(QString::fromLatin1(nome))->setEnabled(false);
    // Hidden but still in use: FondoAttuale writes the fund into LabDifferenza.
    for (const char* nome : {"LabApparecchio", "LabDifferenza"})
        tastierino_->etichetta(QString::fromLatin1(nome))->setVisible(false);
    // The window has a single phase, so the keypad's step forward is used as the save.
    tastierino_->motore().setPassoSuccessivo([this] { SalvaFondo(); });

    auto* chiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    chiudi->setObjectName(QStringLiteral("CmdChiudi"));
    chiudi->setAutoDefault(false);
    chiudi->setMinimumHeight(48);
    connect(chiudi, &QPushButton::clicked, this, &QWidget::close);
    griglia->addWidget(chiudi, 3, 1);

    tastierino_->motore().setTastieraAttiva(true);
    tastierino_->anteprimaTasti(this);
    // The size is frozen from the finished layout, so this has to follow the last widget added;
    // centring then works with the final size.
    setFixedSize(sizeHint());
    toolkit::Centra(this);

    // From here on the application object is required, and the constructor fails with an error if
    // there is none.
    app::ApplicazioneInterface& a = app();
    // The application's own date comes first; the clock's date is used only if that text does not
    // parse.
    txtDataApertura_->setDate(sys::parseDateText(a.Data()).value_or(sys::Clock::now()).date());

    const app::RecordsetPtr locali = a.OpenRecordSet(QStringLiteral("select * from anagraficalocali"));
    // codLocale_ keeps its initial "1" both when the table is empty, which gives the message, and
    // when the recordset did not open, which passes silently.
    if (locali && locali->State() == 1) {
        if (locali->isEOF())
            ui::msgBoxFrom(
                libreria,
                QStringLiteral("Attenzione!! Bisogna aver impostato un locale prima di procedere.!"),
                ui::OkOnly | ui::Critical);
        else
            codLocale_ = locali->value(QStringLiteral("CodLocale")).toString();
    }
    // No result at all is passed over here, while a result without the association gives the
    // message. Either way conti_ stays empty, and SalvaFondo hands it on in that state.
    if (const auto associazione = giornale::Giornale(a, libreria).associazioneConti()) {
        if (!associazione->trovata)
            ui::msgBoxFrom(libreria, MancanoAssociazioni, ui::OkOnly | ui::Critical, TitoloAttenzione);
        else
            conti_ = ContiFondo{associazione->conto(QStringLiteral("Cassa")),
                                associazione->conto(QStringLiteral("CassaLudora"))};
    }
    if (conti_)
        FondoAttuale();
    // Connected last, so that setting the initial date above does not trigger a lookup before the
    // hall code and the accounts are read.
    connect(txtDataApertura_, &QDateEdit::dateChanged, this, [this] { FondoAttuale(); });
}

// Callers get a reference and need no null test of their own; a missing object is raised as an
// error.
app::ApplicazioneInterface& FrmVariazioneFondoCaveau::app() const {
    app::ApplicazioneInterface* a = valori_.app();
    if (!a)
        throw Error::standard(err::ObjectNotSet);
    return *a;
}

void FrmVariazioneFondoCaveau::PremiTasto(const QString& tasto) {
    tastierino_->motore().PremiTasto(tasto);
}

void FrmVariazioneFondoCaveau::SalvaFondo() {
    FondoSala fondo(app(), QString::fromLatin1(Libreria), codLocale_);
    // After a failed posting the entry stays as typed, ready for another attempt.
    if (!fondo.SalvaFondo(txtDataApertura_->date(), tastierino_->valore(), conti_))
        return;
    tastierino_->setValore(QStringLiteral("0"));
    FondoAttuale();
}

void FrmVariazioneFondoCaveau::FondoAttuale() {
    const auto fondo =
        FondoSala(app(), QString::fromLatin1(Libreria), codLocale_).FondoAttuale(txtDataApertura_->date());
    // Without a result the label is emptied, so it does not keep the fund of the previous date.
    tastierino_->etichetta(QStringLiteral("LabDifferenza"))->setText(fondo ? fondo->toText() : QString());
}

} // namespace tiv::manutenzione
