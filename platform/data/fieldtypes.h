#pragma once

#include "platform/data/dialect.h"
#include "platform/sys/dates.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

class QSqlField;

namespace tiv::data {

// Field type codes in the numbering the system's code tests (the ADO numbering).
namespace adtype {
constexpr int SmallInt = 2;
constexpr int Integer = 3;
constexpr int Single = 4;
constexpr int Double = 5;
constexpr int Currency = 6;
constexpr int Date = 7;
constexpr int Boolean = 11;
constexpr int Decimal = 14;
constexpr int TinyInt = 16;
constexpr int BigInt = 20;
constexpr int Guid = 72;
constexpr int Numeric = 131;
constexpr int VarChar = 200;
constexpr int VarWChar = 202;
constexpr int LongVarWChar = 203;
constexpr int LongVarBinary = 205;
} // namespace adtype

// DefinedSize of memo and binary columns, as the Access provider reports it.
constexpr int LongDefinedSize = 1073741823;

struct FieldType {
    int type = adtype::VarWChar;
    int definedSize = 255;
};

// How values of a type code are compared, sorted and converted.
enum class TypeClass { Text, Number, Currency, Boolean, Date, Binary };
TypeClass typeClass(int adoType);

// The type code and DefinedSize of a column from the type its table declares ("VARCHAR(50) COLLATE NOCASE",
// "decimal(19,4)", "YESNO", "smallint(6)"). Counter and other integer columns report Integer (3) whatever
// their width, so that code sorting columns into numbers and texts treats ids as numbers; on MySQL a
// SMALLINT or TINYINT(1) column is a yes/no column. An empty declaration gives an invalid type (-1).
FieldType fieldTypeFromDeclared(const QString& declared, Dialect dialect);

// The best guess from the driver's metadata, for result columns with no declared type (expressions).
FieldType fieldTypeFromDriver(const QSqlField& field);

// A stored value as the caller reads it: dates as QDateTime (SQLite keeps them as ISO text), yes/no as the
// stored integer (True = -1), currency as tiv::Money (fixed point, four decimals; it converts to double),
// integers as qlonglong.
// Null stays Null (an invalid QVariant).
QVariant toCallerValue(int adoType, const QVariant& stored);

// A value assigned by the caller in the form the database stores for the type: dates from QDate, QDateTime
// or a date text as tiv::sys::parseDateText reads it (SQLite gets 'YYYY-MM-DD HH:MM:SS'; a
// date alone gets 00:00:00); numbers from numbers, tiv::Money or texts with "." as the decimal mark (an
// amount is rounded half to even to four decimals; an integer column takes whole numbers exactly and rounds
// others half to even); yes/no as -1/0. A value that does not suit the type (a text of blanks into a number,
// a text that is no date into a date) raises error 13; a number beyond the range of an integer column (16
// bits for SmallInt, 8 for TinyInt, 64 for Integer and BigInt) raises error 6.
QVariant toStoredValue(int adoType, const QVariant& assigned, Dialect dialect);

// A date text as tiv::sys::parseDateText reads it; invalid when it reads none.
QDateTime parseDateTimeText(const QString& text);

// The day and time of day of a value, stored or as the caller reads it: a date-time, a date (at 00:00:00) or
// a text parseDateText reads; nothing for Null and anything else. No local date-time is made on the way.
std::optional<sys::DateParts> dateParts(const QVariant& value);

// A number written with "." as the decimal mark (blanks around it allowed); nullopt when it is not one.
std::optional<double> parseDotNumber(const QString& text);

} // namespace tiv::data
