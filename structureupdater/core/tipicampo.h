#pragma once

// The type text of one column of the work tables in each dialect of a company database.

#include "platform/data/dialect.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace tiv::strubel {

// The type text that follows a column's name in a definition, from the column's type code, size and scale
// as the work tables hold them, or for a counter. It begins with a blank. Where schema/ declares the kind,
// it is the type schema/ declares it with, so that a column added to a company is declared as in a company
// made new; code 200 is a fixed-length text on the servers, 16, 2, 4 and 14 keep their own texts, and any
// other code (or an empty one) gives " ", a definition without a type that the company refuses.
QString TipoCampoMSAccess(const QVariant& tipo, const QVariant& dimensione, const QVariant& scala,
                          bool contatore = false);
QString TipoCampoMSSQL(const QVariant& tipo, const QVariant& dimensione, const QVariant& scala,
                       bool contatore = false);
QString TipoCampoMySql(const QVariant& tipo, const QVariant& dimensione, const QVariant& scala,
                       bool contatore = false);

// The engine of a dialect text ("MSAccess", "MSSQL", "MySql", compared exactly); nothing for any other.
std::optional<data::Dialect> motore(const QString& dialetto);

// The function of the dialect.
QString tipoCampo(data::Dialect dialect, const QVariant& tipo, const QVariant& dimensione,
                  const QVariant& scala, bool contatore = false);

} // namespace tiv::strubel
