#pragma once

// The SQL dialect translator. The system writes the SQL of the company database once, in Access notation:
//   - dates as literals between "#", month first (#12-31-2010#) or year first (#2010-12-31#);
//   - day differences as datediff('d',from,to);
//   - conditionals as iif(condition;then;else;) -- ";" between the parts and before the closing bracket.
// TraduciSql rewrites such a text for SQL Server or MySQL and tidies it for Access. The application object,
// the search window and the head-office synchronisation all translate through it; what differs between them
// is in Opzioni.
//
// The text is read once, with the tokenizer the SQLite adapter and the recordset filter use
// (platform/data/sqltext.h): the overloads on a SqlText rewrite its token list in place, so that the
// "Delete *" fix, the statement checks and the SQLite adapter go on with the same list. Quoted values
// ('...' and "..."), bracketed names and comments are never rewritten, every step works on the text outside
// them. Date literals are read month first; one with a time
// keeps it. True and False become -1 and 0 for SQL Server and MySQL, and a comparison with True tests for
// non-zero.
// For SQL Server a joined update, UPDATE A INNER JOIN B ON c SET A.x = v WHERE w, becomes its own form
// UPDATE A SET x = v FROM A INNER JOIN B ON c WHERE w; MySQL runs the Access form as it is.

#include "platform/data/dialect.h"
#include "platform/data/sqltext.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace tiv::traduci {

using tiv::data::Dialect;

struct Opzioni {
    // SQL Server only: every SELECT of the text outside quoted values, subqueries included, becomes
    // "SELECT TOP 100 PERCENT" unless DISTINCT or TOP follows it, whatever blanks stand between. The search
    // window needs it for the queries it wraps as derived tables.
    bool top100Percent = false;
};

// The dialect of a connection string. Its Provider, Driver, Dbq and Data Source keys decide when one of
// them names the engine (a SQL Server or Access provider, a SQL Server, MySQL or Access driver, a database
// file ending in ".mdb"); otherwise the whole text is searched, ignoring case, for "sqloledb",
// "SQL Server", "access", ".mdb" and "MySQL" in this order, the last one found deciding. None: no dialect,
// which translates as Access does.
std::optional<Dialect> dialettoDa(const QString& connectionString);

// The dialect of one of the system's dialect names, ignoring case: "Sql" is SQL Server, "MySql" is MySQL,
// any other name is Access.
Dialect dialettoDaNome(const QString& nome);

// The text rewritten for the dialect of the connection string (see dialettoDa).
// Throws tiv::Error InvalidCall (5) for an empty text (or one of blanks only), for SQL Server when a
// conditional lacks its closing ";)", and, before anything is rewritten, for a "#...#" literal that holds no
// date, for a text holding a second statement and for an UPDATE ... JOIN cut short.
QString TraduciSql(const QString& text, const QString& connectionString, const Opzioni& opzioni = {});

// The text rewritten for the given dialect; std::nullopt behaves as Access. Fails as the overload above.
QString TraduciSql(const QString& text, std::optional<Dialect> dialetto, const Opzioni& opzioni = {});

// The same, on the statement's token list; it has passed the statement checks afterwards.
void TraduciSql(data::SqlText& text, const QString& connectionString, const Opzioni& opzioni = {});
void TraduciSql(data::SqlText& text, std::optional<Dialect> dialetto, const Opzioni& opzioni = {});

// The statements' fix for "Delete *": every "Delete *" (any case) outside quoted values, bracketed names and
// comments becomes "Delete ", so that the engines that name no columns in a DELETE run it.
QString senzaDeleteAsterisco(const QString& text);
void senzaDeleteAsterisco(data::SqlText& text);

// Null (a database field's empty value) becomes the short integer 0; every other value, an empty text
// included, is returned unchanged.
QVariant NullZero(const QVariant& value);

} // namespace tiv::traduci
