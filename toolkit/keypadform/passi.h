#pragma once

// Steps that the keypad forms share: the first steps of their opening, a switch of their settings, a choice
// button's colour, and the save's question and completion of a pending operation.

#include "appobject/applicazione.h"
#include "toolkit/keypadform/formtastiera.h"

#include <QColor>
#include <QString>

#include <exception>

class QDateEdit;
class QLabel;
class QPushButton;

namespace tiv::tastiera {

// The competence date of the application object (today when it is no date) into the picker, without its
// change reaction.
void apriData(QDateEdit* data, app::ApplicazioneInterface& app);

// The hall code: CodLocale of the first venue; with none, the venue message (titled by the library) and "1".
QString localeSala(app::ApplicazioneInterface& app, const QString& libreria);

// The account association TabAssociazioneConti, opened; when it has no row, the warning to synchronise with
// the head office (critical icon, "Attenzione!!").
app::RecordsetPtr apriConti(app::ApplicazioneInterface& app, const QString& libreria);

// The status: the number of the hall's machines of collection type 6 and the pages of 16 they fill, as the
// whole part of the number divided by 16, plus 1.
void mostraApparecchi(QLabel* labStato, app::ApplicazioneInterface& app);

// A "0"/"1" setting of the form's section, 1 by default: true for "1".
bool interruttore(app::ApplicazioneInterface& app, const QString& sezione, const QString& chiave);
void salvaInterruttore(app::ApplicazioneInterface& app, const QString& sezione, const QString& chiave,
                       bool acceso);

// A choice button in a colour; `faccia` is the system's button face (no colour of its own).
void colora(QPushButton* pulsante, const QColor& colore, bool faccia = false);

// The save's question: with ChkConferma ticked, the answer to "Confermi il salvataggio?" ("Salvo?", Yes
// first); Yes without a question.
int domandaSalvataggio(FormTastiera& form, const QString& libreria);

// "=" before a save: a pending operation whose result the money type cannot hold is refused as the keypad's
// overflow (the engine's box), and so is a display beyond that type afterwards; false then, the display
// left as it was.
bool completaOperazione(FormTastiera& form);

// The keypad engine's zero test: a display text whose whole decimal value is not 0.
bool nonZero(const QString& testo);

// The description of an error, for the box that shows it alone.
QString descrizione(const std::exception& e);

} // namespace tiv::tastiera
