#pragma once

// The closing's figures and its store. The closing counts the open ACC headers dated on or before the
// closing date; its save, in one registration under the registration lock, writes the vault entry of the
// notes taken into the vault (a CAV header tied to the cash day by Import, its log row and its two lines),
// closes exactly the advances counted and marks the day closed. It reads the day and the advances again
// first, and writes nothing when they are no longer what the operator saw, or when the vault entry would take
// out of the vault more than its account holds.

#include "appobject/applicazione.h"
#include "platform/sys/money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace tiv::conteggi {

// An open advance header: its id and its Acconto.
struct Acconto {
    qint64 id = 0;
    Money importo;
    friend bool operator==(const Acconto&, const Acconto&) = default;
};

// The open advances up to the day, in the order of their ids; nullopt when the statement failed (its
// message shown).
std::optional<QList<Acconto>> leggiAcconti(app::ApplicazioneInterface& app, QDate finoA);
// Their sum, which the closing shows as the coins of the advances.
Money totaleAcconti(const QList<Acconto>& acconti);

// What the save writes, from the figures as shown.
struct RigaChiusura {
    qint64 idGiorno = 0;
    QDate data;             // the closing date: DataChiusura, the vault entry's date, the advances' bound
    Money banconote;        // the notes into the vault: AperturaCassaforte and the vault amount
    QList<Acconto> acconti; // the advances shown; ValoreAcconti is their sum
    QString codLocale;      // the hall code on the vault header and its lines
    QString contoCassa;     // CassaLudora of the account association
    QString contoCaveau;    // CassaCaveau of the account association
};

enum class EsitoChiusura {
    Salvata,
    NonAperto, // the day is no longer open and pre-closed: nothing written, the window loads again
    Cambiata,  // the advances changed since they were read: nothing written
    Scoperto,  // the notes taken out of the vault are more than it holds: refused, nothing written
    Fallita,   // a statement failed: rolled back, its error shown
};

EsitoChiusura SalvaChiusura(app::ApplicazioneInterface& app, const RigaChiusura& riga);

} // namespace tiv::conteggi
