#pragma once

#include "platform/sys/error.h"

#include <QDateTime>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QVariant>
#include <functional>

namespace tiv::data {

// Error number of a filter, find criterion or sort text that the recordset refuses.
constexpr int ErrBadArguments = err::BadArguments;

// The filter language of recordsets:
//   expression := clause { (AND | OR) clause }     AND binds tighter than OR; no parentheses
//   clause     := field operator value
//   field      := name | "[" any text but "]" "]"
//   operator   := = | <> | < | > | <= | >= | LIKE
//   value      := 'text' (a doubled '' is one ') | number with "." | #date# | NULL
// The text is split by the tokenizer the SQL statements go through (sqltext.h). Dates between "#" are read
// day first, in the system's date order, as its search window writes them: #dd-mm-yyyy#, #dd/mm/yyyy#,
// optionally followed by h:mm[:ss] [AM|PM]; #yyyy-mm-dd# is read as written; an impossible date is refused.
// In LIKE patterns "*" and "%" stand for any run of characters. Keywords ignore case. Anything else is
// refused with error 3001 and an Italian description of what is wrong.
enum class FilterOp { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual, Like };

struct FilterValue {
    enum Kind { Null, Text, Number, Date } kind = Null;
    QString text;
    double number = 0;
    QDateTime date;
};

struct FilterClause {
    QString field;
    FilterOp op = FilterOp::Equal;
    FilterValue value;
};

// A parsed filter: rows pass when any group passes; a group passes when all its clauses do.
struct FilterExpression {
    QList<QList<FilterClause>> anyOf;
};

FilterExpression parseFilter(const QString& text);
// A find criterion: exactly one clause.
FilterClause parseCriterion(const QString& text);

struct SortKey {
    QString field;
    bool descending = false;
};
// "[F]  asc", "[F]  desc", "[A], [B]", "A DESC, B"; "" gives no keys.
QList<SortKey> parseSort(const QString& text);

// A column as the filter sees it: its position in the row and its type code.
struct FilterColumn {
    int index = -1;
    int type = 0;
};

// A filter bound to the columns of a recordset; a clause that cannot apply to its column (a text that is no
// number against a numeric column, LIKE NULL, an unknown field) is refused when it is bound.
class BoundFilter {
public:
    using Resolver = std::function<FilterColumn(const QString& field)>; // index -1: no such field

    BoundFilter() = default;
    BoundFilter(const FilterExpression& expression, const Resolver& resolve);
    static BoundFilter single(const FilterClause& clause, const Resolver& resolve);

    // `row` holds the values as stored by the database.
    bool matches(const QVariantList& row) const;

private:
    // How a test compares, chosen once when the filter is bound, so that rows only run the comparison.
    enum class Compare : quint8 {
        Null,         // = NULL, <> NULL
        Like,         // the pattern on the value as text
        Empty,        // '' against a column that is not text: equals no value
        Boolean,      // zero or not
        Currency,     // in ten-thousandths
        Number,       // as doubles
        Date,         // as date and time
        Text,         // without regard to case
        TextAsNumber, // a number against a text column: the texts that read as numbers
        TextAsDate,   // a date against a text column: the texts that read as dates
    };
    struct Test {
        FilterColumn column;
        FilterOp op;
        FilterValue value;
        QRegularExpression pattern; // LIKE only
        Compare how = Compare::Text;
        qint64 fixed = 0; // Currency: the value in ten-thousandths
        QString lowered;  // Text: the value with ASCII letters in lower case
    };
    static Test bind(const FilterClause& clause, const Resolver& resolve);
    static void prepare(Test& test);
    static bool passes(const Test& test, const QVariant& stored);
    // The comparison alone: a Null reads as an empty value of its type.
    static bool holds(const Test& test, const QVariant& stored);

    QList<QList<Test>> anyOf_;
};

// Compares two stored values of one column for sorting: Null first, texts without regard to case.
int compareStored(int type, const QVariant& a, const QVariant& b);

} // namespace tiv::data
