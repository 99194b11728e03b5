#pragma once

// One run of the structure updater on one company: its connections, its order of work and its outcome.

#include "structureupdater/core/avvio.h"

#include <QString>
#include <exception>
#include <functional>
#include <optional>

namespace tiv::data {
class Connection;
}

namespace tiv::strubel {

// The exit status of a run.
enum Esito {
    Fatto = 0,          // done
    NienteCambiato = 1, // the company database was not touched
    InParte = 2,        // done in part
};

// What the run shows while it works: the progress value (0 to 100) and the hourglass.
struct Osservatore {
    std::function<void(int)> avanzamento;
    std::function<void(bool)> occupato;
};

// The steps that follow the two extractions; each returns an Esito. Unset, a step does nothing.
struct Passi {
    // The comparison of the work tables and the statements sent to the company, on the open connections.
    std::function<int(data::Connection& modello, data::Connection& azienda, const QString& dialetto,
                      const Osservatore& osservatore)>
        confrontaStruttura;
    // The copy of the model's system rows.
    std::function<int(const RigaComando& riga, const Osservatore& osservatore)> aggiornaDatiSistema;
};

// Files of an installation that the run uses, relative to its folder (found without regard to case).
inline constexpr const char* DatabasePrincipale = "parametri/Tivorex.mdb";
inline constexpr const char* DatabaseModello = "parametri/Ludora.mdb";
inline constexpr const char* BloccoModello = "parametri/Ludora.mdb.lock";
inline constexpr const char* CopiaModello = "temp/Strubel/Ludora.mdb";
inline constexpr const char* Registro = "log/Strubel.log";

// Appends one line to the installation's log: "dd/MM/yyyy HH:mm:ss", the company code and the text.
void scriviRegistro(const RigaComando& riga, const QString& testo);

// A failure as the log writes it: "Errore <number> - <description>".
QString testoErrore(const std::exception& e);

// The connection string of an Access file, as the run opens the main and the model database.
QString testoAccess(const QString& file);

// The company's row of Aziende in the main database, read by a bound value; nothing when there is none.
std::optional<RigaAzienda> leggiAzienda(const RigaComando& riga);

// The run: waits for the model's lock, works on a copy of the model, extracts both catalogues, calls the
// steps, and logs every outcome. Never shows a box.
int eseguiStrubel(const RigaComando& riga, const Osservatore& osservatore = {}, const Passi& passi = {});

} // namespace tiv::strubel
