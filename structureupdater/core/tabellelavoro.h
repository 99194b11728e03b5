#pragma once

// The work tables of the model connection into which both catalogues are copied.

#include <QString>
#include <QStringList>

namespace tiv::data {
class Connection;
}

namespace tiv::strubel {

inline constexpr const char* Base = "Base"; // the model database's catalogue
inline constexpr const char* Dest = "Dest"; // the company database's catalogue

// The three work tables of one kind.
struct TabelleLavoro {
    QString colonne; // ExtractCatalog<kind>
    QString indici;  // ExtractCatalog<kind>Indici
    QString chiavi;  // ExtractCatalog<kind>Chiave
};
TabelleLavoro tabelleLavoro(const QString& tipo);

// The statements that drop and create the six tables, in the order they run.
QStringList istruzioniTabelleLavoro();

// Drops the six tables and creates them again, empty, with their indexes; a statement that fails is passed
// over.
void CreaTabelleLavoro(data::Connection& modello);

// Raises an error naming the first of the six that is not a table of the model or not empty: the run never
// compares rows of an earlier run.
void verificaTabelleLavoro(data::Connection& modello);

} // namespace tiv::strubel
