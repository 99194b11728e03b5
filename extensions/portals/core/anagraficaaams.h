#pragma once

// The portal readings registry AnagraficaAAMS, rebuilt by the machine selection from the operator's boards
// or from the hall's machines, and what the portal library keeps for all its windows: the form a launch
// code chooses, the hall variant and the key of the stored portal passwords.

#include "appobject/applicazione.h"

#include <QString>

#include <optional>

namespace tiv::gestori {

// The library's windows, chosen by the print code of a launch.
enum class Finestra { Nessuna, Cogetech, Lottomatica, TivScelta };

// "Cogetech", "Lottomatica", "TivScelta" (case ignored) choose their window; anything else none.
Finestra finestraDelCodice(const QString& codiceStampa);

// The hall variant: true when the machine selection was started with the parameters "Ludora".
bool& ModalitaSala();

// The concessionaire whose boards the machine selection reads.
inline constexpr char Lottomatica[] = "LOTTOMATICA";

// The installation's key of the stored portal passwords, the impostazioni row Portali/ChiavePortali of the
// menu database, as stored; empty when the row is missing or has no value.
QString ChiavePortali(app::ApplicazioneInterface& app);

// Shown instead of deciphering when the key is not set.
inline constexpr char ChiaveNonImpostata[] =
    "Chiave dei portali non impostata: la password del portale non può essere letta.";

// Operator rebuild: the registry emptied, then one row per AAMS code of the boards of MagSchede that have
// one (of a company that has one when `azienda` is not empty; of LOTTOMATICA when `concessionario` is not
// empty; of the venue when `locale` is not empty), the later board of a code overwriting the earlier;
// Bloccato "S" for a board obsolete, sold or dismissed. One transaction under the registration lock: on a
// failure (its message shown) nothing changes and the result is false.
bool CaricaAnagraficaAAMS(app::ApplicazioneInterface& app, const QString& locale,
                          const QString& concessionario, const QString& azienda);

// Hall rebuild: the registry emptied, then one row per machine of Apparecchi with an AAMS code (of the
// venue when `locale` is not empty), company empty, Bloccato "N". As above, one transaction.
bool CaricaAnagraficaAAMSSala(app::ApplicazioneInterface& app, const QString& locale,
                              const QString& concessionario, const QString& azienda);

// "Carica AAMS": one registry row per AAMS code of the concessionaire's boards that have a code and a
// company, added when missing, else the first one updated: its company and concessionaire from the board,
// Bloccato "S" for a board obsolete, sold or dismissed, otherwise "N". One transaction; false on a failure
// (shown), nothing changed then.
bool AggiornaAnagraficaAAMS(app::ApplicazioneInterface& app, const QString& concessionario);

// The account of the company on the concessionaire's portal: none when there is no row.
struct Account {
    QString utente;
    QString pswd; // as stored, enciphered
};
std::optional<Account> accountAzienda(app::ApplicazioneInterface& app, const QString& concessionario,
                                      const QString& azienda);

} // namespace tiv::gestori
