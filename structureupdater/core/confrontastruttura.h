#pragma once

// The comparison of the two catalogues in the work tables and the statements that bring the company
// database to the model's structure.

#include "structureupdater/core/esecuzione.h"

#include <QString>
#include <functional>
#include <memory>

namespace tiv::data {
class Connection;
}

namespace tiv::strubel {

// Where the comparison's statements go.
class Esecutore {
public:
    virtual ~Esecutore() = default;
    // Sends one statement; a statement the company refuses raises tiv::Error with the driver's text.
    virtual void esegui(const QString& istruzione) = 0;
};

// Sends each statement on the company connection as it is written: on SQLite past the Access notation's
// rewriting, since the statements are SQLite's own.
class EsecutoreAzienda : public Esecutore {
public:
    explicit EsecutoreAzienda(data::Connection& azienda)
        : azienda_(azienda) {}
    void esegui(const QString& istruzione) override;

private:
    data::Connection& azienda_;
};

// The one column of a table that the servers' CREATE TABLE gives it, dropped once the real ones are there.
inline constexpr const char* CampoSegnaposto = "nomedelprimocampo999";

// Compares the "Base" and "Dest" work tables of `modello` and sends through `esecutore`, in the dialect
// text's dialect, the statements that give the company (open on `azienda`) what it lacks: tables, columns,
// the width of narrower text columns, indexes and keys. Each statement is logged through `registro` as
// "DDL: <statement>"; one the company refuses as "Rifiutato: <the driver's text>", and the run goes on.
// The progress goes from 15 to 100 through `osservatore`.
// SQLite and MariaDB companies are compared under a lock of their own (SQLite: the one transaction of the
// whole step, committed at its end; MariaDB: a lock of the server on the database), with their catalogue
// read again inside it. Returns Fatto, InParte when a statement was refused or the step failed after one
// was sent, NienteCambiato when it failed before (on SQLite: whenever it failed, since it rolls back).
int ConfrontaStruttura(data::Connection& modello, data::Connection& azienda, const QString& dialetto,
                       Esecutore& esecutore, const Osservatore& osservatore = {},
                       const std::function<void(const QString&)>& registro = {});

// Makes the executor of the run's company connection.
using FabbricaEsecutore = std::function<std::unique_ptr<Esecutore>(data::Connection& azienda)>;

// The comparison as the run's step, logging into the installation's log of `riga`; its statements go to
// the company connection, or through the executors that `fabbrica` makes.
decltype(Passi::confrontaStruttura) passoConfronto(const RigaComando& riga, FabbricaEsecutore fabbrica = {});

} // namespace tiv::strubel
