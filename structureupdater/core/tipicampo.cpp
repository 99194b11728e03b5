/*
 * Turns a column's type code, size and scale into the type text of a definition. tipoCampo does
 * the work: it looks at the counter flag first, then parses the code and picks a case. Kinds that
 * schema/ declares go through dichiarato, and the others are written out here. The three functions
 * named after a dialect just fix tipoCampo's first argument, while motore finds the engine for a
 * dialect text. An unknown code raises no error; it gives a single blank.
 */
#include "structureupdater/core/tipicampo.h"

#include "platform/data/fieldtypes.h"
#include "schema/schema.h"
#include "structureupdater/core/avvio.h"

namespace tiv::strubel {

using data::Dialect;
using schema::ColumnKind;

namespace {

// A size or scale as its decimal text, blanks stripped; empty for an empty value.
QString cifre(const QVariant& v) {
    // The text is not parsed: " 50 " gives "50", and a text that is no number would pass through
    // unchanged.
    return v.isNull() || !v.isValid() ? QString() : v.toString().trimmed();
}

// The type schema/ declares a kind with; a text's size as given, an empty one leaving "()".
QString dichiarato(ColumnKind kind, Dialect dialect, const QString& dimensione = {}) {
    schema::Column c;
    c.kind = kind;
    // toInt gives 0 for an empty or non-numeric text; the comparison below notices that the number
    // no longer matches the text.
    c.size = dimensione.toInt();
    QString testo = schema::columnType(c, dialect);
    // Puts the size back as it was given. "50" becomes 50 and matches, so nothing changes; an
    // empty size becomes 0, and a "(0)" in the schema's text turns into "()".
    if (kind == ColumnKind::Text && QString::number(c.size) != dimensione)
        testo.replace(QStringLiteral("(%1)").arg(c.size), u'(' + dimensione + u')');
    return u' ' + testo;
}

// The same text in the three dialects: Access (SQLite), SQL Server, MySQL.
QString scegli(Dialect dialect, const char* access, const char* sqlServer, const char* mySql) {
    switch (dialect) {
    case Dialect::Access:
        return QLatin1String(access);
    case Dialect::SqlServer:
        return QLatin1String(sqlServer);
    case Dialect::MySql:
        return QLatin1String(mySql);
    }
    // Reached only by a Dialect value outside the three cases above.
    return QStringLiteral(" ");
}

} // namespace

QString tipoCampo(Dialect dialect, const QVariant& tipo, const QVariant& dimensione, const QVariant& scala,
                  bool contatore) {
    namespace t = data::adtype;
    // Tested before the code is parsed, so a counter gets its type even when its code is empty,
    // and its size and scale are ignored.
    if (contatore) {
        // SQL Server: the key is a constraint of its own, added with the table's indexes
        if (dialect == Dialect::SqlServer)
            return QStringLiteral(" BIGINT IDENTITY(1,1)");
        return dichiarato(ColumnKind::Counter, dialect);
    }
    bool numero = false;
    // Goes through text so that a code stored as a number or as a string is read alike. For a
    // null, toInt is not called and numero stays false, so it leaves at the next test just as
    // "abc" does.
    const int codice = tipo.isNull() ? -1 : tipo.toString().trimmed().toInt(&numero);
    if (!numero)
        return QStringLiteral(" ");
    const QString n = cifre(dimensione);
    const QString s = cifre(scala);
    switch (codice) {
    case t::Boolean:
        return dichiarato(ColumnKind::YesNo, dialect);
    case t::TinyInt:
        return QStringLiteral(" TINYINT ");
    case t::SmallInt:
        return QStringLiteral(" SMALLINT ");
    case t::Integer:
        return dichiarato(ColumnKind::Integer, dialect);
    case t::BigInt:
        return dichiarato(ColumnKind::Long, dialect);
    case t::Single:
        return scegli(dialect, " SINGLE ", " REAL ", " FLOAT ");
    case t::Double:
        return dichiarato(ColumnKind::Double, dialect);
    case t::Currency:
        return dichiarato(ColumnKind::Currency, dialect);
    case t::Decimal:
        // Size 18 and scale 4 give " DECIMAL(18,4) ".
        return QStringLiteral(" DECIMAL(") + n + u',' + s + QStringLiteral(") ");
    case t::Numeric:
        return QStringLiteral(" NUMERIC(") + n + u',' + s + u')';
    case t::Date:
    case 133: // a database date
        return dichiarato(ColumnKind::Date, dialect);
    case t::VarChar:
        // Access shares the schema's text with VarWChar below; on the servers a size of 50 gives "
        // CHAR(50)".
        if (dialect == Dialect::Access)
            return dichiarato(ColumnKind::Text, dialect, n);
        return QStringLiteral(" CHAR(") + n + u')';
    case t::LongVarWChar:
        return dichiarato(ColumnKind::Memo, dialect);
    case t::VarWChar:
        return dichiarato(ColumnKind::Text, dialect, n);
    default:
        return QStringLiteral(" ");
    }
}

QString TipoCampoMSAccess(const QVariant& tipo, const QVariant& dimensione, const QVariant& scala,
                          bool contatore) {
    return tipoCampo(Dialect::Access, tipo, dimensione, scala, contatore);
}

QString TipoCampoMSSQL(const QVariant& tipo, const QVariant& dimensione, const QVariant& scala,
                       bool contatore) {
    return tipoCampo(Dialect::SqlServer, tipo, dimensione, scala, contatore);
}

QString TipoCampoMySql(const QVariant& tipo, const QVariant& dimensione, const QVariant& scala,
                       bool contatore) {
    return tipoCampo(Dialect::MySql, tipo, dimensione, scala, contatore);
}

// Case counts: "mysql" matches none of the three and gives nothing, so a caller has to test the
// result before using it.
std::optional<Dialect> motore(const QString& dialetto) {
    if (dialetto == QLatin1String(MSAccess))
        return Dialect::Access;
    if (dialetto == QLatin1String(MSSQL))
        return Dialect::SqlServer;
    if (dialetto == QLatin1String(MySql))
        return Dialect::MySql;
    return std::nullopt;
}

} // namespace tiv::strubel
