#pragma once

// Steps that the keypad forms share: their opening and Chiudi, their settings, the choice buttons' colours,
// the questions about an open entry and a save, the completion of a pending operation and the day's total.

#include "appobject/applicazione.h"
#include "toolkit/extension/configura.h"
#include "toolkit/keypadform/formtastiera.h"

#include <QColor>
#include <QDate>
#include <QString>

#include <exception>
#include <optional>

class QDateEdit;
class QLabel;
class QPushButton;

namespace tiv::tastiera {

// The application object the extension was given; without one, the error "object not set".
app::ApplicazioneInterface& applicazione(toolkit::ValoriEstensione& valori);

// The competence date of the application object (today when it is no date) into the picker, without its
// change reaction.
void apriData(QDateEdit* data, app::ApplicazioneInterface& app);

// The hall code: CodLocale of the first venue; with none, the venue message (titled by the library) and "1".
QString localeSala(app::ApplicazioneInterface& app, const QString& libreria);

// The account association TabAssociazioneConti, opened; when it has no row, the warning to synchronise with
// the head office (critical icon, "Attenzione!!").
app::RecordsetPtr apriConti(app::ApplicazioneInterface& app, const QString& libreria);

// The opening's first steps: the competence date, the window centred then maximised, the hall code (returned,
// see localeSala), the keys' preview and no pending operation.
QString apertura(FormTastiera& form, app::ApplicazioneInterface& app, const QString& libreria);
// The opening's last steps: the keypad off, then ChkConferma and ChkAutomatico (on the forms that have it)
// from the switches "Salvataggio" and "Automatico" of the form's section.
void concludiApertura(FormTastiera& form, app::ApplicazioneInterface& app, const QString& sezione);

// Chiudi: with an entry open, `domanda` ("Attenzione!!", No first), and Yes closes the form without saving;
// otherwise the switches of the form's section stored from the boxes, then the form closed. An error is
// shown alone in a box titled by the library. The answer, Yes when nothing was asked.
int chiudi(FormTastiera& form, toolkit::ValoriEstensione& valori, const QString& libreria,
           const QString& sezione, const QString& domanda);

// The question about an open entry (exclamation, "Attenzione!!", No first): the answer.
int domandaAperta(const QString& libreria, const QString& testo);

// The hall's active machines of collection type 6 in their collection order.
app::RecordsetPtr apparecchiSala(app::ApplicazioneInterface& app);

// The status: the number of the hall's machines of collection type 6 and the pages of 16 they fill, as the
// whole part of the number divided by 16, plus 1.
void mostraApparecchi(QLabel* labStato, app::ApplicazioneInterface& app);
// The status text for `apparecchi` machines on `pagine` pages.
void mostraApparecchi(QLabel* labStato, qint64 apparecchi, qint64 pagine);

// A "0"/"1" setting of the form's section, 1 by default: true for "1".
bool interruttore(app::ApplicazioneInterface& app, const QString& sezione, const QString& chiave);
void salvaInterruttore(app::ApplicazioneInterface& app, const QString& sezione, const QString& chiave,
                       bool acceso);

// A choice button in a colour; `faccia` is the system's button face (no colour of its own).
void colora(QPushButton* pulsante, const QColor& colore, bool faccia = false);
// Choice button `indice` of the form in a colour; an index outside its buttons is passed over, and the
// colour of the system's button face is drawn as the face.
void coloraScelta(FormTastiera& form, int indice, const QColor& colore);
// The open entry's button (the one Bottone names) given up: `registrato` when its caption holds a recorded
// figure ("€"), `libero` otherwise.
void rilascia(FormTastiera& form, const QColor& registrato, const QColor& libero);

// A choice button's caption as a name and, after "€", the figure recorded on it.
struct Didascalia {
    QString nome;
    std::optional<QString> figura;
};
Didascalia leggiDidascalia(const QString& didascalia);

// The save's question: with ChkConferma ticked, the answer to "Confermi il salvataggio?" ("Salvo?", Yes
// first); Yes without a question.
int domandaSalvataggio(FormTastiera& form, const QString& libreria);

// A save's first steps: the question (domandaSalvataggio, its answer in `risposta`); with no entry open, the
// keypad off; "=" completed (completaOperazione). The open entry's button, or -1 when the save goes no
// further.
int avviaSalvataggio(FormTastiera& form, const QString& libreria, int& risposta);

// "=" before a save: a pending operation whose result the money type cannot hold is refused as the keypad's
// overflow (the engine's box), and so is a display beyond that type afterwards; false then, the display
// left as it was.
bool completaOperazione(FormTastiera& form);

// The keypad engine's zero test: a display text whose whole decimal value is not 0.
bool nonZero(const QString& testo);

// The description of an error, for the box that shows it alone.
QString descrizione(const std::exception& e);
// That box, titled by the library.
void avvisa(const QString& libreria, const std::exception& e);

// The words of the day's total.
struct TestiTotale {
    QString totaleDel; // before the day: "Totale Versamenti del "
    QString freccia;   // between the day and the sum: " -> €  "
    QString nessuno;   // the whole text when the day has no rows
};
// LabTotali from `query`, which sums the day's amounts as `somma`: `nessuno` without a row, otherwise the
// day (dd/MM/yyyy) and the sum in the words of `testi`. An error is shown alone (avvisa).
void mostraTotale(FormTastiera& form, toolkit::ValoriEstensione& valori, const QString& query,
                  const QString& somma, QDate giorno, const TestiTotale& testi, const QString& libreria);

} // namespace tiv::tastiera
