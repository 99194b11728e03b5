#pragma once

// The copy of the model's system rows into the company: the last step of a run.

#include "structureupdater/core/esecuzione.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace tiv::data {
class Connection;
}

namespace tiv::strubel {

// True for the numeric type codes: 2, 3, 4, 5, 14, 16 to 21, 131 and 139. Currency (6), yes/no (11) and
// dates (7) are not numeric.
bool IsNumero(int tipo);

// The empty text for Null, else the value unchanged.
QVariant Nullo(const QVariant& valore);

// Called for an Access company once the copy is done; it changes nothing.
void aggiornaFieldsAllowNull(data::Connection& conn);

// The copy on open connections: for each row of the model's DatiSistema, the rows of its table copied
// into the company's table of that name, each table in one transaction of `azienda`. A table whose copy
// fails is rolled back and logged through `registra`, and the copy goes on with the next one. Returns
// Fatto, or InParte when a row of DatiSistema or of a model table was passed over or a table's copy failed.
int copiaRigheSistema(data::Connection& modello, data::Connection& azienda,
                      const std::function<void(const QString&)>& registra);

// The step of the run: the company's row of Aziende read again, its connection and the run's model opened,
// the copy made, every outcome logged; the progress goes to 5, 0 and 100. Returns NienteCambiato when the
// company has no row; a connection that cannot be opened raises.
int AggiornaDatiSistema(const RigaComando& riga, const Osservatore& osservatore = {});

} // namespace tiv::strubel
