#pragma once

// The cash opening's store: the checks that keep one open cash day, and the new open row of chiusure,
// written in one registration under the registration lock.

#include "appobject/applicazione.h"
#include "platform/sys/money.h"
#include "toolkit/journal/giornale.h"

#include <QDate>
#include <QString>
#include <optional>

namespace tiv::conteggi {

// The library's standard cash fund, set by the opening when it loads and read by its fund dialog.
Money& FondoStandard();

// The row of a new opening.
struct RigaApertura {
    QDate data;
    Money cassaforte;    // AperturaCassaforte
    Money fondoApertura; // AperturaFondoCassa
    Money giustificato;  // AperturaGiustificato
    Money moneta;        // AperturaMoneta
    Money fondoStandard; // FondoCassa
    Money variazione;    // AperturaVariazione
    Money eccedenza;     // AperturaEccedenzaGiustificata
    QString nota;        // AperturaNota, written only when not empty
};

// The open day's message, shown when an opening finds a cash day still open.
void mostraAperturaPresente();

// The refusal of an opening date before the latest cash day's date (the same date is allowed); nothing
// when the date may be opened.
std::optional<QString> rifiutoData(const giornale::GiornoCassa& ultimo, QDate data);

// Shows that refusal (exclamation icon, the library's title).
void mostraRifiutoData(const QString& testo);

enum class EsitoApertura {
    Salvata,
    GiornoAperto,  // a cash day is open: the open day's message was shown
    DataRifiutata, // the date precedes the latest cash day: its message was shown
    Fallita,       // a statement failed: the transaction was rolled back and the error shown
};

// Adds the open cash day in one registration: the registration lock first, then no open day and no later
// cash day may be found, then the row is added.
EsitoApertura SalvaApertura(app::ApplicazioneInterface& app, const RigaApertura& riga);

} // namespace tiv::conteggi
