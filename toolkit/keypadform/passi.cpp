/*
 * Carries a keypad form from opening to closing through free functions that keep no state of their
 * own: what they need is read from the form's controls, the application object and its settings.
 * An opening runs apertura first and concludiApertura last, and chiudi writes back the switches
 * that concludiApertura read. A save goes through avviaSalvataggio, which asks, checks that an
 * entry is open, completes the pending operation and hands back the button to record on. Button
 * captions double as data, since the "€" in them decides both the colour given on release and the
 * figure read back.
 */
#include "toolkit/keypadform/passi.h"

#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "platform/ui/caption.h"
#include "platform/ui/messages.h"
#include "toolkit/journal/giornale.h"
#include "toolkit/machineform/voce.h"
#include "toolkit/wizard/fasi.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

namespace tiv::tastiera {

app::ApplicazioneInterface& applicazione(toolkit::ValoriEstensione& valori) {
    app::ApplicazioneInterface* a = valori.app();
    // Callers get a reference and need no null test, but they must be ready for the throw; chiudi
    // and mostraTotale call this inside their try blocks for that reason.
    if (!a)
        throw Error::standard(err::ObjectNotSet);
    return *a;
}

void apriData(QDateEdit* data, app::ApplicazioneInterface& app) {
    // The blocker lives until the function returns, so it covers setDate; signals raised meanwhile
    // are dropped, not delivered later.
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
    // The message does not stop the opening: the caller goes on with "1" as its hall code.
    return QStringLiteral("1");
}

app::RecordsetPtr apriConti(app::ApplicazioneInterface& app, const QString& libreria) {
    app::RecordsetPtr conti = app.OpenRecordSet(QStringLiteral("select * from TabAssociazioneConti"));
    if (conti->isEOF())
        ui::msgBoxFrom(libreria, apparecchigiorno::testoAssociazioni(), ui::OkOnly | ui::Critical,
                       QStringLiteral("Attenzione!!"));
    // The recordset is returned even when it is empty, so a caller must test isEOF before reading
    // a row.
    return conti;
}

QString apertura(FormTastiera& f, app::ApplicazioneInterface& app, const QString& libreria) {
    apriData(f.txtData(), app);
    f.centraEMassimizza();
    QString locale = localeSala(app, libreria);
    f.tastierino()->anteprimaTasti(&f);
    f.labOperazione()->clear();
    return locale;
}

void concludiApertura(FormTastiera& f, app::ApplicazioneInterface& app, const QString& sezione) {
    f.accendiTastiera(false);
    f.chkConferma()->setChecked(interruttore(app, sezione, QStringLiteral("Salvataggio")));
    // chkAutomatico() is nullptr on the forms without that box, hence the test here and again in
    // chiudi.
    if (f.chkAutomatico())
        f.chkAutomatico()->setChecked(interruttore(app, sezione, QStringLiteral("Automatico")));
}

int chiudi(FormTastiera& f, toolkit::ValoriEstensione& valori, const QString& libreria,
           const QString& sezione, const QString& domanda) {
    try {
        if (f.RegistrazioneAperta()) {
            const int risposta = domandaAperta(libreria, domanda);
            // This path leaves before the switches are stored, so changes to the boxes are not
            // kept when an open entry is abandoned. Any other answer leaves the form and its entry
            // as they are.
            if (risposta == ui::Yes)
                f.close();
            return risposta;
        }
        // Storing comes before closing: if the application object is absent or a setting throws,
        // control goes to the handler and f.close() is not reached.
        app::ApplicazioneInterface& a = applicazione(valori);
        salvaInterruttore(a, sezione, QStringLiteral("Salvataggio"), f.chkConferma()->isChecked());
        if (f.chkAutomatico())
            salvaInterruttore(a, sezione, QStringLiteral("Automatico"), f.chkAutomatico()->isChecked());
        f.close();
    } catch (const std::exception& e) {
        avvisa(libreria, e);
    }
    return ui::Yes;
}

int domandaAperta(const QString& libreria, const QString& testo) {
    return ui::msgBoxFrom(libreria, testo, ui::YesNo | ui::Exclamation | ui::DefaultButton2,
                          QStringLiteral("Attenzione!!"));
}

app::RecordsetPtr apparecchiSala(app::ApplicazioneInterface& app) {
    return app.OpenRecordSet(QStringLiteral(
        "select * from apparecchi where attiva<>0 and tipologiaincasso=6 order by ordineincasso"));
}

void mostraApparecchi(QLabel* labStato, app::ApplicazioneInterface& app) {
    const qint64 n = apparecchiSala(app)->RecordCount();
    mostraApparecchi(labStato, n, n / 16 + 1);
}

void mostraApparecchi(QLabel* labStato, qint64 apparecchi, qint64 pagine) {
    ui::setCaption(labStato, QStringLiteral("Totale apparecchi  := ") + QString::number(apparecchi) + u'\r' +
                                 QStringLiteral("Numero Pagine       := ") + QString::number(pagine));
}

bool interruttore(app::ApplicazioneInterface& app, const QString& sezione, const QString& chiave) {
    // Only the exact text "1", spaces around it aside, counts as on: " 1 " gives true, while "0",
    // "-1" or an empty text gives false.
    return app.LeggiSettaggio(sezione, chiave, QStringLiteral("1")).toString().trimmed() == u"1";
}

void salvaInterruttore(app::ApplicazioneInterface& app, const QString& sezione, const QString& chiave,
                       bool acceso) {
    app.SalvaSettaggio(sezione, chiave, acceso ? QStringLiteral("1") : QStringLiteral("0"));
}

void colora(QPushButton* b, const QColor& c, bool faccia) {
    // An invalid QColor stands for the plain face here. The palette below still receives `c` in
    // both cases, so the button's palette reports the colour asked for even when none of its own
    // is drawn.
    toolkit::coloraPulsante(b, faccia ? QColor() : c);
    QPalette p = b->palette();
    p.setColor(QPalette::Button, c);
    b->setPalette(p);
}

void coloraScelta(FormTastiera& f, int indice, const QColor& c) {
    if (indice < 0 || indice >= f.pulsanti())
        return;
    // The face is recognised by comparing with the application palette, so a caller can pass that
    // palette's button colour to return a button to its plain look.
    colora(f.cmdApparecchio(indice), c, c == QApplication::palette().color(QPalette::Button));
}

void rilascia(FormTastiera& f, const QColor& registrato, const QColor& libero) {
    // The button is found through Bottone, so this must run before nessunaScelta resets it;
    // afterwards the button would keep the open entry's colour.
    const int k = f.pulsanteAperto();
    if (k < 0)
        return;
    coloraScelta(f, k, ui::caption(f.cmdApparecchio(k)).contains(u'€') ? registrato : libero);
}

Didascalia leggiDidascalia(const QString& didascalia) {
    const qsizetype euro = didascalia.indexOf(u'€');
    if (euro < 0)
        return {didascalia, std::nullopt};
    // One character on each side of "€" is taken as a separator and dropped: "Cassa 1 € 250,00"
    // gives the name "Cassa 1" and the figure "250,00". The max matters when "€" comes first,
    // because left() with a negative length would return the whole caption as the name.
    return {didascalia.left(std::max<qsizetype>(euro - 1, 0)), didascalia.mid(euro + 2).trimmed()};
}

int domandaSalvataggio(FormTastiera& f, const QString& libreria) {
    if (!f.chkConferma()->isChecked())
        return ui::Yes;
    return ui::msgBoxFrom(libreria, QStringLiteral("Confermi il salvataggio?"),
                          ui::YesNo | ui::Question | ui::DefaultButton1, QStringLiteral("Salvo?"));
}

int avviaSalvataggio(FormTastiera& f, const QString& libreria, int& risposta) {
    // The answer is stored before any other check, so a caller that receives -1 can tell a refusal
    // by the user from a stop further on, where `risposta` is Yes.
    risposta = domandaSalvataggio(f, libreria);
    if (risposta != ui::Yes)
        return -1;
    if (!f.RegistrazioneAperta()) {
        f.accendiTastiera(false);
        return -1;
    }
    if (!completaOperazione(f))
        return -1;
    // This too can be -1, when Bottone names no button, so the result must be tested before it is
    // used as an index.
    return f.pulsanteAperto();
}

bool completaOperazione(FormTastiera& f) {
    // A trial calculation on the texts alone, which leaves the controls untouched. With no pending
    // operation it is skipped and the display goes straight to the amount check below.
    if (!f.labOperazione()->text().isEmpty() &&
        tastierino::calcolaTesti(f.labConto()->text().trimmed(), f.labValore()->text(),
                                 f.labOperazione()->text(), tastierino::Arrotondamento::Centesimi)
            .overflow) {
        // Called for its overflow message: the engine meets the same overflow and reports it
        // itself.
        f.motore().ConteggiaValori();
        return false;
    }
    f.motore().ConteggiaValori();
    // Checked after the calculation, so it covers a result as well as a figure typed without an
    // operation. Points become commas first, so "12.5" is read as "12,5".
    if (apparecchigiorno::importoDi(QString(f.labValore()->text()).replace(u'.', u',')))
        return true;
    ui::msgBoxFrom(f.motore().opzioni().libreria, f.motore().opzioni().avvisoOverflow, ui::OkOnly);
    return false;
}

bool nonZero(const QString& testo) {
    // A text that yields no value counts as zero.
    return tastierino::valoreDi(testo).value_or(0) != 0;
}

QString descrizione(const std::exception& e) {
    // The pointer form of dynamic_cast gives null for other exceptions instead of throwing, and
    // their what() is then read as UTF-8.
    const auto* errore = dynamic_cast<const Error*>(&e);
    return errore ? errore->description() : QString::fromUtf8(e.what());
}

void avvisa(const QString& libreria, const std::exception& e) {
    ui::msgBoxFrom(libreria, descrizione(e), ui::OkOnly);
}

void mostraTotale(FormTastiera& f, toolkit::ValoriEstensione& valori, const QString& query,
                  const QString& somma, QDate giorno, const TestiTotale& testi, const QString& libreria) {
    try {
        // Finding the application object, the query and the reading of the sum are all inside the
        // try. The label is set only once its whole text is built, so after an error it keeps what
        // it showed before.
        const app::RecordsetPtr rs = applicazione(valori).OpenRecordSet(query);
        if (rs->isEOF())
            f.labTotali()->setText(testi.nessuno);
        else
            f.labTotali()->setText(testi.totaleDel + giorno.toString(QStringLiteral("dd/MM/yyyy")) +
                                   testi.freccia + giornale::denaro(rs->value(somma)).toText());
    } catch (const std::exception& e) {
        avvisa(libreria, e);
    }
}

} // namespace tiv::tastiera
