#pragma once

// The head office as the hall reaches it directly: the connection string that the settings window builds
// when it saves, the one connection of the library to the head-office database, and the rewriting of the
// statements sent there. Nothing here shows a window; what fails is handed to the caller.

#include "platform/data/recordset.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tiv::data {
class Connection;
}

namespace tiv::clientsala {

// What the settings window holds of the head-office database.
struct DatiSede {
    QString server;   // txtIndirizzoServer
    QString porta;    // txtPortaServer
    QString database; // txtAzienda: the database's name on its server, or the Access file
    QString utente;   // txtUteServer
    QString password; // txtPwdServer
};

// The connection string of the kind of database chosen ("SQL", "Access" or "mySQL", case ignored), in the
// form the platform reads; nothing for any other kind (no selection), which keeps the string as it was.
// A value holding a character that would end or confuse the string is put in braces. The MySQL string
// names its port only when the port is a whole number from 1 to 65535.
std::optional<QString> stringaConnessione(const QString& tipoDatabase, const DatiSede& dati);

// The string as the window shows it: the values of its "Password=" and "Pwd=" items as asterisks.
QString stringaMascherata(const QString& stringa);

// The statement rewritten for the dialect name "Sql", "MySql" or any other (Access), by the system's one
// translator. Raises tiv::Error 5 for an empty statement and for what the translator refuses.
QString ConvertiSql(const QString& testo, const QString& dialetto);

// The library's connection to the head-office database.
class ConnessioneSede {
public:
    ConnessioneSede();
    ~ConnessioneSede();
    ConnessioneSede(const ConnessioneSede&) = delete;
    ConnessioneSede& operator=(const ConnessioneSede&) = delete;

    // Receives the description of an error, for the caller to show.
    using Avviso = std::function<void(const QString& descrizione)>;

    // Closes the connection (a close that fails is ignored) and opens it again on `stringaconnessione` of the
    // current row of the settings recordset. An Access file named by a relative path is found under the
    // installation folder `percorso`. On failure `avviso` gets the error's description, the connection stays
    // closed and the result is false.
    bool ApriConnessioneRemota(data::Recordset& impostazioni, const QString& percorso, const Avviso& avviso);

    // A client-side updatable recordset of the statement, written in the system's notation and rewritten
    // for the head office's own dialect (the one its connection string names). Errors reach the caller:
    // tiv::Error 3709 while the connection is not open, the database's error for a statement it refuses.
    std::shared_ptr<data::Recordset> ApriRecordsetRemoto(const QString& statement);

    bool aperta() const;
    // The string the connection opened (or last tried), an Access file's path made whole.
    QString stringa() const;

private:
    std::unique_ptr<data::Connection> cn_;
};

// The one head-office connection of the library.
ConnessioneSede& connessioneSede();

} // namespace tiv::clientsala
