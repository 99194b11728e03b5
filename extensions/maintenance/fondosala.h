#pragma once

// The hall fund without widgets: the password that guards its change, the posting of a change into the
// day's CAI entry of the journal, and the fund at a date.
//
// A change of amount T on a date posts, in one registration under the registration lock: the day's open
// CAI header (found or added; a header closed by hand is never reopened, so the change then goes into a new
// open header of the date), a LogOperazioni row of T, and the header's two lines written again with
// A = T + D, where D is what that header's own lines held. The fund at a date is the sum of the debits of
// every CAI line up to it.

#include "appobject/applicazione.h"
#include "platform/sys/money.h"

#include <QDate>
#include <QString>
#include <optional>

namespace tiv::manutenzione {

// True when the typed text matches the installation's hall-fund password (its hash in the menu database's
// impostazioni), the letter case ignored. An empty text, a missing or empty setting, or a setting that is
// no hash match nothing.
bool passwordFondoValida(app::ApplicazioneInterface& app, const QString& digitata);

// The refusal of a change without the account association, and its title.
inline const QString MancanoAssociazioni =
    QStringLiteral("Attenzione mancano le associazioni conti, effettuare una sincronizzazione con la sede "
                   "prima di procedere.");
inline const QString TitoloAttenzione = QStringLiteral("Attenzione!!");

// The accounts of the two lines: the cash account (credited) and the hall cash account (debited).
struct ContiFondo {
    QString cassa;
    QString cassaLudora;
};

class FondoSala {
public:
    // Messages carry `libreria` as title; the rows carry the hall code `codLocale`.
    FondoSala(app::ApplicazioneInterface& app, QString libreria, QString codLocale);

    // Posts the change typed as `entrata` (the keypad's text) on `data`. Refused, with a message and nothing
    // written: an entry that is no amount ("Importo non valido."), missing accounts (the association
    // message). The amount is rounded half to even to the cent. True once committed; false after the failing
    // step's message, with everything rolled back.
    bool SalvaFondo(QDate data, const QString& entrata, const std::optional<ContiFondo>& conti);

    // The fund at the date; nothing after a failing read's message.
    std::optional<Money> FondoAttuale(QDate data);

private:
    app::ApplicazioneInterface& app_;
    QString libreria_;
    QString codLocale_;
};

} // namespace tiv::manutenzione
