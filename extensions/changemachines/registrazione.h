#pragma once

// The saves of the two change-machine wizards: the fund variation (one pending movement) and the CAM
// postings of a fund set-up ("APERTURA"), a counting close ("CHIUSURA") and an unloading.
//
// A posting writes a new CAM header, its movement, links every pending movement to it, writes the chosen
// machine's collection row (the sums of all the header's movements), a log row, the header's total A - R
// and the lines that move A - R between the hall cash and the change-machine hoppers. Every save runs in one
// transaction on the company connection with the registration lock taken first: the first failing step
// shows its message and everything is rolled back, so a pre-closing on another workstation never sees half
// a posting and the pending movements stay pending.
//
// The shortage or surplus V of an unloading is kept in `ammanchi` of the collection row only: the lines move
// the money that moved, and the machine's balance (loads minus unloads) keeps what is missing until a
// variation corrects it.

#include "extensions/changemachines/movimenti.h"
#include "toolkit/journal/giornale.h"

#include <QString>

namespace tiv::cambiamonete {

// The operation modes.
namespace modo {
inline const QString Apertura = QStringLiteral("APERTURA");
inline const QString Variazione = QStringLiteral("VARIAZIONE");
inline const QString Chiusura = QStringLiteral("CHIUSURA");
inline const QString Scarico = QStringLiteral("SCARICO");
} // namespace modo

// What a wizard hands to its save.
struct Registrazione {
    QString modo;                      // compared without regard to case
    bool scarico = false;              // the unloading wizard's save
    Movimento movimento;               // date, machine and the summary's four amounts
    QString annotazioni;               // the notes box
    QString codLocale;                 // the hall code the wizard read
    giornale::AssociazioneConti conti; // the first row of TabAssociazioneConti the wizard read
    QString utente;                    // the operator (empty: User)
    Money differenza;                  // unloading: V = W - B, the summary's shortage (< 0) or surplus (> 0)
    Money saldo;                       // unloading: the balance B the summary compared with
};

enum class Esito {
    Salvata,       // committed
    Fallita,       // refused or failed, after its message; nothing written
    SaldoCambiato, // unloading: the balance is no longer the summary's; nothing written, build it again
};

// The refusals' texts.
inline const QString MancanoConti = QStringLiteral("Attenzione mancano le associazioni conti, effettuare una "
                                                   "sincronizzazione con la sede prima di procedere.");
inline const QString TitoloMancanoConti = QStringLiteral("Attenzione!!");
inline const QString MacchinaNonTrovata =
    QStringLiteral("Cambiamonete non trovato: registrazione annullata.");
inline const QString SaldoCambiatoTesto =
    QStringLiteral("Il saldo del cambiamonete è cambiato dopo il riepilogo: il riepilogo è stato aggiornato. "
                   "Verificare e salvare di nuovo.");

class Cambiamonete {
public:
    // The clock gives today and now; by default the platform's.
    explicit Cambiamonete(app::ApplicazioneInterface& app, Orologio adesso = {});

    // The wizards' save step: the variation in the mode "VARIAZIONE", the posting in every other.
    Esito EseguiSalvataggio(const Registrazione& r);
    // One pending movement of the chosen machine, and nothing else.
    Esito SalvaVariazione(const Registrazione& r);
    // The CAM posting of the fund wizard or, with `scarico`, of the unloading wizard.
    Esito SalvaRegistrazione(const Registrazione& r);

    Movimenti& movimenti() { return movimenti_; }

private:
    bool posta(giornale::Giornale& g, const Registrazione& r, Esito& esito);

    app::ApplicazioneInterface& app_;
    Orologio adesso_;
    Movimenti movimenti_;
};

namespace sql {
// The posting's own statements.
QString macchina(qint64 idScheda);
QString rigaIncasso(qint64 idTesta, qint64 idScheda);
QString sommeIncassi(qint64 idTesta);
QString totaleTesta(qint64 idTesta, Money importo);
} // namespace sql

} // namespace tiv::cambiamonete
