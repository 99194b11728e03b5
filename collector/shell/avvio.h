#pragma once

// The collector's start procedure: the globals from the setting and the command line, the collector's own
// application object on the company database, each step in the application log.

#include "collector/link/registri.h"
#include "collector/shell/globali.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

namespace tiv::collector {

enum class EsitoAvvio {
    Locale,            // the splash comes next
    Remota,            // the remote mode: the remote server's settings come next
    DatabaseNonAperto, // the company did not open: the collector ends with exit status 2
};

struct Avvio {
    QString cartella;      // the program folder, ending in "/"
    QStringList argomenti; // the command line's arguments
    Orologio orologio;
    // Makes the application object; by default by its class name through the object registry.
    std::function<QObject*()> creaApplicazione;
};

// Runs the start procedure: the globals set, the application object made and kept in `applicazione` (and in
// the globals), Percorso, User "Terminali", Connetti and ApriDitta. A company that does not open is logged as
// "Apertura database fallita" with its code.
EsitoAvvio avvioProgramma(const Avvio& avvio, Globali& g, std::unique_ptr<QObject>& applicazione);

// ApriDatabase: true when the company opened.
bool apriDatabase(const Avvio& avvio, Globali& g, std::unique_ptr<QObject>& applicazione);

// An entry of the application log of the program folder; one that cannot be written is passed over.
void registraAvvio(const QString& cartella, const Orologio& orologio, const QString& messaggio,
                   const QString& dettaglio = {});

} // namespace tiv::collector
