#pragma once

// The copy of a database's catalogue into the work tables of one kind.

#include "platform/data/dialect.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace tiv::data {
class Connection;
}

namespace tiv::strubel {

// The longest name the work tables hold; a longer one stops the extraction (a cut name could match
// another table).
inline constexpr int LunghezzaMassimaNome = 100;

// The primary key's name in the index rows of every reader.
inline constexpr const char* ChiavePrimaria = "PrimaryKey";

// A column's type code, defined size and scale from the type it is declared with.
struct TipoColonna {
    int tipo = 0;
    int dimensione = 0;
    int scala = 0;
};
TipoColonna tipoDaDichiarato(const QString& dichiarato, data::Dialect dialect);

// True for a table the extraction takes: none of "~TMP", "ExtractCatalog", "MSysAccess" anywhere in its
// name (exact case), not DatiSistema (any case), and not one of SQLite's own tables.
bool tabellaPresa(const QString& nome);

// The index name with the table's name and "_" cut off where the name holds them (letter case ignored).
QString tagliaPrefisso(const QString& tabella, const QString& indice);

// A column's default as the work tables keep it: the SQL literal, a number written plainly ("0.0000" is
// "0"), Null when there is none (MariaDB's "NULL" included).
QVariant predefinitoLetterale(const QVariant& letto);

// The catalogue of `origine` into the three work tables of `tipo` ("Base" or "Dest") on `lavoro`, read as
// the dialect text says ("MSAccess", "MSSQL" or "MySql"; any other text reads nothing). One transaction on
// `lavoro`, committed only when the whole catalogue is in; any failure rolls it back and is raised.
void EstraiCatalogo(data::Connection& lavoro, data::Connection& origine, const QString& tipo,
                    const QString& dialetto);

// The catalogue queries of the SQL Server reader: tables, columns, indexes with their columns.
QStringList querySqlServer();

} // namespace tiv::strubel
