#pragma once

#include "platform/data/sqltext.h"

#include <QString>

struct sqlite3;

namespace tiv::data {

// Rewrites a statement written in Access notation so that SQLite runs it. The system sends its local
// databases the SQL it would send an Access file; this turns that into SQLite's form token by token (the
// tokens of sqltext.h, the same the dialect translator reads), never looking inside '...' values, "..."
// names, [...] names or comments:
//   #mm-dd-yyyy#, #mm/dd/yyyy#, #yyyy-mm-dd# (optional time) -> 'YYYY-MM-DD HH:MM:SS' (00:00:00 without
//       time), the form dates are stored in; a literal that holds no date raises error 5;
//   [name]                           -> "name";
//   True / False                     -> -1 / 0 (booleans are integers, True reads -1); a comparison with
//       True in either order tests for non-zero: "x = True" becomes "x <> 0", "x <> True" becomes "x = 0";
//   Delete * from / Delete T.* from  -> DELETE from;
//   UPDATE T SET T.c = ...           -> UPDATE T SET c = ...;
//   UPDATE A INNER JOIN B ON c SET A.x = v WHERE w -> UPDATE A SET x = v FROM B WHERE (c) AND (w); one cut
//       short (no ON condition, no SET, nothing after SET or WHERE) raises error 5;
//   a trailing ";"                   -> dropped (Qt refuses any text after the statement); a second
//       statement raises error 5;
//   CREATE TABLE / ALTER TABLE ADD   -> MEMO becomes TEXT, text columns compare without case
//       (COLLATE NOCASE), a COUNTER / AUTOINCREMENT column becomes an INTEGER key.
//   a & b                            -> a || b (Access joins texts with "&");
//   SELECT [DISTINCT] TOP n ...      -> SELECT [DISTINCT] ... LIMIT n (at the end of that SELECT, also
//       inside a sub-query); TOP n PERCENT stays as written;
//   SELECT DISTINCTROW ...           -> SELECT ...;
//   Left(...), Right(...)            -> access_left(...), access_right(...) (LEFT and RIGHT are join words
//       to SQLite).
// Everything else (joins, aggregates, In (...), Is Null, LIKE, iif, trim, ltrim, rtrim, derived tables)
// SQLite runs as written.
QString adaptAccessSql(const QString& sql);
// The same on a statement already tokenised (and perhaps translated); the checks it has passed are not run
// again.
QString adaptAccessSql(SqlText sql);

// Registers on an SQLite handle the Access functions that SQLite lacks, for the statements the operator
// types: Nz, Len, Left, Right, Mid, UCase, LCase, InStr (2 and 3 arguments, case ignored), Val, CInt, CLng
// (half to even, refused beyond 16 and 32 bits), CDbl, CStr (numbers with the decimal comma), Year, Month,
// Day, Now() and Date() (local time, in the stored form 'YYYY-MM-DD HH:MM:SS'), DateAdd and DateDiff with
// the intervals 'yyyy', 'm', 'd', 'h', 'n', 's', and Format with date masks. Dates are the stored texts; a
// Null argument gives Null. Returns SQLite's result code.
int registerAccessFunctions(sqlite3* db);

} // namespace tiv::data
