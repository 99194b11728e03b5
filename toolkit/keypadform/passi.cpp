#include "toolkit/keypadform/passi.h"

#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "platform/ui/caption.h"
#include "platform/ui/messages.h"
#include "toolkit/machineform/voce.h"
#include "toolkit/wizard/fasi.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace tiv::tastiera {

void apriData(QDateEdit* data, app::ApplicazioneInterface& app) {
    const QSignalBlocker blocco(data);
    const auto competenza = sys::parseDateText(app.Data());
    data->setDate(competenza ? competenza->date() : sys::Clock::today());
}

QString localeSala(app::ApplicazioneInterface& app, const QString& libreria) {
    const app::RecordsetPtr locali = app.OpenRecordSet(QStringLiteral("select * from anagraficalocali"));
    if (!locali->isEOF())
        return locali->value(QStringLiteral("Codlocale")).toString();
    ui::msgBoxFrom(libreria,
                   QStringLiteral("Attenzione!! Bisogna aver impostato un locale prima di procedere.!"),
                   ui::OkOnly | ui::Critical);
    return QStringLiteral("1");
}

app::RecordsetPtr apriConti(app::ApplicazioneInterface& app, const QString& libreria) {
    app::RecordsetPtr conti = app.OpenRecordSet(QStringLiteral("select * from TabAssociazioneConti"));
    if (conti->isEOF())
        ui::msgBoxFrom(libreria, apparecchigiorno::testoAssociazioni(), ui::OkOnly | ui::Critical,
                       QStringLiteral("Attenzione!!"));
    return conti;
}

void mostraApparecchi(QLabel* labStato, app::ApplicazioneInterface& app) {
    const qint64 n = app.OpenRecordSet(QStringLiteral("select * from apparecchi where attiva<>0 and "
                                                      "tipologiaincasso=6 order by ordineincasso"))
                         ->RecordCount();
    ui::setCaption(labStato, QStringLiteral("Totale apparecchi  := ") + QString::number(n) + u'\r' +
                                 QStringLiteral("Numero Pagine       := ") + QString::number(n / 16 + 1));
}

bool interruttore(app::ApplicazioneInterface& app, const QString& sezione, const QString& chiave) {
    return app.LeggiSettaggio(sezione, chiave, QStringLiteral("1")).toString().trimmed() == u"1";
}

void salvaInterruttore(app::ApplicazioneInterface& app, const QString& sezione, const QString& chiave,
                       bool acceso) {
    app.SalvaSettaggio(sezione, chiave, acceso ? QStringLiteral("1") : QStringLiteral("0"));
}

void colora(QPushButton* b, const QColor& c, bool faccia) {
    toolkit::coloraPulsante(b, faccia ? QColor() : c);
    QPalette p = b->palette();
    p.setColor(QPalette::Button, c);
    b->setPalette(p);
}

int domandaSalvataggio(FormTastiera& f, const QString& libreria) {
    if (!f.chkConferma()->isChecked())
        return ui::Yes;
    return ui::msgBoxFrom(libreria, QStringLiteral("Confermi il salvataggio?"),
                          ui::YesNo | ui::Question | ui::DefaultButton1, QStringLiteral("Salvo?"));
}

bool completaOperazione(FormTastiera& f) {
    if (!f.labOperazione()->text().isEmpty() &&
        tastierino::calcolaTesti(f.labConto()->text().trimmed(), f.labValore()->text(),
                                 f.labOperazione()->text(), tastierino::Arrotondamento::Centesimi)
            .overflow) {
        f.motore().ConteggiaValori();
        return false;
    }
    f.motore().ConteggiaValori();
    if (apparecchigiorno::importoDi(QString(f.labValore()->text()).replace(u'.', u',')))
        return true;
    ui::msgBoxFrom(f.motore().opzioni().libreria, f.motore().opzioni().avvisoOverflow, ui::OkOnly);
    return false;
}

bool nonZero(const QString& testo) {
    return tastierino::valoreDi(testo).value_or(0) != 0;
}

QString descrizione(const std::exception& e) {
    const auto* errore = dynamic_cast<const Error*>(&e);
    return errore ? errore->description() : QString::fromUtf8(e.what());
}

} // namespace tiv::tastiera
